// Where the route display puts a road-side stop's icon: at the halting point of the stop the
// simulation holds on the section's marker of the key's side, else at the section's start (no
// side value) or beside the middle of its road piece on the side vehicles drive on; and that side,
// taken from the player's locale choice. Where a route marker stands: the section at its road
// piece's middle, its route's first halting point there, beside the road or at the middle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "../../../Sim/SimTransport/tests/stRouteStopKit.h"
#include "cbGlobalSettings.h"
#include "dtRouteMarker.h"
#include "dtTransportRouteManager.h"
#include "sltLayoutMarker.h"
#include "splPlayerManager.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"
#include "strPsJunction.h"
#include "strTrackPattern.h"

namespace
{
class TransportRouteStopAnchor : public stRouteStopTest
{
protected:
    void SetUp() override
    {
        stRouteStopTest::SetUp();
        ReadSection(m_Section, "<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>");
        m_Route.Configure(&m_Section, false);
        // A road of three sections 10 long along x whose walkway lane carries the bus stop tag.
        m_Pattern.GetOrCreateTrack(oxFixedString("Road"));
        m_Pattern.GetOrCreateTrack(oxFixedString("Walk"))->m_pTag = m_pBusStop;
        ASSERT_TRUE(m_Road.OnCreate(nullptr, nullptr));
        m_Prototype.m_vDimension = P2f(40.0f, 8.0f);
        m_Road.SetPrototypeSection(&m_Prototype);
        stTransportSection sections[3];
        m_pHeld = sections[1].AddMarker(m_pBusStop, nullptr, &m_Road);
        m_pUnheld = sections[1].AddMarker(m_pOtherStop, nullptr, &m_Road);
        for (u32 i = 0; i < 3; ++i)
        {
            sections[i].SetStart(P3f(10.0f * (f32)i, 0.0f, 0.0f));
            sections[i].SetLength(10.0f);
            sections[i].SetDirection(P2f(1, 0));
            sections[i].SetBorder(P2f(0, 1));
            sections[i].SetBorderScale(1.0f);
            sections[i].SetTrackPattern(&m_Pattern);
            m_Road.EditSections(false).push_back(sections[i]);
            m_Road.EditSections(true).push_back(sections[i]);
        }
    }
    void TearDown() override
    {
        for (stRouteStop* stop : m_Routes.GetStops())
        {
            stop->DetachMetaJunctions();
            m_Route.RemoveStop(stop);
        }
        m_Routes.Reset(0);
        // The kit owns the sideways the road's connector lists.
        if (stConnectorBase* connector = m_Road.GetConnector())
            connector->GetMetaJunctions().clear();
        stRouteStopTest::TearDown();
    }
    // The icon position of one bus stop entry under the key (line, index, side).
    P3f IconAt(const void* side, s32 index = 1)
    {
        dtTransportRouteDrawList& list = m_Display.GetDrawList();
        list.Clear();
        dtTransportRouteStopEntry entry;
        entry.m_iNumber = 4;
        entry.m_pRoute = &m_Route;
        list.AddStop({&m_Road, index, side, 0}, entry);
        m_Display.DrawList();
        EXPECT_EQ(1u, m_Display.GetFrameIcons().size());
        P3f at = m_Display.GetFrameIcons().empty() ? P3f(0, 0, 0) : m_Display.GetFrameIcons()[0].m_Position;
        at.z -= m_Display.GetIconZOffset();
        return at;
    }

