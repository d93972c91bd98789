/*
 * Exercises smtMetaTrack on small hand-built graphs whose distances, loads and masks can be worked
 * out on paper. stTrafficTestGraph makes the junctions, lanes and tracks. stTestSections stands
 * behind the smtMetaTrackLineSections interface, so a test sets section lengths, types and
 * junction ends directly. stLineTrackWorld joins these into a track along a line, while
 * stOneTrackPath supplies a track and path nodes for the registration tests. Tests that hang a
 * second track on a world's junctions must take it off again before they end.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <tuple>
#include <vector>

#include "../../SimTransport/tests/stTrafficTestGraph.h"
#include "mmPnt.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPath.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"

namespace
{
// Sections laid along the x axis, ten units each unless given.
class stTestSections : public smtMetaTrackLineSections
{
public:
    // The defaults describe an active section that starts a pattern piece of its own, so a test
    // sets only the fields it is about.
    struct Section
    {
        s32 m_iType = stETransportSectionType_NONE;
        bool m_bPieceStart = true;
        bool m_bActive = true;
        f32 m_fLength = 10.0f;
    };
    std::vector<Section> m_vSections;
    bool m_abJunctionEnd[2] = {false, false};

    u32 GetSectionCount() const override { return (u32)m_vSections.size(); }
    // A section begins where the lengths before it add up. With three default sections, section 2
    // adds 10 + 10 and runs from x = 20 to x = 30. The index must be below GetSectionCount(), as
    // nothing here checks it.
    bool GetSectionSegment(u32 s, P3f& a, P3f& b) const override
    {
        f32 x = 0.0f;
        for (u32 i = 0; i < s; ++i)
            x += m_vSections[i].m_fLength;
        a = P3f(x, 0.0f, 0.0f);
        b = P3f(x + m_vSections[s].m_fLength, 0.0f, 0.0f);
        return true;
    }
    f32 GetSectionLength(u32 s) const override { return m_vSections[s].m_fLength; }
    s32 GetSectionType(u32 s) const override { return m_vSections[s].m_iType; }
    bool StartsPatternPiece(u32 s) const override { return m_vSections[s].m_bPieceStart; }
    bool IsSectionActive(u32 s) const override { return m_vSections[s].m_bActive; }
    bool IsJunctionEnd(u32 end) const override { return m_abJunctionEnd[end]; }
};

// A line metatrack from a plug at x = 0 to a plug at x = 30 over three sections.
struct stLineTrackWorld
{
    // The junctions and the track are handed the addresses of this object's own plugs, line and
    // sections, so a world has to stay where it was built and must not be copied. The track length
    // of 30 has to match the sum of the three default sections, or distances and sections would
    // disagree.
    stLineTrackWorld()
    {
        for (u32 i = 0; i < 2; ++i)
        {
            plugs[i].SetPosition(P3f(i == 0 ? 0.0f : 30.0f, 0.0f, 0.0f));
            ends[i] = graph.AddJunction();
            ends[i]->Init(&plugs[i], smtMetaJunction::E_AT_PLUG, &line);
        }
        sections.m_vSections.resize(3);
        track = graph.Connect(ends[0], ends[1], 30.0f, {stTrafficTestLane{{{0, 1.0f}}}});
        track->SetOwner(&line);
        // The track's first end lies in section 0 and its second end in section 2, the last of the
        // three.
        track->SetEndSection(0, 0);
        track->SetEndSection(1, 2);
        track->SetLineSections(&sections);
    }
    stConnectorLine line;
    stConnectorPlug plugs[2];
    stTrafficTestGraph graph;
    smtMetaJunction* ends[2];
    stTestSections sections;
    smtMetaTrack* track;
};

TEST(TrafficSearchMetaTrack, LaneMaskLeavesNoneLanesOut)
{
    stTrafficTestGraph graph;
    smtMetaJunction* a = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    std::vector<stTrafficTestLane> lanes(4);
    const strETrackOrientation orientations[] = {strETrackOrientation_NORMAL, strETrackOrientation_REVERT,
                                                 strETrackOrientation_BOTH, strETrackOrientation_NONE};
    for (u32 i = 0; i < 4; ++i)
        lanes[i].m_eOrientation = orientations[i];
    smtMetaTrack* track = graph.Connect(a, b, 5.0f, lanes);
    // Bit i stands for lane i. Forward travel takes NORMAL (bit 0) and BOTH (bit 2), giving 0x5;
    // reverse travel takes REVERT (bit 1) and BOTH (bit 2), giving 0x6. The NONE lane would be bit
    // 3, and it shows up in neither mask.
    EXPECT_EQ(0x5u, track->GetLaneMask(false));
    EXPECT_EQ(0x6u, track->GetLaneMask(true));
}

TEST(TrafficSearchMetaTrack, DistancesAlongTheTrack)
{
    stTrafficTestGraph graph;
    smtMetaJunction* a = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    // The loop has the same junction at both ends, so both 0 and 12 would be possible answers; the
    // full length is the one expected.
    smtMetaTrack* loop = graph.Connect(a, a, 12.0f, {stTrafficTestLane{}});
    EXPECT_EQ(12.0f, loop->GetDistanceOf(a));
    smtMetaTrack* track = graph.Connect(a, b, 20.0f, {stTrafficTestLane{}});
    strJunctionTraffic* along = graph.AddJunction<strJunctionTraffic>();
    along->SetMetaTrack(track);
    along->SetDistance(7.5f);
    strJunctionTraffic* elsewhere = graph.AddJunction<strJunctionTraffic>();
    elsewhere->SetMetaTrack(loop);
    elsewhere->SetDistance(3.0f);
    EXPECT_EQ(0.0f, track->GetDistanceOf(a));
    EXPECT_EQ(20.0f, track->GetDistanceOf(b));
    EXPECT_EQ(7.5f, track->GetDistanceOf(along));
    // This junction carries a distance of 3, but on another track, so that value must not leak out
    // and the answer is 0.
    EXPECT_EQ(0.0f, track->GetDistanceOf(elsewhere));

    // Points along are kept in order of distance.
    elsewhere->SetMetaTrack(track);
    // The points go in out of order and one goes in twice. Two entries must remain, with the one
    // at 3.0 ahead of the one at 7.5.
    track->AddIntermediate(along);
    track->AddIntermediate(elsewhere);
    track->AddIntermediate(along);
    ASSERT_EQ(2u, track->GetIntermediates().size());
    EXPECT_EQ(elsewhere, track->GetIntermediates()[0]);
}

TEST(TrafficSearchMetaTrack, SectionAtDistance)
{
    stLineTrackWorld world;
    // A border belongs to the section that starts there: 9.9 is still in section 0, while 10.0 is
    // already in section 1. A distance past the end, such as 500, stays in the last section.
    const std::pair<f32, u32> cases[] = {{0.0f, 0}, {9.9f, 0}, {10.0f, 1}, {25.0f, 2}, {29.9f, 2}, {500.0f, 2}};
    for (const auto& [distance, section] : cases)
        EXPECT_EQ(section, world.track->FindSectionAtDistance(distance)) << distance;

    // This track has neither an owner nor line sections, so the answer is 0 even though its second
    // end is set to section 2.
    stTrafficTestGraph graph;
    smtMetaTrack* plain = graph.Connect(graph.AddJunction(), graph.AddJunction(), 30.0f, {stTrafficTestLane{}});
    plain->SetEndSection(1, 2);
    EXPECT_EQ(0u, plain->FindSectionAtDistance(25.0f));
}

TEST(TrafficSearchMetaTrack, NearestPoint)
{
    stLineTrackWorld world;
    // Both start at values that no correct result has, so a call that failed to write them would
    // be noticed.
    f32 along = -1.0f;
    s32 section = 7;
    // The result is a squared distance. The point (14, 2) lies 2 above the line, which gives 4,
    // and its foot at x = 14 falls in section 1, which spans 10 to 20.
    EXPECT_FLOAT_EQ(4.0f, world.track->FindNearestPoint(P2f(14.0f, 2.0f), along, section, nullptr));
    EXPECT_FLOAT_EQ(14.0f, along);
    EXPECT_EQ(1, section);

    // With only section 2 allowed, the nearest point is its start at x = 20. The offsets are 6 and
    // 2, so the squared distance is 36 + 4.
    const oxVector<u32> onlyLast = {2};
    EXPECT_FLOAT_EQ(36.0f + 4.0f, world.track->FindNearestPoint(P2f(14.0f, 2.0f), along, section, &onlyLast));
    EXPECT_FLOAT_EQ(20.0f, along);
    EXPECT_EQ(2, section);

    // Neither index exists among the three sections, so no candidate is left: the distance is
    // FLT_MAX and the section is -1. The value of along is not checked for this case.
    const oxVector<u32> none = {5, 9};
    EXPECT_EQ(FLT_MAX, world.track->FindNearestPoint(P2f(14.0f, 2.0f), along, section, &none));
    EXPECT_EQ(-1, section);
}

TEST(TrafficSearchMetaTrack, LoadWithoutLanes)
{
    smtMetaTrack track;
    // Starting at 0 shows that the call writes the jam ratio even with no lanes to look at: it
    // becomes 1, which a caller can divide by.
    f32 jam = 0.0f;
    EXPECT_EQ(0.0f, track.GetMaxLoadRatio(jam, 99));
    EXPECT_EQ(1.0f, jam);
}

TEST(TrafficSearchMetaTrack, MaxLoadRatioPicksTheFullestLane)
{
    stTrafficTestGraph graph;
    stTrafficTestLane light{{{0, 1.0f}}}, tight{{{0, 1.0f}}};
    light.m_uCapacity = 10;
    light.m_fJamRatio = 10.0f;
    tight.m_uCapacity = 10;
    tight.m_fJamRatio = 2.0f;
    smtMetaTrack* track = graph.Connect(graph.AddJunction(), graph.AddJunction(), 5.0f, {light, tight});
    // Lane 0 gets 15 vehicles on a capacity of 10, an occupancy of 1.5; lane 1 gets 10 on 10, an
    // occupancy of 1. Lanes are compared by occupancy over jam ratio, 0.15 against 0.5, so the
    // lane with fewer vehicles wins.
    for (u32 i = 0; i < 15; ++i)
        track->GetLane(0)->IncrementCount();
    for (u32 i = 0; i < 10; ++i)
        track->GetLane(1)->IncrementCount();
    f32 jam = 0.0f;
    // The returned value is the winner's plain occupancy, not the quotient used for comparing, and
    // its jam ratio comes back through the reference. No lane lists vehicle 99, so nothing is
    // excluded here.
    EXPECT_FLOAT_EQ(1.0f, track->GetMaxLoadRatio(jam, 99)); // 1 / 2 beats 1.5 / 10
    EXPECT_EQ(2.0f, jam);
    // A lane whose parameters list the excluded vehicle counts as empty.
    EXPECT_FLOAT_EQ(0.0f, track->GetMaxLoadRatio(jam, 0));
}

// One metatrack a -> b and the two nodes of a path that crosses it.
struct stOneTrackPath
{
    // The first node leaves junction a over the track, and the last node only names junction b,
    // where the path ends. The default lane lists vehicle 0 with the factor 1.
    explicit stOneTrackPath(std::vector<stTrafficTestLane> lanes = {stTrafficTestLane{{{0, 1.0f}}}})
    {
        a = graph.AddJunction();
        b = graph.AddJunction();
        track = graph.Connect(a, b, 10.0f, lanes);
        node.m_pJunction = a;
        node.m_pMetaTrack = track;
        last.m_pJunction = b;
    }
    stTrafficTestGraph graph;
    smtMetaJunction* a = nullptr;
    smtMetaJunction* b = nullptr;
    smtMetaTrack* track = nullptr;
    stPathNode2 node;
    stPathNode2 last;
};

TEST(TrafficSearchMetaTrack, RegistrationCountsEachNode)
{
    stTrafficTestLane slow{{{0, 1.0f}}}, fast{{{0, 2.0f}}};
    stOneTrackPath world({slow, fast});
    // The names refer to the members of world and are not copies, so changes made through them
    // reach the fixture.
    auto [a, b, track, node, last] = std::tie(world.a, world.b, world.track, world.node, world.last);
    stPath path;
    // The same step stands in the path twice, and AddPath is called once per step. The track must
    // count two steps but hold the path once.
    path.SetNodes({node, node, last}, a, b);
    track->AddPath(&path, node, b);
    track->AddPath(&path, node, b);
    EXPECT_EQ(2u, track->GetPathStepCount());
    EXPECT_EQ(1u, track->GetPaths().size());
    // Both went to the lane of lowest load cost at the time.
    EXPECT_EQ(2u, track->GetLane(0)->GetCount() + track->GetLane(1)->GetCount());
    // One call takes out all steps of the path and gives both lanes their counts back. A second
    // call finds nothing and returns false.
    EXPECT_TRUE(track->RemovePath(&path));
    EXPECT_EQ(0u, track->GetPathStepCount());
    EXPECT_EQ(0u, track->GetLane(0)->GetCount());
    EXPECT_EQ(0u, track->GetLane(1)->GetCount());
    EXPECT_FALSE(track->RemovePath(&path));
}

TEST(TrafficSearchMetaTrack, ManyPathsRegisterAndLeave)
{
    stOneTrackPath world;
    auto [a, b, track, node, last] = std::tie(world.a, world.b, world.track, world.node, world.last);
    std::vector<std::unique_ptr<stPath>> paths(2000);
    for (auto& path : paths)
    {
        path = std::make_unique<stPath>();
        path->SetNodes({node, last}, a, b);
        track->AddPath(path.get(), node, b);
        track->AddPath(path.get(), node, b);
    }
    EXPECT_EQ(paths.size(), track->GetPaths().size());
    EXPECT_EQ(2 * paths.size(), track->GetPathStepCount());
    // Taking out each even entry leaves gaps throughout the list. The HasPath checks below then
    // prove that the 1000 odd paths are still found and the 1000 removed ones are not, whatever
    // the removal did to the order.
    for (size_t i = 0; i < paths.size(); i += 2)
        EXPECT_TRUE(track->RemovePath(paths[i].get()));
    EXPECT_EQ(paths.size() / 2, track->GetPaths().size());
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(i % 2 == 1, track->HasPath(paths[i].get()));
    track->ClearPaths(false);
    EXPECT_EQ(0u, track->GetPathStepCount());
    EXPECT_TRUE(track->GetPaths().empty());
}

TEST(TrafficSearchMetaTrack, ClearedPathsAreForgottenFirst)
{
    // Hears each path while it is still registered on the metatrack.
    struct Forgetter : smtMetaTrack::PathForgetter
    {
        void ForgetPath(stPath* path) override
        {
            m_vHeard.push_back(path);
            // The state is recorded during the call because it cannot be checked afterwards: by
            // the time ClearPaths returns, the track has no paths and the first one is invalid.
            m_vStillOnTrack.push_back(m_pTrack->HasPath(path) && !path->IsInvalid());
        }
        smtMetaTrack* m_pTrack = nullptr;
        std::vector<stPath*> m_vHeard;
        std::vector<bool> m_vStillOnTrack;
    };
    stOneTrackPath world;
    auto [a, b, track, node, last] = std::tie(world.a, world.b, world.track, world.node, world.last);
    stPath first, second;
    for (stPath* path : {&first, &second})
    {
        path->SetNodes({node, last}, a, b);
        track->AddPath(path, node, b);
    }
    Forgetter forgetter;
    forgetter.m_pTrack = track;
    smtMetaTrack::SetPathForgetter(&forgetter);
    track->ClearPaths(true);
    // The forgetter is set for the class, not for one track, and this one is a local object.
    // Resetting it keeps later tests from calling into a destroyed object.
    smtMetaTrack::SetPathForgetter(nullptr);
    EXPECT_EQ((std::vector<stPath*>{&first, &second}), forgetter.m_vHeard);
    EXPECT_EQ((std::vector<bool>{true, true}), forgetter.m_vStillOnTrack);
    EXPECT_TRUE(track->GetPaths().empty());
    EXPECT_TRUE(first.IsInvalid());

    // Without a controller the paths are cleared all the same.
    second.SetNodes({node, last}, a, b);
    track->AddPath(&second, node, b);
    track->ClearPaths(false);
    EXPECT_TRUE(track->GetPaths().empty());
    // The count is still 2, because the forgetter was unset before the second clearing.
    EXPECT_EQ(2u, forgetter.m_vHeard.size());
}

TEST(TrafficSearchMetaTrack, CapacityFactorsNearJunctions)
{
    // These are the capacity losses of a piece near a junction: h = 2/3 for the high one and l =
    // 1/3 for the low one. One piece between the borders leaves 1 - 2/3 = 1/3 of the capacity, two
    // pieces average the losses to 1/2 and leave 1/2, and with no piece start the factor stays 1.
    const f32 h = 1.0f - 1.0f / 3.0f, l = 1.0f - 2.0f / 3.0f;
    struct Case
    {
        std::vector<bool> m_vPieceStarts;
        f32 m_fNormal;
        f32 m_fRevert;
    };
    // Sections: begin border, the middle ones, end border; both ends at junctions.
    const Case cases[] = {
        {{false, true, false, false}, 1.0f - h, 1.0f - h},
        {{false, true, true, false}, 1.0f - (l + h) / 2.0f, 1.0f - (l + h) / 2.0f},
        {{false, false, false, false}, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        stLineTrackWorld world;
        world.sections.m_vSections.assign(c.m_vPieceStarts.size(), {});
        for (size_t i = 0; i < c.m_vPieceStarts.size(); ++i)
            world.sections.m_vSections[i].m_bPieceStart = c.m_vPieceStarts[i];
        world.sections.m_vSections.front().m_iType = stETransportSectionType_BEGINBORDER;
        world.sections.m_vSections.back().m_iType = stETransportSectionType_ENDBORDER;
        world.sections.m_abJunctionEnd[0] = world.sections.m_abJunctionEnd[1] = true;
        stTrafficTestGraph graph;
        stTrafficTestLane normal, revert, both;
        normal.m_eOrientation = strETrackOrientation_NORMAL;
        revert.m_eOrientation = strETrackOrientation_REVERT;
        smtMetaTrack* track = graph.Connect(world.ends[0], world.ends[1], 30.0f, {normal, revert, both});
        track->SetOwner(&world.line);
        track->SetLineSections(&world.sections);
        // A factor left over from before must be replaced, not multiplied. The third case shows it
        // best, as lane 0 has to go from 0.25 back to 1.
        track->GetLane(0)->SetCapacityFactor(0.25f);
        track->UpdateCapacityFactors();
        EXPECT_NEAR(c.m_fNormal, track->GetLane(0)->GetCapacityFactor(), 1e-6f);
        EXPECT_NEAR(c.m_fRevert, track->GetLane(1)->GetCapacityFactor(), 1e-6f);
        // A lane open in both directions keeps its full capacity in all three cases.
        EXPECT_EQ(1.0f, track->GetLane(2)->GetCapacityFactor());
        // The junctions belong to world and outlive the local graph, which is destroyed first.
        // They have to let go of this track before that happens.
        for (u32 i = 0; i < 2; ++i)
            world.ends[i]->RemoveLane(track);
        track->Clear();
    }
}

TEST(TrafficSearchMetaTrack, MergeLanesPairsAcrossTheRoad)
{
    stLineTrackWorld world;
    stTrafficTestGraph graph;
    // Lane prototypes end at pattern points of known y.
    std::vector<std::unique_ptr<strPsJunction>> points;
    // MakePrototype is expected to append to m_vPsTracks, so back() must be read right after it to
    // reach the new entry. The points are held by pointer, which keeps their addresses valid while
    // the vector grows.
    auto prototypeEndingAt = [&](f32 y) {
        points.push_back(std::make_unique<strPsJunction>());
        points.back()->Init(strEJunctionClassType_TRAFFIC, P3f(0.0f, y, 0.0f), 0, sbEDockingPos_NONE);
        smtPsMetaLane* prototype = graph.MakePrototype(stTrafficTestLane{});
        graph.m_vPsTracks.back()->SetJunctions(points.back().get(), points.back().get());
        return prototype;
    };
    smtMetaTrack own, other, wider;
    own.SetOwner(&world.line);
    smtPsMetaLane* ownLeft = prototypeEndingAt(-2.0f);
    smtPsMetaLane* ownRight = prototypeEndingAt(2.0f);
    // The right lane goes in first here, but the left one goes first into other. Pairing by index
    // would therefore match lanes from opposite sides of the road.
    own.AddLane(ownRight, 0);
    own.AddLane(ownLeft, 0);
    smtPsMetaLane* otherLeft = prototypeEndingAt(-1.0f);
    smtPsMetaLane* otherRight = prototypeEndingAt(1.0f);
    other.AddLane(otherLeft, 4);
    other.AddLane(otherRight, 4);
    wider.AddLane(otherLeft, 4);
    // The lane counts differ, two against one, so the merge is refused and lane 0 keeps its single
    // entry.
    EXPECT_FALSE(own.MergeLanes(1, 0, &wider));
    EXPECT_EQ(1u, own.GetLane(0)->GetEntries().size());
    ASSERT_TRUE(own.MergeLanes(1, 0, &other));
    // Lane 0 lies at y = 2 and takes the lane at y = 1; lane 1 lies at y = -2 and takes the one at
    // y = -1. The merged prototypes hold from section 4 on, so section 3 still gives the old one.
    EXPECT_EQ(otherRight, own.GetLane(0)->GetPrototypeAt(4));
    EXPECT_EQ(otherLeft, own.GetLane(1)->GetPrototypeAt(4));
    EXPECT_EQ(ownRight, own.GetLane(0)->GetPrototypeAt(3));

    // The lane counts match this time, but the track has no owner, and that alone makes the merge
    // fail.
    smtMetaTrack unowned;
    unowned.AddLane(ownLeft, 0);
    unowned.AddLane(ownRight, 0);
    EXPECT_FALSE(unowned.MergeLanes(1, 0, &other));
}

TEST(TrafficSearchMetaTrack, EndLoadsOutsideLinesAreTheOccupancy)
{
    stTrafficTestGraph graph;
    stTrafficTestLane lane{{{0, 1.0f}}};
    lane.m_uCapacity = 4;
    smtMetaTrack* track = graph.Connect(graph.AddJunction(), graph.AddJunction(), 5.0f, {lane});
    for (u32 i = 0; i < 2; ++i)
        track->GetLane(0)->IncrementCount();
    // Two vehicles on a capacity of 4 give 0.5. The fractions differ on purpose: without a line
    // they must have no influence, so both ends report the same load.
    const f32 fractions[2] = {0.2f, 0.8f};
    f32 loads[2] = {0.0f, 0.0f};
    f32 jam = 0.0f;
    track->GetLaneEndLoads(0, 0, fractions, loads, jam);
    EXPECT_FLOAT_EQ(0.5f, loads[0]);
    EXPECT_FLOAT_EQ(0.5f, loads[1]);
    EXPECT_EQ(10.0f, jam);
}

TEST(TrafficSearchMetaTrack, EndLoadsNearAJunctionEnd)
{
    stLineTrackWorld world;
    world.sections.m_vSections.assign(2, {});
    world.sections.m_vSections[0].m_iType = stETransportSectionType_BEGINBORDER;
    world.sections.m_vSections[1].m_iType = stETransportSectionType_RUNEND;
    world.sections.m_abJunctionEnd[1] = true;
    stTrafficTestGraph graph;
    stTrafficTestLane normal{{{0, 1.0f}}};
    normal.m_uCapacity = 9;
    normal.m_eOrientation = strETrackOrientation_NORMAL;
    smtMetaTrack* track = graph.Connect(world.ends[0], world.ends[1], 20.0f, {normal});
    track->SetOwner(&world.line);
    track->SetLineSections(&world.sections);
    for (u32 i = 0; i < 3; ++i)
        track->GetLane(0)->IncrementCount();
    // Section 1 runs into the junction: its pieces near the end lose capacity.
    const f32 fractions[2] = {0.0f, 1.0f};
    f32 loads[2] = {0.0f, 0.0f};
    f32 jam = 0.0f;
    track->GetLaneEndLoads(0, 1, fractions, loads, jam);
    // These are the shares of capacity left at the junction end (rh) and at the start of section 1
    // (ri). With 3 vehicles on a capacity of 9, the start has 3 / 5 = 0.6 and the end has 3 / 3 =
    // 1, so the same traffic weighs more next to the junction.
    const f32 rh = 1.0f / 3.0f, ri = 5.0f / 9.0f;
    EXPECT_FLOAT_EQ(3.0f / (9.0f * ri), loads[0]);
    EXPECT_FLOAT_EQ(3.0f / (9.0f * rh), loads[1]);
    for (u32 i = 0; i < 2; ++i)
        world.ends[i]->RemoveLane(track);
    track->Clear();
}
} // namespace
