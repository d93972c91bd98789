/*
 * Binds two script tables to the methods of one object and runs a script function when the engine
 * changes its video mode. Registration fills the tables and hooks a member function to the
 * engine's signal. From then on a mode change goes from the signal through that hook to a global
 * Lua function, looked up by its stored name and run under a protected call. The hook holds a bare
 * pointer to the object, so it has to be cut before the object goes away; both unregistering and
 * destruction do so. The metro and display-option methods keep no state here and pass straight
 * through to shared renderer settings.
 */
#include "ascDisplayAPI.h"

#include <string>

#include "ascDisplayCursorCache.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "dbDisplayOptions.h"
#include "dbRenderPassManager.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"

// The new object is inert: no script function is bound and no signal is followed until Register
// runs.
ascScriptBaseAPI* ascDisplayAPI::s_Create() { return OX_NEW(1) ascDisplayAPI(); }

ascDisplayAPI::~ascDisplayAPI()
{
    // The cursor cache is reached through a static call and is no member of this class, so no
    // member's destructor would release it.
    ascDisplayCursorCache::s_Destroy();
    // A boost connection does not disconnect when it is destroyed, so without this line the signal
    // could still call the lambda with a dangling this. After Unregister it is a harmless repeat.
    m_ResolutionConnection.disconnect();
}

