/*
 * Tests connector behaviour that does not depend on a live traffic network: kind queries, plug
 * matching by lane offsets, occupancy, metajunction class changes, shared vehicles, pattern
 * lookup, piece length and the connector registry. The tests build small object graphs by hand and
 * link both sides themselves, so a metatrack's end and a metajunction's lane list are set in
 * separate calls. Tables of cases hold inputs beside expected results, and the failure text names
 * the row. A connector that was initialised on an owner is closed with Exit before it goes out of
 * scope.
 */
#include <cmath>

#include "TestSupport/tfRecordingLog.h"
#include "sltLayoutDefinition.h"
#include "smtMetaLane.h"
#include "smtPsMetaLane.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

namespace
{
// A connector whose plugs offer given lane offsets.
class stOffsetConnector : public stConnectorBase
{
public:
    // The offsets are taken by value and moved in, so a temporary list in a case table can be
    // passed without a further copy.
    stOffsetConnector(stEConnectorKind kind, std::vector<f32> offsets)
        : stConnectorBase(kind)
        , m_vOffsets(std::move(offsets))
    {}
    // Follows the rule the real connectors are tested for below: a connector answers for its own
    // kind and for the base kind.
    bool IsKindOf(stEConnectorKind kind) const override { return kind == m_eKind || kind == stEConnectorKind_BASE; }
    // With no plugs to list, a match can depend only on the kinds and the offsets handed out
    // below.
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
    // The plug argument is ignored, so whichever plug is asked about gets the same list. Using
    // assign replaces whatever the caller's vector held before.
    void GetPlugLaneOffsets(stConnectorPlug*, oxVector<f32>& out) override
    {
        out.assign(m_vOffsets.begin(), m_vOffsets.end());
    }

private:
    std::vector<f32> m_vOffsets;
};

// Runs PlugsMatch on two throwaway plugs. The plugs keep raw pointers to their owners, so the
// connectors are declared first and outlive them. The order of the arguments matters, because it
// helps to decide which side is the reference.
bool stMatchOffsets(stEConnectorKind firstKind, std::vector<f32> first, stEConnectorKind secondKind,
                    std::vector<f32> second)
{
    stOffsetConnector a(firstKind, std::move(first));
    stOffsetConnector b(secondKind, std::move(second));
    stConnectorPlug plugA;
    stConnectorPlug plugB;
    plugA.SetOwner(&a);
    plugB.SetOwner(&b);
    return stConnectorBase::PlugsMatch(&plugA, &plugB);
}

using ConnectorBase = stConnectorTest;
} // namespace

TEST_F(ConnectorBase, ConnectorKindsAnswerForThemselvesAndTheBase)
{
    stConnectorLine line;
    stConnectorJunction junction;
    stConnectorBuilding building;
    struct Case
    {
        const stConnectorBase* m_pConnector;
        // Indexed by the numeric value of the connector kind: base, line, junction, building.
        // Reordering the enum would shift the expected columns.
        bool m_abKinds[4];
    };
    const Case cases[] = {
        {&line, {true, true, false, false}},
        {&junction, {true, false, true, false}},
        {&building, {true, false, false, true}},
    };
    for (const Case& c : cases)
        for (s32 kind = 0; kind < 4; ++kind)
            EXPECT_EQ(c.m_abKinds[kind], c.m_pConnector->IsKindOf((stEConnectorKind)kind))
                << "connector " << c.m_pConnector->GetKind() << " kind " << kind;
}

