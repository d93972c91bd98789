// What a road segment asks of the ground near it (its profile's ends, box, weight
// and candidate, and the road merge rule), and the plane update's cell fill: the
// steep points of a footprint too steep for its angle and the obstacles around a
// footprint, inside which the ground is never raised.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ssfOrientedRect.h"
#include "ssfPolygon.h"
#include "vplLandscapePlaneUpdate.h"
#include "vplLandscapeUpdate.h"
#include "vplLandscapeWorld.h"
#include "vplPSPlacementTerraforming.h"
#include "vplPlacementTestShapes.h"
#include "vplRoadSegmentProfile.h"

namespace
{
constexpr f32 kNone = vplLandscapeUpdate::s_fNoHeight;

// A terraforming block of those widths and dig depth, its outer width derived.
vplPSPlacementTerraforming ProfileBlock(f32 level, f32 cut, f32 dig,
                                        vplETerraformingType type = vplETerraformingType_NORMAL)
{
    vplPSPlacementTerraforming block;
    block.m_bUseDefault = false;
    block.m_fDigDepth = dig;
    block.m_eType = type;
    block.SetLevelWidth(level);
    block.SetCutWidth(cut);
    return block;
}

// A box obstacle whose rectangle test is the overlap of its box with the rectangle's.
class ProfileObstacle : public vplTestBoxShape
{
public:
    using vplTestBoxShape::vplTestBoxShape;
    bool IntersectsRect(const ssfOrientedRect& rect) const override
    {
        P2f low, high;
        rect.GetBoundingBox(low, high, 0.0f);
        sclBox2D box;
        GetBoundingBox(box, 0.0f);
        return box.x0 <= high.x && box.x1 >= low.x && box.y0 <= high.y && box.y1 >= low.y;
    }
};

ssfPolygon ProfileSquare(f32 half)
{
    ssfPolygon square;
    square.SetPoints({P2f(-half, -half), P2f(half, -half), P2f(half, half), P2f(-half, half)});
    return square;
}
} // namespace

