#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "sltPsLayouts.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stCoTransportBuilding.h"
#include "stCoTransportLine.h"
#include "stConnectorBuilding.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"
#include "stJunctionOutline.h"
#include "stJunctionLinkKit.h"
#include "stJunctionTestKit.h"
#include "stPsTransportLine.h"
#include "stTransportSection.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackPattern.h"

namespace
{
// A building entity: its position with its connector, and an alert list.
class TransportNetworkBuildings : public stConnectorTest
{
protected:
    void SetUp() override
    {
        stConnectorTest::SetUp();
        NewPieceEntity(); // the entity manager
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        m_pWorld->AddPool<stCoTransportBuilding>("STCOTRANSPORTBUILDING", stCoTransportBuilding::E_COMPONENT_TYPE);
        m_pBuildingPattern = m_pWorld->AddPattern("BUILDING", {"SBCOENTITYPOSITION", "SACOSIMALERT"});
        m_pBareBuildingPattern = m_pWorld->AddPattern("BAREBUILDING", {"SBCOENTITYPOSITION"});
        m_pEntities->AddEntityPattern(m_pBuildingPattern);
        m_pEntities->AddEntityPattern(m_pBareBuildingPattern);
        BuildPattern();
    }

    // Door A at (5, 0) facing along x, door B at (-5, 2) facing along y, a
    // crossing point M at the centre: lanes A-M and M-B.
    void BuildPattern()
    {
        strTrackParams* road = m_pTracks->FindParams("Road");
        auto point = [&](f32 x, f32 y, strEJunctionClassType type = strEJunctionClassType_TRAFFIC) {
            auto* j = new strPsJunction();
            j->Init(type, P3f(x, y, 0.0f), 0, sbEDockingPos_NONE);
            m_Pattern.m_vpJunctions.push_back(j);
            return j;
        };
        auto door = [&](f32 x, f32 y, const P3f& direction) {
            auto* plug = new strPsPlug();
            plug->SetLocalPos(P3f(x, y, 0.0f));
            plug->SetLocalDir(direction);
            m_Pattern.m_vpPlugs.push_back(plug);
            return plug;
        };
        strPsPlug* a = door(5.0f, 0.0f, P3f(1, 0, 0));
        strPsPlug* b = door(-5.0f, 2.0f, P3f(0, 1, 0));
        a->AddJunction(point(6.0f, 3.0f));
        a->AddJunction(point(4.0f, -3.0f));
        strPsJunction* atA = point(5.0f, 0.0f);
        strPsJunction* middle = point(0.0f, 0.0f, strEJunctionClassType_TRAFFICSIDEWAY);
        strPsJunction* atB = point(-5.0f, 2.0f);
        auto lane = [&](strPsJunction* from, strPsJunction* to, strPsPlug* startPlug, strPsPlug* endPlug) {
            auto* track = new strPsTrack();
            track->SetJunctions(from, to);
            track->SetParams(road);
            from->AddTrack(track);
            to->AddTrack(track);
            m_Pattern.m_vpTracks.push_back(track);
            auto* prototype = new smtPsMetaLane();
            prototype->SetSingleTrack(track);
            prototype->m_aEnds[0].m_pPlug = startPlug;
            prototype->m_aEnds[0].m_pJunction = startPlug ? nullptr : from;
            prototype->m_aEnds[1].m_pPlug = endPlug;
            prototype->m_aEnds[1].m_pJunction = endPlug ? nullptr : to;
            track->SetMetaLane(prototype);
            m_Pattern.m_vpMetaLanes.push_back(prototype);
        };
        lane(atA, middle, a, nullptr);
        lane(middle, atB, nullptr, b);
    }

    sbCoEntityPosition* NewBuilding(bool alerts = true)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(alerts ? m_pBuildingPattern : m_pBareBuildingPattern);
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        position->SetPositionAndDirection(P3f(100.0f, 50.0f, 2.0f), P2f(0.0f, 1.0f));
        position->GetPlug()->SetTrackPattern(&m_Pattern);
        return position;
    }

    ceEntityPattern* m_pBuildingPattern = nullptr;
    ceEntityPattern* m_pBareBuildingPattern = nullptr;
    strTrackPattern m_Pattern;
};

bool stNearBy(const P3f& a, const P3f& b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}
} // namespace

