#pragma once
// An account of the city's budget: the city's own or a company's. It keeps the
// figures the unlock rules read.
#include "oxFixedString.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class scBudgetAccount
{
public:
    scBudgetAccount();
    explicit scBudgetAccount(const oxFixedString& name);
    virtual ~scBudgetAccount();

    // "_Name", "Money", "CashFlow".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<scBudgetAccount>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scBudgetAccount>& set);
    static mpPropertySet<scBudgetAccount>* ms_pPropertySet;

    // Called once when the account joins the budget manager.
    virtual void Init() {}
    // The turn's totals start again from nothing.
    virtual void ResetTurn();

    const oxFixedString& GetName() const { return m_Name; }
    void SetName(const oxFixedString& name) { m_Name = name; }
    f64 GetMoney() const { return m_dMoney; }
    void SetMoney(f64 money) { m_dMoney = money; }
    void AddMoney(f64 amount) { m_dMoney += amount; }
    f64 GetCashFlow() const { return m_dCashFlow; }
    void SetCashFlow(f64 cashFlow) { m_dCashFlow = cashFlow; }

private:
    oxFixedString m_Name;
    f64 m_dMoney = 0.0;
    f64 m_dCashFlow = 0.0;
};

// The city's own account, owned by the budget manager.
class scCityAccount : public scBudgetAccount
{
public:
    scCityAccount();
    ~scCityAccount() override;
};
