/*
 * Tests how connectors are joined, taken apart and cleaned up: plugs attached to lines and
 * junctions, metajunctions merged and split at a plug, resets, and paths collected from
 * metatracks. Links are kept on both sides, so the tests look at the plug as well as the connector
 * after a change. Init creates the end or central plugs and Exit removes them, which makes Init
 * the first step before a plug is touched. Several connectors may share one owner component here,
 * as the tests compare pointers and not places.
 */
#include <cmath>

#include "cmBaseManager.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"

namespace
{
using ConnectorNetwork = stConnectorTest;

// Listens to the program-wide broadcasts as a manager.
class stBroadcastListener : public cmBaseManager
{
public:
    stBroadcastListener() { m_sName = "stBroadcastListener"; }
    // Adds one entry to each of the three lists per broadcast, so the same index describes the
    // same message. The data pointer is stored for comparison and not followed.
    void OnNotify(s32 type, s32 param, void* data) override
    {
        m_vTypes.push_back(type);
        m_vParams.push_back(param);
        m_vData.push_back(data);
    }
    std::vector<s32> m_vTypes;
    std::vector<s32> m_vParams;
    std::vector<void*> m_vData;
};

// A line whose end plug holds a metajunction with one metatrack of its own.
struct stLineWithLane
{
    stConnectorLine m_Line;
    // Not owned by this struct: the line receives the track in Build, so the pointer must not be
    // used after the line has dropped its metatracks.
    smtMetaTrack* m_pTrack = nullptr;

    // Init has to come first, because the end plug does not exist before it. The metajunction is
    // then made known to the plug, the line and the track, and the track to the metajunction;
    // merge and split rely on these links.
    void Build(ceComponent* owner, u32 end)
    {
        m_Line.Init(owner);
        stConnectorPlug* plug = m_Line.GetEndPlug(end);
        smtMetaJunction* junction = new smtMetaJunction();
        junction->Init(plug, smtMetaJunction::E_AT_PLUG, &m_Line);
        plug->SetMetaJunction(junction);
        m_Line.AddMetaJunction(junction);
        m_pTrack = new smtMetaTrack();
        m_pTrack->SetOwner(&m_Line);
        m_pTrack->SetEnds(junction, nullptr);
        junction->AddLane(m_pTrack);
        m_Line.AddMetaTrack(m_pTrack);
    }
};
} // namespace

// The two end plugs come first, at 0 and 1, and attached plugs follow from index 2. An index past
// the count gives null.
TEST_F(ConnectorNetwork, LinePlugsAndAttachments)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(entity)));
    ASSERT_EQ(2u, line.GetPlugCount());
    EXPECT_EQ(&line, line.GetPlug(0)->GetOwner());
    EXPECT_EQ(&line, line.GetPlug(1)->GetOwner());
    EXPECT_EQ(nullptr, line.GetPlug(2));
    stConnectorPlug building;
    line.AttachPlug(&building);
    EXPECT_EQ(&line, building.GetLinkedConnector());
    ASSERT_EQ(3u, line.GetPlugCount());
    EXPECT_EQ(&building, line.GetPlug(2));
    EXPECT_EQ(nullptr, line.GetPlug(3));
    // Called on the plug, yet it also takes the plug off the line's list, so the count falls from
    // 3 to 2.
    building.Disconnect();
    EXPECT_EQ(nullptr, building.GetLinkedConnector());
    EXPECT_EQ(2u, line.GetPlugCount());
    line.Exit();
    EXPECT_EQ(nullptr, line.GetEndPlug(0));
}

