// The landscape update of a placed entity: its setup from a footprint (and
// the inputs it refuses), the target heights it computes against water,
// limits and its neighbours' proposals, and the layouts height extent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vplLandscapeEntityUpdate.h"
#include "vplLandscapeWorld.h"

namespace
{
// Tests compare this sentinel exactly, and the tables reuse it to mean that a row has no pending
// update or no sample.
constexpr f32 k_NoHeight = vplLandscapeUpdate::s_fNoHeight;

// Parameters whose widths do not widen the footprint.
vplTerraformingParams NarrowParams(bool enabled = true)
{
    vplTerraformingParams params;
    params.m_bEnabled = enabled;
    // With both widths at zero the grid reaches only the footprint plus the cell diagonal. The
    // expected cell counts below, such as 8 for a 4 m square, depend on that.
    params.m_fLevelWidth = 0.0f;
    params.m_fCutWidth = 0.0f;
    return params;
}

// Keeps its own copy of the points, so the source vector may change or go away. GetPoint does no
// range check: the index has to be below GetPointCount.
class vplPointList : public vplPointListProvider
{
public:
    explicit vplPointList(const oxVector<P2f>& points) : m_vPoints(points) {}
    u32 GetPointCount() const override { return (u32)m_vPoints.size(); }
    P2f GetPoint(u32 index) const override { return m_vPoints[index]; }
    oxVector<P2f> m_vPoints;
};

// Holds no state. Each test builds its own landscape world, so no pending update or building
// carries over from one test to the next.
class LandscapeEntityUpdate : public ::testing::Test
{};
} // namespace

// The kept flags in the table record how far Setup got before it gave up. A zero normal z still
// leaves the footprint and position stored, but no height range. A footprint off the landscape
// leaves the range too, but no neighbours. A disabled update stores all of these, yet answers
// false and builds no grid.
TEST_F(LandscapeEntityUpdate, SetupStoresWhatItReachesAndRefusesBadInput)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const P3f up(0.0f, 0.0f, 1.0f);
    const struct
    {
        const char* label;
        oxVector<P2f> footprint;
        P3f position;
        P3f normal;
        bool enabled;
        bool answer;
        // Also covers the position, which is stored or left at zero together with the footprint.
        bool footprintKept;
        bool rangeKept;
        bool neighboursKept;
        // Too few points, a disabled update and a footprint off the landscape are refused
        // silently; NaN input and a normal without a z part each log one error.
        u32 errors;
    } cases[] = {
        {"two points", {P2f(0, 0), P2f(1, 1)}, P3f(0, 0, 2), up, true, false, false, false, false, 0},
        {"enabled word 0: fields stored", vplLandscapeWorld::Square(0, 0, 4), P3f(0, 0, 2), up, false, false, true,
         true, true, 0},
        {"a set up update", vplLandscapeWorld::Square(0, 0, 4), P3f(0, 0, 2), up, true, true, true, true, true, 0},
        {"NaN position", vplLandscapeWorld::Square(0, 0, 4), P3f(nan, 0, 2), up, true, false, false, false, false, 1},
        {"NaN footprint point",
         {P2f(0, 0), P2f(nan, 1), P2f(1, 1)},
         P3f(0, 0, 2),
         up,
         true,
         false,
         false,
         false,
         false,
         1},
        {"normal with nz = 0", vplLandscapeWorld::Square(0, 0, 4), P3f(0, 0, 2), P3f(1, 0, 0), true, false, true, false,
         false, 1},
        {"footprint off the landscape", vplLandscapeWorld::Square(500, 500, 4), P3f(500, 500, 2), up, true, false, true,
         true, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        vplLandscapeWorld world(32);
        // This building at the origin is the single neighbour that Setup can find, hence the
        // expected count of 1.
        world.AddBuilding(0, 0, 2, 4, 0);
        // Created after the world and before Setup, so that the count covers what Setup logs and
        // not what building the world might log.
        tfRecordingLog log;
        vplLandscapeEntityUpdate update(NarrowParams(c.enabled));
        EXPECT_EQ(c.answer, update.Setup(c.position, c.normal, c.footprint, nullptr));
        EXPECT_EQ(c.errors, log.Count(oxLogType_ERROR));
        // The grid exists exactly when Setup succeeded, so an empty grid is also the sign of a
        // refused update.
        EXPECT_EQ(c.answer, !update.GetGrid().empty());
        EXPECT_EQ(c.footprintKept ? c.footprint.size() : 0u, update.GetFootprint().size());
        EXPECT_EQ(c.footprintKept ? c.position.z : 0.0f, update.GetPosition().z); // 0: nothing stored
        // The range is the position's z plus and minus 5: z = 2 gives -3 to 7. Neither end is 0,
        // so 0 can stand for a range that was not stored.
        EXPECT_EQ(c.rangeKept ? c.position.z - 5.0f : 0.0f, update.GetLowestHeight());
        EXPECT_EQ(c.rangeKept ? c.position.z + 5.0f : 0.0f, update.GetHighestHeight());
        EXPECT_EQ(c.neighboursKept ? 1u : 0u, update.GetNeighbours().size());
    }
}

