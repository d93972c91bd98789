#pragma once
// The gizmo's squares in the world planes.
#include "vplAxisHandle.h"

// Three squares of side 3 at scale 1, one in each world plane (plane k has normal e_k), each
// as four triangles (both faces in both windings).
class vplAxisPlaneHandle : public vplAxisHandle
{
public:
    static constexpr f32 k_fSide = 3.f;
    static constexpr u32 k_uTriangles = 12;

    void Rebuild() override;
    // The ray on the selected plane: the grab offset. False without a selection or a crossing
    // in front.
    bool BeginDrag(const vplPlacementRay& ray) override;
    bool Pick(const vplPlacementRay& ray, P3f& hit) override;
    // The move within the selected plane that keeps the grab offset; (0, 0, 0) without a
    // selection or a crossing in front.
    P3f GetTranslation(const vplPlacementRay& ray) override;
    void DrawOn(mgShape3D& shapes) const override;

    const vplAxisPickTriangle& GetTriangle(u32 index) const { return m_aTriangles[index]; }
    // White with channel k cleared, plain white when selected.
    static mgColor s_PlaneColour(u32 k, bool selected);

private:
    vplAxisPickTriangle m_aTriangles[k_uTriangles];
    P3f m_GrabOffset = P3f(0.f, 0.f, 0.f);
};
