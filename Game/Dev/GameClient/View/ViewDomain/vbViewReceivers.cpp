/*
 * Carries out what the view commands ask of the view: layers, cursors, picking, states, placement
 * and entities. Each request is passed to the manager concerned, which is looked up at the time of
 * the call, apart from the state manager, which is held as a member. When a manager or object is
 * missing, setters do nothing and queries give a neutral answer such as false, null, zero, -1 or
 * an empty string. Entities cross this boundary as pointers or as handles, with function links
 * translating between the two.
 */
#include "vbViewReceivers.h"

#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "dbCursorManager.h"
#include "dbDisplayManager.h"
#include "dlaLayerDisplayFactory.h"
#include "dlaLayerDisplayManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "ggActorZone.h"
#include "mgCamera.h"
#include "oxString.h"
#include "sbSimLinks.h"
#include "scnCoConstructionState.h"
#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerManager.h"
#include "sltCoEditableData.h"
#include "v3Cursor.h"
#include "v3CursorManager.h"
#include "v3CursorPlacement.h"
#include "v3CursorTypes.h"
#include "vcmCommandBase.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vbViewLinks.h"
#include "vplPlacement.h"
#include "vplPlacementLua.h"
#include "vplPlacementManager.h"
#include "vplPlacementSurface.h"

// Looked up on each call and not kept, so a placement manager created or deleted in between is
// noticed. The result may be null, and the methods below test it before use.
vplPlacementManager* vbViewReceivers::Placement() { return vplPlacementManager::s_FindInstance(); }

namespace
{
// The cursor kind used throughout this class is the index into the cursor manager's list. Null
// means that there is no manager or no such cursor.
v3Cursor* vbFindCursor(s32 kind)
{
    const v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    return cursors ? cursors->GetCursorByIndex(kind) : nullptr;
}

// A null name is answered with null before it reaches the layer manager.
slaLayerBase* vbFindLayer(const char* name)
{
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    return layers && name ? layers->FindLayerByName(name) : nullptr;
}
} // namespace

// The output is written only when the layer is found; on false it keeps the caller's values.
bool vbViewReceivers::FindLayer(const char* name, vcmLayerInfo& out) const
{
    slaLayerBase* layer = vbFindLayer(name);
    if (!layer)
        return false;
    out.m_iType = (s32)layer->GetClassType();
    out.m_fGradient = layer->GetGradient();
    return true;
}

void vbViewReceivers::PrepareLayerTexture(const char* name)
{
    dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    slaLayerBase* layer = vbFindLayer(name);
    if (!display || !display->GetFactory() || !layer)
        return;
    // Only array and bitmap layers have a texture to hand over here. For another kind of layer the
    // factory keeps the texture it had.
    if (const auto* grid = dynamic_cast<const slaLayerArray*>(layer))
        display->GetFactory()->SetTexture(grid->GetTexture());
    else if (const auto* picture = dynamic_cast<const slaLayerBitmap*>(layer))
        display->GetFactory()->SetTexture(picture->GetTexture());
}

void vbViewReceivers::HideLayer()
{
    if (dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance())
        display->ClearDisplays();
}

void vbViewReceivers::ShowLayer(const char* name, const char* mode, bool visible)
{
    dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    // The layer is searched for only when there is a display to show it. A null mode is passed on
    // as an empty string.
    if (slaLayerBase* layer = display ? vbFindLayer(name) : nullptr)
        display->SetLayerDisplay(layer, oxString(mode ? mode : ""), visible);
}

void vbViewReceivers::SetLayerGradient(f32 gradient)
{
    if (dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance())
        display->SetGradient(&gradient);
}

void vbViewReceivers::SetLayerRichness(s32 richness)
{
    if (dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance())
        display->SetRichness(&richness);
}

// Tries three sources in turn: the cursor display of the context's display manager, the global
// cursor display, and finally the base class's own answer.
void vbViewReceivers::GetCursorRay(P3f& origin, P3f& direction) const
{
    const vcmViewContext& context = vcmCommandBase::GetViewContext();
    dbCursorManager* display = context.m_pDisplayManager ? context.m_pDisplayManager->GetCursorDisplay() : nullptr;
    if (!display)
        display = dbCursorManager::s_FindInstance();
    if (!display)
    {
        vcmViewReceivers::GetCursorRay(origin, direction);
        return;
    }
    origin = display->GetRay().m_Origin;
    direction = display->GetRay().m_Direction;
}

