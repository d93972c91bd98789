// The route draw list and its drawing: lanes of the pieces of one key, the offsets of metro links
// and of bus paths on the demo city's roads, and the stop icons with their numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport/stDemoCity.h"
#include "TestSupport/tfStringTable.h"
#include "dtTransportRouteManager.h"
#include "sbCoBasePosition.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stTransportSection.h"
#include "strTrackPattern.h"

namespace
{
// A station or building anchor at a fixed point.
class Station : public sbCoBasePosition
{
public:
    // The point is copied into m_At, so the P3f temporaries passed in the tests may die right
    // after construction.
    explicit Station(const P3f& at) : m_At(at) {}
    void CopyPosition(P3f& out) const override { out = m_At; }
    P3f m_At;
};

// Travel direction is carried by the order of the two bounds alone: from 40 to 10 is the stretch
// 10 to 40 driven backwards. Metro pieces use 0 and 1 for the two ends of a link, bus pieces use
// distances along the line.
dtTransportRoutePiece Piece(const stCoTransportRoute* route, f32 from, f32 to, s32 order = 0)
{
    dtTransportRoutePiece piece;
    piece.m_fFrom = from;
    piece.m_fTo = to;
    piece.m_pRoute = route;
    piece.m_Style.m_uAlpha = 255;
    piece.m_iOrder = order;
    return piece;
}

// The four icon sizes are all different, so the size of a drawn icon tells which stop type
// supplied it. A lineWidth of -1 switches the lines off and leaves only the icons.
dtTransportRouteCameraSettings Shown(f32 lineWidth)
{
    dtTransportRouteCameraSettings settings;
    settings.m_vBusStopIconSize = {16, 16};
    settings.m_vTerminusIconSize = {20, 20};
    settings.m_vConnectionIconSize = {12, 12};
    settings.m_vPlacementIconSize = {14, 14};
    settings.m_fBusLineWidth = lineWidth;
    return settings;
}

// This is a dot product in the ground plane, so side must have length 1 and height is ignored.
// With origin (100, 0), side (0, 1) and point (100, -5) the result is -5: five units away, against
// the side vector.
f32 SideOffset(const P3f& point, const P3f& origin, const P3f& side)
{
    return (point.x - origin.x) * side.x + (point.y - origin.y) * side.y;
}

class TransportRouteDrawList : public testing::Test
{
protected:
    void SetUp() override
    {
        // Lanes are ordered by line id, so the ids 1 to 3 make route i the one expected in lane i
        // + 1 when all three overlap. The red channels 40, 100 and 160 keep the colours apart.
        for (u32 i = 0; i < 3; ++i)
        {
            m_aRoutes[i].SetLineId(i + 1);
            m_aRoutes[i].SetLineColor(mgColor((u8)(60 * i + 40), 20, 200, 255));
        }
    }
    // Members are built in this order and destroyed in reverse, so the log exists before the
    // manager and outlives it.
    tfStringTableLog m_Log;
    dtTransportRouteManager m_Manager;
    stCoTransportRoute m_aRoutes[3];
};
} // namespace

