#pragma once
// Owner of the name registries through which the game finds its managers,
// component managers, domain managers, pools and entity patterns. Created second
// by the main controller; every name registration happens within its life.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "cmNameRegistry.h"

class amaClassIdentificationManager : public cmBaseManager,
                                      public cmManagerInstance<amaClassIdentificationManager>,
                                      public cmRegistrySet
{
public:
    static constexpr const char* s_szInstanceName = "amaClassIdentificationManager";
    static constexpr const char* s_szInstanceModule = "AppliMain";

    amaClassIdentificationManager();
    ~amaClassIdentificationManager() override;

    // Nothing to start: it does not even enter itself in the manager registry.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

private:
};
