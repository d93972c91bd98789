#pragma once
// The city's rules for buildings: the step "ComputeBuildingProcess" keeps the
// manager's view of the clock, rebuilds the budget manager's firm lists, computes
// every budget agent once a turn at the step drawn for it, and gives every
// residence its satisfaction update every 60 to 255 steps, after which a residence
// grown on a zone may change its look to fit the richness living there. It also
// answers the simulation messenger: a finished building with a budget agent opens
// its firm.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include <functional>
#include <memory>

#include "oxFixedString.h"
#include "oxSignalsFwd.h"
#include "oxVector.h"

class ceEntity;
class ceEntityManager;
class ceEntityPrototype;
class cmeMessage;
class ctTag;
class pesProximityGrid;
class pesSimParams;
class scBudgetManager;
class scCityAccount;
class scCityManager;
class scCoBudgetAgent;
class scnCoConstructionState;
class scnConstructionManager;
class scCoResourceAgent;
class scFirmTypeStats;
class stPath;
class scTimeManager;
class scuCultureManager;
class sczCitizenManager;
class sczCitizenParams;
class sczCoCitizenHome;
class sczCoJobProvider;
class sczCoSatisfaction;
class sczSatisfactionTable;
class sczSatisfactionRichness;

class pesManagerBuilding : public cmBaseManager, public cmManagerInstance<pesManagerBuilding>
{
public:
    static constexpr const char* s_szInstanceName = "pesManagerBuilding";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    enum : s32
    {
        E_NOTIFY_CITY_LOADED = 18,
        // Messages of the simulation messenger this manager acts on.
        E_MESSAGE_JOB_CHANGED = 2,
        E_MESSAGE_CONSTRUCTION_CHANGED = 3,
        E_MESSAGE_FIRM_START = 19,
        E_MESSAGE_FIRM_REVIVED = 20,
        E_MESSAGE_FIRM_REMOVED = 21,
        E_VIEW_STATE_PLAY = 0,
    };
    enum : u32
    {
        E_COUNTDOWN_MIN = 60,
        E_COUNTDOWN_MAX = 255,
        E_RESIDENCES_FOR_MAX = 12000,
        E_UNSET = 0xFFFFFFFFu,
    };

    // A producer's way to a client for the freight of a BYROAD resource; null when
    // there is none.
    typedef std::function<stPath*(scCoResourceAgent* provider, scCoResourceAgent* client)> FreightPathFn;

    // The computation of a running firm's turn.
    class cFirm
    {
    public:
        explicit cFirm(pesManagerBuilding& owner) : m_rOwner(owner) {}
        // Capacity, supplies, purchases, price modifier, sales, then the alerts.
        void ComputeState(scCoBudgetAgent* agent);
        // The stock and money value of every produced flow.
        void ComputePercentSale(scCoResourceAgent* resources, scCoBudgetAgent* agent);

    private:
        pesManagerBuilding& m_rOwner;
    };

    pesManagerBuilding();
    ~pesManagerBuilding() override;
    CM_DECLARE_MANAGER_PROPERTIES(pesManagerBuilding)

    // 18 (a city finished loading; data: the save or null): every residence's
    // satisfaction is refreshed and the progress grows by 20.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Base Ignite, the "NOZAC" tag, and one connection to the simulation messenger.
    bool Ignite(const cmIgniteContext& context) override;
    // Drops the messenger connection, then base Stop.
    bool Stop() override;
    bool CanSave(s32) override { return true; }
    bool Reset(s32) override { return true; }

    // Clock bookkeeping and the firm lists; false (reported) without an active or a
    // city timer, nothing else done then.
    bool PreUpdateStepAndTurn();
    // The step callback "ComputeBuildingProcess".
    void ComputeBuildingProcess();
    // One budget agent's computation of this turn; true when it is done.
    bool ComputeState(scCoBudgetAgent* agent);
    // A finished building's firm enters the lists and opens its jobs.
    void OnFirmStartBusiness(scCoBudgetAgent* agent);
    // The handler connected to the simulation messenger.
    void OnMessage(const cmeMessage& message);
    // The largest residence countdown for a number of residences (60 to 255).
    static u32 ResidenceCountdownMax(u32 residences);
    // The entity manager's rebuild of the entity from the prototype in place, its
    // position and direction kept; false when refused.
    static bool RebuildInPlace(ceEntityManager* entities, ceEntity* entity, ceEntityPrototype* prototype);
    // The richness name of a richness id ("UnqualifiedWorker" for an id outside 1 to 4).
    static const char* RichnessName(u32 richness);
    // The unlock filter of the player manager (none without one).
    static void KeepUnlocked(oxVector<ceEntityPrototype*>& prototypes);

