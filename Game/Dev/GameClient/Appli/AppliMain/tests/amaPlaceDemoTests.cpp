// The placement demo (tools/placedemo.sh): the game's executable with the demo's frame hook plays
// the sample city headless, opens the house's placement, moves the mouse to the window's centre
// and clicks there through the game's own window and input. The house stands on the block it was
// aimed at, is counted as a home and paid from the city's account, the full record holds the
// player's commands, and a second run prints the same lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "amaProcessRun.h"

namespace
{
const std::vector<std::string> k_DemoRun = {"Game/RandomSeed=88", "Command/FullRecord=1", "Platform/QuitAfterTurns=12",
                                            "Application/ScreenWidth=320", "Application/ScreenHeight=240"};

struct DemoLines
{
    std::string feedback;
    float x = 0.f, y = 0.f, z = 0.f;
    unsigned homesBefore = 0, homesAfter = 0;
    double cashBefore = 0.0, cashAfter = 0.0;
    std::string construction;
    bool parsed = false;
};

DemoLines Parse(const std::string& output)
{
    DemoLines lines;
    std::istringstream in(output);
    std::string line;
    int found = 0;
    while (std::getline(in, line))
    {
        if (line.rfind("feedback at the click: ", 0) == 0 && ++found)
            lines.feedback = line.substr(23);
        else if (std::sscanf(line.c_str(), "position: %f %f %f", &lines.x, &lines.y, &lines.z) == 3)
            ++found;
        else if (std::sscanf(line.c_str(), "homes: %u before the click, %u now", &lines.homesBefore,
                             &lines.homesAfter) == 2)
            ++found;
        else if (std::sscanf(line.c_str(), "cash: %lf before the click, %lf now", &lines.cashBefore,
                             &lines.cashAfter) == 2)
            ++found;
        else if (line.rfind("construction: ", 0) == 0 && ++found)
            lines.construction = line.substr(14);
    }
    lines.parsed = found == 5;
    return lines;
}

RunResult RunDemo(const std::string& name)
{
    ProcessRun run(name);
    run.CopyData();
    RunResult result = run.Run(k_DemoRun, TF_PLACEDEMO_EXE);
    result.m_sLog += ReadFile(run.GetHome() / "state/Kestrel Softworks/Townforge/Commands.xml");
    return result;
}
} // namespace

TEST(PlaceDemo, TheMouseClickPlacesAHouseOnTheAimedBlockAndTwoRunsPrintTheSame)
{
    const RunResult first = RunDemo("placedemo_1");
    ASSERT_EQ(0, first.m_iExitCode) << first.m_sConsole;
    const DemoLines lines = Parse(first.m_sOutput);
    ASSERT_TRUE(lines.parsed) << first.m_sOutput;
    EXPECT_EQ("READY", lines.feedback);
    // The camera was aimed at (-52.3, 47.6): the house stands there after the grid rule, in the
    // block between the avenue (y = 0) and the road y = 100, west of the road x = 0.
    EXPECT_NEAR(-52.3f, lines.x, 5.f);
    EXPECT_NEAR(47.6f, lines.y, 5.f);
    EXPECT_EQ(lines.homesBefore + 1, lines.homesAfter);
    EXPECT_LT(lines.cashAfter, lines.cashBefore) << "the house is paid from the city's account";
    EXPECT_EQ("NORMAL", lines.construction);
    // The player's commands are in the full record: the placement opened, the click.
    EXPECT_NE(std::string::npos, first.m_sLog.find("data/design/buildings/residence/house.class"));
    EXPECT_NE(std::string::npos, first.m_sLog.find("CURSORPLACEMENT"));

    const RunResult second = RunDemo("placedemo_2");
    ASSERT_EQ(0, second.m_iExitCode) << second.m_sConsole;
    EXPECT_EQ(first.m_sOutput, second.m_sOutput);
}
