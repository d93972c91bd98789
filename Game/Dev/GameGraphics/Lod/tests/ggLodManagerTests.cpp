// The level-of-detail manager: threshold choice, the forced mode, its property tree, the
// building filter and the five level-of-detail files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ggLodFiles.h"
#include "ggLodManager.h"
#include "ggLodNodeFilter.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "sgDummy.h"
#include "sgGraphic.h"
#include "sgPropertyTestFixture.h"

namespace
{
// Fixture that gives a test a newly created manager singleton, so thresholds, mode or filter
// changed by one test cannot leak into the next.
class LodManagerTest : public sgPropertyTest
{
protected:
    void SetUp() override
    {
        sgPropertyTest::SetUp();
        // A manager left over from elsewhere is dropped first; creating one afterwards guarantees
        // the defaults the tests compare with.
        ggLodManager::s_Destroy();
        ggLodManager::s_Create();
        m_pManager = ggLodManager::s_GetInstance();
    }
    void TearDown() override
    {
        // Tear-down runs in the reverse order of SetUp: the manager goes while the base fixture's
        // environment still stands.
        ggLodManager::s_Destroy();
        sgPropertyTest::TearDown();
    }
    ggLodManager* m_pManager = nullptr;
};

// Reads in binary so that line endings count in the byte comparisons. A file that cannot be opened
// gives an empty string, which the round-trip test checks for before it compares.
std::string LodFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::filesystem::path LodDataFolder() { return std::filesystem::path(TF_GG_SOURCE_DIR) / "Data/Config/RenderSettings"; }

// A folder of its own per test, removed afterwards.
struct LodScratchFolder
{
    // The process id keeps parallel test runs apart and the counter keeps two folders of one test
    // apart, as the round-trip test needs for its pair.
    LodScratchFolder()
        : m_Path(std::filesystem::temp_directory_path() /
                 ("ggLodFiles_" + std::to_string(getpid()) + "_" + std::to_string(++s_uNext)))
    {
        std::filesystem::create_directories(m_Path);
    }
    ~LodScratchFolder() { std::filesystem::remove_all(m_Path); }
    // The text ends in a slash because a file name is appended to it directly, as the last check
    // of the malformed-file test does.
    std::string Folder() const { return m_Path.string() + "/"; }
    std::filesystem::path m_Path;
    static inline u32 s_uNext = 0;
};
} // namespace

TEST_F(LodManagerTest, DefaultThresholdsPickTheFirstOneTheSizeExceeds)
{
    struct Row
    {
        f32 m_fSize;
        s32 m_iLevel;
    };
    // The comparison is strict: 0.5 does not exceed the first threshold of 0.5, so it falls
    // through to level 1. The last threshold is 0, so any tiny positive size still gets level 3,
    // while 0 and negative sizes exceed nothing and give -1.
    const Row rows[] = {{0.6f, 0}, {0.5f, 1}, {0.2f, 2}, {0.125f, 3}, {0.0001f, 3}, {0.f, -1}, {-1.f, -1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_fSize);
        EXPECT_EQ(row.m_iLevel, m_pManager->GetBuildingLevel(row.m_fSize));
        EXPECT_EQ(row.m_iLevel, m_pManager->GetVehicleLevel(row.m_fSize));
        EXPECT_EQ(row.m_iLevel, m_pManager->GetCharacterLevel(row.m_fSize));
    }
    // Each category reads its own set.
    m_pManager->GetVehicleSettings().SetThreshold(0, 0.9f);
    // With the vehicle threshold 0 raised to 0.9, a size of 0.6 fails it but exceeds 0.25, hence
    // level 1; the building set still has 0.5 and answers 0.
    EXPECT_EQ(1, m_pManager->GetVehicleLevel(0.6f));
    EXPECT_EQ(0, m_pManager->GetBuildingLevel(0.6f));
    m_pManager->GetVehicleSettings().SetThreshold(4, 7.f);
    EXPECT_EQ(0.f, m_pManager->GetVehicleSettings().GetThreshold(3)) << "an index past 3 changes nothing";
    // The table is not the identity: entry 0 holds 0 but entry 3 holds 2.
    EXPECT_EQ(0, m_pManager->GetBuildingSettings().GetTableEntry(0));
    EXPECT_EQ(2, m_pManager->GetBuildingSettings().GetTableEntry(3));
}

