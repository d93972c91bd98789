// The path finder's debug drawing: the stepped search's queued entries and
// the paths of the inspected entity, through the device-less 3D drawer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "ceEntity.h"
#include "mgShape3D.h"
#include "sbSimLinks.h"
#include "sczCoCitizen.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"
#include "scuCultureManager.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stCoPath.h"
#include "stConnectorPlug.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stPathfinder.h"
#include "stTrackDebugDrawStar.h"
#include "stTrafficTestGraph.h"

namespace
{
// Keeps a test world alive inside the base fixture: it is built after the base set-up and gone
// before the base tear-down. The tests create their path components and entities as locals, so
// those end before TearDown takes the world apart.
class TrackDebugDrawInspected : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE);
    }
    void TearDown() override
    {
        // The prototypes hold sections of the job pool: they go first.
        m_pWorld.reset();
        // Only the job provider test fills this pool through InitSections. After the other test,
        // Exit runs on a pool that was never initialised and has to accept that.
        m_oJobSections.Exit();
        sbSimTest::TearDown();
    }
    std::unique_ptr<ceTestWorld> m_pWorld;
    // Declared after m_pWorld, so plain member destruction would take the pool first. The explicit
    // reset in TearDown is what gives the order the prototypes need.
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobSections;
};
} // namespace

// Two components of different entities are registered, and the inspected entity decides which one
// is drawn. Seeing only the lines of the first component's two paths shows the selection by owner.
TEST_F(TrackDebugDrawInspected, TheInspectedEntitysOwnPathsAreDrawnHalfAUnitApart)
{
    TrackDebugDrawStar star;
    ceEntity entity, other;
    stCoPath own, others;
    ASSERT_TRUE(own.Create(&entity, nullptr));
    ASSERT_TRUE(others.Create(&other, nullptr));
    // Junction 0 is the centre and arm n ends at junction n + 1. Going from arm 0 to arm 1
    // therefore starts at junction 1 and ends at junction 2.
    own.AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 0, 1), star.junctions[1], star.junctions[2]);
    own.AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 1, 2), star.junctions[2], star.junctions[3]);
    others.AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 2, 0), star.junctions[3], star.junctions[1]);
    stPathfinder finder;
    finder.AddPathComponent(&own);
    finder.AddPathComponent(&others);
    mgShape3D none;
    // Nothing is inspected yet, so registered components alone must not produce a line.
    finder.DrawDebug(none);
    EXPECT_TRUE(none.GetLines().empty());
    finder.SetInspectedEntity(&entity);
    mgShape3D shape;
    finder.DrawDebug(shape);
    // Two lines per path (its two metatracks), path i raised by 0.1 + 0.5 i + 0.05 per pair.
    std::vector<f32> heights;
    // A marker cube adds its edges to the same line list, green for the start and red for the end.
    // The filter works by colour alone, so it holds only while the paths themselves are drawn in
    // neither of these two.
    for (const mgShape3D::Line& line : shape.GetLines())
        if (!(line.m_FromColor == mgColor(0, 255, 0, 255)) && !(line.m_FromColor == mgColor(255, 0, 0, 255)))
            heights.push_back(line.m_From.z); // not a marker's edge
    ASSERT_EQ(4u, heights.size());
    // The factor i counts from 1. The first path gets 0.1 + 0.5 = 0.6 and 0.65 for its second
    // metatrack, the second path 0.1 + 1.0 = 1.1 and 1.15.
    const f32 expected[4] = {0.6f, 0.65f, 1.1f, 1.15f};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(expected[i], heights[i]) << i;
    // Start and end markers of both paths.
    EXPECT_EQ(4u, shape.GetShapes().size());
    // The finder was given plain pointers to these locals, so each registration is undone before
    // the test ends.
    finder.RemovePathComponent(&others);
    finder.RemovePathComponent(&own);
}

