#pragma once
// The city's rules for citizens: the manager's view of the city clock, the step
// "ComputeCitizenProcess" that gives each citizen a turn every 60 to 255 steps
// (job search, satisfaction, or departure without a home), the satisfaction of
// citizens and per richness level the city's reputation and migration flows,
// spread as a plan over the steps of a planning period, and the job-state
// statistics offered to the interface.
#include <string>
#include <unordered_map>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "csScriptTarget.h"
#include "oxFixedString.h"
#include "oxVector.h"

namespace LuaPlus
{
class LuaObject;
}
class ceEntity;
class ceEntityPrototype;
class pesSimParams;
class scBonusManager;
class scnCoConstructionState;
class scBudgetManager;
class scCityAccount;
class scCityManager;
class scTimeManager;
class scuCultureManager;
class sczCitizenManager;
class sczCoCitizen;
class sczCoCitizenHome;
class sczCoSatisfaction;
class sczCoJobProvider;

// Immigrants and emigrants planned for one richness level and one step.
struct cCitizenCityFlow
{
    u16 m_uNbImmigrants = 0;
    u16 m_uNbEmigrants = 0;
};

// One cell of the job-state statistics: the share of a row's citizens in a job
// state, in percent, and their number.
struct JobStateInfo
{
    f32 Percentage = 0.0f;
    f32 NbCitizen = 0.0f;
};

class pesManagerCitizen : public cmBaseManager, public csScriptTarget, public cmManagerInstance<pesManagerCitizen>
{
public:
    static constexpr const char* s_szInstanceName = "pesManagerCitizen";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr const char* s_szScriptTable = "ManagerCitizen";
    enum : s32
    {
        E_NOTIFY_CITY_LOADED = 18,
    };
    // Job states of a citizen.
    enum : s32
    {
        E_JOB_STATE_NO_PATH_YET = 0,
        E_JOB_STATE_NO_JOB = 1,
        E_JOB_STATE_PATH = 2,
        E_JOB_STATE_NO_PATH = 3,
        E_JOB_STATE_NO_ROAD_NEEDED = 4,
        E_JOB_STATE_COUNT = 5,
    };
    enum : u32
    {
        E_COUNTDOWN_MIN = 60,
        E_COUNTDOWN_MAX = 255,
        E_POPULATION_FOR_MAX = 40000,
        E_UNSET = 0xFFFFFFFFu,
    };

    pesManagerCitizen();
    ~pesManagerCitizen() override;
    CM_DECLARE_MANAGER_PROPERTIES(pesManagerCitizen)

    // 18 (a city finished loading; data: the save or null): pointers, tax
    // satisfactions, first turns spread over 60 steps, 20 percent of progress.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Base Ignite, then the script table "ManagerCitizen".
    bool Ignite(const cmIgniteContext& context) override;
    // "JobStatePercentage" in the table; true when the job-state table has rows.
    bool ExportToLua(lua_State* state, s32 tableIndex) override;
    // The script function "GetLuaInfo" of "ManagerCitizen": the same, false for a
    // value that is not a table.
    bool LuaGetLuaInfo(LuaPlus::LuaObject table);

    // Clock bookkeeping; false (reported, nothing done) without an active or a city timer.
    bool PreUpdateStepAndTurn();
    // The planning period for a population and a turn length, at least 1.
    static u32 NbStepByTurn(u32 citizenCount, u32 stepsPerTurn);
    // low + draw mod (high - low + 1) of the active timer; low (reported) without timers.
    u32 GetRandomNumber(u32 low, u32 high);
    // The step callback "ComputeCitizenProcess".
    void ComputeCitizenProcess();
    // True when the citizen keeps or finds a job.
    bool UpdateCitizenJob(sczCoCitizen* citizen);
    void AssignJob(sczCoCitizen* citizen, sczCoJobProvider* provider, bool showIcon);
    sczCoJobProvider* PickJobProvider(sczCoCitizen* citizen, sczCoJobProvider* preferred);
    // The job state a new job in that provider's building starts with (4 or 0).
    static s32 JobStateOfNewJob(const sczCoJobProvider* provider);
    // Rebuilds the job-state table from the citizens.
    void ComputeJobStateTable();
    const oxVector<oxVector<JobStateInfo>>& GetJobStateTable() const { return m_vvJobStateInfo; }

    // Satisfaction and migration flows (pesManagerCitizenSatisfaction.cpp).
    f32 ComputeTaxSatisfaction(u32 richness);
    void UpdateTaxSatisfactions();
    bool ComputeCitizenSatisfaction(sczCoCitizen* citizen);
    void ComputeCitizenFlows();
    bool GetJobTravelTime(sczCoCitizen* citizen, f32& minutes);

