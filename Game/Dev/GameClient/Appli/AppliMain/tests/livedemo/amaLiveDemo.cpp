// The live demo: the game's own executable with a frame hook that shows the live layer of the
// sample city. Once the city's first turn has begun it brings the STREET camera onto the shop's
// door, looking at it from the road, waits until the shop's people and props are bound and its
// scene runs, turns on the live statistics, takes a 512 by 512 picture and prints what the live
// layer holds (and logs where the shop's actors stand and what the shot was drawn with); then it
// moves the camera 2 km away, prints it again after three seconds of game time, comes back and
// prints it a third time once the actors are taken out of the pool again, and quits.
// Nothing of this is in the shipped game: only the hook it sets is.
#include <cstdio>
#include <filesystem>
#include <string>

#include "amaHeadlessRun.h"
#include "amaMainController.h"
#include "amaSchedulerManager.h"
#include "cglTimer.h"
#include "dbScreenshotManager.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "lmcPlaneManager.h"
#include "lsnActor.h"
#include "lsnActorPool.h"
#include "lsnBinding.h"
#include "lsnCoContext.h"
#include "lsnContextController.h"
#include "lsnDBPrototype.h"
#include "lsnDecorationController.h"
#include "lsnLayoutEntryHold.h"
#include "lsnSaynete.h"
#include "lsnSayneteBinding.h"
#include "lsnSayneteController.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mmMatrix44.h"
#include "ndManager.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxString.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "v3Camera.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbViewManager.h"

namespace
{
// The shop of the sample city stands at (-150, -115), its door towards the road y = -100. The
// camera aims 12 m west of the door: the shop's people and props, which stand from 8 m west to
// 11 m east of it, then fall in the left half of the picture, clear of the statistics text
// drawn in its right half.
const P3f kShopView(-162.f, -109.f, 0.f);
const P3f kAway(1838.f, -109.f, 0.f);
constexpr u32 kShotSide = 512;
// Frames the demo gives each step before it says which one failed.
constexpr unsigned kStepFrames = 300;
// Game seconds spent away from the shop, counted on the live layer's own clock (raster 0).
constexpr f64 kAwaySeconds = 3.0;
// The STREET camera looks at the door from the road's side (yaw a quarter turn: the eye north of
// the door, looking south), near enough for the people to fill some pixels.
constexpr f32 kShotYaw = 1.57079633f;
constexpr f32 kShotDistance = 45.f;
// The camera comes to the shop in two steps: first to a point this far short of it, then, once
// the display has culled there, onto it. The live layer scans the nodes the display's last cull
// found, which is one cull behind a camera that jumps in one frame; the second step, a move like
// any other, has it scan what the camera at the shop sees.
const P3f kApproach(0.f, 1.f, 0.f);
constexpr unsigned kApproachFrames = 3;

enum class Step
{
    WAIT_CITY,
    APPROACH,
    WAIT_BOUND,
    WAIT_SHOT,
    AWAY,
    APPROACH_BACK,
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
    // Raster 0's elapsed game time when the camera left.
    f64 leftAt = 0.0;
};
Demo s_Demo;

void Enter(Demo& demo, Step step)
{
    demo.step = step;
    demo.frames = 0;
}

const char* const kModule = "AppliMain";

// The step that failed, as an Error and on the standard error; the exit code.
s32 Fail(const char* why, s32 code = 1)
{
    OX_ERROR(kModule, "livedemo: %s", why);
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
    OX_INFO(kModule, "livedemo: the pool has %u free slots", figures.free);
}

// Raster 0's elapsed game time: the clock the live layer's frame steps count with.
f64 GameTime()
{
    const amaMainController* controller = amaMainController::s_FindInstance();
    const amaSchedulerManager* scheduler = controller ? controller->GetSchedulerManager() : nullptr;
    const cglTimer::Raster* raster = scheduler ? scheduler->GetTimer().GetRaster(0) : nullptr;
    return raster ? raster->GetDurationF64() : 0.0;
}

// For whoever reads the picture, in the log: the shot's view-projection, where each actor of the
// shop's layout stands, the state of its scene and the two actors in the scene's slots, and the
// last text drawn over the frame.
void LogShot()
{
    const dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance();
    if (shots && shots->HasShotViewProj())
    {
        std::string values;
        for (f32 value : shots->GetShotViewProj().m)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%s%.9g", values.empty() ? "" : " ", (double)value);
            values += text;
        }
        OX_INFO(kModule, "livedemo: the shot's view-projection is %s", values.c_str());
    }
    const lsnDecorationController* decorations = lsnDecorationController::s_GetInstance();
    lsnCoContext* shop = nullptr;
    if (decorations && decorations->HasLists() && !decorations->GetFreeBindings().empty())
        shop = decorations->GetFreeBindings().front()->GetContext();
    sltLayoutInstance* layout = shop ? lsnSayneteController::s_GetLayout(shop) : nullptr;
    if (!layout)
    {
        OX_WARNING(kModule, "livedemo: the shop's layout is not reachable from its decorations");
        return;
    }
    auto logActor = [](const char* what, const char* name, const lsnActorPtr& actor) {
        const P3f& p = actor->GetPosition();
        OX_INFO(kModule, "livedemo: %s %s at %.9g %.9g %.9g turned %.9g, %s", what, name, (double)p.x, (double)p.y,
                (double)p.z, (double)actor->GetRotation().z, actor->IsVisible() ? "shown" : "hidden");
    };
    lsnActorPtr walker1;
    for (sltLayoutEntryBinding* entry : layout->GetBindings())
        if (entry && entry->GetEntry())
            if (const lsnActorPtr actor = lsnEntryActor(*entry))
            {
                logActor("actor", entry->GetEntry()->GetID().c_str(), actor);
                if (entry->GetEntry()->GetID() == "Walker1")
                    walker1 = actor;
            }
    for (sltLayoutEntryBinding* entry : layout->GetBindings())
        if (entry && entry->GetEntry())
            if (const std::shared_ptr<lsnSaynete> scene = lsnEntryScene(*entry))
            {
                const lsnActorPtr first = scene->GetActor("x01");
                OX_INFO(kModule, "livedemo: scene %s in state %d, x01 is %s", entry->GetEntry()->GetID().c_str(),
                        (int)scene->GetState(),
                        !first             ? "empty"
                        : first == walker1 ? "Walker1"
                                           : "another actor");
                if (const lsnActorPtr own = scene->GetActor("x02"))
                    logActor("scene actor", "x02", own);
            }
    const mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const mgFontDx* font = engine ? engine->GetFont() : nullptr;
    std::string text = font ? font->GetLastDrawnText() : "";
    for (char& c : text)
        if (c == '\n')
            c = '|';
    OX_INFO(kModule, "livedemo: the last text drawn over the frame is \"%s\"", text.c_str());
}

