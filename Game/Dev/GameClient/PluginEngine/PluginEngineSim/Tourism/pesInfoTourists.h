#pragma once
// The tourist table of a tourism domain: money spent and left, stay
// satisfaction and stay length of the tourists present, by richness level and
// for all of them ("Global"), with the arrivals and failed arrivals of the
// previous turn. Read-only properties ("Richness%d/...", "Global/...") and a Lua table.
#include "cmBaseManager.h"
#include "oxVector.h"
#include "pesInfoTable.h"

class stoCoTourist;

// What a richness row and the Global record share.
class psTouristSums
{
public:
    void Clear();
    void AddTourist(const stoCoTourist& tourist);
    // Latches the running count at the first step of a turn, then counts.
    static void Count(u32 step, u32 count, u32& latched, u32& running);
    // The averages; nothing without tourists.
    void ComputeAverages();

    u32 m_uCurrentTotalTourists = 0;
    u32 m_uAvgStayDuration = 0;
    f64 m_dTotalSpentMoneySinceStart = 0.0;
    f64 m_dTotalEndOfStayMoneySinceStart = 0.0;
    f32 m_fAvgStayStatisfaction = 0.0f;
};

class psTouristInfo : public psTouristSums
{
    PES_DECLARE_INFO_RECORD(psTouristInfo)
public:
    psTouristInfo() = default;
    explicit psTouristInfo(u32 richness) : m_uRichnessId(richness) {}
    psTouristInfo(const psTouristInfo&) = default;
    psTouristInfo& operator=(const psTouristInfo&) = default;
    virtual ~psTouristInfo() = default;

    // Everything but the two running counts, and the richness when kept.
    void Clear(bool keepRichness);
    void AddTourist(const stoCoTourist& tourist) { psTouristSums::AddTourist(tourist); }
    void AddIncoming(u32 step, u32 count) { Count(step, count, m_uDayNbIncommingTourists, m_uTurnIncoming); }
    void AddFailedIncoming(u32 step, u32 count)
    {
        Count(step, count, m_uDayNbFailedIncommingTourists, m_uTurnFailedIncoming);
    }
    void ComputeAverages();
    void ToLua(lua_State* L, s32 table) const;

    u32 m_uRichnessId = 0;
    f64 m_dAvgSpentMoney = 0.0;
    u32 m_uDayNbIncommingTourists = 0;
    u32 m_uDayNbFailedIncommingTourists = 0;
    u32 m_uTurnIncoming = 0;       // running count of the turn
    u32 m_uTurnFailedIncoming = 0; // running count of the turn
};

class psGlobalTouristInfo : public psTouristSums
{
    PES_DECLARE_INFO_RECORD(psGlobalTouristInfo)
public:
    psGlobalTouristInfo() = default;
    psGlobalTouristInfo(const psGlobalTouristInfo&) = default;
    psGlobalTouristInfo& operator=(const psGlobalTouristInfo&) = default;
    virtual ~psGlobalTouristInfo() = default;

    void Clear();
    void AddTourist(const stoCoTourist& tourist) { psTouristSums::AddTourist(tourist); }
    void AddIncoming(u32 step, u32 count) { Count(step, count, m_uTurnNbIncommingTourists, m_uTurnIncoming); }
    void AddFailedIncoming(u32 step, u32 count)
    {
        Count(step, count, m_uTurnNbFailedIncommingTourists, m_uTurnFailedIncoming);
    }
    void ToLua(lua_State* L, s32 table) const;

    u32 m_uTurnNbIncommingTourists = 0;
    u32 m_uTurnNbFailedIncommingTourists = 0;
    u32 m_uTurnIncoming = 0;
    u32 m_uTurnFailedIncoming = 0;
};

class pesInfoTourists : public cmBaseManager
{
public:
    static constexpr const char* s_szClassName = "pesInfoTourists";

    pesInfoTourists();
    ~pesInfoTourists() override;

    CM_DECLARE_MANAGER_PROPERTIES(pesInfoTourists)
    bool Init() override;
    bool Exit() override;
    // Makes the rows first when there are none.
    bool ExportToLua(lua_State* state, s32 tableIndex) override;

    void SetDomainName(const char* prefix);
    void ResetInfos();
    // Adds one tourist to its richness row (a new row for an unknown richness)
    // and to Global; nothing for a null tourist.
    void AddTourist(const stoCoTourist* tourist);
    void ComputeAverages();
    void AddIncomingTourists(u32 step, u32 richness, u32 count);
    void AddFailedIncomingTourists(u32 step, u32 richness, u32 count);

    const oxVector<psTouristInfo>& GetRows() const { return m_vRows; }
    const psGlobalTouristInfo& GetGlobal() const { return m_oGlobal; }

private:
    // One row per richness level of the culture manager, when there are none.
    void CreateRows();
    psTouristInfo* RowAt(u32 richness);

    oxVector<psTouristInfo> m_vRows;
    psGlobalTouristInfo m_oGlobal;
};
