// The tick and the frame call the collaborators of the graphics layer and the sub-managers in
// their order, each only where it exists; Ignite, Reset and the render-settings choice hand
// theirs what they chose.
#include "dbDisplayTestSupport.h"

#include <algorithm>
#include <filesystem>

#include "cglTimeDesc.h"
#include "dbTerraformingDebugStep.h"
#include "dlaLayerDisplayCameraData.h"
#include "ggRenderSettingsAccessors.h"
#include "lgManager.h"
#include "lndTerraformingManager.h"
#include "oxPath.h"
#include "stPathfinder.h"

namespace
{
dbJournal* s_pStepJournal = nullptr;

// The pointer is used unchecked: it is set in the fixture's SetUp and null again after TearDown,
// so a step may be called between the two and not outside them.
void StepNote(const std::string& entry) { s_pStepJournal->push_back(entry); }

// The update pair brackets the edits a cull makes to the tree. It is noted by the queued job or,
// when the cull is synchronous, within the frame itself; Draw belongs to the frame.
struct CullingTree : dbICullingTreeStep
{
    void BeginUpdate() override { StepNote("tree:BeginUpdate"); }
    void EndUpdate() override { StepNote("tree:EndUpdate"); }
    void Draw() override { StepNote("tree:Draw"); }
};
struct Trees : dbITreeStep
{
    void CameraStep(const dispContext&) override { StepNote("trees:CameraStep"); }
    void Render() override { StepNote("trees:Render"); }
    void SetTreeLists(sgTraversal* drawn, sgTraversal* chosen) override
    {
        // Two missing lists, one missing list or the same list passed twice give the "(bad)"
        // entry. No expected journal contains it, so a wrong pair fails the ordinary order
        // comparison without an assertion here.
        StepNote(drawn && chosen && drawn != chosen ? "trees:SetTreeLists" : "trees:SetTreeLists(bad)");
    }
    void PostReset() override { StepNote("trees:PostReset"); }
};
struct Shadows : dbIShadowStep
{
    void RenderShadowMaps(s32 scene, const dispContext&) override
    {
        // The scene number is part of the entry, so the frame cases check it too: 0 for the game
        // scene, 2 for the building editor.
        StepNote("shadows:RenderShadowMaps " + std::to_string(scene));
    }
    void EndFrame(const mgCamera&) override { StepNote("shadows:EndFrame"); }
};
struct Water : dbIWaterStep
{
    void SetMegaShot(bool on, const mmMatrix44* projection) override
    {
        // A projection adds a suffix to the entry. The expected frames hold "water:SetMegaShot 0"
        // without it, so handing over a matrix while the mega shot is off would show as a
        // difference.
        StepNote(std::string("water:SetMegaShot ") + (on ? "1" : "0") + (projection ? " projection" : ""));
    }
    void RenderReflection(const dispContext&, sgGraphEngine&, const sgNodePtr&) override
    {
        StepNote("water:RenderReflection");
    }
};
// No expected frame journal lists a SwitchOff, so a call during those frames fails the comparison.
struct Miniquads : dbIMiniquadStep
{
    void SwitchOff(f32 distance) override { StepNote("miniquads:SwitchOff " + std::to_string((int)distance)); }
};
struct NightDay : dbINightDayStep
{
    // The Ignite test changes this before it starts a display; the other tests keep the 24.
    f32 m_fLength = 24.f;
    f32 GetDayLength() const override { return m_fLength; }
    // The cast drops the fraction, so "nightday:SetTimeOfDay 6" stands for a time from 6 up to
    // just under 7.
    void SetTimeOfDay(f32 time) override { StepNote("nightday:SetTimeOfDay " + std::to_string((int)time)); }
};
struct Effects : dbIEffectStep
{
    void Update(f32) override { StepNote("effects:Update"); }
    void Reset() override { StepNote("effects:Reset"); }
};
// One type serves two slots of the frame steps, the terraforming debug and the construction sites;
// the name given at construction tells their entries apart.
struct Overlay : dbIOverlayStep
{
    explicit Overlay(const char* name) : m_sName(name) {}
    void Draw(const cglTimeDesc&) override { StepNote(m_sName + ":Draw"); }
    std::string m_sName;
};
struct RenderSettings : dbIRenderSettingsStep
{
    void SetUserFile(const oxString& file) override { StepNote(std::string("rs:SetUserFile ") + file.c_str()); }
    void SetHardwareChanged(bool changed) override
    {
        StepNote(std::string("rs:SetHardwareChanged ") + (changed ? "1" : "0"));
    }
    void SetBenchmark(const mbBenchmark&) override { StepNote("rs:SetBenchmark"); }
    void SetRecommended(s32 level, const oxString& file) override
    {
        // The level comes before the file, the same order in which the settings test completes its
        // expected entry.
        StepNote("rs:SetRecommended " + std::to_string(level) + " " + file.c_str());
    }
    void LoadRenderSettings(const oxString& file) override { StepNote(std::string("rs:Load ") + file.c_str()); }
};

// Returns an empty reference, because the tests use the function's address: Ignite must register
// this creator, and the check compares pointers.
oxRefPtr<oxRefCounted> CameraData() { return oxRefPtr<oxRefCounted>(); }

struct StepWorld
{
    s32 m_iViewState = 0; // PLAY
};
// The view state link is a lambda without captures, which cannot reach the fixture, so it reads
// the state through this pointer.
StepWorld* s_pStepWorld = nullptr;

class DisplayFrameSteps : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        s_pStepJournal = &m_Journal;
        s_pStepWorld = &m_World;
        // A benchmark result left on disk by an earlier run would change what the first frame
        // chooses. Removing a file that does not exist is no error, so this also works on a fresh
        // machine.
        std::filesystem::remove(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "live/bench.xml"));
        dbDisplayLinks& links = dbDisplayLinks::s_Get();
        links.m_pfnViewState = [] { return s_pStepWorld->m_iViewState; };
        links.m_pfnInterfaceShown = [] { return true; };
        links.m_pfnInterfaceDraw = [] { StepNote("interface:Draw"); };
        links.m_pfnInterface3D = [](const cglTimeDesc&) { StepNote("interface:3D"); };
        links.m_pfnLiveContextDebug = [] { StepNote("live:DebugDraw"); };
        m_Steps.m_pCullingTree = &m_Tree;
        m_Steps.m_pTrees = &m_Trees;
        m_Steps.m_pShadows = &m_Shadows;
        m_Steps.m_pWater = &m_Water;
        m_Steps.m_pMiniquads = &m_Miniquads;
        m_Steps.m_pNightDay = &m_NightDay;
        m_Steps.m_pEffects = &m_Effects;
        m_Steps.m_pTerraformingDebug = &m_TerraformingDebug;
        m_Steps.m_pConstructionSites = &m_Sites;
        m_Steps.m_pRenderSettings = &m_RenderSettings;
        m_Steps.m_pfnCameraDataCreator = &CameraData;
    }
    void TearDown() override
    {
        // The base goes first while both pointers are still set, so a step or link called during
        // its teardown still finds the journal and the view state.
        dbDisplayTest::TearDown();
        s_pStepJournal = nullptr;
        s_pStepWorld = nullptr;
    }
    // Started with the steps (or none), its first frame and that frame's job done.
    dbTestDisplay& SteppedDisplay(bool withSteps)
    {
        dbTestDisplay& display = MakeDisplay();
        // The steps go in before Ignite, which already uses some of them: it sets the time of day
        // and registers the camera data creator.
        if (withSteps)
            display.SetFrameSteps(m_Steps);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method returns a reference.
        EXPECT_TRUE(display.Init());
        EXPECT_TRUE(display.Ignite(m_Context));
        display.OnFrame(m_Time);
        // The wait comes before the clear. Otherwise the job could add its tree:BeginUpdate and
        // tree:EndUpdate after the journal was emptied, and they would count as the next frame's.
        WaitForJob(display);
        m_Journal.clear();
        return display;
    }
    static void WaitForJob(dbDisplayManager& display)
    {
        // Spins without a time limit until no job is pending, so a job that does not finish hangs
        // the test instead of failing it.
        while (display.GetWorkerPool().GetPendingCount() > 0)
        {}
    }

    StepWorld m_World;
    cglTimeDesc m_Time;
    dbFrameSteps m_Steps;
    CullingTree m_Tree;
    Trees m_Trees;
    Shadows m_Shadows;
    Water m_Water;
    Miniquads m_Miniquads;
    NightDay m_NightDay;
    Effects m_Effects;
    Overlay m_TerraformingDebug{"terraformingdebug"};
    Overlay m_Sites{"sites"};
    RenderSettings m_RenderSettings;
};
} // namespace

