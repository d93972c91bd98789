/*
 * Keeps the budget accounts of the game in one list, with the city account at its head, and
 * exposes them as properties. Money and tax calls are passed on to the city account and give 0 or
 * do nothing while there is none. The list itself owns nothing: the manager deletes the city
 * account and the accounts in m_vOwnedAccounts, but not others handed to AddCompanyAccount. Init
 * creates the city account and reads the settings, CanSave starts again with a fresh one, and Stop
 * destroys it. The firm immigration values feed a derived total that has to be refreshed after
 * each change.
 */
#include "scBudgetManager.h"

#include <algorithm>
#include <cstdio>

#include "cbGlobalSettings.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbPropertyXML.h"
#include "scBudgetAccount.h"
#include "scCityAccount.h"

namespace
{
constexpr u32 kBudgetPool = 7; // "_SIM"
constexpr const char* kBudgetModule = "SIM";

// The settings scBudgetManager reads.
constexpr cbSettingDecl kBudgetSettings[] = {
    cbSettingDecl::F32("Sim/MinPercentUpkeepCost", "0", 0.0, 100.0),
    cbSettingDecl::F32("Sim/FirmImmigration/MaxBonusDiversity", "5"),
    cbSettingDecl::F32("Sim/FirmImmigration/MalusProximity", "20"),
    cbSettingDecl::F32("Sim/FirmImmigration/MaxBonusProfit", "60"),
    cbSettingDecl::F32("Sim/FirmImmigration/MaxBonusRandom", "10"),
};

// The index-th listed account; null past the end.
class scBudgetAccountAccess : public mpAggregationAccessMethod<scBudgetManager, scBudgetAccount>
{
public:
    explicit scBudgetAccountAccess(u32 index) : m_uIndex(index) {}
    scBudgetAccount* GetMember(scBudgetManager* owner) const override
    {
        // The index is resolved at each access, not when the property is set up. A path therefore
        // follows whichever account stands at that place now.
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
        // Asked anew each time because CreateCityAccount replaces the object; a pointer kept from
        // the set-up would dangle.
        return owner ? owner->GetCityAccount() : nullptr;
    }
};
} // namespace

cbSettingTable scBudgetManager::s_GetSettings() { return cbMakeSettingTable(kBudgetSettings); }

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scBudgetManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(scBudgetManager)

void scBudgetManager::s_FillPropertySet(mpPropertySet<scBudgetManager>& set)
{
    set.AddVariable("Budget/City/BudgetAgentCount", &scBudgetManager::GetBudgetAgentCountValue,
                    &scBudgetManager::IgnoreU32, mpEFlag_READONLY);
    set.AddVariable("Budget/City/TurnIncome", &scBudgetManager::GetTurnIncome, &scBudgetManager::IgnoreF64,
                    mpEFlag_READONLY);
    set.AddVariable("Budget/City/TurnExpense", &scBudgetManager::GetTurnExpense, &scBudgetManager::IgnoreF64,
                    mpEFlag_READONLY);
    set.AddVariable("Budget/City/TurnCashFlow", &scBudgetManager::GetTurnCashFlow, &scBudgetManager::IgnoreF64,
                    mpEFlag_READONLY);
    set.AddVariable("Budget/City/Cash", &scBudgetManager::GetCashValue, &scBudgetManager::SetCashValue, 0);
    // The immigration values go through setters instead of straight to the fields, because a
    // change has to refresh m_fMaxBonusTotal as well.
    set.AddVariable("Budget/City/FirmImmigration/MaxBonusDiversity", &scBudgetManager::GetMaxBonusDiversity,
                    &scBudgetManager::SetMaxBonusDiversity, 0);
    set.AddVariable("Budget/City/FirmImmigration/MalusProximity", &scBudgetManager::GetMalusProximity,
                    &scBudgetManager::SetMalusProximity, 0);
    set.AddVariable("Budget/City/FirmImmigration/MaxBonusProfit", &scBudgetManager::GetMaxBonusProfit,
                    &scBudgetManager::SetMaxBonusProfit, 0);
    set.AddVariable("Budget/City/FirmImmigration/MaxBonusRandom", &scBudgetManager::GetMaxBonusRandom,
                    &scBudgetManager::SetMaxBonusRandom, 0);
    // Without a property set for the statistics, this branch is left out and the rest is still
    // registered.
    if (mpPropertySet<scFirmsStats>* firms = scFirmsStats::s_GetPropertySet())
        set.Aggregate(
            firms,
            mpMakeAccessMethod<mpMemberAggregation<scBudgetManager, scFirmsStats>>(&scBudgetManager::m_oFirmsStats),
            "FirmsStats");
    // Both the city account and the numbered paths build on this set, so without it neither is
    // added.
    mpPropertySet<scBudgetAccount>* accounts = sbGetClassPropertySet<scBudgetAccount>();
    if (!accounts)
        return;
    if (mpPropertySet<scCityAccount>* city = sbGetClassPropertySet<scCityAccount, scBudgetAccount>())
        set.Aggregate(city, mpMakeAccessMethod<scCityAccountAccess>(), "CityAccount");
    // Paths count from 1 and the list from 0: i = 0 makes "Gem/Gem1", the head of the list. The
    // paths are registered whether or not an account stands there yet.
    for (u32 i = 0; i < E_PROPERTY_ACCOUNTS; ++i)
    {
        // "Gem/Gem" takes 7 characters and the terminator 1, which leaves room for a number of 8
        // digits.
        char path[16];
        std::snprintf(path, sizeof(path), "Gem/Gem%u", i + 1);
        set.Aggregate(accounts, mpMakeAccessMethod<scBudgetAccountAccess>(i), path);
    }
}

