// The render-settings manager: the macro list of a file switching the engine's global macros
// (with the anisotropy rule), the rebuild asked once per change, the forced lowest file, a
// missing file, the four shipped quality files, the write confinement of the XML form and the
// single instance.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestSupport/tfPeakMemory.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "oxFileUtils.h"
#include "oxFileWatcher.h"
#include "rsManager.h"

namespace
{
// The engine's global macros, anisotropy limit and forced-lowest flag, as the test sets them.
struct rsEngineState
{
    // Macro name to definition; a name that is present counts as defined, whatever its definition.
    std::map<std::string, std::string> m_Macros;
    u32 m_uAnisotropy = 16;
    bool m_bForced = false;
};

// Answers from the fixture's rsEngineState by reference, so a test can change a limit or flag
// after the manager was created and the next load sees it. The manager owns this object, so the
// state has to outlive the manager.
class rsTestEngine : public rsEngineAccess
{
public:
    explicit rsTestEngine(rsEngineState& state) : m_State(state) {}
    bool HasMacro(const char* name) const override { return m_State.m_Macros.count(name) != 0; }
    void DefineMacro(const char* name, const char* definition) override { m_State.m_Macros[name] = definition; }
    // Erasing a name that is not there does nothing.
    void RemoveMacro(const char* name) override { m_State.m_Macros.erase(name); }
    u32 GetMaxAnisotropy() const override { return m_State.m_uAnisotropy; }
    bool IsForcedToVeryLow() const override { return m_State.m_bForced; }

private:
    rsEngineState& m_State;
};

// Gives each test a fresh manager on a fake engine, a counter of shader rebuilds and a recorded
// log. The manager holds a reference to m_Engine and a callback on the fixture, so it has to go in
// TearDown, while both still exist.
class RenderSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        // The returned pointer does not own the manager; rsManager::Destroy ends its life.
        m_pManager = rsManager::Create(std::make_unique<rsTestEngine>(m_Engine));
        m_pManager->SetShaderRebuildCallback([this] { ++m_uRebuilds; });
    }
    void TearDown() override
    {
        // The recorded log is printed only for a failed test, where it shows which Error or
        // assertion came up.
        rsManager::Destroy();
        if (HasFailure())
            for (const tfRecordingLog::Record& r : m_Log.m_Records)
                std::printf("%s: %s\n", r.m_sModule.c_str(), r.m_sText.c_str());
    }

    // A quality file in the temporary folder holding that macro list.
    std::string WriteFile(const std::string& name, const std::string& macros, s32 level = 1)
    {
        // A name used twice replaces the earlier file, which ChangedFileIsLoadedAgain relies on.
        // The stream is a temporary, so the file is closed and complete before the path is
        // returned. The macros go in unescaped and must be plain XML text.
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<RenderSettings><Config><GraphicLevel>" << level
                            << "</GraphicLevel><ShaderMacros>" << macros
                            << "</ShaderMacros></Config></RenderSettings>\n";
        return path;
    }

    // A hostile file of RenderSettings/tests/data (the tests' data folder is the Shader tests').
    static std::string DataFile(const char* name)
    {
        // Folded: the file layer refuses a path with "..".
        return (std::filesystem::path(TF_TEST_DATA_DIR) / "../../../RenderSettings/tests/data" / name)
            .lexically_normal()
            .string();
    }

    rsEngineState m_Engine;
    // Not owning: it dangles once the manager is destroyed or replaced.
    rsManager* m_pManager = nullptr;
    // Calls of the rebuild callback since the start of the test, or since the test last set it to
    // 0.
    u32 m_uRebuilds = 0;
    tfStringTableLog m_Log;
};

