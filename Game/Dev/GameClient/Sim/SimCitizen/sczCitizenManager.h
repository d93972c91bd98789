#pragma once
// The city's population: every citizen, home, job provider and satisfaction
// component, the jobless and homeless citizens, and per richness id (1 to the
// culture manager's richness count) the lists of citizens, homes, employers and
// satisfaction components. It creates citizens, moves them between homes and jobs,
// hands out token virtual jobs, removes citizens from the city, rebuilds its lists
// after a load and saves them with the city. It also publishes the counts the
// unlock rules read ("nCitizen", "nCitizenR1" to "nCitizenR4", the home count),
// which follow the lists and may also be set directly.
#include <string>
#include <unordered_map>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "sczCitizenClock.h"
#include "sczCitizenMiscInfo.h"
#include "sczCitizenParams.h"
#include "sczMigrationStats.h"
#include "sczSatisfactionSummary.h"

class cbSerializeTag;
class ceEntity;
class ceEntityPrototype;
class scHistoJobStats;
class sczCoCitizen;
class sczCoCitizenHome;
class sczCoJobProvider;
class sczCoSatisfaction;

class sczCitizenManager : public ceComponentManager, public cmManagerInstance<sczCitizenManager>
{
public:
    static constexpr const char* s_szInstanceName = "sczCitizenManager";
    static constexpr const char* s_szInstanceModule = "SimCitizen";
    static constexpr const char* s_szCitizenPrototype = "Data/Design/Citizen/Citizen.class";
    enum : u32
    {
        E_RICHNESS_COUNT = 4,
        E_SUMMARY_COUNT = 5,
        E_RANDOM_BLOCK_BYTES = 2500,
        E_STEP_IN_CITIZEN = 255,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 8,
    };
    enum : s32
    {
        E_NOTIFY_PURGE = 14,
        E_NOTIFY_REBUILD = 15,
    };

    explicit sczCitizenManager(void* owner = nullptr);
    ~sczCitizenManager() override;
    CM_DECLARE_MANAGER_PROPERTIES(sczCitizenManager)

