// The building rules: residence countdowns, budget agents computed once a turn,
// the firm lists, the messages that start firms, and the messenger connection.
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "pesResidenceWorld.h"
#include "sczPsJobProvider.h"

// Drives the building manager one simulation step at a time and checks what it leaves on
// residences, budget agents and firm lists. The fixture ignites the manager on top of the shared
// world, then a test either sets the timer's counters and runs the process, or sends a message or
// notification that the manager answers outside any step. Results are read back from the
// components, the budget manager's lists, the manager's own counters and the log. Many tests are
// tables whose rows share one world, so a row has to put back or clear whatever it changes.
class ResidenceRulesSteps : public pesResidenceWorld
{
protected:
    void SetUp() override
    {
        pesResidenceWorld::SetUp();
        // Ignite connects the manager to the messenger, and without it the message tests would see
        // nothing handled. A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(m_pBuilding->Ignite(cmIgniteContext()));
    }
    // The counters are written straight into the timer, so a test can jump to any turn and step.
    // The manager does its work only in the call that follows.
    void Step(u32 turn, u32 step)
    {
        Timer()->SetCounters(turn, step, 0);
        m_pBuilding->ComputeBuildingProcess();
    }
};

TEST(ResidenceRulesCountdown, LargestCountdownGrowsWithTheResidences)
{
    const struct
    {
        u32 residences, max;
    } rows[] = {{0, 60}, {100, 60}, {2823, 60}, {2824, 60}, {3000, 63}, {6000, 127}, {12000, 255}, {50000, 255}};
    // The rows agree with 255 * residences / 12000, rounded down and held between 60 and 255. So
    // 2823 gives 59 and is raised to 60, 3000 gives 63.75 and so 63, and 50000 is cut to 255.
    for (const auto& row : rows)
        EXPECT_EQ(row.max, pesManagerBuilding::ResidenceCountdownMax(row.residences)) << row.residences;
}

TEST_F(ResidenceRulesSteps, SmallCityUpdatesEachResidenceEverySixtySteps)
{
    SetObjectives(0, 0, 0);
    std::vector<sczCoSatisfaction*> residences;
    for (u32 r = 1; r <= 4; ++r)
        residences.push_back(Satisfaction(NewResidence(r)->GetEntity()));
    // A zone without a home counts as a place to update too, which makes the expected number five
    // rather than four.
    residences.push_back(Satisfaction(NewZone(2)));
    // Countdown 0: updated at the first step; with M = 60 the fresh countdown is 59,
    // counted down to 0 in 59 steps, and the update comes 60 steps after the first.
    Step(0, 0);
    EXPECT_EQ(5u, m_pBuilding->GetResidenceUpdates());
    for (sczCoSatisfaction* satisfaction : residences)
        EXPECT_EQ(59u, satisfaction->m_uUpdateCountdown);
    // What matters is the 59 calls, not the turn they claim: the step wraps inside turn 0, and the
    // countdown drops by one a call from 59 to 0.
    for (u32 s = 1; s < 60; ++s)
        Step(0, s % k_StepsPerTurn);
    EXPECT_EQ(5u, m_pBuilding->GetResidenceUpdates());
    Step(1, 0);
    EXPECT_EQ(10u, m_pBuilding->GetResidenceUpdates());
    // A countdown above M is drawn again without an update.
    residences[0]->m_uUpdateCountdown = 200;
    // 200 is above the limit of 60 that a city this small has, so this step replaces it with 59
    // and the update count stays at 10.
    Step(1, 1);
    EXPECT_EQ(10u, m_pBuilding->GetResidenceUpdates());
    EXPECT_EQ(59u, residences[0]->m_uUpdateCountdown);
}

