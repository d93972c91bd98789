#pragma once
// The first context controller: it binds every road, junction and transport building that
// comes into play to a meta binding (track, junction, building), updates the free bindings
// every frame inside the layout store's lock, and owns the traffic sampler, the bus spawn
// controller, the bus and metro registries and the car lights particle system. Four debug
// switches, one per traffic kind, disable every free binding when one of them changes.
// It also holds the gem name the traffic shows and the signal connection the live script table
// blocks while it replaces that name.
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "clSingleton.h"
#include "lsnContextController.h"
#include "lsnEActorClass.h"
#include "strTrackTypes.h"

class ceEntity;
class lsnBusRegistry;
class lsnMetaBehaviour;
class lsnMetaLane;
class lsnBusSpawnController;
class lsnMetroRegistry;
class lsnTraficSampler;
class stConnectorBase;

// What the lanes of the enabled free bindings hold, counted by the class of each behaviour:
// vehicles of every vehicle class (buses among them), buses, pedestrians, and the lanes counted
// (a lane two bindings share counts once).
struct lsnTraficCount
{
    u32 m_uVehicles = 0;
    u32 m_uBuses = 0;
    u32 m_uPedestrians = 0;
    u32 m_uLanes = 0;
};

class lsnTraficController : public clSingleton<lsnTraficController, lsnContextController>
{
public:
    // The name the car lights system is bound under in the particle manager.
    static constexpr const char* s_szCarLights = "CarRedLightSys";
    static constexpr const char* s_szCarLightsFile = "Data/Gfx/Particles/carlights.particles";

    // The debug switches set to true.
    lsnTraficController();
    ~lsnTraficController() override;

    static lsnTraficController* s_GetInstance()
    {
        return clSingleton<lsnTraficController, lsnContextController>::s_GetInstance();
    }

    // The base step, then the sampler made and initialised, the bus spawn controller and both
    // registries made; the sampler's answer.
    bool Init() override;
    // The base step, the sampler's Start (its configuration read), then the car lights; the
    // sampler's answer.
    bool Start() override;
    // The sampler's Shutdown when it is started, the car lights unbound, then the base step.
    bool Shutdown() override;
    // The sampler stepped back and deleted, the bus registry, the bus spawn controller and the
    // metro registry deleted, then the base step.
    bool Destroy() override;
    // The queued removals done (last queued first), then, unless the traffic is held, every free
    // binding's Update in list order while the layout store's lock is held.
    void FrameUpdate(const cglTimeDesc& time) override;
    // A traffic binding: StopLanes, then deactivated; it stays listed. A binding of another
    // kind: the base step. A null binding is reported.
    void UpdateBinding(lsnBinding* binding) override;
    // UpdateBinding on every free traffic binding, then on every free binding of another kind.
    void DropFreeBindings() override;
    // StartLanes first when the binding is not activated, then the base step.
    void ActivateBinding(lsnBinding* binding) override;
    // The debug switches (read from the global settings) and the sampler's settings registered;
    // a null set is reported and nothing is registered.
    void RegisterSettings(mpBasePropertySet* settings) override;
    void UnregisterSettings(mpBasePropertySet* settings) override;
    // True when the context already holds a binding of this controller. Otherwise the entity's
    // connector is bound by the first of its transport line, junction or building components:
    // true when the binding extracted its lanes (it is then added), false otherwise (it is
    // released and deleted at once). A null context is reported.
    bool TryBind(lsnCoContext* context, bool force) override;

    // The gem name the traffic shows (lower case, as the live script table sets it).
    const std::string& GetGemName() const { return m_sGemName; }
    void SetGemName(const char* name) { m_sGemName = name ? name : ""; }
    // The controller's signal connection, blocked by the live script table while it replaces
    // the gem name. Test seam: SetGemConnection hands it a connection made by a test.
    const boost::signals2::connection& GetGemConnection() const { return m_oGemConnection; }
    void SetGemConnection(const boost::signals2::connection& connection) { m_oGemConnection = connection; }

    // The free junction bindings deleted first (they share the roads' lanes), then every other
    // free binding, then the always-visible ones.
    void RemoveAllBindings() override;

    // ClearLinks on every free binding; the context manager calls it every frame while the live
    // layer is switched off.
    void ClearBindings();
    // The furniture and trees of the entity's layout whose placement on it is valid, handed as one
    // list to every pedestrian lane of the connector's metatracks held by track bindings (each
    // lane's list replaced); nothing without a connector, a layout or such an entry.
    void HandOverFurniture(ceEntity* entity, stConnectorBase* connector);
    // The ski commands' groomer switch: every ski lane of every bound metatrack of the entity's
    // connector goes to groomer mode (true) or back to skiers. Nothing without an entity or a
    // connector.
    void SetGroomer(ceEntity* entity, bool groomer);
    // The traffic of one context built again after its layout changed; there is none to build.
    void RebuildContext(lsnCoContext* context);

    // The switch of a traffic kind; false for a kind of 4 or more.
    static bool s_IsEnabled(stETrafficBehaviour kind);
    // The switch set; a change disables every free binding of the controller (when there is
    // one). A kind of 4 or more is ignored.
    static void s_SetEnabled(stETrafficBehaviour kind, bool enabled);
    // The connector of the entity's base position; null without one.
    static stConnectorBase* s_GetConnector(ceEntity* entity);

    // Once the prototype database is loaded: each actor query of the sampler's layers that no
    // prototype answers (the country filter added, as the lanes ask) logged once as an Error;
    // the lanes then spawn nothing for it and the traffic goes on. FrameUpdate calls it until it
    // has looked; Start (the sampler's configuration read again) has it look again.
    void CheckSamplerQueries();
    bool HasCheckedSamplerQueries() const { return m_bQueriesChecked; }

    // While held the bindings are not updated: nothing moves, spawns or fades, so that a picture
    // taken of the traffic shows it as it stands (the deferred placement of its actors drawn).
    void SetHeld(bool held) { m_bHeld = held; }
    bool IsHeld() const { return m_bHeld; }

    // The behaviours on the lanes of the enabled free bindings, counted by actor class.
    lsnTraficCount CountByActorClass() const;
    // Every behaviour of a vehicle class on those lanes, each once, in lane order.
    std::vector<const lsnMetaBehaviour*> ListVehicles() const;
    // The vehicle lanes (kind VEHICLE) among those lanes, each once, in the same order.
    std::vector<const lsnMetaLane*> ListVehicleLanes() const;
    // True for the vehicle classes (car, tugging, bus, ghost, metro).
    static bool s_IsVehicleClass(lsnEActorClass actorClass);

    // Null outside Init..Destroy.
    lsnTraficSampler* GetSampler() const { return m_pSampler; }
    lsnBusSpawnController* GetBusSpawnController() const { return m_pBusSpawnController; }
    lsnBusRegistry* GetBusRegistry() const { return m_pBusRegistry; }
    lsnMetroRegistry* GetMetroRegistry() const { return m_pMetroRegistry; }
    // Whether the car lights were bound by the last Start.
    bool HasCarLights() const { return m_bCarLights; }

private:
    lsnTraficSampler* m_pSampler = nullptr;
    std::string m_sGemName;
    boost::signals2::connection m_oGemConnection;
    lsnBusSpawnController* m_pBusSpawnController = nullptr;
    lsnBusRegistry* m_pBusRegistry = nullptr;
    lsnMetroRegistry* m_pMetroRegistry = nullptr;
    bool m_bCarLights = false;
    bool m_bQueriesChecked = false;
    bool m_bHeld = false;
};
