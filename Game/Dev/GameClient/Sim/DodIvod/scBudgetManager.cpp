#include "scBudgetManager.h"

#include <algorithm>
#include <cstdio>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "sbPropertyXML.h"
#include "scBudgetAccount.h"
#include "scCityAccount.h"

namespace
{
constexpr u32 kBudgetPool = 7;

// The index-th listed account; null past the end.
class scBudgetAccountAccess : public mpAggregationAccessMethod<scBudgetManager, scBudgetAccount>
{
public:
    explicit scBudgetAccountAccess(u32 index) : m_uIndex(index) {}
    scBudgetAccount* GetMember(scBudgetManager* owner) const override
    {
        return owner ? owner->GetAccount(m_uIndex) : nullptr;
    }

private:
    u32 m_uIndex;
};
class scCityAccountAccess : public mpAggregationAccessMethod<scBudgetManager, scCityAccount>
{
public:
    scCityAccount* GetMember(scBudgetManager* owner) const override
    {
        return owner ? owner->GetCityAccount() : nullptr;
    }
};
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scBudgetManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(scBudgetManager)

void scBudgetManager::s_FillPropertySet(mpPropertySet<scBudgetManager>& set)
{
    set.AddVariable("Budget/City/Cash", &scBudgetManager::GetCashValue, &scBudgetManager::SetCashValue, 0);
    mpPropertySet<scBudgetAccount>* accounts = sbGetClassPropertySet<scBudgetAccount>();
    if (!accounts)
        return;
    if (mpPropertySet<scCityAccount>* city = sbGetClassPropertySet<scCityAccount, scBudgetAccount>())
        set.Aggregate(city, mpMakeAccessMethod<scCityAccountAccess>(), "CityAccount");
    for (u32 i = 0; i < E_PROPERTY_ACCOUNTS; ++i)
    {
        char path[16];
        std::snprintf(path, sizeof(path), "Gem/Gem%u", i + 1);
        set.Aggregate(accounts, mpMakeAccessMethod<scBudgetAccountAccess>(i), path);
    }
}

scBudgetManager::scBudgetManager() { m_sName = "scBudgetManager"; }

scBudgetManager::~scBudgetManager()
{
    for (scBudgetAccount* account : m_vOwnedAccounts)
        OX_DELETE(account);
    if (m_pCityAccount)
        OX_DELETE(m_pCityAccount);
}

bool scBudgetManager::Init()
{
    const bool result = ceComponentManager::Init();
    CreateCityAccount();
    return result;
}

bool scBudgetManager::Exit() { return ceComponentManager::Exit(); }

scCityAccount* scBudgetManager::CreateCityAccount()
{
    if (m_pCityAccount)
        return m_pCityAccount;
    m_pCityAccount = OX_NEW(kBudgetPool) scCityAccount();
    m_pCityAccount->Init();
    m_vBudgetAccounts.insert(m_vBudgetAccounts.begin(), m_pCityAccount);
    return m_pCityAccount;
}

void scBudgetManager::AddCompanyAccount(scBudgetAccount* account)
{
    if (!account)
        return;
    account->Init();
    m_vBudgetAccounts.push_back(account);
}

void scBudgetManager::RemoveCompanyAccount(scBudgetAccount* account)
{
    auto it = std::find(m_vBudgetAccounts.begin(), m_vBudgetAccounts.end(), account);
    if (it != m_vBudgetAccounts.end())
        m_vBudgetAccounts.erase(it);
}

scBudgetAccount* scBudgetManager::FindBudgetAccount(const oxFixedString& name, u32 n) const
{
    for (scBudgetAccount* account : m_vBudgetAccounts)
    {
        if (!(account->GetName() == name))
            continue;
        if (n == 0)
            return account;
        --n;
    }
    return nullptr;
}

void scBudgetManager::ResetAccounts()
{
    for (scBudgetAccount* account : m_vBudgetAccounts)
        account->ResetTurn();
    if (m_pCityAccount &&
        std::find(m_vBudgetAccounts.begin(), m_vBudgetAccounts.end(), m_pCityAccount) == m_vBudgetAccounts.end())
        m_pCityAccount->ResetTurn();
}

f64 scBudgetManager::GetCash() const { return m_pCityAccount ? m_pCityAccount->GetMoney() : 0.0; }

void scBudgetManager::SetCash(f64 money)
{
    if (m_pCityAccount)
        m_pCityAccount->SetMoney(money);
}

void scBudgetManager::AddCash(f64 amount)
{
    if (m_pCityAccount)
        m_pCityAccount->AddMoney(amount);
}

scBudgetAccount* scBudgetManager::CreateOwnedCompanyAccount(const oxFixedString& name)
{
    scBudgetAccount* account = OX_NEW(kBudgetPool) scBudgetAccount(name);
    m_vOwnedAccounts.push_back(account);
    AddCompanyAccount(account);
    return account;
}

f32 scBudgetManager::GetTaxOnSalaryPercent() const
{
    return m_pCityAccount ? m_pCityAccount->GetDefaultTaxOnSalaryPercent() : 0.0f;
}

void scBudgetManager::SetTaxOnSalaryPercent(f32 percent)
{
    if (m_pCityAccount)
        m_pCityAccount->SetAllCitizenTaxOnSalary(percent);
}

void scBudgetManager::SetCitizenTaxOnSalary(u32 richnessId, f32 percent)
{
    if (m_pCityAccount)
        m_pCityAccount->SetCitizenTaxOnSalary(richnessId, percent);
}

f32 scBudgetManager::GetCitizenTaxOnSalaryPercent(u32 richnessId) const
{
    return m_pCityAccount ? (f32)m_pCityAccount->GetCitizenTaxOnSalaryPercent(richnessId) : 0.0f;
}
