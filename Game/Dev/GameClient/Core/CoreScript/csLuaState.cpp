/*
 * Runs Lua files, text and single functions on one Lua state and turns their failures into log
 * entries. Files and text go through RunBuffer, which compiles them and hands the chunk to PCall;
 * DoMethod sends a fixed chunk the same way, while vaCallList pushes the function itself and calls
 * the script guard directly. On failure the Lua message stays on top of the stack until
 * ReportError has read it, and only then is the stack cut back. A successful file or text run
 * leaves the chunk's return values on the stack, whereas DoMethod and vaCallList drop theirs.
 */
#include "csLuaState.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "LuaPlus.h"
#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "csScriptDispatch.h"
#include "csScriptGuard.h"
#include "csScriptSandbox.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxStreamBin.h"

namespace
{
// The settings csLuaState reads.
constexpr cbSettingDecl kLuaStateSettings[] = {
    cbSettingDecl::Bool("Errors/LUA/ConsiderRuntimeErrorAsBuildError", "0"),
    cbSettingDecl::Bool("Errors/LUA/ConsiderCompilSyntaxErrorAsBuildError", "0"),
};
} // namespace

cbSettingTable csLuaState::s_GetSettings() { return cbMakeSettingTable(kLuaStateSettings); }

namespace
{
// Appends the Lua traceback to a run-time error message when the debug library is there.
int TracebackHandler(lua_State* L)
{
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1))
    {
        // Popping the non-table leaves the message on top again, so it is returned unchanged.
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 2);
        return 1;
    }
    lua_pushvalue(L, 1);
    // Level 2 starts the trace past traceback itself and this handler, at the function that raised
    // the error.
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// A setting that turns a Lua error into a build error; false when absent.
bool ReadSwitch(const cbSettingDecl& setting)
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    bool value = false;
    // Without a settings instance the switch stays off and the error is logged as an ordinary
    // Error.
    if (settings)
        settings->Read(setting, value);
    return value;
}

// Lua number to a 32-bit integer by truncation; 0 where truncation means nothing
// (NaN, infinities, beyond the 64-bit range), the low 32 bits otherwise.
u32 NumberBits(double d)
{
    // The range test must come before the cast, because converting an out-of-range double to
    // int64_t is undefined in C++. 2^63 itself is refused, while -2^63 still fits.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return 0;
    // Going through 64 bits makes values wrap: -1.5 becomes -1 and then 0xFFFFFFFF, and
    // 4294967297.0 becomes 1.
    return u32(uint64_t(int64_t(d)));
}

// Ends the argument letters of a vaCallList signature. The first separator is the one that counts;
// whatever follows it is read as result letters.
bool IsSeparator(char c) { return c == ',' || c == ':' || c == ';' || c == '>'; }
} // namespace

// A null state gives a null m_pState, which the running and calling methods test before they touch
// Lua.
csLuaState::csLuaState(LuaPlus::LuaState* state) : m_pLuaState(state), m_pState(state ? state->GetCState() : nullptr) {}

csLuaState::~csLuaState() { LuaPlus::LuaState::Destroy(m_pLuaState); }

// Expects the chunk and then its arguments on top of the stack. On return these are replaced by
// all the results, or by one error message.
s32 csLuaState::PCall(int arguments)
{
    lua_State* L = m_pState;
    const int base = lua_gettop(L) - arguments; // the chunk, below its arguments
    // The handler has to sit below the chunk. With four values on the stack and two arguments,
    // base is 2: the handler goes in at 2 and the chunk moves up to 3.
    lua_pushcfunction(L, &TracebackHandler);
    lua_insert(L, base);
    const int status = csScriptGuard::s_ProtectedCall(L, arguments, LUA_MULTRET, base);
    // Taking the handler out from under the results or the message keeps the message on top, where
    // ReportError looks for it.
    lua_remove(L, base);
    // The message is still on the stack, so this collection cannot free it.
    if (status != 0)
        lua_gc(L, LUA_GCCOLLECT, 0);
    return status;
}

