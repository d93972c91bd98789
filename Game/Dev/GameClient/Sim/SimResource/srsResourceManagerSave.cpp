// The resource manager's save chunk: the in-city market totals, each type's
// state with (from version 2) its name, and the agent list as save ids.
#include <strings.h>

#include <vector>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scCoResourceAgent.h"
#include "srsResourceChunk.h"
#include "srsResourceManager.h"
#include "srsResourceTransaction.h"
#include "srsResourceType.h"

namespace
{
constexpr const char* kSaveModule = "SimResource";
constexpr const char* kSaveWho = "srsResourceManager::SceneSerialize";
// The least bytes of a saved type: a state chunk (a header and its 8 bytes of version 0),
// and a name's length from version 2.
constexpr u32 kLeastStateBytes = 12;
constexpr u32 kLeastNameBytes = 4;
constexpr u32 kPointerBytes = 4;
} // namespace

bool srsResourceManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    return SceneSerializeAt(stream, save, E_CHUNK_VERSION);
}

bool srsResourceManager::SceneSerializeAt(oxStreamIO& stream, cbSave& save, u16 writeVersion)
{
    cbSerializeTag tag(stream, stream.IsLoading() ? (u16)E_CHUNK_VERSION : writeVersion);
    if (!tag.IsValid())
        return false;
    if (!stream.IsLoading())
        return WriteChunk(stream, save, writeVersion);
    if (ReadChunk(stream, save, tag, tag.GetVersion()))
        return true;
    tag.Skip();
    return false;
}

bool srsResourceManager::WriteChunk(oxStreamIO& stream, cbSave& save, u16 version)
{
    if (version >= 1)
    {
        stream.SerializeU32(m_uInCityMarketProduction);
        stream.SerializeU32(m_uInCityMarketConsumption);
    }
    u32 count = (u32)m_vpResourceTypes.size();
    stream.SerializeU32(count);
    bool written = true;
    for (srsResourceType* type : m_vpResourceTypes)
    {
        srsResourceType empty;
        written = (type ? *type : empty).Serialize(stream, save) && written;
    }
    if (version >= 2)
        for (srsResourceType* type : m_vpResourceTypes)
        {
            oxString name(type ? type->GetName().c_str() : "");
            name.SerializeStr(stream);
        }
    u32 agents = (u32)m_vpResourceAgents.size();
    stream.SerializeU32(agents);
    for (scCoResourceAgent* agent : m_vpResourceAgents)
        save.SerializePointer(agent, srsESaveTag_RESOURCEAGENT);
    return written;
}

// Everything is read before anything changes, so a refused chunk leaves the manager as it
// was. An empty chunk (the base manager's form) holds no type and no agent.
bool srsResourceManager::ReadChunk(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, u16 version)
{
    const bool empty = tag.GetBytesLeft() == 0;
    u32 production = m_uInCityMarketProduction;
    u32 consumption = m_uInCityMarketConsumption;
    u32 count = 0;
    const u32 fixedBytes = (version >= 1 ? 8u : 0u) + 4u;
    if (!empty)
    {
        if (!srsCheckChunkRoom(tag, stream, fixedBytes, kSaveWho, kSaveModule))
            return false;
        if (version >= 1)
        {
            stream.SerializeU32(production);
            stream.SerializeU32(consumption);
        }
        stream.SerializeU32(count);
        const u32 leastType = kLeastStateBytes + (version >= 2 ? kLeastNameBytes : 0u);
        if (!srsCountFits(tag, stream, count, leastType, kSaveWho, kSaveModule))
            return false;
    }
    std::vector<srsResourceTypeState> states(count);
    for (srsResourceTypeState& state : states)
        if (!state.Serialize(stream, save))
        {
            OX_ERROR(kSaveModule, "%s: a type state of the chunk of version %u is damaged", kSaveWho, (u32)version);
            return false;
        }
    std::vector<oxString> names(version >= 2 ? count : 0u);
    const u32 namesStart = stream.Tell();
    const u32 namesRoom = tag.GetBytesLeft();
    for (oxString& name : names)
        if (!name.SerializeStr(stream) || stream.Tell() - namesStart > namesRoom)
        {
            OX_ERROR(kSaveModule, "%s: the names of the chunk of version %u run past its end", kSaveWho, (u32)version);
            return false;
        }
    u32 agents = 0;
    if (!empty)
    {
        if (!srsCheckChunkRoom(tag, stream, 4, kSaveWho, kSaveModule))
            return false;
        stream.SerializeU32(agents);
        if (!srsCountFits(tag, stream, agents, kPointerBytes, kSaveWho, kSaveModule))
            return false;
    }
    // The bytes are there: every pointer reads. Slots of an earlier load stop waiting first.
    for (scCoResourceAgent*& slot : m_vpResourceAgents)
        save.CancelPending(&slot);
    m_vpResourceAgents.assign(agents, nullptr);
    for (scCoResourceAgent*& slot : m_vpResourceAgents)
        save.SerializePointer(slot, srsESaveTag_RESOURCEAGENT);
    // The pointers resolve later in the load: look-ups scan the list until notification 14.
    ClearAgentSet();
    m_bAgentTableStale = true;
    if (version >= 1)
    {
        m_uInCityMarketProduction = production;
        m_uInCityMarketConsumption = consumption;
    }
    for (srsResourceType* type : m_vpResourceTypes)
    {
        if (!type)
            continue;
        if (version < 2)
        {
            type->GetState().m_eHealthState = srsERessourceHealth_Normal;
            continue;
        }
        // The later of two saved types of one name wins.
        for (u32 i = 0; i < count; ++i)
            if (strcasecmp(names[i].c_str(), type->GetName().c_str()) == 0)
                type->GetState() = states[i];
    }
    return true;
}
