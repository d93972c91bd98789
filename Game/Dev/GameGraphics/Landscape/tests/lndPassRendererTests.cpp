// The terrain pass renderer on the headless engine, read from the stand-in's call log: the
// picking cube drawn even when the shader cannot draw the terrain, the nodes without geometry
// kept and skipped, one pass at a time over the whole list, the leaves the main cull keeps
// listed, the skirt drawn through it, and the landscape manager that makes and wires it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "ggDepthBiasProjection.h"
#include "lgManager.h"
#include "lgPassRenderer.h"
#include "lndGeometryManager.h"
#include "lndHeightMap.h"
#include "lndManager.h"
#include "lndMaterial.h"
#include "lndPassRenderer.h"
#include "lndShader.h"
#include "lndSkirt.h"
#include "lndTestLandscape.h"
#include "lndTextureContainer.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "mgShape3D.h"
#include "mgVertexCache.h"
#include "mmPrimitives.h"
#include "sgAction.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgRenderContext.h"
#include "tfD3D11Control.h"

namespace
{
// The terrain effect with a technique of two passes, each with a pixel shader of its own.
const char* const k_szTwoPassEffect = R"(
#include "Landscape.fx"
float4 SecondPS(TerrainOut i) : SV_Target { return float4(0, 1, 0, 1); }
technique11 tTwoPasses
{
    pass p0 { VS_COMPILE_COMMAND TerrainVS(); PS_COMPILE_COMMAND TerrainPS(); SetRasterizerState(TerrainRaster); SetDepthStencilState(TerrainDepth, 0); }
    pass p1 { VS_COMPILE_COMMAND TerrainVS(); PS_COMPILE_COMMAND SecondPS(); SetRasterizerState(TerrainRaster); SetDepthStencilState(TerrainDepth, 0); }
}
)";

// A terrain shader over an effect of the test's own; it keeps the engine's projection each node
// is drawn with.
class lndPassTestShader : public lndShader
{
public:
    // Hands InitShader the name of the test's own effect file, without folder or extension. The
    // material must not be null, as its editable material is fetched here.
    void Make(const char* effect, lndMaterial* material, lndRenderSettings* settings)
    {
        InitShader(material, material->GetEditableMaterial(), settings, effect);
    }
    // Fixes the technique whatever the render settings say, so the tests can count on two passes.
    void SelectTechnique() override { SelectTechniqueByName("tTwoPasses"); }
    // Called while a node is being drawn, which makes it a convenient place to sample the
    // projection in force. The level itself still comes from the base class. Four leaves in two
    // passes leave eight entries.
    u32 SelectLevel(const mmAABB& worldBox, u32 geometryCount) override
    {
        m_vProjections.push_back(mgEngineDx::s_GetInstance()->GetProjMatrix());
        return lndShader::SelectLevel(worldBox, geometryCount);
    }
    // Grows with the draws and is not emptied by the shader, so a test clears it before the render
    // it wants to measure.
    std::vector<mmMatrix44> m_vProjections;
};

