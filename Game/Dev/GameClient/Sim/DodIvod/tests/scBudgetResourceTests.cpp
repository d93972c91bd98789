// The budget agents read the resource agents: the money values of their flows in
// the turn budget, the city links' productions in the link totals, and the resource
// problems of a firm in its emigration wish score.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "pesSimParams.h"
#include "scResourceAgentBudgetTestSupport.h"
#include "scCoResourceAgent.h"
#include "scPsResourceAgent.h"
#include "slaLayerManager.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

namespace
{
// The firm emigration wish score and the resource problem counts it reads.
class ResourceManagerScore : public ResourceAgentBudget
{
protected:
    // Goes from the resource agent to its entity and on to the budget component there. The cast is
    // unchecked, so the entity must carry such a component.
    static scCoBudgetAgent* BudgetOf(scCoResourceAgent* agent)
    {
        return static_cast<scCoBudgetAgent*>(agent->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    }
    // A firm (food and goods made, goods needed) created in that turn, computed this turn
    // with that margin.
    scCoResourceAgent* NewFirm(s32 created, f32 margin, s32 cityLink = scETransportInterCity_no)
    {
        scCoResourceAgent* agent = NewProducer(cityLink, {{"food", 5}, {"goods", 2}});
        scCoBudgetAgent* budget = BudgetOf(agent);
        budget->SetCreationTurn(created);
        // Reads the clock at the time of creation, so a test has to call SetTurn before NewFirm.
        // Otherwise the margin would be marked as computed in another turn.
        budget->SetLastUpdateTurn((s32)m_pTime->GetActiveTurn());
        budget->GetCurrentTurn().m_fMargin = margin;
        return agent;
    }
    // Gathers the return value and the four outputs of one score call, so that a table row can
    // state them together. The flags stand in the order young, eco, res.
    struct Score
    {
        bool ok;
        f32 score;
        bool young, eco, res;
    };
    Score ScoreOf(scCoResourceAgent* agent) const
    {
        // The flags start as true and the score as 0, the opposite of what a refused firm must
        // give, so an output the call leaves unwritten shows up as a failure.
        Score s{false, 0.0f, true, true, true};
        s.ok = m_pBudget->CalcFirmEmigrationWishScore(BudgetOf(agent), s.score, s.young, s.eco, s.res);
        return s;
    }
    void SetHealth(const char* type, srsERessourceHealth health)
    {
        // The state is written to the resource type held by the manager, not to one agent's flow.
        // It reaches each agent using that resource and lasts until it is set again.
        m_pResources->FindResourceByName(oxFixedString(type))->GetState().m_eHealthState = health;
    }
};
} // namespace

TEST_F(ResourceManagerScore, ProblemCountsOfAnAgent)
{
    // The firm both makes and needs goods, yet a heavy state of goods counts once: over-production
    // through the produced flow, under-production through the required one. In the last row food
    // gives the 1 over, and the flag on the required flow gives the 1 flagged.
    const struct
    {
        const char* what;
        const char* type;
        srsERessourceHealth health;
        bool flagRequired;
        u32 over, under, flagged;
    } cases[] = {
        {"all normal", "goods", srsERessourceHealth_Normal, false, 0, 0, 0},
        {"goods over-produced: its produced flow", "goods", srsERessourceHealth_HeavyOverProduction, false, 1, 0, 0},
        {"goods under-produced: its required flow", "goods", srsERessourceHealth_HeavyUnderProduction, false, 0, 1, 0},
        {"a light state counts nothing", "food", srsERessourceHealth_LightOverProduction, false, 0, 0, 0},
        {"a flagged required flow", "food", srsERessourceHealth_HeavyOverProduction, true, 1, 0, 1},
    };
    for (const auto& c : cases)
    {
        // Both resources go back to normal first, because the state set by the row before would
        // otherwise still be counted in this one.
        SetHealth("food", srsERessourceHealth_Normal);
        SetHealth("goods", srsERessourceHealth_Normal);
        SetHealth(c.type, c.health);
        scCoResourceAgent* agent = NewFirm(-1, 0.0f);
        agent->GetRequiredFlows()[0].SetHasProblem(c.flagRequired);
        // Starting at 9 makes a count that the call does not write differ from each expected
        // value.
        u32 over = 9, under = 9, flagged = 9;
        m_pResources->GetAgentProblemCounts(agent, over, under, flagged);
        EXPECT_EQ(over, c.over) << c.what;
        EXPECT_EQ(under, c.under) << c.what;
        EXPECT_EQ(flagged, c.flagged) << c.what;
    }
    // A flow whose resource has no type counts only as flagged.
    scCoResourceAgent* agent = NewFirm(-1, 0.0f);
    // Added to an agent created while food is still heavily over-produced from the last row. The
    // flag of this flow is counted, while its missing type adds nothing to the over or under
    // counts.
    srsResourceFlow untyped;
    untyped.SetHasProblem(true);
    agent->GetProducedFlows().push_back(untyped);
    u32 over = 9, under = 9, flagged = 9;
    m_pResources->GetAgentProblemCounts(agent, over, under, flagged);
    EXPECT_EQ(flagged, 1u);
    EXPECT_EQ(over, 1u); // food is still heavily over-produced
    agent->GetProducedFlows().pop_back();
    // Checked before the null call, which raises an assert of its own. That call still writes all
    // three outputs, so their sum falls to 0.
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
    m_pResources->GetAgentProblemCounts(nullptr, over, under, flagged);
    EXPECT_EQ(over + under + flagged, 0u);
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ASSERT, "NULL pointer!"));
}

