/*
 * Tests the text files strTrackManager produces: the track and path report, and the summary of
 * track patterns. TrackDebugReport starts the tracks from a pattern configuration, and
 * TrackDebugValidation adds layouts and a prototype section pool so that prototypes can name
 * layout files. Results are read back from disk and partly compared with golden files. The local
 * folder and the working folder outlive a test, so files are removed and the old working folder is
 * restored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfTestSupport.h"
#include "camActionMapper.h"
#include "cbGlobalSettings.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxPath.h"
#include "sltCoLayouts.h"
#include "sltPsLayouts.h"
#include "stPathfinder.h"
#include "strTrackTestWorld.h"

namespace
{
// The whole of a file of the user's local folder; empty when absent.
std::string TrackDebugReadLocal(const oxString& name)
{
    std::string disk;
    if (!oxFileFunc::GetDiskPath(name, oxPathTypeValues::E_LOCAL_APPDATA, disk))
        return std::string();
    // Binary mode keeps the line ends as they are on disk for the golden comparison. A file that
    // cannot be opened yields an empty string, so absent and empty files look the same to the
    // caller.
    std::ifstream in(disk, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TrackDebugRemoveLocal(const oxString& name)
{
    std::string disk;
    // Removing a file that does not exist is no error here, so this can run before anything was
    // written.
    if (oxFileFunc::GetDiskPath(name, oxPathTypeValues::E_LOCAL_APPDATA, disk))
        std::filesystem::remove(disk);
}

std::vector<unsigned char> TrackDebugBytes(const std::string& text) { return {text.begin(), text.end()}; }

struct TrackDebugReport : strTrackTestWorld
{
    void SetUp() override
    {
        strTrackTestWorld::SetUp();
        oxUniFileFunc::StoreApplicationDirName(); // as the process entry does
        LoadTags(kVehicleTags);
        StartTracks(DataFile("TrackConfigPatterns.cfg"));
    }
    void TearDown() override
    {
        // Runs after each test of this fixture, also after those that never create the settings,
        // and before the base fixture is taken down.
        cbGlobalSettings::Destroy();
        strTrackTestWorld::TearDown();
    }
};

TEST_F(TrackDebugReport, ActionByNameWritesTheTrackAndPathLinesOfAnEmptyNetwork)
{
    stPathfinder finder;
    camActionMapper mapper;
    m_pTracks->RegisterActions(mapper);
    camAction* action = mapper.FindAction("DumpTrackAndPathReport");
    ASSERT_NE(nullptr, action);
    ASSERT_TRUE(action->m_fnCallback);
    const std::string folder = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA);
    // Lists the names that start with the report prefix; rfind with position 0 tests the start
    // only. With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    auto reports = [&] {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().filename().string().rfind("TrackAndPathReport_", 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    };
    // Reports left by an earlier run would break the count of exactly one below.
    for (const std::string& old : reports())
        TrackDebugRemoveLocal(oxString(old.c_str()));
    EXPECT_TRUE(action->m_fnCallback(camEvent()));
    const std::vector<std::string> written = reports();
    ASSERT_EQ(1u, written.size());
    const std::string text = TrackDebugReadLocal(oxString(written[0].c_str()));
    // The leading line break ties the match to the start of a line. An average over no paths must
    // print as zero, not as nan.
    EXPECT_NE(std::string::npos, text.find("\nAvgMetaTrackPathCount;0.000000;\n"));
    tfExpectGolden(DataFile("track_path_report_empty.csv"), TrackDebugBytes(text));
    TrackDebugRemoveLocal(oxString(written[0].c_str()));
}

TEST_F(TrackDebugReport, ReportsOfOneSecondKeepEachOther)
{
    // Three reports in a row: whatever seconds they fall in, no name is
    // written twice and every file keeps its lines.
    std::vector<oxString> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(m_pTracks->DumpTrackAndPathReport());
    for (size_t i = 0; i < names.size(); ++i)
    {
        ASSERT_FALSE(names[i].IsEmpty());
        // Compares with each earlier name, not just the previous one: the third report is checked
        // against the first and the second.
        for (size_t j = 0; j < i; ++j)
            EXPECT_STRNE(names[j].c_str(), names[i].c_str());
        // Position 0 means the file begins with this line; a missing or emptied file gives npos
        // and fails. Reading starts after the third report is written, so a later report that
        // overwrote an earlier one could show.
        EXPECT_EQ(0u, TrackDebugReadLocal(names[i]).find("nConnBuilding;0;\n")) << names[i].c_str();
    }
    // Within one second the later names carry "_2", "_3" before ".csv".
    const std::string first = names[0].c_str();
    // Cuts the four characters of ".csv", so "X.csv" gives the stem "X" and the second name should
    // be "X_2.csv".
    const std::string stem = first.substr(0, first.size() - 4);
    const std::string second = names[1].c_str();
    // The clock may move on between two reports. The second name then has another stem and there
    // is no suffix to check.
    if (second.rfind(stem, 0) == 0)
    {
        EXPECT_EQ(stem + "_2.csv", second);
    }
    for (const oxString& name : names)
        TrackDebugRemoveLocal(name);
}

TEST_F(TrackDebugReport, SummaryOrdersByStateThenNameWithoutCase)
{
    using Record = strTrackManager::strPatternRecord;
    oxVector<Record> records = {
        {oxString("zeta.layout"), strETrackPatternState_OK},
        {oxString("b.layout"), strETrackPatternState_NOPLUG},
        {oxString("Alpha.layout"), strETrackPatternState_NOPLUG},
        {oxString("b.layout"), strETrackPatternState_NOPLUG},
        {oxString("Mid.layout"), strETrackPatternState_NOVEHICLE},
        {oxString("Beta.layout"), strETrackPatternState_OK},
        {oxString(""), strETrackPatternState_OK},
    };
    // Expected order of states is NOPLUG, NOVEHICLE, OK. Within OK the empty name comes first, and
    // the two equal "b.layout" records both stay.
    strTrackManager::SortPatternRecords(records);
    const char* expected[] = {"Alpha.layout", "b.layout", "b.layout", "Mid.layout", "", "Beta.layout", "zeta.layout"};
    ASSERT_EQ(std::size(expected), records.size());
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_STREQ(expected[i], records[i].m_sName.c_str()) << i;

    const std::string path = std::string(tfTestTempRoot()) + "/pattern_summary.txt";
    oxHDFile file;
    ASSERT_TRUE(file.OpenNarrow(path.c_str(), "wt"));
    strTrackManager::WritePatternSummary(file, records);
    // Closed before reading, so that buffered text has reached the disk.
    file.Close();
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    // No record of the unreferenced-plug state: no heading of it.
    EXPECT_EQ(std::string::npos, text.find("unreferenced"));
    tfExpectGolden(DataFile("pattern_summary_sorted.txt"), TrackDebugBytes(text));
}

// A working folder holding data/design/layout/<name> files while it lives.
struct TrackDebugLayoutFolder
{
    using Files = std::vector<std::pair<std::string, std::string>>;
    explicit TrackDebugLayoutFolder(const Files& files)
    {
        m_Old = std::filesystem::current_path();
        // The process id keeps test processes running at the same time out of each other's folder.
        m_Root = std::filesystem::temp_directory_path() / ("track_debug_layout_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root / "data/design/layout");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the working folder changes.
        for (const auto& [name, text] : files)
            std::ofstream(m_Root / "data/design/layout" / name) << text;
        std::filesystem::current_path(m_Root);
    }
    ~TrackDebugLayoutFolder()
    {
        // Leaves the folder before deleting it; otherwise the process would be left in a working
        // folder that no longer exists.
        std::filesystem::current_path(m_Old);
        std::filesystem::remove_all(m_Root);
    }
    std::filesystem::path m_Old;
    std::filesystem::path m_Root;
};

// One road track from junction A, which names plug P, to junction B, which names no plug.
const char* const kTrackDebugPluggedLayout =
    "<Layout><LayoutEntry><ID>A</ID><Type>JUNCTION</Type><Position>0,0,0</Position><Junction><PlugID>P</PlugID>"
    "</Junction></LayoutEntry><LayoutEntry><ID>B</ID><Type>JUNCTION</Type><Position>10,0,0</Position>"
    "</LayoutEntry><LayoutEntry><ID>AB</ID><Type>TRACK</Type><JunctionStart>A</JunctionStart>"
    "<JunctionEnd>B</JunctionEnd><Track><Type>Road</Type></Track></LayoutEntry>"
    "<LayoutEntry><ID>P</ID><Type>PLUG</Type><Position>0,0,0</Position></LayoutEntry></Layout>";
// A single junction, with neither a plug nor a track.
const char* const kTrackDebugBareLayout =
    "<Layout><LayoutEntry><ID>A</ID><Type>JUNCTION</Type><Position>0,0,0</Position></LayoutEntry></Layout>";

struct TrackDebugValidation : TrackDebugReport
{
    void SetUp() override
    {
        TrackDebugReport::SetUp();
        StartLayouts();
        // This runs before a test body creates its TrackDebugLayoutFolder, so the data root is the
        // working folder of that moment and not the temporary one.
        m_pEntities->SetDataRoot(std::filesystem::current_path().string().c_str());
        m_pLayoutSections = std::make_unique<ceTypedPrototypeSectionPool<sltPsLayouts>>();
        m_pLayoutSections->SetName("LAYOUTS");
        // Has to match the element that AddPrototype writes around the layout files.
        m_pLayoutSections->SetElementName("Layouts");
        m_pLayoutSections->SetTypeId(sltCoLayouts::E_SECTION_TYPE);
        m_pLayoutSections->Init();
        // Passes a raw pointer; the fixture keeps ownership of the pool.
        m_pEntities->AddPrototypeSectionPool(m_pLayoutSections.get());
        // A summary left by an earlier run would make the test that expects no file fail.
        TrackDebugRemoveLocal(oxString("TrackPatternsSummary.txt"));
    }
    void TearDown() override
    {
        TrackDebugRemoveLocal(oxString("TrackPatternsSummary.txt"));
        // The entities were given a pointer to the section pool, so they go first.
        m_pEntities.reset();
        m_pLayoutSections.reset();
        TrackDebugReport::TearDown();
    }
    void AddPrototype(const char* name, std::initializer_list<const char*> layouts)
    {
        // For one layout "a" the section becomes <Layouts><LayoutFile>a</LayoutFile></Layouts>; an
        // empty list gives an empty section.
        std::string xml = "<X><Entity><Type>EDITORELEMENT</Type></Entity><Layouts>";
        for (const char* layout : layouts)
            xml += std::string("<LayoutFile>") + layout + "</LayoutFile>";
        xml += "</Layouts></X>";
        oxXML document;
        // A failed ASSERT leaves this helper only, so the test would run on without the prototype.
        ASSERT_TRUE(document.Parse(xml.c_str()));
        ASSERT_NE(nullptr, m_pEntities->CreatePrototypeFromXML(name, &document));
    }
    std::unique_ptr<ceTypedPrototypeSectionPool<sltPsLayouts>> m_pLayoutSections;
};

TEST_F(TrackDebugValidation, SettingUnsetWritesNoSummary)
{
    ASSERT_TRUE(cbGlobalSettings::Create());
    TrackDebugLayoutFolder folder(TrackDebugLayoutFolder::Files{{"bare.layout", kTrackDebugBareLayout}});
    AddPrototype("#one", {"data/design/layout/bare.layout"});
    m_pTracks->ValidatePatterns(m_pEntities.get());
    std::string disk;
    ASSERT_TRUE(oxFileFunc::GetDiskPath(oxString("TrackPatternsSummary.txt"), oxPathTypeValues::E_LOCAL_APPDATA, disk));
    EXPECT_FALSE(std::filesystem::exists(disk));
    // No pattern was built either, so the unset setting stops more than the writing of the file.
    EXPECT_EQ(nullptr, m_pTracks->FindPattern("data/design/layout/bare.layout"));
    // Reading it did not create it.
    bool value = false;
    EXPECT_FALSE(cbGlobalSettings::s_GetInstance()->GetBool("Track/ValidatePatterns", value));
}

TEST_F(TrackDebugValidation, SummaryOfThePrototypesLayoutsKeepsDuplicates)
{
    ASSERT_TRUE(cbGlobalSettings::Create());
    // Adds the setting as true, since the freshly created settings do not hold it. This is what
    // separates this test from the previous one.
    cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Track/ValidatePatterns", true);
    TrackDebugLayoutFolder folder(TrackDebugLayoutFolder::Files{{"bare.layout", kTrackDebugBareLayout},
                                                                {"plugged.layout", kTrackDebugPluggedLayout}});
    AddPrototype("#one", {"data/design/layout/plugged.layout", "data/design/layout/bare.layout"});
    // Both prototypes name bare.layout, and missing.layout has no file in the folder, so four
    // references cover three names.
    AddPrototype("#two", {"data/design/layout/bare.layout", "data/design/layout/missing.layout"});
    m_pTracks->ValidatePatterns(m_pEntities.get());
    const std::string text = TrackDebugReadLocal(oxString("TrackPatternsSummary.txt"));
    // The pattern was not requested before, so finding it shows that validation or this lookup
    // could build it from the file.
    EXPECT_NE(nullptr, m_pTracks->FindPattern("data/design/layout/bare.layout"));
    tfExpectGolden(DataFile("pattern_summary_prototypes.txt"), TrackDebugBytes(text));
}
} // namespace
