// What the render passes draw after each pass, per scene: the transport display's numbered
// steps (recorded), the full-screen quads of the data layer and of the metro view, the depth
// clear before the metro lines, the road factor while they are drawn, the shape manager's
// lines, the terrain list kept until the main pass has drawn it; the order in which the
// collaborators draw, read from the engine's call log; and what the frame start, end and tick
// hand on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "ceEntity.h"
#include "stConnectorBase.h"
#include "sbCoBasePosition.h"
#include "dsNodeUserData.h"
#include "TestSupport/ceTestWorld.h"
#include "cglTimeDesc.h"
#include "cmNameRegistry.h"
#include "dbRenderPassManager.h"
#include "doRenderModeSettings.h"
#include "dgArrowManager.h"
#include "dgBalloonManager.h"
#include "dgBillboardManager.h"
#include "dgBillboardRenderer.h"
#include "dgBoxRenderer.h"
#include "ggMiniquadRenderer.h"
#include "dgFullScreenQuadCtrl.h"
#include "dgRainbowArrow.h"
#include "dgInstancing.h"
#include "dgInstancingCtrl.h"
#include "dispContext.h"
#include "dlaLayerDisplayManager.h"
#include "slaLayerShape.h"
#include "dsDisplayTraversal.h"
#include "dsSceneManager.h"
#include "dtTransportManager.h"
#include "dtrTrackFilterBase.h"
#include "dtrTrackManager.h"
#include "dtrTrackRenderer.h"
#include "fxRenderTarget.h"
#include "ggLodActor.h"
#include "ggVehicle.h"
#include "ggManager.h"
#include "ggMiniquadsManager.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "ggSkyManager.h"
#include "gtTextManager.h"
#include "lgManager.h"
#include "lndNode.h"
#include "lndPassRenderer.h"
#include "mgEngineTestFixture.h"
#include "mgShape3D.h"
#include "mgStats.h"
#include "mgVertexCache.h"
#include "mshMesh.h"
#include "shdStdmat.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "rsManager.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgRenderContext.h"
#include "shManager.h"
#include "ggShaderSettings.h"
#include "ggShadowManager.h"
#include "ggShadowMap.h"
#include "ggSimInfoTextures.h"
#include "mgTextureCtrl.h"
#include "stTreeManager.h"
#include "DeviceContext.h"
#include "Effect.h"
#include "Param.h"
#include "Shader.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "tfD3D11Control.h"

