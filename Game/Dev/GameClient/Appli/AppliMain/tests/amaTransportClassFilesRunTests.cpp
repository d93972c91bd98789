// The shipped transport class files in the game itself: a short run logs no Error
// naming them, and a start city made of them (the road junction, a road, a house,
// an office, a hub building and its hub) is built, played a month and shut down.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "amaProcessRun.h"

namespace
{
const std::vector<std::string> k_TransportClassFiles = {
    "Data/Design/Buildings/Construction/Road/Special/r_RoadJunction.class",
    "Data/Design/Buildings/Construction/Road/r_Road.class",
    "Data/Design/Buildings/Residence/House.class",
    "Data/Design/Buildings/Office/Office.class",
    "Data/Design/Buildings/Hub/HubBuilding.class",
    "Data/Design/Buildings/Hub/Hub.class",
};

// The log's Error lines that name one of the files (in any letter case).
std::vector<std::string> ErrorsNamingTheFiles(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.find("\tError") == std::string::npos)
            continue;
        std::string lower = line;
        for (char& c : lower)
            c = (char)std::tolower((unsigned char)c);
        for (const std::string& file : k_TransportClassFiles)
        {
            std::string name = file.substr(file.rfind('/') + 1);
            for (char& c : name)
                c = (char)std::tolower((unsigned char)c);
            if (lower.find(name) != std::string::npos)
                out.push_back(line);
        }
    }
    return out;
}
} // namespace

TEST(TransportClassFilesRun, ShortRunLogsNoErrorNamingTheFiles)
{
    ProcessRun run("transport_class_files_frames");
    run.CopyData();
    const RunResult result = run.Run({"Platform/QuitAfterFrames=5"});
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_EQ(std::vector<std::string>(), ErrorsNamingTheFiles(result.m_sLog));
    EXPECT_EQ(std::string::npos, result.m_sLog.find("Missing prototype file")) << result.m_sLog;
}

// The hub building's layout announces itself again when the city is reset at the
// end: the run ends with exit code 0, every object made.
TEST(TransportClassFilesRun, CityOfTheFilesIsBuiltPlayedAndShutDown)
{
    ProcessRun run("transport_class_files_city");
    run.CopyData();
    std::string city = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GAME>\n\t<SceneDimension>2048 2048 "
                       "1</SceneDimension>\n\t<SerializableEntities>\n";
    for (const std::string& file : k_TransportClassFiles)
        city += "\t\t<XML>" + file + "</XML>\n";
    city += "\t</SerializableEntities>\n</GAME>\n";
    WriteFile(run.GetInstall() / "Data/Level/TransportClassFiles/City.cfg", city);
    for (const char* script : {"Citizens.lua", "Firms.lua", "Resources.lua", "Traffic.lua"})
        WriteFile(run.GetInstall() / "Data/Level/TransportClassFiles" / script,
                  ReadFile(run.GetInstall() / "Data/Level/Sample" / script));
    const RunResult result =
        run.Run({"Game/StartCity=Data/Level/TransportClassFiles/City.cfg", "Platform/QuitAfterTurns=1"});
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    // The house, the office, the hub building and the hub stand.
    EXPECT_NE(std::string::npos, result.m_sLog.find("Game/StartCity: 4 buildings of the city placed")) << result.m_sLog;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("could not be made")) << result.m_sLog;
    EXPECT_EQ(std::vector<std::string>(), ErrorsNamingTheFiles(result.m_sLog));
}
