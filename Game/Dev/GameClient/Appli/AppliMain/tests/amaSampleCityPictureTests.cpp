// The picture the run command takes of the sample city as it quits: the level shot through the
// camera MAPPY, written below the pictures folder's Screenshots with the next number, decoded
// by FreeImage at 1024 x 1024, the same bytes on every run, and named on the standard output;
// without GL the run says so and keeps or sets its exit code as "Game/LevelShotAtQuit" asks.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "amaPictureRead.h"
#include "amaProcessRun.h"
#include "amaSaveDiff.h"
#include "lndTextureContainer.h"
#include "tfD3D11Gl.h"

namespace
{
const std::vector<std::string> k_PictureRun = {"PluginEngineSim/TurnReport=1", "Game/RandomSeed=88",
                                               "Game/CityScripts=Data/Level/Sample", "Platform/QuitAfterTurns=2",
                                               "Sound/SoundManager/UseSound=0"};

std::vector<std::string> PictureArguments(const std::vector<std::string>& more)
{
    std::vector<std::string> arguments = k_PictureRun;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

fs::path ShotFolder(const ProcessRun& run)
{
    return run.GetHome() / "pictures/Kestrel Softworks/Townforge/Screenshots";
}

// The path a run printed after "picture: ", empty when it printed none.
std::string PrintedPicture(const std::string& output)
{
    const std::string label = "picture: ";
    const size_t at = output.find("\n" + label);
    const size_t start = output.rfind(label, 0) == 0 ? 0 : (at == std::string::npos ? at : at + 1);
    if (start == std::string::npos)
        return "";
    const size_t end = output.find('\n', start);
    return output.substr(start + label.size(),
                         end == std::string::npos ? std::string::npos : end - start - label.size());
}

bool SkipWithoutGl()
{
    std::string why;
    if (tfD3D11GlAvailable(&why))
        return false;
    std::cout << "[  SKIPPED ] no GL 4.5 context here: " << why << std::endl;
    return true;
}

struct Rgb
{
    unsigned m_uRed = 0, m_uGreen = 0, m_uBlue = 0;
};

// The colours at the given points of a picture (x right, y down) that lie inside it, empty when
// it does not decode.
std::vector<Rgb> PixelsAt(const fs::path& file, const std::vector<std::pair<unsigned, unsigned>>& points)
{
    std::vector<Rgb> colours;
    for (const std::array<int, 3>& c : amaDecodedPixels(file, points))
        if (c[0] >= 0)
            colours.push_back({(unsigned)c[0], (unsigned)c[1], (unsigned)c[2]});
    return colours;
}
} // namespace

// The shot is drawn at midday whatever the city's clock says: the ground fills the corners and
// the centre of the picture in the default terrain material's hue (32, 232, 32 under a white
// light), not the clear colour; the terrain pass drew in the shot's frames.
TEST(SampleCityPicture, TheShotShowsTheLitGroundDrawnByTheTerrainPass)
{
    if (SkipWithoutGl())
        GTEST_SKIP();
    ProcessRun run("sample_city_picture_ground");
    run.CopyData();
    const RunResult result = run.Run(PictureArguments({"Game/LevelShotAtQuit=1"}));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    const fs::path file = ShotFolder(run) / "levelscreen0001.png";
    // The picture is the sample's 1024 m ground, a metre a pixel, the grid's middle crossing at
    // its centre: the fifth point is ground 400 m north of it.
    const std::vector<std::pair<unsigned, unsigned>> points = {{8, 8}, {1015, 8}, {8, 1015}, {1015, 1015}, {512, 112}};
    const std::vector<Rgb> colours = PixelsAt(file, points);
    ASSERT_EQ(points.size(), colours.size()) << file;
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const Rgb& c = colours[i];
        SCOPED_TRACE(testing::Message() << "pixel " << points[i].first << ", " << points[i].second << ": " << c.m_uRed
                                        << ", " << c.m_uGreen << ", " << c.m_uBlue);
        EXPECT_FALSE(c.m_uRed == 8 && c.m_uGreen == 14 && c.m_uBlue == 20) << "the clear colour";
        EXPECT_GT(c.m_uGreen, 64u) << "a ground lit by the day";
        EXPECT_NEAR((double)c.m_uRed, (double)c.m_uBlue, 1.0);
        ASSERT_GT(c.m_uRed, 0u);
        EXPECT_NEAR(232.0 / 32.0, (double)c.m_uGreen / (double)c.m_uRed, 0.75);
    }
    const std::string label = "Game/LevelShotAtQuit: the terrain pass drew ";
    const size_t at = result.m_sLog.find(label);
    ASSERT_NE(std::string::npos, at) << result.m_sLog;
    EXPECT_GE(std::atoi(result.m_sLog.c_str() + at + label.size()), 1);
}

// The four channels of a float4 constant of an effect file ("float4 Name = float4(r, g, b, a);"),
// empty when the file does not declare it so.
std::vector<double> EffectConstant(const fs::path& file, const std::string& name)
{
    const std::string text = ReadFile(file);
    const std::string label = "float4 " + name + " = float4(";
    const size_t at = text.find(label);
    std::vector<double> values;
    if (at == std::string::npos)
        return values;
    std::istringstream in(text.substr(at + label.size(), 80));
    double value = 0.0;
    char separator = 0;
    while (values.size() < 4 && in >> value)
    {
        values.push_back(value);
        in >> separator;
    }
    return values;
}

// The colour a constant of the road effect writes: the road effect draws unlit, its colour
// constant is the material's colour as it reaches the picture.
Rgb EffectColour(const std::vector<double>& constant)
{
    auto channel = [&](size_t i) { return (unsigned)std::lround(std::fmin(1.0, constant[i]) * 255.0); };
    return constant.size() < 3 ? Rgb{} : Rgb{channel(0), channel(1), channel(2)};
}

// The pixel (x right, y down) a world point falls on in a 1024 x 1024 shot.
std::pair<unsigned, unsigned> ShotPixelOf(const std::array<double, 16>& matrix, double x, double y, double z = 0.0)
{
    return amaShotPixelOf(matrix, x, y, z, 1024u);
}

