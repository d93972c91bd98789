#pragma once
// The frame of the tests where budget agents and resource agents meet: the budget
// agent test's world (its resource manager with food and goods) and a pattern of
// buildings with both agents and optionally a position.
#include "scBudgetAgentTestSupport.h"
#include "scCoResourceAgent.h"
#include "scPsResourceAgent.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

class ResourceAgentBudget : public scBudgetAgentTest
{
protected:
    void SetUp() override
    {
        scBudgetAgentTest::SetUp();
        m_pResourcePattern =
            m_pWorld->AddPattern("RESOURCEBUILDING", {"SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE", "SCCORESOURCEAGENT"},
                                 {"SBCOENTITYPOSITION"});
    }
    // A building with a budget agent and a resource agent producing (name, number) entries.
    scCoResourceAgent* NewProducer(s32 cityLink, std::initializer_list<std::pair<const char*, u32>> productions,
                                   u32 planetRange = 0)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pResourcePattern, {"SBCOENTITYPOSITION"});
        auto* budget = new scPsBudgetAgent();
        budget->m_IsCityLink = (scETransportInterCity)cityLink;
        budget->m_uCityLinkPlanetRange = planetRange;
        if (cityLink != scETransportInterCity_no)
            budget->m_strCityLinkLayer =
                oxFixedString(cityLink == scETransportInterCity_rail ? "ActiveCityLinkInterCity_rail"
                                                                     : "ActiveCityLinkInterCity_road");
        prototype->AddSection(budget);
        auto* resources = new scPsResourceAgent();
        for (const auto& production : productions)
        {
            srsResourceMaxFlow entry;
            entry.SetResource(oxFixedString(production.first));
            entry.m_uResourceNumber = production.second;
            resources->GetProductions().push_back(entry);
        }
        srsResourceMaxFlow need;
        need.SetResource(oxFixedString("goods"));
        resources->GetRequirements().push_back(need);
        prototype->AddSection(resources);
        ceEntity* entity = NewBuilding(prototype);
        return static_cast<scCoResourceAgent*>(entity->GetComponent(scCoResourceAgent::E_COMPONENT_TYPE));
    }

    ceEntityPattern* m_pResourcePattern = nullptr;
};