// Joins a test landscape, a shader and a pass renderer. SetUp links them but leaves the shader
// unmade. Each test then calls Build to choose whether the shader is valid and to give the
// landscape its heights, and gathers the leaves after that.
class LndPassRenderer : public mgEngineTest
{
protected:
    LndPassRenderer() : mgEngineTest(u"LndPassRendererTest") { tfEnsureStringTable(); }
    void SetUp() override
    {
        mgEngineTest::SetUp();
        // The flags are published by address, so a later Set on m_Flags is what the renderer sees.
        // TearDown publishes null before the fixture and its flags are destroyed.
        ggPublishRenderFlags(&m_Flags);
        // The process id keeps test processes that run at the same time from overwriting or
        // deleting one another's effect file.
        m_sEffect = "LndPassTwoPasses" + std::to_string(getpid());
        m_sEffectFile = "Data/Shader/" + m_sEffect + ".fx";
        // The temporary stream closes at the end of this statement, so the effect is completely
        // written before Build makes a shader from it.
        std::ofstream(m_sEffectFile, std::ios::binary) << k_szTwoPassEffect;
        m_pMaterial->CreateResources();
        m_Container.Init();
        m_pWorld = std::make_unique<lndTestLandscape>();
        m_Renderer.SetLandscape(m_pWorld->m_pLandscape.Get());
        // The link is needed in both directions: the renderer reads the landscape for picking and
        // the skirt, and the main cull reaches the renderer's node list through the geometry
        // manager.
        m_pWorld->m_pLandscape->GetGeometryManager()->SetPassRenderer(&m_Renderer);
    }
    void TearDown() override
    {
        // The renderer's list holds references to terrain nodes, so it is emptied before the world
        // that made them is destroyed. The shader, which was given pointers into that world and to
        // the container, is released before the container.
        m_Renderer.ClearNodes();
        m_pWorld.reset();
        m_Shader.Release();
        m_Container.Release();
        m_pMaterial->Clear();
        m_pMaterial->ReleaseResources();
        std::error_code ec;
        // The overload with an error code does not throw when the file is absent or cannot be
        // removed.
        std::filesystem::remove(m_sEffectFile, ec);
        ggPublishRenderFlags(nullptr);
        mgEngineTest::TearDown();
    }
    // A map of 256 x 256 samples of 4 m rising from 20 m by 0.25 m a column (five terrain
    // nodes, four of them leaves) with the shader made valid or not.
    void Build(bool validShader)
    {
        if (validShader)
        {
            m_Shader.SetTexContainer(&m_Container);
            m_Shader.SetLodSettings(&m_pWorld->m_fLod);
            m_Shader.SetHeightMap(m_pWorld->m_pLandscape->GetHeightMap().Get());
            m_Shader.Make(m_sEffect.c_str(), m_pMaterial.Get(), &m_pWorld->m_RenderSettings);
            // A fatal assertion leaves Build alone, not the test that called it, and it needs a
            // function that returns void.
            ASSERT_TRUE(m_Shader.IsValid());
        }
        // The shader is handed over in both cases. With validShader false it has not been through
        // InitShader, which is the state the invalid shader test wants.
        m_Renderer.SetShader(&m_Shader);
        m_pWorld->m_pLandscape->SetShader(&m_Shader);
        lndHeightMap map;
        ASSERT_TRUE(map.GetFloatMap().Resize(256, 256));
        map.SetSize(1024.0f, 1024.0f);
        map.SetScale(10.0f);
        // Raw heights are metres divided by the scale of 10. Column 0 stores 2.0 for 20 m, and
        // column 255 stores 8.375 for 20 + 63.75 = 83.75 m.
        for (u32 j = 0; j < 256; ++j)
            for (u32 i = 0; i < 256; ++i)
                map.SetRawHeight((s32)i, (s32)j, (20.0f + 0.25f * (f32)i) / 10.0f);
        // The heights are copied into the landscape's own map first, and then the landscape is
        // told of the change. Nodes are collected after this point.
        ASSERT_TRUE(m_pWorld->m_pLandscape->GetFullMap()->CopyFrom(map));
        m_pWorld->m_pLandscape->OnHeightMapChanged();
    }
    // The pointers are borrowed from the node tree and own nothing. Their order is the depth-first
    // order of the tree, which the draw order tests rely on.
    std::vector<lndNode*> Leaves()
    {
        std::vector<lndNode*> out;
        Collect(*m_pWorld->m_pLandscape->GetGeometryManager()->GetRoot(), out);
        return out;
    }
    static void Collect(sgNode& parent, std::vector<lndNode*>& out)
    {
        for (u32 i = 0; i < parent.GetNbChild(); ++i)
        {
            oxRefPtr<sgNode> child = parent.GetChild(i);
            // The class check is what makes the static_cast below valid. A child of another kind
            // is passed over together with its subtree.
            if (child->GetClassID() != ggEClassID_LANDSCAPE_NODE)
                continue;
            if (child->GetNbChild() == 0)
                out.push_back(static_cast<lndNode*>(child.Get()));
            Collect(*child, out);
        }
    }
    // The camera above the map's centre looking straight down.
    void LookDown()
    {
        mmMatrix44 view;
        // The view runs along the z axis, so the up vector has to be y; a z up vector would be
        // parallel to the view and define no orientation.
        view.SetLookAtRH(P3f(10.0f, -20.0f, 800.0f), P3f(10.0f, -20.0f, 0.0f), P3f(0.0f, 1.0f, 0.0f));
        m_pEngine->SetViewMatrix(view);
    }
    // Each indexed draw since the log was cleared: the pixel shader bound and the index buffer.
    struct Draw
    {
        uint32_t m_uPixelShader;
        uint32_t m_uIndexBuffer;
        bool operator==(const Draw& o) const
        {
            return m_uPixelShader == o.m_uPixelShader && m_uIndexBuffer == o.m_uIndexBuffer;
        }
    };
    // Replays the call log, remembering the last pixel shader set and attaching it to the indexed
    // draws that follow. One bind of shader 7 and two draws give two entries with 7. A draw logged
    // before any bind gets 0.
    static std::vector<Draw> Draws()
    {
        std::vector<Draw> out;
        uint32_t shader = 0;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
        {
            // A log entry may carry no name, and a std::string must not be built from a null
            // pointer.
            const std::string name = call.m_pCall ? call.m_pCall : "";
            if (name == "PSSetShader")
                shader = call.m_aIds[0];
            else if (name == "DrawIndexed")
                out.push_back(Draw{shader, call.m_uIndexBuffer});
        }
        return out;
    }

