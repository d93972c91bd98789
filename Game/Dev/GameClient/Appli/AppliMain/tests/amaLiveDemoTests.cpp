// The live demo (tools/livedemo.sh): the game's executable with the demo's frame hook plays the
// sample city headless, brings the STREET camera onto the shop's door, takes a picture and prints
// what the live layer holds there, 2 km away and back again. At the shop the five people and props
// of its layout and its one scene are bound and the three planes fly, and the picture shows them;
// away, all six actors (the five and the scene's own) go back to the pool and the scene is
// released; back, the six come out of the pool again and none is created; and a second run prints
// the same lines and writes the same picture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "amaPictureRead.h"
#include "amaProcessRun.h"
#include "lsnSaynete.h"
#include "tfD3D11Gl.h"

namespace
{

const std::vector<std::string> k_DemoRun = {"Game/RandomSeed=88", "Platform/QuitAfterTurns=12",
                                            "Application/ScreenWidth=512", "Application/ScreenHeight=512"};
constexpr unsigned k_Side = 512;

struct LiveLine
{
    unsigned decorations = 0, scenes = 0, actors = 0, created = 0, reused = 0, planes = 0;
};

struct DemoLines
{
    std::vector<LiveLine> live;
    std::string picture;
};

DemoLines Parse(const std::string& output)
{
    DemoLines lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        LiveLine live;
        if (std::sscanf(line.c_str(), "live: decorations %u scenes %u actors %u created %u reused %u planes %u",
                        &live.decorations, &live.scenes, &live.actors, &live.created, &live.reused, &live.planes) == 6)
            lines.live.push_back(live);
        else if (line.rfind("picture: ", 0) == 0)
            lines.picture = line.substr(9);
    }
    return lines;
}

// An actor as the demo's log places it at the shot.
struct Placed
{
    double x = 0.0, y = 0.0, z = 0.0, turn = 0.0;
    bool shown = false;
};

// What the demo's log tells of its shot: the view-projection, the actors of the shop's layout and
// of its scene, the scene's state, the last text drawn over the frame, and the pool's free slots
// at each of the three lines.
struct ShotLog
{
    std::array<double, 16> viewProj{};
    bool hasViewProj = false;
    std::map<std::string, Placed> actors;
    bool hasSceneActor = false;
    Placed sceneActor;
    std::string scene;
    int sceneState = -1;
    std::string sceneFirst;
    std::string text;
    std::vector<unsigned> freeSlots;
};

// The rest of the log line after the label, empty when the log has none.
std::vector<std::string> LinesAfter(const std::string& log, const std::string& label)
{
    std::vector<std::string> found;
    for (size_t at = log.find(label); at != std::string::npos; at = log.find(label, at + 1))
    {
        const size_t start = at + label.size();
        found.push_back(log.substr(start, log.find('\n', start) - start));
    }
    return found;
}

bool ParsePlaced(const std::string& rest, std::string& name, Placed& placed)
{
    char word[64] = {};
    char shown[16] = {};
    if (std::sscanf(rest.c_str(), "%63s at %lf %lf %lf turned %lf, %15s", word, &placed.x, &placed.y, &placed.z,
                    &placed.turn, shown) != 6)
        return false;
    name = word;
    placed.shown = std::string(shown) == "shown";
    return true;
}

ShotLog ParseLog(const std::string& log)
{
    ShotLog shot;
    for (const std::string& rest : LinesAfter(log, "livedemo: the shot's view-projection is "))
    {
        std::istringstream in(rest);
        shot.hasViewProj = true;
        for (double& value : shot.viewProj)
            shot.hasViewProj = shot.hasViewProj && static_cast<bool>(in >> value);
    }
    for (const std::string& rest : LinesAfter(log, "livedemo: actor "))
    {
        std::string name;
        Placed placed;
        if (ParsePlaced(rest, name, placed))
            shot.actors[name] = placed;
    }
    for (const std::string& rest : LinesAfter(log, "livedemo: scene actor "))
    {
        std::string slot;
        shot.hasSceneActor = ParsePlaced(rest, slot, shot.sceneActor) && slot == "x02";
    }
    for (const std::string& rest : LinesAfter(log, "livedemo: scene "))
    {
        char name[64] = {};
        char first[64] = {};
        if (std::sscanf(rest.c_str(), "%63s in state %d, x01 is %63[^\n]", name, &shot.sceneState, first) == 3)
        {
            shot.scene = name;
            shot.sceneFirst = first;
        }
    }
    for (const std::string& rest : LinesAfter(log, "livedemo: the last text drawn over the frame is \""))
        shot.text = rest.substr(0, rest.rfind('"'));
    for (const std::string& rest : LinesAfter(log, "livedemo: the pool has "))
        shot.freeSlots.push_back((unsigned)std::strtoul(rest.c_str(), nullptr, 10));
    return shot;
}

