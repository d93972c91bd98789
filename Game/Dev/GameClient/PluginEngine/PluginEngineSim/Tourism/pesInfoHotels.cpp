#include "pesInfoHotels.h"

#include <lua.h>

#include <cstdio>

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
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("Name", &psHotelInfo::GetNameProperty, &psHotelInfo::IgnoreName, flags, "");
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
    set.AddVariable("Position", &psHotelInfo::GetPositionProperty, &psHotelInfo::IgnorePosition, flags, "");
    set.AddVariable("EntityID", &psHotelInfo::GetEntityIDProperty, &psHotelInfo::IgnoreEntityID, flags, "");
}

void psHotelInfo::Clear() { *this = psHotelInfo(); }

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

stoCoTouristHotel* psHotelInfo::GetHotel() const
{
    return pesInfoIsListed(m_pHotel, pesEInfoList_HOTEL) ? m_pHotel : nullptr;
}

oxString psHotelInfo::GetName() const { return pesInfoReadName(GetHotel()); }
P3f psHotelInfo::GetPosition() const { return pesInfoReadPosition(GetHotel()); }
u32 psHotelInfo::GetEntityID() const { return pesInfoReadEntityID(GetHotel()); }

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
    pesInfoLuaInteger(L, table, "EntityID", GetEntityID());
    pesInfoLuaInteger(L, table, "Richness", m_uRichness);
    pesInfoLuaString(L, table, "NameKey", m_sNameKey.c_str());
    pesInfoLuaPosition(L, table, GetPosition());
}

void pesInfoHotels::s_FillPropertySet(mpPropertySet<pesInfoHotels>& set)
{
    const u32 flags = mpEFlag_READONLY;
    mpPropertySet<psHotelInfo>* rows = psHotelInfo::s_GetPropertySet();
    for (u32 i = 0; rows && i < s_uNbSlots; ++i)
    {
        char path[24];
        std::snprintf(path, sizeof(path), "Hotel%02u", i + 1);
        set.Aggregate(rows,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<pesInfoHotels, psHotelInfo>>(
                          &pesInfoHotels::m_vRows, i),
                      path);
    }
    if (rows)
        set.Aggregate(rows,
                      mpMakeAccessMethod<mpMemberAggregation<pesInfoHotels, psHotelInfo>>(&pesInfoHotels::m_oTotal),
                      "Total");
    set.AddVariable("Count", &pesInfoHotels::m_uCount, flags, "");
    set.AddVariable("SalesR1", &pesInfoHotels::GetSalesR1, &pesInfoHotels::IgnoreSales, flags, "");
    set.AddVariable("SalesR2", &pesInfoHotels::GetSalesR2, &pesInfoHotels::IgnoreSales, flags, "");
    set.AddVariable("SalesR3", &pesInfoHotels::GetSalesR3, &pesInfoHotels::IgnoreSales, flags, "");
    set.AddVariable("SalesR4", &pesInfoHotels::GetSalesR4, &pesInfoHotels::IgnoreSales, flags, "");
    set.AddVariable("TotalSales", &pesInfoHotels::m_dTotalSales, flags, "");
    set.AddVariable("LastMonth/TotalSales", &pesInfoHotels::m_dLastMonthTotalSales, flags, "");
}

pesInfoHotels::pesInfoHotels() { m_sName = s_szClassName; }

pesInfoHotels::~pesInfoHotels() = default;

void pesInfoHotels::SetDomainName(const char* prefix) { m_sName = pesInfoDomainName(m_sName, prefix); }

bool pesInfoHotels::Init()
{
    const bool result = cmBaseManager::Init();
    ResetInfos();
    return result;
}

void pesInfoHotels::ResetInfos()
{
    m_uCount = 0;
    m_dSalesR[0] = m_dSalesR[1] = m_dSalesR[2] = m_dSalesR[3] = 0.0;
    m_dTotalSales = m_dLastMonthTotalSales = 0.0;
    m_dSumSatisfaction = m_dSumElectricity = m_dSumWaste = 0.0;
    m_vRows.clear();
    m_oTotal.Clear();
}

void pesInfoHotels::AddHotel(stoCoTouristHotel* hotel)
{
    if (!hotel)
        return;
    m_vRows.push_back(psHotelInfo());
    psHotelInfo& row = m_vRows.back();
    const ceEntity* entity = hotel->GetEntity();
    pesInfoReadWorkers(entity, row.m_uNbWorkers, row.m_uNbWorkersCapacity);
    row.m_uRichness = hotel->GetRichness();
    stoGemCashFlowRecord current, previous;
    if (pesInfoReadCompany(entity, current, previous))
    {
        row.m_dBalance = previous.m_fGrossBalance;
        row.m_dSales = previous.m_fHotelSales;
        if (f64* sales = pesInfoSalesOfRichness(m_dSalesR, row.m_uRichness))
            *sales += row.m_dSales;
        m_dTotalSales += current.m_fHotelSales;
        m_dLastMonthTotalSales += previous.m_fHotelSales;
    }
    row.m_sNameKey = pesInfoReadNameKey(entity);
    row.m_uNbClients = hotel->GetNbTourists();
    row.m_uNbClientsCapacity = hotel->GetNbAvailableBeds();
    row.m_uNbClientsCapacityMax = hotel->GetMaxTourist();
    row.m_fHotelSatisfaction = hotel->GetSatisfaction();
    row.m_fElectricity = hotel->GetElecCoverage();
    row.m_fWasteTreatment = hotel->GetWasteCoverage();
    row.m_uIndex = m_uCount;
    row.m_pHotel = hotel;

    m_dSumSatisfaction += row.m_fHotelSatisfaction;
    m_dSumElectricity += row.m_fElectricity;
    m_dSumWaste += row.m_fWasteTreatment;
    m_oTotal.Add(row);
    ++m_uCount;
    m_oTotal.m_fHotelSatisfaction = (f32)(m_dSumSatisfaction / m_uCount);
    m_oTotal.m_fElectricity = (f32)(m_dSumElectricity / m_uCount);
    m_oTotal.m_fWasteTreatment = (f32)(m_dSumWaste / m_uCount);
}

bool pesInfoHotels::ExportToLua(lua_State* L, s32 tableIndex)
{
    s32 parent = 0;
    const s32 info = pesInfoLuaOpen(L, tableIndex, parent);
    if (!info)
        return false;
    pesInfoLuaRows(L, info, "Hotels", (u32)m_vRows.size(), [this, L](u32 i, s32 table) { m_vRows[i].ToLua(L, table); });
    pesInfoLuaRecord(L, info, "Total", [this, L](s32 table) { m_oTotal.ToLua(L, table); });
    pesInfoLuaSalesSummary(L, info, m_uCount, m_dSalesR, m_dTotalSales, m_dLastMonthTotalSales);
    pesInfoLuaClose(L, parent, s_szClassName);
    return true;
}
