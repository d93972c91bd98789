#pragma once
// The hotel table of a tourism domain: one row per hotel (workers, clients,
// capacities, money, satisfaction, coverage), a "Total" row and the hotel sales
// by richness. Read-only properties ("Hotel%02d/...", "Total/...") and a Lua table.
#include "cmBaseManager.h"
#include "oxVector.h"
#include "pesInfoTable.h"

class stoCoTouristHotel;

class psHotelInfo
{
    PES_DECLARE_INFO_RECORD(psHotelInfo)
public:
    psHotelInfo() = default;
    psHotelInfo(const psHotelInfo&) = default;
    psHotelInfo& operator=(const psHotelInfo&) = default;
    virtual ~psHotelInfo() = default;

    void Clear();
    // Adds the other row's counts, money and rates into this one.
    void Add(const psHotelInfo& other);
    // The hotel while it is still listed by the tourist manager, else null.
    stoCoTouristHotel* GetHotel() const;
    oxString GetName() const;
    P3f GetPosition() const;
    u32 GetEntityID() const;
    void ToLua(lua_State* L, s32 table) const;

    u32 m_uIndex = 0;
    u32 m_uNbWorkers = 0;
    u32 m_uNbWorkersCapacity = 0;
    u32 m_uNbClients = 0;
    u32 m_uNbClientsCapacity = 0;
    u32 m_uNbClientsCapacityMax = 0;
    f64 m_dBalance = 0.0;
    f64 m_dSales = 0.0;
    f32 m_fHotelSatisfaction = 0.0f;
    f32 m_fElectricity = 0.0f;
    f32 m_fWasteTreatment = 0.0f;
    u32 m_uRichness = 0;
    oxString m_sNameKey;
    stoCoTouristHotel* m_pHotel = nullptr; // not owned

private:
    oxString GetNameProperty() const { return GetName(); }
    P3f GetPositionProperty() const { return GetPosition(); }
    u32 GetEntityIDProperty() const { return GetEntityID(); }
    void IgnoreName(oxString) {}
    void IgnorePosition(P3f) {}
    void IgnoreEntityID(u32) {}
};

class pesInfoHotels : public cmBaseManager
{
public:
    static constexpr const char* s_szClassName = "pesInfoHotels";
    static constexpr u32 s_uNbSlots = 500;

    pesInfoHotels();
    ~pesInfoHotels() override;

    CM_DECLARE_MANAGER_PROPERTIES(pesInfoHotels)
    bool Init() override;
    bool ExportToLua(lua_State* state, s32 tableIndex) override;

    // name := name followed by the prefix; called once, before Init.
    void SetDomainName(const char* prefix);
    void ResetInfos();
    // Appends a row for the hotel; nothing for a null hotel.
    void AddHotel(stoCoTouristHotel* hotel);

    u32 GetCount() const { return m_uCount; }
    const oxVector<psHotelInfo>& GetRows() const { return m_vRows; }
    const psHotelInfo& GetTotal() const { return m_oTotal; }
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
    oxVector<psHotelInfo> m_vRows;
    psHotelInfo m_oTotal;
    f64 m_dSalesR[4] = {0.0, 0.0, 0.0, 0.0}; // SalesR1 to SalesR4
    f64 m_dTotalSales = 0.0;
    f64 m_dLastMonthTotalSales = 0.0;
    // Running sums of the averaged fields.
    f64 m_dSumSatisfaction = 0.0;
    f64 m_dSumElectricity = 0.0;
    f64 m_dSumWaste = 0.0;
};
