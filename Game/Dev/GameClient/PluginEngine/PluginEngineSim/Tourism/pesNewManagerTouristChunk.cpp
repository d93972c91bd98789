// The domain manager's save chunk (version 7; versions 1 to 6 read).
#include <algorithm>
#include <cmath>

#include "cbSave.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoGemTourist.h"
#include "pesCoLiveInfoContainer.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesComponentList.h"
#include "pesNewManagerTourist.h"
#include "pesNewManagerTouristLoaded.h"
#include "stConnectorBase.h"
#include "strTrackTypes.h"

namespace
{
// A count of items taking at least minBytes each that the chunk can hold.
bool DomainCountFits(cbSerializeTag& chunk, u32 count, u32 minBytes, const char* what)
{
    // The product is taken in 64 bits so that a damaged count cannot wrap: 0x40000000 items of 4
    // bytes would come to 0 in 32 bits and pass. When the chunk does not know its size, the count
    // is accepted untested.
    const u32 left = chunk.GetBytesLeft();
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && (u64)count * minBytes > (u64)left)
    {
        OX_ERROR("PluginEngineSim", "pesNewManagerTourist::SceneSerialize : %u %s cannot fit in %u bytes", count, what,
                 left);
        return false;
    }
    return true;
}

// Writes the list as a count and references, or reads them into slots.
template <class T, class S>
bool DomainReferences(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk, const oxVector<T*>& list,
                      oxVector<S*>& slots, u32 tag, const char* what)
{
    // The list's own element type T differs from the slot type S, so each pointer is first
    // converted into a local of the type that SerializePointer takes by reference.
    if (!stream.IsLoading())
    {
        u32 count = (u32)list.size();
        stream.SerializeU32(count);
        for (T* item : list)
        {
            S* pointer = item;
            save.SerializePointer(pointer, tag);
        }
        return true;
    }
    u32 count = 0;
    // The count is checked before it sizes the slots, so a damaged one is refused instead of
    // causing a huge allocation. With 40 bytes left, 10 references pass and 11 do not.
    if (stream.SerializeU32(count) != 1 || !DomainCountFits(chunk, count, 4, what))
        return false;
    // The slots get their final size before a reference is read, because pending references are
    // known by the address of their slot. Growing or moving this vector before they are resolved
    // would leave those addresses dangling.
    slots.assign(count, nullptr);
    for (S*& slot : slots)
        save.SerializePointer(slot, tag);
    return true;
}

// Rebuilds a live list from its slots in saved order. A slot counts as dropped when it is null,
// belongs to another pool or fails the cast, so a wrong reference never enters a typed list.
template <class T>
void DomainAdopt(oxVector<T*>& list, const oxVector<ceComponent*>& loaded, const char* poolName, u32& dropped)
{
    const oxFixedString name(poolName);
    list.clear();
    for (ceComponent* component : loaded)
    {
        T* item = pesIsOfPool(component, name) ? dynamic_cast<T*>(component) : nullptr;
        if (item)
            list.push_back(item);
        else
            ++dropped;
    }
}

// Connectors have no pool to test, so here only the null slots are dropped and counted.
void DomainAdoptConnectors(oxVector<stConnectorBase*>& list, const oxVector<stConnectorBase*>& loaded, u32& dropped)
{
    list.clear();
    for (stConnectorBase* connector : loaded)
        if (connector)
            list.push_back(connector);
        else
            ++dropped;
}
} // namespace

// The order of the lists is the file format: writing and reading walk the same sequence, and slot
// set i belongs to entry i of the array in AdoptLoaded. The first list that fails ends the read,
// since the position of whatever follows is then unknown.
bool pesNewManagerTourist::SerializeLists(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk)
{
    Loaded& loaded = *m_pLoaded;
    const oxVector<pesCoGemTourismBuilding*>* lists[8] = {
        &m_vpAllBuildings,    &m_vpHotels,         &m_vpActivities,     &m_vpUtilities,
        &m_vpDomainBuildings, &m_vpTourismOffices, &m_vpDomainShuttles, &m_vpInfluenceQueue};
    for (u32 i = 0; i < 8; ++i)
        if (!DomainReferences(stream, save, chunk, *lists[i], loaded.m_avBuildings[i], ceSaveTag::E_COMPONENT,
                              "buildings"))
            return false;
    return DomainReferences(stream, save, chunk, m_vpTourists, loaded.m_vTourists, ceSaveTag::E_COMPONENT,
                            "tourists") &&
           DomainReferences(stream, save, chunk, m_vpLiveInfo, loaded.m_vLiveInfo, ceSaveTag::E_COMPONENT,
                            "containers") &&
           DomainReferences(stream, save, chunk, m_vpStartConnectors, loaded.m_vStartConnectors, strESaveTag_CONNECTOR,
                            "start connectors") &&
           DomainReferences(stream, save, chunk, m_vpSkiLines, loaded.m_vSkiLines, ceSaveTag::E_COMPONENT,
                            "ski lines") &&
           DomainReferences(stream, save, chunk, m_vpSkiSlopes, loaded.m_vSkiSlopes, ceSaveTag::E_COMPONENT,
                            "ski slopes");
}

