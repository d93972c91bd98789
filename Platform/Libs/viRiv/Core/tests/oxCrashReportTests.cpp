// Crash reports (signals and ErrorBuild in forked children, requested reports, names
// and folders) and the core script interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "oxCoreInterface.h"
#include "oxCrashReport.h"
#include "oxDialog.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxPath.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
// Reads the caller's time afresh at each call, so a test that changes m_Time gives the next report
// another name.
bool FixedClock(void* user, oxCrashTime& out)
{
    out = *static_cast<const oxCrashTime*>(user);
    return true;
}

// Stores "title|text" and answers with the default, so a dialog needs nobody to close it and its
// wording can be compared.
oxEDialogAnswer KeepDialog(void* user, const oxDialogRequest& request)
{
    static_cast<std::vector<std::string>*>(user)->push_back(std::string(request.m_pTitle) + "|" + request.m_pText);
    return request.m_eDefaultAnswer;
}

// With the error code, a folder that does not exist gives an empty list instead of an exception.
// Directory order is unspecified, so the names are sorted for comparison.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file())
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Two-digit year, month and day, then the time as six digits. It serves where the real clock runs
// and the exact name is not known beforehand.
const std::regex s_DumpName("[0-9]{2}-[0-9]{2}-[0-9]{2}_[0-9]{6}_BugReport\\.dmp");

// Clock, dump folder, once-per-run mark and dialog hook are process-wide, so SetUp puts them in a
// known state and TearDown undoes it.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user folders depend on this name, so it must be set before the local folder is asked
        // for.
        if (oxUniFileFunc::GetUserDirName().IsEmpty())
            oxUniFileFunc::StoreApplicationDirName();
        m_sLocal = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA);
        // This time yields the file name 15-02-01_213005_BugReport.dmp that the tests expect.
        m_Time.m_iYear = 2015, m_Time.m_iMonth = 2, m_Time.m_iDay = 1;
        m_Time.m_iHour = 21, m_Time.m_iMinute = 30, m_Time.m_iSecond = 5;
        oxSetCrashClock(&FixedClock, &m_Time);
        oxResetMiniDumpOnce();
        oxDialog::SetAnswerHook(&KeepDialog, &m_Dialogs);
    }
    void TearDown() override
    {
        // The clock and the dialog hook were given pointers to members of this fixture, so they
        // have to be detached before it is destroyed.
        oxSetCrashClock(nullptr, nullptr);
        oxSetMiniDumpDirectory("");
        oxResetMiniDumpOnce();
        oxDialog::SetAnswerHook(nullptr, nullptr);
    }

    // Runs body in a child process; returns its wait status.
    template <class F>
    int InChild(F&& body)
    {
        // fork copies stdio buffers that are not yet written; a child that leaves through exit
        // would print them a second time.
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0)
        {
            const rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none); // no core file from the default action
            body();
            // Reached when body returns without ending the process. The status is then a plain
            // exit with 99, which fails the callers' checks, and _exit keeps the child from
            // running the parent's exit handlers.
            _exit(99);
        }
        int status = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the status.
        EXPECT_EQ(pid, waitpid(pid, &status, 0));
        return status;
    }

    std::string m_sLocal;
    oxCrashTime m_Time;
    std::vector<std::string> m_Dialogs;
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(CrashReportTest, FatalSignalsWriteAReportAndEndTheProcess)
{
    struct Case
    {
        int m_iSignal;
        const char* m_pName;
    };
    const Case cases[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        const std::string directory = std::string("signal_") + c.m_pName + "/";
        // Clears what an earlier run left, so that the single file counted below comes from this
        // child.
        fs::remove_all(m_sLocal + "/" + directory);
        const int status = InChild([&] {
            oxSetCrashClock(nullptr, nullptr); // the real clock, as in a crash
            // Installing clears the dump folder, so the folder has to be set after it; the other
            // way round, the report would land in the default place.
            oxInstallCrashHandler();
            oxSetMiniDumpDirectory(directory.c_str());
            raise(c.m_iSignal);
        });
        // The child must die of the signal itself, so that its parent sees the true cause; writing
        // the report must not turn it into an ordinary exit.
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(c.m_iSignal, WTERMSIG(status));

        const std::vector<std::string> files = FilesIn(m_sLocal + "/" + directory);
        ASSERT_EQ(1u, files.size());
        EXPECT_TRUE(std::regex_match(files[0], s_DumpName)) << files[0];
        const std::string report = tfReadBytes(m_sLocal + "/" + directory + files[0]);
        EXPECT_EQ(0u, report.find("Townforge mini dump\n"));
        EXPECT_NE(std::string::npos,
                  report.find(std::string("Reason: signal ") + std::to_string(c.m_iSignal) + " (" + c.m_pName + ")"));
        // At least the handler's own frame follows the heading.
        const size_t frames = report.find("Backtrace:\n");
        ASSERT_NE(std::string::npos, frames);
        // The heading is 11 characters with its line break, so a size beyond 12 from its start
        // means that at least two characters follow it.
        EXPECT_GT(report.size(), frames + 12);
    }
}

