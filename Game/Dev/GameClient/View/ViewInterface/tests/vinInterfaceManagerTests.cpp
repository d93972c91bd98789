/*
 * Drives a vinInterfaceManager over a 400x300 test screen and checks what reaches the movies, the
 * Lua garbage collector and the sub-managers. Input goes in through the manager's own calls, while
 * frame time mostly enters through the handler taken from the interface frame slot. The garbage
 * tests add a script state whose finaliser raises a global counter, so collections can be counted
 * from outside the manager. Init comes before all other use of the manager, Ignite sets its timers
 * and update period anew, and Stop precedes Exit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LuaPlus.h"
#include "TestSupport/tfStringTable.h"
#include "camEvent.h"
#include "cbGlobalSettings.h"
#include "cglFrameSlots.h"
#include "cglTimeDesc.h"
#include "TestSupport/ciTestEngineLink.h"
#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpPropertyManager.h"
#include "oxString.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "cmNameRegistry.h"
#include "vinAvatar3DManager.h"
#include "vinInterfaceManager.h"
#include "vinPlanetIconManager.h"
#include "vinRouteInfoManager.h"
#include "vinSimInfoManager.h"

namespace
{
const char* const kVinMovie = "Game/Dev/GameClient/Core/CoreInterface/tests/data/main.txt";

struct VinFixture : ::testing::Test
{
    tfStringTableLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    vinInterfaceManager m_oManager;
    void SetUp() override
    {
        tfGFxReset();
        ASSERT_TRUE(m_oManager.Init());
    }
    void TearDown() override
    {
        m_oManager.Stop();
        m_oManager.Exit();
        tfGFxReset();
    }
};

TEST_F(VinFixture, InputReachesTheMoviesAndTheFocusCapturesIt)
{
    ciScaleformManager* scaleform = m_oManager.GetScaleformManager();
    ASSERT_NE(scaleform, nullptr);
    GFxMovieView* movie = scaleform->CreateMovie(oxString(kVinMovie));
    ASSERT_NE(movie, nullptr);
    movie->SetVisible(true);
    // The 400x300 movie fills the screen: "ok" at (10..110, 10..50), "name" at (10..210, 100..130).
    EXPECT_FALSE(m_oManager.OnMouseMove(300, 250));
    EXPECT_FALSE(m_oManager.OnMouseWheel(120, 300, 250));
    // A press on "ok" is taken by the movie but gives no text focus, so input is not captured; the
    // press at (20, 110) lands in "name" and does capture it.
    EXPECT_TRUE(m_oManager.OnMouseButton(true, 0, 20, 20));
    EXPECT_FALSE(m_oManager.IsCapturingInput());
    EXPECT_TRUE(m_oManager.OnMouseButton(true, 0, 20, 110));
    EXPECT_TRUE(m_oManager.IsCapturingInput());
    camEvent key;
    key.m_uCode = camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 'Q');
    EXPECT_TRUE(m_oManager.OnTextInput(key, 'q', u'q', 0, 0));
    std::u16string text;
    movie->GetText("name", text);
    // The field starts as "&Menu_Ok", and the typed q is added at its end.
    EXPECT_EQ(text, u"&Menu_Okq");
    const std::vector<std::string> keys = tfGFxFindCalls("View.HandleEvent " + std::string(kVinMovie) + " 5");
    ASSERT_EQ(keys.size(), 1u);
    // 81 is the key 'Q' from the event code, and the two 113s are the 'q' passed once as a plain
    // and once as a wide character.
    EXPECT_EQ(keys[0], "View.HandleEvent " + std::string(kVinMovie) + " 5 0 0 0 0 81 113 113 128");
}

TEST_F(VinFixture, TheKeyFilterIsThePanelsOwn)
{
    camEvent key;
    key.m_uCode = camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 'A');
    bool consumed = false;
    // With no filter set, the call answers false and leaves the flag alone. The flag is still
    // false before the second call, so its true can only come from the filter.
    EXPECT_FALSE(m_oManager.FilterKey(key, 'a', u'a', 0, consumed));
    EXPECT_FALSE(consumed);
    m_oManager.SetKeyFilter([](const camEvent& event, u16, u16, u32, bool& c) {
        c = event.GetKey() == 'A';
        return c;
    });
    EXPECT_TRUE(m_oManager.FilterKey(key, 'a', u'a', 0, consumed));
    EXPECT_TRUE(consumed);
}

TEST_F(VinFixture, TheFrameSlotAdvancesTheMovies)
{
    GFxMovieView* movie = m_oManager.GetScaleformManager()->CreateMovie(oxString(kVinMovie));
    ASSERT_NE(movie, nullptr);
    movie->SetVisible(true);
    cglFrameSlots::FrameHandlerSource source = cglFrameSlots::s_GetSlot(cglEFrameSlot_INTERFACE);
    ASSERT_NE(source, nullptr);
    // The slot holds a source, and calling the source yields the handler that takes the frame's
    // time.
    cglTimerHandler handler = source();
    ASSERT_TRUE(handler);
    cglTimeDesc desc;
    desc.m_fDeltaTime = 0.25f;
    handler(desc);
    // 0.25 has an exact binary form, so the exact comparison holds.
    EXPECT_EQ(movie->GetTime(), 0.25f);
    // A suspended interface neither advances nor takes input.
    m_oManager.SetActive(false);
    // The handler fetched before the suspension is still called; the manager itself ignores the
    // frame, so the movie's time stays at 0.25.
    handler(desc);
    EXPECT_EQ(movie->GetTime(), 0.25f);
    EXPECT_FALSE(m_oManager.OnMouseButton(true, 0, 20, 20));
    m_oManager.SetActive(true);
    EXPECT_TRUE(m_oManager.OnMouseButton(true, 0, 20, 20));
}

// A userdata whose finaliser counts the full collections of the script state: each
// collection finalises the one garbage sentinel, which leaves a new one behind.
const char* const kSentinelType = "vinGarbageSentinel";
// Global because a plain Lua C function gets only the state and no fixture pointer.
int g_iCollections = 0;

// Leaves the Lua stack as it was: lua_setmetatable pops the metatable and the last pop drops the
// only reference to the userdata. The metatable must already hold __gc, so SetUp fills it first.
void PushSentinelGarbage(lua_State* L)
{
    lua_newuserdata(L, 1);
    luaL_getmetatable(L, kSentinelType);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

// The sentinel made here is not finalised by the collection that is running, so a full collection
// adds exactly one to the count.
int SentinelCollected(lua_State* L)
{
    ++g_iCollections;
    PushSentinelGarbage(L);
    return 0;
}

struct VinGarbageFixture : VinFixture
{
    csScriptManager m_oScripts;
    lua_State* L = nullptr;
    void SetUp() override
    {
        VinFixture::SetUp();
        ASSERT_TRUE(m_oScripts.Init());
        ASSERT_NE(m_oScripts.GetLuaState(), nullptr);
        L = m_oScripts.GetLuaState()->GetCState();
        luaL_newmetatable(L, kSentinelType);
        lua_pushcfunction(L, &SentinelCollected);
        lua_setfield(L, -2, "__gc");
        lua_pop(L, 1);
        // What the start-up left is collected before counting begins.
        lua_gc(L, LUA_GCCOLLECT, 0);
        // The sentinel is made after the clean-up collection and the counter cleared last, so a
        // test starts with one sentinel waiting and a count of 0.
        PushSentinelGarbage(L);
        g_iCollections = 0;
    }
    void TearDown() override
    {
        m_oScripts.Exit();
        VinFixture::TearDown();
    }
    // The frames of ten game minutes at a fixed frame time, through the frame slot.
    int CollectionsInTenMinutes(f32 frameTime, f32 gameFrameTime)
    {
        cglTimerHandler handler = cglFrameSlots::s_GetSlot(cglEFrameSlot_INTERFACE)();
        cglTimeDesc desc;
        desc.m_fDeltaTime = frameTime;
        desc.m_fGameDeltaTime = gameFrameTime;
        desc.m_bPaused = gameFrameTime == 0.0f;
        // Only the count restarts here. The manager's timers keep their values from earlier calls
        // unless Ignite is called in between.
        g_iCollections = 0;
        // Both frame times used divide 600 exactly: 4800 frames at 0.125 s and 2400 at 0.25 s.
        for (int frame = 0; frame < (int)(600.0f / frameTime); ++frame)
        {
            ++desc.m_uFrame;
            handler(desc);
        }
        return g_iCollections;
    }
};

TEST_F(VinGarbageFixture, TheScriptGarbageIsCollectedOnItsTimerOfGameTime)
{
    // With the panel update every 0.2 s of game time (the default).
    struct Case
    {
        const char* m_szWhat;
        f32 m_fFrameTime;
        f32 m_fGameFrameTime;
        int m_iCollections;
    };
    // The counts depend on the frame or two past each bound. At 1/8 s, 0.125 is below the 0.2 s
    // update period and 0.25 is above it, hence an update every other frame; 4800 frames at 241 or
    // 242 per collection give 19, where 240 would give 20. At 1/4 s, 2400 / 241 gives 9, where 240
    // would give 10.
    const Case cases[] = {
        // The panel update runs every other frame: a frame without it follows 30 s
        // at once, so one collection per 30 s and a frame or two: 19 in 600 s.
        {"frames of 1/8 s", 0.125f, 0.125f, 19},
        // The panel update runs every frame: only the 60 s bound collects, one
        // every 241 frames, 9 in 600 s.
        {"frames of 1/4 s", 0.25f, 0.25f, 9},
        // A paused game passes no game time: nothing is collected.
        {"paused", 0.125f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        // Each case starts from a fresh start-up, which sets both timers to 0.
        ASSERT_TRUE(m_oManager.Ignite(cmIgniteContext()));
        EXPECT_EQ(CollectionsInTenMinutes(c.m_fFrameTime, c.m_fGameFrameTime), c.m_iCollections);
    }
    // The sentinel does count collections: a direct one is seen.
    m_oScripts.GetLuaState()->CollectGarbage();
    // The paused case left the counter at 0, so this 1 also shows that its zero did not come from
    // a lost sentinel.
    EXPECT_EQ(g_iCollections, 1);
}

TEST_F(VinGarbageFixture, SwitchedOffTheTimerRunsOnAndCollectsOnTheFirstFrameBackOn)
{
    EXPECT_TRUE(m_oManager.GetExecuteGarbageCollect());
    m_oManager.SetExecuteGarbageCollect(false);
    // No collection happens, yet the 600 s are still added to the timer, which ends far past both
    // bounds.
    EXPECT_EQ(CollectionsInTenMinutes(0.125f, 0.125f), 0);
    m_oManager.SetExecuteGarbageCollect(true);
    cglTimeDesc desc;
    desc.m_fDeltaTime = desc.m_fGameDeltaTime = 0.125f;
    // One frame is enough, and it collects once however many periods were missed.
    m_oManager.Update(desc);
    EXPECT_EQ(g_iCollections, 1);
}

TEST_F(VinGarbageFixture, ASuspendedInterfaceNeitherCollectsNorCountsTheTime)
{
    m_oManager.SetActive(false);
    EXPECT_EQ(CollectionsInTenMinutes(0.125f, 0.125f), 0);
    m_oManager.SetActive(true);
    // Had the suspended 600 s been counted, the first frame would collect at once and the total
    // would be 20 instead of 19.
    EXPECT_EQ(CollectionsInTenMinutes(0.125f, 0.125f), 19);
}

TEST_F(VinFixture, ThePanelUpdatePeriodIsReadAtIgnite)
{
    // The property manager may already exist in this process; the test destroys it only if it made
    // it, and only after the settings are gone.
    const bool ownProperties = mpPropertyManager::s_GetInstance() == nullptr;
    if (ownProperties)
        mpPropertyManager::Create(false);
    mpPropertyManager::s_GetInstance()->RegisterTypes();
    ASSERT_TRUE(cbGlobalSettings::Create());
    EXPECT_EQ(m_oManager.GetUpdateTime(), 0.2f);
    // Adds the setting with 1.5 as its value, which the manager picks up at Ignite; until then it
    // keeps the default of 0.2.
    cbGlobalSettings::s_GetInstance()->GetFloatOrAdd("Interface/UpdateTime", 1.5f);
    EXPECT_TRUE(m_oManager.Ignite(cmIgniteContext()));
    EXPECT_EQ(m_oManager.GetUpdateTime(), 1.5f);
    cbGlobalSettings::Destroy();
    if (ownProperties)
        mpPropertyManager::Destroy();
}
} // namespace

namespace
{
// The registries live before the manager, so its sub-managers register by name.
struct VinSubManagerFixture : ::testing::Test
{
    tfStringTableLog m_oLog;
    // Declared before the manager, so it is destroyed after it and the sub-managers can still be
    // looked up by name once Exit has run.
    cmRegistrySet m_oRegistries;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    vinInterfaceManager m_oManager;
    void SetUp() override
    {
        tfGFxReset();
        ASSERT_TRUE(m_oManager.Init());
    }
    // No Stop or Exit here, because the test makes both calls itself to check the state after
    // them.
    void TearDown() override { tfGFxReset(); }
};

TEST_F(VinSubManagerFixture, TheSubManagersAreMadeByInitAndGoneAfterExit)
{
    ASSERT_NE(m_oManager.GetSimInfoManager(), nullptr);
    EXPECT_EQ(vinSimInfoManager::s_FindInstance(), m_oManager.GetSimInfoManager());
    EXPECT_EQ(vinRouteInfoManager::s_FindInstance(), m_oManager.GetRouteInfoManager());
    EXPECT_EQ(vinPlanetIconManager::s_FindInstance(), m_oManager.GetPlanetIconManager());
    EXPECT_EQ(lavAvatarManager::s_FindInstance(), m_oManager.GetAvatar3DManager());
    // The sim-info and route-info pools find their managers by name.
    EXPECT_EQ(m_oRegistries.GetComponentManagers().Find(oxFixedString("vinSimInfoManager")),
              m_oManager.GetSimInfoManager());
    EXPECT_EQ(m_oRegistries.GetComponentManagers().Find(oxFixedString("vinRouteInfoManager")),
              m_oManager.GetRouteInfoManager());

    // Gives Reset something to remove, so that the count of 0 after it means something.
    ASSERT_TRUE(m_oManager.GetAvatar3DManager()->CreateAvatar("Ann", "", 0));
    EXPECT_TRUE(m_oManager.Reset(1));
    EXPECT_EQ(m_oManager.GetAvatar3DManager()->GetAvatarCount(), 0u);
    EXPECT_TRUE(m_oManager.CanSave(0));

    m_oManager.Stop();
    m_oManager.Exit();
    EXPECT_EQ(vinSimInfoManager::s_FindInstance(), nullptr);
    EXPECT_EQ(vinRouteInfoManager::s_FindInstance(), nullptr);
    EXPECT_EQ(vinPlanetIconManager::s_FindInstance(), nullptr);
    EXPECT_EQ(lavAvatarManager::s_FindInstance(), nullptr);
    EXPECT_EQ(m_oManager.GetSimInfoManager(), nullptr);
    // The registry is still alive at this point, so a null result shows that Exit took the name
    // out of it.
    EXPECT_EQ(m_oRegistries.GetComponentManagers().Find(oxFixedString("vinSimInfoManager")), nullptr);
}
} // namespace
