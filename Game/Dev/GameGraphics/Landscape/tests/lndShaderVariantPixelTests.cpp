// The variants of the terrain's "t0" the pass renderer picks per node, drawn for real on the GL
// back end and read back: each frame equals the one every node draws with "t0" itself (the
// variants off), the variant each node gets follows what can weigh on its pixels (the rock on
// steep ground, the detail fades by the eye's distance, the layers by the node's heights), and
// the bounds behind the choice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "lgManager.h"
#include "lndHeightMap.h"
#include "lndLandscapeShotScene.h"
#include "lndMaterial.h"
#include "lndMaterialLayer.h"
#include "lndNormalTilt.h"
#include "lndPassRenderer.h"
#include "lndShader.h"
#include "lndTerrainShotScene.h"
#include "lndTestShotScene.h"
#include "lndTextureContainer.h"
#include "Texture.h"
#include "lndLandscape.h"
#include "lndGeometryManager.h"
#include "sgRenderContext.h"

namespace
{
typedef std::vector<std::vector<std::string>> LndPixels;

class LndShaderVariantPixels : public lndShotScenePixelTest
{
protected:
    LndShaderVariantPixels() : lndShotScenePixelTest(u"LndShaderVariantPixelsTest") {}
    // A 256 x 256 map of 1024 m (four leaves) whose height in metres at sample (i, j) is f(i, j).
    // With chained, the landscape's own normal texture (block-compressed) gives way to one made
    // from the same image uncompressed, each of its levels the level above it resampled.
    template <class F>
    void Build(F f, bool chained = true)
    {
        m_Map = s_Map(256, f);
        m_pScene = std::make_unique<lndLandscapeShotScene>();
        ASSERT_TRUE(m_pScene->Init("DefaultMaterial"));
        ASSERT_TRUE(m_pScene->SetHeights(m_Map));
        ASSERT_TRUE(m_pScene->GetManager().GetTexContainer()->HasMapNormal());
        if (chained)
            UsePlainChain();
        m_pScene->SetSun(P3f(0.3f, 0.2f, 0.93f), P4f(1.0f, 1.0f, 1.0f, 1.0f));
    }
    void UsePlainChain()
    {
        WrapperDx11::SurfacePtr image = lndTextureContainer::s_BuildNormalImage(m_Map);
        WrapperDx11::TexturePtr normal = WrapperDx11::Texture::s_Create();
        ASSERT_TRUE(image && normal && normal->CreateWithMips(*image, 0));
        ASSERT_LT(1u, normal->GetMipLevels());
        m_pScene->GetManager().GetTexContainer()->SetNormalTexture(normal);
    }
    // The scene's values given to the effect by its own draw, then the targets cleared and the
    // leaves drawn again by a terrain pass renderer, with the variants or with "t0" alone.
    struct Drawn
    {
        LndPixels m_Frame;
        std::vector<u64> m_Variants; // nodes drawn with each variant
    };
    Drawn Draw(bool variants)
    {
        Drawn out;
        lndShader& shader = *m_pScene->GetManager().GetShader();
        EXPECT_LE(1u, m_pScene->Render());
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        DeviceContext* context = mgDevCtx();
        const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        context->ClearRenderTarget(engine->GetColorTarget()->GetRenderTargetView(), clear);
        context->ClearDepthStencil(engine->GetDepthTarget()->GetDepthStencilView(), 1.0f, 0);
        lndPassRenderer renderer;
        renderer.SetShader(&shader);
        oxVector<lndNode*> leaves;
        lndTerrainShotScene::CollectLeaves(*m_pScene->GetManager().GetLandscape()->GetGeometryManager()->GetRoot(),
                                           leaves);
        for (lndNode* leaf : leaves)
            renderer.AddNode(leaf);
        shader.SetVariantsEnabled(variants);
        sgRenderContext pass;
        pass.SetPassMask(1);
        renderer.Render(pass);
        shader.SetVariantsEnabled(true);
        out.m_Frame = Read(*engine->GetColorTarget());
        for (u32 v = 0; v < lndShader::E_VARIANT_COUNT; ++v)
            out.m_Variants.push_back(renderer.GetVariantDraws(v));
        EXPECT_EQ(4u, renderer.GetDrawnMeshes());
        return out;
    }
    // Pixels that differ between two frames of one size (all of them when the sizes differ).
    static u32 Differing(const LndPixels& a, const LndPixels& b)
    {
        if (a.size() != b.size() || a.empty() || a[0].size() != b[0].size())
            return 128u * 128u;
        u32 count = 0;
        for (size_t y = 0; y < a.size(); ++y)
            for (size_t x = 0; x < a[y].size(); ++x)
                count += a[y][x] != b[y][x] ? 1u : 0u;
        return count;
    }
    // Pixels of which a channel differs by more than tolerance between two frames of one size.
    static u32 DifferingBy(const LndPixels& a, const LndPixels& b, int tolerance)
    {
        if (a.size() != b.size() || a.empty() || a[0].size() != b[0].size())
            return 128u * 128u;
        u32 count = 0;
        for (size_t y = 0; y < a.size(); ++y)
            for (size_t x = 0; x < a[y].size(); ++x)
            {
                int p[4] = {}, q[4] = {};
                std::sscanf(a[y][x].c_str(), "%d,%d,%d,%d", &p[0], &p[1], &p[2], &p[3]);
                std::sscanf(b[y][x].c_str(), "%d,%d,%d,%d", &q[0], &q[1], &q[2], &q[3]);
                bool far = false;
                for (int k = 0; k < 4; ++k)
                    far = far || std::abs(p[k] - q[k]) > tolerance;
                count += far ? 1u : 0u;
            }
        return count;
    }
    // Pixels that are not the cleared background.
    static u32 Covered(const LndPixels& frame)
    {
        u32 count = 0;
        for (const auto& row : frame)
            for (const std::string& pixel : row)
                count += pixel != "0,0,0,0" ? 1u : 0u;
        return count;
    }