TEST_F(ConnectorNetwork, MergeAndSplitAtPlugs)
{
    ceEntity* entity = NewPieceEntity();
    stLineWithLane a;
    stLineWithLane b;
    // The lane of the first line hangs on its end plug 1 and that of the second on its end plug 0,
    // so the two plugs can meet as they would between neighbouring pieces.
    a.Build(OwnerOf(entity), 1);
    b.Build(OwnerOf(entity), 0);
    stConnectorPlug* own = a.m_Line.GetEndPlug(1);
    stConnectorPlug* other = b.m_Line.GetEndPlug(0);
    smtMetaJunction* shared = other->GetMetaJunction();

    // Without a metajunction on the other plug nothing happens.
    stConnectorPlug bare;
    // The refusal must leave the own metajunction in place, or the plug would lose its lane with
    // nothing to take it over.
    EXPECT_FALSE(a.m_Line.MergeJunctionAtPlug(own, &bare));
    EXPECT_NE(nullptr, own->GetMetaJunction());

    // The other plug's metajunction survives and takes over the lane, 1 + 1 = 2 lanes, while the
    // own one disappears from the plug and from the line. The track's end has to move too, or it
    // would point to the removed object.
    ASSERT_TRUE(a.m_Line.MergeJunctionAtPlug(own, other));
    EXPECT_EQ(nullptr, own->GetMetaJunction());
    EXPECT_TRUE(a.m_Line.GetMetaJunctions().empty());
    EXPECT_EQ(shared, a.m_pTrack->GetEnd(0));
    EXPECT_EQ(2u, shared->GetLanes().size());

    // A plug without its own metajunction merges trivially and changes nothing.
    const size_t lanes = shared->GetLanes().size();
    EXPECT_TRUE(a.m_Line.MergeJunctionAtPlug(own, other));
    EXPECT_EQ(lanes, shared->GetLanes().size());

    // Split gives the own plug its metajunction back, with only its own lanes.
    ASSERT_TRUE(a.m_Line.SplitJunctionAtPlug(own, other));
    smtMetaJunction* mine = own->GetMetaJunction();
    ASSERT_NE(nullptr, mine);
    EXPECT_TRUE(mine->Serves(own, smtMetaJunction::E_AT_PLUG));
    // The split moves the lane back by its owner: this line's track goes to the new metajunction,
    // and the other line's track stays as the single lane of the shared one.
    EXPECT_EQ(mine, a.m_pTrack->GetEnd(0));
    EXPECT_EQ(b.m_pTrack, shared->GetLanes()[0]);
    EXPECT_EQ(1u, shared->GetLanes().size());
    // Already split: refused.
    EXPECT_FALSE(a.m_Line.SplitJunctionAtPlug(own, other));

    // A line without metatracks never splits.
    stConnectorLine empty;
    empty.Init(OwnerOf(entity));
    EXPECT_FALSE(empty.SplitJunctionAtPlug(empty.GetEndPlug(0), other));
    // The refusal must not leave a newly made metajunction without lanes on the plug.
    EXPECT_EQ(nullptr, empty.GetEndPlug(0)->GetMetaJunction());
    empty.Exit();
    a.m_Line.Exit();
    b.m_Line.Exit();
}

TEST_F(ConnectorNetwork, ReleasedPlugWithoutPartnerNotifiesAndSplitsNothing)
{
    ceEntity* entity = NewPieceEntity();
    stBroadcastListener listener;
    // The listener has to be initialised before the plug changes, or it would miss the broadcast.
    ASSERT_TRUE(listener.Init());
    stLineWithLane a;
    a.Build(OwnerOf(entity), 0);
    stConnectorPlug building;
    a.m_Line.AttachPlug(&building);
    const size_t junctions = a.m_Line.GetMetaJunctions().size();
    // The plug has no linked partner, so the line lets it go and reports that once, with its owner
    // component as data. There is nothing to split, and the number of metajunctions stays as
    // counted before the call.
    a.m_Line.OnPlugChanged(&building);
    EXPECT_EQ(nullptr, building.GetLinkedConnector());
    EXPECT_EQ(2u, a.m_Line.GetPlugCount());
    ASSERT_EQ(1u, listener.m_vTypes.size());
    EXPECT_EQ(12, listener.m_vTypes[0]);
    EXPECT_EQ(0, listener.m_vParams[0]);
    EXPECT_EQ(OwnerOf(entity), listener.m_vData[0]);
    EXPECT_EQ(junctions, a.m_Line.GetMetaJunctions().size());
    // The listener lives on this stack frame, so it must leave the broadcasts before the test
    // returns.
    listener.Unregister();
    a.m_Line.Exit();
}

