// The water drawn for real on the GL back end into a 128 x 128 target seen straight down: a flat
// green map at 0 m under water at 5 m shows the water's colour over the refraction of the green,
// and a quadrant raised above the water keeps the terrain's colour. The reflection switch being
// off leaves the reflection target untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "../../Shader/tests/ggShaderTestFixture.h"
#include "Effect.h"
#include "ggWater.h"
#include "mgCamera.h"
#include "mgGlPixelFixture.h"
#include "mgRenderTextureDx.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgTraversal.h"

namespace
{
// World positions through ViewProj, one flat colour, depth tested and written.
const char* const kFxTerrain = R"(
float4x4 ViewProj;
float4 TerrainColour;
DepthStencilState Depth { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = LESS_EQUAL; };
float4 TerrainVS(float3 p : POSITION, float2 uv : TEXCOORD0) : SV_Position { return mul(float4(p, 1), ViewProj); }
float4 TerrainPS() : SV_Target { return TerrainColour; }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND TerrainVS(); PS_COMPILE_COMMAND TerrainPS();
    SetRasterizerState(NoCull); SetDepthStencilState(Depth, 0); } }
)";

class WaterPixels : public mgGlPixelTestOn<ggShaderTest>
{
protected:
    WaterPixels() : mgGlPixelTestOn<ggShaderTest>(u"WaterPixelTest") {}
    void TearDown() override
    {
        m_pWater = nullptr;
        mgGlPixelTestOn<ggShaderTest>::TearDown();
    }
    static bool Near(const std::string& pixel, f32 r, f32 g, f32 b)
    {
        u32 pr = 0, pg = 0, pb = 0, pa = 0;
        if (std::sscanf(pixel.c_str(), "%u,%u,%u,%u", &pr, &pg, &pb, &pa) != 4)
            return false;
        auto close = [](u32 v, f32 want) { return (f32)v >= want - 1.f && (f32)v <= want + 1.f; };
        return close(pr, r) && close(pg, g) && close(pb, b);
    }

    // The water made over the fixture's settings, present at 5 m.
    ggWaterState& StartWater()
    {
        m_pWater = ggWaterPtr(OX_NEW(25) ggWater());
        EXPECT_TRUE(m_pWater->Init(m_pSettings.Get(), nullptr));
        ggWaterState& water = *m_pSettings->m_pWater;
        water.m_uPresent = 1;
        water.m_fHeight = 5.f;
        return water;
    }

public:
    void DrawQuadOf(WrapperDx11::Effect& effect, f32 left, f32 bottom, f32 right, f32 top, f32 z)
    {
        DrawQuad(effect, "t0", left, bottom, right, top, z);
    }

protected:
    ggWaterPtr m_pWater;
};

