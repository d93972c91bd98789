// Commands from the movies reach Lua as calls by name with the arguments as
// one text value.
#include <lua.h>

#include <gtest/gtest.h>

#include <string>

#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxString.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vinInterfaceManager.h"

namespace
{
// Members are destroyed in reverse order, so the manager goes before the scripts and the engine
// link, and both logs outlive them.
struct InterfaceScript : ::testing::Test
{
    tfStringTableLog m_oStrings;
    tfRecordingLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    csScriptManager m_oScripts;
    vinInterfaceManager m_oManager;
    GFxMovieView* m_pMovie = nullptr;
    void SetUp() override
    {
        tfGFxReset();
        ASSERT_TRUE(m_oScripts.Init());
        ASSERT_TRUE(m_oManager.Init());
        m_pMovie = m_oManager.GetScaleformManager()->CreateMovie(
            oxString("Game/Dev/GameClient/View/ViewInterface/tests/ui/Panels/Zoom.gfx"));
        ASSERT_NE(m_pMovie, nullptr);
        // Echo records its call: select(1, ...) leaves the first argument in ECHO, select('#',
        // ...) puts the number of arguments in COUNT, and CALLS tells a refused command from one
        // that ran.
        m_oScripts.GetLuaState()->DoString("CALLS = 0\n"
                                           "function Echo(...)\n"
                                           "  CALLS = CALLS + 1\n"
                                           "  ECHO = select(1, ...)\n"
                                           "  COUNT = select('#', ...)\n"
                                           "end\n");
    }
    void TearDown() override
    {
        m_oManager.Stop();
        m_oManager.Exit();
        m_oScripts.Exit();
        tfGFxReset();
    }
    std::string Global(const char* name)
    {
        lua_State* L = m_oScripts.GetLuaState()->GetCState();
        lua_getglobal(L, name);
        // lua_tostring gives null for nil, a boolean or a table, which reads here as "nil"; a
        // number becomes text, so a CALLS of 3 compares as "3". The text is copied before the pop
        // because Lua owns the buffer.
        const std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
        lua_pop(L, 1);
        return value;
    }
    size_t Reports(s32 type) const { return m_oLog.Count(type); }
};

TEST_F(InterfaceScript, ArgumentsReachLuaAsOneTextUpToTheLimits)
{
    struct Case
    {
        size_t m_uLength;
        bool m_bRuns;
        s32 m_iReportType; // 0 none
    };
    // The rows sit on both sides of each limit: from 2048 characters the call still runs with its
    // full text but logs an error, and at 4096 it is dropped with a build error.
    const Case cases[] = {
        {2047, true, 0},
        {2048, true, oxLogType_ERROR},
        {4095, true, oxLogType_ERROR},
        {4096, false, oxLogType_ERROR_BUILD},
    };
    int calls = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uLength);
        m_oLog.Clear();
        const std::string args(c.m_uLength, 'x');
        tfGFxSendCommand(m_pMovie, "Echo", args.c_str());
        // The total carries over between rows, so CALLS must read 1, 2, 3 and again 3 after the
        // 4096 row, when ECHO still holds the text of 4095.
        calls += c.m_bRuns ? 1 : 0;
        EXPECT_EQ(Global("CALLS"), std::to_string(calls));
        if (c.m_bRuns)
        {
            EXPECT_EQ(Global("ECHO"), args);
        }
        EXPECT_EQ(Reports(oxLogType_ERROR), c.m_iReportType == oxLogType_ERROR ? 1u : 0u);
        EXPECT_EQ(Reports(oxLogType_ERROR_BUILD), c.m_iReportType == oxLogType_ERROR_BUILD ? 1u : 0u);
    }
    EXPECT_EQ(m_oManager.GetCommandMovie(), "ZOOM");
}

TEST_F(InterfaceScript, TheTextIsAValueNotLuaSource)
{
    // Pasted between the brackets of a Lua call, this text would close the call and go on to
    // os.exit; as a value it stays one argument.
    tfGFxSendCommand(m_pMovie, "Echo", "'a', 2 ) os.exit( 1");
    EXPECT_EQ(Global("ECHO"), "'a', 2 ) os.exit( 1");
    EXPECT_EQ(Global("COUNT"), "1");
    tfGFxSendCommand(m_pMovie, "Echo", "line one\r\nline two\r\n");
    EXPECT_EQ(Global("ECHO"), "line one\nline two\n");
}

TEST_F(InterfaceScript, CommandsThatAreNotFunctionNamesAreRefused)
{
    // A exists, so a command cut down to its valid part, such as "A;B" or "A ", would raise CALLS
    // to 100, and "Echo()" cut to its name would make it 1.
    m_oScripts.GetLuaState()->DoString("A = function() CALLS = CALLS + 100 end");
    for (const char* command : {"os.exit", "A;B", "A ", "Echo()", "1A"})
    {
        SCOPED_TRACE(command);
        m_oLog.Clear();
        tfGFxSendCommand(m_pMovie, command, "1");
        EXPECT_EQ(Global("CALLS"), "0");
        EXPECT_EQ(Reports(oxLogType_ERROR), 1u);
    }
    // The log commands report or do nothing; they call no Lua.
    m_oLog.Clear();
    tfGFxSendCommand(m_pMovie, "LOG_INFO", "hello");
    tfGFxSendCommand(m_pMovie, "LOG_ERROR", "broken");
    tfGFxSendCommand(m_pMovie, "LOG_ERROR_BUILD", "worse");
    EXPECT_EQ(Global("CALLS"), "0");
    EXPECT_EQ(m_oLog.Count(oxLogType_ERROR, "movie=<ZOOM> log=<broken>"), 1u);
    EXPECT_EQ(m_oLog.Count(oxLogType_ERROR_BUILD, "movie=<ZOOM> log=<worse>"), 1u);
    // Switched off, nothing runs.
    m_oManager.SetExecScaleformCmd(false);
    tfGFxSendCommand(m_pMovie, "Echo", "1");
    EXPECT_EQ(Global("CALLS"), "0");
}
} // namespace