TEST_F(ResidenceRulesSteps, AgentsAreComputedOnceATurn)
{
    const u32 none = scCoBudgetAgent::E_NO_STEP;
    const struct
    {
        // A schedule is due when it is not later than the current step: at step 10, 3 and 10 are
        // due and 11 is not. An agent already computed this turn only loses its schedule, and one
        // never computed (-1) is computed even though its schedule says 50.
        const char* name;
        s32 lastTurn;  // -2: the current turn
        u32 scheduled; // at the second step of turn 4 (step 10)
        bool computed; // counted in ComputeFirmStateCpt
        bool cleared;  // schedule cleared and last turn 4 afterwards
    } rows[] = {
        {"never computed, late schedule", -1, 50, true, true},
        {"computed this turn, due", -2, 3, false, true},
        {"last turn, due now", 3, 10, true, true},
        {"last turn, due earlier", 3, 0, true, true},
        {"last turn, due later", 3, 11, false, false},
        {"last turn, no schedule", 3, none, false, false},
    };
    std::vector<scCoBudgetAgent*> agents;
    for (size_t i = 0; i < std::size(rows); ++i)
        agents.push_back(NewAgent(false));
    // Turn 4 is entered before the rows are written. Otherwise the next step would also be the
    // start of a new turn, which hands out schedules of its own and would overwrite the ones under
    // test.
    Step(4, 9);
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        agents[i]->SetLastUpdateTurn(rows[i].lastTurn == -2 ? 4 : rows[i].lastTurn);
        agents[i]->SetUpdateStep(rows[i].scheduled);
    }
    Step(4, 10);
    u32 computed = 0;
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        computed += rows[i].computed ? 1u : 0u;
        EXPECT_EQ(rows[i].cleared ? none : rows[i].scheduled, agents[i]->GetUpdateStep()) << rows[i].name;
        EXPECT_EQ(rows[i].cleared ? 4 : rows[i].lastTurn, agents[i]->GetLastUpdateTurn()) << rows[i].name;
    }
    // Three rows are marked as computed, so the counter must hold 3 after the second step, with
    // nothing left in it from the step before.
    EXPECT_EQ(computed, m_pBuilding->GetComputeFirmStateCpt());
}

TEST_F(ResidenceRulesSteps, NewTurnSpreadsTheAgentsOverItsSteps)
{
    std::vector<scCoBudgetAgent*> agents;
    for (u32 i = 0; i < 20; ++i)
        agents.push_back(NewAgent(false));
    Step(2, 0);
    // The first step leaves its own mark on the agents, so they are set back to an older turn and
    // all owe a computation when turn 3 begins.
    for (scCoBudgetAgent* agent : agents)
        agent->SetLastUpdateTurn(1);
    Step(3, 5);
    u32 pending = 0;
    for (scCoBudgetAgent* agent : agents)
    {
        // Due now (computed and cleared) or at a later step of the turn.
        const u32 step = agent->GetUpdateStep();
        EXPECT_TRUE(step == scCoBudgetAgent::E_NO_STEP || (step > 5 && step < k_StepsPerTurn)) << step;
        pending += step != scCoBudgetAgent::E_NO_STEP ? 1u : 0u;
    }
    // With 20 agents, at least 11 must still be waiting after step 5. This fails if the new turn
    // computes them all at once, even though the range check above would accept that.
    EXPECT_GT(pending, 10u);
}