    ggRenderFlags m_Flags;
    std::string m_sEffect;
    std::string m_sEffectFile;
    lndMaterialPtr m_pMaterial{OX_NEW(2) lndMaterial};
    lndTextureContainer m_Container;
    lndPassTestShader m_Shader;
    std::unique_ptr<lndTestLandscape> m_pWorld;
    lndPassRenderer m_Renderer;
};

TEST_F(LndPassRenderer, InvalidShaderDrawsNoTerrainButThePickingCubeWhileItsFlagIsOn)
{
    Build(false);
    ASSERT_FALSE(m_Shader.IsValid());
    // The leaves are listed on purpose, so that zero draws can be put down to the shader and not
    // to an empty list.
    for (lndNode* leaf : Leaves())
        m_Renderer.AddNode(leaf);
    LookDown();
    mgShape3D& shapes = *m_pEngine->GetShape3D();
    for (bool picking : {false, true})
    {
        SCOPED_TRACE(picking ? "picking on" : "picking off");
        m_Flags.Set(ggERenderFlag_TestLandscapePicking, picking);
        tfD3D11ClearCallLog();
        sgRenderContext context;
        context.SetPassMask(1);
        // The line vertices are counted between begin and end of the line batch. The difference
        // from the count before Render is what the picking cube added.
        shapes.DrawLineBegin();
        const u32 before = shapes.GetLineCache()->GetVertexCount();
        m_Renderer.Render(context);
        const u32 lines = shapes.GetLineCache()->GetVertexCount() - before;
        shapes.DrawLineEnd();
        EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed"));
        // The cube's twelve edges, two line vertices each.
        EXPECT_EQ(picking ? 24u : 0u, lines);
    }
    // Where the cube goes: the camera's line of sight on the ground, straight below it.
    P3f hit;
    // The view direction is negated to get a ray that leaves the eye towards the ground.
    ASSERT_TRUE(m_pWorld->m_pLandscape->Pick(
        mmRay(m_pEngine->GetCameraPosition(), P3f(0.0f, 0.0f, 0.0f) - m_pEngine->GetViewDirection()), hit));
    EXPECT_NEAR(10.0f, hit.x, 0.01f);
    EXPECT_NEAR(-20.0f, hit.y, 0.01f);
    // The ground climbs 0.25 m over a 4 m column, so the 0.01 m allowed sideways changes the
    // height by less than 0.001 m. The remaining tolerance is for the hit itself.
    EXPECT_NEAR(m_pWorld->m_pLandscape->GetHeight(10.0f, -20.0f), hit.z, 0.05f);
}