// One run of the sample city with its picture for every row below: the picture, the log and
// the view-projection the shot was drawn with, read from the run's log.
class SampleCityPictureRows : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pRun = new ProcessRun("sample_city_picture_rows");
        s_pRun->CopyData();
        s_Result = s_pRun->Run(PictureArguments({"Game/LevelShotAtQuit=1"}));
        s_File = ShotFolder(*s_pRun) / "levelscreen0001.png";
        s_bViewProj = amaReadShotViewProj(s_Result.m_sLog, s_aViewProj);
        const std::string sun = "Game/LevelShotAtQuit: the shot's sun is SunDir ";
        const size_t sunAt = s_Result.m_sLog.find(sun);
        s_bSun = sunAt != std::string::npos;
        if (s_bSun)
        {
            std::istringstream in(s_Result.m_sLog.substr(sunAt + sun.size(), 200));
            std::string word;
            for (double& value : s_aSunDir)
                s_bSun = s_bSun && static_cast<bool>(in >> value);
            s_bSun = s_bSun && static_cast<bool>(in >> word) && word == "SunColor";
            for (double& value : s_aSunColor)
                s_bSun = s_bSun && static_cast<bool>(in >> value);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_pRun;
        s_pRun = nullptr;
    }
    void SetUp() override
    {
        if (SkipWithoutGl())
            GTEST_SKIP();
        ASSERT_EQ(0, s_Result.m_iExitCode) << s_Result.m_sConsole;
        ASSERT_TRUE(s_bViewProj) << "the run logged no view-projection of its shot";
    }

    // The pixel (x right, y down) a world point falls on: the row vector (x, y, z, 1) times the
    // matrix, divided by w, from the unit square to the picture's 1024 x 1024.
    static std::pair<unsigned, unsigned> PixelOf(double x, double y, double z = 0.0)
    {
        return ShotPixelOf(s_aViewProj, x, y, z);
    }

    // Each world point's pixel has the colour, within 2 per channel.
    static void ExpectColourAt(const std::vector<std::pair<double, double>>& world, const Rgb& expected,
                               const char* what)
    {
        std::vector<std::pair<unsigned, unsigned>> points;
        for (const auto& [x, y] : world)
            points.push_back(PixelOf(x, y));
        const std::vector<Rgb> colours = PixelsAt(s_File, points);
        ASSERT_EQ(points.size(), colours.size()) << s_File;
        for (size_t i = 0; i < colours.size(); ++i)
        {
            const Rgb& c = colours[i];
            SCOPED_TRACE(testing::Message()
                         << what << " at " << world[i].first << ", " << world[i].second << " (pixel " << points[i].first
                         << ", " << points[i].second << "): " << c.m_uRed << ", " << c.m_uGreen << ", " << c.m_uBlue);
            EXPECT_NEAR((double)expected.m_uRed, (double)c.m_uRed, 2.0);
            EXPECT_NEAR((double)expected.m_uGreen, (double)c.m_uGreen, 2.0);
            EXPECT_NEAR((double)expected.m_uBlue, (double)c.m_uBlue, 2.0);
        }
    }

    static fs::path Effect() { return fs::path(TF_SOURCE_DIR) / "Data/Shader/#road.fx"; }

    static ProcessRun* s_pRun;
    static RunResult s_Result;
    static fs::path s_File;
    static std::array<double, 16> s_aViewProj;
    static bool s_bViewProj;
    static std::array<double, 3> s_aSunDir;
    static std::array<double, 3> s_aSunColor;
    static bool s_bSun;
};
ProcessRun* SampleCityPictureRows::s_pRun = nullptr;
RunResult SampleCityPictureRows::s_Result;
fs::path SampleCityPictureRows::s_File;
std::array<double, 16> SampleCityPictureRows::s_aViewProj{};
bool SampleCityPictureRows::s_bViewProj = false;
std::array<double, 3> SampleCityPictureRows::s_aSunDir{};
std::array<double, 3> SampleCityPictureRows::s_aSunColor{};
bool SampleCityPictureRows::s_bSun = false;

// The frame drew the roads' pieces and the junctions' decks with the road effect, and the
// terrain pass drew.
TEST_F(SampleCityPictureRows, TheDrawLogHoldsRoadDeckAndTerrainDraws)
{
    const std::string label = "Game/LevelShotAtQuit: the shot's frames made ";
    const size_t at = s_Result.m_sLog.find(label);
    ASSERT_NE(std::string::npos, at) << s_Result.m_sLog;
    const std::string line = s_Result.m_sLog.substr(at, s_Result.m_sLog.find('\n', at) - at);
    for (const char* technique : {" tRoad ", " tDeck "})
    {
        const size_t found = line.find(technique);
        ASSERT_NE(std::string::npos, found) << technique << " in " << line;
        EXPECT_GE(std::atoi(line.c_str() + found + std::strlen(technique)), 1) << line;
    }
    const std::string terrain = "Game/LevelShotAtQuit: the terrain pass drew ";
    const size_t meshes = s_Result.m_sLog.find(terrain);
    ASSERT_NE(std::string::npos, meshes);
    EXPECT_GE(std::atoi(s_Result.m_sLog.c_str() + meshes + terrain.size()), 1);
}

// The axis of each of the ten roads, at three points between its crossings, has the road
// material's colour; the 25 crossings the deck's.
TEST_F(SampleCityPictureRows, TheRoadAxesHaveTheRoadColourAndTheCrossingsTheDeckColour)
{
    const std::vector<double> road = EffectConstant(Effect(), "RoadColor");
    const std::vector<double> deck = EffectConstant(Effect(), "DeckColor");
    ASSERT_EQ(4u, road.size());
    ASSERT_EQ(4u, deck.size());
    std::vector<std::pair<double, double>> axes, crossings;
    for (const double line : {-200.0, -100.0, 0.0, 100.0, 200.0})
    {
        for (const double along : {-150.0, 50.0, 150.0})
        {
            axes.push_back({along, line}); // the east-west road y = line
            axes.push_back({line, along}); // the north-south road x = line
        }
        for (const double other : {-200.0, -100.0, 0.0, 100.0, 200.0})
            crossings.push_back({line, other});
    }
    ASSERT_EQ(30u, axes.size());
    ASSERT_EQ(25u, crossings.size());
    ExpectColourAt(axes, EffectColour(road), "road axis");
    ExpectColourAt(crossings, EffectColour(deck), "crossing");
}

// 300 m beyond each corner of the grid the picture shows the lit ground of the terrain pass and
// nothing else: the terrain effect's colour of flat ground (TerrainPS of Landscape.fx) under the
// shot's sun. The sample's landscape has no diffuse texture of its own (the container's solid
// one), its normal map is made from the flat height map (each of x and y stored as
// (0 * 0.5 + 0.5) * 255 truncated, 127), its material has no height layers, no slope reaches the
// rock and its detail textures are the neutral 128: what is left is the diffuse times
// saturate(N . SunDir) times SunColor.
TEST_F(SampleCityPictureRows, BeyondTheGridsCornersLiesTheGround)
{
    ASSERT_TRUE(s_bSun) << "the run logged no sun of its shot";
    const double texel = std::floor(0.5 * 255.0) / 255.0 * 2.0 - 1.0;
    const double normal[3] = {texel, texel, std::sqrt(std::fmax(0.0, 1.0 - 2.0 * texel * texel))};
    const double light =
        std::clamp(normal[0] * s_aSunDir[0] + normal[1] * s_aSunDir[1] + normal[2] * s_aSunDir[2], 0.0, 1.0);
    ASSERT_GT(light, 0.25) << "the shot is lit by a sun above the ground";
    auto channel = [&](int i) {
        const double diffuse = lndTextureContainer::s_aSolidDiffuse[i] / 255.0;
        return (unsigned)std::lround(std::fmin(1.0, diffuse * light * s_aSunColor[i]) * 255.0);
    };
    const Rgb ground{channel(0), channel(1), channel(2)};
    ExpectColourAt({{-500.0, -500.0}, {500.0, -500.0}, {-500.0, 500.0}, {500.0, 500.0}}, ground, "ground");
}

