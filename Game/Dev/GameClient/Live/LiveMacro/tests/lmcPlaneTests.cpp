// The planes over the live actors' display world (a started display with its landscape and
// particle manager, the factory and the seeded live generator), with two airplane prototypes
// written below data/design/actor/plane over the world's vehicle model, and the camera eye given
// through the live links: the spawn, the flight model frame by frame, the pause, the traversals,
// and the macro manager spawning and removing them with the view states.
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../LiveActor/tests/lsnActorFixture.h"
#include "cglTimerSignal.h"
#include "dbDisplayManager.h"
#include "dlActor.h"
#include "ggDummy.h"
#include "ggLodActor.h"
#include "lbLiveLinks.h"
#include "lgManager.h"
#include "lmcMacroManager.h"
#include "lmcPlane.h"
#include "lmcPlaneManager.h"
#include "lmcTransportManager.h"
#include "lndLandscape.h"
#include "sgTraversal.h"

namespace
{
P3f s_Eye(0.f, 0.f, 50.f);

bool Eye(P3f& eye, P3f& target)
{
    eye = s_Eye;
    target = P3f(s_Eye.x, s_Eye.y + 1.f, s_Eye.z);
    return true;
}

f32 Flat(const P3f& a, const P3f& b) { return std::hypot(b.x - a.x, b.y - a.y); }

class Planes : public lsnActorFixture
{
protected:
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The fixture's own "data" folder hides the shipped "Data" from the lower-cased particle
        // paths: the shipped graphics are linked below it.
        std::filesystem::create_directory_symlink(m_Home / "Data" / "Gfx", "data/gfx");
        s_Eye = P3f(0.f, 0.f, 50.f);
        lbLiveLinks::s_Get() = lbLiveLinks();
        lbLiveLinks::s_Get().m_pfnCameraEyeTarget = &Eye;
        // The test of a city without airplanes has none written.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (name.find("WithoutAnAirplane") == std::string::npos)
            WritePlanes();
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_pPlanes.reset();
        lbLiveLinks::s_Get() = lbLiveLinks();
        lsnActorFixture::TearDown();
    }
    void WritePlanes()
    {
        std::filesystem::create_directories("data/design/actor/plane");
        for (const char* type : {"LargeAirplane", "MediumAirplane"})
        {
            std::ofstream out(std::string("data/design/actor/plane/") + type + ".actor");
            out << "<actor><class>VEHICLE</class><displayobject><resourcefile>models/car.sgbin</resourcefile>"
                   "<placeholderfile>models/car.sgbin</placeholderfile></displayobject></actor>"
                   "<pawn><halfwidth>20</halfwidth><halflength>30</halflength><velocity>200</velocity></pawn>"
                   "<casting><type>"
                << type << "</type><TrafficOnly>1</TrafficOnly></casting>";
        }
        ASSERT_TRUE(m_Database.LoadAll());
    }
    lndLandscape* Landscape() const
    {
        lgManager* landscapes = m_pDisplay->GetGraphicsManager()->GetLandscapeManager();
        return landscapes ? landscapes->GetLandscape() : nullptr;
    }
    lmcPlaneManager& Manager()
    {
        if (!m_pPlanes)
            m_pPlanes = std::make_unique<lmcPlaneManager>();
        return *m_pPlanes;
    }
    // A plane of the manager's spawn, flying from there with that heading and speed.
    lmcPlane& Flying(const P3f& at, f32 heading, f32 speed)
    {
        Manager().SpawnAll();
        EXPECT_FALSE(Manager().GetPlanes().empty());
        lmcPlane& plane = *Manager().GetPlanes().front();
        plane.SetFlight(at, heading, speed);
        return plane;
    }
    static cglTimeDesc Tick(f32 dt)
    {
        cglTimeDesc time;
        time.m_fRasterDelta[0] = dt;
        return time;
    }

    std::unique_ptr<lmcPlaneManager> m_pPlanes;
};

