#pragma once
// The activity table of a tourism domain: one row per tourist activity (workers,
// clients, capacities, money, prices, satisfaction, coverage), a "Total" row and
// the activity sales by richness. Read-only properties ("Activity%02d/...",
// "Total/...") and a Lua table.
#include "cmBaseManager.h"
#include "oxVector.h"
#include "pesInfoTable.h"

class stoCoTouristActivity;

class psActivityInfo
{
    PES_DECLARE_INFO_RECORD(psActivityInfo)
public:
    psActivityInfo() = default;
    psActivityInfo(const psActivityInfo&) = default;
    psActivityInfo& operator=(const psActivityInfo&) = default;
    virtual ~psActivityInfo() = default;

    void Clear();
    // Adds counts, money, rates and IsDomainAttached; not Price, PropoPrice, Index, Richness.
    void Add(const psActivityInfo& other);
    // The activity while it is still listed by the tourist manager, else null.
    stoCoTouristActivity* GetActivity() const;
    oxString GetName() const;
    P3f GetPosition() const;
    u32 GetEntityID() const;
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

private:
    oxString GetNameProperty() const { return GetName(); }
    P3f GetPositionProperty() const { return GetPosition(); }
    u32 GetEntityIDProperty() const { return GetEntityID(); }
    void IgnoreName(oxString) {}
    void IgnorePosition(P3f) {}
    void IgnoreEntityID(u32) {}
};

class pesInfoActivities : public cmBaseManager
{
public:
    static constexpr const char* s_szClassName = "pesInfoActivities";
    static constexpr u32 s_uNbSlots = 1000;

    pesInfoActivities();
    ~pesInfoActivities() override;

    CM_DECLARE_MANAGER_PROPERTIES(pesInfoActivities)
    bool Init() override;
    bool ExportToLua(lua_State* state, s32 tableIndex) override;

    // name := name followed by the prefix; called once, before Init.
    void SetDomainName(const char* prefix);
    void ResetInfos();
    // Appends a row for the activity; nothing for a null activity.
    void AddActivity(stoCoTouristActivity* activity);

    u32 GetCount() const { return m_uCount; }
    const oxVector<psActivityInfo>& GetRows() const { return m_vRows; }
    const psActivityInfo& GetTotal() const { return m_oTotal; }
    f64 GetSalesOfRichness(u32 richness) const
    {
        return richness >= 1 && richness <= 4 ? m_dSalesR[richness - 1] : 0.0;
    }
    f64 GetTotalSales() const { return m_dTotalSales; }
    f64 GetLastMonthTotalSales() const { return m_dLastMonthTotalSales; }

private:
    f64 GetSalesR1() const { return m_dSalesR[0]; }
    f64 GetSalesR2() const { return m_dSalesR[1]; }
    f64 GetSalesR3() const { return m_dSalesR[2]; }
    f64 GetSalesR4() const { return m_dSalesR[3]; }
    void IgnoreSales(f64) {}

    u32 m_uCount = 0;
    oxVector<psActivityInfo> m_vRows;
    psActivityInfo m_oTotal;
    f64 m_dSalesR[4] = {0.0, 0.0, 0.0, 0.0}; // SalesR1 to SalesR4
    f64 m_dTotalSales = 0.0;
    f64 m_dLastMonthTotalSales = 0.0;
    // Running sums of the averaged fields.
    f64 m_dSumClientsPerDay = 0.0;
    f64 m_dSumSatisfaction = 0.0;
    f64 m_dSumElectricity = 0.0;
    f64 m_dSumWaste = 0.0;
    f64 m_dSumFrequentation = 0.0;
};
