/*
 * Draws a coarse preview of the height map and manages the life of the node that does so. The node
 * keeps one shared grid and index list plus a height buffer for each patch, and Render joins them
 * as two vertex streams. Edits come in through the manager's UpdateArea, which refills the touched
 * patches and copies the same rectangle into the height texture. The manager builds the node in
 * Refresh, which needs both SetRebuild and display flag 0. A node must be released before it is
 * destroyed, which Clear takes care of.
 */
#include "lndDraft.h"

#include <algorithm>
#include <cfloat>

#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "IndexBuffer.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "ggShaderSettings.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndNode.h"
#include "lndRenderSettings.h"
#include "mgDeviceContextLock.h"
#include "mgEngineDx.h"
#include "mmAABB.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgNode.h"
#include "sgRenderContext.h"

namespace
{
const char* const k_DraftEffect = "Data/Shader/LandscapeDraft.fx";
const char* const k_DraftBuffer = "vtx/LandscapeDraft";
const u32 k_DraftMapWrite = 4; // write, discarding what was there
const u32 k_DraftTriangles = 4;
const u32 k_DraftIndexCount = lndDraftNode::E_PATCH_CELLS * lndDraftNode::E_PATCH_CELLS * 6;
// 129 x 129 = 16641 vertices, so every index of a patch fits in the u16 index list.
const u32 k_DraftVertexCount = lndDraftNode::E_PATCH_SIDE * lndDraftNode::E_PATCH_SIDE;
// 512 / 128 = 4 patches a side, 16 in all.
const u32 k_DraftPatchesPerSide = lndDraftNode::E_RESOLUTION / lndDraftNode::E_PATCH_CELLS;

P4f ToFloat4(const mgColor& c) { return P4f(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }
} // namespace

lndDraftNode::lndDraftNode() : m_pDeclaration(OX_NEW(2) WrapperDx11::VertexDeclaration())
{
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_POSITION, 0);
    // Stream 0 is the shared grid position (two floats), stream 1 the height of one patch (one
    // float). These must agree with the strides 8 and 4 given in Init and with the stream numbers
    // set in Render.
    m_pDeclaration->AddStreamElement(1, WrapperDx11::VertexType_FLOAT1, WrapperDx11::VertexUsage_TEXCOORD, 0);
    // The box spans the whole float range, so it never has to follow the heights as they are
    // edited.
    const mmAABB unbounded(P3f(-FLT_MAX, -FLT_MAX, -FLT_MAX), P3f(FLT_MAX, FLT_MAX, FLT_MAX));
    SetBoundingBox(unbounded);
    SetNodeFlags((u8)(GetNodeFlags() | 4u));
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine && engine->GetEffectFactory())
        m_pFX = engine->GetEffectFactory()->Create(oxString(k_DraftEffect), ShaderDx11::shdFXMacroPtr());
    if (m_pFX)
        m_pFX->SetTechnique("t0");
}

// A live effect is the sign that Release was skipped, since Release is what clears it.
lndDraftNode::~lndDraftNode() { OX_ASSERT_TEXT(!m_pFX, "CORE", "!m_pFX", "%s", "Release wasn't called."); }

