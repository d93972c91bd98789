// Junction building where road ends meet a building's door: a lone end is
// connected to the door when committed, never in a preview; a door with two
// road ends, or with none, gets nothing.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxXML.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "sclCollisionShape.h"
#include "sltCoLayouts.h"
#include "sltPsLayouts.h"
#include "smtPsMetaLane.h"
#include "stConnectorBuilding.h"
#include "stNetworkUpdateKit.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
// Puts a building with one door beside the kit's road network. NewBuilding places the building and
// Apply draws roads to its door. The raw pointers to the building, the prototypes and the drawn
// lines belong to the current world, so they lose their meaning at each TearDown.
class NetworkUpdateBuildings : public stNetworkUpdateKit
{
protected:
    void SetUp() override
    {
        stNetworkUpdateKit::SetUp();
        oxXML document;
        ASSERT_TRUE(document.Parse("<Tags><Vehicle><Car/><Bus/><Pedestrian/></Vehicle></Tags>"));
        // Each child of the root element gets its own family bit, from the top one down. With
        // Vehicle as the sole child the loop runs once, with 0x80000000; a second child would get
        // 0x40000000.
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
        // The track manager has to be loaded before BuildDoorPattern runs, because that asks it
        // for the "Road" parameters.
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile(tfGoldenPath("SimTransport", "ConnectorPatterns.cfg").c_str());
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        m_oLayoutSections.SetName("LAYOUTS");
        m_oLayoutSections.SetElementName("Layouts");
        m_oLayoutSections.SetTypeId(sltCoLayouts::E_SECTION_TYPE);
        m_oLayoutSections.Init();
        m_oPositionSections.SetName("ENTITYPOSITION");
        m_oPositionSections.SetElementName("EntityPosition");
        m_oPositionSections.SetTypeId(sbPsEntityPosition::E_SECTION_TYPE);
        m_oPositionSections.Init();
        m_pSection = std::make_unique<sbPsEntityPosition>();
        ceComponentPool* base = m_pWorld->AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", 26);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base);
        m_pBuildingPattern = m_pWorld->AddPattern("BUILDING", {"SBCOENTITYPOSITION"});
        m_pEntities->AddEntityPattern(m_pBuildingPattern);
        m_pPattern = std::make_unique<strTrackPattern>();
        BuildDoorPattern();
        // Roads whose lanes carry cars, as the door's do.
        ceEntityPattern* plain = m_pWorld->AddPattern("PLAINROAD", {"STCOTRANSPORTLINE"});
        m_pEntities->AddEntityPattern(plain);
        m_pLanedRoad = m_pWorld->AddPrototype(plain);
        auto* line = new stPsTransportLine();
        line->m_vDimension = P2f(40.0f, 20.0f);
        line->m_vPavementWidth = P2f(5.0f, 5.0f);
        line->m_bAllowIntersection = true;
        m_pLanedRoad->AddSection(line);
        auto* layouts = new sltPsLayouts();
        layouts->m_vLayoutFiles.push_back(oxString("Complete"));
        m_pLanedRoad->AddSection(layouts);
        m_pSection->m_bPlugValidationMustMatchTracks = false;
    }
    // The shape leaves the grid first, while building and grid still exist, and the section pools
    // go after the section they serve. It calls Close itself and ends in sbSimTest::TearDown, so
    // the pattern, tracks and section are released between those two steps.
    void TearDown() override
    {
        // The building is null when the test has not made one yet, as in the first pass of the
        // case loop in RoadEndsMeetingADoor.
        if (m_pBuilding && m_pBuilding->GetCollisionShape())
            m_pGrid->RemoveShape(m_pBuilding->GetCollisionShape());
        // Cleared because TearDown runs again for each case and once more at the test's end; a
        // kept pointer would name a building of a former world.
        m_pBuilding = nullptr;
        Close();
        m_pPattern.reset();
        m_pTracks.reset();
        m_pSection.reset();
        m_oPositionSections.Exit();
        m_oLayoutSections.Exit();
        sbSimTest::TearDown();
    }

    // One door 5 ahead of the building's centre, facing out, with a car lane
    // to the centre.
    void BuildDoorPattern()
    {
        auto* door = new strPsPlug();
        door->SetLocalPos(P3f(5.0f, 0.0f, 0.0f));
        door->SetLocalDir(P3f(1.0f, 0.0f, 0.0f));
        door->SetIsAttach(true);
        m_pPattern->m_vpPlugs.push_back(door);
        // Adds a junction at the given distance along the building's local x axis and lists it in
        // the pattern, so the call order sets the list order: door first, centre second.
        auto point = [&](f32 x) {
            auto* j = new strPsJunction();
            j->Init(strEJunctionClassType_TRAFFIC, P3f(x, 0.0f, 0.0f), 0, sbEDockingPos_NONE);
            m_pPattern->m_vpJunctions.push_back(j);
            return j;
        };
        strPsJunction* atDoor = point(5.0f);
        strPsJunction* centre = point(0.0f);
        auto* track = new strPsTrack();
        // The link is stored on both sides: the track knows its two junctions, and each junction
        // lists the track.
        track->SetJunctions(atDoor, centre);
        track->SetParams(m_pTracks->FindParams("Road"));
        atDoor->AddTrack(track);
        centre->AddTrack(track);
        m_pPattern->m_vpTracks.push_back(track);
        auto* lane = new smtPsMetaLane();
        lane->SetSingleTrack(track);
        // The lane's ends are of different kinds: end 0 is the door plug, where a road can
        // connect, and end 1 is the junction at the centre.
        lane->m_aEnds[0].m_pPlug = door;
        lane->m_aEnds[1].m_pJunction = centre;
        track->SetMetaLane(lane);
        m_pPattern->m_vpMetaLanes.push_back(lane);
    }

