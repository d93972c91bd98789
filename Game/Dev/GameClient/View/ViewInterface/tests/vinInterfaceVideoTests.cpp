// The interface manager's videos: started with the sound engine's driver while sound is on and
// the engine runs (the sound library's disk driver, headless), drawn as a full-screen rectangle
// that keeps the movie's aspect at depth 0.99, and playing at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../../../../../../Platform/Libs/viRiv/Video/tests/mvTestEngine.h"
#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/cbSettingsBody.h"
#include "cbGlobalSettings.h"
#include "csScriptManager.h"
#include "ggRenderFlags.h"
#include "msSoundEngine.h"
#include "mvVideoEngine.h"
#include "tfBinkControl.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "tfMilesControl.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kDrawFolder = "Game/Dev/GameClient/View/ViewInterface/tests/ui";

// The interface ignited over the script manager, with or without global settings and a running
// sound engine; a working folder of its own holds the videos it plays.
struct VideoInterface
{
    VideoInterface(const char* useSound, bool engine)
    {
        tfGFxReset();
        tfBinkReset();
        tfMilesReset();
        m_pPreviousFlags = ggGetRenderFlags();
        ggPublishRenderFlags(&m_oFlags);
        EXPECT_TRUE(m_oScripts.Init());
        if (useSound)
        {
            EXPECT_TRUE(cbGlobalSettings::Create());
            m_bSettings = true;
            cbLoadSettingsBody("InterfaceVideo.cfg", std::string("<Sound><SoundManager><UseSound Type=\"oxBool\">") +
                                                         useSound + "</UseSound></SoundManager></Sound>");
        }
        if (engine)
        {
            m_pSound = std::make_unique<msSoundEngine>();
            msSoundEngineInitParams params;
            params.s32Unused = 2;
            params.u32OutputRate = 22050;
            params.s32OutputBits = 16;
            params.strRedistDirectory = "Miles";
            EXPECT_TRUE(m_pSound->Init(params));
            EXPECT_NE(nullptr, msSoundEngine::GetDigitalDriver());
        }
        EXPECT_TRUE(m_oManager.Init());
        m_oManager.SetInterfaceFolder(kDrawFolder);
        EXPECT_TRUE(m_oManager.Ignite(cmIgniteContext()));
    }
    ~VideoInterface()
    {
        m_oManager.Stop();
        m_oManager.Exit();
        m_oScripts.Exit();
        m_pSound.reset();
        if (!m_Away.empty())
        {
            EXPECT_EQ(0, ::chdir(m_Home.c_str()));
            std::filesystem::remove_all(m_Away);
        }
        if (m_bSettings)
            cbGlobalSettings::Destroy();
        ggPublishRenderFlags(m_pPreviousFlags);
        tfBinkReset();
        tfMilesReset();
        tfGFxReset();
    }
    // A pattern movie of three frames below the test's own working folder, named as the game
    // names its files.
    std::string Movie(u32 width, u32 height)
    {
        m_Home = std::filesystem::current_path().string();
        m_Away = std::string(tfTestTempRoot()) + "/interface_video";
        std::filesystem::remove_all(m_Away);
        std::filesystem::create_directories(m_Away + "/Data/Video");
        EXPECT_EQ(0, ::chdir(m_Away.c_str()));
        tfBinkMovieHeader header;
        header.width = width;
        header.height = height;
        header.frames = 3;
        header.flags = TF_BINK_PATTERN;
        EXPECT_TRUE(tfBinkWriteFile("Data/Video/intro.tfmv", tfBinkContainer(header)));
        return "Data/Video/intro.tfmv";
    }

    tfStringTableLog m_oStrings;
    tfRecordingLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    csScriptManager m_oScripts;
    vinInterfaceManager m_oManager;
    ggRenderFlags m_oFlags;
    ggRenderFlags* m_pPreviousFlags = nullptr;
    std::unique_ptr<msSoundEngine> m_pSound;
    bool m_bSettings = false;
    std::string m_Home, m_Away;
};
} // namespace

TEST(InterfaceVideo, VideosGetTheSoundEnginesDriverWhileSoundIsOnAndTheEngineRuns)
{
    const struct
    {
        const char* what;
        const char* useSound; // the setting, or no settings (its default, on)
        bool engine;
        bool driven;
    } rows[] = {
        {"sound on, engine", "1", true, true},
        {"no settings, engine", nullptr, true, true},
        {"sound off, engine", "0", true, false},
        {"sound on, no engine", "1", false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        VideoInterface ui(row.useSound, row.engine);
        if (row.driven)
        {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(msSoundEngine::GetDigitalDriver()), tfBinkSoundDriver());
        }
        else
        {
            EXPECT_EQ(0u, tfBinkSoundDriver());
        }
    }
}

TEST(InterfaceVideo, AVideoPlaysAtOnceOverTheWholeScreenAtDepthPointNineNineKeepingItsAspect)
{
    VideoInterface ui("1", true);
    TestEngineLink screen(1280, 1024);
    const std::string path = ui.Movie(640, 360);
    ui.m_oManager.PlayVideo(path.c_str());
    mvVideoEngine* video = ui.m_oManager.GetVideoPlayer();
    ASSERT_EQ(1u, video->GetMovieCount());
    ASSERT_EQ(1u, screen.m_Dynamic.size()) << "a texture movie";
    // The movie's 16:9 on the 5:4 screen: its texture keeps the screen's shape, with bands above
    // and below the frame.
    MemTexture* texture = static_cast<MemTexture*>(screen.m_Dynamic[0].texture.get());
    ASSERT_EQ(640u, texture->m_uW);
    ASSERT_EQ(512u, texture->m_uH);
    video->UpdateMovies();
    video->RenderMovies();
    ASSERT_EQ(1u, screen.m_Draws.size());
    EXPECT_FLOAT_EQ(0.99f, screen.m_Draws[0].z);
    EXPECT_FLOAT_EQ(1280.0f, screen.m_Draws[0].w);
    EXPECT_FLOAT_EQ(1024.0f, screen.m_Draws[0].h);
    EXPECT_EQ(tfBinkPatternPixel(0, 0, 1), texture->At(0, 76)) << "not paused: its first frame is there";
    EXPECT_EQ(0u, texture->At(0, 75)) << "the band";
    ui.m_oManager.StopVideo();
    EXPECT_EQ(0u, video->GetMovieCount());
}
