// Shots of the frame: their numbered names below the pictures folder, the names refused, and
// the frames in capture mode (culled on the main thread, not presented, overlays and interface
// hidden for exactly the captured frame unless asked, every mega-shot tile in one frame).
#include "dbDisplayTestSupport.h"

#include <filesystem>
#include <fstream>

#include "TestSupport/tfHeadlessEngine.h"
#include "cglTimeDesc.h"
#include "mgEngineDx.h"
#include "mgScreenShooter.h"
#include "oxPath.h"
#include "tfD3D11Control.h"

namespace
{
std::filesystem::path Pictures(const std::string& file)
{
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, file.c_str());
}

struct CaptureCounts
{
    u32 m_uInterface = 0;
    u32 m_uOverlays = 0;
    u32 m_uMiniquadsOff = 0;
};
CaptureCounts* s_pCapture = nullptr;

struct CaptureMiniquads : dbIMiniquadStep
{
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
        std::filesystem::remove_all(Pictures("Screenshots"));
        s_pCapture = &m_Counts;
        dbDisplayLinks& links = dbDisplayLinks::s_Get();
        links.m_pfnViewState = [] { return 0; }; // PLAY: the world and its overlays are drawn
        links.m_pfnInterfaceShown = [] { return true; };
        links.m_pfnInterfaceDraw = [] { ++s_pCapture->m_uInterface; };
        links.m_pfnInterface3D = [](const cglTimeDesc&) { ++s_pCapture->m_uOverlays; };
    }
    void TearDown() override
    {
        dbDisplayTest::TearDown();
        if (m_pEngine)
            OX_DELETE(m_pEngine);
        s_pCapture = nullptr;
        std::filesystem::remove_all(Pictures("Screenshots"));
    }
    // An engine on the stand-ins and a display past its first frame.
    dbTestDisplay& EngineDisplay()
    {
        HWND window = nullptr;
        EXPECT_TRUE(tfStartHeadlessEngine(u"DisplayCaptureTest", m_pEngine, window));
        dbTestDisplay& display = StartDisplay();
        dbFrameSteps steps;
        steps.m_pMiniquads = &m_Miniquads;
        display.SetFrameSteps(steps);
        display.OnFrame(m_Time);
        return display;
    }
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
    const Case cases[] = {
        {nullptr, "GameScreen", "Screenshots/gamescreen0008.png"},
        {"JPEG", "GameScreen", "Screenshots/gamescreen0001.jpg"},
        {"Bmp", "GameScreen", "Screenshots/gamescreen0003.bmp"},
        {"tga", "GameScreen", "Screenshots/gamescreen0008.png"},
        {nullptr, "LevelScreen", "Screenshots/levelscreen0001.png"},
        {nullptr, "Other", "Screenshots/other10000.png"},
    };
    Touch("Screenshots/gamescreen0001.png");
    Touch("Screenshots/GameScreen0007.png");
    Touch("Screenshots/gamescreen0002.bmp");
    Touch("Screenshots/other9999.png");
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
        if (c.m_bAccepted)
            continue;
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_FALSE(shots.TakeScreenshot(oxString(c.m_szFile), 0, 0, false, false));
        EXPECT_FALSE(shots.TakeMegaScreenshot(oxString(c.m_szFile), false, false, false));
        EXPECT_EQ(errors + 2, m_Log.Count(oxLogType_ERROR));
        EXPECT_FALSE(shots.IsCapturing());
    }
}