// The colour a model of a model-writing script under tools/ is written with (its material's
// diffuse, 0 to 255 a channel), black when the script does not write that file.
Rgb PlaceholderColourIn(const std::string& script, const std::string& model)
{
    std::istringstream lines(ReadFile(fs::path(TF_SOURCE_DIR) / script));
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tool, file;
        Rgb colour;
        if (words >> tool >> file >> colour.m_uRed >> colour.m_uGreen >> colour.m_uBlue && tool == "\"$tool\"" &&
            file == model)
            return colour;
    }
    return Rgb{};
}
Rgb PlaceholderColour(const std::string& model)
{
    return PlaceholderColourIn("tools/make_placeholder_models.sh", model);
}

// The shop, the factory and the town hall stand at their places as their boxes, drawn by the
// placeholder effect, which colours a model by its material alone.
TEST_F(SampleCityPictureRows, TheShopFactoryAndTownHallShowTheirModelsColours)
{
    struct Row
    {
        double m_fX, m_fY;
        const char* m_szModel;
    };
    const Row rows[] = {{-150.0, -115.0, "Data/Gfx/Buildings/Sample/SampleShop.sgbin"},
                        {-50.0, -115.0, "Data/Gfx/Buildings/Sample/SampleFactory.sgbin"},
                        {50.0, -115.0, "Data/Gfx/Buildings/Sample/SampleTownHall.sgbin"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szModel);
        const Rgb colour = PlaceholderColour(row.m_szModel);
        ASSERT_GT(colour.m_uRed + colour.m_uGreen + colour.m_uBlue, 0u) << "the script writes no such model";
        ExpectColourAt({{row.m_fX, row.m_fY}}, colour, "building");
    }
}

// The colour tools/make_sample_residences.sh writes the residence of a richness level with
// ("house R<level> <height> <red> <green> <blue>"), black when the script has no such line.
Rgb ResidenceColour(unsigned level)
{
    std::istringstream lines(ReadFile(fs::path(TF_SOURCE_DIR) / "tools/make_sample_residences.sh"));
    const std::string name = "R" + std::to_string(level);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string command, house;
        double height = 0.0;
        Rgb colour;
        if (words >> command >> house >> height >> colour.m_uRed >> colour.m_uGreen >> colour.m_uBlue &&
            command == "house" && house == name)
            return colour;
    }
    return Rgb{};
}

// The residential zone plots of the sample city: each one's position and richness level, from
// the "Position" of its ZoneR<level>.class entry in City.cfg.
struct ResidencePlot
{
    double m_fX = 0.0, m_fY = 0.0;
    unsigned m_uLevel = 0;
    // The direction the plot's back is turned to ("Facing"), along y: +1 or -1.
    double m_fBackY = 0.0;
};
std::vector<ResidencePlot> SampleResidencePlots()
{
    std::vector<ResidencePlot> plots;
    std::istringstream lines(ReadFile(fs::path(TF_SOURCE_DIR) / "Data/Level/Sample/City.cfg"));
    for (std::string line; std::getline(lines, line);)
    {
        const size_t zone = line.find("Buildings/ZoneR");
        const size_t position = line.find("Position=\"");
        ResidencePlot plot;
        if (zone == std::string::npos || position == std::string::npos ||
            std::sscanf(line.c_str() + position, "Position=\"%lf %lf\"", &plot.m_fX, &plot.m_fY) != 2)
            continue;
        plot.m_uLevel = (unsigned)std::atoi(line.c_str() + zone + std::strlen("Buildings/ZoneR"));
        const size_t facing = line.find("Facing=\"");
        double facingX = 0.0;
        if (facing != std::string::npos)
            std::sscanf(line.c_str() + facing, "Facing=\"%lf %lf\"", &facingX, &plot.m_fBackY);
        plots.push_back(plot);
    }
    return plots;
}

// The residences of the last month line the run printed ("..., residences N, ..."), -1 without one.
int LastMonthResidences(const std::string& output)
{
    const std::string label = ", residences ";
    const size_t at = output.rfind(label);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + label.size());
}

