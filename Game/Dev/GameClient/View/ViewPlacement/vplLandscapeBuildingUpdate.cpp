/*
 * Levels the terrain under a building and finds the direction from a point towards water. A build
 * picks the grid area, the footprint rectangle and the base height; KeepGroundUnder may then mark
 * points to leave alone, and Compute turns the rest into target heights, a volume and an influence
 * segment. CheckTolerance works from the same build but reads only terrain, so it does not depend
 * on Compute. Each build drops earlier marks, so marking has to come after the build and before
 * Compute. The shore functions at the end share no state with the class.
 */
#include "vplLandscapeBuildingUpdate.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "lndHeightMap.h"
#include "oxVector.h"
#include "sclCollisionShape.h"
#include "slvLevelManager.h"
#include "ssfPolygonWindow.h"
#include "ssfSurface.h"
#include "vplLandscapeTerraformingManager.h"

namespace
{
// Below this many grid points a footprint is checked on the calling thread: starting the
// threads costs more than the points, and a zone places hundreds of such footprints per pass.
constexpr u64 kParallelGridPoints = 4096;
} // namespace

vplLandscapeBuildingUpdate::vplLandscapeBuildingUpdate(const vplTerraformingParams& params)
    : vplLandscapePlaneUpdate(params)
{}

vplLandscapeBuildingUpdate::~vplLandscapeBuildingUpdate() = default;

// Only the shape's axis-parallel box is used, so a turned building loses its angle here;
// BuildFromFootprint keeps it.
bool vplLandscapeBuildingUpdate::Build(const sclCollisionShape& shape, f32 baseHeight)
{
    sclBox2D box;
    shape.GetBoundingBox(box, 0.0f);
    return BuildFromBox(P2f(box.x0, box.y0), P2f(box.x1, box.y1), baseHeight);
}

bool vplLandscapeBuildingUpdate::BuildFromBox(const P2f& min, const P2f& max, f32 baseHeight)
{
    // Cleared before any test, so a refused build leaves the update invalid instead of still
    // describing the previous place.
    m_bBuilt = false;
    m_bOutOfTolerance = false;
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    // The comparison is written negated so that a NaN corner fails it as well as an inverted box;
    // a box of zero width passes.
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
    // Rounding the low side up and the high side down takes only grid points inside the box. With
    // a corner at -100 and cells of 2, a low edge of -50.5 gives 24.75, so column 25 at -50 is the
    // first.
    const f64 fx0 = std::ceil(((f64)low.x - corner.x) / cell.x), fy0 = std::ceil(((f64)low.y - corner.y) / cell.y);
    const f64 fx1 = std::floor(((f64)high.x - corner.x) / cell.x), fy1 = std::floor(((f64)high.y - corner.y) / cell.y);
    // Clipping is done in f64 because a far-off box could give values that do not fit the integer
    // casts below.
    const f64 x0 = fx0 < 0.0 ? 0.0 : fx0, y0 = fy0 < 0.0 ? 0.0 : fy0;
    const f64 x1 = fx1 > (f64)grid.x - 1.0 ? (f64)grid.x - 1.0 : fx1;
    const f64 y1 = fy1 > (f64)grid.y - 1.0 ? (f64)grid.y - 1.0 : fy1;
    if (x1 < x0 || y1 < y0)
        return false;
    // Both ends are included, hence the + 1: columns 25 to 30 make a width of 6.
    if (!SetArea((s32)x0, (s32)y0, (u32)(x1 - x0) + 1u, (u32)(y1 - y0) + 1u))
        return false;
    ssfOrientedRect footprint;
    footprint.SetFromBox(P3f(min.x, min.y, 0.0f), P3f(max.x, max.y, 0.0f), 0.0f);
    // KeepFootprint must run before KeepLevelPlane, which reads the rectangle and base height it
    // stores.
    KeepFootprint(footprint, baseHeight);
    KeepLevelPlane();
    return true;
}

