// The budget agent: the turn lines, margins, protection, histories and averages,
// profitability, the city-link range, job occupancy, the city account's booking,
// the salary cost and the bankrupt flag.
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "scBudgetAgentTestSupport.h"
#include "scFirmTestSupport.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"

namespace
{
// The suites add nothing to the fixture. TEST_F takes the suite name from the class, so each group
// of tests needs a class of its own to be listed and filtered by itself.
class BudgetAgent : public scBudgetAgentTest
{};
class BudgetAgentBooking : public scBudgetAgentTest
{};
class BudgetAgentSalary : public scBudgetAgentTest
{};
// The firm tax test needs AddType to make a firm type with a rate, together with the building
// helpers and the budget manager, so it stands on the firm fixture.
class BudgetAgentFirmTax : public scFirmTest
{};
} // namespace

// A public building's upkeep runs from the minimum percentage at capacity 0 to the whole cost at
// capacity 100. With a minimum of 20 and capacity 50, 1000 x (0.2 + 0.8 x 0.5) = 600. A private
// building, or a public one forced to maximum efficiency, pays all of it at any capacity.
TEST_F(BudgetAgent, UpkeepOfPublicAndPrivateBuildings)
{
    m_pBudget->SetMinPercentUpkeepCost(20.0f);
    const struct
    {
        bool isPublic;
        bool force;
        u32 capacity;
        f64 upkeep;
    } cases[] = {
        {true, false, 50, 600.0}, {true, false, 0, 200.0},    {true, false, 100, 1000.0},
        {true, true, 50, 1000.0}, {false, false, 50, 1000.0}, {false, false, 0, 1000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.isPublic << c.force << " " << c.capacity);
        Building b;
        b.upkeep = 1000;
        b.isPublic = c.isPublic;
        scCoBudgetAgent* agent = NewAgent(b);
        // This writes to the prototype's section, which buildings of one prototype share.
        // NewAgent(b) makes a new prototype for each case, so the flag does not reach the next
        // one.
        agent->GetProto()->m_bForceMaxEfficiency = c.force;
        // The capacity must be in the turn before the update, which reads it to scale the upkeep.
        agent->GetCurrentTurn().m_uProdCapacityPercent = c.capacity;
        agent->UpdateTurnBudget();
        EXPECT_DOUBLE_EQ(c.upkeep, agent->GetCurrentTurn().m_dUpkeepPaid);
        EXPECT_DOUBLE_EQ(-c.upkeep, agent->GetCurrentTurn().m_dGrossBalance);
    }
}

// The margin is the gross balance as a percentage of the prototype's monthly limit, held within
// -100 and 100: 2500 of 5000 is 50, and a loss of 1000 against -4000 is -25. The cap touches only
// the margin: sales of 7000 give 100 while the gross balance stays 7000.
TEST_F(BudgetAgent, MarginsFromSurplusAndDeficit)
{
    // Without a limit on its side the margin is 0, whatever the balance. A deficit limit of 0 or
    // above is a limit all the same, and there a loss of 1000 gives -100.
    const s32 none = scPsBudgetAgent::E_NO_MARGIN_LIMIT;
    const struct
    {
        f64 sales;
        s32 upkeep;
        s32 maxBenefit, maxDeficit;
        bool protection;
        f32 margin;
        f64 gross;
    } cases[] = {
        {2500.0, 0, 5000, none, false, 50.0f, 2500.0},     {7000.0, 0, 5000, none, false, 100.0f, 7000.0},
        {2500.0, 0, none, none, false, 0.0f, 2500.0},      {0.0, 1000, none, -4000, false, -25.0f, -1000.0},
        {0.0, 4000, none, -4000, false, -100.0f, -4000.0}, {0.0, 1000, none, none, false, 0.0f, -1000.0},
        {0.0, 1000, none, 4000, false, -100.0f, -1000.0},  {0.0, 1000, none, 0, false, -100.0f, -1000.0},
        {0.0, 1000, none, -4000, true, 0.0f, 0.0},         {0.0, 4000, none, -4000, true, 0.0f, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sales << " " << c.upkeep << " " << c.maxBenefit << " " << c.maxDeficit);
        Building b;
        b.upkeep = c.upkeep;
        ceEntity* entity = NewBuilding(b);
        scCoBudgetAgent* agent = AgentOf(entity);
        agent->GetProto()->m_iMaxMonthlyBenefit = c.maxBenefit;
        agent->GetProto()->m_iMaxMonthlyDeficit = c.maxDeficit;
        // Financial protection wipes out the loss itself and not just its margin: with an upkeep
        // of 1000 or 4000 the gross balance is expected to be 0.
        agent->GetProto()->m_bHasFinancialProtection = c.protection;
        SetSales(entity, c.sales);
        agent->UpdateTurnBudget();
        const scBudgetAgentTurn& turn = agent->GetCurrentTurn();
        EXPECT_FLOAT_EQ(c.margin, turn.m_fMargin);
        EXPECT_DOUBLE_EQ(c.gross, turn.m_dGrossBalance);
        // Surplus and deficit are the two sides of the gross balance, both written as positive
        // amounts, so at least one of them is 0.
        EXPECT_DOUBLE_EQ(c.gross > 0 ? c.gross : 0.0, turn.m_dGrossSurplus);
        EXPECT_DOUBLE_EQ(c.gross < 0 ? -c.gross : 0.0, turn.m_dGrossDeficit);
        EXPECT_DOUBLE_EQ(turn.m_dNetBalance, turn.m_dGrossBalance); // a private firm without taxes
        // BeforeBankrupt follows every update of a firm in business.
        EXPECT_DOUBLE_EQ(turn.m_dGrossBalance, agent->GetBeforeBankrupt().m_dGrossBalance);
    }
}

