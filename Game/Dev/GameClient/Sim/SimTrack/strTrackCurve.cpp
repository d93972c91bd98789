/*
 * Turns a start, an end and a list of (x, y, setback) corners into straight legs and arcs, then
 * measures, samples, draws or intersects them. MakeCorner solves one corner from a point on the
 * leg behind it and the point that follows. BuildPieces sorts the pieces into two lists for
 * GetLength and the intersection tests, which do not need their order; GetPointAtDistance and Draw
 * do, so they walk the corners themselves. Nothing is kept between calls.
 */
#include "strTrackCurve.h"

#include <cmath>

#include "cbContainerBank.h"
#include "mgShape3D.h"
#include "mmPolygonFunc.h"

namespace
{
P2f TrackCurveFlat(const P3f& p) { return P2f(p.x, p.y); }

// A zero vector comes back unchanged instead of as NaN from 0/0.
P2f Normalised(f32 x, f32 y)
{
    const f32 length = std::sqrt(x * x + y * y);
    return length > 0.0f ? P2f(x / length, y / length) : P2f(x, y);
}

f32 Distance(const P2f& a, const P2f& b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }

// One corner of the course: the legs' end points F and H around K, and the
// arc between them unless the two normals are parallel.
struct Corner
{
    P2f m_K;
    P2f m_F;
    P2f m_H;
    P2f m_NormalIn;
    P2f m_NormalOut;
    P2f m_DirIn;
    f32 m_fRadius = 0.0f;
    bool m_bParallel = true;
};

// With prev (0, 0), control (10, 0, 2) and next (10, 10), F is (8, 0), H is (10, 2), the normals
// are (0, 1) and (-1, 0), d is -1 and the radius is 2. The arc's centre, F + m_NormalIn * radius,
// is then (8, 2).
Corner MakeCorner(const P2f& prev, const P3f& control, const P2f& next)
{
    Corner c;
    c.m_K = P2f(control.x, control.y);
    const f32 r = control.z;
    const f32 lengthIn = Distance(prev, c.m_K);
    const f32 lengthOut = Distance(next, c.m_K);
    const P2f uIn = Normalised(c.m_K.x - prev.x, c.m_K.y - prev.y);
    const P2f uOut = Normalised(c.m_K.x - next.x, c.m_K.y - next.y);
    c.m_DirIn = uIn;
    // Both normals point left of travel. uOut runs against the travel, from next back to the
    // corner, hence its opposite signs.
    c.m_NormalIn = P2f(-uIn.y, uIn.x);
    c.m_NormalOut = P2f(uOut.y, -uOut.x);
    c.m_F = P2f(prev.x + uIn.x * (lengthIn - r), prev.y + uIn.y * (lengthIn - r));
    c.m_H = P2f(next.x + uOut.x * (lengthOut - r), next.y + uOut.y * (lengthOut - r));
    // For unit normals this is the sine of the turn, up to sign. Near 0 the course runs straight
    // on, doubles back or has a leg of no length, and no radius can be divided out.
    const f32 d = c.m_NormalIn.y * c.m_NormalOut.x - c.m_NormalIn.x * c.m_NormalOut.y;
    c.m_bParallel = std::fabs(d) < 0.0001f;
    // The radius is signed: positive for a left turn, negative for a right one. With next at (10,
    // -10) the example gives -2 and a centre at (8, -2).
    if (!c.m_bParallel)
        c.m_fRadius = (c.m_NormalOut.x * (c.m_H.y - c.m_F.y) - c.m_NormalOut.y * (c.m_H.x - c.m_F.x)) / d;
    return c;
}

u32 ControlCount(const strTrackCurve& curve)
{
    return curve.m_pControlPoints ? (u32)curve.m_pControlPoints->size() : 0;
}

P2f NextPoint(const strTrackCurve& curve, u32 index)
{
    return index + 1 < ControlCount(curve) ? TrackCurveFlat((*curve.m_pControlPoints)[index + 1])
                                           : TrackCurveFlat(curve.m_End);
}

strCurveArc ArcOf(const Corner& c)
{
    strCurveArc arc;
    arc.m_Start = c.m_F;
    arc.m_End = c.m_H;
    arc.m_StartNormal = c.m_NormalIn;
    arc.m_EndNormal = c.m_NormalOut;
    arc.m_fRadius = c.m_fRadius;
    return arc;
}

// Borrowed from the container bank when there is one, else held here.
template <class T>
struct Borrowed
{
    cbContainerHandle m_Handle;
    oxVector<T> m_Local;
    oxVector<T>* m_pVector;
    // m_pVector may point at this object's own m_Local, so a holder must not be copied or moved.
    Borrowed()
    {
        m_pVector = m_Handle.Get<T>();
        if (!m_pVector)
            m_pVector = &m_Local;
    }
    oxVector<T>& operator*() { return *m_pVector; }
};
} // namespace

