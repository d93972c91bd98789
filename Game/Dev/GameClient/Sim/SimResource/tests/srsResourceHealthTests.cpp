// The resource manager's judgement of each type's health state and price, the
// change notices, the persistent problem reports and the firm they flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../DodIvod/tests/scResourceAgentBudgetTestSupport.h"
#include "oxMem.h"
#include "oxXML.h"
#include "pesSimParams.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "srsResourceLuaRecorder.h"
#include "srsResourceParams.h"

namespace
{
// What a firm of the tests has of a company.
enum srsETestCompany
{
    srsETestCompany_NoAgent,   // no company agent
    srsETestCompany_NoCompany, // a company agent outside any company
    srsETestCompany_Member,    // a company agent in a company
};

// Tests built on it write a type's production and consumption, run UpdateHealthStates, then
// compare the type's state and price with what is expected, along with the script calls the
// recorder caught. Firms are added where a test needs someone to carry a problem flag.
class ResourceManagerHealth : public ResourceAgentBudget
{
protected:
    void SetUp() override
    {
        ResourceAgentBudget::SetUp();
        // The pool comes before the pattern below, which names this component type among its
        // parts.
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", srsResourceManager::E_COMPANY_AGENT_COMPONENT);
        m_pCompanyPattern =
            m_pWorld->AddPattern("COMPANYRESOURCEBUILDING",
                                 {"SCCOBUDGETAGENT", "SCCORESOURCEAGENT", "SGMCOCOMPANYAGENT"}, {"SBCOENTITYPOSITION"});
        // The ratio judged is production divided by consumption. With these values a ratio under
        // 0.8 is a heavy shortage, one between 0.8 and 0.95 a light shortage, 0.95 is already
        // Normal, above 1.1 is a light surplus and above 2.0 a heavy one. The expected results
        // below depend on these numbers.
        m_pResources->m_fResourceRateThresholdVeryHigh = 0.8f;
        m_pResources->m_fResourceRateThresholdHigh = 0.95f;
        m_pResources->m_fResourceRateThresholdLow = 1.1f;
        m_pResources->m_fResourceRateThresholdVeryLow = 2.0f;
        m_pLua = std::make_unique<srsResourceLuaRecorder>();
        // Turn 20 leaves room for firm ages: a firm created in turn 1 counts as old, one created
        // in turn 20 as young.
        SetTurn(20);
    }
    void TearDown() override
    {
        // The recorder's destructor destroys the script manager, so it goes before the base class
        // tears down its own part, the reverse of SetUp.
        m_pLua.reset();
        ResourceAgentBudget::TearDown();
    }
    // The name must match in case, and the result is not checked for null: pass the name of a
    // listed type.
    srsResourceType* Type(const char* name) const { return m_pResources->FindResourceByName(oxFixedString(name)); }
    void SetFigures(const char* name, s32 production, s32 consumption)
    {
        Type(name)->GetState().m_iCityProductionCurrent = production;
        Type(name)->GetState().m_iCityConsumptionCurrent = consumption;
    }
    // An old private firm in business (goods needed, food and goods made) with that margin.
    scCoResourceAgent* PrivateFirm(f32 margin, s32 created = 1, srsETestCompany company = srsETestCompany_NoAgent)
    {
        // The new firm's components follow m_pResourcePattern, so the member is swapped for this
        // one call and put back; otherwise later firms would get a company agent too.
        ceEntityPattern* plain = m_pResourcePattern;
        if (company != srsETestCompany_NoAgent)
            m_pResourcePattern = m_pCompanyPattern;
        scCoResourceAgent* agent = NewProducer(scETransportInterCity_no, {{"food", 5}, {"goods", 2}});
        m_pResourcePattern = plain;
        // The cast holds because a Member firm was built from the company pattern, which includes
        // this component. A NoCompany firm has the component but no company set here.
        if (company == srsETestCompany_Member)
            static_cast<sgmCoCompanyAgent*>(
                agent->GetEntity()->GetComponent(srsResourceManager::E_COMPANY_AGENT_COMPONENT))
                ->SetCompany(&m_oCompany);
        scCoBudgetAgent* budget = AgentOf(agent->GetEntity());
        budget->SetCreationTurn(created);
        budget->SetLastUpdateTurn((s32)m_pTime->GetActiveTurn());
        budget->GetCurrentTurn().m_fMargin = margin;
        // The list holds plain pointers, so a test that destroys the entities must also clear it
        // before the next judgement.
        m_pBudget->GetPrivateFirmsInBusiness().PushBack(budget);
        return agent;
    }
    // Each judgement in a new turn; the update counts (1, 2, ...) whose judgement reported.
    std::vector<u32> ReportingUpdates(u32 updates)
    {
        std::vector<u32> reported;
        for (u32 i = 1; i <= updates; ++i)
        {
            // A type does not report twice in one simulation step, so each pass moves to a fresh
            // turn: 21, 22 and so on. Each call of this helper starts at 21 again, so callers
            // begin with a fresh type state.
            m_pTime->GetActiveTimer()->SetCounters(20 + i, 0, 0);
            m_pResources->UpdateHealthStates();
            // Take empties the record on each pass, so state change notices are dropped here as
            // well and nothing from these updates is left for the caller.
            for (const std::string& call : m_pLua->Take())
                if (call.rfind("OnResourceProblem(", 0) == 0)
                    reported.push_back(i);
        }
        return reported;
    }

