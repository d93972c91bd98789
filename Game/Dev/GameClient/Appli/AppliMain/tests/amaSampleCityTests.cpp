// The sample city the run command plays, run by the game itself: its files load
// without an Error, twelve months give the golden month lines, six years keep a shop,
// a factory and work for the town, a city saved at month six, nine or eleven goes on in
// a fresh process as the straight run does, two runs save the same bytes, and a missing
// or damaged sample file is named, left out and reported in the exit code. TF_UPDATE_GOLDEN=1 rewrites the golden file.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/tfXvfbDisplay.h"
#include "amaProcessRun.h"
#include "amaSaveDiff.h"

namespace
{
const fs::path k_SampleFolder = fs::path("Data/Level/Sample");
const std::string k_SampleGolden =
    std::string(TF_SOURCE_DIR) + "/Game/Dev/GameClient/Appli/AppliMain/tests/data/sample_city_months.txt";
const std::vector<std::string> k_SampleRun = {"PluginEngineSim/TurnReport=1", "Game/RandomSeed=88",
                                              "Game/CityScripts=Data/Level/Sample"};
// The months do not depend on the window: a small one keeps the frames that nobody looks at
// cheap on a software renderer (the ground alone costs about a third more at desktop size).
const std::vector<std::string> k_SmallFrame = {"Application/ScreenWidth=320", "Application/ScreenHeight=240"};

std::vector<std::string> SampleArguments(u32 months, const std::vector<std::string>& more = {}, bool smallFrame = true)
{
    std::vector<std::string> arguments = k_SampleRun;
    if (smallFrame)
        arguments.insert(arguments.end(), k_SmallFrame.begin(), k_SmallFrame.end());
    arguments.push_back("Platform/QuitAfterTurns=" + std::to_string(months));
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::string JoinedLines(const std::vector<std::string>& lines, size_t first, size_t count)
{
    std::string out;
    for (size_t i = first; i < first + count && i < lines.size(); ++i)
        out += lines[i];
    return out;
}

// The log's Error lines (the log files' type column).
std::vector<std::string> ErrorLines(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("\tError") != std::string::npos)
            out.push_back(line);
    return out;
}

// A figure of a month line: the number after the label.
u32 Figure(const std::string& line, const std::string& label)
{
    const size_t at = line.find(label);
    return at == std::string::npos ? 0u : (u32)std::stoul(line.substr(at + label.size()));
}

// A money figure of a month line (cash, income, expenses).
f64 Money(const std::string& line, const std::string& label)
{
    const size_t at = line.find(label);
    return at == std::string::npos ? 0.0 : std::stod(line.substr(at + label.size()));
}

// A money figure of a month line in whole cents, read from its digits ("-12.05" is -1205).
s64 Cents(const std::string& line, const std::string& label)
{
    const size_t at = line.find(label);
    if (at == std::string::npos)
        return 0;
    size_t i = at + label.size();
    const bool negative = i < line.size() && line[i] == '-';
    if (negative)
        ++i;
    s64 cents = 0;
    u32 decimals = 0;
    bool point = false;
    for (; i < line.size() && (std::isdigit((unsigned char)line[i]) || (line[i] == '.' && !point)); ++i)
    {
        if (line[i] == '.')
            point = true;
        else
        {
            cents = cents * 10 + (line[i] - '0');
            decimals += point ? 1u : 0u;
        }
    }
    EXPECT_EQ(2u, decimals) << line;
    return negative ? -cents : cents;
}

u32 Citizens(const std::string& line)
{
    return Figure(line, "R1 ") + Figure(line, "R2 ") + Figure(line, "R3 ") + Figure(line, "R4 ");
}

// The number inside the first <tag>...</tag> of a text, 0 without one.
f64 Element(const std::string& text, const std::string& tag)
{
    const size_t at = text.find("<" + tag + ">");
    return at == std::string::npos ? 0.0 : std::stod(text.substr(at + tag.size() + 2));
}

// With TF_UPDATE_GOLDEN set the golden file is written from the lines; otherwise compared.
void RewriteOrCompareSampleMonths(const std::vector<std::string>& lines)
{
    const std::string text = JoinedLines(lines, 0, lines.size());
    if (std::getenv("TF_UPDATE_GOLDEN"))
    {
        WriteFile(k_SampleGolden, text);
        return;
    }
    const std::string golden = ReadFile(k_SampleGolden);
    EXPECT_FALSE(golden.empty()) << k_SampleGolden;
    EXPECT_EQ(golden, text);
}

ProcessRun SampleRun(const std::string& name)
{
    ProcessRun run(name);
    run.CopyData();
    return run;
}

// The run's copy of the sample's firm script, whose statistics callback also runs the given Lua
// lines (self is the FIRMS table) after its own work.
void PrintFromTheFirmScript(const ProcessRun& run, const std::string& lines)
{
    const fs::path script = run.GetInstall() / k_SampleFolder / "Firms.lua";
    const std::string firms = ReadFile(script);
    ASSERT_NE(std::string::npos, firms.find("function FIRMS:OnUpdateFirmsStats()")) << firms;
    WriteFile(script, firms +
                          "\nlocal update = FIRMS.OnUpdateFirmsStats\n"
                          "function FIRMS:OnUpdateFirmsStats()\n"
                          "\tupdate(self)\n" +
                          lines + "end\n");
}
} // namespace

// Every Error line of a sample run that names a sample file, a scene-creation entry
// or a script: none.
TEST(SampleCity, EveryDataFileLoadsWithNoError)
{
    ProcessRun run = SampleRun("sample_city_files");
    const RunResult result = run.Run(SampleArguments(1));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_NE(std::string::npos,
              result.m_sLog.find("Game/StartCity: creating the city of \"Data/Level/Sample/City.cfg\""));
    for (const std::string& line : ErrorLines(result.m_sLog))
    {
        EXPECT_EQ(std::string::npos, line.find("Sample")) << line;
        EXPECT_EQ(std::string::npos, line.find("Scene creation")) << line;
        EXPECT_EQ(std::string::npos, line.find("SCRIPT")) << line;
        EXPECT_EQ(std::string::npos, line.find("Lua")) << line;
    }
    // Each class file of the city is named by the city file.
    const std::string city = ReadFile(run.GetInstall() / k_SampleFolder / "City.cfg");
    size_t classes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(run.GetInstall() / k_SampleFolder / "Buildings"))
    {
        ++classes;
        EXPECT_NE(std::string::npos, city.find("Buildings/" + entry.path().filename().string())) << entry.path();
    }
    EXPECT_EQ(10u, classes);
    // The bus line's classes are the shipped ones, and its stops' track pattern too.
    for (const char* route :
         {"Data/Design/Route/BusStop.class", "Data/Design/Route/BusTerminus.class", "Data/Level/Sample/BusLine.class"})
    {
        EXPECT_NE(std::string::npos, city.find(route)) << route;
        EXPECT_TRUE(fs::exists(run.GetInstall() / route)) << route;
    }
    EXPECT_NE(std::string::npos, ReadFile(run.GetInstall() / "Data/Config/SimTracks.cfg").find("BusStop"));
    // The road classes and junction of the grid give no layout or pattern Error either.
    for (const std::string& line : ErrorLines(result.m_sLog))
    {
        EXPECT_EQ(std::string::npos, line.find("r_Road")) << line;
        EXPECT_EQ(std::string::npos, line.find("SIMLAYOUT")) << line;
        EXPECT_EQ(std::string::npos, line.find("SimTransport")) << line;
        EXPECT_EQ(std::string::npos, line.find("Route/")) << line;
        EXPECT_EQ(std::string::npos, line.find("BusStop")) << line;
        EXPECT_EQ(std::string::npos, line.find("bus line")) << line;
    }
}

