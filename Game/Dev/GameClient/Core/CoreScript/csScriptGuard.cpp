#include "csScriptGuard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "csScriptSandbox.h"
#include "oxInterrupt.h"
#include "oxLog.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
constexpr cbSettingDecl kGuardSettings[] = {
    cbSettingDecl::U32("Script/InstructionLimit", "100000000", 1000.0),
    cbSettingDecl::U32("Script/MemoryLimitMB", "512", 16.0, 65536.0),
};

// Instructions between two calls of the hook while no entry is short of budget.
constexpr int kStep = 1000;
constexpr u64 kMegabyte = 1024u * 1024u;

// The state of the entries running now. The outermost entry sets the budget; an entry inside
// it spends from the same budget (at most its own limit) and gives back what it did not spend.
struct Guard
{
    int m_iDepth = 0;
    s64 m_iBudget = 0;
    // Set once the running entry must stop: every later instruction fails.
    csScriptGuard::EStop m_eStop = csScriptGuard::E_STOP_NONE;
    csScriptGuard::EStop m_eLastStop = csScriptGuard::E_STOP_NONE;
    char m_szWhere[LUA_IDSIZE + 16] = {};
    s32 m_iWhereLine = 0;
    u32 m_uLimit = 0;
    u64 m_uMemoryLimit = (u64)csScriptGuard::s_uDefaultMemoryLimitMB * kMegabyte;
    u64 m_uMemoryInUse = 0;
    bool m_bMemoryRefused = false;
    bool m_bInterruptReported = false;
    s64 m_iFreeBudget = (s64)csScriptGuard::s_uDefaultInstructionLimit;
    bool m_bFreeRunReported = false;
    // Set when the last stop was reported, until the next entry starts: the caller's own report
    // of the failed entry is then not made again.
    bool m_bStopReported = false;
};

Guard& TheGuard()
{
    static Guard s_Guard;
    return s_Guard;
}

// The two settings, read when the settings are made anew and once a frame (s_RefreshLimits): an
// entry runs often (a bloc per actor and frame), and a change waits for the next frame.
struct CachedLimits
{
    const void* m_pSettings = nullptr;
    bool m_bRead = false;
    u32 m_uInstructions = csScriptGuard::s_uDefaultInstructionLimit;
    u64 m_uMemory = 0;
};

CachedLimits& TheLimits()
{
    static CachedLimits s_Limits;
    return s_Limits;
}

const CachedLimits& Limits()
{
    CachedLimits& limits = TheLimits();
    const void* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!limits.m_bRead || settings != limits.m_pSettings)
    {
        limits.m_pSettings = settings;
        limits.m_bRead = true;
        limits.m_uInstructions = csScriptGuard::s_ReadInstructionLimit();
        limits.m_uMemory = csScriptGuard::s_ReadMemoryLimit();
    }
    return limits;
}

const char* StopText(csScriptGuard::EStop stop)
{
    switch (stop)
    {
    case csScriptGuard::E_STOP_LIMIT:
        return "instruction limit reached";
    case csScriptGuard::E_STOP_MEMORY:
        return "memory bound reached";
    case csScriptGuard::E_STOP_INTERRUPT:
        return "interrupted";
    default:
        return "";
    }
}

void CountHook(lua_State* L, lua_Debug* ar);

// Re-arms the hook of a thread that counts single instructions while nothing is stopped (a
// coroutine of a stopped entry, a thread whose entry stopped at its own limit).
void Rearm(lua_State* L, int step)
{
    if (step != kStep)
        lua_sethook(L, &CountHook, LUA_MASKCOUNT, kStep);
}

// Lua run by native code outside every entry (a metamethod a table read reaches): bounded by
// the limit too, counted from the end of the last entry.
bool FreeRunGoesOn(lua_State* L, lua_Debug* ar, int step)
{
    Guard& guard = TheGuard();
    guard.m_iFreeBudget -= step;
    const bool interrupted = oxGetInterruptSignal() != 0;
    if (guard.m_iFreeBudget > 0 && !interrupted)
    {
        Rearm(L, step);
        return true;
    }
    if (!guard.m_bFreeRunReported && !interrupted)
    {
        const bool known = lua_getinfo(L, "Sl", ar) != 0;
        OX_ERROR("SCRIPT", "%s:%d: instruction limit reached by Lua run outside a script entry: it is stopped",
                 known ? ar->short_src : "(a script)", known ? ar->currentline : 0);
        guard.m_bFreeRunReported = true;
    }
    return false;
}

