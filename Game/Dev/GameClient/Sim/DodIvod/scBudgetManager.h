#pragma once
// The city's money hub: the manager of the budget agent components (type 7), the
// city account and the list of every budget account, the firm statistics, the
// budget steps of a turn, the lists of firms in business, bankrupt, blueprint and
// city-link buildings, and the parameters of firm immigration.
#include "cbSettingDecl.h"
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "scBudgetAgentList.h"
#include "scFirmsStats.h"

class cbSerializeTag;
class ceEntity;
class scBudgetAccount;
class scCityAccount;
class scCoBudgetAgent;
class sczPsJobProvider;
class scuCultureValueTableU32;
class stoCoGemTourismJobProvider;

class scBudgetManager : public ceComponentManager, public cmManagerInstance<scBudgetManager>
{
public:
    static constexpr const char* s_szInstanceName = "scBudgetManager";
    static constexpr const char* s_szInstanceModule = "DodIvod";
    enum : u32
    {
        E_PROPERTY_ACCOUNTS = 20, // "Gem/Gem1" to "Gem/Gem20"
        E_LOAD_FINISHED_NOTIFICATION = 14,
        E_RESERVED_AGENTS = 1024,
        E_RESERVED_BANKRUPT = 128,
    };
    enum : s32
    {
        E_JOB_PROVIDER_COMPONENT = 5,
        E_COMPANY_AGENT_COMPONENT = 45,
        E_COMPANY_COMPONENT = 58,
    };

    // The owner is the simulation manager's handle, kept and not used here.
    explicit scBudgetManager(void* owner = nullptr);
    ~scBudgetManager() override;
    CM_DECLARE_MANAGER_PROPERTIES(scBudgetManager)

    // The settings Init reads.
    static cbSettingTable s_GetSettings();

    // Base Init, the city account when there is none yet, then the settings.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Empties every list (no account destroyed; the city account stays); answers true.
    bool Reset(s32 arg) override;
    // Firm statistics rebuilt, a fresh city account first in an emptied account list; true.
    bool CanSave(s32 arg) override;
    void OnNotify(s32 type, s32 param, void* data) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The budget steps of a turn.
    void UpdateBudget();
    void ComputeBudget();
    void UpdateFirmsStats();
    // Before a city is saved as a level: turn totals, agents and accounts reset.
    void ResetSimulation();
    // Every agent's update step drawn in firstStep .. steps per turn - 1. A first step
    // at or past the steps per turn (or no timer) is reported and changes nothing.
    void GenerateRandomRepartitionForUpdate(u32 firstStep);

    // Accounts. The city account: destroyed when there is one, then made anew first in the list.
    scCityAccount* CreateCityAccount();
    scCityAccount* GetCityAccount() const { return m_pCityAccount; }
    // The account is initialised and listed; its creator keeps owning it. Null asserts.
    void AddCompanyAccount(scBudgetAccount* account);
    void RemoveCompanyAccount(scBudgetAccount* account);
    // The n-th listed account of that name (counting from 0), or null.
    scBudgetAccount* FindBudgetAccount(const oxFixedString& name, u32 n = 0) const;
    scBudgetAccount* GetAccount(u32 index) const
    {
        return index < m_vBudgetAccounts.size() ? m_vBudgetAccounts[index] : nullptr;
    }
    u32 GetAccountCount() const { return (u32)m_vBudgetAccounts.size(); }
    // Every listed account starts its turn totals again (the first step of ResetSimulation).
    void ResetAccounts();
    // A company account the manager made itself (tests and scripts that name a gem
    // account before any company exists); freed with the manager.
    scBudgetAccount* CreateOwnedCompanyAccount(const oxFixedString& name);

    // The city account's figures; 0 without one.
    f64 GetCash() const;
    void SetCash(f64 money);
    void AddCash(f64 amount);
    f64 GetTurnIncome() const;
    f64 GetTurnExpense() const;
    f64 GetTurnCashFlow() const;
    f64 GetAvgCashFlowThisTurn() const;
    // The income and expense the last turn end booked into the cash (their means).
    f64 GetBookedTurnIncome() const;
    f64 GetBookedTurnExpense() const;
    f32 GetTaxOnSalaryPercent() const;
    void SetTaxOnSalaryPercent(f32 percent);
    void SetCitizenTaxOnSalary(u32 richnessId, f32 percent);
    f32 GetCitizenTaxOnSalaryPercent(u32 richnessId) const;

