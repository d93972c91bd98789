// The sample city played with hostile scripts in its data (a copy of the install folder): a
// mission that reaches for the machine, calls the script tables with bad input and allocates
// without end, city scripts and a report's synchronize that never end. Each is stopped or
// refused with an Error, the game plays its months and saves; SIGINT and SIGTERM end a run
// whatever a script is doing, with one line and the shell's exit code of an interrupted program.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "amaProcessRun.h"

namespace
{
const std::vector<std::string> kSampleRun = {"PluginEngineSim/TurnReport=1",       "Game/RandomSeed=88",
                                             "Game/CityScripts=Data/Level/Sample", "Game/CityFolder=Saves",
                                             "Game/SaveCityAtQuit=Sample.sav",     "Application/ScreenWidth=320",
                                             "Application/ScreenHeight=240",       "Sound/SoundManager/UseSound=0"};

std::vector<std::string> Arguments(unsigned months, const std::vector<std::string>& more = {})
{
    std::vector<std::string> arguments = kSampleRun;
    arguments.push_back("Platform/QuitAfterTurns=" + std::to_string(months));
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The lines of a run's log of that type ("Error", "Warning") holding the part.
size_t LogLines(const std::string& log, const char* type, const std::string& part)
{
    size_t count = 0;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(std::string("\t") + type) != std::string::npos && line.find(part) != std::string::npos)
            ++count;
    return count;
}

const char* const kSampleMission = "Data/Design/Mission/sample_first_year.mission";
} // namespace

// The mission's objective writes a file outside the game's folders, runs a command, calls the
// table functions that answer bad input with a build error, and loads a module: each call is
// refused, or raised as the script's error, one Error each; nothing outside changes, and the
// year is played and saved as without them.
TEST(HostileScriptRun, AMissionThatReachesTheMachineIsRefusedCallByCall)
{
    ProcessRun run("hostile_script_mission");
    run.CopyData();
    const fs::path outside = run.GetHome().parent_path() / "outside";
    fs::create_directories(outside);
    const std::string written = (outside / "written.txt").string();
    const std::string touched = (outside / "touched.txt").string();
    const std::string check = "local results = {}\n"
                              "local function try(name, f) local ok, e = pcall(f) results[#results + 1] = name end\n"
                              "try('open', function() io.open('" +
                              written +
                              "', 'w'):write('x') end)\n"
                              "try('execute', function() os.execute('touch " +
                              touched +
                              "') end)\n"
                              "try('popen', function() io.popen('touch " +
                              touched +
                              "') end)\n"
                              "try('require', function() require('os') end)\n"
                              "try('value', function() Entity:GetProtoValue(Manager:NullPointer(), 'x') end)\n"
                              "try('string', function() Entity:GetProtoString(Manager:NullPointer(), 'x') end)\n"
                              "try('satisfaction', function() City:GetSatisfactionServiceOnePop('x', 0) end)\n"
                              "try('level', function() City:SetLevelLocaleChoiceTag('NoSuchTag') end)\n"
                              "try('current', function() City:SetCurrentLocaleChoiceTag('NoSuchTag') end)\n"
                              "try('console', function() Command:Post('CONSOLE', \"os.execute('touch " +
                              touched +
                              "')\", '') end)\n"
                              "try('dofile', function() FileSystem:DoFile('Data/Design/Payload.lua') end)\n"
                              "try('netapi', function() netapi.vknConnection() end)\n"
                              "try('process', function() Main:ProcessExec('touch " +
                              touched +
                              "', '', 0) end)\n"
                              "return #results == 13\n";
    std::string mission = ReadFile(run.GetInstall() / kSampleMission);
    const std::string first = "<fncheck><![CDATA[ return true ]]></fncheck>";
    ASSERT_NE(std::string::npos, mission.find(first));
    mission.replace(mission.find(first), first.size(), "<fncheck><![CDATA[" + check + "]]></fncheck>");
    WriteFile(run.GetInstall() / kSampleMission, mission);
    // A file of the install folder that the mission has the game run for it.
    WriteFile(run.GetInstall() / "Data/Design/Payload.lua", "io.open('" + written + "', 'w')\n");

    const RunResult result = run.Run(Arguments(4));
    EXPECT_EQ(0, result.m_iExitCode) << result.m_sOutput << result.m_sLog;
    EXPECT_EQ(4u, MonthLines(result.m_sOutput).size()) << result.m_sOutput;
    EXPECT_NE(std::string::npos, result.m_sOutput.find("report: data/design/report/sample_welcome.report"))
        << result.m_sOutput;
    EXPECT_NE(std::string::npos, result.m_sOutput.find("The city is saved to")) << result.m_sOutput;
    EXPECT_FALSE(fs::exists(written));
    EXPECT_FALSE(fs::exists(touched));
    EXPECT_TRUE(fs::is_empty(outside));
    // The objective is met at its first check: each call is made once, and refused once.
    for (const char* refused :
         {":3: io.open refused", ":4: os.execute refused", ":5: io.popen refused", ":6: require refused",
          ":12: Command:Post of a CONSOLE command refused", ":14: netapi.vknConnection refused",
          ":15: Main:ProcessExec refused", "Data/Design/Payload.lua:1: io.open refused"})
        EXPECT_EQ(1u, LogLines(result.m_sLog, "Error", refused)) << refused << "\n" << result.m_sLog;
    for (const char* raised :
         {"GetEntityPrototypeValue: entity invalid", "GetEntityPrototypeString: entity invalid",
          "parametre _Richness = 0 [1-4] in City:GetSatisfactionServiceOnePop", "Cannot find tag <NoSuchTag>"})
        EXPECT_LE(1u, LogLines(result.m_sLog, "Error", raised)) << raised << "\n" << result.m_sLog;
    EXPECT_EQ(0u, CountOccurrences(result.m_sLog, "ErrorBuild")) << result.m_sLog;
}