s32 csLuaState::RunBuffer(const char* text, size_t size, const char* name, bool data)
{
    // Loading pushes either the compiled chunk or the error message. A failed load skips both
    // steps below and returns its status with that message on top.
    int status = luaL_loadbuffer(m_pState, text, size, name);
    if (status == 0 && data)
    {
        // lua_setfenv pops the table it applies, so both branches leave the chunk on top for
        // PCall.
        csScriptSandbox::s_PushDataEnvironment(m_pState);
        if (lua_istable(m_pState, -1))
            lua_setfenv(m_pState, -2);
        else
            lua_pop(m_pState, 1);
    }
    if (status == 0)
        status = PCall();
    return status;
}

bool csLuaState::DoFile(const oxString& path) { return DoFile(path, 0); }

bool csLuaState::DoFile(const oxString& path, u32 pathType) { return RunFile(path, pathType, false); }

bool csLuaState::DoDataFile(const oxString& path) { return RunFile(path, 0, true); }

bool csLuaState::RunFile(const oxString& path, u32 pathType, bool data)
{
    if (!m_pState)
        return false;
    const int top = lua_gettop(m_pState);
    // This check comes before anything is pushed, so a missing file returns without touching the
    // stack.
    if (!oxFileFunc::FileExist(path, oxEPathType(pathType)))
    {
        OX_ERROR("SCRIPT", "File %s not found ", path.c_str());
        return false;
    }
    // Starting at -1 makes a failed load, or an exception thrown before RunBuffer returns, count
    // as a failure.
    s32 status = -1;
    try
    {
        oxStreamBin stream;
        if (stream.LoadFile(path, pathType))
        {
            // "@" marks a file: messages then name it in full ("path:line:").
            oxString chunkName("@");
            chunkName += path;
            status =
                RunBuffer(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize(), chunkName.c_str(), data);
        }
        else
            lua_pushstring(m_pState, path.c_str()); // the report names the file, not a stale value
        // Covers the run and the failed load alike; a status of 0 passes through without logging.
        ReportError(status);
    }
    catch (const LuaPlus::LuaException& e)
    {
        ReportException(e);
        // An exception overrides a run that had succeeded, so that the stack is cut back and the
        // caller gets false.
        if (status == 0)
            status = -1;
    }
    if (status != 0)
    {
        lua_settop(m_pState, top);
        return false;
    }
    return true;
}

bool csLuaState::DoString(const char* text)
{
    if (!m_pState)
        return false;
    const int top = lua_gettop(m_pState);
    // Null text becomes an empty chunk, which compiles, does nothing and counts as success.
    const char* chunk = text ? text : "";
    // The text doubles as the chunk name, so Lua's messages quote its beginning as the source.
    const s32 status = RunBuffer(chunk, std::strlen(chunk), chunk);
    ReportError(status);
    if (status != 0)
    {
        lua_settop(m_pState, top);
        return false;
    }
    return true;
}

