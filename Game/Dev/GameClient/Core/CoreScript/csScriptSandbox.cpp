#include "csScriptSandbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxString.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
// Registry keys: the globals table, the data environment and the set of threads made for data.
char s_cGlobalsKey;
char s_cDataEnvironmentKey;
char s_cDataThreadsKey;

// The entries running now, innermost last: whether each was started on a function of data.
std::vector<char>& EntryKinds()
{
    static std::vector<char> s_Kinds;
    return s_Kinds;
}
int s_iDataEntries = 0;

enum EKind
{
    E_REFUSE,         // refused for data; as Lua has it for the game's own scripts
    E_REFUSE_LEVELED, // the same, for a debug function whose level argument counts from its caller
    E_TRACEBACK,      // debug.traceback: for everyone, its level counting from its caller
    E_SETFENV,
    E_LOADSTRING,
    E_LOAD,
    E_LOADFILE,
    E_DOFILE,
    E_COLLECT,
    E_COROUTINE_CREATE,
    E_COROUTINE_WRAP,
};

void PushGlobals(lua_State* L)
{
    lua_pushlightuserdata(L, &s_cGlobalsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Whether the environment on the top of the stack is the globals table; pops it.
bool PopIsGlobals(lua_State* L)
{
    PushGlobals(L);
    const bool same = lua_istable(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

// A Lua function whose environment is not the globals table (none before the sandbox is made).
bool IsDataFunctionAt(lua_State* L, int index)
{
    if (!lua_isfunction(L, index) || lua_iscfunction(L, index))
        return false;
    lua_getfenv(L, index);
    PushGlobals(L);
    const bool data = lua_istable(L, -1) && !lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return data;
}

// The first Lua function of data on the stack from the level on: true with its environment
// pushed.
bool PushDataFrameEnvironment(lua_State* L, int firstLevel)
{
    lua_Debug ar;
    for (int level = firstLevel; lua_getstack(L, level, &ar); ++level)
    {
        if (!lua_getinfo(L, "f", &ar))
            continue;
        if (IsDataFunctionAt(L, -1))
        {
            lua_getfenv(L, -1);
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 1);
    }
    return false;
}

bool IsDataThread(lua_State* L)
{
    lua_pushlightuserdata(L, &s_cDataThreadsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_pushthread(L);
    lua_rawget(L, -2);
    const bool marked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return marked;
}

void MarkDataThread(lua_State* L, int index)
{
    const int at = lua_gettop(L) + (index < 0 ? index + 1 : 0);
    const int absolute = index < 0 ? at : index;
    lua_pushlightuserdata(L, &s_cDataThreadsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1) && lua_isthread(L, absolute))
    {
        lua_pushvalue(L, absolute);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// The environment the chunks made in a call for data run in: the caller's, else the data one.
void PushCallerEnvironment(lua_State* L)
{
    if (!PushDataFrameEnvironment(L, 1))
        csScriptSandbox::s_PushDataEnvironment(L);
}

// The place of the nearest Lua function that called, for the report.
void Where(lua_State* L, char* out, size_t size, int* line)
{
    lua_Debug ar;
    std::snprintf(out, size, "%s", "(a script)");
    *line = 0;
    for (int level = 1; lua_getstack(L, level, &ar); ++level)
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
        {
            std::snprintf(out, size, "%s", ar.short_src);
            *line = ar.currentline;
            return;
        }
}

void LogRefusal(lua_State* L, const char* name, const char* why)
{
    char where[LUA_IDSIZE + 16];
    int line = 0;
    Where(L, where, sizeof(where), &line);
    OX_ERROR("SCRIPT",
             "%s:%d: %s refused: %s (a script that comes with a level, a mission, a report or a live file reaches "
             "files only through the FileSystem table, and no process or native module)",
             where, line, name, why);
}

// Logs the refusal and raises the Lua error naming the function. No C++ object lives here.
int Refuse(lua_State* L, const char* name, const char* why)
{
    LogRefusal(L, name, why);
    return luaL_error(L, "%s is not available to this script: %s", name, why);
}

const char* Name(lua_State* L) { return lua_tostring(L, lua_upvalueindex(2)); }

// Called from the wrapper, the original names itself '?' in its argument errors and counts a
// method's self as an argument: the error is said as a direct call says it.
void RenameArgumentError(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    const char* const head = "bad argument #";
    int number = 0, used = 0;
    if (!message || std::strncmp(message, head, std::strlen(head)) != 0 ||
        std::sscanf(message + std::strlen(head), "%d to '?' %n", &number, &used) != 1 || used == 0)
        return;
    const char* rest = message + std::strlen(head) + used;
    lua_Debug ar;
    const char* name = nullptr;
    bool method = false;
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar))
    {
        name = ar.name;
        method = ar.namewhat && std::strcmp(ar.namewhat, "method") == 0;
    }
    if (!name)
    {
        // The last part of "io.open".
        const char* full = lua_tostring(L, lua_upvalueindex(2));
        const char* dot = full ? std::strrchr(full, '.') : nullptr;
        name = dot ? dot + 1 : full ? full : "?";
    }
    luaL_where(L, 1);
    if (method && --number == 0)
        lua_pushfstring(L, "calling '%s' on bad self %s", name, rest);
    else
        lua_pushfstring(L, "bad argument #%d to '%s' %s", number, name, rest);
    lua_concat(L, 2);
    lua_remove(L, -2);
}

// Calls the original function with the arguments as they are, all its results returned.
int CallOriginal(lua_State* L)
{
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    if (lua_pcall(L, arguments, LUA_MULTRET, 0) != 0)
    {
        RenameArgumentError(L);
        return lua_error(L);
    }
    return lua_gettop(L);
}

// The original is one level further from its caller than the caller thinks: a level argument at
// that index (1 and more) is moved one on; a missing one becomes defaultLevel + 1.
int CallOriginalLeveled(lua_State* L, int index, int defaultLevel)
{
    if (lua_type(L, index) == LUA_TNUMBER)
    {
        const lua_Number level = lua_tonumber(L, index);
        if (level >= 1)
        {
            lua_pushnumber(L, level + 1);
            lua_replace(L, index);
        }
    }
    else if (defaultLevel > 0 && lua_isnoneornil(L, index))
    {
        lua_settop(L, std::max(lua_gettop(L), index));
        lua_pushnumber(L, defaultLevel + 1);
        lua_replace(L, index);
    }
    return CallOriginal(L);
}

// The index of the level argument of a debug function: after a thread argument of this thread
// (another thread's stack is not moved by the call); 0 when it names another thread.
int LevelIndex(lua_State* L, int first)
{
    if (!lua_isthread(L, first))
        return first;
    return lua_tothread(L, first) == L ? first + 1 : 0;
}

enum ELoad
{
    E_LOAD_DONE,
    E_LOAD_REFUSED,
    E_LOAD_FAILED,
};

// Reads a whole chunk through the game's file layer: the chunk pushed, or the message of a
// refusal or of a load that failed.
ELoad LoadDataFile(lua_State* L, const char* path)
{
    const char* refusal = nullptr;
    int status = 0;
    {
        std::string text;
        const std::string name = path ? path : "";
        const size_t length = name.size();
        if (!path)
            refusal = "no file named";
        else if (!oxIsConfinedPath(name) || length < 9 || strncasecmp(name.c_str(), "data/", 5) != 0 ||
                 strcasecmp(name.c_str() + length - 4, ".lua") != 0)
            refusal = "only Lua files below the install folder's Data folder are run";
        else if (!oxFileFunc::ReadWholeFile(oxString(name.c_str()), 0, text))
            refusal = "the file cannot be read";
        else if (!text.empty() && text[0] == LUA_SIGNATURE[0])
            refusal = "precompiled chunks are not loaded";
        else
        {
            const std::string chunk = "@" + name;
            status = luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str());
        }
    }
    if (refusal)
    {
        lua_pushstring(L, refusal);
        return E_LOAD_REFUSED;
    }
    return status == 0 ? E_LOAD_DONE : E_LOAD_FAILED;
}

int Wrapper(lua_State* L)
{
    const EKind kind = (EKind)lua_tointeger(L, lua_upvalueindex(3));
    const bool data = csScriptSandbox::s_IsDataCall(L);
    switch (kind)
    {
    case E_REFUSE:
        return data ? Refuse(L, Name(L), "it reaches the machine") : CallOriginal(L);
    case E_REFUSE_LEVELED:
    {
        if (data)
            return Refuse(L, Name(L), "it reaches the inside of the game's scripts");
        const int index = LevelIndex(L, 1);
        return index ? CallOriginalLeveled(L, index, 0) : CallOriginal(L);
    }
    case E_TRACEBACK:
    {
        const int thread = lua_isthread(L, 1) ? 1 : 0;
        const bool own = !thread || lua_tothread(L, 1) == L;
        return own ? CallOriginalLeveled(L, thread + 2, 1) : CallOriginal(L);
    }
    case E_SETFENV:
    {
        if (lua_type(L, 1) == LUA_TNUMBER && lua_tonumber(L, 1) >= 1)
        {
            // The function at that level of the caller, given as itself.
            lua_Debug ar;
            if (!lua_getstack(L, (int)lua_tonumber(L, 1), &ar))
                return luaL_argerror(L, 1, "invalid level");
            lua_getinfo(L, "f", &ar);
            lua_replace(L, 1);
        }
        if (data)
        {
            if (!IsDataFunctionAt(L, 1))
                return Refuse(L, Name(L), "only the environment of the script's own functions changes");
            lua_pushvalue(L, 2);
            if (PopIsGlobals(L))
                return Refuse(L, Name(L), "a script's function does not take the globals table");
        }
        return CallOriginal(L);
    }
    case E_LOADSTRING:
    case E_LOAD:
    {
        if (!data)
            return CallOriginal(L);
        if (kind == E_LOAD && lua_isfunction(L, 1))
        {
            // The pieces the function gives, joined, then read as one text.
            luaL_Buffer buffer;
            luaL_buffinit(L, &buffer);
            for (;;)
            {
                lua_pushvalue(L, 1);
                lua_call(L, 0, 1);
                if (lua_isnil(L, -1) || (lua_isstring(L, -1) && lua_objlen(L, -1) == 0))
                {
                    lua_pop(L, 1);
                    break;
                }
                if (!lua_isstring(L, -1))
                    return luaL_error(L, "reader function must return a string");
                luaL_addvalue(&buffer);
            }
            luaL_pushresult(&buffer);
            lua_replace(L, 1);
        }
        size_t length = 0;
        const char* text = luaL_checklstring(L, 1, &length);
        const char* chunk = luaL_optstring(L, 2, kind == E_LOAD ? "=(load)" : text);
        if (length > 0 && text[0] == LUA_SIGNATURE[0])
        {
            lua_pushnil(L);
            lua_pushstring(L, "precompiled chunks are not loaded");
            return 2;
        }
        if (luaL_loadbuffer(L, text, length, chunk) != 0)
        {
            lua_pushnil(L);
            lua_insert(L, -2);
            return 2;
        }
        PushCallerEnvironment(L);
        lua_setfenv(L, -2);
        return 1;
    }
    case E_LOADFILE:
    case E_DOFILE:
    {
        if (!data)
            return CallOriginal(L);
        const char* path = lua_tostring(L, 1);
        const ELoad loaded = LoadDataFile(L, path);
        if (loaded == E_LOAD_REFUSED && kind == E_DOFILE)
            return Refuse(L, Name(L), lua_tostring(L, -1));
        if (loaded == E_LOAD_REFUSED)
            LogRefusal(L, Name(L), lua_tostring(L, -1));
        if (loaded == E_LOAD_FAILED && kind == E_DOFILE)
            return lua_error(L);
        if (loaded != E_LOAD_DONE)
        {
            lua_pushnil(L);
            lua_insert(L, -2);
            return 2;
        }
        PushCallerEnvironment(L);
        lua_setfenv(L, -2);
        if (kind == E_LOADFILE)
            return 1;
        const int base = lua_gettop(L) - 1;
        lua_call(L, 0, LUA_MULTRET);
        return lua_gettop(L) - base;
    }
    case E_COLLECT:
    {
        if (!data)
            return CallOriginal(L);
        const char* option = luaL_optstring(L, 1, "collect");
        if (std::strcmp(option, "collect") != 0 && std::strcmp(option, "count") != 0 &&
            std::strcmp(option, "step") != 0)
            return Refuse(L, Name(L), "a script only collects, steps and counts");
        return CallOriginal(L);
    }
    case E_COROUTINE_CREATE:
    case E_COROUTINE_WRAP:
    {
        const int results = CallOriginal(L);
        if (data && results > 0)
        {
            if (kind == E_COROUTINE_CREATE)
                MarkDataThread(L, -1);
            else if (lua_getupvalue(L, -1, 1))
            {
                MarkDataThread(L, -1);
                lua_pop(L, 1);
            }
        }
        return results;
    }
    default:
        return CallOriginal(L);
    }
}

// table[name] = the wrapper of what it holds, when it holds a function.
void Wrap(lua_State* L, int table, const char* tableName, const char* name, EKind kind)
{
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    char full[64];
    std::snprintf(full, sizeof(full), "%s%s%s", tableName ? tableName : "", tableName ? "." : "", name);
    lua_pushstring(L, full);
    lua_pushinteger(L, kind);
    lua_pushcclosure(L, &Wrapper, 3);
    lua_setfield(L, table, name);
}

// Every function of the table that is not wrapped yet, wrapped with that kind, but for
// metamethods (existing fields may change while the table is traversed).
void WrapAll(lua_State* L, int table, const char* tableName, EKind kind)
{
    lua_pushnil(L);
    while (lua_next(L, table))
    {
        const bool wrap = lua_type(L, -2) == LUA_TSTRING && std::strncmp(lua_tostring(L, -2), "__", 2) != 0 &&
                          lua_isfunction(L, -1) && lua_tocfunction(L, -1) != &Wrapper;
        lua_pop(L, 1);
        if (wrap)
            Wrap(L, table, tableName, lua_tostring(L, -1), kind);
    }
}

// Names of Lua's own libraries and base functions: set by a data script, they stay in its
// environment.
bool IsLibraryName(const char* name)
{
    static const char* const kNames[] = {
        "_G",       "_VERSION",   "assert",  "collectgarbage", "coroutine", "debug",  "dofile",
        "error",    "gcinfo",     "getfenv", "getmetatable",   "io",        "ipairs", "load",
        "loadfile", "loadstring", "math",    "module",         "newproxy",  "next",   "os",
        "package",  "pairs",      "pcall",   "print",          "rawequal",  "rawget", "rawset",
        "require",  "select",     "setfenv", "setmetatable",   "string",    "table",  "tonumber",
        "tostring", "type",       "unpack",  "xpcall",
    };
    for (const char* known : kNames)
        if (std::strcmp(known, name) == 0)
            return true;
    return false;
}

// __newindex of the data environment.
int DataNewIndex(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING && IsLibraryName(lua_tostring(L, 2)))
    {
        lua_rawset(L, 1);
        return 0;
    }
    PushGlobals(L);
    lua_insert(L, 2);
    lua_rawset(L, 2);
    return 0;
}

int InstallSandbox(lua_State* L)
{
    lua_pushlightuserdata(L, &s_cGlobalsKey);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, &s_cDataThreadsKey);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // The data environment: reads see the globals; it names itself _G.
    lua_pushlightuserdata(L, &s_cDataEnvironmentKey);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &DataNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "_G");
    lua_rawset(L, LUA_REGISTRYINDEX);

    const int globals = LUA_GLOBALSINDEX;
    static const struct
    {
        const char* name;
        EKind kind;
    } kBase[] = {
        {"require", E_REFUSE}, {"module", E_REFUSE},     {"setfenv", E_SETFENV}, {"loadstring", E_LOADSTRING},
        {"load", E_LOAD},      {"loadfile", E_LOADFILE}, {"dofile", E_DOFILE},   {"collectgarbage", E_COLLECT},
    };
    for (const auto& entry : kBase)
        Wrap(L, globals, nullptr, entry.name, entry.kind);

    static const char* const kOs[] = {"execute", "exit", "remove", "rename", "tmpname", "getenv", "setlocale"};
    lua_getglobal(L, "os");
    if (lua_istable(L, -1))
        for (const char* name : kOs)
            Wrap(L, lua_gettop(L), "os", name, E_REFUSE);
    lua_pop(L, 1);

    lua_getglobal(L, "io");
    if (lua_istable(L, -1))
        WrapAll(L, lua_gettop(L), "io", E_REFUSE);
    lua_pop(L, 1);
    // The methods of the io library's files.
    luaL_getmetatable(L, "FILE*");
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "__index");
        if (lua_istable(L, -1))
            WrapAll(L, lua_gettop(L), "file", E_REFUSE);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_getglobal(L, "package");
    if (lua_istable(L, -1))
        Wrap(L, lua_gettop(L), "package", "loadlib", E_REFUSE);
    lua_pop(L, 1);

    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
    {
        const int debug = lua_gettop(L);
        for (const char* leveled : {"getinfo", "getlocal", "setlocal"})
            Wrap(L, debug, "debug", leveled, E_REFUSE_LEVELED);
        Wrap(L, debug, "debug", "traceback", E_TRACEBACK);
        WrapAll(L, debug, "debug", E_REFUSE);
    }
    lua_pop(L, 1);

    // The network module: a script of data reaches no host of its own.
    lua_getglobal(L, "netapi");
    if (lua_istable(L, -1))
        WrapAll(L, lua_gettop(L), "netapi", E_REFUSE);
    lua_pop(L, 1);

    lua_getglobal(L, "coroutine");
    if (lua_istable(L, -1))
    {
        Wrap(L, lua_gettop(L), "coroutine", "create", E_COROUTINE_CREATE);
        Wrap(L, lua_gettop(L), "coroutine", "wrap", E_COROUTINE_WRAP);
    }
    lua_pop(L, 1);

    return 0;
}
} // namespace

