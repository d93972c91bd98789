// The shadow-map target, the trapezoidal projection and the shadow manager on the headless
// engine: the depth texture and its view, the trapezoid's corners and retries, the split
// distances, the slice viewports and clears read from the manager and the stand-in's call log,
// the casters of each slice and their bounds near the view, the "_SHADOW" define, the light
// camera and the refused settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../Shader/tests/ggShaderTestFixture.h"
#include "ggShadowCasterBounds.h"
#include "ggShadowManager.h"
#include "ggShadowMap.h"
#include "ggShadowSettings.h"
#include "ggRenderFlags.h"
#include "mgRenderTextureDx.h"
#include "rsManager.h"
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "mmFrustum.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgRenderContext.h"
#include "shdFXMacro.h"
#include "tfD3D11Control.h"
#include "DeviceContext.h"

namespace
{
// ---- Shadow-map target ----

class ShadowMap : public mgEngineTest
{
protected:
    ShadowMap() : mgEngineTest(u"ShadowMapTest") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pRecord = ggShadowStatePtr(OX_NEW(25) ggShadowState());
        m_pRecord->m_uMapSize = 2048;
    }
    void TearDown() override
    {
        m_pRecord = nullptr;
        mgEngineTest::TearDown();
    }
    ggShadowStatePtr m_pRecord;
};

TEST_F(ShadowMap, SizeGivesASquareDepthTextureWithItsViewAndTheDefine)
{
    ggShadowMap map(m_pRecord);
    EXPECT_FALSE(map.IsBindable());
    ASSERT_TRUE(map.Create());
    ASSERT_TRUE(map.GetRenderTexture() && map.GetRenderTexture()->GetDepthTexture());
    const auto& depth = *map.GetRenderTexture()->GetDepthTexture();
    EXPECT_EQ(2048u, depth.GetWidth());
    EXPECT_EQ(2048u, depth.GetHeight());
    EXPECT_EQ(DXGI_FORMAT_R32_TYPELESS, depth.GetDesc().Format);
    EXPECT_NE(nullptr, map.GetView());
    EXPECT_TRUE(m_pEngine->GetFXMacroMap()->IsDefined("_NVIDIA"));
    // The record holds no texture until a render into the map has ended.
    EXPECT_FALSE(m_pRecord->m_pShadowMap);
}

TEST_F(ShadowMap, ReleaseTwiceLeavesNoTextureAndANullView)
{
    ggShadowMap map(m_pRecord);
    ASSERT_TRUE(map.Create());
    map.Clear();
    ASSERT_TRUE(m_pRecord->m_pShadowMap);
    for (int i = 0; i < 2; ++i)
    {
        map.Release();
        EXPECT_FALSE(map.GetRenderTexture());
        EXPECT_EQ(nullptr, map.GetView());
        EXPECT_FALSE(m_pRecord->m_pShadowMap);
    }
}

TEST_F(ShadowMap, ClearLeavesTheRecordHoldingTheClearedTexture)
{
    ggShadowMap map(m_pRecord);
    ASSERT_TRUE(map.Create());
    tfD3D11ClearCallLog();
    map.Clear();
    EXPECT_EQ(map.GetRenderTexture()->GetDepthTexture(), m_pRecord->m_pShadowMap);
    EXPECT_EQ(1u, tfD3D11CountCalls("ClearDepthStencilView"));
    // While it is a target the record holds none, so no shader reads it.
    map.Begin(nullptr, false);
    EXPECT_FALSE(m_pRecord->m_pShadowMap);
    map.End();
    EXPECT_TRUE(m_pRecord->m_pShadowMap);
}

TEST_F(ShadowMap, AViewThatCannotBeMadeIsAssertedAndTheMapIsNotBindable)
{
    ggShadowMap map(m_pRecord);
    tfD3D11SetCallFails("CreateDepthStencilView", E_FAIL);
    EXPECT_FALSE(map.Create());
    tfD3D11SetCallFails("CreateDepthStencilView", S_OK);
    EXPECT_TRUE(map.GetRenderTexture());
    EXPECT_EQ(nullptr, map.GetView());
    EXPECT_FALSE(map.IsBindable());
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sCondition == "(((HRESULT)(hRet)) >= 0)" &&
               r.m_sText.find("Could not create CreateDepthStencilView.") != std::string::npos;
    }));
}