bool csLuaState::DoMethod(const char* table, const char* method, const char* signature, ...)
{
    // The fixed chunk receives the table name, the method name and then the values.
    // DoMethod("Quest", "Start", "si", "a", 5) looks up _G["Quest"], takes its field "Start" and
    // calls it with the table, "a" and 5. The chunk's own errors use level 0, so they carry no
    // line prefix pointing into the chunk.
    if (!m_pState || !method)
        return false;
    // A fixed chunk: the names and values arrive as arguments.
    static const char kCaller[] =
        "local g, m = ...\n"
        "local t = _G\n"
        "if g then\n"
        "  t = _G[g]\n"
        "  if t == nil then error(\"attempt to index global '\" .. g .. \"' (a nil value)\", 0) end\n"
        "  local f = t[m]\n"
        "  if f == nil then error(\"attempt to call method '\" .. m .. \"' (a nil value)\", 0) end\n"
        "  return f(t, select(3, ...))\n"
        "end\n"
        "local f = t[m]\n"
        "if f == nil then error(\"attempt to call global '\" .. m .. \"' (a nil value)\", 0) end\n"
        "return f(select(3, ...))";
    lua_State* L = m_pState;
    const int top = lua_gettop(L);
    // The chunk is named after the call it makes.
    char name[160];
    // The leading "=" makes Lua show the rest as it stands, for example "Quest:Start". A name too
    // long for the buffer is cut, which affects only the messages.
    std::snprintf(name, sizeof(name), "=%s%s%s", table ? table : "", table ? ":" : "", method);
    s32 status = luaL_loadbuffer(L, kCaller, sizeof(kCaller) - 1, name);
    if (status == 0)
    {
        // Counting starts at 2 for the two names, which are arguments of the chunk as well.
        int n = 2;
        if (table)
            lua_pushstring(L, table);
        else
            lua_pushnil(L);
        lua_pushstring(L, method);
        va_list list;
        va_start(list, signature);
        for (const char* c = signature ? signature : ""; *c && lua_checkstack(L, 2); ++c, ++n)
        {
            switch (*c)
            {
            case 's':
            {
                const char* text = va_arg(list, const char*);
                if (text)
                    lua_pushstring(L, text);
                else
                    lua_pushnil(L);
                break;
            }
            case 'i':
                lua_pushnumber(L, va_arg(list, s32));
                break;
            case 'd':
                lua_pushnumber(L, va_arg(list, double));
                break;
            // An unknown letter passes nil and reads nothing from the list, so the caller must not
            // supply a value for it.
            default:
                lua_pushnil(L);
                break;
            }
        }
        va_end(list);
        status = PCall(n);
    }
    ReportError(status);
    // Drops the results or the message, and so must come after ReportError has read the top of the
    // stack.
    lua_settop(L, top);
    return status == 0;
}

bool csLuaState::DoStringRef(const oxString& text) { return DoString(text.c_str()); }

bool csLuaState::ReportError(s32 status)
{
    if (status == 0)
        return true;
    // lua_tostring gives null for an error value that is neither a string nor a number, such as a
    // table passed to error().
    const char* message = m_pState ? lua_tostring(m_pState, -1) : nullptr;
    if (!message)
        message = "(error with no message)";
    // A script table's report of the script's bad input was logged as an Error when it was
    // raised: the entry it ends is not reported again.
    if (status == LUA_ERRRUN && csScriptDispatch::IsLoggedMessage(message))
        return false;
    // A run the script guard stopped (its limit, the memory bound, the interrupt) was reported by
    // the guard, naming the script and its line.
    if ((status == LUA_ERRRUN || status == LUA_ERRMEM) &&
        (csScriptGuard::s_WasStopReported() || csScriptGuard::s_IsStopping()))
        return false;
    // Script failures are outside input: the statuses that would end the process
    // are logged as errors with the same text.
    switch (status)
    {
    // The switch is read at each error, so a changed setting applies from the next one.
    case LUA_ERRRUN:
        OX_LOG("SCRIPT",
               ReadSwitch(cbDeclared(kLuaStateSettings, "Errors/LUA/ConsiderRuntimeErrorAsBuildError"))
                   ? oxLogType_ERROR_BUILD
                   : oxLogType_ERROR,
               "LUA_ERRRUN : runtime error (%s)", message);
        break;
    case LUA_ERRSYNTAX:
        OX_LOG("SCRIPT",
               ReadSwitch(cbDeclared(kLuaStateSettings, "Errors/LUA/ConsiderCompilSyntaxErrorAsBuildError"))
                   ? oxLogType_ERROR_BUILD
                   : oxLogType_ERROR,
               "LUA_ERRSYNTAX : syntax error during pre-compilation (%s)", message);
        break;
    case LUA_ERRMEM:
        OX_ERROR("SCRIPT", "LUA_ERRMEM : memory allocation error (%s)", message);
        break;
    case LUA_ERRERR:
        OX_ERROR("SCRIPT", "LUA_ERRERR : error while running the error handler function (%s)", message);
        break;
    case LUA_ERRFILE:
        OX_ERROR("SCRIPT", "LUA_ERRFILE : file error (%s)", message);
        break;
    // The -1 of a file that could not be loaded ends here, with the path as its message.
    default:
        OX_ERROR("SCRIPT", "%s", message);
        break;
    }
    return false;
}

