// The construction manager: the frame countdown, the end of demolitions, the
// reorientation, the zone plot figures and the debug bars.
#include <gtest/gtest.h>

#include <vector>

#include "scnConstructionTestSupport.h"

using ConstructionManager = scnConstructionTest;

using namespace scnTestStates;

// The building takes the fixture's default construction step of 5.0, so a frame without game time
// leaves 5.0 and a frame of 2.0 leaves 3.0.
TEST_F(ConstructionManager, CountsDownScaledGameTimeUnlessPaused)
{
    // Frame divides by this multiplier and returns a zero delta when it is not positive. Without
    // this check a stopped clock would look like a broken countdown further down.
    ASSERT_GT(m_pTime->GetSpeedMultiplier(), 0.0f);
    scnCoConstructionState* state = StateOf(NewBuilding({}));
    // Entering the state loads the remaining time from the prototype's construction step; nothing
    // sets it by hand here.
    state->SetState(C);
    EXPECT_EQ(1u, m_pManager->GetConstructionStates().size());
    m_pManager->Update(cglTimeDesc()); // paused: no game time
    EXPECT_FLOAT_EQ(5.0f, state->GetRemainingTime());
    m_pManager->Update(Frame(2.0f));
    EXPECT_FLOAT_EQ(3.0f, state->GetRemainingTime());
}

// The manager keeps the countdowns beside its list and counts whole blocks at
// once: each state keeps its own countdown through a block where one state ends,
// removals, compaction and listing again.
TEST_F(ConstructionManager, CountdownsStayWithTheirStates)
{
    constexpr u32 kCount = 600; // blocks of the frame's countdown, before and after compaction
    std::vector<scnCoConstructionState*> states;
    for (u32 i = 0; i < kCount; ++i)
    {
        states.push_back(StateOf(NewBuilding({})));
        states.back()->SetState(C);
        // Distinct start values make a mix-up between two states visible: state 7 starts at 17 and
        // must read 15 after the first frame. They are also high enough that no state but number 5
        // ends within the four frames of this test.
        states.back()->SetRemainingTime(10.0f + (f32)i);
    }
    states[5]->SetRemainingTime(1.0f);   // ends in the first frame
    states[280]->SetRemainingTime(0.0f); // already ended: not counted down
    // The frames argument counts the frames in which the state was listed, not the frames the
    // manager ran. State 7 after two frames gives 10 + 7 - 4 = 13; the two special states stay at
    // zero, since a countdown stops there and does not go negative.
    auto expected = [&](u32 i, u32 frames) {
        if (i == 5 || i == 280)
            return 0.0f;
        return 10.0f + (f32)i - 2.0f * (f32)frames;
    };
    for (u32 frames = 1; frames <= 2; ++frames)
    {
        m_pManager->Update(Frame(2.0f));
        for (u32 i = 0; i < kCount; ++i)
            ASSERT_FLOAT_EQ(expected(i, frames), states[i]->GetRemainingTime()) << "state " << i << " frame " << frames;
    }
    // State 5 ended through a frame and went into service. State 280 had its zero set from
    // outside, so there was nothing to count down and it stays under construction.
    EXPECT_EQ(N, states[5]->GetState());
    EXPECT_EQ(C, states[280]->GetState());

    // Every third state leaves the list; each keeps its countdown, listed or not.
    for (u32 i = 0; i < kCount; i += 3)
        m_pManager->OnComponentRemoved(nullptr, states[i]);
    // The callback is called directly, without destroying the component, so the removed states can
    // still be read below. 200 of the 600 leave and 400 stay.
    EXPECT_EQ(kCount - kCount / 3, m_pManager->GetConstructionStates().size()); // compacted
    m_pManager->Update(Frame(2.0f));
    // The removed states must stand still at their two frames while the others show three. States
    // 5 and 280 are not multiples of 3, so the frame also passes over two listed states whose
    // countdown is already zero.
    for (u32 i = 0; i < kCount; ++i)
        ASSERT_FLOAT_EQ(i % 3 == 0 ? expected(i, 2) : expected(i, 3), states[i]->GetRemainingTime()) << "state " << i;

    // Listed again, a state goes on from where it stopped.
    m_pManager->OnComponentAdded(nullptr, states[3]);
    m_pManager->Update(Frame(2.0f));
    // State 3 missed one frame of four: 13 - 3 * 2 = 7. Its neighbour 4 stayed listed throughout:
    // 14 - 4 * 2 = 6. A relisted state that took over another's slot or restarted its countdown
    // would fail here.
    EXPECT_FLOAT_EQ(expected(3, 3), states[3]->GetRemainingTime());
    EXPECT_FLOAT_EQ(expected(4, 4), states[4]->GetRemainingTime());
}