// The shipped settings start the sample city; its objects stand as planned.
TEST(SampleCity, ShippedStartCityIsTheSampleWithItsPlannedBuildings)
{
    ProcessRun run = SampleRun("sample_city_counts");
    const RunResult result = run.Run(SampleArguments(2));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    // The shop, the factory, the town hall, the three bus stops and the bus terminus
    // stand; the twenty-seven zones (seventeen residential, five commercial and five
    // industrial) stay plots.
    EXPECT_NE(std::string::npos, result.m_sLog.find("Game/StartCity: 7 buildings of the city placed")) << result.m_sLog;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("could not be made")) << result.m_sLog;
    // Ten roads of four blocks each, cut at the 25 crossings, corners and ends of the
    // grid; the twenty-seven zone plots and the seven buildings, whose doors reach the road.
    EXPECT_NE(std::string::npos,
              result.m_sLog.find("Game/StartCity: 40 road pieces, 25 junctions, 34 buildings, 34 of them reach a road"))
        << result.m_sLog;
    // One bus line calls at the three stops and the terminus.
    EXPECT_NE(std::string::npos, result.m_sLog.find("Game/StartCity: 1 transit lines calling at 4 stops"))
        << result.m_sLog;
    const std::vector<std::string> lines = MonthLines(result.m_sOutput);
    ASSERT_EQ(2u, lines.size()) << result.m_sOutput;
    // Every road piece carries traffic lanes.
    EXPECT_EQ(40u, Figure(lines[1], "traffic ")) << lines[1];
    // The shop, the factory, the town hall and the four buildings of the bus company.
    EXPECT_EQ(7u, Figure(lines[1], "firms ")) << lines[1];
    // The line's first turn found its stops' gates and routed its three legs over the
    // roads; the terminus puts it in service. Along the grid from (-150, 100) to
    // (-50, -100), (50, -100) and (150, 100) the legs run more than 600 m.
    EXPECT_EQ(1u, Figure(lines[0], "transit lines ")) << lines[0];
    EXPECT_EQ(4u, Figure(lines[1], "stops ")) << lines[1];
    EXPECT_EQ(1u, Figure(lines[1], "in service ")) << lines[1];
    EXPECT_LT(600u, Figure(lines[1], "length ")) << lines[1];
    EXPECT_GT(1000u, Figure(lines[1], "length ")) << lines[1];
}

TEST(SampleCity, TwelveMonthsHeadlessGiveTheGoldenMonthLines)
{
    ProcessRun run = SampleRun("sample_city_year");
    const RunResult result = run.Run(SampleArguments(12, {"Game/SaveCityAtQuit=Sample.sav"}));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    const std::vector<std::string> lines = MonthLines(result.m_sOutput);
    ASSERT_EQ(12u, lines.size()) << result.m_sOutput;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        char date[32];
        std::snprintf(date, sizeof(date), "Year 1 month %02u: ", (unsigned)(i + 1));
        EXPECT_EQ(0u, lines[i].rfind(date, 0)) << lines[i];
    }
    // Citizens arrived and took homes; the firms are in business.
    const std::string& last = lines.back();
    EXPECT_GT(Figure(last, "R1 ") + Figure(last, "R2 ") + Figure(last, "R3 ") + Figure(last, "R4 "), 0u) << last;
    EXPECT_GT(Figure(last, "residences "), 0u) << last;
    // The shop, the factory and the town hall give some of them jobs.
    const u32 citizens = Figure(last, "R1 ") + Figure(last, "R2 ") + Figure(last, "R3 ") + Figure(last, "R4 ");
    EXPECT_LT(Figure(last, "jobless "), citizens) << last;
    EXPECT_GT(Figure(last, "firms "), 0u) << last;
    EXPECT_EQ(0u, Figure(last, "active ")) << last; // the count after "active": none bankrupt
    // The bus line runs the whole year.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(1u, Figure(lines[i], "in service ")) << lines[i];
    EXPECT_NE(std::string::npos, result.m_sOutput.find("The city is saved to Sample.sav")) << result.m_sOutput;
    EXPECT_TRUE(fs::exists(run.GetInstall() / "Sample.sav"));
    RewriteOrCompareSampleMonths(lines);
}

// The month lines of the sample show the city account at work: each line is its month's
// close, so the first already books that month's expenses (the town hall's salaries, the
// roads' and the bus line's upkeep) and its citizens' tax; the income of a month whose
// citizens at its close are those at the close of the month before is at least the
// citizens' tax on their salaries at the shipped rates (the rest is the firms' profit tax),
// the cash of every month moves by its income minus its expenses to the cent, no more
// citizens are jobless than there are citizens above the jobs of their level in the
// shop, the factory and the town hall (the firms of the zones add jobs), the cash
// never goes below 0 and the bus line has riders in at least 9 of the 12 months.
TEST(SampleCity, MonthLinesShowTheRulesAtWork)
{
    ProcessRun run = SampleRun("sample_city_rules");
    const RunResult result = run.Run(SampleArguments(12));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    const std::vector<std::string> lines = MonthLines(result.m_sOutput);
    ASSERT_EQ(12u, lines.size()) << result.m_sOutput;
    // The shipped rates and standard salaries, by richness level.
    const std::string city = ReadFile(run.GetInstall() / "Data/Design/Budget/City.xml");
    const char* cultures[] = {"Labourer", "Artisan", "Manager", "Patron"};
    f64 rate[4], salary[4];
    for (u32 r = 0; r < 4; ++r)
    {
        rate[r] = Element(city, "OnCitizenSalaryR" + std::to_string(r + 1));
        const std::string culture =
            ReadFile(run.GetInstall() / "Data/Design/Culture" / (std::string(cultures[r]) + ".xml"));
        ASSERT_EQ((f64)(r + 1), Element(culture, "Richness")) << cultures[r];
        salary[r] = Element(culture, "StandardSalary");
        ASSERT_LT(0.0, rate[r] * salary[r]) << cultures[r];
    }
    // The jobs of each level in the shop, the factory and the town hall.
    f64 jobs[4] = {};
    for (const char* building : {"Shop", "Factory", "TownHall"})
    {
        const std::string text =
            ReadFile(run.GetInstall() / k_SampleFolder / "Buildings" / (std::string(building) + ".class"));
        for (u32 r = 0; r < 4; ++r)
            jobs[r] += Element(text.substr(text.find("<MaxJobPerCulture>")), cultures[r]);
    }
    // The first month's close: the citizens who arrived in it paid their tax, the city paid its
    // first month of salaries and upkeep.
    EXPECT_LT(0.0, Money(lines[0], "income ")) << lines[0];
    EXPECT_LT(0.0, Money(lines[0], "expenses ")) << lines[0];
    u32 settled = 0;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        const std::string& before = lines[i - 1];
        f64 tax = 0.0, above = 0.0;
        bool same = true;
        for (u32 r = 0; r < 4; ++r)
        {
            const std::string label = "R" + std::to_string(r + 1) + " ";
            const f64 citizens = Figure(line, label);
            tax += citizens * salary[r] * rate[r] / 100.0;
            above += citizens > jobs[r] ? citizens - jobs[r] : 0.0;
            same = same && Figure(before, label) == Figure(line, label);
        }
        // The income is the mean of the turn's computations; with the citizens of the
        // month before all through the turn, the part above their tax is the firms'
        // profit tax, never below 0.
        if (same)
        {
            ++settled;
            EXPECT_LE(-0.005, Money(line, "income ") - tax) << before << line;
        }
        EXPECT_LE((f64)Figure(line, "jobless "), above) << line;
        EXPECT_LT(0.0, Money(line, "expenses ")) << line;
        // The sample pays its way: its cash stays above 0 all year.
        EXPECT_LT(0.0, Money(line, "cash ")) << line;
        // The cash moved by the income minus the expenses the line shows.
        EXPECT_EQ(Cents(before, "cash ") + Cents(line, "income ") - Cents(line, "expenses "), Cents(line, "cash "))
            << before << line;
    }
    EXPECT_LE(1u, settled);
    // Citizens take the bus line to work: it has riders in most months.
    u32 ridden = 0;
    for (const std::string& line : lines)
        ridden += Figure(line, "riders ") > 0 ? 1u : 0u;
    EXPECT_LE(9u, ridden) << JoinedLines(lines, 0, lines.size());
}

