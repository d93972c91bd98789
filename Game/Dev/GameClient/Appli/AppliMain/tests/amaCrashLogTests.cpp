// A run that meets a fatal signal keeps its log: the process entry's crash handler writes the
// log's pending lines out before the crash report, so the main log of the crashed run ends with
// the last line the run wrote before the fault, and the crash report lies beside the log folder.
// The fault is made on purpose, in a child process, through the headless run's frame hook.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfTestSupport.h"
#include "amaHeadlessRun.h"
#include "amaStartApplication.h"
#include "oxLog.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* k_LastLine = "the last line the run wrote before its fault";

// A few frames into the run: one line for the main log, then the fault.
s32 FaultAfterFrames(const amaHeadlessRun&)
{
    static u32 s_uFrames = 0;
    if (++s_uFrames < 5)
        return -1;
    OX_INFO("MAINAPPLICATION", "%s", k_LastLine);
    raise(SIGSEGV);
    return -1;
}

std::string LastLine(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty())
            last = line;
    return last;
}
} // namespace

TEST(amaCrashLogDeathTest, ACrashedRunsMainLogEndsWithTheLineItWroteBeforeTheFault)
{
    const fs::path state = fs::path(tfTestTempRoot()) / "crash_log_state";
    fs::remove_all(state);
    EXPECT_EXIT(
        {
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            amaHeadlessRun::s_SetFrameHook(&FaultAfterFrames);
            std::exit(RunEntry("Game/StartCity= Platform/QuitAfterFrames=200 Sound/SoundManager/UseSound=0"));
        },
        ::testing::ExitedWithCode(255), "");

    const fs::path user = state / "Kestrel Softworks/Townforge";
    std::vector<fs::path> logs, reports;
    if (fs::exists(user / "Log"))
        for (const fs::directory_entry& entry : fs::directory_iterator(user / "Log"))
            if (entry.path().filename().string().rfind("Townforge_", 0) == 0)
                logs.push_back(entry.path());
    if (fs::exists(user))
        for (const fs::directory_entry& entry : fs::directory_iterator(user))
            if (entry.path().filename().string().find("BugReport") != std::string::npos)
                reports.push_back(entry.path());
    ASSERT_EQ(1u, logs.size()) << "the crashed run left no main log of its own";
    const std::string log = tfReadBytes(logs.front().string());
    const std::string last = LastLine(log);
    EXPECT_NE(std::string::npos, last.find(k_LastLine)) << "the main log ends with: " << last;
    // Its start-up lines come before it: the whole buffer was written, not the last line alone.
    EXPECT_NE(std::string::npos, log.find("Start-up: main controller")) << log;
    ASSERT_EQ(1u, reports.size()) << "no crash report beside the log";
    EXPECT_NE(std::string::npos, tfReadBytes(reports.front().string()).find("Townforge mini dump"));
}