// The tick is fired through the timer's signal, not by calling the display, so the connection made
// at start is covered too. A pause drops the icon manager's update alone, and missing steps drop
// the effects' update alone.
TEST_F(DisplayFrameSteps, TickStepsInOrderAndIconsOnlyWhileRunning)
{
    struct Case
    {
        bool m_bPaused;
        bool m_bSteps;
        dbJournal m_Expected;
    };
    const Case cases[] = {
        {false,
         true,
         {"effects:Update", "diIconManager:Update", "dbBuildingDisplayManager:Update", "dltLayoutManager:Update"}},
        {true, true, {"effects:Update", "dbBuildingDisplayManager:Update", "dltLayoutManager:Update"}},
        {false, false, {"diIconManager:Update", "dbBuildingDisplayManager:Update", "dltLayoutManager:Update"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_bPaused) + std::to_string(c.m_bSteps));
        dbTestDisplay& display = SteppedDisplay(c.m_bSteps);
        // Read after the display has started, so the difference of one belongs to the tick. It is
        // expected in the paused case as well.
        const u32 treeUpdates = display.GetSceneManager()->GetGameScene()->GetTreeUpdateCount();
        cglTimeDesc time;
        time.m_bPaused = c.m_bPaused;
        m_Timer.GetSignal()(time);
        EXPECT_EQ(c.m_Expected, m_Journal);
        EXPECT_EQ(treeUpdates + 1, display.GetSceneManager()->GetGameScene()->GetTreeUpdateCount());
        m_pDisplay.reset();
    }
}

