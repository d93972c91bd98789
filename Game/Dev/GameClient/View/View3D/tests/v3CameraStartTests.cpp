// Where the camera starts when the game scene of a city is made: over the city at its camera
// data's start distance and pitch, facing north, a start outside the landscape or the
// camera's limits brought inside them with a Warning, and the camera's place logged when the
// manager stops.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "cmNotificationIds.h"
#include "oxMem.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CameraTestSupport.h"
#include "vbActionMapManager.h"

namespace
{
class CameraStart : public v3CameraWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartCameras("CameraStart.cfg", "CameraStartList.cfg"));
        // What the play state does as it enters before the city exists.
        m_pManager->SelectCameraByName(oxFixedString("GAME"));
        m_pManager->ApplyCurrentCameraData();
    }
    void Frames(u32 count)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = 0.05f;
        time.m_fGameDeltaTime = 0.05f;
        for (u32 i = 0; i < count; ++i)
            m_pManager->UpdateFrame(time, v3CameraFrameInput());
    }
    v3Camera& Camera() const { return *m_pManager->GetActiveCamera(); }
};

void ExpectNear(const P3f& expected, const P3f& actual, f32 tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}
} // namespace

// The shipped GAME camera: 60 to 900 m from its target at 20 to 80 degrees, its pitch kept
// when the play state enters. Before the city exists it stands on the ground looking at the
// horizon; the game scene's creation puts it 900 m from the city (nothing built here: the
// origin) at 50 degrees, south of it looking north, and it stays there.
TEST_F(CameraStart, TheGameSceneOfANewCityStartsTheCameraOverIt)
{
    Frames(20);
    EXPECT_LT(std::fabs(Camera().GetEyePosition().z), 1.f) << "the camera stood on the ground before the city";
    m_pCursors->GetCursorCamera()->SetPosition(P3f(500.f, 300.f, 0.f));

    m_pManager->OnNotify(E_NOTIFY_SCENE_CREATED, 1, nullptr);
    EXPECT_LT(std::fabs(Camera().GetEyePosition().z), 1.f) << "another scene's creation moved the camera";

    m_pManager->OnNotify(E_NOTIFY_SCENE_CREATED, 0, nullptr);
    ExpectNear(P3f(0.f, 0.f, 0.f), m_pCursors->GetCursorCamera()->GetPosition(), 1e-3f, "target");
    const P3f eye(0.f, -900.f * std::cos(0.87266463f), 900.f * std::sin(0.87266463f));
    ExpectNear(eye, Camera().GetEyePosition(), 0.05f, "eye at the start");
    EXPECT_NEAR(0.87266463f, Camera().GetCurrent(v3Camera::k_iPitch), 1e-5f);
    EXPECT_NEAR(900.f, Camera().GetCurrent(v3Camera::k_iDistance), 1e-3f);
    // The engine camera looks from the eye toward the target.
    const mgCamera& engine = Camera().GetEngineCamera();
    const P3f along = engine.m_Target - engine.m_Position;
    EXPECT_NEAR(0.f, along.x, 1e-4f);
    EXPECT_GT(along.y, 0.f);
    EXPECT_LT(along.z, 0.f);
    Frames(20);
    ExpectNear(eye, Camera().GetEyePosition(), 0.05f, "eye after twenty frames");
}

