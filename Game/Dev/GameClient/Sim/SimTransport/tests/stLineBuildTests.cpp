/*
 * Checks how stLineBuildContext::BuildLanes turns a row of sections with road patterns into meta
 * tracks, meta junctions, inner plugs and stops. A fake section source lays ten-unit sections
 * along x, a pattern builder supplies the road piece they refer to, and a holder keeps the line
 * and takes the built tracks and junctions apart again. A test fills the holder's sections first
 * and then calls its Build, which places the end plugs from the section count and runs the builder
 * against the fake. Sections hold raw pointers to the pattern, so the pattern is declared before
 * the holder and outlives it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "mmPnt.h"
#include "smtMetaJunction.h"
#include "smtMetaLaneEnd.h"
#include "smtPsMetaLane.h"
#include "ceComponent.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stLineBuildContext.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

namespace
{
// Sections of ten units along x; a piece starts where the start parameter
// is 0 and its pattern's x runs on from the piece's first section.
class stBuildTestSections : public stLineBuildSections
{
public:
    struct Section
    {
        strTrackPattern* m_pPattern = nullptr;
        f32 m_fStart = 0.0f;
        s32 m_iType = stETransportSectionType_NONE;
        std::vector<ctTag*> m_vKeys{}; // initialised, so tables may leave it out
    };
    // The index is the section number: section s covers x from 10s to 10s + 10. It has to be
    // filled before Build, which derives the line's far end from its size.
    std::vector<Section> m_vSections;
    mutable std::vector<u32> m_vStopLookups; // the from-section of each lookup of a stop point
    // Has to match the gate position in stBuildTestPattern, or FindSectionOf records no lookups.
    // The lanes run at y = -2 and y = 2, so none of their points is mistaken for it.
    P3f m_StopPoint{5.0f, 7.0f, 0.0f};

    // Walks back to the section whose start parameter is 0. With start parameters 0, 0.5, 0,
    // sections 0 and 1 give 0 and section 2 gives 2. Section 0 ends the walk whatever its
    // parameter is.
    u32 PieceStart(u32 s) const
    {
        while (s > 0 && m_vSections[s].m_fStart != 0.0f)
            --s;
        return s;
    }
    u32 GetSectionCount() const override { return (u32)m_vSections.size(); }
    bool GetSectionSegment(u32 s, P3f& a, P3f& b) const override
    {
        a = P3f(10.0f * s, 0.0f, 0.0f);
        b = P3f(10.0f * s + 10.0f, 0.0f, 0.0f);
        return true;
    }
    f32 GetSectionLength(u32) const override { return 10.0f; }
    s32 GetSectionType(u32 s) const override { return m_vSections[s].m_iType; }
    bool IsSectionActive(u32) const override { return true; }
    bool IsJunctionEnd(u32) const override { return false; }
    f32 GetStartParam(u32 s) const override { return m_vSections[s].m_fStart; }
    strTrackPattern* GetPattern(u32 s) const override { return m_vSections[s].m_pPattern; }
    void GetKeys(u32 s, oxVector<ctTag*>& out) const override
    {
        out.assign(m_vSections[s].m_vKeys.begin(), m_vSections[s].m_vKeys.end());
    }
    // Walks forward by the pattern's local x and stops before the next piece. The distance is
    // counted from the section given, so that has to be the piece's first one. In a piece of two
    // sections x = 12 gives the second; x = 10 stays in the first, as the comparison is strict.
    u32 FindSectionOf(const P3f& local, u32 from) const override
    {
        if (local.x == m_StopPoint.x && local.y == m_StopPoint.y)
            m_vStopLookups.push_back(from);
        u32 s = from;
        while (s + 1 < m_vSections.size() && m_vSections[s + 1].m_fStart != 0.0f && local.x > 10.0f * (s + 1 - from))
            ++s;
        // A point exactly at a piece's far end belongs to its last section.
        return s;
    }
    // Local x counts from the start of the piece, not from the section passed in: x = 6 in a
    // second piece of one section becomes 16.
    void ToWorldPoint(P3f& out, const P3f& local, u32 section, sbEDockingPos) const override
    {
        out = P3f(10.0f * PieceStart(section) + local.x, local.y, local.z);
    }
    // Intersects the track's x range with the section's. The range is sorted first, so a track may
    // run either way, but the result runs toward +x.
    bool ClipPieceToSection(const strPsTrack* track, u32 s, P3f& start, P3f& end) const override
    {
        const f32 base = 10.0f * PieceStart(s);
        f32 x0 = base + track->GetJunction(0)->GetLocalPos().x, x1 = base + track->GetJunction(1)->GetLocalPos().x;
        const f32 lo = 10.0f * s, hi = lo + 10.0f;
        const f32 a = std::max(std::min(x0, x1), lo), b = std::min(std::max(x0, x1), hi);
        // Merely touching is no overlap: a track from 0 to 10 gives nothing in section 1. The
        // stop's walk, straight across the road at x = 5, has no extent along x and so gives
        // nothing in any section.
        if (a >= b)
            return false;
        // Both points take their y from junction 0, which holds for tracks parallel to x, as the
        // pattern's lanes are.
        start = P3f(a, track->GetJunction(0)->GetLocalPos().y, 0.0f);
        end = P3f(b, track->GetJunction(0)->GetLocalPos().y, 0.0f);
        return true;
    }
};

// A road piece ten units long: a begin and an end plug, two lanes between
// them (or, with a spur, a second lane to a point inside), optional middle
// plug and stop.
struct stBuildTestPattern
{
    explicit stBuildTestPattern(bool spur = false, bool middlePlug = false, bool stop = false, ctTag* stopKey = nullptr)
    {
        params.m_vVehicles.resize(1);
        strPsPlug* begin = AddPlug(0.0f);
        // Added between begin and end, so the middle plug has index 1 in the pattern;
        // MiddlePlugBecomesInner relies on that.
        if (middlePlug)
            AddPlug(5.0f);
        strPsPlug* end = AddPlug(10.0f);
        for (f32 y : {-2.0f, 2.0f})
        {
            // With a spur the lane at y = 2 stops at x = 6 and ends in a junction instead of the
            // end plug, so the two lanes no longer share both ends and cannot form one track.
            const bool toSpur = spur && y > 0.0f;
            strPsJunction* a = AddPoint(P3f(0.0f, y, 0.0f), strEJunctionClassType_TRAFFIC);
            strPsJunction* b = AddPoint(P3f(toSpur ? 6.0f : 10.0f, y, 0.0f), strEJunctionClassType_TRAFFIC);
            strPsTrack* track = AddTrack(a, b);
            smtPsMetaLane* lane = new smtPsMetaLane();
            lane->SetSingleTrack(track);
            lane->m_aEnds[0].m_pPlug = begin;
            if (toSpur)
                lane->m_aEnds[1].m_pJunction = b;
            else
                lane->m_aEnds[1].m_pPlug = end;
            track->SetMetaLane(lane);
            // The order of the loop fixes the lane numbers: lane 0 at y = -2, lane 1 at y = 2. The
            // stop test's lane mask depends on it.
            pattern.m_vpMetaLanes.push_back(lane);
            lanes.push_back(lane);
        }
        if (stop)
        {
            strPsJunction* gate = AddPoint(P3f(5.0f, 7.0f, 0.0f), strEJunctionClassType_TRAFFICGATE);
            strPsJunction* near = AddPoint(P3f(5.0f, 2.0f, 0.0f), strEJunctionClassType_TRAFFIC);
            strPsTrack* walk = AddTrack(gate, near);
            walk->m_pTag = stopKey;
            // The walk joins the lane at y = 2.
            walk->SetMetaLane(lanes[1]);
        }
    }
    strPsPlug* AddPlug(f32 x)
    {
        strPsPlug* plug = new strPsPlug();
        plug->SetLocalPos(P3f(x, 0.0f, 0.0f));
        pattern.m_vpPlugs.push_back(plug);
        return plug;
    }
    strPsJunction* AddPoint(const P3f& at, strEJunctionClassType type)
    {
        strPsJunction* point = new strPsJunction();
        point->Init(type, at, 0, sbEDockingPos_NONE);
        pattern.m_vpJunctions.push_back(point);
        return point;
    }
    strPsTrack* AddTrack(strPsJunction* a, strPsJunction* b)
    {
        strPsTrack* track = new strPsTrack();
        track->SetJunctions(a, b);
        track->SetParams(&params);
        a->AddTrack(track);
        b->AddTrack(track);
        pattern.m_vpTracks.push_back(track);
        return track;
    }
    // Tracks are given the address of this member. It is declared before the pattern, so it is
    // destroyed after it.
    strTrackParams params;
    strTrackPattern pattern;
    std::vector<smtPsMetaLane*> lanes;
};

class stBuildTestOwner : public ceComponent
{};

// Owns the line and what a build leaves in it. The owner is declared before the line and so
// outlives it.
struct stBuiltLine
{
    stBuiltLine() { line.Init(&owner); }
    ~stBuiltLine()
    {
        // Tracks and junctions refer to each other, so tracks are cleared and deleted first, then
        // the junctions drop their lanes and go.
        for (smtMetaTrack* track : line.GetMetaTracks())
        {
            track->Clear();
            delete track;
        }
        line.GetMetaTracks().clear();
        for (smtMetaJunction* junction : line.GetMetaJunctions())
        {
            junction->ClearLanes();
            delete junction;
        }
        line.GetMetaJunctions().clear();
        // The end plugs still point at junctions deleted above; the pointers are reset before the
        // line's own Exit runs.
        for (u32 i = 0; i < 2; ++i)
            if (line.GetEndPlug(i))
                line.GetEndPlug(i)->SetMetaJunction(nullptr);
        line.Exit();
    }
    // The line places its own end plugs at its two ends.
    void Build()
    {
        line.GetEndPlug(0)->SetPosition(P3f(0.0f, 0.0f, 0.0f));
        line.GetEndPlug(1)->SetPosition(P3f(10.0f * sections.m_vSections.size(), 0.0f, 0.0f));
        stLineBuildContext::BuildLanes(line, sections);
    }
    u32 StopCount() const
    {
        u32 n = 0;
        for (smtMetaJunction* junction : line.GetMetaJunctions())
            n += junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY) ? 1 : 0;
        return n;
    }
    stBuildTestOwner owner;
    stConnectorLine line;
    stBuildTestSections sections;
};

TEST(TrafficSearchLaneBuild, OnePiece)
{
    stBuildTestPattern road;
    stBuiltLine built;
    built.sections.m_vSections = {{&road.pattern}};
    built.Build();
    // Both lanes run from the begin plug to the end plug, so they share one track instead of
    // giving two.
    ASSERT_EQ(1u, built.line.GetMetaTracks().size());
    EXPECT_EQ(2u, built.line.GetMetaJunctions().size());
    smtMetaTrack* track = built.line.GetMetaTracks()[0];
    EXPECT_EQ(2u, track->GetLaneCount());
    EXPECT_FLOAT_EQ(10.0f, track->GetLength());
    EXPECT_FLOAT_EQ(10.0f, track->GetLane(0)->GetLength());
    // The line's own plugs took the piece's side plugs' places.
    for (u32 i = 0; i < 2; ++i)
    {
        stConnectorPlug* plug = built.line.GetEndPlug(i);
        ASSERT_NE(nullptr, plug->GetMetaJunction()) << i;
        EXPECT_EQ(plug, plug->GetMetaJunction()->GetPlug()) << i;
        EXPECT_EQ(track->GetEnd(i), plug->GetMetaJunction()) << i;
    }
    EXPECT_TRUE(built.line.GetInnerPlugs().empty()); // two plug definitions: no inner plug
    ASSERT_NE(nullptr, track->GetLane(0)->GetEndLink(1));
    EXPECT_EQ(0, track->GetLane(0)->GetEndLink(1)->m_iSection);
}

TEST(TrafficSearchLaneBuild, MiddlePlugBecomesInner)
{
    stBuildTestPattern road(false, true);
    stBuiltLine built;
    built.sections.m_vSections = {{&road.pattern}};
    built.Build();
    ASSERT_EQ(1u, built.line.GetInnerPlugs().size());
    EXPECT_EQ(&built.line, built.line.GetInnerPlugs()[0]->GetOwner());
    EXPECT_EQ(road.pattern.GetPlugs()[1], built.line.GetInnerPlugs()[0]->GetPsPlug());
}

TEST(TrafficSearchLaneBuild, TwoPiecesJoinIntoOneTrack)
{
    stBuildTestPattern road;
    stBuiltLine built;
    // The second section keeps the default start parameter 0, so it opens a second piece rather
    // than extending the first. The two pieces' tracks then merge, and the junctions at the seam
    // disappear: 2 x 10 units give 20.
    built.sections.m_vSections = {{&road.pattern}, {&road.pattern}};
    built.Build();
    ASSERT_EQ(1u, built.line.GetMetaTracks().size());
    EXPECT_EQ(2u, built.line.GetMetaJunctions().size());
    smtMetaTrack* track = built.line.GetMetaTracks()[0];
    EXPECT_EQ(0u, track->GetEndSection(0));
    EXPECT_EQ(1u, track->GetEndSection(1));
    EXPECT_FLOAT_EQ(20.0f, track->GetLength());
    EXPECT_EQ(built.line.GetEndPlug(0)->GetMetaJunction(), track->GetEnd(0));
    EXPECT_EQ(built.line.GetEndPlug(1)->GetMetaJunction(), track->GetEnd(1));
    for (u32 i = 0; i < 2; ++i)
        EXPECT_EQ(1u, track->GetEnd(i)->GetLanes().size());
}

TEST(TrafficSearchLaneBuild, SeveralTracksAreReHung)
{
    stBuildTestPattern road(true);
    stBuiltLine built;
    built.sections.m_vSections = {{&road.pattern}, {&road.pattern}};
    built.Build();
    // Per piece one track to the end plug and one to the spur point; the
    // second piece's begin junction holds two, so they move to the first
    // piece's end junction.
    EXPECT_EQ(4u, built.line.GetMetaTracks().size());
    // Three junctions per piece (begin, end, spur point) make 6; joining the pieces removes one.
    // The joint then holds the first piece's track to its end plus both tracks of the second
    // piece, hence the search for 3 lanes.
    EXPECT_EQ(5u, built.line.GetMetaJunctions().size());
    smtMetaJunction* joint = nullptr;
    for (smtMetaJunction* junction : built.line.GetMetaJunctions())
        if (junction->GetLanes().size() == 3)
            joint = junction;
    ASSERT_NE(nullptr, joint);
    // A moved track has to name the joint as one of its own ends too, or the two sides of the link
    // would disagree.
    for (smtMetaTrack* track : joint->GetLanes())
        EXPECT_TRUE(track->GetEnd(0) == joint || track->GetEnd(1) == joint);
}

TEST(TrafficSearchLaneBuild, OnlyStartParameterZeroStartsAPiece)
{
    struct Case
    {
        f32 m_fSecondStart;
        size_t m_uTracks;
    };
    // A second start of 0 gives two pieces with two tracks each, 4 in all. With 0.5 the second
    // section continues the first piece, so the pattern is built once and gives 2.
    for (const Case c : {Case{0.0f, 4}, Case{0.5f, 2}})
    {
        stBuildTestPattern road(true);
        stBuiltLine built;
        built.sections.m_vSections = {{&road.pattern}, {&road.pattern, c.m_fSecondStart}};
        built.Build();
        EXPECT_EQ(c.m_uTracks, built.line.GetMetaTracks().size()) << c.m_fSecondStart;
    }
}

TEST(TrafficSearchLaneBuild, BordersLimitTheBuiltSections)
{
    stBuildTestPattern road(true);
    stBuiltLine built;
    // Without borders these would be three pieces with six tracks. The two expected tracks are
    // those of a single piece, section 1, between the begin border and the end border.
    built.sections.m_vSections = {{&road.pattern}, {&road.pattern}, {&road.pattern}};
    built.sections.m_vSections[1].m_iType = stETransportSectionType_BEGINBORDER;
    built.sections.m_vSections[2].m_iType = stETransportSectionType_ENDBORDER;
    built.Build();
    EXPECT_EQ(2u, built.line.GetMetaTracks().size());
}

TEST(TrafficSearchLaneBuild, RepeatedPieceSkippedUnlessAStopWasPlaced)
{
    // No object lives at this address; it serves as a key to compare and must not be read through.
    ctTag* key = reinterpret_cast<ctTag*>(0x10);
    struct Case
    {
        bool m_bKeyed; // the stop's walk needs a key the sections do not have
        std::vector<u32> m_vLookups;
        u32 m_uStops;
    };
    // With the key the first piece places no stop, so the second, using the same pattern, is not
    // looked up: lookups {0}. Without it the first places one and the second is looked up as well:
    // {0, 1} and two stops.
    for (const Case& c : {Case{true, {0}, 0}, Case{false, {0, 1}, 2}})
    {
        stBuildTestPattern road(false, false, true, c.m_bKeyed ? key : nullptr);
        stBuiltLine built;
        built.sections.m_vSections = {{&road.pattern}, {&road.pattern}};
        built.Build();
        EXPECT_EQ(c.m_vLookups, built.sections.m_vStopLookups) << c.m_bKeyed;
        EXPECT_EQ(c.m_uStops, built.StopCount()) << c.m_bKeyed;
        if (c.m_uStops == 0)
            continue;
        smtMetaTrack* track = built.line.GetMetaTracks()[0];
        // The two pieces have joined into one track, so it carries both stops.
        ASSERT_EQ(2u, track->GetIntermediates().size());
        EXPECT_NE(0u, track->GetFlags() & 4u);
        const strJunctionTraffic* stop = static_cast<const strJunctionTraffic*>(track->GetIntermediates()[0]);
        EXPECT_EQ(track, stop->GetMetaTrack());
        EXPECT_EQ(0x2u, stop->GetLaneMask()); // the lane at y = 2 is lane 1
        EXPECT_FLOAT_EQ(5.0f, stop->GetDistance());
    }
}
} // namespace
