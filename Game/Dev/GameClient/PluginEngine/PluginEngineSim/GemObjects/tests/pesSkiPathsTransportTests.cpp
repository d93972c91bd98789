/*
 * Drives the ski transport manager through Ignite, Stop and destruction and checks what each step
 * leaves connected. Moves are fired through the grid manager, piste filter calls are counted by
 * two plain functions hung on the view links, and the Lua export is read back from a bare Lua
 * state. The fixture holds one grid and one ski manager per test, on top of the pools of its base
 * class. The two filter counters are shared by the whole file, so they are zeroed before they are
 * compared.
 */
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <memory>

#include "pesCoGemTourist.h"
#include "pesPluginPoolsWorld.h"
#include "pesSkiTransportManager.h"
#include "pesViewLinks.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"

namespace
{
u32 s_uPisteRegistered = 0;
u32 s_uPisteUnregistered = 0;
void CountPisteRegister() { ++s_uPisteRegistered; }
void CountPisteUnregister() { ++s_uPisteUnregistered; }

class SkiPathsTransport : public pesPluginPoolsTest
{
protected:
    void SetUp() override
    {
        pesPluginPoolsTest::SetUp();
        s_uPisteRegistered = s_uPisteUnregistered = 0;
        m_pGrid = std::make_unique<sbGridManager>(nullptr);
        m_pSki = std::make_unique<pesSkiTransportManager>();
    }
    void TearDown() override
    {
        // The links object is reached through s_Get and outlives the fixture, so a pointer left
        // set here would still be there for the next test.
        pesViewLinks::s_Get().m_pfnRegisterPisteFilters = nullptr;
        pesViewLinks::s_Get().m_pfnUnregisterPisteFilters = nullptr;
        // The ski manager goes before the grid: a test may leave it ignited, and its destructor
        // then disconnects from a grid that still exists.
        m_pSki.reset();
        m_pGrid.reset();
        pesPluginPoolsTest::TearDown();
    }
    pesCoSkiLine* NewLine() { return static_cast<pesCoSkiLine*>(m_pLines->CreateComponent(nullptr, nullptr)); }

    std::unique_ptr<sbGridManager> m_pGrid;
    std::unique_ptr<pesSkiTransportManager> m_pSki;
};

// The integer at table[key][name] of the table on top of the stack.
lua_Integer LuaField(lua_State* state, const char* key, const char* name)
{
    // Both look-ups use index -1: the second one reads the sub-table that the first has just
    // pushed. A missing key would make that second look-up raise a Lua error. A missing name reads
    // as 0, so an expected 0 does not prove that the entry exists. Popping two values puts the
    // outer table back on top, which lets calls follow one another.
    lua_getfield(state, -1, key);
    lua_getfield(state, -1, name);
    const lua_Integer value = lua_tointeger(state, -1);
    lua_pop(state, 2);
    return value;
}
} // namespace

