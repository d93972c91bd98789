// Bus routes over a road drawn by the display frame on the GL back end, seen from above: the road
// line built through the network update, two routes collected on it by their display components
// and drawn by the route display's line renderers in lanes side by side, and the stop badges at the
// route's stops; the picture written as a PNG file and read back. Then the demo city's bus route,
// routed over roads that carry the shipped lanes and collected by its own route display component,
// over the axes of its roads, a second route over the same stops in a band beside it, and the stop
// icons at the three stop buildings.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "dtRouteDisplayCity.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "dgLineRendererFactory.h"
#include "dtCoTransportLine.h"
#include "dtCoTransportRoute.h"
#include "dtTransportManager.h"
#include "dtTransportRouteManager.h"
#include "sbCoBasePosition.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stTransportSection.h"
#include "strTrackPattern.h"

namespace
{
constexpr u32 k_RoutePictureSize = 256;

// A stop at a fixed point (a stop building's base position).
class PictureStop : public sbCoBasePosition
{
public:
    explicit PictureStop(const P3f& at) : m_At(at) {}
    void CopyPosition(P3f& out) const override { out = m_At; }
    P3f m_At;
};

// A route that puts its pieces on the road and its stops into the frame's list, as a bus route's
// component does with what it reads from the simulation.
class PictureRoute : public dtCoTransportRoute
{
public:
    void Collect(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context) override
    {
        if (context.m_uPathAlpha > 0)
            for (const auto& [from, to] : m_vPieces)
            {
                dtTransportRoutePiece piece;
                piece.m_fFrom = from;
                piece.m_fTo = to;
                piece.m_pRoute = m_pRoute;
                piece.m_Style.m_uAlpha = 255;
                list.AddBusPiece({m_pLine, 0}, piece);
            }
        if (context.m_uIconAlpha > 0)
            for (const PictureStop* stop : m_vStops)
            {
                dtTransportRouteStopEntry entry;
                entry.m_eType = dtETransportRouteIconType_TERMINUS;
                entry.m_iNumber = (s32)m_pRoute->GetLineId();
                entry.m_Color = m_pRoute->GetLineColor();
                entry.m_pRoute = m_pRoute;
                list.AddStop({stop, 0, nullptr, 0}, entry);
            }
    }
    const ceComponent* m_pLine = nullptr;
    const stCoTransportRoute* m_pRoute = nullptr;
    std::vector<std::pair<f32, f32>> m_vPieces;
    std::vector<const PictureStop*> m_vStops;
};

// The display frame on the GL back end with the line renderers the route display draws with;
// both picture fixtures start and stop it and read its frames the same way.
class RoutePixelTest : public doDisplayPixelTest
{
protected:
    using doDisplayPixelTest::doDisplayPixelTest;
    // The string table, the line renderer factory (made when none exists) and the display.
    void StartRouteDisplay()
    {
        tfEnsureStringTable();
        if (!dgLineRendererFactory::s_GetInstance())
        {
            dgLineRendererFactory::Create();
            m_bOwnsFactory = true;
        }
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
    }
    // Gives the factory back when it was made here, then the pixel fixture's tear-down.
    void StopRouteDisplay()
    {
        if (m_bOwnsFactory)
            dgLineRendererFactory::Destroy();
        m_bOwnsFactory = false;
        doDisplayPixelTest::TearDown();
    }
    void Frame()
    {
        cglTimeDesc time;
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
    }
    static u32 Channel(const std::string& pixel, u32 index)
    {
        u32 c[4] = {0, 0, 0, 0};
        if (std::sscanf(pixel.c_str(), "%u,%u,%u,%u", &c[0], &c[1], &c[2], &c[3]) != 4)
            return 0;
        return c[index];
    }
    // The route colours through the direction texture: the channel that leads stays far ahead.
    static bool Reddish(const std::string& pixel) { return Channel(pixel, 0) > 2 * Channel(pixel, 2) + 40; }
    static bool Bluish(const std::string& pixel) { return Channel(pixel, 2) > 2 * Channel(pixel, 0) + 40; }
    // The track width of the line's first section that has a track pattern; 0 without one.
    static f32 TrackWidth(const stCoTransportLine& line)
    {
        for (const stTransportSection& section : line.GetSections(false))
            if (const strTrackPattern* pattern = section.GetTrackPattern())
                return pattern->GetTrackWidth();
        return 0.f;
    }

private:
    bool m_bOwnsFactory = false;
};

class TransportRouteDrawListPixels : public RoutePixelTest, public stNetworkUpdateWorld
{
protected:
    TransportRouteDrawListPixels() : RoutePixelTest(u"TransportRoutePixels", k_RoutePictureSize, k_RoutePictureSize) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        StartRouteDisplay();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Open());
        m_bOpen = true;
        m_pWorld->AddPool<dtCoTransportLine>("DTCOTRANSPORTLINE", dtCoTransportLine::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pDisplay->GetTransportManager());
        m_pLinePattern =
            m_pWorld->AddPattern("ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS", "DTCOTRANSPORTLINE"});
        m_pEntities->AddEntityPattern(m_pLinePattern);
        m_pRoutes = dtTransportRouteManager::s_FindInstance();
        ASSERT_NE(nullptr, m_pRoutes) << "made by the transport display";
    }
    void TearDown() override
    {
        if (m_pRoutes)
            for (PictureRoute& route : m_aRoutes)
                m_pRoutes->OnComponentRemoved(nullptr, &route);
        if (m_bOpen)
            Close();
        StopRouteDisplay();
    }
    stCoTransportLine* PlaceLine(const P3f& a, const P3f& b)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pLinePattern);
        auto* section = new stPsTransportLine();
        section->m_vDimension = P2f(40.0f, 10.0f);
        section->m_vPavementWidth = P2f(0.0f, 0.0f);
        section->m_bAllowIntersection = true;
        prototype->AddSection(section);
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(a, b, prototype));
        EXPECT_TRUE(m_pManager->UpdateNetwork(false));
        m_pManager->ClearChanges(false);
        return LineAt(a, b);
    }
    // Shows the route's pieces between the two positions along the line and its stops.
    void AddRoute(u32 index, const stCoTransportLine* line, u32 lineId, const mgColor& color,
                  std::vector<std::pair<f32, f32>> pieces, std::vector<const PictureStop*> stops)
    {
        m_aSim[index].SetLineId(lineId);
        m_aSim[index].SetLineColor(color);
        PictureRoute& route = m_aRoutes[index];
        route.m_pLine = line;
        route.m_pRoute = &m_aSim[index];
        route.m_vPieces = std::move(pieces);
        route.m_vStops = std::move(stops);
        route.SetVisible(true);
        m_pRoutes->OnComponentAdded(nullptr, &route);
    }

    bool m_bOpen = false;
    ceEntityPattern* m_pLinePattern = nullptr;
    dtTransportRouteManager* m_pRoutes = nullptr;
    stCoTransportRoute m_aSim[2];
    PictureRoute m_aRoutes[2];
};
} // namespace

