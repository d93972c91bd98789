/*
 * Keeps the coarse picture of distant roads: a grid of cells flagged by camera distance, a list of
 * shared tiles, and the flat quads queued for the current frame. UpdateCells sets the flags that
 * callers read through GetCell; sections found far are queued with AddFarSection, and Render
 * copies their quads into one dynamic vertex buffer and draws it batch by batch. Tiles are drawn
 * when first asked for, or by Update once textures exist again, with m_bTilesDirty linking the
 * two. Ignite makes the device objects and signal connections, and Stop undoes both and destroys
 * the tiles.
 */
#include "dtLodTransportManager.h"

#include <algorithm>
#include <cmath>

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "cbSave.h"
#include "cglTimerSignal.h"
#include "cmNotificationIds.h"
#include "dtLodRoadRenderer.h"
#include "dtLodTile.h"
#include "dtRoadSectionSet.h"
#include "ggRenderFlags.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbSceneManager.h"
#include "sgRenderContext.h"
#include "slvLevelManager.h"

namespace
{
constexpr s32 k_GameScene = 0;
constexpr u32 k_LodMapWriteDiscard = 4;
constexpr u32 k_LodTriangleList = 4;

// The cell index along one axis of a coordinate, clamped to the grid.
u32 CellIndex(f32 coordinate, f32 size)
{
    // With a size of 4096 a cell is 256 wide: coordinate 300 gives 2348 / 256 = 9.17, so cell 9,
    // while 2048 gives 16 and is clamped to 15. A size of zero puts everything in cell 0.
    const f32 cell = size / (f32)dtLodTransportManager::k_CellsPerSide;
    const f32 at = cell > 0.0f ? (size * 0.5f + coordinate) / cell : 0.0f;
    // Written as a negation so that a coordinate that is not a number also ends in cell 0;
    // converting it, or a negative value, to unsigned would be undefined.
    if (!(at > 0.0f))
        return 0;
    return std::min((u32)at, dtLodTransportManager::k_CellsPerSide - 1);
}
} // namespace

// The cells get centres at construction, so GetCell works before Ignite has run.
dtLodTransportManager::dtLodTransportManager()
{
    m_sName = s_szInstanceName;
    RebuildCells();
}

dtLodTransportManager::~dtLodTransportManager()
{
    // The slots capture this, so they are cut before the tiles they work on are deleted.
    m_Update.disconnect();
    m_DeviceLost.disconnect();
    m_DeviceReset.disconnect();
    m_ShaderReload.disconnect();
    for (dtLodTile* tile : m_vpTiles)
        delete tile;
}

bool dtLodTransportManager::Init()
{
    const bool result = cmBaseManager::Init();
    m_pTextureRenderer = std::make_unique<dtLodRoadRenderer>();
    return result;
}

bool dtLodTransportManager::Exit()
{
    cmBaseManager::Exit();
    // From here the renderer is null, which is why the other methods test it before each use.
    m_pTextureRenderer.reset();
    return true;
}

bool dtLodTransportManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    RebuildCells();
    // Assigning a new connection does not end the old one, so a second Ignite without this would
    // run each handler twice.
    m_DeviceLost.disconnect();
    m_DeviceReset.disconnect();
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        m_DeviceLost = engine->ConnectOnLostDevice([this] { OnDeviceLost(); });
        m_DeviceReset = engine->ConnectOnResetDevice([this] { OnDeviceReset(); });
    }
    m_Update.disconnect();
    if (context.m_pFirstSignal)
        m_Update = context.m_pFirstSignal->GetSignal().connect(100, [this](const cglTimeDesc& time) { Update(time); });
    m_bTilesDirty = false;
    if (m_pTextureRenderer && m_pTextureRenderer->CreateTextures())
        // Tiles asked for while there was no texture are drawn at the next update.
        for (const dtLodTile* tile : m_vpTiles)
            m_bTilesDirty = m_bTilesDirty || !tile->IsPlaced();
    CreateResources();
    return result;
}

