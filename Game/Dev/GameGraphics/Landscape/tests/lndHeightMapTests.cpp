// The terrain height grid: world and grid conversions centred on the origin, access clamped
// to the border, extremes that only widen, bounds, normals, flatness and copies.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport/tfRecordingLog.h"
#include "lndHeightMap.h"
#include "oxMem.h"

namespace
{
// 8 x 4 samples over 16 x 8 metres: cells of 2 m, x from -8 to 8, y from -4 to 4.
oxRefPtr<lndHeightMap> SmallHeightMap()
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap());
    map->SetSize(16.0f, 8.0f);
    map->SetScale(2.0f);
    EXPECT_TRUE(map->GetFloatMap().Resize(8, 4));
    return map;
}
} // namespace

TEST(LndHeightMap, NewMapsAndSizes)
{
    oxRefPtr<lndHeightMap> fresh(OX_NEW(2) lndHeightMap());
    EXPECT_EQ(4096.0f, fresh->GetSize().x);
    EXPECT_EQ(4096.0f, fresh->GetScale());
    EXPECT_EQ(32u, fresh->GetGridSize().x);
    EXPECT_EQ(32u, fresh->GetGridSize().y);
    oxRefPtr<lndHeightMap> map = SmallHeightMap();
    EXPECT_EQ(2.0f, map->GetCellSize().x);
    EXPECT_EQ(2.0f, map->GetCellSize().y);
    tfRecordingLog log;
    EXPECT_FALSE(map->GetFloatMap().Resize(0, 4));
    EXPECT_EQ(8u, map->GetGridSize().x); // a refused size keeps the map
}

