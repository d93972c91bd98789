#pragma once
// The six planes of a camera view, normals pointing out, for culling. The
// frustum can be narrowed to a screen rectangle (rubber-band selection); the
// near rectangle then stays the whole view.
#include "mmMatrix44.h"
#include "mmPlane.h"
#include "oxEnumText.h"

struct mmAABB;
class mmOBB;
class mmSphere;

OX_ENUM(mmEFrustumPlane, mmEFrustumPlane_TOP = 0, mmEFrustumPlane_BOTTOM, mmEFrustumPlane_LEFT, mmEFrustumPlane_RIGHT,
        mmEFrustumPlane_NEAR, mmEFrustumPlane_FAR, mmEFrustumPlane_MAX)

class mmFrustum
{
public:
    // Six default planes, identity matrices.
    mmFrustum();
    // rectangle: (x, y, width, height) of the screen, x to the right and y
    // upwards, both from 0 to 1.
    mmFrustum(const mmMatrix44& view, const mmMatrix44& projection, const P4f& rectangle = P4f(0.f, 0.f, 1.f, 1.f));

    void Set(const mmMatrix44& view, const mmMatrix44& projection, const P4f& rectangle = P4f(0.f, 0.f, 1.f, 1.f));
    // Between two pixels (y downwards, in either order) of the viewport
    // (x, y, width, height in pixels).
    void SetFromScreenRect(const mmMatrix44& view, const mmMatrix44& projection, const P2u32& a, const P2u32& b,
                           const P4f& viewport);

    // World corners: 0..3 the whole near rectangle (-x-y, +x-y, -x+y, +x+y),
    // 4..7 the far rectangle of the screen rectangle in the same order.
    static void ComputeCorners(P3f out[8], const mmMatrix44& view, const mmMatrix44& projection, const P4f& rectangle);
    static void ComputeCorners(P3f out[8], const mmMatrix44& view, const mmMatrix44& projection)
    {
        ComputeCorners(out, view, projection, P4f(0.f, 0.f, 1.f, 1.f));
    }

    // Moves every plane outwards by x (inwards for x < 0).
    void OffsetPlanes(f32 x);

    // May be visible: false only when one plane has the whole volume in front.
    bool IntersectOBB(const mmOBB& box) const;
    bool IntersectAABB(const mmAABB& box) const;
    bool IntersectSphere(const P3f& center, f32 radius) const;
    bool IntersectSphere(const mmSphere& sphere) const;
    // Where the box lies: 0 wholly in front of one plane (outside), 1 behind every plane
    // (inside), 2 cut by a plane (intersecting). An empty box is outside.
    s32 ClassifyAABB(const mmAABB& box) const;

    const mmPlane& GetPlane(mmEFrustumPlane which) const { return m_Planes[which]; }
    const mmMatrix44& GetView() const { return m_View; }
    const mmMatrix44& GetProjection() const { return m_Projection; }
    // Camera position, and the view's +Z axis in world space (the camera looks along its opposite).
    const P3f& GetEye() const { return m_vEye; }
    const P3f& GetZAxis() const { return m_vZAxis; }

private:
    mmPlane m_Planes[mmEFrustumPlane_MAX];
    mmMatrix44 m_View;
    mmMatrix44 m_Projection;
    P3f m_vEye;
    P3f m_vZAxis;
};