    // Bus icons of 16 pixels; a bus stop held on the held marker, halting at a sideway of section 1
    // (the junction point at (2, -4) given), whose position is halt. Null when the stop does not
    // get its one halting point.
    stRouteStop* HoldBusStop(strPsJunction& point, P3f& halt)
    {
        dtTransportRouteCameraSettings settings;
        settings.m_vBusStopIconSize = {16, 16};
        m_Display.SetBusSettings(settings);
        point.SetLocalPos(2.0f, -4.0f, 0.0f);
        strJunctionTrafficSideway* sideway = AddSideway(*m_Road.GetConnector());
        sideway->Init(&point, 1, m_Road.GetConnector());
        GiveLane(sideway, Vehicle("Bus"));
        stRouteStop* stop = m_Routes.GetOrCreateStopAt(m_pHeld);
        if (!stop)
            return nullptr;
        m_Route.AddStop(stop);
        stop->RebuildMetaJunctions();
        if (stop->GetMetaJunctions().size() != 1u)
            return nullptr;
        sideway->GetPosition(halt);
        return stop;
    }

    // The cut sections' road pieces: each row gives a section's fraction range of its piece,
    // whether it is taken against its piece and whether it is marked.
    struct PieceRow
    {
        f32 m_fStart, m_fEnd;
        bool m_bReversed, m_bMarked;
    };
    void SetPieces(const PieceRow (&rows)[3])
    {
        for (u32 i = 0; i < 3; ++i)
        {
            stTransportSection* section = m_Road.GetSection(i, false);
            ASSERT_NE(nullptr, section);
            section->SetLayoutStart(rows[i].m_fStart);
            section->SetLayoutEnd(rows[i].m_fEnd);
            section->SetReversed(rows[i].m_bReversed);
            section->SetActive(rows[i].m_bMarked);
        }
    }

    ctTag* const m_pBusStop = reinterpret_cast<ctTag*>(0x10);
    ctTag* const m_pOtherStop = reinterpret_cast<ctTag*>(0x20);
    stPsTransportLine m_Prototype;
    stPsTransportRoute m_Section;
    stCoTransportRoute m_Route;
    strTrackPattern m_Pattern;
    stCoTransportLine m_Road;
    sltLayoutMarkerPtr m_pHeld;
    sltLayoutMarkerPtr m_pUnheld;
    stTransportRouteManager m_Routes;
    dtTransportRouteManager m_Display;
};
} // namespace

TEST_F(TransportRouteStopAnchor, TheIconStandsAtTheHeldStopOrBesideTheSection)
{
    // The stop on the held marker halts at a sideway of section 1.
    strPsJunction point;
    P3f halt(0, 0, 0);
    stRouteStop* stop = HoldBusStop(point, halt);
    ASSERT_NE(nullptr, stop);

    // Half the road's width, its prototype's "TransportLine/Dimension" y, not its track's.
    const f32 half = 4.0f;
    ASSERT_NE(half, m_Pattern.GetTrackWidth() * 0.5f);
    const P3f start(10.0f, 0.0f, 0.0f);
    // Along +x the right-hand side is -y.
    const P3f right(15.0f, -half, 0.0f);
    const P3f left(15.0f, half, 0.0f);
    ASSERT_GT(std::fabs(halt.x - right.x) + std::fabs(halt.y - right.y), 0.5f) << "not where the icon goes without it";
    ASSERT_GT(std::fabs(halt.x - left.x) + std::fabs(halt.y - left.y), 0.5f);
    const struct
    {
        const char* m_szCase;
        const void* m_pSide;
        bool m_bLeft;
        P3f m_Expected;
    } rows[] = {
        {"no side value: the section's start", nullptr, false, start},
        {"the stop held on that side's marker: its halting point", m_pHeld.get(), false, halt},
        {"the same with left-hand traffic", m_pHeld.get(), true, halt},
        {"no stop on that side's marker: beside the middle, right", m_pUnheld.get(), false, right},
        {"the same with left-hand traffic: beside the middle, left", m_pUnheld.get(), true, left},
        {"a side value no marker of the section has", &point, false, right},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Display.SetLeftHandTraffic(row.m_bLeft);
        const P3f at = IconAt(row.m_pSide);
        EXPECT_NEAR(row.m_Expected.x, at.x, 1e-3f);
        EXPECT_NEAR(row.m_Expected.y, at.y, 1e-3f);
        EXPECT_NEAR(row.m_Expected.z, at.z, 1e-3f);
    }
    // A stop that lost its halting points is not where the icon goes.
    stop->DetachMetaJunctions();
    m_Display.SetLeftHandTraffic(false);
    const P3f at = IconAt(m_pHeld.get());
    EXPECT_NEAR(right.x, at.x, 1e-3f);
    EXPECT_NEAR(right.y, at.y, 1e-3f);
}