// Fields are stored without names, so their order is fixed, and later additions sit behind a
// version test at the end. An older chunk simply stops supplying values there, and the members
// concerned are not read.
bool pesNewManagerTourist::SerializeValues(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk, u16 version)
{
    const bool reading = stream.IsLoading();
    u32 chats = (u32)m_vChatQueue.size();
    if (stream.SerializeU32(chats) != 1 || (reading && !DomainCountFits(chunk, chats, 4, "chat lines")))
        return false;
    // The lines are created empty first, so that the loop below can serve both directions: it
    // fills them when reading and stores the queued ones when writing.
    if (reading)
        m_vChatQueue.assign(chats, oxString());
    for (oxString& line : m_vChatQueue)
        if (!line.SerializeStr(stream))
            return false;
    // SerializeResourcesAndPaths is called several times for one chunk, and m_uStoredPart tells it
    // which part is due: 0 before the lists, 1 after them, 2 here and 3 at the end. It must be set
    // before each call.
    m_uStoredPart = 2;
    if (!SerializeResourcesAndPaths(stream, &save, version) || !m_DomainBudget.Serialize(stream, &save))
        return false;
    if (!m_DomainName.Serialize(stream) || !m_ActiveTimerName.Serialize(stream))
        return false;
    for (oxFixedString& name : m_aComponentTypes)
        if (!name.Serialize(stream))
            return false;
    Loaded& loaded = *m_pLoaded;
    {
        // When reading, the reference has to go to the member of Loaded, because it may be filled
        // in long after these locals are gone. The locals serve writing only, where the value is
        // taken at once.
        ceComponent* office = m_pDomainOfficeBuilding;
        stConnectorBase* connector = m_pOfficeConnector;
        save.SerializePointer(reading ? loaded.m_pDomainOffice : office, ceSaveTag::E_COMPONENT);
        save.SerializePointer(reading ? loaded.m_pOfficeConnector : connector, strESaveTag_CONNECTOR);
    }
    f32* floats[8] = {&m_fSatisfaction,  &m_fReputation,      &m_fMaxReputation, &m_fInfluenceAccumulator,
                      &m_fInfluenceRate, &m_fChatAccumulator, &m_fChatRate,      &m_fBallonMessageLiveTime};
    for (f32* value : floats)
        if (stream.SerializeF32(*value) != 1)
            return false;
    s32* integers[5] = {&m_iProfileCount, &m_iProfileCursor, &m_iNbMissingHotelPlaces, &m_iTurnPhase,
                        &m_iNbNewTourists};
    for (s32* value : integers)
        if (stream.SerializeS32(*value) != 1)
            return false;
    u8 active = m_bDomainActive ? 1 : 0;
    if (stream.SerializeU32(m_uBallonMaxMessages) != 1 || stream.SerializeU32(m_uPathChoicePerLevel) != 1 ||
        stream.SerializeU8(active) != 1)
        return false;
    m_bDomainActive = active != 0;
    // AdoptLoaded needs this later to choose between the saved office lists and lists rebuilt from
    // the single office.
    loaded.m_bOfficeListsSaved = version >= 2;
    if (version >= 2)
    {
        if (!DomainReferences(stream, save, chunk, m_vpDomainOffices, loaded.m_avBuildings[8], ceSaveTag::E_COMPONENT,
                              "domain offices") ||
            !DomainReferences(stream, save, chunk, m_vpOfficeConnectors, loaded.m_vOfficeConnectors,
                              strESaveTag_CONNECTOR, "office connectors"))
            return false;
    }
    // The account operations keep the turn's cash flow in double precision.
    if (!stream.IsLoading())
        m_fCashFlow = (f32)m_dDailyCashFlow;
    if (version >= 3 && stream.SerializeF32(m_fCashFlow) != 1)
        return false;
    // A NaN or infinity from the file would spread through every later sum, so it becomes 0. The
    // saved value has only single precision, so the finer digits of the running total do not
    // survive a save.
    if (stream.IsLoading())
        m_dDailyCashFlow = std::isfinite(m_fCashFlow) ? (f64)m_fCashFlow : 0.0;
    if (version >= 4 && (stream.SerializeF32(m_fSkiLength) != 1 || stream.SerializeU32(m_uHighestLevel) != 1))
        return false;
    if (version >= 5)
    {
        u32 count = (u32)m_Counters.size();
        // An entry is taken to need at least 8 bytes, so 100 bytes left admit 12 counters and
        // refuse 13.
        if (stream.SerializeU32(count) != 1 || (reading && !DomainCountFits(chunk, count, 8, "counters")))
            return false;
        if (reading)
        {
            // Old counters go first, so that names absent from the chunk do not survive the load.
            // If a name occurs twice, the later value wins.
            m_Counters.clear();
            for (u32 i = 0; i < count; ++i)
            {
                oxFixedString name;
                s32 value = 0;
                if (!name.Serialize(stream) || stream.SerializeS32(value) != 1)
                    return false;
                m_Counters[name] = value;
            }
        }
        else
            for (auto& [name, value] : m_Counters)
            {
                // The key of a map entry is const while Serialize works on a changeable string,
                // hence the copy.
                oxFixedString key = name;
                if (!key.Serialize(stream) || stream.SerializeS32(value) != 1)
                    return false;
            }
    }
    if (version >= 6 && stream.SerializeS32(m_iHotelRoomsMax) != 1)
        return false;
    if (version >= 7)
    {
        m_uStoredPart = 3;
        if (!SerializeResourcesAndPaths(stream, &save, version))
            return false;
    }
    return true;
}

