/*
 * Grows a box from points by taking a minimum and a maximum per axis, which works only from the
 * inverted corners that Reset writes. Transform relies on this: it gets the eight corners through
 * TransformCorners and adds them one by one to a fresh box. Measures such as the centre mean
 * something only once p0 and p1 are in order.
 */
#include "mmAABB.h"

#include <cfloat>
#include <cmath>

#include "mmMatrix44.h"
#include "oxStream.h"

void mmAABB::Reset()
{
    p0.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    p1.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

bool mmAABB::IsEmpty() const
{
    for (u32 i = 0; i < 3; ++i)
    {
        if (p0[i] >= FLT_MAX && p1[i] <= -FLT_MAX)
            return true;
    }
    return false;
}

bool mmAABB::IsValid() const
{
    if (p1 >= p0)
        return true;
    return p0 == P3f(FLT_MAX, FLT_MAX, FLT_MAX) && p1 == P3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

bool mmAABB::HasNoNaN() const
{
    return !std::isnan(p0.x) && !std::isnan(p0.y) && !std::isnan(p0.z) && !std::isnan(p1.x) && !std::isnan(p1.y) &&
           !std::isnan(p1.z);
}

void mmAABB::Inflate(f32 d)
{
    p0 -= P3f(d, d, d);
    p1 += P3f(d, d, d);
}

void mmAABB::GetCorners(P3f out[8]) const
{
    for (u32 i = 0; i < 8; ++i)
    {
        out[i].x = (i & 4) ? p1.x : p0.x;
        out[i].y = (i & 2) ? p1.y : p0.y;
        out[i].z = (i & 1) ? p1.z : p0.z;
    }
}

void mmAABB::TransformCorners(P3f out[8], const mmMatrix44& m) const
{
    GetCorners(out);
    // Each corner is read from and written to the same slot, so TransformPoint must accept an
    // output that aliases its input.
    for (u32 i = 0; i < 8; ++i)
        mmMatrix44::TransformPoint(out[i], m, out[i]);
}

void mmAABB::Transform(mmAABB& out, const mmMatrix44& m, const mmAABB& box)
{
    // Under an identity matrix, the mixed +FLT_MAX and -FLT_MAX corners of a reset box would
    // otherwise rebuild as a huge full box.
    if (box.IsEmpty())
    {
        out.Reset();
        return;
    }
    P3f corners[8];
    box.TransformCorners(corners, m);
    mmAABB result;
    for (const P3f& c : corners)
        result.AddPoint(c);
    out = result;
}

void mmAABB::GetBoundingSphere(P3f& center, f32& radius) const
{
    center = GetCenter();
    radius = (p1 - p0).Length();
}

bool mmAABB::Serialize(oxStream& stream)
{
    stream.Serialize(&p0, 12, 1);
    stream.Serialize(&p1, 12, 1);
    return true;
}