// Runs a demolition to its end through the manager and counts the removal messages sent for that
// one entity.
TEST_F(ConstructionManager, EndedDemolitionRemovesTheBuilding)
{
    const struct
    {
        const char* what;
        bool zoneGrown;
        bool bulldozed; // the bulldozer clears the zone flag first
        bool flagged;
        // The number of removal messages expected for the entity, both after the frame that ends
        // the demolition and after the next one.
        size_t removals;
    } cases[] = {
        {"a plain building", false, false, false, 1},
        {"a bulldozed zone building", true, true, false, 1},
        {"a zone building without plot prototype", true, false, false, 1},
        {"a building flagged already", false, false, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This test writes no design files, so a zone building finds no plot to go back to and
        // must be removed like a plain one. BudgetDemolitionRevertsToThePlot covers the other way
        // out.
        ceEntity* entity = NewBuilding({.layouts = true});
        scnCoConstructionState* state = StateOf(entity);
        if (c.zoneGrown)
            state->SetFromZoneConstruction({Tag("Zone"), Tag("Unknown")}, nullptr);
        if (c.bulldozed)
            state->ClearZoneConstruction();
        if (c.flagged)
            entity->SetFlagged();
        state->SetState(D);
        // The default demolition step is 2.0, so this single frame brings the countdown to zero.
        m_pManager->Update(Frame(2.0f));
        EXPECT_EQ(c.removals, MessagesOf(scnCoConstructionState::E_MESSAGE_REMOVE, entity));
        // The ended demolition keeps its state, so the state alone does not tell a finished
        // demolition from a running one. The second frame proves that the end is still handled
        // once.
        EXPECT_EQ(D, state->GetState());
        m_pManager->Update(Frame(2.0f)); // ended once only
        EXPECT_EQ(c.removals, MessagesOf(scnCoConstructionState::E_MESSAGE_REMOVE, entity));
    }
}

// A zone-grown firm whose plot prototype exists is not removed when its demolition ends: the same
// entity is altered back into the empty plot.
TEST_F(ConstructionManager, BudgetDemolitionRevertsToThePlot)
{
    const std::vector<const char*> parts = {"SLTCOLAYOUTS", "SBCOENTITYPOSITION"};
    // A residence plot is on offer as well, so the firm plot has to be picked by the TypeFirm tag
    // and not merely because it is the one plot available.
    DesignPrototype("houseplot", "ZAC_RESIDENCE", "Zone TypeResidence", parts);
    ceEntityPrototype* firmPlot = DesignPrototype("firmplot", "ZAC_FIRM", "Zone TypeFirm", parts);
    ASSERT_NE(firmPlot, nullptr);
    ceEntity* entity = NewBuilding({.layouts = true, .position = true, .budget = true});
    // The building stands at x = 10 and faces away from the origin, which makes the turn at the
    // end of the test observable.
    PositionOf(entity)->SetPositionAndDirection(P3f(10.0f, 0.0f, 0.0f), P2f(1.0f, 0.0f));
    scnCoConstructionState* state = StateOf(entity);
    state->SetState(N);
    const oxVector<ctTag*> zoneTags = {Tag("Zone"), Tag("TypeFirm"), Tag("QualifiedWorker")};
    state->SetFromZoneConstruction(zoneTags, nullptr);
    // The budget manager's demolition of zone-grown firms goes through its reads.
    EXPECT_TRUE(scnConstructionManager::s_DestroyZoneBuilding(entity));
    EXPECT_EQ(D, state->GetState());
    m_pManager->Update(Frame(2.0f));
    // Reverting replaces the removal, so no removal message may go out for this entity.
    EXPECT_EQ(0u, MessagesOf(scnCoConstructionState::E_MESSAGE_REMOVE, entity));
    EXPECT_EQ(firmPlot, entity->GetPrototype());
    // The alteration swaps the prototype under the entity but keeps its state component, so
    // pointers to the component stay usable. The checks below rely on that.
    ASSERT_EQ(state, StateOf(entity));
    EXPECT_EQ(E, state->GetState());
    EXPECT_FALSE(state->IsFromZoneConstruction());
    // The zone tags move from the state to the layout filter: the state forgets them, and the plot
    // carries the same three tags and can grow the same kind of building again.
    EXPECT_TRUE(state->GetZoneTags().empty());
    EXPECT_EQ(zoneTags, LayoutsOf(entity)->GetTagFilter().GetTags());
    // The road point (the origin, no plug) lies behind: the plot turns round.
    EXPECT_FLOAT_EQ(-1.0f, PositionOf(entity)->GetDirection().x);
    EXPECT_FLOAT_EQ(0.0f, PositionOf(entity)->GetDirection().y);
}

// Each building stands at the origin and faces +x, and the plug is the road point to face. Side n
// means n quarter turns away from the front.
TEST_F(ConstructionManager, ReorientTurnsTowardsTheRoad)
{
    const struct
    {
        const char* what;
        // A quarter turn exchanges width and depth, so only the square footprint accepts sides 1
        // and 3. The 2 x 3 footprint refuses side 1 and keeps its direction, while a half turn
        // fits it.
        P2f footprint;
        P2f plug;
        bool turned;
        P2f direction;
    } cases[] = {
        {"front", {4, 4}, {5, 0}, false, {1, 0}},           {"square, side 1", {4, 4}, {0, 5}, true, {0, 1}},
        {"square, side 2", {4, 4}, {-5, 0}, true, {-1, 0}}, {"square, side 3", {4, 4}, {0, -5}, true, {0, -1}},
        {"2 x 3, side 1", {2, 3}, {0, 5}, false, {1, 0}},   {"2 x 3, side 2", {2, 3}, {-5, 0}, true, {-1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ceEntity* entity = NewBuilding({.position = true, .footprint = c.footprint});
        PositionOf(entity)->SetPositionAndDirection(P3f(0, 0, 0), P2f(1, 0));
        EXPECT_EQ(c.turned, scnConstructionManager::ReorientEntity(entity, c.plug));
        // An absolute tolerance lets a tiny rounding residue pass where the expected component is
        // 0.
        EXPECT_NEAR(c.direction.x, PositionOf(entity)->GetDirection().x, 1e-6f);
        EXPECT_NEAR(c.direction.y, PositionOf(entity)->GetDirection().y, 1e-6f);
        // The entity must be enabled afterwards, whether it was turned or not.
        EXPECT_TRUE(entity->IsEnabled());
    }
    // This building has no position component, so there is nothing to turn and the call returns
    // false.
    EXPECT_FALSE(scnConstructionManager::ReorientEntity(NewBuilding({}), P2f(0, 5)));
}

TEST_F(ConstructionManager, ResidencePlotsByRichness)
{
    const u32 levels = m_pManager->GetRichnessCount();
    ASSERT_EQ(4u, levels);
    // The vector starts with the wrong length and stale values: the count must resize it to the
    // four richness levels and clear it, even when there is no plot to count.
    oxVector<u32> counts = {9, 9};
    EXPECT_EQ(0u, m_pManager->CountEmptyResidencePlotsByRichness(counts));
    EXPECT_EQ(oxVector<u32>(levels, 0), counts);

    const std::vector<const char*> parts = {"SLTCOLAYOUTS", "SCZCOSATISFACTION"};
    ceEntity* plot = NewEntity(DesignPrototype("houseplot", "ZAC_RESIDENCE", "Zone TypeResidence", parts));
    ctTagContainer filter;
    // The richness comes from the tag filter set on this plot: QualifiedWorker is the second
    // level, so the plot is counted at index 1.
    filter.SetTags({Tag("Zone"), Tag("Residence"), Tag("QualifiedWorker")});
    LayoutsOf(plot)->SetTags(filter, false, false);
    // The bare plot has neither a satisfaction component nor a worker tag. It is listed among the
    // residence plots but left out of the count, hence 2 listed and 1 counted.
    NewEntity(DesignPrototype("bareplot", "ZAC_RESIDENCE", "Zone", {"SLTCOLAYOUTS"}));
    ASSERT_EQ(2u, m_pManager->GetZacResidencePlots().size());
    EXPECT_EQ(1u, m_pManager->CountEmptyResidencePlotsByRichness(counts));
    EXPECT_EQ(oxVector<u32>({0, 1, 0, 0}), counts);
    const struct
    {
        u32 richness;
        u32 count;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 0}, {5, 0}, {0xFFFFFFFFu, 0}};
    // These queries number richness from 1, unlike the vector above: richness 2 reads the entry at
    // index 1. 0 means no level, 4 is the last valid level, and 5 and the largest u32 lie beyond
    // the range and must give 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.richness);
        EXPECT_EQ(c.count, m_pManager->GetEmptyResidencePlotCount(c.richness));
        EXPECT_EQ(c.count != 0, m_pManager->IsEmptyResidencePlotOfRichness(c.richness, StateOf(plot)));
    }
}

// Checks which plots the upkeep sum takes in, then how Stop, the load notification and Reset treat
// the manager's lists.
TEST_F(ConstructionManager, EmptyPlotUpkeep)
{
    ceEntity* firmPlot = NewBuilding({.pattern = "ZAC_FIRM", .budget = true, .upkeep = 30});
    ceEntity* both = NewBuilding({.budget = true, .upkeep = 25, .home = true});
    // The upkeep of 1000 would stand out in the sum if a building in service were counted as an
    // empty plot.
    ceEntity* built = NewBuilding({.pattern = "ZAC_FIRM", .budget = true, .upkeep = 1000});
    StateOf(built)->SetFromZoneConstruction({}, nullptr);
    StateOf(built)->SetState(N);
    // The pattern alone lists a firm plot when it is added, as firmPlot shows. Classifying this
    // one again must not list it twice, so the firm list holds 3 entries and not 4.
    m_pManager->ClassifyZacFirmPlot(StateOf(built));
    scnCoConstructionState* state = StateOf(both);
    state->SetFromZoneConstruction({}, nullptr);
    m_pManager->ClassifyZacFirmPlot(state);
    m_pManager->ClassifyZacResidencePlot(state);
    EXPECT_EQ(3u, m_pManager->GetZacFirmPlots().size());
    EXPECT_EQ(1u, m_pManager->GetZacResidencePlots().size());
    EXPECT_TRUE(m_pManager->IsZacFirmPlot(StateOf(firmPlot)));
    // The plot in both lists counts twice; the built one not at all.
    EXPECT_DOUBLE_EQ(30.0 + 2 * 25.0, m_pManager->GetEmptyZacPlotsUpkeep());
    // Stop empties the plot lists but keeps the construction states, and the load notification
    // rebuilds the plot lists from those states.
    m_pManager->Stop();
    EXPECT_TRUE(m_pManager->GetZacFirmPlots().empty());
    EXPECT_EQ(3u, m_pManager->GetConstructionStates().size());
    m_pManager->OnNotify(scnConstructionManager::E_NOTIFY_LOADED, 0, nullptr);
    EXPECT_EQ(3u, m_pManager->GetZacFirmPlots().size());
    // Reset with 1 leaves the states listed, while Reset with 0 clears the states and the plot
    // lists.
    EXPECT_TRUE(m_pManager->Reset(1));
    EXPECT_EQ(3u, m_pManager->GetConstructionStates().size());
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_TRUE(m_pManager->GetConstructionStates().empty());
    EXPECT_TRUE(m_pManager->GetZacFirmPlots().empty());
}

TEST_F(ConstructionManager, DebugBars)
{
    // Identity: screen fraction (x + 1) / 2, depth z + 25.
    const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Puts a building at x, then sets its state and lets time run on the component itself.
    // SetState must come before Update, because it loads the countdown that the elapsed time is
    // taken from.
    auto place = [&](f32 x, s32 state, f32 elapsed) {
        ceEntity* entity = NewBuilding({.position = true});
        PositionOf(entity)->SetPositionAndDirection(P3f(x, 0.0f, -24.5f), P2f(1, 0));
        StateOf(entity)->SetState(state);
        StateOf(entity)->Update(elapsed);
    };
    place(0.0f, C, 4.0f); // 1.0 left of 5.0
    place(0.5f, D, 1.0f); // 1.0 left of 2.0
    place(3.0f, C, 0.0f); // off screen
    place(0.0f, N, 0.0f); // in service: no bar
    oxVector<scnDebugBar> bars;
    m_pManager->DrawDebug(identity, 800.0f, 600.0f, bars);
    // Two bars for each building shown: the black background, then the coloured part. An ASSERT,
    // because the loop below indexes four entries.
    ASSERT_EQ(4u, bars.size());
    const struct
    {
        // On a screen of 800 x 600, x = 0 lands at 400 and a background of 40 spans 380 to 420.
        // Construction with 4 of 5 done fills 0.8 * 40 = 32, up to 412; demolition with 1 of 2
        // left fills 20, from 580 to 600. Both are 4 high around the middle line at 300.
        f32 left, right, top, depth;
        u8 r, g, b;
    } expected[] = {{380, 420, 298, 0.02f, 0, 0, 0},
                    {380, 412, 298, 0.01f, 0, 125, 0},
                    {580, 620, 298, 0.02f, 0, 0, 0},
                    {580, 600, 298, 0.01f, 255, 0, 0}};
    for (u32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(expected[i].left, bars[i].m_fLeft);
        EXPECT_FLOAT_EQ(expected[i].right, bars[i].m_fRight);
        EXPECT_FLOAT_EQ(expected[i].top, bars[i].m_fTop);
        EXPECT_FLOAT_EQ(expected[i].top + 4.0f, bars[i].m_fBottom);
        EXPECT_FLOAT_EQ(expected[i].depth, bars[i].m_fDepth);
        EXPECT_EQ(expected[i].r, bars[i].m_aColor[0]);
        EXPECT_EQ(expected[i].g, bars[i].m_aColor[1]);
        EXPECT_EQ(expected[i].b, bars[i].m_aColor[2]);
        EXPECT_EQ(200, bars[i].m_aColor[3]);
    }
}

TEST_F(ConstructionManager, StateTags)
{
    // The position in this array is the state's number, so the order must follow the construction
    // state enum.
    const char* names[] = {"EMPTY", "CONSTRUCTING", "NORMAL", "DESTROYING", "UPGRADING"};
    for (s32 state = 0; state < 5; ++state)
    {
        // Without this check a name missing from the tag list would compare null with null and
        // pass.
        ASSERT_NE(Tag(names[state]), nullptr);
        EXPECT_EQ(Tag(names[state]), m_pManager->GetStateTag(state));
    }
    // Values on both sides of the range 0 to 4 must give null instead of reading past the table.
    for (s32 state : {-1, 5, 6, 1000})
        EXPECT_EQ(nullptr, m_pManager->GetStateTag(state));
    for (const char* name : {"Zone", "Residence", "Type", "TypeFirm", "TypeResidence", "UnqualifiedWorker",
                             "QualifiedWorker", "Executive", "VeryRich"})
        EXPECT_NE(Tag(name), nullptr) << name;
}