// One load both defines a macro and removes another, and still asks for a single rebuild.
TEST_F(RenderSettings, MacroListSwitchesTheEngineAndRebuildsOncePerChange)
{
    // Defined beforehand so that "_GLOBAL_AO=0" has something to remove.
    m_Engine.m_Macros["_GLOBAL_AO"] = "1";
    const std::string path = WriteFile("rs_macros.xml", "_SHADOW=1;_GLOBAL_AO=0");
    ASSERT_TRUE(m_pManager->LoadRenderSettings(path.c_str()));
    // A value of 0 takes the macro out of the engine; it is not defined as "0".
    EXPECT_EQ((std::map<std::string, std::string>{{"_SHADOW", "1"}}), m_Engine.m_Macros);
    EXPECT_EQ(1u, m_uRebuilds);
    // WriteFile's default level 1 is rsEConfig_MEDIUM.
    EXPECT_EQ(rsEConfig_MEDIUM, m_pManager->GetGraphicLevel());
    // The same file again changes nothing: no second rebuild.
    ASSERT_TRUE(m_pManager->LoadRenderSettings(path.c_str()));
    EXPECT_EQ(1u, m_uRebuilds);
}

// The list only asks for "_ANISO"; its definition comes from the device limit. A limit below 8
// defines nothing, 8 to 15 give "8" and 16 gives "16".
TEST_F(RenderSettings, AnisotropyMacroFollowsTheDeviceLimit)
{
    struct Case
    {
        u32 anisotropy;
        const char* defined; // null: nothing defined
    };
    // The limits sit on both sides of each step: 7 and 8, then 15 and 16.
    const Case cases[] = {{4, nullptr}, {7, nullptr}, {8, "8"}, {15, "8"}, {16, "16"}};
    const std::string path = WriteFile("rs_aniso.xml", "_ANISO=1");
    for (const Case& c : cases)
    {
        // Limits 8 and 15 lead to the same definition, so a macro left over from the case before
        // could make the load change nothing and the rebuild count stay 0.
        m_Engine.m_Macros.clear();
        m_Engine.m_uAnisotropy = c.anisotropy;
        m_uRebuilds = 0;
        ASSERT_TRUE(m_pManager->LoadRenderSettings(path.c_str()));
        if (c.defined)
        {
            // A missing macro is inserted here as an empty string and fails the comparison; the
            // next case clears the map again.
            EXPECT_EQ(c.defined, m_Engine.m_Macros["_ANISO"]) << c.anisotropy;
            EXPECT_EQ(1u, m_uRebuilds) << c.anisotropy;
        }
        else
        {
            EXPECT_TRUE(m_Engine.m_Macros.empty()) << c.anisotropy;
            EXPECT_EQ(0u, m_uRebuilds) << c.anisotropy;
        }
    }
}

// Three files compete: the requested High.xml, the override and the forced VeryLow.xml. Each holds
// a different level, so the level read afterwards tells which file was taken.
TEST_F(RenderSettings, ForcedLowestLoadsVeryLowAndOverrideReplacesTheRequest)
{
    m_Engine.m_bForced = true;
    // Level 4 is rsEConfig_CUSTOM, which none of the shipped files holds.
    m_pManager->SetOverridePath(WriteFile("rs_override.xml", "", 4).c_str());
    ASSERT_TRUE(m_pManager->LoadRenderSettings("Data/Config/RenderSettings/High.xml"));
    // The loaded path names the file really read, not the one asked for.
    EXPECT_STREQ("Data/Config/RenderSettings/VeryLow.xml", m_pManager->GetLoadedPath().c_str());
    EXPECT_EQ(rsEConfig_VERYLOW, m_pManager->GetGraphicLevel());
    EXPECT_TRUE(m_pManager->IsForcedToVeryLow());
    // Not forced: the override path wins over the requested one.
    m_Engine.m_bForced = false;
    ASSERT_TRUE(m_pManager->LoadRenderSettings("Data/Config/RenderSettings/High.xml"));
    EXPECT_EQ(rsEConfig_CUSTOM, m_pManager->GetGraphicLevel());
}