TEST_F(Planes, ThreePlanesFlyHighAboveTheLandscapeWithTwoTrails)
{
    lndLandscape* landscape = Landscape();
    ASSERT_NE(nullptr, landscape);
    ASSERT_NE(nullptr, m_pDisplay->GetGraphicsManager()->GetParticleManager());
    const f32 top = landscape->GetMaximumHeight();
    const P2f size = landscape->GetSize();
    ASSERT_GT(size.x, 1000.f);
    ASSERT_GT(size.y, 1000.f);
    Manager().SpawnAll();
    std::string errors;
    for (const tfRecordingLog::Record& record : m_Log.m_Records)
        if (record.m_iType == oxLogType_ERROR || record.m_iType == oxLogType_ERROR_BUILD)
            errors += record.m_sText + "\n";
    EXPECT_EQ("", errors);
    ASSERT_EQ(3u, Manager().GetPlanes().size());
    EXPECT_TRUE(Manager().IsDisplayConnected());
    for (const std::unique_ptr<lmcPlane>& plane : Manager().GetPlanes())
    {
        EXPECT_GE(plane->GetAltitude(), top + 500.f);
        EXPECT_LE(plane->GetAltitude(), top + 1500.f);
        EXPECT_LE(std::fabs(plane->GetPosition().x), size.x * 0.5f);
        EXPECT_LE(std::fabs(plane->GetPosition().y), size.y * 0.5f);
        EXPECT_GE(plane->GetTurnRate(), 0.075f);
        EXPECT_LE(plane->GetTurnRate(), 0.125f);
        EXPECT_FLOAT_EQ(300.f, plane->GetSpeed());
        ASSERT_NE(nullptr, plane->GetActor());
        EXPECT_TRUE(plane->GetMeshNode());
        const sgNodePtr node = plane->GetActor()->GetDisplayObject()->GetNodePtr();
        ASSERT_TRUE(node && node->IsClassCompatible(sgEObjectClassID_LOD_ACTOR));
        ggDummy* dummies = static_cast<ggLodActor*>(node.Get())->GetDummies();
        ASSERT_NE(nullptr, dummies);
        oxVector<ggDummy*> trails;
        dummies->CollectKind(ggEDummyKind_PARTICLE, trails);
        ASSERT_EQ(2u, trails.size());
        EXPECT_EQ(P3f(7.f, 0.f, 0.f), trails[0]->GetLocalTransform().m_Position);
        EXPECT_EQ(P3f(-7.f, 0.f, 0.f), trails[1]->GetLocalTransform().m_Position);
    }
    // Each plane is placed by its own draws.
    EXPECT_NE(Manager().GetPlanes()[0]->GetPosition(), Manager().GetPlanes()[1]->GetPosition());
    // Drawn with every cull: each mesh joins the chosen traversal.
    sgTraversal* chosen = m_pDisplay->GetSceneObject()->GetTraversal1();
    const u32 before = chosen->GetCount();
    Manager().OnScene();
    EXPECT_EQ(before + 3u, chosen->GetCount());
    EXPECT_EQ("", Asserts());
}

TEST_F(Planes, WithTheCameraStillAPlaneCirclesOverIt)
{
    lmcPlane& plane = Flying(P3f(-20000.f, 3000.f, 900.f), 0.f, 300.f);
    plane.Update(Tick(0.1f));
    const P3f camera(0.f, 0.f, 900.f);
    ASSERT_EQ(3u, plane.GetWaypoints().size());
    EXPECT_EQ(camera, plane.GetWaypoints()[0]);
    EXPECT_NEAR(10000.f, Flat(camera, plane.GetWaypoints()[1]), 0.01f);
    EXPECT_EQ(camera, plane.GetWaypoints()[2]);
    // Beyond the camera, seen from the plane.
    EXPECT_GT(plane.GetWaypoints()[1].x, 9000.f);
    const std::vector<P3f> targets = plane.GetWaypoints();
    size_t left = 3;
    for (u32 step = 0; step < 40000 && left > 0; ++step)
    {
        const P3f goal = plane.GetWaypoints().front();
        plane.Update(Tick(0.1f));
        EXPECT_EQ(900.f, plane.GetPosition().z);
        if (plane.GetWaypoints().size() < left)
        {
            // Each point is left once the plane came within 3,000 of it.
            EXPECT_LT(Flat(plane.GetPosition(), goal), 3000.f) << step;
            EXPECT_EQ(targets[3 - left], goal) << step;
            left = plane.GetWaypoints().size();
        }
    }
    ASSERT_EQ(0u, left);
    // The next frame starts again from where the plane is now: the camera point, the point beyond
    // it and the camera point again, the first one left at once as the plane is still near it.
    const P3f from = plane.GetPosition();
    plane.Update(Tick(0.1f));
    ASSERT_EQ(2u, plane.GetWaypoints().size());
    EXPECT_EQ(camera, plane.GetWaypoints()[1]);
    const P3f far = plane.GetWaypoints()[0];
    EXPECT_NEAR(10000.f, Flat(camera, far), 0.01f);
    EXPECT_GT(Flat(from, far), Flat(from, camera));
}

TEST_F(Planes, AFastCameraLeavesWaypointsAtLeast2500ApartAndAtMost32)
{
    lmcPlane& plane = Flying(P3f(0.f, -5000.f, 900.f), 1.5707964f, 300.f);
    size_t most = 0;
    for (u32 step = 0; step < 300; ++step)
    {
        s_Eye.x += 700.f;
        plane.Update(Tick(0.1f));
        const std::vector<P3f>& points = plane.GetWaypoints();
        most = std::max(most, points.size());
        ASSERT_LE(points.size(), 32u);
        for (size_t i = 1; i < points.size(); ++i)
            ASSERT_GE(Flat(points[i - 1], points[i]), 2500.f) << step << " " << i;
    }
    EXPECT_EQ(32u, most);
}

