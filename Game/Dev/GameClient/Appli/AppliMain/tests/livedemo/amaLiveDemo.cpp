// The live demo: the game's own executable with a frame hook that shows the live layer of the
// sample city. Once the city's first turn has begun it brings the STREET camera onto the shop's
// door, waits until the shop's people and props are bound, turns on the live statistics, takes a
// 512 by 512 picture and prints what the live layer holds; then it moves the camera 2 km away,
// prints it again once the shop's actors are back in the pool, comes back and prints it a third
// time once they are taken out of the pool again, and quits.
// Nothing of this is in the shipped game: only the hook it sets is.
#include <cstdio>
#include <filesystem>
#include <string>

#include "amaHeadlessRun.h"
#include "dbScreenshotManager.h"
#include "ggRenderFlags.h"
#include "lmcPlaneManager.h"
#include "lsnActorPool.h"
#include "lsnContextController.h"
#include "lsnDBPrototype.h"
#include "lsnDecorationController.h"
#include "lsnSayneteController.h"
#include "oxFixedString.h"
#include "oxPath.h"
#include "oxString.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbViewManager.h"

namespace
{
// The shop of the sample city stands at (-150, -115), its door towards the road y = -100.
const P3f kShopDoor(-150.f, -109.f, 0.f);
const P3f kAway(1850.f, -109.f, 0.f);
constexpr u32 kShotSide = 512;
// Frames the demo gives each step before it says which one failed.
constexpr unsigned kStepFrames = 300;
// Frames spent away from the shop: three seconds of the game at thirty frames a second.
constexpr unsigned kAwayFrames = 90;

enum class Step
{
    WAIT_CITY,
    WAIT_BOUND,
    WAIT_SHOT,
    AWAY,
    WAIT_BACK,
};

struct Figures
{
    u32 decorations = 0;
    u32 scenes = 0;
    u32 actors = 0;
    u32 created = 0;
    u32 reused = 0;
    u32 free = 0;
    u32 planes = 0;
};

struct Demo
{
    Step step = Step::WAIT_CITY;
    unsigned frames = 0;
    oxString picture;
    Figures away;
};
Demo s_Demo;

void Enter(Demo& demo, Step step)
{
    demo.step = step;
    demo.frames = 0;
}

s32 Fail(const char* why, s32 code = 1)
{
    std::fprintf(stderr, "livedemo: %s\n", why);
    return code;
}

u32 BindingCount(const lsnContextController* controller)
{
    if (!controller || !controller->HasLists())
        return 0;
    return (u32)(controller->GetFreeBindings().size() + controller->GetAlwaysVisibleBindings().size());
}

Figures Read()
{
    Figures figures;
    figures.decorations = BindingCount(lsnDecorationController::s_GetInstance());
    figures.scenes = BindingCount(lsnSayneteController::s_GetInstance());
    if (lsnDBPrototype::s_HasInstance())
        if (const lsnActorPool* pool = lsnDBPrototype::s_GetInstance()->GetPool())
        {
            figures.actors = pool->GetSlotCount();
            figures.free = pool->GetFreeCount();
            figures.created = pool->GetMisses();
            figures.reused = pool->GetHits();
        }
    if (const lmcPlaneManager* planes = lmcPlaneManager::s_GetInstance())
        figures.planes = (u32)planes->GetPlanes().size();
    return figures;
}

void Print(const Figures& figures)
{
    std::printf("live: decorations %u scenes %u actors %u created %u reused %u planes %u\n", figures.decorations,
                figures.scenes, figures.actors, figures.created, figures.reused, figures.planes);
    std::fflush(stdout);
}

bool Bound(const Figures& figures) { return figures.decorations >= 5 && figures.scenes >= 1; }

// The STREET camera over that point, at once.
bool LookAt(const P3f& point)
{
    vbViewManager* view = vbViewManager::s_FindInstance();
    if (!view || !view->GetCursorManager() || !view->GetCameraManager())
        return false;
    // The STREET camera data steers the GAME cursor camera.
    v3CursorCamera* game = view->GetCursorManager()->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
    if (!game)
        return false;
    game->SetPosition(point);
    view->GetCameraManager()->SetCamera(oxFixedString("STREET"));
    view->GetCameraManager()->SnapActiveCamera();
    return true;
}

// The next step once this one's condition holds; -1 while the run plays on.
s32 Advance(const amaHeadlessRun& run)
{
    Demo& demo = s_Demo;
    static const char* const s_aSteps[] = {"first turn of the city", "shop bound by the live layer", "picture written",
                                           "three seconds away", "shop bound again"};
    if (++demo.frames > kStepFrames && demo.step != Step::WAIT_CITY)
    {
        std::fprintf(stderr, "livedemo: no %s in %u frames\n", s_aSteps[(int)demo.step], kStepFrames);
        return 1;
    }
    switch (demo.step)
    {
    case Step::WAIT_CITY:
        if (run.IsStartCityPending() || run.GetTurnsRun() == 0)
            return -1;
        if (!LookAt(kShopDoor))
            return Fail("the running game has no view manager, camera manager or GAME cursor camera");
        Enter(demo, Step::WAIT_BOUND);
        return -1;
    case Step::WAIT_BOUND:
    {
        if (!Bound(Read()))
            return -1;
        if (ggRenderFlags* flags = ggGetRenderFlags())
            flags->Set(ggERenderFlag_DebugLiveContext, true);
        dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
        if (!shots)
            return Fail("the running game has no screenshot manager", 4);
        demo.picture = shots->GetNextFileName(dbScreenshotManager::s_szFolder, "LiveDemo");
        if (!shots->TakeScreenshot(demo.picture, kShotSide, kShotSide, false, true))
            return Fail("the picture was refused", 4);
        Enter(demo, Step::WAIT_SHOT);
        return -1;
    }
    case Step::WAIT_SHOT:
    {
        const dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
        if (!shots)
            return Fail("the screenshot manager is gone", 4);
        // The shot starts on a later frame: the written file and the shooter at rest end the wait.
        const std::string path = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, demo.picture.c_str());
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error) || shots->IsTakingShot())
            return -1;
        Print(Read());
        std::printf("picture: %s\n", path.c_str());
        std::fflush(stdout);
        if (!LookAt(kAway))
            return Fail("the camera cannot be moved away");
        Enter(demo, Step::AWAY);
        return -1;
    }
    case Step::AWAY:
    {
        // Three seconds away.
        if (demo.frames < kAwayFrames)
            return -1;
        demo.away = Read();
        Print(demo.away);
        if (!LookAt(kShopDoor))
            return Fail("the camera cannot be brought back");
        Enter(demo, Step::WAIT_BACK);
        return -1;
    }
    case Step::WAIT_BACK:
    {
        // Bound again, with actors taken out of the pool.
        const Figures back = Read();
        if (!Bound(back) || back.reused == demo.away.reused)
            return -1;
        Print(back);
        return 0;
    }
    }
    return -1;
}

// Set before the game's entry runs.
[[maybe_unused]] const bool s_bHooked = (amaHeadlessRun::s_SetFrameHook(&Advance), true);
} // namespace
