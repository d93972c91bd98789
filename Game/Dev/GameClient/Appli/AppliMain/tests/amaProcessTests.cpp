// The game as a process: a headless run from a fresh install folder, its logged
// start-up and shutdown orders, and the exit codes of the failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "WinMain.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "amaSchedulerManager.h"
#include "amaWireLinks.h"
#include "oxLog.h"
#include "oxPath.h"
#include "tfD3D11Control.h"
#include "tfSteamApi.h"
#include "tfSteamControl.h"
#include "TestSupport/tfTestSupport.h"
#include "tfWin32Control.h"
#include "TestSupport/tfChildCheck.h"
#include "TestSupport/tfFileBytes.h"
#include "amaProcessRun.h"
#include "amaStartApplication.h"

namespace fs = std::filesystem;

namespace
{
// The texts of the order lines ("Start-up: x", "Shutdown: x", "Create x", ...), in log order.
std::vector<std::string> OrderLines(const std::string& log)
{
    // Each marker ends in a space, so a longer word such as "Initialise" is not taken for an "Init
    // " line.
    static const char* const kMarkers[] = {"Start-up: ", "Shutdown: ", "Create ", "Init ",
                                           "Ignite ",    "Stop ",      "Exit ",   "Delete "};
    std::vector<std::string> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
    {
        // getline splits at the newline only. A carriage return left at the end would make the
        // text differ from the expected one, though both print alike.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (const char* marker : kMarkers)
        {
            // The marker opens the message (after the line's last tab): an error that
            // merely mentions an Ignite is no order line.
            const size_t text = line.rfind('\t');
            // With a tab at position p the search starts at p + 1, and the test below accepts only
            // a hit exactly there: "...\tCreate ascScriptManager" gives "Create ascScriptManager",
            // while "...\tcannot Create x" is dropped. A line without a tab may hold the marker
            // anywhere.
            const size_t at = text == std::string::npos ? line.find(marker) : line.find(marker, text + 1);
            if (at != std::string::npos && (text == std::string::npos || at == text + 1) &&
                (line.find("MAINAPPLICATION") != std::string::npos || line.find("APPLIMAIN") != std::string::npos ||
                 line.find("AppliMain") != std::string::npos))
            {
                // The cut removes the columns before the message, so the result can be compared
                // with the plain texts of ExpectedOrder.
                out.push_back(line.substr(at));
                break;
            }
        }
    }
    return out;
}

// The creation order. ExpectedOrder walks it once for the Create and Init pairs; ignite, stop and
// delete each have an order of their own and are spelled out there, so a new manager has to be
// added to those lists too.
const char* const kObjects[] = {"amaClassIdentificationManager",
                                "amaSchedulerManager",
                                "ascScriptManager",
                                "ainInputManager",
                                "awdWorldManager",
                                "amaEditorExchangeManager",
                                "lbLiveController",
                                "cloLocalizationManager",
                                "sdbSoundManager"};

std::vector<std::string> ExpectedOrder()
{
    std::vector<std::string> e;
    for (const char* step : {"splash screen",
                             "main window",
                             "workshop-item manager",
                             "application log",
                             "fixed-string table",
                             "log configuration",
                             "allocation tracker",
                             "command line",
                             "file system",
                             "packs",
                             "instruction table",
                             "engine",
                             "video-mode filter",
                             "property manager",
                             "XML bank",
                             "global settings",
                             "container bank",
                             "settings file",
                             "command-line settings",
                             "core globals",
                             "main thread name",
                             "main controller"})
        e.push_back(std::string("Start-up: ") + step);
    e.push_back("Create amaLogModules");
    e.push_back("Init amaLogModules");
    // A manager is initialised before the next one is created, so the lines alternate: Create A,
    // Init A, Create B, Init B.
    for (const char* object : kObjects)
    {
        e.push_back(std::string("Create ") + object);
        e.push_back(std::string("Init ") + object);
    }
    e.push_back("Start-up: Direct3D");
    e.push_back("Start-up: ignite");
    // Scheduler, registry, tag manager (the game manager's), localisation, sound, world,
    // script, input, editor exchange, live controller.
    for (const char* object : {"amaSchedulerManager", "amaClassIdentificationManager", "ctTagManager",
                               "cloLocalizationManager", "sdbSoundManager", "awdWorldManager", "ascScriptManager",
                               "ainInputManager", "amaEditorExchangeManager", "lbLiveController"})
        e.push_back(std::string("Ignite ") + object);
    // The last of these steps is logged with the shutdown prefix, hence the choice inside the
    // loop. The step is compared as a std::string because comparing two char pointers would
    // compare addresses, not texts.
    for (const char* step :
         {"debug actions", "hide splash screen", "screen settings", "destroy splash screen", "workshop-item manager"})
        e.push_back(std::string(step == std::string("workshop-item manager") ? "Shutdown: " : "Start-up: ") + step);
    // Stopping is a full pass of its own: the last Stop line comes before the first Exit line, so
    // no manager is deleted while another still has to stop.
    e.push_back("Shutdown: stop managers");
    // Reverse creation order, except that the registry stops before the scheduler.
    for (const char* object : {"sdbSoundManager", "cloLocalizationManager", "lbLiveController",
                               "amaEditorExchangeManager", "awdWorldManager", "ainInputManager", "ascScriptManager",
                               "amaClassIdentificationManager", "amaSchedulerManager"})
        e.push_back(std::string("Stop ") + object);
    e.push_back("Shutdown: delete managers");
    // Reverse creation order, except that the registry goes after the scheduler.
    for (const char* object : {"sdbSoundManager", "cloLocalizationManager", "lbLiveController",
                               "amaEditorExchangeManager", "awdWorldManager", "ainInputManager", "ascScriptManager",
                               "amaSchedulerManager", "amaClassIdentificationManager"})
    {
        // Exit and Delete alternate per manager, as Create and Init do at start-up.
        e.push_back(std::string("Exit ") + object);
        e.push_back(std::string("Delete ") + object);
    }
    // The log modules come before the managers at start-up and go after them here. They have an
    // Init line but no Exit line.
    e.push_back("Delete amaLogModules");
    for (const char* step : {"property manager", "main controller", "command line", "global settings", "XML bank",
                             "container bank", "engine"})
        e.push_back(std::string("Shutdown: ") + step);
    return e;
}

// Runs the game for five frames and compares its order lines with ExpectedOrder one by one, so a
// missing, additional or swapped line fails.
TEST(amaProcess, HeadlessRunLogsStartUpAndShutdownInOrder)
{
    // The name picks the folder "process_orders", which the constructor deletes and builds anew.
    // Tests that may run at the same time therefore need different names.
    ProcessRun run("orders");
    const RunResult result = run.Run({"Platform/QuitAfterFrames=5"});
    EXPECT_EQ(0, result.m_iExitCode);
    const std::vector<std::string> lines = OrderLines(result.m_sLog);
    const std::vector<std::string> expected = ExpectedOrder();
    // The loop runs to the longer of the two lists, and the shorter one is filled up with
    // "(nothing)", so lines after the expected end are caught as well. The first difference ends
    // the test, since one missing line shifts those behind it.
    for (size_t i = 0; i < std::max(expected.size(), lines.size()); ++i)
    {
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < lines.size() ? lines[i] : "(nothing)";
        ASSERT_EQ(want, got) << "order line " << i << "\n" << result.m_sLog;
    }
}

// The program names, once and in record order, exactly the links amaWireLinks leaves empty (those
// empty by design with their reason).
TEST(amaProcess, HeadlessRunNamesEachEmptyLinkOnce)
{
    // The links are wired in the test's own process only to read which stay empty; the game
    // started below does its own wiring.
    amaWireLinks();
    std::vector<std::string> expected;
    for (const cglLinkEntry& entry : amaListLinks())
    {
        if (entry.m_bFilled)
            continue;
        const std::string name = std::string(entry.m_pRecord) + ", " + entry.m_pName;
        // This is the text for a link that is merely empty. The loop below replaces it when the
        // same "record, name" pair stands in the by-design list, which gives a reason instead of a
        // provider.
        std::string line = "Link left empty: " + name + " (provider: " + entry.m_pFiller + ")";
        for (const amaEmptyLink& empty : amaListEmptyByDesignLinks())
            if (name == empty.m_pName)
                line = "Link empty by design: " + name + " (" + empty.m_pReason + ")";
        expected.push_back(line);
    }
    // The texts are complete by now, so the links can go before the child starts. Unwiring comes
    // ahead of the assertion because a failed ASSERT returns from the test at once.
    amaUnwireLinks();
    // With nothing expected, a log without link lines would pass and prove nothing.
    ASSERT_FALSE(expected.empty());

    ProcessRun run("links");
    const RunResult result = run.Run({"Platform/QuitAfterFrames=2"});
    EXPECT_EQ(0, result.m_iExitCode);
    std::vector<std::string> logged;
    std::istringstream lines(result.m_sLog);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line carries one wording or the other. The second is looked for only if the first is
        // absent, and the cut at that position drops the columns before it.
        size_t at = line.find("Link left empty: ");
        if (at == std::string::npos)
            at = line.find("Link empty by design: ");
        if (at != std::string::npos)
        {
            EXPECT_NE(std::string::npos, line.find("APPLIMAIN")) << line;
            logged.push_back(line.substr(at));
        }
    }
    // Comparing whole vectors checks order and number together: a link logged twice makes the
    // second list longer.
    EXPECT_EQ(expected, logged) << result.m_sLog;
}

