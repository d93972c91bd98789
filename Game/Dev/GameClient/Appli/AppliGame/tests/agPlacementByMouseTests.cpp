// A house placed with the mouse: the placement city with the view manager's cursors
// over it, seen through a 1280 x 720 viewport by the GAME camera snapped on its
// cursor camera's point. OPENPLACEMENT is posted by name, the placement cursor
// becomes current the frame after with a preview; the mouse messages are injected
// into a Win32 window whose procedure hands them to the input manager as the
// game's does, so the move reaches the GAME map, the display cursor computes its
// ray through the viewport's centre and the preview stands at the camera's point
// after the grid rule; the click becomes a CursorPlacement command run at the next
// fixed step. Frames of 1/30 s; the full record replayed on a fresh boot places the
// same house for the same cash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WinMain.h"
#include "agPlacementCityFixture.h"
#include "ainInputManager.h"
#include "amaWireLinks.h"
#include "camEvent.h"
#include "cglLinks.h"
#include "cmBaseManager.h"
#include "dbCursorManager.h"
#include "dbCursorSelectionDisplay.h"
#include "dbDisplayLinks.h"
#include "oxXML.h"
#include "sbSimLinks.h"
#include "tfWin32Control.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorPlacement.h"
#include "v3CursorPlay.h"
#include "v3CursorTypes.h"
#include "vbActionMapManager.h"
#include "vbViewManager.h"
#include "vbViewLinks.h"
#include "vbViewMessenger.h"
#include "vcmViewReceivers.h"
#include "vplPlacementLua.h"

