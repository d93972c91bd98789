// The terrain height grid: world and grid conversions centred on the origin,
// access clamped to the border, and extremes that only widen.
#include <gtest/gtest.h>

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

TEST(HeightMap, NewMapsAndSizes)
{
    oxRefPtr<lndHeightMap> fresh(OX_NEW(2) lndHeightMap());
    EXPECT_EQ(4096.0f, fresh->GetSize().x);
    EXPECT_EQ(4096.0f, fresh->GetScale());
    EXPECT_EQ(32u, fresh->GetGridSize().x);
    EXPECT_EQ(32u, fresh->GetGridSize().y);
    oxRefPtr<lndHeightMap> map = SmallHeightMap();
    EXPECT_EQ(2.0f, map->GetCellSize().x);
    EXPECT_EQ(2.0f, map->GetCellSize().y);
    EXPECT_FALSE(map->GetFloatMap().Resize(0, 4));
    EXPECT_EQ(8u, map->GetGridSize().x); // a refused size keeps the map
}

TEST(HeightMap, WorldAndGridConversions)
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
    EXPECT_EQ(6.0f, map->GridToWorld(7, 3).x);
    EXPECT_EQ(2.0f, map->GridToWorld(7, 3).y);
}

TEST(HeightMap, ClampedAccessScaleAndExtremes)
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
