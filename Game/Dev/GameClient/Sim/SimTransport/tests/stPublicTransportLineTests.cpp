#include <gtest/gtest.h>

#include "ceSaveTag.h"
#include "stCoPath.h"
#include "stGemRouteManager.h"
#include "stPFSearchParams.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stPathfinder.h"
#include "stRouteInfo.h"
#include "stRouteLane.h"
#include "stRouteStop.h"
#include "stRouteStopKit.h"
#include "stTransportRouteManager.h"
#include "strPsJunction.h"

namespace
{
class stLineTestGem : public stGemRouteManager
{
public:
    stLineTestGem()
    {
        m_sName = "stLineTestGem";
        m_GemName = "GemBus";
    }
};

// Three bus stops A, B, C in a row, joined by bus roads; a home walks to A and
// C walks to a workplace. Each stop is a building with one sideway junction
// where walkers and buses meet.
class PublicTransportLine : public stRouteStopTest
{
protected:
    void SetUp() override
    {
        stRouteStopTest::SetUp();
        m_uBus = Vehicle("Bus");
        m_uWalk = Vehicle("Pedestrian");
        m_pRoutes = std::make_unique<stTransportRouteManager>();
        m_pFinder = std::make_unique<stPathfinder>();
        m_Gem.SetVehicleTypeIds({m_uBus});
        m_pRoutes->AddGemRouteManager(&m_Gem);
        cmIgniteContext context;
        m_Gem.Ignite(context);
        m_PointKind.AddAllowedVehicle(m_uWalk);
        m_PointKind.AddAllowedVehicle(m_uBus);
        m_pGraph = std::make_unique<stTrafficTestGraph>();
        for (u32 i = 0; i < 3; ++i)
        {
            m_apStation[i] = NewStation(0, "STCOTRANSPORTROUTEBUILDING");
            auto junction = std::make_unique<strJunctionTrafficSideway>();
            junction->Init(&m_PointKind, 0, &ConnectorOf(m_apStation[i]));
            m_apStop[i] = junction.get();
            ConnectorOf(m_apStation[i]).AddMetaJunction(junction.get());
            m_vJunctions.push_back(std::move(junction));
        }
        stTrafficTestLane road;
        road.m_vSpeeds = {{m_uBus, 10.0f}};
        stTrafficTestLane walk;
        walk.m_vSpeeds = {{m_uWalk, 1.0f}};
        m_pGraph->Connect(m_apStop[0], m_apStop[1], 100.0f, {road});
        m_pGraph->Connect(m_apStop[1], m_apStop[2], 200.0f, {road});
        m_pHome = m_pGraph->AddJunction();
        m_pWork = m_pGraph->AddJunction();
        m_pWork->Init(nullptr, smtMetaJunction::E_AT_PLUG, &m_Workplace);
        m_pGraph->Connect(m_pHome, m_apStop[0], 10.0f, {walk});
        m_pGraph->Connect(m_apStop[2], m_pWork, 10.0f, {walk});
        ReadSection(m_Section, "<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>");
        m_pLine = NewLine(&m_Section);
        m_Gem.RegisterRoute(m_pLine);
        for (u32 i = 0; i < 3; ++i)
        {
            // Drawn in order: each stop is appended.
            m_pLine->AddStop(m_pRoutes->GetOrCreateRoute(BuildingOf(m_apStation[i])));
        }
    }
    void TearDown() override
    {
        if (stCoPath* paths = m_pLine->GetPathComponent())
            paths->ClearPaths();
        m_vRiders.clear();
        m_pGraph.reset();
        m_pRoutes->RemoveGemRouteManager(&m_Gem);
        m_Gem.Reset(0);
        m_pRoutes.reset();
        m_pFinder.reset();
        stRouteStopTest::TearDown();
    }

    // A walker's way from home to work, over whatever the search finds.
    stPath* Commute()
    {
        stPFSearchParams params;
        params.m_vuStartVehicles = {m_uWalk};
        params.m_fMaxCost = 100000.0f;
        params.m_pSrcJunction = m_pHome;
        oxVector<smtMetaJunction*> ends = {m_pWork};
        params.m_pDestinationJunctions = &ends;
        params.m_pDstConnector = &m_Workplace;
        oxVector<stPFMetaNode> results;
        params.m_pResults = &results;
        if (!m_pFinder->PFSearch(params) || results.empty())
            return nullptr;
        m_fLastCost = results.front().m_fCost;
        m_vRiders.push_back(std::make_unique<stPath>());
        m_vRiders.back()->SetFromSearchResult(results.front(), false);
        return m_vRiders.back().get();
    }