    // Firm state and economics (pesManagerBuildingFirm.cpp).
    cFirm& GetFirm() { return m_oFirm; }
    void ComputeProdCapacity(scCoBudgetAgent* agent, sczCoJobProvider* jobs);
    void UpdateSupplyContacts(scCoResourceAgent* resources, scCoBudgetAgent* agent);
    void ComputePurchases(scCoResourceAgent* resources, scCoBudgetAgent* agent);
    void FirmComputeSalePriceModifier(scCoBudgetAgent* agent);
    bool ComputeCityLinkState(scCoBudgetAgent* agent);
    void UpdateCityLinkSupplyContacts(scCoResourceAgent* resources);
    void ComputeCityLinkProduction(scCoResourceAgent* resources);
    bool HandleBankruptFirm(scCoBudgetAgent* agent);
    bool TryTurnBackIntoZone(scCoBudgetAgent* agent);
    bool TurnBackIntoZone(ceEntity* building);
    // The tax sensitivity's value (0 to 100) of the agent's firm type; 0 without one.
    f32 TaxSensitivityValue(const scCoBudgetAgent* agent);
    // The company surface's factor of the building (1 when none).
    static f32 CompanySurfaceFactor(ceEntity* building);
    // Empty: a BYROAD resource finds no producer (no freight path is known).
    void SetFreightPathFinder(FreightPathFn finder) { m_fnFreightPath = std::move(finder); }
    // The price factor the firms' purchases multiply their prices by (1 at start).
    void SetGlobalPriceFactor(f64 factor) { m_dGlobalPriceFactor = factor; }

    // Firm immigration and emigration (pesManagerBuildingImmigration.cpp).
    void ComputeFirmImmigrationAndEmigration();
    bool FirmImmigration(scFirmTypeStats* type, bool& added, bool& built);
    bool EmigrateOneFirm(scFirmTypeStats* type, bool random);
    void RemoveFirm(scCoBudgetAgent* agent, scFirmTypeStats* type);
    void OnPrivateFirmRemoved(scCoBudgetAgent* agent, scFirmTypeStats* type);
    f32 ComputeWishSatisfactionScoreProtoForZac(scFirmTypeStats* type, ceEntityPrototype* prototype,
                                                scnCoConstructionState* zone);
    bool StartFirmOnZone(ceEntityPrototype* prototype, scnCoConstructionState* zone);
    // The best (prototype, zone) pair of an arrival and its score; none below a score above 0.
    f32 ScoreArrival(scFirmTypeStats* type, const oxVector<ceEntityPrototype*>& prototypes,
                     const oxVector<scnCoConstructionState*>& candidates, ceEntityPrototype*& bestPrototype,
                     scnCoConstructionState*& bestZone);
    void ReviveBankruptFirm(scFirmTypeStats* type, bool& added, bool& built);
    // The profit term (0 to 100 for a sound prototype) of the prototype on the entity.
    f32 ComputeProfitScore(ceEntityPrototype* prototype, ceEntity* place);
    // Whether the zone's tags all fit the prototype's.
    static bool IsZoneCompatible(ceEntity* zone, scnCoConstructionState* state, ceEntityPrototype* prototype);
    // A produced resource heavily over-produced or a required one heavily under-produced.
    static bool HasResourceProblem(ceEntityPrototype* prototype);
    // Proximity: the nearest enabled copies come from a grid of the candidate
    // prototypes' entities built per arrival; without it, every copy is scanned.
    void SetProximityGrid(bool enabled) { m_bProximityGrid = enabled; }
    // The smallest squared ground distance from the point to an enabled entity of the
    // prototype, at most 90000; a negative value when the prototype has no entity.
    f32 NearestCopySquared(ceEntityPrototype* prototype, f32 x, f32 y);
    void BuildProximityGrid(const oxVector<ceEntityPrototype*>& prototypes);