// Three years of the sample city: it keeps growing (citizens in at least 24 of the
// 35 month-to-month steps), its firms grow into the commercial and industrial zones
// so that under a quarter of the citizens are jobless at the end, the bus line's
// riders grow with the citizens who work, the income overtakes the expenses in the
// second year and stays above, the cash never falls below 0, and in every month the
// cash moved by the line's income minus its expenses to the cent. Its first year is
// the golden year.
TEST(SampleCity, ThreeYearsKeepGrowingAndEveryMonthAddsUp)
{
    ProcessRun run = SampleRun("sample_city_three_years");
    const RunResult result = run.Run(SampleArguments(36));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    const std::vector<std::string> lines = MonthLines(result.m_sOutput);
    ASSERT_EQ(36u, lines.size()) << result.m_sOutput;
    const std::string all = JoinedLines(lines, 0, lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        char date[32];
        std::snprintf(date, sizeof(date), "Year %u month %02u: ", (unsigned)(i / 12 + 1), (unsigned)(i % 12 + 1));
        EXPECT_EQ(0u, lines[i].rfind(date, 0)) << lines[i];
    }
    if (!std::getenv("TF_UPDATE_GOLDEN"))
    {
        EXPECT_EQ(ReadFile(k_SampleGolden), JoinedLines(lines, 0, 12));
    }
    // Every month, not a sample of them: the line's cash is the month before's plus its
    // income minus its expenses, in whole cents.
    for (size_t i = 1; i < lines.size(); ++i)
    {
        EXPECT_EQ(Cents(lines[i - 1], "cash ") + Cents(lines[i], "income ") - Cents(lines[i], "expenses "),
                  Cents(lines[i], "cash "))
            << lines[i - 1] << lines[i];
        EXPECT_LE(0, Cents(lines[i], "cash ")) << lines[i];
    }
    u32 grew = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        grew += Citizens(lines[i]) > Citizens(lines[i - 1]) ? 1u : 0u;
    EXPECT_LE(24u, grew) << all;
    const std::string& last = lines.back();
    EXPECT_LT(4u * Figure(last, "jobless "), Citizens(last)) << last;
    EXPECT_EQ(0u, Figure(last, "active ")) << last; // none bankrupt
    // The riders grow with the citizens who work: more workers at the end of each year
    // than at the end of the year before, and more riders at the end than at the end of
    // the first and of the second year.
    for (size_t i : {11u, 23u})
    {
        const std::string& now = lines[i];
        const std::string& later = lines[i + 12];
        EXPECT_LT(Citizens(now) - Figure(now, "jobless "), Citizens(later) - Figure(later, "jobless ")) << now << later;
        EXPECT_LT(Figure(now, "riders "), Figure(last, "riders ")) << now << last;
    }
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LT(0u, Figure(lines[i], "riders ")) << lines[i];
    // The first month from which the income stays above the expenses lies in the second year.
    size_t above = lines.size();
    while (above > 0 && Cents(lines[above - 1], "income ") > Cents(lines[above - 1], "expenses "))
        --above;
    EXPECT_LE(12u, above) << all;
    EXPECT_GT(24u, above) << all;
}

// Six years of the sample city: its first year is the golden year, a shop and a factory are in
// business in every month from the second year on (a firm type left without one draws one
// again), at the close of the sixth year at most three in ten citizens are jobless (the jobless
// above a quarter of the town leave it) and the town has kept the residences it had after three
// years. The run's copy of the sample's firm script prints, at each month's close, the firms in
// business of the two firm types as the firm statistics give them to it. It takes seconds.
TEST(SampleCity, SixYearsKeepAShopAndAFactoryAndWorkForTheTown)
{
    ProcessRun run = SampleRun("sample_city_six_years");
    // The statistics pass of a turn's first step follows the close of the turn before.
    ASSERT_NO_FATAL_FAILURE(
        PrintFromTheFirmScript(run, "\tlocal function open(s)\n"
                                    "\t\treturn (s.NbFirmsInActivity or 0) - (s.NbFirmsInConstruction or 0)\n"
                                    "\tend\n"
                                    "\tprint(string.format(\"in business at turn %d: Shop %d Factory %d\",\n"
                                    "\t\tCity:GetCurrentTurn(), open(self.State.Shop), open(self.State.Factory)))\n"));
    const RunResult result = run.Run(SampleArguments(72));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    const std::vector<std::string> lines = MonthLines(result.m_sOutput);
    ASSERT_EQ(72u, lines.size()) << result.m_sOutput;
    if (!std::getenv("TF_UPDATE_GOLDEN"))
    {
        EXPECT_EQ(ReadFile(k_SampleGolden), JoinedLines(lines, 0, 12));
    }
    // Shops and factories in business by the month closed.
    std::map<u32, std::pair<u32, u32>> open;
    std::istringstream output(result.m_sOutput);
    std::string line;
    while (std::getline(output, line))
        if (line.rfind("in business at turn ", 0) == 0)
            open[Figure(line, "turn ") - 1] = {Figure(line, "Shop "), Figure(line, "Factory ")};
    for (u32 month = 13; month <= 72; ++month)
    {
        SCOPED_TRACE(lines[month - 1]);
        ASSERT_EQ(1u, open.count(month)) << "no firm statistics at the close of month " << month;
        EXPECT_LE(1u, open[month].first) << "no shop in business in month " << month;
        EXPECT_LE(1u, open[month].second) << "no factory in business in month " << month;
    }
    const std::string& last = lines[71];
    EXPECT_LT(0u, Citizens(last)) << last;
    EXPECT_LE(10u * Figure(last, "jobless "), 3u * Citizens(last)) << last;
    EXPECT_LE(Figure(lines[35], "residences "), Figure(last, "residences ")) << lines[35] << last;
}

