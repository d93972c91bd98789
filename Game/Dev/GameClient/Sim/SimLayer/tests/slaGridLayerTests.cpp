// The grid operations of the array layer: writes, sums with other grids, blur, the
// 5 x 5 filter, slope, value sampling and influence shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "slaLayerArray.h"
#include "slaLayerShape.h"
#include "slaShapeTestKit.h"

namespace
{
// Helpers that build small grids with known cells and read them back as a flat list, so that whole
// results can be compared at once.
class GridLayer : public slaLayerTest
{
protected:
    // A w x h layer over the default 4096 scene, every cell from the function.
    template <class Fn>
    static void Make(slaLayerArray& layer, u32 w, u32 h, Fn value)
    {
        // Cells are written straight into the grid and not through SetValue. Tests that look at
        // the detected range therefore reset it or run an operation that sets it.
        layer.SetCellCount(w, h);
        ASSERT_TRUE(layer.Initialize());
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
                layer.GetGrid()(x, y) = value(x, y);
    }
    static void Make(slaLayerArray& layer, u32 w, u32 h)
    {
        Make(layer, w, h, [](u32, u32) { return 0.0f; });
    }
    // A one in a grid of zeros.
    static void Impulse(slaLayerArray& layer, u32 w, u32 h, u32 x0, u32 y0)
    {
        // Filtering such a grid shows the weights of the filter itself around (x0, y0).
        Make(layer, w, h, [=](u32 x, u32 y) { return x == x0 && y == y0 ? 1.0f : 0.0f; });
    }
    static std::vector<f32> Cells(slaLayerArray& layer)
    {
        // The cells come row by row, so in a grid 2 wide the third entry is (0, 1).
        const mmArray2<f32>& grid = layer.GetGrid();
        return std::vector<f32>(grid.GetData(), grid.GetData() + grid.GetCount());
    }
};
} // namespace

