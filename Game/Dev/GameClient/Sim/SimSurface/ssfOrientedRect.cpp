/*
 * Describes a rectangle at any angle by one corner, a length direction, the normal to its left,
 * two sizes and a height range. The queries project points onto the two directions, which turns
 * them into range checks from 0 to the length and 0 to the width. The setters that take a segment
 * or a centre reset the heights to 0, so SetHeightRange has to come after them. Most of the work
 * is flat; heights matter to the 3D Contains, the test between two rectangles, the 3D box and the
 * clipped segment's ends.
 */
#include "ssfOrientedRect.h"

#include <cfloat>
#include <cmath>

#include "mmGeom2D.h"
#include "ssfPolygon.h"

namespace
{
// Early rejection radius factor: a little more than the square root of 2.
constexpr f32 kRectReachFactor = 1.42f;
// Overlap an axis must have before two rectangles count as intersecting.
constexpr f32 kRectOverlapGap = -0.01f;
// Returned as the distance when nothing is met.
constexpr f32 kRectNoContact = 1e8f;
constexpr f32 kRectFacingLimit = 0.001f;

f32 RectMax(f32 a, f32 b) { return a > b ? a : b; }
f32 RectMin(f32 a, f32 b) { return a < b ? a : b; }
} // namespace

// The end margin extends both ends and the side margin is half the width. From (0,0) to (10,0)
// with margins 1 and 2, the origin is (-1,-2), the length 12 and the width 4.
void ssfOrientedRect::SetFromSegment(const P2f& p0, const P2f& p1, f32 fEndMargin, f32 fSideMargin)
{
    const P2f delta = p1 - p0;
    const f32 distance = delta.Length();
    // Coinciding points have no direction, so the x axis stands in.
    m_Axis = distance > 0.0f ? P2f(delta.x / distance, delta.y / distance) : P2f(1.0f, 0.0f);
    m_Normal = P2f(-m_Axis.y, m_Axis.x);
    const P2f back = m_Axis * fEndMargin;
    const P2f side = m_Normal * fSideMargin;
    m_Origin = p0 - back - side;
    m_fLength = distance + 2.0f * fEndMargin;
    m_fWidth = 2.0f * fSideMargin;
    m_fMinZ = 0.0f;
    m_fMaxZ = 0.0f;
}

void ssfOrientedRect::SetFromCentreAndAngle(const P2f& centre, f32 fAngle, f32 fLength, f32 fWidth, f32 fMargin)
{
    const P2f axis(std::cos(fAngle), std::sin(fAngle));
    SetFromCentreAndAxis(centre, axis, fLength, fWidth, fMargin);
}

// The axis is stored as given and must have unit length, or sizes and projections no longer agree.
// Centre (5,5), axis (1,0), length 4, width 2 and margin 1 give a 6 by 4 rectangle with its origin
// at (2,3).
void ssfOrientedRect::SetFromCentreAndAxis(const P2f& centre, const P2f& axis, f32 fLength, f32 fWidth, f32 fMargin)
{
    m_Axis = axis;
    m_Normal = P2f(-axis.y, axis.x);
    m_fLength = fLength + 2.0f * fMargin;
    m_fWidth = fWidth + 2.0f * fMargin;
    const f32 halfLength = m_fLength / 2.0f;
    const f32 halfWidth = m_fWidth / 2.0f;
    const P2f along = m_Axis * halfLength;
    const P2f across = m_Normal * halfWidth;
    m_Origin = centre - along - across;
    m_fMinZ = 0.0f;
    m_fMaxZ = 0.0f;
}

// The margin widens the rectangle in x and y only; the heights are taken from the box unchanged.
void ssfOrientedRect::SetFromBox(const P3f& min, const P3f& max, f32 fMargin)
{
    m_Axis = P2f(1.0f, 0.0f);
    m_Normal = P2f(0.0f, 1.0f);
    m_Origin = P2f(min.x - fMargin, min.y - fMargin);
    const f32 sizeX = max.x - min.x;
    const f32 sizeY = max.y - min.y;
    m_fLength = sizeX + 2.0f * fMargin;
    m_fWidth = sizeY + 2.0f * fMargin;
    m_fMinZ = min.z;
    m_fMaxZ = max.z;
}

void ssfOrientedRect::SetHeightRange(f32 fMinZ, f32 fMaxZ)
{
    m_fMinZ = fMinZ;
    m_fMaxZ = fMaxZ;
}

// The corners go round the rectangle: origin, across, opposite, along. Callers rely on
// neighbouring indices sharing a side. An index above 3 leaves out untouched.
void ssfOrientedRect::GetCorner(u32 index, P2f& out) const
{
    const P2f along = m_Axis * m_fLength;
    const P2f across = m_Normal * m_fWidth;
    switch (index)
    {
    case 0:
        out = m_Origin;
        break;
    case 1:
        out = m_Origin + across;
        break;
    case 2:
        out = m_Origin + along + across;
        break;
    case 3:
        out = m_Origin + along;
        break;
    default:
        break;
    }
}