// Marks the update as built, so it is called only after the area has been accepted. The volume
// stays 0 until Compute runs.
void vplLandscapeBuildingUpdate::KeepFootprint(const ssfOrientedRect& footprint, f32 baseHeight)
{
    m_oFootprintRect = footprint;
    P2f min, max;
    footprint.GetBoundingBox(min, max, 0.0f);
    // A negative level width counts as none, so the box never shrinks below the footprint.
    const f32 widen = m_oParams.m_fLevelWidth > 0.0f ? m_oParams.m_fLevelWidth : 0.0f;
    m_oMin = P2f(min.x - widen, min.y - widen);
    m_oMax = P2f(max.x + widen, max.y + widen);
    // The marks are indexed by the old area's width and would point at other ground in the new
    // one.
    m_vKept.clear();
    m_fBaseHeight = baseHeight;
    m_fVolume = 0.0f;
    m_bBuilt = true;
}

// Rewrites only the plane, its footprint polygon and its height range, so BuildFromFootprint can
// call it again after swapping the rectangle.
void vplLandscapeBuildingUpdate::KeepLevelPlane()
{
    const P2f centre = m_oFootprintRect.GetCentre();
    m_oPoint = P3f(centre.x, centre.y, m_fBaseHeight);
    m_oNormal = P3f(0.0f, 0.0f, 1.0f);
    P2f corners[4];
    m_oFootprintRect.GetCorners(corners);
    m_oFootprint.SetPoints(oxVector<P2f>(corners, corners + 4));
    m_fLowest = m_fBaseHeight - s_fPlaneMargin;
    m_fHighest = m_fBaseHeight + s_fPlaneMargin;
}

bool vplLandscapeBuildingUpdate::BuildFromBuilding(ssfSurface& surface)
{
    m_bBuilt = false;
    m_bOutOfTolerance = false;
    const oxVector<P3f>& outline = surface.GetVertices();
    if (outline.size() < 3)
        return false;
    // Summed in f64 so that large world coordinates do not lose precision before the division.
    f64 sx = 0.0, sy = 0.0, sz = 0.0;
    for (const P3f& point : outline)
    {
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            return false;
        sx += point.x;
        sy += point.y;
        sz += point.z;
    }
    const f64 count = (f64)outline.size();
    const P3f centre((f32)(sx / count), (f32)(sy / count), (f32)(sz / count));
    // The rectangle along the outline's first edge that holds every outline point.
    P2f axis(0.0f, 0.0f);
    // Leading points that coincide with the first are passed over; the first edge with a length
    // sets the axis. If every point coincides there is no direction and the build is refused.
    for (size_t i = 1; i < outline.size() && axis.x == 0.0f && axis.y == 0.0f; ++i)
    {
        const f32 dx = outline[i].x - outline[0].x, dy = outline[i].y - outline[0].y;
        const f32 length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.0f)
            axis = P2f(dx / length, dy / length);
    }
    if (axis.x == 0.0f && axis.y == 0.0f)
        return false;
    const P2f normal(-axis.y, axis.x);
    // Zero is a valid start for all four limits, since offsets are measured from the first outline
    // point, which itself lies at 0, 0.
    f32 lowAlong = 0.0f, highAlong = 0.0f, lowAcross = 0.0f, highAcross = 0.0f;
    for (const P3f& point : outline)
    {
        const f32 rx = point.x - outline[0].x, ry = point.y - outline[0].y;
        const f32 along = rx * axis.x + ry * axis.y, across = rx * normal.x + ry * normal.y;
        lowAlong = std::min(lowAlong, along);
        highAlong = std::max(highAlong, along);
        lowAcross = std::min(lowAcross, across);
        highAcross = std::max(highAcross, across);
    }
    // The outline (0,0), (10,0), (10,4), (-2,4) spans -2 to 10 along and 0 to 4 across, so the
    // middle is 4 and 2, the length 12 and the width 4.
    const f32 midAlong = 0.5f * (lowAlong + highAlong), midAcross = 0.5f * (lowAcross + highAcross);
    ssfOrientedRect footprint;
    footprint.SetFromCentreAndAxis(P2f(outline[0].x + midAlong * axis.x + midAcross * normal.x,
                                       outline[0].y + midAlong * axis.y + midAcross * normal.y),
                                   axis, highAlong - lowAlong, highAcross - lowAcross, 0.0f);
    // The plane comes from the surface build, so KeepLevelPlane is not called here. m_bBuilt is
    // still false if this refuses.
    if (!BuildFromSurface(centre, P3f(0.0f, 0.0f, 1.0f), surface))
        return false;
    KeepFootprint(footprint, centre.z);
    return true;
}