bool vbViewReceivers::HasCursor(s32 kind) const { return vbFindCursor(kind) != nullptr; }

// -1 stands for no cursor manager or no current cursor.
s32 vbViewReceivers::GetCurrentCursorKind() const
{
    const v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    const v3Cursor* current = cursors ? cursors->GetCursorState() : nullptr;
    return current ? current->GetId() : -1;
}

void vbViewReceivers::SetCursor(s32 kind)
{
    if (v3CursorManager* cursors = v3CursorManager::s_FindInstance())
        cursors->SetCursor(kind);
}

// Switches one cursor on or off without choosing it as the current one, which is what SetCursor
// does.
void vbViewReceivers::SetCursorActive(s32 kind, bool active)
{
    if (v3Cursor* cursor = vbFindCursor(kind))
        cursor->Activate(active);
}

void vbViewReceivers::SetPlacementCursorClass(const oxString& placementClass, const oxString& options)
{
    // The cast gives null both for a missing cursor and for one of another class, so a single test
    // covers the two cases.
    if (auto* cursor = dynamic_cast<v3CursorPlacement*>(vbFindCursor(v3ECursorType_PLACEMENT)))
    {
        cursor->SetPlacementClass(placementClass);
        cursor->SetPlacementOptions(options);
    }
}

ceEntity* vbViewReceivers::GetFirstSelected(s32 kind) const
{
    const v3Cursor* cursor = vbFindCursor(kind);
    // The emptiness test has to come first, since front() on an empty selection is undefined.
    return cursor && !cursor->GetSelection().empty() ? cursor->GetSelection().front() : nullptr;
}

bool vbViewReceivers::IsSelected(s32 kind, ceEntity* entity) const
{
    const v3Cursor* cursor = vbFindCursor(kind);
    return cursor && cursor->IsSelected(entity);
}

void vbViewReceivers::SetSelection(s32 kind, ceEntity* entity)
{
    if (v3Cursor* cursor = vbFindCursor(kind))
        cursor->SelectOnly(entity);
}

void vbViewReceivers::SetActorPicking(bool on) { ggActorZone::SetPickingEnabled(on); }

namespace
{
// The display linked into the command context takes precedence over the global instance.
dbDisplayManager* vbFindDisplay()
{
    const vcmViewContext& context = vcmCommandBase::GetViewContext();
    return context.m_pDisplayManager ? context.m_pDisplayManager : dbDisplayManager::s_FindInstance();
}

// The owner record of the node or of the nearest parent that carries one.
const dsNodeUserData* vbOwnerRecord(const sgNode* node)
{
    // A record without an owner does not end the search; the climb goes on to the parent. The cast
    // is unchecked, so user data on display nodes has to be a dsNodeUserData.
    for (; node; node = node->GetParent())
        if (const auto* record = static_cast<const dsNodeUserData*>(node->GetUserData()))
            if (record->GetOwner())
                return record;
    return nullptr;
}
} // namespace

// Gives one hit for each pick found, in the same order. With three picks of which the second has
// no owner record, the list still has three hits, the second with its default values.
void vbViewReceivers::Pick(const P3f& origin, const P3f& direction, std::vector<vcmPickHit>& hits)
{
    // Cleared before anything can fail, so a missing display or an empty pick leaves no hits from
    // an earlier call.
    hits.clear();
    dbDisplayManager* display = vbFindDisplay();
    std::vector<dbPickHit> found;
    if (!display || !display->Pick(mgRay{origin, direction}, found))
        return;
    for (const dbPickHit& pick : found)
    {
        vcmPickHit hit;
        if (const dsNodeUserData* record = vbOwnerRecord(pick.m_pNode.Get()))
        {
            // The owner's kind decides which type its pointer is cast to, so it must be tested
            // before the owner is used.
            if (record->GetOwnerKind() == dsNodeUserData::eOwner_COMPONENT)
            {
                const auto* component = static_cast<const ceComponent*>(record->GetOwner());
                hit.m_iKind = vcmPickHit::E_KIND_COMPONENT;
                hit.m_pEntity = component->GetEntity();
                // A component outside a pool has no type to report and gets -1.
                hit.m_iComponentType = component->GetPool() ? component->GetPool()->GetTypeId() : -1;
            }
            else if (record->GetOwnerKind() == dsNodeUserData::eOwner_ENTITY)
            {
                hit.m_iKind = vcmPickHit::E_KIND_ENTITY;
                hit.m_pEntity = static_cast<ceEntity*>(record->GetOwner());
            }
        }
        hits.push_back(hit);
    }
}

