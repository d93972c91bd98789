// The construction state component: its countdown, what it tells on each change,
// its deterioration look and the forced alteration.
#include <gtest/gtest.h>

#include "scTimer.h"
#include "scnConstructionTestSupport.h"

using ConstructionState = scnConstructionTest;

using namespace scnTestStates;

// Being created empty is not a state change: no message goes out, no display is refreshed and no
// layout is updated. Setting the empty state explicitly does count, as LayoutsFollowTheState
// shows.
TEST_F(ConstructionState, NewEntityIsEmptyAndSendsNothing)
{
    ceEntity* entity = NewBuilding({.layouts = true, .display = true, .jobs = true, .budget = true});
    scnCoConstructionState* state = StateOf(entity);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(E, state->GetState());
    EXPECT_EQ(0u, m_vMessages.size());
    ASSERT_NE(nullptr, JobsOf(entity));
    EXPECT_FALSE(JobsOf(entity)->IsJobStateOpen());
    EXPECT_TRUE(m_vRefreshed.empty());
    EXPECT_EQ(0u, LayoutsOf(entity)->GetUpdateCount());
}

TEST_F(ConstructionState, CountdownOpensTheBuilding)
{
    ASSERT_NE(m_pTime->GetActiveTimer(), nullptr);
    // A turn other than zero, so that the completion turn checked below cannot pass by being left
    // unset.
    m_pTime->GetActiveTimer()->SetCounters(7, 3, 0);
    ceEntity* entity = NewBuilding({.display = true, .jobs = true, .budget = true});
    scnCoConstructionState* state = StateOf(entity);
    state->SetState(C);
    // The job provider is told each state: its jobs open when the building works.
    EXPECT_FALSE(JobsOf(entity)->IsJobStateOpen());
    // The step of 5.0 runs 3.0, 1.0 and then 0.0: the last frame overshoots by 1.0, and the
    // countdown stops at zero instead of going negative. The result stays true, since finishing a
    // construction keeps the building.
    const struct
    {
        bool result;
        f32 remaining;
        s32 state;
        bool jobsOpen;
    } steps[] = {{true, 3.0f, C, false}, {true, 1.0f, C, false}, {true, 0.0f, N, true}};
    for (const auto& step : steps)
    {
        EXPECT_EQ(step.result, state->Update(2.0f));
        EXPECT_FLOAT_EQ(step.remaining, state->GetRemainingTime());
        EXPECT_EQ(step.state, state->GetState());
        EXPECT_EQ(step.jobsOpen, JobsOf(entity)->IsJobStateOpen());
    }
    EXPECT_EQ(m_pTime->GetActiveTurn(), state->GetCompletionTurn());
    EXPECT_EQ(m_pTime->GetActiveStep(), state->GetCompletionStep());
    EXPECT_EQ(7u, state->GetCompletionTurn());
    // One message and one display refresh for each of the two changes, the explicit one into
    // construction and the one made by the countdown into service.
    EXPECT_EQ(2u, MessagesOf(scnCoConstructionState::E_MESSAGE_STATE_CHANGED, entity));
    EXPECT_EQ(2u, m_vRefreshed.size());
}

// Update returns false just once, in the step that ends a demolition, and true otherwise.
TEST_F(ConstructionState, TimedStatesEndOnce)
{
    const struct
    {
        const char* what;
        f32 constructing;
        s32 state;
        f32 dt;
        // The results expected of successive Update calls, all with the same dt. A zero time step
        // leaves no countdown to run out, so even 100.0 does not finish that construction.
        std::vector<bool> results;
        s32 after;
    } cases[] = {
        {"demolition ends once", 5.0f, D, 2.0f, {false, true}, D},
        {"no time step never ends", 0.0f, C, 100.0f, {true, true}, C},
        {"upgrade ends in service", 5.0f, U, 5.0f, {true}, N},
        {"service has no countdown", 5.0f, N, 1.0f, {true}, N},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        scnCoConstructionState* state = StateOf(NewBuilding({.constructing = c.constructing}));
        state->SetState(c.state);
        for (bool result : c.results)
            EXPECT_EQ(result, state->Update(c.dt));
        EXPECT_EQ(c.after, state->GetState());
    }
}

