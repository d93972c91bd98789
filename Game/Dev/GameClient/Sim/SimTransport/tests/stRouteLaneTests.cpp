/*
 * Tests the route lane, a metatrack that belongs to one leg of a transport line and counts the
 * paths riding on it. The world struct lays out the line: Leg makes a leg with its lane, Ride puts
 * a traveller on a chain of metatracks, and Steps reads the traveller's nodes back as junction
 * indices for comparison. The tests create and replace lanes, move their ends, measure congestion,
 * merge several steps into one ride and restore loaded paths. Both directions are checked
 * throughout: what the traveller's nodes say, and what the lane has registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stRouteLane.h"
#include "stRouteStop.h"
#include "stTrafficTestGraph.h"

namespace
{
// A line through stops A, B, C, D served at junctions j1 .. j4, with a walk
// j0 - j1 before it and j4 - j5 after it. Each leg is a path of the line
// with its own route lane.
struct stRouteLaneWorld
{
    // Stop s is served at junction s + 1, so stop B (1) lies at j2.
    enum
    {
        A,
        B,
        C,
        D
    };

    stRouteLaneWorld()
    {
        for (u32 i = 0; i < 6; ++i)
            j.push_back(graph.AddJunction());
        walkIn = graph.Connect(j[0], j[1], 5.0f, {stTrafficTestLane{}});
        // Runs beside the leg from B to C, between the same two junctions, but is no lane of the
        // line.
        walkMid = graph.Connect(j[2], j[3], 5.0f, {stTrafficTestLane{}});
        walkOut = graph.Connect(j[4], j[5], 5.0f, {stTrafficTestLane{}});
        for (u32 s = 0; s < 4; ++s)
            route.AddStop(Stop(s));
    }

    stRouteStop* Stop(u32 s) { return &stops[s]; }

    // A valid leg of the line from stop a to stop b.
    stRouteLane* Leg(u32 a, u32 b)
    {
        // A leg from B to C runs from j2 to j3. The nodes have to be set before the lane is asked
        // for, since a path without nodes is invalid and gets none.
        auto leg = std::make_unique<stPath>();
        stPathNode2 node;
        node.m_pJunction = j[a + 1];
        leg->SetNodes({node}, j[a + 1], j[b + 1]);
        leg->SetKind(stEPathKind_GEMROUTE);
        leg->CreateRouteLane(&route, Stop(a), Stop(b));
        legs.push_back(std::move(leg));
        // The newest leg is at the back, and tests reach the lane's path through legs.back(). The
        // legs are held by pointer, so the paths stay where they are as the list grows.
        return legs.back()->GetRouteLane();
    }

    // Sets the traveller's nodes (junction index, metatrack) and registers
    // them with their metatracks, as a search result would.
    void Ride(stPath& path, const std::vector<std::pair<u32, smtMetaTrack*>>& steps)
    {
        // The last step carries a null metatrack and only marks the arrival. The list must not be
        // empty, since its first and last nodes give the path's ends.
        oxVector<stPathNode2> nodes;
        for (const auto& [junction, track] : steps)
        {
            stPathNode2 node;
            node.m_pJunction = j[junction];
            node.m_pMetaTrack = track;
            nodes.push_back(node);
        }
        path.SetNodes(nodes, nodes.front().m_pJunction, nodes.back().m_pJunction);
        // Each metatrack is told the junction of the next node as the place where the path leaves
        // it, so the last node has nothing to register.
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            if (nodes[i].m_pMetaTrack)
                nodes[i].m_pMetaTrack->AddPath(&path, nodes[i], nodes[i + 1].m_pJunction);
    }

    std::vector<std::pair<u32, smtMetaTrack*>> Steps(const stPath& path) const
    {
        std::vector<std::pair<u32, smtMetaTrack*>> out;
        for (const stPathNode2& node : path.GetNodeList())
        {
            // The value 99 stands for a junction outside this world, so an unexpected node shows
            // up in the comparison.
            u32 index = 99;
            for (u32 i = 0; i < j.size(); ++i)
                if (j[i] == node.m_pJunction)
                    index = i;
            out.emplace_back(index, node.m_pMetaTrack);
        }
        return out;
    }

    stTrafficTestGraph graph;
    std::vector<smtMetaJunction*> j;
    smtMetaTrack *walkIn = nullptr, *walkMid = nullptr, *walkOut = nullptr;
    std::array<stRouteStop, 4> stops;
    stCoTransportRoute route;
    // Declared last and so destroyed first, while the route, the stops and the junctions that the
    // lanes refer to still exist.
    std::vector<std::unique_ptr<stPath>> legs;
};

struct TrafficSearchRouteLane : sbSimTest
{
    tfRecordingLog m_Log;
};

TEST_F(TrafficSearchRouteLane, CreateBindsTheLaneToTheLeg)
{
    stRouteLaneWorld world;
    stRouteLane* lane = world.Leg(stRouteLaneWorld::B, stRouteLaneWorld::C);
    ASSERT_NE(nullptr, lane);
    // B is stop 1, so the lane starts at j2 and ends at j3.
    EXPECT_EQ(world.j[2], lane->GetEnd(0));
    EXPECT_EQ(world.j[3], lane->GetEnd(1));
    EXPECT_EQ(world.Stop(1), lane->GetStop(0));
    EXPECT_EQ(world.Stop(2), lane->GetStop(1));
    EXPECT_EQ(&world.route, lane->GetRoute());
    EXPECT_EQ(world.legs.back().get(), lane->GetPath());
    EXPECT_EQ(nullptr, lane->GetOwner());
    EXPECT_TRUE(lane->IsKindOf(stRouteLane::E_KIND_ROUTE_LANE));
    EXPECT_TRUE(lane->IsKindOf(0));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));

    // An invalid path gets no lane and says nothing.
    stPath empty;
    empty.CreateRouteLane(&world.route, world.Stop(0), world.Stop(1));
    EXPECT_EQ(nullptr, empty.GetRouteLane());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

// A missing route, or a stop at either end that is not on the route, costs exactly one error and
// leaves the leg's present lane alone.
TEST_F(TrafficSearchRouteLane, BadLaneRequestsAreRefused)
{
    stRouteLaneWorld world;
    stRouteLane* lane = world.Leg(stRouteLaneWorld::A, stRouteLaneWorld::B);
    stPath& leg = *world.legs.back();
    stRouteStop foreignStop;
    struct Case
    {
        stCoTransportRoute* route;
        stRouteStop* from;
        stRouteStop* to;
    } cases[] = {
        {nullptr, world.Stop(0), world.Stop(1)},
        {&world.route, &foreignStop, world.Stop(1)},
        {&world.route, world.Stop(0), &foreignStop},
    };
    for (const Case& c : cases)
    {
        const size_t before = m_Log.Count(oxLogType_ERROR);
        leg.CreateRouteLane(c.route, c.from, c.to);
        // c refers into the array, so the pointer difference is the index of the case.
        EXPECT_EQ(before + 1, m_Log.Count(oxLogType_ERROR)) << "case " << (&c - cases);
        // The lane the leg had stays.
        EXPECT_EQ(lane, leg.GetRouteLane()) << "case " << (&c - cases);
    }
}

TEST_F(TrafficSearchRouteLane, NewLaneClearsTheRidersOfTheOld)
{
    stRouteLaneWorld world;
    stPath rider;
    rider.SetKind(stEPathKind_CITIZEN);
    stRouteLane* old = world.Leg(stRouteLaneWorld::A, stRouteLaneWorld::B);
    // The rider walks from j0 to j1 and rides the old lane to j2, so it is registered with two
    // metatracks and only one of them is about to go.
    world.Ride(rider, {{0, world.walkIn}, {1, old}, {2, nullptr}});
    EXPECT_EQ(1u, old->GetPathStepCount());
    // From here on old is no longer used; the checks read the rider and the leg instead.
    world.legs.back()->CreateRouteLane(&world.route, world.Stop(0), world.Stop(1));
    EXPECT_NE(nullptr, world.legs.back()->GetRouteLane());
    // The citizen keeps its nodes until the path finder repairs it.
    EXPECT_TRUE(rider.IsBroken());
    // Only the step on the replaced lane loses its metatrack. The walk before it stays registered,
    // so a broken path can still be listed elsewhere.
    EXPECT_EQ(nullptr, rider.GetNodeList()[1].m_pMetaTrack);
    EXPECT_TRUE(world.walkIn->HasPath(&rider));
    // Taken off its metatracks by hand, so that none of them is left listing a path that is about
    // to be destroyed.
    rider.Clear(nullptr, false, false);
}

TEST_F(TrafficSearchRouteLane, MovingTheEndsMovesTheRiders)
{
    stRouteLaneWorld world;
    stPath rider;
    stRouteLane* lane = world.Leg(stRouteLaneWorld::B, stRouteLaneWorld::C);
    world.Ride(rider, {{0, world.walkIn}, {2, lane}, {3, world.walkMid}, {4, nullptr}});
    // The lane ran from j2 to j3 and now runs from j1 to j4. The rider's boarding node moves from
    // 2 to 1 and the node after it from 3 to 4, while the metatracks in both nodes stay the same.
    lane->SetEnds(world.j[1], world.j[4]);
    using Steps = std::vector<std::pair<u32, smtMetaTrack*>>;
    EXPECT_EQ((Steps{{0, world.walkIn}, {1, lane}, {4, world.walkMid}, {4, nullptr}}), world.Steps(rider));
    rider.Clear(nullptr, false, false);
}

TEST_F(TrafficSearchRouteLane, CongestionAndImpact)
{
    stRouteLaneWorld world;
    stRouteLane* lane = world.Leg(stRouteLaneWorld::A, stRouteLaneWorld::B);
    std::vector<std::unique_ptr<stPath>> riders;
    struct Case
    {
        u32 capacity;
        u32 riders;
        // Riders divided by capacity, capped at 1: 2 of 4 gives 0.5, and 8 of 4 gives 1, not 2. A
        // capacity of 0 must not divide: it gives 0 without riders and 1 with any.
        f32 congestion;
    } cases[] = {{4, 0, 0.0f}, {4, 2, 0.5f}, {4, 8, 1.0f}, {0, 0, 0.0f}, {0, 1, 1.0f}, {3, 3, 1.0f}};
    for (const Case& c : cases)
    {
        // Riders carry over from case to case, so the list grows or shrinks to the wanted number.
        while (riders.size() < c.riders)
        {
            riders.push_back(std::make_unique<stPath>());
            world.Ride(*riders.back(), {{1, lane}, {2, nullptr}});
        }
        while (riders.size() > c.riders)
        {
            // Cleared before it is destroyed, so that the lane's count falls with the list.
            riders.back()->Clear(nullptr, false, false);
            riders.pop_back();
        }
        // The capacity belongs to the route, and the lane has to follow a change made after its
        // riders got on.
        world.route.SetCapacity(c.capacity);
        EXPECT_EQ(c.riders, lane->GetPathStepCount()) << "case " << (&c - cases);
        EXPECT_FLOAT_EQ(c.congestion, lane->GetCongestion()) << "case " << (&c - cases);
    }
    world.route.SetTrafficImpact(7);
    EXPECT_EQ(7u, lane->GetTrafficImpact());
    // Without a route the lane falls back to an impact of 1 and no congestion.
    stRouteLane unbound;
    EXPECT_EQ(1u, unbound.GetTrafficImpact());
    EXPECT_EQ(0.0f, unbound.GetCongestion());
    for (auto& rider : riders)
        rider->Clear(nullptr, false, false);
}

TEST_F(TrafficSearchRouteLane, RidingTheLineBecomesOneStep)
{
    using Steps = std::vector<std::pair<u32, smtMetaTrack*>>;
    enum
    {
        A,
        B,
        C,
        D
    };
    struct Case
    {
        const char* name;
        u32 from, to;         // stops
        u32 laneFrom, laneTo; // the ridden lane, a leg of the line
        bool walkBetween;     // the traveller gets off at C and walks to D's junction
        bool longFirstLane;   // the traveller's first lane runs A to C
        u32 expectLanePaths;  // steps on the ridden lane afterwards
    } cases[] = {
        {"A to C", A, C, A, C, false, false, 1},
        {"B to D", B, D, B, D, false, false, 1},
        {"leaves before the lane ends", A, B, A, B, false, true, 1},
        {"boards nowhere", D, D, C, D, false, false, 0},
        {"a walk breaks the span", A, D, A, D, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stRouteLaneWorld world;
        stPath traveller;
        traveller.SetKind(stEPathKind_CITIZEN);
        stRouteLane* ab = world.Leg(A, B);
        stRouteLane* bc = world.Leg(B, C);
        stRouteLane* cd = world.Leg(C, D);
        stRouteLane* ac = world.Leg(A, C);
        // Made last, so that its path is legs.back() below. It is a lane of its own even where ab,
        // ac or cd joins the same stops, so the traveller never starts out on it.
        stRouteLane* ridden = world.Leg(c.laneFrom, c.laneTo);
        Steps before;
        if (c.longFirstLane)
            before = {{0, world.walkIn}, {1, ac}, {3, cd}, {4, world.walkOut}, {5, nullptr}};
        else if (c.walkBetween)
            before = {{0, world.walkIn}, {1, ab}, {2, world.walkMid}, {3, cd}, {4, world.walkOut}, {5, nullptr}};
        else
            before = {{0, world.walkIn}, {1, ab}, {2, bc}, {3, cd}, {4, world.walkOut}, {5, nullptr}};
        world.Ride(traveller, before);
        // In the first case the steps on ab from j1 and on bc from j2 become one step on the
        // ridden lane from j1 to j3, and the node at j2 disappears.
        traveller.UseRouteLane(world.legs.back().get(), world.Stop(c.from), world.Stop(c.to), &world.route);

        // The expectations are chosen by position, so the first three rows of the table must keep
        // their order.
        const size_t which = &c - cases;
        Steps expected = before;
        // Lanes of the line that still carry the traveller afterwards.
        std::vector<stRouteLane*> held = {ab, bc, cd, ac};
        if (which == 0)
        {
            expected = {{0, world.walkIn}, {1, ridden}, {3, cd}, {4, world.walkOut}, {5, nullptr}};
            held = {cd};
        }
        else if (which == 1)
        {
            expected = {{0, world.walkIn}, {1, ab}, {2, ridden}, {4, world.walkOut}, {5, nullptr}};
            held = {ab};
        }
        else if (which == 2)
        {
            // The path goes on along its old lane from where it leaves.
            expected = {{0, world.walkIn}, {1, ridden}, {2, ac}, {3, cd}, {4, world.walkOut}, {5, nullptr}};
            // The step at j2 names ac, yet ac no longer lists the traveller. A lane in a node is
            // therefore no proof that the lane has the path registered.
            held = {cd};
        }
        else if (c.walkBetween)
            held = {ab, cd};
        else if (!c.longFirstLane)
            held = {ab, bc, cd};
        // Nodes and registrations are compared separately, because a ride has to change both.
        EXPECT_EQ(expected, world.Steps(traveller));
        EXPECT_EQ(c.expectLanePaths, ridden->GetPathStepCount());
        EXPECT_EQ(c.expectLanePaths != 0, ridden->HasPath(&traveller));
        for (stRouteLane* lane : {ab, bc, cd, ac})
        {
            const bool holds = std::find(held.begin(), held.end(), lane) != held.end();
            EXPECT_EQ(holds, lane->HasPath(&traveller));
            EXPECT_EQ(holds ? 1u : 0u, lane->GetPathStepCount());
        }
        // A ride that finds nothing to replace is no error, unlike the bad arguments of the next
        // test.
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
        traveller.Clear(nullptr, false, false);
    }
}

// Five bad requests: no route, no path, a path without a lane, a route that is not the lane's, and
// a destination that is not on the route. Each must log one error and stop before it touches the
// nodes or the lane's count.
TEST_F(TrafficSearchRouteLane, BadRidesChangeNothing)
{
    stRouteLaneWorld world;
    stPath traveller;
    stRouteLane* ab = world.Leg(stRouteLaneWorld::A, stRouteLaneWorld::B);
    stPath laneless;
    stCoTransportRoute otherRoute;
    stRouteStop foreignStop;
    // The traveller really rides from stop 0 to stop 1, so only the bad argument can be the reason
    // for a refusal.
    world.Ride(traveller, {{0, world.walkIn}, {1, ab}, {2, nullptr}});
    const auto before = world.Steps(traveller);
    struct Case
    {
        stPath* routePath;
        stRouteStop* to;
        stCoTransportRoute* route;
    } cases[] = {
        {world.legs.back().get(), world.Stop(1), nullptr},
        {nullptr, world.Stop(1), &world.route},
        {&laneless, world.Stop(1), &world.route},
        {world.legs.back().get(), world.Stop(1), &otherRoute},
        {world.legs.back().get(), &foreignStop, &world.route},
    };
    for (const Case& c : cases)
    {
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        traveller.UseRouteLane(c.routePath, world.Stop(0), c.to, c.route);
        EXPECT_EQ(errors + 1, m_Log.Count(oxLogType_ERROR)) << "case " << (&c - cases);
        EXPECT_EQ(before, world.Steps(traveller)) << "case " << (&c - cases);
        EXPECT_EQ(1u, ab->GetPathStepCount()) << "case " << (&c - cases);
    }
    traveller.Clear(nullptr, false, false);
}

// Restoring the paths of a loaded city follows the saved waypoints of its travellers; a
// line's leg saves none, as its line's manager lays it again with its lane just before:
// the leg keeps its ends, its nodes and the lane its riders are on, while a traveller
// whose waypoints are lost is still cleared.
TEST_F(TrafficSearchRouteLane, RestoringLoadedPathsKeepsTheLegsOfTheLines)
{
    stRouteLaneWorld world;
    stPathfinder finder;
    stCoPath component;
    stPath* leg = component.AdoptPath(new stPath(&component));
    stPathNode2 node;
    node.m_pJunction = world.j[2];
    leg->SetNodes({node}, world.j[2], world.j[3]);
    leg->SetKind(stEPathKind_GEMROUTE);
    leg->CreateRouteLane(&world.route, world.Stop(stRouteLaneWorld::B), world.Stop(stRouteLaneWorld::C));
    stRouteLane* lane = leg->GetRouteLane();
    ASSERT_NE(nullptr, lane);
    stPath* lost = component.AdoptPath(new stPath(&component));
    lost->SetKind(stEPathKind_CITIZEN);
    // Same node and same ends as the leg, and no waypoints either. The two differ in kind and in
    // the lane, so the different outcomes below come from there.
    lost->SetNodes({node}, world.j[2], world.j[3]);
    // Not given to the component, so the restore does not reach it directly. It would be broken
    // only if the leg lost its lane.
    stPath rider;
    world.Ride(rider, {{0, world.walkIn}, {2, lane}, {3, nullptr}});
    ASSERT_EQ(1u, lane->GetPathStepCount());

    finder.AddPathComponent(&component);
    finder.RestoreAllPaths(false);
    // Stops here when the lane went with a cleared leg.
    ASSERT_EQ(lane, leg->GetRouteLane());
    EXPECT_FALSE(leg->IsInvalid());
    EXPECT_EQ(world.j[2], leg->GetSource());
    EXPECT_EQ(world.j[3], leg->GetDestination());
    EXPECT_EQ(1u, leg->GetNodeList().size());
    EXPECT_EQ(1u, lane->GetPathStepCount());
    EXPECT_FALSE(rider.IsBroken());
    EXPECT_TRUE(lost->IsInvalid());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    rider.Clear(nullptr, false, false);
    // The component is declared after the finder and is destroyed first, so it has to be taken off
    // the finder's list before the test ends.
    finder.RemovePathComponent(&component);
}
} // namespace
