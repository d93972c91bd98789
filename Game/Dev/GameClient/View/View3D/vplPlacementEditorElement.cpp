// The source of ViewPlacement's editor element tool, standing in View3D: it drives the
// building editor's cursor and reads the active camera.
#include "vplPlacementEditorElement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ccmCommandManager.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "mmQuat.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "sbCoEditorPosition.h"
#include "sbEPrototypeSection.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "sgNode.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "v3Camera.h"
#include "v3CameraManager.h"
#include "v3CursorBuildingEditor.h"
#include "vbViewLinks.h"
#include "vplEditorDataLink.h"
#include "vplGroundPicker.h"
#include "vplPlacementManager.h"
#include "vplPSPlacement.h"

namespace
{
constexpr f32 kEpsilon = 1.1920929e-7f;
constexpr f32 kDegreesToRadians = 3.14159265358979f / 180.f;

// A null entity gives null here and in the two lookups below, so callers can chain them and test
// only the result.
sltCoEditableData* vplDataOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}

sbCoEditorPosition* vplPositionOf(const ceEntity* entity)
{
    return entity ? static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

const vplPSPlacement* vplSectionOf(const ceEntity* entity)
{
    return entity
               ? dynamic_cast<const vplPSPlacement*>(entity->GetPrototypeSection(sbEPrototypeSection_PLACEMENT, false))
               : nullptr;
}

bool vplContains(const oxVector<ceEntity*>& list, const ceEntity* entity)
{
    return std::find(list.begin(), list.end(), entity) != list.end();
}

// The entity of the edited prototype's root layout; null without the editor's data.
ceEntity* vplRootEntity()
{
    vplEditorDataLink* (*link)() = vbViewLinks::s_Get().m_pfnEditorData;
    vplEditorDataLink* data = link ? link() : nullptr;
    sltCoEditableLayout* root = data ? data->GetRootLayout() : nullptr;
    return root ? root->GetEntity() : nullptr;
}

// The element an element belongs to at the top of the edited prototype: up its
// parents until the parent is the root (or there is none).
ceEntity* vplTopElement(ceEntity* element)
{
    // An element without editable data, or a null one, comes back unchanged. With root R holding A
    // and A holding B, B climbs to A and stops there because A's parent is R.
    const ceEntity* root = vplRootEntity();
    ceEntity* current = element;
    while (vplDataOf(current))
    {
        const sltCoEditableData* data = vplDataOf(current);
        ceEntity* parent = data->GetParentElement();
        if (!parent || parent == root || !vplDataOf(parent))
            break;
        current = parent;
    }
    return current;
}

// The rotation that turns the vertical onto the normal.
mmMatrix44 vplTurnUpOnto(const P3f& normal)
{
    const P3f up(0.f, 0.f, 1.f);
    P3f n = normal;
    // A normal of almost no length has no direction to turn to, and normalizing it would divide by
    // nearly zero.
    if (n.LengthSq() <= kEpsilon)
        return mmMatrix44(true);
    n.Normalize();
    const P3f axis = P3f::Cross(up, n);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives no
    // number. For the normal (1,0,0) the axis is (0,1,0), the dot is 0 and the turn is 90 degrees.
    const f32 dot = std::clamp(P3f::Dot(up, n), -1.f, 1.f);
    mmQuat rotation;
    rotation.SetIdentity();
    // When the normal lies along the vertical the cross product vanishes and gives no axis.
    // Pointing up needs no turn; pointing down takes a half turn about X, one of the many axes
    // that would do.
    if (axis.LengthSq() > kEpsilon)
        rotation.SetAxisAngle(axis.GetNormalized(), std::acos(dot));
    else if (dot < 0.f)
        rotation.SetAxisAngle(P3f(1.f, 0.f, 0.f), 3.14159265358979f);
    mmMatrix44 out;
    mmTransform(P3f(0.f, 0.f, 0.f), rotation, P3f(1.f, 1.f, 1.f)).GetMatrix(out);
    return out;
}

mmMatrix44 vplRotationOnly(const mmMatrix44& matrix)
{
    mmMatrix44 out = matrix;
    out.SetTranslation(P3f(0.f, 0.f, 0.f));
    return out;
}
} // namespace

vplPlacementEditorElement::vplPlacementEditorElement() = default;

