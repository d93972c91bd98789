// City saves that are damaged or left half written, and a command record that leaves a
// zone half drawn, met by headless runs of the game: a save of the sample city with one
// byte changed is refused with its Error, a few Error lines in all and no more memory than
// the good save takes; the partial ".tmp" files a killed save leaves are removed at the
// next start; a run that quits with a zone's previews on the ground ends cleanly. No run
// writes outside its folder.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfGolden.h"
#include "amaProcessRun.h"

namespace
{
// Every file below the folder, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& folder)
{
    std::set<std::string> out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file(error))
            out.insert(fs::relative(it->path(), folder).string());
    return out;
}

// The files that appeared below the folder since the snapshot, less those of the log folder
// and the run's console copies.
std::set<std::string> NewFiles(const fs::path& folder, const std::set<std::string>& before)
{
    std::set<std::string> out;
    for (const std::string& file : FilesBelow(folder))
        if (!before.count(file) && file.rfind("home/state/Kestrel Softworks/Townforge/Log/", 0) != 0 &&
            file != "console.txt" && file != "output.txt")
            out.insert(file);
    return out;
}

// The files of the first set the second does not hold, less those below the given folder.
std::vector<std::string> Beyond(const std::set<std::string>& files, const std::set<std::string>& allowed,
                                const std::string& allowedFolder = std::string())
{
    std::vector<std::string> out;
    for (const std::string& file : files)
        if (!allowed.count(file) && (allowedFolder.empty() || file.rfind(allowedFolder, 0) != 0))
            out.push_back(file);
    return out;
}

size_t ErrorLineCount(const std::string& log)
{
    size_t count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\tError") != std::string::npos)
            ++count;
    return count;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kAddressLimit = 0; // the sanitizers reserve their shadow memory up front
#else
constexpr size_t kAddressLimit = size_t(8) << 30;
#endif

const std::vector<std::string> kLoadRun = {"Platform/QuitAfterTurns=1", "Game/RandomSeed=88",
                                           "Application/ScreenWidth=320", "Application/ScreenHeight=240"};

// The run's files are those below its own folder (install and home); what a run wrote there
// is compared with what a run of the good save writes.
RunResult LoadSave(ProcessRun& run, const std::string& bytes, std::set<std::string>& written)
{
    WriteFile(run.GetInstall() / "City.sav", bytes);
    run.SetAddressLimit(kAddressLimit);
    std::vector<std::string> arguments = kLoadRun;
    arguments.push_back("Game/LoadCity=City.sav");
    const std::set<std::string> before = FilesBelow(run.GetInstall().parent_path());
    RunResult result = run.Run(arguments);
    written = NewFiles(run.GetInstall().parent_path(), before);
    return result;
}

std::string Fixture(const char* name)
{
    const std::string bytes = tfReadBytes(tfGoldenPath("AppliMain", name));
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}
} // namespace

// One damaged save of the sample city: the fixture it is, or the byte of the good save inverted.
struct DamagedSave
{
    const char* m_szName;
    const char* m_szFixture; // null: the good save with one byte inverted
    size_t m_uOffset;
    bool m_bMustRefuse;
    // Error lines beyond the good load's: a few per part read before the load stops, and the
    // teardown of what was read, never one per element of a damaged count.
    size_t m_uMostMoreErrors;
};

// The good save is loaded once, by the first test; each damaged save is loaded beside it.
class HostileSaveLoad : public ::testing::TestWithParam<DamagedSave>
{
protected:
    static void SetUpTestSuite()
    {
        s_Sample = Fixture("save_sample_good.sav");
        ProcessRun good("hostile_save_good");
        good.CopyData();
        s_Good = LoadSave(good, s_Sample, s_GoodWrote);
    }
    static std::string s_Sample;
    static RunResult s_Good;
    static std::set<std::string> s_GoodWrote;
};
std::string HostileSaveLoad::s_Sample;
RunResult HostileSaveLoad::s_Good;
std::set<std::string> HostileSaveLoad::s_GoodWrote;