TEST_F(ResidenceRulesSteps, FirmListsFollowStateAndKind)
{
    // Bankruptcy wins over the other two lists and ignores the construction state. A solvent
    // building is listed only in the NORMAL state, and the private list is the active list without
    // the public buildings.
    const struct
    {
        const char* name;
        bool isPublic, bankrupt;
        s32 state;
        bool privateList, activeList, bankruptList;
    } rows[] = {
        {"private firm", false, false, scnEConstructionState_NORMAL, true, true, false},
        {"public building", true, false, scnEConstructionState_NORMAL, false, true, false},
        {"bankrupt firm", false, true, scnEConstructionState_NORMAL, false, false, true},
        {"bankrupt public building", true, true, scnEConstructionState_NORMAL, false, false, true},
        {"firm being built", false, false, scnEConstructionState_CONSTRUCTING, false, false, false},
        {"public building being built", true, false, scnEConstructionState_CONSTRUCTING, false, false, false},
        {"bankrupt firm being pulled down", false, true, scnEConstructionState_DESTROYING, false, false, true},
    };
    std::vector<scCoBudgetAgent*> agents;
    for (const auto& row : rows)
    {
        agents.push_back(NewAgent(row.isPublic, row.state));
        if (row.bankrupt)
            agents.back()->SetBankruptFlag(1);
    }
    // The flags were set directly on the agents, without a message, so it is this step that has to
    // sort them into the lists.
    Step(0, 1);
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(rows[i].privateList, m_pBudget->GetPrivateFirmsInBusiness().Contains(agents[i])) << rows[i].name;
        EXPECT_EQ(rows[i].activeList, m_pBudget->GetFirmsInBusiness().Contains(agents[i])) << rows[i].name;
        EXPECT_EQ(rows[i].bankruptList, m_pBudget->GetBankruptFirms().Contains(agents[i])) << rows[i].name;
    }
}

TEST_F(ResidenceRulesSteps, TimerChecksReportAndStopWithoutTimers)
{
    scCoBudgetAgent* agent = NewAgent(false);
    Timer()->SetCounters(0, 0, 0);
    m_pClock->CreateTimer(scTimerConfig("Other", "", ""));
    m_pClock->SetActiveTimer(oxFixedString("Other"));
    // The agent's last turn becoming 0 proves that the process ran to the agents in spite of the
    // report.
    m_pBuilding->ComputeBuildingProcess();
    // Another active timer is reported and the work goes on.
    EXPECT_EQ(0, agent->GetLastUpdateTurn());
    EXPECT_EQ(1u, CountAsserts(
                      std::string("pesManagerBuilding::PreUpdateStepAndTurn : Bad active timer => Other instead of ") +
                      m_pClock->GetSimTimerName().c_str()));
    m_pLog->Clear();
    agent->SetLastUpdateTurn(-1);
    // The old clock is destroyed before the new one is built; a plain assignment would have both
    // alive for a moment. The new clock has no timers, so the process must stop before it touches
    // the agent, whose mark stays at -1.
    m_pClock.reset();
    m_pClock = std::make_unique<scTimeManager>();
    m_pBuilding->ComputeBuildingProcess();
    EXPECT_EQ(-1, agent->GetLastUpdateTurn());
    EXPECT_EQ(1u, CountAsserts("pesManagerBuilding::PreUpdateStepAndTurn : NULL active or/and city timer"));
    EXPECT_EQ(1u, m_pLog->CountAsserts());
}

namespace
{
// The link takes a plain function pointer, which cannot carry captured state, so the value a row
// wants is passed through this variable.
s32 s_iViewState = 0;
s32 ResidenceTestViewState() { return s_iViewState; }
} // namespace

TEST_F(ResidenceRulesSteps, FinishedBuildingStartsItsFirmOnlyInPlay)
{
    const struct
    {
        const char* name;
        bool linked;
        s32 view;
        bool started;
    } rows[] = {
        {"no view link", false, 11, true},
        {"play", true, 0, true},
        {"loading", true, 11, false},
        {"editor", true, 3, false},
    };
    for (const auto& row : rows)
    {
        s_iViewState = row.view;
        sbSimLinks::s_Get().m_pfnViewState = row.linked ? &ResidenceTestViewState : nullptr;
        scCoBudgetAgent* agent = NewAgent(false, scnEConstructionState_CONSTRUCTING);
        // Creating the building may already have sent messages or written to the log. Both are
        // emptied so that the counts below belong to the state change alone.
        m_vMessages.clear();
        m_pLog->Clear();
        // No step is run after this. The move from CONSTRUCTING to NORMAL must itself send the
        // start message, and handling that message must put the firm in the lists.
        State(agent->GetEntity())->SetState(scnEConstructionState_NORMAL);
        EXPECT_EQ(row.started ? 1u : 0u, MessagesOf(pesManagerBuilding::E_MESSAGE_FIRM_START).size()) << row.name;
        EXPECT_EQ(row.started, m_pBudget->GetFirmsInBusiness().Contains(agent)) << row.name;
        EXPECT_EQ(row.started, m_pBudget->GetPrivateFirmsInBusiness().Contains(agent)) << row.name;
        EXPECT_EQ(
            row.started ? 1u : 0u,
            m_pLog->Count(oxLogType_INFO, "pesManagerBuilding::OnFirmStartBusiness ( prototype = <#site_private> ) "))
            << row.name;
    }
    // The links object is shared beyond this fixture, so a pointer left here would decide whether
    // firms start in later tests.
    sbSimLinks::s_Get().m_pfnViewState = nullptr;
}