vplPlacementEditorElement::~vplPlacementEditorElement()
{
    if (m_pCursor)
        m_pCursor->OnToolDestroyed();
}

ceEntity* vplPlacementEditorElement::DraggedEntity() const
{
    // A state handed over by Open, UpdateCursor, OnPointAdded or Close wins even when its entity
    // is null; the manager's state is asked only when there is none.
    if (m_pState)
        return m_pState->m_pEntity;
    vplPlacementManager* manager = s_GetContext().m_pManager;
    return manager ? manager->GetState().m_pEntity : nullptr;
}

s32 vplPlacementEditorElement::CursorMode() const { return m_pCursor ? m_pCursor->GetMode() : 0; }

bool vplPlacementEditorElement::Modifier(u32 index) const { return m_pCursor && m_pCursor->GetModifier(index); }

// The turn follows the Z part of the cross product, the sine of the angle between the two
// directions when both are horizontal, times five. Horizontal directions 0.1 radian apart give
// about 0.5 radian, near 29 degrees. The sign follows the side the mouse moved to. The snap step
// is held in degrees, hence the conversion.
f32 vplPlacementEditorElement::TurnAngle(const P3f& start, const P3f& current, const vplEditorSnap& snap)
{
    const P3f a = start.GetNormalized();
    const P3f b = current.GetNormalized();
    const f32 angle = 5.f * P3f::Cross(a, b).z;
    return snap.m_bGridSnap ? SnapValue(angle, snap.m_fAngleStep * kDegreesToRadians) : angle;
}

void vplPlacementEditorElement::StartDrag(const vplPlacementRay* ray)
{
    // Reset before the pick, because PickTarget reads the drag start for its plane and its normal;
    // values of the last drag would shift the new one.
    m_DragStart = vplPlacementHit();
    m_DragStart.m_Normal = P3f(0.f, 0.f, 1.f);
    if (!ray)
        return;
    m_DragRay = *ray;
    vplPlacementHit hit;
    PickTarget(*ray, hit);
    m_DragStart.m_pPicked = hit.m_pPicked;
    m_DragStart.m_Position = hit.m_Position;
    m_DragStart.m_Normal = hit.m_Normal;
    // When there is something to move, the drag starts from the group's own frame rather than from
    // the point hit, so the position and normal of the pick are replaced. Only the picked object
    // is kept from it.
    if (m_Transform.Bind(DraggedEntity(), m_vMovable))
    {
        m_MoveTransform.Setup(DraggedEntity(), m_vMovable, m_Snap, false);
        m_MoveTransform.SetPivot(m_Transform.GetFrame());
        m_DragStart.m_Normal = m_Transform.GetFrame().GetAxisZ();
        m_DragStart.m_Position = m_Transform.GetFrame().GetTranslation();
    }
}

