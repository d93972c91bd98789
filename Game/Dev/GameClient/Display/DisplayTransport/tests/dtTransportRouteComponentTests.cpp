// The route display components over the demo city: a bus route A, B, C over three stop buildings
// beside the grid's roads, a metro route S1 S2 S3 S3 S2 S1 over the same buildings, a road-side
// stop, the route buildings that show and activate their routes, and the frame the manager draws.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/tfRecordingLog.h"
#include "cglTimeDesc.h"
#include "dtCoTransportMetroRoute.h"
#include "dtCoTransportRoute.h"
#include "dtCoTransportRouteBuilding.h"
#include "dtRouteDisplayCity.h"
#include "dtTransportRouteManager.h"
#include "mpPropertyManager.h"
#include "sbEPrototypeSection.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stGemRouteManager.h"
#include "stPath.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"

namespace
{
// Joins the sim test base with the demo city helpers. The fixture owns just the display manager;
// the city, its routes and their managers come from the two bases, so set-up and tear-down have to
// interleave the steps of all three.
class TransportRouteComponent : public sbSimTest, public dtRouteDisplayCity
{
protected:
    void SetUp() override
    {
        // The order matters: the sim base first, then the city, then the display manager, whose
        // raw pointer OpenRouteCity receives. A failed city assertion returns here with m_pDisplay
        // still null, and gtest then skips the test body but still calls TearDown.
        sbSimTest::SetUp();
        ASSERT_TRUE(OpenCity());
        m_pDisplay = std::make_unique<dtTransportRouteManager>();
        OpenRouteCity(m_pDisplay.get());
    }
    void TearDown() override
    {
        // Routes and city are taken down while the managers still exist. The managers are released
        // only after the sim base has finished, the display manager last of them, and
        // DropRouteCity closes the sequence.
        LeaveRouteCity();
        CloseCity();
        sbSimTest::TearDown();
        m_pGem.reset();
        m_pRoutes.reset();
        m_pDisplay.reset();
        DropRouteCity();
    }
    // Turns every show flag on, so in these tests an alpha of 0 is what switches icons or path
    // pieces off. Fields not set here keep the context's defaults.
    static dtTransportRouteDrawContext Context(u8 icon, u8 path)
    {
        dtTransportRouteDrawContext context;
        context.m_bShowBusStops = context.m_bShowTermini = context.m_bShowLines = true;
        context.m_uIconAlpha = icon;
        context.m_uPathAlpha = path;
        return context;
    }

    std::unique_ptr<dtTransportRouteManager> m_pDisplay;
};
} // namespace

TEST_F(TransportRouteComponent, EveryRouteComponentJoinsTheManager)
{
    // Two routes and three route buildings.
    EXPECT_EQ(5u, m_pDisplay->GetRoutes().size());
    // DisplayOf hands back the base route type for both routes, so the cast is what tells the
    // metro component from the plain bus one.
    EXPECT_NE(nullptr, dynamic_cast<dtCoTransportMetroRoute*>(DisplayOf(m_pMetro))) << "found as a route";
    EXPECT_EQ(nullptr, dynamic_cast<dtCoTransportMetroRoute*>(DisplayOf(m_pBus)));
}