    // 14: unresolved references dropped; 15: the lists rebuilt (data: the save, whose
    // progress grows by 10).
    void OnNotify(s32 type, s32 param, void* data) override;
    // Sizes the per-richness tables to the culture manager's richness count.
    bool Ignite(const cmIgniteContext& context) override;
    // Empties the registry for a new city.
    bool Reset(s32 sceneType) override;
    // Version 8; reads 1 to 7. Counts are checked against the chunk's bytes.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    void AddComponentToWorld(ceEntity* entity, ceComponent* component);
    ceEntity* CreateCitizen(u32 culture);
    void DoCitizenLeaveCity(sczCoCitizen* citizen);
    void AllCitizensLeaveCity();
    void SetCitizenHome(sczCoCitizen* citizen, sczCoCitizenHome* home);
    void MakeHomeless(sczCoCitizen* citizen);
    void EvictResidents(sczCoCitizenHome* home);
    void SetCitizenJob(sczCoCitizen* citizen, sczCoJobProvider* provider);
    void FireCitizen(sczCoCitizen* citizen);
    void FireAllCitizens();
    void CloseJobProvider(sczCoJobProvider* provider);
    void AssignTokenVirtualJobs(u32 count, u32 richness);
    void ReleaseTokenVirtualJobs(u32 count, u32 richness);
    sczCoJobProvider* FindJobProviderWithFreeJob(u32 richness, u32 seed);
    u32 GenerateRepartitionForUpdate(u32 first, u32 last);
    // The lists of a richness id; an id outside the records gives an empty list.
    const oxVector<sczCoCitizen*>& GetCitizensOfRichness(u32 richness) const;
    const oxVector<sczCoCitizenHome*>& GetHomesOfRichness(u32 richness) const;
    const oxVector<sczCoSatisfaction*>& GetSatisfactionsOfRichness(u32 richnessIndex) const;
    const oxVector<sczCoJobProvider*>& GetJobProvidersOfRichness(u32 richness) const;
    const oxVector<sczCoCitizen*>& GetJoblessOfRichness(u32 richness) const;
    const oxVector<sczCoCitizen*>& GetTokenVirtualJobCitizensOfRichness(u32 richness) const;
    s32 GetObjective(const oxFixedString& name, u32 richness) const;
    void SetObjective(const oxFixedString& name, u32 richness, s32 value);
    bool IsSatisfactionOfRichness(const sczCoSatisfaction* satisfaction, u32 richness) const;
    // Migration statistics (sczCitizenManagerStats.cpp). A richness id whose entry a table
    // lacks (a table read from a save keeps its saved size) is reported and changes nothing.
    void AddImmigrantValue(u32 richness, s32 value);
    void AddImmigrantTentativeValue(u32 richness, s32 value);
    void AddEmigrantValue(u32 richness, s32 value);
    void AddImmigrantTentativeFailed(u32 richness);
    void AddZACConstructionStart(u32 richness);
    void AddImmigrantWaitForConstructionFinish(u32 richness);
    // This turn's entry of the richness id: whether unemployment stopped its immigration.
    void SetImmigrationStoppedByUnemployment(u32 richness, bool stopped);
    // Last turn becomes this turn; this turn is reset.
    void EndTurnStatistics();
    u32 GetNbImmigrantThisTurn() const;
    u32 GetNbImmigrantLastTurn() const;
    u32 GetNbImmigrantSinceStart() const;
    u32 GetNbImmigrantTentativesLastTurn() const;
    u32 GetNbEmigrantThisTurn() const;
    u32 GetNbEmigrantLastTurn() const;
    u32 GetNbEmigrantSinceStart() const;
    u32 GetNbImmigrantTentativesFailedLastTurn() const;
    u32 GetNbImmigrantTentativesFailedLastTurn(u32 richness) const;

