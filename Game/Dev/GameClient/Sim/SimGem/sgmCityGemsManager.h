#pragma once
// The city-level manager of gems: the registry of the gem managers the city
// runs, in order of registration. It does not own them.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class sgmGemManager;

class sgmCityGemsManager : public ceComponentManager, public cmManagerInstance<sgmCityGemsManager>
{
public:
    static constexpr const char* s_szInstanceName = "sgmCityGemsManager";
    static constexpr const char* s_szInstanceModule = "SimGem";

    sgmCityGemsManager();
    ~sgmCityGemsManager() override;

    // Appends it unless registered already; null is ignored.
    void RegisterGemManager(sgmGemManager* manager);
    // Removes it when registered.
    void UnregisterGemManager(sgmGemManager* manager);
    const oxVector<sgmGemManager*>& GetGemManagers() const { return m_vpGemManagers; }
    // The registered gem manager of that gem name, or null.
    sgmGemManager* FindGemManagerByGemName(const oxFixedString& gemName) const;
    // The registered gem manager of that manager name, or null.
    sgmGemManager* FindGemManagerByName(const oxFixedString& name) const;

private:
    oxVector<sgmGemManager*> m_vpGemManagers;
};