// Scene number 0 counts as the game scene. The global scene manager is consulted only when there
// is no display; a display without a scene manager gives false.
bool vbViewReceivers::IsGameSceneCurrent() const
{
    const dbDisplayManager* display = vbFindDisplay();
    const dsSceneManager* scenes = display ? display->GetSceneManager() : dsSceneManager::s_FindInstance();
    return scenes && (s32)scenes->GetCurrentScene() == 0;
}

// -1 stands for an unknown name as well as for a missing state manager.
s32 vbViewReceivers::FindState(const char* name) const
{
    const vbState* state = m_pStates ? m_pStates->FindState(name) : nullptr;
    return state ? state->GetId() : -1;
}

void vbViewReceivers::SetStateScreen(s32 state, const char* screen)
{
    if (vbState* target = m_pStates ? m_pStates->GetStateAt(state) : nullptr)
        target->SetScreen(screen);
}

void vbViewReceivers::SendStateMessage(s32 state, s32 index, const char* text)
{
    if (vbState* target = m_pStates ? m_pStates->GetStateAt(state) : nullptr)
        target->OnMessage(index, text);
}

// Only the landscape state carries a cursor of its own to report. Any other state, or none, fails
// the cast and gives -1.
s32 vbViewReceivers::GetStateCursorKind(s32 state) const
{
    const auto* landscape = dynamic_cast<const vbStateLandscape*>(m_pStates ? m_pStates->GetStateAt(state) : nullptr);
    return landscape ? landscape->GetCursor() : -1;
}

f32 vbViewReceivers::GetHeightOffset() const
{
    const vplPlacementManager* placement = Placement();
    return placement ? placement->GetHeightOffset() : 0.f;
}

f32 vbViewReceivers::GetRotationAngle() const
{
    const vplPlacementManager* placement = Placement();
    return placement ? placement->GetRotationAngle() : 0.f;
}

void vbViewReceivers::SetHeightOffset(f32 value)
{
    if (vplPlacementManager* placement = Placement())
        placement->SetHeightOffset(value);
}

void vbViewReceivers::SetRotationAngle(f32 value)
{
    if (vplPlacementManager* placement = Placement())
        placement->SetRotationAngle(value);
}

// The four values are written only on success, so the caller must check the result before using
// them.
bool vbViewReceivers::GetLevelArea(f32& minX, f32& minY, f32& maxX, f32& maxY) const
{
    P2f low, high;
    if (!vplLevelArea(low, high))
        return false;
    minX = low.x;
    minY = low.y;
    maxX = high.x;
    maxY = high.y;
    return true;
}

void vbViewReceivers::PlacementMouseDownLeft(const P3f& origin, const P3f& direction)
{
    vplPlacementManager* placement = Placement();
    if (!placement)
        return;
    // The click's ray stays the cursor's until the mouse moves again: the frames
    // after a replayed click, which has no mouse moves, aim where it clicked.
    const vplPlacementRay ray{origin, direction};
    // Set before the click is handled, so the click and the frames after it work from the same
    // ray.
    placement->SetMouseRay(&ray);
    placement->OnMouseDownLeft(ray);
}

// The release and the right click do not depend on where the cursor points, so their rays are
// ignored.
void vbViewReceivers::PlacementMouseUpLeft(const P3f&, const P3f&)
{
    if (vplPlacementManager* placement = Placement())
        placement->OnMouseUp();
}