// A city saved by the game before the subsidy of a public building went on the upkeep
// line: its city account holds a category "PUBLIC_SERVICE" of its own. It loads, its
// amount is moved under UPKEEP/PUBLIC_SERVICE with an Info line, and the city saved
// again holds no such category: loading that save moves nothing.
TEST(SampleCity, OldSaveWithTheSubsidyCategoryMovesItUnderUpkeepOnce)
{
    // A run of the sample whose log takes the simulation's Info lines, with a save to load.
    auto Prepared = [](const char* name, const fs::path& save) {
        ProcessRun run = SampleRun(name);
        fs::copy_file(save, run.GetInstall() / "Load.sav");
        const fs::path config = run.GetInstall() / "LogConfig.cfg";
        std::string log = ReadFile(config);
        const size_t end = log.find("</LogConfig>");
        EXPECT_NE(std::string::npos, end);
        if (end != std::string::npos)
            log.insert(end, "\t<Line ModuleName=\"SIM\" TypeMask=\"ALL\" LogDesc=\"Default\" />\n");
        WriteFile(config, log);
        return run;
    };
    const std::string moved = "scCityAccount::Serialize: the saved category <PUBLIC_SERVICE> (";
    const std::string where = ") is moved under UPKEEP/PUBLIC_SERVICE, where the city books that subsidy now";

    ProcessRun run =
        Prepared("sample_city_old_subsidy", fs::path(TF_SOURCE_DIR) / "Game/Dev/GameClient/Appli/AppliMain/tests/data" /
                                                "sample_city_old_subsidy_category.sav");
    const RunResult first = run.Run(SampleArguments(2, {"Game/LoadCity=Load.sav", "Game/SaveCityAtQuit=New.sav"}));
    ASSERT_EQ(0, first.m_iExitCode) << first.m_sConsole;
    const size_t at = first.m_sLog.find(moved);
    ASSERT_NE(std::string::npos, at) << first.m_sLog;
    EXPECT_EQ(std::string::npos, first.m_sLog.find(moved, at + 1)) << first.m_sLog;
    // The amount moved, in the same line: the town hall's subsidy of the saved turn.
    const size_t close = first.m_sLog.find(where, at);
    ASSERT_NE(std::string::npos, close) << first.m_sLog;
    EXPECT_LT(0.0, std::stod(first.m_sLog.substr(at + moved.size(), close - at - moved.size())));
    EXPECT_EQ(std::string::npos, first.m_sLog.find("are damaged")) << first.m_sLog;
    const std::vector<std::string> lines = MonthLines(first.m_sOutput);
    ASSERT_EQ(2u, lines.size()) << first.m_sOutput;
    // The month played after the load adds up as the others do.
    EXPECT_EQ(Cents(lines[0], "cash ") + Cents(lines[1], "income ") - Cents(lines[1], "expenses "),
              Cents(lines[1], "cash "))
        << lines[0] << lines[1];
    EXPECT_LT(0, Cents(lines[1], "expenses ")) << lines[1];

    ASSERT_TRUE(fs::exists(run.GetInstall() / "New.sav"));
    ProcessRun next = Prepared("sample_city_old_subsidy_again", run.GetInstall() / "New.sav");
    const RunResult again = next.Run(SampleArguments(1, {"Game/LoadCity=Load.sav"}));
    ASSERT_EQ(0, again.m_iExitCode) << again.m_sConsole;
    EXPECT_EQ(1u, MonthLines(again.m_sOutput).size()) << again.m_sOutput;
    EXPECT_EQ(std::string::npos, again.m_sLog.find(moved)) << again.m_sLog;
}

// The factory makes goods and the shop buys them and sells food: from the third month
// on both sell something every month. The run's copy of the sample's firm script also
// prints the sales of the two firm types as the firm statistics give them to it.
TEST(SampleCity, TheShopAndTheFactorySellEveryMonth)
{
    ProcessRun run = SampleRun("sample_city_sales");
    ASSERT_NO_FATAL_FAILURE(
        PrintFromTheFirmScript(run, "\tprint(string.format(\"firm sales Shop %.2f Factory %.2f\",\n"
                                    "\t\tself.State.Shop.Sales or -1, self.State.Factory.Sales or -1))\n"));
    const RunResult result = run.Run(SampleArguments(12));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    ASSERT_EQ(12u, MonthLines(result.m_sOutput).size()) << result.m_sOutput;
    std::vector<std::string> sales;
    std::istringstream lines(result.m_sOutput);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("firm sales ", 0) == 0)
            sales.push_back(line);
    // One line a month from the first statistics pass on.
    ASSERT_LE(10u, sales.size()) << result.m_sOutput;
    for (size_t i = 2; i < sales.size(); ++i)
    {
        EXPECT_LT(0.0, Money(sales[i], "Shop ")) << sales[i];
        EXPECT_LT(0.0, Money(sales[i], "Factory ")) << sales[i];
    }
}

// The sample's hard setting: a shop with nobody in the town to staff it or buy from
// it sells nothing, is in deficit every month and, once past its first months, goes
// bankrupt by the firm rules and the sample's firm script; the month line says so and
// the bankrupt shop stays bankrupt.
TEST(SampleCity, HardSettingShopThatCannotSellGoesBankrupt)
{
    ProcessRun run = SampleRun("sample_city_hard");
    const RunResult result = run.Run(SampleArguments(12, {"Game/StartCity=Data/Level/Sample/Hard.cfg"}));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_NE(std::string::npos,
              result.m_sLog.find("Game/StartCity: creating the city of \"Data/Level/Sample/Hard.cfg\""));
    const std::vector<std::string> lines = MonthLines(result.m_sOutput);
    ASSERT_EQ(12u, lines.size()) << result.m_sOutput;
    // The shop opens in the second month and is in business, unstaffed, for at least
    // its too-young months (5 turns); no profit tax comes from it.
    EXPECT_EQ(1u, Figure(lines[1], "firms ")) << lines[1];
    size_t failed = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(0u, Figure(lines[i], "residences ")) << lines[i];
        EXPECT_EQ(0.0, Money(lines[i], "income ")) << lines[i];
        if (failed == lines.size() && Figure(lines[i], "active ") == 1u)
            failed = i;
    }
    ASSERT_GT(lines.size(), failed) << "the shop never went bankrupt";
    EXPECT_LE(6u, failed) << lines[failed];
    for (size_t i = failed; i < lines.size(); ++i)
    {
        EXPECT_NE(std::string::npos, lines[i].find("firms 0 active 1 bankrupt")) << lines[i];
    }
}

// Six months, a save, six more in a fresh process from the save: the same last six
// lines and the same final save as twelve straight months; two straight runs save
// the same bytes.
TEST(SampleCity, SavedAtMonthSixGoesOnAsTheStraightRunAndRunsRepeatByteForByte)
{
    ProcessRun straight = SampleRun("sample_city_straight");
    const RunResult all = straight.Run(SampleArguments(12, {"Game/SaveCityAtQuit=Sample.sav"}));
    ASSERT_EQ(0, all.m_iExitCode) << all.m_sConsole;
    const std::vector<std::string> lines = MonthLines(all.m_sOutput);
    ASSERT_EQ(12u, lines.size()) << all.m_sOutput;

    ProcessRun again = SampleRun("sample_city_again");
    const RunResult repeat = again.Run(SampleArguments(12, {"Game/SaveCityAtQuit=Sample.sav"}));
    ASSERT_EQ(0, repeat.m_iExitCode) << repeat.m_sConsole;
    EXPECT_EQ(JoinedLines(lines, 0, 12), JoinedLines(MonthLines(repeat.m_sOutput), 0, 12));
    const fs::path saved = straight.GetInstall() / "Sample.sav";
    ASSERT_TRUE(fs::exists(saved));
    // The same city, byte for byte; each pack carries the recording of its own run (signed
    // with its home's key, so the recordings themselves differ between homes).
    EXPECT_EQ("", amaFirstSaveDifference(saved.string(), (again.GetInstall() / "Sample.sav").string()));
    EXPECT_NE(std::string::npos, amaReadSaveEntry(saved.string(), "commands.xml").find("<Header>"));

    ProcessRun first = SampleRun("sample_city_first_half");
    const RunResult half = first.Run(SampleArguments(6, {"Game/SaveCityAtQuit=Half.sav"}));
    ASSERT_EQ(0, half.m_iExitCode) << half.m_sConsole;
    EXPECT_EQ(JoinedLines(lines, 0, 6), JoinedLines(MonthLines(half.m_sOutput), 0, 6));
    ProcessRun second = SampleRun("sample_city_second_half");
    fs::copy_file(first.GetInstall() / "Half.sav", second.GetInstall() / "Half.sav");
    const RunResult rest = second.Run(SampleArguments(6, {"Game/LoadCity=Half.sav", "Game/SaveCityAtQuit=Sample.sav"}));
    ASSERT_EQ(0, rest.m_iExitCode) << rest.m_sConsole;
    const std::vector<std::string> carried = MonthLines(rest.m_sOutput);
    ASSERT_EQ(6u, carried.size()) << rest.m_sOutput;
    EXPECT_EQ(JoinedLines(lines, 6, 6), JoinedLines(carried, 0, 6));
    // The loaded city kept its bus line: in service over the same legs, at its stops.
    EXPECT_EQ(1u, Figure(carried[0], "in service ")) << carried[0];
    EXPECT_EQ(4u, Figure(carried[0], "stops ")) << carried[0];
    EXPECT_LT(0u, Figure(carried[0], "length ")) << carried[0];
    EXPECT_EQ(Figure(lines[5], "length "), Figure(carried[0], "length ")) << carried[0];
    // The city saved after the load is the straight run's, byte for byte.
    const fs::path split = second.GetInstall() / "Sample.sav";
    EXPECT_EQ("", amaFirstSaveDifference(saved.string(), split.string()));
    // It carries the recording made since the load.
    EXPECT_NE(std::string::npos, amaReadSaveEntry(split.string(), "commands.xml").find("<Header>"));
}