// Every residence the city built is drawn as its model, in its level's colour at the projected
// centre of its plot: as many plots show a residence colour as the last month line counts
// residences, each the colour of its own level, and no residence colour lies off the residential
// plots (the ground between two plots or two rows of them, the commercial and industrial plots).
TEST_F(SampleCityPictureRows, EveryResidenceIsDrawnInItsRichnessColourAndNoneElsewhere)
{
    const int residences = LastMonthResidences(s_Result.m_sOutput);
    ASSERT_GE(residences, 1) << s_Result.m_sOutput;
    std::vector<Rgb> roofs;
    for (unsigned level = 1; level <= 4; ++level)
    {
        roofs.push_back(ResidenceColour(level));
        ASSERT_GT(roofs.back().m_uRed + roofs.back().m_uGreen + roofs.back().m_uBlue, 0u) << "no roof of R" << level;
    }
    // The roof level a colour is, 0 for none.
    auto roofLevel = [&](const Rgb& c) {
        for (unsigned level = 1; level <= 4; ++level)
        {
            const Rgb& r = roofs[level - 1];
            if (std::abs((int)c.m_uRed - (int)r.m_uRed) <= 2 && std::abs((int)c.m_uGreen - (int)r.m_uGreen) <= 2 &&
                std::abs((int)c.m_uBlue - (int)r.m_uBlue) <= 2)
                return level;
        }
        return 0u;
    };
    const std::vector<ResidencePlot> plots = SampleResidencePlots();
    ASSERT_EQ(17u, plots.size());
    std::vector<std::pair<unsigned, unsigned>> points;
    for (const ResidencePlot& plot : plots)
        points.push_back(PixelOf(plot.m_fX, plot.m_fY));
    std::vector<Rgb> colours = PixelsAt(s_File, points);
    ASSERT_EQ(points.size(), colours.size());
    int drawn = 0;
    for (size_t i = 0; i < plots.size(); ++i)
    {
        const unsigned level = roofLevel(colours[i]);
        SCOPED_TRACE(testing::Message() << "plot " << plots[i].m_fX << ", " << plots[i].m_fY << ": "
                                        << colours[i].m_uRed << ", " << colours[i].m_uGreen << ", "
                                        << colours[i].m_uBlue);
        if (level != 0)
        {
            EXPECT_EQ(plots[i].m_uLevel, level) << "a roof of another level";
            ++drawn;
        }
    }
    EXPECT_EQ(residences, drawn) << "the month line counts " << residences << " residences";
    // Off the plots: midway between the zone rows, between two neighbouring plots, and on the
    // commercial and industrial plots.
    const std::vector<std::pair<double, double>> elsewhere = {{-165.0, 150.0},  {0.0, 150.0},   {165.0, 150.0},
                                                              {-135.0, 115.0},  {100.0, 150.0}, {150.0, -115.0},
                                                              {-150.0, -185.0}, {-20.0, -185.0}};
    points.clear();
    for (const auto& [x, y] : elsewhere)
        points.push_back(PixelOf(x, y));
    colours = PixelsAt(s_File, points);
    ASSERT_EQ(points.size(), colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(0u, roofLevel(colours[i])) << "a roof at " << elsewhere[i].first << ", " << elsewhere[i].second;
}

// The pixels within the tolerance of each colour in the picture's rectangle over the world box
// (x0, y0) to (x1, y1), one count a colour.
std::vector<size_t> ColoursInBox(const fs::path& file, const std::pair<unsigned, unsigned>& cornerA,
                                 const std::pair<unsigned, unsigned>& cornerB, const std::vector<Rgb>& wanted)
{
    std::vector<size_t> counts(wanted.size(), 0);
    std::vector<std::pair<unsigned, unsigned>> points;
    for (unsigned y = std::min(cornerA.second, cornerB.second); y <= std::max(cornerA.second, cornerB.second); ++y)
        for (unsigned x = std::min(cornerA.first, cornerB.first); x <= std::max(cornerA.first, cornerB.first); ++x)
            points.push_back({x, y});
    for (const Rgb& c : PixelsAt(file, points))
        for (size_t i = 0; i < wanted.size(); ++i)
            if (std::abs((int)c.m_uRed - (int)wanted[i].m_uRed) <= 2 &&
                std::abs((int)c.m_uGreen - (int)wanted[i].m_uGreen) <= 2 &&
                std::abs((int)c.m_uBlue - (int)wanted[i].m_uBlue) <= 2)
                ++counts[i];
    return counts;
}

Rgb DecorationColour(const std::string& model)
{
    return PlaceholderColourIn("tools/make_sample_decorations.sh", model);
}

// The street life of the roads' layout: along each of the grid's 40 road sections between two
// crossings (clear of the crossings' 10 m), within 10 m of its axis, the picture shows both the
// roadside trees' colour and the street lamps' colour.
TEST_F(SampleCityPictureRows, TreesAndLampsStandWithin10mOfEveryRoadSection)
{
    const Rgb tree = DecorationColour("Data/Gfx/Trees/Sample/t_street.sgbin");
    const Rgb lamp = DecorationColour("Data/Gfx/Furniture/Sample/f_streetlamp.sgbin");
    ASSERT_GT(tree.m_uGreen, 0u) << "the script writes no tree";
    ASSERT_GT(lamp.m_uRed, 0u) << "the script writes no lamp";
    unsigned sections = 0;
    for (const double line : {-200.0, -100.0, 0.0, 100.0, 200.0})
        for (const double from : {-200.0, -100.0, 0.0, 100.0})
            for (const bool eastWest : {true, false})
            {
                const double a = from + 10.0, b = from + 90.0;
                const auto cornerA = eastWest ? PixelOf(a, line - 10.0) : PixelOf(line - 10.0, a);
                const auto cornerB = eastWest ? PixelOf(b, line + 10.0) : PixelOf(line + 10.0, b);
                const std::vector<size_t> counts = ColoursInBox(s_File, cornerA, cornerB, {tree, lamp});
                ASSERT_EQ(2u, counts.size());
                SCOPED_TRACE(testing::Message() << (eastWest ? "the road y = " : "the road x = ") << line << " from "
                                                << from << " to " << from + 100.0);
                EXPECT_GT(counts[0], 0u) << "no tree";
                EXPECT_GT(counts[1], 0u) << "no lamp";
                ++sections;
            }
    EXPECT_EQ(40u, sections);
    // Far from the roads, between the zone rows' houses, the ground is bare.
    const std::vector<size_t> bare = ColoursInBox(s_File, PixelOf(-75.0, 135.0), PixelOf(-55.0, 165.0), {tree, lamp});
    EXPECT_EQ(0u, bare[0] + bare[1]);
}

// The yards of the homes: every residence standing on its plot (its level's colour at the plot's
// centre) has its yard's garden tree and garden bench in the 8 m behind the house, across the
// house's width; a residential plot where no home stands has neither, and the garden colours lie
// on no road and nowhere off the residential plots.
TEST_F(SampleCityPictureRows, EveryHomeHasItsGardenTreeAndBenchInItsPlot)
{
    const Rgb tree = DecorationColour("Data/Gfx/Trees/Sample/t_garden.sgbin");
    const Rgb bench = DecorationColour("Data/Gfx/Furniture/Sample/f_gardenbench.sgbin");
    ASSERT_GT(tree.m_uGreen, 0u) << "the script writes no garden tree";
    ASSERT_GT(bench.m_uRed, 0u) << "the script writes no garden bench";
    const std::vector<ResidencePlot> plots = SampleResidencePlots();
    ASSERT_EQ(17u, plots.size());
    int homes = 0;
    for (const ResidencePlot& plot : plots)
    {
        SCOPED_TRACE(testing::Message() << "plot " << plot.m_fX << ", " << plot.m_fY);
        ASSERT_TRUE(plot.m_fBackY == 1.0 || plot.m_fBackY == -1.0) << "a plot turned along x";
        const Rgb roof = ResidenceColour(plot.m_uLevel);
        const std::vector<Rgb> centre = PixelsAt(s_File, {PixelOf(plot.m_fX, plot.m_fY)});
        ASSERT_EQ(1u, centre.size());
        const bool standing = std::abs((int)centre[0].m_uRed - (int)roof.m_uRed) <= 2 &&
                              std::abs((int)centre[0].m_uGreen - (int)roof.m_uGreen) <= 2 &&
                              std::abs((int)centre[0].m_uBlue - (int)roof.m_uBlue) <= 2;
        // The house's back wall lies 8 m behind its centre; the yard reaches 8 m beyond it.
        const double wall = plot.m_fY + 8.0 * plot.m_fBackY;
        const std::vector<size_t> counts =
            ColoursInBox(s_File, PixelOf(plot.m_fX - 8.0, wall + 0.5 * plot.m_fBackY),
                         PixelOf(plot.m_fX + 8.0, wall + 8.0 * plot.m_fBackY), {tree, bench});
        ASSERT_EQ(2u, counts.size());
        if (standing)
        {
            ++homes;
            EXPECT_GT(counts[0], 0u) << "no garden tree behind the home";
            EXPECT_GT(counts[1], 0u) << "no garden bench behind the home";
        }
        else
            EXPECT_EQ(0u, counts[0] + counts[1]) << "a yard without a home";
    }
    EXPECT_EQ(LastMonthResidences(s_Result.m_sOutput), homes);
    // Off the plots: the crossings' corners between the zone rows, the commercial and industrial
    // blocks, the ground beyond the grid.
    for (const auto& [a, b] : std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>>{
             {{-195.0, 135.0}, {195.0, 165.0}},
             {{-195.0, -195.0}, {195.0, -105.0}},
             {{-195.0, -95.0}, {195.0, 95.0}},
             {{250.0, -200.0}, {300.0, 200.0}}})
    {
        const std::vector<size_t> counts =
            ColoursInBox(s_File, PixelOf(a.first, a.second), PixelOf(b.first, b.second), {tree, bench});
        EXPECT_EQ(0u, counts[0] + counts[1])
            << "garden colours between " << a.first << ", " << a.second << " and " << b.first << ", " << b.second;
    }
}

// The log's Error lines that hold the text.
std::vector<std::string> ErrorLinesWith(const std::string& log, const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\tError") != std::string::npos && line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

// A residence model that is missing or damaged: the run goes on to its picture and exit code 0,
// one Error names the file, and the residence of that level stands on its plot as the grey
// placeholder box its class names, in that box's colour.
TEST(SampleCityPicture, AResidenceWhoseModelIsMissingOrDamagedIsItsPlaceholderBox)
{
    if (SkipWithoutGl())
        GTEST_SKIP();
    const std::string model = "Data/Gfx/Buildings/Sample/ResidenceR1.sgbin";
    const Rgb grey =
        PlaceholderColourIn("tools/make_sample_residences.sh", "Data/Gfx/Buildings/Sample/ResidencePlaceholder.sgbin");
    ASSERT_GT(grey.m_uRed, 0u) << "the script writes no placeholder";
    for (const bool damaged : {false, true})
    {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        ProcessRun run(damaged ? "sample_city_damaged_residence" : "sample_city_missing_residence");
        run.CopyData();
        const fs::path file = run.GetInstall() / model;
        ASSERT_TRUE(fs::exists(file));
        if (damaged)
        {
            FILE* out = std::fopen(file.c_str(), "wb");
            ASSERT_TRUE(out);
            std::fputs("not a model", out);
            std::fclose(out);
        }
        else
            fs::remove(file);
        const RunResult result = run.Run(PictureArguments({"Game/LevelShotAtQuit=1"}));
        ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sOutput.find("Year 1 month 02:"));
        const std::string label = damaged ? "<" + model + "> gave no node, using placeholder"
                                          : "missing file <" + model + "> using placeholder";
        EXPECT_EQ(1u, ErrorLinesWith(result.m_sLog, label).size()) << result.m_sLog;
        EXPECT_EQ(0u, ErrorLinesWith(result.m_sLog, "ResidenceR2.sgbin").size());
        const fs::path picture = ShotFolder(run) / "levelscreen0001.png";
        std::vector<std::pair<unsigned, unsigned>> points;
        for (const ResidencePlot& plot : SampleResidencePlots())
            if (plot.m_uLevel == 1)
                // The shot is a metre a pixel around the grid's middle crossing, north up.
                points.push_back({(unsigned)(512.0 + plot.m_fX), (unsigned)(512.0 - plot.m_fY)});
        const std::vector<Rgb> colours = PixelsAt(picture, points);
        ASSERT_EQ(points.size(), colours.size()) << picture;
        const auto boxes = std::count_if(colours.begin(), colours.end(), [&](const Rgb& c) {
            return std::abs((int)c.m_uRed - (int)grey.m_uRed) <= 2 &&
                   std::abs((int)c.m_uGreen - (int)grey.m_uGreen) <= 2 &&
                   std::abs((int)c.m_uBlue - (int)grey.m_uBlue) <= 2;
        });
        EXPECT_EQ(1, boxes) << "one R1 residence, drawn as the placeholder";
    }
}

// Two runs in one home: levelscreen0001.png, then levelscreen0002.png (the first kept), each
// printed, 1024 x 1024, and byte for byte the same; the month lines are those of a run without
// the picture, and the shot's frames drew the water pass at least.
TEST(SampleCityPicture, TwoRunsWriteTheNextNumberWithTheSameBytes)
{
    if (SkipWithoutGl())
        GTEST_SKIP();
    ProcessRun run("sample_city_picture");
    run.CopyData();
    const RunResult plain = run.Run(k_PictureRun);
    ASSERT_EQ(0, plain.m_iExitCode) << plain.m_sConsole;
    EXPECT_EQ("", PrintedPicture(plain.m_sOutput));
    EXPECT_FALSE(fs::exists(ShotFolder(run) / "levelscreen0001.png"));

    std::vector<std::string> shown;
    for (const char* name : {"levelscreen0001.png", "levelscreen0002.png"})
    {
        const RunResult result = run.Run(PictureArguments({"Game/LevelShotAtQuit=1"}));
        ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
        const fs::path file = ShotFolder(run) / name;
        EXPECT_EQ(file.string(), PrintedPicture(result.m_sOutput)) << result.m_sOutput;
        EXPECT_EQ(std::make_pair(1024u, 1024u), amaDecodedPictureSize(file)) << file;
        EXPECT_NE(std::string::npos, result.m_sLog.find("Game/LevelShotAtQuit: the shot's frames made")) << name;
        // The picture changes nothing of the city's months.
        EXPECT_EQ(plain.m_sOutput.substr(0, plain.m_sOutput.find("The city")),
                  result.m_sOutput.substr(0, result.m_sOutput.find("picture: ")));
        shown.push_back(ReadFile(file));
    }
    ASSERT_EQ(2u, shown.size());
    EXPECT_FALSE(shown[0].empty());
    EXPECT_TRUE(shown[0] == shown[1]) << "two runs drew different pictures";
}

// The last path a run printed after "picture: ", empty when it printed none.
std::string LastPrintedPicture(const std::string& output)
{
    std::string last;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("picture: ", 0) == 0)
            last = line.substr(std::strlen("picture: "));
    return last;
}