// The budget applies to the rectangle after clipping. A 1e9 m footprint on 32 cells is clipped to
// 32 x 32 and accepted, while 1e6 m on 2049 cells still leaves 2049 x 2049 = 4198401 cells, which
// is refused with one error and a size of 0.
TEST_F(LandscapeEntityUpdate, SetupClipsTheRectangleAndKeepsToTheCellBudget)
{
    const struct
    {
        const char* label;
        u32 cells;
        f32 size;
        bool answer;
        u32 width;
        u32 errors;
    } cases[] = {
        // 2 m and the cell diagonal on each side of the centre: cells 12 to 19.
        {"inside", 32, 4.0f, true, 8, 0},
        {"huge footprint clipped to the landscape", 32, 1.0e9f, true, 32, 0},
        {"landscape past the budget", 2049, 1.0e6f, false, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        vplLandscapeWorld world(c.cells);
        tfRecordingLog log;
        vplLandscapeEntityUpdate update(NarrowParams());
        EXPECT_EQ(c.answer, update.Setup(P3f(0, 0, 0), P3f(0, 0, 1), vplLandscapeWorld::Square(0, 0, c.size), nullptr));
        EXPECT_EQ(c.errors, log.Count(oxLogType_ERROR));
        EXPECT_EQ(c.width, update.GetSize().x);
        EXPECT_EQ(c.width, update.GetSize().y);
        // The cast widens the product before the multiplication. For the refused row it gives 0,
        // so the grid has to be empty as well.
        EXPECT_EQ((size_t)c.width * c.width, update.GetGrid().size());
    }
}

TEST_F(LandscapeEntityUpdate, PointProviderGivesTheSameSetup)
{
    vplLandscapeWorld world(32);
    // The centre has different x and y, so mixing up the axes on the provider's path would show in
    // the origins.
    const oxVector<P2f> square = vplLandscapeWorld::Square(1, 2, 6);
    vplLandscapeEntityUpdate direct(NarrowParams()), provided(NarrowParams());
    ASSERT_TRUE(direct.Setup(P3f(1, 2, 0), P3f(0, 0, 1), square, nullptr));
    vplPointList list(square);
    ASSERT_TRUE(provided.Setup(P3f(1, 2, 0), P3f(0, 0, 1), list));
    EXPECT_EQ(direct.GetOrigin().x, provided.GetOrigin().x);
    EXPECT_EQ(direct.GetOrigin().y, provided.GetOrigin().y);
    EXPECT_EQ(direct.GetSize().x, provided.GetSize().x);
    ASSERT_EQ(square.size(), provided.GetFootprint().size());
    EXPECT_EQ(square[2].x, provided.GetFootprint()[2].x);
    // A provider of two points is refused like a footprint of two.
    vplPointList two({P2f(0, 0), P2f(1, 0)});
    vplLandscapeEntityUpdate refused(NarrowParams());
    EXPECT_FALSE(refused.Setup(P3f(0, 0, 0), P3f(0, 0, 1), two));
    EXPECT_TRUE(refused.GetGrid().empty());
}

TEST_F(LandscapeEntityUpdate, ComputeKeepsWaterLimitsAndTheirOrder)
{
    // One probe cell at the world origin; the neighbour covering it proposes a
    // height through a sample there (no layout data), or its own ground.
    const struct
    {
        const char* label;
        f32 ground;
        f32 water;
        f32 pendingLimit; // a pending update's height over every cell, or none
        f32 sample;       // the sample's height at the probe, or none
        bool buildingData;
        // With no sample the neighbour proposes its own ground, here 3 over terrain at 1, and the
        // cell gets no height. The same terrain does not stop a sample's 2 in the row that keeps
        // it.
        f32 buildingZ;
        f32 probe;
        f32 total;
    } cases[] = {
        {"ground below the water keeps no-height", 0.0f, 1.0f, k_NoHeight, 5.0f, false, 0.0f, k_NoHeight, 0.0f},
        {"limit below the water keeps no-height", 1.0f, 0.0f, -1.0f, 0.5f, false, 0.0f, k_NoHeight, 0.0f},
        {"under W + D raised to W + D", 1.0f, 0.0f, k_NoHeight, 0.3f, false, 0.0f, 0.6f, 0.4f},
        {"above W + D kept", 1.0f, 0.0f, k_NoHeight, 2.0f, false, 0.0f, 2.0f, 1.0f},
        {"limit at the water: not raised", 1.0f, 1.0f, 1.0f, 0.5f, false, 0.0f, 0.5f, 0.5f},
        {"free cell proposed above its limit", 1.0f, -100.0f, k_NoHeight, k_NoHeight, true, 3.0f, k_NoHeight, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        vplLandscapeWorld world(32, c.ground);
        world.SetWater(c.water);
        ceEntity* neighbour = world.AddBuilding(0, 0, c.buildingZ, 6, 0.0f, c.buildingData);
        ASSERT_NE(nullptr, neighbour);
        if (c.pendingLimit != k_NoHeight)
        {
            // Allocated on the heap because AddUpdate hands it to the manager, which owns it from
            // then on. It is added before Compute, which reads its heights as the limit.
            auto* pending = OX_NEW(4) vplLandscapeEntityUpdate(NarrowParams());
            ASSERT_TRUE(pending->SetArea(0, 0, 32, 32));
            for (s32 y = 0; y < 32; ++y)
                for (s32 x = 0; x < 32; ++x)
                    pending->SetHeight(x, y, c.pendingLimit);
            world.Manager().AddUpdate(pending);
        }
        vplTerrainRecord* record = world.Manager().GetTerrainRecord(neighbour);
        ASSERT_NE(nullptr, record);
        // The sample is 0.2 m wide on a grid of 1 m cells, so it reaches the probe's grid point
        // and no other. That is why the total equals the change of this one cell.
        if (c.sample != k_NoHeight)
            record->m_vSamples.push_back({P2f(-0.1f, -0.1f), P2f(0.1f, 0.1f), c.sample, 1.0f});
        vplLandscapeEntityUpdate update(NarrowParams());
        ASSERT_TRUE(update.Setup(P3f(0, 0, 0), P3f(0, 0, 1), vplLandscapeWorld::Square(0, 0, 2), nullptr));
        update.Compute();
        const P2u32 cell = world.CellOf(0, 0);
        EXPECT_FLOAT_EQ(c.probe, update.GetHeight((s32)cell.x, (s32)cell.y));
        EXPECT_NEAR(c.total, update.GetTotalHeightChange(), 1e-5f);
        EXPECT_TRUE(update.IsValid());
    }
}

TEST_F(LandscapeEntityUpdate, TotalChangeSumsAbsoluteDifferences)
{
    vplLandscapeWorld world(32);
    // Water far below the ground keeps the water rules out of play, so the samples' heights arrive
    // unchanged.
    world.SetWater(-100.0f);
    const P2u32 a = world.CellOf(0, 0), b = world.CellOf(1, 0);
    world.Landscape().SetRawHeight(a.x, a.y, 3.0f);
    world.Landscape().SetRawHeight(b.x, b.y, 5.0f);
    ceEntity* neighbour = world.AddBuilding(0, 0, 0, 6, 0.0f, false);
    vplTerrainRecord* record = world.Manager().GetTerrainRecord(neighbour);
    record->m_vSamples.push_back({P2f(-0.1f, -0.1f), P2f(0.1f, 0.1f), 5.0f, 1.0f}); // raises a by 2
    record->m_vSamples.push_back({P2f(0.9f, -0.1f), P2f(1.1f, 0.1f), 3.0f, 1.0f});  // lowers b by 2
    vplLandscapeEntityUpdate update(NarrowParams());
    ASSERT_TRUE(update.Setup(P3f(0, 0, 0), P3f(0, 0, 1), vplLandscapeWorld::Square(0, 0, 2), nullptr));
    update.Compute();
    // One cell goes from 3 to 5 and the other from 5 to 3. The absolute changes add up to 4, where
    // a signed sum would cancel to 0.
    EXPECT_FLOAT_EQ(4.0f, update.GetTotalHeightChange());
    EXPECT_FLOAT_EQ(5.0f, update.GetHeight((s32)a.x, (s32)a.y));
    EXPECT_FLOAT_EQ(3.0f, update.GetHeight((s32)b.x, (s32)b.y));
    // The grid is larger than the two sampled cells. The remaining cells must hold the sentinel
    // and add nothing to the total.
    u32 withHeight = 0;
    for (f32 h : update.GetGrid())
        withHeight += h != k_NoHeight ? 1u : 0u;
    EXPECT_EQ(2u, withHeight);
}

TEST_F(LandscapeEntityUpdate, BuildingsProposeTheirGroundAndTheReferenceCellKeepsTheDecider)
{
    vplLandscapeWorld world(32, 1.0f);
    world.SetWater(-100.0f);
    // The proposed ground is the building's z less its last argument: 0.75 - 0.25 = 0.5, against
    // terrain at 1.
    ceEntity* building = world.AddBuilding(0, 0, 0.75f, 4, 0.25f); // ground at 0.5, below the terrain
    // Set before Compute, which notes for the cell at this point which record decided its height.
    world.Manager().SetInfluencePoint(P3f(0.2f, 0.2f, 0.0f));
    vplLandscapeEntityUpdate update(NarrowParams());
    ASSERT_TRUE(update.Setup(P3f(0, 0, 0.75f), P3f(0, 0, 1), vplLandscapeWorld::Square(0, 0, 4), nullptr));
    update.Compute();
    // The 4 m footprint gives a grid of cells 12 to 19, while (6, 6) is cell 22. Its missing
    // height is thus the answer for a cell outside the grid.
    const P2u32 inside = world.CellOf(0, 0), outside = world.CellOf(6, 6);
    EXPECT_FLOAT_EQ(0.5f, update.GetHeight((s32)inside.x, (s32)inside.y));
    EXPECT_EQ(k_NoHeight, update.GetHeight((s32)outside.x, (s32)outside.y));
    // Each covered cell moved by 0.5.
    const f32 covered = update.GetTotalHeightChange() / 0.5f;
    EXPECT_FLOAT_EQ(std::round(covered), covered);
    EXPECT_GT(covered, 0.0f);
    EXPECT_EQ(world.Manager().GetTerrainRecord(building), world.Manager().GetDebugRecord());
    // The building's ground decided the cell and not a sample, so the record is set while the
    // sample stays null.
    EXPECT_EQ(nullptr, world.Manager().GetDebugSample());
}

TEST_F(LandscapeEntityUpdate, ComputeAfterClearRefillsItsGrid)
{
    vplLandscapeWorld world(32, 1.0f);
    world.SetWater(-100.0f);
    world.AddBuilding(0, 0, 0.5f, 4, 0.0f);
    vplLandscapeEntityUpdate update(NarrowParams());
    ASSERT_TRUE(update.Setup(P3f(0, 0, 0.5f), P3f(0, 0, 1), vplLandscapeWorld::Square(0, 0, 4), nullptr));
    update.Compute();
    // A copy, because Clear empties the update's own grid before the comparison.
    const oxVector<f32> first = update.GetGrid();
    const f32 total = update.GetTotalHeightChange();
    EXPECT_TRUE(update.Clear());
    EXPECT_TRUE(update.GetGrid().empty());
    const P2u32 cell = world.CellOf(0, 0);
    EXPECT_EQ(k_NoHeight, update.GetHeight((s32)cell.x, (s32)cell.y)); // nothing read past the empty grid
    // No second Setup is needed: Clear drops the grid but keeps what Compute needs to build it
    // again with the same size, heights and total.
    update.Compute();
    ASSERT_EQ(first.size(), update.GetGrid().size());
    EXPECT_TRUE(first == update.GetGrid());
    EXPECT_EQ(total, update.GetTotalHeightChange());
}

// A missing component and a component without data both answer -1, so a caller has to check for a
// negative value before using the extent as a length.
TEST_F(LandscapeEntityUpdate, LayoutHeightExtent)
{
    vplLandscapeWorld world(8);
    ceEntity* with = world.AddBuilding(0, 0, 0, 2, 0.0f, true);
    ceEntity* without = world.AddBuilding(0, 0, 0, 2, 0.0f, false);
    const struct
    {
        const char* label;
        const sltCoLayouts* layouts;
        f32 extent;
    } cases[] = {
        {"no component", nullptr, -1.0f},
        {"data not present", static_cast<sltCoLayouts*>(without->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)), -1.0f},
        {"present: the sum of both extents",
         static_cast<sltCoLayouts*>(with->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)), 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.extent, vplGetLayoutHeightExtent(c.layouts));
    }
}

