// The terraforming manager: the height the pending updates give a point, their
// price, the preview band, the terrain write with its regions and water
// rebuild, the ownership of the updates it is given, the parameter defaults,
// the building update's parallel loop, the composite of updates, and the
// price and commit of a placement that terraforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "dlvTerraformingManager.h"
#include "vplLandscapeBuildingUpdate.h"
#include "vplLandscapePlaneUpdate.h"
#include "vplLandscapeUpdates.h"
#include "vplLandscapeWorld.h"
#include "vplPlacementManagerFixture.h"
#include "vplTestFlatUpdate.h"
#include "vplTestHeightMap.h"

namespace
{
// The value an update returns for a point it gives no height. The tests write it with SetHeight to
// leave holes in an update, and expect it back from a composite wherever none of its children
// covers the point.
constexpr f32 k_TerraNoHeight = vplLandscapeUpdate::s_fNoHeight;

// Makes a heap update that covers x to x + width - 1 and y to y + height - 1 at one level. The
// manager or composite it is added to takes ownership, so a test must not delete it. The volume is
// simply stated, not worked out from the heights, which lets a price be tested by itself.
// destroyed, when given, must outlive the update, as the tests read their count of destructions
// from it.
vplTestFlatUpdate* Flat(s32 x, s32 y, u32 width, u32 height, f32 level, f32 volume = 0.0f, bool valid = true,
                        int* destroyed = nullptr)
{
    return OX_NEW(2) vplTestFlatUpdate(x, y, width, height, level, volume, valid, destroyed);
}
} // namespace

// The order of adding matters here: an update is linked to the overlapping ones added before it,
// so low links to high, while high, added first, has no links.
TEST(TerraformingManager, HeightIsTheLowestOfTheCandidatesElseTheTerrain)
{
    vplLandscapeWorld world(32, 1.5f);
    vplLandscapeTerraformingManager& manager = world.Manager();
    // high covers 2 to 7 each way, low 5 to 10 and apart 20 to 22. So (6, 6) lies in both high and
    // low, (3, 3) in high alone, and (15, 3) in none.
    vplTestFlatUpdate* high = Flat(2, 2, 6, 6, 4.0f);
    vplTestFlatUpdate* low = Flat(5, 5, 6, 6, 3.0f);
    vplTestFlatUpdate* apart = Flat(20, 20, 3, 3, 0.5f);
    manager.AddUpdate(high);
    manager.AddUpdate(low);
    manager.AddUpdate(apart);
    // A null within searches all pending updates; otherwise only those linked to within are asked.
    // At (9, 9) low itself has a height, but it is not among its own links, so the answer falls
    // back to the terrain's 1.5 with found false.
    const struct
    {
        const char* label;
        u32 x, y;
        const vplLandscapeUpdate* within;
        f32 height;
        bool found;
    } cases[] = {
        {"both cover it: the lower", 6, 6, nullptr, 3.0f, true},
        {"only the higher covers it", 3, 3, nullptr, 4.0f, true},
        {"none covers it: the terrain", 15, 3, nullptr, 1.5f, false},
        {"linked only: the later update sees the earlier", 6, 6, low, 4.0f, true},
        {"linked only: not the update itself", 9, 9, low, 1.5f, false},
        {"linked only: an unlinked update is not seen", 21, 21, low, 1.5f, false},
        {"an update without links sees nothing", 6, 6, high, 1.5f, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // Starts as the opposite of what is expected, so a GetHeight that left the flag untouched
        // would fail in both kinds of row.
        bool found = !row.found;
        EXPECT_EQ(row.height, manager.GetHeight(row.x, row.y, &found, row.within));
        EXPECT_EQ(row.found, found);
    }
}

// A negative volume is dropped, not subtracted: 5, -7 and 3 give 8, and the factor 0.5 makes that
// 4. Subtracting would give 0.5.
TEST(TerraformingManager, TotalCostSumsThePositiveVolumesTimesTheFactor)
{
    const struct
    {
        const char* label;
        std::vector<f32> volumes;
        f32 factor;
        f32 cost;
    } cases[] = {
        {"no update", {}, 2.0f, 0.0f},
        {"zero and negative ignored", {5.0f, 0.0f, -1.0f, 3.0f}, 1.0f, 8.0f},
        {"scaled by the factor", {5.0f, -7.0f, 3.0f}, 0.5f, 4.0f},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // A new world for each row, so that the volumes of one row do not add to the cost of the
        // next.
        vplLandscapeWorld world(32);
        world.Manager().SetCostFactor(row.factor);
        for (f32 volume : row.volumes)
            world.Manager().AddUpdate(Flat(1, 1, 2, 2, 1.0f, volume));
        EXPECT_FLOAT_EQ(row.cost, world.Manager().GetTotalCost());
        EXPECT_EQ(row.factor, *world.Manager().GetCostFactor());
    }
}

TEST(TerraformingManager, PreviewBandFromLevelTwo)
{
    // The update has 10 x 10 = 100 points. The band leaves out the inner ones with both offsets
    // from 4 to 6, which are 3 x 3 = 9, so 91 remain. Levels 0 and 1 show nothing, and level 3
    // shows the same band as level 2.
    const struct
    {
        u32 level;
        size_t points;
    } cases[] = {{0, 0}, {1, 0}, {2, 91}, {3, 91}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.level);
        vplLandscapeWorld world(32, 0.25f);
        // The display is not handed the manager. It is created after the world, and its border
        // points follow that manager's updates, including their removal by Clear.
        dlvTerraformingManager display;
        world.Manager().SetPreviewLevel(row.level);
        world.Manager().AddUpdate(Flat(4, 6, 10, 10, 2.0f));
        const oxVector<P3f>& points = display.GetBorderPoints();
        ASSERT_EQ(row.points, points.size());
        for (const P3f& point : points)
        {
            // The band: four points on the low sides, three on the high ones.
            const P2u32 cell = world.CellOf(point.x, point.y);
            // Offsets from the update's low corner at (4, 6), so that the band test does not
            // depend on where the update lies.
            const u32 i = cell.x - 4, j = cell.y - 6;
            EXPECT_TRUE(i <= 3 || i >= 7 || j <= 3 || j >= 7) << i << "," << j;
            EXPECT_EQ(0.25f, point.z); // the present terrain
        }
        world.Manager().Clear();
        EXPECT_TRUE(display.GetBorderPoints().empty());
    }
}