    // Counters and queries by richness id; an id without a record answers 0 (the
    // satisfaction averages 100 where an empty group does).
    u32 GetNbJoblessOfRichness(u32 richness) const;
    u32 GetNbJoblessOfRichnessIndex(u32 index) const { return GetNbJoblessOfRichness(index + 1); }
    f32 GetJoblessPercentOfRichness(u32 richness) const;
    f32 GetJoblessPercentOfRichnessIndex(u32 index) const { return GetJoblessPercentOfRichness(index + 1); }
    f32 GetJoblessRatioOfRichness(u32 richness) const;
    u32 GetNbCitizenOfRichness(u32 richness) const;
    f32 GetJoblessPercent() const;
    // The citizen rules keep no critical-jobless share per richness: 0.
    f32 GetCriticalJoblessPercentOfRichness(u32) const { return 0.0f; }
    f32 GetReputationPercentOfRichness(u32 richness) const { return GetReputation((s32)richness); }
    // The reputation of a richness id (1 to E_RICHNESS_COUNT): 100 while its record
    // holds no value (count 0) and for an id without a record, else the value kept
    // within 0 .. 100. No city rule fills the records, so they read 100.
    f32 GetReputation(s32 richness) const;
    // Sets the record of a richness id (an id without a record changes nothing).
    void SetReputationRecord(s32 richness, f32 value, u32 count);
    // The demand tables of richness ids 1 to E_RICHNESS_COUNT: a whole number per name
    // (the name a layer rule stores its demand under). 0 for a name a table lacks and for
    // an id without a table. No city rule fills them, so every demand reads 0.
    u32 GetCurExigence(s32 richness, const char* name) const;
    // Sets the value of a name in a table (an id without a table changes nothing).
    void SetCurExigence(s32 richness, const char* name, u32 value);
    // The satisfaction layers by name, in the order of the summaries' layer values.
    const oxVector<oxFixedString>& GetSatisfactionLayerNames() const { return m_vSatisfactionLayerNames; }
    void SetSatisfactionLayerNames(const oxVector<oxFixedString>& names) { m_vSatisfactionLayerNames = names; }
    void GetHomeSlots(u32 richness, u32& available, u32& total) const;
    u32 GetNbAvailableHomeSlot(u32 richness) const;
    u32 GetNbHomeSlot(u32 richness) const;
    u32 GetNbAvailableHomeSlot() const;
    u32 GetNbHomeSlot() const;
    u32 GetNbHomelessOfRichness(u32 richness) const;
    u32 GetNbTokenVirtualJob() const;
    void GetNbTokenVirtualJobByRichness(oxVector<u32>& out) const;
    u32 GetTheoricTokenVirtualJobNumber() const;
    u32 GetNbFreeTokenVirtualJob(u32 richness) const;
    u32 GetNbFreeTokenVirtualJob() const;
    u32 GetNbExcessTokenVirtualJob(u32 richness) const;
    u32 GetNbExcessTokenVirtualJob() const;
    u32 GetNbFreeJobOfRichness(u32 richness, bool realJobsOnly) const;
    u32 GetNbFreeJobOfRichnessIndex(u32 index) const { return GetNbFreeJobOfRichness(index + 1, false); }
    void GetJobSlots(u32& free, u32& occupied, u32& total) const;
    u32 GetNbOccupiedJobOfRichness(u32 richness) const;
    f32 GetHomeJoblessPressure(const sczCoCitizenHome* home) const;
    bool IsImmigrationAllowedByUnemployment(u32 richness, f32& pressure) const;
    void ComputeSatisfactionSummaries();
    f32 GetSummaryGlobalSatisfaction(u32 index) const;
    bool GetAverageSatisfactions(bool byRichness, u32 richness, f32& global, f32& job, f32& environment, f32& services,
                                 f32& prices, f32& lifeCost, f32& taxes) const;
    f32 GetAverageGlobalSatisfaction() const;
    f32 GetAverageGlobalSatisfactionOfRichness(u32 richness) const;
    f32 GetAverageGlobalSatisfactionOfRichnessIndex(u32 index) const;
    f32 GetAverageJobSatisfaction() const;
    f32 GetAverageJobSatisfactionOfRichness(u32 richness) const;
    f32 GetAverageCategorySatisfaction(const oxFixedString& category) const;
    f32 GetAverageCategorySatisfactionOfRichness(u32 richness, const oxFixedString& category) const;
    f32 GetAverageCategorySatisfactionOfRichnessIndex(u32 index, const oxFixedString& category) const
    {
        return GetAverageCategorySatisfactionOfRichness(index + 1, category);
    }
    // Rebuilds the city's job statistics from the job providers; opens the providers in
    // service and closes the others.
    void ComputeJobStatistics(scHistoJobStats& stats);
    void UpdateJobStatistics();
    u32 GetNbTokenVirtualJob(u32 richness) const;
    void SetTheoricTokenVirtualJobNumber(u32 richness, u32 count);
    u32 GetTheoricTokenVirtualJobNumber(u32 richness) const;
    // The workers of a richness level (id from 1) that the city exports: they work
    // outside the city, so they count as jobs offered to that level beside the token
    // virtual jobs. An id outside the levels is refused with an Error.
    void SetExportedWorkers(u32 richness, u32 count);
    u32 GetExportedWorkers(u32 richness) const;
    // The jobs held outside the city's buildings a level is offered: its token virtual
    // jobs and its exported workers (kept within 32 bits).
    u32 GetVirtualJobTarget(u32 richness) const;
    u32 GetVirtualJobTarget() const;

    void PurgeNullEntries();
    void RebuildAfterLoad();

