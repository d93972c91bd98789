// The cursor manager inside the view manager: made first and initialised at
// once, handed the view manager's context, ignited with the view, a member of
// the view's scene chunk, and gone with the view manager's Exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "camActionMapper.h"
#include "cbSave.h"
#include "oxStreamBin.h"
#include "v3Cursor.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vbActionMapManager.h"
#include "vbViewManager.h"
#include "vbViewMessenger.h"

namespace
{
class CursorManagerInView : public ::testing::Test
{
protected:
    // The save version is static, so TearDown sets it back to 0 for the tests that follow.
    void SetUp() override { cbSave::s_uCurrentVersion = 21; }
    void TearDown() override { cbSave::s_uCurrentVersion = 0; }

    ceTestWorld m_oWorld;
    tfRecordingLog m_oLog;
};

// One run through the life cycle, where each stage builds on the one before: Init, Ignite, write,
// read, Stop, Exit.
TEST_F(CursorManagerInView, TheViewManagerMakesIgnitesSavesAndRemovesTheCursorManager)
{
    vbViewManager view;
    ASSERT_TRUE(view.Init());
    v3CursorManager* cursors = view.GetCursorManager();
    ASSERT_NE(nullptr, cursors);
    EXPECT_EQ(cursors, v3CursorManager::s_FindInstance());
    // The view's Init alone has brought the cursor manager this far, and its cursors exist before
    // ignition.
    EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, cursors->GetState());
    EXPECT_EQ(9u, cursors->GetCursorCount());
    // Addresses are compared: cursors and cursor cameras must share the view's own context object,
    // not a copy of it.
    EXPECT_EQ(&view.GetViewContext(), v3Cursor::s_GetViewContext());
    EXPECT_EQ(&view.GetViewContext(), v3CursorCamera::s_GetViewContext());
    const std::vector<cmBaseManager*>& members = view.GetManagers();
    EXPECT_NE(members.end(), std::find(members.begin(), members.end(), cursors));

    cmIgniteContext ignition;
    // Ignition needs the action mapper, which the view already owns after Init; the cursor actions
    // checked below are looked up in its GAME map.
    ignition.m_pActionMapper = view.GetActionMapManager();
    ASSERT_NE(nullptr, ignition.m_pActionMapper);
    ASSERT_TRUE(view.Ignite(ignition));
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, cursors->GetState());
    EXPECT_EQ(cursors->GetCursorByIndex(v3ECursorType_PLAY), cursors->GetCursorState());
    const camActionMap* game = view.GetActionMapManager()->FindMap("GAME");
    ASSERT_NE(nullptr, game);
    for (const char* action : {"CursorSuppr", "CursorEsc", "CursorArrow", "MouseMove", "MouseDownLeft", "MouseUpLeft",
                               "MouseDownRight", "MouseUpRight"})
        EXPECT_TRUE(game->HasAction(view.GetActionMapManager()->FindAction(action))) << action;
    // Sets a camera and a position that the read below can be recognised by.
    cursors->SetCursorCamera(v3ECursorCameraType_GAME_CHASE);
    cursors->GetCursorCamera()->SetPosition(P3f(7.f, 8.f, 9.f));

    // The view's scene chunk holds the cursor manager's part.
    oxStreamBin out;
    // SceneSerialize goes both ways; the stream's mode decides whether it writes or reads.
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    ASSERT_TRUE(view.SceneSerialize(out, save));
    // Built with an explicit length, because binary data may hold zero bytes.
    const std::string bytes((const char*)out.GetBuffer(), out.GetSize());
    // Both saved values are changed before reading. Otherwise the checks would pass even if the
    // read restored nothing.
    cursors->SetCursorCamera(v3ECursorCameraType_GAME);
    cursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME_CHASE)->SetPosition(P3f(0.f, 0.f, 0.f));
    oxStreamBin in;
    in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    // Reading has to start at the first byte of the copied buffer.
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    ASSERT_TRUE(view.SceneSerialize(in, save));
    // The chase camera is current again, and its position is back from (0, 0, 0) to (7, 8, 9).
    EXPECT_EQ(cursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME_CHASE), cursors->GetCursorCamera());
    EXPECT_EQ(P3f(7.f, 8.f, 9.f), cursors->GetCursorCamera()->GetPosition());

    ASSERT_TRUE(view.Stop());
    // Stop drops the current cursor but keeps the manager, so the pointer is still usable here.
    // After Exit it is not, and the checks go through the view and the static lookups.
    EXPECT_EQ(nullptr, cursors->GetCursorState());
    view.Exit();
    EXPECT_EQ(nullptr, view.GetCursorManager());
    EXPECT_EQ(nullptr, v3CursorManager::s_FindInstance());
    EXPECT_EQ(nullptr, v3Cursor::s_GetViewContext());
    EXPECT_TRUE(view.GetManagers().empty());
    // Covers the whole run, from Init to Exit.
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}
} // namespace