// A start outside the landscape comes to its nearest point with one Warning; one inside stays
// without any.
TEST(CameraStartClamp, AStartOutsideTheLandscapeIsBroughtInsideWithAWarning)
{
    const struct
    {
        P3f start;
        P2f half;
        P3f expected;
        size_t warnings;
    } rows[] = {
        {P3f(10.f, -20.f, 3.f), P2f(512.f, 512.f), P3f(10.f, -20.f, 3.f), 0},
        {P3f(512.f, -512.f, 0.f), P2f(512.f, 512.f), P3f(512.f, -512.f, 0.f), 0},
        {P3f(900.f, 0.f, 0.f), P2f(512.f, 512.f), P3f(512.f, 0.f, 0.f), 1},
        {P3f(-3000.f, 7000.f, 0.f), P2f(1024.f, 256.f), P3f(-1024.f, 256.f, 0.f), 1},
        {P3f(5000.f, 5000.f, 0.f), P2f(0.f, 0.f), P3f(5000.f, 5000.f, 0.f), 0},
        {P3f(NAN, 4.f, 0.f), P2f(512.f, 512.f), P3f(0.f, 0.f, 0.f), 1},
        {P3f(INFINITY, 4.f, 0.f), P2f(512.f, 512.f), P3f(0.f, 0.f, 0.f), 1},
    };
    for (const auto& row : rows)
    {
        tfRecordingLog log;
        const P3f point = v3CameraManager::s_ClampStart(row.start, row.half);
        ExpectNear(row.expected, point, 1e-4f, "clamped start");
        EXPECT_EQ(row.warnings, log.Count(oxLogType_WARNING)) << row.start.x << ", " << row.start.y;
    }
}

// The start view is the middle pitch at the largest distance; limits given the wrong way round
// or looking past the vertical are brought into order with a Warning.
TEST(CameraStartClamp, TheStartViewStaysInsideTheCamerasLimits)
{
    const struct
    {
        f32 pitchMin, pitchMax, distanceMin, distanceMax; // degrees, metres
        f32 pitch, distance;
        size_t warnings;
    } rows[] = {
        {20.f, 80.f, 60.f, 900.f, 50.f, 900.f, 0},   {89.f, 89.f, 1000.f, 1000.f, 89.f, 1000.f, 0},
        {80.f, 20.f, 60.f, 900.f, 50.f, 900.f, 1},   {20.f, 80.f, 900.f, 60.f, 50.f, 60.f, 1},
        {100.f, 140.f, 60.f, 900.f, 90.f, 900.f, 1}, {-140.f, -100.f, 10.f, 10.f, -90.f, 10.f, 1},
    };
    for (const auto& row : rows)
    {
        v3CameraData data;
        data.SetName("START");
        data.SetPitchMinDegrees(row.pitchMin);
        data.SetPitchMaxDegrees(row.pitchMax);
        data.m_fDistanceMin = row.distanceMin;
        data.m_fDistanceMax = row.distanceMax;
        tfRecordingLog log;
        f32 distance = -1.f, pitch = -1.f;
        v3CameraManager::s_GetStartView(data, distance, pitch);
        EXPECT_NEAR(row.pitch, pitch * 57.29578f, 1e-3f) << row.pitchMin << ".." << row.pitchMax;
        EXPECT_NEAR(row.distance, distance, 1e-3f) << row.distanceMin << ".." << row.distanceMax;
        EXPECT_EQ(row.warnings, log.Count(oxLogType_WARNING)) << row.pitchMin << ".." << row.pitchMax;
    }
}

// Stopping the manager after a city logs the camera's name, eye, pivot and both matrices, so that
// a report (or a test of the window) can project the world as the player saw it; a manager that
// played no city logs nothing.
TEST_F(CameraStart, StoppingLogsTheCameraAndItsMatrices)
{
    auto stopLine = [](const tfRecordingLog& log) {
        return log.FindIf([](const tfRecordingLog::Record& r) {
            return r.m_sText.find("the camera <GAME> stops with eye") != std::string::npos;
        });
    };
    {
        tfRecordingLog log;
        m_pManager->Stop();
        EXPECT_EQ(nullptr, stopLine(log));
        EXPECT_EQ(0u, log.Count(oxLogType_INFO));
    }
    m_pManager->OnNotify(E_NOTIFY_SCENE_CREATED, 0, nullptr);
    tfRecordingLog log;
    m_pManager->Stop();
    const tfRecordingLog::Record* line = stopLine(log);
    ASSERT_NE(nullptr, line);
    EXPECT_NE(std::string::npos, line->m_sText.find("pivot (0, 0, 0)")) << line->m_sText;
    EXPECT_NE(std::string::npos, line->m_sText.find("; view ")) << line->m_sText;
    EXPECT_NE(std::string::npos, line->m_sText.find("; projection ")) << line->m_sText;
}