void ssfOrientedRect::GetCorners(P2f (&out)[4]) const
{
    for (u32 i = 0; i < 4; ++i)
        GetCorner(i, out[i]);
}

P2f ssfOrientedRect::GetCentre() const
{
    const f32 halfLength = m_fLength / 2.0f;
    const f32 halfWidth = m_fWidth / 2.0f;
    return m_Origin + m_Axis * halfLength + m_Normal * halfWidth;
}

void ssfOrientedRect::GetBoundingBox(P2f& outMin, P2f& outMax, f32 fMargin) const
{
    P2f corners[4];
    GetCorners(corners);
    outMin = corners[0];
    outMax = corners[0];
    for (const P2f& c : corners)
    {
        outMin = P2f(RectMin(outMin.x, c.x), RectMin(outMin.y, c.y));
        outMax = P2f(RectMax(outMax.x, c.x), RectMax(outMax.y, c.y));
    }
    outMin -= P2f(fMargin, fMargin);
    outMax += P2f(fMargin, fMargin);
}

void ssfOrientedRect::GetBoundingRect(f32 (&out)[4], f32 fMargin) const
{
    P2f low, high;
    GetBoundingBox(low, high, fMargin);
    out[0] = low.x;
    out[1] = low.y;
    out[2] = high.x;
    out[3] = high.y;
}

void ssfOrientedRect::GetBoundingBox3D(mmAABB& out, f32 fMargin) const
{
    P2f low, high;
    GetBoundingBox(low, high, fMargin);
    out.Set(P3f(low.x, low.y, m_fMinZ), P3f(high.x, high.y, m_fMaxZ));
}

// Without bKeepOrigin the far end stays fixed and the origin moves. Cutting a length of 10 to 4
// shifts the origin by 6 along the axis.
void ssfOrientedRect::SetLength(f32 fLength, bool bKeepOrigin)
{
    if (!bKeepOrigin)
    {
        P2f corner3;
        GetCorner(3, corner3);
        m_Origin = corner3 - m_Axis * fLength;
    }
    m_fLength = fLength;
}

void ssfOrientedRect::SetWidth(f32 fWidth, bool bKeepOrigin)
{
    if (!bKeepOrigin)
    {
        P2f corner1;
        GetCorner(1, corner1);
        m_Origin = corner1 - m_Normal * fWidth;
    }
    m_fWidth = fWidth;
}

void ssfOrientedRect::Inflate(f32 fMargin)
{
    m_fLength += 2.0f * fMargin;
    m_fWidth += 2.0f * fMargin;
    const P2f diagonal = m_Axis + m_Normal;
    // Moving the origin back by the margin in both directions keeps the centre where it was.
    m_Origin -= diagonal * fMargin;
}

bool ssfOrientedRect::Contains(const P2f& point) const
{
    const P2f local = point - m_Origin;
    const f32 u = local.Dot(m_Axis);
    const f32 w = local.Dot(m_Normal);
    // Points on the border count as inside.
    return u >= 0.0f && u <= m_fLength && w >= 0.0f && w <= m_fWidth;
}

bool ssfOrientedRect::Contains(const P3f& point) const
{
    // With the height range still at its reset value, only points at height 0 pass.
    return Contains(P2f(point.x, point.y)) && m_fMinZ <= point.z && point.z <= m_fMaxZ;
}