TEST_F(LodManagerTest, ForcedModeAnswersTheForcedLevelForEveryCategory)
{
    m_pManager->SetMode(ggLodManager::k_ModeForced);
    m_pManager->SetForcedLevel(2);
    // The sizes 0 and -1 would give -1 by thresholds, so an answer of 2 shows that the size is not
    // looked at in this mode.
    for (f32 size : {10.f, 0.6f, 0.f, -1.f})
    {
        EXPECT_EQ(2, m_pManager->GetBuildingLevel(size));
        EXPECT_EQ(2, m_pManager->GetVehicleLevel(size));
        EXPECT_EQ(2, m_pManager->GetCharacterLevel(size));
    }
    // The forced level is still 2 here; an answer of 0 therefore comes from the thresholds again.
    m_pManager->SetMode(2);
    EXPECT_EQ(0, m_pManager->GetBuildingLevel(0.6f)) << "only mode 1 forces";
}

namespace
{
// Returns null both for an unknown path and for a node without a variable, so callers assert on
// the result before using it.
mpBaseVariable* LodVariableAt(mpPropertyTree& tree, const char* path)
{
    mpProperty* node = tree.FindByPath(path);
    return node ? node->GetRawVariable() : nullptr;
}
} // namespace

TEST_F(LodManagerTest, PropertiesLieUnderTheirCategoryPrefixes)
{
    mpPropertyTree tree;
    m_pManager->RegisterProperties(tree, oxString("Lods/"));
    mpBaseVariable* vehicle = LodVariableAt(tree, "Lods/Vehicle/Lod/0");
    ASSERT_NE(nullptr, vehicle);
    oxString value;
    ASSERT_TRUE(vehicle->ToString(value));
    // The text is parsed back to a number, so the check does not depend on how many digits the
    // variable prints.
    EXPECT_EQ(0.5f, std::strtof(value.c_str(), nullptr));
    // Writing through the tree changes that category's threshold alone.
    mpBaseVariable* building = LodVariableAt(tree, "Lods/Building/Lod/1");
    ASSERT_NE(nullptr, building);
    ASSERT_TRUE(building->FromString(oxString("0.3")));
    EXPECT_FLOAT_EQ(0.3f, m_pManager->GetBuildingSettings().GetThreshold(1));
    EXPECT_FLOAT_EQ(0.25f, m_pManager->GetVehicleSettings().GetThreshold(1));
    // Names in the tree count from 1 and filter indices from 0: "L3" is index 2.
    mpBaseVariable* filter = LodVariableAt(tree, "Lods/LodFilter/L3");
    ASSERT_NE(nullptr, filter);
    ASSERT_TRUE(filter->FromString(oxString("0")));
    EXPECT_FALSE(m_pManager->GetFilter().IsKept(2));
    for (const char* key : {"Lods/Character/Lod/3", "Lods/Furniture/Lod/2", "Lods/LodFilter/L4"})
        EXPECT_NE(nullptr, LodVariableAt(tree, key)) << key;
}

namespace
{
class LodFilter : public sgPropertyTest
{
protected:
    // A parent with one child per entry: a graphic node of that name, or a dummy for "-".
    sgNodePtr Parent(std::initializer_list<const char*> names)
    {
        sgNodePtr parent = sgGraphic::s_Create();
        for (const char* name : names)
        {
            sgNodePtr child =
                std::string(name) == "-" ? sgNodePtr(sgDummy::s_Create()) : sgNodePtr(sgGraphic::s_Create());
            // The dummy bears the same name as the graphic sibling that gets removed, so the
            // single survivor can only be explained by the kind of node.
            child->SetName(oxString(std::string(name) == "-" ? "House_L2" : name));
            parent->AddChild(child);
        }
        return parent;
    }
    // Lists the children in their current order, so a comparison checks the order of the survivors
    // as well as their number.
    static std::vector<std::string> Names(const sgNodePtr& node)
    {
        std::vector<std::string> names;
        for (u32 i = 0; i < node->GetNbChild(); ++i)
            names.push_back(node->FindChild(i)->GetName().c_str());
        return names;
    }
    ggLodNodeFilter m_Filter;
};
} // namespace