TEST_F(WaterPixels, WaterOverAFlatGreenMapAndARaisedQuadrant)
{
    mgEngineDx* engine = m_pEngine;
    m_pWater = ggWaterPtr(OX_NEW(25) ggWater());
    ASSERT_TRUE(m_pWater->Init(m_pSettings.Get(), nullptr));
    ASSERT_TRUE(m_pWater->GetShader()->GetEffect() && m_pWater->GetShader()->GetEffect()->GetFX());
    ggWaterState& water = *m_pSettings->m_pWater;
    water.m_uPresent = 1;
    water.m_fHeight = 5.f;
    water.m_uReflection = 0;
    water.m_afWorldSize[0] = water.m_afWorldSize[1] = 100.f;
    const boost::shared_ptr<mgRenderTextureDx> frame = MakeTarget(128, 128, DXGI_FORMAT_D24_UNORM_S8_UINT);
    m_pWater->SetRenderTarget(frame);
    ASSERT_EQ(128u, m_pWater->GetRefractionCopy()->GetWidth());

    // The reflection target filled with red beforehand: with the switch off it stays red.
    const boost::shared_ptr<mgRenderTextureDx> reflection = water.GetReflectionTarget();
    ASSERT_TRUE(reflection);
    reflection->SetClearColor(mgColor(255, 0, 0, 255));
    reflection->BeginScene(nullptr, true, true, false);
    reflection->EndScene();

    // Straight down over the 100 m map, orthographic, the map filling the frame.
    mgCamera camera;
    camera.m_Position = P3f(0.f, 0.f, 100.f);
    camera.m_Target = P3f(0.f, 0.f, 0.f);
    camera.m_Up = P3f(0.f, 1.f, 0.f);
    camera.m_bOrtho = true;
    camera.m_fOrthoHeight = 100.f;
    camera.SetProjection(1.f, 1.f, 1.f, 200.f);
    camera.UpdateMatrices();
    oxRefPtr<sgGraphEngine> graph(OX_NEW(2) sgGraphEngine());
    m_pWater->RenderReflection(camera, *graph, sgNodePtr());
    EXPECT_EQ(0u, m_pWater->GetReflectionRenders());
    engine->SetViewMatrix(camera.m_View);
    engine->SetProjMatrix(camera.m_Projection);

    frame->SetClearColor(mgColor(0, 0, 0, 0));
    frame->BeginScene(nullptr, true, true, false);
    WrapperDx11::EffectPtr terrain = LoadPixelEffect("ggWaterTerrain", std::string(kFxPixelCommon) + kFxTerrain);
    ASSERT_TRUE(terrain && terrain->GetFX());
    terrain->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
    const f32 green[4] = {32.f / 255.f, 232.f / 255.f, 32.f / 255.f, 1.f};
    terrain->SetFloatVector("TerrainColour", green, 4);
    DrawQuad(*terrain, "t0", -50.f, -50.f, 50.f, 50.f, 0.f);
    // The quadrant of positive x and y rises to 10 m, above the water.
    DrawQuad(*terrain, "t0", 0.f, 0.f, 50.f, 50.f, 10.f);
    sgRenderContext context;
    context.SetPassMask(1);
    m_pWater->Render(context);
    frame->EndScene();
    ASSERT_EQ(1u, m_pWater->GetLastTechniques().size());

    // tWater: lerp(refraction, WaterColor.rgb, WaterColor.a) without reflection or depth.
    const f32 a = 0.5f;
    const f32 want[3] = {(32.f * (1 - a) + 0.2f * 255.f * a), (232.f * (1 - a) + 0.4f * 255.f * a),
                         (32.f * (1 - a) + 0.6f * 255.f * a)};
    const auto pixels = Read(*frame);
    ASSERT_EQ(128u, pixels.size());
    u32 waterPixels = 0, terrainPixels = 0;
    for (u32 y = 0; y < 128; ++y)
        for (u32 x = 0; x < 128; ++x)
        {
            // The top right quadrant of the picture is the raised one (x right, y up).
            const bool raised = x >= 64 && y < 64;
            if (raised)
            {
                ASSERT_TRUE(Near(pixels[y][x], 32.f, 232.f, 32.f)) << x << "," << y << " " << pixels[y][x];
                ++terrainPixels;
            }
            else
            {
                ASSERT_TRUE(Near(pixels[y][x], want[0], want[1], want[2])) << x << "," << y << " " << pixels[y][x];
                ++waterPixels;
            }
        }
    EXPECT_EQ(3u * 64u * 64u, waterPixels);
    EXPECT_EQ(64u * 64u, terrainPixels);
    for (const auto& row : Read(*reflection))
        for (const std::string& pixel : row)
            ASSERT_EQ("255,0,0,255", pixel);
}

