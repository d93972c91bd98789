// The layout controller: the warm-up ramp of its budget, the budgeted rebuilds
// of pending components, the view states in which it waits, its search cache
// and the faults of its settings.
#include <algorithm>

#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sltLayoutComponentWorld.h"

namespace
{
// The view state link takes a plain function pointer, which cannot carry captured data, so the
// value sits at namespace scope. It outlives a test, so a test that links it sets the state it
// needs.
s32 s_iControllerViewState = 0;
s32 ControllerViewState() { return s_iControllerViewState; }

cglTimeDesc TimerFrame(u32 frame)
{
    cglTimeDesc time;
    time.m_uFrame = frame;
    return time;
}
} // namespace

class LayoutChoiceController : public sltLayoutComponentWorld
{
protected:
    void SetProperty(const char* path, u32 value) { SetText(path, std::to_string(value).c_str()); }
    // An assertion that fails in here ends only this helper; the test goes on with the failure
    // recorded and the property possibly unchanged.
    void SetText(const char* path, const char* text)
    {
        mpProperty* node = Controller().GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(&Controller()) : nullptr;
        ASSERT_NE(nullptr, variable) << path;
        ASSERT_TRUE(variable->FromString(oxString(text))) << path;
    }
    // With both frames at 0 there is no warm-up: the budget is full from the first update on.
    // Tests that look at something else than the ramp use that.
    void SetRamp(u32 lowFrame, u32 highFrame, u32 lowBudget, u32 highBudget)
    {
        SetProperty("Process/LowFrame", lowFrame);
        SetProperty("Process/HighFrame", highFrame);
        SetProperty("Process/LowBudget", lowBudget);
        SetProperty("Process/HighBudget", highBudget);
    }
    // A pending building whose layout has that many TREE entries.
    sltCoLayouts* PendingWith(u32 trees)
    {
        std::vector<sltELayoutEntryType> kinds(trees, sltELayoutEntryType_TREE);
        const std::string path = "layout_" + std::to_string(m_uLayouts++) + ".layout";
        Layout(path.c_str(), "", kinds);
        sltCoLayouts* layouts = LayoutsOf(Building({path}));
        // The quick build of a loaded component, which the controller completes.
        layouts->SetPending(true);
        // The flag has to be set before this call: with it the build leaves out the trees, which
        // the controller later adds and charges to its budget. PendingWith(400) therefore costs
        // 400.
        layouts->Rebuild(false);
        return layouts;
    }
    u32 m_uLayouts = 0;
};

TEST_F(LayoutChoiceController, BudgetRamp)
{
    struct Case
    {
        const char* name;
        u32 lowFrame, highFrame, lowBudget, highBudget;
        // Here d is the number of frames since the first one the controller saw.
        std::vector<std::pair<u32, u32>> budgets; // d, budget
    };
    const std::vector<Case> cases = {
        {"setting defaults", 100, 200, 1000, 1000, {{0, 0}, {99, 0}, {100, 1000}, {5000, 1000}}},
        {"ramp up", 100, 200, 200, 500, {{99, 0}, {100, 200}, {150, 350}, {199, 497}, {200, 500}}},
        {"truncated, not rounded", 0, 3, 0, 1000, {{0, 0}, {1, 333}, {2, 666}, {3, 1000}}},
        {"HighBudget below LowBudget ramps down", 0, 4, 1000, 200, {{0, 1000}, {1, 800}, {2, 600}, {3, 400}, {4, 200}}},
        {"HighFrame not above LowFrame", 50, 10, 300, 700, {{9, 0}, {10, 0}, {49, 0}, {50, 700}}},
    };
    // Below LowFrame the budget is 0, from HighFrame on it is HighBudget, and between them it
    // moves in a straight line. In the second row d 150 gives 200 + 300 * 50 / 100 = 350 and d 199
    // gives 200 + 297 = 497. The ramp down has a negative slope: d 1 gives 1000 - 800 * 1 / 4 =
    // 800. With HighFrame below LowFrame there is no ramp, and the budget jumps at LowFrame from 0
    // to 700.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetRamp(c.lowFrame, c.highFrame, c.lowBudget, c.highBudget);
        for (const auto& [d, budget] : c.budgets)
            EXPECT_EQ(budget, Controller().ComputeBudget(d)) << "d " << d;
    }
}

