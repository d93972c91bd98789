/*
 * Does the geometry of a single sloped box: bounds, overlap in plan, overlap in height and saving.
 * Plan tests work on the four corners alone, while Intersects adds the heights by comparing the
 * sloped top and bottom planes from GetAxis. Corners 0 and 1 share the start level and corners 2
 * and 3 the end level, and the bounds, the axis and the growing of the footprint all depend on
 * that order.
 */
#include "sclSlopedBox.h"

#include <cmath>

#include "cbSave.h"
#include "mmIntersection.h"
#include "mmPolygonFunc.h"
#include "oxStreamIO.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"

namespace
{
constexpr s32 kNoLegacyVersion = 17;

P2f Midpoint(const P2f& a, const P2f& b) { return P2f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f); }

// A zero vector comes back unchanged, which avoids a division by zero when two corners coincide.
P2f Unit(const P2f& v)
{
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? P2f(v.x / length, v.y / length) : v;
}
} // namespace

sclBox2D sclSlopedBox::GetBounds2D(f32 margin) const { return sclBox2D::s_Around(m_aCorners, 4, margin); }

// Four points are enough: each corner brings its x and y, and between them they bring the bottom
// and top level of both ends.
mmAABB sclSlopedBox::GetBounds3D() const
{
    mmAABB box(P3f(m_aCorners[0].x, m_aCorners[0].y, m_fZStart), P3f(m_aCorners[0].x, m_aCorners[0].y, m_fZStart));
    box.AddPoint(P3f(m_aCorners[1].x, m_aCorners[1].y, m_fZStart + m_fHeight));
    box.AddPoint(P3f(m_aCorners[2].x, m_aCorners[2].y, m_fZEnd));
    box.AddPoint(P3f(m_aCorners[3].x, m_aCorners[3].y, m_fZEnd + m_fHeight));
    return box;
}

f32 sclSlopedBox::GetBaseLevel() const { return m_fZStart < m_fZEnd ? m_fZStart : m_fZEnd; }

f32 sclSlopedBox::GetTopLevel() const { return GetBaseLevel() + m_fHeight; }

bool sclSlopedBox::Overlaps(const P2f (&shape)[4]) const
{
    return !mmGeom2D::ConvexPolygonsSeparated(m_aCorners, 4, shape, 4);
}

bool sclSlopedBox::Overlaps(const ssfOrientedRect& rect) const
{
    P2f corners[4];
    rect.GetCorners(corners); // clockwise, as the box's own
    return Overlaps(corners);
}

// The margin is applied to this box's footprint; the polygon is tested as it is.
bool sclSlopedBox::Overlaps(const ssfPolygon& polygon, f32 margin) const
{
    P2f grown[4];
    GetExtended(grown, margin);
    ssfPolygon footprint;
    footprint.SetPoints(oxVector<P2f>(grown, grown + 4));
    return footprint.Intersects(polygon);
}

void sclSlopedBox::GetAxis(P3f (&bottom)[2], P3f (&top)[2], P3f& normal) const
{
    const P2f a = Midpoint(m_aCorners[0], m_aCorners[1]);
    const P2f b = Midpoint(m_aCorners[2], m_aCorners[3]);
    bottom[0] = P3f(a.x, a.y, m_fZStart);
    bottom[1] = P3f(b.x, b.y, m_fZEnd);
    top[0] = P3f(a.x, a.y, m_fZStart + m_fHeight);
    top[1] = P3f(b.x, b.y, m_fZEnd + m_fHeight);
    // The normal is not of unit length. An axis of (10, 0, 2) gives across (0, 10, 0) and normal
    // (-20, 0, 100), which is perpendicular to both.
    const P3f axis = bottom[1] - bottom[0];
    const P3f across(-axis.y, axis.x, 0.0f);
    // axis x across, turned upwards.
    normal = P3f(axis.y * across.z - axis.z * across.y, axis.z * across.x - axis.x * across.z,
                 axis.x * across.y - axis.y * across.x);
    if (normal.z < 0.0f)
        normal = -normal;
    // Written as a negated comparison so that a NaN also ends up with the level normal.
    if (!(normal.z > 0.0f))
        normal = P3f(0.0f, 0.0f, 1.0f); // a box without length stands level
}

bool sclSlopedBox::Intersects(const sclSlopedBox& other, u8* footprint) const
{
    if (mmGeom2D::ConvexPolygonsSeparated(m_aCorners, 4, other.m_aCorners, 4))
        return false;
    if (footprint)
        *footprint = 1;
    P3f bottom[2], top[2], normal;
    P3f otherBottom[2], otherTop[2], otherNormal;
    GetAxis(bottom, top, normal);
    other.GetAxis(otherBottom, otherTop, otherNormal);
    // Each box's top and bottom plane is tried against the two opposite axis points of the other.
    // One plane with both points beyond it is enough to tell the boxes apart.
    if (mmIntersection::AllPointsInFront(normal, top[0], otherBottom, 2))
        return false;
    if (mmIntersection::AllPointsInFront(-normal, bottom[0], otherTop, 2))
        return false;
    if (mmIntersection::AllPointsInFront(otherNormal, otherTop[0], bottom, 2))
        return false;
    if (mmIntersection::AllPointsInFront(-otherNormal, otherBottom[0], top, 2))
        return false;
    return true;
}

void sclSlopedBox::GetExtended(P2f (&out)[4], f32 margin) const
{
    for (u32 i = 0; i < 4; ++i)
        out[i] = m_aCorners[i];
    for (u32 i : {0u, 2u})
    {
        const P2f u = Unit(m_aCorners[i] - m_aCorners[(i + 3) % 4]);
        const P2f w = Unit(m_aCorners[i + 1] - m_aCorners[i]);
        // This is the sine of the angle between the side and the edge that leads to it: 1 at a
        // right angle, less when the footprint is skewed. For corners (0,0), (0,10), (4,10), (4,0)
        // and margin 1, side 0-1 becomes (0,-1) to (0,11). At 0.001 or below the full margin is
        // used instead.
        const f32 k = -u.x * w.y + w.x * u.y;
        const f32 length = k > 0.001f ? margin * k : margin;
        out[i] -= w * length;
        out[i + 1] += w * length;
    }
}

bool sclSlopedBox::Serialize(oxStreamIO& stream, cbSave& save)
{
    bool ok = true;
    if (save.GetVersion() < kNoLegacyVersion)
    {
        // The two old values are read only to bring the stream to the first corner; nothing keeps
        // them.
        u32 legacy[2] = {0, 0};
        ok = stream.SerializeU32(legacy[0]) == 1 && stream.SerializeU32(legacy[1]) == 1;
    }
    // With ok standing last, an earlier failure does not stop later fields from being tried, yet
    // the result stays false.
    for (P2f& corner : m_aCorners)
        ok = stream.SerializeF32(corner.x) == 1 && stream.SerializeF32(corner.y) == 1 && ok;
    ok = stream.SerializeF32(m_fZStart) == 1 && ok;
    ok = stream.SerializeF32(m_fZEnd) == 1 && ok;
    ok = stream.SerializeF32(m_fHeight) == 1 && ok;
    return ok;
}
