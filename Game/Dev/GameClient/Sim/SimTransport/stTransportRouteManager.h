#pragma once
// Ties the transport routes of the city together. Here: the gem route managers
// (bus, metro) it lists, found again by their gem name, and what Routes.cfg
// says: the vehicle types of automatic routes and the route alerts.
#include <memory>
#include <string>

#include "cbSettingDecl.h"
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxVector.h"

class ceEntity;
class mgShape3D;
class sltLayoutMarker;
class smtMetaTrack;
class stCoTransportLine;
class stCoTransportRoute;
class stCoTransportRouteBuilding;
class stGemRouteManager;
class stPath;
class stRouteStop;
struct sbRouteRecord;
struct stPFCrossingCost;

class stTransportRouteManager : public ceComponentManager, public cmManagerInstance<stTransportRouteManager>
{
public:
    static constexpr const char* s_szInstanceName = "stTransportRouteManager";
    static constexpr const char* s_szInstanceModule = "SimTransport";

    static constexpr const char* s_szConfigFile = "Data/Config/Routes.cfg";

    // The alerts of one kind of traffic: a building none of whose entrances
    // carrying these vehicles is connected gets the building alert, a free
    // road end carrying them the transport-line alert.
    struct RouteAlert
    {
        oxVector<u32> m_aVehicleTypes;
        oxFixedString m_sBuildingAlert;
        oxFixedString m_sTransportLineAlert;
    };

    stTransportRouteManager();
    ~stTransportRouteManager() override;

    // The settings Ignite reads ("Render/RoutePath").
    static cbSettingTable s_GetSettings();

    // Loads the configuration file; a file that cannot be read is an error
    // and the manager runs with no automatic routes and no route alerts.
    bool Ignite(const cmIgniteContext& context) override;
    // Empties what the configuration gave.
    bool Stop() override;
    void SetConfigFile(const char* path) { m_sConfigFile = path ? path : ""; }
    // False, logged, when the file cannot be read; vehicle names the track
    // manager does not know are skipped.
    bool LoadConfig();
    const oxVector<u32>& GetAutomaticVehicleTypes() const { return m_aAutomaticVehicleTypes; }
    const oxVector<RouteAlert>& GetRouteAlerts() const { return m_aRouteAlerts; }

    // Adding twice has no effect; null is ignored.
    void AddGemRouteManager(stGemRouteManager* manager);
    // Removing one not listed changes nothing.
    void RemoveGemRouteManager(stGemRouteManager* manager);
    const oxVector<stGemRouteManager*>& GetGemRouteManagers() const { return m_vpGemRouteManagers; }
    // The listed manager of that gem name ("GemBus", "GemMetro"), or null.
    stGemRouteManager* FindGemRouteManager(const oxFixedString& name) const;
    // The upkeep of every route of every gem route manager (the city's bus and metro lines).
    s64 GetTotalUpkeepCost() const;
    // The gem route manager named by the entity's COMPANY section, or null.
    stGemRouteManager* FindGemRouteManagerOf(const ceEntity* entity) const;
    // Whether a listed gem runs lines of that vehicle type.
    bool IsHandledByGemRouteManager(u32 vehicleType) const;
    // Every stop, then every gem route manager, is told that the entity changed.
    void OnEntityChanged(const ceEntity* entity);
    // Every gem route manager is told that a stored path was cleared.
    void OnPathCleared(const stPath* path, const oxVector<stPath*>& paths);
    // The lines' figure summed over the gem route managers of that gem name (all
    // of them for null).
    u64 GetLinesTotal(const oxFixedString* name) const;

    static constexpr u16 E_CHUNK_VERSION = 1;
    static constexpr s32 E_NOTIFY_NETWORK_REBUILD = 39;
    static constexpr s32 E_NOTIFY_NETWORK_UPDATED = 31;
    static constexpr s32 E_NOTIFY_LOADED = 26;

    // Dispatches lines, route buildings and route portals to their gem;
    // every removal is told to the stops.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    void OnNotify(s32 type, s32 param, void* data) override;
    // Only for the city scene: pending line entities and the stops.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // The city is gone: the lists and the stops.
    bool Reset(s32 arg) override;

