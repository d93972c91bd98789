// The live side of the run command's sample city: the live line after each month line, the
// reports of the first-year mission, the vehicles listed beside the level shot where the picture
// shows them, and a saved city going on with its mission; the texts the run writes for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "amaHeadlessRun.h"
#include "amaPictureRead.h"
#include "amaProcessRun.h"
#include "tfD3D11Gl.h"

namespace sample_city_live
{
std::vector<std::string> LiveArguments(const std::vector<std::string>& more) { return SampleCityArguments(more); }

bool NoGl()
{
    std::string why;
    if (tfD3D11GlAvailable(&why))
        return false;
    std::cout << "[  SKIPPED ] no GL 4.5 context here: " << why << std::endl;
    return true;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// The lines a run printed that are month, live or report lines, in order.
std::vector<std::string> RunLines(const std::string& output)
{
    std::vector<std::string> out;
    for (const std::string& line : Lines(output))
        if (StartsWith(line, "Year ") || StartsWith(line, "live: ") || StartsWith(line, "report: "))
            out.push_back(line);
    return out;
}

struct LiveFigures
{
    int m_iVehicles = -1, m_iBuses = -1, m_iPedestrians = -1, m_iLanes = -1;
};

// The figures of a live line; all -1 when it is not one.
LiveFigures ParseLive(const std::string& line)
{
    LiveFigures f;
    LiveFigures read;
    if (std::sscanf(line.c_str(), "live: %d vehicles (%d buses), %d pedestrians on %d lanes", &read.m_iVehicles,
                    &read.m_iBuses, &read.m_iPedestrians, &read.m_iLanes) == 4)
        f = read;
    return f;
}

// Per month line in order, the live figures of the line right after it (-1 when that line is
// not a live line).
std::vector<LiveFigures> MonthFigures(const std::vector<std::string>& lines)
{
    std::vector<LiveFigures> months;
    for (size_t i = 0; i < lines.size(); ++i)
        if (StartsWith(lines[i], "Year "))
            months.push_back(i + 1 < lines.size() ? ParseLive(lines[i + 1]) : LiveFigures{});
    return months;
}

// The month lines seen before each report line of that name: one entry per report line.
std::vector<int> MonthsBeforeReport(const std::vector<std::string>& lines, const std::string& report)
{
    std::vector<int> at;
    int months = 0;
    for (const std::string& line : lines)
    {
        if (StartsWith(line, "Year "))
            ++months;
        if (StartsWith(line, "report: ") && line.find(report) != std::string::npos)
            at.push_back(months);
    }
    return at;
}

struct Rgb
{
    int m_iRed = 0, m_iGreen = 0, m_iBlue = 0;
};

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.m_iRed - b.m_iRed) <= tolerance && std::abs(a.m_iGreen - b.m_iGreen) <= tolerance &&
           std::abs(a.m_iBlue - b.m_iBlue) <= tolerance;
}

// The colours at the given pixels (x right, y down), -1000 a channel for a point outside the
// picture; empty when the picture does not decode.
std::vector<Rgb> Pixels(const fs::path& file, const std::vector<std::pair<unsigned, unsigned>>& points)
{
    std::vector<Rgb> colours;
    for (const std::array<int, 3>& c : amaDecodedPixels(file, points))
        colours.push_back(c[0] < 0 ? Rgb{-1000, -1000, -1000} : Rgb{c[0], c[1], c[2]});
    return colours;
}

struct Listed
{
    std::string m_sClass;
    double m_dX = 0, m_dY = 0, m_dZ = 0, m_dHeading = 0;
};

std::vector<Listed> ReadList(const fs::path& file)
{
    std::vector<Listed> out;
    for (const std::string& line : Lines(ReadFile(file)))
    {
        std::istringstream in(line);
        Listed entry;
        if (in >> entry.m_sClass >> entry.m_dX >> entry.m_dY >> entry.m_dZ >> entry.m_dHeading)
            out.push_back(entry);
        else
            out.push_back(Listed{"unreadable: " + line});
    }
    return out;
}

