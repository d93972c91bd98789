// A saynete playback in the running sample city (headless, in a child process), driven through the
// headless run's frame hook: once the city is shown the hook starts a playback of a
// scene of this folder's data on the game's own playback controller. The view enters the saynete
// playback state, the scene runs to its end (its death published once), and once the playback is
// stopped the view is back in PLAY.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/tfGolden.h"
#include "amaHeadlessRun.h"
#include "amaStartApplication.h"
#include "cbPools.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lsnPlaybackController.h"
#include "lsnPlaybackMessages.h"
#include "lsnPlaybackNotifier.h"
#include "lsnSayneteDefinition.h"
#include "oxMem.h"
#include "oxXML.h"
#include "vbStateManager.h"

namespace
{
const char* const kPlaybackCity = "Game/StartCity=Data/Level/Sample/City.cfg Game/CityScripts=Data/Level/Sample "
                                  "Game/RandomSeed=88 Application/ScreenWidth=320 Application/ScreenHeight=240";
constexpr s32 kPlay = 0;
constexpr s32 kPlaybackSaynete = 5;
constexpr s32 kDead = 6;
// Frames each step may take before the scenario names the one that failed.
constexpr u32 kStepFrames = 400;

enum class PlaybackStep
{
    WAIT_CITY,
    WAIT_STATE,
    WAIT_END,
    WAIT_PLAY,
    DONE,
};

struct PlaybackScenario
{
    PlaybackStep step = PlaybackStep::WAIT_CITY;
    u32 frames = 0;
    int result = -1; // the exit code once known
    std::vector<s32> published;
    lsnSayneteDefinition* definition = nullptr;
};
PlaybackScenario s_Playback;

void OnPlaybackState()
{
    s_Playback.published.push_back(lsnTPlaybackNotifier<lsnSayneteStateMessage>::GetMessage()->m_iState);
}

s32 ViewState()
{
    const vbStateManager* states = vbStateManager::s_FindInstance();
    return states ? states->GetState() : -1;
}

// Ends the scenario with that code (0: all went as expected).
s32 Fail(int code, const char* what, s32 detail)
{
    s_Playback.result = TF_CHILD_FAILED(code, what, "detail " << detail);
    s_Playback.step = PlaybackStep::DONE;
    return s_Playback.result;
}

s32 PlaybackHook(const amaHeadlessRun& run)
{
    PlaybackScenario& s = s_Playback;
    ++s.frames;
    switch (s.step)
    {
    case PlaybackStep::WAIT_CITY:
    {
        // The city's scene made and a few frames played in it, the view in PLAY.
        if (run.IsStartCityPending() || s.frames < 30 || ViewState() != kPlay)
            return s.frames > kStepFrames ? Fail(10, "the city shown in PLAY", ViewState()) : -1;
        if (!lsnPlaybackController::s_HasInstance())
            return Fail(11, "the game's playback controller", 0);
        // The scenes' Lua base table comes from the shipped scripts, as the actors' one does.
        {
            csScriptManager* scripts = csScriptManager::s_FindInstance();
            if (!scripts || !scripts->GetLuaState() ||
                !scripts->GetLuaState()->GetLuaState()->GetGlobal("saynete").IsTable() ||
                !scripts->GetLuaState()->GetLuaState()->GetGlobal("actor").IsTable())
                return Fail(13, "the scenes' and actors' Lua tables", 0);
        }
        lsnTPlaybackNotifier<lsnSayneteStateMessage>::Register(&OnPlaybackState);
        if (!lsnPlaybackController::s_GetInstance()->StartPlayback(s.definition))
            return Fail(12, "StartPlayback", 0);
        s.step = PlaybackStep::WAIT_STATE;
        s.frames = 0;
        return -1;
    }
    case PlaybackStep::WAIT_STATE:
        if (ViewState() != kPlaybackSaynete)
            return s.frames > kStepFrames ? Fail(20, "the saynete playback view state", ViewState()) : -1;
        s.step = PlaybackStep::WAIT_END;
        s.frames = 0;
        return -1;
    case PlaybackStep::WAIT_END:
        if (s.published.empty() || s.published.back() != kDead)
            return s.frames > kStepFrames ? Fail(30, "the scene's end", s.published.empty() ? -1 : s.published.back())
                                          : -1;
        // A few frames more: the dead scene is not stepped again, nothing more is published.
        if (s.frames < 20)
            return -1;
        {
            size_t deaths = 0;
            for (s32 state : s.published)
                deaths += state == kDead ? 1u : 0u;
            if (deaths != 1 || s.published.back() != kDead)
                return Fail(31, "one death published", (s32)deaths);
        }
        if (ViewState() != kPlaybackSaynete)
            return Fail(32, "the view state while the dead scene is shown", ViewState());
        lsnPlaybackController::s_GetInstance()->StopPlayback();
        s.step = PlaybackStep::WAIT_PLAY;
        s.frames = 0;
        return -1;
    case PlaybackStep::WAIT_PLAY:
        if (ViewState() != kPlay)
            return s.frames > kStepFrames ? Fail(40, "back to PLAY", ViewState()) : -1;
        if (lsnPlaybackController::s_GetInstance()->GetCurrentPlayback())
            return Fail(41, "no playback after the stop", 0);
        s.result = 0;
        s.step = PlaybackStep::DONE;
        return 0;
    case PlaybackStep::DONE:
        return s.result;
    }
    return -1;
}

int PlaybackScenarioRun()
{
    amaHeadlessRun::s_SetFrameHook(&PlaybackHook);
    amaMainApplication* application = StartApplication(kPlaybackCity);
    // Read once the program's string table exists.
    oxXML document;
    const std::string file = tfGoldenPath("AppliMain", "playback/ending.saynete");
    if (!document.LoadFromFile(file.c_str()))
        return Finish(application, TF_CHILD_FAILED(1, "the scene file", file));
    // The definition is the test's: the playback borrows it.
    auto definition = std::make_unique<lsnSayneteDefinition>();
    definition->SerializeXML(&document, false);
    s_Playback.definition = definition.get();
    for (u32 i = 0; i < 8 * kStepFrames && s_Playback.step != PlaybackStep::DONE; ++i)
        application->Frame(false);
    const int result = s_Playback.step == PlaybackStep::DONE
                           ? s_Playback.result
                           : TF_CHILD_FAILED(2, "the scenario's end", (int)s_Playback.step);
    // Nothing plays the definition any more when it goes.
    if (lsnPlaybackController::s_HasInstance())
        lsnPlaybackController::s_GetInstance()->StopPlayback();
    definition.reset();
    return Finish(application, result);
}
} // namespace

TEST(PlaybackInGame, ASaynetePlaybackEntersItsStateRunsToItsEndAndReturnsToPlay)
{
    EXPECT_EXIT(std::exit(PlaybackScenarioRun()), ::testing::ExitedWithCode(0), "");
}
