/*
 * Checks how path types and names turn into folders and disk paths, and how wide names convert to
 * 8-bit file names and back. User folders are built from XDG environment variables and a stored
 * directory name, install folders from the working directory. All of these are state of the whole
 * process, so PathTest stores the name anew around each test, and ScopedEnv and ScopedCwd undo
 * their changes when their scope ends. The recording log shows whether a call was silent or
 * reported something. The confinement checks depend on none of this and run without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "oxFileUtils.h"
#include "oxPath.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxStringUtils.h"
#include "TestSupport/tfTestSupport.h"

#include "oxTestHelpers.h"

namespace
{
// Besides being the name the fixture stores, this is the built-in name that GetUserFolderA is
// expected to use whatever is stored.
const char* const kGameDir = "Kestrel Softworks/Townforge";

std::string Env(const char* name)
{
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    // Unset and empty therefore look alike to callers.
    const char* v = getenv(name);
    return v ? v : "";
}

std::string Cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    // A null value removes the variable for the scope, while an empty string keeps it set but
    // empty.
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        const char* old = getenv(name);
        // The flag keeps "was unset" apart from "was empty", so that the destructor can restore
        // either state.
        m_bHad = old != nullptr;
        if (old)
            m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_bHad)
            setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_Old;
    bool m_bHad = false;
};

// Runs in a scratch working directory, back to the old one afterwards.
class ScopedCwd
{
public:
    // The old directory is read in the initializer, before chdir replaces it.
    explicit ScopedCwd(const std::string& dir) : m_Old(Cwd())
    {
        // chdir fails on a folder that does not exist, so it is created first, parents included.
        std::filesystem::create_directories(dir);
        EXPECT_EQ(0, chdir(dir.c_str()));
    }
    ~ScopedCwd() { EXPECT_EQ(0, chdir(m_Old.c_str())); }

private:
    std::string m_Old;
};

// The stored directory name outlives a test, so it is set before each one and put back afterwards;
// otherwise a test storing another name would change the folders the next one sees.
class PathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName(kGameDir);
        // Clearing comes after the name is stored, so that anything this call reports is not
        // counted against the test.
        m_Log.Clear();
    }
    void TearDown() override { oxUniFileFunc::StoreDirName(kGameDir); }

    tfRecordingLog m_Log;
};
} // namespace

// ---------------------------------------------------------------- user folders

TEST_F(PathTest, PathTypesMapToTheirFolders)
{
    const std::string game = std::string("/") + kGameDir;
    struct Case
    {
        oxEPathType type;
        std::string base;
    };
    // Install and program files are the bare working directory, without the game's name. The
    // personal and the common folder share one XDG variable and so come out the same.
    const Case cases[] = {
        {oxPathTypeValues::E_INSTALL, Cwd()},
        {oxPathTypeValues::E_PERSONAL, Env("XDG_DATA_HOME") + game},
        {oxPathTypeValues::E_MYPICTURES, Env("XDG_PICTURES_DIR") + game},
        {oxPathTypeValues::E_LOCAL_APPDATA, Env("XDG_STATE_HOME") + game},
        {oxPathTypeValues::E_COMMON_APPDATA, Env("XDG_DATA_HOME") + game},
        {oxPathTypeValues::E_PROGRAM_FILES, Cwd()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A relative XDG value is ignored by the path code, so a base built from one would be a
        // wrong expectation; the test stops here instead.
        ASSERT_FALSE(c.base.empty() || c.base[0] != '/');
        EXPECT_EQ(c.base, oxUniFileFunc::GetFolderUtf8(c.type));
        oxUniString wide;
        oxUniFileFunc::GetFolderString(c.type, wide, u"log/game.txt");
        EXPECT_EQ(c.base + "/log/game.txt", oxStringUtil::WideToUtf8(wide));
        char16_t buffer[E_OX_MAX_PATH];
        // This overload writes into a buffer of the caller. An empty appended part must give the
        // bare folder, with no slash at the end.
        oxUniFileFunc::GetFolder(c.type, buffer, u"");
        EXPECT_EQ(oxStringUtil::Utf8ToWide(c.base.c_str()).c_str(), std::u16string(buffer));
    }
    // The test run never reaches the real home.
    EXPECT_EQ(0u, oxUniFileFunc::GetFolderUtf8(3).find(tfTestTempRoot()));
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_F(PathTest, FoldersFallBackToHomeWithoutXdgVariables)
{
    const std::string home = Env("HOME");
    // The three variables are unusable in different ways: one unset, one relative, one empty. All
    // must lead to the fallback below HOME.
    ScopedEnv state("XDG_STATE_HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", "relative/ignored"); // not absolute: ignored
    ScopedEnv pictures("XDG_PICTURES_DIR", "");
    EXPECT_EQ(home + "/.local/state/" + kGameDir, oxUniFileFunc::GetFolderUtf8(3));
    EXPECT_EQ(home + "/.local/share/" + kGameDir, oxUniFileFunc::GetFolderUtf8(1));
    EXPECT_EQ(home + "/Pictures/" + kGameDir, oxUniFileFunc::GetFolderUtf8(2));
}

TEST_F(PathTest, AppendedPartIsFolded)
{
    const std::string base = oxUniFileFunc::GetFolderUtf8(3);
    // The "." is dropped and ".." cancels x, which leaves log/game.txt.
    EXPECT_EQ(base + "/log/game.txt", oxUniFileFunc::GetFolderUtf8(3, "./log/x/../game.txt"));
    // A backslash counts as a separator, and one at the end is dropped.
    EXPECT_EQ(base + "/live", oxUniFileFunc::GetFolderUtf8(3, "live\\"));
}

TEST_F(PathTest, EmptyNameChangesNothing)
{
    oxUniFileFunc::StoreDirName(""); // ignored: the name stays
    EXPECT_EQ(kGameDir, Text(oxUniFileFunc::GetUserDirName()));
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_F(PathTest, StoredNameIsCutAt259Characters)
{
    const std::string longName(300, 'n');
    // The name is shortened by its last 41 characters, not refused.
    oxUniFileFunc::StoreDirName(longName.c_str());
    EXPECT_EQ(std::string(259, 'n'), Text(oxUniFileFunc::GetUserDirName()));
}

TEST_F(PathTest, BackslashNameUsesSlashes)
{
    oxUniFileFunc::StoreDirName("Kestrel Softworks\\Townforge");
    EXPECT_EQ(Env("XDG_STATE_HOME") + "/" + kGameDir, oxUniFileFunc::GetFolderUtf8(3));
}

TEST_F(PathTest, LogRootFollowsLocalApplicationData)
{
    oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge Demo");
    // The log root moves as soon as a name is stored, with no further call in between.
    EXPECT_EQ(oxUniFileFunc::GetFolderUtf8(3), oxLog::GetLogRoot());
    EXPECT_EQ(Env("XDG_STATE_HOME") + "/Kestrel Softworks/Townforge Demo", oxLog::GetLogRoot());
    oxUniFileFunc::StoreDirName(kGameDir);
    EXPECT_EQ(Env("XDG_STATE_HOME") + "/" + kGameDir, oxLog::GetLogRoot());
}

TEST_F(PathTest, ApplicationNameDependsOnDemoMarker)
{
    const std::string scratch = std::string(tfTestTempRoot()) + "/demo-install";
    {
        ScopedCwd cwd(scratch);
        EXPECT_EQ(kGameDir, Text(oxUniFileFunc::StoreApplicationDirName()));
        std::filesystem::create_directories("data/config");
        // The stream is a temporary that closes at the end of this statement, so the marker is on
        // disk before the name is asked for again.
        std::ofstream("data/config/demo.cfg") << "1";
        // Found without regard to case.
        EXPECT_EQ("Kestrel Softworks/Townforge Demo", Text(oxUniFileFunc::StoreApplicationDirName()));
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(PathTest, ChangedWorkingDirectoryKeepsTheInstallFolder)
{
    const std::string install = oxUniFileFunc::GetInstallFolderUtf8();
    {
        ScopedCwd cwd(std::string(tfTestTempRoot()) + "/elsewhere");
        m_Log.Clear();
        // The call still answers with the folder known before the change and reports the change as
        // an assert.
        EXPECT_EQ(install, oxUniFileFunc::GetFolderUtf8(0));
        const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
        ASSERT_NE(nullptr, r);
        EXPECT_NE(std::string::npos, r->m_sText.find("Application has changed Working directory from"));
    }
    m_Log.Clear();
    // Back in the first directory the same call is silent, so one change leaves no lasting
    // complaint.
    EXPECT_EQ(install, oxUniFileFunc::GetFolderUtf8(0));
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

// ---------------------------------------------------------------- path rules and resolution

TEST_F(PathTest, PathRules)
{
    struct Case
    {
        const char* path;
        oxEPathType type;
        bool ok;
    };
    // Paths under data pass with type 0 and are refused with 1 and 3 here, while live and log are
    // refused with type 0. A folder name is matched at the first or second character: "/data/x" is
    // caught, but in "mydata/x" the word starts at the third and the path passes.
    const Case cases[] = {
        {"data/config/x.cfg", 0, true},
        {"Data\\Config\\x.cfg", 3, false}, // case and separator do not matter
        {"./data/x", 1, false},
        {"/data/x", 3, false}, // the rule also holds one character in
        {"mydata/x", 3, true},
        {"live/bench.xml", 3, true},
        {"live/bench.xml", 0, false},
        {"download/a", 3, true},
        {"upload/a", 1, false},
        {"log/game.txt", 0, false},
        {"log/LogConfig.xml", 0, true}, // exempt
        {"Log/LOGCONFIG.XML", 2, true},
        {"config/live/x", 0, true}, // prefix not at the start
        {"", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, oxUniFileFunc::CheckPathType(c.path, c.type)) << c.path << " type " << c.type;
}

TEST_F(PathTest, ResolvePath)
{
    const std::string state = oxUniFileFunc::GetFolderUtf8(3);
    const std::string docs = oxUniFileFunc::GetFolderUtf8(1);
    struct Case
    {
        const char* path;
        oxEPathType type;
        oxEResolveResult result;
        std::string out;
        const char* error; // expected error text, or null for a silent call
    };
    // Relative names of type 0 that pass the rules come back as given, with an empty output, so
    // the caller goes on using the name itself. Other accepted names are joined to their folder,
    // and absolute ones are only folded: "/tmp/../etc/x" becomes "/etc/x". In "x/../../a.txt" the
    // first ".." cancels x and the second would leave the base, so the name is refused. The type
    // is unsigned, so 0xFFFFFFFF is printed as 4294967295.
    const Case cases[] = {
        {"live/bench.xml", 3, oxEResolve_RESOLVED, state + "/live/bench.xml", nullptr},
        {"live/bench.xml", 0, oxEResolve_REFUSED, "", "Path \"live/bench.xml\" associated with a bad PathType (0)"},
        {"log/LogConfig.xml", 0, oxEResolve_AS_GIVEN, "", nullptr},
        {"Data\\Config\\x.cfg", 3, oxEResolve_REFUSED, "",
         "Path \"Data\\Config\\x.cfg\" associated with a bad PathType (3)"},
        {"Data/Config/x.cfg", 0, oxEResolve_AS_GIVEN, "", nullptr},
        {"Saves\\City One.sav", 1, oxEResolve_RESOLVED, docs + "/Saves/City One.sav", nullptr},
        {"a/./b/../c", 3, oxEResolve_RESOLVED, state + "/a/c", nullptr},
        {"", 3, oxEResolve_RESOLVED, state, nullptr},
        {"/tmp/Abs/x.txt", 3, oxEResolve_RESOLVED, "/tmp/Abs/x.txt", nullptr},
        {"/tmp/../etc/x", 0, oxEResolve_RESOLVED, "/etc/x", nullptr},
        {"../a.txt", 0, oxEResolve_REFUSED, "", "Path \"../a.txt\" climbs out of its base folder"},
        {"..\\a.txt", 3, oxEResolve_REFUSED, "", "Path \"..\\a.txt\" climbs out of its base folder"},
        {"x/../../a.txt", 1, oxEResolve_REFUSED, "", "Path \"x/../../a.txt\" climbs out of its base folder"},
        {"D:\\Temp\\a.txt", 3, oxEResolve_REFUSED, "",
         "Path \"D:\\Temp\\a.txt\" names a drive, which this system does not have"},
        {"a.txt", 6, oxEResolve_REFUSED, "", "Path \"a.txt\" associated with an unknown PathType (6)"},
        {"a.txt", 0xFFFFFFFF, oxEResolve_REFUSED, "",
         "Path \"a.txt\" associated with an unknown PathType (4294967295)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " type " + std::to_string(c.type));
        m_Log.Clear();
        // Old text in the output shows that refused and as-given results clear it too.
        oxUniString out(u"stale");
        EXPECT_EQ(c.result, oxFileFunc::Resolve(c.path, out, c.type));
        EXPECT_EQ(c.out, oxStringUtil::WideToUtf8(out));
        // ResolvePath is true only for a resolved name. False therefore covers both a refusal and
        // a name to be used as given, and only the refusal is logged.
        EXPECT_EQ(c.result == oxEResolve_RESOLVED, oxFileFunc::ResolvePath(c.path, out, c.type));
        if (c.error)
        {
            ASSERT_EQ(2u, m_Log.Count(oxLogType_ERROR)); // one per call
            EXPECT_EQ(c.error, m_Log.m_Records[0].m_sText);
            EXPECT_EQ("CORE", m_Log.m_Records[0].m_sModule);
        }
        else
            EXPECT_EQ(0u, m_Log.m_Records.size());
    }
}

TEST_F(PathTest, EightBitNamesReachTheSystemAsUtf8)
{
    oxUniString out;
    ASSERT_TRUE(oxFileFunc::ResolvePath("caf\xe9\x80.txt", out, 3)); // Windows-1252 text
    // The byte E9 becomes the pair C3 A9, and 80, the euro sign in Windows-1252, becomes the three
    // bytes E2 82 AC.
    EXPECT_EQ(oxUniFileFunc::GetFolderUtf8(3) + "/caf\xc3\xa9\xe2\x82\xac.txt", oxStringUtil::WideToUtf8(out));
}

// ---------------------------------------------------------------- name conversion

TEST_F(PathTest, WideNamesConvertBothWays)
{
    // A single code unit with no 8-bit counterpart, followed by the terminator.
    const char16_t cjk[] = {0x4E2D, 0};
    struct Case
    {
        std::u16string wide;
        std::string narrow;
        std::u16string back; // what the narrow name turns back into
    };
    // A coded name is an underscore, a readable 8-bit form, another underscore and four hex digits
    // for each character; "City 1" ends in 0043 0069 0074 0079 0020 0031. Folders before the last
    // slash stay uncoded. The way back reads the hex digits, so what was replaced before coding is
    // lost: "*" and the CJK character are both coded as 005F and return as "_".
    const Case cases[] = {
        {u"\u00c9t\u00e9", "_\xc9t\xe9_00C9007400E9", u"\u00c9t\u00e9"},
        {cjk, "_-_005F", u"_"},
        {u"City 1", "_City 1_004300690074007900200031", u"City 1"},
        {u"saves/\u00c9t\u00e9.sav", "saves/_\xc9t\xe9_00C9007400E9.sav", u"saves/\u00c9t\u00e9.sav"},
        {u"a*b", "_a_b_0061005F0062", u"a_b"},
        {u"", "new file", u"new file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.narrow);
        EXPECT_EQ(c.narrow, Text(ConvertUniStringToFilename(oxUniString(c.wide.c_str()))));
        // An empty name gives the plain default instead of a coded name, so there is nothing to
        // turn back; the empty narrow name is tested after the loop.
        if (!c.wide.empty())
        {
            EXPECT_EQ(c.back, Text(ConvertFilenameToUniString(oxString(c.narrow.c_str()))));
        }
    }
    EXPECT_EQ(u"new file", Text(ConvertFilenameToUniString(oxString())));
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_F(PathTest, BadConvertedNamesAssertAndGoOn)
{
    struct Case
    {
        const char* narrow;
        const char* condition;
        std::u16string back;
    };
    // Eleven hex digits hold two full groups, so "ab" is kept and the last three digits are
    // dropped. In the second name the middle group is 0000, which ends the text after "a", so its
    // length no longer matches the number of groups.
    const Case cases[] = {
        {"_ab_00610062006", "strLocalFilename.length() % 4 == 0", u"ab"},
        {"_ab_006100000062", "LocalFilename.length() == Length", u"a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.narrow);
        m_Log.Clear();
        EXPECT_EQ(c.back, Text(ConvertFilenameToUniString(c.narrow)));
        const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.condition, r->m_sCondition);
    }
}

TEST_F(PathTest, EightBitUserFolderUsesTheBuiltInName)
{
    // This stored name must not show up in any result below, as the 8-bit call does not use it.
    oxUniFileFunc::StoreDirName("Someone Else/Game");
    const std::string game = std::string("/") + kGameDir;
    struct Case
    {
        oxEPathType type;
        std::string folder;
    };
    const Case cases[] = {
        {3, Env("XDG_STATE_HOME") + game + "/log"},
        {2, Env("XDG_PICTURES_DIR") + game + "/log"},
        {0, Env("XDG_DATA_HOME") + game + "/log"}, // 0 and unknown types give the documents folder
        {9, Env("XDG_DATA_HOME") + game + "/log"},
    };
    for (const Case& c : cases)
    {
        oxString out;
        oxFileFunc::GetUserFolderA(c.type, out, "log");
        EXPECT_EQ(c.folder, Text(out)) << c.type;
    }
}

TEST_F(PathTest, DiskPathsOfWideNames)
{
    const std::string root = std::string(tfTestTempRoot()) + "/wide";
    std::filesystem::create_directories(root + "/Folder");
    std::string out;
    // Backslashes become slashes, "." goes, and ".." cancels x although no such folder exists.
    // "folder" takes the spelling found on disk, while New.txt does not exist and keeps the
    // spelling given.
    EXPECT_TRUE(oxFileFunc::GetDiskPath(oxStringUtil::Utf8ToWide((root + "\\folder\\.\\x\\..\\New.txt").c_str()), out));
    EXPECT_EQ(root + "/Folder/New.txt", out);
    EXPECT_FALSE(oxFileFunc::GetDiskPath(oxUniString(), out));
    // Refused names give no disk path at all.
    EXPECT_FALSE(oxFileFunc::GetDiskPath("../x.txt", 0, out));
    EXPECT_TRUE(out.empty());
    // With type 0 the disk path stays relative: it is folded but not joined to the install folder.
    EXPECT_TRUE(oxFileFunc::GetDiskPath("a/../b.txt", 0, out));
    EXPECT_EQ("b.txt", out);
}

TEST(PathConfinement, RelativePathsStayBelowTheirRoot)
{
    using namespace std::string_literals;
    // A path is refused if it starts with either slash, holds a colon or a zero byte, is empty, or
    // is longer than the limit. Only a part that is exactly ".." steps back, so "..." and "..b"
    // are ordinary names. Folding counts depth part by part: "a/b/../c.xml" goes 1, 2, 1, 2 and
    // stays inside, while "a/./../../b" falls below zero and is refused in both modes.
    const struct
    {
        // A std::string with the s suffix carries the embedded zero bytes; as a plain literal
        // "a\0b" would shrink to "a" and be accepted.
        std::string path;
        bool strict; // with every ".." refused
        bool folded; // with ".." stepping back over an earlier part
    } cases[] = {
        {"..", false, false},
        {"a/../..", false, false},
        {"a\\..\\..\\b", false, false},
        {"../a", false, false},
        {"a/./../../b", false, false},
        {"a\\..\\b", false, true},
        {"a/b/../c.xml", false, true},
        {"/abs", false, false},
        {"\\abs", false, false},
        {"C:x", false, false},
        {"c:/x", false, false},
        {"a/b:c", false, false},
        {std::string(300, 'a'), false, false},
        {std::string(260, 'a'), true, true},
        {"", false, false},
        {"a\0b"s, false, false},
        {"a/b\0/../.."s, false, false},
        {"a", true, true},
        {"data/Config/x.cfg", true, true},
        {"data\\config\\x.cfg", true, true},
        {"a//b/./c/", true, true},
        {".", true, true},
        {"x..y.bin", true, true},
        {"...", true, true},
        {"a/..b/c", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // The short call must agree with the explicit one below it, which pins the default limit
        // and the default refusal of "..".
        EXPECT_EQ(c.strict, oxIsConfinedPath(c.path));
        EXPECT_EQ(c.strict, oxIsConfinedPath(c.path, E_OX_MAX_CONFINED_PATH, oxEConfine_NO_PARENT));
        EXPECT_EQ(c.folded, oxIsConfinedPath(c.path, E_OX_MAX_CONFINED_PATH, oxEConfine_FOLD_PARENT));
    }
}

TEST(PathConfinement, LengthLimitIsTheCallersOrTheDefault)
{
    // The limit is inclusive: 8 characters pass a limit of 8 and 9 do not. A caller may also raise
    // it above the default, as 4000 within 4096 shows, and a limit of 0 refuses even one
    // character.
    const struct
    {
        size_t length;
        size_t limit;
        bool accepted;
    } cases[] = {
        {260, E_OX_MAX_CONFINED_PATH, true},
        {261, E_OX_MAX_CONFINED_PATH, false},
        {8, 8, true},
        {9, 8, false},
        {4000, 4096, true},
        {1, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << " of " << c.limit);
        // The text is "d/" plus enough x's to reach the length. For length 1, min keeps the
        // unsigned subtraction from wrapping around, and substr below then cuts "d/" to "d".
        const std::string path = "d/" + std::string(c.length - std::min<size_t>(c.length, 2), 'x');
        EXPECT_EQ(c.accepted, oxIsConfinedPath(path.substr(0, c.length), c.limit));
    }
}

TEST_F(PathTest, CurrentDirectoryIsTheWorkingDirectory)
{
    EXPECT_EQ(Cwd(), oxCurrentDirectory());
    // Cwd gives an empty string on failure, so two failures would compare equal without this
    // check.
    EXPECT_FALSE(oxCurrentDirectory().empty());
}
