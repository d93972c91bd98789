/*
 * Checks the geometric and topological queries of stCoTransportLine on small straight roads along
 * x, whose expected answers can be worked out by hand. Most tests build their lines through the
 * fixture, run a table of cases against one query and name the failing row by its label. Where a
 * query fills an output, that output often starts with a marker value, so the test can tell
 * whether it was written, cleared or left alone. Several queries take a flag choosing between the
 * full section array and the cut one, and the tests make the two arrays differ to show which was
 * read.
 */
#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stLineTestFixture.h"
#include "stPsTransportLine.h"

namespace
{
constexpr stETransportSectionType kPlain = stETransportSectionType_NONE;

// ThreeTens makes a separate line on each call, so a test can hold several at once and change the
// sections of one without touching the others. The roads lie on y 0, so a point's y is its
// distance from the centre line.
class TransportLineQueries : public stLineTestFixture
{
protected:
    // Three sections of 10 from x 0 to 30.
    stCoTransportLine& ThreeTens() { return MakeLine({{0, 0, kPlain, 1}, {10, 0, kPlain, 1}, {20, 0, kPlain, 1}}, 30); }
};

void ExpectPoints3(const std::vector<P3f>& expected, const oxVector<P3f>& got, const char* label)
{
    // A fatal check inside a void helper leaves only the helper. It keeps the loop from indexing
    // past a shorter result, while the calling test goes on to its next case.
    ASSERT_EQ(expected.size(), got.size()) << label;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, got[i].x, 1e-4f) << label << " #" << i;
        EXPECT_NEAR(expected[i].y, got[i].y, 1e-4f) << label << " #" << i;
        EXPECT_NEAR(expected[i].z, got[i].z, 1e-4f) << label << " #" << i;
    }
}

void ExpectPoints2(const std::vector<P2f>& expected, const oxVector<P2f>& got, const char* label)
{
    ASSERT_EQ(expected.size(), got.size()) << label;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, got[i].x, 1e-4f) << label << " #" << i;
        EXPECT_NEAR(expected[i].y, got[i].y, 1e-4f) << label << " #" << i;
    }
}
} // namespace

