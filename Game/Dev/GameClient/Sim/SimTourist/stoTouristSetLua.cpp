// The tourism information of a set for the scripts.
#include <lua.h>

#include "oxLog.h"
#include "stoCoGemDomain.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoTouristSet.h"

namespace
{
// table[name] = a new table with one entry per listed component, from 1, each
// filled by fill (left empty without one).
template <class T>
void PutEntries(lua_State* state, s32 table, const char* name, const oxVector<T*>& list,
                void (*fill)(lua_State*, const T&) = nullptr)
{
    // The list table stays on top of the stack while it is filled. The index in table must be
    // absolute, since these pushes would shift a relative one.
    lua_newtable(state);
    s32 key = 1;
    for (T* component : list)
        if (component)
        {
            lua_newtable(state);
            if (fill)
                fill(state, *component);
            // The key moves on only for a component that exists, so nulls leave no gap: null, A, B
            // gives A at 1 and B at 2. The call pops the entry, leaving the list table on top
            // again.
            lua_rawseti(state, -2, key++);
        }
    lua_setfield(state, table, name);
}

// In these three adapters -1 is the entry PutEntries has just pushed.
void FillTourist(lua_State* state, const stoCoTourist& tourist) { tourist.GetLuaInfo(state, -1); }
void FillHotel(lua_State* state, const stoCoTouristHotel& hotel) { hotel.FillLuaInfo(state, -1); }
void FillActivity(lua_State* state, const stoCoTouristActivity& activity) { activity.FillLuaInfo(state, -1); }
} // namespace

bool stoTouristSet::GetLuaStats(lua_State* state, s32 tableIndex) const
{
    if (!state || !lua_istable(state, tableIndex))
        return false;
    // A relative index is made absolute before anything is pushed: with 5 values on the stack, -1
    // becomes 5.
    const s32 table = tableIndex < 0 ? lua_gettop(state) + tableIndex + 1 : tableIndex;
    lua_newtable(state);
    for (u32 i = 0; i < m_vWorkerInfo.size(); ++i)
    {
        const stoWorkerInfo& info = m_vWorkerInfo[i];
        lua_newtable(state);
        const std::pair<const char*, u32> values[] = {
            {"Available", info.m_uAvailableWorkers}, {"Max", info.m_uMaxWorkers}, {"Current", info.m_uCurrentWorkers}};
        for (const auto& [name, value] : values)
        {
            lua_pushinteger(state, (lua_Integer)value);
            lua_setfield(state, -2, name);
        }
        // Lua arrays start at 1, so the record at index 0 gets key 1. A key therefore equals the
        // worker type ID, and the last one holds the total over the types.
        lua_rawseti(state, -2, (s32)i + 1);
    }
    lua_setfield(state, table, "Workers");
    oxVector<stoCoTouristActivity*> loose, inDomain;
    for (stoCoTouristActivity* activity : m_vpTouristActivity.Get())
    {
        // An activity that belongs to at least one domain goes to the domain list, and it goes
        // there once even if several domains have it.
        bool member = false;
        for (const stoCoGemDomain* domain : m_vpGemDomain.Get())
            member = member || (domain && domain->HasMember(activity));
        (member ? inDomain : loose).push_back(activity);
    }
    PutEntries(state, table, "Activities", loose, &FillActivity);
    PutEntries(state, table, "DomainActivities", inDomain, &FillActivity);
    PutEntries(state, table, "Tourists", m_vpTourist.Get(), &FillTourist);
    PutEntries(state, table, "Hotels", m_vpTouristHotel.Get(), &FillHotel);
    return true;
}

bool stoTouristSet::GetGemDomainLuaInfo(const oxFixedString& name, lua_State* state, s32 tableIndex) const
{
    // The name comes from a script: an unknown one is the script's error.
    const stoCoGemDomain* domain = GetGemDomainByName(name);
    // The table is left untouched for an unknown name.
    if (!domain)
    {
        OX_ERROR(s_szModule, "stoTouristManager::GetGemDomainLuaInfo : %s domain does not exist.", name.c_str());
        return false;
    }
    return domain->GetLuaInfo(state, tableIndex);
}
