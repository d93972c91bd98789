/*
 * Checks how a track turns a distance into a world position, projects a point onto its sections
 * and tests for a crossing with another track, and how a junction finds its world position. Apart
 * from the degenerate case, each test sets a stConnectorLine on an owner double, so expected
 * values follow from the double's offset of 100 per section. The line is initialised before tracks
 * and junctions are tied to it, and it exits after the last query.
 */
#include <cfloat>
#include <cmath>

#include "stConnectorLine.h"
#include "stConnectorTestKit.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackBase.h"

namespace
{
using ConnectorTrackGeometry = stConnectorTest;

// A lane over line sections 0 and 1, each piece running 10 along x in its
// section; the owner double moves section s by 100 s.
struct stPlacedLane
{
    // The track and the ends are given the addresses of these members, so a lane must stay where
    // it is once Build has run.
    strPsJunction m_aPoint[2];
    strPsTrack m_aPiece[2];
    strTrackBase m_Track;
    strJunctionBase m_aEnd[2];

    void Build(stConnectorLine& line, strETrackOrientation orientation = strETrackOrientation_NORMAL)
    {
        m_aPoint[0].SetLocalPos(0.0f, 0.0f, 0.0f);
        m_aPoint[1].SetLocalPos(10.0f, 0.0f, 0.0f);
        for (strPsTrack& piece : m_aPiece)
        {
            // Both pieces share the same two local points; only the section index sets them apart
            // in the world.
            piece.SetJunctions(&m_aPoint[0], &m_aPoint[1]);
            piece.SetOrientation(orientation);
        }
        m_Track.Init(nullptr, &line);
        // The distances are running totals, not lengths: section 0 covers 0 to 10 and section 1
        // covers 10 to 20.
        m_Track.AddSection(10.0f, &m_aPiece[0]);
        m_Track.AddSection(20.0f, &m_aPiece[1]);
        m_aEnd[0].Init(&m_aPoint[0], &line);
        m_aEnd[1].Init(&m_aPoint[1], &line);
        // Puts the far end at x = 10 + 100 = 110; in section 0 it would sit at 10.
        m_aEnd[1].SetSection(1);
        m_Track.SetJunctions(&m_aEnd[0], &m_aEnd[1]);
    }
};

bool stSamePoint(const P3f& a, const P3f& b)
{
    // The tolerance is per axis and absolute, well above float rounding at the coordinates used
    // here, which stay near 100.
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}
} // namespace