// The pixels of a picture within 2 per channel of a colour.
size_t PixelsOfColour(const fs::path& file, const Rgb& colour)
{
    FIBITMAP* image = FreeImage_Load(FreeImage_GetFileType(file.c_str(), 0), file.c_str(), 0);
    if (!image)
        return 0;
    size_t count = 0;
    for (unsigned y = 0; y < FreeImage_GetHeight(image); ++y)
        for (unsigned x = 0; x < FreeImage_GetWidth(image); ++x)
        {
            RGBQUAD quad{};
            if (FreeImage_GetPixelColor(image, x, y, &quad) && std::abs((int)quad.rgbRed - (int)colour.m_uRed) <= 2 &&
                std::abs((int)quad.rgbGreen - (int)colour.m_uGreen) <= 2 &&
                std::abs((int)quad.rgbBlue - (int)colour.m_uBlue) <= 2)
                ++count;
        }
    FreeImage_Unload(image);
    return count;
}

// The lines of a run's output that begin with "Year ", one per month.
static std::string PrintedMonthLines(const std::string& output)
{
    std::string lines;
    size_t at = 0;
    while (at < output.size())
    {
        size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        if (output.compare(at, 5, "Year ") == 0)
            lines += output.substr(at, end - at + 1);
        at = end + 1;
    }
    return lines;
}

