/*
 * Builds paths over a small junction graph and puts them through their whole life: made from a
 * search result, broken by a removed track, repaired, restored from saved waypoints and cleared.
 * After each step the tests compare two views that have to agree, the path's own node list and
 * what the tracks record about it (listed paths, step count, lane load). A result names a label by
 * junction and index, and the tests turn it into a path before they search again. Where several
 * paths are in play, an stCoPath holds them and the world's finder repairs or restores them. A few
 * tests check plain helpers such as orientation tables, polygon areas and gap budgets.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "mmPnt.h"
#include "stCoPath.h"
#include "stConnectorBase.h"
#include "stPFMetaNode.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stPathTestWorld.h"
#include "stTrafficTestGraph.h"
#include "cbSave.h"
#include "strJunctionTraffic.h"
#include "strTrackManager.h"

namespace
{
struct TrafficSearchPath : sbSimTest
{
    static std::string Golden(const char* file) { return tfGoldenPath("SimTransport", file); }
    // Each test runs on a fixture object of its own, so a count taken from this log covers the
    // messages of that test alone.
    tfRecordingLog m_Log;
};

// A single node is a valid path whose start and destination are the same junction. Its length is 0
// but its cost is FLT_MAX, so a caller can't take FLT_MAX as a sign of an invalid path, nor add
// the cost up unchecked.
TEST_F(TrafficSearchPath, OneNodeHasNoLengthAndNoCost)
{
    stPathWorld world;
    stPath path;
    stPathNode2 node;
    node.m_pJunction = world.junctions[0];
    path.SetNodes({node}, world.junctions[0], world.junctions[0]);
    EXPECT_FALSE(path.IsInvalid());
    EXPECT_EQ(0.0f, path.ComputeLength());
    EXPECT_EQ(FLT_MAX, path.ComputeCost());
}

TEST_F(TrafficSearchPath, NoResultLeavesThePathEmpty)
{
    stPathWorld world;
    stPath path;
    stPFMetaNode none;
    none.m_pJunction = world.junctions[0];
    // The junction is real, but the index refers to no label. That alone must keep the path empty.
    none.m_uIndex = stPFMetaNode::E_NO_INDEX;
    path.SetFromSearchResult(none, false);
    EXPECT_TRUE(path.IsInvalid());
    EXPECT_TRUE(path.GetNodes(true).empty());
    // Addresses are compared, not contents: an empty path hands out the finder's one shared empty
    // list.
    EXPECT_EQ(&stPathfinder::s_GetEmptyNodes(), &path.GetNodes(true));
}

TEST_F(TrafficSearchPath, ResultBuildsNodesAndLoadsTheTracks)
{
    stPathWorld world;
    stPath path;
    path.SetFromSearchResult(world.Find(0, 3, 0), false);
    ASSERT_FALSE(path.IsInvalid());
    const std::vector<smtMetaJunction*> expected = {world.junctions[0], world.junctions[1], world.junctions[2],
                                                    world.junctions[3]};
    EXPECT_EQ(expected, world.Sequence(path));
    EXPECT_EQ(0, path.GetStartVehicleType());
    // For vehicle type 0 cost and length come out equal here. A node's m_fCost is the running cost
    // up to that node: 20 at the third junction, after a - b and b - c, which leaves 10 for c - d.
    EXPECT_FLOAT_EQ(30.0f, path.ComputeLength());
    EXPECT_FLOAT_EQ(30.0f, path.ComputeCost());
    EXPECT_FLOAT_EQ(20.0f, path.GetNodeList()[2].m_fCost);
    for (smtMetaTrack* track : {world.ab, world.bc, world.cd})
    {
        EXPECT_TRUE(track->HasPath(&path));
        EXPECT_EQ(1u, track->GetPathStepCount());
        EXPECT_EQ(1u, path.CountNodesOn(track));
    }
    EXPECT_EQ(0u, world.be->GetPathStepCount());

    // With no track given, the whole path is dropped, and every track it ran on must lose the
    // listing, the step and the lane load together.
    path.Clear(nullptr, false, false);
    EXPECT_TRUE(path.IsInvalid());
    for (smtMetaTrack* track : {world.ab, world.bc, world.cd})
    {
        EXPECT_FALSE(track->HasPath(&path));
        EXPECT_EQ(0u, track->GetPathStepCount());
        EXPECT_EQ(0u, track->GetLane(0)->GetCount());
    }
}

// The kind of a path decides what a removed track does to it. Citizen and resource paths keep all
// four nodes as a broken path that can be repaired later; the other two kinds tested lose their
// nodes at once. Both outcomes count as invalid, so IsBroken is what tells them apart.
TEST_F(TrafficSearchPath, ClearWithARemovedTrackByKind)
{
    struct Case
    {
        stEPathKind m_eKind;
        bool m_bKeepsNodes;
    };
    const Case cases[] = {{stEPathKind_CITIZEN, true},
                          {stEPathKind_RESOURCE, true},
                          {stEPathKind_AUTOMATICROUTE, false},
                          {stEPathKind_PARKENTRANCE, false}};
    for (const Case& c : cases)
    {
        stPathWorld world;
        stPath path;
        path.SetFromSearchResult(world.Find(0, 3, 0), false);
        path.SetKind(c.m_eKind);
        path.Clear(world.bc, false, false);
        EXPECT_TRUE(path.IsInvalid()) << c.m_eKind;
        EXPECT_EQ(c.m_bKeepsNodes, path.IsBroken()) << c.m_eKind;
        EXPECT_EQ(c.m_bKeepsNodes ? 4u : 0u, path.GetNodeList().size()) << c.m_eKind;
        EXPECT_FALSE(world.bc->HasPath(&path));
        // Only the removed track forgets a broken path.
        EXPECT_EQ(c.m_bKeepsNodes, world.ab->HasPath(&path)) << c.m_eKind;
    }
}

TEST_F(TrafficSearchPath, OrientationTables)
{
    using O = strETrackOrientation;
    const O n = strETrackOrientation_NONE, f = strETrackOrientation_NORMAL, r = strETrackOrientation_REVERT,
            b = strETrackOrientation_BOTH;
    // Inverse swaps the two single directions and leaves NONE and BOTH as they are.
    const O inverse[][2] = {{n, n}, {f, r}, {r, f}, {b, b}};
    for (const auto& row : inverse)
        EXPECT_EQ(row[1], Inverse(row[0])) << row[0];
    // Merge acts as a union: NONE adds nothing, NORMAL with REVERT gives BOTH, and BOTH absorbs
    // the rest.
    const O merge[][3] = {{n, r, r}, {r, n, r}, {n, n, n}, {f, r, b}, {f, f, f}, {r, r, r}, {b, f, b}, {n, b, b}};
    for (const auto& row : merge)
        EXPECT_EQ(row[2], Merge(row[0], row[1])) << row[0] << " " << row[1];
}

TEST_F(TrafficSearchPath, PolygonAreas)
{
    const oxVector<P2f> counter = {P2f(0, 0), P2f(1, 0), P2f(1, 1), P2f(0, 1)};
    const oxVector<P2f> clockwise = {P2f(0, 0), P2f(0, 1), P2f(1, 1), P2f(1, 0)};
    // The area carries no sign, so the winding order of the corners doesn't matter.
    EXPECT_FLOAT_EQ(1.0f, PolygonArea2D(counter));
    EXPECT_FLOAT_EQ(1.0f, PolygonArea2D(clockwise));
    // Two points enclose nothing, which gives exactly 0 rather than an error.
    EXPECT_EQ(0.0f, PolygonArea2D({P2f(0, 0), P2f(3, 4)}));
    // Heights are ignored: seen from above, the legs are 4 and 3, so the area is 4 * 3 / 2 = 6.
    // Measured in its own tilted plane the triangle would have 14.5.
    const oxVector<P3f> triangle = {P3f(0, 0, 5), P3f(4, 0, -2), P3f(0, 3, 9)};
    EXPECT_FLOAT_EQ(6.0f, PolygonArea3D(triangle));
}

// The handle is shared and may outlive both the path's contents and the path itself. Clearing or
// destroying the path therefore has to null the handle's back pointer, and a cleared path gives
// out a new handle instead of reviving the old one.
TEST_F(TrafficSearchPath, PathVectorIsCutLoose)
{
    stPathWorld world;
    auto path = std::make_unique<stPath>();
    path->SetFromSearchResult(world.Find(0, 2, 0), false);
    std::shared_ptr<stPathVector> handle = path->GetPathVector();
    EXPECT_EQ(handle, path->GetPathVector());
    EXPECT_TRUE(handle->IsValid());
    path->Clear(nullptr, false, false);
    EXPECT_EQ(nullptr, handle->GetPath());
    std::shared_ptr<stPathVector> second = path->GetPathVector();
    EXPECT_NE(handle, second);
    path.reset();
    EXPECT_EQ(nullptr, second->GetPath());
    EXPECT_FALSE(second->IsValid());
}

TEST_F(TrafficSearchPath, EmptyComponent)
{
    stCoPath component;
    // A component without paths reports an invalid path, so true here doesn't mean that there is a
    // path to mend.
    EXPECT_TRUE(component.HasInvalidPath());
    EXPECT_EQ(0.0f, component.ComputeTotalCost());
    EXPECT_EQ(nullptr, component.FindPath(0));
}

TEST_F(TrafficSearchPath, ComponentFindsAndCosts)
{
    stPathWorld world;
    stCoPath component;
    const stPFMetaNode toD = world.Find(0, 3, 0);
    stPath* first = component.AddPath(toD.m_pJunction, toD.m_uIndex);
    const stPFMetaNode toC = world.Find(0, 2, 2);
    stPath* second = component.AddPath(toC.m_pJunction, toC.m_uIndex);
    // One result can make several paths as long as no other search has run in between.
    stPath* third = component.AddPath(toC.m_pJunction, toC.m_uIndex);
    // Two paths share id 0 on purpose: the look-up must return the one added first, and sorting
    // must keep it ahead of its twin while id 1 moves to the end.
    first->SetId(1);
    second->SetId(0);
    third->SetId(0);
    EXPECT_EQ(second, component.FindPath(0));
    EXPECT_FALSE(component.HasInvalidPath());
    // Type 0 pays 30 to reach d. Type 2 pays 5 to reach c, where type 0 would have paid 20, and
    // two such paths are held.
    EXPECT_FLOAT_EQ(30.0f + 5.0f + 5.0f, component.ComputeTotalCost());
    component.SortPathsById();
    EXPECT_EQ(first, component.GetPaths()[2]);
    EXPECT_EQ(second, component.GetPaths()[0]);
    EXPECT_EQ(3u, world.ab->GetPathStepCount()); // one walk and two drives

    // A path held by no component is not freed here.
    stPath stranger;
    EXPECT_FALSE(component.RemovePath(&stranger));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Path component: a path it does not hold is not removed"));
    EXPECT_TRUE(component.RemovePath(first));
    EXPECT_EQ(2u, component.GetPaths().size());
    component.ClearPaths();
    EXPECT_EQ(0u, world.ab->GetPathStepCount());
    EXPECT_EQ(0u, world.ab->GetLane(0)->GetCount());
}

TEST_F(TrafficSearchPath, GapBudgets)
{
    // Each pair is a gap's value and its budget. The budget is one and a half times the value but
    // at least 50: 100 gives 150 and 40 gives 60, while 33 would give 49.5 and is raised to 50. A
    // value of 0 is a case apart and gets 900.
    const f32 cases[][2] = {{0.0f, 900.0f}, {20.0f, 50.0f}, {100.0f, 150.0f}, {33.0f, 50.0f}, {40.0f, 60.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c[1], stPathfinder::GetGapBudget(c[0])) << c[0];
}

TEST_F(TrafficSearchPath, SharedGapIsSearchedOnce)
{
    stPathWorld world;
    stCoPath component;
    std::vector<stPath*> paths;
    for (u32 i = 0; i < 2; ++i)
    {
        const stPFMetaNode result = world.Find(0, 3, 0);
        paths.push_back(component.AddPath(result.m_pJunction, result.m_uIndex));
        paths.back()->ComputeCost();
    }
    // The track leaves the graph before the paths are told, so the repair search can't choose it
    // again.
    world.Remove(world.bc);
    for (stPath* path : paths)
        path->Clear(world.bc, false, false);
    // The return value counts gaps searched, not paths mended: both paths miss the same stretch
    // from b to c, so one search over e serves them both.
    EXPECT_EQ(1u, world.finder.RepairPaths({paths[0], paths[1]}));
    const std::vector<smtMetaJunction*> expected = {world.junctions[0], world.junctions[1], world.junctions[4],
                                                    world.junctions[2], world.junctions[3]};
    for (stPath* path : paths)
    {
        EXPECT_FALSE(path->IsInvalid());
        EXPECT_EQ(expected, world.Sequence(*path));
        EXPECT_TRUE(world.be->HasPath(path));
    }
    EXPECT_EQ(2u, world.ec->GetPathStepCount());
}

TEST_F(TrafficSearchPath, LaterGapsShift)
{
    stPathWorld world;
    stCoPath component;
    const stPFMetaNode result = world.Find(0, 3, 0);
    stPath* path = component.AddPath(result.m_pJunction, result.m_uIndex);
    path->ComputeCost();
    // Two gaps with a linked node between them: the first repair adds a
    // node, so the second gap's nodes have moved by one.
    for (smtMetaTrack* track : {world.ab, world.cd})
    {
        world.Remove(track);
        path->Clear(track, false, false);
    }
    EXPECT_EQ(2u, world.finder.RepairPaths({path}));
    ASSERT_FALSE(path->IsInvalid());
    // The first repair inserts g between a and b, which moves c from index 2 to 3. A second gap
    // still addressed by its old index would be spliced in one node too early.
    const std::vector<smtMetaJunction*> expected = {world.junctions[0], world.junctions[6], world.junctions[1],
                                                    world.junctions[2], world.junctions[5], world.junctions[3]};
    EXPECT_EQ(expected, world.Sequence(*path));
    // The last node is left out, since no track follows it.
    for (size_t i = 0; i + 1 < path->GetNodeList().size(); ++i)
        EXPECT_NE(nullptr, path->GetNodeList()[i].m_pMetaTrack) << i;
}

TEST_F(TrafficSearchPath, ARepairedSpanLeavesTheTracksItNoLongerRuns)
{
    // The last gap of a path is searched from the linked node before it, which the repair
    // replaces too. Whether the new way runs that node's track again (b - c - f - d) or not
    // (b - e - c - f - d, b - c being out of the graph already while the path still listed
    // it), each track lists the path and carries its load exactly as the repaired nodes ride
    // it; a path deleted afterwards is then listed by no track.
    const struct
    {
        bool m_bBcOut;
        std::vector<u32> m_vExpected;
    } cases[] = {{false, {0, 1, 2, 5, 3}}, {true, {0, 1, 4, 2, 5, 3}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_bBcOut ? "b - c out of the graph" : "b - c still in it");
        stPathWorld world;
        // Held by pointer so that the component, and the path with it, can be destroyed while the
        // world's tracks are still there to be asked.
        auto component = std::make_unique<stCoPath>();
        const stPFMetaNode result = world.Find(0, 3, 0);
        stPath* path = component->AddPath(result.m_pJunction, result.m_uIndex);
        path->ComputeCost();
        world.Remove(world.cd);
        path->Clear(world.cd, false, false);
        // The path isn't told of this removal, unlike that of c - d, so it enters the repair with
        // a node that still runs on b - c.
        if (c.m_bBcOut)
            world.Remove(world.bc);
        EXPECT_EQ(1u, world.finder.RepairPaths({path}));
        ASSERT_FALSE(path->IsInvalid());
        std::vector<smtMetaJunction*> expected;
        for (u32 i : c.m_vExpected)
            expected.push_back(world.junctions[i]);
        EXPECT_EQ(expected, world.Sequence(*path));
        const std::pair<const char*, smtMetaTrack*> tracks[] = {
            {"a - b", world.ab}, {"b - c", world.bc}, {"c - d", world.cd}, {"b - e", world.be}, {"e - c", world.ec},
            {"c - f", world.cf}, {"f - d", world.fd}, {"a - g", world.ag}, {"g - b", world.gb}};
        for (const auto& [name, track] : tracks)
        {
            // The repaired nodes are the yardstick: a track must list the path exactly when at
            // least one node rides it, and count one step for each such node.
            const u32 rides = path->CountNodesOn(track);
            EXPECT_EQ(rides != 0, track->HasPath(path)) << name;
            EXPECT_EQ(rides, track->GetPathStepCount()) << name;
        }
        component.reset();
        // Gathers over all nine tracks. The path is gone by now, so the list is only tested for
        // emptiness and its pointers are never followed.
        oxVector<stPath*> listed;
        for (const auto& [name, track] : tracks)
        {
            EXPECT_EQ(0u, track->GetPathStepCount()) << name;
            track->CollectPaths(listed);
        }
        EXPECT_TRUE(listed.empty());
    }
}

TEST_F(TrafficSearchPath, RestoreFollowsTheWaypoints)
{
    // Saved along the detour b - e - c although b - c is shorter: the
    // restored path keeps to the waypoints' connectors.
    stPathWorld world;
    // The destination is a stop along c - d with a connector of its own.
    stPathTestConnector stopOwner;
    strJunctionTraffic* stop = world.graph.AddJunction<strJunctionTraffic>();
    stop->Init(nullptr, 0, &stopOwner);
    stop->SetMetaTrack(world.cd);
    stop->SetDistance(5.0f);
    world.cd->AddIntermediate(stop);
    // Waypoints name connectors, not junctions, so each connector must know its junction before
    // the restore can turn the saved list into a route.
    for (u32 i = 0; i < world.junctions.size(); ++i)
        world.connectors[i]->AddMetaJunction(world.junctions[i]);
    stCoPath component;
    // The component takes ownership of the new path; the test never deletes it.
    stPath* path = component.AdoptPath(new stPath(&component));
    const u32 order[] = {0, 1, 4, 2};
    for (u32 i : order)
        path->GetCompressed().push_back({0, 0xFFFF, world.connectors[i].get()});
    path->GetCompressed().push_back({0, 0xFFFF, &stopOwner});
    world.finder.AddPathComponent(&component);
    world.finder.RestoreAllPaths(false);
    ASSERT_FALSE(path->IsInvalid());
    const std::vector<smtMetaJunction*> expected = {world.junctions[0], world.junctions[1], world.junctions[4],
                                                    world.junctions[2], stop};
    EXPECT_EQ(expected, world.Sequence(*path));
    EXPECT_TRUE(path->GetCompressed().empty());
    // The final 5 is the stop's distance along c - d: a path that ends at a stop counts only the
    // part of the track up to it.
    EXPECT_FLOAT_EQ(10.0f + 8.0f + 8.0f + 5.0f, path->ComputeLength());
    EXPECT_TRUE(world.be->HasPath(path));
    EXPECT_FALSE(world.bc->HasPath(path));
    // The finder must not be left ignoring saturation once the restore is over.
    EXPECT_FALSE(world.finder.GetIgnoreSaturation());
    for (auto& connector : world.connectors)
        connector->GetMetaJunctions().clear();
}

TEST_F(TrafficSearchPath, UnrepairableGapClearsItsPaths)
{
    stPathWorld world;
    stCoPath component;
    const stPFMetaNode result = world.Find(0, 3, 0);
    stPath* path = component.AddPath(result.m_pJunction, result.m_uIndex);
    path->ComputeCost();
    // Both ways out of a are taken away, the direct one and the one over g. Only a - b is then
    // reported to the path, which never ran on a - g.
    for (smtMetaTrack* track : {world.ab, world.ag})
        world.Remove(track);
    path->Clear(world.ab, false, false);
    // A search that fails is counted as well. The path is then given up whole: although b - c - d
    // is still intact, its nodes go and b - c gets its step back.
    EXPECT_EQ(1u, world.finder.RepairPaths({path}));
    EXPECT_TRUE(path->IsInvalid());
    EXPECT_TRUE(path->GetNodeList().empty());
    EXPECT_EQ(0u, world.bc->GetPathStepCount());
}
} // namespace

// The track manager's load fix-up ends by restoring the saved paths: saves
// from version 20 on; those of version 19 keep their waypoints.
TEST_F(TrafficSearchPath, LoadFixUpRestoresThePathsOfRepairedSaves)
{
    const struct
    {
        s32 version;
        bool restored;
    } cases[] = {{19, false}, {20, true}, {34, true}, {37, true}};
    // Versions 19 and 20 sit on either side of the limit; the later ones show that the restore
    // isn't tied to a single version.
    for (const auto& c : cases)
    {
        stPathWorld world;
        strTrackManager tracks;
        stCoPath component;
        stPath* path = component.AdoptPath(new stPath(&component));
        for (u32 i : {0u, 1u, 2u})
            path->GetCompressed().push_back({0, 0xFFFF, world.connectors[i].get()});
        for (u32 i = 0; i < world.junctions.size(); ++i)
            world.connectors[i]->AddMetaJunction(world.junctions[i]);
        world.finder.AddPathComponent(&component);
        cbSave save(c.version, 0);
        // The track manager is given only the save, yet the call has to reach the component
        // registered with the world's finder.
        tracks.RunLoadFixUp(&save);
        // A restore takes the waypoints up, whatever its search finds.
        EXPECT_EQ(c.restored, path->GetCompressed().empty()) << c.version;
        // The component is declared after the world and so is destroyed before it; it is taken out
        // of the finder while both still exist.
        world.finder.RemovePathComponent(&component);
        for (auto& connector : world.connectors)
            connector->GetMetaJunctions().clear();
    }
}