TEST_F(TransportRouteDrawListPixels, RoutesLieOverTheRoadAxisInLanesWithTheirStopBadges)
{
    if (!m_bGl)
        return;
    stCoTransportLine* line = PlaceLine(P3f(-60.f, 0.f, 0.f), P3f(60.f, 0.f, 0.f));
    ASSERT_NE(nullptr, line);
    const f32 length = dtCoTransportRoute::s_LocateOnLine(*line, P3f(60.f, 0.f, 0.f));
    ASSERT_NEAR(120.f, length, 0.5f);
    const f32 side = 128.f;
    LookDown(100.f, side);
    Frame();
    ASSERT_TRUE(ThroughPng("transport_route_road.png"));
    const std::string road = PixelOver(-30.f, 0.5f, side);
    const std::string clear = PixelOver(-30.f, 40.f, side);

    // One route from the west end to the middle, then a second overlapping it from x = -40 to 40.
    const mgColor red(230, 20, 20, 255);
    const mgColor blue(20, 40, 230, 255);
    dtTransportRouteCameraSettings settings;
    settings.m_vTerminusIconSize = {8, 8};
    settings.m_fBusLineWidth = 3.0f;
    settings.m_fBusLineZOffset = 1.0f;
    m_pRoutes->SetBusSettings(settings);
    PictureStop west(P3f(-50.f, -20.f, 0.f));
    PictureStop east(P3f(50.f, -20.f, 0.f));
    AddRoute(0, line, 1, red, {{0.f, 60.f}}, {&west});
    Frame();
    ASSERT_TRUE(ThroughPng("transport_route_one.png"));
    // A single lane: n = 1 lane over a track of width w (0 without a track pattern) is spaced by
    // max(w / 2, 3); its offset from the axis is -t / 2 + s = 0.
    for (f32 x : {-50.f, -30.f, -10.f})
        EXPECT_TRUE(Reddish(PixelOver(x, 0.25f, side)))
            << "the route over the road's axis at " << x << ": " << PixelOver(x, 0.25f, side);
    EXPECT_EQ(road, PixelOver(20.f, 0.25f, side)) << "past the route's end, the road";
    EXPECT_NE(clear, PixelOver(-50.f, -20.f, side)) << "the stop badge at the western stop";

    AddRoute(1, line, 2, blue, {{20.f, 100.f}}, {&east});
    Frame();
    ASSERT_TRUE(ThroughPng("transport_route_two.png"));
    // Two lanes where the routes overlap (x -40 to 0): s = max(w / 3, 3), offsets -t / 2 + s and
    // -t / 2 + 2s, that is -s / 2 and +s / 2 to the right of the line's direction (+x): red lies
    // north of the axis, blue south of it, each a band of the line width.
    const f32 s = std::max(TrackWidth(*line) / 3.0f, 3.0f);
    for (f32 x : {-35.f, -20.f, -5.f})
    {
        EXPECT_TRUE(Reddish(PixelOver(x, s * 0.5f, side))) << "lane 1 at " << x << ": " << PixelOver(x, s * 0.5f, side);
        EXPECT_TRUE(Bluish(PixelOver(x, -s * 0.5f, side)))
            << "lane 2 at " << x << ": " << PixelOver(x, -s * 0.5f, side);
        EXPECT_FALSE(Reddish(PixelOver(x, s * 0.5f + 2.5f, side))) << "the band ends at " << x;
    }
    // Compaction moves a route as a whole: the second keeps lane 2 past the first route's end.
    EXPECT_TRUE(Bluish(PixelOver(20.f, -s * 0.5f, side))) << PixelOver(20.f, -s * 0.5f, side);
    EXPECT_FALSE(Bluish(PixelOver(20.f, s * 0.5f, side))) << PixelOver(20.f, s * 0.5f, side);
    EXPECT_EQ(road, PixelOver(50.f, 0.25f, side)) << "past both routes, the road";
    EXPECT_NE(clear, PixelOver(50.f, -20.f, side)) << "the stop badge at the eastern stop";
}