    lndHeightMap m_Map;
};

const u32 kNoRock = lndShader::E_VARIANT_NO_ROCK;
const u32 kFar = lndShader::E_VARIANT_FAR_DETAIL;
const u32 kNone = lndShader::E_VARIANT_NO_DETAIL;

// Each case's frame with the variants is the frame of "t0" on every node, and its nodes drew
// the variants expected: flat ground seen from 2 km (past the near detail's 147 m, inside the
// far one's 6.6 km) and from 8 km, a wall steeper than the rock's slope along the west border seen
// from 2 km, flat ground seen from 40 m over its middle (the near detail on the nodes under the
// eye), and flat ground under the landscape's own normal texture, whose lower levels are flat
// as well and let the rock go.
TEST_F(LndShaderVariantPixels, EveryVariantDrawsThePixelsOfTheFullShader)
{
    struct Case
    {
        const char* what;
        bool steep, chained;
        P3f eye, target;
        bool top;
        std::vector<u64> variants;
    };
    const Case cases[] = {
        // Variants 6 to 11 leave the layers out: no height of flat ground at 0 reaches one.
        {"flat from 2 km", false, true, P3f(), P3f(), true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0}},
        {"flat from 8 km", false, true, P3f(0.0f, 0.0f, 8000.0f), P3f(), true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}},
        // The wall rises to 160 m, raw 1.6: the default layers' bands from 1 are reached there.
        {"a steep west border from 2 km", true, true, P3f(), P3f(), true, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}},
        {"flat from 40 m",
         false,
         true,
         P3f(-10.0f, -10.0f, 40.0f),
         P3f(300.0f, 200.0f, 0.0f),
         false,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0}},
        {"flat, the landscape's own texture", false, false, P3f(), P3f(), true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Along the west border the ground rises 10 m a 4 m sample: its normals lean past 60
        // degrees, and the east nodes cannot read them at any level.
        Build([&](u32 i, u32) { return c.steep && i < 16 ? (f32)(16 - i) * 10.0f : 0.0f; }, c.chained);
        if (c.top)
            m_pScene->SetTopCamera(c.eye.z > 0.0f ? c.eye.z : 2000.0f);
        else
            m_pScene->SetPerspectiveCamera(c.eye, c.target);
        const Drawn full = Draw(false);
        const Drawn variants = Draw(true);
        EXPECT_EQ(std::vector<u64>(12, 0), full.m_Variants) << "off, no node is drawn with a variant";
        EXPECT_EQ(c.variants, variants.m_Variants);
        EXPECT_GT(Covered(full.m_Frame), 128u * 128u / 4u) << "the ground covers the frame";
        EXPECT_EQ(0u, Differing(full.m_Frame, variants.m_Frame));
    }
}

