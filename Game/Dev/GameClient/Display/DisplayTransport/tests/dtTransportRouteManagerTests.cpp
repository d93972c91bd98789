// The route display manager: what each route is asked to collect at which depth and alpha, the
// blink of the active route, the settings that hide everything, the reset, and the colours of the
// served buildings and of the traffic ramp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"

#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "cmNameRegistry.h"
#include "csLuaState.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "dtCoTransportRoute.h"
#include "dtTransportManager.h"
#include "dtTransportRouteManager.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"

namespace
{
// A route that records the contexts it is asked to collect with.
class RecordingRoute : public dtCoTransportRoute
{
public:
    // The context is copied before the base method runs, so each entry stands for one pass over
    // this route and can be read after the frame. The base call keeps the real collecting in
    // place.
    void Collect(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context) override
    {
        m_vContexts.push_back(context);
        dtCoTransportRoute::Collect(list, context);
    }
    std::vector<dtTransportRouteDrawContext> m_vContexts;
};

class TransportRouteManager : public testing::Test
{
protected:
    // The routes start hidden and inactive; each test turns on only the ones it needs.
    void SetUp() override
    {
        for (RecordingRoute& route : m_aRoutes)
            m_Routes.OnComponentAdded(nullptr, &route);
    }
    // Tests that expect lines or icons must call this, since the default settings show neither.
    void Shown()
    {
        dtTransportRouteCameraSettings settings;
        settings.m_vBusStopIconSize = {16, 16};
        settings.m_vTerminusIconSize = {20, 20};
        settings.m_fBusLineWidth = 3.0f;
        m_Routes.SetBusSettings(settings);
    }
    void Clear()
    {
        for (RecordingRoute& route : m_aRoutes)
            route.m_vContexts.clear();
    }
    // Earlier records are dropped first, so after a call the contexts come from this one update
    // pass alone.
    void Frame(f32 elapsed)
    {
        Clear();
        cglTimeDesc time;
        time.m_fDeltaTime = elapsed;
        m_Routes.Update(time);
    }
    tfStringTableLog m_Log;
    dtTransportRouteManager m_Routes;
    RecordingRoute m_aRoutes[3];
};

class TestGem : public stGemRouteManager
{
public:
    TestGem()
    {
        // The two names differ on purpose of the lookup: DisplayGemRoutes is called with "GemBus",
        // which is m_GemName and not m_sName.
        m_sName = "TestGem";
        m_GemName = "GemBus";
    }
};
} // namespace

TEST_F(TransportRouteManager, DefaultSettingsCollectAndDrawNothingButTheActiveRouteStillHighlights)
{
    m_aRoutes[1].SetVisible(true);
    m_Routes.SetActiveRoute(&m_aRoutes[0], 0, 0.6f);
    dtTransportRoutePlacementEntry entry;
    // The piece has two points and a valid state, so it could be drawn; only the missing line
    // width keeps it out of the queue.
    entry.m_vPieces.push_back({{P3f(0, 0, 0), P3f(10, 0, 0)}, 0});
    m_Routes.AddPlacementRoute(entry);
    EXPECT_TRUE(m_Routes.GetPlacementRoutes().empty()) << "no line width: the preview is not even queued";

    Frame(0.1f);
    ASSERT_EQ(1u, m_aRoutes[0].m_vContexts.size()) << "the active route's update pass runs";
    const dtTransportRouteDrawContext& active = m_aRoutes[0].m_vContexts[0];
    EXPECT_TRUE(active.m_bIsActive);
    EXPECT_EQ(0, active.m_uIconAlpha);
    EXPECT_EQ(0, active.m_uPathAlpha);
    EXPECT_FALSE(active.m_bShowLines || active.m_bShowBusStops || active.m_bShowTermini);
    // Update collects the active route only. A route that is merely visible waits for Render.
    EXPECT_TRUE(m_aRoutes[1].m_vContexts.empty());

    // The record of the update pass has to go, so that the loop below sees contexts from Render
    // alone.
    Clear();
    m_Routes.Render(nullptr);
    for (const RecordingRoute& route : m_aRoutes)
        for (const dtTransportRouteDrawContext& context : route.m_vContexts)
            EXPECT_FALSE(context.m_bShowLines || context.m_bShowBusStops || context.m_bShowTermini);
    EXPECT_TRUE(m_Routes.GetFrameQuads().empty());
    EXPECT_TRUE(m_Routes.GetFrameIcons().empty());
}

