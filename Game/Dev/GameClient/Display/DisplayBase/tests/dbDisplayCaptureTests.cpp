// Shots of the frame: their numbered names below the pictures folder, the names refused, and
// the frames in capture mode (culled on the main thread, not presented, overlays and interface
// hidden for exactly the captured frame unless asked, every mega-shot tile in one frame), shots
// that never overlap and the water's refraction taken from a shot's own target.
#include "dbDisplayTestSupport.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "TestSupport/tfHeadlessEngine.h"
#include "cglTimeDesc.h"
#include "ciEngineLink.h"
#include "ciScaleformManager.h"
#include "ggWater.h"
#include "mgMegaScreenShooter.h"
#include "mgEngineDx.h"
#include "mgScreenShooter.h"
#include "oxPath.h"
#include "tfD3D11.h"
#include "tfD3D11Control.h"
#include "tfGFx.h"
#include "tfGFxControl.h"

namespace
{
// The tests hand the manager names relative to the pictures folder and look for the result through
// this helper, so the same string serves both for the take and for the check on disk.
std::filesystem::path Pictures(const std::string& file)
{
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, file.c_str());
}

// Running totals of what the hooks saw. The setup frame drawn by EngineDisplay counts too, so a
// test assigns a fresh value just before the frame it wants to measure.
struct CaptureCounts
{
    u32 m_uInterface = 0;
    u32 m_uOverlays = 0;
    u32 m_uMiniquadsOff = 0;
};
// The display links take lambdas that capture nothing, so the hooks reach the running fixture's
// counters through this pointer. It is null outside a test, so no hook may run before SetUp or
// after TearDown.
CaptureCounts* s_pCapture = nullptr;

struct CaptureMiniquads : dbIMiniquadStep
{
    // Called with the same distance for each captured frame. A mega-shot renders one frame per
    // tile, so the count of calls equals the count of tiles.
    void SwitchOff(f32 distance) override
    {
        EXPECT_EQ(10000.f, distance);
        ++s_pCapture->m_uMiniquadsOff;
    }
};

class ScreenshotFrame : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        // Shots left by an earlier run would raise the next free number and make a mega-shot
        // refuse its file name, so each test starts with no folder.
        std::filesystem::remove_all(Pictures("Screenshots"));
        s_pCapture = &m_Counts;
        dbDisplayLinks& links = dbDisplayLinks::s_Get();
        links.m_pfnViewState = [] { return 0; }; // PLAY: the world and its overlays are drawn
        // The interface is reported as shown throughout, so a count of zero in a captured frame
        // can only come from the capture hiding it.
        links.m_pfnInterfaceShown = [] { return true; };
        links.m_pfnInterfaceDraw = [] { ++s_pCapture->m_uInterface; };
        links.m_pfnInterface3D = [](const cglTimeDesc&) { ++s_pCapture->m_uOverlays; };
    }
    void TearDown() override
    {
        dbDisplayTest::TearDown();
        // Still set when a test does not delete its engine itself, or when an ASSERT left the test
        // early. It goes after the base teardown, in keeping with the tests, which drop the
        // display before the engine.
        if (m_pEngine)
            OX_DELETE(m_pEngine);
        s_pCapture = nullptr;
        std::filesystem::remove_all(Pictures("Screenshots"));
    }
    // An engine on the stand-ins and a display past its first frame.
    dbTestDisplay& EngineDisplay()
    {
        HWND window = nullptr;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has to
        // return a reference.
        EXPECT_TRUE(tfStartHeadlessEngine(u"DisplayCaptureTest", m_pEngine, window));
        dbTestDisplay& display = StartDisplay();
        dbFrameSteps steps;
        // The steps hold the address of this object and later frames call it, so it is a member of
        // the fixture and not a local.
        steps.m_pMiniquads = &m_Miniquads;
        display.SetFrameSteps(steps);
        // This frame is a normal one and already bumps the interface, overlay and present counts,
        // so tests compare against values read after this call.
        display.OnFrame(m_Time);
        return display;
    }
    // Puts a placeholder in the folder for the name search. The content does not matter, but the
    // folder has to exist first because a file stream does not create it. The temporary stream
    // closes at the end of its statement, so the file is on disk on return.
    static void Touch(const std::string& file)
    {
        std::filesystem::create_directories(Pictures("Screenshots"));
        std::ofstream(Pictures(file)) << "x";
    }

    cglTimeDesc m_Time;
    CaptureCounts m_Counts;
    CaptureMiniquads m_Miniquads;
    mgEngineDx* m_pEngine = nullptr;
};
} // namespace

