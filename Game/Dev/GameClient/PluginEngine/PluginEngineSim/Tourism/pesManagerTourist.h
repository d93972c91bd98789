#pragma once
// The native tourism rules of one gem domain (the beach): tourists arrive by
// the domain's satisfaction and hotel room, book activities hour by hour, pay
// and leave; hotels and activities get capacities from their workers and
// services; the domain's figures are totalled for the interface and the save.
// The manager owns the domain's tourism settings and its four statistics
// tables, registers seven steps under the domain name and reads the domain's
// tourist set in the tourism manager.
#include "cmBaseManager.h"
#include "oxFixedString.h"
#include "oxRandom.h"
#include "oxVector.h"
#include "pesManagerTouristInfo.h"
#include "stTimeSlot.h"

#include <boost/signals2/connection.hpp>

class ceEntity;
class cglTimeDesc;
class cmeMessage;
class pesInfoActivities;
class pesInfoHotels;
class pesInfoTourists;
class pesInfoWorkers;
class pesTourismParams;
class scCompanyAccount;
class scTimeManager;
class stoActivity;
class stoCoTourist;
class stoCoTouristActivity;
class stoCoTouristHotel;
class stoDayHoliday;
class stoPsTouristActivity;
class stoTouristSet;
class sbCoBasePosition;

// The domain's statistics and rule state that the save stores (with a few
// neighbours it does not), kept apart so a load reads into a copy first.
struct psManagerTouristState
{
    static constexpr u32 E_RICHNESS_COUNT = 4;
    static constexpr u32 E_HOURS = 24;

    // --- statistics ("Stats/..."), read by the interface and the save ---
    u32 m_uNbIncommingTourists = 0;
    u32 m_uNbFailedIncommingTourists = 0;
    u32 m_uNbLeavingTourists = 0;
    u32 m_uNbActivityProcessed = 0;
    u32 m_uTotalPopulation = 0;
    f64 m_dMoneySpentByTourists = 0.0;
    f64 m_dTotalIncome = 0.0;
    f64 m_dSalaries = 0.0;
    f64 m_dUtilitiesUpkeep = 0.0;
    f64 m_dHotelsUpkeep = 0.0;
    f64 m_dCivicServicesUpkeep = 0.0;
    f64 m_dActivitiesUpkeep = 0.0;
    f64 m_dBarracksUpkeep = 0.0;
    f64 m_dTotalExpenses = 0.0;
    f32 m_fElecCoverage = 0.0f;
    f32 m_fWasteCoverage = 0.0f;
    bool m_bNewActivityAttractiveness = true;
    f32 m_fMostImportantActivityDonePerDay = 0.0f;
    f32 m_fTouristActivitiesDaySatisfaction = 0.0f;
    bool m_bNewTourismImmigration = true;
    f32 m_fHotelLeisureSatisfaction = 0.0f;
    f32 m_fHotelNatureSatisfaction = 0.0f;
    f32 m_fHotelHealthSatisfaction = 0.0f;
    f32 m_fHotelSecuritySatisfaction = 0.0f;
    f32 m_fHotelRetailSatisfaction = 0.0f;
    f32 m_fHotelSatisfaction = 0.0f;
    // The pending cash grant, paid by the next process step.
    f32 m_fCheatCash = 0.0f;
    psManagerTouristImmigrationInfo m_aLeavingTourist[E_RICHNESS_COUNT];
    psManagerTouristInfo m_LastMonth;
    // "Stats/MoneySpentByHourAndRichness/H01" to "H24", one entry per richness.
    oxVector<f32> m_avMoneySpentByHour[E_HOURS];

    // --- stored by the save, not published ---
    u32 m_uReserved = 0;
    oxVector<f32> m_vfReservedByRichness;
    u32 m_uLastBestScore = 0;
    // Departures since the last immigration run, index richness - 1.
    u32 m_auSatisfiedDepartures[E_RICHNESS_COUNT] = {};
    u32 m_auUnsatisfiedDepartures[E_RICHNESS_COUNT] = {};
    u32 m_auTotalDepartures[E_RICHNESS_COUNT] = {};
    // Immigration state.
    oxVector<psImmigrationProfileValueInfo> m_vProfiles;
    u32 m_uLastImmigrationTurn = 0;
    u32 m_uLastImmigrationStep = 0;
    u32 m_uNextImmigrationTurn = 0;
    u32 m_uNextImmigrationStep = 0;
    bool m_bImmigrationPending = false;
    oxVector<u32> m_vuSatisfiedByRichness;
    oxVector<u32> m_vuUnsatisfiedByRichness;
    oxVector<f32> m_vfImmigrationRemainder;
    u32 m_uDayCounter = 0;
    u32 m_uHourStep = 0;
};

