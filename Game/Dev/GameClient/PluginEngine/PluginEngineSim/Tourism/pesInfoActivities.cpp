/*
 * Builds the activity table of a tourism domain and publishes it as properties and as a Lua table.
 * AddActivity opens a row through StartRow, copies the activity's figures into it, feeds the
 * running sums and closes it with FinishRow. The total row then holds plain sums for counts and
 * money, but averages for the rates, which are recomputed from the running sums after each row.
 * ResetInfos has to clear rows, count and sums together before a new fill. Name, position and
 * entity id are not stored but read from the activity whenever they are asked for.
 */
#include "pesInfoActivities.h"

#include <lua.h>

#include "ceEntity.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoCoGemCompany.h"
#include "stoCoTouristActivity.h"
#include "stoPsTouristActivity.h"

MP_IMPLEMENT_PROPERTY_SET(psActivityInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(psActivityInfo, GetProperties)
MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesInfoActivities, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesInfoActivities)

namespace
{
// The fifth attractiveness value of the prototype is its richness.
constexpr u32 k_ActivityRichnessAttractiveness = 4;
} // namespace

void psActivityInfo::s_FillPropertySet(mpPropertySet<psActivityInfo>& set)
{
    // Richness and NameKey have no property here; they reach scripts only through ToLua. Name,
    // Position and EntityID are computed by getters, so they are registered with setters that do
    // nothing.
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("Name", &psActivityInfo::GetName, &psActivityInfo::IgnoreName, flags, "");
    set.AddVariable("Index", &psActivityInfo::m_uIndex, flags, "");
    set.AddVariable("NbWorkers", &psActivityInfo::m_uNbWorkers, flags, "");
    set.AddVariable("NbWorkersCapacity", &psActivityInfo::m_uNbWorkersCapacity, flags, "");
    set.AddVariable("NbClients", &psActivityInfo::m_uNbClients, flags, "");
    set.AddVariable("AvgNbClientsPerDay", &psActivityInfo::m_fAvgNbClientsPerDay, flags, "");
    set.AddVariable("NbClientsCapacity", &psActivityInfo::m_uNbClientsCapacity, flags, "");
    set.AddVariable("NbClientsCapacityMax", &psActivityInfo::m_uNbClientsCapacityMax, flags, "");
    set.AddVariable("Balance", &psActivityInfo::m_dBalance, flags, "");
    set.AddVariable("Sales", &psActivityInfo::m_dSales, flags, "");
    set.AddVariable("Price", &psActivityInfo::m_dPrice, flags, "");
    set.AddVariable("ActivitySatisfaction", &psActivityInfo::m_fActivitySatisfaction, flags, "");
    set.AddVariable("PropoPrice", &psActivityInfo::m_dPropoPrice, flags, "");
    set.AddVariable("Electricity", &psActivityInfo::m_fElectricity, flags, "");
    set.AddVariable("WasteTreatment", &psActivityInfo::m_fWasteTreatment, flags, "");
    set.AddVariable("FrequentationRate", &psActivityInfo::m_fFrequentationRate, flags, "");
    set.AddVariable("IsDomainAttached", &psActivityInfo::m_uIsDomainAttached, flags, "");
    set.AddVariable("Position", &psActivityInfo::GetPosition, &psActivityInfo::IgnorePosition, flags, "");
    set.AddVariable("EntityID", &psActivityInfo::GetEntityID, &psActivityInfo::IgnoreEntityID, flags, "");
}

// Assigning a new object brings back the member defaults, so a field added with a default value is
// cleared without a change here.
void psActivityInfo::Clear() { *this = psActivityInfo(); }

// The rates are simply added, which gives no usable rate by itself; AddActivity replaces them in
// the total with averages. Price and PropoPrice are left out, so they stay 0 in the total row.
void psActivityInfo::Add(const psActivityInfo& other)
{
    m_uNbWorkers += other.m_uNbWorkers;
    m_uNbWorkersCapacity += other.m_uNbWorkersCapacity;
    m_uNbClients += other.m_uNbClients;
    m_fAvgNbClientsPerDay += other.m_fAvgNbClientsPerDay;
    m_uNbClientsCapacity += other.m_uNbClientsCapacity;
    m_uNbClientsCapacityMax += other.m_uNbClientsCapacityMax;
    m_dBalance += other.m_dBalance;
    m_dSales += other.m_dSales;
    m_fElectricity += other.m_fElectricity;
    m_fWasteTreatment += other.m_fWasteTreatment;
    m_fActivitySatisfaction += other.m_fActivitySatisfaction;
    m_fFrequentationRate += other.m_fFrequentationRate;
    // Each row holds 0 or 1, so the total becomes the number of activities with an enabled domain.
    m_uIsDomainAttached += other.m_uIsDomainAttached;
}

// The row does not own the activity and can outlive its listing, so the stored pointer is checked
// against the tourist manager's lists before it is handed out. The total row has no activity and
// gives null.
stoCoTouristActivity* psActivityInfo::GetActivity() const
{
    return pesInfoIsListed(m_pActivity, pesEInfoList_ACTIVITY) ? m_pActivity : nullptr;
}

// The base row calls this through a static cast to the row type, not through a virtual call. It
// feeds GetName, GetPosition and GetEntityID, which fall back to empty or zero values on null.
const ceComponent* psActivityInfo::GetListedComponent() const { return GetActivity(); }