// Splits a text at its newlines. An empty text gives no lines, and a newline at the very end adds
// no empty one, so the size is the number of lines written.
std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs the game once per setting and compares its standard error with its log files. "NONE" shows
// that letter case does not matter, and "loud" that an unknown value is reported and then treated
// as warnings.
TEST(amaProcess, TerminalShowsTheLevelOfConsoleLogAndNoBuildPath)
{
    const struct
    {
        const char* name;
        const char* argument; // null: the settings file's default
        bool infoShown;
        bool anyShown;
        const char* report; // an Error the run must show, or null
    } cases[] = {
        {"default", nullptr, false, true, nullptr},
        {"warnings", "Platform/ConsoleLog=warnings", false, true, nullptr},
        {"all", "Platform/ConsoleLog=all", true, true, nullptr},
        {"none", "Platform/ConsoleLog=NONE", false, false, nullptr},
        {"unknown", "Platform/ConsoleLog=loud", false, true,
         "Platform/ConsoleLog: 'loud' is not one of none, warnings, all: the terminal shows warnings"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProcessRun run(std::string("console_") + c.name);
        // The constructor copies only three configuration files; this run gets the full data
        // folder, like the real install.
        run.CopyData();
        std::vector<std::string> arguments{"Platform/QuitAfterFrames=5"};
        if (c.argument)
            arguments.push_back(c.argument);
        const RunResult result = run.Run(arguments);
        EXPECT_EQ(0, result.m_iExitCode);
        const std::vector<std::string> console = TextLines(result.m_sConsole);
        const std::vector<std::string> log = TextLines(result.m_sLog);
        // The checks below loop over the log's lines, so a missing or nearly empty log would pass
        // them unseen.
        ASSERT_GT(log.size(), 50u);

        // No line of the terminal or of the files names the source tree's folder.
        for (const std::vector<std::string>* lines : {&console, &log})
            for (const std::string& line : *lines)
                EXPECT_EQ(std::string::npos, line.find(TF_SOURCE_DIR)) << line;
        // Source files are named from the repository root.
        if (c.infoShown)
        {
            // The open bracket belongs to the searched text: it follows the file name directly, so
            // the path must be printed in just this form.
            EXPECT_NE(std::string::npos,
                      result.m_sConsole.find("Game/Dev/GameClient/Appli/AppliMain/amaMainApplication.cpp("))
                << result.m_sConsole;
        }

        // Every line the files hold reaches the terminal at "all"; Info never below it (where a
        // run of lines from one source line is counted after its first ones).
        size_t infoLines = 0;
        for (const std::string& line : log)
        {
            oxLogParsedLine parsed;
            if (!oxLog::ParseLine(line.c_str(), parsed))
                continue; // a text holding a tab
            infoLines += parsed.m_sType == "Info" ? 1 : 0;
            // The files' module column keeps the first 15 letters of a longer module name.
            const std::string shown = "," + parsed.m_sType + ") " + parsed.m_sText;
            // The terminal writes "(MODULE,Type) text". The search starts at the comma because the
            // module may be cut short in the file; rfind then steps back to the bracket, and the
            // file's module has to match the first letters after it. A cut name thus still matches
            // the full one.
            const size_t at = result.m_sConsole.find(shown);
            const size_t open = at == std::string::npos ? at : result.m_sConsole.rfind('(', at);
            // When nothing was found, open is npos and open + 1 would wrap to 0, comparing the
            // module with the start of the console text. The first condition prevents that.
            const bool onTerminal = open != std::string::npos &&
                                    result.m_sConsole.compare(open + 1, parsed.m_sModule.size(), parsed.m_sModule) == 0;
            if (c.infoShown)
            {
                EXPECT_TRUE(onTerminal) << line;
            }
            else if (parsed.m_sType == "Info")
            {
                EXPECT_FALSE(onTerminal) << line;
            }
        }
        // Shows that there were Info lines to hide; otherwise the checks for their absence would
        // hold for nothing.
        EXPECT_GT(infoLines, 50u);
        if (!c.infoShown)
        {
            // A bound on the total as well, since the loop above looks only for Info lines when
            // they are hidden.
            EXPECT_LE(console.size(), 20u) << result.m_sConsole;
        }
        if (!c.anyShown)
        {
            EXPECT_EQ("", result.m_sConsole);
        }
        if (c.report)
        {
            // The module and type are part of the searched text, so the same message logged as a
            // warning would not do.
            EXPECT_NE(std::string::npos, result.m_sConsole.find(std::string("(MAINAPPLICATION,Error) ") + c.report))
                << result.m_sConsole;
        }
    }
}

TEST(amaProcess, StartUpReportsNoAssertion)
{
    ProcessRun run("noassert");
    run.CopyData();
    const RunResult result = run.Run({"Platform/QuitAfterFrames=5"});
    EXPECT_EQ(0, result.m_iExitCode);
    // Proves that the run logged its start-up at least up to the command-line settings. Without it
    // an empty log would count as free of assertions.
    ASSERT_NE(std::string::npos, result.m_sLog.find("Start-up: command-line settings"));
    const char* const assertColumn = "\tAssert    \t"; // the type column as the files write it
    // Checks the searched column against the real formatter. "Assert" is padded to ten characters;
    // if that width changed, the loop below would find nothing and pass, so the test stops here
    // instead.
    ASSERT_NE(std::string::npos, oxLog::FormatLine(0, 0, 0, "CORE", "a.cpp", 1, "Assert", "x").find(assertColumn));
    for (const std::string& line : TextLines(result.m_sLog))
        EXPECT_EQ(std::string::npos, line.find(assertColumn)) << line;
}

TEST(amaProcess, BrokenSettingsFileIsReportedAndTheGameStartsOnDefaults)
{
    ProcessRun run("badsettings");
    // The inner closing tag is cut off and the outer one is missing, so the text is not
    // well-formed XML.
    run.SetSettingsFile("<Application><ScreenWidth Type=\"u32\">1024</Screen");
    const RunResult result = run.Run({"Platform/QuitAfterFrames=3"});
    EXPECT_EQ(0, result.m_iExitCode);
    EXPECT_NE(std::string::npos, result.m_sLog.find("\"Data/Config/GlobalSettings.cfg\" could not be read"))
        << result.m_sLog;
    // "Shutdown: engine" is the last line of ExpectedOrder, so finding it means the game went
    // through its shutdown to the end.
    EXPECT_NE(std::string::npos, result.m_sLog.find("Shutdown: engine")) << result.m_sLog;
}

// Each case puts one kind of damage into the settings file and expects three things: a message
// naming it, logged as Error; the file reported as unreadable; and a normal run to the end with
// exit code 0.
TEST(amaProcess, DamagedSettingsDataAreErrorsNeverTheEndOfTheGame)
{
    // Damage the property reader or the XML reader once reported by ending the process.
    const struct
    {
        const char* name;
        const char* settings;
        const char* report;
    } cases[] = {
        {"restriction", "<Damaged Type=\"s32\" Restriction=\"Limit_s32\" Min=\"0\">4</Damaged>",
         "Restriction Limit_s32 of <Damaged>: missing bound \"Max\""},
        {"enumeration", "<Mode Type=\"oxString\" Restriction=\"Enum\">a</Mode>",
         "Restriction Enum of <Mode>: missing \"Vals\""},
        {"cycle", "<A Type=\"u32\">1</A><include file=\"GlobalSettings.cfg\"/>", "Include cycle: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProcessRun run(std::string("damaged_") + c.name);
        run.SetSettingsFile(c.settings);
        const RunResult result = run.Run({"Platform/QuitAfterFrames=2"});
        EXPECT_EQ(0, result.m_iExitCode) << result.m_sLog;
        // Logged as an error of the data, and the read failed.
        bool reported = false;
        // The report is looked for line by line because its type has to be checked on the same
        // line.
        std::istringstream lines(result.m_sLog);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.find(c.report) == std::string::npos)
                continue;
            reported = true;
            EXPECT_NE(std::string::npos, line.find("Error")) << line;
            // "ErrorBuild" contains "Error", so the check above would accept it too; this one
            // tells the two types apart.
            EXPECT_EQ(std::string::npos, line.find("ErrorBuild")) << line;
        }
        EXPECT_TRUE(reported) << result.m_sLog;
        EXPECT_NE(std::string::npos, result.m_sLog.find("\"Data/Config/GlobalSettings.cfg\" could not be read"))
            << result.m_sLog;
        EXPECT_EQ(std::string::npos, result.m_sLog.find("ErrorBuild")) << result.m_sLog;
        EXPECT_NE(std::string::npos, result.m_sLog.find("Shutdown: engine")) << result.m_sLog;
    }
}