    // The migration plan (pesManagerCitizenImmigration.cpp). Richness id 1 to
    // m_uNbRichness, step below m_uNbStepByTurn; other indexes read 0 and drop writes.
    u32 GetNbMaxImmigrantsThisStepByRichness(u32 richness, u32 step) const;
    void SetNbMaxImmigrantsThisStepByRichness(u32 richness, u32 step, u32 count);
    u32 GetNbMaxEmigrantsThisStepByRichness(u32 richness, u32 step) const;
    void SetNbMaxEmigrantsThisStepByRichness(u32 richness, u32 step, u32 count);
    void SpreadCityFlows(u32 firstStep, u32 lastStep);
    const oxVector<oxVector<cCitizenCityFlow>>& GetPlan() const
    {
        return m_vvCitizenImmigrationAndEmigrationByStepWhish;
    }

    // Residences under construction (pesManagerCitizenResidences.cpp): homes whose
    // construction state is CONSTRUCTING. Adding one already listed changes nothing (false).
    bool AddResidenceUnderConstruction(scnCoConstructionState* state);
    // From the citizen manager's satisfaction components, after a load.
    void RebuildResidencesUnderConstruction();
    // Drops the entries removed from the city or no longer CONSTRUCTING.
    void DropFinishedResidences();
    // Those of a richness id (all for -1), with the sum of their homes' capacities.
    u32 CountResidencesUnderConstruction(s32 richness, u32* capacity = nullptr) const;
    const oxVector<scnCoConstructionState*>& GetResidencesUnderConstruction() const
    {
        return m_vpResidencesUnderConstruction;
    }

    // Immigration and emigration (pesManagerCitizenMigration.cpp): the step callbacks
    // "ComputeCitizenImmigrationAndEmigration" (the plan) and
    // "ComputeCitizenImmigrationAndEmigrationFromLUA" (the counters of the table Citizens).
    void ComputeCitizenImmigrationAndEmigration();
    void ComputeCitizenImmigrationAndEmigrationFromLUA();
    // The step "ComputeCitizenChangeJob": job changes happen in the citizen step, so it does nothing.
    void ComputeCitizenChangeJob() {}
    // The citizen of that richness id with the least reason to stay leaves; false
    // when there is none.
    bool EmigrateOneCitizen(u32 richness);
    // One arrival of that richness id; true when a citizen moved in. built: a residence
    // rose on a zone; postponed: the arrival waits for a residence being built.
    bool TryImmigrateOneCitizen(u32 richness, bool ignoreUnlock, bool allowNewResidence, bool& built, bool& postponed);
    bool AddNewCitizen(u32 richness, sczCoCitizenHome* home);
    // The departure score of a citizen (the highest leaves first).
    u32 DepartureScore(const sczCoCitizen* citizen);

    // Housing (pesManagerCitizenHousing.cpp).
    ceEntityPrototype* FindCompatiblePrototype(ceEntity* zone, scnCoConstructionState* state, u32 richness,
                                               bool& forced, bool ignoreUnlock);
    sczCoCitizenHome* CreateResidenceFromZoneByRichness(ceEntity* zone, u32 richness, bool ignoreUnlock);
    void ScoreHousingCandidate(sczCoSatisfaction* candidate, u32 richness, bool ignoreUnlock);
    // True when a home (home set) or a zone (zone set) of the richness id was found.
    bool FindBestHousing(u32 richness, bool ignoreUnlock, bool zonesOnly, bool homesOnly, sczCoCitizenHome*& home,
                         scnCoConstructionState*& zone);
    // The script functions of "ManagerCitizen": a richness id outside 1 to the
    // richness count answers 0 / false with an error.
    s32 TryBuildNewResidenceFromZAC(s32 richness, s32 count, bool ignoreUnlock);
    bool TryPopResidencesForNCitizensRiQuick(s32 richness, s32 count);
    // The tag searches of the zones kept for one housing search, by zone tags and richness.
    void SetCompatibleSearchCache(bool enabled) { m_bCompatibleSearchCache = enabled; }

    // Home moves (pesManagerCitizenMoves.cpp), richness indexes 0-based: the script
    // functions "ComputeCitizenMove" (-1: every level) and "ComputeCitizenMoveRichness".
    void ComputeCitizenMove(s32 richnessIndex);
    bool ComputeCitizenMoveRichness(u32 richnessIndex, s32 maxMoves);
    bool MoveCitizen(sczCoSatisfaction* source, sczCoSatisfaction* destination, u32 richnessIndex);
    // The script forms: a negative index other than -1 is out of range.
    void LuaComputeCitizenMove(s32 richnessIndex) { ComputeCitizenMove(richnessIndex); }
    bool LuaComputeCitizenMoveRichness(s32 richnessIndex, s32 maxMoves)
    {
        return ComputeCitizenMoveRichness(richnessIndex < 0 ? 0xFFFFFFFFu : (u32)richnessIndex, maxMoves);
    }