// "Game/QuickShotAtQuit=1": after the level shot, the quick shot of the game camera at the
// window's size (its client area), gamescreen0001.png then gamescreen0002.png, each printed as the run's last
// "picture:" line after the level shot's, the same bytes on both runs; it shows the city's homes
// (the first level's colour); the month lines and the saved city are those of a run without it.
TEST(SampleCityPicture, TheQuickShotAfterTheLevelShotIsTheGameCamerasViewWithTheSameBytesEachRun)
{
    if (SkipWithoutGl())
        GTEST_SKIP();
    ProcessRun run("sample_city_quick_shot");
    run.CopyData();
    const std::vector<std::string> size = {"Application/ScreenWidth=640", "Application/ScreenHeight=480",
                                           "Game/LevelShotAtQuit=1"};
    std::vector<std::string> plainArguments = size;
    plainArguments.push_back("Game/SaveCityAtQuit=Plain.sav");
    const RunResult plain = run.Run(PictureArguments(plainArguments));
    ASSERT_EQ(0, plain.m_iExitCode) << plain.m_sConsole;
    EXPECT_EQ((ShotFolder(run) / "levelscreen0001.png").string(), LastPrintedPicture(plain.m_sOutput));
    EXPECT_FALSE(fs::exists(ShotFolder(run) / "gamescreen0001.png"));

    std::vector<std::string> shown;
    for (const char* number : {"0002", "0003"})
    {
        std::vector<std::string> arguments = size;
        arguments.insert(arguments.end(), {"Game/QuickShotAtQuit=1", "Game/SaveCityAtQuit=Quick.sav"});
        const RunResult result = run.Run(PictureArguments(arguments));
        ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
        const fs::path level = ShotFolder(run) / (std::string("levelscreen") + number + ".png");
        const fs::path quick =
            ShotFolder(run) / (std::string("gamescreen000") + (number[3] == '2' ? "1" : "2") + ".png");
        EXPECT_EQ(level.string(), PrintedPicture(result.m_sOutput)) << result.m_sOutput;
        EXPECT_EQ(quick.string(), LastPrintedPicture(result.m_sOutput)) << result.m_sOutput;
        // The window's client area, which is the asked 640 x 480.
        EXPECT_EQ(std::make_pair(640u, 480u), amaDecodedPictureSize(quick)) << quick;
        EXPECT_EQ(std::make_pair(1024u, 1024u), amaDecodedPictureSize(level)) << level;
        EXPECT_GT(PixelsOfColour(quick, ResidenceColour(1)), 0u) << "no home of the first level in " << quick;
        // The second run keeps the first's Quick.sav as Quick.sav.bak and says so: only the month
        // lines are compared.
        EXPECT_EQ(PrintedMonthLines(plain.m_sOutput), PrintedMonthLines(result.m_sOutput));
        EXPECT_EQ("", amaFirstSaveDifference((run.GetInstall() / "Plain.sav").string(),
                                             (run.GetInstall() / "Quick.sav").string()));
        shown.push_back(ReadFile(quick));
    }
    ASSERT_EQ(2u, shown.size());
    EXPECT_FALSE(shown[0].empty());
    EXPECT_TRUE(shown[0] == shown[1]) << "two runs drew different quick shots";
}

// The construction sites of the running game. The install's residences take a thousand times the
// city clock's months to build, so that every residence the city starts is under construction
// when the run's pictures are taken. The game's construction display (its setting
// "Render/Buildings/BuildingConstruction", 1 as shipped) hands each its progress, near 0: the
// house is cut at its base and only its floor in its level's colour marks the site. The same city
// with the setting 0 draws the houses complete. Looking straight down (the level shot) the floor
// and the roof cover the same plot; seen from the side by the game camera (the quick shot), the
// sites show fewer pixels of the houses' colours than the houses, whose walls and roofs stand.
TEST(SampleCityPicture, ResidencesUnderConstructionAreDrawnAsTheirSitesNotAsFinishedHouses)
{
    if (SkipWithoutGl())
        GTEST_SKIP();
    struct Shots
    {
        RunResult m_Result;
        fs::path m_Level, m_Quick;
        std::array<double, 16> m_ViewProj{};
        bool m_bViewProj = false;
    };
    auto take = [](const char* name, const std::vector<std::string>& more) {
        Shots shots;
        ProcessRun run(name);
        run.CopyData();
        for (unsigned level = 1; level <= 4; ++level)
        {
            const fs::path file =
                run.GetInstall() / ("Data/Design/Buildings/Residence/ResidenceR" + std::to_string(level) + ".class");
            std::string text = ReadFile(file);
            const std::string destroyable = "<IsDestroyable>1</IsDestroyable>";
            const size_t at = text.find(destroyable);
            if (at == std::string::npos)
                return shots;
            text.insert(at + destroyable.size(), "<Constructing><TimeStep>1000000</TimeStep></Constructing>");
            WriteFile(file, text);
        }
        std::vector<std::string> arguments =
            PictureArguments({"Game/LevelShotAtQuit=1", "Game/QuickShotAtQuit=1", "Application/ScreenWidth=640",
                              "Application/ScreenHeight=480", "Platform/QuitAfterTurns=4"});
        arguments.insert(arguments.end(), more.begin(), more.end());
        shots.m_Result = run.Run(arguments);
        shots.m_Level = ShotFolder(run) / "levelscreen0001.png";
        shots.m_Quick = ShotFolder(run) / "gamescreen0001.png";
        shots.m_bViewProj = amaReadShotViewProj(shots.m_Result.m_sLog, shots.m_ViewProj);
        return shots;
    };
    const Shots sites = take("sample_city_picture_sites", {});
    const Shots houses = take("sample_city_picture_sites_finished", {"Render/Buildings/BuildingConstruction=0"});
    for (const Shots* shots : {&sites, &houses})
    {
        ASSERT_EQ(0, shots->m_Result.m_iExitCode) << shots->m_Result.m_sConsole;
        ASSERT_TRUE(shots->m_bViewProj) << "the run logged no view-projection of its shot";
    }
    // The display setting changes nothing of the city: both build the same residences.
    const int residences = LastMonthResidences(sites.m_Result.m_sOutput);
    ASSERT_GE(residences, 1) << sites.m_Result.m_sOutput;
    EXPECT_EQ(residences, LastMonthResidences(houses.m_Result.m_sOutput));

    auto isLevelColour = [](const Rgb& c, unsigned level) {
        const Rgb r = ResidenceColour(level);
        return std::abs((int)c.m_uRed - (int)r.m_uRed) <= 2 && std::abs((int)c.m_uGreen - (int)r.m_uGreen) <= 2 &&
               std::abs((int)c.m_uBlue - (int)r.m_uBlue) <= 2;
    };
    // Straight down: each residence's plot shows its level's colour in both level shots.
    int standing = 0;
    for (const ResidencePlot& plot : SampleResidencePlots())
    {
        SCOPED_TRACE(testing::Message() << "plot " << plot.m_fX << ", " << plot.m_fY);
        const std::vector<Rgb> house = PixelsAt(houses.m_Level, {ShotPixelOf(houses.m_ViewProj, plot.m_fX, plot.m_fY)});
        const std::vector<Rgb> site = PixelsAt(sites.m_Level, {ShotPixelOf(sites.m_ViewProj, plot.m_fX, plot.m_fY)});
        ASSERT_EQ(1u, house.size());
        ASSERT_EQ(1u, site.size());
        if (!isLevelColour(house[0], plot.m_uLevel))
            continue;
        ++standing;
        EXPECT_TRUE(isLevelColour(site[0], plot.m_uLevel)) << "no site where the house stands: " << site[0].m_uRed
                                                           << ", " << site[0].m_uGreen << ", " << site[0].m_uBlue;
    }
    EXPECT_EQ(residences, standing) << "the month line counts " << residences << " residences";
    // From the side: the sites' colours cover fewer pixels of the game camera's view.
    size_t siteArea = 0, houseArea = 0;
    for (unsigned level = 1; level <= 4; ++level)
    {
        siteArea += PixelsOfColour(sites.m_Quick, ResidenceColour(level));
        houseArea += PixelsOfColour(houses.m_Quick, ResidenceColour(level));
    }
    std::cout << "the residences' colours cover " << siteArea << " pixels under construction, " << houseArea << " built"
              << std::endl;
    EXPECT_GT(siteArea, 0u) << "no site drawn in " << sites.m_Quick;
    // The floors are a little smaller than the roofs, and no wall stands over them.
    EXPECT_LT(siteArea * 4, houseArea * 3) << sites.m_Quick << " and " << houses.m_Quick;
}

