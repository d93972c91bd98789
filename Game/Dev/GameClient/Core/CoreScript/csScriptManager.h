#pragma once
// Owner of the game's Lua state. Lua's memory goes through the core memory
// manager (pool 9 "_LUA"); chunks run through csLuaState, which logs failures.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class csLuaState;

class csScriptManager : public cmBaseManager, public cmManagerInstance<csScriptManager>
{
public:
    static constexpr const char* s_szInstanceName = "csScriptManager";
    static constexpr const char* s_szInstanceModule = "SCRIPT";

    csScriptManager();
    ~csScriptManager() override;

    // Base Init, then the state with the standard libraries and the panic handler;
    // false (nothing else done) when the state cannot be made.
    bool Init() override;
    // Closes the state, then the base Exit.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Null before Init and after Exit.
    csLuaState* GetLuaState() const { return m_pLuaState; }

    // No report: for callers that may run without a script manager (the log).

    // Lua allocation function over the core memory manager.
    static void* LuaAlloc(void* user, void* block, size_t oldSize, size_t newSize);

protected:
    csLuaState* m_pLuaState = nullptr;

private:
};
