/*
 * Checks what ski lines exchange with Lua: the table written by GetLuaInfo, the answer to the
 * script table message, and the tourist balloons and maintenance state read back by UpdateFromLua.
 * The fixture opens a Lua state for each test, hands the manager its balloon settings from a
 * Domain table, and replaces the balloon hooks of pesViewLinks with ones that write to a log. Lua
 * tables are passed around as stack indices, so they have to stay on the stack while they are in
 * use.
 */
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <string>
#include <vector>

#include "LuaPlus.h"
#include "cmeMessage.h"
#include "pesGemLuaHandle.h"
#include "pesNewManagerTourist.h"
#include "pesSkiLineWorld.h"
#include "pesViewLinks.h"

namespace
{
// The balloon hooks' record: one container for every entity.
struct SkiBalloonLog
{
    std::vector<pesGemBalloon> m_vBalloons;
    std::vector<bool> m_vClears;
    // Stands for balloons that count towards the total but are not in m_vBalloons; they go away
    // only when a clear asks for the kept ones too.
    u32 m_uKept = 0;
    bool m_bHasContainer = true;
};
// The hooks are lambdas without captures, as plain function pointers require, so they reach the
// running test's log through this pointer.
SkiBalloonLog* g_pSkiBalloonLog = nullptr;

class SkiLineScript : public pesSkiLineTest
{
protected:
    void SetUp() override
    {
        pesSkiLineTest::SetUp();
        m_pLua = luaL_newstate();
        g_pSkiBalloonLog = &m_Balloons;
        pesViewLinks& links = pesViewLinks::s_Get();
        // The links are shared by the whole program. They are copied before the first hook is
        // replaced, so that TearDown can put them back for other tests.
        m_SavedLinks = links;
        links.m_pfnFindBalloonContainer = [](ceEntity*) -> void* {
            return g_pSkiBalloonLog->m_bHasContainer ? g_pSkiBalloonLog : nullptr;
        };
        links.m_pfnClearBalloons = [](void* container, bool keptToo) {
            auto* log = static_cast<SkiBalloonLog*>(container);
            log->m_vClears.push_back(keptToo);
            log->m_vBalloons.clear();
            if (keptToo)
                log->m_uKept = 0;
        };
        // Kept balloons use up room as well. With 2 kept and a limit of 3, just one more would fit
        // unless the kept ones are cleared first.
        links.m_pfnBalloonCount = [](void* container) {
            auto* log = static_cast<SkiBalloonLog*>(container);
            return log->m_uKept + (u32)log->m_vBalloons.size();
        };
        links.m_pfnAddBalloon = [](void* container, const pesGemBalloon& balloon) {
            static_cast<SkiBalloonLog*>(container)->m_vBalloons.push_back(balloon);
        };
        Configure(3);
    }
    void TearDown() override
    {
        // The manager lets go of its domain while the Lua state is still open, and the hooks are
        // put back before the log they use is detached.
        m_Manager.SetDomain(nullptr, 0);
        pesViewLinks::s_Get() = m_SavedLinks;
        g_pSkiBalloonLog = nullptr;
        lua_close(m_pLua);
        pesSkiLineTest::TearDown();
    }
    // Can be called again within a test to change the limit. The live time has a fraction on
    // purpose: 4.9 must reach the balloons as 4.
    void Configure(s32 most)
    {
        ASSERT_EQ(0, luaL_dostring(m_pLua, ("Domain = {Configuration = {BallonMaxMessages = " + std::to_string(most) +
                                            ", BallonMessageLiveTime = 4.9}}")
                                               .c_str()));
        lua_getglobal(m_pLua, "Domain");
        // SetDomain gets the stack index of the table, so the table is popped only after the call.
        m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
    }
    // Leaves the value on the stack and returns its absolute index, which stays valid while more
    // is pushed above it. The caller removes it, here mostly with lua_settop.
    s32 Table(const std::string& chunk)
    {
        EXPECT_EQ(0, luaL_dostring(m_pLua, ("return " + chunk).c_str())) << chunk;
        return lua_gettop(m_pLua);
    }
    // A missing or non-numeric field reads as 0, so an expected 0 does not prove that the field
    // exists. The stack is left as it was found.
    f64 Number(s32 table, const char* key)
    {
        lua_getfield(m_pLua, table, key);
        const f64 value = lua_tonumber(m_pLua, -1);
        lua_pop(m_pLua, 1);
        return value;
    }
    // Tells a missing field, LUA_TNIL, from one that holds false or 0, which Number cannot do.
    s32 Type(s32 table, const char* key)
    {
        lua_getfield(m_pLua, table, key);
        const s32 type = lua_type(m_pLua, -1);
        lua_pop(m_pLua, 1);
        return type;
    }
    // A tourist acting now (or not) with a balloon text (or none).
    pesCoGemTourist* Skier(s32 hour, const char* key, bool ok, s32 priority)
    {
        pesCoGemTourist* tourist = NewTourist();
        gtAction& action = tourist->GetAction();
        action.m_iHour = hour;
        action.m_BulleLocKey = oxFixedString(key);
        action.m_bIsOK = ok;
        action.m_iPriorityPoint = priority;
        action.m_iBalloon = 5;
        action.m_iIcon = 6;
        // The place follows ok, which lets the balloon test expect m_bOnRoad to equal m_bIsOK.
        action.m_eWhere = ok ? gtEWhere_ON_ROAD : gtEWhere_NOWHERE;
        return tourist;
    }
    // Writes the tourists as Lua source, with handles in place of pointers, in the form
    // UpdateFromLua expects under tTourists.
    static std::string List(const std::vector<pesCoGemTourist*>& tourists)
    {
        std::string out = "{";
        for (pesCoGemTourist* tourist : tourists)
            out += "{Pointer = " + std::to_string(pesGemLuaHandleOf(tourist)) + "},";
        return out + "}";
    }

