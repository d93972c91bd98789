/*
 * Holds the pending landscape updates of a placement, answers height and cost questions about
 * them, and finally writes them into the height map. AddUpdate takes ownership and links
 * overlapping updates; Apply writes the valid ones, reports the entities on changed ground and
 * ends in Clear. Terrain records and shape bounds are built on first request and kept until Clear,
 * so pointers handed out die there. The landscape is either set directly or fetched through a
 * callback, and most methods have a defined answer when there is none. Where updates compete in a
 * height query, the lowest height wins.
 */
#include "vplLandscapeTerraformingManager.h"

#include <algorithm>
#include <cmath>

#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "dlvTerraformingManager.h"
#include "lndHeightMap.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "slvLevelManager.h"
#include "ssfPolygon.h"
#include "ssfPolygonWindow.h"
#include "sbCoBasePosition.h"
#include "sbEPrototypeSection.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "stCoTransportLine.h"
#include "sltCoLayouts.h"
#include "vplLandscapeUpdate.h"
#include "vplPSPlacement.h"
#include "mpPropertyManager.h"

namespace
{
enum : s32
{
    E_BASE_POSITION_COMPONENT = 26, // SBCOBASEPOSITION
};
} // namespace

// Offers the sample's height to a running result. The bounds are inclusive, and the three outputs
// change only on success: with a sample of 12 a current 15 becomes 12, while a current 10 stays.
// found receives the sample's weight, not a height.
bool vplTerrainSample::Propose(const P2f& point, f32& height, f32& found, bool& free) const
{
    if (point.x < m_oMin.x || point.x > m_oMax.x || point.y < m_oMin.y || point.y > m_oMax.y)
        return false;
    if (!vplLandscapeTerraformingManager::s_Combine(m_fHeight, height, m_fWeight, true))
        return false;
    height = m_fHeight;
    found = m_fWeight;
    free = false;
    return true;
}

// Answers from the coverage table when it exists and includes the grid point, else asks the shape.
// The table is indexed by x and y alone, so point must be the world position of that same grid
// point.
bool vplTerrainRecord::ShapeContains(s32 x, s32 y, const P2f& point) const
{
    if (!m_pShape)
        return false;
    if (!m_bCoverageKnown)
        return m_pShape->ContainsPoint(point);
    // A cell left of or below the table wraps to a huge unsigned value, so one comparison covers
    // both ends: first column 10 and x 9 give 4294967295.
    const u32 column = (u32)(x - m_oCell0.x), row = (u32)(y - m_oCell0.y);
    if (column >= m_oCellCount.x || row >= m_oCellCount.y)
        return m_pShape->ContainsPoint(point);
    return m_vCoverage[column + row * m_oCellCount.x] != 0;
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vplLandscapeTerraformingManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(vplLandscapeTerraformingManager)

void vplLandscapeTerraformingManager::s_FillPropertySet(mpPropertySet<vplLandscapeTerraformingManager>& set)
{
    set.AddVariable("UpdateBuildingOMP", &vplLandscapeTerraformingManager::m_bUpdateBuildingOMP, 0);
}

vplLandscapeTerraformingManager::vplLandscapeTerraformingManager() { m_sName = "vplLandscapeTerraformingManager"; }

bool vplLandscapeTerraformingManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // The setting is declared by the terraforming display, which reads it too.
    m_uPreviewLevel = 0;
    s32 level = 0;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        if (settings->GetInt("Render/PlacementTerraformingPreview", level) && level > 0)
            m_uPreviewLevel = (u32)level;
    return result;
}

// Harmless after Stop has already cleared: the update list is empty then, so nothing is deleted
// twice.
vplLandscapeTerraformingManager::~vplLandscapeTerraformingManager() { Clear(); }

bool vplLandscapeTerraformingManager::Stop()
{
    const bool result = cmBaseManager::Stop();
    Clear();
    return result;
}

