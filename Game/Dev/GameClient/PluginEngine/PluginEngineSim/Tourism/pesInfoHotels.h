#pragma once
// The hotel table of a tourism domain: one row per hotel (workers, clients,
// capacities, money, satisfaction, coverage), a "Total" row and the hotel sales
// by richness. Read-only properties ("Hotel%02d/...", "Total/...") and a Lua table.
#include "oxVector.h"
#include "pesInfoSalesTable.h"

class stoCoTouristHotel;

class psHotelInfo : public pesInfoListedRow<psHotelInfo>
{
    PES_DECLARE_INFO_RECORD(psHotelInfo)
public:
    void Clear();
    // Adds the other row's counts, money and rates into this one.
    void Add(const psHotelInfo& other);
    // The hotel while it is still listed by the tourist manager, else null.
    stoCoTouristHotel* GetHotel() const;
    // The hotel as the row's listed component.
    const ceComponent* GetListedComponent() const;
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
};

class pesInfoHotels : public pesInfoSalesTable<psHotelInfo>
{
public:
    static constexpr const char* s_szClassName = "pesInfoHotels";
    static constexpr u32 s_uNbSlots = 500;

    pesInfoHotels();
    ~pesInfoHotels() override;

    CM_DECLARE_MANAGER_PROPERTIES(pesInfoHotels)
    bool ExportToLua(lua_State* state, s32 tableIndex) override;

    void ResetInfos() override;
    // Appends a row for the hotel; nothing for a null hotel.
    void AddHotel(stoCoTouristHotel* hotel);

private:
    // Running sums of the averaged fields.
    f64 m_dSumSatisfaction = 0.0;
    f64 m_dSumElectricity = 0.0;
    f64 m_dSumWaste = 0.0;
};
