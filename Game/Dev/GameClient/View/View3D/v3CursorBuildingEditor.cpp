/*
 * Lets the mouse select, place, move and turn building elements. The input handlers mostly post
 * commands, while OpenPrototype, OpenEntry, StartEdit, Validate and CancelEdit open or close the
 * placement and set the mode. That mode (idle, placing, moving or turning) decides what the next
 * button event means. The editor element tool of the placement manager points back to this cursor,
 * so the link must be undone before the manager changes or the cursor goes. Highlights follow the
 * selection messages as they come in.
 */
#include "v3CursorBuildingEditor.h"

#include "camEvent.h"
#include "ccmCommandManager.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cglTimeDesc.h"
#include "dbCursorManager.h"
#include "dbCursorSelectionDisplay.h"
#include "dbDisplayManager.h"
#include "mgCamera.h"
#include "oxLog.h"
#include "sltCoEditableData.h"
#include "sltLayoutEntry.h"
#include "sltLayoutManager.h"
#include "vbViewManager.h"
#include "vcmCommandBase.h"
#include "vcmECommandType.h"
#include "vplPSPlacement.h"
#include "vplPlacementEditorElement.h"
#include "vplPlacementManager.h"

namespace
{
constexpr const char* kModule = "CURSORMANAGER";

// Prefers the display reached through the view context and falls back to the global instance.
// Callers must expect null.
dbCursorManager* v3DisplayCursor()
{
    const vcmViewContext* context = v3Cursor::s_GetViewContext();
    dbCursorManager* display =
        context && context->m_pDisplayManager ? context->m_pDisplayManager->GetCursorDisplay() : nullptr;
    return display ? display : dbCursorManager::s_FindInstance();
}
} // namespace

v3CursorBuildingEditor::v3CursorBuildingEditor() = default;

// The tool keeps a plain pointer to its cursor, which would dangle after this. It is cleared only
// if it still names this cursor, so another cursor's link survives.
v3CursorBuildingEditor::~v3CursorBuildingEditor()
{
    if (vplPlacementEditorElement* tool = Tool(); tool && tool->GetCursor() == this)
        tool->SetCursor(nullptr);
}

// The old tool is released before the member changes, because Tool() looks through
// m_pPlacementManager. Passing null just detaches, which is how Exit uses it.
void v3CursorBuildingEditor::SetPlacementManager(vplPlacementManager* manager)
{
    if (vplPlacementEditorElement* tool = Tool(); tool && tool->GetCursor() == this)
        tool->SetCursor(nullptr);
    m_pPlacementManager = manager;
    if (vplPlacementEditorElement* tool = Tool())
        tool->SetCursor(this);
}

// Looked up anew at each call instead of being stored, so callers must check for null each time.
vplPlacementEditorElement* v3CursorBuildingEditor::Tool() const
{
    // The manager makes its tools at its Init, which may come after this cursor's.
    if (!m_pPlacementManager || m_pPlacementManager->GetPlacementCount() <= (u32)vplEPlacementType_EDITORELEMENT)
        return nullptr;
    return dynamic_cast<vplPlacementEditorElement*>(m_pPlacementManager->GetPlacement(vplEPlacementType_EDITORELEMENT));
}

bool v3CursorBuildingEditor::Init()
{
    const vcmViewContext* context = s_GetViewContext();
    vplPlacementManager* owned =
        context && context->m_pViewManager ? context->m_pViewManager->GetPlacementManager() : nullptr;
    // This may yield null or a manager whose tool does not exist yet; Ignite checks the link and
    // tries again.
    SetPlacementManager(owned ? owned : vplPlacementManager::s_FindInstance());
    m_iMode = E_MODE_IDLE;
    return true;
}

bool v3CursorBuildingEditor::Exit()
{
    SetPlacementManager(nullptr);
    return true;
}

bool v3CursorBuildingEditor::Ignite()
{
    // The view manager makes the placement manager after the cursors, and the
    // display is wired only once every domain is made.
    const vplPlacementEditorElement* tool = Tool();
    // The link is complete only when the tool exists and names this cursor; otherwise the whole
    // lookup is repeated.
    if (!m_pPlacementManager || !tool || tool->GetCursor() != this)
    {
        const vcmViewContext* context = s_GetViewContext();
        vplPlacementManager* owned =
            context && context->m_pViewManager ? context->m_pViewManager->GetPlacementManager() : nullptr;
        SetPlacementManager(owned ? owned : vplPlacementManager::s_FindInstance());
    }
    dbCursorManager* display = v3DisplayCursor();
    // Without a display the highlight stays null, and the selection still works, just unmarked.
    m_pHighlight = display ? display->GetSelectionDisplay() : nullptr;
    return true;
}