void vplLandscapeTerraformingManager::SetLandscape(lndHeightMap* landscape) { m_pLandscape = landscape; }

lndHeightMap* vplLandscapeTerraformingManager::GetLandscape() const
{
    // A landscape set explicitly wins over the callback. With neither, the result is null, which
    // callers have to handle.
    if (m_pLandscape)
        return m_pLandscape.Get();
    return m_fnLandscapeSource ? m_fnLandscapeSource() : nullptr;
}

f32 vplLandscapeTerraformingManager::GetTerrainHeight(u32 x, u32 y) const
{
    return GetLandscape() ? GetLandscape()->GetHeight(x, y) : 0.0f;
}

bool vplLandscapeTerraformingManager::MeetsLandscape(const vplLandscapeUpdate& update) const
{
    // Without a landscape there is nothing to miss, so each update is accepted.
    if (!GetLandscape())
        return true;
    const P2s32 origin = update.GetOrigin();
    const P2u32 size = update.GetSize();
    const P2u32 grid = GetLandscape()->GetGridSize();
    // Summed in 64 bits so that a large origin cannot overflow. The end is exclusive: origin -5
    // with size 5 ends at 0 and misses the grid, size 6 covers grid point 0.
    const s64 x1 = (s64)origin.x + size.x, y1 = (s64)origin.y + size.y;
    return size.x > 0 && size.y > 0 && x1 > 0 && y1 > 0 && origin.x < (s64)grid.x && origin.y < (s64)grid.y;
}

// Takes ownership. An update off the landscape is deleted at once, so the caller must not use the
// pointer afterwards without knowing that it was kept.
void vplLandscapeTerraformingManager::AddUpdate(vplLandscapeUpdate* update, bool collectFeedbacks)
{
    if (!update)
        return;
    if (!MeetsLandscape(*update))
    {
        update->Clear();
        OX_DELETE(update);
        return;
    }
    // Linked before it is stored, so the new update does not meet itself in the list. GetHeight
    // reads these links when it is asked on behalf of one update.
    for (vplLandscapeUpdate* pending : m_vpUpdates)
        if (pending->Intersects(*update))
            update->Link(pending);
    m_vpUpdates.push_back(update);
    // An invalid update stays in the list and still shows in queries and previews; Apply is what
    // leaves it out. The feedback goes to the sink, or is deleted when there is none to take it.
    if (collectFeedbacks && !update->IsValid())
        if (scnFeedbackDefinition* definition = GetInvalidTerraformingFeedback())
            if (scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance())
                if (scnFeedback* feedback = feedbacks->CreateFeedback(definition))
                {
                    if (m_fnFeedbackSink)
                        m_fnFeedbackSink(oxVector<scnFeedback*>{feedback});
                    else
                        feedbacks->DeleteFeedback(feedback);
                }
    if (m_uPreviewLevel <= 1 || !GetLandscape())
        return;
    dlvTerraformingManager* display = dlvTerraformingManager::s_FindInstance();
    if (!display)
        return;
    const P2s32 origin = update->GetOrigin();
    const P2u32 size = update->GetSize();
    const P2u32 grid = GetLandscape()->GetGridSize();
    oxVector<P3f>& points = display->GetBorderPoints();
    for (u32 j = 0; j < size.y; ++j)
        for (u32 i = 0; i < size.x; ++i)
        {
            // Keeps just a band along the edges of the rectangle: with 10 columns, 0 to 3 and 7 to
            // 9 pass, and 4 to 6 pass only in a border row.
            if (!(i <= 3 || i + 3 >= size.x || j <= 3 || j + 3 >= size.y))
                continue;
            const s64 x = (s64)origin.x + i, y = (s64)origin.y + j;
            if (x < 0 || y < 0 || x >= (s64)grid.x || y >= (s64)grid.y)
                continue;
            const P2f world = GetLandscape()->GridToWorld((u32)x, (u32)y);
            points.push_back(P3f(world.x, world.y, GetLandscape()->GetHeight((s32)x, (s32)y)));
        }
}