TEST_F(LayoutChoiceController, WarmUpFollowsTheFrames)
{
    SetRamp(100, 200, 1000, 1000);
    // The first update marks the start: 500 becomes the first frame and d is 0. Frame 599 is then
    // d 99, still below LowFrame, and 600 is d 100, where the full budget begins.
    Controller().Update(TimerFrame(500));
    EXPECT_EQ(500u, Controller().GetFirstFrame());
    EXPECT_EQ(0u, Controller().GetBudget());
    Controller().Update(TimerFrame(599));
    EXPECT_EQ(0u, Controller().GetBudget());
    Controller().Update(TimerFrame(600));
    EXPECT_EQ(1000u, Controller().GetBudget());
    // A counter below the first frame (the timer was reset) restarts the warm-up.
    Controller().Update(TimerFrame(20));
    EXPECT_EQ(20u, Controller().GetFirstFrame());
    EXPECT_EQ(0u, Controller().GetBudget());
    // Enabled set true, even when it is true already, restarts it too; so do CanSave and Reset.
    for (int step = 0; step < 3; ++step)
    {
        // Frame 300 is 280 frames after the first frame 20, past the ramp, so each round starts
        // with the full budget.
        Controller().Update(TimerFrame(300));
        EXPECT_EQ(1000u, Controller().GetBudget());
        if (step == 0)
            Controller().SetProcessingEnabled(true);
        else if (step == 1)
            Controller().CanSave(0);
        else
            Controller().Reset(0);
        EXPECT_EQ(sltLayoutController::E_NO_FRAME, Controller().GetFirstFrame());
        // With no first frame known, 301 becomes the new one and d is 0; the old start of 20 would
        // have given 281 and the full budget.
        Controller().Update(TimerFrame(301));
        EXPECT_EQ(0u, Controller().GetBudget());
        EXPECT_EQ(301u, Controller().GetFirstFrame());
        // Steps back below 301 to restart the count at 20, so that frame 300 is past the ramp in
        // the next round too.
        Controller().Update(TimerFrame(20));
    }
}

TEST_F(LayoutChoiceController, BudgetedRebuilds)
{
    SetRamp(0, 0, 1000, 1000);
    Controller().SetProcessingEnabled(true);
    // The budget of 1000 pays 400 for the first and leaves 600. The second needs 700 but is still
    // built whole; the budget then stops at 0 instead of wrapping around, and the third waits for
    // the next frame.
    sltCoLayouts* first = PendingWith(400);
    sltCoLayouts* second = PendingWith(700);
    sltCoLayouts* third = PendingWith(100);
    Controller().Update(TimerFrame(1));
    EXPECT_FALSE(first->IsPending());
    EXPECT_FALSE(second->IsPending());
    EXPECT_TRUE(third->IsPending());
    EXPECT_EQ(0u, Controller().GetBudget());
    EXPECT_EQ(400u, CountKind(first, sltELayoutEntryType_TREE));
    Controller().Update(TimerFrame(2));
    EXPECT_FALSE(third->IsPending());
    EXPECT_EQ(900u, Controller().GetBudget());
}

TEST_F(LayoutChoiceController, PendingBuildLacksTreesUntilProcessed)
{
    SetRamp(0, 0, 1000, 1000);
    Layout("mixed.layout", "",
           {sltELayoutEntryType_TREE, sltELayoutEntryType_FURNITURE, sltELayoutEntryType_DUMMY,
            sltELayoutEntryType_TRACK});
    sltCoLayouts* layouts = LayoutsOf(Building({"mixed.layout"}));
    layouts->SetPending(true);
    // This replaces the full build the building got on creation by a quick one without trees and
    // furniture.
    layouts->Rebuild(false);
    EXPECT_EQ(0u, CountKind(layouts, sltELayoutEntryType_TREE));
    EXPECT_EQ(0u, CountKind(layouts, sltELayoutEntryType_FURNITURE));
    EXPECT_EQ(1u, CountKind(layouts, sltELayoutEntryType_DUMMY));
    Controller().Update(TimerFrame(1));
    EXPECT_FALSE(layouts->IsPending());
    EXPECT_EQ(1u, CountKind(layouts, sltELayoutEntryType_TREE));
    EXPECT_EQ(1u, CountKind(layouts, sltELayoutEntryType_FURNITURE));
    // The missing track is not a leftover of the quick build: the full build makes no binding for
    // it either.
    EXPECT_EQ(0u, CountKind(layouts, sltELayoutEntryType_TRACK));
}