// Whether the scene controller holds a bound scene that has reached its running state.
bool SceneRunning()
{
    const lsnSayneteController* scenes = lsnSayneteController::s_GetInstance();
    if (!scenes || !scenes->HasLists())
        return false;
    for (const auto* list : {&scenes->GetFreeBindings(), &scenes->GetAlwaysVisibleBindings()})
        for (const lsnBinding* binding : *list)
            if (const auto* scene = dynamic_cast<const lsnSayneteBinding*>(binding))
                if (scene->GetSaynete() && scene->GetSaynete()->GetState() == lsnSaynete::EState_RUN)
                    return true;
    return false;
}

bool Bound(const Figures& figures) { return figures.decorations >= 5 && figures.scenes >= 1 && SceneRunning(); }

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
    v3CameraManager* cameras = view->GetCameraManager();
    cameras->SetCamera(oxFixedString("STREET"));
    cameras->SnapActiveCamera();
    v3Camera* camera = cameras->GetActiveCamera();
    if (!camera)
        return false;
    // The snap puts the eye south of the point, behind the shop: it is turned to the road's side.
    camera->SetCurrent(v3Camera::k_iYaw, kShotYaw);
    camera->SetCurrent(v3Camera::k_iDistance, kShotDistance);
    camera->Update(0.f);
    return true;
}

// The next step once this one's condition holds; -1 while the run plays on.
s32 Advance(const amaHeadlessRun& run)
{
    Demo& demo = s_Demo;
    static const char* const s_aSteps[] = {
        "first turn of the city", "camera at the shop", "shop bound by the live layer",
        "picture written",        "three seconds away", "camera back at the shop",
        "shop bound again"};
    if (++demo.frames > kStepFrames && demo.step != Step::WAIT_CITY)
    {
        // A picture that is never written is a failed shot, as the run command's.
        const std::string why =
            std::string("no ") + s_aSteps[(int)demo.step] + " in " + std::to_string(kStepFrames) + " frames";
        return Fail(why.c_str(), demo.step == Step::WAIT_SHOT ? 4 : 1);
    }
    switch (demo.step)
    {
    case Step::WAIT_CITY:
        if (run.IsStartCityPending() || run.GetTurnsBegun() == 0)
            return -1;
        if (!LookAt(kShopView + kApproach))
            return Fail("the running game has no view manager, camera manager or GAME cursor camera");
        Enter(demo, Step::APPROACH);
        return -1;
    case Step::APPROACH:
    case Step::APPROACH_BACK:
        if (demo.frames < kApproachFrames)
            return -1;
        if (!LookAt(kShopView))
            return Fail("the camera cannot be brought onto the shop");
        Enter(demo, demo.step == Step::APPROACH ? Step::WAIT_BOUND : Step::WAIT_BACK);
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
        // The shot is drawn through the capture camera: the STREET camera as it stands, as the
        // player's screenshot command takes it.
        const vbViewManager* view = vbViewManager::s_FindInstance();
        const v3CameraManager* cameras = view ? view->GetCameraManager() : nullptr;
        if (!cameras || !cameras->GetEngineCamera())
            return Fail("the running game has no view camera to take the picture with", 4);
        // The city's clock may stand at night at the shot: the picture is drawn at the middle of
        // the day, the same time in every run, as the run command's pictures are.
        if (ggManager* root = ggManager::s_GetInstanceIfAny())
            if (ndManager* nightDay = root->GetNightDayManager())
                nightDay->SetTime(amaHeadlessRun::s_MiddayTime(nightDay->GetNightStart(), nightDay->GetNightEnd(),
                                                               nightDay->GetDayLength()));
        mgCamera& capture = shots->GetCaptureCamera();
        capture = *cameras->GetEngineCamera();
        capture.UpdateMatrices();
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
        LogShot();
        if (!LookAt(kAway))
            return Fail("the camera cannot be moved away");
        Enter(demo, Step::AWAY);
        demo.leftAt = GameTime();
        return -1;
    }
    case Step::AWAY:
    {
        // Three seconds of game time away.
        if (GameTime() - demo.leftAt < kAwaySeconds)
            return -1;
        demo.away = Read();
        Print(demo.away);
        if (!LookAt(kShopView + kApproach))
            return Fail("the camera cannot be brought back");
        Enter(demo, Step::APPROACH_BACK);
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
