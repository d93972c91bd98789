/*
 * Keeps a cursor's selected entities as an ordered list without repeats, and turns a wanted
 * selection into the messages that lead to it. SetSelection and SelectOnly work out which entities
 * must leave or join and send that through SendSelectionMessage; they do not touch the list
 * themselves. The list changes in AddToSelection, RemoveFromSelection, Reset and OnDeselectAll.
 * The view context is shared by all cursors and must be set before a selection message can go out,
 * while PostCommand needs only the command manager.
 */
#include "v3Cursor.h"

#include <algorithm>

#include "ccmCommandManager.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "cmeMessage.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxString.h"
#include "vbViewMessenger.h"
#include "vcmCommandBase.h"

const vcmViewContext* v3Cursor::ms_pViewContext = nullptr;

MP_IMPLEMENT_PROPERTY_SET(v3Cursor)
MP_IMPLEMENT_PROPERTY_ACCESSORS(v3Cursor, GetProperties)

void v3Cursor::s_FillPropertySet(mpPropertySet<v3Cursor>& set)
{
    set.AddVariable("CursorId", &v3Cursor::GetId, &v3Cursor::SetId, mpEFlag_READONLY, "");
}

v3Cursor::v3Cursor() = default;

v3Cursor::~v3Cursor() = default;

void v3Cursor::s_SetViewContext(const vcmViewContext* context) { ms_pViewContext = context; }

void v3Cursor::Reset(s32 pattern)
{
    // Works on the list directly and sends no message. Null entries and entities without a pattern
    // stay. With patterns 3, 7, 3, 9, Reset(3) leaves 7, 9.
    m_vSelection.erase(std::remove_if(m_vSelection.begin(), m_vSelection.end(),
                                      [pattern](const ceEntity* entity) {
                                          const ceEntityPattern* owner = entity ? entity->GetPattern() : nullptr;
                                          return owner && owner->GetId() == pattern;
                                      }),
                       m_vSelection.end());
}

// The base ignores selection messages: a concrete cursor that keeps a selection overrides this
// pair and calls AddToSelection and RemoveFromSelection, as v3CursorBuildingEditor does.
void v3Cursor::OnSelect(ceEntity*) {}

void v3Cursor::OnDeselect(ceEntity*) {}

void v3Cursor::OnDeselectAll() { m_vSelection.clear(); }

bool v3Cursor::OnCursorEsc(const camEvent&) { return false; }

bool v3Cursor::OnMouseUpRight(const camEvent&) { return false; }

bool v3Cursor::IsSelected(const ceEntity* entity) const
{
    return std::find(m_vSelection.begin(), m_vSelection.end(), entity) != m_vSelection.end();
}

// With A, B, C held and B, D wanted, A and C are deselected, then D is selected, and B gets no
// message. An empty list deselects everything.
void v3Cursor::SetSelection(const EntityList& entities)
{
    // The messages come back to this cursor at once and may change its list: the
    // two lists are made from a copy before anything is sent.
    const EntityList current = m_vSelection;
    EntityList deselect;
    EntityList select;
    for (ceEntity* entity : current)
        if (std::find(entities.begin(), entities.end(), entity) == entities.end())
            deselect.push_back(entity);
    for (ceEntity* entity : entities)
        if (std::find(current.begin(), current.end(), entity) == current.end())
            select.push_back(entity);
    for (ceEntity* entity : deselect)
        SendSelectionMessage(vbEMessageType_ONDESELECT, entity);
    for (ceEntity* entity : select)
        SendSelectionMessage(vbEMessageType_ONSELECT, entity);
}

void v3Cursor::SelectOnly(ceEntity* entity)
{
    // Collected first and sent after the loop, because a message may change m_vSelection while it
    // is being walked.
    EntityList deselect;
    bool selected = false;
    for (ceEntity* held : m_vSelection)
    {
        if (held == entity)
            selected = true;
        else
            deselect.push_back(held);
    }
    for (ceEntity* held : deselect)
        SendSelectionMessage(vbEMessageType_ONDESELECT, held);
    if (entity && !selected)
        SendSelectionMessage(vbEMessageType_ONSELECT, entity);
}

bool v3Cursor::AddToSelection(ceEntity* entity)
{
    if (!entity || IsSelected(entity))
        return false;
    m_vSelection.push_back(entity);
    return true;
}

bool v3Cursor::RemoveFromSelection(ceEntity* entity)
{
    auto it = std::find(m_vSelection.begin(), m_vSelection.end(), entity);
    if (it == m_vSelection.end())
        return false;
    m_vSelection.erase(it);
    return true;
}

void v3Cursor::SendSelectionMessage(s32 type, ceEntity* entity) const
{
    vbViewMessenger* messenger = ms_pViewContext ? ms_pViewContext->m_pViewMessenger : nullptr;
    // The global messenger stands in only when a context is set. With no context at all the
    // message is reported and dropped, even if a messenger exists.
    if (!messenger && ms_pViewContext)
        messenger = vbViewMessenger::s_FindInstance();
    if (!messenger)
    {
        OX_ERROR("CURSORMANAGER", "v3Cursor <%s>: no view messenger to send the selection message %d",
                 GetName().c_str(), type);
        return;
    }
    messenger->Send(cmeMessage(type, entity));
}

void v3Cursor::PostCommand(s32 type, const char* text)
{
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    if (!commands)
    {
        OX_ERROR("CURSORMANAGER", "v3Cursor: no command manager for the command type %d", type);
        return;
    }
    // A null text means no argument, while an empty text is still passed as an empty argument.
    const oxString first(text ? text : "");
    commands->CreateCommand((u32)type, true, text ? &first : nullptr, nullptr);
}