    lua_State* m_pLua = nullptr;
    pesNewManagerTourist m_Manager;
    SkiBalloonLog m_Balloons;
    pesViewLinks m_SavedLinks;
};
} // namespace

TEST_F(SkiLineScript, TheLineTableHoldsLevelsCountsSectionsAndCountersByHandle)
{
    m_fnHeight = [](f32 x, f32) { return 0.5f * x; };
    SetSlope([](f32, f32) { return 90.0f; });
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {250, 0}});
    ski->IncUseFrequency();
    ski->AddTourist(NewTourist());
    ski->IncCounter(oxFixedString("Rides"), 4);
    ski->SetMaintenanceState(62.5f);
    const s32 table = Table("{}");
    // ComputeLevels is never called in this test, so the length, levels and sections checked below
    // show that GetLuaInfo has them computed itself.
    ASSERT_TRUE(ski->GetLuaInfo(m_pLua, table));
    EXPECT_EQ((f64)pesGemLuaHandleOf(ski), Number(table, "Entity"));
    EXPECT_EQ(250.0, Number(table, "Length"));
    // The ground rises along the line, so SkiLevel says Revert and the terrain's Black is found
    // under RevertSkiLevel.
    EXPECT_EQ((f64)pesESkiLevel_Revert, Number(table, "SkiLevel"));
    EXPECT_EQ((f64)pesESkiLevel_Black, Number(table, "RevertSkiLevel"));
    EXPECT_EQ(LUA_TBOOLEAN, Type(table, "IsRevert"));
    EXPECT_EQ(1.0, Number(table, "UseFrequency"));
    EXPECT_EQ(1.0, Number(table, "UniqueFrequency"));
    EXPECT_EQ(LUA_TBOOLEAN, Type(table, "Open"));
    EXPECT_EQ(62.5, Number(table, "MaintenanceState"));
    lua_getfield(m_pLua, table, "Counters");
    EXPECT_EQ(4.0, Number(lua_gettop(m_pLua), "Rides"));
    lua_pop(m_pLua, 1);
    lua_getfield(m_pLua, table, "Sections");
    const s32 sections = lua_gettop(m_pLua);
    ASSERT_EQ(2u, (u32)lua_objlen(m_pLua, sections));
    const f64 lengths[] = {100.0, 150.0};
    for (s32 i = 0; i < 2; ++i)
    {
        // Lua arrays start at 1 while the Index field counts from 0, hence the i + 1.
        lua_rawgeti(m_pLua, sections, i + 1);
        const s32 entry = lua_gettop(m_pLua);
        EXPECT_EQ((f64)i, Number(entry, "Index"));
        EXPECT_EQ(lengths[i], Number(entry, "Length"));
        EXPECT_EQ((f64)pesESkiLevel_Black, Number(entry, "SkiLevel"));
        // This is atan(-0.5), negative because the line climbs.
        EXPECT_NEAR(-0.4636, Number(entry, "Slope"), 1e-4);
        EXPECT_EQ((f64)pesGemLuaHandleOf(ski), Number(entry, "LinePointer"));
        lua_pop(m_pLua, 1);
    }
    lua_settop(m_pLua, 0);

    // No transport line: nothing written.
    pesCoSkiLine* bare = SkiOf(NewEntity(m_pBarePattern));
    const s32 empty = Table("{}");
    // The call still answers true for a line without a transport line; the empty table is the sign
    // that there was nothing to tell.
    EXPECT_TRUE(bare->GetLuaInfo(m_pLua, empty));
    // A nil key makes lua_next start at the first entry. It returns 0 and pushes nothing when the
    // table is empty.
    lua_pushnil(m_pLua);
    EXPECT_EQ(0, lua_next(m_pLua, empty));
}