TEST_F(LndPassRenderer, EveryNodeIsDrawnInPassZeroBeforeAnyInPassOneAndANodeWithoutGeometryIsSkipped)
{
    Build(true);
    const std::vector<lndNode*> leaves = Leaves();
    ASSERT_EQ(4u, leaves.size());
    for (lndNode* leaf : leaves)
        m_Renderer.AddNode(leaf);
    struct Case
    {
        const char* what;
        bool freeSecond;
    };
    // The order of the cases matters: freed geometry is not built again, so the case with all four
    // leaves has to come first.
    for (const Case& c : {Case{"all four with geometry", false}, Case{"the second without", true}})
    {
        SCOPED_TRACE(c.what);
        if (c.freeSecond)
            leaves[1]->FreeGeometries();
        tfD3D11ClearCallLog();
        sgRenderContext context;
        context.SetPassMask(1);
        // The counter runs on from one render to the next, so the test works with the difference.
        const u64 drawnBefore = m_Renderer.GetDrawnMeshes();
        m_Renderer.Render(context);
        EXPECT_EQ(4u, m_Renderer.GetNodes().size()) << "the list is kept as it was";
        const std::vector<Draw> draws = Draws();
        const size_t perPass = c.freeSecond ? 3 : 4;
        // Two passes give 8 draws with four nodes and 6 with three. Being fatal, this check also
        // protects the indexing below.
        ASSERT_EQ(2 * perPass, draws.size());
        // The count of drawn meshes follows the draws, the skipped node left out.
        EXPECT_EQ((u64)draws.size(), m_Renderer.GetDrawnMeshes() - drawnBefore);
        // The same nodes in the same order in both passes, each pass with its own pixel shader.
        for (size_t i = 0; i < perPass; ++i)
        {
            EXPECT_EQ(draws[0].m_uPixelShader, draws[i].m_uPixelShader) << i;
            EXPECT_EQ(draws[perPass].m_uPixelShader, draws[perPass + i].m_uPixelShader) << i;
            // Draw i of the first pass is paired with draw perPass + i of the second: with three
            // nodes, 0 with 3, 1 with 4 and 2 with 5. A renderer that ran both passes node by node
            // would change shader at draw 1 and fail above.
            EXPECT_EQ(draws[i].m_uIndexBuffer, draws[perPass + i].m_uIndexBuffer) << i;
        }
        EXPECT_NE(draws[0].m_uPixelShader, draws[perPass].m_uPixelShader);
        // Zero is what Draws reports when no shader was bound since the log was cleared.
        EXPECT_NE(0u, draws[0].m_uPixelShader);
    }
}

TEST_F(LndPassRenderer, MainCullListsTheLeavesItKeepsOtherPassesListNothing)
{
    Build(true);
    sgActionCtrlPtr controller(OX_NEW(2) sgActionCtrl());
    ggInheritNodeHandlers(*controller);
    lndNode::s_RegisterCullHandlers(*controller);
    sgAction& cull = *controller->GetAction(sgEAction_CULL);
    std::vector<lndNode*> all;
    for (lndNode* leaf : Leaves())
        all.push_back(leaf);
    // The inner node goes in after the four leaves, so all[0] to all[3] are still the leaves when
    // the list is compared. If the cull listed it too, the main pass would count five.
    lndNode* top = static_cast<lndNode*>(m_pWorld->m_pLandscape->GetGeometryManager()->GetRoot()->GetChild(0).Get());
    all.push_back(top);
    struct Case
    {
        sgECullingPass pass;
        size_t listed;
    };
    for (const Case& c :
         {Case{sgECullingPass_MAIN, 4}, Case{sgECullingPass_SHADOW, 0}, Case{sgECullingPass_REFLECTION, 0}})
    {
        SCOPED_TRACE(testing::Message() << "culling pass " << (int)c.pass);
        // The handlers append to the renderer's list, so each case starts from an empty one.
        m_Renderer.ClearNodes();
        sgCullContext context;
        // With frustum culling off no node is lost to the camera, and the culling pass alone
        // decides what is listed.
        context.m_bFrustumCulling = false;
        context.m_ePass = c.pass;
        // The handler is looked up by the node's class and called directly, so the test needs no
        // scene traversal.
        for (lndNode* node : all)
            cull.GetHandler(node->GetClassID())(sgNodePtr(node), &context, cull);
        ASSERT_EQ(c.listed, m_Renderer.GetNodes().size());
        for (size_t i = 0; i < c.listed; ++i)
            EXPECT_EQ(all[i], m_Renderer.GetNodes()[i].Get()) << "only leaves, in the order they were kept";
    }
}