// Marks add up over calls: resize keeps those already set, so several roads can be passed one
// after another before Compute.
void vplLandscapeBuildingUpdate::KeepGroundUnder(const sclCollisionShape& shape)
{
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!m_bBuilt || !landscape)
        return;
    m_vKept.resize((size_t)m_uWidth * m_uHeight, 0);
    const P2f cell = landscape->GetCellSize();
    const P2f origin = m_oFootprintRect.GetOrigin(), axis = m_oFootprintRect.GetAxis(),
              normal = m_oFootprintRect.GetNormal();
    const f32 length = m_oFootprintRect.GetLength(), width = m_oFootprintRect.GetWidth();
    // Slack in world units, so that a point on the footprint's edge is not lost to it through
    // rounding in the projections.
    constexpr f32 kEdge = 1e-3f;
    // The shape's box is taken at the first point outside the footprint (a line's box
    // rebuilds its outline); the squares around the grid points all lie in the window
    // of that outline over the grid's rectangle grown by a cell.
    bool measured = false;
    sclBox2D box;
    std::optional<ssfPolygonWindow> window;
    // Runs at most once per call, and not at all when every unmarked point lies in the footprint.
    // The window is made only if the shape has an outline; otherwise s_StandsOn gets a null one.
    const auto measure = [&]() {
        measured = true;
        shape.GetBoundingBox(box, 0.0f);
        if (const ssfPolygon* outline = shape.GetIntersectionOutline())
        {
            const P2f first = landscape->GridToWorld((u32)m_iX, (u32)m_iY);
            const P2f last = landscape->GridToWorld((u32)m_iX + m_uWidth - 1, (u32)m_iY + m_uHeight - 1);
            window.emplace(*outline, P2f(std::min(first.x, last.x) - cell.x, std::min(first.y, last.y) - cell.y),
                           P2f(std::max(first.x, last.x) + cell.x, std::max(first.y, last.y) + cell.y));
        }
    };
    for (u32 j = 0; j < m_uHeight; ++j)
        for (u32 i = 0; i < m_uWidth; ++i)
        {
            u8& kept = m_vKept[(size_t)j * m_uWidth + i];
            if (kept)
                continue;
            const P2f point = landscape->GridToWorld((u32)m_iX + i, (u32)m_iY + j);
            // The footprint's own ground is the building's, edges included.
            const f32 rx = point.x - origin.x, ry = point.y - origin.y;
            // Projecting onto the rectangle's own axes makes the test work for a turned footprint:
            // inside means 0 to length along and 0 to width across.
            const f32 along = rx * axis.x + ry * axis.y, across = rx * normal.x + ry * normal.y;
            if (along >= -kEdge && along <= length + kEdge && across >= -kEdge && across <= width + kEdge)
                continue;
            if (!measured)
                measure();
            if (vplLandscapeTerraformingManager::s_StandsOn(shape, box, point, cell, window ? &*window : nullptr))
                kept = 1;
        }
}

