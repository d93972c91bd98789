#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "oxGlobals.h"
#include "oxInstruction.h"
#include "oxPath.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"
#include "oxVector.h"

namespace
{
struct Call
{
    std::vector<std::string> words;
    void* user;
};
std::vector<Call> g_Calls;

void RecordCall(const oxVString& words, void* user)
{
    Call call{{}, user};
    for (const oxString& w : words)
        call.words.push_back(w.c_str());
    g_Calls.push_back(call);
}

const oxInstructionDesc k_TestTable[] = {
    {"Record", &RecordCall, 1, 2, "Records its words"},
    {"averyveryverylongname1", &RecordCall, 0, 0, "Long"},
    {"end", nullptr, 0, 0, ""},
};

std::string Data(const char* name)
{
    // Appended in place: GCC 12 at -O2 reports a false bounds fault when the
    // temporary of a long concatenation is moved.
    std::string path = TF_TEST_DATA_DIR "/instructions/";
    path += name;
    return path;
}

std::string ReadInstall(const std::string& name)
{
    const std::string path = oxUniFileFunc::GetInstallFolderUtf8() + "/" + name;
    if (!std::filesystem::exists(path))
        return "<missing>";
    return tfReadBytes(path);
}

// Removes a file the test writes into the installation folder, restoring one that was there.
class InstallFileGuard
{
public:
    explicit InstallFileGuard(const std::string& name) : m_Path(oxUniFileFunc::GetInstallFolderUtf8() + "/" + name)
    {
        if (std::filesystem::exists(m_Path))
        {
            m_Saved = tfReadBytes(m_Path);
            m_bExisted = true;
        }
        std::remove(m_Path.c_str());
    }
    ~InstallFileGuard()
    {
        std::remove(m_Path.c_str());
        if (m_bExisted)
            std::ofstream(m_Path) << m_Saved;
    }

private:
    std::string m_Path;
    std::string m_Saved;
    bool m_bExisted = false;
};

class InstructionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        m_Table.RegisterTable(oxGetCoreInstructions());
        m_Table.RegisterTable(k_TestTable);
    }

    oxInstruction m_Table;
};
} // namespace

TEST_F(InstructionTest, LinesRunWhenTheirParameterCountFits)
{
    struct Case
    {
        const char* line;
        bool result;
        std::vector<std::string> recorded; // words the recording handler saw, if it ran
    };
    const Case cases[] = {
        {"OXPRINT a b", true, {}},
        {"oxPrint", false, {}},
        {"oxAddZipFile a.zip b.zip", false, {}},
        {"record one", true, {"record", "one"}},
        {"  RECORD\tone two ", true, {"RECORD", "one", "two"}},
        {"Record one two three", false, {}},
        {"Record", false, {}},
        {"averyveryverylongname1", true, {"averyveryverylongname1"}},
        {"unknown word", false, {}},
        {"", false, {}},
        {" \t ", false, {}},
    };
    for (const Case& c : cases)
    {
        g_Calls.clear();
        EXPECT_EQ(c.result, m_Table.Execute(c.line)) << c.line;
        if (c.recorded.empty())
        {
            EXPECT_TRUE(g_Calls.empty()) << c.line;
        }
        else
        {
            ASSERT_EQ(1u, g_Calls.size()) << c.line;
            EXPECT_EQ(c.recorded, g_Calls[0].words);
            EXPECT_EQ(nullptr, g_Calls[0].user);
        }
    }
}

TEST_F(InstructionTest, UserDataDefaultHandlerAndReplacement)
{
    int tag = 0;
    oxInstructionDescUser withUser{{"Tagged", &RecordCall, 0, -1, "Tagged"}, &tag};
    ASSERT_TRUE(m_Table.Register(withUser));
    EXPECT_TRUE(m_Table.Execute("tagged 1 2 3 4 5"));
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ(&tag, g_Calls[0].user);
    EXPECT_EQ(6u, g_Calls[0].words.size());

    // A later registration under the same name (any case) replaces the first.
    const u32 count = m_Table.GetCount();
    const oxInstructionDesc again = {"TAGGED", &RecordCall, 2, 2, "Again"};
    ASSERT_TRUE(m_Table.Register(again));
    EXPECT_EQ(count, m_Table.GetCount());
    EXPECT_FALSE(m_Table.Execute("tagged 1"));
    EXPECT_TRUE(m_Table.Execute("tagged 1 2"));

    const oxInstructionDesc noHandler = {"Nothing", nullptr, 0, 0, ""};
    EXPECT_FALSE(m_Table.Register(noHandler));
    EXPECT_FALSE(m_Table.IsRegistered("nothing"));

    g_Calls.clear();
    m_Table.SetDefaultHandler(&RecordCall);
    EXPECT_TRUE(m_Table.Execute("whatever comes"));
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ((std::vector<std::string>{"whatever", "comes"}), g_Calls[0].words);
    EXPECT_FALSE(m_Table.Execute("record")); // known but wrong count: not the default's
    EXPECT_EQ(1u, g_Calls.size());
}