TEST_F(LndPassRenderer, DrawSkirtDrawsTheLandscapesSkirtAsOneStrip)
{
    Build(true);
    lndSkirt* skirt = m_pWorld->m_pLandscape->GetGeometryManager()->GetSkirt();
    ASSERT_NE(nullptr, skirt);
    tfD3D11ClearCallLog();
    sgRenderContext context;
    context.SetPassMask(1);
    m_Renderer.DrawSkirt(context);
    // The skirt is a non-indexed draw, logged under a different name from the terrain nodes'
    // DrawIndexed. Its first argument is the vertex count.
    ASSERT_EQ(1u, tfD3D11CountCalls("Draw"));
    for (const tfD3D11Call& call : tfD3D11GetCallLog())
    {
        if (call.m_pCall && std::string(call.m_pCall) == "Draw")
        {
            EXPECT_EQ((int64_t)skirt->GetVertexCount(), call.m_aArgs[0]);
        }
    }
    // A renderer without a landscape draws nothing. The log is not cleared in between, so the
    // count has to stay at one.
    lndPassRenderer alone;
    alone.DrawSkirt(context);
    EXPECT_EQ(1u, tfD3D11CountCalls("Draw")) << "no landscape, no skirt";
}

TEST_F(LndPassRenderer, LandscapeManagerMakesOnePassRendererAndWiresItsShaderAndNodes)
{
    lndManagerPtr manager(OX_NEW(2) lndManager);
    EXPECT_EQ(nullptr, manager->GetPassRenderer());
    manager->CreatePassRenderer();
    lndPassRenderer* renderer = manager->GetPassRenderer();
    ASSERT_NE(nullptr, renderer);
    manager->CreatePassRenderer();
    EXPECT_EQ(renderer, manager->GetPassRenderer()) << "made only when there is none";
    EXPECT_EQ(manager->GetLandscape(), renderer->GetLandscape());
    EXPECT_EQ(renderer, manager->GetLandscape()->GetGeometryManager()->GetPassRenderer());
    std::unique_ptr<lndShader> shader = std::make_unique<lndShader>();
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards and the
    // test still has to recognise the shader.
    lndShader* raw = shader.get();
    manager->AdoptShader(std::move(shader));
    EXPECT_EQ(raw, renderer->GetShader());
    lndNodePtr node(OX_NEW(2) lndNode);
    // A node without geometry is enough here; it only gives Reset something to empty.
    renderer->AddNode(node.Get());
    manager->Reset();
    EXPECT_TRUE(renderer->GetNodes().empty()) << "emptied between cities";
    manager->Exit();
    // Exit lets go of the renderer, so the local pointer to it must not be used from here on.
    EXPECT_EQ(nullptr, manager->GetPassRenderer());
}
TEST_F(LndPassRenderer, GameRendererDrawsUnderTheBiasedProjectionAndRestoresIt)
{
    // Near 1, far 1001: the biased far plane lies at 991, the near one stays.
    mmMatrix44 projection;
    projection.SetPerspectiveFovRH(1.0f, 1.0f, 1.0f, 1001.0f);
    mmMatrix44 biased = projection;
    mgCameraMdl perspective;
    ggDepthBiasProjection(0.0f, -0.01f).Adjust(biased, &perspective);
    // The far plane is recovered from the matrix as m14 / (m10 + 1). Without bias both elements
    // are -1.001, giving -1.001 / -0.001 = 1001. The divisor is a small difference of nearly equal
    // numbers, which is why the tolerance is as wide as 0.2.
    ASSERT_NEAR(991.0f, biased.m[14] / (biased.m[10] + 1.0f), 0.2f) << "read back in single precision";
    ASSERT_NEAR(1.0f, biased.m[14] / biased.m[10], 1e-4f);

    // The game variant is a renderer of its own beside the fixture's, so it needs its landscape,
    // shader and nodes set separately.
    lgPassRenderer renderer;
    renderer.SetLandscape(m_pWorld->m_pLandscape.Get());
    sgRenderContext context;
    context.SetPassMask(1);
    m_pEngine->SetProjMatrix(projection);
    renderer.Render(context);
    EXPECT_EQ(projection, m_pEngine->GetProjMatrix()) << "without a shader nothing changes";

    Build(true);
    renderer.SetShader(&m_Shader);
    for (lndNode* leaf : Leaves())
        renderer.AddNode(leaf);
    struct Case
    {
        bool enabled;
        const mmMatrix44* drawnWith;
    };
    for (const Case& c : {Case{true, &biased}, Case{false, &projection}})
    {
        SCOPED_TRACE(c.enabled ? "adjuster on" : "adjuster off");
        renderer.GetDepthBias().SetEnabled(c.enabled);
        m_Shader.m_vProjections.clear();
        // Both cases start from the unbiased projection, so a bias left behind by the first could
        // not pass for the second's own.
        m_pEngine->SetProjMatrix(projection);
        renderer.Render(context);
        ASSERT_EQ(8u, m_Shader.m_vProjections.size()) << "four leaves, two passes";
        for (const mmMatrix44& drawn : m_Shader.m_vProjections)
            for (u32 k = 0; k < 16; ++k)
                EXPECT_NEAR(c.drawnWith->m[k], drawn.m[k], 1e-6f) << k;
        // The comparison is exact, unlike the one for the drawn matrices: the renderer has to put
        // back the matrix it found, not one computed by undoing the bias.
        for (u32 k = 0; k < 16; ++k)
            EXPECT_EQ(projection.m[k], m_pEngine->GetProjMatrix().m[k]) << "restored, element " << k;
    }
}