    // Budget agents and firms.
    u32 GetBudgetAgentCount() const { return m_vBudgetAgents.Size(); }
    const scBudgetAgentList& GetBudgetAgents() const { return m_vBudgetAgents; }
    scBudgetAgentList& GetBudgetAgentList() { return m_vBudgetAgents; }
    scBudgetAgentList& GetPrivateFirmsInBusiness() { return m_vPrivateFirmsInBusiness; }
    scBudgetAgentList& GetFirmsInBusiness() { return m_vFirmsInBusiness; }
    scBudgetAgentList& GetBankruptFirms() { return m_vBankruptFirms; }
    const scBudgetAgentList& GetBlueprintAgents() const { return m_vBlueprintAgents; }
    const scBudgetAgentList& GetCityLinkAgents() const { return m_vCityLinkAgents; }
    u32 TakeNextBlueprintSerial() { return m_uNextBlueprintSerial++; }
    void CollectBlueprintAgents(oxVector<scCoBudgetAgent*>& out, const oxFixedString& blueprint) const;
    scCoBudgetAgent* FindBlueprintAgent(const oxFixedString& blueprint, u32 serial) const;
    scCoBudgetAgent* GetMainCoBudgetAgentInCompany(ceComponent* company) const;
    ceEntity* GetCompanyBudgetAgentEntity(ceEntity* entity) const;
    bool RestartBankruptFirm(scCoBudgetAgent* agent);
    void RestartAllBankruptFirms();
    void DestroyZoneFirms();
    void GetCityLinkResourceTotals(s32 kind, const oxFixedString& resource, u32& interCityTotal, u32& total,
                                   u32& largestRange) const;

    // Salaries of a job provider per turn, cached in its JOBPROVIDER section.
    f64 GetJobProviderSalaryCost(ceComponent* jobProvider) const;
    // The JOBPROVIDER section of a job provider's building, or null.
    static sczPsJobProvider* s_GetJobProviderSection(ceComponent* jobProvider);
    // Monthly salaries of a gem's tourism job provider: for each worker type of the
    // salary list (the richness levels' standard salaries, worker type = richness id),
    // the salary times the provider's current workers of that type; 0 for null.
    f64 GetGemJobProviderSalaryCost(const stoCoGemTourismJobProvider* jobProvider) const;
    // Salaries of one job count per culture; 0 for null or without cultures.
    f64 GetSalaryCostOfJobCounts(const scuCultureValueTableU32* jobCounts) const;
    // True without a creation turn, else while fewer turns than "Company/NbTurnsTooYoungToDie" passed.
    bool IsFirmTooYoungToDie(const scCoBudgetAgent* agent) const;

    // Firm types.
    void ReBuildFirmTypes() { m_oFirmsStats.ReBuildFirmTypes(); }
    u32 GetFirmTypeCount() const { return m_oFirmsStats.GetFirmTypeCount(); }
    // The record of the agent's first firm type, or null (a null agent or section asserts,
    // as does a section of several firm types).
    scFirmTypeStats* GetFirmTypeStats(const scCoBudgetAgent* agent);
    // The profit tax of the agent's firm type; 0 without one (a null agent asserts).
    f32 GetFirmTypeProfitTaxPercent(const scCoBudgetAgent* agent) const;
    // The rate of the named firm type (every type for an empty name), told to the scripts;
    // an unknown name changes nothing. A rate out of the type's range is reported and applied.
    void SetFirmTypeProfitTaxPercent(f32 rate, const oxString& firmType);
    static void DecrementImmigrationCounter(scFirmTypeStats* record);
    static void DecrementEmigrationCounter(scFirmTypeStats* record);
    static void DecrementEmigrationRandCounter(scFirmTypeStats* record);
    static s32 GetImmigrationCounter(const scFirmTypeStats* record);
    static s32 GetEmigrationCounter(const scFirmTypeStats* record);
    static s32 GetEmigrationRandCounter(const scFirmTypeStats* record);
    static f32 GetFirmTypeTaxRate(const scFirmTypeStats* record);
    scFirmsStats& GetFirmsStats() { return m_oFirmsStats; }

    enum : u16
    {
        E_CHUNK_VERSION = 12,
    };
    // Chunk version 12 (versions 1 to 11 read): the agent lists as object ids, the city
    // account, the firm statistics and the blueprint serial. The lists are filled with
    // the budget agents the ids resolve to when the load finishes.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // How strongly the agent's firm wishes to leave the city: false, with the lowest float
    // and the flags false, when it cannot go bankrupt (a null agent asserts). Otherwise
    // 100 when old enough, 500 more when losing money, 10 + over-produced + under-supplied
    // + 100 x flagged flows on a resource problem, then 100 minus its average margin.
    bool CalcFirmEmigrationWishScore(const scCoBudgetAgent* agent, f32& score, bool& tooYoung, bool& economicProblem,
                                     bool& resourceProblem) const;

