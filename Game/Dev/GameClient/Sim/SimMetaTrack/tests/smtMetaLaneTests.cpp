/*
 * Checks how a lane of the traffic search prices a vehicle from its load, capacity, speed and
 * direction, and how it keeps its prototypes, end links and load stamp. Most of the pricing tests
 * go through one helper that builds a lane with a chosen capacity, jam ratio, capacity factor and
 * vehicle count. The expected costs follow from its fixed speed of 10 for vehicle type 1, the one
 * type it lists.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "../../SimTransport/tests/stTrafficTestGraph.h"
#include "smtJunctionSlot.h"
#include "smtMetaLane.h"
#include "smtMetaLaneEnd.h"

namespace
{
smtMetaLane LaneWithLoad(stTrafficTestGraph& graph, u32 capacity, f32 jam, f32 factor, u32 count)
{
    stTrafficTestLane desc;
    desc.m_vSpeeds = {{1, 10.0f}};
    desc.m_uCapacity = capacity;
    desc.m_fJamRatio = jam;
    smtMetaLane lane;
    lane.AddPrototype(graph.MakePrototype(desc), 0);
    lane.SetCapacityFactor(factor);
    // Counting does not stop at the capacity, which lets a test overload the lane.
    for (u32 i = 0; i < count; ++i)
        lane.IncrementCount();
    return lane;
}

TEST(TrafficSearchLane, OccupancyAndCostFollowTheLoad)
{
    stTrafficTestGraph graph;
    struct Case
    {
        f32 m_fJam;
        bool m_bIgnoreJam;
        bool m_bPriced;
        f32 m_fCost;
    };
    // Twenty vehicles on a capacity of 10 * 0.5 = 5 give an occupancy of 4. That is below a jam
    // ratio of 10 and costs 4 / 10 = 0.4; above a ratio of 3 the lane is refused unless the jam is
    // ignored.
    const Case cases[] = {
        {10.0f, false, true, 0.4f},
        {3.0f, false, false, 0.0f},
        {3.0f, true, true, 0.4f},
    };
    for (const Case& c : cases)
    {
        const smtMetaLane lane = LaneWithLoad(graph, 10, c.m_fJam, 0.5f, 20);
        f32 jam = 0.0f;
        EXPECT_FLOAT_EQ(4.0f, lane.GetOccupancy(&jam));
        EXPECT_EQ(c.m_fJam, jam);
        // A refused lane has no cost to compare, so the value is checked further down only where a
        // price is expected.
        f32 cost = -1.0f;
        EXPECT_EQ(c.m_bPriced, lane.GetCost(1, false, c.m_bIgnoreJam, cost)) << c.m_fJam;
        if (c.m_bPriced)
        {
            EXPECT_FLOAT_EQ(c.m_fCost, cost);
        }
    }
}

TEST(TrafficSearchLane, UnlistedVehicleIsNotPriced)
{
    stTrafficTestGraph graph;
    const smtMetaLane lane = LaneWithLoad(graph, 10, 10.0f, 1.0f, 0);
    f32 cost = 0.0f;
    // Vehicle type 7 has no speed on this lane, and ignoring jams does not help it; each of the
    // three cost queries has to refuse it.
    EXPECT_FALSE(lane.GetCost(7, false, true, cost));
    EXPECT_FALSE(lane.GetWeightedCost(7, false, false, 1.0f, cost));
    EXPECT_FALSE(lane.GetLoadCost(7, false, cost));
    EXPECT_TRUE(lane.GetCost(1, false, true, cost));
    // The lane is empty, yet the cost is 1 / 10 and not zero: driving a free lane still has its
    // price.
    EXPECT_FLOAT_EQ(0.1f, cost);
}

TEST(TrafficSearchLane, NoUsableCapacity)
{
    // A lane that divides by zero: empty means free, loaded means saturated.
    stTrafficTestGraph graph;
    struct Case
    {
        u32 m_uCapacity;
        f32 m_fFactor;
        u32 m_uCount;
        bool m_bSaturated;
    };
    // A negative factor counts as no capacity as well: one vehicle on 10 * -1 must come out
    // saturated, not at an occupancy of -0.1. An empty lane stays at zero and keeps its price.
    const Case cases[] = {{0, 1.0f, 0, false}, {0, 1.0f, 3, true}, {10, 0.0f, 0, false}, {10, -1.0f, 1, true}};
    for (const Case& c : cases)
    {
        const smtMetaLane lane = LaneWithLoad(graph, c.m_uCapacity, 10.0f, c.m_fFactor, c.m_uCount);
        const f32 occupancy = lane.GetOccupancy();
        if (c.m_bSaturated)
            EXPECT_GT(occupancy, 1e30f) << c.m_uCapacity << " " << c.m_fFactor;
        else
            EXPECT_EQ(0.0f, occupancy) << c.m_uCapacity << " " << c.m_fFactor;
        // Saturation exceeds the jam ratio of 10, so the lane is refused without any special case
        // in the caller.
        f32 cost = 0.0f;
        EXPECT_EQ(!c.m_bSaturated, lane.GetCost(1, false, false, cost));
    }
}

TEST(TrafficSearchLane, DirectionGatesTheCost)
{
    stTrafficTestGraph graph;
    struct Case
    {
        strETrackOrientation m_eOrientation;
        bool m_bReversedInPrototype;
        bool m_bForward;
        bool m_bBackward;
    };
    // The flag of the prototype's entry turns the track's own orientation round: NORMAL in a
    // reversed entry carries backward only, just as REVERT does in a plain one. NONE sets no limit
    // and carries both ways.
    const Case cases[] = {
        {strETrackOrientation_NORMAL, false, true, false}, {strETrackOrientation_REVERT, false, false, true},
        {strETrackOrientation_BOTH, false, true, true},    {strETrackOrientation_NORMAL, true, false, true},
        {strETrackOrientation_NONE, false, true, true},
    };
    for (const Case& c : cases)
    {
        stTrafficTestLane desc;
        desc.m_vSpeeds = {{0, 2.0f}};
        desc.m_eOrientation = c.m_eOrientation;
        smtMetaLane lane;
        lane.AddPrototype(graph.MakePrototype(desc, c.m_bReversedInPrototype), 0);
        f32 cost = 0.0f;
        EXPECT_EQ(c.m_bForward, lane.GetCost(0, false, false, cost)) << c.m_eOrientation;
        EXPECT_EQ(c.m_bBackward, lane.GetCost(0, true, false, cost)) << c.m_eOrientation;
        // CanCarry has to agree with GetCost here, as the lane is empty and direction is all that
        // can refuse the vehicle.
        EXPECT_EQ(c.m_bForward, lane.CanCarry(0, false));
        EXPECT_EQ(c.m_bBackward, lane.CanCarry(0, true));
    }
}

TEST(TrafficSearchLane, PrototypeBySection)
{
    stTrafficTestGraph graph;
    stTrafficTestLane desc;
    smtPsMetaLane* first = graph.MakePrototype(desc);
    smtPsMetaLane* second = graph.MakePrototype(desc);
    smtMetaLane lane;
    EXPECT_EQ(nullptr, lane.GetPrototypeAt(0));
    lane.AddPrototype(first, 0);
    // An entry holds from its section up to that of the next entry, and the last one holds for all
    // sections after it: 0 to 4 give the first prototype, 5 to 11 the second.
    lane.AppendPrototype(second, 5);
    lane.AppendPrototype(second, 9); // a repeat of the last entry is ignored
    EXPECT_EQ(2u, lane.GetEntries().size());
    for (u32 section = 0; section < 12; ++section)
        EXPECT_EQ(section < 5 ? first : second, lane.GetPrototypeAt(section)) << section;

    smtMetaLane late;
    // Sections before the first entry have no prototype, so 0 to 2 give null here.
    late.AddPrototype(first, 3);
    for (u32 section = 0; section < 6; ++section)
        EXPECT_EQ(section < 3 ? nullptr : first, late.GetPrototypeAt(section)) << section;
    EXPECT_TRUE(late.IsPrototypeAt(first, 4));
    EXPECT_FALSE(late.IsPrototypeAt(first, 2));
}

// A lane's load stamp moves with its own count and capacity factor only: a
// cost asked of it after its last change holds whatever other lanes do.
TEST(TrafficSearchLane, LoadStampFollowsTheLanesOwnLoad)
{
    stTrafficTestGraph graph;
    struct Case
    {
        const char* m_szName;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*m_Change)(smtMetaLane&);
    };
    const Case cases[] = {
        {"increment", [](smtMetaLane& lane) { lane.IncrementCount(); }},
        {"decrement", [](smtMetaLane& lane) { lane.DecrementCount(); }},
        {"reset", [](smtMetaLane& lane) { lane.ResetCount(); }},
        {"capacity factor", [](smtMetaLane& lane) { lane.SetCapacityFactor(0.25f); }},
    };
    for (const Case& c : cases)
    {
        // The count starts at 3 so that the decrement and the reset have something to take away.
        smtMetaLane changed = LaneWithLoad(graph, 10, 10.0f, 1.0f, 3);
        smtMetaLane other = LaneWithLoad(graph, 10, 10.0f, 1.0f, 3);
        const u32 before = changed.GetLoadStamp();
        const u32 otherBefore = other.GetLoadStamp();
        // Building the second lane also moved the shared load counter, so the first lane's stamp
        // may lie behind it.
        EXPECT_LE(before, smtGraphGeneration::GetLoad()) << c.m_szName;
        c.m_Change(changed);
        EXPECT_GT(changed.GetLoadStamp(), before) << c.m_szName;
        // A change hands the lane the newest value of the shared counter, which is why comparing
        // stamps tells whether a cost is still current.
        EXPECT_EQ(smtGraphGeneration::GetLoad(), changed.GetLoadStamp()) << c.m_szName;
        EXPECT_EQ(otherBefore, other.GetLoadStamp()) << c.m_szName;
    }
    // A count that cannot fall changes nothing.
    smtMetaLane empty = LaneWithLoad(graph, 10, 10.0f, 1.0f, 0);
    const u32 stamp = empty.GetLoadStamp();
    EXPECT_FALSE(empty.DecrementCount());
    EXPECT_EQ(stamp, empty.GetLoadStamp());
}

TEST(TrafficSearchLane, DecrementStopsAtZero)
{
    smtMetaLane lane;
    // The result tells whether a vehicle was taken off; at zero the unsigned count must not wrap
    // round.
    EXPECT_FALSE(lane.DecrementCount());
    EXPECT_EQ(0u, lane.GetCount());
    lane.IncrementCount();
    EXPECT_TRUE(lane.DecrementCount());
    EXPECT_FALSE(lane.DecrementCount());
    EXPECT_EQ(0u, lane.GetCount());
}

TEST(TrafficSearchLane, EndLinksKeepTheOuterSections)
{
    smtMetaLane lane;
    // End 0 keeps the lowest section and end 1 the highest, whatever the order of the calls. End 0
    // takes 4, then 2, and ignores 7; end 1 takes 4, ignores 2, then takes 7.
    for (s32 section : {4, 2, 7})
    {
        lane.SetEndLink(0, nullptr, section, nullptr);
        lane.SetEndLink(1, nullptr, section, nullptr);
    }
    ASSERT_NE(nullptr, lane.GetEndLink(0));
    ASSERT_NE(nullptr, lane.GetEndLink(1));
    EXPECT_EQ(2, lane.GetEndLink(0)->m_iSection);
    EXPECT_EQ(7, lane.GetEndLink(1)->m_iSection);

    // Copies own their links; Clear frees them.
    smtMetaLane copy = lane;
    // Separate addresses are what lets the copy still answer after the first lane is cleared.
    EXPECT_NE(lane.GetEndLink(0), copy.GetEndLink(0));
    lane.Clear();
    EXPECT_EQ(nullptr, lane.GetEndLink(0));
    EXPECT_EQ(2, copy.GetEndLink(0)->m_iSection);
}

TEST(TrafficSearchLane, ReductionShapes)
{
    const f32 rh = 1.0f / 3.0f, rl = 2.0f / 3.0f, ri = 5.0f / 9.0f;
    struct Case
    {
        smtECapacityReduction m_eKind;
        f32 m_fB;
        f32 m_fExpected;
    };
    // The fade case lies half way between full capacity and the heavy factor: 1 + 0.5 * (1/3 - 1)
    // = 2/3.
    const Case cases[] = {
        {smtECapacityReduction_LIGHT, 0.75f, rl},
        {smtECapacityReduction_LIGHT, 1.0f, ri},
        {smtECapacityReduction_LIGHT, 0.0f, 1.0f},
        {smtECapacityReduction_HEAVY, 0.75f, rh},
        {smtECapacityReduction_HEAVY, 0.0f, ri},
        {smtECapacityReduction_HEAVYWITHFADE, 0.25f, 1.0f + 0.5f * (rh - 1.0f)},
        {smtECapacityReduction_INTERMEDIATE, 0.3f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // Both fractions are equal, so the expected factor depends on one position alone.
        const f32 fractions[2] = {c.m_fB, c.m_fB};
        f32 factors[2] = {1.0f, 1.0f};
        smtMetaLane::ComputeReduction(c.m_eKind, true, fractions, factors);
        EXPECT_NEAR(c.m_fExpected, factors[0], 1e-6f) << c.m_eKind << " at " << c.m_fB;
        // At the start the fraction counts from the other side.
        const f32 mirrored[2] = {1.0f - c.m_fB, 1.0f - c.m_fB};
        f32 startFactors[2] = {1.0f, 1.0f};
        smtMetaLane::ComputeReduction(c.m_eKind, false, mirrored, startFactors);
        // Values such as 1 - 0.3 are not exact in floating point, so the two sides are compared
        // with a tolerance.
        EXPECT_NEAR(factors[0], startFactors[0], 1e-6f);
    }
}
} // namespace