// A node whose heights reach a layer draws it, one whose heights cannot leaves it out: over a
// ramp rising west to east with layer 0's band across its east half, the frame is that of
// every node drawing every layer, and the band shows (the frame differs from the one with the
// band above all the ground). A node on the steep part keeps the rock.
TEST_F(LndShaderVariantPixels, ANodeTheLayerOrTheRockReachesKeepsItsTerm)
{
    Build([](u32 i, u32) { return (f32)i * 0.5f; }); // 0 to 127.5 m: raw 0 to 1.275
    m_pScene->SetTopCamera(2000.0f);
    lndMaterialLayer& layer = m_pScene->GetManager().GetMaterial()->GetLayer(0);
    layer.m_fPerturbation = 0.0f;
    layer.m_fTransition = 0.01f;
    layer.m_fStart = 5.0f;
    layer.m_fEnd = 6.0f;
    const Drawn without = Draw(true);
    layer.m_fStart = 0.9f;
    layer.m_fEnd = 1.1f;
    const Drawn full = Draw(false);
    const Drawn variants = Draw(true);
    EXPECT_EQ(0u, Differing(full.m_Frame, variants.m_Frame));
    // From 2 km, the far fade's detail alone on each node; the rock on none (the ramp leans
    // 7 degrees); the layers left out on the two west nodes only.
    EXPECT_EQ((std::vector<u64>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0}), variants.m_Variants);
    EXPECT_LT(1000u, Differing(without.m_Frame, variants.m_Frame)) << "the band shows on the east half";
    // The layer's band lies at raw 0.9 to 1.1: only the east half's heights reach it.
    lndShader& shader = *m_pScene->GetManager().GetShader();
    EXPECT_EQ(0u, shader.CountReachedLayers(0.0f, 0.63f));
    EXPECT_EQ(5u, shader.CountReachedLayers(0.64f, 1.275f)) << "layers 1 to 4 start at 1 by default";
}

