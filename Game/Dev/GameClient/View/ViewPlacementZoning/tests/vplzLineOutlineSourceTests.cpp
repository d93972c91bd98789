// The line road map's outline source: the segments it builds from the two
// rings of a band, and the copies it hands out on every request.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vplzLineOutlineSource.h"
#include "vplzOutlineSegment.h"

namespace
{
// These addresses only tell roads apart, for example 0x1000 for 0 and 0x1010 for 1, and no road
// lives there. The code under test may carry and compare them but must never follow them.
vplzRoad* LosRoad(int i) { return reinterpret_cast<vplzRoad*>(static_cast<uintptr_t>(0x1000 + 0x10 * i)); }

struct LosExpected
{
    P3f start, end;
    u8 kind;
    bool skip;
    vplzRoad* road;
};
} // namespace

// Each ring closes on itself; outer segments (kind 1) come first, inner ones
// (kind 0) after them; short segments and separator points are skipped.
TEST(LineOutlineSource, SegmentsFromTheRings)
{
    // A point with this value in all three coordinates is a separator, not a place.
    const f32 unset = vplzOutlineSegment::s_fUnset;
    // Segment i runs from point i to the next point and carries road i; the last one returns to
    // point 0. A single point therefore gives a segment of length 0. In the third row the outer
    // ring has two points but one road, so its second segment has none. The inner side of length
    // 10 is marked as skipped, while the one of length 50 in the first row is not.
    const struct
    {
        const char* label;
        oxVector<P3f> outer, inner;
        oxVector<vplzRoad*> outerRoads, innerRoads;
        std::vector<LosExpected> segments;
    } rows[] = {
        {"an empty inner ring gives the outer segments only",
         {P3f(0, 0, 0), P3f(100, 0, 0), P3f(100, 50, 0)},
         {},
         {LosRoad(0), LosRoad(1), LosRoad(2)},
         {},
         {{P3f(0, 0, 0), P3f(100, 0, 0), 1, false, LosRoad(0)},
          {P3f(100, 0, 0), P3f(100, 50, 0), 1, false, LosRoad(1)},
          {P3f(100, 50, 0), P3f(0, 0, 0), 1, false, LosRoad(2)}}},
        {"a one-point outer ring gives one zero-length segment",
         {P3f(5, 6, 7)},
         {},
         {LosRoad(3)},
         {},
         {{P3f(5, 6, 7), P3f(5, 6, 7), 1, true, LosRoad(3)}}},
        {"inner ring after the outer, a separator and a short side skipped, missing roads none",
         {P3f(0, 0, 0), P3f(100, 0, 0)},
         {P3f(0, 10, 0), P3f(unset, unset, unset), P3f(10, 10, 0)},
         {LosRoad(4)},
         {LosRoad(5), LosRoad(6), LosRoad(7)},
         {{P3f(0, 0, 0), P3f(100, 0, 0), 1, false, LosRoad(4)},
          {P3f(100, 0, 0), P3f(0, 0, 0), 1, false, nullptr},
          {P3f(0, 10, 0), P3f(unset, unset, unset), 0, true, LosRoad(5)},
          {P3f(unset, unset, unset), P3f(10, 10, 0), 0, true, LosRoad(6)},
          {P3f(10, 10, 0), P3f(0, 10, 0), 0, true, LosRoad(7)}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzLineOutlineSource source;
        EXPECT_TRUE(source.BuildSegments(row.outer, row.inner, row.outerRoads, row.innerRoads));
        const oxVector<vplzOutlineSegment>& segments = source.GetSegments();
        // The loop indexes both lists together, so a difference in size has to end the test here.
        ASSERT_EQ(row.segments.size(), segments.size());
        for (size_t i = 0; i < segments.size(); ++i)
        {
            SCOPED_TRACE(i);
            const LosExpected& expected = row.segments[i];
            EXPECT_EQ(expected.start, segments[i].m_Start);
            EXPECT_EQ(expected.end, segments[i].m_End);
            EXPECT_EQ(expected.kind, segments[i].m_uKind);
            // Skipped segments stay in the list with a mark, which keeps the segments in step with
            // the ring points.
            EXPECT_EQ(expected.skip, segments[i].m_bSkip);
            EXPECT_EQ(expected.road, segments[i].m_pRoad);
        }
    }
}

// Every request appends the same segments again after what the output holds;
// the rest of the interface answers empty.
TEST(LineOutlineSource, RepeatedRequestsAppendTheSameSegments)
{
    vplzLineOutlineSource source;
    // Three outer points and one inner point make four segments per request.
    ASSERT_TRUE(source.BuildSegments({P3f(0, 0, 0), P3f(100, 0, 0), P3f(100, 50, 0)}, {P3f(20, 10, 0)},
                                     {LosRoad(0), LosRoad(1), LosRoad(2)}, {LosRoad(3)}));
    // The requests go through the base class, as a caller that knows only the interface would make
    // them.
    const vplzRoadmapInteriorBase& base = source;
    oxVector<vplzOutlineSegment> out;
    // Kind 7 is used by neither ring, so this entry is recognised later as the one that was there
    // before.
    out.push_back(vplzOutlineSegment(P3f(9, 9, 9), P3f(1, 1, 1), 7, nullptr));
    base.CollectOutlineSegments(out);
    base.CollectOutlineSegments(out);
    ASSERT_EQ(1u + 2u * 4u, out.size());
    EXPECT_EQ(7u, out[0].m_uKind);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Entry 0 is the old one, entries 1 to 4 are the first request and 5 to 8 the second.
        EXPECT_EQ(out[1 + i].m_Start, out[5 + i].m_Start);
        EXPECT_EQ(out[1 + i].m_End, out[5 + i].m_End);
        EXPECT_EQ(out[1 + i].m_uKind, out[5 + i].m_uKind);
        EXPECT_EQ(out[1 + i].m_pRoad, out[5 + i].m_pRoad);
        EXPECT_EQ(source.GetSegments()[i].m_pRoad, out[1 + i].m_pRoad);
    }
    EXPECT_EQ(0.0f, base.GetRoadWidth());
    EXPECT_EQ(nullptr, base.GetRoadPrototype());
    EXPECT_EQ(0.0f, base.GetBuildingDepth());
    EXPECT_FALSE(const_cast<vplzRoadmapInteriorBase&>(base).AddTraversalRoad(P2f(0, 0), P2f(1, 0), nullptr, nullptr));
    EXPECT_TRUE(base.GetTraversalSlots().empty());
    EXPECT_EQ(nullptr, base.GetChild());
    oxVector<P3f> points;
    oxVector<vplzRoad*> roads;
    // Both rings stay empty although the source was built from two rings: the outline is available
    // only as segments.
    base.GetOuterRing(points, roads);
    base.GetInnerRing(points, roads);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(roads.empty());
}
