#pragma once
// The tourism registry and statistics of one tourist domain (a ski resort, a
// beach): the tourism components of the domain by kind, tourists counted in
// and out by richness, the worker statistics, the settings its tourism rules
// give it and the tourist profile the player asks for.
#include <memory>

#include "ceComponent.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "stoCoGemTourismWorker.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoComponentList.h"
#include "stoTouristProfileRequest.h"
#include "stoWorkerInfo.h"

class cbSave;
struct lua_State;
class ceEntity;
class oxStreamIO;
class stoCoGemCompany;
class stoCoGemDomain;
class stoCoGemTourismJobProvider;
class stoCoTourist;
class sgmCompany;
class stoBarrackWorkerType;
class stoCoWorkerBarrack;
class stoCoParkEntrance;
struct stoTouristSetChunk;

// Component type ids the set files by.
enum stoETourismComponent : s32
{
    stoETourismComponent_TOURIST = 46,
    stoETourismComponent_HOTEL = 47,
    stoETourismComponent_PARKENTRANCE = 48,
    stoETourismComponent_ACTIVITY = 60,
    stoETourismComponent_BARRACK = 63,
    stoETourismComponent_JOBPROVIDER = 64,
    stoETourismComponent_WORKER = 65,
    stoETourismComponent_SMALLCOMPANY = 66,
    stoETourismComponent_GEMDOMAIN = 68,
};

class stoTouristSet
{
public:
    static constexpr const char* s_szModule = "SIMTOURIST";

    stoTouristSet();
    virtual ~stoTouristSet();
    stoTouristSet(const stoTouristSet&) = delete;
    stoTouristSet& operator=(const stoTouristSet&) = delete;

    // Sizes the counters to the richness levels, reserves the lists and zeroes
    // the five worker records.
    virtual bool Ignite(s32 param);
    virtual bool Stop();
    // The chunk of version 10 (stoTouristSetChunk). A read chunk (version 0 to 10)
    // restores the counters and the profile request at once; its lists are kept
    // until the next Update, after the save's references are resolved. False, with
    // an Error, for a damaged chunk (the set keeps what it had).
    virtual bool SceneSerialize(oxStreamIO& stream, cbSave& save);
    // Drops a read chunk not yet applied, with the save's pending references into
    // its lists: a set that only consumes old data calls it before it goes.
    void DiscardLoadedChunk(cbSave& save);
    virtual bool CanSave(s32 flag);
    // Empties the lists and zeroes the counters; settings and worker records stay,
    // and so do the counters' lengths.
    virtual bool Reset(s32 param);
    // Files the component by its type id; one of another class than that id's
    // lists is refused with an Error.
    virtual void AddComponentToWorld(ceEntity* entity, ceComponent* component);
    virtual void RemoveComponentFromWorld(ceEntity* entity, ceComponent* component);
    // The periodic refresh, also the relink pass after a load. A loaded chunk's
    // lists that its version holds replace the lists first (in their saved order;
    // references of another kind dropped with an Error), and after the
    // refresh the worker statistics are rebuilt once from the listed barracks.
    // Then: corrupted tourists leave (RemoveTourist), hotels, park entrances,
    // activities, barracks, gem domains, companies and job providers are
    // refreshed (an entry removed meanwhile is passed over), the town halls are
    // rebuilt when empty, and null entries are dropped (one warning per pass).
    virtual void Update(cbSave* save);
    // Files a reference read from a save into the list of that component id, a
    // reference that did not resolve (null) included; false for another id, a
    // component of another class (an Error) or one listed already.
    bool AddLoadedComponent(s32 typeId, ceComponent* component);

    // Levels of the culture manager; 4 without one.
    static u32 s_GetNbRichness();

    // Counters by richness id (1 to the levels). An emigrant's id is clamped into
    // the levels (logged when it had to be; nothing before Ignite); a read of an
    // id outside the levels answers 0 (logged).
    void AddImmigrantValue(u32 richnessId, u32 count);
    void AddEmigrantValue(u32 richnessId, u32 count);
    u32 GetNbImmigrantThisTurn(u32 richnessId) const;
    u32 GetNbEmigrantThisTurn(u32 richnessId) const;
    u32 GetNbImmigrantSinceStart(u32 richnessId) const;
    u32 GetNbEmigrantSinceStart(u32 richnessId) const;
    u32 GetNbImmigrantThisTurn() const;
    u32 GetNbEmigrantThisTurn() const;
    u32 GetNbImmigrantSinceStart() const;
    u32 GetNbEmigrantSinceStart() const;
    void ClearSinceStartCounters();
    void ClearThisTurnCounters();
    u32 GetNbRichnessLevels() const { return (u32)m_vNbImmigrantThisTurnByRichness.size(); }

