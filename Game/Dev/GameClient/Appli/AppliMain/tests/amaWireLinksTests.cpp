// The links records as the program wires them: which entries amaWireLinks fills,
// which it leaves empty, what unwiring empties, and the start-up report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "amaLogManager.h"
#include "amaWireLinks.h"
#include "camActionMapper.h"
#include "cglTimeDesc.h"
#include "cbGlobalSettings.h"
#include "cglGraphicsLink.h"
#include "cglLinks.h"
#include "ciScaleformManager.h"
#include "cmNameRegistry.h"
#include "dbCursorManager.h"
#include "dbDisplayLinks.h"
#include "dbPlacementSnapshot.h"
#include "dtrTrackManager.h"
#include "ggManager.h"
#include "cglTimerSignal.h"
#include "lsmSelectionManager.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnBehaviour.h"
#include "lsnCameraData.h"
#include "lsnContextManager.h"
#include "lsnFactory.h"
#include "lsnMessageManager.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfo.h"
#include "lviLiveInfoPool.h"
#include "mgCamera.h"
#include "mgShape3D.h"
#include "mgViewport.h"
#include "ndManager.h"
#include "oxMem.h"
#include "pesViewLinks.h"
#include "sbEPrototypeSection.h"
#include "sbSimLinks.h"
#include "scTimer.h"
#include "tfWin32.h"
#include "tfWin32Control.h"
#include "v3CameraData.h"
#include "v3Camera.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbStateManager.h"
#include "vbViewLinks.h"
#include "lavAvatarManager.h"
#include "lbLiveLinks.h"
#include "lsnSaynete.h"
#include "snetNetworkManager.h"
#include "vbViewManager.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{

std::string Describe(const cglLinkEntry& entry)
{
    return std::string(entry.m_pRecord) + ", " + entry.m_pName + " (provider: " + entry.m_pFiller + ")";
}

std::vector<std::string> EntriesFilled(bool filled)
{
    std::vector<std::string> out;
    for (const cglLinkEntry& entry : amaListLinks())
        if (entry.m_bFilled == filled)
            out.push_back(Describe(entry));
    return out;
}

smtSpawnRequest* TestSpawnRequest() { return nullptr; }

// What the message box hook saw.
struct BoxSeen
{
    int m_iCalls = 0;
    std::u16string m_sText;
    std::u16string m_sCaption;
};

int RecordBox(void* user, HWND, LPCWSTR text, LPCWSTR caption, UINT)
{
    BoxSeen* seen = static_cast<BoxSeen*>(user);
    ++seen->m_iCalls;
    seen->m_sText = text ? text : u"";
    seen->m_sCaption = caption ? caption : u"";
    return IDOK;
}

class amaWiredLinks : public testing::Test
{
protected:
    void SetUp() override { amaWireLinks(); }
    void TearDown() override { amaUnwireLinks(); }
};
} // namespace

TEST_F(amaWiredLinks, FillEveryEntry)
{
    EXPECT_EQ(std::vector<std::string>{}, EntriesFilled(false));
    EXPECT_EQ(79u, amaListLinks().size());
    EXPECT_EQ(amaListLinks().size(), EntriesFilled(true).size());
    // The engine's record lists its two entries with the others.
    const std::vector<cglLinkEntry> entries = amaListLinks();
    EXPECT_EQ(2, std::count_if(entries.begin(), entries.end(), [](const cglLinkEntry& entry) {
                  return std::string(entry.m_pRecord) == "mgEngineBankLinks";
              }));
}

// The placement display's entry describes the placement manager; without one there is nothing.
TEST_F(amaWiredLinks, PlacementEntryDescribesThePlacementManager)
{
    dbPlacementSnapshot snapshot;
    snapshot.m_bActive = true;
    snapshot.m_iType = 3;
    EXPECT_FALSE(dbDisplayLinks::s_Get().Placement(snapshot));
    auto registries = std::make_unique<cmRegistrySet>();
    {
        vplPlacementManager manager;
        ASSERT_TRUE(dbDisplayLinks::s_Get().Placement(snapshot));
        EXPECT_FALSE(snapshot.m_bActive);
        EXPECT_EQ(-1, snapshot.m_iType);
        EXPECT_EQ(nullptr, snapshot.m_pEntity);
        EXPECT_EQ(-1, snapshot.m_iFeedbackType);
        EXPECT_TRUE(snapshot.m_vFeedbacks.empty());
    }
    EXPECT_FALSE(dbDisplayLinks::s_Get().Placement(snapshot));
}

