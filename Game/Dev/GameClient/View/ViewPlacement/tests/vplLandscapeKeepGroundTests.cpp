// A building's levelling keeps the ground under a road beside it: the grid
// points outside the footprint whose square meets the road's outline get no
// height, the same points the terraforming manager's own test finds one by one,
// and the road's box (which rebuilds a line's outline) is taken once for the
// whole levelling, not once per grid point.
#include <gtest/gtest.h>

#include <cmath>

#include "ssfOrientedRect.h"
#include "ssfPolygon.h"
#include "vplLandscapeBuildingUpdate.h"
#include "vplLandscapeWorld.h"
#include "vplPlacementTestShapes.h"

namespace
{
// A road of the given outline that counts how often its box is asked for.
class vplCountingRoad : public vplTestBoxShape
{
public:
    explicit vplCountingRoad(const ssfPolygon& outline, const sclBox2D& box)
        : vplTestBoxShape(sclECollisionType_TRANSPORTLINE, box.x0, box.y0, box.x1, box.y1)
        , m_oOutline(outline)
    {}
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        ++m_uBoxes;
        vplTestBoxShape::GetBoundingBox(out, margin);
    }
    bool IntersectsPolygon(const ssfPolygon& polygon) const override { return m_oOutline.Intersects(polygon); }
    const ssfPolygon* GetIntersectionOutline() const override { return &m_oOutline; }

    mutable u32 m_uBoxes = 0;

private:
    ssfPolygon m_oOutline;
};
} // namespace

TEST(LandscapeKeepGround, TheGroundUnderARoadBesideTheBuildingKeepsItsHeight)
{
    const struct
    {
        const char* label;
        oxVector<P2f> axis;
        bool outlineTest;
    } rows[] = {
        {"a straight road along the front", {P2f(-40.f, -9.f), P2f(40.f, -9.f)}, true},
        {"a bent road past a corner", {P2f(-40.f, 30.f), P2f(-2.f, 9.f), P2f(20.f, 8.f), P2f(40.f, -30.f)}, true},
        {"a ring road's stretch", {P2f(-30.f, -20.f), P2f(-10.f, -9.5f), P2f(10.f, -9.5f), P2f(30.f, -20.f)}, true},
        {"a road tested only by its own test", {P2f(-40.f, -9.f), P2f(40.f, -9.f)}, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplLandscapeWorld world(96, 0.0f);
        ssfPolygon outline;
        outline.SetRibbon(row.axis, 2.5f);
        const sclBox2D box = sclBox2D::s_Around(outline.GetPoints().data(), outline.GetPointCount(), 0.0f);
        vplCountingRoad road(outline, box);
        // The road's own test only: no outline handed out for the window.
        struct vplPlainRoad : vplCountingRoad
        {
            using vplCountingRoad::vplCountingRoad;
            const ssfPolygon* GetIntersectionOutline() const override { return nullptr; }
        } plain(outline, box);
        vplCountingRoad& shape = row.outlineTest ? road : plain;
        vplTerraformingParams params;
        params.m_fLevelWidth = 4.0f;
        params.m_fHeightMax = 20.0f;
        ssfOrientedRect footprint;
        footprint.SetFromCentreAndAxis(P2f(0.f, 0.f), P2f(1.f, 0.f), 10.f, 10.f, 0.f);
        vplLandscapeBuildingUpdate update(params);
        ASSERT_TRUE(update.BuildFromFootprint(footprint, 2.0f));
        update.KeepGroundUnder(shape);
        EXPECT_EQ(1u, shape.m_uBoxes) << "the box is taken once for the levelling";
        update.SwitchOn();
        update.Compute();
        const lndHeightMap* landscape = world.Manager().GetLandscape();
        const P2f cell = landscape->GetCellSize();
        const P2s32 origin = update.GetOrigin();
        const P2u32 size = update.GetSize();
        u32 kept = 0, levelled = 0;
        for (u32 j = 0; j < size.y; ++j)
            for (u32 i = 0; i < size.x; ++i)
            {
                const s32 x = origin.x + (s32)i, y = origin.y + (s32)j;
                const P2f point = landscape->GridToWorld((u32)x, (u32)y);
                const bool inside = std::fabs(point.x) <= 5.001f && std::fabs(point.y) <= 5.001f;
                const bool under = !inside && vplLandscapeTerraformingManager::s_StandsOn(shape, point, cell);
                if (under)
                {
                    ++kept;
                    EXPECT_FALSE(update.HasHeight(x, y)) << "kept at " << point.x << ", " << point.y;
                }
                else if (update.HasHeight(x, y))
                    ++levelled;
            }
        EXPECT_LT(0u, kept) << "the road keeps some ground";
        EXPECT_LT(0u, levelled) << "the rest is levelled";
    }
}
