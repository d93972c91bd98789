// The firm rules' money: what a firm buys and pays, what a shop sells to the
// citizens and a firm to other firms, and a city link's production, on firms
// with resource agents; and ten turns of a small city whose firm counters come
// from a script, matched with a golden trace (TF_UPDATE_GOLDEN=1 rewrites it).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "pesGoldenTrace.h"
#include "csLuaState.h"
#include "csScriptManager.h"

#include "pesFirmWorld.h"
#include "sbEPrototypeSection.h"
#include "scCoResourceAgent.h"
#include "scPsResourceAgent.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "sczCoCitizen.h"
#include "sczCoJobProvider.h"
#include "stPath.h"

// Checks the money side of the firm rules, first call by call, then over ten whole turns. The
// fixture adds three resource types, a resource section pool and two value layers, for demand and
// market, to the firm world. NewTrader builds a firm from what it makes and needs; a test then
// sets the capacity and layer values by hand, calls one rule and reads the firm's flows and
// current turn. A derived fixture adds a script that feeds the firm counters and records each turn
// as text.
class FirmRulesEconomy : public pesFirmWorld
{
protected:
    void SetUp() override
    {
        pesFirmWorld::SetUp();
        m_pResources = std::make_unique<srsResourceManager>();
        m_pResources->Init();
        ceTestWorld::InitSections(m_oResourceSections, "RESOURCEAGENT", "ResourceComponent",
                                  sbEPrototypeSection_RESOURCEAGENT);
        m_pEntities->AddPrototypeSectionPool(&m_oResourceSections);
        // The three types differ in how a buyer finds them. The two prices are kept apart, 2 for
        // the internal market and 7 for the city, so that an amount of money shows which one was
        // used: 4 units give 8 or 28.
        const struct
        {
            const char* name;
            srsEFindResource mode;
            s32 quality;
        } types[] = {{"bread", srsEFindResource_BYSHAPE, 1},
                     {"goods", srsEFindResource_BYROAD, 0},
                     {"energy", srsEFindResource_INCITY, 0}};
        for (const auto& type : types)
        {
            srsResourceType* added = m_pResources->AddResourceType(type.name);
            added->GetProto().SetFindResource(type.mode);
            added->GetProto().m_iQuality = type.quality;
            added->GetProto().m_fMarketInternalPrice = 2.0f;
            added->GetState().m_fCityPrice = 7.0f;
        }
        m_pWorld->AddPool<scCoResourceAgent>("SCCORESOURCEAGENT", scCoResourceAgent::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pResources.get());
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern(
            "SHOPSITE", {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE", "SCZCOJOBPROVIDER",
                         "SACOSIMALERT", "SLTCOLAYOUTS", "SCCORESOURCEAGENT"}));
        // The demand layer carries the name of the culture and the market layer that of the
        // resource with an L in front. The rules find them by these names; the pointers here only
        // serve to change the values.
        m_pDemand = new pesValueLayer();
        m_pLayers->AdoptLayer(m_pDemand, "Harbour");
        m_pMarket = new pesValueLayer();
        m_pLayers->AdoptLayer(m_pMarket, "Lbread");
        Timer()->SetCounters(10, 0, 0);
        ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
    }
    void TearDown() override
    {
        // Entities go first, while the sections and resource types that their components were
        // built on still exist.
        m_pEntities->DestroyAllEntities();
        m_oResourceSections.Exit();
        m_pResources->Exit();
        m_pResources.reset();
        pesFirmWorld::TearDown();
    }
    // A running building producing and requiring (resource, number) entries.
    scCoResourceAgent* NewTrader(const char* key, bool shop, std::initializer_list<std::pair<const char*, u32>> made,
                                 std::initializer_list<std::pair<const char*, u32>> needed, bool cityLink = false)
    {
        // Every trader offers two Harbour jobs, so Staff with 1 or 2 fills half or all of them.
        // The shop flag chooses between selling to citizens and selling to firms.
        ceEntityPrototype* prototype =
            Named(key, std::string("<X><Entity><Type>SHOPSITE</Type></Entity><BudgetAgent><CitizenProvider>") +
                           (shop ? "true" : "false") + "</CitizenProvider><IsCityLink>" + (cityLink ? "rail" : "no") +
                           "</IsCityLink></BudgetAgent><JobProvider><MaxJobPerCulture><Harbour>2</Harbour>"
                           "</MaxJobPerCulture></JobProvider></X>");
        // The resource section is filled in code, not from the text above. It must be on the
        // prototype before NewFirm places the entity, or the resource component would start
        // without these entries.
        auto* section = new scPsResourceAgent();
        for (const auto& entry : made)
            section->GetProductions().push_back(Entry(entry.first, entry.second));
        for (const auto& entry : needed)
            section->GetRequirements().push_back(Entry(entry.first, entry.second));
        prototype->AddSection(section);
        scCoBudgetAgent* agent = NewFirm(prototype);
        return Resources(agent);
    }
    static srsResourceMaxFlow Entry(const char* name, u32 number)
    {
        srsResourceMaxFlow entry;
        entry.SetResource(oxFixedString(name));
        entry.m_uResourceNumber = number;
        return entry;
    }
    static scCoResourceAgent* Resources(scCoBudgetAgent* agent)
    {
        // Gives null for a firm without a resource component, such as those of the plain firm
        // prototype; TraceTurn relies on that.
        return static_cast<scCoResourceAgent*>(agent->GetEntity()->GetComponent(scCoResourceAgent::E_COMPONENT_TYPE));
    }
    static scCoBudgetAgent* BudgetOf(scCoResourceAgent* resources) { return Agent(resources->GetEntity()); }

    std::unique_ptr<srsResourceManager> m_pResources;
    ceTypedPrototypeSectionPool<scPsResourceAgent> m_oResourceSections;
    pesValueLayer* m_pDemand = nullptr;
    pesValueLayer* m_pMarket = nullptr;
};