TEST_F(ScreenshotFrame, ScreenshotNamesFollowTheHighestNumberAndTheFormat)
{
    struct Case
    {
        const char* m_szFormat; // "ScreenShooter/ImageFormat", null: absent
        const char* m_szBase;
        const char* m_szExpected;
    };
    // The next number is the highest one found for that base and extension plus one, with gaps
    // left unfilled: png files 1 and 7 give 8, the only bmp is 2 and gives 3, and no jpg gives 1.
    // The format is matched without regard to case, and one that is not supported, such as tga,
    // falls back to png. Four digits are a minimum width, so 9999 is followed by 10000.
    const Case cases[] = {
        {nullptr, "GameScreen", "Screenshots/gamescreen0008.png"},
        {"JPEG", "GameScreen", "Screenshots/gamescreen0001.jpg"},
        {"Bmp", "GameScreen", "Screenshots/gamescreen0003.bmp"},
        {"tga", "GameScreen", "Screenshots/gamescreen0008.png"},
        {nullptr, "LevelScreen", "Screenshots/levelscreen0001.png"},
        {nullptr, "Other", "Screenshots/other10000.png"},
    };
    Touch("Screenshots/gamescreen0001.png");
    // The capitals matter: if the search were case-sensitive this file would be missed and the
    // expected png number would be 2, not 8.
    Touch("Screenshots/GameScreen0007.png");
    Touch("Screenshots/gamescreen0002.bmp");
    Touch("Screenshots/other9999.png");
    // Naming needs neither a display nor an engine. One manager serves all the cases while the
    // settings change under it, so a format remembered from an earlier case would fail the test.
    dbScreenshotManager shots;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szExpected);
        Settings(c.m_szFormat ? std::string("<ScreenShooter><ImageFormat Type=\"oxString\">") + c.m_szFormat +
                                    "</ImageFormat></ScreenShooter>"
                              : std::string("<ScreenShooter></ScreenShooter>"));
        EXPECT_STREQ(c.m_szExpected, shots.GetNextFileName("Screenshots", c.m_szBase).c_str());
    }
}

TEST_F(ScreenshotFrame, ShotFilesOutsideTheFolderAreRefused)
{
    struct Case
    {
        const char* m_szFile;
        bool m_bAccepted;
    };
    // The one accepted form is the folder, a forward slash and a plain file name. The other rows
    // each break it in one way: climbing out at the start or in the middle, an absolute path, a
    // subfolder, an empty name, no folder, and a backslash as separator.
    const Case cases[] = {
        {"Screenshots/gamescreen0001.png", true},
        {"../gamescreen0001.png", false},
        {"Screenshots/../x.png", false},
        {"/tmp/x.png", false},
        {"Screenshots/sub/x.png", false},
        {"Screenshots/", false},
        {"x.png", false},
        {"Screenshots\\x.png", false},
    };
    dbTestDisplay& display = EngineDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szFile);
        EXPECT_EQ(c.m_bAccepted, dbScreenshotManager::s_IsShotFile(oxString(c.m_szFile)));
        // An accepted name is not taken here, because the capture it starts would still be due and
        // the later takes would be turned down as busy instead of for their names.
        if (c.m_bAccepted)
            continue;
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_FALSE(shots.TakeScreenshot(oxString(c.m_szFile), 0, 0, false, false));
        EXPECT_FALSE(shots.TakeMegaScreenshot(oxString(c.m_szFile), false, false, false));
        // One error from each of the two takes: both check the name themselves, and each logs its
        // refusal once.
        EXPECT_EQ(errors + 2, m_Log.Count(oxLogType_ERROR));
        EXPECT_FALSE(shots.IsCapturing());
    }
}

