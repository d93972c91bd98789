/*
 * Checks the settings tables that classes declare against their own rows, the shipped
 * GlobalSettings.cfg, the .cpp files under Game and the command line. Most tests walk
 * amaAllSettingTables(), and the path-keyed maps ignore case, so two spellings of one path count
 * as a duplicate. Tests that read values use the fixture, which builds the string table, the
 * property manager, its types and then the global settings, and takes them down in reverse. The
 * reading tests load a small file and pin down, row by row, the answer, the resulting value and
 * the number of warnings and errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "amaCommandLine.h"
#include "amaSettingTables.h"
#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxString.h"

// Two values only, so a text such as MEDIUM names neither and can serve as the bad enumeration
// value in the read test.
OX_ENUM(cbETableLevel, cbETableLevel_LOW = 0, cbETableLevel_HIGH)

namespace
{
// Paths compare without case, as the settings tree looks them up.
struct cbPathLess
{
    // A map treats two keys as equal when neither is less than the other, so "Game/StartCity" and
    // "game/startcity" share one entry.
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
// The values point at the table rows themselves and own nothing, so the map may be used only while
// those rows exist.
typedef std::map<std::string, const cbSettingDecl*, cbPathLess> cbDeclaredPaths;

cbDeclaredPaths cbCollectDeclaredPaths()
{
    cbDeclaredPaths paths;
    // emplace keeps the first row of a path and ignores later ones. With a duplicate the map is
    // therefore smaller than the number of rows, which the first test uses as a check.
    for (const amaOwnedSettingTable& owned : amaAllSettingTables())
        for (const cbSettingDecl& row : owned.m_Table)
            paths.emplace(row.m_szPath, &row);
    return paths;
}

// The shipped values that differ from the built-in default on purpose.
bool cbShipsOwnValue(const char* path)
{
    // The prototype database: without one no building class is known to the city.
    return strcasecmp(path, "Application/Win32FullScreen") == 0 || strcasecmp(path, "Localization/Language") == 0 ||
           strcasecmp(path, "Entity/PrototypesDB/File") == 0 ||
           // The sample city, played by the run command.
           strcasecmp(path, "Game/StartCity") == 0;
}

// The setting's value and the row's default, both read in the row's type and written back as text.
template <class T>
void cbValueAndDefault(cbGlobalSettings& settings, const cbSettingDecl& row, std::string& value, std::string& def)
{
    // The answer of Read is dropped here: for an absent or refused value it writes the default,
    // and both texts come out equal. The caller must therefore check that the path exists
    // beforehand and that nothing was logged afterwards.
    T read{};
    T fallback{};
    settings.Read(row, read);
    cbReadSettingDefault(row, fallback);
    oxString readText, defaultText;
    // Both values pass through the same writer, so a difference in spelling, such as "0.50"
    // against "0.5", does not count as a difference in value.
    mpValueToString(read, readText);
    mpValueToString(fallback, defaultText);
    value = readText.c_str();
    def = defaultText.c_str();
}
} // namespace

// Global settings with the property types registered, as after the core's start-up.
class cbSettingTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // Another user of the test program may already have created the manager. Remembering this
        // lets TearDown destroy it only if this fixture made it.
        m_bOwnManager = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(cbGlobalSettings::Create());
    }
    void TearDown() override
    {
        // The settings go before the manager, the reverse of SetUp, so the manager outlives the
        // property tree that was built while it existed.
        cbGlobalSettings::Destroy();
        if (m_bOwnManager)
            mpPropertyManager::Destroy();
    }
    // Dereferences the instance unchecked, so it is valid only between a successful SetUp and
    // TearDown.
    cbGlobalSettings& Settings() { return *cbGlobalSettings::s_GetInstance(); }
    void LoadShippedFile()
    {
        // The path starts from the source tree, so the result does not depend on the working
        // directory.
        const std::string path = std::string(TF_SOURCE_DIR) + "/Data/Config/GlobalSettings.cfg";
        ASSERT_TRUE(Settings().SerializeFile(path.c_str(), true)) << path;
    }
    void LoadText(const char* text)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/cbSettingTables.cfg";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before SerializeFile opens it.
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(Settings().SerializeFile(path.c_str(), true)) << path;
    }
    // Read of one row: what it answers, the value as text, and the warnings and errors it logged.
    template <class T>
    void ExpectRead(const cbSettingDecl& row, T start, bool found, T expected, size_t warnings, size_t errors)
    {
        SCOPED_TRACE(row.m_szPath);
        // The log is shared by all reads of a test; clearing it makes the counts below those of
        // this read alone.
        m_Log.Clear();
        // Callers pick a start value that differs from the expected one where a write must be
        // proven, and the same value where the variable must stay untouched.
        T value = start;
        EXPECT_EQ(found, Settings().Read(row, value));
        EXPECT_EQ(expected, value);
        EXPECT_EQ(warnings, m_Log.Count(oxLogType_WARNING));
        EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
    }

    tfRecordingLog m_Log;
    bool m_bOwnManager = false;
};

TEST(cbSettingTables, EveryDeclaredDefaultReadsInItsTypeAndRangeAndEveryPathOnce)
{
    tfEnsureStringTable(); // the value names of the enumerations
    std::map<std::string, std::string, cbPathLess> owners;
    size_t rows = 0;
    for (const amaOwnedSettingTable& owned : amaAllSettingTables())
    {
        EXPECT_NE(0u, owned.m_Table.m_uCount) << owned.m_szOwner;
        for (const cbSettingDecl& row : owned.m_Table)
        {
            ++rows;
            // Fatal, because the trace text below is built from the path and a null pointer cannot
            // be turned into a string.
            ASSERT_NE(nullptr, row.m_szPath) << owned.m_szOwner;
            SCOPED_TRACE(std::string(owned.m_szOwner) + " " + row.m_szPath);
            ASSERT_NE(nullptr, row.m_szDefault);
            EXPECT_LE(row.m_fMin, row.m_fMax);
            EXPECT_TRUE(cbSettingTextIsValid(row, row.m_szDefault)) << row.m_szDefault;
            // Holds in both directions: an enumeration row needs its name function, and a row of
            // another type must not carry one.
            EXPECT_EQ(row.m_eType == cbESettingType_ENUM, row.m_pfnEnumNames != nullptr);
            // When the path is taken, emplace returns the entry already there, so the message can
            // name the earlier owner.
            const auto inserted = owners.emplace(row.m_szPath, owned.m_szOwner);
            EXPECT_TRUE(inserted.second) << "also declared by " << inserted.first->second;
        }
    }
    // Two rows "Game/A" and "game/a" would give 2 rows but a map of 1, so equality means that each
    // path is declared once.
    EXPECT_EQ(rows, cbCollectDeclaredPaths().size());
}

TEST_F(cbSettingTablesTest, ShippedFileNamesOnlyDeclaredSettingsInTheirTypesWithValidValues)
{
    LoadShippedFile();
    const cbDeclaredPaths declared = cbCollectDeclaredPaths();
    // A depth-first walk with its own stack; the order of visits does not matter, since each node
    // is checked by itself.
    std::vector<mpProperty*> stack;
    mpProperty* root = Settings().GetSettings().GetRoot();
    ASSERT_NE(nullptr, root);
    stack.push_back(root);
    size_t named = 0;
    while (!stack.empty())
    {
        mpProperty* node = stack.back();
        stack.pop_back();
        // Children are pushed before the variable is looked at, so that a pure group node, which
        // is skipped below, still has its subtree visited.
        for (s32 i = 0; i < node->GetChildCount(); ++i)
            stack.push_back(node->GetChild(i));
        mpBaseVariable* variable = node->GetRawVariable();
        if (!variable)
            continue;
        oxString text;
        ASSERT_TRUE(node->GetPath(text));
        // The tree writes paths with a closing separator.
        std::string path = text.c_str();
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        SCOPED_TRACE(path);
        ++named;
        const auto found = declared.find(path);
        // Fatal, since the end iterator must not be dereferenced for the row.
        ASSERT_NE(declared.end(), found) << "named in the file but declared by no class";
        const cbSettingDecl& row = *found->second;
        EXPECT_STREQ(cbSettingFileType(row.m_eType), variable->GetTypeName());
        oxString value;
        ASSERT_TRUE(variable->ToString(value));
        EXPECT_TRUE(cbSettingTextIsValid(row, value.c_str())) << value.c_str();
    }
    // Each named node was found among the declared paths above, so equal counts also show, as long
    // as the file names no path twice, that no declared setting is absent from it.
    EXPECT_EQ(declared.size(), named);
}

TEST_F(cbSettingTablesTest, ShippedFileListsEveryDeclaredSettingWithItsDefault)
{
    LoadShippedFile();
    // Drops whatever the load logged, so the final count covers only the lookups and reads of this
    // test.
    m_Log.Clear();
    for (const auto& [path, declared] : cbCollectDeclaredPaths())
    {
        SCOPED_TRACE(path);
        const cbSettingDecl& row = *declared;
        // Comes before the read because an absent setting would read as its default and pass the
        // comparison.
        ASSERT_NE(nullptr, Settings().GetSettings().FindByPath(row.m_szPath)) << "missing from the file";
        std::string value, def;
        switch (row.m_eType)
        {
        case cbESettingType_BOOL:
            cbValueAndDefault<bool>(Settings(), row, value, def);
            break;
        case cbESettingType_U32:
            cbValueAndDefault<u32>(Settings(), row, value, def);
            break;
        case cbESettingType_S32:
            cbValueAndDefault<s32>(Settings(), row, value, def);
            break;
        case cbESettingType_U8:
            cbValueAndDefault<u8>(Settings(), row, value, def);
            break;
        case cbESettingType_F32:
            cbValueAndDefault<f32>(Settings(), row, value, def);
            break;
        case cbESettingType_STRING:
            cbValueAndDefault<oxString>(Settings(), row, value, def);
            break;
        case cbESettingType_P3F:
            cbValueAndDefault<P3f>(Settings(), row, value, def);
            break;
        case cbESettingType_ENUM:
        {
            // The row carries no C++ enumeration type to read into, so the file's text is compared
            // with the default's text, letter for letter.
            oxString text;
            ASSERT_TRUE(Settings().GetString(row.m_szPath, text));
            value = text.c_str();
            def = row.m_szDefault;
            break;
        }
        }
        // The exceptions are checked too: once a listed setting ships its default again, the test
        // fails and the list must be shortened.
        if (cbShipsOwnValue(row.m_szPath))
            EXPECT_NE(def, value);
        else
            EXPECT_EQ(def, value);
    }
    // A value that Read refuses comes back as the default and compares equal above; only its
    // warning or error gives it away.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_WARNING | oxLogType_ERROR));
}

TEST_F(cbSettingTablesTest, ReadGivesTheValueOrTheDefaultAndReportsBadValues)
{
    LoadText(R"(<T>
	<Count Type="u32">4</Count>
	<Big Type="u32">11</Big>
	<Word>abc</Word>
	<Flag Type="oxBool">0</Flag>
	<Scale Type="f32">1.5</Scale>
	<Wide Type="f32">3</Wide>
	<Offset Type="s32">-4</Offset>
	<Below Type="s32">-6</Below>
	<Volume Type="u32">40</Volume>
	<Loud Type="u32">300</Loud>
	<Name>xyz</Name>
	<Level>HIGH</Level>
	<BadLevel>MEDIUM</BadLevel>
	<Overwritten>abc</Overwritten>
</T>
)");
    // In range, out of range, not a number, absent.
    ExpectRead<u32>(cbSettingDecl::U32("T/Count", "7", 1, 10), 99, true, 4, 0, 0);
    // 11 lies above the maximum of 10: the answer is false, 99 becomes the default 7, and one
    // warning is logged.
    ExpectRead<u32>(cbSettingDecl::U32("T/Big", "7", 1, 10), 99, false, 7, 1, 0);
    ExpectRead<u32>(cbSettingDecl::U32("T/Word", "7", 1, 10), 99, false, 7, 1, 0);
    // An absent setting also gives the default, but silently, since leaving one out is no mistake.
    ExpectRead<u32>(cbSettingDecl::U32("T/Missing", "7", 1, 10), 99, false, 7, 0, 0);
    ExpectRead<bool>(cbSettingDecl::Bool("T/Flag", "1"), true, true, false, 0, 0);
    ExpectRead<bool>(cbSettingDecl::Bool("T/Missing", "1"), false, false, true, 0, 0);
    ExpectRead<f32>(cbSettingDecl::F32("T/Scale", "0.5", 0.0, 2.0), 9.0f, true, 1.5f, 0, 0);
    ExpectRead<f32>(cbSettingDecl::F32("T/Wide", "0.5", 0.0, 2.0), 9.0f, false, 0.5f, 1, 0);
    ExpectRead<s32>(cbSettingDecl::S32("T/Offset", "-3", -5, 5), 0, true, -4, 0, 0);
    // -6 lies below the minimum of -5, so the default -3 is given; -4 in the line before is within
    // range and is kept.
    ExpectRead<s32>(cbSettingDecl::S32("T/Below", "-3", -5, 5), 0, false, -3, 1, 0);
    ExpectRead<u8>(cbSettingDecl::U8("T/Volume", "100"), 1, true, 40, 0, 0);
    // Above 255: the byte reader's own error, then the default.
    ExpectRead<u8>(cbSettingDecl::U8("T/Loud", "100"), 1, false, 100, 1, 1);
    ExpectRead<oxString>(cbSettingDecl::String("T/Name", "abc"), oxString("q"), true, oxString("xyz"), 0, 0);
    ExpectRead<oxString>(cbSettingDecl::String("T/Missing", "abc"), oxString("q"), false, oxString("abc"), 0, 0);
    ExpectRead<cbETableLevel>(cbSettingDecl::Enum<cbETableLevel>("T/Level", "LOW"), cbETableLevel_LOW, true,
                              cbETableLevel_HIGH, 0, 0);
    // The default is HIGH here, unlike the start value LOW, so the result shows that the default
    // was really written.
    ExpectRead<cbETableLevel>(cbSettingDecl::Enum<cbETableLevel>("T/BadLevel", "HIGH"), cbETableLevel_LOW, false,
                              cbETableLevel_HIGH, 1, 0);
    // A row of another type than the variable, or with a default outside its range: an
    // error, and the variable keeps its value.
    ExpectRead<bool>(cbSettingDecl::U32("T/Count", "7"), true, false, true, 0, 1);
    // The default 70 breaks the row's own range of 1 to 10. The row itself is at fault, so even
    // the good value 4 in the file is not used and 99 stays.
    ExpectRead<u32>(cbSettingDecl::U32("T/Count", "70", 1, 10), 99, false, 99, 0, 1);
}

TEST_F(cbSettingTablesTest, AddedRowsStoreTheirDefaultWhenNothingReadableIsThere)
{
    LoadText("<T><Overwritten>abc</Overwritten><Kept Type=\"u32\">3</Kept></T>\n");
    ExpectRead<u32>(cbSettingDecl::U32("T/Added", "7").Added(), 0, false, 7, 0, 0);
    // The same path with another default: reading 7 rather than 9, with the answer true, proves
    // that the first read stored its default in the tree.
    ExpectRead<u32>(cbSettingDecl::U32("T/Added", "9").Added(), 0, true, 7, 0, 0);
    // The unreadable text is replaced by the default, with the OrAdd warning.
    ExpectRead<u32>(cbSettingDecl::U32("T/Overwritten", "5").Added(), 0, false, 5, 1, 0);
    // A readable value wins over the default, so Added() does not overwrite the 3.
    ExpectRead<u32>(cbSettingDecl::U32("T/Kept", "5").Added(), 0, true, 3, 0, 0);
    ExpectRead<cbETableLevel>(cbSettingDecl::Enum<cbETableLevel>("T/Mode", "HIGH").Added(), cbETableLevel_LOW, false,
                              cbETableLevel_HIGH, 0, 0);
    oxString text;
    // Read back as text to show that the added enumeration is stored by its name and not as a
    // number.
    ASSERT_TRUE(Settings().GetString("T/Mode", text));
    EXPECT_STREQ("HIGH", text.c_str());
    // A plain row leaves the tree alone.
    ExpectRead<u32>(cbSettingDecl::U32("T/Plain", "7"), 0, false, 7, 0, 0);
    EXPECT_EQ(nullptr, Settings().GetSettings().FindByPath("T/Plain"));
}

TEST(cbSettingTables, DeclaredFindsTheRowOfAPathAtCompileTime)
{
    // Static storage is needed: a constexpr reference to a row, as taken below, must refer to an
    // object with a fixed address.
    static constexpr cbSettingDecl rows[] = {
        cbSettingDecl::Bool("A/First", "0"),
        cbSettingDecl::U32("A/Second", "4", 2, 8).Added(),
    };
    constexpr const cbSettingDecl& second = cbDeclared(rows, "A/Second");
    // Compares addresses, so cbDeclared must return the row in the table and not a copy.
    static_assert(&second == &rows[1]);
    // Added() must set its flag without losing the range 2 to 8 given to U32.
    static_assert(second.m_bAddWhenMissing && second.m_fMin == 2.0 && second.m_fMax == 8.0);
    static_assert(!cbDeclared(rows, "A/First").m_bAddWhenMissing);
    const cbSettingTable table = cbMakeSettingTable(rows);
    EXPECT_EQ(2u, table.m_uCount);
    EXPECT_EQ(&rows[0], table.begin());
    EXPECT_STREQ("u32", cbSettingFileType(second.m_eType));
}

// Every class whose source defines a settings table, found in the source tree,
// is in the program's list: a table left out of it would go unchecked against
// the shipped file and its settings would be reported as undeclared at start-up.
TEST(cbSettingTables, TheProgramListsEveryTableItsSourcesDefine)
{
    std::set<std::string> listed;
    for (const amaOwnedSettingTable& owned : amaAllSettingTables())
        EXPECT_TRUE(listed.insert(owned.m_szOwner).second) << "listed twice: " << owned.m_szOwner;
    // A method "cbSettingTable Owner::s_GetSettings()" names its owner; a free function
    // returning a table is owned by its file ("amaRenderBackend.cpp").
    const std::regex method(R"(cbSettingTable\s+(\w+)::s_GetSettings\s*\(\s*\))");
    // After the parentheses only a brace or a line end may follow, so a declaration ending in a
    // semicolon does not match. Nor does a method, as a plain name cannot contain "::".
    const std::regex function(R"((^|\n)\s*cbSettingTable\s+(\w+)\s*\(\s*\)\s*(\{|\n))");
    std::set<std::string> defined;
    const std::filesystem::path root = std::filesystem::path(TF_SOURCE_DIR) / "Game";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        const std::string path = entry.path().generic_string();
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp" ||
            path.find("/tests/") != std::string::npos || path.find("/bench/") != std::string::npos)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        // The whole file is read at once because a definition may run over a line break, which the
        // patterns allow.
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), method), end; it != end; ++it)
            defined.insert((*it)[1]);
        for (std::sregex_iterator it(source.begin(), source.end(), function), end; it != end; ++it)
            defined.insert(entry.path().stem().string());
    }
    // If the scan matched nothing, the loop below would have nothing to check and pass; this lower
    // bound prevents that.
    EXPECT_LE(30u, defined.size()) << "the scan of " << root << " found too few tables";
    for (const std::string& owner : defined)
        EXPECT_EQ(1u, listed.count(owner)) << owner << " defines a settings table the program does not list";
    for (const std::string& owner : listed)
        EXPECT_EQ(1u, defined.count(owner)) << owner << " is listed but no source defines its table";
}

TEST(cbSettingTables, TheStartUpReportsEveryUndeclaredArgumentOnceAndKeepsIt)
{
    tfEnsureStringTable();
    // The same ownership rule as in the fixture, which is not used because this test needs no
    // global settings.
    const bool ownManager = mpPropertyManager::s_GetInstance() == nullptr;
    if (ownManager)
        mpPropertyManager::Create(false);
    mpPropertyManager::s_GetInstance()->RegisterTypes();
    {
        struct Row
        {
            const char16_t* m_szLine;
            u32 m_uReported;
            const char* m_szNamed; // a text the one warning must hold, or null
        };
        const Row rows[] = {
            {u"townforge Platform/QuitAfterTurns=3 Game/RandomSeed=88", 0, nullptr},
            // Paths are looked up without case, as the settings tree does.
            {u"townforge platform/quitafterturns=3", 0, nullptr},
            {u"townforge Platform/QuitAfterTurn=3 LogFilename=Other.cfg", 1, "Platform/QuitAfterTurn"},
            // The options the process entry and the window stand-in read themselves.
            {u"townforge Platform/QuitAfterFrames=300 platform/window=headless", 0, nullptr},
            {u"townforge Platform/QuitAfterTurns=3 Nothing/Here=1 Game/Nope=2", 2, nullptr},
        };
        for (const Row& row : rows)
        {
            // Lives inside the inner block, so its property set is gone before the manager is
            // destroyed at the end.
            amaCommandLine line;
            line.Parse(row.m_szLine);
            tfRecordingLog log;
            EXPECT_EQ(row.m_uReported, amaReportUndeclaredSettings(*line.GetPropertySet()));
            // The returned count and the log must agree: one warning for each undeclared argument.
            // In the third row only the path lacking its final "s" is reported, while LogFilename
            // passes.
            EXPECT_EQ(row.m_uReported, log.Count(oxLogType_WARNING));
            if (row.m_szNamed)
            {
                EXPECT_EQ(1u, log.Count(oxLogType_WARNING, std::string("The setting \"") + row.m_szNamed +
                                                               "\" is read by no part of the game (is it misspelt?); "
                                                               "it is kept"));
            }
            // Reported, not dropped.
            EXPECT_NE(nullptr, line.GetPropertySet()->GetRoot());
        }
    }
    if (ownManager)
        mpPropertyManager::Destroy();
}
