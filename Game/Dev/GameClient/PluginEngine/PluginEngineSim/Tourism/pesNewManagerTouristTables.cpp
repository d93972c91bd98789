// The domain's tables for its script: the summary, the per-object tables of
// the step's exchange and their read-back, the domain paths. Objects are named
// by handles (pesGemLuaHandle.h), connectors by their ids, never by addresses.
#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "gtTouristAction.h"
#include "oxLog.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoGemTourist.h"
#include "pesCoSkiLine.h"
#include "pesGemLuaHandle.h"
#include "pesNewManagerTourist.h"
#include "scBudgetAccount.h"
#include "scHistoLua.h"
#include "scTimer.h"

namespace
{
// domain[key] = a new empty table, left on the stack; its index.
s32 TablesNewField(lua_State* L, s32 domain, const char* key)
{
    // One reference goes into the domain and the other stays on the stack for the caller to pop.
    // The domain index must be absolute, since the pushes shift negative ones.
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, domain, key);
    return lua_gettop(L);
}

// entries[1..n] = one new table per object of the list, each filled by its object.
template <class List>
void TablesFillEach(lua_State* L, s32 entries, const List& list)
{
    // Object i lands at Lua index i + 1, and the read-back relies on that pairing. GetLuaInfo must
    // leave the stack balanced, because lua_rawseti stores whatever is on top.
    for (u32 i = 0; i < list.size(); ++i)
    {
        lua_newtable(L);
        list[i]->GetLuaInfo(L, lua_gettop(L));
        lua_rawseti(L, entries, (s32)i + 1);
    }
}

// table[key] = one entry per building, from 1, each filled by its building.
void TablesWriteBuildings(lua_State* L, s32 table, const char* key, const oxVector<pesCoGemTourismBuilding*>& list)
{
    // The list is attached only once it is filled, so an error in a building's GetLuaInfo leaves
    // the key as it was.
    lua_newtable(L);
    TablesFillEach(L, lua_gettop(L), list);
    lua_setfield(L, table, key);
}

// The pushed domain table and its index; 0 (nothing pushed) without one.
s32 TablesPushDomain(const pesNewManagerTourist& manager)
{
    // Stack indices start at 1, so 0 is free to mean that there is no domain table.
    return manager.PushDomain() ? lua_gettop(manager.GetLuaState()) : 0;
}

// domain[key][index] pushed; true when it is a table (else nothing is left).
bool TablesPushEntry(lua_State* L, s32 domain, const char* key, s32 index)
{
    // The script can replace the list or remove an entry, so both are checked. Removing the list
    // from below the entry leaves exactly one value to pop on success.
    lua_getfield(L, domain, key);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_rawgeti(L, -1, index);
    lua_remove(L, -2);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}
} // namespace

