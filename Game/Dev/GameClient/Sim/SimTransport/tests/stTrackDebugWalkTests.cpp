/*
 * Checks the walk search over the metatracks of one connector, from preparing its parameters to
 * the list of points. Prepare looks up the metatracks nearest to the start and target points,
 * PPSearch spreads labels from there, and s_WalkBackLabels follows the labels' predecessors to
 * collect the points. Most tests share a small world of three corners and two metatracks, which
 * also registers its finder as the static one of smtMetaTrack. The tests on labels and positions
 * go below PPSearch and use a metatrack directly with stamps of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "mmPnt.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stPPSearchParams.h"
#include "stPathfinder.h"
#include "stTrafficTestGraph.h"

namespace
{
// A connector listing metatracks it does not own.
class stWalkTestConnector : public stConnectorBase
{
public:
    // Empties the list before the base destructor runs. In the world below the connector outlives
    // the graph that made the metatracks, so by then the pointers may be dropped but not followed.
    ~stWalkTestConnector() override { GetMetaTracks().clear(); }
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

// Corners A (0, 0), B (10, 0), C (10, 10) joined A-B and B-C, one building's
// walkways.
struct TrackDebugWalkWorld
{
    // By default both metatracks carry vehicle 0 and B-C is 10 long. The argument cy moves corner
    // C along y.
    explicit TrackDebugWalkWorld(stTrafficTestLane ab = {{{0, 1.0f}}}, stTrafficTestLane bc = {{{0, 1.0f}}},
                                 f32 cy = 10.0f)
    {
        const P3f corners[3] = {P3f(0, 0, 0), P3f(10, 0, 0), P3f(10, cy, 0)};
        for (u32 i = 0; i < 3; ++i)
        {
            plugs[i].SetPosition(corners[i]);
            junctions[i] = graph.AddJunction();
            junctions[i]->Init(&plugs[i], smtMetaJunction::E_AT_PLUG, &connector);
        }
        tracks[0] = graph.Connect(junctions[0], junctions[1], 10.0f, {ab});
        // The 10.0 stays the same when cy is 25, yet the walk then costs 25 on this metatrack:
        // walking costs come from the positions and not from this value.
        tracks[1] = graph.Connect(junctions[1], junctions[2], 10.0f, {bc});
        connector.GetMetaTracks() = {tracks[0], tracks[1]};
        // The pointer is static and shared by all metatracks, so only one world may exist at a
        // time. The destructor sets it back to null before the finder goes.
        smtMetaTrack::SetPathfinder(&finder);
    }
    ~TrackDebugWalkWorld() { smtMetaTrack::SetPathfinder(nullptr); }

    stWalkTestConnector connector;
    stConnectorPlug plugs[3];
    stTrafficTestGraph graph;
    smtMetaJunction* junctions[3];
    smtMetaTrack* tracks[2];
    stPathfinder finder;
};

void TrackDebugExpectWalk(const std::vector<P3f>& expected, const oxVector<P3f>& got)
{
    // The sizes must agree before the loop indexes both lists. A failed assertion leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(expected[i] == got[i]) << i << ": " << got[i].x << ", " << got[i].y << ", " << got[i].z;
}

TEST(TrackDebugWalk, UntrimmedWalkIsStartTrackPointsAndTarget)
{
    TrackDebugWalkWorld world;
    const P3f start(1, 1, 0), target(9, 9, 0);
    stPPSearchParams params;
    ASSERT_TRUE(params.Prepare(&start, &target, &world.connector, false, true, 0));
    // Prepare points Points at the parameters' own list. That makes PPSearch write the walk there.
    EXPECT_EQ(&params.PointList, params.Points);
    ASSERT_TRUE(world.finder.PPSearch(params));
    // Crossing from A-B to B-C keeps both labels' point at B.
    TrackDebugExpectWalk({start, P3f(0, 0, 0), P3f(10, 0, 0), P3f(10, 0, 0), P3f(10, 10, 0), target}, params.PointList);
}

TEST(TrackDebugWalk, TrimEndsCutsBothLegsInsideTheirSegments)
{
    TrackDebugWalkWorld world;
    const P3f start(3, 1, 0), target(11, 7, 0);
    stPPSearchParams params;
    ASSERT_TRUE(params.Prepare(&start, &target, &world.connector, true, true, 0));
    ASSERT_TRUE(world.finder.PPSearch(params));
    // The start (3, 1) meets A-B at (3, 0) and the target (11, 7) meets B-C at (10, 7). These two
    // points take the place of the corners A and C.
    TrackDebugExpectWalk({start, P3f(3, 0, 0), P3f(10, 0, 0), P3f(10, 0, 0), P3f(10, 7, 0), target}, params.PointList);
}

TEST(TrackDebugWalk, WithoutPointsEveryDestinationComesInAscendingCost)
{
    // From B both ways: C at 25 and A at 10. A destination is not walked
    // through, so both branches start at B.
    TrackDebugWalkWorld world({{{0, 1.0f}}}, {{{0, 1.0f}}}, 25.0f);
    const P3f start(10, 0, 0), target(10, 25, 0);
    stPPSearchParams params;
    ASSERT_TRUE(params.Prepare(&start, &target, &world.connector, false, true, 0));
    // Without a point list PPSearch collects the destinations it reaches in ResultList instead of
    // stopping at a single walk.
    params.Points = nullptr;
    // The dearer destination is listed first, so the ascending result must come from the costs.
    // Index 1 of B-C is corner C, index 0 of A-B is corner A.
    params.DstList = {{world.tracks[1], 1}, {world.tracks[0], 0}};
    ASSERT_TRUE(world.finder.PPSearch(params));
    ASSERT_EQ(2u, params.ResultList.size());
    EXPECT_EQ(world.tracks[0], params.ResultList[0].m_pTrack);
    EXPECT_FLOAT_EQ(10.0f, params.ResultList[0].m_fCost);
    EXPECT_FLOAT_EQ(10.0f, params.ResultList[0].m_fPriority);
    EXPECT_EQ(world.tracks[1], params.ResultList[1].m_pTrack);
    EXPECT_FLOAT_EQ(25.0f, params.ResultList[1].m_fCost);
}

TEST(TrackDebugWalk, RefusedSearches)
{
    tfRecordingLog log;
    TrackDebugWalkWorld world;
    const P3f start(0, 0, 0), target(10, 10, 0);
    {
        // No destination connector: nothing is accepted.
        stPPSearchParams params;
        ASSERT_TRUE(params.Prepare(&start, &target, &world.connector, false, true, 0));
        params.DstConnector = nullptr;
        EXPECT_FALSE(world.finder.PPSearch(params));
        EXPECT_TRUE(params.PointList.empty());
    }
    {
        stPPSearchParams params;
        // Fresh parameters have neither a source connector nor a source junction, and the next
        // call has only the connector. Each is refused with the same error, hence the count of
        // two.
        EXPECT_FALSE(world.finder.PPSearch(params));
        params.SrcConnector = &world.connector;
        EXPECT_FALSE(world.finder.PPSearch(params));
        EXPECT_EQ(2u, log.Count(oxLogType_ERROR,
                                "Invalid stPPSearchParams, you must specify SrcConnector _and_ SrcJunction"));
    }
    {
        // A stepped PFSearch is current: the walk would share its stamp.
        stPFSearchParams stepped;
        stepped.m_pSrcJunction = world.junctions[0];
        stepped.m_vuStartVehicles = {0};
        stepped.m_fMaxCost = 100.0f;
        stepped.m_bIterative = true;
        ASSERT_TRUE(world.finder.PFSearch(stepped));
        stPPSearchParams params;
        ASSERT_TRUE(params.Prepare(&start, &target, &world.connector, false, true, 0));
        const size_t errors = log.Count(oxLogType_ERROR);
        EXPECT_FALSE(world.finder.PPSearch(params));
        EXPECT_EQ(errors + 1, log.Count(oxLogType_ERROR));
        // Steps the search to its end so that it is no longer current. The same parameters are
        // then accepted, so the refusal has not used them up.
        while (world.finder.DoIterativeStep())
        {}
        EXPECT_TRUE(world.finder.PPSearch(params));
    }
}

TEST(TrackDebugWalk, PrepareFailsWhenALookupFindsNoTrack)
{
    TrackDebugWalkWorld world;
    const P3f start(0, 0, 0), target(10, 10, 0);
    stPPSearchParams params;
    // No metatrack carries vehicle 5.
    EXPECT_FALSE(params.Prepare(&start, &target, &world.connector, false, true, 5));
    EXPECT_EQ(nullptr, params.Points);
    stWalkTestConnector empty;
    // Any vehicle is allowed here, so the failure comes only from the connector having no
    // metatracks.
    EXPECT_FALSE(params.Prepare(&start, &target, &empty, false, true, 0xFFFF));
    EXPECT_FALSE(params.Prepare(&start, &target, static_cast<stConnectorBase*>(nullptr), false, true, 0));
    // Any vehicle: the lookups succeed and nothing is restricted.
    ASSERT_TRUE(params.Prepare(&start, &target, &world.connector, false, true, 0xFFFF));
    EXPECT_FALSE(params.VehicleGiven);
    EXPECT_TRUE(params.AllowedVehicles.empty());
    ASSERT_EQ(1u, params.StartVehicles.size());
    EXPECT_EQ(0u, params.StartVehicles[0]);
    // The same parameters went through three failed calls before. Exactly one entry shows that
    // these left nothing behind in the list.
    ASSERT_EQ(1u, params.SrcJunction.size());
    EXPECT_EQ(world.tracks[0], params.SrcJunction[0].m_pTrack);
    EXPECT_EQ(0u, params.SrcJunction[0].m_uIndex);
    ASSERT_EQ(1u, params.DstList.size());
    EXPECT_EQ(world.tracks[1], params.DstList[0].m_pTrack);
    // The target lies on corner C, which is the second position of B-C, hence index 1. The start
    // on corner A gives index 0 of A-B in the same way.
    EXPECT_EQ(1u, params.DstList[0].m_uIndex);
}

TEST(TrackDebugWalk, VehicleGivenAndOneWayEachRefuseAContinuation)
{
    const P3f start(0, 0, 0), target(10, 10, 0);
    struct Case
    {
        const char* m_szName;
        stTrafficTestLane m_Second;
        bool m_bOneWay;
        bool m_bVehicleGiven;
        bool m_bFound;
    };
    // Carries vehicle 2 only, while the walk starts with vehicle 0. It can go on over this
    // metatrack only if the vehicle is not checked.
    stTrafficTestLane carsOnly{{{2, 1.0f}}};
    stTrafficTestLane backwards{{{0, 1.0f}}, strETrackOrientation_REVERT};
    const Case cases[] = {
        {"second carries cars only", carsOnly, true, true, false},
        {"vehicle not checked", carsOnly, true, false, true},
        {"second runs backwards", backwards, true, true, false},
        {"one way not respected", backwards, false, true, true},
    };
    for (const Case& c : cases)
    {
        // The first metatrack carries both vehicles and runs forwards, so only the second one can
        // stop the walk.
        TrackDebugWalkWorld world(stTrafficTestLane{{{0, 1.0f}, {2, 1.0f}}}, c.m_Second);
        stPPSearchParams params;
        ASSERT_TRUE(params.Prepare(&start, &target, &world.connector, false, c.m_bOneWay, 0xFFFF)) << c.m_szName;
        // Prepare was called with 0xFFFF, so its lookups do not filter by vehicle, and it leaves
        // VehicleGiven false. The flag is set by hand afterwards to turn the check on for the
        // search alone.
        params.VehicleGiven = c.m_bVehicleGiven;
        EXPECT_EQ(c.m_bFound, world.finder.PPSearch(params)) << c.m_szName;
    }
}
} // namespace

TEST(TrackDebugWalk, CorruptLabelChainStopsTheWalkBackWithAnError)
{
    tfRecordingLog log;
    TrackDebugWalkWorld world;
    smtMetaTrack* track = world.tracks[0];
    // Labels are stored and read under a stamp, so the walk back below has to be given the same
    // value.
    const u32 stamp = 0x7FFF0001u;
    // Two labels that name each other as predecessor: a loop.
    smtWalkLabel first;
    first.m_uPositionIndex = 0;
    first.m_pPredTrack = track;
    first.m_uPredIndex = 1;
    smtWalkLabel second = first;
    second.m_uPositionIndex = 1;
    second.m_uPredIndex = 0;
    // StoreWalkLabel returns the label's index. The predecessor indices set above are these
    // values, so the loop exists only if the labels really land at 0 and 1.
    ASSERT_EQ(0u, track->StoreWalkLabel(stamp, first));
    ASSERT_EQ(1u, track->StoreWalkLabel(stamp, second));
    oxVector<P3f> points;
    // Starts at label 1 with a limit of 2 labels. It visits 1 and 0, would come back to 1 and
    // gives up there, keeping the two points found so far.
    EXPECT_FALSE(stPathfinder::s_WalkBackLabels(track, 1, stamp, 2, points));
    EXPECT_EQ(2u, points.size());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR,
                            "PPSearch: the label chain is longer than the labels stored, the walk back stops"));
    // A sound chain ends at the label without predecessor.
    second.m_pPredTrack = nullptr;
    // Storing again for the same position replaces the label, so the index is 1 once more and not
    // 2. The chain is now 0, then 1, then the end.
    ASSERT_EQ(1u, track->StoreWalkLabel(stamp, second));
    points.clear();
    EXPECT_TRUE(stPathfinder::s_WalkBackLabels(track, 0, stamp, 2, points));
    EXPECT_EQ(2u, points.size());
    // Still the one error from the loop, so the complete chain logged nothing, although it is
    // exactly as long as the limit.
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}

TEST(TrackDebugWalk, WalkPositionsAreReadAgainWhenAnEndMoves)
{
    TrackDebugWalkWorld world;
    smtMetaTrack* track = world.tracks[1];
    track->BeginWalk(0x7FFF0101u);
    ASSERT_EQ(2u, track->GetWalkPositionCount());
    EXPECT_TRUE(track->GetWalkPosition(1) == P3f(10, 10, 0));
    // The graph is as it was, but the end metajunction moved with its plug.
    world.plugs[2].SetPosition(P3f(10, 25, 0));
    // A new stamp begins a new walk, and this is when the positions are read from the plugs again.
    track->BeginWalk(0x7FFF0102u);
    EXPECT_TRUE(track->GetWalkPosition(1) == P3f(10, 25, 0));
    // A walk over the moved corner ends there and measures the new length.
    const P3f start(0, 0, 0), target(10, 25, 0);
    stPPSearchParams params;
    ASSERT_TRUE(params.Prepare(&start, &target, &world.connector, false, true, 0));
    ASSERT_TRUE(world.finder.PPSearch(params));
    // Start and target lie exactly on the corners A and C and are not added a second time, which
    // leaves four points instead of six. B still appears twice, once for each metatrack.
    TrackDebugExpectWalk({P3f(0, 0, 0), P3f(10, 0, 0), P3f(10, 0, 0), P3f(10, 25, 0)}, params.PointList);
}