TEST_F(ConnectorNetwork, JunctionCentralPlugAndAttachedPlugs)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorJunction junction;
    ASSERT_TRUE(junction.Init(OwnerOf(entity)));
    stConnectorPlug* centre = junction.GetCentralPlug();
    // Unlike a line's end plugs, the central plug already has a metajunction after Init, and the
    // connector lists it.
    ASSERT_NE(nullptr, centre);
    ASSERT_NE(nullptr, centre->GetMetaJunction());
    EXPECT_TRUE(centre->GetMetaJunction()->Serves(centre, smtMetaJunction::E_AT_PLUG));
    EXPECT_EQ(1u, junction.GetMetaJunctions().size());
    centre->SetPosition(P3f(4.0f, 5.0f, 6.0f));

    stConnectorPlug east;
    stConnectorPlug south;
    stConnectorPlug west;
    east.SetDirection(P2f(1.0f, 0.0f));
    south.SetDirection(P2f(0.0f, -1.0f));
    west.SetDirection(P2f(-1.0f, 0.0f));
    // Attaching to a plug that is not the centre of this junction is ignored, so the count stays
    // at 1.
    stConnectorPlug notCentre;
    junction.AttachPlugTo(&south, &notCentre);
    EXPECT_EQ(1u, junction.GetPlugCount());
    junction.AttachPlugTo(&south, centre);
    junction.AttachPlug(&east);
    junction.AttachPlug(&west);
    // A second attach of the same plug adds nothing: the centre and three different plugs make 4.
    junction.AttachPlug(&west);
    ASSERT_EQ(4u, junction.GetPlugCount());
    EXPECT_EQ(centre, junction.GetPlug(0));
    EXPECT_EQ(&junction, south.GetLinkedConnector());
    // An attached plug takes over the position of the centre.
    EXPECT_EQ(P3f(4.0f, 5.0f, 6.0f), south.GetPosition());
    // The order goes by growing angle from 0 to a full turn: east at 0, west at 180 and south at
    // 270 degrees, not -90, which would put it first. The centre keeps index 0.
    junction.SortPlugsByAngle();
    EXPECT_EQ(&east, junction.GetPlug(1));
    EXPECT_EQ(&west, junction.GetPlug(2));
    EXPECT_EQ(&south, junction.GetPlug(3));
    EXPECT_EQ(nullptr, junction.GetPlug(4));
    // This index counts attached plugs without the centre, so it is one lower than the index for
    // GetPlug: west is 1 here and 2 there.
    EXPECT_EQ(1, junction.FindPlugIndex(&west));
    EXPECT_EQ(-1, junction.FindPlugIndex(&notCentre));

    // Changes the height alone and passes it on to the attached plugs, which would otherwise stay
    // at 6.
    junction.SetHeight(9.0f);
    EXPECT_EQ(P3f(4.0f, 5.0f, 9.0f), centre->GetPosition());
    EXPECT_EQ(P3f(4.0f, 5.0f, 9.0f), west.GetPosition());

    // The junction only forgets its side of a plug-to-plug link.
    stConnectorPlug partner;
    east.SetLinkedPlug(&partner);
    partner.SetLinkedPlug(&east);
    junction.UnlinkPlug(&east);
    EXPECT_EQ(nullptr, east.GetLinkedPlug());
    EXPECT_EQ(&east, partner.GetLinkedPlug());

    junction.DetachPlug(&west);
    EXPECT_EQ(nullptr, west.GetLinkedConnector());
    EXPECT_EQ(3u, junction.GetPlugCount());
    // South and east are still attached here, so Exit has to cope with plugs that were not
    // detached first.
    EXPECT_TRUE(junction.Exit());
    EXPECT_EQ(nullptr, junction.GetCentralPlug());
    EXPECT_TRUE(junction.GetMetaJunctions().empty());
}