// Fills the given table with the domain's summary. Only a null state gives false; a guarded
// section that fails is logged, its key is not written, and the result is still true.
bool pesNewManagerTourist::GetLuaInfo(lua_State* L, s32 table)
{
    if (!L)
        return false;
    // The index is made absolute because the pushes below would shift a relative one.
    table = scHistoAbsIndex(L, table);
    scHistoSetInteger(L, table, "Reputation", gtLuaToS32(m_fReputation));
    scHistoSetInteger(L, table, "NbTourist", (s64)m_vpTourists.size());
    scHistoSetInteger(L, table, "NbWorkers", 0);
    scHistoSetInteger(L, table, "Satisfaction", gtLuaToS32(m_fSatisfaction));
    scHistoSetInteger(L, table, "NbMissingHotelPlaces", m_iNbMissingHotelPlaces);
    scHistoSetInteger(L, table, "NbNewTourists", m_iNbNewTourists);
    scHistoSetInteger(L, table, "NbBuildings", (s64)m_vpAllBuildings.size());
    scHistoSetInteger(L, table, "NbHotels", (s64)m_vpHotels.size());
    scHistoSetInteger(L, table, "NbActivities", (s64)m_vpActivities.size());
    scHistoSetInteger(L, table, "NbDomainBuildings", (s64)m_vpDomainBuildings.size());
    scHistoSetInteger(L, table, "NbUtilities", (s64)m_vpUtilities.size());
    scHistoSetInteger(L, table, "HotelRoomsMax", m_iHotelRoomsMax);
    m_DomainBudget.GetLuaInfo(L, table);
    // The account is looked up once and kept. While there is none, Cash and CashFlow are not
    // written, so a reused table such as Globals keeps its former values for them.
    if (!m_pAccount)
        m_pAccount = FindDomainAccount();
    if (m_pAccount)
    {
        scHistoSetInteger(L, table, "Cash", gtLuaToS32(m_pAccount->GetMoney()));
        scHistoSetInteger(L, table, "CashFlow", gtLuaToS32(m_dDailyCashFlow));
    }
    lua_newtable(L);
    WriteResources(L, lua_gettop(L));
    lua_setfield(L, table, "Resources");
    // Each section after "Resources" under its own guard: the table passed in is
    // reached again through the registry inside the protected call.
    lua_pushvalue(L, table);
    // luaL_ref pops the copy pushed above. The reference is needed because the protected call has
    // a stack frame of its own, where the index of the table means nothing.
    const s32 ref = luaL_ref(L, LUA_REGISTRYINDEX);
    const auto section = [&](const char* what, const std::function<void(lua_State*, s32)>& write) {
        // Another state than the domain's is written as it is, unguarded.
        if (L != m_pLua)
        {
            write(L, table);
            return;
        }
        Guarded(what, [&](lua_State* S) {
            lua_rawgeti(S, LUA_REGISTRYINDEX, ref);
            write(S, lua_gettop(S));
        });
    };
    section("GetLuaInfo AllBuildings",
            [&](lua_State* S, s32 t) { TablesWriteBuildings(S, t, "AllBuildings", m_vpAllBuildings); });
    section("GetLuaInfo ActivityBuildings",
            [&](lua_State* S, s32 t) { TablesWriteBuildings(S, t, "ActivityBuildings", m_vpActivities); });
    section("GetLuaInfo UtilityBuildings",
            [&](lua_State* S, s32 t) { TablesWriteBuildings(S, t, "UtilityBuildings", m_vpUtilities); });
    section("GetLuaInfo DomainBuildings",
            [&](lua_State* S, s32 t) { TablesWriteBuildings(S, t, "DomainBuildings", m_vpDomainBuildings); });
    section("GetLuaInfo DomainLines", [&](lua_State* S, s32 t) {
        // Ski lines are not tourism buildings, so TablesWriteBuildings cannot take them; the
        // pattern is the same, with the list attached after it is filled.
        lua_newtable(S);
        const s32 lines = lua_gettop(S);
        for (u32 i = 0; i < m_vpSkiLines.size(); ++i)
        {
            lua_newtable(S);
            m_vpSkiLines[i]->GetLuaInfo(S, lua_gettop(S));
            lua_rawseti(S, lines, (s32)i + 1);
        }
        lua_setfield(S, t, "DomainLines");
    });
    section("GetLuaInfo DomainShuttles",
            [&](lua_State* S, s32 t) { TablesWriteBuildings(S, t, "DomainShuttles", m_vpDomainShuttles); });
    section("GetLuaInfo Counters", [&](lua_State* S, s32 t) {
        lua_newtable(S);
        for (const auto& [name, value] : m_Counters)
            scHistoSetInteger(S, lua_gettop(S), name.c_str(), value);
        lua_setfield(S, t, "Counters");
    });
    // Reached even after a failed section, since Guarded returns normally. Without the release the
    // registry would keep the table alive and grow with each call.
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    return true;
}