// A key on the road names the full section that holds the point half the road's width beside the
// middle of its section: where a slanted border puts that point in the next section, the key and
// its icon move there, and the stop held on the first section's marker is still found.
TEST_F(TransportRouteStopAnchor, AKeyOnTheRoadTakesTheSectionBesideTheRoadThatHoldsItsStop)
{
    strPsJunction point;
    P3f halt(0, 0, 0);
    stRouteStop* stop = HoldBusStop(point, halt);
    ASSERT_NE(nullptr, stop);
    // A road 16 wide that ends at x = 30: the point 8 to the left of section 1's middle.
    m_Prototype.m_vDimension = P2f(40.0f, 16.0f);
    stConnectorPlug* end = m_Road.GetPlug(1);
    ASSERT_NE(nullptr, end);
    end->SetPosition(P3f(30, 0, 0));
    end->SetDirection(P2f(1, 0));
    end->SetSide(P2f(0, 1));
    const f32 root5 = std::sqrt(5.0f);
    const struct
    {
        const char* m_szCase;
        bool m_bSlanted;
        const void* m_pSide;
        s32 m_iKey;
        P3f m_Expected;
    } rows[] = {
        {"straight borders: its own section, no side: the start", false, nullptr, 1, P3f(10, 0, 0)},
        {"straight borders: the held stop", false, m_pHeld.get(), 1, halt},
        {"section 1 starts slanted forward: the next section, no side: its start", true, nullptr, 2, P3f(20, 0, 0)},
        {"section 1 starts slanted forward: the held stop still", true, m_pHeld.get(), 2, halt},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        stTransportSection* second = m_Road.GetSection(1, true);
        ASSERT_NE(nullptr, second);
        second->SetBorder(row.m_bSlanted ? P2f(2.0f / root5, 1.0f / root5) : P2f(0, 1));
        second->SetBorderScale(row.m_bSlanted ? root5 : 1.0f);
        const P3f at = IconAt(row.m_pSide);
        ASSERT_EQ(1u, m_Display.GetDrawList().GetStopIcons().size());
        EXPECT_EQ(row.m_iKey, m_Display.GetDrawList().GetStopIcons().begin()->first.m_iIndex);
        EXPECT_NEAR(row.m_Expected.x, at.x, 1e-3f);
        EXPECT_NEAR(row.m_Expected.y, at.y, 1e-3f);
    }
    // A key past the road's sections keeps its index.
    IconAt(nullptr, 7);
    ASSERT_EQ(1u, m_Display.GetDrawList().GetStopIcons().size());
    EXPECT_EQ(7, m_Display.GetDrawList().GetStopIcons().begin()->first.m_iIndex);
}