    // Lists by kind.
    const oxVector<stoCoTourist*>& GetTourists() const { return m_vpTourist.Get(); }
    const oxVector<stoCoTouristHotel*>& GetHotels() const { return m_vpTouristHotel.Get(); }
    const oxVector<stoCoParkEntrance*>& GetParkEntrances() const { return m_vpParkEntrance.Get(); }
    const oxVector<stoCoTouristActivity*>& GetActivities() const { return m_vpTouristActivity.Get(); }
    const oxVector<stoCoWorkerBarrack*>& GetBarracks() const { return m_vpWorkerBarrack.Get(); }
    const oxVector<stoCoGemTourismJobProvider*>& GetJobProviders() const { return m_vpGemTourismJobProvider.Get(); }
    const oxVector<stoCoGemTourismWorker*>& GetWorkers() const { return m_vpGemTourismWorker.Get(); }
    const oxVector<stoCoGemCompany*>& GetSmallCompanies() const { return m_vpGemCompany.Get(); }
    const oxVector<stoCoGemDomain*>& GetGemDomains() const { return m_vpGemDomain.Get(); }
    const oxVector<ceEntity*>& GetTownHalls() const { return m_vpTownHall; }
    u32 GetNbTourists() const { return m_vpTourist.Size(); }
    u32 GetNbHotels() const { return m_vpTouristHotel.Size(); }
    u32 GetNbActivities() const { return m_vpTouristActivity.Size(); }
    u32 GetNbBarracks() const { return m_vpWorkerBarrack.Size(); }
    u32 GetNbJobProviders() const { return m_vpGemTourismJobProvider.Size(); }
    u32 GetNbWorkers() const { return m_vpGemTourismWorker.Size(); }
    u32 GetNbSmallCompanies() const { return m_vpGemCompany.Size(); }
    u32 GetNbGemDomains() const { return m_vpGemDomain.Size(); }
    bool HasTourist(const stoCoTourist* tourist) const { return m_vpTourist.Contains(tourist); }
    // The pointer is compared, never read: one to a destroyed component (a table
    // row's) answers false.
    bool HasHotel(const ceComponent* hotel) const { return m_vpTouristHotel.ContainsAddress(hotel); }
    bool HasActivity(const ceComponent* activity) const { return m_vpTouristActivity.ContainsAddress(activity); }
    bool HasWorker(const ceComponent* worker) const { return m_vpGemTourismWorker.ContainsAddress(worker); }
    bool HasBarrack(const stoCoWorkerBarrack* barrack) const { return m_vpWorkerBarrack.Contains(barrack); }
    bool HasJobProvider(const stoCoGemTourismJobProvider* provider) const
    {
        return m_vpGemTourismJobProvider.Contains(provider);
    }
    // Any list holds the component.
    bool IsListed(const ceComponent* component) const;

    // Tourists of that richness id; averages of the tourists' stay and hotel
    // satisfaction (of one richness id), 100 when none is counted.
    u32 GetNbTouristsOfRichness(u32 richnessId) const;
    f32 GetAverageStaySatisfaction() const;
    f32 GetAverageStaySatisfaction(u32 richnessId) const;
    f32 GetAverageHotelSatisfaction() const;
    f32 GetAverageHotelSatisfaction(u32 richnessId) const;

    // The first domain of that name; a null entry is reported and skipped.
    stoCoGemDomain* GetGemDomainByName(const oxFixedString& name) const;
    // The named domain's table for the scripts; an unknown name is reported and
    // leaves the table as it was (false).
    bool GetGemDomainLuaInfo(const oxFixedString& name, lua_State* state, s32 tableIndex) const;
    // The last town hall whose prototype has the tag "TownHall" and the given tag.
    ceEntity* GetTownHallByTag(const char* tag) const;
    // Every small company but those whose activity or park entrance belongs to a
    // gem domain; null entries reported and skipped.
    void UpdateCashFlow();
    void ResetCashFlow();