TEST_F(Planes, APlaneFlyingAwayTurnsAtTwiceItsRateAndSlowsDownToTheMinimum)
{
    // Heading +x with the camera straight behind; then rows of 0.1 s over 5 s.
    lmcPlane& plane = Flying(P3f(6000.f, 0.f, 900.f), 0.f, 100.5f);
    const f32 rate = plane.GetTurnRate();
    plane.Update(Tick(0.1f));
    EXPECT_NEAR(-2.f * rate * 0.1f, plane.GetHeading(), 1e-6f); // the first turn: the full rate x 2
    EXPECT_FLOAT_EQ(100.3f, plane.GetSpeed());
    const f32 speeds[] = {100.1f, 100.f, 100.f};
    for (f32 expected : speeds)
    {
        plane.Update(Tick(0.1f));
        EXPECT_FLOAT_EQ(expected, plane.GetSpeed());
    }
    for (u32 row = 4; row < 50; ++row)
    {
        const P3f before = plane.GetPosition();
        const f32 heading = plane.GetHeading();
        const P3f goal = plane.GetWaypoints().front();
        const P3f nose(std::cos(heading), std::sin(heading), 0.f);
        const P3f moved(before.x + nose.x * plane.GetSpeed() * 0.1f, before.y + nose.y * plane.GetSpeed() * 0.1f,
                        before.z);
        const f32 length = Flat(moved, goal);
        const f32 d = ((goal.x - moved.x) * nose.x + (goal.y - moved.y) * nose.y) / length;
        plane.Update(Tick(0.1f));
        EXPECT_NEAR(rate * (1.f - d) * 0.1f, std::fabs(plane.GetHeading() - heading), 1e-5f) << row;
        EXPECT_FLOAT_EQ(100.f, plane.GetSpeed()) << row; // still far off the nose: no speeding up
    }
}

TEST_F(Planes, WhileTheRasterIsPausedNothingMoves)
{
    lmcPlane& plane = Flying(P3f(100.f, 200.f, 900.f), 1.f, 250.f);
    for (u32 step = 0; step < 10; ++step)
        plane.Update(Tick(0.f));
    EXPECT_EQ(P3f(100.f, 200.f, 900.f), plane.GetPosition());
    EXPECT_EQ(1.f, plane.GetHeading());
    EXPECT_EQ(250.f, plane.GetSpeed());
    EXPECT_TRUE(plane.GetWaypoints().empty());
}

TEST_F(Planes, WithoutAnAirplanePrototypeNoPlaneIsMade)
{
    ASSERT_TRUE(m_Database.LoadAll()); // the other test actors, none of them an airplane
    m_Log.Clear();
    Manager().SpawnAll();
    EXPECT_TRUE(Manager().GetPlanes().empty());
    EXPECT_EQ(3u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_WARNING && r.m_sText.find("no airplane prototype matches") != std::string::npos;
    }));
    Manager().Update(Tick(0.1f));
    Manager().OnScene();
}

TEST_F(Planes, ClearResetsBothTraversals)
{
    Manager().SpawnAll();
    sgGraphEnginePtr engine = m_pDisplay->GetSceneObject();
    engine->GetTraversal1()->Insert(0.f, sgNode::s_Create());
    engine->GetTraversal2()->Insert(0.f, sgNode::s_Create());
    Manager().Clear();
    EXPECT_EQ(0u, engine->GetTraversal1()->GetCount());
    EXPECT_EQ(0u, engine->GetTraversal2()->GetCount());
    EXPECT_TRUE(Manager().GetPlanes().empty());
    EXPECT_FALSE(Manager().IsDisplayConnected());
}

TEST_F(Planes, TheMacroManagerRemovesThemForTheAvatarAndSpawnsThreeBackInPlay)
{
    cglTimerSignal timer;
    cmIgniteContext context;
    context.m_pFirstSignal = &timer;
    auto macro = std::make_unique<lmcMacroManager>();
    ASSERT_TRUE(macro->Init());
    ASSERT_TRUE(macro->Ignite(context));
    macro->OnNotify(2, 0, nullptr); // PLAY entered
    ASSERT_EQ(3u, macro->GetPlaneManager()->GetPlanes().size());
    const P3f start = macro->GetPlaneManager()->GetPlanes().front()->GetPosition();
    timer.GetSignal()(Tick(0.5f));
    EXPECT_NE(start, macro->GetPlaneManager()->GetPlanes().front()->GetPosition());
    macro->OnNotify(1, 0, nullptr); // PLAY left
    macro->OnNotify(2, 8, nullptr); // AVATAR entered
    EXPECT_TRUE(macro->GetPlaneManager()->GetPlanes().empty());
    EXPECT_FALSE(macro->IsProcessBlocked());
    macro->OnNotify(1, 8, nullptr);
    macro->OnNotify(2, 0, nullptr);
    EXPECT_EQ(3u, macro->GetPlaneManager()->GetPlanes().size());
    EXPECT_TRUE(macro->Exit());
    macro.reset();
    EXPECT_EQ("", Asserts());
}
} // namespace
