// The live demo (tools/livedemo.sh): the game's executable with the demo's frame hook plays the
// sample city headless, brings the STREET camera onto the shop's door, takes a picture and prints
// what the live layer holds there, 2 km away and back again. At the shop the five people and props
// of its layout and its one scene are bound and the three planes fly; away, the scene is released;
// back, actors come out of the pool again and none is created; and a second run prints the same
// lines and writes the same picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "amaPictureSize.h"
#include "amaProcessRun.h"
#include "tfD3D11Gl.h"

namespace
{

const std::vector<std::string> k_DemoRun = {"Game/RandomSeed=88", "Platform/QuitAfterTurns=12",
                                            "Application/ScreenWidth=512", "Application/ScreenHeight=512"};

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

struct Demo
{
    RunResult result;
    DemoLines lines;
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
    const fs::path picture(demo.lines.picture);
    if (!demo.lines.picture.empty() && fs::exists(picture))
    {
        demo.pictureBytes = ReadFile(picture);
        demo.size = amaDecodedPictureSize(picture);
    }
    return demo;
}
} // namespace

TEST(LiveDemo, TheShopsPeopleAndPropsComeGoAndComeBackFromThePoolAndTwoRunsAreTheSame)
{
    std::string why;
    if (!tfD3D11GlAvailable(&why))
        GTEST_SKIP() << "no GL 4.5 context here: " << why;
    const Demo first = RunDemo("livedemo_1");
    ASSERT_EQ(0, first.result.m_iExitCode) << first.result.m_sConsole;
    ASSERT_EQ(3u, first.lines.live.size()) << first.result.m_sOutput;
    const LiveLine& shop = first.lines.live[0];
    EXPECT_EQ(5u, shop.decorations);
    EXPECT_EQ(1u, shop.scenes);
    EXPECT_EQ(3u, shop.planes);
    EXPECT_EQ(shop.created, shop.actors) << "every actor of the pool was created once";
    // Away, the scene is released and the shop's actors start going back to the pool.
    const LiveLine& away = first.lines.live[1];
    EXPECT_EQ(0u, away.scenes) << "the scene is released once the camera is away";
    EXPECT_LT(away.decorations, shop.decorations);
    const LiveLine& back = first.lines.live[2];
    EXPECT_EQ(5u, back.decorations);
    EXPECT_EQ(1u, back.scenes);
    EXPECT_LT(away.reused, back.reused) << "the shop's actors come back from the pool";
    EXPECT_EQ(away.created, back.created) << "no actor is created on the way back";
    EXPECT_EQ(512u, first.size.first);
    EXPECT_EQ(512u, first.size.second);

    const Demo second = RunDemo("livedemo_2");
    ASSERT_EQ(0, second.result.m_iExitCode) << second.result.m_sConsole;
    ASSERT_EQ(3u, second.lines.live.size()) << second.result.m_sOutput;
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const LiveLine& a = first.lines.live[i];
        const LiveLine& b = second.lines.live[i];
        EXPECT_EQ(a.decorations, b.decorations);
        EXPECT_EQ(a.scenes, b.scenes);
        EXPECT_EQ(a.actors, b.actors);
        EXPECT_EQ(a.created, b.created);
        EXPECT_EQ(a.reused, b.reused);
        EXPECT_EQ(a.planes, b.planes);
    }
    // Each run writes below its own pictures folder, under the same file name.
    EXPECT_EQ(fs::path(first.lines.picture).filename(), fs::path(second.lines.picture).filename());
    ASSERT_FALSE(first.pictureBytes.empty());
    EXPECT_TRUE(first.pictureBytes == second.pictureBytes) << "the two pictures differ";
}