TEST_F(TransportNetworkBuildings, DoorsLanesAndTracksComeFromThePattern)
{
    sbCoEntityPosition* position = NewBuilding();
    stConnectorBuilding& building = *position->GetPlug();
    building.RebuildFromPattern();
    ASSERT_EQ(2u, building.GetPlugCount());
    EXPECT_EQ(nullptr, building.GetPlug(2));
    // Facing +y: the building's x runs along +y, its y along -x.
    EXPECT_TRUE(stNearBy(P3f(100.0f, 55.0f, 2.0f), building.GetPlug(0)->GetPosition()));
    EXPECT_TRUE(stNearBy(P3f(98.0f, 45.0f, 2.0f), building.GetPlug(1)->GetPosition()));
    EXPECT_NEAR(1.0f, building.GetPlug(0)->GetDirection().y, 1e-5f);
    EXPECT_NEAR(-1.0f, building.GetPlug(1)->GetDirection().x, 1e-5f);
    EXPECT_EQ(0, building.IndexOfPlug(building.GetPlug(0)));
    EXPECT_EQ(building.GetPlug(1), building.FindPlugByPrototype(m_Pattern.GetPlugs()[1]));
    // Two door junctions and the crossing point (a sideway entry of the
    // pattern: a traffic metajunction); two metatracks.
    ASSERT_EQ(3u, building.GetMetaJunctions().size());
    EXPECT_EQ(building.GetPlug(0)->GetMetaJunction(), building.GetMetaJunctions()[0]);
    EXPECT_TRUE(building.GetMetaJunctions()[2]->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC));
    ASSERT_EQ(2u, building.GetMetaTracks().size());
    EXPECT_NEAR(5.0f, building.GetMetaTracks()[0]->GetLength(), 1e-4f);
    EXPECT_NEAR(std::sqrt(29.0f), building.GetMetaTracks()[1]->GetLength(), 1e-4f);
    EXPECT_FALSE(building.IsConnected(-1));
    P2f outward;
    ASSERT_TRUE(building.GetPlugDirection(outward));
    EXPECT_NEAR(1.0f, outward.y, 1e-5f);
    // Lane offsets across door A, along its direction.
    oxVector<f32> offsets;
    building.GetPlugLaneOffsets(building.GetPlug(0), offsets);
    ASSERT_EQ(2u, offsets.size());
    EXPECT_NEAR(1.0f, offsets[0], 1e-4f);
    EXPECT_NEAR(-1.0f, offsets[1], 1e-4f);
    // Two doors: not simple, with layer values.
    building.UpdateLayerValues();
    EXPECT_FALSE(building.IsSimple());
    EXPECT_NE(nullptr, building.GetLayerValues());
    building.DeleteMetaObjects();
    EXPECT_EQ(0u, building.GetPlugCount());
    EXPECT_TRUE(building.GetMetaJunctions().empty());
    EXPECT_TRUE(building.GetMetaTracks().empty());
    building.UpdateLayerValues();
    EXPECT_TRUE(building.IsSimple());
    EXPECT_EQ(nullptr, building.GetLayerValues());
}

// A building made in one place and then moved, as a placed building is made at the origin and
// then set where it was clicked: its free doors go with it (place, direction, the lane offsets
// measured at them), and a door joined to a partner plug stays on it until it lets go.
TEST_F(TransportNetworkBuildings, FreeDoorsGoWithTheirBuildingWhenItMoves)
{
    sbCoEntityPosition* position = NewBuilding();
    stConnectorBuilding& building = *position->GetPlug();
    building.RebuildFromPattern();
    ASSERT_EQ(2u, building.GetPlugCount());
    stConnectorPlug* doorA = building.GetPlug(0);
    stConnectorPlug* doorB = building.GetPlug(1);
    stConnectorPlug partner;
    partner.SetPosition(P3f(98.2f, 45.3f, 2.0f));
    building.AttachPlugTo(doorB, &partner);
    ASSERT_TRUE(stNearBy(partner.GetPosition(), doorB->GetPosition()));

    // Facing +x at (-150, 45, 0.5): door A's local (5, 0) and B's (-5, 2) in the new frame.
    position->SetPositionAndDirection(P3f(-150.0f, 45.0f, 0.5f), P2f(1.0f, 0.0f));
    EXPECT_TRUE(stNearBy(P3f(-145.0f, 45.0f, 0.5f), doorA->GetPosition()))
        << doorA->GetPosition().x << ", " << doorA->GetPosition().y << ", " << doorA->GetPosition().z;
    EXPECT_NEAR(1.0f, doorA->GetDirection().x, 1e-5f);
    EXPECT_NEAR(0.0f, doorA->GetDirection().y, 1e-5f);
    EXPECT_NEAR(0.0f, doorA->GetSide().x, 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(doorA->GetSide().y), 1e-5f);
    oxVector<f32> offsets;
    building.GetPlugLaneOffsets(doorA, offsets);
    ASSERT_EQ(2u, offsets.size());
    EXPECT_NEAR(1.0f, offsets[0], 1e-4f);
    EXPECT_NEAR(-1.0f, offsets[1], 1e-4f);
    EXPECT_TRUE(stNearBy(partner.GetPosition(), doorB->GetPosition()))
        << doorB->GetPosition().x << ", " << doorB->GetPosition().y << ", " << doorB->GetPosition().z;

    // Let go, door B follows the next move; turning in place moves the doors too.
    doorB->SetLinkedPlug(nullptr);
    partner.SetLinkedPlug(nullptr);
    position->SetDirection(P2f(0.0f, -1.0f));
    // Facing -y: the building's x runs along -y, its y along +x.
    EXPECT_TRUE(stNearBy(P3f(-150.0f, 40.0f, 0.5f), doorA->GetPosition()))
        << doorA->GetPosition().x << ", " << doorA->GetPosition().y;
    EXPECT_TRUE(stNearBy(P3f(-148.0f, 50.0f, 0.5f), doorB->GetPosition()))
        << doorB->GetPosition().x << ", " << doorB->GetPosition().y;
    EXPECT_NEAR(1.0f, doorB->GetDirection().x, 1e-5f);
}

