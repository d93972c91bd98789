#include <cstdio>
#include <string>

#include "TestSupport/tfGolden.h"
#include "oxMem.h"
#include "ssfExpandGoldenScene.h"
#include "ssfExpansionTestKit.h"
#include "ssfVertexBuffer.h"

namespace
{
class ExpansionGolden : public ExpansionTest
{
protected:
    void ExpectGoldenPlaza(const char* golden);
};

// The produced outlines and the coverage as text, to 1e-4.
std::vector<u8> EgDescribe(const ssfExpandResult& result, f32 coverage)
{
    std::string text;
    char line[160];
    std::snprintf(line, sizeof(line), "coverage %.4f covered %.4f total %.4f buffers %u\n", coverage,
                  result.m_fCoveredLength, result.m_fTotalLength, (u32)result.m_vVertexBuffers.size());
    text += line;
    for (ssfVertexBuffer* buffer : result.m_vVertexBuffers)
    {
        text += "buffer\n";
        for (const P3f& p : buffer->GetVertices())
        {
            std::snprintf(line, sizeof(line), "%.4f %.4f %.4f\n", p.x, p.y, p.z);
            text += line;
        }
    }
    return std::vector<u8>(text.begin(), text.end());
}
} // namespace

TEST_F(ExpansionGolden, PlazaAmongFourBuildingsAndARoad)
{
    struct Row
    {
        u32 m_uExpander;
        const char* m_szGolden;
    };
    for (const Row& row : {Row{0, "expand_plaza_builder.txt"}, Row{1, "expand_plaza_front.txt"}})
    {
        m_pSurfaces->SetExpander(row.m_uExpander);
        ExpectGoldenPlaza(row.m_szGolden);
    }
}

void ExpansionGolden::ExpectGoldenPlaza(const char* golden)
{
    ssfExpandGoldenScene scene;
    ssfExpandResult result;
    ASSERT_TRUE(scene.Compute(20, result));
    EXPECT_FALSE(result.m_vVertexBuffers.empty()) << golden;
    const f32 coverage = scene.m_Plaza.GetCoverage();
    EXPECT_GT(coverage, 0.0f);
    EXPECT_LE(coverage, 1.0f);
    tfExpectGolden(tfGoldenPath("SimSurface", golden), EgDescribe(result, coverage));
    for (ssfVertexBuffer* buffer : result.m_vVertexBuffers)
        OX_DELETE(buffer);
}