// The frames a run played and of those the drawn ones, from the log line the run writes as its
// shot is done (the last run's, when the log holds those of several); {0, 0} without that line.
std::pair<unsigned, unsigned> DrawnFrames(const std::string& log)
{
    const std::string label = "Game/LevelShotAtQuit: the display ran ";
    const size_t at = log.rfind(label);
    unsigned frames = 0, drawn = 0;
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at + label.size(), "%u frames and drew %u", &frames, &drawn) != 2)
        return {0u, 0u};
    return {frames, drawn};
}

// Without a window the months are played without drawing them, and the level shot after that
// long undrawn stretch is drawn in full: its bytes, the month lines and the saved scene are those
// of a run that draws every frame ("Render/HeadlessDraw=always").
TEST(SampleCityPicture, TheShotAfterUndrawnMonthsHasTheBytesOfARunDrawingEveryFrame)
{
    if (SkipWithoutGl())
        GTEST_SKIP();
    ProcessRun run("sample_city_picture_undrawn");
    run.CopyData();
    const std::vector<std::string> save = {"Game/LevelShotAtQuit=1", "Game/SaveCityAtQuit=Undrawn.sav"};
    const RunResult onDemand = run.Run(PictureArguments(save));
    ASSERT_EQ(0, onDemand.m_iExitCode) << onDemand.m_sConsole;
    const fs::path saved = run.GetInstall() / "Undrawn.sav";
    ASSERT_TRUE(fs::exists(saved));
    const fs::path kept = run.GetInstall() / "UndrawnOnDemand.sav";
    fs::rename(saved, kept);
    std::vector<std::string> always = save;
    always.push_back("Render/HeadlessDraw=always");
    const RunResult drawn = run.Run(PictureArguments(always));
    ASSERT_EQ(0, drawn.m_iExitCode) << drawn.m_sConsole;

    const std::string first = ReadFile(ShotFolder(run) / "levelscreen0001.png");
    const std::string second = ReadFile(ShotFolder(run) / "levelscreen0002.png");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the shot after undrawn frames differs from the one drawn every frame";
    EXPECT_EQ(onDemand.m_sOutput.substr(0, onDemand.m_sOutput.find("picture: ")),
              drawn.m_sOutput.substr(0, drawn.m_sOutput.find("picture: ")));
    EXPECT_EQ("", amaFirstSaveDifference(kept.string(), saved.string()));

    // Both play the same frames; the default draws only the shot's, the other every one.
    const auto [onDemandFrames, onDemandDrawn] = DrawnFrames(onDemand.m_sLog);
    const auto [alwaysFrames, alwaysDrawn] = DrawnFrames(drawn.m_sLog);
    ASSERT_GT(onDemandFrames, 20u) << onDemand.m_sLog;
    EXPECT_EQ(onDemandFrames, alwaysFrames);
    EXPECT_GE(onDemandDrawn, 1u);
    EXPECT_LE(onDemandDrawn, 3u) << "only the shot's frames are drawn";
    EXPECT_EQ(alwaysFrames, alwaysDrawn) << "every frame is drawn";
}

// No GL to draw with: required (1), an Error and exit code 4; the run command's value (2), a
// Warning, "no picture" printed and the exit code of the run; no file either way.
TEST(SampleCityPicture, WithoutGlThereIsNoPictureAndTheExitCodeFollowsTheSetting)
{
    struct Case
    {
        const char* m_szValue;
        int m_iExitCode;
        const char* m_szLogType;
    };
    const Case cases[] = {{"1", 4, "\tError"}, {"2", 0, "\tWarning"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szValue);
        ProcessRun run(std::string("sample_city_no_picture_") + c.m_szValue);
        run.CopyData();
        const RunResult result =
            run.Run(PictureArguments({"Render/Backend=null", std::string("Game/LevelShotAtQuit=") + c.m_szValue}));
        EXPECT_EQ(c.m_iExitCode, result.m_iExitCode) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sOutput.find("no picture: the render back end is not GL"))
            << result.m_sOutput;
        EXPECT_EQ("", PrintedPicture(result.m_sOutput));
        const size_t line = result.m_sLog.find("Game/LevelShotAtQuit: the render back end is not GL");
        ASSERT_NE(std::string::npos, line) << result.m_sLog;
        const size_t start = result.m_sLog.rfind('\n', line);
        EXPECT_NE(std::string::npos, result.m_sLog.substr(start, line - start).find(c.m_szLogType));
        EXPECT_FALSE(fs::exists(ShotFolder(run) / "levelscreen0001.png"));
        // The month lines are printed as without the picture.
        EXPECT_NE(std::string::npos, result.m_sOutput.find("Year 1 month 02:"));
    }
}

// The sixteen values a run logged after the label, row by row; false when it logged none.
bool LoggedMatrix(const std::string& log, const std::string& label, std::array<double, 16>& out)
{
    const size_t at = log.rfind(label);
    if (at == std::string::npos)
        return false;
    std::istringstream in(log.substr(at + label.size(), 400));
    for (double& value : out)
        if (!(in >> value))
            return false;
    return true;
}

// The "Color" lines of a district's configuration ("<Color>r,g,b,a</Color>"), in file order.
std::vector<Rgb> ConfiguredLineColours(const std::string& file)
{
    std::vector<Rgb> colours;
    std::istringstream lines(ReadFile(fs::path(TF_SOURCE_DIR) / file));
    for (std::string line; std::getline(lines, line);)
    {
        Rgb colour;
        const size_t at = line.find("<Color>");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "<Color>%u,%u,%u", &colour.m_uRed, &colour.m_uGreen, &colour.m_uBlue) == 3)
            colours.push_back(colour);
    }
    return colours;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs((int)a.m_uRed - (int)b.m_uRed) <= tolerance &&
           std::abs((int)a.m_uGreen - (int)b.m_uGreen) <= tolerance &&
           std::abs((int)a.m_uBlue - (int)b.m_uBlue) <= tolerance;
}

// One run of the sample city with both pictures, as the run command takes them (the window
// 1024 x 1024): the quick shot, its log and the view-projection it was drawn with.
class SampleCityQuickShotRows : public testing::Test
{
protected:
    static constexpr unsigned k_uSize = 1024;

    static void SetUpTestSuite()
    {
        s_pRun = new ProcessRun("sample_city_quick_shot_rows");
        s_pRun->CopyData();
        s_Result = s_pRun->Run(PictureArguments({"Game/LevelShotAtQuit=1", "Game/QuickShotAtQuit=1",
                                                 "Application/ScreenWidth=1024", "Application/ScreenHeight=1024"}));
        s_File = ShotFolder(*s_pRun) / "gamescreen0001.png";
        s_bViewProj =
            LoggedMatrix(s_Result.m_sLog, "Game/QuickShotAtQuit: the shot's view-projection is ", s_aViewProj);
    }
    static void TearDownTestSuite()
    {
        delete s_pRun;
        s_pRun = nullptr;
    }
    void SetUp() override
    {
        if (SkipWithoutGl())
            GTEST_SKIP();
        ASSERT_EQ(0, s_Result.m_iExitCode) << s_Result.m_sConsole;
        ASSERT_EQ(s_File.string(), LastPrintedPicture(s_Result.m_sOutput)) << s_Result.m_sOutput;
        ASSERT_TRUE(s_bViewProj) << "the run logged no view-projection of its quick shot";
    }

