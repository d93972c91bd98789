#include "csScriptManager.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "csLuaState.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
enum : u32
{
    E_POOL_APPLI = 1,
    E_POOL_LUA = 9,
};

int LuaPanic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    OX_ERROR_BUILD("SCRIPT", "PANIC: unprotected error in call to Lua API (%s)", message ? message : "");
    return 0;
}
} // namespace

csScriptManager::csScriptManager()
{
}

csScriptManager::~csScriptManager()
{
    if (m_pLuaState)
    {
        OX_DELETE(m_pLuaState);
        m_pLuaState = nullptr;
    }
}

void* csScriptManager::LuaAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0)
    {
        if (block)
            OX_FREE(block);
        return nullptr;
    }
    if (block && oldSize == newSize)
        return block;
    return OX_REALLOC(block, newSize, E_POOL_LUA);
}

bool csScriptManager::Init()
{
    const bool result = cmBaseManager::Init();
    if (m_pLuaState)
        return result; // a second Init keeps the running state

    lua_State* L = lua_newstate(&csScriptManager::LuaAlloc, this);
    if (!L)
        return false;
    lua_atpanic(L, &LuaPanic);
    luaL_openlibs(L);
    m_pLuaState = OX_NEW(E_POOL_APPLI) csLuaState(L);
    return result;
}

bool csScriptManager::Exit()
{
    if (m_pLuaState)
    {
        OX_DELETE(m_pLuaState);
        m_pLuaState = nullptr;
    }
    return cmBaseManager::Exit();
}

bool csScriptManager::Ignite(const cmIgniteContext& context)
{
    cmBaseManager::Ignite(context);
    return true;
}

bool csScriptManager::Stop()
{
    cmBaseManager::Stop();
    return true;
}