bool dtLodTransportManager::Stop()
{
    const bool result = cmBaseManager::Stop();
    m_Update.disconnect();
    m_DeviceLost.disconnect();
    m_DeviceReset.disconnect();
    if (m_pTextureRenderer)
        m_pTextureRenderer->Release();
    // Pointers handed out by GetOrCreateTile are dangling after this loop; holders must ask again
    // after the next Ignite.
    for (dtLodTile* tile : m_vpTiles)
        delete tile;
    m_vpTiles.clear();
    ClearFarSections();
    ReleaseResources();
    return result;
}

void dtLodTransportManager::CreateResources()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without a device the buffers and shader stay null, and Render then returns early.
    if (!engine || !engine->GetDeviceContext())
        return;
    m_iBatchCapacity = k_BatchCapacity;
    m_rpVertexDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    // The elements must add up to k_VertexSize: 12 bytes of position, 4 of packed colour, 8 of
    // texture coordinates and 4 for the single float make 28.
    m_rpVertexDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    m_rpVertexDeclaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_NORMAL, 0);
    m_rpVertexDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    m_rpVertexDeclaration->AddElement(WrapperDx11::VertexType_FLOAT1, WrapperDx11::VertexUsage_TEXCOORD, 1);
    m_spVertexBuffer = WrapperDx11::VertexBuffer::s_Create(4 * m_iBatchCapacity, k_VertexSize, "vtx/dtLodTransport",
                                                           nullptr, true, false);
    oxVector<u16> indices;
    indices.reserve(6 * m_iBatchCapacity);
    // Each quad is two triangles over four vertices of its own; quad 1 gives 4, 6, 5 and 4, 7, 6.
    // The highest index is 4 * 4999 + 3 = 19999, and 16-bit indices would allow a capacity of
    // 16384 quads at most.
    for (u32 quad = 0; quad < m_iBatchCapacity; ++quad)
        for (u32 corner : {0u, 2u, 1u, 0u, 3u, 2u})
            indices.push_back((u16)(4 * quad + corner));
    m_spIndexBuffer = WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    m_spShader = boost::shared_ptr<ShaderDx11::Shader>(OX_NEW(25) ShaderDx11::Shader(),
                                                       [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_spShader->Create(oxString("RoadLod"), oxString(), false);
    m_ShaderReload.disconnect();
    if (WrapperDx11::Effect* effect = const_cast<WrapperDx11::Effect*>(m_spShader->PeekEffect()))
        m_ShaderReload = effect->ConnectOnReload([this] { OnShaderReloaded(); });
    // The signal reports later reloads only, so the handles are fetched by hand this first time.
    OnShaderReloaded();
}

void dtLodTransportManager::ReleaseResources()
{
    m_ShaderReload.disconnect();
    m_spVertexBuffer.reset();
    m_spIndexBuffer.reset();
    m_rpVertexDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>();
    m_spShader.reset();
    // The handles belong to the effect, so they are dropped together with the shader.
    m_hTechnique = nullptr;
    m_hAlphaValue = nullptr;
}

// A reload replaces the effect's contents, so handles taken before it must not be used again. With
// no effect both become null and Render draws nothing.
void dtLodTransportManager::OnShaderReloaded()
{
    const WrapperDx11::Effect* effect = m_spShader ? m_spShader->PeekEffect() : nullptr;
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    m_hTechnique = fx ? fx->GetTechniqueByName("tLodRoad") : nullptr;
    m_hAlphaValue = fx ? fx->GetVariableByName("AlphaValue") : nullptr;
}

dtLodTile* dtLodTransportManager::GetOrCreateTile(const oxVector<dtLodTileSource>& sources, const P2f& size)
{
    // The key is computed once, then used for every comparison and stored in a new tile. The
    // search is linear over all tiles, so callers should keep the returned pointer instead of
    // asking each frame.
    const u64 key = dtLodTile::s_ComputeKey(sources, size);
    for (dtLodTile* tile : m_vpTiles)
        if (tile->Matches(sources, size, key))
            return tile;
    dtLodTile* tile = new dtLodTile(sources, size, key);
    m_vpTiles.push_back(tile);
    RenderTile(*tile);
    return tile;
}

void dtLodTransportManager::RenderTile(dtLodTile& tile)
{
    if (!m_pTextureRenderer || !m_pTextureRenderer->HasTextures())
    {
        // One undrawn tile marks the whole set: Update then redraws every tile, not just this one.
        m_bTilesDirty = true;
        return;
    }
    m_pTextureRenderer->RenderTile(tile);
}

void dtLodTransportManager::Update(const cglTimeDesc&)
{
    // While textures are missing the flag stays set, so the redraw waits for a later frame instead
    // of being lost.
    if (!m_bTilesDirty || !m_pTextureRenderer || !m_pTextureRenderer->HasTextures())
        return;
    m_pTextureRenderer->BeginRefresh();
    for (dtLodTile* tile : m_vpTiles)
        m_pTextureRenderer->RenderTile(*tile);
    m_bTilesDirty = false;
}

// Only the textures go. The tiles stay alive, so sections may keep their pointers across a device
// reset.
void dtLodTransportManager::OnDeviceLost()
{
    if (m_pTextureRenderer)
        m_pTextureRenderer->ReleaseTextures();
}

void dtLodTransportManager::OnDeviceReset()
{
    if (m_pTextureRenderer)
        m_pTextureRenderer->CreateTextures();
    // Set even if the textures could not be made, since Update checks for them itself.
    m_bTilesDirty = true;
}

void dtLodTransportManager::AddFarSection(const dtRoadLodQuad* quad, bool preview)
{
    if (!quad)
        return;
    // Only the pointer is stored, so the quad must outlive the frame's Render calls. A preview
    // quad enters both lists: it is drawn opaque in pass 0 and again at 0.7 opacity in pass 1.
    m_vpFarSections.push_back(quad);
    if (preview)
        m_vpPreviewFarSections.push_back(quad);
}

void dtLodTransportManager::ClearFarSections()
{
    m_vpFarSections.clear();
    m_vpPreviewFarSections.clear();
}

void dtLodTransportManager::Render(sgRenderContext& context, u32 pass)
{
    if (!ggRenderFlagOn(ggERenderFlag_RoadDetail, true) || pass > 1)
        return;
    const oxVector<const dtRoadLodQuad*>& quads = pass == 0 ? m_vpFarSections : m_vpPreviewFarSections;
    if (quads.empty())
        return;
    DeviceContext* device = mgDevCtx();
    const boost::shared_ptr<WrapperDx11::Effect> effect = m_spShader ? m_spShader->GetEffect() : nullptr;
    if (!device || !m_spVertexBuffer || !m_spIndexBuffer || !effect || !effect->GetFX() || !m_hTechnique)
        return;
    m_iBatchCount = 0;
    m_pMapped = nullptr;
    device->SetIndexBuffer(*m_spIndexBuffer, 0);
    m_spVertexBuffer->SetStream(0, 0);
    if (effect->SetTechnique(m_hTechnique) != S_OK)
        return;
    m_spShader->ApplyParams(&context, false);
    effect->SetFloat(m_hAlphaValue, pass == 1 ? k_PreviewAlpha : 1.0f);
    // Without a texture the quads draw with none bound.
    static const boost::shared_ptr<WrapperDx11::Texture> s_None;
    effect->SetTexture("DiffTex", m_pTextureRenderer ? m_pTextureRenderer->GetTexture() : s_None);
    effect->Begin();
    effect->BeginPass(pass, m_rpVertexDeclaration.Get());
    for (const dtRoadLodQuad* quad : quads)
    {
        // Skipped before the lock, so a list without usable quads never maps the buffer.
        if (!quad->HasLodData())
            continue;
        // Locked once per batch, at its first quad; discarding gives fresh memory while the GPU
        // may still read the previous batch.
        if (m_iBatchCount == 0)
            m_pMapped = static_cast<u8*>(m_spVertexBuffer->Lock(k_LodMapWriteDiscard));
        // The pointer can only be null after a failed lock at count 0, so leaving the loop drops
        // no quad already written.
        if (!m_pMapped)
            break;
        quad->CopyVertices(m_pMapped + m_iBatchCount * dtRoadLodQuad::k_Size);
        ++m_iBatchCount;
        if (m_iBatchCount + 3 > m_iBatchCapacity)
            DrawBatch();
    }
    if (m_iBatchCount > 0)
        DrawBatch();
    effect->SetTexture("DiffTex", s_None);
    effect->SetCurrentPass(-1);
}

void dtLodTransportManager::DrawBatch()
{
    // Direct3D 11 cannot draw from a buffer that is still mapped, so the unlock comes first.
    if (m_pMapped)
        m_spVertexBuffer->Unlock();
    m_pMapped = nullptr;
    if (DeviceContext* device = mgDevCtx())
    {
        device->SetPrimitiveTopology(k_LodTriangleList);
        device->DrawIndexed(m_iBatchCount * 6, 0, 0);
    }
    // A count of zero makes Render lock the buffer again for its next quad.
    m_iBatchCount = 0;
}

bool dtLodTransportManager::CanSave(s32 flag)
{
    cmBaseManager::CanSave(flag);
    if (flag == 0)
        RebuildCells();
    return true;
}

bool dtLodTransportManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    // On loading, whatever the chunk holds is skipped, so the stream continues behind it.
    if (stream.IsLoading())
        tag.Skip();
    return tag.IsValid();
}