TEST_F(LayoutChoiceController, TheFurnitureSwitchBuildsLikeAQuickBuildAndStays)
{
    SetRamp(0, 0, 1000, 1000);
    Layout("furnished.layout", "",
           {sltELayoutEntryType_TREE, sltELayoutEntryType_FURNITURE, sltELayoutEntryType_DUMMY,
            sltELayoutEntryType_TRACK});
    sltCoLayouts* layouts = LayoutsOf(Building({"furnished.layout"}));
    // Without the pending flag the controller has no reason to complete the build, so a count of 0
    // must still hold after its update.
    layouts->SetPending(false);
    const struct
    {
        const char* name;
        bool without;
        u32 kept;
    } rows[] = {
        {"switch off", false, 1u},
        {"switch on", true, 0u},
        {"switch off again", false, 1u},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        layouts->SetPreviewWithoutFurniture(row.without);
        layouts->Rebuild(true);
        // Not pending: the controller leaves the build as it is.
        Controller().Update(TimerFrame(1));
        EXPECT_EQ(row.kept, CountKind(layouts, sltELayoutEntryType_TREE));
        EXPECT_EQ(row.kept, CountKind(layouts, sltELayoutEntryType_FURNITURE));
        EXPECT_EQ(1u, CountKind(layouts, sltELayoutEntryType_DUMMY));
        EXPECT_EQ(0u, CountKind(layouts, sltELayoutEntryType_TRACK));
    }
}

TEST_F(LayoutChoiceController, FewerBindingsAreReportedNotCharged)
{
    SetRamp(0, 0, 1000, 1000);
    sltCoLayouts* layouts = PendingWith(50);
    layouts->SetPending(false);
    // Built in full first, so that the controller has 50 bindings to compare the next build with.
    layouts->Rebuild(true);
    ASSERT_EQ(50u, layouts->GetLayoutInstance()->GetBindings().size());
    // Another candidate with twenty entries fewer: the next build makes 30 bindings.
    Layout("fewer.layout", "", std::vector<sltELayoutEntryType>(30, sltELayoutEntryType_TREE));
    // The candidate is swapped in the component's own list without a rebuild, so the 50 bindings
    // stand until the controller builds.
    layouts->GetCandidates()[0] = m_pLayouts->GetLayout("fewer.layout");
    layouts->SetPending(true);
    Controller().SetBudget(1000);
    EXPECT_FALSE(Controller().ProcessLayouts({layouts}));
    EXPECT_EQ(30u, layouts->GetLayoutInstance()->GetBindings().size());
    // The difference is 30 - 50 = -20; the budget neither grows by it nor wraps around but stays
    // as it was.
    EXPECT_EQ(1000u, Controller().GetBudget());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Processing : less bindings created (50 -> 30)"));
}

TEST_F(LayoutChoiceController, ViewStatesThatWait)
{
    sbSimLinks::s_Get().m_pfnViewState = &ControllerViewState;
    SetRamp(0, 0, 1000, 1000);
    // With a modulo of 2 the cache ages on even frames. The loop starts at 10 and moves by 2, so
    // the first update of a row falls on an even frame and the second on an odd one.
    SetProperty("SearchCache/FrameModulo", 2);
    struct Case
    {
        const char* name;
        s32 state;
        bool builds;
    };
    const std::vector<Case> cases = {
        {"UNKNOWN", -1, false}, {"PLAY", 0, true},           {"SCREENGENERIC", 1, false}, {"LANDSCAPE", 3, true},
        {"LOADING", 11, false}, {"MENULOADSAVE", 13, false}, {"COUNT", 14, false},
    };
    u32 frame = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_iControllerViewState = c.state;
        // A row that waits leaves its component pending for a later row that builds; at 3 trees
        // each, all of them together stay far below the budget of 1000.
        sltCoLayouts* layouts = PendingWith(3);
        // Search changes the list it is given, so it gets a copy; the request below needs the
        // candidates as they were to match the cached entry.
        oxVector<sltLayoutDefinition*> candidates = layouts->GetCandidates();
        Controller().Search(candidates, layouts->GetTags(false), false);
        sltLayoutSearchRequest request;
        request.Build(layouts->GetTags(false), layouts->GetCandidates(), false);
        const sltLayoutSearchResult* cached = Controller().FindSearch(request);
        ASSERT_NE(nullptr, cached);
        const u32 age = cached->GetAge();
        Controller().Update(TimerFrame(frame));
        EXPECT_EQ(!c.builds, layouts->IsPending());
        // The cache ages on every second frame whatever the state.
        EXPECT_EQ(age + 1, cached->GetAge());
        Controller().Update(TimerFrame(frame + 1));
        EXPECT_EQ(age + 1, cached->GetAge());
        frame += 2;
    }
    // Disabled processing builds nothing but still ages the cache.
    s_iControllerViewState = 0;
    Controller().SetProcessingEnabled(false);
    sltCoLayouts* layouts = PendingWith(3);
    Controller().Update(TimerFrame(frame));
    EXPECT_TRUE(layouts->IsPending());
}

