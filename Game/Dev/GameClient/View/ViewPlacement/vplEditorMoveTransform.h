#pragma once
// The move of a group of editor elements as the axis gizmo makes it: the pivot
// frame the gizmo started from, the change that took it to where it is now, and
// the elements that follow. The element tool sets it up when a drag starts and
// rebases it as the gizmo moves; the move command keeps a copy and applies the
// change forward (do) or backward (undo).
#include "mmMatrix44.h"
#include "oxVector.h"

class ceEntity;
struct vplEditorSnap;

class vplEditorMoveTransform
{
public:
    // pivot: the element the gizmo is attached to; selection: the elements moving
    // with it (the pivot is added when missing). World mode: the pivot frame is the
    // pivot element's world matrix, its translation snapped, or identity while its
    // position is not validated; no pivot element fails. Local mode: one validated
    // element gives a frame along its Z axis at its place, several an axis-aligned
    // frame at their snapped centre, none the identity.
    bool Setup(ceEntity* pivot, const oxVector<ceEntity*>& selection, const vplEditorSnap& snap, bool local);
    // The pivot frame taken as it stands (the tool's group frame); no change yet.
    void SetPivot(const mmMatrix44& pivot);
    // The gizmo is now at this frame: the change is the move from the pivot to it.
    void Rebase(const mmMatrix44& frame);
    // Every listed element still alive (enabled first when disabled) moved by the
    // change, or back by its inverse; elements without an editor position are skipped.
    bool ApplyForward() const { return Apply(m_Delta); }
    bool ApplyBackward() const { return Apply(m_DeltaInverse); }
    // Every listed element with an editor position validates it.
    bool Commit() const;

    const mmMatrix44& GetDelta() const { return m_Delta; }
    const mmMatrix44& GetDeltaInverse() const { return m_DeltaInverse; }
    const mmMatrix44& GetPivot() const { return m_Pivot; }
    const mmMatrix44& GetPivotInverse() const { return m_PivotInverse; }
    bool IsLocal() const { return m_bLocal; }
    ceEntity* GetPivotEntity() const { return m_pPivotEntity; }
    const oxVector<ceEntity*>& GetEntities() const { return m_vEntities; }

private:
    bool Apply(const mmMatrix44& change) const;

    mmMatrix44 m_Delta{true};
    mmMatrix44 m_DeltaInverse{true};
    mmMatrix44 m_Pivot{true};
    mmMatrix44 m_PivotInverse{true};
    bool m_bLocal = false;
    ceEntity* m_pPivotEntity = nullptr;
    oxVector<ceEntity*> m_vEntities;
};
