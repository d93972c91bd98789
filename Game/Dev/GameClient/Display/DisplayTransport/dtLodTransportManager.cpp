#include "dtLodTransportManager.h"

#include <algorithm>
#include <cmath>

#include "cbSave.h"
#include "cmNotificationIds.h"
#include "dtLodTile.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbSceneManager.h"
#include "slvLevelManager.h"

namespace
{
constexpr s32 k_GameScene = 0;

// The cell index along one axis of a coordinate, clamped to the grid.
u32 CellIndex(f32 coordinate, f32 size)
{
    const f32 cell = size / (f32)dtLodTransportManager::k_CellsPerSide;
    const f32 at = cell > 0.0f ? (size * 0.5f + coordinate) / cell : 0.0f;
    if (!(at > 0.0f))
        return 0;
    return std::min((u32)at, dtLodTransportManager::k_CellsPerSide - 1);
}
} // namespace

dtLodTransportManager::dtLodTransportManager()
{
    m_sName = s_szInstanceName;
    RebuildCells();
}

bool dtLodTransportManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    RebuildCells();
    return result;
}

dtLodTransportManager::~dtLodTransportManager()
{
    for (dtLodTile* tile : m_vpTiles)
        delete tile;
}

bool dtLodTransportManager::Stop()
{
    const bool result = cmBaseManager::Stop();
    for (dtLodTile* tile : m_vpTiles)
        delete tile;
    m_vpTiles.clear();
    return result;
}

dtLodTile* dtLodTransportManager::GetOrCreateTile(const oxVector<dtLodTileSource>& sources, const P2f& size)
{
    const u64 key = dtLodTile::s_ComputeKey(sources, size);
    for (dtLodTile* tile : m_vpTiles)
        if (tile->Matches(sources, size, key))
            return tile;
    dtLodTile* tile = new dtLodTile(sources, size, key);
    m_vpTiles.push_back(tile);
    return tile;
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
            const f32 x = ((f32)ix + 0.5f) * m_fSizeX / (f32)k_CellsPerSide - m_fSizeX * 0.5f;
            const f32 y = ((f32)iy + 0.5f) * m_fSizeY / (f32)k_CellsPerSide - m_fSizeY * 0.5f;
            cell.m_Centre = P3f(x, y, level ? level->GetHeight(x, y, true) : 0.0f);
            cell.m_bFar = false;
            cell.m_bVeryFar = false;
        }
}

void dtLodTransportManager::UpdateCells(const P3f& camera)
{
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
    return &m_aCells[CellIndex(position.y, m_fSizeY) * k_CellsPerSide + CellIndex(position.x, m_fSizeX)];
}