namespace
{
// The transport display's steps as the passes call them, with what held at each.
class dbStepsTransport : public dtTransportManager
{
public:
    struct Step
    {
        u32 m_uStep;
        u32 m_uMask;
        f32 m_fFactor;
        uint64_t m_uDepthClears;
        u32 m_uQuads;
    };
    void Render(sgRenderContext& context, u32 step) override
    {
        const dgFullScreenQuadCtrl* quad = dgFullScreenQuadCtrl::s_GetInstance();
        m_vSteps.push_back(Step{step, context.GetPassMask(), s_GetRoadFactor(),
                                tfD3D11CountCalls("ClearDepthStencilView"), quad ? quad->GetDrawCount() : 0u});
    }
    std::vector<u32> StepNumbers() const
    {
        std::vector<u32> out;
        for (const Step& s : m_vSteps)
            out.push_back(s.m_uStep);
        return out;
    }
    std::vector<Step> m_vSteps;
};

class RenderPassDraws : public mgEngineTest
{
protected:
    RenderPassDraws() : mgEngineTest(u"RenderPassDraws") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pScenes = std::make_unique<dsSceneManager>();
        m_pShapes = std::make_unique<shManager>();
        m_pGraphics = ggManagerPtr(OX_NEW(0) ggManager());
        // The full-screen quad as the graphics root's Init readies it.
        dgFullScreenQuadCtrl::s_GetInstance()->Init();
        m_pEngineGraph = sgGraphEnginePtr(OX_NEW(0) sgGraphEngine());
        ASSERT_TRUE(m_Passes.Init());
        ASSERT_TRUE(m_Passes.Setup(cmIgniteContext(), m_pGraphics.Get(), m_pEngineGraph.Get(), &m_Transport));
        m_Passes.SetLayerDisplay(&m_Layers);
        oxVector<P3f> line;
        line.push_back(P3f(0.f, 0.f, 0.f));
        line.push_back(P3f(1.f, 0.f, 0.f));
        m_pShapes->AddStrip(mgColor(255, 0, 0, 255), line);
        m_pShapes->SetStripsShown(true);
        // The strips' draws are told apart by the vertex buffer of their batch.
        tfD3D11ClearCallLog();
        m_pShapes->DrawGradientStrips();
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall) == "Draw")
                m_uStripBuffer = call.m_uVertexBuffer0;
        ASSERT_NE(0u, m_uStripBuffer);
        tfD3D11ClearCallLog();
        MakeInstances();
    }
    // One instanced building drawn in the main pass and one in the shadow pass, with the
    // instancing effect of the graphics layer's tests.
    void MakeInstances()
    {
        // Tests run from the repository root.
        std::ifstream in("Game/Dev/GameGraphics/DynGeom/tests/data/dgInstancing.fx", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        m_sEffect = "RenderPassInstancing" + std::to_string(getpid());
        m_sEffectFile = "Data/Shader/" + m_sEffect + ".fx";
        std::ofstream(m_sEffectFile, std::ios::binary) << text.str();
        mshLoadContext context;
        context.m_pTriMesh = mgTriMeshData::s_Create();
        context.m_pTriMesh->m_vPositions = {P3f(0, 0, 0), P3f(0, 1, 0), P3f(1, 1, 0), P3f(1, 0, 0)};
        context.m_pTriMesh->m_vIndices = {0, 1, 2, 0, 2, 3};
        boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
        material->m_ShaderName = oxFixedString(m_sEffect.c_str());
        context.m_vMaterials.push_back(material);
        ShaderDx11::GeometryRange range;
        range.m_Min = 0;
        range.m_Max = 6;
        context.m_vIndexRanges.push_back(range);
        m_pMesh = mshMeshPtr(OX_NEW(0) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
        ASSERT_TRUE(m_pMesh->InitFromLoadContext(oxString("Data/quad.msh"), context));
        ASSERT_NE(nullptr, dgInstancingCtrl::s_GetInstance());
        dgInstancingCtrl::s_GetInstance()->SetPolicy(dgEInstancingPolicy_HARDWARE);
        for (u32 i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(m_aInstances[i].Connect(oxString("quad"), m_pMesh.get(), i == 1));
            m_aInstances[i].SetVisible(true);
            m_aInstances[i].SetWorldMatrix(mmMatrix44(true));
        }
    }
    void TearDown() override
    {
        for (dgInstancing& instance : m_aInstances)
            instance.Disconnect();
        m_pMesh.reset();
        if (!m_sEffectFile.empty())
            std::filesystem::remove(m_sEffectFile);
        m_Passes.Exit();
        m_pEngineGraph = sgGraphEnginePtr();
        m_pGraphics = ggManagerPtr();
        m_pShapes.reset();
        m_pScenes.reset();
        m_pRegistry.reset();
        dbRenderPassManager::s_SetMetroRendering(false);
        mgEngineTest::TearDown();
    }
    // One pass end through the engine's signal, inside an open line batch; the vertices of the
    // lines it added.
    u32 PassEnd(u32 mask, bool reflection)
    {
        sgRenderContext context;
        context.SetPassMask(mask);
        if (reflection)
            context.AddAttribute(5);
        mgShape3D* shapes = m_pEngine->GetShape3D();
        shapes->DrawLineBegin();
        const size_t before = tfD3D11GetCallLog().size();
        m_pEngineGraph->PassEnd(context);
        shapes->DrawLineEnd();
        // The vertices the strips' batch drew.
        const std::vector<tfD3D11Call> calls = tfD3D11GetCallLog();
        u32 strips = 0;
        for (size_t i = before; i < calls.size(); ++i)
            if (std::string(calls[i].m_pCall) == "Draw" && calls[i].m_uVertexBuffer0 == m_uStripBuffer)
                strips += (u32)calls[i].m_aArgs[0];
        return strips;
    }

    // The overlay of that display name shown (none for an empty name); the manager has no
    // factory here, so only its current display name changes.
    void ShowLayer(const char* name)
    {
        m_Layers.ClearDisplays();
        if (*name)
            m_Layers.SetLayerDisplay(&m_Layer, oxString(name), true);
    }

    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<dsSceneManager> m_pScenes;
    std::unique_ptr<shManager> m_pShapes;
    uint32_t m_uStripBuffer = 0;
    ggManagerPtr m_pGraphics;
    sgGraphEnginePtr m_pEngineGraph;
    dlaLayerDisplayManager m_Layers;
    slaLayerShape m_Layer;
    dbStepsTransport m_Transport;
    dbRenderPassManager m_Passes;
    std::string m_sEffect;
    std::string m_sEffectFile;
    mshMeshPtr m_pMesh;
    dgInstancing m_aInstances[2];
};

TEST_F(RenderPassDraws, EachSceneDrawsItsStepsAfterEachPass)
{
    ASSERT_TRUE(m_Passes.GetDarkenShader());
    struct Row
    {
        const char* m_szWhat;
        sbESceneType m_eScene;
        u32 m_uMask;
        bool m_bMetro;
        bool m_bRenderSim;
        bool m_bReflection;
        bool m_bLayerShown;
        std::vector<u32> m_vSteps;
        bool m_bShapes;
        u32 m_uQuads;
        u32 m_uInstanced; // instanced draws (the main instance in Opac, the shadow one in ShadowMap)
    };
    const Row rows[] = {
        {"game opaque", sbESceneType_GAME, 0x1, false, true, false, false, {0, 1, 2}, true, 0, 1},
        {"game opaque with a layer", sbESceneType_GAME, 0x1, false, true, false, true, {0, 1, 2}, true, 1, 1},
        {"reflection context: no instancing, no layer quad",
         sbESceneType_GAME,
         0x1,
         false,
         true,
         true,
         true,
         {0, 1, 2},
         true,
         0,
         0},
        {"game opaque without RenderSim", sbESceneType_GAME, 0x1, false, false, false, true, {0, 1, 2}, false, 0, 1},
        {"earth view opaque", sbESceneType_EARTHVIEW, 0x1, false, true, false, true, {}, false, 0, 0},
        {"avatar editor opaque", sbESceneType_AVATAREDITOR, 0x1, false, true, false, false, {}, true, 0, 0},
        {"building editor opaque", sbESceneType_BUILDINGEDITOR, 0x1, false, true, false, false, {0, 1, 2}, true, 0, 1},
        {"shadow map", sbESceneType_GAME, 0x8, false, true, false, false, {4}, false, 0, 1},
        {"reflection", sbESceneType_GAME, 0x800, false, true, false, false, {5}, false, 0, 0},
        {"alpha", sbESceneType_GAME, 0x2, true, true, false, false, {}, false, 0, 0},
        {"additive", sbESceneType_GAME, 0x4, true, true, false, false, {}, false, 0, 0},
        {"game osd", sbESceneType_GAME, 0x2000, false, true, false, false, {}, false, 0, 0},
        {"game osd, metro view", sbESceneType_GAME, 0x2000, true, true, false, false, {1, 2}, false, 1, 0},
        {"metro view without RenderSim", sbESceneType_GAME, 0x2000, true, false, false, false, {}, false, 0, 0},
        {"earth view osd, metro view", sbESceneType_EARTHVIEW, 0x2000, true, true, false, false, {}, false, 0, 0},
        {"editor osd, metro view", sbESceneType_BUILDINGEDITOR, 0x2000, true, true, false, false, {}, false, 0, 0},
    };
    ggRenderFlags& flags = m_pGraphics->GetRenderFlags();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        m_pScenes->SetCurrentScene(row.m_eScene);
        dbRenderPassManager::s_SetMetroRendering(row.m_bMetro);
        flags.Set(ggERenderFlag_RenderSim, row.m_bRenderSim);
        ShowLayer(row.m_bLayerShown ? "LayerIntensitySum" : "");
        if (row.m_bLayerShown && !m_Passes.GetSimInfosTarget())
        {
            ASSERT_TRUE(m_Passes.CreateSimInfosTarget());
        }
        m_Transport.m_vSteps.clear();
        tfD3D11ClearCallLog();
        const u32 quads = dgFullScreenQuadCtrl::s_GetInstance()->GetDrawCount();
        const u32 lines = PassEnd(row.m_uMask, row.m_bReflection);
        EXPECT_EQ(row.m_vSteps, m_Transport.StepNumbers());
        EXPECT_EQ(row.m_bShapes ? 6u : 0u, lines) << "one straight strip: two triangles";
        EXPECT_EQ(row.m_uQuads, dgFullScreenQuadCtrl::s_GetInstance()->GetDrawCount() - quads);
        EXPECT_EQ(row.m_uInstanced, tfD3D11CountCalls("DrawIndexedInstanced"));
        for (const dbStepsTransport::Step& step : m_Transport.m_vSteps)
        {
            EXPECT_EQ(row.m_uMask, step.m_uMask);
            if (row.m_uMask == 0x2000)
            {
                // Over the darkened picture, in front of it: darkened and depth cleared first, the
                // road factor at 1 for both steps.
                EXPECT_EQ(1u, step.m_uQuads - quads);
                EXPECT_EQ(1u, step.m_uDepthClears);
                EXPECT_FLOAT_EQ(1.f, step.m_fFactor);
            }
            else
                EXPECT_FLOAT_EQ(0.8f, step.m_fFactor);
        }
        EXPECT_FLOAT_EQ(0.8f, dtTransportManager::s_GetRoadFactor());
    }
    flags.Set(ggERenderFlag_RenderSim, true);
}