// Returns the element under the ray, or null when the hit lies on the ground or the drag plane;
// the hit is filled in both cases. Elements are looked for only while no modifier is held, as the
// modifiers ask for a constrained move instead.
ceEntity* vplPlacementEditorElement::PickTarget(const vplPlacementRay& ray, vplPlacementHit& hit)
{
    const bool ctrl = Modifier(0);
    const bool shift = Modifier(1);
    const bool both = Modifier(2);
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    const ceEntity* dragged = DraggedEntity();
    if (!ctrl && !shift && !both && picker)
    {
        std::vector<vplGroundPick> picks;
        picker->Pick(ray, picks);
        for (const vplGroundPick& pick : picks)
        {
            ceEntity* element = vplTopElement(pick.m_pEntity);
            // The dragged element and, below, the selected ones are passed over, otherwise the
            // group would land on itself. The first pick left in the picker's order wins.
            if (!element || !element->IsEnabled() || element == dragged)
                continue;
            if (m_pCursor && m_pCursor->IsSelected(element))
                continue;
            const vplPSPlacement* section = vplSectionOf(element);
            // Only a placement section can refuse being picked over; an element without one is
            // accepted.
            if (section && !section->GetEditionBlock().m_bOverPickable)
                continue;
            hit.m_pPicked = pick.m_pPicked;
            hit.m_Position = pick.m_Position;
            hit.m_Normal = pick.m_Normal;
            return element;
        }
    }
    // The drag plane.
    P3f planePoint = m_DragStart.m_Position;
    // With modifier 2 the plane is horizontal through the drag start, which keeps the drag's
    // height. With no modifier it is horizontal through the world origin.
    P3f planeNormal(0.f, 0.f, 1.f);
    if (!both && (ctrl || shift))
    {
        // With modifier 0 or 1 alone the plane faces the camera through the drag start, so moving
        // the mouse up or down the screen reads as a change of height. The ray's direction stands
        // in when no camera gives a usable view vector.
        planeNormal = ray.m_Direction;
        const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
        if (const v3Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr)
        {
            const P3f view = camera->GetPivotPosition() - camera->GetEyePosition();
            if (view.LengthSq() > kEpsilon)
                planeNormal = view;
        }
        planeNormal.Normalize();
    }
    else if (!both)
        planePoint = P3f(0.f, 0.f, 0.f);
    hit.m_pPicked = nullptr;
    // The ground point lasts only when the ray runs almost parallel to the plane; otherwise the
    // plane's intersection below replaces it.
    P3f ground = hit.m_Position;
    if (picker && picker->GetGroundPosition(ray, ground))
        hit.m_Position = ground;
    const f32 facing = P3f::Dot(planeNormal, ray.m_Direction);
    if (std::fabs(facing) > kEpsilon)
    {
        // For the plane z = 0, a ray from height 10 with a direction whose Z is -0.5 gives -10 /
        // -0.5, so the hit lies 20 along the ray.
        const f32 t = P3f::Dot(planeNormal, planePoint - ray.m_Origin) / facing;
        hit.m_Position = ray.m_Origin + ray.m_Direction * t;
        hit.m_Normal = m_DragStart.m_Normal;
    }
    if (ctrl || shift)
    {
        // X and Y stay those of the drag start, which leaves only the height free.
        hit.m_Position.x = m_DragStart.m_Position.x;
        hit.m_Position.y = m_DragStart.m_Position.y;
    }
    return nullptr;
}

// Both sides must agree: the dragged element's section allows merging, and its data accepts the
// target's. A missing section or missing data on either side means no merge.
bool vplPlacementEditorElement::Merges(ceEntity* dragged, ceEntity* target) const
{
    const vplPSPlacement* section = vplSectionOf(dragged);
    const sltCoEditableData* data = vplDataOf(dragged);
    const sltCoEditableData* other = vplDataOf(target);
    return section && section->GetEditionBlock().m_bMerge && data && other && data->Accepts(other);
}

