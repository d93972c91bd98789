// The saynete manager's frame handler in the started sample city (headless, in a child process):
// connected by the real main controller to the scheduler's first update signal, it runs once in
// each frame while the view plays the city and in none while the view shows SCREENGENERIC. A run
// of the handler is seen by the graphics root's pending flag, which the handler's particle step
// clears (the particle switch is on by default).
#include <gtest/gtest.h>

#include <cstdlib>

#include "amaStartApplication.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "lsnSayneteManager.h"
#include "vbEStateType.h"
#include "vbStateManager.h"

namespace
{
const char* const kLiveCity = "Game/StartCity=Data/Level/Sample/City.cfg Game/CityScripts=Data/Level/Sample "
                              "Game/RandomSeed=88 Application/ScreenWidth=320 Application/ScreenHeight=240";

// Frames until the view is in that state, at most limit of them; whether it got there.
bool FramesUntilState(amaMainApplication* application, const vbStateManager& states, s32 state, u32 limit)
{
    for (u32 i = 0; i < limit && states.GetState() != state; ++i)
        application->Frame(false);
    return states.GetState() == state;
}

// Runs that many frames; how many of them ran the saynete manager's handler.
u32 HandlerRuns(amaMainApplication* application, ggManager& graphics, u32 frames)
{
    u32 runs = 0;
    for (u32 i = 0; i < frames; ++i)
    {
        graphics.SetPendingFlag(1);
        application->Frame(false);
        if (graphics.GetPendingFlag() == 0)
            ++runs;
    }
    return runs;
}

int LiveFrameScenario()
{
    amaMainApplication* application = StartApplication(kLiveCity);
    vbStateManager* states = vbStateManager::s_FindInstance();
    if (!states)
        return Finish(application, TF_CHILD_FAILED(1, "states", "no view state manager"));
    if (!FramesUntilState(application, *states, vbEStateType_PLAY, 200))
        return Finish(application, TF_CHILD_FAILED(2, "PLAY", "the view is in state " << states->GetState()));
    // One frame more: the handler was unblocked by the entry into PLAY.
    application->Frame(false);
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    if (!graphics || !graphics->GetRenderFlags().Get(ggERenderFlag_ParticleClock))
        return Finish(application, TF_CHILD_FAILED(3, "graphics", "no graphics root or its particle switch off"));
    if (!lsnSayneteManager::s_HasInstance() || !lsnSayneteManager::s_GetInstance()->IsProcessRunning())
        return Finish(application,
                      TF_CHILD_FAILED(4, "IsProcessRunning", "the saynete manager's handler is not running"));

    const u32 playing = HandlerRuns(application, *graphics, 60);
    if (playing != 60)
        return Finish(application, TF_CHILD_FAILED(5, "playing == 60", "the handler ran " << playing << " times"));

    if (!states->RequestState(vbEStateType_SCREENGENERIC) ||
        !FramesUntilState(application, *states, vbEStateType_SCREENGENERIC, 20))
        return Finish(application, TF_CHILD_FAILED(6, "SCREENGENERIC", "the view is in state " << states->GetState()));
    const u32 screen = HandlerRuns(application, *graphics, 60);
    if (screen != 0)
        return Finish(application, TF_CHILD_FAILED(7, "screen == 0", "the handler ran " << screen << " times"));
    return Finish(application, 0);
}
} // namespace

TEST(LiveFrame, SixtyFramesInPlayRunTheHandlerSixtyTimesAndNoneInScreenGeneric)
{
    EXPECT_EXIT(std::exit(LiveFrameScenario()), ::testing::ExitedWithCode(0), "");
}