namespace
{
// The month lines of the sample city played `months` months straight.
std::vector<std::string> StraightMonths(const std::string& name, u32 months)
{
    ProcessRun straight = SampleRun(name + "_straight");
    const RunResult all = straight.Run(SampleArguments(months));
    EXPECT_EQ(0, all.m_iExitCode) << all.m_sConsole;
    const std::vector<std::string> lines = MonthLines(all.m_sOutput);
    EXPECT_EQ(months, lines.size()) << all.m_sOutput;
    return lines;
}

// The month lines after a load: the city played `saved` months and saved, then loaded in a
// fresh process and played on to `months`.
std::vector<std::string> MonthsAfterALoad(const std::string& name, u32 saved, u32 months)
{
    ProcessRun first = SampleRun(name + "_first");
    const RunResult before = first.Run(SampleArguments(saved, {"Game/SaveCityAtQuit=Part.sav"}));
    EXPECT_EQ(0, before.m_iExitCode) << before.m_sConsole;
    ProcessRun second = SampleRun(name + "_second");
    fs::copy_file(first.GetInstall() / "Part.sav", second.GetInstall() / "Part.sav");
    const RunResult rest = second.Run(SampleArguments(months - saved, {"Game/LoadCity=Part.sav"}));
    EXPECT_EQ(0, rest.m_iExitCode) << rest.m_sConsole;
    const std::vector<std::string> carried = MonthLines(rest.m_sOutput);
    EXPECT_EQ(months - saved, carried.size()) << rest.m_sOutput;
    return carried;
}
} // namespace

// A city saved while a firm type's immigration counter stands between whole firms (the shops'
// and factories' quarter of a firm a month) goes on from that counter when loaded: saved after
// 9 or 11 months, the months after the load are the straight run's, where the loaded city
// started its counters over and drew its next firm months late before.
TEST(SampleCity, SavedBetweenTwoFirmsDrawnGoesOnAsTheStraightRun)
{
    const std::vector<std::string> lines = StraightMonths("sample_city_firms", 14);
    ASSERT_EQ(14u, lines.size());
    for (const u32 months : {9u, 11u})
    {
        SCOPED_TRACE(months);
        const std::vector<std::string> carried = MonthsAfterALoad("sample_city_firms", months, 14);
        ASSERT_EQ(14u - months, carried.size());
        for (u32 i = 0; i < carried.size(); ++i)
            EXPECT_EQ(lines[months + i], carried[i]);
    }
}

// A city saved while its bus line carries riders goes on with the line's legs in place: saved
// after 35 months, the first months after the load are the straight run's, where the loaded
// city's job searches found no bus legs until the line's next update and other citizens looked
// for work.
TEST(SampleCity, SavedWhileItsBusLineRunsGoesOnAsTheStraightRun)
{
    constexpr u32 k_Months = 37;
    constexpr u32 k_Saved = 35;
    const std::vector<std::string> lines = StraightMonths("sample_city_line", k_Months);
    ASSERT_EQ(k_Months, lines.size());
    const std::vector<std::string> carried = MonthsAfterALoad("sample_city_line", k_Saved, k_Months);
    ASSERT_EQ(k_Months - k_Saved, carried.size());
    // The line is in service in the month of the save.
    EXPECT_EQ(1u, Figure(lines[k_Saved - 1], "in service ")) << lines[k_Saved - 1];
    for (u32 i = 0; i < carried.size(); ++i)
        EXPECT_EQ(lines[k_Saved + i], carried[i]);
}

// A missing or damaged sample file is named in an Error, the city runs without that
// object and the exit code says so.
TEST(SampleCity, MissingOrDamagedSampleFileIsNamedAndTheRunEndsWithExitCodeThree)
{
    struct Row
    {
        const char* m_szName;
        const char* m_szFile;  // below the sample folder
        const char* m_szBytes; // null: the file is removed
        u32 m_uObjects;        // the city's entries that name the file
    };
    const Row rows[] = {
        {"missing class file", "Buildings/Shop.class", nullptr, 1},
        {"class file that is no XML", "Buildings/Factory.class", "<Prototype><Entity><Type>BUILDING", 1},
        {"empty zone class file (the four plots of the level)", "Buildings/ZoneR2.class", "", 4},
        {"missing road class file", "Buildings/Avenue.class", nullptr, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run = SampleRun("sample_city_damaged");
        const fs::path file = run.GetInstall() / k_SampleFolder / row.m_szFile;
        if (row.m_szBytes)
            WriteFile(file, row.m_szBytes);
        else
            fs::remove(file);
        const RunResult result = run.Run(SampleArguments(2));
        EXPECT_EQ(3, result.m_iExitCode) << result.m_sConsole;
        const std::string named =
            std::string("Scene creation: the entity <Data/Level/Sample/") + row.m_szFile + "> could not be made";
        EXPECT_NE(std::string::npos, result.m_sConsole.find(named)) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find(std::to_string(row.m_uObjects) + " objects of the city"))
            << result.m_sConsole;
        // The rest of the city runs its months.
        EXPECT_EQ(2u, MonthLines(result.m_sOutput).size()) << result.m_sOutput;
    }
}

// A placement of the city file that does not read (a road point off the map, a
// facing of no length) is named with its reason, that entry is left out, the rest
// of the city runs and the exit code says so.
TEST(SampleCity, DamagedPlacementInTheCityFileIsNamedAndLeftOut)
{
    const struct
    {
        const char* m_szName;
        const char* m_szFrom;
        const char* m_szTo;
        const char* m_szReason;
    } rows[] = {
        {"road point off the map", "Points=\"-200 -200 200 -200\"", "Points=\"-200 -200 2200 -200\"",
         "Points: a point outside the scene"},
        {"facing of no length", "Facing=\"0 -1\"", "Facing=\"0 0\"", "Facing: a direction of no length"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run = SampleRun("sample_city_placement");
        const fs::path file = run.GetInstall() / k_SampleFolder / "City.cfg";
        std::string city = ReadFile(file);
        const size_t at = city.find(row.m_szFrom);
        ASSERT_NE(std::string::npos, at);
        city.replace(at, std::strlen(row.m_szFrom), row.m_szTo);
        WriteFile(file, city);
        const RunResult result = run.Run(SampleArguments(2));
        EXPECT_EQ(3, result.m_iExitCode) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find(row.m_szReason)) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find("1 objects of the city")) << result.m_sConsole;
        EXPECT_EQ(2u, MonthLines(result.m_sOutput).size()) << result.m_sOutput;
    }
}