// A central plug whose metajunction was taken resets without touching any lane.
TEST_F(ConnectorNetwork, JunctionExitWithABareCentralPlug)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorJunction junction;
    ASSERT_TRUE(junction.Init(OwnerOf(entity)));
    smtMetaJunction* taken = junction.GetCentralPlug()->GetMetaJunction();
    // The metajunction is known in two places, the connector's list and the central plug. Both
    // must forget it, or Exit would still reach it.
    junction.RemoveMetaJunction(taken);
    junction.GetCentralPlug()->SetMetaJunction(nullptr);
    smtMetaTrack elsewhere;
    // This track names the metajunction as both ends but is not among its lanes, so any change to
    // its ends would show that Exit followed a metajunction it no longer holds.
    elsewhere.SetEnds(taken, taken);
    EXPECT_TRUE(junction.Exit());
    EXPECT_EQ(taken, elsewhere.GetEnd(0));
    EXPECT_EQ(taken, elsewhere.GetEnd(1));
    // Once removed from the connector, the metajunction belongs to the test, which frees it after
    // the last comparison.
    delete taken;
}

// The junction's reset clears the ends of lanes that end in its centre.
TEST_F(ConnectorNetwork, JunctionExitLetsGoOfLanesAtItsCentre)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorJunction junction;
    ASSERT_TRUE(junction.Init(OwnerOf(entity)));
    smtMetaJunction* centre = junction.GetCentralPlug()->GetMetaJunction();
    smtMetaTrack lane;
    smtMetaJunction far;
    // Just end 1 lies at the centre. After Exit it is null, while end 0 still names the far
    // metajunction, so the two ends are cleared independently.
    lane.SetEnds(&far, centre);
    // The lane is not added to the junction's metatracks; it can be reached through the lane list
    // of the centre.
    centre->AddLane(&lane);
    EXPECT_TRUE(junction.Exit());
    EXPECT_EQ(&far, lane.GetEnd(0));
    EXPECT_EQ(nullptr, lane.GetEnd(1));
}

TEST_F(ConnectorNetwork, FindJunctionConnectorBetweenLines)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorJunction junction;
    ASSERT_TRUE(junction.Init(OwnerOf(entity)));
    stConnectorLine a;
    stConnectorLine b;
    stConnectorLine c;
    a.Init(OwnerOf(entity));
    b.Init(OwnerOf(entity));
    c.Init(OwnerOf(entity));
    // One plug of each line hangs on the same junction, and it does not matter which end of the
    // line that is.
    junction.AttachPlug(a.GetEndPlug(1));
    junction.AttachPlug(b.GetEndPlug(0));
    // c's plug faces a's begin plug directly: not a junction.
    c.GetEndPlug(1)->SetLinkedPlug(a.GetEndPlug(0));
    a.GetEndPlug(0)->SetLinkedPlug(c.GetEndPlug(1));
    struct Case
    {
        const stConnectorLine* m_pA;
        const stConnectorLine* m_pB;
        const stConnectorBase* m_pExpected;
    };
    // The answer does not depend on the order of the two lines. A direct link from plug to plug
    // gives null, and so does a missing second line.
    const Case cases[] = {
        {&a, &b, &junction}, {&b, &a, &junction}, {&a, &c, nullptr}, {&c, &a, nullptr}, {&a, nullptr, nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.m_pExpected, strTrackManager::FindJunctionConnectorBetween(k.m_pA, k.m_pB));
    a.Exit();
    b.Exit();
    c.Exit();
    junction.Exit();
}

