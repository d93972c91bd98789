// The Test table's probes of the Entity, PlayerManager and Component tables on the
// running test city.
#include <string>
#include <vector>

#include "aenEntityManager.h"
#include "ascEntAPI.h"
#include "ascTestAPI.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "splPlayerManager.h"
#include "stoTouristManager.h"
#include "v3Cursor.h"
#include "v3CursorManager.h"
#include "vbViewMessenger.h"

namespace
{
// Turns an entity pointer into the number scripts know it by. Handles are asked of the
// application's own manager class, hence the dynamic_cast; a plain ceEntityManager is refused.
u32 EntProbeHandle(ceEntity* entity)
{
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    if (!entities)
        throw LuaPlus::LuaException("no application entity manager");
    return entities->GetEntityHandle(entity);
}

// Makes an empty table in the game's script state. A Lua value belongs to the state that made it,
// so the table must come from the one the scripts run in.
LuaPlus::LuaObject EntProbeNewTable()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || !scripts->GetLuaState())
        throw LuaPlus::LuaException("no script state");
    LuaPlus::LuaObject table;
    table.AssignNewTable(scripts->GetLuaState()->GetCState());
    return table;
}
} // namespace

void ascTestAPI::RegisterEntityProbes()
{
    RegisterFunction("Test", "AddResident", &ascTestAPI::AddResident);
    RegisterFunction("Test", "MarkDestroyed", &ascTestAPI::MarkDestroyed);
    RegisterFunction("Test", "ConditionMisses", &ascTestAPI::ConditionMisses);
    RegisterFunction("Test", "ConditionGroups", &ascTestAPI::ConditionGroups);
    RegisterFunction("Test", "CursorSelection", &ascTestAPI::CursorSelection);
    RegisterFunction("Test", "UseCursor", &ascTestAPI::UseCursor);
    RegisterFunction("Test", "UseTouristSet", &ascTestAPI::UseTouristSet);
    RegisterFunction("Test", "ListenView", &ascTestAPI::ListenView);
    RegisterFunction("Test", "ViewLog", &ascTestAPI::ViewLog);
}

// Makes a citizen, gives it the home and then sets its job state and job satisfaction directly.
// Returns the new citizen's handle, by which the script can name it in later calls.
u32 ascTestAPI::AddResident(u32 home, s32 jobState, float jobSatisfaction)
{
    if (!m_pCity)
        throw LuaPlus::LuaException("AddResident: no running city");
    ceEntity* building = ascEntAPI::s_FindEntity(home);
    auto* homeComponent =
        building ? static_cast<sczCoCitizenHome*>(building->GetComponentExact(sczCoCitizenHome::E_COMPONENT_TYPE))
                 : nullptr;
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    // Home and manager are both checked before CreateCitizen runs, so a wrong ID leaves no
    // homeless citizen in the city.
    if (!homeComponent || !citizens)
        throw LuaPlus::LuaException("AddResident: no home of that ID");
    ceEntity* entity = citizens->CreateCitizen(0);
    auto* citizen =
        entity ? static_cast<sczCoCitizen*>(entity->GetComponentExact(sczCoCitizen::E_COMPONENT_TYPE)) : nullptr;
    if (!citizen)
        throw LuaPlus::LuaException("AddResident: no citizen made");
    citizens->SetCitizenHome(citizen, homeComponent);
    citizen->SetJobState(jobState);
    citizen->GetSatisfaction().Job = jobSatisfaction;
    return EntProbeHandle(entity);
}

void ascTestAPI::MarkDestroyed(u32 entity)
{
    ceEntity* found = m_pCity ? ascEntAPI::s_FindEntity(entity) : nullptr;
    if (!found)
        throw LuaPlus::LuaException("MarkDestroyed: no entity of that ID");
    // Only the flag is set; this probe does not ask for the entity's removal, so a script can look
    // at an entity that is flagged but still listed.
    found->SetFlagged();
}

// Reads the player manager's counter without resetting it, so a test has to compare two readings
// rather than expect a start at 0.
u32 ascTestAPI::ConditionMisses()
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (!players)
        throw LuaPlus::LuaException("ConditionMisses: no player manager");
    return players->GetBuildingConditionMisses();
}

u32 ascTestAPI::ConditionGroups()
{
    ascEntAPI* entities = ascEntAPI::s_FindInstance();
    if (!entities)
        throw LuaPlus::LuaException("ConditionGroups: no Entity table");
    return entities->GetConditionGroupCount();
}

// Gives the handles of the selected entities as an array from 1, in the selection's own order. An
// empty selection gives an empty table, whereas having no cursor is an error.
LuaPlus::LuaObject ascTestAPI::CursorSelection()
{
    v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    v3Cursor* cursor = cursors ? cursors->GetCursorState() : nullptr;
    if (!cursor)
        throw LuaPlus::LuaException("CursorSelection: no current cursor");
    LuaPlus::LuaObject table = EntProbeNewTable();
    s32 index = 0;
    for (ceEntity* entity : cursor->GetSelection())
        table.SetNumber(++index, EntProbeHandle(entity));
    return table;
}

void ascTestAPI::UseCursor(const char* name)
{
    v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    // The same error covers a missing cursor manager and a name the manager does not take.
    if (!cursors || !cursors->SetCursorByName(name))
        throw LuaPlus::LuaException("UseCursor: no cursor of that name");
}

// Makes the named set current, creating it first if the manager has none of that name, so repeated
// calls use the same set. A null name counts as "".
void ascTestAPI::UseTouristSet(const char* name)
{
    stoTouristManager* tourists = stoTouristManager::s_FindInstance();
    if (!tourists)
        throw LuaPlus::LuaException("UseTouristSet: no tourist manager");
    const oxFixedString set(name ? name : "");
    // Creation has to come before the selection below, which is refused for a set the manager
    // cannot find.
    if (!tourists->GetTouristSet(set))
        tourists->CreateTouristSet(set);
    if (!tourists->SetCurrentTouristSet(set))
        throw LuaPlus::LuaException("UseTouristSet: no set of that name");
}

// Starts a new log and connects to the view messenger. The handler captures this object and writes
// to its log, so the connection must not outlive the object; it is kept in a member for that
// reason.
void ascTestAPI::ListenView()
{
    vbViewMessenger* messenger = vbViewMessenger::s_FindInstance();
    if (!messenger)
        throw LuaPlus::LuaException("ListenView: no view messenger");
    m_vViewLog.clear();
    m_ViewConnection = messenger->Connect([this](const cmeMessage& message) {
        // Only entities the manager lists are named; anything else reads as 0.
        ceEntity* entity = ascEntAPI::s_CheckEntity(message.GetData());
        // One entry is the message type, a colon and the entity's handle: type 12 about the entity
        // with handle 345 reads "12:345", and without a listed entity "12:0".
        m_vViewLog.push_back(std::to_string(message.GetType()) + ":" +
                             std::to_string(entity ? EntProbeHandle(entity) : 0u));
    });
}

// Copies the log into a table in order of arrival. Reading does not empty it; the next ListenView
// does.
LuaPlus::LuaObject ascTestAPI::ViewLog()
{
    LuaPlus::LuaObject table = EntProbeNewTable();
    s32 index = 0;
    for (const std::string& line : m_vViewLog)
        table.SetString(++index, line.c_str());
    return table;
}
