#pragma once
// The city's money: the city account and the company accounts the gem
// companies register. It runs no budget agents or budget steps.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxVector.h"

class scBudgetAccount;
class scCityAccount;

class scBudgetManager : public ceComponentManager, public cmManagerInstance<scBudgetManager>
{
public:
    static constexpr const char* s_szInstanceName = "scBudgetManager";
    static constexpr const char* s_szInstanceModule = "DodIvod";
    enum : u32
    {
        E_PROPERTY_ACCOUNTS = 20, // "Gem/Gem1" to "Gem/Gem20"
    };

    scBudgetManager();
    ~scBudgetManager() override;
    CM_DECLARE_MANAGER_PROPERTIES(scBudgetManager)

    // Creates the city account when there is none yet.
    bool Init() override;
    bool Exit() override;

    // Makes the city account (first in the account list) once.
    scCityAccount* CreateCityAccount();
    scCityAccount* GetCityAccount() const { return m_pCityAccount; }
    // The account is initialised and listed; its creator keeps owning it.
    void AddCompanyAccount(scBudgetAccount* account);
    void RemoveCompanyAccount(scBudgetAccount* account);
    // The n-th listed account of that name (counting from 0), or null.
    scBudgetAccount* FindBudgetAccount(const oxFixedString& name, u32 n = 0) const;
    scBudgetAccount* GetAccount(u32 index) const
    {
        return index < m_vBudgetAccounts.size() ? m_vBudgetAccounts[index] : nullptr;
    }
    u32 GetAccountCount() const { return (u32)m_vBudgetAccounts.size(); }

    // A new game: every listed account, the city account included, starts its turn totals again.
    void ResetAccounts();

    // The city account's "Money"; 0 without one.
    f64 GetCash() const;
    void SetCash(f64 money);
    void AddCash(f64 amount);

    // The city account's tax rates on salaries: every richness level at once, or one
    // (richness id from 1). 0 without a city account.
    f32 GetTaxOnSalaryPercent() const;
    void SetTaxOnSalaryPercent(f32 percent);
    void SetCitizenTaxOnSalary(u32 richnessId, f32 percent);
    f32 GetCitizenTaxOnSalaryPercent(u32 richnessId) const;

    // A company account the manager made itself (tests and scripts that
    // name a gem account before any company exists); freed with the manager.
    scBudgetAccount* CreateOwnedCompanyAccount(const oxFixedString& name);

private:
    f64 GetCashValue() const { return GetCash(); }
    void SetCashValue(f64 money) { SetCash(money); }

    oxVector<scBudgetAccount*> m_vBudgetAccounts;
    scCityAccount* m_pCityAccount = nullptr;
    oxVector<scBudgetAccount*> m_vOwnedAccounts;
};
