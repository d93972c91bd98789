#pragma once
// The books of one tourism building (hotel, activity, park entrance, barrack or
// the gem domain itself): upkeep and salaries accrued day by day with their
// fractions carried, the cash flow gathered at each budget line update and handed
// to the domain's company or to the gem company account, and the periods rolled
// at each budget turn end with the "CompanyDifficulty" alert.
#include "stoCashFlowPeriod.h"

class cmeMessage;
class stCoTransportLine;
class stoPsGemTourismSmallCompany;

class stoCoGemTourismSmallCompany : public stoCoGemCompany
{
public:
    static constexpr u16 E_CHUNK_VERSION = 5;

    stoCoGemTourismSmallCompany();
    ~stoCoGemTourismSmallCompany() override;

    // "GemTourismSmallCompany/Prototype" (the section), ".../CurrentPeriod",
    // ".../PreviousPeriod" and ".../TotalPeriod" (the records), all read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoGemTourismSmallCompany>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoGemTourismSmallCompany>& set);
    static mpPropertySet<stoCoGemTourismSmallCompany>* ms_pPropertySet;

    // The base's, then the GEMTOURISMSMALLCOMPANY section (the default one when the
    // prototype has none); every record but the last cash flow cleared.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // 13 (Lua information): the table "GemCompany" in the request's table.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // Chunk of version 5 (accrued amounts and carries, own periods, last cash flow,
    // the three periods). A damaged or newer chunk is logged and changes nothing.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The child entity's small company hands its last cash flow into this period.
    void AddChildCashFlow(ceEntity* child) override;
    void UpdateCashFlow() override;
    void ResetCashFlow() override;
    // One day of upkeep and salaries, whole units accrued and fractions carried.
    void OnNewDay(bool monthEnd) override;
    // The company line's upkeep and the activity's upkeep above its base capacity.
    f32 GetExtraMonthlyUpkeep() const override;
    bool GetTotalPeriodGrossBalance(f64& out) const override;
    bool GetCashFlowRecord(stoECashFlowPeriod period, stoGemCashFlowRecord& out) const override;

    const stoPsGemTourismSmallCompany* GetSection() const { return m_pSection; }
    const stoCashFlowPeriod& GetCurrentPeriod() const { return m_oCurrentPeriod; }
    const stoCashFlowPeriod& GetPreviousPeriod() const { return m_oPreviousPeriod; }
    const stoCashFlowPeriod& GetTotalPeriod() const { return m_oTotalPeriod; }
    const stoCashFlowPeriod& GetLastCashFlow() const { return m_oLastCashFlow; }
    const stoCashFlowPeriod& GetOwnCurrentPeriod() const { return m_oOwnCurrentPeriod; }
    const stoCashFlowPeriod& GetOwnPreviousPeriod() const { return m_oOwnPreviousPeriod; }
    f32 GetAccruedUpkeep() const { return m_fAccruedUpkeep; }
    f32 GetUpkeepCarry() const { return m_fUpkeepCarry; }
    f32 GetAccruedSalaries() const { return m_fAccruedSalaries; }
    f32 GetSalaryCarry() const { return m_fSalaryCarry; }
    // The kept company line (null until found or after it left the company).
    const stCoTransportLine* GetCompanyLine() const { return m_pLine; }
    s32 GetLineSearchState() const { return m_iLineSearch; }

    // The test fixtures and the save set these directly.
    void SetAccrued(f32 upkeep, f32 upkeepCarry, f32 salaries, f32 salaryCarry)
    {
        m_fAccruedUpkeep = upkeep;
        m_fUpkeepCarry = upkeepCarry;
        m_fAccruedSalaries = salaries;
        m_fSalaryCarry = salaryCarry;
    }
    stoCashFlowPeriod& EditCurrentPeriod() { return m_oCurrentPeriod; }
    stoCashFlowPeriod& EditPreviousPeriod() { return m_oPreviousPeriod; }

private:
    // Sets or clears "CompanyDifficulty" from the previous period's balance.
    void UpdateDifficultyAlert();
    void FillLuaInfo(lua_State* L, s32 tableIndex) const;
    // The kept line, dropped once it is no longer a member's line.
    const stCoTransportLine* CurrentLine() const;
    // Whole units into accrued, the fraction into carry; a negative or non-finite
    // monthly amount counts 0, reported once per company.
    void Accrue(f64 monthly, f32& accrued, f32& carry, const char* what);

    stoPsGemTourismSmallCompany* m_pSection = nullptr;
    f32 m_fAccruedUpkeep = 0.0f;
    f32 m_fUpkeepCarry = 0.0f;
    f32 m_fAccruedSalaries = 0.0f;
    f32 m_fSalaryCarry = 0.0f;
    mutable s32 m_iLineSearch = 0;
    mutable const stCoTransportLine* m_pLine = nullptr;
    stoCashFlowPeriod m_oCurrentPeriod;
    stoCashFlowPeriod m_oPreviousPeriod;
    stoCashFlowPeriod m_oTotalPeriod;
    stoCashFlowPeriod m_oLastCashFlow;
    stoCashFlowPeriod m_oOwnCurrentPeriod;
    stoCashFlowPeriod m_oOwnPreviousPeriod;
    bool m_bReportedNegative = false;
};
