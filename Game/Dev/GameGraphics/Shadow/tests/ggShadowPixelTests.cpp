// The shadow of a 10 m box on flat ground drawn for real on the GL back end: the shadow manager
// renders its four slices with the sun at 45 degrees (the box drawn into each by the shadow
// pass's handler, as the display's pass-8 handler draws its batches: the mesh through the shipped
// shadow effect, or an instanced building through the instancing controller), then the ground
// seen from above through the shipped effect's shadow term. The ground cells the shadow covers,
// computed from the sun's direction, darken to the lit colour times the term at full occlusion;
// the others keep the lit colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../../Shader/tests/ggShaderTestFixture.h"
#include "Effect.h"
#include "ShapeGeometry.h"
#include "dgHWInstancingRenderer.h"
#include "dgInstancing.h"
#include "dgInstancingCtrl.h"
#include "ggShadowManager.h"
#include "ggNodeKinds.h"
#include "ggShadowSettings.h"
#include "lgManager.h"
#include "lndGeometryManager.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndLandscapeShotScene.h"
#include "lndNode.h"
#include "lndPassRenderer.h"
#include "lndShader.h"
#include "mgCamera.h"
#include "mgGlPixelFixture.h"
#include "mgRenderTextureDx.h"
#include "mgTriMeshData.h"
#include "mshMesh.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"
#include "shdStdmat.h"