    u32 m_uBus = 0;
    u32 m_uWalk = 0;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    std::unique_ptr<stPathfinder> m_pFinder;
    stLineTestGem m_Gem;
    strPsJunction m_PointKind;
    ceEntity* m_apStation[3] = {};
    strJunctionTrafficSideway* m_apStop[3] = {};
    smtMetaJunction* m_pHome = nullptr;
    smtMetaJunction* m_pWork = nullptr;
    stStopTestConnector m_Workplace;
    stPsTransportRoute m_Section;
    stCoTransportRoute* m_pLine = nullptr;
    std::vector<std::unique_ptr<stPath>> m_vRiders;
    f32 m_fLastCost = 0.0f;
};
} // namespace

TEST_F(PublicTransportLine, AThreeStopLineRoutesTwoLegsOnItsOwnLanes)
{
    m_pRoutes->UpdateStops();
    for (u32 i = 0; i < 3; ++i)
        ASSERT_TRUE(m_pLine->GetStops()[i]->HasMetaJunction(m_apStop[i])) << i;
    m_Gem.RebuildRoutePaths();
    EXPECT_FALSE(m_pLine->IsDirty());
    const oxVector<stPath*>& legs = m_pLine->GetPathComponent()->GetPaths();
    ASSERT_EQ(2u, legs.size());
    for (u32 i = 0; i < 2; ++i)
    {
        stRouteLane* lane = legs[i]->GetRouteLane();
        ASSERT_NE(nullptr, lane) << i;
        EXPECT_EQ(m_apStop[i], lane->GetEnd(0)) << i;
        EXPECT_EQ(m_apStop[i + 1], lane->GetEnd(1)) << i;
        EXPECT_EQ(m_pLine->GetStops()[i], lane->GetStop(0)) << i;
        EXPECT_EQ(m_pLine, lane->GetRoute()) << i;
    }
    EXPECT_FLOAT_EQ(300.0f, m_pLine->GetLength());
    // A second rebuild keeps the legs.
    stRouteLane* first = legs[0]->GetRouteLane();
    m_Gem.RebuildRoutePaths();
    EXPECT_EQ(first, m_pLine->GetPathComponent()->GetPaths()[0]->GetRouteLane());
}