// A failed load must leave level and macro list as the last good load set them and raise neither
// signal.
TEST_F(RenderSettings, MissingFileIsAnErrorAndKeepsTheTree)
{
    // Level 0 is rsEConfig_HIGH. A new manager starts at rsEConfig_VERYLOW, so a tree reset to its
    // defaults would show.
    ASSERT_TRUE(m_pManager->LoadRenderSettings(WriteFile("rs_kept.xml", "_SHADOW=1", 0).c_str()));
    u32 signals = 0;
    // Connected after the good load, so that only signals of the failing one are counted. The
    // slots refer to a local variable, so no load may run once the test body has ended.
    m_pManager->GetPropertiesReadSignal().connect([&] { ++signals; });
    m_pManager->GetLoadedSignal().connect([&] { ++signals; });
    const std::string missing = std::string(tfTestTempRoot()) + "/rs_none.xml";
    EXPECT_FALSE(m_pManager->LoadRenderSettings(missing.c_str()));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "rsManager::LoadRenderSettings. Error loading: " + missing));
    EXPECT_EQ(rsEConfig_HIGH, m_pManager->GetGraphicLevel());
    EXPECT_STREQ("_SHADOW=1", m_pManager->GetShaderMacros().c_str());
    EXPECT_EQ(0u, signals);
    // A file that is not XML fails the same way, the tree kept.
    const std::string broken = std::string(tfTestTempRoot()) + "/rs_broken.xml";
    // GraphicLevel is not closed. Its 2 would mean rsEConfig_LOW, so a level still at HIGH shows
    // that nothing was taken from the part before the error.
    std::ofstream(broken) << "<RenderSettings><Config><GraphicLevel>2</Config>";
    EXPECT_FALSE(m_pManager->LoadRenderSettings(broken.c_str()));
    EXPECT_EQ(rsEConfig_HIGH, m_pManager->GetGraphicLevel());
}

