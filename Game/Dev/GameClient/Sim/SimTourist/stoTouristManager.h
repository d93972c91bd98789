#pragma once
// The tourism manager, and the tourist counts of the gem districts that the
// unlock rules read, per gem and per richness level.
#include <memory>
#include <vector>

#include <string>
#include <unordered_map>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "stoTouristProfileRequest.h"
#include "stoWorkerInfo.h"

class ceComponent;
class ceEntity;
class stoCoGemDomain;
class stoCoGemTourismJobProvider;
class stoCoParkEntrance;
class stoCoTourist;
class stoTouristSet;
class sgmCompany;
struct lua_State;
class stoBarrackWorkerType;
namespace boost
{
namespace signals2
{
class connection;
}
} // namespace boost
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

// The tourist counts of one gem.
class stoGemTouristCounts
{
public:
    static constexpr u32 E_RICHNESS_COUNT = 4;

    explicit stoGemTouristCounts(const oxFixedString& gem) : m_Gem(gem) {}
    virtual ~stoGemTouristCounts();

    // "Gem" (read-only), "NbTourist", "NbTouristR1" to "NbTouristR4".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<stoGemTouristCounts>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoGemTouristCounts>& set);
    static mpPropertySet<stoGemTouristCounts>* ms_pPropertySet;

    const oxFixedString& GetGem() const { return m_Gem; }
    u32 GetCount() const { return m_uCount; }
    void SetCount(u32 count) { m_uCount = count; }
    // 0 outside 1 to 4.
    u32 GetCountByRichness(u32 richness) const;
    void SetCountByRichness(u32 richness, u32 count);

private:
    u32* RichnessSlot(u32 richness);

    oxFixedString m_Gem;
    u32 m_uCount = 0;
    u32 m_uRichness1 = 0;
    u32 m_uRichness2 = 0;
    u32 m_uRichness3 = 0;
    u32 m_uRichness4 = 0;
};

// The city's entry to tourism: one tourism set per domain by name, the set of
// the active timer current; tourism components are handed to the current set,
// and almost every query is answered by it. Without a current set the
// manager's own lists and counters answer (filled only by saves older than the
// sets).
class stoTouristManager : public ceComponentManager, public cmManagerInstance<stoTouristManager>
{
public:
    static constexpr const char* s_szInstanceName = "stoTouristManager";
    static constexpr const char* s_szInstanceModule = "SIMTOURIST";
    // Saves from this file version on keep the tourism state in the sets.
    static constexpr s32 E_FIRST_SET_FILE_VERSION = 18;
    static constexpr u16 E_LEGACY_CHUNK_VERSION = 10;
    static constexpr u32 E_RICHNESS_ROWS = 4;
    static constexpr u32 E_WEIGHTS_PER_ROW = 4;
    static constexpr u32 E_HOTEL_PATHS = 200;
    static constexpr u32 E_ACTIVITY_PATHS = 200;
    static constexpr u32 E_BARRACK_PATHS = 100;
    static constexpr u32 E_COMPANY_PATHS = 500;

    stoTouristManager();
    ~stoTouristManager() override;

    void OnNotify(s32 type, s32 param, void* data) override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Writes nothing; reads only saves of a file version below 18.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    // The current set's tourism information; false without a current set.
    bool ExportToLua(lua_State* state, s32 tableIndex) override;
    bool Reset(s32 arg) override;
    // AddComponentToWorld.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    void AddComponentToWorld(ceEntity* entity, ceComponent* component);
    // A tourism component destroyed while a set lists it (its entity went without
    // leaving the world first) leaves that set, as a removed one does.
    static void s_ForgetDestroyed(ceComponent* component);
    // After a load: every set's relink pass, then the own lists'.
    void Relink(cbSave* save);
    // A park entrance's Refresh hands over its tourist list; nothing is done with it.
    virtual void TakeParkEntranceTourists(const stoCoParkEntrance& entrance, const oxVector<stoCoTourist*>& tourists);
    // The update handler: construction-state messages to job providers and barracks.
    void Update();

    CM_DECLARE_MANAGER_PROPERTIES(stoTouristManager)

    // The set registry.
    bool CreateTouristSet(const oxFixedString& name);
    // The set is deleted; it is no longer current when it was.
    bool DestroyTouristSet(const oxFixedString& name);
    stoTouristSet* GetTouristSet(const oxFixedString& name) const;
    bool SetCurrentTouristSet(const oxFixedString& name);
    stoTouristSet* GetCurrentTouristSet() const { return m_pCurrentSet; }
    const oxString& GetCurrentTouristSetName() const { return m_sCurrentSetName; }
    u32 GetTouristSetCount() const { return (u32)m_oSets.size(); }
    bool IsTouristExitReleaseEnabled() const { return m_bTouristExitRelease; }
    // Weight of a term (0 Activities, 1 Hotel, 2 Money, 3 Fun) for a richness id.
    f32 GetSatisfactionWeight(u32 richnessId, u32 term) const;
    // Set by the tourism rules at their Ignite; a term or richness id out of range is ignored.
    void SetSatisfactionWeight(u32 richnessId, u32 term, f32 weight);

