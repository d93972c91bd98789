#pragma once
// Ties the transport routes of the city together. Here: the gem route managers
// (bus, metro) it lists, found again by their gem name, and what Routes.cfg
// says: the vehicle types of automatic routes and the route alerts.
#include <string>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxVector.h"

class stGemRouteManager;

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

private:
    oxVector<stGemRouteManager*> m_vpGemRouteManagers;
    oxVector<u32> m_aAutomaticVehicleTypes;
    oxVector<RouteAlert> m_aRouteAlerts;
    std::string m_sConfigFile = s_szConfigFile;
};
