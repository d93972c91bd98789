#pragma once
// Distances between points, lines and segments in 3-D and 2-D.
// The line of a segment is the infinite line through its two ends.
#include "mmPnt.h"

struct mmSegment;
struct mmSegment2D;

namespace mmDistance
{
// Distance to the segment's line; a zero-length segment measures to its end.
f32 PointToLine(const P3f& p, const mmSegment& s);
f32 PointToLine2D(const P2f& p, const mmSegment2D& s);
f32 PointToSegment(const P3f& p, const mmSegment& s);
// Distance between the lines of two segments (0 for two crossing 2-D lines).
f32 LineToLine(const mmSegment& s1, const mmSegment& s2);
f32 LineToLine2D(const mmSegment2D& s1, const mmSegment2D& s2);
// Closest points clamped to the segments.
f32 SegmentToSegment(const mmSegment& s1, const mmSegment& s2);
} // namespace mmDistance
