/*
 * Checks the outlines and coverage of a computed plaza against stored text, once for each of the
 * expander settings 0 and 1. Both tests go through ExpectGoldenPlaza and use the same two golden
 * files; the second first runs other plazas, so anything left over from an earlier compute would
 * show up as a difference.
 */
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
    // After others, a moved plaza is computed first among 80 and 20 candidates.
    void ExpectGoldenPlaza(const char* golden, bool afterOthers = false);
};

// The produced outlines and the coverage as text, to 1e-4.
std::vector<u8> EgDescribe(const ssfExpandResult& result, f32 coverage)
{
    std::string text;
    char line[160];
    // The summary comes first, so a change in length or buffer count shows in the first line of
    // the text.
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

// The builder keeps its meshes between computes: a plaza computed after others,
// moved and among more candidates, gives the same outlines.
TEST_F(ExpansionGolden, PlazaAfterOtherComputesIsUnchanged)
{
    struct Row
    {
        u32 m_uExpander;
        const char* m_szGolden;
    };
    for (const Row& row : {Row{0, "expand_plaza_builder.txt"}, Row{1, "expand_plaza_front.txt"}})
    {
        m_pSurfaces->SetExpander(row.m_uExpander);
        ExpectGoldenPlaza(row.m_szGolden, true);
    }
}

void ExpansionGolden::ExpectGoldenPlaza(const char* golden, bool afterOthers)
{
    if (afterOthers)
    {
        ssfExpandGoldenScene other;
        // The scene's constructor has already created the plaza on 0 to 20; it is replaced by one
        // on 5 to 21 by 3 to 21.
        other.m_Plaza.Destroy();
        other.m_Plaza.Create({P3f(5, 3, 0), P3f(5, 21, 0), P3f(21, 21, 0), P3f(21, 3, 0)});
        // The larger count comes first, so that the next compute runs with fewer candidates than
        // the one before it.
        for (const u32 count : {80u, 20u})
        {
            ssfExpandResult before;
            // A failure here leaves this helper only; the calling test goes on with its next row.
            ASSERT_TRUE(other.Compute(count, before)) << golden << " " << count;
            // The buffers in a result belong to the caller, so they are deleted before the result
            // goes out of scope.
            for (ssfVertexBuffer* buffer : before.m_vVertexBuffers)
                OX_DELETE(buffer);
        }
    }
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