TEST_F(ConnectorNetwork, ClearReleasesAttachedPlugsAndLanes)
{
    ceEntity* entity = NewPieceEntity();
    stLineWithLane a;
    a.Build(OwnerOf(entity), 0);
    stConnectorLine building;
    building.Init(OwnerOf(entity));
    a.m_Line.AttachPlug(building.GetEndPlug(0));
    ASSERT_NE(nullptr, a.m_Line.GetEndPlug(0)->GetMetaJunction());
    // A reset is less than an Exit: the two end plugs stay, while the attached plug, the
    // metatracks and the metajunctions go, so the count falls from 3 to 2.
    a.m_Line.ResetMetaObjects();
    EXPECT_EQ(2u, a.m_Line.GetPlugCount());
    // The freed metajunction is not left on the plug.
    EXPECT_EQ(nullptr, a.m_Line.GetEndPlug(0)->GetMetaJunction());
    // The plug belongs to the other line and lives on, so its link back to this line has to be
    // cleared as well.
    EXPECT_EQ(nullptr, building.GetEndPlug(0)->GetLinkedConnector());
    EXPECT_TRUE(a.m_Line.GetMetaTracks().empty());
    EXPECT_TRUE(a.m_Line.GetMetaJunctions().empty());
    building.Exit();
    a.m_Line.Exit();
}

TEST_F(ConnectorNetwork, CollectMetaTracksOfPath)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine listed;
    stConnectorLine extra;
    listed.Init(OwnerOf(entity));
    extra.Init(OwnerOf(entity));
    auto* a = new smtMetaTrack();
    auto* b = new smtMetaTrack();
    auto* c = new smtMetaTrack();
    listed.AddMetaTrack(a);
    listed.AddMetaTrack(b);
    extra.AddMetaTrack(c);
    stPath path;
    stPathNode2 node;
    // The second track gets no path on purpose; it must be missing from the result.
    a->AddPath(&path, node, nullptr);
    c->AddPath(&path, node, nullptr);
    m_pTracks->GetConnectors().push_back(&listed);
    oxVector<smtMetaTrack*> out;
    // The extra connector is searched although the registry does not list it, and its tracks come
    // after those of the listed ones.
    m_pTracks->CollectMetaTracksOfPath(&path, &extra, out);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(a, out[0]);
    EXPECT_EQ(c, out[1]);
    out.clear();
    m_pTracks->GetConnectors().push_back(&extra);
    m_pTracks->CollectMetaTracksOfPath(&path, &extra, out);
    EXPECT_EQ(2u, out.size()); // a listed extra is not asked twice
    // The registry belongs to the fixture and outlives these local lines, so their raw pointers
    // are taken out before the test ends.
    m_pTracks->GetConnectors().clear();
    listed.Exit();
    extra.Exit();
}

TEST_F(ConnectorNetwork, ResetMetaTracksDropsTheirPaths)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    line.Init(OwnerOf(entity));
    auto* a = new smtMetaTrack();
    auto* b = new smtMetaTrack();
    line.AddMetaTrack(a);
    line.AddMetaTrack(b);
    stPath first;
    stPath second;
    stPathNode2 node;
    a->AddPath(&first, node, nullptr);
    // The second path lies on both tracks. Three entries therefore give two collected paths, as a
    // path is listed once per connector.
    a->AddPath(&second, node, nullptr);
    b->AddPath(&second, node, nullptr);
    oxVector<stPath*> collected;
    line.CollectPaths(collected);
    ASSERT_EQ(2u, collected.size());
    // With false the metatracks themselves stay alive: both are still read below and have merely
    // lost their paths.
    line.ResetMetaTracks(false);
    EXPECT_TRUE(a->GetPaths().empty());
    EXPECT_TRUE(b->GetPaths().empty());
    EXPECT_FALSE(a->HasPath(&first));
    // Emptied first, so that the last check sees only what the second call adds.
    collected.clear();
    line.CollectPaths(collected);
    EXPECT_TRUE(collected.empty());
    line.Exit();
}
