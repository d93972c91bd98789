/*
 * Connects a script object to the script manager and remembers its table names so that Unregister
 * can remove them again. RegisterTable has to run before functions are added to that table,
 * because they go into the global meta table that comes with it. Lua exceptions caught here are
 * reported and answered with an empty object, which the registering templates skip as not being a
 * table.
 */
#include "ascScriptBaseAPI.h"

#include <algorithm>

#include "csLuaState.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"

void ascScriptBaseAPI::RaiseNotBuilt() { throw LuaPlus::LuaException("not built"); }

void ascScriptBaseAPI::RegisterTable(const char* name)
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !name)
        return;
    scripts->RegisterObject(name, this);
    // A name registered twice is recorded once, so it is also taken out once.
    if (std::find(m_vTables.begin(), m_vTables.end(), name) == m_vTables.end())
        m_vTables.emplace_back(name);
}

bool ascScriptBaseAPI::Unregister()
{
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        for (const std::string& name : m_vTables)
            scripts->UnregisterObject(name.c_str());
    // Cleared even without a script manager, so the next registration starts from an empty list.
    m_vTables.clear();
    return true;
}

LuaPlus::LuaObject ascScriptBaseAPI::GetMetaTable(const char* table)
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !scripts->GetLuaState() || !table)
        return LuaPlus::LuaObject();
    // For the table "Manager" this looks up the global "MetaManager".
    oxString meta("Meta");
    meta += table;
    try
    {
        return scripts->GetLuaState()->GetLuaState()->GetGlobal(meta.c_str());
    }
    catch (const LuaPlus::LuaException& e)
    {
        ReportException(e);
    }
    return LuaPlus::LuaObject();
}

LuaPlus::LuaObject ascScriptBaseAPI::GetBoundTable(const char* name)
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !scripts->GetLuaState() || !name)
        return LuaPlus::LuaObject();
    try
    {
        LuaPlus::LuaObject globals = scripts->GetLuaState()->GetLuaState()->GetGlobals();
        LuaPlus::LuaObject table = globals.GetByName(name);
        // An existing table keeps its entries, so functions can be added to it; a global of
        // another type is replaced by a new table.
        if (!table.IsTable())
            table = globals.CreateTable(name);
        return table;
    }
    catch (const LuaPlus::LuaException& e)
    {
        ReportException(e);
    }
    return LuaPlus::LuaObject();
}

void ascScriptBaseAPI::Document(const char* table, const char* name, const char* doc)
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (scripts && scripts->GetScriptDoc())
        scripts->GetScriptDoc()->AddFunction(table, name, doc ? doc : "");
}

void ascScriptBaseAPI::ReportException(const LuaPlus::LuaException& e)
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    // Without a Lua state there is nowhere to report to, and the exception is dropped.
    if (scripts && scripts->GetLuaState())
        scripts->GetLuaState()->ReportException(e);
}
