// The player manager's script calls about buildings.
#include <lua.hpp>

#include <string>

#include "ceEntity.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "sbSimLinks.h"
#include "scnCoConstructionState.h"
#include "splPlayerManager.h"

// Turns a change of construction state into one of three global script functions, passing the
// entity's handle and its zone name. The message type is tested before the data is cast, since the
// cast itself checks nothing. A script need not define the functions: an absent one ends the call
// quietly.
void splPlayerManager::OnBuildingStateChanged(const cmeMessage& message)
{
    if (message.GetType() != scnCoConstructionState::E_MESSAGE_STATE_CHANGED || !message.GetData())
        return;
    auto* entity = static_cast<ceEntity*>(message.GetData());
    if (!entity->IsEnabled())
        return;
    const auto* construction =
        static_cast<const scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    if (!construction)
        return;
    const s32 state = construction->GetState();
    // Any other state gives null, which ends the call at the test below.
    const char* function = state == scnEConstructionState_CONSTRUCTING ? "OnBuildingBeginConstructing"
                           : state == scnEConstructionState_NORMAL     ? "OnBuildingConstructed"
                           : state == scnEConstructionState_DESTROYING ? "OnBuildingBeginDestroying"
                                                                       : nullptr;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* L = lua ? lua->GetCState() : nullptr;
    if (!function || !L)
        return;
    const sbSimLinks& links = sbSimLinks::s_Get();
    const u32 handle = links.m_pfnEntityHandle ? links.m_pfnEntityHandle(entity) : 0;
    // Only a finished building gets its zone name; the other two calls receive an empty string.
    const std::string zone =
        state == scnEConstructionState_NORMAL && links.m_pfnZoneName ? links.m_pfnZoneName(entity) : std::string();
    // Remembered so that both exits below can restore the stack, whatever the lookup or the call
    // left on it.
    const int top = lua_gettop(L);
    lua_getglobal(L, function);
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        return;
    }
    lua_pushnumber(L, (lua_Number)handle);
    lua_pushlstring(L, zone.data(), zone.size());
    const int status = csScriptGuard::s_ProtectedCall(L, 2, 0, 0);
    // Reported before the stack is cut back, while anything the failed call left there is still in
    // place.
    if (status != 0)
        lua->ReportError(status);
    lua_settop(L, top);
}