TEST_F(FirmRulesEconomy, AShopSellsWhatItsCitizensDemandUpToItsCapacity)
{
    const struct
    {
        const char* name;
        u32 capacity;
        f32 demand, market;
        s32 modifier;
        u32 sold;
        f64 money;
    } rows[] = {
        {"demand below capacity", 100, 4.0f, 0.0f, 0, 4, 8.0},
        {"capacity below demand", 100, 40.0f, 0.0f, 0, 10, 20.0},
        {"half capacity", 50, 40.0f, 0.0f, 0, 5, 10.0},
        {"a market taken by others", 100, 40.0f, 20.0f, 0, 0, 0.0},
        {"a modifier of +50", 100, 4.0f, 0.0f, 50, 4, 12.0},
        {"a modifier of -100", 100, 4.0f, 0.0f, -100, 4, 0.0},
    };
    u32 n = 0;
    for (const auto& row : rows)
    {
        // The running number gives each row a prototype and a firm of its own, so no flow or turn
        // value carries over from the row before.
        scCoResourceAgent* shop = NewTrader(("shop" + std::to_string(n++)).c_str(), true, {{"bread", 10}}, {});
        scCoBudgetAgent* agent = BudgetOf(shop);
        agent->GetCurrentTurn().m_uProdCapacityPercent = row.capacity;
        agent->GetCurrentTurn().m_iSensitivityPercentBonus = row.modifier;
        // Both layers are set again in every row, as they are shared by all the shops.
        m_pDemand->m_fValue = row.demand;
        m_pMarket->m_fValue = row.market;
        m_pBuilding->GetFirm().ComputePercentSale(shop, agent);
        const srsResourceFlow& flow = shop->GetProducedFlows()[0];
        EXPECT_EQ(row.sold, flow.GetStock()) << row.name;
        EXPECT_DOUBLE_EQ(row.money, flow.GetValue()) << row.name;
        EXPECT_TRUE(agent->GetCurrentTurn().m_bSaleFlag) << row.name;
    }
}