// Construction and upgrade progress rises from 0 to 1, while demolition progress falls from 1 to 0
// as the building disappears.
TEST_F(ConstructionState, ProgressOfTheStateAskedFor)
{
    const struct
    {
        const char* what;
        f32 constructing;
        s32 set;
        f32 elapsed;
        // The state asked for picks the formula and the time step, but the remaining time is the
        // one the component holds. A site with 1.0 left, asked for its demolition progress, gives
        // 1.0 / 2.0 = 0.5, although as a construction it would be at 0.8.
        s32 asked;
        f32 progress;
    } cases[] = {
        {"demolition just begun", 5.0f, D, 0.0f, D, 1.0f},
        {"construction just begun", 5.0f, C, 0.0f, C, 0.0f},
        {"construction without time step", 0.0f, C, 0.0f, C, 1.0f},
        {"construction 1 of 5 in", 5.0f, C, 1.0f, C, 0.2f},
        {"demolition half done", 5.0f, D, 1.0f, D, 0.5f},
        {"demolition asked of a site", 5.0f, C, 4.0f, D, 0.5f},
        {"upgrade uses the construction step", 4.0f, U, 1.0f, U, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        scnCoConstructionState* state = StateOf(NewBuilding({.constructing = c.constructing}));
        state->SetState(c.set);
        // The cases without elapsed time skip Update altogether, so they show the progress
        // straight after SetState.
        if (c.elapsed > 0.0f)
            state->Update(c.elapsed);
        EXPECT_FLOAT_EQ(c.progress, state->GetProgress(c.asked));
    }
}

// Checks how many layout updates and resets a state change causes, and what it leaves in the tag
// filter.
TEST_F(ConstructionState, LayoutsFollowTheState)
{
    const struct
    {
        const char* what;
        // The states gone through before the one under test. Entering service costs two updates,
        // but none if the building is in service already; setting the empty state again does
        // update.
        std::vector<s32> before;
        s32 set;
        u32 updates;
        u32 resets;
        bool emptyPlot;
        const char* tag;
    } cases[] = {
        {"service twice leaves them", {C, N}, N, 0, 0, false, "NORMAL"},
        {"empty twice updates again", {E}, E, 1, 0, true, "EMPTY"},
        {"service updates twice", {C}, N, 2, 0, false, "NORMAL"},
        {"a site drops the layout", {N}, C, 0, 1, false, "CONSTRUCTING"},
        {"a demolition drops the layout", {N}, D, 0, 1, false, "DESTROYING"},
        {"an upgrade updates once", {N}, U, 1, 0, false, "UPGRADING"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ceEntity* entity = NewBuilding({.layouts = true, .jobs = true, .budget = true});
        scnCoConstructionState* state = StateOf(entity);
        for (s32 before : c.before)
            state->SetState(before);
        sltCoLayouts* layouts = LayoutsOf(entity);
        // The states set beforehand have already moved these counters, so only the difference
        // across the one call is compared.
        const u32 updates = layouts->GetUpdateCount();
        const u32 resets = layouts->GetResetCount();
        const size_t messages = m_vMessages.size();
        state->SetState(c.set);
        // Exactly one message, even when the state set is the one the building already has.
        EXPECT_EQ(messages + 1, m_vMessages.size());
        EXPECT_EQ(c.set == N, JobsOf(entity)->IsJobStateOpen());
        EXPECT_EQ(c.updates, layouts->GetUpdateCount() - updates);
        EXPECT_EQ(c.resets, layouts->GetResetCount() - resets);
        EXPECT_EQ(c.emptyPlot, layouts->IsEmptyPlot());
        // One state tag in the filter: each new one replaces its sibling.
        ASSERT_EQ(1u, layouts->GetTagFilter().GetTags().size());
        EXPECT_EQ(Tag(c.tag), layouts->GetTagFilter().GetTags()[0]);
    }
}

// The deterioration is stored in any state but shown on the display only in service.
TEST_F(ConstructionState, DeteriorationShowsInService)
{
    ceEntity* entity = NewBuilding({.display = true});
    scnCoConstructionState* state = StateOf(entity);
    ceComponent* display = entity->GetComponent(scnCoConstructionState::E_DISPLAY_COMPONENT);
    state->SetState(C);
    // Drops what was recorded up to here, so that the next check sees the effect of the
    // deterioration alone.
    m_vLooks.clear();
    state->SetDeteriorationState(scnEDeteriorationState_Deserted);
    EXPECT_TRUE(m_vLooks.empty());
    // Going into service shows the stored look once. From then on a change of the deterioration
    // reaches the display at once.
    state->SetState(N);
    const std::vector<std::pair<ceComponent*, bool>> shown = {{display, true}};
    EXPECT_EQ(shown, m_vLooks);
    state->SetDeteriorationState(scnEDeteriorationState_Clean);
    EXPECT_EQ((std::pair<ceComponent*, bool>(display, false)), m_vLooks.back());
}

TEST_F(ConstructionState, BankruptcyDesertsTheFirm)
{
    // The manager's Init filled the budget agents' construction entries.
    ceEntity* entity = NewBuilding({.display = true, .budget = true});
    scnCoConstructionState* state = StateOf(entity);
    state->SetState(N);
    auto* agent = static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    ASSERT_NE(agent, nullptr);
    const struct
    {
        bool bankrupt;
        s32 look;
        bool deteriorated;
    } steps[] = {{true, scnEDeteriorationState_Deserted, true}, {false, scnEDeteriorationState_Clean, false}};
    // The order matters: the second step clears the bankruptcy set by the first and must bring the
    // clean look back.
    for (const auto& step : steps)
    {
        agent->SetBankrupt(step.bankrupt);
        EXPECT_EQ(step.look, state->GetDeteriorationState());
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // was recorded.
        ASSERT_FALSE(m_vLooks.empty());
        EXPECT_EQ(step.deteriorated, m_vLooks.back().second);
    }
}

// The word is matched whatever its case and takes the prototype set on the state, not a design
// path.
TEST_F(ConstructionState, ForcedAlterationAnyCase)
{
    for (const char* text : {"FORCED", "forced", "Forced"})
    {
        SCOPED_TRACE(text);
        ceEntityPrototype* plot = MakePrototype({.layouts = true, .position = true});
        // The step of 8.0 differs from the default 5.0, so the remaining time shows that the
        // countdown was loaded from the new prototype and not from the plot.
        ceEntityPrototype* forced = MakePrototype({.constructing = 8.0f, .layouts = true, .position = true});
        ceEntity* entity = NewEntity(plot);
        scnCoConstructionState* state = StateOf(entity);
        ctTagContainer zone;
        zone.SetTags({Tag("Zone"), Tag("TypeFirm")});
        // These tags belong to the plot before the alteration. The state must take them over,
        // together with the plot's prototype, as the record of the zone the building grew from.
        LayoutsOf(entity)->SetTags(zone, false, false);
        state->SetForcedPrototype(forced);
        state->ForceAlterEntity(oxString(text));
        EXPECT_EQ(forced, entity->GetPrototype());
        EXPECT_EQ(StateOf(entity), state);
        EXPECT_EQ(C, state->GetState());
        EXPECT_FLOAT_EQ(8.0f, state->GetRemainingTime());
        EXPECT_TRUE(state->IsFromZoneConstruction());
        EXPECT_EQ(plot, state->GetZonePrototype());
        EXPECT_EQ(zone.GetTags(), state->GetZoneTags());
    }
}

// Any other text is taken as the path of a design file. The path is given in mixed case while the
// file is written in lower case, and both must lead to the same prototype.
TEST_F(ConstructionState, DesignPathAlteration)
{
    DesignPrototype("shop", "BUILDING", "Building");
    ceEntity* entity = NewBuilding({});
    StateOf(entity)->ForceAlterEntity(oxString("Data/Design/Test/Shop.class"));
    EXPECT_EQ(m_pEntities->GetPrototype("data/design/test/shop.class"), entity->GetPrototype());
    EXPECT_EQ(C, StateOf(entity)->GetState());
}