TEST_F(GridLayer, CellAndRangeWrites)
{
    slaLayerArray layer;
    Make(layer, 3, 1, [](u32 x, u32) { return 1.0f + 4.0f * (f32)x; }); // 1, 5, 9
    layer.SetRange(10.0f, 20.0f);
    // After the reset only later writes count. AddValue raises cell 1 to 5 + 2.5 = 7.5, and that
    // is the detected maximum although cell 2 still holds 9.
    layer.ResetDetectedRange();
    layer.AddValue(1, 0, 2.5f);
    EXPECT_EQ(7.5f, layer.GetGrid()(1, 0));
    EXPECT_EQ(7.5f, layer.GetMaxValueDetected());
    layer.AddConstant(-2.5f); // the detected range stays
    EXPECT_EQ((std::vector<f32>{-1.5f, 5.0f, 6.5f}), Cells(layer));
    EXPECT_EQ(7.5f, layer.GetMaxValueDetected());

    struct Case
    {
        f32 a, b;
        std::vector<f32> cells;
    };
    // a = b: RangeMin up to a, RangeMax above; otherwise linear between.
    const Case cases[] = {{5.0f, 5.0f, {10.0f, 10.0f, 20.0f}}, {-1.5f, 8.5f, {10.0f, 16.5f, 18.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a);
        slaLayerArray remapped;
        // The same cells the first layer holds by now. They ascend, so the first and last results
        // are also the extremes checked below.
        Make(remapped, 3, 1, [](u32 x, u32) { return std::vector<f32>{-1.5f, 5.0f, 6.5f}[x]; });
        remapped.SetRange(10.0f, 20.0f);
        remapped.Remap(c.a, c.b);
        EXPECT_EQ(c.cells, Cells(remapped));
        EXPECT_EQ(c.cells.front(), remapped.GetMinValueDetected());
        EXPECT_EQ(c.cells.back(), remapped.GetMaxValueDetected());
    }
    layer.SetRange(0.0f, 6.0f);
    layer.ClampToRange();
    EXPECT_EQ((std::vector<f32>{0.0f, 5.0f, 6.0f}), Cells(layer));
    // Unlike AddConstant, clamping brings the detected range up to date.
    EXPECT_EQ(0.0f, layer.GetMinValueDetected());
    EXPECT_EQ(6.0f, layer.GetMaxValueDetected());
}

TEST_F(GridLayer, PairsOfGrids)
{
    slaLayerArray a, b, c, out, wide, empty;
    Make(a, 2, 2, [](u32 x, u32 y) { return (f32)(x + 2 * y); });        // 0 1 / 2 3
    Make(b, 2, 2, [](u32 x, u32 y) { return 3.0f - (f32)(x + 2 * y); }); // 3 2 / 1 0
    Make(out, 2, 2, [](u32, u32) { return 10.0f; });
    Make(wide, 4, 2);
    // The results build on each other: 10 plus twice a, then plus b, then minus a. Every cell then
    // holds 13, because a + b is 3 everywhere.
    EXPECT_TRUE(out.AddLayerArray(&a, 2.0f));
    EXPECT_EQ((std::vector<f32>{10, 12, 14, 16}), Cells(out));
    EXPECT_TRUE(out.AddLayerArray(&b));
    EXPECT_EQ((std::vector<f32>{13, 14, 15, 16}), Cells(out));
    EXPECT_TRUE(out.SubLayerArray(&a));
    EXPECT_EQ((std::vector<f32>{13, 13, 13, 13}), Cells(out));
    // The maximum replaces what the layer held, and does not add to it.
    EXPECT_TRUE(out.MaxLayerArray(&a, &b));
    EXPECT_EQ((std::vector<f32>{3, 2, 2, 3}), Cells(out));
    // b now holds -4, 2, 1, 9, so the copy has new extremes for its detected range to show.
    b.SetValue(0, 0, -4.0f);
    b.SetValue(1, 1, 9.0f);
    EXPECT_TRUE(c.CopyDataFromLayerArray(&b) == false); // c has no grid
    Make(c, 2, 2);
    EXPECT_TRUE(c.CopyDataFromLayerArray(&b));
    EXPECT_EQ(Cells(b), Cells(c));
    EXPECT_EQ(-4.0f, c.GetMinValueDetected());
    EXPECT_EQ(9.0f, c.GetMaxValueDetected());

    // Missing layers, grids without storage and sizes that do not pair: false, no change.
    const std::vector<f32> before = Cells(out);
    {
        // Absent layers and empty grids are refused quietly. Only grids that exist but differ in
        // size raise the asserts checked below.
        tfRecordingLog log;
        EXPECT_FALSE(out.AddLayerArray(nullptr));
        EXPECT_FALSE(out.AddLayerArray(&empty, 1.0f));
        EXPECT_FALSE(out.MaxLayerArray(&a, nullptr));
        EXPECT_FALSE(empty.AddLayerArray(&a));
        EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));
    }
    struct Mismatch
    {
        // A function pointer for each operation, with the assert text and condition it should log.
        // Both are compared as literal text, so rewording an assert means changing this table.
        bool (*run)(slaLayerArray& self, slaLayerArray& other);
        const char* message;
        const char* condition;
    };
    const Mismatch mismatches[] = {
        {[](slaLayerArray& s, slaLayerArray& o) { return s.AddLayerArray(&o, 2.0f); },
         "pslaLayerArray::AddLayerArray: incompatible size", "(WArr==WArr2 && HArr==HArr2)"},
        {[](slaLayerArray& s, slaLayerArray& o) { return s.AddLayerArray(&o); },
         "pslaLayerArray::AddLayerArray: incompatible size", "(WArr==WArr2 && HArr==HArr2)"},
        {[](slaLayerArray& s, slaLayerArray& o) { return s.SubLayerArray(&o); },
         "pslaLayerArray::AddLayerArray: incompatible size", "(WArr==WArr2 && HArr==HArr2)"},
        {[](slaLayerArray& s, slaLayerArray& o) { return s.MaxLayerArray(&s, &o); },
         "pslaLayerArray::MaxLayerArray: incompatible size",
         "(WArr==WArr1 && WArr==WArr2 && HArr==HArr1 && HArr==HArr2)"},
        {[](slaLayerArray& s, slaLayerArray& o) { return s.CopyDataFromLayerArray(&o); },
         "pslaLayerArray::CopyDataFromLayerArray: incompatible size", "(m_oCellCount == _pLA->m_oCellCount)"},
        {[](slaLayerArray& s, slaLayerArray& o) { return s.FuzzyX(&o); }, "pslaLayerArray::FuzzyX: incompatible size",
         "(WArr==WArr2 && HArr==HArr2)"},
        {[](slaLayerArray& s, slaLayerArray& o) { return s.ComputeSlope(&o, 1.0f); },
         "pslaLayerArray::FuzzyX: incompatible size", "(WArr==WArr2 && HArr==HArr2)"},
    };
    for (const Mismatch& m : mismatches)
    {
        SCOPED_TRACE(m.message);
        tfRecordingLog log;
        // out is 2 x 2 and wide is 4 x 2. For the subtraction the source is wider than the target,
        // so it does not count as a coarser grid either.
        EXPECT_FALSE(m.run(out, wide));
        EXPECT_TRUE(log.Has(oxLogType_ASSERT, m.message, m.condition));
        // A refused call must not have written some of the cells before noticing the mismatch.
        EXPECT_EQ(before, Cells(out));
    }
}

