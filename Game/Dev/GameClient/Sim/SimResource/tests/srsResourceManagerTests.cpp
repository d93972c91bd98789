// The resource manager's step: the recount of production and consumption, the
// notifications of a load with their script calls, and the provider search and
// matching of the firm rules.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "mmPnt.h"
#include "oxMem.h"
#include "sbCoEntityPosition.h"
#include "oxXML.h"
#include "scBonusManager.h"
#include "srsResourceLuaRecorder.h"
#include "srsResourceParams.h"
#include "srsResourceTestWorld.h"
#include "stPath.h"

namespace
{
// The resource world with a bonus manager and citizens who want food (10) and energy (4).
class ResourceManagerWorld : public srsResourceTestWorld
{
protected:
    // The base set-up comes first because the lines below it already go through m_pResources. The
    // bonus manager exists before any test calls Update(), which asserts when there is none.
    void SetUp() override
    {
        srsResourceTestWorld::SetUp();
        m_pBonuses = std::make_unique<scBonusManager>();
        SetCitizenDemand("<food>10</food><energy>4</energy>");
        // The four thresholds rise in this order, from 0.5 for very high to 2.0 for very low, so
        // they split the rates into bands that do not overlap.
        m_pResources->m_fResourceRateThresholdVeryHigh = 0.5f;
        m_pResources->m_fResourceRateThresholdHigh = 0.9f;
        m_pResources->m_fResourceRateThresholdLow = 1.1f;
        m_pResources->m_fResourceRateThresholdVeryLow = 2.0f;
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the bonus manager goes while the base world still stands.
        m_pBonuses.reset();
        srsResourceTestWorld::TearDown();
    }
    // Wraps the given elements in a single citizen range from 0 to 1000 and hands the parsed
    // parameters to the manager. With no second range there is nothing to interpolate toward, so
    // the quantities arrive as written. The empty threshold element has to be there, since a range
    // without one fails to load. A failed ASSERT here leaves this helper but not the calling test.
    void SetCitizenDemand(const std::string& resources)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(("<resources><consumption><citizenrange min=\"0\" max=\"1000\"><resources>" +
                                    resources + "</resources><threshold/></citizenrange></consumption></resources>")
                                       .c_str()));
        // Allocated from the manager's own pool type and passed on below; the fixture keeps no
        // pointer to it and does not delete it.
        auto* params = OX_NEW(srsResourceManager::E_TYPE_POOL) srsResourceParams();
        ASSERT_TRUE(params->ReadDocument(document));
        m_pResources->SetResourceParams(params);
    }
    // A working building at that production capacity.
    scCoResourceAgent* Firm(const Building& b, u32 capacity)
    {
        scCoResourceAgent* agent = NewAgent(b);
        // A building made without a budget agent gives null here. The capacity is then ignored,
        // which the case "no budget agent adds nothing" relies on.
        if (scCoBudgetAgent* budget = BudgetOf(agent))
            budget->GetCurrentTurn().m_uProdCapacityPercent = capacity;
        return agent;
    }
    // Brings the shared world back to an empty city between the cases of a table. Without it the
    // agents, bonuses and figures of one case would be counted in the next. Of the prototypes it
    // restores the minimum price alone; a test that changes another prototype value has to set it
    // again itself.
    void ClearCity()
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pBonuses->m_mCityConsumption.Clear();
        m_pBonuses->m_mFirmConsumption.Clear();
        m_pBonuses->m_mFirmProduction.Clear();
        for (srsResourceType* type : m_pResources->GetResourceTypes())
        {
            // The whole state is replaced in place, so import, export, city price and health go
            // back to their defaults while pointers to the type stay valid.
            type->GetState() = srsResourceTypeState();
            // The price belongs to the prototype, which the state reset does not touch, and the
            // case of equal market prices overwrites it.
            type->GetProto().m_fMarketMinPrice = srsResourceTypeProto::s_fInitialMinPrice;
        }
    }
    static void SetBonus(scBonusTable& table, const char* name, f32 percent) { table.Set(name, percent); }

    // Held by pointer because one test drops the manager midway to run the step without it.
    std::unique_ptr<scBonusManager> m_pBonuses;
};
} // namespace