// Byte 5000 of the sample city's save changed: the inflated save stream it gives claims
// counts far beyond its chunks (an entity's component count reads as 1,280,068,684). Each
// count is checked against what its chunk holds, so nothing is reserved for them, and the
// load stops at the first chunk that fails. Bytes 9500 and 35000 inverted, which took the
// game past its memory before, are refused or load alike; past byte 35000 the inflated
// stream is garbage to every later part, and the parts that take a damaged chunk for a
// default one each name it before the load stops.
TEST_P(HostileSaveLoad, IsRefusedWithFewErrorsAndTheGoodSavesMemory)
{
    ASSERT_EQ(0, s_Good.m_iExitCode) << s_Good.m_sConsole;
    ASSERT_GT(s_Good.m_uPeakResident, 0u);
    const DamagedSave& damaged = GetParam();
    std::string bytes;
    if (damaged.m_szFixture)
        bytes = Fixture(damaged.m_szFixture);
    else
    {
        ASSERT_GT(s_Sample.size(), damaged.m_uOffset);
        bytes = s_Sample;
        bytes[damaged.m_uOffset] = (char)(bytes[damaged.m_uOffset] ^ 0xFF);
    }
    ProcessRun bad(std::string("hostile_save_") + damaged.m_szName);
    bad.CopyData();
    std::set<std::string> badWrote;
    const RunResult run = LoadSave(bad, bytes, badWrote);
    if (damaged.m_bMustRefuse || run.m_iExitCode != 0)
    {
        EXPECT_EQ(2, run.m_iExitCode) << run.m_sConsole;
        EXPECT_NE(std::string::npos, run.m_sConsole.find("Game/LoadCity: the loader refused \"City.sav\""))
            << run.m_sConsole;
        EXPECT_NE(std::string::npos, run.m_sLog.find("Scene loading has FAILED")) << run.m_sLog;
    }
    EXPECT_EQ(std::string::npos, run.m_sLog.find("ErrorBuild")) << run.m_sLog;
    EXPECT_LE(ErrorLineCount(run.m_sLog), ErrorLineCount(s_Good.m_sLog) + damaged.m_uMostMoreErrors) << run.m_sLog;
    EXPECT_LE(run.m_uPeakResident, 2 * s_Good.m_uPeakResident);
    // Nothing a good load would not write: no save, no file beside the city.
    EXPECT_EQ(std::vector<std::string>(), Beyond(badWrote, s_GoodWrote));
}

INSTANTIATE_TEST_SUITE_P(SampleSave, HostileSaveLoad,
                         ::testing::Values(DamagedSave{"Flip5000", "save_flip_5000_entity_components_10GB.sav", 0, true,
                                                       8},
                                           DamagedSave{"Invert9500", nullptr, 9500, false, 8},
                                           DamagedSave{"Invert35000", nullptr, 35000, false, 64}),
                         [](const ::testing::TestParamInfo<DamagedSave>& info) { return info.param.m_szName; });