// An update of a bankrupt agent clears the money lines of the current turn but leaves the margin
// and the record of the last turn in business as they were.
TEST_F(BudgetAgent, BankruptAgentZeroesItsLines)
{
    Building b;
    b.upkeep = 300;
    scCoBudgetAgent* agent = NewAgent(b);
    agent->UpdateTurnBudget();
    // A margin that no update here would produce, so that finding it again after the bankrupt
    // update proves it was not written.
    agent->GetCurrentTurn().m_fMargin = 12.5f;
    // Taken as a copy, since a reference would follow the agent's own record and the comparison
    // below would then prove nothing.
    const scBudgetAgentTurn before = agent->GetBeforeBankrupt();
    agent->SetBankrupt(true);
    agent->UpdateTurnBudget();
    const scBudgetAgentTurn& turn = agent->GetCurrentTurn();
    const f64 lines[] = {turn.m_dResourceSold, turn.m_dServiceSold,  turn.m_dUpkeepPaid,   turn.m_dSalaryPaid,
                         turn.m_dResourcePaid, turn.m_dGrossBalance, turn.m_dGrossSurplus, turn.m_dGrossDeficit,
                         turn.m_dTaxes,        turn.m_dSubsidy,      turn.m_dNetBalance};
    for (f64 line : lines)
        EXPECT_DOUBLE_EQ(0.0, line);
    EXPECT_FLOAT_EQ(12.5f, turn.m_fMargin);
    EXPECT_DOUBLE_EQ(before.m_dUpkeepPaid, agent->GetBeforeBankrupt().m_dUpkeepPaid);
    EXPECT_DOUBLE_EQ(-300.0, agent->GetBeforeBankrupt().m_dGrossBalance);
    // For a bankrupt agent the productivity is -1, which sets it apart from the 0 given for an
    // unknown culture index.
    EXPECT_FLOAT_EQ(-1.0f, agent->GetProductivity(-1));
}

// A closed turn goes to the end of both histories, and beyond ten the oldest one drops out. The
// averages are taken over the newest closed turns, as many as wanted or as many as there are.
TEST_F(BudgetAgent, HistoriesKeepTenAndAverage)
{
    Building b;
    ceEntity* entity = NewBuilding(b);
    scCoBudgetAgent* agent = AgentOf(entity);
    // With a limit of 1000, sales of 100 are a margin of 10, and sales of 1000 or more are a
    // margin of 100.
    agent->GetProto()->m_iMaxMonthlyBenefit = 1000;
    f64 avg = 0;
    f32 margin = 0;
    // The outputs start with values that differ from the expected ones, so a call that leaves them
    // unwritten fails the checks.
    u32 found = 9;
    bool negative = true;
    // No closed turn: the current figures, 0 turns.
    SetSales(entity, 100.0);
    agent->UpdateTurnBudget();
    ASSERT_TRUE(agent->GetAverages(avg, margin, found, negative, 5));
    EXPECT_DOUBLE_EQ(100.0, avg);
    EXPECT_FLOAT_EQ(10.0f, margin);
    EXPECT_EQ(0u, found);
    EXPECT_FALSE(negative);
    // Eleven turns with sales of 100 to 1100, one more than the histories hold: the turn of 100
    // falls out and 200 becomes the oldest.
    for (u32 i = 1; i <= 11; ++i)
    {
        SetSales(entity, 100.0 * i);
        agent->UpdateTurnBudget();
        agent->CloseTurn();
    }
    ASSERT_EQ(10u, agent->GetBalanceHistory().size());
    ASSERT_EQ(10u, agent->GetMarginHistory().size());
    EXPECT_DOUBLE_EQ(200.0, agent->GetBalanceHistory().front());
    EXPECT_DOUBLE_EQ(1100.0, agent->GetBalanceHistory().back());
    // Cash adds up all closed turns, also the one dropped from the history: 100 x (1 + 2 + ... +
    // 11) = 6600. The first update above was never closed and does not count.
    EXPECT_DOUBLE_EQ(6600.0, agent->GetCash());
    const struct
    {
        u32 wanted;
        f64 balance;
        f32 margin;
        u32 found;
    } cases[] = {{5, 900.0, 88.0f, 5}, {20, 650.0, 64.0f, 10}, {0, 1100.0, 100.0f, 0}, {1, 1100.0, 100.0f, 1}};
    // Five turns are 700 to 1100, on average 900, with margins 70, 80, 90, 100 and 100, on average
    // 88. Asking for 20 gets the ten kept ones: 650 and 64. Asking for 0 gives the current figures
    // with 0 turns found, while 1 gives the last closed turn.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wanted);
        ASSERT_TRUE(agent->GetAverages(avg, margin, found, negative, c.wanted));
        EXPECT_DOUBLE_EQ(c.balance, avg);
        EXPECT_FLOAT_EQ(c.margin, margin);
        EXPECT_EQ(c.found, found);
        EXPECT_FALSE(negative);
    }
    // Losses all through the window.
    agent->GetProto()->m_iUpkeepCost = 50;
    for (u32 i = 0; i < 3; ++i)
    {
        SetSales(entity, 0.0);
        agent->UpdateTurnBudget();
        agent->CloseTurn();
    }
    ASSERT_TRUE(agent->GetAverages(avg, margin, found, negative, 3));
    // The flag needs a loss in the whole window: the three newest turns are each -50, and the
    // earlier profits lie outside it.
    EXPECT_TRUE(negative);
    EXPECT_DOUBLE_EQ(-50.0, avg);
    // A bankrupt agent has no averages.
    agent->SetBankrupt(true);
    // The refusal still writes the outputs, so a caller that ignores the result reads zeros and
    // not its old values.
    EXPECT_FALSE(agent->GetAverages(avg, margin, found, negative, 3));
    EXPECT_EQ(0u, found);
    EXPECT_DOUBLE_EQ(0.0, avg);
}