// A shot's frame culls on the main thread with the capture camera, is not presented, and hides
// the overlays and the interface unless asked to keep them; the next frame is as before.
TEST_F(ScreenshotFrame, QuickshotFrame)
{
    // Each pass builds its own engine and display, so nothing that the first shot changed can
    // carry over into the second.
    for (bool withInterface : {false, true})
    {
        SCOPED_TRACE(withInterface);
        dbTestDisplay& display = EngineDisplay();
        dbScreenshotManager& shots = *display.GetScreenshotManager();
        mgCamera camera;
        camera.m_Position = P3f(3.f, 4.f, 50.f);
        camera.m_Target = P3f(3.f, 5.f, 0.f);
        camera.SetProjection(1.f, 2.f, 1.f, 500.f);
        // The shot command sets the capture camera before it takes the shot.
        shots.SetCaptureCamera(camera);
        // The folder is not emptied between the passes, so each uses its own name; otherwise the
        // check that the file exists could be met by the first pass's image.
        const std::string file = withInterface ? "Screenshots/gamescreen0002.png" : "Screenshots/gamescreen0001.png";
        // A width and height of 0 ask for the size of the back buffer.
        ASSERT_TRUE(shots.TakeScreenshot(oxString(file.c_str()), 0, 0, false, withInterface));
        EXPECT_TRUE(shots.IsCapturing());
        m_Counts = CaptureCounts();
        const dbFrameCounts before = display.GetFrameCounts();
        const uint64_t presents = tfD3D11GetPresentCount();
        display.OnFrame(m_Time);
        const dbFrameCounts after = display.GetFrameCounts();
        EXPECT_TRUE(std::filesystem::exists(Pictures(file)));
        EXPECT_FALSE(shots.IsCapturing());
        EXPECT_EQ(presents, tfD3D11GetPresentCount());
        // Together these two show where the culling ran: one more cull on the main thread, and no
        // new job queued for it.
        EXPECT_EQ(before.m_uSyncCulls + 1, after.m_uSyncCulls);
        EXPECT_EQ(before.m_uJobsQueued, after.m_uJobsQueued);
        // The game camera holds the capture camera's position after the frame, which shows that
        // the shot was drawn from the camera set before the take.
        EXPECT_EQ(camera.m_Position, display.GetGameCamera().m_Position);
        EXPECT_EQ(withInterface ? 1u : 0u, m_Counts.m_uInterface);
        EXPECT_EQ(withInterface ? 1u : 0u, m_Counts.m_uOverlays);
        // A take that hides the overlays clears this flag, so it has to be set again once the
        // frame is over.
        EXPECT_TRUE(display.GetGraphicsManager()->GetRenderFlags().Get(ggERenderFlag_RenderSim));

        display.OnFrame(m_Time);
        EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
        // The counters were not reset after the captured frame. A kept interface gives 1 + 1 = 2
        // and a hidden one 0 + 1 = 1, so the normal frame adds one draw either way.
        EXPECT_EQ(withInterface ? 2u : 1u, m_Counts.m_uInterface);
        EXPECT_EQ(withInterface ? 2u : 1u, m_Counts.m_uOverlays);
        // The display is dropped while the engine still exists. The pointer is then cleared by
        // hand, or TearDown would delete the engine a second time.
        m_pDisplay.reset();
        OX_DELETE(m_pEngine);
        m_pEngine = nullptr;
    }
}

