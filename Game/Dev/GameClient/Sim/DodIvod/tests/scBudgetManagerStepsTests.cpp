// The budget manager's agents and steps: firm immigration parameters, blueprint
// serials, the account paths, the load-finished rebuild, restarts of bankrupt
// firms, the spreading of updates over a turn, the scene hooks, a small city run
// for five budget turns, and the agents' ordered list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxString.h"
#include "scBudgetAgentList.h"
#include "scBudgetAgentTestSupport.h"
#include "scHistoCity.h"
#include "cmBaseManager.h"
#include "cmNotificationIds.h"
#include "scTimer.h"
#include "splPlayerManager.h"

namespace
{
class BudgetManager : public scBudgetAgentTest
{
protected:
    bool Set(const char* path, const char* value)
    {
        mpProperty* node = m_pBudget->GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(m_pBudget.get()) : nullptr;
        return variable && variable->FromString(oxString(value));
    }
    std::string Text(const char* path)
    {
        mpProperty* node = m_pBudget->GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(m_pBudget.get()) : nullptr;
        oxString text;
        return variable && variable->ToString(text) ? text.c_str() : "<no value>";
    }
};
class BudgetManagerHeadless : public scBudgetAgentTest
{};
} // namespace

TEST_F(BudgetManager, FirmImmigrationParameters)
{
    EXPECT_FLOAT_EQ(75.0f, m_pBudget->GetMaxBonusTotal());
    const struct
    {
        const char* path;
        const char* value;
        f32 total;
    } cases[] = {
        {"Budget/City/FirmImmigration/MalusProximity", "500", 75.0f},
        {"Budget/City/FirmImmigration/MaxBonusProfit", "-80", 1.0f},
        {"Budget/City/FirmImmigration/MaxBonusDiversity", "100", 30.0f},
        {"Budget/City/FirmImmigration/MaxBonusRandom", "0", 20.0f},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Set(c.path, c.value)) << c.path;
        EXPECT_FLOAT_EQ(c.total, m_pBudget->GetMaxBonusTotal()) << c.path;
    }
    EXPECT_FLOAT_EQ(500.0f, m_pBudget->GetMalusProximity());
}

TEST_F(BudgetManager, BlueprintSerialsAndConditionTags)
{
    splPlayerManager players;
    const struct
    {
        const char* blueprint;
        u32 step;
        u32 serial;
        bool listed;
    } cases[] = {
        {"tower", 0, 0, true}, {"tower", 0, 1, true}, {"bridge", 0, 2, true}, {"tower", 1, 0, true}, {"", 0, 0, false}};
    std::vector<scCoBudgetAgent*> agents;
    for (const auto& c : cases)
    {
        Building b;
        b.blueprint = c.blueprint;
        b.blueprintStep = c.step;
        agents.push_back(NewAgent(b));
        EXPECT_EQ(c.serial, agents.back()->GetBlueprintSerial()) << c.blueprint << c.step;
        EXPECT_EQ(c.listed, m_pBudget->GetBlueprintAgents().Contains(agents.back()));
    }
    EXPECT_EQ(3u, m_pBudget->TakeNextBlueprintSerial());
    EXPECT_EQ(agents[1], m_pBudget->FindBlueprintAgent(oxFixedString("tower"), 1));
    EXPECT_EQ(agents[0], m_pBudget->FindBlueprintAgent(oxFixedString("tower"), 0));
    EXPECT_EQ(nullptr, m_pBudget->FindBlueprintAgent(oxFixedString("bridge"), 0));
    oxVector<scCoBudgetAgent*> towers;
    m_pBudget->CollectBlueprintAgents(towers, oxFixedString("tower"));
    EXPECT_EQ((oxVector<scCoBudgetAgent*>{agents[0], agents[1], agents[3]}), towers);
}