f32 vplLandscapeTerraformingManager::GetHeight(u32 x, u32 y, bool* found, const vplLandscapeUpdate* within) const
{
    // With within given, only the updates linked to it are asked, not the whole list.
    const oxVector<vplLandscapeUpdate*>& candidates = within ? within->GetLinks() : m_vpUpdates;
    bool any = false;
    f32 lowest = 0.0f;
    for (const vplLandscapeUpdate* update : candidates)
    {
        if (!update->InRectangle((s32)x, (s32)y))
            continue;
        const f32 height = update->GetHeight((s32)x, (s32)y);
        if (height == vplLandscapeUpdate::s_fNoHeight)
            continue;
        // The lowest height among the updates wins, and the terrain is no competitor: updates at
        // 12 and 14 over ground at 11 give 12. The ground's height is returned only when no update
        // covers the point, and found then says false.
        if (!any || height < lowest)
            lowest = height;
        any = true;
    }
    if (found)
        *found = any;
    return any ? lowest : GetTerrainHeight(x, y);
}

// Deletes the pending updates and drops everything derived from them or from the shapes. Records
// and cached bounds hold plain pointers and copied bounds, so they must not outlive the placement
// they were built for.
void vplLandscapeTerraformingManager::Clear()
{
    for (vplLandscapeUpdate* update : m_vpUpdates)
    {
        update->Clear();
        OX_DELETE(update);
    }
    m_vpUpdates.clear();
    m_Records.clear();
    m_ShapeCache.clear();
    if (dlvTerraformingManager* display = dlvTerraformingManager::s_FindInstance())
        display->GetBorderPoints().clear();
    // Reset together with the records, so that neither pointer is left over from the cleared
    // state.
    m_pDebugRecord = nullptr;
    m_pDebugSample = nullptr;
}

f32 vplLandscapeTerraformingManager::GetTotalCost() const
{
    // Summed in double precision and rounded once at the end. Volumes of zero or less bring no
    // refund: 10, -4 and 5 at a factor of 2 cost 30.
    f64 sum = 0.0;
    for (const vplLandscapeUpdate* update : m_vpUpdates)
    {
        const f32 volume = update->GetVolume();
        if (volume > 0.0f)
            sum += volume;
    }
    return (f32)(sum * m_fCostFactor);
}

void vplLandscapeTerraformingManager::ComputeAll()
{
    for (vplLandscapeUpdate* update : m_vpUpdates)
        update->Compute();
}

namespace
{
// The network's lines and junctions keep their place on their own ground, and trees go
// through the tree-clearing record: none of them is touched by the ground under them.
bool TerraformIgnoresShape(const sclCollisionShape& shape)
{
    return shape.IsType(sclECollisionType_TRANSPORTLINE) || shape.IsType(sclECollisionType_TRANSPORTJUNCTION) ||
           shape.IsType(sclECollisionType_FOREST) || shape.IsType(sclECollisionType_TERRAINBORDER);
}
} // namespace

