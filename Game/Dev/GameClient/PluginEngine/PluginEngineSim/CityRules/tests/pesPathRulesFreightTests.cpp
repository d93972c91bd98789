// The freight search of a city link: which consumers are admitted and when
// they are due again, the random admission, the cap on paths per search, the
// search range from the freight layer's shape, and the key-4 paths stored.
#include <gtest/gtest.h>

#include "ceEntityPrototype.h"
#include "oxRandom.h"
#include "oxXML.h"
#include "pesPathRulesFreightSupport.h"
#include "pesPathRulesSearchWorld.h"
#include "sbEPrototypeSection.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scPsBudgetAgent.h"
#include "slaPsLayer.h"

// Checks how freight paths get from a city link to the consumers around it. The fixture places
// both as entities on a small street. A test then asks the acceptance rule about one consumer,
// runs one whole search from a link, or, in the derived fixture, lets the per-step process pick
// the link. The consumer's last freight turn ties these together: -1 means not yet considered, the
// excluded value means refused, and other values are compared with the current turn. A search that
// stores a path writes the current turn there, which decides when the consumer is due again.
class PathRulesFreight : public pesPathRulesSearchWorld
{
protected:
    void SetUp() override
    {
        pesPathRulesSearchWorld::SetUp();
        // Budget agent prototypes bind to their section pool when made.
        ceTestWorld::InitSections(m_oBudgetSections, "BUDGETAGENT", "BudgetAgent", sbEPrototypeSection_BUDGETAGENT);
        m_pLinkProto = std::make_unique<scPsBudgetAgent>();
        m_pFirmProto = std::make_unique<scPsBudgetAgent>();
        m_oLayerSections.SetName("LAYER");
        m_oLayerSections.SetElementName("Layer");
        m_oLayerSections.SetTypeId(slaPsLayer::E_SECTION_TYPE);
        m_oLayerSections.Init();
        oxXML document;
        // The truck's tag has to be loaded before Ignite below, because Ignite resolves the
        // freight vehicle by name and ends with E_NO_VEHICLE when the tracks do not know it.
        ASSERT_TRUE(document.Parse("<Vehicle><FreightTruck/></Vehicle>"));
        ctTag* vehicles = m_pTags->GetTag("Vehicle");
        ASSERT_TRUE(vehicles->Load(*document.GetFirstChild(), nullptr, vehicles->GetFamily()));
        m_uTruck = m_pTracks->GetVehicleTypeId("FreightTruck", false);
        ASSERT_NE(strTrackManager::E_NO_VEHICLE, m_uTruck);
        m_pRules->Ignite(cmIgniteContext());
        ASSERT_EQ(m_uTruck, m_pRules->GetFreightVehicleType());
        m_pWorld->AddPool<scCoResourceAgent>("SCCORESOURCEAGENT", scCoResourceAgent::E_COMPONENT_TYPE);
        m_pConsumer = m_pWorld->AddPattern("CONSUMER", {"SBCOENTITYPOSITION", "SCCORESOURCEAGENT", "STCOPATH"});
        m_pFirmConsumer = m_pWorld->AddPattern(
            "FIRMCONSUMER", {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT", "SCCORESOURCEAGENT", "STCOPATH"});
        m_pCityLink = m_pWorld->AddPattern("CITYLINK", {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT"});
        for (ceEntityPattern* pattern : {m_pConsumer, m_pFirmConsumer, m_pCityLink})
            m_pEntities->AddEntityPattern(pattern);
        m_pLinkProto->m_IsCityLink = scETransportInterCity_road;
        ClearCity(true);
    }
    void TearDown() override
    {
        // The base fixture goes down first, while the section pools still exist. The two
        // prototypes are then released before the budget pool they are bound to exits.
        pesPathRulesSearchWorld::TearDown();
        m_oLayerSections.Exit();
        m_pLinkProto.reset();
        m_pFirmProto.reset();
        m_oBudgetSections.Exit();
    }

    // A consumer of one required flow on the street; with a budget agent of
    // the given prototype when one is given.
    scCoResourceAgent* Consumer(u32 track, f32 distance, s32 lastTurn, scPsBudgetAgent* budget = nullptr,
                                bool required = true)
    {
        // Without a budget prototype the entity comes from a pattern that has no budget agent
        // component at all, so the acceptance rule also meets consumers with nothing to ask about
        // bankruptcy or city links.
        ceEntity* entity = Place(m_pWorld->AddPrototype(budget ? m_pFirmConsumer : m_pConsumer));
        auto* agent = static_cast<scCoResourceAgent*>(entity->GetComponent(scCoResourceAgent::E_COMPONENT_TYPE));
        // One default-made flow is enough to count as a need; with an empty list the consumer is
        // refused.
        if (required)
            agent->GetRequiredFlows().emplace_back();
        agent->SetLastFreightTurn(lastTurn);
        if (budget)
            BudgetOf(entity)->SetProto(budget);
        Build(agent, track, distance);
        return agent;
    }
    // A city link at the street's start; its LAYER section has one shape on
    // `layer` of that radius when a layer is given.
    scCoBudgetAgent* CityLink(const char* layer = nullptr, f32 radius = 0.0f)
    {
        // Each link gets an entity prototype of its own, so a layer shape added for one link does
        // not show up on the next. The budget prototype, by contrast, is shared by the links made
        // here.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pCityLink);
        if (layer)
            pesAddLayerCircle(prototype, layer, radius);
        ceEntity* entity = Place(prototype);
        scCoBudgetAgent* agent = BudgetOf(entity);
        agent->SetProto(m_pLinkProto.get());
        Build(agent, 0, 5.0f);
        return agent;
    }
    static scCoBudgetAgent* BudgetOf(ceEntity* entity) { return pesBudgetAgentOf(entity); }
    static stPath* FreightPathOf(ceComponent* component) { return pesFreightPathOf(component); }
    bool Accept(scCoResourceAgent* consumer)
    {
        // The rule takes the consumer's entrance connector, not its agent. It is more than a
        // query: for a consumer at -1 it makes the random draw and writes the outcome to the last
        // freight turn.
        return pesManagerPathfinding::s_AcceptFreightDestination(EntranceOf(consumer), m_pFinder.get(), m_pRules.get());
    }

    ceEntityPattern* m_pConsumer = nullptr;
    ceEntityPattern* m_pFirmConsumer = nullptr;
    ceEntityPattern* m_pCityLink = nullptr;
    ceTypedPrototypeSectionPool<slaPsLayer> m_oLayerSections;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgetSections;
    std::unique_ptr<scPsBudgetAgent> m_pLinkProto;
    std::unique_ptr<scPsBudgetAgent> m_pFirmProto;
};

// With an interval of 15 turns, a consumer served at 40 is refused at 54 (14 turns passed) and
// accepted at 55 (15 passed). The excluded value is refused however late the turn.
TEST_F(PathRulesFreight, AnAdmittedConsumerIsDueEveryFifteenTurns)
{
    const s32 excluded = scCoResourceAgent::E_FREIGHT_EXCLUDED;
    const struct
    {
        s32 last;
        u32 turn;
        bool accepted;
    } rows[] = {{40, 54, false}, {40, 55, true}, {40, 80, true}, {0, 14, false}, {0, 15, true}, {excluded, 500, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.last) + " at " + std::to_string(row.turn));
        scCoResourceAgent* consumer = Consumer(1, 50.0f, row.last);
        m_pRules->SetCurrentTurn(row.turn);
        EXPECT_EQ(row.accepted, Accept(consumer));
        // Accepting a consumer that was already considered leaves its turn alone; the turn moves
        // when a search stores a path.
        EXPECT_EQ(row.last, consumer->GetLastFreightTurn());
    }
}

TEST_F(PathRulesFreight, CityLinksBankruptBuildingsAndBuildingsWithoutNeedsAreRefused)
{
    // The consumers below were last served at turn 0, so at turn 100 they are long due and a
    // refusal must come from the building itself.
    m_pRules->SetCurrentTurn(100);
    scPsBudgetAgent link;
    link.m_IsCityLink = scETransportInterCity_rail;
    const struct
    {
        const char* name;
        scPsBudgetAgent* budget;
        bool bankrupt;
        bool required;
        bool accepted;
    } rows[] = {{"plain consumer", nullptr, false, true, true},
                {"firm consumer", m_pFirmProto.get(), false, true, true},
                {"no required flow", nullptr, false, false, false},
                {"bankrupt firm", m_pFirmProto.get(), true, true, false},
                {"city link", &link, false, true, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        scCoResourceAgent* consumer = Consumer(1, 50.0f, 0, row.budget, row.required);
        if (row.bankrupt)
            BudgetOf(consumer->GetEntity())->SetBankruptFlag(1);
        EXPECT_EQ(row.accepted, Accept(consumer));
    }
    // A missing entrance is refused before anything is read from it.
    EXPECT_FALSE(pesManagerPathfinding::s_AcceptFreightDestination(nullptr, m_pFinder.get(), m_pRules.get()));
}

TEST_F(PathRulesFreight, FirstConsideredConsumersAreAdmittedByADrawAndARefusalIsFinal)
{
    constexpr u32 kConsumers = 200;
    std::vector<scCoResourceAgent*> consumers;
    // Five tracks with 40 distances each, 10 to 49, give the 200 consumers different places. The
    // -1 marks them as not yet considered.
    for (u32 i = 0; i < kConsumers; ++i)
        consumers.push_back(Consumer(i % 5, 10.0f + (f32)(i / 5), -1));
    // Seeding comes after the consumers are made, so draws during their setup cannot shift the
    // sequence. The replay generator then matches as long as the rule takes exactly one number per
    // consumer, in call order.
    oxSeededRandom::s_GetGlobal().SetSeed(2024);
    oxSeededRandom replay(2024);
    m_pRules->SetCurrentTurn(3);
    u32 admitted = 0;
    for (scCoResourceAgent* consumer : consumers)
    {
        const bool expected = replay.GetUnitFloat() < 0.1f;
        ASSERT_EQ(expected, Accept(consumer));
        // An admitted consumer is set to turn 0, not to the current turn 3, and is accepted at
        // once although fewer than 15 turns have passed. A refused one gets the excluded value,
        // which no later turn lifts.
        EXPECT_EQ(expected ? 0 : scCoResourceAgent::E_FREIGHT_EXCLUDED, consumer->GetLastFreightTurn());
        admitted += expected ? 1 : 0;
    }
    // About 20 of 200 are expected at a ratio of 0.1; the wide bounds catch a ratio that is far
    // off or ignored.
    EXPECT_GT(admitted, 5u);
    EXPECT_LT(admitted, 40u);
    // Much later, asked again (as by another city link): only the admitted.
    m_pRules->SetCurrentTurn(1000);
    u32 again = 0;
    for (scCoResourceAgent* consumer : consumers)
        again += Accept(consumer) ? 1 : 0;
    EXPECT_EQ(admitted, again);
}

TEST_F(PathRulesFreight, OneSearchStoresAtMostMaxPathPerCollectPaths)
{
    scCoBudgetAgent* link = CityLink();
    std::vector<scCoResourceAgent*> consumers;
    // All 50 are due at turn 100, on five tracks at distances 20 to 65, so the cap is what leaves
    // some of them out.
    for (u32 i = 0; i < 50; ++i)
        consumers.push_back(Consumer(i % 5, 20.0f + (f32)(i / 5) * 5.0f, 0));
    m_pRules->SetCurrentTurn(100);
    ASSERT_TRUE(m_pRules->ComputeFreightPaths(link));
    EXPECT_FALSE(m_pRules->ComputeFreightPaths(nullptr));
    EXPECT_EQ(30u, m_pRules->GetMaxPathPerCollect());
    u32 stored = 0;
    for (scCoResourceAgent* consumer : consumers)
    {
        const stPath* path = FreightPathOf(consumer);
        // The turn is written together with the path: 30 consumers move to 100, while the 20
        // beyond the cap stay at 0 and remain due for the next search.
        EXPECT_EQ(path ? 100 : 0, consumer->GetLastFreightTurn());
        if (!path)
            continue;
        ++stored;
        EXPECT_EQ(stEPathKind_RESOURCE, path->GetKind());
        EXPECT_EQ(EntranceOf(link), From(path));
        EXPECT_EQ(EntranceOf(consumer), To(path));
    }
    EXPECT_EQ(30u, stored);
    // Due again 15 turns later: the key-4 path is rebuilt, not doubled.
    m_pRules->SetCurrentTurn(115);
    ASSERT_TRUE(m_pRules->ComputeFreightPaths(link));
    u32 rebuilt = 0;
    for (scCoResourceAgent* consumer : consumers)
    {
        // At turn 115 all 50 are due again, those at 100 by exactly 15 turns, and the cap again
        // lets 30 through. Which 30 is left open; FreightPathOf reports a consumer that holds two
        // key-4 paths.
        if (consumer->GetLastFreightTurn() != 115)
            continue;
        ++rebuilt;
        EXPECT_NE(nullptr, FreightPathOf(consumer));
    }
    EXPECT_EQ(30u, rebuilt);
}

TEST_F(PathRulesFreight, TheSearchRangeIsTheFreightLayersShapeRadius)
{
    const struct
    {
        const char* layer;
        f32 radius;
        // The shape counts when its layer name is the configured freight layer, LFRE_0 by default.
        // A radius of 500 on LHEA_0 therefore still gives the default range of 3600.
        f32 range;
    } rows[] = {{nullptr, 0.0f, 3600.0f}, {"LFRE_0", 500.0f, 500.0f}, {"LHEA_0", 500.0f, 3600.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.layer ? row.layer : "no LAYER section");
        scCoBudgetAgent* link = CityLink(row.layer, row.radius);
        EXPECT_FLOAT_EQ(row.range, m_pRules->FreightRange(*link));
        // There are no consumers here, so a true result means that a search was run, not that a
        // path was stored.
        ASSERT_TRUE(m_pRules->ComputeFreightPaths(link));
        EXPECT_FLOAT_EQ(row.range, m_pRules->GetSearchParams().m_fMaxCost);
        // The same rules object searches once per row, so a single start vehicle also shows that
        // the list is replaced and not appended to.
        ASSERT_EQ(1u, m_pRules->GetSearchParams().m_vuStartVehicles.size());
        EXPECT_EQ(m_uTruck, m_pRules->GetSearchParams().m_vuStartVehicles[0]);
    }
}

TEST_F(PathRulesFreight, ReachedCityLinksAndBankruptFirmsGetNoFreightPath)
{
    scCoBudgetAgent* link = CityLink();
    scPsBudgetAgent otherLink;
    otherLink.m_IsCityLink = scETransportInterCity_road;
    // The plain consumer is the control: it shares the track and the due turn with the other two,
    // so its path shows that the search ran and was able to store.
    scCoResourceAgent* plain = Consumer(1, 20.0f, 0);
    scCoResourceAgent* bankrupt = Consumer(1, 30.0f, 0, m_pFirmProto.get());
    BudgetOf(bankrupt->GetEntity())->SetBankruptFlag(1);
    scCoResourceAgent* linked = Consumer(1, 40.0f, 0, &otherLink);
    m_pRules->SetCurrentTurn(20);
    ASSERT_TRUE(m_pRules->ComputeFreightPaths(link));
    EXPECT_NE(nullptr, FreightPathOf(plain));
    EXPECT_EQ(nullptr, FreightPathOf(bankrupt));
    EXPECT_EQ(nullptr, FreightPathOf(linked));
}

class PathRulesFreightStep : public PathRulesFreight
{
protected:
    void SetUp() override
    {
        PathRulesFreight::SetUp();
        // The budget manager must be up before the pool below is added, because the pool is handed
        // a pointer to it.
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        // Budget agents of this pool are listed by the budget manager.
        m_pWorld->AddPool<scCoBudgetAgent>("LISTEDBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE, 0, nullptr,
                                           m_pBudget.get());
        m_pListedLink = m_pWorld->AddPattern("LISTEDCITYLINK", {"SBCOENTITYPOSITION", "LISTEDBUDGETAGENT"});
        m_pEntities->AddEntityPattern(m_pListedLink);
    }
    void TearDown() override
    {
        // The city is cleared while the budget manager that lists its agents still exists. The
        // prototypes go after the agents that point to them, and before the base fixture exits
        // their section pool.
        ClearCity(false);
        m_pBudget->Exit();
        m_pBudget.reset();
        m_vProtos.clear();
        PathRulesFreight::TearDown();
    }
    // City links with these "BudgetAgent/IsCityLink" values, along the street.
    std::vector<scCoBudgetAgent*> CityLinks(const std::vector<scETransportInterCity>& kinds)
    {
        std::vector<scCoBudgetAgent*> links;
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            // The link kind sits on the prototype, so every link needs its own. Holding them by
            // unique_ptr keeps their addresses stable for the agents when the vector grows.
            m_vProtos.push_back(std::make_unique<scPsBudgetAgent>());
            m_vProtos.back()->m_IsCityLink = kinds[i];
            ceEntity* entity = Place(m_pWorld->AddPrototype(m_pListedLink));
            scCoBudgetAgent* agent = BudgetOf(entity);
            agent->SetProto(m_vProtos.back().get());
            Build(agent, (u32)i, 5.0f);
            links.push_back(agent);
        }
        // A load's end lists the city links by their prototypes.
        m_pBudget->OnNotify(scBudgetManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
        return links;
    }

    std::unique_ptr<scBudgetManager> m_pBudget;
    ceEntityPattern* m_pListedLink = nullptr;
    std::vector<std::unique_ptr<scPsBudgetAgent>> m_vProtos;
};

TEST_F(PathRulesFreightStep, EachStepHandlesOneCityLinkThatSendsFreight)
{
    const std::vector<scCoBudgetAgent*> links =
        CityLinks({scETransportInterCity_road, scETransportInterCity_rail, scETransportInterCity_highway});
    ASSERT_EQ(3u, m_pBudget->GetCityLinkAgents().Size());
    // Served last 15 turns before the clock's turn: due.
    const s32 turn = (s32)m_pClock->GetActiveTurn();
    scCoResourceAgent* consumer = Consumer(1, 50.0f, turn - 15);
    std::string handled;
    for (u32 step = 0; step < 4; ++step)
    {
        m_pRules->ComputePathFreightProcess();
        // The search parameters keep the source of the latest search, so comparing it with the
        // links' entrances tells which link the step handled.
        const stConnectorBase* source = m_pRules->GetSearchParams().m_pSrcConnector;
        for (u32 i = 0; i < (u32)links.size(); ++i)
            if (source == EntranceOf(links[i]))
                handled += std::to_string(i);
    }
    // The rail link at index 1 sends no freight. The step that starts there handles 2 instead, but
    // the cursor moves on by just one, so the following step starts at 2 and handles it again
    // before wrapping to 0.
    EXPECT_EQ("0220", handled);
    // The first city link served the consumer at the clock's turn.
    EXPECT_NE(nullptr, FreightPathOf(consumer));
    // Once served at this turn the consumer is no longer due, so the three later steps leave its
    // path and turn as they are.
    EXPECT_EQ(turn, consumer->GetLastFreightTurn());
}
