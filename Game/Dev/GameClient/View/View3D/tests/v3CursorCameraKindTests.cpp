// The game and fly-over cursor cameras' moves along the view camera's axes, under
// the camera data the camera manager has current.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TestSupport/tfGolden.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorCameraFlyby.h"
#include "v3CursorCameraGame.h"
#include "v3CursorManager.h"
#include "v3CursorTestSupport.h"

namespace
{
class KindCursorManager : public v3CursorManager
{
public:
    explicit KindCursorManager(const vcmViewContext* context) : v3CursorManager(context) {}

protected:
    v3Cursor* CreateCursor(s32) override { return OX_NEW(1) v3RecordingCursor(); }
};

class CursorCamera : public v3CursorWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        m_pCursors = std::make_unique<KindCursorManager>(&m_oContext);
        ASSERT_TRUE(m_pCursors->Init());
        const std::string cameras = tfGoldenPath("View3D", "Camera.cfg");
        const std::string lists = tfGoldenPath("View3D", "CameraList.cfg");
        m_pCameras = std::make_unique<v3CameraManager>(&m_oContext, cameras.c_str(), lists.c_str());
        ASSERT_TRUE(m_pCameras->Init());
        ASSERT_TRUE(m_pCameras->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        m_pCameras->Exit();
        m_pCameras.reset();
        m_pCursors->Exit();
        m_pCursors.reset();
        v3CursorWorldTest::TearDown();
    }
    // The camera data of that name current and the view camera snapped onto the
    // cursor camera of that type, placed at the start point.
    v3CursorCamera& Under(const char* cameraData, v3ECursorCameraType type)
    {
        m_pCursors->SetCursorCamera(type);
        v3CursorCamera& camera = *m_pCursors->GetCursorCamera();
        camera.SetPosition(P3f(100.f, 100.f, 0.f));
        m_pCameras->SelectCamera(m_pCameras->FindCamera(oxFixedString(cameraData), true));
        m_pCameras->SnapActiveCamera();
        return camera;
    }

    std::unique_ptr<KindCursorManager> m_pCursors;
    std::unique_ptr<v3CameraManager> m_pCameras;
};

TEST_F(CursorCamera, TheViewAxesComeFromTheEngineCamera)
{
    Under("GAME", v3ECursorCameraType_GAME);
    P3f forward, up, right;
    m_pCameras->GetViewDirection(forward);
    m_pCameras->GetViewUp(up);
    m_pCameras->GetViewRight(right);
    const P3f direction = m_pCameras->GetEngineCamera()->GetDirection();
    EXPECT_NEAR(direction.x, forward.x, 1e-5f);
    EXPECT_NEAR(direction.y, forward.y, 1e-5f);
    EXPECT_NEAR(direction.z, forward.z, 1e-5f);
    EXPECT_NEAR(0.f, forward.x * up.x + forward.y * up.y + forward.z * up.z, 1e-5f);
    EXPECT_NEAR(0.f, forward.x * right.x + forward.y * right.y + forward.z * right.z, 1e-5f);
    EXPECT_NEAR(0.f, right.z, 1e-5f);
}

TEST_F(CursorCamera, MovesPerKindAndCameraData)
{
    enum Move
    {
        Side,
        Forward,
        Vertical
    };
    struct Row
    {
        const char* cameraData;
        v3ECursorCameraType type;
        Move move;
        f32 amount;
        bool moves;    // the position changes at all
        bool changesZ; // its height changes
        f32 distance;  // length of the move when it moves
    } rows[] = {
        {"GAME", v3ECursorCameraType_GAME, Side, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_GAME, Forward, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_GAME, Forward, -0.5f, true, false, 75.f},
        {"GAME", v3ECursorCameraType_GAME, Vertical, 1.f, false, false, 0.f},
        {"GAME", v3ECursorCameraType_GAME, Vertical, -1.f, false, false, 0.f},
        {"FLYBY", v3ECursorCameraType_GAME, Forward, 1.f, true, true, 150.f},
        {"FLYBY", v3ECursorCameraType_GAME, Vertical, 1.f, true, true, 150.f},
        {"FLYBY", v3ECursorCameraType_GAME, Side, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_FLYBY, Side, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_FLYBY, Forward, 1.f, true, true, 150.f},
        {"GAME", v3ECursorCameraType_FLYBY, Vertical, 1.f, true, true, 150.f},
    };
    for (const Row& row : rows)
    {
        v3CursorCamera& camera = Under(row.cameraData, row.type);
        const P3f before = camera.GetPosition();
        if (row.move == Side)
            camera.MoveSide(row.amount);
        else if (row.move == Forward)
            camera.MoveForward(row.amount);
        else
            camera.MoveVertical(row.amount);
        const P3f moved = camera.GetPosition() - before;
        const std::string what = std::string(row.cameraData) + " type " + std::to_string(row.type) + " move " +
                                 std::to_string(row.move) + " by " + std::to_string(row.amount);
        EXPECT_EQ(row.moves, moved.Length() > 1e-3f) << what;
        EXPECT_EQ(row.changesZ, std::fabs(moved.z) > 1e-3f) << what;
        if (row.moves)
        {
            EXPECT_NEAR(row.distance, moved.Length(), 1e-2f) << what;
        }
    }
}

TEST_F(CursorCamera, TheFlyOverIgnoresSetPositionAndPositionWrites)
{
    m_pCursors->SetCursorCamera(v3ECursorCameraType_FLYBY);
    v3CursorCamera& flyby = *m_pCursors->GetCursorCamera();
    const P3f before = flyby.GetPosition();
    flyby.SetPosition(P3f(5.f, 6.f, 7.f));
    EXPECT_EQ(before, flyby.GetPosition());
    mpProperty* property = flyby.GetProperty("Position");
    ASSERT_NE(nullptr, property);
    mpBaseVariable* variable = property->GetVariable(&flyby);
    ASSERT_NE(nullptr, variable);
    variable->FromString(oxString("5 6 7"));
    EXPECT_EQ(before, flyby.GetPosition());

    m_pCursors->SetCursorCamera(v3ECursorCameraType_GAME);
    v3CursorCamera& game = *m_pCursors->GetCursorCamera();
    game.GetProperty("Position")->GetVariable(&game)->FromString(oxString("5 6 7"));
    EXPECT_EQ(P3f(5.f, 6.f, 7.f), game.GetPosition());
}
} // namespace