struct Rgb
{
    unsigned red = 0, green = 0, blue = 0;
};

// A model of tools/make_live_sample.sh: its material's diffuse colour (0 to 255 a channel) and
// its box in the model's own frame.
struct Model
{
    Rgb colour;
    std::array<double, 6> box{};
    bool found = false;
};

Model LiveSampleModel(const std::string& file)
{
    std::istringstream lines(ReadFile(fs::path(TF_SOURCE_DIR) / "tools/make_live_sample.sh"));
    Model model;
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tool, path;
        if (!(words >> tool >> path) || tool != "\"$model\"" || path != "$out/" + file)
            continue;
        model.found = static_cast<bool>(words >> model.colour.red >> model.colour.green >> model.colour.blue);
        for (double& value : model.box)
            model.found = model.found && static_cast<bool>(words >> value);
        return model;
    }
    return model;
}

// The pixel (x right, y down) a world point falls on in the demo's picture.
std::pair<unsigned, unsigned> PixelOf(const std::array<double, 16>& matrix, double x, double y, double z)
{
    return amaShotPixelOf(matrix, x, y, z, k_Side);
}

// The centre of an actor's model where it stands: the box's centre turned about z and moved
// to the actor's place.
std::array<double, 3> CentreOf(const Placed& placed, const Model& model)
{
    const double cx = 0.5 * (model.box[0] + model.box[3]);
    const double cy = 0.5 * (model.box[1] + model.box[4]);
    const double cz = 0.5 * (model.box[2] + model.box[5]);
    const double c = std::cos(placed.turn), s = std::sin(placed.turn);
    return {placed.x + c * cx - s * cy, placed.y + s * cx + c * cy, placed.z + cz};
}

// The colour at a point of a picture (x right, y down); false when it does not decode or the
// point lies outside.
bool PixelAt(const fs::path& file, std::pair<unsigned, unsigned> point, Rgb& out)
{
    const std::vector<std::array<int, 3>> colours = amaDecodedPixels(file, {point});
    if (colours.empty() || colours[0][0] < 0)
        return false;
    out = {(unsigned)colours[0][0], (unsigned)colours[0][1], (unsigned)colours[0][2]};
    return true;
}

bool Near(const Rgb& a, const Rgb& b, unsigned tolerance)
{
    auto close = [tolerance](unsigned x, unsigned y) { return (x > y ? x - y : y - x) <= tolerance; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

// The colours of the picture within `radius` pixels of the point (a square), those inside it.
std::vector<Rgb> ColoursAround(const fs::path& file, std::pair<unsigned, unsigned> point, unsigned radius)
{
    std::vector<std::pair<unsigned, unsigned>> points;
    for (unsigned y = point.second >= radius ? point.second - radius : 0; y <= point.second + radius; ++y)
        for (unsigned x = point.first >= radius ? point.first - radius : 0; x <= point.first + radius; ++x)
            points.emplace_back(x, y);
    std::vector<Rgb> out;
    for (const std::array<int, 3>& colour : amaDecodedPixels(file, points))
        if (colour[0] >= 0)
            out.push_back({(unsigned)colour[0], (unsigned)colour[1], (unsigned)colour[2]});
    return out;
}

bool AnyNear(const std::vector<Rgb>& colours, const Rgb& wanted, unsigned tolerance)
{
    for (const Rgb& colour : colours)
        if (Near(colour, wanted, tolerance))
            return true;
    return false;
}

struct Demo
{
    RunResult result;
    DemoLines lines;
    ShotLog shot;
    std::string pictureBytes;
    std::pair<unsigned, unsigned> size;
};

Demo RunDemo(const std::string& name)
{
    ProcessRun run(name);
    run.CopyData();
    Demo demo;
    demo.result = run.Run(k_DemoRun, TF_LIVEDEMO_EXE);
    demo.lines = Parse(demo.result.m_sOutput);
    demo.shot = ParseLog(demo.result.m_sLog);
    const fs::path picture(demo.lines.picture);
    if (!demo.lines.picture.empty() && fs::exists(picture))
    {
        demo.pictureBytes = ReadFile(picture);
        demo.size = amaDecodedPictureSize(picture);
    }
    return demo;
}

bool SkipWithoutGl(std::string& why) { return !tfD3D11GlAvailable(&why); }

// One run of the demo for the rows below, and a second one for the last.
class LiveDemo : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string why;
        if (!SkipWithoutGl(why))
            s_pFirst = new Demo(RunDemo("livedemo_1"));
    }
    static void TearDownTestSuite()
    {
        delete s_pFirst;
        s_pFirst = nullptr;
    }
    void SetUp() override
    {
        std::string why;
        if (SkipWithoutGl(why))
            GTEST_SKIP() << "no GL 4.5 context here: " << why;
        ASSERT_NE(nullptr, s_pFirst);
        ASSERT_EQ(0, s_pFirst->result.m_iExitCode) << s_pFirst->result.m_sConsole;
        ASSERT_EQ(3u, s_pFirst->lines.live.size()) << s_pFirst->result.m_sOutput;
    }
    static const Demo& First() { return *s_pFirst; }

    static Demo* s_pFirst;
};
Demo* LiveDemo::s_pFirst = nullptr;
} // namespace

