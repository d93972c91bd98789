#pragma once
// The building editor's element tool (placement type EDITORELEMENT): places a new
// layout element from a prototype, moves an existing one with the elements selected
// with it, turns it, snaps it to the grid and to angle steps, and drops it onto an
// element that accepts it (a merge). A drop never changes the city itself: it posts
// an edition command (EditionMoveEntity or EditionPlaceEntity) that carries what the
// tool knew at the drop.
#include "mmMatrix44.h"
#include "oxString.h"
#include "oxVector.h"
#include "vplEditionTransform.h"
#include "vplEditorMoveTransform.h"
#include "vplEditorSnap.h"
#include "vplPlacement.h"

class ceEntity;
class ceEntityPrototype;
class v3CursorBuildingEditor;

class vplPlacementEditorElement : public vplPlacement
{
public:
    enum : u32
    {
        E_COMMAND_EDITION_MOVE_ENTITY = 10,
        E_COMMAND_EDITION_PLACE_ENTITY = 11,
        E_LINK_ATTACHED = 3, // the link kind of elements attached to another
    };

    vplPlacementEditorElement();
    ~vplPlacementEditorElement() override;

    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray) override;
    void UpdatePreview(vplPlacementState* state) override;
    bool OnPointAdded(vplPlacementState* state) override;
    bool HasCost(vplPlacementState*) override { return false; }
    bool UsesLuaRules() override { return false; }

    // A drag begins: with the ray, from what it picks; without one, from the origin.
    void StartDrag(const vplPlacementRay* ray);
    // The element under the ray that the drag acts on (see the source), or null with
    // the hit on the drag plane.
    ceEntity* PickTarget(const vplPlacementRay& ray, vplPlacementHit& hit);

    void SetSnap(const vplEditorSnap& snap) { m_Snap = snap; }
    const vplEditorSnap& GetSnap() const { return m_Snap; }
    ceEntity* GetTarget() const { return m_pTarget; }
    bool IsNewElement() const { return m_bNewElement; }
    ceEntity* GetLastPlaced() const { return m_pLastPlaced; }
    vplEditionTransform& GetTransform() { return m_Transform; }
    // The move of the drag under way (or the last one): set up from the group frame
    // when a drag of placed elements starts, rebased on every new frame; the move
    // command keeps a copy.
    const vplEditorMoveTransform& GetMoveTransform() const { return m_MoveTransform; }
    // The point where the drag started (picked object, position, normal).
    const vplPlacementHit& GetDragStart() const { return m_DragStart; }
    const oxVector<ceEntity*>& GetMovable() const { return m_vMovable; }

    static f32 SnapValue(f32 value, f32 step) { return vplEditorSnap::SnapValue(value, step); }
    static P3f SnapVector(const vplEditorSnap& snap, const P3f& point)
    {
        return vplEditorSnap::SnapVector(snap, point);
    }
    // The turn of a drag: five times the z of the cross product of the two normalised
    // directions, in radians, snapped to the angle step while grid snapping is on.
    static f32 TurnAngle(const P3f& start, const P3f& current, const vplEditorSnap& snap);

    // The cursor whose mode, modifiers and selection the tool follows (the building-
    // editor cursor sets itself at its Init). Without one the tool places (mode 0)
    // with no modifier and an empty selection.
    void SetCursor(v3CursorBuildingEditor* cursor) { m_pCursor = cursor; }
    v3CursorBuildingEditor* GetCursor() const { return m_pCursor; }

    // The text a posted edition command carries as its second argument: the dragged
    // element, the drop target and the new-element flag as entity handles, and the
    // group frame, so that running the command later does not read the tool again.
    oxString MakeDropRecord(ceEntity* entity) const;

private:
    // The element of the placement the tool last worked on (the manager's when none).
    ceEntity* DraggedEntity() const;
    s32 CursorMode() const;
    bool Modifier(u32 index) const;
    bool Merges(ceEntity* dragged, ceEntity* target) const;
    void PostEdition(u32 type, const char* first, ceEntity* entity) const;
    void RemoveOrHide(ceEntity* entity) const;

    ceEntity* m_pTarget = nullptr;
    bool m_bNewElement = false;
    ceEntity* m_pLastPlaced = nullptr;
    ceEntityPrototype* m_pLinkPrototype = nullptr;
    vplPlacementRay m_DragRay;
    vplEditorSnap m_Snap;
    vplEditionTransform m_Transform;
    vplEditorMoveTransform m_MoveTransform;
    oxVector<ceEntity*> m_vMovable;
    vplPlacementHit m_DragStart;
    v3CursorBuildingEditor* m_pCursor = nullptr;
    vplPlacementState* m_pState = nullptr;
};