// One frame after the first, with its culling done by the previous frame's job: the steps of
// each collaborator in the frame's order, those of the world only where it is drawn.
TEST_F(DisplayFrameSteps, FrameStepsInOrder)
{
    // The first entry is the swap to the lists filled by the previous frame's job, and the last
    // two come from the job this frame queues. In between, the world is drawn inside the render
    // pass manager's BeginFrame and EndFrame, then the overlays, then the interface.
    const dbJournal gameFrame = {
        "trees:SetTreeLists",
        "dbRenderPassManager:BeginFrame",
        "trees:CameraStep",
        "shadows:RenderShadowMaps 0",
        "water:SetMegaShot 0",
        "water:RenderReflection",
        "tree:Draw",
        "trees:Render",
        "dbRenderPassManager:EndFrame",
        "shadows:EndFrame",
        "terraformingdebug:Draw",
        "sites:Draw",
        "dlvTerraformingManager:Render",
        "dsfSurfaceManager:RenderOverlays",
        "interface:3D",
        "live:DebugDraw",
        "interface:Draw",
        "tree:BeginUpdate",
        "tree:EndUpdate",
    };
    struct Case
    {
        const char* m_szName;
        s32 m_iViewState;
        sbESceneType m_eScene;
        bool m_bDisplayRender;
        bool m_bRenderSim;
        dbJournal m_Expected;
    };
    // Each case differs from the full game frame in what it leaves out. The earth view loses all
    // three shadow and reflection entries, whereas the loading game scene renders no shadow maps
    // yet still notes shadows:EndFrame. The building editor keeps its shadows but has no
    // reflection.
    const Case cases[] = {
        {"game scene playing", 0, sbESceneType_GAME, true, true, gameFrame},
        {"earth view: no shadows, no reflection",
         0,
         sbESceneType_EARTHVIEW,
         true,
         true,
         {"trees:SetTreeLists", "dbRenderPassManager:BeginFrame", "trees:CameraStep", "water:SetMegaShot 0",
          "tree:Draw", "trees:Render", "dbRenderPassManager:EndFrame", "terraformingdebug:Draw", "sites:Draw",
          "dlvTerraformingManager:Render", "dsfSurfaceManager:RenderOverlays", "interface:3D", "live:DebugDraw",
          "interface:Draw", "tree:BeginUpdate", "tree:EndUpdate"}},
        {"game scene loading: no world, no overlays",
         dbViewState_LOADING,
         sbESceneType_GAME,
         true,
         true,
         {"trees:SetTreeLists", "water:SetMegaShot 0", "tree:Draw", "trees:Render", "shadows:EndFrame",
          "live:DebugDraw", "interface:Draw", "tree:BeginUpdate", "tree:EndUpdate"}},
        {"RenderSim off: no overlays",
         0,
         sbESceneType_BUILDINGEDITOR,
         true,
         false,
         {"trees:SetTreeLists", "dbRenderPassManager:BeginFrame", "trees:CameraStep", "shadows:RenderShadowMaps 2",
          "water:SetMegaShot 0", "tree:Draw", "trees:Render", "dbRenderPassManager:EndFrame", "shadows:EndFrame",
          "live:DebugDraw", "interface:Draw", "tree:BeginUpdate", "tree:EndUpdate"}},
        {"DisplayRender off: the swap, the debug steps, the interface and the job",
         0,
         sbESceneType_GAME,
         false,
         true,
         {"trees:SetTreeLists", "live:DebugDraw", "interface:Draw", "tree:BeginUpdate", "tree:EndUpdate"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        // Set before the display starts, so its first frame already runs in the case's view state.
        m_World.m_iViewState = c.m_iViewState;
        dbTestDisplay& display = SteppedDisplay(true);
        display.GetSceneManager()->SetCurrentScene(c.m_eScene);
        ggRenderFlags& flags = display.GetGraphicsManager()->GetRenderFlags();
        flags.Set(ggERenderFlag_DisplayRender, c.m_bDisplayRender);
        flags.Set(ggERenderFlag_RenderSim, c.m_bRenderSim);
        // The three debug switches are turned on in all the cases, so an absent debug entry is due
        // to the scene, the view state or the render flags, not to its own switch.
        flags.Set(ggERenderFlag_ShowKdTree, true);
        flags.Set(ggERenderFlag_DebugTerraforming, true);
        flags.Set(ggERenderFlag_DebugLiveContext, true);
        display.OnFrame(m_Time); // culls the scene set above for the next frame
        WaitForJob(display);
        // The frame just run still drew from lists culled before the scene and flags were changed;
        // its entries are dropped and the next frame is the one compared.
        m_Journal.clear();
        display.OnFrame(m_Time);
        WaitForJob(display);
        EXPECT_EQ(c.m_Expected, m_Journal);
        m_pDisplay.reset();
    }
}

// Without a step given, the display makes its own terraforming debug step, which the frame runs
// while DebugTerraforming is on over the graphics root's landscape (its terraforming manager's
// last change; this display has no engine to draw the boxes with).
TEST_F(DisplayFrameSteps, TheDisplayRunsItsOwnTerraformingDebugStepOverTheRootLandscape)
{
    dbTestDisplay& display = SteppedDisplay(false);
    // The cast gives null both for an empty slot and for a step of another type, so this checks
    // that the display filled the slot itself.
    ASSERT_NE(nullptr, dynamic_cast<dbTerraformingDebugStep*>(display.GetFrameSteps().m_pTerraformingDebug));
    lgManager* landscapes = display.GetGraphicsManager()->GetLandscapeManager();
    ASSERT_NE(nullptr, landscapes);
    lndTerraformingManager* terraforming = landscapes->GetLandscape()->GetTerraformingManager();
    ASSERT_NE(nullptr, terraforming);
    display.GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_DebugTerraforming, true);
    oxVector<lndTerraformRect> change;
    change.push_back(lndTerraformRect{-8.0f, -8.0f, 16.0f, 16.0f});
    terraforming->ApplyChange(change);
    // Makes sure the landscape has a change for the debug step to run over before the frame is
    // drawn.
    ASSERT_EQ(1u, terraforming->GetDebugRects().size());
    const dbFrameCounts before = display.GetFrameCounts();
    display.OnFrame(m_Time);
    WaitForJob(display);
    EXPECT_EQ(before.m_uWorldFrames + 1, display.GetFrameCounts().m_uWorldFrames);
}

// The switches of the debug steps gate them; without collaborators only the sub-managers'
// steps and the links remain, and the frame still draws, queues and presents.
TEST_F(DisplayFrameSteps, AbsentCollaboratorsAreSkipped)
{
    dbTestDisplay& display = SteppedDisplay(false);
    display.GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowKdTree, true);
    // A copy, not a reference, so the frame that follows cannot move the values it is compared
    // with.
    const dbFrameCounts before = display.GetFrameCounts();
    display.OnFrame(m_Time);
    WaitForJob(display);
    // SetUp also sets the live context link, but its debug switch was not turned on here, so
    // live:DebugDraw is missing while both interface links run.
    const dbJournal expected = {"dbRenderPassManager:BeginFrame",
                                "dbRenderPassManager:EndFrame",
                                "dlvTerraformingManager:Render",
                                "dsfSurfaceManager:RenderOverlays",
                                "interface:3D",
                                "interface:Draw"};
    EXPECT_EQ(expected, m_Journal);
    const dbFrameCounts after = display.GetFrameCounts();
    EXPECT_EQ(before.m_uWorldFrames + 1, after.m_uWorldFrames);
    EXPECT_EQ(before.m_uJobsQueued + 1, after.m_uJobsQueued);
    EXPECT_EQ(before.m_uPresents + 1, after.m_uPresents);
    EXPECT_EQ(before.m_uVisibilityRuns + 1, after.m_uVisibilityRuns);
    // A synchronous cull wraps the tree's edits around the cull on the main thread too.
    display.SetFrameSteps(m_Steps);
    // The steps are present from here on, and the next frame culls by itself instead of leaving
    // the cull to a job.
    display.ForceSynchronousVisibility();
    m_Journal.clear();
    display.OnFrame(m_Time);
    const auto begin = std::find(m_Journal.begin(), m_Journal.end(), "tree:BeginUpdate");
    ASSERT_NE(m_Journal.end(), begin);
    EXPECT_EQ("tree:EndUpdate", *(begin + 1));
    EXPECT_EQ("trees:SetTreeLists", *(begin + 2)); // the swap after the cull
    // Asked without waiting first, so a job still pending after the synchronous frame would be
    // seen.
    EXPECT_EQ(0, display.GetWorkerPool().GetPendingCount());
}