// One argument has no equals sign, the other no name before it. The valid one stands last on
// purpose: it must still take effect, since Run waits without a time limit when no signal is set
// and the game would otherwise not be told to quit.
TEST(amaProcess, MalformedArgumentsAreIgnored)
{
    ProcessRun run("badargs");
    const RunResult result = run.Run({"NoEqualsSign", "=nameless", "Platform/QuitAfterFrames=2"});
    EXPECT_EQ(0, result.m_iExitCode);
    EXPECT_NE(std::string::npos, result.m_sLog.find("Shutdown: engine")) << result.m_sLog;
}

TEST(amaProcess, FixedStringTableIsDumpedAtExitOnRequest)
{
    // The run with 0 shows that the file appears only on request. Each run starts with an empty
    // home, so a file from an earlier run cannot be mistaken for a new one.
    for (const bool dump : {false, true})
    {
        ProcessRun run(dump ? "dump" : "nodump");
        const RunResult result =
            run.Run({"Platform/QuitAfterFrames=1", std::string("DumpFixedStringTable=") + (dump ? "1" : "0")});
        EXPECT_EQ(0, result.m_iExitCode);
        const fs::path file = run.GetHome() / "state/Kestrel Softworks/Townforge/FixedStringTable.txt";
        EXPECT_EQ(dump, fs::exists(file));
        if (dump) // one interned text per line; the managers' names are among them
        {
            // The newline in the searched text makes sure the name ends its line and is not the
            // front part of a longer one.
            EXPECT_NE(std::string::npos, ReadFile(file).find("amaSchedulerManager\n"));
        }
    }
}