// Metres from the point to the nearest road axis of the sample's 5 x 5 grid (-200 to 200).
double AxisDistance(double x, double y)
{
    double best = 1e9;
    for (const double line : {-200.0, -100.0, 0.0, 100.0, 200.0})
    {
        if (std::fabs(y) <= 200.0)
            best = std::min(best, std::fabs(x - line));
        if (std::fabs(x) <= 200.0)
            best = std::min(best, std::fabs(y - line));
    }
    return best;
}

// The colour a model-writing script writes a placeholder model with (black when it does not).
Rgb ScriptColour(const std::string& script, const std::string& model)
{
    for (const std::string& line : Lines(ReadFile(fs::path(TF_SOURCE_DIR) / script)))
    {
        std::istringstream words(line);
        std::string tool, file;
        Rgb colour;
        if (words >> tool >> file >> colour.m_iRed >> colour.m_iGreen >> colour.m_iBlue && file == model)
            return colour;
    }
    return Rgb{};
}

// The colours a vehicle of the sample city is drawn in: the sample car's two levels (the paint
// of ggMakeSampleVehicle, 0.7 0.15 0.1 and 0.35 0.1 0.08), the bus's model, and the far box a
// vehicle is drawn as from the shot's height, in the vehicle's colour (its display description's
// default, white, as the sample prototypes give none).
std::vector<Rgb> VehicleColours()
{
    return {Rgb{179, 38, 26}, Rgb{89, 26, 20},
            ScriptColour("tools/make_live_sample.sh", "Data/Gfx/Vehicles/Sample/v_bus.sgbin"), Rgb{255, 255, 255}};
}

// The road effect's colour constant as it reaches the picture.
Rgb RoadColour()
{
    const std::string text = ReadFile(fs::path(TF_SOURCE_DIR) / "Data/Shader/#road.fx");
    const std::string label = "float4 RoadColor = float4(";
    const size_t at = text.find(label);
    double r = 0, g = 0, b = 0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at + label.size(), "%lf, %lf, %lf", &r, &g, &b) != 3)
        return Rgb{-1000, -1000, -1000};
    auto channel = [](double v) { return (int)std::lround(std::fmin(1.0, v) * 255.0); };
    return Rgb{channel(r), channel(g), channel(b)};
}

// Error lines of the log that hold the text.
std::vector<std::string> ErrorsWith(const std::string& log, const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& line : Lines(log))
        if (line.find("\tError") != std::string::npos && line.find(text) != std::string::npos)
            out.push_back(line);
    return out;
}

// The texts of the live side of a run.
TEST(HeadlessRunLive, TheLiveReportAndVehicleTextsAreWrittenAsTheRunPrintsThem)
{
    EXPECT_EQ("live: 31 vehicles (2 buses), 12 pedestrians on 176 lanes", amaHeadlessRun::s_LiveLine(31, 2, 12, 176));
    EXPECT_EQ("report: data/design/report/a.report (theme global, priority 20)",
              amaHeadlessRun::s_ReportLine("data/design/report/a.report", "global", 20));
    EXPECT_EQ("report:  (theme , priority -1)", amaHeadlessRun::s_ReportLine(nullptr, nullptr, -1));
    const struct
    {
        const char* m_pPicture;
        const char* m_pList;
    } files[] = {
        {"/p/Screenshots/levelscreen0001.png", "/p/Screenshots/levelscreen0001-live.txt"},
        {"/p/shots.d/levelscreen0002", "/p/shots.d/levelscreen0002-live.txt"},
        {"levelscreen0003.tar.png", "levelscreen0003.tar-live.txt"},
    };
    for (const auto& row : files)
        EXPECT_EQ(row.m_pList, amaHeadlessRun::s_VehicleListFile(row.m_pPicture)) << row.m_pPicture;
    // Sorted by x, then y; the class, three coordinates and the heading on each line.
    const std::string text = amaHeadlessRun::s_VehicleListText({{"VEHICLE_BUS", 5.f, 2.f, 0.5f, 90.f},
                                                                {"VEHICLE", -3.25f, 7.f, 0.f, 180.f},
                                                                {"VEHICLE", 5.f, -1.f, 0.f, 0.f}});
    EXPECT_EQ(
        "VEHICLE -3.250 7.000 0.000 180.00\nVEHICLE 5.000 -1.000 0.000 0.00\nVEHICLE_BUS 5.000 2.000 0.500 90.00\n",
        text);
    EXPECT_EQ("", amaHeadlessRun::s_VehicleListText({}));
}