void dtLodTransportManager::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_SCENE_LOADED)
        RebuildCells();
}

// Cells are rewritten in place, so pointers from GetCell stay valid, though all cells count as
// near until the next UpdateCells. Without a scene manager the last known size is kept, 4096 at
// first.
void dtLodTransportManager::RebuildCells()
{
    if (sbSceneManager* scenes = sbSceneManager::s_FindInstance())
    {
        const sbSceneDimension size = scenes->GetSceneDimension(k_GameScene);
        m_fSizeX = size.m_fX;
        m_fSizeY = size.m_fY;
    }
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    for (u32 iy = 0; iy < k_CellsPerSide; ++iy)
        for (u32 ix = 0; ix < k_CellsPerSide; ++ix)
        {
            dtLodCell& cell = m_aCells[iy * k_CellsPerSide + ix];
            // For a size of 4096 the centres run from 0.5 * 256 - 2048 = -1920 to 1920, in steps
            // of 256.
            const f32 x = ((f32)ix + 0.5f) * m_fSizeX / (f32)k_CellsPerSide - m_fSizeX * 0.5f;
            const f32 y = ((f32)iy + 0.5f) * m_fSizeY / (f32)k_CellsPerSide - m_fSizeY * 0.5f;
            cell.m_Centre = P3f(x, y, level ? level->GetHeight(x, y, true) : 0.0f);
            cell.m_bFar = false;
            cell.m_bVeryFar = false;
        }
}

