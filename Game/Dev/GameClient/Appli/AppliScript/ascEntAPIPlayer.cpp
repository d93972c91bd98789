// The PlayerManager table (condition tags, the all-buildings switches and the unlock
// state of building prototypes), the Entity table's unlock-mode text, and the
// GemTourism table.
#include <functional>
#include <string>
#include <unordered_set>

#include "ascEntAPI.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagRequest.h"
#include "ctTagSearch.h"
#include "oxLog.h"
#include "splPlayerManager.h"
#include "splPsMenuCondition.h"
#include "stoCoGemDomain.h"
#include "stoCoTourist.h"
#include "stoTouristManager.h"

namespace
{
// Answers script calls about building prototypes by finding their splPsMenuCondition section, and
// passes condition tags and switches on to the player manager. Single queries go through
// FindCondition, which refreshes a section's rights before its flags are read. Bulk queries
// instead keep normalised paths in m_vConditionGroups and m_mapConditionManager, and look the
// prototypes up again on each call. InitConditionManager or ConditionManagerRegisterProtoClass
// must have registered a name before UpdateConditions will write to its table entry. The last two
// functions let a gem domain or a tourist component fill a Lua table that the script supplies.
const char* const kEntPlayerChannel = "SCRIPTAPI";
// Nesting the condition-manager walk follows at most; deeper tables are reported.
constexpr u32 kEntPlayerWalkDepth = 64;

splPsMenuCondition* EntPlayerConditionsOf(ceEntityPrototype* prototype)
{
    // The cast relies on GetSection being asked for this very section type. A null prototype gives
    // null, so the result of a failed lookup can be passed straight in.
    return prototype
               ? static_cast<splPsMenuCondition*>(prototype->GetSection(splPsMenuCondition::E_SECTION_TYPE, false))
               : nullptr;
}

// The section of a prototype already loaded, by normalised path; null when none.
splPsMenuCondition* EntPlayerConditionsAt(const std::string& normalised)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (normalised.empty() || !entities)
        return nullptr;
    return EntPlayerConditionsOf(entities->FindPrototype(normalised.c_str()));
}

// A search of exact INCLUDE requests, one per tag, run over all prototypes.
void EntPlayerRunTags(ctTagSearch& search)
{
    // Without an entity manager the search is left unrun, and the callers then work with whatever
    // results a fresh search holds.
    if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
        entities->SearchPrototypeVector(search);
}

bool EntPlayerFieldIsTrue(const LuaPlus::LuaObject& table, const char* key)
{
    // The type test comes first so that a number or a string such as "true" does not count as
    // true; a missing field is false as well.
    LuaPlus::LuaObject value = table.GetByName(key);
    return value.IsBoolean() && value.GetBoolean();
}
} // namespace

// Gives the condition section for a script path after calling UpdateRights on it, so callers read
// flags that have just been updated. Null means a null or empty path, no player manager, or no
// section found, and callers cannot tell these apart. Pass true for reasons when the failure code
// and index will be read afterwards, as GetReasonsCurrentLock does.
splPsMenuCondition* ascEntAPI::FindCondition(const char* path, bool reasons)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (!path || !*path || !players)
        return nullptr;
    const std::string normalised = ceEntityManager::s_NormalisePath(path);
    splPsMenuCondition* section = players->FindBuildingCondition(normalised.c_str());
    if (section)
        section->UpdateRights(reasons);
    return section;
}

void ascEntAPI::AddProfileConditionTag(const char* tag)
{
    // A null tag is replaced by an empty literal, so oxFixedString is not built from a null
    // pointer. With no player manager the call does nothing. The other tag functions below follow
    // the same two rules.
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->AddProfileConditionTag(oxFixedString(tag ? tag : ""));
}

void ascEntAPI::AddLevelConditionTag(const char* tag)
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->AddLevelConditionTag(oxFixedString(tag ? tag : ""));
}

void ascEntAPI::RemoveConditionTag(const char* tag)
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->RemoveConditionTag(oxFixedString(tag ? tag : ""));
}

void ascEntAPI::AddTempConditionTag(const char* tag)
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->AddTempConditionTag(oxFixedString(tag ? tag : ""));
}

void ascEntAPI::TempAllBuildingVisible()
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->SwitchOnAllVisible();
}

void ascEntAPI::TempAllBuildingUnlock()
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->SwitchOnAllUnlocked();
}

void ascEntAPI::TempAllBuildingPaid()
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->SwitchOnAllPaid();
}

void ascEntAPI::TempAllBuildingBuyable()
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->SwitchOnAllBuyable();
}