TEST(LndHeightMap, WorldAndGridConversions)
{
    oxRefPtr<lndHeightMap> map = SmallHeightMap();
    const struct
    {
        const char* label;
        f32 x, y;
        f32 gridX, gridY;
        s32 cellX, cellY;
    } cases[] = {
        {"low corner", -8.0f, -4.0f, 0.0f, 0.0f, 0, 0},
        {"centre", 0.0f, 0.0f, 4.0f, 2.0f, 4, 2},
        {"inside a cell", 1.5f, -0.5f, 4.75f, 1.75f, 4, 1},
        {"past the high side: clamped", 100.0f, 100.0f, 8.0f, 4.0f, 8, 4},
        {"past the low side: clamped", -100.0f, -100.0f, 0.0f, 0.0f, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const P2f grid = map->WorldToGrid(c.x, c.y);
        EXPECT_FLOAT_EQ(c.gridX, grid.x);
        EXPECT_FLOAT_EQ(c.gridY, grid.y);
        const P2s32 cell = map->WorldToCell(c.x, c.y);
        EXPECT_EQ(c.cellX, cell.x);
        EXPECT_EQ(c.cellY, cell.y);
    }
    // Sample i lies at i cells from the low side; the last one a cell short of the high side.
    EXPECT_EQ(-8.0f, map->GridToWorld(0, 0).x);
    EXPECT_EQ(-4.0f, map->GridToWorld(0, 0).y);
    EXPECT_EQ(6.0f, map->GridToWorld(7, 3).x);
    EXPECT_EQ(2.0f, map->GridToWorld(7, 3).y);
    EXPECT_EQ(8.0f, map->GridToWorld(8, 4).x);
    EXPECT_EQ(4.0f, map->GridToWorld(8, 4).y);
    // x = +width/2 is grid position W; its cell addresses the last column.
    EXPECT_EQ(8.0f, map->WorldToGrid(8.0f, 0.0f).x);
    map->SetRawHeight(7, 2, 3.0f);
    EXPECT_EQ(6.0f, map->GetCellHeight(8.0f, 0.0f));
}

TEST(LndHeightMap, CellHeightsAreNotInterpolated)
{
    oxRefPtr<lndHeightMap> map = SmallHeightMap();
    map->SetRawHeight(3, 1, 1.0f);
    map->SetRawHeight(4, 1, 5.0f);
    // Cell (3, 1) spans x from -2 to 0 and y from -2 to 0; the scale is 2.
    for (f32 x : {-2.0f, -1.0f, -0.01f})
        EXPECT_EQ(2.0f, map->GetCellHeight(x, -1.0f)) << x;
    EXPECT_EQ(10.0f, map->GetCellHeight(0.0f, -1.0f));
}

TEST(LndHeightMap, BoundsArePaddedByAMetre)
{
    oxRefPtr<lndHeightMap> map = SmallHeightMap();
    map->SetRawHeight(1, 1, -2.0f);
    map->SetRawHeight(2, 2, 3.0f);
    EXPECT_EQ(-4.0f, map->GetMinHeight());
    EXPECT_EQ(6.0f, map->GetMaxHeight());
    const P3f low = map->GetMinCorner(), high = map->GetMaxCorner();
    EXPECT_EQ(P3f(-8.0f, -4.0f, -5.0f), low);
    EXPECT_EQ(P3f(8.0f, 4.0f, 7.0f), high);
}

TEST(LndHeightMap, NormalsOfAPlaneAndOfFlatGround)
{
    // A plane rising 1 m per cell along x: raw sample i / scale at column i; cells of 2 m.
    oxRefPtr<lndHeightMap> map = SmallHeightMap();
    for (s32 y = 0; y < 4; ++y)
        for (s32 x = 0; x < 8; ++x)
            map->SetRawHeight(x, y, (f32)x / 2.0f);
    const f32 inner = 1.0f / std::sqrt(2.0f); // (-2, 0, 2) normalised
    const f32 edge = 1.0f / std::sqrt(5.0f);  // (-1, 0, 2) normalised: the border repeats itself
    const struct
    {
        s32 i, j;
        P3f expected;
    } cases[] = {
        {3, 1, P3f(-inner, 0.0f, inner)},
        {6, 0, P3f(-inner, 0.0f, inner)},
        {0, 2, P3f(-edge, 0.0f, 2.0f * edge)},
        {7, 3, P3f(-edge, 0.0f, 2.0f * edge)},
    };
    for (const auto& c : cases)
    {
        const P3f n = map->GetNormal(c.i, c.j);
        EXPECT_NEAR(c.expected.x, n.x, 1e-6f) << c.i << "," << c.j;
        EXPECT_NEAR(c.expected.y, n.y, 1e-6f) << c.i << "," << c.j;
        EXPECT_NEAR(c.expected.z, n.z, 1e-6f) << c.i << "," << c.j;
    }
    // The point (1.5, -0.5) is at grid (4.75, 1.75): the normal of sample (4, 1).
    const P3f at = map->GetNormalAt(1.5f, -0.5f);
    EXPECT_NEAR(-inner, at.x, 1e-6f);
    // Smoothing equal normals keeps them.
    const P3f smooth = map->GetSmoothNormal(3, 1);
    EXPECT_NEAR(-inner, smooth.x, 1e-6f);
    EXPECT_NEAR(inner, smooth.z, 1e-6f);

    oxRefPtr<lndHeightMap> flat = SmallHeightMap();
    for (s32 i : {0, 4, 7})
    {
        for (const P3f& n : {flat->GetSmoothNormal(i, 2), flat->GetNormal(i, 2)})
        {
            EXPECT_EQ(0.0f, n.x) << i;
            EXPECT_EQ(0.0f, n.y) << i;
            EXPECT_FLOAT_EQ(1.0f, n.z) << i;
        }
    }
}

TEST(LndHeightMap, FlatRatioCountsSamplesWithBothSlopesBelowTheThreshold)
{
    // 4 x 4 samples over 4 x 4 metres (cells of 1 m), column 2 raised 10 m. Columns 1 and 2
    // see a 10 m step towards the next column; column 3 compares with itself; rows never
    // differ. So 8 of the 16 samples are flat below any threshold up to 10.
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap());
    map->SetSize(4.0f, 4.0f);
    map->SetScale(1.0f);
    ASSERT_TRUE(map->GetFloatMap().Resize(4, 4));
    for (s32 y = 0; y < 4; ++y)
        map->SetRawHeight(2, y, 10.0f);
    const struct
    {
        f32 threshold;
        f32 ratio;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {10.0f, 0.5f}, {10.5f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(c.ratio, map->GetFlatRatio(c.threshold)) << c.threshold;
}

TEST(LndHeightMap, CopiesShareNothingAndResetKeepsTheWorldSize)
{
    oxRefPtr<lndHeightMap> map = SmallHeightMap();
    map->SetRawHeight(5, 2, 4.0f);
    oxRefPtr<lndHeightMap> copy(OX_NEW(2) lndHeightMap());
    ASSERT_TRUE(copy->CopyFrom(*map));
    EXPECT_EQ(16.0f, copy->GetSize().x);
    EXPECT_EQ(8.0f, copy->GetSize().y);
    EXPECT_EQ(2.0f, copy->GetScale());
    EXPECT_EQ(8u, copy->GetGridSize().x);
    EXPECT_EQ(4.0f, copy->GetRawHeight(5, 2));
    map->SetRawHeight(5, 2, 1.0f);
    EXPECT_EQ(4.0f, copy->GetRawHeight(5, 2));

    copy->Reset();
    EXPECT_EQ(32u, copy->GetGridSize().x);
    EXPECT_EQ(0.0f, copy->GetRawHeight(5, 2));
    EXPECT_EQ(0.0f, copy->GetMaxHeight());
    EXPECT_EQ(16.0f, copy->GetSize().x);
    EXPECT_EQ(2.0f, copy->GetScale());
}

TEST(LndHeightMap, ClampedAccessScaleAndExtremes)
{
    oxRefPtr<lndHeightMap> map = SmallHeightMap();
    map->SetRawHeight(7, 3, 1.5f);
    map->SetRawHeight(20, 20, 2.5f); // the nearest border sample, (7, 3)
    EXPECT_EQ(2.5f, map->GetRawHeight(7, 3));
    EXPECT_EQ(5.0f, map->GetHeight(7, 3)); // times the scale
    EXPECT_EQ(5.0f, map->GetCellHeight(7.9f, 3.9f));
    map->SetRawHeight(0, 0, -1.0f);
    EXPECT_EQ(2.5f, map->GetFloatMap().GetMax());
    EXPECT_EQ(-1.0f, map->GetFloatMap().GetMin());
    map->GetFloatMap().Fill(0.5f); // a fill widens, never narrows
    EXPECT_EQ(2.5f, map->GetFloatMap().GetMax());
    EXPECT_EQ(-1.0f, map->GetFloatMap().GetMin());
    EXPECT_EQ(0.5f, map->GetRawHeight(3, 2));
}