    std::unique_ptr<srsResourceLuaRecorder> m_pLua;
    sgmCompany m_oCompany;
    ceEntityPattern* m_pCompanyPattern = nullptr;
};
} // namespace

TEST_F(ResourceManagerHealth, StatesAndPricesFromTheRatio)
{
    const struct
    {
        const char* what;
        s32 production, consumption;
        srsERessourceHealth forced, before, after;
        // Light states are priced halfway between the internal price and the limit: (5 + 100) / 2
        // = 52.5 for a shortage, (5 + 1) / 2 = 3 for a surplus. Heavy states go to the limit
        // itself.
        f32 price; // internal 5, minimum 1, maximum 100
    } cases[] = {
        {"90 of 100 with T_vh 0.8 and T_h 0.95: light shortage", 90, 100, srsERessourceHealth_Undefined,
         srsERessourceHealth_Normal, srsERessourceHealth_LightUnderProduction, 52.5f},
        {"a ratio equal to T_h is Normal", 95, 100, srsERessourceHealth_Undefined,
         srsERessourceHealth_LightUnderProduction, srsERessourceHealth_Normal, 5.0f},
        {"below T_vh: heavy shortage at the maximum", 79, 100, srsERessourceHealth_Undefined,
         srsERessourceHealth_Normal, srsERessourceHealth_HeavyUnderProduction, 100.0f},
        {"above T_l: light surplus", 150, 100, srsERessourceHealth_Undefined, srsERessourceHealth_Normal,
         srsERessourceHealth_LightOverProduction, 3.0f},
        {"above T_vl: heavy surplus at the minimum", 201, 100, srsERessourceHealth_Undefined,
         srsERessourceHealth_Normal, srsERessourceHealth_HeavyOverProduction, 1.0f},
        {"forced heavy surplus whatever the ratio", 100, 100, srsERessourceHealth_HeavyOverProduction,
         srsERessourceHealth_Normal, srsERessourceHealth_HeavyOverProduction, 1.0f},
        {"consumption 0: the internal price, the state frozen", 50, 0, srsERessourceHealth_HeavyOverProduction,
         srsERessourceHealth_HeavyUnderProduction, srsERessourceHealth_HeavyUnderProduction, 5.0f},
        {"a forced value outside the states keeps the price", 100, 100, (srsERessourceHealth)9,
         srsERessourceHealth_Normal, (srsERessourceHealth)9, 42.0f},
    };
    for (const auto& c : cases)
    {
        srsResourceTypeState& state = Type("food")->GetState();
        state.m_eHealthState = c.before;
        state.m_eForcedHealthState = c.forced;
        // Starting from 4 tells the outcomes apart: 5 when the state stays, 1 when it changes, 4
        // when zero consumption freezes it.
        state.m_uNbStepsSinceStateChanged = 4;
        // None of the expected prices is 42 except where the price must be left alone, as with the
        // forced value 9.
        state.m_fCityPrice = 42.0f;
        SetFigures("food", c.production, c.consumption);
        m_pResources->UpdateHealthStates();
        EXPECT_EQ(state.m_eHealthState, c.after) << c.what;
        EXPECT_FLOAT_EQ(state.m_fCityPrice, c.price) << c.what;
        // Consumption 0 gives no ratio, and then even a forced state is not applied. The forced
        // value 9 does count as a move from Normal: the steps restart and the notice goes out.
        const bool moved = c.consumption != 0 && c.after != c.before;
        EXPECT_EQ(state.m_uNbStepsSinceStateChanged, moved ? 1u : c.consumption ? 5u : 4u) << c.what;
        const std::vector<std::string> calls = m_pLua->Take();
        // The notice gives the new state before the old one, and the bonus call follows it. A
        // state that stays makes no call.
        const std::vector<std::string> expected =
            moved ? std::vector<std::string>{"NotifyRessourceHealthStateChange(food," + std::to_string((int)c.after) +
                                                 "," + std::to_string((int)c.before) + ")",
                                             "UpdateCitizenBonusMalusSatisRes()"}
                  : std::vector<std::string>{};
        EXPECT_EQ(calls, expected) << c.what;
    }
}

