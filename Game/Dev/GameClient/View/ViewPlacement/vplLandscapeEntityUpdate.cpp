/*
 * Works out the terrain heights a placed entity needs from the entities around it. Setup checks
 * the footprint, derives the grid area and collects the neighbours; Compute then lets each
 * neighbour propose heights cell by cell, in list order, through road profiles, samples and
 * layouts. A second pass drops or adjusts those proposals by limit, water and terrain clamp. The
 * per-cell arrays all share one index, row times width plus column, and s_fNoHeight marks a cell
 * to leave alone. Compute relies on the area and neighbours of the last successful Setup.
 */
#include "vplLandscapeEntityUpdate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ceEntity.h"
#include "lndHeightMap.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "sbPlacementRuler.h"
#include "sclCollisionShape.h"
#include "slvLevelManager.h"
#include "sltCoLayouts.h"
#include "vplLandscapeTerraformingManager.h"

namespace
{
// The ruler's own default, for a placement without a running ruler.
constexpr f32 k_fDefaultWaterDiffMin = 0.6f;

bool EntityUpdateFinite(const P3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
} // namespace

// Returns -1 when there is no height data, so callers can tell that from a real extent of 0.
f32 vplGetLayoutHeightExtent(const sltCoLayouts* layouts)
{
    if (!layouts || !layouts->GetHeightData().m_bPresent)
        return -1.0f;
    const sltLayoutHeightData& data = layouts->GetHeightData();
    return data.m_afExtent[0] + data.m_afExtent[1];
}

vplLandscapeEntityUpdate::vplLandscapeEntityUpdate(const vplTerraformingParams& params) : vplLandscapeUpdate(params) {}

vplLandscapeEntityUpdate::~vplLandscapeEntityUpdate() = default;

// Drops only the computed heights; footprint, area and neighbours stay, so Compute can fill them
// again.
bool vplLandscapeEntityUpdate::Clear()
{
    m_vHeights.clear();
    return true;
}

// Copies the provider's points and hands over to the list version, which ignores its last
// argument, so the provider is not needed after the call.
bool vplLandscapeEntityUpdate::Setup(const P3f& position, const P3f& normal, const vplPointListProvider& provider)
{
    oxVector<P2f> footprint;
    const u32 count = provider.GetPointCount();
    footprint.reserve(count);
    for (u32 i = 0; i < count; ++i)
        footprint.push_back(provider.GetPoint(i));
    return Setup(position, normal, footprint, &provider);
}

bool vplLandscapeEntityUpdate::Setup(const P3f& position, const P3f& normal, const oxVector<P2f>& footprint,
                                     const void*)
{
    if (footprint.size() < 3)
        return false;
    bool finite = EntityUpdateFinite(position) && EntityUpdateFinite(normal);
    for (const P2f& point : footprint)
        finite = finite && std::isfinite(point.x) && std::isfinite(point.y);
    if (!finite)
    {
        OX_ERROR("VIEWPLACEMENT",
                 "vplLandscapeEntityUpdate::Setup: a position, normal or footprint point is not a number");
        return false;
    }
    vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!landscape)
        return false;
    // Members change from here on, so only a true return means that the whole state belongs to
    // this footprint.
    m_oPosition = position;
    m_oNormal = normal;
    const P2f cell = landscape->GetCellSize();
    const f32 diagonal = std::sqrt(cell.x * cell.x + cell.y * cell.y);

    m_vFootprint = footprint;
    P2f low = footprint[0], high = footprint[0];
    for (const P2f& point : footprint)
    {
        low = P2f(std::fmin(low.x, point.x), std::fmin(low.y, point.y));
        high = P2f(std::fmax(high.x, point.x), std::fmax(high.y, point.y));
    }
    // One cell diagonal is added so that grid points just outside the widened footprint are still
    // part of the area.
    const f32 widening = m_oParams.GetWidening() + diagonal;

    // The plane's height is found by dividing by normal.z, so a vertical plane has no height to
    // give.
    if (normal.z == 0.0f)
    {
        OX_ERROR("VIEWPLACEMENT", "vplLandscapeEntityUpdate::Setup: the normal (%g, %g, %g) lies in the ground plane",
                 (double)normal.x, (double)normal.y, (double)normal.z);
        return false;
    }
    f32 lowest = std::numeric_limits<f32>::max(), highest = std::numeric_limits<f32>::lowest();
    for (const P2f& point : footprint)
    {
        // Solves the plane equation for z at the footprint point. With position (0, 0, 10) and
        // normal (0.6, 0, 0.8), a point at x = 4 lies at 10 - 2.4 / 0.8 = 7.
        const f32 z = position.z - (normal.x * (point.x - position.x) + normal.y * (point.y - position.y)) / normal.z;
        lowest = std::fmin(lowest, z);
        highest = std::fmax(highest, z);
    }
    m_fLowestHeight = lowest - s_fHeightMargin;
    m_fHighestHeight = highest + s_fHeightMargin;

