#pragma once
// Base of the business components of a gem domain (the small tourism
// companies): the company account it books into, found through the entity's
// company agent, and the cash-flow operations the tourism set drives.
#include "ceComponent.h"

class scBudgetAccount;

// One cash-flow record of a small company, by its Lua key names.
struct stoGemCashFlowRecord
{
    f32 m_fGlobalUpkeeps = 0.0f;
    f32 m_fTimeSlotUpkeeps = 0.0f;
    f32 m_fHotelSalaries = 0.0f;
    f32 m_fActivitySalaries = 0.0f;
    f32 m_fBarrackSalaries = 0.0f;
    f32 m_fMiscSalaries = 0.0f;
    f32 m_fHotelSales = 0.0f;
    f32 m_fActivitySales = 0.0f;
    f32 m_fBarrackSales = 0.0f;
    f32 m_fMiscSales = 0.0f;
    f32 m_fGrossBalance = 0.0f;
};

// The records a small company keeps: its flows with those its domain's members
// hand it, and its own flows only, each for this month and the last.
enum stoECashFlowPeriod : s32
{
    stoECashFlowPeriod_CURRENT_MONTH,
    stoECashFlowPeriod_LAST_MONTH,
    stoECashFlowPeriod_OWN_CURRENT_MONTH,
    stoECashFlowPeriod_OWN_LAST_MONTH,
};

class stoCoGemCompany : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 66, // STOCOGEMTOURISMSMALLCOMPANY
    };

    stoCoGemCompany();
    ~stoCoGemCompany() override;

    // The account is looked up again from the next refresh.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Destroyed while still listed (its entity destroyed enabled), it leaves its set.
    bool OnDestroy() override;
    // The refresh hook: looks the account up while it is unknown.
    void PostLoad(cbSave* save) override;
    // While the account is null: the company of the entity's company agent gives it.
    void Refresh();

    virtual void AddChildCashFlow(ceEntity* child) = 0;
    virtual void UpdateCashFlow() = 0;
    virtual void ResetCashFlow() = 0;
    virtual void OnNewDay(bool monthEnd) = 0;
    // Figures a derived company may give; 0 here.
    virtual f32 GetExtraMonthlyUpkeep() const;
    virtual f32 GetExtraFigure2() const;
    virtual f32 GetExtraFigure3() const;
    // The gross balance of the company's total period; false (out untouched) while
    // the company keeps no periods.
    virtual bool GetTotalPeriodGrossBalance(f64& out) const;
    // One of the company's records; false (out untouched) while it keeps none.
    virtual bool GetCashFlowRecord(stoECashFlowPeriod period, stoGemCashFlowRecord& out) const;

    scBudgetAccount* GetAccount() const { return m_pAccount; }

protected:
    scBudgetAccount* m_pAccount = nullptr;
};
