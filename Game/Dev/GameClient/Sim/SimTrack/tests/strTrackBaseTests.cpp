/*
 * Checks how a track made of sections joins two junctions. Some tests build tracks by end distance
 * and read back sections, lengths and ends, including empty tracks and an index past the end.
 * Others send propagate requests: a junction hands the request to its tracks, a track decides by
 * orientation and vehicle type whether to pass it, and the installed flood is told the junction
 * reached and the cost. Track and junction each hold their own side of the link, so NotifyTracks
 * needs both SetJunctions and AddTrack to have been called. A recording log shows which asserts
 * were raised.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackParams.h"

namespace
{
// Holds the arguments of one OnJunctionReached call. The fields stand in the callback's argument
// order because the push_back there fills them by position.
struct FloodStep
{
    strJunctionBase* m_pReached;
    strTrackBase* m_pTrack;
    strJunctionBase* m_pFrom;
    f32 m_fCost;
};

// Installs itself for as long as it lives and only records. It does not carry the request on, so a
// track that passes a request leaves one step here. The destructor installs null rather than an
// earlier flood, so keep one alive at a time.
class RecordingFlood : public strTrackFlood
{
public:
    RecordingFlood() { s_Install(this); }
    ~RecordingFlood() override { s_Install(nullptr); }
    void OnJunctionReached(strJunctionBase* reached, strTrackBase* track, strJunctionBase* from, f32 cost) override
    {
        m_vSteps.push_back({reached, track, from, cost});
    }
    std::vector<FloodStep> m_vSteps;
};

// Three sections of 2, 3 and 5 between two junctions, on a lane for
// vehicle types 0 and 2.
struct LaneGraph
{
    LaneGraph(strETrackOrientation orientation = strETrackOrientation_NORMAL)
    {
        for (s32 v : {0, 2})
        {
            strTrackVehicleParams record;
            record.m_iVehicleType = v;
            m_Params.m_vVehicles.push_back(record);
        }
        // The prototypes, track and junctions are handed addresses of other members, so a built
        // graph must stay where it is; a copy would still point into the first one.
        for (strPsTrack& p : m_aPrototypes)
        {
            p.SetParams(&m_Params);
            p.SetOrientation(orientation);
        }
        // The first argument is the distance of the section's end from the track's start, not its
        // length: 2, 5 and 10 give lengths 2, 5 - 2 = 3 and 10 - 5 = 5.
        m_Track.AddSection(2.0f, &m_aPrototypes[0]);
        m_Track.AddSection(5.0f, &m_aPrototypes[1]);
        m_Track.AddSection(10.0f, &m_aPrototypes[2]);
        m_Track.SetJunctions(&m_aJunctions[0], &m_aJunctions[1]);
        m_aJunctions[0].AddTrack(&m_Track);
        m_aJunctions[1].AddTrack(&m_Track);
    }
    strTrackParams m_Params;
    strPsTrack m_aPrototypes[3];
    strTrackBase m_Track;
    // The third junction is joined to nothing here, so tests can use it as one off the track or as
    // the far end of a second track.
    strJunctionBase m_aJunctions[3];
};

struct ConnectorTrackBase : sbSimTest
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Creates the manager only if none exists and remembers that, so TearDown does not destroy
        // one that belongs to somebody else.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
    }
    void TearDown() override
    {
        // Goes before the base TearDown, the reverse of the order in SetUp.
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    bool m_bOwnsPropertyManager = false;
    tfRecordingLog m_Log;
};

TEST_F(ConnectorTrackBase, FindSectionByDistance)
{
    LaneGraph graph;
    const strTrackBase& track = graph.m_Track;
    EXPECT_EQ(3u, track.GetSectionCount());
    EXPECT_FLOAT_EQ(10.0f, track.GetLength());
    struct Case
    {
        f32 m_fDistance;
        u32 m_uSection;
        f32 m_fOffset;
        f32 m_fLength;
    };
    // A distance on a boundary belongs to the section that ends there: 5 is offset 3 of section 1,
    // not offset 0 of section 2. Inside a section the previous end is taken off, so 4 gives 4 - 2
    // = 2. Past the end, 12 is held at the last section's full 5.
    const Case cases[] = {
        {4.0f, 1, 2.0f, 3.0f}, {5.0f, 1, 3.0f, 3.0f}, {12.0f, 2, 5.0f, 5.0f},
        {0.0f, 0, 0.0f, 2.0f}, {1.5f, 0, 1.5f, 2.0f}, {7.0f, 2, 2.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        // The starting values are ones that no case expects, so an output left unwritten fails the
        // comparison.
        u32 k = 99;
        f32 offset = -1.0f;
        f32 length = -1.0f;
        track.FindSection(c.m_fDistance, k, offset, length);
        EXPECT_EQ(c.m_uSection, k) << c.m_fDistance;
        EXPECT_FLOAT_EQ(c.m_fOffset, offset) << c.m_fDistance;
        EXPECT_FLOAT_EQ(c.m_fLength, length) << c.m_fDistance;
        u32 index = 99;
        track.FindSectionIndex(c.m_fDistance, index);
        EXPECT_EQ(c.m_uSection, index) << c.m_fDistance;
    }
    // The distance of 12 past the end is accepted input and must not raise an assert.
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(ConnectorTrackBase, SectionLengthsAndEnds)
{
    LaneGraph graph;
    const f32 lengths[] = {2.0f, 3.0f, 5.0f};
    const f32 ends[] = {2.0f, 5.0f, 10.0f};
    for (u32 k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(lengths[k], graph.m_Track.GetSectionLength(k));
        EXPECT_FLOAT_EQ(ends[k], graph.m_Track.GetSectionEnd(k));
        EXPECT_EQ(&graph.m_aPrototypes[k], graph.m_Track.GetSectionPrototype(k));
    }
    EXPECT_EQ(&graph.m_aPrototypes[0], graph.m_Track.GetFirstSectionPrototype());
}

TEST_F(ConnectorTrackBase, SectionLengthPastTheEndReportsAndGivesZero)
{
    LaneGraph graph;
    // Index 3 is the first one past the three sections. The call must return 0 as well as report,
    // so a caller that goes on adds no length.
    EXPECT_FLOAT_EQ(0.0f, graph.m_Track.GetSectionLength(3));
    EXPECT_TRUE(
        m_Log.Has(oxLogType_ASSERT, "GetSectionLength : out of bounds", "_iSection < m_vfSectionLength.size()"));
    strTrackBase empty;
    EXPECT_FLOAT_EQ(0.0f, empty.GetSectionLength(0));
    EXPECT_FLOAT_EQ(0.0f, empty.GetLength());
    EXPECT_EQ(nullptr, empty.GetFirstSectionPrototype());
}

TEST_F(ConnectorTrackBase, EmptyTrackFindsSectionZeroWithoutNaN)
{
    strTrackBase empty;
    u32 k = 7;
    f32 offset = -1.0f;
    f32 length = -1.0f;
    empty.FindSection(3.0f, k, offset, length);
    EXPECT_EQ(0u, k);
    EXPECT_FLOAT_EQ(0.0f, offset);
    // The length is 1 here, although GetSectionLength(0) gives 0 on an empty track: a caller that
    // divides offset by length gets 0 / 1 instead of 0 / 0.
    EXPECT_FLOAT_EQ(1.0f, length);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(ConnectorTrackBase, InitPrototypeThenAddSectionReportsBrokenPairing)
{
    strPsTrack prototype;
    strTrackBase track;
    // Init with a prototype raises nothing by itself; the mismatch between prototypes and lengths
    // shows only at the AddSection that follows.
    ASSERT_TRUE(track.Init(&prototype, nullptr));
    EXPECT_EQ(0u, m_Log.CountAsserts());
    track.AddSection(4.0f, &prototype);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[strTrackBase] : vSectionPrototype & vSectionLength must have same size.",
                          "m_vpSectionPrototype.size() == m_vfSectionLength.size()"));
    EXPECT_EQ(1u, track.GetSectionCount());
}

TEST_F(ConnectorTrackBase, LengthAtJunction)
{
    LaneGraph graph;
    EXPECT_FLOAT_EQ(0.0f, graph.m_Track.GetLengthAtJunction(&graph.m_aJunctions[0]));
    EXPECT_FLOAT_EQ(10.0f, graph.m_Track.GetLengthAtJunction(&graph.m_aJunctions[1]));
    // A junction off the track also gives 0, so the result alone cannot tell it from the start
    // junction.
    EXPECT_FLOAT_EQ(0.0f, graph.m_Track.GetLengthAtJunction(&graph.m_aJunctions[2]));
    EXPECT_EQ(&graph.m_aJunctions[1], graph.m_Track.GetOtherJunction(&graph.m_aJunctions[0]));
    EXPECT_EQ(&graph.m_aJunctions[0], graph.m_Track.GetOtherJunction(&graph.m_aJunctions[1]));
}

TEST_F(ConnectorTrackBase, PropagateTable)
{
    struct Case
    {
        strETrackOrientation m_eOrientation;
        u32 m_uEntry; // 0 start, 1 end, 2 a junction off the track
        u16 m_uVehicle;
        u8 m_bDirected;
        s32 m_iReached; // -1: nothing reported
    };
    // Without m_bDirected the orientation is ignored, and even NONE passes from start to end. With
    // it, NORMAL passes only from the start, REVERT only from the end, BOTH from either and NONE
    // from neither. The lane lists types 0 and 2, so type 2 passes and type 1 is stopped, while
    // 0xFFFF is not held back by the list.
    const Case cases[] = {
        {strETrackOrientation_NORMAL, 0, 0xFFFF, 0, 1},  {strETrackOrientation_NORMAL, 1, 0xFFFF, 0, 0},
        {strETrackOrientation_REVERT, 1, 0xFFFF, 0, 0},  {strETrackOrientation_NONE, 0, 0xFFFF, 0, 1},
        {strETrackOrientation_NORMAL, 0, 0xFFFF, 1, 1},  {strETrackOrientation_NORMAL, 1, 0xFFFF, 1, -1},
        {strETrackOrientation_REVERT, 0, 0xFFFF, 1, -1}, {strETrackOrientation_REVERT, 1, 0xFFFF, 1, 0},
        {strETrackOrientation_NONE, 0, 0xFFFF, 1, -1},   {strETrackOrientation_NONE, 1, 0xFFFF, 1, -1},
        {strETrackOrientation_BOTH, 0, 0xFFFF, 1, 1},    {strETrackOrientation_BOTH, 1, 0xFFFF, 1, 0},
        {strETrackOrientation_BOTH, 0, 2, 0, 1},         {strETrackOrientation_BOTH, 0, 1, 0, -1},
        {strETrackOrientation_BOTH, 2, 0xFFFF, 0, -1},
    };
    for (const Case& c : cases)
    {
        LaneGraph graph(c.m_eOrientation);
        // Declared after the graph so that it is uninstalled before the junctions and track it
        // points to are destroyed.
        RecordingFlood flood;
        strPropagateRequest request;
        request.m_uVehicleType = c.m_uVehicle;
        request.m_bDirected = c.m_bDirected;
        graph.m_Track.Propagate(&graph.m_aJunctions[c.m_uEntry], request);
        const std::string what = std::to_string((int)c.m_eOrientation) + " entry " + std::to_string(c.m_uEntry) +
                                 " vehicle " + std::to_string(c.m_uVehicle) + " directed " +
                                 std::to_string((int)c.m_bDirected);
        // Must come before the checks below, which use m_iReached as an array index.
        if (c.m_iReached < 0)
        {
            EXPECT_TRUE(flood.m_vSteps.empty()) << what;
            continue;
        }
        // An ASSERT, because the lines after it read element 0.
        ASSERT_EQ(1u, flood.m_vSteps.size()) << what;
        EXPECT_EQ(&graph.m_aJunctions[c.m_iReached], flood.m_vSteps[0].m_pReached) << what;
        EXPECT_EQ(&graph.m_aJunctions[c.m_uEntry], flood.m_vSteps[0].m_pFrom) << what;
        EXPECT_EQ(&graph.m_Track, flood.m_vSteps[0].m_pTrack) << what;
        // The cost of crossing is the whole track length, 10, in both directions.
        EXPECT_FLOAT_EQ(10.0f, flood.m_vSteps[0].m_fCost) << what;
    }
}

TEST_F(ConnectorTrackBase, PropagateWithoutFloodIsHarmless)
{
    LaneGraph graph;
    graph.m_Track.Propagate(&graph.m_aJunctions[0], strPropagateRequest());
    // A null entry junction must be tolerated as well, with no flood installed.
    graph.m_Track.Propagate(nullptr, strPropagateRequest());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(ConnectorTrackBase, JunctionNotifiesEveryTrackButTheOneItCameBy)
{
    LaneGraph graph(strETrackOrientation_BOTH);
    strPsTrack prototype;
    prototype.SetParams(&graph.m_Params);
    prototype.SetOrientation(strETrackOrientation_BOTH);
    strTrackBase second;
    second.AddSection(4.0f, &prototype);
    // The second track ends at junction 0, so a flood from there runs against its direction and
    // reaches junction 2; BOTH lets it through either way.
    second.SetJunctions(&graph.m_aJunctions[2], &graph.m_aJunctions[0]);
    graph.m_aJunctions[0].AddTrack(&second);
    RecordingFlood flood;
    graph.m_aJunctions[0].NotifyTracks(&graph.m_Track, strPropagateRequest());
    ASSERT_EQ(1u, flood.m_vSteps.size());
    EXPECT_EQ(&second, flood.m_vSteps[0].m_pTrack);
    EXPECT_EQ(&graph.m_aJunctions[2], flood.m_vSteps[0].m_pReached);
    EXPECT_FLOAT_EQ(4.0f, flood.m_vSteps[0].m_fCost);
    flood.m_vSteps.clear();
    // With null no track is left out, so both the graph's track and the second one report.
    graph.m_aJunctions[0].NotifyTracks(nullptr, strPropagateRequest());
    EXPECT_EQ(2u, flood.m_vSteps.size());
}

TEST_F(ConnectorTrackBase, JunctionTrackListAndQueries)
{
    LaneGraph graph(strETrackOrientation_NORMAL);
    strJunctionBase& start = graph.m_aJunctions[0];
    // The constructor has already added this track; adding it again must leave the count at 1.
    start.AddTrack(&graph.m_Track);
    EXPECT_EQ(1u, start.GetTrackCount());
    EXPECT_TRUE(start.HasTrackOfClass(strETrackClassType_BASE));
    EXPECT_FALSE(start.HasTrackOfClass(strETrackClassType_TRAFFIC));
    EXPECT_TRUE(start.HasTrackAllowing(2, true));
    EXPECT_FALSE(start.HasTrackAllowing(1, false));

    // The mask is overwritten, not added to: it starts as BOTH and comes back as NORMAL. That is
    // why the calls below can reuse it.
    strETrackOrientation mask = strETrackOrientation_BOTH;
    start.GetAllowedOrientations(mask);
    EXPECT_EQ(strETrackOrientation_NORMAL, mask);
    // Orientation is seen from the junction asked: the same NORMAL lane reads as REVERT at its end
    // junction.
    graph.m_aJunctions[1].GetAllowedOrientations(mask);
    EXPECT_EQ(strETrackOrientation_REVERT, mask);
    graph.m_aJunctions[2].GetAllowedOrientations(mask);
    EXPECT_EQ(strETrackOrientation_NONE, mask);

    // A second lane arriving at its own end adds the other way.
    strPsTrack prototype;
    prototype.SetOrientation(strETrackOrientation_NORMAL);
    strTrackBase incoming;
    incoming.AddSection(1.0f, &prototype);
    incoming.SetJunctions(&graph.m_aJunctions[2], &start);
    start.AddTrack(&incoming);
    start.GetAllowedOrientations(mask);
    EXPECT_EQ(strETrackOrientation_BOTH, mask);

    start.RemoveTrack(&graph.m_Track);
    ASSERT_EQ(1u, start.GetTrackCount());
    EXPECT_EQ(&incoming, start.GetTracks()[0]);
    start.ClearTracks();
    EXPECT_EQ(0u, start.GetTrackCount());
}

TEST_F(ConnectorTrackBase, JunctionClassComesFromItsPrototype)
{
    strPsJunction prototype;
    prototype.Init(strEJunctionClassType_TRAFFICGATE, P3f(1.0f, 2.0f, 0.0f), 0, sbEDockingPos_NONE);
    strJunctionBase junction;
    // COUNT is no expected answer, so a call that leaves the variable alone fails the check.
    strEJunctionClassType type = strEJunctionClassType_COUNT;
    junction.GetClassType(type);
    EXPECT_EQ(strEJunctionClassType_BASE, type);
    ASSERT_TRUE(junction.Init(&prototype, nullptr));
    junction.GetClassType(type);
    EXPECT_EQ(strEJunctionClassType_TRAFFICGATE, type);
    EXPECT_TRUE(junction.IsKindOf(strEJunctionClassType_BASE));
    // A kind matches its base but not its siblings: the gate counts as BASE, not as TRAFFIC.
    EXPECT_FALSE(junction.IsKindOf(strEJunctionClassType_TRAFFIC));
    strTrackBase track;
    strETrackClassType trackType = strETrackClassType_COUNT;
    track.GetClassType(trackType);
    EXPECT_EQ(strETrackClassType_BASE, trackType);
    EXPECT_TRUE(track.IsKindOf(strETrackClassType_BASE));
    EXPECT_FALSE(track.IsKindOf(strETrackClassType_TRAFFICBASE));
}
} // namespace