TEST_F(DisplayFrameSteps, IgniteSetsTheTimeOfDayAndAddsTheCameraData)
{
    struct Case
    {
        f32 m_fDayLength;
        const char* m_szExpected;
    };
    // A day length of 24 expects 6, while 100 and 0 both expect 30, so a length of zero is a valid
    // input with a defined result.
    const Case cases[] = {
        {24.f, "nightday:SetTimeOfDay 6"}, {100.f, "nightday:SetTimeOfDay 30"}, {0.f, "nightday:SetTimeOfDay 30"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_fDayLength);
        m_NightDay.m_fLength = c.m_fDayLength;
        dbTestDisplay& display = MakeDisplay();
        display.SetFrameSteps(m_Steps);
        ASSERT_TRUE(display.Init());
        // Drops what Init noted, so the count below covers Ignite alone.
        m_Journal.clear();
        ASSERT_TRUE(display.Ignite(m_Context));
        EXPECT_EQ(1, std::count(m_Journal.begin(), m_Journal.end(), std::string(c.m_szExpected)));
        // The display's camera data, then the layer display's settings.
        ASSERT_EQ(2u, display.GetGraphicsManager()->GetCameraDataCreators().size());
        // The order matters as well as the presence; the size is asserted first so that both
        // indexes exist.
        EXPECT_EQ(&CameraData, display.GetGraphicsManager()->GetCameraDataCreators()[0]);
        EXPECT_EQ(&dlaLayerDisplayCameraData::s_Create, display.GetGraphicsManager()->GetCameraDataCreators()[1]);
        m_pDisplay.reset();
    }
}

