#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "smtMetaJunction.h"
#include "smtPsMetaLane.h"
#include "stCoTransportBuilding.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"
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