// The all-visible switch is tested before the path is looked at, so it wins over the section's own
// flag. A building with no condition section counts as visible: nothing restricts it. The
// unlocked, paid and buyable checks below have the same shape, each with its own switch and flag.
bool ascEntAPI::CheckBuildingVisible(const char* path)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (players && players->IsHackAllVisible())
        return true;
    splPsMenuCondition* section = FindCondition(path, false);
    return !section || section->m_bVisible;
}

bool ascEntAPI::CheckBuildingUnlocked(const char* path)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (players && players->IsHackAllUnlocked())
        return true;
    splPsMenuCondition* section = FindCondition(path, false);
    return !section || section->m_bUnlocked;
}

bool ascEntAPI::CheckBuildingPaid(const char* path)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (players && players->IsHackAllPaid())
        return true;
    splPsMenuCondition* section = FindCondition(path, false);
    return !section || section->m_bPaid;
}

bool ascEntAPI::CheckBuildingBuyable(const char* path)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (players && players->IsHackAllBuyable())
        return true;
    splPsMenuCondition* section = FindCondition(path, false);
    return !section || section->m_bBuyable;
}

// Unlike the four checks above, a missing section answers false here, because the question needs a
// section that can say the building is unlocked and not yet built. The all-paid switch also forces
// false, before any lookup.
bool ascEntAPI::CheckBuildingUnlockedNeverBuilt(const char* path)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (players && players->IsHackAllPaid())
        return false;
    splPsMenuCondition* section = FindCondition(path, false);
    return section && section->IsUnlockedNeverBuilt();
}

void ascEntAPI::GetReasonsCurrentLock(const char* path, LuaPlus::LuaObject result)
{
    // The section is refreshed with reasons requested, since the failure code and index are read
    // from its unlock conditions below.
    splPsMenuCondition* section = FindCondition(path, true);
    if (!section || section->m_bUnlocked || !result.IsTable())
        return;
    const splCondition& unlock = section->GetCurrentEntry().m_UnlockConditions;
    // Code 0 means no failed condition to report, so no row is added even though the building is
    // locked.
    if (unlock.GetFailureCode() == 0)
        return;
    // Appends after the rows already present, so a script can gather the reasons for several
    // buildings in one table. An empty table gets row 1; one that holds two rows gets row 3.
    LuaPlus::LuaObject reason = result.CreateTable(result.GetN() + 1);
    reason.SetInteger("Reason", unlock.GetFailureCode());
    reason.SetInteger("Index", unlock.GetFailureIndex());
}

void ascEntAPI::SetCurLockBuildingConditionMode(const char* mode)
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->SetCurLockBuildingConditionMode(oxFixedString(mode ? mode : ""));
}

const char* ascEntAPI::GetCurLockBuildingConditionMode()
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    // The text is copied into m_sScratch so that the returned pointer refers to storage that
    // outlives this call. GetPathProtoCurUnlockMode writes to the same buffer, so a caller must
    // copy the text before calling either function again.
    m_sScratch = players ? players->GetCurLockBuildingConditionMode().c_str() : "";
    return m_sScratch.c_str();
}

const char* ascEntAPI::GetPathProtoCurUnlockMode(const char* path)
{
    // Cleared first so that the early return and the case of an unknown mode do not hand back text
    // from a previous call.
    m_sScratch.Clear();
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    splPsMenuCondition* section = FindCondition(path, false);
    if (!section || !players)
        return m_sScratch.c_str();
    const s32 index = section->FindModeIndex(players->GetCurLockBuildingConditionMode());
    // Mode indices start at 0 but the set names start at 1: index 0 gives
    // "Conditions/ConditionSet1/" and index 2 gives "Conditions/ConditionSet3/". A negative index
    // means the section has no such mode, and the text stays cleared.
    if (index >= 0)
        m_sScratch.Format("Conditions/ConditionSet%d/", index + 1);
    return m_sScratch.c_str();
}

bool ascEntAPI::CheckBuildingsWithTagsJustUnlockedOrVisible(LuaPlus::LuaObject tags)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (!tags.IsTable() || !players)
        return false;
    ctTagSearch search;
    const int count = tags.GetN();
    for (int i = 1; i <= count; ++i)
    {
        // Entries that are not strings are skipped, so one bad element does not spoil the rest of
        // the list.
        LuaPlus::LuaObject tag = tags.GetByIndex(i);
        if (tag.IsString())
            search.AddRequest(tag.ToString(), ctTagRequest::ctETagMode_INCLUDE, true);
    }
    EntPlayerRunTags(search);
    if (search.GetResults().empty())
        return false;
    return players->TakeJustUnlockedOrVisible(search.GetResults());
}