// GetAverages keeps its last answer for the pass that asks it of every firm: each change
// of the histories (a closed turn, a reset, a load) and another window must be seen.
TEST_F(BudgetAgent, KeptAveragesFollowTheHistories)
{
    Building b;
    ceEntity* entity = NewBuilding(b);
    scCoBudgetAgent* agent = AgentOf(entity);
    agent->GetProto()->m_iMaxMonthlyBenefit = 1000;
    // The order matters: the update turns the sales into the turn's balance and margin, and
    // CloseTurn then puts those into the histories.
    const auto Close = [&](f64 sales) {
        SetSales(entity, sales);
        agent->UpdateTurnBudget();
        agent->CloseTurn();
    };
    // The outputs are seeded with values no case expects, so an answer that is kept but not copied
    // out is noticed.
    const auto Averages = [&](u32 wanted, f64 balance, f32 margin, u32 turns) {
        SCOPED_TRACE(testing::Message() << "wanted " << wanted << ", balance " << balance);
        f64 avg = -1.0;
        f32 avgMargin = -1.0f;
        u32 found = 99;
        bool negative = true;
        ASSERT_TRUE(agent->GetAverages(avg, avgMargin, found, negative, wanted));
        EXPECT_DOUBLE_EQ(balance, avg);
        EXPECT_FLOAT_EQ(margin, avgMargin);
        EXPECT_EQ(turns, found);
        EXPECT_FALSE(negative);
    };
    Close(100.0);
    Close(300.0);
    // Only two turns are closed, so a window of three averages both: (100 + 300) / 2 = 200, with 2
    // turns found.
    Averages(3, 200.0, 20.0f, 2);
    // The same question with nothing changed in between must get the same answer again, turn count
    // included.
    Averages(3, 200.0, 20.0f, 2);
    Close(500.0);
    Averages(3, 300.0, 30.0f, 3);
    // Another window on unchanged histories: the last two turns, 300 and 500, give 400. Asking for
    // three again must then return to 300, so the window size is part of what makes a kept answer
    // valid.
    Averages(2, 400.0, 40.0f, 2);
    Averages(3, 300.0, 30.0f, 3);
    // Loaded histories replace the kept answer.
    auto out = NewWriter();
    // The saved state holds the turns 100, 300 and 500. The turn of 900 closed afterwards must be
    // gone once this state is loaded.
    ASSERT_TRUE(agent->Serialize(*out, nullptr));
    Close(900.0);
    // The window has moved on to 300, 500 and 900: 1700 / 3 = 566.67, and the margins 30, 50 and
    // 90 give 56.67.
    Averages(3, 566.6666666666666, 56.666668f, 3);
    ASSERT_TRUE(agent->Serialize(*ReaderOf(*out), nullptr));
    Averages(3, 300.0, 30.0f, 3);
    // After a reset no turn is closed: the current figures, 0 turns.
    agent->ResetBudget();
    SetSales(entity, 70.0);
    agent->UpdateTurnBudget();
    Averages(3, 70.0, 7.0f, 0);
    // Closing a turn with the same figures leaves the average at 70 and changes just the turn
    // count, from 0 to 1, so that count shows the answer was made anew.
    Close(70.0);
    Averages(3, 70.0, 7.0f, 1);
}