// The shadow-map step: every leaf once, with the terrain effect's "tShadowMap" (its own pixel
// shader, not a pass of the technique the render settings choose), under the engine's projection
// as it stands even in the game variant (the light's, not biased), and no picking cube.
TEST_F(LndPassRenderer, ShadowMapStepDrawsEveryLeafOnceWithTheShadowTechniqueUnderTheLightsProjection)
{
    mmMatrix44 light;
    light.SetOrthoRH(600.0f, 600.0f, 1.0f, 3001.0f);
    lgPassRenderer renderer;
    renderer.SetLandscape(m_pWorld->m_pLandscape.Get());
    sgRenderContext context;
    context.SetPassMask(8);
    m_pEngine->SetProjMatrix(light);
    tfD3D11ClearCallLog();
    // At this point the renderer has neither a shader nor nodes, and the step has to cope with
    // that.
    renderer.RenderShadowMap(context);
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed")) << "without a shader";

    Build(true);
    renderer.SetShader(&m_Shader);
    for (lndNode* leaf : Leaves())
        renderer.AddNode(leaf);
    LookDown();
    tfD3D11ClearCallLog();
    context.SetPassMask(1);
    // An ordinary render comes first as the reference. It supplies the leaves' index buffers in
    // order and the pixel shaders of both passes.
    renderer.Render(context);
    const std::vector<Draw> main = Draws();
    ASSERT_EQ(8u, main.size());

    // The picking flag is turned on so that a missing cube is the doing of the shadow step and not
    // of the flag.
    m_Flags.Set(ggERenderFlag_TestLandscapePicking, true);
    mgShape3D& shapes = *m_pEngine->GetShape3D();
    m_Shader.m_vProjections.clear();
    // Set again right before the step, with the recorded projections emptied, so that what is
    // recorded belongs to this step alone.
    m_pEngine->SetProjMatrix(light);
    tfD3D11ClearCallLog();
    context.SetPassMask(8);
    shapes.DrawLineBegin();
    const u32 before = shapes.GetLineCache()->GetVertexCount();
    renderer.RenderShadowMap(context);
    EXPECT_EQ(0u, shapes.GetLineCache()->GetVertexCount() - before) << "no picking cube";
    shapes.DrawLineEnd();
    m_Flags.Set(ggERenderFlag_TestLandscapePicking, false);
    const std::vector<Draw> shadow = Draws();
    ASSERT_EQ(4u, shadow.size()) << "one pass";
    // The first four entries of main are its pass 0, so equal indices mean the same leaf in the
    // same place in the list.
    for (size_t i = 0; i < shadow.size(); ++i)
    {
        EXPECT_EQ(main[i].m_uIndexBuffer, shadow[i].m_uIndexBuffer) << i;
        EXPECT_EQ(shadow[0].m_uPixelShader, shadow[i].m_uPixelShader) << i;
    }
    EXPECT_NE(main[0].m_uPixelShader, shadow[0].m_uPixelShader);
    // Entry 4 is the first draw of pass 1. Together with entry 0 above, this shows that the shadow
    // shader belongs to neither pass.
    EXPECT_NE(main[4].m_uPixelShader, shadow[0].m_uPixelShader);
    ASSERT_EQ(4u, m_Shader.m_vProjections.size());
    for (const mmMatrix44& drawn : m_Shader.m_vProjections)
        EXPECT_EQ(light, drawn);
    EXPECT_EQ(light, m_pEngine->GetProjMatrix());
}

