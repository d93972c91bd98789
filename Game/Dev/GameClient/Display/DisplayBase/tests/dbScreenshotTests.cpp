// The screenshot manager's actions and level and mega shots: each action posts its command with
// the next numbered name, a refused command leaves no capture waiting, a level shot's time of
// day and a mega-shot's detail are put back after the shot, and the video recorder is stepped
// by the frame.
#include "dbDisplayTestSupport.h"

#include <filesystem>

#include "TestSupport/tfHeadlessEngine.h"
#include "camActionMapper.h"
#include "ccmCommand.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "cglTimeDesc.h"
#include "ggLodManager.h"
#include "ggManager.h"
#include "ggMiniquadsManager.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "ggVideoRecorder.h"
#include "lgManager.h"
#include "lndGeometryManager.h"
#include "lndLandscape.h"
#include "mgEngineDx.h"
#include "ndManager.h"
#include "oxPath.h"
#include "stTreeManager.h"
#include "tfD3D11Control.h"
#include "vrCameraRecord.h"
#include "vrCameraTrack.h"

namespace
{
std::filesystem::path Pictures(const std::string& file)
{
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, file.c_str());
}

// A posted picture command: its type and texts (second "-" when absent).
struct Posted
{
    u32 m_uType;
    std::string m_sFirst;
    std::string m_sSecond;
};
std::vector<Posted>* s_pPosted = nullptr;

class RecordedCommand : public ccmCommand
{
public:
    explicit RecordedCommand(ccmCommandDesc* desc) : ccmCommand(desc) {}
    bool Execute() override { return true; }
    ccmCommand* Clone() override { return OX_NEW(4) RecordedCommand(m_pDesc); }
    bool Init(const oxString* first, const oxString* second) override
    {
        s_pPosted->push_back({(u32)m_pDesc->GetTypeId(), first ? first->c_str() : "", second ? second->c_str() : "-"});
        return true;
    }
};

// A command manager whose picture types post recorded commands; without them every type is
// refused.
class ShotCommands : public ccmCommandManager
{
public:
    explicit ShotCommands(bool withPictures)
    {
        for (u32 type = 0; type <= dbScreenshotManager::s_uMegaScreenshotCommand; ++type)
        {
            m_vDescs.push_back(OX_NEW(4) ccmCommandDesc(oxFixedString("T"), (s32)type));
            const bool picture = type == dbScreenshotManager::s_uScreenshotCommand ||
                                 type == dbScreenshotManager::s_uLevelScreenshotCommand ||
                                 type == dbScreenshotManager::s_uMegaScreenshotCommand;
            m_vPrototypes.push_back(withPictures && picture ? OX_NEW(4) RecordedCommand(m_vDescs.back()) : nullptr);
        }
    }
    ~ShotCommands() override
    {
        Stop();
        for (ccmCommand* prototype : m_vPrototypes)
            OX_DELETE(prototype);
        for (ccmCommandDesc* desc : m_vDescs)
            OX_DELETE(desc);
    }
};

class ScreenshotManagerTest : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        std::filesystem::remove_all(Pictures("Screenshots"));
        s_pPosted = &m_vPosted;
        m_Mapper.CreateMap("GAME");
        m_Context.m_pActionMapper = &m_Mapper;
    }
    void TearDown() override
    {
        dbDisplayTest::TearDown();
        if (m_pEngine)
            OX_DELETE(m_pEngine);
        s_pPosted = nullptr;
        std::filesystem::remove_all(Pictures("Screenshots"));
    }
    dbTestDisplay& EngineDisplay()
    {
        HWND window = nullptr;
        EXPECT_TRUE(tfStartHeadlessEngine(u"ScreenshotManagerTest", m_pEngine, window));
        dbTestDisplay& display = StartDisplay();
        display.OnFrame(m_Time);
        return display;
    }
    bool Trigger(const char* action)
    {
        camAction* found = m_Mapper.FindAction(action);
        EXPECT_NE(nullptr, found) << action;
        return found && found->m_fnCallback && found->m_fnCallback(camEvent());
    }

    camActionMapper m_Mapper;
    std::vector<Posted> m_vPosted;
    cglTimeDesc m_Time;
    mgEngineDx* m_pEngine = nullptr;
};
} // namespace

