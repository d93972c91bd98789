#pragma once
// The gizmo the particle tools move things with: up to three arrows along the world axes X, Y
// and Z from its position. The arrow nearest the mouse ray (within a grab distance) can be
// grabbed; while the owning tool drags, each step of the ray gives the move along that arrow
// since the previous step. It turns nothing: the rotation it gives is the identity.
#include "mmPnt.h"
#include "mmQuat.h"
#include "oxTypes.h"
#include "vplPlacementState.h"

class mgShape3D;

class vplAxis
{
public:
    // The arrows' length and how near the ray must pass to grab one, in world units.
    static constexpr f32 k_fArrowLength = 10.f;
    static constexpr f32 k_fGrabDistance = 0.75f;

    vplAxis() = default;
    ~vplAxis() = default;
    vplAxis(const vplAxis&) = delete;
    vplAxis& operator=(const vplAxis&) = delete;

    // The arrows along X, Y and Z that exist; true.
    bool Init(bool x, bool y, bool z);
    // No arrow any more, nothing grabbed, not dragging; true (also a second time).
    bool Release();
    // Nothing grabbed.
    void Reset();
    // The drag ends: nothing grabbed, not dragging.
    void EndDrag();

    // Grabs the arrow the ray passes nearest to, within the grab distance; false (nothing
    // grabbed) when it passes near none.
    bool Pick(const vplPlacementRay& ray);
    // Pick, remembering where on the grabbed arrow the ray is: the start of the steps.
    bool BeginDrag(const vplPlacementRay& ray);
    // The move along the grabbed arrow from the last step to where the ray now is; (0, 0, 0)
    // when nothing is grabbed.
    P3f GetTranslation(const vplPlacementRay& ray);
    mmQuat GetRotation(const vplPlacementRay& ray) const;

    void SetPosition(f32 x, f32 y, f32 z) { m_Position = P3f(x, y, z); }
    const P3f& GetPosition() const { return m_Position; }
    bool IsDragging() const { return m_bDragging; }
    void SetDragging(bool dragging) { m_bDragging = dragging; }
    bool HasArrow(u32 axis) const { return axis < 3 && m_abArrows[axis]; }
    // The grabbed arrow (0 X, 1 Y, 2 Z), -1 for none.
    s32 GetGrabbedArrow() const { return m_iGrabbed; }

    // The arrows on the engine's 3D shapes, the grabbed one yellow; nothing without them.
    void Draw() const;
    void DrawOn(mgShape3D& shapes) const;

private:
    // Where along the arrow's line the ray passes nearest, and how far from it; false for a
    // ray parallel to the arrow.
    bool Closest(u32 axis, const vplPlacementRay& ray, f32& along, f32& distance) const;

    P3f m_Position = P3f(0.f, 0.f, 0.f);
    bool m_bDragging = false;
    bool m_abArrows[3] = {false, false, false};
    s32 m_iGrabbed = -1;
    f32 m_fLastAlong = 0.f;
};