// At the shop the five people and props and the one scene are bound, the three planes fly and
// every actor of the pool was created once; away, all six actors of the shop (the five and the
// scene's own) are back among the pool's free slots and the scene is released; back, the six come
// out of the pool again and none is created.
TEST_F(LiveDemo, TheShopsActorsGoBackToThePoolAwayAndComeOutOfItOnTheWayBack)
{
    const LiveLine& shop = First().lines.live[0];
    EXPECT_EQ(5u, shop.decorations);
    EXPECT_EQ(1u, shop.scenes);
    EXPECT_EQ(3u, shop.planes);
    EXPECT_EQ(shop.created, shop.actors) << "every actor of the pool was created once";
    const LiveLine& away = First().lines.live[1];
    EXPECT_EQ(0u, away.decorations);
    EXPECT_EQ(0u, away.scenes) << "the scene is released once the camera is away";
    ASSERT_EQ(3u, First().shot.freeSlots.size()) << First().result.m_sLog;
    EXPECT_EQ(First().shot.freeSlots[0] + 6u, First().shot.freeSlots[1]) << "the pool's free slots";
    const LiveLine& back = First().lines.live[2];
    EXPECT_EQ(5u, back.decorations);
    EXPECT_EQ(1u, back.scenes);
    EXPECT_EQ(away.reused + 6u, back.reused) << "the shop's six actors come back from the pool";
    EXPECT_EQ(away.created, back.created) << "no actor is created on the way back";
    EXPECT_EQ(First().shot.freeSlots[0], First().shot.freeSlots[2]);
}

// The picture, 512 x 512, shows each of the five people and props at its projected centre in its
// model's colour. Their models are drawn by the placeholder effect, whose colour is the material's
// diffuse value as it stands (no light term enters it), so the scene's light leaves it as the
// model script writes it. The demo's shot has the live debug view on, which draws each walker's
// axes (x red, y green, z blue) through it: the walkers' colour is looked for beside the lines,
// within 3 pixels of the centre, and their blue z axis is there too. The scene's own actor stands
// hidden between the two people: its centre shows what lies behind it, not its orange.
TEST_F(LiveDemo, ThePictureShowsThePeopleAndPropsInTheirColoursAndNotTheHiddenClerk)
{
    EXPECT_EQ(k_Side, First().size.first);
    EXPECT_EQ(k_Side, First().size.second);
    const ShotLog& shot = First().shot;
    ASSERT_TRUE(shot.hasViewProj) << "the demo logged no view-projection of its shot";
    const fs::path picture(First().lines.picture);
    const std::pair<const char*, const char*> rows[] = {{"Bench", "Bench.sgbin"},
                                                        {"Lamp", "Lamp.sgbin"},
                                                        {"Car", "Car.sgbin"},
                                                        {"Walker1", "Walker.sgbin"},
                                                        {"Walker2", "Walker.sgbin"}};
    for (const auto& [name, file] : rows)
    {
        SCOPED_TRACE(name);
        const auto placed = shot.actors.find(name);
        ASSERT_NE(shot.actors.end(), placed) << First().result.m_sLog;
        EXPECT_TRUE(placed->second.shown);
        const Model model = LiveSampleModel(file);
        ASSERT_TRUE(model.found) << "tools/make_live_sample.sh writes no " << file;
        const std::array<double, 3> centre = CentreOf(placed->second, model);
        const std::pair<unsigned, unsigned> pixel = PixelOf(shot.viewProj, centre[0], centre[1], centre[2]);
        Rgb colour;
        ASSERT_TRUE(PixelAt(picture, pixel, colour)) << pixel.first << ", " << pixel.second;
        const bool walker = std::string(file) == "Walker.sgbin";
        const std::vector<Rgb> around = ColoursAround(picture, pixel, walker ? 3 : 0);
        EXPECT_TRUE(AnyNear(around, model.colour, 2))
            << "pixel " << pixel.first << ", " << pixel.second << ": " << colour.red << ", " << colour.green << ", "
            << colour.blue << "; the model's " << model.colour.red << ", " << model.colour.green << ", "
            << model.colour.blue;
        if (walker)
        {
            EXPECT_TRUE(AnyNear(around, Rgb{0, 0, 255}, 8)) << "no z axis drawn through the walker";
        }
    }
    ASSERT_TRUE(shot.hasSceneActor) << First().result.m_sLog;
    EXPECT_FALSE(shot.sceneActor.shown);
    const Model clerk = LiveSampleModel("Clerk.sgbin");
    ASSERT_TRUE(clerk.found);
    const std::array<double, 3> centre = CentreOf(shot.sceneActor, clerk);
    const std::pair<unsigned, unsigned> pixel = PixelOf(shot.viewProj, centre[0], centre[1], centre[2]);
    Rgb colour;
    ASSERT_TRUE(PixelAt(picture, pixel, colour));
    EXPECT_FALSE(Near(clerk.colour, colour, 2))
        << "the hidden clerk is drawn at " << pixel.first << ", " << pixel.second;
}