// For each entry, tells whether a building of its tag group has just been unlocked, and writes the
// answer to "unlocked". The tag search runs when an entry has no usable group; its result is
// cached and the position goes back into the entry as "cacheIndex", so later calls skip the
// search. Entries that are not tables are ignored.
void ascEntAPI::CheckBuildingsWithTagsJustUnlockedOrVisibleArray(LuaPlus::LuaObject entries)
{
    if (!entries.IsTable())
        return;
    const int count = entries.GetN();
    for (int i = 1; i <= count; ++i)
    {
        LuaPlus::LuaObject entry = entries.GetByIndex(i);
        if (!entry.IsTable())
            continue;
        LuaPlus::LuaObject field = entry.GetByName("cacheIndex");
        // A missing or non-number index reads as 0; one that names no cached group
        // (a script's index kept past Unregister) is treated as -1.
        const double number = field.IsNumber() ? field.GetNumber() : 0.0;
        // The range is tested on the double, before the cast, because converting an out-of-range
        // value to an integer is undefined in C++. With three groups cached, 2 is kept, while 3
        // and -1 both become -1 and cause a new search; NaN fails both comparisons and does the
        // same.
        s64 index = number >= 0.0 && number < double(m_vConditionGroups.size()) ? s64(number) : -1;
        if (index < 0)
        {
            ctTagSearch search;
            LuaPlus::LuaObject tag1 = entry.GetByName("tag1");
            LuaPlus::LuaObject tag2 = entry.GetByName("tag2");
            if (tag1.IsString())
                search.AddRequest(tag1.ToString(), ctTagRequest::ctETagMode_INCLUDE, true);
            if (!tag2.IsNil() && tag2.IsString())
                search.AddRequest(tag2.ToString(), ctTagRequest::ctETagMode_INCLUDE, true);
            EntPlayerRunTags(search);
            oxVector<std::string> group;
            // Prototypes without a condition section are left out, as they have no flag to read.
            // Paths are stored rather than pointers, so a prototype that is no longer loaded is
            // simply not found later.
            for (ceEntityPrototype* prototype : search.GetResults())
                if (EntPlayerConditionsOf(prototype))
                    group.push_back(prototype->GetFilename().c_str());
            // The group is stored even when empty, so the entry still receives a valid index and
            // the search is not repeated.
            m_vConditionGroups.push_back(group);
            index = s64(m_vConditionGroups.size()) - 1;
            entry.SetInteger("cacheIndex", int(index));
        }
        bool any = false;
        for (const std::string& path : m_vConditionGroups[size_t(index)])
        {
            splPsMenuCondition* section = EntPlayerConditionsAt(path);
            if (section && section->m_bJustUnlocked)
            {
                // Reading the flag consumes it. If two entries cover the same building, the first
                // one reports true and the second false, unless another of its buildings has the
                // flag set. The loop does not stop at the first hit, so the whole group is cleared
                // in one pass.
                section->m_bJustUnlocked = false;
                any = true;
            }
        }
        entry.SetBoolean("unlocked", any);
    }
}

void ascEntAPI::UpdateConditions(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    // The walk goes over the registered names, not over the script's table, so an entry whose key
    // was never registered is left untouched. The key is the text exactly as the script wrote it;
    // the mapped value is the normalised path.
    for (const auto& cached : m_mapConditionManager)
    {
        LuaPlus::LuaObject entry = table.GetByName(cached.first.c_str());
        if (!entry.IsTable() || !EntPlayerFieldIsTrue(entry, "Update"))
            continue;
        // The request is cleared as it is taken up, so the entry is not refreshed again until the
        // script sets "Update" back to true.
        entry.SetBoolean("Update", false);
        splPsMenuCondition* section = EntPlayerConditionsAt(cached.second);
        if (section)
        {
            section->UpdateRights(false);
            entry.SetBoolean("Unlocked", section->m_bUnlocked);
            entry.SetBoolean("UnlockedNeverBuilt", section->IsUnlockedNeverBuilt());
            entry.SetBoolean("Visible", section->m_bVisible);
            entry.SetBoolean("Buyable", section->m_bBuyable);
            entry.SetBoolean("Paid", section->m_bPaid);
        }
        else
        {
            // Without a section the building is unrestricted. These values match what the
            // CheckBuilding functions answer in the same case.
            entry.SetBoolean("Unlocked", true);
            entry.SetBoolean("UnlockedNeverBuilt", false);
            entry.SetBoolean("Visible", true);
            entry.SetBoolean("Buyable", true);
            entry.SetBoolean("Paid", true);
        }
    }
}