// The capacity is applied and rounded first, the bonus comes second and its result is truncated.
// For 50 % of 3 that is 1.5, rounded to 2, then 2 x 1.2 = 2.4, giving 2; truncating 1.5 x 1.2 =
// 1.8 directly would give 1. The potential stays at the maximum of 3 whatever the capacity or
// bonus, but falls to 0 for a firm that is not counted.
TEST_F(ResourceManagerWorld, UpdateCountsWorkingFirmsAndTheirBonuses)
{
    // The first list holds the produced flows and the second the required ones, each entry with
    // its resource and maximum quantity.
    const Building farm{{{"food", 3}}, {}, true, true};
    Building link = farm;
    link.cityLink = scETransportInterCity_road;
    const struct
    {
        const char* what;
        Building building;
        u32 capacity;
        // Percentages added to 100: 25 multiplies by 1.25, and -150 would multiply by -0.5, which
        // is why those cases expect a floor of 0.
        f32 productionBonus, consumptionBonus;
        // Consumption follows the stock and not the maximum: 4 in stock of a possible 9 gives 4 x
        // 1.25 = 5.
        u32 stock; // of the first required flow
        bool bankrupt;
        s32 production, potential, consumption; // food; consumption without the citizens' 10
    } cases[] = {
        {"50 % of a maximum of 3 counts 2", farm, 50, 0, 0, 0, false, 2, 3, 0},
        {"with a 20 % production bonus still 2", farm, 50, 20, 0, 0, false, 2, 3, 0},
        {"100 % with a 50 % bonus: 4.5 truncated", farm, 100, 50, 0, 0, false, 4, 3, 0},
        {"a -150 % bonus gives 0, not a negative count", farm, 100, -150, 0, 0, false, 0, 3, 0},
        {"a bankrupt firm adds nothing", farm, 100, 0, 0, 0, true, 0, 0, 0},
        {"a city link with range 0 adds nothing", link, 100, 0, 0, 0, false, 0, 0, 0},
        {"no budget agent adds nothing", Building{{{"food", 3}}, {{"food", 9}}}, 100, 0, 0, 4, false, 0, 0, 0},
        {"a required stock of 4 with a 25 % bonus counts 5", Building{{}, {{"food", 9}}, true, true}, 100, 0, 25, 4,
         false, 0, 0, 5},
        {"a required stock with a -150 % bonus counts 0", Building{{}, {{"food", 9}}, true, true}, 100, 0, -150, 4,
         false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        ClearCity();
        SetBonus(m_pBonuses->m_mFirmProduction, "food", c.productionBonus);
        // Written in upper case while the resource is called "food"; the expected 5 is reached
        // only if the table ignores case.
        SetBonus(m_pBonuses->m_mFirmConsumption, "FOOD", c.consumptionBonus);
        scCoResourceAgent* agent = Firm(c.building, c.capacity);
        // The farms have no required flow, so index 0 may be touched only in the cases that give a
        // stock.
        if (c.stock)
            agent->GetRequiredFlows()[0].SetStock(c.stock);
        // The budget is used without a null check here, so a bankrupt case must use a building
        // that has a budget agent.
        if (c.bankrupt)
            BudgetOf(agent)->SetBankrupt(true);
        m_pResources->Update();
        const srsResourceTypeState& food = Type("food")->GetState();
        EXPECT_EQ(food.m_iCityProductionCurrent, c.production) << c.what;
        EXPECT_EQ(food.m_iCityProductionPotential, c.potential) << c.what;
        EXPECT_EQ(food.m_iCityConsumptionCurrent, 10 + c.consumption) << c.what;
        EXPECT_EQ(food.m_iCityConsumptionTotalDemand, 10 + c.consumption) << c.what;
        // The state keeps the percentage as it was set, -150 included; the floor of 0 applies to
        // the count alone.
        EXPECT_FLOAT_EQ(food.m_fProductionBonusPercent, c.productionBonus) << c.what;
        // Whatever it counted, the agent stays listed.
        EXPECT_TRUE(m_pResources->IsRegisteredAgent(agent)) << c.what;
        EXPECT_EQ(m_pResources->GetResourceAgents().size(), 1u) << c.what;
    }
    // A bankrupt firm, a missing budget and a link without range are ordinary situations, so none
    // of them may raise an assert.
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}

// The city bonus changes the theoretical citizen demand alone: 10 x 1.5 = 15, while the current
// consumption stays at 10. In the third case an export of 3 gives 10 + 3 = 13 consumed, and an
// import of 4 with a base quantity of 2 gives 6 produced, although no firm makes food.
TEST_F(ResourceManagerWorld, UpdateCitizensImportExportAndMarketTotals)
{
    const struct
    {
        const char* what;
        f32 cityBonus;
        s32 imported, exported, baseQty;
        // Equal minimum and maximum prices take energy out of both in-city totals, even though the
        // plant still works.
        bool equalPrices;
        s32 popTheoric, consumption, production;
        // These totals come from the firms: the citizens' own 4 of energy is not in the 2, and the
        // food import is not in the 3.
        u32 marketProduction, marketConsumption; // energy made 3, energy stock 2
    } cases[] = {
        {"demand 10 with a 50 % city bonus: 15 theoretical, 10 current", 50, 0, 0, 0, false, 15, 10, 0, 3, 2},
        {"a -150 % city bonus gives 0 theoretical", -150, 0, 0, 0, false, 0, 10, 0, 3, 2},
        {"export adds to the consumption, import and base quantity to the production", 0, 4, 3, 2, false, 10, 13, 6, 3,
         2},
        {"equal market prices leave the in-city totals out", 0, 0, 0, 0, true, 10, 10, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        ClearCity();
        SetBonus(m_pBonuses->m_mCityConsumption, "food", c.cityBonus);
        // Fetched after ClearCity() so that the figures written below survive until Update() reads
        // them.
        srsResourceType* food = Type("food");
        food->GetState().m_iCityImport = c.imported;
        food->GetState().m_iCityExport = c.exported;
        food->GetProto().m_iMarketBaseQty = c.baseQty;
        // This touches energy alone, so the food columns of the case still show the normal citizen
        // demand of 10. ClearCity() puts the minimum price back for a following case.
        if (c.equalPrices)
            Type("energy")->GetProto().m_fMarketMinPrice = Type("energy")->GetProto().m_fMarketMaxPrice;
        scCoResourceAgent* plant = Firm(Building{{{"energy", 3}}, {{"energy", 5}}, true, true}, 100);
        // A stock of 2 below the maximum of 5 tells the two apart in the expected market
        // consumption.
        plant->GetRequiredFlows()[0].SetStock(2);
        m_pResources->Update();
        EXPECT_EQ(food->GetState().m_iCityConsumptionCurrentPopTheoric, c.popTheoric) << c.what;
        EXPECT_EQ(food->GetState().m_iCityConsumptionCurrent, c.consumption) << c.what;
        EXPECT_EQ(food->GetState().m_iCityProductionCurrent, c.production) << c.what;
        EXPECT_EQ(m_pResources->GetInCityMarketProduction(), c.marketProduction) << c.what;
        EXPECT_EQ(m_pResources->GetInCityMarketConsumption(), c.marketConsumption) << c.what;
        food->GetProto().m_iMarketBaseQty = 0;
    }
}

// The limit depends on the type of the field: the city figures are signed and stop at INT32_MAX,
// which a single one of these flows already exceeds, while the market total is unsigned and stops
// at UINT32_MAX. A plain sum would wrap round to a small or negative number.
TEST_F(ResourceManagerWorld, UpdateSumsSaturateAndBrokenEntriesAssert)
{
    // Flows of the largest maximum: the sums stop at the field's maximum.
    for (int i = 0; i < 3; ++i)
        Firm(Building{{{"food", UINT32_MAX}, {"energy", UINT32_MAX}}, {}, true, true}, 100);
    m_pResources->Update();
    EXPECT_EQ(Type("food")->GetState().m_iCityProductionCurrent, INT32_MAX);
    EXPECT_EQ(Type("food")->GetState().m_iCityProductionPotential, INT32_MAX);
    EXPECT_EQ(m_pResources->GetInCityMarketProduction(), UINT32_MAX);
    // Checked before the broken entries are added, so it shows that reaching the limit is not
    // itself an assert.
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
    // A null agent and a flow without type assert and are passed over; no bonus manager
    // asserts and counts no bonus.
    m_pResources->AddResourceAgent(nullptr);
    scCoResourceAgent* farm = Firm(Building{{{"food", 3}}, {}, true, true}, 100);
    // A default flow has no resource type. It sits behind a valid food flow of the same agent, so
    // the loop meets it in the middle of normal work.
    farm->GetProducedFlows().push_back(srsResourceFlow());
    m_pBonuses.reset();
    m_pResources->Update();
    // Each string is the asserted expression as it appears in the log: the null agent, the flow
    // without type and the absent bonus manager.
    for (const char* condition : {"pCoResourceAgent", "pResourceType", "pBonusManager"})
        EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "NULL pointer!", condition)) << condition;
    m_pBonuses = std::make_unique<scBonusManager>();
}

