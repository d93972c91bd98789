// The route preview of a bus or metro zone: the route tool's calls and the shape it keeps
// (the points, or the stops of the shared route record), the snap distance handed to the
// record, a check that leaves the verdict to the state, and the kinds it answers to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vplRouteData.h"
#include "vplzPlacementRoute.h"
#include "vplzSurfaceWorld.h"

namespace
{
// Runs the route surface against a scripted tool that logs its calls as letters, so a test can
// compare both the order of the calls and the shape the surface keeps. Each surface comes from the
// shared factory through Create and must go back through Release, since the tests count previews
// in use.
struct PlacementRoute : vplzSurfaceWorld
{
    vplzScriptedTool& RouteTool() { return Tool(vplEPlacementType_ROUTE); }
    vplzPlacementRoute* Create()
    {
        // The cast is unchecked: it relies on the factory building a route for this type. A fatal
        // assertion cannot be used in a function that returns a value, so callers assert on the
        // pointer themselves.
        auto* route =
            static_cast<vplzPlacementRoute*>(Factory().CreateSurface(ssfESurfaceType_PLACEMENTROUTE, nullptr));
        EXPECT_NE(nullptr, route);
        return route;
    }
    void Release(vplzPlacementRoute* route)
    {
        // The factory gets a base pointer held in this local, so the caller's own pointer is left
        // as it was and must not be used afterwards.
        vplzPlacementSurface* surface = route;
        Factory().ReleaseSurface(surface);
    }
    static std::vector<P3f> Shape(vplzPlacementRoute& route)
    {
        const oxVector<P3f>& vertices = route.GetVertices();
        return std::vector<P3f>(vertices.begin(), vertices.end());
    }
};

TEST_F(PlacementRoute, TheShapeFollowsTheStopsOrThePoints)
{
    const oxVector<P3f> three{P3f(0.f, 0.f, 1.f), P3f(30.f, 0.f, 1.f), P3f(30.f, 40.f, 2.f)};
    // Laid by a first update in every row, so that the empty row has an earlier shape to keep.
    const std::vector<P3f> before{P3f(5.f, 5.f, 0.f), P3f(9.f, 5.f, 0.f)};
    struct Row
    {
        const char* name;
        bool record;
        oxVector<P3f> points;
        std::string calls;
        std::vector<P3f> shape;
    };
    const Row rows[] = {
        {"an empty list only sets the path and keeps the shape", false, {}, "P", before},
        {"without a route record the shape is the points", false, three, "PRU",
         std::vector<P3f>(three.begin(), three.end())},
        {"with a route record the shape is its stops", true, three, "PRU", {P3f(1.f, 2.f, 3.f), P3f(4.f, 5.f, 6.f)}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementRoute* route = Create();
        ASSERT_NE(nullptr, route);
        EXPECT_TRUE(route->SetPrototype(preview));
        std::shared_ptr<vplPlacementStatePlugin> record;
        if (row.record)
        {
            auto data = std::make_shared<vplRouteData>();
            data->m_vNodes.resize(2);
            data->m_vNodes[0].m_Position = P3f(1.f, 2.f, 3.f);
            data->m_vNodes[1].m_Position = P3f(4.f, 5.f, 6.f);
            // In the other rows the record stays null, and the state is expected to hold that null
            // as well.
            record = data;
        }
        // Setting the prototype may have logged calls; the log is emptied so that the next check
        // sees the state's call alone.
        RouteTool().m_sCalls.clear();
        route->SetPlacementState(record);
        EXPECT_EQ("O", RouteTool().m_sCalls);
        EXPECT_EQ(record.get(), route->GetState().m_spToolData.get());
        EXPECT_EQ(1u, InUse(preview)) << "the state holds a preview of the stop";
        EXPECT_TRUE(route->Update(oxVector<P3f>(before.begin(), before.end())));
        // Emptied again, so the row's letters come from the second update only.
        RouteTool().m_sCalls.clear();
        EXPECT_TRUE(route->Update(row.points)) << "the scripted tool's path answers true";
        EXPECT_EQ(row.calls, RouteTool().m_sCalls);
        EXPECT_EQ(row.shape, Shape(*route));
        // An empty list has no first point to compare with. Otherwise the state's ray starts at
        // that point and looks straight down.
        if (!row.points.empty())
        {
            EXPECT_EQ(P3f(0.f, 0.f, -1.f), route->GetState().m_Ray.m_Direction);
            EXPECT_EQ(row.points[0], route->GetState().m_Ray.m_Origin);
        }
        Release(route);
        EXPECT_EQ(0u, InUse(preview)) << "the preview went back";
    }
}

TEST_F(PlacementRoute, TheSnapDistanceReachesTheRecordUnsigned)
{
    const struct
    {
        u32 distance;
        f32 radius;
    } rows[] = {{20u, 20.f}, {4294967295u, 4.2949673e9f}};
    for (const auto& row : rows)
    {
        vplzPlacementRoute* route = Create();
        ASSERT_NE(nullptr, route);
        route->SetPrototype(preview);
        // Set before any record exists, so the surface has to remember the distance and hand it
        // over when the record arrives.
        route->SetSnapDistance(row.distance);
        auto data = std::make_shared<vplRouteData>();
        route->SetPlacementState(data);
        EXPECT_FLOAT_EQ(row.radius, data->m_fSnapRadius) << row.distance;
        EXPECT_GT(data->m_fSnapRadius, 0.f);
        EXPECT_EQ(0, route->GetSnapKind(P3f(0.f, 0.f, 0.f))) << "no route tool here: nothing to snap to";
        Release(route);
    }
}

TEST_F(PlacementRoute, CheckLeavesTheVerdictToTheState)
{
    for (bool answer : {false, true})
    {
        vplzPlacementRoute* route = Create();
        ASSERT_NE(nullptr, route);
        route->SetPrototype(preview);
        route->SetPlacementState(nullptr);
        RouteTool().m_bAnswer = answer;
        // The state starts with the opposite verdict, so the later comparison passes only if the
        // check really wrote the tool's answer.
        route->GetState().SetValid(!answer);
        // True for both answers: a refusal shows in the state, not in the return value.
        EXPECT_TRUE(route->Check()) << answer;
        EXPECT_EQ(answer, route->GetState().IsValid());
        EXPECT_TRUE(route->GetState().m_bShowFeedbacks);
        Release(route);
    }
}

TEST_F(PlacementRoute, ItIsARoutePlacementSurface)
{
    vplzPlacementRoute* route = Create();
    ASSERT_NE(nullptr, route);
    const struct
    {
        s32 type;
        // Its own type and the base type match; a sibling placement type does not.
        bool is;
    } rows[] = {{ssfESurfaceType_PLACEMENTROUTE, true},
                {ssfESurfaceType_PLACEMENTSURFACE, true},
                {ssfESurfaceType_PLACEMENTBUILDING, false}};
    for (const auto& row : rows)
        EXPECT_EQ(row.is, route->IsKindOf(row.type)) << row.type;
    // Compared with a plain number, so a renumbered enumeration fails here even if all its users
    // still agree.
    EXPECT_EQ(17, (s32)route->GetType());
    Release(route);
}
} // namespace