// The recount after a load judges the states and prices but counts no step for a
// state that stays, so the saved count goes on as it ran; a change still counts.
TEST_F(ResourceManagerHealth, TheRecountAfterALoadCountsNoStepForAStateThatStays)
{
    const struct
    {
        const char* what;
        s32 production;
        bool countStep;
        srsERessourceHealth after;
        u32 steps;
        f32 price;
    } cases[] = {
        {"a step: Normal stays and counts", 100, true, srsERessourceHealth_Normal, 5, 5.0f},
        {"after a load: Normal stays, uncounted", 100, false, srsERessourceHealth_Normal, 4, 5.0f},
        {"after a load: a change still starts over", 90, false, srsERessourceHealth_LightUnderProduction, 1, 52.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        srsResourceTypeState& state = Type("food")->GetState();
        state.m_eHealthState = srsERessourceHealth_Normal;
        state.m_eForcedHealthState = srsERessourceHealth_Undefined;
        state.m_uNbStepsSinceStateChanged = 4;
        state.m_fCityPrice = 42.0f;
        SetFigures("food", c.production, 100);
        // The flag matters for a state that stays: 4 becomes 5 with it and remains 4 without it.
        // The price leaves 42 either way, so an uncounted pass still judges in full.
        m_pResources->UpdateHealthStates(c.countStep);
        EXPECT_EQ(c.after, state.m_eHealthState);
        EXPECT_EQ(c.steps, state.m_uNbStepsSinceStateChanged);
        EXPECT_FLOAT_EQ(c.price, state.m_fCityPrice);
        m_pLua->Take();
    }
}

TEST_F(ResourceManagerHealth, ThresholdsOfTheConsumptionFileComeFirst)
{
    oxXML document;
    ASSERT_TRUE(document.Parse(
        "<resources><consumption><citizenrange min=\"0\" max=\"10\"><resources><food>1</food></resources>"
        "<threshold><resourceratethresholdveryhigh>0.2</resourceratethresholdveryhigh>"
        "<resourceratethresholdhigh>0.3</resourceratethresholdhigh>"
        "<resourceratethresholdverylow>5</resourceratethresholdverylow>"
        "<resourceratethresholdlow>4</resourceratethresholdlow></threshold></citizenrange></consumption></resources>"));
    auto* params = OX_NEW(srsResourceManager::E_TYPE_POOL) srsResourceParams();
    ASSERT_TRUE(params->ReadDocument(document));
    // Zero falls in the document's single range, 0 to 10, and this call selects it, so it comes
    // before the thresholds are asked for.
    params->UpdateConsumption(0);
    m_pResources->SetResourceParams(params);
    // The four outputs share one type and come as very high, high, very low, low, so a swapped
    // pair would still compile. The document gives each a different value to show up such a mix.
    f32 veryHigh = 0, high = 0, veryLow = 0, low = 0;
    m_pResources->GetHealthThresholds(veryHigh, high, veryLow, low);
    EXPECT_EQ((std::vector<f32>{veryHigh, high, veryLow, low}), (std::vector<f32>{0.2f, 0.3f, 5.0f, 4.0f}));
    // 0.9 is a light shortage by the manager's thresholds, Normal by the file's.
    SetFigures("food", 90, 100);
    m_pResources->UpdateHealthStates();
    EXPECT_EQ(Type("food")->GetState().m_eHealthState, srsERessourceHealth_Normal);
}

TEST_F(ResourceManagerHealth, PersistentProblemsReportAtTheirRhythm)
{
    // The manager is never handed this object, yet its delay and modulo decide the results, so it
    // has to live as long as the judgements do.
    pesSimParams params;
    const struct
    {
        const char* what;
        // The delay D is the step count of the first report and the modulo K the distance between
        // reports: D 3 and K 5 give 3, 3 + 5 = 8 and 8 + 5 = 13. The update that enters the state
        // has count 1 and does not report, even with D 1.
        u32 delay, modulo;
        std::vector<u32> updates; // of 14, counted from the update that enters the state
        // Undefined forces nothing, so the ratio 10 / 100 = 0.1 makes a heavy shortage. A forced
        // state replaces that result, for the reports too.
        srsERessourceHealth forced = srsERessourceHealth_Undefined;
    } cases[] = {
        {"D 3, K 5: counts 3, 8, 13", 3, 5, {3, 8, 13}},
        {"D 1, K 1: from the second update", 1, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"K 0 acts as 1", 12, 0, {12, 13, 14}},
        {"the defaults D 90, K 30: nothing within 14 updates", 90, 30, {}},
        {"a forced heavy surplus reports as a computed one", 3, 5, {3, 8, 13}, srsERessourceHealth_HeavyOverProduction},
        {"a forced light state never reports", 1, 1, {}, srsERessourceHealth_LightOverProduction},
    };
    for (const auto& c : cases)
    {
        params.m_uRessourceHealthStateProblemStepDelay = c.delay;
        params.m_uRessourceHealthStateProblemStepModulo = c.modulo;
        srsResourceTypeState& state = Type("goods")->GetState();
        // The state also holds the turn of the last report, and turns start at 21 again for each
        // case, so a leftover value could silence a report. The forced state is set afterwards
        // because this reset would wipe it.
        state = srsResourceTypeState();
        state.m_eForcedHealthState = c.forced;
        SetFigures("goods", 10, 100);
        EXPECT_EQ(ReportingUpdates(14), c.updates) << c.what;
        // A second judgement in the same simulation step does not report again.
        if (!c.updates.empty() && c.updates.back() == 14)
        {
            // The count reaches the delay again, in the step of the last report.
            state.m_uNbStepsSinceStateChanged = c.delay - 1;
            // With D 12 the count goes from 11 to 12, which did report at update 12. The clock has
            // not moved since update 14, so the silence comes from the step and not from the
            // count.
            m_pResources->UpdateHealthStates();
            EXPECT_TRUE(m_pLua->Take().empty()) << c.what;
        }
    }
}

TEST_F(ResourceManagerHealth, ProblemsFlagOneFirmAndLeavingClearsTheFlags)
{
    pesSimParams params;
    // D 2 and K 1 let the second update report, so two updates are enough to place a flag.
    params.m_uRessourceHealthStateProblemStepDelay = 2;
    params.m_uRessourceHealthStateProblemStepModulo = 1;
    const struct
    {
        const char* what;
        // A lower margin scores higher: -20 wins over 10. The creation turns below need one entry
        // for each margin.
        std::vector<f32> margins;
        std::vector<s32> created; // the creation turn of each firm
        s32 flagged;              // the firm that gets the flag, -1 for none
        // May be shorter than the margins: firms beyond its end get no company agent.
        std::vector<srsETestCompany> companies = {};
    } cases[] = {
        {"equal scores: the later firm", {10.0f, 10.0f}, {1, 1}, 1},
        {"the larger score: the first", {-20.0f, 10.0f}, {1, 1}, 0},
        {"a young firm is passed over", {-20.0f, 10.0f}, {20, 1}, 1},
        {"no firm qualifies: the call, no flag", {-20.0f}, {20}, -1},
        {"a company member is passed over",
         {-20.0f, 10.0f},
         {1, 1},
         1,
         {srsETestCompany_Member, srsETestCompany_NoAgent}},
        {"a company agent outside any company counts",
         {-20.0f, 10.0f},
         {1, 1},
         0,
         {srsETestCompany_NoCompany, srsETestCompany_NoAgent}},
        {"only company members: the call, no flag", {-20.0f}, {1}, -1, {srsETestCompany_Member}},
    };
    for (const auto& c : cases)
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pBudget->GetPrivateFirmsInBusiness().Clear();
        // ReportingUpdates leaves the clock at turn 22. Going back to 20 gives the firms of each
        // case the same ages and last update turn.
        SetTurn(20);
        std::vector<scCoResourceAgent*> firms;
        for (size_t i = 0; i < c.margins.size(); ++i)
            firms.push_back(PrivateFirm(c.margins[i], c.created[i],
                                        i < c.companies.size() ? c.companies[i] : srsETestCompany_NoAgent));
        Type("goods")->GetState() = srsResourceTypeState();
        SetFigures("goods", 10, 100);
        ReportingUpdates(2);
        // The first required flow is goods, the type in shortage. With flagged at -1 no index
        // matches, so each firm must be without the flag.
        for (size_t i = 0; i < firms.size(); ++i)
            EXPECT_EQ(firms[i]->GetRequiredFlows()[0].HasProblem(), (s32)i == c.flagged) << c.what << " firm " << i;
        // From a heavy to a light shortage: the flags go, one notice, one bonus call.
        SetFigures("goods", 90, 100);
        m_pResources->UpdateHealthStates();
        for (scCoResourceAgent* firm : firms)
            EXPECT_FALSE(firm->GetRequiredFlows()[0].HasProblem()) << c.what;
        // State 1 is the light shortage of 90 / 100 = 0.9, and 0 the heavy one it left.
        EXPECT_EQ(m_pLua->Take(), (std::vector<std::string>{"NotifyRessourceHealthStateChange(goods,1,0)",
                                                            "UpdateCitizenBonusMalusSatisRes()"}))
            << c.what;
    }
    // A heavy surplus flags a produced flow of the food makers.
    ceTestWorld::DestroyEntities(m_vEntities);
    m_pBudget->GetPrivateFirmsInBusiness().Clear();
    scCoResourceAgent* maker = PrivateFirm(0.0f);
    Type("food")->GetState() = srsResourceTypeState();
    // 500 / 100 = 5 is above 2.0, a heavy surplus.
    SetFigures("food", 500, 100);
    ReportingUpdates(2);
    // A surplus concerns the firms that make the type, so the flag sits on food, the first
    // produced flow, and the needed goods stay unflagged.
    EXPECT_TRUE(maker->GetProducedFlows()[0].HasProblem());
    EXPECT_FALSE(maker->GetRequiredFlows()[0].HasProblem());
}

