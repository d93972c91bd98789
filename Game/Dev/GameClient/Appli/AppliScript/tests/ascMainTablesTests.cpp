// The CameraAPI, Command, MainApplication and Main tables on a script manager
// without the game: what each function does when the camera, the command manager,
// the main controller and the application are missing, the fixed values, the
// refused file names and the process starter's answers.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ascCameraAPI.h"
#include "ascCommandAPI.h"
#include "ascMainApplicationAPI.h"
#include "ascScriptTablesHarness.h"
#include "oxProcess.h"

namespace
{
// The fixture registers three APIs on a script manager and creates no game objects. Tests compare
// what a call returns with what it logged, so most of them clear the log right before the call
// they judge.
class MainTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_oScripts.Start();
        ASSERT_TRUE(m_oCamera.Register());
        ASSERT_TRUE(m_oCommand.Register());
        ASSERT_TRUE(m_oMain.Register());
        // Whatever start and registration logged is dropped, so the tests count their own records.
        m_oLog.Clear();
    }
    void TearDown() override
    {
        // A sleep that a failed test left running is ended here. This is a script call, so it must
        // come before the scripts stop; with nothing to end it just answers false.
        m_oScripts.Do("Main:ProcessKill('sleep')");
        m_oScripts.Stop();
    }
    std::string Eval(const std::string& expression) { return m_oScripts.Eval(expression); }
    // Counts the Error records that contain the text anywhere, so a test can name just part of a
    // message.
    size_t Errors(const std::string& text) const
    {
        return m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find(text) != std::string::npos;
        });
    }

    tfRecordingLog m_oLog;
    ascScriptTablesHarness m_oScripts;
    ascCameraAPI m_oCamera;
    ascCommandAPI m_oCommand;
    ascMainApplicationAPI m_oMain;
};
} // namespace

TEST_F(MainTables, TheVersionValuesAreFixedAndAppended)
{
    EXPECT_EQ("SHIPPING", Eval("Main:GetConfiguration()"));
    EXPECT_EQ("406", Eval("Main:GetBuildVersion()"));
    // The table already holds 'x', and the three values 1, 0 and 406 go behind it, so the function
    // appends and does not clear.
    EXPECT_EQ("x 1 0 406", Eval("(function() local t = { 'x' } Main:GetVersion(t) return table.concat(t, ' ') end)()"));
    m_oLog.Clear();
    // Do gives the text of a script error, or "" if there was none. A wrong argument is thus
    // logged but does not break the script.
    EXPECT_EQ("", m_oScripts.Do("Main:GetVersion(5)"));
    EXPECT_EQ(1u, Errors("Main:GetVersion: the argument is not a table"));
}

TEST_F(MainTables, WithoutTheGameEachFunctionAnswersItsEmptyValue)
{
    struct Row
    {
        const char* call;
        const char* result; // null: the function gives nothing
        const char* error;  // null: no Error
    };
    // In the GetCameraPos row the table goes in with one entry and still has length 1, so nothing
    // was appended. The camera frame row expects the refused text to be repeated in the error.
    const Row rows[] = {
        {"CameraAPI:GetCameraName()", "", nullptr},
        {"CameraAPI:GetRotation()", "0", nullptr},
        {"(function() local t = { 1 } CameraAPI:GetCameraPos(t) return #t end)()", "1", nullptr},
        {"CameraAPI:SetCameraFrame('1,0,0,0,')", nullptr, "impossible to decode cursor frame : <1,0,0,0,>"},
        {"CameraAPI:ZoomIn()", nullptr, nullptr},
        {"CameraAPI:Rotate(1)", nullptr, nullptr},
        {"Command:IsPlayingMode()", "false", nullptr},
        {"Command:IsReplayingMode()", "false", nullptr},
        {"Command:IsRecordingMode()", "false", nullptr},
        {"Command:Post('A', 'b', 'c')", nullptr, "Command:Post: the game has no command manager"},
        {"Command:LoadAndReplayFile('r.xml', 0)", "false",
         "Command:LoadAndReplayFile: the game has no command manager"},
        {"Command:CheckUGCsFromSave('a.sav')", "false", "Command:CheckUGCsFromSave: the game has no main controller"},
        {"Command:SubscribeToMissingUGC()", nullptr, nullptr},
        {"MainApplication:Minimize('true')", nullptr, nullptr},
        {"Main:RequestExitApp(2)", nullptr, "Main:RequestExitApp: the game has no main controller"},
    };
    for (const Row& row : rows)
    {
        m_oLog.Clear();
        // Eval needs a value to turn into text, so rows without a result go through Do, where ""
        // means the script ran without an error.
        if (row.result)
            EXPECT_EQ(row.result, Eval(row.call)) << row.call;
        else
            EXPECT_EQ("", m_oScripts.Do(row.call)) << row.call;
        // A row with a message wants it exactly once; a row without one must log no Error whatever
        // its text.
        if (row.error)
            EXPECT_EQ(1u, Errors(row.error)) << row.call;
        else
            EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR)) << row.call;
        // A missing game object is an expected case here, so it must not raise an assertion
        // either.
        EXPECT_EQ(0u, m_oLog.CountAsserts()) << row.call;
    }
}