TEST_F(ResidenceRulesSteps, StartMessageOpensTheJobs)
{
    const struct
    {
        s32 type;
        bool opens;
    } rows[] = {{19, true}, {20, true}, {21, false}, {2, false}};
    for (const auto& row : rows)
    {
        scCoBudgetAgent* agent = NewAgent(false, scnEConstructionState_CONSTRUCTING);
        auto* jobs = static_cast<sczCoJobProvider*>(agent->GetJobProvider());
        // Types 21 and 2 expect the jobs not to be open, so they must not be open before the
        // message, or those rows could not pass. The building is still under construction and no
        // step runs, so only the message can change anything.
        jobs->SetStatisticsState(false, false);
        m_pMessenger->Send(cmeMessage(row.type, agent->GetEntity()));
        EXPECT_EQ(row.opens, jobs->IsJobStateOpen()) << row.type;
        EXPECT_EQ(row.opens, m_pBudget->GetFirmsInBusiness().Contains(agent)) << row.type;
    }
}

TEST_F(ResidenceRulesSteps, PublicBuildingStartsOutsideThePrivateList)
{
    scCoBudgetAgent* agent = NewAgent(true, scnEConstructionState_CONSTRUCTING);
    // The building is not in the NORMAL state yet, so the message alone puts it in the list of
    // active firms. The private list must still leave it out, as it does when a step sorts the
    // firms.
    m_pMessenger->Send(cmeMessage(pesManagerBuilding::E_MESSAGE_FIRM_REVIVED, agent->GetEntity()));
    EXPECT_TRUE(m_pBudget->GetFirmsInBusiness().Contains(agent));
    EXPECT_FALSE(m_pBudget->GetPrivateFirmsInBusiness().Contains(agent));
}

TEST_F(ResidenceRulesSteps, MessagesWithoutBuildingsAreIgnored)
{
    for (s32 type : {2, 3, 19, 20, 21, 99})
        m_pMessenger->Send(cmeMessage(type, nullptr));
    // Six messages are sent and five are counted, so a known type counts as handled even when it
    // carries no entity. Without an entity there is no agent to list, and the firm list stays
    // empty.
    EXPECT_EQ(5u, m_pBuilding->GetMessagesHandled());
    EXPECT_EQ(0u, m_pBudget->GetFirmsInBusiness().Size());
}

