/*
 * Levels the landscape under a polygon to a tilted plane and blends the surrounding ground back to
 * its present height. Build checks the input, stores the plane and footprint, picks the grid
 * rectangle and gathers obstacle outlines; Compute then visits the cells of that rectangle and
 * writes a target height or leaves the cell at no-height. Compute relies on a Build that succeeded
 * and may be run again after it, since it starts by emptying its own results.
 */
#include "vplLandscapePlaneUpdate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "ceEntity.h"
#include "lndHeightMap.h"
#include "mmGeom2D.h"
#include "sbPlacementRuler.h"
#include "sclCollisionShape.h"
#include "slvLevelManager.h"
#include "ssfOrientedRect.h"
#include "ssfSurface.h"
#include "vplLandscapeTerraformingManager.h"

namespace
{
// The ruler's own default, for a placement without a running ruler.
constexpr f32 k_fPlaneWaterDiffMin = 0.6f;

bool PlaneUpdateFinite(const P3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The point of the segment (a, b) nearest p.
P2f PlaneSegmentNearest(const P2f& p, const P2f& a, const P2f& b)
{
    // t is the fraction of the way from a to b at which p projects. An edge of zero length gives t
    // = 0, which avoids the division and yields a.
    const f32 ex = b.x - a.x, ey = b.y - a.y;
    const f32 length2 = ex * ex + ey * ey;
    f32 t = length2 > 0.0f ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / length2 : 0.0f;
    // Clamping keeps the result on the segment. With a (0, 0), b (10, 0) and p (13, 4), t is 1.3
    // and becomes 1, so the nearest point is (10, 0) and the distance 5.
    t = std::clamp(t, 0.0f, 1.0f);
    return P2f(a.x + t * ex, a.y + t * ey);
}

f32 PlaneSegmentDistance(const P2f& p, const P2f& a, const P2f& b)
{
    const P2f nearest = PlaneSegmentNearest(p, a, b);
    const f32 dx = p.x - nearest.x, dy = p.y - nearest.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

vplLandscapePlaneUpdate::vplLandscapePlaneUpdate(const vplTerraformingParams& params) : vplLandscapeUpdate(params) {}

vplLandscapePlaneUpdate::~vplLandscapePlaneUpdate() = default;

bool vplLandscapePlaneUpdate::Build(const P3f& position, const P3f& normal, const ssfPolygon& polygon)
{
    m_fVolume = 0.0f;
    // GetPlaneHeight divides by normal.z, so a normal almost in the ground plane is refused. One
    // pointing down passes: its signs cancel in the quotient.
    if (!m_oParams.m_bEnabled || polygon.GetPointCount() < 3 || !PlaneUpdateFinite(position) ||
        !PlaneUpdateFinite(normal) || std::fabs(normal.z) < 1e-6f)
        return false;
    for (const P2f& point : polygon.GetPoints())
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return false;
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!landscape)
        return false;
    m_oPoint = position;
    m_oNormal = normal;
    m_oFootprint = polygon;
    // The plane heights of the corners bound those of every cell.
    f32 lowest = std::numeric_limits<f32>::max(), highest = std::numeric_limits<f32>::lowest();
    P2f low = polygon.GetPoint(0), high = low;
    for (const P2f& point : polygon.GetPoints())
    {
        // The height at which the offset from the position is perpendicular to the normal. With
        // the position at (0, 0, 10) and the normal (0.6, 0, 0.8), a corner at x = 4 gets 10 - 2.4
        // / 0.8 = 7.
        const f32 z = position.z - (normal.x * (point.x - position.x) + normal.y * (point.y - position.y)) / normal.z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        low = P2f(std::min(low.x, point.x), std::min(low.y, point.y));
        high = P2f(std::max(high.x, point.x), std::max(high.y, point.y));
    }
    // Cells outside the footprint can lie beyond the corners' heights, so GetPlaneHeight clamps to
    // this range: corners between 10 and 12 allow 5 to 17. CollectObstacles reads it too, so it
    // has to be set before that call.
    m_fLowest = lowest - s_fPlaneMargin;
    m_fHighest = highest + s_fPlaneMargin;
    const P2f cell = landscape->GetCellSize();
    const f32 widening =
        std::max(0.0f, m_oParams.m_fLevelWidth) + std::max(0.0f, m_oParams.m_fCutWidth) + std::max(cell.x, cell.y);
    const P2f size = landscape->GetSize();
    const P2u32 grid = landscape->GetGridSize();
    // The landscape is centred on the world origin: with an extent of 100 and 50 cells, world 0
    // falls in cell 25. World 50 gives 50, one past the end, which the clipping below brings back
    // to 49.
    const auto toCell = [](f32 world, f32 extent, u32 cells) {
        return std::floor(((f64)world / (f64)extent + 0.5) * (f64)cells);
    };
    const f64 x0 = std::max(toCell(low.x - widening, size.x, grid.x), 0.0);
    const f64 y0 = std::max(toCell(low.y - widening, size.y, grid.y), 0.0);
    const f64 x1 = std::min(toCell(high.x + widening, size.x, grid.x), (f64)grid.x - 1.0);
    const f64 y1 = std::min(toCell(high.y + widening, size.y, grid.y), (f64)grid.y - 1.0);
    // A rectangle beside the landscape ends up with its upper bound below its lower one. The test
    // is negated so that NaN bounds fail as well, before the casts to integers.
    if (!(x1 >= x0 && y1 >= y0))
        return false;
    if (!SetArea((s32)x0, (s32)y0, (u32)(x1 - x0) + 1u, (u32)(y1 - y0) + 1u))
        return false;
    m_vSteepPoints.clear();
    const f32 diagonal = std::sqrt(cell.x * cell.x + cell.y * cell.y);
    // Obstacle outlines are grown by the diagonal, so one standing just outside the levelled area
    // can still reach into it; the search box is widened to match.
    const f32 reach = std::max(0.0f, m_oParams.m_fLevelWidth) + std::max(0.0f, m_oParams.m_fCutWidth) + diagonal;
    CollectObstacles(P2f(low.x - reach, low.y - reach), P2f(high.x + reach, high.y + reach), diagonal);
    return true;
}

void vplLandscapePlaneUpdate::s_Grow(const ssfPolygon& polygon, f32 distance, ssfPolygon& out)
{
    // Offset moves the edges to their left: outwards for a clockwise outline.
    const bool counterClockwise = mmGeom2D::GetPolygonDoubleArea(polygon.GetPoints()) > 0.0f;
    polygon.Offset(counterClockwise ? -distance : distance, out);
}

void vplLandscapePlaneUpdate::CollectObstacles(const P2f& low, const P2f& high, f32 diagonal)
{
    m_vObstacleOutlines.clear();
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    if (!m_oParams.m_abFlags[1] || !manager)
        return;
    sclBox2D box;
    box.x0 = low.x;
    box.y0 = low.y;
    box.x1 = high.x;
    box.y1 = high.y;
    std::vector<sclCollisionShape*> found;
    // The query knows x and y only; the rectangle test in the loop adds the plane's height range,
    // so that shapes well above or below it are not taken as obstacles.
    manager->QueryShapes(box, found);
    ssfOrientedRect test;
    test.SetFromBox(P3f(low.x, low.y, -3.4028235e38f), P3f(high.x, high.y, 3.4028235e38f), diagonal);
    test.SetHeightRange(m_fLowest, m_fHighest);
    const ceEntity* excludedEntity = m_pExcluded ? m_pExcluded->GetEntity() : nullptr;
    for (size_t i = 0; i < found.size(); ++i)
    {
        const sclCollisionShape* shape = found[i];
        // A shape found twice counts once.
        if (!shape || shape == m_pExcluded || (excludedEntity && shape->GetEntity() == excludedEntity) ||
            std::find(found.begin(), found.begin() + (std::ptrdiff_t)i, shape) != found.begin() + (std::ptrdiff_t)i ||
            !shape->IntersectsRect(test))
            continue;
        ssfPolygon outline;
        oxVector<P2f> points;
        const s32 edges = shape->GetEdgeCount();
        for (s32 e = 0; e < edges; ++e)
        {
            sclSegment2D edge;
            shape->GetEdge(e, edge);
            points.push_back(edge.a);
        }
        if (points.size() < 3)
            continue;
        outline.SetPoints(points);
        ssfPolygon grown;
        s_Grow(outline, diagonal, grown);
        if (grown.GetPointCount() > 0)
            m_vObstacleOutlines.push_back(grown);
    }
}

// The two lists live differently: m_vNeighbours is filled from outside through
// GetNeighbourFootprints and left alone by Build, while m_vObstacleOutlines is collected anew by
// Build.
bool vplLandscapePlaneUpdate::InsideObstacle(const P2f& point) const
{
    for (const ssfPolygon& outline : m_vNeighbours)
        if (outline.Contains(point))
            return true;
    for (const ssfPolygon& outline : m_vObstacleOutlines)
        if (outline.Contains(point))
            return true;
    return false;
}

bool vplLandscapePlaneUpdate::BuildFromSurface(const P3f& position, const P3f& normal, ssfSurface& surface)
{
    ssfPolygon polygon;
    polygon.SetPointsFlat(surface.GetVertices());
    return Build(position, normal, polygon);
}

f32 vplLandscapePlaneUpdate::GetPlaneHeight(f32 x, f32 y) const
{
    const f32 z = m_oPoint.z - (m_oNormal.x * (x - m_oPoint.x) + m_oNormal.y * (y - m_oPoint.y)) / m_oNormal.z;
    return std::clamp(z, m_fLowest, m_fHighest);
}

f32 vplLandscapePlaneUpdate::GetDistance(const P2f& point) const
{
    const u32 count = m_oFootprint.GetPointCount();
    if (count == 0 || m_oFootprint.Contains(point))
        return 0.0f;
    f32 best = std::numeric_limits<f32>::max();
    // The remainder joins the last point to the first, so the closing edge is measured too.
    for (u32 i = 0; i < count; ++i)
        best = std::min(best,
                        PlaneSegmentDistance(point, m_oFootprint.GetPoint(i), m_oFootprint.GetPoint((i + 1) % count)));
    return best;
}

// Compares squared distances, as only their order matters; on a tie the earlier edge wins.
P2f vplLandscapePlaneUpdate::GetNearestPoint(const P2f& point) const
{
    const u32 count = m_oFootprint.GetPointCount();
    if (count == 0 || m_oFootprint.Contains(point))
        return point;
    P2f best = m_oFootprint.GetPoint(0);
    f32 bestDistance = std::numeric_limits<f32>::max();
    for (u32 i = 0; i < count; ++i)
    {
        const P2f nearest =
            PlaneSegmentNearest(point, m_oFootprint.GetPoint(i), m_oFootprint.GetPoint((i + 1) % count));
        const f32 dx = point.x - nearest.x, dy = point.y - nearest.y;
        const f32 distance = dx * dx + dy * dy;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = nearest;
        }
    }
    return best;
}

void vplLandscapePlaneUpdate::Compute()
{
    m_fVolume = 0.0f;
    m_vInfluence.clear();
    m_vSteepPoints.clear();
    const size_t count = (size_t)m_uWidth * m_uHeight;
    m_vHeights.assign(count, s_fNoHeight);
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!landscape || count == 0 || m_oFootprint.GetPointCount() < 3)
        return;
    const f32 water = slvLevelManager::GetWaterLevel();
    const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
    const f32 waterFloor = water + (ruler ? ruler->GetWaterDiffMin() : k_fPlaneWaterDiffMin);
    const f32 level = m_oParams.m_fLevelWidth, cut = m_oParams.m_fCutWidth, dig = m_oParams.m_fDigDepth;
    const f32 tanMax = std::tan(m_oParams.m_fAngleMax * 0.0174532924f);
    const bool noSlopeCheck = m_oParams.m_abFlags[0], lowerToo = m_oParams.m_abFlags[2];
    const P2f cell = landscape->GetCellSize();
    const f64 cellArea = (f64)cell.x * cell.y;
    f64 volume = 0.0;
    bool tooSteep = false;
    s32 influenceX = 0, influenceY = 0;
    const bool influence = FindInfluenceCell(influenceX, influenceY);
    for (u32 j = 0; j < m_uHeight; ++j)
        for (u32 i = 0; i < m_uWidth; ++i)
        {
            const s32 x = m_iX + (s32)i, y = m_iY + (s32)j;
            const P2f point = landscape->GridToWorld((u32)x, (u32)y);
            const f32 d = GetDistance(point);
            if (d > level + cut)
                continue;
            const f32 terrain = landscape->GetHeight(x, y);
            // The lowest target of the overlapping updates that have one, else the terrain.
            f32 current = std::numeric_limits<f32>::max();
            for (const vplLandscapeUpdate* other : m_vpLinks)
                if (other->HasHeight(x, y))
                    current = std::min(current, other->GetHeight(x, y));
            if (current == std::numeric_limits<f32>::max())
                current = terrain;
            const f32 plane = GetPlaneHeight(point.x, point.y);
            const bool inBand = d > level;
            f32 h = current - plane;
            if (inBand && cut > 0.0f)
                h *= (d - level) / cut;
            // Added before the skips below, so a cell that an obstacle or the water leaves
            // unchanged still counts. The difference is to the plane itself, without DigDepth.
            volume += std::fabs((f64)h) * cellArea;
            // The slope is the scaled difference over the distance from the footprint. With
            // LevelWidth 2, CutWidth 4, d = 4 and ground 3 above the plane, h is 1.5 and the slope
            // 0.375, about 20.6 degrees.
            if (!noSlopeCheck && inBand && d > 0.0f && std::fabs(h) / d > tanMax)
            {
                tooSteep = true;
                m_vSteepPoints.push_back(P3f(point.x, point.y, terrain));
            }
            const f32 base = plane - dig;
            f32 target = base;
            if (inBand)
            {
                // A quarter sine wave from 1 at LevelWidth to 0 at the outer rim, so no step is
                // left there. With ground at 10 and base at 6, the inner edge gets 6, the middle
                // 10 - 0.707 * 4 = 7.17 and the rim 10.
                const f32 blend = cut > 0.0f ? std::sin((cut - (d - level)) * 3.14159265f / (2.0f * cut)) : 0.0f;
                target = current - blend * (current - base);
                // Without this flag, band cells whose target would lower them are left alone;
                // cells within LevelWidth may be lowered whatever the flag.
                if (!lowerToo && target <= current)
                    continue;
            }
            // An obstacle blocks raising only; ground inside one may still be lowered.
            if (target > current && InsideObstacle(point))
                continue;
            if (std::fabs(target - current) < 0.001f || current < water)
                continue;
            // Ground at the water level is kept above it as well.
            if (target < waterFloor)
                target = waterFloor;
            // This clamp comes last, so its result is what gets stored, even over the water floor.
            m_oParams.ClampToTerrain(target, terrain);
            m_vHeights[(size_t)j * m_uWidth + i] = target;
            if (influence && x == influenceX && y == influenceY)
            {
                const P2f from = GetNearestPoint(point);
                m_vInfluence.push_back(vplInfluenceSegment{P3f(from.x, from.y, GetPlaneHeight(from.x, from.y)),
                                                           P3f(point.x, point.y, target)});
            }
        }
    // One steep cell is enough to replace the whole sum with -1, which IsValid reads as failure;
    // the heights already written stay in the grid.
    m_fVolume = tooSteep ? -1.0f : (f32)volume;
}

// Build sets the volume back to 0, so a marker appears only once a Compute has found a cell too
// steep.
void vplLandscapePlaneUpdate::AddInvalidMarkers(oxVector<P3f>& out)
{
    if (!IsValid())
        out.push_back(m_oPoint);
}