// Per valid update: compute, find the shapes on the ground about to change, then write the
// heights. Entities for which keeps answers true protect their ground and are not reported; the
// others are collected once each. The pending list is emptied in each case, even without a
// landscape, when nothing is written.
void vplLandscapeTerraformingManager::Apply(oxVector<ceEntity*>* touched, const KeepsGround& keeps)
{
    const f32 water = slvLevelManager::GetWaterLevel();
    bool rebuildWater = false;
    oxVector<vplTerrainRegion> regions;
    std::vector<sclCollisionShape*> shapes;
    std::vector<const sclCollisionShape*> kept;
    std::vector<sclBox2D> keptBoxes;
    oxVector<ceEntity*> entities;
    lndHeightMap* landscape = GetLandscape();
    if (landscape)
    {
        const P2u32 grid = landscape->GetGridSize();
        const f32 scale = landscape->GetScale();
        const P2f cell = landscape->GetCellSize();
        for (vplLandscapeUpdate* update : m_vpUpdates)
        {
            if (!update->IsValid())
                continue;
            update->Compute();
            shapes.clear();
            kept.clear();
            keptBoxes.clear();
            // Has to run before the heights are written: it compares the update with the
            // landscape's present heights, and afterwards it would find no difference.
            CollectShapesOnWrittenGround(*update, shapes);
            for (sclCollisionShape* shape : shapes)
            {
                if (TerraformIgnoresShape(*shape))
                    continue;
                ceEntity* entity = shape->GetEntity();
                if (!entity)
                    continue;
                if (keeps && keeps(entity))
                {
                    kept.push_back(shape);
                    // Parallel to kept. The bounds are fetched once here because the test below
                    // runs for each grid point.
                    keptBoxes.emplace_back();
                    shape->GetBoundingBox(keptBoxes.back(), 0.0f);
                }
                else if (std::find(entities.begin(), entities.end(), entity) == entities.end())
                    entities.push_back(entity);
            }
            const P2s32 origin = update->GetOrigin();
            const P2u32 size = update->GetSize();
            for (u32 j = 0; j < size.y; ++j)
                for (u32 i = 0; i < size.x; ++i)
                {
                    const s64 x = (s64)origin.x + i, y = (s64)origin.y + j;
                    // Only the landscape's own points are written.
                    if (x < 0 || y < 0 || x >= (s64)grid.x || y >= (s64)grid.y)
                        continue;
                    const f32 height = update->GetHeight((s32)x, (s32)y);
                    if (height == vplLandscapeUpdate::s_fNoHeight)
                        continue;
                    // The ground under what stays keeps its height.
                    if (!kept.empty())
                    {
                        const P2f point = landscape->GridToWorld((u32)x, (u32)y);
                        bool under = false;
                        for (size_t k = 0; k < kept.size() && !under; ++k)
                            under = s_StandsOn(*kept[k], keptBoxes[k], point, cell);
                        if (under)
                            continue;
                    }
                    // Only points really written count, so an update whose low points all lie
                    // under kept shapes triggers no water rebuild.
                    if (height < water)
                        rebuildWater = true;
                    // The map stores heights divided by its scale: a height of 10 at scale 0.5 is
                    // stored as 20. A scale of 0 would divide by zero, so the height is then
                    // stored as it is.
                    landscape->SetRawHeight((s32)x, (s32)y, scale != 0.0f ? height / scale : height);
                }
            const s32 lowX = origin.x > 1 ? origin.x - 1 : origin.x;
            const s32 lowY = origin.y > 1 ? origin.y - 1 : origin.y;
            const P2f low = landscape->GridToWorld((u32)lowX, (u32)lowY);
            const P2f high =
                landscape->GridToWorld((u32)(origin.x + (s32)size.x + 1), (u32)(origin.y + (s32)size.y + 1));
            regions.push_back(vplTerrainRegion{low.x, low.y, high.x - low.x, high.y - low.y});
        }
        // One call for all regions, once the last update has been written, so the refresh sees the
        // final heights where regions overlap.
        if (!regions.empty() && m_fnRegionRefresh)
            m_fnRegionRefresh(regions);
    }
    // The updates are no longer needed, and the collected entities live in a local list that this
    // does not touch.
    Clear();
    if (touched)
        for (ceEntity* entity : entities)
            if (std::find(touched->begin(), touched->end(), entity) == touched->end())
                touched->push_back(entity);
    if (rebuildWater && m_fnWaterRebuild)
        m_fnWaterRebuild();
}