    // Counts: the current set's, else the own lists' sizes.
    u32 GetNbTourists() const;
    u32 GetNbHotels() const;
    u32 GetNbActivities() const;
    u32 GetNbBarracks() const;
    u32 GetNbJobProviders() const;
    u32 GetNbWorkers() const;
    u32 GetNbSmallCompanies() const;
    u32 GetNbGemDomains() const;
    const oxVector<ceComponent*>& GetOwnTourists() const { return m_vpTourist; }
    const oxVector<ceComponent*>& GetOwnHotels() const { return m_vpHotel; }
    const oxVector<ceComponent*>& GetOwnActivities() const { return m_vpActivity; }
    const oxVector<ceComponent*>& GetOwnBarracks() const { return m_vpBarrack; }
    const oxVector<ceComponent*>& GetOwnSmallCompanies() const { return m_vpSmallCompany; }
    const oxVector<ceComponent*>& GetOwnGemDomains() const { return m_vpGemDomain; }
    const oxVector<ceComponent*>& GetOwnJobProviders() const { return m_vpJobProvider; }
    const oxVector<ceComponent*>& GetOwnWorkers() const { return m_vpWorker; }
    const oxVector<ceComponent*>& GetOwnParkEntrances() const { return m_vpParkEntrance; }
    const oxVector<ceEntity*>& GetOwnTownHalls() const { return m_vpTownHall; }
    const oxVector<stoWorkerInfo>& GetOwnWorkerInfos() const { return m_vWorkerInfo; }

    // Tourist counters; without a set the totals are 0 and a richness reads the
    // own counter. A richness id of 0 counts as 1, one above the levels as the last.
    u32 GetNbImmigrantSinceStart() const;
    u32 GetNbImmigrantSinceTurnStart() const;
    u32 GetNbEmigrantSinceStart() const;
    u32 GetNbEmigrantSinceTurnStart() const;
    u32 GetNbImmigrantSinceStartOfRichness(u32 richnessId) const;
    u32 GetNbImmigrantSinceTurnStartOfRichness(u32 richnessId) const;
    u32 GetNbEmigrantSinceStartOfRichness(u32 richnessId) const;
    u32 GetNbEmigrantSinceTurnStartOfRichness(u32 richnessId) const;
    void AddImmigrantValue(u32 richnessId, u32 count);
    void AddEmigrantValue(u32 richnessId, u32 count);
    void ResetCountersSinceStart();
    void ResetCountersOfTurn();

    // Tourists and satisfaction (0 and 0.0 without a set).
    u32 GetNbTouristsOfRichness(u32 richnessId) const;
    f32 GetAverageStaySatisfaction() const;
    f32 GetAverageStaySatisfactionOfRichness(u32 richnessId) const;
    f32 GetAverageHotelSatisfaction() const;
    f32 GetAverageHotelSatisfactionOfRichness(u32 richnessId) const;
    // Hotel beds of the current set (0 without one).
    u32 GetTotalHotelSlotCount() const;
    u32 GetOccupiedHotelSlotCount() const;
    u32 GetAvailableHotelSlotCount() const;
    u32 GetHotelSlotCountOfRichness(u32 richnessId) const;
    u32 GetOccupiedHotelSlotCountOfRichness(u32 richnessId) const;
    u32 GetAvailableHotelSlotCountOfRichness(u32 richnessId) const;

    // Settings of the current set.
    void GetActivityWorkersInfluence(bool& enabled, u32 (&weights)[4]) const;
    void SetActivityWorkersInfluence(bool enabled, const u32 (&weights)[4]);
    f32 GetLowSlotFillRate() const;
    void SetLowSlotFillRate(f32 rate);
    bool GetShowCompanyDifficultyIcon() const;
    void SetShowCompanyDifficultyIcon(bool show);
    bool IsDebugAllSlotsAvailable() const;
    const stoTouristProfileRequest& GetTouristProfileRequest() const;
    void SetTouristProfileRequest(const stoTouristProfileRequest& request);

