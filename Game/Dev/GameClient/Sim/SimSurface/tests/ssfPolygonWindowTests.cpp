// The window of an outline answers every test of a small polygon as the outline
// itself does: squares around the points of a grid (level and upright pieces,
// edges lying on the outline's own edges), turned quads, and polygons reaching
// out of the window, over a ring road's outline, a bent ribbon (also one thinner
// than the squares) and a box whose sides lie on the grid. The window walks fewer edges than the outline has.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ssfPolygon.h"
#include "ssfPolygonWindow.h"

namespace
{
ssfPolygon SwPolygonOf(const oxVector<P2f>& points)
{
    ssfPolygon p;
    p.SetPoints(points);
    return p;
}

// A ring road's outline as a line shape makes it: the outer side round, then the
// inner side back, joined by the two caps.
ssfPolygon SwRing(const P2f& centre, f32 radius, f32 half, u32 sections)
{
    oxVector<P2f> points;
    for (u32 i = 0; i <= sections; ++i)
    {
        const f32 a = 6.2831853f * (f32)i / (f32)sections * 0.97f;
        points.push_back(P2f(centre.x + (radius + half) * std::cos(a), centre.y + (radius + half) * std::sin(a)));
    }
    for (u32 i = sections + 1; i-- > 0;)
    {
        const f32 a = 6.2831853f * (f32)i / (f32)sections * 0.97f;
        points.push_back(P2f(centre.x + (radius - half) * std::cos(a), centre.y + (radius - half) * std::sin(a)));
    }
    return SwPolygonOf(points);
}

ssfPolygon SwRibbon(f32 half)
{
    oxVector<P2f> line;
    for (u32 i = 0; i < 40; ++i)
        line.push_back(P2f(10.f * (f32)i, 30.f * std::sin(0.3f * (f32)i)));
    ssfPolygon p;
    p.SetRibbon(line, half);
    return p;
}

ssfPolygon SwSquare(const P2f& at, const P2f& cell)
{
    return SwPolygonOf({P2f(at.x - cell.x, at.y - cell.y), P2f(at.x + cell.x, at.y - cell.y),
                        P2f(at.x + cell.x, at.y + cell.y), P2f(at.x - cell.x, at.y + cell.y)});
}

ssfPolygon SwTurnedQuad(const P2f& at, f32 size, f32 angle)
{
    const P2f u(size * std::cos(angle), size * std::sin(angle)), v(-u.y, u.x);
    return SwPolygonOf({P2f(at.x - u.x - v.x, at.y - u.y - v.y), P2f(at.x + u.x - v.x, at.y + u.y - v.y),
                        P2f(at.x + u.x + v.x, at.y + u.y + v.y), P2f(at.x - u.x + v.x, at.y - u.y + v.y)});
}
} // namespace

TEST(ssfPolygonWindow, AnswersEveryTestInsideItAsTheOutlineDoes)
{
    const struct
    {
        const char* label;
        ssfPolygon outline;
        P2f low;
        P2f high;
        P2f cell;
    } rows[] = {
        {"a house beside a ring road", SwRing(P2f(0.f, 0.f), 200.f, 6.f, 64), P2f(180.f, -20.f), P2f(215.f, 10.f),
         P2f(2.f, 2.f)},
        {"a house across the ring's far side", SwRing(P2f(0.f, 0.f), 200.f, 6.f, 64), P2f(-30.f, 185.f),
         P2f(5.f, 220.f), P2f(2.f, 2.f)},
        {"a stretch of a bent ribbon", SwRibbon(4.f), P2f(100.f, 12.f), P2f(160.f, 40.f), P2f(2.5f, 2.5f)},
        // Squares that the ribbon crosses with no corner inside it and none of its points inside them.
        {"a ribbon thinner than the squares", SwRibbon(0.3f), P2f(100.f, 12.f), P2f(160.f, 40.f), P2f(2.5f, 2.5f)},
        {"a box whose sides lie on the grid",
         SwPolygonOf({P2f(0.f, 0.f), P2f(0.f, 20.f), P2f(30.f, 20.f), P2f(30.f, 0.f)}), P2f(-10.f, -10.f),
         P2f(10.f, 10.f), P2f(2.f, 2.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const P2f low(row.low.x - row.cell.x, row.low.y - row.cell.y),
            high(row.high.x + row.cell.x, row.high.y + row.cell.y);
        const ssfPolygonWindow window(row.outline, low, high);
        EXPECT_LT(window.GetRowEdgeCount(), row.outline.GetPointCount());
        u32 met = 0, missed = 0;
        const auto expectSame = [&](const ssfPolygon& other, const std::string& what) {
            const bool expected = row.outline.Intersects(other);
            EXPECT_EQ(expected, window.Intersects(other)) << what;
            (expected ? met : missed)++;
        };
        // The grid points of the window, every cell, and halfway between them.
        for (f32 y = row.low.y; y <= row.high.y; y += row.cell.y * 0.5f)
            for (f32 x = row.low.x; x <= row.high.x; x += row.cell.x * 0.5f)
            {
                const std::string at = "at " + std::to_string(x) + ", " + std::to_string(y);
                expectSame(SwSquare(P2f(x, y), row.cell), "square " + at);
                expectSame(SwTurnedQuad(P2f(x, y), row.cell.x, 0.4f), "turned quad " + at);
            }
        // Polygons reaching out of the window on each side.
        expectSame(SwSquare(P2f(row.low.x, row.low.y), P2f(40.f, 40.f)), "a square over the low corner");
        expectSame(SwSquare(P2f(row.high.x, row.high.y), P2f(40.f, 3.f)), "a flat box over the high corner");
        expectSame(SwSquare(P2f(0.5f * (row.low.x + row.high.x), row.high.y), P2f(3.f, 500.f)), "a tall box");
        EXPECT_LT(0u, met) << "some squares meet the outline";
        EXPECT_LT(0u, missed) << "some squares miss it";
    }
}

TEST(ssfPolygonWindow, AnOutlineOfFewPointsOrOtherHeightsAnswersAsItDoes)
{
    const ssfPolygon square = SwSquare(P2f(0.f, 0.f), P2f(1.f, 1.f));
    ssfPolygon high = SwSquare(P2f(0.f, 0.f), P2f(5.f, 5.f));
    high.SetHeightRange(P2f(10.f, 20.f));
    ssfPolygon low = square;
    low.SetHeightRange(P2f(0.f, 1.f));
    const struct
    {
        const char* label;
        ssfPolygon outline;
    } rows[] = {
        {"no points", ssfPolygon()},
        {"one point inside", SwPolygonOf({P2f(0.f, 0.f)})},
        {"a segment across", SwPolygonOf({P2f(-3.f, 0.f), P2f(3.f, 0.f)})},
        {"above the square's heights", high},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const ssfPolygonWindow window(row.outline, P2f(-2.f, -2.f), P2f(2.f, 2.f));
        EXPECT_EQ(row.outline.Intersects(square), window.Intersects(square));
        EXPECT_EQ(row.outline.Intersects(low), window.Intersects(low));
    }
}