// Needs a successful build but not SwitchOn; an update that is off still gets its heights, while
// GetTotalHeightChange answers -1 for it.
void vplLandscapeBuildingUpdate::Compute()
{
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!m_bBuilt || !landscape)
        return;
    // Every point starts without a height, so those skipped below stay untouched ground.
    m_vHeights.assign((size_t)m_uWidth * m_uHeight, s_fNoHeight);
    m_vInfluence.clear();
    // Widened to u64 before multiplying, so a large area cannot wrap below the threshold. A 64 by
    // 64 area has exactly 4096 points and already runs in parallel.
    const bool parallel = manager->GetUpdateBuildingOMP() && (u64)m_uWidth * m_uHeight >= kParallelGridPoints;
    const s32 rows = (s32)m_uHeight;
    const u32 width = m_uWidth;
    const f32 base = m_fBaseHeight;
    f32* heights = m_vHeights.data();
    // Every row writes only its own points.
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
    for (s32 j = 0; j < rows; ++j)
    {
        const u32 y = (u32)m_iY + (u32)j;
        for (u32 i = 0; i < width; ++i)
        {
            const u32 x = (u32)m_iX + i;
            const P2f point = landscape->GridToWorld(x, y);
            // The limits are the widened bounding box, not the turned rectangle, so the corners of
            // the box around a turned footprint are levelled too.
            if (point.x < m_oMin.x || point.x > m_oMax.x || point.y < m_oMin.y || point.y > m_oMax.y)
                continue;
            f32 height = base;
            // ClampToTerrain changes the height in place, so a point may end up off the base
            // height.
            m_oParams.ClampToTerrain(height, landscape->GetHeight((s32)x, (s32)y));
            heights[(size_t)j * width + i] = height;
        }
    }
    // Kept points lose their height before the sum and the influence search, so they add no volume
    // and cannot carry the influence segment.
    if (!m_vKept.empty())
        for (size_t k = 0; k < m_vHeights.size(); ++k)
            if (m_vKept[k])
                heights[k] = s_fNoHeight;
    // Summed in grid order, the same result whichever threads ran the rows.
    const P2f cell = landscape->GetCellSize();
    f64 volume = 0.0;
    for (u32 j = 0; j < m_uHeight; ++j)
        for (u32 i = 0; i < width; ++i)
        {
            const f32 height = heights[(size_t)j * width + i];
            // Cut and fill both count as positive: raising one point by 1 and lowering another by
            // 1 gives 2, not 0.
            if (height != s_fNoHeight)
                volume += std::fabs((f64)height - landscape->GetHeight((s32)(m_iX + (s32)i), (s32)(m_iY + (s32)j)));
        }
    // Each point stands for one cell of ground. Height changes summing to 1.5 on cells of 2 by 2
    // give 6.
    m_fVolume = (f32)(volume * cell.x * cell.y);
    // The influence cell's height comes from the footprint's nearest point at the base height.
    s32 x = 0, y = 0;
    if (FindInfluenceCell(x, y) && HasHeight(x, y))
    {
        const P2f point = landscape->GridToWorld((u32)x, (u32)y);
        const P2f origin = m_oFootprintRect.GetOrigin(), axis = m_oFootprintRect.GetAxis(),
                  normal = m_oFootprintRect.GetNormal();
        const f32 rx = point.x - origin.x, ry = point.y - origin.y;
        // Clamping both projections gives the nearest point of the rectangle; a grid point already
        // inside it maps to itself, and the segment is then vertical.
        const f32 along = std::clamp(rx * axis.x + ry * axis.y, 0.0f, m_oFootprintRect.GetLength());
        const f32 across = std::clamp(rx * normal.x + ry * normal.y, 0.0f, m_oFootprintRect.GetWidth());
        const P2f from(origin.x + along * axis.x + across * normal.x, origin.y + along * axis.y + across * normal.y);
        m_vInfluence.push_back(vplInfluenceSegment{P3f(from.x, from.y, base), P3f(point.x, point.y, GetHeight(x, y))});
    }
}