// The change is only the direction of the gross balance against the turn closed before it: 1, 0 or
// -1, whatever the size of the step. The first closed turn has none before it, and its profit
// counts as a rise.
TEST_F(BudgetAgent, BalanceChangeFollowsTheGrossBalance)
{
    Building b;
    ceEntity* entity = NewBuilding(b);
    scCoBudgetAgent* agent = AgentOf(entity);
    const struct
    {
        f64 sales;
        s32 change;
    } turns[] = {{100.0, 1}, {100.0, 0}, {40.0, -1}, {40.0, 0}, {41.0, 1}};
    for (const auto& t : turns)
    {
        SetSales(entity, t.sales);
        agent->UpdateTurnBudget();
        agent->CloseTurn();
        EXPECT_EQ(t.change, agent->GetBalanceChange()) << t.sales;
    }
}

TEST_F(BudgetAgent, ProfitabilityPreviousThenCurrent)
{
    Building b;
    ceEntity* entity = NewBuilding(b);
    scCoBudgetAgent* agent = AgentOf(entity);
    // A limit of 100 makes the margin equal to the sales, so 30 and 60 tell the previous turn from
    // the current one.
    agent->GetProto()->m_iMaxMonthlyBenefit = 100;
    f32 margin = 7.0f;
    // With no turn behind it the agent has no profitability to give: the call returns false and
    // sets the margin to 0.
    EXPECT_FALSE(agent->GetProfitability(margin));
    EXPECT_FLOAT_EQ(0.0f, margin);
    SetSales(entity, 30.0);
    agent->UpdateTurnBudget();
    agent->CloseTurn();
    SetSales(entity, 60.0);
    agent->UpdateTurnBudget();
    SetTurn(4);
    // Last updated in turn 3 while the game is in turn 4, the agent's current figures are not yet
    // those of this turn, so the margin of the closed turn, 30, is the answer. Once it is marked
    // as updated in turn 4 the current 60 is.
    agent->SetLastUpdateTurn(3);
    ASSERT_TRUE(agent->GetProfitability(margin));
    EXPECT_FLOAT_EQ(30.0f, margin);
    agent->SetLastUpdateTurn(4);
    ASSERT_TRUE(agent->GetProfitability(margin));
    EXPECT_FLOAT_EQ(60.0f, margin);
}

TEST_F(BudgetAgent, CityLinkRangeFromItsLayer)
{
    // The test builds its own layers instead of calling LinkBuildingsToCity because it needs a
    // different value for road and for rail. The layers are handed over to the manager and are not
    // deleted here.
    slaLayerManager layers(nullptr);
    layers.AdoptLayer(new scFlatLayer(3.2f), "ActiveCityLinkInterCity_road");
    layers.AdoptLayer(new scFlatLayer(0.0f), "ActiveCityLinkInterCity_rail");
    const struct
    {
        s32 link;
        u32 planetRange;
        bool position;
        u32 range;
    } cases[] = {
        {scETransportInterCity_road, 0, true, 4}, {scETransportInterCity_air, 7, true, 7},
        {scETransportInterCity_rail, 7, true, 0}, {scETransportInterCity_road, 0, false, 0},
        {scETransportInterCity_no, 0, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.link << " " << c.planetRange);
        Building b;
        b.cityLink = c.link;
        b.position = c.position;
        scCoBudgetAgent* agent = NewAgent(b);
        agent->GetProto()->m_uCityLinkPlanetRange = c.planetRange;
        // The planet range is set after the building was enabled, so the range has to be worked
        // out again. The returned value and the one the agent keeps must agree.
        EXPECT_EQ(c.range, agent->UpdateCityLinkInterCityRange());
        EXPECT_EQ(c.range, agent->GetCityLinkInterCityRange());
    }
}

