// The demo city losing a junction while a citizen's path runs through it,
// and lines and junctions torn down in either order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "TestSupport/stDemoCity.h"
#include "stPath.h"

namespace
{
class TransportNetworkDemoJunctionRemoval : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        ASSERT_TRUE(PlaceGrid());
        m_pHouse = &PlaceBuilding(P3f(-15, 60, 0), P2f(-1, 0));
        m_pOffice = &PlaceBuilding(P3f(215, 140, 0), P2f(1, 0));
    }
    void TearDown() override
    {
        if (m_pWalker)
            m_pWalker->Clear(nullptr, false, false);
        m_pWalker.reset();
        stDemoCityKit::TearDown();
    }
    // The citizen's stored walk from the house to the office.
    stPath* StoreWalk()
    {
        stPFSearchParams params;
        params.m_pSrcConnector = m_pHouse;
        params.m_pDstConnector = m_pOffice;
        params.m_vuStartVehicles = {m_uPedestrian};
        params.m_fMaxCost = 100000.0f;
        oxVector<stPFMetaNode> results;
        params.m_pResults = &results;
        if (!m_pPathfinder->PFSearch(params) || results.empty())
            return nullptr;
        m_pWalker = std::make_unique<stPath>();
        m_pWalker->SetFromSearchResult(results.front(), false);
        m_pWalker->SetKind(stEPathKind_CITIZEN);
        return m_pWalker.get();
    }
    stCoTransportJunction* JunctionAt(f32 x, f32 y) const
    {
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        {
            P3f centre;
            junction->GetCenter(centre);
            if (centre.x == x && centre.y == y)
                return junction;
        }
        return nullptr;
    }
    static const void* CentreOf(stCoTransportJunction* junction)
    {
        return junction->GetJunctionConnector()->GetCentralPlug()->GetMetaJunction();
    }
    // Removes the line pieces one by one (the kit's removal).
    void RemoveLines(const std::vector<stCoTransportLine*>& lines, bool request)
    {
        for (stCoTransportLine* line : lines)
            RemoveLinePiece(line, request);
    }

    void ExpectWalkRoutedAroundRemovedJunction(bool request);

    stConnectorBuilding* m_pHouse = nullptr;
    stConnectorBuilding* m_pOffice = nullptr;
    std::unique_ptr<stPath> m_pWalker;
};
} // namespace

// The walk runs through the junction at (100, 50). The two pieces it does not
// take go first: the junction is rebuilt and the walk, mended, still crosses
// it. Then one of its own pieces goes and takes the junction with it: the walk
// is routed round and keeps nothing of the junction's metajunction or of the
// removed pieces' tracks.
TEST_F(TransportNetworkDemoJunctionRemoval, AWalkThroughAJunctionRemovedByTheNetworkUpdateGoesRoundIt)
{
    ExpectWalkRoutedAroundRemovedJunction(false);
}

TEST_F(TransportNetworkDemoJunctionRemoval, AWalkThroughAJunctionRemovedByDestroyRequestsGoesRoundIt)
{
    ExpectWalkRoutedAroundRemovedJunction(true);
}

void TransportNetworkDemoJunctionRemoval::ExpectWalkRoutedAroundRemovedJunction(bool request)
{
    stPath* walk = StoreWalk();
    ASSERT_NE(nullptr, walk);
    stCoTransportJunction* junction = JunctionAt(100.0f, 50.0f);
    ASSERT_NE(nullptr, junction);
    const void* centre = CentreOf(junction);
    const oxVector<stPathNode2>& before = walk->GetNodeList();
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [centre](const stPathNode2& node) {
        return node.m_pJunction == centre;
    })) << "the walk should cross the junction at (100, 50)";

    // The two pieces the walk does not take go first, so that it still
    // crosses the junction when one of its own pieces takes the junction with it.
    std::vector<stCoTransportLine*> unused;
    std::vector<stCoTransportLine*> used;
    for (stConnectorPlug* plug : junction->GetJunctionConnector()->GetAttachedPlugs())
    {
        auto* piece = dynamic_cast<stCoTransportLine*>(plug->GetOwner()->GetOwner());
        ASSERT_NE(nullptr, piece);
        const oxVector<smtMetaTrack*>& tracks = piece->GetConnector()->GetMetaTracks();
        const bool walked =
            std::any_of(tracks.begin(), tracks.end(), [walk](const smtMetaTrack* t) { return t->HasPath(walk); });
        (walked ? used : unused).push_back(piece);
    }
    ASSERT_EQ(2u, used.size());
    ASSERT_EQ(2u, unused.size());
    RemoveLines(unused, request);
    ASSERT_NE(nullptr, JunctionAt(100.0f, 50.0f));
    const oxVector<stPathNode2>& kept = walk->GetNodeList();
    ASSERT_TRUE(std::any_of(kept.begin(), kept.end(), [centre](const stPathNode2& node) {
        return node.m_pJunction == centre;
    })) << "the walk should still cross the junction";
    EXPECT_FALSE(walk->IsInvalid());
    RemoveLines({used.back()}, request);
    ASSERT_EQ(nullptr, JunctionAt(100.0f, 50.0f));

    std::set<const void*> liveJunctions;
    std::set<const void*> liveTracks;
    CollectLiveGraph(liveJunctions, liveTracks);
    const oxVector<stPathNode2>& after = walk->GetNodeList();
    for (size_t i = 0; i < after.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NE(centre, after[i].m_pJunction);
        EXPECT_EQ(1u, liveJunctions.count(after[i].m_pJunction));
        if (i + 1 < after.size())
        {
            EXPECT_EQ(1u, liveTracks.count(after[i].m_pMetaTrack));
        }
    }
    // The grid leaves other ways round: the walk is usable again.
    EXPECT_FALSE(walk->IsInvalid());
    EXPECT_GT(after.size(), 1u);
}

// Torn down without the transport manager, one side first: the junction no
// longer lists a destroyed line's end plug, and a line's end plug no longer
// names a destroyed junction's connector.
TEST_F(TransportNetworkDemoJunctionRemoval, WhicheverGoesFirstTheOtherForgetsTheLink)
{
    for (const bool lineFirst : {true, false})
    {
        SCOPED_TRACE(lineFirst ? "line first" : "junction first");
        stCoTransportJunction* junction = JunctionAt(lineFirst ? 100.0f : 150.0f, 100.0f);
        ASSERT_NE(nullptr, junction);
        stConnectorJunction* connector = junction->GetJunctionConnector();
        ASSERT_EQ(4u, connector->GetAttachedPlugs().size());
        stConnectorPlug* plug = connector->GetAttachedPlugs().front();
        auto* line = dynamic_cast<stCoTransportLine*>(plug->GetOwner()->GetOwner());
        ASSERT_NE(nullptr, line);
        const u32 end = line->GetPlug(0) == plug ? 0u : 1u;
        ASSERT_EQ(plug, line->GetPlug(end));
        if (lineFirst)
        {
            const void* gone = plug;
            m_pEntities->ReleaseEntity(line->GetEntity());
            const oxVector<stConnectorPlug*>& left = connector->GetAttachedPlugs();
            EXPECT_EQ(3u, left.size());
            EXPECT_EQ(left.end(),
                      std::find_if(left.begin(), left.end(), [gone](const stConnectorPlug* p) { return p == gone; }));
        }
        else
        {
            const void* gone = connector;
            m_pEntities->ReleaseEntity(junction->GetEntity());
            EXPECT_NE(gone, line->GetPlug(end)->GetLinkedConnector());
            EXPECT_EQ(nullptr, line->GetPlug(end)->GetLinkedConnector());
        }
    }
}
