#pragma once
// The script table Time: the four rasters of the game-loop timer (raster 3 is the
// night/day manager's clock), day and night, and the simulation timers of the time
// manager with the active one and its pause. Raster numbers outside 0 to 3 are no
// raster: getters give -1 (false for the pause) and setters do nothing.
#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxTypes.h"

class ascTimeAPI : public ascScriptBaseAPI
{
public:
    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    // The functions, then the globals ERaster_GAME to ERaster_NIGHTDAY.
    bool Register() override;

    f32 GetGameTime();
    f32 GetLiveTime();
    void SetRasterTime(u32 raster, f32 time);
    f32 GetRasterTime(u32 raster);
    void SetRasterPause(u32 raster, bool paused);
    bool GetRasterPause(u32 raster);
    void SetRasterAcceleration(u32 raster, f32 factor);
    f32 GetRasterAcceleration(u32 raster);
    // Raster 3 only: the night/day manager's day length.
    void SetRasterDuration(u32 raster, f32 duration);
    f32 GetRasterDuration(u32 raster);
    bool IsDay();
    bool IsNight();
    void SetActiveTimer(const char* name);
    // Null (nil) without an active timer.
    const char* GetActiveTimerName();
    void GetAllTimersInfo(LuaPlus::LuaObject table);
    void ToggleActiveTimerPause();
    void ActiveTimerSetPause(bool paused);
    void ProfileStart(const char*) {}
    void ProfileStop(const char*) {}
};
