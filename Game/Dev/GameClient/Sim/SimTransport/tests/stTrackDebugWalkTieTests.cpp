/*
 * Pins the exact walk or result order that PPSearch returns when several answers cost the same, so
 * a change in the order of settling shows up as a changed string. The tests build a
 * TrackDebugTieWorld, let Prepare fill a request from its grid, run the search and turn the points
 * or results into text. The world must outlive the search, since it owns both the grid and the
 * finder registered with smtMetaTrack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "smtMetaTrack.h"
#include "stPPSearchParams.h"
#include "stPathfinder.h"
#include "stWalkTestGrid.h"

namespace
{
// A 6 x 6 grid of walkways 10 apart: between two corners many walks have the
// same length, and which one the search returns follows the order it settles
// its positions in.
struct TrackDebugTieWorld
{
    // SetPathfinder is static, so two worlds alive at once would overwrite each other's pointer.
    // The destructor clears it before the finder member is destroyed.
    explicit TrackDebugTieWorld(u32 side = 6) : grid(side, 10.0f) { smtMetaTrack::SetPathfinder(&finder); }
    ~TrackDebugTieWorld() { smtMetaTrack::SetPathfinder(nullptr); }

    u32 TrackIndex(const smtMetaTrack* track) const
    {
        const oxVector<smtMetaTrack*>& tracks = grid.connector.GetMetaTracks();
        // A track that is not in the list gives the list's size, not an error.
        return (u32)(std::find(tracks.begin(), tracks.end(), track) - tracks.begin());
    }

    stWalkTestGrid grid;
    stPathfinder finder;
};

std::string TrackDebugTiePoints(const oxVector<P3f>& points)
{
    std::string text;
    char buffer[32];
    for (const P3f& p : points)
    {
        // Height is left out, and the space after each point is part of the pinned strings.
        std::snprintf(buffer, sizeof(buffer), "%g,%g ", (double)p.x, (double)p.y);
        text += buffer;
    }
    return text;
}

// The walk as steps between successive distinct points: E, W, N, S.
std::string TrackDebugTieMoves(const oxVector<P3f>& points)
{
    std::string moves;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const f32 dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        // Corners shared by two walkways stand twice in the list and add no letter. A slanted step
        // goes by its longer side, a tie by x.
        if (dx != 0.0f || dy != 0.0f)
            moves += std::abs(dx) >= std::abs(dy) ? (dx > 0.0f ? 'E' : 'W') : (dy > 0.0f ? 'N' : 'S');
    }
    return moves;
}

TEST(TrackDebugWalk, EqualCostWalksComeOutAsPinned)
{
    struct Case
    {
        P3f m_Start;
        P3f m_Target;
        const char* m_szWalk;
    };
    // From (0, 0) to (50, 50) takes five steps each way: 252 orders of them are all 100 long, and
    // just one is accepted.
    const Case cases[] = {
        {P3f(0, 0, 0), P3f(50, 50, 0),
         "0,0 10,0 10,0 20,0 20,0 20,10 20,10 30,10 30,10 40,10 40,10 40,20 40,20 40,30 40,30 50,30 50,30 50,40 50,40 "
         "50,50 "},
        {P3f(50, 0, 0), P3f(0, 50, 0),
         "50,0 40,0 40,0 30,0 30,0 30,10 30,10 20,10 20,10 10,10 10,10 10,20 10,20 10,30 10,30 0,30 0,30 0,40 0,40 "
         "0,50 "},
        {P3f(21, 19, 0), P3f(48, 42, 0),
         "21,19 20,20 20,20 30,20 30,20 40,20 40,20 50,20 50,20 50,30 50,30 50,40 48,42 "},
        {P3f(30, 30, 0), P3f(0, 0, 0), "30,30 30,20 30,20 30,10 30,10 20,10 20,10 20,0 20,0 10,0 10,0 0,0 "},
    };
    for (const Case& c : cases)
    {
        // A new world for each case keeps the labels of the case before out of its first search.
        TrackDebugTieWorld world;
        stPPSearchParams params;
        ASSERT_TRUE(params.Prepare(&c.m_Start, &c.m_Target, &world.grid.connector, false, true, 0));
        ASSERT_TRUE(world.finder.PPSearch(params));
        EXPECT_EQ(std::string(c.m_szWalk), TrackDebugTiePoints(params.PointList));
        // The same search again, on labels of the last one, returns the same walk.
        ASSERT_TRUE(world.finder.PPSearch(params));
        EXPECT_EQ(std::string(c.m_szWalk), TrackDebugTiePoints(params.PointList));
    }
}

TEST(TrackDebugWalk, EqualCostWalkAcrossALargeGridComesOutAsPinned)
{
    // The walk benchmark's grid: 20 x 20 corners, corner to corner.
    TrackDebugTieWorld world(20);
    const P3f start(0, 0, 0), target(190, 190, 0);
    stPPSearchParams params;
    ASSERT_TRUE(params.Prepare(&start, &target, &world.grid.connector, false, true, 0));
    ASSERT_TRUE(world.finder.PPSearch(params));
    // 19 E and 19 N, the fewest steps possible; only their order is in question.
    EXPECT_EQ("EEEEEEEEEEEEEENNNENNNNENNENENNNNNNNENN", TrackDebugTieMoves(params.PointList));
}

TEST(TrackDebugWalk, DestinationsOfEqualCostComeInPinnedOrder)
{
    // From corner (20, 20): every walkway end at the corners 20 away by the grid.
    TrackDebugTieWorld world;
    const P3f start(20, 20, 0), target(40, 20, 0);
    stPPSearchParams params;
    ASSERT_TRUE(params.Prepare(&start, &target, &world.grid.connector, false, true, 0));
    // The destination set by Prepare makes way for the ends picked below, so the search has many
    // goals at one cost.
    params.Points = nullptr;
    params.DstList.clear();
    for (smtMetaTrack* track : world.grid.connector.GetMetaTracks())
        for (u16 end = 0; end < 2; ++end)
        {
            P3f at;
            track->GetEnd(end)->GetPosition(at);
            if (std::abs(at.x - 20.0f) + std::abs(at.y - 20.0f) == 20.0f)
                params.DstList.push_back({track, end});
        }
    ASSERT_TRUE(world.finder.PPSearch(params));
    std::string order;
    char buffer[48];
    for (const stPPResult& result : params.ResultList)
    {
        // Track index, label index and cost: "15/1:20" is track 15, label 1, cost 20.
        std::snprintf(buffer, sizeof(buffer), "%u/%u:%g ", world.TrackIndex(result.m_pTrack),
                      (unsigned)result.m_uLabelIndex, (double)result.m_fCost);
        order += buffer;
    }
    EXPECT_EQ("15/1:20 29/1:20 35/1:20 25/1:20 14/1:20 22/1:20 5/1:20 18/1:20 13/1:20 37/1:20 28/1:20 38/1:20 ", order);
}
} // namespace
