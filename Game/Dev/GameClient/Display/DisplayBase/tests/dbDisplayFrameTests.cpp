// The display manager's frames: the first-frame render-settings choice, the frame decisions
// (world, camera, culling on the main thread or the worker, interface, present), the locked
// frustum, and the same frames with the worker on and off.
#include "dbDisplayTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport/tfHeadlessEngine.h"
#include "cglTimeDesc.h"
#include "mbBenchmark.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "oxMem.h"
#include "oxPath.h"
#include "rsManager.h"
#include "tfD3D11Control.h"

namespace
{
// Location of the benchmark's record under the user's local application data. Tests delete the
// file to start without a record and look for it afterwards to learn whether the benchmark wrote
// one.
std::string BenchPath() { return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "live/bench.xml"); }

// What the links answer in a frame test.
struct FrameWorld
{
    // Set before frames run; in the game scene the loading and unknown states keep the world from
    // being drawn.
    s32 m_iViewState = 0; // PLAY
    bool m_bMinimised = false;
    bool m_bWindowShown = true;
    bool m_bInterfaceShown = true;
    // Raised by the interface-draw link, so it counts the draws that really reached the link,
    // apart from the display's own counters.
    u32 m_uInterfaceDraws = 0;
    mgCamera m_Camera;
    // When false, the camera link returns false and leaves the caller's camera untouched.
    bool m_bHasCamera = true;
};
// The link lambdas capture nothing and reach the running test's state through this pointer. None
// of them checks it for null, so it has to be set before a display calls a link.
FrameWorld* s_pWorld = nullptr;

// Points the display's links at a world. Only the address is kept, so a test can change a field at
// any time and the next link call sees it; the world has to outlive the calls.
void FillLinks(FrameWorld& world)
{
    s_pWorld = &world;
    dbDisplayLinks& links = dbDisplayLinks::s_Get();
    links.m_pfnViewState = [] { return s_pWorld->m_iViewState; };
    links.m_pfnMinimised = [] { return s_pWorld->m_bMinimised; };
    links.m_pfnWindowShown = [] { return s_pWorld->m_bWindowShown; };
    links.m_pfnInterfaceShown = [] { return s_pWorld->m_bInterfaceShown; };
    links.m_pfnInterfaceDraw = [] { ++s_pWorld->m_uInterfaceDraws; };
    links.m_pfnActiveCamera = [](mgCamera& out) {
        if (s_pWorld->m_bHasCamera)
            out = s_pWorld->m_Camera;
        return s_pWorld->m_bHasCamera;
    };
}

// Fixture for the frame tests. It owns the world that the links answer from, gives out started
// displays, and collects what the present reader hands back. Tests that run several cases reset
// m_pDisplay at the end of each round, so that the next round starts a new display with new
// counters.
class DisplayFrame : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        // A record left by an earlier run on the same hardware would keep the benchmark from
        // running. Removing a file that does not exist is no error here.
        std::filesystem::remove(BenchPath());
        // The camera looks level along +x from a height of 10; tests that need another view
        // overwrite these fields later.
        m_World.m_Camera.m_Position = P3f(0.f, 0.f, 10.f);
        m_World.m_Camera.m_Target = P3f(10.f, 0.f, 10.f);
        m_World.m_Camera.SetProjection(1.f, 1.f, 1.f, 1000.f);
        FillLinks(m_World);
    }
    void TearDown() override
    {
        // The base tears down first, while the pointer is still set, so a link called during that
        // step still finds its world.
        dbDisplayTest::TearDown();
        s_pWorld = nullptr;
    }
    // A started display with its first-frame choice made, so frames render alone.
    dbTestDisplay& FrameDisplay()
    {
        dbTestDisplay& display = StartDisplay();
        display.SetDomainLinks(nullptr, nullptr);
        // The first frame also culls on the main thread and queues the job for the next one.
        // Counts taken after this call therefore show the steady rhythm, without that extra cull.
        display.OnFrame(m_Time);
        return display;
    }
    // Renders the given number of frames and then waits for the worker, so that visibility runs
    // made by the jobs are in the counters when the caller reads them. With a count of 0 it only
    // waits.
    void Frames(dbDisplayManager& display, u32 count)
    {
        for (u32 i = 0; i < count; ++i)
            display.OnFrame(m_Time);
        // Polls until the pool has nothing pending; each frame queues a job for the next one, so
        // one is usually still open here.
        while (display.GetWorkerPool().GetPendingCount() > 0)
        {}
    }

    // Present reader: static so that it can be passed as a plain callback, with the fixture coming
    // back through the user pointer. It copies the first four bytes of the picture, replacing
    // those of the present before, and counts the call.
    static void ReadPixel(void* user, const uint8_t* bytes, UINT, UINT, UINT, DXGI_FORMAT)
    {
        DisplayFrame* self = static_cast<DisplayFrame*>(user);
        self->m_FirstPixel.assign(bytes, bytes + 4);
        ++self->m_uPixels;
    }

    FrameWorld m_World;
    // Handed to each OnFrame unchanged; nothing in these tests advances it.
    cglTimeDesc m_Time;
    std::vector<u8> m_FirstPixel;
    u32 m_uPixels = 0;
};
} // namespace

