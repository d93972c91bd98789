/*
 * Makes a small terrain and draws it as a flat top view into the engine's colour target. Build
 * comes first: it creates the effect, fills the height map and hands the map, scene, graph and
 * buffers to the geometry manager, whose tree Render then walks for leaves. The manager and the
 * shader work with raw pointers to members of this object, so teardown follows a fixed order.
 * Render answers 0 when a piece is absent, and RenderAndSave takes that as failure.
 */
#include "lndTerrainShotScene.h"

#include <cmath>

#include "DeviceContext.h"
#include "EffectFactory.h"
#include "lndVertexBufferManager.h"
#include "mgEngineDx.h"
#include "mgTextureUtils.h"
#include "mgViewport.h"
#include "oxLog.h"
#include "oxMem.h"

u32 lndTerrainShotScene::SplitShader::SelectLevel(const mmAABB& worldBox, u32 geometryCount)
{
    // A centre exactly at x = 0 counts as the right side and takes level 1.
    const u32 level = worldBox.GetCenter().x < 0.0f ? 0u : 1u;
    // Clamped to the last geometry: with a count of 1 both sides draw level 0. The count must be
    // at least 1.
    return level < geometryCount ? level : geometryCount - 1;
}

void lndTerrainShotScene::SplitShader::SetPlacementRect(const f32 rect[4])
{
    if (m_pEffect)
        m_pEffect->SetFloatVector("PlacementRect", rect, 4);
}

lndTerrainShotScene::lndTerrainShotScene() : m_pScene(OX_NEW(2) sgNode), m_pGraph(OX_NEW(2) sgGraphEngine) {}

lndTerrainShotScene::~lndTerrainShotScene()
{
    // The manager goes first, since it was given pointers to the map, the buffers and m_fLod; it
    // is null when Build was not run or stopped early.
    if (m_pManager)
        m_pManager->Destroy();
    m_pManager = lndGeometryManagerPtr();
    m_pScene->RemoveAllChildren();
    m_pMap = oxRefPtr<lndHeightMap>();
    m_Buffers.Clear();
    m_pEffect.reset();
}

bool lndTerrainShotScene::Build(const char* effectPath)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine && engine->GetEffectFactory())
        m_pEffect = engine->GetEffectFactory()->Create(oxString(effectPath), ShaderDx11::shdFXMacroPtr());
    // An effect object without its compiled FX is refused as well. A first Build that stops here
    // leaves no manager, so Render draws nothing.
    if (!m_pEffect || !m_pEffect->GetFX())
    {
        OX_ERROR("LANDSCAPE", "lndTerrainShot: the effect %s does not compile", effectPath);
        return false;
    }
    // A raw pointer: m_pEffect holds the reference that keeps the effect alive while the shader
    // uses it.
    m_Shader.m_pEffect = m_pEffect.get();
    // A round hill in the middle of a 1 km map, 20 m high.
    m_pMap = oxRefPtr<lndHeightMap>(OX_NEW(2) lndHeightMap);
    if (!m_pMap->GetFloatMap().Resize(256, 256))
        return false;
    for (u32 j = 0; j < 256; ++j)
        for (u32 i = 0; i < 256; ++i)
        {
            const f32 dx = ((f32)i - 128.0f) / 64.0f, dy = ((f32)j - 128.0f) / 64.0f;
            // Raw heights are multiplied by the scale set below: the centre (128, 128) gives 0.05
            // * 400 = 20 m, and 64 samples to the side 0.05 * exp(-1) * 400, about 7.4 m.
            m_pMap->SetRawHeight((s32)i, (s32)j, 0.05f * std::exp(-(dx * dx + dy * dy)));
        }
    m_pMap->SetSize(1024.0f, 1024.0f);
    m_pMap->SetScale(400.0f);
    m_pManager = lndGeometryManagerPtr(OX_NEW(2) lndGeometryManager);
    // The shot draws with no render settings: the manager only keeps the pointer.
    m_pManager->Init(m_pScene.Get(), m_pGraph.Get(), m_pMap.Get(), &m_fLod,
                     reinterpret_cast<lndRenderSettings*>(&m_fLod), &m_Buffers);
    m_pManager->SetShader(&m_Shader);
    // Comes last, once the map has its heights, size and scale and the shader is set.
    m_pManager->Rebuild();
    return true;
}

void lndTerrainShotScene::CollectLeaves(sgNode& parent, oxVector<lndNode*>& out)
{
    for (u32 i = 0; i < parent.GetNbChild(); ++i)
    {
        oxRefPtr<sgNode> child = parent.GetChild(i);
        // The class check is what makes the static_cast below valid; nodes of another class are
        // skipped with their whole subtree.
        if (!child || child->GetClassID() != ggEClassID_LANDSCAPE_NODE)
            continue;
        const size_t before = out.size();
        CollectLeaves(*child, out);
        // Nothing added by the recursion means no landscape node lies below, so the child is
        // itself a leaf. A root with four children, one of them split in four, gives 3 + 4 = 7.
        // The parent passed in is not added.
        if (out.size() == before)
            out.push_back(static_cast<lndNode*>(child.Get()));
    }
}

u32 lndTerrainShotScene::Render()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = mgDevCtx();
    if (!engine || !context || !m_pEffect || !m_pManager || !m_pManager->GetRoot())
        return 0;
    const boost::shared_ptr<WrapperDx11::Texture>& colour = engine->GetColorTarget();
    context->SetRenderTarget(colour->GetRenderTargetView(), nullptr);
    context->SetViewport(mgViewport(0, 0, (f32)colour->GetWidth(), (f32)colour->GetHeight(), 0, 1));
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->ClearRenderTarget(colour->GetRenderTargetView(), clear);
    // Orthographic, straight down: map x and y of [0, 1] fill the frame, every height at one
    // depth.
    const f32 topView[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, -1, -1, 0.5f, 1};
    // The last four values are the translation: x = 0.25 goes to 2 * 0.25 - 1 = -0.5 and x = 1 to
    // 1, while the zero third row drops the height and leaves depth 0.5.
    m_pEffect->SetMatrix("ViewProj", topView);
    if (m_pEffect->SetTechnique("PatchDebug") != S_OK)
        return 0;
    context->ApplyRenderStates();
    u32 drawn = 0;
    const u32 passes = m_pEffect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        m_pEffect->BeginPass(pass, m_Buffers.GetVertexBufferManager()->GetDeclaration().Get());
        oxVector<lndNode*> leaves;
        CollectLeaves(*m_pManager->GetRoot(), leaves);
        // Counts successful draws over the passes, so a leaf adds one for each pass that draws it.
        for (lndNode* leaf : leaves)
            drawn += leaf->Draw() ? 1u : 0u;
    }
    engine->ResolveBackBuffer();
    return drawn;
}

bool lndTerrainShotScene::RenderAndSave(const oxString& fileName, u32 pathType)
{
    // With nothing drawn no file is written, and one already there under the name stays as it was.
    if (Render() == 0)
        return false;
    if (!mgTextureUtils::SaveAs(fileName, mgImageFile_PNG, mgTextureUtils::CaptureBackBuffer(), pathType))
    {
        OX_ERROR("LANDSCAPE", "lndTerrainShot: the frame could not be written to %s", fileName.c_str());
        return false;
    }
    return true;
}