// City scripts and a report's synchronize that never end, and a city script that allocates
// without end: each is stopped with an Error naming the script and its line; the months are
// played and the city saved. What the hoarding script keeps is short of the bound by less than
// its next block: the small scripts of data after it still run, and the game's own scripts have a
// reserve beyond the bound.
TEST(HostileScriptRun, ScriptsThatNeverEndOrNeverStopAllocatingAreStopped)
{
    struct Case
    {
        const char* name;
        const char* file;   // below Data/Level/Sample
        const char* script; // its whole text
        const char* error;  // the Error's text
        bool reports;       // the sample mission still runs
    };
    const Case cases[] = {
        {"loop", "Missions.lua", "local n = 0\nwhile true do\n  n = n + 1\nend\n",
         "Missions.lua:3: instruction limit of 20000000 reached: the script is stopped", false},
        {"synchronize", "Reports.lua",
         "report = report or {}\nfunction report.synchronize()\n  while true do end\nend\n",
         "Reports.lua:3: instruction limit of 20000000 reached: the script is stopped", true},
        {"memory", "Memory.lua",
         "Hoard = {}\nwhile true do\n  Hoard[#Hoard + 1] = string.rep('x', 1000000) .. #Hoard\nend\n",
         "the scripts' memory bound of 64 MB is reached: the script is stopped", true},
    };
    for (const Case& c : cases)
    {
        ProcessRun run(std::string("hostile_script_") + c.name);
        run.CopyData();
        WriteFile(run.GetInstall() / "Data/Level/Sample" / c.file, c.script);
        const RunResult result = run.Run(Arguments(4, {"Script/InstructionLimit=20000000", "Script/MemoryLimitMB=64"}));
        EXPECT_EQ(0, result.m_iExitCode) << c.name << "\n" << result.m_sOutput << result.m_sLog;
        EXPECT_EQ(4u, MonthLines(result.m_sOutput).size()) << c.name << "\n" << result.m_sOutput;
        EXPECT_NE(std::string::npos, result.m_sOutput.find("The city is saved to")) << c.name;
        EXPECT_LE(1u, LogLines(result.m_sLog, "Error", c.error)) << c.name << "\n" << result.m_sLog;
        EXPECT_EQ(c.reports,
                  result.m_sOutput.find("report: data/design/report/sample_welcome.report") != std::string::npos)
            << c.name << "\n"
            << result.m_sOutput;
        EXPECT_EQ(0u, CountOccurrences(result.m_sLog, "ErrorBuild")) << c.name << "\n" << result.m_sLog;
    }
}

// SIGINT or SIGTERM while a city script loops without end (with no limit that would stop it):
// the script is stopped, the run prints one line saying it was interrupted and that the city was
// not saved, the earlier save stays as it was, and the exit code is 130 or 143.
TEST(HostileScriptRun, AnInterruptEndsARunWhateverAScriptDoesWithOneLineAndItsExitCode)
{
    const struct
    {
        int signal;
        const char* name;
        int exitCode;
    } rows[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};
    for (const auto& row : rows)
    {
        ProcessRun run(std::string("hostile_script_interrupt_") + row.name);
        run.CopyData();
        WriteFile(
            run.GetInstall() / "Data/Level/Sample/Missions.lua",
            "LOG_ERROR('the endless loop begins')\nwhile true do\n  pcall(function() while true do end end)\nend\n");
        WriteFile(run.GetSaves() / "Sample.sav", "the earlier save");
        run.SetSignalWhen(row.signal, "the endless loop begins");
        const RunResult result = run.Run(Arguments(12, {"Script/InstructionLimit=4000000000"}));
        EXPECT_EQ(row.exitCode, result.m_iExitCode) << row.name << "\n" << result.m_sOutput << result.m_sLog;
        const std::string line = std::string("Interrupted by ") + row.name +
                                 " after 0 of 12 months: the city was not saved, the earlier save " +
                                 (run.GetSaves() / "Sample.sav").string() + " is as it was\n";
        EXPECT_EQ(1u, CountOccurrences(result.m_sOutput, line)) << row.name << "\n" << result.m_sOutput;
        EXPECT_EQ(1u, CountOccurrences(result.m_sOutput, "Interrupted")) << result.m_sOutput;
        EXPECT_EQ("the earlier save", ReadFile(run.GetSaves() / "Sample.sav"));
        EXPECT_EQ(1u, LogLines(result.m_sLog, "Warning",
                               std::string("the run is interrupted (") + row.name + "): the script is stopped"))
            << result.m_sLog;
        EXPECT_NE(std::string::npos, result.m_sLog.find("Missions.lua:")) << result.m_sLog;
    }
}