// Appends the shapes standing on grid points whose height really changes. It gathers those points
// and their bounding area first, asks the shape query once for that area, then tests each shape
// found against the points. Without a landscape or a query callback, out is left as it was.
void vplLandscapeTerraformingManager::CollectShapesOnWrittenGround(const vplLandscapeUpdate& update,
                                                                   std::vector<sclCollisionShape*>& out) const
{
    const lndHeightMap* landscape = GetLandscape();
    if (!landscape || !m_fnShapeQuery)
        return;
    const P2u32 grid = landscape->GetGridSize();
    const P2s32 origin = update.GetOrigin();
    const P2u32 size = update.GetSize();
    std::vector<P2f> written;
    sclBox2D area;
    for (u32 j = 0; j < size.y; ++j)
        for (u32 i = 0; i < size.x; ++i)
        {
            const s64 x = (s64)origin.x + i, y = (s64)origin.y + j;
            if (x < 0 || y < 0 || x >= (s64)grid.x || y >= (s64)grid.y || !update.HasHeight((s32)x, (s32)y))
                continue;
            // A grid point given the height it has is left as it is.
            if (std::fabs(update.GetHeight((s32)x, (s32)y) - landscape->GetHeight((s32)x, (s32)y)) <= s_fUnchanged)
                continue;
            const P2f point = landscape->GridToWorld((u32)x, (u32)y);
            // The first written point sets all four sides, as the box holds no usable values
            // before it.
            area.x0 = written.empty() ? point.x : std::min(area.x0, point.x);
            area.y0 = written.empty() ? point.y : std::min(area.y0, point.y);
            area.x1 = written.empty() ? point.x : std::max(area.x1, point.x);
            area.y1 = written.empty() ? point.y : std::max(area.y1, point.y);
            written.push_back(point);
        }
    if (written.empty())
        return;
    const P2f cell = landscape->GetCellSize();
    // Widened by a cell because s_StandsOn reaches one cell around a point; a shape just outside
    // the written points could otherwise be missed by the query.
    area.x0 -= cell.x;
    area.y0 -= cell.y;
    area.x1 += cell.x;
    area.y1 += cell.y;
    std::vector<sclCollisionShape*> shapes;
    m_fnShapeQuery(area, shapes);
    for (sclCollisionShape* shape : shapes)
    {
        if (!shape || std::find(out.begin(), out.end(), shape) != out.end())
            continue;
        sclBox2D box;
        shape->GetBoundingBox(box, 0.0f);
        const auto under = [&](const P2f& point) { return s_StandsOn(*shape, box, point, cell); };
        // One written point under the shape is enough, and the search stops there.
        if (std::any_of(written.begin(), written.end(), under))
            out.push_back(shape);
    }
}

// Fetches the bounds on each call; loops over many points use the other overload with bounds they
// already hold.
bool vplLandscapeTerraformingManager::s_StandsOn(const sclCollisionShape& shape, const P2f& point, const P2f& cell)
{
    sclBox2D box;
    shape.GetBoundingBox(box, 0.0f);
    return s_StandsOn(shape, box, point, cell);
}

// A height point shapes the four cells around it, so the shape is tested against a square reaching
// one cell to each side: point (10, 10) with cells of 4 gives 6 to 14. A given window answers in
// place of the shape.
bool vplLandscapeTerraformingManager::s_StandsOn(const sclCollisionShape& shape, const sclBox2D& box, const P2f& point,
                                                 const P2f& cell, const ssfPolygonWindow* window)
{
    // Cheap rejection before any polygon is built. With bounds starting at 20 and cells of 4, a
    // point at 15 is out and one at 16 goes on to the exact test.
    if (point.x < box.x0 - cell.x || point.x > box.x1 + cell.x || point.y < box.y0 - cell.y ||
        point.y > box.y1 + cell.y)
        return false;
    ssfPolygon square;
    square.SetPoints({P2f(point.x - cell.x, point.y - cell.y), P2f(point.x + cell.x, point.y - cell.y),
                      P2f(point.x + cell.x, point.y + cell.y), P2f(point.x - cell.x, point.y + cell.y)});
    return window ? window->Intersects(square) : shape.IntersectsPolygon(square);
}

