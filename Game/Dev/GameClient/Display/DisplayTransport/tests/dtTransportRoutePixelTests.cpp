// Bus routes over a road drawn by the display frame on the GL back end, seen from above: the road
// line built through the network update, two routes collected on it by their display components
// and drawn by the route display's line renderers in lanes side by side, and the stop badges at the
// route's stops; the picture written as a PNG file and read back.
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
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

class TransportRouteDrawListPixels : public doDisplayPixelTest, public stNetworkUpdateWorld
{
protected:
    TransportRouteDrawListPixels() : doDisplayPixelTest(u"TransportRoutePixels", k_RoutePictureSize, k_RoutePictureSize)
    {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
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
        if (m_bOwnsFactory)
            dgLineRendererFactory::Destroy();
        m_bOwnsFactory = false;
        doDisplayPixelTest::TearDown();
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
    void Frame()
    {
        cglTimeDesc time;
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
    }
    // The route colours through the direction texture: the channel that leads stays far ahead.
    static bool Reddish(const std::string& pixel) { return Channel(pixel, 0) > 2 * Channel(pixel, 2) + 40; }
    static bool Bluish(const std::string& pixel) { return Channel(pixel, 2) > 2 * Channel(pixel, 0) + 40; }
    static u32 Channel(const std::string& pixel, u32 index)
    {
        size_t start = 0;
        for (u32 i = 0; i < index; ++i)
            start = pixel.find(',', start) + 1;
        return (u32)std::stoul(pixel.substr(start, pixel.find(',', start) - start));
    }
    f32 TrackWidth(const stCoTransportLine& line) const
    {
        const stTransportSection* section = line.GetSection(0);
        const strTrackPattern* pattern = section ? section->GetTrackPattern() : nullptr;
        return pattern ? pattern->GetTrackWidth() : 0.0f;
    }

    bool m_bOpen = false;
    bool m_bOwnsFactory = false;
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
