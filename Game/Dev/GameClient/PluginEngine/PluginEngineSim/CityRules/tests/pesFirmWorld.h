#pragma once
// The migration world with firms: a firm site pattern (position, budget agent,
// construction state, job provider, sim alerts, layouts), a firm zone prototype,
// a firm prototype of two jobs of richness id 1 that may grow on it, a firm type
// of the budget manager naming both, and the simulation messages recorded.
#include <boost/signals2/connection.hpp>

#include <string>
#include <vector>

#include "pesMigrationWorld.h"
#include "saCoSimAlert.h"
#include "scFirmTypeStats.h"

class pesFirmWorld : public MigrationWorld
{
protected:
    void SetUp() override
    {
        MigrationWorld::SetUp();
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        // Budget agents made by a rebuild in place are listed as in the program.
        if (cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance())
            if (ceComponentPool* agents = registry->Find(oxFixedString("SCCOBUDGETAGENT")))
                agents->SetManager(m_pBudget.get());
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("FIRMSITE", {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE",
                                              "SCZCOJOBPROVIDER", "SACOSIMALERT", "SLTCOLAYOUTS"}));
        m_pFirmZone = ZonePrototype("firmzone", "Zone UnqualifiedWorker");
        m_pFirm = FirmPrototype("firm", "Company UnqualifiedWorker");
        m_pNoise = new pesValueLayer();
        m_pLayers->AdoptLayer(m_pNoise, "Noise");
        m_oConnection = m_pMessenger->Connect([this](const cmeMessage& message) {
            if (message.GetType() >= pesManagerBuilding::E_MESSAGE_FIRM_START)
                m_vMessages.push_back(message.GetType());
        });
        m_pParams->m_uCompanyNbTurnsTooYoungToDie = 5;
        m_pParams->m_uNbTurnBankruptMaybeReplaced = 0;
    }
    void TearDown() override
    {
        m_oConnection.disconnect();
        MigrationWorld::TearDown();
    }
    // A firm prototype with those tags: two jobs of richness id 1.
    ceEntityPrototype* FirmPrototype(const std::string& key, const std::string& tags)
    {
        return Named(key, "<X><Entity><Type>FIRMSITE</Type></Entity><Tag>" + tags +
                              "</Tag><BudgetAgent><IsPublicBuilding>false</IsPublicBuilding></BudgetAgent>"
                              "<JobProvider><MaxJobPerCulture><Harbour>2</Harbour></MaxJobPerCulture></JobProvider>"
                              "<Construction><IsZoneConstruction>1</IsZoneConstruction></Construction></X>");
    }
    // A running firm of the prototype at x, listed by the budget manager.
    scCoBudgetAgent* NewFirm(ceEntityPrototype* prototype = nullptr, f32 x = 1.0f)
    {
        ceEntity* entity = Place(prototype ? prototype : m_pFirm);
        Position(entity)->SetPosition(P3f{x, 0.0f, 0.0f});
        State(entity)->SetState(scnEConstructionState_NORMAL);
        auto* agent = Agent(entity);
        m_pBudget->OnComponentAdded(entity, agent);
        return agent;
    }
    // Workers of richness id 1 employed by the firm.
    void Staff(scCoBudgetAgent* agent, u32 count)
    {
        for (u32 i = 0; i < count; ++i)
            m_pManager->SetCitizenJob(NewResident(1, nullptr), Jobs(agent->GetEntity()));
    }
    ceEntity* NewFirmZone(f32 x = 1.0f)
    {
        ceEntity* zone = Place(m_pFirmZone);
        Position(zone)->SetPosition(P3f{x, 0.0f, 0.0f});
        return zone;
    }
    // The firm type "Shop" of the firm zone and the firm prototype.
    scFirmTypeStats* FirmType()
    {
        oxVector<scFirmTypeStats>& types = m_pBudget->GetFirmsStats().GetFirmTypes();
        if (types.empty())
        {
            scFirmTypeStats record;
            record.m_strFirmType = "Shop";
            record.m_uFirmTypeIndex = 0;
            record.m_vZACPrototypes.push_back(m_pFirmZone);
            record.m_vPsBudgetAgents.push_back(Section(m_pFirm));
            types.push_back(record);
            Section(m_pFirm)->m_vFirmTypeIndices.assign(1, 0u);
        }
        return &types[0];
    }
    static scPsBudgetAgent* Section(ceEntityPrototype* prototype)
    {
        return static_cast<scPsBudgetAgent*>(prototype->GetSection(5, false));
    }
    static scCoBudgetAgent* Agent(ceEntity* entity)
    {
        return entity ? static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE))
                      : nullptr;
    }
    static sczCoJobProvider* Jobs(ceEntity* entity)
    {
        return static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
    }
    static bool HasAlert(ceEntity* entity, const char* name)
    {
        auto* alerts = static_cast<saCoSimAlert*>(entity->GetComponent(69));
        return alerts && alerts->Find(oxFixedString(name), nullptr) >= 0;
    }
    // The firm bonus weights: profit, diversity, random and the proximity malus.
    void Weights(f32 profit, f32 diversity, f32 random, f32 proximity)
    {
        m_pBudget->SetMaxBonusProfit(profit);
        m_pBudget->SetMaxBonusDiversity(diversity);
        m_pBudget->SetMaxBonusRandom(random);
        m_pBudget->SetMalusProximity(proximity);
    }

    ceEntityPrototype* m_pFirmZone = nullptr;
    ceEntityPrototype* m_pFirm = nullptr;
    pesValueLayer* m_pNoise = nullptr;
    std::vector<s32> m_vMessages;
    boost::signals2::scoped_connection m_oConnection;
};