// Each update contributes its own heights, without merging: a grid point covered by two updates
// appears twice, perhaps at different heights. Invalid updates are included.
void vplLandscapeTerraformingManager::CollectPreviewPoints(oxVector<P3f>& out) const
{
    if (!GetLandscape())
        return;
    const P2u32 grid = GetLandscape()->GetGridSize();
    for (const vplLandscapeUpdate* update : m_vpUpdates)
    {
        const P2s32 origin = update->GetOrigin();
        const P2u32 size = update->GetSize();
        for (u32 j = 0; j < size.y; ++j)
            for (u32 i = 0; i < size.x; ++i)
            {
                const s64 x = (s64)origin.x + i, y = (s64)origin.y + j;
                if (x < 0 || y < 0 || x >= (s64)grid.x || y >= (s64)grid.y)
                    continue;
                const f32 height = update->GetHeight((s32)x, (s32)y);
                if (height == vplLandscapeUpdate::s_fNoHeight)
                    continue;
                const P2f world = GetLandscape()->GridToWorld((u32)x, (u32)y);
                out.push_back(P3f(world.x, world.y, height));
            }
    }
}

void vplLandscapeTerraformingManager::CollectInfluenceSegments(oxVector<vplInfluenceSegment>& out) const
{
    for (const vplLandscapeUpdate* update : m_vpUpdates)
        update->CollectInfluenceSegments(out);
}

vplShapeCacheRecord* vplLandscapeTerraformingManager::GetShapeCache(const sclCollisionShape* shape)
{
    if (!shape)
        return nullptr;
    // The record lives behind its own pointer, so the returned address stays good when further
    // shapes are added. The bounds are those of the first request; a shape that moves keeps the
    // old ones until Clear.
    std::unique_ptr<vplShapeCacheRecord>& slot = m_ShapeCache[shape];
    if (!slot)
    {
        slot = std::make_unique<vplShapeCacheRecord>();
        slot->m_pShape = shape;
        sclBox2D box;
        shape->GetBoundingBox(box, 0.0f);
        slot->m_oMin = P2f(box.x0, box.y0);
        slot->m_oMax = P2f(box.x1, box.y1);
    }
    return slot.get();
}

scnFeedbackDefinition* vplLandscapeTerraformingManager::GetInvalidTerraformingFeedback()
{
    // A failed lookup leaves the pointer null, so the next call tries again; a found definition is
    // kept.
    if (!m_pInvalidFeedback)
        if (scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance())
            m_pInvalidFeedback = feedbacks->FindDefinition("<ID>ERROR_INVALID_TERRAFORMING</ID>");
    return m_pInvalidFeedback;
}

// The record is a snapshot of the entity's shape, bounds, coverage and road profiles from the
// first request, valid until Clear. An entity without a position component or shape still gets
// one, with those parts left empty.
vplTerrainRecord* vplLandscapeTerraformingManager::GetTerrainRecord(ceEntity* entity)
{
    if (!entity)
        return nullptr;
    std::unique_ptr<vplTerrainRecord>& slot = m_Records[entity];
    if (slot)
        return slot.get();
    slot = std::make_unique<vplTerrainRecord>();
    slot->m_pEntity = entity;
    slot->m_pPosition = dynamic_cast<sbCoBasePosition*>(entity->GetComponent(E_BASE_POSITION_COMPONENT));
    slot->m_pShape = slot->m_pPosition ? slot->m_pPosition->GetCollisionShape() : nullptr;
    if (slot->m_pShape)
    {
        sclBox2D box;
        slot->m_pShape->GetBoundingBox(box, 0.0f);
        slot->m_oMin = P2f(box.x0, box.y0);
        slot->m_oMax = P2f(box.x1, box.y1);
        // Needs the shape and the bounds set just above.
        BuildCoverage(*slot);
    }
    slot->m_pLayouts = dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    BuildRoadProfiles(*slot);
    return slot.get();
}