// Separating axis test: the rectangles are apart if their projections on one of the four side
// directions do not overlap. A cheap distance check comes first, and the heights are compared
// last.
bool ssfOrientedRect::Intersects(const ssfOrientedRect& other) const
{
    const P2f c1 = GetCentre();
    const P2f c2 = other.GetCentre();
    const f32 a1 = m_fLength / 2.0f;
    const f32 b1 = m_fWidth / 2.0f;
    const f32 a2 = other.m_fLength / 2.0f;
    const f32 b2 = other.m_fWidth / 2.0f;
    // Half the diagonal is at most the square root of 2 times the larger half size, so this radius
    // covers the whole rectangle and the early exit cannot drop a true overlap.
    const f32 reachOther = kRectReachFactor * RectMax(a2, b2);
    const f32 reachThis = kRectReachFactor * RectMax(a1, b1);
    const f32 reach = reachOther + reachThis;
    const P2f t = c2 - c1;
    if (reach * reach < t.LengthSq())
        return false;
    const f32 a1b1 = std::fabs(m_Axis.Dot(other.m_Axis));
    const f32 a1b2 = std::fabs(m_Axis.Dot(other.m_Normal));
    const f32 a2b1 = std::fabs(m_Normal.Dot(other.m_Axis));
    const f32 a2b2 = std::fabs(m_Normal.Dot(other.m_Normal));
    // Centre distance on this axis minus both half extents, negative when they overlap. With half
    // lengths 2 and 3 on parallel axes, centres 5 apart give 0 and are rejected, while 4.9 apart
    // give -0.1 and pass.
    const f32 gapA1 = std::fabs(t.Dot(m_Axis)) - (a1 + a2 * a1b1 + b2 * a1b2);
    if (gapA1 > kRectOverlapGap)
        return false;
    const f32 gapA2 = std::fabs(t.Dot(m_Normal)) - (b1 + a2 * a2b1 + b2 * a2b2);
    if (gapA2 > kRectOverlapGap)
        return false;
    const f32 gapB1 = std::fabs(t.Dot(other.m_Axis)) - (a2 + a1 * a1b1 + b1 * a2b1);
    if (gapB1 > kRectOverlapGap)
        return false;
    const f32 gapB2 = std::fabs(t.Dot(other.m_Normal)) - (b2 + a1 * a1b2 + b1 * a2b2);
    if (gapB2 > kRectOverlapGap)
        return false;
    // Height ranges that only touch still count as overlapping.
    return !(other.m_fMaxZ < m_fMinZ || m_fMaxZ < other.m_fMinZ);
}

bool ssfOrientedRect::Intersects(const ssfPolygon& polygon) const { return polygon.Intersects(*this); }

// Solves p + s * dir = q + t * edge and accepts t within the edge. From (0,0) along (1,0) to an
// edge at (5,-1) with vector (0,2), s is 5 and t is 0.5. s is negative for a hit behind p, so the
// caller has to judge its sign.
bool IntersectRayWithEdge(const P2f& p, const P2f& dir, const P2f& q, const P2f& edge, f32& outS)
{
    const f32 d = edge.x * dir.y - dir.x * edge.y;
    const f32 edgeSq = edge.LengthSq();
    // The limit scales with the edge length, so short edges are not mistaken for parallel ones. An
    // edge of zero length is refused here too, before the division.
    if (d * d <= FLT_EPSILON * edgeSq)
        return false;
    const f32 dx = q.x - p.x;
    const f32 dy = q.y - p.y;
    outS = (edge.x * dy - dx * edge.y) / d;
    const f32 t = (dy * dir.x - dx * dir.y) / d;
    return -FLT_EPSILON <= t && t <= 1.0f + FLT_EPSILON;
}

namespace
{
// Smallest counted hit of the facing corners of mover against the edges of target,
// travelling along dir.
f32 RectClosestHit(const P2f (&facing)[4], u32 count, const ssfOrientedRect& target, const P2f& dir, f32 result)
{
    P2f edges[4];
    target.GetCorners(edges);
    for (u32 i = 0; i < count; ++i)
    {
        const P2f& p = facing[i];
        const bool inside = target.Contains(p);
        for (u32 k = 0; k < 4; ++k)
        {
            const P2f& a = edges[k];
            const P2f edge = edges[(k + 1) % 4] - a;
            f32 s = 0.0f;
            if (!IntersectRayWithEdge(p, dir, a, edge, s))
                continue;
            // A corner outside the target counts hits ahead of it. One already inside counts hits
            // behind it, so overlapping rectangles can give a negative distance.
            const bool counted = inside ? s <= kRectFacingLimit : s >= -kRectFacingLimit;
            if (counted && s < result)
                result = s;
        }
    }
    return result;
}

// Corners whose offset from the centre, along dir, passes the limit on the given side.
u32 RectFacingCorners(const ssfOrientedRect& rect, const P2f& centre, const P2f& dir, bool ahead, P2f (&out)[4])
{
    P2f corners[4];
    rect.GetCorners(corners);
    u32 count = 0;
    for (const P2f& c : corners)
    {
        const f32 along = (c - centre).Dot(dir);
        // The small limit lets corners level with the centre count as facing, so rounding does not
        // drop them.
        if (ahead ? along > -kRectFacingLimit : along < kRectFacingLimit)
            out[count++] = c;
    }
    return count;
}
} // namespace

