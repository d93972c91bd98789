/*
 * Checks how connector plugs that lie at the same point are linked again: road ends to a building
 * entrance, and road ends to a junction. The fixture owns a small world with one junction and one
 * building and makes roads on demand, with both ends at the origin. A test moves the ends that
 * should stay out of the way, collects the plugs inside a box around the origin, and reconnects
 * them point by point. Links outlive the call, so a test that runs several cases drops them before
 * the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPlugReconnection.h"
#include "strPsPlug.h"
#include "strTrackPattern.h"

namespace
{
// An empty component, there just to be the owner that the building connector is initialised with.
class stReconnectOwner : public ceComponent
{};

// Roads, a junction and a building entrance, all at the origin unless moved.
class TransportNetworkReconnection : public sbSimTest
{
protected:
    // The world and its two component pools are set up before the junction component is created.
    // The entrance plug has to be in the pattern before BuildFromPattern, which makes the
    // connector's plugs from it; Door() relies on finding that plug at index 0.
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", 1);
        m_pWorld->AddPool<stCoTransportJunction>("STCOTRANSPORTJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE);
        m_pJunction = std::make_unique<stCoTransportJunction>();
        m_pJunction->OnCreate(nullptr, nullptr);
        auto* door = new strPsPlug();
        m_Pattern.m_vpPlugs.push_back(door);
        m_Building.Init(&m_Owner);
        m_Building.SetTrackPattern(&m_Pattern);
        m_Building.BuildFromPattern();
    }
    // Undoes SetUp from the inside out. Components get OnDestroy while their objects still exist,
    // the building connector is closed, and the world goes after the components that were made
    // while it was there.
    void TearDown() override
    {
        m_pJunction->OnDestroy();
        for (auto& line : m_vLines)
            line->OnDestroy();
        m_vLines.clear();
        m_Building.Exit();
        m_pJunction.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // Both ends start at the origin, so a road meets the junction and the entrance with both of
    // them unless the test moves one away. The returned reference stays good when more roads are
    // added, because the vector holds pointers and the roads themselves do not move.
    stCoTransportLine& NewRoad(u32 sections)
    {
        m_vLines.push_back(std::make_unique<stCoTransportLine>());
        stCoTransportLine& line = *m_vLines.back();
        line.OnCreate(nullptr, nullptr);
        line.EditSections(true).resize(sections);
        line.GetLineConnector()->GetEndPlug(0)->SetPosition(P3f(0, 0, 0));
        line.GetLineConnector()->GetEndPlug(1)->SetPosition(P3f(0, 0, 0));
        return line;
    }
    stConnectorJunction& Junction() { return *m_pJunction->GetJunctionConnector(); }
    stConnectorPlug& Door() { return *m_Building.GetPlug(0); }
    // Every plug of the connectors, its points sorted and unique, reconnected.
    void Reconnect(const oxVector<stConnectorBase*>& connectors)
    {
        oxVector<stConnectorPlug*> plugs;
        oxVector<P3f> points;
        // Smallest x and y, then largest x and y. Height plays no part in the box.
        const f32 box[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        stPlugReconnection::CollectPlugsInBox(connectors, plugs, points, box);
        // std::unique drops equal neighbours only, so the points must be sorted first. Three plugs
        // at the origin then give one point, and that meeting place is handled once.
        std::sort(points.begin(), points.end(), stPlugReconnection::PointLess);
        points.erase(std::unique(points.begin(), points.end()), points.end());
        stPlugReconnection::ReconnectPlugs(plugs, points);
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<stCoTransportJunction> m_pJunction;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vLines;
    stReconnectOwner m_Owner;
    strTrackPattern m_Pattern;
    stConnectorBuilding m_Building;
};
} // namespace

TEST_F(TransportNetworkReconnection, RoadEndOnAnEntrance)
{
    // An entrance takes a single road end, and only if its pattern plug attaches. When two ends
    // compete for it, neither the door nor the first end may be linked to the other.
    struct Case
    {
        const char* name;
        bool attaches;
        u32 roads;
        bool joined;
    };
    const Case cases[] = {
        {"entrance that attaches", true, 1, true},
        {"entrance that does not attach", false, 1, false},
        {"two road ends on the entrance", true, 2, false},
    };
    for (const Case& c : cases)
    {
        // The flag is changed on the pattern's plug after the building was built from it, and the
        // reconnection is expected to follow the new value.
        m_Pattern.m_vpPlugs[0]->SetIsAttach(c.attaches);
        Door().SetLinkedPlug(nullptr);
        Door().SetPosition(P3f(0, 0, 0));
        // Roads of earlier cases still exist and still lie at the origin, but they are not in this
        // list and so take no part.
        oxVector<stConnectorBase*> connectors = {&m_Building};
        std::vector<stConnectorPlug*> ends;
        for (u32 i = 0; i < c.roads; ++i)
        {
            stCoTransportLine& road = NewRoad(2);
            // The far end is moved out of the box, which leaves one end of each road at the
            // entrance.
            road.GetLineConnector()->GetEndPlug(1)->SetPosition(P3f(50, 0, 0));
            connectors.push_back(road.GetLineConnector());
            ends.push_back(road.GetLineConnector()->GetEndPlug(0));
        }
        Reconnect(connectors);
        // A link has to be seen from both sides, so door and road end are checked separately.
        EXPECT_EQ(c.joined, Door().GetLinkedPlug() == ends[0]) << c.name;
        EXPECT_EQ(c.joined, ends[0]->GetLinkedPlug() == &Door()) << c.name;
        // Unlinks the road ends as well; the door's side is cleared at the start of the next case.
        for (stConnectorPlug* end : ends)
            end->SetLinkedPlug(nullptr);
    }
}

TEST_F(TransportNetworkReconnection, RoadEndsOnAJunction)
{
    struct Case
    {
        u32 sections;
        bool bothPlugged;
    };
    // A one-piece road with both ends in the junction keeps its second end
    // out once the first is in; with two sections both go in.
    const Case cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases)
    {
        stCoTransportLine& road = NewRoad(c.sections);
        // An ordinary second road with one end in the junction. It must be linked in both cases,
        // whatever happens to the second end of the road under test.
        stCoTransportLine& other = NewRoad(2);
        other.GetLineConnector()->GetEndPlug(1)->SetPosition(P3f(80, 0, 0));
        Reconnect({&Junction(), road.GetLineConnector(), other.GetLineConnector()});
        EXPECT_EQ(&Junction(), road.GetLineConnector()->GetEndPlug(0)->GetLinkedConnector()) << c.sections;
        EXPECT_EQ(c.bothPlugged, road.GetLineConnector()->GetEndPlug(1)->GetLinkedConnector() == &Junction())
            << c.sections;
        EXPECT_EQ(&Junction(), other.GetLineConnector()->GetEndPlug(0)->GetLinkedConnector()) << c.sections;
        // Empties the junction again, so the next case does not start with the ends of this one
        // plugged in.
        for (stCoTransportLine* line : {&road, &other})
            for (u32 end = 0; end < 2; ++end)
                line->GetLineConnector()->GetEndPlug(end)->Disconnect();
    }
}

TEST_F(TransportNetworkReconnection, PlugsMeetOnlyAtTheExactPoint)
{
    stCoTransportLine& road = NewRoad(2);
    stConnectorPlug* end = road.GetLineConnector()->GetEndPlug(0);
    // Two different tests of position are compared. The box looks at x and y and includes its
    // border, so (1, 1, 5) is inside and x = 1.001 is not. Meeting at a point needs equal
    // coordinates in all three axes, and a height difference of 0.0001 is enough to miss.
    struct Case
    {
        P3f at;
        bool inBox;
        bool atPoint;
    };
    const Case cases[] = {
        {P3f(0, 0, 0), true, true},    {P3f(0, 0, 0.0001f), true, false}, {P3f(1, 1, 5), true, false},
        {P3f(-1, -1, 0), true, false}, {P3f(1.001f, 0, 0), false, false}, {P3f(0, -1.001f, 0), false, false},
    };
    for (const Case& c : cases)
    {
        end->SetPosition(c.at);
        // The other end stays far outside, so the number of plugs collected depends on the end
        // under test alone.
        road.GetLineConnector()->GetEndPlug(1)->SetPosition(P3f(50, 0, 0));
        oxVector<stConnectorPlug*> plugs;
        oxVector<P3f> points;
        const f32 box[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        stPlugReconnection::CollectPlugsInBox({road.GetLineConnector()}, plugs, points, box);
        EXPECT_EQ(c.inBox ? 1u : 0u, plugs.size()) << c.at.x << " " << c.at.y << " " << c.at.z;
        // The end is passed in directly, so the point test does not depend on what the box has let
        // through.
        const oxVector<stConnectorPlug*> candidates = {end};
        oxVector<stConnectorPlug*> here;
        stPlugReconnection::CollectPlugsAtPoint(candidates, P3f(0, 0, 0), here);
        EXPECT_EQ(c.atPoint ? 1u : 0u, here.size()) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    // Points are ordered by x, then y, then z; a later axis counts only when the earlier ones are
    // equal. Equal points compare false in the end, as std::sort requires of its ordering.
    EXPECT_TRUE(stPlugReconnection::PointLess(P3f(0, 5, 5), P3f(1, 0, 0)));
    EXPECT_TRUE(stPlugReconnection::PointLess(P3f(1, 0, 5), P3f(1, 1, 0)));
    EXPECT_TRUE(stPlugReconnection::PointLess(P3f(1, 1, 0), P3f(1, 1, 0.5f)));
    EXPECT_FALSE(stPlugReconnection::PointLess(P3f(1, 1, 0), P3f(1, 1, 0)));
}

// A road entity given another prototype through the entity manager (an upgrade) keeps its line
// component, its sections and the links of its ends.
TEST_F(TransportNetworkReconnection, ARoadKeepsItsLinksThroughAPrototypeChange)
{
    ceEntityManager entities;
    // The pattern names its component by the text under which SetUp registered the pool. Both
    // prototypes share the pattern, so the change is between two entities of the same make-up.
    ceEntityPattern* roads = m_pWorld->AddPattern("ROAD", {"STCOTRANSPORTLINE"});
    ceEntityPrototype* before = m_pWorld->AddPrototype(roads);
    ceEntityPrototype* after = m_pWorld->AddPrototype(roads);
    ceEntity road;
    ASSERT_TRUE(road.Init(before));
    auto* line = dynamic_cast<stCoTransportLine*>(road.GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, line);
    EXPECT_TRUE(line->IsKeptOnPrototypeChange());
    line->EditSections(true).resize(2);
    // This pointer and the one to the line are kept across the change. Comparing them afterwards
    // shows that the objects were kept and not replaced by equal ones.
    stConnectorLine* connector = line->GetLineConnector();
    connector->GetEndPlug(0)->SetPosition(P3f(0, 0, 0));
    connector->GetEndPlug(1)->SetPosition(P3f(60, 0, 0));
    // A second road meets it in the junction, which takes both ends.
    stCoTransportLine& other = NewRoad(2);
    // The far ends of both roads lie outside the box, at x = 60 and y = 80, so one end of each
    // goes into the junction.
    other.GetLineConnector()->GetEndPlug(1)->SetPosition(P3f(0, 80, 0));
    Reconnect({&Junction(), connector, other.GetLineConnector()});
    // The link must exist before the change, or the check after it would prove nothing.
    ASSERT_EQ(&Junction(), connector->GetEndPlug(0)->GetLinkedConnector());

    EXPECT_TRUE(entities.ChangePrototype(&road, after));
    EXPECT_EQ(after, road.GetPrototype());
    EXPECT_EQ(line, road.GetComponent(stCoTransportLine::E_COMPONENT_TYPE)) << "the same component";
    EXPECT_EQ(connector, line->GetLineConnector()) << "the same connector";
    EXPECT_EQ(2u, line->GetSectionCount(true));
    EXPECT_EQ(&Junction(), connector->GetEndPlug(0)->GetLinkedConnector()) << "the junction link stays";
    // Takes both roads out of the junction while the connectors still exist.
    for (stConnectorLine* each : {connector, other.GetLineConnector()})
        for (u32 end = 0; end < 2; ++end)
            each->GetEndPlug(end)->Disconnect();
    // This road belongs to the local entity and is not in m_vLines, so TearDown does not reach it
    // and the test has to destroy it.
    road.Destroy();
}