TEST_F(InstructionTest, ListingIsSortedAndAligned)
{
    oxString listing;
    m_Table.GetHelp(listing);
    const std::vector<std::string> expected = {
        "averyveryverylongname1 (0,0)    Long",
        "help" + std::string(16, ' ') + " (0,1) " + std::string(5, ' ') +
            "ecrit la liste des instructions dans un fichier : oxInstruction [File]",
        "oxaddzipfile" + std::string(8, ' ') + " (1,1) " + std::string(5, ' ') +
            "Add zip file into the path of the data for viRiv : oxAddZipFile <File>.zip",
        "oxinclude" + std::string(11, ' ') + " (1,-1) " + std::string(4, ' ') + "Decode each file given by argument",
        "oxprint" + std::string(13, ' ') + " (1,-1) " + std::string(4, ' ') + "Display the parameters as a trace",
        "record" + std::string(14, ' ') + " (1,2) " + std::string(5, ' ') + "Records its words",
    };
    std::string all;
    for (const std::string& line : expected)
        all += line + "\n";
    EXPECT_EQ(all, std::string(listing.c_str()));

    // A name that reaches past the help column pushes the help along.
    oxInstruction wide;
    const oxInstructionDesc entry = {"abcdefghijklmnopqrstuvwxyz0123", &RecordCall, 10, -1, "Wide"};
    wide.Register(entry);
    wide.GetHelp(listing);
    EXPECT_STREQ("abcdefghijklmnopqrstuvwxyz0123 (10,-1) Wide\n", listing.c_str());
}

TEST_F(InstructionTest, HelpWritesTheListingIntoTheInstallationFolder)
{
    struct Case
    {
        const char* line;
        const char* file;
    };
    const Case cases[] = {
        {"Help manual", "manual.txt"},
        {"Help", "intruction.txt"},
        {"help listing.lst", "listing.lst"},
    };
    oxString listing;
    m_Table.GetHelp(listing);
    for (const Case& c : cases)
    {
        InstallFileGuard guard(c.file);
        EXPECT_TRUE(m_Table.Execute(c.line)) << c.line;
        EXPECT_EQ(std::string(listing.c_str()), ReadInstall(c.file)) << c.line;
    }
    EXPECT_FALSE(m_Table.Execute("Help a b"));
}

TEST_F(InstructionTest, FilesSkipCommentsAndBlankLines)
{
    // Count every run of oxPrint as well.
    const oxInstructionDesc print = {"oxPrint", &RecordCall, 1, -1, "Recorded print"};
    m_Table.Register(print);
    EXPECT_TRUE(m_Table.ExecuteFile(Data("one.txt").c_str()));
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ((std::vector<std::string>{"oxPrint", "x"}), g_Calls[0].words);

    // Windows line ends, trailing blanks, an end-of-line comment and an included file
    // whose name holds a blank.
    g_Calls.clear();
    EXPECT_TRUE(m_Table.ExecuteFile(Data("main.txt").c_str()));
    std::vector<std::string> order;
    for (const Call& call : g_Calls)
    {
        ASSERT_EQ(2u, call.words.size());
        order.push_back(call.words[1]);
    }
    EXPECT_EQ((std::vector<std::string>{"first", "second", "sub", "last"}), order);
}

TEST_F(InstructionTest, UnreadableAndSelfIncludingFilesAreRefusedCleanly)
{
    tfRecordingLog log;
    EXPECT_FALSE(m_Table.ExecuteFile(Data("absent.txt").c_str()));
    const tfRecordingLog::Record* r = log.Only(oxLogType_ERROR);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("Can't read " + Data("absent.txt"), r->m_sText);
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR_BUILD));

    log.Clear();
    EXPECT_TRUE(m_Table.ExecuteFile(Data("loop.txt").c_str()));
    EXPECT_EQ((size_t)oxInstruction::E_MAX_INCLUDE_DEPTH, g_Calls.size());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}

TEST(InstructionInitTest, TheCoreTableIsMadeOnce)
{
    tfRecordingLog log;
    if (!oxInstruction::s_GetInstance())
        InitDecodeInstruction();
    oxInstruction* table = oxInstruction::s_GetInstance();
    ASSERT_NE(nullptr, table);
    for (const char* name : {"oxprint", "OXINCLUDE", "oxAddZipFile", "help"})
        EXPECT_TRUE(table->IsRegistered(name)) << name;
    EXPECT_FALSE(table->IsRegistered("oxEndOfList"));

    const oxGlobalObjectList* objects = oxGlobals::GetObjects();
    ASSERT_NE(nullptr, objects);
    int registered = 0;
    for (s32 i = 0; i < objects->GetCount(); ++i)
        registered += objects->GetAt(i) == table;
    EXPECT_EQ(1, registered);

    const u32 count = table->GetCount();
    InitDecodeInstruction();
    EXPECT_EQ(table, oxInstruction::s_GetInstance());
    EXPECT_EQ(count, table->GetCount());
    const tfRecordingLog::Record* r = log.Only(oxLogType_ERROR_BUILD);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("CORE", r->m_sModule);
    EXPECT_EQ("InitDecodeInstruction appel\xE9 deux fois", r->m_sText);

    oxVString* zipFiles = oxGlobals::GetZipFiles();
    ASSERT_NE(nullptr, zipFiles);
    const size_t zips = zipFiles->size();
    EXPECT_TRUE(table->Execute("oxAddZipFile extra.zip"));
    ASSERT_EQ(zips + 1, zipFiles->size());
    EXPECT_STREQ("extra.zip", zipFiles->back().c_str());
}