// BuildFromBox stores the bounding box as the footprint, so the turned rectangle is put in
// afterwards and the plane rebuilt from it. The area and the box that Compute fills remain those
// of the bounding box.
bool vplLandscapeBuildingUpdate::BuildFromFootprint(const ssfOrientedRect& footprint, f32 baseHeight)
{
    P2f min, max;
    footprint.GetBoundingBox(min, max, 0.0f);
    if (!BuildFromBox(min, max, baseHeight))
        return false;
    m_oFootprintRect = footprint;
    KeepLevelPlane();
    return true;
}

// Can be repeated with another step; flag and count start afresh each time. Without a build or a
// landscape the flag stays clear, which then means not checked.
void vplLandscapeBuildingUpdate::CheckTolerance(u32 step)
{
    m_bOutOfTolerance = false;
    m_uToleranceSamples = 0;
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!m_bBuilt || !landscape)
        return;
    const f32 water = slvLevelManager::GetWaterLevel();
    // Integer division keeps every sample in the grid: width 10 and step 4 give 2 columns, at
    // offsets 0 and 4. A step wider than the grid leaves one column.
    const u32 columns = step == 0 ? 1u : std::max(1u, m_uWidth / step);
    const s32 rows = step == 0 ? 1 : (s32)std::max(1u, m_uHeight / step);
    const bool parallel = manager->GetUpdateBuildingOMP() && (u64)columns * (u64)rows >= kParallelGridPoints;
    const f32 band = m_oParams.m_fLevelWidth;
    const f32 tolerance = m_oParams.m_fHeightMax, base = m_fBaseHeight;
    const P2f origin = m_oFootprintRect.GetOrigin(), axis = m_oFootprintRect.GetAxis(),
              normal = m_oFootprintRect.GetNormal();
    const f32 length = m_oFootprintRect.GetLength(), width = m_oFootprintRect.GetWidth();
    const u32 x0 = (u32)m_iX, y0 = (u32)m_iY;
    // Each thread keeps its own flag and count; the reduction joins them.
    bool out = false;
    u64 samples = 0;
#pragma omp parallel for schedule(dynamic, 1) if (parallel) reduction(|| : out) reduction(+ : samples)
    for (s32 j = 0; j < rows; ++j)
    {
        const u32 y = y0 + (u32)j * step;
        for (u32 i = 0; i < columns; ++i)
        {
            const u32 x = x0 + i * step;
            const P2f point = landscape->GridToWorld(x, y);
            const f32 rx = point.x - origin.x, ry = point.y - origin.y;
            const f32 along = rx * axis.x + ry * axis.y, across = rx * normal.x + ry * normal.y;
            // Measured in the rectangle's own axes, so the band follows a turned footprint and
            // ground in the corners of its bounding box is not judged.
            if (along < -band || along > length + band || across < -band || across > width + band)
                continue;
            // Counted before the water test, so submerged cells are part of the sample count
            // although they cannot fail the building.
            ++samples;
            const f32 terrain = landscape->GetHeight((s32)x, (s32)y);
            if (terrain < water)
                continue;
            // A difference equal to the tolerance passes. With base 10 and tolerance 2, terrain at
            // 12 is accepted and 12.5 is not. The loop goes on after a hit, which keeps the sample
            // count complete.
            if (std::fabs(base - terrain) > tolerance)
                out = true;
        }
    }
    m_uToleranceSamples = samples;
    m_bOutOfTolerance = out;
}