// The inspected workplace has no path component of its own. The drawing has to go from its worker
// slots to each citizen's entity and from there to the path component registered for that entity.
TEST_F(TrackDebugDrawInspected, AJobProvidersWorkersDrawTheirPathsOneUnitApartInTheirCulturesColour)
{
    m_pWorld->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", sczCoJobProvider::E_COMPONENT_TYPE);
    m_pWorld->AddPool<sczCoCitizen>("SCZCOCITIZEN", sczCoCitizen::E_COMPONENT_TYPE);
    ceTestWorld::InitSections(m_oJobSections, "JOBPROVIDER", "JobProvider", sczPsJobProvider::E_SECTION_TYPE);
    ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("WORKPLACE", {"SCZCOJOBPROVIDER"}));
    prototype->AddSection(new sczPsJobProvider());
    ceEntity workplace;
    ASSERT_TRUE(workplace.Init(prototype));
    auto* jobs = dynamic_cast<sczCoJobProvider*>(workplace.GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, jobs);
    TrackDebugDrawStar star;
    // Three workers; the first has no path component and is not counted.
    ceEntity people[3];
    sczCoCitizen citizens[3];
    stCoPath paths[2];
    for (u32 i = 0; i < 3; ++i)
    {
        citizens[i].Create(&people[i], nullptr);
        jobs->GetWorkerSlots().push_back(&citizens[i]);
    }
    stPathfinder finder;
    for (u32 i = 0; i < 2; ++i)
    {
        // The shift by one leaves people[0] without a path: paths[0] belongs to worker 1 and
        // paths[1] to worker 2.
        paths[i].Create(&people[i + 1], nullptr);
        finder.AddPathComponent(&paths[i]);
    }
    paths[0].AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 0, 1), star.junctions[1], star.junctions[2]);
    // This worker gets a second path while the next gets one, so the number of paths (3) differs
    // from the number of drawn members (2).
    paths[0].AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 1, 2), star.junctions[2], star.junctions[3]);
    paths[1].AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 2, 0), star.junctions[3], star.junctions[1]);
    finder.SetInspectedEntity(&workplace);
    mgShape3D shape;
    finder.DrawDebug(shape);
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    // No culture is set on the citizens, and colour 0 is expected for them. Without a culture
    // manager the expected colour is the fixed 255, 0, 255 instead, so the test works in both
    // set-ups.
    const mgColor culture = cultures ? cultures->GetCultureDebugColor(0) : mgColor(255, 0, 255, 255);
    TrackDebugDrawExpectTwoMembersPaths(shape, culture);
    // The slots point at the local citizens. They are emptied first so that disabling and
    // destroying the workplace finds no workers in them.
    jobs->GetWorkerSlots().clear();
    for (stCoPath& component : paths)
        finder.RemovePathComponent(&component);
    // The workplace was initialised from a prototype of the test world, so it is shut down here,
    // while the world still exists.
    workplace.Disable();
    workplace.Destroy();
}

TEST(TrackDebugDraw, ASteppedSearchMarksTheEntriesItsLastStepQueued)
{
    TrackDebugDrawStar star;
    stPathfinder finder;
    stPFSearchParams params;
    params.m_pSrcJunction = star.junctions[0];
    params.m_vuStartVehicles = {0};
    params.m_bIterative = true;
    // An iterative search is only made current by this call. Its steps are taken later, one for
    // each requested frame.
    ASSERT_TRUE(finder.PFSearch(params));
    // A frame without a request steps nothing and marks nothing.
    mgShape3D idle;
    finder.DrawDebug(idle);
    EXPECT_TRUE(idle.GetShapes().empty());
    // The first step expands the centre: its three arms are queued.
    finder.SetIterativeStepRequest(true);
    mgShape3D shape;
    // DrawDebug takes the requested step itself and clears the request, so every further step
    // needs a new one.
    finder.DrawDebug(shape);
    EXPECT_FALSE(finder.IsIterativeStepRequested());
    EXPECT_EQ(3u, finder.GetLastStepPushes());
    ASSERT_EQ(3u, shape.GetShapes().size());
    std::vector<std::string> costs;
    for (u32 i = 0; i < 3; ++i)
    {
        const mgShape3D::Shape& marker = shape.GetShapes()[i];
        EXPECT_EQ(mgShape3D::Shape::E_CUBE, marker.m_eKind);
        EXPECT_EQ(1.5f, marker.m_fSize);
        EXPECT_EQ(mgColor(0, 0, 255, 255), marker.m_Color);
        EXPECT_EQ(1.0f, marker.m_vPoints[0].z);
        // The label one unit above its marker.
        ASSERT_EQ(3u, g_vTrackDebugDrawTexts.size());
        EXPECT_EQ(2.0f, g_vTrackDebugDrawTexts[i].first.z);
        // Text i is compared with marker i, so labels have to be written in the same order as
        // their markers.
        EXPECT_EQ(marker.m_vPoints[0].x, g_vTrackDebugDrawTexts[i].first.x);
        costs.push_back(g_vTrackDebugDrawTexts[i].second);
    }
    // The order in which the arms are queued is left open. Sorting as text matches the numeric
    // order here because all three costs have the same width; "100.00" would sort before "20.00".
    std::sort(costs.begin(), costs.end());
    EXPECT_EQ((std::vector<std::string>{"10.00", "20.00", "30.00"}), costs);
    // Run to its end: no search is current, nothing is marked.
    while (finder.GetCurrentParams())
    {
        // The request must be renewed in each round. Without it DrawDebug would step nothing, the
        // search would stay current and the loop would not end.
        finder.SetIterativeStepRequest(true);
        mgShape3D frame;
        finder.DrawDebug(frame);
    }
    mgShape3D after;
    finder.DrawDebug(after);
    EXPECT_TRUE(after.GetShapes().empty());
}

