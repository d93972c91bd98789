/*
 * Resolves a manager name and a property path to one variable and moves its value between Lua and
 * the game as text. The reading and writing methods go through s_FindVariable, which itself starts
 * from s_FindManager; GetLuaInfo needs only the manager. Numbers are parsed from and printed to
 * the variable's text form, so no method here depends on the variable's concrete type. GetString
 * and SetString share m_sResult, so the text GetString returns holds only until the next call of
 * either one on this object.
 */
#include "ascManagerAPI.h"

#include <lua.h>

#include "ceComponentManager.h"
#include "cmBaseManager.h"
#include "cmDomainManager.h"
#include "cmNameRegistry.h"
#include "mmText.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxMem.h"

ascScriptBaseAPI* ascManagerAPI::s_Create() { return OX_NEW(1) ascManagerAPI(); }

bool ascManagerAPI::Register()
{
    RegisterTable("Manager");
    RegisterFunction("Manager", "GetValue", &ascManagerAPI::GetValue);
    RegisterFunction("Manager", "SetValue", &ascManagerAPI::SetValue);
    RegisterFunction("Manager", "GetString", &ascManagerAPI::GetString);
    RegisterFunction("Manager", "SetString", &ascManagerAPI::SetString);
    RegisterFunction("Manager", "IsNullPointer", &ascManagerAPI::IsNullPointer);
    RegisterFunction("Manager", "NullPointer", &ascManagerAPI::NullPointer);
    RegisterFunction("Manager", "GetValue3D", &ascManagerAPI::GetValue3D);
    RegisterFunction("Manager", "GetLuaInfo", &ascManagerAPI::GetLuaInfo);
    return ascScriptBaseAPI::Register();
}

cmBaseManager* ascManagerAPI::s_FindManager(const char* name)
{
    if (!name || !*name)
        return nullptr;
    const oxFixedString key(name);
    // A name held by two registries resolves to the earlier one, which hides the later object from
    // scripts. A registry that does not exist is passed over.
    if (cmManagerRegistry* managers = cmManagerRegistry::s_GetInstance())
        if (cmBaseManager* manager = managers->Find(key))
            return manager;
    if (cmDomainManagerRegistry* domains = cmDomainManagerRegistry::s_GetInstance())
        if (cmDomainManager* domain = domains->Find(key))
            return domain;
    if (cmComponentManagerRegistry* components = cmComponentManagerRegistry::s_GetInstance())
        if (ceComponentManager* component = components->Find(key))
            return component;
    return nullptr;
}

mpBaseVariable* ascManagerAPI::s_FindVariable(const char* name, const char* path)
{
    cmBaseManager* manager = s_FindManager(name);
    if (!manager || !path)
        return nullptr;
    // A node whose instance it cannot reach (a row slot past the rows) has no variable.
    if (mpProperty* node = manager->GetProperty(path))
        if (mpBaseVariable* variable = node->GetVariable(manager))
            return variable;
    // Reached when GetProperty finds no node, and also when its node yields no variable. Nodes of
    // the own set are resolved against the placeholder instance, not against the manager.
    mpProperty* own = manager->GetOwnPropertySet().FindByPath(path);
    return own ? own->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
}

double ascManagerAPI::GetValue(const char* name, const char* path)
{
    mpBaseVariable* variable = s_FindVariable(name, path);
    oxString text;
    if (!variable || !variable->ToString(text))
        return 0.0;
    f64 value = 0.0;
    u32 position = 0;
    // Only one number is parsed, so a text of three numbers yields its first.
    return mpParseNextF64(value, text, position) ? value : 0.0;
}

void ascManagerAPI::SetValue(const char* name, const char* path, double value)
{
    mpBaseVariable* variable = s_FindVariable(name, path);
    if (!variable)
        return;
    oxString text;
    // A double needs at most 17 significant digits to survive the trip through text, so 20 lose
    // nothing. A whole value such as 3.0 is written as "3", without a decimal point.
    text.Format("%.20g", value);
    variable->FromString(text);
}

const char* ascManagerAPI::GetString(const char* name, const char* path)
{
    // Emptied first, so that a missing variable does not answer with the text of an earlier call.
    m_sResult = "";
    mpBaseVariable* variable = s_FindVariable(name, path);
    if (variable && !variable->ToString(m_sResult))
        m_sResult = "";
    return m_sResult.c_str();
}

void ascManagerAPI::SetString(const char* name, const char* path, const char* text)
{
    mpBaseVariable* variable = s_FindVariable(name, path);
    // A null text is written as the empty text. The buffer is overwritten even when there is no
    // variable to write to.
    m_sResult = text ? text : "";
    if (variable)
        variable->FromString(m_sResult);
}

bool ascManagerAPI::IsNullPointer(void* handle) { return handle == nullptr; }

void* ascManagerAPI::NullPointer() { return nullptr; }

void ascManagerAPI::GetValue3D(const char* name, const char* path, LuaPlus::LuaObject table)
{
    mpBaseVariable* variable = s_FindVariable(name, path);
    oxString text;
    lua_State* L = table.GetCState();
    if (!variable || !L || !table.IsTable() || !variable->ToString(text))
        return;
    // All three numbers are parsed before the table is touched, so a text with only two numbers
    // appends nothing.
    f32 xyz[3] = {0.0f, 0.0f, 0.0f};
    u32 position = 0;
    for (u32 i = 0; i < 3; ++i)
    {
        if (!mpParseNextF32(xyz[i], text, position))
            return;
        // One character is stepped over between numbers: in "1,2,3" the position is 1 after the
        // first number and 2 when the second is parsed.
        ++position; // the separator
    }
    const int top = lua_gettop(L);
    table.Push(L);
    for (f32 value : xyz)
    {
        lua_pushnumber(L, (lua_Number)value);
        // The value is on top and the table just below it, hence -2. lua_rawseti pops the value,
        // so the table is on top again for the next turn; a table of two entries receives its new
        // ones at 3, 4 and 5.
        lua_rawseti(L, -2, (int)lua_objlen(L, -2) + 1);
    }
    lua_settop(L, top);
}

bool ascManagerAPI::GetLuaInfo(const char* name, LuaPlus::LuaObject table)
{
    cmBaseManager* manager = s_FindManager(name);
    lua_State* L = table.GetCState();
    if (!manager || !L || !table.IsTable())
        return false;
    const int top = lua_gettop(L);
    table.Push(L);
    // The table is passed by its absolute index, which stays valid while the export pushes values
    // of its own. Restoring the top afterwards drops the table and anything left above it.
    const bool result = manager->ExportToLua(L, lua_gettop(L));
    lua_settop(L, top);
    return result;
}