    const oxVector<sczCoCitizen*>& GetCitizens() const { return m_vpCitizen; }
    // The update countdowns of the citizens, one byte each, place for place beside
    // GetCitizens(), so that a pass over them reads one small array; the citizens' own
    // countdowns move into it at the first call after the whole list changed. A
    // countdown of E_STEP_IN_CITIZEN or more reads E_STEP_IN_CITIZEN there and stays
    // whole in the citizen (sczCoCitizen::SetUpdateStep keeps both). Null for an empty list.
    u8* GetPackedUpdateSteps();
    // The place of a listed citizen's countdown in that array; null when it holds none.
    u8* FindUpdateStepPlace(const sczCoCitizen* citizen);
    static u8 s_PackUpdateStep(u32 step) { return step < E_STEP_IN_CITIZEN ? (u8)step : (u8)E_STEP_IN_CITIZEN; }
    const oxVector<sczCoCitizen*>& GetJoblessCitizens() const { return m_vpJoblessCitizen; }
    const oxVector<sczCoCitizen*>& GetHomelessCitizens() const { return m_vpHomelessCitizen; }
    const oxVector<sczCoCitizenHome*>& GetHomes() const { return m_vpCitizenHome; }
    const oxVector<sczCoJobProvider*>& GetJobProviders() const { return m_vpJobProvider; }
    const oxVector<sczCoSatisfaction*>& GetSatisfactions() const { return m_vpSatisfaction; }
    const oxVector<sczCitizenMiscInfo>& GetMiscInfos() const { return m_vCitizenMiscInfo; }
    const oxVector<sczSatisfactionSummary>& GetSatisfactionSummaries() const { return m_vSatisfactionSummary; }
    // The sums of a richness id (1 to 4), which the satisfaction rules keep; null for another id.
    sczSatisfactionSummary* FindSatisfactionSummary(u32 richness)
    {
        return richness >= 1 && richness < m_vSatisfactionSummary.size() ? &m_vSatisfactionSummary[richness] : nullptr;
    }
    const sczMigrationStats& GetMigrationStatsThisTurn() const { return m_oMigrationStatsThisTurn; }
    const sczMigrationStats& GetMigrationStatsLastTurn() const { return m_oMigrationStatsLastTurn; }
    const sczMigrationStats& GetMigrationStatsSinceStart() const { return m_oMigrationStatsSinceStart; }
    sczMigrationStats& GetMigrationStatsSinceStart() { return m_oMigrationStatsSinceStart; }
    const oxVector<u32>& GetTheoricTokenVirtualJobNumbers() const { return m_vTheoricTokenVirtualJobNumber; }
    sczCitizenParams& GetParams() { return m_oParams; }
    void* GetOwner() const { return m_pOwner; }

    // The published counts.
    u32 GetCitizenCount() const { return m_uCitizenCount; }
    void SetCitizenCount(u32 count) { m_uCitizenCount = count; }
    // Citizens whose richness id is the given one (1 to 4); 0 for any other id.
    u32 GetCitizenCountByRichness(u32 richness) const;
    void SetCitizenCountByRichness(u32 richness, u32 count);
    u32 GetCitizenHomeCount() const { return m_uCitizenHomeCount; }
    void SetCitizenHomeCount(u32 count) { m_uCitizenHomeCount = count; }

