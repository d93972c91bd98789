/*
 * Tests and computes crossings between boxes, spheres, triangles, cylinders, rays and segments.
 * Oriented boxes are compared by looking for a separating axis, or have the other shape brought
 * into their local space so that the axis-aligned code can serve. Cylinder queries go through a
 * local frame whose third axis is the cylinder's, and KeepCrossings then filters the line
 * parameters for segment, ray or line. Touching generally counts as a hit, and output parameters
 * are meaningful only when the function reports success.
 */
#include "mmIntersection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "mmAABB.h"
#include "mmBasicGeometry.h"
#include "mmMatrix44.h"
#include "mmOBB.h"
#include "mmPrimitives.h"
#include "mmSphere.h"
#include "mmUtils.h"
#include "oxLog.h"

namespace mmIntersection
{
bool AABBIntersectAABB(const mmAABB& a, const mmAABB& b)
{
    OX_ASSERT_TEXT(a.GetMin() <= a.GetMax(), "CORE", "_AABB0.GetMin()<=_AABB0.GetMax()",
                   "Les AABB de la fonction mmIntersection::AABBIntersectAABB doivent être orientées avec p0.x<=p1.x "
                   "(idem en y et z)");
    OX_ASSERT_TEXT(b.GetMin() <= b.GetMax(), "CORE", "_AABB1.GetMin()<=_AABB1.GetMax()",
                   "Les AABB de la fonction mmIntersection::AABBIntersectAABB doivent être orientées avec p0.x<=p1.x "
                   "(idem en y et z)");
    // The boxes are apart as soon as one axis has a gap. The comparisons are strict, so boxes
    // sharing only a face, edge or corner intersect.
    if (b.p0.x > a.p1.x || b.p1.x < a.p0.x)
        return false;
    if (b.p0.y > a.p1.y || b.p1.y < a.p0.y)
        return false;
    if (b.p0.z > a.p1.z || b.p1.z < a.p0.z)
        return false;
    return true;
}

bool AABBIntersectSphere(const mmAABB& box, const mmSphere& sphere)
{
    const P3f& c = sphere.center;
    const f32 r = sphere.radius;
    // Compares the cube around the sphere with the box, so the answer is conservative near edges
    // and corners. For the box 0..1, a sphere of radius 1 at (1.9, 1.9, 1.9) passes although the
    // corner is about 1.56 away.
    if (box.p0.x > c.x + r || box.p0.y > c.y + r || box.p0.z > c.z + r)
        return false;
    if (box.p1.x < c.x - r || box.p1.y < c.y - r || box.p1.z < c.z - r)
        return false;
    return true;
}

bool OBBIntersectSphere(const mmOBB& box, const mmSphere& sphere)
{
    const mmMatrix44& world = box.GetWorld();
    const P3f offset = sphere.center - world.GetTranslation();
    // Rows of an orthonormal world are the local axes: projecting on them is
    // the inverse rotation.
    const P3f local(P3f::Dot(offset, world.GetAxisX()), P3f::Dot(offset, world.GetAxisY()),
                    P3f::Dot(offset, world.GetAxisZ()));
    return AABBIntersectSphere(box.GetBox(), mmSphere(local, sphere.radius));
}

bool OBBIntersectOBB(const mmOBB& a, const mmOBB& b)
{
    mmOBBFrame fa, fb;
    a.GetFrame(fa);
    b.GetFrame(fb);
    return FrameIntersectFrame(fa, fb);
}

// Separating-axis test: two boxes are apart exactly when their projections on some axis do not
// overlap. The candidates are the three face normals of a, the three of b and the nine cross
// products of their axes. The axes must be unit length and the extents are half sizes. Equal
// extents of 1 with aligned axes and centres 2 apart still touch, because 2 > 1 + 1 is false.
bool FrameIntersectFrame(const mmOBBFrame& a, const mmOBBFrame& b)
{
    const P3f T = b.center - a.center;
    f32 R[3][3];
    f32 absR[3][3];
    bool nearlyParallel = false;
    for (u32 i = 0; i < 3; ++i)
    {
        for (u32 j = 0; j < 3; ++j)
        {
            R[i][j] = P3f::Dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(R[i][j]);
            // Noted here but acted on only after the face tests, which need every entry of absR.
            if (absR[i][j] > 0.999999f)
                nearlyParallel = true;
        }
    }
    // T in the frame of a.
    const f32 t[3] = {P3f::Dot(T, a.axis[0]), P3f::Dot(T, a.axis[1]), P3f::Dot(T, a.axis[2])};

    // Face normals of a: rb is half the length of b's projection on the axis, and a's own half
    // length is simply its extent.
    for (u32 i = 0; i < 3; ++i)
    {
        const f32 rb = b.extent[0] * absR[i][0] + b.extent[1] * absR[i][1] + b.extent[2] * absR[i][2];
        if (std::fabs(t[i]) > a.extent[i] + rb)
            return false;
    }
    // Face normals of b. The centre offset is projected straight from world space, since t holds
    // it only along a's axes.
    for (u32 j = 0; j < 3; ++j)
    {
        const f32 ra = a.extent[0] * absR[0][j] + a.extent[1] * absR[1][j] + a.extent[2] * absR[2][j];
        if (std::fabs(P3f::Dot(T, b.axis[j])) > ra + b.extent[j])
            return false;
    }
    // With two axes nearly parallel the cross products vanish and the face
    // tests above already decide.
    if (nearlyParallel)
        return true;

    // Axis a[i] x b[j]. The products are expanded into terms of R, so no vector is built, and a's
    // axis i and b's axis j drop out because the cross product is perpendicular to both. The axis
    // is not normalised; both sides scale alike, so the comparison holds.
    for (u32 i = 0; i < 3; ++i)
    {
        const u32 i1 = (i + 1) % 3;
        const u32 i2 = (i + 2) % 3;
        for (u32 j = 0; j < 3; ++j)
        {
            const u32 j1 = (j + 1) % 3;
            const u32 j2 = (j + 2) % 3;
            const f32 ra = a.extent[i1] * absR[i2][j] + a.extent[i2] * absR[i1][j];
            const f32 rb = b.extent[j1] * absR[i][j2] + b.extent[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb)
                return false;
        }
    }
    return true;
}

bool OBB2DIntersect(const mmAABB& boxA, const mmMatrix44& matrixA, const mmAABB& boxB, const mmMatrix44& matrixB)
{
    mmOBB2D a, b;
    a.Set(boxA, matrixA);
    b.Set(boxB, matrixB);
    return OBB2DIntersectOBB2D(a, b);
}

// The same separating-axis idea in the plane, where the two axes of each rectangle are enough. The
// four absolute dot products serve both directions: a0b1 projects b's second extent on a's first
// axis and a's first extent on b's second.
bool OBB2DIntersectOBB2D(const mmOBB2D& a, const mmOBB2D& b)
{
    const P2f T = b.center - a.center;
    const f32 a0b0 = std::fabs(P2f::Dot(a.axis0, b.axis0));
    const f32 a0b1 = std::fabs(P2f::Dot(a.axis0, b.axis1));
    const f32 a1b0 = std::fabs(P2f::Dot(a.axis1, b.axis0));
    const f32 a1b1 = std::fabs(P2f::Dot(a.axis1, b.axis1));
    if (std::fabs(P2f::Dot(a.axis0, T)) > a.extent0 + b.extent0 * a0b0 + b.extent1 * a0b1)
        return false;
    if (std::fabs(P2f::Dot(a.axis1, T)) > a.extent1 + b.extent0 * a1b0 + b.extent1 * a1b1)
        return false;
    if (std::fabs(P2f::Dot(b.axis0, T)) > b.extent0 + a.extent0 * a0b0 + a.extent1 * a1b0)
        return false;
    if (std::fabs(P2f::Dot(b.axis1, T)) > b.extent1 + a.extent0 * a0b1 + a.extent1 * a1b1)
        return false;
    return true;
}

namespace
{
// Moeller-Trumbore on the stored edges; t along the direction on success.
bool TriangleHit(const mmRay& ray, const mmTriangle& tri, bool twoSided, f32& t)
{
    // det is positive when the ray meets the front side, negative for the back, and near zero when
    // it runs parallel to the triangle or the triangle has no area. Edges (1, 0, 0) and (0, 1, 0)
    // from the origin with a ray from (0.25, 0.25, 1) along (0, 0, -1) give det = 1, u = v = 0.25
    // and t = 1.
    const P3f p = P3f::Cross(ray.direction, tri.e2);
    const f32 det = P3f::Dot(tri.e1, p);
    const P3f s = ray.origin - tri.v0;
    if (det > FLT_EPSILON)
    {
        const f32 u = P3f::Dot(s, p);
        // u and v are still scaled by det, so they are compared with det rather than 1, and the
        // division waits until the hit is certain.
        if (u < 0.f || u > det)
            return false;
        const P3f q = P3f::Cross(s, tri.e1);
        const f32 v = P3f::Dot(ray.direction, q);
        if (v < 0.f || u + v > det)
            return false;
        // t is not limited to positive values: a triangle behind the origin gives a negative t.
        t = P3f::Dot(tri.e2, q) / det;
        return true;
    }
    if (!twoSided || det >= -FLT_EPSILON)
        return false;
    // Back side: det is negative, so the scaled u and v are negative for a hit and the comparisons
    // are mirrored.
    const f32 u = P3f::Dot(s, p);
    if (u > 0.f || u < det)
        return false;
    const P3f q = P3f::Cross(s, tri.e1);
    const f32 v = P3f::Dot(ray.direction, q);
    if (v > 0.f || u + v < det)
        return false;
    t = P3f::Dot(tri.e2, q) / det;
    return true;
}
} // namespace

bool RayIntersectTriangle(const mmRay& ray, const mmTriangle& triangle)
{
    f32 t;
    return TriangleHit(ray, triangle, false, t);
}

bool RayIntersectTriangle(const mmRay& ray, const mmTriangle& triangle, P3f& hit)
{
    f32 t;
    if (!TriangleHit(ray, triangle, false, t))
        return false;
    hit = ray.origin + ray.direction * t;
    return true;
}

bool RayIntersectTriangleTwoSided(const mmRay& ray, const mmTriangle& triangle)
{
    f32 t;
    return TriangleHit(ray, triangle, true, t);
}

bool RayIntersectTriangleTwoSided(const mmRay& ray, const mmTriangle& triangle, P3f& hit)
{
    f32 t;
    if (!TriangleHit(ray, triangle, true, t))
        return false;
    hit = ray.origin + ray.direction * t;
    return true;
}

// Expects a unit direction. b is the distance along the ray to the point closest to the centre,
// and q is the squared half chord. A centre 10 ahead with radius 2 gives b = 10, q = 4 and
// distance 8.
bool RayIntersectSphere(f32& distance, const mmRay& ray, const mmSphere& sphere)
{
    const P3f v = sphere.center - ray.origin;
    const f32 b = P3f::Dot(v, ray.direction);
    const f32 q = sphere.radius * sphere.radius - (v.LengthSq() - b * b);
    if (q < 0.f)
        return false;
    // This is the first root on the whole line, so it is negative when the origin is inside the
    // sphere or the sphere lies behind.
    distance = b - std::sqrt(q);
    return true;
}

bool RayIntersectSphere(P3f& hit, P3f& normal, const mmRay& ray, const mmSphere& sphere)
{
    f32 distance;
    if (!RayIntersectSphere(distance, ray, sphere))
        return false;
    hit = ray.origin + ray.direction * distance;
    normal = (hit - sphere.center).GetNormalized();
    return true;
}

namespace
{
// The line in the cylinder's frame (U, V, W = axis), direction normalised.
struct CylinderFrame
{
    P3f D; // direction, unit
    P3f P; // origin relative to the centre
    f32 k; // 1 / |direction|: converts unit-direction parameters back
    f32 h; // half height
    f32 R; // squared radius
};

// Fills the frame used by the cylinder functions below; false for a direction without length.
// Computations run on the unit direction D, and k turns their parameters back into multiples of
// the caller's direction: with length 4, a point 8 units along has parameter 8 * 0.25 = 2.
bool MakeFrame(CylinderFrame& f, const P3f& origin, const P3f& direction, const mmCylinder& cylinder)
{
    P3f U, V;
    P3f W = cylinder.axis;
    mmUtils::GenerateOrthonormalBasis(U, V, W, true);
    const P3f D(P3f::Dot(U, direction), P3f::Dot(V, direction), P3f::Dot(W, direction));
    const f32 length = D.Length();
    // Written as a negation so that a NaN length is refused as well.
    if (!(length > 0.f))
        return false; // no line to follow
    f.k = 1.f / length;
    f.D = D * f.k;
    const P3f rel = origin - cylinder.center;
    f.P.Set(P3f::Dot(U, rel), P3f::Dot(V, rel), P3f::Dot(W, rel));
    f.h = cylinder.height * 0.5f;
    f.R = cylinder.radius * cylinder.radius;
    return true;
}

const f32 kParallel = 0.99999988079071044921875f; // 1 - 2^-23

// Side roots; a, b, c as in a*s^2 + 2b*s + c = 0.
void SideQuadratic(const CylinderFrame& f, f32& a, f32& b, f32& q)
{
    // a is the squared part of D across the axis. It vanishes for a line parallel to the axis, so
    // callers must deal with that case first, as they divide by a.
    a = f.D.x * f.D.x + f.D.y * f.D.y;
    b = f.P.x * f.D.x + f.P.y * f.D.y;
    const f32 c = f.P.x * f.P.x + f.P.y * f.P.y - f.R;
    // With 2b as the middle coefficient, the factors of 4 and 2 cancel: q is a quarter of the
    // usual discriminant and the roots are (-b +- sqrt(q)) / a.
    q = b * b - a * c;
}

// For a line at right angles to the axis: its height never changes, so one check against the caps
// settles the z range, and dividing by D.z is avoided.
u32 PerpendicularCrossings(const CylinderFrame& f, f32 t[2])
{
    if (std::fabs(f.P.z) > f.h)
        return 0;
    f32 a, b, q;
    SideQuadratic(f, a, b, q);
    if (q < 0.f)
        return 0;
    // A tangent line has one crossing, and t[1] is left unwritten.
    if (q == 0.f)
    {
        t[0] = -b * f.k / a;
        return 1;
    }
    const f32 root = std::sqrt(q);
    t[0] = (-b - root) * f.k / a;
    t[1] = (-b + root) * f.k / a;
    return 2;
}

// Side roots lying between the two cap planes, added until two are recorded.
u32 SideCrossingsBetweenCaps(const CylinderFrame& f, f32 tTop, f32 tBottom, f32 t[2], u32 count)
{
    f32 a, b, q;
    SideQuadratic(f, a, b, q);
    if (q < 0.f)
        return count;
    // Which cap comes first depends on the sign of D.z. lo and hi are unit-direction parameters
    // like s, so k is applied only when a root is stored.
    const f32 lo = tTop < tBottom ? tTop : tBottom;
    const f32 hi = tTop < tBottom ? tBottom : tTop;
    if (q == 0.f)
    {
        const f32 s = -b / a;
        if (count < 2 && s >= lo && s <= hi)
            t[count++] = s * f.k;
        return count;
    }
    const f32 root = std::sqrt(q);
    const f32 roots[2] = {(-b - root) / a, (-b + root) / a};
    for (f32 s : roots)
    {
        if (count < 2 && s >= lo && s <= hi)
            t[count++] = s * f.k;
    }
    return count;
}
} // namespace

// Crossings with the solid cylinder, caps included, as multiples of direction. The nearly parallel
// and nearly perpendicular cases go first, because the general path divides by both a and D.z. The
// results are not sorted: cap crossings are stored before side crossings, so t[0] need not be the
// nearer one.
u32 LineIntersectCylinder(const P3f& origin, const P3f& direction, const mmCylinder& cylinder, f32 t[2])
{
    CylinderFrame f;
    if (!MakeFrame(f, origin, direction, cylinder))
        return 0;
    if (std::fabs(f.D.z) >= kParallel)
    {
        if (f.P.x * f.P.x + f.P.y * f.P.y > f.R)
            return 0;
        // Top cap first, then bottom. With half height 1, a line on the axis from height 5 along
        // (0, 0, -2) has k = 0.5 and D.z = -1, giving t = 2 and t = 3.
        t[0] = (f.h - f.P.z) * f.k / f.D.z;
        t[1] = (-f.h - f.P.z) * f.k / f.D.z;
        return 2;
    }
    if (std::fabs(f.D.z) <= FLT_EPSILON)
        return PerpendicularCrossings(f, t);

    u32 count = 0;
    const f32 tTop = (f.h - f.P.z) / f.D.z;
    const f32 tBottom = (-f.h - f.P.z) / f.D.z;
    for (f32 cap : {tTop, tBottom})
    {
        const f32 x = f.P.x + f.D.x * cap;
        const f32 y = f.P.y + f.D.y * cap;
        // A cap counts only where its plane is crossed within the radius, rim included.
        if (x * x + y * y <= f.R)
            t[count++] = cap * f.k;
    }
    // A line through both caps has no further crossings; otherwise the side supplies what remains.
    if (count == 2)
        return 2;
    return SideCrossingsBetweenCaps(f, tTop, tBottom, t, count);
}

// Crossings with the open tube alone. A line entering through a cap and leaving through the side
// gives one crossing here, where the closed version gives two.
u32 LineIntersectCylinderSurface(const P3f& origin, const P3f& direction, const mmCylinder& cylinder, f32 t[2])
{
    CylinderFrame f;
    if (!MakeFrame(f, origin, direction, cylinder))
        return 0;
    if (std::fabs(f.D.z) >= kParallel)
    {
        // Only a line lying in the surface itself touches it.
        if (f.P.x * f.P.x + f.P.y * f.P.y != f.R)
            return 0;
        t[0] = (f.h - f.P.z) * f.k / f.D.z;
        t[1] = (-f.h - f.P.z) * f.k / f.D.z;
        return 2;
    }
    if (std::fabs(f.D.z) <= FLT_EPSILON)
        return PerpendicularCrossings(f, t);
    const f32 tTop = (f.h - f.P.z) / f.D.z;
    const f32 tBottom = (-f.h - f.P.z) / f.D.z;
    return SideCrossingsBetweenCaps(f, tTop, tBottom, t, 0);
}

namespace
{
enum class Keep
{
    Segment, // 0 <= t <= 1
    Ray,     // t >= 0
    All,
};

// Shared by the three cylinder queries below. Parameters are multiples of direction, so
// Keep::Segment is right only when direction is the full vector from one end to the other. count
// is reset here and says how many entries of points are valid.
bool KeepCrossings(const P3f& origin, const P3f& direction, const mmCylinder& cylinder, Keep keep, u32& count,
                   P3f points[2])
{
    f32 t[2];
    const u32 found = cylinder.closed ? LineIntersectCylinder(origin, direction, cylinder, t)
                                      : LineIntersectCylinderSurface(origin, direction, cylinder, t);
    count = 0;
    for (u32 i = 0; i < found; ++i)
    {
        const bool kept = keep == Keep::All || (keep == Keep::Ray && t[i] >= 0.f) ||
                          (keep == Keep::Segment && t[i] >= 0.f && t[i] <= 1.f);
        if (kept)
            points[count++] = origin + direction * t[i];
    }
    return count > 0;
}
} // namespace

bool SegmentIntersectCylinder(const mmSegment& segment, const mmCylinder& cylinder, u32& count, P3f points[2])
{
    return KeepCrossings(segment.p0, segment.p1 - segment.p0, cylinder, Keep::Segment, count, points);
}

bool RayIntersectCylinder(const mmRay& ray, const mmCylinder& cylinder, u32& count, P3f points[2])
{
    return KeepCrossings(ray.origin, ray.direction, cylinder, Keep::Ray, count, points);
}

bool LineIntersectCylinder(const mmSegment& segment, const mmCylinder& cylinder, u32& count, P3f points[2])
{
    // Normalising is harmless here because Keep::All does not look at the parameters.
    return KeepCrossings(segment.p0, (segment.p1 - segment.p0).GetNormalized(), cylinder, Keep::All, count, points);
}

bool LineIntersectAABB(P3f& hit1, P3f& hit2, const mmSegment& segment, const mmAABB& box)
{
    return mmBasicGeometry::LineIntersectAABB(hit1, hit2, box,
                                              mmRay(segment.p0, (segment.p1 - segment.p0).GetNormalized()));
}

// Picks one of the two points where the ray's line meets the box. LineIntersectAABB normalises the
// direction, so its length does not limit how far away the hit may be.
bool SegmentIntersectAABB(P3f& hit, const mmRay& ray, const mmAABB& box)
{
    P3f hit1, hit2;
    if (!LineIntersectAABB(hit1, hit2, mmSegment(ray.origin, ray.origin + ray.direction), box))
        return false;
    if (box.Contains(ray.origin))
    {
        // From inside, the points lie on opposite sides of the origin, so the one along the
        // direction is wanted.
        const bool ahead = P3f::Dot((hit1 - ray.origin).GetNormalized(), ray.direction) > 0.f;
        hit = ahead ? hit1 : hit2;
    }
    else
    {
        // From outside, the entry point is the closer one.
        const bool nearer = P3f::DistanceSq(ray.origin, hit1) < P3f::DistanceSq(ray.origin, hit2);
        hit = nearer ? hit1 : hit2;
    }
    return true;
}

namespace
{
// The part [enter, leave] of the line origin + t * direction inside the box, narrowed from the
// interval given; false when nothing of it is left. A zero direction component keeps the whole
// interval when the origin lies between that axis's faces.
bool ClipLineToBox(const mmAABB& box, const P3f& origin, const P3f& direction, f32& enter, f32& leave)
{
    if (box.IsEmpty())
        return false;
    const f32 o[3] = {origin.x, origin.y, origin.z};
    const f32 d[3] = {direction.x, direction.y, direction.z};
    const f32 lo[3] = {box.p0.x, box.p0.y, box.p0.z};
    const f32 hi[3] = {box.p1.x, box.p1.y, box.p1.z};
    for (u32 axis = 0; axis < 3; ++axis)
    {
        // Handled apart because a division by zero would give NaN for an origin lying exactly on a
        // face.
        if (d[axis] == 0.f)
        {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return false;
            continue;
        }
        f32 a = (lo[axis] - o[axis]) / d[axis];
        f32 b = (hi[axis] - o[axis]) / d[axis];
        // A negative component meets the high face first.
        if (a > b)
            std::swap(a, b);
        // The line is inside the box only while it is between the faces of all three axes, so the
        // intervals are intersected. For faces 0 and 1, going from -1 with component 4 gives 0.25
        // to 0.5.
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        // Equal ends are kept, so grazing a corner or edge counts.
        if (!(enter <= leave))
            return false;
    }
    return true;
}
} // namespace

bool RayIntersectAABB(const mmRay& ray, const mmAABB& box)
{
    // Starting at 0 with no upper end limits the test to what lies ahead; an origin inside the box
    // is a hit.
    f32 enter = 0.f;
    f32 leave = INFINITY;
    return ClipLineToBox(box, ray.origin, ray.direction, enter, leave);
}

// Shortens the segment a-b in place to its part inside the box; on false both ends stay as they
// were. A zero-length segment survives when its point is in the box.
bool ClipSegmentToAABB(const mmAABB& box, P3f& a, P3f& b)
{
    const P3f delta(b.x - a.x, b.y - a.y, b.z - a.z);
    f32 enter = 0.f;
    f32 leave = 1.f;
    if (!ClipLineToBox(box, a, delta, enter, leave))
        return false;
    // a is overwritten before b is computed, so the old start must be kept.
    const P3f start = a;
    a = P3f(start.x + enter * delta.x, start.y + enter * delta.y, start.z + enter * delta.z);
    b = P3f(start.x + leave * delta.x, start.y + leave * delta.y, start.z + leave * delta.z);
    return true;
}

// Moves the ray into the box's local space, intersects there and carries the point back to world
// space. False without touching hit when the world matrix cannot be inverted.
bool RayIntersectOBB(P3f& hit, const mmRay& ray, const mmOBB& box)
{
    mmMatrix44 inverse(true);
    if (!inverse.Invert(box.GetWorld()))
        return false;
    P3f o, d;
    mmMatrix44::TransformPoint(o, inverse, ray.origin);
    mmMatrix44::TransformNormal(d, inverse, ray.direction);
    // The inverse may change the length. Only a point is carried back, not a distance, so no
    // rescaling is needed.
    d.Normalize();
    P3f hit1, hit2;
    if (!LineIntersectAABB(hit1, hit2, mmSegment(o, o + d), box.GetBox()))
        return false;
    // Takes the first of the two points just as LineIntersectAABB delivers it.
    mmMatrix44::TransformPoint(hit, box.GetWorld(), hit1);
    return true;
}

void RayToSegment(const mmRay& ray, mmSegment& out)
{
    out.p0 = ray.origin;
    out.p1 = ray.origin + ray.direction;
}

bool SegmentIntersectSegment2D(P2f& out, const P2f& a0, const P2f& a1, const P2f& b0, const P2f& b1)
{
    const f32 den = (a1.x - a0.x) * (b1.y - b0.y) - (b1.x - b0.x) * (a1.y - a0.y);
    // Parallel segments report no crossing, even when they overlap on one line.
    if (den == 0.f)
        return false;
    // t runs along a and u along b, both ends included. From (0, 0) to (4, 0) against (1, -1) to
    // (1, 3), den = 16, t = u = 0.25 and out is (1, 0).
    const f32 t = ((b1.x - b0.x) * (a0.y - b0.y) - (a0.x - b0.x) * (b1.y - b0.y)) / den;
    if (t < 0.f || t > 1.f)
        return false;
    const f32 u = ((a1.x - a0.x) * (a0.y - b0.y) - (a0.x - b0.x) * (a1.y - a0.y)) / den;
    if (u < 0.f || u > 1.f)
        return false;
    out = a0 + (a1 - a0) * t;
    return true;
}
} // namespace mmIntersection
