#pragma once
// The tourism manager of a gem domain as far as the domain's buildings and
// tourists call it: the domain's Lua table and its "Configuration", the hour of
// the domain's day, price and step-cost overrides, data-layer values at a
// building, the domain's money on its company account, the balloon settings and
// the generator of the balloons' delays.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "cmBaseManager.h"
#include "gtbCoRecords.h"
#include "gtbCoResource.h"
#include "gtbDomainPath.h"
#include "oxFixedString.h"
#include "oxRandom.h"
#include "oxString.h"
#include "oxVector.h"

#include <boost/signals2/connection.hpp>

struct lua_State;
struct cbSettingTable;
class cbSerializeTag;
class ceComponent;
class cglTimeDesc;
class gtbPsUpgrade;
class cbSave;
class oxStreamIO;
class pesCoGemTourist;
class stConnectorBase;
class stConnectorPlug;
class pesCoGemTourismBuilding;
class pesCoGemTourist;
class pesCoLiveInfoContainer;
class pesCoSkiLine;
class pesCoSkiSlope;
class scBudgetAccount;
class scTimer;
class stConnectorBase;

class pesNewManagerTourist : public cmBaseManager
{
public:
    static constexpr u32 E_HOURS_PER_DAY = 8;
    static constexpr u32 E_BALLOON_SEED = 1;

    pesNewManagerTourist();
    ~pesNewManagerTourist() override;

    // The domain's Lua table at index of state L, kept in the registry; a state
    // without table (or a null state) leaves the manager without domain.
    void SetDomain(lua_State* L, s32 table);
    // The domain's name: its timer, its steps' prefix, its global Lua table; the
    // manager name becomes "pesNewManagerTourist" followed by it.
    void SetDomain(const char* name);
    const oxFixedString& GetDomainName() const { return m_DomainName; }
    lua_State* GetLuaState() const { return m_pLua; }
    // Pushes the domain table and true; pushes nothing and answers false without one.
    bool PushDomain() const;
    // Pushes the domain's "Configuration" table and true; nothing and false without one.
    bool GetConfiguration() const;
    // The number under key of "Configuration", truncated and saturated; fallback
    // when it is missing or no number.
    s32 GetConfigurationInteger(const char* key, s32 fallback) const;
    f64 GetConfigurationNumber(const char* key, f64 fallback) const;

    // The hour of the domain's day, 0 to 7, set by the domain's step.
    void SetHour(u32 hour) { m_uHour = hour % E_HOURS_PER_DAY; }
    u32 GetHour() const { return m_uHour; }

    // "PriceOverride"[building name][UpgradeLevel + 1]."PriceForTourist" or
    // ."StepCost"; fallback when any of them is missing.
    f32 GetPrice(pesCoGemTourismBuilding& building, f32 fallback) const;
    f32 GetStepCost(pesCoGemTourismBuilding& building, f32 fallback) const;
    // The data layer named key (or the name "Configuration" gives for key) at
    // the building's position, within [0, 100]; 0 without such a layer or position.
    f32 GetLayerValue(const pesCoGemTourismBuilding& building, const char* key) const;
    gtbPsUpgrade* GetCurrentUpgrade(const pesCoGemTourismBuilding& building) const;

    // The domain's company account (not owned); null: money goes nowhere.
    void SetAccount(scBudgetAccount* account) { m_pAccount = account; }
    scBudgetAccount* GetAccount() const { return m_pAccount; }
    // With an account: its money grows by amount, a negative amount is booked as
    // its absolute value on "UPKEEP", another on "SALES", and the day's cash flow
    // takes it. Without one nothing happens.
    void AddDomainMoney(f64 amount);
    f64 GetDailyCashFlow() const { return m_dDailyCashFlow; }
    void ResetDailyCashFlow() { m_dDailyCashFlow = 0.0; }

    // "BallonMessageLiveTime" (0 when missing) and "BallonMaxMessages" (0 when missing).
    f32 GetBalloonLifeTime() const;
    s32 GetBalloonMaxMessages() const;
    // The generator of the balloons' delays: seeded, so runs repeat.
    oxRandom& GetRandom() { return m_Random; }

