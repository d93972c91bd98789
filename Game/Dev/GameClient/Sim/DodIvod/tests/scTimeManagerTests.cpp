/*
 * Drives scTimeManager through configuration files that each test writes for itself. WriteConfig
 * produces a settings file, a function file and the manager's file naming both; SetConfigFile and
 * then Init turn these into timers, and Update moves the active one. The timers have 1-second
 * steps and two-step turns, so a one-second frame is one step and expected counters can be worked
 * out by hand. Sim function listeners are static and must be removed by the test that adds them.
 * Some tests leave out Init on purpose, to fix what a manager without timers answers.
 */
#include <gtest/gtest.h>

// The Lua headers declare plain C functions without a linkage guard of their own; without this
// block the calls would be looked up under C++ names and fail to link.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "TestSupport/sbSimTestFixture.h"
#include "scClockTestSupport.h"
#include "scSimFunction.h"
#include "scTimeManager.h"
#include "scTimer.h"

namespace
{
class scTimeManagerTest : public sbSimTest
{
protected:
    // A configuration file whose TimerList holds the given elements; each timer
    // named in timers gets a 1-second step, 2-step turn and one function per step.
    std::string WriteConfig(const std::string& list, const char* simTimer = "City")
    {
        // Static, so the number keeps rising across tests and no two configurations share a path.
        static u32 s_uFile = 0;
        ++s_uFile;
        const std::string settings = scWriteSettings("tm_settings" + std::to_string(s_uFile) + ".cfg",
                                                     "<StepTime>1</StepTime><TurnStepCount>2</TurnStepCount>");
        // Trigger -1 with a repetition of 1 makes the function due in each step, which lets the
        // tests count steps by counting calls.
        const std::string functions = scWriteTestFile(
            "tm_functions" + std::to_string(s_uFile) + ".cfg",
            "<SimFunction>Each<SimTriggerStep>-1</SimTriggerStep><ModuloAfter>1</ModuloAfter></SimFunction>");
        std::string text =
            "<TimeManager><Config><SimTimerName>" + std::string(simTimer) + "</SimTimerName></Config><TimerList>";
        size_t at = 0;
        std::string rest = list;
        // "T:Name" makes a full timer entry; anything else is copied.
        while (!rest.empty())
        {
            const size_t cut = rest.find(';');
            // Without a semicolon left, cut is npos and substr returns the whole remainder as the
            // last item.
            const std::string item = rest.substr(0, cut);
            // The npos check ends the loop: npos + 1 wraps to 0, so without it rest would stay the
            // same string for ever.
            rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
            if (item.compare(0, 2, "T:") == 0)
                text += "<Timer><Name>" + item.substr(2) + "</Name><SimFunctionFile>" + functions +
                        "</SimFunctionFile><TimerSettingFile>" + settings + "</TimerSettingFile></Timer>";
            else
                text += item;
            ++at;
        }
        text += "</TimerList></TimeManager>";
        return scWriteTestFile("tm_config" + std::to_string(s_uFile) + ".cfg", text);
    }
    static oxFixedString Name(const char* text)
    {
        oxFixedString name;
        name = text;
        return name;
    }
};
} // namespace

TEST_F(scTimeManagerTest, ConfigurationListIsStrictAfterItsFirstTimer)
{
    tfRecordingLog log;
    // Configs and timers are counted apart because records are read first and timers are made only
    // from a list that was read to its end. In the last row the Gem timer is made, yet Init fails
    // because the configuration names City as its sim timer.
    const struct
    {
        const char* list;
        bool init;
        size_t configs;
        size_t timers;
    } cases[] = {
        {"T:City;T:Gem", true, 2, 2},
        {"T:City;T:Gem;<Other/>", false, 2, 0},             // a stray element: fails, records kept
        {"<Note/><Comment>x</Comment>;T:City", true, 1, 1}, // leading elements are passed over
        {"T:City;<Timer><Name>NoFiles</Name></Timer>", false, 1, 0},
        {"<Note/>", false, 0, 0},
        {"T:Gem", false, 1, 1}, // no sim timer
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.list);
        scTimeManager time;
        time.SetConfigFile(WriteConfig(c.list).c_str());
        EXPECT_EQ(c.init, time.Init());
        EXPECT_EQ(c.configs, time.GetTimerConfigs().size());
        EXPECT_EQ(c.timers, time.GetTimers().size());
        // An active timer exists exactly when Init succeeded, so the lone Gem timer of the last
        // row is not made active in place of City.
        EXPECT_EQ(c.init, time.GetActiveTimer() != nullptr);
        time.Exit();
    }
    scTimeManager missing;
    missing.SetConfigFile("Data/Config/NoSuchTimeManager.cfg");
    EXPECT_FALSE(missing.Init());
    missing.Exit();
}

