#include "ascCityAPI.h"

#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"
#include "splPlayerManager.h"

namespace
{
const char* const kCityApiModule = "AppliScript";

// Every entry of the table at the top of the stack, array and named ones alike.
int CountEntries(lua_State* L)
{
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        ++count;
        lua_pop(L, 1);
    }
    return count;
}
} // namespace

ascScriptBaseAPI* ascCityAPI::s_Create() { return OX_NEW(1) ascCityAPI(); }

bool ascCityAPI::Register()
{
    RegisterTable("City");
    RegisterFunction("City", "SetSavedLuaCodeTable", &ascCityAPI::SetSavedLuaCodeTable);
    return ascScriptBaseAPI::Register();
}

void ascCityAPI::SetSavedLuaCodeTable(LuaPlus::LuaObject table)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (!players)
    {
        OX_ERROR(kCityApiModule, "ascCityAPI::SetSavedLuaCodeTable : no player manager, the code is not kept");
        return;
    }
    oxVString code;
    lua_State* L = table.GetCState();
    if (table.IsTable() && L)
    {
        const int top = lua_gettop(L);
        table.Push(L);
        const int count = CountEntries(L);
        lua_settop(L, top);
        code.reserve((size_t)count);
        for (int i = 1; i <= count; ++i)
        {
            const LuaPlus::LuaObject entry = table.GetByIndex(i);
            code.push_back(entry.IsConvertibleToString() ? oxString(entry.ToString()) : oxString());
        }
    }
    players->SetSavedLuaCode(code);
}