void vbViewReceivers::PlacementMouseDownRight(const P3f&, const P3f&)
{
    if (vplPlacementManager* placement = Placement())
        placement->OnMouseDownRight();
}

bool vbViewReceivers::IsPlacementActive() const
{
    const vplPlacementManager* placement = Placement();
    return placement && placement->IsActive();
}

bool vbViewReceivers::SetPlacementMode(s32 tool, const oxString& mode)
{
    vplPlacementManager* placement = Placement();
    // The negative test comes before the unsigned comparison. With four placements, tools 0 to 3
    // pass, while -1 and 4 are turned down.
    if (!placement || tool < 0 || (u32)tool >= placement->GetPlacementCount())
        return false;
    vplPlacement* target = placement->GetPlacement((u32)tool);
    // False can also mean that the placement itself refused the mode. The state passed along is
    // the manager's, not one belonging to the tool.
    return target && target->SetMode(&placement->GetState(), mode);
}

void vbViewReceivers::SetPlacementOptions(const oxString& options)
{
    if (vplPlacementManager* placement = Placement())
        placement->ApplyOptions(options.c_str());
}

void vbViewReceivers::DestroyEntity(ceEntity* entity, bool charge)
{
    if (vplPlacementManager* placement = Placement())
        placement->DestroyEntity(entity, charge);
}

void vbViewReceivers::UpgradeEntity(ceEntity* entity, const oxString& prototype)
{
    if (vplPlacementManager* placement = Placement())
        placement->UpgradeEntity(entity, prototype);
}

// Without a placement manager or a Lua placement the name is an empty string, not null.
const char* vbViewReceivers::GetDestroyConfirmationHook() const
{
    const vplPlacementManager* placement = Placement();
    const vplPlacementLua* lua = placement ? placement->GetPlacementLua() : nullptr;
    return lua ? lua->GetSupprFunction() : "";
}

void vbViewReceivers::AskDestroyConfirmation(u32 handle)
{
    vplPlacementManager* placement = Placement();
    // The handle keeps its bits but becomes signed: 5 stays 5, while 2147483649 arrives as
    // -2147483647.
    if (vplPlacementLua* lua = placement ? placement->GetPlacementLua() : nullptr)
        lua->OnPlacementSuppr((s32)handle);
}

// The component is fetched by its type number, which is what the unchecked cast relies on. A null
// entity, or one without a construction state, needs no confirmation.
bool vbViewReceivers::NeedsDestroyConfirmation(ceEntity* entity) const
{
    const auto* construction =
        entity
            ? static_cast<const scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
            : nullptr;
    return construction && construction->IsAskForDestroyRequired();
}

bool vbViewReceivers::IsEnabled(ceEntity* entity) const { return entity && entity->IsEnabled(); }

// Stricter than GetEntity: a flagged entity can still be fetched by its handle, but is reported
// here as not present.
bool vbViewReceivers::HasEntity(u32 handle) const
{
    const ceEntity* entity = GetEntity(handle);
    return entity && !entity->IsFlagged();
}

// Handle 0 means no entity and is never looked up. The lookup is a function link, and until it is
// set the answer is null.
ceEntity* vbViewReceivers::GetEntity(u32 handle) const
{
    auto find = vbViewLinks::s_Get().m_pfnEntityByHandle;
    return handle != 0 && find ? find(handle) : nullptr;
}

// The reverse of GetEntity, through the simulation's links. It gives 0 for a null entity or an
// unset link, which GetEntity in turn answers with null.
u32 vbViewReceivers::GetEntityHandle(ceEntity* entity) const
{
    auto handle = sbSimLinks::s_Get().m_pfnEntityHandle;
    return entity && handle ? handle(entity) : 0;
}

// The flag ends up as the placement manager's click guard: true enables the guard, false disables
// it.
void vbViewReceivers::SetReplayFlag(bool guarded)
{
    if (vplPlacementManager* placement = Placement())
        placement->SetClickGuardEnabled(guarded);
}

// Needs no manager: the element is handed on as it is, without a null test here.
ceEntity* vbViewReceivers::GetParentElement(ceEntity* element) const
{
    return sltCoEditableData::s_GetParentElementOf(element);
}