    // A building or line opened or closed: counted, and every domain path is
    // cleared so the next planning walks them again.
    void OnBuildingOpenChanged();
    u32 GetOpenChangeCount() const { return m_uOpenChanges; }

    // The domain's lists, counters and save (pesNewManagerTouristDomain.cpp,
    // pesNewManagerTouristChunk.cpp).
    CM_DECLARE_MANAGER_PROPERTIES(pesNewManagerTourist)
    // "Debug/AllowCheatCash", read at Ignite.
    static cbSettingTable s_GetSettings();
    static constexpr u16 E_CHUNK_VERSION = 7;
    enum : s32
    {
        E_NOTIFY_CITY_LOADING = 17,
        E_NOTIFY_CITY_LOADED = 18,
        E_NOTIFY_COMPONENT_LISTED = 37,
        E_NOTIFY_COMPONENT_UNLISTED = 38,
    };
    bool Init() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Reset(s32 arg) override;
    void OnNotify(s32 type, s32 param, void* data) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32) override { return true; }

    void AddTourismBuilding(pesCoGemTourismBuilding* building);
    void RemoveTourismBuilding(pesCoGemTourismBuilding* building);
    void ClearAll();
    void ClearPaths();
    void OnFrameUpdate(const cglTimeDesc& time);
    // Calls, protected, the function of the domain table with that name (a Lua
    // identifier); errors are logged on "SCRIPT". False when nothing ran to its end.
    bool RunScript(const char* name);

    s32 IncCounter(const char* name, s32 amount);
    s32 DecCounter(const char* name, s32 amount);
    s32 GetCounterValue(const char* name);
    const std::map<oxFixedString, s32>& GetCounters() const { return m_Counters; }

    const oxVector<pesCoGemTourismBuilding*>& GetAllBuildings() const { return m_vpAllBuildings; }
    const oxVector<pesCoGemTourismBuilding*>& GetHotels() const { return m_vpHotels; }
    const oxVector<pesCoGemTourismBuilding*>& GetActivities() const { return m_vpActivities; }
    const oxVector<pesCoGemTourismBuilding*>& GetUtilities() const { return m_vpUtilities; }
    const oxVector<pesCoGemTourismBuilding*>& GetDomainBuildings() const { return m_vpDomainBuildings; }
    const oxVector<pesCoGemTourismBuilding*>& GetTourismOffices() const { return m_vpTourismOffices; }
    const oxVector<pesCoGemTourismBuilding*>& GetDomainShuttles() const { return m_vpDomainShuttles; }
    const oxVector<pesCoGemTourismBuilding*>& GetInfluenceQueue() const { return m_vpInfluenceQueue; }
    const oxVector<pesCoGemTourismBuilding*>& GetDomainOffices() const { return m_vpDomainOffices; }
    const oxVector<pesCoGemTourist*>& GetTourists() const { return m_vpTourists; }
    const oxVector<pesCoLiveInfoContainer*>& GetLiveInfoContainers() const { return m_vpLiveInfo; }
    const oxVector<pesCoSkiLine*>& GetSkiLines() const { return m_vpSkiLines; }
    const oxVector<pesCoSkiSlope*>& GetSkiSlopes() const { return m_vpSkiSlopes; }
    const oxVector<stConnectorBase*>& GetOfficeConnectors() const { return m_vpOfficeConnectors; }
    pesCoGemTourismBuilding* GetDomainOfficeBuilding() const { return m_pDomainOfficeBuilding; }
    stConnectorBase* GetOfficeConnector() const { return m_pOfficeConnector; }
    bool IsDomainActive() const { return m_bDomainActive; }
    f32 GetSkiLength() const { return m_fSkiLength; }
    s32 GetHotelRoomsMax() const { return m_iHotelRoomsMax; }
    f64 GetCheatCash() const { return m_dCheatCash; }
    scTimer* GetDomainTimer() const { return m_pDomainTimer; }

    // Reputation and arrivals (pesNewManagerTouristReputation.cpp).
    static constexpr const char* s_szTouristDesign = "Data/Design/Tourist/GemTourist.class";
    void GetReputationLevel(f32 value, s32& level, f32& fraction) const;
    // move false: the ladder's current values rebuilt from the reputation as it is
    // (after a load), the satisfaction not applied to it.
    void UpdateReputation(bool move = true);
    void UpdateTouristImmigration();
    void SpawnTourists();
    void AddTourist(pesCoGemTourist* tourist);
    void RemoveLeavingTourists();
    bool IsProfileAllowed(s32 index) const;
    pesCoGemTourismBuilding* FindHotel() const;
    bool HasBuildingType(const char* name) const;
    f32 GetReputation() const { return m_fReputation; }
    void SetReputation(f32 reputation) { m_fReputation = reputation; }
    f32 GetMaxReputation() const { return m_fMaxReputation; }
    f32 GetSatisfaction() const { return m_fSatisfaction; }
    u32 GetHighestLevel() const { return m_uHighestLevel; }
    void SetSkiLength(f32 metres) { m_fSkiLength = metres; }
    s32 GetProfileCount() const { return m_iProfileCount; }
    s32 GetProfileCursor() const { return m_iProfileCursor; }
    s32 GetNbNewTourists() const { return m_iNbNewTourists; }
    f32 GetNewTouristsPerPhase() const { return m_fNewTouristsPerPhase; }
    s32 GetNbMissingHotelPlaces() const { return m_iNbMissingHotelPlaces; }