class pesManagerTourist : public cmBaseManager, public psManagerTouristState
{
public:
    static constexpr const char* s_szClassName = "pesManagerTourist";
    static constexpr const char* s_szModule = "SIMTOURIST";
    static constexpr u16 E_CHUNK_VERSION = 6;
    // The block of generator state at the head of the chunk: 624 words and the read position.
    static constexpr u32 E_RANDOM_STATE_WORDS = 625;
    static constexpr u32 E_PROFILE_ENTRIES = 5;
    static constexpr u32 E_HOTEL_SCRATCH_RESERVE = 512;
    static constexpr u32 E_FIRST_HOUR = 8;
    static constexpr u32 E_DAYS_PER_MONTH = 30;
    enum : s32
    {
        E_MESSAGE_JOB_PROVIDER_CHANGED = 16,
        E_MESSAGE_BARRACK_CHANGED = 17,
        E_NOTIFY_SCENE_LOADED = 15,
    };
    // The seven steps, in registration order.
    enum : u32
    {
        E_STEP_PROCESS,
        E_STEP_IMMIGRATION,
        E_STEP_HOTELS_CAPACITY,
        E_STEP_ACTIVITY_CAPACITY,
        E_STEP_WORKER_POPULATION,
        E_STEP_COVERAGE,
        E_STEP_EXPENSES,
        E_STEP_COUNT,
    };
    static const char* const s_aszStepNames[E_STEP_COUNT];
    // The layer kinds of the hotels' satisfaction, in the order of their settings.
    enum : u32
    {
        E_LAYER_ENTERTAINMENT,
        E_LAYER_GREENERY,
        E_LAYER_HEALTHSERVICES,
        E_LAYER_SECURITY,
        E_LAYER_SUPPLY,
        E_LAYER_ELECTRICITY,
        E_LAYER_WASTETREATMENT,
        E_LAYER_COUNT,
    };

    pesManagerTourist();
    ~pesManagerTourist() override;

    // Life cycle (pesManagerTourist.cpp).
    // The domain name; the manager is renamed "%s%s" (its name, then the domain).
    // Before Init: Init hands the name to the statistics tables.
    void SetDomainName(const char* name);
    const oxFixedString& GetDomainName() const { return m_DomainName; }
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Notification 15 (a saved city loaded): the job-provider layer refresh and
    // the layer satisfaction update; other types change nothing.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The per-frame handler: messages 16 and 17 the simulation messenger sent
    // since the last frame, each handled once, in sending order.
    void ProcessSimMessages(const cglTimeDesc& time);
    // One message 16 or 17 about that entity; other types are skipped.
    void HandleSimMessage(s32 type, void* data);
    // Every job provider of the set with its layer-change flag set has its
    // entity's layers recomputed; the recomputation runs once when any was queued.
    void RefreshDirtyJobProviderLayers();
    // The step name of the domain: "%s%s" from the domain name and the base name.
    oxFixedString GetStepName(u32 step) const;
    bool IsMessageHandlerConnected() const { return m_FrameConnection.connected(); }
    u32 GetPendingMessageCount() const { return (u32)m_vPendingMessages.size(); }
    // Layer recomputations asked for by the messages and the refresh, since construction.
    u32 GetLayerRecomputeCount() const { return m_uLayerRecomputes; }

    // The generator of the rules' draws: the ski gem manager's when there is
    // one, else the one handed by the owning gem manager, else the manager's own.
    oxRandom& GetRandom();
    void SetRandom(oxRandom* random) { m_pRandom = random; }
    // The city's time manager (the city manager's, else the one registered); null without one.
    static scTimeManager* TimeManager();
    // The domain's company account among the main manager's gem accounts; null without one.
    scCompanyAccount* FindDomainAccount() const;