bool vplPlacementEditorElement::Open(vplPlacementState* state)
{
    // Cleared first, so that an element without a link prototype does not inherit the one of the
    // previous opening.
    m_pLinkPrototype = nullptr;
    m_pState = state;
    ceEntity* entity = state ? state->m_pEntity : nullptr;
    const vplPSPlacement* section =
        state && state->m_pPrototype
            ? dynamic_cast<const vplPSPlacement*>(state->m_pPrototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
            : vplSectionOf(entity);
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (section && !section->GetEditionBlock().m_sLinkPrototypeFile.IsEmpty() && entities)
        m_pLinkPrototype = entities->GetPrototype(section->GetEditionBlock().m_sLinkPrototypeFile.c_str());
    sltCoEditableData* data = vplDataOf(entity);
    // A null state leads here too, through its null entity, so the code below can use the state
    // without testing it.
    if (!data)
        return false;
    oxVector<ceEntity*> group;
    if (vplPositionOf(entity))
    {
        state->m_bComplete = true;
        // An enabled entity already stands in the world and is being moved; a disabled one is new
        // and waits to be placed.
        if (entity->IsEnabled())
        {
            if (m_pCursor)
                group = m_pCursor->GetSelection();
            // The loop runs over a copy because the group grows inside it. As a result attachments
            // are followed one level deep: what is attached to an added element is not fetched.
            const oxVector<ceEntity*> selected = group;
            for (ceEntity* member : selected)
                if (sltCoEditableData* memberData = vplDataOf(member))
                    for (sltCoEditableData* attached : memberData->GetLinks(E_LINK_ATTACHED))
                    {
                        ceEntity* other = attached ? attached->GetEntity() : nullptr;
                        if (other && !vplContains(group, other))
                            group.push_back(other);
                    }
            if (m_pCursor && group != m_pCursor->GetSelection())
                m_pCursor->SetSelection(group);
            // Saved apart from the group, which may not hold the entity, for instance when there
            // is no cursor. Close and a merging drop return to these transforms.
            vplPositionOf(entity)->SaveTransform();
            for (ceEntity* member : group)
                if (sbCoEditorPosition* position = vplPositionOf(member))
                    position->SaveTransform();
            // The entity being its own target is how OnPointAdded recognizes a plain move.
            m_pTarget = entity;
            m_bNewElement = false;
        }
        else
        {
            if (m_pCursor && !m_pCursor->GetSelection().empty())
                m_pCursor->SetSelection(oxVector<ceEntity*>());
            sltCoEditableData* last = vplDataOf(m_pLastPlaced);
            // Chained placement: when an element was placed before this one and a link prototype
            // is set, a new link entity joins the two. Close forgets the last placed element and
            // so ends the chain.
            if (last && m_pLinkPrototype && entities)
                if (ceEntity* link = entities->CreateEntity(m_pLinkPrototype, true))
                {
                    entities->EnableEntity(link);
                    if (sltCoEditableData* linkData = vplDataOf(link))
                    {
                        linkData->Link(last);
                        linkData->Link(data);
                    }
                }
            m_pTarget = nullptr;
            m_bNewElement = true;
        }
    }
    // Elements whose parent keeps its children in place do not move with the group.
    m_vMovable.clear();
    for (ceEntity* member : group)
    {
        const sltCoEditableData* parent = vplDataOf(sltCoEditableData::s_GetParentElementOf(member));
        if (parent && !parent->Accepts(nullptr))
        {
            // A null entity in the state makes Open return false, so the drag is refused when the
            // grabbed element itself is held by its parent.
            if (member == entity)
                state->m_pEntity = nullptr;
            continue;
        }
        m_vMovable.push_back(member);
    }
    // The same test again for an entity outside the group, such as a new element, whose group is
    // empty.
    if (state->m_pEntity)
    {
        const sltCoEditableData* parent = vplDataOf(sltCoEditableData::s_GetParentElementOf(entity));
        if (parent && !parent->Accepts(nullptr))
            state->m_pEntity = nullptr;
    }
    return state->m_pEntity != nullptr;
}

void vplPlacementEditorElement::UpdatePreview(vplPlacementState* state)
{
    // Every position is accepted while editing; nothing is tested here.
    if (state)
        state->SetValid(true);
}

// Follows the mouse: the group's frame is turned in mode 3, left alone in mode 1, and otherwise
// put at the hit or onto a merge target. It also sets m_pTarget, from which OnPointAdded later
// chooses its command. The state must not be null.
void vplPlacementEditorElement::UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray)
{
    vplPlacement::UpdateCursor(state, ray);
    m_pState = state;
    ceEntity* entity = state->m_pEntity;
    sltCoEditableData* data = vplDataOf(entity);
    // The merged mark is dropped on each update and set again below only if the merge still holds,
    // so it goes away once the mouse leaves the target.
    if (data)
        data->SetMerged(false);
    if (!m_Transform.Bind(entity, m_vMovable))
        return;
    const mmMatrix44 groupFrame = m_Transform.GetFrame();
    const s32 mode = CursorMode();
    if (mode == 1)
        return;
    if (mode == 3)
    {
        // Measured from the ray kept by StartDrag, not from the last update, so the angle is that
        // of the whole drag. Modifier 0 turns about X, modifier 1 about Y, and neither about Z.
        const f32 angle = TurnAngle(m_DragRay.m_Direction, ray.m_Direction, m_Snap);
        P3f axis(0.f, 0.f, 1.f);
        if (Modifier(0))
            axis = P3f(1.f, 0.f, 0.f);
        else if (Modifier(1))
            axis = P3f(0.f, 1.f, 0.f);
        mmQuat rotation;
        rotation.SetAxisAngle(axis, angle);
        mmMatrix44 turn;
        mmTransform(P3f(0.f, 0.f, 0.f), rotation, P3f(1.f, 1.f, 1.f)).GetMatrix(turn);
        mmMatrix44 frame;
        mmMatrix44::Multiply(frame, groupFrame, turn);
        m_Transform.SetFrame(frame);
        m_Transform.Apply();
        m_MoveTransform.Rebase(frame);
        return;
    }
    ceEntity* target = PickTarget(ray, state->m_CursorHit);
    bool merges = false;
    if (m_Snap.m_bGridSnap)
    {
        // A merge target is exempt from the grid, since the element will take the target's frame
        // anyway.
        merges = target && Merges(entity, target);
        if (!merges)
        {
            state->m_CursorHit.m_Position = SnapVector(m_Snap, state->m_CursorHit.m_Position);
            m_DragStart.m_Position = SnapVector(m_Snap, m_DragStart.m_Position);
            vplPlacementRay toward;
            toward.m_Origin = m_DragStart.m_Position;
            toward.m_Direction = state->m_CursorHit.m_Position - m_DragStart.m_Position;
            // Snapping can move the hit away from the element first found, so the target is picked
            // again along the line from the snapped start to the snapped hit. If both fall on the
            // same grid point there is no direction, and the first target stays. The scratch hit
            // is thrown away to keep the snapped position.
            if (toward.m_Direction.LengthSq() > kEpsilon)
            {
                toward.m_Direction.Normalize();
                vplPlacementHit scratch;
                target = PickTarget(toward, scratch);
            }
        }
    }
    sbCoEditorPosition* position = vplPositionOf(entity);
    if (!position)
        return;
    // Asked again because the second pick may have changed the target.
    if (vplSectionOf(entity))
        merges = target && Merges(entity, target);
    mmMatrix44 frame;
    if (merges)
    {
        frame.SetIdentity();
        if (const sbCoEditorPosition* targetPosition = vplPositionOf(target))
            targetPosition->GetMatrix(frame, false);
        m_pTarget = target;
        // Merges has already required the dragged element's data, so the pointer is not null here.
        data->SetMerged(true);
    }
    else
    {
        frame = vplTurnUpOnto(state->m_CursorHit.m_Normal);
        frame.SetTranslation(state->m_CursorHit.m_Position);
        // A moved element has a saved transform and keeps the group's rotation combined with the
        // tilt of the surface; one without it only stands along the normal.
        if (position->HasSavedTransform())
        {
            mmMatrix44 turned;
            mmMatrix44::Multiply(turned, frame, vplRotationOnly(groupFrame));
            frame = turned;
        }
        // Undoes an earlier merge target: null means a new placement, the entity itself means a
        // move.
        m_pTarget = m_bNewElement ? nullptr : entity;
    }
    m_Transform.SetFrame(frame);
    m_Transform.Apply();
    m_MoveTransform.Rebase(frame);
}

