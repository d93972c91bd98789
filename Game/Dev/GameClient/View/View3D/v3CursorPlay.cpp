/*
 * Keeps the selection list and the selection highlight in step, and turns clicks, Suppr and Escape
 * into named commands instead of acting on them directly. Ignite must find the highlight before a
 * selection can be shown, and Stop forgets it. OnSelect, OnDeselect and OnDeselectAll all end in
 * SelectSingle, the one place here that changes the list and the highlight together.
 */
#include "v3CursorPlay.h"

#include "dbCursorManager.h"
#include "dbCursorSelectionDisplay.h"
#include "dbDisplayManager.h"
#include "vcmCommandBase.h"
#include "vcmECommandType.h"

v3CursorPlay::v3CursorPlay() = default;

v3CursorPlay::~v3CursorPlay() = default;

bool v3CursorPlay::Init() { return true; }

bool v3CursorPlay::Exit() { return true; }

bool v3CursorPlay::Ignite()
{
    const vcmViewContext* context = s_GetViewContext();
    dbCursorManager* display =
        context && context->m_pDisplayManager ? context->m_pDisplayManager->GetCursorDisplay() : nullptr;
    if (!display)
        display = dbCursorManager::s_FindInstance();
    m_pHighlight = display ? display->GetSelectionDisplay() : nullptr;
    return true;
}

bool v3CursorPlay::Stop()
{
    m_pHighlight = nullptr;
    return true;
}

void v3CursorPlay::Update(const cglTimeDesc&) {}

void v3CursorPlay::Activate(bool) {}

void v3CursorPlay::OnSelect(ceEntity* entity) { SelectSingle(entity); }

void v3CursorPlay::OnDeselect(ceEntity* entity)
{
    if (entity && entity == GetSelected())
        SelectSingle(nullptr);
}

void v3CursorPlay::OnDeselectAll() { SelectSingle(nullptr); }

bool v3CursorPlay::OnCursorArrow(const camEvent&) { return false; }

void v3CursorPlay::OnCursorSuppr(const camEvent&) { PostCommand(vcmECommandType_CURSORPLAY, "Suppr"); }

bool v3CursorPlay::OnCursorEsc(const camEvent&)
{
    PostCommand(vcmECommandType_CURSORPLAY, "Deselect");
    return true;
}

void v3CursorPlay::OnMouseMove(const camEvent&) {}

void v3CursorPlay::OnMouseDownLeft(const camEvent&) { PostCommand(vcmECommandType_CURSORPLAY, "MouseDownLeft"); }

void v3CursorPlay::OnMouseUpLeft(const camEvent&) {}

void v3CursorPlay::OnMouseDownRight(const camEvent&) { PostCommand(vcmECommandType_CURSORPLAY, "MouseDownRight"); }

void v3CursorPlay::SelectSingle(ceEntity* entity)
{
    // Read before the list is cleared, since GetSelected looks at the front of that list.
    ceEntity* previous = GetSelected();
    // The base version is named on purpose: this class's own OnDeselectAll calls SelectSingle,
    // which would recurse without end.
    v3Cursor::OnDeselectAll();
    if (entity)
        AddToSelection(entity);
    // Without a highlight the selection has still changed; only its display is skipped.
    if (!m_pHighlight)
        return;
    if (previous && previous != entity)
        m_pHighlight->Remove(previous);
    if (entity && entity != previous)
        m_pHighlight->Add(entity);
}
