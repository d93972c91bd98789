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
RunResult LoadSave(ProcessRun& run, const char* fixture, std::set<std::string>& written)
{
    const std::string bytes = tfReadBytes(tfGoldenPath("AppliMain", fixture));
    EXPECT_FALSE(bytes.empty()) << fixture;
    WriteFile(run.GetInstall() / "City.sav", bytes);
    run.SetAddressLimit(kAddressLimit);
    std::vector<std::string> arguments = kLoadRun;
    arguments.push_back("Game/LoadCity=City.sav");
    const std::set<std::string> before = FilesBelow(run.GetInstall().parent_path());
    RunResult result = run.Run(arguments);
    written = NewFiles(run.GetInstall().parent_path(), before);
    return result;
}
} // namespace

// Byte 5000 of the sample city's save changed: the inflated save stream it gives claims
// counts far beyond its chunks (an entity's component count reads as 1,280,068,684). Each
// count is checked against what its chunk holds, so nothing is reserved for them, and the
// load stops at the first chunk that fails.
TEST(HostileSaveRun, OneChangedByteOfTheSampleSaveIsRefusedWithFewErrorsAndTheGoodSavesMemory)
{
    ProcessRun good("hostile_save_good");
    good.CopyData();
    std::set<std::string> goodWrote;
    const RunResult loaded = LoadSave(good, "save_sample_good.sav", goodWrote);
    ASSERT_EQ(0, loaded.m_iExitCode) << loaded.m_sConsole;
    ASSERT_GT(loaded.m_uPeakResident, 0u);

    ProcessRun bad("hostile_save_flip_5000");
    bad.CopyData();
    std::set<std::string> badWrote;
    const RunResult refused = LoadSave(bad, "save_flip_5000_entity_components_10GB.sav", badWrote);
    EXPECT_EQ(2, refused.m_iExitCode) << refused.m_sConsole;
    EXPECT_NE(std::string::npos, refused.m_sConsole.find("Game/LoadCity: the loader refused \"City.sav\""))
        << refused.m_sConsole;
    EXPECT_NE(std::string::npos, refused.m_sLog.find("Scene loading has FAILED")) << refused.m_sLog;
    EXPECT_EQ(std::string::npos, refused.m_sLog.find("ErrorBuild")) << refused.m_sLog;
    EXPECT_LE(ErrorLineCount(refused.m_sLog), ErrorLineCount(loaded.m_sLog) + 8) << refused.m_sLog;
    EXPECT_LE(refused.m_uPeakResident, 2 * loaded.m_uPeakResident);
    // Nothing a good load would not write: no save, no file beside the city.
    EXPECT_EQ(std::vector<std::string>(), Beyond(badWrote, goodWrote));
}

// Files named "<save>.tmp" are what a save killed before its rename leaves. The next start
// removes those of the saves folder and of the city folder, each with an Info line; a
// ".tmp" of no save, and a folder of that name, stay.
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
    WriteFile(saves / "Menu.sav", "an earlier save stays");
    const std::set<std::string> before = FilesBelow(install.parent_path());

    const std::vector<std::string> arguments = {"Platform/QuitAfterFrames=2",
                                                "Game/StartCity=", "Game/SaveCityAtQuit=Later.city"};
    const RunResult result = run.Run(arguments);
    EXPECT_FALSE(fs::exists(install / "Sample.sav.tmp"));
    EXPECT_FALSE(fs::exists(saves / "Menu.sav.tmp"));
    EXPECT_FALSE(fs::exists(install / "Later.city.tmp"));
    EXPECT_TRUE(fs::exists(install / "notes.tmp"));
    EXPECT_TRUE(fs::is_directory(install / "Folder.sav.tmp"));
    EXPECT_EQ("an earlier save stays", ReadFile(saves / "Menu.sav"));
    for (const fs::path& file : {install / "Sample.sav.tmp", install / "Later.city.tmp", saves / "Menu.sav.tmp"})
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