// The water is rebuilt only when a written height lies strictly below the water level. The region
// refresh runs once in both cases, with one region for the one update.
TEST(TerraformingManager, ApplyWritesTheHeightsAndRebuildsWaterOnlyBelowIt)
{
    const struct
    {
        const char* label;
        f32 lowest;
        int rebuilds;
    } cases[] = {
        {"exactly at the water level", 1.0f, 0},
        {"one point strictly below", 0.999f, 1},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // The ground at 0 is already under the water at 1, so the row without a rebuild shows that
        // the written heights decide, not the heights they replace.
        vplLandscapeWorld world(32, 0.0f);
        world.SetWater(1.0f);
        int rebuilds = 0, refreshes = 0;
        world.Manager().SetWaterRebuild([&] { ++rebuilds; });
        world.Manager().SetRegionRefresh([&](const oxVector<vplTerrainRegion>& regions) {
            ++refreshes;
            EXPECT_EQ(1u, regions.size());
        });
        vplTestFlatUpdate* update = Flat(10, 10, 4, 4, 3.0f);
        // A single point out of the sixteen is lowered; the other fifteen stay at 3. One point
        // below the water is enough for a rebuild.
        update->SetHeight(12, 11, row.lowest);
        world.Manager().AddUpdate(update);
        world.Manager().Apply();
        EXPECT_EQ(row.rebuilds, rebuilds);
        EXPECT_EQ(1, refreshes);
        EXPECT_EQ(3.0f, world.Landscape().GetHeight(10, 10));
        EXPECT_EQ(row.lowest, world.Landscape().GetHeight(12, 11));
        // The update covers columns 10 to 13, so column 14 is the first one that must keep the old
        // ground.
        EXPECT_EQ(0.0f, world.Landscape().GetHeight(14, 10));
        // Apply uses the updates up; a second Apply would have nothing to write.
        EXPECT_TRUE(world.Manager().GetUpdates().empty());
    }
}

// The refreshed region reaches one grid point beyond the written ones, because the cells at the
// rim change shape too. An update at 5 gives the low corner 4, but at 0 and 1 the corner stays
// where the update starts.
TEST(TerraformingManager, ApplyRegionKeepsTheLowCornerNearTheOrigin)
{
    const struct
    {
        s32 origin;
        u32 corner;
    } cases[] = {{0, 0}, {1, 1}, {5, 4}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.origin);
        vplLandscapeWorld world(32);
        oxVector<vplTerrainRegion> seen;
        // The list is copied, because the test looks at it after Apply has returned.
        world.Manager().SetRegionRefresh([&](const oxVector<vplTerrainRegion>& regions) { seen = regions; });
        world.Manager().AddUpdate(Flat(row.origin, row.origin, 3, 3, 1.0f));
        world.Manager().Apply();
        ASSERT_EQ(1u, seen.size());
        const P2f low = world.Landscape().GridToWorld(row.corner, row.corner);
        // The last written point is origin + 2, and the region ends two points further. For origin
        // 5 it runs from 4 to 9, five cells wide; for origins 0 and 1 it is four cells wide.
        const P2f high = world.Landscape().GridToWorld((u32)row.origin + 4, (u32)row.origin + 4);
        EXPECT_EQ(low.x, seen[0].m_fX);
        EXPECT_EQ(low.y, seen[0].m_fY);
        EXPECT_EQ(high.x - low.x, seen[0].m_fWidth);
    }
}

// Apply destroys the updates it skips as well as those it writes, so both count in destroyed.
TEST(TerraformingManager, ApplySkipsInvalidUpdatesAndClipsToTheLandscape)
{
    vplLandscapeWorld world(16, 0.0f);
    int destroyed = 0;
    // Its level differs from the ground, so writing it by mistake would show as 5 at (2, 2).
    vplTestFlatUpdate* invalid = Flat(2, 2, 2, 2, 5.0f, 1.0f, false, &destroyed);
    // Hangs over the high edges of the 16 x 16 grid.
    vplTestFlatUpdate* edge = Flat(14, 14, 6, 6, 2.0f, 1.0f, true, &destroyed);
    world.Manager().AddUpdate(invalid);
    world.Manager().AddUpdate(edge);
    world.Manager().Apply();
    EXPECT_EQ(0.0f, world.Landscape().GetHeight(2, 2));
    EXPECT_EQ(2.0f, world.Landscape().GetHeight(15, 15));
    EXPECT_EQ(2, destroyed);
}