void dtLodTransportManager::UpdateCells(const P3f& camera)
{
    // Every distance to a camera that is not a number compares false: the cells would all be
    // near, every piece drawn.
    m_bCameraUsable = std::isfinite(camera.x) && std::isfinite(camera.y) && std::isfinite(camera.z);
    if (!m_bCameraUsable)
        return;
    // Squared distances avoid a root per cell. A centre 3000 away gives 9,000,000: above
    // 4,000,000, so far, but below 16,000,000, so not very far.
    const f32 far2 = k_FarDistance * k_FarDistance;
    for (dtLodCell& cell : m_aCells)
    {
        const f32 dx = cell.m_Centre.x - camera.x, dy = cell.m_Centre.y - camera.y, dz = cell.m_Centre.z - camera.z;
        const f32 d2 = dx * dx + dy * dy + dz * dz;
        cell.m_bFar = d2 > far2;
        cell.m_bVeryFar = d2 > 4.0f * far2;
    }
}

dtLodCell* dtLodTransportManager::GetCell(const P3f& position)
{
    // Rows follow y, as in RebuildCells. At size 4096, x = 300 and y = -100 give column 9 and row
    // 7, so index 7 * 16 + 9 = 121.
    return &m_aCells[CellIndex(position.y, m_fSizeY) * k_CellsPerSide + CellIndex(position.x, m_fSizeX)];
}