// Every action is in the GAME map, the QuickshotWithUI with the input code (the key's shot is the
// frame with the interface); each posts its command type with the
// next numbered name, mega names taking the mega format's extension, and its second text. The
// Levelshot sets the level flag and the mega actions the mega flag until the command runs.
TEST_F(ScreenshotManagerTest, ScreenshotActionsPostTheirCommands)
{
    Settings("<ScreenShooter><ImageFormat Type=\"oxString\">PNG</ImageFormat>"
             "<MegaImageFormat Type=\"oxString\">JPEG</MegaImageFormat></ScreenShooter>");
    ShotCommands commands(true);
    dbTestDisplay& display = StartDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    struct Case
    {
        const char* m_szAction;
        u32 m_uType;
        const char* m_szFile;
        const char* m_szSecond;
        bool m_bMega;
        bool m_bLevel;
    };
    const Case cases[] = {
        {"Quickshot", 12, "Screenshots/gamescreen0001.png", "-", false, false},
        {"QuickshotWithUI", 12, "Screenshots/gamescreen0001.png", "WithUI", false, false},
        {"Levelshot", 19, "Screenshots/levelscreen0001.png", "-", false, true},
        {"Megashot", 24, "Screenshots/megascreen0001.jpg", "-", true, false},
        {"LevelMegashot", 24, "Screenshots/megalevel0001.jpg", "level", true, false},
        {"MegashotWithUI", 24, "Screenshots/megascreen0001.jpg", "WithUI", true, false},
    };
    camActionMap* game = m_Mapper.FindMap("GAME");
    ASSERT_NE(nullptr, game);
    // The map's event table builds without a clash.
    const size_t asserts = m_Log.CountAsserts();
    game->RebuildEvents();
    EXPECT_EQ(asserts, m_Log.CountAsserts());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szAction);
        camAction* action = m_Mapper.FindAction(c.m_szAction);
        ASSERT_NE(nullptr, action);
        EXPECT_TRUE(game->HasAction(action));
        // Only the QuickshotWithUI takes the input code: one code on six actions would clash.
        const bool coded = std::string(c.m_szAction) == "QuickshotWithUI";
        ASSERT_EQ(coded ? 1u : 0u, action->m_vEvents.size());
        if (coded)
        {
            EXPECT_EQ(0x17A02u, action->m_vEvents[0].m_uCode);
        }
        m_vPosted.clear();
        EXPECT_TRUE(Trigger(c.m_szAction));
        ASSERT_EQ(1u, m_vPosted.size());
        EXPECT_EQ(c.m_uType, m_vPosted[0].m_uType);
        EXPECT_EQ(c.m_szFile, m_vPosted[0].m_sFirst);
        EXPECT_EQ(c.m_szSecond, m_vPosted[0].m_sSecond);
        EXPECT_EQ(c.m_bMega, shots.IsMegaShotInProgress());
        EXPECT_EQ(c.m_bLevel, shots.IsLevelShot());
        EXPECT_EQ(c.m_bMega, shots.IsCapturing());
        // The flags stay for the command; a new manager state for the next row.
        shots.Exit();
        ASSERT_TRUE(shots.Ignite(cmIgniteContext()));
    }
}

// A command the command manager refuses takes no shot: the flag its action set is cleared, the
// refusal is an Error, and the next frame is presented.
TEST_F(ScreenshotManagerTest, ScreenshotRefusedCommandLeavesNoCaptureRunning)
{
    auto refusing = std::make_unique<ShotCommands>(false);
    dbTestDisplay& display = EngineDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    for (const char* action : {"Quickshot", "Levelshot", "Megashot", "LevelMegashot", "MegashotWithUI"})
    {
        SCOPED_TRACE(action);
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_TRUE(Trigger(action));
        EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
        EXPECT_FALSE(shots.IsMegaShotInProgress());
        EXPECT_FALSE(shots.IsLevelShot());
        EXPECT_FALSE(shots.IsCapturing());
        const uint64_t presents = tfD3D11GetPresentCount();
        display.OnFrame(m_Time);
        EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
    }
    // A mega-shot the take refuses (a file outside the folder) clears the flag its action set.
    refusing.reset();
    ShotCommands accepting(true);
    EXPECT_TRUE(Trigger("Megashot"));
    ASSERT_TRUE(shots.IsMegaShotInProgress());
    EXPECT_FALSE(shots.TakeMegaScreenshot(oxString("../megascreen0001.png"), false, true, false));
    EXPECT_FALSE(shots.IsMegaShotInProgress());
    const uint64_t presents = tfD3D11GetPresentCount();
    display.OnFrame(m_Time);
    EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
}