bool v3CursorBuildingEditor::Stop()
{
    // The display is borrowed, so the pointer is dropped and nothing is deleted. Later selection
    // messages then change only the list.
    m_pHighlight = nullptr;
    return true;
}

void v3CursorBuildingEditor::Activate(bool) {}

// Answers from the values last taken over by UpdateModifiers, not the ones just read: 0 is Ctrl, 1
// is Shift, 2 is both mouse buttons held, and any other index is false.
bool v3CursorBuildingEditor::GetModifier(u32 index) const
{
    switch (index)
    {
    case 0:
        return m_bLastCtrl;
    case 1:
        return m_bLastShift;
    case 2:
        return m_bLastBoth;
    default:
        return false;
    }
}

void v3CursorBuildingEditor::Update(const cglTimeDesc& time)
{
    if (!m_pPlacementManager || !m_pPlacementManager->IsActive())
        return;
    // A new element follows the mouse from the first frame; the drag delay below is for moving and
    // turning.
    if (m_iMode == E_MODE_PLACING)
    {
        m_pPlacementManager->Update(time);
        return;
    }
    if (m_iMode != E_MODE_MOVING && m_iMode != E_MODE_TURNING)
        return;
    // Held time tells a click from a drag. With a threshold of 0.25 and frames of 0.1 seconds, the
    // third frame (0.3) starts the drag; until then the element stays put, and a release counts as
    // a cancel.
    m_fDragTimer += time.m_fGameDeltaTime;
    m_bDragStarted = m_fDragTimer > s_fDragThreshold;
    if (m_bDragStarted)
        m_pPlacementManager->Update(time);
}

void v3CursorBuildingEditor::OnSelect(ceEntity* entity)
{
    if (m_pHighlight && entity)
        m_pHighlight->Add(entity);
    AddToSelection(entity);
    // A change of the selection starts the drag delay again.
    m_fDragTimer = 0.f;
}

void v3CursorBuildingEditor::OnDeselect(ceEntity* entity)
{
    if (m_pHighlight && entity)
        m_pHighlight->Remove(entity);
    RemoveFromSelection(entity);
    m_fDragTimer = 0.f;
}

void v3CursorBuildingEditor::OnDeselectAll()
{
    // The highlights go first, because the base call empties the list that says which entities are
    // marked.
    if (m_pHighlight)
        for (ceEntity* entity : GetSelection())
            m_pHighlight->Remove(entity);
    v3Cursor::OnDeselectAll();
    m_fDragTimer = 0.f;
}

bool v3CursorBuildingEditor::OnCursorArrow(const camEvent&) { return false; }

void v3CursorBuildingEditor::OnCursorSuppr(const camEvent&)
{
    PostCommand(vcmECommandType_EDITIONPLACEENTITY, "REMOVE");
}

void v3CursorBuildingEditor::PostPlacement(const char* action)
{
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    if (!commands)
    {
        OX_ERROR(kModule, "v3CursorBuildingEditor: no command manager for the placement step %s", action);
        return;
    }
    const oxString first(action);
    // The steps that end an edit name the prototype; the openings carry nothing more.
    const bool named = oxString(action) == "VALID" || oxString(action) == "CANCEL";
    commands->CreateCommand(vcmECommandType_CURSORBEPLACEMENT, true, &first, named ? &m_sPrototypePath : nullptr);
}

// Sends two arguments: the fixed word SELECTELEMENT and then the option, for example SELECTAPPEND.
void v3CursorBuildingEditor::PostSelection(const char* option)
{
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    if (!commands)
    {
        OX_ERROR(kModule, "v3CursorBuildingEditor: no command manager for the selection %s", option);
        return;
    }
    const oxString first("SELECTELEMENT");
    const oxString second(option);
    commands->CreateCommand(vcmECommandType_CURSORBUILDINGEDITOR, true, &first, &second);
}

// Compares the keys and buttons with those last taken over, and posts VALID when one changed
// during an active placement. If Ctrl goes down between two moves, m_bCtrl is true and m_bLastCtrl
// false, which makes one VALID; once the new value is taken over, further moves post nothing.
void v3CursorBuildingEditor::UpdateModifiers(const camEvent& event)
{
    m_bCtrl = (event.m_uCode & E_MODIFIER_CTRL) != 0;
    m_bShift = (event.m_uCode & E_MODIFIER_SHIFT) != 0;
    // Both buttons held counts as a third modifier. It comes from the flags the button handlers
    // keep, not from the event.
    m_bBoth = m_bLeftDown && m_bRightDown;
    const bool active = m_pPlacementManager && m_pPlacementManager->IsActive();
    if (active && (m_bCtrl != m_bLastCtrl || m_bShift != m_bLastShift || m_bBoth != m_bLastBoth))
        PostPlacement("VALID");
    // While the click guard lets clicks through, the change is posted again at the next move.
    if (active && !m_pPlacementManager->IsClickBlocked())
        return;
    // Without an active placement the values are taken over at once, so a key already held at the
    // last move does not count as a change when a placement opens.
    m_bLastCtrl = m_bCtrl;
    m_bLastShift = m_bShift;
    m_bLastBoth = m_bBoth;
}