TEST_F(RenderPassDraws, ArrowsAreDrawnAfterTheOpaquePassOfASimulatedSceneAndFlushed)
{
    dgArrowManager* arrows = dgArrowManager::s_GetInstance();
    ASSERT_NE(nullptr, arrows);
    struct Row
    {
        const char* m_szWhat;
        sbESceneType m_eScene;
        u32 m_uMask;
        bool m_bRenderSim;
        bool m_bDrawn;
    };
    const Row rows[] = {
        {"game opaque", sbESceneType_GAME, 0x1, true, true},
        {"game opaque without RenderSim", sbESceneType_GAME, 0x1, false, false},
        {"earth view opaque", sbESceneType_EARTHVIEW, 0x1, true, false},
        {"building editor opaque", sbESceneType_BUILDINGEDITOR, 0x1, true, true},
        {"shadow map", sbESceneType_GAME, 0x8, true, false},
        {"alpha", sbESceneType_GAME, 0x2, true, false},
        {"osd", sbESceneType_GAME, 0x2000, true, false},
    };
    ggRenderFlags& flags = m_pGraphics->GetRenderFlags();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        m_pScenes->SetCurrentScene(row.m_eScene);
        flags.Set(ggERenderFlag_RenderSim, row.m_bRenderSim);
        // The same pass without and with an arrow: the arrow adds one indexed draw of its chunk.
        arrows->DeleteAll();
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, false);
        const uint64_t without = tfD3D11CountCalls("DrawIndexed");
        dgRainbowArrow* arrow = arrows->CreateArrow();
        arrow->SetPoints(P3f(0.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f));
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, false);
        EXPECT_EQ(without + (row.m_bDrawn ? 1u : 0u), tfD3D11CountCalls("DrawIndexed"));
        if (row.m_bDrawn)
        {
            ASSERT_NE(nullptr, arrows->GetRenderer());
        }
        // Whatever the pass drew is flushed for the next frame.
        if (arrows->GetRenderer())
        {
            EXPECT_TRUE(arrows->GetRenderer()->IsEmpty());
        }
    }
    arrows->DeleteAll();
    flags.Set(ggERenderFlag_RenderSim, true);
}

// The sky is drawn after the opaque things of the main pass in every scene and in the water's
// reflection pass; no other pass draws it.
TEST_F(RenderPassDraws, TheSkyDrawsInTheMainAndReflectionPasses)
{
    ggSkyManager* sky = m_pGraphics->GetSkyManager();
    ASSERT_NE(nullptr, sky);
    sky->Init(m_pGraphics->GetShaderSettings().Get());
    ASSERT_TRUE(sky->GetDome().HasGeometry());
    const struct
    {
        const char* m_szWhat;
        sbESceneType m_eScene;
        u32 m_uMask;
        bool m_bSky;
    } rows[] = {
        {"game opaque", sbESceneType_GAME, 0x1, true},
        {"earth view opaque", sbESceneType_EARTHVIEW, 0x1, true},
        {"avatar editor opaque", sbESceneType_AVATAREDITOR, 0x1, true},
        {"reflection", sbESceneType_GAME, 0x800, true},
        {"shadow map", sbESceneType_GAME, 0x8, false},
        {"alpha", sbESceneType_GAME, 0x2, false},
        {"osd", sbESceneType_GAME, 0x2000, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        m_pScenes->SetCurrentScene(row.m_eScene);
        m_pEngine->GetStats()->m_Primitives.clear();
        PassEnd(row.m_uMask, false);
        EXPECT_EQ(row.m_bSky ? 1u : 0u, m_pEngine->GetStats()->m_Primitives[oxFixedString("Sky.Dome")].m_uPrimitives);
    }
    // Switched off by its render flag: nowhere.
    m_pGraphics->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pScenes->SetCurrentScene(sbESceneType_GAME);
    m_pEngine->GetStats()->m_Primitives.clear();
    PassEnd(0x1, false);
    EXPECT_EQ(0u, m_pEngine->GetStats()->m_Primitives[oxFixedString("Sky.Dome")].m_uPrimitives);
    m_pGraphics->GetRenderFlags().Set(ggERenderFlag_ShowSky, true);
    sky->Shutdown();
}

// The texts queued for a frame are drawn at the end of the Osd pass while the simulation is
// drawn, in every scene but the earth view, and the queues are emptied in every case; no
// other pass touches them.
TEST_F(RenderPassDraws, TextsAreDrawnAtTheEndOfTheOsdPassAndTheirQueuesEmptiedAlways)
{
    gtTextManager* text = gtTextManager::s_GetInstance();
    ASSERT_NE(nullptr, text);
    // The fixture's root is not initialised: the channels are made here as its Init makes them.
    if (!text->GetQueue(0))
        text->CreateFonts();
    gtTextEntryList* queue = text->GetQueue(0);
    ASSERT_NE(nullptr, queue);
    struct Row
    {
        const char* m_szWhat;
        sbESceneType m_eScene;
        u32 m_uMask;
        bool m_bRenderSim;
        bool m_bDrawn;
        bool m_bEmptied;
    };
    const Row rows[] = {
        {"game osd", sbESceneType_GAME, 0x2000, true, true, true},
        {"game osd without RenderSim", sbESceneType_GAME, 0x2000, false, false, true},
        {"earth view osd", sbESceneType_EARTHVIEW, 0x2000, true, false, true},
        {"building editor osd", sbESceneType_BUILDINGEDITOR, 0x2000, true, true, true},
        {"game opaque", sbESceneType_GAME, 0x1, true, false, false},
        {"game alpha", sbESceneType_GAME, 0x2, true, false, false},
    };
    // A text at a screen position, so the camera does not decide whether it shows.
    gtTextEntry entry;
    entry.m_uFlags = 0;
    entry.m_Position = P3f(10.f, 10.f, 0.5f);
    entry.m_Colour = mgColor(255, 255, 255, 255);
    entry.m_Text = oxUniString(u"8");
    ggRenderFlags& flags = m_pGraphics->GetRenderFlags();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        m_pScenes->SetCurrentScene(row.m_eScene);
        flags.Set(ggERenderFlag_RenderSim, row.m_bRenderSim);
        text->Clear();
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, false);
        const uint64_t without = tfD3D11CountCalls("DrawIndexed") + tfD3D11CountCalls("Draw");
        queue->Add(entry);
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, false);
        const uint64_t with = tfD3D11CountCalls("DrawIndexed") + tfD3D11CountCalls("Draw");
        EXPECT_EQ(row.m_bDrawn, with > without);
        EXPECT_EQ(row.m_bEmptied ? 0u : 1u, (u32)queue->GetEntries().size());
    }
    text->Clear();
    flags.Set(ggERenderFlag_RenderSim, true);
}