// A mega action's flag holds capture mode over the frames before its command runs; the take
// then renders the tiles and the flag ends with the last one.
TEST_F(ScreenshotManagerTest, ScreenshotMegaFlagWaitsForItsCommand)
{
    ShotCommands commands(true);
    dbTestDisplay& display = EngineDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    EXPECT_TRUE(Trigger("Megashot"));
    const uint64_t presents = tfD3D11GetPresentCount();
    display.OnFrame(m_Time);
    display.OnFrame(m_Time);
    EXPECT_EQ(presents, tfD3D11GetPresentCount());
    EXPECT_TRUE(shots.IsMegaShotInProgress());
    ASSERT_EQ(1u, m_vPosted.size());
    ASSERT_TRUE(shots.TakeMegaScreenshot(oxString(m_vPosted[0].m_sFirst.c_str()), false, true, false));
    display.OnFrame(m_Time);
    EXPECT_FALSE(shots.IsMegaShotInProgress());
    EXPECT_TRUE(std::filesystem::exists(Pictures("Screenshots/megascreen0001.png")));
    display.OnFrame(m_Time);
    EXPECT_EQ(presents + 1, tfD3D11GetPresentCount());
}

// A level shot sets a positive time of day for its frame and puts the old one back; 0 leaves
// the time untouched. The level flag ends with the shot.
TEST_F(ScreenshotManagerTest, ScreenshotLevelTimeOfDay)
{
    dbTestDisplay& display = EngineDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    ndManager* nightDay = display.GetGraphicsManager()->GetNightDayManager();
    ASSERT_NE(nullptr, nightDay);
    struct Case
    {
        f32 m_fAsked;
        bool m_bApplied;
    };
    const Case cases[] = {{0.f, false}, {-1.f, false}, {50.f, true}};
    u32 number = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_fAsked);
        nightDay->SetTime(100.f);
        const f32 before = nightDay->GetTimeOfDay();
        oxString file;
        file.Format("Screenshots/levelscreen%04u.png", number++);
        ASSERT_TRUE(shots.TakeLevelScreenshot(file, 0, 0, 95, c.m_fAsked));
        EXPECT_TRUE(shots.IsLevelShot());
        EXPECT_TRUE(shots.HidesInterface());
        EXPECT_EQ(c.m_bApplied ? c.m_fAsked : before, nightDay->GetTimeOfDay());
        display.OnFrame(m_Time);
        EXPECT_TRUE(std::filesystem::exists(Pictures(file.c_str())));
        EXPECT_EQ(before, nightDay->GetTimeOfDay());
        EXPECT_FALSE(shots.IsLevelShot());
        EXPECT_FALSE(shots.IsCapturing());
    }
}

// A mega-shot draws buildings at their full level, trees to 300 and 800, the terrain with no
// distance offset on its finest leaves and no miniquads; all of it is put back when the image
// is written.
TEST_F(ScreenshotManagerTest, ScreenshotMegaDetailIsPutBack)
{
    dbTestDisplay& display = EngineDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    ggLodManager* lods = ggLodManager::s_GetInstance();
    stTreeManager* trees = stTreeManager::s_GetInstance();
    ASSERT_TRUE(lods && trees);
    lods->SetMode(0);
    lods->SetForcedLevel(2);
    trees->m_fNearLod = 40.f;
    trees->m_fFarLod = 90.f;
    ggMiniquadsManager* quads = ggMiniquadsManager::s_GetInstance();
    ASSERT_NE(nullptr, quads);
    quads->Set(ggMiniquadsManager::E_ENTRY_CHARACTERS, true, 120.f);
    quads->Set(ggMiniquadsManager::E_ENTRY_OBJECTS, false, 60.f);
    lgManager* landscape = display.GetGraphicsManager()->GetLandscapeManager();
    ASSERT_NE(nullptr, landscape);
    lndGeometryManager* geometry =
        landscape->GetLandscape() ? landscape->GetLandscape()->GetGeometryManager().Get() : nullptr;
    ASSERT_NE(nullptr, geometry);
    landscape->SetDistanceOffset(250.f);
    geometry->SetGranularitySetting(4);
    ASSERT_TRUE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
    EXPECT_EQ(0.f, landscape->GetDistanceOffset());
    EXPECT_EQ(1u, geometry->GetGranularitySetting());
    EXPECT_EQ(ggLodManager::k_ModeForced, lods->GetMode());
    EXPECT_EQ(0, lods->GetForcedLevel());
    EXPECT_EQ(300.f, trees->m_fNearLod);
    EXPECT_EQ(800.f, trees->m_fFarLod);
    // What the display's miniquad step does in each frame of the shot.
    quads->Set(ggMiniquadsManager::E_ENTRY_CHARACTERS, false, 10000.f);
    quads->Set(ggMiniquadsManager::E_ENTRY_OBJECTS, false, 10000.f);
    display.OnFrame(m_Time);
    EXPECT_FALSE(shots.IsMegaShotInProgress());
    EXPECT_EQ(0, lods->GetMode());
    EXPECT_EQ(2, lods->GetForcedLevel());
    EXPECT_EQ(40.f, trees->m_fNearLod);
    EXPECT_EQ(90.f, trees->m_fFarLod);
    EXPECT_EQ(250.f, landscape->GetDistanceOffset());
    EXPECT_EQ(4u, geometry->GetGranularitySetting());
    EXPECT_TRUE(quads->Get(ggMiniquadsManager::E_ENTRY_CHARACTERS).m_bForce);
    EXPECT_EQ(120.f, quads->Get(ggMiniquadsManager::E_ENTRY_CHARACTERS).m_fDistance);
    EXPECT_FALSE(quads->Get(ggMiniquadsManager::E_ENTRY_OBJECTS).m_bForce);
    EXPECT_EQ(60.f, quads->Get(ggMiniquadsManager::E_ENTRY_OBJECTS).m_fDistance);
}

