// The intensity layer drawn for real on the GL back end: a flat 1024 m terrain seen from straight
// above, one circle source of a shape layer shown as "LayerIntensitySum" through the layer target
// and the terrain's sim-info technique, read back pixel by pixel.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "dgFullScreenQuadCtrl.h"
#include "dlaLayerDisplayManager.h"
#include "dlaLayerRenderTarget.h"
#include "Effect.h"
#include "ceEntity.h"
#include "ggSimInfoTextures.h"
#include "lgShader.h"
#include "lndHeightMap.h"
#include "lndLandscapeShotScene.h"
#include "mgCamera.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "ppPostProcessManager.h"
#include "sbCoBasePosition.h"
#include "slaLayerShape.h"
#include "slaPsLayer.h"
#include "slaShape.h"

namespace
{
typedef std::vector<std::vector<std::string>> dlaPixels;

// A base position at a point the test chooses.
class dlaPointPosition : public sbCoBasePosition
{
public:
    dlaPointPosition() { BindPool("SBCOBASEPOSITION"); }
    void CopyPosition(P3f& out) const override { out = m_Point; }
    P3f m_Point{0.f, 0.f, 0.f};
};

// The layer display over the landscape shot's terrain and shading state, as it is over the
// graphics root's in the game.
class dlaShotLayerDisplay : public dlaLayerDisplayManager
{
public:
    lndLandscapeShotScene* m_pScene = nullptr;

protected:
    lgManager* GetLandscape() const override { return m_pScene ? &m_pScene->GetManager() : nullptr; }
    ggShaderSettings* GetShading() const override { return m_pScene ? &m_pScene->GetShading() : nullptr; }
};

class LayerDisplayPixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    LayerDisplayPixels() : mgGlPixelTestOn<mgEngineTest>(u"LayerDisplayPixels", 128, 128) {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        ppPostProcessManager::RegisterParameters();
        dgFullScreenQuadCtrl::s_Create();
        dgFullScreenQuadCtrl::s_GetInstance()->Init();
        ppPostProcessManager::s_Create();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<dlaPointPosition>("SBCOBASEPOSITION", 26);
        m_pPlaced = m_pWorld->AddPattern("PLACED", {"SBCOBASEPOSITION"});
        // A flat 64 x 64 map of 1024 m under a white zenith sun.
        lndHeightMap map;
        map.GetFloatMap().Resize(64, 64);
        map.SetSize(1024.0f, 1024.0f);
        map.SetScale(100.0f);
        m_pScene = std::make_unique<lndLandscapeShotScene>();
        ASSERT_TRUE(m_pScene->Init(nullptr));
        ASSERT_TRUE(m_pScene->SetHeights(map));
        m_pScene->SetTopCamera(2000.0f);
        m_pScene->SetSun(P3f(0.0f, 0.0f, 1.0f), P4f(1.0f, 1.0f, 1.0f, 1.0f));
        m_Layers.m_pScene = m_pScene.get();
        ASSERT_TRUE(m_Layers.Init());
        ASSERT_TRUE(m_Layers.IgniteWithBuildings(cmIgniteContext(), nullptr));
        m_Layer.SetLayerName("Crime");
        ASSERT_TRUE(m_Layer.Initialize());
    }
    void TearDown() override
    {
        if (m_bGl)
        {
            m_Layers.Stop();
            m_Layers.Exit();
            m_pShape.reset();
            m_vShapes.clear();
            ceTestWorld::DestroyEntities(m_vEntities);
            m_pWorld.reset();
            m_pScene.reset();
            ppPostProcessManager::s_Destroy();
            dgFullScreenQuadCtrl::s_Destroy();
        }
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    // One circle source of that influence and radius at the point, filed in the layer; its
    // influence is the same over the whole disc.
    void AddSource(const P3f& point, f32 radius, f32 influence)
    {
        m_Record.m_fDegressiveInfluence = 0.f;
        m_Record.m_Type = oxFixedString("Circle");
        m_Record.m_LayerName = oxFixedString("Crime");
        m_Record.m_fRadius = radius;
        m_Record.m_fInfluenceConst = influence;
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        ASSERT_TRUE(entity->Init(m_pWorld->AddPrototype(m_pPlaced)));
        static_cast<dlaPointPosition*>(entity->GetComponent(26))->m_Point = point;
        m_pShape = std::make_unique<slaCircleShape>(entity, &m_Record);
        ASSERT_TRUE(m_Layer.AddShape(m_pShape.get()));
    }
    // One more circle source with a record of its own, kept beside the first.
    void AddMoreSource(const P3f& point, f32 radius, f32 influence)
    {
        m_vRecords.push_back(std::make_unique<slaPsLayerSection>());
        slaPsLayerSection& record = *m_vRecords.back();
        record.m_fDegressiveInfluence = 0.f;
        record.m_Type = oxFixedString("Circle");
        record.m_LayerName = oxFixedString("Crime");
        record.m_fRadius = radius;
        record.m_fInfluenceConst = influence;
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        ASSERT_TRUE(entity->Init(m_pWorld->AddPrototype(m_pPlaced)));
        static_cast<dlaPointPosition*>(entity->GetComponent(26))->m_Point = point;
        m_vShapes.push_back(std::make_unique<slaCircleShape>(entity, &record));
        ASSERT_TRUE(m_Layer.AddShape(m_vShapes.back().get()));
    }
    // One frame as the render passes draw it: the overlay mode reset, the layer display's frame,
    // the shading parameters the graphics root writes into the terrain's effect, the terrain.
    dlaPixels Frame()
    {
        auto* shader = static_cast<lgShader*>(m_pScene->GetManager().GetShader());
        shader->SetSimInfoMode(0);
        m_Layers.Render(mgCamera());
        ggSimInfoTextures& layer = *m_pScene->GetShading().m_pSimInfoTextures;
        layer.SetGameLayerParameters(*shader->GetEffect());
        layer.SetSimInfoParameters(*shader->GetEffect());
        EXPECT_EQ(1u, m_pScene->Render());
        return Read(*m_pEngine->GetColorTarget());
    }
    // The sim-info gradient's texel at that share of its width, along its middle row, as the
    // file holds it ("r,g,b" of the uncompressed picture).
    static std::vector<int> GradientAt(f32 share)
    {
        std::vector<int> out;
        FIBITMAP* image = FreeImage_Load(FIF_TARGA, ggSimInfoTextures::s_SimInfoGradientPath, 0);
        if (!image)
            return out;
        FIBITMAP* plain = FreeImage_ConvertTo32Bits(image);
        const u32 w = FreeImage_GetWidth(plain), h = FreeImage_GetHeight(plain);
        const u32 x = std::min(w - 1, (u32)(share * (f32)w));
        const BYTE* line = FreeImage_GetScanLine(plain, (int)(h - 1 - h / 2));
        out = {line[x * 4 + FI_RGBA_RED], line[x * 4 + FI_RGBA_GREEN], line[x * 4 + FI_RGBA_BLUE]};
        FreeImage_Unload(plain);
        FreeImage_Unload(image);
        return out;
    }
    static std::vector<int> Channels(const std::string& text)
    {
        int r = 0, g = 0, b = 0, a = 0;
        std::sscanf(text.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a);
        return {r, g, b, a};
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pPlaced = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::unique_ptr<lndLandscapeShotScene> m_pScene;
    dlaShotLayerDisplay m_Layers;
    slaLayerShape m_Layer;
    slaPsLayerSection m_Record;
    std::unique_ptr<slaCircleShape> m_pShape;
    std::vector<std::unique_ptr<slaPsLayerSection>> m_vRecords;
    std::vector<std::unique_ptr<slaCircleShape>> m_vShapes;
};

// The same frame, for the shape display's own picture.
class LayerShapePixels : public LayerDisplayPixels
{
protected:
    // The pixels as a PNG in the test's scratch folder, for a person to look at.
    static bool WritePng(const dlaPixels& pixels, const char* path)
    {
        const u32 h = (u32)pixels.size(), w = h ? (u32)pixels[0].size() : 0;
        FIBITMAP* image = FreeImage_Allocate((int)w, (int)h, 32);
        if (!image)
            return false;
        for (u32 y = 0; y < h; ++y)
        {
            BYTE* line = FreeImage_GetScanLine(image, (int)(h - 1 - y));
            for (u32 x = 0; x < w; ++x)
            {
                const std::vector<int> c = Channels(pixels[y][x]);
                line[x * 4 + FI_RGBA_RED] = (BYTE)c[0];
                line[x * 4 + FI_RGBA_GREEN] = (BYTE)c[1];
                line[x * 4 + FI_RGBA_BLUE] = (BYTE)c[2];
                line[x * 4 + FI_RGBA_ALPHA] = (BYTE)c[3];
            }
        }
        const bool saved = FreeImage_Save(FIF_PNG, image, path, 0) != 0;
        FreeImage_Unload(image);
        return saved;
    }
};
} // namespace

TEST_F(LayerDisplayPixels, AnIntensitySourceTakesTheGradientColourOfItsValueOverThePlainGround)
{
    if (!m_bGl)
        return;
    // The source at (200, -150) m, 100 m wide, of 60 in the layer's range 0 to 100.
    AddSource(P3f(200.f, -150.f, 0.f), 100.f, 60.f);
    const dlaPixels plain = Frame();
    ASSERT_EQ(128u, plain.size());
    const std::string ground = plain[64][64];
    EXPECT_EQ("32,232,32,255", ground) << "the plain ground of the default container";

    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerIntensitySum"), true);
    ASSERT_TRUE(m_Layers.NeedsCircleTarget());
    const dlaPixels shown = Frame();
    ASSERT_TRUE(m_Layers.GetRenderTarget()->HasTargets());
    EXPECT_EQ(128u, m_Layers.GetRenderTarget()->GetTextureSize());
    // The frame maps the 1024 m square to 128 pixels, +y up: the source's centre is pixel
    // (64 + 200 / 8, 64 + 150 / 8).
    const P2f centre = m_pScene->Project(P3f(200.f, -150.f, 0.f));
    const u32 cx = (u32)centre.x, cy = (u32)centre.y;
    ASSERT_EQ(89u, cx);
    ASSERT_EQ(82u, cy);
    const std::vector<int> expected = GradientAt(0.6f);
    ASSERT_EQ(3u, expected.size());
    const std::vector<int> got = Channels(shown[cy][cx]);
    EXPECT_EQ(expected, std::vector<int>(got.begin(), got.begin() + 3)) << shown[cy][cx];
    EXPECT_EQ(255, got[3]);
    EXPECT_NE(ground, shown[cy][cx]);
    // Far from the source, and on the other side of the map, the plain ground.
    for (const P2f& far : {P2f(10.f, 10.f), P2f(118.f, 10.f), P2f(10.f, 118.f), P2f(40.f, 64.f)})
        EXPECT_EQ(ground, shown[(u32)far.y][(u32)far.x]) << far.x << "," << far.y;
    // The source mirrored across either axis shows nothing: the target is not flipped.
    EXPECT_EQ(ground, shown[128 - cy][cx]);
    EXPECT_EQ(ground, shown[cy][128 - cx]);

    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerIntensitySum"), false);
    EXPECT_FALSE(m_Layers.HasOverlay());
    const dlaPixels hidden = Frame();
    u32 wrong = 0;
    for (u32 y = 0; y < 128; ++y)
        for (u32 x = 0; x < 128; ++x)
            if (hidden[y][x] != plain[y][x] && wrong++ < 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << hidden[y][x] << " instead of " << plain[y][x];
    EXPECT_EQ(0u, wrong) << "hiding the layer restores the plain ground pixel for pixel";
    EXPECT_EQ(0u, (u32)m_Log.CountAsserts());
}

TEST_F(LayerShapePixels, OverlappingCirclesInTheLayerTextureShowTheLastDrawnOnTop)
{
    if (!m_bGl)
        return;
    // Three circles of 150 m along y = 0, written as 0.8, 0.5 then 0.3: the 0.3 one, in the
    // middle, lies over both others where they meet.
    AddSource(P3f(0.f, 0.f, 0.f), 150.f, 30.f);
    AddMoreSource(P3f(-100.f, 0.f, 0.f), 150.f, 80.f);
    AddMoreSource(P3f(100.f, 0.f, 0.f), 150.f, 50.f);
    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerBuildingsRadii"), true);
    ASSERT_TRUE(m_Layers.NeedsCircleTarget());
    Frame();
    ASSERT_TRUE(m_Layers.GetRenderTarget()->HasTargets());
    const dlaPixels layer = Read(*m_Layers.GetRenderTarget()->GetTexture());
    ASSERT_EQ(128u, layer.size());
    EXPECT_TRUE(WritePng(layer, (::testing::TempDir() + "LayerShapeCircles.png").c_str()));
    // The 1024 m square in 128 pixels: x metres is column 64 + x / 8, y = 0 is row 64.
    auto red = [&layer](f32 x) { return Channels(layer[64][(u32)(64.f + x / 8.f)])[0]; };
    const int v8 = (int)std::lround(80.f * 0.01f * 255.f), v5 = (int)std::lround(50.f * 0.01f * 255.f),
              v3 = (int)std::lround(30.f * 0.01f * 255.f);
    EXPECT_EQ(v8, red(-200.f)) << "the 0.8 circle alone";
    EXPECT_EQ(v5, red(200.f)) << "the 0.5 circle alone";
    EXPECT_EQ(v3, red(0.f)) << "all three: the last drawn";
    EXPECT_EQ(v3, red(-60.f)) << "0.8 and 0.3: the 0.3 circle on top";
    EXPECT_EQ(v3, red(60.f)) << "0.5 and 0.3: the 0.3 circle on top";
    EXPECT_EQ(0, red(-320.f)) << "outside every circle";
    EXPECT_EQ(0u, (u32)m_Log.CountAsserts());
}