TEST_F(TransportRouteDrawList, LanesStackOverlappingRoutesAndCompactDisjointOnes)
{
    // Lanes count from 1 and are listed per piece, in input order. The lane count follows the
    // distinct routes, not the lanes still occupied: the two disjoint pieces both end in lane 1,
    // yet the count stays 2. In the three-route row, 0 to 10 and 50 to 60 never meet, so both fit
    // in lane 2 beside the long piece, while the count is 3.
    const struct
    {
        const char* m_szCase;
        std::vector<dtTransportRoutePiece> m_vPieces;
        std::vector<u32> m_vLanes;
        u32 m_uLaneCount;
    } rows[] = {
        {"overlapping intervals: two lanes", {Piece(&m_aRoutes[0], 0, 50), Piece(&m_aRoutes[1], 40, 10)}, {1, 2}, 2},
        {"disjoint intervals: lane 1 after compaction",
         {Piece(&m_aRoutes[0], 0, 20), Piece(&m_aRoutes[1], 30, 60)},
         {1, 1},
         2},
        {"line ids order the lanes", {Piece(&m_aRoutes[2], 0, 50), Piece(&m_aRoutes[0], 10, 20)}, {2, 1}, 2},
        {"three routes, the third overlapping only the first",
         {Piece(&m_aRoutes[0], 0, 100), Piece(&m_aRoutes[1], 0, 10), Piece(&m_aRoutes[2], 50, 60)},
         {1, 2, 2},
         3},
        {"one route twice keeps one lane",
         {Piece(&m_aRoutes[1], 0, 10, 0), Piece(&m_aRoutes[1], 10, 30, 1)},
         {1, 1},
         1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        const oxVector<dtTransportRoutePiece> pieces(row.m_vPieces.begin(), row.m_vPieces.end());
        dtTransportRouteLanes lanes;
        m_Manager.ComputeLanes(pieces, lanes);
        EXPECT_EQ(row.m_uLaneCount, lanes.m_uLaneCount);
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(row.m_vLanes[i], lanes.m_vLane[i]) << i;
        // The draw order holds one entry per piece, even where several pieces share a lane or a
        // route.
        EXPECT_EQ(pieces.size(), lanes.m_vOrder.size());
    }
    // Empty input has to give zero lanes, not one empty lane.
    dtTransportRouteLanes none;
    m_Manager.ComputeLanes(oxVector<dtTransportRoutePiece>(), none);
    EXPECT_EQ(0u, none.m_uLaneCount);
}

TEST_F(TransportRouteDrawList, HeavierPiecesAreDrawnLastInTrafficDisplay)
{
    // The three pieces cover the same interval with full alpha, so only the traffic values set
    // below can decide the order.
    oxVector<dtTransportRoutePiece> pieces = {Piece(&m_aRoutes[0], 0, 10), Piece(&m_aRoutes[1], 0, 10),
                                              Piece(&m_aRoutes[2], 0, 10)};
    pieces[0].m_Style.m_fTraffic = 0.9f;
    pieces[1].m_Style.m_fTraffic = 0.1f;
    pieces[2].m_Style.m_fTraffic = 0.5f;
    m_Manager.SetDisplayType(dtETransportRouteDisplayType_TRANSPORTLINE_TRAFFIC);
    dtTransportRouteLanes lanes;
    m_Manager.ComputeLanes(pieces, lanes);
    // Ascending traffic is 0.1, 0.5, 0.9, which are pieces 1, 2, 0; the heaviest comes last and so
    // lies on top. The colours are indexed by piece and not by draw position: index 2 is the piece
    // with 0.5, the yellow middle of the ramp.
    EXPECT_EQ((oxVector<u32>{1, 2, 0}), lanes.m_vOrder);
    EXPECT_EQ(dtTransportRouteManager::s_GetYellow(), lanes.m_vColor[2]);
}

TEST_F(TransportRouteDrawList, ThreeRoutesOnAMetroLinkSitFiveApartMirroredOnTheLeft)
{
    Station a(P3f(0, 0, 0));
    Station b(P3f(100, 0, 0));
    const dtTransportRouteStationPair pair(&a, &b);
    // Because both orders compare equal, the pair may hold the stations either way round. The
    // checks below therefore ask the pair for its first and second station and don't assume a and
    // b.
    EXPECT_TRUE(pair == dtTransportRouteStationPair(&b, &a)) << "the pair has no order";
    m_Manager.SetBusSettings(Shown(2.0f));
    // All four combinations run, because traffic side and piece direction each flip the sign of
    // the offsets, and flipping both must cancel out.
    for (const bool left : {false, true})
        for (const bool firstToSecond : {true, false})
        {
            SCOPED_TRACE(left ? "left-hand traffic" : "right-hand traffic");
            SCOPED_TRACE(firstToSecond ? "first to second (reversed pieces)" : "second to first");
            m_Manager.SetLeftHandTraffic(left);
            dtTransportRouteDrawList& list = m_Manager.GetDrawList();
            // GetDrawList hands out the same list in each round, so the pieces of the previous
            // combination must go before three new ones are added.
            list.Clear();
            for (stCoTransportRoute& route : m_aRoutes)
            {
                dtTransportRoutePiece piece =
                    Piece(&route, firstToSecond ? 1.0f : 0.0f, firstToSecond ? 0.0f : 1.0f, (s32)route.GetLineId());
                list.AddMetroPiece(pair, piece);
            }
            m_Manager.DrawList();
            const oxVector<dtTransportRouteQuad>& quads = m_Manager.GetFrameQuads();
            // Each piece of a link gives exactly one quad, which lets the offsets below be read by
            // index.
            ASSERT_EQ(3u, quads.size());
            // p0 is the second station, raised by 20; the side vector is (d.y, -d.x) of p1 - p0.
            P3f p0, p1;
            static_cast<const sbCoBasePosition*>(pair.GetSecond())->CopyPosition(p0);
            static_cast<const sbCoBasePosition*>(pair.GetFirst())->CopyPosition(p1);
            const f32 dx = p1.x - p0.x;
            const f32 dy = p1.y - p0.y;
            const f32 length = std::sqrt(dx * dx + dy * dy);
            // Dividing by the length makes this a unit vector, so SideOffset yields world units.
            // If p0 is (100, 0) and p1 is (0, 0), d is (-100, 0) and the side is (0, 1); with the
            // stations swapped it is (0, -1).
            const P3f side(dy / length, -dx / length, 0);
            // A reversed first piece starts at +10 and steps down.
            const f32 mirror = (left ? -1.0f : 1.0f) * (firstToSecond ? -1.0f : 1.0f);
            // Example for right-hand traffic with reversed pieces, where mirror is -1: starting at
            // +10 and stepping down by 5, lanes 1, 2 and 3 land on 5, 0 and -5.
            std::vector<f32> offsets;
            for (const dtTransportRouteQuad& quad : quads)
            {
                EXPECT_FLOAT_EQ(p0.z + 20.0f, quad.m_Start.z);
                // Shown leaves m_bShowDirection untouched, and with that even the reversed pieces
                // are drawn with the two-way renderer.
                EXPECT_EQ(dtTransportRouteQuad::E_BOTH_WAYS, quad.m_uRenderer);
                offsets.push_back(SideOffset(quad.m_Start, p0, side));
            }
            // Line ids 1, 2, 3 take lanes 1, 2, 3: -10 + 5 x lane (spacing 20 / 4).
            EXPECT_NEAR(-5.0f * mirror, offsets[0], 1e-4f);
            // The middle lane lies on the axis between the stations, so no mirroring may move it.
            EXPECT_NEAR(0.0f, offsets[1], 1e-4f);
            EXPECT_NEAR(5.0f * mirror, offsets[2], 1e-4f);
        }
}

TEST_F(TransportRouteDrawList, StopIconsListEachRouteOnceAndHideSmallNumbers)
{
    Station stop(P3f(10, 20, 3));
    // Every entry of a row goes in under this one key, which is why each row must end in a single
    // icon however many entries it has.
    const dtTransportRouteStopKey key{&stop, 0, nullptr, 0};
    auto entry = [&](dtETransportRouteIconType type, s32 number, const stCoTransportRoute* route) {
        dtTransportRouteStopEntry out;
        out.m_eType = type;
        out.m_iNumber = number;
        out.m_Color = mgColor(1, 2, 3, 230);
        out.m_pRoute = route;
        return out;
    };
    const dtETransportRouteIconType BUS = dtETransportRouteIconType_BUSSTOP;
    const dtETransportRouteIconType TERM = dtETransportRouteIconType_TERMINUS;
    const dtETransportRouteIconType CONN = dtETransportRouteIconType_CONNECTION;
    const dtETransportRouteIconType PLACE = dtETransportRouteIconType_PLACEMENT;
    // A number of -1 stands for a hidden one and keeps its place in the list. One short side is
    // enough to hide it: 16 by 8 hides for bus stops and 9 by 20 for termini, while the 12 by 12
    // connection keeps its number. In the mixed rows the placement entry decides the size, 14 by
    // 14, over bus stop, connection and terminus. Placement entries carry no route.
    const struct
    {
        const char* m_szCase;
        P2f m_vBusStopSize;
        P2f m_vTerminusSize;
        std::vector<dtTransportRouteStopEntry> m_vEntries;
        std::vector<s32> m_vNumbers;
        P2f m_vSize;
    } rows[] = {
        {"a stop of two routes: one icon, two numbers",
         {16, 16},
         {20, 20},
         {entry(BUS, 1, &m_aRoutes[0]), entry(BUS, 2, &m_aRoutes[1])},
         {1, 2},
         {16, 16}},
        {"a route passing twice without side: once",
         {16, 16},
         {20, 20},
         {entry(BUS, 1, &m_aRoutes[0]), entry(BUS, 1, &m_aRoutes[0])},
         {1},
         {16, 16}},
        {"a small bus stop icon hides bus stop numbers only",
         {16, 8},
         {20, 20},
         {entry(BUS, 1, &m_aRoutes[0]), entry(CONN, 2, &m_aRoutes[1]), entry(PLACE, 3, nullptr)},
         {-1, 2, 3},
         {14, 14}},
        {"a small terminus icon hides terminus numbers",
         {16, 16},
         {9, 20},
         {entry(TERM, 1, &m_aRoutes[0]), entry(BUS, 2, &m_aRoutes[1]), entry(PLACE, 4, nullptr)},
         {-1, 2, 4},
         {14, 14}},
        {"a terminus icon wins over bus stops", {16, 16}, {20, 24}, {entry(TERM, 5, &m_aRoutes[2])}, {5}, {20, 24}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The negative line width keeps lines out of the frame, so the rows test icons alone and
        // the quad list can be expected empty.
        dtTransportRouteCameraSettings settings = Shown(-1.0f);
        settings.m_vBusStopIconSize = row.m_vBusStopSize;
        settings.m_vTerminusIconSize = row.m_vTerminusSize;
        m_Manager.SetBusSettings(settings);
        dtTransportRouteDrawList& list = m_Manager.GetDrawList();
        list.Clear();
        for (const dtTransportRouteStopEntry& e : row.m_vEntries)
            list.AddStop(key, e);
        m_Manager.DrawList();
        ASSERT_EQ(1u, m_Manager.GetFrameIcons().size());
        const dtTransportRouteIcon& icon = m_Manager.GetFrameIcons()[0];
        EXPECT_EQ(oxVector<s32>(row.m_vNumbers.begin(), row.m_vNumbers.end()), icon.m_vNumbers);
        EXPECT_EQ(row.m_vSize.x, icon.m_Size.x);
        EXPECT_EQ(row.m_vSize.y, icon.m_Size.y);
        EXPECT_FLOAT_EQ(3.0f + m_Manager.GetIconZOffset(), icon.m_Position.z) << "raised by the icon offset";
        EXPECT_TRUE(m_Manager.GetFrameQuads().empty()) << "no line width, no lines";
    }
    // Keys without anchor or with index -1 are never inserted; a size of -1 hides the icon.
    dtTransportRouteDrawList& list = m_Manager.GetDrawList();
    // The last row's stop is still in the list; without this the emptiness check after the two bad
    // keys would fail.
    list.Clear();
    list.AddStop({nullptr, 0, nullptr, 0}, entry(BUS, 1, &m_aRoutes[0]));
    list.AddStop({&stop, -1, nullptr, 0}, entry(BUS, 1, &m_aRoutes[0]));
    EXPECT_TRUE(list.GetStopIcons().empty());
    dtTransportRouteCameraSettings settings = Shown(-1.0f);
    // One negative side is enough to hide the icon, although the height of 12 is valid.
    settings.m_vConnectionIconSize = {-1, 12};
    m_Manager.SetBusSettings(settings);
    list.AddStop(key, entry(CONN, 1, &m_aRoutes[0]));
    m_Manager.DrawList();
    EXPECT_TRUE(m_Manager.GetFrameIcons().empty());
}

TEST_F(TransportRouteDrawList, PlacementStopsNumberTheirStopsAndTurnUsedStopsIntoConnections)
{
    Station used(P3f(0, 0, 0));
    Station fresh(P3f(50, 0, 0));
    Station second(P3f(80, 0, 0));
    // The line width has to be set before AddPlacementRoute, since a preview isn't queued while
    // the settings have no line width.
    m_Manager.SetBusSettings(Shown(2.0f));
    dtTransportRouteStopEntry existing;
    // The number 7 differs from the 1 and 2 given to new stops, so it shows that turning the stop
    // into a connection keeps its number.
    existing.m_iNumber = 7;
    existing.m_Color = mgColor(10, 10, 10, 230);
    existing.m_pRoute = &m_aRoutes[0];
    m_Manager.GetDrawList().AddStop({&used, 0, nullptr, 0}, existing);
    dtTransportRoutePlacementEntry entry;
    entry.m_aColors[0] = mgColor(255, 0, 0, 255);
    // Only this colour has alpha 128. The converted stop is recognised by that alpha further down.
    entry.m_aColors[1] = mgColor(0, 255, 0, 128);
    entry.m_aColors[2] = mgColor(0, 0, 255, 255);
    // This key must equal the one used in AddStop above, as that is how the preview finds the stop
    // to convert.
    entry.m_vExistingStops.push_back({&used, 0, nullptr, 0});
    dtTransportRoutePlacementStop a;
    a.m_pBuilding = &fresh;
    dtTransportRoutePlacementStop b;
    b.m_pSecondBuilding = &second;
    // Direction 1 makes this stop drop out without using up a number: a gets 1, b nothing, c gets
    // 2. Numbering by position in the list would give c a 3.
    b.m_uDirection = 1;
    dtTransportRoutePlacementStop c;
    c.m_pSecondBuilding = &second;
    entry.m_vStops = {a, b, c};
    // The second value picks one of the three colours. Three points make two segments and so two
    // quads; the next two pieces have too few points and a state beyond the colours, and add
    // nothing.
    entry.m_vPieces.push_back({{P3f(0, 0, 0), P3f(50, 0, 0), P3f(80, 0, 0)}, 2});
    entry.m_vPieces.push_back({{P3f(0, 0, 0)}, 0});
    entry.m_vPieces.push_back({{P3f(0, 0, 0), P3f(1, 0, 0)}, 7});
    m_Manager.AddPlacementRoute(entry);
    m_Manager.Render(nullptr);
    const dtTransportRouteDrawList::StopIcons& icons = m_Manager.GetDrawList().GetStopIcons();
    ASSERT_EQ(3u, icons.size());
    const oxVector<dtTransportRouteStopEntry>& usedEntries = icons.at({&used, 0, nullptr, 0});
    // The existing entry is changed in place. A second entry at the same key would show two
    // numbers on one icon.
    ASSERT_EQ(1u, usedEntries.size());
    EXPECT_EQ(dtETransportRouteIconType_CONNECTION, usedEntries[0].m_eType);
    EXPECT_EQ(128, usedEntries[0].m_Color.a);
    EXPECT_EQ(7, usedEntries[0].m_iNumber);
    EXPECT_EQ(1, icons.at({&fresh, 0, nullptr, 0})[0].m_iNumber);
    EXPECT_EQ(2, icons.at({&second, 0, nullptr, 0})[0].m_iNumber) << "a second building with direction 1 is skipped";
    EXPECT_EQ(dtETransportRouteIconType_PLACEMENT, icons.at({&fresh, 0, nullptr, 0})[0].m_eType);
    // The preview's three-point piece of state 2: two quads in the third colour, raised by 10.
    ASSERT_EQ(2u, m_Manager.GetFrameQuads().size()) << "a one-point piece and an unknown state draw nothing";
    EXPECT_EQ(entry.m_aColors[2], m_Manager.GetFrameQuads()[0].m_StartColor);
    EXPECT_FLOAT_EQ(10.0f, m_Manager.GetFrameQuads()[0].m_Start.z);
    // Render empties the queue at its end, so a preview must be added again for every frame, while
    // the icons in the draw list can still be read afterwards.
    EXPECT_TRUE(m_Manager.GetPlacementRoutes().empty());
}

namespace
{
// Bus paths over the demo city's roads.
class TransportRouteDrawListCity : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        ASSERT_TRUE(PlaceGrid());
        // Slots may be null and lines may have no sections; the first line with at least one is
        // taken, because TrackWidth reads section 0.
        for (stCoTransportLine* line : m_pManager->GetLines())
            if (line && line->GetSectionCount(false) > 0)
            {
                m_pLine = line;
                break;
            }
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_pLine
        // without checking it.
        ASSERT_NE(nullptr, m_pLine);
        for (u32 i = 0; i < 2; ++i)
        {
            m_aRoutes[i].SetLineId(i + 1);
            m_aRoutes[i].SetLineColor(mgColor(200, (u8)(100 * i), 0, 255));
        }
        m_fLength = m_pLine->GetLength(false);
    }
    // The side offsets of the frame's quads from the line's centre, one per quad.
    std::vector<f32> Offsets() const
    {
        // The side is taken from the straight line between the first and last polyline points. The
        // offsets are exact only while the road between them is straight.
        oxVector<P3f> polyline;
        m_pLine->GetPolyline(polyline, false);
        const P3f a = polyline.front();
        const P3f b = polyline.back();
        const f32 dx = b.x - a.x;
        const f32 dy = b.y - a.y;
        const f32 length = std::sqrt(dx * dx + dy * dy);
        const P3f side(dy / length, -dx / length, 0);
        std::vector<f32> out;
        for (const dtTransportRouteQuad& quad : m_Manager.GetFrameQuads())
            out.push_back(SideOffset(quad.m_Start, a, side));
        return out;
    }
    // Section 0 stands for the whole line. A section without a pattern counts as width 0, which is
    // the same case as a line without a track.
    f32 TrackWidth() const
    {
        const strTrackPattern* pattern = m_pLine->GetSection(0)->GetTrackPattern();
        return pattern ? pattern->GetTrackWidth() : 0.0f;
    }
    tfStringTableLog m_Log;
    dtTransportRouteManager m_Manager;
    stCoTransportRoute m_aRoutes[2];
    stCoTransportLine* m_pLine = nullptr;
    f32 m_fLength = 0.0f;
};
} // namespace

