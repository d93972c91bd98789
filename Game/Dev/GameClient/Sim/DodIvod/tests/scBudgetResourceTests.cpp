// The budget agents read the resource agents: the money values of their flows in
// the turn budget, and the city links' productions in the link totals.
#include <gtest/gtest.h>

#include <memory>

#include "scBudgetAgentTestSupport.h"
#include "scCoResourceAgent.h"
#include "scPsResourceAgent.h"
#include "slaLayerManager.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

namespace
{
class ResourceAgentBudget : public scBudgetAgentTest
{
protected:
    void SetUp() override
    {
        scBudgetAgentTest::SetUp();
        m_pResources = std::make_unique<srsResourceManager>();
        m_pResources->AddResourceType("food");
        m_pResources->AddResourceType("goods");
        ceTestWorld::InitSections(m_oResourceSections, "RESOURCEAGENT", "ResourceComponent",
                                  sbEPrototypeSection_RESOURCEAGENT);
        m_pWorld->AddPool<scCoResourceAgent>("SCCORESOURCEAGENT", scCoResourceAgent::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pResources.get());
        m_pResourcePattern =
            m_pWorld->AddPattern("RESOURCEBUILDING", {"SCCOBUDGETAGENT", "SCCORESOURCEAGENT"}, {"SBCOENTITYPOSITION"});
        scCoResourceAgent::s_FillBudgetAgentReads(scBudgetAgentReads::s_Get());
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_oResourceSections.Exit();
        m_pWorld.reset();
        m_pResources.reset();
        scBudgetAgentTest::TearDown();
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

    std::unique_ptr<srsResourceManager> m_pResources;
    ceTypedPrototypeSectionPool<scPsResourceAgent> m_oResourceSections;
    ceEntityPattern* m_pResourcePattern = nullptr;
};
} // namespace

TEST_F(ResourceAgentBudget, FlowValuesInTheTurnBudget)
{
    const struct
    {
        bool ignoreSold;
        bool ignorePaid;
        f64 sold;
        f64 paid;
    } cases[] = {{false, false, 300.0, 120.0}, {true, false, 0.0, 120.0}, {false, true, 300.0, 0.0}};
    for (const auto& c : cases)
    {
        scCoResourceAgent* agent = NewProducer(scETransportInterCity_no, {{"food", 5}, {"goods", 2}});
        agent->GetProducedFlows()[0].SetValue(250.0);
        agent->GetProducedFlows()[1].SetValue(50.0);
        agent->GetRequiredFlows()[0].SetValue(120.0);
        scCoBudgetAgent* budget =
            static_cast<scCoBudgetAgent*>(agent->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
        budget->GetProto()->m_bIgnoreResourcesSold = c.ignoreSold;
        budget->GetProto()->m_bIgnoreResourcesPaid = c.ignorePaid;
        budget->UpdateTurnBudget();
        EXPECT_EQ(budget->GetCurrentTurn().m_dResourceSold, c.sold);
        EXPECT_EQ(budget->GetCurrentTurn().m_dResourcePaid, c.paid);
    }
}

TEST_F(ResourceAgentBudget, CityLinkResourceTotals)
{
    slaLayerManager layers(nullptr);
    layers.AdoptLayer(new scFlatLayer(3.2f), "ActiveCityLinkInterCity_road");
    layers.AdoptLayer(new scFlatLayer(0.0f), "ActiveCityLinkInterCity_rail");
    const struct
    {
        s32 link;
        u32 food;
        u32 planetRange;
    } links[] = {
        {scETransportInterCity_road, 10, 0}, // range 4
        {scETransportInterCity_rail, 5, 0},  // range 0: in the total only
        {scETransportInterCity_road, 2, 9},  // range 9
        {scETransportInterCity_road, 0, 0},  // makes no food
    };
    for (const auto& l : links)
    {
        scCoResourceAgent* agent = l.food ? NewProducer(l.link, {{"goods", 1}, {"food", l.food}}, l.planetRange)
                                          : NewProducer(l.link, {{"goods", 1}}, l.planetRange);
        static_cast<scCoBudgetAgent*>(agent->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE))
            ->UpdateCityLinkInterCityRange();
    }
    NewProducer(scETransportInterCity_no, {{"food", 100}}); // no link: never counted
    const struct
    {
        s32 filter;
        u32 interCity;
        u32 total;
        u32 largest;
    } cases[] = {
        {scETransportInterCity_no, 12, 17, 9},
        {scETransportInterCity_rail, 0, 5, 0},
        {scETransportInterCity_road, 12, 12, 9},
    };
    for (const auto& c : cases)
    {
        u32 interCity = 99, total = 99, largest = 99;
        m_pBudget->GetCityLinkResourceTotals(c.filter, oxFixedString("food"), interCity, total, largest);
        EXPECT_EQ(interCity, c.interCity) << c.filter;
        EXPECT_EQ(total, c.total) << c.filter;
        EXPECT_EQ(largest, c.largest) << c.filter;
    }
}