// The route info of each segment of the three-stop line is its leg: the leg's shared path and
// nodes, their count and the bus type it starts with; one record reused for each segment holds
// only the last one's; past the last leg, or on a line without a path component, the record is
// left reset. Computing leaves the line's own length, and so its bus weight, as they were.
TEST_F(PublicTransportLine, EachSegmentsRouteInfoIsItsLeg)
{
    m_pRoutes->UpdateStops();
    m_Gem.RebuildRoutePaths();
    const oxVector<stPath*>& legs = m_pLine->GetPathComponent()->GetPaths();
    ASSERT_EQ(2u, legs.size());
    m_pLine->SetIntervalInSec(60);
    m_pLine->UpdateTotalTravelCost();
    const f32 weight = m_pLine->GetBusWeight();
    ASSERT_GT(weight, 0.0f);
    stRouteInfo info;
    for (u32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_TRUE(m_pLine->ComputeRouteInfo(i, info));
        ASSERT_TRUE(info.HasPath());
        EXPECT_TRUE(info.IsValid());
        EXPECT_EQ(legs[i], info.m_spPath->GetPath());
        EXPECT_EQ(legs[i]->GetPathVector(), info.m_spPath);
        const oxVector<stPathNode2>& nodes = info.GetNodes();
        ASSERT_FALSE(nodes.empty());
        EXPECT_EQ((u32)nodes.size(), info.m_uPathEntries);
        // From the leg's stop over its metatracks to the next stop, where the leg ends.
        EXPECT_EQ(m_apStop[i], nodes.front().m_pJunction);
        EXPECT_EQ(m_apStop[i + 1], nodes.back().m_pJunction);
        for (size_t k = 0; k + 1 < nodes.size(); ++k)
            EXPECT_NE(nullptr, nodes[k].m_pMetaTrack) << k;
        EXPECT_EQ("Bus", info.m_sVehicle);
        EXPECT_FLOAT_EQ(300.0f, m_pLine->GetLength());
        EXPECT_FLOAT_EQ(weight, m_pLine->GetBusWeight());
    }
    struct Row
    {
        const char* name;
        u32 segment;
        bool withPaths;
    };
    const Row rows[] = {{"past the last leg", 2, true}, {"no path component", 0, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stCoTransportRoute* line = row.withPaths ? m_pLine : NewLine(&m_Section, false);
        ASSERT_TRUE(m_pLine->ComputeRouteInfo(0, info));
        EXPECT_FALSE(line->ComputeRouteInfo(row.segment, info));
        EXPECT_FALSE(info.HasPath());
        EXPECT_FALSE(info.IsValid());
        EXPECT_EQ(0u, info.m_uPathEntries);
        EXPECT_TRUE(info.m_sVehicle.empty());
        EXPECT_TRUE(info.GetNodes().empty());
    }
    // A leg its line lets go of leaves the record it filled with a path no longer valid.
    ASSERT_TRUE(m_pLine->ComputeRouteInfo(1, info));
    m_pLine->GetPathComponent()->ClearPaths();
    EXPECT_TRUE(info.HasPath());
    EXPECT_FALSE(info.IsValid());
    EXPECT_TRUE(info.GetNodes().empty());
}

TEST_F(PublicTransportLine, ACommuterBoardsAndIsCounted)
{
    m_pRoutes->UpdateRouteProcess();
    // Without a headquarters the line was put out of service, and it is dirty
    // until its legs exist: the commuter cannot ride it yet.
    m_pLine->SetOutOfService(false);
    m_Gem.RebuildRoutePaths();
    ASSERT_EQ(2u, m_pLine->GetPathComponent()->GetPaths().size());
    stPath* commute = Commute();
    ASSERT_NE(nullptr, commute);
    // The ride is one step on each of the line's lanes.
    const oxVector<stPath*>& legs = m_pLine->GetPathComponent()->GetPaths();
    for (u32 i = 0; i < 2; ++i)
        EXPECT_EQ(1u, commute->CountNodesOn(legs[i]->GetRouteLane())) << i;
    EXPECT_EQ(m_pLine->GetLineId(), commute->GetNodeList()[2].m_uLineId);
    const f32 capacity = (f32)m_pLine->GetCapacity();
    EXPECT_FLOAT_EQ(1.0f / capacity, m_pLine->GetRouteCongestion());
    m_Gem.UpdatePassengerCounts();
    const stRouteStop* a = m_pLine->GetStops()[0];
    const stRouteStop* c = m_pLine->GetStops()[2];
    EXPECT_EQ(1u, a->GetRouteEntry(0)->m_uBoarding);
    EXPECT_EQ(0u, a->GetRouteEntry(0)->m_uAlighting);
    EXPECT_EQ(1u, c->GetRouteEntry(0)->m_uAlighting);
    EXPECT_EQ(1u, m_apStop[0]->GetTotalStopValue());
    EXPECT_EQ(1u, m_apStop[0]->GetStopValueA(m_pLine->GetLineId()));
    EXPECT_EQ(1u, m_apStop[2]->GetStopValueB(m_pLine->GetLineId()));
    EXPECT_EQ(0u, m_apStop[2]->GetStopValueA(m_pLine->GetLineId() + 1));
    // A second commuter doubles the load.
    ASSERT_NE(nullptr, Commute());
    EXPECT_FLOAT_EQ(2.0f / capacity, m_pLine->GetRouteCongestion());
    m_pLine->SetDirty(true);
    EXPECT_FLOAT_EQ(0.0f, m_pLine->GetRouteCongestion());
}

TEST_F(PublicTransportLine, BoardingCostsHalfTheInterval)
{
    m_pRoutes->UpdateStops();
    m_Gem.RebuildRoutePaths();
    const struct
    {
        u32 m_uInterval;
        f32 m_fWait;
    } rows[] = {{7, 3.0f}, {60, 30.0f}, {61, 30.0f}};
    for (const auto& row : rows)
    {
        m_pLine->SetIntervalInSec(row.m_uInterval);
        stPath* commute = Commute();
        ASSERT_NE(nullptr, commute) << row.m_uInterval;
        // Walk 10 m at 1 m/s, wait, ride 300 m at 10 m/s, change back (1), walk 10 m.
        EXPECT_FLOAT_EQ(10.0f + row.m_fWait + 30.0f + 1.0f + 10.0f, m_fLastCost) << row.m_uInterval;
    }
}

TEST_F(PublicTransportLine, NoChangeOfVehicleWhereThePointDoesNotAllowIt)
{
    m_pRoutes->UpdateStops();
    m_Gem.RebuildRoutePaths();
    ASSERT_NE(nullptr, Commute());
    // A point that lets only buses stop: walkers can neither board nor alight.
    strPsJunction busOnly;
    busOnly.AddAllowedVehicle(m_uBus);
    m_apStop[0]->SetReference(&busOnly, 0);
    EXPECT_EQ(nullptr, Commute());
    m_apStop[0]->SetReference(&m_PointKind, 0);
    ASSERT_NE(nullptr, Commute());
    // Nor can they ride a line that does not run.
    m_pLine->SetOutOfService(true);
    EXPECT_EQ(nullptr, Commute());
}

TEST_F(PublicTransportLine, SaveLoadSaveGivesTheSameBytes)
{
    m_pRoutes->UpdateStops();
    m_Gem.RebuildRoutePaths();
    ASSERT_NE(nullptr, Commute());
    m_Gem.UpdatePassengerCounts();
    std::vector<const void*> components = {m_pLine};
    for (ceEntity* station : m_apStation)
        components.push_back(BuildingOf(station));
    auto write = [&](stTransportRouteManager& routes, stGemRouteManager& gem) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, components, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        EXPECT_TRUE(routes.SceneSerialize(*out, save));
        EXPECT_TRUE(m_pLine->Serialize(*out, &save));
        EXPECT_TRUE(gem.SceneSerialize(*out, save));
        return BytesOf(*out);
    };
    const std::vector<u8> first = write(*m_pRoutes, m_Gem);

    stTransportRouteManager routes;
    stLineTestGem gem;
    {
        auto in = ReaderOf(first.data(), (u32)first.size());
        cbSave load(E_SAVE_VERSION, 0);
        RegisterAside(load, true, components, ceSaveTag::E_COMPONENT);
        load.SetStream(in);
        ASSERT_TRUE(routes.SceneSerialize(*in, load));
        ASSERT_TRUE(m_pLine->Serialize(*in, &load));
        ASSERT_TRUE(gem.SceneSerialize(*in, load));
        EXPECT_TRUE(load.ResolvePointers(true));
        EXPECT_EQ(in->GetSize(), in->Tell());
        routes.OnLoaded();
        gem.CheckLoadedLists();
    }
    ASSERT_EQ(3u, routes.GetStops().size());
    EXPECT_EQ(routes.GetStops()[1], m_pLine->GetStops()[1]);
    EXPECT_EQ(1u, routes.GetStops()[0]->GetRouteEntry(0)->m_uBoarding);
    EXPECT_EQ(&gem, m_pLine->GetOwnerManager());
    const std::vector<u8> second = write(routes, gem);
    EXPECT_EQ(first, second);
    // The loaded stops find their halting points again.
    routes.UpdateStops();
    EXPECT_TRUE(routes.GetStops()[2]->HasMetaJunction(m_apStop[2]));
    for (stRouteStop* stop : routes.GetStops())
        stop->DetachMetaJunctions();
    m_pLine->ClearStops();
    gem.Reset(0);
    m_pLine->SetOwnerManager(&m_Gem);
}

