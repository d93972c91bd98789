// The Test table's probes of the City table's level data on the running test city: the
// player manager's locale choice tags and the layer manager's planet-resource list.
#include "ascTestAPI.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ctTagManager.h"
#include "oxFixedString.h"
#include "slaLayerManager.h"
#include "splPlayerManager.h"

namespace
{
// Turns a missing player manager into a LuaException that carries the caller's text, so callers
// can use the returned reference without a null check.
splPlayerManager& LevelPlayers(const char* what)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (!players)
        throw LuaPlus::LuaException(what);
    return *players;
}
} // namespace

void ascTestAPI::RegisterLevelProbes()
{
    RegisterFunction("Test", "LocaleTags", &ascTestAPI::LocaleTags);
    RegisterFunction("Test", "ClearLocaleTags", &ascTestAPI::ClearLocaleTags);
    RegisterFunction("Test", "PlanetResources", &ascTestAPI::PlanetResources);
}

LuaPlus::LuaObject ascTestAPI::LocaleTags()
{
    const splPlayerManager& players = LevelPlayers("LocaleTags: no player manager");
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    // The left-to-right test keeps GetLuaState from being called on a null script manager; the
    // table below needs that state's C pointer.
    if (!scripts || !scripts->GetLuaState())
        throw LuaPlus::LuaException("LocaleTags: no script manager runs");
    LuaPlus::LuaObject tags;
    tags.AssignNewTable(scripts->GetLuaState()->GetCState());
    const ctTag* current = players.GetLocaleChoiceTag();
    const ctTag* level = players.GetPendingLocaleChoiceTag();
    // A missing tag is stored as an empty string, since an absent key would read as nil in Lua and
    // could not be told from a misspelt one.
    tags.SetString("current", current ? current->GetName().c_str() : "");
    tags.SetString("level", level ? level->GetName().c_str() : "");
    return tags;
}

void ascTestAPI::ClearLocaleTags()
{
    LevelPlayers("ClearLocaleTags: no player manager").SetLocaleChoiceTag(nullptr, true);
}

// Names go under integer keys and the flag under the string key inUse of the same table, so the
// Lua length operator counts the names alone.
LuaPlus::LuaObject ascTestAPI::PlanetResources()
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!layers || !scripts || !scripts->GetLuaState())
        throw LuaPlus::LuaException("PlanetResources: no layer or script manager");
    LuaPlus::LuaObject list;
    list.AssignNewTable(scripts->GetLuaState()->GetCState());
    int index = 0;
    // The pre-increment starts the keys at 1, as Lua arrays expect: two names land at 1 and 2, and
    // an empty list leaves just inUse.
    for (const oxFixedString& name : layers->GetAvailableResources())
        list.SetString(++index, name.c_str());
    // The list is in use when a name it lacks is refused.
    list.SetBoolean("inUse", !layers->IsPlanetResourceAllowed(oxFixedString("rtest_unlisted")));
    return list;
}