// Measures how far one rectangle can move along the line of centres before they touch. Both
// directions are tried, since a corner of either may be the first to meet a side of the other. Two
// squares of side 2 centred at (0,0) and (5,0) give 3.
f32 ssfOrientedRect::GetDistanceAlongCentres(const ssfOrientedRect& other) const
{
    const P2f c1 = GetCentre();
    const P2f c2 = other.GetCentre();
    const P2f delta = c2 - c1;
    const f32 distance = delta.Length();
    f32 result = kRectNoContact;
    // With coinciding centres there is no direction to travel, and the no contact value is
    // returned.
    if (!(distance > 0.0f))
        return result;
    P2f dir(delta.x / distance, delta.y / distance);
    P2f facingThis[4], facingOther[4];
    const u32 countThis = RectFacingCorners(*this, c1, dir, true, facingThis);
    const u32 countOther = RectFacingCorners(other, c2, dir, false, facingOther);
    result = RectClosestHit(facingThis, countThis, other, dir, result);
    dir = -dir;
    result = RectClosestHit(facingOther, countOther, *this, dir, result);
    return result;
}

// Clips in the plane and returns 0 when the segment is inside as it stands, 2 when it was
// shortened and 1 when nothing is left. On 1, out is not written. In a 10 by 4 rectangle, a
// segment from (-5,2) to (5,2) in local coordinates crosses the side u = 0 at s = 0.5, so it is
// cut to start at (0,2).
u32 ssfOrientedRect::ClipSegment(const f32 (&in)[6], f32 (&out)[6]) const
{
    const P2f p0(in[0], in[1]);
    const P2f p1(in[3], in[4]);
    const P2f l0 = p0 - m_Origin;
    const P2f l1 = p1 - m_Origin;
    const f32 u0 = l0.Dot(m_Axis);
    const f32 w0 = l0.Dot(m_Normal);
    const f32 u1 = l1.Dot(m_Axis);
    const f32 w1 = l1.Dot(m_Normal);
    auto inside = [this](f32 u, f32 w) { return u >= 0.0f && u <= m_fLength && w >= 0.0f && w <= m_fWidth; };
    // An outside end starts with an impossible parameter that only a real crossing replaces, so
    // the range check below can tell whether one was found.
    f32 t0 = inside(u0, w0) ? 0.0f : -FLT_MAX;
    f32 t1 = inside(u1, w1) ? 1.0f : FLT_MAX;
    auto outcode = [this](f32 u, f32 w) {
        return (u < 0.0f ? 1u : 0u) | (u > m_fLength ? 2u : 0u) | (w > m_fWidth ? 4u : 0u) | (w < 0.0f ? 8u : 0u);
    };
    const u32 code0 = outcode(u0, w0);
    const u32 code1 = outcode(u1, w1);
    // Both ends lie beyond the same side, so the segment cannot reach the rectangle.
    if (code0 & code1)
        return 1;
    const P2f start(u0, w0);
    const P2f direction(u1 - u0, w1 - w0);
    // The order of the sides follows the outcode bits: u = 0, u = length, w = width, w = 0.
    // Changing one means changing the other and the switch below.
    const P2f sideStart[4] = {P2f(0.0f, 0.0f), P2f(m_fLength, 0.0f), P2f(0.0f, m_fWidth), P2f(0.0f, 0.0f)};
    const P2f sideDir[4] = {P2f(0.0f, 1.0f), P2f(0.0f, 1.0f), P2f(1.0f, 0.0f), P2f(1.0f, 0.0f)};
    const f32 sideBound[4] = {m_fWidth, m_fWidth, m_fLength, m_fLength};
    bool clipped = false;
    for (u32 j = 0; j < 4; ++j)
    {
        if (((code0 | code1) & (1u << j)) == 0)
            continue;
        f32 s = 0.0f, along = 0.0f;
        if (mmGeom2D::IntersectLines(start, direction, sideStart[j], sideDir[j], s, along) != 2)
            continue;
        if (along < 0.0f || along > sideBound[j] || s < 0.0f || s > 1.0f)
            continue;
        // The direction of travel decides which end a crossing cuts: entering through the side
        // moves the start, leaving through it moves the end.
        bool toStart = false;
        switch (j)
        {
        case 0:
            toStart = !(u0 > u1);
            break;
        case 1:
            toStart = u0 > u1;
            break;
        case 2:
            toStart = w0 > w1;
            break;
        default:
            toStart = !(w0 > w1);
            break;
        }
        (toStart ? t0 : t1) = s;
        clipped = true;
    }
    // Catches a segment that passes a corner: its ends are beyond different sides, yet it crosses
    // none within bounds.
    if (t0 < 0.0f || t0 > 1.0f || t1 < 0.0f || t1 > 1.0f)
        return 1;
    if (!clipped)
    {
        for (u32 i = 0; i < 6; ++i)
            out[i] = in[i];
        return 0;
    }
    // Height is interpolated with the same parameters as x and y, so the clipped ends stay on the
    // original 3D line.
    for (u32 i = 0; i < 3; ++i)
    {
        const f32 d = in[3 + i] - in[i];
        out[i] = in[i] + t0 * d;
        out[3 + i] = in[i] + t1 * d;
    }
    return 2;
}