// Calls the static drawing function directly, without a finder or an entity, so the height offset,
// the colour and the marker switch are the arguments given here.
TEST(TrackDebugDraw, APathIsDrawnAlongItsMetaTracksRaisedPerPairWithMarkers)
{
    TrackDebugDrawStar star;
    // From (10, 0) to the centre over arm 0, then out to (0, 10) over arm 1.
    oxVector<stPathNode2> nodes;
    stPathNode2 node;
    node.m_pJunction = star.junctions[1];
    node.m_pMetaTrack = star.tracks[0];
    nodes.push_back(node);
    node.m_pJunction = star.junctions[0];
    node.m_pMetaTrack = star.tracks[1];
    nodes.push_back(node);
    node.m_pJunction = star.junctions[2];
    // Each node names the metatrack that leads on to the next one, so three nodes make two lines.
    // The node object is reused, and without this reset the last one would keep tracks[1].
    node.m_pMetaTrack = nullptr;
    nodes.push_back(node);
    stPath path;
    path.SetNodes(nodes, star.junctions[1], star.junctions[2]);
    mgShape3D shape;
    // The offset of 1.0 is added to the base height of 0.1, which gives 1.1 for the first
    // metatrack and 1.15 for the second.
    stPathfinder::s_DrawDebugPath(path, mgColor(1, 2, 3), 1.0f, true, shape);
    // Junction metatracks without lanes' tracks run end to end: one line each.
    const std::vector<mgShape3D::Line>& lines = shape.GetLines(); // markers' edges follow each cube
    std::vector<const mgShape3D::Line*> drawn;
    for (const mgShape3D::Line& line : lines)
        if (line.m_FromColor == mgColor(1, 2, 3))
            drawn.push_back(&line);
    ASSERT_EQ(2u, drawn.size());
    EXPECT_TRUE(drawn[0]->m_From == P3f(10, 0, 1.1f));
    EXPECT_TRUE(drawn[0]->m_To == P3f(0, 0, 1.1f));
    EXPECT_FLOAT_EQ(1.15f, drawn[1]->m_From.z);
    // The height was compared on its own just before, so z is set to 0 here and only the place in
    // the plane counts.
    EXPECT_TRUE(P3f(drawn[1]->m_To.x, drawn[1]->m_To.y, 0) == P3f(0, 10, 0));
    ASSERT_EQ(2u, shape.GetShapes().size());
    EXPECT_EQ(mgColor(0, 255, 0, 255), shape.GetShapes()[0].m_Color);
    EXPECT_EQ(0.75f, shape.GetShapes()[0].m_fSize);
    EXPECT_TRUE(shape.GetShapes()[0].m_vPoints[0] == P3f(10, 0, 1.1f));
    EXPECT_EQ(mgColor(255, 0, 0, 255), shape.GetShapes()[1].m_Color);
    // Without markers only the lines.
    mgShape3D plain;
    stPathfinder::s_DrawDebugPath(path, mgColor(1, 2, 3), 0.0f, false, plain);
    EXPECT_TRUE(plain.GetShapes().empty());
    EXPECT_EQ(2u, plain.GetLines().size());
}