TEST_F(ConnectorBase, MetaJunctionFactoryAndClassMapping)
{
    struct Case
    {
        s32 m_iClass;
        // Metajunction classes are cumulative, unlike connector kinds: class 2 answers for 0, 1
        // and 2, class 1 for 0 and 1, class 0 for itself alone.
        bool m_abKinds[3];
    };
    const Case cases[] = {{0, {true, false, false}}, {1, {true, true, false}}, {2, {true, true, true}}};
    for (const Case& c : cases)
    {
        // The factory returns a raw pointer that the caller owns; the smart pointer frees it even
        // when an assertion leaves the test early.
        std::unique_ptr<smtMetaJunction> junction(strTrackManager::CreateMetaJunction(c.m_iClass));
        ASSERT_NE(nullptr, junction) << c.m_iClass;
        EXPECT_EQ(c.m_iClass, junction->GetClassType());
        for (s32 kind = 0; kind < 3; ++kind)
            EXPECT_EQ(c.m_abKinds[kind], junction->IsKindOf(kind)) << c.m_iClass << " kind " << kind;
    }
    // Values on either side of the range 0 to 2 give null, not a default class.
    EXPECT_EQ(nullptr, strTrackManager::CreateMetaJunction(3));
    EXPECT_EQ(nullptr, strTrackManager::CreateMetaJunction(-1));

    // Four junction classes map onto three metajunction classes: the base and the plain traffic
    // class both end in class 0, so the mapping cannot be reversed.
    const std::pair<strEJunctionClassType, s32> mapping[] = {
        {strEJunctionClassType_BASE, 0},
        {strEJunctionClassType_TRAFFIC, 0},
        {strEJunctionClassType_TRAFFICSIDEWAY, 1},
        {strEJunctionClassType_TRAFFICGATE, 2},
    };
    for (const auto& m : mapping)
    {
        std::unique_ptr<smtMetaJunction> junction(strTrackManager::CreateMetaJunctionForJunctionClass(m.first));
        ASSERT_NE(nullptr, junction);
        EXPECT_EQ(m.second, junction->GetClassType()) << m.first;
    }
}

TEST_F(ConnectorBase, MaxOccupancyWithoutMetaTracks)
{
    stConnectorLine line;
    // The odd start value shows that the call writes the jam ratio even when there is nothing to
    // measure. Without metatracks the occupancy is 0 and the ratio 1, so a caller may divide by
    // it.
    f32 jam = -5.0f;
    EXPECT_EQ(0.0f, line.GetMaxOccupancy(jam, 0));
    EXPECT_EQ(1.0f, jam);
    jam = -5.0f;
    EXPECT_EQ(0.0f, line.GetOccupancy(jam, 0));
    EXPECT_EQ(1.0f, jam);
    stConnectorJunction junction;
    jam = -5.0f;
    EXPECT_EQ(0.0f, junction.GetMaxOccupancy(jam, 0));
    EXPECT_EQ(1.0f, jam);
}

// A lane whose parameters allow no jam would divide its load by nothing;
// such a metatrack does not compete, the next one wins.
TEST_F(ConnectorBase, MaxOccupancyNeverDividesByAJamRatioOfZero)
{
    struct Case
    {
        f32 m_fJam;
        u32 m_uCount;
    };
    // The two lanes without a usable jam ratio carry the highest loads, 9 and 8 of 10, so they
    // would win on load alone. The expected answer is the third lane: 2 / 10 = 0.2, with its jam
    // ratio of 0.5.
    const Case lanes[] = {{0.0f, 9}, {-1.0f, 8}, {0.5f, 2}};
    // The lanes are given the addresses of these array elements, so both arrays are declared
    // before the line and stay alive until its metatracks are gone.
    strTrackParams params[3];
    smtPsMetaLane prototypes[3];
    stConnectorLine line;
    for (u32 i = 0; i < 3; ++i)
    {
        params[i].m_uCapacity = 10;
        params[i].m_fMaxTrafficJamRatio = lanes[i].m_fJam;
        // The test does not delete the track itself; it is handed to the line, whose
        // DeleteMetaObjects call at the end empties the list.
        auto* track = new smtMetaTrack();
        track->SetOwner(&line);
        track->AddLane(&prototypes[i], 0);
        track->GetLane(0)->SetParams(&params[i]);
        for (u32 k = 0; k < lanes[i].m_uCount; ++k)
            track->GetLane(0)->IncrementCount();
        line.AddMetaTrack(track);
    }
    f32 jam = 0.0f;
    EXPECT_FLOAT_EQ(0.2f, line.GetMaxOccupancy(jam, 0xFFFF));
    EXPECT_FLOAT_EQ(0.5f, jam);
    EXPECT_FALSE(std::isinf(jam));
    line.DeleteMetaObjects();
    EXPECT_TRUE(line.GetMetaTracks().empty());
}

