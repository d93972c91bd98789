// The domain's paths: start connectors next to the domain offices, walks
// through the network whose every fork the domain script chooses, and the
// records of each ski level that the tourists follow.
#include <lua.h>

#include <algorithm>

#include "ceEntity.h"
#include "csScriptGuard.h"
#include "gtTouristAction.h"
#include "oxLog.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoGemTourist.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesNewManagerTourist.h"
#include "sbCoEntityPosition.h"
#include "sbSimLinks.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stHubManager.h"

namespace
{
ceComponent* PesComponentOf(const stConnectorBase* connector, const char* pool)
{
    return gtbDomainPath::s_ComponentOf(connector, pool);
}

// Gives null when the building has no entity, no position component or no connector there, so
// callers must test the result before using it as a connector.
stConnectorBase* PesAccessConnector(const pesCoGemTourismBuilding& building)
{
    ceEntity* entity = building.GetEntity();
    auto* position =
        entity ? static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)) : nullptr;
    return position ? position->GetConnector() : nullptr;
}

// The id is the plug's 1-based place among its owner's plugs, so it is unique only within one
// connector. A null plug, or one without an owner, gives 0, which no real plug has.
u32 PesPlugId(const stConnectorPlug* plug)
{
    const stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
    for (u32 i = 0; owner && i < owner->GetPlugCount(); ++i)
        if (owner->GetPlug(i) == plug)
            return i + 1;
    return 0;
}