// A node whose drawing is a flat quad of its colour at 40 m over the centre, whatever its bounds
// (a unit sphere at its own place), drawn through the engine's current camera.
class MirrorPixelNode : public sgGraphic
{
public:
    MirrorPixelNode(const char* name, const P3f& at, const f32* colour, WaterPixels& test,
                    const WrapperDx11::EffectPtr& effect)
        : m_pColour(colour)
        , m_Test(test)
        , m_pEffect(effect)
    {
        SetName(name);
        SetBoundingSphere(P3f(0.f, 0.f, 0.f), 1.f);
        mmMatrix44 place(true);
        place.SetTranslation(at);
        SetLocalMatrix(place);
    }
    void Render(sgRenderContext& context) override
    {
        ++m_uDraws;
        m_pEffect->SetMatrix("ViewProj", mgEngineDx::s_GetInstance()->GetViewProjMatrix().m);
        m_pEffect->SetFloatVector("TerrainColour", m_pColour, 4);
        m_Test.DrawQuadOf(*m_pEffect, -25.f, -25.f, 25.f, 25.f, 40.f);
    }
    u32 m_uDraws = 0;

private:
    const f32* m_pColour;
    WaterPixels& m_Test;
    WrapperDx11::EffectPtr m_pEffect;
};

TEST_F(WaterPixels, TheReflectionDrawsWhatTheMirroredCameraSeesAndNotTheFramesOwnView)
{
    mgEngineDx* engine = m_pEngine;
    m_pWater = ggWaterPtr(OX_NEW(25) ggWater());
    ASSERT_TRUE(m_pWater->Init(m_pSettings.Get(), nullptr));
    ggWaterState& water = *m_pSettings->m_pWater;
    water.m_uPresent = 1;
    water.m_fHeight = 5.f;
    water.m_uReflection = 1;
    const boost::shared_ptr<mgRenderTextureDx> reflection = water.GetReflectionTarget();
    ASSERT_TRUE(reflection);
    WrapperDx11::EffectPtr flat = LoadPixelEffect("ggWaterMirror", std::string(kFxPixelCommon) + kFxTerrain);
    ASSERT_TRUE(flat && flat->GetFX());
    // Straight down from 30 m, orthographic: the mirror (z = 6) puts the mirrored camera at
    // -18 m looking up. The red node above the camera is seen only in the mirror; the blue one
    // at -100 m only by the camera itself, behind the mirrored camera.
    const f32 red[4] = {1.f, 0.f, 0.f, 1.f};
    const f32 blue[4] = {0.f, 0.f, 1.f, 1.f};
    oxRefPtr<MirrorPixelNode> above(OX_NEW(2) MirrorPixelNode("above", P3f(0.f, 0.f, 100.f), red, *this, flat));
    oxRefPtr<MirrorPixelNode> below(OX_NEW(2) MirrorPixelNode("below", P3f(0.f, 0.f, -100.f), blue, *this, flat));
    oxRefPtr<sgGraphEngine> graph(OX_NEW(2) sgGraphEngine());
    ASSERT_TRUE(graph->AddToRoot(sgNodePtr(above.Get())));
    ASSERT_TRUE(graph->AddToRoot(sgNodePtr(below.Get())));
    graph->UpdateNodes(sgNodePtr());
    mgCamera camera;
    camera.m_Position = P3f(0.f, 0.f, 30.f);
    camera.m_Target = P3f(0.f, 0.f, 0.f);
    camera.m_Up = P3f(0.f, 1.f, 0.f);
    camera.m_bOrtho = true;
    camera.m_fOrthoHeight = 100.f;
    camera.SetProjection(1.f, 1.f, 1.f, 200.f);
    camera.UpdateMatrices();
    // The frame's own cull sees the blue node only.
    sgCullContext frame(camera);
    camera.ComputeFrustum(frame.m_Frustum);
    graph->CullWithContext(frame, true, sgNodePtr());
    ASSERT_EQ(1u, graph->GetTraversal1()->GetCount());
    EXPECT_EQ(below.Get(), static_cast<sgTraversalList&>(*graph->GetTraversal1()).GetEntries()[0].m_pNode.Get());

    reflection->SetClearColor(mgColor(0, 0, 0, 255));
    m_pWater->RenderReflection(camera, *graph, sgNodePtr());
    EXPECT_EQ(1u, m_pWater->GetReflectionRenders());
    EXPECT_EQ(1u, m_pWater->GetReflectionTraversal().GetCount());
    EXPECT_EQ(1u, above->m_uDraws);
    EXPECT_EQ(0u, below->m_uDraws) << "outside the mirrored frustum";
    const auto pixels = Read(*reflection);
    ASSERT_FALSE(pixels.empty());
    const size_t h = pixels.size(), w = pixels[0].size();
    EXPECT_EQ("255,0,0,255", pixels[h / 2][w / 2]) << "the node seen in the mirror";
    EXPECT_EQ("0,0,0,255", pixels[1][1]) << "beside its quad";
    u32 blues = 0;
    for (const auto& row : pixels)
        for (const std::string& pixel : row)
            blues += pixel == "0,0,255,255";
    EXPECT_EQ(0u, blues) << "nothing of the frame's own view is in the reflection";
    EXPECT_EQ(P3f(0.f, 0.f, 30.f), camera.m_Position) << "the camera given back";
    (void)engine;
}
} // namespace

