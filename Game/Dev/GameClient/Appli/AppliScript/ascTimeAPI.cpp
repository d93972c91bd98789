/*
 * Gives Lua scripts the table Time, which reads and drives three sources of time: the rasters of
 * the scheduler's loop timer, the night/day manager and the active simulation timer. Raster calls
 * branch on the number: 3 goes to the night/day manager for time, pause and duration, while time
 * and pause of the others go to the loop timer after a range test. Acceleration is the exception
 * and stays on the loop timer for raster 3 too. Managers are looked up anew on each call, so a
 * missing one gives a fallback value or a no-op.
 */
#include "ascTimeAPI.h"

#include "amaSchedulerManager.h"
#include "cbPools.h"
#include "cglTimer.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ggManager.h"
#include "ndManager.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "scTimeManager.h"
#include "scTimer.h"

namespace
{
const char* const kTimeSourceUnit = "..\\Appli\\AppliScript\\ascTimeAPI";
// Must stay equal to the number Register publishes as ERaster_NIGHTDAY, because scripts pass that
// global back as the raster argument.
constexpr u32 kTimeRasterNightDay = 3;

// Points at the timer the scheduler hands out by reference. Callers use it at once and do not
// store it, so nothing here outlives the scheduler.
cglTimer* FindLoopTimer()
{
    amaSchedulerManager* scheduler = amaSchedulerManager::s_FindInstance();
    return scheduler ? &scheduler->GetTimer() : nullptr;
}

// The game-loop raster of that number; null outside 0 to 3 (tested before any indexing).
cglTimer::Raster* FindLoopRaster(u32 raster)
{
    if (raster >= u32(cglTimer::E_RASTER_COUNT))
        return nullptr;
    cglTimer* timer = FindLoopTimer();
    return timer ? timer->GetRaster(s32(raster)) : nullptr;
}

// The night/day manager, or null without a graphics root or without its manager.
ndManager* FindTimeNightDay()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetNightDayManager() : nullptr;
}

scTimer* FindActiveTimer()
{
    scTimeManager* time = scTimeManager::s_FindInstance();
    return time ? time->GetActiveTimer() : nullptr;
}
} // namespace

ascScriptBaseAPI* ascTimeAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascTimeAPI(); }

bool ascTimeAPI::Register()
{
    const char* const t = "Time";
    RegisterTable(t);
    RegisterFunction(t, "GetGameTime", &ascTimeAPI::GetGameTime);
    RegisterFunction(t, "GetLiveTime", &ascTimeAPI::GetLiveTime);
    RegisterFunction(t, "SetRasterTime", &ascTimeAPI::SetRasterTime);
    RegisterFunction(t, "GetRasterTime", &ascTimeAPI::GetRasterTime);
    RegisterFunction(t, "SetRasterPause", &ascTimeAPI::SetRasterPause);
    RegisterFunction(t, "GetRasterPause", &ascTimeAPI::GetRasterPause);
    RegisterFunction(t, "SetRasterAcceleration", &ascTimeAPI::SetRasterAcceleration);
    RegisterFunction(t, "GetRasterAcceleration", &ascTimeAPI::GetRasterAcceleration);
    RegisterFunction(t, "SetRasterDuration", &ascTimeAPI::SetRasterDuration);
    RegisterFunction(t, "GetRasterDuration", &ascTimeAPI::GetRasterDuration);
    RegisterFunction(t, "IsDay", &ascTimeAPI::IsDay);
    RegisterFunction(t, "IsNight", &ascTimeAPI::IsNight);
    RegisterFunction(t, "SetActiveTimer", &ascTimeAPI::SetActiveTimer);
    RegisterFunction(t, "GetActiveTimerName", &ascTimeAPI::GetActiveTimerName);
    RegisterFunction(t, "GetAllTimersInfo", &ascTimeAPI::GetAllTimersInfo);
    RegisterFunction(t, "ToggleActiveTimerPause", &ascTimeAPI::ToggleActiveTimerPause);
    RegisterFunction(t, "ActiveTimerSetPause", &ascTimeAPI::ActiveTimerSetPause);
    RegisterFunction(t, "ProfileStart", &ascTimeAPI::ProfileStart);
    RegisterFunction(t, "ProfileStop", &ascTimeAPI::ProfileStop);
    if (csScriptManager* scripts = csScriptManager::s_GetInstance())
        if (csLuaState* state = scripts->GetLuaState(); state && state->GetLuaState())
        {
            // These names are plain globals, not fields of Time: a script writes ERaster_LIVE, not
            // Time.ERaster_LIVE. Without a Lua state they are skipped and the return value is
            // unaffected, as it comes from the base class alone.
            LuaPlus::LuaObject globals = state->GetLuaState()->GetGlobals();
            globals.SetNumber("ERaster_GAME", 0);
            globals.SetNumber("ERaster_LIVE", 1);
            globals.SetNumber("ERaster_ENVIRONMENT", 2);
            globals.SetNumber("ERaster_NIGHTDAY", 3);
        }
    return ascScriptBaseAPI::Register();
}

// Falls back to 0 without a scheduler, unlike GetLiveTime, which goes through GetRasterTime and
// gives -1 in that case.
f32 ascTimeAPI::GetGameTime()
{
    cglTimer* timer = FindLoopTimer();
    return timer ? f32(timer->GetGameTime()) : 0.0f;
}

f32 ascTimeAPI::GetLiveTime() { return GetRasterTime(1); }