// Every tile of a mega-shot is rendered by the one frame handler call that follows the take,
// none presented, miniquads off in each; the image is written and capture mode ends. A scale
// outside 1 to 8 is clamped with an Error.
TEST_F(ScreenshotFrame, MegashotRendersEveryTileInOneFrame)
{
    struct Case
    {
        s32 m_iScale;
        u32 m_uTiles;
        bool m_bError;
    };
    // The tile count is the square of the scale after clamping: 2 gives 2 x 2 = 4, 0 is raised to
    // 1 and gives 1, and 9 is lowered to 8 and gives 64.
    const Case cases[] = {{2, 4, false}, {0, 1, true}, {9, 64, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iScale);
        Settings("<ScreenShooter><MegaImageScale Type=\"s32\">" + std::to_string(c.m_iScale) +
                 "</MegaImageScale></ScreenShooter>");
        dbTestDisplay& display = EngineDisplay();
        dbScreenshotManager& shots = *display.GetScreenshotManager();
        // The value used is worked out from the tile count: 1 for a single tile, 8 otherwise. For
        // the valid scale of 2 the text is never logged, and the test checks that its count stays
        // the same.
        const std::string error = "dbScreenshotManager: ScreenShooter/MegaImageScale " + std::to_string(c.m_iScale) +
                                  " is outside 1 to 8; " + std::to_string(c.m_uTiles == 1 ? 1 : 8) + " is used";
        // Counted once the display is up, so the one extra error shows that the take itself reads
        // the scale and clamps it.
        const size_t errors = m_Log.Count(oxLogType_ERROR, error);
        ASSERT_TRUE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
        EXPECT_EQ(errors + (c.m_bError ? 1 : 0), m_Log.Count(oxLogType_ERROR, error));
        EXPECT_TRUE(shots.IsMegaShotInProgress());
        m_Counts = CaptureCounts();
        const u32 frames = display.GetFrameCounts().m_uFrames;
        const uint64_t presents = tfD3D11GetPresentCount();
        display.OnFrame(m_Time);
        // One call to OnFrame raises the frame count by the number of tiles, so a scale of 9 adds
        // 64 frames here.
        EXPECT_EQ(frames + c.m_uTiles, display.GetFrameCounts().m_uFrames);
        EXPECT_EQ(presents, tfD3D11GetPresentCount());
        EXPECT_EQ(c.m_uTiles, m_Counts.m_uMiniquadsOff);
        EXPECT_EQ(0u, m_Counts.m_uInterface);
        EXPECT_FALSE(shots.IsMegaShotInProgress());
        EXPECT_FALSE(shots.IsCapturing());
        EXPECT_TRUE(std::filesystem::exists(Pictures("Screenshots/megascreen0001.png")));
        EXPECT_TRUE(display.GetGraphicsManager()->GetRenderFlags().Get(ggERenderFlag_RenderSim));
        // The first frame after the mega-shot must reach the screen again, adding exactly one
        // present to the count read before the tiles.
        display.OnFrame(m_Time);
        EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
        m_pDisplay.reset();
        OX_DELETE(m_pEngine);
        m_pEngine = nullptr;
        // Each case uses the same file name and a mega-shot refuses an image that exists, so the
        // folder has to go before the next pass.
        std::filesystem::remove_all(Pictures("Screenshots"));
    }
}

// A take while its shooter is busy is ignored, and a mega-shot the shooter refuses (its image
// exists already) leaves no capture running: the next frame presents.
TEST_F(ScreenshotFrame, BusyOrRefusedShotsLeaveNoCaptureBehind)
{
    dbTestDisplay& display = EngineDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    ASSERT_TRUE(shots.TakeScreenshot(oxString("Screenshots/gamescreen0001.png"), 0, 0, false, false));
    // This take asks to keep the interface, unlike the one that is due. It must be ignored as a
    // whole, leaving the first shot as it was and writing no file of its own.
    EXPECT_FALSE(shots.TakeScreenshot(oxString("Screenshots/gamescreen0002.png"), 0, 0, false, true));
    display.OnFrame(m_Time);
    EXPECT_TRUE(std::filesystem::exists(Pictures("Screenshots/gamescreen0001.png")));
    EXPECT_FALSE(std::filesystem::exists(Pictures("Screenshots/gamescreen0002.png")));

    // The same display is used again, so this take succeeds only if the single shot released
    // everything on its frame.
    ASSERT_TRUE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
    EXPECT_FALSE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0002.png"), false, false, false));
    display.OnFrame(m_Time);
    EXPECT_FALSE(std::filesystem::exists(Pictures("Screenshots/megascreen0002.png")));

    const size_t errors = m_Log.Count(oxLogType_ERROR);
    // No shot is due any more, so this refusal comes from the image written by the frame above and
    // not from a busy shooter.
    EXPECT_FALSE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
    // Only a rise is asked for, since the number of errors logged for one refusal is not part of
    // what is tested.
    EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
    EXPECT_FALSE(shots.IsMegaShotInProgress());
    EXPECT_FALSE(shots.IsCapturing());
    // The refused take must leave the overlay flag set. No frame follows to end a capture, so
    // whatever the take changed has to be undone before it returns.
    EXPECT_TRUE(display.GetGraphicsManager()->GetRenderFlags().Get(ggERenderFlag_RenderSim));
    const uint64_t presents = tfD3D11GetPresentCount();
    display.OnFrame(m_Time);
    EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
}

