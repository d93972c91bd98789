#include "scBudgetAccount.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(scBudgetAccount)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scBudgetAccount, GetProperties)

void scBudgetAccount::s_FillPropertySet(mpPropertySet<scBudgetAccount>& set)
{
    set.AddVariable("_Name", &scBudgetAccount::m_Name, 0);
    set.AddVariable("Money", &scBudgetAccount::m_dMoney, 0);
    set.AddVariable("CashFlow", &scBudgetAccount::m_dCashFlow, 0);
}

scBudgetAccount::scBudgetAccount() = default;
scBudgetAccount::scBudgetAccount(const oxFixedString& name) : m_Name(name) {}
scBudgetAccount::~scBudgetAccount() = default;

void scBudgetAccount::ResetTurn() { m_dCashFlow = 0.0; }

scCityAccount::scCityAccount() : scBudgetAccount(oxFixedString("City")) {}
scCityAccount::~scCityAccount() = default;