TEST_F(scTimeManagerTest, SwitchingTheActiveTimer)
{
    scNoticeReceiver receiver("scNoticeReceiver");
    receiver.Init();
    scTimeManager time;
    time.SetConfigFile(WriteConfig("T:City;T:Gem").c_str());
    ASSERT_TRUE(time.Init());
    scTimer* city = time.GetCityTimer();
    scTimer* gem = time.GetTimer(Name("Gem"));
    ASSERT_NE(nullptr, gem);
    EXPECT_EQ(city, time.GetActiveTimer());

    // Notice 32 belongs to a real change of the active timer. Naming the one already active sends
    // none, and Gem is not paused merely for being inactive.
    time.SetActiveTimer(Name("City")); // already active: nothing
    EXPECT_TRUE(receiver.ParamsOf(32).empty());
    EXPECT_FALSE(gem->IsPaused());

    time.SetActiveTimer(Name("Gem"));
    EXPECT_EQ(1u, receiver.ParamsOf(32).size());
    EXPECT_EQ(gem, time.GetActiveTimer());
    EXPECT_TRUE(city->IsPaused());
    EXPECT_FALSE(gem->IsPaused());
    time.ResetTimers();
    // The first frame after the reset starts turn 1, the second is its second step and the third
    // starts turn 2. City stays at turn 0 because it was paused by the switch.
    for (int i = 0; i < 3; ++i)
        time.Update(scFrame(1.0f, 1.0f));
    EXPECT_EQ(0u, city->GetTurn());
    EXPECT_EQ(2u, gem->GetTurn());
    EXPECT_EQ(3.0f, time.GetEllapsedSecondsSinceCreate());
    time.Exit();
    receiver.Exit();
}

TEST_F(scTimeManagerTest, RandomNumbersInTheirRange)
{
    tfRecordingLog log;
    {
        scTimeManager time;
        time.SetConfigFile(WriteConfig("T:City").c_str());
        ASSERT_TRUE(time.Init());
        // Repeated because a single draw could fall within its bounds by chance.
        for (int i = 0; i < 50; ++i)
        {
            EXPECT_EQ(5u, time.GetRandomNumber(5, 5));
            EXPECT_LE(time.GetRandomNumber(0, 9), 9u);
            // The span max - min + 1 is 2^32 here and wraps to 0 in 32 bits, so it cannot be used
            // as a divisor. The bare draw comes back, which is at most 32767.
            const u32 full = time.GetRandomNumber(0, 0xFFFFFFFFu); // no modulo by 0
            EXPECT_LE(full, 32767u);
            const u32 empty = time.GetRandomNumber(100, 10); // min plus the draw
            EXPECT_GE(empty, 100u);
            EXPECT_LE(empty, 100u + 32767u);
        }
        EXPECT_EQ(0u, log.CountAsserts());
        time.Exit();
    }

    // A manager that was never initialised answers with the minimum and raises one assert. The log
    // has been recording since the start of the test, so the zero checked above makes this call
    // the only source of the 1.
    scTimeManager none;
    EXPECT_EQ(7u, none.GetRandomNumber(7, 9));
    EXPECT_EQ(1u, log.CountAsserts());
}

