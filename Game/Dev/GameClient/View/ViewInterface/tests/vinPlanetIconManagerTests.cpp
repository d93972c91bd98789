// The planet icons under a fixed planet camera: the icon whose projection is
// nearest the mouse is hovered, handlers are told in order, a held button
// freezes the hover, icons on the far side are never hovered, and the script
// table rejects arguments of the wrong type.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "mgCamera.h"
#include "mgViewport.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "vinPlanetIconCameraData.h"
#include "vinPlanetIconTable.h"
#include "vinPlanetIconManager.h"

// The fixture puts a planet icon manager in front of a fixed camera and drives it by calling Pick
// with mouse positions, which the tests compute by projecting the icons themselves. Hover and
// click handlers are Lua functions known to the manager by name; they append to a table that Calls
// returns and empties, so a test sees the exact order of events since its last look. The script
// manager must be running before the icon manager starts and must outlive it. The last test leaves
// this fixture aside and covers the camera data that carries the icon scale.
class PlanetIconManager : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(m_Scripts.Init());
        m_pManager = std::make_unique<vinPlanetIconManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_pManager->Ignite(cmIgniteContext()));
        // The camera looks at the planet's centre from five radii along x.
        m_Camera.m_Position = P3f(5.0f, 0.0f, 0.0f);
        m_Camera.m_Target = P3f(0.0f, 0.0f, 0.0f);
        m_Camera.m_Up = P3f(0.0f, 0.0f, 1.0f);
        // The aspect ratio is that of the 800 x 600 viewport used by ScreenOf and Pick, and the
        // matrices are updated once all camera values are set.
        m_Camera.SetProjection(1.0f, 800.0f / 600.0f, 0.5f, 100.0f);
        m_Camera.UpdateMatrices();
        // Each handler records its name and the icon's id, so hovering icon 0 gives "over0". They
        // are registered by name, and the chunk returns an empty string because Eval passes on a
        // text result.
        Eval("calls = {} "
             "function over(id) calls[#calls + 1] = 'over' .. id end "
             "function out(id) calls[#calls + 1] = 'out' .. id end "
             "function down(id) calls[#calls + 1] = 'down' .. id end "
             "function up(id) calls[#calls + 1] = 'up' .. id end "
             "PlanetMgr:SetOnRollOver('over') PlanetMgr:SetOnRollOut('out') "
             "PlanetMgr:SetOnClickDown('down') PlanetMgr:SetOnClickUp('up') return ''");
    }
    void TearDown() override
    {
        m_pManager->Stop();
        m_pManager->Exit();
        m_pManager.reset();
        m_Scripts.Exit();
        sbSimTest::TearDown();
    }

    // The chunk's first result as text, or "error: <message>".
    std::string Eval(const char* chunk)
    {
        lua_State* L = m_Scripts.GetLuaState()->GetCState();
        const int top = lua_gettop(L);
        std::string out;
        // The chunk runs only if it compiled. Either failure leaves its message on top of the
        // stack, where one result would otherwise be. Numbers count as strings here, but booleans
        // and nil give an empty text, which is why some chunks use tostring.
        if (luaL_loadstring(L, chunk) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
        else if (lua_isstring(L, -1))
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // Reading also empties the list, so two calls in a row give the events once and then nothing.
    std::string Calls() { return Eval("local s = table.concat(calls, ',') calls = {} return s"); }
    // Places the icon on the unit circle around z. Angle 0 is the point (1, 0, 0), straight under
    // the camera; pi is the point opposite, behind the planet.
    s32 Icon(f32 angle) { return m_pManager->CreateIcon("City", std::cos(angle), std::sin(angle), 0.0f); }
    // The icon's projection in pixels.
    P2f ScreenOf(s32 id)
    {
        // The projection gives fractions of the screen: 0.5, 0.5 becomes pixel 400, 300.
        const P3f s = m_Camera.WorldToScreen(m_pManager->GetTable()->Get(id)->GetPosition());
        return P2f(s.x * m_Viewport.m_fWidth, s.y * m_Viewport.m_fHeight);
    }
    void MoveTo(const P2f& mouse) { m_pManager->Pick(m_Camera, m_Viewport, mouse); }

    tfRecordingLog m_Log;
    csScriptManager m_Scripts;
    std::unique_ptr<vinPlanetIconManager> m_pManager;
    mgCamera m_Camera;
    mgViewport m_Viewport{0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 1.0f};
};

TEST_F(PlanetIconManager, TheNearerProjectionIsHoveredAndMovesRollOutThenOver)
{
    const s32 a = Icon(0.0f);
    const s32 b = Icon(0.03f);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    const P2f pa = ScreenOf(a);
    const P2f pb = ScreenOf(b);
    // Both icons are within reach of either point: they overlap.
    ASSERT_LT(std::fabs(pa.x - pb.x), m_pManager->GetIconSize() * 0.5f);
    // A quarter of the way from a to b is within reach of both, so the distance has to decide, not
    // the order of creation. At three quarters the other one wins.
    MoveTo(P2f(pa.x + (pb.x - pa.x) * 0.25f, pa.y));
    EXPECT_EQ(m_pManager->GetHoveredIcon(), a);
    EXPECT_EQ(Calls(), "over0");
    MoveTo(pa);
    EXPECT_EQ(Calls(), "") << "the same icon stays hovered";
    MoveTo(P2f(pa.x + (pb.x - pa.x) * 0.75f, pb.y));
    EXPECT_EQ(m_pManager->GetHoveredIcon(), b);
    EXPECT_EQ(Calls(), "out0,over1");
    // Icon a projects to the middle of the screen, so this is about 1400 on a screen 800 wide, far
    // from both icons.
    MoveTo(P2f(pa.x + 1000.0f, pa.y));
    EXPECT_EQ(m_pManager->GetHoveredIcon(), -1);
    EXPECT_EQ(Calls(), "out1");
}

TEST_F(PlanetIconManager, AHeldButtonFreezesTheHoverUntilTheRelease)
{
    const s32 a = Icon(0.0f);
    const s32 b = Icon(0.4f);
    MoveTo(ScreenOf(a));
    EXPECT_EQ(Calls(), "over0");
    m_pManager->OnMouseDown();
    // The mouse is now over b, but while the button is down Pick keeps a hovered, so the release
    // goes to the icon that was pressed.
    MoveTo(ScreenOf(b));
    EXPECT_EQ(m_pManager->GetHoveredIcon(), a);
    m_pManager->OnMouseUp();
    EXPECT_EQ(Calls(), "down0,up0");
    // The release by itself moves no hover; the next Pick does, and then reports the roll out
    // before the roll over.
    MoveTo(ScreenOf(b));
    EXPECT_EQ(m_pManager->GetHoveredIcon(), b);
    EXPECT_EQ(Calls(), "out0,over1");
}

TEST_F(PlanetIconManager, IconsFacingAwayAndHiddenOnesAreNeverHovered)
{
    // Projects to the same pixel as an icon at angle 0, so only its facing can rule it out.
    const s32 far = Icon(3.14159265f);
    // The z value gives the position unit length: 0.09 + 0.91 = 1. From five radii away the
    // horizon lies at x = 1 / 5, so an icon at 0.3 is still just above it and yet must not be
    // hovered: picking ends before the horizon.
    const s32 edge = m_pManager->CreateIcon("City", 0.3f, 0.0f, std::sqrt(1.0f - 0.09f));
    MoveTo(ScreenOf(far));
    MoveTo(ScreenOf(edge));
    EXPECT_EQ(m_pManager->GetHoveredIcon(), -1);
    // This one faces the camera directly, so being hidden is the sole reason it is passed over.
    const s32 hidden = Icon(0.0f);
    Eval(("PlanetMgr:SetIconVisible(" + std::to_string(hidden) + ", false) return ''").c_str());
    MoveTo(ScreenOf(hidden));
    EXPECT_EQ(m_pManager->GetHoveredIcon(), -1);
    EXPECT_EQ(Calls(), "");
}

TEST_F(PlanetIconManager, ClearingWhileHoveredCallsNoRollOutAndSizesComeBack)
{
    const s32 a = Icon(0.0f);
    const f32 before = m_pManager->GetTable()->Get(a)->GetSize();
    MoveTo(ScreenOf(a));
    // Hovering scales the size by the ratio of the two icon sizes, and the next check shows that
    // leaving restores the exact value, not one scaled again.
    EXPECT_FLOAT_EQ(m_pManager->GetTable()->Get(a)->GetSize(),
                    before * m_pManager->GetIconSizeRollOver() / m_pManager->GetIconSize());
    MoveTo(P2f(-500.0f, -500.0f));
    EXPECT_FLOAT_EQ(m_pManager->GetTable()->Get(a)->GetSize(), before);
    MoveTo(ScreenOf(a));
    EXPECT_EQ(Calls(), "over0,out0,over0");
    EXPECT_EQ(Eval("PlanetMgr:ClearAllIcons() return ''"), "");
    // The hover must be dropped with the icons; otherwise it would still name a slot that a new
    // icon can take.
    EXPECT_EQ(m_pManager->GetHoveredIcon(), -1);
    EXPECT_EQ(m_pManager->GetTable()->GetIconCount(), 0u);
    const s32 again = Icon(0.0f);
    EXPECT_EQ(again, 0) << "freed slots are reused";
    MoveTo(ScreenOf(again));
    // Just one event since the last look: clearing called no roll out for the old icon, and the
    // new icon with the same id counts as newly hovered.
    EXPECT_EQ(Calls(), "over0");
}

TEST_F(PlanetIconManager, TheScriptTableChecksItsArgumentsAndEntersAPlanetOnce)
{
    EXPECT_EQ(Eval("return tostring(PlanetMgr:CreateIcon('City', 0, 1, 0))"), "0");
    // Lua would turn the number 1 into a string by itself; the table asks for a real string and
    // refuses it.
    EXPECT_NE(Eval("return PlanetMgr:CreateIcon(1, 0, 1, 0)").find("bad argument"), std::string::npos);
    EXPECT_NE(Eval("return PlanetMgr:SetIconVisible(0, 'yes')").find("bad argument"), std::string::npos);
    // A position of length 2 is reported but the icon is still created. Its id is 1, so the
    // refused call above took no slot.
    EXPECT_EQ(Eval("return tostring(PlanetMgr:CreateIcon('City', 0, 2, 0))"), "1");
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "Icon Position not normalized (City) (0.000000,2.000000,0.000000)"), 1u);

    EXPECT_EQ(Eval("PlanetMgr:EnterPlanet('Terra') return ''"), "");
    // Taking the flag also clears it, so entering the same planet again below leaves it false,
    // while a different name sets it once more.
    EXPECT_TRUE(m_pManager->TakePlanetChanged());
    EXPECT_STREQ(m_pManager->GetEnteredPlanet().c_str(), "Terra");
    Eval("PlanetMgr:EnterPlanet('Terra') return ''");
    EXPECT_FALSE(m_pManager->TakePlanetChanged());
    Eval("PlanetMgr:EnterPlanet('Mars') return ''");
    EXPECT_TRUE(m_pManager->TakePlanetChanged());

    // No earth-view area display: no region, and no report of the missing display.
    m_Log.Clear();
    EXPECT_EQ(Eval("return tostring(PlanetMgr:GetRegionUnderMouse())"), "0");
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}