TEST_F(TransportLineQueries, SectionCrossedByALine)
{
    stCoTransportLine& road = ThreeTens();
    // The same slanted query on a road whose last section is nearly empty.
    stCoTransportLine& stub = MakeLine({{0, 0, kPlain, 1}, {10, 0, kPlain, 1}}, 10.0005f);
    // The query is a point and a direction, taken as a line endless both ways: from (35, 30) along
    // (1, 1) it meets the axis at x 5, which is section 0. The stub is crossed at the same x 5,
    // yet its 0.0005 long last section turns the answer into -1. Crossings before the begin or
    // beyond the end count for the first or last section, and a direction parallel to the road
    // leaves only the section containing the point.
    struct Case
    {
        const char* label;
        stCoTransportLine* line;
        P3f point;
        P2f direction;
        s32 expected;
    };
    const Case cases[] = {
        {"inside section 1", &road, P3f(15, 5, 0), P2f(0, 1), 1},
        {"below section 0", &road, P3f(5, -3, 0), P2f(0, 1), 0},
        {"shared start: the first wins", &road, P3f(10, 2, 0), P2f(0, 1), 0},
        {"far away keeps the crossing", &road, P3f(15, 30, 0), P2f(0, 1), 1},
        {"before the begin", &road, P3f(-5, 0, 0), P2f(0, 1), 0},
        {"beyond the end", &road, P3f(35, 4, 0), P2f(0, 1), 2},
        {"parallel falls back to containing", &road, P3f(15, 0, 0), P2f(1, 0), 1},
        {"parallel outside", &road, P3f(45, 0, 0), P2f(1, 0), -1},
        {"slanted far crossing stands", &road, P3f(35, 30, 0), P2f(1, 1), 0},
        {"slanted with a short end section", &stub, P3f(35, 30, 0), P2f(1, 1), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.line->FindSectionCrossedBy(c.point, c.direction)) << c.label;
}

TEST_F(TransportLineQueries, LocatePointWalkingBothWays)
{
    stCoTransportLine& road = ThreeTens();
    // Distance is measured from the start of the section found: x 13 lies 3 into section 1,
    // whichever way the walk goes. Tolerance lets the walk settle earlier: x 10.03 stays in
    // section 0 at 10.03 instead of moving on to section 1 at 0.03. It also lets the outermost
    // section take points off the road, so x 35 gives 15 in section 2 and x -4 gives -4 in section
    // 0. A start index outside 0 to 2 fails even with tolerance.
    struct Case
    {
        const char* label;
        P3f point;
        s32 start;
        bool forward;
        bool tolerant;
        bool found;
        s32 index;
        f32 distance;
    };
    const Case cases[] = {
        {"forward", P3f(13, 2, 0), 0, true, false, true, 1, 3.0f},
        {"backward", P3f(13, 2, 0), 2, false, false, true, 1, 3.0f},
        {"past the end", P3f(35, 0, 0), 0, true, false, false, -1, 0.0f},
        {"past the end, tolerant", P3f(35, 0, 0), 0, true, true, true, 2, 15.0f},
        {"just over a border", P3f(10.03f, 0, 0), 0, true, false, true, 1, 0.03f},
        {"just over a border, tolerant", P3f(10.03f, 0, 0), 0, true, true, true, 0, 10.03f},
        {"before the begin backward", P3f(-4, 0, 0), 2, false, false, false, -1, 0.0f},
        {"before the begin backward, tolerant", P3f(-4, 0, 0), 2, false, true, true, 0, -4.0f},
        {"start past the end", P3f(13, 0, 0), 3, true, true, false, -1, 0.0f},
        {"start below zero", P3f(13, 0, 0), -1, false, true, false, -1, 0.0f},
    };
    for (const Case& c : cases)
    {
        f32 distance = -99.0f;
        s32 index = -1;
        EXPECT_EQ(c.found, road.LocatePointOnSections(distance, index, c.point, c.start, c.forward, false, c.tolerant))
            << c.label;
        EXPECT_EQ(c.index, index) << c.label;
        // The distance has a meaning only when a section was found, so it is left unchecked on a
        // miss.
        if (c.found)
        {
            EXPECT_NEAR(c.distance, distance, 1e-4f) << c.label;
        }
    }
}

TEST_F(TransportLineQueries, LocateReadsTheChosenArray)
{
    stCoTransportLine& road = ThreeTens();
    // Cut back to the first section: the cut array ends there, the full one not.
    road.EditSections(false).resize(1);
    road.EditSections(false)[0].SetLength(10);
    f32 distance = 0.0f;
    s32 index = -1;
    // The sixth argument picks the array. The full one still has its three sections, so x 25 falls
    // in section 2, 5 past its start at x 20.
    EXPECT_TRUE(road.LocatePointOnSections(distance, index, P3f(25, 0, 0), 0, true, true, false));
    EXPECT_EQ(2, index);
    EXPECT_NEAR(5.0f, distance, 1e-4f);
    // The lone cut section runs to the end plug, so it takes the point.
    EXPECT_TRUE(road.LocatePointOnSections(distance, index, P3f(25, 0, 0), 0, true, false, false));
    EXPECT_EQ(0, index);
}

TEST_F(TransportLineQueries, SpanAcrossTheSections)
{
    stCoTransportLine& road = ThreeTens();
    // The middle section's border step is half as wide across: the road stands out twice as far there.
    stCoTransportLine& pinched = MakeLine({{0, 0, kPlain, 1}, {10, 0, kPlain, 0.5f}, {20, 0, kPlain, 1}}, 30);
    stCoTransportLine& empty = MakeLine({}, 30);
    // The maximum is the offset from the centre line plus the width divided by the border scale: 3
    // + 4 = 7 beside the line, and 4 / 0.5 = 8 where the pinched section is crossed. Walking the
    // other way gives the same result.
    struct Case
    {
        const char* label;
        stCoTransportLine* line;
        P3f a;
        P3f b;
        f32 width;
        bool found;
        f32 maximum;
    };
    const Case cases[] = {
        {"on the centre line", &road, P3f(5, 0, 0), P3f(25, 0, 0), 4, true, 4},
        {"beside the centre line", &road, P3f(5, -3, 0), P3f(25, -3, 0), 4, true, 7},
        {"walked downwards", &road, P3f(25, 3, 0), P3f(5, 3, 0), 4, true, 7},
        {"one section", &road, P3f(12, -1, 0), P3f(18, -1, 0), 2, true, 3},
        {"narrow step", &pinched, P3f(5, 0, 0), P3f(25, 0, 0), 4, true, 8},
        {"no sections", &empty, P3f(5, 0, 0), P3f(25, 0, 0), 4, false, 0},
        {"no direction", &road, P3f(5, 0, 0), P3f(5, 0, 0), 4, false, 0},
    };
    for (const Case& c : cases)
    {
        // Clipping must make no difference in these rows, so both settings share one expected
        // value.
        for (bool clip : {false, true})
        {
            // 123 marks an untouched output: when no span is found, the caller's value has to
            // survive.
            f32 maximum = 123.0f;
            EXPECT_EQ(c.found, c.line->FindSectionSpan(c.a, c.b, c.width, clip, maximum)) << c.label;
            EXPECT_NEAR(c.found ? c.maximum : 123.0f, maximum, 1e-4f) << c.label << " clip " << clip;
        }
    }
}

TEST_F(TransportLineQueries, SidePolylines)
{
    stCoTransportLine& road = MakeLine({{0, 0, kPlain, 1}, {10, 2, kPlain, 1}, {20, 4, kPlain, 1}}, 30, 6);
    stCoTransportLine& empty = MakeLine({}, 30);
    // Each section crossed adds both of its ends, which is why the inner borders at x 10 and x 20
    // appear twice. Heights rise by 1 for every 5 along x, so x 22 gives 4.4. Sides are taken from
    // the direction of travel: going from x 25 to x 22, the left side lies at y -10 instead of y
    // 10. Points off the road are pulled back to its end, so x -4 becomes 0 and x 34 becomes 30.
    struct Case
    {
        const char* label;
        stCoTransportLine* line;
        P3f a;
        P3f b;
        bool offset;
        bool side;
        std::vector<P3f> expected;
    };
    const Case cases[] = {
        {"centre line",
         &road,
         P3f(5, 0, 0),
         P3f(25, 0, 0),
         false,
         false,
         {P3f(5, 0, 1), P3f(10, 0, 2), P3f(10, 0, 2), P3f(20, 0, 4), P3f(20, 0, 4), P3f(25, 0, 5)}},
        {"left side",
         &road,
         P3f(5, 0, 0),
         P3f(25, 0, 0),
         true,
         false,
         {P3f(5, 10, 1), P3f(10, 10, 2), P3f(10, 10, 2), P3f(20, 10, 4), P3f(20, 10, 4), P3f(25, 10, 5)}},
        {"right side",
         &road,
         P3f(5, 0, 0),
         P3f(25, 0, 0),
         true,
         true,
         {P3f(5, -10, 1), P3f(10, -10, 2), P3f(10, -10, 2), P3f(20, -10, 4), P3f(20, -10, 4), P3f(25, -10, 5)}},
        {"one section against the line",
         &road,
         P3f(25, 0, 0),
         P3f(22, 0, 0),
         true,
         false,
         {P3f(25, -10, 5), P3f(22, -10, 4.4f)}},
        {"starting before the begin",
         &road,
         P3f(-4, 0, 0),
         P3f(5, 0, 0),
         false,
         false,
         {P3f(0, 0, 0), P3f(0, 0, 0), P3f(5, 0, 1)}},
        {"ending beyond the end",
         &road,
         P3f(25, 0, 0),
         P3f(34, 0, 0),
         false,
         false,
         {P3f(25, 0, 5), P3f(30, 0, 6), P3f(30, 0, 6)}},
        {"no sections", &empty, P3f(5, 0, 0), P3f(25, 0, 0), false, false, {}},
    };
    for (const Case& c : cases)
    {
        oxVector<P3f> points;
        c.line->BuildSidePolyline3D(c.a, c.b, points, c.offset, c.side);
        ExpectPoints3(c.expected, points, c.label);

        // The plane form gets the same arguments and must give the same points with the height
        // dropped, so its expectation is derived from the solid one.
        oxVector<P2f> flat;
        c.line->BuildSidePolyline(c.a, c.b, flat, c.offset, c.side);
        std::vector<P2f> expected;
        for (const P3f& p : c.expected)
            expected.push_back(P2f(p.x, p.y));
        // Without a section under both points the plane form keeps the two points.
        if (c.expected.empty())
            expected = {P2f(c.a.x, c.a.y), P2f(c.b.x, c.b.y)};
        ExpectPoints2(expected, flat, c.label);
    }
}

TEST_F(TransportLineQueries, CentrePointsInThePlane)
{
    stCoTransportLine& cutRoad = MakeLine({{0, 3, kPlain, 1},
                                           {5, 3, stETransportSectionType_BEGINBORDER, 1},
                                           {8, 3, stETransportSectionType_BEGINCUT, 1},
                                           {12, 3, kPlain, 1},
                                           {20, 3, stETransportSectionType_ENDCUT, 1},
                                           {25, 3, stETransportSectionType_ENDBORDER, 1}},
                                          30, 3);
    stCoTransportLine& road = ThreeTens();
    // The cut range runs from the start of the BEGINCUT section to the start of the ENDCUT
    // section, here x 8 to x 20. The full array gives every section start plus the road's end at x
    // 30. A road without cut types gives all of its points either way.
    struct Case
    {
        const char* label;
        stCoTransportLine* line;
        bool full;
        std::vector<P2f> expected;
    };
    const Case cases[] = {
        {"cut range", &cutRoad, false, {P2f(8, 0), P2f(12, 0), P2f(20, 0)}},
        {"full array",
         &cutRoad,
         true,
         {P2f(0, 0), P2f(5, 0), P2f(8, 0), P2f(12, 0), P2f(20, 0), P2f(25, 0), P2f(30, 0)}},
        {"no junctions", &road, false, {P2f(0, 0), P2f(10, 0), P2f(20, 0), P2f(30, 0)}},
    };
    for (const Case& c : cases)
    {
        oxVector<P2f> points;
        // A stale point goes in first: the query must replace the contents of the vector, not
        // append to them.
        points.push_back(P2f(99, 99));
        c.line->CollectCentrePoints(points, c.full);
        ExpectPoints2(c.expected, points, c.label);
        // The plane form follows the three-dimensional one point for point.
        oxVector<P3f> solid;
        c.line->CollectCentrePoints3D(solid, c.full, false);
        ASSERT_EQ(solid.size(), points.size()) << c.label;
    }
}

TEST_F(TransportLineQueries, JunctionNeighboursInPlugOrder)
{
    stCoTransportLine& first = ThreeTens();
    stCoTransportLine& second = ThreeTens();
    stCoTransportLine& third = ThreeTens();
    // Attaching order sets the expected order: first, then second, whichever line asks. The asking
    // line's own connector is part of the result.
    stConnectorJunction junction;
    junction.AttachPlug(first.GetPlug(0));
    junction.AttachPlug(second.GetPlug(1));
    // The third line meets the first end to end, without a junction.
    third.GetPlug(0)->SetLinkedPlug(first.GetPlug(1));
    first.GetPlug(1)->SetLinkedPlug(third.GetPlug(0));

    struct Case
    {
        const char* label;
        stCoTransportLine* line;
        u32 end;
        std::vector<stConnectorBase*> expected;
    };
    const Case cases[] = {
        {"begin at the junction", &first, 0, {first.GetLineConnector(), second.GetLineConnector()}},
        {"end at the junction", &second, 1, {first.GetLineConnector(), second.GetLineConnector()}},
        {"linked to a line", &first, 1, {}},
        {"free end", &second, 0, {}},
    };
    for (const Case& c : cases)
    {
        oxVector<stConnectorBase*> out;
        // The leftover null entry must be gone afterwards, also for the ends that have no junction
        // and so give an empty list.
        out.push_back(nullptr);
        c.line->CollectJunctionNeighbours(c.end, out);
        ASSERT_EQ(c.expected.size(), out.size()) << c.label;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], out[i]) << c.label << " #" << i;
    }
    // The junction is a local of this test, while the lines come from the fixture. The links are
    // taken off by hand so that no plug keeps pointing at a junction that has been destroyed, or
    // at another line's plug.
    third.GetPlug(0)->SetLinkedPlug(nullptr);
    first.GetPlug(1)->SetLinkedPlug(nullptr);
    first.GetPlug(0)->SetLinkedConnector(nullptr);
    second.GetPlug(1)->SetLinkedConnector(nullptr);
}

