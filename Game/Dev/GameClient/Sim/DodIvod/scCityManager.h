#pragma once
// Sim/DodIvod is the city economy's folder (the name the layout gives it): the
// city manager and its budget, accounts, history, clock and timers live here.
// The city's twelve managers: players, the clock, citizens, budget, resources,
// construction, city gems, tourists, import and export, the online state, the
// history and the bonuses, created in that order and driven together. It keeps
// the reputation bonus and the figures per richness level, and its per-frame
// update advances the clock and the constructions.
#include <functional>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "scBonus.h"
#include "scCityInfo.h"

struct sbSimManagerLinks;
class cglTimeDesc;
class splPlayerManager;
class scTimeManager;
class srsResourceManager;
class scnConstructionManager;
class srsImportExportManager;
class snetNetworkManager;
class scHistoryManager;
class sczCitizenManager;
class scBudgetManager;
class sgmCityGemsManager;
class stoTouristManager;
class scBonusManager;

class scCityManager : public cmBaseManager, public cmManagerInstance<scCityManager>
{
public:
    static constexpr const char* s_szInstanceName = "scCityManager";
    static constexpr const char* s_szInstanceModule = "DodIvod";

    enum : u16
    {
        E_CHUNK_VERSION = 14,
        // Chunks up to this version are skipped to their end after the player part.
        E_LAST_SKIPPED_VERSION = 10,
    };

    // Sees every call the city makes to one of its managers ("Init", "Ignite",
    // "Stop", "Exit", "CanSave", "Reset") with the manager's answer, and gives
    // the answer the city goes on with.
    using CallHook = std::function<bool(const char* operation, cmBaseManager& manager, bool answer)>;

    explicit scCityManager(sbSimManagerLinks* links);
    ~scCityManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(scCityManager)

    // Each manager is made and initialised whatever the others answered.
    bool Init() override;
    bool Exit() override;
    // The resource manager is ignited by the simulation manager, before this one.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Chunk version 14; an empty chunk for a save of another scene than the city's.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Scene 0 (the city's): every manager but the online state's is asked;
    // another scene: true, nobody asked.
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 sceneType) override;
    // Takes one pointer and does nothing.
    virtual void IgnorePointer(void* pointer);

    // Once a frame while the city scene runs: the clock, then the constructions.
    void Update(const cglTimeDesc& time);

    // The record of richness id 1..N (N the culture count); an id of 0 or past the
    // cultures is logged and answers null.
    scCityInfo* GetCityInfo(u32 richness);
    // The two Lua bonuses, each read once, given to every richness record.
    void UpdateCitizenBonusFromLUA();
    // Citizens.Satisfaction.PricesBonusMalus and .GlobalSatResBonusMalus; 0, logged,
    // without a Lua state or tables, 0 after a Lua error.
    f32 ComputeCityPricesSatisfaction();
    f32 ComputeCitizenGlobalSatBonusRes();
    scCityInfos& GetCityInfos() { return m_CityInfos; }
    scBonus& GetBonus() { return m_Bonus; }

    // Test seam: tests watch (and may change) each owned manager's answer; the game sets none.
    void SetCallHook(const CallHook& hook) { m_fnCallHook = hook; }

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    splPlayerManager* GetPlayerManager() const { return m_pPlayerManager; }
    scTimeManager* GetTimeManager() const { return m_pTimeManager; }
    sczCitizenManager* GetCitizenManager() const { return m_pCitizenManager; }
    scBudgetManager* GetBudgetManager() const { return m_pBudgetManager; }
    srsResourceManager* GetResourceManager() const { return m_pResourceManager; }
    scnConstructionManager* GetConstructionManager() const { return m_pConstructionManager; }
    stoTouristManager* GetTouristManager() const { return m_pTouristManager; }
    srsImportExportManager* GetImportExportManager() const { return m_pImportExportManager; }
    snetNetworkManager* GetNetworkManager() const { return m_pNetworkManager; }
    scHistoryManager* GetHistoryManager() const { return m_pHistoryManager; }
    scBonusManager* GetBonusManager() const { return m_pBonusManager; }

private:
    template <class M, class... Args>
    bool CreateManager(M*& slot, u32 pool, Args... args);
    template <class M>
    void ReleaseManager(M*& slot);
    // The manager's answer, passed through the hook.
    bool Answer(const char* operation, cmBaseManager& manager, bool answer) const;
    bool HasManagers() const;

    scBonus m_Bonus;
    scCityInfos m_CityInfos;
    sczCitizenManager* m_pCitizenManager = nullptr;
    scTimeManager* m_pTimeManager = nullptr;
    sbSimManagerLinks* m_pSimLinks;
    scBudgetManager* m_pBudgetManager = nullptr;
    srsResourceManager* m_pResourceManager = nullptr;
    scnConstructionManager* m_pConstructionManager = nullptr;
    // No getter: reached through its own instance.
    sgmCityGemsManager* m_pCityGemsManager = nullptr;
    stoTouristManager* m_pTouristManager = nullptr;
    srsImportExportManager* m_pImportExportManager = nullptr;
    snetNetworkManager* m_pNetworkManager = nullptr;
    scHistoryManager* m_pHistoryManager = nullptr;
    splPlayerManager* m_pPlayerManager = nullptr;
    scBonusManager* m_pBonusManager = nullptr;
    CallHook m_fnCallHook;
};