// ---- Trapezoidal projection ----

// A view looking along +x from 20 m up, seen by a light straight above (orthographic, 400 m).
struct TsmScene
{
    P3f m_aCorners[8];
    mgCamera m_Light;
    TsmScene()
    {
        mgCamera view;
        view.m_Position = P3f(0.f, 0.f, 20.f);
        view.m_Target = P3f(100.f, 0.f, 0.f);
        view.SetProjection(1.2f, 1.f, 1.f, 150.f);
        view.UpdateMatrices();
        mmFrustum::ComputeCorners(m_aCorners, view.m_View, view.m_Projection);
        m_Light.m_Position = P3f(60.f, 0.f, 500.f);
        m_Light.m_Target = P3f(60.f, 0.f, 0.f);
        m_Light.m_Up = P3f(1.f, 0.f, 0.f);
        m_Light.m_bOrtho = true;
        m_Light.m_fOrthoHeight = 400.f;
        m_Light.SetProjection(1.f, 1.f, 1.f, 1000.f);
        m_Light.UpdateMatrices();
    }
};

P2f Warp(const mmMatrix44& m, const P2f& p)
{
    P4f out;
    mmMatrix44::Transform(out, m, P4f(p.x, p.y, 0.f, 1.f));
    return P2f(out.x / out.w, out.y / out.w);
}

TEST(Tsm, TheTrapezoidFillsTheSquareAndTheTopScaleStretchesTheTopEdge)
{
    const TsmScene scene;
    ggTsmProjection tsm;
    mmMatrix44 matrix;
    ASSERT_TRUE(tsm.Compute(scene.m_aCorners, scene.m_Light.m_View, scene.m_Light.m_Projection, matrix));
    // Every corner of the trapezoid lands on a corner of the square -1..1.
    for (const P2f& corner :
         {tsm.GetTopCorners()[0], tsm.GetTopCorners()[1], tsm.GetBaseCorners()[0], tsm.GetBaseCorners()[1]})
    {
        const P2f s = Warp(matrix, corner);
        EXPECT_NEAR(1.f, std::fabs(s.x), 1e-3f) << s.x << "," << s.y;
        EXPECT_NEAR(1.f, std::fabs(s.y), 1e-3f) << s.x << "," << s.y;
    }
    const P2f top0 = tsm.GetTopCorners()[0], top1 = tsm.GetTopCorners()[1];
    const P2f middle = (top0 + top1) * 0.5f;
    // Scale 1.0 keeps the corners where the side lines meet the top line.
    ASSERT_TRUE(tsm.Compute(scene.m_aCorners, scene.m_Light.m_View, scene.m_Light.m_Projection, matrix));
    EXPECT_NEAR(0.f, (tsm.GetTopCorners()[0] - top0).Length(), 1e-6f);
    tsm.SetTopScale(2.f);
    ASSERT_TRUE(tsm.Compute(scene.m_aCorners, scene.m_Light.m_View, scene.m_Light.m_Projection, matrix));
    const P2f wide0 = tsm.GetTopCorners()[0], wide1 = tsm.GetTopCorners()[1];
    EXPECT_NEAR(2.f * (top1 - top0).Length(), (wide1 - wide0).Length(), 1e-4f);
    EXPECT_NEAR(0.f, ((wide0 + wide1) * 0.5f - middle).Length(), 1e-5f);
}

