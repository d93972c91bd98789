/*
 * Checks how localisation files in UTF-16 are read, searched, resolved, edited and saved, and
 * which errors are logged on the way. Tests write or copy small files into a folder of their own,
 * load them through lcFileL, and compare the resulting table as an ordered list of identifier and
 * text pairs. Later tests go through lcDataHandlerL, which holds several files and chooses between
 * them, and oxLocInterface, which hands texts out as bytes. Two pieces of state need care: the
 * reference filter is static and so shared by the tables, and the recorded log grows until a test
 * clears it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Loc/lcDataHandlerL.h"
#include "Loc/lcFileL.h"
#include "Loc/oxLocInterface.h"
#include "oxPath.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
// Source fixtures are only read from here; tests that save, delete or protect a file work on a
// copy.
const std::string kLocDir = std::string(TF_TEST_DATA_DIR "/loc");

// A vector rather than a map, so a comparison also checks the order of the fields and the letter
// case of their identifiers.
typedef std::vector<std::pair<std::string, std::u16string>> Fields;

// The byte layouts the loader has to recognise; without a mark it must fall back to little-endian.
enum class Encoding
{
    LittleWithMark,
    LittleNoMark,
    BigWithMark,
};

// Splits each unit by shifts and masks, so the result does not depend on the byte order of the
// machine. U+20AC becomes AC 20 in little-endian and 20 AC in big-endian; surrogates pass through
// as two separate units.
std::string Encode(const std::u16string& text, Encoding encoding)
{
    std::string bytes;
    if (encoding == Encoding::LittleWithMark)
        bytes = "\xFF\xFE";
    else if (encoding == Encoding::BigWithMark)
        bytes = "\xFE\xFF";
    for (char16_t c : text)
    {
        const char lo = (char)(c & 0xFF), hi = (char)(c >> 8);
        if (encoding == Encoding::BigWithMark)
            bytes += {hi, lo};
        else
            bytes += {lo, hi};
    }
    return bytes;
}

// The length is passed explicitly, so a U+0000 inside the string would show in a comparison
// instead of cutting it short.
std::u16string U16(const oxUniString& s) { return std::u16string(s.c_str(), s.GetLength()); }

// Walks the table by index, which is the order the handler stores its fields in, and copies both
// strings so the list outlives the table.
Fields FieldsOf(const lcFieldHandlerL& table)
{
    Fields out;
    for (u32 i = 0; i < table.GetNbFields(); ++i)
        out.emplace_back(table.GetField(i)->GetId().c_str(), U16(table.GetField(i)->GetText()));
    return out;
}

class LocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the test and emptied first, so files left by an earlier run
        // cannot influence this one. Nothing deletes it afterwards, which leaves the files
        // available after a failure.
        m_Dir = oxUniFileFunc::GetFolderUtf8(1) + "/loctests/" + info->name();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // An earlier test in the same process may have left a filter set, and that would change
        // which references are replaced here.
        lcFieldHandlerL::SetFilter(oxString(""));
    }
    // Needed because a test may end with a filter still in place, as
    // ReferencesAreReplacedByTheirTexts does with "_quote".
    void TearDown() override { lcFieldHandlerL::SetFilter(oxString("")); }

    // Writes text (UTF-16 little-endian with mark unless said) into the test folder.
    oxString Write(const std::string& name, const std::u16string& text, Encoding encoding = Encoding::LittleWithMark)
    {
        // Joined with a slash, while the paths built by the code under test join folder and name
        // with a backslash. Expectations on paths must use the form that matches their origin.
        const std::string path = m_Dir + "/" + name;
        tfWriteBytes(path, Encode(text, encoding));
        return oxString(path.c_str());
    }
    // Copies byte for byte, without decoding, so the fixture's own mark and line ends reach the
    // loader unchanged.
    oxString CopyFixture(const char* name)
    {
        const std::string path = m_Dir + "/" + name;
        tfWriteBytes(path, tfReadBytes(kLocDir + "/" + name));
        return oxString(path.c_str());
    }

    // The type must match exactly, the text only in part. It searches everything recorded since
    // the last Clear, so a loop over cases has to clear first or an older record could satisfy the
    // check.
    bool HasRecord(s32 type, const std::string& part) const
    {
        for (const tfRecordingLog::Record& r : m_Log.m_Records)
            if (r.m_iType == type && r.m_sText.find(part) != std::string::npos)
                return true;
        return false;
    }

    // gtest builds a new fixture object for each test, so each one starts with its own recorder.
    tfRecordingLog m_Log;
    std::string m_Dir;
};

// What en.txt yields once its include is expanded: the two Common fields come from common.txt and
// stand where the include is, before Menu_Last. References are still unreplaced, since loading
// does not resolve them, and line breaks inside a text are kept.
const Fields kEnglish = {
    {"Menu_Title", u"Townforge"},
    {"Menu_Help", u"First line\r\n  second line\r\nthird line"},
    {"Menu_Quote", u"Press &menu_title. now, &Unknown stays"},
    {"Common_Ok", u"OK"},
    {"Common_Cancel", u"Cancel"},
    {"Menu_Last", u"Caf\u00e9 \u20ac &Common_Ok\u2019s"},
};
// The version 2 fixture; its first text holds a lone carriage return, which must survive loading
// as it is.
const Fields kOld = {
    {"Old_One", u"First\rSecond"},
    {"Old_Two", u"Two"},
};
} // namespace

// Two fixtures, three encodings and both values of the load flag make twelve loads, and the table
// may depend on the fixture alone.
TEST_F(LocTest, ReadsBothVersionsInEveryByteOrder)
{
    struct Case
    {
        const char* fixture;
        u32 version;
        const Fields* expected;
    };
    const Case cases[] = {{"en.txt", 3, &kEnglish}, {"old.txt", 2, &kOld}};
    const Encoding encodings[] = {Encoding::LittleWithMark, Encoding::LittleNoMark, Encoding::BigWithMark};
    // Includes are looked up in the folder of the including file, so the copy must be there before
    // the first load. It keeps its own bytes while en.txt is rewritten in each encoding.
    CopyFixture("common.txt"); // the English file includes it
    for (const Case& c : cases)
    {
        // DecodeUtf16 drops the byte order mark, so the one Encode adds is the only one in the
        // rewritten file.
        const std::u16string text = lcFileL::DecodeUtf16(tfReadBytes(kLocDir + "/" + c.fixture));
        for (Encoding e : encodings)
        {
            const oxString path = Write(c.fixture, text, e);
            for (bool fromDisk : {true, false})
            {
                lcFileL file;
                EXPECT_TRUE(file.Load(path, fromDisk)) << c.fixture << " " << (int)e;
                EXPECT_EQ(c.version, file.GetVersion()) << c.fixture;
                EXPECT_EQ(*c.expected, FieldsOf(file)) << c.fixture << " " << (int)e;
            }
        }
    }
    // The log is not cleared in the loops, so this covers all the loads above.
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(LocTest, FieldsKnowTheFileTheyCameFrom)
{
    const oxString en = CopyFixture("en.txt");
    const oxString common = CopyFixture("common.txt");
    lcFileL file;
    ASSERT_TRUE(file.Load(en, true));
    // Find ignores letter case: the identifier is stored as Menu_Title.
    EXPECT_STREQ(en.c_str(), file.Find("menu_title")->GetSourceFile().c_str());
    const std::string included = file.Find(u"COMMON_OK")->GetSourceFile().c_str();
    EXPECT_EQ(m_Dir + "\\common.txt", included); // folder \ name . extension of the including file
    lcFileL old;
    ASSERT_TRUE(old.Load(oxString((kLocDir + "/old.txt").c_str()), false));
    // The fields of this version 2 file carry an empty source path, although the file was loaded
    // by path.
    EXPECT_STREQ("", old.Find("Old_One")->GetSourceFile().c_str());
}

// Each case must load successfully; a non-null report marks the one where an error is logged and
// loading still goes on.
TEST_F(LocTest, VersionThreeDetails)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        Fields expected;
        const char* report; // an error that is reported without failing, or null
    };
    // Directives are matched without case. After a comment line, words are dropped until the next
    // identifier, so "lost words" does not reach A. When "a" follows A and B, it takes over A's
    // slot with its new spelling and text, which gives a, B and not B, a.
    const Case cases[] = {
        {"directives in lower case, comment below the identifier",
         u"#file_version 3\r\n#field_id A\r\n#= note\r\ntext a\r\n",
         {{"A", u"text a"}},
         nullptr},
        {"a comment ends the text above it",
         u"#FILE_VERSION 3\r\n#FIELD_ID A\r\nkept\r\n#= cut\r\nlost words\r\n#FIELD_ID B\r\nb\r\n",
         {{"A", u"kept"}, {"B", u"b"}},
         nullptr},
        {"the rest of the identifier line is skipped",
         u"#FILE_VERSION 3\r\n#FIELD_ID A trailing words\r\n  indented\r\n",
         {{"A", u"  indented"}},
         nullptr},
        {"two identifiers in a row: the first keeps an empty text",
         u"#FILE_VERSION 3\r\n#FIELD_ID A\r\n#FIELD_ID B\r\nb\r\n",
         {{"A", u""}, {"B", u"b"}},
         "Two fields #FIELD_ID without text between, fic("},
        {"an identifier met again replaces the earlier field",
         u"#FILE_VERSION 3\r\n#FIELD_ID A\r\none\r\n#FIELD_ID B\r\nb\r\n#FIELD_ID a\r\ntwo\r\n",
         {{"a", u"two"}, {"B", u"b"}},
         nullptr},
        {"words before the first identifier belong to nothing",
         u"#FILE_VERSION 3\r\nstray words\r\n#FIELD_ID A\r\na",
         {{"A", u"a"}},
         nullptr},
    };
    for (const Case& c : cases)
    {
        // Without this, the error logged by the case with two identifiers in a row would fail the
        // empty-log check of the next case.
        m_Log.Clear();
        lcFileL file;
        EXPECT_TRUE(file.Load(Write("v3.txt", c.text), true)) << c.name;
        EXPECT_EQ(c.expected, FieldsOf(file)) << c.name;
        if (c.report)
            EXPECT_TRUE(HasRecord(oxLogType_ERROR, c.report)) << c.name;
        else
            EXPECT_TRUE(m_Log.m_Records.empty()) << c.name;
    }
}

// Load returns false for each case, yet the fields read before the fault stay in the table, so a
// caller must go by the return value and not by whether fields exist.
TEST_F(LocTest, BrokenFilesFailWithAnErrorAndKeepWhatWasRead)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        const char* message;
        std::vector<std::string> kept; // identifiers read before the failure
    };
    // In version 2 a field enters the table before it is complete: A is kept even when its TEXT or
    // LAST_MODIFIED is missing, and the B that reveals the gap is not. A FIELD_ID line without a
    // line end adds nothing.
    const Case cases[] = {
        {"empty file", u"", "Unable to read first word", {}},
        {"no header", u"Hello\r\n", "Invalid Header. #FILE_VERSION not found at the beginning of the file", {}},
        {"no version number", u"#FILE_VERSION", "Unable to decode key #FILE_VERSION, file '", {}},
        {"unknown version", u"#FILE_VERSION 4\r\n", "Unsupported file version 4", {}},
        {"identifier missing",
         u"#FILE_VERSION 3\r\n#FIELD_ID A\r\na\r\n#FIELD_ID",
         "Unable to decode key #FIELD_ID, fic(",
         {"A"}},
        {"include name missing",
         u"#FILE_VERSION 3\r\n#FIELD_ID A\r\na\r\n#INCLUDE  ",
         "Unable to decode key #INCLUDE, fic(",
         {"A"}},
        {"include not found",
         u"#FILE_VERSION 3\r\n#FIELD_ID A\r\na\r\n#INCLUDE absent\r\n",
         "Unable to include file '",
         {"A"}},
        {"file including itself",
         u"#FILE_VERSION 3\r\n#FIELD_ID A\r\na\r\n#INCLUDE broken\r\n",
         "Include cycle",
         {"A"}},
        {"version 2 with line feeds only",
         u"FILE_VERSION=\"2\"\nFIELD_ID=\"A\"\n",
         " The signs \" are in the wrong place : FIELD_ID=\"A\" fic(",
         {}},
        {"version 2 without a last line end",
         u"FILE_VERSION=\"2\"\r\nFIELD_ID=\"A\"",
         "There is no END OF LINE at the end of the file",
         {}},
        {"version 2 field without text",
         u"FILE_VERSION=\"2\"\r\nFIELD_ID=\"A\"\r\nLAST_MODIFIED=\"x\"\r\nFIELD_ID=\"B\"\r\n",
         "The field FIELD_ID B is not preceded by a field TEXT",
         {"A"}},
        {"version 2 field without date",
         u"FILE_VERSION=\"2\"\r\nFIELD_ID=\"A\"\r\nTEXT=\"a\"\r\nFIELD_ID=\"B\"\r\n",
         "The field FIELD_ID B is not preceded by a field LAST_MODIFIED",
         {"A"}},
        {"version 2 field with neither",
         u"FILE_VERSION=\"2\"\r\nFIELD_ID=\"A\"\r\nFIELD_ID=\"B\"\r\n",
         "The field FIELD_ID B is not preceded by a field TEXT",
         {"A"}},
        {"version 2 text twice",
         u"FILE_VERSION=\"2\"\r\nFIELD_ID=\"A\"\r\nTEXT=\"a\"\r\nTEXT=\"b\"\r\n",
         "Two fields TEXT without a field FIEL_ID between, fic(",
         {"A"}},
        {"version 2 date twice",
         u"FILE_VERSION=\"2\"\r\nFIELD_ID=\"A\"\r\nLAST_MODIFIED=\"x\"\r\nLAST_MODIFIED=\"y\"\r\n",
         "Two fields LAST_MODIFIED without a field FIEL_ID between",
         {"A"}},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        lcFileL file;
        // The name matters: an include gets the folder and extension of the including file, so
        // "#INCLUDE broken" in the cycle case resolves to this same broken.txt.
        EXPECT_FALSE(file.Load(Write("broken.txt", c.text), true)) << c.name;
        EXPECT_TRUE(HasRecord(oxLogType_ERROR, c.message)) << c.name;
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD)) << c.name; // never ends the process
        std::vector<std::string> kept;
        for (const auto& f : FieldsOf(file))
            kept.push_back(f.first);
        EXPECT_EQ(c.kept, kept) << c.name;
    }
    // A missing file is reported as an error too, here with the other value of the load flag.
    m_Log.Clear();
    lcFileL file;
    EXPECT_FALSE(file.Load(oxString((m_Dir + "/absent.txt").c_str()), false));
    EXPECT_TRUE(HasRecord(oxLogType_ERROR, "Error loading file '"));
}

// Covers the modified flag, the exact bytes written, the way back through Load, and a save that
// the disk refuses.
TEST_F(LocTest, SaveWritesVersionThreeWithTheMark)
{
    const oxString en = CopyFixture("en.txt");
    CopyFixture("common.txt");
    lcFileL file(oxString("en"), oxString("txt"), oxString(m_Dir.c_str()));
    // LoadOwn builds the path from folder, name and extension given to the constructor. It uses a
    // backslash, yet must reach the copy written with a slash.
    ASSERT_TRUE(file.LoadOwn(true));
    EXPECT_STREQ((m_Dir + "\\en.txt").c_str(), file.GetPath().c_str());

    // Not modified: nothing is written.
    fs::remove(en.c_str());
    // The file was deleted first, so a needless write would show as the file coming back.
    EXPECT_TRUE(file.Save());
    EXPECT_FALSE(fs::exists(en.c_str()));

    // Changes the existing field in place despite the different letter case, so it stays first in
    // the saved order.
    file.SetText("menu_title", oxUniString(u"Town\u00e9"));
    EXPECT_TRUE(file.IsModified());
    ASSERT_TRUE(file.Save());
    EXPECT_FALSE(file.IsModified());
    const std::string bytes = tfReadBytes(en.c_str());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
    // Included fields are written out in full and no include line is produced: after a save,
    // en.txt holds the two Common fields itself. Identifiers go out in upper case, and each text
    // is followed by its line end and an empty line.
    std::u16string expected = u"#FILE_VERSION 3\r\n\r\n";
    Fields fields = kEnglish;
    fields[0].second = u"Town\u00e9";
    for (const auto& f : fields)
    {
        std::u16string upper;
        // The cast to unsigned char keeps toupper within its defined range if a char is negative.
        for (char c : f.first)
            upper += (char16_t)toupper((unsigned char)c);
        expected += u"#FIELD_ID " + upper + u"\r\n" + f.second + u"\r\n\r\n";
    }
    EXPECT_EQ(expected, lcFileL::DecodeUtf16(bytes));

    lcFileL again(oxString("en"), oxString("txt"), oxString(m_Dir.c_str()));
    ASSERT_TRUE(again.Load(en, true));
    // The file holds only upper-case identifiers, so the original spelling is gone after a reload.
    // The empty line written between fields must not become part of a text.
    Fields upperIds = fields;
    for (auto& f : upperIds)
        for (char& c : f.first)
            c = (char)toupper((unsigned char)c);
    EXPECT_EQ(upperIds, FieldsOf(again));
    EXPECT_TRUE(m_Log.m_Records.empty());

    // With no write permission left, Save has to fail, keep the table marked as modified so the
    // change is not taken for saved, and leave the old bytes on disk.
    fs::permissions(en.c_str(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    again.SetText("Menu_Title", oxUniString(u"x"));
    EXPECT_FALSE(again.Save());
    EXPECT_TRUE(again.IsModified());
    EXPECT_TRUE(HasRecord(oxLogType_ERROR, "' (File is write-protected)"));
    EXPECT_EQ(bytes, tfReadBytes(en.c_str()));
}

// A reference is "&" followed by an identifier in any letter case. In "&menu_title. now" the name
// ends before the full stop, which stays; a name that is not found is left as written.
TEST_F(LocTest, ReferencesAreReplacedByTheirTexts)
{
    const oxString en = CopyFixture("en.txt");
    CopyFixture("common.txt");
    struct Case
    {
        const char* filter;
        std::u16string quote; // Menu_Quote
        std::u16string last;  // Menu_Last
    };
    // A field whose identifier ends in the filter, in any letter case, keeps its references
    // unreplaced. "_QUOTE" therefore holds back Menu_Quote while Menu_Last still gets its "OK";
    // the empty filter holds back nothing.
    const Case cases[] = {
        {"", u"Press Townforge. now, &Unknown stays", u"Caf\u00e9 \u20ac OK\u2019s"},
        {"_QUOTE", u"Press &menu_title. now, &Unknown stays", u"Caf\u00e9 \u20ac OK\u2019s"},
        {"_last", u"Press Townforge. now, &Unknown stays", u"Caf\u00e9 \u20ac &Common_Ok\u2019s"},
    };
    for (const Case& c : cases)
    {
        lcFieldHandlerL::SetFilter(oxString(c.filter));
        lcFileL file;
        ASSERT_TRUE(file.Load(en, true));
        file.ResolveReferences(false, nullptr);
        EXPECT_EQ(c.quote, U16(file.Find("Menu_Quote")->GetText())) << c.filter;
        EXPECT_EQ(c.last, U16(file.Find("Menu_Last")->GetText())) << c.filter;
        EXPECT_EQ(u"Townforge", U16(file.Find("Menu_Title")->GetText()));
    }

    // A field may name itself with the "&" as part of its identifier; inserted texts are not searched again.
    lcFieldHandlerL table;
    table.SetText("&Name", oxUniString(u"Bob"));
    table.SetText("Greet", oxUniString(u"Hi &name, &Echo!"));
    // A text that names its own field: were inserted texts searched again, replacing it would
    // never end.
    table.SetText("Echo", oxUniString(u"&Echo"));
    table.ResolveReferences(false, nullptr);
    EXPECT_EQ(u"Hi Bob, &Echo!", U16(table.Find("greet")->GetText()));
    EXPECT_EQ(u"&Echo", U16(table.Find("echo")->GetText()));

    // Sets a known value first, so that the check after the refused call can tell "unchanged" from
    // "emptied".
    lcFieldHandlerL::SetFilter(oxString("_quote"));
    lcFieldHandlerL::SetFilter(oxString(std::string(25, 'x').c_str()));
    EXPECT_TRUE(HasRecord(oxLogType_ASSERT, "Filter too long"));
    EXPECT_STREQ("_quote", lcFieldHandlerL::GetFilter().c_str()); // the refused suffix changed nothing
}

// Two files share some identifiers, which shows the search order: the current file first, then the
// others in load order.
TEST_F(LocTest, DataHandlerLooksAcrossFiles)
{
    CopyFixture("common.txt");
    const oxString en = CopyFixture("en.txt");
    // Menu_Title clashes with a different text, Common_Ok differs from the English one only in
    // letter case, and Fr_Only refers to Common_Cancel, which only the other file provides.
    const oxString fr =
        Write("fr.txt", u"#FILE_VERSION 3\r\n#FIELD_ID Menu_Title\r\nVilleforge\r\n"
                        u"#FIELD_ID Fr_Only\r\n&Common_Cancel &Menu_Title\r\n#FIELD_ID Common_Ok\r\nok\r\n");
    lcDataHandlerL data;
    ASSERT_TRUE(data.LoadFile(en, true));
    ASSERT_TRUE(data.LoadFile(fr, false));
    EXPECT_EQ(2u, data.GetNbFiles());
    // LoadFile does not select what it loads; -1 stands for no current file.
    EXPECT_EQ(-1, data.GetCurrentFileIndex());

    // Without a current file, load order decides; the current file comes first.
    EXPECT_EQ(u"Townforge", U16(data.GetText("MENU_TITLE")));
    ASSERT_TRUE(data.SelectFile(fr));
    EXPECT_EQ(1, data.GetCurrentFileIndex());
    EXPECT_EQ(u"Villeforge", U16(data.GetText(u"menu_title")));
    EXPECT_EQ(u"Townforge", U16(data.GetTextInFile(en, "Menu_Title")));
    // An unknown identifier gives an empty text here, whereas oxLocInterface::GetText gives back
    // the identifier.
    EXPECT_EQ(u"", U16(data.GetText("No_Such")));
    // With false the search stops at the current file, fr.txt, which has no such field; with true
    // it goes on to en.txt and its included fields.
    EXPECT_EQ(nullptr, data.FindField("Common_Cancel", false));
    EXPECT_NE(nullptr, data.FindField("Common_Cancel", true));
    // Names the included file that defines the field, not the en.txt that was loaded.
    // FindDuplicateIds below names the loaded files instead.
    EXPECT_EQ(m_Dir + "\\common.txt", data.GetSourceFile("common_cancel").c_str());
    EXPECT_STREQ("", data.GetSourceFile(nullptr).c_str());
    lcFieldL* found = data.FindInCurrent(u"Fr_Only");
    EXPECT_NE(nullptr, found);
    // The handler remembers its latest hit, and both calls return the same field object, not a
    // copy.
    EXPECT_EQ(found, data.GetLastFound());

    // References are looked up across files: Common_Cancel comes from en.txt, while Menu_Title
    // takes the text of fr.txt, which is current, although en.txt was loaded first.
    data.ResolveReferences(true);
    EXPECT_EQ(u"Cancel Villeforge", U16(data.GetText("Fr_Only")));

    oxString same, different;
    // Identifiers found in several files are split by their texts: the first list takes those
    // equal apart from letter case, the second those that really differ.
    data.FindDuplicateIds(same, different);
    const std::string files = m_Dir + "\\en.txt " + m_Dir + "\\fr.txt\n"; // each file by its own path
    EXPECT_EQ("Common_Ok in files: " + files, same.c_str());              // "OK" and "ok"
    EXPECT_EQ("Menu_Title in files: " + files, different.c_str());

    const std::u16string set = U16(data.GetCharacterSet());
    ASSERT_GT(set.size(), 3u);
    EXPECT_EQ(u"\n\r ", set.substr(0, 3));    // line breaks of the texts, then 32 and up
    // U+20AC lies above the other non-ASCII characters used, U+00E9 and U+2019, so in ascending
    // order it comes last.
    EXPECT_EQ(u'\u20ac', set.back());         // the highest unit of any text
    EXPECT_EQ(1, data.GetCurrentFileIndex()); // unchanged by the scan

    EXPECT_TRUE(data.SetText(fr, "Menu_Title", oxUniString(u"Ville")));
    data.SaveAll();
    EXPECT_EQ(u"Ville", U16(data.GetText("Menu_Title")));
    // SetText by path works only on a loaded file and does not load one; the two checks below
    // match the message before and after the path.
    EXPECT_FALSE(data.SetText(oxString((m_Dir + "/de.txt").c_str()), "Menu_Title", oxUniString(u"Stadt")));
    EXPECT_TRUE(HasRecord(oxLogType_ERROR, "Le fichier de loc "));
    EXPECT_TRUE(HasRecord(oxLogType_ERROR, "de.txt n'a pas été ouvert"));

    // The removed file was the current one, so the selection is cleared and does not pass to the
    // file that remains.
    data.RemoveFile(fr);
    EXPECT_EQ(1u, data.GetNbFiles());
    EXPECT_EQ(nullptr, data.GetCurrentFile());
}

// Files are identified by path regardless of letter case and separators, and a reload takes over
// the old entry only if it succeeds.
TEST_F(LocTest, LoadingAPathAgainReplacesTheFile)
{
    const oxString path = Write("menu.txt", u"#FILE_VERSION 3\r\n#FIELD_ID A\r\nfirst\r\n");
    lcDataHandlerL data;
    ASSERT_TRUE(data.LoadAndSelect(path));
    Write("menu.txt", u"#FILE_VERSION 3\r\n#FIELD_ID A\r\nsecond\r\n");
    // The same file named another way (letter case, separators) is the same entry.
    std::string other = path.c_str();
    for (char& c : other)
        c = c == '/' ? '\\' : c;
    // "menu.txt" is the last eight characters of the path. The disk still holds the lower-case
    // name, so the loader has to find it without regard to case.
    other.replace(other.size() - 8, 8, "MENU.TXT");
    ASSERT_TRUE(data.LoadFile(oxString(other.c_str()), true));
    EXPECT_EQ(1u, data.GetNbFiles());
    EXPECT_EQ(0, data.GetCurrentFileIndex()); // the replacement stays current
    EXPECT_EQ(u"second", U16(data.GetText("a")));

    // A failed reload keeps the loaded copy.
    Write("menu.txt", u"garbage");
    // The text lacks the version header, so the load fails, and the failure must not touch the
    // entry already in memory.
    EXPECT_FALSE(data.LoadFile(path, true));
    EXPECT_EQ(u"second", U16(data.GetText("a")));

    lcDataHandlerL folder;
    Write("sub/b.txt", u"#FILE_VERSION 3\r\n#FIELD_ID B\r\nb\r\n");
    Write("sub/a.TXT", u"#FILE_VERSION 3\r\n#FIELD_ID A\r\na\r\n");
    Write("sub/c.dat", u"#FILE_VERSION 3\r\n#FIELD_ID C\r\nc\r\n");
    // The extension is compared without case, so a.TXT is loaded and c.dat is left out. b.txt was
    // written before a.TXT, so creation order would give the wrong first file.
    folder.LoadFolder(oxString((m_Dir + "/sub").c_str()), oxString("txt"));
    ASSERT_EQ(2u, folder.GetNbFiles());
    EXPECT_NE(nullptr, folder.GetFile(0)->Find("A")); // name order, without case
    EXPECT_NE(nullptr, folder.GetFile(1)->Find("B"));
}

TEST_F(LocTest, InterfaceReturnsTextsAsUtf16Bytes)
{
    CopyFixture("common.txt");
    const oxString en = CopyFixture("en.txt");
    oxLocInterface loc;
    EXPECT_FALSE(loc.LoadFile(oxString((m_Dir + "/absent.txt").c_str())));
    EXPECT_FALSE(loc.LoadFileFromHardDisk(oxString((m_Dir + "/absent.txt").c_str())));
    ASSERT_TRUE(loc.LoadFile(en));
    // The same path through the second way of loading replaces the entry, hence one file and not
    // two.
    ASSERT_TRUE(loc.LoadFileFromHardDisk(en));
    EXPECT_EQ(1u, loc.GetDataHandler()->GetNbFiles());

    // Filled beforehand to show that GetText replaces the content and does not append to it.
    oxVector<u8> bytes = {1, 2, 3};
    EXPECT_TRUE(loc.GetText("common_ok", bytes));
    // Two bytes for each character, low byte first, with neither a mark nor a terminating zero.
    EXPECT_EQ((std::vector<u8>{'O', 0, 'K', 0}), std::vector<u8>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(loc.GetText("Menu_Last", bytes));
    ASSERT_GE(bytes.size(), 12u);
    // In "Café €" the euro sign is the sixth character, index 5, so its bytes are at 10 and 11.
    EXPECT_EQ(0xAC, bytes[10]); // the euro sign, low byte first
    EXPECT_EQ(0x20, bytes[11]);

    // The call returns false but still fills the buffer with the identifier itself, so a caller
    // that ignores the result gets a visible name and not stale bytes.
    EXPECT_FALSE(loc.GetText("No_Such", bytes));
    EXPECT_EQ((std::vector<u8>{'N', 0, 'o', 0, '_', 0, 'S', 0, 'u', 0, 'c', 0, 'h', 0}),
              std::vector<u8>(bytes.begin(), bytes.end()));
}

// Each carriage return becomes a BR tag and line feeds stay: a CR LF pair gives the tag and a line
// feed, a lone CR only the tag, a lone LF is unchanged.
TEST_F(LocTest, LineBreaksConvertToTheOldForm)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u""},
        {u"plain", u"plain"},
        {u"a\r\nb\rc\n", u"a<BR>\nb<BR>c\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, U16(lcFileL::ConvertLineBreaksToBR(oxUniString(c.first.c_str()))));
}

// One bad field is dropped with an error while the load succeeds and the other fields remain.
TEST_F(LocTest, FieldsHoldingUPlus0000AreSkippedAndTheSavedFileLoadsAgain)
{
    struct Case
    {
        const char* name;
        std::u16string text; // empty: the fixture of that name
        int line;
        Fields kept;
    };
    // Built with an explicit length, because a literal holding only U+0000 would count as empty
    // when concatenated.
    const std::u16string zero(1, u'\0');
    const Case cases[] = {
        {"loc_empty_id.txt", u"", 1, {}}, // carriage returns alone do not count as lines
        {"loc_keyword_in_text.txt", u"", 2, {}},
        {"zero in a later text.txt",
         u"#FILE_VERSION 3\r\n#FIELD_ID One\r\nfirst\r\n#FIELD_ID Two\r\nsec" + zero +
             u"ond\r\n#FIELD_ID Three\r\nthird\r\n",
         4,
         {{"One", u"first"}, {"Three", u"third"}}},
        {"zero in an old text.txt",
         u"FILE_VERSION=\"2\"\r\nFIELD_ID=\"A\"\r\nTEXT=\"x" + zero +
             u"y\"\r\nLAST_MODIFIED=\"1\"\r\n"
             u"FIELD_ID=\"B\"\r\nTEXT=\"b\"\r\nLAST_MODIFIED=\"1\"\r\n",
         3,
         {{"B", u"b"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        const oxString path = c.text.empty() ? CopyFixture(c.name) : Write(c.name, c.text);
        // Its own path is out.txt, so the Save below writes there and leaves the input file alone,
        // even though Load reads from another path.
        lcFileL file(oxString("out"), oxString("txt"), oxString(m_Dir.c_str()));
        EXPECT_TRUE(file.Load(path, true));
        EXPECT_EQ(c.kept, FieldsOf(file));
        EXPECT_TRUE(HasRecord(oxLogType_ERROR, "holds a U+0000 character and is skipped, fic(" +
                                                   std::string(path.c_str()) + ") line(" + std::to_string(c.line) +
                                                   ")"));
        // What is saved loads again, with the same fields.
        EXPECT_TRUE(file.SetText("Added", oxUniString(u"new")));
        // The field just added marks the table as modified; without it Save would write nothing,
        // and there would be no file to load again.
        ASSERT_TRUE(file.Save());
        m_Log.Clear();
        lcFileL again;
        ASSERT_TRUE(again.Load(file.GetPath(), true));
        Fields expected = c.kept;
        expected.emplace_back("Added", u"new");
        for (auto& f : expected)
            for (char& ch : f.first)
                ch = (char)toupper((unsigned char)ch);
        EXPECT_EQ(expected, FieldsOf(again));
        EXPECT_TRUE(m_Log.m_Records.empty());
    }
}

// The length passed in decides what is checked: three units include the zero and are refused,
// without creating the field or marking the table. With a length of one, only "a" is taken from
// the same array.
TEST_F(LocTest, SetTextRefusesUPlus0000)
{
    lcFileL file(oxString("en"), oxString("txt"), oxString(m_Dir.c_str()));
    const char16_t text[] = {u'a', u'\0', u'b'};
    EXPECT_FALSE(file.SetText("Id", text, 3));
    EXPECT_EQ(0u, file.GetNbFields());
    EXPECT_FALSE(file.IsModified());
    EXPECT_TRUE(HasRecord(oxLogType_ERROR, "The text of field 'Id' holds a U+0000 character: refused"));
    EXPECT_TRUE(file.SetText("Id", text, 1));
    EXPECT_EQ(Fields({{"Id", u"a"}}), FieldsOf(file));
}

// SetText accepts these fields, so the check happens in Save, which refuses before it creates the
// file.
TEST_F(LocTest, TablesTheLoaderWouldNotReadBackAreNotSaved)
{
    struct Case
    {
        const char* id;
        std::u16string text;
        const char* reason;
    };
    // Blanks end an identifier on reading, and a reserved word inside a text would be read as a
    // directive. The match ignores letter case, and a word that merely starts with "#=" counts as
    // well.
    const Case cases[] = {
        {"", u"text", "a field has an empty identifier"},
        {"Two words", u"text", "the identifier 'Two words' holds a blank"},
        {"Keyword", u"see\r\n#include",
         "the text of 'Keyword' holds the word '#include' that the file format reserves"},
        {"Field", u"a #FIELD_ID b", "holds the word '#FIELD_ID'"},
        {"Comment", u"x #=y", "holds the word '#=y'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        m_Log.Clear();
        const std::string target = m_Dir + "/refused.txt";
        fs::remove(target);
        lcFileL file(oxString("refused"), oxString("txt"), oxString(m_Dir.c_str()));
        // A valid field stands beside the bad one, which shows that a single bad field stops the
        // whole save and that no partial file is written.
        ASSERT_TRUE(file.SetText("Good", oxUniString(u"fine")));
        ASSERT_TRUE(file.SetText(c.id, oxUniString(c.text.c_str())));
        EXPECT_FALSE(file.Save());
        EXPECT_TRUE(file.IsModified());
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(HasRecord(oxLogType_ERROR, c.reason));
    }
}