// Loads the four files one after the other into the same manager and engine, as a player switching
// quality would. The paths are relative, so the test needs a working directory that holds "Data".
TEST_F(RenderSettings, ShippedQualityFilesLoadTheirLevel)
{
    struct Case
    {
        const char* file;
        rsEConfig level;
        bool shadow;
    };
    // The order matters: Medium.xml leaves "_SHADOW" defined, so the load of Low.xml has to remove
    // it and not merely leave it out.
    const Case cases[] = {{"High.xml", rsEConfig_HIGH, true},
                          {"Medium.xml", rsEConfig_MEDIUM, true},
                          {"Low.xml", rsEConfig_LOW, false},
                          {"VeryLow.xml", rsEConfig_VERYLOW, false}};
    std::vector<std::string> order;
    m_pManager->GetPropertiesReadSignal().connect([&] { order.push_back("read"); });
    m_pManager->GetLoadedSignal().connect([&] { order.push_back("loaded"); });
    for (const Case& c : cases)
    {
        const std::string path = std::string("Data/Config/RenderSettings/") + c.file;
        ASSERT_TRUE(m_pManager->LoadRenderSettings(path.c_str())) << c.file;
        EXPECT_EQ(c.level, m_pManager->GetGraphicLevel()) << c.file;
        EXPECT_EQ(c.shadow, m_Engine.m_Macros.count("_SHADOW") == 1) << c.file;
        EXPECT_STREQ(path.c_str(), m_pManager->GetLoadedPath().c_str());
    }
    // Each load raises the properties-read signal before the loaded signal, and each of them once.
    EXPECT_EQ((std::vector<std::string>{"read", "loaded", "read", "loaded", "read", "loaded", "read", "loaded"}),
              order);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

// A ranged key outside its range, or not a number, is refused with one Error naming it, and
// keeps the value it had; the other keys of the file are read. A granularity of -2^31 would
// otherwise wrap the terrain's leaf width to 0.
TEST_F(RenderSettings, RangedKeysOutsideTheirRangeKeepTheirValue)
{
    // Bound to the tree below, so that a load writes straight into these locals. Reading fills
    // only keys that exist, which is why the test has to bind them first.
    u32 granularity = 1;
    u32 mapSize = 2048;
    f32 nearBias = 0.5f;
    ASSERT_NE(nullptr, m_pManager->GetProperties().BindVariable("Landscape/Granularity", &granularity, 0u));
    ASSERT_NE(nullptr, m_pManager->GetProperties().BindVariable("Shadows/MapSize", &mapSize, 0u));
    ASSERT_NE(nullptr, m_pManager->GetProperties().BindVariable("Shadows/Shadow/Bias/Near", &nearBias, 0u));
    struct Case
    {
        const char* m_pName;
        std::string m_sPath;
        const char* m_pKey; // the refused key, null: none
        const char* m_pText;
        u32 m_uGranularity;
        u32 m_uMapSize;
        // The value set before each load; a case names another one only where its file holds an
        // accepted bias, as the first does with 0.1.
        f32 m_fNearBias = 0.5f;
    };
    auto write = [](const char* name, const char* body) {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<RenderSettings>" << body << "</RenderSettings>\n";
        return path;
    };
    // The cases cover a value below the range, the 0 just outside it, two accepted values, one too
    // large beside an accepted one, and NaN. NaN is false in every ordered comparison, so a check
    // for "below minimum or above maximum" alone would let it through.
    const Case cases[] = {
        {"granularity -2^31", DataFile("rendersettings_granularity_-2147483648.xml"), "Landscape/Granularity",
         "-2147483648", 1, 2048, 0.1f},
        {"granularity 0", write("rs_gran0.xml", "<Landscape><Granularity>0</Granularity></Landscape>"),
         "Landscape/Granularity", "0", 1, 2048},
        {"granularity 64 and map 512",
         write("rs_gran64.xml", "<Landscape><Granularity>64</Granularity></Landscape><Shadows><MapSize>512</MapSize>"
                                "</Shadows>"),
         nullptr, nullptr, 64, 512},
        {"map size 2^31",
         write("rs_map.xml", "<Landscape><Granularity>2</Granularity></Landscape><Shadows><MapSize>2147483648"
                             "</MapSize></Shadows>"),
         "Shadows/MapSize", "2147483648", 2, 2048},
        {"bias not a number", write("rs_nan.xml", "<Shadows><Shadow><Bias><Near>nan</Near></Bias></Shadow></Shadows>"),
         "Shadows/Shadow/Bias/Near", "nan", 1, 2048},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // The variables keep what the last case loaded, so without this reset the 64 of the third
        // case would pass for a kept value in the fifth.
        granularity = 1;
        mapSize = 2048;
        nearBias = 0.5f;
        m_Log.Clear();
        ASSERT_TRUE(m_pManager->LoadRenderSettings(c.m_sPath.c_str()));
        EXPECT_EQ(c.m_uGranularity, granularity);
        EXPECT_EQ(c.m_uMapSize, mapSize);
        EXPECT_EQ(c.m_fNearBias, nearBias);
        u32 rows = 0;
        const rsSettingRange* ranges = rsManager::s_GetSettingRanges(rows);
        const rsSettingRange* row = nullptr;
        // The limits in the expected message come from the manager's own table, so changing a
        // range does not break this test as long as the values above stay on the same side of it.
        // Without a refused key the loop does not run.
        for (u32 i = 0; c.m_pKey && i < rows; ++i)
            if (std::string(ranges[i].m_szPath) == c.m_pKey)
                row = &ranges[i];
        if (!c.m_pKey)
        {
            EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
            continue;
        }
        ASSERT_NE(nullptr, row);
        char expected[512];
        std::snprintf(expected, sizeof(expected),
                      "rsManager::SerializeXML: <%s> of %s is \"%s\", not a number from %g to %g: the setting keeps "
                      "its value",
                      c.m_pKey, c.m_sPath.c_str(), c.m_pText, row->m_fMin, row->m_fMax);
        // The first count checks the wording, the second that no other key of the file was
        // refused.
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, expected));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    }
}