// Serves saving and loading alike. A load only fills m_pLoaded with slots for the references, and
// the live lists stay as they were until AdoptLoaded runs.
bool pesNewManagerTourist::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag chunk(stream, E_CHUNK_VERSION);
    if (!chunk.IsValid())
        return false;
    const u16 version = chunk.GetVersion();
    // Version 0 counts as nothing to read: the manager is left untouched and the load goes on.
    if (version < 1)
        return true;
    // The layout of a newer chunk is not known here, so none of it is interpreted and no member is
    // changed.
    if (version > E_CHUNK_VERSION)
    {
        OX_ERROR("PluginEngineSim", "pesNewManagerTourist::SceneSerialize : chunk version %u is unknown", version);
        chunk.Skip();
        return false;
    }
    const bool reading = stream.IsLoading();
    if (m_pLoaded)
    {
        // References of an earlier read still waiting are given up.
        Loaded& old = *m_pLoaded;
        // The save object still holds the addresses of these slots. They must be cancelled before
        // the delete below, or a later resolve would write into freed memory.
        for (auto& list : old.m_avBuildings)
            for (ceComponent*& slot : list)
                save.CancelPending(&slot);
        for (auto* list : {&old.m_vTourists, &old.m_vLiveInfo, &old.m_vSkiLines, &old.m_vSkiSlopes})
            for (ceComponent*& slot : *list)
                save.CancelPending(&slot);
        for (auto* list : {&old.m_vStartConnectors, &old.m_vOfficeConnectors})
            for (stConnectorBase*& slot : *list)
                save.CancelPending(&slot);
        save.CancelPending(&old.m_pDomainOffice);
        save.CancelPending(&old.m_pOfficeConnector);
        delete m_pLoaded;
        m_pLoaded = nullptr;
    }
    // Needed for writing too, because SerializeLists and SerializeValues bind a reference to it
    // before they look at the direction.
    m_pLoaded = new Loaded();
    m_uStoredPart = 0;
    // The parts follow each other in the order they are stored, and a failure skips the rest, as
    // reading on from a wrong position would only yield garbage.
    bool ok = SerializeResourcesAndPaths(stream, &save, version) && SerializeLists(stream, save, chunk);
    if (ok)
    {
        m_uStoredPart = 1;
        ok = SerializeResourcesAndPaths(stream, &save, version) && SerializeValues(stream, save, chunk, version);
    }
    if (!reading)
    {
        // Writing registers no slot of this object, so it can go at once.
        delete m_pLoaded;
        m_pLoaded = nullptr;
        for (pesCoSkiLine* line : m_vpSkiLines)
            line->SetTourismManager(this);
        return true;
    }
    if (!ok)
    {
        OX_ERROR("PluginEngineSim", "pesNewManagerTourist::SceneSerialize : the domain chunk is damaged");
        // Loaded is kept here, since references read before the damage may still be waiting on its
        // slots. AdoptLoaded or the next call of this method frees it.
        chunk.Skip();
        return false;
    }
    return true;
}