// A shot's frame culls on the main thread with the capture camera, is not presented, and hides
// the overlays and the interface unless asked to keep them; the next frame is as before.
TEST_F(ScreenshotFrame, QuickshotFrame)
{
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
        const std::string file = withInterface ? "Screenshots/gamescreen0002.png" : "Screenshots/gamescreen0001.png";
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
        EXPECT_EQ(before.m_uSyncCulls + 1, after.m_uSyncCulls);
        EXPECT_EQ(before.m_uJobsQueued, after.m_uJobsQueued);
        EXPECT_EQ(camera.m_Position, display.GetGameCamera().m_Position);
        EXPECT_EQ(withInterface ? 1u : 0u, m_Counts.m_uInterface);
        EXPECT_EQ(withInterface ? 1u : 0u, m_Counts.m_uOverlays);
        EXPECT_TRUE(display.GetGraphicsManager()->GetRenderFlags().Get(ggERenderFlag_RenderSim));

        display.OnFrame(m_Time);
        EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
        EXPECT_EQ(withInterface ? 2u : 1u, m_Counts.m_uInterface);
        EXPECT_EQ(withInterface ? 2u : 1u, m_Counts.m_uOverlays);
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
    const Case cases[] = {{2, 4, false}, {0, 1, true}, {9, 64, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iScale);
        Settings("<ScreenShooter><MegaImageScale Type=\"s32\">" + std::to_string(c.m_iScale) +
                 "</MegaImageScale></ScreenShooter>");
        dbTestDisplay& display = EngineDisplay();
        dbScreenshotManager& shots = *display.GetScreenshotManager();
        const std::string error = "dbScreenshotManager: ScreenShooter/MegaImageScale " + std::to_string(c.m_iScale) +
                                  " is outside 1 to 8; " + std::to_string(c.m_uTiles == 1 ? 1 : 8) + " is used";
        const size_t errors = m_Log.Count(oxLogType_ERROR, error);
        ASSERT_TRUE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
        EXPECT_EQ(errors + (c.m_bError ? 1 : 0), m_Log.Count(oxLogType_ERROR, error));
        EXPECT_TRUE(shots.IsMegaShotInProgress());
        m_Counts = CaptureCounts();
        const u32 frames = display.GetFrameCounts().m_uFrames;
        const uint64_t presents = tfD3D11GetPresentCount();
        display.OnFrame(m_Time);
        EXPECT_EQ(frames + c.m_uTiles, display.GetFrameCounts().m_uFrames);
        EXPECT_EQ(presents, tfD3D11GetPresentCount());
        EXPECT_EQ(c.m_uTiles, m_Counts.m_uMiniquadsOff);
        EXPECT_EQ(0u, m_Counts.m_uInterface);
        EXPECT_FALSE(shots.IsMegaShotInProgress());
        EXPECT_FALSE(shots.IsCapturing());
        EXPECT_TRUE(std::filesystem::exists(Pictures("Screenshots/megascreen0001.png")));
        EXPECT_TRUE(display.GetGraphicsManager()->GetRenderFlags().Get(ggERenderFlag_RenderSim));
        display.OnFrame(m_Time);
        EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
        m_pDisplay.reset();
        OX_DELETE(m_pEngine);
        m_pEngine = nullptr;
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
    EXPECT_FALSE(shots.TakeScreenshot(oxString("Screenshots/gamescreen0002.png"), 0, 0, false, true));
    display.OnFrame(m_Time);
    EXPECT_TRUE(std::filesystem::exists(Pictures("Screenshots/gamescreen0001.png")));
    EXPECT_FALSE(std::filesystem::exists(Pictures("Screenshots/gamescreen0002.png")));

    ASSERT_TRUE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
    EXPECT_FALSE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0002.png"), false, false, false));
    display.OnFrame(m_Time);
    EXPECT_FALSE(std::filesystem::exists(Pictures("Screenshots/megascreen0002.png")));

    const size_t errors = m_Log.Count(oxLogType_ERROR);
    EXPECT_FALSE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
    EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
    EXPECT_FALSE(shots.IsMegaShotInProgress());
    EXPECT_FALSE(shots.IsCapturing());
    EXPECT_TRUE(display.GetGraphicsManager()->GetRenderFlags().Get(ggERenderFlag_RenderSim));
    const uint64_t presents = tfD3D11GetPresentCount();
    display.OnFrame(m_Time);
    EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
}
