/*
 * Runs a project's Lua hooks and serializes the section's strings. A hook first queues its own
 * text; the open, element and validation hooks then go through FindFunction, which looks the
 * global table up by name, and ProtectedCall, which runs the function on the script manager's Lua
 * state. Entities travel as numeric handles, a vplzProjectState as a Lua table that validation
 * reads back afterwards. The hooks do not use m_pTable: it only backs GetTable, and
 * ForgetStaleTable has to run before it is assigned or destroyed.
 */
#include "vplzPsProject.h"

#include <cstring>

#include "csScriptGuard.h"
#include "LuaPlus.h"
#include "cbSave.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbEPrototypeSection.h"
#include "sbSimLinks.h"
#include "vplzProjectState.h"

// The header writes the section number as a plain 23; the build stops here if the shared enum's
// PROJECT entry moves away from it.
static_assert((s32)vplzPsProject::E_SECTION_TYPE == (s32)sbEPrototypeSection_PROJECT, "the PROJECT section's number");

namespace
{
constexpr const char* kModule = "VIEWPLACEMENTZONING";

// Null when there is no script manager. Callers test GetLuaState() on the result as well before
// they use it.
csLuaState* MainLua()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    return scripts ? scripts->GetLuaState() : nullptr;
}
} // namespace

CE_IMPLEMENT_SECTION_PROPERTIES(vplzPsProject, cePrototypeSection)

void vplzPsProject::s_FillPropertySet(mpPropertySet<vplzPsProject>& set)
{
    // Name and table go through their setters, so a new table name also looks its global up again;
    // the five texts below are bound straight to their members.
    set.AddVariable("Project/Name", &vplzPsProject::GetName, &vplzPsProject::SetName, 0u, "");
    set.AddVariable("Project/Lua/Table", &vplzPsProject::GetTableName, &vplzPsProject::SetTableName, 0u, "");
    set.AddVariable("Project/Lua/fn_ONOPEN", &vplzPsProject::m_sOpenText, 0u, "");
    set.AddVariable("Project/Lua/fn_ONCLOSE", &vplzPsProject::m_sCloseText, 0u, "");
    set.AddVariable("Project/Lua/fn_ONELEMENTOPEN", &vplzPsProject::m_sElementOpenText, 0u, "");
    set.AddVariable("Project/Lua/fn_ONELEMENTCLOSE", &vplzPsProject::m_sElementCloseText, 0u, "");
    set.AddVariable("Project/Lua/fn_ONPROJECTVALIDATION", &vplzPsProject::m_sValidationText, 0u, "");
}

vplzPsProject::vplzPsProject() : m_pTable(std::make_unique<LuaPlus::LuaObject>()) { BindPool(s_szPoolName); }

// Has to happen before the unique_ptr destroys the LuaObject, whose destructor would otherwise
// give its reference back to a closed state.
vplzPsProject::~vplzPsProject() { ForgetStaleTable(); }

void vplzPsProject::ForgetStaleTable()
{
    // A table taken from a Lua state that has been closed since holds a reference
    // into freed memory: it is let go of without being given back.
    csLuaState* lua = MainLua();
    const lua_State* alive = lua ? lua->GetCState() : nullptr;
    // With no Lua state left at all, alive is null and a table that still has a state counts as
    // stale too.
    if (m_pTable && m_pTable->GetCState() && m_pTable->GetCState() != alive)
        m_pTable->Forget();
}

void vplzPsProject::SetName(const oxString& name)
{
    if (&name != &m_sName)
        m_sName = name;
}

void vplzPsProject::SetTableName(const oxString& name)
{
    // The argument may be m_sTableName itself, since GetTableName hands it out by reference; the
    // copy keeps the value independent of that member.
    const oxString copy = name;
    ForgetStaleTable();
    csLuaState* lua = MainLua();
    // A name that fails the test, such as "a.b" or "end", is still stored below, but the table
    // object is left empty.
    if (lua && lua->GetLuaState() && s_IsPlainLuaName(copy.c_str()))
        *m_pTable = lua->GetLuaState()->GetGlobal(copy.c_str());
    else
        *m_pTable = LuaPlus::LuaObject();
    m_sTableName = copy;
}

bool vplzPsProject::s_IsPlainLuaName(const char* name)
{
    static const char* const kKeywords[] = {"and", "break",    "do",     "else", "elseif", "end",   "false",
                                            "for", "function", "if",     "in",   "local",  "nil",   "not",
                                            "or",  "repeat",   "return", "then", "true",   "until", "while"};
    if (!name || !*name)
        return false;
    // Plain ASCII ranges, so the answer does not change with the C locale as isalpha's can.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(name[0]))
        return false;
    for (const char* c = name + 1; *c; ++c)
        if (!letter(*c) && !(*c >= '0' && *c <= '9'))
            return false;
    // The comparison is case-sensitive, as Lua is: "end" is refused while "End" passes.
    for (const char* keyword : kKeywords)
        if (std::strcmp(keyword, name) == 0)
            return false;
    return true;
}

void vplzPsProject::Queue(const oxString& text)
{
    if (text.IsEmpty())
        return;
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        scripts->QueueString(text);
}

