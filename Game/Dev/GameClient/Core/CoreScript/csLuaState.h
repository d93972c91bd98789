#pragma once
// The game's handle on its one Lua 5.1 state: runs script files and chunks,
// calls Lua functions with typed arguments and results, and reports every Lua
// failure in the log (module "SCRIPT") with the same texts.
#include <cstdarg>

#include "oxString.h"
#include "oxTypes.h"

struct cbSettingTable;

struct lua_State;
namespace LuaPlus
{
class LuaState;
class LuaObject;
class LuaException;
} // namespace LuaPlus

class csLuaState
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    // Takes ownership of a state made by the script manager.
    explicit csLuaState(LuaPlus::LuaState* state);
    ~csLuaState();
    csLuaState(const csLuaState&) = delete;
    csLuaState& operator=(const csLuaState&) = delete;

    // Runs a script file (packs first, then disk); true on success. On failure
    // the error is logged and the stack is cut back to its height before the call.
    bool DoFile(const oxString& path);
    bool DoFile(const oxString& path, u32 pathType);
    // Runs a script file that came with data (a level's, a city's) in the sandbox's data
    // environment (csScriptSandbox.h); as DoFile otherwise.
    bool DoDataFile(const oxString& path);

    // Runs a chunk of Lua text; as DoFile.
    bool DoString(const char* text);
    bool DoStringRef(const oxString& text);

    // Runs table:method(arguments), or the global function method(arguments)
    // when table is null, with the arguments pushed as values (never formatted
    // into Lua text). Letters: s text, i 32-bit integer, d double. Errors are
    // reported as DoString reports them; true on success.
    bool DoMethod(const char* table, const char* method, const char* signature, ...);

    // Calls the function of that name in the table (or the global of that name)
    // with the arguments the signature describes, then stores the results in the
    // output pointers that follow them. Always true; failures are logged.
    bool vaCall(LuaPlus::LuaObject* table, LuaPlus::LuaObject* environment, const char* function, const char* signature,
                ...);
    bool vaCallList(LuaPlus::LuaObject* table, LuaPlus::LuaObject* environment, const char* function,
                    const char* signature, va_list* list);

    // Logs a non-zero Lua status with the message on the top of the stack; true for 0.
    bool ReportError(s32 status);
    void ReportException(const LuaPlus::LuaException& exception);

    // A full garbage collection.
    void CollectGarbage();

    lua_State* GetCState() const { return m_pState; }
    LuaPlus::LuaState* GetLuaState() const { return m_pLuaState; }

private:
    // Protected call of the chunk on the top of the stack, with a traceback handler.
    s32 PCall(int arguments = 0);
    // Loads and runs a buffer (in the data environment when asked); the status.
    s32 RunBuffer(const char* text, size_t size, const char* name, bool data = false);
    bool RunFile(const oxString& path, u32 pathType, bool data);

    LuaPlus::LuaState* m_pLuaState;
    lua_State* m_pState;
};