TEST_F(SkiLineScript, TheEntityRequestGivesTheRawSlopeLevel)
{
    m_fnHeight = [](f32 x, f32) { return 0.5f * x; };
    pesCoSkiLine* rising = NewSkiLine({{0, 0}, {100, 0}});
    rising->ComputeLevels();
    const s32 request = Table("{}");
    LuaPlus::LuaObject table(m_pLua, request);
    // Neither another message number nor a first argument other than 0 may touch the table, even
    // with the same table attached.
    rising->OnMessage(0, cmeMessage(12, &table));
    rising->OnMessage(1, cmeMessage(pesCoSkiLine::E_MESSAGE_SCRIPT_TABLE, &table));
    EXPECT_EQ(LUA_TNIL, Type(request, "SkiLine"));
    rising->OnMessage(0, cmeMessage(pesCoSkiLine::E_MESSAGE_SCRIPT_TABLE, &table));
    lua_getfield(m_pLua, request, "SkiLine");
    ASSERT_TRUE(lua_istable(m_pLua, -1));
    // Index 4 is the place of Revert in the level counts: the request reports the rising line's
    // own level, not the level it has when skied backwards.
    EXPECT_EQ(4.0, Number(lua_gettop(m_pLua), "SlopeLevel"));
    EXPECT_EQ(100.0, Number(lua_gettop(m_pLua), "Length"));
}