namespace
{
// The demo city's bus route over roads that carry the shipped lanes, collected by the real route
// display components and drawn by the display frame, seen from above.
class TransportRouteCityPixels : public RoutePixelTest, public dtRouteDisplayCity
{
protected:
    TransportRouteCityPixels() : RoutePixelTest(u"TransportRouteCityPixels", k_RoutePictureSize, k_RoutePictureSize) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        StartRouteDisplay();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(OpenCity());
        m_bOpen = true;
        dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance();
        ASSERT_NE(nullptr, routes) << "made by the transport display";
        OpenRouteCity(routes);
    }
    void TearDown() override
    {
        if (m_bOpen)
        {
            LeaveRouteCity();
            CloseCity();
            DropRouteCity();
        }
        m_bOpen = false;
        StopRouteDisplay();
    }
    // An orthographic camera straight down on (x, y) over a square of that side.
    void LookDownAt(f32 x, f32 y, f32 side)
    {
        LookDown(100.f, side);
        m_Camera.m_Position = P3f(x, y, 100.f);
        m_Camera.m_Target = P3f(x, y, 0.f);
        m_Centre = P2f(x, y);
        m_fSide = side;
    }
    // The pixel of the last frame over the world point, or an empty text outside the picture.
    std::string PixelAt(const P2f& at) const
    {
        const f32 u = (at.x - m_Centre.x) / m_fSide + 0.5f;
        const f32 v = 0.5f - (at.y - m_Centre.y) / m_fSide;
        if (u < 0.f || v < 0.f || u >= 1.f || v >= 1.f)
            return std::string();
        return m_Rows[(u32)(v * m_uHeight)][(u32)(u * m_uWidth)];
    }