// Rounding can push the dot product of two unit vectors just past 1 or -1, where acos gives NaN.
f32 strTrackCurve::ClampedAcos(f32 cosine)
{
    if (cosine > 1.0f)
        cosine = 1.0f;
    if (cosine < -1.0f)
        cosine = -1.0f;
    return std::acos(cosine);
}

// Appends without clearing, so the lists must come in empty to hold this curve alone. Two corners
// of which one bends give 4 segments and 1 arc. The first segment starts at m_Start and the last
// ends at m_End; IntersectsCurve relies on that.
void strTrackCurve::BuildPieces(const strTrackCurve& curve, oxVector<strCurveSegment>& segments,
                                oxVector<strCurveArc>& arcs)
{
    P2f prev = TrackCurveFlat(curve.m_Start);
    for (u32 i = 0; i < ControlCount(curve); ++i)
    {
        const Corner c = MakeCorner(prev, (*curve.m_pControlPoints)[i], NextPoint(curve, i));
        segments.push_back(strCurveSegment{prev, c.m_F});
        if (c.m_bParallel)
            segments.push_back(strCurveSegment{c.m_F, c.m_H});
        else
            arcs.push_back(ArcOf(c));
        prev = c.m_H;
    }
    segments.push_back(strCurveSegment{prev, TrackCurveFlat(curve.m_End)});
}

// The example corner with the curve ending at (10, 10) gives 8 + 2 * pi / 2 + 8, about 19.14.
// Without the absolute value right turns would be subtracted.
f32 strTrackCurve::GetLength(const strTrackCurve& curve)
{
    Borrowed<strCurveSegment> segments;
    Borrowed<strCurveArc> arcs;
    BuildPieces(curve, *segments, *arcs);
    f32 length = 0.0f;
    for (const strCurveSegment& s : *segments)
        length += Distance(s.m_From, s.m_To);
    for (const strCurveArc& a : *arcs)
        length += std::fabs(a.m_fRadius) *
                  ClampedAcos(a.m_StartNormal.x * a.m_EndNormal.x + a.m_StartNormal.y * a.m_EndNormal.y);
    return length;
}

// Consumes one straight piece of a walk. False means the distance lies beyond it: accumulated has
// grown by the piece and point is untouched. True means x and y are set; z is left to the caller.
bool strTrackCurve::AdvanceOnSegment(f32& accumulated, const P2f& a, const P2f& b, f32 distance, P3f& point,
                                     P3f* direction)
{
    const f32 length = Distance(a, b);
    if (distance > accumulated + length)
    {
        accumulated += length;
        return false;
    }
    // A leg of no length places the point on its start.
    const f32 t = length > 0.0f ? (distance - accumulated) / length : 0.0f;
    point.x = a.x + (b.x - a.x) * t;
    point.y = a.y + (b.y - a.y) * t;
    if (direction)
    {
        const P2f d = Normalised(b.x - a.x, b.y - a.y);
        direction->Set(d.x, d.y, 0.0f);
    }
    return true;
}