TEST_F(FirmRulesEconomy, AFirmSellingToFirmsSellsItsCapacityAndAProblemSellsAtTheCityPrice)
{
    scCoResourceAgent* firm = NewTrader("maker", false, {{"goods", 10}}, {});
    scCoBudgetAgent* agent = BudgetOf(firm);
    // 35 percent of 10 is 3.5, which comes out as 4 units and not 3. At the internal price of 2
    // that is 8.
    agent->GetCurrentTurn().m_uProdCapacityPercent = 35;
    m_pBuilding->GetFirm().ComputePercentSale(firm, agent);
    EXPECT_EQ(4u, firm->GetProducedFlows()[0].GetStock());
    EXPECT_DOUBLE_EQ(8.0, firm->GetProducedFlows()[0].GetValue());
    // Only the problem flag changes between the two sales. The same 4 units are now valued at the
    // city price, 4 * 7 = 28; the second call replaces the 8 and does not add to it.
    firm->GetProducedFlows()[0].SetHasProblem(true);
    m_pBuilding->GetFirm().ComputePercentSale(firm, agent);
    EXPECT_DOUBLE_EQ(28.0, firm->GetProducedFlows()[0].GetValue());
    EXPECT_FALSE(agent->GetCurrentTurn().m_bSaleFlag);
}

TEST_F(FirmRulesEconomy, AMissingMarketLayerIsAnErrorAndLeavesTheWholeDemand)
{
    m_pLayers->RemoveLayer("Lbread");
    // The layer was just removed, so the fixture's pointer to it is dropped as well.
    m_pMarket = nullptr;
    scCoResourceAgent* shop = NewTrader("lonely", true, {{"bread", 10}}, {});
    scCoBudgetAgent* agent = BudgetOf(shop);
    agent->GetCurrentTurn().m_uProdCapacityPercent = 100;
    m_pDemand->m_fValue = 6.0f;
    m_pLog->Clear();
    m_pBuilding->GetFirm().ComputePercentSale(shop, agent);
    // Without a market layer nothing is taken off the demand: 6 is below the capacity of 10, so
    // all 6 are sold and the error is only logged.
    EXPECT_EQ(6u, shop->GetProducedFlows()[0].GetStock());
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, "pesManagerBuilding::cFirm::ComputePercentSale: Firm <#lonely> "
                                                 "Layer <Lbread> for resource <bread> was not found"));
}

TEST_F(FirmRulesEconomy, PurchasesPayForWhatIsWantedAndGiveTheLowestSupply)
{
    const struct
    {
        const char* name;
        const char* resource;
        u32 capacity;
        u32 wanted, stock;
        f64 money;
        u32 supply;
    } rows[] = {
        {"the city supplies", "energy", 50, 5, 5, 10.0, 100},
        {"nothing wanted costs nothing", "energy", 0, 0, 0, 0.0, 100},
        {"no producer on the road", "goods", 100, 10, 0, 20.0, 0},
    };
    u32 n = 0;
    for (const auto& row : rows)
    {
        scCoResourceAgent* firm = NewTrader(("buyer" + std::to_string(n++)).c_str(), false, {}, {{row.resource, 10}});
        scCoBudgetAgent* agent = BudgetOf(firm);
        agent->GetCurrentTurn().m_uProdCapacityPercent = row.capacity;
        // The contacts are brought up to date before the purchases are computed, as in the road
        // test below.
        m_pBuilding->UpdateSupplyContacts(firm, agent);
        m_pBuilding->ComputePurchases(firm, agent);
        const srsResourceFlow& flow = firm->GetRequiredFlows()[0];
        EXPECT_EQ(row.wanted, flow.GetNbWanted()) << row.name;
        EXPECT_EQ(row.stock, flow.GetStock()) << row.name;
        EXPECT_DOUBLE_EQ(row.money, flow.GetValue()) << row.name;
        EXPECT_EQ(row.supply, agent->GetMissingPercentResourceOneToOne()) << row.name;
        EXPECT_TRUE(agent->GetCurrentTurn().m_bPurchaseFlag) << row.name;
    }
}

