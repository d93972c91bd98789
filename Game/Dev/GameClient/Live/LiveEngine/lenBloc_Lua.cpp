#include "lenBloc_Lua.h"

#include "lenBlocScene.h"
#include "LuaPlus.h"
#include "cbGlobalSettings.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptSandbox.h"
#include "csScriptManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"

extern "C"
{
#include "lauxlib.h"
#include "lua.h"
}

namespace
{
// The table pushed when it is a table of this state; false (nothing pushed) otherwise.
bool lenPushTable(lua_State* L, const LuaPlus::LuaObject* table)
{
    if (!table || table->GetCState() != L || !table->IsTable())
        return false;
    table->Push(L);
    return true;
}

// The scene's Lua table, when the context is a scene with one; else null.
const LuaPlus::LuaObject* lenContextTable(clSimpleton* context)
{
    lenBlocScene* scene = dynamic_cast<lenBlocScene*>(context);
    return scene ? scene->GetLuaObject() : nullptr;
}

bool lenRunChunkIn(const oxString& script, const char* chunkName, lsnSaynete* scene,
                   const LuaPlus::LuaObject* environment, bool& result);
} // namespace

u32 lenInstructionLimit()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings)
        return kLenDefaultInstructionLimit;
    const u32 limit = settings->GetUIntOrAddUnsigned(kLenInstructionLimitSetting, kLenDefaultInstructionLimit);
    return limit ? limit : 1u;
}

bool lenRunChunk(const oxString& script, const char* chunkName, clSimpleton* context, bool& result)
{
    lenBlocScene* scene = dynamic_cast<lenBlocScene*>(context);
    return lenRunChunkIn(script, chunkName, scene ? scene->GetScriptScene() : nullptr, lenContextTable(context),
                         result);
}

bool lenRunChunk(const oxString& script, const char* chunkName, const LuaPlus::LuaObject* environment, bool& result)
{
    return lenRunChunkIn(script, chunkName, nullptr, environment, result);
}

namespace
{
// Runs the chunk with the table (when usable) as its environment and the scene as the script
// manager's current scene during the call.
bool lenRunChunkIn(const oxString& script, const char* chunkName, lsnSaynete* scene,
                   const LuaPlus::LuaObject* environment, bool& result)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* L = state ? state->GetCState() : nullptr;
    if (!L || script.GetLength() == 0)
        return false;
    const int top = lua_gettop(L);
    bool ran = false;
    try
    {
        const int loaded = luaL_loadbuffer(L, script.c_str(), script.GetLength(), chunkName ? chunkName : "=bloc");
        if (loaded != 0)
        {
            state->ReportError(loaded);
            lua_settop(L, top);
            return false;
        }
        // A chunk of a live file runs in its scene's or mission's table, else in the sandbox's
        // data environment: never with the game's own globals.
        if (lenPushTable(L, environment))
            lua_setfenv(L, -2);
        else
        {
            csScriptSandbox::s_PushDataEnvironment(L);
            if (lua_istable(L, -1))
                lua_setfenv(L, -2);
            else
                lua_pop(L, 1);
        }

        lsnSaynete* previous = scripts->GetCurrentSaynete();
        scripts->SetCurrentSaynete(scene);
        csScriptGuard::EStop stop = csScriptGuard::E_STOP_NONE;
        const int status = csScriptGuard::s_ProtectedCall(L, 0, 1, 0, lenInstructionLimit(), &stop);
        scripts->SetCurrentSaynete(previous);
        if (status != 0)
        {
            if (stop == csScriptGuard::E_STOP_LIMIT)
            {
                // The chunk name without Lua's "=" (verbatim name) or "@" (file name) mark.
                const char* shown = chunkName ? chunkName : "";
                if (*shown == '=' || *shown == '@')
                    ++shown;
                OX_ERROR("LIVE", "[lenBloc_Lua] %s stopped: instruction limit reached", shown);
            }
            state->ReportError(status);
        }
        else
        {
            result = lua_toboolean(L, -1) != 0;
            ran = true;
        }
    }
    catch (const LuaPlus::LuaException& exception)
    {
        state->ReportException(exception);
    }
    lua_settop(L, top);
    return ran;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Lua, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Lua, GetProperties)

void lenBlocDefinition_Lua::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Lua>& set)
{
    set.AddVariable("script", &lenBlocDefinition_Lua::m_strScript, mpEFlag_CDATA | mpEFlag_LUA, "");
}

lenBlocDefinition_Lua::lenBlocDefinition_Lua() : lenBlocDefinition(lenEBlocType_LUA) {}

bool lenBloc_Lua::OnExecute(cglTimeDesc)
{
    const lenBlocDefinition_Lua* definition = dynamic_cast<const lenBlocDefinition_Lua*>(m_pDefinition);
    if (!definition)
        return false;
    // The chunk is named after the bloc, so that a load, run or limit report points at it.
    oxString name("=LUA bloc '");
    name += GetDefinitionName().c_str();
    name += "'";
    lenRunChunk(definition->GetScript(), name.c_str(), m_pContext, m_bResult);
    return false;
}
