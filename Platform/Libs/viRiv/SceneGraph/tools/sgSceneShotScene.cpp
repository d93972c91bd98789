// The scene of the scene shot.
#include "sgSceneShotScene.h"

#include "DeviceContext.h"
#include "Parser.h"
#include "RenderPassSelectorCreator.h"
#include "ShapeGeometry.h"
#include "mgEngineDx.h"
#include "mgScreenShooter.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgRenderContext.h"
#include "shdStdmat.h"

namespace
{
// Takes part in one pass number only.
class sgPassNumberSelector : public ShaderDx11::RenderPassSelector
{
public:
    explicit sgPassNumberSelector(u32 pass) : m_uPass(pass) {}
    bool Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>&) override
    {
        // A null context selects nothing, so the short-circuit must stay ahead of the read of the
        // pass number.
        return context && context->m_uPassNumber == m_uPass;
    }

private:
    u32 m_uPass;
};

class sgPassNumberSelectorCreator : public ShaderDx11::RenderPassSelectorCreator
{
public:
    explicit sgPassNumberSelectorCreator(u32 pass)
    {
        // The base class's selector is filled here once, so the pass number is fixed when the
        // creator is made.
        m_pSelector = ShaderDx11::RenderPassSelectorPtr(OX_NEW(20) sgPassNumberSelector(pass));
    }
};
} // namespace

mgTriMeshData sgSceneShotScene::Quad(f32 size)
{
    mgTriMeshData quad;
    const f32 h = size * 0.5f;
    // The corners run counter-clockwise seen from +z. A size of 2 gives h = 1, so they go from
    // (-1, -1) through (1, -1) and (1, 1) to (-1, 1).
    const P3f corners[4] = {P3f(-h, -h, 0), P3f(h, -h, 0), P3f(h, h, 0), P3f(-h, h, 0)};
    for (u32 i = 0; i < 4; ++i)
    {
        quad.m_vPositions.push_back(corners[i]);
        quad.m_vNormals.push_back(P3f(0, 0, 1));
        // In corner order the pairs are (0, 0), (1, 0), (1, 1) and (0, 1), so the texture covers
        // the quad exactly once.
        quad.m_avTexCoords[0].push_back(P2f(i == 1 || i == 2 ? 1.f : 0.f, i >= 2 ? 1.f : 0.f));
    }
    // Both triangles share the diagonal from corner 0 to corner 2 and keep the corners' winding,
    // which agrees with the +z normals.
    quad.AddTriangle(0, 1, 2);
    quad.AddTriangle(0, 2, 3);
    return quad;
}

// Packs a copy of the triangles, one material naming the shader and one index range into a load
// context, then lets the mesh initialise itself from it. The answer is null when that fails.
mshMeshPtr sgSceneShotScene::BuildMesh(const char* key, const mgTriMeshData& triangles, const char* shader)
{
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    *context.m_pTriMesh = triangles;
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = "material";
    material->m_ShaderName = oxFixedString(shader);
    context.m_vMaterials.push_back(material);
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    // The single range spans all indices, so the one material draws the whole mesh.
    range.m_Max = (u32)triangles.m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    // The deleter pairs OX_DELETE with OX_NEW; the shared pointer's default would be a plain
    // delete.
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    if (!mesh->InitFromLoadContext(oxString(key), context))
        return mshMeshPtr();
    return mesh;
}

bool sgSceneShotScene::RegisterPassShader(const char* shader, u32 pass)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    if (!parser || !parser->GetSelectorFactory())
        return false;
    parser->GetSelectorFactory()->Register(
        oxString(shader), ShaderDx11::RenderPassSelectorCreatorPtr(OX_NEW(20) sgPassNumberSelectorCreator(pass)));
    return true;
}

