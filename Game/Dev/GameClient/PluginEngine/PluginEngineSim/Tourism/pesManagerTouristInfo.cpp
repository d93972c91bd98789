/*
 * Moves tourism statistics records between memory, saved chunks, read-only properties and Lua.
 * Each Serialize runs in both directions: it builds a field block over a local copy of the record,
 * transfers it through one stoChunkIO, and assigns the copy back only after a load that succeeded.
 * The order in which fields are added to the blocks is therefore the save layout. The property
 * names and the Lua keys of psManagerTouristInfo are the same strings, written out in two places,
 * so a new statistic has to be entered in its property list, its Serialize and its ToLua.
 */
#include "pesManagerTouristInfo.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"
#include "stoRecordChunk.h"

MP_IMPLEMENT_PROPERTY_SET(psManagerTouristInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(psManagerTouristInfo, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(psManagerTouristImmigrationInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(psManagerTouristImmigrationInfo, GetProperties)

void psManagerTouristInfo::s_FillPropertySet(mpPropertySet<psManagerTouristInfo>& set)
{
    using P = psManagerTouristInfo;
    // Read-only applies to the property view alone; the fields are public and are changed by code,
    // by Reset and by a load. The entries below come to 5 counters + 9 money fields + 2 coverages
    // + 6 satisfactions = 22, which is E_FIELD_COUNT.
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("NbIncommingTourists", &P::m_uNbIncommingTourists, flags, "");
    set.AddVariable("NbFailedIncommingTourists", &P::m_uNbFailedIncommingTourists, flags, "");
    set.AddVariable("NbLeavingTourists", &P::m_uNbLeavingTourists, flags, "");
    set.AddVariable("NbActivityProcessed", &P::m_uNbActivityProcessed, flags, "");
    set.AddVariable("TotalPopulation", &P::m_uTotalPopulation, flags, "");
    set.AddVariable("MoneySpentByTourists", &P::m_dMoneySpentByTourists, flags, "");
    set.AddVariable("TotalIncome", &P::m_dTotalIncome, flags, "");
    set.AddVariable("Salaries", &P::m_dSalaries, flags, "");
    set.AddVariable("UtilitiesUpkeep", &P::m_dUtilitiesUpkeep, flags, "");
    set.AddVariable("HotelsUpkeep", &P::m_dHotelsUpkeep, flags, "");
    set.AddVariable("CivicServicesUpkeep", &P::m_dCivicServicesUpkeep, flags, "");
    set.AddVariable("ActivitiesUpkeep", &P::m_dActivitiesUpkeep, flags, "");
    set.AddVariable("BarracksUpkeep", &P::m_dBarracksUpkeep, flags, "");
    set.AddVariable("TotalExpenses", &P::m_dTotalExpenses, flags, "");
    set.AddVariable("ElecCoverage", &P::m_fElecCoverage, flags, "");
    set.AddVariable("WasteCoverage", &P::m_fWasteCoverage, flags, "");
    set.AddVariable("HotelLeisureSatisfaction", &P::m_fHotelLeisureSatisfaction, flags, "");
    set.AddVariable("HotelNatureSatisfaction", &P::m_fHotelNatureSatisfaction, flags, "");
    set.AddVariable("HotelHealthSatisfaction", &P::m_fHotelHealthSatisfaction, flags, "");
    set.AddVariable("HotelSecuritySatisfaction", &P::m_fHotelSecuritySatisfaction, flags, "");
    set.AddVariable("HotelRetailSatisfaction", &P::m_fHotelRetailSatisfaction, flags, "");
    set.AddVariable("HotelSatisfaction", &P::m_fHotelSatisfaction, flags, "");
}

// Total is a stored field like the other two. Nothing here derives it from Satisfied and
// Unsatisfied, so the code that fills the record has to keep the three in agreement.
void psManagerTouristImmigrationInfo::s_FillPropertySet(mpPropertySet<psManagerTouristImmigrationInfo>& set)
{
    using P = psManagerTouristImmigrationInfo;
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("Total", &P::m_uTotal, flags, "");
    set.AddVariable("Satisfied", &P::m_uSatisfied, flags, "");
    set.AddVariable("Unsatisfied", &P::m_uUnsatisfied, flags, "");
}

// Loading and saving share one path, and the version alone decides which blocks take part. At
// version 2 the order is hotels, counters, money; at version 1 the hotel block is left out and the
// other two follow as before.
bool psManagerTouristInfo::Serialize(oxStreamIO& stream, u16 writeVersion)
{
    cbSerializeTag tag(stream, writeVersion);
    stoChunkIO io(stream, tag, "psManagerTouristInfo::Serialize");
    // Tested before any field is transferred, because the layout of a later version is unknown
    // here. A version 3 chunk ends the call with the record untouched.
    if (io.IsLoading() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this program reads");
    // Read into a copy: a damaged chunk leaves the record as it was.
    psManagerTouristInfo copy = *this;
    // The newer block comes first in the chunk, ahead of the version 1 data. Loading a version 1
    // chunk skips it, so the six satisfactions keep what the record held before the call: 0 for a
    // fresh record, old figures for a reused one unless Reset ran first.
    if (io.GetVersion() >= 2)
    {
        stoFieldBlock hotels;
        // The list holds addresses inside the copy, and its order is the stream order. Reordering
        // it would put values from existing saves into the wrong fields without an error.
        for (f32* field :
             {&copy.m_fHotelLeisureSatisfaction, &copy.m_fHotelNatureSatisfaction, &copy.m_fHotelHealthSatisfaction,
              &copy.m_fHotelSecuritySatisfaction, &copy.m_fHotelRetailSatisfaction, &copy.m_fHotelSatisfaction})
            hotels.F32(*field, 0.0f);
        hotels.Transfer(io);
    }
    if (io.GetVersion() >= 1)
    {
        // Counters and money travel as two separate blocks, transferred in this order. Merging or
        // swapping them would change the layout.
        stoFieldBlock counters;
        for (u32* field : {&copy.m_uNbIncommingTourists, &copy.m_uNbFailedIncommingTourists, &copy.m_uNbLeavingTourists,
                           &copy.m_uNbActivityProcessed, &copy.m_uTotalPopulation})
            counters.Add(*field);
        counters.Transfer(io);
        stoFieldBlock money;
        for (f64* field : {&copy.m_dMoneySpentByTourists, &copy.m_dTotalIncome, &copy.m_dSalaries,
                           &copy.m_dUtilitiesUpkeep, &copy.m_dHotelsUpkeep, &copy.m_dCivicServicesUpkeep,
                           &copy.m_dActivitiesUpkeep, &copy.m_dBarracksUpkeep, &copy.m_dTotalExpenses})
            money.F64(*field, 0.0);
        // The two coverages close the money block, after its nine f64 values, and must be added
        // before its Transfer.
        money.F32(copy.m_fElecCoverage, 0.0f).F32(copy.m_fWasteCoverage, 0.0f);
        money.Transfer(io);
    }
    // Reached after up to three transfers, so a failure in any of them discards the fields already
    // read as well. When saving there is nothing to take over, since the copy still equals the
    // record.
    if (io.IsOk() && io.IsLoading())
        *this = copy;
    return io.IsOk();
}

// Writes the current values one by one; the table is a snapshot and does not follow later changes
// of the record.
void psManagerTouristInfo::ToLua(lua_State* L, s32 table) const
{
    pesInfoLuaInteger(L, table, "NbIncommingTourists", m_uNbIncommingTourists);
    pesInfoLuaInteger(L, table, "NbFailedIncommingTourists", m_uNbFailedIncommingTourists);
    pesInfoLuaInteger(L, table, "NbLeavingTourists", m_uNbLeavingTourists);
    pesInfoLuaInteger(L, table, "NbActivityProcessed", m_uNbActivityProcessed);
    pesInfoLuaInteger(L, table, "TotalPopulation", m_uTotalPopulation);
    pesInfoLuaNumber(L, table, "MoneySpentByTourists", m_dMoneySpentByTourists);
    pesInfoLuaNumber(L, table, "TotalIncome", m_dTotalIncome);
    pesInfoLuaNumber(L, table, "Salaries", m_dSalaries);
    pesInfoLuaNumber(L, table, "UtilitiesUpkeep", m_dUtilitiesUpkeep);
    pesInfoLuaNumber(L, table, "HotelsUpkeep", m_dHotelsUpkeep);
    pesInfoLuaNumber(L, table, "CivicServicesUpkeep", m_dCivicServicesUpkeep);
    pesInfoLuaNumber(L, table, "ActivitiesUpkeep", m_dActivitiesUpkeep);
    pesInfoLuaNumber(L, table, "BarracksUpkeep", m_dBarracksUpkeep);
    pesInfoLuaNumber(L, table, "TotalExpenses", m_dTotalExpenses);
    pesInfoLuaNumber(L, table, "ElecCoverage", m_fElecCoverage);
    pesInfoLuaNumber(L, table, "WasteCoverage", m_fWasteCoverage);
    pesInfoLuaNumber(L, table, "HotelLeisureSatisfaction", m_fHotelLeisureSatisfaction);
    pesInfoLuaNumber(L, table, "HotelNatureSatisfaction", m_fHotelNatureSatisfaction);
    pesInfoLuaNumber(L, table, "HotelHealthSatisfaction", m_fHotelHealthSatisfaction);
    pesInfoLuaNumber(L, table, "HotelSecuritySatisfaction", m_fHotelSecuritySatisfaction);
    pesInfoLuaNumber(L, table, "HotelRetailSatisfaction", m_fHotelRetailSatisfaction);
    pesInfoLuaNumber(L, table, "HotelSatisfaction", m_fHotelSatisfaction);
}

// Has no writeVersion parameter, unlike the record above: saving uses the class's own
// E_CHUNK_VERSION.
bool psManagerTouristImmigrationInfo::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "psManagerTouristImmigrationInfo::Serialize");
    if (io.IsLoading() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this program reads");
    psManagerTouristImmigrationInfo copy = *this;
    stoFieldBlock fields;
    // The stream order is Satisfied, Unsatisfied, Total, while the property list starts with
    // Total. The two orders are independent, and only this one affects saves.
    fields.Add(copy.m_uSatisfied).Add(copy.m_uUnsatisfied).Add(copy.m_uTotal);
    fields.Transfer(io);
    if (io.IsOk() && io.IsLoading())
        *this = copy;
    return io.IsOk();
}

// Follows the same steps as the two records above for one table entry. Each entry is a chunk of
// its own with its own version check.
bool psImmigrationProfileValueInfo::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "psImmigrationProfileValueInfo::Serialize");
    if (io.IsLoading() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this program reads");
    psImmigrationProfileValueInfo copy = *this;
    stoFieldBlock fields;
    // m_fMean sits between integer fields and goes through F32, so the chain must keep both this
    // order and the kind of each call.
    fields.Add(copy.m_iAttribute).Add(copy.m_iNbTopValues).F32(copy.m_fMean, 0.0f).Add(copy.m_iGeneratedValue);
    fields.Transfer(io);
    if (io.IsOk() && io.IsLoading())
        *this = copy;
    return io.IsOk();
}