// The side vehicles drive on comes, each frame, from the player manager's locale choice and its
// drive-on-left tags; without a player manager the flag stays as it was set.
TEST_F(TransportRouteStopAnchor, TheTrafficSideFollowsThePlayersLocaleChoice)
{
    for (const char* name : {"LocaleChoice_Default", "LocaleChoice_UK"})
        m_pTags->DeclareTag(name);
    m_Display.SetLeftHandTraffic(true);
    m_Display.Render(nullptr);
    EXPECT_TRUE(m_Display.IsLeftHandTraffic()) << "no player manager: left as set";

    const std::string path = testing::TempDir() + "dtRouteTrafficSide.cfg";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
               "<Sim><DriveOnLeftTags>LocaleChoice_UK</DriveOnLeftTags></Sim>\n";
    }
    ASSERT_TRUE(cbGlobalSettings::Create());
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
    {
        splPlayerManager players;
        ASSERT_TRUE(players.Init());
        ASSERT_TRUE(players.Ignite(cmIgniteContext()));
        const struct
        {
            const char* m_szTag;
            bool m_bLeft;
        } rows[] = {{"LocaleChoice_UK", true}, {"LocaleChoice_Default", false}, {"LocaleChoice_UK", true}};
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_szTag);
            players.SetLocaleChoiceTag(m_pTags->GetTag(row.m_szTag), true);
            m_Display.Render(nullptr);
            EXPECT_EQ(row.m_bLeft, m_Display.IsLeftHandTraffic());
        }
        players.Exit();
    }
    cbGlobalSettings::Destroy();
    std::remove(path.c_str());
}

namespace
{
// A component with a position of its own, no road line.
class RouteMarkerPlace : public sbCoBasePosition
{
public:
    void CopyPosition(P3f& out) const override { out = P3f(7.0f, -3.0f, 2.0f); }
};

void ExpectPoint(const P3f& expected, const P3f& at)
{
    EXPECT_NEAR(expected.x, at.x, 1e-3f);
    EXPECT_NEAR(expected.y, at.y, 1e-3f);
    EXPECT_NEAR(expected.z, at.z, 1e-3f);
}
} // namespace

// On a road line the marker takes the section holding the middle of its road piece: the walk goes
// back to the piece's first section (start 0), then over the marked sections of the piece to the
// first whose range holds one half (a reversed section the same); the last marked section visited
// when none does, the given index when none is visited.
TEST_F(TransportRouteStopAnchor, ARouteMarkerTakesTheSectionAtItsRoadPiecesMiddle)
{
    const struct
    {
        const char* m_szCase;
        PieceRow m_aPieces[3];
        u32 m_uGiven;
        u32 m_uExpected;
    } rows[] = {
        {"one section a piece", {{0, 1, false, true}, {0, 1, false, true}, {0, 1, false, true}}, 1, 1},
        {"one piece of three, from its first",
         {{0, .3f, false, true}, {.3f, .6f, false, true}, {.6f, 1, false, true}},
         0,
         1},
        {"one piece of three, from its last",
         {{0, .3f, false, true}, {.3f, .6f, false, true}, {.6f, 1, false, true}},
         2,
         1},
        {"a second piece from section 1", {{0, 1, false, true}, {0, .4f, false, true}, {.4f, 1, false, true}}, 1, 2},
        {"the first piece stays its own", {{0, 1, false, true}, {0, .4f, false, true}, {.4f, 1, false, true}}, 0, 0},
        {"a reversed section holds one half alike",
         {{0, 1, false, true}, {0, .4f, true, true}, {.4f, 1, true, true}},
         1,
         2},
        {"the middle unmarked: the last marked visited",
         {{0, 1, false, true}, {0, .4f, false, true}, {.4f, 1, false, false}},
         2,
         1},
        {"no marked section in the piece: the given index",
         {{0, 1, false, true}, {0, .4f, false, false}, {.4f, 1, false, false}},
         2,
         2},
        {"past the sections: the given index", {{0, 1, false, true}, {0, 1, false, true}, {0, 1, false, true}}, 9, 9},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        SetPieces(row.m_aPieces);
        EXPECT_EQ(row.m_uExpected, dtRouteMarker(&m_Road, row.m_uGiven, &m_Route).m_uSection);
    }
    // A component that is no road line keeps its section index.
    RouteMarkerPlace place;
    EXPECT_EQ(5u, dtRouteMarker(&place, 5, nullptr).m_uSection);
}