// A list is written to a new file only: one already there is neither replaced nor touched, and a
// folder that does not exist is refused; both answer false.
TEST(HeadlessRunLive, TheVehicleListNeverReplacesAFile)
{
    const fs::path folder = fs::path(tfTestTempRoot()) / "headless_run_live_list";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string file = (folder / "levelscreen0001-live.txt").string();
    ASSERT_TRUE(amaHeadlessRun::s_WriteNewFile(file, "VEHICLE 1 2 3 4\n"));
    EXPECT_EQ("VEHICLE 1 2 3 4\n", ReadFile(file));
    EXPECT_FALSE(amaHeadlessRun::s_WriteNewFile(file, "other\n"));
    EXPECT_EQ("VEHICLE 1 2 3 4\n", ReadFile(file));
    EXPECT_FALSE(amaHeadlessRun::s_WriteNewFile((folder / "missing/list.txt").string(), "x\n"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Two runs of the sample city with seed 88, four months and the level shot, in two fresh
// processes (the second finds the first's picture and list and writes the next number).
class SampleCityLive : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pRun = new ProcessRun("sample_city_live");
        s_pRun->CopyData();
        for (RunResult& result : s_aResults)
            result = s_pRun->Run(LiveArguments({"Platform/QuitAfterTurns=4", "Game/LevelShotAtQuit=1"}));
        s_bViewProj = amaReadShotViewProj(s_aResults[0].m_sLog, s_aViewProj);
    }
    static void TearDownTestSuite()
    {
        delete s_pRun;
        s_pRun = nullptr;
    }
    void SetUp() override
    {
        if (NoGl())
            GTEST_SKIP();
        for (const RunResult& result : s_aResults)
            ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    }
    static fs::path Shots() { return s_pRun->GetHome() / "pictures/Kestrel Softworks/Townforge/Screenshots"; }

    static ProcessRun* s_pRun;
    static std::array<RunResult, 2> s_aResults;
    static std::array<double, 16> s_aViewProj;
    static bool s_bViewProj;
};
ProcessRun* SampleCityLive::s_pRun = nullptr;
std::array<RunResult, 2> SampleCityLive::s_aResults;
std::array<double, 16> SampleCityLive::s_aViewProj{};
bool SampleCityLive::s_bViewProj = false;

// Each of the four month lines is followed by its live line, and there are no other live lines;
// the streets carry the city's own traffic as it grows: by the third month the lanes of the whole
// grid are bound and walked, and in the third and the fourth cars of that traffic drive them (at
// least 5 besides the buses: the lanes hold what the city's traffic gives them, and a car leaves
// where no lane has room for it); in the second, when the bus line is in service, its buses are
// among them (a bus leaves at the end of its line and the next one comes when it is due).
TEST_F(SampleCityLive, EveryMonthLineIsFollowedByItsLiveLine)
{
    const std::vector<std::string> lines = RunLines(s_aResults[0].m_sOutput);
    const std::vector<LiveFigures> months = MonthFigures(lines);
    ASSERT_EQ(4u, months.size()) << s_aResults[0].m_sOutput;
    EXPECT_EQ(4,
              std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return StartsWith(l, "live: "); }));
    for (size_t month = 0; month < months.size(); ++month)
    {
        SCOPED_TRACE(testing::Message() << "month " << month + 1 << "\n" << s_aResults[0].m_sOutput);
        ASSERT_GE(months[month].m_iVehicles, 0);
        EXPECT_LE(months[month].m_iBuses, months[month].m_iVehicles);
    }
    for (size_t month = 1; month < months.size(); ++month)
        EXPECT_GE(months[month].m_iLanes, 100) << "month " << month + 1;
    EXPECT_GE(months[1].m_iBuses, 1) << s_aResults[0].m_sOutput;
    EXPECT_GE(months[2].m_iPedestrians, 10) << s_aResults[0].m_sOutput;
    for (size_t month = 2; month < months.size(); ++month)
        EXPECT_GE(months[month].m_iVehicles - months[month].m_iBuses, 5) << "month " << month + 1 << "\n"
                                                                         << s_aResults[0].m_sOutput;
    EXPECT_GE(months[3].m_iPedestrians, 10) << s_aResults[0].m_sOutput;
}