TEST(Tsm, RetriesLowerTheQScaleAndStopBelowMinusTen)
{
    // One point for every corner: no hull, every run fails.
    P3f corners[8];
    for (P3f& c : corners)
        c = P3f(10.f, 0.f, 0.f);
    const TsmScene scene;
    struct Case
    {
        f32 m_fStart;
        u32 m_uRuns;
        f32 m_fEnd;
    };
    const Case cases[] = {
        {4.f, 25, 1.6f},      // 25 runs, 24 steps of 0.1: 2.4 in all, the 25th failure lowers nothing
        {-9.85f, 2, -10.05f}, // -9.95 is still tried, -10.05 ends the retries
        {-9.95f, 1, -10.05f}, // below -10 after the first failure: no second run
    };
    for (const Case& c : cases)
    {
        ggTsmProjection tsm;
        tsm.SetQScale(c.m_fStart);
        mmMatrix44 matrix(true);
        matrix.m[3] = 7.f;
        EXPECT_FALSE(tsm.ComputeWithRetry(corners, scene.m_Light.m_View, scene.m_Light.m_Projection, matrix));
        EXPECT_EQ(c.m_uRuns, tsm.GetLastRuns()) << c.m_fStart;
        EXPECT_NEAR(c.m_fEnd, tsm.GetQScale(), 1e-4f) << c.m_fStart;
        EXPECT_EQ(7.f, matrix.m[3]) << "a failed run keeps the matrix";
    }
}

// ---- Shadow manager ----

// A mesh node counting how often the shadow pass draws it.
class CasterMesh : public sgMesh
{
public:
    void Render(sgRenderContext& context) override
    {
        if (context.GetPassMask() == 8)
            ++m_uShadowDraws;
    }
    u32 m_uShadowDraws = 0;
};

class ShadowManager : public ggShaderTest
{
protected:
    ShadowManager() : ggShaderTest(u"ShadowManagerTest") {}
    void SetUp() override
    {
        ggShaderTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(2) sgGraphEngine());
        m_pScene = std::make_unique<ggTraversalPriorityDepthFirst>();
        m_pGraph->SetTraversals(m_pScene.get(), m_pScene.get());
        m_pManager = ggShadowManagerPtr(OX_NEW(25) ggShadowManager());
        m_pManager->Init(m_pGraph, m_pSettings.Get(), nullptr);
        m_Camera.m_Position = P3f(0.f, 0.f, 0.f);
        m_Camera.m_Target = P3f(1.f, 0.f, 0.f);
        m_Camera.m_Up = P3f(0.f, 0.f, 1.f);
        m_Camera.UpdateMatrices();
        Sun(P3f(0.f, 0.f, 1.f));
        // While m_bDraw is set the shadow pass draws, as the display's batches would.
        m_PassEnd = m_pGraph->PassEnd.connect([this](sgRenderContext& context) {
            if (context.GetPassMask() == 8 && m_bDraw)
                mgDevCtx()->Draw(3, 0);
        });
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_PassEnd.disconnect();
        m_pManager = nullptr;
        m_vCasters.clear();
        if (m_pScene)
            m_pScene->Clear();
        m_pGraph = nullptr;
        m_pScene.reset();
        ggShaderTest::TearDown();
    }
    void Sun(const P3f& direction) { m_pSettings->GetSunLight()->m_Direction = direction; }
    CasterMesh& Caster(const P3f& centre, f32 radius)
    {
        oxRefPtr<CasterMesh> node(OX_NEW(20) CasterMesh());
        node->SetBoundingSphere(P3f(0.f, 0.f, 0.f), radius);
        mmMatrix44 place(true);
        place.m[12] = centre.x;
        place.m[13] = centre.y;
        place.m[14] = centre.z;
        node->SetLocalMatrix(place);
        node->SetShadowCast(true);
        node->SetVisible(true);
        m_pScene->AddObject(sgNodePtr(node.Get()));
        m_vCasters.push_back(node);
        return *node;
    }
    void Render()
    {
        sgRenderContext context;
        m_pManager->Render(m_Camera, context);
    }

    sgGraphEnginePtr m_pGraph;
    std::unique_ptr<ggTraversalPriorityDepthFirst> m_pScene;
    ggShadowManagerPtr m_pManager;
    std::vector<oxRefPtr<CasterMesh>> m_vCasters;
    mgCamera m_Camera;
    boost::signals2::scoped_connection m_PassEnd;
    bool m_bDraw = true;
};