namespace
{
// Adds the outward normal of the circle's longest wet run to sum; false when
// the circle has no dry sample or no wet one.
bool ShoreCircleNormal(const vplShoreHeight& height, f32 water, const P3f& centre, f32 radius, u32 count, P2f& sum)
{
    if (count == 0)
        return false;
    const f64 turn = 6.283185307179586;
    oxVector<P2f> points(count);
    oxVector<u8> wet(count);
    // The value count stands for no dry sample found yet.
    u32 firstDry = count;
    for (u32 k = 0; k < count; ++k)
    {
        const f64 angle = turn * (f64)k / (f64)count;
        points[k] = P2f(centre.x + radius * (f32)std::cos(angle), centre.y + radius * (f32)std::sin(angle));
        wet[k] = height(points[k].x, points[k].y) < water ? 1 : 0;
        if (!wet[k] && firstDry == count)
            firstDry = k;
    }
    if (firstDry == count)
        return false;
    // From a dry sample round to it again: no run wraps past the walk's end.
    u32 bestStart = 0, bestLength = 0, start = 0, length = 0;
    // The walk includes the first dry sample a second time so that a run reaching the end is
    // closed and compared. With 8 samples and 7, 0 and 1 wet, it starts at 2, and the run begins
    // at 7 with length 3.
    for (u32 k = 0; k <= count; ++k)
    {
        const u32 index = (firstDry + k) % count;
        if (wet[index])
        {
            if (length == 0)
                start = index;
            ++length;
            continue;
        }
        // Strictly longer, so of two equal runs the one met first in the walk is kept.
        if (length > bestLength)
        {
            bestStart = start;
            bestLength = length;
        }
        length = 0;
    }
    if (bestLength == 0)
        return false;
    const P2f p0 = points[bestStart], p1 = points[(bestStart + bestLength - 1) % count];
    // Samples run counter-clockwise, so turning the chord a quarter to the right points at the
    // run's side of the circle, also for runs longer than half of it.
    P2f normal(p1.y - p0.y, -(p1.x - p0.x));
    // One sample has no chord; both ends are the same point and the normal would be zero.
    if (bestLength == 1)
        normal = P2f(p0.x - centre.x, p0.y - centre.y);
    const f32 length2 = normal.x * normal.x + normal.y * normal.y;
    if (length2 > 0.0f)
    {
        // Scaled to unit length so that both circles weigh the same whatever their radius.
        const f32 scale = 1.0f / std::sqrt(length2);
        sum.x += normal.x * scale;
        sum.y += normal.y * scale;
    }
    return true;
}
} // namespace

bool vplComputeShoreDirection(const vplShoreHeight& height, f32 water, const P3f& centre, f32 radius1, f32 radius2,
                              P2f& direction)
{
    // An empty height function would throw when called, and the negated comparison also turns away
    // a NaN radius.
    if (!height || !(radius2 > 0.0f) || !std::isfinite(radius2))
        return false;
    const f64 step = 5.0 / (f64)radius2;
    // The added 0.5 makes the later cast round to nearest: radius 20 gives 25.13 + 0.5, so 25
    // samples. A radius under about 0.4 gives 0 samples, which ShoreCircleNormal refuses.
    const f64 samples = 6.283185307179586 / step + 0.5;
    // A radius beyond any landscape would ask for more samples than it has points.
    if (samples > 1.0e6)
        return false;
    const u32 count = (u32)samples;
    P2f sum(0.0f, 0.0f);
    if (!ShoreCircleNormal(height, water, centre, radius2, count, sum))
        return false;
    // The result is ignored on purpose: a circle of radius1 that is all land or all water adds
    // nothing, and the first circle decides alone.
    ShoreCircleNormal(height, water, centre, radius1, count, sum);
    const f32 length2 = sum.x * sum.x + sum.y * sum.y;
    // Two opposite unit normals sum to zero, and dividing by that length would give no direction.
    if (!(length2 > 0.0f))
        return false;
    const f32 scale = 1.0f / std::sqrt(length2);
    direction = P2f(sum.x * scale, sum.y * scale);
    return true;
}

bool vplComputeShoreDirection(const P3f& centre, f32 radius1, f32 radius2, P2f& direction)
{
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    if (!level)
        return false;
    return vplComputeShoreDirection([level](f32 x, f32 y) { return level->GetHeight(x, y, false); },
                                    slvLevelManager::GetWaterLevel(), centre, radius1, radius2, direction);
}
