#pragma once
// The simulation plug-in's main manager: the registry of the gem companies'
// budget accounts (listed, not owned) and the value of a data layer at an entity.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class ceEntity;
class scCompanyAccount;

class pesManager : public cmBaseManager, public cmManagerInstance<pesManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";

    pesManager();
    ~pesManager() override;

    // Appends the account unless listed; its place in the list (-1 for null).
    s32 AddCompanyAccount(scCompanyAccount* account);
    void RemoveCompanyAccount(scCompanyAccount* account);
    // The first account whose company belongs to a gem of that name; null when none.
    scCompanyAccount* FindCompanyAccount(const oxFixedString& gemName) const;
    const oxVector<scCompanyAccount*>& GetCompanyAccounts() const { return m_vpCompanyAccounts; }
    // The named layer's value at the entity's base position; 0 when no layer has
    // the name or the entity has no base position.
    f32 GetLayerValue(const oxFixedString& layerName, ceEntity* entity) const;

private:
    oxVector<scCompanyAccount*> m_vpCompanyAccounts;
};