TEST(RoadSegmentProfile, TheLowerEndTheBoxAndTheFalloffComeFromTheSegmentAndItsBlock)
{
    const vplPSPlacementTerraforming block = ProfileBlock(3.0f, 4.0f, 0.5f);
    vplRoadSegmentProfile profile;
    profile.SetFromSegment(P3f(10.0f, 0.0f, 2.0f), P3f(0.0f, 5.0f, 1.0f), &block);
    EXPECT_EQ(P3f(0.0f, 5.0f, 1.0f), profile.m_Low);
    EXPECT_EQ(P3f(10.0f, 0.0f, 2.0f), profile.m_High);
    EXPECT_NEAR(-7.0f, profile.m_fMinX, 1e-6f);
    EXPECT_NEAR(-7.0f, profile.m_fMinY, 1e-6f);
    EXPECT_NEAR(17.0f, profile.m_fMaxX, 1e-6f);
    EXPECT_NEAR(12.0f, profile.m_fMaxY, 1e-6f);
    EXPECT_NEAR(9.0f, profile.m_fLevelWidthSq, 1e-6f);
    EXPECT_NEAR(1.0f / 40.0f, profile.m_fInvFalloff, 1e-7f);
    EXPECT_EQ(P3f(0.0f, 0.0f, 1.0f), profile.m_FlatNormal);
    // The road's normal is a unit vector pointing up, across the segment.
    const P3f& n = profile.m_RoadNormal;
    EXPECT_NEAR(1.0f, std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1e-5f);
    EXPECT_GT(n.z, 0.0f);
    EXPECT_NEAR(0.0f, n.x * -10.0f + n.y * 5.0f + n.z * -1.0f, 1e-5f);
    // Level ends: the second end is the lower one.
    profile.Reset();
    EXPECT_EQ(nullptr, profile.m_pTerraforming);
    profile.SetFromSegment(P3f(0.0f, 0.0f, 1.0f), P3f(4.0f, 0.0f, 1.0f), &block);
    EXPECT_EQ(P3f(4.0f, 0.0f, 1.0f), profile.m_Low);

    const struct
    {
        const char* label;
        f32 distanceSq;
        f32 weight;
    } rows[] = {
        {"on the segment", 0.0f, 1.0f},
        {"at the level width", 9.0f, 1.0f},
        {"half way through the band", 29.0f, 0.5f},
        {"at the outer width", 49.0f, 0.0f},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(row.weight, profile.GetFalloff(row.distanceSq), 1e-6f) << row.label;
    // A band too thin to fall off keeps the weight 1; no block gives -1 and no reach.
    const vplPSPlacementTerraforming thin = ProfileBlock(3.0f, 0.0f, 0.5f);
    profile.SetFromSegment(P3f(0.0f, 0.0f, 1.0f), P3f(4.0f, 0.0f, 1.0f), &thin);
    EXPECT_EQ(0.0f, profile.m_fInvFalloff);
    EXPECT_EQ(1.0f, profile.GetFalloff(8.9f));
    profile.SetFromSegment(P3f(0.0f, 0.0f, 1.0f), P3f(4.0f, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(-1.0f, profile.GetFalloff(0.0f));
    EXPECT_EQ(0.0f, profile.m_fMinX);
    EXPECT_EQ(4.0f, profile.m_fMaxX);
}

TEST(RoadSegmentProfile, ACellWithinReachTakesTheHigherPlaneLessTheDigDepthBlendedByItsWeight)
{
    // A road climbing from (0, 0, 1) to (10, 0, 3); level width 2, band 4, dig 0.5.
    const vplPSPlacementTerraforming block = ProfileBlock(2.0f, 4.0f, 0.5f);
    const vplPSPlacementTerraforming disabled = [] {
        vplPSPlacementTerraforming off = ProfileBlock(2.0f, 4.0f, 0.5f);
        off.SetEnabled(false);
        return off;
    }();
    const f32 terrain = 0.0f;
    // The road's plane rises 0.2 a metre along x; across it stays level.
    const auto road = [](f32 x) { return 1.0f + 0.2f * x - 0.5f; };
    const struct
    {
        const char* label;
        const vplPSPlacementTerraforming* block;
        P2f point;
        bool within;
        f32 height; // the cell's height after, kNone when untouched
        f32 weight;
    } rows[] = {
        {"on the road", &block, P2f(5.0f, 0.0f), true, road(5.0f), 1.0f},
        {"at the level width", &block, P2f(5.0f, 2.0f), true, road(5.0f), 1.0f},
        // r² = 16: w = 1 - (16 - 4) / 32
        {"in the band", &block, P2f(5.0f, 4.0f), true, road(5.0f) * 0.625f, 0.625f},
        // Below the lower end the flat plane through it is the higher one.
        {"before the lower end", &block, P2f(-1.0f, 0.0f), true, 1.0f - 0.5f, 1.0f},
        {"at the outer width", &block, P2f(5.0f, 6.0f), false, kNone, 0.0f},
        {"outside the box", &block, P2f(20.0f, 0.0f), false, kNone, 0.0f},
        {"a disabled block", &disabled, P2f(5.0f, 0.0f), false, kNone, 0.0f},
        {"no block", nullptr, P2f(5.0f, 0.0f), false, kNone, 0.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplRoadSegmentProfile profile;
        profile.Reset();
        profile.SetFromSegment(P3f(10.0f, 0.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), row.block);
        f32 height = kNone, weight = 0.0f;
        bool onlyDig = true, touched = false;
        EXPECT_EQ(row.within, profile.ApplyToCell(height, weight, onlyDig, terrain, row.point, touched));
        EXPECT_NEAR(row.height, height, 1e-5f);
        EXPECT_NEAR(row.weight, weight, 1e-6f);
        EXPECT_EQ(row.within, touched);
        // A normal block's candidate is not dig-only.
        EXPECT_EQ(!row.within, onlyDig);
    }
    // A dig-only block keeps the cell's flag.
    const vplPSPlacementTerraforming dig = ProfileBlock(2.0f, 4.0f, 0.5f, vplETerraformingType_ONLYDIG);
    vplRoadSegmentProfile profile;
    profile.SetFromSegment(P3f(10.0f, 0.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), &dig);
    f32 height = kNone, weight = 0.0f;
    bool onlyDig = true, touched = false;
    EXPECT_TRUE(profile.ApplyToCell(height, weight, onlyDig, terrain, P2f(5.0f, 0.0f), touched));
    EXPECT_TRUE(touched && onlyDig);
    // At weight 1 the terrain does not count: the same candidate again leaves the height.
    f32 again = height;
    EXPECT_TRUE(profile.ApplyToCell(again, weight, onlyDig, -4.0f, P2f(5.0f, 0.0f), touched));
    EXPECT_NEAR(height, again, 1e-6f);
}

TEST(RoadSegmentProfile, TheMergeRuleWeighsTheCandidateAgainstTheCell)
{
    const struct
    {
        const char* label;
        f32 cellHeight, cellWeight;
        bool cellDig;
        f32 height, weight;
        bool dig;
        bool taken, digAfter;
    } rows[] = {
        {"no candidate", 1.0f, 0.5f, true, kNone, 1.0f, true, false, true},
        {"an empty cell", kNone, 0.0f, true, 2.0f, 0.3f, false, true, false},
        {"an empty cell, dig-only", kNone, 0.0f, true, 2.0f, 0.3f, true, true, true},
        {"lighter against weight 1", 1.0f, 1.0f, true, 0.0f, 0.9f, false, false, true},
        {"heavier than the cell", 1.0f, 0.4f, true, 5.0f, 0.6f, false, true, false},
        {"lighter than the cell", 1.0f, 0.6f, false, 0.0f, 0.4f, true, false, false},
        {"as heavy and lower", 1.0f, 0.5f, true, 0.5f, 0.5f, false, true, false},
        {"as heavy and higher", 1.0f, 0.5f, true, 1.5f, 0.5f, true, false, true},
        {"weight 1 against a lighter cell", 1.0f, 0.5f, true, 3.0f, 1.0f, false, true, false},
        {"weight 1 and lower", 1.0f, 1.0f, true, 0.5f, 1.0f, true, true, true},
        {"weight 1 and higher", 1.0f, 1.0f, true, 1.5f, 1.0f, false, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        bool dig = row.cellDig;
        EXPECT_EQ(row.taken,
                  vplRoadSegmentProfile::s_Merge(row.cellHeight, row.cellWeight, dig, row.height, row.weight, row.dig));
        EXPECT_EQ(row.digAfter, dig);
    }
}

TEST(LandscapePlaneFill, ACellTooSteepForTheAngleIsASteepPointOfTheTerrain)
{
    // Ground at 1 m, a footprint at 3 m: the band climbs 1.5 m over 4 m.
    vplLandscapeWorld world(128, 1.0f);
    vplTerraformingParams params;
    params.m_fLevelWidth = 2.0f;
    params.m_fCutWidth = 4.0f;
    params.m_fDigDepth = 0.5f;
    const ssfPolygon footprint = ProfileSquare(5.0f);
    const struct
    {
        const char* label;
        f32 angle;
        bool skip;
        bool steep;
    } rows[] = {
        {"within the angle", 80.0f, false, false},
        {"too steep", 10.0f, false, true},
        {"too steep, the slope not checked", 10.0f, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        params.m_fAngleMax = row.angle;
        params.m_abFlags[0] = row.skip;
        vplLandscapePlaneUpdate plane(params);
        ASSERT_TRUE(plane.Build(P3f(0.0f, 0.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), footprint));
        plane.Compute();
        EXPECT_EQ(!row.steep, plane.IsValid());
        EXPECT_EQ(row.steep, !plane.GetSteepPoints().empty());
        for (const P3f& point : plane.GetSteepPoints())
        {
            // Beyond the level width, in the band, on the terrain.
            const f32 d = plane.GetDistance(P2f(point.x, point.y));
            EXPECT_GT(d, 2.0f);
            EXPECT_LE(d, 6.0f);
            EXPECT_EQ(1.0f, point.z);
        }
        // Computed again the points are those of the new computation, not added to.
        const size_t count = plane.GetSteepPoints().size();
        plane.Refresh();
        EXPECT_EQ(count, plane.GetSteepPoints().size());
    }
}

TEST(LandscapePlaneFill, TheGroundInsideAnObstacleAroundTheFootprintIsNeverRaised)
{
    // Ground at 1 m, a footprint at 3 m: its band raises the ground east of it, where a placed
    // object stands from x = 7 to 9.
    vplLandscapeWorld world(128, 1.0f);
    ceEntity* own = world.AddBuilding(0.0f, 0.0f, 3.0f, 10.0f, 0.0f);
    ASSERT_NE(nullptr, own);
    ProfileObstacle beside(sclECollisionType_ENTITYPOS, 7.0f, -1.0f, 9.0f, 1.0f);
    ProfileObstacle itself(sclECollisionType_ENTITYPOS, -5.0f, -5.0f, 5.0f, 5.0f, own);
    ProfileObstacle ownPart(sclECollisionType_ENTITYPOS, 7.0f, 2.0f, 9.0f, 4.0f, own);
    ProfileObstacle far(sclECollisionType_ENTITYPOS, 40.0f, 40.0f, 42.0f, 42.0f);
    std::vector<sclCollisionShape*> shapes = {&beside, &itself, &ownPart, &far, &beside};
    world.Manager().SetShapeQuery([&](const sclBox2D& box, std::vector<sclCollisionShape*>& out) {
        for (sclCollisionShape* shape : shapes)
        {
            sclBox2D at;
            shape->GetBoundingBox(at, 0.0f);
            if (at.x0 <= box.x1 && at.x1 >= box.x0 && at.y0 <= box.y1 && at.y1 >= box.y0)
                out.push_back(shape);
        }
    });
    vplTerraformingParams params;
    params.m_fLevelWidth = 2.0f;
    params.m_fCutWidth = 4.0f;
    params.m_fDigDepth = 0.5f;
    params.m_fAngleMax = 80.0f;
    const auto height = [&](const vplLandscapePlaneUpdate& plane, f32 x, f32 y) {
        const P2u32 cell = world.CellOf(x, y);
        return plane.GetHeight((s32)cell.x, (s32)cell.y);
    };
    const ssfPolygon footprint = ProfileSquare(5.0f);
    // d = 3 from the footprint: 1 + sin((4 - 1) pi / 8) (2.5 - 1)
    const f32 raised = 1.0f + std::sin(3.0f * 3.14159265f / 8.0f) * 1.5f;
    for (bool avoid : {true, false})
    {
        SCOPED_TRACE(avoid ? "obstacles avoided" : "obstacles not avoided");
        params.m_abFlags[1] = avoid;
        vplLandscapePlaneUpdate plane(params);
        plane.SetExcludedObstacle(&itself);
        ASSERT_TRUE(plane.Build(P3f(0.0f, 0.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), footprint));
        // One outline for the object beside it, found twice; none for the placed object's own
        // shapes nor for the far one.
        ASSERT_EQ(avoid ? 1u : 0u, plane.GetObstacleOutlines().size());
        plane.Compute();
        EXPECT_NEAR(avoid ? kNone : raised, height(plane, 8.0f, 0.0f), 1e-4f);
        // The obstacle's outline is grown by a cell diagonal: a cell just beside it is kept too.
        if (avoid)
        {
            EXPECT_TRUE(plane.GetObstacleOutlines()[0].Contains(P2f(9.0f + 1.3f, 0.0f)));
            EXPECT_FALSE(plane.GetObstacleOutlines()[0].Contains(P2f(9.0f + 1.5f, 0.0f)));
        }
        // Beside the obstacle, and where the placed object's own shape stands, it is raised.
        EXPECT_NEAR(raised, height(plane, 8.0f, -3.0f), 1e-4f);
        EXPECT_NEAR(raised, height(plane, 8.0f, 3.0f), 1e-4f);
    }
    // Where the band lowers the ground, an obstacle does not hold it.
    for (u32 j = 0; j < 128; ++j)
        for (u32 i = 0; i < 128; ++i)
            world.Landscape().SetRawHeight((s32)i, (s32)j, 5.0f);
    params.m_abFlags[1] = true;
    params.m_abFlags[2] = true;
    vplLandscapePlaneUpdate dig(params);
    dig.SetExcludedObstacle(&itself);
    ASSERT_TRUE(dig.Build(P3f(0.0f, 0.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), footprint));
    ASSERT_EQ(1u, dig.GetObstacleOutlines().size());
    dig.Compute();
    EXPECT_NEAR(5.0f - std::sin(3.0f * 3.14159265f / 8.0f) * 2.5f, height(dig, 8.0f, 0.0f), 1e-4f);
}