TEST_F(GridLayer, SubtractsCoarserGrids)
{
    struct Case
    {
        u32 w, h;   // this grid
        u32 sw, sh; // the source
        bool taken;
    };
    // The source must be coarser by the same power of two on both axes, up to 32: 64 / 2 and 32 /
    // 1 are both 32 and pass. 12 / 4 = 3 is no power of two, 128 x 128 over 64 x 32 has ratios of
    // 2 and 4, and a finer source is refused.
    const Case cases[] = {
        {1024, 1024, 512, 512, true}, {64, 32, 2, 1, true},      {64, 64, 1, 1, false}, // 64 is past 2^5
        {12, 12, 4, 4, false},        {128, 128, 64, 32, false}, {8, 8, 16, 16, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sw << " into " << c.w);
        slaLayerArray layer, source;
        Make(layer, c.w, c.h, [](u32, u32) { return 100.0f; });
        // With widths of up to 512 every source cell has a value of its own, so reading a wrong
        // one shows up. All sums stay small enough for exact floats.
        Make(source, c.sw, c.sh, [](u32 x, u32 y) { return (f32)(x + 1000 * y); });
        tfRecordingLog log;
        EXPECT_EQ(c.taken, layer.SubLayerArray(&source));
        EXPECT_EQ(c.taken ? 0u : 1u, log.Count(oxLogType_ASSERT));
        // For the finer source this is 0, so the division below may only be evaluated when the
        // grid was taken.
        const u32 ratio = c.w / c.sw;
        for (u32 y = 0; y < c.h; y += 7)
            for (u32 x = 0; x < c.w; x += 5)
            {
                // At 1024 over 512 the cell (5, 7) reads source cell (2, 3), so it holds 100 -
                // 3002 = -2902.
                const f32 expected = c.taken ? 100.0f - (f32)(x / ratio + 1000 * (y / ratio)) : 100.0f;
                ASSERT_EQ(expected, layer.GetGrid()(x, y)) << x << "," << y;
            }
    }
}

