/*
 * Builds the hotel table of a tourism domain, with one row per hotel and a total row, for
 * properties and Lua. AddHotel lets StartRow read the workers and company figures, adds the
 * hotel's own figures, and closes the row with FinishRow. Satisfaction, electricity and waste
 * treatment are averaged in the total through separate running sums, while the other added figures
 * stay sums. ResetInfos starts a new fill by clearing all of this together.
 */
#include "pesInfoHotels.h"

#include <lua.h>

#include "ceEntity.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoCoGemCompany.h"
#include "stoCoTouristHotel.h"

MP_IMPLEMENT_PROPERTY_SET(psHotelInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(psHotelInfo, GetProperties)
MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesInfoHotels, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesInfoHotels)

void psHotelInfo::s_FillPropertySet(mpPropertySet<psHotelInfo>& set)
{
    // The flag marks each property as read-only. Richness and NameKey are not registered and are
    // found only in the Lua table.
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("Name", &psHotelInfo::GetName, &psHotelInfo::IgnoreName, flags, "");
    set.AddVariable("Index", &psHotelInfo::m_uIndex, flags, "");
    set.AddVariable("NbWorkers", &psHotelInfo::m_uNbWorkers, flags, "");
    set.AddVariable("NbWorkersCapacity", &psHotelInfo::m_uNbWorkersCapacity, flags, "");
    set.AddVariable("NbClients", &psHotelInfo::m_uNbClients, flags, "");
    set.AddVariable("NbClientsCapacity", &psHotelInfo::m_uNbClientsCapacity, flags, "");
    set.AddVariable("NbClientsCapacityMax", &psHotelInfo::m_uNbClientsCapacityMax, flags, "");
    set.AddVariable("Balance", &psHotelInfo::m_dBalance, flags, "");
    set.AddVariable("Sales", &psHotelInfo::m_dSales, flags, "");
    set.AddVariable("HotelSatisfaction", &psHotelInfo::m_fHotelSatisfaction, flags, "");
    set.AddVariable("Electricity", &psHotelInfo::m_fElectricity, flags, "");
    set.AddVariable("WasteTreatment", &psHotelInfo::m_fWasteTreatment, flags, "");
    set.AddVariable("Position", &psHotelInfo::GetPosition, &psHotelInfo::IgnorePosition, flags, "");
    set.AddVariable("EntityID", &psHotelInfo::GetEntityID, &psHotelInfo::IgnoreEntityID, flags, "");
}

// Also drops the hotel pointer and the name key, since every member returns to its default.
void psHotelInfo::Clear() { *this = psHotelInfo(); }

// Index, richness, name key and hotel pointer belong to a single row and are not combined. The
// three rates are summed here only until AddHotel overwrites them with averages.
void psHotelInfo::Add(const psHotelInfo& other)
{
    m_uNbWorkers += other.m_uNbWorkers;
    m_uNbWorkersCapacity += other.m_uNbWorkersCapacity;
    m_uNbClients += other.m_uNbClients;
    m_uNbClientsCapacity += other.m_uNbClientsCapacity;
    m_uNbClientsCapacityMax += other.m_uNbClientsCapacityMax;
    m_dBalance += other.m_dBalance;
    m_dSales += other.m_dSales;
    m_fHotelSatisfaction += other.m_fHotelSatisfaction;
    m_fElectricity += other.m_fElectricity;
    m_fWasteTreatment += other.m_fWasteTreatment;
}

// The pointer is handed out only after the listing check, because the hotel can leave the tourist
// manager's lists while the row remains. Use this instead of m_pHotel when reading from the hotel.
stoCoTouristHotel* psHotelInfo::GetHotel() const
{
    return pesInfoIsListed(m_pHotel, pesEInfoList_HOTEL) ? m_pHotel : nullptr;
}

// Gives the base row its source for name, position and entity id; for the total row this is null.
const ceComponent* psHotelInfo::GetListedComponent() const { return GetHotel(); }

