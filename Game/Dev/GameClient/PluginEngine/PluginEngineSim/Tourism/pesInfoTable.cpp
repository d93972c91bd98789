/*
 * Holds the helpers that the information tables use to read entities and to write Lua tables. The
 * readers accept null and fall back to zero or empty values when a component, section or prototype
 * is absent, so callers need no checks of their own. The Lua writers work as a bracket:
 * pesInfoLuaOpen leaves a new table on the stack, the others fill it through its index, and
 * pesInfoLuaClose stores and pops it. Each writer in between must leave the stack as high as it
 * found it.
 */
#include "pesInfoTable.h"

#include <lua.h>

#include <algorithm>

#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "mpBaseVariable.h"
#include "sbCoEntityPosition.h"
#include "sbSimLinks.h"
#include "stoCoGemCompany.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
// The view section's type (sbEPrototypeSection_VIEW).
constexpr s32 k_InfoViewSection = 32;
} // namespace

// Tells whether a stored component pointer may still be used. The current tourist set decides
// alone when there is one; the manager's own lists are searched only without it.
bool pesInfoIsListed(const ceComponent* component, pesEInfoList list)
{
    if (!component)
        return false;
    stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    // Without a manager there is no list to compare with, so a non-null component counts as
    // listed.
    if (!tourism)
        return true;
    const stoTouristSet* set = tourism->GetCurrentTouristSet();
    if (set)
        return list == pesEInfoList_HOTEL ? set->HasHotel(component) : set->HasActivity(component);
    const oxVector<ceComponent*>& components =
        list == pesEInfoList_HOTEL ? tourism->GetOwnHotels() : tourism->GetOwnActivities();
    return std::find(components.begin(), components.end(), component) != components.end();
}

void pesInfoReadWorkers(const ceEntity* entity, u32& current, u32& maximum)
{
    // Cleared first, so an entity without a job provider reports 0 of 0 workers.
    current = maximum = 0;
    auto* provider = entity ? static_cast<stoCoGemTourismJobProvider*>(
                                  entity->GetComponentExact(stoCoGemTourismJobProvider::E_COMPONENT_TYPE))
                            : nullptr;
    if (!provider)
        return;
    current = provider->GetNbCurrentWorkers();
    maximum = provider->GetNbMaxWorkers();
}

bool pesInfoReadCompany(const ceEntity* entity, stoGemCashFlowRecord& current, stoGemCashFlowRecord& previous)
{
    // Both records are reset before the lookup, so on false the caller holds default records and
    // not figures from an earlier entity.
    current = previous = stoGemCashFlowRecord();
    auto* company =
        entity ? static_cast<stoCoGemCompany*>(entity->GetComponentExact(stoCoGemCompany::E_COMPONENT_TYPE)) : nullptr;
    if (!company)
        return false;
    company->GetCashFlowRecord(stoECashFlowPeriod_CURRENT_MONTH, current);
    company->GetCashFlowRecord(stoECashFlowPeriod_LAST_MONTH, previous);
    return true;
}

oxString pesInfoReadNameKey(const ceEntity* entity)
{
    oxString key;
    cePrototypeSection* view = entity ? entity->GetPrototypeSection(k_InfoViewSection, true) : nullptr;
    mpBaseVariable* variable = view ? view->GetProperty("View/NameKey") : nullptr;
    // A failed conversion also ends here, which discards anything it may have written to the key.
    if (!variable || !variable->ToString(key))
        key = "";
    return key;
}

oxString pesInfoReadName(const ceComponent* component)
{
    const ceEntity* entity = component ? component->GetEntity() : nullptr;
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    // The name is the file name of the entity's prototype, not a translated text; that is looked
    // up through the name key.
    return prototype ? prototype->GetFilename() : oxString();
}

P3f pesInfoReadPosition(const ceComponent* component)
{
    const ceEntity* entity = component ? component->GetEntity() : nullptr;
    auto* position =
        entity ? static_cast<sbCoEntityPosition*>(entity->GetComponentExact(sbCoEntityPosition::E_COMPONENT_TYPE))
               : nullptr;
    // The origin stands for an absent position and cannot be told from an entity that really is
    // there.
    return position ? position->GetPosition() : P3f(0.0f, 0.0f, 0.0f);
}