    // A building at (100, 40) facing +y: its door stands at (100, 45).
    stConnectorBuilding& NewBuilding()
    {
        ceEntity* entity = m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pBuildingPattern), true);
        m_pBuilding = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        // The direction (0, 1) turns local x into world y, so the door's local (5, 0) lands 5
        // further along y, at 40 + 5 = 45.
        m_pBuilding->SetPositionAndDirection(P3f(100.0f, 40.0f, 0.0f), P2f(0.0f, 1.0f));
        m_pBuilding->SetSection(m_pSection.get());
        stConnectorBuilding& building = *m_pBuilding->GetPlug();
        building.SetTrackPattern(m_pPattern.get());
        building.RebuildFromPattern();
        m_pBuilding->CreateCollisionShape();
        m_pGrid->InsertShape(m_pBuilding->GetCollisionShape());
        return building;
    }
    // Draws and applies roads from each far point to the door.
    void Apply(const std::vector<P3f>& from, bool preview)
    {
        m_pManager->ClearChanges(true);
        for (const P3f& a : from)
        {
            ceEntity* road = Draw(a, m_vDoor, m_pLanedRoad);
            m_vRoads.push_back(LineOf(road));
            m_pManager->AddPlacedLine(road);
        }
        m_pManager->UpdateNetwork(preview);
        // A preview keeps its change set so that the caller can look at the result; the case loop
        // then drops it with ClearChanges(true).
        if (!preview)
            m_pManager->ClearChanges(false);
    }

    std::unique_ptr<strTrackManager> m_pTracks;
    ceEntityPattern* m_pBuildingPattern = nullptr;
    ceEntityPrototype* m_pLanedRoad = nullptr;
    std::unique_ptr<strTrackPattern> m_pPattern;
    ceTypedPrototypeSectionPool<sltPsLayouts> m_oLayoutSections;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    std::unique_ptr<sbPsEntityPosition> m_pSection;
    sbCoEntityPosition* m_pBuilding = nullptr;
    P3f m_vDoor{100.0f, 45.0f, 0.0f};
    std::vector<stCoTransportLine*> m_vRoads;
};
} // namespace

TEST_F(NetworkUpdateBuildings, RoadEndsMeetingADoor)
{
    const struct
    {
        const char* name;
        std::vector<P3f> roads;
        bool preview;
        bool connected; // the first road's end is the door's link
    } cases[] = {
        {"a lone end, committed", {P3f(100, 245, 0)}, false, true},
        {"a lone end, previewed", {P3f(100, 245, 0)}, true, false},
        {"two ends at the door", {P3f(100, 245, 0), P3f(300, 45, 0)}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new world, so no road or link of the case before can affect it. The
        // framework has already run SetUp once, hence TearDown comes first.
        TearDown();
        SetUp();
        m_vRoads.clear();
        stConnectorBuilding& building = NewBuilding();
        ASSERT_EQ(1u, building.GetPlugCount());
        stConnectorPlug* door = building.GetPlug(0);
        ASSERT_NEAR(0.0f, (door->GetPosition() - m_vDoor).Length(), 1e-4f);
        // Created once the building is in place, so it counts errors from the update alone.
        tfRecordingLog log;
        Apply(c.roads, c.preview);
        EXPECT_TRUE(JunctionPlugCounts().empty());
        if (!c.preview)
        {
            EXPECT_EQ(c.roads.size(), m_pManager->GetLines().size());
        }
        // The committed road is the network's own piece, not the drawn one.
        stConnectorPlug* end = nullptr;
        // Looks at both ends of each line, since a piece may run either way, and keeps the first
        // end within 0.001 of the door. With two roads there, the line that comes first in the
        // list supplies it.
        for (stCoTransportLine* line : m_pManager->GetLines())
            for (u32 k = 0; k < 2; ++k)
                if ((line->GetPlug(k)->GetPosition() - m_vDoor).Length() < 1e-3f && !end)
                    end = line->GetPlug(k);
        EXPECT_EQ(!c.preview, end != nullptr);
        // Without the check of end, a preview would compare null with null and count as connected.
        EXPECT_EQ(c.connected, end && door->GetLinkedPlug() == end);
        EXPECT_EQ(c.connected, end && end->GetConnectedConnector() == &building);
        if (!c.connected)
        {
            EXPECT_EQ(nullptr, door->GetLinkedPlug());
            EXPECT_EQ(nullptr, door->GetConnectedConnector());
        }
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        m_pManager->ClearChanges(true);
    }
}

TEST_F(NetworkUpdateBuildings, ARoadRemovedFromADoorConnectsNothing)
{
    stConnectorBuilding& building = NewBuilding();
    stConnectorPlug* door = building.GetPlug(0);
    Apply({P3f(100, 245, 0)}, false);
    ASSERT_EQ(1u, m_pManager->GetLines().size());
    stCoTransportLine* road = m_pManager->GetLines()[0];
    // The link is checked from the door's side here: it names the road's connector. The test above
    // checks the other side, where the road's end names the building.
    ASSERT_EQ(road->GetConnector(), door->GetConnectedConnector());
    // The door's point is examined again: a building plug and no road end.
    m_pManager->ClearChanges(true);
    // Removal goes through the change set like a placement, so the update itself has to release
    // the door; the test unplugs nothing.
    m_pManager->AddRemovedLine(road->GetEntity());
    m_pManager->UpdateNetwork(false);
    m_pManager->ClearChanges(false);
    EXPECT_TRUE(m_pManager->GetLines().empty());
    EXPECT_TRUE(JunctionPlugCounts().empty());
    EXPECT_EQ(nullptr, door->GetLinkedPlug());
}