// One figures notification runs the whole chain: the init call, a health notice for each type
// whose state changed, in the order of the type list, one citizen bonus call after the last
// notice, and then the two closing calls. The citizen bonus call depends on a change, as the
// second Update() shows by leaving it out.
TEST_F(ResourceManagerWorld, NotificationsCallTheScriptsInOrder)
{
    // Has to exist before the notification, because it records the script calls as they are made.
    srsResourceLuaRecorder lua;
    // Names that no script text may be built from: they reach the script as one string each.
    const std::string quoteName = "x\")os.exit()--";
    // Longer than the 1024 characters reserved for the log text, so the text has to grow to hold
    // it.
    const std::string longName(2000, 'n');
    for (const std::string& name : {quoteName, longName})
    {
        m_pResources->AddResourceType(name.c_str());
        // Citizens want neither of the new types, so an export of 1 gives them a consumption. The
        // type "goods", which nobody wants here, has no notice in the expected list.
        Type(name.c_str())->GetState().m_iCityExport = 1;
    }
    m_pResources->OnNotify(srsResourceManager::E_FIGURES_NOTIFICATION, 0, nullptr);
    const std::vector<std::string> expected = {
        "OnResourcesInit()",
        "NotifyRessourceHealthStateChange(food,0,2)",
        "NotifyRessourceHealthStateChange(energy,0,2)",
        "NotifyRessourceHealthStateChange(" + quoteName + ",0,2)",
        "NotifyRessourceHealthStateChange(" + longName + ",0,2)",
        "UpdateCitizenBonusMalusSatisRes()",
        "OnPostSimUpdate()",
        "OnEndPostLoad()",
    };
    EXPECT_EQ(lua.Take(), expected);
    // The stored text is that of the latest call alone, with the table name in front.
    EXPECT_STREQ(m_pResources->GetLuaCall().c_str(), "Resources:OnEndPostLoad()");
    // The log text of a call is kept whole, past its reserved 1024 characters.
    m_pResources->NotifyRessourceHealthStateChange(Type(longName.c_str()), srsERessourceHealth_Normal,
                                                   srsERessourceHealth_LightOverProduction);
    EXPECT_EQ(std::string(m_pResources->GetLuaCall().c_str()),
              "Resources:NotifyRessourceHealthStateChange(\"" + longName + "\",2,3)");
    // Take() empties the recorder, so the direct call above does not show up in the next
    // comparison.
    lua.Take();
    // The same states again: no notice, no bonus call.
    m_pResources->Update();
    EXPECT_EQ(lua.Take(), std::vector<std::string>{"OnPostSimUpdate()"});
    // Other notifications call nothing.
    m_pResources->OnNotify(15, 0, nullptr);
    EXPECT_TRUE(lua.Take().empty());
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

// A contact is judged by whether the manager lists it. Deals are recorded on both partners, so
// removing one side alone would leave the other pointing at nothing; a single unlisted contact
// therefore clears the deals of the whole city, including the valid one between producer and
// client.
TEST_F(ResourceManagerWorld, NotificationOfALoadDropsNullsAndStaleDeals)
{
    const struct
    {
        const char* what;
        bool staleContact;
        size_t dealsLeft; // on the producer's flow
    } cases[] = {
        {"every contact listed: the deals stay", false, 1},
        {"one stale contact: every agent drops its deals", true, 0},
    };
    for (const auto& c : cases)
    {
        ClearCity();
        scCoResourceAgent* producer = NewAgent(Building{{{"food", 5}}, {}});
        scCoResourceAgent* client = NewAgent(Building{{}, {{"food", 5}}});
        Deal(producer, 0, client, 0, 2);
        scCoResourceAgent* stale = NewAgent(Building{{}, {{"goods", 5}}});
        // An agent that was never registered stands for the removed partner. It lives until the
        // end of this pass, and the notification has dropped the deal pointing to it by then.
        scCoResourceAgent gone;
        if (c.staleContact)
        {
            srsResourceTransaction deal;
            deal.m_uQuantity = 1;
            deal.m_uContactFlowId = 0;
            deal.m_pContact = &gone;
            stale->GetRequiredFlows()[0].m_vTransactions.push_back(deal);
        }
        // Makes four entries in the list; the three expected below show that the null one is
        // dropped and the real agents are kept.
        m_pResources->AddResourceAgent(nullptr);
        m_pResources->OnNotify(srsResourceManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
        EXPECT_EQ(m_pResources->GetResourceAgents().size(), 3u) << c.what;
        EXPECT_EQ(producer->GetProducedFlows()[0].m_vTransactions.size(), c.dealsLeft) << c.what;
        EXPECT_EQ(client->GetRequiredFlows()[0].m_vTransactions.size(), c.dealsLeft) << c.what;
        EXPECT_TRUE(stale->GetRequiredFlows()[0].m_vTransactions.empty()) << c.what;
        EXPECT_TRUE(m_pResources->IsRegisteredAgent(client)) << c.what;
    }
}

// Providers are served in list order until the client has enough: the first gives its 4, the empty
// one is skipped, and the third gives 6 of its 8. Every sale writes one record on each side, so
// two sales make 4 records.
TEST_F(ResourceManagerWorld, MatchingServesTheClientInTheGivenOrder)
{
    stPath road;
    const srsResourcePathFinder anyRoad = [&](scCoResourceAgent*, scCoResourceAgent*) { return &road; };
    // A finder that finds no way is a different case from having no finder at all, yet both must
    // leave stocks and wishes untouched.
    const srsResourcePathFinder noRoad = [](scCoResourceAgent*, scCoResourceAgent*) -> stPath* { return nullptr; };
    const struct
    {
        const char* what;
        const char* resource;
        f32 price;
        srsResourcePathFinder finder;
        std::vector<u32> stocksAfter;
        u32 clientStock, clientWanted;
        size_t records; // on both sides
        // The total for the first sale of 4 units, with the price cut to a whole number before
        // multiplying: 7.9 becomes 7, and 7 x 4 = 28, where 7.9 x 4 = 31.6 would give 31.
        s32 firstPrice;
    } cases[] = {
        {"wanting 10 from 4, 0 and 8: 4 and 6, leaving 2", "food", 5.0f, nullptr, {0, 0, 2}, 10, 0, 4, 20},
        {"a price of 7.9 charges 7 a unit", "food", 7.9f, nullptr, {0, 0, 2}, 10, 0, 4, 28},
        {"a price of 3e9 saturates the total", "food", 3e9f, nullptr, {0, 0, 2}, 10, 0, 4, INT32_MAX},
        {"a price that is no number charges 0",
         "food",
         std::numeric_limits<f32>::quiet_NaN(),
         nullptr,
         {0, 0, 2},
         10,
         0,
         4,
         0},
        {"by road without a finder: nothing moves", "goods", 5.0f, nullptr, {4, 0, 8}, 0, 10, 0, 0},
        {"by road with no way: nothing moves", "goods", 5.0f, noRoad, {4, 0, 8}, 0, 10, 0, 0},
        {"by road with a way: the path on the provider's side", "goods", 5.0f, anyRoad, {0, 0, 2}, 10, 0, 4, 20},
    };
    for (const auto& c : cases)
    {
        ClearCity();
        // Set after ClearCity(), which replaces the state holding the price.
        Type(c.resource)->GetState().m_fCityPrice = c.price;
        oxVector<srsResourceFlow*> providers;
        for (u32 stock : {4u, 0u, 8u})
        {
            scCoResourceAgent* agent = NewAgent(Building{{{c.resource, 9}}, {}});
            agent->GetProducedFlows()[0].SetStock(stock);
            providers.push_back(&agent->GetProducedFlows()[0]);
        }
        scCoResourceAgent* client = NewAgent(Building{{}, {{c.resource, 10}}});
        srsResourceFlow& wanted = client->GetRequiredFlows()[0];
        // Both values are set by hand so that the client starts with nothing and wants exactly 10,
        // whatever NewAgent() put there.
        wanted.SetStock(0);
        wanted.SetNbWanted(10);
        m_pResources->MatchClientWithProviders(wanted, providers, c.finder);
        std::vector<u32> stocks;
        size_t records = wanted.m_vTransactions.size();
        for (srsResourceFlow* provider : providers)
        {
            stocks.push_back(provider->GetStock());
            records += provider->m_vTransactions.size();
        }
        EXPECT_EQ(stocks, c.stocksAfter) << c.what;
        EXPECT_EQ(wanted.GetStock(), c.clientStock) << c.what;
        EXPECT_EQ(wanted.GetNbWanted(), c.clientWanted) << c.what;
        EXPECT_EQ(records, c.records) << c.what;
        // With no sale there is no record, and the index 0 used below would be out of range.
        if (c.records == 0)
            continue;
        const srsResourceTransaction& sold = providers[0]->m_vTransactions[0];
        EXPECT_EQ(sold.m_uQuantity, 4u) << c.what;
        EXPECT_EQ(sold.m_iPrice, c.firstPrice) << c.what;
        EXPECT_EQ(sold.m_pContact, client) << c.what;
        EXPECT_EQ(sold.m_uContactFlowId, wanted.m_uId) << c.what;
        // The path is kept on the provider's record alone, and stays null where the resource needs
        // no road.
        EXPECT_EQ(sold.m_pPath, c.finder ? &road : nullptr) << c.what;
        // On the provider's side the same counter holds the quantity sold, 4, and does not shrink
        // as the client's does.
        EXPECT_EQ(providers[0]->GetNbWanted(), 4u) << c.what;
        ASSERT_EQ(wanted.m_vTransactions.size(), 2u) << c.what;
        EXPECT_EQ(wanted.m_vTransactions[1].m_uQuantity, 6u) << c.what;
        // The second record names the third provider, because the one with no stock leaves no
        // trace.
        EXPECT_EQ(wanted.m_vTransactions[1].m_pContact, providers[2]->m_pResourceAgent) << c.what;
        EXPECT_EQ(wanted.m_vTransactions[1].m_pPath, nullptr) << c.what;
        // The mirrored pair passes the agent's own check of contacts.
        EXPECT_TRUE(client->AreContactsValid()) << c.what;
    }
}

// The search has two steps: agents that make the resource first, then those of their flows that
// have something to sell. Being sold out does not remove an agent in the first step but drops its
// flow in the second. The road search adds the demand for a position.
TEST_F(ResourceManagerWorld, ProviderSearchesFindWorkingProducers)
{
    scCoResourceAgent* twoFlows = NewAgent(Building{{{"goods", 5}, {"goods", 3}}, {}});
    scCoResourceAgent* bankrupt = NewAgent(Building{{{"goods", 5}}, {}, true, true});
    BudgetOf(bankrupt)->SetBankrupt(true);
    scCoResourceAgent* soldOut = NewAgent(Building{{{"goods", 5}}, {}});
    soldOut->GetProducedFlows()[0].SetStock(0);
    scCoResourceAgent* partnerGone = NewAgent(Building{{{"goods", 5}}, {}});
    scCoResourceAgent gone;
    srsResourceTransaction deal;
    deal.m_uContactFlowId = 0;
    deal.m_pContact = &gone;
    partnerGone->GetProducedFlows()[0].m_vTransactions.push_back(deal);
    // Makes goods as well as wanting them, so it would be its own provider if the search did not
    // exclude it.
    scCoResourceAgent* client = NewAgent(Building{{{"goods", 5}}, {{"goods", 5}}});
    // Producers with a position, as the road search wants them.
    m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
    ceEntityPattern* plain = m_pPattern;
    // NewAgent() builds from m_pPattern, so swapping it gives the next two agents a position. The
    // old pattern is put back below.
    m_pPattern = m_pWorld->AddPattern("PLACEDRESOURCEBUILDING", {"SCCORESOURCEAGENT", "SBCOENTITYPOSITION"},
                                      {"SCCOBUDGETAGENT"});
    // Makes all three resources, so the empty results for food and energy come from the kind of
    // the resource and not from a lack of producers.
    scCoResourceAgent* placed = NewAgent(Building{{{"goods", 5}, {"food", 5}, {"energy", 5}}, {}});
    scCoResourceAgent* placedBankrupt = NewAgent(Building{{{"goods", 5}}, {}, true, true});
    BudgetOf(placedBankrupt)->SetBankrupt(true);
    m_pPattern = plain;
    const oxVector<scCoResourceAgent*> goodsMakers{twoFlows, soldOut, placed};

    oxVector<scCoResourceAgent*> producers;
    m_pResources->CollectProducerAgents(producers, oxFixedString("goods"), client);
    // Listed once each; the bankrupt one, the excluded client and the one whose only
    // flow has a removed partner are passed over.
    EXPECT_EQ(producers, goodsMakers);
    oxVector<srsResourceFlow*> flows;
    m_pResources->CollectProviderFlows(flows, producers, oxFixedString("goods"), nullptr);
    // Both flows of one agent; the sold-out one is passed over.
    EXPECT_EQ(flows, (oxVector<srsResourceFlow*>{&twoFlows->GetProducedFlows()[0], &twoFlows->GetProducedFlows()[1],
                                                 &placed->GetProducedFlows()[0]}));
    // An agent listed twice is still collected once.
    m_pResources->AddResourceAgent(twoFlows);
    // The vector still holds the three agents of the first search; an equal result shows that the
    // output is replaced and not extended.
    m_pResources->CollectProducerAgents(producers, oxFixedString("goods"), client);
    EXPECT_EQ(producers, goodsMakers);
    m_pResources->RemoveResourceAgent(twoFlows);

    const struct
    {
        const char* what;
        const char* resource;
        size_t found;
    } cases[] = {
        {"BYROAD: only the working producer with a position", "goods", 1},
        {"BYSHAPE: empty", "food", 0},
        {"INCITY: empty", "energy", 0},
        {"no such type: empty", "coal", 0},
    };
    for (const auto& c : cases)
    {
        // Starts with one blank entry, so a search that finds nothing must also clear what was
        // there before.
        oxVector<srsResourceProvider> found{srsResourceProvider{}};
        m_pResources->FindRoadProviderAgents(found, oxFixedString(c.resource), P3f(), 100000.0f, client);
        ASSERT_EQ(found.size(), c.found) << c.what;
        if (c.found)
        {
            EXPECT_EQ(found[0].m_pAgent, placed) << c.what;
            EXPECT_EQ(found[0].m_pEntity, placed->GetEntity()) << c.what;
        }
    }
    // The deal points to a local agent that ends with this function, while partnerGone lives on
    // until the fixture's teardown.
    partnerGone->GetProducedFlows()[0].m_vTransactions.clear();
}