// The bus line's links in the city file: a stop Id that names no entry, an Id given
// twice, a stop that is no stop building or a road, a stop class file missing. Each is named
// with its reason, the line goes without those stops (or is left out), the rest of
// the city runs and the exit code says so.
TEST(SampleCity, DamagedBusLineLinksAreNamedAndLeftOut)
{
    struct Edit
    {
        const char* m_szFrom;
        const char* m_szTo;
    };
    const struct
    {
        const char* m_szName;
        std::vector<Edit> m_vEdits;
        const char* m_szRemoved; // a file removed, or null
        const char* m_szReason;
        const char* m_szLines; // the logged transit lines and their stops
        u32 m_uMissing;
    } rows[] = {
        {"stop Id of no entry",
         {{"Stops=\"Homes Shop", "Stops=\"Homes Depot"}},
         nullptr,
         "Stops: <Depot> is the Id of no earlier entry",
         "0 transit lines calling at 0 stops",
         1},
        {"Id given twice",
         {{"Id=\"Shop\"", "Id=\"Homes\""}},
         nullptr,
         "Id: given to an earlier entry",
         "0 transit lines calling at 0 stops",
         2},
        {"stop that is no stop building",
         {{"<XML Position=\"-150 -115\"", "<XML Id=\"Store\" Position=\"-150 -115\""},
          {"Stops=\"Homes Shop", "Stops=\"Homes Store"}},
         nullptr,
         "Scene creation: the line <Data/Level/Sample/BusLine.class> cannot stop at "
         "<Data/Level/Sample/Buildings/Shop.class> (no stop building)",
         "1 transit lines calling at 0 stops",
         1},
        {"stop that is a road",
         {{"<XML Points=\"-200 -200 200 -200\"", "<XML Id=\"South\" Points=\"-200 -200 200 -200\""},
          {"Stops=\"Homes Shop", "Stops=\"Homes South"}},
         nullptr,
         "Scene creation: the line <Data/Level/Sample/BusLine.class> cannot stop at "
         "<Data/Design/Buildings/Construction/Road/r_Road.class> (a road)",
         "1 transit lines calling at 0 stops",
         1},
        {"missing stop class file",
         {},
         "Data/Design/Route/BusStop.class",
         "Scene creation: the line <Data/Level/Sample/BusLine.class> cannot stop at "
         "<Data/Design/Route/BusStop.class> (not made)",
         "1 transit lines calling at 0 stops",
         4},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run = SampleRun("sample_city_links");
        const fs::path file = run.GetInstall() / k_SampleFolder / "City.cfg";
        std::string city = ReadFile(file);
        for (const Edit& edit : row.m_vEdits)
        {
            const size_t at = city.find(edit.m_szFrom);
            ASSERT_NE(std::string::npos, at) << edit.m_szFrom;
            city.replace(at, std::strlen(edit.m_szFrom), edit.m_szTo);
        }
        WriteFile(file, city);
        if (row.m_szRemoved)
            fs::remove(run.GetInstall() / row.m_szRemoved);
        const RunResult result = run.Run(SampleArguments(2));
        EXPECT_EQ(3, result.m_iExitCode) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find(row.m_szReason)) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find(std::to_string(row.m_uMissing) + " objects of the city"))
            << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sLog.find(row.m_szLines)) << result.m_sLog;
        const std::vector<std::string> lines = MonthLines(result.m_sOutput);
        ASSERT_EQ(2u, lines.size()) << result.m_sOutput;
        // No line runs without its stops.
        EXPECT_EQ(0u, Figure(lines[1], "in service ")) << lines[1];
    }
}

// "Game/LoadCity" with a file that is no save, or a save of a later version, is
// refused with the loader's message and exit code 2.
TEST(SampleCity, LoadCityRefusedByTheLoaderEndsWithExitCodeTwo)
{
    struct Row
    {
        const char* m_szName;
        std::string m_sBytes;
        const char* m_szMessage;
    };
    // A plain save header: version, scene 0, the full-data flag, then zeros.
    auto header = [](u32 version) {
        std::string bytes;
        for (u32 value : {version, 0u})
            for (int i = 0; i < 4; ++i)
                bytes += (char)((value >> (8 * i)) & 0xFFu);
        return bytes + '\1' + std::string(64, '\0');
    };
    const Row rows[] = {
        {"later version", header(38), "File version <38> is newer than this game's <37>, it cannot be read"},
        {"no save", "Not a city at all, only a line of text.\n", "File version <"},
        {"empty", "", "Can't open"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run = SampleRun("sample_city_refused");
        WriteFile(run.GetInstall() / "Refused.sav", row.m_sBytes);
        const RunResult result = run.Run(SampleArguments(3, {"Game/LoadCity=Refused.sav"}));
        EXPECT_EQ(2, result.m_iExitCode) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find(row.m_szMessage)) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find("Game/LoadCity: the loader refused \"Refused.sav\""))
            << result.m_sConsole;
        EXPECT_TRUE(MonthLines(result.m_sOutput).empty()) << result.m_sOutput;
    }
}

// "Game/CityFolder" "Saves": the city is saved in the per-user saves folder, the run
// prints that path, and a later run loads the city from there by its name.
TEST(SampleCity, SavesFolderKeepsTheCityAndLoadsItBack)
{
    ProcessRun run = SampleRun("sample_city_saves_folder");
    const RunResult saved = run.Run(SampleArguments(2, {"Game/CityFolder=Saves", "Game/SaveCityAtQuit=Sample.sav"}));
    ASSERT_EQ(0, saved.m_iExitCode) << saved.m_sConsole;
    const fs::path file = run.GetHome() / "data/Kestrel Softworks/Townforge/Saves/Sample.sav";
    EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_FALSE(fs::exists(run.GetInstall() / "Sample.sav"));
    EXPECT_NE(std::string::npos, saved.m_sOutput.find("The city is saved to " + file.string())) << saved.m_sOutput;

    const RunResult loaded = run.Run(SampleArguments(1, {"Game/CityFolder=Saves", "Game/LoadCity=Sample.sav"}));
    ASSERT_EQ(0, loaded.m_iExitCode) << loaded.m_sConsole;
    const std::vector<std::string> lines = MonthLines(loaded.m_sOutput);
    ASSERT_EQ(1u, lines.size()) << loaded.m_sOutput;
    EXPECT_EQ(0u, lines[0].rfind("Year 1 month 03: ", 0)) << lines[0];
}

// The level of the sample city loads its own height and soil maps: a flat 2048 m
// square of 32 x 32 samples, with no Error naming the level or its maps.
TEST(SampleCity, LevelLoadsItsHeightAndSoilMaps)
{
    ProcessRun run = SampleRun("sample_city_level");
    const RunResult result = run.Run(SampleArguments(1));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_NE(
        std::string::npos,
        result.m_sLog.find(
            "Game/StartCity: the level's height map has 32 x 32 samples over 2048 x 2048 m, its soil map 32 x 32"))
        << result.m_sLog;
    // Its water record (a sea 4 m under the ground on every side, without an underwater texture).
    EXPECT_NE(std::string::npos, result.m_sLog.find("Game/StartCity: the level's water record has 126 bytes"))
        << result.m_sLog;
    for (const std::string& line : ErrorLines(result.m_sLog))
    {
        EXPECT_EQ(std::string::npos, line.find("slvCoLevel")) << line;
        EXPECT_EQ(std::string::npos, line.find("Level.class")) << line;
        EXPECT_EQ(std::string::npos, line.find(".map")) << line;
    }
    const std::string city = ReadFile(run.GetInstall() / k_SampleFolder / "City.cfg");
    EXPECT_NE(std::string::npos, city.find("<XML>Data/Level/Sample/Level.class</XML>"));
    const std::string level = ReadFile(run.GetInstall() / k_SampleFolder / "Level.class");
    EXPECT_NE(std::string::npos, level.find("<Heightmap>Data/Level/Sample/Heightmap.map</Heightmap>"));
    EXPECT_NE(std::string::npos, level.find("<Soilmap>Data/Level/Sample/Soilmap.map</Soilmap>"));
    EXPECT_NE(std::string::npos, level.find("<Water>Data/Level/Sample/Water.map</Water>"));
}