TEST_F(GridLayer, BlurPasses)
{
    const f32 w[3] = {0.25f, 0.5f, 0.25f};
    struct Case
    {
        f32 passes;
        f32 centre;
    };
    // 0.4 and negative counts make no pass; 0.5 and 1.4 one; 1.5 two (0.375 squared).
    const Case cases[] = {{0.4f, 1.0f}, {0.5f, 0.25f}, {1.4f, 0.25f}, {-2.0f, 1.0f}, {1.5f, 0.140625f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.passes);
        slaLayerArray layer;
        // The impulse sits at least three cells from every border, so even two passes do not reach
        // the border rule.
        Impulse(layer, 8, 8, 3, 4);
        layer.Blur(c.passes);
        EXPECT_EQ(c.centre, layer.GetGrid()(3, 4));
    }
    // One pass spreads an inner impulse into the outer product of (0.25, 0.5, 0.25).
    slaLayerArray layer;
    Impulse(layer, 8, 8, 3, 4);
    layer.Blur(1.0f);
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x)
        {
            // Signed, because the cells before the impulse have negative distances, which unsigned
            // numbers would wrap around.
            const s32 dx = (s32)x - 3, dy = (s32)y - 4;
            const f32 expected = (std::abs(dx) <= 1 && std::abs(dy) <= 1) ? w[dx + 1] * w[dy + 1] : 0.0f;
            EXPECT_EQ(expected, layer.GetGrid()(x, y)) << x << "," << y;
        }

    // At the border the pass keeps half and gives a quarter to the inside.
    slaLayerArray edge, rows;
    Impulse(edge, 4, 3, 0, 1);
    Make(rows, 4, 3);
    // The destination comes first and the source second. A full pass runs over the rows into a
    // second grid and then over the columns back into the first.
    EXPECT_TRUE(slaLayerArray::BlurRows(rows.GetGrid(), edge.GetGrid()));
    EXPECT_EQ((std::vector<f32>{0, 0, 0, 0, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0}), Cells(rows));
    EXPECT_TRUE(slaLayerArray::BlurColumns(edge.GetGrid(), rows.GetGrid()));
    // A border cell averages itself with its one neighbour, half and half. Row 0 thus gets 0.5 * 0
    // + 0.5 * 0.5 = 0.25, the same as the middle row, where 0.5 * 0.5 is all that counts.
    EXPECT_EQ((std::vector<f32>{0.25f, 0.125f, 0, 0, 0.25f, 0.125f, 0, 0, 0.25f, 0.125f, 0, 0}), Cells(edge));

    // Grids below 2 x 2 are left alone; a wrong size is reported.
    slaLayerArray line, other;
    Make(line, 5, 1, [](u32 x, u32) { return (f32)x; });
    line.Blur(3.0f);
    EXPECT_EQ((std::vector<f32>{0, 1, 2, 3, 4}), Cells(line));
    // The column pass needs two rows and reports a thinner grid by returning false, whereas Blur
    // just leaves it as it is.
    EXPECT_FALSE(slaLayerArray::BlurColumns(line.GetGrid(), line.GetGrid()));
    Make(other, 4, 4);
    tfRecordingLog log;
    // The source is 4 x 3 and the destination 4 x 4.
    EXPECT_FALSE(slaLayerArray::BlurRows(other.GetGrid(), edge.GetGrid()));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "pslaLayerArray::FuzzyX: incompatible size"));
}

TEST_F(GridLayer, FuzzyXFilter)
{
    // The two outer rows and columns are copied; inside, a 5 x 5 binomial filter.
    slaLayerArray source, layer;
    // An uneven pattern, so neighbouring cells differ and a border cell copied from the wrong
    // place is noticed.
    Make(source, 9, 9, [](u32 x, u32 y) { return (f32)((x * 7 + y * 3) % 11); });
    Make(layer, 9, 9, [](u32, u32) { return -1.0f; });
    EXPECT_TRUE(layer.FuzzyX(&source));
    // i runs along a side and k picks the two outermost lines at either end; together the two
    // checks cover the whole frame.
    for (u32 i = 0; i < 9; ++i)
        for (u32 k : {0u, 1u, 7u, 8u})
        {
            EXPECT_EQ(source.GetGrid()(i, k), layer.GetGrid()(i, k)) << i << "," << k;
            EXPECT_EQ(source.GetGrid()(k, i), layer.GetGrid()(k, i)) << k << "," << i;
        }
    // The source holds 0 to 10, so no weighted mean of it can be -1. Any other value shows that
    // the inside was written.
    EXPECT_NE(-1.0f, layer.GetGrid()(2, 2));

    // Filtering a grid into itself reads the values from before the pass.
    slaLayerArray self;
    Impulse(self, 9, 9, 4, 4);
    EXPECT_TRUE(self.FuzzyX(&self));
    // The weights on one axis are 1, 4, 6, 4, 1 over 16. The centre gets 6 * 6 = 36 parts of 256,
    // its neighbour 4 * 6 = 24 and the corner 1 * 1. Reading cells already filtered would change
    // these numbers.
    EXPECT_EQ(36.0f / 256.0f, self.GetGrid()(4, 4));
    EXPECT_EQ(24.0f / 256.0f, self.GetGrid()(5, 4));
    EXPECT_EQ(1.0f / 256.0f, self.GetGrid()(6, 6));

    slaLayerArray tiny, tinySource;
    Make(tiny, 1, 3);
    Make(tinySource, 1, 3);
    // One column leaves no room for the filter, and the call returns false.
    EXPECT_FALSE(tiny.FuzzyX(&tinySource));
}