private:
    // The resource records, path records, connector selection counts and
    // categories of the chunk at the part m_uStoredPart names
    // (pesNewManagerTouristStored.cpp).
    bool SerializeResourcesAndPaths(oxStreamIO& stream, cbSave* save, u16 version);
    bool SerializeLists(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk);
    bool SerializeValues(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk, u16 version);
    void AdoptLoaded();
    void AddComponent(ceComponent* component);
    void RemoveComponent(ceComponent* component);
    void RunBuildingEvent(pesCoGemTourismBuilding* building, const char* event);
    scBudgetAccount* FindDomainAccount() const;

    f32 GetOverride(pesCoGemTourismBuilding& building, const char* key, f32 fallback) const;
    void ReleaseDomain();

    lua_State* m_pLua = nullptr;
    s32 m_iDomainRef = -2;
    scBudgetAccount* m_pAccount = nullptr;
    oxRandom m_Random{E_BALLOON_SEED};
    f64 m_dDailyCashFlow = 0.0;
    u32 m_uHour = 0;
    u32 m_uOpenChanges = 0;

    std::map<oxFixedString, s32> m_Counters;
    oxVector<pesCoGemTourismBuilding*> m_vpAllBuildings;
    oxVector<pesCoGemTourismBuilding*> m_vpHotels;
    oxVector<pesCoGemTourismBuilding*> m_vpActivities;
    oxVector<pesCoGemTourismBuilding*> m_vpUtilities;
    oxVector<pesCoGemTourismBuilding*> m_vpDomainBuildings;
    oxVector<pesCoGemTourismBuilding*> m_vpTourismOffices;
    oxVector<pesCoGemTourismBuilding*> m_vpDomainShuttles;
    oxVector<pesCoGemTourismBuilding*> m_vpInfluenceQueue;
    oxVector<pesCoGemTourismBuilding*> m_vpDomainOffices;
    oxVector<pesCoGemTourist*> m_vpTourists;
    oxVector<pesCoLiveInfoContainer*> m_vpLiveInfo;
    oxVector<oxString> m_vChatQueue;
    oxVector<stConnectorBase*> m_vpStartConnectors;
    oxVector<pesCoSkiLine*> m_vpSkiLines;
    oxVector<pesCoSkiSlope*> m_vpSkiSlopes;
    oxVector<stConnectorBase*> m_vpOfficeConnectors;
    gtbCoBudget m_DomainBudget;
    oxFixedString m_DomainName;
    oxFixedString m_ActiveTimerName;
    oxFixedString m_aComponentTypes[5];
    scTimer* m_pDomainTimer = nullptr;
    boost::signals2::connection m_FrameConnection;
    pesCoGemTourismBuilding* m_pDomainOfficeBuilding = nullptr;
    stConnectorBase* m_pOfficeConnector = nullptr;
    f64 m_dCheatCash = 0.0;
    f32 m_fSatisfaction = 0.0f;
    f32 m_fReputation = 0.0f;
    f32 m_fMaxReputation = 0.0f;
    f32 m_fInfluenceAccumulator = 0.0f;
    f32 m_fInfluenceRate = 0.0f;
    f32 m_fChatAccumulator = 0.0f;
    f32 m_fChatRate = 0.0f;
    f32 m_fBallonMessageLiveTime = 0.0f;
    f32 m_fNewTouristsPerPhase = 0.0f;
    f32 m_fArrivalAccumulator = 0.0f;
    f32 m_fCashFlow = 0.0f;
    f32 m_fSkiLength = 0.0f;
    s32 m_iProfileCount = -1;
    s32 m_iProfileCursor = 0;
    s32 m_iNbMissingHotelPlaces = 0;
    s32 m_iTurnPhase = 0;
    s32 m_iNbNewTourists = 0;
    u32 m_uBallonMaxMessages = 0;
    u32 m_uPathChoicePerLevel = 0;
    u32 m_uHighestLevel = 1;
    s32 m_iHotelRoomsMax = 0;
    bool m_bDomainActive = false;
    bool m_bAllowCheatCash = false;
    // Set when arrivals found no profile, until the next turn's immigration.
    bool m_bNoProfileLogged = false;
    // Which part of the chunk SerializeResourcesAndPaths serves: resources,
    // path levels, connector selection counts, categories.
    u32 m_uStoredPart = 0;
    // References read from a chunk, taken once the save's pointers are resolved.
    struct Loaded;
    Loaded* m_pLoaded = nullptr;
    // --- the domain step and its exchange with the script ---