TEST_F(FirmRulesEconomy, ARoadProducerSuppliesThroughTheFreightPath)
{
    stPath road;
    // Every pair of firms gets the same path, which stands for a road between them. The finder
    // keeps a reference to the local variable.
    m_pBuilding->SetFreightPathFinder([&](scCoResourceAgent*, scCoResourceAgent*) { return &road; });
    scCoResourceAgent* maker = NewTrader("supplier", false, {{"goods", 6}}, {});
    // The supplier has not run a sale, so its stock is set by hand; without it there would be
    // nothing to deliver.
    maker->GetProducedFlows()[0].SetStock(6);
    scCoResourceAgent* buyer = NewTrader("client", false, {}, {{"goods", 10}});
    scCoBudgetAgent* agent = BudgetOf(buyer);
    agent->GetCurrentTurn().m_uProdCapacityPercent = 100;
    m_pBuilding->UpdateSupplyContacts(buyer, agent);
    m_pBuilding->ComputePurchases(buyer, agent);
    const srsResourceFlow& flow = buyer->GetRequiredFlows()[0];
    // The buyer wants 10 and the supplier has 6, so the supply is 60 percent, carried by a single
    // deal.
    EXPECT_EQ(6u, flow.GetStock());
    EXPECT_EQ(10u, flow.GetNbWanted());
    EXPECT_EQ(60u, agent->GetMissingPercentResourceOneToOne());
    ASSERT_EQ(1u, flow.m_vTransactions.size());
    EXPECT_EQ(maker, flow.m_vTransactions[0].m_pContact);
    // The next turn the same producer is asked first and the deal is made again.
    m_pBuilding->UpdateSupplyContacts(buyer, agent);
    EXPECT_EQ(6u, buyer->GetRequiredFlows()[0].GetStock());
    // Still one deal: renewing the contacts replaces the old transaction, where adding to it would
    // give two and a stock of 12.
    EXPECT_EQ(1u, buyer->GetRequiredFlows()[0].m_vTransactions.size());
    // Dropped before the path it refers to goes out of scope, since the building rules outlive
    // this test body.
    m_pBuilding->SetFreightPathFinder(nullptr);
}

TEST_F(FirmRulesEconomy, ACityLinkProducesItsMaximumLessWhatItsClientsTake)
{
    scCoResourceAgent* link = NewTrader("harbour", false, {{"energy", 10}, {"bread", 3}}, {}, true);
    scCoBudgetAgent* agent = BudgetOf(link);
    // One variable serves for both deals, because push_back stores a copy.
    srsResourceTransaction deal;
    deal.m_uQuantity = 4;
    link->GetProducedFlows()[0].m_vTransactions.push_back(deal);
    deal.m_uQuantity = 5;
    link->GetProducedFlows()[1].m_vTransactions.push_back(deal);
    EXPECT_TRUE(m_pBuilding->ComputeCityLinkState(agent));
    // Energy has 10 less 4 taken, so 6 are left. Bread has a maximum of 3 with 5 taken: the
    // unsigned stock must not wrap below zero, so it stays at 3 and the flow is marked as a
    // problem.
    EXPECT_EQ(6u, link->GetProducedFlows()[0].GetStock());
    EXPECT_FALSE(link->GetProducedFlows()[0].HasProblem());
    EXPECT_EQ(3u, link->GetProducedFlows()[1].GetStock());
    EXPECT_TRUE(link->GetProducedFlows()[1].HasProblem());
    for (const srsResourceFlow& flow : link->GetProducedFlows())
        EXPECT_EQ(0u, flow.GetNbWanted());
    // These deals were made by hand without naming a contact, so they are removed before TearDown
    // destroys the entities.
    link->GetProducedFlows()[0].m_vTransactions.clear();
    link->GetProducedFlows()[1].m_vTransactions.clear();
}

namespace
{
constexpr const char* k_FirmGolden = TF_TEST_DATA_DIR "/firm_rules_trace.txt";
constexpr const char* k_FirmTurns = TF_TEST_DATA_DIR "/firm_rules_turns.lua";
} // namespace