// The name is matched without regard to case. Whatever is not high or medium, an empty or null
// name included, gives level 2 and the Low file.
TEST_F(DisplayFrame, RecommendedConfigPicksTheFile)
{
    struct Case
    {
        const char* m_szConfig;
        s32 m_iLevel;
        const char* m_szFile;
    };
    const Case cases[] = {
        {"HIGH", 0, "Data/Config/RenderSettings/High.xml"},     {"high", 0, "Data/Config/RenderSettings/High.xml"},
        {"Medium", 1, "Data/Config/RenderSettings/Medium.xml"}, {"LOW", 2, "Data/Config/RenderSettings/Low.xml"},
        {"", 2, "Data/Config/RenderSettings/Low.xml"},          {"x", 2, "Data/Config/RenderSettings/Low.xml"},
        {nullptr, 2, "Data/Config/RenderSettings/Low.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szConfig ? c.m_szConfig : "null");
        // Starts at a value that no case expects, so a call that leaves the level unwritten fails
        // the check below.
        s32 level = -1;
        EXPECT_STREQ(c.m_szFile, dbDisplayManager::s_RecommendedFile(c.m_szConfig, level));
        EXPECT_EQ(c.m_iLevel, level);
    }
}

// The setting decides which file is loaded: absent or "none" in either case means the recommended
// file, another value is taken as the user's file. The benchmark runs in both situations, so the
// recommendation is known even when the user's file wins.
TEST_F(DisplayFrame, FirstFrameChoosesTheRenderSettings)
{
    struct Case
    {
        const char* m_szName;
        const char* m_szSetting; // null: absent
        bool m_bThrows;
        bool m_bUserFile;
    };
    const Case cases[] = {
        {"absent", nullptr, false, false},
        {"none", "none", false, false},
        {"NONE", "NONE", false, false},
        {"user file", "Data/Config/RenderSettings/Mine.xml", false, true},
        {"benchmark throws", nullptr, true, false},
        {"benchmark throws with a user file", "Data/Config/RenderSettings/Mine.xml", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        // The round before may have written a record for this same machine, with which the
        // benchmark would not run again.
        std::filesystem::remove(BenchPath());
        // The settings are written before the display starts, so that they are in place when it
        // makes its choice.
        Settings(c.m_szSetting ? std::string("<Application><RenderSettings Type=\"oxString\">") + c.m_szSetting +
                                     "</RenderSettings></Application>"
                               : std::string("<Application></Application>"));
        dbTestDisplay& display = StartDisplay();
        display.m_bBenchmarkThrows = c.m_bThrows;
        // The log carries over from case to case, so the check is on the increase and not on the
        // total. The second throwing case already finds the first one's error.
        const size_t errors =
            m_Log.Count(oxLogType_ERROR, "Failed to generate bench.xml (recommended config won't be computed)");
        display.OnFrame(m_Time);
        const dbRenderSettingsChoice& choice = display.GetRenderSettingsChoice();
        ASSERT_TRUE(choice.m_bChosen);
        EXPECT_EQ(c.m_bUserFile, !choice.m_sUserFile.IsEmpty());
        // After a throw there is no recommendation and the level stays -1. The High file is then
        // loaded unless the user named one, unlike an unrecognised recommendation, which gives
        // Low.
        if (c.m_bThrows)
        {
            EXPECT_EQ(errors + 1, m_Log.Count(oxLogType_ERROR,
                                              "Failed to generate bench.xml (recommended config won't be computed)"));
            EXPECT_EQ(-1, choice.m_iLevel);
            EXPECT_STREQ(c.m_bUserFile ? c.m_szSetting : "Data/Config/RenderSettings/High.xml",
                         choice.m_sLoadedFile.c_str());
            m_pDisplay.reset();
            continue;
        }
        EXPECT_TRUE(choice.m_bBenchmarkRan);
        EXPECT_TRUE(std::filesystem::exists(BenchPath()));
        // Which level comes out depends on the machine running the test, so only the range and the
        // presence of a file are checked.
        EXPECT_GE(choice.m_iLevel, 0);
        EXPECT_FALSE(choice.m_sRecommendedFile.IsEmpty());
        EXPECT_STREQ(c.m_bUserFile ? c.m_szSetting : choice.m_sRecommendedFile.c_str(), choice.m_sLoadedFile.c_str());
        // Later frames do not choose again.
        std::filesystem::remove(BenchPath());
        display.OnFrame(m_Time);
        // With the record gone, a new choice would run the benchmark and write the file again; its
        // absence shows that the second frame made none.
        EXPECT_FALSE(std::filesystem::exists(BenchPath()));
        m_pDisplay.reset();
    }
}

TEST_F(DisplayFrame, FirstFrameHandsTheChoiceToTheRenderSettings)
{
    // The manager has to exist before the first frame, because that frame passes the chosen path
    // on to it.
    rsManager::Create();
    dbTestDisplay& display = StartDisplay();
    display.OnFrame(m_Time);
    const dbRenderSettingsChoice& choice = display.GetRenderSettingsChoice();
    ASSERT_TRUE(choice.m_bChosen);
    EXPECT_STREQ(choice.m_sLoadedFile.c_str(), rsManager::s_GetInstance()->GetLoadedPath().c_str());
    rsManager::Destroy();
    m_pDisplay.reset();
}

// The cases form a sequence and depend on their order: the record on disk is deliberately kept
// between rounds while the display is not. The first start finds no record and runs, the second
// finds its own CPU and does not, the third finds a different CPU and runs again.
TEST_F(DisplayFrame, SecondStartOnTheSameMachineDoesNotRerun)
{
    struct Case
    {
        const char* m_szCpu;
        bool m_bReruns;
    };
    const Case cases[] = {{"Test CPU", true}, {"Test CPU", false}, {"Other CPU", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szCpu);
        dbTestDisplay& display = StartDisplay();
        // Replaced before the first frame, since that is when the hardware is compared with the
        // record.
        display.m_sCpu = c.m_szCpu;
        display.OnFrame(m_Time);
        EXPECT_EQ(c.m_bReruns, display.GetRenderSettingsChoice().m_bBenchmarkRan);
        // A missing record counts as changed hardware too, which is why the first case expects
        // true.
        EXPECT_EQ(c.m_bReruns, display.GetRenderSettingsChoice().m_bHardwareChanged);
        EXPECT_FALSE(display.GetRenderSettingsChoice().m_sLoadedFile.IsEmpty());
        m_pDisplay.reset();
    }
}

TEST_F(DisplayFrame, FrameDecisions)
{
    // Increases expected over the counted frames, in the order of the braces below: world, camera,
    // main-thread culls, jobs, interface, presents.
    struct Counts
    {
        u32 m_uWorld, m_uCamera, m_uSync, m_uJobs, m_uInterface, m_uPresents;
    };
    struct Case
    {
        const char* m_szName;
        s32 m_iViewState;
        sbESceneType m_eScene;
        bool m_bDisplayRender;
        Counts m_Expected; // over three frames after the first
    };
    // In the game scene the world is drawn only while playing, so {0, 3, 0, 3, 3, 3} means no
    // world but camera, job, interface and present in each of three frames. The earth view ignores
    // the loading state. With display render off the camera is not applied either, yet jobs,
    // interface and presents go on. The main-thread count is 0 throughout, as each frame finds the
    // job queued by the one before.
    const Case cases[] = {
        {"game scene playing", 0, sbESceneType_GAME, true, {3, 3, 0, 3, 3, 3}},
        {"game scene loading", dbViewState_LOADING, sbESceneType_GAME, true, {0, 3, 0, 3, 3, 3}},
        {"game scene, unknown state", dbViewState_UNKNOWN, sbESceneType_GAME, true, {0, 3, 0, 3, 3, 3}},
        {"earth view loading", dbViewState_LOADING, sbESceneType_EARTHVIEW, true, {3, 3, 0, 3, 3, 3}},
        {"display render off", 0, sbESceneType_GAME, false, {0, 0, 0, 3, 3, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        m_World.m_iViewState = c.m_iViewState;
        m_World.m_uInterfaceDraws = 0;
        dbTestDisplay& display = FrameDisplay();
        display.GetSceneManager()->SetCurrentScene(c.m_eScene);
        display.GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_DisplayRender, c.m_bDisplayRender);
        // A copy, taken after the scene and the flag are set, so that the first frame's work drops
        // out of the differences.
        const dbFrameCounts before = display.GetFrameCounts();
        Frames(display, 3);
        const dbFrameCounts after = display.GetFrameCounts();
        EXPECT_EQ(c.m_Expected.m_uWorld, after.m_uWorldFrames - before.m_uWorldFrames);
        EXPECT_EQ(c.m_Expected.m_uCamera, after.m_uCameraApplied - before.m_uCameraApplied);
        EXPECT_EQ(c.m_Expected.m_uSync, after.m_uSyncCulls - before.m_uSyncCulls);
        EXPECT_EQ(c.m_Expected.m_uJobs, after.m_uJobsQueued - before.m_uJobsQueued);
        EXPECT_EQ(c.m_Expected.m_uInterface, after.m_uInterfaceDrawn - before.m_uInterfaceDrawn);
        EXPECT_EQ(c.m_Expected.m_uPresents, after.m_uPresents - before.m_uPresents);
        m_pDisplay.reset();
    }
}

// Without a window on a display a frame is drawn only when a picture is due or asked for, or
// with "always"; an undrawn frame still takes the camera and keeps the visibility job going.
// A frame drawn after an undrawn one culls again on the main thread before it draws: the undrawn
// frame's job filled no draw queue.
TEST_F(DisplayFrame, HeadlessFramesDrawOnlyWhatIsAskedFor)
{
    struct Case
    {
        const char* m_szName;
        bool m_bWindow;
        dbEHeadlessDraw m_eMode;
        bool m_bAsk; // the second of the three frames is asked for
        // The counts over the three frames. Main-thread culls are listed separately because they
        // come on top of the three jobs.
        u32 m_uDrawn, m_uWorld, m_uPresents, m_uSyncCulls;
    };
    // When only the second frame is asked for, it follows an undrawn one and culls again: one
    // world, one present, one main-thread cull. With "always" only the first of the three follows
    // an undrawn frame, so later frames add no cull.
    const Case cases[] = {
        {"window", true, dbEHeadlessDraw_ONDEMAND, false, 3, 3, 3, 0},
        {"no window", false, dbEHeadlessDraw_ONDEMAND, false, 0, 0, 0, 0},
        {"no window, one frame asked for", false, dbEHeadlessDraw_ONDEMAND, true, 1, 1, 1, 1},
        {"no window, always", false, dbEHeadlessDraw_ALWAYS, false, 3, 3, 3, 1}, // after the start's undrawn frame
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        m_World.m_bWindowShown = c.m_bWindow;
        m_World.m_uInterfaceDraws = 0;
        dbTestDisplay& display = FrameDisplay();
        display.SetHeadlessDraw(c.m_eMode);
        // Waits for the job left by the starting frame. If it ended after the snapshot, its
        // visibility run would be counted among those of the three frames.
        Frames(display, 0);
        const dbFrameCounts before = display.GetFrameCounts();
        const u32 interfaceBefore = m_World.m_uInterfaceDraws;
        for (u32 frame = 0; frame < 3; ++frame)
        {
            if (c.m_bAsk && frame == 1)
                display.RequestDrawnFrame();
            // Asked before the frame renders, so it tells what the coming frame will do. Asking
            // must not use up the request: the frame below still has to draw.
            EXPECT_EQ(c.m_bWindow || c.m_eMode == dbEHeadlessDraw_ALWAYS || (c.m_bAsk && frame == 1),
                      display.DrawsFrame());
            Frames(display, 1);
        }
        const dbFrameCounts after = display.GetFrameCounts();
        EXPECT_EQ(3u, after.m_uFrames - before.m_uFrames);
        EXPECT_EQ(3u - c.m_uDrawn, after.m_uUndrawn - before.m_uUndrawn);
        EXPECT_EQ(c.m_uWorld, after.m_uWorldFrames - before.m_uWorldFrames);
        EXPECT_EQ(c.m_uPresents, after.m_uPresents - before.m_uPresents);
        EXPECT_EQ(c.m_uDrawn, m_World.m_uInterfaceDraws - interfaceBefore);
        // Drawn or not, every frame takes the camera and queues the next visibility update.
        EXPECT_EQ(3u, after.m_uCameraApplied - before.m_uCameraApplied);
        EXPECT_EQ(3u, after.m_uJobsQueued - before.m_uJobsQueued);
        EXPECT_EQ(c.m_uSyncCulls, after.m_uSyncCulls - before.m_uSyncCulls);
        // Three queued jobs plus the main-thread culls: 3 + 0 = 3 with a window, 3 + 1 = 4 when
        // one frame was asked for. Each frame waits for its job, so none is missing from the
        // count.
        EXPECT_EQ(3u + c.m_uSyncCulls, after.m_uVisibilityRuns - before.m_uVisibilityRuns);
        EXPECT_FALSE(display.DrawsFrame() && !c.m_bWindow && c.m_eMode == dbEHeadlessDraw_ONDEMAND)
            << "a request holds for one frame";
        m_pDisplay.reset();
    }
    m_World.m_bWindowShown = true;
}

// The value is matched without regard to case. An unknown word falls back to ondemand and logs one
// error, while an absent setting gives ondemand silently. No frame is rendered, since starting the
// display is enough to read it.
TEST_F(DisplayFrame, HeadlessDrawSettingIsReadAtIgnite)
{
    struct Case
    {
        const char* m_szValue; // null: absent
        dbEHeadlessDraw m_eMode;
        bool m_bError;
    };
    const Case cases[] = {
        {nullptr, dbEHeadlessDraw_ONDEMAND, false},    {"ondemand", dbEHeadlessDraw_ONDEMAND, false},
        {"always", dbEHeadlessDraw_ALWAYS, false},     {"ALWAYS", dbEHeadlessDraw_ALWAYS, false},
        {"sometimes", dbEHeadlessDraw_ONDEMAND, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szValue ? c.m_szValue : "absent");
        Settings(c.m_szValue ? std::string("<Render><HeadlessDraw Type=\"oxString\">") + c.m_szValue +
                                   "</HeadlessDraw></Render>"
                             : std::string("<Render></Render>"));
        // The message quotes the value as written. For the cases without an error the same text is
        // looked up and its count has to stay as it was.
        const std::string error = std::string("Render/HeadlessDraw: \"") + (c.m_szValue ? c.m_szValue : "") +
                                  "\" is neither \"ondemand\" nor \"always\"; ondemand is used";
        const size_t errors = m_Log.Count(oxLogType_ERROR, error);
        dbTestDisplay& display = StartDisplay();
        EXPECT_EQ(c.m_eMode, display.GetHeadlessDraw());
        EXPECT_EQ(errors + (c.m_bError ? 1u : 0u), m_Log.Count(oxLogType_ERROR, error));
        m_pDisplay.reset();
    }
}

// Without a window there is no screen to measure: the first frame takes the settings of a
// benchmark that recommends nothing (Low), runs no benchmark and writes no record; a user file
// still wins.
TEST_F(DisplayFrame, WithoutAWindowTheBenchmarkDoesNotRun)
{
    // Set before the start, so the very first frame already finds no window.
    m_World.m_bWindowShown = false;
    for (const char* user : {"none", "Data/Config/RenderSettings/Mine.xml"})
    {
        SCOPED_TRACE(user);
        std::filesystem::remove(BenchPath());
        Settings(std::string("<Application><RenderSettings Type=\"oxString\">") + user +
                 "</RenderSettings></Application>");
        dbTestDisplay& display = StartDisplay();
        display.OnFrame(m_Time);
        const dbRenderSettingsChoice& choice = display.GetRenderSettingsChoice();
        ASSERT_TRUE(choice.m_bChosen);
        EXPECT_FALSE(choice.m_bBenchmarkRan);
        // There is no record here either, but with the benchmark skipped the hardware is not
        // compared, so this stays false.
        EXPECT_FALSE(choice.m_bHardwareChanged);
        EXPECT_FALSE(std::filesystem::exists(BenchPath()));
        EXPECT_EQ(2, choice.m_iLevel);
        EXPECT_STREQ("Data/Config/RenderSettings/Low.xml", choice.m_sRecommendedFile.c_str());
        EXPECT_STREQ(std::string(user) == "none" ? "Data/Config/RenderSettings/Low.xml" : user,
                     choice.m_sLoadedFile.c_str());
        m_pDisplay.reset();
    }
    m_World.m_bWindowShown = true;
}

// The benchmark's record names the graphics hardware by the drawing back end's renderer and
// driver, so that it is measured again on another GPU or driver; with nothing drawing, the
// engine's adapter stands. The other facts are the machine's.
TEST_F(DisplayFrame, TheBenchmarkKnowsTheGraphicsHardwareByTheDrawingBackEnd)
{
    // The real machine's facts serve as the baseline, so the test holds on whatever hardware it
    // runs.
    const mbMachineFacts machine = mbBenchmark::s_ReadMachine();
    struct Case
    {
        const char* m_szDrawing;
        std::string m_sAdapter;
    };
    // An empty name keeps the engine's adapter; otherwise the name replaces it. The last case
    // shows that spaces and tabs are trimmed at both ends and kept inside.
    const Case cases[] = {
        {"", machine.m_sAdapter},
        {"llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6",
         "llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6"},
        {" \tSome GPU, 4.6.0 Driver 535.1\t ", "Some GPU, 4.6.0 Driver 535.1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szDrawing);
        const mbMachineFacts facts = dbDisplayManager::s_BenchmarkMachine(c.m_szDrawing);
        EXPECT_EQ(c.m_sAdapter, facts.m_sAdapter);
        EXPECT_EQ(machine.m_sCpuName, facts.m_sCpuName);
        EXPECT_EQ(machine.m_uMemoryMiB, facts.m_uMemoryMiB);
        EXPECT_EQ(machine.m_uDeviceId, facts.m_uDeviceId);
    }
}

// A minimised window stops more than a hidden one does: the frame counter does not move and no job
// is queued, whereas an undrawn frame still counts and keeps the jobs going.
TEST_F(DisplayFrame, MinimisedWindowRendersNothing)
{
    dbTestDisplay& display = FrameDisplay();
    Frames(display, 0); // the first frame's job done
    const dbFrameCounts before = display.GetFrameCounts();
    m_World.m_bMinimised = true;
    for (u32 i = 0; i < 5; ++i)
    {
        display.OnFrame(m_Time);
        // Checked straight after the call without waiting, so a job queued by the frame could show
        // up here.
        EXPECT_EQ(0, display.GetWorkerPool().GetPendingCount());
    }
    const dbFrameCounts after = display.GetFrameCounts();
    EXPECT_EQ(before.m_uFrames, after.m_uFrames);
    EXPECT_EQ(before.m_uJobsQueued, after.m_uJobsQueued);
    EXPECT_EQ(before.m_uPresents, after.m_uPresents);
    EXPECT_EQ(before.m_uVisibilityRuns, after.m_uVisibilityRuns);
}

// The first frame and a forced frame cull on the main thread; so does the frame after a
// forced one (no job was queued for it); then the one-frame rhythm comes back.
TEST_F(DisplayFrame, ForcedSynchronousFrameAndTheFrameAfterIt)
{
    // Started without the helper that renders a frame, because the first frame's own cull is the
    // first step of the table.
    dbTestDisplay& display = StartDisplay();
    // Each step gives the main-thread culls of one frame. Step 3 is forced and culls at once; it
    // queues no job, so step 4 finds no result and culls too, but queues again; from step 5 on the
    // count is back to 0.
    const struct Step
    {
        bool m_bForce;
        u32 m_uSync;
    } steps[] = {{false, 1}, {false, 0}, {false, 0}, {true, 1}, {false, 1}, {false, 0}, {false, 0}};
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        SCOPED_TRACE(i);
        if (steps[i].m_bForce)
            display.ForceSynchronousVisibility();
        const u32 before = display.GetFrameCounts().m_uSyncCulls;
        display.OnFrame(m_Time);
        EXPECT_EQ(steps[i].m_uSync, display.GetFrameCounts().m_uSyncCulls - before);
        // A request covers one frame: the frame uses it up and the value is back at 0.
        EXPECT_EQ(0, display.GetForceSynchronousVisibility());
    }
}

// While the lock flag is set the culling frustum keeps its corners although the game camera moves
// on, and the frustum is drawn once per frame. Clearing the flag lets it follow the camera again
// and ends the drawing.
TEST_F(DisplayFrame, LockedFrustumStaysAndIsDrawn)
{
    dbTestDisplay& display = FrameDisplay();
    Frames(display, 2);
    ggRenderFlags& flags = display.GetGraphicsManager()->GetRenderFlags();
    flags.Set(ggERenderFlag_LockFrustum, true);
    // A copy is needed, as the display's own frustum is what the later comparison reads.
    const dbCullingFrustum locked = display.GetFrustum();
    const u32 drawn = display.GetFrameCounts().m_uFrustumDrawn;
    // Moved far off and turned from +x to +y, so that a frustum still following the camera could
    // not keep its old corners.
    m_World.m_Camera.m_Position = P3f(500.f, 300.f, 40.f);
    m_World.m_Camera.m_Target = P3f(500.f, 350.f, 40.f);
    Frames(display, 3);
    EXPECT_EQ(display.GetGameCamera().m_Position, m_World.m_Camera.m_Position); // the camera follows
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(locked.m_aCorners[i], display.GetFrustum().m_aCorners[i]) << i;
    EXPECT_EQ(drawn + 3, display.GetFrameCounts().m_uFrustumDrawn);

    flags.Set(ggERenderFlag_LockFrustum, false);
    Frames(display, 2);
    EXPECT_NE(locked.m_aCorners[0], display.GetFrustum().m_aCorners[0]);
    // The two unlocked frames add nothing, so the total stays at the three locked ones.
    EXPECT_EQ(drawn + 3, display.GetFrameCounts().m_uFrustumDrawn);
}

// The frames with an engine on the stand-ins: every frame clears to (8, 14, 20, 0), depth 1
// and stencil 0, and presents; with the worker off the frames give the same calls.
TEST_F(DisplayFrame, EngineFramesClearAndPresentTheSameWithAndWithoutTheWorker)
{
    // One list of call names for each threading setting, compared at the end.
    std::vector<std::vector<std::string>> logs;
    for (bool threading : {true, false})
    {
        SCOPED_TRACE(threading);
        // Switched before the engine and the display start, so the whole round runs under one
        // setting.
        oxSetThreadingEnabled(threading);
        mgEngineDx* engine = nullptr;
        HWND window = nullptr;
        ASSERT_TRUE(tfStartHeadlessEngine(u"DisplayFrameTest", engine, window));
        dbTestDisplay& display = FrameDisplay();
        ASSERT_NE(nullptr, engine->GetStats());
        EXPECT_EQ(10, engine->GetStats()->GetFirstLine()); // set by Ignite
        // The reader, the pixel count and the call log are set up after the helper's first frame,
        // so that just the 200 frames below are measured.
        tfD3D11SetPresentReader(&DisplayFrame::ReadPixel, this);
        m_uPixels = 0;
        tfD3D11ClearCallLog();
        const uint64_t presents = tfD3D11GetPresentCount();
        for (u32 i = 0; i < 200; ++i)
        {
            // The camera moves one unit along x per frame, from 0 to 199, so the view to cull for
            // keeps changing.
            m_World.m_Camera.m_Position = P3f((f32)i, 0.f, 10.f);
            display.OnFrame(m_Time);
        }
        EXPECT_EQ(presents + 200, tfD3D11GetPresentCount());
        std::vector<std::string> log;
        u32 clears = 0;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
        {
            // Only the names are kept, in order; arguments are not compared. They are copied into
            // strings because the log is cleared in the next round.
            log.push_back(call.m_pCall);
            if (std::string(call.m_pCall) == "ClearRenderTargetView")
                ++clears;
        }
        EXPECT_EQ(200u, clears);
        EXPECT_EQ(200u, (u32)tfD3D11CountCalls("ClearDepthStencilView"));
        logs.push_back(log);
        EXPECT_EQ(200u, m_uPixels);
        // The reader overwrites its bytes at each present, so this is the first pixel of the last
        // frame; the count above shows that the reader ran for all 200.
        EXPECT_EQ((std::vector<u8>{8, 14, 20, 0}), m_FirstPixel);
        // Unhooked before the display and the engine go, since the reader holds a pointer to this
        // fixture. The display is released before the engine it was started on.
        tfD3D11SetPresentReader(nullptr, nullptr);
        m_pDisplay.reset();
        OX_DELETE(engine);
    }
    ASSERT_EQ(2u, logs.size());
    EXPECT_EQ(logs[0], logs[1]);
}

// Stop and Reset let the visibility job that is culling the scenes end before they empty them.
TEST_F(DisplayFrame, StopAndResetWaitForTheVisibilityJob)
{
    for (const char* step : {"Reset", "Stop"})
    {
        SCOPED_TRACE(step);
        dbTestDisplay& display = FrameDisplay();
        display.OnFrame(m_Time); // queues the next frame's job
        // Holds the jobs queued so far: one by the helper's frame and one by the frame above, so
        // 2. With the first frame's main-thread cull, 3 visibility runs are expected, which is
        // reached only if the last job has ended by the time the call returns.
        const u32 runs = display.GetFrameCounts().m_uJobsQueued;
        EXPECT_TRUE(std::string(step) == "Stop" ? display.Stop() : display.Reset(0));
        // Read without waiting, so it is Stop or Reset itself that has to have waited.
        EXPECT_EQ(0, display.GetWorkerPool().GetPendingCount());
        EXPECT_EQ(runs + 1, display.GetFrameCounts().m_uVisibilityRuns); // the first frame's sync cull too
        m_pDisplay.reset();
    }
}

// The loading frame: the interface updated with half a second, drawn while it is shown, and
// presented; no culling and no job.
TEST_F(DisplayFrame, InterfaceOnlyFrame)
{
    // Static because the link lambda captures nothing; it is set back to 0 each round so that an
    // old value cannot pass the check.
    static f32 s_fDelta = 0.f;
    dbDisplayLinks::s_Get().m_pfnInterfaceUpdate = [](const cglTimeDesc& time) { s_fDelta = time.m_fDeltaTime; };
    for (bool shown : {true, false})
    {
        SCOPED_TRACE(shown);
        m_World.m_bInterfaceShown = shown;
        m_World.m_uInterfaceDraws = 0;
        s_fDelta = 0.f;
        // No ordinary frame is rendered first, so the counters below are compared as totals and
        // not as differences.
        dbTestDisplay& display = StartDisplay();
        display.RenderInterfaceOnly();
        EXPECT_EQ(0.5f, s_fDelta);
        EXPECT_EQ(shown ? 1u : 0u, m_World.m_uInterfaceDraws);
        const dbFrameCounts counts = display.GetFrameCounts();
        // The present does not depend on the interface being shown; hiding it only drops the draw.
        EXPECT_EQ(1u, counts.m_uPresents);
        EXPECT_EQ(0u, counts.m_uJobsQueued);
        EXPECT_EQ(0u, counts.m_uVisibilityRuns);
        m_pDisplay.reset();
    }
}
