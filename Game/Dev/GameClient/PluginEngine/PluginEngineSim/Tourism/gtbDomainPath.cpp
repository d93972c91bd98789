/*
 * Holds a path's connectors and plugs as parallel lists, saves and loads them, and describes the
 * path to Lua. A plug is saved as its owning connector and its index there. Loading puts that pair
 * in the load lists and leaves the plugs null until ResolvePlugs runs, which has to wait until the
 * connector references are in place. AddStep adds no frequency, so that list can be shorter than
 * the connectors, and WriteToLua then takes 0.
 */
#include "gtbDomainPath.h"

#include <lua.h>

#include <algorithm>
#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesNewManagerTourist.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "strTrackTypes.h"

namespace
{
// A connector reference through the save's relocation; 4 zero bytes without a save.
bool GtbSerializeConnector(oxStreamIO& stream, cbSave* save, stConnectorBase*& slot)
{
    // The zero keeps the place of a reference, so the fields after it are still found. Loading
    // gives a null connector, and writing leaves the slot untouched.
    if (!save)
    {
        u32 none = 0;
        const bool ok = stream.SerializeU32(none) == 1;
        if (stream.IsLoading())
            slot = nullptr;
        return ok;
    }
    save->SerializePointer(slot, strESaveTag_CONNECTOR);
    return true;
}

// A count of entries of size bytes each that the chunk can hold.
bool GtbCountFits(cbSerializeTag& tag, u32 count, u32 size, const char* what)
{
    const u32 left = tag.GetBytesLeft();
    // Checked before the lists are sized from a count in the chunk. With 40 bytes left and 8 per
    // entry, 5 pass and 6 are refused. Dividing avoids the overflow that count * size could have
    // in 32 bits. An unknown size lets any count through.
    if (left == cbSerializeTag::E_SIZE_UNKNOWN || count <= left / size)
        return true;
    OX_ERROR("PluginEngineSim", "gtbDomainPath::Serialize : %u %s, more than the chunk holds", count, what);
    return false;
}

// A null connector or a plug that is not found gives 0, the same as the connector's first plug.
u32 GtbPlugIndex(const stConnectorBase* connector, const stConnectorPlug* plug)
{
    for (u32 i = 0; connector && i < connector->GetPlugCount(); ++i)
        if (connector->GetPlug(i) == plug)
            return i;
    return 0;
}
} // namespace

void gtbDomainPath::CopyFrom(const gtbDomainPath& other)
{
    m_vpConnectors = other.m_vpConnectors;
    m_vpPlugs = other.m_vpPlugs;
    m_vFrequencies = other.m_vFrequencies;
    m_fScore = other.m_fScore;
    m_uCounter = other.m_uCounter;
    m_bValid = other.m_bValid;
}

void gtbDomainPath::Clear()
{
    m_vpConnectors.clear();
    m_vpPlugs.clear();
    m_vFrequencies.clear();
    m_uCounter = 0;
    m_fScore = E_CLEARED_SCORE;
    m_bValid = false;
}

// A null plug is stored too, so both lists keep the same length and one index serves both.
void gtbDomainPath::AddStep(stConnectorBase* connector, stConnectorPlug* plug)
{
    m_vpConnectors.push_back(connector);
    m_vpPlugs.push_back(plug);
}

// Meant to run once after a load. On a path whose load lists are empty, it sets every plug to
// null.
void gtbDomainPath::ResolvePlugs()
{
    for (u32 i = 0; i < m_vpPlugs.size(); ++i)
    {
        stConnectorBase* owner = i < m_vpLoadConnectors.size() ? m_vpLoadConnectors[i] : nullptr;
        const u32 index = i < m_vLoadPlugIndices.size() ? m_vLoadPlugIndices[i] : 0;
        // The connector may have fewer plugs than when the index was saved, so the index is
        // checked against its present count.
        m_vpPlugs[i] = owner && index < owner->GetPlugCount() ? owner->GetPlug(index) : nullptr;
    }
    m_vpLoadConnectors.clear();
    m_vLoadPlugIndices.clear();
}