TEST_F(TransportRouteDrawListCity, BusLanesSpreadOverTheTrackOrTheLineWidth)
{
    // The width is read before the loop, because one row removes the track patterns.
    const f32 w = TrackWidth();
    ASSERT_GT(w, 0.0f);
    // The second piece starts at 1 and must overlap the first one, which ends at half the length;
    // a very short line would break that.
    ASSERT_GT(m_fLength, 10.0f);
    // Two overlapping routes, not reversed: start -t/2, step s, lanes 1 and 2.
    const struct
    {
        const char* m_szCase;
        bool m_bNoTrack;
        f32 m_fLineWidth;
        f32 m_fSpacing;
    } rows[] = {
        {"the track's width shared by three", false, 0.5f, w / 3.0f},
        {"a line wider than the share", false, w, w},
        {"no track (w = 0): spaced by the bus line width", true, 2.0f, 2.0f},
    };
    // Spacing is the larger of the track width shared by routes + 1 and the line width. Without a
    // track and with width 2 the spacing is 2 and the total 6: starting at -3, lane 1 lies at -1
    // and lane 2 at +1. The first row needs a track at least 1.5 wide, or the line width of 0.5
    // would win there.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        std::vector<strTrackPattern*> patterns;
        if (row.m_bNoTrack)
            for (stTransportSection& section : m_pLine->EditSections(false))
            {
                patterns.push_back(section.GetTrackPattern());
                section.SetTrackPattern(nullptr);
            }
        // The patterns are already gone at this point in the third row and must stay away until
        // DrawList has run, since the width is needed while drawing. They go back before the first
        // assertion, which could leave the test early.
        m_Manager.SetBusSettings(Shown(row.m_fLineWidth));
        dtTransportRouteDrawList& list = m_Manager.GetDrawList();
        list.Clear();
        list.AddBusPiece({m_pLine, 0}, Piece(&m_aRoutes[0], 0, m_fLength * 0.5f));
        list.AddBusPiece({m_pLine, 0}, Piece(&m_aRoutes[1], 1, m_fLength * 0.6f));
        m_Manager.DrawList();
        if (row.m_bNoTrack)
            for (size_t i = 0; i < patterns.size(); ++i)
                m_pLine->GetSection((u32)i)->SetTrackPattern(patterns[i]);
        const std::vector<f32> offsets = Offsets();
        // front and back on an empty vector are undefined, so this must stop the test first.
        ASSERT_FALSE(offsets.empty());
        const f32 total = row.m_fSpacing * 3.0f;
        const size_t half = offsets.size() / 2;
        // Drawn route by route (equal weights keep the sort order): route 1 then route 2.
        EXPECT_NEAR(-total * 0.5f + row.m_fSpacing, offsets.front(), 1e-3f);
        EXPECT_NEAR(-total * 0.5f + 2.0f * row.m_fSpacing, offsets.back(), 1e-3f);
        EXPECT_GE(offsets.size(), 2u);
        (void)half;
        for (const dtTransportRouteQuad& quad : m_Manager.GetFrameQuads())
        {
            // Spacing out the lanes leaves the lines as they are: each quad keeps the set width
            // even when the lanes lie further apart.
            EXPECT_EQ(row.m_fLineWidth, quad.m_fWidth);
            EXPECT_EQ(dtTransportRouteQuad::E_BOTH_WAYS, quad.m_uRenderer);
        }
    }
}