void pesInfoLuaString(lua_State* L, s32 table, const char* key, const char* value)
{
    // lua_pushstring turns null into nil, and storing nil would leave the key absent, so an empty
    // string is pushed instead. The push also shifts relative indexes, so table must be an
    // absolute one.
    lua_pushstring(L, value ? value : "");
    lua_setfield(L, table, key);
}

void pesInfoLuaInteger(lua_State* L, s32 table, const char* key, s64 value)
{
    lua_pushinteger(L, (lua_Integer)value);
    lua_setfield(L, table, key);
}

void pesInfoLuaNumber(lua_State* L, s32 table, const char* key, f64 value)
{
    lua_pushnumber(L, (lua_Number)value);
    lua_setfield(L, table, key);
}

void pesInfoLuaPosition(lua_State* L, s32 table, const P3f& position)
{
    pesInfoLuaNumber(L, table, "X", position.x);
    pesInfoLuaNumber(L, table, "Y", position.y);
    pesInfoLuaNumber(L, table, "Z", position.z);
}

u32 pesInfoReadEntityID(const ceComponent* component)
{
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    const sbSimLinks& links = sbSimLinks::s_Get();
    // The handle comes from a linked function that may not be set; 0 then means no entity, as it
    // does for a null component.
    return entity && links.m_pfnEntityHandle ? links.m_pfnEntityHandle(entity) : 0;
}

oxFixedString pesInfoDomainName(const oxFixedString& name, const char* prefix)
{
    oxString full;
    full.Format("%s%s", name.c_str(), prefix ? prefix : "");
    return oxFixedString(full.c_str());
}

s32 pesInfoLuaOpen(lua_State* L, s32 tableIndex, s32& parent)
{
    parent = 0;
    if (!L || !lua_istable(L, tableIndex))
        return 0;
    // A relative index is made absolute before the new table is pushed, since the push would make
    // it point elsewhere. With 5 values on the stack, -2 becomes 5 - 2 + 1 = 4. Pseudo-indexes, at
    // or below LUA_REGISTRYINDEX, are kept as they are.
    parent = (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) ? lua_gettop(L) + tableIndex + 1 : tableIndex;
    lua_newtable(L);
    // A stack index is at least 1, so 0 is free to mean failure, in which case nothing was pushed.
    return lua_gettop(L);
}

// Stores and pops whatever is on top, so the table from pesInfoLuaOpen must be the top value
// again.
void pesInfoLuaClose(lua_State* L, s32 parent, const char* key) { lua_setfield(L, parent, key); }

void pesInfoLuaRows(lua_State* L, s32 info, const char* key, u32 count, const std::function<void(u32, s32)>& fill)
{
    lua_newtable(L);
    const s32 list = lua_gettop(L);
    for (u32 i = 0; i < count; ++i)
    {
        lua_newtable(L);
        fill(i, lua_gettop(L));
        // Pops the row table, so fill must leave it on top. Lua arrays start at 1: row 0 is stored
        // at 1. With no rows the key still gets an empty table.
        lua_rawseti(L, list, (s32)i + 1);
    }
    lua_setfield(L, info, key);
}

void pesInfoLuaRecord(lua_State* L, s32 info, const char* key, const std::function<void(s32)>& fill)
{
    lua_newtable(L);
    fill(lua_gettop(L));
    lua_setfield(L, info, key);
}

f64* pesInfoSalesOfRichness(f64 (&sales)[4], u32 richness)
{
    // Richness 3 gives the third entry, sales[2]. Null for other values lets the caller skip the
    // sum.
    return richness >= 1 && richness <= 4 ? &sales[richness - 1] : nullptr;
}

void pesInfoLuaSalesSummary(lua_State* L, s32 table, u32 count, const f64 (&sales)[4], f64 total, f64 lastMonth)
{
    pesInfoLuaInteger(L, table, "Count", count);
    const char* const keys[4] = {"SalesR1", "SalesR2", "SalesR3", "SalesR4"};
    for (u32 i = 0; i < 4; ++i)
        pesInfoLuaNumber(L, table, keys[i], sales[i]);
    pesInfoLuaNumber(L, table, "TotalSales", total);
    // Scripts read last month's sales as "LastTotalSales", while the property path is
    // "LastMonth/TotalSales".
    pesInfoLuaNumber(L, table, "LastTotalSales", lastMonth);
}
