/*
 * Tests the application log: its module registration, its single-instance pointers, what it hands
 * to the file writer, how the terminal folds repeated lines, and how messages are echoed into a
 * Lua console function. A log subclass catches file lines in a vector instead of writing them, and
 * the fixture pairs it with a live Lua state whose console function stores its arguments in a
 * table. An echo test raises the static echo flag, logs through the OX_ macros, lowers the flag,
 * then reads the table back. The echo flag and the terminal type mask are static and outlive a
 * test, so they are put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

// lua.h declares no C linkage of its own, so without this wrapper its functions would get C++
// names and fail to link against a C build of Lua.
extern "C"
{
#include <lua.h>
}

#include "TestSupport/tfStringTable.h"
#include "amaLogManager.h"
#include "amaLogModules.h"
#include "ascScriptManager.h"
#include "csLuaState.h"

namespace
{
// The application log with its file writes and debugger output kept in memory.
class RecordingLogManager : public amaLogManager
{
public:
    RecordingLogManager()
    {
        tfEnsureStringTable();
        SetDebugOutputSink([](void*, const char*) {}, nullptr);
        SetDisplayMessageBox(false);
    }
    void WriteLine(oxLogModule&, const char* moduleName, const char*, s32, const char* typeName, const char* text,
                   bool) override
    {
        // The text comes last, so a search for "|plain" matches a message that begins with
        // "plain", whatever its module and type.
        m_vLines.push_back(std::string(moduleName) + "|" + typeName + "|" + text);
    }
    std::vector<std::string> m_vLines;
};

// A Lua state whose CONSOLE_SetText keeps every text it is given.
class LogEchoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_oScripts.Init());
        ASSERT_TRUE(
            m_oScripts.GetLuaState()->DoString("echoed = {} function CONSOLE_SetText(t) echoed[#echoed + 1] = t end"));
    }
    void TearDown() override
    {
        // Runs even when an assertion ended the test while the flag was up. It comes before Exit
        // so that the flag is down while the scripts shut down.
        amaLogManager::s_bEchoToConsole = false;
        m_oScripts.Exit();
    }

    // Reads the Lua table from index 1 up to the first nil: with two texts stored, 1 and 2 are
    // copied and 3 ends the loop. The pops leave the Lua stack as it was found.
    std::vector<std::string> Echoed()
    {
        std::vector<std::string> out;
        lua_State* L = m_oScripts.GetLuaState()->GetCState();
        lua_getglobal(L, "echoed");
        for (int i = 1;; ++i)
        {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1))
            {
                lua_pop(L, 1);
                break;
            }
            // Copied into a std::string before the pop, because Lua guarantees the pointer only
            // while the value is on the stack.
            out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }

    tfStringTableFirst m_oTable; // the managers below intern their names
    // Declared before the scripts, so it is destroyed after them and can still take what they log
    // on the way out.
    RecordingLogManager m_oLog;
    ascScriptManager m_oScripts;
};
} // namespace

TEST(amaLogModules, SetupRegistersTheFourModules)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    amaLogModules modules;
    EXPECT_EQ(&modules, amaLogModules::s_GetInstance());
    modules.Setup();

    const struct
    {
        const char* name;
        u32 id;
    } cases[] = {{"HEARTBEAT", modules.GetHeartbeat()},
                 {"APPLI", modules.GetAppli()},
                 {"STATEMANAGER", modules.GetStateManager()},
                 {"PLACEMENT", modules.GetPlacement()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Checked before the cast below, which would turn a negative index into a large unsigned
        // id.
        ASSERT_GE(log.FindModule(c.name), 0);
        EXPECT_EQ((u32)log.FindModule(c.name), c.id);
    }
    EXPECT_NE(modules.GetHeartbeat(), modules.GetPlacement());
}

TEST(amaLogModules, InstanceIsClearedWithTheObject)
{
    {
        amaLogModules modules;
        EXPECT_EQ(&modules, amaLogModules::s_GetInstance());
    }
    EXPECT_EQ(nullptr, amaLogModules::s_GetInstance());
}

TEST(amaLogManager, BecomesTheGlobalLog)
{
    RecordingLogManager log;
    EXPECT_EQ(&log, oxLog::s_GetInstance());
}

// The four custom messages sit between an error and a warning, so two lines in that order show
// that only the customs were held back.
TEST(amaLogManager, CustomTypesNeverReachTheFiles)
{
    RecordingLogManager log;
    OX_ERROR("APPLI", "plain");
    OX_CUSTOM1("APPLI", "c1");
    OX_CUSTOM2("APPLI", "c2");
    OX_CUSTOM3("APPLI", "c3");
    OX_CUSTOM4("APPLI", "c4");
    OX_WARNING("APPLI", "warn");
    ASSERT_EQ(2u, log.m_vLines.size());
    EXPECT_NE(std::string::npos, log.m_vLines[0].find("|plain"));
    EXPECT_NE(std::string::npos, log.m_vLines[1].find("|warn"));
}

// In the warnings case the five "a" from one source line give two lines and, once "b" comes from
// another line, a count of the other 3: "aa+b". The two "c" stay below the folding point. With
// mask -1 the 5 + 1 + 2 lines appear unfolded.
TEST(amaLogManager, TerminalCountsARunOfLinesFromOneSourceLineBelowAll)
{
    struct Case
    {
        const char* m_pLevel;
        s32 m_iMask;
        const char* m_pShown; // one letter per terminal line: the text, or '+' for the count
    };
    const Case cases[] = {
        {"warnings", E_OX_LOG_CONSOLE_WARNINGS, "aa+bcc"},
        {"all", -1, "aaaaabcc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pLevel);
        oxLog::s_SetConsoleTypeMask(c.m_iMask);
        // Outlives the log in the block below, whose sink appends through a pointer to it.
        std::string terminal;
        {
            RecordingLogManager log;
            log.SetDebugOutputSink([](void* user, const char* text) { *static_cast<std::string*>(user) += text; },
                                   &terminal);
            for (int i = 0; i < 5; ++i)
                OX_ERROR("APPLI", "a"); // one source line
            OX_ERROR("APPLI", "b");
            for (int i = 0; i < 2; ++i)
                OX_WARNING("APPLI", "c");
            ASSERT_EQ(8u, log.m_vLines.size());                         // the files keep every line
            log.SetDebugOutputSink([](void*, const char*) {}, nullptr); // not the closing banner
        }
        std::string shown;
        size_t start = 0;
        // Reduces each finished terminal line to one character. A logged text is a single letter
        // after a space, so a line ending in " a" gives 'a'; other lines are ignored. The size
        // check keeps size() - 2 from wrapping on short lines.
        for (size_t end = terminal.find('\n'); end != std::string::npos;
             start = end + 1, end = terminal.find('\n', start))
        {
            const std::string line = terminal.substr(start, end - start);
            if (line.find(" more lines from here") != std::string::npos)
            {
                EXPECT_NE(std::string::npos, line.find(": 3 more lines from here")) << line;
                shown += '+';
            }
            else if (line.size() > 1 && line[line.size() - 2] == ' ')
                shown += line.back();
        }
        EXPECT_EQ(c.m_pShown, shown) << terminal;
    }
    oxLog::s_SetConsoleTypeMask(-1);
}

// A carriage return and a line feed become one space each, hence two in "a  b". The trailing
// backslash of the path must be doubled, or it would escape the closing quote.
TEST(amaLogManager, EchoLineEscapesQuotesBreaksAndBackslashes)
{
    const struct
    {
        const char* text;
        const char* line;
    } cases[] = {
        {"hello", "CONSOLE_SetText(\"hello\")"},
        {"say \"hi\"", "CONSOLE_SetText(\"say \\\"hi\\\"\")"},
        {"it's", "CONSOLE_SetText(\"it\\'s\")"},
        {"a\r\nb", "CONSOLE_SetText(\"a  b\")"},
        {"C:\\dir\\", "CONSOLE_SetText(\"C:\\\\dir\\\\\")"},
        {"", "CONSOLE_SetText(\"\")"},
    };
    for (const auto& c : cases)
    {
        std::string line;
        amaLogManager::BuildEchoLine(c.text, line);
        EXPECT_EQ(c.line, line) << c.text;
    }
}

TEST_F(LogEchoTest, NothingIsSentOutsideConsoleCommands)
{
    OX_ERROR("APPLI", "quiet");
    OX_CUSTOM2("APPLI", "quiet too");
    EXPECT_TRUE(Echoed().empty());
}

TEST_F(LogEchoTest, MessagesReachTheConsoleIntact)
{
    amaLogManager::s_bEchoToConsole = true;
    OX_INFO("APPLI", "say \"hi\" to 'them'");
    OX_WARNING("APPLI", "first line\nsecond line");
    OX_INFO("APPLI", "path C:\\data\\");
    // Lowered before reading back, so nothing logged later can add to the table.
    amaLogManager::s_bEchoToConsole = false;

    const std::vector<std::string> echoed = Echoed();
    ASSERT_EQ(3u, echoed.size());
    EXPECT_EQ("say \"hi\" to 'them'", echoed[0]);
    EXPECT_EQ("first line second line", echoed[1]);
    EXPECT_EQ("path C:\\data\\", echoed[2]);
}

TEST_F(LogEchoTest, CustomMessagesAreEchoedButNotWritten)
{
    amaLogManager::s_bEchoToConsole = true;
    OX_CUSTOM2("APPLI", "console only");
    amaLogManager::s_bEchoToConsole = false;

    const std::vector<std::string> echoed = Echoed();
    ASSERT_EQ(1u, echoed.size());
    EXPECT_EQ("console only", echoed[0]);
    // Searches the lines rather than expecting none, since setting up the scripts may have logged
    // some.
    for (const std::string& line : m_oLog.m_vLines)
        EXPECT_EQ(std::string::npos, line.find("console only"));
}

TEST_F(LogEchoTest, AFailingEchoIsReportedOnceWithoutLooping)
{
    ASSERT_TRUE(m_oScripts.GetLuaState()->DoString("function CONSOLE_SetText(t) error('console down') end"));
    // Drops earlier lines so that the count of two below covers this message alone.
    m_oLog.m_vLines.clear();
    amaLogManager::s_bEchoToConsole = true;
    OX_INFO("APPLI", "lost");
    amaLogManager::s_bEchoToConsole = false;

    // The message itself, then the Lua error of its echo (which is not echoed again).
    ASSERT_EQ(2u, m_oLog.m_vLines.size());
    EXPECT_NE(std::string::npos, m_oLog.m_vLines[1].find("LUA_ERRRUN : runtime error ("));
    EXPECT_NE(std::string::npos, m_oLog.m_vLines[1].find("console down"));
}

// Unescaped, the first text would close the string literal and call os.exit. The second holds a
// backslash followed by the letter n, which must not come back as a line break, and brackets that
// would end a long Lua string.
TEST_F(LogEchoTest, MessageTextNeverBecomesCode)
{
    amaLogManager::s_bEchoToConsole = true;
    OX_INFO("APPLI", "%s", "\")..os.exit()--");
    OX_INFO("APPLI", "%s", "a\\nb ]] [[ '");
    amaLogManager::s_bEchoToConsole = false;
    const std::vector<std::string> echoed = Echoed();
    ASSERT_EQ(2u, echoed.size());
    EXPECT_EQ("\")..os.exit()--", echoed[0]);
    EXPECT_EQ("a\\nb ]] [[ '", echoed[1]);
}

// Unlike the echo line, the echo text is not Lua source: only line breaks are replaced, while
// quotes and backslashes pass unchanged.
TEST(amaLogManager, EchoTextKeepsOneLine)
{
    const struct
    {
        const char* text;
        const char* echoed;
    } cases[] = {{"a\r\nb", "a  b"}, {"q\"'\\", "q\"'\\"}, {"", ""}, {"\n", " "}};
    for (const auto& c : cases)
    {
        std::string out;
        amaLogManager::BuildEchoText(c.text, out);
        EXPECT_EQ(c.echoed, out) << c.text;
    }
}