void strTrackCurve::GetPointAtDistance(const strTrackCurve& curve, f32 distance, f32 totalLength, P3f& point,
                                       P3f* direction)
{
    // Set first, because the returns below write only x and y. Height follows the share of
    // totalLength covered, so that total has to be this curve's GetLength: rising from 0 to 4 over
    // 40, distance 10 lies at height 1.
    point.z = totalLength > 0.0f ? curve.m_Start.z + (curve.m_End.z - curve.m_Start.z) * distance / totalLength
                                 : curve.m_Start.z;
    f32 accumulated = 0.0f;
    P2f prev = TrackCurveFlat(curve.m_Start);
    for (u32 i = 0; i < ControlCount(curve); ++i)
    {
        const Corner c = MakeCorner(prev, (*curve.m_pControlPoints)[i], NextPoint(curve, i));
        if (AdvanceOnSegment(accumulated, prev, c.m_F, distance, point, direction))
            return;
        if (c.m_bParallel)
        {
            if (AdvanceOnSegment(accumulated, c.m_F, c.m_H, distance, point, direction))
                return;
        }
        else
        {
            const f32 angle = ClampedAcos(c.m_NormalIn.x * c.m_NormalOut.x + c.m_NormalIn.y * c.m_NormalOut.y);
            const f32 arcLength = std::fabs(c.m_fRadius) * angle;
            if (distance <= accumulated + arcLength)
            {
                if (arcLength <= 0.0f || c.m_fRadius == 0.0f)
                {
                    // An arc of no length: the corner point, along the incoming leg.
                    point.x = c.m_F.x;
                    point.y = c.m_F.y;
                    if (direction)
                        direction->Set(c.m_DirIn.x, c.m_DirIn.y, 0.0f);
                    return;
                }
                const f32 s = c.m_fRadius;
                const P2f centre(c.m_F.x + c.m_NormalIn.x * s, c.m_F.y + c.m_NormalIn.y * s);
                const f32 phi = angle * (distance - accumulated) / arcLength;
                // v is the spoke from the centre to F; w is v turned a quarter in the sense of
                // travel, left for a positive radius and right for a negative one. Halfway round
                // the example arc phi is pi / 4, q is (1.41, -1.41) and the point is (9.41, 0.59).
                const f32 vx = c.m_F.x - centre.x, vy = c.m_F.y - centre.y;
                const f32 wx = s > 0.0f ? -vy : vy;
                const f32 wy = s > 0.0f ? vx : -vx;
                const f32 qx = vx * std::cos(phi) + wx * std::sin(phi);
                const f32 qy = vy * std::cos(phi) + wy * std::sin(phi);
                point.x = centre.x + qx;
                point.y = centre.y + qy;
                // The tangent is q turned a quarter. Dividing by the signed radius scales it to
                // length 1 and also flips it for right turns.
                if (direction)
                    direction->Set(-qy / s, qx / s, 0.0f);
                return;
            }
            accumulated += arcLength;
        }
        prev = c.m_H;
    }
    const P2f end = TrackCurveFlat(curve.m_End);
    if (AdvanceOnSegment(accumulated, prev, end, distance, point, direction))
        return;
    // The distance lies past the last piece: the point stays on the end, facing along the last
    // leg.
    point.x = end.x;
    point.y = end.y;
    if (direction)
    {
        const P2f d = Normalised(end.x - prev.x, end.y - prev.y);
        direction->Set(d.x, d.y, 0.0f);
    }
}

void strTrackCurve::Draw(const strTrackCurve& curve, const mgColor& startColor, const mgColor& endColor,
                         mgShape3D& shape)
{
    Borrowed<P2f> pointsHolder;
    oxVector<P2f>& points = *pointsHolder;
    mmGeom2D::AppendDistinctPoint(points, TrackCurveFlat(curve.m_Start));
    P2f prev = TrackCurveFlat(curve.m_Start);
    for (u32 i = 0; i < ControlCount(curve); ++i)
    {
        const Corner c = MakeCorner(prev, (*curve.m_pControlPoints)[i], NextPoint(curve, i));
        mmGeom2D::AppendDistinctPoint(points, c.m_F);
        if (!c.m_bParallel)
        {
            const f32 s = c.m_fRadius;
            const P2f centre(c.m_F.x + c.m_NormalIn.x * s, c.m_F.y + c.m_NormalIn.y * s);
            // Seven inner points split the arc into 8 chords; F and H are added outside the loop.
            // The blended normals are rescaled to length 1, which keeps the points on the circle.
            for (u32 k = 1; k <= 7; ++k)
            {
                const f32 f = (f32)k / 8.0f;
                const P2f n = Normalised(c.m_NormalIn.x + (c.m_NormalOut.x - c.m_NormalIn.x) * f,
                                         c.m_NormalIn.y + (c.m_NormalOut.y - c.m_NormalIn.y) * f);
                mmGeom2D::AppendDistinctPoint(points, P2f(centre.x - s * n.x, centre.y - s * n.y));
            }
        }
        mmGeom2D::AppendDistinctPoint(points, c.m_H);
        // K serves as well as H while the setback is shorter than the next leg: both lie on that
        // leg, and MakeCorner then takes only its direction from prev.
        prev = c.m_K;
    }
    mmGeom2D::AppendDistinctPoint(points, TrackCurveFlat(curve.m_End));
    const u32 n = (u32)points.size();
    // With fewer than two points the loop does not run, so n - 1 never divides as 0. Height and
    // colour go by point index, not distance: the middle one of 3 points gets half.
    for (u32 m = 1; m < n; ++m)
    {
        const f32 f0 = (f32)(m - 1) / (f32)(n - 1);
        const f32 f1 = (f32)m / (f32)(n - 1);
        const P3f from(points[m - 1].x, points[m - 1].y, curve.m_Start.z + (curve.m_End.z - curve.m_Start.z) * f0);
        const P3f to(points[m].x, points[m].y, curve.m_Start.z + (curve.m_End.z - curve.m_Start.z) * f1);
        shape.DrawLine(from, to, mgColor::Lerp(startColor, endColor, f0), mgColor::Lerp(startColor, endColor, f1));
    }
}