    // The stop of a stop building, made (and set as the building's) on first use.
    stRouteStop* GetOrCreateRoute(stCoTransportRouteBuilding* owner);
    // The stop standing at a placement marker, or null.
    stRouteStop* FindRouteByDefinition(const std::shared_ptr<sltLayoutMarker>& target) const;
    // The stop at a marker, made on first use.
    stRouteStop* GetOrCreateStopAt(const std::shared_ptr<sltLayoutMarker>& target);
    // Appends a stop to a line, in the way the line takes its stops.
    void AddStopToRoute(stCoTransportRoute* route, stRouteStop* stop);
    // After a network update: each route record whose line entity lives gives
    // that line the stop at the record's marker (made on first use); a living
    // second entity with a route portal lists the stop, and the line then
    // appends it, as portal lines do; otherwise the line inserts it, refusing
    // a stop it has.
    void PlaceRecordedStops(const oxVector<sbRouteRecord>& records);
    const oxVector<stRouteStop*>& GetStops() const { return m_vpStop; }
    const oxVector<ceEntity*>& GetPendingRouteEntities() const { return m_vpPendingRouteEntity; }
    // Roads one of whose metatracks carries a vehicle type of automatic routes.
    const oxVector<ceEntity*>& GetAutomaticRoads() const { return m_vpAutomaticRoad; }

    // The turn of automatic routes: every pending line entity whose paths are
    // not all valid (or that has none) is refreshed, which takes it out of the
    // pending list; then the automatic-route roads are forgotten.
    void UpdateAutomaticRouteProcess();
    // The turn's first part: the pending line entities whose paths are not all valid
    // are refreshed.
    void RefreshInvalidPendingRoutes();
    // One turn of the lines: portals and service, stops, trimming, legs,
    // passengers.
    void UpdateRouteProcess();
    // The stop pass: counts reset, halting points found, dead stops off their
    // lines and unused ones deleted.
    void UpdateStops();
    // The paths over changed metatracks: the lines' legs are put first and the
    // gems route them again; the legs they handled leave the list.
    void NetworkChanged(oxVector<stPath*>& paths);
    // Before a network rebuild: the lines of tracked gems whose stops stand on
    // line sections leave the world.
    void TracksStopSectionsRebuild();
    // After loading: the stops' links checked, the gems' lists checked.
    void OnLoaded();
    // Once a loaded network is repaired: every gem builds its lines' legs again.
    void RebuildRoutes();
    // After a city's entities are loaded, before the paths are restored: each
    // pending line entity names the automatic-route roads its saved paths pass
    // and is refreshed; then the automatic turn's refresh (the automatic-route
    // roads stay listed), and the lines' legs built again (the saved passenger
    // counts stay until the next line turn).
    void RestoreRoutes();

    // With "Render/RoutePath" on: the paths of the pending line entities and
    // the legs of every gem's lines, as lines through their junctions.
    void DrawDebug(mgShape3D& shape) const;
    void SetRenderRoutePath(bool on) { m_bRenderRoutePath = on; }
    bool IsRenderRoutePath() const { return m_bRenderRoutePath; }

    // The crossing cost of leg searches: free flow over the lanes of the mask
    // (narrowed on the restricted metatrack).
    void SetCrossingRestriction(smtMetaTrack* track, u32 laneMask);
    void ClearCrossingRestriction() { SetCrossingRestriction(nullptr, 0xFFFFFFFFu); }
    bool RouteCrossingCost(smtMetaTrack* track, f32 from, f32 to, u16 vehicle, bool onLine, u32 loops, u32 laneMask,
                           stPFCrossingCost& out) const;

    // Disabled (its components reported removed) and sent again to the world.
    static void s_RefreshEntity(ceEntity* entity);

private:
    void DeleteStop(stRouteStop* stop);
    bool CarriesAutomaticVehicle(stCoTransportLine* road) const;

    oxVector<stGemRouteManager*> m_vpGemRouteManagers;
    oxVector<ceEntity*> m_vpPendingRouteEntity;
    oxVector<ceEntity*> m_vpAutomaticRoad;
    oxVector<stRouteStop*> m_vpStop;
    smtMetaTrack* m_pRestrictedTrack = nullptr;
    u32 m_uRestrictedMask = 0xFFFFFFFFu;
    oxVector<u32> m_aAutomaticVehicleTypes;
    oxVector<RouteAlert> m_aRouteAlerts;
    std::string m_sConfigFile = s_szConfigFile;
    bool m_bRenderRoutePath = false;
};