bool ascDisplayAPI::Register()
{
    // Both tables come before any function because each RegisterFunction call names the table it
    // adds to; RegisterDebug below relies on DisplayDebug in the same way.
    RegisterTable("Display");
    RegisterTable("DisplayDebug");
    const char* d = "Display";
    RegisterFunction(d, "ShowLandscapeGrid", &ascDisplayAPI::ShowLandscapeGrid);
    RegisterFunction(d, "IsLandscapeGridVisible", &ascDisplayAPI::IsLandscapeGridVisible);
    RegisterFunction(d, "LandscapeRatioUnderSlope", &ascDisplayAPI::LandscapeRatioUnderSlope);
    RegisterFunction(d, "CreateRainbowArrow", &ascDisplayAPI::CreateRainbowArrow);
    RegisterFunction(d, "DestroyRainbowArrow", &ascDisplayAPI::DestroyRainbowArrow);
    RegisterFunction(d, "DestroyAllRainbowArrows", &ascDisplayAPI::DestroyAllRainbowArrows);
    RegisterFunction(d, "DoesRainbowArrowExist", &ascDisplayAPI::DoesRainbowArrowExist);
    RegisterFunction(d, "CreateTextBalloonDuration", &ascDisplayAPI::CreateTextBalloonDuration);
    RegisterFunction(d, "CreateTextBalloon", &ascDisplayAPI::CreateTextBalloon);
    RegisterFunction(d, "DestroyTextBalloon", &ascDisplayAPI::DestroyTextBalloon);
    RegisterFunction(d, "DestroyAllTextBalloons", &ascDisplayAPI::DestroyAllTextBalloons);
    RegisterFunction(d, "SetTextBalloonTextColor", &ascDisplayAPI::SetTextBalloonTextColor);
    RegisterFunction(d, "SetTextBalloonBalloonColor", &ascDisplayAPI::SetTextBalloonBalloonColor);
    RegisterFunction(d, "CreateBillboard", &ascDisplayAPI::CreateBillboard);
    RegisterFunction(d, "DestroyBillboard", &ascDisplayAPI::DestroyBillboard);
    RegisterFunction(d, "DestroyAllBillboards", &ascDisplayAPI::DestroyAllBillboards);
    RegisterFunction(d, "HasBillboard", &ascDisplayAPI::HasBillboard);
    RegisterFunction(d, "SetBillboardUpDownEffect", &ascDisplayAPI::SetBillboardUpDownEffect);
    RegisterFunction(d, "PlanetTransportLineGetSpeedFactor", &ascDisplayAPI::PlanetTransportLineGetSpeedFactor);
    RegisterFunction(d, "PlanetTransportLineSetSpeedFactor", &ascDisplayAPI::PlanetTransportLineSetSpeedFactor);
    RegisterFunction(d, "PlanetAddTransportLine", &ascDisplayAPI::PlanetAddTransportLine);
    RegisterFunction(d, "PlanetRemoveTransportLine", &ascDisplayAPI::PlanetRemoveTransportLine);
    RegisterFunction(d, "PlanetRemoveTransportLinesTouching", &ascDisplayAPI::PlanetRemoveTransportLinesTouching);
    RegisterFunction(d, "PlanetRemoveAllTransportLines", &ascDisplayAPI::PlanetRemoveAllTransportLines);
    RegisterFunction(d, "PlanetResourcesSetMap", &ascDisplayAPI::PlanetResourcesSetMap);
    RegisterFunction(d, "PlanetResourcesResetMap", &ascDisplayAPI::PlanetResourcesResetMap);
    RegisterFunction(d, "PlanetResourcesSetOpacity", &ascDisplayAPI::PlanetResourcesSetOpacity);
    RegisterFunction(d, "LoadRenderSettings", &ascDisplayAPI::LoadRenderSettings);
    RegisterFunction(d, "SaveRenderSettings", &ascDisplayAPI::SaveRenderSettings);
    RegisterFunction(d, "GetCurrentRenderSettings", &ascDisplayAPI::GetCurrentRenderSettings);
    RegisterFunction(d, "GetRecommendedRenderSettings", &ascDisplayAPI::GetRecommendedRenderSettings);
    RegisterFunction(d, "HasConfigChanged", &ascDisplayAPI::HasConfigChanged);
    RegisterFunction(d, "IsBenchUploadNeeded", &ascDisplayAPI::IsBenchUploadNeeded);
    RegisterFunction(d, "GetBenchData", &ascDisplayAPI::GetBenchData);
    RegisterFunction(d, "IsForcedToVeryLow", &ascDisplayAPI::IsForcedToVeryLow);
    RegisterFunction(d, "SetLandscapeLOD", &ascDisplayAPI::SetLandscapeLOD);
    RegisterFunction(d, "SetTextureSizeFactor", &ascDisplayAPI::SetTextureSizeFactor);
    RegisterFunction(d, "SetSelfIllum", &ascDisplayAPI::SetSelfIllum);
    RegisterFunction(d, "SetChangeResolutionLuaCallback", &ascDisplayAPI::SetChangeResolutionLuaCallback);
    // Assigning a new connection would leave the old one live, so a second Register would make
    // each mode change run the callback twice. On a connection that was never made this does
    // nothing.
    m_ResolutionConnection.disconnect();
    // Without an engine the tables are still filled and registration goes on; mode changes are
    // then not followed until Register runs again with an engine present.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        m_ResolutionConnection =
            engine->ConnectOnVideoModeChange([this](u32 width, u32 height) { OnResolutionChanged(width, height); });
    RegisterFunction(d, "GetScreenWidth", &ascDisplayAPI::GetScreenWidth);
    RegisterFunction(d, "GetScreenHeight", &ascDisplayAPI::GetScreenHeight);
    RegisterFunction(d, "GetNbVideoModes", &ascDisplayAPI::GetNbVideoModes);
    RegisterFunction(d, "GetVideoMode", &ascDisplayAPI::GetVideoMode);
    RegisterFunction(d, "SetVideoMode", &ascDisplayAPI::SetVideoMode);
    RegisterFunction(d, "GetCurrentVideoMode", &ascDisplayAPI::GetCurrentVideoMode);
    RegisterFunction(d, "GetAAOption", &ascDisplayAPI::GetAAOption);
    RegisterFunction(d, "GetNbAAOptions", &ascDisplayAPI::GetNbAAOptions);
    RegisterFunction(d, "SetAAOption", &ascDisplayAPI::SetAAOption);
    RegisterFunction(d, "GetCurrentAAOption", &ascDisplayAPI::GetCurrentAAOption);
    RegisterFunction(d, "GetCubemapName", &ascDisplayAPI::GetCubemapName);
    RegisterFunction(d, "GetNbCubemaps", &ascDisplayAPI::GetNbCubemaps);
    RegisterFunction(d, "SetCurrentCubemap", &ascDisplayAPI::SetCurrentCubemap);
    RegisterFunction(d, "GetCurrentCubemap", &ascDisplayAPI::GetCurrentCubemap);
    RegisterFunction(d, "IsWindowed", &ascDisplayAPI::IsWindowed);
    RegisterFunction(d, "ToggleWindowed", &ascDisplayAPI::ToggleWindowed);
    RegisterFunction(d, "IsVSync", &ascDisplayAPI::IsVSync);
    RegisterFunction(d, "SetVSync", &ascDisplayAPI::SetVSync);
    RegisterFunction(d, "SetCursorFromFileName", &ascDisplayAPI::SetCursorFromFileName);
    RegisterFunction(d, "SetCursorFromResourceName", &ascDisplayAPI::SetCursorFromResourceName);
    RegisterFunction(d, "RestoreDefaultCursor", &ascDisplayAPI::RestoreDefaultCursor);
    RegisterFunction(d, "SetMetroRendering", &ascDisplayAPI::SetMetroRendering);
    RegisterFunction(d, "GetMetroRendering", &ascDisplayAPI::GetMetroRendering);
    RegisterFunction(d, "SetDisplayOption", &ascDisplayAPI::SetDisplayOption);
    RegisterFunction(d, "GetDisplayOption", &ascDisplayAPI::GetDisplayOption);
    RegisterDebug();
    // The base class's result is the only one returned, so a missing engine does not make
    // registration fail.
    return ascScriptBaseAPI::Register();
}