TEST(amaProcessDeathTest, SteamFailureEndsWithExitCodeOne)
{
    // EXPECT_EXIT runs the block in a child process, so the forced failure does not reach the
    // tests that follow. The empty pattern accepts whatever the child writes to standard error.
    EXPECT_EXIT(
        {
            tfSteamSetInitFails(true);
            std::exit(RunEntry("Platform/QuitAfterFrames=1"));
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(amaProcessDeathTest, FailedStartUpEndsWithExitCode255)
{
    // An exit status keeps only the low eight bits, so a result of -1 from the entry also arrives
    // as 255.
    EXPECT_EXIT(
        {
            tfD3D11SetCreateDeviceFails(true);
            std::exit(RunEntry("Platform/QuitAfterFrames=1"));
        },
        ::testing::ExitedWithCode(255), "");
}

TEST(amaProcessDeathTest, CrashWritesTheMiniDumpAndEndsWithExitCode255)
{
    // The translator has to be installed before the signal is raised. With the default action the
    // child would die of the signal, and ExitedWithCode accepts only a process that exits by
    // itself.
    EXPECT_EXIT(
        {
            oxUniFileFunc::StoreApplicationDirName();
            SteamAPI_Init();
            InstallCrashTranslator();
            raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(255), "");

    // The dump lies in the user's local application-data folder, with the comment the entry gives.
    bool found = false;
    const char* state = getenv("XDG_STATE_HOME");
    // A null pointer must not reach the path constructor below.
    ASSERT_NE(nullptr, state);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(state)))
        if (entry.is_regular_file() && entry.path().filename().string().find("BugReport") != std::string::npos)
        {
            const std::string text = ReadFile(entry.path());
            // Once a matching dump is found the flag stays set, so other reports in the folder,
            // read before or after it, do not matter. The comment text and the build number must
            // stand in the same file.
            found = found || (text.find("Townforge mini dump") != std::string::npos &&
                              text.find(std::to_string(E_AMA_CRASH_BUILD_NUMBER)) != std::string::npos);
        }
    EXPECT_TRUE(found);
}

// Records, for each message it receives, how many frames the loop had run.
std::vector<int> s_vSeenAtFrame;
// Notes the frame count for each WM_USER message and leaves the others to the default procedure.
// Only the message with wParam 1 posts another, and that one carries 2, so the chain ends after
// one step.
LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
    {
        s_vSeenAtFrame.push_back((int)tfWin32GetFrameCount());
        if (wParam == 1) // the first asks for one more, queued behind the rest
            PostMessageW(window, WM_USER, 2, 0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Checks inside the child; the exit code tells which check failed.
int LoopScenario()
{
    // argv points into these strings, so they have to outlive the application's use of the command
    // line.
    std::vector<std::string> words{"townforge"};
    std::vector<char*> argv{words[0].data()};
    tfWin32SetCommandLine(1, argv.data());
    // Four frames are enough to tell a loop that runs on from one that stops early; check 13 below
    // relies on this number.
    tfWin32SetQuitAfterFrames(4);
    oxUniFileFunc::StoreApplicationDirName(); // as the process entry does
    amaMainApplication::RegisterAllocators();
    amaMainApplication application;
    amaInitParams params;
    params.m_pWndProc = &MainWndProc;
    if (!application.Init(params))
        return TF_CHILD_FAILED(10, "!application.Init(params)", "");

    WNDCLASSEXW recorderClass = {};
    recorderClass.cbSize = sizeof(recorderClass);
    recorderClass.lpfnWndProc = &RecorderProc;
    recorderClass.lpszClassName = u"Recorder";
    RegisterClassExW(&recorderClass);
    HWND recorder = CreateWindowExW(0, u"Recorder", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The count is taken after Init and subtracted later, so frames from before the loop do not
    // enter the result.
    const u32 framesBefore = tfWin32GetFrameCount();
    // Posted with code 0, the same code the loop should end with, so the exit code alone could not
    // show that the loop stopped on it. The message and frame checks, 12 and 13, do that.
    PostQuitMessage(0);
    // The two messages wait in the queue as 1 and 0. Handling 1 adds 2 behind them, so three
    // entries are recorded, and with N frames before the loop they must read N, N, N.
    PostMessageW(recorder, WM_USER, 1, 0);
    PostMessageW(recorder, WM_USER, 0, 0);

    const s32 exitCode = application.Run();
    const u32 frames = tfWin32GetFrameCount() - framesBefore;
    // Read before Shutdown, which deletes the scheduler manager that holds the timer.
    const u32 timerFrames = application.GetMainController()->GetSchedulerManager()->GetTimer().GetFrame();
    application.Shutdown();

    // WM_QUIT did not end the loop; closing the window did, with 0

    if (exitCode != 0)
        return TF_CHILD_FAILED(11, "exitCode != 0", "exit code " << exitCode);
    // queued messages all went before the first frame
    if (s_vSeenAtFrame != std::vector<int>{(int)framesBefore, (int)framesBefore, (int)framesBefore})
        return TF_CHILD_FAILED(
            12, "s_vSeenAtFrame != std::vector<int>{(int)framesBefore, (int)framesBefore, (int)framesBefore}",
            s_vSeenAtFrame.size() << " seen, frames before " << framesBefore);
    // every empty pass ran exactly one frame
    if (frames < 4 || timerFrames != frames)
        return TF_CHILD_FAILED(13, "frames < 4 || timerFrames != frames", frames << " frames, timer " << timerFrames);
    return 0;
}

TEST(amaProcessDeathTest, LoopHandlesOneMessageOrOneFramePerPassAndIgnoresQuitMessage)
{
    // The scenario changes state of the whole process, such as the command line, the quit count
    // and the recorded frames, so it runs in a child. A failure shows as exit code 10 to 13.
    EXPECT_EXIT(std::exit(LoopScenario()), ::testing::ExitedWithCode(0), "");
}
} // namespace

TEST(amaProcessDeathTest, HundredFramesEndCleanlyWithNoLiveGraphicsObjects)
{
    EXPECT_EXIT(
        {
            const int code = RunEntry("Platform/QuitAfterFrames=100");
            std::exit(code == 0 && tfD3D11GetLiveObjectCount() == 0 ? 0 : 100 + code);
        },
        ::testing::ExitedWithCode(0), "");
}
