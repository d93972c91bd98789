/*
 * Holds one resource type's state in three ways: as named properties, as a reset to initial
 * values, and as a versioned save chunk. The three cover different sets of fields, so a new field
 * has to be considered in each. Saving and loading share one path through Serialize, which uses
 * StateChunkBytes to check the chunk's room before it touches a field. The byte table and the
 * order of the reads therefore have to change together.
 */
#include "srsResourceTypeState.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "srsResourceChunk.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceTypeState)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceTypeState, GetProperties)

void srsResourceTypeState::s_FillPropertySet(mpPropertySet<srsResourceTypeState>& set)
{
    // The step counters, the two indices with their flags and m_dProductionValue are saved but
    // have no property here.
    set.AddVariable("CityProductionCurrent", &srsResourceTypeState::m_iCityProductionCurrent, 0);
    set.AddVariable("CityProductionPotential", &srsResourceTypeState::m_iCityProductionPotential, 0);
    set.AddVariable("CityConsumptionCurrentPopTheoric", &srsResourceTypeState::m_iCityConsumptionCurrentPopTheoric, 0);
    set.AddVariable("CityConsumptionCurrent", &srsResourceTypeState::m_iCityConsumptionCurrent, 0);
    set.AddVariable("CityConsumptionTotalDemand", &srsResourceTypeState::m_iCityConsumptionTotalDemand, 0);
    set.AddVariable("_CityPrice", &srsResourceTypeState::m_fCityPrice, 0);
    set.AddVariable("CityExport", &srsResourceTypeState::m_iCityExport, 0);
    set.AddVariable("CityImport", &srsResourceTypeState::m_iCityImport, 0);
    set.AddVariable("NbStepsSinceStateChanged", &srsResourceTypeState::m_uNbStepsSinceStateChanged, 0);
    set.AddVariable("SellBonusPercent", &srsResourceTypeState::m_fSellBonusPercent, 0);
    set.AddVariable("BuyBonusPercent", &srsResourceTypeState::m_fBuyBonusPercent, 0);
    set.AddVariable("HealthState", &srsResourceTypeState::m_eHealthState, 0);
    // This one is the reverse: it has a property, but Serialize neither writes nor reads it.
    set.AddVariable("ForcedHealthState", &srsResourceTypeState::m_eForcedHealthState, 0);
}

namespace
{
constexpr const char* kStateModule = "SimResource";

// Bytes of a state chunk's fields at each version (the fields of that version and older).
u32 StateChunkBytes(u16 version)
{
    // Each entry must equal the bytes Serialize moves under the matching version test; version 3
    // is two 4-byte indices and two 1-byte flags, 10 in all.
    static const u32 s_Added[srsResourceTypeState::E_CHUNK_VERSION + 1] = {
        8,  // 0: production and consumption
        4,  // 1: price
        24, // 2: export, import, four counters
        10, // 3: two indices with their flags
        8,  // 4: potential and total demand
        8,  // 5: production value
        4,  // 6: population consumption
        8,  // 7: health state and its step count
        4,  // 8: an unused word
        8,  // 9: the two bonus percents
    };
    u32 bytes = 0;
    // Sums from version 0 up: version 2 gives 8 + 4 + 24 = 36, version 9 gives 86. The second
    // bound keeps a version above the table from reading past its end.
    for (u16 v = 0; v <= version && v <= srsResourceTypeState::E_CHUNK_VERSION; ++v)
        bytes += s_Added[v];
    return bytes;
}
} // namespace

// Repeats the member initialisers of the header, so a changed initial value has to be changed in
// both places.
void srsResourceTypeState::Reset()
{
    m_iCityProductionCurrent = 0;
    m_iCityProductionPotential = 0;
    m_iCityConsumptionCurrentPopTheoric = 0;
    m_iCityConsumptionCurrent = 0;
    m_iCityConsumptionTotalDemand = 0;
    m_fCityPrice = s_fInitialCityPrice;
    for (s32& counter : m_aiStepCounters)
        counter = 0;
    m_iIndexA = -1;
    m_bFlagA = false;
    m_iIndexB = -1;
    m_bFlagB = false;
    m_dProductionValue = 0.0;
    m_uNbStepsSinceStateChanged = 0;
    m_fSellBonusPercent = 0.0f;
    m_fBuyBonusPercent = 0.0f;
    m_eHealthState = srsERessourceHealth_Normal;
}

bool srsResourceTypeState::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (!srsCheckChunkRoom(tag, stream, StateChunkBytes(version), "srsResourceTypeState::Serialize", kStateModule))
        return false;
    const bool loading = stream.IsLoading();
    // Blocks run from the newest version down to the oldest, so a new version's fields go in front
    // of these and the layout behind them stays as older chunks have it.
    if (version >= 9)
    {
        stream.SerializeF32(m_fBuyBonusPercent);
        stream.SerializeF32(m_fSellBonusPercent);
    }
    if (version >= 8)
    {
        // Keeps the four bytes in the layout: written as 0, and dropped on reading.
        u32 unused = 0;
        stream.SerializeU32(unused);
    }
    if (version >= 7)
    {
        u32 health = (u32)m_eHealthState;
        stream.SerializeU32(health);
        if (loading)
        {
            // Undefined (5) is the last enumerator and is accepted; 6 or more is logged and
            // becomes Normal, so no value outside the enum reaches m_eHealthState.
            if (health > (u32)srsERessourceHealth_Undefined)
            {
                OX_ERROR(kStateModule,
                         "srsResourceTypeState::Serialize: saved HealthState %u is out of range, read as Normal",
                         health);
                health = (u32)srsERessourceHealth_Normal;
            }
            m_eHealthState = (srsERessourceHealth)health;
        }
        stream.SerializeU32(m_uNbStepsSinceStateChanged);
    }
    if (version >= 6)
        stream.SerializeS32(m_iCityConsumptionCurrentPopTheoric);
    if (version >= 5)
        stream.Serialize(&m_dProductionValue, 8, 1);
    if (version >= 4)
    {
        stream.SerializeS32(m_iCityProductionPotential);
        stream.SerializeS32(m_iCityConsumptionTotalDemand);
    }
    if (version >= 3)
    {
        stream.SerializeS32(m_iIndexA);
        srsSerializeFlag(stream, m_bFlagA);
        stream.SerializeS32(m_iIndexB);
        srsSerializeFlag(stream, m_bFlagB);
    }
    if (version >= 2)
    {
        stream.SerializeS32(m_iCityExport);
        stream.SerializeS32(m_iCityImport);
        for (s32& counter : m_aiStepCounters)
            stream.SerializeS32(counter);
    }
    if (version >= 1)
        stream.SerializeF32(m_fCityPrice);
    // These two have no version test because version 0 already holds them.
    stream.SerializeS32(m_iCityProductionCurrent);
    stream.SerializeS32(m_iCityConsumptionCurrent);
    return true;
}
