// The live layer's random seed in the city save: a seeded headless run seeds the live
// generator from Game/RandomSeed, so two runs with the same seed save the same live chunk;
// a loaded city keeps the seed it was saved with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "amaProcessRun.h"
#include "amaSaveDiff.h"

namespace
{
const std::vector<std::string> kRun = {"Game/StartCity=Data/Level/Sample/City.cfg", "Platform/QuitAfterTurns=1",
                                       "Application/ScreenWidth=320", "Application/ScreenHeight=240"};

// The live chunk of a save: the last chunk of its scene stream, which runs to the stream's end.
struct LiveChunk
{
    std::string m_sError;
    std::vector<u8> m_vBytes; // the version byte and the content
    u32 m_uSeed = 0;
    u32 m_uCount = 0;
};

u32 ReadU32(const u8* bytes) { return (u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24; }

LiveChunk ReadLiveChunk(const fs::path& save)
{
    LiveChunk out;
    const amaSaveContents contents = amaReadSaveContents(save.string());
    if (!contents.m_bRead)
    {
        out.m_sError = contents.m_sError;
        return out;
    }
    const u32 end = (u32)contents.m_vScene.size();
    u32 start = end;
    for (const auto& [at, size] : contents.m_oChunkSizes)
        if ((u64)at + size == end && at < start)
            start = at;
    // Version 4: seven manager chunks, the seed, the count, the seven again, written the same
    // way twice. Each manager chunk is at least one version byte, but the mission manager's (the
    // fifth) also holds its mission count (and the running missions), the macro traffic's (the
    // third) its route list: a version byte and a count of 4 bytes, and the saynete manager's (the
    // fourth) the live-info lists' and the container manager's chunks, one version byte each, the
    // container manager's with its count of 4 bytes and a save id of 4 bytes per live info container.
    constexpr u32 k_uFixed = 7 + 4 + 1 + 4 + 2 + 4;
    const u32 total = end - start;
    const u32 managers = total >= 8 ? (total - 8) / 2 : 0;
    const auto pass = contents.m_vScene.begin() + (std::ptrdiff_t)start;
    if (start == end || start == 0 || total < 2 * k_uFixed + 8 || (total - 8) % 2 != 0 ||
        !std::equal(pass, pass + managers, pass + managers + 8))
    {
        out.m_sError = "no live chunk of the written layout at the end of the scene stream";
        return out;
    }
    out.m_vBytes.assign(contents.m_vScene.begin() + (std::ptrdiff_t)(start - 1), contents.m_vScene.end());
    out.m_uSeed = ReadU32(&contents.m_vScene[start + managers]);
    out.m_uCount = ReadU32(&contents.m_vScene[start + managers + 4]);
    return out;
}

LiveChunk RunAndSave(const std::string& name, const std::vector<std::string>& more, const std::string& copyFrom = "")
{
    ProcessRun run(name);
    run.CopyData();
    if (!copyFrom.empty())
        fs::copy_file(copyFrom, run.GetInstall() / "Loaded.sav");
    std::vector<std::string> arguments = kRun;
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back("Game/SaveCityAtQuit=Live.sav");
    const RunResult result = run.Run(arguments);
    LiveChunk chunk;
    if (result.m_iExitCode != 0)
        chunk.m_sError = "the run failed: " + result.m_sConsole;
    else
        chunk = ReadLiveChunk(run.GetInstall() / "Live.sav");
    if (!chunk.m_sError.empty())
        return chunk;
    // Kept for a load by a later run.
    fs::copy_file(run.GetInstall() / "Live.sav", fs::path(tfTestTempRoot()) / (name + ".sav"),
                  fs::copy_options::overwrite_existing);
    return chunk;
}
} // namespace

TEST(LiveSeed, TwoRunsWithOneSeedSaveTheSameLiveChunkAndALoadKeepsIt)
{
    const LiveChunk first = RunAndSave("live_seed_first", {"Game/RandomSeed=88"});
    ASSERT_EQ("", first.m_sError);
    const LiveChunk second = RunAndSave("live_seed_second", {"Game/RandomSeed=88"});
    ASSERT_EQ("", second.m_sError);
    EXPECT_EQ(4u, first.m_vBytes[0]);
    EXPECT_EQ(7u, first.m_uCount);
    // The live generator was seeded from the run's seed: not the fresh game's 0.
    EXPECT_NE(0u, first.m_uSeed);
    EXPECT_EQ(first.m_vBytes, second.m_vBytes);

    // Another seed, another live seed; an unseeded run keeps the fresh game's 0.
    const LiveChunk other = RunAndSave("live_seed_other", {"Game/RandomSeed=89"});
    ASSERT_EQ("", other.m_sError);
    EXPECT_NE(first.m_uSeed, other.m_uSeed);
    const LiveChunk unseeded = RunAndSave("live_seed_unseeded", {"Game/RandomSeed=0"});
    ASSERT_EQ("", unseeded.m_sError);
    EXPECT_EQ(0u, unseeded.m_uSeed);

    // A loaded city takes its saved seed, whatever the run's seed, and saves it again.
    const LiveChunk loaded =
        RunAndSave("live_seed_loaded", {"Game/RandomSeed=5", "Game/StartCity=", "Game/LoadCity=Loaded.sav"},
                   (fs::path(tfTestTempRoot()) / "live_seed_first.sav").string());
    ASSERT_EQ("", loaded.m_sError);
    EXPECT_EQ(first.m_uSeed, loaded.m_uSeed);
}