TEST_F(ConnectorTrackGeometry, PositionAlongTheSections)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(entity)));
    stPlacedLane lane;
    lane.Build(line);
    struct Case
    {
        f32 m_fDistance;
        P3f m_Position;
        P3f m_Direction;
    };
    // The pieces leave a gap in the world from x = 10 to x = 100. Distance 10 still belongs to
    // section 0 and gives 10, not 100. Distance 15 is 5 into section 1, so 105. Distance 25 lies
    // past the total of 20 and is held at the end, 110. The direction is the whole piece vector,
    // of length 10, not a unit vector.
    const Case cases[] = {
        {0.0f, P3f(0.0f, 0.0f, 0.0f), P3f(10.0f, 0.0f, 0.0f)},
        {5.0f, P3f(5.0f, 0.0f, 0.0f), P3f(10.0f, 0.0f, 0.0f)},
        {10.0f, P3f(10.0f, 0.0f, 0.0f), P3f(10.0f, 0.0f, 0.0f)},
        {15.0f, P3f(105.0f, 0.0f, 0.0f), P3f(10.0f, 0.0f, 0.0f)},
        {25.0f, P3f(110.0f, 0.0f, 0.0f), P3f(10.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        P3f at;
        P3f way;
        lane.m_Track.ComputePosition(c.m_fDistance, &at, &way, true);
        EXPECT_TRUE(stSamePoint(c.m_Position, at)) << c.m_fDistance << ": " << at.x;
        EXPECT_TRUE(stSamePoint(c.m_Direction, way)) << c.m_fDistance;
    }
    // Either output may be left out.
    P3f only;
    lane.m_Track.ComputePosition(15.0f, &only, nullptr, false);
    EXPECT_TRUE(stSamePoint(P3f(105.0f, 0.0f, 0.0f), only));
    // With both outputs null the call only has to return.
    lane.m_Track.ComputePosition(15.0f, nullptr, nullptr, false);
    line.Exit();
}

TEST_F(ConnectorTrackGeometry, ReversedLanesRunFromTheirEnd)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(entity)));
    stPlacedLane lane;
    lane.Build(line, strETrackOrientation_REVERT);
    P3f at;
    P3f way;
    // With the last argument true the orientation counts: 5 from the end of a lane of length 20 is
    // 15 from its start, so x = 105, and the direction is negated.
    lane.m_Track.ComputePosition(5.0f, &at, &way, true);
    EXPECT_TRUE(stSamePoint(P3f(105.0f, 0.0f, 0.0f), at));
    EXPECT_TRUE(stSamePoint(P3f(-10.0f, 0.0f, 0.0f), way));
    // With false the same reverted lane is measured from its start and keeps the forward
    // direction.
    lane.m_Track.ComputePosition(5.0f, &at, &way, false);
    EXPECT_TRUE(stSamePoint(P3f(5.0f, 0.0f, 0.0f), at));
    EXPECT_TRUE(stSamePoint(P3f(10.0f, 0.0f, 0.0f), way));
    line.Exit();
}

TEST_F(ConnectorTrackGeometry, DegenerateTracksGiveSectionZeroWithoutNaN)
{
    // No sections, no junctions and no owner.
    strTrackBase empty;
    P3f at(7.0f, 7.0f, 7.0f);
    P3f way(7.0f, 7.0f, 7.0f);
    empty.ComputePosition(3.0f, &at, &way, true);
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
    EXPECT_FALSE(std::isnan(way.x));

    strPsJunction point;
    strPsTrack piece;
    piece.SetJunctions(&point, &point);
    strTrackBase flat;
    // One section of length 0 between identical points: dividing the offset by the length would be
    // 0 / 0, which is NaN.
    flat.AddSection(0.0f, &piece);
    // Starts at 9 so that the 0 expected below must have been written by FindSection.
    u32 k = 9;
    f32 offset = -1.0f;
    f32 length = -1.0f;
    flat.FindSection(0.0f, k, offset, length);
    EXPECT_EQ(0u, k);
    flat.ComputePosition(0.0f, &at, &way, false);
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
    // Past the end of a track whose total length is 0.
    flat.ComputePosition(4.0f, &at, &way, false);
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
}

TEST_F(ConnectorTrackGeometry, ProjectPointOntoTheNearestSection)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(entity)));
    stPlacedLane lane;
    lane.Build(line);
    struct Case
    {
        std::vector<u32> m_vExcluded;
        f32 m_fDistance;
        f32 m_fAlong;
    };
    // The point (104, 3, 0) is 3 away from section 1, at 4 into it, so along = 10 + 4 = 14.
    // Without section 1 the nearest point is the end of section 0, (10, 0, 0), at 94 across and 3
    // up. Index 7 names no section and changes nothing. With both sections excluded the result is
    // FLT_MAX and along keeps its starting -5.
    const Case cases[] = {
        {{}, 3.0f, 14.0f},
        {{0}, 3.0f, 14.0f},
        {{1}, std::sqrt(94.0f * 94.0f + 9.0f), 10.0f},
        {{7, 1}, std::sqrt(94.0f * 94.0f + 9.0f), 10.0f},
        {{0, 1}, FLT_MAX, -5.0f},
    };
    for (const Case& c : cases)
    {
        oxVector<u32> excluded(c.m_vExcluded.begin(), c.m_vExcluded.end());
        f32 along = -5.0f;
        const f32 d = lane.m_Track.ProjectPoint(P3f(104.0f, 3.0f, 0.0f), along, &excluded);
        EXPECT_FLOAT_EQ(c.m_fDistance, d);
        EXPECT_FLOAT_EQ(c.m_fAlong, along);
    }
    f32 along = 0.0f;
    // A null exclusion list works like an empty one.
    EXPECT_FLOAT_EQ(3.0f, lane.m_Track.ProjectPoint(P3f(104.0f, 3.0f, 0.0f), along, nullptr));
    line.Exit();
}

