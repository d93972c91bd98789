// A house placed with the mouse: the placement city with the view manager's cursors
// over it. OPENPLACEMENT is posted by name, the placement cursor becomes current the
// frame after with a preview, the GAME map's mouse move hands it the display
// cursor's ray and the click becomes a CursorPlacement command run at the next
// fixed step. Frames of 1/30 s; the full record replayed on a fresh boot places the
// same house for the same cash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "agPlacementCityFixture.h"
#include "camEvent.h"
#include "cmBaseManager.h"
#include "dbCursorManager.h"
#include "mgCamera.h"
#include "v3CursorManager.h"
#include "v3CursorPlacement.h"
#include "v3CursorTypes.h"
#include "vbActionMapManager.h"
#include "vbViewManager.h"
#include "vbViewMessenger.h"

namespace
{
class PlacementByMouse : public agCommandFixture
{
protected:
    void TearDown() override
    {
        ShutDown();
        agCommandFixture::TearDown();
    }
    void ShutDown()
    {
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
        view = std::make_unique<vbViewManager>();
        ASSERT_TRUE(view->Init());
        cmIgniteContext ignition;
        ignition.m_pActionMapper = view->GetActionMapManager();
        ASSERT_TRUE(view->Ignite(ignition));
        view->GetActionMapManager()->PushActionMap(vbEActionMap_GAME);
    }
    // One frame of 1/30 s: the commands of the frame's fixed steps, the cursors (the
    // open placement's update with them), the city, then the view messenger ages.
    void Frame()
    {
        cglTimeDesc time;
        time.m_fDeltaTime = 1.f / 30.f;
        time.m_fGameDeltaTime = 1.f / 30.f;
        city->commands->Update(time);
        view->GetCursorManager()->Update(time);
        city->city->GetConstructionManager()->Update(time);
        city->scripts->ProcessPending();
        view->GetViewMessenger()->Update();
    }
    bool Mouse(u32 kind, u32 modifiers = 0, s32 dx = 0, s32 dy = 0)
    {
        camEvent event;
        event.m_uCode = camEvent::s_MakeMouseCode(kind, modifiers);
        event.m_iX = 640;
        event.m_iY = 360;
        event.m_iDX = dx;
        event.m_iDY = dy;
        return view->GetActionMapManager()->ProcessEvent(event);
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
};
} // namespace

TEST_F(PlacementByMouse, TheMouseOpensMovesAndClicksAHouseIntoTheCity)
{
    Boot();
    agPlacementCity& c = *city;
    OpenByCommand();
    ceEntity* preview = c.placement->GetState().GetEntity();
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(c.entities.GetPrototype("data/design/placedhouse.class"), c.placement->GetState().m_pPrototype);

    // The move hands the display cursor's ray (the ground point under it is the
    // origin, a flat site away from the road and the hill).
    ASSERT_TRUE(Mouse(camEEventKind_MOUSEMOVE));
    EXPECT_EQ(display->GetRay().m_Origin, c.placement->GetLastRay().m_Origin);
    EXPECT_EQ(display->GetRay().m_Direction, c.placement->GetLastRay().m_Direction);
    Frame();
    ASSERT_TRUE(c.placement->GetState().IsValid());
    const P3f shown = agPlacementCity::Position(preview)->GetPosition();
    EXPECT_NEAR(0.f, shown.x, 8.f);
    EXPECT_NEAR(0.f, shown.y, 8.f);

    // The feedback status the clicked placement showed.
    const std::string summary = c.placement->GetFeedbackSummary().GetStatusName();

    // The click: nothing before the next step, then the preview is the placed house.
    ASSERT_TRUE(Mouse(camEEventKind_LBUTTONDOWN));
    ASSERT_TRUE(Mouse(camEEventKind_LBUTTONUP));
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

    // Built after its construction time, then counted by the citizens.
    for (int i = 0; i < 40 && agPlacementCity::Construction(house)->GetState() != scnEConstructionState_NORMAL; ++i)
        Frame();
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house)->GetState());
    EXPECT_EQ(1u, c.HomeCount());

    // The placement re-opened: Shift with a move of dy -100 raises the offset by 100.
    ASSERT_TRUE(c.placement->IsActive());
    const f32 offset = c.placement->GetHeightOffset();
    ASSERT_TRUE(Mouse(camEEventKind_MOUSEMOVE, camEEventFlag_SHIFT, 0, -100));
    EXPECT_FLOAT_EQ(offset + 100.f, c.placement->GetHeightOffset());

    // tools/placedemo.sh asks for the outcome in a file.
    if (const char* out = std::getenv("TF_PLACEDEMO_OUT"))
        if (FILE* file = std::fopen(out, "w"))
        {
            const P3f at = agPlacementCity::Position(house)->GetPosition();
            std::fprintf(
                file, "feedback at the click: %s\nposition: %.3f %.3f %.3f\nhomes: %u\ncash: %.2f\nconstruction: %s\n",
                summary.c_str(), at.x, at.y, at.z, c.HomeCount(), c.Cash(),
                agPlacementCity::Construction(house)->GetState() == scnEConstructionState_NORMAL ? "NORMAL"
                                                                                                 : "NOT NORMAL");
            std::fclose(file);
        }
}

TEST_F(PlacementByMouse, TheFullRecordReplayedOnAFreshBootGivesTheSamePositionAndCash)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    Boot();
    ASSERT_TRUE(city->commands->IsFullRecord());
    OpenByCommand();
    ASSERT_TRUE(Mouse(camEEventKind_MOUSEMOVE));
    Frame();
    ASSERT_TRUE(Mouse(camEEventKind_LBUTTONDOWN));
    ASSERT_TRUE(Mouse(camEEventKind_LBUTTONUP));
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