// A single shot and a mega-shot never overlap: the second take is ignored while the first is
// due, so neither puts back what the other saved. After the first shot's frame the overlays are
// drawn again, no capture is left and only the first file is written.
TEST_F(ScreenshotFrame, ShotsDoNotOverlap)
{
    // The values index the array of file names below, so the two must keep the same order.
    enum Kind
    {
        Plain,
        Level,
        Mega
    };
    struct Case
    {
        const char* m_szCase;
        Kind m_eFirst;
        Kind m_eSecond;
    };
    const Case cases[] = {
        {"a quickshot, then a mega-shot", Plain, Mega},
        {"a level shot, then a mega-shot", Level, Mega},
        {"a mega-shot, then a quickshot", Mega, Plain},
        {"a mega-shot, then a level shot", Mega, Level},
    };
    const char* const files[] = {"Screenshots/gamescreen0001.png", "Screenshots/levelscreen0001.png",
                                 "Screenshots/megascreen0001.png"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szCase);
        dbTestDisplay& display = EngineDisplay();
        dbScreenshotManager& shots = *display.GetScreenshotManager();
        // Starts the shot of the given kind under its own file name, with the interface left out
        // where the call offers that choice. The result is that of the manager's take, so false
        // means the shot was ignored.
        const auto take = [&shots, &files](Kind kind) {
            const oxString file(files[kind]);
            switch (kind)
            {
            case Plain:
                return shots.TakeScreenshot(file, 0, 0, false, false);
            case Level:
                return shots.TakeLevelScreenshot(file, 0, 0, 95, 0.f);
            default:
                return shots.TakeMegaScreenshot(file, false, false, false);
            }
        };
        ASSERT_TRUE(take(c.m_eFirst));
        EXPECT_FALSE(take(c.m_eSecond));
        // Asked after the second take, so these show that the ignored shot did not change which
        // kind is in progress.
        EXPECT_EQ(c.m_eFirst == Mega, shots.IsMegaShotInProgress());
        EXPECT_EQ(c.m_eFirst == Level, shots.IsLevelShot());
        display.OnFrame(m_Time);
        EXPECT_TRUE(std::filesystem::exists(Pictures(files[c.m_eFirst])));
        EXPECT_FALSE(std::filesystem::exists(Pictures(files[c.m_eSecond])));
        EXPECT_FALSE(shots.IsCapturing());
        EXPECT_FALSE(shots.IsLevelShot());
        EXPECT_TRUE(display.GetGraphicsManager()->GetRenderFlags().Get(ggERenderFlag_RenderSim));
        // Reset after the captured frame, so the counts of 1 below belong to the normal frame
        // alone.
        m_Counts = CaptureCounts();
        const uint64_t presents = tfD3D11GetPresentCount();
        display.OnFrame(m_Time);
        EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
        EXPECT_EQ(1u, m_Counts.m_uOverlays);
        EXPECT_EQ(1u, m_Counts.m_uInterface);
        m_pDisplay.reset();
        OX_DELETE(m_pEngine);
        m_pEngine = nullptr;
        std::filesystem::remove_all(Pictures("Screenshots"));
    }
}