// The marker's icon: a component that is no line stands at its own position; on a line, with no
// route, at the section's middle; with a route the section's stop serves, at that stop's first
// halting point; otherwise beside the road, half its width to the right of the marker's direction
// (to the left with left-hand traffic).
TEST_F(TransportRouteStopAnchor, ARouteMarkerStandsAtItsRoutesHaltOrBesideTheRoadOnTheDrivingSide)
{
    // Section 0 runs from (0, 0, 0) to (10, 0, 0), its side vectors (0, 1); the road is 8 wide.
    strPsJunction point;
    P3f halt(0, 0, 0);
    stRouteStop* stop = HoldBusStop(point, halt);
    ASSERT_NE(nullptr, stop);
    stCoTransportRoute other;
    RouteMarkerPlace place;
    const struct
    {
        const char* m_szCase;
        const ceComponent* m_pComponent;
        u32 m_uSection;
        const stCoTransportRoute* m_pRoute;
        bool m_bReversed, m_bLeft;
        P3f m_Expected;
    } rows[] = {
        {"right-hand traffic: the right edge", &m_Road, 0, &m_Route, false, false, P3f(5, -4, 0)},
        {"left-hand traffic: the left edge", &m_Road, 0, &m_Route, false, true, P3f(5, 4, 0)},
        {"reversed: the other edge", &m_Road, 0, &m_Route, true, false, P3f(5, 4, 0)},
        {"reversed with left-hand traffic", &m_Road, 0, &m_Route, true, true, P3f(5, -4, 0)},
        {"no route: the section's middle", &m_Road, 0, nullptr, false, false, P3f(5, 0, 0)},
        {"no route, reversed, left-hand: the middle still", &m_Road, 0, nullptr, true, true, P3f(5, 0, 0)},
        {"the route's stop on the section: its halting point", &m_Road, 1, &m_Route, false, false, halt},
        {"the same with left-hand traffic", &m_Road, 1, &m_Route, true, true, halt},
        {"a route the section's stop does not serve: beside the road", &m_Road, 1, &other, false, false,
         P3f(15, -4, 0)},
        {"no line: its own position", &place, 0, &m_Route, false, false, P3f(7, -3, 2)},
        {"no line, whatever its section", &place, 12, nullptr, true, true, P3f(7, -3, 2)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        const dtRouteMarker marker(row.m_pComponent, row.m_uSection, row.m_pRoute, row.m_bReversed);
        ExpectPoint(row.m_Expected, marker.GetPosition(row.m_bLeft));
    }
    // Without a player manager vehicles drive on the right.
    ExpectPoint(P3f(5, -4, 0), dtRouteMarker(&m_Road, 0, &m_Route).GetPosition());
    // A stop that lost its halting points leaves the icon beside the road.
    stop->DetachMetaJunctions();
    ExpectPoint(P3f(15, -4, 0), dtRouteMarker(&m_Road, 1, &m_Route).GetPosition(false));
}

// An icon beside the road whose side has no stop stands beside the middle of the key's road
// piece, not of the key's own section.
TEST_F(TransportRouteStopAnchor, AnIconBesideTheRoadStandsAtItsRoadPiecesMiddle)
{
    dtTransportRouteCameraSettings settings;
    settings.m_vBusStopIconSize = {16, 16};
    m_Display.SetBusSettings(settings);
    // The road ends at x = 30.
    stConnectorPlug* end = m_Road.GetPlug(1);
    ASSERT_NE(nullptr, end);
    end->SetPosition(P3f(30, 0, 0));
    end->SetDirection(P2f(1, 0));
    end->SetSide(P2f(0, 1));
    SetPieces({{0, .3f, false, true}, {.3f, .6f, false, true}, {.6f, 1, false, true}});
    for (const s32 index : {0, 2})
    {
        SCOPED_TRACE(index);
        ExpectPoint(P3f(15, -4, 0), IconAt(m_pUnheld.get(), index));
    }
    m_Display.SetLeftHandTraffic(true);
    ExpectPoint(P3f(15, 4, 0), IconAt(m_pUnheld.get(), 0));
}