TEST_F(MainTables, ASaveNameIsCheckedBeforeTheControllerAndTheTableAfterTheSave)
{
    struct Row
    {
        const char* name;
        const char* error;
    };
    // The controller is missing in all four rows, but the first three report the refused name
    // instead, which shows that the name is checked first.
    const Row rows[] = {
        {"../x.sav", "Command:SaveSceneImmediate: \"../x.sav\" refused"},
        {"/etc/x", "Command:SaveSceneImmediate: \"/etc/x\" refused"},
        {"C:x.sav", "Command:SaveSceneImmediate: \"C:x.sav\" refused"},
        {"ok.sav", "Command:SaveSceneImmediate: the game has no main controller"},
    };
    for (const Row& row : rows)
    {
        m_oLog.Clear();
        const std::string call = std::string("(function() local t = {} local r = Command:SaveSceneImmediate('") +
                                 row.name + "', t, 1) return tostring(r) .. ' ' .. #t .. ' [' .. t[1] .. ']' end)()";
        // The answer reads "result, table length, [first entry]". Even a failed save appends one
        // entry, an empty string; a nil there would make the concatenation raise an error.
        EXPECT_EQ("false 1 []", Eval(call)) << row.name;
        EXPECT_EQ(1u, Errors(row.error)) << row.name;
    }
    m_oLog.Clear();
    // The name is good and the second argument is no table. The call still answers false like any
    // failed save, and the wrong argument shows up as a recorded assertion.
    EXPECT_EQ("false", Eval("Command:SaveSceneImmediate('ok.sav', 'no table', 1)"));
    ASSERT_EQ(1u, m_oLog.CountAsserts());
    const tfRecordingLog::Record* assertion = m_oLog.FindAssert("SaveSceneImmediate");
    ASSERT_NE(nullptr, assertion);
    EXPECT_EQ("SaveSceneImmediate: second argument should be a table!", assertion->m_sText);
    // The assertion's condition is compared as source text, so renaming the parameter or changing
    // the spacing in the asserting code breaks this line.
    EXPECT_EQ("( _szSHA1.IsTable() )", assertion->m_sCondition);
    EXPECT_EQ("APPLI", assertion->m_sModule);
}

TEST_F(MainTables, ProcessExecAnswersFalseWhenStartedAndKillEndsOnlyWhatItStarted)
{
    // The answer is reversed from what one may expect: false means the program was started, true
    // means it was not.
    EXPECT_EQ("false", Eval("Main:ProcessExec('/bin/true', '', 2000)"));
    m_oLog.Clear();
    EXPECT_EQ("true", Eval("Main:ProcessExec('tf-no-such-program-320 --x', '', 0)"));
    // The message holds the whole command line with its arguments, followed by the system's text
    // for a missing file.
    EXPECT_EQ(1u,
              m_oLog.Count(oxLogType_ERROR, "Cmd: tf-no-such-program-320 --x ERROR msg:<No such file or directory>"));

    EXPECT_EQ("false", Eval("Main:ProcessExec('/bin/sleep 30', '', 0)"));
    // The process was started as '/bin/sleep 30' and is found as 'SLEEP', so the folder, the
    // arguments and the letter case do not count.
    EXPECT_EQ("true", Eval("Main:IsProcessRunning('SLEEP')"));
    EXPECT_EQ("true", Eval("Main:ProcessKill('SLEEP')"));
    // The first kill took the process off, so a second one finds nothing, even with the name in
    // its own case.
    EXPECT_EQ("false", Eval("Main:ProcessKill('sleep')"));
    EXPECT_EQ("false", Eval("Main:ProcessKill('tf-no-such-module-320')"));
    EXPECT_EQ("false", Eval("Main:IsProcessRunning('tf-no-such-module-320')"));
    EXPECT_NE(std::string::npos, Eval("Main:ProcessExec('/bin/true', '', 'soon')").find("bad argument"));
}