// The billboard renderers are drawn in the Osd pass (their mask) while the simulation is
// drawn and emptied after it in every case; the other passes leave them alone.
TEST_F(RenderPassDraws, BillboardsAreDrawnInTheOsdPassAndEmptiedAfterIt)
{
    dgBillboardManager* billboards = dgBillboardManager::s_GetInstance();
    ASSERT_NE(nullptr, billboards);
    dgBillboardRendererBase* renderer =
        billboards->GetRenderer("Data/Interface/Icons/placement_atlas.xml", true, false, false, "", "tNoZTest");
    ASSERT_NE(nullptr, renderer);
    struct Row
    {
        const char* m_szWhat;
        u32 m_uMask;
        bool m_bRenderSim;
        bool m_bDrawn;
        bool m_bEmptied;
    };
    const Row rows[] = {
        {"osd", 0x2000, true, true, true},
        {"osd without RenderSim", 0x2000, false, false, true},
        {"opaque", 0x1, true, false, false},
        {"alpha", 0x2, true, false, false},
    };
    ggRenderFlags& flags = m_pGraphics->GetRenderFlags();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        flags.Set(ggERenderFlag_RenderSim, row.m_bRenderSim);
        billboards->ClearAll();
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, false);
        const uint64_t without = tfD3D11CountCalls("Draw");
        static_cast<dgBillboardRenderer*>(renderer)->Draw()->Set(P3f(0, 0, 0), 8.f, dgTexRect{0, 0, 1, 1});
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, false);
        EXPECT_EQ(row.m_bDrawn, tfD3D11CountCalls("Draw") > without);
        EXPECT_EQ(row.m_bEmptied, renderer->IsEmpty());
    }
    billboards->DeleteAll();
    flags.Set(ggERenderFlag_RenderSim, true);
}

// The balloon frames follow the billboards: drawn in the Osd pass while the simulation is drawn,
// emptied after it in every case, left alone by the other passes.
TEST_F(RenderPassDraws, BalloonsAreDrawnAfterTheBillboardsAndEmptiedAfterTheOsdPass)
{
    dgBalloonManager* balloons = dgBalloonManager::s_GetInstance();
    ASSERT_NE(nullptr, balloons);
    ASSERT_TRUE(balloons->CreateResources());
    struct Row
    {
        const char* m_szWhat;
        u32 m_uMask;
        bool m_bRenderSim;
        bool m_bDrawn;
        bool m_bEmptied;
    };
    const Row rows[] = {
        {"osd", 0x2000, true, true, true},
        {"osd without RenderSim", 0x2000, false, false, true},
        {"opaque", 0x1, true, false, false},
    };
    ggRenderFlags& flags = m_pGraphics->GetRenderFlags();
    dgBalloonFrame frame;
    frame.m_OuterSize = P2f(64, 48);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        flags.Set(ggERenderFlag_RenderSim, row.m_bRenderSim);
        balloons->Clear();
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, false);
        const uint64_t without = tfD3D11CountCalls("DrawIndexed") + tfD3D11CountCalls("Draw");
        ASSERT_TRUE(balloons->AddFrame(frame));
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, false);
        EXPECT_EQ(row.m_bDrawn, tfD3D11CountCalls("DrawIndexed") + tfD3D11CountCalls("Draw") > without);
        EXPECT_EQ(row.m_bEmptied, balloons->GetRenderer()->IsEmpty());
    }
    balloons->Clear();
    flags.Set(ggERenderFlag_RenderSim, true);
}

TEST_F(RenderPassDraws, SimInfosTargetIsMadeOnlyWhileALayerShowsSomething)
{
    struct Row
    {
        const char* m_szShown;
        bool m_bMade;
    };
    // The terrain's sim-info texture: the target while a layer shows, else none, whatever it held.
    ggSimInfoTextures& textures = *m_pGraphics->GetShaderSettings()->m_pSimInfoTextures;
    const WrapperDx11::TexturePtr stale = m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(1, 2, 3, 4));
    for (const Row& row : {Row{"", false}, Row{"LayerBuildingsRadii", true}, Row{"", true}})
    {
        SCOPED_TRACE(row.m_szShown);
        ShowLayer(row.m_szShown);
        textures.SetSimInfoTexture(stale);
        sgRenderContext context;
        context.SetPassMask(0x400);
        bool answer = true;
        m_pEngineGraph->PassBegin(answer, context);
        EXPECT_FALSE(answer);
        EXPECT_EQ(row.m_bMade, m_Passes.GetSimInfosTarget() != nullptr);
        EXPECT_EQ(row.m_bMade, m_Passes.GetSimInfosShader() != nullptr);
        if (*row.m_szShown)
        {
            ASSERT_TRUE(m_Passes.GetSimInfosTarget());
            EXPECT_EQ(m_Passes.GetSimInfosTarget()->GetTexture(), textures.GetSimInfoTexture());
        }
        else
            EXPECT_FALSE(textures.GetSimInfoTexture());
    }
    ShowLayer("LayerBuildingsRadii");
    // The next pass finds both and makes no second one.
    sgRenderContext context;
    context.SetPassMask(0x400);
    bool answer = true;
    m_pEngineGraph->PassBegin(answer, context);
    EXPECT_EQ(1u, m_Passes.GetSimInfosCreations());
    EXPECT_EQ(0u, m_Log.CountIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ASSERT; }));
    // The target goes at Exit, and the terrain's texture of it with it.
    ASSERT_TRUE(textures.GetSimInfoTexture());
    ASSERT_TRUE(m_Passes.Exit());
    EXPECT_FALSE(textures.GetSimInfoTexture());
}

// A road's place in the network: a connector of no plugs.
class dbFrameConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

class dbFramePosition : public sbCoBasePosition
{
public:
    stConnectorBase* GetConnector() override { return &m_Connector; }
    dbFrameConnector m_Connector;
};

