/*
 * Sets up in its constructor, and takes down in its destructor, the owners that plug-in objects
 * attach to. The domain controller gets its domains from factories that are installed
 * program-wide, so these are set before it is made and reset once it is gone. Gems, routes and
 * entities are separate objects on which tests can look up what a plug-in has added.
 */
#pragma once
// The owners plug-in objects join: the domain controller with a recording
// simulation domain ("sbSimManager"), the city gems and transport route managers,
// and the entity manager with its component factory.
#include <memory>

#include "TestSupport/sbRecordingManagers.h"
#include "TestSupport/tfStringTable.h"
#include "aenComponentFactory.h"
#include "aenEntityManager.h"
#include "awdDomainController.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "scCityManager.h"
#include "sgmCityGemsManager.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"

namespace apTestPlugin
{
// A city and a road network without their own managers: the world below
// provides the gems and route owners the plug-in joins.
class BareCity : public scCityManager
{
public:
    explicit BareCity(sbSimManagerLinks* links) : scCityManager(links) {}
    // Goes directly to cmBaseManager::Init and skips scCityManager's, which keeps the city bare.
    bool Init() override { return cmBaseManager::Init(); }
};
class BareTransport : public stTransportManager
{
public:
    explicit BareTransport(sbSimManagerLinks* links) : stTransportManager(links) {}
    // Skips stTransportManager's Init in the same way.
    bool Init() override { return ceComponentManager::Init(); }
};

class World
{
public:
    World()
    {
        tfEnsureStringTable();
        // The registries come before the managers and are released last, so they outlast
        // everything made below.
        m_pRegistries = std::make_unique<cmRegistrySet>();
        // Another fixture may have created the property manager already; it is then used as it is
        // and left alive at the end.
        m_bOwnsPropertyManager = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        sbSimManagerFactory sim = sbMakeRecordingSimFactory();
        sim.m_fnCity = [](sbSimManagerLinks* links) { return static_cast<scCityManager*>(OX_NEW(7) BareCity(links)); };
        sim.m_fnTransport = [](sbSimManagerLinks* links) {
            return static_cast<stTransportManager*>(OX_NEW(7) BareTransport(links));
        };
        sbSimManager::s_SetFactory(sim);
        awdDomainFactory f;
        // Only the simulation domain is real; display, view and editor are null.
        f.m_fnDisplay = [] { return static_cast<dbDisplayManager*>(nullptr); };
        f.m_fnSim = [] { return static_cast<sbSimManager*>(OX_NEW(1) sbRecordingComponents<sbSimManager>()); };
        f.m_fnView = [] { return static_cast<vbViewManager*>(nullptr); };
        f.m_fnEditor = [] { return static_cast<ebEditorManager*>(nullptr); };
        awdDomainController::s_SetFactory(f);
        m_pDomains = std::make_unique<awdDomainController>();
        m_pDomains->Init();
        // City gems and routes are only constructed. The entity manager below also goes through
        // Init and Ignite.
        m_pGems = std::make_unique<sgmCityGemsManager>();
        m_pRoutes = std::make_unique<stTransportRouteManager>();
        m_pEntities = std::make_unique<aenEntityManager>();
        m_pEntities->Init();
        m_pEntities->Ignite(cmIgniteContext());
    }
    ~World()
    {
        // Undoes the constructor in reverse. The resets are explicit because the factories must be
        // restored between the end of the domains and that of the registries. A test may have
        // emptied m_pGems already, which does no harm.
        m_pEntities->Stop();
        m_pEntities->Exit();
        m_pEntities.reset();
        m_pRoutes.reset();
        m_pGems.reset();
        m_pDomains->Exit();
        m_pDomains.reset();
        awdDomainController::s_ResetFactory();
        sbSimManager::s_ResetFactory();
        // Checked again as the instance may have been destroyed in the meantime.
        if (m_bOwnsPropertyManager && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
        m_pRegistries.reset();
    }

    // Borrowed from the domain controller, so the pointer must not be used after the world has
    // ended.
    cmDomainManager* Sim() const { return m_pDomains->GetSimManager(); }

    std::unique_ptr<cmRegistrySet> m_pRegistries;
    bool m_bOwnsPropertyManager = false;
    std::unique_ptr<awdDomainController> m_pDomains;
    std::unique_ptr<sgmCityGemsManager> m_pGems;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    std::unique_ptr<aenEntityManager> m_pEntities;
};
} // namespace apTestPlugin
