#pragma once
// Generic part of the live controller: a singleton domain manager (name
// "clLiveController") owning the list of live managers. Its staged steps and
// its manager steps lead to the same operations: Init, Ignite (Start),
// Stop (Shutdown) and Exit (Destroy).
#include <vector>

#include "clSingleton.h"
#include "cmDomainManager.h"

class lmdLiveRandom;

class clLiveController : public clSingleton<clLiveController>, public cmDomainManager
{
public:
    clLiveController();
    ~clLiveController() override;

    void OnNotify(s32 type, s32 param, void* data) override;
    // Creates the (empty) managers container, then the base Init and the staged Init.
    bool Init() override;
    // Base Ignite and the staged Start.
    bool Ignite(const cmIgniteContext& context) override;
    // Staged Shutdown and the base Stop.
    bool Stop() override;
    bool Shutdown() override;
    // Checks the container is empty, deletes it, staged Destroy and the base Exit.
    bool Exit() override;
    bool Destroy() override;

    // Null outside Init..Exit.
    std::vector<cmBaseManager*>* GetLiveManagers() const { return m_pCtManagers; }
    // The live random source; null here, set and cleared by the live controller of the live layer.
    lmdLiveRandom* GetLiveRandom() const { return m_pLiveRandom; }

    static clLiveController* s_GetInstance() { return clSingleton<clLiveController>::s_GetInstance(); }

protected:
    std::vector<cmBaseManager*>* m_pCtManagers = nullptr;
    lmdLiveRandom* m_pLiveRandom = nullptr;
};