TEST_F(BudgetManager, AccountPathsAndSearch)
{
    scBudgetAccount first("GemSea");
    m_pBudget->AddCompanyAccount(&first);
    EXPECT_EQ("City", Text("Gem/Gem1/_Name"));
    EXPECT_EQ("GemSea", Text("Gem/Gem2/_Name"));
    EXPECT_EQ("<no value>", Text("Gem/Gem3/_Name"));
    EXPECT_EQ(nullptr, m_pBudget->FindBudgetAccount(oxFixedString("GemSea"), 1));
    scBudgetAccount second("GemSea");
    m_pBudget->AddCompanyAccount(&second);
    EXPECT_EQ(&second, m_pBudget->FindBudgetAccount(oxFixedString("GemSea"), 1));
    const size_t before = m_pLog->CountAsserts("scBudgetManager::AddCompanyAccount: _pCompanyAccount NULL");
    m_pBudget->AddCompanyAccount(nullptr);
    EXPECT_EQ(before + 1, m_pLog->CountAsserts("scBudgetManager::AddCompanyAccount: _pCompanyAccount NULL"));
    EXPECT_EQ(3u, m_pBudget->GetAccountCount());
    m_pBudget->RemoveCompanyAccount(nullptr);
    EXPECT_EQ(1u, m_pLog->CountAsserts("scBudgetManager::RemoveCompanyAccount: _pCompanyAccount NULL"));
    EXPECT_EQ("0", Text("Budget/City/BudgetAgentCount"));
    NewAgent(Building());
    EXPECT_EQ("1", Text("Budget/City/BudgetAgentCount"));
    m_pBudget->RemoveCompanyAccount(&first);
    m_pBudget->RemoveCompanyAccount(&second);
}