void CountHook(lua_State* L, lua_Debug* ar)
{
    Guard& guard = TheGuard();
    // The instructions since the last call: the thread's own count.
    const int step = std::max(1, lua_gethookcount(L));
    if (guard.m_iDepth == 0)
    {
        if (FreeRunGoesOn(L, ar, step))
            return;
        luaL_error(L, "%s",
                   StopText(oxGetInterruptSignal() ? csScriptGuard::E_STOP_INTERRUPT : csScriptGuard::E_STOP_LIMIT));
    }
    guard.m_iBudget -= step;
    if (guard.m_eStop == csScriptGuard::E_STOP_NONE)
    {
        if (oxGetInterruptSignal() != 0)
            guard.m_eStop = csScriptGuard::E_STOP_INTERRUPT;
        else if (guard.m_bMemoryRefused)
            guard.m_eStop = csScriptGuard::E_STOP_MEMORY;
        else if (guard.m_iBudget <= 0)
            guard.m_eStop = csScriptGuard::E_STOP_LIMIT;
        else
        {
            Rearm(L, step);
            return;
        }
        // Where the script stood, for the report.
        if (lua_getinfo(L, "Sl", ar))
        {
            std::snprintf(guard.m_szWhere, sizeof(guard.m_szWhere), "%s", ar->short_src);
            guard.m_iWhereLine = ar->currentline;
        }
    }
    // From now on every instruction of every coroutine of the entry fails.
    if (step != 1)
        lua_sethook(L, &CountHook, LUA_MASKCOUNT, 1);
    if (lua_getinfo(L, "Sl", ar) && ar->currentline > 0)
        lua_pushfstring(L, "%s:%d: %s", ar->short_src, ar->currentline, StopText(guard.m_eStop));
    else
        lua_pushstring(L, StopText(guard.m_eStop));
    lua_error(L);
}

// Raises the stop's error where the script stands: the first Lua function from level 1 on.
int RaiseStop(lua_State* L, csScriptGuard::EStop stop)
{
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level)
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
            return luaL_error(L, "%s:%d: %s", ar.short_src, ar.currentline, StopText(stop));
    return luaL_error(L, "%s", StopText(stop));
}

// What an entry saves of the one it runs in.
struct Frame
{
    s64 m_iOuterBudget;
    s64 m_iStartBudget;
    u32 m_uOuterLimit;
    // A hook that was not the guard's, put back when the outermost entry ends.
    lua_Hook m_pForeignHook;
    int m_iForeignMask;
    int m_iForeignCount;
};

// The registry key of the function the outermost entry calls: its script is named from it only
// when a stop is reported before the hook found the line the script stood at.
char s_cEntryFunctionKey;