TEST_F(LodFilter, DisabledLevelsAreDetachedByTheirFirstMatchingName)
{
    struct Row
    {
        const char* m_szCase;
        u32 m_uDisabled;
        std::initializer_list<const char*> m_Children;
        std::vector<std::string> m_vKept;
    };
    // The second value is a zero-based level index, so 1 turns off L2. In the first row two L2
    // children stand side by side: a loop that stepped on after detaching one would skip the
    // other. "HouseL1L2" counts as L1, so it stays when L2 is off and goes when L1 is off.
    const Row rows[] = {
        {"adjacent removals", 1, {"House_L1", "House_L2", "Roof_L2", "House_L3"}, {"House_L1", "House_L3"}},
        {"first key decides", 1, {"HouseL1L2", "House_L2"}, {"HouseL1L2"}},
        {"judged by L1", 0, {"HouseL1L2", "House_L4"}, {"House_L4"}},
        {"case as written", 1, {"House_l2"}, {"House_l2"}},
        {"no level name", 3, {"Chimney"}, {"Chimney"}},
        {"non-graphic child", 1, {"-", "House_L2"}, {"House_L2"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The rows share one filter; without the reset, a level disabled by an earlier row would
        // stay disabled.
        ASSERT_TRUE(m_Filter.Reset());
        m_Filter.SetKept(row.m_uDisabled, false);
        sgNodePtr parent = Parent(row.m_Children);
        // Apply returns the number of children left, not the number detached.
        EXPECT_EQ((u32)row.m_vKept.size(), m_Filter.Apply(parent));
        EXPECT_EQ(row.m_vKept, Names(parent));
    }
    m_Filter.Reset();
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(m_Filter.IsKept(i));
        EXPECT_EQ("L" + std::to_string(i + 1), m_Filter.GetName(i).c_str());
    }
    // A null parent is accepted and counts as having no children.
    EXPECT_EQ(0u, m_Filter.Apply(sgNodePtr()));
}

namespace
{
// Adds nothing to the manager fixture; it gives the file tests a suite name of their own.
class LodFiles : public LodManagerTest
{};
} // namespace

// The committed files are the defaults as the writer lays them out: written again from a fresh
// manager and after reading them back, they come out byte for byte the same.
TEST_F(LodFiles, TheFiveFilesRoundTripByteExact)
{
    // With the variable set, the committed files are rewritten from the defaults first, so the
    // comparisons below then run against what was just written.
    if (std::getenv("TF_WRITE_GOLDEN"))
    {
        ASSERT_TRUE(ggSaveLodSettings(*m_pManager, (LodDataFolder().string() + "/").c_str()));
    }
    LodScratchFolder fresh, reread;
    ASSERT_TRUE(ggSaveLodSettings(*m_pManager, fresh.Folder().c_str()));
    ggLodManager::s_Destroy();
    ggLodManager::s_Create();
    m_pManager = ggLodManager::s_GetInstance();
    // Two values are moved off their defaults before loading; otherwise a load that did nothing
    // would pass the checks below.
    m_pManager->GetVehicleSettings().SetThreshold(0, 0.9f);
    m_pManager->GetFilter().SetKept(3, false);
    ASSERT_TRUE(ggLoadLodSettings(*m_pManager, (LodDataFolder().string() + "/").c_str()));
    EXPECT_EQ(0.5f, m_pManager->GetVehicleSettings().GetThreshold(0)) << "the file sets the value";
    EXPECT_TRUE(m_pManager->GetFilter().IsKept(3));
    ASSERT_TRUE(ggSaveLodSettings(*m_pManager, reread.Folder().c_str()));
    for (const char* name : g_aszLodSettingsFiles)
    {
        SCOPED_TRACE(name);
        const std::string golden = LodFileBytes(LodDataFolder() / name);
        ASSERT_FALSE(golden.empty()) << "TF_WRITE_GOLDEN=1 writes " << name;
        EXPECT_EQ(golden, LodFileBytes(fresh.m_Path / name));
        EXPECT_EQ(golden, LodFileBytes(reread.m_Path / name));
    }
    // The count covers the whole test: neither the saves nor the load may log an error.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(LodFiles, EveryFileIsAttemptedAndAMalformedOneIsNeverOverwritten)
{
    LodScratchFolder folder;
    ASSERT_TRUE(ggSaveLodSettings(*m_pManager, folder.Folder().c_str()));
    // Thresholds written into the building and furniture files, then the vehicle file broken and
    // the character file removed.
    m_pManager->GetBuildingSettings().SetThreshold(0, 0.7f);
    m_pManager->GetFurnitureSettings().SetThreshold(2, 0.05f);
    ASSERT_TRUE(ggSaveLodSettings(*m_pManager, folder.Folder().c_str()));
    // The inner element is not closed before the outer end tag, so the text is not well-formed
    // XML.
    const std::string broken = "<LodSettings><Lod><0>0.9</Lod>";
    std::ofstream(folder.m_Path / "lod_vehicle.xml", std::ios::binary) << broken;
    std::filesystem::remove(folder.m_Path / "lod_character.xml");
    // A new manager is back at the defaults, so 0.7 and 0.05 further down can only have come from
    // the files.
    ggLodManager::s_Destroy();
    ggLodManager::s_Create();
    m_pManager = ggLodManager::s_GetInstance();
    // Clears what the saves logged, so the counts below concern the load alone.
    m_Log.Clear();
    EXPECT_FALSE(ggLoadLodSettings(*m_pManager, folder.Folder().c_str()));
    for (const char* bad : {"lod_vehicle.xml", "lod_character.xml"})
        EXPECT_NE(nullptr, m_Log.FindIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find("ggLoadLodSettings") != std::string::npos &&
                   r.m_sText.find(bad) != std::string::npos;
        })) << bad;
    // The loop above finds at least one error for each bad file; a total of 2 rules out repeated
    // ones.
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("ggLoadLodSettings") != std::string::npos;
    })) << "one Error of the reader per bad file";
    EXPECT_FLOAT_EQ(0.7f, m_pManager->GetBuildingSettings().GetThreshold(0)) << "files after a bad one are read";
    EXPECT_FLOAT_EQ(0.05f, m_pManager->GetFurnitureSettings().GetThreshold(2));
    EXPECT_EQ(0.5f, m_pManager->GetVehicleSettings().GetThreshold(0)) << "the defaults stay in use";
    // Only the absent file is written back; the malformed one keeps the user's bytes.
    EXPECT_TRUE(ggWriteMissingLodSettings(*m_pManager, folder.Folder().c_str()));
    EXPECT_EQ(broken, LodFileBytes(folder.m_Path / "lod_vehicle.xml"));
    // The rewritten file holds the defaults, since the absent file changed nothing in the manager,
    // and so equals the committed one.
    EXPECT_EQ(LodFileBytes(LodDataFolder() / "lod_character.xml"), LodFileBytes(folder.m_Path / "lod_character.xml"));
    // A folder that cannot be made (a file stands in its place) fails every file and says so.
    m_Log.Clear();
    EXPECT_FALSE(ggSaveLodSettings(*m_pManager, (folder.Folder() + "lod_vehicle.xml/").c_str()));
    // Five errors, one for each settings file, show that the first failure does not end the loop.
    EXPECT_EQ(5u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("ggSaveLodSettings") != std::string::npos;
    }));
}