// Refreshes the script's own Globals table in place, so references the script holds to it stay
// good. If the script has no such table, none is created.
void pesNewManagerTourist::WriteGlobals()
{
    const s32 domain = TablesPushDomain(*this);
    if (!domain)
        return;
    lua_State* L = m_pLua;
    lua_getfield(L, domain, "Globals");
    if (lua_istable(L, -1))
        GetLuaInfo(L, lua_gettop(L));
    lua_settop(L, domain - 1);
}

// Writes table[level + 1] for each of the E_PATH_LEVEL_COUNT levels, as an empty list where there
// is nothing to show. Valid records are packed: if records 0 and 2 are valid they appear at 1 and
// 2, so a Lua index does not tell the record's place in m_vPathLevels.
void pesNewManagerTourist::WriteDomainPaths(lua_State* L, s32 table) const
{
    table = scHistoAbsIndex(L, table);
    for (u32 level = 0; level < E_PATH_LEVEL_COUNT; ++level)
    {
        lua_newtable(L);
        const s32 records = lua_gettop(L);
        s32 next = 1;
        // The number of levels comes from the chunk after a load and may be smaller than
        // E_PATH_LEVEL_COUNT.
        if (level < m_vPathLevels.size())
            for (const gtbDomainPath& record : m_vPathLevels[level])
                if (record.m_bValid)
                {
                    lua_newtable(L);
                    record.WriteToLua(L, lua_gettop(L));
                    lua_rawseti(L, records, next++);
                }
        lua_rawseti(L, table, (s32)level + 1);
    }
}