TEST_F(SkiLineScript, ReadBackShowsTheBalloonsOfTheTouristsActingNow)
{
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
    ski->SetTourismManager(&m_Manager);
    // The update runs for hour 3. The late skier acts at hour 2 and the silent one has no text, so
    // neither gets a balloon, while the sad one shows up although its action is not OK.
    pesCoGemTourist* happy = Skier(3, "Skier_Happy", true, 10);
    pesCoGemTourist* late = Skier(2, "Skier_Late", true, 10);
    pesCoGemTourist* silent = Skier(3, "", true, 10);
    pesCoGemTourist* sad = Skier(3, "Skier_Sad", false, 0);
    pesCoGemTourist* extra = Skier(3, "Skier_Extra", true, 0);
    const std::string tourists = List({happy, late, silent, sad, extra});
    // Each listed section with a tourist list empties the container before adding its own
    // balloons. In the first row two lists mean two clears, and just the balloons of section 1
    // remain. Unknown handles and entries without a Pointer are passed over.
    const struct
    {
        const char* m_szCase;
        s32 m_iMost;
        std::string m_sSections;
        f64 m_dMaintenance;
        std::vector<std::string> m_vTexts;
        u32 m_uClears;
        s32 m_iSection;
    } rows[] = {
        {"the last listed section's balloons stay, up to three",
         3,
         "{{Index = 0, tTourists = " + List({happy}) + "}, {Index = 1, tTourists = " + tourists + "}}",
         -5.0,
         {"Skier_Happy", "Skier_Sad", "Skier_Extra"},
         2,
         1},
        {"a section without list changes nothing",
         3,
         "{{Index = 0, tTourists = " + List({sad}) + "}, {Index = 1}}",
         250.0,
         {"Skier_Sad"},
         1,
         0},
        {"at most 0: emptied all the same", 0, "{{Index = 0, tTourists = " + tourists + "}}", 50.0, {}, 1, 0},
        {"a short list: the missing section is still walked",
         3,
         "{{Index = 0, tTourists = {{Pointer = " + std::to_string(pesGemLuaHandleOf(extra)) +
             "}, {Pointer = 12345}, {}}}}",
         50.0,
         {"Skier_Extra"},
         1,
         0},
    };
    // Matches the rows by position: -5 is raised to 0 and 250 lowered to 100.
    const f64 maintenance[] = {0.0, 100.0, 50.0, 50.0};
    u32 row = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.m_szCase);
        Configure(r.m_iMost);
        m_Balloons = SkiBalloonLog();
        // The first row can show three balloons only if these two are cleared as well, as the
        // limit is 3.
        m_Balloons.m_uKept = 2;
        const s32 table =
            Table("{MaintenanceState = " + std::to_string(r.m_dMaintenance) + ", Sections = " + r.m_sSections + "}");
        ski->UpdateFromLua(m_pLua, table, 3);
        std::vector<std::string> texts;
        for (const pesGemBalloon& balloon : m_Balloons.m_vBalloons)
        {
            texts.push_back(balloon.m_Text.c_str());
            EXPECT_EQ(r.m_iSection, balloon.m_iSection);
            EXPECT_EQ(4.0f, balloon.m_fLifeTime);
            EXPECT_EQ(5, balloon.m_iBalloon);
            EXPECT_EQ(6, balloon.m_iIcon);
            const std::vector<u8> colour(balloon.m_auColour, balloon.m_auColour + 4);
            EXPECT_EQ(balloon.m_bIsOK ? (std::vector<u8>{0, 128, 0, 255}) : (std::vector<u8>{128, 0, 0, 255}), colour);
            EXPECT_EQ(balloon.m_bIsOK, balloon.m_bOnRoad);
            // Half to all of the priority points.
            const s32 points = balloon.m_Text == oxFixedString("Skier_Happy") ? 10 : 0;
            // The happy skier's 10 points allow a delay from 5 to 10; the others have 0 points and
            // so no delay. A range is checked because the exact value is not fixed.
            EXPECT_GE(balloon.m_iDelay, points / 2);
            EXPECT_LE(balloon.m_iDelay, points);
        }
        EXPECT_EQ(r.m_vTexts, texts);
        EXPECT_EQ(r.m_uClears, (u32)m_Balloons.m_vClears.size());
        for (bool keptToo : m_Balloons.m_vClears)
            EXPECT_TRUE(keptToo);
        EXPECT_EQ((f32)maintenance[row], ski->GetMaintenanceState());
        // The tables list one or two sections, but reading them back must not change how many the
        // line has.
        EXPECT_EQ(2u, (u32)ski->GetSkiSections().size());
        lua_settop(m_pLua, 0);
        ++row;
    }
    // A state that is no number keeps the last one.
    const s32 odd = Table("{MaintenanceState = 0 / 0}");
    ski->UpdateFromLua(m_pLua, odd, 3);
    EXPECT_EQ(50.0f, ski->GetMaintenanceState());
}
