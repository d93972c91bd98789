/*
 * Keeps the lists of ski lines and slopes in step with component arrivals and removals, and works
 * out statistics, alerts and entrance counts. Ignite sets the pool name filters with which
 * listing, move handling and entrance counting look components up, so these depend on it having
 * run. Loading takes two steps: SceneSerialize reads both saved lists, and OnNotify has them
 * adopted into the live lists once pointers are resolved. Later additions and removals go through
 * Update, which also asks for new piste colours.
 */
#include "pesSkiTransportManager.h"

#include <lua.h>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmNotificationIds.h"
#include "oxEnumText.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesManagerLayer.h"
#include "pesViewLinks.h"
#include "saCoSimAlert.h"
#include "saSimAlertManager.h"
#include "scHistoLua.h"
#include "sbCoEntityPosition.h"
#include "sbGridManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stCoTransportLine.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"
#include "stoCoParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "strTrackManager.h"

namespace
{
constexpr s32 k_NotifySkiListed = 37;
constexpr s32 k_NotifySkiUnlisted = 38;
constexpr u32 k_SkiLevels = pesESkiLevel_COUNT;

// A sub-table of the table on top of the stack: each level's value under the
// level's name, rounded to the nearest whole number.
void SkiTransportLevelTable(lua_State* state, const char* key, const f64* values)
{
    const oxEnumText<pesESkiLevel>& names = *oxEnumText<pesESkiLevel>::s_GetInstance();
    lua_newtable(state);
    for (u32 level = 0; level < k_SkiLevels; ++level)
    {
        const oxFixedString* name = names.GetText((s32)level);
        // Adding 0.5 before the truncating cast rounds halves up for the non-negative sums and
        // averages passed in: 3.5 becomes 4, 3.4 becomes 3.
        lua_pushinteger(state, (lua_Integer)(values[level] + 0.5));
        lua_setfield(state, -2, name ? name->c_str() : "");
    }
    lua_setfield(state, -2, key);
}

template <class Component>
Component* SkiTransportComponentOf(const ceEntity* entity, s32 type)
{
    return entity ? dynamic_cast<Component*>(entity->GetComponent(type)) : nullptr;
}
} // namespace

pesSkiTransportManager::pesSkiTransportManager() { m_sName = s_szInstanceName; }

// The move callback captures this, so the connection must be cut here too when Stop has not run.
pesSkiTransportManager::~pesSkiTransportManager() { m_oMoveConnection.disconnect(); }

void pesSkiTransportManager::OnNotify(s32 type, s32 param, void* data)
{
    if (type == E_NOTIFY_POINTERS_RESOLVED)
    {
        // Only now can the saved references be matched to live components. The base class is
        // notified afterwards, when both lists are filled.
        m_oSavedLines.Adopt(m_vpSkiLines, pesCoSkiLine::s_szPoolName, s_szInstanceName);
        m_oSavedSlopes.Adopt(m_vpSkiSlopes, pesCoSkiSlope::s_szPoolName, s_szInstanceName);
    }
    ceComponentManager::OnNotify(type, param, data);
}

bool pesSkiTransportManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    m_SkiLineFilter = pesCoSkiLine::s_szPoolName;
    m_SkiSlopeFilter = pesCoSkiSlope::s_szPoolName;
    // Assigning to a boost connection does not cut the one it held. Without this line a second
    // Ignite would leave two callbacks, and one move would recompute a line twice.
    m_oMoveConnection.disconnect();
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        m_oMoveConnection = grid->ConnectMoveCallback(
            [this](ceEntity* entity, const sbMoveContext& move) { OnEntityMoved(entity, move); });
    // A city without ski vehicles is no fault: the type stays -1.
    m_iSkiVehicleType = -1;
    if (const strTrackManager* tracks = strTrackManager::s_FindInstance())
    {
        const u32 ski = tracks->GetVehicleTypeId("Ski", false);
        if (ski != strTrackManager::E_NO_VEHICLE)
            m_iSkiVehicleType = (s32)ski;
    }
    const pesViewLinks& links = pesViewLinks::s_Get();
    // The flag keeps a repeated Ignite from registering the filters twice. While the hook is unset
    // it stays false, so a later Ignite tries again.
    if (!m_bPisteFilters && links.m_pfnRegisterPisteFilters)
    {
        links.m_pfnRegisterPisteFilters();
        m_bPisteFilters = true;
    }
    // Comes after the vehicle type lookup because the request takes the ski vehicle as its start
    // vehicle.
    FillSkiPathRequest();
    m_bSkiLinesChanged = true;
    return result;
}

bool pesSkiTransportManager::Stop()
{
    const bool result = ceComponentManager::Stop();
    m_oMoveConnection.disconnect();
    const pesViewLinks& links = pesViewLinks::s_Get();
    if (m_bPisteFilters && links.m_pfnUnregisterPisteFilters)
        links.m_pfnUnregisterPisteFilters();
    // Cleared even when the hook is gone, so the next Ignite registers again.
    m_bPisteFilters = false;
    return result;
}