TEST_F(TransportRouteManager, ActivatingTheActiveRouteKeepsTheBlinkAnotherRestartsIt)
{
    m_Routes.SetActiveRoute(&m_aRoutes[0], 3, 0.6f);
    Frame(0.5f);
    // Three blinks of 0.6 make 1.8 seconds, and the frame took 0.5 of them.
    EXPECT_FLOAT_EQ(1.3f, m_Routes.GetBlinkTimeLeft());
    m_Routes.SetActiveRoute(&m_aRoutes[0], 3, 0.6f);
    EXPECT_FLOAT_EQ(1.3f, m_Routes.GetBlinkTimeLeft()) << "the running blink is kept";
    m_Routes.SetActiveRoute(&m_aRoutes[1], 3, 0.6f);
    EXPECT_FLOAT_EQ(1.8f, m_Routes.GetBlinkTimeLeft()) << "another route blinks from the start";
    EXPECT_EQ(&m_aRoutes[1], m_Routes.GetActiveRoute());
}

TEST_F(TransportRouteManager, DepthRanksGiveTheAlphasOfTheActiveAndVisibleRoutes)
{
    // Alpha depends on how many depths in use lie in front. Without a preview the active route
    // comes first with 255 and 230, and the visible one behind it gets 100 and 100. In the dim
    // half the active route drops to the same values.
    Shown();
    m_aRoutes[1].SetVisible(true);
    const struct
    {
        const char* m_szCase;
        u32 m_uBlinks;
        f32 m_fElapsed;
        u8 m_aActive[2];
        u8 m_aVisible[2];
    } rows[] = {
        // Path alpha, icon alpha.
        {"no blink", 0, 0.0f, {255, 230}, {100, 100}},
        // 1.8 - 0.1 = 1.7 left: 0.5 into a period of 0.6, the bright half.
        {"bright half", 3, 0.1f, {255, 230}, {100, 100}},
        // 1.8 - 0.4 = 1.4 left: 0.2 into the period, the dim half.
        {"dim half", 3, 0.4f, {100, 100}, {100, 100}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Activating the route that is already active keeps its running blink, so each row must
        // first clear it to get its own blink count and full time.
        m_Routes.SetActiveRoute(nullptr, 0, 0.0f);
        m_Routes.SetActiveRoute(&m_aRoutes[0], row.m_uBlinks, 0.6f);
        Frame(row.m_fElapsed);
        // Frame has already recorded the active route's update pass; without clearing, its count
        // below would be 2.
        Clear();
        m_Routes.Render(nullptr);
        ASSERT_EQ(1u, m_aRoutes[0].m_vContexts.size());
        ASSERT_EQ(1u, m_aRoutes[1].m_vContexts.size());
        EXPECT_TRUE(m_aRoutes[2].m_vContexts.empty()) << "hidden and no gem shown: skipped";
        EXPECT_EQ(row.m_aActive[0], m_aRoutes[0].m_vContexts[0].m_uPathAlpha);
        EXPECT_EQ(row.m_aActive[1], m_aRoutes[0].m_vContexts[0].m_uIconAlpha);
        EXPECT_EQ(row.m_aVisible[0], m_aRoutes[1].m_vContexts[0].m_uPathAlpha);
        EXPECT_EQ(row.m_aVisible[1], m_aRoutes[1].m_vContexts[0].m_uIconAlpha);
        EXPECT_FALSE(m_aRoutes[0].m_vContexts[0].m_bIsActive) << "the render pass is not the update pass";
        EXPECT_TRUE(m_aRoutes[0].m_vContexts[0].m_bShowLines);
    }
}

TEST_F(TransportRouteManager, WithAllFourDepthsInUseGemRoutesRankThreeWithAlphaZero)
{
    stTransportRouteManager sim;
    TestGem gem;
    // The simulation manager is never handed to m_Routes, yet the gem is found by name once it is
    // added here.
    sim.AddGemRouteManager(&gem);
    Shown();
    EXPECT_FALSE(m_Routes.DisplayGemRoutes("NoSuchGem", true)) << "a name no gem has does nothing";
    ASSERT_TRUE(m_Routes.DisplayGemRoutes("GemBus", true));
    // Showing a gem twice succeeds and isn't counted: the single call with false further down is
    // enough to hide it again.
    EXPECT_TRUE(m_Routes.DisplayGemRoutes("GemBus", true));
    m_aRoutes[1].SetVisible(true);
    m_Routes.SetActiveRoute(&m_aRoutes[0], 0, 0.6f);
    // Even an entry without pieces is queued while a line width is set, and that suffices to put
    // the placement depth in use.
    dtTransportRoutePlacementEntry entry;
    m_Routes.AddPlacementRoute(entry);
    ASSERT_EQ(1u, m_Routes.GetPlacementRoutes().size());
    m_Routes.Render(nullptr);
    EXPECT_TRUE(m_Routes.GetPlacementRoutes().empty()) << "emptied at the end of every frame";
    // The depth flags describe the last rendered frame, so they still hold although the preview
    // queue is already empty.
    for (s32 depth = 0; depth < dtETransportRouteObjectDepth_COUNT; ++depth)
        EXPECT_TRUE(m_Routes.IsDepthUsed((dtETransportRouteObjectDepth)depth)) << depth;
    // With the preview in front, everything moves back by one. The active route's path falls from
    // 255 to 100, the visible route's icons get 50 and the gem routes 0.
    EXPECT_EQ(1u, m_Routes.GetDepthRank(dtETransportRouteObjectDepth_ACTIVE));
    EXPECT_EQ(2u, m_Routes.GetDepthRank(dtETransportRouteObjectDepth_VISIBLE));
    EXPECT_EQ(3u, m_Routes.GetDepthRank(dtETransportRouteObjectDepth_GEM));
    EXPECT_EQ(0, m_Routes.GetIconAlpha(dtETransportRouteObjectDepth_GEM));
    EXPECT_EQ(0, m_Routes.GetPathAlpha(dtETransportRouteObjectDepth_GEM));
    EXPECT_EQ(100, m_Routes.GetPathAlpha(dtETransportRouteObjectDepth_ACTIVE));
    EXPECT_EQ(50, m_Routes.GetIconAlpha(dtETransportRouteObjectDepth_VISIBLE));
    EXPECT_TRUE(m_aRoutes[2].m_vContexts.empty()) << "a hidden route without a simulation route is skipped";
    ASSERT_TRUE(m_Routes.DisplayGemRoutes("GemBus", false));
    // Turning the gem off shows in the depth flags only after another frame has been rendered.
    m_Routes.Render(nullptr);
    EXPECT_FALSE(m_Routes.IsDepthUsed(dtETransportRouteObjectDepth_GEM));
    // The gem must leave the simulation manager while both exist; it is declared later and so
    // destroyed first.
    sim.RemoveGemRouteManager(&gem);
}

TEST_F(TransportRouteManager, RemovingTheActiveRouteClearsItAndResetOneChangesNothing)
{
    m_Routes.SetActiveRoute(&m_aRoutes[0], 3, 0.6f);
    // The stamp is compared only with this starting value, because SetUp has already changed the
    // route list.
    const u32 stamp = m_Routes.GetRouteListStamp();
    m_Routes.Reset(1);
    EXPECT_EQ(&m_aRoutes[0], m_Routes.GetActiveRoute());
    EXPECT_EQ(3u, m_Routes.GetRoutes().size());
    EXPECT_EQ(stamp, m_Routes.GetRouteListStamp());

    m_Routes.OnComponentRemoved(nullptr, &m_aRoutes[0]);
    EXPECT_EQ(nullptr, m_Routes.GetActiveRoute()) << "cleared in the same call";
    EXPECT_EQ(2u, m_Routes.GetRoutes().size());
    EXPECT_EQ(stamp + 1, m_Routes.GetRouteListStamp());
    // A plain ceComponent isn't a route, so neither the list nor the stamp may move.
    ceComponent other;
    m_Routes.OnComponentAdded(nullptr, &other);
    EXPECT_EQ(2u, m_Routes.GetRoutes().size()) << "a component of another kind is ignored";
    EXPECT_EQ(stamp + 1, m_Routes.GetRouteListStamp());

    m_aRoutes[1].SetVisible(true);
    m_Routes.HideAllRoutes();
    EXPECT_FALSE(m_aRoutes[1].IsVisible());
    // Unlike Reset(1), this empties the list. Two routes go at once, but the stamp rises by a
    // single step.
    m_Routes.Reset(0);
    EXPECT_TRUE(m_Routes.GetRoutes().empty());
    EXPECT_EQ(stamp + 2, m_Routes.GetRouteListStamp());
}

TEST_F(TransportRouteManager, ServedBuildingAndTrafficColours)
{
    const mgColor& green = dtTransportRouteManager::s_GetGreen();
    const mgColor& yellow = dtTransportRouteManager::s_GetYellow();
    const mgColor& red = dtTransportRouteManager::s_GetRed();
    // The colour runs from yellow to green with reach divided by capacity: 2 of 4 is 0.5, the
    // midpoint, and 12 of 4 is 3, cut to 1. Capacity 0 must give yellow without a division.
    const struct
    {
        const char* m_szCase;
        u32 m_uReach;
        u32 m_uCapacity;
        mgColor m_Expected;
    } served[] = {
        {"capacity 0, reached", 1, 0, yellow},
        {"not reached", 0, 4, yellow},
        {"reached as often as its capacity", 4, 4, green},
        {"reached 3 times its capacity: clamped, no wrap", 12, 4, green},
        {"half", 2, 4, mgColor::Lerp(yellow, green, 0.5f)},
    };
    for (const auto& row : served)
    {
        SCOPED_TRACE(row.m_szCase);
        dtTransportRouteServedBuilding building;
        building.m_uReachCount = row.m_uReach;
        building.m_uCapacity = row.m_uCapacity;
        EXPECT_EQ(row.m_Expected, dtTransportRouteManager::s_GetServedBuildingColor(building));
    }
    // Values outside 0 to 1 take the nearer end of the ramp, and NAN counts as no traffic.
    const struct
    {
        f32 m_fTraffic;
        mgColor m_Expected;
    } ramp[] = {{0.0f, green}, {0.5f, yellow}, {1.0f, red}, {3.0f, red}, {-1.0f, green}, {NAN, green}};
    // GetRouteColor follows the traffic ramp only in this display type. The route can then be
    // null, as the colour comes from the traffic value.
    m_Routes.SetDisplayType(dtETransportRouteDisplayType_TRANSPORTLINE_TRAFFIC);
    for (const auto& row : ramp)
    {
        SCOPED_TRACE(row.m_fTraffic);
        EXPECT_EQ(row.m_Expected, dtTransportRouteManager::s_GetTrafficColor(row.m_fTraffic));
        mgColor color;
        f32 weight = -1.0f;
        m_Routes.GetRouteColor(nullptr, {77, row.m_fTraffic}, color, weight);
        EXPECT_EQ(77, color.a) << "the piece's alpha replaces the colour's";
        EXPECT_EQ(row.m_Expected.r, color.r);
    }
    // A value name or the whole number of a value; anything else leaves the type.
    const struct
    {
        const char* m_szText;
        bool m_bSet;
        u32 m_uType;
    } types[] = {{"TRANSPORTLINE_COLOR", true, 0},
                 {"1", true, 1},
                 {"TRAFFIC", false, 1},
                 {"0", true, 0},
                 {"2", false, 0},
                 {"1x", false, 0},
                 {"", false, 0},
                 {nullptr, false, 0},
                 {"TRANSPORTLINE_TRAFFIC", true, 1},
                 {"-1", false, 1}};
    // The rows build on each other: a rejected text must leave the type set by the row before.
    // "TRAFFIC" fails and keeps 1, and "1x" fails and keeps 0, since here the whole text must
    // match.
    for (const auto& row : types)
    {
        SCOPED_TRACE(row.m_szText ? row.m_szText : "(null)");
        EXPECT_EQ(row.m_bSet, m_Routes.LuaSetDisplayRouteType(row.m_szText));
        EXPECT_EQ(row.m_uType, (u32)m_Routes.GetDisplayType());
    }
}

TEST_F(TransportRouteManager, RouteIdTextsAreReadAsTheirLeadingWholeNumber)
{
    const struct
    {
        const char* m_szText;
        bool m_bParsed;
        s32 m_iValue;
    } rows[] = {{"12", true, 12}, {"-3", true, -3}, {"12x", true, 12},   {" 7 ", true, 7},
                {"", false, 0},   {"x", false, 0},  {nullptr, false, 0}, {"99999999999", false, 0},
                {"-", false, 0},  {"+4", true, 4},  {"ab12", false, 0}};
    // Leading blanks and a sign are accepted and reading stops at the first other character, so
    // "12x" gives 12. 99999999999 doesn't fit in s32 and is refused, not wrapped.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szText ? row.m_szText : "(null)");
        s32 value = 0;
        EXPECT_EQ(row.m_bParsed, dtTransportRouteManager::s_ParseRouteId(row.m_szText, value));
        // On failure only the return value counts; nothing is expected of the output.
        if (row.m_bParsed)
        {
            EXPECT_EQ(row.m_iValue, value);
        }
    }
    // A text without a number changes nothing and reports nothing.
    m_Routes.SetActiveRoute(&m_aRoutes[0], 3, 0.6f);
    // "a1" has a digit but doesn't begin with a number, so the call fails before the active route
    // is touched.
    EXPECT_FALSE(m_Routes.LuaSetActiveRouteByID("GemBus", "a1", true));
    EXPECT_EQ(&m_aRoutes[0], m_Routes.GetActiveRoute());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

namespace
{
class TransportRouteManagerScripts : public testing::Test
{
protected:
    tfStringTableLog m_Log;
    // Each test gets its own registry set, built after the log and destroyed before it.
    std::unique_ptr<cmRegistrySet> m_pRegistry = std::make_unique<cmRegistrySet>();
};
} // namespace

TEST_F(TransportRouteManagerScripts, TheDisplayRegistersNoScriptTable)
{
    csScriptManager scripts;
    // The script manager starts before the transport manager and ends after it, so a table
    // registered by the display would find a live script state and show up below.
    ASSERT_TRUE(scripts.Init());
    dtTransportManager transport;
    ASSERT_TRUE(transport.Init());
    ASSERT_TRUE(transport.Ignite(cmIgniteContext()));
    ASSERT_NE(nullptr, dtTransportRouteManager::s_FindInstance());
    lua_State* L = scripts.GetLuaState()->GetCState();
    // The Transport table is the application script layer's: the display adds neither
    // the table nor any function of it, so nothing is registered twice.
    for (const char* global : {"Transport", "MetaTransport"})
    {
        // lua_getglobal pushes one value, nil included; restoring the old top keeps the stack
        // level for the next name.
        const int top = lua_gettop(L);
        lua_getglobal(L, global);
        EXPECT_TRUE(lua_isnil(L, -1)) << global;
        lua_settop(L, top);
    }
    csScriptDoc* doc = scripts.GetScriptDoc();
    ASSERT_NE(nullptr, doc);
    // A negative index means that the documentation has no such table either.
    EXPECT_LT(doc->FindTable("Transport"), 0);
    // The manager's own setter keeps the state the script function forwards to.
    EXPECT_FALSE(transport.SetForcedPreviewTag("NoSuchTag"));
    EXPECT_EQ(nullptr, transport.GetForcedPreviewTag());
    // Shutdown runs in the reverse order of the start: stop and exit the display first, then the
    // scripts.
    transport.Stop();
    transport.Exit();
    scripts.Exit();
}