void psHotelInfo::ToLua(lua_State* L, s32 table) const
{
    pesInfoLuaString(L, table, "Name", GetName().c_str());
    pesInfoLuaInteger(L, table, "Index", m_uIndex);
    pesInfoLuaInteger(L, table, "NbWorkers", m_uNbWorkers);
    pesInfoLuaInteger(L, table, "NbWorkersCapacity", m_uNbWorkersCapacity);
    pesInfoLuaInteger(L, table, "NbClients", m_uNbClients);
    pesInfoLuaInteger(L, table, "NbClientsCapacity", m_uNbClientsCapacity);
    pesInfoLuaInteger(L, table, "NbClientsCapacityMax", m_uNbClientsCapacityMax);
    pesInfoLuaNumber(L, table, "Balance", m_dBalance);
    pesInfoLuaNumber(L, table, "Sales", m_dSales);
    pesInfoLuaNumber(L, table, "HotelSatisfaction", m_fHotelSatisfaction);
    pesInfoLuaNumber(L, table, "Electricity", m_fElectricity);
    pesInfoLuaNumber(L, table, "WasteTreatment", m_fWasteTreatment);
    // Read at export time, so a hotel that is no longer listed exports 0 here, together with an
    // empty name and a zero position, while its stored figures remain.
    pesInfoLuaInteger(L, table, "EntityID", GetEntityID());
    pesInfoLuaInteger(L, table, "Richness", m_uRichness);
    pesInfoLuaString(L, table, "NameKey", m_sNameKey.c_str());
    pesInfoLuaPosition(L, table, GetPosition());
}

// Properties run from "Hotel01" to "Hotel500". Further rows are still summed and exported to Lua,
// which goes by the real row count.
void pesInfoHotels::s_FillPropertySet(mpPropertySet<pesInfoHotels>& set) { s_FillSalesTable(set, "Hotel", s_uNbSlots); }

pesInfoHotels::pesInfoHotels() { m_sName = s_szClassName; }

pesInfoHotels::~pesInfoHotels() = default;

void pesInfoHotels::ResetInfos()
{
    // Clears the count as well, so it must stay paired with the sums below.
    ResetSales();
    m_dSumSatisfaction = m_dSumElectricity = m_dSumWaste = 0.0;
}

void pesInfoHotels::AddHotel(stoCoTouristHotel* hotel)
{
    if (!hotel)
        return;
    // The member pointer chooses which cash flow field counts as sales for this table. A richness
    // outside 1 to 4 adds to the overall sales but to none of the four richness sums.
    psHotelInfo& row = StartRow(hotel->GetEntity(), hotel->GetRichness(), &stoGemCashFlowRecord::m_fHotelSales);
    row.m_uNbClients = hotel->GetNbTourists();
    row.m_uNbClientsCapacity = hotel->GetNbAvailableBeds();
    row.m_uNbClientsCapacityMax = hotel->GetMaxTourist();
    row.m_fHotelSatisfaction = hotel->GetSatisfaction();
    row.m_fElectricity = hotel->GetElecCoverage();
    row.m_fWasteTreatment = hotel->GetWasteCoverage();
    row.m_pHotel = hotel;

    // Summed in f64 and narrowed to f32 only after the division, so rounding does not build up
    // from row to row in the total.
    m_dSumSatisfaction += row.m_fHotelSatisfaction;
    m_dSumElectricity += row.m_fElectricity;
    m_dSumWaste += row.m_fWasteTreatment;
    // Counts the row first, so the divisor is at least 1. For coverages 1.0 and 0.5 the running
    // sum is 1.5 and the total shows 1.5 / 2 = 0.75.
    FinishRow(row);
    m_oTotal.m_fHotelSatisfaction = (f32)(m_dSumSatisfaction / m_uCount);
    m_oTotal.m_fElectricity = (f32)(m_dSumElectricity / m_uCount);
    m_oTotal.m_fWasteTreatment = (f32)(m_dSumWaste / m_uCount);
}

bool pesInfoHotels::ExportToLua(lua_State* L, s32 tableIndex)
{
    return ExportSales(L, tableIndex, "Hotels", s_szClassName);
}