public:
    static constexpr u32 E_TURN_PHASES = 8;
    // The steps registered under the domain name (pesNewManagerTouristStep.cpp).
    void UpdateTouristActivity();
    void UpdateBudget() {}
    void ContinuousUpdate();
    // Steps of one phase: the domain timer's TurnStepCount / 8, at least 1.
    u32 GetPhaseLength() const;
    // The phase of the domain timer's step, 0 to 7.
    u32 ComputeTurnPhase() const;
    s32 GetTurnPhase() const { return m_iTurnPhase; }
    f32 GetInfluenceRate() const { return m_fInfluenceRate; }
    u32 GetPathChoicePerLevel() const { return m_uPathChoicePerLevel; }
    u32 GetBallonMaxMessages() const { return m_uBallonMaxMessages; }
    f32 GetBallonMessageLiveTime() const { return m_fBallonMessageLiveTime; }
    const gtbCoBudget& GetDomainBudget() const { return m_DomainBudget; }
    // Lines handed to the script's UpdateChat, so many per step.
    void QueueChat(const char* line) { m_vChatQueue.push_back(oxString(line ? line : "")); }
    void SetChatRate(f32 rate) { m_fChatRate = rate; }
    const oxVector<oxString>& GetChatQueue() const { return m_vChatQueue; }
    // The domain summary into the table at index (pesNewManagerTouristTables.cpp); true.
    bool GetLuaInfo(lua_State* L, s32 table);
    // Every valid record of each level as DomainPaths[level + 1][1..] of the table at index.
    void WriteDomainPaths(lua_State* L, s32 table) const;