// The first-year mission's welcome comes once, before the first month line (the first turn's
// check, as the city starts); four months are short of the year's goal, and the year has not
// closed: neither its report nor the one of a missed goal comes.
TEST_F(SampleCityLive, TheMissionsReportsComeOnceAfterTheirMonthLines)
{
    const std::vector<std::string> lines = RunLines(s_aResults[0].m_sOutput);
    EXPECT_EQ(std::vector<int>{0}, MonthsBeforeReport(lines, "sample_welcome.report")) << s_aResults[0].m_sOutput;
    EXPECT_EQ(std::vector<int>{}, MonthsBeforeReport(lines, "sample_twenty_at_work.report")) << s_aResults[0].m_sOutput;
    EXPECT_EQ(std::vector<int>{}, MonthsBeforeReport(lines, "sample_first_year_missed.report"));
    EXPECT_NE(std::string::npos, s_aResults[0].m_sOutput.find(
                                     "report: data/design/report/sample_welcome.report (theme global, priority 20)"));
}

// Beside the picture lies the list of the shot's vehicles: at least 5, sorted by x then y, each
// within 8 m of a road axis of the grid.
TEST_F(SampleCityLive, TheVehicleListHoldsTheShotsVehiclesOnTheRoads)
{
    ASSERT_TRUE(fs::is_regular_file(Shots() / "levelscreen0001.png"));
    const std::vector<Listed> list = ReadList(Shots() / "levelscreen0001-live.txt");
    EXPECT_GE(list.size(), 5u);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const Listed& entry = list[i];
        SCOPED_TRACE(testing::Message() << "entry " << i << ": " << entry.m_sClass << " " << entry.m_dX << " "
                                        << entry.m_dY);
        EXPECT_TRUE(StartsWith(entry.m_sClass, "VEHICLE"));
        EXPECT_LE(AxisDistance(entry.m_dX, entry.m_dY), 8.0);
        EXPECT_GE(entry.m_dHeading, 0.0);
        EXPECT_LT(entry.m_dHeading, 360.0);
        if (i > 0)
        {
            EXPECT_TRUE(list[i - 1].m_dX < entry.m_dX ||
                        (list[i - 1].m_dX == entry.m_dX && list[i - 1].m_dY <= entry.m_dY));
        }
    }
}

// Each listed vehicle's point, mapped through the shot's view-projection, is a pixel of a car's
// body, the bus or a far box, and not of the road under it.
TEST_F(SampleCityLive, EachListedVehicleIsDrawnWhereTheListPutsIt)
{
    ASSERT_TRUE(s_bViewProj) << "the run logged no view-projection of its shot";
    const std::vector<Listed> list = ReadList(Shots() / "levelscreen0001-live.txt");
    ASSERT_FALSE(list.empty());
    std::vector<std::pair<unsigned, unsigned>> points;
    for (const Listed& entry : list)
        points.push_back(amaShotPixelOf(s_aViewProj, entry.m_dX, entry.m_dY, entry.m_dZ, 1024u));
    const std::vector<Rgb> colours = Pixels(Shots() / "levelscreen0001.png", points);
    ASSERT_EQ(points.size(), colours.size());
    const std::vector<Rgb> vehicles = VehicleColours();
    const Rgb road = RoadColour();
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const Rgb& c = colours[i];
        SCOPED_TRACE(testing::Message() << list[i].m_sClass << " at " << list[i].m_dX << ", " << list[i].m_dY
                                        << " (pixel " << points[i].first << ", " << points[i].second
                                        << "): " << c.m_iRed << ", " << c.m_iGreen << ", " << c.m_iBlue);
        EXPECT_TRUE(std::any_of(vehicles.begin(), vehicles.end(), [&](const Rgb& v) { return Near(v, c, 2); }));
        EXPECT_FALSE(Near(road, c, 2));
    }
}