// A manager that stops with a shot still due or in progress puts the overlays back.
TEST_F(ScreenshotFrame, ExitWithAShotDuePutsTheOverlaysBack)
{
    for (bool mega : {false, true})
    {
        SCOPED_TRACE(mega);
        dbTestDisplay& display = EngineDisplay();
        dbScreenshotManager& shots = *display.GetScreenshotManager();
        // The flags belong to the graphics manager and not to the shots, so the reference can
        // still be read after the screenshot manager has stopped.
        ggRenderFlags& flags = display.GetGraphicsManager()->GetRenderFlags();
        ASSERT_TRUE(mega ? shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false)
                         : shots.TakeScreenshot(oxString("Screenshots/gamescreen0001.png"), 0, 0, false, false));
        // The take clears the flag at once, before any frame is drawn. That is why a shot dropped
        // before its frame needs the flag put back.
        EXPECT_FALSE(flags.Get(ggERenderFlag_RenderSim));
        // No frame has run since the take, so only Exit can undo the capture here.
        shots.Exit();
        EXPECT_TRUE(flags.Get(ggERenderFlag_RenderSim));
        EXPECT_FALSE(shots.IsCapturing());
        EXPECT_FALSE(shots.HidesInterface());
        m_pDisplay.reset();
        OX_DELETE(m_pEngine);
        m_pEngine = nullptr;
    }
}

// A shot drawn into a target of its own (a size asked, a mega-shot's tiles: 1024 x 1024 for a
// level one, the back buffer's size otherwise) lends that target to the water, whose
// refraction copy takes its size; the end of the shot gives the water back its own copy of the
// back buffer's size. A shot copied from the back buffer lends nothing.
TEST_F(ScreenshotFrame, ShotTargetsAreLentToTheWater)
{
    // The order counts: the two mega-shot kinds come last, and the choice of shooter below tests
    // for LevelMega or above.
    enum Kind
    {
        Plain,
        Level,
        LevelMega,
        Mega
    };
    struct Case
    {
        const char* m_szCase;
        Kind m_eKind;
        u32 m_uWidth; // 0: the back buffer's size
        u32 m_uHeight;
        bool m_bLent;
    };
    // Only the plain shot with no size is copied from the back buffer and lends nothing. The plain
    // mega-shot also has no size in the table, but its tiles are drawn into a target of their own,
    // as large as the back buffer.
    const Case cases[] = {
        {"a shot of 48 x 32", Plain, 48, 32, true},        {"a level shot of 40 x 24", Level, 40, 24, true},
        {"a shot of the back buffer", Plain, 0, 0, false}, {"a level mega-shot", LevelMega, 1024, 1024, true},
        {"a plain mega-shot", Mega, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szCase);
        // A scale of 1 gives a mega-shot a single tile, which is enough to see which target is
        // lent.
        Settings("<ScreenShooter><MegaImageScale Type=\"s32\">1</MegaImageScale></ScreenShooter>");
        dbTestDisplay& display = EngineDisplay();
        dbScreenshotManager& shots = *display.GetScreenshotManager();
        ggWater* water = display.GetGraphicsManager()->GetWater();
        ASSERT_NE(nullptr, water);
        ASSERT_NE(nullptr, water->GetRefractionCopy());
        // Read before the take, because the take may replace the copy. These are the back buffer's
        // dimensions, used both as the expected size where the table has 0 and as the size to
        // return to.
        const u32 width = water->GetRefractionCopy()->GetWidth(), height = water->GetRefractionCopy()->GetHeight();
        bool taken = false;
        switch (c.m_eKind)
        {
        case Plain:
            taken =
                shots.TakeScreenshot(oxString("Screenshots/gamescreen0001.png"), c.m_uWidth, c.m_uHeight, false, false);
            break;
        case Level:
            taken = shots.TakeLevelScreenshot(oxString("Screenshots/levelscreen0001.png"), c.m_uWidth, c.m_uHeight, 95,
                                              0.f);
            break;
        default:
            taken = shots.TakeMegaScreenshot(oxString("Screenshots/megalevel0001.png"), c.m_eKind == LevelMega, false,
                                             false);
        }
        ASSERT_TRUE(taken);
        // A mega-shot draws through a shooter held by its own mega shooter, so the target has to
        // be looked up there and not in the one used for single shots.
        mgScreenShooter& shooter =
            c.m_eKind >= LevelMega ? shots.GetMegaShooter()->GetShooter() : *shots.GetScreenShooter();
        if (c.m_bLent)
        {
            ASSERT_NE(nullptr, shooter.GetColorTarget());
            // The target is lent by the take itself, before any frame is drawn, so the water's
            // copy already has the shot's size when the captured frame starts.
            EXPECT_EQ(shooter.GetColorTarget(), water->GetRenderTarget());
            ASSERT_NE(nullptr, water->GetRefractionCopy());
            EXPECT_EQ(c.m_uWidth ? c.m_uWidth : width, water->GetRefractionCopy()->GetWidth());
            EXPECT_EQ(c.m_uHeight ? c.m_uHeight : height, water->GetRefractionCopy()->GetHeight());
        }
        else
        {
            EXPECT_EQ(nullptr, water->GetRenderTarget());
        }
        display.OnFrame(m_Time);
        EXPECT_FALSE(shots.IsCapturing());
        // The target belongs to the shooter, so the water must not hold on to it after the shot.
        // Its copy goes back to the size read at the start, for example from 48 x 32 to the back
        // buffer's size.
        EXPECT_EQ(nullptr, water->GetRenderTarget());
        ASSERT_NE(nullptr, water->GetRefractionCopy());
        EXPECT_EQ(width, water->GetRefractionCopy()->GetWidth());
        EXPECT_EQ(height, water->GetRefractionCopy()->GetHeight());
        m_pDisplay.reset();
        OX_DELETE(m_pEngine);
        m_pEngine = nullptr;
        std::filesystem::remove_all(Pictures("Screenshots"));
    }
}

