#pragma once
// Free functions that relate new outline points and planned straight roads to
// the road network: 45-degree direction snapping, grid snapping of outline
// points, and the crossing records a planned road leaves on existing sections.
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class sclCollisionShape;
class stCoTransportLine;
class vplzSnapPoint;

// Where a planned road meets an existing section. Vectors of these are kept
// sorted by Along (CrossingBefore).
struct vplzRoadCrossing
{
    f32 Along = 0.0f;      // distance from the planned road's origin along its direction
    f32 OtherParam = 0.0f; // parameter on the crossed section (0 and 1 its ends); -1 for an overlap
    f32 Angle = 0.0f;      // angle between the planned road and the crossed section, radians
    u32 bParallel = 0;     // non-zero when the directions are within a dot product of 0.999
    s32 iSection = 0;
    stCoTransportLine* pLine = nullptr;
};

bool CrossingBefore(const vplzRoadCrossing& a, const vplzRoadCrossing& b);

// A stretch of a planned road that an existing line already runs along.
struct vplzRoadCover
{
    f32 From = 0.0f; // distances from the planned road's origin along its direction
    f32 To = 0.0f;
    stCoTransportLine* pLine = nullptr;
};

namespace vplzRoadmapGeometry
{
// Crossings sharper than this (44 degrees) do not cut a planned road.
constexpr f32 kMinCutAngle = 0.7679449f;

// The unit vector whose angle is that of (to - from) rounded to the nearest
// multiple of 45 degrees (halves away from 0); (1, 0) for equal points.
P2f& SnapDirection(P2f& out, const P2f& from, const P2f& to);

// An outline point snapped to the 45-degree rays from its neighbours, or to
// the grid when it has none (see the .cpp). z of out is 0. A grid step of 0 or
// less leaves coordinates unrounded.
P3f& SnapPointToGrid(P3f& out, const P2f& point, const P2f* previous, const P2f* next, f32 gridStep, bool snapAngles,
                     bool snapToGrid);

// The central plug of the nearest junction strictly within junctionRadius,
// else the projection on the nearest segment of a line that allows crossing
// and snapping, strictly within roadRadius; out is the point itself when
// nothing qualifies (false). The first form asks the placement manager for
// the shapes within 40 units.
bool SnapToNearestNetworkPoint(const P3f& point, P3f& out, f32 junctionRadius, f32 roadRadius);
bool SnapToNearestNetworkPoint(const std::vector<sclCollisionShape*>& candidates, const P3f& point, P3f& out,
                               f32 junctionRadius, f32 roadRadius);

// Appends the records of the planned road (origin, unit direction, length)
// against one section segment; true when a record was added. A segment of no
// length gives nothing.
bool AddCrossingRecords(std::vector<vplzRoadCrossing>& out, const P2f& segmentStart, const P2f& segmentEnd,
                        const P2f& origin, const P2f& direction, f32 length, stCoTransportLine* line, s32 sectionIndex);

// Where the line from lineOrigin along lineDirection crosses the segment
// (start, vector), as a candidate for best near reference: strictly inside the
// segment within maxDistance, else its end nearer to reference. A candidate
// must beat an existing best (bestLevel not 0) by distance; a probe of a lower
// level than bestLevel is not tried. The match goes through SnapPointToGrid
// and, with snapToGrid, is moved along x and y onto the segment at the grid.
// On success bestLevel becomes probeLevel.
bool SnapAlongToSegment(const P2f& lineOrigin, const P2f& lineDirection, const P2f& segmentStart,
                        const P2f& segmentVector, const P2f& reference, P3f& best, s32 probeLevel, s32& bestLevel,
                        bool snapToGrid, f32 gridStep, f32 maxDistance);

// The point on a road object for an outline point: a junction's centre, a
// free end of a line within maxDistance (level 15), else the crossings of its
// segments with the rays from previous and toward next (level 15) or with the
// point's perpendicular (level 1). True, with out and level raised, when the
// match beats the caller's level; out holds the caller's best on entry.
bool SnapToRoadObject(sclCollisionShape* object, const P2f& point, const P2f* previous, const P2f* next,
                      bool snapAngles, bool snapToGrid, P3f& out, s32& level, f32 gridStep, f32 maxDistance);

// The width of the road the snap point rests on that runs closest to the
// direction (within 45 degrees), else defaultWidth.
f32 RoadWidthAlong(const vplzSnapPoint& point, const P2f& direction, f32 defaultWidth);

// The crossing records of the planned road (origin, unit direction, length,
// width) with the lines and junctions around it, sorted by Along: sections
// it meets, and overlap records (OtherParam -1) for nearly parallel sections
// whose band it runs into. The first form asks the placement manager for the
// shapes; the second takes them.
void CollectRoadCrossings(const P2f& origin, const P2f& direction, f32 length, f32 width,
                          std::vector<vplzRoadCrossing>& out);
void CollectRoadCrossings(const std::vector<sclCollisionShape*>& candidates, const P2f& origin, const P2f& direction,
                          f32 length, f32 width, std::vector<vplzRoadCrossing>& out);

// The stretches of the planned road (origin, unit direction, length) that existing lines run
// along, one per line: from end to end of its usable sections that are parallel to the road (a
// dot product of 0.999) with both ends within the tolerance of its line, and on to the line's own
// ends (junction centres, free ends) where they lie on that line too; clipped to [0, length] and
// sorted by From. A crossing records such a section's ends as parallel, which cuts nothing: the
// road laid there would be a second road on the first. The first form asks the placement manager
// for the shapes; the second takes them.
void CollectRoadCover(const P2f& origin, const P2f& direction, f32 length, f32 tolerance,
                      std::vector<vplzRoadCover>& out);
void CollectRoadCover(const std::vector<sclCollisionShape*>& candidates, const P2f& origin, const P2f& direction,
                      f32 length, f32 tolerance, std::vector<vplzRoadCover>& out);

// The first crossing that cuts the walk from a to b (see the .cpp); false when
// none does or the stopping one is too sharp.
bool FindFirstCut(f32 from, f32 to, f32 limit, const std::vector<vplzRoadCrossing>& crossings, f32& along);

// False when a sharp non-parallel crossing lies in [from, to].
bool IsIntervalFree(const std::vector<vplzRoadCrossing>& crossings, f32 from, f32 to);
// Appends the vertices of the polyline that lie strictly between the points a and b along it
// (each point placed at its nearest segment), in the order met going from a to b. Nothing for a
// polyline of fewer than two points.
void AppendVerticesBetween(oxVector<P2f>& out, const oxVector<P2f>& line, const P2f& a, const P2f& b);
} // namespace vplzRoadmapGeometry
