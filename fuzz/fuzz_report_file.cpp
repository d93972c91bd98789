// The report definition reader on raw XML bytes, read as a ".report" document: the theme,
// priority and persistance keep their defaults unless the document holds them, and the Lua table
// of the form holds only strings, none of them for a numeric value whose text does not read.
#include <cstdlib>
#include <string>

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lsmReportDefinition.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "tfFuzzSupport.h"

extern "C"
{
#include "lua.h"
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static bool s_bReady = [] {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        csScriptManager::s_CreateInstance();
        // The script manager lives for the whole run; it is taken down at exit so that no
        // allocation of it reads as a leak.
        std::atexit([] { csScriptManager::s_DestroyInstance(); });
        return true;
    }();
    (void)s_bReady;
    const std::string text(reinterpret_cast<const char*>(data), size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    lsmReportDefinition definition("data/design/report/fuzz.report");
    definition.ReadXML(&document);
    if (!document.FindPath("report/priority"))
        TF_FUZZ_CHECK(definition.GetPriority() == 10);
    if (!document.FindPath("report/persistance"))
        TF_FUZZ_CHECK(definition.GetPersistance() == 1);
    definition.LuaBind(true);
    if (const LuaPlus::LuaObject* table = definition.GetLuaObject())
    {
        TF_FUZZ_CHECK(table->IsTable());
        lua_State* L = table->GetCState();
        table->Push(L);
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            TF_FUZZ_CHECK(lua_type(L, -1) == LUA_TSTRING);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    definition.LuaBind(false);
    return 0;
}