void v3CursorBuildingEditor::OnMouseMove(const camEvent& event)
{
    UpdateModifiers(event);
    // The ray is handed over before any opening is posted, so that the placement manager has the
    // current mouse position by then.
    if (m_pPlacementManager)
        if (const dbCursorManager* display = v3DisplayCursor())
        {
            vplPlacementRay ray;
            ray.m_Origin = display->GetRay().m_Origin;
            ray.m_Direction = display->GetRay().m_Direction;
            m_pPlacementManager->SetMouseRay(&ray);
        }
    if (m_iMode != E_MODE_IDLE)
        return;
    // A press becomes a drag only once the mouse moves. Clearing the flag gives one opening per
    // press; if both buttons are pending, the left goes first and the right waits for a later
    // move.
    if (m_bLeftPending)
    {
        PostPlacement("OPENDRAGENTITY");
        m_bLeftPending = false;
    }
    else if (m_bRightPending)
    {
        PostPlacement("OPENROTATEENTITY");
        m_bRightPending = false;
    }
}

void v3CursorBuildingEditor::OnMouseDownLeft(const camEvent&)
{
    m_bLeftDown = true;
    if (m_iMode == E_MODE_PLACING)
        PostPlacement("VALID");
    // Set in every mode, but OnMouseMove acts on it only while idle, and the release clears it.
    m_bLeftPending = true;
}

void v3CursorBuildingEditor::OnMouseUpLeft(const camEvent& event)
{
    m_bLeftDown = false;
    // A release while idle is a plain click: it selects the element, or adds it to the selection
    // with Shift held.
    if (m_iMode == E_MODE_IDLE)
        PostSelection((event.m_uCode & E_MODIFIER_SHIFT) ? "SELECTAPPEND" : "SELECTTHISONE");
    else if (m_iMode == E_MODE_MOVING || m_iMode == E_MODE_TURNING)
    {
        // Moving belongs to the left button: past the drag delay the release posts VALID, before
        // it CANCEL. While turning, a left release posts CANCEL however long the drag lasted.
        PostPlacement(m_bDragStarted && m_iMode != E_MODE_TURNING ? "VALID" : "CANCEL");
        m_bDragStarted = false;
    }
    m_bLeftPending = false;
}

void v3CursorBuildingEditor::OnMouseDownRight(const camEvent&)
{
    m_bRightDown = true;
    // Cancels directly, without a command. The mode is idle afterwards, so the release takes the
    // idle branch of OnMouseUpRight.
    if (m_iMode == E_MODE_PLACING)
        CancelEdit();
    m_bRightPending = true;
}

bool v3CursorBuildingEditor::OnMouseUpRight(const camEvent&)
{
    m_bRightDown = false;
    if (m_iMode == E_MODE_IDLE)
    {
        // While idle this only resets the mode and the timer; it does not close a placement.
        CancelEdit();
        PostSelection("DESELECTALL");
    }
    else if (m_iMode == E_MODE_MOVING || m_iMode == E_MODE_TURNING)
        PostPlacement(m_bDragStarted && m_iMode != E_MODE_MOVING ? "VALID" : "CANCEL");
    m_bDragStarted = false;
    m_bRightPending = false;
    return false;
}

bool v3CursorBuildingEditor::OpenPrototype(const char* path)
{
    // Stored before the checks, so a failed opening also replaces the path that later VALID and
    // CANCEL commands carry.
    m_sPrototypePath = path ? path : "";
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype = entities ? entities->GetPrototype(m_sPrototypePath.c_str()) : nullptr;
    if (!prototype || !m_pPlacementManager)
        return false;
    vplPlacementEditorElement* tool = Tool();
    if (m_pPlacementManager->OpenForPrototype(prototype) &&
        m_pPlacementManager->GetCurrentPlacementType() == vplEPlacementType_EDITORELEMENT && tool)
    {
        tool->StartDrag(nullptr);
        m_iMode = E_MODE_PLACING;
        return true;
    }
    // Also reached when the manager did open, but with another kind of placement; that one must
    // not stay open.
    m_pPlacementManager->ClosePlacement();
    return false;
}