TEST_F(ShadowManager, DefaultSplitsAndQuadrantOffsets)
{
    m_pManager->UpdateSplits();
    const f32(&s)[5] = m_pManager->GetSplits();
    const f32 want[5] = {0.f, 300.f / 27.f, 100.f / 3.f, 100.f, 300.f};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_NEAR(want[i], s[i], 1e-4f) << i;
    EXPECT_NEAR(11.11f, s[1], 0.005f);
    EXPECT_NEAR(33.33f, s[2], 0.005f);
    const ggShadowState& record = *m_pSettings->GetShadowState();
    EXPECT_EQ(m_pManager->GetRecord().Get(), &record);
    const f32 offsets[8] = {0.25f, 0.25f, 0.75f, 0.25f, 0.25f, 0.75f, 0.75f, 0.75f};
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(offsets[i], record.m_aSplitOffsets[i]) << i;
    EXPECT_NEAR(300.f, record.m_SplitDist.w, 1e-4f);
    EXPECT_EQ(2048u, record.m_uMapSize);
    EXPECT_EQ(P3f(0.1f, 50.f, 0.f), record.m_Bias);
    ASSERT_EQ(1u, m_pManager->GetRenderPasses().size());
    EXPECT_EQ(oxString("ShadowMap"), m_pManager->GetRenderPasses()[0].m_Name);
    EXPECT_EQ(8u, m_pManager->GetRenderPasses()[0].m_uMask);
}

TEST_F(ShadowManager, FourQuadrantsOnlyTheFirstClearingOrOneFullMapWithoutSplits)
{
    tfD3D11ClearCallLog();
    Render();
    ASSERT_EQ(4u, m_pManager->GetLastRenders().size());
    const f32 at[4][2] = {{0, 0}, {1024, 0}, {0, 1024}, {1024, 1024}};
    for (u32 i = 0; i < 4; ++i)
    {
        const auto& render = m_pManager->GetLastRenders()[i];
        EXPECT_EQ(mgViewport(at[i][0], at[i][1], 1024.f, 1024.f, 0.f, 1.f), render.m_Viewport) << i;
        EXPECT_EQ(i == 0, render.m_bCleared) << i;
    }
    EXPECT_EQ(1u, tfD3D11CountCalls("ClearDepthStencilView"));
    EXPECT_EQ((u32)ggShadowManager::k_uNoSlice, m_pManager->GetCurrentSlice());
    // A render that drew nothing leaves a clean map, which the next render does not clear again.
    m_bDraw = false;
    Render();
    Render();
    tfD3D11ClearCallLog();
    Render();
    EXPECT_EQ(0u, tfD3D11CountCalls("ClearDepthStencilView"));
    EXPECT_FALSE(m_pManager->GetLastRenders()[0].m_bCleared);
    m_bDraw = true;
    Render();
    EXPECT_FALSE(m_pManager->GetLastRenders()[0].m_bCleared);
    Render();
    EXPECT_TRUE(m_pManager->GetLastRenders()[0].m_bCleared);

    ggShadowSettings group(m_pManager.Get());
    group.Sync(false);
    group.m_bDoPSSM = false;
    group.Sync(true);
    Render();
    const f32(&s)[5] = m_pManager->GetSplits();
    for (u32 i = 1; i < 5; ++i)
        EXPECT_EQ(300.f, s[i]);
    for (f32 offset : m_pManager->GetRecord()->m_aSplitOffsets)
        EXPECT_EQ(0.5f, offset);
    ASSERT_EQ(1u, m_pManager->GetLastRenders().size());
    EXPECT_EQ(mgViewport(0.f, 0.f, 2048.f, 2048.f, 0.f, 1.f), m_pManager->GetLastRenders()[0].m_Viewport);
    EXPECT_TRUE(m_pManager->GetLastRenders()[0].m_bCleared);
}

TEST_F(ShadowManager, ASphereStraddlingASplitIsDrawnIntoBothSlicesAndCountedTwice)
{
    // Sun overhead: the stretch along the view is 0. The split at 33.33 m cuts the first sphere.
    CasterMesh& straddling = Caster(P3f(33.f, 0.f, 0.f), 2.f);
    CasterMesh& inside = Caster(P3f(38.f, 0.f, 0.f), 2.f);
    CasterMesh& silent = Caster(P3f(60.f, 0.f, 0.f), 2.f);
    silent.SetShadowCast(false);
    Render();
    const u32 counts[4] = {0, 1, 2, 0};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(counts[i], m_pManager->GetCasterCount(i)) << i;
    EXPECT_EQ(2u, straddling.m_uShadowDraws);
    EXPECT_EQ(1u, inside.m_uShadowDraws);
    EXPECT_EQ(0u, silent.m_uShadowDraws);
    // A sun ahead of the camera stretches the spheres towards the near slices (k = D.L / -L.z
    // = -1, e = -4): the second sphere now reaches back into slice 1.
    Sun(P3f(1.f, 0.f, 1.f) * (1.f / std::sqrt(2.f)));
    Render();
    const u32 stretched[4] = {0, 2, 2, 0};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(stretched[i], m_pManager->GetCasterCount(i)) << i;
}