TEST_F(PublicTransportLine, AChangedLegIsRoutedAgainOnItsOwnLane)
{
    m_pRoutes->UpdateStops();
    m_Gem.RebuildRoutePaths();
    const oxVector<stPath*>& legs = m_pLine->GetPathComponent()->GetPaths();
    ASSERT_EQ(2u, legs.size());
    stPath* first = legs[0];
    stPath* second = legs[1];
    stRouteLane* lane = first->GetRouteLane();
    const f32 before = first->GetCost();
    // A faster road from A to B.
    stTrafficTestLane fast;
    fast.m_vSpeeds = {{m_uBus, 20.0f}};
    smtMetaTrack* bypass = m_pGraph->Connect(m_apStop[0], m_apStop[1], 100.0f, {fast});
    oxVector<stPath*> changed = {first};
    m_pRoutes->NetworkChanged(changed);
    EXPECT_TRUE(changed.empty());
    ASSERT_EQ(2u, m_pLine->GetPathComponent()->GetPaths().size());
    EXPECT_EQ(first, m_pLine->GetPathComponent()->GetPaths()[0]);
    EXPECT_EQ(lane, first->GetRouteLane());
    EXPECT_EQ(m_apStop[0], lane->GetEnd(0));
    EXPECT_EQ(m_apStop[1], lane->GetEnd(1));
    EXPECT_EQ(1u, first->CountNodesOn(bypass));
    EXPECT_LT(first->GetCost(), before);
    EXPECT_EQ(0u, first->GetData());
    EXPECT_FALSE(m_pLine->IsDirty());
    EXPECT_EQ(second, m_pLine->GetPathComponent()->GetPaths()[1]);
}

