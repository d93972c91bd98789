#pragma once
// Owner of the name registries through which the game finds its managers,
// component managers, domain managers, pools and entity patterns. Created second
// by the main controller; every name registration happens within its life.
#include "cmBaseManager.h"
#include "cmNameRegistry.h"

class amaClassIdentificationManager : public cmBaseManager
{
public:
    amaClassIdentificationManager();
    ~amaClassIdentificationManager() override;

    // Nothing to start: it does not even enter itself in the manager registry.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Null (reported) when there is none.
    static amaClassIdentificationManager* s_GetInstance();
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

    cmManagerRegistry& GetManagers() { return m_oManagers; }
    cmComponentManagerRegistry& GetComponentManagers() { return m_oComponentManagers; }
    cmDomainManagerRegistry& GetDomainManagers() { return m_oDomainManagers; }
    cmComponentPoolRegistry& GetComponentPools() { return m_oComponentPools; }
    cmSectionPoolRegistry& GetSectionPools() { return m_oSectionPools; }
    cmEntityPatternRegistry& GetEntityPatterns() { return m_oEntityPatterns; }

private:
    static amaClassIdentificationManager* ms_pInstance;

    // Built in this order, destroyed in the reverse one.
    cmManagerRegistry m_oManagers;
    cmComponentManagerRegistry m_oComponentManagers;
    cmDomainManagerRegistry m_oDomainManagers;
    cmComponentPoolRegistry m_oComponentPools;
    cmSectionPoolRegistry m_oSectionPools;
    cmEntityPatternRegistry m_oEntityPatterns;
    cmSeventhRegistry m_oSeventh;
};
