// The road preview a snap point draws toward its neighbour, taken from the
// zoning factory's pool and given back when it cannot exist.
#include <gtest/gtest.h>

#include "vplzSnapPoint.h"
#include "vplzSurfaceWorld.h"

namespace
{
struct SnapPointPreview : vplzSurfaceWorld
{
    // Takes a road preview down in the order withdraw, destroy, release. The surface goes back to
    // the pool last, since the two calls before it still use the object; the cast holds because
    // these tests create roads only.
    void Discard(vplzPlacementSurface* surface)
    {
        auto* road = static_cast<vplzPlacementRoad*>(surface);
        road->Withdraw();
        road->Destroy();
        vplzReleasePlacementSurface(surface);
    }
};

TEST_F(SnapPointPreview, RoadThroughTangentControlPointsWithThePrototypeFound)
{
    const P3f from(0.f, 0.f, 1.f), to(100.f, 0.f, 1.f);
    // Only the address matters: the preview has to carry the same pointer on.
    int context = 0;
    struct Row
    {
        const char* name;
        bool own, given, axisSnapped;
        bool built;
    } rows[] = {
        {"no prototype anywhere", false, false, false, false},
        {"the point's own prototype", true, false, true, true},
        {"the given prototype", false, true, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzSnapPoint point;
        point.m_pPrototype = row.own ? preview : nullptr;
        point.m_bAxisSnapped = row.axisSnapped;
        point.SetPreviewContext(&context);
        vplzPlacementSurface* surface =
            point.CreatePreview(from, to, P2f(0.f, 1.f), P2f(0.f, -1.f), row.given ? preview : nullptr);
        // The request is recorded even when no prototype is found and nothing is built.
        EXPECT_TRUE(point.m_bPreviewUsed);
        EXPECT_EQ(surface != nullptr, row.built);
        if (!surface)
        {
            EXPECT_EQ(0u, Factory().GetLiveCount());
            continue;
        }
        EXPECT_EQ(1u, Factory().GetLiveCount());
        auto* road = static_cast<vplzPlacementRoad*>(surface);
        EXPECT_EQ(preview, road->GetPrototype());
        EXPECT_EQ(row.axisSnapped, road->IsAxisSnapped());
        EXPECT_EQ(&context, road->GetPreviewContext());
        // Each control point lies 90 units from its end. The start direction is added, (0, 0) + 90
        // * (0, 1), while the end direction is subtracted, (100, 0) - 90 * (0, -1), so both land
        // at y = 90.
        const oxVector<P3f>& path = Tool(vplEPlacementType_ROAD).m_vLastPath;
        ASSERT_EQ(4u, path.size());
        EXPECT_EQ(from, path[0]);
        EXPECT_EQ(P3f(0.f, 90.f, 1.f), path[1]);
        EXPECT_EQ(P3f(100.f, 90.f, 1.f), path[2]);
        EXPECT_EQ(to, path[3]);
        // Brings the live count back to 0, which the next row's count of 1 relies on.
        Discard(surface);
    }
}
} // namespace