namespace
{
constexpr s32 kMouseWidth = 1280, kMouseHeight = 720;
// The GAME cursor camera's point: flat ground away from the road and the hill, off the grid.
const P3f kMouseTarget(13.3f, -7.6f, 0.f);

// Whether the test window hands its key messages to the input manager too.
bool s_bForwardKeys = false;

// The test window's procedure: the mouse as the game's window hands it on (and the keys when
// asked), the rest ignored.
LRESULT CALLBACK MouseTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardMouseMessage(window, message, wParam, lParam))
        return 0;
    if (s_bForwardKeys && (message == WM_KEYDOWN || message == WM_KEYUP) && ainInputManager::s_HasInstance())
    {
        ainInputManager::s_GetInstance()->OnKey(message == WM_KEYDOWN ? camEEventKind_KEYDOWN : camEEventKind_KEYUP,
                                                wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The modifier keys as the game reads them: the Win32 stand-in's key state.
bool MouseTestKeyDown(u32 virtualKey) { return (GetAsyncKeyState((int)virtualKey) & 0x8000) != 0; }

class PlacementByMouse : public agCommandFixture
{
protected:
    void SetUp() override
    {
        agCommandFixture::SetUp();
        m_pfnOldCamera = dbDisplayLinks::s_Get().m_pfnActiveCamera;
        // The display's active camera as the program wires it: the view camera
        // manager's engine camera (the rest of the wiring is the program's, not this city's).
        amaWireLinks();
        const dbDisplayLinks::ActiveCameraFn wired = dbDisplayLinks::s_Get().m_pfnActiveCamera;
        amaUnwireLinks();
        ASSERT_NE(nullptr, wired);
        dbDisplayLinks::s_Get().m_pfnActiveCamera = wired;
        m_pfnOldKeyDown = cglLinks::s_Get().m_pfnKeyDown;
        cglLinks::s_Get().m_pfnKeyDown = &MouseTestKeyDown;
    }
    void TearDown() override
    {
        ShutDown();
        dbDisplayLinks::s_Get().m_pfnActiveCamera = m_pfnOldCamera;
        cglLinks::s_Get().m_pfnKeyDown = m_pfnOldKeyDown;
        agCommandFixture::TearDown();
    }
    void ShutDown()
    {
        if (window)
        {
            DestroyWindow(window);
            window = nullptr;
            Pump();
        }
        if (input)
        {
            input->Stop();
            input->Exit();
            input.reset();
        }
        if (view)
        {
            view->Stop();
            view->Exit();
            view.reset();
        }
        if (m_pManager)
            DestroyManager();
        display.reset();
        city.reset();
    }
    void Boot()
    {
        city = std::make_unique<agPlacementCity>();
        city->commands = &MakeManager();
        // The command's class is "data/design/...": the root above the fixture's Data/.
        city->entities.SetDataRoot((kPlacementData + "..").c_str());
        display = std::make_unique<dbCursorManager>();
        display->SetViewport(0.f, 0.f, (f32)kMouseWidth, (f32)kMouseHeight);
        view = std::make_unique<vbViewManager>();
        ASSERT_TRUE(view->Init());
        cmIgniteContext ignition;
        ignition.m_pActionMapper = view->GetActionMapManager();
        ASSERT_TRUE(view->Ignite(ignition));
        view->GetActionMapManager()->PushActionMap(vbEActionMap_GAME);
        input = std::make_unique<ainInputManager>();
        ASSERT_TRUE(input->Init());
        ASSERT_TRUE(input->Ignite(cmIgniteContext()));
        ASSERT_EQ(view->GetActionMapManager(), input->GetActionMapper());

        // The camera manager selects GAME and snaps on the GAME cursor camera's point.
        v3CursorCamera* game = view->GetCursorManager()->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
        ASSERT_NE(nullptr, game);
        game->SetPosition(kMouseTarget);
        v3CameraManager* cameras = view->GetCameraManager();
        ASSERT_NE(nullptr, cameras);
        cameras->SetCamera(oxFixedString("GAME"));
        ASSERT_EQ(game, view->GetCursorManager()->GetCursorCamera());
        cameras->SnapActiveCamera();

        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &MouseTestProc;
        windowClass.lpszClassName = u"PlacementByMouse";
        if (!RegisterClassExW(&windowClass))
        {
            ASSERT_EQ((DWORD)ERROR_CLASS_ALREADY_EXISTS, GetLastError());
        }
        window = CreateWindowExW(0, u"PlacementByMouse", u"Placement", WS_POPUP, 0, 0, kMouseWidth, kMouseHeight,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
    }
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // One frame of 1/30 s: the window's messages and the input manager's queue (the
    // GAME map), the commands of the frame's fixed steps, the cursors (the open
    // placement's update with them), the city, then the view messenger ages.
    void Frame()
    {
        cglTimeDesc time;
        time.m_fDeltaTime = 1.f / 30.f;
        time.m_fGameDeltaTime = 1.f / 30.f;
        Pump();
        input->Update(time);
        city->commands->Update(time);
        view->GetCursorManager()->Update(time);
        city->city->GetConstructionManager()->Update(time);
        city->scripts->ProcessPending();
        view->GetViewMessenger()->Update();
    }
    // A mouse message at a client point of the window, handled in the next frame.
    void Inject(UINT message, s32 x = kMouseWidth / 2, s32 y = kMouseHeight / 2)
    {
        tfWin32InjectMouse(window, message, x, y, 0);
    }
    v3CursorPlacement* Cursor() const
    {
        return dynamic_cast<v3CursorPlacement*>(view->GetCursorManager()->GetCursorByIndex(v3ECursorType_PLACEMENT));
    }
    // Opens the house's placement through the command and waits the frame the
    // cursor request takes.
    void OpenByCommand()
    {
        ASSERT_TRUE(city->commands->PostCommandByName("OPENPLACEMENT", "PlacedHouse.class", ""));
        Frame();
        Frame();
        ASSERT_EQ(Cursor(), view->GetCursorManager()->GetCursorState());
        ASSERT_TRUE(Cursor()->IsOpen());
    }
    agPlacedResult Result(ceEntity* house) const
    {
        agPlacedResult result;
        result.position = agPlacementCity::Position(house)->GetPosition();
        result.direction = agPlacementCity::Position(house)->GetDirection();
        result.cash = city->Cash();
        result.state = agPlacementCity::Construction(house)->GetState();
        return result;
    }

    std::unique_ptr<agPlacementCity> city;
    std::unique_ptr<dbCursorManager> display;
    std::unique_ptr<vbViewManager> view;
    std::unique_ptr<ainInputManager> input;
    HWND window = nullptr;
    dbDisplayLinks::ActiveCameraFn m_pfnOldCamera = nullptr;
    cglLinks::KeyDownFn m_pfnOldKeyDown = nullptr;
};
} // namespace

TEST_F(PlacementByMouse, TheMouseOpensMovesAndClicksAHouseIntoTheCity)
{
    Boot();
    agPlacementCity& c = *city;
    // A finished neighbour on the flat ground east of the camera's point, out of the house's
    // snap reach (its class is read below the fixture's Data/).
    c.entities.SetDataRoot(kPlacementData.c_str());
    ASSERT_NE(nullptr, c.AddNeighbour(kMouseTarget.x + 30.f, kMouseTarget.y));
    c.entities.SetDataRoot((kPlacementData + "..").c_str());
    OpenByCommand();
    ceEntity* preview = c.placement->GetState().GetEntity();
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(c.entities.GetPrototype("data/design/placedhouse.class"), c.placement->GetState().m_pPrototype);

    // The move at the viewport's centre: the display cursor's ray is the snapped
    // camera's, meets the ground at its point and is the one the placement got.
    Inject(WM_MOUSEMOVE);
    Frame();
    EXPECT_EQ(P2s32(kMouseWidth / 2, kMouseHeight / 2), display->GetCursorPosition());
    P3f ground;
    ASSERT_TRUE(display->GetGroundPosition(ground));
    // Within the ground footprint of a pixel at the camera's distance.
    EXPECT_NEAR(kMouseTarget.x, ground.x, 0.1f);
    EXPECT_NEAR(kMouseTarget.y, ground.y, 0.1f);
    EXPECT_EQ(display->GetRay().m_Origin, c.placement->GetLastRay().m_Origin);
    EXPECT_EQ(display->GetRay().m_Direction, c.placement->GetLastRay().m_Direction);
    ASSERT_TRUE(c.placement->GetState().IsValid());

    // The preview stands at the point after the grid rule: its footprint's corner on the grid.
    sbCoEntityPosition* shownPosition = agPlacementCity::Position(preview);
    const P2f direction = shownPosition->GetDirection();
    const P2f left(-direction.y, direction.x);
    const P3f size = shownPosition->GetShapeSize();
    const P2f corner(kMouseTarget.x - 0.5f * size.x * direction.x - 0.5f * size.y * left.x,
                     kMouseTarget.y - 0.5f * size.x * direction.y - 0.5f * size.y * left.y);
    P2f snapped = corner;
    ASSERT_NE(nullptr, c.placement->GetRuler());
    c.placement->GetRuler()->SnapToGrid(snapped);
    ASSERT_GT((snapped - corner).Length(), 0.01f) << "the point is off the grid";
    const P3f shown = shownPosition->GetPosition();
    EXPECT_NEAR(kMouseTarget.x + snapped.x - corner.x, shown.x, 0.01f);
    EXPECT_NEAR(kMouseTarget.y + snapped.y - corner.y, shown.y, 0.01f);

    // The feedback status the clicked placement showed.
    const std::string summary = c.placement->GetFeedbackSummary().GetStatusName();

    // The click: nothing before the next step, then the preview is the placed house.
    Inject(WM_LBUTTONDOWN);
    Inject(WM_LBUTTONUP);
    EXPECT_TRUE(c.PlacedHouses().empty());
    Frame();
    const std::vector<ceEntity*> placed = c.PlacedHouses();
    ASSERT_EQ(1u, placed.size());
    ceEntity* house = placed[0];
    EXPECT_EQ(preview, house);
    EXPECT_DOUBLE_EQ(10000.0 - 500.0, c.Cash()) << "a flat site: the house's price only";
    EXPECT_EQ(0.f, c.map->GetHeight(128, 128)) << "the ground is as it was";
    EXPECT_EQ(1, std::count(c.luaLog.begin(), c.luaLog.end(), std::string("DONE")));
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, agPlacementCity::Construction(house)->GetState());
    // The neighbour lives on.
    EXPECT_TRUE(c.neighbour->IsEnabled());
    EXPECT_EQ(c.destroyed.end(), std::find(c.destroyed.begin(), c.destroyed.end(), c.neighbour));
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(c.neighbour)->GetState());

    // Built after its construction time, then counted by the citizens.
    for (int i = 0; i < 40 && agPlacementCity::Construction(house)->GetState() != scnEConstructionState_NORMAL; ++i)
        Frame();
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house)->GetState());
    EXPECT_EQ(1u, c.HomeCount());

    // The placement re-opened: Shift with a move of dy -100 raises the offset by 100.
    ASSERT_TRUE(c.placement->IsActive());
    const f32 offset = c.placement->GetHeightOffset();
    tfWin32InjectKey(window, VK_SHIFT, true);
    Inject(WM_MOUSEMOVE, kMouseWidth / 2, kMouseHeight / 2 - 100);
    Frame();
    tfWin32InjectKey(window, VK_SHIFT, false);
    Pump();
    EXPECT_FLOAT_EQ(offset + 100.f, c.placement->GetHeightOffset());
}