TEST_F(BudgetManager, LoadFinishedRebuild)
{
    Building link;
    link.cityLink = scETransportInterCity_road;
    Building blueprint;
    blueprint.blueprint = "tower";
    scCoBudgetAgent* a = NewAgent(link);
    scCoBudgetAgent* b = NewAgent(blueprint);
    scCoBudgetAgent* c = NewAgent(Building());
    scBudgetAgentList& agents = m_pBudget->GetBudgetAgentList();
    agents.PushBack(nullptr); // an agent a load could not resolve
    EXPECT_EQ(4u, agents.GetSlots().size());
    // The lists a load rebuilds start empty; a blueprint agent that lost its blueprint is pruned.
    m_pBudget->Reset(0);
    agents.PushBack(a);
    agents.PushBack(nullptr);
    agents.PushBack(b);
    agents.PushBack(c);
    b->GetProto()->m_Blueprint = oxFixedString("");
    m_pBudget->OnNotify(13, 0, nullptr);
    EXPECT_EQ(4u, agents.GetSlots().size());
    m_pBudget->OnNotify(scBudgetManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
    EXPECT_EQ((oxVector<scCoBudgetAgent*>{a, b, c}), agents.GetSlots());
    EXPECT_EQ((oxVector<scCoBudgetAgent*>{a}), m_pBudget->GetCityLinkAgents().GetAgents());
    EXPECT_TRUE(m_pBudget->GetBlueprintAgents().IsEmpty());
    // Every walk skips a null entry.
    agents.PushBack(nullptr);
    m_pBudget->ComputeBudget();
    m_pBudget->UpdateFirmsStats();
    for (scCoBudgetAgent* agent : {a, b, c})
        EXPECT_EQ(1u, agent->GetBalanceHistory().size());
    m_pBudget->ResetSimulation();
    for (scCoBudgetAgent* agent : {a, b, c})
        EXPECT_TRUE(agent->GetBalanceHistory().empty());
}

TEST_F(BudgetManager, RestartBankruptFirm)
{
    enum Listed
    {
        NONE = 0,
        BANKRUPT = 1,
        IN_BUSINESS = 2,
        PRIVATE = 4,
    };
    const struct
    {
        const char* what;
        bool null, bankrupt;
        int listed;
        bool answer, stillBankrupt, inBankruptList;
    } cases[] = {
        {"null", true, false, NONE, false, false, false},
        {"not bankrupt", false, false, BANKRUPT, false, false, true},
        {"unlisted", false, true, NONE, false, true, false},
        {"plain", false, true, BANKRUPT, true, false, false},
        {"half-listed, private", false, true, BANKRUPT | PRIVATE, true, false, false},
        {"half-listed, in business", false, true, BANKRUPT | IN_BUSINESS, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pBudget->GetBankruptFirms().Clear();
        m_pBudget->GetFirmsInBusiness().Clear();
        m_pBudget->GetPrivateFirmsInBusiness().Clear();
        scCoBudgetAgent* agent = c.null ? nullptr : NewAgent(Building());
        if (agent && c.bankrupt)
            agent->SetBankrupt(true);
        if (c.listed & BANKRUPT)
            m_pBudget->GetBankruptFirms().PushBack(agent);
        if (c.listed & IN_BUSINESS)
            m_pBudget->GetFirmsInBusiness().PushBack(agent);
        if (c.listed & PRIVATE)
            m_pBudget->GetPrivateFirmsInBusiness().PushBack(agent);
        EXPECT_EQ(c.answer, m_pBudget->RestartBankruptFirm(agent));
        if (!agent)
            continue;
        EXPECT_EQ(c.stillBankrupt, agent->IsBankrupt());
        EXPECT_EQ(c.inBankruptList, m_pBudget->GetBankruptFirms().Contains(agent));
        if (c.answer)
        {
            EXPECT_EQ(1u, m_pBudget->GetFirmsInBusiness().Size());
            EXPECT_EQ(1u, m_pBudget->GetPrivateFirmsInBusiness().Size());
        }
    }
    // All at once, on a copy of the list.
    m_pBudget->GetBankruptFirms().Clear();
    std::vector<scCoBudgetAgent*> bankrupt;
    for (u32 i = 0; i < 3; ++i)
    {
        bankrupt.push_back(NewAgent(Building()));
        bankrupt.back()->SetBankrupt(true);
        m_pBudget->GetBankruptFirms().PushBack(bankrupt.back());
    }
    m_pBudget->RestartAllBankruptFirms();
    EXPECT_TRUE(m_pBudget->GetBankruptFirms().IsEmpty());
    for (scCoBudgetAgent* agent : bankrupt)
        EXPECT_FALSE(agent->IsBankrupt());
}

TEST_F(BudgetManager, RandomRepartitionOfUpdates)
{
    scTimer* timer = m_pTime->GetActiveTimer();
    ASSERT_NE(nullptr, timer);
    ASSERT_TRUE(timer->SetTurnStepCount(100));
    std::vector<scCoBudgetAgent*> agents;
    for (u32 i = 0; i < 50; ++i)
    {
        agents.push_back(NewAgent(Building()));
        agents.back()->SetUpdateStep(5);
    }
    // The timer's generator in the same state as a reference generator.
    timer->GetRandomGenerator().Seed(1234);
    timer->GetRandomGenerator().Reload();
    std::mt19937 reference(1234);
    m_pBudget->GenerateRandomRepartitionForUpdate(20);
    for (scCoBudgetAgent* agent : agents)
    {
        const u32 expected = 20 + (u32)(reference() & 0x7FFFu) % 80;
        EXPECT_EQ(expected, agent->GetUpdateStep());
        EXPECT_GE(agent->GetUpdateStep(), 20u);
        EXPECT_LE(agent->GetUpdateStep(), 99u);
    }
    m_pBudget->GenerateRandomRepartitionForUpdate(99);
    for (scCoBudgetAgent* agent : agents)
        EXPECT_EQ(99u, agent->GetUpdateStep());
    // At or past the steps per turn: reported, nothing changed.
    const char* text = "scBudgetManager::GenerateRandomRepartitionForUpdate : invalid RangeRandom";
    for (u32 first : {100u, 150u})
    {
        const size_t before = m_pLog->CountAsserts(text);
        m_pBudget->GenerateRandomRepartitionForUpdate(first);
        EXPECT_EQ(before + 1, m_pLog->CountAsserts(text)) << first;
        for (scCoBudgetAgent* agent : agents)
            EXPECT_EQ(99u, agent->GetUpdateStep());
    }
}

TEST_F(BudgetManager, ResetKeepsAndCanSaveRenewsTheCityAccount)
{
    scCityAccount* city = m_pBudget->GetCityAccount();
    scBudgetAccount company("GemSea");
    m_pBudget->AddCompanyAccount(&company);
    Building b;
    b.blueprint = "tower";
    NewAgent(b);
    NewAgent(Building());
    EXPECT_EQ(2u, m_pBudget->GetBudgetAgentCount());
    ASSERT_TRUE(m_pBudget->Reset(0));
    EXPECT_EQ(city, m_pBudget->GetCityAccount());
    EXPECT_EQ(0u, m_pBudget->GetAccountCount());
    EXPECT_EQ(0u, m_pBudget->GetBudgetAgentCount());
    EXPECT_TRUE(m_pBudget->GetBlueprintAgents().IsEmpty());
    EXPECT_EQ(0u, m_pBudget->TakeNextBlueprintSerial());
    ASSERT_TRUE(m_pBudget->CanSave(0));
    ASSERT_NE(nullptr, m_pBudget->GetCityAccount());
    EXPECT_EQ(m_pBudget->GetCityAccount(), m_pBudget->GetAccount(0));
    EXPECT_EQ(1u, m_pBudget->GetAccountCount());
    EXPECT_EQ(0u, m_pBudget->TakeNextBlueprintSerial());
}

TEST_F(BudgetManager, RemovedAgentsLeaveEveryList)
{
    Building link;
    link.cityLink = scETransportInterCity_road;
    link.blueprint = "tower";
    ceEntity* entity = NewBuilding(link);
    scCoBudgetAgent* agent = AgentOf(entity);
    scCoBudgetAgent* other = NewAgent(Building());
    m_pBudget->GetFirmsInBusiness().PushBack(agent);
    m_pBudget->GetPrivateFirmsInBusiness().PushBack(agent);
    m_pBudget->GetBankruptFirms().PushBack(agent);
    entity->Disable();
    EXPECT_EQ((oxVector<scCoBudgetAgent*>{other}), m_pBudget->GetBudgetAgents().GetAgents());
    EXPECT_FALSE(m_pBudget->GetFirmsInBusiness().Contains(agent));
    EXPECT_FALSE(m_pBudget->GetPrivateFirmsInBusiness().Contains(agent));
    EXPECT_FALSE(m_pBudget->GetBankruptFirms().Contains(agent));
    EXPECT_TRUE(m_pBudget->GetBlueprintAgents().IsEmpty());
    EXPECT_TRUE(m_pBudget->GetCityLinkAgents().IsEmpty());
}

TEST_F(BudgetManagerHeadless, FiveBudgetTurns)
{
    // A farm selling 900 with upkeep 200 and salaries 3 x 10 + 1 x 20, taxed at no firm-type
    // rate; a public town hall of upkeep 400 at capacity 50 with a minimum share of 25 %;
    // a road city link of upkeep 60 without expense categories.
    m_pBudget->SetMinPercentUpkeepCost(25.0f);
    Building farm;
    farm.upkeep = 200;
    farm.jobs = {3, 1};
    Building hall;
    hall.upkeep = 400;
    hall.isPublic = true;
    hall.categories = {"TOWNHALL", "UPKEEP"};
    Building road;
    road.upkeep = 60;
    road.cityLink = scETransportInterCity_road;
    ceEntity* farmEntity = NewBuilding(farm);
    SetSales(farmEntity, 900.0);
    scCoBudgetAgent* hallAgent = NewAgent(hall);
    hallAgent->GetCurrentTurn().m_uProdCapacityPercent = 50;
    scCoBudgetAgent* roadAgent = NewAgent(road);
    scCityAccount* city = m_pBudget->GetCityAccount();
    const f64 start = m_pBudget->GetCash();
    // The city history reads the city's figures after each turn.
    scHistoCity history;
    history.Init();
    history.FetchManagers();
    // By hand: the town hall pays ceil(100 + 300 x 0.5) = 250, subsidised as two shares of
    // 125; the road's deficit 60 is its subsidy but no category books it; the farm keeps
    // 900 - 200 - 50 = 650 and pays no tax. The city's expense is 250 a turn.
    const f64 cashFlow = -250.0;
    for (u32 turn = 1; turn <= 5; ++turn)
    {
        m_pBudget->ComputeBudget();
        // The history's public-services expense (the UPKEEP total) carries the subsidy: it
        // is the city's whole expense, and from the second turn the booked one too.
        ASSERT_TRUE(history.Update(0, 0));
        const scHistoMoney& money = history.GetCurrentStep()->Money;
        EXPECT_DOUBLE_EQ(250.0, money.PublicServicesExpense) << turn;
        EXPECT_DOUBLE_EQ(money.CityExpense, money.PublicServicesExpense) << turn;
        if (turn > 1)
        {
            EXPECT_DOUBLE_EQ(m_pBudget->GetBookedTurnExpense(), money.CityExpense) << turn;
        }
        EXPECT_DOUBLE_EQ(cashFlow, m_pBudget->GetTurnCashFlow()) << turn;
        // Both shares are upkeep lines of the city and count in its expense.
        EXPECT_DOUBLE_EQ(125.0, city->GetLineByText("UPKEEP", "TOWNHALL")) << turn;
        EXPECT_DOUBLE_EQ(125.0, city->GetLineByText("UPKEEP", "UPKEEP")) << turn;
        EXPECT_EQ(nullptr, city->FindCategoryByText("TOWNHALL")) << turn;
        EXPECT_DOUBLE_EQ(250.0, city->GetExpense()) << turn;
        // The account adds the average of the turn's cash flows but the last one, one turn late.
        const f64 cash = m_pBudget->GetCash();
        EXPECT_DOUBLE_EQ(start + cashFlow * (turn - 1), cash) << turn;
        // The booked figures of the turn end are those the cash moved by: none at the
        // first, whose only sample is carried over, then the town hall's 250 each turn.
        EXPECT_DOUBLE_EQ(0.0, m_pBudget->GetBookedTurnIncome()) << turn;
        EXPECT_DOUBLE_EQ(turn == 1 ? 0.0 : 250.0, m_pBudget->GetBookedTurnExpense()) << turn;
    }
    scCoBudgetAgent* farmAgent = AgentOf(farmEntity);
    EXPECT_DOUBLE_EQ(5 * 650.0, farmAgent->GetCash());
    EXPECT_DOUBLE_EQ(0.0, hallAgent->GetCash());
    EXPECT_DOUBLE_EQ(0.0, roadAgent->GetCash());
    EXPECT_EQ(5u, roadAgent->GetBalanceHistory().size());
}

// The agents' ordered list with its position table: random sequences of additions,
// removals, null entries and compactions checked after every step against a plain
// vector of the same agents in order.
namespace
{
// The list compares and stores agents' addresses without reading them: addresses
// inside one buffer stand for agents.
struct BudgetAgentListPool
{
    explicit BudgetAgentListPool(u32 count) : bytes(count * 16) {}
    scCoBudgetAgent* Agent(u32 i) { return reinterpret_cast<scCoBudgetAgent*>(bytes.data() + i * 16); }
    std::vector<unsigned char> bytes;
};

struct BudgetAgentListCase
{
    const char* name;
    u32 seed;
    u32 agents; // distinct addresses drawn from
    u32 steps;
    u32 addPercent; // the rest are removals, with a few null entries and compactions
};

// The list's slots without empty ones or null entries, the order kept.
std::vector<scCoBudgetAgent*> Listed(const scBudgetAgentList& list)
{
    std::vector<scCoBudgetAgent*> out;
    list.ForEach([&](scCoBudgetAgent* agent) { out.push_back(agent); });
    return out;
}

class BudgetAgentListModel : public ::testing::TestWithParam<BudgetAgentListCase>
{};

TEST_P(BudgetAgentListModel, MatchesAnOrderedVector)
{
    const BudgetAgentListCase& c = GetParam();
    BudgetAgentListPool pool(c.agents);
    scBudgetAgentList list;
    std::vector<scCoBudgetAgent*> model;
    std::mt19937 random(c.seed);
    for (u32 step = 0; step < c.steps; ++step)
    {
        scCoBudgetAgent* agent = pool.Agent(random() % c.agents);
        const bool listed = std::find(model.begin(), model.end(), agent) != model.end();
        const u32 draw = random() % 100;
        if (draw < c.addPercent)
        {
            ASSERT_EQ(!listed, list.PushBack(agent)) << "step " << step;
            if (!listed)
                model.push_back(agent);
        }
        else if (draw < 97)
        {
            // Half the removals go through the address form the manager uses.
            if (draw % 2 == 0)
                ASSERT_EQ(listed ? agent : nullptr, list.RemoveAt(agent)) << "step " << step;
            else
                ASSERT_EQ(listed, list.Remove(agent)) << "step " << step;
            if (listed)
                model.erase(std::find(model.begin(), model.end(), agent));
        }
        else if (draw < 99)
            ASSERT_TRUE(list.PushBack(nullptr));
        else
            list.Compact();
        ASSERT_EQ(model.size(), list.Size()) << "step " << step;
        const bool nowListed = std::find(model.begin(), model.end(), agent) != model.end();
        ASSERT_EQ(nowListed, list.Contains(agent)) << "step " << step;
        ASSERT_EQ(nowListed ? agent : nullptr, list.FindAt(agent)) << "step " << step;
        // After a removal the gaps are at most half the slots.
        if (listed && draw >= c.addPercent && draw < 97)
        {
            const oxVector<scCoBudgetAgent*>& slots = list.GetSlots();
            ASSERT_LE(2 * std::count(slots.begin(), slots.end(), nullptr), (long)slots.size()) << "step " << step;
        }
        if (step % 64 == 0 || model.size() < 4)
        {
            ASSERT_EQ(model, Listed(list)) << "step " << step;
        }
    }
    EXPECT_EQ(model, Listed(list));
    const oxVector<scCoBudgetAgent*> agents = list.GetAgents();
    EXPECT_EQ(model, std::vector<scCoBudgetAgent*>(agents.begin(), agents.end()));
    for (u32 i = 0; i < c.agents; ++i)
        EXPECT_EQ(std::find(model.begin(), model.end(), pool.Agent(i)) != model.end(), list.Contains(pool.Agent(i)));
    // Emptied one by one in random order, the list answers nothing more.
    std::shuffle(model.begin(), model.end(), random);
    for (scCoBudgetAgent* agent : model)
        ASSERT_EQ(agent, list.RemoveAt(agent));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(Listed(list).empty());
    EXPECT_FALSE(list.Remove(pool.Agent(0)));
    EXPECT_EQ(nullptr, list.FindAt(pool.Agent(0)));
}

INSTANTIATE_TEST_SUITE_P(Sequences, BudgetAgentListModel,
                         ::testing::Values(BudgetAgentListCase{"Growing", 1, 5000, 20000, 75},
                                           BudgetAgentListCase{"Balanced", 2, 300, 20000, 50},
                                           BudgetAgentListCase{"Shrinking", 3, 2000, 20000, 35},
                                           BudgetAgentListCase{"FewAgents", 4, 5, 2000, 50},
                                           // Long churn about the smallest table's fill limit: removal
                                           // marks pile up and must be cleared before the runs close.
                                           BudgetAgentListCase{"ChurnAtTableLimit", 5, 46, 60000, 55}),
                         [](const ::testing::TestParamInfo<BudgetAgentListCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BudgetAgentList, CompactionKeepsOrderAndDropsNullEntries)
{
    BudgetAgentListPool pool(8);
    scBudgetAgentList list;
    for (u32 i = 0; i < 4; ++i)
        ASSERT_TRUE(list.PushBack(pool.Agent(i)));
    ASSERT_TRUE(list.PushBack(nullptr));
    EXPECT_EQ(5u, list.GetSlots().size());
    EXPECT_EQ(4u, list.Size());
    // Two gaps and the null entry make three of five: the list closes them.
    EXPECT_TRUE(list.Remove(pool.Agent(1)));
    EXPECT_EQ(5u, list.GetSlots().size());
    EXPECT_EQ(pool.Agent(2), list.RemoveAt(pool.Agent(2)));
    EXPECT_EQ((oxVector<scCoBudgetAgent*>{pool.Agent(0), pool.Agent(3)}), list.GetSlots());
    // Positions after the compaction still answer.
    EXPECT_EQ(pool.Agent(3), list.FindAt(pool.Agent(3)));
    EXPECT_TRUE(list.PushBack(pool.Agent(1)));
    EXPECT_FALSE(list.PushBack(pool.Agent(3)));
    EXPECT_EQ((oxVector<scCoBudgetAgent*>{pool.Agent(0), pool.Agent(3), pool.Agent(1)}), list.GetSlots());
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.RemoveAt(pool.Agent(0)));
}

// Addresses drawn at random over the user address space (compared only, never read): only
// the listed ones answer, with removal marks in the probe runs and after two compactions.
TEST(BudgetAgentList, AnswersOnlyListedAgentsAmongRandomAddresses)
{
    const u32 count = 40000;
    std::mt19937_64 random(6);
    std::unordered_set<uintptr_t> drawn;
    while (drawn.size() < 2 * count)
        drawn.insert((uintptr_t)(random() & 0x7FFFFFFFFFF0ull));
    std::vector<scCoBudgetAgent*> listed, unlisted;
    for (uintptr_t address : drawn)
        (listed.size() < count ? listed : unlisted).push_back(reinterpret_cast<scCoBudgetAgent*>(address));
    scBudgetAgentList list;
    for (scCoBudgetAgent* agent : listed)
        ASSERT_TRUE(list.PushBack(agent));
    std::shuffle(listed.begin(), listed.end(), random);
    for (u32 removed : {0u, count / 2 - 1, 2u, count / 4})
    {
        for (u32 i = 0; i < removed; ++i)
            ASSERT_EQ(listed[i], list.RemoveAt(listed[i])) << i;
        listed.erase(listed.begin(), listed.begin() + removed);
        u32 wrongAnswers = 0;
        for (scCoBudgetAgent* agent : unlisted)
            wrongAnswers += list.Contains(agent) || list.FindAt(agent) || list.RemoveAt(agent);
        EXPECT_EQ(0u, wrongAnswers);
        for (scCoBudgetAgent* agent : listed)
            ASSERT_EQ(agent, list.FindAt(agent));
        EXPECT_EQ(listed.size(), list.Size());
    }
}

// Removed agents leave their slots at once for every form of read, also when an agent is
// listed again before the next read (its old slot empty, the new one at the end).
TEST(BudgetAgentList, RemovedAgentsLeaveEveryRead)
{
    using Slots = std::vector<scCoBudgetAgent*>;
    struct Read
    {
        const char* name;
        Slots (*read)(scBudgetAgentList& list);
        bool compacted; // the read answers without gaps
    };
    const Read reads[] = {
        {"GetSlots",
         [](scBudgetAgentList& list) {
             const oxVector<scCoBudgetAgent*>& slots = list.GetSlots();
             return Slots(slots.begin(), slots.end());
         },
         false},
        {"ForEach", [](scBudgetAgentList& list) { return Listed(list); }, true},
        {"GetAgents",
         [](scBudgetAgentList& list) {
             const oxVector<scCoBudgetAgent*> agents = list.GetAgents();
             return Slots(agents.begin(), agents.end());
         },
         true},
        {"Compact",
         [](scBudgetAgentList& list) {
             list.Compact();
             const oxVector<scCoBudgetAgent*>& slots = list.GetSlots();
             return Slots(slots.begin(), slots.end());
         },
         true},
    };
    for (const Read& r : reads)
    {
        BudgetAgentListPool pool(8);
        const auto a = [&](u32 i) { return pool.Agent(i); };
        scBudgetAgentList list;
        for (u32 i = 0; i < 6; ++i)
            ASSERT_TRUE(list.PushBack(a(i))) << r.name;
        EXPECT_EQ(a(1), list.RemoveAt(a(1))) << r.name;
        EXPECT_TRUE(list.Remove(a(4))) << r.name;
        EXPECT_TRUE(list.PushBack(a(1))) << r.name;
        EXPECT_EQ(
            (r.compacted ? Slots{a(0), a(2), a(3), a(5), a(1)} : Slots{a(0), nullptr, a(2), a(3), nullptr, a(5), a(1)}),
            r.read(list))
            << r.name;
        // A second round after the read: the first removals stay gone, the new one is seen.
        EXPECT_EQ(a(1), list.RemoveAt(a(1))) << r.name;
        EXPECT_TRUE(list.PushBack(a(6))) << r.name;
        EXPECT_EQ((r.compacted ? Slots{a(0), a(2), a(3), a(5), a(6)}
                               : Slots{a(0), nullptr, a(2), a(3), nullptr, a(5), nullptr, a(6)}),
                  r.read(list))
            << r.name;
        EXPECT_EQ(5u, list.Size()) << r.name;
    }
}
} // namespace

// The budget computation of a turn's first step closes the turn before, the one its samples
// were taken in, and tells every manager so with that turn's number; the city clock's turn 0
// has no step and is no month of the city, so its close is not told. Run at a later step it
// closes the running turn.
TEST_F(BudgetManager, ComputingTheBudgetTellsTheTurnItClosed)
{
    struct Listener : public cmBaseManager
    {
        Listener() { m_sName = "TurnCloseListener"; }
        void OnNotify(s32 type, s32 param, void*) override
        {
            if (type == E_NOTIFY_TURN_CLOSED)
                m_vClosed.push_back(param);
        }
        std::vector<s32> m_vClosed;
    };
    Listener listener;
    ASSERT_TRUE(listener.Init());
    scTimer* clock = m_pTime->GetCityTimer();
    ASSERT_NE(nullptr, clock);
    const struct
    {
        u32 turn, step;
        std::vector<s32> told;
    } rows[] = {
        {1, 0, {}}, {2, 0, {1}}, {13, 0, {12}}, {5, 30, {5}}, {0, 0, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "turn " << row.turn << " step " << row.step);
        listener.m_vClosed.clear();
        clock->SetCounters(row.turn, row.step, 0);
        m_pBudget->ComputeBudget();
        EXPECT_EQ(row.told, listener.m_vClosed);
    }
    listener.Exit();
}