void vplLandscapeTerraformingManager::BuildRoadProfiles(vplTerrainRecord& record) const
{
    const auto* lineShape = record.m_pShape && record.m_pShape->IsType(sclECollisionType_TRANSPORTLINE)
                                ? dynamic_cast<const sclTransportLineShape*>(record.m_pShape)
                                : nullptr;
    const stCoTransportLine* line = lineShape ? lineShape->GetLine() : nullptr;
    if (!line)
        return;
    const u32 count = line->GetSectionCount(false);
    // One profile per section, also for sections without terraforming, so that the index of a
    // profile is the index of its section.
    record.m_vRoadProfiles.resize(count);
    bool first = true;
    for (u32 i = 0; i < count; ++i)
    {
        P3f start, end;
        P2f direction;
        f32 length = 0.0f;
        line->ComputeSectionPosition(start, end, direction, length, (s32)i, false);
        const vplPSPlacement* section = FindLineTerraformSection(record.m_pShape, (s32)i, nullptr);
        vplRoadSegmentProfile& profile = record.m_vRoadProfiles[i];
        profile.Reset();
        profile.SetFromSegment(start, end, section ? &section->GetTerraformingBlock() : nullptr);
        if (!profile.m_pTerraforming)
            continue;
        const P2f low(profile.m_fMinX, profile.m_fMinY), high(profile.m_fMaxX, profile.m_fMaxY);
        // The reach is the union of the profiles that do have terraforming. The first one sets it,
        // since the record's initial values are no bounds: 0 to 10 and 8 to 25 give 0 to 25.
        record.m_oReachMin =
            first ? low : P2f(std::min(record.m_oReachMin.x, low.x), std::min(record.m_oReachMin.y, low.y));
        record.m_oReachMax =
            first ? high : P2f(std::max(record.m_oReachMax.x, high.x), std::max(record.m_oReachMax.y, high.y));
        first = false;
    }
}

// Asks the shape about each grid point near it once, so that ShapeContains becomes a table lookup.
// On each early return m_bCoverageKnown is left as it was, and ShapeContains keeps asking the
// shape.
void vplLandscapeTerraformingManager::BuildCoverage(vplTerrainRecord& record) const
{
    if (!GetLandscape() || !record.m_pShape ||
        !(record.m_oMax.x >= record.m_oMin.x && record.m_oMax.y >= record.m_oMin.y))
        return;
    // The grid points of the bounds, one more on each side, clipped to the landscape.
    const P2s32 low = GetLandscape()->WorldToCell(record.m_oMin.x, record.m_oMin.y);
    const P2s32 high = GetLandscape()->WorldToCell(record.m_oMax.x, record.m_oMax.y);
    const P2u32 grid = GetLandscape()->GetGridSize();
    // Cells 5 to 9 become 4 to 10 where the landscape allows; on a grid of 10 points the upper end
    // stops at 9.
    const s32 x0 = low.x > 0 ? low.x - 1 : 0, y0 = low.y > 0 ? low.y - 1 : 0;
    const s32 x1 = high.x + 1 < (s32)grid.x ? high.x + 1 : (s32)grid.x - 1;
    const s32 y1 = high.y + 1 < (s32)grid.y ? high.y + 1 : (s32)grid.y - 1;
    if (x1 < x0 || y1 < y0)
        return;
    // Counted in 64 bits so that the product cannot overflow before it is compared with the limit.
    const u64 width = (u64)(x1 - x0) + 1, height = (u64)(y1 - y0) + 1;
    if (width * height > E_MAX_COVERAGE_CELLS)
        return;
    record.m_oCell0 = P2s32(x0, y0);
    record.m_oCellCount = P2u32((u32)width, (u32)height);
    record.m_vCoverage.assign((size_t)(width * height), 0);
    u32 k = 0;
    // Filled row by row, x running fastest, which is the layout ShapeContains computes its index
    // for.
    for (s32 y = y0; y <= y1; ++y)
        for (s32 x = x0; x <= x1; ++x, ++k)
            record.m_vCoverage[k] = record.m_pShape->ContainsPoint(GetLandscape()->GridToWorld((u32)x, (u32)y)) ? 1 : 0;
    // Set last, when the table is complete.
    record.m_bCoverageKnown = true;
}