// Ownership passes with the call even when the update is refused: an update that misses the
// landscape or is empty is destroyed at once, so the caller must not touch the pointer afterwards.
// A null is ignored.
TEST(TerraformingManager, AddUpdateOwnsWhatItIsGiven)
{
    vplLandscapeWorld world(16);
    vplLandscapeTerraformingManager& manager = world.Manager();
    int destroyed = 0;
    manager.AddUpdate(nullptr);
    EXPECT_TRUE(manager.GetUpdates().empty());
    // The rows share one manager, so kept is the running number of updates and not a result per
    // row. Columns run from 0 to 15: x = 16 is just outside, -8 with width 4 ends at -5, and -2
    // with width 4 still covers 0 and 1, so it is kept.
    const struct
    {
        const char* label;
        s32 x, y;
        u32 width;
        size_t kept;
    } cases[] = {
        {"outside beyond the high side", 16, 0, 4, 0},
        {"outside below the low side", -8, -8, 4, 0},
        {"empty rectangle", 2, 2, 0, 0},
        {"on the landscape", 2, 2, 4, 1},
        {"overhanging the low side", -2, -2, 4, 2},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        manager.AddUpdate(Flat(row.x, row.y, row.width, row.width, 1.0f, 0.0f, true, &destroyed));
        EXPECT_EQ(row.kept, manager.GetUpdates().size());
    }
    // The three refused updates are gone already; Clear then destroys the two that were kept,
    // which makes five.
    EXPECT_EQ(3, destroyed);
    manager.Clear();
    EXPECT_EQ(5, destroyed);
    EXPECT_TRUE(manager.GetUpdates().empty());
}