TEST_F(ShadowManager, TheSlicesDrawTheCastersOfTheSceneListAndHoldNoneOnceDrawn)
{
    // One in the second slice, one across the second split, one in the last slice.
    Caster(P3f(38.f, 0.f, 0.f), 2.f);
    CasterMesh& straddling = Caster(P3f(33.f, 0.f, 0.f), 2.f);
    Caster(P3f(200.f, 0.f, 0.f), 2.f);
    // Held by the scene list and by the test.
    for (const oxRefPtr<CasterMesh>& caster : m_vCasters)
        ASSERT_EQ(2, caster->GetRefCount());
    for (u32 round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Render();
        EXPECT_EQ(2u * (1u + round), straddling.m_uShadowDraws);
        u32 filed = 0;
        for (u32 i = 0; i < 4; ++i)
        {
            filed += m_pManager->GetCasterCount(i);
            EXPECT_EQ(0u, m_pManager->GetSliceList(i).GetCount()) << i;
        }
        u32 drawn = 0;
        for (const oxRefPtr<CasterMesh>& caster : m_vCasters)
        {
            EXPECT_LE(1u + round, caster->m_uShadowDraws);
            drawn += caster->m_uShadowDraws;
        }
        EXPECT_EQ(4u, filed);
        EXPECT_EQ(filed * (1u + round), drawn);
        // The slices took no counted reference of their own, nor kept one past the render.
        for (const oxRefPtr<CasterMesh>& caster : m_vCasters)
            EXPECT_EQ(2, caster->GetRefCount());
    }
    // The scene list may go once the render is over: the slices point at none of its slots.
    m_pScene->Clear();
    for (const oxRefPtr<CasterMesh>& caster : m_vCasters)
        EXPECT_EQ(1, caster->GetRefCount());
}

TEST_F(ShadowManager, UseShadowSwitchesTheDefineOnceAndClearsTheMap)
{
    shdFXMacroMap& macros = *m_pEngine->GetFXMacroMap();
    m_pManager->SetUseShadow(false);
    EXPECT_FALSE(macros.IsDefined("_SHADOW"));
    EXPECT_EQ(m_pManager->GetShadowMap()->GetRenderTexture()->GetDepthTexture(), m_pManager->GetRecord()->m_pShadowMap);
    tfD3D11ClearCallLog();
    m_pManager->SetUseShadow(false);
    EXPECT_EQ(0u, tfD3D11CountCalls("ClearDepthStencilView"));
    Render();
    EXPECT_TRUE(m_pManager->GetLastRenders().empty());
    m_pManager->SetUseShadow(true);
    ASSERT_TRUE(macros.IsDefined("_SHADOW"));
    const ShaderDx11::shdFXMacroPtr list = macros.ToMacroList();
    bool found = false;
    for (u32 i = 0; i < list->GetCount(); ++i)
        if (std::string(list->GetName(i)) == "_SHADOW")
            found = std::string(list->GetDefinition(i)) == "true";
    EXPECT_TRUE(found);
    macros.Undefine("_SHADOW");
    m_pManager->SetUseShadow(true);
    EXPECT_FALSE(macros.IsDefined("_SHADOW")) << "the same value twice does nothing";
}