TEST_F(TransportRouteDrawListCity, TracksBySideUseTwoKeysLaneOneNearestTheCentre)
{
    dtTransportRouteCameraSettings settings = Shown(0.5f);
    settings.m_bTrackDisplayBySide = true;
    // Only with directions shown do the quads name a one-way renderer, and the loop below needs
    // that to tell the two sides apart.
    settings.m_bShowDirection = true;
    m_Manager.SetBusSettings(settings);
    // Each key spaces its own lanes: two routes forward, one reversed.
    const f32 s = std::max(TrackWidth() * 0.5f / 3.0f, 0.5f);
    // Each side has half the track, shared by its own routes + 1. For a track 6 wide, s is 3 / 3 =
    // 1 and s1 is 3 / 2 = 1.5, so the forward lanes lie at -0.5 and -1.5 and the reversed one at
    // +0.75.
    const f32 s1 = std::max(TrackWidth() * 0.5f / 2.0f, 0.5f);
    for (const bool left : {false, true})
    {
        SCOPED_TRACE(left ? "left-hand traffic" : "right-hand traffic");
        m_Manager.SetLeftHandTraffic(left);
        dtTransportRouteDrawList& list = m_Manager.GetDrawList();
        list.Clear();
        // Forward: two routes on side 0; reversed: one route on side 1.
        list.AddBusPiece({m_pLine, 0}, Piece(&m_aRoutes[0], 0, m_fLength * 0.5f));
        list.AddBusPiece({m_pLine, 0}, Piece(&m_aRoutes[1], 0, m_fLength * 0.5f));
        list.AddBusPiece({m_pLine, 1}, Piece(&m_aRoutes[1], m_fLength * 0.5f, 0));
        // The two forward pieces share a key and the reversed one has its own: three pieces, two
        // paths.
        EXPECT_EQ(2u, list.GetBusPaths().size());
        m_Manager.DrawList();
        const std::vector<f32> offsets = Offsets();
        const oxVector<dtTransportRouteQuad>& quads = m_Manager.GetFrameQuads();
        ASSERT_EQ(offsets.size(), quads.size());
        const f32 mirror = left ? -1.0f : 1.0f;
        std::vector<f32> forward;
        std::vector<f32> reversed;
        // Offsets holds one value per quad in the same order, so the index pairs each offset with
        // its renderer.
        for (size_t i = 0; i < quads.size(); ++i)
            (quads[i].m_uRenderer == dtTransportRouteQuad::E_REVERSED ? reversed : forward).push_back(offsets[i]);
        ASSERT_FALSE(forward.empty());
        ASSERT_FALSE(reversed.empty());
        // start -s/2, step s: lane 1 at s/2 from the centre, lane 2 at 3s/2; the forward side negated.
        EXPECT_NEAR(-0.5f * s * mirror, forward.front(), 1e-3f);
        EXPECT_NEAR(-1.5f * s * mirror, forward.back(), 1e-3f);
        // The reversed route is alone on its side, so it uses s1 and not s. Left-hand traffic
        // swaps the signs of both sides.
        EXPECT_NEAR(0.5f * s1 * mirror, reversed.front(), 1e-3f);
    }
}
