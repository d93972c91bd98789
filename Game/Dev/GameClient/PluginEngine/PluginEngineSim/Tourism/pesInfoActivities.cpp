#include "pesInfoActivities.h"

#include <lua.h>

#include <cstdio>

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
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("Name", &psActivityInfo::GetNameProperty, &psActivityInfo::IgnoreName, flags, "");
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
    set.AddVariable("Position", &psActivityInfo::GetPositionProperty, &psActivityInfo::IgnorePosition, flags, "");
    set.AddVariable("EntityID", &psActivityInfo::GetEntityIDProperty, &psActivityInfo::IgnoreEntityID, flags, "");
}

void psActivityInfo::Clear() { *this = psActivityInfo(); }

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
    m_uIsDomainAttached += other.m_uIsDomainAttached;
}

stoCoTouristActivity* psActivityInfo::GetActivity() const
{
    return pesInfoIsListed(m_pActivity, pesEInfoList_ACTIVITY) ? m_pActivity : nullptr;
}

oxString psActivityInfo::GetName() const { return pesInfoReadName(GetActivity()); }
P3f psActivityInfo::GetPosition() const { return pesInfoReadPosition(GetActivity()); }
u32 psActivityInfo::GetEntityID() const { return pesInfoReadEntityID(GetActivity()); }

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
    pesInfoLuaPosition(L, table, GetPosition());
}

void pesInfoActivities::s_FillPropertySet(mpPropertySet<pesInfoActivities>& set)
{
    const u32 flags = mpEFlag_READONLY;
    mpPropertySet<psActivityInfo>* rows = psActivityInfo::s_GetPropertySet();
    for (u32 i = 0; rows && i < s_uNbSlots; ++i)
    {
        char path[24];
        std::snprintf(path, sizeof(path), "Activity%02u", i + 1);
        set.Aggregate(rows,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<pesInfoActivities, psActivityInfo>>(
                          &pesInfoActivities::m_vRows, i),
                      path);
    }
    if (rows)
        set.Aggregate(
            rows,
            mpMakeAccessMethod<mpMemberAggregation<pesInfoActivities, psActivityInfo>>(&pesInfoActivities::m_oTotal),
            "Total");
    set.AddVariable("Count", &pesInfoActivities::m_uCount, flags, "");
    set.AddVariable("SalesR1", &pesInfoActivities::GetSalesR1, &pesInfoActivities::IgnoreSales, flags, "");
    set.AddVariable("SalesR2", &pesInfoActivities::GetSalesR2, &pesInfoActivities::IgnoreSales, flags, "");
    set.AddVariable("SalesR3", &pesInfoActivities::GetSalesR3, &pesInfoActivities::IgnoreSales, flags, "");
    set.AddVariable("SalesR4", &pesInfoActivities::GetSalesR4, &pesInfoActivities::IgnoreSales, flags, "");
    set.AddVariable("TotalSales", &pesInfoActivities::m_dTotalSales, flags, "");
    set.AddVariable("LastMonth/TotalSales", &pesInfoActivities::m_dLastMonthTotalSales, flags, "");
}

pesInfoActivities::pesInfoActivities() { m_sName = s_szClassName; }

pesInfoActivities::~pesInfoActivities() = default;

void pesInfoActivities::SetDomainName(const char* prefix) { m_sName = pesInfoDomainName(m_sName, prefix); }

bool pesInfoActivities::Init()
{
    const bool result = cmBaseManager::Init();
    ResetInfos();
    return result;
}

void pesInfoActivities::ResetInfos()
{
    m_uCount = 0;
    for (f64& sales : m_dSalesR)
        sales = 0.0;
    m_dTotalSales = m_dLastMonthTotalSales = 0.0;
    m_dSumClientsPerDay = m_dSumSatisfaction = m_dSumElectricity = m_dSumWaste = m_dSumFrequentation = 0.0;
    m_vRows.clear();
    m_oTotal.Clear();
}

void pesInfoActivities::AddActivity(stoCoTouristActivity* activity)
{
    if (!activity)
        return;
    m_vRows.push_back(psActivityInfo());
    psActivityInfo& row = m_vRows.back();
    const ceEntity* entity = activity->GetEntity();
    const stoPsTouristActivity* proto = activity->GetSection();
    pesInfoReadWorkers(entity, row.m_uNbWorkers, row.m_uNbWorkersCapacity);
    row.m_uRichness = proto ? proto->GetAttractiveness(k_ActivityRichnessAttractiveness) : 0;
    stoGemCashFlowRecord current, previous;
    if (pesInfoReadCompany(entity, current, previous))
    {
        row.m_dBalance = previous.m_fGrossBalance;
        row.m_dSales = previous.m_fActivitySales;
        if (f64* sales = pesInfoSalesOfRichness(m_dSalesR, row.m_uRichness))
            *sales += row.m_dSales;
        m_dTotalSales += current.m_fActivitySales;
        m_dLastMonthTotalSales += previous.m_fActivitySales;
    }
    row.m_sNameKey = pesInfoReadNameKey(entity);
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
    row.m_uIndex = m_uCount;
    row.m_pActivity = activity;

    m_dSumClientsPerDay += row.m_fAvgNbClientsPerDay;
    m_dSumSatisfaction += row.m_fActivitySatisfaction;
    m_dSumElectricity += row.m_fElectricity;
    m_dSumWaste += row.m_fWasteTreatment;
    m_dSumFrequentation += row.m_fFrequentationRate;
    m_oTotal.Add(row);
    ++m_uCount;
    m_oTotal.m_fAvgNbClientsPerDay = (f32)(m_dSumClientsPerDay / m_uCount);
    m_oTotal.m_fActivitySatisfaction = (f32)(m_dSumSatisfaction / m_uCount);
    m_oTotal.m_fElectricity = (f32)(m_dSumElectricity / m_uCount);
    m_oTotal.m_fWasteTreatment = (f32)(m_dSumWaste / m_uCount);
    m_oTotal.m_fFrequentationRate = (f32)(m_dSumFrequentation / m_uCount);
}

bool pesInfoActivities::ExportToLua(lua_State* L, s32 tableIndex)
{
    s32 parent = 0;
    const s32 info = pesInfoLuaOpen(L, tableIndex, parent);
    if (!info)
        return false;
    pesInfoLuaRows(L, info, "Activities", (u32)m_vRows.size(),
                   [this, L](u32 i, s32 table) { m_vRows[i].ToLua(L, table); });
    pesInfoLuaRecord(L, info, "Total", [this, L](s32 table) { m_oTotal.ToLua(L, table); });
    pesInfoLuaSalesSummary(L, info, m_uCount, m_dSalesR, m_dTotalSales, m_dLastMonthTotalSales);
    pesInfoLuaClose(L, parent, s_szClassName);
    return true;
}
