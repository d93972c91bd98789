/*
 * Checks the questions a line's connector answers: how much of a road piece lies in a section's
 * range, whether a pattern is in use, which flags its tracks carry and which pattern point is
 * nearest to a place. Most tests run a table of cases against the line built in SetUp, whose
 * section is narrowed to the middle of its tile, so local and world lengths differ. Track masks
 * draw on two sources, the connectors set along a track and a listener that answers a message with
 * extra bits. Road pieces made for the clipping cases belong to the fixture, which deletes them in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <cmath>
#include <memory>
#include <vector>

#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stJunctionTestKit.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackPattern.h"

namespace
{
// A connector of the building kind, with no plug of its own.
class stBuildingKindDouble : public stConnectorBase
{
public:
    stBuildingKindDouble() : stConnectorBase(stEConnectorKind_BUILDING) {}
    // Answers to the base kind as well as its own, so a query for either one accepts it.
    bool IsKindOf(stEConnectorKind kind) const override
    {
        return kind == stEConnectorKind_BUILDING || kind == stEConnectorKind_BASE;
    }
    // With a count of 0 there is no valid index, and GetPlug gives null for whatever it is asked.
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

// One road 40 long a tile; its single section covers the tile's parameters
// 0.25 to 0.75, that is local x from 10 to 30.
class TransportNetworkLineServices : public stJunctionTestKit
{
protected:
    void SetUp() override
    {
        stJunctionTestKit::SetUp();
        m_pLine = &MakeStraightLine(P3f(0, 0, 0), P3f(40, 0, 0));
        // Half of the tile now stands for the whole road: 20 local units along x cover 40 world
        // units, a factor of 2 that the expected lengths rely on.
        m_pLine->GetSection(0)->SetLayoutStart(0.25f);
        m_pLine->GetSection(0)->SetLayoutEnd(0.75f);
    }
    void TearDown() override
    {
        // The tracks go before the junctions they were given as ends, and both go before the kit
        // takes down the line.
        for (strPsTrack* track : m_vpTracks)
            delete track;
        for (strPsJunction* point : m_vpPoints)
            delete point;
        stJunctionTestKit::TearDown();
    }
    // Makes a loose piece of road in the tile's local coordinates. It is not put into any pattern;
    // the fixture keeps the track and its two junctions until TearDown.
    strPsTrack* Piece(const P3f& a, const P3f& b)
    {
        strPsJunction* ends[2] = {new strPsJunction(), new strPsJunction()};
        ends[0]->Init(strEJunctionClassType_TRAFFIC, a, 0, sbEDockingPos_NONE);
        ends[1]->Init(strEJunctionClassType_TRAFFIC, b, 0, sbEDockingPos_NONE);
        m_vpPoints.insert(m_vpPoints.end(), ends, ends + 2);
        auto* track = new strPsTrack();
        track->SetJunctions(ends[0], ends[1]);
        m_vpTracks.push_back(track);
        return track;
    }
    stConnectorLine& Connector() const { return *m_pLine->GetLineConnector(); }

    stCoTransportLine* m_pLine = nullptr;
    std::vector<strPsJunction*> m_vpPoints;
    std::vector<strPsTrack*> m_vpTracks;
};

void ExpectPoint(const P3f& expected, const P3f& actual)
{
    // A small tolerance, because clipped points come from a division, such as a height of 2/3.
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}
} // namespace

TEST_F(TransportNetworkLineServices, PiecesAreClippedToTheSectionRange)
{
    const struct
    {
        const char* name;
        P3f a, b;
        bool inside;
        // Clipping moves an end along the piece, not just in x. From (5, 0) to (15, 2) the border
        // x 10 is halfway, so y becomes 1. From (20, 0, 0) to (50, 3, 2) the border x 30 is a
        // third of the way, giving y 1 and z 2/3.
        P3f start, end;
        // Local x divided by the tile length of 40: 12 gives 0.3 and 20 gives 0.5. A piece wholly
        // outside still gets its unclipped values, such as 0 and 0.2 for x 0 to 8.
        P2f parameters;
        // The first end moved onto the border it lies beyond. When both ends are outside on one
        // side it stays put, yet the call still returns true.
        P3f rangePoint; // ClipToSectionRange (A, B)
        // GetPieceLength: the world distance of both ends clipped towards each other (the
        // section's local x from 10 to 30 covers the road's 40 world units).
        f32 length;
    } cases[] = {
        {"inside", P3f(12, 0, 0), P3f(20, 1, 0), true, P3f(12, 0, 0), P3f(20, 1, 0), P2f(0.3f, 0.5f), P3f(12, 0, 0),
         std::sqrt(257.0f)},
        {"starts before", P3f(5, 0, 0), P3f(15, 2, 0), true, P3f(10, 1, 0), P3f(15, 2, 0), P2f(0.25f, 0.375f),
         P3f(10, 1, 0), std::sqrt(101.0f)},
        {"starts after", P3f(35, 0, 0), P3f(25, 4, 0), true, P3f(30, 2, 0), P3f(25, 4, 0), P2f(0.75f, 0.625f),
         P3f(30, 2, 0), std::sqrt(104.0f)},
        {"ends after", P3f(20, 0, 0), P3f(50, 3, 2), true, P3f(20, 0, 0), P3f(30, 1, 2.0f / 3.0f), P2f(0.5f, 0.75f),
         P3f(20, 0, 0), std::sqrt(401.0f)},
        // Both ends outside on one side stay where they are.
        {"both before", P3f(0, 0, 0), P3f(8, 1, 0), false, P3f(), P3f(), P2f(0.0f, 0.2f), P3f(0, 0, 0),
         std::sqrt(257.0f)},
        {"both at or after", P3f(30, 0, 0), P3f(35, 1, 0), false, P3f(), P3f(), P2f(0.75f, 0.875f), P3f(30, 0, 0),
         std::sqrt(101.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        strPsTrack* piece = Piece(c.a, c.b);
        P3f start(-1, -1, -1), end(-1, -1, -1);
        P2f parameters(-1, -1);
        // A piece that begins exactly on the end border and leads away, x 30 to 35, counts as
        // outside.
        EXPECT_EQ(c.inside, Connector().ClipPieceToSection(piece, 0, start, end, &parameters));
        EXPECT_NEAR(c.parameters.x, parameters.x, 1e-6f);
        EXPECT_NEAR(c.parameters.y, parameters.y, 1e-6f);
        // Start and end are compared just for pieces that reach into the range; the parameters are
        // compared in all cases.
        if (c.inside)
        {
            ExpectPoint(c.start, start);
            ExpectPoint(c.end, end);
        }
        P3f point;
        ASSERT_TRUE(Connector().ClipToSectionRange(piece->GetJunction(0), piece->GetJunction(1), 0, point));
        ExpectPoint(c.rangePoint, point);
        // Local x from 12 to 20 is 16 in the world, and with 1 across that makes sqrt(256 + 1).
        // Height is left out: the piece that ends after the range rises by 2/3, but its length is
        // sqrt(400 + 1).
        EXPECT_NEAR(c.length, Connector().GetPieceLength(piece, 0), 1e-4f);
    }
    // No such section: nothing.
    P3f start, end;
    // The line has one section, so index 3 is out of range and must be refused, with a length of 0
    // to match. A null piece has length 0 too.
    EXPECT_FALSE(Connector().ClipPieceToSection(Piece(P3f(12, 0, 0), P3f(20, 0, 0)), 3, start, end, nullptr));
    EXPECT_EQ(0.0f, Connector().GetPieceLength(Piece(P3f(12, 0, 0), P3f(20, 0, 0)), 3));
    EXPECT_EQ(0.0f, Connector().GetPieceLength(nullptr, 0));
}

TEST_F(TransportNetworkLineServices, UsesThePatternsOfItsSections)
{
    strTrackPattern used, unused;
    m_pLine->GetSection(0)->SetTrackPattern(&used);
    EXPECT_TRUE(Connector().UsesTrackPattern(&used));
    EXPECT_FALSE(Connector().UsesTrackPattern(&unused));
    // Emptying this one list is enough for the pattern to count as unused, and a null pattern must
    // not match when there are no sections.
    m_pLine->EditSections(false).clear();
    EXPECT_FALSE(Connector().UsesTrackPattern(&used));
    EXPECT_FALSE(Connector().UsesTrackPattern(nullptr));
}

TEST_F(TransportNetworkLineServices, TrackMasksJoinInnerConnectorsAndBuildingAnswers)
{
    sbSimMessenger messenger;
    std::vector<void*> asked;
    // The listener holds a reference to asked, so the connection is declared after it and is cut
    // first when the test ends. Messages of other types are passed over and not counted.
    boost::signals2::scoped_connection connection = messenger.Connect([&asked](const cmeMessage& m) {
        if (m.GetType() != stConnectorLine::E_MESSAGE_BUILDING_TRACK_MASK)
            return;
        // The answer travels back through the message: its first parameter points at the mask, and
        // the listener sets its bit there.
        asked.push_back(m.m_pData);
        *m.GetParam<u32*>(0) |= 0x100u;
    });
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stConnectorJunction* inner = junction.GetJunctionConnector();
    stCoTransportJunction& endJunction = MakeJunction(P3f(40, 0, 0));
    stConnectorJunction* endPoint = endJunction.GetJunctionConnector();
    endPoint->SetEndPoint(true);
    stBuildingKindDouble building;
    stBuildingKindDouble buildingAtEnd;
    buildingAtEnd.SetEndPoint(true);
    const struct
    {
        const char* name;
        std::vector<stConnectorBase*> along;
        // The mask starts at 0x10000000. An owner along the track that is not an end point adds
        // 0x4, and the listener adds 0x100 for a building. A building inside the road therefore
        // gives 0x10000104, while one that ends it gives 0x10000100.
        u32 mask;
        size_t asked;
    } cases[] = {
        {"nothing along", {}, 0x10000000u, 0},
        {"an end point", {endPoint}, 0x10000000u, 0},
        {"an inner junction", {inner, endPoint}, 0x10000004u, 0},
        {"a building", {&building}, 0x10000104u, 1},
        {"a building that ends the road", {&buildingAtEnd}, 0x10000100u, 1},
    };
    // Keeps the junctions alive beyond the inner loop, since the tracks are given plain pointers
    // to them.
    std::vector<std::unique_ptr<smtMetaJunction>> points;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* track = new smtMetaTrack();
        track->SetOwner(&Connector());
        // A leftover flag that no expected mask contains: the update has to work out the mask
        // afresh, not add to the old one.
        track->AddFlags(0x8u);
        Connector().AddMetaTrack(track);
        for (stConnectorBase* owner : c.along)
        {
            points.push_back(std::make_unique<smtMetaJunction>());
            points.back()->Init(nullptr, 0, owner);
            track->AddIntermediate(points.back().get());
        }
        // Drops anything asked while the track was being set up, so the count covers the update
        // alone.
        asked.clear();
        Connector().UpdateTrackMasks();
        EXPECT_EQ(c.mask, track->GetFlags());
        EXPECT_EQ(c.asked, asked.size());
        // The track stays with the connector; its points go with the case.
        const oxVector<smtMetaJunction*> along = track->GetIntermediates();
        // Walks the copy, because removing changes the track's own list. The tracks of earlier
        // cases stay in the connector, and a building left on one could be asked again and spoil
        // the next count.
        for (smtMetaJunction* point : along)
            track->RemoveIntermediate(point);
    }
}

// The pattern point nearest to a world point: the point is taken into the
// pattern's frame of the nearest section (its fraction between the section's
// borders gives the first coordinate, its distance across the road the
// second), then the nearest point listing the vehicle type is chosen.
TEST_F(TransportNetworkLineServices, NearestPatternPointInTheSectionsFrame)
{
    strTrackPattern pattern;
    const struct
    {
        P3f local;
        std::vector<u32> types;
    } points[] = {
        {P3f(20.0f, 3.0f, 0.0f), {0}},
        {P3f(21.0f, 3.0f, 0.0f), {2}},
        {P3f(10.0f, -2.0f, 0.0f), {0, 2}},
        {P3f(20.0f, 3.5f, 0.0f), {}},
    };
    for (const auto& p : points)
    {
        auto* point = new strPsJunction();
        point->Init(strEJunctionClassType_TRAFFIC, p.local, 0, sbEDockingPos_NONE);
        for (const u32 type : p.types)
            point->AddAllowedVehicle(type);
        // Added in table order, so the expected index in the cases below is also the index in
        // GetJunctions.
        pattern.m_vpJunctions.push_back(point);
    }
    // Without a pattern on any section there is nothing to find.
    EXPECT_EQ(nullptr, Connector().FindNearestEntry(P3f(20, 3, 0), nullptr, 0));
    m_pLine->GetSection(0)->SetTrackPattern(&pattern);
    const struct
    {
        const char* name;
        P3f at;
        // The type a point must list, with -1 for any type. For type 2 midway, point 0 lies
        // exactly there but does not list it, so point 1, one unit away, is chosen. For -1 at 3.6
        // across, the point at 3.5 is nearer but lists nothing, so point 0 wins.
        s32 type;
        s32 expected; // index of the point, -1: none
    } cases[] = {
        {"midway, 3 across, cars", P3f(20, 3, 0), 0, 0},
        {"midway, 3 across, walkers", P3f(20, 3, 0), 2, 1},
        {"any type: points listing none are passed over", P3f(20, 3.6f, 0), -1, 0},
        {"at the start border", P3f(0, -2, 0), 0, 2},
        {"at the end border", P3f(40, 3, 0), 2, 1},
        {"beyond the road's end", P3f(60, 3, 0), 2, 1},
        {"a type no point lists", P3f(20, 3, 0), 1, -1},
    };
    for (const auto& c : cases)
    {
        const strPsJunction* found = Connector().FindNearestEntry(c.at, nullptr, c.type);
        // Compares pointers, so the result must be the pattern's own point. A type that no point
        // lists gives null, not the nearest point of another type.
        EXPECT_EQ(c.expected < 0 ? nullptr : pattern.GetJunctions()[c.expected], found) << c.name;
    }
    // A section whose borders meet (a line of length 0) has no frame: none,
    // and no number that is not one.
    stCoTransportLine& point = MakeStraightLine(P3f(5, 0, 0), P3f(5, 0, 0));
    point.GetSection(0)->SetTrackPattern(&pattern);
    EXPECT_EQ(nullptr, point.GetLineConnector()->FindNearestEntry(P3f(5, 1, 0), nullptr, -1));
    // A line with no sections has no nearest point and uses no pattern.
    stCoTransportLine& bare = MakeStraightLine(P3f(0, 10, 0), P3f(40, 10, 0));
    // Both lists are emptied, so the line has no section left in either.
    bare.EditSections(false).clear();
    bare.EditSections(true).clear();
    EXPECT_EQ(nullptr, bare.GetLineConnector()->FindNearestEntry(P3f(20, 10, 0), nullptr, -1));
    EXPECT_FALSE(bare.GetLineConnector()->UsesTrackPattern(&pattern));
    EXPECT_TRUE(Connector().UsesTrackPattern(&pattern));
    // The pattern is a local of this test, while the lines live on until TearDown, so the sections
    // let go of it first.
    m_pLine->GetSection(0)->SetTrackPattern(nullptr);
    point.GetSection(0)->SetTrackPattern(nullptr);
}
