/*
 * Checks the points strTrackManager returns for a metatrack, using a straight track of length 10
 * on the x axis. TrackDebugLineTrack joins two plugs, their end metajunctions, an owning line and
 * a section source, so an expected point can be read straight off its distance. The tests call the
 * clamp, the margin form and the plain form on it, and empty the point vector between calls so
 * that a comparison sees the output of one call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../SimTransport/tests/stTrafficTestGraph.h"
#include "mmPnt.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "strTrackManager.h"

namespace
{
// Sections of five units each along the x axis.
class TrackDebugSections : public smtMetaTrackLineSections
{
public:
    u32 m_uCount = 2;
    u32 GetSectionCount() const override { return m_uCount; }
    // Both points are written even for an index past the end; the return value alone tells whether
    // the section exists. Section 1 runs from x = 5 to x = 10.
    bool GetSectionSegment(u32 s, P3f& a, P3f& b) const override
    {
        a = P3f(5.0f * (f32)s, 0.0f, 0.0f);
        b = P3f(5.0f * (f32)(s + 1), 0.0f, 0.0f);
        return s < m_uCount;
    }
    f32 GetSectionLength(u32) const override { return 5.0f; }
    s32 GetSectionType(u32) const override { return 0; }
    bool StartsPatternPiece(u32) const override { return true; }
    bool IsSectionActive(u32) const override { return true; }
    bool IsJunctionEnd(u32) const override { return false; }
};

// A line metatrack of length 10 from a plug at x = 0 to one at x = 10.
struct TrackDebugLineTrack
{
    TrackDebugLineTrack()
    {
        for (u32 i = 0; i < 2; ++i)
        {
            plugs[i].SetPosition(P3f(i == 0 ? 0.0f : 10.0f, 0.0f, 0.0f));
            ends[i] = graph.AddJunction();
            ends[i]->Init(&plugs[i], smtMetaJunction::E_AT_PLUG, &line);
        }
        // The length has to agree with the sections: two of 5 make 10. The end sections set below
        // are the first and last index, 0 and 1.
        track = graph.Connect(ends[0], ends[1], 10.0f, {stTrafficTestLane{}});
        track->SetOwner(&line);
        track->SetEndSection(0, 0);
        track->SetEndSection(1, 1);
        track->SetLineSections(&sections);
    }
    // Members are destroyed in reverse order, so the line and the plugs outlive the graph whose
    // objects were given pointers to them.
    stConnectorLine line;
    stConnectorPlug plugs[2];
    stTrafficTestGraph graph;
    smtMetaJunction* ends[2];
    TrackDebugSections sections;
    smtMetaTrack* track;
};

void TrackDebugExpectPoints(const std::vector<P3f>& expected, const oxVector<P3f>& got)
{
    // Stops before the loop could index past the shorter vector. It leaves this helper only; the
    // calling test runs on.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, got[i].x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, got[i].y, 1e-5f) << i;
        EXPECT_NEAR(expected[i].z, got[i].z, 1e-5f) << i;
    }
}

TEST(TrackDebugPolyline, MarginKeepsTheRangeAwayFromTheEnds)
{
    struct Case
    {
        f32 m_fFrom, m_fTo;
        f32 m_fFromExpected, m_fToExpected;
    };
    // Range 6 to 5 turns empty: a quarter margin around its midpoint 5.5.
    const Case cases[] = {{0.0f, 10.0f, 2.0f, 8.0f}, {6.0f, 5.0f, 5.0f, 6.0f}, {3.0f, 4.0f, 3.0f, 4.0f}};
    for (const Case& c : cases)
    {
        // The clamp changes both values in place, so it works on copies. For 6 to 5 a quarter of
        // the margin 2 is 0.5, which gives 5 and 6 around 5.5.
        f32 from = c.m_fFrom, to = c.m_fTo;
        strTrackManager::ClampRangeToMargin(10.0f, 2.0f, from, to);
        EXPECT_FLOAT_EQ(c.m_fFromExpected, from) << c.m_fFrom;
        EXPECT_FLOAT_EQ(c.m_fToExpected, to) << c.m_fFrom;
    }
    TrackDebugLineTrack world;
    oxVector<P3f> points;
    strTrackManager::GetMetaTrackPolylineWithMargin(world.track, 0.0f, 10.0f, 2.0f, points, 0.0f);
    TrackDebugExpectPoints({P3f(2, 0, 0), P3f(5, 0, 0), P3f(8, 0, 0)}, points);
    points.clear();
    strTrackManager::GetMetaTrackPolylineWithMargin(world.track, 6.0f, 5.0f, 2.0f, points, 0.0f);
    // The clamped range starts exactly on the section border at x = 5, and that point must appear
    // once, not twice.
    TrackDebugExpectPoints({P3f(5, 0, 0), P3f(6, 0, 0)}, points);
    // The margin form moves every point sideways, the ends too.
    points.clear();
    strTrackManager::GetMetaTrackPolylineWithMargin(world.track, 0.0f, 10.0f, 2.0f, points, 1.0f);
    TrackDebugExpectPoints({P3f(2, 1, 0), P3f(5, 1, 0), P3f(8, 1, 0)}, points);
}

TEST(TrackDebugPolyline, PlainFormStartsAndEndsAtTheEndJunctions)
{
    TrackDebugLineTrack world;
    // Lifting the plug tells the metajunction's position apart from the start of section 0, which
    // stays at z = 0.
    world.plugs[0].SetPosition(P3f(0.0f, 0.0f, 1.0f));
    oxVector<P3f> points;
    // The end metajunctions keep no offset; the inner points move sideways
    // (the walk is then longer than 10).
    strTrackManager::GetMetaTrackPolyline(world.track, 0.0f, 20.0f, points, 1.0f);
    // The bent walk is about 5.2 + 5.1 = 10.3 long, so a range to 10 would stop short of the end;
    // 20 reaches it.
    TrackDebugExpectPoints({P3f(0, 0, 1), P3f(5, 1, 0), P3f(10, 0, 0)}, points);
    world.plugs[0].SetPosition(P3f(0.0f, 0.0f, 0.0f));
    points.clear();
    strTrackManager::GetMetaTrackPolyline(world.track, 3.0f, 7.0f, points, 0.0f);
    TrackDebugExpectPoints({P3f(3, 0, 0), P3f(5, 0, 0), P3f(7, 0, 0)}, points);
    // A range ending inside the first section stops before the second.
    points.clear();
    strTrackManager::GetMetaTrackPolyline(world.track, 1.0f, 2.0f, points, 0.0f);
    TrackDebugExpectPoints({P3f(1, 0, 0), P3f(2, 0, 0)}, points);
}

TEST(TrackDebugPolyline, NoPolylineWithoutBothEndsOrAnOwner)
{
    for (int missing = 0; missing < 3; ++missing)
    {
        // A new world for each pass, so an end removed earlier is back when the next part is taken
        // away.
        TrackDebugLineTrack world;
        if (missing < 2)
            world.track->SetEnd((u32)missing, nullptr);
        else
            world.track->SetOwner(nullptr);
        oxVector<P3f> points;
        strTrackManager::GetMetaTrackPolyline(world.track, 0.0f, 10.0f, points, 0.0f);
        EXPECT_TRUE(points.empty()) << missing;
        strTrackManager::GetMetaTrackPolylineWithMargin(world.track, 0.0f, 10.0f, 2.0f, points, 0.0f);
        EXPECT_TRUE(points.empty()) << missing;
    }
}

TEST(TrackDebugPolyline, MetaJunctionAlphaByMetaTrackCount)
{
    // Each metatrack adds 60, but four give 255 and not 240, and more stay there.
    const std::pair<u32, u8> cases[] = {{0, 0}, {1, 60}, {2, 120}, {3, 180}, {4, 255}, {7, 255}};
    for (const auto& [count, alpha] : cases)
        EXPECT_EQ(alpha, strTrackManager::GetMetaJunctionAlpha(count)) << count;
}
} // namespace