TEST_F(ResourceManagerScore, ScoresOfFirms)
{
    // Never passed to a call, yet the limits 5 and 3 used by the rows come from these fields, so
    // the object has to live through the whole loop.
    pesSimParams params;
    params.m_uCompanyNbTurnsTooYoungToDie = 3;
    params.m_uCompanyNbTurnsMarginAvg = 5;
    SetTurn(20);
    const struct
    {
        const char* what;
        // With the clock at 20 the age is 20 minus this value. 17 gives 3 turns, which is not
        // below 3 but is below 5; 25 gives -5, which counts as young.
        s32 created;
        f32 margin;
        bool problems; // one flagged flow and one over-produced flow
        // The expected scores fit one sum: 100 minus the margin, plus 100 for an old firm, plus
        // 500 more when it is also losing money. With a margin of -2 that is 102 + 100 + 500 =
        // 702, and the resource problems add 111 to make 813. A young firm earning 40 gets only
        // 100 - 40 = 60.
        Score expected;
    } cases[] = {
        {"old and losing money", 1, -2.0f, false, {true, 702.0f, false, true, false}},
        {"old, losing money, resource problems", 1, -2.0f, true, {true, 813.0f, false, true, true}},
        {"old and earning", 1, 30.0f, false, {true, 170.0f, false, false, false}},
        {"young", 19, 40.0f, false, {true, 60.0f, true, false, false}},
        {"no creation turn: young", -1, 40.0f, false, {true, 60.0f, true, false, false}},
        // The larger of W (5) and Y (3) decides the age.
        {"4 turns old: young", 16, -2.0f, false, {true, 102.0f, true, false, false}},
        {"5 turns old: old", 15, -2.0f, false, {true, 702.0f, false, true, false}},
        {"3 turns old: old enough to die, young in the score", 17, 40.0f, false, {true, 60.0f, true, false, false}},
        {"created after the clock's turn: young", 25, 0.0f, false, {true, 100.0f, true, false, false}},
    };
    for (const auto& c : cases)
    {
        SetHealth("goods", c.problems ? srsERessourceHealth_HeavyOverProduction : srsERessourceHealth_Normal);
        scCoResourceAgent* agent = NewFirm(c.created, c.margin);
        agent->GetProducedFlows()[0].SetHasProblem(c.problems);
        const Score s = ScoreOf(agent);
        EXPECT_EQ(s.ok, c.expected.ok) << c.what;
        EXPECT_FLOAT_EQ(s.score, c.expected.score) << c.what;
        EXPECT_EQ(s.young, c.expected.young) << c.what;
        EXPECT_EQ(s.eco, c.expected.eco) << c.what;
        EXPECT_EQ(s.res, c.expected.res) << c.what;
        // Too young to die only below Y (3) turns.
        EXPECT_EQ(c.created == -1 || c.created > 17, m_pBudget->IsFirmTooYoungToDie(BudgetOf(agent))) << c.what;
    }
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}