// Second half of a load, run once the save has resolved its references. Without a load waiting it
// does nothing, so a repeated notification is harmless.
void pesNewManagerTourist::AdoptLoaded()
{
    if (!m_pLoaded)
        return;
    Loaded& loaded = *m_pLoaded;
    u32 dropped = 0;
    const char* building = pesCoGemTourismBuilding::s_szPoolName;
    oxVector<pesCoGemTourismBuilding*>* lists[9] = {&m_vpAllBuildings,   &m_vpHotels,          &m_vpActivities,
                                                    &m_vpUtilities,      &m_vpDomainBuildings, &m_vpTourismOffices,
                                                    &m_vpDomainShuttles, &m_vpInfluenceQueue,  &m_vpDomainOffices};
    // Set 8, the domain offices, is read only from version 2 on. For an older chunk it is empty
    // and is left to the fallback below.
    for (u32 i = 0; i < 9; ++i)
        if (i < 8 || loaded.m_bOfficeListsSaved)
            DomainAdopt(*lists[i], loaded.m_avBuildings[i], building, dropped);
    DomainAdopt(m_vpTourists, loaded.m_vTourists, pesCoGemTourist::s_szPoolName, dropped);
    DomainAdopt(m_vpLiveInfo, loaded.m_vLiveInfo, pesCoLiveInfoContainer::s_szPoolName, dropped);
    DomainAdopt(m_vpSkiLines, loaded.m_vSkiLines, pesCoSkiLine::s_szPoolName, dropped);
    DomainAdopt(m_vpSkiSlopes, loaded.m_vSkiSlopes, pesCoSkiSlope::s_szPoolName, dropped);
    DomainAdoptConnectors(m_vpStartConnectors, loaded.m_vStartConnectors, dropped);
    // The single office passes the same pool and type test as the lists, but a mismatch gives null
    // without adding to the dropped count.
    m_pDomainOfficeBuilding = pesIsOfPool(loaded.m_pDomainOffice, oxFixedString(building))
                                  ? dynamic_cast<pesCoGemTourismBuilding*>(loaded.m_pDomainOffice)
                                  : nullptr;
    m_pOfficeConnector = loaded.m_pOfficeConnector;
    if (loaded.m_bOfficeListsSaved)
        DomainAdoptConnectors(m_vpOfficeConnectors, loaded.m_vOfficeConnectors, dropped);
    else
    {
        // A version-1 chunk kept only the last office: the lists start from it.
        m_vpDomainOffices.clear();
        m_vpOfficeConnectors.clear();
        if (m_pDomainOfficeBuilding)
            m_vpDomainOffices.push_back(m_pDomainOfficeBuilding);
        if (m_pOfficeConnector)
            m_vpOfficeConnectors.push_back(m_pOfficeConnector);
    }
    // Loaded components do not pass through AddTourismBuilding or AddComponent, which set this
    // back pointer for newly listed ones, so it is set here.
    for (pesCoGemTourismBuilding* item : m_vpAllBuildings)
        item->SetManager(this);
    for (pesCoSkiLine* line : m_vpSkiLines)
        line->SetTourismManager(this);
    if (dropped)
        OX_ERROR("PluginEngineSim",
                 "pesNewManagerTourist::SceneSerialize : %u saved references name nothing of their kind", dropped);
    // Freed only now because the reference above still looked into it, then nulled so that the
    // next call returns early.
    delete m_pLoaded;
    m_pLoaded = nullptr;
}