scBudgetManager::scBudgetManager(void* owner) : m_pOwner(owner)
{
    m_sName = "scBudgetManager";
    // Derives the total from the default field values, so it is usable even before Init has read
    // any settings.
    UpdateMaxBonusTotal();
}

scBudgetManager::~scBudgetManager()
{
    // m_vBudgetAccounts may still list these accounts after this loop. DestroyCityAccount merely
    // compares the pointers in that list, so the deleted ones are not followed.
    for (scBudgetAccount* account : m_vOwnedAccounts)
        OX_DELETE(account);
    DestroyCityAccount();
}

bool scBudgetManager::Init()
{
    const bool result = ceComponentManager::Init();
    // A second Init keeps the city account that exists, along with its money. This runs even if
    // the base class failed; that failure shows only in the result.
    if (!m_pCityAccount)
        CreateCityAccount();
    // Without a settings object the fields keep the values they already have.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kBudgetSettings, "Sim/MinPercentUpkeepCost"), m_fMinPercentUpkeepCost);
        settings->Read(cbDeclared(kBudgetSettings, "Sim/FirmImmigration/MaxBonusDiversity"), m_fMaxBonusDiversity);
        settings->Read(cbDeclared(kBudgetSettings, "Sim/FirmImmigration/MalusProximity"), m_fMalusProximity);
        settings->Read(cbDeclared(kBudgetSettings, "Sim/FirmImmigration/MaxBonusProfit"), m_fMaxBonusProfit);
        settings->Read(cbDeclared(kBudgetSettings, "Sim/FirmImmigration/MaxBonusRandom"), m_fMaxBonusRandom);
    }
    // Has to follow the reads, which write the fields directly and so pass by the setters that
    // would refresh the total.
    UpdateMaxBonusTotal();
    return result;
}

bool scBudgetManager::Exit() { return ceComponentManager::Exit(); }

bool scBudgetManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    // Only capacity is set aside here; the lists get no entries from this. It happens whatever the
    // base class answered.
    m_vPrivateFirmsInBusiness.Reserve(E_RESERVED_AGENTS);
    m_vFirmsInBusiness.Reserve(E_RESERVED_AGENTS);
    m_vBudgetAgents.Reserve(E_RESERVED_AGENTS);
    m_vBankruptFirms.Reserve(E_RESERVED_BANKRUPT);
    return result;
}

bool scBudgetManager::Stop()
{
    m_oFirmsStats.ClearFirmTypes();
    // Drops the entries, not the accounts behind them. Those in m_vOwnedAccounts live on until the
    // destructor.
    m_vBudgetAccounts.clear();
    m_vBudgetAgents.Clear();
    m_vPrivateFirmsInBusiness.Clear();
    m_vFirmsInBusiness.Clear();
    m_vBankruptFirms.Clear();
    m_oFirmsStats.ResetAll();
    // From here on cash, income and expense answer 0 until a new city account is created.
    DestroyCityAccount();
    return ceComponentManager::Stop();
}

bool scBudgetManager::Reset(s32)
{
    // The city account leaves the list but is not destroyed, so GetCash still answers from it.
    // CreateCityAccount later puts a new one at the head.
    m_vBudgetAccounts.clear();
    m_vBudgetAgents.Clear();
    m_vPrivateFirmsInBusiness.Clear();
    m_vFirmsInBusiness.Clear();
    m_vBankruptFirms.Clear();
    m_vCityLinkAgents.Clear();
    m_vBlueprintAgents.Clear();
    m_oFirmsStats.ResetAll();
    m_uNextBlueprintSerial = 0;
    return true;
}

// Always answers true, and does more than answer: it replaces the city account, so the money of
// the old one is gone and pointers to it are no longer valid. Company accounts drop out of the
// list and must be added again to be reached by ResetAccounts or a property path.
bool scBudgetManager::CanSave(s32)
{
    // Also at the plain start-up, before any city script: a missing FIRMS table is told
    // once the city's scene stands.
    m_oFirmsStats.RebuildAndReset(false);
    m_vBudgetAccounts.clear();
    CreateCityAccount();
    m_uNextBlueprintSerial = 0;
    return true;
}

void scBudgetManager::DestroyCityAccount()
{
    if (!m_pCityAccount)
        return;
    // The account may be missing from the list, because Reset, Stop and CanSave empty the list
    // while the account still exists.
    auto it = std::find(m_vBudgetAccounts.begin(), m_vBudgetAccounts.end(), m_pCityAccount);
    if (it != m_vBudgetAccounts.end())
        m_vBudgetAccounts.erase(it);
    OX_DELETE(m_pCityAccount);
    m_pCityAccount = nullptr;
}