bool sgSceneShotScene::Build(u32 width, u32 height)
{
    // Height divides the aspect ratio further down, so a zero size is turned away first. The pass
    // numbers keep the two shaders apart: 1 for the boxes, 2 for the quad.
    if (!width || !height || !RegisterPassShader("Shape3D", 1) || !RegisterPassShader("TransparentMesh", 2))
        return false;

    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, 1.f, 1.f, 1.f);
    const mshMeshPtr boxMesh = BuildMesh("sceneshot/box.msh", box, "Shape3D");
    const mshMeshPtr quadMesh = BuildMesh("sceneshot/quad.msh", Quad(2.f), "TransparentMesh");
    // Both meshes must exist before the graph is made, so a first Build that fails here leaves
    // m_pGraph null and Render answers 0.
    if (!boxMesh || !quadMesh)
        return false;

    m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
    const mmQuat none(0, 0, 0, 1);
    const P3f unit(1, 1, 1);
    m_pLeft = sgMesh::s_Create();
    m_pLeft->SetMesh(oxString("left"), boxMesh);
    m_pLeft->SetLocalTransform(P3f(-2, 0, 0), none, unit);
    m_pHolder = sgGraphic::s_Create();
    m_pHolder->SetName("holder");
    // The right box gets no transform of its own; its place at x = 2 comes from this holder alone.
    m_pHolder->SetLocalTransform(P3f(2, 0, 0), none, unit);
    m_pRight = sgMesh::s_Create();
    m_pRight->SetMesh(oxString("right"), boxMesh);
    m_pQuad = sgMesh::s_Create();
    m_pQuad->SetMesh(oxString("quad"), quadMesh);
    // With the camera at z = 10, z = 1 puts the quad nearer than the box at z = 0, so it blends
    // over it.
    m_pQuad->SetLocalTransform(P3f(-2, 0, 1), none, unit);
    m_pQuad->SetFadeState(ggBlendFactorsPtr(OX_NEW(20) ggBlendFactors(1.f, 0.2f)));
    m_pHolder->AddChild(sgNodePtr(m_pRight));
    m_pGraph->AddToRoot(sgNodePtr(m_pLeft));
    m_pGraph->AddToRoot(sgNodePtr(m_pHolder));
    m_pGraph->AddToRoot(sgNodePtr(m_pQuad));

    m_Camera.m_Position = P3f(0, 0, 10);
    m_Camera.m_Target = P3f(0, 0, 0);
    m_Camera.m_Up = P3f(0, 1, 0);
    m_Camera.m_bOrtho = true;
    // At 64 by 64 pixels the aspect is 1, so the view is 8 by 8 units and a unit edge covers 8
    // pixels.
    m_Camera.m_fOrthoHeight = 8.f;
    m_Camera.m_fAspect = (f32)width / (f32)height;
    m_Camera.m_fNear = 1.f;
    m_Camera.m_fFar = 100.f;
    return true;
}

u32 sgSceneShotScene::Render()
{
    if (!m_pGraph)
        return 0;
    m_Camera.Activate();
    m_pGraph->Cull(m_Camera, true, sgNodePtr());
    // The display's order: the culled list becomes the one the passes draw.
    m_pGraph->SwapTraversals();
    sgRenderContext context;
    const u32 count = m_pGraph->RenderDefaultPasses(context, sgNodePtr());
    // The second swap gives the two lists their former roles back, so each call starts from the
    // same arrangement.
    m_pGraph->SwapTraversals();
    return count;
}

bool sgSceneShotScene::RenderAndSave(const oxString& fileName, u32 pathType)
{
    DeviceContext* device = mgDevCtx();
    if (!device)
        return false;
    const f32 black[4] = {0.f, 0.f, 0.f, 1.f};
    // Clearing has to precede the draw; depth 1 is the far end of the range, so geometry nearer
    // than that can pass the depth test.
    device->Clear(black, 1.f, 0);
    Render();
    // The engine draws into its colour target; the back buffer receives it here.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->ResolveBackBuffer();
    if (!mgScreenShooter::SaveBackBuffer(fileName, (s32)pathType))
    {
        OX_ERROR("SCENEGRAPH", "sgSceneShot: the frame could not be written to %s", fileName.c_str());
        return false;
    }
    return true;
}
