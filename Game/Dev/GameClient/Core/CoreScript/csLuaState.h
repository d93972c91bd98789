#pragma once
// The game's handle on its one Lua 5.1 state: runs chunks and reports every Lua
// failure in the log (module "SCRIPT") with the same texts.
#include "oxString.h"
#include "oxTypes.h"

struct lua_State;


class csLuaState
{
public:
    // Takes ownership of a state made by the script manager.
    explicit csLuaState(lua_State* state);
    ~csLuaState();
    csLuaState(const csLuaState&) = delete;
    csLuaState& operator=(const csLuaState&) = delete;

    // Runs a chunk of Lua text; true on success. On failure the error is logged
    // and the stack is cut back to its height before the call.
    bool DoString(const char* text);
    bool DoStringRef(const oxString& text);

    // Logs a non-zero Lua status with the message on the top of the stack; true for 0.
    bool ReportError(s32 status);

    // A full garbage collection.
    void CollectGarbage();

    lua_State* GetCState() const { return m_pState; }

private:
    // Protected call of the chunk on the top of the stack, with a traceback handler.
    s32 PCall();

    lua_State* m_pState;
};