TEST_F(ConnectorBase, PlugsMatchByLaneOffsets)
{
    const stEConnectorKind B = stEConnectorKind_BUILDING;
    const stEConnectorKind L = stEConnectorKind_LINE;
    struct Case
    {
        stEConnectorKind m_eFirst;
        std::vector<f32> m_vFirst;
        stEConnectorKind m_eSecond;
        std::vector<f32> m_vSecond;
        bool m_bMatch;
        const char* m_pText;
    };
    // Every offset of the reference side needs a partner of opposite sign on the other side, with
    // a tolerance that accepts 0.65 and refuses 0.7. In the second row 2 meets -2, and 0 is 0.65
    // away from -0.65. An empty reference asks for nothing and matches. The last two rows tell the
    // sides apart: in {1, 9} against {-1} the 9 finds no partner, while the reverse check would
    // pass; in {-1} against {1, -9} it is the -9 of the second plug that fails.
    const Case cases[] = {
        {B, {-2.0f, 2.0f}, L, {2.0f, -2.0f}, true, "negated list matches"},
        {B, {0.0f, 2.0f}, L, {-2.0f, -0.65f}, true, "0.65 apart"},
        {B, {0.0f, 2.0f}, L, {-2.0f, -0.7f}, false, "0.7 apart"},
        {B, {}, L, {5.0f}, true, "empty reference"},
        {L, {5.0f}, B, {}, true, "the building side is the reference"},
        {L, {1.0f, 9.0f}, L, {-1.0f}, false, "first plug is the reference when neither is a building"},
        {B, {-1.0f}, B, {1.0f, -9.0f}, false, "second plug is the reference when both are"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_bMatch, stMatchOffsets(c.m_eFirst, c.m_vFirst, c.m_eSecond, c.m_vSecond)) << c.m_pText;
}

// Changing the class means replacing the object, so everything that pointed to the old
// metajunction has to be moved over: the plug, the lanes, the ends of those lanes and the
// connector's own list.
TEST_F(ConnectorBase, ChangeMetaJunctionClass)
{
    stConnectorLine line;
    stConnectorPlug* plug = new stConnectorPlug();
    line.AddInnerPlug(plug);
    smtMetaJunction* junction = new smtMetaJunction();
    junction->Init(plug, smtMetaJunction::E_AT_PLUG, &line);
    plug->SetMetaJunction(junction);
    line.AddMetaJunction(junction);
    auto* track = new smtMetaTrack();
    track->SetOwner(&line);
    // The link between track and metajunction is stored on both sides. SetEnds fills the track's
    // side and AddLane the metajunction's, and the checks after the change look at both.
    track->SetEnds(junction, nullptr);
    junction->AddLane(track);
    line.AddMetaTrack(track);

    // The base class maps to the class the metajunction already has, so the same object comes back
    // and nothing is added or relinked.
    EXPECT_EQ(junction, line.ChangeMetaJunctionClass(junction, strEJunctionClassType_BASE));
    EXPECT_EQ(1u, line.GetMetaJunctions().size());
    EXPECT_EQ(junction, plug->GetMetaJunction());

    // From here on the old pointer is no longer used; the returned object stands in its place. The
    // list still has one entry, so the old one was replaced and not kept beside the new one.
    smtMetaJunction* changed = line.ChangeMetaJunctionClass(junction, strEJunctionClassType_TRAFFICSIDEWAY);
    ASSERT_NE(nullptr, changed);
    EXPECT_EQ(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY, changed->GetClassType());
    EXPECT_EQ(changed, plug->GetMetaJunction());
    EXPECT_EQ(track, changed->GetLanes()[0]);
    EXPECT_EQ(changed, track->GetEnd(0));
    ASSERT_EQ(1u, line.GetMetaJunctions().size());
    EXPECT_EQ(changed, line.GetMetaJunctions()[0]);
    EXPECT_TRUE(changed->Serves(plug, smtMetaJunction::E_AT_PLUG));
    EXPECT_EQ(changed, line.FindMetaJunction(plug));
    // The ends are compared in order. The track runs from the metajunction to null, so asking for
    // null first and the metajunction second finds nothing.
    EXPECT_EQ(track, line.FindMetaTrack(changed, nullptr));
    EXPECT_EQ(nullptr, line.FindMetaTrack(nullptr, changed));
    line.DeleteMetaObjects();
}

TEST_F(ConnectorBase, VehicleCompatibilityOfTracks)
{
    strTrackParams* road = m_pTracks->FindParams("Road");
    strTrackParams* walk = m_pTracks->FindParams("Walk");
    strTrackParams* ramp = m_pTracks->FindParams("Ramp");
    strTrackParams* link = m_pTracks->FindParams("Link");
    // The pointers are used directly below, so a missing parameter set has to stop the test here.
    ASSERT_TRUE(road && walk && ramp && link);
    strPsTrack roadPiece;
    roadPiece.SetParams(road);
    strPsTrack walkPiece;
    walkPiece.SetParams(walk);
    strPsJunction carPoint;
    // The point gets its vehicles through the track added to it, so it stands for a junction that
    // carries the vehicles of "Road".
    carPoint.AddTrack(&roadPiece);

    struct Case
    {
        const strTrackParams* m_pParams;
        bool m_bShares;
        const char* m_pText;
    };
    const Case share[] = {
        {road, true, "same vehicles"},
        {walk, false, "no common vehicle"},
        {ramp, false, "NOTRACKCONNECTION"},
        {nullptr, false, "no parameters"},
    };
    for (const Case& c : share)
        EXPECT_EQ(c.m_bShares, stConnectorBase::TracksShareVehicle(c.m_pParams, &carPoint)) << c.m_pText;
    // One fitting piece is enough: the list with the walk piece alone fails, and adding the road
    // piece turns the answer to true although the walk piece is still there.
    oxVector<strPsTrack*> pieces{&walkPiece};
    EXPECT_FALSE(stConnectorBase::AnyTrackSharesVehicle(pieces, &carPoint));
    pieces.push_back(&roadPiece);
    EXPECT_TRUE(stConnectorBase::AnyTrackSharesVehicle(pieces, &carPoint));

    // Lane graph: a traffic track allows a junction's vehicles through the
    // parameters of its first section.
    strPsTrack rampPiece;
    rampPiece.SetParams(ramp);
    strPsTrack linkPiece;
    linkPiece.SetParams(link);
    strTrackBase viaRoad;
    strTrackBase viaRamp;
    strTrackBase viaLink;
    viaRoad.AddSection(1.0f, &roadPiece);
    viaRamp.AddSection(1.0f, &rampPiece);
    viaLink.AddSection(1.0f, &linkPiece);
    strJunctionBase node;
    // The node holds the very track that is tested next, so the refusal there cannot come from
    // differing vehicles.
    node.AddTrack(&viaRoad);
    // A base track is never of the traffic class: the test is false for it.
    EXPECT_FALSE(stConnectorBase::TrackAllowsAnyVehicle(&viaRoad, &node));
    EXPECT_FALSE(stConnectorBase::AnyTrackAllowsAnyVehicle(oxVector<strTrackBase*>{&viaRamp, &viaLink}, &node));
}

// Covers the sources of a track pattern: the current layout, the layout named by the prototype,
// and "SimpleAddress" when neither gives a usable one.
TEST_F(ConnectorBase, FindTrackPatternOrder)
{
    // No entity: the fallback.
    stConnectorLine loose;
    EXPECT_EQ(Pattern("SimpleAddress"), loose.FindTrackPattern(true));

    sltLayoutDefinition complete;
    // The layout names differ in case from the expected patterns in some rows, such as
    // "unfinished" and "COMPLETE", so the lookup by name must not depend on case.
    complete.m_Name = "Complete";
    sltLayoutDefinition unfinished;
    unfinished.m_Name = "unfinished";
    struct Case
    {
        const char* m_pPrototypeLayout;
        sltLayoutDefinition* m_pCurrent;
        bool m_bRequireComplete;
        const char* m_pExpected;
    };
    // An unfinished layout counts only when completeness is not required: the same current layout
    // gives "Unfinished" with false and "SimpleAddress" with true. A prototype layout is held to
    // the same rule.
    const Case cases[] = {
        {nullptr, &complete, true, "Complete"},         {nullptr, &unfinished, false, "Unfinished"},
        {nullptr, &unfinished, true, "SimpleAddress"},  {"COMPLETE", nullptr, true, "Complete"},
        {"Unfinished", nullptr, true, "SimpleAddress"}, {nullptr, nullptr, false, "SimpleAddress"},
    };
    for (const Case& c : cases)
    {
        ceEntity* entity = NewPieceEntity(c.m_pPrototypeLayout);
        ASSERT_NE(nullptr, entity);
        // The current layout is set before the line is initialised, and a null one leaves the
        // prototype's name to decide.
        LayoutsOf(entity)->SetCurrentLayout(c.m_pCurrent);
        stConnectorLine line;
        ASSERT_TRUE(line.Init(OwnerOf(entity)));
        EXPECT_EQ(Pattern(c.m_pExpected), line.FindTrackPattern(c.m_bRequireComplete)) << c.m_pExpected;
        // The stored pattern follows the strict lookup, whatever the row asked for. In the second
        // row the direct query gives "Unfinished", but the refreshed pattern is "SimpleAddress".
        line.RefreshTrackPattern();
        EXPECT_EQ(line.FindTrackPattern(true), line.GetTrackPattern());
        line.Exit();
    }
}

TEST_F(ConnectorBase, InitWithoutOwnerMakesNothing)
{
    // After a failed Init the connectors must still answer queries: plugs read as null and the
    // metajunction list as empty.
    stConnectorLine line;
    EXPECT_FALSE(line.Init(nullptr));
    EXPECT_EQ(nullptr, line.GetEndPlug(0));
    stConnectorJunction junction;
    EXPECT_FALSE(junction.Init(nullptr));
    EXPECT_EQ(nullptr, junction.GetCentralPlug());
    EXPECT_TRUE(junction.GetMetaJunctions().empty());
}

TEST_F(ConnectorBase, TrackLengthOfAPatternTrack)
{
    ceEntity* entity = NewPieceEntity();
    // The base measure, which a line connector replaces by its section clipping.
    stOffsetConnector connector(stEConnectorKind_BUILDING, {});
    ASSERT_TRUE(connector.Init(OwnerOf(entity)));
    strPsJunction from;
    // The points are 3 and 4 apart in the plane, which gives 5. The heights differ by 45, so a
    // measure that included them would be far off.
    from.SetLocalPos(0.0f, 0.0f, 5.0f);
    strPsJunction to;
    to.SetLocalPos(3.0f, 4.0f, 50.0f);
    strPsTrack piece;
    piece.SetJunctions(&from, &to);
    // Plane distance only: heights do not count.
    EXPECT_FLOAT_EQ(5.0f, connector.GetPieceLength(&piece, 2));
    // End 1 placed one section further by the owner: (103, 4) from (0, 0).
    EXPECT_FLOAT_EQ(std::sqrt(103.0f * 103.0f + 16.0f),
                    stConnectorBase::GetTrackLengthBetween(&piece, 0, 1, &connector, &connector));
    connector.Exit();
}

TEST_F(ConnectorBase, ConnectorRegistryFollowsComponents)
{
    ceEntity* entity = NewPieceEntity();
    stPieceOwnerDouble* owner = OwnerOf(entity);
    stConnectorLine line;
    ASSERT_TRUE(line.Init(owner));
    // The connector is put on the owner before the component is announced, so an empty registry
    // afterwards is due to the kind of component and not to a missing connector.
    owner->m_pConnector = &line;
    // Only the position, line and junction components count.
    m_pTracks->OnComponentAdded(entity, owner);
    EXPECT_TRUE(m_pTracks->GetConnectors().empty());
    m_pTracks->OnComponentAdded(entity, LayoutsOf(entity));
    EXPECT_TRUE(m_pTracks->GetConnectors().empty());

    // The second argument gives this entity the sort of owner component that the registry accepts;
    // the first entity was made without it.
    ceEntity* road = NewPieceEntity(nullptr, true);
    stPieceOwnerDouble* roadOwner = OwnerOf(road);
    ASSERT_NE(nullptr, roadOwner);
    stConnectorLine other;
    ASSERT_TRUE(other.Init(roadOwner));
    roadOwner->m_pConnector = &other;
    m_pTracks->OnComponentAdded(road, roadOwner);
    ASSERT_EQ(1u, m_pTracks->GetConnectors().size());
    EXPECT_EQ(&other, m_pTracks->GetConnectors()[0]);
    // Removing a component that was never registered must leave the other entry alone.
    m_pTracks->OnComponentRemoved(entity, owner);
    EXPECT_EQ(1u, m_pTracks->GetConnectors().size());
    // The registry holds raw pointers to connectors that live on this stack frame, so the entry
    // has to be gone before the connector is closed.
    m_pTracks->OnComponentRemoved(road, roadOwner);
    EXPECT_TRUE(m_pTracks->GetConnectors().empty());
    other.Exit();
    line.Exit();
}