scCityAccount* scBudgetManager::CreateCityAccount()
{
    // Frees the account before its pointer is overwritten. Anyone who kept the result of an
    // earlier call must fetch it again.
    DestroyCityAccount();
    m_pCityAccount = OX_NEW(kBudgetPool) scCityAccount();
    m_pCityAccount->Init();
    // First in the list: "Gem/Gem1" is always the city account.
    m_vBudgetAccounts.insert(m_vBudgetAccounts.begin(), m_pCityAccount);
    return m_pCityAccount;
}

void scBudgetManager::AddCompanyAccount(scBudgetAccount* account)
{
    OX_ASSERT_TEXT(account, kBudgetModule, "_pCompanyAccount",
                   "scBudgetManager::AddCompanyAccount: _pCompanyAccount NULL");
    // The assert only reports the mistake in builds where it does not halt, so this test still has
    // to keep null out of the list.
    if (!account)
        return;
    // Each call initialises the account again and adds an entry, without looking for one already
    // there. RemoveCompanyAccount takes out one entry per call.
    account->Init();
    m_vBudgetAccounts.push_back(account);
}

// Takes the account out of the list without deleting it. An account that is not listed changes
// nothing, and one made by CreateOwnedCompanyAccount still belongs to the manager afterwards.
void scBudgetManager::RemoveCompanyAccount(scBudgetAccount* account)
{
    OX_ASSERT_TEXT(account, kBudgetModule, "_pCompanyAccount",
                   "scBudgetManager::RemoveCompanyAccount: _pCompanyAccount NULL");
    auto it = std::find(m_vBudgetAccounts.begin(), m_vBudgetAccounts.end(), account);
    if (account && it != m_vBudgetAccounts.end())
        m_vBudgetAccounts.erase(it);
}

// n counts the matches from 0. In a list named A, B, A, asking for A with n = 1 passes the first
// entry, lowers n to 0 and gives the third. Too few matches give null.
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
    // Reaches listed accounts only; one that was removed keeps the figures of its turn.
    for (scBudgetAccount* account : m_vBudgetAccounts)
        account->ResetTurn();
}

scBudgetAccount* scBudgetManager::CreateOwnedCompanyAccount(const oxFixedString& name)
{
    scBudgetAccount* account = OX_NEW(kBudgetPool) scBudgetAccount(name);
    // Recorded as owned, which is what makes the destructor delete it. The caller may use the
    // returned pointer but must not delete it.
    m_vOwnedAccounts.push_back(account);
    AddCompanyAccount(account);
    return account;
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

f64 scBudgetManager::GetTurnIncome() const { return m_pCityAccount ? m_pCityAccount->GetIncome() : 0.0; }
f64 scBudgetManager::GetTurnExpense() const { return m_pCityAccount ? m_pCityAccount->GetExpense() : 0.0; }
f64 scBudgetManager::GetBookedTurnIncome() const { return m_pCityAccount ? m_pCityAccount->GetBookedIncome() : 0.0; }
f64 scBudgetManager::GetBookedTurnExpense() const { return m_pCityAccount ? m_pCityAccount->GetBookedExpense() : 0.0; }
f64 scBudgetManager::GetTurnCashFlow() const { return m_pCityAccount ? m_pCityAccount->GetCashFlow() : 0.0; }
f64 scBudgetManager::GetAvgCashFlowThisTurn() const
{
    return m_pCityAccount ? m_pCityAccount->GetAvgCashFlowThisTurn() : 0.0;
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

// The four setters below come through here, so the total cannot lag behind a changed value. Code
// that writes a field directly has to call UpdateMaxBonusTotal itself, as Init does.
void scBudgetManager::SetFirmImmigrationParameter(f32& parameter, f32 value)
{
    parameter = value;
    UpdateMaxBonusTotal();
}

void scBudgetManager::UpdateMaxBonusTotal()
{
    // The proximity malus is not part of the sum. With the declared defaults it is 60 + 5 + 10 =
    // 75.
    const f32 sum = m_fMaxBonusProfit + m_fMaxBonusDiversity + m_fMaxBonusRandom;
    // Keeps the total above zero: if the three bonuses add up to 0 or less, it becomes 1.
    m_fMaxBonusTotal = sum > 0.0f ? sum : 1.0f;
}

void scBudgetManager::SetMaxBonusDiversity(f32 value) { SetFirmImmigrationParameter(m_fMaxBonusDiversity, value); }

// Takes the common path although this value is not in the sum, so the total comes out the same as
// before.
void scBudgetManager::SetMalusProximity(f32 value) { SetFirmImmigrationParameter(m_fMalusProximity, value); }

void scBudgetManager::SetMaxBonusProfit(f32 value) { SetFirmImmigrationParameter(m_fMaxBonusProfit, value); }

void scBudgetManager::SetMaxBonusRandom(f32 value) { SetFirmImmigrationParameter(m_fMaxBonusRandom, value); }