void ascTimeAPI::SetRasterTime(u32 raster, f32 time)
{
    if (raster == kTimeRasterNightDay)
    {
        // The manager keeps the time modulo its day length.
        if (ndManager* nightDay = FindTimeNightDay())
            nightDay->SetTime(time);
        return;
    }
    // For rasters 0 to 2 the raster's duration is the value scripts see as its time. GetRasterTime
    // reads the same value back, so the two methods must change together.
    if (cglTimer::Raster* r = FindLoopRaster(raster))
        r->SetDuration(time);
}

f32 ascTimeAPI::GetRasterTime(u32 raster)
{
    if (raster == kTimeRasterNightDay)
    {
        ndManager* nightDay = FindTimeNightDay();
        return nightDay ? nightDay->GetTimeOfDay() : -1.0f;
    }
    cglTimer::Raster* r = FindLoopRaster(raster);
    return r ? r->GetDuration() : -1.0f;
}

void ascTimeAPI::SetRasterPause(u32 raster, bool paused)
{
    if (raster == kTimeRasterNightDay)
    {
        // The manager holds a running flag, the opposite of a pause, hence the negation here and
        // in GetRasterPause.
        if (ndManager* nightDay = FindTimeNightDay())
            nightDay->SetRunning(!paused);
        return;
    }
    if (cglTimer::Raster* r = FindLoopRaster(raster))
        r->SetPause(paused);
}

bool ascTimeAPI::GetRasterPause(u32 raster)
{
    if (raster == kTimeRasterNightDay)
    {
        ndManager* nightDay = FindTimeNightDay();
        // A missing manager reads as not paused, so false does not prove that a clock is running.
        return nightDay && !nightDay->IsRunning();
    }
    cglTimer::Raster* r = FindLoopRaster(raster);
    return r && r->GetPause();
}

void ascTimeAPI::SetRasterAcceleration(u32 raster, f32 factor)
{
    // The factor of raster 3 lives on the loop timer but is touched only while a night/day manager
    // exists. Without one the call stops here, even if the loop timer has a raster 3.
    if (raster == kTimeRasterNightDay && !FindTimeNightDay())
        return;
    if (cglTimer::Raster* r = FindLoopRaster(raster))
        r->SetAcceleration(factor);
}

f32 ascTimeAPI::GetRasterAcceleration(u32 raster)
{
    if (raster == kTimeRasterNightDay && !FindTimeNightDay())
        return -1.0f;
    cglTimer::Raster* r = FindLoopRaster(raster);
    return r ? r->GetAcceleration() : -1.0f;
}

void ascTimeAPI::SetRasterDuration(u32 raster, f32 duration)
{
    // Other rasters are ignored, because their duration on the loop timer already serves as their
    // time and is written by SetRasterTime.
    if (raster != kTimeRasterNightDay)
        return;
    // The manager refuses, with its own Warning, a length that is not a finite number above 0.
    if (ndManager* nightDay = FindTimeNightDay())
        nightDay->SetDayLength(duration);
}

f32 ascTimeAPI::GetRasterDuration(u32 raster)
{
    // The fallback is 0 here, not the -1 of the time and acceleration getters, both for other
    // rasters and for a missing manager.
    if (raster != kTimeRasterNightDay)
        return 0.0f;
    ndManager* nightDay = FindTimeNightDay();
    return nightDay ? nightDay->GetDayLength() : 0.0f;
}

bool ascTimeAPI::IsNight()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    if (!graphics)
    {
        // Each report has a static flag of its own, passed by address, so this one shares no state
        // with the report for a missing night/day manager below.
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "", kTimeSourceUnit, __LINE__, "ggManager::s_GetInstance()",
                          "[ascTimeAPI] NULL pointer!");
        return false;
    }
    ndManager* nightDay = graphics->GetNightDayManager();
    if (!nightDay)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "", kTimeSourceUnit, __LINE__,
                          "!! ggManager::s_GetInstance()->GetNightDayManager()", "[ascTimeAPI] NULL pointer!");
        return false;
    }
    return nightDay->IsNight();
}

bool ascTimeAPI::IsDay()
{
    // Both answers are false when the night test has nothing to ask.
    if (!FindTimeNightDay())
    {
        // Called for its report alone: IsNight meets the same null and logs which of the two
        // objects is missing. Without the return that follows, the negation at the end would turn
        // its false into a daytime answer.
        IsNight();
        return false;
    }
    return !IsNight();
}

void ascTimeAPI::SetActiveTimer(const char* name)
{
    if (scTimeManager* time = scTimeManager::s_FindInstance())
        time->SetActiveTimer(oxFixedString(name));
}

const char* ascTimeAPI::GetActiveTimerName()
{
    scTimer* timer = FindActiveTimer();
    return timer ? timer->GetName().c_str() : nullptr;
}

void ascTimeAPI::GetAllTimersInfo(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
    {
        OX_ERROR("SCRIPT", "Time:GetAllTimersInfo: the argument is not a table, nothing filled");
        return;
    }
    scTimeManager* time = scTimeManager::s_FindInstance();
    lua_State* L = table.GetCState();
    if (!time || !L)
        return;
    // The export works on the raw Lua stack. With 2 values on it, top is 2 and the pushed table
    // sits at 3; that absolute index stays right while the export pushes more values.
    const int top = lua_gettop(L);
    table.Push(L);
    time->ExportToLua(L, lua_gettop(L));
    // Drops the table and whatever the export left above it, so the stack is as high as before the
    // push.
    lua_settop(L, top);
}

void ascTimeAPI::ToggleActiveTimerPause()
{
    // One lookup serves both the read and the write, so the pause that is flipped belongs to the
    // timer just read.
    if (scTimer* timer = FindActiveTimer())
        timer->SetPaused(!timer->IsPaused());
}

void ascTimeAPI::ActiveTimerSetPause(bool paused)
{
    if (scTimer* timer = FindActiveTimer())
        timer->SetPaused(paused);
}