void csLuaState::ReportException(const LuaPlus::LuaException& exception)
{
    // A text of one character or none counts as no message; the string on top of the stack is
    // tried next, then a fixed text.
    const char* text = exception.GetErrorMessage();
    if (text && std::strlen(text) > 1)
        OX_ERROR("SCRIPT", "%s", text);
    else if (m_pState && lua_type(m_pState, -1) == LUA_TSTRING)
        OX_ERROR("SCRIPT", "%s", lua_tostring(m_pState, -1));
    else
        OX_ERROR("SCRIPT", "%s", "Lua exception");
}

bool csLuaState::vaCall(LuaPlus::LuaObject* table, LuaPlus::LuaObject* environment, const char* function,
                        const char* signature, ...)
{
    va_list list;
    va_start(list, signature);
    // The list goes by pointer, so that the output pointers are read from where the arguments
    // stopped.
    vaCallList(table, environment, function, signature, &list);
    va_end(list);
    return true;
}

// With the signature "si>b" this pushes a text and an integer, asks for one result and stores it
// through a bool pointer. The list must hold the arguments first and the output pointers after
// them, in the order of the letters.
bool csLuaState::vaCallList(LuaPlus::LuaObject* table, LuaPlus::LuaObject* environment, const char* function,
                            const char* signature, va_list* pList)
{
    if (!m_pState)
        return true;
    OX_ASSERT_TEXT(pList, "SCRIPT", "( _pList )", "[csLuaState] vaCallList : NULL pointer.");
    // Without a list there is nothing to read, so the function is called with no arguments and no
    // results.
    if (!pList)
        signature = nullptr;
    lua_State* L = m_pState;
    const int top = lua_gettop(L);
    if (!function || !*function)
    {
        OX_ASSERT_TEXT(false, "SCRIPT", "( _szFunction && * _szFunction )",
                       "[csLuaState] vaCall, _szFunction : NULL pointer.");
    }
    else
    {
        try
        {
            LuaPlus::LuaObject fn = table ? table->GetByName(function) : m_pLuaState->GetGlobal(function);
            // A name that holds no function is passed over without a log entry, and the outputs
            // keep their values.
            if (fn.IsFunction())
            {
                fn.Push(L);
                // An absolute index, since the arguments pushed next would shift a relative one.
                const int fnIndex = lua_gettop(L);
                int nargs = 0, nres = 0;
                const char* sig = signature ? signature : "";
                for (; *sig && !IsSeparator(*sig); ++sig)
                {
                    switch (*sig)
                    {
                    // A bool passed through "..." arrives as an int, and a float as a double;
                    // reading the narrower type would be undefined.
                    case 'b':
                        lua_pushboolean(L, va_arg(*pList, int));
                        break;
                    case 'd':
                    case 'f':
                        lua_pushnumber(L, va_arg(*pList, double));
                        break;
                    case 'i':
                    case 'n':
                        lua_pushnumber(L, va_arg(*pList, s32));
                        break;
                    // Read as unsigned, so 4294967295 reaches Lua as that number and not as -1.
                    case 'u':
                        lua_pushnumber(L, va_arg(*pList, u32));
                        break;
                    case 'l':
                        lua_pushlightuserdata(L, va_arg(*pList, void*));
                        break;
                    case 's':
                    case 'z':
                    {
                        const char* s = va_arg(*pList, const char*);
                        if (s)
                            lua_pushstring(L, s);
                        else
                            lua_pushnil(L);
                        break;
                    }
                    case 'o':
                    {
                        LuaPlus::LuaObject* o = va_arg(*pList, LuaPlus::LuaObject*);
                        // A value can be pushed only on the state it belongs to; an object of
                        // another state, or one that is not a table, becomes nil.
                        if (o && o->GetCState() == L && o->IsTable())
                            o->Push(L);
                        else
                            lua_pushnil(L);
                        break;
                    }
                    case 't':
                    {
                        const char* name = va_arg(*pList, const char*);
                        lua_pushstring(L, name ? name : "");
                        // The raw read replaces the name with the global's value and runs no
                        // metamethod of the globals table.
                        lua_rawget(L, LUA_GLOBALSINDEX);
                        if (!lua_istable(L, -1))
                        {
                            lua_pop(L, 1);
                            lua_pushnil(L);
                        }
                        break;
                    }
                    default:
                        lua_pushnil(L);
                        break; // unknown letters take nothing
                    }
                    ++nargs;
                    // Makes room for the next letter's push.
                    m_pLuaState->CheckStack(1, "[csLuaState] vaSet : too many arguments.");
                }
                // Each character after the separator asks for one result, so "si>bn" gives 2. Lua
                // fills missing results with nil and discards extra ones.
                if (*sig)
                    nres = int(std::strlen(sig + 1));
                // The environment is set on the function itself and stays there after the call.
                if (environment && environment->GetCState() == L && environment->IsTable())
                {
                    environment->Push(L);
                    lua_setfenv(L, fnIndex);
                }
                const int status = csScriptGuard::s_ProtectedCall(L, nargs, nres, 0);
                if (status != 0)
                    ReportError(status);
                else
                {
                    // The first result lies deepest: with two results the index runs from -2 to
                    // -1.
                    int index = -nres;
                    // Without a separator this starts at the terminator, so the loop does not run.
                    for (const char* r = sig + (*sig ? 1 : 0); *r; ++r, ++index)
                    {
                        // A nil result leaves the caller's variable alone, so a default set
                        // beforehand survives. The pointer is still taken from the list, which
                        // keeps the later ones in step.
                        const bool isNil = lua_isnil(L, index);
                        switch (*r)
                        {
                        case 'b':
                        {
                            bool* out = va_arg(*pList, bool*);
                            if (!isNil && out)
                                *out = lua_toboolean(L, index) != 0;
                            break;
                        }
                        // Both letters store a float here, although as arguments they are read as
                        // doubles.
                        case 'd':
                        case 'f':
                        {
                            float* out = va_arg(*pList, float*);
                            if (!isNil && out)
                                *out = float(lua_tonumber(L, index));
                            break;
                        }
                        // Wraps rather than clamps: 4294967295 is stored as -1.
                        case 'i':
                        case 'n':
                        {
                            s32* out = va_arg(*pList, s32*);
                            if (!isNil && out)
                                *out = s32(NumberBits(lua_tonumber(L, index)));
                            break;
                        }
                        case 'u':
                        {
                            u32* out = va_arg(*pList, u32*);
                            if (!isNil && out)
                                *out = NumberBits(lua_tonumber(L, index));
                            break;
                        }
                        case 's':
                        case 'z':
                        {
                            // The caller receives Lua's own text, not a copy, and does not own it.
                            const char** out = va_arg(*pList, const char**);
                            if (!isNil && out)
                                *out = lua_tostring(L, index);
                            break;
                        }
                        default:
                            break; // unknown letters store nothing
                        }
                    }
                }
            }
        }
        catch (const LuaPlus::LuaException& e)
        {
            ReportException(e);
        }
    }
    // One exit serves success, Lua errors and exceptions: half-pushed arguments, results and
    // messages are all dropped here.
    const int diff = lua_gettop(L) - top;
    OX_ASSERT_TEXT(0 <= diff, "SCRIPT", "( 0 <= nDiff )", "[csLuaState] vaCallList : lua stack corruption!");
    if (diff > 0)
        lua_settop(L, top);
    return true;
}

void csLuaState::CollectGarbage()
{
    if (m_pState)
        lua_gc(m_pState, LUA_GCCOLLECT, 0);
}