TEST_F(SkiPathsTransport, MovesAreFollowedFromIgniteToStopAndNeverReachAFreedManager)
{
    EXPECT_FALSE(m_pSki->IsFollowingMoves());
    cmIgniteContext context;
    ASSERT_TRUE(m_pSki->Ignite(context));
    EXPECT_TRUE(m_pSki->IsFollowingMoves());
    // A second Ignite replaces the connection rather than adding one.
    ASSERT_TRUE(m_pSki->Ignite(context));
    EXPECT_TRUE(m_pSki->IsFollowingMoves());
    m_pGrid->FireMove(nullptr, sbMoveContext());
    EXPECT_TRUE(m_pSki->Stop());
    EXPECT_FALSE(m_pSki->IsFollowingMoves());
    // Ignited again and deleted without Stop: the destructor disconnects.
    ASSERT_TRUE(m_pSki->Ignite(context));
    m_pSki.reset();
    u32 others = 0;
    boost::signals2::connection probe =
        m_pGrid->ConnectMoveCallback([&others](ceEntity*, const sbMoveContext&) { ++others; });
    // The probe sits on the same signal as the deleted manager did, so its count of 1 shows that
    // the move was really delivered and that the pass got through without the manager.
    m_pGrid->FireMove(nullptr, sbMoveContext());
    probe.disconnect();
    EXPECT_EQ(1u, others);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(SkiPathsTransport, PisteFiltersComeWithIgniteAndGoWithStopOnce)
{
    const struct
    {
        const char* m_szCase;
        bool m_bLinks;
        u32 m_uRegistered;
        u32 m_uUnregistered;
    } rows[] = {{"headless", false, 0, 0}, {"with the display", true, 1, 1}};
    for (const auto& row : rows)
    {
        // Both rows run on the same manager, so the counts start again for each row.
        s_uPisteRegistered = s_uPisteUnregistered = 0;
        pesViewLinks::s_Get().m_pfnRegisterPisteFilters = row.m_bLinks ? &CountPisteRegister : nullptr;
        pesViewLinks::s_Get().m_pfnUnregisterPisteFilters = row.m_bLinks ? &CountPisteUnregister : nullptr;
        cmIgniteContext context;
        ASSERT_TRUE(m_pSki->Ignite(context)) << row.m_szCase;
        // The repeated Ignite must not register again: with the links set, two calls to Ignite
        // still give a count of 1.
        ASSERT_TRUE(m_pSki->Ignite(context)) << row.m_szCase;
        EXPECT_EQ(row.m_uRegistered, s_uPisteRegistered) << row.m_szCase;
        EXPECT_EQ(0u, s_uPisteUnregistered) << row.m_szCase;
        EXPECT_TRUE(m_pSki->Stop()) << row.m_szCase;
        // The repeated Stop finds nothing left to unregister, so the count stays at 1, or at 0 in
        // the headless row.
        EXPECT_TRUE(m_pSki->Stop()) << row.m_szCase;
        EXPECT_EQ(row.m_uRegistered, s_uPisteRegistered) << row.m_szCase;
        EXPECT_EQ(row.m_uUnregistered, s_uPisteUnregistered) << row.m_szCase;
    }
    // Without a track manager there is no ski vehicle.
    EXPECT_EQ(-1, m_pSki->GetSkiVehicleType());
}

TEST_F(SkiPathsTransport, LuaInfoCountsLinesAndAveragesTouristsPerLevel)
{
    cmIgniteContext context;
    ASSERT_TRUE(m_pSki->Ignite(context));
    lua_State* state = luaL_newstate();
    ASSERT_NE(nullptr, state);
    const char* levels[] = {"Green", "Blue", "Red", "Black", "Revert"};
    // No line: the three tables hold zeros for every level.
    lua_newtable(state);
    ASSERT_TRUE(m_pSki->ExportToLua(state, -1));
    lua_getfield(state, -1, "SkiLineInfos");
    ASSERT_TRUE(lua_istable(state, -1));
    for (const char* level : levels)
        for (const char* key : {"SkiLineCount", "TouristCount", "SkiLineLength"})
        {
            lua_getfield(state, -1, key);
            ASSERT_TRUE(lua_istable(state, -1)) << key;
            lua_getfield(state, -1, level);
            EXPECT_TRUE(lua_isnumber(state, -1)) << key << " " << level;
            EXPECT_EQ(0, lua_tointeger(state, -1)) << key << " " << level;
            lua_pop(state, 2);
        }
    // Removes SkiLineInfos and the table it was exported into, which leaves the stack empty for
    // the second export.
    lua_pop(state, 2);

    // Two green lines without transport lines, with one and two visitors of
    // domain paths: two lines, and no skier on their tracks (the averaged
    // count of skiers on tracks is a row of pluginsim.SkiPathsLinks).
    pesCoSkiLine* first = NewLine();
    pesCoSkiLine* second = NewLine();
    m_pSki->OnComponentAdded(nullptr, first);
    m_pSki->OnComponentAdded(nullptr, second);
    auto* a = static_cast<pesCoGemTourist*>(m_pTourists->CreateComponent(nullptr, nullptr));
    auto* b = static_cast<pesCoGemTourist*>(m_pTourists->CreateComponent(nullptr, nullptr));
    auto* c = static_cast<pesCoGemTourist*>(m_pTourists->CreateComponent(nullptr, nullptr));
    first->AddTourist(a);
    second->AddTourist(b);
    second->AddTourist(c);
    lua_newtable(state);
    // The table is named by its absolute index here, which is 1 on the otherwise empty stack; the
    // first export used the relative -1. Both forms have to work.
    ASSERT_TRUE(m_pSki->ExportToLua(state, lua_gettop(state)));
    lua_getfield(state, -1, "SkiLineInfos");
    EXPECT_EQ(2, LuaField(state, "SkiLineCount", "Green"));
    EXPECT_EQ(0, LuaField(state, "TouristCount", "Green"));
    EXPECT_EQ(0, LuaField(state, "SkiLineLength", "Green"));
    EXPECT_EQ(0, LuaField(state, "SkiLineCount", "Red"));
    EXPECT_EQ(0, LuaField(state, "TouristCount", "Red"));
    lua_pop(state, 2);
    // The two pops cover SkiLineInfos and the target table, so a top of 0 shows that the export
    // left nothing of its own on the stack.
    EXPECT_EQ(0, lua_gettop(state));
    lua_close(state);
    EXPECT_FALSE(m_pSki->ExportToLua(nullptr, 0));
}