void lndDraftNode::Init(lndHeightMap* map, lndRenderSettings* settings)
{
    OX_ASSERT_TEXT(map != nullptr, "CORE", "_pHeightmap", "%s", "");
    OX_ASSERT_TEXT(settings != nullptr, "CORE", "_pRenderSettings", "%s", "");
    m_pHeightmap = oxRefPtr<lndHeightMap>(map);
    // The height map is held by reference, but the settings are a plain pointer and must outlive
    // the node's use of them.
    m_pRenderSettings = settings;
    oxVector<f32> grid((size_t)k_DraftVertexCount * 2);
    for (u32 i = 0; i < E_PATCH_SIDE; ++i)
        for (u32 j = 0; j < E_PATCH_SIDE; ++j)
        {
            // Positions run from 0 to 1 across a patch, for example j = 64 gives 0.5. That lets
            // all patches share this grid, with Render supplying the placement of each.
            grid[(i * E_PATCH_SIDE + j) * 2 + 0] = (f32)j / (f32)E_PATCH_CELLS;
            grid[(i * E_PATCH_SIDE + j) * 2 + 1] = (f32)i / (f32)E_PATCH_CELLS;
        }
    oxVector<u16> indices;
    indices.reserve(k_DraftIndexCount);
    for (u32 i = 0; i < E_PATCH_CELLS; ++i)
        for (u32 j = 0; j < E_PATCH_CELLS; ++j)
        {
            // h is the cell's first corner. Cell (0, 0) gives the triangles 0, 1, 129 and 129, 1,
            // 130, both wound the same way.
            const u16 h = (u16)(i * E_PATCH_SIDE + j);
            for (u16 v : {h, (u16)(h + 1), (u16)(h + E_PATCH_SIDE), (u16)(h + E_PATCH_SIDE), (u16)(h + 1),
                          (u16)(h + E_PATCH_SIDE + 1)})
                indices.push_back(v);
        }
    // Without an engine no buffers exist and the patch list stays empty, so FillPatch returns
    // false and Render draws nothing.
    if (mgEngineDx::s_GetInstance())
    {
        m_pGrid = WrapperDx11::VertexBuffer::s_Create(k_DraftVertexCount, 8, k_DraftBuffer, grid.data(), false, false);
        m_pIndices = WrapperDx11::IndexBuffer::s_Create(k_DraftIndexCount, indices.data(), false, false, false);
        m_vPatches.clear();
        for (u32 k = 0; k < k_DraftPatchesPerSide * k_DraftPatchesPerSide; ++k)
            m_vPatches.push_back(
                WrapperDx11::VertexBuffer::s_Create(k_DraftVertexCount, 4, k_DraftBuffer, nullptr, true, false));
    }
    if (m_pHeightmap)
    {
        // The patch buffers were created without data; this full-map update gives them their first
        // heights.
        const P2u32 size = m_pHeightmap->GetGridSize();
        UpdateArea(0, 0, (s32)size.x, (s32)size.y);
    }
}

void lndDraftNode::s_FillPatch(const lndFloatMap& map, u32 patch, u32 resolution, f32* out)
{
    const u32 perSide = resolution / E_PATCH_CELLS;
    // Patch 6 with 4 a side is column 2, row 1, so it starts at c0 = 256, r0 = 128.
    const u32 c0 = (patch % perSide) * E_PATCH_CELLS, r0 = (patch / perSide) * E_PATCH_CELLS;
    // Map samples for each preview cell: a map 1024 wide gives sx = 2, so vertex j = 3 of patch 0
    // reads column 6. Vertex 128 of one patch and vertex 0 of the next read the same sample, so
    // their shared edge has no gap.
    const f32 sx = (f32)map.GetWidth() / (f32)resolution, sy = (f32)map.GetHeight() / (f32)resolution;
    for (u32 i = 0; i < E_PATCH_SIDE; ++i)
        for (u32 j = 0; j < E_PATCH_SIDE; ++j)
            // The map's reads clamp: the last row and column reuse the map's edge.
            out[i * E_PATCH_SIDE + j] = map.Get((s32)((f32)(c0 + j) * sx), (s32)((f32)(r0 + i) * sy));
}

bool lndDraftNode::FillPatch(u32 patch)
{
    if (!m_pHeightmap || patch >= m_vPatches.size() || !m_vPatches[patch] || !m_vPatches[patch]->GetBuffer())
        return false;
    // The lock discards the old contents, so the whole patch has to be written again even for a
    // small edit.
    f32* out = static_cast<f32*>(m_vPatches[patch]->Lock(k_DraftMapWrite));
    if (!out)
        return false;
    s_FillPatch(m_pHeightmap->GetFloatMap(), patch, m_uResolution, out);
    m_vPatches[patch]->Unlock();
    return true;
}