void csScriptSandbox::s_Install(lua_State* L)
{
    if (!L)
        return;
    if (lua_cpcall(L, &InstallSandbox, nullptr) != 0)
    {
        OX_ERROR("SCRIPT", "The scripts' sandbox could not be made (%s)",
                 lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_pop(L, 1);
    }
}

void csScriptSandbox::s_PushDataEnvironment(lua_State* L)
{
    lua_pushlightuserdata(L, &s_cDataEnvironmentKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

bool csScriptSandbox::s_IsDataFunction(lua_State* L, int index) { return IsDataFunctionAt(L, index); }

bool csScriptSandbox::s_IsDataCall(lua_State* L)
{
    if (s_iDataEntries > 0 || IsDataThread(L))
        return true;
    if (PushDataFrameEnvironment(L, 1))
    {
        lua_pop(L, 1);
        return true;
    }
    return false;
}

bool csScriptSandbox::s_IsDataCall()
{
    const csScriptManager* scripts = csScriptManager::s_FindInstance();
    const csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    return lua && lua->GetCState() && s_IsDataCall(lua->GetCState());
}

const char* csScriptSandbox::s_RefusalForData(const char* name, const char* why)
{
    const csScriptManager* scripts = csScriptManager::s_FindInstance();
    const csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* L = lua ? lua->GetCState() : nullptr;
    if (!L || !s_IsDataCall(L))
        return nullptr;
    LogRefusal(L, name, why);
    static char s_szText[512];
    std::snprintf(s_szText, sizeof(s_szText), "%s is not available to this script: %s", name, why);
    return s_szText;
}

void csScriptSandbox::s_EnterEntry(lua_State* L, int functionIndex)
{
    const bool data = functionIndex != 0 && IsDataFunctionAt(L, functionIndex);
    EntryKinds().push_back(data ? 1 : 0);
    if (data)
        ++s_iDataEntries;
}

void csScriptSandbox::s_LeaveEntry()
{
    std::vector<char>& kinds = EntryKinds();
    if (kinds.empty())
        return;
    if (kinds.back())
        --s_iDataEntries;
    kinds.pop_back();
}

bool csScriptSandbox::s_IsDataEntryRunning() { return s_iDataEntries > 0; }