TEST_F(PlanetIconManager, HandlersThatAreNoFunctionAreReportedAndErrorsDoNotStopIt)
{
    const s32 a = Icon(0.0f);
    // The names are looked up when the event happens, so "broken" may be registered before the
    // function exists. The three handlers cover a name without a function, an empty name and a
    // function that raises an error.
    Eval("PlanetMgr:SetOnRollOver('missing') PlanetMgr:SetOnRollOut('') "
         "PlanetMgr:SetOnClickDown('broken') function broken(id) error('boom') end return ''");
    MoveTo(ScreenOf(a));
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "Can't find LUA function : missing"), 1u);
    m_pManager->OnMouseDown();
    m_pManager->OnMouseUp();
    // The error raised on the press did not keep the release from reaching its handler, and the
    // hover is unchanged.
    EXPECT_EQ(Calls(), "up0");
    EXPECT_EQ(m_pManager->GetHoveredIcon(), a);
}

// Derives from the plain simulation fixture because the test counts what icon managers register
// and must create each of them itself.
class PlanetIconCameraData : public sbSimTest
{};

TEST_F(PlanetIconCameraData, TheActiveCamerasScaleBecomesThePlanetIconScale)
{
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    ASSERT_TRUE(graphics->GetShaderSettings());
    {
        // The icon manager gives every camera made from now on its scale, once.
        vinPlanetIconManager first;
        ASSERT_TRUE(first.Init());
        first.Exit();
    }
    {
        vinPlanetIconManager second;
        ASSERT_TRUE(second.Init());
        second.Exit();
    }
    const auto& creators = graphics->GetCameraDataCreators();
    // The creator is found once although two managers were initialised in turn: the second does
    // not add it again, and Exit does not take it away.
    EXPECT_EQ(std::count(creators.begin(), creators.end(), &vinPlanetIconCameraData::s_Create), 1);

    oxRefPtr<oxRefCounted> made = vinPlanetIconCameraData::s_Create();
    auto* scaled = dynamic_cast<vinPlanetIconCameraData*>(made.Get());
    ASSERT_NE(scaled, nullptr);
    mpPropertyTree properties;
    scaled->RegisterProperties(&properties, oxString("NEAR"));
    mpIterator it;
    properties.GetIterator(it);
    ASSERT_TRUE(it.MoveToPath("NEAR/PlanetIcon/Scale"));
    ASSERT_NE(it.GetVariable(), nullptr);
    // The variable in the tree is bound to this object, so writing text to it changes the scale
    // that GetScale returns.
    EXPECT_TRUE(it.GetVariable()->FromString(oxString("2.5")));
    EXPECT_FLOAT_EQ(scaled->GetScale(), 2.5f);
    vinPlanetIconCameraData plain;
    scaled->Apply(true);
    EXPECT_FLOAT_EQ(graphics->GetShaderSettings()->m_fPlanetIconScale, 2.5f);
    scaled->Apply(false);
    EXPECT_FLOAT_EQ(graphics->GetShaderSettings()->m_fPlanetIconScale, 2.5f) << "leaving restores nothing";
    // Camera data that was never given a scale applies 1, and this is what replaces the 2.5 left
    // behind by the earlier camera.
    plain.Apply(true);
    EXPECT_FLOAT_EQ(graphics->GetShaderSettings()->m_fPlanetIconScale, 1.0f);
}