// A missing or damaged level map is an Error naming the map; the city runs without
// that map (flat ground at 0, or no soil) or without its level, and the exit code
// says an object was not made.
TEST(SampleCity, MissingOrDamagedLevelMapIsNamedAndTheRunEndsWithExitCodeThree)
{
    struct Row
    {
        const char* m_szName;
        const char* m_szFile; // below the sample folder
        s32 m_iKeep;          // bytes of the file kept; -1: the file is removed
        const char* m_szError;
        const char* m_szGround; // the start's line on the level
    };
    const Row rows[] = {
        {"missing height map", "Heightmap.map", -1,
         "slvCoLevel: the map <Data/Level/Sample/Heightmap.map> of Landscape/Heightmap in "
         "<data/level/sample/level.class> does not load (the file is missing",
         "the level's height map has 0 x 0 samples over 0 x 0 m, its soil map 32 x 32"},
        {"soil map cut in its samples", "Soilmap.map", 100,
         "slvCoLevel: the map <Data/Level/Sample/Soilmap.map> of Landscape/Soilmap in "
         "<data/level/sample/level.class> does not load (the file ends before its 1024 samples)",
         "the level's height map has 32 x 32 samples over 2048 x 2048 m, its soil map 0 x 0"},
        {"height map without its scale", "Heightmap.map", 4132,
         "slvCoLevel: the map <Data/Level/Sample/Heightmap.map> of Landscape/Heightmap in "
         "<data/level/sample/level.class> does not load (the scale is missing",
         "the level's height map has 0 x 0 samples over 0 x 0 m, its soil map 32 x 32"},
        {"missing level class file", "Level.class", -1,
         "Scene creation: the entity <Data/Level/Sample/Level.class> could not be made",
         "no level, the ground is flat at 0 with no soil"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run = SampleRun("sample_city_level_damaged");
        const fs::path file = run.GetInstall() / k_SampleFolder / row.m_szFile;
        if (row.m_iKeep < 0)
            fs::remove(file);
        else
            WriteFile(file, ReadFile(file).substr(0, (size_t)row.m_iKeep));
        const RunResult result = run.Run(SampleArguments(2));
        EXPECT_EQ(3, result.m_iExitCode) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find(row.m_szError)) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sConsole.find("1 objects of the city")) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sLog.find(std::string("Game/StartCity: ") + row.m_szGround))
            << result.m_sLog;
        EXPECT_EQ(2u, MonthLines(result.m_sOutput).size()) << result.m_sOutput;
    }
}