namespace
{
// The interface's engine: the stand-in device and a screen of 80 x 60.
class ShotInterfaceEngine : public ciEngineLink
{
public:
    // Registers itself as the interface's engine, so it has to be built before the movie manager
    // is initialised and has to outlive it.
    ShotInterfaceEngine()
    {
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &m_pDevice,
                          nullptr, &m_pContext);
        s_SetInstance(this);
    }
    ~ShotInterfaceEngine() override
    {
        // Unregistered first, so nothing can reach the device through the link while it is being
        // released. Either pointer is still null if the device could not be created.
        s_SetInstance(nullptr);
        if (m_pContext)
            m_pContext->Release();
        if (m_pDevice)
            m_pDevice->Release();
    }
    bool CanAdvanceInterface() const override { return true; }
    bool CanRenderInterface() const override { return true; }
    // This size is what the interface returns to after a shot, and is where the closing viewport
    // of 80 x 60 in the test comes from.
    void GetScreenSize(f32& width, f32& height) const override
    {
        width = 80.f;
        height = 60.f;
    }
    ID3D11Device* GetDX11Device() const override { return m_pDevice; }
    void LockDeviceContext() override {}
    void UnlockDeviceContext() override {}
    void RestoreRenderStates() override {}
    void SetInterfaceStatistics(u32, u32) override {}
    // The callbacks are dropped, so the interface is never told of a lost device or a resized
    // window.
    void ConnectOnLostDevice(const std::function<void()>&) override {}
    void ConnectOnWindowResize(const std::function<void()>&) override {}

private:
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
};

// The six numbers of each "View.SetViewport" call, in order.
std::vector<std::string> ShotViewports()
{
    std::vector<std::string> views;
    for (const std::string& call : tfGFxFindCalls("View.SetViewport "))
    {
        size_t at = call.size();
        // Each step moves back to the previous space, and the sixth is the one before the first
        // number. The search stops at position 0 because at - 1 would wrap round to a huge value.
        for (int spaces = 0; spaces < 6 && at != std::string::npos && at > 0; ++spaces)
            at = call.rfind(' ', at - 1);
        // A call with fewer than six spaces is kept whole, so it shows up as a mismatch in the
        // comparison and is not silently skipped.
        views.push_back(at == std::string::npos ? call : call.substr(at + 1));
    }
    return views;
}
} // namespace