    pesTourismParams* GetParams() const { return m_pParams; }
    pesInfoHotels* GetInfoHotels() const { return m_pInfoHotels; }
    pesInfoActivities* GetInfoActivities() const { return m_pInfoActivities; }
    pesInfoTourists* GetInfoTourists() const { return m_pInfoTourists; }
    pesInfoWorkers* GetInfoWorkers() const { return m_pInfoWorkers; }
    stoTouristSet* GetTouristSet() const { return m_pTouristSet; }
    void SetTouristSet(stoTouristSet* set) { m_pTouristSet = set; }
    u32 GetDayCounter() const { return m_uDayCounter; }
    u32 GetHourStep() const { return m_uHourStep; }
    bool IsNewDay() const { return m_bNewDay; }

    // Statistics, property set, Lua table and save (pesManagerTouristChunk.cpp).
    CM_DECLARE_MANAGER_PROPERTIES(pesManagerTourist)
    bool ExportToLua(lua_State* state, s32 tableIndex) override;
    // One chunk of version 6 (versions 1 to 5 read); counts checked against
    // the bytes left. Reading works on a manager never initialised.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // The chunk with the layout of a version (1 to 6) when writing; reading takes the stored one.
    bool SerializeChunk(oxStreamIO& stream, u16 version);
    // "Stats/CheatCash" from a caller outside the rules (Lua, a debug view):
    // taken only when "Debug/AllowCheatCash" is true, else refused (logged once).
    bool RequestCheatCash(f32 amount);
    f32 GetCheatCash() const { return m_fCheatCash; }
    void SetCheatCash(f32 amount) { RequestCheatCash(amount); }
    template <u32 H>
    const oxVector<f32>& GetMoneySpentByHour() const
    {
        return m_avMoneySpentByHour[H];
    }
    void IgnoreMoneySpentByHour(const oxVector<f32>&) {}
    // Zeroes the counters, money totals, coverages and satisfactions (Init, Ignite).
    void ResetStatistics();

    // Day cycle (pesManagerTouristDay.cpp).
    void ComputeTouristProcess();
    void OnNewDay(bool month);
    u32 CheckOutAllLeavingTourists();
    void CountDeparture(stoCoTourist* tourist);
    void UpdateSpendingByHour();
    void UpdateBuildingsForTurn();

    // Immigration (pesManagerTouristImmigration.cpp).
    void ComputeTouristImmigration();
    void PreGenerateTouristProfile();
    // The arrivals of a richness (2 to 4; others 0) and their stay length in days.
    s32 ComputeNbIncomingTourists(u32 richness, u32& stayDays);
    stoCoTouristHotel* ChooseHotel(u32 richness);
    void AddNewTourist(u32 richness, stoCoTouristHotel* hotel, u32 stayDays);
    void GenerateProfileValues();

    // Capacities, coverage, workers, expenses (pesManagerTouristCapacity.cpp).
    void UpdateTouristHotelsCapacity();
    void UpdateTouristActivityCapacity();
    void UpdateWorkerPopulation();
    void UpdateCoverageRequirement();
    void UpdateExpenses();
    void UpdateLayerSatisfactions();
    // The value 0 to 100 of a layer kind (E_LAYER_*) at the entity.
    f32 GetLayerValue(u32 kind, ceEntity* entity);

