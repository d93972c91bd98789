/*
 * Narrows the play cursor's selection to tagged meeting places and tells the Lua side about each
 * change made through SelectOnly. Clicks are only posted as commands, and moves and releases do
 * nothing. Activate clears the selection through SelectSingle, so the script hears nothing of that
 * one.
 */
#include "v3CursorVisit.h"

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "vcmECommandType.h"

namespace
{
// VISIT:<method>() on the main Lua state, the names passed as values.
void v3CallVisit(const char* method)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr)
        lua->DoMethod(v3CursorVisit::k_szScriptTable, method, "");
}
} // namespace

v3CursorVisit::v3CursorVisit() = default;

v3CursorVisit::~v3CursorVisit() = default;

void v3CursorVisit::Activate(bool) { SelectSingle(nullptr); }

void v3CursorVisit::OnCursorSuppr(const camEvent&) {}

void v3CursorVisit::OnMouseMove(const camEvent&) {}

void v3CursorVisit::OnMouseDownLeft(const camEvent&) { PostCommand(vcmECommandType_CURSORVISIT, "MouseDownLeft"); }

void v3CursorVisit::OnMouseUpLeft(const camEvent&) {}

void v3CursorVisit::OnMouseDownRight(const camEvent&) { PostCommand(vcmECommandType_CURSORVISIT, "MouseDownRight"); }

bool v3CursorVisit::s_IsMeetingPlace(const ceEntity* entity)
{
    // Any missing link, from the tag manager to the prototype's tag container, answers false, so
    // nothing can be selected while the tag is unknown.
    const ctTagManager* tags = ctTagManager::s_FindInstance();
    const ctTag* tag = tags ? tags->GetTag(k_szMeetingPlaceTag) : nullptr;
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const ctTagContainer* carried = prototype ? prototype->GetTagContainer() : nullptr;
    return tag && carried && carried->HasTag(tag);
}

void v3CursorVisit::SelectOnly(ceEntity* entity)
{
    // Selecting the held place again is not skipped: the script gets OnDeselectEntity, then
    // OnSelectEntity for the same entity.
    if (GetSelected())
    {
        SelectSingle(nullptr);
        v3CallVisit("OnDeselectEntity");
    }
    if (entity && s_IsMeetingPlace(entity))
    {
        SelectSingle(entity);
        v3CallVisit("OnSelectEntity");
    }
}