TEST_F(TransportLineQueries, GridHearsTheLineMove)
{
    stCoTransportLine& road = ThreeTens();
    // Without a grid manager nothing is told and nothing breaks.
    road.NotifyGridMoved();
    // Created only after the first notification, so that call runs with no manager present.
    sbGridManager grid(nullptr);
    u32 calls = 0;
    // The road's address serves merely as a non-null marker and is never read through these
    // pointers. Together with placement starting as true, it ensures that the null matrix and the
    // false flag checked below were really delivered by the callback.
    const mmMatrix44* matrix = reinterpret_cast<const mmMatrix44*>(&road);
    bool placement = true;
    ceEntity* entity = reinterpret_cast<ceEntity*>(&road);
    boost::signals2::connection link = grid.ConnectMoveCallback([&](ceEntity* e, const sbMoveContext& move) {
        ++calls;
        entity = e;
        matrix = move.m_pMatrix;
        placement = move.m_bPlacement;
    });
    road.NotifyGridMoved();
    // The callback captures locals by reference, and a plain connection does not disconnect itself
    // when it goes out of scope, so it is cut before those locals end.
    link.disconnect();
    EXPECT_EQ(1u, calls);
    EXPECT_EQ(road.GetEntity(), entity);
    EXPECT_EQ(nullptr, matrix);
    EXPECT_FALSE(placement);
}