    // Firm immigration parameters; the setters recompute the bonus total.
    f32 GetMaxBonusDiversity() const { return m_fMaxBonusDiversity; }
    f32 GetMalusProximity() const { return m_fMalusProximity; }
    f32 GetMaxBonusProfit() const { return m_fMaxBonusProfit; }
    f32 GetMaxBonusRandom() const { return m_fMaxBonusRandom; }
    f32 GetMaxBonusTotal() const { return m_fMaxBonusTotal; }
    void SetMaxBonusDiversity(f32 value);
    void SetMalusProximity(f32 value);
    void SetMaxBonusProfit(f32 value);
    void SetMaxBonusRandom(f32 value);
    f32 GetMinPercentUpkeepCost() const { return m_fMinPercentUpkeepCost; }
    void SetMinPercentUpkeepCost(f32 percent) { m_fMinPercentUpkeepCost = percent; }

    // While a statistics gathering runs the manager counts attempts: the building
    // rules report each firm emigration attempt, firm creation and bankruptcy.
    bool IsCountingAttempts() const { return m_bGatheringSimStats; }
    void CountFirmEmigrationAttempt()
    {
        if (m_bGatheringSimStats)
            ++m_uNbFirmEmigrationAttempt;
    }
    void CountFirmCreation()
    {
        if (m_bGatheringSimStats)
            ++m_uNbFirmCreation;
    }
    void CountFirmBankrupt()
    {
        if (m_bGatheringSimStats)
            ++m_uNbFirmBankrupt;
    }

    // The statistics gathering (written by the gathering command and the building rules).
    bool m_bGatheringSimStats = false;
    u32 m_uNbFirmEmigrationAttempt = 0;
    u32 m_uNbFirmCreation = 0;
    u32 m_uNbFirmBankrupt = 0;
    u32 m_uNbBudgetAgentAtStart = 0;
    u32 m_uNbBudgetAgentAtStop = 0;

private:
    // The lists a load read, as the components their ids resolved to.
    struct LoadedLists
    {
        oxVector<ceComponent*> m_vAgents, m_vPrivate, m_vInBusiness, m_vBankrupt, m_vBlueprint;
        bool m_bPending = false;
    };
    bool SerializeAgentList(oxStreamIO& stream, cbSave& save, scBudgetAgentList& list, oxVector<ceComponent*>& loaded);
    bool SerializeAccounts(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, bool& stop);
    // The loaded ids that resolved to budget agents join the lists.
    void TakeLoadedLists();
    // The accounts' part of a budget turn, after every agent's turn update.
    void UpdateAccountLines();
    void UpdateMaxBonusTotal();
    void SetFirmImmigrationParameter(f32& parameter, f32 value);
    void DestroyCityAccount();
    f64 GetCashValue() const { return GetCash(); }
    void SetCashValue(f64 money) { SetCash(money); }
    u32 GetBudgetAgentCountValue() const { return GetBudgetAgentCount(); }
    void IgnoreU32(u32) {}
    void IgnoreF64(f64) {}

    scFirmsStats m_oFirmsStats;
    scBudgetAgentList m_vPrivateFirmsInBusiness;
    scBudgetAgentList m_vFirmsInBusiness;
    scBudgetAgentList m_vBankruptFirms;
    scBudgetAgentList m_vBlueprintAgents;
    scBudgetAgentList m_vCityLinkAgents;
    f32 m_fMaxBonusDiversity = 5.0f;
    f32 m_fMalusProximity = 20.0f;
    f32 m_fMaxBonusProfit = 60.0f;
    f32 m_fMaxBonusRandom = 10.0f;
    f32 m_fMaxBonusTotal = 75.0f;
    f32 m_fMinPercentUpkeepCost = 0.0f;
    void* m_pOwner = nullptr;
    oxVector<scBudgetAccount*> m_vBudgetAccounts;
    scCityAccount* m_pCityAccount = nullptr;
    scBudgetAgentList m_vBudgetAgents;
    u32 m_uNextBlueprintSerial = 0;
    oxVector<scBudgetAccount*> m_vOwnedAccounts;
    LoadedLists m_oLoaded;
};