    // The pixel (x right, y down) a world point falls on through the shot's perspective.
    static std::pair<int, int> PixelOf(double x, double y, double z)
    {
        const double point[4] = {x, y, z, 1.0};
        double clip[4] = {0.0, 0.0, 0.0, 0.0};
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                clip[column] += point[row] * s_aViewProj[row * 4 + column];
        return {(int)std::floor((clip[0] / clip[3] + 1.0) * 0.5 * k_uSize),
                (int)std::floor((1.0 - clip[1] / clip[3]) * 0.5 * k_uSize)};
    }

    // How many pixels within two of the point's pixel (a 5 x 5 window) have the colour within
    // the tolerance: a line a few pixels wide crossed by its direction marks has some there.
    static unsigned ColourAround(double x, double y, double z, const Rgb& colour, int tolerance)
    {
        const auto [u, v] = PixelOf(x, y, z);
        std::vector<std::pair<unsigned, unsigned>> points;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (u + dx >= 0 && v + dy >= 0 && u + dx < (int)k_uSize && v + dy < (int)k_uSize)
                    points.push_back({(unsigned)(u + dx), (unsigned)(v + dy)});
        const std::vector<Rgb> colours = PixelsAt(s_File, points);
        return (unsigned)std::count_if(colours.begin(), colours.end(),
                                       [&](const Rgb& c) { return Near(c, colour, tolerance); });
    }

    // The sample's one bus line is the first of its district: line number 1, which takes the
    // district's colours in turn from the second one on (number modulo their count).
    static Rgb LineColour()
    {
        const std::vector<Rgb> colours = ConfiguredLineColours("Data/Config/GemBus.cfg");
        return colours.empty() ? Rgb{} : colours[1 % colours.size()];
    }

    static ProcessRun* s_pRun;
    static RunResult s_Result;
    static fs::path s_File;
    static std::array<double, 16> s_aViewProj;
    static bool s_bViewProj;
};
ProcessRun* SampleCityQuickShotRows::s_pRun = nullptr;
RunResult SampleCityQuickShotRows::s_Result;
fs::path SampleCityQuickShotRows::s_File;
std::array<double, 16> SampleCityQuickShotRows::s_aViewProj{};
bool SampleCityQuickShotRows::s_bViewProj = false;

// The bus line calls at Homes (-150, 85), Shop (-50, -85), TownHall (50, -85) and the Terminus
// (150, 85), each stop's door on the road in front of it (y = 100 or y = -100). Between two of
// them the grid has one shortest way, along the only north-south road between their x: from
// Homes east on y = 100, south on x = -100, east on y = -100 past Shop and TownHall to x = 100,
// north on it and east on y = 100 to the Terminus. The line's colour lies along that way, and on
// none of the roads it does not take.
TEST_F(SampleCityQuickShotRows, TheBusLinesColourLiesAlongItsWayBetweenItsStops)
{
    const Rgb line = LineColour();
    ASSERT_GT(line.m_uRed + line.m_uGreen + line.m_uBlue, 0u) << "no line colour in GemBus.cfg";
    EXPECT_NE(std::string::npos, s_Result.m_sLog.find("Game/QuickShotAtQuit: the 1 lines of GemBus are shown"))
        << s_Result.m_sLog;
    const std::vector<std::pair<double, double>> way = {
        {-125.0, 100.0}, {-100.0, 60.0},  {-100.0, 20.0}, {-100.0, -30.0}, {-100.0, -70.0},
        {-75.0, -100.0}, {-25.0, -100.0}, {25.0, -100.0}, {75.0, -100.0},  {100.0, -70.0},
        {100.0, -30.0},  {100.0, 30.0},   {100.0, 70.0},  {125.0, 100.0}};
    for (const auto& [x, y] : way)
        EXPECT_GT(ColourAround(x, y, 0.0, line, 2), 0u) << "no line colour at " << x << ", " << y;
    const std::vector<std::pair<double, double>> elsewhere = {
        {-50.0, 100.0},  {50.0, 100.0}, {0.0, 50.0},      {0.0, -50.0},    {-150.0, 200.0}, {150.0, 200.0},
        {-200.0, -50.0}, {200.0, 50.0}, {-150.0, -200.0}, {150.0, -200.0}, {-175.0, 100.0}, {175.0, 100.0}};
    for (const auto& [x, y] : elsewhere)
        EXPECT_EQ(0u, ColourAround(x, y, 0.0, line, 2)) << "a line colour at " << x << ", " << y;
}

// Each stop shows its badge where its position projects, lifted as the route display lifts the
// icons (5 m): the line's colour laid over the ground at the icons' opacity (230 of 255 while
// the line is shown with its district's), the ground read from the picture far beside the grid;
// where the badge's quads lie over each other, the line's colour itself.
TEST_F(SampleCityQuickShotRows, EachStopShowsItsBadgeInTheLinesColourAtItsPosition)
{
    const Rgb line = LineColour();
    const auto [gu, gv] = PixelOf(-400.0, 0.0, 0.0);
    const std::vector<Rgb> ground = PixelsAt(s_File, {{(unsigned)gu, (unsigned)gv}});
    ASSERT_EQ(1u, ground.size());
    const double alpha = 230.0 / 255.0;
    auto blend = [&](unsigned over, unsigned under) {
        return (unsigned)std::lround(alpha * over + (1.0 - alpha) * under);
    };
    const Rgb badge{blend(line.m_uRed, ground[0].m_uRed), blend(line.m_uGreen, ground[0].m_uGreen),
                    blend(line.m_uBlue, ground[0].m_uBlue)};
    ASSERT_FALSE(Near(badge, ground[0], 2)) << "the badge cannot be told from the ground";
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{-150.0, 85.0}, {-50.0, -85.0}, {50.0, -85.0}, {150.0, 85.0}})
    {
        EXPECT_GT(ColourAround(x, y, 5.0, badge, 2) + ColourAround(x, y, 5.0, line, 2), 0u)
            << "no badge at the stop " << x << ", " << y;
        // Its number, line 1, in white on it: the badge spans about 20 pixels here, so a
        // window of 17 x 17 around the stop holds the digit's stroke.
        const auto [u, v] = PixelOf(x, y, 5.0);
        std::vector<std::pair<unsigned, unsigned>> near;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx)
                near.push_back({(unsigned)(u + dx), (unsigned)(v + dy)});
        const std::vector<Rgb> onBadge = PixelsAt(s_File, near);
        EXPECT_GT(std::count_if(onBadge.begin(), onBadge.end(),
                                [](const Rgb& c) {
                                    return Near(c, Rgb{255, 255, 255}, 2);
                                }),
                  0)
            << "no white number on the badge at the stop " << x << ", " << y;
        // The badge stands over the stop, not beside it: 30 m further from the road lies ground.
        const double beyond = y > 0 ? y - 30.0 : y + 30.0;
        EXPECT_EQ(0u, ColourAround(x, beyond, 5.0, badge, 2) + ColourAround(x, beyond, 5.0, line, 2)) << x << ", " << y;
    }
}