// Keeps the transport objects the per-entity pass hands it.
class dbObjectsFilter : public dtrTrackFilterBase
{
public:
    void ApplyToObject(stConnectorBase* object) override
    {
        m_vObjects.push_back(object);
        if (m_pRenderer)
            m_pRenderer->DrawSegment(P3f(0, 0, 0), P3f(1, 0, 0), 1.0f, 1.0f, mgColor(), mgColor());
    }
    std::vector<stConnectorBase*> m_vObjects;
};

TEST_F(RenderPassDraws, FrameHandsTheRoadListOnAndTheTickSetsTheMiniquads)
{
    // The road is owned by an entity placed on the network; the junction by nothing.
    ceTestWorld world;
    world.AddPool<dbFramePosition>("SBCOBASEPOSITION", 26);
    ceEntity entity;
    ASSERT_TRUE(entity.Init(world.AddPrototype(world.AddPattern("ROAD", {"SBCOBASEPOSITION"}))));
    auto* position = dynamic_cast<dbFramePosition*>(entity.GetComponent(26));
    ASSERT_NE(nullptr, position);
    dsNodeUserData owner;
    owner.SetOwner(dsNodeUserData::eOwner_COMPONENT, position);
    dsDisplayTraversal traversal;
    sgNodePtr road(OX_NEW(0) ggTGraphicKind<ggEClassID_ROAD, true>());
    road->SetUserData(&owner);
    sgNodePtr junction(OX_NEW(0) ggTGraphicKind<ggEClassID_JUNCTION, true>());
    traversal.Insert(1.f, road);
    traversal.Insert(1.f, junction);
    m_Passes.SetDrawnTraversal(&traversal);
    dispContext view;
    // While a track filter is active the frame empties the strips for it and shows them;
    // otherwise it keeps them hidden.
    for (const int tracks : {0, 1, 2})
    {
        SCOPED_TRACE(tracks == 0 ? "no track display" : tracks == 1 ? "no filter" : "a filter");
        dtrTrackManager* trackDisplay = tracks ? OX_NEW(0) dtrTrackManager() : nullptr;
        dbObjectsFilter* filter = nullptr;
        if (tracks == 2)
        {
            auto objects = std::make_unique<dbObjectsFilter>();
            filter = objects.get();
            ASSERT_TRUE(trackDisplay->RegisterFilter("Slope", std::move(objects)));
            ASSERT_TRUE(trackDisplay->SetCurrentFilter("Slope"));
        }
        m_Passes.SetTrackDisplay(trackDisplay);
        m_pShapes->SetStripsShown(tracks != 2);
        m_Passes.BeginFrame(view);
        EXPECT_EQ((oxVector<sgNodePtr>{road, junction}), m_Transport.GetFrameRoads());
        EXPECT_EQ(tracks == 2 ? 0u : 1u, (u32)m_pShapes->GetStripMap().size());
        EXPECT_EQ(tracks == 2, m_pShapes->AreStripsShown());
        if (filter)
        {
            EXPECT_EQ(std::vector<stConnectorBase*>{&position->m_Connector}, filter->m_vObjects)
                << "the current filter gets the road's transport object once";
            // A frame whose on-screen pass did not draw: the next frame starts afresh.
            m_Passes.EndFrame(view);
            m_Passes.BeginFrame(view);
            EXPECT_EQ(1u, (u32)trackDisplay->GetRenderer().GetSegments().size());
        }
        m_Passes.EndFrame(view);
        EXPECT_TRUE(m_Transport.GetFrameRoads().empty());
        m_Passes.SetTrackDisplay(nullptr);
        if (trackDisplay)
            OX_DELETE(trackDisplay);
    }

    ggMiniquadsManager* miniquads = ggMiniquadsManager::s_GetInstance();
    ASSERT_NE(nullptr, miniquads);
    m_Passes.SetObjectsMiniquadsDistance(120.f);
    m_Passes.SetObjectsMiniquadsState(true);
    m_Passes.SetCharactersMiniquadsState(false);
    m_Passes.Update(cglTimeDesc());
    const ggMiniquadsManager::Entry& objects = miniquads->Get(ggMiniquadsManager::E_ENTRY_OBJECTS);
    const ggMiniquadsManager::Entry& characters = miniquads->Get(ggMiniquadsManager::E_ENTRY_CHARACTERS);
    EXPECT_TRUE(objects.m_bForce);
    EXPECT_FLOAT_EQ(120.f, objects.m_fDistance);
    EXPECT_FLOAT_EQ(14400.f, objects.m_fSquaredDistance);
    EXPECT_FALSE(characters.m_bForce);
    EXPECT_FLOAT_EQ(250.f, characters.m_fDistance);
    road->SetUserData(nullptr);
    entity.Destroy();
}

TEST_F(RenderPassDraws, RenderModeSettingsAreBoundIntoTheRenderSettingsUntilExit)
{
    oxRefPtr<rsManager> settings = rsManager::s_GetInstance();
    ASSERT_TRUE(settings);
    mpPropertyTree& tree = settings->GetProperties();
    const auto variable = [&](const char* path) -> mpBaseVariable* {
        mpProperty* node = tree.FindByPath(path);
        return node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
    };
    mpBaseVariable* distance = variable("Miniquads/RenderMode/AutoRenderMode/MeshMaxDistance");
    ASSERT_NE(nullptr, distance);
    mpBaseVariable* mode = variable("MiniquadsCharacter/RenderMode/Mode");
    ASSERT_NE(nullptr, mode);
    ASSERT_NE(nullptr, variable("MiniquadsCharacter/RenderMode/AutoRenderMode/Enable"));
    // The shipped file's values; a write through the settings reaches the settings objects.
    EXPECT_FLOAT_EQ(250.f, m_Passes.GetObjectsMiniquads()->GetMeshMaxDistance());
    EXPECT_FLOAT_EQ(250.f, m_Passes.GetCharactersMiniquads()->GetMeshMaxDistance());
    ASSERT_TRUE(distance->FromString(oxString("90")));
    EXPECT_FLOAT_EQ(90.f, m_Passes.GetObjectsMiniquads()->GetMeshMaxDistance());
    ASSERT_TRUE(mode->FromString(oxString("QUADS")));
    EXPECT_TRUE(m_Passes.GetCharactersMiniquads()->IsQuads());
    EXPECT_FALSE(m_Passes.GetObjectsMiniquads()->IsQuads());
    ASSERT_TRUE(m_Passes.Exit());
    for (const char* gone : {"Miniquads/RenderMode/Mode", "Miniquads/RenderMode/AutoRenderMode/MeshMaxDistance",
                             "MiniquadsCharacter/RenderMode/AutoRenderMode/Enable",
                             "MiniquadsCharacter/RenderMode/AutoRenderMode/MeshMaxHeight"})
        EXPECT_EQ(nullptr, variable(gone)) << gone;
}
} // namespace