TEST_F(LndPassRenderer, GameLandscapeManagerMakesTheGameRenderer)
{
    lgManagerPtr manager(OX_NEW(2) lgManager);
    manager->CreatePassRenderer();
    // The cast gives null for a plain lndPassRenderer as well as for no renderer at all, so one
    // check covers both.
    EXPECT_NE(nullptr, dynamic_cast<lgPassRenderer*>(manager->GetPassRenderer()));
    manager->Exit();
}
} // namespace

namespace
{
// A region of the screen draws only the nodes whose boxes can reach it: the four quadrants of the
// map seen straight down through an orthographic camera 1200 m high over (10, -20).
TEST_F(LndPassRenderer, ARegionDrawsOnlyTheNodesWhoseBoxesCanReachOneOfItsRectangles)
{
    Build(true);
    const std::vector<lndNode*> leaves = Leaves();
    ASSERT_EQ(4u, leaves.size());
    for (lndNode* leaf : leaves)
        m_Renderer.AddNode(leaf);
    mgCamera camera;
    camera.m_Position = P3f(10.f, -20.f, 800.f);
    camera.m_Target = P3f(10.f, -20.f, 0.f);
    camera.m_Up = P3f(0.f, 1.f, 0.f);
    camera.m_bOrtho = true;
    // This is the full height, so with a square view one unit of the region is 600 m. The map's
    // right edge at x = 512 lands at (512 - 10) / 600 = 0.84.
    camera.m_fOrthoHeight = 1200.f;
    camera.SetProjection(1.f, 1.f, 1.f, 2000.f);
    camera.UpdateMatrices();
    m_pEngine->SetViewMatrix(camera.m_View);
    m_pEngine->SetProjMatrix(camera.m_Projection);
    struct Case
    {
        const char* what;
        bool region;
        std::vector<P4f> rects;
        size_t drawn; // nodes a pass draws
    };
    // Rectangles are left, bottom, right, top in projected units from -1 to 1. The one from 0.5 to
    // 0.6 covers x from 310 to 370 and y from 280 to 340, well inside a quadrant. The quadrants
    // meet near (-0.02, 0.03), so the middle rectangle touches four. The strip from 0.95 starts
    // past the map's edge.
    const Case cases[] = {
        {"no region", false, {}, 4},
        {"a small rectangle inside one quadrant", true, {P4f(0.5f, 0.5f, 0.6f, 0.6f)}, 1},
        {"two in opposite quadrants", true, {P4f(0.5f, 0.5f, 0.6f, 0.6f), P4f(-0.6f, -0.6f, -0.5f, -0.5f)}, 2},
        {"across the middle", true, {P4f(-0.1f, -0.1f, 0.1f, 0.1f)}, 4},
        {"beyond the map's edge", true, {P4f(0.95f, -1.f, 1.f, 1.f)}, 0},
        {"an empty region", true, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An empty list of rectangles is still a region and draws nothing, while having no region
        // draws everything. Clearing is therefore a separate call.
        if (c.region)
            m_Renderer.SetDrawnRegion(c.rects);
        else
            m_Renderer.ClearDrawnRegion();
        EXPECT_EQ(c.region, m_Renderer.HasDrawnRegion());
        tfD3D11ClearCallLog();
        const u64 drawnBefore = m_Renderer.GetDrawnMeshes(), skippedBefore = m_Renderer.GetSkippedMeshes();
        sgRenderContext context;
        context.SetPassMask(2048);
        m_Renderer.Render(context);
        EXPECT_EQ(2 * c.drawn, Draws().size()) << "both passes";
        EXPECT_EQ(2 * c.drawn, m_Renderer.GetDrawnMeshes() - drawnBefore);
        // Skipped nodes are counted once a pass, like drawn ones. One reachable node out of four
        // gives 2 drawn and 6 skipped.
        EXPECT_EQ(2 * (4 - c.drawn), m_Renderer.GetSkippedMeshes() - skippedBefore);
        EXPECT_EQ(4u, m_Renderer.GetNodes().size()) << "the list is kept as it was";
    }
    m_Renderer.ClearDrawnRegion();
}

// The box test alone: a box with a corner at or behind the eye's plane reaches any region that
// has a rectangle, the others by their projected corners' bounds.
TEST(LndPassRendererRegion, ABoxReachesARegionByItsCornersBoundsOrWhenItStraddlesTheEye)
{
    mgCamera camera;
    camera.m_Position = P3f(0.f, 0.f, 100.f);
    camera.m_Target = P3f(0.f, 0.f, 0.f);
    camera.m_Up = P3f(0.f, 1.f, 0.f);
    // With an angle of 1.2 radians the half width seen at the ground, 100 m below the eye, is 100
    // * tan(0.6), about 68.4 m. The box from 40 to 45 m projects to about 0.58 to 0.66, inside the
    // corner rectangle, and the box of 5 m around the middle reaches only 0.07.
    camera.SetProjection(1.2f, 1.f, 1.f, 1000.f);
    camera.UpdateMatrices();
    const std::vector<P4f> corner = {P4f(0.5f, 0.5f, 1.f, 1.f)};
    struct Case
    {
        const char* what;
        mmAABB box;
        std::vector<P4f> rects;
        bool reaches;
    };
    // The eye is at z = 100. Corners at or above that height have no usable projection, so such a
    // box counts as reaching and is drawn rather than lost. The last case shows that the test for
    // an empty region still comes out false for it.
    const Case cases[] = {
        {"a box in the middle misses the corner", mmAABB(P3f(-5.f, -5.f, 0.f), P3f(5.f, 5.f, 1.f)), corner, false},
        {"a box under the corner", mmAABB(P3f(40.f, 40.f, 0.f), P3f(45.f, 45.f, 1.f)), corner, true},
        {"a box that spans the middle and the corner", mmAABB(P3f(-5.f, -5.f, 0.f), P3f(45.f, 45.f, 1.f)), corner,
         true},
        {"a box around the eye", mmAABB(P3f(-5.f, -5.f, 90.f), P3f(5.f, 5.f, 110.f)), corner, true},
        {"a box behind the eye", mmAABB(P3f(-5.f, -5.f, 150.f), P3f(5.f, 5.f, 160.f)), corner, true},
        {"no rectangle", mmAABB(P3f(40.f, 40.f, 0.f), P3f(45.f, 45.f, 1.f)), {}, false},
        {"a box behind the eye and no rectangle", mmAABB(P3f(-5.f, -5.f, 150.f), P3f(5.f, 5.f, 160.f)), {}, false},
    };
    // The function is static and gets its matrices as arguments, so it is tested without an engine
    // or a renderer.
    for (const Case& c : cases)
        EXPECT_EQ(c.reaches, lndPassRenderer::s_BoxReachesRegion(c.box, camera.m_View, camera.m_Projection, c.rects))
            << c.what;
}
} // namespace