// Files named "<save>.tmp" are what a save killed before its rename leaves, "<save>.bak.tmp"
// what a copy of the previous save killed before its rename leaves. The next start removes
// those of the saves folder and of the city folder, each with an Info line; a ".tmp" of no
// save, and a folder of that name, stay.
TEST(HostileSaveRun, PartialSavesAKilledSaveLeftAreRemovedAtTheNextStart)
{
    ProcessRun run("hostile_save_partial");
    const fs::path install = run.GetInstall();
    const fs::path saves = run.GetSaves();
    const std::string partial = std::string("OXPK") + std::string(40, '\x7f');
    WriteFile(install / "Sample.sav.tmp", partial);
    WriteFile(install / "Later.city.tmp", partial);
    WriteFile(install / "notes.tmp", "not a save");
    fs::create_directories(install / "Folder.sav.tmp");
    WriteFile(saves / "Menu.sav.tmp", partial);
    WriteFile(saves / "Menu.sav.bak.tmp", partial);
    WriteFile(saves / "Menu.sav", "an earlier save stays");
    const std::set<std::string> before = FilesBelow(install.parent_path());

    const std::vector<std::string> arguments = {"Platform/QuitAfterFrames=2",
                                                "Game/StartCity=", "Game/SaveCityAtQuit=Later.city"};
    const RunResult result = run.Run(arguments);
    EXPECT_FALSE(fs::exists(install / "Sample.sav.tmp"));
    EXPECT_FALSE(fs::exists(saves / "Menu.sav.tmp"));
    EXPECT_FALSE(fs::exists(saves / "Menu.sav.bak.tmp"));
    EXPECT_FALSE(fs::exists(install / "Later.city.tmp"));
    EXPECT_TRUE(fs::exists(install / "notes.tmp"));
    EXPECT_TRUE(fs::is_directory(install / "Folder.sav.tmp"));
    EXPECT_EQ("an earlier save stays", ReadFile(saves / "Menu.sav"));
    for (const fs::path& file :
         {install / "Sample.sav.tmp", install / "Later.city.tmp", saves / "Menu.sav.tmp", saves / "Menu.sav.bak.tmp"})
        EXPECT_NE(std::string::npos, result.m_sLog.find("The partial save \"" + file.lexically_normal().string() +
                                                        "\" that an interrupted save left is removed"))
            << file << "\n"
            << result.m_sLog;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("notes.tmp")) << result.m_sLog;

    // The same run without partial saves writes the same files.
    ProcessRun clean("hostile_save_partial_clean");
    const std::set<std::string> cleanBefore = FilesBelow(clean.GetInstall().parent_path());
    ASSERT_EQ(result.m_iExitCode, clean.Run(arguments).m_iExitCode);
    EXPECT_EQ(std::vector<std::string>(),
              Beyond(NewFiles(install.parent_path(), before), NewFiles(clean.GetInstall().parent_path(), cleanBefore)));
}

// A free-form zone's five corners clicked and the outline left open: the zone's building
// previews stand on the ground when the run quits. They are withdrawn before the entity
// manager frees the entities they use, so the run ends cleanly (under the address
// sanitizer too, which saw the withdrawal read freed entities), in the memory and with the
// files of the same run without the record.
TEST(HostileSaveRun, QuittingWithAnOpenZoneOutlineEndsCleanly)
{
    const std::vector<std::string> arguments = {"Platform/QuitAfterTurns=3", "Game/RandomSeed=88"};
    ProcessRun plain("hostile_record_plain");
    plain.CopyData();
    const std::set<std::string> plainBefore = FilesBelow(plain.GetInstall().parent_path());
    const RunResult reference = plain.Run(arguments);
    ASSERT_EQ(0, reference.m_iExitCode) << reference.m_sConsole;

    ProcessRun run("hostile_record_open_zone");
    run.CopyData();
    const std::string record = tfReadBytes(tfGoldenPath("AppliMain", "commands_zone_5_corners_uaf_at_quit.xml"));
    ASSERT_FALSE(record.empty());
    WriteFile(run.GetSaves() / "Records/OpenZone.xml", record);
    const std::set<std::string> before = FilesBelow(run.GetInstall().parent_path());
    std::vector<std::string> replay = arguments;
    replay.push_back("Game/ReplayCommands=Records/OpenZone.xml");
    const RunResult result = run.Run(replay);
    EXPECT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_NE(std::string::npos, result.m_sLog.find("Game/ReplayCommands: replaying the 13 commands of \""))
        << result.m_sLog;
    EXPECT_NE(std::string::npos, result.m_sLog.find("Shutdown: engine")) << result.m_sLog;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("ErrorBuild")) << result.m_sLog;
    EXPECT_LE(result.m_uPeakResident, 2 * reference.m_uPeakResident);
    // The previews' shaders join the shader cache; nothing else is written.
    EXPECT_EQ(std::vector<std::string>(), Beyond(NewFiles(run.GetInstall().parent_path(), before),
                                                 NewFiles(plain.GetInstall().parent_path(), plainBefore),
                                                 "home/state/Kestrel Softworks/Townforge/live/shadercache/"));
}
