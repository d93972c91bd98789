/*
 * Runs a history manager beside a time manager with two timers, "City" and "Gem", and a Lua state
 * whose handlers count their calls. The fixture writes the timer files, brings up scripts, time
 * and history in that order and takes them down in reverse. The tests then drive scene events,
 * step updates, a load notice and the registered simulation function. Results are read from both
 * ends: the records held in C++ and the counters and tables found in Lua.
 */
#include <gtest/gtest.h>

#include <cstring>

extern "C"
{
#include <lua.h>
}

#include "TestSupport/sbSimTestFixture.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "scClockTestSupport.h"
#include "scHistoryManager.h"
#include "scSimFunction.h"
#include "scTimeManager.h"
#include "scTimer.h"

namespace
{
class scHistoryManagerTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        // The order matters: the Lua state must exist before the stub script runs, and the time
        // manager is initialised before the history manager, whose updates depend on the active
        // timer.
        sbSimTest::SetUp();
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        // Each stub handler adds one to its own entry in calls, which starts at 0. Sim is created
        // here too, and it is the same table in which Published later looks for the histories.
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(
            "calls = {} Sim = {} "
            "for _, n in ipairs({'OnSceneCreate','OnSceneDestroy','OnPreUpdate','OnPostUpdate','OnPostLoad'}) do "
            "  calls[n] = 0 Sim[n] = function(self) calls[n] = calls[n] + 1 end end"));
        // Both timers share this settings file, so they differ only in name. City is also the
        // configured simulation timer.
        const std::string settings =
            scWriteSettings("history_timer.cfg", "<StepTime>1</StepTime><TurnStepCount>4</TurnStepCount>");
        const std::string config = scWriteTestFile(
            "history_time.cfg", "<TimeManager><Config><SimTimerName>City</SimTimerName></Config><TimerList>"
                                "<Timer><Name>City</Name><SimFunctionFile/><TimerSettingFile>" +
                                    settings +
                                    "</TimerSettingFile></Timer>"
                                    "<Timer><Name>Gem</Name><SimFunctionFile/><TimerSettingFile>" +
                                    settings + "</TimerSettingFile></Timer></TimerList></TimeManager>");
        m_oTime.SetConfigFile(config.c_str());
        ASSERT_TRUE(m_oTime.Init());
        ASSERT_TRUE(m_oHistory.Init());
    }
    void TearDown() override
    {
        m_oHistory.Exit();
        m_oTime.Exit();
        csScriptManager::s_DestroyInstance();
        sbSimTest::TearDown();
    }
    int Calls(const char* name)
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        // Pushes two values, the calls table and the counter, and pops both, so repeated calls
        // leave the Lua stack as they found it.
        lua_getglobal(L, "calls");
        lua_getfield(L, -1, name);
        const int n = (int)lua_tointeger(L, -1);
        lua_pop(L, 2);
        return n;
    }
    // Sim[field].Count, or -1 when the field is not a table.
    int Published(const char* field)
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, "Sim");
        lua_getfield(L, -1, field);
        // Starting at -1 keeps a history that was not published apart from one published with a
        // count of 0.
        int count = -1;
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, "Count");
            count = (int)lua_tointeger(L, -1);
            lua_pop(L, 1);
        }
        // Count was already popped inside the branch, so on either path just Sim and the field are
        // left to remove.
        lua_pop(L, 2);
        return count;
    }
    static oxFixedString Name(const char* text)
    {
        oxFixedString name;
        name = text;
        return name;
    }

    csScriptManager* m_pScripts = nullptr;
    scTimeManager m_oTime;
    scHistoryManager m_oHistory;
};
} // namespace

TEST_F(scHistoryManagerTest, OnlyTheCitySceneReachesTheScripts)
{
    // This record is a witness: it must survive scene types 1 to 4 and be gone after type 0 is
    // created, which shows that creating the city scene clears the history.
    m_oHistory.GetCityHistory().RecordStep(1, 1);
    for (s32 type = 1; type < 5; ++type)
    {
        // The calls report success for these types as well, so the return value does not tell
        // whether a script ran.
        EXPECT_TRUE(m_oHistory.SceneCreate(type));
        EXPECT_TRUE(m_oHistory.SceneDestroy(type));
    }
    EXPECT_EQ(0, Calls("OnSceneCreate"));
    EXPECT_EQ(0, Calls("OnSceneDestroy"));
    EXPECT_EQ(1u, m_oHistory.GetCityHistory().GetRecords().size());
    EXPECT_TRUE(m_oHistory.SceneCreate(0));
    EXPECT_EQ(1, Calls("OnSceneCreate"));
    EXPECT_TRUE(m_oHistory.GetCityHistory().GetRecords().empty());
    EXPECT_TRUE(m_oHistory.SceneDestroy(0));
    EXPECT_EQ(1, Calls("OnSceneDestroy"));
}