void psActivityInfo::ToLua(lua_State* L, s32 table) const
{
    pesInfoLuaString(L, table, "Name", GetName().c_str());
    pesInfoLuaInteger(L, table, "Index", m_uIndex);
    pesInfoLuaInteger(L, table, "NbWorkers", m_uNbWorkers);
    pesInfoLuaInteger(L, table, "NbWorkersCapacity", m_uNbWorkersCapacity);
    pesInfoLuaInteger(L, table, "NbClients", m_uNbClients);
    pesInfoLuaNumber(L, table, "AvgNbClientsPerDay", m_fAvgNbClientsPerDay);
    pesInfoLuaInteger(L, table, "NbClientsCapacity", m_uNbClientsCapacity);
    pesInfoLuaInteger(L, table, "NbClientsCapacityMax", m_uNbClientsCapacityMax);
    pesInfoLuaNumber(L, table, "Balance", m_dBalance);
    pesInfoLuaNumber(L, table, "Sales", m_dSales);
    pesInfoLuaNumber(L, table, "Price", m_dPrice);
    pesInfoLuaNumber(L, table, "ActivitySatisfaction", m_fActivitySatisfaction);
    pesInfoLuaNumber(L, table, "PropoPrice", m_dPropoPrice);
    pesInfoLuaNumber(L, table, "Electricity", m_fElectricity);
    pesInfoLuaNumber(L, table, "WasteTreatment", m_fWasteTreatment);
    pesInfoLuaNumber(L, table, "FrequentationRate", m_fFrequentationRate);
    pesInfoLuaInteger(L, table, "IsDomainAttached", m_uIsDomainAttached);
    pesInfoLuaInteger(L, table, "EntityID", GetEntityID());
    pesInfoLuaInteger(L, table, "Richness", m_uRichness);
    pesInfoLuaString(L, table, "NameKey", m_sNameKey.c_str());
    // Writes X, Y and Z straight into the row's table; there is no Position sub-table.
    pesInfoLuaPosition(L, table, GetPosition());
}

void pesInfoActivities::s_FillPropertySet(mpPropertySet<pesInfoActivities>& set)
{
    // The number is padded to at least two digits: slot 0 is "Activity01", slot 99 "Activity100"
    // and the last one "Activity1000". Rows past the slots have no property path but still count
    // in the total and appear in the Lua table.
    s_FillSalesTable(set, "Activity", s_uNbSlots);
}

// The plain class name is set first because SetDomainName appends its text to whatever name is
// there.
pesInfoActivities::pesInfoActivities() { m_sName = s_szClassName; }

pesInfoActivities::~pesInfoActivities() = default;

// Also reached from Init. The sums must go back to zero along with the count, or the next averages
// would divide old sums by a new count.
void pesInfoActivities::ResetInfos()
{
    ResetSales();
    m_dSumClientsPerDay = m_dSumSatisfaction = m_dSumElectricity = m_dSumWaste = m_dSumFrequentation = 0.0;
}

void pesInfoActivities::AddActivity(stoCoTouristActivity* activity)
{
    if (!activity)
        return;
    const stoPsTouristActivity* proto = activity->GetSection();
    // StartRow has already filled workers, richness, index, name key, balance and sales. Without a
    // prototype section the richness is 0, which belongs to no SalesR1 to SalesR4 entry, so such
    // sales count only in the overall sales. The reference points into the row vector and holds
    // only until the next row is appended.
    psActivityInfo& row =
        StartRow(activity->GetEntity(), proto ? proto->GetAttractiveness(k_ActivityRichnessAttractiveness) : 0,
                 &stoGemCashFlowRecord::m_fActivitySales);
    row.m_uNbClients = activity->GetNumberOfClientsToday();
    row.m_fAvgNbClientsPerDay = activity->GetAvgTouristsPerDayLastMonth();
    row.m_uNbClientsCapacity = activity->GetTouristCapacityPerDay();
    row.m_uNbClientsCapacityMax = proto ? proto->GetMaxCustomerCapacityPerDay() : 0;
    row.m_dPrice = activity->GetPrice();
    row.m_dPropoPrice = proto ? proto->GetCustomerPriceDefault() : 0.0;
    row.m_fElectricity = activity->GetElecCoverage();
    row.m_fWasteTreatment = activity->GetWasteCoverage();
    row.m_fActivitySatisfaction = activity->GetSatisfaction();
    row.m_fFrequentationRate = activity->GetCustomerPercentage();
    row.m_uIsDomainAttached = (proto && proto->IsDomainEnabled()) ? 1 : 0;
    row.m_pActivity = activity;

    // The sums are kept apart from the total row because that row holds averages between calls,
    // and an average cannot simply be added to.
    m_dSumClientsPerDay += row.m_fAvgNbClientsPerDay;
    m_dSumSatisfaction += row.m_fActivitySatisfaction;
    m_dSumElectricity += row.m_fElectricity;
    m_dSumWaste += row.m_fWasteTreatment;
    m_dSumFrequentation += row.m_fFrequentationRate;
    // Must come before the divisions: it raises m_uCount, which is 0 for the first row, and its
    // Add disturbs the averages that are rewritten below. With satisfactions 40 and 80 the total
    // is 40 after the first row; the second makes it 120 for a moment, then 120 / 2 = 60.
    FinishRow(row);
    m_oTotal.m_fAvgNbClientsPerDay = (f32)(m_dSumClientsPerDay / m_uCount);
    m_oTotal.m_fActivitySatisfaction = (f32)(m_dSumSatisfaction / m_uCount);
    m_oTotal.m_fElectricity = (f32)(m_dSumElectricity / m_uCount);
    m_oTotal.m_fWasteTreatment = (f32)(m_dSumWaste / m_uCount);
    m_oTotal.m_fFrequentationRate = (f32)(m_dSumFrequentation / m_uCount);
}

bool pesInfoActivities::ExportToLua(lua_State* L, s32 tableIndex)
{
    // The key is the class name, not m_sName, so the text added by SetDomainName does not change
    // where scripts find the table.
    return ExportSales(L, tableIndex, "Activities", s_szClassName);
}