    // While a statistics gathering runs, the citizen rules count each immigration
    // attempt and each departure attempt; the citizen count is noted at its start
    // and at its stop.
    void StartEvolutionStats()
    {
        m_uNbImmigrationAttempts = 0;
        m_uNbDepartureAttempts = 0;
        m_uNbCitizenAtStart = GetCitizenCount();
        m_bCountingEvolution = true;
    }
    void StopEvolutionStats()
    {
        m_bCountingEvolution = false;
        m_uNbCitizenAtStop = GetCitizenCount();
    }
    bool IsCountingEvolution() const { return m_bCountingEvolution; }
    void CountImmigrationAttempt()
    {
        if (m_bCountingEvolution)
            ++m_uNbImmigrationAttempts;
    }
    void CountDepartureAttempt()
    {
        if (m_bCountingEvolution)
            ++m_uNbDepartureAttempts;
    }
    u32 GetNbImmigrationAttempts() const { return m_uNbImmigrationAttempts; }
    u32 GetNbDepartureAttempts() const { return m_uNbDepartureAttempts; }
    u32 GetNbCitizenAtStart() const { return m_uNbCitizenAtStart; }
    u32 GetNbCitizenAtStop() const { return m_uNbCitizenAtStop; }

private:
    bool m_bCountingEvolution = false;
    u32 m_uNbImmigrationAttempts = 0;
    u32 m_uNbDepartureAttempts = 0;
    u32 m_uNbCitizenAtStart = 0;
    u32 m_uNbCitizenAtStop = 0;
    oxVector<oxFixedString> m_vSatisfactionLayerNames;
    sczCitizenMiscInfo* MiscInfo(u32 richness);
    // The record of a richness id, null (without a report) when it has none.
    sczCitizenMiscInfo* FindMiscInfo(u32 richness)
    {
        return (richness >= 1 && richness <= m_vCitizenMiscInfo.size()) ? &m_vCitizenMiscInfo[richness - 1] : nullptr;
    }
    const sczCitizenMiscInfo* FindMiscInfo(u32 richness) const
    {
        return const_cast<sczCitizenManager*>(this)->FindMiscInfo(richness);
    }
    const sczCitizenMiscInfo* MiscInfo(u32 richness) const
    {
        return const_cast<sczCitizenManager*>(this)->MiscInfo(richness);
    }
    void ResetRecords();
    // The this-turn and since-start entries of one table, checked; false (reported) when
    // either lacks the entry.
    bool AddToTables(oxVector<u32> sczMigrationStats::*table, u32 richness, u32 value, const char* condition,
                     const char* operation);
    void ClearImmigrationBlocked();
    void AddHomeless(sczCoCitizen* citizen);
    void RemoveHomeless(sczCoCitizen* citizen);
    void AddJobless(sczCoCitizen* citizen);
    void RemoveJobless(sczCoCitizen* citizen);
    // Without notify the employer is told later (sczCoJobProvider::NotifyAfterDepartures).
    bool LeaveJob(sczCoCitizen* citizen, bool notifyEmployer = true);
    // Leaves the job (and its token listing); the employer still lists the citizen until
    // sczCoJobProvider::RemoveReleasedWorkers.
    bool ReleaseJob(sczCoCitizen* citizen, const sczMoveStamp& stamp);
    // One citizen's part in a run: it moves out of its home, leaves its job (with its
    // token listing when asked); the home and employer are finished once they are empty.
    void ReleaseHomeInRun(sczCoCitizen* citizen);
    void ReleaseJobInRun(sczCoCitizen* citizen, bool tokenListing);
    // A run starts: its stamp, messenger and job statistics are taken once.
    void BeginRun();
    // The homes and employers of the run still waiting are finished.
    void FinishRun();
    // What the departures of a whole-city run add up for the caller to take once: the
    // emigrants and the satisfaction sums by richness id (1 to E_RICHNESS_COUNT); and the
    // view's sim-info post, read once for the run (the game's links are set before it).
    struct Departures
    {
        u32 Emigrants[E_RICHNESS_COUNT + 1] = {};
        sczSatisfactionSums Sums[E_RICHNESS_COUNT + 1];
        void (*PostSimInfo)(ceComponent* simInfo, const char* message, f32 value) = nullptr;
    };
    // The departure with the information line decided by the caller. With departures, one
    // of a known richness is counted there.
    void LeaveCity(sczCoCitizen* citizen, bool logLine, Departures* departures = nullptr);
    // A citizen's part in a whole-city departure, as its component goes.
    void LeaveInRun(sczCoCitizen* citizen);
    // A component removed outside a whole-city departure: out of the lists, its people
    // moved out or fired.
    [[gnu::noinline]] void RemoveComponentAlone(ceComponent* component);
    static bool IsDepartureLogged();
    bool RemoveCitizenFromHome(sczCoCitizen* citizen);
    void UpdateWorkforce(sczCoJobProvider* provider);
    void SyncCounts();
    // The countdowns back into the citizens before the whole list changes.
    void UnpackUpdateSteps();
    // The citizen out of the list, with its countdown back in it (order kept).
    void EraseListedCitizen(sczCoCitizen* citizen);
    bool SerializeLists(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag);
    u32* RichnessSlot(u32 richness);
    u32 GetCitizenCountProperty() const { return (u32)m_vpCitizen.size(); }
    u32 GetHomeCountProperty() const { return (u32)m_vpCitizenHome.size(); }
    u32 GetJobProviderCountProperty() const { return (u32)m_vpJobProvider.size(); }
    u32 GetJoblessCountProperty() const { return (u32)m_vpJoblessCitizen.size(); }
    u32 GetHomelessCountProperty() const { return (u32)m_vpHomelessCitizen.size(); }
    void IgnoreCount(u32) {}

