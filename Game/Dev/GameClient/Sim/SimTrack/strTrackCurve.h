#pragma once
// A track's course in the plane: straight legs between its start, its corner
// points and its end, each corner replaced by a circular arc that leaves the
// legs at the corner's setback. Heights run linearly between the end points.
#include "mmPnt.h"
#include "mpColor.h"
#include "oxVector.h"
#include "sltLayoutGeometry.h"

class mgShape3D;

struct strCurveSegment
{
    P2f m_From;
    P2f m_To;
};
typedef sltArc strCurveArc;

struct strTrackCurve
{
    // Control points are (x, y, setback); null or empty for a straight course.
    const oxVector<P3f>* m_pControlPoints = nullptr;
    P3f m_Start;
    P3f m_End;

    static void BuildPieces(const strTrackCurve& curve, oxVector<strCurveSegment>& segments,
                            oxVector<strCurveArc>& arcs);
    static f32 GetLength(const strTrackCurve& curve);
    static void GetPointAtDistance(const strTrackCurve& curve, f32 distance, f32 totalLength, P3f& point,
                                   P3f* direction);
    static void Draw(const strTrackCurve& curve, const mgColor& startColor, const mgColor& endColor, mgShape3D& shape);
    static bool IntersectsCurve(const strTrackCurve& a, const strTrackCurve& b);
    static bool IntersectsPolylines(const strTrackCurve& curve, const oxVector<P2f>& points,
                                    const oxVector<u32>& starts);

    static bool AdvanceOnSegment(f32& accumulated, const P2f& a, const P2f& b, f32 distance, P3f& point,
                                 P3f* direction);
    static f32 ClampedAcos(f32 cosine);
};