TEST_F(scTimeManagerTest, CallWindowRunsOnlyItsTurns)
{
    scTimeManager time;
    time.SetConfigFile(WriteConfig("T:City").c_str());
    ASSERT_TRUE(time.Init());
    scTimer* city = time.GetActiveTimer();
    std::vector<u32> turns;
    time.RegisterSimFunction(Name("Each"), [&] { turns.push_back(city->GetTurn()); });
    // A turn has steps 0 and 1, so the next one-second frame enters turn 8 at step 0.
    city->SetCounters(7, 1, 0); // the last step of turn 7
    // Three turns with all bits set as the step, which admits both steps of a turn. The window
    // covers the turns after the current one: 8, 9 and 10, but not 7, so calls are not allowed
    // yet.
    time.SetCallWindow(3, 0xFFFFFFFFu);
    time.EnableCallWindow(true);
    EXPECT_EQ(3u, time.GetCallWindowTurnCount());
    EXPECT_FALSE(time.IsCallAllowed());
    // Ten frames reach turn 12. The four frames of turns 11 and 12 still advance the timer but add
    // no entry.
    for (int i = 0; i < 10; ++i)
        time.Update(scFrame(1.0f, 1.0f));
    EXPECT_EQ((std::vector<u32>{8, 8, 9, 9, 10, 10}), turns);

    // With a window step only that step runs.
    turns.clear();
    city->SetCounters(20, 1, 0);
    // Starting from turn 20 the window covers turns 21 and 22, and step 1 lets one of the two
    // calls in each through. The six frames run on into turn 23, which adds nothing.
    time.SetCallWindow(2, 1);
    for (int i = 0; i < 6; ++i)
        time.Update(scFrame(1.0f, 1.0f));
    EXPECT_EQ((std::vector<u32>{21, 22}), turns);
    time.EnableCallWindow(false);
    EXPECT_TRUE(time.IsCallAllowed());
    time.Exit();
}

TEST_F(scTimeManagerTest, QueriesWithoutATimer)
{
    scTimeManager time;
    // The outputs start with values that differ from the expected ones, so the checks notice an
    // output that was left untouched.
    u32 turn = 0, step = 0, perTurn = 0, turns = 5, steps = 5, total = 5;
    u64 absolute = 9;
    EXPECT_FALSE(time.GetTimeStamp(turn, step, perTurn, absolute));
    EXPECT_EQ(0xFFFFFFFFu, turn);
    EXPECT_EQ(0xFFFFFFFFu, perTurn);
    EXPECT_EQ(0u, absolute);
    EXPECT_FALSE(time.GetTurnAndStep(turn, step));
    // The last row passes the turn number that GetTimeStamp hands out when there is no timer, so a
    // stamp taken then can be given back and still yields zero.
    const struct
    {
        u32 turn, step;
    } since[] = {{1, 1}, {0, 0}, {0xFFFFFFFFu, 7}};
    for (const auto& c : since)
    {
        SCOPED_TRACE(c.turn);
        // Set again for each row, since the previous calls have left zeros that would hide a
        // missing write.
        turns = steps = total = 5;
        time.GetStepsSince(c.turn, c.step, turns, steps, total);
        EXPECT_EQ(0u, turns);
        EXPECT_EQ(0u, steps);
        EXPECT_EQ(0u, total);
        turns = steps = 5;
        time.GetTurnsStepsSince(c.turn, c.step, turns, steps);
        EXPECT_EQ(0u, turns);
        EXPECT_EQ(0u, steps);
    }
    EXPECT_TRUE(time.IsPaused());
    EXPECT_EQ(0u, time.GetActiveTurn());
    EXPECT_EQ(0.0f, time.GetSpeedMultiplier());
    EXPECT_EQ(0u, time.GetCallWindowTurnCount());
}

TEST_F(scTimeManagerTest, StepsSinceAndTimeStamp)
{
    scTimeManager time;
    time.SetConfigFile(WriteConfig("T:City").c_str());
    ASSERT_TRUE(time.Init());
    // Turn 5, step 1 at two steps a turn is absolute step 5 * 2 + 1 = 11. Turn 2, step 0 is step
    // 4, so 7 steps lie between them: 3 whole turns and 1 step.
    time.GetActiveTimer()->SetCounters(5, 1, 0);
    u32 turn, step, perTurn, turns, steps, total;
    u64 absolute;
    EXPECT_TRUE(time.GetTimeStamp(turn, step, perTurn, absolute));
    EXPECT_EQ(11u, absolute);
    time.GetStepsSince(2, 0, turns, steps, total);
    EXPECT_EQ(7u, total);
    EXPECT_EQ(3u, turns);
    EXPECT_EQ(1u, steps);
    time.Exit();
}