// Hands the domain's objects to the script as tables, lets its methods change them, then reads
// them back. The order matters: tables are filled before the methods that take them, domain
// tourists are picked from what SelectActivity left, and the read-back follows ApplyAction. The
// domain argument is an absolute index in the caller's frame; guarded sections have their own
// frame and push the domain again.
void pesNewManagerTourist::ExchangeWithScript(s32 domain)
{
    lua_State* L = m_pLua;
    // Counted from 0 for the objects' read-back, whereas CallDomainMethod gives the script the
    // same phase plus 1.
    const u32 phase = (u32)m_iTurnPhase;
    pesGemPushLuaHandle(L, m_pDomainOfficeBuilding);
    lua_setfield(L, domain, "DomainOfficeBuilding");
    // Fresh tables keep entries of the previous exchange out of this one, and a section that fails
    // later still leaves a table under its key.
    for (const char* key : {"Buildings", "Tourists", "Resources", "Utilities", "DomainTourists", "DomainShuttles",
                            "DomainLines", "DomainPaths", "DomainOffices"})
    {
        lua_pushnil(L);
        lua_setfield(L, domain, key);
        TablesNewField(L, domain, key);
        lua_pop(L, 1);
    }
    // The staying tourists, least satisfied first (ties in list order).
    oxVector<pesCoGemTourist*> tourists;
    // A sorted copy, so m_vpTourists keeps its order. Entry j + 1 of the Lua list belongs to
    // tourists[j] until the read-back, so this vector must not change in between.
    for (pesCoGemTourist* tourist : m_vpTourists)
        if (!tourist->IsLeaving())
            tourists.push_back(tourist);
    // Satisfactions of 40, 10 and 40 come out as 10, the first 40, then the second 40.
    std::stable_sort(tourists.begin(), tourists.end(), [](const pesCoGemTourist* a, const pesCoGemTourist* b) {
        return a->GetSatisfaction() < b->GetSatisfaction();
    });
    // Buildings, Utilities and DomainShuttles share one table per building.
    std::unordered_map<const pesCoGemTourismBuilding*, s32> indices;
    // Maps a building to its place in the script's Buildings list: m_vpActivities[2] has index 3.
    for (u32 i = 0; i < m_vpActivities.size(); ++i)
        indices.emplace(m_vpActivities[i], (s32)i + 1);
    // A building that is also an activity gets a reference to its Buildings entry, so what the
    // script changes through one list shows in the other. A building outside the activities gets a
    // new table in each list that names it. If the Buildings entry is missing, nil is stored and
    // the read-back skips it.
    const auto shared = [&](lua_State* S, s32 d, const char* key, const oxVector<pesCoGemTourismBuilding*>& list) {
        lua_getfield(S, d, key);
        const s32 target = lua_gettop(S);
        lua_getfield(S, d, "Buildings");
        const s32 buildings = lua_gettop(S);
        for (u32 j = 0; j < list.size(); ++j)
        {
            const auto found = indices.find(list[j]);
            if (found != indices.end())
                lua_rawgeti(S, buildings, found->second);
            else
            {
                lua_newtable(S);
                list[j]->GetLuaInfo(S, lua_gettop(S));
            }
            lua_rawseti(S, target, (s32)j + 1);
        }
    };
    // Must come before the Utilities and DomainShuttles sections, which take their shared entries
    // from Buildings.
    Guarded("UpdateTouristActivity Buildings", [&](lua_State* S) {
        const s32 d = TablesPushDomain(*this);
        if (!d)
            return;
        lua_getfield(S, d, "Buildings");
        TablesFillEach(S, lua_gettop(S), m_vpActivities);
        lua_getfield(S, d, "Tourists");
        TablesFillEach(S, lua_gettop(S), tourists);
        lua_getfield(S, d, "DomainOffices");
        const s32 offices = lua_gettop(S);
        for (u32 k = 0; k < m_vpDomainOffices.size(); ++k)
        {
            // Offices are passed as bare handles, not as filled tables, and are not read back.
            pesGemPushLuaHandle(S, m_vpDomainOffices[k]);
            lua_rawseti(S, offices, (s32)k + 1);
        }
        lua_getfield(S, d, "Resources");
        WriteResources(S, lua_gettop(S));
    });
    Guarded("UpdateTouristActivity Utilities", [&](lua_State* S) {
        if (const s32 d = TablesPushDomain(*this))
            shared(S, d, "Utilities", m_vpUtilities);
    });
    static const char* const kGauges[] = {"Tourists"};
    static const char* const kResources[] = {"Resources", "Buildings"};
    static const char* const kActivity[] = {"Buildings", "Tourists"};
    // Each method sees the tables as the one before left them. The results are ignored here: a
    // method that fails has been logged, and the exchange goes on.
    CallDomainMethod("UpdateGauges", kGauges, 1, true);
    CallDomainMethod("CheckResources", kResources, 2, true);
    CallDomainMethod("SelectActivity", kActivity, 2, true);
    // Tourists that reached a domain office take a path of their level.
    for (u32 j = 0; j < tourists.size(); ++j)
        Guarded("UpdateTouristActivity DomainTourists", [&](lua_State* S) {
            const s32 d = TablesPushDomain(*this);
            if (!d || !TablesPushEntry(S, d, "Tourists", (s32)j + 1))
                return;
            const s32 entry = lua_gettop(S);
            // Read from the script's entry after SelectActivity has run; nil means that no
            // building is named.
            lua_getfield(S, entry, "BuildingPointer");
            if (lua_isnil(S, -1))
                return;
            ceComponent* named = pesGemResolveLuaHandle(S, -1, pesCoGemTourismBuilding::s_szPoolName,
                                                        "pesNewManagerTourist::UpdateTouristActivity BuildingPointer");
            // The handle may resolve to nothing or to a building that is no office of this domain;
            // such a tourist gets no path here.
            if (!named ||
                std::find(m_vpDomainOffices.begin(), m_vpDomainOffices.end(), named) == m_vpDomainOffices.end())
                return;
            AssignTouristPath(*tourists[j], m_pDomainTimer ? m_pDomainTimer->GetRandom() : 0u);
            lua_getfield(S, d, "DomainTourists");
            // The same table as in Tourists is added, not a copy, so what DomainUpdate changes in
            // it comes back through the Tourists read-back.
            lua_pushvalue(S, entry);
            // Appends after the last entry; with the copied entry on top, the list sits at -2.
            lua_rawseti(S, -2, (s32)lua_objlen(S, -2) + 1);
        });
    // Filled after SelectActivity, so shared entries already carry the script's changes while the
    // other shuttles get their current state.
    Guarded("UpdateTouristActivity DomainShuttles", [&](lua_State* S) {
        if (const s32 d = TablesPushDomain(*this))
            shared(S, d, "DomainShuttles", m_vpDomainShuttles);
    });
    Guarded("UpdateTouristActivity DomainLines", [&](lua_State* S) {
        const s32 d = TablesPushDomain(*this);
        if (!d)
            return;
        lua_getfield(S, d, "DomainLines");
        TablesFillEach(S, lua_gettop(S), m_vpSkiLines);
    });
    // Written after the loop that assigns paths, so DomainUpdate sees the records as they stand
    // after the assignments.
    Guarded("UpdateTouristActivity DomainPaths", [&](lua_State* S) {
        const s32 d = TablesPushDomain(*this);
        if (!d)
            return;
        lua_getfield(S, d, "DomainPaths");
        WriteDomainPaths(S, lua_gettop(S));
    });
    static const char* const kUpdate[] = {"DomainTourists", "DomainShuttles", "DomainLines", "DomainPaths"};
    static const char* const kApply[] = {"Buildings"};
    // DomainUpdate receives the four lists in the order of kUpdate, then the phase. ApplyAction
    // follows and is the last to change the tables before they are read.
    CallDomainMethod("DomainUpdate", kUpdate, 4, true);
    CallDomainMethod("ApplyAction", kApply, 1, true);
    // Read-back, each list under its own guard; "Resources" is not read back.
    Guarded("UpdateTouristActivity read Tourists", [&](lua_State* S) {
        const s32 d = TablesPushDomain(*this);
        // Without a domain table d is 0 and the loop does not start. An entry the script removed
        // is skipped, and that tourist keeps its state.
        for (u32 j = 0; d && j < tourists.size(); ++j)
            if (TablesPushEntry(S, d, "Tourists", (s32)j + 1))
            {
                tourists[j]->UpdateFromLuaInfo(S, lua_gettop(S));
                lua_pop(S, 1);
            }
    });
    // An error in one entry ends the reading of that list only; the entries before it have been
    // applied and the other lists still follow.
    const auto readBuildings = [&](const char* what, const char* key, const oxVector<pesCoGemTourismBuilding*>& list) {
        Guarded(what, [&](lua_State* S) {
            const s32 d = TablesPushDomain(*this);
            for (u32 i = 0; d && i < list.size(); ++i)
                if (TablesPushEntry(S, d, key, (s32)i + 1))
                {
                    list[i]->UpdateFromLuaInfo(S, lua_gettop(S), phase);
                    lua_pop(S, 1);
                }
        });
    };
    // An activity that is also a utility or a shuttle is read again from the same shared table, so
    // UpdateFromLuaInfo can run more than once per exchange for one building.
    readBuildings("UpdateTouristActivity read Buildings", "Buildings", m_vpActivities);
    readBuildings("UpdateTouristActivity read Utilities", "Utilities", m_vpUtilities);
    readBuildings("UpdateTouristActivity read DomainShuttles", "DomainShuttles", m_vpDomainShuttles);
    // Ski lines follow the same index pairing as the buildings, with DomainLines entry i + 1 going
    // to m_vpSkiLines[i].
    Guarded("UpdateTouristActivity read DomainLines", [&](lua_State* S) {
        const s32 d = TablesPushDomain(*this);
        for (u32 i = 0; d && i < m_vpSkiLines.size(); ++i)
            if (TablesPushEntry(S, d, "DomainLines", (s32)i + 1))
            {
                m_vpSkiLines[i]->UpdateFromLua(S, lua_gettop(S), phase);
                lua_pop(S, 1);
            }
    });
}
