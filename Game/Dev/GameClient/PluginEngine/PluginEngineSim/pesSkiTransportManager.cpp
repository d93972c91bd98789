/*
 * Keeps the lists of ski lines and slopes in step with the components added and removed, and
 * publishes figures per ski level to Lua. Ignite sets the pool-name filters that Update matches
 * against, connects the grid's move callback and registers the piste filters; Stop undoes the
 * connection and the registration. The lists hold plain pointers that this class never deletes.
 * Saved lists pass through SceneSerialize first and are adopted once the pointers-resolved
 * notification arrives.
 */
#include "pesSkiTransportManager.h"

#include <lua.h>

#include "ceEntity.h"
#include "cmNotificationIds.h"
#include "oxEnumText.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesManagerLayer.h"
#include "pesViewLinks.h"
#include "sbGridManager.h"
#include "stCoTransportLine.h"
#include "strTrackManager.h"

namespace
{
constexpr s32 k_NotifySkiListed = 37;
constexpr s32 k_NotifySkiUnlisted = 38;
} // namespace

pesSkiTransportManager::pesSkiTransportManager() { m_sName = s_szInstanceName; }

// The callback captures this, so it must be cut off before the manager is gone.
pesSkiTransportManager::~pesSkiTransportManager() { m_oMoveConnection.disconnect(); }

void pesSkiTransportManager::OnNotify(s32 type, s32 param, void* data)
{
    // Adoption waits for this notification and runs before the base class handles it, so the base
    // already finds the lists adopted.
    if (type == E_NOTIFY_POINTERS_RESOLVED)
    {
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
    // Dropping an earlier connection first keeps a repeated Ignite from computing levels twice per
    // move.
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
    // The flag allows one registration between Ignite and Stop. If the link is not set yet the
    // flag stays false, and a later Ignite tries again.
    if (!m_bPisteFilters && links.m_pfnRegisterPisteFilters)
    {
        links.m_pfnRegisterPisteFilters();
        m_bPisteFilters = true;
    }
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
    // Cleared even when there is no unregister link, so the next Ignite registers afresh.
    m_bPisteFilters = false;
    return result;
}

void pesSkiTransportManager::OnEntityMoved(ceEntity* entity, const sbMoveContext&)
{
    // The filter is empty until Ignite has set it, and no component can be looked up before that.
    if (!entity || m_SkiLineFilter.IsEmpty())
        return;
    if (auto* line = dynamic_cast<pesCoSkiLine*>(entity->GetComponentByName(m_SkiLineFilter.c_str())))
        line->ComputeLevels();
}

bool pesSkiTransportManager::ExportToLua(lua_State* state, s32 tableIndex)
{
    if (!state)
        return false;
    // Pushing the new tables would shift a relative index, so it is made absolute first: with 5
    // values on the stack, -1 becomes 5. Pseudo-indexes such as the registry do not depend on the
    // stack top and pass through unchanged.
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX)
        tableIndex = lua_gettop(state) + tableIndex + 1;
    constexpr u32 kLevels = pesESkiLevel_COUNT;
    f64 lines[kLevels] = {};
    f64 tourists[kLevels] = {};
    f64 lengths[kLevels] = {};
    for (pesCoSkiLine* line : m_vpSkiLines)
    {
        if (!line)
            continue;
        // As an unsigned number a negative level becomes huge, so the single test below rejects
        // both ends of the range.
        const u32 level = (u32)line->GetSkiLevel();
        if (level >= kLevels)
            continue;
        lines[level] += 1.0;
        tourists[level] += (f64)line->GetTourists().size();
        // A line without a transport line still counts as a line and for its tourists; it just
        // adds no length.
        if (const stCoTransportLine* transport = line->GetTransportLine())
            lengths[level] += (f64)transport->GetLength(false);
    }
    // Turns the tourist sum into an average per line, which is what goes out under "TouristCount".
    // Levels without lines are skipped to avoid dividing by zero.
    for (u32 level = 0; level < kLevels; ++level)
        if (lines[level] > 0.0)
            tourists[level] /= lines[level];
    lua_newtable(state);
    const struct
    {
        const char* m_szKey;
        const f64* m_pValues;
    } tables[] = {{"SkiLineCount", lines}, {"TouristCount", tourists}, {"SkiLineLength", lengths}};
    const oxEnumText<pesESkiLevel>& names = *oxEnumText<pesESkiLevel>::s_GetInstance();
    for (const auto& table : tables)
    {
        lua_newtable(state);
        for (u32 level = 0; level < kLevels; ++level)
        {
            const oxFixedString* name = names.GetText((s32)level);
            // Adding 0.5 before the cast rounds to nearest, as no value is negative: 10 tourists
            // on 3 lines average 3.33 and are published as 3.
            lua_pushinteger(state, (lua_Integer)(table.m_pValues[level] + 0.5));
            lua_setfield(state, -2, name ? name->c_str() : "");
        }
        lua_setfield(state, -2, table.m_szKey);
    }
    // Pops the finished table, which leaves the stack at the height the caller had.
    lua_setfield(state, tableIndex, "SkiLineInfos");
    return true;
}

bool pesSkiTransportManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag chunk(stream, E_CHUNK_VERSION);
    if (!chunk.IsValid())
        return false;
    // Any other header id counts as success and leaves both lists alone.
    if (save.GetHeaderId() != 0)
        return true;
    if (!m_oSavedLines.Serialize(stream, save, chunk, m_vpSkiLines, s_szInstanceName))
        return false;
    // Chunks of version 0 hold the lines only: the slopes stay as they are.
    if (chunk.GetVersion() >= 1 && !m_oSavedSlopes.Serialize(stream, save, chunk, m_vpSkiSlopes, s_szInstanceName))
    {
        // The lines went through already, so they are dropped to keep half a chunk from being
        // adopted later.
        m_oSavedLines.Discard(save);
        return false;
    }
    return true;
}

bool pesSkiTransportManager::CanSave(s32) { return true; }

bool pesSkiTransportManager::Reset(s32 flag)
{
    // Only flag 0 empties the lists, and it does so without notifications and without raising the
    // changed flag.
    if (flag == 0)
    {
        m_vpSkiLines.clear();
        m_vpSkiSlopes.clear();
    }
    return true;
}

void pesSkiTransportManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    // Sent after the list is updated, so a receiver that reads the lists already finds the
    // component there.
    if (Update(component, true))
        cmNotification::SendAll(E_NOTIFY_ALL, k_NotifySkiListed, 0, component);
}

void pesSkiTransportManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (Update(component, false))
        cmNotification::SendAll(E_NOTIFY_ALL, k_NotifySkiUnlisted, 0, component);
}

// A component must match by class and by pool name. Adding always counts as a match, whereas
// removing counts only if the component was listed, so an unknown one triggers no notification.
// Null fails both casts and gives false.
bool pesSkiTransportManager::Update(ceComponent* component, bool add)
{
    bool matched = false;
    auto* line = dynamic_cast<pesCoSkiLine*>(component);
    if (line && pesIsOfPool(component, m_SkiLineFilter))
    {
        if (add)
            m_vpSkiLines.push_back(line);
        if (add || pesEraseFirst(m_vpSkiLines, component))
        {
            // Set for lines only; slope changes do not raise it.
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
