#pragma once
// Free functions that relate new outline points and planned straight roads to
// the road network: 45-degree direction snapping, grid snapping of outline
// points, and the crossing records a planned road leaves on existing sections.
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"

class sclCollisionShape;
class stCoTransportLine;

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

// The first crossing that cuts the walk from a to b (see the .cpp); false when
// none does or the stopping one is too sharp.
bool FindFirstCut(f32 from, f32 to, f32 limit, const std::vector<vplzRoadCrossing>& crossings, f32& along);

// False when a sharp non-parallel crossing lies in [from, to].
bool IsIntervalFree(const std::vector<vplzRoadCrossing>& crossings, f32 from, f32 to);
} // namespace vplzRoadmapGeometry
