#pragma once
// The city-level manager of gems: the registry of the gem managers the city
// runs, in order of registration (not owned), the city's own companies, the
// membership of company agents, and the save of every gem under its name.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class sgmCoCompany;
class sgmCompany;
class sgmGemManager;

class sgmCityGemsManager : public ceComponentManager, public cmManagerInstance<sgmCityGemsManager>
{
public:
    static constexpr const char* s_szInstanceName = "sgmCityGemsManager";
    static constexpr const char* s_szInstanceModule = "SimGem";
    static constexpr u16 E_CHUNK_VERSION = 1;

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

    // A company of no gem, with its account "Company", owned here.
    sgmCompany* CreateCityCompany();
    // Its members and component forget it, its account goes, then the company.
    void DestroyCityCompany(sgmCompany* company);
    const oxVector<sgmCompany*>& GetCityCompanies() const { return m_vpCityCompanies; }
    const oxVector<sgmCoCompany*>& GetCoCompanies() const { return m_vpCoCompanies; }

    // A loaded city's references are fixed (notification 14): references that
    // are not of their class are dropped, in the city companies and every gem.
    void OnNotify(s32 type, s32 param, void* data) override;

    // The new-city hook, run on every registered gem.
    bool CanSave(s32 arg) override;
    // The city companies go, then every gem is reset.
    bool Reset(s32 arg) override;
    // Chunk of version 1: the gems' names and chunks, then the city companies.
    // A saved gem that is not registered is skipped; a registered one the
    // save lacks starts as in a new city.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // A company agent joins the company it holds, and leaves it when removed; a
    // company component gets a sub-company of its gem (a city company without a
    // registered gem), destroyed with the component.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

private:
    // Agents of the company components' entities that still hold the company
    // forget it.
    void ForgetCompany(sgmCompany* company);
    void DestroyCompanyOfComponent(sgmCompany* company);
    void DeleteCityCompanies();

    oxVector<sgmGemManager*> m_vpGemManagers;
    oxVector<sgmCompany*> m_vpCityCompanies;
    oxVector<sgmCoCompany*> m_vpCoCompanies;
};
