/*
 * Checks clipping and strip conversion by measuring their results instead of comparing exact
 * vertex lists, so the order in which vertices come out does not matter. Rings are copied into
 * polygons, run through the kit, and the output is measured with shoelace and triangle areas. The
 * table-driven cases also check contour counts, hole flags, winding and whether triangles lie
 * inside the input. Records start zeroed, because adding a contour frees the arrays already there,
 * and are released through the kit's own free functions.
 */
#include "gpc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
typedef std::vector<gpc_vertex> Ring;

// The const_cast is needed only because gpc_vertex_list holds a non-const pointer; gpc_add_contour
// copies the vertices and does not write to them. The copy also means a temporary ring can be
// passed.
void AddRing(gpc_polygon& polygon, const Ring& ring, int hole = 0)
{
    gpc_vertex_list list{static_cast<int>(ring.size()), const_cast<gpc_vertex*>(ring.data())};
    gpc_add_contour(&polygon, &list, hole);
}

// Runs counterclockwise from the lower left corner when x0 < x1 and y0 < y1.
Ring Square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Shoelace sum, positive for counterclockwise contours and negative for clockwise ones. For the
// square from 0 to 2 the terms are 0, 4, 4 and 0, giving 8 * 0.5 = 4. With no vertices the loop
// does not run, so the modulo never sees zero.
double SignedArea(const gpc_vertex_list& list)
{
    double sum = 0.0;
    for (int i = 0; i < list.num_vertices; ++i)
    {
        const gpc_vertex& a = list.vertex[i];
        const gpc_vertex& b = list.vertex[(i + 1) % list.num_vertices];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum * 0.5;
}

// Area of a polygon whose holes are flagged: outer contours add, holes subtract.
double FlaggedArea(const gpc_polygon& polygon)
{
    double area = 0.0;
    for (int c = 0; c < polygon.num_contours; ++c)
    {
        // The absolute value leaves the sign to the hole flag alone, so a wrong flag changes the
        // total whatever the winding is.
        const double a = std::fabs(SignedArea(polygon.contour[c]));
        area += polygon.hole[c] ? -a : a;
    }
    return area;
}

// Signed like SignedArea: positive when a, b, c run counterclockwise.
double TriangleArea(const gpc_vertex& a, const gpc_vertex& b, const gpc_vertex& c)
{
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Adds absolute areas because winding alternates along a strip and signed areas would cancel.
// Overlapping triangles are counted twice, so they push the sum above the polygon's area. A strip
// of n vertices adds n - 2 triangles to the count.
double StripArea(const gpc_tristrip& strips, int* triangles = nullptr)
{
    double area = 0.0;
    int count = 0;
    for (int s = 0; s < strips.num_strips; ++s)
    {
        const gpc_vertex_list& list = strips.strip[s];
        for (int k = 0; k + 2 < list.num_vertices; ++k, ++count)
            area += std::fabs(TriangleArea(list.vertex[k], list.vertex[k + 1], list.vertex[k + 2]));
    }
    if (triangles)
        *triangles = count;
    return area;
}

// One clipping case: the input rings, read with the even-odd rule, and the expected numbers of
// outer contours and holes with the total area.
struct ClipCase
{
    const char* name;
    gpc_op op;
    std::vector<Ring> subject;
    std::vector<Ring> clip;
    int outers;
    int holes;
    double area;
};

class GpcClipTest : public ::testing::TestWithParam<ClipCase>
{};

TEST_P(GpcClipTest, ContoursHolesAndArea)
{
    const ClipCase& c = GetParam();
    gpc_polygon subject{}, clip{}, result{};
    for (const Ring& r : c.subject)
        AddRing(subject, r);
    for (const Ring& r : c.clip)
        AddRing(clip, r);

    gpc_polygon_clip(c.op, &subject, &clip, &result);

    int outers = 0, holes = 0;
    for (int i = 0; i < result.num_contours; ++i)
        (result.hole[i] ? holes : outers)++;
    EXPECT_EQ(c.outers, outers);
    EXPECT_EQ(c.holes, holes);
    EXPECT_NEAR(c.area, FlaggedArea(result), 1e-9);
    for (int i = 0; i < result.num_contours; ++i)
    {
        // Holes run clockwise, outer contours counterclockwise.
        const double signedArea = SignedArea(result.contour[i]);
        EXPECT_EQ(result.hole[i] != 0, signedArea < 0.0) << "contour " << i;
    }
    gpc_free_polygon(&subject);
    gpc_free_polygon(&clip);
    gpc_free_polygon(&result);
    // Freeing must also reset the record, so that it can be reused or freed again.
    EXPECT_EQ(0, result.num_contours);
    EXPECT_EQ(nullptr, result.contour);
}

// kA and kB overlap in a unit square, so the expected areas are 4 + 4 - 1 = 7 for the union, 4 - 1
// = 3 for the difference and 7 - 1 = 6 for the exclusive or. kInner lies wholly inside kBig and
// serves as its hole.
const Ring kA = Square(0, 0, 2, 2);
const Ring kB = Square(1, 1, 3, 3);
const Ring kBig = Square(0, 0, 4, 4);
const Ring kInner = Square(1, 1, 2, 2);

// In UnionKeepsHole the even-odd rule alone turns kInner into a hole: 16 - 1 + 1 = 16.
// DegenerateContours pairs a ring of two vertices, dropped before clipping, with a collinear one
// that encloses no area.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpcClipTest,
    ::testing::Values(
        ClipCase{"UnionOverlapping", GPC_UNION, {kA}, {kB}, 1, 0, 7.0},
        ClipCase{"DifferenceOverlapping", GPC_DIFF, {kA}, {kB}, 1, 0, 3.0},
        ClipCase{"IntersectionOverlapping", GPC_INT, {kA}, {kB}, 1, 0, 1.0},
        ClipCase{"XorOverlapping", GPC_XOR, {kA}, {kB}, 2, 0, 6.0},
        ClipCase{"DifferenceKeepsHole", GPC_DIFF, {kBig}, {kInner}, 1, 1, 15.0},
        ClipCase{"UnionKeepsHole", GPC_UNION, {kBig, kInner}, {Square(5, 5, 6, 6)}, 2, 1, 16.0},
        ClipCase{
            "FractionalCoordinates", GPC_INT, {Square(0.1, 0.1, 0.7, 0.3)}, {Square(0.2, 0, 0.4, 1)}, 1, 0, 0.2 * 0.2},
        ClipCase{"LargeCoordinates", GPC_UNION, {Square(-1e6, -1e6, 1e6, 1e6)}, {}, 1, 0, 4e12},
        ClipCase{"EmptySubjectDifference", GPC_DIFF, {}, {kA}, 0, 0, 0.0},
        ClipCase{"EmptyClipUnion", GPC_UNION, {kA}, {}, 1, 0, 4.0}, ClipCase{"BothEmpty", GPC_XOR, {}, {}, 0, 0, 0.0},
        ClipCase{"DegenerateContours", GPC_UNION, {{{0, 0}, {1, 1}}}, {{{0, 0}, {1, 1}, {2, 2}}}, 0, 0, 0.0}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// Values such as 0.1 fall between grid points and come back slightly rounded. Here the largest
// magnitude is 1, so the exponent is 39 and a grid step is about 1.8e-12, far below the tolerance
// of 1e-9.
TEST(GpcClip, ResultKeepsInputCoordinates)
{
    gpc_polygon subject{}, clip{}, result{};
    AddRing(subject, Square(0.125, 0.1, 0.7, 0.3));
    AddRing(clip, Square(-1, -1, 1, 1));
    gpc_polygon_clip(GPC_INT, &subject, &clip, &result);
    // These are ASSERTs because the loop below indexes the contour and its four vertices.
    ASSERT_EQ(1, result.num_contours);
    ASSERT_EQ(4, result.contour[0].num_vertices);
    for (int v = 0; v < 4; ++v)
    {
        const gpc_vertex& p = result.contour[0].vertex[v];
        EXPECT_TRUE(std::fabs(p.x - 0.125) < 1e-9 || std::fabs(p.x - 0.7) < 1e-9) << p.x;
        EXPECT_TRUE(std::fabs(p.y - 0.1) < 1e-9 || std::fabs(p.y - 0.3) < 1e-9) << p.y;
    }
    gpc_free_polygon(&subject);
    gpc_free_polygon(&clip);
    gpc_free_polygon(&result);
}

TEST(GpcClip, NonFiniteVerticesAndUnknownOperationAreHarmless)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    gpc_polygon subject{}, clip{}, result{};
    // Without its NaN vertex this ring is the same square as kA, so the union with kB again has
    // area 7.
    AddRing(subject, {{0, 0}, {nan, 0}, {2, 0}, {2, 2}, {0, 2}});
    AddRing(clip, kB);
    gpc_polygon_clip(GPC_UNION, &subject, &clip, &result);
    EXPECT_NEAR(7.0, FlaggedArea(result), 1e-9);
    gpc_free_polygon(&result);

    // The value 9 matches no operation, and null inputs count as empty polygons; both calls must
    // leave zero contours.
    gpc_polygon_clip(static_cast<gpc_op>(9), &subject, &clip, &result);
    EXPECT_EQ(0, result.num_contours);
    gpc_polygon_clip(GPC_UNION, nullptr, nullptr, &result);
    EXPECT_EQ(0, result.num_contours);
    gpc_free_polygon(&subject);
    gpc_free_polygon(&clip);
    gpc_free_polygon(nullptr);
}

// Casts a ray from p towards larger x and flips the state at each edge it crosses. The strict
// comparison on both ends counts a shared vertex once and skips horizontal edges, so the division
// never has a zero divisor.
bool InsideEvenOdd(const std::vector<Ring>& rings, const gpc_vertex& p)
{
    bool inside = false;
    for (const Ring& r : rings)
    {
        for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        {
            if ((r[i].y > p.y) != (r[j].y > p.y) &&
                p.x < r[j].x + (p.y - r[j].y) * (r[i].x - r[j].x) / (r[i].y - r[j].y))
                inside = !inside;
        }
    }
    return inside;
}

struct StripCase
{
    const char* name;
    std::vector<Ring> rings; // even-odd: inner rings are holes
    double area;
    int triangles; // -1: not checked
};

class GpcStripTest : public ::testing::TestWithParam<StripCase>
{};

// Area alone would accept strips of the right size in the wrong place, so the centroid of each
// triangle is tested against the input rings as well.
TEST_P(GpcStripTest, StripAreaEqualsPolygonArea)
{
    const StripCase& c = GetParam();
    gpc_polygon polygon{};
    for (const Ring& r : c.rings)
        AddRing(polygon, r);
    gpc_tristrip strips{};
    gpc_polygon_to_tristrip(&polygon, &strips);
    int triangles = 0;
    EXPECT_NEAR(c.area, StripArea(strips, &triangles), 1e-9);
    if (c.triangles >= 0)
    {
        EXPECT_EQ(c.triangles, triangles);
    }
    // Every triangle lies inside the area: its centroid is inside by the even-odd rule.
    for (int s = 0; s < strips.num_strips; ++s)
    {
        const gpc_vertex* v = strips.strip[s].vertex;
        for (int k = 0; k + 2 < strips.strip[s].num_vertices; ++k)
        {
            const gpc_vertex g{(v[k].x + v[k + 1].x + v[k + 2].x) / 3, (v[k].y + v[k + 1].y + v[k + 2].y) / 3};
            EXPECT_TRUE(InsideEvenOdd(c.rings, g)) << "strip " << s << " triangle " << k;
        }
    }
    gpc_free_tristrip(&strips);
    EXPECT_EQ(0, strips.num_strips);
    gpc_free_polygon(&polygon);
}

// The bow tie crosses itself at (1, 1) and leaves two triangles of area 1 each. The diamond checks
// that stacked slabs share a strip: one vertex, two at the middle height and one on top give four
// vertices, hence two triangles.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpcStripTest,
    ::testing::Values(StripCase{"Square", {Square(0, 0, 1, 1)}, 1.0, 2},
                      StripCase{"Diamond", {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}}, 2.0, 2},
                      StripCase{"Triangle", {{{0, 0}, {4, 0}, {1, 3}}}, 6.0, 1},
                      StripCase{"LShape", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3.0, -1},
                      StripCase{"SquareWithHole", {kBig, kInner}, 15.0, -1},
                      StripCase{"TwoIslands", {kA, Square(5, 0, 6, 3)}, 7.0, -1},
                      StripCase{"SelfCrossingBowTie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2.0, -1},
                      StripCase{"Empty", {}, 0.0, 0}, StripCase{"Collinear", {{{0, 0}, {1, 1}, {2, 2}}}, 0.0, 0}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// The eight vertices all have different heights, so the area is cut into seven slabs. The shoelace
// value, 12.90625, is a valid reference only because the ring does not cross itself.
TEST(GpcStrip, IrregularPolygonAreaMatchesShoelace)
{
    const Ring ring = {{0, 0}, {3.5, 0.25}, {5, 2}, {3, 1.5}, {4, 4.75}, {1.25, 3}, {-1, 4}, {0.5, 1.75}};
    gpc_polygon polygon{};
    AddRing(polygon, ring);
    gpc_tristrip strips{};
    gpc_polygon_to_tristrip(&polygon, &strips);
    EXPECT_NEAR(std::fabs(SignedArea(polygon.contour[0])), StripArea(strips), 1e-9);
    gpc_free_tristrip(&strips);
    gpc_free_polygon(&polygon);
}

TEST(GpcStrip, QuadrilateralIsOneStripOfAlternatingWinding)
{
    gpc_polygon polygon{};
    AddRing(polygon, Square(0, 0, 3, 1));
    gpc_tristrip strips{};
    gpc_polygon_to_tristrip(&polygon, &strips);
    ASSERT_EQ(1, strips.num_strips);
    ASSERT_EQ(4, strips.strip[0].num_vertices);
    const gpc_vertex* v = strips.strip[0].vertex;
    // The strip is (0,0), (3,0), (0,1), (3,1): its triangles have signed areas 1.5 and -1.5, so
    // their product is negative.
    EXPECT_LT(TriangleArea(v[0], v[1], v[2]) * TriangleArea(v[1], v[2], v[3]), 0.0);
    gpc_free_tristrip(&strips);
    gpc_free_polygon(&polygon);
}
} // namespace