u32 lndDraftNode::UpdateArea(s32 x, s32 y, s32 width, s32 height)
{
    if (!m_pHeightmap)
        return 0;
    const P2u32 size = m_pHeightmap->GetGridSize();
    // Scales map cells to preview cells. On a map 1024 wide, x = 250 and width = 10 become x0 =
    // 125 and x1 = 130.
    const f32 fx = (f32)m_uResolution / (f32)size.x, fy = (f32)m_uResolution / (f32)size.y;
    const s32 x0 = (s32)((f32)x * fx), y0 = (s32)((f32)y * fy);
    const s32 x1 = (s32)((f32)(x + width) * fx), y1 = (s32)((f32)(y + height) * fy);
    const u32 perSide = m_uResolution / E_PATCH_CELLS;
    u32 refilled = 0;
    for (u32 k = 0; k < perSide * perSide; ++k)
    {
        const s32 c0 = (s32)((k % perSide) * E_PATCH_CELLS), r0 = (s32)((k / perSide) * E_PATCH_CELLS);
        // Both bounds are inclusive because neighbouring patches each keep a copy of their shared
        // edge. The range 125 to 130 touches patch 0 (0 to 128) and patch 1 (128 to 256); an edit
        // at exactly 128 also refills both.
        if (x1 >= c0 && c0 + (s32)E_PATCH_CELLS >= x0 && y1 >= r0 && r0 + (s32)E_PATCH_CELLS >= y0)
        {
            FillPatch(k);
            refilled |= 1u << k;
        }
    }
    UpdateHeightTexture(x, y, width, height);
    return refilled;
}

// Reads the height map without a check, so it relies on the caller, UpdateArea, having found one.
void lndDraftNode::UpdateHeightTexture(s32 x, s32 y, s32 width, s32 height)
{
    const lndFloatMap& samples = m_pHeightmap->GetFloatMap();
    const u32 W = samples.GetWidth(), H = samples.GetHeight();
    // Made on first use at the map's size; if creation fails the member stays empty and the next
    // update tries again.
    if (!m_pHeightTex && mgEngineDx::s_GetInstance())
    {
        WrapperDx11::TexturePtr texture = WrapperDx11::Texture::s_Create();
        if (texture && texture->Create(W, H, DXGI_FORMAT_R32_FLOAT, 1, WrapperDx11::TextureUsage_DEFAULT))
            m_pHeightTex = texture;
    }
    // The rows y to y + h - 1 and columns x to x + w - 1, limited to the map.
    const s64 x0 = std::max<s64>(x, 0), y0 = std::max<s64>(y, 0);
    // The ends are exclusive and summed in 64 bits, so a large x + width cannot overflow. For
    // example x = -5 with width 10 leaves columns 0 to 4.
    const s64 x1 = std::min<s64>((s64)x + width, W), y1 = std::min<s64>((s64)y + height, H);
    if (!m_pHeightTex || !m_pHeightTex->GetResource() || x0 >= x1 || y0 >= y1)
        return;
    // The lock is held to the end of the function, covering the copy below.
    mgDeviceContextLock lock;
    if (ID3D11DeviceContext* context = lock.Raw())
    {
        const D3D11_BOX box = {(UINT)x0, (UINT)y0, 0, (UINT)x1, (UINT)y1, 1};
        // The source pointer starts at the rectangle's first sample, yet the row pitch is that of
        // the full map: W floats of 4 bytes, so each step lands one map row further down.
        context->UpdateSubresource(m_pHeightTex->GetResource(), 0, &box, samples.GetData() + (size_t)y0 * W + x0,
                                   W * 4u, 0);
    }
}

void lndDraftNode::SetCursor(const P3f& point, f32 radius, f32 softness)
{
    if (!m_pFX)
        return;
    const f32 pos[3] = {point.x, point.y, point.z};
    m_pFX->SetFloatVector("CursorPos", pos, 3);
    m_pFX->SetFloat("CursorRadius", radius);
    // Radius 10 with softness 0.25 sends 7.5; softness 0 sends the full radius and softness 1
    // sends 0.
    m_pFX->SetFloat("CursorRadiusSoftness", radius * (1.0f - softness));
}

P2f lndDraftNode::GetHeightTexSize() const
{
    return m_pHeightTex ? P2f((f32)m_pHeightTex->GetWidth(), (f32)m_pHeightTex->GetHeight()) : P2f(256.0f, 256.0f);
}