#include "lndHeightMap.h"
#include "lndLandscapeShotScene.h"
#include "../../Landscape/tests/lndTestShotScene.h"
#include "mgEngineTestFixture.h"

namespace
{
// The same picture through the game's terrain: the landscape shot's flat 1024 m map, lit from
// the zenith, is (32, 232, 32) everywhere; the water is drawn after it on the engine's frame.
class WaterTerrainPixels : public lndShotScenePixelTest
{
protected:
    WaterTerrainPixels() : lndShotScenePixelTest(u"WaterTerrainPixelTest") {}
};

TEST_F(WaterTerrainPixels, TheTerrainsWaterIsTheWaterColourOverTheGreenAndARaisedQuadrantStaysGreen)
{
    // 64 x 64 samples over 1024 m at 0 m, the quadrant of positive x and y at 10 m.
    const lndHeightMap map = s_Map(64, [](u32 i, u32 j) { return i >= 32 && j >= 32 ? 10.0f : 0.0f; });
    m_pScene = std::make_unique<lndLandscapeShotScene>();
    ASSERT_TRUE(m_pScene->Init(nullptr));
    ASSERT_TRUE(m_pScene->SetHeights(map));
    m_pScene->SetTopCamera(2000.0f);
    m_pScene->SetSun(P3f(0.0f, 0.0f, 1.0f), P4f(1.0f, 1.0f, 1.0f, 1.0f));
    // The terrain alone first: what the water must refract, and keep where the ground is above it.
    ASSERT_EQ(1u, m_pScene->Render());
    const auto dry = Read(*m_pEngine->GetColorTarget());
    ASSERT_EQ(128u, dry.size());
    EXPECT_EQ("32,232,32,255", dry[100][20]);
    ASSERT_TRUE(m_pScene->SetWater(5.0f, 0));
    ggWaterState& water = *m_pScene->GetShading().GetWaterState();
    water.m_uReflection = 0;
    ASSERT_EQ(1u, m_pScene->Render());
    ASSERT_EQ(1u, m_pScene->GetWater()->GetLastTechniques().size());
    const auto frame = Read(*m_pEngine->GetColorTarget());
    ASSERT_EQ(128u, frame.size());
    // Where the map's middle and the raised corner land in the frame; the rise between the two
    // levels (one cell, two pixels) is left out.
    const P2f middle = m_pScene->Project(P3f(0.f, 0.f, 0.f));
    const P2f corner = m_pScene->Project(P3f(500.f, 500.f, 0.f));
    u32 checked = 0;
    for (u32 y = 0; y < 128; ++y)
        for (u32 x = 0; x < 128; ++x)
        {
            const f32 px = ((f32)x + 0.5f - middle.x) * (corner.x > middle.x ? 1.f : -1.f);
            const f32 py = ((f32)y + 0.5f - middle.y) * (corner.y > middle.y ? 1.f : -1.f);
            if (std::fabs(px) < 3.f || std::fabs(py) < 3.f)
                continue;
            u32 r = 0, g = 0, b = 0, a = 0, dr = 0, dg = 0, db = 0;
            ASSERT_EQ(4, std::sscanf(frame[y][x].c_str(), "%u,%u,%u,%u", &r, &g, &b, &a));
            ASSERT_EQ(4, std::sscanf(dry[y][x].c_str(), "%u,%u,%u,%u", &dr, &dg, &db, &a));
            const bool raised = px > 0.f && py > 0.f;
            if (raised)
            {
                ASSERT_EQ(dry[y][x], frame[y][x]) << x << "," << y;
                ++checked;
                continue;
            }
            // lerp(refraction, WaterColor.rgb, WaterColor.a) with the defaults (0.2, 0.4, 0.6, 0.5).
            const f32 expect[3] = {(f32)dr * 0.5f + 0.2f * 255.f * 0.5f, (f32)dg * 0.5f + 0.4f * 255.f * 0.5f,
                                   (f32)db * 0.5f + 0.6f * 255.f * 0.5f};
            ASSERT_NEAR(expect[0], (f32)r, 1.f) << x << "," << y << " " << frame[y][x];
            ASSERT_NEAR(expect[1], (f32)g, 1.f) << x << "," << y << " " << frame[y][x];
            ASSERT_NEAR(expect[2], (f32)b, 1.f) << x << "," << y << " " << frame[y][x];
            ++checked;
        }
    EXPECT_GT(checked, 14000u);
}
} // namespace

