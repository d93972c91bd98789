#pragma once
// Ties the transport routes of the city together. Here: the gem route managers
// (bus, metro) it lists, found again by their gem name.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class stGemRouteManager;

class stTransportRouteManager : public ceComponentManager, public cmManagerInstance<stTransportRouteManager>
{
public:
    static constexpr const char* s_szInstanceName = "stTransportRouteManager";
    static constexpr const char* s_szInstanceModule = "SimTransport";

    stTransportRouteManager();
    ~stTransportRouteManager() override;

    // Adding twice has no effect; null is ignored.
    void AddGemRouteManager(stGemRouteManager* manager);
    // Removing one not listed changes nothing.
    void RemoveGemRouteManager(stGemRouteManager* manager);
    const oxVector<stGemRouteManager*>& GetGemRouteManagers() const { return m_vpGemRouteManagers; }
    // The listed manager of that gem name ("GemBus", "GemMetro"), or null.
    stGemRouteManager* FindGemRouteManager(const oxFixedString& name) const;

private:
    oxVector<stGemRouteManager*> m_vpGemRouteManagers;
};