// Only an entity already in this cursor's selection can be edited, and only while no other
// placement is active.
bool v3CursorBuildingEditor::StartEdit(ceEntity* entity, bool turn, const vplPlacementRay* ray)
{
    if (!entity || !IsSelected(entity) || !m_pPlacementManager || m_pPlacementManager->IsActive())
        return false;
    vplPlacementEditorElement* tool = Tool();
    if (!m_pPlacementManager->OpenForEntity(entity, -1) ||
        m_pPlacementManager->GetCurrentPlacementType() != vplEPlacementType_EDITORELEMENT || !tool)
    {
        // The entity already stands in the city, so it is taken out of the state before the close,
        // which then runs without it. CancelEdit does the same for a move or a turn.
        m_pPlacementManager->GetState().m_pEntity = nullptr;
        m_pPlacementManager->ClosePlacement();
        return false;
    }
    tool->StartDrag(ray);
    m_fDragTimer = 0.f;
    m_iMode = turn ? E_MODE_TURNING : E_MODE_MOVING;
    return true;
}

// The entry copy belongs to this function until SetEntry takes it. Every way out must therefore
// either hand it over or delete it, and copy is set to null once it is gone.
bool v3CursorBuildingEditor::OpenEntry(const char* name)
{
    const sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    sltLayoutEntry* copy = layouts ? layouts->GetEntryCopy(name) : nullptr;
    if (!copy || !m_pPlacementManager)
    {
        // Covers both failures: deleting null does nothing, and a copy made without a placement
        // manager is released.
        delete copy;
        return false;
    }
    oxString prototypeName = copy->GetPrototypeFile();
    // An entry that names its own prototype needs no copy. Otherwise the prototype follows from
    // the entry's kind, and the copy goes to the new element as its data.
    if (!prototypeName.IsEmpty())
    {
        delete copy;
        copy = nullptr;
    }
    else
        prototypeName = layouts->GetPrototypeNameOfKind(copy->GetType());
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype = entities ? entities->GetPrototype(prototypeName.c_str()) : nullptr;
    vplPlacementEditorElement* tool = Tool();
    if (prototype && m_pPlacementManager->OpenForPrototype(prototype) &&
        m_pPlacementManager->GetCurrentPlacementType() == vplEPlacementType_EDITORELEMENT && tool)
    {
        tool->StartDrag(nullptr);
        if (ceEntity* entity = m_pPlacementManager->GetState().m_pEntity)
        {
            auto* data = static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
            if (data && copy)
            {
                data->SetEntry(copy); // the element owns the copy now
                copy = nullptr;
            }
            m_iMode = E_MODE_MOVING;
        }
        // Releases a copy that no element took, for instance when the new entity has no editable
        // data component.
        delete copy;
        return true;
    }
    delete copy;
    m_pPlacementManager->ClosePlacement();
    return false;
}

bool v3CursorBuildingEditor::Validate(const vplPlacementRay* ray)
{
    if (!m_pPlacementManager)
        return false;
    vplPlacementState& state = m_pPlacementManager->GetState();
    // Read before the click, because the branch for moving and turning switches it off in the
    // state.
    const bool repeat = state.m_bRepeat;
    // Without a ray of its own, the click uses the one held in the state. It is a copy, so the
    // click does not depend on the state staying unchanged.
    const vplPlacementRay click = ray ? *ray : state.m_Ray;
    if (m_iMode == E_MODE_PLACING)
        m_pPlacementManager->OnMouseDownLeft(click);
    else if (m_iMode == E_MODE_MOVING || m_iMode == E_MODE_TURNING)
    {
        // A move or a turn ends with this one click, so repeating is switched off before it and
        // the mode goes back to idle after it.
        state.m_bRepeat = false;
        m_pPlacementManager->OnMouseDownLeft(click);
        m_iMode = E_MODE_IDLE;
    }
    m_fDragTimer = 0.f;
    // With repeat on, placing stays open and the next click can set another element; with it off,
    // a placement still active after a placing click is closed here.
    if (!repeat && m_pPlacementManager->IsActive())
        CancelEdit();
    return true;
}

// The mode decides what the close sees: moving and turning take the entity out of the state first,
// while placing closes with it still there.
void v3CursorBuildingEditor::CancelEdit()
{
    if (m_pPlacementManager)
    {
        if (m_iMode == E_MODE_MOVING || m_iMode == E_MODE_TURNING)
        {
            m_pPlacementManager->GetState().m_pEntity = nullptr;
            m_pPlacementManager->ClosePlacement();
        }
        else if (m_iMode == E_MODE_PLACING)
            m_pPlacementManager->ClosePlacement();
    }
    m_iMode = E_MODE_IDLE;
    m_fDragTimer = 0.f;
}
