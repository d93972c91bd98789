/*
 * Checks the path, disk and listing helpers of oxFileFunc, largely with tables of inputs and
 * expected results. The path text tests work on strings, though key paths depend on the working
 * directory and relative paths on what exists. The disk tests share a fixture that gives each test
 * its own folder, a place under the per-user folder and a recording log. Packed files come from an
 * in-memory fake hooked in through SetPackedFiles, which the fixture unhooks after the test.
 * Relative install names resolve against the working directory, so tests that use them switch it
 * for their own duration.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "oxDate.h"
#include "oxFileUtils.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxStreamBin.h"
#include "oxStringMap.h"
#include "oxStringUtils.h"
#include "oxVector.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
// The Text functions turn library strings into standard ones, so gtest compares contents and can
// print them on failure.
std::string Text(const oxString& s) { return s.c_str(); }

std::u16string Text(const oxUniString& s) { return s.c_str(); }

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes such as 0xC3 can be.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

std::string Backslashed(std::string s)
{
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// Keeps the order of the list, since the listing tests check the sorting itself.
std::vector<std::string> Texts(const oxStringList& list)
{
    std::vector<std::string> out;
    for (const oxString& s : list)
        out.push_back(s.c_str());
    return out;
}

std::string Cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// Switches the working directory, which is state of the whole process, and puts the old one back
// on scope exit, also when an ASSERT leaves the test early. gtest's ASSERT macros can't be used in
// constructors and destructors, hence EXPECT.
class ScopedCwd
{
public:
    explicit ScopedCwd(const std::string& dir) : m_Old(Cwd()) { EXPECT_EQ(0, chdir(dir.c_str())); }
    ~ScopedCwd() { EXPECT_EQ(0, chdir(m_Old.c_str())); }

private:
    std::string m_Old;
};

// Stand-in for the pack file system: keys in lower case with '/', listed the way
// the real one lists them (backslash form).
class FakePacks : public oxPackedFiles
{
public:
    explicit FakePacks(u32 mode = E_MODE_DISKFIRST) : m_uMode(mode) {}
    u32 GetMode() const override { return m_uMode; }
    // The mode is checked here and not in the size and extraction calls below, so those still
    // answer in disk-only mode.
    bool HasFile(const oxString& path) override { return m_uMode != E_MODE_DISKONLY && m_Files.count(Key(path)) != 0; }
    u32 GetFileSize(const oxString& path) override
    {
        auto it = m_Files.find(Key(path));
        return it == m_Files.end() ? 0 : (u32)it->second.size();
    }
    bool ExtractFile(const oxString& path, oxStreamBin& out) override
    {
        auto it = m_Files.find(Key(path));
        return it != m_Files.end() && out.CopyFromBuffer(it->second.data(), (u32)it->second.size());
    }
    void ListFiles(oxStringList& list, const oxString& folder, const oxString& pattern, bool recursive, bool) override
    {
        // The folder is reduced to a key and ends in exactly one slash, so "data" can't match
        // "database/x.xml". An empty base stays empty and matches all names.
        std::string base = Key(folder);
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        if (!base.empty())
            base += '/';
        for (const auto& it : m_Files)
        {
            if (it.first.compare(0, base.size(), base) != 0)
                continue;
            // For folder "data" and key "data/sub/d.xml", rest is "sub/d.xml": the slash drops it
            // unless the listing is recursive, and the pattern is tried on "d.xml" alone, as
            // MatchSpec asserts on names with folders.
            const std::string rest = it.first.substr(base.size());
            const size_t slash = rest.rfind('/');
            if (slash != std::string::npos && !recursive)
                continue;
            const std::string name = slash == std::string::npos ? rest : rest.substr(slash + 1);
            if (oxFileFunc::MatchSpec(name.c_str(), pattern))
                list.push_back(Backslashed(it.first).c_str());
        }
    }
    // Turns a path into the form used as map key. m_Files is searched with the result directly, so
    // tests must fill m_Files with lower case names and forward slashes.
    static std::string Key(const oxString& path) { return Text(oxFileFunc::MakeKeyPath(path)); }

    u32 m_uMode;
    std::map<std::string, std::string> m_Files;
};

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test's name keeps the folders of different tests apart; remove_all clears what an
        // earlier run left.
        m_Root = std::string(tfTestTempRoot()) + "/files/" + name;
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
        // Relative names of type 3 land here.
        m_User = "ft_" + name;
        m_UserRoot = oxUniFileFunc::GetFolderUtf8(3) + "/" + m_User;
        // Removed but not created again: tests that need this folder make it themselves.
        fs::remove_all(m_UserRoot);
        m_Log.Clear();
    }
    // The hooked fake is a local of the test that set it, so the pointer must not stay in place
    // for the next test.
    void TearDown() override { oxFileFunc::SetPackedFiles(nullptr); }

    std::string At(const std::string& rel) const { return m_Root + "/" + rel; }
    oxString Ox(const std::string& rel) const { return oxString(At(rel).c_str()); }
    // The prefix listings give for a folder of the test root.
    std::string Listed(const std::string& rel) const { return Lower(Backslashed(At(rel))); }

    std::string m_Root;
    std::string m_User;
    std::string m_UserRoot;
    tfRecordingLog m_Log;
};
} // namespace

// ---------------------------------------------------------------- path texts

TEST(FilePathText, NameParts)
{
    struct Case
    {
        const char* path;
        const char* dir;
        const char* name;
        const char* title;
        const char* ext;
        const char* withoutExt;
    };
    // Only a dot in the last component starts an extension, and the last such dot counts: a/b.c/d
    // has none, archive.tar.gz has gz. A name without a folder gives ".", and .hidden is an empty
    // title with the extension hidden.
    const Case cases[] = {
        {"a/b.c/d", "a/b.c", "d", "d", "", "a/b.c/d"},
        {"archive.tar.gz", ".", "archive.tar.gz", "archive.tar", "gz", "archive.tar"},
        {"name.txt", ".", "name.txt", "name", "txt", "name"},
        {"dir\\sub/shot.png", "dir\\sub", "shot.png", "shot", "png", "dir\\sub/shot"},
        {"dir/.hidden", "dir", ".hidden", "", "hidden", "dir/"},
        {"a.b\\c", "a.b", "c", "c", "", "a.b\\c"},
        {"noext", ".", "noext", "noext", "", "noext"},
        {"", ".", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.dir, Text(oxFileFunc::GetDirectory(c.path)));
        EXPECT_EQ(c.name, Text(oxFileFunc::GetFileName(c.path)));
        EXPECT_EQ(c.title, Text(oxFileFunc::GetFileTitle(c.path)));
        EXPECT_EQ(c.ext, Text(oxFileFunc::GetExtension(c.path)));
        EXPECT_EQ(c.withoutExt, Text(oxFileFunc::RemoveExtension(c.path)));
    }
    EXPECT_EQ("a/b.bak", Text(oxFileFunc::ChangeExtension("a/b.txt", "bak")));
    // Without an extension one is added, and the dot in the folder a.d is left alone.
    EXPECT_EQ("a.d/b.bak", Text(oxFileFunc::ChangeExtension("a.d/b", "bak")));
}

TEST(FilePathText, CleanAndNormalForms)
{
    struct Case
    {
        const char* path;
        const char* clean;
    };
    // CleanPath lowers case, uses backslashes and resolves dots. A leading ".." with nothing left
    // to remove is dropped: "../../a/b" becomes "a\b", and "C:\Games\..\..\x" stops at the root.
    const Case cases[] = {
        {"Data/./Textures/../Config/X.CFG", "data\\config\\x.cfg"},
        {"..\\a", "a"},
        {"../../a/b", "a\\b"},
        {"a/b/", "a\\b\\"},
        {"a//b", "a\\b"},
        {"C:\\Games\\..\\..\\x", "c:\\x"},
        {"/Home/./U", "\\home\\u"},
        {"..", ".."}, // two characters or less stay as they are
        {"./", ".\\"},
        {"a/.", "a"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        oxString s(c.path);
        oxFileFunc::CleanPath(s);
        EXPECT_EQ(c.clean, Text(s)) << c.path;
        oxString copy;
        oxFileFunc::CleanPathCopy(copy, c.path);
        EXPECT_EQ(c.clean, Text(copy)) << c.path;
    }
    oxString n("Data\\Config/X.cfg");
    oxFileFunc::NormalizePath(n);
    EXPECT_EQ("data/config/x.cfg", Text(n));
    oxString b("Data/Config\\X.cfg");
    oxFileFunc::ToBackslashLower(b);
    EXPECT_EQ("data\\config\\x.cfg", Text(b));
    // Canonicalize resolves dots as well but keeps the case.
    oxString keep("Keep/../Case");
    oxFileFunc::Canonicalize(keep);
    EXPECT_EQ("Case", Text(keep));
}

TEST(FilePathText, KeyPaths)
{
    struct Case
    {
        std::string path;
        const char* key;
    };
    // The result is lower case, relative and with forward slashes, the form in which the fake
    // packs store their names.
    const Case cases[] = {
        {"Data\\Config\\X.cfg", "data/config/x.cfg"},
        {"./data/../Data/a.xml", "data/a.xml"},
        {"../up.txt", "up.txt"},
        {Cwd() + "/Data/Sub/y.dds", "data/sub/y.dds"}, // absolute: relative to the working directory
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, Text(oxFileFunc::MakeKeyPath(c.path.c_str()))) << c.path;
}

TEST(FilePathText, AppendPath)
{
    struct Case
    {
        const char* path;
        const char* more;
        const char* result;
    };
    const Case cases[] = {
        {"..\\a", "b", "..\\a\\b"},
        {"..\\..\\a", "b", "..\\..\\a\\b"}, // every leading ".." survives
        {"a", "", "a"},
        {"", "b", "b"},
        {"a\\", "\\b", "a\\b"},
        {"a/b", "../c", "a\\c"},
        {"a", "../../c", "..\\c"},
        {"c:\\x", "..\\..\\y", "c:\\y"},
        {"data", "c:\\abs", "c:\\abs"},
        {"/home/u", "x/./y", "\\home\\u\\x\\y"},
        {"Keep", "Case.TXT", "Keep\\Case.TXT"},
    };
    for (const Case& c : cases)
    {
        oxString s(c.path);
        oxFileFunc::AppendPath(s, c.more);
        EXPECT_EQ(c.result, Text(s)) << c.path << " + " << c.more;
    }
    oxUniString w(u"..\\\u00e9");
    oxFileFunc::AppendPath(w, u"b");
    EXPECT_EQ(u"..\\\u00e9\\b", Text(w));
}

TEST(FilePathText, ShellRules)
{
    struct Combine
    {
        const char* dir;
        const char* file;
        const char* result;
    };
    // A name that starts with a backslash keeps the drive of dir and drops its folders, so
    // "c:\a\b" with "\x" gives "c:\x"; a name with its own drive wins outright.
    for (const Combine& c : {Combine{"c:\\a", "b\\..\\c", "c:\\a\\c"}, Combine{"c:\\a\\b", "\\x", "c:\\x"},
                             Combine{"a", "d:\\y", "d:\\y"}, Combine{"", "x", "x"}, Combine{"a\\b", "", "a\\b"}})
    {
        oxString out;
        oxFileFunc::CombinePath(out, c.dir, c.file);
        EXPECT_EQ(c.result, Text(out)) << c.dir << " + " << c.file;
    }

    // The steps start from the folder of from: going from c:\a\x\f.txt to c:\A\b\c.txt leads up
    // out of x and down into b, with case ignored. Different drives or no common part give false.
    struct Relative
    {
        const char* from;
        const char* to;
        bool ok;
        const char* result;
    };
    // None of these exist, so both sides are taken as files.
    for (const Relative& c :
         {Relative{"c:\\a\\b\\f.txt", "c:\\a\\b\\c.txt", true, ".\\c.txt"},
          Relative{"c:\\a\\x\\f.txt", "c:\\A\\b\\c.txt", true, "..\\b\\c.txt"},
          Relative{"c:\\a\\f.txt", "c:\\b.txt", true, "..\\b.txt"}, Relative{"c:\\a\\f.txt", "d:\\b.txt", false, ""},
          Relative{"a\\f", "b\\g", false, ""}, Relative{"", "x", false, ""}})
    {
        // A known text shows that a failed call leaves out alone.
        oxString out("unchanged");
        EXPECT_EQ(c.ok, oxFileFunc::GetRelativePath(out, c.from, c.to)) << c.from << " -> " << c.to;
        EXPECT_EQ(c.ok ? c.result : "unchanged", Text(out));
    }
    oxUniString wide;
    EXPECT_TRUE(oxFileFunc::GetRelativePath(wide, u"c:\\a\\x\\f", u"c:\\a\\\u00e9"));
    EXPECT_EQ(u"..\\\u00e9", Text(wide));

    // The prefix ends at whole components, so "a\bc" and "a\b" share just "a". It takes the case
    // of the first path, and a bare root keeps its backslash.
    struct Prefix
    {
        const char* a;
        const char* b;
        const char* result;
    };
    for (const Prefix& c :
         {Prefix{"c:\\a\\b\\c", "C:\\A\\b\\d", "c:\\a\\b"}, Prefix{"c:\\a", "c:\\b", "c:\\"},
          Prefix{"c:\\a", "d:\\a", ""}, Prefix{"a\\b", "a\\c", "a"}, Prefix{"x", "", ""}, Prefix{"a\\bc", "a\\b", "a"}})
    {
        oxString out("stale");
        oxFileFunc::GetCommonPrefix(out, c.a, c.b);
        EXPECT_EQ(c.result, Text(out)) << c.a << " & " << c.b;
    }

    struct Pair
    {
        const char* in;
        const char* out;
    };
    for (const Pair& c : {Pair{"c:\\a\\b", "a\\b"}, Pair{"a", ""}, Pair{"a/b/c", "b/c"}})
    {
        oxString out;
        oxFileFunc::GetNextComponent(out, c.in);
        EXPECT_EQ(c.out, Text(out)) << c.in;
    }
    // For a network path, server and share belong to the root, so "\\srv\share\x" leaves "x".
    for (const Pair& c :
         {Pair{"c:\\a\\b", "a\\b"}, Pair{"/a/b", "a/b"}, Pair{"\\\\srv\\share\\x", "x"}, Pair{"a\\b", "a\\b"}})
    {
        oxString s(c.in);
        oxFileFunc::SkipRoot(s);
        EXPECT_EQ(c.out, Text(s)) << c.in;
    }
    // AddBackslash also lowers case and turns slashes; it adds no second backslash and leaves an
    // empty path empty.
    for (const Pair& c : {Pair{"Dir/Sub", "dir\\sub\\"}, Pair{"dir\\", "dir\\"}, Pair{"", ""}})
    {
        oxString s(c.in);
        oxFileFunc::AddBackslash(s);
        EXPECT_EQ(c.out, Text(s)) << c.in;
    }
    EXPECT_TRUE(oxFileFunc::StripToRoot("c:\\a"));
    EXPECT_TRUE(oxFileFunc::StripToRoot("\\a"));
    EXPECT_FALSE(oxFileFunc::StripToRoot("a\\b"));
    // Drive letters count from 0 for a, in either case; -1 means there is no drive letter.
    EXPECT_EQ(2, oxFileFunc::GetDriveNumber("c:\\a"));
    EXPECT_EQ(0, oxFileFunc::GetDriveNumber("A:"));
    EXPECT_EQ(-1, oxFileFunc::GetDriveNumber(""));
    EXPECT_EQ(-1, oxFileFunc::GetDriveNumber("dir"));
}

TEST(FilePathText, MatchSpec)
{
    tfRecordingLog log;
    struct Case
    {
        const char* name;
        const char* pattern;
        bool match;
    };
    // "*.*" matches names without a dot too, ";" separates patterns and blanks before them are
    // skipped. "abcbd" with "a*bd" needs a second try: the first b after the star is followed by
    // c, so the match has to move on to the b before d. An empty pattern matches nothing, nor does
    // an empty name match "*".
    const Case cases[] = {
        {"shot001.png", "shot*.png", true},
        {"SHOT001.PNG", "shot*.png", true},
        {"readme", "*.*", true},
        {"a.txt", "*.pak;*.txt", true},
        {"a.txt", " *.doc; *.txt", true},
        {"a.txt", "?.txt", true},
        {"ab.txt", "?.txt", false},
        {"a.txt", "", false},
        {"", "*", false},
        {"a.tx", "*.txt", false},
        {"abc", "a*c*", true},
        {"abcbd", "a*bd", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, oxFileFunc::MatchSpec(c.name, c.pattern)) << c.name << " ~ " << c.pattern;
    EXPECT_EQ(0u, log.m_Records.size());
    EXPECT_TRUE(oxFileFunc::MatchSpec("dir/a.txt", "*.txt")); // asserts, still matches
    EXPECT_EQ(1u, log.Count(oxLogType_ASSERT));
}

TEST(FilePathText, FileNameHelpers)
{
    // The part after the last slash is what is checked, so the colon in "di:r/ok" passes, while
    // "?" or a control character in the name fails.
    for (auto [path, ok] : {std::pair{"", false}, std::pair{"dir/a b.txt", true}, std::pair{"a?.txt", false},
                            std::pair{"di:r/ok", true}, std::pair{"x\x01", false}})
        EXPECT_EQ(ok, oxFileFunc::IsValidFileName(path)) << path;
    for (auto [path, made] : {std::pair{"", "new file"}, std::pair{"dir/a?b.txt", "dir/a_b.txt"},
                              std::pair{"a|b", "a_b"}, std::pair{"d\\e:f", "d\\e_f"}})
    {
        // Bad characters become "_", folder separators stay as they are, and an empty name turns
        // into "new file".
        oxString out;
        oxFileFunc::MakeValidFileName(out, path);
        EXPECT_EQ(made, Text(out)) << path;
    }
    // Prefix and suffix are added only where missing, and the comparison ignores case and slash
    // direction, so the second call adds nothing.
    EXPECT_EQ("data\\config\\x.cfg", Text(oxFileFunc::EnsurePrefixSuffix("Data\\", "Config/x", ".cfg")));
    EXPECT_EQ("data\\x.cfg", Text(oxFileFunc::EnsurePrefixSuffix("data\\", "Data/X.cfg", ".CFG")));

    oxString drive, name, ext;
    oxVString folders;
    // The doubled backslash yields no empty folder. Folders come back in lower case, and the
    // extension keeps its dot.
    oxFileFunc::SplitDirectories("c:\\Games/Town\\\\x.sav", &drive, folders, &name, &ext);
    EXPECT_EQ("c:", Text(drive));
    ASSERT_EQ(2u, folders.size());
    EXPECT_EQ("games", Text(folders[0]));
    EXPECT_EQ("town", Text(folders[1]));
    EXPECT_EQ("x", Text(name));
    EXPECT_EQ(".sav", Text(ext));

    oxUniString wd, wdir, wname, wext;
    // Here case and slashes are kept, so the four parts joined give the input again.
    oxFileFunc::SplitPath(u"d:/a.b/\u00e9t\u00e9.tar.gz", &wd, &wdir, &wname, &wext);
    EXPECT_EQ(u"d:", Text(wd));
    EXPECT_EQ(u"/a.b/", Text(wdir));
    EXPECT_EQ(u"\u00e9t\u00e9.tar", Text(wname));
    EXPECT_EQ(u".gz", Text(wext));
}

// ---------------------------------------------------------------- disk

TEST_F(FileTest, FileKinds)
{
    tfWriteBytes(At("f.txt"), "abc");
    fs::create_directories(At("d"));
    struct Case
    {
        std::string path;
        bool exists;
        bool isDir;
        bool isFile;
        u32 size;
    };
    const Case cases[] = {
        {At("f.txt"), true, false, true, 3},
        {At("d"), true, true, false, 0},
        {At("missing"), false, false, false, 0},
        {"", false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.exists, oxFileFunc::ExistsOnDisk(c.path.c_str()));
        EXPECT_EQ(c.exists, oxFileFunc::FileExist(c.path.c_str()));
        EXPECT_EQ(c.isDir, oxFileFunc::IsDirectory(c.path.c_str()));
        EXPECT_EQ(c.isFile, oxFileFunc::IsRegularFile(c.path.c_str()));
        // The size column means nothing for a folder, so it is not compared.
        if (!c.isDir)
        {
            EXPECT_EQ(c.size, oxFileFunc::GetFileSize(c.path.c_str()));
        }
    }
}

TEST_F(FileTest, CreateDirectory)
{
    tfWriteBytes(At("file"), "x");
    // A file already bears this name; further down, a file in the middle of the path makes the
    // call fail too.
    EXPECT_FALSE(oxFileFunc::CreateDirectory(Ox("file")));
    // All missing levels are made in one call, and backslashes work as separators.
    EXPECT_TRUE(oxFileFunc::CreateDirectory(Ox("a\\b\\c")));
    EXPECT_TRUE(fs::is_directory(At("a/b/c")));
    EXPECT_TRUE(oxFileFunc::CreateDirectory(Ox("a/b"))); // already there
    EXPECT_FALSE(oxFileFunc::CreateDirectory(Ox("file/sub")));
    EXPECT_TRUE(oxFileFunc::CreateParentDirectory(Ox("p/q/name.txt")));
    EXPECT_TRUE(fs::is_directory(At("p/q")));
    // Relative names of a per-user type go under the user folder.
    EXPECT_TRUE(oxFileFunc::CreateDirectory((m_User + "/x/y").c_str(), 3));
    EXPECT_TRUE(fs::is_directory(m_UserRoot + "/x/y"));
}

TEST_F(FileTest, CopyFileOntoReadOnlyFile)
{
    tfWriteBytes(At("src.txt"), "new content");
    tfWriteBytes(At("dst.txt"), "old");
    ASSERT_EQ(0, chmod(At("dst.txt").c_str(), 0444));
    EXPECT_FALSE(oxFileFunc::IsWritable(Ox("dst.txt")));
    // Destination first, source second, as in the move and directory copies. The read-only state
    // of the old file neither stops the copy nor survives it.
    EXPECT_TRUE(oxFileFunc::CopyFile(Ox("dst.txt"), Ox("src.txt")));
    EXPECT_EQ("new content", tfReadBytes(At("dst.txt")));
    EXPECT_TRUE(oxFileFunc::IsWritable(Ox("dst.txt")));
    // No temporary file left behind.
    EXPECT_EQ(2, std::distance(fs::directory_iterator(m_Root), fs::directory_iterator()));
}

TEST_F(FileTest, CopyFileAcrossPathTypes)
{
    // The length is given because the content starts with a zero byte, which would otherwise end
    // the string.
    tfWriteBytes(At("src.bin"), std::string("\0\x01\x02", 3));
    fs::create_directories(m_UserRoot);
    // The last two arguments are the path types, destination first: 3 for the per-user folder, 0
    // for the other name.
    EXPECT_TRUE(oxFileFunc::CopyFile((m_User + "/copy.bin").c_str(), Ox("src.bin"), 3, 0));
    EXPECT_EQ(std::string("\0\x01\x02", 3), tfReadBytes(m_UserRoot + "/copy.bin"));
    EXPECT_TRUE(oxFileFunc::CopyFile(Ox("back.bin"), (m_User + "/copy.bin").c_str(), 0, 3));
    EXPECT_EQ(3u, oxFileFunc::GetFileSize(Ox("back.bin")));
}

TEST_F(FileTest, CopyFileFailuresAreReported)
{
    tfWriteBytes(At("src.txt"), "x");
    struct Case
    {
        std::string dest;
        std::string src;
        const char* message;
    };
    // The second row has a source but no folder to copy into: CopyFile does not create folders for
    // its target.
    const Case cases[] = {
        {At("dst.txt"), At("missing.txt"), "CopyFile FAILED! Can't find"},
        {At("no/such/folder/dst.txt"), At("src.txt"), "FAILED!"},
        {At("dir"), At("dir2"), "CopyFile FAILED! Can't find"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dest);
        m_Log.Clear();
        EXPECT_FALSE(oxFileFunc::CopyFile(c.dest.c_str(), c.src.c_str()));
        const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ERROR);
        ASSERT_NE(nullptr, r);
        EXPECT_NE(std::string::npos, r->m_sText.find(c.message)) << r->m_sText;
    }
}

TEST_F(FileTest, NamesResolveWithoutCase)
{
    tfWriteBytes(At("Sub/MixedCase.TXT"), "hello");
    tfWriteBytes(At("Sub/\xc3\x89t\xc3\xa9.txt"), "utf8"); // "Été.txt" as the system stores it
    struct Case
    {
        std::string path;
        bool found;
    };
    // The 8-bit row needs conversion to UTF-8 and case folding beyond ASCII: the byte E9 must find
    // the stored bytes C3 89, which are the capital letter.
    const Case cases[] = {
        {At("Sub/MixedCase.TXT"), true},  {At("sub/mixedcase.txt"), true},
        {At("SUB\\MIXEDCASE.txt"), true}, {Lower(At("sub/mixedcase.txt")), true}, // every component, the test root too
        {At("sub/\xe9t\xe9.TXT"), true},                                          // 8-bit "été.TXT"
        {At("sub/missing.txt"), false},   {At("nosuch/mixedcase.txt"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.found, oxFileFunc::FileExist(c.path.c_str()));
        EXPECT_EQ(c.found, oxFileFunc::IsRegularFile(c.path.c_str()));
    }
    EXPECT_EQ(5u, oxFileFunc::GetFileSize(Ox("SUB/mixedcase.txt")));
    // A new file goes into the folder that exists under another case.
    EXPECT_TRUE(oxFileFunc::CopyFile(Ox("SUB/New.txt"), Ox("sub/MIXEDCASE.TXT")));
    EXPECT_EQ("hello", tfReadBytes(At("Sub/New.txt")));
    // A folder named SUB would mean that the copy had created a second one beside Sub.
    EXPECT_FALSE(fs::exists(At("SUB")));
    // Per-user names too.
    tfWriteBytes(m_UserRoot + "/Live/Bench.XML", "<b/>");
    EXPECT_TRUE(oxFileFunc::FileExist((m_User + "/live/bench.xml").c_str(), 3));
    std::string content;
    EXPECT_TRUE(oxFileFunc::ReadWholeFile((m_User + "/LIVE/BENCH.xml").c_str(), 3, content));
    EXPECT_EQ("<b/>", content);
}

TEST_F(FileTest, CaseLookupSeesFolderChanges)
{
    tfWriteBytes(At("Old/A.txt"), "a");
    // An old folder: its listing may be kept.
    const timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // Set after A.txt is written, since creating a file renews the folder's time.
    ASSERT_EQ(0, utimensat(AT_FDCWD, At("Old").c_str(), past, 0));
    EXPECT_TRUE(oxFileFunc::FileExist(Ox("old/a.txt")));
    // This miss must not stick: b.txt is created next and has to be found.
    EXPECT_FALSE(oxFileFunc::FileExist(Ox("old/b.txt")));
    tfWriteBytes(At("Old/B.txt"), "b");
    EXPECT_TRUE(oxFileFunc::FileExist(Ox("old/b.txt")));
    fs::rename(At("Old/A.txt"), At("Old/C.txt"));
    // A rename changes the folder too, so the old name must go and the new one appear, although
    // the same folder was searched just before.
    EXPECT_FALSE(oxFileFunc::FileExist(Ox("old/a.txt")));
    EXPECT_TRUE(oxFileFunc::FileExist(Ox("old/c.TXT")));
}

TEST_F(FileTest, ListingsAreSortedWithoutCase)
{
    for (const char* name : {"b.txt", "A.txt", "c.TXT", "_x.txt", "D.doc", "Sub/z.txt", "Sub/Deeper/y.txt"})
        tfWriteBytes(At(std::string("L/") + name), "1");
    fs::create_directories(At("L/empty"));
    // Listings give the requested folder in lower case with backslashes, while the names found
    // below it keep their case.
    const std::string l = Listed("L");
    struct Case
    {
        const char* pattern;
        bool recursive;
        bool foldersOnly;
        std::vector<std::string> expected;
    };
    // Sorting compares in lower case: "_" is 0x5F, above 'A' (0x41) but below 'a' (0x61), so
    // _x.txt comes first only because A.txt is compared as a.txt. The recursive list is sorted by
    // whole path, which puts Sub\Deeper\y.txt before Sub\z.txt.
    const Case cases[] = {
        {"*.txt", false, false, {l + "\\_x.txt", l + "\\A.txt", l + "\\b.txt", l + "\\c.TXT"}},
        {"*.txt",
         true,
         false,
         {l + "\\_x.txt", l + "\\A.txt", l + "\\b.txt", l + "\\c.TXT", l + "\\Sub\\Deeper\\y.txt", l + "\\Sub\\z.txt"}},
        {"*.*", false, true, {l + "\\empty", l + "\\Sub"}},
        {"*", true, true, {l + "\\empty", l + "\\Sub", l + "\\Sub\\Deeper"}},
        {"*.pak", true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pattern) + (c.recursive ? " recursive" : "") + (c.foldersOnly ? " folders" : ""));
        oxStringList list;
        oxFileFunc::ListFiles(list, Ox("L"), c.pattern, c.recursive, true, c.foldersOnly);
        EXPECT_EQ(c.expected, Texts(list));
        // The lowered folder part still leads to a real file, as the look-up ignores case.
        for (const oxString& entry : list)
            EXPECT_TRUE(oxFileFunc::ExistsOnDisk(entry)) << entry.c_str();
    }
    oxVString vector;
    oxFileFunc::ListFilesToVector(vector, Ox("L"), "*.doc");
    ASSERT_EQ(1u, vector.size());
    EXPECT_EQ(l + "\\D.doc", Text(vector[0]));
}

TEST_F(FileTest, InstallFolderListingMergesPacksOnce)
{
    tfWriteBytes(At("data/a.xml"), "disk a");
    tfWriteBytes(At("data/C.xml"), "disk c");
    tfWriteBytes(At("Paks/z.pak"), "1");
    tfWriteBytes(At("Paks/a.pak"), "1");
    tfWriteBytes(At("Paks/b_1.patch"), "1");
    FakePacks packs;
    packs.m_Files = {{"data/a.xml", "pack a"}, {"data/b.xml", "pack b"}, {"data/sub/d.xml", "pack d"}};
    oxFileFunc::SetPackedFiles(&packs);
    // Install names are relative to the working directory, so "data" below means the folder under
    // m_Root.
    ScopedCwd cwd(m_Root);

    oxStringList list;
    oxFileFunc::ListFiles(list, "data", "*.xml", false, true, false, 0);
    // a.xml exists on disk and in the packs and is listed once; b.xml from the packs is sorted in
    // between the disk names.
    EXPECT_EQ((std::vector<std::string>{"data\\a.xml", "data\\b.xml", "data\\C.xml"}), Texts(list));

    list.clear();
    oxFileFunc::ListFiles(list, "Data/", "*.xml", true, true, false, 0);
    EXPECT_EQ((std::vector<std::string>{"data\\a.xml", "data\\b.xml", "data\\C.xml", "data\\sub\\d.xml"}), Texts(list));

    // A list that already holds entries is only appended to: packs stay before patches.
    list.clear();
    // Were the second result sorted into the first, b_1.patch would stand between a.pak and z.pak.
    oxFileFunc::ListFiles(list, "Paks", "*.pak", true, true, false, 0);
    oxFileFunc::ListFiles(list, "Paks", "*.patch", true, true, false, 0);
    EXPECT_EQ((std::vector<std::string>{"paks\\a.pak", "paks\\z.pak", "paks\\b_1.patch"}), Texts(list));
}

TEST_F(FileTest, PackedFilesCountAsFiles)
{
    FakePacks packs;
    packs.m_Files = {{"data/only.txt", "packed!"}};
    ScopedCwd cwd(m_Root);
    // Shows that the later hits come from the fake and not from the disk.
    EXPECT_FALSE(oxFileFunc::FileExist("data/only.txt"));
    oxFileFunc::SetPackedFiles(&packs);
    EXPECT_TRUE(oxFileFunc::FileExist("Data/Only.txt"));
    EXPECT_TRUE(oxFileFunc::IsPacked("data/only.txt"));
    EXPECT_FALSE(oxFileFunc::ExistsOnDisk("data/only.txt"));
    EXPECT_EQ(7u, oxFileFunc::GetFileSize("data/only.txt"));
    // A real date goes in, so the zeros below show that it was cleared for a packed file.
    oxDate date(2010, 1, 1, 0, 0, 0);
    oxFileFunc::GetFileDate(date, "data/only.txt");
    EXPECT_EQ(0u, date.GetNumber());
    EXPECT_EQ(0u, date.GetYear());

    std::string content;
    EXPECT_TRUE(oxFileFunc::ReadWholeFile("data/only.txt", 0, content));
    EXPECT_EQ("packed!", content);
    EXPECT_TRUE(oxFileFunc::CopyFile("out.txt", "data/only.txt"));
    EXPECT_EQ("packed!", tfReadBytes(At("out.txt")));
    fs::create_directories(m_UserRoot);
    EXPECT_TRUE(oxFileFunc::CopyFile((m_User + "/out.txt").c_str(), "data/only.txt", 3, 0));
    EXPECT_EQ("packed!", tfReadBytes(m_UserRoot + "/out.txt"));

    // Packs first: a copy between install names ignores the disk file.
    tfWriteBytes(At("data/only.txt"), "disk");
    packs.m_uMode = oxPackedFiles::E_MODE_PAKFIRST;
    EXPECT_TRUE(oxFileFunc::CopyFile("out2.txt", "data/only.txt"));
    EXPECT_EQ("packed!", tfReadBytes(At("out2.txt")));
    packs.m_uMode = oxPackedFiles::E_MODE_DISKFIRST;
    EXPECT_TRUE(oxFileFunc::CopyFile("out3.txt", "data/only.txt"));
    EXPECT_EQ("disk", tfReadBytes(At("out3.txt")));

    fs::remove(At("data/only.txt"));
    // The disk file is gone and this mode bars the packs, so no source is left.
    packs.m_uMode = oxPackedFiles::E_MODE_DISKONLY;
    m_Log.Clear();
    EXPECT_FALSE(oxFileFunc::CopyFile("out4.txt", "data/only.txt"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    packs.m_uMode = oxPackedFiles::E_MODE_DISKFIRST;
    m_Log.Clear();
    EXPECT_FALSE(oxFileFunc::CopyFile("out4.txt", "data/other.txt"));
    ASSERT_NE(nullptr, m_Log.Only(oxLogType_ERROR));
    EXPECT_EQ("CopyFile FAILED! Can't find data/other.txt in paks", m_Log.Only(oxLogType_ERROR)->m_sText);
}

TEST_F(FileTest, ClimbingOutOfTheBaseFolderIsRefused)
{
    // The working directory will be inner, so "../victim.txt" names a file that exists: the
    // refusals below can't be mistaken for a missing file.
    fs::create_directories(At("inner"));
    tfWriteBytes(At("victim.txt"), "keep me");
    fs::create_directories(m_UserRoot);
    ScopedCwd cwd(At("inner"));
    m_Log.Clear();

    EXPECT_FALSE(oxFileFunc::FileExist("../victim.txt"));
    EXPECT_FALSE(oxFileFunc::DeleteFile("../victim.txt"));
    // The first ".." cancels a and the second leaves the base, so looking at the start of the name
    // would not be enough.
    EXPECT_FALSE(oxFileFunc::DeleteFile("a/../../victim.txt"));
    EXPECT_FALSE(oxFileFunc::MoveFile("moved.txt", "..\\victim.txt"));
    EXPECT_FALSE(oxFileFunc::CopyFile("../copy.txt", "x.txt"));
    EXPECT_FALSE(oxFileFunc::CreateDirectory("../../evil", 3));
    oxStringList list;
    oxFileFunc::ListFiles(list, "..", "*.*", false, true, false, 0);
    EXPECT_TRUE(list.empty());
    // Seven calls above climb out, and each logs one error.
    EXPECT_EQ(7u, m_Log.Count(oxLogType_ERROR));
    for (const auto& r : m_Log.m_Records)
        EXPECT_NE(std::string::npos, r.m_sText.find("climbs out of its base folder")) << r.m_sText;
    EXPECT_EQ("keep me", tfReadBytes(At("victim.txt")));
    EXPECT_FALSE(fs::exists(At("copy.txt")));
    EXPECT_FALSE(fs::exists(oxUniFileFunc::GetFolderUtf8(3) + "/../evil"));

    // Whole base folders are never deleted as trees.
    for (const char* folder : {"", ".", "a/..", "/"})
    {
        // The first three names resolve to the base folder itself. m_UserRoot lies below it and
        // would vanish if that tree were deleted.
        EXPECT_FALSE(oxFileFunc::DeleteDirectoryTree(folder, 3)) << folder;
        EXPECT_TRUE(fs::is_directory(m_UserRoot));
    }
}

TEST_F(FileTest, NumberedFileNames)
{
    const std::string shots = m_User + "/shots";
    // Among the shot png files just 001 and 007 count: a sign, letters or a number too large for
    // 32 bits make no index.
    for (const char* name : {"shot001.png", "shot007.png", "shot-5.png", "shot99999999999.png", "shotabc.png",
                             "other042.png", "shot010.jpg"})
        tfWriteBytes(m_UserRoot + "/shots/" + name, "");
    // One past the highest, 7 + 1 = 8, not the first gap at 2. Extensions are counted separately:
    // jpg gives 10 + 1 = 11.
    EXPECT_EQ(8u, oxFileFunc::GetNextFreeIndex(shots.c_str(), "shot", "png", 3));
    EXPECT_EQ(shots + "/shot008.png", Text(oxFileFunc::MakeNumberedFileName((shots + "/shot.png").c_str(), 3)));
    EXPECT_EQ(11u, oxFileFunc::GetNextFreeIndex(shots.c_str(), "shot", "jpg", 3));
    fs::create_directories(m_UserRoot + "/empty");
    // An empty folder and a missing one both start at 1.
    EXPECT_EQ(1u, oxFileFunc::GetNextFreeIndex((m_User + "/empty").c_str(), "shot", "png", 3));
    EXPECT_EQ(1u, oxFileFunc::GetNextFreeIndex((m_User + "/missing").c_str(), "shot", "png", 3));
    EXPECT_EQ(m_User + "/empty/shot001.png",
              Text(oxFileFunc::MakeNumberedFileName((m_User + "/empty/shot.png").c_str(), 3)));
}

TEST_F(FileTest, FileDatesRoundTripInLocalTime)
{
    const char* oldTz = getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer from getenv.
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "XST5XDT,M3.2.0,M11.1.0", 1); // 5 hours west, 4 in summer
    tzset();
    tfWriteBytes(At("dated.txt"), "x");
    struct Case
    {
        u32 y, mo, d, h, mi, s;
        u32 utcOffsetHours;
    };
    const Case cases[] = {{2015, 2, 1, 12, 30, 45, 5}, {2021, 7, 14, 23, 59, 59, 4}, {2000, 1, 1, 0, 0, 0, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        const oxDate date(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_TRUE(oxFileFunc::SetFileDate(Ox("dated.txt"), date));
        oxDate local, utc;
        oxFileFunc::GetFileDate(local, Ox("dated.txt"), false);
        oxFileFunc::GetFileDate(utc, Ox("dated.txt"), true);
        EXPECT_TRUE(local == date);
        EXPECT_EQ(c.h, local.GetHour());
        EXPECT_EQ(c.s, local.GetSecond());
        // Day number and seconds are joined since the two times may fall on different days:
        // 23:59:59 in the July row is 03:59:59 UTC on the next day, still 4 * 3600 = 14400 seconds
        // apart.
        const u64 l = (u64)local.GetNumber() * 86400 + local.GetSeconds();
        const u64 u = (u64)utc.GetNumber() * 86400 + utc.GetSeconds();
        EXPECT_EQ((u64)c.utcOffsetHours * 3600, u - l);
        // Read and written back: the file time does not move.
        EXPECT_TRUE(oxFileFunc::SetFileDate(Ox("dated.txt"), local));
        oxDate again;
        oxFileFunc::GetFileDate(again, Ox("dated.txt"));
        EXPECT_TRUE(again == local);
    }
    // Starts as a real date, so zero shows that a missing file resets it.
    oxDate missing(2010, 1, 1, 0, 0, 0);
    oxFileFunc::GetFileDate(missing, Ox("missing.txt"), false);
    EXPECT_EQ(0u, missing.GetNumber());
    EXPECT_FALSE(oxFileFunc::SetFileDate(Ox("missing.txt"), oxDate(2010, 1, 1, 0, 0, 0)));
    // The time zone belongs to the whole process, so later tests need the old setting back, or no
    // setting if there was none.
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(FileTest, DigestAndCrc)
{
    tfWriteBytes(At("digits.txt"), "123456789");
    tfWriteBytes(At("abc.txt"), "abc");
    tfWriteBytes(At("empty.txt"), "");
    // Forty zeros are the answer for a missing file and also for an empty one, so the digest can't
    // tell the two apart.
    const std::string zeros(40, '0');
    // The well-known CRC-32 check value for these nine digits; the digest below is the known SHA-1
    // of "abc".
    EXPECT_EQ(0xCBF43926u, oxFileFunc::GetFileCRC(Ox("digits.txt")));
    EXPECT_EQ("A9993E364706816ABA3E25717850C26C9CD0D89D", Text(oxFileFunc::GetFileDigest(Ox("abc.txt"))));
    EXPECT_EQ(zeros, Text(oxFileFunc::GetFileDigest(Ox("missing.txt"))));
    EXPECT_EQ(zeros, Text(oxFileFunc::GetFileDigest(Ox("empty.txt"))));
    EXPECT_EQ(0u, oxFileFunc::GetFileCRC(Ox("missing.txt")));
    tfWriteBytes(m_UserRoot + "/abc.txt", "abc");
    EXPECT_EQ(0x352441C2u, oxFileFunc::GetFileCRC((m_User + "/abc.txt").c_str(), 3));
}

TEST_F(FileTest, CopyDirectory)
{
    tfWriteBytes(At("src/a.txt"), "a");
    tfWriteBytes(At("src/Sub/b.txt"), "b");
    fs::create_directories(At("src/emptydir"));
    EXPECT_TRUE(oxFileFunc::CopyDirectory(Ox("dst"), Ox("src")));
    EXPECT_EQ("a", tfReadBytes(At("dst/a.txt")));
    EXPECT_EQ("b", tfReadBytes(At("dst/Sub/b.txt")));
    EXPECT_TRUE(fs::is_directory(At("dst/emptydir")));

    // A folder in the way of one file: that file fails, the others are copied, and the result says so.
    fs::create_directories(At("dst2/a.txt"));
    m_Log.Clear();
    EXPECT_FALSE(oxFileFunc::CopyDirectory(Ox("dst2"), Ox("src")));
    EXPECT_EQ("b", tfReadBytes(At("dst2/Sub/b.txt")));
    // One error for a.txt, and none for the files that went through.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));

    EXPECT_FALSE(oxFileFunc::CopyDirectory(Ox("dst3"), Ox("nosuch")));
    // A missing source must not leave an empty target folder behind.
    EXPECT_FALSE(fs::exists(At("dst3")));
}

TEST_F(FileTest, MoveFile)
{
    tfWriteBytes(At("a.txt"), "A");
    tfWriteBytes(At("b.txt"), "B");
    EXPECT_TRUE(oxFileFunc::MoveFile(Ox("b.txt"), Ox("a.txt")));
    EXPECT_FALSE(fs::exists(At("a.txt")));
    EXPECT_EQ("A", tfReadBytes(At("b.txt")));
    fs::create_directories(m_UserRoot);
    EXPECT_TRUE(oxFileFunc::MoveFile((m_User + "/moved.txt").c_str(), Ox("b.txt"), 3, 0));
    EXPECT_EQ("A", tfReadBytes(m_UserRoot + "/moved.txt"));
    m_Log.Clear();
    EXPECT_FALSE(oxFileFunc::MoveFile(Ox("c.txt"), Ox("missing.txt")));
}

TEST_F(FileTest, DeletingAndSizes)
{
    tfWriteBytes(At("d/one.txt"), "1");
    tfWriteBytes(At("d/two.txt"), "22");
    tfWriteBytes(At("d/sub/three.txt"), "333");
    // 1 + 2 + 3 bytes, so subfolders are included.
    EXPECT_EQ(6u, oxFileFunc::GetDirectorySize(Ox("d")));
    // Refused while three.txt is inside; the same call succeeds below once the file is gone.
    EXPECT_FALSE(oxFileFunc::RemoveDirectory(Ox("d/sub")));
    EXPECT_TRUE(oxFileFunc::DeleteFilesInDirectory(Ox("d")));
    EXPECT_FALSE(fs::exists(At("d/one.txt")));
    EXPECT_TRUE(fs::exists(At("d/sub/three.txt"))); // folders stay
    EXPECT_TRUE(oxFileFunc::DeleteFile(Ox("d/sub/three.txt")));
    EXPECT_FALSE(oxFileFunc::DeleteFile(Ox("d/sub/three.txt")));
    EXPECT_TRUE(oxFileFunc::RemoveDirectory(Ox("d/sub")));
    tfWriteBytes(At("tree/x/y/z.txt"), "z");
    EXPECT_TRUE(oxFileFunc::DeleteDirectoryTree(Ox("tree")));
    EXPECT_FALSE(fs::exists(At("tree")));
    EXPECT_FALSE(oxFileFunc::DeleteDirectoryTree(Ox("tree")));
}

TEST_F(FileTest, WritableFlag)
{
    tfWriteBytes(At("w.txt"), "w");
    EXPECT_TRUE(oxFileFunc::IsWritable(Ox("w.txt")));
    EXPECT_TRUE(oxFileFunc::SetWritable(Ox("w.txt"), false));
    EXPECT_FALSE(oxFileFunc::IsWritable(Ox("w.txt")));
    EXPECT_TRUE(oxFileFunc::SetWritable(Ox("w.txt"), true));
    EXPECT_TRUE(oxFileFunc::IsWritable(Ox("w.txt")));
    EXPECT_FALSE(oxFileFunc::SetWritable(Ox("missing.txt"), true));
    EXPECT_FALSE(oxFileFunc::IsWritable(Ox("missing.txt")));
}

TEST_F(FileTest, WorkingDirectoryAndFullPaths)
{
    ScopedCwd cwd(m_Root);
    EXPECT_EQ(m_Root, Text(oxFileFunc::GetWorkingDirectory()));
    EXPECT_EQ(oxStringUtil::Utf8ToWide(m_Root.c_str()).c_str(), Text(oxFileFunc::GetWorkingDirectoryWide()));
    // Resolved in place against the working directory, with slashes turned forward; "b/.." cancels
    // out and leaves a.
    oxString full("a\\b/../c.txt");
    EXPECT_TRUE(oxFileFunc::GetFullPath(full));
    EXPECT_EQ(m_Root + "/a/c.txt", Text(full));
    fs::create_directories(At("sub"));
    oxString rel;
    // m_Root exists as a folder, so it is the starting point itself. Taken as a file, as the names
    // in ShellRules are, its parent would be the start and the result would also contain the
    // folder's own name.
    EXPECT_TRUE(oxFileFunc::GetRelativePath(rel, m_Root.c_str(), At("sub/x.txt").c_str())); // a folder
    EXPECT_EQ(".\\sub\\x.txt", Text(rel));
    tfWriteBytes(At("p2/tool.exe"), "");
    oxVString folders;
    folders.push_back(At("p1").c_str());
    folders.push_back(At("p2").c_str());
    oxString name("tool.exe");
    // p1 is listed first but does not exist, which does not stop the search; name is replaced by
    // the full path found in p2.
    EXPECT_TRUE(oxFileFunc::FindOnPath(name, folders));
    EXPECT_EQ(At("p2/tool.exe"), Text(name));
    oxString none("none.exe");
    EXPECT_FALSE(oxFileFunc::FindOnPath(none, folders));
}