TEST_F(DisplayFrameSteps, ResetStepsTheEffectsAndTheTreesAfterAFullReset)
{
    for (s32 partial : {0, 1})
    {
        SCOPED_TRACE(partial);
        dbTestDisplay& display = SteppedDisplay(true);
        ASSERT_TRUE(display.Reset(partial));
        // Reset also lets the sub-managers write entries, so only the end of the journal is
        // compared: the last entry for a partial reset, the last two for a full one.
        const dbJournal tail(m_Journal.end() - (partial ? 1 : 2), m_Journal.end());
        EXPECT_EQ(partial ? dbJournal{"effects:Reset"} : (dbJournal{"effects:Reset", "trees:PostReset"}), tail);
        // The tail cannot show a PostReset that came too early, so the whole journal is counted:
        // none after a partial reset, one after a full one.
        EXPECT_EQ(partial ? 0 : 1, std::count(m_Journal.begin(), m_Journal.end(), std::string("trees:PostReset")));
        m_pDisplay.reset();
    }
}

// The first frame hands the render-settings manager what it chose, in the order it chose it,
// and asks it to load the candidate (which it replaces by the user file when one is set).
TEST_F(DisplayFrameSteps, RenderSettingsManagerReceivesTheChoice)
{
    struct Case
    {
        const char* m_szName;
        const char* m_szSetting; // null: absent
        bool m_bThrows;
        dbJournal m_Expected; // the level's file is filled in from the choice
    };
    const std::string mine = "Data/Config/RenderSettings/Mine.xml";
    // A bare "rs:SetRecommended" or "rs:Load" is completed later from the choice. When the
    // benchmark throws, nothing it would have found is handed over and the load is fixed text:
    // High.xml, or the user file if one is set. Without a throw, the load names the recommended
    // file even when there is a user file.
    const Case cases[] = {
        {"absent", nullptr, false, {"rs:SetHardwareChanged 1", "rs:SetBenchmark", "rs:SetRecommended", "rs:Load"}},
        {"user file",
         mine.c_str(),
         false,
         {"rs:SetUserFile " + mine, "rs:SetHardwareChanged 1", "rs:SetBenchmark", "rs:SetRecommended", "rs:Load"}},
        {"benchmark throws", nullptr, true, {"rs:Load Data/Config/RenderSettings/High.xml"}},
        {"benchmark throws with a user file", mine.c_str(), true, {"rs:SetUserFile " + mine, "rs:Load " + mine}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        // The record is static and outlives the display, so it is emptied for each case and once
        // more after the loop for the tests that follow.
        ggRenderSettingsAccessors::s_Get() = ggRenderSettingsAccessors();
        std::filesystem::remove(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "live/bench.xml"));
        // A null setting leaves the RenderSettings element out altogether, which is the absent
        // case and not an empty file name.
        Settings(c.m_szSetting ? std::string("<Application><RenderSettings Type=\"oxString\">") + c.m_szSetting +
                                     "</RenderSettings></Application>"
                               : std::string("<Application></Application>"));
        dbTestDisplay& display = StartDisplay();
        display.SetFrameSteps(m_Steps);
        display.m_bBenchmarkThrows = c.m_bThrows;
        // Called directly instead of through a first frame, so no frame entries mix with those of
        // the settings.
        display.ChooseRenderSettings();
        const dbRenderSettingsChoice& choice = display.GetRenderSettingsChoice();
        dbJournal expected = c.m_Expected;
        // Only exact matches are completed. With level 2 and file F, "rs:SetRecommended" would
        // become "rs:SetRecommended 2 F", while "rs:Load Data/Config/RenderSettings/High.xml" is
        // already whole and stays as it is.
        for (std::string& entry : expected)
            if (entry == "rs:SetRecommended")
                entry += " " + std::to_string(choice.m_iLevel) + " " + choice.m_sRecommendedFile.c_str();
            else if (entry == "rs:Load")
                entry += std::string(" ") + choice.m_sRecommendedFile.c_str();
        EXPECT_EQ(expected, m_Journal);
        // The scripts' record holds what the benchmark found; a failed benchmark leaves it empty.
        const ggRenderSettingsAccessors& record = ggRenderSettingsAccessors::s_Get();
        EXPECT_EQ(!c.m_bThrows, record.HasConfigChanged());
        EXPECT_EQ(!c.m_bThrows, record.IsBenchUploadNeeded());
        EXPECT_EQ(!c.m_bThrows, !record.GetBenchData().IsEmpty());
        // The record holds the recommended file in the form s_GetFileName gives it, so the
        // choice's file goes through the same function before the comparison.
        EXPECT_STREQ(c.m_bThrows ? "" : ggRenderSettingsAccessors::s_GetFileName(choice.m_sRecommendedFile).c_str(),
                     record.GetRecommendedRenderSettings().c_str());
        m_pDisplay.reset();
    }
    ggRenderSettingsAccessors::s_Get() = ggRenderSettingsAccessors();
}

// The path finder is told every frame whether its debug switch is on: its statistics run
// exactly while it is.
TEST_F(DisplayFrameSteps, PathFinderStatisticsFollowTheirSwitch)
{
    dbTestDisplay& display = SteppedDisplay(false);
    // The display is not handed this object, and it is made after the display's first frame; the
    // frames in the loop have to find it on their own.
    stPathfinder* pathfinder = OX_NEW(2) stPathfinder();
    ggRenderFlags& flags = display.GetGraphicsManager()->GetRenderFlags();
    // On, off, on again: the statistics must stop when the switch goes off and also start a second
    // time.
    for (bool on : {true, false, true})
    {
        SCOPED_TRACE(on);
        flags.Set(ggERenderFlag_DebugPathFinder, on);
        flags.Set(ggERenderFlag_DisplayRender, !on); // told with the world drawn or not
        display.OnFrame(m_Time);
        WaitForJob(display);
        EXPECT_EQ(on, pathfinder->GetStatistics().m_bEnabled);
    }
    // The test owns the path finder. The check in the loop is an EXPECT, so a failure there still
    // reaches this line.
    OX_DELETE(pathfinder);
}