// Occupancy is workers over jobs, for the building as a whole and for each culture: 3 of 4 jobs
// are 0.75, while culture 0 has 2 of 3 and culture 1 has 1 of 1.
TEST_F(BudgetAgent, JobOccupancyAndProductivity)
{
    Building b;
    b.jobs = {3, 1};
    scCoBudgetAgent* agent = NewAgent(b);
    ASSERT_NE(nullptr, JobsOf(agent));
    Hire(agent, 0, 2);
    Hire(agent, 1, 1);
    agent->ComputeJobOccupancy();
    const scBudgetAgentTurn& turn = agent->GetCurrentTurn();
    EXPECT_FLOAT_EQ(0.75f, turn.m_fJobOccupancy);
    ASSERT_EQ(2u, turn.m_vJobOccupancyPerCulture.size());
    EXPECT_FLOAT_EQ(2.0f / 3.0f, turn.m_vJobOccupancyPerCulture[0]);
    EXPECT_FLOAT_EQ(1.0f, turn.m_vJobOccupancyPerCulture[1]);
    // Productivity index -1 stands for the whole building and reads this capacity, 40 becoming
    // 0.4. Indices 0 and 1 read the occupancy of that culture, and any index outside these gives
    // 0.
    agent->GetCurrentTurn().m_uProdCapacityPercent = 40;
    const struct
    {
        s32 index;
        f32 value;
    } cases[] = {{-1, 0.4f}, {0, 2.0f / 3.0f}, {1, 1.0f}, {2, 0.0f}, {-2, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.value, agent->GetProductivity(c.index)) << c.index;
    // Without a job provider nothing is occupied.
    scCoBudgetAgent* alone = NewAgent(Building());
    alone->ComputeJobOccupancy();
    EXPECT_FLOAT_EQ(0.0f, alone->GetCurrentTurn().m_fJobOccupancy);
    // The vector still has one entry per culture, so code that goes through the cultures can index
    // it for a building without jobs.
    EXPECT_EQ((oxVector<f32>{0.0f, 0.0f}), alone->GetCurrentTurn().m_vJobOccupancyPerCulture);
}

// Bankruptcy stamps the time, marks the building as deteriorated and closes its jobs. Revival
// undoes these and starts the budget afresh, with empty histories, no cash and a new creation
// turn.
TEST_F(BudgetAgent, SetBankruptAndRevive)
{
    Building b;
    b.jobs = {2, 2};
    b.alerts = true;
    ceEntity* entity = NewBuilding(b);
    scCoBudgetAgent* agent = AgentOf(entity);
    SetSales(entity, 50.0);
    agent->UpdateTurnBudget();
    agent->CloseTurn();
    SetTurn(6);
    // Turn and step get different values, so that mixing up the two in the bankruptcy time would
    // show.
    m_pTime->GetActiveTimer()->SetCounters(6, 9, 0);
    agent->SetBankrupt(true);
    EXPECT_TRUE(agent->IsBankrupt());
    EXPECT_EQ(6u, agent->GetBankruptTurn());
    EXPECT_EQ(9u, agent->GetBankruptStep());
    EXPECT_EQ(2, DeteriorationOf(entity));
    EXPECT_FALSE(JobsOf(agent)->IsJobStateOpen());
    auto* alerts = static_cast<saCoSimAlert*>(entity->GetComponent(69));
    ASSERT_NE(nullptr, alerts);
    // The test adds the alert, the bankruptcy reason, the update step and the missing percentage
    // itself, so that finding them empty after the revival proves they were cleared.
    alerts->Add(oxFixedString(scCoBudgetAgent::s_szBankruptAlert), nullptr);
    agent->MakeBankruptInfo().m_uReason = 42;
    agent->SetUpdateStep(17);
    agent->SetMissingPercentResourceOneToOne(30);
    // Revival happens in a later turn than the bankruptcy, which shows that the creation turn is
    // the turn of the revival, 8, and not 6.
    SetTurn(8);
    agent->SetBankrupt(false);
    EXPECT_FALSE(agent->IsBankrupt());
    EXPECT_EQ(0, DeteriorationOf(entity));
    EXPECT_TRUE(JobsOf(agent)->IsJobStateOpen());
    EXPECT_EQ(nullptr, agent->GetBankruptInfo());
    EXPECT_TRUE(alerts->GetAlerts().empty());
    EXPECT_EQ(0u, agent->GetBankruptTurn());
    EXPECT_EQ(0u, agent->GetBankruptStep());
    EXPECT_EQ(0u, agent->GetUpdateStep());
    EXPECT_EQ(0u, agent->GetMissingPercentResourceOneToOne());
    EXPECT_DOUBLE_EQ(0.0, agent->GetCash());
    EXPECT_EQ(8, agent->GetCreationTurn());
    EXPECT_TRUE(agent->GetBalanceHistory().empty());
    EXPECT_TRUE(agent->GetMarginHistory().empty());
    EXPECT_DOUBLE_EQ(0.0, agent->GetPreviousTurn().m_dNetBalance);
    // Without a timer the bankruptcy time is all ones.
    m_pTime->Exit();
    // The old manager is destroyed before its successor is made. A plain assignment would
    // construct the new one first, and for a moment both would exist.
    m_pTime.reset();
    m_pTime = std::make_unique<scTimeManager>();
    agent->SetBankrupt(true);
    EXPECT_EQ(0xFFFFFFFFu, agent->GetBankruptTurn());
    EXPECT_EQ(0xFFFFFFFFu, agent->GetBankruptStep());
}

// A public building hands over its surplus in whole units and keeps the fraction, 1234.9 giving
// 1234 and leaving 0.9, and its deficit is fully subsidised. A city link also has its deficit
// covered but keeps its surplus. A private firm bears its own loss, and without a firm type it
// pays no tax.
TEST_F(BudgetAgentBooking, TaxesAndSubsidies)
{
    const struct
    {
        const char* what;
        bool isPublic;
        s32 link;
        f64 sales;
        s32 upkeep;
        std::vector<const char*> categories;
        f64 taxes, subsidy, net, firmTax;
        // The subsidy is split evenly over the expense categories and each share is rounded by
        // itself: 100 over three gives 33 each, 101 over two gives 51 each. The shares therefore
        // need not add up to the subsidy.
        std::vector<f64> shares;
    } cases[] = {
        {"public surplus", true, scETransportInterCity_no, 1234.9, 0, {}, 1234.0, 0.0, 0.9, 1234.0, {}},
        {"public deficit",
         true,
         scETransportInterCity_no,
         0.0,
         100,
         {"HEALTH", "FIRE", "POLICE"},
         0.0,
         100.0,
         0.0,
         0.0,
         {33.0, 33.0, 33.0}},
        {"public deficit, two",
         true,
         scETransportInterCity_no,
         0.0,
         101,
         {"HEALTH", "FIRE"},
         0.0,
         101.0,
         0.0,
         0.0,
         {51.0, 51.0}},
        {"city link surplus", false, scETransportInterCity_road, 500.0, 0, {}, 0.0, 0.0, 500.0, 0.0, {}},
        {"city link deficit", false, scETransportInterCity_rail, 0.0, 80, {}, 0.0, 80.0, 0.0, 0.0, {}},
        {"private loss", false, scETransportInterCity_no, 0.0, 70, {}, 0.0, 0.0, -70.0, 0.0, {}},
        {"private profit", false, scETransportInterCity_no, 90.0, 0, {}, 0.0, 0.0, 90.0, 0.0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        scCityAccount* city = m_pBudget->GetCityAccount();
        // All cases book into the same city account. Without the reset the lines would still hold
        // the amounts of the cases before.
        city->ResetTurn();
        Building b;
        b.isPublic = c.isPublic;
        b.cityLink = c.link;
        b.upkeep = c.upkeep;
        b.categories = c.categories;
        ceEntity* entity = NewBuilding(b);
        SetSales(entity, c.sales);
        scCoBudgetAgent* agent = AgentOf(entity);
        agent->GetCurrentTurn().m_uProdCapacityPercent = 100; // a public building's full upkeep
        agent->UpdateTurnBudget();
        const scBudgetAgentTurn& turn = agent->GetCurrentTurn();
        EXPECT_DOUBLE_EQ(c.taxes, turn.m_dTaxes);
        EXPECT_DOUBLE_EQ(c.taxes, turn.m_dDeduction);
        EXPECT_DOUBLE_EQ(c.subsidy, turn.m_dSubsidy);
        // Compared with a tolerance, because 1234.9 - 1234 is not exactly 0.9 in floating point.
        EXPECT_NEAR(c.net, turn.m_dNetBalance, 1e-9);
        EXPECT_DOUBLE_EQ(c.firmTax, city->GetLineByText("FIRMTAX", ""));
        // Each share is an upkeep line, UPKEEP/<category>, made when the design file lacks
        // it; no category of the expense-category's own name appears.
        for (size_t i = 0; i < c.categories.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(c.shares[i], city->GetLineByText("UPKEEP", c.categories[i])) << c.categories[i];
            EXPECT_EQ(nullptr, city->FindCategoryByText(c.categories[i])) << c.categories[i];
        }
    }
}

// The firm type's rate applies to private firms alone. A public building with the same type still
// gives its whole surplus in full units, 1000 of 1000.7, and a city link pays nothing.
TEST_F(BudgetAgentFirmTax, RateOfTheFirmTypeForPrivateFirmsOnly)
{
    const u32 shop = AddType("Shop", 20.0f).m_uFirmTypeIndex;
    const struct
    {
        const char* what;
        bool isPublic;
        s32 link;
        bool typed;
        f64 taxes;
    } cases[] = {
        {"private, typed", false, scETransportInterCity_no, true, 200.0}, // 1000.7 x 0.2 on floats, truncated
        {"private, no type", false, scETransportInterCity_no, false, 0.0},
        {"public, typed", true, scETransportInterCity_no, true, 1000.0},
        {"city link, typed", false, scETransportInterCity_road, true, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        scCityAccount* city = m_pBudget->GetCityAccount();
        city->ResetTurn();
        Building b;
        b.isPublic = c.isPublic;
        b.cityLink = c.link;
        ceEntity* entity = NewBuilding(b);
        SetSales(entity, 1000.7);
        scCoBudgetAgent* agent = AgentOf(entity);
        if (c.typed)
            agent->GetProto()->m_vFirmTypeIndices = {shop};
        agent->GetCurrentTurn().m_uProdCapacityPercent = 100;
        agent->UpdateTurnBudget();
        EXPECT_DOUBLE_EQ(c.taxes, agent->GetCurrentTurn().m_dTaxes);
        EXPECT_DOUBLE_EQ(c.taxes, city->GetLineByText("FIRMTAX", ""));
        EXPECT_NEAR(1000.7 - c.taxes, agent->GetCurrentTurn().m_dNetBalance, 1e-9);
    }
    // The untyped firm must be settled quietly as well: lacking a firm type is a normal state and
    // raises no assert.
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}

TEST_F(BudgetAgent, TurnRecordCopiesEveryField)
{
    // Target vectors shorter, as long as and longer than the source's.
    for (u32 targetCultures : {0u, 3u, 5u})
    {
        SCOPED_TRACE(targetCultures);
        scBudgetAgentTurn source;
        // Each money line gets its own value, from 1.5 to 12.5, so a line that is skipped or
        // copied into another one is caught. The list read back below must keep the same order,
        // and a new money line belongs in both.
        f64* lines[] = {&source.m_dResourceSold, &source.m_dServiceSold,  &source.m_dUpkeepPaid,
                        &source.m_dSalaryPaid,   &source.m_dResourcePaid, &source.m_dGrossBalance,
                        &source.m_dGrossSurplus, &source.m_dGrossDeficit, &source.m_dDeduction,
                        &source.m_dTaxes,        &source.m_dSubsidy,      &source.m_dNetBalance};
        for (size_t i = 0; i < std::size(lines); ++i)
            *lines[i] = 1.5 + (f64)i;
        source.m_fMargin = -12.5f;
        source.m_bSaleFlag = false;
        source.m_bPurchaseFlag = false;
        source.m_vJobOccupancyPerCulture = {0.25f, 0.5f, 0.75f};
        source.m_fJobOccupancy = 0.4f;
        source.m_iSensitivityPercentBonus = -7;
        source.m_uProdCapacityPercent = 66;
        scBudgetAgentTurn copy;
        // Gives the target 0, 3 or 5 cultures before the assignment. Afterwards it must have
        // exactly the source's three, so the copy has to grow as well as shrink the vector.
        copy.FitCultures(targetCultures);
        copy = source;
        const f64 copied[] = {copy.m_dResourceSold, copy.m_dServiceSold,  copy.m_dUpkeepPaid,   copy.m_dSalaryPaid,
                              copy.m_dResourcePaid, copy.m_dGrossBalance, copy.m_dGrossSurplus, copy.m_dGrossDeficit,
                              copy.m_dDeduction,    copy.m_dTaxes,        copy.m_dSubsidy,      copy.m_dNetBalance};
        for (size_t i = 0; i < std::size(copied); ++i)
            EXPECT_DOUBLE_EQ(1.5 + (f64)i, copied[i]) << i;
        EXPECT_FLOAT_EQ(-12.5f, copy.m_fMargin);
        EXPECT_FALSE(copy.m_bSaleFlag);
        EXPECT_FALSE(copy.m_bPurchaseFlag);
        EXPECT_EQ(source.m_vJobOccupancyPerCulture, copy.m_vJobOccupancyPerCulture);
        EXPECT_FLOAT_EQ(0.4f, copy.m_fJobOccupancy);
        EXPECT_EQ(-7, copy.m_iSensitivityPercentBonus);
        EXPECT_EQ(66u, copy.m_uProdCapacityPercent);
        const scBudgetAgentTurn& same = copy;
        // Assigning a record to itself must leave the vector whole, which a copy that clears its
        // target first would not.
        copy = same;
        EXPECT_EQ(source.m_vJobOccupancyPerCulture, copy.m_vJobOccupancyPerCulture);
    }
}

TEST_F(BudgetAgentBooking, SettleWithoutSection)
{
    scBudgetAgentTurn turn;
    turn.m_dGrossBalance = turn.m_dGrossSurplus = 99.9;
    // Without a section there is nothing to mark the building as public or as a city link, so the
    // turn is settled as a private firm's at the rate passed in, here 10 percent.
    scCityAccount::s_SettleAgentTurn(nullptr, 10.0f, turn);
    EXPECT_DOUBLE_EQ(9.0, turn.m_dTaxes); // 99.9 x 0.1 = 9.99, truncated
    EXPECT_NEAR(90.9, turn.m_dNetBalance, 1e-9);
}

TEST_F(BudgetAgentSalary, CachedInTheJobProviderSection)
{
    EXPECT_DOUBLE_EQ(0.0, m_pBudget->GetJobProviderSalaryCost(nullptr));
    Building b;
    b.jobs = {3, 1};
    scCoBudgetAgent* agent = NewAgent(b);
    ceComponent* jobs = agent->GetJobProvider();
    sczPsJobProvider* section = scBudgetManager::s_GetJobProviderSection(jobs);
    ASSERT_NE(nullptr, section);
    // A value of -1 means that the cost has not been worked out yet. It is a separate mark because
    // 0 is a valid cost.
    EXPECT_DOUBLE_EQ(-1.0, section->GetCachedSalary());
    // Three jobs at salary 10 and one at 20 make 50. No worker is hired, so the cost follows the
    // jobs offered. It is stored in the section, which belongs to the prototype, so buildings of
    // one prototype share it.
    EXPECT_DOUBLE_EQ(50.0, m_pBudget->GetJobProviderSalaryCost(jobs));
    EXPECT_DOUBLE_EQ(50.0, section->GetCachedSalary());
    // A later salary change keeps the first cost.
    m_pCultures->GetConfigCultures()[0]->m_fStandardSalary = 1000.0f;
    EXPECT_DOUBLE_EQ(50.0, m_pBudget->GetJobProviderSalaryCost(jobs));
    agent->UpdateTurnBudget();
    EXPECT_DOUBLE_EQ(50.0, agent->GetCurrentTurn().m_dSalaryPaid);
    // A cache of 0 is an answer.
    section->SetCachedSalary(0.0);
    EXPECT_DOUBLE_EQ(0.0, m_pBudget->GetJobProviderSalaryCost(jobs));
    // Ignored salaries.
    section->SetCachedSalary(50.0);
    // The flag is applied by the agent's update: the cached 50 stays in the section, but the turn
    // pays no salary.
    agent->GetProto()->m_bIgnoreSalaryCosts = true;
    agent->UpdateTurnBudget();
    EXPECT_DOUBLE_EQ(0.0, agent->GetCurrentTurn().m_dSalaryPaid);
}

TEST_F(BudgetAgent, AMissingOwnerIsOneErrorPerAgentAndItsFigureIsZero)
{
    // A city without a resource manager, whose buildings lack the construction state the
    // game gives every building.
    ceTestWorld::DestroyEntities(m_vEntities);
    // The entities go first, then the world, then the resource manager whose address the world's
    // resource agent pool was given, the same order as in TearDown.
    m_pWorld.reset();
    m_pResources.reset();
    ceTestWorld world;
    world.AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE, 0, nullptr, m_pBudget.get());
    // This pool is made without the resource manager that SetUp passes to its own, and that is the
    // owner the agents will miss.
    world.AddPool<scCoResourceAgent>("SCCORESOURCEAGENT", scCoResourceAgent::E_COMPONENT_TYPE);
    ceEntityPattern* pattern = world.AddPattern("BARE", {"SCCOBUDGETAGENT", "SCCORESOURCEAGENT"});
    ceEntityPrototype* prototype = world.AddPrototype(pattern);
    prototype->AddSection(new scPsBudgetAgent());
    auto* resources = new scPsResourceAgent();
    srsResourceMaxFlow food;
    food.SetResource(oxFixedString("food"));
    resources->GetProductions().push_back(food);
    prototype->AddSection(resources);
    std::vector<std::unique_ptr<ceEntity>> entities;
    std::vector<scCoBudgetAgent*> agents;
    // Two buildings of one prototype, to show that the error is reported once for each agent and
    // not once for each prototype.
    for (u32 i = 0; i < 2; ++i)
    {
        entities.push_back(std::make_unique<ceEntity>());
        ASSERT_TRUE(entities.back()->Init(prototype));
        entities.back()->Enable();
        agents.push_back(AgentOf(entities.back().get()));
    }
    const std::string noState =
        "scCoBudgetAgent: the building <test0.class> has no construction state; its figure is 0";
    const std::string noManager =
        "scCoBudgetAgent: the building <test0.class> has no resource manager; its figure is 0";
    // Clears what was logged while the buildings were made, so that the counts at the end cover
    // the questions below alone.
    m_pLog->Clear();
    // Three rounds over two agents ask each question six times, yet only the first time for each
    // agent may log: two errors of each kind.
    for (u32 round = 0; round < 3; ++round)
        for (scCoBudgetAgent* agent : agents)
        {
            EXPECT_EQ(-1, agent->GetConstructionState());
            // Seeded with 9, so that the sum of 0 shows all three counts were written although the
            // call returns false.
            u32 over = 9, under = 9, flagged = 9;
            EXPECT_FALSE(agent->GetResourceProblemCounts(over, under, flagged));
            EXPECT_EQ(0u, over + under + flagged);
        }
    // Going bankrupt and back marks no deterioration and reports nothing more.
    agents[0]->SetBankrupt(true);
    agents[0]->SetBankrupt(false);
    // An agent in no entity is no building whose owners could be missing.
    scCoBudgetAgent loose;
    EXPECT_EQ(-1, loose.GetConstructionState());
    u32 over = 9, under = 9, flagged = 9;
    EXPECT_FALSE(loose.GetResourceProblemCounts(over, under, flagged));
    EXPECT_EQ(0u, over + under + flagged);
    EXPECT_EQ(2u, m_pLog->Count(oxLogType_ERROR, noState));
    EXPECT_EQ(2u, m_pLog->Count(oxLogType_ERROR, noManager));
    // The total is exactly the two kinds together, 2 + 2, which shows that the bankruptcy, the
    // revival and the agent without an entity logged no error of their own.
    EXPECT_EQ(4u, m_pLog->Count(oxLogType_ERROR));
    // These entities are not in the fixture's list, so TearDown would not destroy them. They have
    // to go while the local world that holds their pools still exists.
    ceTestWorld::DestroyEntities(entities);
}