// The live layer runs without a fault: no Error on its channel, no component pool or prototype
// section of it missing.
TEST_F(SampleCityLive, TheLiveLayerRunsWithoutErrors)
{
    for (const RunResult& result : s_aResults)
    {
        EXPECT_EQ(std::vector<std::string>{}, ErrorsWith(result.m_sLog, "LIVE"));
        for (const char* text : {"missing component pool", "missing prototype section"})
            for (const char* name :
                 {"LSNCOCONTEXT", "LVICOLIVEINFOCONTAINER", "LMCCOTRANSPORTROUTE", "LIVEINFOCONTAINER"})
                for (const std::string& line : Lines(result.m_sLog))
                    EXPECT_FALSE(line.find(text) != std::string::npos && line.find(name) != std::string::npos) << line;
    }
}

// The second run prints the same month, live and report lines and writes the next picture and
// list with the same bytes.
TEST_F(SampleCityLive, TwoRunsPrintTheSameLinesAndWriteTheSameBytes)
{
    EXPECT_EQ(RunLines(s_aResults[0].m_sOutput), RunLines(s_aResults[1].m_sOutput));
    for (const char* suffix : {".png", "-live.txt"})
    {
        const fs::path first = Shots() / (std::string("levelscreen0001") + suffix);
        const fs::path second = Shots() / (std::string("levelscreen0002") + suffix);
        ASSERT_TRUE(fs::is_regular_file(first)) << first;
        ASSERT_TRUE(fs::is_regular_file(second)) << second;
        EXPECT_TRUE(ReadFile(first) == ReadFile(second)) << first << " and " << second << " differ";
    }
}

// The run command's year, twice in fresh processes of one home: the same month, live and report
// lines, and levelscreen0001 and levelscreen0002 with their vehicle lists byte for byte. The
// mission's goal, twenty citizens with all but two at work, is met at the close of month 11: its
// report follows that month's line, once, and the goal is not reported missed.
TEST(SampleCityLiveYear, TwoRunsOfTheYearPrintTheSameLinesAndWriteTheSameBytes)
{
    if (NoGl())
        GTEST_SKIP();
    ProcessRun run("sample_city_live_year");
    run.CopyData();
    std::array<RunResult, 2> results;
    for (RunResult& result : results)
    {
        result = run.Run(LiveArguments({"Platform/QuitAfterTurns=12", "Game/LevelShotAtQuit=1"}));
        ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    }
    const std::vector<std::string> lines = RunLines(results[0].m_sOutput);
    EXPECT_EQ(12u, MonthFigures(lines).size()) << results[0].m_sOutput;
    EXPECT_EQ(lines, RunLines(results[1].m_sOutput));
    EXPECT_EQ(std::vector<int>{0}, MonthsBeforeReport(lines, "sample_welcome.report")) << results[0].m_sOutput;
    EXPECT_EQ(std::vector<int>{11}, MonthsBeforeReport(lines, "sample_twenty_at_work.report")) << results[0].m_sOutput;
    EXPECT_EQ(std::vector<int>{}, MonthsBeforeReport(lines, "sample_first_year_missed.report"));
    const fs::path shots = run.GetHome() / "pictures/Kestrel Softworks/Townforge/Screenshots";
    for (const char* suffix : {".png", "-live.txt"})
    {
        const fs::path first = shots / (std::string("levelscreen0001") + suffix);
        const fs::path second = shots / (std::string("levelscreen0002") + suffix);
        ASSERT_TRUE(fs::is_regular_file(first)) << first;
        ASSERT_TRUE(fs::is_regular_file(second)) << second;
        EXPECT_TRUE(ReadFile(first) == ReadFile(second)) << first << " and " << second << " differ";
    }
    EXPECT_GE(ReadList(shots / "levelscreen0001-live.txt").size(), 8u);
}