TEST_F(scHistoryManagerTest, TheActiveTimerChoosesTheHistory)
{
    // The rows run in order on the same managers, so the expected sizes add up. The City row gives
    // one city record and no gem record; the Gem row adds a gem record and leaves the city at 1. A
    // publishedGem of -1 means that Sim.HistoGem is not a table yet.
    const struct
    {
        const char* timer;
        size_t city;
        size_t gem;
        int publishedGem;
    } cases[] = {{"City", 1, 0, -1}, {"Gem", 1, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timer);
        m_oTime.SetActiveTimer(Name(c.timer));
        m_oHistory.UpdateHistory(3, 2);
        EXPECT_EQ(c.city, m_oHistory.GetCityHistory().GetRecords().size());
        EXPECT_EQ(c.gem, m_oHistory.GetGemHistory().GetRecords().size());
        EXPECT_EQ(1, Published("HistoCity"));
        EXPECT_EQ(c.publishedGem, Published("HistoGem"));
    }
    // Both updates count as completed city steps, although the Gem row added no city record.
    EXPECT_TRUE(m_oHistory.GetCityHistory().IsPrepared());
    EXPECT_EQ(2u, m_oHistory.GetCityHistory().GetCompletedSteps());
    // The gem history takes step notices; the city's does not.
    EXPECT_EQ(1u, m_oHistory.GetGemHistory().GetStepNoticeCount());
    EXPECT_EQ(0u, m_oHistory.GetCityHistory().GetStepNoticeCount());
    EXPECT_EQ(2, Calls("OnPreUpdate"));
    EXPECT_EQ(2, Calls("OnPostUpdate"));
}

// A load keeps the histories it read and publishes them without a record of its
// own: the saved city recorded its step already.
TEST_F(scHistoryManagerTest, ALoadKeepsTheSavedHistoryAndPublishesIt)
{
    // The timer stands at turn 6, step 3, the same place as the last record below, as it would
    // after reading a saved city.
    m_oTime.GetActiveTimer()->SetCounters(6, 3, 0);
    m_oHistory.GetCityHistory().RecordStep(1, 1);
    m_oHistory.GetCityHistory().RecordStep(6, 3);
    cbSave progress(37, 0);
    // Notice 15 takes the load path: each of the three handlers runs once, Sim.HistoCity is filled
    // and the progress object ends at 10 percent. An extra record made on the way would raise the
    // size from 2 to 3.
    m_oHistory.OnNotify(15, 0, &progress);
    const auto& records = m_oHistory.GetCityHistory().GetRecords();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(1u, records[0].m_uTurn);
    EXPECT_EQ(6u, records[1].m_uTurn);
    EXPECT_EQ(3u, records[1].m_uStep);
    EXPECT_EQ(1, Calls("OnPostLoad"));
    EXPECT_EQ(1, Calls("OnPreUpdate"));
    EXPECT_EQ(1, Calls("OnPostUpdate"));
    EXPECT_EQ(2, Published("HistoCity"));
    EXPECT_EQ(10.0f, progress.GetPercent());
    // Notice 14 is sent with no progress object and must leave the two records alone.
    m_oHistory.OnNotify(14, 0, nullptr);
    EXPECT_EQ(2u, m_oHistory.GetCityHistory().GetRecords().size());
}

TEST_F(scHistoryManagerTest, IgniteRegistersTheHistoryStep)
{
    cmIgniteContext context;
    EXPECT_TRUE(m_oHistory.Ignite(context));
    // The function is looked up on every timer, since Ignite has to register it on both and not
    // just on the active one.
    for (scTimer* timer : m_oTime.GetTimers())
    {
        scSimFunction* function = timer->FindSimFunction(Name("UpdateHistory"));
        ASSERT_NE(nullptr, function);
        EXPECT_TRUE(function->IsCPPFunction());
        function->Call();
    }
    // Two timers give two calls. The active timer does not change between them, so both records
    // land in the city history.
    EXPECT_EQ(2u, m_oHistory.GetCityHistory().GetRecords().size());
    oxString state;
    m_oHistory.GetSimState(state);
    // strstr returns the start of the match, so equality with the buffer's own start means the
    // text begins with the SimState element and nothing precedes it.
    EXPECT_EQ(state.c_str(), std::strstr(state.c_str(), "<SimState>")) << state.c_str();
    EXPECT_NE(nullptr, std::strstr(state.c_str(), "<Count>2</Count>")) << state.c_str();
    EXPECT_EQ(nullptr, std::strstr(state.c_str(), "<?xml"));
    EXPECT_TRUE(m_oHistory.Stop());
}