void pesSkiTransportManager::OnEntityMoved(ceEntity* entity, const sbMoveContext&)
{
    if (!entity || m_SkiLineFilter.IsEmpty())
        return;
    if (auto* line = dynamic_cast<pesCoSkiLine*>(entity->GetComponentByName(m_SkiLineFilter.c_str())))
        line->ComputeLevels();
}

bool pesSkiTransportManager::ExportToLua(lua_State* state, s32 tableIndex)
{
    if (!state)
        return false;
    // A relative index such as -1 would mean the new table as soon as lua_newtable pushes it, so
    // it is made absolute first.
    tableIndex = scHistoAbsIndex(state, tableIndex);
    f64 lines[k_SkiLevels] = {};
    f64 tourists[k_SkiLevels] = {};
    f64 lengths[k_SkiLevels] = {};
    for (pesCoSkiLine* line : m_vpSkiLines)
    {
        if (!line)
            continue;
        const u32 level = (u32)line->GetSkiLevel();
        if (level >= k_SkiLevels)
            continue;
        lines[level] += 1.0;
        tourists[level] += (f64)line->GetTouristCount();
        if (const stCoTransportLine* transport = line->GetTransportLine())
            lengths[level] += (f64)transport->GetLength(false);
    }
    // Turns the tourist sums into averages: two lines with 3 and 4 tourists give 3.5, exported as
    // 4. A level without lines keeps 0 instead of dividing by zero.
    for (u32 level = 0; level < k_SkiLevels; ++level)
        if (lines[level] > 0.0)
            tourists[level] /= lines[level];
    lua_newtable(state);
    SkiTransportLevelTable(state, "SkiLineCount", lines);
    SkiTransportLevelTable(state, "TouristCount", tourists);
    SkiTransportLevelTable(state, "SkiLineLength", lengths);
    lua_setfield(state, tableIndex, "SkiLineInfos");
    return true;
}

// The kind of building decides both the alert name and the vehicle to look for. A park entrance
// takes precedence: the prototype's activity section is read only when there is none.
bool pesSkiTransportManager::CheckBuildingConnection(sbCoEntityPosition* position)
{
    ceEntity* entity = position ? position->GetEntity() : nullptr;
    auto* alerts = SkiTransportComponentOf<saCoSimAlert>(entity, saSimAlertManager::E_COMPONENT_TYPE);
    if (!alerts)
        return true;
    const bool station = entity->GetComponent(stoCoParkEntrance::E_COMPONENT_TYPE) != nullptr;
    bool domain = false;
    if (!station && entity->GetPrototype())
    {
        const auto* activity = dynamic_cast<const stoPsTouristActivity*>(
            entity->GetPrototype()->GetSection(stoPsTouristActivity::E_SECTION_TYPE, false));
        domain = activity && activity->IsDomainEnabled();
    }
    const oxFixedString name(station ? s_szStationUnplugged : (domain ? s_szDomainUnplugged : s_szBuildingUnplugged));
    // Removed before the test so that repeated checks neither stack the alert nor leave it on a
    // building connected since.
    alerts->Remove(name);
    // Stations and domains must reach a piste or lift; other buildings any track.
    const s32 vehicle = (station || domain) ? m_iSkiVehicleType : -1;
    const stConnectorBuilding* plug = position->GetPlug();
    // A vehicle of -1 accepts any track. Stations and domains are tested that way too when Ignite
    // found no ski vehicle. A building without a plug counts as unconnected.
    const bool connected = plug && plug->IsConnected(vehicle);
    if (!connected)
        alerts->Add(name, nullptr);
    return connected;
}