TEST_F(TransportLineQueries, SectionAcrossTheRoadFromASectionsMiddle)
{
    stCoTransportLine& straight = ThreeTens();
    // The same road whose cut section 1 starts on a border slanted forward, over section 2: a
    // point left of section 1's middle lies past that border, where sections 0 and 2 hold it and
    // the nearer middle, section 2's, wins. The full array keeps its straight borders.
    stCoTransportLine& slanted = ThreeTens();
    const f32 root5 = std::sqrt(5.0f);
    stTransportSection* cut = slanted.GetSection(1, false);
    ASSERT_NE(nullptr, cut);
    // Direction times scale is (2, 1): the border moves 2 along the road for each 1 across, and
    // still starts at x 10 on the axis. At 8 to the left it stands at x 10 + 16 = 26, beyond
    // section 2's border at x 20.
    cut->SetBorder(P2f(2.0f / root5, 1.0f / root5));
    cut->SetBorderScale(root5);
    // The first flag picks the array whose section gives the middle, the second the array searched
    // for the holder. For cut section 1 at 8 left, the middle between borders at x 26 and x 20 is
    // x 23. Section 0 now reaches to 26 and section 2 starts at 20, so both hold it; their middles
    // there are x 13 and x 25, and section 2 wins. From the full array the middle is x 15, which
    // among the cut sections only section 0 holds.
    struct Case
    {
        const char* label;
        stCoTransportLine* line;
        s32 index;
        f32 across;
        bool full;
        bool holderFull;
        s32 expected;
    };
    const Case cases[] = {
        {"straight, left of the middle", &straight, 1, 5.0f, false, false, 1},
        {"straight, right of the middle, full array", &straight, 1, -5.0f, true, true, 1},
        {"slanted, left: the next section holds it", &slanted, 1, 8.0f, false, false, 2},
        {"slanted, right: its own section", &slanted, 1, -8.0f, false, false, 1},
        {"slanted cut, straight full array", &slanted, 1, 8.0f, true, true, 1},
        {"on the axis", &slanted, 1, 0.0f, false, false, 1},
        {"the last section, the nearer of two holders", &slanted, 2, 8.0f, false, false, 2},
        {"a cut section's holder in the full array", &slanted, 2, 0.0f, false, true, 2},
        {"a full section's holder among the slanted cut ones", &slanted, 1, 8.0f, true, false, 0},
        {"beside the road before its start: no full section holds it", &slanted, 0, -20.0f, false, true, -1},
        {"before the first section", &straight, -1, 5.0f, false, false, -1},
        {"past the last section", &straight, 3, 5.0f, true, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.line->FindSectionAcross(c.index, c.across, c.full, c.holderFull)) << c.label;
    // With the last flag left out, the holder is sought in the same array the section came from;
    // here that is the full one, with its straight borders.
    EXPECT_EQ(1, slanted.FindSectionAcross(1, 8.0f, true)) << "the one-array form";

    // The road width is the y part of the prototype's dimension. It is changed after the line was
    // made, so the width has to follow the prototype's current value.
    m_pPrototype->m_vDimension = P2f(40.0f, 12.0f);
    EXPECT_EQ(12.0f, straight.GetRoadWidth());
    stCoTransportLine bare;
    EXPECT_EQ(0.0f, bare.GetRoadWidth()) << "no prototype";
}
