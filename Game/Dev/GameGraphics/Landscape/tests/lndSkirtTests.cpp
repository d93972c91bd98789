// The skirt hung from the terrain's border: its vertices for the water's extension flags and
// height on a small map that is not square (so width and height cannot be swapped unseen),
// the buffer a build fills through the engine, and its one strip draw a pass.
#include <gtest/gtest.h>

#include <vector>

#include "Effect.h"
#include "Shader.h"
#include "ggRenderFlags.h"
#include "lndHeightMap.h"
#include "lndSkirt.h"
#include "mgEngineTestFixture.h"
#include "sgRenderContext.h"
#include "tfD3D11Control.h"

namespace
{
const u32 k_F = lndSkirt::E_FLOATS_PER_VERTEX;

// 4 x 3 samples of raw height 10 + i + 4 j at scale 2: the lowest sample is 10, so the deep
// bottom lies at 10 - 1500 / 2 = -740.
oxRefPtr<lndHeightMap> SkirtMap()
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    map->GetFloatMap().Resize(4, 3);
    map->GetFloatMap().SetExtremes(0.0f, 1e9f);
    for (u32 j = 0; j < 3; ++j)
        for (u32 i = 0; i < 4; ++i)
            map->SetRawHeight((s32)i, (s32)j, 10.0f + (f32)i + 4.0f * (f32)j);
    map->SetScale(2.0f);
    return map;
}

std::vector<f32> Vertices(const lndHeightMap& map, u32 flags, f32 water)
{
    std::vector<f32> out(lndSkirt::s_GetVertexCount(map) * k_F, -12345.0f);
    lndSkirt::s_ComputeVertices(map, flags, water, out.data());
    return out;
}

// The first vertex of each side's samples (5, 4, 5 and 4 samples on the 4 x 3 map).
const u32 k_SideStart[4] = {0, 5, 9, 14};

TEST(LndSkirt, CountIsTwoVerticesPerBorderSampleWithEveryCornerTwice)
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    map->GetFloatMap().Resize(1024, 1024);
    EXPECT_EQ(8200u, lndSkirt::s_GetVertexCount(*map));
    EXPECT_EQ(36u, lndSkirt::s_GetVertexCount(*SkirtMap()));
    // Every float of the count is written, none past it.
    for (f32 value : Vertices(*SkirtMap(), 0, 0.0f))
        ASSERT_NE(-12345.0f, value);
}

TEST(LndSkirt, CornersPositionsNormalsAndUAlongTheBorder)
{
    const std::vector<f32> v = Vertices(*SkirtMap(), 0, 0.0f);
    struct Case
    {
        u32 sample; // index along the whole border
        f32 x, y, nx, ny, u;
    };
    const Case cases[] = {
        {0, -0.5f, -0.5f, 0, -1, 0},               // (0, 0) on the low-y side
        {4, 0.5f, -0.5f, 0, -1, 4},                // (W, 0)
        {5, 0.5f, -0.5f, 1, 0, 4},                 // (W, 0) again, starting the high-x side
        {8, 0.5f, 0.5f, 1, 0, 7},                  // (W, H)
        {9, 0.5f, 0.5f, 0, 1, 7},                  // (W, H) again
        {10, 0.25f, 0.5f, 0, 1, 6},                // (3, H)
        {13, -0.5f, 0.5f, 0, 1, 3},                // (0, H)
        {15, -0.5f, 2.0f / 3.0f - 0.5f, -1, 0, 2}, // (0, 2)
        {17, -0.5f, -0.5f, -1, 0, 0},              // back at (0, 0)
    };
    for (const Case& c : cases)
        for (u32 k = 0; k < 2; ++k) // both vertices of the sample
        {
            const f32* p = &v[(2 * c.sample + k) * k_F];
            const std::vector<f32> got(p, p + 6), want{c.x, c.y, p[2], c.nx, c.ny, c.u};
            EXPECT_EQ(want, got) << "sample " << c.sample << " vertex " << k;
        }
}

