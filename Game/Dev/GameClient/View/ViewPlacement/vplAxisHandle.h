#pragma once
// The parts of the axis gizmo: each handle keeps pick geometry for the three world axes x, y
// and z (index 0, 1, 2), sized from the scale the gizmo gives it every frame; it tells which of
// its three parts the cursor ray hits nearest to the camera, draws itself with that part
// white, and while dragged turns the cursor ray into a translation step or a rotation.
// vplAxisTranslateHandle: arrows; vplAxisRotateHandle: rings; vplAxisPlaneHandle: squares.
#include "mmPnt.h"
#include "mmQuat.h"
#include "mpColor.h"
#include "oxTypes.h"
#include "vplPlacementState.h"

class mgShape3D;

class vplAxisHandle
{
public:
    // What a ray meets of a drag plane.
    enum ePlaneHit : s32
    {
        E_PLANE_PARALLEL = 0, // no crossing: the ray runs along the plane
        E_PLANE_BEHIND = 1,   // the crossing is not in front of the ray's origin
        E_PLANE_HIT = 2,      // the crossing in front of the origin
    };
    // The technique the handles draw with.
    static constexpr const char* k_szTechnique = "ColoredSpecularShape";

    vplAxisHandle();
    virtual ~vplAxisHandle();
    vplAxisHandle(const vplAxisHandle&) = delete;
    vplAxisHandle& operator=(const vplAxisHandle&) = delete;

    // Store, then Rebuild.
    virtual void SetScale(f32 scale);
    virtual void SetPosition(f32 x, f32 y, f32 z);
    // Recomputes the pick geometry from the position and the scale.
    virtual void Rebuild();
    // The drag starts on the selected part: false without one.
    virtual bool BeginDrag(const vplPlacementRay& ray);
    // Draws the handle with the engine's shape drawer (nothing without one).
    virtual void Update(const vplPlacementRay& ray);
    // Selects the part whose hit is nearest the camera (the earlier record on a tie) and writes
    // that hit; false, nothing selected, when the ray hits none.
    virtual bool Pick(const vplPlacementRay& ray, P3f& hit);
    // While dragged: the step that follows the ray, applied to the handle's own position.
    virtual P3f GetTranslation(const vplPlacementRay& ray);
    virtual mmQuat GetRotation(const vplPlacementRay& ray);

    void Deselect() { m_iSelected = -1; }
    s32 GetSelected() const { return m_iSelected; }
    const P3f& GetPosition() const { return m_Position; }
    f32 GetScale() const { return m_fScale; }
    // Draws on that drawer; the base draws nothing.
    virtual void DrawOn(mgShape3D& shapes) const;

    // The unit vector of axis k (0..2).
    static P3f s_Axis(u32 k);
    // Pure red, green or blue for axis k, white when selected.
    static mgColor s_AxisColour(u32 k, bool selected);
    // Where picks measure distances from: the active camera's eye, the ray's origin while there
    // is no active camera.
    static P3f s_CameraPosition(const vplPlacementRay& ray);
    // The engine's shape drawer; null without an engine.
    static mgShape3D* s_Shapes();

protected:
    // The plane through the position with that normal against the ray: the normal is turned
    // to face the ray; a ray along the plane (the turned normal's dot with the direction under
    // 0.001) has no crossing. The hit is written only for a crossing in front of the origin.
    ePlaneHit IntersectPlane(const vplPlacementRay& ray, const P3f& normal, P3f& hit) const;
    // One pick hit of the record that stands for the part: kept when nearer than best.
    void ConsiderHit(const P3f& camera, const P3f& point, s32 part, f32& best, P3f& hit);

    P3f m_Position = P3f(0.f, 0.f, 0.f);
    f32 m_fScale = 1.f;
    s32 m_iSelected = -1;
};

// A pick cylinder: centre, unit axis, full length along it, radius; the flag word is not used
// (picks test the solid cylinder, caps included).
struct vplAxisPickCylinder
{
    P3f m_Centre = P3f(0.f, 0.f, 0.f);
    P3f m_Axis = P3f(0.f, 0.f, 1.f);
    f32 m_fLength = 0.f;
    f32 m_fRadius = 0.f;
    u32 m_uFlags = 0;
};

struct vplAxisPickTriangle
{
    P3f m_aCorners[3];
};