TEST_F(CrashReportTest, ErrorBuildWritesAReportBeforeTheProcessEnds)
{
    fs::remove_all(m_sLocal + "/errorbuild");
    const int status = InChild([] {
        oxInstallCrashHandler();
        oxSetMiniDumpDirectory("errorbuild/");
        oxLog* log = new oxLog; // the real log, which ends the process (the test log would not)
        log->SetDisplayMessageBox(false);
        OX_ERROR_BUILD("CORE", "fatal on purpose");
    });
    // Unlike the signal cases, this one ends as a regular exit with the log's own code; 99 would
    // mean that the error call had returned.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(E_OX_LOG_ERROR_BUILD_EXIT_CODE, WEXITSTATUS(status));
    const std::vector<std::string> files = FilesIn(m_sLocal + "/errorbuild");
    ASSERT_EQ(1u, files.size());
    // The child inherits the fixed clock through fork, so the exact name is known here.
    EXPECT_EQ("15-02-01_213005_BugReport.dmp", files[0]);
    EXPECT_NE(std::string::npos, tfReadBytes(m_sLocal + "/errorbuild/" + files[0]).find("Reason: ErrorBuild\n"));
}

TEST_F(CrashReportTest, ReportsAreNamedByTimeUnderTheDumpFolder)
{
    struct Case
    {
        const char* m_pDirectory;
        const char* m_pExpected; // under the local application-data folder
    };
    // The setting is put directly before the file name, so "Dumps/pre_" makes "pre_" part of the
    // name and a folder needs its closing slash. Backslashes become slashes, and "a/../kept/" is
    // reduced to "kept/".
    const Case cases[] = {
        {"", "15-02-01_213005_BugReport.dmp"},
        {"Dumps\\", "Dumps/15-02-01_213005_BugReport.dmp"},
        {"Dumps/pre_", "Dumps/pre_15-02-01_213005_BugReport.dmp"},
        {"a/../kept/", "kept/15-02-01_213005_BugReport.dmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pDirectory);
        // Without the reset, the first case would use up the one requested report and the others
        // would write nothing.
        oxResetMiniDumpOnce();
        oxSetMiniDumpDirectory(c.m_pDirectory);
        // The getter returns the text as it was set, not the cleaned path.
        EXPECT_STREQ(c.m_pDirectory, oxGetMiniDumpDirectory().c_str());
        // Only the address matters: the request needs a pointer that is not null.
        int anything = 0;
        oxCoreInterface::MiniDumpWriteDump(&anything);
        const std::string expected = m_sLocal + "/" + c.m_pExpected;
        EXPECT_EQ(expected, oxGetLastMiniDumpPath());
        const std::string report = tfReadBytes(expected);
        EXPECT_EQ(0u, report.find("Townforge mini dump\nReason: requested\n"));
        EXPECT_NE(std::string::npos, report.find("Time: 2015-02-01 21:30:05\n"));
        EXPECT_NE(std::string::npos, report.find("Backtrace:\n"));
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_WARNING));
    EXPECT_TRUE(m_Dialogs.empty());
}