TEST_F(ShadowManager, LightUpVectorFarDistanceAndALowSun)
{
    struct Case
    {
        P3f m_Sun;
        P3f m_Up;
    };
    const Case cases[] = {{P3f(0.f, 0.f, 1.f), P3f(1.f, 0.f, 0.f)}, {P3f(0.6f, 0.f, 0.8f), P3f(0.f, 0.f, 1.f)}};
    for (const Case& c : cases)
    {
        Sun(c.m_Sun);
        m_pManager->GetRecord()->m_fFar = 12.f;
        Render();
        EXPECT_EQ(c.m_Up, m_pManager->GetLightCamera().m_Up);
        EXPECT_EQ(0.f, m_pManager->GetRecord()->m_fFar);
        EXPECT_EQ(4u, m_pManager->GetLastRenders().size());
        EXPECT_TRUE(std::isfinite(m_pManager->GetRecord()->m_aViewProj[3].m[0]));
    }
    // A horizontal sun (and one below the horizon) renders no slice: the map drawn into before is
    // cleared once, and the low sun is reported once until it rises again.
    for (const P3f& sun : {P3f(1.f, 0.f, 0.f), P3f(0.8f, 0.f, -0.6f)})
    {
        Sun(sun);
        tfD3D11ClearCallLog();
        Render();
        EXPECT_TRUE(m_pManager->GetLastRenders().empty());
        EXPECT_EQ(sun.z == 0.f ? 1u : 0u, tfD3D11CountCalls("ClearDepthStencilView"));
        EXPECT_TRUE(m_pManager->GetRecord()->m_pShadowMap);
    }
    EXPECT_EQ(1u, m_Log.Count(oxLogType_INFO));
    Sun(P3f(0.f, 0.f, 1.f));
    Render();
    EXPECT_EQ(4u, m_pManager->GetLastRenders().size());
}

TEST_F(ShadowManager, TheRenderShadowFlagOffClearsTheMapInsteadOfRendering)
{
    ggRenderFlags flags;
    ggPublishRenderFlags(&flags);
    flags.Set(ggERenderFlag_RenderShadow, false);
    tfD3D11ClearCallLog();
    Render();
    EXPECT_TRUE(m_pManager->GetLastRenders().empty());
    EXPECT_EQ(1u, tfD3D11CountCalls("ClearDepthStencilView"));
    EXPECT_TRUE(m_pManager->GetRecord()->m_pShadowMap);
    flags.Set(ggERenderFlag_RenderShadow, true);
    Render();
    EXPECT_EQ(4u, m_pManager->GetLastRenders().size());
    ggPublishRenderFlags(nullptr);
}

TEST_F(ShadowManager, RefusedSettingsKeepTheirPreviousValues)
{
    ggShadowSettings group(m_pManager.Get());
    // A read before the first write takes the projector's own values.
    EXPECT_EQ(4.f, group.m_fTsmEScale);
    group.Sync(false);
    EXPECT_EQ(-0.06f, group.m_fTsmEScale);
    EXPECT_EQ(4.f, group.m_fTsmQScale);
    group.m_fSplitFactor = 0.f;
    group.m_fBiasNear = 0.5f;
    group.Sync(true);
    EXPECT_EQ(3.f, m_pManager->GetSplitFactor());
    EXPECT_EQ(3.f, group.m_fSplitFactor);
    EXPECT_EQ(0.5f, m_pManager->GetRecord()->m_Bias.x);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING));
    EXPECT_TRUE(m_pManager->SetSplitFactor(2.f));
    m_pManager->UpdateSplits();
    EXPECT_EQ(75.f, m_pManager->GetSplits()[2]);

    struct Size
    {
        u32 m_uSize;
        bool m_bTaken;
    };
    const Size sizes[] = {{1000, false}, {128, false}, {16384, false}, {0, false}, {1024, true}, {256, true}};
    u32 current = 2048;
    for (const Size& s : sizes)
    {
        EXPECT_EQ(s.m_bTaken, m_pManager->SetMapSize(s.m_uSize)) << s.m_uSize;
        current = s.m_bTaken ? s.m_uSize : current;
        EXPECT_EQ(current, m_pManager->GetMapSize());
        EXPECT_EQ(current, m_pManager->GetShadowMap()->GetRenderTexture()->GetDepthTexture()->GetWidth());
    }
}

