#include "lndHeightMap.h"

#include <cmath>

#include "oxMem.h"

namespace
{
f32 HeightMapClamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
} // namespace

lndHeightMap::lndHeightMap() : m_pMap(OX_NEW(2) lndFloatMap()) {}

lndHeightMap::~lndHeightMap() = default;

P2f lndHeightMap::WorldToGrid(f32 x, f32 y) const
{
    return P2f(HeightMapClamp01(x / m_fWidth + 0.5f) * (f32)m_pMap->GetWidth(),
               HeightMapClamp01(y / m_fDepth + 0.5f) * (f32)m_pMap->GetHeight());
}

P2s32 lndHeightMap::WorldToCell(f32 x, f32 y) const
{
    const P2f grid = WorldToGrid(x, y);
    return P2s32((s32)std::floor(grid.x), (s32)std::floor(grid.y));
}

f32 lndHeightMap::GetCellHeight(f32 x, f32 y) const
{
    const P2s32 cell = WorldToCell(x, y);
    return m_pMap->Get((u32)cell.x, (u32)cell.y) * m_fScale;
}