// Packs the drop into one line of text, such as "Entity=12;Target=0;New=1;Frame=" followed by the
// sixteen matrix values. A handle is 0 when the entity or the handle function is missing.
oxString vplPlacementEditorElement::MakeDropRecord(ceEntity* entity) const
{
    sbSimLinks::EntityHandleFn handle = sbSimLinks::s_Get().m_pfnEntityHandle;
    const u32 entityHandle = handle && entity ? handle(entity) : 0u;
    const u32 targetHandle = handle && m_pTarget ? handle(m_pTarget) : 0u;
    const mmMatrix44& frame = m_Transform.GetFrame();
    char text[512];
    int length = std::snprintf(text, sizeof(text), "Entity=%u;Target=%u;New=%d;Frame=", entityHandle, targetHandle,
                               m_bNewElement ? 1 : 0);
    // Nine significant digits are enough to read the same float back. snprintf returns the length
    // it wanted, so the test against the buffer size must come before text + length is used again.
    // At most 48 characters of head and 16 for each value make about 304, well within 512.
    for (u32 i = 0; i < 16 && length > 0 && length < (int)sizeof(text); ++i)
        length += std::snprintf(text + length, sizeof(text) - (size_t)length, i ? ",%.9g" : "%.9g", frame.m[i]);
    return oxString(text);
}