TEST_F(ConnectorTrackGeometry, ChordsCrossInThePlane)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(entity)));
    // Junction points at (x, y) of section 0.
    struct Chord
    {
        strPsJunction m_aPoint[2];
        strJunctionBase m_aEnd[2];
        strTrackBase m_Track;
        void Set(stConnectorLine& owner, f32 x0, f32 y0, f32 x1, f32 y1)
        {
            m_aPoint[0].SetLocalPos(x0, y0, 0.0f);
            // The far point is raised to 5, so each chord climbs and height can differ where two
            // chords meet.
            m_aPoint[1].SetLocalPos(x1, y1, 5.0f);
            m_aEnd[0].Init(&m_aPoint[0], &owner);
            m_aEnd[1].Init(&m_aPoint[1], &owner);
            m_Track.SetJunctions(&m_aEnd[0], &m_aEnd[1]);
        }
    };
    struct Case
    {
        f32 m_aOther[4];
        bool m_bCross;
    };
    // The tested chord is the diagonal from (0, 0) to (10, 10). The first case meets it at (5, 5).
    // The short one at y = 1 ends at x = 0.5, before the diagonal gets there at x = 1. In the last
    // case the chords touch at (10, 10) with heights 5 and 0 and still count as crossing, so z
    // plays no part.
    const Case cases[] = {
        {{0.0f, 10.0f, 10.0f, 0.0f}, true},   {{0.0f, 1.0f, 10.0f, 11.0f}, false}, // parallel
        {{0.0f, 1.0f, 0.5f, 1.0f}, false},                                         // stops short
        {{20.0f, 0.0f, 30.0f, 10.0f}, false},                                      // beyond the end
        {{10.0f, 10.0f, 10.0f, 20.0f}, true},                                      // touching at the end
    };
    for (const Case& c : cases)
    {
        Chord a;
        Chord b;
        a.Set(line, 0.0f, 0.0f, 10.0f, 10.0f);
        b.Set(line, c.m_aOther[0], c.m_aOther[1], c.m_aOther[2], c.m_aOther[3]);
        EXPECT_EQ(c.m_bCross, a.m_Track.Intersects(&b.m_Track)) << c.m_aOther[0] << "," << c.m_aOther[1];
    }
    Chord a;
    a.Set(line, 0.0f, 0.0f, 10.0f, 10.0f);
    // A null track gives false and also logs an assert, which m_Log picks up.
    EXPECT_FALSE(a.m_Track.Intersects(nullptr));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[strTrackBase] : NULL pointer.", "_pOther"));
    line.Exit();
}

TEST_F(ConnectorTrackGeometry, JunctionWorldPosition)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(entity)));
    strPsJunction point;
    point.SetLocalPos(1.0f, 2.0f, 3.0f);
    strJunctionBase placed;
    placed.Init(&point, &line);
    // Local x = 1 in section 2 becomes 1 + 2 * 100 = 201.
    placed.SetSection(2);
    P3f at;
    placed.GetPosition(at);
    EXPECT_EQ(P3f(201.0f, 2.0f, 3.0f), at);
    strJunctionBase ownerless;
    ownerless.Init(&point, nullptr);
    // Without an owner the result is the origin, not the local point; at still held (201, 2, 3),
    // so the zeros are really written.
    ownerless.GetPosition(at);
    EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), at);
    line.Exit();
}