TEST_F(ShadowManager, DeviceLossReleasesTheTargetAndResetMakesItAgain)
{
    EXPECT_TRUE(m_pManager->IsConnectedToDevice());
    m_pManager->SetMapSize(512);
    m_pManager->OnLostDevice();
    EXPECT_FALSE(m_pManager->GetShadowMap()->GetRenderTexture());
    EXPECT_FALSE(m_pManager->GetRecord()->m_pShadowMap);
    Render();
    EXPECT_TRUE(m_pManager->GetLastRenders().empty());
    m_pManager->OnResetDevice();
    ASSERT_TRUE(m_pManager->GetShadowMap()->IsBindable());
    EXPECT_EQ(512u, m_pManager->GetShadowMap()->GetRenderTexture()->GetDepthTexture()->GetWidth());
}

TEST_F(ShadowManager, PropertiesGoThroughTheBoundedSetters)
{
    mpPropertyTree tree;
    m_pManager->RegisterProperties(tree, "Shadows/");
    mpIterator it;
    tree.GetIterator(it);
    ASSERT_TRUE(it.MoveToPath("Shadows/MapSize"));
    mpBaseVariable& size = *it.GetVariable();
    u32 value = 0;
    ASSERT_TRUE(size.GetAsU32(value));
    EXPECT_EQ(2048u, value);
    size.FromString(oxString("1000"));
    EXPECT_EQ(2048u, m_pManager->GetMapSize());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING));
    size.FromString(oxString("1024"));
    EXPECT_EQ(1024u, m_pManager->GetMapSize());
    tree.GetIterator(it);
    ASSERT_TRUE(it.MoveToPath("Shadows/UseShadow"));
    it.GetVariable()->FromString(oxString("0"));
    EXPECT_FALSE(m_pManager->GetUseShadow());
    m_pManager->UnregisterProperties(tree, "Shadows/");
    tree.GetIterator(it);
    EXPECT_FALSE(it.MoveToPath("Shadows/MapSize"));
}
} // namespace

namespace
{
TEST_F(ShadowManager, QualityFilesGiveTheShadowKeysAndBadValuesAreKeptOut)
{
    rsManager* settings = rsManager::Create();
    ASSERT_NE(nullptr, settings);
    ggShadowSettings group(m_pManager.Get());
    group.Sync(false);
    m_pManager->RegisterProperties(settings->GetProperties(), "Shadows/");
    group.RegisterProperties(settings->GetProperties(), "Shadows/");
    boost::signals2::scoped_connection read =
        settings->GetPropertiesReadSignal().connect([&group] { group.Sync(true); });
    struct Case
    {
        const char* m_szFile;
        bool m_bUse;
        u32 m_uSize;
    };
    const Case cases[] = {{"VeryLow", false, 512}, {"Low", false, 512}, {"Medium", true, 1024}, {"High", true, 2048}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(settings->LoadRenderSettings(
            oxString((std::string("Data/Config/RenderSettings/") + c.m_szFile + ".xml").c_str())));
        EXPECT_EQ(c.m_bUse, m_pManager->GetUseShadow()) << c.m_szFile;
        EXPECT_EQ(c.m_uSize, m_pManager->GetMapSize()) << c.m_szFile;
        EXPECT_TRUE(m_pManager->GetDoPSSM()) << c.m_szFile;
        EXPECT_FALSE(m_pManager->GetDoTSM()) << c.m_szFile;
        EXPECT_EQ(-0.06f, m_pManager->GetTsm().GetEScale()) << c.m_szFile;
        EXPECT_EQ(100.f, m_pManager->GetFakePickingDistance()) << c.m_szFile;
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_WARNING));
    const std::string bad =
        (std::filesystem::temp_directory_path() / ("shadow_bad_" + std::to_string(getpid()) + ".xml")).string();
    std::ofstream(bad) << "<?xml version=\"1.0\"?>\n<RenderSettings><Shadows><MapSize>1000</MapSize><Shadow>"
                          "<SplitFactor>0</SplitFactor></Shadow></Shadows></RenderSettings>\n";
    ASSERT_TRUE(settings->LoadRenderSettings(oxString(bad.c_str())));
    std::filesystem::remove(bad);
    EXPECT_EQ(2048u, m_pManager->GetMapSize());
    EXPECT_EQ(3.f, m_pManager->GetSplitFactor());
    EXPECT_EQ(2u, m_Log.Count(oxLogType_WARNING));
    read.disconnect();
    m_pManager->UnregisterProperties(settings->GetProperties(), "Shadows/");
    group.UnregisterProperties(settings->GetProperties(), "Shadows/");
    rsManager::Destroy();
}
} // namespace

