#pragma once
// The activity table of a tourism domain: one row per tourist activity (workers,
// clients, capacities, money, prices, satisfaction, coverage), a "Total" row and
// the activity sales by richness. Read-only properties ("Activity%02d/...",
// "Total/...") and a Lua table.
#include "oxVector.h"
#include "pesInfoSalesTable.h"

class stoCoTouristActivity;

class psActivityInfo : public pesInfoListedRow<psActivityInfo>
{
    PES_DECLARE_INFO_RECORD(psActivityInfo)
public:
    void Clear();
    // Adds counts, money, rates and IsDomainAttached; not Price, PropoPrice, Index, Richness.
    void Add(const psActivityInfo& other);
    // The activity while it is still listed by the tourist manager, else null.
    stoCoTouristActivity* GetActivity() const;
    // The activity as the row's listed component.
    const ceComponent* GetListedComponent() const;
    void ToLua(lua_State* L, s32 table) const;

    u32 m_uIndex = 0;
    u32 m_uNbWorkers = 0;
    u32 m_uNbWorkersCapacity = 0;
    u32 m_uNbClients = 0;
    f32 m_fAvgNbClientsPerDay = 0.0f;
    u32 m_uNbClientsCapacity = 0;
    u32 m_uNbClientsCapacityMax = 0;
    f64 m_dBalance = 0.0;
    f64 m_dSales = 0.0;
    f64 m_dPrice = 0.0;
    f64 m_dPropoPrice = 0.0;
    f32 m_fElectricity = 0.0f;
    f32 m_fWasteTreatment = 0.0f;
    f32 m_fActivitySatisfaction = 0.0f;
    f32 m_fFrequentationRate = 0.0f;
    u32 m_uIsDomainAttached = 0;
    u32 m_uRichness = 0;
    oxString m_sNameKey;
    stoCoTouristActivity* m_pActivity = nullptr; // not owned
};

class pesInfoActivities : public pesInfoSalesTable<psActivityInfo>
{
public:
    static constexpr const char* s_szClassName = "pesInfoActivities";
    static constexpr u32 s_uNbSlots = 1000;

    pesInfoActivities();
    ~pesInfoActivities() override;

    CM_DECLARE_MANAGER_PROPERTIES(pesInfoActivities)
    bool ExportToLua(lua_State* state, s32 tableIndex) override;

    void ResetInfos() override;
    // Appends a row for the activity; nothing for a null activity.
    void AddActivity(stoCoTouristActivity* activity);

private:
    // Running sums of the averaged fields.
    f64 m_dSumClientsPerDay = 0.0;
    f64 m_dSumSatisfaction = 0.0;
    f64 m_dSumElectricity = 0.0;
    f64 m_dSumWaste = 0.0;
    f64 m_dSumFrequentation = 0.0;
};