private:
    // The summary written into the domain table's "Globals", when it is a table.
    void WriteGlobals();
    // domain:method(domain[fields]..., phase + 1 when withPhase), looked up and
    // called protected; errors logged on "SCRIPT". False when it did not run to its end.
    bool CallDomainMethod(const char* method, const char* const* fields, u32 count, bool withPhase);
    // Runs section under lua_cpcall: a Lua error ends the section, is logged on
    // "SCRIPT" and the step goes on. The section keeps no C++ object with a
    // destructor alive across its Lua calls.
    bool Guarded(const char* what, const std::function<void(lua_State*)>& section);
    // The exchange of the step with the domain table at index.
    void ExchangeWithScript(s32 domain);
    // The live message manager's bubble maximum from CurrentReputation.MaxBubbles, when linked.
    void SetMaxBubblesFromReputation();
    // Each shape of the building's layer component takes the building's occupancy.
    void UpdateLayerInfluence(pesCoGemTourismBuilding& building);
    bool m_bShortTurnLogged = false;

    // --- domain resources and categories ---
public:
    // The domain resource of the entry's Type and (normalised) Name; a new one
    // appended when there is none. Its pressure follows its totals.
    gtbCoResource& FindOrAddResource(const gtbPsResource& entry);
    // The current upgrade's used consumption, then production entries added to
    // the resources; removal subtracts what the building added (its current
    // figures when it added nothing since loading), never below 0.
    void AddBuildingResources(pesCoGemTourismBuilding& building);
    void RemoveBuildingResources(pesCoGemTourismBuilding& building);
    // Every GEMSKIRESOURCE resource as a table at 1, 2, ... of the table at index.
    void WriteResources(lua_State* L, s32 table) const;
    // The records, each pressure following its totals.
    const oxVector<gtbCoResource>& GetResources() const
    {
        RefreshPressures();
        return m_vResources;
    }
    void ClearResources();
    // Each "Categories" entry holding the building's type name: that count and
    // "Count" moved by one.
    void IncrementCategories(pesCoGemTourismBuilding& building);
    void DecrementCategories(pesCoGemTourismBuilding& building);
    // "Categories": count, then per category its name, entry count and entries
    // (name, signed 32-bit value), names in byte order. Counts the stream cannot
    // hold are refused; without a domain table the entries are read and dropped.
    bool SerializeCategories(oxStreamIO& stream);
    // Resource count and records; reading replaces the list.
    bool SerializeResources(oxStreamIO& stream);

    // --- domain paths ---
    static constexpr u32 E_PATH_LEVEL_COUNT = 4;
    static constexpr u32 E_PATHS_PER_LEVEL = 5;
    // The longest walk: more steps than any domain has connectors.
    static constexpr u32 E_MAX_WALK_STEPS = 256;

    // Four levels of five cleared records.
    void CreatePathLevels();
    void DestroyPathLevels() { m_vPathLevels.clear(); }
    std::vector<std::vector<gtbDomainPath>>& GetPathLevels() { return m_vPathLevels; }
    // After a load, when every entity is known: the records' plugs.
    void ResolvePathPlugs();
    // Counter 0 on every record; the ski lines on them forget their uses.
    void ResetPathCounters();
    // A record of the tourist's level, chosen with the domain timer's draw, takes the tourist.
    void AssignTouristPath(pesCoGemTourist& tourist, u32 draw);
    // A domain building next to a domain office makes its access connector a start connector.
    void UpdateStartConnectorsOnAdd(pesCoGemTourismBuilding& building);
    void UpdateStartConnectorsOnRemove(pesCoGemTourismBuilding& building);
    // Rebuilds at most one invalid record per level from five walks chosen by
    // the domain's DomainConnectorSelection; draw gives the start connectors.
    void PlanPaths(const std::function<u32()>& draw);
    const std::vector<std::pair<stConnectorBase*, u32>>& GetSelectionCounts() const { return m_vSelectionCounts; }
    oxVector<stConnectorBase*>& GetStartConnectors() { return m_vpStartConnectors; }
    oxVector<stConnectorBase*>& GetOfficeConnectors() { return m_vpOfficeConnectors; }
    oxVector<pesCoGemTourismBuilding*>& GetDomainOffices() { return m_vpDomainOffices; }
    // Level count, each level's record count, then every record; reading
    // replaces the levels. Counts the stream cannot hold are refused.
    bool SerializePathLevels(oxStreamIO& stream, cbSave* save);
    // Count, then per entry the connector reference and its count, in the order
    // first selected.
    bool SerializeSelectionCounts(oxStreamIO& stream, cbSave* save);
    // The id the domain script sees for a connector: its entity's script handle.
    static u32 s_ConnectorId(const stConnectorBase* connector);

