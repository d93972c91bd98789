// Six years of the sample city the run command plays, in a child process: its first year is the
// golden year, a shop and a factory are in business in every month from the second year on (a
// firm type left without one draws one again), at the close of the sixth year at most three in
// ten citizens are jobless (the jobless above a quarter of the town leave it) and the town has
// kept the residences it had after three years. The run's copy of the sample's firm script prints,
// at each month's close, the firms in business of the two firm types as the firm statistics give
// them to it. Six years take a few seconds.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "amaProcessRun.h"

namespace sample_city_six_years
{
namespace
{
const std::string k_Golden =
    std::string(TF_SOURCE_DIR) + "/Game/Dev/GameClient/Appli/AppliMain/tests/data/sample_city_months.txt";

// The number after the label in a line, -1 without it.
long Figure(const std::string& line, const std::string& label)
{
    const size_t at = line.find(label);
    return at == std::string::npos ? -1 : std::stol(line.substr(at + label.size()));
}

long Citizens(const std::string& line)
{
    return Figure(line, "R1 ") + Figure(line, "R2 ") + Figure(line, "R3 ") + Figure(line, "R4 ");
}

struct InBusiness
{
    long m_iShops = -1;
    long m_iFactories = -1;
};
} // namespace

TEST(SampleCity, SixYearsKeepAShopAndAFactoryAndWorkForTheTown)
{
    ProcessRun run("sample_city_six_years");
    run.CopyData();
    const fs::path script = run.GetInstall() / "Data/Level/Sample/Firms.lua";
    const std::string firms = ReadFile(script);
    ASSERT_NE(std::string::npos, firms.find("function FIRMS:OnUpdateFirmsStats()")) << firms;
    // The statistics pass of a turn's first step follows the close of the turn before.
    WriteFile(script, firms + "\nlocal update = FIRMS.OnUpdateFirmsStats\n"
                              "function FIRMS:OnUpdateFirmsStats()\n"
                              "\tupdate(self)\n"
                              "\tlocal function open(s)\n"
                              "\t\treturn (s.NbFirmsInActivity or 0) - (s.NbFirmsInConstruction or 0)\n"
                              "\tend\n"
                              "\tprint(string.format(\"in business at turn %d: Shop %d Factory %d\",\n"
                              "\t\tCity:GetCurrentTurn(), open(self.State.Shop), open(self.State.Factory)))\n"
                              "end\n");
    const RunResult result =
        run.Run({"PluginEngineSim/TurnReport=1", "Game/RandomSeed=88", "Game/CityScripts=Data/Level/Sample",
                 "Application/ScreenWidth=320", "Application/ScreenHeight=240", "Platform/QuitAfterTurns=72"});
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    std::vector<std::string> lines;
    std::map<long, InBusiness> closed; // by the month closed
    std::istringstream output(result.m_sOutput);
    std::string line;
    while (std::getline(output, line))
    {
        if (line.rfind("Year ", 0) == 0)
            lines.push_back(line + "\n");
        else if (line.rfind("in business at turn ", 0) == 0)
            closed[Figure(line, "turn ") - 1] = InBusiness{Figure(line, "Shop "), Figure(line, "Factory ")};
    }
    ASSERT_EQ(72u, lines.size()) << result.m_sOutput;
    std::string year;
    for (size_t i = 0; i < 12; ++i)
        year += lines[i];
    EXPECT_EQ(ReadFile(k_Golden), year);
    for (long month = 13; month <= 72; ++month)
    {
        SCOPED_TRACE(testing::Message() << lines[(size_t)month - 1]);
        ASSERT_EQ(1u, closed.count(month)) << "no firm statistics at the close of month " << month;
        EXPECT_LE(1, closed[month].m_iShops) << "month " << month;
        EXPECT_LE(1, closed[month].m_iFactories) << "month " << month;
    }
    const std::string& last = lines[71];
    EXPECT_LE(10 * Figure(last, "jobless "), 3 * Citizens(last)) << last;
    EXPECT_LT(0, Citizens(last)) << last;
    EXPECT_LE(Figure(lines[35], "residences "), Figure(last, "residences ")) << lines[35] << last;
}
} // namespace sample_city_six_years