    // Activity choice and visit (pesManagerTouristActivity.cpp).
    stoActivity* ChooseActivity(stoCoTourist* tourist, u32 hour);
    // The best activity for the hour, its slot and score; null when none.
    stoCoTouristActivity* FindBestActivity(stoCoTourist* tourist, stoDayHoliday& today, u32 hour, f64 remaining,
                                           stTimeSlot& slot, s32& score);
    // The activity's candidate slot and score; false when it is rejected.
    bool EvaluateActivity(stoCoTourist* tourist, stoDayHoliday& today, u32 hour, f64 remaining,
                          stoCoTouristActivity* activity, stTimeSlot& slot, s32& score);
    // EvaluateActivity's first tests: the price within what remains, the first usable slot
    // from that hour (in profile mode starting then) and its room; false when one fails.
    bool FindCandidateSlot(u32 hour, f64 remaining, stoCoTouristActivity* activity, stTimeSlot& slot);
    // True when the candidate replaced the best.
    bool KeepBestCandidate(const stoDayHoliday& today, stoCoTouristActivity* candidate, const stTimeSlot& candidateSlot,
                           s32 candidateScore, stoCoTouristActivity*& best, stTimeSlot& bestSlot, s32& bestScore);
    s32 ComputeProfileScore(stoCoTourist* tourist, stoCoTouristActivity* activity);
    s32 ComputeLegacyProfileScore(stoCoTourist* tourist, const stoPsTouristActivity* prototype);
    u32 ComputeRedundancy(stoCoTourist* tourist, const stoPsTouristActivity* prototype);
    f64 ComputeDailyBudget(stoCoTourist* tourist, u32 days);
    f32 ComputePriceTerm(s32 difference, f32 weight, f32 pricePercent);
    stoActivity* BookActivity(stoCoTourist* tourist, stoDayHoliday& today, stoCoTouristActivity* activity,
                              const stTimeSlot& slot);
    void ProcessActivity(stoCoTourist* tourist, stoActivity* booking);
    void ComputeVisitSatisfaction(stoCoTourist* tourist, stoActivity* booking);

    // The initial stay satisfaction of new tourists by richness (all 0 from Ignite).
    f32 m_afInitialStaySatisfaction[E_RICHNESS_COUNT] = {};
    // The working copy of the hotel choice.
    oxVector<stoCoTouristHotel*> m_vpHotelScratch;
    // Set during the calls of the first step of a turn.
    bool m_bNewDay = false;

private:
    void DeleteOwned();
    // Sizes the per-richness vectors and the 24 hourly vectors to count entries of 0.
    void SizeRichnessVectors(u32 count);

    pesTourismParams* m_pParams = nullptr;
    pesInfoHotels* m_pInfoHotels = nullptr;
    pesInfoActivities* m_pInfoActivities = nullptr;
    pesInfoTourists* m_pInfoTourists = nullptr;
    pesInfoWorkers* m_pInfoWorkers = nullptr;
    stoTouristSet* m_pTouristSet = nullptr;
    oxFixedString m_DomainName;
    boost::signals2::connection m_FrameConnection;
    oxRandom* m_pRandom = nullptr;
    oxRandom m_OwnRandom{1u};
    // Messages 16 and 17 taken from the messenger as they are sent, handled by
    // the next frame: each exactly once, however long the messenger keeps it.
    struct PendingMessage
    {
        s32 m_iType;
        void* m_pData;
    };
    oxVector<PendingMessage> m_vPendingMessages;
    boost::signals2::connection m_MessengerConnection;
    u32 m_uLayerRecomputes = 0;
    bool m_bCheatCashRefusedLogged = false;

    // --- the rules' own helpers ---
public:
    static bool IsKnownRichness(u32 richness);
    // The entity's position component (entity position, else base position); null without one.
    static sbCoBasePosition* PositionOf(const ceEntity* entity);
    // The tourist's day-end processing: its last day folded into the stay, a new
    // day opened; the count of the last day's visits of its main taste.
    u32 RunTouristDayEnd(stoCoTourist* tourist);
    // One draw of the rules' generator for a value in [low, high].
    u32 DrawProfileValue(u32 low, u32 high);
    // TotalIncome and its LastMonth value from the hotel and activity tables.
    void UpdateTotalIncome();
    // The score of an activity in the current mode, -1 when it is no candidate.
    s32 ScoreActivity(stoCoTourist* tourist, const stoDayHoliday& today, u32 hour, stoCoTouristActivity* activity,
                      const stTimeSlot& slot);
    // Set by AddNewTourist: whether the last arrival was made.
    bool m_bImmigrationTouristMade = false;
    // One tourist's values for scoring, kept only while FindBestActivity runs for it.
    struct psChoiceTourist
    {
        const stoCoTourist* m_pTourist = nullptr;
        s32 m_aiLevels[5] = {};
        f32 m_afWeights[5] = {};
        f32 m_afFrom[3] = {};
    };
    void PrepareChoiceTourist(stoCoTourist* tourist, const stoDayHoliday& today, psChoiceTourist& out) const;
    psChoiceTourist m_ChoiceTourist;
};