TEST(LndSkirt, DepthsFollowTheFlaggedSidesAndTheWater)
{
    struct Case
    {
        const char* what;
        u32 flags;
        f32 water;  // metres
        u32 side;   // 0 to 3
        u32 sample; // on that side
        f32 upper, lower, v;
    };
    const Case cases[] = {
        {"no flag: down to the deep bottom", 0, 100.0f, 0, 2, 12.0f, -740.0f, 1.0f},
        {"no flag, high-x side reads column W - 1", 0, 100.0f, 1, 1, 17.0f, -740.0f, 1.0f},
        {"flagged, terrain above the water", 1, 2.0f, 0, 2, 12.0f, 1.0f, 11.0f / 752.0f},
        {"another side's flag leaves this side deep", 1, 2.0f, 1, 1, 17.0f, -740.0f, 1.0f},
        {"flagged, terrain below the water", 2, 30.0f, 1, 0, 15.0f, 15.0f, 0.0f},
        {"flagged, terrain above it on the same side", 2, 30.0f, 1, 1, 17.0f, 15.0f, 2.0f / 757.0f},
        {"high-y side reads row H - 1", 4, 0.0f, 2, 0, 21.0f, 0.0f, 21.0f / 761.0f},
        {"water below the deep bottom stops at the bottom", 8, -2000.0f, 3, 0, 18.0f, -740.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const std::vector<f32> v = Vertices(*SkirtMap(), c.flags, c.water);
        const f32* top = &v[2 * (k_SideStart[c.side] + c.sample) * k_F];
        const f32* bottom = top + k_F;
        EXPECT_FLOAT_EQ(c.upper, top[2]) << c.what;
        EXPECT_EQ(0.0f, top[6]) << c.what;
        EXPECT_FLOAT_EQ(c.lower, bottom[2]) << c.what;
        EXPECT_FLOAT_EQ(c.v, bottom[6]) << c.what;
    }
}

TEST(LndSkirt, AllFlagsAndTheWaterAboveTheBorderPutBothVerticesAtTheWater)
{
    const std::vector<f32> v = Vertices(*SkirtMap(), 15, 100.0f);
    for (u32 i = 0; i < v.size() / k_F; ++i)
    {
        EXPECT_EQ(50.0f, v[i * k_F + 2]) << i;
        EXPECT_EQ(0.0f, v[i * k_F + 6]) << i;
    }
}

TEST(LndSkirt, LowestSampleZeroAndNoFlagHangEveryLowerVertex1500MetresDown)
{
    oxRefPtr<lndHeightMap> map = SkirtMap();
    map->SetRawHeight(1, 1, 0.0f);
    map->SetScale(4.0f);
    const std::vector<f32> v = Vertices(*map, 0, 0.0f);
    for (u32 i = 1; i < v.size() / k_F; i += 2)
    {
        EXPECT_EQ(-375.0f, v[i * k_F + 2]) << i;
        EXPECT_EQ(1.0f, v[i * k_F + 6]) << i;
    }
}

class LndSkirtEngine : public mgEngineTest
{
protected:
    LndSkirtEngine() : mgEngineTest(u"LndSkirtTest") { ggPublishRenderFlags(&m_Flags); }
    ~LndSkirtEngine() override { ggPublishRenderFlags(nullptr); }
    void TearDown() override
    {
        m_pSkirt.reset();
        mgEngineTest::TearDown();
    }
    // The Draw calls the skirt issues in a context of that pass mask.
    std::vector<tfD3D11Call> DrawIn(u32 passMask)
    {
        sgRenderContext context;
        context.SetPassMask(passMask);
        tfD3D11ClearCallLog();
        m_pSkirt->Draw(context);
        std::vector<tfD3D11Call> draws;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall) == "Draw")
                draws.push_back(call);
        return draws;
    }

    ggRenderFlags m_Flags;
    std::unique_ptr<lndSkirt> m_pSkirt = std::make_unique<lndSkirt>();
};

TEST_F(LndSkirtEngine, BuildFillsANewBufferWithTheComputedVertices)
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    map->GetFloatMap().Resize(1024, 1024);
    map->SetRawHeight(7, 0, 3.0f);
    ASSERT_TRUE(m_pSkirt->Build(*map, 3, 1.0f));
    const WrapperDx11::VertexBufferPtr first = m_pSkirt->GetVertexBuffer();
    ASSERT_TRUE(first);
    EXPECT_EQ(8200u, first->GetCount());
    EXPECT_EQ(28u, first->GetStride());
    EXPECT_EQ("LandscapeSkirt", std::string(first->GetName().c_str()));
    std::vector<f32> back(8200 * k_F);
    ASSERT_TRUE(first->ReadBack(back.data()));
    EXPECT_EQ(Vertices(*map, 3, 1.0f), back);
    ASSERT_TRUE(m_pSkirt->Build(*map, 0, 1.0f));
    const WrapperDx11::VertexBufferPtr second = m_pSkirt->GetVertexBuffer();
    EXPECT_NE(first, second);
    // A buffer the device refuses is reported and the skirt keeps drawing the former one.
    tfD3D11SetCallFails("CreateBuffer", E_OUTOFMEMORY);
    EXPECT_FALSE(m_pSkirt->Build(*map, 15, 1.0f));
    tfD3D11SetCallFails("CreateBuffer", S_OK);
    EXPECT_EQ(second, m_pSkirt->GetVertexBuffer());
    EXPECT_EQ(8200u, m_pSkirt->GetVertexCount());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "lndSkirt::Build: the engine made no skirt buffer of 8200 vertices"));
}

TEST_F(LndSkirtEngine, OneStripAPassInTheTechniqueOfThePass)
{
    m_pSkirt->Create(*SkirtMap(), 0, 0.0f);
    ASSERT_TRUE(m_pSkirt->GetShader());
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pSkirt->GetShader()->GetEffect();
    ASSERT_TRUE(effect && effect->GetFX()) << "Data/Shader/LandscapeSkirt.fx compiles";
    struct Case
    {
        u32 passMask;
        const char* technique;
    };
    for (const Case& c : {Case{1, "t0"}, Case{8, "tShadowMap"}, Case{2048, "t0"}})
    {
        const std::vector<tfD3D11Call> draws = DrawIn(c.passMask);
        ASSERT_EQ(1u, draws.size()) << c.passMask;
        EXPECT_EQ(36, draws[0].m_aArgs[0]);
        EXPECT_EQ(0, draws[0].m_aArgs[1]);
        EXPECT_EQ(5u, draws[0].m_uTopology);
        EXPECT_NE(0u, draws[0].m_uVertexBuffer0);
        EXPECT_NE(0u, draws[0].m_uInputLayout);
        EXPECT_STREQ(c.technique, effect->GetTechniqueDesc().Name) << c.passMask;
    }
    m_Flags.Set(ggERenderFlag_ShowLandscape, false);
    EXPECT_TRUE(DrawIn(1).empty());
}
} // namespace