TEST_F(LayoutChoiceController, CanProcess)
{
    struct Case
    {
        const char* name;
        int setup; // 0 plain, 1 no entity, 2 flagged, 3 disabled, 4 constructing, 5 normal, 6 not pending
        bool expected;
    };
    const std::vector<Case> cases = {
        {"pending", 0, true},       {"no entity", 1, false}, {"flagged", 2, false},     {"disabled", 3, false},
        {"CONSTRUCTING", 4, false}, {"NORMAL", 5, true},     {"not pending", 6, false},
    };
    EXPECT_FALSE(Controller().CanProcess(nullptr));
    Layout("one.layout", "", {sltELayoutEntryType_DUMMY});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ceEntity* entity = Building({"one.layout"}, c.setup == 4 || c.setup == 5);
        sltCoLayouts* layouts = LayoutsOf(entity);
        layouts->SetPending(c.setup != 6);
        std::unique_ptr<sltCoLayouts> loose;
        switch (c.setup)
        {
        case 1:
            loose = std::make_unique<sltCoLayouts>();
            // Pending, so that the missing entity is the ground for the refusal and not the flag.
            loose->SetPending(true);
            layouts = loose.get();
            break;
        case 2:
            entity->SetFlagged();
            break;
        case 3:
            entity->Disable();
            break;
        case 4:
            static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                ->SetState(scnEConstructionState_CONSTRUCTING);
            break;
        case 5:
            static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                ->SetState(scnEConstructionState_NORMAL);
            // Set again after the change of state, so that the row looks at a pending component
            // whatever the change did to the flag.
            layouts->SetPending(true);
            break;
        default:
            break;
        }
        EXPECT_EQ(c.expected, Controller().CanProcess(layouts));
        // SetVisibleLayouts filters by the same rule as CanProcess and drops the null as well, so
        // at most one component remains.
        oxVector<sltCoLayouts*> visible = {layouts, nullptr};
        Controller().SetVisibleLayouts(visible);
        EXPECT_EQ(c.expected ? 1u : 0u, Controller().GetVisibleLayouts().size());
    }
}

TEST_F(LayoutChoiceController, SearchCacheEviction)
{
    // An eviction needs more entries than SearchCountMax and then goes down to SearchCountMin: of
    // 51 entries 40 stay and 11 go.
    SetProperty("SearchCache/SearchCountMax", 50);
    SetProperty("SearchCache/SearchCountMin", 40);
    SetProperty("SearchCache/TimeMin", 4);
    std::vector<sltLayoutDefinition*> definitions;
    for (u32 i = 0; i < 51; ++i)
        definitions.push_back(Layout(("c" + std::to_string(i) + ".layout").c_str(), "Res", {}));
    const ctTagContainer tags = TagsOf({"Res"});
    for (u32 i = 0; i < 51; ++i)
    {
        oxVector<sltLayoutDefinition*> list = {definitions[i]};
        // Uses 1 to 51: the least used are the first ones.
        for (u32 use = 0; use <= i; ++use)
        {
            // Search may change the list, so it is filled again for each use to make the same
            // request and raise the use count of one entry.
            list = {definitions[i]};
            Controller().Search(list, tags, false);
        }
    }
    EXPECT_EQ(51u, Controller().GetSearchCacheSize());
    // TimeMin 4 protects the entries through four passes, though there is one too many; the fifth
    // pass ends the protection.
    for (u32 pass = 1; pass <= 4; ++pass)
    {
        Controller().AgeSearchCache();
        EXPECT_EQ(51u, Controller().GetSearchCacheSize()) << "pass " << pass;
    }
    Controller().AgeSearchCache();
    EXPECT_EQ(40u, Controller().GetSearchCacheSize());
    // The eleven least used went.
    for (u32 i = 0; i < 51; ++i)
    {
        // Entry i was used i + 1 times, so the eleven dropped are those with i from 0 to 10.
        sltLayoutSearchRequest request;
        request.Build(tags, {definitions[i]}, false);
        EXPECT_EQ(i >= 11, Controller().FindSearch(request) != nullptr) << i;
    }
    // Releasing a layout empties the cache.
    m_pLayouts->ReleaseLayout(definitions[50]->GetFileName().c_str());
    EXPECT_EQ(0u, Controller().GetSearchCacheSize());
}