TEST_F(ResourceManagerHealth, ReportsCarryTheKeyIntact)
{
    pesSimParams params;
    params.m_uRessourceHealthStateProblemStepDelay = 2;
    params.m_uRessourceHealthStateProblemStepModulo = 1;
    // The name holds a quote, a bracket and Lua's comment sign. Pasted into script text it would
    // end the string early, so an intact argument shows that the key travels as a value.
    srsResourceType* odd = m_pResources->AddResourceType("q\")print(1)--");
    SetFigures("q\")print(1)--", 1, 100);
    // This update enters the heavy shortage (1 / 100) with count 1, and its notice is dropped. The
    // judgement at turn 40 raises the count to 2, the delay, and reports.
    ReportingUpdates(1);
    m_pTime->GetActiveTimer()->SetCounters(40, 0, 0);
    m_pResources->UpdateHealthStates();
    // The key is in upper case, unlike the name given above, so the expected call is built from
    // the key itself.
    const std::string key = odd->GetProto().GetKey().c_str();
    EXPECT_NE(key.find("\")PRINT(1)--"), std::string::npos);
    EXPECT_EQ(m_pLua->Take(), (std::vector<std::string>{"OnResourceProblem(" + key + ",0)"}));
    u32 turn = 0, step = 0;
    ASSERT_TRUE(m_pTime->GetTurnAndStep(turn, step));
    // A report stamps the type with the turn in which it was made.
    EXPECT_EQ(odd->GetState().m_uLastProblemTurn, turn);
    EXPECT_EQ(m_pLog->CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}
