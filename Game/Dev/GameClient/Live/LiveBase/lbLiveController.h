#pragma once
// The live controller the main controller creates; its list of live managers is empty and it
// has no live random source. It owns the live layer's actor prototype database, actor factory
// and vehicle brand manager, and registers the live layout entry handlers (actor, scene,
// beacon) with the layout manager while it is ignited.
#include <memory>
#include <vector>

#include "clLiveController.h"

class lsnDBPrototype;
class lsnFactory;
class mktVehicleManager;
class sltLayoutEntryHandler;

class lbLiveController : public clLiveController
{
public:
    lbLiveController();
    ~lbLiveController() override;

    // Stop and Exit (clLiveController) lead to Shutdown and Destroy.
    // Creates and initialises the prototype database, the factory and the vehicle manager.
    bool Init() override;
    // Starts the database (its files loaded) and registers the entry handlers.
    bool Ignite(const cmIgniteContext& context) override;
    // Unregisters the entry handlers and shuts the database down.
    bool Shutdown() override;
    // The factory, the database and the vehicle manager go.
    bool Destroy() override;

    lsnDBPrototype* GetPrototypeDatabase() const { return m_pPrototypes.get(); }
    lsnFactory* GetFactory() const { return m_pFactory.get(); }
    mktVehicleManager* GetVehicleManager() const { return m_pVehicles; }

private:
    void RegisterEntryHandlers();
    void UnregisterEntryHandlers();

    std::unique_ptr<lsnDBPrototype> m_pPrototypes;
    std::unique_ptr<lsnFactory> m_pFactory;
    mktVehicleManager* m_pVehicles = nullptr;
    std::vector<std::unique_ptr<sltLayoutEntryHandler>> m_vpEntryHandlers;
};