TEST(TerraformingManager, ClearForgetsPreviewAndShapeCache)
{
    vplLandscapeWorld world(16);
    vplLandscapeTerraformingManager& manager = world.Manager();
    manager.AddUpdate(Flat(2, 2, 3, 3, 1.0f));
    oxVector<P3f> points;
    // These points need no preview level to be set first and carry the height of the update, here
    // 1, whereas the display's border points lie at the present terrain. A 3 x 3 update gives
    // nine.
    manager.CollectPreviewPoints(points);
    ASSERT_EQ(9u, points.size());
    EXPECT_EQ(1.0f, points[0].z);
    vplTestBoxShape shape(sclECollisionType_ENTITYPOS, 0.f, 0.f, 2.f, 3.f);
    // The cache makes a record at the first lookup of a shape and returns that same record
    // afterwards. Its m_oMax holds the upper corner of the box, so y is 3 for this shape.
    vplShapeCacheRecord* record = manager.GetShapeCache(&shape);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(record, manager.GetShapeCache(&shape));
    EXPECT_EQ(3.0f, record->m_oMax.y);
    manager.SetDeciding(nullptr, nullptr);
    // Clear empties the shape cache as well, so record must not be used from here on. A new lookup
    // fills the cache again with one entry.
    manager.Clear();
    points.clear();
    manager.CollectPreviewPoints(points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(0u, manager.GetShapeCacheSize());
    ASSERT_NE(nullptr, manager.GetShapeCache(&shape));
    EXPECT_EQ(1u, manager.GetShapeCacheSize());
}

TEST(TerraformingManager, ClampAndParameterDefaults)
{
    vplTerraformingParams params;
    EXPECT_EQ(0.6f, params.m_fDigDepth);
    // The offsets are relative to the terrain, which is passed as 1, so -2 and 2 allow -1 to 3: 9
    // comes down to 3, -9 goes up to -1, and 2 stays. The no-height value must pass unchanged, or
    // the clamp would turn a point without a height into one with a height.
    const struct
    {
        const char* label;
        bool clamp;
        f32 height;
        f32 expected;
    } cases[] = {
        {"clamp off", false, 9.0f, 9.0f},       {"no height", true, k_TerraNoHeight, k_TerraNoHeight},
        {"above the offset", true, 9.0f, 3.0f}, {"below the offset", true, -9.0f, -1.0f},
        {"within", true, 2.0f, 2.0f},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        vplTerraformingParams clamped;
        clamped.m_bClamp = row.clamp;
        clamped.m_fMinOffset = -2.0f;
        clamped.m_fMaxOffset = 2.0f;
        f32 height = row.height;
        clamped.ClampToTerrain(height, 1.0f);
        EXPECT_EQ(row.expected, height);
    }
    vplTerraformingParams initial;
    // Both flags are set away from the values a new object might have, to tell what the call sets
    // from what it leaves: m_bEnabled is switched on, m_bClamp is not touched.
    initial.m_bEnabled = false;
    initial.m_bClamp = true;
    // With two nulls the call still succeeds and fills in its own defaults. They are not those of
    // the constructor: the dig depth becomes 0.3 where a new object has 0.6.
    EXPECT_TRUE(initial.InitFromTerraform(nullptr, nullptr));
    EXPECT_TRUE(initial.m_bEnabled);
    EXPECT_EQ(0.3f, initial.m_fDigDepth);
    EXPECT_EQ(12.0f, initial.m_fLevelWidth);
    EXPECT_EQ(20.0f, initial.m_fCutWidth);
    EXPECT_EQ(35.0f, initial.m_fAngleMax);
    EXPECT_EQ(20.0f, initial.m_fHeightMax);
    EXPECT_TRUE(initial.m_bClamp); // flags keep their values
}

// The results are compared bit for bit, so the parallel loop must not let the order of its threads
// reach the heights or the volume. A volume summed in a varying order could round differently and
// fail here.
TEST(TerraformingManager, BuildingUpdateGivesTheSameHeightsWithAndWithoutThreads)
{
    vplLandscapeWorld world(96, 0.0f);
    // An uneven ground so that the clamp and the tolerance both work.
    for (u32 j = 0; j < 96; ++j)
        for (u32 i = 0; i < 96; ++i)
            world.Landscape().SetRawHeight((s32)i, (s32)j, (f32)((i * 7 + j * 13) % 11) * 0.37f);
    vplTerraformingParams params;
    params.m_fLevelWidth = 3.0f;
    params.m_bClamp = true;
    params.m_fMinOffset = -1.5f;
    params.m_fMaxOffset = 1.0f;
    params.m_fHeightMax = 3.5f;
    oxVector<f32> grids[2];
    f32 volumes[2] = {0.0f, 0.0f};
    bool outside[2] = {false, false};
    for (int pass = 0; pass < 2; ++pass)
    {
        // Pass 0 runs with threads and pass 1 without. The switch belongs to the manager, so it
        // has to be set before Compute.
        world.Manager().SetUpdateBuildingOMP(pass == 0);
        // The update is given only the parameters and no landscape, so the world must exist before
        // it is built. A new update for each pass keeps results from carrying over.
        vplLandscapeBuildingUpdate update(params);
        ASSERT_TRUE(update.BuildFromBox(P2f(-30.0f, -20.0f), P2f(25.0f, 31.0f), 1.75f));
        update.SwitchOn();
        update.Compute();
        // The check judges the heights that Compute has produced, so it comes after it.
        update.CheckTolerance(1);
        grids[pass] = update.GetGrid();
        volumes[pass] = update.GetVolume();
        outside[pass] = update.IsOutOfTolerance();
    }
    // The sizes must agree before memcmp, which reads the length of the first grid from both. The
    // checks for a grid that is not empty and a volume above zero keep two results without content
    // from passing as equal.
    ASSERT_EQ(grids[0].size(), grids[1].size());
    ASSERT_FALSE(grids[0].empty());
    EXPECT_EQ(0, std::memcmp(grids[0].data(), grids[1].data(), grids[0].size() * sizeof(f32)));
    EXPECT_EQ(volumes[0], volumes[1]);
    EXPECT_GT(volumes[0], 0.0f);
    EXPECT_EQ(outside[0], outside[1]);
}

// A refused build and a failed tolerance check both leave the update invalid, but only the refused
// one has no area. An update that is too high keeps its size and heights, which are still checked
// below.
TEST(TerraformingManager, BuildingUpdateAreaToleranceAndRefusals)
{
    vplLandscapeWorld world(32, 0.0f);
    vplTerraformingParams params;
    params.m_fLevelWidth = 1.0f;
    params.m_fHeightMax = 2.0f;
    // The ground is at 0 and m_fHeightMax is 2, so the base 1.5 is within tolerance and 2.5 is
    // not.
    const struct
    {
        const char* label;
        bool enabled;
        P2f min, max;
        f32 base;
        bool built;
        bool valid;
    } cases[] = {
        {"a box on the ground", true, P2f(-2.f, -2.f), P2f(2.f, 2.f), 1.5f, true, true},
        {"too far above the ground", true, P2f(-2.f, -2.f), P2f(2.f, 2.f), 2.5f, true, false},
        {"not enabled", false, P2f(-2.f, -2.f), P2f(2.f, 2.f), 1.0f, false, false},
        {"off the landscape", true, P2f(100.f, 100.f), P2f(110.f, 110.f), 1.0f, false, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        params.m_bEnabled = row.enabled;
        vplLandscapeBuildingUpdate update(params);
        EXPECT_EQ(row.built, update.BuildFromBox(row.min, row.max, row.base));
        // The three steps also run on an update whose build was refused; they must accept that and
        // leave it invalid.
        update.SwitchOn();
        update.Compute();
        update.CheckTolerance(1);
        EXPECT_EQ(row.valid, update.IsValid());
        if (!row.built)
            continue;
        // The box widened by LevelWidth: from -3 to 3, seven points a side.
        EXPECT_EQ(P2u32(7, 7), update.GetSize());
        const P2u32 centre = world.CellOf(0.f, 0.f);
        EXPECT_EQ(row.base, update.GetHeight((s32)centre.x, (s32)centre.y));
    }
}

// A composite answers as one update for its children and owns them. Unlike the manager, which
// takes the lowest height at a point, it takes the height of the child added last.
TEST(TerraformingManager, CompositeUnionLastChildAndVolume)
{
    vplLandscapeWorld world(64);
    vplLandscapeUpdates composite{vplTerraformingParams()};
    EXPECT_TRUE(composite.IsValid());
    EXPECT_EQ(0.0f, composite.GetVolume());
    // A null child is ignored; the size after the next call is that of the first real child alone.
    composite.AddUpdate(nullptr);
    composite.AddUpdate(Flat(0, 0, 4, 4, 1.0f, 2.0f));
    EXPECT_EQ(P2u32(4, 4), composite.GetSize());
    // The first child covers 0 to 3 and this one 10 to 14, so the union runs from 0 to 14, fifteen
    // points a side. The volumes add up to 2 + 3 = 5.
    composite.AddUpdate(Flat(10, 10, 5, 5, 2.0f, 3.0f));
    EXPECT_EQ(P2s32(0, 0), composite.GetOrigin());
    EXPECT_EQ(P2u32(15, 15), composite.GetSize());
    EXPECT_EQ(5.0f, composite.GetVolume());
    // Covers 3 to 4 and meets the first child only at (3, 3), hence its single link. There the
    // composite gives 7, where taking the lowest would give 1.
    composite.AddUpdate(Flat(3, 3, 2, 2, 7.0f, 1.0f));
    // The later child wins where two overlap; it is linked to the earlier one.
    EXPECT_EQ(7.0f, composite.GetHeight(3, 3));
    EXPECT_EQ(1.0f, composite.GetHeight(2, 2));
    // The point lies inside the union rectangle but in none of the children. The rectangle only
    // bounds the composite, so HasHeight has to be asked before a height is used.
    EXPECT_EQ(k_TerraNoHeight, composite.GetHeight(7, 7));
    EXPECT_FALSE(composite.HasHeight(7, 7));
    EXPECT_EQ(1u, composite.GetChildren()[2]->GetLinks().size());
    // This child is invalid and its volume is -1. The composite then reports -1 and not the sum 2
    // + 3 + 1 - 1 = 5, and is itself invalid.
    composite.AddUpdate(Flat(20, 20, 2, 2, 7.0f, -1.0f, false));
    EXPECT_EQ(-1.0f, composite.GetVolume());
    EXPECT_FALSE(composite.IsValid());
    // Compute passes over the invalid child and still runs the first one. The casts below hold
    // because the children made here are all flat updates, kept in the order of adding.
    composite.Compute();
    EXPECT_EQ(1, static_cast<vplTestFlatUpdate*>(composite.GetChildren()[0])->m_iComputed);
    EXPECT_EQ(0, static_cast<vplTestFlatUpdate*>(composite.GetChildren()[3])->m_iComputed);
    // The probes live on the stack because they are only compared and never added. Intersects
    // looks at the children, not at the union rectangle: (12, 12) lies in the second child, while
    // (7, 7) falls in the gap.
    vplTestFlatUpdate probe(12, 12, 1, 1, 0.0f);
    EXPECT_TRUE(composite.Intersects(probe));
    vplTestFlatUpdate gap(7, 7, 1, 1, 0.0f);
    EXPECT_FALSE(composite.Intersects(gap));
    EXPECT_TRUE(composite.Clear());
    EXPECT_TRUE(composite.GetChildren().empty());
}

// The influence cell's segments: an update that gives the cell under the influence point a
// height draws it from the point of its shape that decided it, at that shape's height, to the
// cell's grid point at the height it gives. A plane update (a road section's) starts at its
// footprint's nearest point on the plane (the point itself inside the footprint), a building
// update at its footprint's nearest point at the base height; a cell the update leaves alone has
// none. The manager lists the segments of its updates in their order, a composite's through its
// children, and a Compute after the influence point moved keeps only the new cell's.
TEST(TerraformingManager, TheInfluenceCellsSegmentsRunFromWhatDecidedItsHeight)
{
    vplLandscapeWorld world(64, 0.0f);
    vplLandscapeTerraformingManager& manager = world.Manager();
    vplTerraformingParams params;
    params.m_fLevelWidth = 2.0f;
    params.m_fCutWidth = 4.0f;
    params.m_fDigDepth = 0.5f;
    params.m_fAngleMax = 80.0f;
    ssfPolygon footprint;
    footprint.SetPoints(vplLandscapeWorld::Square(0.0f, 0.0f, 10.0f));
    vplTerraformingParams buildingParams;
    buildingParams.m_fLevelWidth = 2.0f;
    // The footprint's edge lies 5 from the centre. Grid point 7 is 2 away, just at LevelWidth; -9
    // is 4 away, inside the band; 13 is 8 away, beyond the 6 that LevelWidth and CutWidth make
    // together. For the building, (6, 6) is nearest to the corner (5, 5), and 8 is 3 away, past
    // its LevelWidth of 2.
    const struct
    {
        const char* label;
        bool building;
        P2f at;       // the influence point; its grid point is (floor x, floor y)
        bool segment; // the cell gets a height from the update
        P3f start;    // where the segment starts
    } rows[] = {
        {"plane: inside the footprint", false, P2f(1.3f, 2.3f), true, P3f(1.f, 2.f, 3.f)},
        {"plane: within LevelWidth", false, P2f(7.3f, 0.3f), true, P3f(5.f, 0.f, 3.f)},
        {"plane: in the band", false, P2f(0.3f, -8.7f), true, P3f(0.f, -5.f, 3.f)},
        {"plane: beyond the band", false, P2f(13.3f, 0.3f), false, P3f()},
        {"building: inside the footprint", true, P2f(-3.7f, 1.3f), true, P3f(-4.f, 1.f, 1.5f)},
        {"building: within LevelWidth", true, P2f(6.3f, 6.3f), true, P3f(5.f, 5.f, 1.5f)},
        {"building: beyond it", true, P2f(8.3f, 0.3f), false, P3f()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // The point must be set before Compute, which records the segment for the cell that holds
        // it.
        manager.SetInfluencePoint(P3f(row.at.x, row.at.y, 0.0f));
        // The pointer takes the update before the build is asserted, because a failing ASSERT
        // returns from the test and would otherwise leak it.
        std::unique_ptr<vplLandscapeUpdate> update;
        if (row.building)
        {
            auto* building = new vplLandscapeBuildingUpdate(buildingParams);
            update.reset(building);
            ASSERT_TRUE(building->BuildFromBox(P2f(-5.0f, -5.0f), P2f(5.0f, 5.0f), 1.5f));
            building->SwitchOn();
        }
        else
        {
            auto* plane = new vplLandscapePlaneUpdate(params);
            update.reset(plane);
            ASSERT_TRUE(plane->Build(P3f(0.0f, 0.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), footprint));
        }
        update->Compute();
        oxVector<vplInfluenceSegment> segments;
        update->CollectInfluenceSegments(segments);
        const P2u32 cell = world.CellOf(row.at.x, row.at.y);
        // An ASSERT and not an EXPECT, since the lines below read segments[0].
        ASSERT_EQ(row.segment ? 1u : 0u, segments.size());
        EXPECT_EQ(row.segment, update->HasHeight((s32)cell.x, (s32)cell.y));
        if (!row.segment)
            continue;
        EXPECT_NEAR(row.start.x, segments[0].m_Start.x, 1e-4f);
        EXPECT_NEAR(row.start.y, segments[0].m_Start.y, 1e-4f);
        EXPECT_NEAR(row.start.z, segments[0].m_Start.z, 1e-4f);
        // The end: the cell's grid point at the height the update gives it.
        EXPECT_NEAR(std::floor(row.at.x), segments[0].m_End.x, 1e-4f);
        EXPECT_NEAR(std::floor(row.at.y), segments[0].m_End.y, 1e-4f);
        // Compared exactly, unlike the coordinates above: the end must carry the very height the
        // update reports for the cell.
        EXPECT_EQ(update->GetHeight((s32)cell.x, (s32)cell.y), segments[0].m_End.z);
    }

    // Through the manager: a road-like composite of two plane updates, then a building update,
    // all reaching the cell at (5, 0).
    manager.SetInfluencePoint(P3f(5.3f, 0.3f, 0.0f));
    auto* composite = OX_NEW(2) vplLandscapeUpdates(params);
    // The pieces are 4 wide, so they cover x from -4 to 0 and from 6 to 10. The cell at 5 is 5
    // away from the west piece, within the 6 of LevelWidth plus CutWidth, and 1 away from the east
    // one.
    for (const f32 x : {-2.0f, 8.0f})
    {
        auto* plane = OX_NEW(2) vplLandscapePlaneUpdate(params);
        ssfPolygon piece;
        piece.SetPoints(vplLandscapeWorld::Square(x, 0.0f, 4.0f));
        ASSERT_TRUE(plane->Build(P3f(x, 0.0f, 2.0f), P3f(0.0f, 0.0f, 1.0f), piece));
        composite->AddUpdate(plane);
    }
    auto* building = OX_NEW(2) vplLandscapeBuildingUpdate(buildingParams);
    // The box ends at x = 4, so the cell at 5 is 1 away and within the building's LevelWidth of 2.
    ASSERT_TRUE(building->BuildFromBox(P2f(1.0f, -1.0f), P2f(4.0f, 1.0f), 1.0f));
    building->SwitchOn();
    // The order of adding fixes the order of the segments: first the two of the composite's
    // children, then the building's.
    manager.AddUpdate(composite);
    manager.AddUpdate(building);
    manager.ComputeAll();
    oxVector<vplInfluenceSegment> all;
    manager.CollectInfluenceSegments(all);
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(P3f(0.0f, 0.0f, 2.0f), all[0].m_Start); // the west piece's east edge
    EXPECT_EQ(P3f(6.0f, 0.0f, 2.0f), all[1].m_Start); // the east piece's west edge
    EXPECT_EQ(P3f(4.0f, 0.0f, 1.0f), all[2].m_Start); // the building's east side
    for (const vplInfluenceSegment& segment : all)
        EXPECT_EQ(5.0f, segment.m_End.x);
    // The point moved out of every update's reach: the next Compute leaves no segment.
    manager.SetInfluencePoint(P3f(-30.3f, 25.3f, 0.0f));
    manager.ComputeAll();
    all.clear();
    manager.CollectInfluenceSegments(all);
    EXPECT_TRUE(all.empty());
    manager.Clear();
    manager.CollectInfluenceSegments(all);
    EXPECT_TRUE(all.empty());
}

namespace
{
using TerraformingManagerPlacement = vplPlacementManagerFixture;
}

// Follows the cost from the update's volume into the placement's price, then checks that the
// commit writes the same update to the ground.
TEST_F(TerraformingManagerPlacement, PriceGrowsByTheTerraformCostAndTheCommitWritesTheGround)
{
    oxRefPtr<lndHeightMap> landscape = vplTestHeightMap(32);
    vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager();
    ASSERT_NE(nullptr, terraforming);
    terraforming->SetLandscape(landscape.Get());
    const f32 volume = 200.0f;
    script.m_fBuildCost = 10.f;
    script.m_bRepeat = false;
    SetCash(1000.0);
    Open();
    // A first update without terraforming gives the bare build cost, so the later rise can only
    // come from the update the callback adds.
    manager->UpdatePlacement(nullptr);
    const u32 plain = manager->GetState().m_uPrice;
    EXPECT_EQ(10u, plain);
    // A new update is made each time the callback runs, because the manager owns and destroys
    // those it was given; one kept from an earlier run could not be added again.
    script.m_fnOnUpdate = [&](vplPlacementState*) {
        manager->GetTerraformingManager()->AddUpdate(Flat(8, 8, 10, 10, 2.0f, volume));
    };
    manager->UpdatePlacement(nullptr);
    const f32 factor = ruler.GetTerraformCost();
    // The product is taken in f32 and only then widened, and the sum goes through s_PriceOf, since
    // the price is compared exactly.
    EXPECT_EQ(vplPlacementManager::s_PriceOf(10.0 + (f64)(volume * factor)), manager->GetState().m_uPrice);
    // The test never sets the factor itself: updating the placement has passed the ruler's
    // terraform cost on to the terraforming manager.
    EXPECT_EQ(factor, *terraforming->GetCostFactor());
    manager->CommitPlacement(nullptr);
    // The update covers 8 to 17 each way. (17, 17) is its last point; (18, 17) and (7, 8) are the
    // first ones outside and keep the ground at 0.
    EXPECT_EQ(2.0f, landscape->GetHeight(8, 8));
    EXPECT_EQ(2.0f, landscape->GetHeight(17, 17));
    EXPECT_EQ(0.0f, landscape->GetHeight(18, 17));
    EXPECT_EQ(0.0f, landscape->GetHeight(7, 8));
    // The manager belongs to the fixture and outlives the local landscape, so the two are parted
    // before the reference goes.
    terraforming->SetLandscape(nullptr);
}

TEST_F(TerraformingManagerPlacement, TheCommitDestroysWhatStandsOnTheWrittenGroundButNeverThePlacedEntity)
{
    // 32 points over 32 m: grid point x lies at x - 16; the update's area reaches from
    // the world position of (7, 7) to that of (19, 19), that is [-9, 3].
    oxRefPtr<lndHeightMap> landscape = vplTestHeightMap(32);
    vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager();
    terraforming->SetLandscape(landscape.Get());
    // The first box lies inside [-9, 3] and the second outside it. The third lies inside too but
    // belongs to a disabled entity, which the commit leaves alone.
    const struct
    {
        const char* label;
        sclBox2D box;
        bool enabled;
        bool destroyed;
    } cases[] = {
        {"on the written ground", {-5.0f, -5.0f, -3.0f, -3.0f}, true, true},
        {"beside it", {10.0f, 10.0f, 12.0f, 12.0f}, true, false},
        {"on it but disabled", {-6.0f, -6.0f, -4.0f, -4.0f}, false, false},
    };
    std::vector<ceEntity*> entities;
    // Entities are added in the order of the rows, because the check after the commit pairs them
    // by index.
    for (const auto& row : cases)
        entities.push_back(MakeShaped(row.box.x0, row.box.y0, row.box.x1, row.box.y1, row.enabled));
    script.m_bRepeat = false;
    Open();
    ceEntity* placed = manager->GetState().GetEntity();
    ASSERT_NE(nullptr, placed);
    // The placed entity's own shape, from -2 to 0, stands on the written ground as well, so only
    // its being the placed one spares it. The shape is declared before the callback that captures
    // it and must live until the commit is over.
    vplTestBoxShape placedShape(sclECollisionType_ENTITYPOS, -2.0f, -2.0f, 0.0f, 0.0f, placed);
    script.m_fnOnUpdate = [&](vplPlacementState*) {
        manager->GetTerraformingManager()->AddUpdate(Flat(8, 8, 10, 10, 2.0f));
        for (ceEntity* entity : entities)
            manager->AddPendingShape(
                entity->GetComponent(kShapedType)
                    ? static_cast<vplTestShapedBase*>(entity->GetComponent(kShapedType))->m_pShape.get()
                    : nullptr,
                false);
        manager->AddPendingShape(&placedShape, false);
    };
    manager->UpdatePlacement(nullptr);
    // Forgets what was deleted while opening and updating, so that the counts below belong to the
    // commit alone.
    deleted.clear();
    manager->CommitPlacement(nullptr);
    for (size_t i = 0; i < entities.size(); ++i)
    {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(cases[i].destroyed ? 1 : 0, std::count(deleted.begin(), deleted.end(), entities[i]));
    }
    EXPECT_EQ(0, std::count(deleted.begin(), deleted.end(), placed));
    EXPECT_EQ(2.0f, landscape->GetHeight(8, 8));
    terraforming->SetLandscape(nullptr);
}

TEST_F(TerraformingManagerPlacement, AClickWhoseToolPlacesAtTheAddedPointKeepsThePlacedEntityOnTheWrittenGround)
{
    oxRefPtr<lndHeightMap> landscape = vplTestHeightMap(32);
    vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager();
    terraforming->SetLandscape(landscape.Get());
    ceEntity* neighbour = MakeShaped(-5.0f, -5.0f, -3.0f, -3.0f);
    script.m_bRepeat = false;
    // Makes the tool take the entity when the point is added, that is during the click and before
    // the commit, so the commit can no longer rely on the state to tell which entity was placed.
    script.m_bTakeOnAddPoint = true;
    Open();
    ceEntity* placed = manager->GetState().GetEntity();
    ASSERT_NE(nullptr, placed);
    vplTestBoxShape placedShape(sclECollisionType_ENTITYPOS, -2.0f, -2.0f, 0.0f, 0.0f, placed);
    script.m_fnOnUpdate = [&](vplPlacementState*) {
        manager->GetTerraformingManager()->AddUpdate(Flat(8, 8, 10, 10, 2.0f));
        manager->AddPendingShape(static_cast<vplTestShapedBase*>(neighbour->GetComponent(kShapedType))->m_pShape.get(),
                                 false);
        manager->AddPendingShape(&placedShape, false);
    };
    deleted.clear();
    const vplPlacementRay ray = Ray(-1.0f, -1.0f);
    // Nothing else here updates or commits the placement. The callback was set after Open, so
    // Click itself must run it and then commit; otherwise the ground would stay at 0 and the
    // neighbour would remain.
    EXPECT_TRUE(manager->Click(&ray));
    // The tool took the entity at the click; the commit still knows it as the placed one.
    EXPECT_EQ((std::vector<ceEntity*>{placed}), script.m_vCommitted);
    EXPECT_EQ(2.0f, landscape->GetHeight(8, 8));
    EXPECT_EQ(0, std::count(deleted.begin(), deleted.end(), placed));
    EXPECT_EQ(1, std::count(deleted.begin(), deleted.end(), neighbour));
    terraforming->SetLandscape(nullptr);
}

// The commit destroys what stands on the ground an update writes, not what
// stands elsewhere in its rectangle, and never a road, a crossing, a forest or a
// terrain border: the network's pieces keep their place, trees go through the
// tree-clearing record.
TEST_F(TerraformingManagerPlacement, TheCommitDestroysOnlyWhatStandsOnWrittenPointsAndNoNetworkPiece)
{
    // 32 points over 32 m: grid point x lies at x - 16. The update's rectangle is
    // grid [8, 18) each way, world [-8, 1]; it writes only its columns 8 to 13,
    // world x in [-8, -3].
    oxRefPtr<lndHeightMap> landscape = vplTestHeightMap(32);
    vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager();
    terraforming->SetLandscape(landscape.Get());
    // Written ground ends at x = -3. The box starting at -2.5 is half a metre away, less than one
    // 1 m cell, and is destroyed; the one starting at -0.5 is 2.5 m away and stays, though it is
    // inside the rectangle. The last four rows stand on written points and are spared by their
    // collision type alone.
    const struct
    {
        const char* label;
        sclECollisionType type;
        sclBox2D box;
        bool destroyed;
    } cases[] = {
        {"a building on the written ground", sclECollisionType_ENTITYPOS, {-6.0f, -6.0f, -5.0f, -5.0f}, true},
        {"a building within a cell of it", sclECollisionType_ENTITYPOS, {-2.5f, -6.0f, -1.5f, -5.0f}, true},
        {"a building in the rectangle, on ground the update leaves",
         sclECollisionType_ENTITYPOS,
         {-0.5f, -6.0f, 0.5f, -5.0f},
         false},
        {"a crossing on the written ground", sclECollisionType_TRANSPORTJUNCTION, {-6.0f, -6.0f, -5.0f, -5.0f}, false},
        {"a road on it", sclECollisionType_TRANSPORTLINE, {-7.0f, -6.0f, -4.0f, -5.0f}, false},
        {"a forest on it", sclECollisionType_FOREST, {-6.0f, -6.0f, -5.0f, -5.0f}, false},
        {"a terrain border on it", sclECollisionType_TERRAINBORDER, {-6.0f, -6.0f, -5.0f, -5.0f}, false},
    };
    std::vector<ceEntity*> entities;
    std::vector<std::unique_ptr<vplTestBoxShape>> shapes;
    for (const auto& row : cases)
    {
        // The entity gets an empty box, as the shape that counts is the separate one below, which
        // can have any collision type and names the entity as its owner. The shapes are held by
        // pointer, so their addresses stay valid while the vector grows.
        entities.push_back(MakeShaped(0.0f, 0.0f, 0.0f, 0.0f));
        shapes.push_back(std::make_unique<vplTestBoxShape>(row.type, row.box.x0, row.box.y0, row.box.x1, row.box.y1,
                                                           entities.back()));
    }
    script.m_bRepeat = false;
    Open();
    ceEntity* placed = manager->GetState().GetEntity();
    script.m_fnOnUpdate = [&](vplPlacementState*) {
        vplTestFlatUpdate* update = Flat(8, 8, 10, 10, 2.0f);
        // Takes the height away from columns 14 to 17 in all ten rows. The rectangle stays 10 x
        // 10, but only columns 8 to 13 are written.
        for (s32 x = 14; x < 18; ++x)
            for (s32 y = 8; y < 18; ++y)
                update->SetHeight(x, y, k_TerraNoHeight);
        manager->GetTerraformingManager()->AddUpdate(update);
        for (const auto& shape : shapes)
            manager->AddPendingShape(shape.get(), false);
    };
    manager->UpdatePlacement(nullptr);
    deleted.clear();
    // Here the placed entity is handed to the commit directly, whereas the tests above leave the
    // commit to find it.
    manager->CommitPlacement(nullptr, placed);
    for (size_t i = 0; i < entities.size(); ++i)
    {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(cases[i].destroyed ? 1 : 0, std::count(deleted.begin(), deleted.end(), entities[i]));
    }
    // Column 13 is the last one written and 14 the first one left out, so the hole in the update
    // must not be written to the ground as a height.
    EXPECT_EQ(2.0f, landscape->GetHeight(13, 8));
    EXPECT_EQ(0.0f, landscape->GetHeight(14, 8));
    terraforming->SetLandscape(nullptr);
}
