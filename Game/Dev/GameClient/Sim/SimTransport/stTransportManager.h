#pragma once
// The road network. Its network comes later; here the manager the simulation
// drives and saves.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimLinks;
class stTransportRouteManager;

class stTransportManager : public ceComponentManager, public cmManagerInstance<stTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "stTransportManager";
    static constexpr const char* s_szInstanceModule = "SimTransport";

    // The links block is read after construction, once the simulation manager filled it.
    explicit stTransportManager(sbSimLinks* links);
    ~stTransportManager() override;

    // Its sub-managers are made and initialised here and freed by Exit.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Scene create and destroy: only the city's own scene (0) reaches the sub-managers.
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 sceneType) override;

    sbSimLinks* GetSimLinks() const { return m_pSimLinks; }
    stTransportRouteManager* GetRouteManager() const { return m_pRouteManager; }

private:
    sbSimLinks* m_pSimLinks;
    stTransportRouteManager* m_pRouteManager = nullptr;
};