// The city saved after its tenth month, short of the year's goal, and loaded goes on with its
// mission: no second welcome, and the goal's report after the loaded run's first month line,
// month 11 of the city.
TEST(SampleCityLiveSave, ALoadedCityGoesOnWithItsMission)
{
    ProcessRun run("sample_city_live_save");
    run.CopyData();
    const RunResult saved = run.Run(LiveArguments({"Platform/QuitAfterTurns=10", "Game/SaveCityAtQuit=Live.sav"}));
    ASSERT_EQ(0, saved.m_iExitCode) << saved.m_sConsole;
    const std::vector<std::string> before = RunLines(saved.m_sOutput);
    EXPECT_EQ(std::vector<int>{0}, MonthsBeforeReport(before, "sample_welcome.report")) << saved.m_sOutput;
    EXPECT_EQ(std::vector<int>{}, MonthsBeforeReport(before, "sample_twenty_at_work.report"));
    const RunResult loaded = run.Run(LiveArguments({"Platform/QuitAfterTurns=2", "Game/LoadCity=Live.sav"}));
    ASSERT_EQ(0, loaded.m_iExitCode) << loaded.m_sConsole;
    const std::vector<std::string> after = RunLines(loaded.m_sOutput);
    ASSERT_FALSE(after.empty()) << loaded.m_sOutput;
    EXPECT_TRUE(StartsWith(after[0], "Year 1 month 11")) << loaded.m_sOutput;
    EXPECT_EQ(std::vector<int>{}, MonthsBeforeReport(after, "sample_welcome.report")) << loaded.m_sOutput;
    EXPECT_EQ(std::vector<int>{1}, MonthsBeforeReport(after, "sample_twenty_at_work.report")) << loaded.m_sOutput;
    EXPECT_EQ(std::vector<int>{}, MonthsBeforeReport(after, "sample_first_year_missed.report"));
    EXPECT_EQ(2u, MonthFigures(after).size());
}

// Bad data goes on without its part: a sampler query naming no prototype is one LIVE Error and
// spawns nothing of its kind; a broken check in the mission file is an Error and is not met.
TEST(SampleCityLiveSave, AQueryWithoutPrototypeAndABrokenCheckAreErrorsAndTheRunGoesOn)
{
    ProcessRun run("sample_city_live_bad");
    run.CopyData();
    const fs::path sampler = run.GetInstall() / "Data/Config/sampler.cfg";
    std::string config = ReadFile(sampler);
    const std::string query = "/type==pedestrian;/name==sample_walker";
    for (size_t at = config.find(query); at != std::string::npos; at = config.find(query, at))
        config.replace(at, query.size(), "/type==pedestrian;/name==nobody");
    WriteFile(sampler, config);
    const fs::path mission = run.GetInstall() / "Data/Design/Mission/sample_first_year.mission";
    std::string text = ReadFile(mission);
    const std::string check = "return citizens >= 20 and jobless <= 2";
    const size_t at = text.find(check);
    ASSERT_NE(std::string::npos, at);
    text.replace(at, check.size(), "return citizens >= 20 and jobless <=");
    WriteFile(mission, text);

    const RunResult result = run.Run(LiveArguments({"Platform/QuitAfterTurns=4"}));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_EQ(1u, ErrorsWith(result.m_sLog, "/type==pedestrian;/name==nobody").size()) << result.m_sLog;
    const std::vector<std::string> lines = RunLines(result.m_sOutput);
    const std::vector<LiveFigures> months = MonthFigures(lines);
    ASSERT_EQ(4u, months.size()) << result.m_sOutput;
    for (const LiveFigures& month : months)
        EXPECT_EQ(0, month.m_iPedestrians);
    EXPECT_GE(months[3].m_iVehicles - months[3].m_iBuses, 3) << result.m_sOutput;
    EXPECT_EQ(std::vector<int>{0}, MonthsBeforeReport(lines, "sample_welcome.report"));
    EXPECT_EQ(std::vector<int>{}, MonthsBeforeReport(lines, "sample_twenty_at_work.report")) << result.m_sOutput;
    EXPECT_EQ(std::vector<int>{}, MonthsBeforeReport(lines, "sample_first_year_missed.report"));
    // The goal after the welcome is the broken one: each turn's check says it did not run.
    const std::vector<std::string> broken = ErrorsWith(result.m_sLog, "the fncheck of objective root/1/0");
    EXPECT_FALSE(broken.empty()) << result.m_sLog;
    for (const std::string& line : broken)
        EXPECT_NE(std::string::npos, line.find("not met")) << line;
}
} // namespace sample_city_live