template <class T>
bool PesContains(const oxVector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Removes each occurrence and does nothing when the item is absent, so callers need no membership
// test first.
template <class T>
void PesErase(oxVector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

// Scripts see connectors as this number instead of a pointer. It is 0 when there is no connector,
// no entity or no handle function linked in.
u32 pesNewManagerTourist::s_ConnectorId(const stConnectorBase* connector)
{
    ceEntity* entity = connector ? connector->GetEntity() : nullptr;
    const sbSimLinks& links = sbSimLinks::s_Get();
    return entity && links.m_pfnEntityHandle ? links.m_pfnEntityHandle(entity) : 0;
}

void pesNewManagerTourist::CreatePathLevels()
{
    m_vPathLevels.assign(E_PATH_LEVEL_COUNT, std::vector<gtbDomainPath>(E_PATHS_PER_LEVEL));
}

void pesNewManagerTourist::ResolvePathPlugs()
{
    for (std::vector<gtbDomainPath>& level : m_vPathLevels)
        for (gtbDomainPath& record : level)
            record.ResolvePlugs();
}

// Lines are reached only through the records' connectors, so a ski line on no recorded path keeps
// its frequencies.
void pesNewManagerTourist::ResetPathCounters()
{
    for (std::vector<gtbDomainPath>& level : m_vPathLevels)
        for (gtbDomainPath& record : level)
        {
            record.m_uCounter = 0;
            for (stConnectorBase* connector : record.m_vpConnectors)
                if (connector && connector->GetKind() == stEConnectorKind_LINE)
                    if (auto* line = dynamic_cast<pesCoSkiLine*>(PesComponentOf(connector, pesCoSkiLine::s_szPoolName)))
                        line->ResetFrequencies();
        }
}

// The caller supplies the draw, and the modulo turns it into a record index: draw 7 over 4 records
// picks record 3. The tourist is then registered with the buildings and ski lines along that
// record.
void pesNewManagerTourist::AssignTouristPath(pesCoGemTourist& tourist, u32 draw)
{
    // The unsigned cast makes a negative level very large, so the single range check below rejects
    // it too.
    const u32 level = (u32)tourist.GetSkiLevel();
    if (level >= m_vPathLevels.size() || m_vPathLevels[level].empty())
        return;
    gtbDomainPath& record = m_vPathLevels[level][draw % m_vPathLevels[level].size()];
    ++record.m_uCounter;
    for (stConnectorBase* connector : record.m_vpConnectors)
    {
        if (!connector)
            continue;
        if (connector->GetKind() == stEConnectorKind_BUILDING)
        {
            if (auto* building = dynamic_cast<pesCoGemTourismBuilding*>(
                    PesComponentOf(connector, pesCoGemTourismBuilding::s_szPoolName)))
                building->AddTourist(&tourist);
        }
        else if (connector->GetKind() == stEConnectorKind_LINE)
            if (auto* line = dynamic_cast<pesCoSkiLine*>(PesComponentOf(connector, pesCoSkiLine::s_szPoolName)))
            {
                line->IncUseFrequency();
                line->AddTourist(&tourist);
            }
    }
}

// A building becomes a start point when its access connector directly neighbours an office
// connector. The office must already be listed in m_vpOfficeConnectors for this to match.
void pesNewManagerTourist::UpdateStartConnectorsOnAdd(pesCoGemTourismBuilding& building)
{
    stConnectorBase* access = PesAccessConnector(building);
    stHubManager* hubs = stHubManager::s_FindInstance();
    if (!access || !hubs || PesContains(m_vpStartConnectors, access))
        return;
    oxVector<stConnectorBase*> next;
    oxVector<stConnectorPlug*> plugs;
    hubs->CollectNeighbours(access, nullptr, next, plugs);
    for (stConnectorBase* connector : next)
        if (PesContains(m_vpOfficeConnectors, connector))
        {
            // The stored paths were drawn from the old set of starts, so they are cleared.
            // Returning at the first match keeps the connector from being added once per
            // neighbouring office.
            m_vpStartConnectors.push_back(access);
            ClearPaths();
            return;
        }
}

// A building is handled either as an office or as a possible start, never both. The office list
// decides, so it has to be tested before the building is erased from it.
void pesNewManagerTourist::UpdateStartConnectorsOnRemove(pesCoGemTourismBuilding& building)
{
    stConnectorBase* access = PesAccessConnector(building);
    if (PesContains(m_vpDomainOffices, &building))
    {
        PesErase(m_vpDomainOffices, &building);
        PesErase(m_vpOfficeConnectors, access);
    }
    else
        PesErase(m_vpStartConnectors, access);
}

void pesNewManagerTourist::CountSelection(stConnectorBase* connector)
{
    for (auto& entry : m_vSelectionCounts)
        if (entry.first == connector)
        {
            ++entry.second;
            return;
        }
    m_vSelectionCounts.push_back({connector, 1u});
}

// Counts cover only the latest walk, because BuildPath clears them when it begins. A connector
// that was never selected gives 0.
u32 pesNewManagerTourist::GetSelectionCount(const stConnectorBase* connector) const
{
    for (const auto& entry : m_vSelectionCounts)
        if (entry.first == connector)
            return entry.second;
    return 0;
}

// One attached LINE connector without a component in the ski line pool is enough to block the
// junction. Connectors of other kinds are never blocked here.
bool pesNewManagerTourist::IsBlockedJunction(stConnectorBase* connector) const
{
    if (!connector || connector->GetKind() != stEConnectorKind_JUNCTION)
        return false;
    for (u32 i = 0; i < connector->GetPlugCount(); ++i)
    {
        stConnectorPlug* plug = connector->GetPlug(i);
        stConnectorBase* track = plug ? plug->GetConnectedConnector() : nullptr;
        if (track && track->GetKind() == stEConnectorKind_LINE && !PesComponentOf(track, pesCoSkiLine::s_szPoolName))
            return true;
    }
    return false;
}

// Returns true only after adding one entry to each Lua table, and BuildPath relies on that to keep
// its own list at matching indices. All the filters therefore run before anything is appended.
bool pesNewManagerTourist::DescribeCandidate(const gtbDomainPath& record, stConnectorBase* connector,
                                             stConnectorPlug* plug, s32 connectors, s32 plugs)
{
    const oxVector<stConnectorBase*>& steps = record.m_vpConnectors;
    // Forbids turning straight back: after A, B the walk may not choose A again. Longer loops such
    // as A, B, C, A stay possible.
    if (steps.size() >= 2 && steps[steps.size() - 2] == connector)
        return false;
    lua_State* L = m_pLua;
    const bool firstPlug = plug && connector->GetPlugCount() > 0 && connector->GetPlug(0) == plug;
    if (connector->GetKind() == stEConnectorKind_BUILDING)
    {
        auto* building =
            dynamic_cast<pesCoGemTourismBuilding*>(PesComponentOf(connector, pesCoGemTourismBuilding::s_szPoolName));
        gtbPsUpgrade* upgrade = building ? building->GetCurrentUpgrade() : nullptr;
        if (!upgrade || !building->CanAcceptTourist() || !upgrade->m_Base.m_bIsDomain)
            return false;
        // Domain offices are refused as steps unless their upgrade is a shuttle.
        if (!upgrade->m_Base.m_bIsShuttle && PesContains(m_vpDomainOffices, building))
            return false;
    }
    else if (connector->GetKind() == stEConnectorKind_LINE)
    {
        if (auto* line = dynamic_cast<pesCoSkiLine*>(PesComponentOf(connector, pesCoSkiLine::s_szPoolName)))
        {
            // Direction check: a line that is not reverted must be entered by plug 0, a reverted
            // one by another plug.
            if (!line->IsOpen() || firstPlug == line->IsRevert())
                return false;
        }
        else if (PesComponentOf(connector, pesCoSkiSlope::s_szPoolName))
        {
            stConnectorPlug* a = connector->GetPlugCount() > 0 ? connector->GetPlug(0) : nullptr;
            stConnectorPlug* b = connector->GetPlugCount() > 1 ? connector->GetPlug(1) : nullptr;
            if (!a || !b)
                return false;
            // With z 10 at plug 0 and 50 at plug 1, up is true and only plug 0 is accepted; with
            // the heights swapped, only another plug is. Equal heights count as up.
            const bool up = b->GetPosition().z >= a->GetPosition().z;
            if (firstPlug != up)
                return false;
        }
    }
    // The selection count goes to the script with the connector, so it can weigh how often this
    // walk has already been there. Failing here, before the plug entry, keeps both tables the same
    // length.
    if (!gtbDomainPath::s_AppendConnector(L, connectors, connector, GetSelectionCount(connector)))
        return false;
    // The matching plug entry, at the same index.
    lua_newtable(L);
    lua_pushinteger(L, (lua_Integer)PesPlugId(plug));
    lua_setfield(L, -2, "PlugPointer");
    lua_rawseti(L, plugs, (s32)lua_objlen(L, plugs) + 1);
    return true;
}

// data must be an absolute stack index, since values are pushed above it. Returns true only for an
// index of at least 1; the caller checks the upper bound. Once the domain is pushed, every exit
// restores the stack height.
bool pesNewManagerTourist::SelectConnector(s32 data, s32& index, f32& score)
{
    lua_State* L = m_pLua;
    const s32 top = lua_gettop(L);
    index = 0;
    score = 0.0f;
    // domain:DomainConnectorSelection(domain.TDData), looked up and called protected.
    if (!PushDomain())
        return false;
    const s32 domain = lua_gettop(L);
    lua_getfield(L, domain, "DomainConnectorSelection");
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        return false;
    }
    // The function was fetched as a plain field, so the domain is passed explicitly as its self
    // argument.
    lua_pushvalue(L, domain);
    lua_pushvalue(L, data);
    if (csScriptGuard::s_ProtectedCall(L, 2, 0, 0) != 0)
    {
        OX_ERROR("PluginEngineSim", "pesNewManagerTourist::PlanPaths : DomainConnectorSelection failed: %s",
                 lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no message)");
        lua_settop(L, top);
        return false;
    }
    lua_getfield(L, data, "SelectedConnectorIndex");
    if (lua_type(L, -1) == LUA_TNUMBER)
        index = gtLuaToS32(lua_tonumber(L, -1));
    // A missing or non-numeric score counts as 0 and does not end the walk; only the index does
    // that.
    lua_getfield(L, data, "Score");
    if (lua_type(L, -1) == LUA_TNUMBER)
        score = (f32)lua_tonumber(L, -1);
    lua_settop(L, top);
    return index > 0;
}

// Walks from start, letting the script choose one neighbour per step, until nothing is offered or
// no usable choice comes back. The start must not be null; it is recorded as a step but adds no
// score and no selection.
f32 pesNewManagerTourist::BuildPath(u32 level, stConnectorBase* start, gtbDomainPath& record)
{
    lua_State* L = m_pLua;
    stHubManager* hubs = stHubManager::s_FindInstance();
    f32 total = 0.0f;
    u32 selections = 0;
    stConnectorBase* current = start;
    stConnectorPlug* entry = nullptr;
    record.Clear();
    record.AddStep(start, start->GetPlugCount() > 0 ? start->GetPlug(0) : nullptr);
    if (!PushDomain())
        return 0.0f;
    // One below the pushed domain, so the final lua_settop removes the domain as well.
    const s32 top = lua_gettop(L) - 1;
    const s32 domain = top + 1;
    lua_newtable(L);
    const s32 data = lua_gettop(L);
    lua_newtable(L);
    lua_pushinteger(L, (lua_Integer)level);
    lua_setfield(L, -2, "SkiLevel");
    lua_setfield(L, data, "SkiInfo");
    lua_newtable(L);
    lua_setfield(L, data, "Path");
    lua_pushvalue(L, data);
    lua_setfield(L, domain, "TDData");
    // Counts belong to one walk, so anyone needing them must read them before the next BuildPath
    // call.
    m_vSelectionCounts.clear();

    for (u32 step = 0;; ++step)
    {
        if (step >= E_MAX_WALK_STEPS)
        {
            // A script that never stops selecting: the record stays invalid.
            if (!m_bWalkLimitLogged)
                OX_ERROR("PluginEngineSim", "pesNewManagerTourist::PlanPaths : a walk reached %u steps and was dropped",
                         E_MAX_WALK_STEPS);
            m_bWalkLimitLogged = true;
            selections = 0;
            break;
        }
        oxVector<stConnectorBase*> next;
        oxVector<stConnectorPlug*> through;
        if (hubs)
            hubs->CollectNeighbours(current, entry, next, through);
        // Going backwards keeps the indices still to be visited valid after an erase. Both lists
        // are erased together because entry i of one belongs to entry i of the other.
        for (u32 i = (u32)next.size(); i-- > 0;)
            if (IsBlockedJunction(next[i]))
            {
                next.erase(next.begin() + i);
                through.erase(through.begin() + i);
            }
        if (next.empty())
            break;
        lua_newtable(L);
        const s32 connectors = lua_gettop(L);
        lua_pushvalue(L, connectors);
        lua_setfield(L, data, "Connectors");
        lua_newtable(L);
        const s32 plugs = lua_gettop(L);
        lua_pushvalue(L, plugs);
        lua_setfield(L, data, "Plugs");
        // Mirrors the Lua tables: offered[k] is Lua index k + 1. If B is refused among neighbours
        // A, B, C, index 2 means C.
        std::vector<std::pair<stConnectorBase*, stConnectorPlug*>> offered;
        for (u32 i = 0; i < next.size(); ++i)
            if (DescribeCandidate(record, next[i], through[i], connectors, plugs))
                offered.push_back({next[i], through[i]});
        lua_settop(L, data);
        if (offered.empty())
            break;
        s32 index = 0;
        f32 score = 0.0f;
        // Ending here, as at the other breaks below the step limit, keeps the steps already taken.
        if (!SelectConnector(data, index, score) || index > (s32)offered.size())
            break;
        // The script's ids must name the offered connector and plug at that index.
        stConnectorBase* selected = offered[index - 1].first;
        stConnectorPlug* plug = offered[index - 1].second;
        lua_getfield(L, data, "Connectors");
        lua_rawgeti(L, -1, index);
        lua_getfield(L, -1, "ConnectorPointer");
        const bool sameConnector =
            lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == (lua_Number)s_ConnectorId(selected);
        lua_settop(L, data);
        lua_getfield(L, data, "Plugs");
        lua_rawgeti(L, -1, index);
        lua_getfield(L, -1, "PlugPointer");
        const bool samePlug = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == (lua_Number)PesPlugId(plug);
        lua_settop(L, data);
        if (!sameConnector || !samePlug)
            break;
        CountSelection(selected);
        ++selections;
        total += score;
        // The entry plug goes along with the connector, so the next neighbour search knows how the
        // walk came in.
        current = selected;
        entry = plug;
        record.AddStep(selected, plug);
    }
    // Detaches the walk's table from the domain, so scripts cannot reach it there once the walk is
    // over.
    lua_pushnil(L);
    lua_setfield(L, domain, "TDData");
    lua_settop(L, top);
    record.m_fScore = total;
    // A walk that never left its start is not a path; one accepted selection is enough.
    record.m_bValid = selections > 0;
    return total;
}

// Fills at most one open record per level and call, so filling all levels takes repeated calls.
// Records already valid are left alone.
void pesNewManagerTourist::PlanPaths(const std::function<u32()>& draw)
{
    // The domain is pushed only to test that it exists and is popped at once; BuildPath pushes its
    // own.
    if (m_vpStartConnectors.empty() || !PushDomain())
        return;
    lua_pop(m_pLua, 1);
    std::vector<gtbDomainPath> candidates;
    for (u32 level = 0; level < m_vPathLevels.size() && level < E_PATH_LEVEL_COUNT; ++level)
    {
        auto open = std::find_if(m_vPathLevels[level].begin(), m_vPathLevels[level].end(),
                                 [](const gtbDomainPath& record) { return !record.m_bValid; });
        if (open == m_vPathLevels[level].end())
            continue;
        if (candidates.empty())
        {
            // Made once per call and offered to every level.
            candidates.resize(E_PATHS_PER_LEVEL);
            for (gtbDomainPath& candidate : candidates)
            {
                stConnectorBase* start = m_vpStartConnectors[draw() % m_vpStartConnectors.size()];
                // The script sees the ski level of the first level that has an open record, even
                // though later levels choose from the same candidates.
                BuildPath(level, start, candidate);
                // Must run before the next BuildPath clears the counts. For a walk S, A, B, C, A
                // the frequencies are 0, 2, 1, 1, 2, one per recorded connector.
                for (stConnectorBase* connector : candidate.m_vpConnectors)
                    candidate.m_vFrequencies.push_back(GetSelectionCount(connector));
            }
        }
        open->Clear();
        // The best score wins and a tie keeps the earlier candidate: once 5 is held, another 5
        // does not replace it. Candidates are copied, not moved, because later levels compare them
        // again.
        for (const gtbDomainPath& candidate : candidates)
            if (open->m_fScore < candidate.m_fScore)
                *open = candidate;
    }
}
