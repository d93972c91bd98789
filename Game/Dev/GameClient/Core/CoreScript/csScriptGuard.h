#pragma once
// The bounds every Lua entry of the game runs under: a file or chunk run, a function of a
// script table, a mission's objective or a report's synchronize called from native code. Each
// entry goes through s_ProtectedCall (in place of lua_pcall) or s_ProtectedCCall (in place of
// lua_cpcall):
// - an instruction limit ("Script/InstructionLimit", or the caller's own, smaller one): an
//   entry run inside another one spends the budget of the entry it runs in, and nothing the
//   script does (a pcall, a new coroutine) keeps it running past its limit;
// - the memory bound of the scripts' state ("Script/MemoryLimitMB"): while an entry runs, an
//   allocation that would take the state past it is refused, and the entry is stopped; entries
//   of the game's own scripts have a quarter more, so that a script of data that filled the
//   state leaves the game's scripts room (csScriptSandbox.h tells them apart);
// - the run's interrupt (SIGINT, SIGTERM): a running script is stopped at its next check.
// A stopped entry fails as a Lua error ("instruction limit reached", "memory bound reached",
// "interrupted") and the guard logs once, at the end of the outermost entry, an Error naming
// the script and the line where it stood (a Warning for an interrupt); the game goes on.
#include <cstddef>

#include "oxTypes.h"

struct cbSettingTable;
struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

class csScriptGuard
{
public:
    enum EStop
    {
        E_STOP_NONE = 0,
        E_STOP_LIMIT = 1,
        E_STOP_MEMORY = 2,
        E_STOP_INTERRUPT = 3,
    };
    static constexpr u32 s_uDefaultInstructionLimit = 100000000;
    static constexpr u32 s_uDefaultMemoryLimitMB = 512;

    // The settings the guard reads, with their defaults.
    static cbSettingTable s_GetSettings();
    // The limit of one entry and the bound of the state, from the settings (the defaults
    // without them).
    static u32 s_ReadInstructionLimit();
    static u64 s_ReadMemoryLimit();
    // The entries use the two settings as they were read last: when the settings were made,
    // and after each call of this (the script manager's frame update), which reads them anew.
    static void s_RefreshLimits();

    // lua_pcall and lua_cpcall under the bounds; limit 0 is the setting's limit, another limit
    // is used when it is smaller than the budget left to the entry the call runs in. When stop
    // is given it tells whether (and why) the guard stopped the call.
    static int s_ProtectedCall(lua_State* L, int arguments, int results, int handler, u32 limit = 0,
                               EStop* stop = nullptr);
    static int s_ProtectedCCall(lua_State* L, lua_CFunction function, void* data, u32 limit = 0, EStop* stop = nullptr);

    // Sets the counting hook on a new state (the script manager's Init); threads made from it
    // take the hook with them.
    static void s_Install(lua_State* L);
    // Native work a script asks for (the pattern matcher's steps), spent from the running entry's
    // budget as its instructions are: past the budget, or on the run's interrupt, the call raises
    // the stop's error as the hook does.
    static void s_Spend(lua_State* L, u32 steps);

    // The accounting of the allocator of the scripts' state: whether a block may grow from
    // oldSize to newSize bytes (always outside an entry, and for a block that does not grow),
    // and the change once it was made.
    static bool s_Admit(size_t oldSize, size_t newSize);
    static void s_Account(size_t oldSize, size_t newSize);
    static u64 s_GetMemoryInUse();

    // Whether an entry is running, and why the last entry that was stopped stopped.
    static bool s_IsRunning();
    static EStop s_GetLastStop();
    // The Lua error text of a stop ("instruction limit reached", ...).
    static const char* s_StopText(EStop stop);
    // Whether the entry that failed last was stopped and reported by the guard (until the next
    // entry starts): its caller's report of the failure would say it again.
    static bool s_WasStopReported();
    // Whether a stop is on its way out of the entries running now (reported by the outermost).
    static bool s_IsStopping();
};
