#pragma once
// The gizmo's rings about the world axes.
#include "vplAxisHandle.h"

// Three rings of radius 7 at scale 1, each of 32 cylinder segments (ring k around axis k).
class vplAxisRotateHandle : public vplAxisHandle
{
public:
    static constexpr u32 k_uSegments = 32;
    static constexpr f32 k_fRingRadius = 7.f;
    static constexpr f32 k_fRadius = 0.25f;

    void Rebuild() override;
    // The ray on the plane of the selected ring: where it meets it in front becomes the last
    // drag point. False without a selection or for a ray along the plane.
    bool BeginDrag(const vplPlacementRay& ray) override;
    bool Pick(const vplPlacementRay& ray, P3f& hit) override;
    // The turn about the selected ring's axis from the last drag point to where the ray now
    // meets the ring's plane; identity without a selection, for a ray along the plane or one
    // whose crossing is not in front.
    mmQuat GetRotation(const vplPlacementRay& ray) override;
    void DrawOn(mgShape3D& shapes) const override;

    const vplAxisPickCylinder& GetSegment(u32 ring, u32 segment) const
    {
        return m_aSegments[ring * k_uSegments + segment];
    }
    f32 GetSegmentOverlap() const { return m_fSegmentOverlap; }

private:
    vplAxisPickCylinder m_aSegments[3 * k_uSegments];
    f32 m_fSegmentOverlap = 0.f;
    P3f m_LastDragPoint = P3f(0.f, 0.f, 0.f);
};
