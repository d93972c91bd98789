#pragma once
// The city's managers: players, the clock, citizens, budget, resources, city
// gems, tourists, the online state and the history, created in that order and
// driven together. Its per-frame update advances the clock.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

struct sbSimManagerLinks;
class cglTimeDesc;
class splPlayerManager;
class scTimeManager;
class srsResourceManager;
class snetNetworkManager;
class scHistoryManager;
class sczCitizenManager;
class scBudgetManager;
class sgmCityGemsManager;
class stoTouristManager;

class scCityManager : public cmBaseManager, public cmManagerInstance<scCityManager>
{
public:
    static constexpr const char* s_szInstanceName = "scCityManager";
    static constexpr const char* s_szInstanceModule = "DodIvod";

    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    explicit scCityManager(sbSimManagerLinks* links);
    ~scCityManager() override;

    // Each manager is made and initialised whatever the others answered.
    bool Init() override;
    bool Exit() override;
    // The resource manager is ignited by the simulation manager, before this one.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // The clock's chunk, then the history's.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate
    bool Reset(s32 sceneType) override;   // SceneDestroy

    // Once a frame while the city scene runs: the clock first.
    void Update(const cglTimeDesc& time);

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    splPlayerManager* GetPlayerManager() const { return m_pPlayerManager; }
    scTimeManager* GetTimeManager() const { return m_pTimeManager; }
    sczCitizenManager* GetCitizenManager() const { return m_pCitizenManager; }
    scBudgetManager* GetBudgetManager() const { return m_pBudgetManager; }
    stoTouristManager* GetTouristManager() const { return m_pTouristManager; }
    srsResourceManager* GetResourceManager() const { return m_pResourceManager; }
    snetNetworkManager* GetNetworkManager() const { return m_pNetworkManager; }
    scHistoryManager* GetHistoryManager() const { return m_pHistoryManager; }

private:
    sbSimManagerLinks* m_pSimLinks;
    splPlayerManager* m_pPlayerManager = nullptr;
    scTimeManager* m_pTimeManager = nullptr;
    sczCitizenManager* m_pCitizenManager = nullptr;
    scBudgetManager* m_pBudgetManager = nullptr;
    srsResourceManager* m_pResourceManager = nullptr;
    // No getter: reached through its own instance.
    sgmCityGemsManager* m_pCityGemsManager = nullptr;
    stoTouristManager* m_pTouristManager = nullptr;
    snetNetworkManager* m_pNetworkManager = nullptr;
    scHistoryManager* m_pHistoryManager = nullptr;
};