namespace
{
TEST_F(RenderPassDraws, TerrainListIsDrawnBeforeTheMainPassAndEmptiedRightAfterIt)
{
    lgManager* landscape = m_pGraphics->GetLandscapeManager();
    ASSERT_NE(nullptr, landscape);
    landscape->CreatePassRenderer();
    lndPassRenderer* terrain = landscape->GetPassRenderer();
    ASSERT_NE(nullptr, terrain);
    lndNodePtr node(OX_NEW(2) lndNode);
    struct Row
    {
        const char* m_szWhat;
        sbESceneType m_eScene;
        u32 m_uMask;
        bool m_bReflection;
        bool m_bListed;
    };
    const Row rows[] = {
        {"shadow map", sbESceneType_GAME, 0x8, false, true},
        {"water reflection", sbESceneType_GAME, 0x800, false, true},
        {"main pass in the reflection's context", sbESceneType_GAME, 0x1, true, true},
        {"alpha", sbESceneType_GAME, 0x2, false, true},
        {"main pass", sbESceneType_GAME, 0x1, false, false},
        {"main pass of the earth view, which draws no terrain", sbESceneType_EARTHVIEW, 0x1, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        m_pScenes->SetCurrentScene(row.m_eScene);
        if (terrain->GetNodes().empty())
            terrain->AddNode(node.Get());
        PassEnd(row.m_uMask, row.m_bReflection);
        EXPECT_EQ(row.m_bListed ? 1u : 0u, terrain->GetNodes().size());
    }
}
} // namespace

namespace
{
// The transport display marking each step in the engine's call log: a draw of 900 + step
// vertices, so the steps stand in the log among the other collaborators' draws.
class dbMarkingTransport : public dtTransportManager
{
public:
    void Render(sgRenderContext&, u32 step) override
    {
        if (DeviceContext* device = mgEngineDx::s_GetInstance()->GetDeviceContext())
            device->Draw(k_uMarkBase + step, 0);
    }
    static constexpr u32 k_uMarkBase = 900;
};

// The log's draws named by the collaborator that made them, one name per run of draws: the
// instanced buildings draw instanced, the full-screen quad from its own vertex buffer, the shape
// manager's strips from their batch's, other lines, the transport steps their marks, the trees
// every other draw.
std::vector<std::string> DrawOrder(const std::vector<tfD3D11Call>& calls, uint32_t quadBuffer, uint32_t stripBuffer)
{
    std::vector<std::string> order;
    for (const tfD3D11Call& call : calls)
    {
        const std::string name = call.m_pCall;
        const int64_t mark = call.m_aArgs[0] - (int64_t)dbMarkingTransport::k_uMarkBase;
        std::string what;
        if (name == "DrawIndexedInstanced")
            what = "buildings";
        else if (name == "ClearDepthStencilView")
            what = "depth cleared";
        else if (name == "Draw" && mark >= 0 && mark < 10)
            what = "transport " + std::to_string(mark);
        else if (name == "Draw" && call.m_uVertexBuffer0 == stripBuffer)
            what = "strips";
        else if (name == "Draw" && call.m_uTopology == D3D11_PRIMITIVE_TOPOLOGY_LINELIST)
            what = "lines";
        else if (name == "Draw" && call.m_uVertexBuffer0 == quadBuffer)
            what = "quad";
        else if (name == "Draw" || name == "DrawIndexed")
            what = "trees";
        else
            continue;
        if (order.empty() || order.back() != what)
            order.push_back(what);
    }
    return order;
}
} // namespace

TEST_F(RenderPassDraws, CollaboratorsDrawInTheOrderOfEachPassAndScene)
{
    dbMarkingTransport transport;
    dbRenderPassManager passes;
    m_Passes.Exit();
    ASSERT_TRUE(passes.Init());
    ASSERT_TRUE(passes.Setup(cmIgniteContext(), m_pGraphics.Get(), m_pEngineGraph.Get(), &transport));
    passes.SetLayerDisplay(&m_Layers);
    ShowLayer("LayerIntensitySum");
    ASSERT_TRUE(passes.CreateSimInfosTarget());
    // One near oak, drawn as its mesh in the main and the shadow pass.
    stTreeManager* trees = stTreeManager::s_GetInstance();
    ASSERT_NE(nullptr, trees);
    trees->Init(ggShaderSettingsPtr());
    trees->SetPolicyActive(false);
    stTreeInstancePtr tree = trees->CreateTreeInstance(oxString("Data/Gfx/Trees/Sample/oak.spt"), -1.f, 1);
    ASSERT_TRUE(tree);
    trees->AddVisibleTree(tree);
    trees->PrepareRender(P3f(0.f, -10.f, 0.f));
    // The quad's vertex buffer, from one quad drawn alone.
    dgFullScreenQuadCtrl* quad = dgFullScreenQuadCtrl::s_GetInstance();
    tfD3D11ClearCallLog();
    quad->SetShader(passes.GetDarkenShader());
    quad->Render(nullptr);
    uint32_t quadBuffer = 0;
    for (const tfD3D11Call& call : tfD3D11GetCallLog())
        if (std::string(call.m_pCall) == "Draw")
            quadBuffer = call.m_uVertexBuffer0;
    ASSERT_NE(0u, quadBuffer);

    struct Row
    {
        const char* m_szWhat;
        sbESceneType m_eScene;
        u32 m_uMask;
        bool m_bReflection;
        bool m_bMetro;
        std::vector<std::string> m_vOrder;
    };
    const std::vector<std::string> world = {"buildings",   "trees", "transport 0", "transport 1",
                                            "transport 2", "quad",  "strips"};
    const Row rows[] = {
        {"game opaque", sbESceneType_GAME, 0x1, false, false, world},
        {"building editor opaque", sbESceneType_BUILDINGEDITOR, 0x1, false, false, world},
        {"reflection context: no instancing, no layer quad",
         sbESceneType_GAME,
         0x1,
         true,
         false,
         {"trees", "transport 0", "transport 1", "transport 2", "strips"}},
        {"avatar editor opaque: no world, the overlays",
         sbESceneType_AVATAREDITOR,
         0x1,
         false,
         false,
         {"quad", "strips"}},
        {"earth view opaque: nothing", sbESceneType_EARTHVIEW, 0x1, false, false, {}},
        {"shadow map", sbESceneType_GAME, 0x8, false, false, {"buildings", "trees", "transport 4"}},
        {"reflection", sbESceneType_GAME, 0x800, false, false, {"transport 5"}},
        {"game osd, metro view",
         sbESceneType_GAME,
         0x2000,
         false,
         true,
         {"quad", "depth cleared", "transport 1", "transport 2"}},
        {"game osd", sbESceneType_GAME, 0x2000, false, false, {}},
        {"earth view osd, metro view", sbESceneType_EARTHVIEW, 0x2000, false, true, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        m_pScenes->SetCurrentScene(row.m_eScene);
        dbRenderPassManager::s_SetMetroRendering(row.m_bMetro);
        tfD3D11ClearCallLog();
        PassEnd(row.m_uMask, row.m_bReflection);
        EXPECT_EQ(row.m_vOrder, DrawOrder(tfD3D11GetCallLog(), quadBuffer, m_uStripBuffer));
    }
    trees->EndFrame();
    passes.Exit();
}

TEST_F(RenderPassDraws, SetupMakesTheEffectsOfTheVehicleBoxesAndTheDarkenPassAndExitDropsThem)
{
    struct Row
    {
        const boost::shared_ptr<ShaderDx11::Shader>& (dbRenderPassManager::*m_pGet)() const;
        const char* m_szTechnique;
    };
    const Row rows[] = {{&dbRenderPassManager::GetVehiclesBoxesShader, "tVehiclesMiniboxes"},
                        {&dbRenderPassManager::GetDarkenShader, "t0"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szTechnique);
        const boost::shared_ptr<ShaderDx11::Shader>& shader = (m_Passes.*row.m_pGet)();
        ASSERT_TRUE(shader);
        ASSERT_TRUE(shader->GetEffect() && shader->GetEffect()->GetFX());
        EXPECT_TRUE(shader->GetEffect()->GetFX()->GetTechniqueByName(row.m_szTechnique)->IsValid());
    }
    ASSERT_TRUE(m_Passes.Exit());
    for (const Row& row : rows)
        EXPECT_FALSE((m_Passes.*row.m_pGet)()) << row.m_szTechnique;
}

namespace
{
// A mesh of a marked vehicle the traversal buckets: its effect has "t0" and "tShadowMap", its
// sub-mesh a "t0" texture; no pass selector, so the pass's walk would draw it in every pass.
const char* const kGroupedFx = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), WorldViewProj); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 tShadowMap { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";
} // namespace

// The Opac pass draws the drawn traversal's main groups and the metro view of the Osd pass its
// extra groups (with the shadow map cleared first); the passes' walks leave those meshes out, so
// a grouped mesh is drawn exactly once in each of these passes, and the walk still draws it in
// a pass without groups.
TEST_F(RenderPassDraws, AGroupedMeshIsDrawnOnceInEachPassThatDrawsItsGroups)
{
    const std::string name = "RenderPassGrouped" + std::to_string(getpid());
    const std::string file = "Data/Shader/" + name + ".fx";
    std::ofstream(file, std::ios::binary) << kGroupedFx;
    mshLoadContext load;
    load.m_pTriMesh = mgTriMeshData::s_Create();
    load.m_pTriMesh->m_vPositions = {P3f(0, 0, 0), P3f(0, 1, 0), P3f(1, 1, 0), P3f(1, 0, 0)};
    load.m_pTriMesh->m_vIndices = {0, 1, 2, 0, 2, 3};
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_ShaderName = oxFixedString(name.c_str());
    load.m_vMaterials.push_back(material);
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = 6;
    load.m_vIndexRanges.push_back(range);
    mshMeshPtr mesh(OX_NEW(0) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    ASSERT_TRUE(mesh->InitFromLoadContext(oxString("Data/grouped.msh"), load));
    std::filesystem::remove(file);
    auto* texture = OX_NEW(0) ShaderDx11::ShaderTextureParam(WrapperDx11::Texture::s_Create());
    texture->SetName(oxString("t0"));
    mesh->GetShaders()[0]->AppendParam(texture);
    ggVehiclePtr vehicle(OX_NEW(0) ggVehicle());
    vehicle->SetMarked(true);
    sgMeshPtr body(OX_NEW(0) sgMesh());
    body->SetMesh(oxString("grouped"), mesh);
    body->SetVisible(true); // as the cull leaves it
    vehicle->AddChild(body);

    dsDisplayTraversal traversal;
    traversal.Insert(1.f, body);
    ASSERT_EQ(1u, traversal.GetBucketedCount());
    ASSERT_EQ(1u, traversal.GetMainGroups().size());
    ASSERT_EQ(1u, traversal.GetExtraGroups().size());
    m_Passes.SetDrawnTraversal(&traversal);
    m_pScenes->SetCurrentScene(sbESceneType_GAME);
    // The mesh's draws are told apart by its vertex buffer.
    sgRenderContext alone;
    alone.SetPassMask(1);
    tfD3D11ClearCallLog();
    traversal.RenderMainGroups(alone);
    uint32_t buffer = 0;
    for (const tfD3D11Call& call : tfD3D11GetCallLog())
        if (std::string(call.m_pCall) == "DrawIndexed")
            buffer = call.m_uVertexBuffer0;
    ASSERT_NE(0u, buffer);

    struct Row
    {
        const char* m_szWhat;
        u32 m_uMask;
        bool m_bMetro;
        u32 m_uDraws;
    };
    const Row rows[] = {
        {"Opac: the main groups", 0x1, false, 1},
        {"Osd, metro view: the extra groups", 0x2000, true, 1},
        {"Osd without the metro view: no groups, left out of the walk", 0x2000, false, 0},
        {"Alpha: no groups, the walk draws it", 0x2, false, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        dbRenderPassManager::s_SetMetroRendering(row.m_bMetro);
        oxVector<sgRenderPass> passes;
        passes.push_back(sgRenderPass("Pass", row.m_uMask, 0));
        sgRenderContext context;
        tfD3D11ClearCallLog();
        m_pEngineGraph->RenderPasses(context, passes, &traversal, sgNodePtr());
        u32 draws = 0;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            draws += std::string(call.m_pCall) == "DrawIndexed" && call.m_uVertexBuffer0 == buffer ? 1u : 0u;
        EXPECT_EQ(row.m_uDraws, draws);
    }
    m_Passes.SetDrawnTraversal(nullptr);
    traversal.Clear();
}

// The metro view shows the city without shadows: its step of the Osd pass clears the shadow map
// (bound with a full clear) before the picture is darkened and its depth cleared; the Osd pass
// without the metro view leaves the map alone.
TEST_F(RenderPassDraws, TheMetroViewClearsTheShadowMapFirst)
{
    ggShadowManager* shadows = m_pGraphics->GetShadowManager();
    ASSERT_NE(nullptr, shadows);
    shadows->Init(m_pEngineGraph, m_pGraphics->GetShaderSettings().Get(), nullptr);
    ASSERT_TRUE(shadows->GetShadowMap() && shadows->GetShadowMap()->IsBindable());
    m_pScenes->SetCurrentScene(sbESceneType_GAME);
    for (const bool metro : {false, true})
    {
        SCOPED_TRACE(metro ? "metro view" : "no metro view");
        dbRenderPassManager::s_SetMetroRendering(metro);
        tfD3D11ClearCallLog();
        PassEnd(0x2000, false);
        EXPECT_EQ(metro ? 2u : 0u, tfD3D11CountCalls("ClearDepthStencilView")) << "the map's, then the frame's";
        if (metro)
        {
            ASSERT_FALSE(m_Transport.m_vSteps.empty());
            EXPECT_EQ(2u, m_Transport.m_vSteps.front().m_uDepthClears);
        }
        m_Transport.m_vSteps.clear();
    }
    shadows->OnLostDevice();
}

namespace
{
// The chunk records of a billboard set (0 without one).
u32 dbFarIconCount(dbRenderPassManager::ECharacterIcons which)
{
    dgBillboardXYRenderer* icons = dbRenderPassManager::s_GetCharacterIcons(which);
    u32 count = 0;
    for (s32 c = 0; icons && c < icons->GetChunkCount(); ++c)
        count += (u32)icons->GetChunk(c)->GetBatch()->GetGeometryCount();
    return count;
}
} // namespace

// The preparation pass empties the far-actor renderers and fills them from the drawn traversal's
// actor lists (the overlay boxes only over the metro view); the shadow pass fills the shadowless
// characters' icons once a frame and draws them; the Alpha pass draws and flushes the far boxes.
TEST_F(RenderPassDraws, TheFarActorsAreFilledInThePreparationPassAndDrawnInTheirPasses)
{
    ASSERT_NE(nullptr, m_Passes.GetFarVehicleBoxes());
    ASSERT_NE(nullptr, m_Passes.GetFarVehicleOverlayBoxes());
    ASSERT_NE(nullptr, m_Passes.GetMinishadows());
    // Each set compiles its technique of "CharacterIcon".
    for (const auto which : {dbRenderPassManager::E_CHARACTER_ICONS_FAR, dbRenderPassManager::E_CHARACTER_ICONS_EXTRA,
                             dbRenderPassManager::E_CHARACTER_ICONS_SHADOW})
    {
        SCOPED_TRACE(which);
        dgBillboardXYRenderer* icons = dbRenderPassManager::s_GetCharacterIcons(which);
        ASSERT_NE(nullptr, icons);
        const boost::shared_ptr<ShaderDx11::Shader>& shader = icons->GetShader();
        ASSERT_TRUE(shader && shader->GetEffect() && shader->GetEffect()->GetFX());
        EXPECT_TRUE(shader->GetEffect()->GetFX()->GetTechniqueByName(icons->GetTechniqueName())->IsValid());
    }
    EXPECT_NE(dbRenderPassManager::s_GetCharacterIcons(dbRenderPassManager::E_CHARACTER_ICONS_FAR),
              dbRenderPassManager::s_GetCharacterIcons(dbRenderPassManager::E_CHARACTER_ICONS_EXTRA));
    EXPECT_EQ(0x8u,
              dbRenderPassManager::s_GetCharacterIcons(dbRenderPassManager::E_CHARACTER_ICONS_SHADOW)->GetPassMask());
    // A vehicle and a walker with footsteps (its level the fixture's quad).
    ggVehiclePtr car(OX_NEW(0) ggVehicle());
    car->SetBoundingBox(mmAABB(P3f(-2, -1, 0), P3f(2, 1, 1.5f)));
    sgNodePtr model = sgNode::s_Create();
    model->SetName("c_far");
    sgNodePtr feet = sgNode::s_Create();
    feet->SetName(ggCharacter::k_FootstepsName);
    model->AddChild(feet);
    sgMeshPtr level = sgMesh::s_Create();
    level->SetMesh(oxString("c_far_L1"), m_pMesh);
    model->AddChild(sgNodePtr(level));
    ggCharacterPtr walker(OX_NEW(0) ggCharacter());
    ASSERT_TRUE(walker->Load(model, *m_pEngineGraph, true));
    dsDisplayTraversal traversal;
    traversal.AddFarVehicle(sgNodePtr(car.Get()));
    traversal.AddFarVehicleOverlay(sgNodePtr(car.Get()));
    traversal.AddGroundShadow(sgNodePtr(car.Get()));
    traversal.AddFarCharacter(sgNodePtr(walker.Get()));
    traversal.AddShadowlessCharacter(sgNodePtr(walker.Get()));
    m_Passes.SetDrawnTraversal(&traversal);
    m_pScenes->SetCurrentScene(sbESceneType_GAME);
    for (const bool metro : {false, true})
    {
        SCOPED_TRACE(metro);
        dbRenderPassManager::s_SetMetroRendering(metro);
        // Twice: the second preparation starts from empty renderers.
        for (u32 frame = 0; frame < 2; ++frame)
        {
            sgRenderContext prepare;
            prepare.SetPassMask(0x1000);
            bool answer = true;
            m_pEngineGraph->PassBegin(answer, prepare);
            EXPECT_FALSE(answer);
        }
        EXPECT_EQ(1u, m_Passes.GetFarVehicleBoxes()->GetBoxCount());
        EXPECT_EQ(metro ? 1u : 0u, m_Passes.GetFarVehicleOverlayBoxes()->GetBoxCount());
        EXPECT_FALSE(m_Passes.GetMinishadows()->IsEmpty());
        EXPECT_EQ(1u, dbFarIconCount(dbRenderPassManager::E_CHARACTER_ICONS_FAR));
        EXPECT_EQ(0u, dbFarIconCount(dbRenderPassManager::E_CHARACTER_ICONS_EXTRA));
    }
    // Two shadow slices fill the shadow icons once.
    for (u32 slice = 0; slice < 2; ++slice)
        PassEnd(0x8, false);
    EXPECT_EQ(1u, dbFarIconCount(dbRenderPassManager::E_CHARACTER_ICONS_SHADOW));
    PassEnd(0x2, false);
    EXPECT_EQ(0u, m_Passes.GetFarVehicleBoxes()->GetBoxCount()) << "drawn and flushed";
    m_Passes.SetDrawnTraversal(nullptr);
    traversal.Clear();
    dgBillboardManager::s_GetInstance()->DeleteAll();
}
