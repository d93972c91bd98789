/*
 * Checks three things around transport lines: how the route manager reads its config file, which
 * free road ends get a dead-end alert, and which lateral offsets a line reports for its lanes at a
 * plug. The fixture extends the connector kit with an entity pattern that carries an alert list,
 * and gives each test a fresh route manager. The alert test loads the config first, because the
 * manager's entries decide which alert goes with which vehicle types. The offset tests run on the
 * same fixture under another name and never load a config.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "saCoSimAlert.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"
#include "stTransportRouteManager.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

namespace
{
// The kit's tags know Car (0), Bus (1) and Pedestrian (2); a road entity
// with an alert list.
class TransportNetworkRouteAlerts : public stConnectorTest
{
protected:
    // m_pEntities is used further down, so the entity manager has to exist by then. The piece made
    // to bring it about is not kept.
    void SetUp() override
    {
        stConnectorTest::SetUp();
        NewPieceEntity(); // the entity manager
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        m_pAlertRoadPattern = m_pWorld->AddPattern("ALERTROAD", {"STCOTRANSPORTLINE", "SACOSIMALERT"});
        m_pEntities->AddEntityPattern(m_pAlertRoadPattern);
        m_pRoutes = std::make_unique<stTransportRouteManager>();
    }
    // Undoes SetUp in reverse: the route manager goes while the kit's world still stands.
    void TearDown() override
    {
        m_pRoutes.reset();
        stConnectorTest::TearDown();
    }
    // The stream is a temporary, so the file is flushed and closed at the end of its statement,
    // before the caller can load the returned path. A later call with the same name overwrites the
    // earlier text.
    std::string WriteConfig(const char* name, const std::string& text) const
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ceEntityPattern* m_pAlertRoadPattern = nullptr;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
};

// Copies into a standard vector, so that the expectations can compare with plain lists and print
// both sides on a failure.
std::vector<u32> Listed(const oxVector<u32>& list) { return std::vector<u32>(list.begin(), list.end()); }
} // namespace

TEST_F(TransportNetworkRouteAlerts, TheGamesRoutesFileLoads)
{
    // Metro is no vehicle of the kit's tags: skipped, silently.
    tfRecordingLog log;
    // The expected values below mirror the content of this file, so editing the routes means
    // editing this test too.
    m_pRoutes->SetConfigFile(stTransportRouteManager::s_szConfigFile);
    ASSERT_TRUE(m_pRoutes->LoadConfig());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(std::vector<u32>({1}), Listed(m_pRoutes->GetAutomaticVehicleTypes()));
    // An assert, since entries 0 and 1 are indexed next.
    ASSERT_EQ(2u, m_pRoutes->GetRouteAlerts().size());
    const stTransportRouteManager::RouteAlert& road = m_pRoutes->GetRouteAlerts()[0];
    EXPECT_EQ(std::vector<u32>({0, 1}), Listed(road.m_aVehicleTypes));
    EXPECT_STREQ("BuildingNoRoadAccess", road.m_sBuildingAlert.c_str());
    EXPECT_STREQ("RoadDeadEnd", road.m_sTransportLineAlert.c_str());
    // An entry without vehicle types keeps its place in the list, so code that walks the alerts
    // must cope with an empty one.
    EXPECT_TRUE(m_pRoutes->GetRouteAlerts()[1].m_aVehicleTypes.empty());
    // Stopping forgets what the file gave.
    m_pRoutes->Stop();
    // road refers into the list that Stop has emptied and must not be read from here on.
    EXPECT_TRUE(m_pRoutes->GetAutomaticVehicleTypes().empty());
    EXPECT_TRUE(m_pRoutes->GetRouteAlerts().empty());
}

TEST_F(TransportNetworkRouteAlerts, RoutesFileCases)
{
    const struct
    {
        const char* name;
        const char* text; // null: no file at all
        bool loaded;
        std::vector<u32> automatic;
        // One inner list per Track element, in document order. In the last case Pedestrian and Car
        // give {2, 0}, unsorted, Other gives no entry and the bare Track gives an empty one.
        // Likewise Tram is unknown and Bus is no Vehicle element, which leaves {0} as the
        // automatic types.
        std::vector<std::vector<u32>> alertTypes;
    } cases[] = {
        {"missing", nullptr, false, {}, {}},
        {"not a document", "<Routes", false, {}, {}},
        {"empty", "<Routes/>", true, {}, {}},
        {"other children are passed over",
         "<Routes><AutomaticRoutes><Vehicle>Car</Vehicle><Bus/><Vehicle>Tram</Vehicle></AutomaticRoutes>"
         "<RouteAlerts><Track><Vehicle>Pedestrian</Vehicle><Vehicle>Car</Vehicle></Track><Other/>"
         "<Track/></RouteAlerts></Routes>",
         true,
         {0},
         {{2, 0}, {}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loading again replaces the earlier lists.
        m_pRoutes->SetConfigFile(stTransportRouteManager::s_szConfigFile);
        // Filling the lists first gives the failing cases their meaning: empty lists afterwards
        // show that a failed load also drops the old content.
        ASSERT_TRUE(m_pRoutes->LoadConfig());
        const std::string path =
            c.text ? WriteConfig("routes_case.cfg", c.text) : std::string(tfTestTempRoot()) + "/no_such_routes.cfg";
        m_pRoutes->SetConfigFile(path.c_str());
        // Created after the good load, so that only messages of the load under test are counted.
        tfRecordingLog log;
        EXPECT_EQ(c.loaded, m_pRoutes->LoadConfig());
        // A missing file and a malformed one give the same single error, which names the path.
        EXPECT_EQ(c.loaded ? 0u : 1u, log.Count(oxLogType_ERROR, "Can't serialize <" + path + ">"));
        EXPECT_EQ(c.automatic, Listed(m_pRoutes->GetAutomaticVehicleTypes()));
        ASSERT_EQ(c.alertTypes.size(), m_pRoutes->GetRouteAlerts().size());
        for (size_t i = 0; i < c.alertTypes.size(); ++i)
            EXPECT_EQ(c.alertTypes[i], Listed(m_pRoutes->GetRouteAlerts()[i].m_aVehicleTypes));
    }
}

TEST_F(TransportNetworkRouteAlerts, DeadEndsOfFreeRoadEndsCarryingTheTypes)
{
    m_pRoutes->SetConfigFile(stTransportRouteManager::s_szConfigFile);
    ASSERT_TRUE(m_pRoutes->LoadConfig());
    static const oxFixedString s_DeadEnd("RoadDeadEnd");
    strTrackParams* road = m_pTracks->FindParams("Road");
    strTrackParams* walk = m_pTracks->FindParams("Walk");
    const struct
    {
        const char* name;
        strTrackParams* beginLane; // null: no lane
        strTrackParams* endLane;
        bool beginLinked;
        bool hasAlerts;
        // Expected in the order of the ends, begin before end.
        std::vector<P3f> raisedAt;
    } cases[] = {
        {"both ends free on a road", road, road, false, true, {P3f(0, 0, 1), P3f(40, 0, 1)}},
        {"walkway only at the end", road, walk, false, true, {P3f(0, 0, 1)}},
        {"the begin linked", road, road, true, true, {P3f(40, 0, 1)}},
        {"no lanes", nullptr, nullptr, false, true, {}},
        {"no alert list", road, road, false, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without the component the cast below yields null, and the case only shows that the
        // update copes with an entity that has no alert list.
        ceEntity* entity = c.hasAlerts ? m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pAlertRoadPattern), true)
                                       : NewPieceEntity(nullptr, true);
        stConnectorLine line;
        ASSERT_TRUE(line.Init(OwnerOf(entity)));
        smtMetaLane lanes[2];
        strTrackParams* params[2] = {c.beginLane, c.endLane};
        for (u32 end = 0; end < 2; ++end)
        {
            // End 0 lands at (0, 0, 1) and end 1 at (40, 0, 1), the positions the table expects.
            line.GetEndPlug(end)->SetPosition(P3f(40.0f * (f32)end, 0.0f, 1.0f));
            if (params[end])
            {
                lanes[end].SetParams(params[end]);
                line.GetEndPlug(end)->AddMetaLane(&lanes[end]);
            }
        }
        stConnectorLine neighbour;
        stConnectorPlug other;
        // The begin counts as taken once it is linked to a plug of another line.
        other.SetOwner(&neighbour);
        if (c.beginLinked)
            line.GetEndPlug(0)->SetLinkedPlug(&other);
        auto* alerts = dynamic_cast<saCoSimAlert*>(entity->GetComponentByName("SACOSIMALERT"));
        if (alerts)
        {
            // A stale alert of the same name goes; another one stays.
            alerts->Add(s_DeadEnd, nullptr);
            alerts->Add(oxFixedString("Fire"), nullptr);
        }
        line.UpdateDeadEndAlerts();
        // The second call must replace what the first one raised. With both ends free there are
        // still two dead ends, not four.
        line.UpdateDeadEndAlerts();
        if (alerts)
        {
            std::vector<P3f> raised;
            for (const saSimAlert& alert : alerts->GetAlerts())
                if (alert.GetName() == s_DeadEnd && alert.GetPosition())
                    raised.push_back(*alert.GetPosition());
            ASSERT_EQ(c.raisedAt.size(), raised.size());
            for (size_t i = 0; i < raised.size(); ++i)
                EXPECT_EQ(c.raisedAt[i], raised[i]);
            // The one extra is the Fire alert. The total also catches a stale dead end without a
            // position, which the loop above passes over: with no lanes exactly one alert may
            // remain.
            EXPECT_EQ(c.raisedAt.size() + 1, alerts->GetAlerts().size());
        }
        // Unlinked and closed by hand because the plug, the neighbour and the lanes are declared
        // after the line and so are destroyed before it.
        line.GetEndPlug(0)->SetLinkedPlug(nullptr);
        line.Exit();
    }
}

// The lateral offsets of a line's lanes at its plugs: from the pattern's
// plug (negated at the begin) while it has no metatrack, else from the lane
// ends of the metatracks ending at the plug, along the plug's side.
using TransportNetworkLineOffsets = TransportNetworkRouteAlerts;

TEST_F(TransportNetworkLineOffsets, FromThePatternThenFromTheLaneEnds)
{
    strPsPlug* patternPlug = Pattern("TwoLanes")->GetPlug(strEPlugType_BEGIN, false);
    ASSERT_NE(nullptr, patternPlug);
    patternPlug->GetJunctions()[0]->SetLocalPos(0.0f, -1.0f, 0.0f);
    patternPlug->GetJunctions()[1]->SetLocalPos(0.0f, 2.0f, 0.0f);
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(NewPieceEntity("TwoLanes", true))));
    stConnectorPlug* begin = line.GetEndPlug(0);
    stConnectorPlug* end = line.GetEndPlug(1);
    stConnectorPlug stranger;
    auto offsets = [&line](stConnectorPlug* plug) {
        // The 99 is a marker: it must be gone from each result, so the call has to clear the list
        // even when it finds no lanes.
        oxVector<f32> out = {99.0f};
        line.GetPlugLaneOffsets(plug, out);
        return std::vector<f32>(out.begin(), out.end());
    };
    // The pattern's junctions lie at -1 and 2. The begin plug reports them negated, the end plug
    // as they are.
    EXPECT_EQ(std::vector<f32>({1.0f, -2.0f}), offsets(begin));
    EXPECT_EQ(std::vector<f32>({-1.0f, 2.0f}), offsets(end));
    EXPECT_TRUE(offsets(nullptr).empty());

    // One metatrack from the begin plug to the end plug; the owner places a
    // local point of section s at local + (100 s, 0, 0).
    begin->SetPosition(P3f(0.0f, 0.0f, 0.0f));
    begin->SetSide(P2f(0.0f, 1.0f));
    end->SetPosition(P3f(40.0f, 0.0f, 0.0f));
    end->SetSide(P2f(0.0f, -1.0f));
    auto* atBegin = new smtMetaJunction();
    atBegin->Init(begin, smtMetaJunction::E_AT_PLUG, &line);
    auto* atEnd = new smtMetaJunction();
    atEnd->Init(end, smtMetaJunction::E_AT_PLUG, &line);
    line.AddMetaJunction(atBegin);
    line.AddMetaJunction(atEnd);
    auto* track = new smtMetaTrack();
    track->SetOwner(&line);
    track->SetEnds(atBegin, atEnd);
    line.AddMetaTrack(track);
    strPsJunction points[3];
    points[0].Init(strEJunctionClassType_TRAFFIC, P3f(5.0f, 3.0f, 0.0f), 0, sbEDockingPos_NONE);
    points[1].Init(strEJunctionClassType_TRAFFIC, P3f(5.0f, -2.0f, 0.0f), 0, sbEDockingPos_NONE);
    points[2].Init(strEJunctionClassType_TRAFFIC, P3f(-70.0f, 4.0f, 0.0f), 0, sbEDockingPos_NONE);
    track->AddLane(nullptr, 0);
    track->AddLane(nullptr, 0);
    // Lane 0 starts at (5, 3, 0) in section 0, lane 1 at (105, -2, 0) in section 1. Measured from
    // the begin plug along its side (0, 1) that gives 3 and -2; the distance in x does not count.
    track->GetLane(0)->SetEndLink(0, &points[0], 0, track);
    track->GetLane(1)->SetEndLink(0, &points[1], 1, track);
    // The point is placed at (30, 4, 0), which is (-10, 4) from the end plug, so along the side
    // (0, -1) it gives -4. Lane 1 has no link at this end, hence the single offset there.
    track->GetLane(0)->SetEndLink(1, &points[2], 1, track);
    EXPECT_EQ(std::vector<f32>({3.0f, -2.0f}), offsets(begin));
    EXPECT_EQ(std::vector<f32>({-4.0f}), offsets(end));
    EXPECT_TRUE(offsets(&stranger).empty());
    line.Exit();
}