    // The widened rectangle in cells, clipped to the landscape.
    const P2f size = landscape->GetSize();
    const P2u32 grid = landscape->GetGridSize();
    // World coordinates have their origin at the landscape's centre, hence the 0.5. With an extent
    // of 1000 and 500 cells, -500 falls in cell 0, 0 in cell 250 and 3 in cell 251.
    auto toCell = [](f32 world, f32 extent, u32 cells) {
        return std::floor(((f64)world / (f64)extent + 0.5) * (f64)cells);
    };
    // Clipped while still f64, so that a footprint far outside cannot overflow the casts to cell
    // numbers.
    const f64 cx0 = std::fmax(toCell(low.x - widening, size.x, grid.x), 0.0);
    const f64 cy0 = std::fmax(toCell(low.y - widening, size.y, grid.y), 0.0);
    const f64 cx1 = std::fmin(toCell(high.x + widening, size.x, grid.x), (f64)grid.x - 1.0);
    const f64 cy1 = std::fmin(toCell(high.y + widening, size.y, grid.y), (f64)grid.y - 1.0);
    if (!(cx1 >= cx0 && cy1 >= cy0))
        return false; // nothing of it on the landscape
    const u64 width = (u64)(cx1 - cx0) + 1, height = (u64)(cy1 - cy0) + 1;
    // Both sides are u64, so the product cannot wrap round and slip under the budget.
    if (width * height > E_MAX_CELLS)
    {
        OX_ERROR("VIEWPLACEMENT", "vplLandscapeEntityUpdate::Setup: %llu x %llu cells exceed the budget of %u cells",
                 (unsigned long long)width, (unsigned long long)height, (u32)E_MAX_CELLS);
        return false;
    }

    m_vpNeighbours.clear();
    // Twice the widening, because a neighbour's own ground may reach into the area although the
    // neighbour stands outside it.
    const f32 reach = 2.0f * widening;
    manager->QueryEntities(P2f(low.x - reach, low.y - reach), P2f(high.x + reach, high.y + reach), m_vpNeighbours);
    return SetArea((s32)cx0, (s32)cy0, (u32)width, (u32)height);
}