    // Domains and companies of the current set.
    stoCoGemDomain* GetGemDomainByName(const oxFixedString& name) const;
    // The named domain's table for the scripts; an unknown name is logged and
    // leaves the table as it was (false).
    bool GetGemDomainLuaInfo(const oxFixedString& name, lua_State* state, s32 tableIndex) const;
    ceEntity* GetTownHallWithTag(const char* tag) const;
    void UpdateCashFlow();
    void ResetCashFlow();
    void StatsAddMaxWorker(u32 typeId, u32 count);
    void StatsRemoveMaxWorker(u32 typeId, u32 count);
    void StatsAddCurrentWorker(u32 typeId, u32 count);
    void StatsRemoveCurrentWorker(u32 typeId, u32 count);
    void RelocateWorkers(u32 count, stoBarrackWorkerType* place);
    ceEntity* CreateNewGemTourismWorker(u32 typeId, stoCoGemTourismJobProvider* provider);
    void HireAllWorkers(stoCoGemTourismJobProvider* provider);
    bool RemoveOneWorker(u32 typeId, stoCoGemTourismJobProvider* provider);
    void RemoveAllWorkers(stoCoGemTourismJobProvider* provider);
    void ReleaseWorkersOfType(u32 typeId, stoCoGemTourismJobProvider* provider);

    // Tourists of the current set (null and nothing without one).
    ceEntity* CreateTourist(u32 richnessId);
    void SetTouristHotel(stoCoTourist* tourist, ceComponent* hotel);
    void CheckOutTourist(stoCoTourist* tourist);
    void CollectHotelsOfCompany(const sgmCompany* company, oxVector<ceComponent*>& hotels) const;
    u32 GetNbTouristsInGemHotels(const oxFixedString& gemName) const;
    u32 GetNbTouristsInGemHotelsOfRichness(const oxFixedString& gemName, u32 richnessId) const;
    // The default activity gauges into the Lua table; false without a set.
    bool FillDefaultGaugesLuaInfo(lua_State* state, s32 tableIndex) const;

    // Tourists of the gem districts for the unlock conditions.
    u32 GetGemTouristCount(const oxFixedString& gem) const;
    u32 GetGemTouristCountByRichness(const oxFixedString& gem, u32 richness) const;
    // The gem's counts, made when missing.
    stoGemTouristCounts* AddGem(const oxFixedString& gem);
    stoGemTouristCounts* FindGem(const oxFixedString& gem) const;
    bool HasGemTourismData() const { return !m_vpGems.empty(); }
    const std::vector<std::unique_ptr<stoGemTouristCounts>>& GetGems() const { return m_vpGems; }

    // Record index (0 to 4) of the own worker statistics; null past them.
    stoWorkerInfo* GetOwnWorkerInfo(u32 index);

private:
    void IgnoreU32(u32) {}
    u32 OwnCounter(const oxVector<u32>& counters, u32 richnessId) const;
    u32 SetRichness(u32 richnessId) const;
    bool ReadLegacyChunk(oxStreamIO& stream, cbSave& save);
    void RepairWorkerInfos(u16 version);
    // The worker statistics of a chunk before version 8, summed from the own
    // barracks' records once the save's references lead to them.
    void RebuildWorkerInfosFromBarracks();
    void ClearOwnLists();
    void RelinkOwnLists(cbSave* save);

    f32 m_afSatisfactionWeights[E_RICHNESS_ROWS][E_WEIGHTS_PER_ROW];
    oxVector<u32> m_vNbImmigrantThisTurn;
    oxVector<u32> m_vNbEmigrantThisTurn;
    oxVector<u32> m_vNbEmigrantSinceStart;
    oxVector<u32> m_vNbImmigrantSinceStart;
    stoTouristProfileRequest m_TouristProfileRequest;
    oxVector<ceEntity*> m_vpTownHall;
    oxString m_sCurrentSetName;
    stoTouristSet* m_pCurrentSet = nullptr;
    oxVector<ceComponent*> m_vpTourist;
    oxVector<ceComponent*> m_vpHotel;
    oxVector<ceComponent*> m_vpParkEntrance;
    oxVector<ceComponent*> m_vpActivity;
    oxVector<ceComponent*> m_vpBarrack;
    oxVector<ceComponent*> m_vpWorker;
    oxVector<ceComponent*> m_vpSmallCompany;
    oxVector<ceComponent*> m_vpGemDomain;
    oxVector<stoWorkerInfo> m_vWorkerInfo;
    // Set by a legacy chunk without saved statistics, cleared by the relink that rebuilds them.
    bool m_bRebuildWorkerInfos = false;
    std::unordered_map<std::string, stoTouristSet*> m_oSets;
    oxVector<ceComponent*> m_vpJobProvider;
    bool m_bTouristExitRelease = false;
    boost::signals2::connection* m_pUpdateConnection = nullptr;

    std::vector<std::unique_ptr<stoGemTouristCounts>> m_vpGems;
};
