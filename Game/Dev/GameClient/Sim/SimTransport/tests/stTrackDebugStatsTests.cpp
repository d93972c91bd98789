/*
 * Checks the path finder's call statistics from the counters up to the text on screen. Most tests
 * fill a stPFStatistics by hand through RecordCall, which sorts a call into one kind and uses up
 * the name set beforehand, and then read the counters or the texts of BuildReport. The last test
 * runs real searches through stPathfinder with a clock of its own, to show that calls and elapsed
 * time are counted only between switching the display on and off. Durations are in milliseconds,
 * the elapsed time is in seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "stPathfinder.h"
#include "stTrafficTestGraph.h"

namespace
{
// With the default width of 1000 the four fixed blocks start at x = 1000 - 300 = 700.
std::vector<stPFStatistics::Text> TrackDebugReportOf(const stPFStatistics& stats, u32 width = 1000)
{
    std::vector<stPFStatistics::Text> texts;
    stats.BuildReport(width, texts);
    return texts;
}

TEST(TrackDebugStats, NoCallsShowsZeroEverywhere)
{
    stPFStatistics stats;
    const std::vector<stPFStatistics::Text> texts = TrackDebugReportOf(stats);
    // The four blocks, at x = width - 300, and no per-name text.
    ASSERT_EQ(4u, texts.size());
    const f32 ys[] = {160.0f, 255.0f, 380.0f, 470.0f};
    std::string all;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(700.0f, texts[i].m_fX);
        EXPECT_EQ(ys[i], texts[i].m_fY);
        all += texts[i].m_sText;
    }
    // "%.d" writes a zero as nothing: the per-minute line stays empty.
    EXPECT_NE(std::string::npos, all.find("Avg call / mn : \n"));
    // With no calls there is nothing to divide by, and the ratios and averages still have to read
    // as zero.
    EXPECT_NE(std::string::npos, all.find("PFSearch failure ratio : 0%\n"));
    EXPECT_NE(std::string::npos, all.find("PFSearch job failure ratio : 0.00%\n"));
    EXPECT_NE(std::string::npos, all.find("Avg restore time per call (ms) : 0.0\n"));
    // The stored file covers the complete wording of the empty report, so any change to a label or
    // a number format needs the file changed as well.
    tfExpectGolden(tfGoldenPath("SimTransport", "pathfinder_stats_empty.txt"),
                   std::vector<unsigned char>(all.begin(), all.end()));
}

TEST(TrackDebugStats, CallsCountByKind)
{
    struct Case
    {
        const char* m_szName;
        bool m_bJob, m_bLayer, m_bRestore, m_bFailed;
        u64 m_uDuration;
        u32 m_uJob, m_uOver500, m_uOver1s, m_uLayer, m_uRestore;
    };
    // The limits are exclusive: a job of 500 is not over 500, one of 600 is, and one of 1200
    // counts under both limits. A call gets one kind at most, with job before layer and layer
    // before restore.
    const Case cases[] = {
        {"long job", true, false, false, false, 1200, 1, 1, 1, 0, 0},
        {"job over 500", true, false, false, true, 600, 1, 1, 0, 0, 0},
        {"job of 500", true, false, false, false, 500, 1, 0, 0, 0, 0},
        // A destination test with source connectors: a job call only.
        {"job with sources", true, true, true, false, 10, 1, 0, 0, 0, 0},
        {"layer", false, true, true, false, 10, 0, 0, 0, 1, 0},
        {"restore", false, false, true, false, 10, 0, 0, 0, 0, 1},
        {"plain", false, false, false, false, 10, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        stPFStatistics stats;
        stats.RecordCall(c.m_bJob, c.m_bLayer, c.m_bRestore, c.m_bFailed, 7, c.m_uDuration);
        SCOPED_TRACE(c.m_szName);
        EXPECT_EQ(1u, stats.m_uCalls);
        EXPECT_EQ(7u, stats.m_uNodes);
        EXPECT_EQ(c.m_bFailed ? 1u : 0u, stats.m_uCallsFailed);
        EXPECT_EQ(c.m_uDuration, stats.m_uTime);
        // Each case starts with a fresh block, so the single call is both the sum and the peak.
        EXPECT_EQ(c.m_uDuration, stats.m_uPeakTime);
        EXPECT_EQ(c.m_uJob, stats.m_uJobCalls);
        EXPECT_EQ(c.m_uOver500, stats.m_uJobOver500);
        EXPECT_EQ(c.m_uOver1s, stats.m_uJobOver1s);
        EXPECT_EQ(c.m_uLayer, stats.m_uLayerCalls);
        EXPECT_EQ(c.m_uRestore, stats.m_uRestoreCalls);
        EXPECT_EQ(c.m_uJob ? 7u : 0u, stats.m_uPeakJobNodes);
        EXPECT_EQ(c.m_uJob && c.m_bFailed, stats.m_bPeakJobFailed);
        EXPECT_EQ(c.m_uLayer ? 7u : 0u, stats.m_uPeakLayerNodes);
    }
}

TEST(TrackDebugStats, NamesCountTheNextCallOnlyAndMakeTextsOfFour)
{
    stPFStatistics stats;
    stats.RecordCall(false, false, false, false, 1, 5);
    EXPECT_TRUE(stats.m_mapNamed.empty());
    // The names are recorded out of order, so the sorted report cannot come from the order of the
    // calls.
    const char* names[] = {"echo", "alpha", "delta", "charlie", "bravo"};
    for (const char* name : names)
    {
        // The name has to be set again before each call, because RecordCall takes it and leaves it
        // empty.
        stats.m_sCurrentName = name;
        stats.RecordCall(false, true, false, false, 1, 20);
        EXPECT_TRUE(stats.m_sCurrentName.empty());
    }
    stats.RecordCall(false, true, false, false, 1, 20); // no name: counted under none
    ASSERT_EQ(5u, stats.m_mapNamed.size());
    for (const auto& [name, named] : stats.m_mapNamed)
    {
        EXPECT_EQ(1u, named.m_uCalls) << name;
        EXPECT_EQ(20u, named.m_uTime) << name;
    }
    // One minute makes the rate equal to the count: 1 call gives 1.0 per minute. The sum of 20 ms
    // is 0.02 s and is printed as 0.0.
    stats.m_fElapsed = 60.0f;
    const std::vector<stPFStatistics::Text> texts = TrackDebugReportOf(stats);
    // Four fixed blocks plus the names in groups of four: five names need two more texts.
    ASSERT_EQ(6u, texts.size());
    EXPECT_EQ(280.0f, texts[4].m_fX);
    EXPECT_EQ(160.0f, texts[4].m_fY);
    EXPECT_EQ(264.0f, texts[5].m_fY);
    // Name order: the first text holds alpha to delta, the second echo alone.
    EXPECT_EQ(0u, texts[4].m_sText.find("<alpha> calls: 1\n<alpha> avg call/mn : 1.0, sum (s) [0.0]\n"));
    EXPECT_NE(std::string::npos, texts[4].m_sText.find("<delta> avg time per call (ms) : 20.0\n"));
    EXPECT_EQ("<echo> calls: 1\n<echo> avg call/mn : 1.0, sum (s) [0.0]\n<echo> avg time per call (ms) : 20.0\n",
              texts[5].m_sText);
}

TEST(TrackDebugStats, SearchesAreMeasuredOnlyWhileShown)
{
    stTrafficTestGraph graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* d = graph.AddJunction();
    graph.Connect(s, d, 10.0f, {stTrafficTestLane{{{0, 1.0f}}}});
    stPathfinder finder;
    u64 now = 1000;
    // The clock moves on by 1200 with each reading, so a search that reads it once at its start
    // and once at its end lasts exactly 1200. A further reading in between would change the
    // measured time.
    finder.SetStatsClock([&] {
        const u64 t = now;
        now += 1200; // each reading 1200 ms after the previous one
        return t;
    });
    auto search = [&] {
        stPFSearchParams params;
        params.m_pSrcJunction = s;
        params.m_vuStartVehicles = {0};
        params.m_fMaxCost = 1000.0f;
        // Having a destination test makes this a job call. It accepts nothing, so the search runs
        // until there is nothing left to expand.
        params.m_IsDestination = [](stConnectorBase*, stPathfinder*, void*) { return false; };
        finder.PFSearch(params);
    };
    search();
    EXPECT_EQ(0u, finder.GetStatistics().m_uCalls);
    finder.ShowStats(true);
    finder.OnStatsTimer(0.5f);
    search();
    // A reference to the finder's own block, so the checks after switching off and on again see
    // its current values without fetching it anew.
    const stPFStatistics& stats = finder.GetStatistics();
    EXPECT_EQ(1u, stats.m_uCalls);
    EXPECT_EQ(1u, stats.m_uJobCalls);
    EXPECT_EQ(1u, stats.m_uJobOver1s);
    EXPECT_EQ(1u, stats.m_uJobOver500);
    EXPECT_EQ(1200u, stats.m_uPeakJobTime);
    EXPECT_LT(0u, stats.m_uNodes);
    EXPECT_FLOAT_EQ(0.5f, stats.m_fElapsed);
    // Switching off keeps the collected values and only stops the counting; they are cleared when
    // the display is switched on again.
    finder.ShowStats(false);
    finder.OnStatsTimer(0.5f);
    search();
    EXPECT_EQ(1u, stats.m_uCalls);
    EXPECT_FLOAT_EQ(0.5f, stats.m_fElapsed);
    // Switched on again: a fresh block.
    finder.ShowStats(true);
    EXPECT_EQ(0u, stats.m_uCalls);
}
} // namespace