bool strTrackCurve::IntersectsCurve(const strTrackCurve& a, const strTrackCurve& b)
{
    Borrowed<strCurveSegment> segmentsA, segmentsB;
    Borrowed<strCurveArc> arcsA, arcsB;
    BuildPieces(a, *segmentsA, *arcsA);
    BuildPieces(b, *segmentsB, *arcsB);
    oxVector<strCurveSegment>& sb = *segmentsB;
    // Only b is lengthened, by 100 at each end, so swapping the arguments can change the answer. A
    // first leg from (0, 0) to (10, 0) then starts at (-100, 0). Without control points b is a
    // single segment and stays as it is.
    if (sb.size() >= 2)
    {
        strCurveSegment& first = sb.front();
        const P2f d0 = Normalised(first.m_To.x - first.m_From.x, first.m_To.y - first.m_From.y);
        first.m_From = P2f(first.m_From.x - d0.x * 100.0f, first.m_From.y - d0.y * 100.0f);
        strCurveSegment& last = sb.back();
        const P2f d1 = Normalised(last.m_To.x - last.m_From.x, last.m_To.y - last.m_From.y);
        last.m_To = P2f(last.m_To.x + d1.x * 100.0f, last.m_To.y + d1.y * 100.0f);
    }
    for (const strCurveSegment& s : *segmentsA)
    {
        for (const strCurveSegment& t : sb)
            if (sltSegmentsIntersect(s.m_From, s.m_To, t.m_From, t.m_To))
                return true;
        for (const strCurveArc& arc : *arcsB)
            if (sltArcIntersectsSegment(arc, s.m_From, s.m_To))
                return true;
    }
    for (const strCurveArc& arc : *arcsA)
    {
        for (const strCurveSegment& t : sb)
            if (sltArcIntersectsSegment(arc, t.m_From, t.m_To))
                return true;
        for (const strCurveArc& other : *arcsB)
            if (sltArcIntersectsArc(arc, other))
                return true;
    }
    return false;
}

// points holds open polylines one after another, and starts the index of each one's first point.
// With 5 points and starts {0, 3} the pairs 0-1, 1-2 and 3-4 are tested, never 2-3.
bool strTrackCurve::IntersectsPolylines(const strTrackCurve& curve, const oxVector<P2f>& points,
                                        const oxVector<u32>& starts)
{
    Borrowed<strCurveSegment> segments;
    Borrowed<strCurveArc> arcs;
    BuildPieces(curve, *segments, *arcs);
    auto crosses = [&](auto&& test) {
        for (u32 j = 0; j < starts.size(); ++j)
        {
            const u32 begin = starts[j];
            const u32 end = j + 1 < starts.size() ? starts[j + 1] : (u32)points.size();
            for (u32 k = begin; k + 1 < end && k + 1 < points.size(); ++k)
                if (test(points[k], points[k + 1]))
                    return true;
        }
        return false;
    };
    for (const strCurveArc& arc : *arcs)
        if (crosses([&](const P2f& p, const P2f& q) { return sltArcIntersectsSegment(arc, p, q); }))
            return true;
    for (const strCurveSegment& s : *segments)
        if (crosses([&](const P2f& p, const P2f& q) { return sltSegmentsIntersect(s.m_From, s.m_To, p, q); }))
            return true;
    return false;
}
