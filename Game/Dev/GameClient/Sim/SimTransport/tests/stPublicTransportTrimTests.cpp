/*
 * Builds a small road network, runs portal-attached transport lines over it and checks how much of
 * the road TrimRouteTracks leaves standing. The fixture lays one road of five sections. Tests put
 * stops on chosen sections with StopAt, bundle them into a line with PortalLine, then trim and
 * compare the road's length, start and presence in the network. In the expected results, the
 * stretch from the first portal stop to the last one survives. The last test leaves trimming aside
 * and follows a recorded stop through the route manager's notifications to its line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "sbEPrototypeSection.h"
#include "sltLayoutMarker.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRoutePortal.h"
#include "stGemRouteManager.h"
#include "stNetworkUpdateKit.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"

namespace
{
class stTrimTestGem : public stGemRouteManager
{
public:
    stTrimTestGem()
    {
        m_sName = "stTrimTestGem";
        m_GemName = "GemMetro";
    }
};

// A road of five sections from (0, 0) to (200, 0) in the network update city;
// portal lines stand on its sections through markers.
class PublicTransportTrim : public stNetworkUpdateKit
{
protected:
    void SetUp() override
    {
        stNetworkUpdateKit::SetUp();
        ceTestWorld::InitSections(m_oRouteSections, "TRANSPORTROUTE", "TransportRoute",
                                  sbEPrototypeSection_TRANSPORTROUTE);
        // The id 56 is what the last test passes to GetComponent to find the line on its entity,
        // so both numbers must change together.
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", 56);
        m_pWorld->AddPool<stCoTransportRoutePortal>("STCOTRANSPORTROUTEPORTAL", 78);
        // Made once the names can be interned and the pools exist.
        m_pGem = std::make_unique<stTrimTestGem>();
        m_pSection = std::make_unique<stPsTransportRoute>();
        // PortalLine configures its routes with this one section, which is what makes them portal
        // lines.
        m_pSection->m_bIsAttachedToPortals = true;
        m_pPortal = std::make_unique<stCoTransportRoutePortal>();
        ASSERT_TRUE(Place(P3f(0, 0, 0), P3f(200, 0, 0)));
        m_pRoad = LineAt(P3f(0, 0, 0), P3f(200, 0, 0));
        ASSERT_NE(nullptr, m_pRoad);
        // Five sections over 200 units make 40 units each; the lengths and start positions
        // expected below are multiples of that.
        ASSERT_EQ(5u, m_pRoad->GetSectionCount(true));
    }
    // Order matters: the routes drop their stops and leave the manager while stops, manager and
    // section still exist, and only then are the owners released.
    void TearDown() override
    {
        for (auto& route : m_vRoutes)
        {
            route->ClearStops();
            m_pGem->UnregisterRoute(route.get());
        }
        m_vRoutes.clear();
        m_vStops.clear();
        m_pGem.reset();
        m_pPortal.reset();
        m_pSection.reset();
        stNetworkUpdateKit::TearDown();
        m_oRouteSections.Exit();
    }

    // The section index runs from 0 to 4 and is not checked here. The fixture keeps ownership of
    // the stop; the returned pointer stays valid as m_vStops grows, but not past TearDown.
    stRouteStop* StopAt(u32 section, bool atPortal)
    {
        m_vStops.push_back(std::make_unique<stRouteStop>());
        stRouteStop* stop = m_vStops.back().get();
        stop->SetTarget(m_pRoad->EditSections(true)[section].AddMarker(nullptr, nullptr, m_pRoad));
        if (atPortal)
            stop->SetPortal(m_pPortal.get());
        return stop;
    }
    stCoTransportRoute* PortalLine(const std::vector<stRouteStop*>& stops)
    {
        m_vRoutes.push_back(std::make_unique<stCoTransportRoute>());
        stCoTransportRoute* route = m_vRoutes.back().get();
        route->Configure(m_pSection.get(), false);
        m_pGem->RegisterRoute(route);
        for (stRouteStop* stop : stops)
            route->AddStop(stop);
        return route;
    }
    // Compares pointers without reading through m_pRoad, so it can also be asked after the road
    // has left the network.
    bool RoadInNetwork() const
    {
        const oxVector<stCoTransportLine*>& lines = m_pManager->GetLines();
        return std::find(lines.begin(), lines.end(), m_pRoad) != lines.end();
    }

    ceTypedPrototypeSectionPool<stPsTransportRoute> m_oRouteSections;
    std::unique_ptr<stTrimTestGem> m_pGem;
    std::unique_ptr<stPsTransportRoute> m_pSection;
    std::unique_ptr<stCoTransportRoutePortal> m_pPortal;
    stCoTransportLine* m_pRoad = nullptr;
    std::vector<std::unique_ptr<stRouteStop>> m_vStops;
    std::vector<std::unique_ptr<stCoTransportRoute>> m_vRoutes;
};
} // namespace

TEST_F(PublicTransportTrim, ThePortalLineGivesUpTheRoadBeyondItsPortalStops)
{
    // A road joining the end makes a junction there, which the trim dissolves.
    ASSERT_TRUE(Place(P3f(200, 0, 0), P3f(200, 120, 0)));
    ASSERT_EQ(1u, m_pManager->GetJunctions().size());
    // The last portal stop is on section 1, so the road is kept from 0 to 80. The plain stop on
    // section 3 does not extend that span and goes with its section, leaving two of the three
    // stops.
    stCoTransportRoute* route = PortalLine({StopAt(0, true), StopAt(1, true), StopAt(3, false)});
    m_pGem->TrimRouteTracks();
    EXPECT_EQ(2u, route->CountStops(false));
    // Sections 2 to 4 went: the two first are left.
    EXPECT_TRUE(RoadInNetwork());
    EXPECT_NEAR(80.0f, m_pRoad->GetLength(true), 1e-3f);
    EXPECT_TRUE(m_pManager->GetJunctions().empty());
    stCoTransportLine* other = LineAt(P3f(200, 0, 0), P3f(200, 120, 0));
    ASSERT_NE(nullptr, other);
    // The neighbour road itself stays, but its start plug at (200, 0) has nothing left to connect
    // to.
    EXPECT_EQ(nullptr, other->GetPlug(0)->GetConnectedConnector());
}

TEST_F(PublicTransportTrim, TheRoadBeforeTheFirstPortalStopGoesToo)
{
    const struct
    {
        std::vector<u32> m_vPortalSections;
        f32 m_fStart;
        f32 m_fLength;
    } rows[] = {
        // Head (section 0) and tail (section 4) go.
        {{1, 2, 3}, 40.0f, 120.0f},
        // Sections 0 and 1 go.
        {{2, 3, 4}, 80.0f, 120.0f},
        {{1, 2, 4}, 40.0f, 160.0f},
    };
    for (const auto& row : rows)
    {
        // Each row needs an uncut road. This first call balances the SetUp that the test framework
        // already ran, and the last SetUp in the loop is balanced by the framework's own TearDown.
        TearDown();
        SetUp();
        std::vector<stRouteStop*> stops;
        for (u32 section : row.m_vPortalSections)
            stops.push_back(StopAt(section, true));
        PortalLine(stops);
        m_pGem->TrimRouteTracks();
        ASSERT_TRUE(RoadInNetwork()) << row.m_fStart;
        EXPECT_NEAR(row.m_fLength, m_pRoad->GetLength(true), 1e-3f) << row.m_fStart;
        EXPECT_NEAR(row.m_fStart, m_pRoad->GetPlug(0)->GetPosition().x, 1e-3f) << row.m_fStart;
    }
}

TEST_F(PublicTransportTrim, ARoadLeftWithoutPortalStopsLeavesTheNetwork)
{
    // A stop deleted from section 2 with no portal stop on the road.
    m_pGem->AddPendingSection(m_pRoad, 2);
    // No line is registered, so the pending section alone marks the road for trimming. With no
    // portal stop there is no span to keep, and the whole road goes rather than just section 2.
    m_pGem->TrimRouteTracks();
    EXPECT_FALSE(RoadInNetwork());
    EXPECT_TRUE(m_pManager->GetLines().empty());
}

TEST_F(PublicTransportTrim, NothingChangesWithoutMarks)
{
    // Portal stops on the first and last sections make the kept span the full 200 units.
    PortalLine({StopAt(0, true), StopAt(1, true), StopAt(2, true), StopAt(3, true), StopAt(4, true)});
    m_pGem->TrimRouteTracks();
    EXPECT_TRUE(RoadInNetwork());
    EXPECT_NEAR(200.0f, m_pRoad->GetLength(true), 1e-3f);
}

TEST_F(PublicTransportTrim, TheEndOfANetworkUpdateHandsTheRecordedStopsToTheirLines)
{
    ceEntityPattern* pattern = m_pWorld->AddPattern("TRANSPORTROUTE", {"STCOTRANSPORTROUTE"});
    m_pEntities->AddEntityPattern(pattern);
    ceEntity* entity = m_pEntities->CreateEntity(m_pWorld->AddPrototype(pattern), true);
    m_pEntities->EnableEntity(entity);
    auto* line = static_cast<stCoTransportRoute*>(entity->GetComponent(56));
    ASSERT_NE(nullptr, line);
    stTransportRouteManager routes;
    sbRouteRecord record;
    record.m_pRouteEntity = entity;
    record.m_pAttachment = m_pRoad->EditSections(true)[2].AddMarker(nullptr, nullptr, m_pRoad);
    m_pManager->AddRouteRecord(record);
    // The rebuild notification must not consume the record: no stop exists until the update
    // notification arrives.
    routes.OnNotify(stTransportRouteManager::E_NOTIFY_NETWORK_REBUILD, 0, nullptr);
    EXPECT_TRUE(routes.GetStops().empty());
    routes.OnNotify(stTransportRouteManager::E_NOTIFY_NETWORK_UPDATED, 0, nullptr);
    ASSERT_EQ(1u, routes.GetStops().size());
    ASSERT_EQ(1u, line->GetStops().size());
    EXPECT_EQ(routes.GetStops()[0], line->GetStops()[0]);
    ceComponent* owner = nullptr;
    // The stop resolves back to the section index its marker was added to, and owner is filled
    // with the road.
    EXPECT_EQ(2, routes.GetStops()[0]->GetTargetSection(owner));
    EXPECT_EQ(m_pRoad, owner);
    // The line belongs to the entity and outlives the local route manager, so it lets go of its
    // stops before that manager is destroyed.
    line->ClearStops();
    m_pManager->ClearChanges(false);
}