// Goes from the entrance to its company and through the member buildings that are park entrances,
// so the stored total covers the company and not just this entrance. The company's other entrances
// keep their old figures until they are passed in themselves.
bool pesSkiTransportManager::CountSkiLinesAtEntrances(stoCoParkEntrance* entrance, u32* counters)
{
    u32 local[k_SkiLevels] = {};
    u32* counts = counters ? counters : local;
    const auto* agent = SkiTransportComponentOf<sgmCoCompanyAgent>(entrance ? entrance->GetEntity() : nullptr,
                                                                   sgmCoCompanyAgent::E_COMPONENT_TYPE);
    const sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    if (!company)
        return false;
    f32 length = 0.0f;
    for (const sgmCoCompanyAgent* member : company->GetMembers())
    {
        const ceEntity* building = member ? member->GetEntity() : nullptr;
        if (!building || !building->GetComponent(stoCoParkEntrance::E_COMPONENT_TYPE))
            continue;
        auto* position = SkiTransportComponentOf<sbCoEntityPosition>(building, sbCoEntityPosition::E_COMPONENT_TYPE);
        const stConnectorBuilding* plug = position ? position->GetPlug() : nullptr;
        for (u32 i = 0; plug && i < plug->GetPlugCount(); ++i)
        {
            const stConnectorPlug* door = plug->GetPlug(i);
            const stConnectorBase* connector = door ? door->GetConnectedConnector() : nullptr;
            if (!connector || !connector->IsKindOf(stEConnectorKind_LINE))
                continue;
            const ceEntity* lineEntity = connector->GetEntity();
            const pesCoSkiLine* ski =
                lineEntity ? dynamic_cast<const pesCoSkiLine*>(lineEntity->GetComponentByName(m_SkiLineFilter.c_str()))
                           : nullptr;
            if (!ski)
                continue;
            const auto* transport =
                SkiTransportComponentOf<stCoTransportLine>(lineEntity, stCoTransportLine::E_COMPONENT_TYPE);
            // The line is skied from the entrance when the entrance holds its first end.
            const bool firstEnd = transport && door->GetLinkedPlug() && door->GetLinkedPlug() == transport->GetPlug(0);
            // A line with both ends at the company's entrances is met at each end: a Blue line
            // with a Black revert level adds one to both counters, and its length twice. Without a
            // transport component the revert level is used.
            const u32 level = (u32)(firstEnd ? ski->GetSkiLevel() : ski->GetRevertSkiLevel());
            if (level < k_SkiLevels)
                ++counts[level];
            if (transport)
                length += transport->GetLength(false);
        }
    }
    // Includes whatever the caller's counters held before: 2 already there and 3 found store 5,
    // while the length covers this call's lines only. GetSkiLiftLuaInfo passes zeroed counters.
    u32 total = 0;
    for (u32 level = 0; level < k_SkiLevels; ++level)
        total += counts[level];
    entrance->SetConnectedLineCount(&total);
    entrance->SetConnectedLineLength(&length);
    return true;
}

void pesSkiTransportManager::GetSkiLiftLuaInfo(lua_State* state, s32 tableIndex, stoCoParkEntrance* entrance)
{
    if (!state)
        return;
    tableIndex = scHistoAbsIndex(state, tableIndex);
    u32 counters[k_SkiLevels] = {};
    if (!CountSkiLinesAtEntrances(entrance, counters))
        return;
    f64 values[k_SkiLevels];
    for (u32 level = 0; level < k_SkiLevels; ++level)
        values[level] = (f64)counters[level];
    lua_newtable(state);
    SkiTransportLevelTable(state, "SkiLineCount", values);
    lua_setfield(state, tableIndex, "SkiLiftInfos");
}

bool pesSkiTransportManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag chunk(stream, E_CHUNK_VERSION);
    if (!chunk.IsValid())
        return false;
    // Only a save with header id 0 carries the lists; for others the chunk stays empty, which
    // counts as success.
    if (save.GetHeaderId() != 0)
        return true;
    if (!m_oSavedLines.Serialize(stream, save, chunk, m_vpSkiLines, s_szInstanceName))
        return false;
    // Chunks of version 0 hold the lines only: the slopes stay as they are.
    if (chunk.GetVersion() >= 1 && !m_oSavedSlopes.Serialize(stream, save, chunk, m_vpSkiSlopes, s_szInstanceName))
    {
        // The lines are already read at this point. Dropping them keeps a failed load from having
        // lines adopted without their slopes.
        m_oSavedLines.Discard(save);
        return false;
    }
    return true;
}

bool pesSkiTransportManager::CanSave(s32) { return true; }

bool pesSkiTransportManager::Reset(s32 flag)
{
    if (flag == 0)
    {
        m_vpSkiLines.clear();
        m_vpSkiSlopes.clear();
    }
    return true;
}

void pesSkiTransportManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (Update(component, true))
        cmNotification::SendAll(E_NOTIFY_ALL, k_NotifySkiListed, 0, component);
}

void pesSkiTransportManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (Update(component, false))
        cmNotification::SendAll(E_NOTIFY_ALL, k_NotifySkiUnlisted, 0, component);
}

bool pesSkiTransportManager::Update(ceComponent* component, bool add)
{
    bool matched = false;
    auto* line = dynamic_cast<pesCoSkiLine*>(component);
    // A matching class alone does not list a component: it must also belong to the pool named by
    // the filter.
    if (line && pesIsOfPool(component, m_SkiLineFilter))
    {
        if (add)
            m_vpSkiLines.push_back(line);
        // On an add the left side ends the test, so the entry just pushed is not erased again. On
        // a removal, a component that was not listed leaves matched false and no notification goes
        // out.
        if (add || pesEraseFirst(m_vpSkiLines, component))
        {
            m_bSkiLinesChanged = true;
            matched = true;
            RaisePisteColour();
        }
    }
    auto* slope = dynamic_cast<pesCoSkiSlope*>(component);
    if (slope && pesIsOfPool(component, m_SkiSlopeFilter))
    {
        if (add)
            m_vpSkiSlopes.push_back(slope);
        // Slopes do not raise the lines-changed flag; only the piste colours are refreshed.
        if (add || pesEraseFirst(m_vpSkiSlopes, component))
        {
            matched = true;
            RaisePisteColour();
        }
    }
    return matched;
}

void pesSkiTransportManager::RaisePisteColour()
{
    if (pesManagerLayer* layers = pesManagerLayer::s_FindInstance())
        layers->SetPisteColorFlag(true);
}
