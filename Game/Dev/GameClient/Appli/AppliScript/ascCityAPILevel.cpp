// The City table's level data: the player manager's locale choice tags (the current
// one and the level's, checked against the declared tags) and the planet resources the
// level makes available to the layer manager.
#include "ascCityAPI.h"
#include "ctTagManager.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "slaLayerManager.h"
#include "splPlayerManager.h"

namespace
{
const char* const kLevelModule = "AppliScript";

// The declared tag of that name, or null with the report both setters make.
ctTag* LevelChoiceTag(const char* name)
{
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    ctTag* tag = tags && name ? tags->GetTag(name) : nullptr;
    if (!tag)
        OX_ERROR_BUILD(kLevelModule, "[ascCityAPI::SetLevelLocaleChoiceTag] Cannot find tag <%s>, check tags.cfg",
                       name ? name : "");
    return tag;
}
} // namespace

void ascCityAPI::SetLevelLocaleChoiceTag(const char* name)
{
    ctTag* tag = LevelChoiceTag(name);
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    // The level's tag waits as the pending choice: the current one is left as it is.
    if (tag && players)
        players->SetLocaleChoiceTag(tag, false);
}

void ascCityAPI::SetCurrentLocaleChoiceTag(const char* name)
{
    ctTag* tag = LevelChoiceTag(name);
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    // Taken at once; the pending level tag is dropped.
    if (tag && players)
        players->SetLocaleChoiceTag(tag, true);
}

const char* ascCityAPI::GetCurrentLocaleChoiceTag()
{
    const splPlayerManager* players = splPlayerManager::s_FindInstance();
    const ctTag* tag = players ? players->GetLocaleChoiceTag() : nullptr;
    return tag ? tag->GetName().c_str() : "";
}

void ascCityAPI::SetLevelAvailableResources(LuaPlus::LuaObject table)
{
    const bool isTable = table.IsTable();
    OX_ASSERT_TEXT(isTable, kLevelModule, "_oTable.IsTable()",
                   "Invalid call to ascCityAPI::SetLevelAvailableResources");
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (!layers)
        return;
    const int count = isTable ? table.GetN() : 0;
    for (int i = 1; i <= count; ++i)
    {
        const LuaPlus::LuaObject entry = table.GetByIndex(i);
        if (entry.IsString())
            layers->GetAvailableResources().push_back(oxFixedString(entry.ToString()));
    }
    layers->SetResourceRestriction(true);
}