// Adds to the economy fixture what a run over several turns needs: a Lua state with the turn
// script loaded, ignited building rules and bankruptcy parameters that let firms leave and be
// replaced within ten turns.
class FirmRulesRun : public FirmRulesEconomy
{
protected:
    void SetUp() override
    {
        FirmRulesEconomy::SetUp();
        m_pScripts = std::make_unique<csScriptManager>();
        ASSERT_TRUE(m_pScripts->Init());
        std::ifstream in(k_FirmTurns, std::ios::binary);
        ASSERT_TRUE(in.good()) << k_FirmTurns;
        std::stringstream text;
        text << in.rdbuf();
        // The script runs before Ignite, so its tables already exist when the building rules
        // start.
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(text.str().c_str()));
        ASSERT_TRUE(m_pBuilding->Ignite(cmIgniteContext()));
        m_pParams->m_uCompanyNbTurnsTooYoungToDie = 2;
        m_pParams->m_bCompanyEnableBankruptcy = true;
        m_pParams->m_bCompanyEnableRandomBankruptcy = true;
        m_pParams->m_bCompanyDisplayIconOnBankrupt = true;
        m_pParams->m_uNbTurnBankruptMaybeReplaced = 1;
        m_pParams->m_uNbTurnsMinBeforeBankruptcyToZac = 100;
        Weights(0.0f, 1.0f, 0.0f, 1.0f);
    }
    void TearDown() override
    {
        m_pScripts->Exit();
        m_pScripts.reset();
        FirmRulesEconomy::TearDown();
    }
    // False when the chunk does not compile or raises, so callers wrap it in ASSERT_TRUE.
    bool Lua(const std::string& chunk) { return m_pScripts->GetLuaState()->DoString(chunk.c_str()); }
    // Writes a header, then a line for each budget agent in the manager's order, then the event
    // records. A change in the order of agents therefore changes the trace, even with equal
    // figures.
    std::string TraceTurn(u32 turn, u32 arrivals, u32 departures)
    {
        char line[256];
        std::snprintf(line, sizeof(line), "turn %u arrivals=%u departures=%u\n", turn, arrivals, departures);
        std::string out = line;
        for (scCoBudgetAgent* agent : m_pBudget->GetBudgetAgents().GetAgents())
        {
            ceEntity* entity = agent->GetEntity();
            f64 bought = 0.0, sold = 0.0;
            // A firm without resources keeps its line, with 0.00 for purchases and sales.
            if (scCoResourceAgent* resources = Resources(agent))
            {
                for (const srsResourceFlow& flow : resources->GetRequiredFlows())
                    bought += flow.GetValue();
                for (const srsResourceFlow& flow : resources->GetProducedFlows())
                    sold += flow.GetValue();
            }
            const scBudgetAgentTurn& current = agent->GetCurrentTurn();
            std::snprintf(line, sizeof(line),
                          "  %s at %.0f state=%d capacity=%u purchases=%.2f sales=%.2f modifier=%d bankrupt=%u\n",
                          PrototypeName(entity).c_str(), Position(entity)->GetPosition().x, State(entity)->GetState(),
                          current.m_uProdCapacityPercent, bought, sold, current.m_iSensitivityPercentBonus,
                          agent->IsBankrupt() ? 1u : 0u);
            out += line;
        }
        // CountIf is used here to walk the log: the function collects the matching texts in order
        // and answers false, and the count is ignored.
        m_pLog->CountIf([&](const tfRecordingLog::Record& r) {
            if (r.m_sModule == "ANTICHEAT")
                out += "  " + r.m_sText + "\n";
            return false;
        });
        return out;
    }

    std::unique_ptr<csScriptManager> m_pScripts;
};