TEST_F(PlacementByMouse, TheFullRecordReplayedOnAFreshBootGivesTheSamePositionAndCash)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    Boot();
    ASSERT_TRUE(city->commands->IsFullRecord());
    OpenByCommand();
    Inject(WM_MOUSEMOVE);
    Frame();
    Inject(WM_LBUTTONDOWN);
    Inject(WM_LBUTTONUP);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_EQ(1u, city->PlacedHouses().size());
    const agPlacedResult first = Result(city->PlacedHouses()[0]);

    // The record is written as the command manager stops; a fresh boot replays it.
    ShutDown();
    Boot();
    ASSERT_TRUE(city->commands->LoadAndReplayFile("Commands.xml", 0));
    for (int i = 0; i < 10 && city->PlacedHouses().empty(); ++i)
        Frame();
    ASSERT_EQ(1u, city->PlacedHouses().size());
    const agPlacedResult again = Result(city->PlacedHouses()[0]);
    EXPECT_EQ(first.position, again.position);
    EXPECT_EQ(first.direction, again.direction);
    EXPECT_EQ(first.cash, again.cash);
    EXPECT_EQ(first.state, again.state);
}

namespace
{
// The display's pick for a city drawn by nothing: the houses whose footprint holds the point
// where the ray meets the ground answer as entity hits, nearest first.
class agFootprintPickReceivers : public vbViewReceivers
{
public:
    agFootprintPickReceivers(vbStateManager* states, agPlacementCity& city) : vbViewReceivers(states), m_rCity(city) {}
    void Pick(const P3f& origin, const P3f& direction, std::vector<vcmPickHit>& hits) override
    {
        hits.clear();
        agHeightMapPicker ground(*m_rCity.map);
        P3f point;
        if (!ground.GetGroundPosition(vplPlacementRay{origin, direction}, point))
            return;
        for (ceEntity* house : m_rCity.PlacedHouses())
        {
            const sbCoEntityPosition* position = agPlacementCity::Position(house);
            const P3f at = position->GetPosition();
            const P2f along = position->GetDirection();
            const P3f size = position->GetShapeSize();
            const f32 dx = point.x - at.x, dy = point.y - at.y;
            if (std::fabs(dx * along.x + dy * along.y) <= 0.5f * size.x &&
                std::fabs(-dx * along.y + dy * along.x) <= 0.5f * size.y)
            {
                vcmPickHit hit;
                hit.m_iKind = vcmPickHit::E_KIND_ENTITY;
                hit.m_pEntity = house;
                hits.push_back(hit);
            }
        }
    }

private:
    agPlacementCity& m_rCity;
};

// The script handles of the application entity manager, for a city whose manager has none.
std::vector<ceEntity*> g_vHandles;
u32 HandleOf(ceEntity* entity)
{
    auto known = std::find(g_vHandles.begin(), g_vHandles.end(), entity);
    if (known == g_vHandles.end())
        known = g_vHandles.insert(g_vHandles.end(), entity);
    return (u32)(known - g_vHandles.begin()) + 1u;
}
ceEntity* EntityOf(u32 handle) { return handle && handle <= g_vHandles.size() ? g_vHandles[handle - 1] : nullptr; }

class DeleteBySuppr : public PlacementByMouse
{
protected:
    void SetUp() override
    {
        PlacementByMouse::SetUp();
        m_pfnOldHandle = sbSimLinks::s_Get().m_pfnEntityHandle;
        m_pfnOldEntity = vbViewLinks::s_Get().m_pfnEntityByHandle;
        sbSimLinks::s_Get().m_pfnEntityHandle = &HandleOf;
        vbViewLinks::s_Get().m_pfnEntityByHandle = &EntityOf;
        s_bForwardKeys = true;
    }
    void TearDown() override
    {
        if (display)
            display->Exit();
        PlacementByMouse::TearDown();
        sbSimLinks::s_Get().m_pfnEntityHandle = m_pfnOldHandle;
        vbViewLinks::s_Get().m_pfnEntityByHandle = m_pfnOldEntity;
        g_vHandles.clear();
        s_bForwardKeys = false;
    }
    // The boot with the selection display made and the commands picking through the footprints.
    void BootForSuppr()
    {
        Boot();
        ASSERT_TRUE(display->Init());
        ASSERT_TRUE(Play()->Ignite()) << "the play cursor takes the display's highlight";
        m_pReceivers = std::make_unique<agFootprintPickReceivers>(view->GetStateManager(), *city);
        vcmViewContext context = vcmCommandBase::GetViewContext();
        context.m_pReceivers = m_pReceivers.get();
        vcmCommandBase::s_SetViewContext(&context);
    }
    v3CursorPlay* Play() const
    {
        return dynamic_cast<v3CursorPlay*>(view->GetCursorManager()->GetCursorByIndex(v3ECursorType_PLAY));
    }
    // The house of that class placed with the mouse at the camera's point and built; then the
    // play cursor becomes current.
    ceEntity* PlaceHouse(const char* houseClass)
    {
        if (!city->commands->PostCommandByName("OPENPLACEMENT", houseClass, ""))
            return nullptr;
        Frame();
        Frame();
        Inject(WM_MOUSEMOVE);
        Frame();
        Inject(WM_LBUTTONDOWN);
        Inject(WM_LBUTTONUP);
        Frame();
        const std::vector<ceEntity*> placed = city->PlacedHouses();
        if (placed.size() != 1)
            return nullptr;
        for (int i = 0; i < 40 && agPlacementCity::Construction(placed[0])->GetState() != scnEConstructionState_NORMAL;
             ++i)
            Frame();
        view->GetCursorManager()->SetCursor(v3ECursorType_PLAY);
        Frame();
        return placed[0];
    }
    void ClickOverTheHouse()
    {
        Inject(WM_MOUSEMOVE);
        Inject(WM_LBUTTONDOWN);
        Inject(WM_LBUTTONUP);
        Frame();
    }
    void PressDelete()
    {
        tfWin32InjectKey(window, VK_DELETE, true);
        tfWin32InjectKey(window, VK_DELETE, false);
        Frame();
    }
    bool Highlighted(ceEntity* house) const
    {
        return display->GetSelectionDisplay() && display->GetSelectionDisplay()->Contains(house);
    }
    // Frames until the house is gone (at most 5 s); what the simulation removes is then
    // destroyed, as the application entity manager does with it.
    void WaitForRemoval(ceEntity* house)
    {
        for (int i = 0; i < 150 && !Removed(house); ++i)
            Frame();
        if (Removed(house))
            city->entities.ReleaseEntity(house);
    }
    bool Removed(ceEntity* house) const
    {
        return std::find(city->destroyed.begin(), city->destroyed.end(), house) != city->destroyed.end();
    }