bool gtbDomainPath::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool reading = stream.IsLoading();
    if (reading)
    {
        // Done before the version check, so even a chunk without fields leaves an empty path.
        // Clear does not touch the load lists, hence the two lines after it.
        Clear();
        m_vpLoadConnectors.clear();
        m_vLoadPlugIndices.clear();
    }
    const u16 version = tag.GetVersion();
    if (version < 1)
        return true;

    u32 count = (u32)m_vpConnectors.size();
    if (stream.SerializeU32(count) != 1 || (reading && !GtbCountFits(tag, count, 4, "connectors")))
        return false;
    if (reading)
    {
        // All slots exist before the first reference is read, so none of them moves while the list
        // is being filled.
        m_vpConnectors.assign(count, nullptr);
        // A version 1 chunk has no frequencies, and these zeros then remain, one per connector.
        m_vFrequencies.assign(count, 0);
    }
    for (stConnectorBase*& connector : m_vpConnectors)
        if (!GtbSerializeConnector(stream, save, connector))
            return false;

    u32 plugs = (u32)m_vpPlugs.size();
    // Each plug takes 8 bytes, 4 for the connector's reference and 4 for the index.
    if (stream.SerializeU32(plugs) != 1 || (reading && !GtbCountFits(tag, plugs, 8, "plugs")))
        return false;
    if (reading)
    {
        m_vpPlugs.assign(plugs, nullptr);
        m_vpLoadConnectors.assign(plugs, nullptr);
        m_vLoadPlugIndices.assign(plugs, 0);
    }
    for (u32 i = 0; i < plugs; ++i)
    {
        stConnectorBase* owner = nullptr;
        u32 index = 0;
        // A null plug is written as no owner and index 0, which ResolvePlugs turns back into null.
        if (!reading && m_vpPlugs[i])
        {
            owner = m_vpPlugs[i]->GetOwner();
            index = GtbPlugIndex(owner, m_vpPlugs[i]);
        }
        // Reading has to fill the lasting entry in the load list, while writing only needs the
        // local owner.
        stConnectorBase*& slot = reading ? m_vpLoadConnectors[i] : owner;
        if (!GtbSerializeConnector(stream, save, slot) || stream.SerializeU32(index) != 1)
            return false;
        if (reading)
            m_vLoadPlugIndices[i] = index;
    }

    u8 valid = m_bValid ? 1 : 0;
    if (stream.SerializeF32(m_fScore) != 1 || stream.SerializeU32(m_uCounter) != 1 || stream.SerializeU8(valid) != 1)
        return false;
    m_bValid = valid != 0;

    // Version 1 chunks end here, so reading on would run past their fields.
    if (version < 2)
        return true;
    u32 frequencies = (u32)m_vFrequencies.size();
    if (stream.SerializeU32(frequencies) != 1 || (reading && !GtbCountFits(tag, frequencies, 4, "frequencies")))
        return false;
    if (reading)
        m_vFrequencies.assign(frequencies, 0);
    for (u32& frequency : m_vFrequencies)
        if (stream.SerializeU32(frequency) != 1)
            return false;
    return true;
}

ceComponent* gtbDomainPath::s_ComponentOf(const stConnectorBase* connector, const char* pool)
{
    ceEntity* entity = connector ? connector->GetEntity() : nullptr;
    return entity ? entity->GetComponentByName(pool) : nullptr;
}

bool gtbDomainPath::s_AppendConnector(lua_State* L, s32 list, stConnectorBase* connector, u32 frequency)
{
    if (!connector)
        return false;
    // The pushes below shift relative positions, so the index is made absolute first: with 5
    // values on the stack, -1 becomes 5. Pseudo-indices do not move and are left alone.
    if (list < 0 && list > LUA_REGISTRYINDEX)
        list = lua_gettop(L) + list + 1;
    const char* type = nullptr;
    pesCoGemTourismBuilding* building = nullptr;
    pesCoSkiLine* line = nullptr;
    switch (connector->GetKind())
    {
    case stEConnectorKind_BUILDING:
        building =
            dynamic_cast<pesCoGemTourismBuilding*>(s_ComponentOf(connector, pesCoGemTourismBuilding::s_szPoolName));
        type = building ? "Building" : nullptr;
        break;
    case stEConnectorKind_JUNCTION:
        type = "Junction";
        break;
    case stEConnectorKind_LINE:
        line = dynamic_cast<pesCoSkiLine*>(s_ComponentOf(connector, pesCoSkiLine::s_szPoolName));
        // A line connector without a ski line counts as a shuttle when its entity has a slope
        // component; with neither, it is refused.
        type = line ? "Line" : s_ComponentOf(connector, pesCoSkiSlope::s_szPoolName) ? "Shuttle" : nullptr;
        break;
    default:
        break;
    }
    // Nothing has been pushed up to here, so a refusal leaves the stack and the list as they were.
    if (!type)
        return false;
    lua_newtable(L);
    const s32 entry = lua_gettop(L);
    lua_pushstring(L, type);
    lua_setfield(L, entry, "ConnectorType");
    lua_pushinteger(L, (lua_Integer)pesNewManagerTourist::s_ConnectorId(connector));
    lua_setfield(L, entry, "ConnectorPointer");
    lua_pushinteger(L, (lua_Integer)frequency);
    lua_setfield(L, entry, "Frequency");
    if (building)
        building->GetLuaInfo(L, entry);
    else if (line)
        line->GetLuaInfo(L, entry);
    // Stores the entry behind the last one and pops it: a list of 3 gets index 4.
    lua_rawseti(L, list, (s32)lua_objlen(L, list) + 1);
    return true;
}

void gtbDomainPath::WriteToLua(lua_State* L, s32 table) const
{
    if (table < 0 && table > LUA_REGISTRYINDEX)
        table = lua_gettop(L) + table + 1;
    lua_pushinteger(L, (lua_Integer)m_uCounter);
    lua_setfield(L, table, "Counter");
    // The fraction cut; a score beyond 32 bits or NaN saturates or reads 0.
    const f64 score = std::isnan(m_fScore) ? 0.0 : std::trunc((f64)m_fScore);
    lua_pushinteger(L, (lua_Integer)std::clamp(score, -2147483648.0, 2147483647.0));
    lua_setfield(L, table, "Score");
    lua_pushboolean(L, m_bValid ? 1 : 0);
    lua_setfield(L, table, "Valid");
    lua_newtable(L);
    const s32 connectors = lua_gettop(L);
    // The frequency is looked up by the connector's own position, but refused connectors leave no
    // gap in the Lua list. If the second of three is refused, the third lands at index 2 with its
    // own frequency.
    for (u32 i = 0; i < m_vpConnectors.size(); ++i)
        s_AppendConnector(L, connectors, m_vpConnectors[i], i < m_vFrequencies.size() ? m_vFrequencies[i] : 0u);
    lua_setfield(L, table, "Connectors");
}