    sczMigrationStats m_oMigrationStatsThisTurn;
    sczMigrationStats m_oMigrationStatsLastTurn;
    sczMigrationStats m_oMigrationStatsSinceStart;
    ceEntityPrototype* m_pCitizenEntityPrototype = nullptr;
    std::unordered_map<oxFixedString, s32, oxFixedStringHash> m_mapObjectiveByRichness[E_RICHNESS_COUNT];
    oxVector<u32> m_vTheoricTokenVirtualJobNumber;
    // One count per richness level, set by the trade results (not saved: the trade
    // posts them again).
    oxVector<u32> m_vExportedWorkers;
    void* m_pOwner;
    oxVector<sczCoCitizen*> m_vpCitizen;
    // While packed, the countdown of each listed citizen (see GetPackedUpdateSteps).
    oxVector<u8> m_vUpdateSteps;
    bool m_bStepsPacked = false;
    oxVector<sczCoCitizen*> m_vpJoblessCitizen;
    oxVector<sczCoCitizen*> m_vpHomelessCitizen;
    oxVector<sczCoCitizenHome*> m_vpCitizenHome;
    oxVector<sczCoJobProvider*> m_vpJobProvider;
    oxVector<sczCoSatisfaction*> m_vpSatisfaction;
    oxVector<sczCitizenMiscInfo> m_vCitizenMiscInfo;
    bool m_bRenderInfos = false;
    bool m_bTestOMP = true;
    bool m_bAllLeaving = false;
    bool m_bCitizenAddedInRun = false;
    // A run of departures or firings: each home and employer is refreshed once, as soon
    // as all it lists have gone, else at the end of the run; the last one touched, and
    // those left before all had gone.
    sczCoCitizenHome* m_pRunHome = nullptr;
    sczCoJobProvider* m_pRunEmployer = nullptr;
    sczMoveStamp m_oRunStamp;
    scHistoJobStats* m_pRunStats = nullptr;
    // The citizen whose entity a whole-city departure is disabling.
    sczCoCitizen* m_pLeavingCitizen = nullptr;
    oxVector<sczCoCitizenHome*> m_vpDepartureHomes;
    oxVector<sczCoJobProvider*> m_vpDepartureEmployers;
    oxVector<sczSatisfactionSummary> m_vSatisfactionSummary;
    sczCitizenParams m_oParams;

    // The reputation records by richness id (0 unused): a value and how many values
    // it holds.
    struct ReputationRecord
    {
        f32 Value = 0.0f;
        u32 Count = 0;
    };
    ReputationRecord m_aReputation[E_RICHNESS_COUNT + 1];
    // The demand tables by richness id (0 unused).
    std::unordered_map<std::string, u32> m_aCurExigence[E_RICHNESS_COUNT + 1];

    u32 m_uCitizenCount = 0;
    u32 m_uRichness1Count = 0;
    u32 m_uRichness2Count = 0;
    u32 m_uRichness3Count = 0;
    u32 m_uRichness4Count = 0;
    u32 m_uCitizenHomeCount = 0;
};