    // Residence satisfaction and look (pesManagerBuildingResidence.cpp).
    void UpdateResidence(sczCoSatisfaction* satisfaction);
    void UpdateResidenceLayerValues(sczCitizenParams& params, sczCoSatisfaction* satisfaction, ceEntity* entity);
    bool ComputeServicesSatisfaction(sczCitizenParams& params, const sczSatisfactionTable& raw,
                                     sczSatisfactionRichness& record);
    void UpdateResidenceLook(sczCoSatisfaction* satisfaction);
    void ComputeResidenceChangeLook(sczCoCitizenHome* home, scnCoConstructionState* state);

    u32 GetNbFirmType() const { return m_uNbFirmType; }
    u32 GetNbStepByTurn() const { return m_uNbStepByTurn; }
    u32 GetLastTurn() const { return m_uLastTurn; }
    u32 GetLastStep() const { return m_uLastStep; }
    u32 GetComputeFirmStateCpt() const { return m_uComputeFirmStateCpt; }
    u32 GetNbFirmAddedThisStep() const { return m_uNbFirmAddedThisStep; }
    u32 GetNbFirmRemovedThisStep() const { return m_uNbFirmRemovedThisStep; }
    // Messages handled since creation, and the residence updates and looks changed.
    u32 GetMessagesHandled() const { return m_uMessagesHandled; }
    u32 GetResidenceUpdates() const { return m_uResidenceUpdates; }
    u32 GetLooksChanged() const { return m_uLooksChanged; }
    bool IsConnected() const;
    ctTag* GetNoZoneTag() const { return m_pNoZoneTag; }

private:
    void RefreshManagers();
    // Reports the timer assertions of the operation; false without an active or a city timer.
    bool CheckTimers(const char* operation) const;
    // The next draw (0 to 32767) of the active timer; 0 without one.
    u32 NextDraw();
    void RebuildFirmLists();
    // The residence countdowns of one step.
    void UpdateResidenceCountdowns();
    // The richness id a zone's layout tags name; E_UNSET when none.
    u32 FindZoneRichness(ceEntity* entity) const;

    pesSimParams* m_pSimParams = nullptr;
    sczCitizenManager* m_pCitizenManager = nullptr;
    scCityManager* m_pCityManager = nullptr;
    scTimeManager* m_pTimeManager = nullptr;
    scBudgetManager* m_pBudgetManager = nullptr;
    scCityAccount* m_pCityAccount = nullptr;
    scuCultureManager* m_pCultureManager = nullptr;
    ceEntityManager* m_pEntityManager = nullptr;
    scnConstructionManager* m_pConstructionManager = nullptr;

    u32 m_uNbFirmType = E_UNSET;
    u32 m_uNbStepByTurn = E_UNSET;
    u32 m_uLastTurn = E_UNSET;
    u32 m_uLastStep = E_UNSET;
    u32 m_uComputeFirmStateCpt = E_UNSET;
    u32 m_uNbFirmAddedThisStep = E_UNSET;
    u32 m_uNbFirmRemovedThisStep = E_UNSET;
    oxFixedString m_TaxLayerName;
    oxFixedString m_EnvironmentLayerName;
    ctTag* m_pNoZoneTag = nullptr;

    bool m_bTurnChanged = false;
    bool m_bStepChanged = false;
    cFirm m_oFirm{*this};
    FreightPathFn m_fnFreightPath;
    f64 m_dGlobalPriceFactor = 1.0;
    bool m_bProximityGrid = true;
    std::unique_ptr<pesProximityGrid> m_pProximity;
    u32 m_uMessagesHandled = 0;
    u32 m_uResidenceUpdates = 0;
    u32 m_uLooksChanged = 0;
    // Disconnects when dropped; held by pointer so that the header needs no Signals2.
    std::unique_ptr<boost::signals2::scoped_connection> m_pConnection;
};