private:
    f32 BuildPath(u32 level, stConnectorBase* start, gtbDomainPath& record);
    bool DescribeCandidate(const gtbDomainPath& record, stConnectorBase* connector, stConnectorPlug* plug,
                           s32 connectors, s32 plugs);
    bool IsBlockedJunction(stConnectorBase* connector) const;
    bool SelectConnector(s32 data, s32& index, f32& score);
    void CountSelection(stConnectorBase* connector);
    u32 GetSelectionCount(const stConnectorBase* connector) const;

    std::vector<std::vector<gtbDomainPath>> m_vPathLevels;
    // In the order first selected during the last walk.
    std::vector<std::pair<stConnectorBase*, u32>> m_vSelectionCounts;
    bool m_bWalkLimitLogged = false;

    // What one building added to a record's total; the total's place is its
    // byte offset in the record list, so that reaching it costs no multiplication
    // and consumed and produced totals are taken back alike.
    struct ResourceShare
    {
        u32 m_uOffset;
        u32 m_uQuantity;
    };
    // What one building added: one share per used entry, and the marks of the
    // records they name (NotedRecordBit). Up to six shares and the header fill
    // one cache line.
    struct alignas(64) ResourceShares
    {
        const pesCoGemTourismBuilding* m_pBuilding = nullptr;
        u32 m_uRecords = 0;
        u32 m_uCount = 0;
        ResourceShare m_aShares[gtbPsUpgrade::E_CONSUMPTION_COUNT + gtbPsUpgrade::E_PRODUCTION_COUNT];
    };
    // The list's used entries added to the records, each share noted while
    // the note has room.
    void AddShares(ResourceShares& shares, const oxVector<gtbPsResource>& list, s32 count, bool production);
    // The totals one upgrade's used entries go to, consumed ones first: the
    // Consommation or Production of the record the look-up table held for each
    // entry's type and kind, as a byte offset. It stands while no entry's or
    // record's type or name may have changed and the look-up table has not
    // (both move gtbResourceKeys), and the upgrade keeps its lists and used counts.
    struct ResourcePlanStep
    {
        // The entry's quantity, read at each use, and its total's byte offset.
        const u32* m_pQuantity;
        u32 m_uOffset;
    };
    struct ResourcePlan
    {
        const gtbPsUpgrade* m_pUpgrade = nullptr;
        u64 m_uKeyChanges = 0;
        // The marks of the records the steps name, all below E_MARKED_RECORDS.
        u32 m_uRecords = 0;
        // The upgrade's used counts, each within its list (compared as one
        // pair), and the lists as they stood.
        s32 m_aCounts[2] = {0, 0};
        const gtbPsResource* m_pConsumption = nullptr;
        const gtbPsResource* m_pConsumptionEnd = nullptr;
        const gtbPsResource* m_pProduction = nullptr;
        const gtbPsResource* m_pProductionEnd = nullptr;
        ResourcePlanStep m_aSteps[gtbPsUpgrade::E_CONSUMPTION_COUNT + gtbPsUpgrade::E_PRODUCTION_COUNT];
    };
    static constexpr u32 E_PLAN_SLOTS = 64;
    static constexpr u32 E_PLAN_PROBES = 4;
    // The standing plan of the building's upgrade, built when there is none;
    // null when its entries do not fit one (they are then looked up one by one).
    // A plan lies at or after the slot the building's section and level give,
    // known as soon as the building is read.
    const ResourcePlan* PlanFor(const pesCoGemTourismBuilding& building, gtbPsUpgrade& upgrade);
    const ResourcePlan* FindOrBuildPlan(u32 home, gtbPsUpgrade& upgrade);
    bool BuildPlan(ResourcePlan& plan, gtbPsUpgrade& upgrade);
    static bool PlanStands(const ResourcePlan& plan, const gtbPsUpgrade& upgrade);
    static u32 PlanHome(const pesCoGemTourismBuilding& building);
    // The steps' quantities added to their totals, each share noted.
    void AddPlannedSteps(ResourceShare* shares, const ResourcePlanStep* steps, u32 count);
    // A fresh note for the building, its slot given to it.
    ResourceShares& TakeNote(pesCoGemTourismBuilding& building);
    // Without a plan, or for a building that may hold a note: the note found
    // or taken, then the entries looked up.
    void AddWithoutPlan(pesCoGemTourismBuilding& building, gtbPsUpgrade& upgrade);
    // The consumed entries, then the produced ones, each looked up.
    void AddLookedUp(ResourceShares& note, gtbPsUpgrade& upgrade);
    // A building with no note: its current figures taken back.
    void RemoveCurrentFigures(pesCoGemTourismBuilding& building);
    // What the note's shares added, taken back (never below 0).
    void TakeBackShares(const ResourceShares& note);
    void MoveCategories(pesCoGemTourismBuilding& building, s32 step);
    static constexpr u32 E_NO_RESOURCE = 0xFFFFFFFFu;
    // Records past this many have no 32-bit offset: their shares are not noted.
    static constexpr u32 E_MAX_NOTED_RECORDS = 0xFFFFFFFFu / sizeof(gtbCoResource) - 1;
    // Records below this many are marked stale by one bit each of
    // m_uStaleRecords; the top bit of a note's marks stands for all past them.
    static constexpr u32 E_MARKED_RECORDS = 31;
    static constexpr u32 E_RECORDS_PAST_MARKS = 1u << E_MARKED_RECORDS;
    // The byte offset of the record's Production (or Consommation) in the list.
    u32 TotalOffset(u32 index, bool production) const;
    // The mark of a noted record: its bit, or E_RECORDS_PAST_MARKS.
    static u32 NotedRecordBit(u32 index);
    // The records marked in m_uStaleRecords marked stale themselves; every
    // reader of the records does this first.
    void MarkStaleRecords() const;
    static constexpr u32 E_RESOURCE_KINDS = gtbResourceNameId_health + 1;
    static constexpr u32 E_RESOURCE_KEYS = (gtbResourceTypeId_GEMSKIRESOURCE + 1) * E_RESOURCE_KINDS;
    // The index among count records remembered for that type and kind when that
    // record still has them; E_NO_RESOURCE otherwise.
    u32 RememberedResource(u32 type, u32 kind, const gtbCoResource* records, u32 count) const;
    // The index of the first record of that type and utility kind; E_NO_RESOURCE when there is none.
    u32 FindResourceIndex(u32 type, u32 kind);
    // The record of that type and utility kind; null when there is none.
    gtbCoResource* FindResource(u32 type, u32 kind);
    // FindOrAddResource's index, without the pressure's refresh.
    u32 FindOrAddRecord(const gtbPsResource& entry);
    // The records whose totals changed divide once, now.
    void RefreshPressures() const;

    oxVector<gtbCoResource> m_vResources;
    // Per type and kind, the index plus one of the record last found for it
    // (0 none), checked against the record at each use.
    u32 m_aResourceIndex[E_RESOURCE_KEYS] = {};
    // E_PLAN_SLOTS plans once the first is built, placed by their building's section and level.
    std::vector<ResourcePlan> m_vPlans;
    // Set when a building's addition or removal left a record's pressure stale.
    mutable bool m_bPressuresStale = false;
    // Bit i: record i's totals moved by a planned addition or a noted removal
    // since its pressure was last marked stale.
    mutable u32 m_uStaleRecords = 0;
    // Indexed by a building's resource slot less one; free ones listed for reuse.
    std::vector<ResourceShares> m_vResourceShares;
    // The slots of the free notes, the last freed at m_uFreeNotes - 1: taking
    // one reads this list, not the note last freed. It holds a place for every
    // note, so a freed one always finds room.
    std::vector<u32> m_vFreeNotes;
    u32 m_uFreeNotes = 0;
};