TEST_F(PublicTransportLine, TheChangedPathsWalkEndsAtTheFirstPathWithoutALine)
{
    m_pRoutes->UpdateStops();
    m_Gem.RebuildRoutePaths();
    stPath* commute = Commute();
    ASSERT_NE(nullptr, commute);
    stPath* second = m_pLine->GetPathComponent()->GetPaths()[1];
    const struct
    {
        std::vector<stPath*> m_vIn;
        std::vector<stPath*> m_vLeft;
    } rows[] = {
        {{commute, second}, {commute, second}},
        {{second, commute}, {commute}},
    };
    for (const auto& row : rows)
    {
        oxVector<stPath*> changed(row.m_vIn.begin(), row.m_vIn.end());
        m_Gem.RebuildChangedPaths(changed);
        EXPECT_EQ(row.m_vLeft, std::vector<stPath*>(changed.begin(), changed.end())) << row.m_vIn.size();
        EXPECT_EQ(2u, m_pLine->GetPathComponent()->GetPaths().size());
    }
    // The route manager puts the legs first, so that none is missed.
    {
        oxVector<stPath*> changed = {commute, second};
        m_pRoutes->NetworkChanged(changed);
        ASSERT_EQ(1u, changed.size());
        EXPECT_EQ(commute, changed[0]);
    }
    // A gem that does not run the line leaves its leg for the gem that does.
    stLineTestGem other;
    oxVector<stPath*> changed = {commute, second};
    m_pRoutes->RemoveGemRouteManager(&m_Gem);
    m_pRoutes->AddGemRouteManager(&other);
    m_pRoutes->NetworkChanged(changed);
    EXPECT_EQ((std::vector<stPath*>{second, commute}), std::vector<stPath*>(changed.begin(), changed.end()));
    m_pRoutes->RemoveGemRouteManager(&other);
    m_pRoutes->AddGemRouteManager(&m_Gem);
}

TEST_F(PublicTransportLine, AChangedLegThatCannotBeRoutedGoesAndItsRidersWithIt)
{
    m_pRoutes->UpdateStops();
    m_Gem.RebuildRoutePaths();
    stPath* commute = Commute();
    ASSERT_NE(nullptr, commute);
    stPath* first = m_pLine->GetPathComponent()->GetPaths()[0];
    stPath* second = m_pLine->GetPathComponent()->GetPaths()[1];
    // B no longer has a halting point.
    m_pLine->GetStops()[1]->DetachMetaJunctions();
    oxVector<stPath*> changed = {first};
    m_pRoutes->NetworkChanged(changed);
    EXPECT_TRUE(changed.empty());
    ASSERT_EQ(1u, m_pLine->GetPathComponent()->GetPaths().size());
    EXPECT_EQ(second, m_pLine->GetPathComponent()->GetPaths()[0]);
    EXPECT_TRUE(m_pLine->IsDirty());
    EXPECT_TRUE(commute->GetNodeList().empty());
}

// A loaded city's stops know no halting points yet (saves hold none): the
// restore step lets them find theirs before it checks the legs, so the
// loaded legs and their riders stay.
TEST_F(PublicTransportLine, RestoringKeepsTheLegsOfStopsThatFindTheirPointsAgain)
{
    m_pRoutes->UpdateStops();
    m_Gem.RebuildRoutePaths();
    const oxVector<stPath*> legs = m_pLine->GetPathComponent()->GetPaths();
    ASSERT_EQ(2u, legs.size());
    stPath* commute = Commute();
    ASSERT_NE(nullptr, commute);
    for (stRouteStop* stop : m_pRoutes->GetStops())
        stop->DetachMetaJunctions();
    m_pRoutes->RestoreRoutes();
    for (u32 i = 0; i < 3; ++i)
        EXPECT_TRUE(m_pLine->GetStops()[i]->HasMetaJunction(m_apStop[i])) << i;
    EXPECT_EQ(legs, m_pLine->GetPathComponent()->GetPaths());
    EXPECT_FALSE(m_pLine->IsDirty());
    EXPECT_FALSE(commute->GetNodeList().empty());
    EXPECT_EQ(1u, commute->CountNodesOn(legs[0]->GetRouteLane()));
}