// The start-up report says nothing of a wired program, and names an entry emptied since as a
// Warning with its provider.
TEST_F(amaWiredLinks, StartUpReportNamesOnlyTheEntriesLeftEmpty)
{
    {
        tfRecordingLog log;
        amaLogUnfilledLinks();
        EXPECT_TRUE(log.m_Records.empty());
    }
    dbDisplayLinks& display = dbDisplayLinks::s_Get();
    const auto step = display.m_pfnInterface3D;
    display.m_pfnInterface3D = nullptr;
    tfRecordingLog log;
    amaLogUnfilledLinks();
    display.m_pfnInterface3D = step;
    ASSERT_EQ(1u, log.m_Records.size());
    EXPECT_EQ(oxLogType_WARNING, log.m_Records[0].m_iType);
    EXPECT_EQ("APPLIMAIN", log.m_Records[0].m_sModule);
    EXPECT_EQ("Link not wired: dbDisplayLinks, interface 3D step (provider: the interface manager (gc_view))",
              log.m_Records[0].m_sText);
}

// The display's active camera is the view camera manager's engine camera: the cursor display's
// mouse ray is the one through the camera the view manager snapped, wherever it stands.
TEST_F(amaWiredLinks, TheCursorRayFollowsTheCameraManagersEngineCamera)
{
    ceTestWorld world;
    cbGlobalSettings::Create();
    // The interface's movies without a device and the rest of the view's start-up are not this test's.
    tfRecordingLog log;
    // What the view manager's interface and placement managers need: an engine, the PLACINGZONE pool.
    ciTestEngineLink engine(1280.f, 720.f, false);
    vplPsPlacingZonePool zones;
    ceTestWorld::InitSections(zones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
    mgCamera camera;
    EXPECT_FALSE(dbDisplayLinks::s_Get().ActiveCamera(camera)) << "no camera manager";
    {
        constexpr f32 kWidth = 1280.f, kHeight = 720.f;
        const mgViewport viewport(0.f, 0.f, kWidth, kHeight, 0.f, 1.f);
        dbCursorManager display;
        display.SetViewport(0.f, 0.f, kWidth, kHeight);
        vbViewManager view;
        ASSERT_TRUE(view.Init());
        ASSERT_TRUE(view.Ignite(cmIgniteContext()));
        v3CameraManager* cameras = view.GetCameraManager();
        ASSERT_NE(nullptr, cameras);
        cameras->SetCamera(oxFixedString("GAME"));
        v3CursorCamera* game = view.GetCursorManager()->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
        ASSERT_EQ(game, view.GetCursorManager()->GetCursorCamera());
        const struct
        {
            P3f target;
            P2s32 mouse;
        } rows[] = {{P3f(13.3f, -7.6f, 0.f), P2s32(640, 360)},
                    {P3f(-40.f, 25.f, 0.f), P2s32(640, 360)},
                    {P3f(-40.f, 25.f, 0.f), P2s32(100, 600)}};
        for (const auto& row : rows)
        {
            SCOPED_TRACE(testing::Message() << row.target.x << " " << row.target.y << " @ " << row.mouse.x);
            game->SetPosition(row.target);
            cameras->SnapActiveCamera();
            ASSERT_TRUE(dbDisplayLinks::s_Get().ActiveCamera(camera));
            EXPECT_EQ(cameras->GetEngineCamera()->m_Position, camera.m_Position);
            display.SetCursorPosition(row.mouse);
            const mgRay expected = camera.GetPickRay(P2f((f32)row.mouse.x, (f32)row.mouse.y), viewport);
            EXPECT_EQ(expected.m_Origin, display.GetRay().m_Origin);
            EXPECT_EQ(expected.m_Direction, display.GetRay().m_Direction);
            if (row.mouse == P2s32(640, 360))
            {
                // The ray through the viewport's centre meets the ground at the camera's point.
                P3f ground;
                ASSERT_TRUE(display.GetGroundPosition(ground));
                EXPECT_NEAR(row.target.x, ground.x, 0.1f);
                EXPECT_NEAR(row.target.y, ground.y, 0.1f);
            }
        }
        EXPECT_TRUE(view.Stop());
        view.Exit();
    }
    EXPECT_FALSE(dbDisplayLinks::s_Get().ActiveCamera(camera)) << "the camera manager is gone";
    zones.Exit();
    cbGlobalSettings::Destroy();
}

// The live layer's view entries answer from the view's state and camera managers: the current
// camera's eye, target, name, height and live group while there is one, nothing without.
TEST_F(amaWiredLinks, TheLiveLinksAnswerFromTheViewsCamera)
{
    ceTestWorld world;
    cbGlobalSettings::Create();
    tfRecordingLog log;
    ciTestEngineLink engine(1280.f, 720.f, false);
    vplPsPlacingZonePool zones;
    ceTestWorld::InitSections(zones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
    const lbLiveLinks& live = lbLiveLinks::s_Get();
    ASSERT_NE(nullptr, live.m_pfnViewState);
    ASSERT_NE(nullptr, live.m_pfnCameraEyeTarget);
    ASSERT_NE(nullptr, live.m_pfnCameraData);
    ASSERT_NE(nullptr, live.m_pfnDescribeCameraData);
    P3f eye, target;
    lbLiveCameraData data;
    EXPECT_FALSE(live.m_pfnDescribeCameraData(nullptr, data)) << "no record";
    EXPECT_FALSE(live.m_pfnCameraEyeTarget(eye, target)) << "no camera manager";
    EXPECT_FALSE(live.m_pfnCameraData(data)) << "no camera manager";
    EXPECT_EQ(vbStateManager::s_GetCurrentStateType(), live.m_pfnViewState());
    ASSERT_NE(nullptr, live.m_pfnHasViewStateManager);
    ASSERT_NE(nullptr, live.m_pfnRequestViewState);
    EXPECT_FALSE(live.m_pfnHasViewStateManager()) << "no view state manager";
    EXPECT_FALSE(live.m_pfnRequestViewState(5)) << "no view state manager";
    {
        vbViewManager view;
        ASSERT_TRUE(view.Init());
        ASSERT_TRUE(view.Ignite(cmIgniteContext()));
        v3CameraManager* cameras = view.GetCameraManager();
        ASSERT_NE(nullptr, cameras);
        cameras->SetCamera(oxFixedString("GAME"));
        const v3CameraData* current = cameras->GetCurrentCameraData();
        ASSERT_NE(nullptr, current);
        ASSERT_TRUE(live.m_pfnCameraData(data));
        EXPECT_EQ("GAME", data.m_sName);
        EXPECT_EQ(current->GetHeight(), data.m_fHeight);
        EXPECT_EQ(current->m_LiveData.m_fRadius, data.m_LiveData.m_fRadius);
        EXPECT_EQ(current->m_LiveData.m_uDistanceMax, data.m_LiveData.m_uDistanceMax);
        EXPECT_EQ(current->m_LiveData.m_bSayneteVisible, data.m_LiveData.m_bSayneteVisible);
        // The record a camera change hands over is described the same way, whichever it is.
        v3CameraData other;
        other.m_LiveData.m_eAmbianceMode = lmdEAmbianceMode_STATIC;
        other.m_LiveData.m_sAmbianceId = "city_day";
        lbLiveCameraData described;
        ASSERT_TRUE(live.m_pfnDescribeCameraData(&other, described));
        EXPECT_EQ(other.GetHeight(), described.m_fHeight);
        EXPECT_EQ(lmdEAmbianceMode_STATIC, described.m_LiveData.m_eAmbianceMode);
        EXPECT_STREQ("city_day", described.m_LiveData.m_sAmbianceId.c_str());
        ASSERT_TRUE(live.m_pfnDescribeCameraData(current, described));
        EXPECT_EQ(current->GetHeight(), described.m_fHeight);
        EXPECT_EQ(current->m_LiveData.m_sAmbianceId, described.m_LiveData.m_sAmbianceId);
        const mgCamera* engineCamera = cameras->GetEngineCamera();
        ASSERT_NE(nullptr, engineCamera);
        ASSERT_TRUE(live.m_pfnCameraEyeTarget(eye, target));
        EXPECT_EQ(engineCamera->m_Position, eye);
        EXPECT_EQ(engineCamera->m_Target, target);
        // The shipped street camera shows every kind of live content within 300 m of its eye.
        cameras->SetCamera(oxFixedString("STREET"));
        ASSERT_TRUE(live.m_pfnCameraData(data));
        EXPECT_EQ("STREET", data.m_sName);
        EXPECT_TRUE(data.m_LiveData.m_bSayneteVisible && data.m_LiveData.m_bVehicleVisible &&
                    data.m_LiveData.m_bPedestrianVisible && data.m_LiveData.m_bAutofillEnabled);
        EXPECT_EQ(300u, data.m_LiveData.m_uDistanceMax);
        ASSERT_NE(nullptr, view.GetStateManager());
        EXPECT_EQ(view.GetStateManager()->GetState(), live.m_pfnViewState());
        // A state request goes to the state manager's queue; an index outside its table is refused
        // there with its report.
        EXPECT_TRUE(live.m_pfnHasViewStateManager());
        const std::vector<s32> before = view.GetStateManager()->GetRequests();
        EXPECT_TRUE(live.m_pfnRequestViewState(5));
        EXPECT_FALSE(live.m_pfnRequestViewState(view.GetStateManager()->GetStateCount()));
        EXPECT_EQ(1u, log.Count(oxLogType_ASSERT, "State index out of range"));
        std::vector<s32> expected = before;
        expected.push_back(5);
        EXPECT_EQ(expected, view.GetStateManager()->GetRequests());
        EXPECT_TRUE(view.Stop());
        view.Exit();
    }
    EXPECT_FALSE(live.m_pfnCameraData(data)) << "the camera manager is gone";
    zones.Exit();
    cbGlobalSettings::Destroy();
}

// The live selection reaches the view's cursor manager through its entries, and the view reads
// the followed actor back: a pick of a moved actor makes the real chase cursor camera active,
// its clearing puts "GAME" back where the chase camera stood.
TEST_F(amaWiredLinks, TheLiveSelectionSwitchesTheViewsCursorCameras)
{
    ceTestWorld world;
    cbGlobalSettings::Create();
    tfRecordingLog log;
    ciTestEngineLink engine(1280.f, 720.f, false);
    vplPsPlacingZonePool zones;
    ceTestWorld::InitSections(zones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
    const lbLiveLinks& live = lbLiveLinks::s_Get();
    const auto selected = vbViewLinks::s_Get().m_pfnSelectedActor;
    ASSERT_NE(nullptr, live.m_pfnCursorCamera);
    ASSERT_NE(nullptr, live.m_pfnSwitchCursorCamera);
    ASSERT_NE(nullptr, live.m_pfnHasCameraManager);
    ASSERT_NE(nullptr, selected);
    std::string name;
    P3f position(0.f, 0.f, 0.f);
    vbLiveActorPose pose;
    EXPECT_FALSE(live.m_pfnCursorCamera(name, position)) << "no cursor manager";
    EXPECT_FALSE(live.m_pfnSwitchCursorCamera("GAME_CHASE", nullptr)) << "no cursor manager";
    EXPECT_FALSE(live.m_pfnHasCameraManager());
    EXPECT_FALSE(selected(pose)) << "no selection manager";
    lsnActor::s_CreateTransformActors(4);
    {
        vbViewManager view;
        ASSERT_TRUE(view.Init());
        ASSERT_TRUE(view.Ignite(cmIgniteContext()));
        EXPECT_TRUE(live.m_pfnHasCameraManager());
        v3CursorManager* cursors = view.GetCursorManager();
        ASSERT_NE(nullptr, cursors);
        ASSERT_TRUE(live.m_pfnCursorCamera(name, position));
        EXPECT_EQ("GAME", name);

        cglTimerSignal process, render;
        cmIgniteContext context;
        context.m_pFirstSignal = &process;
        context.m_pSecondSignal = &render;
        lsmSelectionManager selection;
        ASSERT_TRUE(selection.Init());
        ASSERT_TRUE(selection.Ignite(context));
        EXPECT_FALSE(selected(pose)) << "nothing followed";
        {
            lsnActorPtr actor(new lsnActorStatic(), &lsnFactory::DestroyActor);
            actor->SetPosition(P3f(5.f, 6.f, 7.f));
            actor->SetRotation(P3f(0.f, 0.f, 0.5f));
            auto behaviour = std::make_shared<lsnBehaviour>();
            behaviour->SetActor(actor);
            actor->SetBehaviour(behaviour);
            selection.OnNotify(29, 2, actor.get());
            EXPECT_EQ(cursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME_CHASE), cursors->GetCursorCamera());
            ASSERT_TRUE(selected(pose));
            EXPECT_TRUE(pose.m_bValid);
            EXPECT_EQ(P3f(5.f, 6.f, 7.f), pose.m_Position);
            EXPECT_FLOAT_EQ(0.5f, pose.m_fHeading);
            cursors->GetCursorCamera()->SetPosition(P3f(30.f, -20.f, 0.f));
            selection.OnNotify(29, 0, nullptr);
            v3CursorCamera* game = cursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
            EXPECT_EQ(game, cursors->GetCursorCamera());
            EXPECT_EQ(P3f(30.f, -20.f, 0.f), game->GetPosition());
            EXPECT_FALSE(selected(pose));
        }
        EXPECT_FALSE(live.m_pfnSwitchCursorCamera("NO_SUCH_CAMERA", nullptr));
        selection.Stop();
        selection.Exit();
        EXPECT_TRUE(view.Stop());
        view.Exit();
    }
    lsnActor::s_DestroyTransformActors();
    zones.Exit();
    cbGlobalSettings::Destroy();
}

// The simulation's camera entries follow the view's active camera: the frame stays the same
// while the camera stands and changes when it moves; the position is the eye; without a
// camera manager both answer false. A timer checking the camera through the entry takes the
// camera as it stands, advances while it stands and holds in the frame in which it moved.
TEST_F(amaWiredLinks, TheSimulationsCameraEntriesFollowTheViewsCamera)
{
    ceTestWorld world;
    cbGlobalSettings::Create();
    tfRecordingLog log;
    ciTestEngineLink engine(1280.f, 720.f, false);
    vplPsPlacingZonePool zones;
    ceTestWorld::InitSections(zones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
    const sbSimLinks& sim = sbSimLinks::s_Get();
    ASSERT_NE(nullptr, sim.m_pfnCameraPosition);
    ASSERT_NE(nullptr, sim.m_pfnCameraFrame);
    f32 first[16], second[16];
    P3f eye;
    EXPECT_FALSE(sim.m_pfnCameraFrame(first)) << "no camera manager";
    EXPECT_FALSE(sim.m_pfnCameraPosition(eye)) << "no camera manager";
    {
        vbViewManager view;
        ASSERT_TRUE(view.Init());
        ASSERT_TRUE(view.Ignite(cmIgniteContext()));
        v3CameraManager* cameras = view.GetCameraManager();
        ASSERT_NE(nullptr, cameras);
        ASSERT_NE(nullptr, cameras->GetActiveCamera());
        mgCamera& camera = cameras->GetActiveCamera()->GetEngineCamera();
        camera.m_Position = P3f(100.f, 200.f, 300.f);
        camera.m_Target = P3f(0.f, 0.f, 0.f);
        camera.UpdateMatrices();
        ASSERT_TRUE(sim.m_pfnCameraFrame(first));
        ASSERT_TRUE(sim.m_pfnCameraFrame(second));
        EXPECT_EQ(0, std::memcmp(first, second, sizeof(first))) << "a camera that stands";
        EXPECT_EQ(0, std::memcmp(first, camera.m_View.m, sizeof(first)));
        ASSERT_TRUE(sim.m_pfnCameraPosition(eye));
        EXPECT_EQ(P3f(100.f, 200.f, 300.f), eye);
        scTimer timer;
        timer.Reset();
        cglTimeDesc frame;
        frame.m_fDeltaTime = frame.m_fGameDeltaTime = 1.0f;
        const struct
        {
            f32 x;
            f32 ellapsed; // after the frame: 1 more for each frame the timer advanced
        } frames[] = {{100.f, 1.f}, {100.f, 2.f}, {101.f, 2.f}, {101.f, 3.f}};
        for (const auto& f : frames)
        {
            SCOPED_TRACE(f.ellapsed);
            camera.m_Position = P3f(f.x, 200.f, 300.f);
            camera.UpdateMatrices();
            timer.Update(frame);
            EXPECT_EQ(f.ellapsed, timer.GetEllapsedSecondsSinceCreate());
        }
        ASSERT_TRUE(sim.m_pfnCameraFrame(second));
        EXPECT_NE(0, std::memcmp(first, second, sizeof(first))) << "a camera that moved";
        ASSERT_TRUE(sim.m_pfnCameraPosition(eye));
        EXPECT_EQ(P3f(101.f, 200.f, 300.f), eye);
        EXPECT_TRUE(view.Stop());
        view.Exit();
    }
    EXPECT_FALSE(sim.m_pfnCameraFrame(first)) << "the camera manager is gone";
    zones.Exit();
    cbGlobalSettings::Destroy();
}

// A level shot switches the view's camera manager to its camera by name and back: an unknown
// name changes nothing and answers false; without a camera manager every name answers false.
TEST_F(amaWiredLinks, TheLevelShotSelectsTheCameraManagersCameraByName)
{
    ceTestWorld world;
    cbGlobalSettings::Create();
    tfRecordingLog log;
    ciTestEngineLink engine(1280.f, 720.f, false);
    vplPsPlacingZonePool zones;
    ceTestWorld::InitSections(zones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
    std::string previous = "untouched";
    EXPECT_FALSE(dbDisplayLinks::s_Get().SelectCamera("MAPPY", &previous)) << "no camera manager";
    EXPECT_EQ("untouched", previous);
    {
        vbViewManager view;
        ASSERT_TRUE(view.Init());
        ASSERT_TRUE(view.Ignite(cmIgniteContext()));
        v3CameraManager* cameras = view.GetCameraManager();
        ASSERT_NE(nullptr, cameras);
        cameras->SetCamera(oxFixedString("GAME"));
        auto current = [cameras] {
            const v3CameraData* data = cameras->GetCurrentCameraData();
            return std::string(data ? data->GetName().c_str() : "");
        };
        EXPECT_FALSE(dbDisplayLinks::s_Get().SelectCamera("NO_SUCH_CAMERA", &previous));
        EXPECT_EQ("untouched", previous);
        EXPECT_EQ("GAME", current());
        ASSERT_TRUE(dbDisplayLinks::s_Get().SelectCamera("MAPPY", &previous));
        EXPECT_EQ("GAME", previous);
        EXPECT_EQ("MAPPY", current());
        ASSERT_TRUE(dbDisplayLinks::s_Get().SelectCamera(previous.c_str(), nullptr));
        EXPECT_EQ("GAME", current());
        EXPECT_TRUE(view.Stop());
        view.Exit();
    }
    zones.Exit();
    cbGlobalSettings::Destroy();
}

TEST_F(amaWiredLinks, ProvidersAnswerThroughTheRecords)
{
    // The echo switch is the log manager's own flag.
    EXPECT_EQ(&amaLogManager::s_bEchoToConsole, vbViewLinks::s_Get().m_pLogEchoSwitch);
    // A scene's entity is the owner entity it was given.
    lsnSaynete scene;
    int building = 0;
    ceEntity* owner = reinterpret_cast<ceEntity*>(&building);
    ASSERT_NE(nullptr, cglLinks::s_Get().m_pfnSayneteEntity);
    EXPECT_EQ(nullptr, cglLinks::s_Get().m_pfnSayneteEntity(&scene));
    scene.SetEntity(owner);
    EXPECT_EQ((void*)owner, cglLinks::s_Get().m_pfnSayneteEntity(&scene));
    EXPECT_EQ(nullptr, cglLinks::s_Get().m_pfnSayneteEntity(nullptr));
    // The display's live-context debug step draws the context manager's statistics.
    EXPECT_EQ(&lsnContextManager::s_DrawStatistics, dbDisplayLinks::s_Get().m_pfnLiveContextDebug);
    // The settings reader is the global settings' own.
    EXPECT_EQ(cbGlobalSettings::s_GetSettingsReader(), cglLinks::s_Get().m_pSettingsReader);
    // The key state is the window system's.
    tfWin32SetKeyState('K', true);
    EXPECT_TRUE(camActionMapper::s_IsKeyDown('K'));
    tfWin32SetKeyState('K', false);
    EXPECT_FALSE(camActionMapper::s_IsKeyDown('K'));
    // The interface's messages go to a system message box.
    BoxSeen seen;
    tfWin32SetMessageBoxHook(&RecordBox, &seen);
    ciScaleformManager::s_ShowMessageBox("Saved");
    tfWin32SetMessageBoxHook(nullptr, nullptr);
    EXPECT_EQ(1, seen.m_iCalls);
    EXPECT_EQ(u"Saved", seen.m_sText);
    EXPECT_EQ(u"Townforge", seen.m_sCaption);
    // The piste hooks do nothing without a track display manager, and register and
    // remove the four filters with one.
    pesViewLinks& plugin = pesViewLinks::s_Get();
    // The ski command's selection is the play cursor's: none without the view's receivers.
    ASSERT_NE(nullptr, plugin.m_pfnFirstSelectedEntity);
    EXPECT_EQ(nullptr, plugin.m_pfnFirstSelectedEntity());
    ASSERT_NE(nullptr, plugin.m_pfnRegisterPisteFilters);
    ASSERT_NE(nullptr, plugin.m_pfnUnregisterPisteFilters);
    plugin.m_pfnRegisterPisteFilters();
    dtrTrackManager* tracks = dtrTrackManager::s_CreateInstance();
    ASSERT_NE(nullptr, tracks);
    plugin.m_pfnRegisterPisteFilters();
    EXPECT_EQ(4u, tracks->GetFilterCount());
    plugin.m_pfnUnregisterPisteFilters();
    EXPECT_EQ(0u, tracks->GetFilterCount());
    dtrTrackManager::s_DestroyInstance();
    // The collision grid's boxes go to the shape drawer the display gives as context.
    const sbSimLinks::BoxDrawerFn drawBox = sbSimLinks::s_Get().m_pfnBoxDrawer;
    ASSERT_NE(nullptr, drawBox);
    const u8 yellow[4] = {255, 255, 0, 128};
    drawBox(P3f(1, 2, 3), P3f(4, 5, 6), yellow, nullptr); // no drawer: nothing
    mgShape3D shapes;
    drawBox(P3f(1, 2, 3), P3f(4, 5, 6), yellow, &shapes);
    ASSERT_EQ(1u, shapes.GetShapes().size());
    EXPECT_EQ(mgShape3D::Shape::E_AXIS_BOX, shapes.GetShapes()[0].m_eKind);
    EXPECT_EQ((oxVector<P3f>{P3f(1, 2, 3), P3f(4, 5, 6)}), shapes.GetShapes()[0].m_vPoints);
    EXPECT_EQ(mgColor(255, 255, 0, 128), shapes.GetShapes()[0].m_Color);
}

TEST(amaWireLinks, UnwiringEmptiesWhatWiringFilledAndKeepsWhatOthersFilled)
{
    sbSimLinks::s_Get().m_pfnSpawnRequestFactory = &TestSpawnRequest;
    amaWireLinks();
    amaUnwireLinks();
    std::vector<std::string> filled = EntriesFilled(true);
    EXPECT_EQ(std::vector<std::string>{"sbSimLinks, spawn request factory (provider: the live traffic (gc_live))"},
              filled);
    // With the key entry empty no key is down, whatever the window system says.
    tfWin32SetKeyState('K', true);
    EXPECT_FALSE(camActionMapper::s_IsKeyDown('K'));
    tfWin32SetKeyState('K', false);
    sbSimLinks::s_Get().m_pfnSpawnRequestFactory = nullptr;
    EXPECT_TRUE(EntriesFilled(true).empty());
}

// The game-loop timer's day raster runs the graphics root's night-and-day manager.
TEST_F(amaWiredLinks, TheDayRasterRunsTheNightAndDayManagerOfTheGraphicsRoot)
{
    bool hasGraphics = true;
    EXPECT_EQ(nullptr, cglLinks::s_Get().m_pfnNightDaySource(&hasGraphics));
    EXPECT_FALSE(hasGraphics);
    {
        ggManagerPtr root(OX_NEW(0) ggManager());
        cglNightDayClock* clock = cglLinks::s_Get().m_pfnNightDaySource(&hasGraphics);
        ASSERT_NE(nullptr, clock);
        EXPECT_TRUE(hasGraphics);
        clock->SetTime(190.0f);
        EXPECT_FLOAT_EQ(10.0f, root->GetNightDayManager()->GetTimeOfDay());
        EXPECT_FLOAT_EQ(10.0f, clock->GetTimeOfDay());
        clock->SetPaused(true);
        EXPECT_FALSE(root->GetNightDayManager()->IsRunning());
        EXPECT_TRUE(clock->IsPaused());
        root->Exit();
    }
    EXPECT_EQ(nullptr, cglLinks::s_Get().m_pfnNightDaySource(&hasGraphics));
}

// The player avatar entries answer from the avatar manager's local avatar: nothing without a
// manager or without a local avatar, its state once there is one.
TEST_F(amaWiredLinks, ThePlayerAvatarEntriesAnswerFromTheLocalAvatar)
{
    const vbViewLinks& links = vbViewLinks::s_Get();
    ASSERT_TRUE(links.m_pfnPlayerAvatar && links.m_pfnSetPlayerAvatarNodeState);
    vbPlayerAvatarPose pose;
    EXPECT_FALSE(links.m_pfnPlayerAvatar(pose)) << "no avatar manager";
    links.m_pfnSetPlayerAvatarNodeState(1);
    lavAvatarManager avatars;
    ASSERT_TRUE(avatars.Init());
    EXPECT_FALSE(links.m_pfnPlayerAvatar(pose)) << "no local avatar";
    {
        snetNetworkManager network;
        network.SetNickName("Me");
        lavAvatarDesc other;
        other.m_strName = "Bob";
        ASSERT_TRUE(avatars.Create(other, -1));
        EXPECT_FALSE(links.m_pfnPlayerAvatar(pose)) << "another player's avatar";
        lavAvatarDesc mine;
        mine.m_strName = "me";
        ASSERT_TRUE(avatars.Create(mine, -1));
    }
    pose.m_bInConversation = true;
    ASSERT_TRUE(links.m_pfnPlayerAvatar(pose));
    EXPECT_EQ(lavEStatus_CREATED, pose.m_iState);
    EXPECT_FALSE(pose.m_bInConversation);
    ASSERT_TRUE(avatars.ChatText("me", "Bob", oxUniString(u"hi"), true, false, nullptr));
    ASSERT_TRUE(links.m_pfnPlayerAvatar(pose));
    EXPECT_TRUE(pose.m_bInConversation);
    links.m_pfnSetPlayerAvatarNodeState(1);
    avatars.Stop();
    EXPECT_TRUE(avatars.Exit());
}

// A tourism building's balloon, as the plug-in hands it over, reaches the entity's live info
// container through the view links and the bubble limit reaches the message manager; the
// viewport projection goes through the camera manager, absent here.
TEST_F(amaWiredLinks, ATourismBalloonReachesTheLiveInfoContainerThroughTheViewLinks)
{
    ceTestWorld world;
    world.AddPool<lviCoLiveInfoContainer>(lviCoLiveInfoContainer::s_szTypeName,
                                          lviCoLiveInfoContainer::E_COMPONENT_TYPE);
    ceEntityPattern* pattern = world.AddPattern("BUILDING", {lviCoLiveInfoContainer::s_szTypeName});
    ceEntityPattern* bare = world.AddPattern("BARE", {});
    lviLiveInfoPool pool;
    ceEntity building, other;
    ASSERT_TRUE(building.Init(world.AddPrototype(pattern)));
    ASSERT_TRUE(other.Init(world.AddPrototype(bare)));
    const pesViewLinks& links = pesViewLinks::s_Get();
    EXPECT_EQ(nullptr, links.m_pfnFindBalloonContainer(nullptr));
    EXPECT_EQ(nullptr, links.m_pfnFindBalloonContainer(&other));
    void* container = links.m_pfnFindBalloonContainer(&building);
    ASSERT_EQ(building.GetComponentExact(lviCoLiveInfoContainer::E_COMPONENT_TYPE), container);

    pesGemBalloon balloon;
    balloon.m_iDelay = 42;
    balloon.m_fLifeTime = 6.f;
    balloon.m_Text = "#Bulle_SkiRun";
    const u8 green[4] = {0, 128, 0, 255};
    std::copy(green, green + 4, balloon.m_auColour);
    balloon.m_iBalloon = 2;
    balloon.m_iIcon = 3;
    balloon.m_bIsOK = true;
    balloon.m_iSection = 4;
    balloon.m_bOnRoad = true;
    links.m_pfnAddBalloon(container, balloon);
    links.m_pfnAddBalloon(container, balloon);
    EXPECT_EQ(2u, links.m_pfnBalloonCount(container));
    const std::vector<lviLiveInfo*> records =
        static_cast<lviCoLiveInfoContainer*>(container)->GetInfos(lviLiveInfo::E_KIND_BALLOON);
    ASSERT_EQ(2u, records.size());
    const auto* record = dynamic_cast<const lviLiveInfoBalloon*>(records[0]);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(42u, record->m_uOrder);
    EXPECT_EQ(6.f, record->m_fDuration);
    EXPECT_EQ(std::string("#Bulle_SkiRun"), record->m_TextKey.c_str());
    EXPECT_EQ(0xFF008000u, record->m_uTextColour);
    EXPECT_EQ(0xFFFFFFFFu, record->m_uBalloonColour);
    EXPECT_EQ((std::vector<u32>{2, 3, 1, 1, 2, 4}),
              (std::vector<u32>{record->m_uIcon, record->m_uStyle1, record->m_uStyle2, record->m_uFadeIn,
                                record->m_uFadeOut, record->m_uAnchor}));
    EXPECT_TRUE(record->m_bFollow);
    // A shown balloon survives the plug-in's ordinary clearing, not the full one.
    records[0]->m_bHeld = true;
    links.m_pfnClearBalloons(container, false);
    EXPECT_EQ(1u, links.m_pfnBalloonCount(container));
    links.m_pfnClearBalloons(container, true);
    EXPECT_EQ(0u, links.m_pfnBalloonCount(container));

    links.m_pfnSetMaxBubbles(7);
    {
        lsnMessageManager messages(nullptr);
        links.m_pfnSetMaxBubbles(5);
        EXPECT_EQ(5, messages.GetMaxBubbles());
    }
    P2f uv(0.f, 0.f);
    P4f viewport(0.f, 0.f, 0.f, 0.f);
    EXPECT_FALSE(lbLiveLinks::s_Get().m_pfnProjectToViewport(P3f(0.f, 0.f, 0.f), uv, viewport));
    building.Destroy();
    other.Destroy();
}
