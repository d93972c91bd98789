#include "vplLandscapeBuildingUpdate.h"

#include <cmath>

#include "lndHeightMap.h"
#include "oxVector.h"
#include "sclCollisionShape.h"
#include "slvLevelManager.h"
#include "vplLandscapeTerraformingManager.h"

vplLandscapeBuildingUpdate::vplLandscapeBuildingUpdate(const vplTerraformingParams& params) : vplLandscapeUpdate(params)
{}

vplLandscapeBuildingUpdate::~vplLandscapeBuildingUpdate() = default;

bool vplLandscapeBuildingUpdate::Build(const sclCollisionShape& shape, f32 baseHeight)
{
    sclBox2D box;
    shape.GetBoundingBox(box, 0.0f);
    return BuildFromBox(P2f(box.x0, box.y0), P2f(box.x1, box.y1), baseHeight);
}

bool vplLandscapeBuildingUpdate::BuildFromBox(const P2f& min, const P2f& max, f32 baseHeight)
{
    m_bBuilt = false;
    m_bOutOfTolerance = false;
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!landscape || !m_oParams.m_bEnabled || !std::isfinite(baseHeight) || !(max.x >= min.x && max.y >= min.y))
        return false;
    const f32 widen = m_oParams.m_fLevelWidth > 0.0f ? m_oParams.m_fLevelWidth : 0.0f;
    const P2f low(min.x - widen, min.y - widen), high(max.x + widen, max.y + widen);
    if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y))
        return false;
    // The grid points inside the widened box, clipped to the landscape.
    const P2u32 grid = landscape->GetGridSize();
    const P2f cell = landscape->GetCellSize();
    const P2f corner = landscape->GridToWorld(0, 0);
    const f64 fx0 = std::ceil(((f64)low.x - corner.x) / cell.x), fy0 = std::ceil(((f64)low.y - corner.y) / cell.y);
    const f64 fx1 = std::floor(((f64)high.x - corner.x) / cell.x), fy1 = std::floor(((f64)high.y - corner.y) / cell.y);
    const f64 x0 = fx0 < 0.0 ? 0.0 : fx0, y0 = fy0 < 0.0 ? 0.0 : fy0;
    const f64 x1 = fx1 > (f64)grid.x - 1.0 ? (f64)grid.x - 1.0 : fx1;
    const f64 y1 = fy1 > (f64)grid.y - 1.0 ? (f64)grid.y - 1.0 : fy1;
    if (x1 < x0 || y1 < y0)
        return false;
    if (!SetArea((s32)x0, (s32)y0, (u32)(x1 - x0) + 1u, (u32)(y1 - y0) + 1u))
        return false;
    m_oMin = low;
    m_oMax = high;
    m_fBaseHeight = baseHeight;
    m_fVolume = 0.0f;
    m_bBuilt = true;
    return true;
}

void vplLandscapeBuildingUpdate::Compute()
{
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!m_bBuilt || !landscape)
        return;
    m_vHeights.assign((size_t)m_uWidth * m_uHeight, s_fNoHeight);
    const f32 water = slvLevelManager::GetWaterLevel();
    const bool parallel = manager->GetUpdateBuildingOMP();
    const s32 rows = (s32)m_uHeight;
    const u32 width = m_uWidth;
    const f32 base = m_fBaseHeight, tolerance = m_oParams.m_fHeightMax;
    // One flag per row: every row writes only its own points and its own flag.
    oxVector<u8> rowOutside((size_t)m_uHeight, 0);
    f32* heights = m_vHeights.data();
    u8* outside = rowOutside.data();
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
    for (s32 j = 0; j < rows; ++j)
    {
        const u32 y = (u32)m_iY + (u32)j;
        for (u32 i = 0; i < width; ++i)
        {
            const u32 x = (u32)m_iX + i;
            const P2f point = landscape->GridToWorld(x, y);
            if (point.x < m_oMin.x || point.x > m_oMax.x || point.y < m_oMin.y || point.y > m_oMax.y)
                continue;
            const f32 terrain = landscape->GetHeight((s32)x, (s32)y);
            f32 height = base;
            m_oParams.ClampToTerrain(height, terrain);
            heights[(size_t)j * width + i] = height;
            if (terrain >= water && std::fabs(base - terrain) > tolerance)
                outside[j] = 1;
        }
    }
    // Summed in grid order, the same result whichever threads ran the rows.
    const P2f cell = landscape->GetCellSize();
    f64 volume = 0.0;
    bool out = false;
    for (u32 j = 0; j < m_uHeight; ++j)
    {
        out = out || rowOutside[j] != 0;
        for (u32 i = 0; i < width; ++i)
        {
            const f32 height = heights[(size_t)j * width + i];
            if (height != s_fNoHeight)
                volume += std::fabs((f64)height - landscape->GetHeight((s32)(m_iX + (s32)i), (s32)(m_iY + (s32)j)));
        }
    }
    m_bOutOfTolerance = out;
    m_fVolume = (f32)(volume * cell.x * cell.y);
}
