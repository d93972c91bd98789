// Patch meshes' vertices: positions over the map and the geomorph targets that let each mesh
// fold onto the next coarser one (alternating onto centre-vertex at one step, centre-vertex
// onto alternating at twice the step).
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "lndFloatMap.h"
#include "lndGeometry.h"

namespace
{
typedef std::array<f32, 3> Pos;

Pos PositionOf(const oxVector<f32>& v, size_t i) { return {v[i * 6], v[i * 6 + 1], v[i * 6 + 2]}; }
Pos TargetOf(const oxVector<f32>& v, size_t i) { return {v[i * 6 + 3], v[i * 6 + 4], v[i * 6 + 5]}; }

// Sample (i, j) is 1000 + 3 i + 7 j j: distinct everywhere.
oxRefPtr<lndFloatMap> Ramp(u32 size)
{
    oxRefPtr<lndFloatMap> map(OX_NEW(2) lndFloatMap);
    map->Resize(size, size);
    for (u32 j = 0; j < size; ++j)
        for (u32 i = 0; i < size; ++i)
            map->Set((s32)i, (s32)j, 1000.0f + 3.0f * (f32)i + 7.0f * (f32)(j * j));
    return map;
}

TEST(LndGeometry, AlternatingBlockVerticesMoveOntoTheirEdgeMidpoints)
{
    oxRefPtr<lndFloatMap> map = Ramp(9);
    oxVector<f32> v;
    lndGeometry::BuildAlternatingVertices(*map, 0, 0, 1, 8, 8, v);
    ASSERT_EQ(81u * 6u, v.size());
    const auto at = [](s32 x, s32 y) { return (size_t)(x + y * 9); };
    // The block centred at (2, 2): twelve vertices and the midpoint each takes.
    const s32 moves[12][4] = {
        {1, 0, 2, 0}, {2, 1, 2, 0}, {3, 0, 2, 0}, {0, 1, 0, 2}, {1, 2, 0, 2}, {0, 3, 0, 2},
        {4, 1, 4, 2}, {3, 2, 4, 2}, {4, 3, 4, 2}, {1, 4, 2, 4}, {2, 3, 2, 4}, {3, 4, 2, 4},
    };
    std::set<size_t> moved;
    for (const auto& m : moves)
    {
        EXPECT_EQ(PositionOf(v, at(m[2], m[3])), TargetOf(v, at(m[0], m[1]))) << m[0] << "," << m[1];
        moved.insert(at(m[0], m[1]));
    }
    // The block's centre, corners and midpoints stay where they are.
    for (s32 y = 0; y <= 4; ++y)
        for (s32 x = 0; x <= 4; ++x)
        {
            if (!moved.count(at(x, y)))
            {
                EXPECT_EQ(PositionOf(v, at(x, y)), TargetOf(v, at(x, y))) << x << "," << y;
            }
        }
    // Positions: (c / 8, r / 8, sample).
    EXPECT_EQ((Pos{3.0f / 8.0f, 5.0f / 8.0f, 1000.0f + 9.0f + 175.0f}), PositionOf(v, at(3, 5)));
}

TEST(LndGeometry, EachMeshFoldsOntoTheNextCoarserMesh)
{
    struct Case
    {
        u32 gx, gy, step, quads;
    };
    const Case cases[] = {{0, 0, 1, 16}, {8, 4, 2, 16}, {0, 0, 4, 8}, {0, 16, 1, 128}};
    oxRefPtr<lndFloatMap> map = Ramp(160);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " quads " << c.quads);
        oxVector<f32> alt, centre, coarse;
        lndGeometry::BuildAlternatingVertices(*map, c.gx, c.gy, c.step, c.quads, c.quads, alt);
        lndGeometry::BuildCentreVertices(*map, c.gx, c.gy, c.step, c.quads / 2, c.quads / 2, centre);
        lndGeometry::BuildAlternatingVertices(*map, c.gx, c.gy, 2 * c.step, c.quads / 2, c.quads / 2, coarse);
        const u32 row = c.quads + 1, half = c.quads / 2, grid = (half + 1) * (half + 1);
        // The centre mesh's grid vertices are the alternating mesh's even vertices, its
        // centres the odd-odd ones.
        for (u32 r = 0; r <= half; ++r)
            for (u32 k = 0; k <= half; ++k)
                EXPECT_EQ(PositionOf(alt, 2 * k + 2 * r * row), PositionOf(centre, k + r * (half + 1)));
        for (u32 r = 0; r < half; ++r)
            for (u32 k = 0; k < half; ++k)
                EXPECT_EQ(PositionOf(alt, (2 * k + 1) + (2 * r + 1) * row), PositionOf(centre, grid + k + r * half));
        // Every alternating target is a vertex of the centre mesh.
        std::set<Pos> centreVertices, coarseVertices;
        for (size_t i = 0; i < centre.size() / 6; ++i)
            centreVertices.insert(PositionOf(centre, i));
        for (size_t i = 0; i < alt.size() / 6; ++i)
            EXPECT_TRUE(centreVertices.count(TargetOf(alt, i))) << i;
        // Every centre-mesh target is a grid vertex of the alternating mesh at twice the step.
        for (size_t i = 0; i < coarse.size() / 6; ++i)
            coarseVertices.insert(PositionOf(coarse, i));
        for (size_t i = 0; i < centre.size() / 6; ++i)
            EXPECT_TRUE(coarseVertices.count(TargetOf(centre, i))) << i;
        // and no centre keeps its own place.
        for (size_t i = grid; i < centre.size() / 6; ++i)
            EXPECT_NE(PositionOf(centre, i), TargetOf(centre, i)) << i;
    }
}
} // namespace