TEST_F(FirmRulesRun, TenTurnsMatchTheGoldenTrace)
{
    scFirmTypeStats* type = FirmType();
    for (f32 x : {0.0f, 400.0f, 800.0f})
        NewFirmZone(x);
    // Two shops, an industry and a city link, some of them staffed.
    scCoResourceAgent* bakery = NewTrader("bakery", true, {{"bread", 10}}, {{"energy", 4}});
    scCoResourceAgent* grocer = NewTrader("grocer", true, {{"bread", 6}}, {});
    scCoResourceAgent* works = NewTrader("works", false, {{"goods", 8}}, {{"energy", 5}, {"goods", 2}});
    scCoResourceAgent* harbour = NewTrader("harbour", false, {{"energy", 20}}, {}, true);
    // The bakery starts with both jobs filled and the works with one of two. The grocer and the
    // harbour start without staff.
    Staff(BudgetOf(bakery), 2);
    Staff(BudgetOf(works), 1);
    for (scCoResourceAgent* firm : {bakery, grocer, works, harbour})
        BudgetOf(firm)->SetCreationTurn(0);
    // The plain firm and the three traders share firm type 0. The city link gets no type index
    // here.
    Section(m_pFirm)->m_vFirmTypeIndices.assign(1, 0u);
    for (scCoResourceAgent* firm : {bakery, grocer, works})
        BudgetOf(firm)->GetProto()->m_vFirmTypeIndices.assign(1, 0u);
    type->m_vPsBudgetAgents.push_back(BudgetOf(grocer)->GetProto());
    m_pDemand->m_fValue = 5.0f;
    m_pNoise->m_fValue = 40.0f;
    scBudgetAgentSensitivity noise;
    noise.m_Layer = "Noise";
    noise.m_fMinPercent = 10.0f;
    noise.m_fMaxPercent = -30.0f;
    noise.m_fWarningPercentThreshold = 0.0f;
    // The bakery alone is given a sensitivity to noise, with limits of 10 and -30 percent; the
    // prototype keeps a copy of the local value.
    BudgetOf(bakery)->GetProto()->m_vSensitivities.assign(1, noise);
    // Clears what the set-up logged, so that the first turn lists only its own events.
    m_pLog->Clear();
    std::string trace;
    for (u32 turn = 0; turn < 10; ++turn)
    {
        ASSERT_TRUE(Lua("FirmRulesTurn(" + std::to_string(turn) + ")"));
        // The script sets its counters for the turn first, and they are read into the statistics
        // before any step uses them.
        m_pBudget->GetFirmsStats().ReadLuaCounters();
        u32 arrivals = 0, departures = 0;
        // Changes to the city come ahead of the rules within a step, so step 30 already sees staff
        // hired or fired in it. The loops that open firms and fire workers go over copies, since
        // the calls inside can change the lists they come from. Firms found under construction at
        // step 0 date from an earlier turn, as this turn's are only started below.
        for (u32 step = 0; step < k_StepsPerTurn; ++step)
        {
            // The firms started a turn ago open their business.
            if (step == 0)
                for (ceEntity* entity : oxVector<ceEntity*>(m_pFirm->GetEntities()))
                    if (State(entity)->GetState() == scnEConstructionState_CONSTRUCTING)
                        State(entity)->SetState(scnEConstructionState_NORMAL);
            // The bakery loses its staff at turn 3; the grocer hires at turn 2.
            if (step == 30 && turn == 3)
                for (sczCoCitizen* worker : oxVector<sczCoCitizen*>(Jobs(bakery->GetEntity())->GetWorkers()))
                    m_pManager->FireCitizen(worker);
            if (step == 30 && turn == 2)
                Staff(BudgetOf(grocer), 2);
            Timer()->SetCounters(turn, step, 0);
            m_pBuilding->ComputeBuildingProcess();
            m_pBuilding->ComputeFirmImmigrationAndEmigration();
            // The counts cover one step only, so they are added up after each step to give the
            // turn's totals.
            arrivals += m_pBuilding->GetNbFirmAddedThisStep();
            departures += m_pBuilding->GetNbFirmRemovedThisStep();
        }
        // Hands the rules' counter back to the script table for the next turn. std::to_string
        // keeps six decimals, so a third arrives as 0.333333, and the golden trace includes that
        // rounding.
        ASSERT_TRUE(Lua("FIRMS.State.Shop.ImmigrationCounter = " + std::to_string(type->m_fImmigrationCounter)));
        trace += TraceTurn(turn, arrivals, departures);
        // The log is emptied once the turn is traced; otherwise the next turn would list these
        // events again.
        m_pLog->Clear();
    }
    if (pesRewriteOrCompareTrace(k_FirmGolden, trace))
        GTEST_SKIP() << "golden trace rewritten";
    // Firms started on the zones, one left and one came back.
    EXPECT_NE(std::string::npos, trace.find("OnFirmStartBusiness ( prototype = <#firm> )"));
    // The searches make sure that the stored trace really contains a start and a departure, which
    // a comparison with the file alone would not show.
    EXPECT_NE(std::string::npos, trace.find("OnPrivateFirmRemoved"));
}