// Says whether proposed should replace current: the lower height wins and a tie keeps the current
// one. A current value of s_fNoHeight yields to any acceptable proposal.
bool vplLandscapeTerraformingManager::s_Combine(f32 proposed, f32 current, f32 weight, bool flag)
{
    // The last test is true only for NaN, which would otherwise replace a missing height.
    if (!flag || !(weight > 0.0f) || proposed == vplLandscapeUpdate::s_fNoHeight || proposed != proposed)
        return false;
    return current == vplLandscapeUpdate::s_fNoHeight || proposed < current;
}

void vplLandscapeTerraformingManager::QueryEntities(const P2f& min, const P2f& max, oxVector<ceEntity*>& out) const
{
    if (m_fnEntityQuery)
        m_fnEntityQuery(min, max, out);
}

const vplPSPlacement* vplLandscapeTerraformingManager::GetDefaultPlacementSection() const
{
    return vplPSPlacement::s_GetDefaultSection();
}

// The order of the tests matters. Without a PLACEMENT section the answer is null, even for a
// junction; a junction then takes the fallback whatever its own block says; m_bUseDefault is read
// before m_bEnabled, so a block asking for the default gets it even when it is not enabled.
const vplPSPlacement* vplLandscapeTerraformingManager::FindTerraformSection(const sclCollisionShape* shape,
                                                                            const vplPSPlacement* fallback) const
{
    ceEntity* entity = shape ? shape->GetEntity() : nullptr;
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const auto* section =
        prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, true))
                  : nullptr;
    if (!section)
        return nullptr;
    if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
        return fallback;
    const vplPSPlacementTerraforming& block = section->GetTerraformingBlock();
    if (block.m_bUseDefault)
        return GetDefaultPlacementSection();
    return block.m_bEnabled ? section : nullptr;
}

const vplPSPlacement* vplLandscapeTerraformingManager::FindLineTerraformSection(const sclCollisionShape* shape,
                                                                                s32 sectionIndex,
                                                                                const vplPSPlacement* fallback) const
{
    const auto* lineShape = shape && shape->IsType(sclECollisionType_TRANSPORTLINE)
                                ? dynamic_cast<const sclTransportLineShape*>(shape)
                                : nullptr;
    const stCoTransportLine* line = lineShape ? lineShape->GetLine() : nullptr;
    // The index only has to name an existing section; the widths come from the prototype of the
    // line's entity, so they are the same for each valid index.
    if (line && sectionIndex >= 0 && line->GetSection((u32)sectionIndex))
    {
        ceEntity* entity = line->GetEntity();
        ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
        const auto* section =
            prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
                      : nullptr;
        if (section)
            return section->GetTerraformingBlock().m_bUseDefault ? GetDefaultPlacementSection() : section;
    }
    // Reached for other shapes, for an index out of range and for a line whose prototype has no
    // PLACEMENT section.
    return FindTerraformSection(shape, fallback);
}

// Translates a part of a line's shape into a section index first. A negative index means that the
// part belongs to no section, and the shape is then judged as a whole.
const vplPSPlacement* vplLandscapeTerraformingManager::FindTerraformSectionAtPart(const sclCollisionShape* shape,
                                                                                  s32 part,
                                                                                  const vplPSPlacement* fallback) const
{
    const auto* lineShape = shape && shape->IsType(sclECollisionType_TRANSPORTLINE)
                                ? dynamic_cast<const sclTransportLineShape*>(shape)
                                : nullptr;
    if (lineShape)
    {
        const s32 section = lineShape->EdgeToSection(part, nullptr, nullptr);
        if (section >= 0)
            return FindLineTerraformSection(shape, section, fallback);
    }
    return FindTerraformSection(shape, fallback);
}