TEST_F(CrashReportTest, FoldersOutsideTheUserFoldersAreNotUsed)
{
    const std::string outside = std::string(tfTestTempRoot()) + "/outside/";
    const std::string documents = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL) + "/dumps/";
    struct Case
    {
        std::string m_sDirectory;
        std::string m_sFolder; // where the report lands
        bool m_bWarned;
    };
    // A refused folder sends the report to the local application-data folder itself. An absolute
    // path is not refused as such: the one under the personal folder is used as given.
    const Case cases[] = {
        {outside, m_sLocal + "/", true},
        {"../../escape/", m_sLocal + "/", true},
        {"../Other/", m_sLocal + "/", true},
        {documents, documents, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sDirectory);
        m_Log.Clear();
        oxResetMiniDumpOnce();
        oxSetMiniDumpDirectory(c.m_sDirectory.c_str());
        // Counted before any report is written, so the warning comes from setting the folder.
        EXPECT_EQ(c.m_bWarned ? 1u : 0u, m_Log.Count(oxLogType_WARNING));
        oxDumpHere(&c);
        EXPECT_EQ(c.m_sFolder + "15-02-01_213005_BugReport.dmp", oxGetLastMiniDumpPath());
        EXPECT_TRUE(fs::exists(oxGetLastMiniDumpPath()));
    }
    // The refused folder must not even have been created.
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(CrashReportTest, RequestedReportsAreWrittenOncePerRun)
{
    fs::remove_all(m_sLocal + "/once");
    oxSetMiniDumpDirectory("once/");
    // A null pointer writes nothing and does not use up the one report, since the next call still
    // writes.
    oxCoreInterface::MiniDumpWriteDump(nullptr);
    EXPECT_TRUE(FilesIn(m_sLocal + "/once").empty());
    int anything = 0;
    oxCoreInterface::MiniDumpWriteDump(&anything);
    // Moves the clock on, so that a second requested report would get a name of its own and show
    // in the listing instead of overwriting the first.
    m_Time.m_iSecond = 7;
    oxCoreInterface::MiniDumpWriteDump(&anything);
    EXPECT_EQ(std::vector<std::string>{"15-02-01_213005_BugReport.dmp"}, FilesIn(m_sLocal + "/once"));
    // A fatal report is still written after a requested one.
    oxCrashContext fatal;
    fatal.m_bFatal = true;
    fatal.m_pReason = "test";
    EXPECT_EQ(1, oxWriteMiniDump(&fatal));
    EXPECT_EQ((std::vector<std::string>{"15-02-01_213005_BugReport.dmp", "15-02-01_213007_BugReport.dmp"}),
              FilesIn(m_sLocal + "/once"));
    EXPECT_NE(std::string::npos, tfReadBytes(oxGetLastMiniDumpPath()).find("Reason: test\n"));
}

TEST_F(CrashReportTest, AFolderThatCannotBeMadeIsShownAndTheProgramGoesOn)
{
    fs::create_directories(m_sLocal);
    // A plain file now stands where the folder should be, so creating the dump beneath it fails
    // with ENOTDIR.
    std::ofstream(m_sLocal + "/blocked") << "a file where the folder should be";
    oxSetMiniDumpDirectory("blocked/");
    // The result is 1 here just as for a report that was written, so the dialog is what tells the
    // failure.
    EXPECT_EQ(1, oxWriteMiniDump(nullptr));
    ASSERT_EQ(1u, m_Dialogs.size());
    const std::string expected = std::string(oxGetCrashCaption()) + "|Failed to create dump file '" + m_sLocal +
                                 "/blocked/15-02-01_213005_BugReport.dmp' (error " + std::to_string(ENOTDIR) + ")";
    EXPECT_EQ(expected, m_Dialogs[0]);
}

TEST_F(CrashReportTest, InstallingAndResettingTheHandlers)
{
    struct sigaction before;
    // With a null new action, sigaction only reports the current one; this is the state that the
    // reset must bring back.
    sigaction(SIGSEGV, nullptr, &before);
    oxSetMiniDumpDirectory("cleared/");
    oxInstallCrashHandler(1, 2);
    EXPECT_TRUE(oxIsCrashHandlerInstalled());
    // The folder set just before the installation is gone.
    EXPECT_STREQ("", oxGetMiniDumpDirectory().c_str());
    EXPECT_STREQ("viriv_core_tests", oxGetCrashCaption());
    struct sigaction during;
    sigaction(SIGSEGV, nullptr, &during);
    // The flag selects the handler form with three arguments, which also receives the details of
    // the signal.
    EXPECT_TRUE(during.sa_flags & SA_SIGINFO);
    EXPECT_NE((void*)before.sa_sigaction, (void*)during.sa_sigaction);
    oxResetCrashFilter();
    EXPECT_FALSE(oxIsCrashHandlerInstalled());
    struct sigaction after;
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ((void*)before.sa_sigaction, (void*)after.sa_sigaction);
    // The flag must return with the handler, because it decides how the handler is called.
    EXPECT_EQ(before.sa_flags & SA_SIGINFO, after.sa_flags & SA_SIGINFO);
}

