/*
 * Checks how oxProcess splits command lines, starts programs, waits for them and finds or ends
 * processes by module name. Execute starts real programs, and the fixture finds them again by
 * listing processes and keeping those that IsStarted knows. For cases a live system cannot supply
 * on demand, SetProcRoot points the listing at a folder laid out like the process table. TearDown
 * returns to the real table, ends what is still running and removes that folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "oxProcess.h"

// POSIX leaves the declaration of environ to the program; it is passed to posix_spawn so that the
// child gets this process's environment.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Whatever a failed case left running is ended here.
        oxProcess::SetProcRoot(nullptr);
        // The real process table has to be back in place by now, because EndStarted finds the
        // children by listing it.
        EndStarted();
        if (!m_Root.empty())
        {
            // The overload with an error code does not throw, so a failed cleanup cannot raise an
            // exception in TearDown.
            std::error_code error;
            fs::remove_all(m_Root, error);
        }
    }

    // The ids of the listed processes started by oxProcess.
    static std::vector<s32> Started()
    {
        std::vector<s32> ids;
        std::vector<s32> started;
        // The huge limit replaces the default of 1,024 ids, which could cut off children with high
        // ids on a busy system.
        oxProcess::ListProcesses(ids, 1u << 30);
        for (s32 id : ids)
            if (oxProcess::IsStarted(id))
                started.push_back(id);
        return started;
    }

    static void EndStarted()
    {
        for (s32 id : Started())
        {
            kill(id, SIGKILL);
            int status = 0;
            // A killed child stays in the process table until its parent waits for it. The wait is
            // short, as SIGKILL cannot be blocked or ignored.
            waitpid(id, &status, 0);
        }
        oxProcess::CollectEnded();
    }

    // Type, module and the whole text must match, so an error with other wording is not counted.
    size_t CommandErrors(const std::string& text) const
    {
        return m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sModule == "CORE" && r.m_sText == text;
        });
    }

    // A folder standing for the process table.
    fs::path MakeRoot()
    {
        // The process id in the name keeps test runs going on at the same time out of each other's
        // folder.
        m_Root = fs::temp_directory_path() / ("tf_proc_" + std::to_string(getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
        return m_Root;
    }

    static void AddProcess(const fs::path& root, s32 id, const std::string& exe)
    {
        const fs::path folder = root / std::to_string(id);
        fs::create_directories(folder);
        // The link's target need not exist. An empty exe leaves the process without a link, and
        // also lets an id be added again, since an existing folder is accepted but a second link
        // would throw.
        if (!exe.empty())
            fs::create_symlink(exe, folder / "exe");
    }

    tfRecordingLog m_Log;
    fs::path m_Root;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock is not moved by changes to the system time, so the limits on waiting hold.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST_F(ProcessTest, ACommandLineSplitsIntoWordsWithoutExpansion)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> words;
    };
    // Blanks and tabs separate words outside quotes. Quotes join what they touch, so a"b c"d is
    // the one word "ab cd", and an empty pair makes an empty word. An unclosed quote runs to the
    // end, and characters special to a shell stay plain text.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"true", {"true"}},
        {"  sleep\t 5  ", {"sleep", "5"}},
        {"\"/opt/my tool/run\" -x", {"/opt/my tool/run", "-x"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"a \"\" b", {"a", "", "b"}},
        {"echo $HOME *.txt; rm -rf x | y > z", {"echo", "$HOME", "*.txt;", "rm", "-rf", "x", "|", "y", ">", "z"}},
        {"\"open quote to the end", {"open quote to the end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.words, oxProcess::SplitCommandLine(c.line)) << c.line;
}

TEST_F(ProcessTest, AStartedProgramAnswersZeroAndAFailedStartLogsItsCause)
{
    struct Case
    {
        const char* line;
        const char* directory;
        s32 result;
        const char* error; // null: none
    };
    // The result tells whether the program started. A missing working directory gives the same
    // message as a missing program, and a blank line has a text of its own because no system error
    // exists for it.
    const Case cases[] = {
        {"/bin/true", "", 0, nullptr},
        {"true", nullptr, 0, nullptr},  // found on PATH
        {"./true", "/bin", 0, nullptr}, // relative to the working directory given
        {"./true", "/", -1, "Cmd: ./true ERROR msg:<No such file or directory>"},
        {"/bin/true", "/no/such/folder/tf", -1, "Cmd: /bin/true ERROR msg:<No such file or directory>"},
        {"tf-no-such-program-320", "", -1, "Cmd: tf-no-such-program-320 ERROR msg:<No such file or directory>"},
        // No shell: the separator stays part of the program's name.
        {"/bin/true; /bin/false", "", -1, "Cmd: /bin/true; /bin/false ERROR msg:<No such file or directory>"},
        {"   ", "", -1, "Cmd:     ERROR msg:<no program named>"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        // The wait of up to two seconds lets a short program end inside the call, so that nothing
        // is listed as started afterwards.
        EXPECT_EQ(c.result, oxProcess::Execute(c.line, c.directory, 2000)) << c.line;
        if (c.error)
            EXPECT_EQ(1u, CommandErrors(c.error)) << c.line;
        else
            EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR)) << c.line;
        EXPECT_TRUE(Started().empty()) << c.line << ": a program that ended is collected";
    }
    EXPECT_EQ(-1, oxProcess::Execute(nullptr, nullptr, 0));
}

TEST_F(ProcessTest, TheWaitEndsWhenTheProgramEndsOrWhenTheTimeIsUp)
{
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(0, oxProcess::Execute("/bin/sleep 0.05", "", 10000));
    // The time allowed is 10 seconds, so returning within 5 shows that the end of the program cut
    // the wait short.
    EXPECT_LT(SecondsSince(start), 5.0) << "the wait ends with the program";
    EXPECT_TRUE(Started().empty());

    start = std::chrono::steady_clock::now();
    ASSERT_EQ(0, oxProcess::Execute("/bin/sleep 30", "", 0));
    EXPECT_LT(SecondsSince(start), 5.0) << "a wait of 0 does not wait";
    EXPECT_EQ(1u, Started().size());

    start = std::chrono::steady_clock::now();
    ASSERT_EQ(0, oxProcess::Execute("/bin/sleep 30", "", 150));
    EXPECT_GE(SecondsSince(start), 0.15) << "the wait lasts its time";
    EXPECT_LT(SecondsSince(start), 10.0);
    // The two are this sleep and the one started with a wait of 0; both run for 30 seconds and are
    // ended by TearDown.
    EXPECT_EQ(2u, Started().size()) << "a program still running stays listed as started";
}

TEST_F(ProcessTest, TheSearchFindsAModuleWithoutCaseAndEndsOnlyStartedOnes)
{
    // A sleeping process this test starts itself, not through oxProcess.
    pid_t own = 0;
    // posix_spawn takes its arguments as pointers to non-const characters, so they are arrays and
    // not string literals.
    char sleep[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {sleep, seconds, nullptr};
    ASSERT_EQ(0, posix_spawn(&own, sleep, nullptr, nullptr, argv, environ));
    ASSERT_EQ(0, oxProcess::Execute("/bin/sleep 30", "", 0));
    const std::vector<s32> started = Started();
    ASSERT_EQ(1u, started.size());
    // The module name is the executable's, whatever the link it was started by.
    std::string module;
    ASSERT_TRUE(oxProcess::OpenModuleName(started[0], module));
    EXPECT_EQ(fs::path(fs::canonical("/bin/sleep")).filename().string(), module);

    EXPECT_TRUE(oxProcess::FindByModuleName("SLEEP", false));
    EXPECT_TRUE(oxProcess::IsStarted(started[0])) << "a search without ending ends nothing";
    // Signal 0 sends nothing and only asks whether the process exists.
    EXPECT_EQ(0, kill(started[0], 0));

    EXPECT_TRUE(oxProcess::FindByModuleName("Sleep", true));
    EXPECT_FALSE(oxProcess::IsStarted(started[0]));
    // A child that ended but was not collected would still answer signal 0, so a failure here
    // shows that it was collected too.
    EXPECT_NE(0, kill(started[0], 0)) << "the started one ended and was collected";
    EXPECT_EQ(0, kill(own, 0)) << "a process oxProcess did not start keeps running";
    // The process started directly still runs under this name, so when ending is asked for, the
    // answer tells whether a process was ended and not whether one was found.
    EXPECT_FALSE(oxProcess::FindByModuleName("sleep", true)) << "nothing left that may be ended";
    EXPECT_EQ(0, kill(own, 0));

    // This very process matches its own name and is never ended.
    std::string self;
    ASSERT_TRUE(oxProcess::OpenModuleName(getpid(), self));
    EXPECT_TRUE(oxProcess::FindByModuleName(self.c_str(), false));
    EXPECT_FALSE(oxProcess::FindByModuleName(self.c_str(), true));
    EXPECT_FALSE(oxProcess::FindByModuleName("tf-no-such-module-320", false));
    EXPECT_FALSE(oxProcess::FindByModuleName("tf-no-such-module-320", true));
    EXPECT_FALSE(oxProcess::FindByModuleName(nullptr, false));

    // oxProcess does not know this process, so TearDown would not end it; the test kills and
    // collects it itself.
    kill(own, SIGKILL);
    int status = 0;
    waitpid(own, &status, 0);
}

TEST_F(ProcessTest, TheSearchReadsTheFirstIdsAndNamesUnreadableModulesUnknown)
{
    const fs::path root = MakeRoot();
    // With 1030 ids the default limit of 1,024 is exceeded by six. Id 5 gets no link, which makes
    // its module unreadable.
    for (s32 id = 1; id <= 1030; ++id)
        AddProcess(root, id, id == 5 ? "" : "/usr/bin/prog");
    AddProcess(root, 7, "");
    fs::remove(root / "7" / "exe");
    // Linux adds " (deleted)" to the link of a running program whose file was removed; the suffix
    // must not become part of the name.
    fs::create_symlink("/usr/lib/gone (deleted)", root / "7" / "exe");
    AddProcess(root, 2000, "/opt/late");
    AddProcess(root, 9, "");
    fs::remove(root / "9" / "exe");
    // This name of 300 characters is expected back cut to 260.
    fs::create_symlink("/opt/" + std::string(300, 'n'), root / "9" / "exe");
    // Neither "self" nor "0" may be taken for a process id, which the first listed id of 1
    // confirms.
    fs::create_directories(root / "self");
    fs::create_directories(root / "0");
    oxProcess::SetProcRoot(root.c_str());

    std::vector<s32> ids;
    // A directory may list its entries in any order, so getting exactly 1 to 1024 means the ids
    // were sorted before the rest were cut off.
    ASSERT_TRUE(oxProcess::ListProcesses(ids));
    ASSERT_EQ(1024u, ids.size()) << "at most 1,024 ids";
    EXPECT_EQ(1, ids.front());
    EXPECT_EQ(1024, ids.back()) << "ascending, the later ones left out";

    struct Case
    {
        s32 id;
        bool opened;
        std::string name;
    };
    // Id 5 has a folder but no link, and 99999 has no folder. Both are named "<unknown>", so only
    // the result tells an unreadable module from a missing process.
    const Case cases[] = {
        {3, true, "prog"},           {5, true, "<unknown>"}, {7, true, "gone"}, {9, true, std::string(260, 'n')},
        {99999, false, "<unknown>"},
    };
    for (const Case& c : cases)
    {
        std::string name;
        EXPECT_EQ(c.opened, oxProcess::OpenModuleName(c.id, name)) << c.id;
        EXPECT_EQ(c.name, name) << c.id;
    }

    // The searches here never ask for a process to be ended, since the made-up ids may belong to
    // real processes.
    EXPECT_TRUE(oxProcess::FindByModuleName("PROG", false));
    EXPECT_TRUE(oxProcess::FindByModuleName("<unknown>", false));
    EXPECT_FALSE(oxProcess::FindByModuleName("late", false)) << "id 2000 is past the first 1,024";

    oxProcess::SetProcRoot((root / "missing").c_str());
    // ids still holds the 1024 entries from before, so the failed listing must also empty it.
    EXPECT_FALSE(oxProcess::ListProcesses(ids));
    EXPECT_TRUE(ids.empty());
    EXPECT_FALSE(oxProcess::FindByModuleName("prog", false));
}
