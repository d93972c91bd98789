/*
 * Publishes the city's per-richness figures as read-only properties and saves them as nested
 * versioned chunks: an outer one with the record count, then one per record. The list's length
 * follows the culture count function, so that function has to be set before anything that refits
 * the list, or the refit empties it. Loading first takes the saved length, reads the records and
 * only then refits. Pointers handed out by the lookup point into the vector, so a later resize can
 * invalidate them.
 */
#include "scCityInfo.h"

#include <cstdio>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxStreamIO.h"

MP_IMPLEMENT_PROPERTY_SET(scCityInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scCityInfo, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(scCityInfos)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scCityInfos, GetProperties)

namespace
{
const char* const k_CityInfoModule = "SIM";
// The least stored record: an empty chunk's version byte.
constexpr u32 E_MIN_CITY_INFO_BYTES = 1;
} // namespace

void scCityInfo::s_FillPropertySet(mpPropertySet<scCityInfo>& set)
{
    set.AddVariable("Reputation", &scCityInfo::m_fReputation, mpEFlag_READONLY);
    set.AddVariable("NbMaxImmigrantsThisTurn", &scCityInfo::m_uNbMaxImmigrantsThisTurn, mpEFlag_READONLY);
    set.AddVariable("NbMaxEmigrantsThisTurn", &scCityInfo::m_uNbMaxEmigrantsThisTurn, mpEFlag_READONLY);
    set.AddVariable("GlobalSat", &scCityInfo::m_fGlobalSat, mpEFlag_READONLY);
    set.AddVariable("JobSat", &scCityInfo::m_fJobSat, mpEFlag_READONLY);
    set.AddVariable("EnvironmentSat", &scCityInfo::m_fEnvironmentSat, mpEFlag_READONLY);
    set.AddVariable("ServicesSat", &scCityInfo::m_fServicesSat, mpEFlag_READONLY);
    set.AddVariable("PricesSat", &scCityInfo::m_fPricesSat, mpEFlag_READONLY);
    set.AddVariable("CitizenGlobalSatBonusRes", &scCityInfo::m_fCitizenGlobalSatBonusRes, mpEFlag_READONLY);
    set.AddVariable("LifeCostSat", &scCityInfo::m_fLifeCostSat, mpEFlag_READONLY);
    set.AddVariable("TaxesSat", &scCityInfo::m_fTaxesSat, mpEFlag_READONLY);
    set.AddVariable("ImmigrationRate", &scCityInfo::m_fImmigrationRate, mpEFlag_READONLY);
}

scCityInfo::~scCityInfo() = default;

bool scCityInfo::Serialize(oxStreamIO& stream, cbSave* save)
{
    (void)save;
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // Read into a copy: a short chunk changes nothing.
    scCityInfo value(*this);
    bool ok = true;
    // Fields added by later versions sit ahead of the older ones, newest first, so this order is
    // the stored format. A version 1 chunk, for example, starts with the immigration rate and goes
    // straight on to the reputation. After a failed field, the && chain skips the rest.
    if (version >= 3)
        ok = ok && stream.SerializeF32(value.m_fCitizenGlobalSatBonusRes) == 1;
    if (version >= 2)
        ok = ok && stream.SerializeF32(value.m_fPricesSat) == 1 && stream.SerializeF32(value.m_fLifeCostSat) == 1;
    if (version >= 1)
        ok = ok && stream.SerializeF32(value.m_fImmigrationRate) == 1;
    ok = ok && stream.SerializeF32(value.m_fReputation) == 1 &&
         stream.SerializeU32(value.m_uNbMaxImmigrantsThisTurn) == 1 &&
         stream.SerializeU32(value.m_uNbMaxEmigrantsThisTurn) == 1 && stream.SerializeF32(value.m_fGlobalSat) == 1 &&
         stream.SerializeF32(value.m_fJobSat) == 1 && stream.SerializeF32(value.m_fEnvironmentSat) == 1 &&
         stream.SerializeF32(value.m_fServicesSat) == 1 && stream.SerializeF32(value.m_fTaxesSat) == 1;
    if (!ok)
        return false;
    if (stream.IsLoading())
        *this = value;
    return true;
}

void scCityInfos::s_FillPropertySet(mpPropertySet<scCityInfos>& set)
{
    mpPropertySet<scCityInfo>* records = scCityInfo::s_GetPropertySet();
    if (!records)
        return;
    // Ten paths are registered whatever the culture count. The longest, "Richness/R10", takes 13
    // bytes with its terminator and fits the buffer.
    for (u32 i = 0; i < E_RICHNESS_ENTRIES; ++i)
    {
        char path[16];
        std::snprintf(path, sizeof(path), "Richness/R%u", i + 1);
        set.Aggregate(
            records,
            mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<scCityInfos, scCityInfo>>(&scCityInfos::m_vInfos, i),
            path);
    }
}

scCityInfos::~scCityInfos() = default;

void scCityInfos::FitToCultures()
{
    const u32 count = GetCultureCount();
    if (count != (u32)m_vInfos.size())
        m_vInfos.resize(count);
}

scCityInfo* scCityInfos::GetCityInfo(u32 richness)
{
    // With 4 records, asking for id 5 refits first: 5 cultures give element 4, while 4 cultures
    // leave the size alone and the answer is null.
    if (richness > (u32)m_vInfos.size())
        FitToCultures();
    if (richness == 0 || richness > (u32)m_vInfos.size())
        return nullptr;
    return &m_vInfos[richness - 1];
}

bool scCityInfos::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool reading = stream.IsLoading();
    bool result = true;
    u32 count = (u32)m_vInfos.size();
    if (stream.SerializeU32(count) != 1)
        result = false;
    else
    {
        // The value 0xFFFFFFFF counts as no known limit and turns the check off. Otherwise a count
        // of 5000 with 40 bytes left is refused before the vector is resized for it. The product
        // is taken in 64 bits so that it cannot wrap.
        const u32 left = reading ? stream.GetBytesLeft() : 0xFFFFFFFFu;
        if (reading && left != 0xFFFFFFFFu && (u64)count * E_MIN_CITY_INFO_BYTES > left)
        {
            OX_ERROR(k_CityInfoModule, "scCityInfos::Serialize : %u city infos cannot fit", count);
            tag.Skip();
            result = false;
        }
        else
        {
            if (reading)
                m_vInfos.resize(count);
            for (u32 i = 0; i < count; ++i)
                result = m_vInfos[i].Serialize(stream, save) && result;
        }
    }
    // Runs after saving and after a failed read too, not just after a good load.
    FitToCultures();
    return result;
}