TEST_F(TransportRouteComponent, AlphasFlagsAndTheMetroRouteDecideWhatIsCollected)
{
    // The tests that expect the bus's road pieces or served buildings run the line first; the
    // metro link test collects without it.
    RunLine();
    dtCoTransportRoute* bus = DisplayOf(m_pBus);
    dtCoTransportRoute* metro = DisplayOf(m_pMetro);
    const struct
    {
        const char* m_szCase;
        dtCoTransportRoute* m_pRoute;
        u8 m_uIcon;
        u8 m_uPath;
        // Flags the route's entity and also marks the context active, so that row proves the flag
        // wins over being active.
        bool m_bFlagged;
        size_t m_uStops;
        // A lower bound when not 0, since the number of road pieces depends on the city's roads; 0
        // demands an empty list.
        size_t m_uBusKeys;
        size_t m_uMetroLinks;
    } rows[] = {
        {"a bus route: three termini and pieces on the roads", bus, 230, 255, false, 3, 1, 0},
        {"icon alpha 0: no icons", bus, 0, 255, false, 0, 1, 0},
        {"path alpha 0: no pieces", bus, 230, 0, false, 3, 0, 0},
        {"the metro: termini and two links", metro, 230, 255, false, 3, 0, 2},
        // Last: nothing clears the flag.
        {"a flagged entity collects nothing, even when active", bus, 230, 255, true, 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // A fresh list for each row, so counts do not add up from one row to the next.
        dtTransportRouteDrawList list;
        if (row.m_bFlagged)
            row.m_pRoute->GetEntity()->SetFlagged();
        dtTransportRouteDrawContext context = Context(row.m_uIcon, row.m_uPath);
        context.m_bIsActive = row.m_bFlagged;
        row.m_pRoute->Collect(list, context);
        EXPECT_EQ(row.m_uStops, list.GetStopIcons().size());
        if (row.m_uBusKeys)
        {
            EXPECT_LE(row.m_uBusKeys, list.GetBusPaths().size());
        }
        else
        {
            EXPECT_TRUE(list.GetBusPaths().empty());
        }
        EXPECT_EQ(row.m_uMetroLinks, list.GetMetroLinks().size());
        // Holds for the unflagged rows because their context is not active, and for the active row
        // because its entity is flagged.
        EXPECT_TRUE(list.GetServedBuildings().empty());
        for (const auto& [key, entries] : list.GetStopIcons())
            for (const dtTransportRouteStopEntry& entry : entries)
            {
                EXPECT_EQ(dtETransportRouteIconType_TERMINUS, entry.m_eType) << "stops on buildings";
                EXPECT_EQ((s32)(row.m_pRoute == metro ? 9 : 4), entry.m_iNumber);
                // The context's icon alpha reaches each entry's colour unchanged: 230 in, 230 out.
                // In the row with alpha 0 there are no entries to check.
                EXPECT_EQ(row.m_uIcon, entry.m_Color.a);
            }
    }
}

// The stop list S1 S2 S3 S3 S2 S1 has five neighbouring pairs. S3 S3 joins a station to itself and
// S3 S2 and S2 S1 repeat earlier links backwards, which leaves S1 S2 and S2 S3.
TEST_F(TransportRouteComponent, TheMetroOutAndBackYieldsEachLinkOnce)
{
    dtTransportRouteDrawList list;
    DisplayOf(m_pMetro)->Collect(list, Context(0, 255));
    const dtTransportRouteDrawList::MetroLinks& links = list.GetMetroLinks();
    ASSERT_EQ(2u, links.size());
    const dtTransportRouteStationPair first(StationOf(0), StationOf(1));
    const dtTransportRouteStationPair second(StationOf(1), StationOf(2));
    ASSERT_EQ(1u, links.count(first));
    ASSERT_EQ(1u, links.count(second));
    ASSERT_EQ(1u, links.at(first).size()) << "the way back is not collected";
    const dtTransportRoutePiece& piece = links.at(first)[0];
    // From S1 to S2: 1 then 0 when S1 is the pair's first station.
    EXPECT_EQ(first.GetFirst() == StationOf(0) ? 1.0f : 0.0f, piece.m_fFrom);
    EXPECT_EQ(9, piece.m_iOrder);
    EXPECT_EQ(m_pMetro, piece.m_pRoute);
}

TEST_F(TransportRouteComponent, RoadSideStopsAreBusStopsTheMetroNeverCollectsThem)
{
    stCoTransportLine* line = m_pManager->GetLines()[0];
    stTransportSection* section = line->GetSection(0, true);
    ASSERT_NE(nullptr, section);
    const sltLayoutMarkerPtr marker = section->AddMarker(nullptr, nullptr, line);
    stRouteStop* roadStop = m_pRoutes->GetOrCreateStopAt(marker);
    ASSERT_NE(nullptr, roadStop);
    // Both routes get the same road-side stop, so a difference in what they collect comes from
    // their display components and not from their stops.
    m_pBus->AddStop(roadStop);
    m_pMetro->AddStop(roadStop);
    for (dtCoTransportRoute* route : {DisplayOf(m_pBus), DisplayOf(m_pMetro)})
    {
        const bool isMetro = route == DisplayOf(m_pMetro);
        SCOPED_TRACE(isMetro ? "metro" : "bus");
        dtTransportRouteDrawList list;
        // Path alpha 0 keeps path pieces out; only icon entries matter here.
        dtTransportRouteDrawContext context = Context(230, 0);
        context.m_bIconDisplayBySide = true;
        route->Collect(list, context);
        // Counts entries, not keys: the metro's six listed stops give six termini, although they
        // stand on only three buildings.
        u32 busStops = 0;
        u32 termini = 0;
        for (const auto& [key, entries] : list.GetStopIcons())
            for (const dtTransportRouteStopEntry& entry : entries)
            {
                if (entry.m_eType == dtETransportRouteIconType_BUSSTOP)
                {
                    ++busStops;
                    EXPECT_EQ(line, key.m_pAnchor);
                    EXPECT_EQ(0, key.m_iIndex);
                    EXPECT_EQ(marker.get(), key.m_pSide) << "icons by side keep the side";
                }
                else
                    ++termini;
            }
        EXPECT_EQ(isMetro ? 0u : 1u, busStops);
        EXPECT_EQ(isMetro ? 6u : 3u, termini) << "the metro's stop list runs out and back";
    }
}

TEST_F(TransportRouteComponent, RouteBuildingsShowAndActivateTheirRoutesAndRebuildTheirLists)
{
    dtCoTransportRouteBuilding* middle = StopDisplay(1);
    ASSERT_NE(nullptr, middle);
    dtCoTransportRoute* bus = DisplayOf(m_pBus);
    dtCoTransportRoute* metro = DisplayOf(m_pMetro);
    // Asking for the routes also brings the building's stamp up to date, so it must come before
    // the stamp is read below.
    ASSERT_EQ(2u, middle->GetRoutes().size());
    const u32 stamp = middle->GetStamp();
    EXPECT_EQ(m_pDisplay->GetRouteListStamp(), stamp);
    middle->SetVisible(true);
    EXPECT_TRUE(bus->IsVisible());
    EXPECT_TRUE(metro->IsVisible());
    // The building itself is made active, and its routes count as active through it. The first
    // building does not, although both routes stop there too.
    m_pDisplay->SetActiveRoute(middle, 0, 0.6f);
    EXPECT_TRUE(m_pDisplay->IsActive(bus));
    EXPECT_TRUE(m_pDisplay->IsActive(metro));
    EXPECT_FALSE(m_pDisplay->IsActive(StopDisplay(0)));

    // A route component leaving the manager makes every building rebuild its list on next use.
    m_pDisplay->OnComponentRemoved(metro->GetEntity(), metro);
    EXPECT_NE(stamp, m_pDisplay->GetRouteListStamp());
    // Called for its side effect: the building sees that its stamp differs from the manager's,
    // rebuilds its list and takes over the new stamp.
    middle->GetRoutes();
    EXPECT_EQ(m_pDisplay->GetRouteListStamp(), middle->GetStamp());
    m_pDisplay->OnComponentAdded(metro->GetEntity(), metro);
    // Adding the component back changes the manager's stamp again, but the building stays out of
    // date until the next GetRoutes call.
    EXPECT_NE(middle->GetStamp(), m_pDisplay->GetRouteListStamp());
    EXPECT_EQ(2u, middle->GetRoutes().size());
    m_pDisplay->HideAllRoutes();
    EXPECT_FALSE(bus->IsVisible());
    EXPECT_EQ(nullptr, m_pDisplay->GetActiveRoute());
}

TEST_F(TransportRouteComponent, TheActiveRouteHighlightsItsServedBuildingsAndTheFrameDrawsItsRoute)
{
    RunLine();
    dtCoTransportRoute* bus = DisplayOf(m_pBus);
    bus->SetVisible(true);
    m_pDisplay->SetActiveRoute(bus, 0, 0.6f);
    cglTimeDesc time;
    time.m_fDeltaTime = 0.1f;
    // The update pass fills the served buildings and their highlights; icons are collected later,
    // by Render.
    m_pDisplay->Update(time);
    const dtTransportRouteDrawList::ServedBuildings& served = m_pDisplay->GetDrawList().GetServedBuildings();
    EXPECT_FALSE(served.empty()) << "the buildings along the legs' roads";
    bool houseServed = false;
    // Compares entities rather than component pointers, as the key and m_pHouse need not be the
    // same component of the house.
    for (const auto& [building, entry] : served)
        houseServed = houseServed || building->GetEntity() == m_pHouse->GetEntity();
    EXPECT_TRUE(houseServed);
    EXPECT_EQ(served.size(), m_pDisplay->GetHighlightedBuildings().size());
    EXPECT_TRUE(m_pDisplay->GetDrawList().GetStopIcons().empty()) << "the update pass collects no icons";

    // The building's entity goes: its keys are dropped.
    m_pDisplay->ForgetEntity(m_pHouse->GetEntity());
    for (const auto& [building, entry] : m_pDisplay->GetDrawList().GetServedBuildings())
        EXPECT_NE(m_pHouse->GetEntity(), building->GetEntity());

    m_pDisplay->Render(nullptr);
    EXPECT_EQ(3u, m_pDisplay->GetFrameIcons().size()) << "one icon per stop building";
    EXPECT_FALSE(m_pDisplay->GetFrameQuads().empty());
    for (const dtTransportRouteQuad& quad : m_pDisplay->GetFrameQuads())
    {
        EXPECT_EQ(255, quad.m_StartColor.a) << "the active route's path alpha";
        EXPECT_EQ(200, quad.m_StartColor.r);
    }
}