// Each tile of a mega-shot with the interface shows its part of the interface laid out over
// the whole image, in the column its projection takes (reversed for a plain mega-shot, direct
// for a level one); the end of the shot puts the whole screen back.
TEST_F(ScreenshotFrame, MegashotTilesShowTheirPartOfTheInterface)
{
    for (bool level : {false, true})
    {
        SCOPED_TRACE(level);
        tfGFxReset();
        Settings("<ScreenShooter><MegaImageScale Type=\"s32\">2</MegaImageScale></ScreenShooter>");
        dbTestDisplay& display = EngineDisplay();
        // Declared before the movies are created and destroyed at the end of the pass, so the link
        // and its device are there for the whole life of the movie manager.
        ShotInterfaceEngine engine;
        ciScaleformManager* movies = OX_NEW(0) ciScaleformManager();
        ASSERT_TRUE(movies->Init());
        GFxMovieView* movie =
            movies->CreateMovie(oxString("Game/Dev/GameClient/Core/CoreInterface/tests/data/main.txt"));
        ASSERT_NE(nullptr, movie);
        dbScreenshotManager& shots = *display.GetScreenshotManager();
        // With no mega-shot in progress the tile view is all zeros.
        EXPECT_EQ((std::array<s32, 6>{0, 0, 0, 0, 0, 0}), shots.GetTileInterfaceView());
        ASSERT_TRUE(shots.TakeMegaScreenshot(
            oxString(level ? "Screenshots/megalevel0001.png" : "Screenshots/megascreen0001.png"), level, false, true));
        const auto [width, height] = shots.GetMegaShooter()->GetTotalSize();
        // The scale is 2, so a tile is half of the whole image each way. For a level shot that is
        // 2048 / 2 = 1024.
        const s32 w = (s32)width, h = (s32)height, tw = w / 2, th = h / 2;
        if (level)
        {
            EXPECT_EQ(2048, w);
        }
        std::vector<std::string> expected;
        for (s32 tile = 0; tile < 4; ++tile)
        {
            // Tiles are rendered row by row. In a plain mega-shot tile 0 takes column 1 and tile 1
            // column 0; in a level one the column follows the tile number.
            const s32 column = level ? tile % 2 : 1 - tile % 2, row = tile / 2;
            // The tile's size, then the offset of the interface, then the size of the whole image.
            // The offset is negative because the full layout is shifted left and up until the
            // tile's part lies in view: tile 3 of a level shot gives "1024 1024 -1024 -1024 2048
            // 2048".
            expected.push_back(std::to_string(tw) + " " + std::to_string(th) + " " + std::to_string(-column * tw) +
                               " " + std::to_string(-row * th) + " " + std::to_string(w) + " " + std::to_string(h));
        }
        expected.push_back("80 60 0 0 80 60");
        // Creating the movie may have set a viewport already, so the log is emptied to leave only
        // the calls of the captured frame.
        tfGFxClearCallLog();
        display.OnFrame(m_Time);
        EXPECT_FALSE(shots.IsMegaShotInProgress());
        // The whole list is compared, so there must be one call per tile in tile order, then one
        // that restores the screen, and no others.
        EXPECT_EQ(expected, ShotViewports());
        EXPECT_EQ(0, movie->GetViewport().m_iLeft);
        EXPECT_EQ(80, movie->GetViewport().m_iBufferWidth);
        // The movies are stopped and deleted while the display, the engine and the interface's
        // link all still exist.
        movies->Stop();
        movies->Exit();
        OX_DELETE(movies);
        m_pDisplay.reset();
        OX_DELETE(m_pEngine);
        m_pEngine = nullptr;
        std::filesystem::remove_all(Pictures("Screenshots"));
    }
    // Leaves no recorded calls behind for tests that run later in the same process.
    tfGFxReset();
}
