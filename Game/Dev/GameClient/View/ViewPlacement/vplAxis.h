#pragma once
// The gizmo the particle tools move and turn things with: up to three handles at the object's
// position (arrows, rings, plane squares, in that order), sized every frame by the distance to
// the camera so that it keeps its size on screen. While the owner is not dragging, each frame
// selects the part under the cursor nearest to the camera (one handle keeps a selection, the
// earlier handle on a tie); while it drags, the selected handle turns the cursor ray into a
// translation step and a rotation.
#include "mmPnt.h"
#include "mmQuat.h"
#include "oxTypes.h"
#include "vplPlacementState.h"

class vplAxisHandle;

class vplAxis
{
public:
    // The handles' places, in the order they are asked.
    enum eHandle : u32
    {
        E_HANDLE_ARROWS = 0,
        E_HANDLE_ROTATION = 1,
        E_HANDLE_PLANES = 2,
        E_HANDLE_COUNT = 3,
    };
    // Scale per world unit of distance from the camera.
    static constexpr f32 k_fScalePerDistance = 0.0099999998f;

    vplAxis() = default;
    // Releases what the owner left.
    ~vplAxis();
    vplAxis(const vplAxis&) = delete;
    vplAxis& operator=(const vplAxis&) = delete;

    // Creates the handles whose flag is true (after releasing any present); true.
    bool Init(bool withArrows, bool withRotation, bool withPlanes);
    // Destroys every present handle; true (also a second time).
    bool Release();
    // Nothing selected in any handle.
    void Reset();
    void SetPosition(f32 x, f32 y, f32 z);
    // True at the first handle whose drag starts (it has a selection and the ray meets its drag
    // plane); false when none does.
    bool BeginDrag(const vplPlacementRay& ray);
    // The step of the last handle with a selection; (0, 0, 0) when none has one.
    P3f GetTranslation(const vplPlacementRay& ray);
    // The rotation handle's turn; the identity without one.
    mmQuat GetRotation(const vplPlacementRay& ray);

    // The selection under the cursor ray from the active camera (below); false without a
    // cursor display. With the camera and ray given: true when a handle keeps a selection.
    bool Pick();
    bool Pick(const P3f& camera, const vplPlacementRay& ray);
    // Every frame: the scale from the camera's distance, the selection unless dragging, then
    // each handle scaled and drawn. Without the active camera the scale stays, without the
    // cursor display the selection stays.
    void Update();
    void Update(const P3f& camera, const vplPlacementRay& ray);

    // The scale at that distance from the camera.
    static f32 s_ScaleAt(f32 distance) { return distance * k_fScalePerDistance; }

    const P3f& GetPosition() const { return m_Position; }
    bool IsDragging() const { return m_bDragging; }
    void SetDragging(bool dragging) { m_bDragging = dragging; }
    // The handle at that place; null when absent.
    vplAxisHandle* GetHandle(u32 place) const { return place < E_HANDLE_COUNT ? m_apHandles[place] : nullptr; }
    // The place of the handle with a selection, -1 for none.
    s32 GetSelectedHandle() const;

private:
    // One frame at that scale: the selection under the ray (none: kept) unless dragging, then
    // the handles drawn.
    void Frame(f32 scale, const P3f& camera, const vplPlacementRay* ray);

    P3f m_Position = P3f(0.f, 0.f, 0.f);
    bool m_bDragging = false;
    vplAxisHandle* m_apHandles[E_HANDLE_COUNT] = {nullptr, nullptr, nullptr};
    f32 m_fScale = 1.f;
};