// Starts from scratch on each call. Without a landscape or an area it leaves every cell without a
// height and the total at 0.
void vplLandscapeEntityUpdate::Compute()
{
    m_fTotalHeightChange = 0.0f;
    m_vInfluence.clear();
    const u32 width = m_uWidth, rows = m_uHeight;
    const s32 originX = m_iX, originY = m_iY;
    const size_t count = (size_t)width * rows;
    m_vHeights.assign(count, s_fNoHeight);
    vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!landscape || count == 0)
        return;
    const f32 water = slvLevelManager::GetWaterLevel();
    const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
    const f32 waterDiff = ruler ? ruler->GetWaterDiffMin() : k_fDefaultWaterDiffMin;

    // Present heights; a cell below the water is never asked.
    m_vPresent.resize(count);
    // A cell stays free until a proposal claims it; a free cell above its limit is given up in the
    // last pass.
    m_vFree.assign(count, 1);
    // A road's candidates: the weight each cell holds, whether every candidate it took was
    // dig-only, and whether a road gave it its height.
    m_vWeights.assign(count, 0.0f);
    m_vOnlyDig.assign(count, 1);
    m_vRoadTaken.assign(count, 0);
    f32* const heights = m_vHeights.data();
    f32* const present = m_vPresent.data();
    u8* const free = m_vFree.data();
    // Read once into an array, since the neighbour loop may visit the same cell many times.
    for (u32 row = 0, k = 0; row < rows; ++row)
        for (u32 column = 0; column < width; ++column, ++k)
            present[k] = landscape->GetHeight((u32)(originX + (s32)column), (u32)(originY + (s32)row));
    // The grid points' world corners, as the landscape's GridToWorld gives them.
    const P2f cellSize = landscape->GetCellSize();
    const P2f halfSize = landscape->GetSize() * 0.5f;
    const P3f& reference = manager->GetInfluencePoint();
    const P2s32 referenceCell = landscape->WorldToCell(reference.x, reference.y);
    // Outside the area the index is -1, which no cell number equals, so no influence is recorded.
    // The signed 64-bit type keeps that comparison true.
    const s64 referenceIndex =
        IsInside(referenceCell.x, referenceCell.y) ? (s64)IndexOf(referenceCell.x, referenceCell.y) : -1;
    // The source of the reference cell's height, kept for the influence segment; later proposals
    // overwrite earlier ones.
    const vplTerrainRecord* decidingRecord = nullptr;
    const vplTerrainSample* decidingSample = nullptr;

    // The cell query, neighbour by neighbour over the cells each one may cover:
    // each cell still sees the neighbours in their order.
    for (ceEntity* neighbour : m_vpNeighbours)
    {
        const vplTerrainRecord* record = manager->GetTerrainRecord(neighbour);
        // Bounds with max below min mean an empty record; the negated form also skips bounds
        // holding NaN.
        if (!record || !(record->m_oMax.x >= record->m_oMin.x && record->m_oMax.y >= record->m_oMin.y))
            continue;
        // A road reaches beyond its shape by the outer widths of its sections.
        const bool road = record->m_oReachMax.x >= record->m_oReachMin.x;
        // The visited box is the union of shape and reach, since a road may shape ground on which
        // it does not stand.
        const P2f visitMin = road ? P2f(std::min(record->m_oMin.x, record->m_oReachMin.x),
                                        std::min(record->m_oMin.y, record->m_oReachMin.y))
                                  : record->m_oMin;
        const P2f visitMax = road ? P2f(std::max(record->m_oMax.x, record->m_oReachMax.x),
                                        std::max(record->m_oMax.y, record->m_oReachMax.y))
                                  : record->m_oMax;
        const P2s32 low = landscape->WorldToCell(visitMin.x, visitMin.y);
        const P2s32 high = landscape->WorldToCell(visitMax.x, visitMax.y);
        // One spare cell on each side takes in points on the border; the exact tests follow per
        // cell. A neighbour wholly outside the area gives an empty range and its loops do not run.
        const s32 x0 = std::max(low.x - 1, originX), y0 = std::max(low.y - 1, originY);
        const s32 x1 = std::min(high.x + 1, originX + (s32)width - 1);
        const s32 y1 = std::min(high.y + 1, originY + (s32)rows - 1);
        const sbCoBasePosition* position = record->m_pPosition;
        const sltLayoutHeightData* ownData = record->m_pLayouts ? &record->m_pLayouts->GetHeightData() : nullptr;
        for (s32 y = y0; y <= y1; ++y)
        {
            const f32 worldY = (f32)y * cellSize.y - halfSize.y;
            for (s32 x = x0; x <= x1; ++x)
            {
                const u32 cell = (u32)(x - originX) + (u32)(y - originY) * width;
                const f32 ground = present[cell];
                // Submerged ground never receives a proposal, so such a cell keeps s_fNoHeight to
                // the end.
                if (ground < water)
                    continue;
                const P2f point((f32)x * cellSize.x - halfSize.x, worldY);
                if (road)
                {
                    // Road profiles come before the Covers test, because a road's outer widths lie
                    // beyond the bounds that test checks. Height, weight and dig-only state carry
                    // over from profile to profile and from road to road.
                    bool taken = false, onlyDig = m_vOnlyDig[cell] != 0;
                    for (const vplRoadSegmentProfile& profile : record->m_vRoadProfiles)
                        profile.ApplyToCell(heights[cell], m_vWeights[cell], onlyDig, ground, point, taken);
                    m_vOnlyDig[cell] = onlyDig ? 1 : 0;
                    if (taken)
                    {
                        m_vRoadTaken[cell] = 1;
                        // A road claims its cell, so the limit test for free cells no longer
                        // applies to it.
                        free[cell] = 0;
                        if (cell == referenceIndex)
                        {
                            decidingRecord = record;
                            decidingSample = nullptr;
                        }
                    }
                }
                if (!record->Covers(point))
                    continue;
                f32 height = heights[cell];
                if (!record->m_vSamples.empty())
                {
                    bool isFree = free[cell] != 0;
                    f32 found = 0.0f;
                    // Each sample sees the height left by the one before it, so their order can
                    // matter.
                    for (const vplTerrainSample& sample : record->m_vSamples)
                        if (sample.Propose(point, height, found, isFree) && cell == referenceIndex)
                            decidingSample = &sample;
                    // A height changed by a sample counts as one full candidate in the weights
                    // that later roads receive.
                    if (height != heights[cell])
                        m_vWeights[cell] = 1.0f;
                    free[cell] = isFree ? 1 : 0;
                    heights[cell] = height;
                }
                if (!position || !record->ShapeContains(x, y, point))
                    continue;
                // Starts as no height and no part, so whatever GetHeightAt leaves unset can be
                // recognised below.
                f32 proposed = s_fNoHeight;
                s32 part = -1;
                position->GetHeightAt(proposed, part, P3f(point.x, point.y, ground));
                const sltLayoutHeightData* data = ownData;
                // When a part of the neighbour lies under the point, its layout replaces the
                // neighbour's own. A part without layouts gives null, and the cell is skipped
                // rather than falling back to the neighbour's data.
                if (part >= 0)
                    if (ceEntity* partEntity = position->GetPartEntity(part))
                    {
                        const auto* layouts =
                            dynamic_cast<const sltCoLayouts*>(partEntity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
                        data = layouts ? &layouts->GetHeightData() : nullptr;
                    }
                if (!data || !data->m_bPresent)
                    continue;
                // The offset is taken only from a real height; subtracting it from the marker
                // would turn it into a number that no longer compares as no height.
                if (proposed != s_fNoHeight)
                    proposed -= data->m_fHeightOffset;
                // On success proposed holds the combined height, which is why it is stored back as
                // it is.
                if (vplLandscapeTerraformingManager::s_Combine(proposed, height, 1.0f, data->m_bPresent))
                {
                    heights[cell] = proposed;
                    m_vWeights[cell] = 1.0f;
                    if (cell == referenceIndex)
                        decidingRecord = record;
                }
            }
        }
    }

    // The limits, the water and the clamp.
    const bool pending = !manager->GetUpdates().empty();
    const vplTerraformingParams& params = m_oParams;
    f32 total = 0.0f;
    for (u32 row = 0, k = 0; row < rows; ++row)
        for (u32 column = 0; column < width; ++column, ++k)
        {
            f32 target = heights[k];
            if (target == s_fNoHeight)
                continue;
            const f32 ground = present[k];
            // Roads that may only dig leave a cell alone that they would raise.
            if (m_vRoadTaken[k] != 0 && m_vOnlyDig[k] != 0 && ground < target)
            {
                heights[k] = s_fNoHeight;
                continue;
            }
            const f32 limit =
                pending ? manager->GetCellLimit((u32)(originX + (s32)column), (u32)(originY + (s32)row)) : ground;
            if (free[k] != 0 && limit < target)
            {
                heights[k] = s_fNoHeight; // nothing claimed a cell above its limit
                continue;
            }
            // Reported before the water test, so the manager learns the deciding source even if
            // that test then drops the cell.
            if (k == referenceIndex)
                manager->SetDeciding(decidingRecord, decidingSample);
            // A cell whose limit lies under water is left alone, although its present ground
            // passed the earlier water test.
            if (water > limit)
            {
                heights[k] = s_fNoHeight;
                continue;
            }
            // Keeps built ground clear of the water: with water at 5, a difference of 0.6 and a
            // limit of 7, a target of 5.2 becomes 5.6. A limit exactly at water level changes
            // nothing.
            if (water < limit && target < water + waterDiff)
                target = water + waterDiff;
            // Runs after the water adjustment, so the clamp has the last word on the height.
            params.ClampToTerrain(target, ground);
            // A plain sum of height differences, raised and lowered alike, not multiplied by the
            // cell area.
            total += std::fabs(target - ground);
            heights[k] = target;
            // Matches at most one cell, so a Compute adds at most one segment.
            if (k == referenceIndex)
                AddInfluence(decidingRecord, decidingSample,
                             landscape->GridToWorld((u32)(originX + (s32)column), (u32)(originY + (s32)row)), target);
        }
    m_fTotalHeightChange = total;
}

// A sample takes precedence over the record. With neither, nothing is added, as there is no source
// to start the segment from.
void vplLandscapeEntityUpdate::AddInfluence(const vplTerrainRecord* record, const vplTerrainSample* sample,
                                            const P2f& point, f32 target)
{
    // The deciding sample's rectangle at its proposed height, else the deciding record's bounds.
    P2f low, high;
    f32 height = target;
    if (sample)
    {
        low = sample->m_oMin;
        high = sample->m_oMax;
        height = sample->m_fHeight;
    }
    else if (record)
    {
        low = record->m_oMin;
        high = record->m_oMax;
    }
    else
        return;
    // Picks the nearest point of the rectangle: for 10 to 20 by 0 to 5, the point (25, 3) gives
    // (20, 3). The inner max keeps the upper bound from falling below the lower, which std::clamp
    // requires.
    const P2f from(std::clamp(point.x, low.x, std::max(low.x, high.x)),
                   std::clamp(point.y, low.y, std::max(low.y, high.y)));
    m_vInfluence.push_back(vplInfluenceSegment{P3f(from.x, from.y, height), P3f(point.x, point.y, target)});
}
