#pragma once
// The demo city with freight: consumers of one required flow in rows beside
// the three east-west roads, firms among them (budget agents that can go
// bankrupt), and city links beside the roads' west ends, listed by the
// budget manager; the freight truck drives on the shipped road lanes.
#include <memory>
#include <string>
#include <vector>

#include "pesPathRulesDemoWorld.h"
#include "pesPathRulesFreightSupport.h"
#include "sbEPrototypeSection.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scnCoConstructionState.h"
#include "scPsBudgetAgent.h"
#include "slaPsLayer.h"

class pesPathRulesDemoFreightWorld : public pesPathRulesDemoWorld
{
protected:
    void SetUp() override
    {
        pesPathRulesDemoWorld::SetUp();
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        // Budget agent prototypes bind to their section pool when made.
        ceTestWorld::InitSections(m_oBudgetSections, "BUDGETAGENT", "BudgetAgent", sbEPrototypeSection_BUDGETAGENT);
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE, 0, nullptr,
                                           m_pBudget.get());
        m_pWorld->AddPool<scCoResourceAgent>("SCCORESOURCEAGENT", scCoResourceAgent::E_COMPONENT_TYPE);
        // A building with a budget agent has a construction state, as in the game: a
        // bankrupt firm shows its deterioration there.
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        m_pConsumer = Pattern("DEMOCONSUMER", {"SBCOENTITYPOSITION", "SACOSIMALERT", "SCCORESOURCEAGENT", "STCOPATH"});
        m_pFirmConsumer = Pattern("DEMOFIRMCONSUMER", {"SBCOENTITYPOSITION", "SACOSIMALERT", "SCCOBUDGETAGENT",
                                                       "SCNCOCONSTRUCTIONSTATE", "SCCORESOURCEAGENT", "STCOPATH"});
        m_pCityLink = Pattern("DEMOCITYLINK",
                              {"SBCOENTITYPOSITION", "SACOSIMALERT", "SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE"});
        m_uTruck = m_pTracks->GetVehicleTypeId("FreightTruck", false);
    }
    void TearDown() override
    {
        m_pBudget->Exit();
        pesPathRulesDemoWorld::TearDown();
        m_pBudget.reset();
        m_oBudgetSections.Exit();
    }

    // A consumer of one required flow at the spot, last served at the turn;
    // a firm with a budget agent when asked.
    scCoResourceAgent* ConsumerAt(u32 spot, s32 lastTurn, bool firm = false, bool required = true)
    {
        ceEntityPrototype* prototype = Building(firm ? m_pFirmConsumer : m_pConsumer);
        if (firm)
            prototype->AddSection(new scPsBudgetAgent());
        stConnectorBuilding& building = PlaceBeside(prototype, spot);
        ceEntity* entity = building.GetEntity();
        auto* agent = static_cast<scCoResourceAgent*>(entity->GetComponent(scCoResourceAgent::E_COMPONENT_TYPE));
        if (required)
            agent->GetRequiredFlows().emplace_back();
        agent->SetLastFreightTurn(lastTurn);
        return agent;
    }
    // A city link of that "BudgetAgent/IsCityLink" value beside the west
    // end of the east-west road; with a shape of that radius on the layer
    // when one is named.
    scCoBudgetAgent* CityLinkAt(u32 road, scETransportInterCity kind, const char* layer = nullptr, f32 radius = 0.0f)
    {
        ceEntityPrototype* prototype = Building(m_pCityLink);
        // The budget agent takes its prototype section when made, and again
        // when loaded.
        auto* budget = new scPsBudgetAgent();
        budget->m_IsCityLink = kind;
        prototype->AddSection(budget);
        if (layer)
            pesAddLayerCircle(prototype, layer, radius);
        P3f at;
        P2f facing;
        BesideRoadEnd(road, 0, at, facing);
        stConnectorBuilding& building = PlaceBuildingOf(prototype, kAddressLayout, at, facing);
        scCoBudgetAgent* agent = BudgetOf(building.GetEntity());
        EXPECT_EQ(budget, agent->GetProto());
        // A load's end lists the city links by their prototypes.
        m_pBudget->OnNotify(scBudgetManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
        return agent;
    }
    static scCoBudgetAgent* BudgetOf(ceEntity* entity) { return pesBudgetAgentOf(entity); }
    static stPath* FreightPathOf(const ceComponent* component) { return pesFreightPathOf(component); }
    bool Accept(const ceComponent* consumer)
    {
        return pesManagerPathfinding::s_AcceptFreightDestination(DoorOf(consumer), m_pPathfinder.get(), m_pRules.get());
    }
    // The city clock at the turn, as the freight step reads it.
    void SetTurn(u32 turn) { m_pClock->GetActiveTimer()->SetCounters(turn, 0, 0); }

    std::unique_ptr<scBudgetManager> m_pBudget;
    ceEntityPattern* m_pConsumer = nullptr;
    ceEntityPattern* m_pFirmConsumer = nullptr;
    ceEntityPattern* m_pCityLink = nullptr;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgetSections;
    u32 m_uTruck = 0;

private:
    ceEntityPattern* Pattern(const char* name, const std::vector<std::string>& pools)
    {
        ceEntityPattern* pattern = m_pWorld->AddPattern(name, pools);
        m_pEntities->AddEntityPattern(pattern);
        return pattern;
    }
    // A fresh prototype of the pattern with the demo buildings' position section.
    ceEntityPrototype* Building(ceEntityPattern* pattern)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
        prototype->AddSection(NewPositionSection());
        return prototype;
    }
};