TEST_F(ResidenceRulesSteps, OneConnectionWhateverTheIgnitions)
{
    const struct
    {
        const char* name;
        // These calls come on top of the Ignite done in SetUp, which is why an empty list stands
        // for "ignited once".
        std::vector<char> calls; // 'I' Ignite, 'S' Stop
        u32 handled;
    } rows[] = {
        {"ignited once", {}, 1},
        {"ignited twice", {'I'}, 1},
        {"stopped and ignited", {'S', 'I'}, 1},
        {"stopped", {'S'}, 0},
        {"stopped twice, ignited twice", {'S', 'S', 'I', 'I'}, 1},
    };
    for (const auto& row : rows)
    {
        // Casting both branches to void lets the conditional compile whatever the two calls
        // return, and drops their results on purpose.
        for (char call : row.calls)
            call == 'I' ? (void)m_pBuilding->Ignite(cmIgniteContext()) : (void)m_pBuilding->Stop();
        // The counter runs on from row to row, so only the difference is compared. A second
        // connection would show up as 2.
        const u32 before = m_pBuilding->GetMessagesHandled();
        m_pMessenger->Send(cmeMessage(pesManagerBuilding::E_MESSAGE_FIRM_REMOVED, nullptr));
        EXPECT_EQ(row.handled, m_pBuilding->GetMessagesHandled() - before) << row.name;
        // The "stopped" row leaves the manager disconnected, so it is connected again before the
        // next row starts.
        m_pBuilding->Ignite(cmIgniteContext());
    }
    // A destroyed manager is no longer called.
    m_pBuilding.reset();
    // The fixture's TearDown calls the manager without a null check, so a new one must take the
    // old one's place. It is never ignited, and so must neither be connected nor count the
    // message.
    m_pBuilding = std::make_unique<pesManagerBuilding>();
    m_pMessenger->Send(cmeMessage(pesManagerBuilding::E_MESSAGE_FIRM_REMOVED, nullptr));
    EXPECT_EQ(0u, m_pBuilding->GetMessagesHandled());
    EXPECT_FALSE(m_pBuilding->IsConnected());
}

TEST_F(ResidenceRulesSteps, LoadedCityRefreshesEveryResidence)
{
    SetObjectives(10, 10, 10);
    // Only the Health layer gets a value, 20 against an objective of 10. More than the objective
    // still gives a satisfaction of 100 and not 200.
    m_vServiceLayers[0]->m_fValue = 20.0f;
    std::vector<sczCoSatisfaction*> places;
    for (u32 r = 1; r <= 4; ++r)
    {
        places.push_back(Satisfaction(NewResidence(r)->GetEntity()));
        places.push_back(Satisfaction(NewZone(r)));
    }
    // Another notification changes nothing.
    m_pBuilding->OnNotify(17, 0, nullptr);
    EXPECT_EQ(0u, m_pBuilding->GetResidenceUpdates());
    m_pBuilding->OnNotify(pesManagerBuilding::E_NOTIFY_CITY_LOADED, 0, nullptr);
    // Four residences and four zones make 8. They are updated within the notification itself, with
    // no step run and no countdown waited for.
    EXPECT_EQ(8u, m_pBuilding->GetResidenceUpdates());
    for (sczCoSatisfaction* place : places)
    {
        EXPECT_NE(sczSatisfactionRichness::E_NO_RICHNESS, place->m_Satisfaction.m_uRichnessID);
        EXPECT_FLOAT_EQ(100.0f, place->m_Satisfaction.m_LayerSatisfaction.GetValue(oxFixedString("Health")));
        EXPECT_FALSE(place->m_bToUpdate);
    }
}

TEST_F(ResidenceRulesSteps, CountersArePropertiesOfTheClass)
{
    NewAgent(false);
    Step(0, 3);
    const struct
    {
        const char* path;
        u32 value;
    } rows[] = {{"ManagerBuilding/NbFirmType", 0},
                {"ManagerBuilding/ComputeFirmStateCpt", 1},
                {"ManagerBuilding/NbFirmAddedThisStep", 0},
                {"ManagerBuilding/NbFirmRemovedThisStep", 0}};
    for (const auto& row : rows)
    {
        mpProperty* property = m_pBuilding->GetProperty(row.path);
        // The property belongs to the class, so the object has to be handed over to reach its
        // variable. A missing property gives a null variable too, and the one assertion below then
        // names the path in both cases.
        mpBaseVariable* variable = property ? property->GetVariable(m_pBuilding.get()) : nullptr;
        ASSERT_NE(nullptr, variable) << row.path;
        oxString text;
        EXPECT_TRUE(variable->ToString(text)) << row.path;
        EXPECT_STREQ(std::to_string(row.value).c_str(), text.c_str()) << row.path;
    }
}