TEST_F(ResourceManagerScore, FirmsThatCannotGoBankruptHaveNoScore)
{
    SetTurn(20);
    // Over-produced goods, a flagged flow, an age of 19 turns and a negative margin would each
    // count in a score. The false flags below therefore come from the refusal and not from a firm
    // without problems.
    SetHealth("goods", srsERessourceHealth_HeavyOverProduction);
    const struct
    {
        const char* what;
        s32 cityLink;
        // Applied after creation to turn an ordinary firm into one that cannot go bankrupt. The
        // city link row needs nothing here, since its link is chosen when the agent is made.
        std::function<void(scCoBudgetAgent*)> make;
    } cases[] = {
        {"public", scETransportInterCity_no, [](scCoBudgetAgent* b) { b->GetProto()->m_bIsPublicBuilding = true; }},
        {"protected", scETransportInterCity_no,
         [](scCoBudgetAgent* b) { b->GetProto()->m_bHasFinancialProtection = true; }},
        {"annex", scETransportInterCity_no, [](scCoBudgetAgent* b) { b->GetProto()->m_bIsAnnexBuilding = true; }},
        {"blueprint", scETransportInterCity_no,
         [](scCoBudgetAgent* b) { b->GetProto()->m_Blueprint = oxFixedString("Plan"); }},
        {"city link", scETransportInterCity_road, [](scCoBudgetAgent*) {}},
        {"bankrupt", scETransportInterCity_no, [](scCoBudgetAgent* b) { b->SetBankruptFlag(1); }},
        {"no section", scETransportInterCity_no, [](scCoBudgetAgent* b) { b->SetProto(nullptr); }},
    };
    for (const auto& c : cases)
    {
        scCoResourceAgent* agent = NewFirm(1, -2.0f, c.cityLink);
        agent->GetProducedFlows()[0].SetHasProblem(true);
        scCoBudgetAgent* budget = BudgetOf(agent);
        // Kept because the "no section" row sets the pointer to null; the end of the loop body
        // puts it back.
        scPsBudgetAgent* section = budget->GetProto();
        // Shows that the firm could go bankrupt before the change, so the refusal that follows is
        // owed to this row alone. The city link is exempt, being excluded from the start.
        EXPECT_TRUE(budget->CanGoBankrupt() || c.cityLink != scETransportInterCity_no) << c.what;
        c.make(budget);
        EXPECT_FALSE(budget->CanGoBankrupt()) << c.what;
        const Score s = ScoreOf(agent);
        EXPECT_FALSE(s.ok) << c.what;
        // The most negative finite float stands for "no score", so a refused firm ranks below a
        // firm with an ordinary score.
        EXPECT_EQ(s.score, std::numeric_limits<f32>::lowest()) << c.what;
        EXPECT_FALSE(s.young || s.eco || s.res) << c.what;
        budget->SetProto(section);
    }
    f32 score = 0.0f;
    bool young = true, eco = true, res = true;
    // A null agent gives the same outputs as a refused firm and raises an assert besides.
    EXPECT_FALSE(m_pBudget->CalcFirmEmigrationWishScore(nullptr, score, young, eco, res));
    EXPECT_EQ(score, std::numeric_limits<f32>::lowest());
    EXPECT_FALSE(young || eco || res);
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ASSERT,
                                 "pesManagerBuilding::CalcFirmEmigrationWishScore : NULL pointer scCoBudgetAgent!"));
}

TEST_F(ResourceAgentBudget, FlowValuesInTheTurnBudget)
{
    // Sold is the sum over both produced flows, 250 + 50 = 300, and paid is the single required
    // flow, 120. Each ignore flag zeroes its own side and leaves the other as it was.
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
        // The flags belong to the section and are read when the turn budget is computed, so they
        // are set before UpdateTurnBudget.
        budget->GetProto()->m_bIgnoreResourcesSold = c.ignoreSold;
        budget->GetProto()->m_bIgnoreResourcesPaid = c.ignorePaid;
        budget->UpdateTurnBudget();
        EXPECT_EQ(budget->GetCurrentTurn().m_dResourceSold, c.sold);
        EXPECT_EQ(budget->GetCurrentTurn().m_dResourcePaid, c.paid);
    }
}

TEST_F(ResourceAgentBudget, CityLinkResourceTotals)
{
    // The flat 3.2 of the road layer becomes a range of 4, rounded up, and the 0.0 of the rail
    // layer stays 0. A link with a planet range of 9 gets 9.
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
        // Food stands second in the list, so a total taken from the first flow would be wrong. The
        // link without food has no food flow at all, rather than one of amount 0.
        scCoResourceAgent* agent = l.food ? NewProducer(l.link, {{"goods", 1}, {"food", l.food}}, l.planetRange)
                                          : NewProducer(l.link, {{"goods", 1}}, l.planetRange);
        // The range is worked out per agent here, before the totals are asked for, because it
        // decides whether the link's food enters the inter-city sum.
        static_cast<scCoBudgetAgent*>(agent->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE))
            ->UpdateCityLinkInterCityRange();
    }
    NewProducer(scETransportInterCity_no, {{"food", 100}}); // no link: never counted
    const struct
    {
        // As a filter, the "no" value selects links of both kinds, although on an agent it means
        // no link. Road gives 10 + 2 = 12 with a range; rail adds 5 to the total only, making 17,
        // and the largest range is 9.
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
        // 99 is no expected result, so an output left unwritten fails its check.
        u32 interCity = 99, total = 99, largest = 99;
        m_pBudget->GetCityLinkResourceTotals(c.filter, oxFixedString("food"), interCity, total, largest);
        EXPECT_EQ(interCity, c.interCity) << c.filter;
        EXPECT_EQ(total, c.total) << c.filter;
        EXPECT_EQ(largest, c.largest) << c.filter;
    }
}