// The drawn ground's landscape file counts as the level's maps do: missing, no landscape
// record or outside the data folder, it is named in an Error, the city runs on its flat
// ground and the exit code says an object was not made, for a new and a loaded city alike.
TEST(SampleCity, RefusedLandscapeFileIsNamedAndTheRunEndsWithExitCodeThree)
{
    struct Row
    {
        const char* m_szName;
        const char* m_szBytes; // the landscape file's bytes; null: the file is removed
        const char* m_szModel; // the level's Model instead of the shipped one, or null
        const char* m_szError;
    };
    const Row rows[] = {
        {"missing landscape file", nullptr, nullptr, "failed to open file <Data/Gfx/Landscape/SampleCity.land>"},
        {"landscape file that is no landscape", "not a landscape", nullptr,
         "lndLandscape::Load: <Data/Gfx/Landscape/SampleCity.land> is not a landscape file"},
        {"landscape file outside the data folder", nullptr, "../SampleCity.land",
         "dlvCoLandscape: the landscape file \"../SampleCity.land\" is not a file below the data folder"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run = SampleRun("sample_city_land_refused");
        ASSERT_EQ(0, run.Run(SampleArguments(1, {"Game/SaveCityAtQuit=Sample.sav"})).m_iExitCode);
        const fs::path land = run.GetInstall() / "Data/Gfx/Landscape/SampleCity.land";
        if (row.m_szModel)
        {
            const fs::path level = run.GetInstall() / k_SampleFolder / "Level.class";
            std::string text = ReadFile(level);
            const std::string shipped = "Data/Gfx/Landscape/SampleCity.land";
            const size_t at = text.find(shipped);
            ASSERT_NE(std::string::npos, at);
            WriteFile(level, text.replace(at, shipped.size(), row.m_szModel));
        }
        else if (row.m_szBytes)
            WriteFile(land, row.m_szBytes);
        else
            fs::remove(land);
        const RunResult started = run.Run(SampleArguments(2));
        EXPECT_EQ(3, started.m_iExitCode) << started.m_sConsole;
        EXPECT_NE(std::string::npos, started.m_sConsole.find(row.m_szError)) << started.m_sConsole;
        EXPECT_NE(std::string::npos, started.m_sConsole.find("1 objects of the city")) << started.m_sConsole;
        EXPECT_EQ(2u, MonthLines(started.m_sOutput).size()) << started.m_sOutput;

        const RunResult loaded = run.Run(SampleArguments(1, {"Game/LoadCity=Sample.sav"}));
        EXPECT_EQ(3, loaded.m_iExitCode) << loaded.m_sConsole;
        EXPECT_NE(std::string::npos, loaded.m_sConsole.find(row.m_szError)) << loaded.m_sConsole;
        EXPECT_NE(std::string::npos,
                  loaded.m_sConsole.find("Game/LoadCity: 1 level maps of \"Sample.sav\" could not be loaded"))
            << loaded.m_sConsole;
        EXPECT_EQ(1u, MonthLines(loaded.m_sOutput).size()) << loaded.m_sOutput;
    }
}

// A save at the end of the run that fails is reported and ends the run with exit code
// 1; what lay at that path before stays as it was.
TEST(SampleCity, FailedSaveEndsWithExitCodeOneAndKeepsTheEarlierFile)
{
    const struct
    {
        const char* m_szName;
        bool m_bEarlierSave; // else a file that is no save lies at the path
    } rows[] = {
        {"earlier save with its temporary file's place taken", true},
        {"file that is no save", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run = SampleRun("sample_city_failed_save");
        const fs::path file = run.GetInstall() / "Sample.sav";
        if (row.m_bEarlierSave)
        {
            ASSERT_EQ(0, run.Run(SampleArguments(1, {"Game/SaveCityAtQuit=Sample.sav"})).m_iExitCode);
            fs::create_directory(run.GetInstall() / "Sample.sav.tmp");
        }
        else
            WriteFile(file, "my notes\n");
        const std::string earlier = ReadFile(file);
        ASSERT_FALSE(earlier.empty());
        const RunResult result = run.Run(SampleArguments(2, {"Game/SaveCityAtQuit=Sample.sav"}));
        EXPECT_EQ(1, result.m_iExitCode) << result.m_sConsole;
        EXPECT_NE(std::string::npos,
                  result.m_sConsole.find("Game/SaveCityAtQuit: the city could not be saved to \"Sample.sav\""))
            << result.m_sConsole;
        EXPECT_EQ(std::string::npos, result.m_sOutput.find("The city is saved to")) << result.m_sOutput;
        EXPECT_EQ(earlier, ReadFile(file));
        EXPECT_EQ(2u, MonthLines(result.m_sOutput).size()) << result.m_sOutput;
    }
}

// A saved city brings its level back from the level's class file, maps and all: a
// map gone since the save is named, the city goes on from its date without it, and
// the exit code says so.
TEST(SampleCity, LoadedCityReadsItsLevelMapsAgain)
{
    ProcessRun run = SampleRun("sample_city_level_loaded");
    ASSERT_EQ(0, run.Run(SampleArguments(2, {"Game/SaveCityAtQuit=Sample.sav"})).m_iExitCode);
    const RunResult loaded = run.Run(SampleArguments(1, {"Game/LoadCity=Sample.sav"}));
    EXPECT_EQ(0, loaded.m_iExitCode) << loaded.m_sConsole;
    for (const std::string& line : ErrorLines(loaded.m_sLog))
        EXPECT_EQ(std::string::npos, line.find("slvCoLevel")) << line;

    fs::remove(run.GetInstall() / k_SampleFolder / "Soilmap.map");
    const RunResult missing = run.Run(SampleArguments(1, {"Game/LoadCity=Sample.sav"}));
    EXPECT_EQ(3, missing.m_iExitCode) << missing.m_sConsole;
    EXPECT_NE(std::string::npos,
              missing.m_sConsole.find("slvCoLevel: the map <Data/Level/Sample/Soilmap.map> of Landscape/Soilmap"))
        << missing.m_sConsole;
    EXPECT_NE(std::string::npos,
              missing.m_sConsole.find(
                  "Game/LoadCity: 1 level maps of \"Sample.sav\" could not be loaded; it ran without them"))
        << missing.m_sConsole;
    const std::vector<std::string> lines = MonthLines(missing.m_sOutput);
    ASSERT_EQ(1u, lines.size()) << missing.m_sOutput;
    EXPECT_EQ(0u, lines[0].rfind("Year 1 month 03: ", 0)) << lines[0];
}

// The sample city in a window on a virtual display: the window opens at the desktop's size
// (a screenshot of the display while it is there goes to the pictures folder, named in the
// test output), and its first month closes as it does headless: exit code 0 and the golden
// month line; the city it saved, loaded headless, plays the golden second month. In a window the
// clock runs at the game's speed, five minutes a month (the game-speed tests play the year on an
// injected clock), so the run here takes five minutes. Its save is not the headless run's byte
// for byte: a window's frames advance the construction countdowns by their own times, so a
// building may finish a step apart from the headless run's, with no month line the other.
TEST(SampleCity, AMonthInAWindowShowsTheFramesAndClosesAsHeadless)
{
    tfXvfbDisplay display;
    TF_START_XVFB_OR_SKIP(display, 1024, 640);
    ProcessRun run = SampleRun("sample_city_window");
    // The per-user pictures folder of the test (a temporary one: TF_KEEP_TEST_TEMP=1 keeps it).
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    ASSERT_NE(pictures, nullptr);
    const fs::path shot = fs::path(pictures) / "Kestrel Softworks/Townforge/SampleCityWindow.png";
    fs::create_directories(shot.parent_path());
    std::atomic<bool> done{false};
    bool shown = false;
    int width = 0, height = 0;
    std::vector<uint8_t> screen;
    int screenWidth = 0, screenHeight = 0;
    // While the run plays, the screen is taken again and again as long as the window is on it;
    // the last such picture is the one kept.
    std::thread watcher([&] {
        while (!done.load())
        {
            const unsigned long window = display.FindWindow("Townforge");
            std::vector<uint8_t> pixels;
            int w = 0, h = 0, sw = 0, sh = 0;
            if (window && display.IsMapped(window) && display.GetSize(window, &w, &h) &&
                display.ReadScreen(pixels, &sw, &sh) && display.IsMapped(window))
            {
                shown = true;
                width = w;
                height = h;
                screen.swap(pixels);
                screenWidth = sw;
                screenHeight = sh;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // The window of the settings' size, the desktop's.
    const RunResult result =
        run.Run(SampleArguments(1, {"Platform/Window=sdl", "Game/SaveCityAtQuit=Sample.sav"}, false));
    done.store(true);
    watcher.join();
    const bool written = tfXvfbDisplay::s_WritePng(shot.string(), screen, screenWidth, screenHeight);
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_NE(std::string::npos, result.m_sLog.find("Platform/Window=sdl: windows on the display through SDL"));
    EXPECT_TRUE(shown) << "the main window never appeared on the display";
    EXPECT_TRUE(written) << shot;
    // The window of the desktop's size (the settings' 0 x 0), less its frame.
    EXPECT_GT(width, 1024 - 40);
    EXPECT_GT(height, 640 - 60);
    std::cout << "screenshot of the window run: " << shot.string() << std::endl;
    EXPECT_NE(std::string::npos,
              result.m_sLog.find("Platform/QuitAfterTurns: the run ends after 1 turns of the city clock, played at "
                                 "the game's speed in the window"));
    const std::vector<std::string> lines = MonthLines(result.m_sOutput);
    ASSERT_EQ(1u, lines.size()) << result.m_sOutput;
    const std::vector<std::string> golden = MonthLines(ReadFile(k_SampleGolden));
    ASSERT_LE(2u, golden.size());
    EXPECT_EQ(golden[0], lines.front());
    // The city saved by the window run goes on headless with the golden second month.
    const fs::path saved = run.GetInstall() / "Sample.sav";
    ASSERT_TRUE(fs::exists(saved));
    ProcessRun headless = SampleRun("sample_city_window_headless");
    fs::copy_file(saved, headless.GetInstall() / "Sample.sav");
    const RunResult plain = headless.Run(SampleArguments(1, {"Platform/Window=headless", "Game/LoadCity=Sample.sav"}));
    EXPECT_NE(std::string::npos,
              plain.m_sLog.find("Platform/QuitAfterTurns: the run ends after 1 turns of the city clock, played at "
                                "full speed without a window"));
    ASSERT_EQ(0, plain.m_iExitCode) << plain.m_sConsole;
    const std::vector<std::string> next = MonthLines(plain.m_sOutput);
    ASSERT_EQ(1u, next.size()) << plain.m_sOutput;
    EXPECT_EQ(golden[1], next[0]) << "the city the window run saved goes on as another city than the headless run";
}

// Platform/Window=sdl without a display: the Error and exit code 1, before the game starts;
// auto without one runs headless and logs why.
TEST(SampleCity, AWindowAskedForWithoutADisplayEndsWithExitCodeOne)
{
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string keepWayland = wayland ? wayland : "";
    unsetenv("WAYLAND_DISPLAY");
    ProcessRun run("window_without_display");
    const RunResult result = run.Run({"Platform/Window=sdl", "Platform/QuitAfterFrames=5"});
    // The default, auto, runs headless and its log says so and why.
    ProcessRun automatic("window_auto_without_display");
    const RunResult headless = automatic.Run({"Platform/QuitAfterFrames=5"});
    if (saved)
        setenv("DISPLAY", keep.c_str(), 1);
    if (wayland)
        setenv("WAYLAND_DISPLAY", keepWayland.c_str(), 1);
    EXPECT_EQ(1, result.m_iExitCode);
    EXPECT_NE(std::string::npos, result.m_sConsole.find("Platform/Window=sdl")) << result.m_sConsole;
    EXPECT_EQ(0, headless.m_iExitCode) << headless.m_sConsole;
    EXPECT_NE(std::string::npos,
              headless.m_sLog.find("Platform/Window=auto: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                                   "running headless"))
        << headless.m_sLog;
}

// The sound output does not change the city: two months through SDL's dummy audio device
// and two months with Platform/Sound=none print the same month lines and save the same
// city; the log says which output each run took.
TEST(SampleCity, TheMonthsAreTheSameWithASoundDeviceAndWithoutSound)
{
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string keep = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ProcessRun device = SampleRun("sample_city_sound_device");
    const RunResult played = device.Run(SampleArguments(2, {"Game/SaveCityAtQuit=Sample.sav"}));
    ProcessRun silent = SampleRun("sample_city_sound_none");
    const RunResult quiet = silent.Run(SampleArguments(2, {"Platform/Sound=none", "Game/SaveCityAtQuit=Sample.sav"}));
    if (saved)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(0, played.m_iExitCode) << played.m_sConsole;
    ASSERT_EQ(0, quiet.m_iExitCode) << quiet.m_sConsole;
    EXPECT_NE(std::string::npos,
              played.m_sLog.find("Platform/Sound=auto: sound plays through SDL's dummy audio driver"))
        << played.m_sLog;
    EXPECT_EQ(std::string::npos, quiet.m_sLog.find("sound plays through")) << quiet.m_sLog;
    EXPECT_EQ(std::string::npos, quiet.m_sLog.find("no sound device")) << quiet.m_sLog;
    const std::vector<std::string> lines = MonthLines(played.m_sOutput);
    ASSERT_EQ(2u, lines.size()) << played.m_sOutput;
    EXPECT_EQ(lines, MonthLines(quiet.m_sOutput));
    EXPECT_EQ("", amaFirstSaveDifference((device.GetInstall() / "Sample.sav").string(),
                                         (silent.GetInstall() / "Sample.sav").string()));
}