    u32 GetNbRichness() const { return m_uNbRichness; }
    u32 GetNbStepByTurn() const { return m_uNbStepByTurn; }
    u32 GetLastTurn() const { return m_uLastTurn; }
    u32 GetLastStep() const { return m_uLastStep; }
    u32 GetNbJobUpdatedThisStep() const { return m_uNbJobUpdatedThisStep; }
    u32 GetComputeCitizenStateCpt() const { return m_uComputeCitizenStateCpt; }
    u32 GetNbCitizenAddedThisStep() const { return m_uNbCitizenAddedThisStep; }
    u32 GetNbCitizenRemovedThisStep() const { return m_uNbCitizenRemovedThisStep; }
    f32 GetArrowWidthCitizenMove() const { return m_fArrowWidthCitizenMove; }
    // Times the empty hooks ran (better free job, job exchange).
    u32 GetBetterFreeJobHookCalls() const { return m_uBetterFreeJobHookCalls; }
    u32 GetJobExchangeHookCalls() const { return m_uJobExchangeHookCalls; }
    // The period and whether the last bookkeeping saw a change of turn, of step, a new period.
    u32 GetPlanningPeriod() const { return m_uPlanningPeriod; }
    bool GetTurnChanged() const { return m_bTurnChanged; }
    bool GetStepChanged() const { return m_bStepChanged; }
    bool GetNewPeriod() const { return m_bNewPeriod; }

private:
    // The table "ManagerCitizen" with its functions, documented.
    void RegisterScript();
    // The zone's tag search of FindCompatiblePrototype; false when nothing matches.
    bool SearchCompatiblePrototypes(ceEntity* zone, u32 richness, oxVector<ceEntityPrototype*>& out);
    // The numbers of one richness id of the Lua step.
    void RunLuaRichnessCounters(LuaPlus::LuaObject& entry, u32 richness);
    void FillJobStatePercentage(LuaPlus::LuaObject& table) const;
    void RefreshManagers();
    // The city's time manager (the city manager's, else the live one).
    void RefreshClock();
    // Reports the timer assertions of the operation; false without an active or a city timer.
    bool CheckTimers(const char* operation) const;
    // The next draw (0 to 32767) of the active timer; 0 without one.
    u32 NextDraw();
    u32 FreshCountdown(u32 maxCountdown);
    void BalanceTokenVirtualJobs();
    void CheckForBetterFreeJob() { ++m_uBetterFreeJobHookCalls; }
    void ExchangeJobs() { ++m_uJobExchangeHookCalls; }
    // Job, environment and services satisfaction of one citizen.
    f32 ComputeJobSatisfaction(sczCoCitizen* citizen);
    f32 ComputeEnvironmentSatisfaction(sczCoCitizen* citizen);
    static f32 ComputeServicesSatisfaction(sczCoCitizen* citizen);
    void ComputeRichnessFlows(u32 richness, u32 citizenCount, bool dividersValid);
    // The plan cell, or null (reported with the operation's text) for a bad index.
    cCitizenCityFlow* PlanCell(u32 richness, u32 step, const char* message) const;

    // Cached managers, refreshed at each bookkeeping.
    pesSimParams* m_pSimParams = nullptr;
    pesManagerCitizen* m_pSelf = nullptr;
    sczCitizenManager* m_pCitizenManager = nullptr;
    scCityManager* m_pCityManager = nullptr;
    scTimeManager* m_pTimeManager = nullptr;
    scBudgetManager* m_pBudgetManager = nullptr;
    scCityAccount* m_pCityAccount = nullptr;
    scuCultureManager* m_pCultureManager = nullptr;
    scBonusManager* m_pBonusManager = nullptr;

    u32 m_uNbRichness = 0;
    u32 m_uNbStepByTurn = 0;
    u32 m_uLastTurn = E_UNSET;
    u32 m_uLastStep = E_UNSET;
    u32 m_uNbJobUpdatedThisStep = 0;
    u32 m_uComputeCitizenStateCpt = 0;
    u32 m_uNbCitizenAddedThisStep = 0;
    u32 m_uNbCitizenRemovedThisStep = 0;
    oxVector<oxVector<cCitizenCityFlow>> m_vvCitizenImmigrationAndEmigrationByStepWhish;
    oxFixedString m_ResidenceTagName;
    oxVector<oxFixedString> m_vRichnessTagNames;
    oxVector<scnCoConstructionState*> m_vpResidencesUnderConstruction;
    oxVector<oxVector<JobStateInfo>> m_vvJobStateInfo;
    u8 m_aMoveArrowColor[4] = {0, 0, 250, 255};
    f32 m_fArrowWidthCitizenMove = 200.0f;

    // The matches of a zone's tag search, by the zone's tags and the richness id; kept
    // while one housing search runs.
    std::unordered_map<std::string, oxVector<ceEntityPrototype*>> m_mapCompatibleSearch;
    std::string m_sCompatibleSearchKey;
    bool m_bCompatibleSearchCache = true;
    u32 m_uPlanningPeriod = 1;
    bool m_bTurnChanged = false;
    bool m_bStepChanged = false;
    bool m_bNewPeriod = false;
    u32 m_uBetterFreeJobHookCalls = 0;
    u32 m_uJobExchangeHookCalls = 0;
};