void lndDraftNode::Render(sgRenderContext& context)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* device = mgDevCtx();
    // Anything missing ends the draw before the effect is touched, which also covers a node that
    // has been released.
    if (context.GetPassMask() != 1 || !m_pFX || !m_pRenderSettings || m_pRenderSettings->GetDisplayFlag() != 0 ||
        !engine || !device || !m_pHeightmap || !m_pGrid || !m_pIndices)
        return;
    engine->SetWorldMatrix(mmMatrix44(true));
    // Parameters common to all patches are set once here; inside the loop only PlacementRect
    // changes.
    m_pFX->SetMatrix("WorldViewProj", (const f32*)&engine->GetViewProjMatrix());
    const P3f eye = engine->GetCameraPosition();
    const f32 eyePos[3] = {eye.x, eye.y, eye.z};
    m_pFX->SetFloatVector("EyePos", eyePos, 3);
    m_pFX->SetTexture("HeightTex", m_pHeightTex);
    if (const ggShaderSettings* shading = m_pRenderSettings->GetShaderSettings())
        m_pFX->SetTexture("DiffCubeTex", shading->GetDiffuseCube());
    const P4f top = ToFloat4(m_pRenderSettings->GetTopColor()), bottom = ToFloat4(m_pRenderSettings->GetBottomColor());
    m_pFX->SetFloatVector("TopColor", &top.x, 4);
    m_pFX->SetFloatVector("BottomColor", &bottom.x, 4);
    const P2f texSize = GetHeightTexSize();
    m_pFX->SetFloatVector("HeightTexSize", &texSize.x, 2);
    const P2f world = m_pHeightmap->GetSize();
    const f32 dimensions[3] = {world.x, world.y, m_pHeightmap->GetScale()};
    m_pFX->SetFloatVector("Dimensions", dimensions, 3);
    const u32 perSide = m_uResolution / E_PATCH_CELLS;
    for (u32 r = 0; r < perSide; ++r)
        for (u32 c = 0; c < perSide; ++c)
        {
            const u32 k = r * perSide + c;
            if (k >= m_vPatches.size() || !m_vPatches[k])
                continue;
            // Origin and size of the patch on a terrain centred on zero. With a world 1000 wide
            // and 4 patches a side, column 0 starts at -500 and column 3 at 250, each 250 wide.
            const f32 rect[4] = {(f32)c * world.x / (f32)perSide - world.x * 0.5f,
                                 (f32)r * world.y / (f32)perSide - world.y * 0.5f, world.x / (f32)perSide,
                                 world.y / (f32)perSide};
            m_pFX->SetFloatVector("PlacementRect", rect, 4);
            const u32 passes = m_pFX->Begin();
            for (u32 pass = 0; pass < passes; ++pass)
            {
                m_pFX->BeginPass(pass, m_pDeclaration.Get());
                device->SetIndexBuffer(*m_pIndices, 0);
                // The shared grid goes to stream 0 and this patch's own heights to stream 1, as
                // the constructor declared them.
                m_pGrid->SetStream(0, 0);
                m_vPatches[k]->SetStream(1, 0);
                device->SetPrimitiveTopology(k_DraftTriangles);
                device->DrawIndexed(k_DraftIndexCount, 0, 0);
            }
            m_pFX->SetCurrentPass(-1);
        }
}

// Dropping the effect is what satisfies the destructor's assertion. Afterwards UpdateArea returns
// 0 and Render returns early.
void lndDraftNode::Release()
{
    m_pGrid.reset();
    m_vPatches.clear();
    m_pDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>();
    m_pIndices.reset();
    m_pFX.reset();
    m_pHeightTex.reset();
    m_pHeightmap = oxRefPtr<lndHeightMap>();
}

lndDraftManager::lndDraftManager() : m_pDraftRoot(OX_NEW(2) lndRoot) { m_pDraftRoot->SetName("DraftRoot"); }

lndDraftManager::~lndDraftManager() { Exit(); }

