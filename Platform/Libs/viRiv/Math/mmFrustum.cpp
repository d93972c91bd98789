/*
 * Turns a view and a projection matrix into six outward-facing planes and tests boxes and spheres
 * against them. Set does the building: ComputeCorners takes eight device-space points back to
 * world space, and each plane is laid through three of them. The tests read only m_Planes, so they
 * reflect the last Set plus the offsets applied since. They go plane by plane, so a volume outside
 * but close to a frustum edge can still pass.
 */
#include "mmFrustum.h"

#include <cmath>

#include "mmAABB.h"
#include "mmOBB.h"
#include "mmSphere.h"

mmFrustum::mmFrustum() : m_View(true), m_Projection(true), m_vEye(0.f, 0.f, 0.f), m_vZAxis(0.f, 0.f, 1.f) {}

mmFrustum::mmFrustum(const mmMatrix44& view, const mmMatrix44& projection, const P4f& rectangle)
{
    Set(view, projection, rectangle);
}

void mmFrustum::ComputeCorners(P3f out[8], const mmMatrix44& view, const mmMatrix44& projection, const P4f& rectangle)
{
    // A singular matrix leaves the identity in its place.
    mmMatrix44 iv(true);
    mmMatrix44 ip(true);
    iv.Invert(view);
    ip.Invert(projection);

    // Maps the 0..1 rectangle to the device range -1..1: x = 0.25 with width 0.5 gives x0 = -0.5
    // and x1 = 0.5.
    const f32 x0 = 2.f * rectangle.x - 1.f;
    const f32 x1 = 2.f * (rectangle.x + rectangle.z) - 1.f;
    const f32 y0 = 2.f * rectangle.y - 1.f;
    const f32 y1 = 2.f * (rectangle.y + rectangle.w) - 1.f;
    const P3f device[8] = {P3f(-1.f, -1.f, 0.f), P3f(1.f, -1.f, 0.f), P3f(-1.f, 1.f, 0.f), P3f(1.f, 1.f, 0.f),
                           P3f(x0, y0, 1.f),     P3f(x1, y0, 1.f),    P3f(x0, y1, 1.f),    P3f(x1, y1, 1.f)};
    for (u32 i = 0; i < 8; ++i)
    {
        P4f camera;
        mmMatrix44::TransformCoord(camera, ip, P4f(device[i], 1.f));
        mmMatrix44::TransformPoint(out[i], iv, camera.GetXYZ());
    }
}

void mmFrustum::Set(const mmMatrix44& view, const mmMatrix44& projection, const P4f& rectangle)
{
    m_View = view;
    m_Projection = projection;
    mmMatrix44 iv(true);
    iv.Invert(view);
    mmMatrix44::TransformPoint(m_vEye, iv, P3f(0.f, 0.f, 0.f));
    mmMatrix44::TransformNormal(m_vZAxis, iv, P3f(0.f, 0.f, 1.f));

    P3f c[8];
    ComputeCorners(c, view, projection, rectangle);
    // The order of the three points decides which way the normal faces; swapping two of them would
    // turn the plane round and reverse the tests.
    m_Planes[mmEFrustumPlane_TOP].SetFromPoints(c[2], c[3], c[7]);
    m_Planes[mmEFrustumPlane_BOTTOM].SetFromPoints(c[0], c[5], c[1]);
    m_Planes[mmEFrustumPlane_LEFT].SetFromPoints(c[2], c[6], c[0]);
    m_Planes[mmEFrustumPlane_RIGHT].SetFromPoints(c[1], c[7], c[3]);
    m_Planes[mmEFrustumPlane_NEAR].SetFromPoints(c[2], c[1], c[3]);
    m_Planes[mmEFrustumPlane_FAR].SetFromPoints(c[6], c[7], c[5]);
}

void mmFrustum::SetFromScreenRect(const mmMatrix44& view, const mmMatrix44& projection, const P2u32& a, const P2u32& b,
                                  const P4f& viewport)
{
    const f32 x0 = (f32)(a.x < b.x ? a.x : b.x) - viewport.x;
    const f32 x1 = (f32)(a.x < b.x ? b.x : a.x) - viewport.x;
    const f32 y0 = (f32)(a.y < b.y ? a.y : b.y) - viewport.y;
    const f32 y1 = (f32)(a.y < b.y ? b.y : a.y) - viewport.y;
    const f32 width = viewport.z;
    const f32 height = viewport.w;
    // Pixel y runs down and rectangle y runs up, so the lower pixel edge y1 gives the rectangle's
    // y. In an 800 x 600 viewport at (0, 0), pixels (200, 450) and (600, 150) give (0.25, 0.25,
    // 0.5, 0.5). Width and height must not be zero.
    Set(view, projection, P4f(x0 / width, 1.f - y1 / height, (x1 - x0) / width, (y1 - y0) / height));
}

void mmFrustum::OffsetPlanes(f32 x)
{
    // Offsets add up from call to call until Set rebuilds the planes.
    for (mmPlane& plane : m_Planes)
        plane.d -= x;
}

bool mmFrustum::IntersectOBB(const mmOBB& box) const
{
    const P3f* corners = box.GetCorners();
    for (const mmPlane& plane : m_Planes)
    {
        u32 inFront = 0;
        for (u32 i = 0; i < 8; ++i)
            inFront += plane.IsInFront(corners[i]) ? 1 : 0;
        if (inFront == 8)
            return false;
    }
    return true;
}

bool mmFrustum::IntersectAABB(const mmAABB& box) const { return IntersectOBB(mmOBB(box, mmMatrix44(true))); }

bool mmFrustum::IntersectSphere(const P3f& center, f32 radius) const
{
    for (const mmPlane& plane : m_Planes)
    {
        f32 distance = 0.f;
        // A sphere that just touches the plane from outside still counts as visible.
        if (plane.IsInFront(center, &distance) && distance > radius)
            return false;
    }
    return true;
}

s32 mmFrustum::ClassifyAABB(const mmAABB& box) const
{
    if (box.IsEmpty())
        return 0;
    const P3f centre = box.GetCenter();
    const P3f half = box.GetSize() * 0.5f;
    s32 result = 1;
    for (const mmPlane& plane : m_Planes)
    {
        // The box's extent along the plane's normal around the centre's signed distance.
        const f32 reach =
            std::abs(plane.normal.x) * half.x + std::abs(plane.normal.y) * half.y + std::abs(plane.normal.z) * half.z;
        const f32 distance = plane.DotCoord(centre);
        if (distance - reach > 0.f)
            return 0;
        // A cut does not end the loop, because a later plane may still have the whole box in
        // front. With reach 2, distance 3 is outside, 1 is cut and -3 is behind.
        if (distance + reach > 0.f)
            result = 2;
    }
    return result;
}

bool mmFrustum::IntersectSphere(const mmSphere& sphere) const { return IntersectSphere(sphere.center, sphere.radius); }
