// The terrain shaders, read back from the effect they feed: the level of detail a node gets
// from its distance and the camera's altitude, the placement rectangle in world units, what a
// commit sets (the material's layers, detail distances, rock slope, the reflection's clip
// height, the count of layers the drawn heights reach), the map textures only with a container,
// and the techniques of the game's shader.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "Effect.h"
#include "Shader.h"
#include "TestSupport/tfStringTable.h"
#include "ggShaderSettings.h"
#include "lgShader.h"
#include "lndEditableMaterial.h"
#include "lndHeightMap.h"
#include "lndMaterial.h"
#include "lndRenderSettings.h"
#include "lndShader.h"
#include "lndTextureContainer.h"
#include "mgEngineTestFixture.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "tfEffects11.h"

namespace
{
class LndShader : public mgEngineTest
{
protected:
    LndShader() : mgEngineTest(u"LndShaderTest") { tfEnsureStringTable(); }
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pMaterial = lndMaterialPtr(OX_NEW(2) lndMaterial);
        m_pMaterial->CreateResources();
        m_pContainer = std::make_unique<lndTextureContainer>();
        m_pContainer->Init();
        // Raw heights 0 to 0.5 at scale 200: the terrain's mid height is 50 m.
        ASSERT_TRUE(m_Map.GetFloatMap().Resize(32, 32));
        m_Map.SetRawHeight(3, 4, 0.5f);
        m_Map.SetSize(1024.0f, 512.0f);
        m_Map.SetScale(200.0f);
        m_Settings.SetShaderSettings(&m_Shading);
        m_Shading.m_pWater = ggWaterStatePtr(OX_NEW(2) ggWaterState);
    }
    void TearDown() override
    {
        m_pShader.reset();
        m_pContainer.reset();
        m_pMaterial->Clear();
        m_pMaterial->ReleaseResources();
        m_pMaterial = lndMaterialPtr();
        mgEngineTest::TearDown();
    }
    template <class TShader = lndShader>
    TShader& Make(bool container = true)
    {
        std::unique_ptr<TShader> shader = std::make_unique<TShader>();
        TShader& out = *shader;
        if (container)
            shader->SetTexContainer(m_pContainer.get());
        shader->SetHeightMap(&m_Map);
        shader->SetLodSettings(&m_fOffset);
        shader->Init(m_pMaterial.Get(), m_pMaterial->GetEditableMaterial(), &m_Settings);
        m_pShader = std::move(shader);
        EXPECT_TRUE(out.GetEffect()) << "Data/Shader/Landscape.fx and LandscapeGame.fx compile";
        return out;
    }
    // The camera at that altitude above the terrain's mid height, over (x, y), looking down.
    void Camera(f32 x, f32 y, f32 altitude)
    {
        mmMatrix44 view;
        const P3f eye(x, y, altitude + 50.0f);
        view.SetLookAtRH(eye, P3f(x, y, eye.z - 1.0f), P3f(0.0f, 1.0f, 0.0f));
        m_pEngine->SetViewMatrix(view);
    }
    std::vector<f32> Read(const char* name, s32 element = -1)
    {
        ID3DX11EffectVariable* variable = m_pShader->GetEffect()->GetFX()->GetVariableByName(name);
        if (element >= 0 && variable)
            variable = variable->GetElement((UINT)element);
        f32 out[4] = {0, 0, 0, 0};
        if (!variable || !variable->IsValid())
            return {};
        if (variable->AsVector()->GetFloatVector(out) != S_OK)
            variable->AsScalar()->GetFloat(out);
        return std::vector<f32>(out, out + 4);
    }
    bool HasResource(const char* name)
    {
        ID3D11ShaderResourceView* view = nullptr;
        m_pShader->GetEffect()->GetFX()->GetVariableByName(name)->AsShaderResource()->GetResource(&view);
        if (!view)
            return false;
        view->Release(); // the getter's reference
        return true;
    }
    std::string Technique()
    {
        ID3DX11EffectTechnique* technique = m_pShader->GetEffect()->GetCurrentTechnique();
        D3DX11_TECHNIQUE_DESC desc{};
        if (!technique || technique->GetDesc(&desc) != S_OK || !desc.Name)
            return std::string();
        return desc.Name;
    }
    // A node box of that size centred on (x, y).
    static mmAABB Box(f32 x, f32 y, f32 size)
    {
        return mmAABB(P3f(x - size / 2, y - size / 2, 0.0f), P3f(x + size / 2, y + size / 2, 100.0f));
    }