// Every number the shipped quality files hold has its range row and lies in it.
TEST_F(RenderSettings, ShippedQualityFilesHoldOnlyRangedNumbersInRange)
{
    // Compares the range table with the text of the files directly, without the manager, so a
    // wrong row cannot hide behind a refused value.
    u32 rows = 0;
    const rsSettingRange* ranges = rsManager::s_GetSettingRanges(rows);
    for (const char* file : {"High.xml", "Medium.xml", "Low.xml", "VeryLow.xml"})
    {
        SCOPED_TRACE(file);
        std::ifstream in(std::string("Data/Config/RenderSettings/") + file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Empty also when the file could not be opened, for instance from another working
        // directory.
        ASSERT_FALSE(text.empty());
        u32 found = 0;
        for (u32 i = 0; i < rows; ++i)
        {
            // The row's last path part, as the file's element holds it.
            const std::string path = ranges[i].m_szPath;
            // For "Shadows/Shadow/Bias/Near" this is "Near". Only the first element of that name
            // in the file is looked at, so the last parts of the paths need to be distinct within
            // a file.
            const std::string leaf = path.substr(path.rfind('/') + 1);
            const size_t open = text.find("<" + leaf + ">");
            if (open == std::string::npos)
                continue;
            ++found;
            // Skips the name and its two brackets, 6 characters for "<Near>"; strtod then stops at
            // the closing tag.
            const f64 value = std::strtod(text.c_str() + open + leaf.size() + 2, nullptr);
            EXPECT_LE(ranges[i].m_fMin, value) << path;
            EXPECT_GE(ranges[i].m_fMax, value) << path;
        }
        // Each row has to turn up in each of the four files, so a new row needs its key in all of
        // them.
        EXPECT_EQ(rows, found);
    }
}

// A list of 2,000 shader macros switches only the first ones, with one Error, and the load
// stays within a small memory budget.
TEST_F(RenderSettings, LongMacroListsAreCut)
{
    // Started right before the load, so that the rise covers reading the file as well as applying
    // the macros.
    tfPeakMemory peak;
    peak.Start();
    ASSERT_TRUE(m_pManager->LoadRenderSettings(DataFile("rendersettings_2000_macros.xml").c_str()));
    EXPECT_LT(peak.Rise(), tfHostileMemoryAllowance);
    // The entries have different names, so the size of the map is the number applied: M0 to M63
    // for the limit of 64.
    EXPECT_EQ((size_t)rsManager::s_uMaxShaderMacros, m_Engine.m_Macros.size());
    EXPECT_EQ(1u, m_Engine.m_Macros.count("M0"));
    EXPECT_EQ(1u, m_Engine.m_Macros.count("M63"));
    EXPECT_EQ(0u, m_Engine.m_Macros.count("M64"));
    // 64 new macros still lead to one rebuild.
    EXPECT_EQ(1u, m_uRebuilds);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "rsManager: \"Config/ShaderMacros\" lists 2000 macros, only the first 64 are applied"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(RenderSettings, WritingStaysBelowTheRenderSettingsFolder)
{
    // In turn: a way out through ".." behind the right prefix, an absolute path, a relative path
    // outside the folder, and the right folder behind a drive, which a search for the folder
    // anywhere in the path would accept.
    const char* refused[] = {"Data/Config/RenderSettings/../Evil.xml", "/tmp/Evil.xml", "Data/Config/Evil.xml",
                             "C:/Data/Config/RenderSettings/Evil.xml"};
    m_Log.Clear();
    // The folder alone has no file name to write to.
    EXPECT_FALSE(m_pManager->SerializeXML("Data/Config/RenderSettings/", 2));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    for (const char* path : refused)
    {
        m_Log.Clear();
        EXPECT_FALSE(m_pManager->SerializeXML(path, 2)) << path;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << path;
        EXPECT_FALSE(oxFileFunc::FileExist(path)) << path;
    }
    // A file of the folder is written and reads back.
    ASSERT_TRUE(m_pManager->LoadRenderSettings(WriteFile("rs_saved.xml", "_SHADOW=1", 2).c_str()));
    // The process id keeps test runs at the same time from writing to each other's file.
    const std::string saved = "Data/Config/RenderSettings/rsTestSaved_" + std::to_string(getpid()) + ".xml";
    ASSERT_TRUE(m_pManager->SerializeXML(saved.c_str(), 2));
    // Puts another level and an empty macro list into the tree, so that the values checked below
    // can only come from the saved file.
    ASSERT_TRUE(m_pManager->LoadRenderSettings(WriteFile("rs_other.xml", "", 0).c_str()));
    EXPECT_TRUE(m_pManager->SerializeXML(saved.c_str(), 0));
    oxFileFunc::DeleteFile(saved.c_str());
    EXPECT_EQ(rsEConfig_LOW, m_pManager->GetGraphicLevel());
    EXPECT_STREQ("_SHADOW=1", m_pManager->GetShaderMacros().c_str());
}

// Saved presets go to the per-user folder (made on the first save); only plain file names of
// that folder are written there.
TEST_F(RenderSettings, WritingToThePerUserFolderTakesPlainFileNamesOnly)
{
    const std::string folder = rsManager::s_GetUserFolder().c_str();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder.back());
    // A search from the end limited to position 0 finds the text only at the very start, so 0
    // means that the folder begins with the temporary root.
    EXPECT_EQ(0u, folder.rfind(tfTestTempRoot(), 0)) << "the user's folder of the test run: " << folder;
    // Removed so that the save below has to make the folder itself.
    std::filesystem::remove_all(folder);
    // In turn: no file name, a subfolder, a name with ".." in it, and a backslash, which is a
    // separator on Windows.
    const std::string refused[] = {folder, folder + "sub/Evil.xml", folder + "..Evil.xml", folder + "a\\b.xml"};
    for (const std::string& path : refused)
    {
        m_Log.Clear();
        EXPECT_FALSE(m_pManager->SerializeXML(path.c_str(), 2)) << path;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << path;
    }
    ASSERT_TRUE(m_pManager->LoadRenderSettings(WriteFile("rs_user.xml", "_SHADOW=1", 2).c_str()));
    const std::string saved = folder + "Mine.xml";
    ASSERT_TRUE(m_pManager->SerializeXML(saved.c_str(), 2));
    EXPECT_TRUE(std::filesystem::is_regular_file(saved));
    ASSERT_TRUE(m_pManager->LoadRenderSettings(WriteFile("rs_user_other.xml", "", 0).c_str()));
    // Reading is not confined as writing is: a load accepts this absolute path.
    ASSERT_TRUE(m_pManager->LoadRenderSettings(saved.c_str()));
    EXPECT_EQ(rsEConfig_LOW, m_pManager->GetGraphicLevel());
    EXPECT_STREQ("_SHADOW=1", m_pManager->GetShaderMacros().c_str());
    std::filesystem::remove_all(folder);
}

TEST_F(RenderSettings, ChangedFileIsLoadedAgain)
{
    const std::string path = WriteFile("rs_watched.xml", "_SHADOW=1", 1);
    ASSERT_TRUE(m_pManager->LoadRenderSettings(path.c_str()));
    EXPECT_EQ(1u, m_uRebuilds);
    // Same path, but level 2 and the macro switched off, so a second load shows in the level, the
    // macros and the rebuild count.
    WriteFile("rs_watched.xml", "_SHADOW=0", 2);
    // The watcher hands out names in its own form of the path.
    oxString watched;
    oxFileFunc::CleanPathCopy(watched, oxString(path.c_str()));
    // Reports the change by hand, so the test does not wait for the file system; the reload has
    // happened when the call returns.
    oxFileWatcher::GetInstance()->Notify(watched);
    EXPECT_EQ(rsEConfig_LOW, m_pManager->GetGraphicLevel());
    EXPECT_TRUE(m_Engine.m_Macros.empty());
    EXPECT_EQ(2u, m_uRebuilds);
    // The benchmark file's change is noted.
    const std::string bench = std::string(tfTestTempRoot()) + "/rs_bench.xml";
    // No such file exists; the path alone is enough to be watched, and setting it does not count
    // as a change.
    m_pManager->SetBenchmarkFile(bench.c_str());
    EXPECT_FALSE(m_pManager->HasBenchmarkChanged());
    oxFileFunc::CleanPathCopy(watched, oxString(bench.c_str()));
    oxFileWatcher::GetInstance()->Notify(watched);
    EXPECT_TRUE(m_pManager->HasBenchmarkChanged());
}

TEST_F(RenderSettings, SecondInstanceIsAnAssertionAndReplacesTheFirst)
{
    EXPECT_EQ(m_pManager, rsManager::s_GetInstance().Get());
    // From here on m_pManager refers to the replaced manager and must not be used until it is set
    // again.
    rsManager* second = rsManager::Create();
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sCondition == "ms_pInstance == 0";
    }));
    EXPECT_EQ(second, rsManager::s_GetInstance().Get());
    rsManager::Destroy();
    EXPECT_FALSE(rsManager::s_GetInstance());
    // Leaves a live manager for TearDown to destroy, as in the other tests; this one has no
    // rebuild callback.
    m_pManager = rsManager::Create(std::make_unique<rsTestEngine>(m_Engine));
}
} // namespace