TEST_F(scTimeManagerTest, LuaExport)
{
    lua_State* L = luaL_newstate();
    // ActiveTimerIndex counts from 1 as Lua arrays do: Gem, second in the list, gives 2, and 0
    // means that no timer is active.
    const struct
    {
        bool withTimers;
        int timerCount;
        int activeIndex;
    } cases[] = {{false, 0, 0}, {true, 2, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.withTimers);
        scTimeManager time;
        if (c.withTimers)
        {
            time.SetConfigFile(WriteConfig("T:City;T:Gem").c_str());
            ASSERT_TRUE(time.Init());
            time.SetActiveTimer(Name("Gem"));
        }
        lua_newtable(L);
        EXPECT_TRUE(time.ExportToLua(L, -1));
        // The export must leave the stack as it found it, with only the target table on it; the
        // absolute index 1 used below relies on that.
        EXPECT_EQ(1, lua_gettop(L));
        lua_getfield(L, 1, "Timers");
        ASSERT_TRUE(lua_istable(L, -1));
        EXPECT_EQ(c.timerCount, (int)lua_objlen(L, -1));
        if (c.withTimers)
        {
            lua_rawgeti(L, -1, 2);
            lua_getfield(L, -1, "Name");
            EXPECT_STREQ("Gem", lua_tostring(L, -1));
            // The Name string now lies on top, so the timer's table has moved down to -2.
            lua_getfield(L, -2, "TurnStepCount");
            EXPECT_EQ(2, (int)lua_tointeger(L, -1));
            // Drops the step count, the name and the timer's table, which leaves the Timers table
            // on top.
            lua_pop(L, 3);
        }
        lua_getfield(L, 1, "ActiveTimerIndex");
        EXPECT_EQ(c.activeIndex, (int)lua_tointeger(L, -1));
        lua_settop(L, 0);
        time.Exit();
    }
    lua_close(L);
}

namespace
{
// Listeners are plain functions without arguments or captures, so they leave their record in a
// global. The second adds 10 to tell its entries from those of the first.
std::vector<s32> g_Heard;
void HearFirst() { g_Heard.push_back(scTimeManager::s_GetListenedFlag()); }
void HearSecond() { g_Heard.push_back(10 + scTimeManager::s_GetListenedFlag()); }
} // namespace

TEST_F(scTimeManagerTest, ListenersHearEveryCallBeforeAndAfter)
{
    scTimeManager time;
    time.SetConfigFile(WriteConfig("T:City").c_str());
    ASSERT_TRUE(time.Init());
    g_Heard.clear();
    scTimeManager::AddSimFunctionListener(&HearFirst);
    scTimeManager::AddSimFunctionListener(&HearSecond);
    scTimeManager::AddSimFunctionListener(&HearFirst); // listed once
    scSimFunction* each = time.FindSimFunction(Name("Each"));
    ASSERT_NE(nullptr, each);
    time.RegisterSimFunction(Name("Each"), [] {});
    time.ResetTimers();
    time.Update(scFrame(1.0f, 1.0f));
    // One call is heard twice, with flag 1 before it and 0 after it, each time in the order of
    // registration. A doubled HearFirst would show up as additional 1 and 0 entries.
    EXPECT_EQ((std::vector<s32>{1, 11, 0, 10}), g_Heard);
    EXPECT_EQ(each, scTimeManager::s_GetListenedFunction());
    // The list is static and outlives this manager; a listener left in it would go on hearing the
    // calls of later tests.
    scTimeManager::RemoveSimFunctionListener(&HearFirst);
    scTimeManager::RemoveSimFunctionListener(&HearSecond);
    g_Heard.clear();
    time.Update(scFrame(1.0f, 1.0f));
    EXPECT_TRUE(g_Heard.empty());
    time.Exit();
}