void NameEntry(lua_State* L, int functionIndex)
{
    Guard& guard = TheGuard();
    guard.m_szWhere[0] = 0;
    guard.m_iWhereLine = 0;
    const int at = functionIndex < 0 ? lua_gettop(L) + functionIndex + 1 : functionIndex;
    lua_pushlightuserdata(L, &s_cEntryFunctionKey);
    if (at > 0)
        lua_pushvalue(L, at);
    else
        lua_pushnil(L); // a native function: unnamed
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The script of the entry's function, when no line was found.
void NameEntryFunction(lua_State* L)
{
    Guard& guard = TheGuard();
    if (guard.m_szWhere[0])
        return;
    lua_pushlightuserdata(L, &s_cEntryFunctionKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_Debug ar;
    if (lua_isfunction(L, -1) && lua_getinfo(L, ">S", &ar))
    {
        std::snprintf(guard.m_szWhere, sizeof(guard.m_szWhere), "%s", ar.short_src);
        guard.m_iWhereLine = ar.linedefined;
    }
    else
        lua_pop(L, 1);
}

Frame Enter(lua_State* L, u32 limit, int functionIndex)
{
    Guard& guard = TheGuard();
    Frame frame{guard.m_iBudget, 0, guard.m_uLimit, nullptr, 0, 0};
    const CachedLimits& limits = Limits();
    const u32 own = limit ? limit : limits.m_uInstructions;
    guard.m_bStopReported = false;
    if (guard.m_iDepth == 0)
    {
        guard.m_iBudget = (s64)own;
        guard.m_uLimit = own;
        guard.m_eStop = csScriptGuard::E_STOP_NONE;
        guard.m_bMemoryRefused = false;
        guard.m_uMemoryLimit = limits.m_uMemory;
        if (oxGetInterruptSignal() == 0)
            guard.m_bInterruptReported = false;
        NameEntry(L, functionIndex);
        // The guard's hook counts on: its count is not reset, so that short entries in a row
        // are counted as one run. Another hook (a state of its own, a game script's) gives way
        // for the entry.
        if (lua_gethook(L) != &CountHook)
        {
            frame.m_pForeignHook = lua_gethook(L);
            frame.m_iForeignMask = lua_gethookmask(L);
            frame.m_iForeignCount = lua_gethookcount(L);
            lua_sethook(L, &CountHook, LUA_MASKCOUNT, kStep);
        }
    }
    else if ((s64)own < guard.m_iBudget)
    {
        guard.m_iBudget = (s64)own;
        guard.m_uLimit = own;
    }
    frame.m_iStartBudget = guard.m_iBudget;
    csScriptSandbox::s_EnterEntry(L, functionIndex);
    ++guard.m_iDepth;
    return frame;
}

void Report(lua_State* L)
{
    Guard& guard = TheGuard();
    NameEntryFunction(L);
    const char* where = guard.m_szWhere[0] ? guard.m_szWhere : "(a script)";
    guard.m_bStopReported = true;
    switch (guard.m_eStop)
    {
    case csScriptGuard::E_STOP_LIMIT:
        OX_ERROR("SCRIPT", "%s:%d: instruction limit of %u reached: the script is stopped", where, guard.m_iWhereLine,
                 guard.m_uLimit);
        break;
    case csScriptGuard::E_STOP_MEMORY:
        OX_ERROR("SCRIPT", "%s:%d: the scripts' memory bound of %llu MB is reached: the script is stopped", where,
                 guard.m_iWhereLine, (unsigned long long)(guard.m_uMemoryLimit / kMegabyte));
        break;
    case csScriptGuard::E_STOP_INTERRUPT:
        // Every script that runs after the interrupt is stopped too: said once.
        if (!guard.m_bInterruptReported)
            OX_WARNING("SCRIPT", "%s:%d: the run is interrupted (%s): the script is stopped", where, guard.m_iWhereLine,
                       oxInterruptSignalName(oxGetInterruptSignal()));
        guard.m_bInterruptReported = true;
        break;
    default:
        break;
    }
}

csScriptGuard::EStop Leave(lua_State* L, const Frame& frame, int status)
{
    Guard& guard = TheGuard();
    --guard.m_iDepth;
    csScriptSandbox::s_LeaveEntry();
    if (guard.m_bMemoryRefused && guard.m_eStop == csScriptGuard::E_STOP_NONE && status != 0)
        guard.m_eStop = csScriptGuard::E_STOP_MEMORY;
    const csScriptGuard::EStop stop = guard.m_eStop;
    if (guard.m_iDepth > 0)
    {
        // What this entry spent is spent by the one it runs in too. A stop for this entry's
        // own, smaller limit ends this entry only; the others end every entry.
        const s64 spent = frame.m_iStartBudget - guard.m_iBudget;
        guard.m_iBudget = frame.m_iOuterBudget - spent;
        if (guard.m_eStop == csScriptGuard::E_STOP_LIMIT && guard.m_iBudget > 0)
        {
            guard.m_eLastStop = guard.m_eStop;
            Report(L);
            guard.m_eStop = csScriptGuard::E_STOP_NONE;
        }
        guard.m_uLimit = frame.m_uOuterLimit;
        return stop;
    }
    if (guard.m_eStop != csScriptGuard::E_STOP_NONE)
    {
        guard.m_eLastStop = guard.m_eStop;
        Report(L);
        // What the stopped script held goes before the next entry.
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    guard.m_eStop = csScriptGuard::E_STOP_NONE;
    guard.m_bMemoryRefused = false;
    guard.m_iFreeBudget = (s64)Limits().m_uInstructions;
    guard.m_bFreeRunReported = false;
    if (frame.m_pForeignHook)
        lua_sethook(L, frame.m_pForeignHook, frame.m_iForeignMask, frame.m_iForeignCount);
    else if (lua_gethook(L) != &CountHook || lua_gethookcount(L) != kStep)
        lua_sethook(L, &CountHook, LUA_MASKCOUNT, kStep);
    return stop;
}
} // namespace

cbSettingTable csScriptGuard::s_GetSettings() { return cbMakeSettingTable(kGuardSettings); }

void csScriptGuard::s_Spend(lua_State* L, u32 steps)
{
    Guard& guard = TheGuard();
    const bool interrupted = oxGetInterruptSignal() != 0;
    if (guard.m_iDepth == 0)
    {
        guard.m_iFreeBudget -= steps;
        if (guard.m_iFreeBudget > 0 && !interrupted)
            return;
        RaiseStop(L, interrupted ? E_STOP_INTERRUPT : E_STOP_LIMIT);
        return;
    }
    guard.m_iBudget -= steps;
    if (guard.m_eStop == E_STOP_NONE)
    {
        if (interrupted)
            guard.m_eStop = E_STOP_INTERRUPT;
        else if (guard.m_bMemoryRefused)
            guard.m_eStop = E_STOP_MEMORY;
        else if (guard.m_iBudget <= 0)
            guard.m_eStop = E_STOP_LIMIT;
        else
            return;
        lua_Debug ar;
        for (int level = 1; lua_getstack(L, level, &ar); ++level)
            if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
            {
                std::snprintf(guard.m_szWhere, sizeof(guard.m_szWhere), "%s", ar.short_src);
                guard.m_iWhereLine = ar.currentline;
                break;
            }
    }
    // As the hook does: from now on every instruction of the entry fails too.
    lua_sethook(L, &CountHook, LUA_MASKCOUNT, 1);
    RaiseStop(L, guard.m_eStop);
}

u32 csScriptGuard::s_ReadInstructionLimit()
{
    u32 limit = s_uDefaultInstructionLimit;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kGuardSettings, "Script/InstructionLimit"), limit);
    return limit ? limit : 1u;
}

