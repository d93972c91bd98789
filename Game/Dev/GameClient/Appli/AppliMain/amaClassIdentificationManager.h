#pragma once
// Owner of the name registries through which the game finds its managers,
// component managers, domain managers, pools and entity patterns. Created second
// by the main controller; every name registration happens within its life.
#include "cmBaseManager.h"
#include "cmNameRegistry.h"

class amaClassIdentificationManager : public cmBaseManager, public cmRegistrySet
{
public:
    amaClassIdentificationManager();
    ~amaClassIdentificationManager() override;

    // Nothing to start: it does not even enter itself in the manager registry.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Null (reported) when there is none.
    static amaClassIdentificationManager* s_GetInstance();
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

private:
    static amaClassIdentificationManager* ms_pInstance;
};
