#pragma once
// The gizmo's arrows along the world axes.
#include "vplAxisHandle.h"

// Three arrows: a shaft of 5 and a head of 2 units at scale 1, picked as one cylinder of 7.
class vplAxisTranslateHandle : public vplAxisHandle
{
public:
    static constexpr f32 k_fShaft = 5.f;
    static constexpr f32 k_fHead = 2.f;
    static constexpr f32 k_fRadius = 0.25f;

    void Rebuild() override;
    // The ray on the plane through the position with normal e_((k + 1) mod 3) for the selected
    // arrow k: the grab offset. False without a selection or a crossing in front.
    bool BeginDrag(const vplPlacementRay& ray) override;
    bool Pick(const vplPlacementRay& ray, P3f& hit) override;
    // The move along the selected arrow that keeps the grab offset; (0, 0, 0) without a
    // selection or a crossing in front.
    P3f GetTranslation(const vplPlacementRay& ray) override;
    void DrawOn(mgShape3D& shapes) const override;

    const vplAxisPickCylinder& GetCylinder(u32 k) const { return m_aCylinders[k]; }

private:
    vplAxisPickCylinder m_aCylinders[3];
    P3f m_GrabOffset = P3f(0.f, 0.f, 0.f);
};