void lndDraftManager::Init(sgNode* gameSceneRoot, sgGraphEngine* graphEngine, lndHeightMap* heightMap,
                           lndRenderSettings* renderSettings)
{
    OX_ASSERT_TEXT(gameSceneRoot != nullptr, "CORE", "_pGameSceneRoot", "%s", "");
    OX_ASSERT_TEXT(graphEngine != nullptr, "CORE", "_pGraphEngine", "%s", "");
    OX_ASSERT_TEXT(heightMap != nullptr, "CORE", "_pHeightMap", "%s", "");
    OX_ASSERT_TEXT(renderSettings != nullptr, "CORE", "_pRenderSettings", "%s", "");
    m_pGameSceneRoot = oxRefPtr<sgNode>(gameSceneRoot);
    m_pGraphEngine = oxRefPtr<sgGraphEngine>(graphEngine);
    m_pHeightMap = oxRefPtr<lndHeightMap>(heightMap);
    m_pRenderSettings = renderSettings;
    // Only the root is attached here. It stays without a draft node until SetRebuild and then
    // Refresh are called.
    if (m_pGameSceneRoot && m_pDraftRoot)
        m_pGameSceneRoot->AddChild(m_pDraftRoot);
    UpdateVisibility();
}

void lndDraftManager::Refresh()
{
    // While another display mode is on, the rebuild request is left set, so it is served by the
    // first Refresh after the flag returns to 0.
    if (!m_pRenderSettings || m_pRenderSettings->GetDisplayFlag() != 0 || !m_bRebuild || !m_pDraftRoot)
        return;
    m_bRebuild = false;
    // The old node goes first, so the root does not gather a second one.
    Clear();
    lndDraftNodePtr node(OX_NEW(2) lndDraftNode);
    node->Init(m_pHeightMap.Get(), m_pRenderSettings);
    m_pDraftRoot->AddChild(oxRefPtr<sgNode>(node.Get()));
    UpdateVisibility();
}

void lndDraftManager::UpdateVisibility()
{
    // Without render settings the root is hidden.
    if (m_pDraftRoot)
        static_cast<lndRoot&>(*m_pDraftRoot).SetVisible(m_pRenderSettings && m_pRenderSettings->GetDisplayFlag() == 0);
}

lndDraftNode* lndDraftManager::GetNode() const
{
    // Only the first child is looked at, and its class is checked before the cast.
    if (!m_pDraftRoot || m_pDraftRoot->GetNbChild() == 0)
        return nullptr;
    oxRefPtr<sgNode> first = m_pDraftRoot->GetChild(0);
    return first && first->GetClassID() == ggEClassID_LANDSCAPE_DRAFT ? static_cast<lndDraftNode*>(first.Get())
                                                                      : nullptr;
}

void lndDraftManager::UpdateArea(s32 x, s32 y, s32 width, s32 height)
{
    // Exit clears the graph engine, so updates arriving after it are ignored.
    if (!m_pDraftRoot || !m_pGraphEngine)
        return;
    for (u32 i = 0; i < m_pDraftRoot->GetNbChild(); ++i)
    {
        oxRefPtr<sgNode> child = m_pDraftRoot->GetChild(i);
        if (child && child->GetClassID() == ggEClassID_LANDSCAPE_DRAFT)
            static_cast<lndDraftNode&>(*child).UpdateArea(x, y, width, height);
    }
}

void lndDraftManager::SetCursor(const P3f& point, f32 radius, f32 softness)
{
    if (lndDraftNode* node = GetNode())
        node->SetCursor(point, radius, softness);
}

void lndDraftManager::Clear()
{
    if (!m_pDraftRoot)
        return;
    while (m_pDraftRoot->GetNbChild() > 0)
    {
        oxRefPtr<sgNode> child = m_pDraftRoot->GetChild(0);
        // A null child could not be removed, and the loop would never end without this break.
        if (!child)
            break;
        // Release has to come before RemoveChild, which may give up the parent's last hold on the
        // node; the local reference keeps it alive until the end of this pass.
        if (child->GetClassID() == ggEClassID_LANDSCAPE_DRAFT)
            static_cast<lndDraftNode&>(*child).Release();
        m_pDraftRoot->RemoveChild(child.Get());
    }
}

void lndDraftManager::Exit()
{
    // The node is released before the root leaves the scene. The root itself is kept, so a later
    // Init can attach it again.
    Clear();
    if (m_pDraftRoot)
        m_pDraftRoot->DetachFromParent();
    m_pGameSceneRoot = oxRefPtr<sgNode>();
    m_pGraphEngine = oxRefPtr<sgGraphEngine>();
}