namespace
{
// The global table of the name, looked up again; false (logged for a name that
// is not a Lua name) when there is none or it lacks the function.
bool FindFunction(const oxString& tableName, const char* function, LuaPlus::LuaObject& table, csLuaState*& lua)
{
    if (!vplzPsProject::s_IsPlainLuaName(tableName.c_str()))
    {
        OX_ERROR(kModule, "vplzPsProject : the table name <%s> is not a Lua name, nothing is called",
                 tableName.c_str());
        return false;
    }
    lua = MainLua();
    if (!lua || !lua->GetLuaState())
        return false;
    table = lua->GetLuaState()->GetGlobal(tableName.c_str());
    // IsTable is tested first, so GetByName is asked of a real table only. A missing table or
    // function gives false without a log entry.
    return table.IsTable() && table.GetByName(function).IsFunction();
}
} // namespace

namespace
{
// Calls table.function with the arguments pushed by push (their count is its
// answer) under lua_pcall: a script error is logged and stops there; false then.
template <class PushArguments>
bool ProtectedCall(csLuaState& lua, const LuaPlus::LuaObject& table, const char* function, PushArguments push)
{
    lua_State* L = lua.GetCState();
    const int top = lua_gettop(L);
    table.Push(L);
    lua_getfield(L, -1, function);
    // The stack goes from table to table, function and then function alone. With the table
    // removed, the function sees just the pushed arguments and no self.
    lua_remove(L, -2);
    const int count = push(L);
    // No results are requested, so a script can answer only by changing a table it was given.
    const int status = csScriptGuard::s_ProtectedCall(L, count, 0, 0);
    if (status != 0)
    {
        OX_ERROR(kModule, "vplzPsProject : the script function %s failed", function);
        lua.ReportError(status);
    }
    // Drops whatever the call left, such as the error message of a failed lua_pcall, so the stack
    // is as deep as before. It comes after ReportError so that the message is still there for the
    // report.
    lua_settop(L, top);
    return status == 0;
}

// Scripts are told entities by the entity manager's handle, never by address.
f64 EntityHandle(ceEntity* entity)
{
    const sbSimLinks& links = sbSimLinks::s_Get();
    // A null entity, or a link table without the handle function, gives 0, so the script still
    // receives a number.
    return entity && links.m_pfnEntityHandle ? (f64)links.m_pfnEntityHandle(entity) : 0.0;
}
} // namespace

bool vplzPsProject::CallWithEntity(const char* function, ceEntity* entity) const
{
    LuaPlus::LuaObject table;
    csLuaState* lua = nullptr;
    if (!FindFunction(m_sTableName, function, table, lua))
        return false;
    const f64 handle = EntityHandle(entity);
    return ProtectedCall(*lua, table, function, [handle](lua_State* L) {
        lua_pushnumber(L, handle);
        return 1;
    });
}

bool vplzPsProject::CallWithState(const char* function, const vplzProjectState& state, const bool* flag,
                                  vplzProjectState* readBack) const
{
    LuaPlus::LuaObject table;
    csLuaState* lua = nullptr;
    if (!FindFunction(m_sTableName, function, table, lua))
        return false;
    LuaPlus::LuaObject record;
    // Lua passes tables by reference: what the script writes into this record is what FromLua
    // finds in it after the call.
    state.ToLua(record, lua->GetCState());
    const bool ran = ProtectedCall(*lua, table, function, [&record, flag](lua_State* L) {
        record.Push(L);
        if (!flag)
            return 1;
        lua_pushboolean(L, *flag ? 1 : 0);
        return 2;
    });
    // A script that failed midway may have changed only part of the record, so it is not read and
    // the caller's state keeps its values.
    if (ran && readBack)
        readBack->FromLua(record);
    return ran;
}

bool vplzPsProject::OnOpen(ceEntity* project)
{
    Queue(m_sOpenText);
    // The empty test comes first because FindFunction logs an error for an empty name, and a
    // section without a table is a normal case.
    return !m_sTableName.IsEmpty() && CallWithEntity("OnOpen", project);
}

void vplzPsProject::OnClose() { Queue(m_sCloseText); }

bool vplzPsProject::OnElementOpen(ceEntity* element)
{
    Queue(m_sElementOpenText);
    return !m_sTableName.IsEmpty() && CallWithEntity("OnElementOpen", element);
}

bool vplzPsProject::OnElementClose(const vplzProjectState& state, bool flag)
{
    Queue(m_sElementCloseText);
    return !m_sTableName.IsEmpty() && CallWithState("OnElementClose", state, &flag, nullptr);
}

bool vplzPsProject::OnProjectValidation(vplzProjectState& state)
{
    Queue(m_sValidationText);
    if (m_sTableName.IsEmpty())
    {
        state.m_bValid = true;
        return true;
    }
    // The same state is source and target; ToLua has finished before FromLua writes. The null flag
    // means the function gets the record as its single argument.
    if (CallWithState("OnProjectValidation", state, nullptr, &state))
        return true;
    // A validation that did not run or failed leaves the project invalid.
    state.m_bValid = false;
    return false;
}

bool vplzPsProject::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // The order of the strings is the stored format and must not change. The && chain stops at the
    // first failure, so no later string is read from a wrong position.
    bool ok = m_sName.SerializeStr(stream) && m_sElementOpenText.SerializeStr(stream) &&
              m_sElementCloseText.SerializeStr(stream) && m_sValidationText.SerializeStr(stream);
    // A version 0 chunk holds four strings, version 1 six and version 2 seven. Strings an older
    // chunk lacks keep the values they had.
    if (ok && version >= 1)
        ok = m_sOpenText.SerializeStr(stream) && m_sCloseText.SerializeStr(stream);
    if (ok && version >= 2)
        ok = m_sTableName.SerializeStr(stream);
    if (!ok && stream.IsLoading())
    {
        OX_ERROR(kModule, "vplzPsProject : the stored section does not read (chunk version %u)", (u32)version);
        tag.Skip();
    }
    return ok;
}