namespace
{
// W(T) of InitConditionManager on the table at the top of the stack: every table value
// V of T registers its "PrototypeType", then W runs on each table value of V. A table
// is walked once, and no deeper than the depth limit, so a table that holds itself
// ends the walk.
void EntPlayerWalk(lua_State* L, u32 depth, std::unordered_set<const void*>& walked,
                   const std::function<void(const char*)>& add)
{
    // The absolute index is kept because the pushes below would shift a relative one. Both early
    // returns leave the table on the stack for the caller to pop.
    const int t = lua_gettop(L);
    if (!walked.insert(lua_topointer(L, t)).second)
        return;
    // One level holds at most four slots at a time: the outer key and value, then the inner key
    // and value. Asking for eight covers that before anything is pushed.
    if (depth >= kEntPlayerWalkDepth || !lua_checkstack(L, 8))
    {
        OX_ERROR(kEntPlayerChannel, "PlayerManager::InitConditionManager: tables nested too deep");
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, t) != 0)
    {
        if (lua_istable(L, -1))
        {
            // Levels alternate between holders and entries. In T = { a = { PrototypeType = "p", b
            // = { c = { PrototypeType = "q" } } } }, the walk of T registers "p" from a, then
            // walks b, which registers "q" from c. A PrototypeType directly in b would not be read
            // on this route.
            const int v = lua_gettop(L);
            lua_getfield(L, v, "PrototypeType");
            // The exact type is tested because lua_tostring would also accept a number and convert
            // it.
            if (lua_type(L, -1) == LUA_TSTRING)
                add(lua_tostring(L, -1));
            lua_pop(L, 1);
            lua_pushnil(L);
            while (lua_next(L, v) != 0)
            {
                if (lua_istable(L, -1))
                    EntPlayerWalk(L, depth + 1, walked, add);
                // Pops the value and leaves the key, which the next lua_next call needs on top of
                // the stack.
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
}
} // namespace

void ascEntAPI::InitConditionManager(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    lua_State* L = table.GetCState();
    const int top = lua_gettop(L);
    table.Push(L);
    std::unordered_set<const void*> walked;
    EntPlayerWalk(L, 0, walked, [this](const char* text) {
        // The first registration of a text wins, so running this again on the same table changes
        // nothing.
        if (m_mapConditionManager.count(text))
            return;
        const std::string normalised = ceEntityManager::s_NormalisePath(text);
        // A name without a loaded condition section is still recorded, with an empty path.
        // EntPlayerConditionsAt returns null for that, so UpdateConditions fills the entry with
        // the unrestricted values instead of skipping it.
        m_mapConditionManager.emplace(text, EntPlayerConditionsAt(normalised) ? normalised : std::string());
    });
    lua_settop(L, top);
}

// Registers one name outside the table walk. Unlike InitConditionManager, it records nothing when
// no section is found, so the call can be repeated once the prototype is loaded.
void ascEntAPI::ConditionManagerRegisterProtoClass(const char* path)
{
    if (!path || m_mapConditionManager.count(path))
        return;
    const std::string normalised = ceEntityManager::s_NormalisePath(path);
    if (EntPlayerConditionsAt(normalised))
        m_mapConditionManager.emplace(path, normalised);
}

void ascEntAPI::ForceInitBuildingCondition()
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (!players)
        return;
    players->ResetLevelConditions();
    players->ClearAllNotificationFlags();
    players->ClearNewsLists();
}

bool ascEntAPI::GetDomainInfo(const char* name, LuaPlus::LuaObject info)
{
    stoTouristManager* tourists = stoTouristManager::s_FindInstance();
    stoCoGemDomain* domain = tourists ? tourists->GetGemDomainByName(oxFixedString(name ? name : "")) : nullptr;
    OX_ASSERT_TEXT(domain, "SIMTOURIST", "( NULL != pCoGemDomain )",
                   "ascEntAPI::GemTourismGetDomainInfo : %s gem domain does not exist", name ? name : "");
    if (!domain || !info.IsTable())
        return false;
    lua_State* L = info.GetCState();
    const int top = lua_gettop(L);
    info.Push(L);
    // The domain receives the absolute stack index of the pushed table. Resetting the top
    // afterwards removes that table and anything left above it.
    domain->GetLuaInfo(L, lua_gettop(L));
    lua_settop(L, top);
    return false;
}

bool ascEntAPI::GetDomainTouristInfo(void* handle, LuaPlus::LuaObject info)
{
    ceEntity* entity = s_CheckEntity(handle);
    // The static_cast depends on the exact component type requested here. A handle that yields no
    // entity, or an entity without this component, ends in the false return below with the table
    // unchanged.
    auto* tourist =
        entity ? static_cast<stoCoTourist*>(entity->GetComponentExact(stoCoTourist::E_COMPONENT_TYPE)) : nullptr;
    if (!tourist || !info.IsTable())
        return false;
    info.Remove(-1);
    lua_State* L = info.GetCState();
    const int top = lua_gettop(L);
    info.Push(L);
    tourist->GetLuaInfo(L, lua_gettop(L));
    lua_settop(L, top);
    return true;
}