TEST_F(GridLayer, Slope)
{
    struct Case
    {
        const char* name;
        f32 (*value)(u32 x, u32 y);
        f32 factor;
        // The value expected in every cell that is not on the border.
        f32 inner;
    };
    // The gradient is the difference between the two neighbours, not halved: 10 (x + 1) - 10 (x -
    // 1) = 20. Times the factor this gives 20 * 0.5 = 10 in the second case and 20 * 2 = 40 in the
    // third.
    const Case cases[] = {
        {"constant", [](u32, u32) { return 7.0f; }, 3.0f, 0.0f},
        {"10 x", [](u32 x, u32) { return 10.0f * (f32)x; }, 0.5f, 10.0f}, // g = 20, no ridge
        {"10 y", [](u32, u32 y) { return 10.0f * (f32)y; }, 2.0f, 40.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        slaLayerArray source, layer;
        Make(source, 6, 5, c.value);
        Make(layer, 6, 5, [](u32, u32) { return 99.0f; });
        EXPECT_TRUE(layer.ComputeSlope(&source, c.factor));
        for (u32 y = 0; y < 5; ++y)
            for (u32 x = 0; x < 6; ++x)
            {
                // Border cells lack a neighbour and are set to 0. The fill of 99 proves they are
                // written and not just skipped.
                const bool border = x == 0 || y == 0 || x == 5 || y == 4;
                EXPECT_EQ(border ? 0.0f : c.inner, layer.GetGrid()(x, y)) << x << "," << y;
            }
    }
    // A peak: ridges on both axes plus no gradient at the top.
    slaLayerArray peak, layer;
    Impulse(peak, 3, 3, 1, 1);
    Make(layer, 3, 3);
    EXPECT_TRUE(layer.ComputeSlope(&peak, 1.0f));
    // Each axis adds 2, twice the peak less its two neighbours of zero. The gradient is zero
    // because the neighbours on opposite sides are equal.
    EXPECT_EQ(4.0f, layer.GetGrid()(1, 1));
}

TEST_F(GridLayer, SamplesOfValues)
{
    std::vector<f32> values(16);
    for (u32 i = 0; i < 16; ++i)
        values[i] = (f32)i;
    struct Case
    {
        u32 w, h;
        std::vector<f32> cells;
    };
    // The values form a 4 x 4 square, so index 5 is column 1 of row 1. For the 1 x 2 layer the
    // ratio is 4 and the middle is 2: cell 0 reads 2 * 4 + 2 = 10, and cell 1 would read row 6, is
    // held at row 3 and gets 3 * 4 + 2 = 14.
    const Case cases[] = {
        {2, 2, {5, 7, 13, 15}},           // every second value, from the middle of its block
        {8, 1, {0, 0, 1, 1, 2, 2, 3, 3}}, // each value twice
        {1, 2, {10, 14}},                 // rows past the last read the last row
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        slaLayerArray layer;
        Make(layer, c.w, c.h);
        EXPECT_TRUE(layer.SetFromValues(values.data(), 4));
        EXPECT_EQ(c.cells, Cells(layer));
    }
    slaLayerArray layer, empty;
    Make(layer, 2, 2);
    // A null pointer, a side of zero and a layer without a grid are all refused.
    EXPECT_FALSE(layer.SetFromValues(nullptr, 4));
    EXPECT_FALSE(layer.SetFromValues(values.data(), 0));
    EXPECT_FALSE(empty.SetFromValues(values.data(), 4));
}

namespace
{
class GridLayerShapes : public slaShapeTest
{};
} // namespace

TEST_F(GridLayerShapes, CirclesAndMapWideShapes)
{
    auto* owned = new slaLayerShape(); // the manager owns it
    m_pLayers->AdoptLayer(owned, "Smoke");
    ASSERT_TRUE(owned->Initialize());
    slaLayerShape& shapes = *owned;
    // A circle of radius 100 and influence 8, placed at the origin by the building below.
    m_vRecords.push_back({Record{0, "CIRCLE", "Smoke", 100.0f, 0.0f, 0.0f, 8.0f}});
    Building(Prototype(&m_vRecords.back()), 0.0f, 0.0f);
    // A radius of 20000 around (900, 900) covers the whole 4096 map. The circle therefore counts
    // as map-wide and adds its full 3 everywhere, without falloff, next to the 1.5 of the ALLMAP
    // shape.
    m_vRecords.push_back({Record{0, "CIRCLE", "Smoke", 20000.0f, 0.0f, 0.0f, 3.0f},
                          Record{1, "ALLMAP", "Smoke", 0.0f, 0.0f, 0.0f, 1.5f}});
    Building(Prototype(&m_vRecords.back()), 900.0f, 900.0f);

    // A 16 x 16 grid of 256-unit cells: the small circle covers the four cells around
    // the origin only, with the falloff at their centres (128 away on each axis).
    slaLayerArray layer;
    layer.SetCellCount(16, 16);
    ASSERT_TRUE(layer.Initialize());
    EXPECT_TRUE(layer.AddLayerShape(&shapes, 2.0f));
    // The weight applies to the sum of the map-wide shapes as well: 4.5 * 2 = 9.
    const f32 mapWide = (3.0f + 1.5f) * 2.0f;
    EXPECT_EQ(mapWide, layer.GetGrid()(0, 0));
    EXPECT_EQ(mapWide, layer.GetGrid()(15, 9));
    EXPECT_EQ(mapWide, layer.GetGrid()(7, 7)); // centre 181 away: past the radius
    // The overload with a weight writes map-wide influence into the cells but does not record a
    // count. The one without a weight, used next, does both and returns the influence.
    EXPECT_EQ(0u, layer.GetMapWideShapeCount());

    slaLayerArray unweighted;
    unweighted.SetCellCount(64, 64);
    ASSERT_TRUE(unweighted.Initialize());
    EXPECT_EQ(4.5f, unweighted.AddLayerShape(&shapes));
    EXPECT_EQ(2u, unweighted.GetMapWideShapeCount());
    EXPECT_EQ(4.5f, unweighted.GetMapWideInfluence());
    // Cell (31, 31) has its centre 32 units from the origin on each axis.
    const f32 distance = std::sqrt(32.0f * 32.0f * 2.0f);
    // The map-wide 4.5 plus the circle's linear falloff from 8 at the centre to 0 at the rim. The
    // distance is about 45.3, so the circle adds about 4.38.
    EXPECT_FLOAT_EQ(4.5f + 8.0f - 8.0f * distance / 100.0f, unweighted.GetGrid()(31, 31));
    EXPECT_EQ(4.5f, unweighted.GetGrid()(0, 0));

    // Not a shape layer, or no grid: nothing.
    slaLayerArray empty;
    EXPECT_FALSE(empty.AddLayerShape(&shapes, 1.0f));
    EXPECT_FALSE(layer.AddLayerShape(&layer, 1.0f));
    // This overload returns an influence and not a success flag, so null gives 0.
    EXPECT_EQ(0.0f, layer.AddLayerShape(nullptr));
}

TEST_F(GridLayerShapes, CirclesWithoutRangeWriteTheSameBitsAsWithRange)
{
    auto* owned = new slaLayerShape(); // the manager owns it
    m_pLayers->AdoptLayer(owned, "Shade");
    ASSERT_TRUE(owned->Initialize());
    struct Circle
    {
        f32 x, y, radius, influence, k; // k: DegressiveInfluence
    };
    // Off-grid centres, rims through cells, a disc smaller than a cell, a flat
    // disc, one past the map's edge and one pinned to the map's corner.
    const Circle circles[] = {
        {13.7f, -201.3f, 350.0f, 7.5f, 1.0f},     {-1500.2f, 900.9f, 61.0f, 3.25f, 0.5f},
        {800.0f, 800.0f, 1100.0f, 2.0f, 1.5f},    {-2000.0f, -2000.0f, 700.0f, 11.0f, 0.75f},
        {2100.0f, 100.0f, 400.0f, 5.0f, 1.0f},    {333.3f, -1200.1f, 20.0f, 9.0f, 1.0f},
        {-640.0f, 320.0f, 512.0f, 1.0e-3f, 0.9f},
    };
    for (const Circle& c : circles)
    {
        m_vRecords.push_back({Record{0, "CIRCLE", "Shade", c.radius, 0.0f, 0.0f, c.influence}});
        ceEntityPrototype* prototype = Prototype(&m_vRecords.back());
        // The falloff factor is set on the prototype's section, before the building that carries
        // the shape is placed.
        static_cast<slaPsLayer*>(prototype->GetSection(slaPsLayer::E_SECTION_TYPE, false))
            ->GetSection(0)
            ->m_fDegressiveInfluence = c.k;
        ASSERT_NE(nullptr, Building(prototype, c.x, c.y));
    }
    struct Case
    {
        u32 w, h;
        f32 start, weight;
    };
    // Odd widths leave rows whose chord ends between blocks of four; a start of
    // -0 shows that unreached cells keep their bits.
    const Case cases[] = {{37, 23, -0.0f, 1.0f}, {64, 64, 2.5f, -0.75f}, {5, 129, 0.0f, 3.0f}, {128, 96, 1.0f, 0.1f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " weight " << c.weight);
        // Both layers get the same start and shapes; only the last argument of AddLayerShape
        // differs, so any differing bit comes from the path it selects.
        slaLayerArray ranged, plain;
        for (slaLayerArray* layer : {&ranged, &plain})
        {
            layer->SetCellCount(c.w, c.h);
            ASSERT_TRUE(layer->Initialize());
            layer->Fill(c.start, false);
        }
        ASSERT_TRUE(ranged.AddLayerShape(owned, c.weight, true));
        ASSERT_TRUE(plain.AddLayerShape(owned, c.weight, false));
        const auto cells = [](slaLayerArray& layer) {
            const f32* data = layer.GetGrid().GetData();
            return std::vector<f32>(data, data + layer.GetGrid().GetCount());
        };
        const std::vector<f32> a = cells(ranged), b = cells(plain);
        ASSERT_EQ(a.size(), b.size());
        u32 reached = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            // The bytes are compared because == treats 0 and -0 as equal and would miss a changed
            // sign in the case that starts at -0.
            EXPECT_EQ(0, std::memcmp(&a[i], &b[i], sizeof(f32))) << "cell " << i << ": " << a[i] << " " << b[i];
            reached += std::signbit(b[i]) || b[i] != 0.0f ? 1 : 0;
        }
        // In the case that starts at +0 this fails if no circle left a mark on the grid, which
        // would make the comparison above empty.
        EXPECT_GT(reached, 0u);
        // Without range the detected range stays at the fill.
        EXPECT_EQ(c.start, plain.GetMinValueDetected());
        EXPECT_EQ(c.start, plain.GetMaxValueDetected());
    }
}