    // Where a distance along the line's cut sections lies, with the line's right-hand side there
    // (the side lanes are offset to).
    static bool PointOnLine(const stCoTransportLine& line, f32 distance, P2f& at, P2f& right)
    {
        oxVector<P3f> polyline;
        line.GetPolyline(polyline, false);
        f32 walked = 0.f;
        for (size_t i = 1; i < polyline.size(); ++i)
        {
            const P2f a(polyline[i - 1].x, polyline[i - 1].y);
            const P2f d(polyline[i].x - a.x, polyline[i].y - a.y);
            const f32 length = std::sqrt(d.x * d.x + d.y * d.y);
            if (length <= 0.f || walked + length < distance)
            {
                walked += length;
                continue;
            }
            const f32 t = std::clamp((distance - walked) / length, 0.f, 1.f);
            at = P2f(a.x + d.x * t, a.y + d.y * t);
            right = P2f(d.y / length, -d.x / length);
            return true;
        }
        return false;
    }

    bool m_bOpen = false;
    P2f m_Centre{0.f, 0.f};
    f32 m_fSide = 1.f;
};
} // namespace

TEST_F(TransportRouteCityPixels, TheBusRouteLiesOverItsRoadsInLanesWithItsStopIcons)
{
    if (!m_bGl)
        return;
    RunLine();
    DisplayOf(m_pBus)->SetVisible(true);
    dtTransportRouteCameraSettings settings;
    settings.m_vTerminusIconSize = {8, 8};
    settings.m_fBusLineWidth = 3.0f;
    settings.m_fBusLineZOffset = 1.0f;
    m_pRouteDisplay->SetBusSettings(settings);

    // The whole city, a metre a pixel.
    LookDownAt(100.f, 80.f, 256.f);
    Frame();
    ASSERT_TRUE(ThroughPng("transport_route_city.png"));
    const std::string clear = PixelAt(P2f(-20.f, 200.f));
    const dtTransportRouteDrawList::BusPaths& paths = m_pRouteDisplay->GetDrawList().GetBusPaths();
    ASSERT_FALSE(paths.empty()) << "the route's legs over the roads";
    u32 sampled = 0;
    std::vector<const ceComponent*> used;
    for (const auto& [key, pieces] : paths)
    {
        used.push_back(key.m_pLine);
        const auto* line = dynamic_cast<const stCoTransportLine*>(key.m_pLine);
        ASSERT_NE(nullptr, line);
        for (const dtTransportRoutePiece& piece : pieces)
        {
            EXPECT_EQ(m_pBus, piece.m_pRoute);
            if (std::fabs(piece.m_fTo - piece.m_fFrom) < 8.f)
                continue;
            // A single lane lies on the road's axis: -t / 2 + s with t = 2s.
            P2f at, right;
            ASSERT_TRUE(PointOnLine(*line, 0.5f * (piece.m_fFrom + piece.m_fTo), at, right));
            EXPECT_TRUE(Reddish(PixelAt(at)))
                << "the route over the axis at " << at.x << ", " << at.y << ": " << PixelAt(at);
            ++sampled;
        }
    }
    EXPECT_GE(sampled, 2u) << "the legs from stop to stop";
    // A road no leg takes shows no route colour along its axis.
    u32 unused = 0;
    for (stCoTransportLine* line : m_pManager->GetLines())
    {
        if (std::find(used.begin(), used.end(), line) != used.end())
            continue;
        P2f at, right;
        ASSERT_TRUE(PointOnLine(*line, 0.5f * line->GetLength(false), at, right));
        EXPECT_FALSE(Reddish(PixelAt(at))) << "a road without the route at " << at.x << ", " << at.y;
        ++unused;
    }
    EXPECT_GT(unused, 0u);
    // Each stop building shows its icon.
    EXPECT_EQ(3u, m_pRouteDisplay->GetFrameIcons().size());
    for (u32 i = 0; i < 3; ++i)
    {
        P3f stop(0, 0, 0);
        static_cast<const sbCoBasePosition*>(StationOf(i))->CopyPosition(stop);
        EXPECT_NE(clear, PixelAt(P2f(stop.x, stop.y))) << "the icon of stop " << i;
    }

    // A second route over the same stops shares every road with the first: two bands side by side.
    stCoTransportRoute* blue = MakeRoute(m_pBusPrototype, 5, mgColor(20, 40, 230, 255));
    m_vpExtraRoutes.push_back(blue);
    for (stConnectorBuilding* building : m_apStop)
        blue->AddStop(m_pRoutes->GetOrCreateRoute(RouteBuildingOf(*building)));
    RunLine(blue);
    DisplayOf(blue)->SetVisible(true);
    settings.m_fBusLineWidth = 0.6f;
    m_pRouteDisplay->SetBusSettings(settings);
    Frame();
    // The longest piece of the red route, and whether the first piece of its key runs against the line.
    const dtTransportRoutePiece* longest = nullptr;
    const stCoTransportLine* onLine = nullptr;
    bool reversedFirst = false;
    for (const auto& [key, pieces] : m_pRouteDisplay->GetDrawList().GetBusPaths())
    {
        const dtTransportRoutePiece* first = nullptr;
        for (const dtTransportRoutePiece& piece : pieces)
            if (piece.m_pRoute == m_pBus && (!first || piece.m_iOrder < first->m_iOrder))
                first = &piece;
        for (const dtTransportRoutePiece& piece : pieces)
            if (piece.m_pRoute == m_pBus &&
                (!longest || std::fabs(piece.m_fTo - piece.m_fFrom) > std::fabs(longest->m_fTo - longest->m_fFrom)))
            {
                longest = &piece;
                onLine = dynamic_cast<const stCoTransportLine*>(key.m_pLine);
                reversedFirst = first && first->IsReversed();
            }
    }
    ASSERT_NE(nullptr, longest);
    ASSERT_NE(nullptr, onLine);
    P2f at, right;
    ASSERT_TRUE(PointOnLine(*onLine, 0.5f * (longest->m_fFrom + longest->m_fTo), at, right));
    // Close up, eight pixels a metre.
    LookDownAt(at.x, at.y, 32.f);
    Frame();
    ASSERT_TRUE(ThroughPng("transport_route_city_lanes.png"));
    // Two lanes over the track's width w: s = max(w / 3, line width), t = 3s; lane k at -t / 2 + k s,
    // mirrored when the key's first piece runs against the line.
    const f32 s = std::max(TrackWidth(*onLine) / 3.f, 0.6f);
    const f32 sign = reversedFirst ? -1.f : 1.f;
    const f32 redOffset = sign * (-1.5f * s + s);
    const f32 blueOffset = sign * (-1.5f * s + 2.f * s);
    auto across = [&](f32 offset) { return P2f(at.x + right.x * offset, at.y + right.y * offset); };
    EXPECT_TRUE(Reddish(PixelAt(across(redOffset)))) << "lane 1: " << PixelAt(across(redOffset));
    EXPECT_TRUE(Bluish(PixelAt(across(blueOffset)))) << "lane 2: " << PixelAt(across(blueOffset));
    for (const f32 offset : {0.f, 2.f * s, -2.f * s})
    {
        EXPECT_FALSE(Reddish(PixelAt(across(offset)))) << "outside the bands at " << offset;
        EXPECT_FALSE(Bluish(PixelAt(across(offset)))) << "outside the bands at " << offset;
    }
}