    std::unique_ptr<agFootprintPickReceivers> m_pReceivers;
    sbSimLinks::EntityHandleFn m_pfnOldHandle = nullptr;
    ceEntity* (*m_pfnOldEntity)(u32) = nullptr;
};
} // namespace

TEST_F(DeleteBySuppr, AClickSelectsTheHouseAndTheDeleteKeyPullsItDown)
{
    BootForSuppr();
    ceEntity* house = PlaceHouse("PlacedHouse.class");
    ASSERT_NE(nullptr, house);
    ASSERT_EQ(Play(), view->GetCursorManager()->GetCursorState());
    EXPECT_EQ(1u, city->HomeCount());

    ClickOverTheHouse();
    EXPECT_EQ(house, Play()->GetSelected());
    EXPECT_TRUE(Highlighted(house));

    PressDelete();
    EXPECT_EQ(scnEConstructionState_DESTROYING, agPlacementCity::Construction(house)->GetState());
    EXPECT_EQ(nullptr, Play()->GetSelected()) << "the destroyed house is deselected";
    EXPECT_FALSE(Highlighted(house));
    WaitForRemoval(house);
    EXPECT_TRUE(Removed(house));
    EXPECT_EQ(0u, city->HomeCount());
}

TEST_F(DeleteBySuppr, AHouseThatAsksCallsTheScriptWithItsHandleAndWaitsForTheTicket)
{
    BootForSuppr();
    oxXML rules;
    ASSERT_TRUE(
        rules.Parse("<PlacementRules><PlacementLua><fn_ONPLACEMENTSUPPR>AskSuppr</fn_ONPLACEMENTSUPPR></PlacementLua>"
                    "</PlacementRules>"));
    city->placement->GetPlacementLua()->LoadFromDocument(&rules);
    ASSERT_TRUE(city->scripts->GetLuaState()->DoString("function AskSuppr(n) record('ASK ' .. n) end"));
    ceEntity* house = PlaceHouse("AskedHouse.class");
    ASSERT_NE(nullptr, house);
    ClickOverTheHouse();
    ASSERT_EQ(house, Play()->GetSelected());

    PressDelete();
    const std::string asked = "ASK " + std::to_string(HandleOf(house));
    EXPECT_EQ(1, std::count(city->luaLog.begin(), city->luaLog.end(), asked));
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house)->GetState());
    EXPECT_FALSE(Removed(house));
    EXPECT_EQ(house, Play()->GetSelected()) << "asking keeps the selection";

    // A ticket naming no entity changes nothing; the house's ticket pulls it down.
    ASSERT_TRUE(city->commands->PostCommandByName("CURSORPLAY", "SupprWithTicket", "999"));
    Frame();
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house)->GetState());
    ASSERT_TRUE(
        city->commands->PostCommandByName("CURSORPLAY", "SupprWithTicket", std::to_string(HandleOf(house)).c_str()));
    Frame();
    EXPECT_EQ(scnEConstructionState_DESTROYING, agPlacementCity::Construction(house)->GetState());
    WaitForRemoval(house);
    EXPECT_TRUE(Removed(house));
    EXPECT_EQ(0u, city->HomeCount());
    EXPECT_EQ(1, std::count(city->luaLog.begin(), city->luaLog.end(), asked)) << "asked once";
}