// The frame hands its camera to the recording video recorder, and a playback moves the
// frame's camera to the recorded pose.
TEST_F(ScreenshotManagerTest, ScreenshotFrameFeedsTheVideoRecorder)
{
    dbTestDisplay& display = EngineDisplay();
    ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance();
    ASSERT_NE(nullptr, recorder);
    m_Time.m_fDeltaTime = 0.5f;
    recorder->SetRecording(true);
    display.OnFrame(m_Time);
    display.OnFrame(m_Time);
    recorder->SetRecording(false);
    EXPECT_EQ(1.f, recorder->GetPlayTime());
    ASSERT_NE(nullptr, recorder->GetRecord());
    EXPECT_EQ(0.5f, recorder->GetRecord()->GetDuration());
    // Not recording or playing: the recorder is left alone.
    display.OnFrame(m_Time);
    EXPECT_EQ(1.f, recorder->GetPlayTime());
}

// A level shot, plain or mega, switches the sky and the water's reflection off for its frames
// and puts back what they were; a plain mega-shot leaves both alone.
TEST_F(ScreenshotManagerTest, ScreenshotLevelShotsSwitchTheSkyAndTheWaterReflectionOff)
{
    dbTestDisplay& display = EngineDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    ggRenderFlags& flags = display.GetGraphicsManager()->GetRenderFlags();
    ggWaterState* water = display.GetGraphicsManager()->GetShaderSettings()->GetWaterState().Get();
    ASSERT_NE(nullptr, water);
    struct Case
    {
        const char* m_szCase;
        bool m_bMega;
        bool m_bLevel;
        bool m_bSkyBefore;
        u8 m_uReflectionBefore;
    };
    const Case cases[] = {
        {"level shot", false, true, true, 1},      {"level shot, sky already off", false, true, false, 1},
        {"level mega-shot", true, true, true, 1},  {"level mega-shot, no reflection before", true, true, true, 0},
        {"plain mega-shot", true, false, true, 1},
    };
    u32 number = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szCase);
        flags.Set(ggERenderFlag_ShowSky, c.m_bSkyBefore);
        water->m_uReflection = c.m_uReflectionBefore;
        oxString file;
        file.Format(c.m_bMega ? "Screenshots/megalevel%04u.png" : "Screenshots/levelscreen%04u.png", number++);
        ASSERT_TRUE(c.m_bMega ? shots.TakeMegaScreenshot(file, c.m_bLevel, false, false)
                              : shots.TakeLevelScreenshot(file, 0, 0, 95, 0.f));
        EXPECT_EQ(c.m_bLevel ? false : c.m_bSkyBefore, flags.Get(ggERenderFlag_ShowSky));
        EXPECT_EQ(c.m_bLevel ? 0 : c.m_uReflectionBefore, water->m_uReflection);
        display.OnFrame(m_Time);
        EXPECT_FALSE(shots.IsCapturing());
        EXPECT_EQ(c.m_bSkyBefore, flags.Get(ggERenderFlag_ShowSky));
        EXPECT_EQ(c.m_uReflectionBefore, water->m_uReflection);
    }
}

// While the video recorder records, every tile of a mega-shot is a rendered frame and adds its
// key.
TEST_F(ScreenshotManagerTest, ScreenshotRecordingDuringAMegaShotAddsOneKeyPerTile)
{
    Settings("<ScreenShooter><MegaImageScale Type=\"s32\">3</MegaImageScale></ScreenShooter>");
    dbTestDisplay& display = EngineDisplay();
    dbScreenshotManager& shots = *display.GetScreenshotManager();
    ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance();
    ASSERT_NE(nullptr, recorder);
    recorder->SetRecording(true);
    ASSERT_NE(nullptr, recorder->GetRecord());
    display.OnFrame(m_Time);
    ASSERT_EQ(1u, recorder->GetRecord()->GetTrack().m_Keys.size());
    ASSERT_TRUE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
    display.OnFrame(m_Time);
    EXPECT_FALSE(shots.IsMegaShotInProgress());
    EXPECT_EQ(1u + 9u, recorder->GetRecord()->GetTrack().m_Keys.size());
    recorder->SetRecording(false);
}
