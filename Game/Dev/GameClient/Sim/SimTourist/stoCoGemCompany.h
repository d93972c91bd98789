#pragma once
// Base of the business components of a gem domain (the small tourism
// companies): the company account it books into, found through the entity's
// company agent, and the cash-flow operations the tourism set drives.
#include "ceComponent.h"

class scBudgetAccount;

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

    scBudgetAccount* GetAccount() const { return m_pAccount; }

protected:
    scBudgetAccount* m_pAccount = nullptr;
};