TEST_F(TransportNetworkBuildings, UnpluggedAlertFollowsTheRoadRule)
{
    struct Case
    {
        const char* name;
        bool alerts;
        bool mustConnect;
        bool enabled;
        bool result;
        bool raised;
    };
    const Case cases[] = {
        {"must connect, not connected", true, true, true, false, true},
        {"need not connect", true, false, true, false, false},
        {"disabled", true, true, false, true, false},
        {"no alert list", false, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        sbPsEntityPosition section;
        section.m_bMustConnectToRoad = c.mustConnect;
        sbCoEntityPosition* position = NewBuilding(c.alerts);
        position->SetSection(&section);
        position->GetPlug()->RebuildFromPattern();
        ceEntity* entity = position->GetEntity();
        auto* alerts = c.alerts ? dynamic_cast<saCoSimAlert*>(entity->GetComponentByName("SACOSIMALERT")) : nullptr;
        ASSERT_EQ(c.alerts, alerts != nullptr) << c.name;
        static const oxFixedString s_Name("BuildingUnplugged");
        if (alerts)
            alerts->Add(s_Name, nullptr);
        position->SetEnabled(c.enabled);
        EXPECT_EQ(c.result, position->GetPlug()->CheckConnection()) << c.name;
        if (alerts)
        {
            EXPECT_EQ(c.raised, alerts->Find(s_Name, nullptr) >= 0) << c.name;
        }
        position->SetSection(nullptr);
    }
}

TEST_F(TransportNetworkBuildings, SnapDistanceSeesOnlyRoadsInFront)
{
    struct Case
    {
        const char* name;
        P2f a;
        P2f b;
        f32 best;
        f32 expected; // FLT_MAX: not a candidate
        bool slanted;
    };
    // The door at the origin faces +y.
    const Case cases[] = {
        {"road across, 25 ahead", P2f(-50, 25), P2f(50, 25), FLT_MAX, 625.0f, false},
        {"road across, 26 ahead", P2f(-50, 26), P2f(50, 26), FLT_MAX, 676.0f, false},
        {"road behind", P2f(-50, -25), P2f(50, -25), FLT_MAX, FLT_MAX, true},
        {"seen between 5 and 45 degrees only", P2f(10, 5), P2f(20, 5), FLT_MAX, 125.0f, true},
        {"seen below 5 degrees", P2f(100, 4), P2f(200, 4), FLT_MAX, FLT_MAX, true},
        {"no better than the best", P2f(-50, 25), P2f(50, 25), 625.0f, FLT_MAX, false},
    };
    for (const Case& c : cases)
    {
        bool slanted = false;
        const f32 d = stConnectorBuilding::ComputeSnapDistance(slanted, P2f(0, 0), c.a, c.b, c.best, P2f(0, 1));
        EXPECT_NEAR(c.expected == FLT_MAX ? 0.0f : c.expected, d == FLT_MAX ? 0.0f : d, 1e-3f) << c.name;
        EXPECT_EQ(c.expected == FLT_MAX, d == FLT_MAX) << c.name;
        if (c.best == FLT_MAX)
        {
            EXPECT_EQ(c.slanted, slanted) << c.name;
        }
    }
}

TEST_F(TransportNetworkBuildings, SectionRunIsOnePieceOfTheLine)
{
    // Pieces: [0], [1, 2, 3] split in thirds, [4].
    const oxVector<f32> starts = {0.0f, 0.0f, 0.33f, 0.66f, 0.0f};
    const oxVector<f32> ends = {1.0f, 0.33f, 0.66f, 1.0f, 1.0f};
    struct Case
    {
        u32 section;
        std::vector<u32> run;
    };
    const Case cases[] = {{0, {0}}, {1, {1, 2, 3}}, {2, {2, 3, 1}}, {3, {3, 2, 1}}, {4, {4}}, {5, {}}};
    for (const Case& c : cases)
    {
        oxVector<u32> run;
        stConnectorBuilding::CollectSectionRun(c.section, starts, ends, run);
        EXPECT_EQ(c.run, std::vector<u32>(run.begin(), run.end())) << c.section;
    }
}

TEST_F(TransportNetworkBuildings, TransportBuildingMarksAndSavesNothing)
{
    ceEntityPattern* pattern = m_pWorld->AddPattern("ROADBUILDING", {"SBCOENTITYPOSITION", "STCOTRANSPORTBUILDING"});
    m_pEntities->AddEntityPattern(pattern);
    ceEntity* entity = m_pEntities->CreateEntity(m_pWorld->AddPrototype(pattern), true);
    auto* marker = dynamic_cast<stCoTransportBuilding*>(entity->GetComponent(stCoTransportBuilding::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, marker);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    EXPECT_TRUE(marker->Serialize(*out, &save));
    EXPECT_EQ(0u, out->GetSize());
}

// A line prototype's pattern decides whether a building door may join it:
// a shared vehicle type, and with the offset check each lane of the door
// within 0.65 of a lane of the pattern's begin plug.
TEST_F(TransportNetworkBuildings, DoorsJoinLinesOfMatchingPatterns)
{
    sbCoEntityPosition* position = NewBuilding();
    stConnectorBuilding& building = *position->GetPlug();
    building.RebuildFromPattern();
    // Door A's lanes lie 1 and -1 along its direction.
    stConnectorPlug* door = building.GetPlug(0);
    strPsPlug* lanes = Pattern("TwoLanes")->GetPlug(strEPlugType_BEGIN, false);
    ASSERT_NE(nullptr, lanes);
    ASSERT_EQ(2u, lanes->GetJunctions().size());
    stConnectorPlug endPlug;
    sbPsEntityPosition section;
    position->SetSection(&section);
    const struct
    {
        const char* name;
        const char* layout; // null: no LAYOUTS section
        bool fromPattern;   // false: a plug made from no plug definition
        f32 firstLaneY;     // the pattern's first lane point; the second stays at 1
        bool check;
        bool mustMatch;
        bool result;
    } cases[] = {
        {"an end plug always connects", nullptr, false, -1.0f, true, true, true},
        {"no layout section", nullptr, true, -1.0f, false, true, false},
        {"unknown pattern: the walkway fallback shares no type", "Nowhere", true, -1.0f, false, true, false},
        {"shared type, no check", "Complete", true, -1.0f, false, true, true},
        {"pieces without track connection do not count", "RampOnly", true, -1.0f, false, true, false},
        {"lanes on the pattern's", "TwoLanes", true, -1.0f, true, true, true},
        {"one lane 0.65 off", "TwoLanes", true, -1.65f, true, true, true},
        {"one lane 0.66 off", "TwoLanes", true, -1.66f, true, true, false},
        {"tracks need not match", "TwoLanes", true, -1.66f, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        lanes->GetJunctions()[0]->SetLocalPos(0.0f, c.firstLaneY, 0.0f);
        lanes->GetJunctions()[1]->SetLocalPos(0.0f, 1.0f, 0.0f);
        section.m_bPlugValidationMustMatchTracks = c.mustMatch;
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pLinePattern);
        if (c.layout)
        {
            auto* layouts = new sltPsLayouts();
            layouts->m_vLayoutFiles.push_back(oxString(c.layout));
            prototype->AddSection(layouts);
        }
        EXPECT_EQ(c.result, stConnectorLine::CanConnectPlug(c.fromPattern ? door : &endPlug, prototype, 0, c.check));
    }
    position->SetSection(nullptr);
}

// Each route alert of the route manager: raised on an enabled building that
// must reach a road when some door carries its vehicles and none of those
// doors is linked.
TEST_F(TransportNetworkBuildings, RouteAlertsFollowTheDoorsThatCarryTheirVehicles)
{
    stTransportRouteManager routes;
    routes.SetConfigFile(stTransportRouteManager::s_szConfigFile);
    ASSERT_TRUE(routes.LoadConfig());
    static const oxFixedString s_Road("BuildingNoRoadAccess");
    static const oxFixedString s_Metro("BuildingNoMetroAccess");
    const struct
    {
        const char* name;
        bool mustConnect;
        bool enabled;
        bool linkDoorA; // door A carries cars and buses
        bool linkDoorB;
        bool roadAlert;
    } cases[] = {
        {"no door linked", true, true, false, false, true},
        {"door B linked (it carries cars too)", true, true, false, true, false},
        {"door A linked", true, true, true, false, false},
        {"need not connect", false, true, false, false, false},
        {"disabled", true, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sbPsEntityPosition section;
        section.m_bMustConnectToRoad = c.mustConnect;
        sbCoEntityPosition* position = NewBuilding();
        position->SetSection(&section);
        stConnectorBuilding& building = *position->GetPlug();
        building.RebuildFromPattern();
        stConnectorLine road;
        stConnectorPlug partners[2];
        for (stConnectorPlug& partner : partners)
            partner.SetOwner(&road);
        if (c.linkDoorA)
            building.GetPlug(0)->SetLinkedPlug(&partners[0]);
        if (c.linkDoorB)
            building.GetPlug(1)->SetLinkedPlug(&partners[1]);
        auto* alerts = dynamic_cast<saCoSimAlert*>(position->GetEntity()->GetComponentByName("SACOSIMALERT"));
        ASSERT_NE(nullptr, alerts);
        // Stale ones go whatever the check finds.
        alerts->Add(s_Road, nullptr);
        alerts->Add(s_Metro, nullptr);
        position->SetEnabled(c.enabled);
        building.CheckConnection();
        EXPECT_EQ(c.roadAlert, alerts->Find(s_Road, nullptr) >= 0);
        // No door carries a vehicle of the metro alert (the kit knows no metro).
        EXPECT_LT(alerts->Find(s_Metro, nullptr), 0);
        building.GetPlug(0)->SetLinkedPlug(nullptr);
        building.GetPlug(1)->SetLinkedPlug(nullptr);
        position->SetSection(nullptr);
    }
}

namespace
{
// A road along x at height y from x -100 to 300 (or the given ends), 20
// wide, in one section; one metatrack of one car lane between its end plugs.
class stSideRoad
{
public:
    stSideRoad(f32 y, strTrackParams* params, f32 fromX = -100.0f, f32 toX = 300.0f)
    {
        m_Prototype.m_vDimension = P2f(40.0f, 20.0f);
        EXPECT_TRUE(m_Line.OnCreate(nullptr, nullptr));
        m_Line.SetPrototypeSection(&m_Prototype);
        stTransportSection section;
        section.SetStart(P3f(fromX, y, 2.0f));
        section.SetDirection(P2f(1.0f, 0.0f));
        section.SetBorder(P2f(0.0f, 1.0f));
        section.SetBorderScale(1.0f);
        section.SetLength(toX - fromX);
        section.SetType(stETransportSectionType_NONE);
        section.SetLayoutStart(0.0f);
        section.SetLayoutEnd(1.0f);
        m_Line.EditSections(false).push_back(section);
        m_Line.EditSections(true).push_back(section);
        stConnectorLine& connector = *m_Line.GetLineConnector();
        connector.GetEndPlug(0)->SetPosition(P3f(fromX, y, 2.0f));
        connector.GetEndPlug(1)->SetPosition(P3f(toX, y, 2.0f));
        smtMetaJunction* ends[2];
        for (u32 end = 0; end < 2; ++end)
        {
            ends[end] = new smtMetaJunction();
            ends[end]->Init(connector.GetEndPlug(end), smtMetaJunction::E_AT_PLUG, &connector);
            connector.AddMetaJunction(ends[end]);
        }
        m_pTrack = new smtMetaTrack();
        m_pTrack->SetOwner(&connector);
        m_pTrack->SetEnds(ends[0], ends[1]);
        m_pTrack->AddLane(nullptr, 0);
        m_pTrack->GetLane(0)->SetParams(params);
        connector.AddMetaTrack(m_pTrack);
    }
    stConnectorLine& Connector() { return *m_Line.GetLineConnector(); }
    sclCollisionShape* Shape() { return m_Line.GetCollisionShape(); }
    const stCoTransportLine& Line() const { return m_Line; }
    smtMetaTrack* Track() const { return m_pTrack; }

private:
    stPsTransportLine m_Prototype;
    stCoTransportLine m_Line;
    smtMetaTrack* m_pTrack = nullptr;
};
} // namespace

// Free doors attach beside the road in front of them when its outline lies
// within 25. Door A stands at (100, 55) facing +y, door B at (98, 45)
// facing -x; the roads are 20 wide.
TEST_F(TransportNetworkBuildings, FreeDoorsAttachBesideRoadsInFrontOfThem)
{
    ceEntityPattern* marked =
        m_pWorld->AddPattern("MARKEDBUILDING", {"SBCOENTITYPOSITION", "SACOSIMALERT", "STCOTRANSPORTBUILDING"});
    m_pEntities->AddEntityPattern(marked);
    strTrackParams* road = m_pTracks->FindParams("Road");
    const struct
    {
        const char* name;
        f32 roadY;
        strEPlugAttachment ruleA;
        bool marker;     // the entity is a transport building
        bool snapAround; // "EntityPosition/AllowSnapAround"
        bool roadBuilding;
        bool attachedA;
        bool attachedB;
    } cases[] = {
        {"road 25 ahead of door A", 90.0f, strEPlugAttachment_DEFAULT, false, true, false, true, false},
        {"road 26 ahead of door A", 91.0f, strEPlugAttachment_DEFAULT, false, true, false, false, false},
        {"road behind door A, ahead of door B", 25.0f, strEPlugAttachment_DEFAULT, false, true, false, false, true},
        {"door A needs a link of its own", 90.0f, strEPlugAttachment_REQUIRES_ATTACHLINK, false, true, false, false,
         false},
        {"door A asks for a sideway link", 90.0f, strEPlugAttachment_REQUIRES_SIDEWAYLINK, false, true, true, true,
         false},
        {"a road building keeps its default doors", 90.0f, strEPlugAttachment_DEFAULT, false, true, true, false, false},
        {"a transport building that may not snap around", 90.0f, strEPlugAttachment_DEFAULT, true, false, false, false,
         false},
        {"not marked, may not snap around", 90.0f, strEPlugAttachment_DEFAULT, false, false, false, true, false},
        {"marked, may snap around", 90.0f, strEPlugAttachment_DEFAULT, true, true, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Pattern.m_vpPlugs[0]->m_ePlugAttachment = c.ruleA;
        sbPsEntityPosition section;
        section.m_bAllowSnapAround = c.snapAround;
        section.m_bRoadBuilding = c.roadBuilding;
        sbCoEntityPosition* position = NewBuilding();
        if (c.marker)
        {
            ceEntity* entity = m_pEntities->CreateEntity(m_pWorld->AddPrototype(marked), true);
            position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
            position->SetPositionAndDirection(P3f(100.0f, 50.0f, 2.0f), P2f(0.0f, 1.0f));
            position->GetPlug()->SetTrackPattern(&m_Pattern);
        }
        position->SetSection(&section);
        stConnectorBuilding& building = *position->GetPlug();
        building.RebuildFromPattern();
        stSideRoad side(c.roadY, road);
        const stConnectorBuilding::ShapeList shapes = {side.Shape()};
        // Without its own shape a building attaches nothing.
        EXPECT_FALSE(building.AttachToNetwork(&shapes, nullptr));
        position->CreateCollisionShape();
        ASSERT_TRUE(building.AttachToNetwork(&shapes, nullptr));
        const bool attached[2] = {c.attachedA, c.attachedB};
        for (u32 door = 0; door < 2; ++door)
        {
            stConnectorPlug* plug = building.GetPlug(door);
            EXPECT_EQ(attached[door], plug->GetConnectedConnector() == &side.Connector()) << door;
            const smtMetaJunction* junction = plug->GetMetaJunction();
            const bool onRoad = junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC) &&
                                static_cast<const strJunctionTraffic*>(junction)->GetMetaTrack() == side.Track();
            EXPECT_EQ(attached[door], onRoad) << door;
            if (onRoad)
            {
                EXPECT_NEAR(door == 0 ? 200.0f : 198.0f,
                            static_cast<const strJunctionTraffic*>(junction)->GetDistance(), 1e-3f);
            }
        }
        EXPECT_EQ((size_t)(c.attachedA + c.attachedB), side.Track()->GetIntermediates().size());
        EXPECT_EQ(c.attachedA || c.attachedB, building.IsConnected(-1));
        // Resetting lets every door go.
        building.ResetMetaObjects();
        for (u32 door = 0; door < 2; ++door)
            EXPECT_EQ(nullptr, building.GetPlug(door)->GetConnectedConnector()) << door;
        EXPECT_TRUE(side.Track()->GetIntermediates().empty());
        EXPECT_FALSE(building.IsConnected(-1));
        position->SetSection(nullptr);
    }
    m_Pattern.m_vpPlugs[0]->m_ePlugAttachment = strEPlugAttachment_DEFAULT;
}

// A door that lets go: the road forgets it and the building is unplugged.
TEST_F(TransportNetworkBuildings, ADoorThatLetsGoLeavesTheRoad)
{
    sbPsEntityPosition section;
    sbCoEntityPosition* position = NewBuilding();
    position->SetSection(&section);
    position->SetEnabled(true);
    position->CreateCollisionShape();
    stConnectorBuilding& building = *position->GetPlug();
    building.RebuildFromPattern();
    stSideRoad side(90.0f, m_pTracks->FindParams("Road"));
    stConnectorBuilding::ShapeList shapes = {side.Shape()};
    building.BuildMetaObjects(&shapes);
    auto* alerts = dynamic_cast<saCoSimAlert*>(position->GetEntity()->GetComponentByName("SACOSIMALERT"));
    static const oxFixedString s_Unplugged("BuildingUnplugged");
    ASSERT_TRUE(building.IsConnected(-1));
    EXPECT_LT(alerts->Find(s_Unplugged, nullptr), 0);
    building.OnPlugChanged(building.GetPlug(0));
    EXPECT_EQ(nullptr, building.GetPlug(0)->GetConnectedConnector());
    EXPECT_TRUE(side.Track()->GetIntermediates().empty());
    EXPECT_TRUE(side.Connector().GetAttachedPlugs().empty());
    EXPECT_GE(alerts->Find(s_Unplugged, nullptr), 0);
    position->SetSection(nullptr);
}

// The reachable lines of every free door, nearest first. Door B sees the
// road 45 away (35 from its outline): it has no candidate, and door A's stays.
TEST_F(TransportNetworkBuildings, ReachableLinesKeepTheDoorsThatFoundOne)
{
    sbCoEntityPosition* position = NewBuilding();
    stConnectorBuilding& building = *position->GetPlug();
    building.RebuildFromPattern();
    stSideRoad side(90.0f, m_pTracks->FindParams("Road"));
    const stConnectorBuilding::ShapeList shapes = {side.Shape()};
    oxVector<stConnectorBuilding::AttachCandidate> found;
    EXPECT_FALSE(building.CollectReachableLines(&shapes, found));
    position->CreateCollisionShape();
    ASSERT_TRUE(building.CollectReachableLines(&shapes, found));
    ASSERT_EQ(1u, found.size());
    EXPECT_NEAR(625.0f, found[0].m_fDistanceSq, 1e-2f);
    EXPECT_EQ(side.Track(), found[0].m_pMetaTrack);
    EXPECT_NEAR(200.0f, found[0].m_fPosition, 1e-3f);
    // Nothing in the network changed.
    EXPECT_EQ(nullptr, building.GetPlug(0)->GetConnectedConnector());
    EXPECT_TRUE(side.Track()->GetIntermediates().empty());
    // Door B alone: its list is emptied.
    oxVector<stConnectorBuilding::AttachCandidate> doorB;
    EXPECT_FALSE(stConnectorBuilding::CollectAttachCandidates(doorB, building.GetPlug(1)->GetPosition(),
                                                              side.Connector(), oxVector<u32>()));
    EXPECT_TRUE(doorB.empty());
}

// The quarter turn under which the doors see the most road lanes. Door A
// sits at local (5, 0) facing +x, door B at (-5, 2) facing +y; the building
// stands at (100, 50) facing +y. A road north at y 75 is reached by both
// doors under turns 0 and 3, by one under 1 and 2; a road south at y 25 by
// both under turns 1 and 2, by one under 0 and 3.
TEST_F(TransportNetworkBuildings, BestRotationReachesTheMostLanes)
{
    const struct
    {
        const char* name;
        f32 roadY;
        bool preferred;
        P2f direction;
        u32 expected;
    } cases[] = {
        {"north, the last of the best", 75.0f, false, P2f(0.0f, 0.0f), 3},
        {"north, turns facing east marked", 75.0f, true, P2f(1.0f, 0.0f), 3},
        {"north, turns facing west marked", 75.0f, true, P2f(-1.0f, 0.0f), 0},
        {"south, the last of the best", 25.0f, false, P2f(0.0f, 0.0f), 2},
        {"south, turns facing west marked", 25.0f, true, P2f(-1.0f, 0.0f), 1},
        // Every turn ties at nothing: the last one, or the last marked one.
        {"no road within reach", 300.0f, false, P2f(0.0f, 0.0f), 3},
        {"no road, turns facing west marked", 300.0f, true, P2f(-1.0f, 0.0f), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sbCoEntityPosition* position = NewBuilding();
        stConnectorBuilding& building = *position->GetPlug();
        building.RebuildFromPattern();
        stSideRoad side(c.roadY, m_pTracks->FindParams("Road"));
        const stConnectorBuilding::ShapeList shapes = {side.Shape()};
        const P2f* preferred = c.preferred ? &c.direction : nullptr;
        // Without its own shape the building keeps its turn.
        EXPECT_EQ(0u, building.FindBestRotation(&shapes, preferred));
        position->CreateCollisionShape();
        EXPECT_EQ(c.expected, building.FindBestRotation(&shapes, preferred));
        // Nothing in the network changed.
        EXPECT_TRUE(side.Track()->GetIntermediates().empty());
    }
}

// A road seen only at a slant weighs a tenth. One door at local (5, 0)
// facing local +x; the building stands at (100, 50) facing +y, so the door
// stands at (100, 55) facing north under turn 0, (95, 50) facing west under
// turn 1, (100, 45) facing south under turn 2 and (105, 50) facing east under
// turn 3. A short road from x 90 to 110 lies straight ahead of one turn and
// is seen only between 5 and 45 degrees from the doors of the two side turns.
TEST_F(TransportNetworkBuildings, BestRotationWeighsASlantedRoadATenth)
{
    strTrackPattern single;
    auto* door = new strPsPlug();
    door->SetLocalPos(P3f(5.0f, 0.0f, 0.0f));
    door->SetLocalDir(P3f(1.0f, 0.0f, 0.0f));
    single.m_vpPlugs.push_back(door);
    const struct
    {
        const char* name;
        f32 roadY;
        u32 lanes;
        // Turn 0 or 2 sees the road straight ahead (score: the lanes), turns 1
        // and 3 at a slant (a tenth each): the straight turn wins; at full
        // weight the last of the three equal scores would.
        u32 expected;
    } cases[] = {
        {"north of the building", 70.0f, 1, 0},
        {"south of the building", 30.0f, 1, 2},
        {"north, three lanes", 70.0f, 3, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sbCoEntityPosition* position = NewBuilding();
        stConnectorBuilding& building = *position->GetPlug();
        building.SetTrackPattern(&single);
        building.RebuildFromPattern();
        ASSERT_EQ(1u, building.GetPlugCount());
        position->CreateCollisionShape();
        stSideRoad side(c.roadY, m_pTracks->FindParams("Road"), 90.0f, 110.0f);
        for (u32 i = 1; i < c.lanes; ++i)
        {
            side.Track()->AddLane(nullptr, 0);
            side.Track()->GetLane(i)->SetParams(m_pTracks->FindParams("Road"));
        }
        const stConnectorBuilding::ShapeList shapes = {side.Shape()};
        // Each side turn reaches the road, at a slant.
        for (const P2f& facing : {P2f(-1.0f, 0.0f), P2f(1.0f, 0.0f)})
        {
            bool slanted = false;
            const P2f at(100.0f + facing.x * 5.0f, 50.0f);
            EXPECT_NE(FLT_MAX, stConnectorBuilding::ComputeSnapDistance(slanted, at, P2f(90.0f, c.roadY),
                                                                        P2f(110.0f, c.roadY), FLT_MAX, facing));
            EXPECT_TRUE(slanted);
        }
        EXPECT_EQ(c.expected, building.FindBestRotation(&shapes, nullptr));
        // Marking the east turn does not outweigh the straight one.
        const P2f east(1.0f, 0.0f);
        EXPECT_EQ(c.expected, building.FindBestRotation(&shapes, &east));
        building.DeleteMetaObjects();
        building.SetTrackPattern(&m_Pattern);
    }
}

// The side of the door whose first matching junction shares vehicles with
// most lanes of the line. Door A's pattern junctions list no tracks; each
// door gets one more junction listing one track of the given kind.
TEST_F(TransportNetworkBuildings, BestSideFollowsTheDoorWithMostSharedLanes)
{
    strPsTrack tracks[2];
    for (u32 door = 0; door < 2; ++door)
    {
        auto* junction = new strPsJunction();
        junction->Init(strEJunctionClassType_TRAFFIC, P3f(0.0f, 0.0f, 0.0f), 0, sbEDockingPos_NONE);
        junction->AddTrack(&tracks[door]);
        m_Pattern.m_vpJunctions.push_back(junction);
        m_Pattern.m_vpPlugs[door]->AddJunction(junction);
    }
    sbCoEntityPosition* position = NewBuilding();
    stConnectorBuilding& building = *position->GetPlug();
    building.RebuildFromPattern();
    const struct
    {
        const char* name;
        const char* trackA; // null: the junction lists no vehicle
        const char* trackB;
        P3f directionA;
        std::vector<const char*> lanes;
        u32 expected;
    } cases[] = {
        {"no door shares a vehicle", nullptr, nullptr, P3f(1, 0, 0), {"Road"}, 0},
        {"door A facing +x", "Road", nullptr, P3f(1, 0, 0), {"Road"}, 3},
        {"door A facing -x", "Road", nullptr, P3f(-1, 0, 0), {"Road"}, 1},
        {"door A facing -y", "Road", nullptr, P3f(0, -1, 0), {"Road"}, 0},
        {"door A mostly +y", "Road", nullptr, P3f(0.6f, 0.8f, 0), {"Road"}, 2},
        {"door A between +y and +x", "Road", nullptr, P3f(0.5f, 0.5f, 0), {"Road"}, 2},
        {"door B shares two lanes", "Walk", "Road", P3f(1, 0, 0), {"Road", "Road"}, 2},
        {"one lane each: the first door", "Road", "Road", P3f(1, 0, 0), {"Road", "Walk"}, 3},
        {"door B shares more lanes", "Road", "Walk", P3f(1, 0, 0), {"Road", "Walk", "Walk"}, 2},
        {"lanes that join no track", "Road", "Road", P3f(1, 0, 0), {"Ramp"}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tracks[0].SetParams(c.trackA ? m_pTracks->FindParams(c.trackA) : nullptr);
        tracks[1].SetParams(c.trackB ? m_pTracks->FindParams(c.trackB) : nullptr);
        m_Pattern.m_vpPlugs[0]->SetLocalDir(c.directionA);
        stSideRoad side(90.0f, m_pTracks->FindParams(c.lanes[0]));
        for (size_t i = 1; i < c.lanes.size(); ++i)
        {
            side.Track()->AddLane(nullptr, 0);
            side.Track()->GetLane((u32)i)->SetParams(m_pTracks->FindParams(c.lanes[i]));
        }
        EXPECT_EQ(c.expected, building.FindBestSide(side.Line()));
    }
    m_Pattern.m_vpPlugs[0]->SetLocalDir(P3f(1, 0, 0));
}

// The first linked door's place on the road it attached beside. The side
// road's lane has no pattern pieces, so no lane point can be placed.
TEST_F(TransportNetworkBuildings, NearestLaneIsWhereTheLinkedDoorSits)
{
    sbCoEntityPosition* position = NewBuilding();
    stConnectorBuilding& building = *position->GetPlug();
    building.RebuildFromPattern();
    position->CreateCollisionShape();
    stSideRoad side(90.0f, m_pTracks->FindParams("Road"));
    f32 along = -1.0f;
    s32 lane = 7;
    EXPECT_EQ(nullptr, building.FindNearestLane(along, lane));
    EXPECT_EQ(-1.0f, along);
    EXPECT_EQ(7, lane);
    const stConnectorBuilding::ShapeList shapes = {side.Shape()};
    ASSERT_TRUE(building.AttachToNetwork(&shapes, nullptr));
    ASSERT_EQ(&side.Connector(), building.GetPlug(0)->GetConnectedConnector());
    EXPECT_EQ(side.Track(), building.FindNearestLane(along, lane));
    EXPECT_NEAR(200.0f, along, 1e-3f);
    EXPECT_EQ(-1, lane);
    building.ResetMetaObjects();
    EXPECT_EQ(nullptr, building.FindNearestLane(along, lane));
}

// Among the lanes of the road a door sits beside, the one whose point at the
// door's place lies nearest to the door. The road runs along x at y 90 from
// -100 to 300; its first lane has no pattern piece and cannot be placed, the
// others run at the given heights. Door A stands at (100, 55).
TEST_F(TransportNetworkBuildings, NearestLaneIsTheLaneNearestTheDoor)
{
    const struct
    {
        const char* name;
        std::vector<f32> lanes; // the heights of lanes 1, 2, ...
        s32 expected;
    } cases[] = {
        {"the nearest is the first placed", {84.0f, 88.0f, 92.0f}, 1},
        {"the nearest in the middle", {92.0f, 84.0f, 96.0f, 88.0f}, 2},
        {"the nearest last", {96.0f, 92.0f, 86.0f}, 3},
        {"two at one distance: the first", {86.0f, 86.0f}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sbCoEntityPosition* position = NewBuilding();
        stConnectorBuilding& building = *position->GetPlug();
        building.RebuildFromPattern();
        position->CreateCollisionShape();
        strTrackPattern lanes;
        stArmSections sections;
        sections.m_pPattern = &lanes;
        stSideRoad side(90.0f, m_pTracks->FindParams("Road"));
        side.Track()->SetLineSections(&sections);
        for (f32 y : c.lanes)
        {
            auto point = [&](f32 x) {
                auto* j = new strPsJunction();
                j->Init(strEJunctionClassType_TRAFFIC, P3f(x, y, 2.0f), 0, sbEDockingPos_NONE);
                lanes.m_vpJunctions.push_back(j);
                return j;
            };
            auto* track = new strPsTrack();
            track->SetJunctions(point(-100.0f), point(300.0f));
            track->SetParams(m_pTracks->FindParams("Road"));
            lanes.m_vpTracks.push_back(track);
            auto* prototype = new smtPsMetaLane();
            prototype->SetSingleTrack(track);
            track->SetMetaLane(prototype);
            lanes.m_vpMetaLanes.push_back(prototype);
            side.Track()->AddLane(prototype, 0);
            side.Track()->GetLane(side.Track()->GetLaneCount() - 1)->AddLength(400.0f);
        }
        const stConnectorBuilding::ShapeList shapes = {side.Shape()};
        ASSERT_TRUE(building.AttachToNetwork(&shapes, nullptr));
        ASSERT_EQ(&side.Connector(), building.GetPlug(0)->GetConnectedConnector());
        f32 along = -1.0f;
        s32 lane = -7;
        EXPECT_EQ(side.Track(), building.FindNearestLane(along, lane));
        EXPECT_NEAR(200.0f, along, 1e-3f);
        EXPECT_EQ(c.expected, lane);
        building.ResetMetaObjects();
    }
}

namespace
{
// A junction at the origin with a road of five 40-long sections plugged in
// by one end; the junction's outline is set by each case.
class TransportNetworkBuildingJunctions : public stJunctionTestKit
{};
} // namespace

// Only the sections whose junction-side end lies inside the outline are
// seen through the junction's shape; a skipped line is not seen at all.
TEST_F(TransportNetworkBuildingJunctions, JunctionOutlineShowsTheSectionsInside)
{
    const struct
    {
        const char* name;
        u32 end;      // the line's end plugged into the junction
        f32 reach;    // the outline covers x from -10 (or 190 at the far end) this far
        P3f door;     // facing -y
        bool skipped; // the line is among those to skip
        bool found;
        bool slanted;
    } cases[] = {
        {"first section only, seen at a slant", E_BEGIN, 20.0f, P3f(100, 10, 0), false, true, true},
        {"two sections, the second in front", E_BEGIN, 50.0f, P3f(60, 30, 0), false, true, false},
        {"a skipped line", E_BEGIN, 50.0f, P3f(60, 30, 0), true, false, false},
        {"the road behind the door", E_BEGIN, 50.0f, P3f(60, -30, 0), false, false, false},
        {"the line ends at the junction", E_END, 50.0f, P3f(140, 30, 0), false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool atEnd = c.end == E_END;
        const P3f hub(atEnd ? 200.0f : 0.0f, 0.0f, 0.0f);
        stCoTransportJunction& junction = MakeJunction(hub);
        stCoTransportLine& line = MakeStraightLine(P3f(0, 0, 0), P3f(200, 0, 0), 5);
        PlugLineInto(line, c.end, junction);
        const f32 from = atEnd ? 200.0f - c.reach : -10.0f;
        const f32 to = atEnd ? 210.0f : c.reach;
        junction.GetOutline()->SetPoints(
            oxVector<P2f>({P2f(from, -15.0f), P2f(to, -15.0f), P2f(to, 15.0f), P2f(from, 15.0f)}));
        stConnectorBuilding building;
        const stConnectorBuilding::ShapeList shapes = {junction.GetOutline()};
        oxVector<stConnectorLine*> skip;
        if (c.skipped)
            skip.push_back(line.GetLineConnector());
        stConnectorBuilding::LineFound found;
        EXPECT_EQ(c.found, building.FindLineForPlug(shapes, c.door, P2f(0.0f, -1.0f), skip, found));
        EXPECT_EQ(c.found ? line.GetLineConnector() : nullptr, found.m_pLine);
        if (c.found)
        {
            EXPECT_EQ(c.slanted, found.m_bSlanted);
            ASSERT_FALSE(found.m_aRun.empty());
            EXPECT_EQ(atEnd ? 4u : 0u, found.m_aRun[0]);
        }
    }
}