    // Worker statistics of a type (1 to 4) and of the total; removals beyond the
    // counts are reported and stop at 0.
    void StatsAddMaxWorker(u32 typeId, u32 count);
    void StatsRemoveMaxWorker(u32 typeId, u32 count);
    void StatsAddCurrentWorker(u32 typeId, u32 count);
    void StatsRemoveCurrentWorker(u32 typeId, u32 count);
    const oxVector<stoWorkerInfo>& GetWorkerInfos() const { return m_vWorkerInfo; }
    // A barrack's place is going: the other barracks in service take what they
    // have room for, the rest is dismissed from the job providers, one worker per
    // provider and pass, those with the fewest workers of the type first.
    void RelocateWorkers(u32 count, stoBarrackWorkerType* place);
    // A new worker of that type for the provider, housed in the first barrack in
    // service with room; null when the job is full, no barrack has room or the
    // worker cannot be made.
    ceEntity* CreateNewGemTourismWorker(u32 typeId, stoCoGemTourismJobProvider* provider);
    // For types 1 to 4 in turn, workers made while the provider's job has room;
    // a type is left when one cannot be made.
    void HireWorkers(stoCoGemTourismJobProvider* provider);
    // One worker of the type leaves the provider, the first barrack housing one
    // releases one, and the worker leaves the world (also when no barrack housed
    // it: logged). False when the provider had none.
    bool DismissOneWorker(u32 typeId, stoCoGemTourismJobProvider* provider);
    void DismissAllWorkers(stoCoGemTourismJobProvider* provider);
    // The provider is going: the barracks let its workers of the type go, then
    // the workers leave the world.
    void ReleaseWorkers(u32 typeId, stoCoGemTourismJobProvider* provider);
    // The worker's entity leaves the world (message 0) and is destroyed.
    void RemoveWorkerEntity(ceComponent* worker);
    // A worker leaving the world by other means leaves its job; during play its
    // job and barrack place are freed as well.
    void ForgetLeavingWorker(const ceComponent* worker);
    // The component's entity leaves the world (message 0) and is destroyed.
    void RemoveComponentEntity(ceComponent* component);

    // A tourist made from "Data/Design/Tourist/Tourist.class" with that richness
    // (0 counts as 1, above the levels as the last); null when the entity cannot
    // be made or (reported, the entity goes again) has no tourist component.
    ceEntity* CreateTourist(u32 richnessId);
    void SetTouristHotel(stoCoTourist* tourist, ceComponent* hotel);
    // The tourist leaves: counted as an emigrant of its richness, it leaves its
    // hotel, park entrances, list and domains, then its entity leaves the world
    // (message 0) and is destroyed.
    void RemoveTourist(stoCoTourist* tourist);
    // Appends every hotel whose entity's company agent belongs to the company.
    void GetHotelsOfCompany(const sgmCompany* company, oxVector<stoCoTouristHotel*>& hotels) const;
    // The tourists lodged in the hotels of the top-level company of the gem of that
    // key (found by the city gems manager), of every richness or of the hotels of
    // richness r; 0 without one.
    u32 GetNbTouristsInCompanyHotels(const oxFixedString& key) const;
    u32 GetNbTouristsInCompanyHotels(const oxFixedString& key, u32 richnessId) const;

    // Beds of the set's hotels (all richness levels, or the hotels of richness r):
    // their sections' beds, the lodged tourists, and the free beds of served
    // hotels; summed in 64 bits and kept to the largest u32.
    u32 GetNbTotalHotelSlotCount() const { return SumHotels(&stoCoTouristHotel::GetMaxTourist, 0); }
    u32 GetNbOccupiedHotelSlot() const { return SumHotels(&stoCoTouristHotel::GetNbTourists, 0); }
    u32 GetNbAvailabledHotelSlot() const { return SumHotels(&stoCoTouristHotel::GetNbFreeBeds, 0); }
    u32 GetNbTotalHotelSlotCount(u32 r) const { return r ? SumHotels(&stoCoTouristHotel::GetMaxTourist, r) : 0; }
    u32 GetNbOccupiedHotelSlot(u32 r) const { return r ? SumHotels(&stoCoTouristHotel::GetNbTourists, r) : 0; }
    u32 GetNbAvailabledHotelSlot(u32 r) const { return r ? SumHotels(&stoCoTouristHotel::GetNbFreeBeds, r) : 0; }
    // "Energy", "Fun", "GlobalActivity", "Satiety", "TemperatureComfort" and "WC",
    // each 100, into the Lua table at that index; false when it is no table.
    static bool FillDefaultGaugesLua(lua_State* state, s32 tableIndex);

    // Fills the Lua table at that index: "Workers" (entries 1 to 5 with
    // "Available", "Max", "Current"), and one entry per component in "Activities"
    // (outside a gem domain), "DomainActivities", "Tourists" and "Hotels".
    bool GetLuaStats(lua_State* state, s32 tableIndex) const;