TEST_F(LayoutChoiceController, CacheOnAndOffAnswerAlike)
{
    sltLayoutDefinition* a = Layout("a.layout", "Com", {});
    sltLayoutDefinition* b = Layout("b.layout", "Res", {});
    sltLayoutDefinition* c = Layout("c.layout", "Old", {});
    for (bool cached : {true, false})
    {
        SCOPED_TRACE(cached ? "cache on" : "cache off");
        Controller().SetSearchCacheEnabled(cached);
        Controller().ClearSearchCache();
        oxVector<sltLayoutDefinition*> list = {a, b, c};
        Controller().Search(list, TagsOf({"Res"}), false);
        // With false the match b moves to the front and the others follow in their order; with
        // true, below, only b is left.
        EXPECT_EQ((oxVector<sltLayoutDefinition*>{b, a, c}), list);
        list = {a, b, c};
        Controller().Search(list, TagsOf({"Res"}), true);
        EXPECT_EQ((oxVector<sltLayoutDefinition*>{b}), list);
        // The flag is part of the request, so the same tags and candidates make two entries; with
        // the cache off nothing is stored.
        EXPECT_EQ(cached ? 2u : 0u, Controller().GetSearchCacheSize());
    }
}

TEST_F(LayoutChoiceController, SettingFaults)
{
    // FrameModulo 0, as a property or a setting, becomes 1 with an Error.
    SetProperty("SearchCache/FrameModulo", 7);
    EXPECT_EQ(7u, Controller().GetFrameModulo());
    SetProperty("SearchCache/FrameModulo", 0);
    EXPECT_EQ(1u, Controller().GetFrameModulo());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "sltLayoutController: SearchCache/FrameModulo 0 refused; 1 is used"));
    // "Process/Enabled" false always clears it, HighBudget 0 or not.
    SetProperty("Process/HighBudget", 0);
    // HighBudget is still 0 here, so the switch is seen to follow its text in both directions
    // whatever the budget.
    SetText("Process/Enabled", "0");
    EXPECT_FALSE(Controller().IsProcessingEnabled());
    SetText("Process/Enabled", "1");
    EXPECT_TRUE(Controller().IsProcessingEnabled());
}

TEST_F(LayoutChoiceController, UpdateConnectionEndsAtStop)
{
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    ASSERT_TRUE(Controller().Ignite(context));
    EXPECT_TRUE(Controller().IsConnected());
    EXPECT_EQ(1u, signal.GetHandlerCount());
    Controller().Stop();
    EXPECT_FALSE(Controller().IsConnected());
    EXPECT_EQ(0u, signal.GetHandlerCount());
    // A start after a stop connects once more; a count of 2 would mean a connection left over from
    // the first start.
    ASSERT_TRUE(Controller().Ignite(context));
    EXPECT_EQ(1u, signal.GetHandlerCount());
    // The manager's Exit deletes the controller, whose destructor cuts the connection.
    m_pLayouts->Exit();
    EXPECT_EQ(0u, signal.GetHandlerCount());
    // Firing the signal must reach no handler now; a connection left behind would call into the
    // deleted controller.
    signal.GetSignal()(TimerFrame(3));
    // Brings the manager back up before the fixture is torn down.
    m_pLayouts->Init();
}

// After a load only a component the controller can complete (its entity in service)
// takes the quick build; a plot or a building under construction is built in full at
// once, as it stood before the save, rather than stay quick while it is not in service.
TEST_F(LayoutChoiceController, ALoadLeavesPendingOnlyWhatTheControllerCompletes)
{
    struct Case
    {
        const char* name;
        bool construction; // the entity has a construction state
        s32 state;
        bool processing;
        bool pending;
    };
    const Case cases[] = {
        {"no construction state", false, 0, true, true},
        {"NORMAL", true, scnEConstructionState_NORMAL, true, true},
        {"EMPTY plot", true, scnEConstructionState_EMPTY, true, false},
        {"CONSTRUCTING", true, scnEConstructionState_CONSTRUCTING, true, false},
        {"processing off", true, scnEConstructionState_NORMAL, false, false},
    };
    Layout("loaded.layout", "", {sltELayoutEntryType_DUMMY});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Controller().SetProcessingEnabled(c.processing);
        ceEntity* entity = Building({"loaded.layout"}, c.construction);
        // A row without a construction state has no such component to set, and its state value is
        // not read.
        if (c.construction)
            static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                ->SetState(c.state);
        sltCoLayouts* layouts = LayoutsOf(entity);
        // PostLoad chooses between the quick and the full build, so the state and the processing
        // switch have to be set before it.
        layouts->PostLoad(nullptr);
        EXPECT_EQ(c.pending, layouts->IsPending());
    }
}