// The picture is drawn by daylight whatever the city's clock says: the ground below the road (the
// bottom of the frame, nearest the camera) shows the lit grass, green above its red and blue, and
// the sky over the horizon is blue. By night both come out nearly black.
TEST_F(LiveDemo, ThePictureIsDrawnByDaylightWithTheGroundGreenAndTheSkyBlue)
{
    const fs::path picture(First().lines.picture);
    struct Row
    {
        const char* m_szWhat;
        std::pair<unsigned, unsigned> m_Pixel;
        bool m_bGreen; // else blue
    };
    const Row rows[] = {{"the ground below the road", {k_Side / 2, k_Side - 12}, true},
                        {"the ground at the left edge", {8, k_Side - 60}, true},
                        {"the sky", {k_Side / 2, 60}, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        Rgb colour;
        ASSERT_TRUE(PixelAt(picture, row.m_Pixel, colour)) << row.m_Pixel.first << ", " << row.m_Pixel.second;
        const unsigned main = row.m_bGreen ? colour.green : colour.blue;
        const unsigned other = row.m_bGreen ? colour.blue : colour.green;
        EXPECT_GT(main, 80u) << colour.red << ", " << colour.green << ", " << colour.blue;
        EXPECT_GT(main, colour.red) << colour.red << ", " << colour.green << ", " << colour.blue;
        EXPECT_GT(main, other) << colour.red << ", " << colour.green << ", " << colour.blue;
    }
}

// The shot's frame drew the live statistics with the pool's six actors, and the ShopTalk scene
// runs with the shop's Walker1 in its slot "x01".
TEST_F(LiveDemo, TheShotFrameDrewTheLiveStatisticsAndTheScenePlaysWithWalker1)
{
    const ShotLog& shot = First().shot;
    EXPECT_EQ(0u, shot.text.find("    Stats Live    |")) << shot.text;
    EXPECT_NE(std::string::npos, shot.text.find("|Actors      : 6|")) << shot.text;
    EXPECT_EQ("ShopTalk", shot.scene);
    EXPECT_EQ((int)lsnSaynete::EState_RUN, shot.sceneState);
    EXPECT_EQ("Walker1", shot.sceneFirst);
}

// A second process prints the same lines and writes the same picture, under the same name below
// its own pictures folder.
TEST_F(LiveDemo, TwoRunsPrintTheSameLinesAndWriteTheSamePicture)
{
    const Demo second = RunDemo("livedemo_2");
    ASSERT_EQ(0, second.result.m_iExitCode) << second.result.m_sConsole;
    ASSERT_EQ(3u, second.lines.live.size()) << second.result.m_sOutput;
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const LiveLine& a = First().lines.live[i];
        const LiveLine& b = second.lines.live[i];
        EXPECT_EQ(a.decorations, b.decorations);
        EXPECT_EQ(a.scenes, b.scenes);
        EXPECT_EQ(a.actors, b.actors);
        EXPECT_EQ(a.created, b.created);
        EXPECT_EQ(a.reused, b.reused);
        EXPECT_EQ(a.planes, b.planes);
    }
    EXPECT_EQ(fs::path(First().lines.picture).filename(), fs::path(second.lines.picture).filename());
    ASSERT_FALSE(First().pictureBytes.empty());
    EXPECT_TRUE(First().pictureBytes == second.pictureBytes) << "the two pictures differ";
}