bool ascDisplayAPI::Unregister()
{
    // The signal is cut first, so a mode change can no longer reach the script once the tables
    // start to go.
    m_ResolutionConnection.disconnect();
    return ascScriptBaseAPI::Unregister();
}

void ascDisplayAPI::SetMetroRendering(bool on) { dbRenderPassManager::s_SetMetroRendering(on); }

bool ascDisplayAPI::GetMetroRendering() { return dbRenderPassManager::s_GetMetroRendering(); }

// The byte and bit go on unchecked from here; the range check belongs to the options record.
void ascDisplayAPI::SetDisplayOption(u32 byte, u32 bit, bool on) { dbDisplayOptions::s_Get().SetBit(byte, bit, on); }

bool ascDisplayAPI::GetDisplayOption(u32 byte, u32 bit) { return dbDisplayOptions::s_Get().GetBit(byte, bit); }

// Runs inside the engine's signal, so each way out leaves the Lua stack at the height it had on
// entry. The new size is not handed on: the script function gets no arguments and can ask
// GetScreenWidth and GetScreenHeight.
void ascDisplayAPI::OnResolutionChanged(u32, u32)
{
    // An empty name means that no callback is wanted, so this is a silent return and not an error.
    if (m_sResolutionCallback.IsEmpty())
        return;
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !scripts->GetLuaState())
        return;
    csLuaState* state = scripts->GetLuaState();
    lua_State* L = state->GetCState();
    // The height to return to: if 3 values are on the stack here, the pushed callback makes 4, and
    // a failed call leaves its message there; settop(3) drops either.
    const int top = lua_gettop(L);
    try
    {
        // The name is resolved at each mode change, so a script may define or replace the function
        // after naming it.
        LuaPlus::LuaObject callback = state->GetLuaState()->GetGlobal(m_sResolutionCallback.c_str());
        if (!callback.IsFunction())
        {
            OX_ERROR("SCRIPT", "Can't find LUA function : %s", m_sResolutionCallback.c_str());
            lua_settop(L, top);
            return;
        }
        callback.Push(L);
        // A nonzero result means the call failed and left its error value on top of the stack.
        if (csScriptGuard::s_ProtectedCall(L, 0, 0, 0) != 0)
        {
            const char* message = lua_tostring(L, -1);
            // The text is copied before the stack is cut back, since Lua may collect the string
            // once it is off the stack. An error value that is neither a string nor a number gives
            // null here, hence the substitute text.
            const std::string text = message ? message : "(error with no message)";
            lua_settop(L, top);
            // Caught just below, so a failed call and an exception raised by LuaPlus itself end in
            // the same report.
            throw LuaPlus::LuaException(text.c_str());
        }
    }
    catch (const LuaPlus::LuaException& e)
    {
        // A failing callback is reported; it never reaches the engine's signal.
        state->ReportException(e);
    }
    // Reached after success and after a reported failure alike; following the throw above the
    // stack is already at this height and the call changes nothing.
    lua_settop(L, top);
}