namespace
{
// The camera of the mirror test: straight down from 30 m, orthographic, 100 m high, so that a
// device unit is 50 m.
mgCamera TopCamera(const P3f& over = P3f(0.f, 0.f, 0.f))
{
    mgCamera camera;
    camera.m_Position = over + P3f(0.f, 0.f, 30.f);
    camera.m_Target = over;
    camera.m_Up = P3f(0.f, 1.f, 0.f);
    camera.m_bOrtho = true;
    camera.m_fOrthoHeight = 100.f;
    camera.SetProjection(1.f, 1.f, 1.f, 200.f);
    camera.UpdateMatrices();
    return camera;
}

// Without a landscape the whole grid can show: its rectangle on the screen, widened by the
// furthest the waves move a read (0.04 x the perturbation 0.5 = 0.02 device units) and two texels
// of the reflection target.
TEST_F(WaterPixels, TheRegionTheWaterReadsIsTheGridsRectangleWidenedByTheWavesReach)
{
    ggWaterState& water = StartWater();
    struct Case
    {
        const char* what;
        f32 size;  // the map's width and depth
        u32 flags; // the extension flags
        P3f over;  // where the camera looks down
        f32 eye;   // the camera's height over the water's 5 m
        bool kept; // a region at all
        std::vector<P4f> rects;
    };
    const boost::shared_ptr<mgRenderTextureDx> target = water.GetReflectionTarget();
    ASSERT_TRUE(target && target->GetWidth() > 0 && target->GetHeight() > 0);
    const f32 ex = 0.2f + 0.02f + 4.f / (f32)target->GetWidth(), ey = 0.2f + 0.02f + 4.f / (f32)target->GetHeight();
    const Case cases[] = {
        {"no size yet", 0.f, 0, P3f(0.f, 0.f, 0.f), 25.f, false, {}},
        {"the map alone", 20.f, 0, P3f(0.f, 0.f, 0.f), 25.f, true, {P4f(-ex, -ey, ex, ey)}},
        {"the grid five times the map fills the screen",
         20.f,
         15,
         P3f(0.f, 0.f, 0.f),
         25.f,
         true,
         {P4f(-1.f, -1.f, 1.f, 1.f)}},
        {"beyond the map on the high x side", 20.f, 2, P3f(0.f, 0.f, 0.f), 25.f, true, {P4f(-ex, -ey, 1.f, ey)}},
        {"the water off the screen", 20.f, 0, P3f(500.f, 0.f, 0.f), 25.f, true, {}},
        {"the eye on the mirror plane", 20.f, 0, P3f(0.f, 0.f, 0.f), 1.f, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        water.m_afWorldSize[0] = water.m_afWorldSize[1] = c.size;
        water.m_uExtensionFlags = c.flags;
        mgCamera camera = TopCamera(c.over);
        camera.m_Position.z = 5.f + c.eye;
        std::vector<P4f> rects = {P4f(9.f, 9.f, 9.f, 9.f)};
        EXPECT_EQ(c.kept, m_pWater->ReflectionReadRegion(camera, rects));
        ASSERT_EQ(c.rects.size(), rects.size());
        for (size_t i = 0; i < rects.size(); ++i)
        {
            EXPECT_NEAR(c.rects[i].x, rects[i].x, 1e-4f) << i;
            EXPECT_NEAR(c.rects[i].y, rects[i].y, 1e-4f) << i;
            EXPECT_NEAR(c.rects[i].z, rects[i].z, 1e-4f) << i;
            EXPECT_NEAR(c.rects[i].w, rects[i].w, 1e-4f) << i;
        }
    }
    // An overridden projection (a tile of a large shot) keeps the whole screen.
    water.m_afWorldSize[0] = water.m_afWorldSize[1] = 20.f;
    water.m_uExtensionFlags = 0;
    m_pWater->SetProjectionOverrideEnabled(true);
    std::vector<P4f> rects;
    EXPECT_FALSE(m_pWater->ReflectionReadRegion(TopCamera(), rects));
    EXPECT_TRUE(rects.empty());
}

// The mirror test's red quad (50 m wide) over a map of 20 m: the reflection shades the map's
// rectangle and its margin, where the water reads it, and leaves the rest of the red quad out.
TEST_F(WaterPixels, TheReflectionShadesOnlyTheRectanglesTheWaterCanRead)
{
    ggWaterState& water = StartWater();
    water.m_uReflection = 1;
    water.m_afWorldSize[0] = water.m_afWorldSize[1] = 20.f;
    const boost::shared_ptr<mgRenderTextureDx> reflection = water.GetReflectionTarget();
    ASSERT_TRUE(reflection);
    WrapperDx11::EffectPtr flat = LoadPixelEffect("ggWaterMirrorRegion", std::string(kFxPixelCommon) + kFxTerrain);
    ASSERT_TRUE(flat && flat->GetFX());
    const f32 red[4] = {1.f, 0.f, 0.f, 1.f};
    oxRefPtr<MirrorPixelNode> above(OX_NEW(2) MirrorPixelNode("above", P3f(0.f, 0.f, 100.f), red, *this, flat));
    oxRefPtr<sgGraphEngine> graph(OX_NEW(2) sgGraphEngine());
    ASSERT_TRUE(graph->AddToRoot(sgNodePtr(above.Get())));
    graph->UpdateNodes(sgNodePtr());
    mgCamera camera = TopCamera();
    reflection->SetClearColor(mgColor(0, 0, 0, 255));
    m_pWater->RenderReflection(camera, *graph, sgNodePtr());
    EXPECT_EQ(1u, m_pWater->GetReflectionRenders());
    EXPECT_EQ(1u, m_pWater->GetReflectionMasks());
    EXPECT_EQ(1u, above->m_uDraws);
    const auto pixels = Read(*reflection);
    ASSERT_FALSE(pixels.empty());
    const size_t h = pixels.size(), w = pixels[0].size();
    // Device units to pixels: the region reaches 0.2 from the middle and its margin (0.02 and two
    // texels) beyond, the red quad 0.5.
    u32 inside = 0, outside = 0;
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
        {
            const f32 dx = std::fabs(((f32)x + 0.5f) / (f32)w * 2.f - 1.f);
            const f32 dy = std::fabs(((f32)y + 0.5f) / (f32)h * 2.f - 1.f);
            if (dx < 0.2f && dy < 0.2f)
            {
                ASSERT_EQ("255,0,0,255", pixels[y][x]) << x << "," << y << " where the water reads";
                ++inside;
            }
            else if ((dx > 0.22f + 6.f / (f32)w || dy > 0.22f + 6.f / (f32)h) && dx < 0.48f && dy < 0.48f)
            {
                ASSERT_EQ("0,0,0,255", pixels[y][x]) << x << "," << y << " under the red quad, unread";
                ++outside;
            }
        }
    EXPECT_GT(inside, 0u);
    EXPECT_GT(outside, inside);
}
} // namespace