u64 csScriptGuard::s_ReadMemoryLimit()
{
    u32 megabytes = s_uDefaultMemoryLimitMB;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kGuardSettings, "Script/MemoryLimitMB"), megabytes);
    return (u64)megabytes * kMegabyte;
}

int csScriptGuard::s_ProtectedCall(lua_State* L, int arguments, int results, int handler, u32 limit, EStop* stop)
{
    const Frame frame = Enter(L, limit, -(arguments + 1));
    const int status = lua_pcall(L, arguments, results, handler);
    const EStop stopped = Leave(L, frame, status);
    if (stop)
        *stop = stopped;
    return status;
}

int csScriptGuard::s_ProtectedCCall(lua_State* L, lua_CFunction function, void* data, u32 limit, EStop* stop)
{
    const Frame frame = Enter(L, limit, 0);
    const int status = lua_cpcall(L, function, data);
    const EStop stopped = Leave(L, frame, status);
    if (stop)
        *stop = stopped;
    return status;
}

void csScriptGuard::s_Install(lua_State* L)
{
    if (L)
        lua_sethook(L, &CountHook, LUA_MASKCOUNT, kStep);
}

bool csScriptGuard::s_Admit(size_t oldSize, size_t newSize)
{
    Guard& guard = TheGuard();
    if (guard.m_iDepth == 0 || newSize <= oldSize)
        return true;
    // The game's own scripts have a quarter more: a script of data that filled the state does
    // not stop the game's.
    const u64 bound = guard.m_uMemoryLimit + (csScriptSandbox::s_IsDataEntryRunning() ? 0 : guard.m_uMemoryLimit / 4);
    if (guard.m_uMemoryInUse - std::min<u64>(oldSize, guard.m_uMemoryInUse) + newSize <= bound)
        return true;
    guard.m_bMemoryRefused = true;
    return false;
}

void csScriptGuard::s_Account(size_t oldSize, size_t newSize)
{
    Guard& guard = TheGuard();
    guard.m_uMemoryInUse -= std::min<u64>(oldSize, guard.m_uMemoryInUse);
    guard.m_uMemoryInUse += newSize;
}

u64 csScriptGuard::s_GetMemoryInUse() { return TheGuard().m_uMemoryInUse; }

bool csScriptGuard::s_IsRunning() { return TheGuard().m_iDepth > 0; }

csScriptGuard::EStop csScriptGuard::s_GetLastStop() { return TheGuard().m_eLastStop; }

const char* csScriptGuard::s_StopText(EStop stop) { return StopText(stop); }

bool csScriptGuard::s_WasStopReported() { return TheGuard().m_bStopReported; }

bool csScriptGuard::s_IsStopping() { return TheGuard().m_eStop != E_STOP_NONE; }

void csScriptGuard::s_RefreshLimits() { TheLimits().m_bRead = false; }