// Seen from far enough that lower levels of the normal texture are sampled, ground under the
// landscape's own (block-compressed) normal texture shows the colour its level-0 normals give:
// the frame drawn with a texture whose levels are each resampled from the plain image, within
// the blocks' rounding, not the rock. Flat ground and a ramp leaning 7 degrees, from 2 km above
// (two texels a pixel: level 1) and from 30 m over the south-west corner looking across the map
// (every level out to the far border).
TEST_F(LndShaderVariantPixels, FarGroundUnderTheLandscapesNormalTextureShowsItsLevelZeroColour)
{
    struct Case
    {
        const char* what;
        bool ramp, top;
    };
    const Case cases[] = {
        {"flat from 2 km", false, true},
        {"flat, across the map from 30 m", false, false},
        {"a ramp from 2 km", true, true},
        {"a ramp, across the map from 30 m", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Build([&](u32 i, u32) { return c.ramp ? (f32)i * 0.5f : 0.0f; }, false);
        if (c.top)
            m_pScene->SetTopCamera(2000.0f);
        else
            m_pScene->SetPerspectiveCamera(P3f(-500.0f, -500.0f, 30.0f), P3f(500.0f, 500.0f, 0.0f));
        const Drawn own = Draw(true);
        UsePlainChain();
        const Drawn plain = Draw(true);
        EXPECT_GT(Covered(plain.m_Frame), 128u * 128u / 4u) << "the ground covers the frame";
        EXPECT_EQ(0u, DifferingBy(own.m_Frame, plain.m_Frame, 6));
        u64 rock = 0;
        for (u32 v = 0; v < lndShader::E_VARIANT_COUNT; ++v)
            rock += v % (2 * kNoRock) < kNoRock ? own.m_Variants[v] : 0u;
        EXPECT_EQ(0u, rock) << "no node keeps the rock";
    }
}

// The rock's bound on the normal map's tilt, per cell and level, and the choice it feeds.
TEST(LndNormalTilt, TheGreatestTiltCoversEveryTexelALinearSampleCanReadAtAnyLevel)
{
    // 512 x 512 texels (cells of 8), level (127, 127) but for one texel leaning far at (20, 5).
    std::vector<u8> texels(512 * 512 * 4, 127);
    u8* lean = &texels[(5 * 512 + 20) * 4];
    lean[2] = 255;
    lean[3] = 127;
    const lndNormalTilt::Level level = lndNormalTilt::s_BuildLevel(texels.data(), 512, 512, 512 * 4);
    ASSERT_EQ(64u, level.m_uCellsX);
    ASSERT_EQ(64u, level.m_uCellsY);
    EXPECT_LT(level.m_vCells[0], 0.001f) << "level texels, widened by the decoder's rounding";
    EXPECT_GT(level.m_vCells[2], 0.99f) << "the cell holding the leaning texel";
    // A small level keeps each texel apart.
    const lndNormalTilt::Level small = lndNormalTilt::s_BuildLevel(texels.data(), 32, 32, 512 * 4);
    ASSERT_EQ(32u, small.m_uCellsX);
    EXPECT_LT(small.m_vCells[5 * 32 + 19], 0.001f);
    EXPECT_GT(small.m_vCells[5 * 32 + 20], 0.99f);
    struct Case
    {
        f32 tilt, slope, sharpness;
        bool reaches;
    };
    const Case cases[] = {
        {0.0f, 0.5f, 5.0f, false},   // flat ground
        {0.74f, 0.5f, 5.0f, false},  // z = 0.51: 1 - z = 0.49, short of 0.5
        {0.76f, 0.5f, 5.0f, true},   // z = 0.49
        {0.7499f, 0.5f, 5.0f, true}, // z = 0.50001: within the margin
        {1.0f, 0.5f, 0.0f, false},   // no sharpness: the weight is 0
        {0.0f, 0.5f, -5.0f, true},   // a negative one grows on flat ground
        {0.0f, std::numeric_limits<f32>::quiet_NaN(), 5.0f, true},
        {2.0f, 0.5f, 5.0f, true}, // nothing known
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reaches, lndNormalTilt::s_RockReaches(c.tilt, c.slope, c.sharpness))
            << c.tilt << " " << c.slope << " " << c.sharpness;
    lndNormalTilt unknown;
    EXPECT_EQ(2.0f, unknown.GreatestTilt(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST(LndShaderVariant, AFadeIsZeroOnlyPastItsDistanceByTheMargin)
{
    struct Case
    {
        f64 nearest;
        f32 factor;
        bool zero;
    };
    const Case cases[] = {
        {200.0, 1.0f / 147.4f, true},
        {147.4, 1.0f / 147.4f, false}, // at the distance, within the margin
        {100.0, 1.0f / 147.4f, false},
        {1.0e9, 0.0f, false}, // no fade distance: never zero
        {std::numeric_limits<f64>::infinity(), 1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.zero, lndShader::s_FadeIsZero(c.nearest, c.factor)) << c.nearest << " " << c.factor;
    const f64 p0[3] = {0.0, 0.0, 0.0}, p1[3] = {10.0, 10.0, 1.0};
    EXPECT_DOUBLE_EQ(0.0, lndShader::s_NearestDistance(p0, p1, P3f(5.0f, 5.0f, 0.5f)));
    EXPECT_DOUBLE_EQ(5.0, lndShader::s_NearestDistance(p0, p1, P3f(13.0f, 14.0f, 1.0f)));
}
} // namespace