// The caster bounds near a point: shadow casters within the radius in plan merged (the
// comparison strict, the height not compared), every other node left out, and no node asks for
// what is below it.
TEST_F(ShadowManager, TheCasterBoundsMergeTheCastersStrictlyWithinTheRadiusInPlan)
{
    CasterMesh& near = Caster(P3f(3.f, 4.f, 90.f), 2.f);
    CasterMesh& onTheRadius = Caster(P3f(0.f, 10.f, 0.f), 1.f);
    CasterMesh& silent = Caster(P3f(1.f, 0.f, 0.f), 50.f);
    silent.SetShadowCast(false);
    CasterMesh& other = Caster(P3f(-2.f, 0.f, 0.f), 1.f);
    ggShadowCasterBounds bounds(P3f(0.f, 0.f, -500.f), 100.f);
    for (const sgTraversalList::Entry& entry : m_pScene->GetEntries())
        EXPECT_FALSE(bounds.Visit(entry.m_pNode));
    EXPECT_FALSE(bounds.Visit(sgNodePtr(sgNode::s_Create().Get()))) << "a plain node";
    EXPECT_EQ(2u, bounds.GetCasterCount());
    mmSphere want = near.GetWorldSphere();
    want.Merge(other.GetWorldSphere());
    EXPECT_EQ(want.center, bounds.GetBounds().center);
    EXPECT_EQ(want.radius, bounds.GetBounds().radius);
    (void)onTheRadius;
}

// A caster standing higher than the slices' light plane (twice the shadow distance above the
// middle of the range) moves the plane back along the light until the caster is in front of its
// near plane; without casters, or with low ones, the plane stays. Each slice's render
// description carries the light camera it was drawn with.
TEST_F(ShadowManager, ATallCasterNearTheViewMovesTheSlicesLightCamerasBack)
{
    Render();
    EXPECT_EQ(600.f, m_pManager->GetSliceLightDistance());
    EXPECT_TRUE(m_pManager->GetCasterBounds().IsUnset());
    Caster(P3f(150.f, 0.f, 0.f), 20.f);
    Render();
    EXPECT_EQ(600.f, m_pManager->GetSliceLightDistance()) << "a low caster";
    EXPECT_EQ(20.f, m_pManager->GetCasterBounds().radius);
    Caster(P3f(150.f, 30.f, 650.f), 50.f);
    Render();
    // The sun overhead: the top of the casters' sphere (700 or more above the middle of the
    // range) one metre in front of the near plane.
    const mmSphere& bounds = m_pManager->GetCasterBounds();
    EXPECT_GE(bounds.center.z + bounds.radius, 700.f);
    const f32 reach = bounds.center.z + bounds.radius + 1.f;
    EXPECT_NEAR(reach, m_pManager->GetSliceLightDistance(), 1e-3f);
    EXPECT_NEAR(reach, m_pManager->GetLightCamera().m_Position.z, 1e-3f);
    ASSERT_EQ(4u, m_pManager->GetLastRenders().size());
    mmMatrix44 last;
    mmMatrix44::Multiply(last, m_pManager->GetLightCamera().m_Projection, m_pManager->GetLightCamera().m_View);
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(last.m[i], m_pManager->GetLastRenders()[3].m_ViewProjection.m[i]) << i;
    u32 differing = 0;
    for (u32 i = 0; i < 16; ++i)
        differing += last.m[i] != m_pManager->GetLastRenders()[0].m_ViewProjection.m[i] ? 1u : 0u;
    EXPECT_NE(0u, differing) << "each slice its own camera";
    // Never so far that the ground below leaves the far plane.
    Caster(P3f(150.f, 0.f, 0.f), 5000.f);
    Render();
    EXPECT_NEAR(10.f * 300.f + 1.f - 600.f, m_pManager->GetSliceLightDistance(), 1e-3f);
}