    // Settings from the tourism rules.
    void SetWorkersInfluence(bool enabled, const u32 (&weights)[4]);
    void GetWorkersInfluence(bool& enabled, u32 (&weights)[4]) const;
    void SetLowSlotFillRate(f32 rate) { m_fLowSlotFillRate = rate; }
    f32 GetLowSlotFillRate() const { return m_fLowSlotFillRate; }
    void SetShowCompanyDifficultyIcon(bool show) { m_bShowCompanyDifficultyIcon = show; }
    bool GetShowCompanyDifficultyIcon() const { return m_bShowCompanyDifficultyIcon; }
    void SetDebugAllSlotsAvailable(bool all) { m_bDebugAllSlotsAvailable = all; }
    bool IsDebugAllSlotsAvailable() const { return m_bDebugAllSlotsAvailable; }
    bool IsRemovingComponent() const { return m_bRemovingComponent; }
    // While a scene is torn down, a leaving barrack or job provider releases no
    // worker: the workers' entities go with the scene, some of them already gone.
    void SetSceneTeardown(bool teardown) { m_bSceneTeardown = teardown; }
    bool IsSceneTeardown() const { return m_bSceneTeardown; }
    const stoTouristProfileRequest& GetTouristProfileParams() const { return m_TouristProfileParams; }
    void SetTouristProfileParams(const stoTouristProfileRequest& params) { m_TouristProfileParams = params; }

private:
    // The index of a richness id: 0 counts as 1, above the levels as the last.
    static u32 RichnessIndex(const oxVector<u32>& counters, u32 richnessId);
    // The sum of a hotel count over the listed hotels (of richness r; 0: all), null
    // entries and components of another class passed over.
    u32 SumHotels(u32 (stoCoTouristHotel::*count)() const, u32 richnessId) const;
    u32 SumGemHotels(const oxFixedString& gemName, u32 richnessId) const;
    bool CheckTypeId(const char* operation, u32 typeId) const;
    void ForgetBarracks();
    // The first barrack, in order, with a record of the type that passes the test.
    template <class Test>
    stoCoWorkerBarrack* FindBarrack(u32 typeId, Test test) const;
    bool HasParentDomain(ceEntity* entity) const;
    void AddGemDomain(stoCoGemDomain* domain);
    void AddSmallCompany(stoCoGemCompany* company);
    void RebuildTownHalls();
    // The loaded chunk's lists take the place of the lists (Update).
    void ApplyLoadedChunk();
    // The worker statistics of the listed barracks' records linked to this set.
    void RebuildWorkerStatistics();
    // A tourism component destroyed while listed leaves the set.
    void ForgetDestroyed(ceComponent* component);
    u32 CheckRichness(const char* operation, const oxVector<u32>& counters, u32 richnessId) const;

    oxVector<u32> m_vNbImmigrantThisTurnByRichness;
    oxVector<u32> m_vNbEmigrantThisTurnByRichness;
    oxVector<u32> m_vNbImmigrantSinceStartByRichness;
    oxVector<u32> m_vNbEmigrantSinceStartByRichness;
    u32 m_auWorkersWeight[4] = {0, 0, 0, 0};
    bool m_bWorkersInfluenceOnTouristCapacity = true;
    stoTouristProfileRequest m_TouristProfileParams;
    void* m_pSavedObject = nullptr;
    oxVector<ceEntity*> m_vpTownHall;
    f32 m_fLowSlotFillRate = 0.0f;
    bool m_bShowCompanyDifficultyIcon = false;
    bool m_bRemovingComponent = false;
    bool m_bSceneTeardown = false;
    bool m_bReleasingForRemoval = false;
    oxVector<stoWorkerInfo> m_vWorkerInfo;
    stoComponentList<stoCoGemCompany> m_vpGemCompany;
    stoComponentList<stoCoTourist> m_vpTourist;
    stoComponentList<stoCoGemTourismWorker> m_vpGemTourismWorker;
    stoComponentList<stoCoTouristHotel> m_vpTouristHotel;
    stoComponentList<stoCoParkEntrance> m_vpParkEntrance;
    stoComponentList<stoCoTouristActivity> m_vpTouristActivity;
    stoComponentList<stoCoWorkerBarrack> m_vpWorkerBarrack;
    stoComponentList<stoCoGemDomain> m_vpGemDomain;
    stoComponentList<stoCoGemTourismJobProvider> m_vpGemTourismJobProvider;
    bool m_bDebugAllSlotsAvailable = false;
    // A read chunk whose references the save resolves until the next Update.
    std::unique_ptr<stoTouristSetChunk> m_pLoaded;
};
