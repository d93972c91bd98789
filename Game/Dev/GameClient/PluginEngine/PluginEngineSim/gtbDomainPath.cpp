/*
 * Keeps a path as parallel lists of connectors and plugs, with frequencies, a score, a counter and
 * a valid flag, and saves and loads it. Connectors are saved as references, but a plug is saved as
 * its owner connector plus its index there. Loading therefore takes two steps: Serialize fills
 * m_vpLoadConnectors and m_vLoadPlugIndices, and ResolvePlugs turns them into plug pointers once
 * the save has resolved the connectors.
 */
#include "gtbDomainPath.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "strTrackTypes.h"

namespace
{
// A connector reference through the save's relocation; 4 zero bytes without a save.
bool GtbSerializeConnector(oxStreamIO& stream, cbSave* save, stConnectorBase*& slot)
{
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
    // Dividing the bytes left avoids the overflow that count * size could have: with 20 bytes left
    // and 8 per entry, 2 fit and 3 are refused. An unknown chunk size accepts any count.
    if (left == cbSerializeTag::E_SIZE_UNKNOWN || count <= left / size)
        return true;
    OX_ERROR("PluginEngineSim", "gtbDomainPath::Serialize : %u %s, more than the chunk holds", count, what);
    return false;
}

u32 GtbPlugIndex(const stConnectorBase* connector, const stConnectorPlug* plug)
{
    for (u32 i = 0; connector && i < connector->GetPlugCount(); ++i)
        if (connector->GetPlug(i) == plug)
            return i;
    // Also the answer for a null connector or a plug not found, so 0 alone does not prove that the
    // first plug was meant.
    return 0;
}
} // namespace

// The two load lists are not copied, so a path just loaded has to go through ResolvePlugs before
// it is copied.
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

void gtbDomainPath::AddStep(stConnectorBase* connector, stConnectorPlug* plug)
{
    m_vpConnectors.push_back(connector);
    m_vpPlugs.push_back(plug);
}

// Call once after each load. Without load lists every plug becomes null, as does one whose owner
// is null or whose index is out of range, such as index 3 on a connector with two plugs.
void gtbDomainPath::ResolvePlugs()
{
    for (u32 i = 0; i < m_vpPlugs.size(); ++i)
    {
        stConnectorBase* owner = i < m_vpLoadConnectors.size() ? m_vpLoadConnectors[i] : nullptr;
        const u32 index = i < m_vLoadPlugIndices.size() ? m_vLoadPlugIndices[i] : 0;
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
        Clear();
        m_vpLoadConnectors.clear();
        m_vLoadPlugIndices.clear();
    }
    const u16 version = tag.GetVersion();
    if (version < 1)
        return true;

    u32 count = (u32)m_vpConnectors.size();
    // The count is checked before anything is allocated, so a damaged chunk cannot ask for a huge
    // list.
    if (stream.SerializeU32(count) != 1 || (reading && !GtbCountFits(tag, count, 4, "connectors")))
        return false;
    if (reading)
    {
        // Sized in full before the loop, because each slot is handed to the save by reference and
        // must not move. The zero frequencies remain only for version 1 chunks, one per connector.
        m_vpConnectors.assign(count, nullptr);
        m_vFrequencies.assign(count, 0);
    }
    for (stConnectorBase*& connector : m_vpConnectors)
        if (!GtbSerializeConnector(stream, save, connector))
            return false;

    u32 plugs = (u32)m_vpPlugs.size();
    // Eight bytes per plug: four for the owner reference and four for the index.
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
        // A null plug is written as a null owner with index 0, which ResolvePlugs turns back into
        // null.
        stConnectorBase* owner = nullptr;
        u32 index = 0;
        if (!reading && m_vpPlugs[i])
        {
            owner = m_vpPlugs[i]->GetOwner();
            index = GtbPlugIndex(owner, m_vpPlugs[i]);
        }
        // Reading targets the list that outlives this call, so the reference can be resolved
        // later; writing uses the local owner.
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

    // Frequencies came with version 2 and stand last, so an older chunk simply ends here. Their
    // count is stored separately and need not equal the number of connectors.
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