// ---- core script interface

TEST_F(CrashReportTest, ScriptFunctionsMakeFoldersAndKeepTheUserFolderName)
{
    struct Case
    {
        const char* m_pPath;
        oxEPathType m_uType;
        bool m_bMade;
    };
    // The last path goes one folder down and three up, so it would end two levels above the user
    // folder and is refused.
    const Case cases[] = {
        {"made/a/b", oxPathTypeValues::E_LOCAL_APPDATA, true},
        {"made2", oxPathTypeValues::E_PERSONAL, true},
        {"live/refused", oxPathTypeValues::E_INSTALL, false}, // a folder of another path type
        {"made/../../../out", oxPathTypeValues::E_LOCAL_APPDATA, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pPath);
        EXPECT_EQ(c.m_bMade, oxCoreInterface::MkDir(oxString(c.m_pPath), c.m_uType));
        if (c.m_bMade)
        {
            EXPECT_TRUE(fs::is_directory(oxUniFileFunc::GetFolderUtf8(c.m_uType, c.m_pPath)));
        }
    }

    const oxString original = oxCoreInterface::GetUserDirName();
    // The name is process-wide and the folders of later tests depend on it, so it is put back
    // below before the checks, which may fail.
    oxCoreInterface::StoreDirName(oxString("Kestrel Softworks/Other Game"));
    EXPECT_STREQ("Kestrel Softworks/Other Game", oxCoreInterface::GetUserDirName().c_str());
    // Reports follow the new name.
    int anything = 0;
    oxCoreInterface::MiniDumpWriteDump(&anything);
    const std::string report = oxGetLastMiniDumpPath();
    oxCoreInterface::StoreDirName(original);
    // Worked out after the original name is back, so the expected folder is its neighbour "Other
    // Game"; this needs both names to share their first part.
    EXPECT_EQ(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "../Other Game") +
                  "/15-02-01_213005_BugReport.dmp",
              report);
    EXPECT_STREQ(original.c_str(), oxCoreInterface::GetUserDirName().c_str());
}

TEST_F(CrashReportTest, GlobalInitKeepsOneFixedStringTable)
{
    // An earlier user may have made the table already, so both cases are covered: an existing one
    // is kept, and a new one must appear among the global objects.
    oxFixedStringTable* before = oxFixedStringTable::GetSelf();
    oxCoreInterface::oxGlobalInit();
    oxFixedStringTable* table = oxFixedStringTable::GetSelf();
    ASSERT_NE(nullptr, table);
    if (before)
    {
        EXPECT_EQ(before, table);
    }
    else
    {
        bool registered = false;
        const oxGlobalObjectList* objects = oxGlobals::GetObjects();
        // The list may be null, which the loop condition checks before asking for the count.
        for (s32 i = 0; objects && i < objects->GetCount(); ++i)
            registered = registered || objects->GetAt(i) == table;
        EXPECT_TRUE(registered);
    }
    // A second call must keep the table, as pointers to it may already be held.
    oxCoreInterface::oxGlobalInit();
    EXPECT_EQ(table, oxFixedStringTable::GetSelf());
    oxCoreInterface object; // scripts may make and drop one; it does nothing
}

TEST_F(CrashReportTest, LogConfigurationGoesThroughTheLog)
{
    const std::string path = std::string(tfTestTempRoot()) + "/LogConfigForScript.cfg";
    // One module line with the ERROR mask, enough to show that the file's values reach the log
    // that is currently active.
    std::ofstream(path) << "<Log><DefaultGlobalMask>ALL</DefaultGlobalMask>"
                           "<LogFile Desc=\"DEFAULT\" File=\"Log/Script_.log\"/>"
                           "<Line ModuleName=\"SCRIPTTEST\" TypeMask=\"ERROR\" LogDesc=\"DEFAULT\"/></Log>";
    EXPECT_TRUE(oxCoreInterface::LoadLogConfigXML(oxString(path.c_str())));
    const s32 index = m_Log.FindModule("SCRIPTTEST");
    // Stops here on a negative index, which the cast below would turn into a huge one.
    ASSERT_GE(index, 0);
    EXPECT_EQ(oxLogType_ERROR, m_Log.GetModule((u32)index)->m_iTypeMask);
    // A file that is not there is reported as such.
    EXPECT_FALSE(oxCoreInterface::LoadLogConfigXML(oxString((path + ".missing").c_str())));
}