namespace
{
std::string ShippedEffect()
{
    std::ifstream in(std::string(TF_GG_SOURCE_DIR) + "/Data/Shader/ShadowMap.fx", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Position and texture coordinates, as the pixel fixture's quad layout.
void Push(std::vector<f32>& out, f32 x, f32 y, f32 z) { out.insert(out.end(), {x, y, z, 0.f, 0.f}); }

// The 12 triangles of the box from (x0, y0, z0) to (x1, y1, z1).
std::vector<f32> Box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1)
{
    const f32 c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const u32 faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<f32> out;
    for (const auto& f : faces)
        for (u32 i : {f[0], f[1], f[2], f[0], f[2], f[3]})
            Push(out, c[i][0], c[i][1], c[i][2]);
    return out;
}

class ShadowPixels : public mgGlPixelTestOn<ggShaderTest>
{
protected:
    ShadowPixels() : mgGlPixelTestOn<ggShaderTest>(u"ShadowPixelTest") {}
    void TearDown() override
    {
        m_PassEnd.disconnect();
        m_pManager = nullptr;
        m_pGraph = nullptr;
        m_pScene.reset();
        m_pBuffer.reset();
        m_pEffect.reset();
        mgGlPixelTestOn<ggShaderTest>::TearDown();
    }
    void Draw(const std::vector<f32>& vertices, const char* technique)
    {
        m_pBuffer = WrapperDx11::VertexBuffer::s_Create((u32)vertices.size() / 5, 20, "ShadowPixelMesh",
                                                        vertices.data(), false, false);
        ASSERT_TRUE(m_pBuffer);
        DeviceContext* context = mgDevCtx();
        context->ApplyRenderStates();
        context->SetVertexBuffer(0, *m_pBuffer, 0);
        context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        const mmMatrix44 identity(true);
        m_pEffect->SetMatrix("World", identity.m);
        m_pEffect->SetMatrix("ViewProj", m_pEngine->GetViewProjMatrix().m);
        ASSERT_EQ(S_OK, m_pEffect->SetTechnique(technique));
        const u32 passes = m_pEffect->Begin();
        for (u32 pass = 0; pass < passes; ++pass)
        {
            m_pEffect->BeginPass(pass, QuadDeclaration());
            context->Draw((u32)vertices.size() / 5, 0);
        }
    }
    // The shadow manager's four slices with the sun at 45 degrees towards +x, the casters drawn by
    // the shadow pass's handler, then the ground seen from above through the shipped effect's
    // shadow term: straight down over 64 m from 60 m up, orthographic, half a metre a pixel, x
    // right, y up.
    std::vector<std::vector<std::string>> RenderShadowedGround(const std::function<void(sgRenderContext&)>& casters)
    {
        std::vector<std::vector<std::string>> none;
        m_pEffect = LoadPixelEffect("ggShadowMapShipped", ShippedEffect());
        EXPECT_TRUE(m_pEffect && m_pEffect->GetFX());
        if (!m_pEffect || !m_pEffect->GetFX())
            return none;
        m_pGraph = sgGraphEnginePtr(OX_NEW(2) sgGraphEngine());
        m_pScene = std::make_unique<ggTraversalPriorityDepthFirst>();
        m_pGraph->SetTraversals(m_pScene.get(), m_pScene.get());
        m_pManager = ggShadowManagerPtr(OX_NEW(25) ggShadowManager());
        m_pManager->Init(m_pGraph, m_pSettings.Get(), nullptr);
        ggShadowSettings group(m_pManager.Get());
        group.Sync(false);
        group.m_bDoTSM = false;
        group.Sync(true);
        m_pSettings->GetSunLight()->m_Direction = P3f(1.f, 0.f, 1.f) * (1.f / std::sqrt(2.f));
        u32 shadowPasses = 0;
        m_PassEnd = m_pGraph->PassEnd.connect([&](sgRenderContext& context) {
            if (context.GetPassMask() != 8)
                return;
            ++shadowPasses;
            casters(context);
        });
        mgCamera camera;
        camera.m_Position = P3f(0.f, 0.f, 60.f);
        camera.m_Target = P3f(0.f, 0.f, 0.f);
        camera.m_Up = P3f(0.f, 1.f, 0.f);
        camera.m_bOrtho = true;
        camera.m_fOrthoHeight = 64.f;
        camera.SetProjection(1.5707964f, 1.f, 1.f, 200.f);
        camera.UpdateMatrices();
        sgRenderContext context;
        m_pManager->Render(camera, context);
        m_PassEnd.disconnect();
        EXPECT_EQ(4u, shadowPasses);
        EXPECT_TRUE(m_pManager->GetRecord()->m_pShadowMap);
        if (!m_pManager->GetRecord()->m_pShadowMap)
            return none;

        const boost::shared_ptr<mgRenderTextureDx> frame = MakeTarget(128, 128, DXGI_FORMAT_D24_UNORM_S8_UINT);
        m_pEngine->SetViewMatrix(camera.m_View);
        m_pEngine->SetProjMatrix(camera.m_Projection);
        frame->SetClearColor(mgColor(0, 0, 0, 0));
        frame->BeginScene(nullptr, true, true, false);
        const ggShadowState& shadow = *m_pManager->GetRecord();
        const f32 colour[4] = {k_Lit[0] / 255.f, k_Lit[1] / 255.f, k_Lit[2] / 255.f, 1.f};
        m_pEffect->SetFloatVector("SurfaceColor", colour, 4);
        m_pEffect->SetTexture("ShadowTex", shadow.m_pShadowMap);
        m_pEffect->SetMatrixArray("ShadowViewProjMatrix", shadow.m_aViewProj, 4);
        m_pEffect->SetVector("SplitDist", shadow.m_SplitDist);
        m_pEffect->SetFloatArray("SplitOffsetArray", shadow.m_aSplitOffsets, 8);
        m_pEffect->SetVector("ShadowBias", shadow.m_Bias);
        m_pEffect->SetVector("ShadowCameraPos", shadow.m_CameraPos);
        std::vector<f32> ground;
        for (const auto& [x, y] :
             {std::pair{-40.f, -40.f}, {40.f, -40.f}, {40.f, 40.f}, {-40.f, -40.f}, {40.f, 40.f}, {-40.f, 40.f}})
            Push(ground, x, y, 0.f);
        Draw(ground, "tShadowTerm");
        frame->EndScene();
        m_pEffect->SetTexture("ShadowTex", WrapperDx11::TexturePtr());
        return Read(*frame);
    }
    // The shadow of the 10 m footprint centred on the origin, h high: the footprint swept h along
    // -x, one cell kept clear of each edge, darkened to the lit colour times the term at full
    // occlusion; the rest keeps the lit colour.
    void ExpectBoxShadow(const std::vector<std::vector<std::string>>& pixels, f32 h, f32 margin = 0.5f)
    {
        const u32 dark[3] = {k_Lit[0] / 2, k_Lit[1] / 2, k_Lit[2] / 2};
        const f32 x0 = -5.f - h, x1 = 5.f, y0 = -5.f, y1 = 5.f, cell = 0.5f;
        ASSERT_EQ(128u, pixels.size());
        u32 shaded = 0, bright = 0;
        for (u32 row = 0; row < 128; ++row)
            for (u32 col = 0; col < 128; ++col)
            {
                const f32 x = -32.f + ((f32)col + 0.5f) * cell;
                const f32 y = 32.f - ((f32)row + 0.5f) * cell;
                const bool inside = x > x0 + margin && x < x1 - margin && y > y0 + margin && y < y1 - margin;
                const bool outside = x < x0 - margin || x > x1 + margin || y < y0 - margin || y > y1 + margin;
                if (inside)
                {
                    ASSERT_TRUE(Near(pixels[row][col], dark)) << col << "," << row << " " << pixels[row][col];
                    ++shaded;
                }
                else if (outside)
                {
                    ASSERT_TRUE(Near(pixels[row][col], k_Lit)) << col << "," << row << " " << pixels[row][col];
                    ++bright;
                }
            }
        // Every cell centre strictly inside the margins is checked (38 x 18 at half a metre).
        const u32 across = (u32)std::lround((x1 - x0 - 2.f * margin) / cell);
        const u32 down = (u32)std::lround((y1 - y0 - 2.f * margin) / cell);
        const u32 wide = (u32)std::lround((x1 - x0 + 2.f * margin) / cell);
        const u32 high = (u32)std::lround((y1 - y0 + 2.f * margin) / cell);
        EXPECT_EQ(across * down, shaded);
        EXPECT_GT(bright, 128u * 128u - wide * high - 1u);
    }
    static constexpr u32 k_Lit[3] = {200, 160, 120};

    static bool Near(const std::string& pixel, const u32 (&want)[3])
    {
        u32 p[4] = {};
        if (std::sscanf(pixel.c_str(), "%u,%u,%u,%u", &p[0], &p[1], &p[2], &p[3]) != 4)
            return false;
        for (u32 i = 0; i < 3; ++i)
            if (p[i] + 1 < want[i] || p[i] > want[i] + 1)
                return false;
        return true;
    }

    sgGraphEnginePtr m_pGraph;
    std::unique_ptr<ggTraversalPriorityDepthFirst> m_pScene;
    ggShadowManagerPtr m_pManager;
    WrapperDx11::EffectPtr m_pEffect;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pBuffer;
    boost::signals2::scoped_connection m_PassEnd;
};

TEST_F(ShadowPixels, ABoxDarkensExactlyTheGroundItsShadowCovers)
{
    const std::vector<f32> box = Box(-5.f, -5.f, 0.f, 5.f, 5.f, 10.f);
    ExpectBoxShadow(RenderShadowedGround([&](sgRenderContext&) { Draw(box, "tShadowMap"); }), 10.f);
}

// The same box as an instanced building of the shipped building effect: the shadow-map pass's
// handler renders the instancing controller, whose shadow collection draws with the effect's
// "tShadowMap" (without it nothing reaches the map and the ground stays lit).
TEST_F(ShadowPixels, AnInstancedBuildingCastsThroughTheBuildingEffectsShadowTechnique)
{
    dgHWInstancingRenderer::ResetShaderCache();
    dgInstancingCtrl::s_Create();
    dgInstancingCtrl::s_GetInstance()->SetPolicy(dgEInstancingPolicy_HARDWARE);
    mgTriMeshData shape;
    ShaderDx11::ShapeGeometry::MakeBox(shape, 10.f, 10.f, 10.f);
    mshLoadContext load;
    load.m_pTriMesh = mgTriMeshData::s_Create();
    *load.m_pTriMesh = shape;
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_ShaderName = oxFixedString("BuildingInstanced");
    load.m_vMaterials.push_back(material);
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = (u32)shape.m_vIndices.size();
    load.m_vIndexRanges.push_back(range);
    mshMeshPtr mesh(OX_NEW(0) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    ASSERT_TRUE(mesh->InitFromLoadContext(oxString("Data/ShadowPixelBox.msh"), load));
    dgInstancing building;
    ASSERT_TRUE(building.Connect(oxString("ShadowPixelBox"), mesh.get(), true));
    building.SetVisible(true);
    // Standing on the ground; the fourth column's row 1 is the construction offset, far above.
    mmMatrix44 place(true);
    place.SetTranslation(P3f(0.f, 0.f, 5.f));
    place.m[7] = 10000.f;
    building.SetWorldMatrix(place);
    ExpectBoxShadow(
        RenderShadowedGround([](sgRenderContext& context) { dgInstancingCtrl::s_GetInstance()->Render(&context); }),
        10.f);
    building.Disconnect();
    mesh.reset();
    dgInstancingCtrl::s_Destroy();
}

// A block of the terrain itself: the shadow-map pass's handler draws the frame's terrain nodes
// through the terrain effect's "tShadowMap" (the landscape's shadow-map step), and the block's
// shadow darkens the ground on its side away from the sun, while the ground on the sun's side and
// away from the block stays lit (the flat terrain at the ground's height casts nothing on it).
TEST_F(ShadowPixels, ATerrainBlockCastsThroughTheTerrainsShadowTechnique)
{
    lndHeightMap map;
    ASSERT_TRUE(map.GetFloatMap().Resize(64, 64));
    map.SetSize(64.f, 64.f);
    map.SetScale(1.f);
    // A raised square of samples around the map's centre.
    for (u32 j = 0; j < 64; ++j)
        for (u32 i = 0; i < 64; ++i)
            map.SetRawHeight((s32)i, (s32)j, i >= 27 && i <= 37 && j >= 27 && j <= 37 ? 10.f : 0.f);
    lndLandscapeShotScene scene;
    ASSERT_TRUE(scene.Init(nullptr));
    ASSERT_TRUE(scene.SetHeights(map));
    // The terrain pass over the scene's landscape and shader, as the landscape manager makes it.
    lndPassRenderer pass;
    pass.SetLandscape(scene.GetManager().GetLandscape());
    pass.SetShader(scene.GetManager().GetShader());
    lndPassRenderer* terrain = &pass;
    std::vector<lndNode*> leaves;
    std::function<void(sgNode&)> collect = [&](sgNode& parent) {
        for (u32 i = 0; i < parent.GetNbChild(); ++i)
        {
            oxRefPtr<sgNode> child = parent.GetChild(i);
            if (child->GetClassID() != ggEClassID_LANDSCAPE_NODE)
                continue;
            if (child->GetNbChild() == 0)
                leaves.push_back(static_cast<lndNode*>(child.Get()));
            collect(*child);
        }
    };
    collect(*scene.GetManager().GetLandscape()->GetGeometryManager()->GetRoot());
    ASSERT_FALSE(leaves.empty());
    for (lndNode* leaf : leaves)
        terrain->AddNode(leaf);
    WrapperDx11::Effect* effect = scene.GetManager().GetShader()->GetEffect();
    ASSERT_NE(nullptr, effect);
    const P4f worldSize = scene.GetShading().m_WorldSize;
    const auto pixels = RenderShadowedGround([&](sgRenderContext& context) {
        effect->SetMatrix("ViewProj", m_pEngine->GetViewProjMatrix().m);
        effect->SetVector("WorldSize", worldSize);
        terrain->RenderShadowMap(context);
    });
    ASSERT_EQ(128u, pixels.size());
    const u32 dark[3] = {k_Lit[0] / 2, k_Lit[1] / 2, k_Lit[2] / 2};
    // Columns and rows of the cells: x = -32 + (col + 0.5) / 2, y = 32 - (row + 0.5) / 2.
    u32 shaded = 0, bright = 0;
    for (u32 row = 0; row < 128; ++row)
        for (u32 col = 0; col < 128; ++col)
        {
            const f32 x = -32.f + ((f32)col + 0.5f) * 0.5f, y = 32.f - ((f32)row + 0.5f) * 0.5f;
            if (x > -14.f && x < -9.f && std::fabs(y) < 3.f)
            {
                ASSERT_TRUE(Near(pixels[row][col], dark)) << col << "," << row << " " << pixels[row][col];
                ++shaded;
            }
            else if (x > 12.f || std::fabs(y) > 12.f)
            {
                ASSERT_TRUE(Near(pixels[row][col], k_Lit)) << col << "," << row << " " << pixels[row][col];
                ++bright;
            }
        }
    EXPECT_EQ(10u * 12u, shaded);
    EXPECT_GT(bright, 0u);
    terrain->ClearNodes();
}
} // namespace