TEST_F(DeleteBySuppr, TheFullRecordReplayedSelectsAndPullsDownTheSameHouse)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    BootForSuppr();
    ceEntity* house = PlaceHouse("PlacedHouse.class");
    ASSERT_NE(nullptr, house);
    const P3f placedAt = agPlacementCity::Position(house)->GetPosition();
    ClickOverTheHouse();
    PressDelete();
    WaitForRemoval(house);
    ASSERT_TRUE(Removed(house));
    const f64 cash = city->Cash();

    ShutDown();
    g_vHandles.clear();
    BootForSuppr();
    // The play cursor is made current once the replayed house stands, as in the recorded run.
    ASSERT_TRUE(city->commands->LoadAndReplayFile("Commands.xml", 0));
    ceEntity* again = nullptr;
    for (int i = 0; i < 10 && city->PlacedHouses().empty(); ++i)
        Frame();
    ASSERT_EQ(1u, city->PlacedHouses().size());
    again = city->PlacedHouses()[0];
    EXPECT_EQ(placedAt, agPlacementCity::Position(again)->GetPosition());
    view->GetCursorManager()->SetCursor(v3ECursorType_PLAY);
    WaitForRemoval(again);
    EXPECT_TRUE(Removed(again));
    EXPECT_EQ(0u, city->HomeCount());
    EXPECT_EQ(cash, city->Cash());
}