    lndMaterialPtr m_pMaterial;
    std::unique_ptr<lndTextureContainer> m_pContainer;
    lndHeightMap m_Map;
    ggShaderSettings m_Shading;
    lndRenderSettings m_Settings;
    f32 m_fOffset = 0.0f;
    std::unique_ptr<lndShader> m_pShader;
};

TEST_F(LndShader, TheLevelComesFromTheNodesDistanceAndTheCameraAltitude)
{
    lndShader& shader = Make();
    struct Case
    {
        const char* what;
        P3f camera; // x, y, altitude above the mid height
        f32 offset;
        P2f centre;
        u32 count;
        u32 level;
        bool clamped;
    };
    // Node size 100: e = 20, a level every 120 m.
    const Case cases[] = {
        {"over the centre", P3f(10.0f, -20.0f, 250.0f), 0.0f, P2f(10.0f, -20.0f), 10, 2, false},
        {"within half a size in x and y: m = 0", P3f(59.0f, 29.0f, 250.0f), 0.0f, P2f(10.0f, -20.0f), 10, 2, false},
        {"60 m beyond half a size", P3f(120.0f, -20.0f, 250.0f), 0.0f, P2f(10.0f, -20.0f), 10, 2, false},
        {"the distance offset counts half a size each", P3f(10.0f, -20.0f, 250.0f), 2.0f, P2f(10.0f, -20.0f), 10, 2,
         false},
        {"computed 12 of ten levels", P3f(0.0f, 0.0f, 1500.0f), 0.0f, P2f(0.0f, 0.0f), 10, 9, true},
        {"computed -0.5 truncates to 0", P3f(0.0f, 0.0f, -60.0f), 0.0f, P2f(0.0f, 0.0f), 10, 0, false},
        {"computed -1.5 is clamped", P3f(0.0f, 0.0f, -180.0f), 0.0f, P2f(0.0f, 0.0f), 10, 0, true},
    };
    for (const Case& c : cases)
    {
        Camera(c.camera.x, c.camera.y, c.camera.z);
        m_fOffset = c.offset;
        bool clamped = !c.clamped;
        const u32 level =
            shader.ComputeLod(Box(c.centre.x, c.centre.y, 100.0f), P3f(c.centre.x, c.centre.y, 0.0f), c.count, clamped);
        EXPECT_EQ(c.level, level) << c.what;
        EXPECT_EQ(c.clamped, clamped) << c.what;
        const std::vector<f32> factor = Read("LodFactor");
        ASSERT_EQ(4u, factor.size()) << c.what;
        EXPECT_NEAR(0.8333f, factor[0], 1e-4f) << c.what;
        EXPECT_NEAR(0.1667f, factor[1], 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(120.0f, factor[2]) << c.what;
        EXPECT_FLOAT_EQ((f32)c.level, factor[3]) << c.what;
    }
}

TEST_F(LndShader, TotalOffsetUsesTheLastNodeSoBeforeTheFirstPatchItIsTheAltitude)
{
    lndShader& shader = Make();
    Camera(0.0f, 0.0f, 333.0f);
    m_fOffset = 4.0f;
    shader.Commit();
    EXPECT_FLOAT_EQ(333.0f, Read("TotalOffset")[0]);
    bool clamped = false;
    shader.ComputeLod(Box(0.0f, 0.0f, 64.0f), P3f(0.0f, 0.0f, 0.0f), 4, clamped);
    shader.Commit();
    EXPECT_FLOAT_EQ(32.0f * 4.0f + 333.0f, Read("TotalOffset")[0]);
}

TEST_F(LndShader, ThePlacementRectangleIsInWorldUnitsAroundTheMapsCentre)
{
    lndShader& shader = Make();
    const f32 rect[4] = {0.25f, 0.5f, 0.125f, 0.25f};
    shader.SetPlacementRect(rect);
    const std::vector<f32> expected = {-256.0f, 0.0f, 128.0f, 128.0f};
    EXPECT_EQ(expected, Read("PlacementRect"));
}

TEST_F(LndShader, ACommitSetsTheMaterialsLayersDetailRockAndClipHeight)
{
    lndShader& shader = Make();
    m_pMaterial->Load(oxString("DefaultMaterial"));
    m_pMaterial->GetLayer(1).m_fStart = 0.2f;
    m_pMaterial->GetDetailTexture(2).m_fFarTiling = 3.0f;
    m_pMaterial->GetDetailTexture(0).m_fNearTiling = 2.0f;
    m_pMaterial->GetLayer(1).GetNoise().m_fTiling34 = 7.0f;
    m_pMaterial->GetRockManager().m_fRockSlopeBlending = 0.25f;
    shader.Commit();
    struct Case
    {
        const char* name;
        s32 element;
        std::vector<f32> value; // the components the effect reads
    };
    const Case cases[] = {
        {"LayersRect", 4, {0.0f, 0.5f, 0.5f}},
        {"LayersRect", 1, {0.25f, 0.0f, 0.5f}},
        {"LayersRect", 3, {0.75f, 0.0f, 0.5f}},
        {"LayersHeight", 1, {0.2f, 1.1f, 0.01f}},
        {"LayersNoiseTiling", 1, {0.5f, 0.5f, 7.0f, 0.1f}},
        {"LayersMix", 0, {0.5f, 0.5f, 0.5f}},
        {"LayersPerturbation", 2, {0.1f, 8.0f}},
        {"Slope", -1, {0.5f, 4.0f}},
        {"DetailDistance", -1, {1.0f / (3.31797f * 2000.0f), 1.0f / (0.0737f * 2000.0f)}},
        {"DetailFarTiling", -1, {0.5f, 0.5f, 3.0f, 0.5f}},
        {"DetailNearTiling", -1, {2.0f, 0.5f, 0.5f, 0.5f}},
        {"ReflectionClipHeight", -1, {-10000.0f}},
    };
    for (const Case& c : cases)
    {
        const std::vector<f32> read = Read(c.name, c.element);
        ASSERT_GE(read.size(), c.value.size()) << c.name;
        for (size_t i = 0; i < c.value.size(); ++i)
            EXPECT_FLOAT_EQ(c.value[i], read[i]) << c.name << "[" << c.element << "]." << i;
    }
    EXPECT_TRUE(HasResource("NoiseTex"));
    EXPECT_TRUE(HasResource("DetailTex"));
    EXPECT_TRUE(HasResource("RockTex0"));
    EXPECT_TRUE(HasResource("DiffTex"));
    // The reflection's clip height while its switch is on.
    m_Shading.m_pWater->m_fReflectionClipHeight = 12.5f;
    m_Shading.m_pWater->m_uReflectionClip = 1;
    shader.Commit();
    EXPECT_FLOAT_EQ(12.5f, Read("ReflectionClipHeight")[0]);
}

// A layer is left out only when no drawn height, moved by up to half its perturbation either
// way, comes within its transition (and a margin) of its band; 0 always counts as drawn.
TEST(LndShaderLayers, ALayerReachesTheDrawnHeightsUnlessItsBandLiesClearOfThem)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case
    {
        f32 start, end, transition, perturbation, lowest, highest;
        bool reaches;
    };
    const Case cases[] = {
        {1.0f, 1.1f, 0.01f, 0.1f, 0.0f, 0.0f, false},    // the default layer over flat ground
        {1.0f, 1.1f, 0.01f, 0.1f, 0.0f, 0.93f, false},   // 0.93 + 0.05 stays below 0.99
        {1.0f, 1.1f, 0.01f, 0.1f, 0.0f, 0.94f, true},    // 0.99 is the band's lower edge
        {1.0f, 1.1f, 0.01f, 0.1f, 2.0f, 3.0f, true},     // 0 joins the range, the band lies inside it
        {0.2f, 0.3f, 0.01f, 0.0f, 0.4f, 0.5f, true},     // 0 joins the range
        {-0.5f, -0.3f, 0.01f, 0.0f, 0.0f, 0.5f, false},  // below the range
        {-0.5f, -0.3f, 0.01f, 0.0f, -0.29f, 0.5f, true}, // -0.29 is the band's upper edge
        {0.6f, 0.7f, 0.0f, 0.0f, 0.0f, 0.5f, false},     // no transition: the effect's 0.0001
        {0.6f, 0.7f, 0.2f, 0.0f, 0.0f, 0.5f, true},      // a wide transition reaches 0.4
        {0.6f, 0.7f, 0.01f, -0.3f, 0.0f, 0.5f, true},    // a negative perturbation moves as far
        {1.0f, 1.1f, 0.01f, 0.1f, 0.0f, nan, true},
        {nan, 1.1f, 0.01f, 0.1f, 0.0f, 0.0f, true},
        {1.0f, 1.1f, 0.01f, std::numeric_limits<f32>::infinity(), 0.0f, 0.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reaches,
                  lndShader::s_LayerReaches(c.start, c.end, c.transition, c.perturbation, c.lowest, c.highest))
            << c.start << ".." << c.end << " transition " << c.transition << " perturbation " << c.perturbation
            << " over " << c.lowest << ".." << c.highest;
}

// "LayerCount" is one past the last layer the drawn heights reach: every layer until a range is
// given, none over flat ground with the default layers, up to a layer moved onto the ground.
TEST_F(LndShader, ACommitCountsTheLayersUpToTheLastOneTheDrawnHeightsReach)
{
    lndShader& shader = Make();
    m_pMaterial->Load(oxString("DefaultMaterial"));
    shader.Commit();
    EXPECT_FLOAT_EQ(5.0f, Read("LayerCount")[0]);
    shader.SetDrawnHeights(0.0f, 0.0f);
    shader.Commit();
    EXPECT_FLOAT_EQ(0.0f, Read("LayerCount")[0]);
    m_pMaterial->GetLayer(2).m_fStart = 0.0f;
    shader.Commit();
    EXPECT_FLOAT_EQ(3.0f, Read("LayerCount")[0]);
    shader.ClearDrawnHeights();
    shader.Commit();
    EXPECT_FLOAT_EQ(5.0f, Read("LayerCount")[0]);
}

TEST_F(LndShader, WithoutAContainerNoMapTextureIsSetAndTheShaderIsNotValid)
{
    lndShader& bare = Make(false);
    EXPECT_FALSE(bare.IsValid());
    bare.SetMapTextures();
    for (const char* name : {"NormTex", "DiffTex", "DetailMaskTex"})
        EXPECT_FALSE(HasResource(name)) << name;
    lndShader& shader = Make(true);
    EXPECT_TRUE(shader.IsValid());
    shader.SetMapTextures();
    for (const char* name : {"NormTex", "DiffTex", "DetailMaskTex"})
        EXPECT_TRUE(HasResource(name)) << name;
    EXPECT_STREQ("Landscape", shader.GetStatisticsName().c_str());
    shader.Release();
    EXPECT_FALSE(shader.GetEngineShader());
    EXPECT_FALSE(shader.IsValid());
}

TEST_F(LndShader, TheTechniquesFollowTheRenderModeAndTheGamesSimInfoMode)
{
    lndShader& shader = Make();
    const char* const modes[] = {"t0", "tWireframe", "tSimInfosTextureLandscapeEditor", "tMaterialEdit", "t0"};
    for (s32 mode = 0; mode < 5; ++mode)
    {
        m_Settings.SetRenderMode(mode);
        shader.SelectTechnique();
        EXPECT_EQ(modes[mode], Technique()) << mode;
    }
    m_Settings.SetRenderMode(1);
    lgShader& game = Make<lgShader>();
    struct Step
    {
        s32 mode;
        const char* technique;
    };
    const Step steps[] = {{0, "tWireframe"},
                          {1, "tSimInfosLandscape"},
                          {5, "tSimInfosLandscape"},
                          {2, "tSimInfosTextureLandscape"},
                          {-1, "tSimInfosTextureLandscape"},
                          {0, "tWireframe"}};
    for (const Step& step : steps)
    {
        game.SetSimInfoMode(step.mode);
        game.SelectTechnique();
        EXPECT_EQ(step.technique, Technique()) << step.mode;
    }
    EXPECT_TRUE(game.GetEffect()->ValidateTechnique("tRenderUnderwaterHeight"));
    EXPECT_TRUE(game.GetEffect()->ValidateTechnique("tReliefLandscape"));
}
} // namespace