void vplPlacementEditorElement::PostEdition(u32 type, const char* first, ceEntity* entity) const
{
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    if (!commands)
    {
        OX_ERROR("VIEWPLACEMENT", "[vplPlacementEditorElement] : no command manager for the edition command %u", type);
        return;
    }
    const oxString text(first ? first : "");
    const oxString record = MakeDropRecord(entity);
    // A null first argument is passed on as null rather than as an empty text, so a plain
    // placement and a "REPLACE" stay distinct.
    commands->CreateCommand(type, true, first ? &text : nullptr, &record);
}

void vplPlacementEditorElement::RemoveOrHide(ceEntity* entity) const
{
    // A new element is not in the world: it stays out of it.
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (entity && entity->IsEnabled() && entities)
        entities->DisableEntity(entity);
}

// Ends the drag with one of three commands, chosen by m_pTarget: another element means a
// replacement, the entity itself a move, and null a new placement. After a command the state's
// entity is set to null, which makes Close return early instead of restoring transforms and
// cutting links.
bool vplPlacementEditorElement::OnPointAdded(vplPlacementState* state)
{
    m_pState = state;
    if (!state->IsComplete())
        return false;
    ceEntity* entity = state->m_pEntity;
    sbCoEditorPosition* position = vplPositionOf(entity);
    if (!position)
        return true;
    mmMatrix44 local;
    // Taken before the saved transform is restored below, so that the dropped position can be put
    // back once the command is posted.
    position->GetMatrix(local, true);
    if (m_pTarget && m_pTarget != entity)
    {
        // The dragged element merges into the target: the command replaces the target.
        m_pLastPlaced = m_pTarget;
        // A moved element is back at its old place when the command is created. The record still
        // carries the drop, as its frame comes from m_Transform.
        if (!m_bNewElement)
            position->RestoreSavedTransform();
        PostEdition(E_COMMAND_EDITION_PLACE_ENTITY, "REPLACE", entity);
        sltCoEditableData* data = vplDataOf(entity);
        if (data)
            data->SetMerged(false);
        RemoveOrHide(entity);
        position->SetMatrix(local, true);
        // What was attached to the merged element leaves the world with it.
        if (data)
            for (sltCoEditableData* attached : data->GetLinks(E_LINK_ATTACHED))
                RemoveOrHide(attached ? attached->GetEntity() : nullptr);
        state->m_pEntity = nullptr;
        return true;
    }
    if (m_pTarget == entity)
    {
        PostEdition(E_COMMAND_EDITION_MOVE_ENTITY, nullptr, entity);
        state->m_pEntity = nullptr;
        return true;
    }
    m_pLastPlaced = entity;
    PostEdition(E_COMMAND_EDITION_PLACE_ENTITY, nullptr, entity);
    state->m_pEntity = nullptr;
    return true;
}

// Cancels whatever is still being dragged: transforms go back, links are cut and the entities
// concerned are sent message 0. After a finished drop the state has no entity, and only the flags
// and the chain are reset.
void vplPlacementEditorElement::Close(vplPlacementState* state)
{
    m_pLastPlaced = nullptr;
    m_pState = state;
    if (!state)
        return;
    state->m_bComplete = false;
    ceEntity* entity = state->m_pEntity;
    sltCoEditableData* data = vplDataOf(entity);
    if (!data)
        return;
    // The entity is restored on its own as well, since the selection may not contain it.
    if (sbCoEditorPosition* position = vplPositionOf(entity))
        position->RestoreSavedTransform();
    if (m_pCursor)
        for (ceEntity* member : m_pCursor->GetSelection())
            if (sbCoEditorPosition* position = vplPositionOf(member))
                position->RestoreSavedTransform();
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    // A copy, because Unlink changes the links while the loop runs.
    const oxVector<sltCoEditableData*> links = data->GetLinks(0);
    for (sltCoEditableData* link : links)
    {
        if (!link)
            continue;
        ceEntity* linked = link->GetEntity();
        data->Unlink(link);
        if (messenger && linked)
            messenger->Send(cmeMessage(0, linked));
    }
    if (const auto* layout =
            static_cast<const sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE)))
    {
        // Copied too, so that a message handler changing the layout cannot disturb the loop.
        const oxVector<sltCoEditableData*> items = const_cast<sltCoEditableLayout*>(layout)->GetItems();
        for (sltCoEditableData* item : items)
            if (messenger && item && item->GetEntity())
                messenger->Send(cmeMessage(0, item->GetEntity()));
    }
}