TEST_F(LandscapeEntityUpdate, BaseRectangleCellsAndOverlap)
{
    vplLandscapeWorld world(32);
    vplLandscapeEntityUpdate a(NarrowParams()), b(NarrowParams()), c(NarrowParams()), off(NarrowParams(false));
    ASSERT_TRUE(a.SetArea(2, 2, 4, 4));
    ASSERT_TRUE(b.SetArea(6, 2, 2, 2)); // touches a's right edge
    ASSERT_TRUE(c.SetArea(7, 7, 2, 2));
    EXPECT_FALSE(off.SetArea(0, 0, 3, 3));
    EXPECT_TRUE(off.GetGrid().empty());
    // Cells 2 to 5 and 6 to 7 share no cell, yet touching edges count as an intersection. The
    // third rectangle starts at 7, one cell further on, and does not.
    EXPECT_TRUE(a.Intersects(b));
    EXPECT_FALSE(a.Intersects(c));
    const struct
    {
        s32 x, y;
        bool inside;
    } cells[] = {{2, 2, true}, {5, 5, true}, {6, 2, false}, {1, 3, false}, {-1, -1, false}};
    for (const auto& cell : cells)
    {
        // Packs both coordinates into one number for the trace: cell (5, 5) reads 505.
        SCOPED_TRACE(cell.x * 100 + cell.y);
        EXPECT_EQ(cell.inside, a.IsInside(cell.x, cell.y));
        // A write outside the rectangle is ignored, and reading the same cell gives the sentinel.
        a.SetHeight(cell.x, cell.y, 7.0f);
        EXPECT_EQ(cell.inside ? 7.0f : k_NoHeight, a.GetHeight(cell.x, cell.y));
        EXPECT_EQ(cell.inside, a.HasHeight(cell.x, cell.y));
    }
    P2f low, high;
    // Cell 16 of 32 lies at the world origin, so the left edge is 2 - 16 = -14. The right edge is
    // the end of the last cell, 6 - 16 = -10.
    ASSERT_TRUE(a.GetWorldRect(low, high));
    EXPECT_EQ(-14.0f, low.x);
    EXPECT_EQ(-10.0f, high.x);
    // The manager links a new update with the pending ones it meets, and owns them.
    auto* first = OX_NEW(4) vplLandscapeEntityUpdate(NarrowParams());
    auto* second = OX_NEW(4) vplLandscapeEntityUpdate(NarrowParams());
    // The areas cover cells 0 to 3 and 3 to 6 on both axes, so they share just cell (3, 3), where
    // their heights differ to show which one answers.
    first->SetArea(0, 0, 4, 4);
    second->SetArea(3, 3, 4, 4);
    first->SetHeight(3, 3, 2.0f);
    second->SetHeight(3, 3, 1.0f);
    world.Manager().AddUpdate(first);
    world.Manager().AddUpdate(second);
    ASSERT_EQ(1u, second->GetLinks().size());
    EXPECT_EQ(first, second->GetLinks()[0]);
    bool found = false;
    EXPECT_EQ(1.0f, world.Manager().GetHeight(3, 3, &found));
    EXPECT_TRUE(found);
    // Passing an update limits the search to its links, so its own height of 1 is left out and the
    // linked update's 2 is returned.
    EXPECT_EQ(2.0f, world.Manager().GetHeight(3, 3, &found, second)); // only the linked one
    // A cell that no pending update covers gives 0 and not the sentinel. Only the found flag tells
    // this apart from a real height of 0.
    EXPECT_EQ(0.0f, world.Manager().GetHeight(10, 10, &found));
    EXPECT_FALSE(found);
    // Both pointers are invalid after this call, since the manager owned the updates.
    world.Manager().Clear();
    EXPECT_TRUE(world.Manager().GetUpdates().empty());
}
