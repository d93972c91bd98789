// The XML document bank: one document per canonical path, includes loaded and kept
// through the bank, and the node pools it installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cbXMLBank.h"
#include "oxMemoryPool.h"
#include "oxPath.h"
#include "oxXML.h"
#include "TestSupport/oxXMLTestSupport.h"

namespace
{
// Runs every test against a fresh bank. The base set-up comes first and the base tear-down last,
// so the inherited log and file helpers are there for the bank's whole life, from Create to
// Destroy.
class XMLBankTest : public XMLTestBase
{
protected:
    void SetUp() override
    {
        XMLTestBase::SetUp();
        ASSERT_TRUE(cbXMLBank::Create());
        m_pBank = cbXMLBank::s_GetInstance();
    }
    void TearDown() override
    {
        // Called even when a test has already destroyed the bank itself, as PoolsLiveWithTheBank
        // and SingleInstance do; without an instance Destroy has nothing to do.
        cbXMLBank::Destroy();
        EXPECT_FALSE(cbXMLBank::s_HasInstance());
        // Counted after Destroy, so a build error logged while the bank goes down fails the test
        // too.
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
        XMLTestBase::TearDown();
    }

    static std::string Upper(std::string s)
    {
        // The lambda takes unsigned char because toupper is undefined for negative values, which a
        // plain char may hold for bytes above 127 in a path.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)toupper(c); });
        return s;
    }
    static std::string Backslashes(std::string s)
    {
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }
    // The bank's own samples beside these tests, by absolute path (tests run from the source root).
    static std::string Data(const std::string& relative)
    {
        return std::filesystem::current_path().string() + "/Game/Dev/GameClient/Core/CoreBase/tests/data/xml/" +
               relative;
    }

    // Borrowed from the singleton and not reset by Destroy: a test that destroys the bank must not
    // use this pointer afterwards.
    cbXMLBank* m_pBank = nullptr;
};
} // namespace

TEST_F(XMLBankTest, KeysOfPaths)
{
    // Keys are lower case with backslashes; "." and doubled separators vanish, a trailing
    // separator stays, and ".." takes away the folder before it. In "a/../../x.xml" the first ".."
    // uses up "a" and the second finds nothing left to remove, so the path is refused.
    const struct
    {
        const char* path;
        const char* key; // null: refused
    } cases[] = {
        {"Data/Config/Routes.cfg", "data\\config\\routes.cfg"},
        {"data\\config\\.\\routes.cfg", "data\\config\\routes.cfg"},
        {"a/b/../c.xml", "a\\c.xml"},
        {"a//b/./", "a\\b\\"},
        {"/Abs/./P.xml", "\\abs\\p.xml"},
        {"C:/X/../Y", "c:\\x\\..\\y"}, // a drive name is left as it stands
        {"ab", "ab"},
        {"..\\x.xml", nullptr},
        {"a/../../x.xml", nullptr},
    };
    for (const auto& c : cases)
    {
        oxString key;
        EXPECT_EQ(c.key != nullptr, cbXMLBank::NormalizePath(c.path, key)) << c.path;
        if (c.key)
        {
            EXPECT_STREQ(c.key, key.c_str()) << c.path;
        }
    }
}

TEST_F(XMLBankTest, SameDocumentForEverySpelling)
{
    const std::string path = Data("bank/common.xml");
    oxXMLPtr first = m_pBank->GetXML(path.c_str(), true);
    ASSERT_TRUE(first);
    EXPECT_EQ("Common(Value=\"c\")", DumpDoc(*first));
    const std::string dir = Data("bank");
    for (const std::string& spelling :
         {Upper(path), Backslashes(path), dir + "/./common.xml", dir + "/../bank/COMMON.XML", dir + "//common.xml"})
    {
        // The lookup passes keep as false and another base folder than the first call. Neither
        // matters once the document is cached: the key alone decides, and the kept entry stays.
        EXPECT_EQ(first.get(), m_pBank->GetXML(spelling.c_str(), false, 3).get()) << spelling;
        EXPECT_TRUE(m_pBank->IsLoaded(spelling.c_str())) << spelling;
    }
    EXPECT_EQ(1u, m_pBank->GetCount());
    // The pointers returned inside the loop were temporaries and are gone by now, so they don't
    // add to the count.
    EXPECT_EQ(2, first.use_count()); // the bank and this holder
}

TEST_F(XMLBankTest, KeepFalseIsNotCached)
{
    const std::string path = Data("bank/common.xml");
    oxXMLPtr a = m_pBank->GetXML(path.c_str(), false);
    oxXMLPtr b = m_pBank->GetXML(path.c_str(), false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_FALSE(m_pBank->IsLoaded(path.c_str()));
    // A count of one shows that the bank holds no hidden reference to a document it was told not
    // to keep.
    EXPECT_EQ(1, a.use_count());
    EXPECT_EQ(0u, m_pBank->GetCount());
}

TEST_F(XMLBankTest, CachedDocumentIsNotReadAgain)
{
    const std::string dir = TempDir("bank-cached");
    const std::string file = dir + "/doc.xml";
    WriteFile(file, "<A>1</A>");
    oxXMLPtr first = m_pBank->GetXML(file.c_str(), true, 3);
    ASSERT_TRUE(first);
    WriteFile(file, "<A>2</A>");
    // The keep flag and the folder differ from the first call, yet the cached document comes back
    // with its old text. A changed file is not noticed while its document is cached; Remove or
    // Clear is needed first.
    oxXMLPtr again = m_pBank->GetXML(file.c_str(), false, 0);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_STREQ("1", again->FindPath("A")->GetData());

    // After Remove the file is read again; holders of the old document keep it.
    EXPECT_TRUE(m_pBank->Remove(file.c_str()));
    EXPECT_FALSE(m_pBank->Remove(file.c_str()));
    EXPECT_FALSE(m_pBank->IsLoaded(file.c_str()));
    oxXMLPtr fresh = m_pBank->GetXML(file.c_str());
    ASSERT_TRUE(fresh);
    EXPECT_NE(first.get(), fresh.get());
    EXPECT_STREQ("2", fresh->FindPath("A")->GetData());
    EXPECT_STREQ("1", first->FindPath("A")->GetData());

    // Clear drops only the bank's own references, so the document held in fresh can still be read
    // below.
    m_pBank->Clear();
    EXPECT_EQ(0u, m_pBank->GetCount());
    EXPECT_STREQ("2", fresh->FindPath("A")->GetData());
}

// A failed document is not cached; the file that failed to parse is remembered as failed: asked
// for again it is neither read nor reported again, until it changes.
TEST_F(XMLBankTest, FailuresAreNotCachedAndAFailedFileIsNotReadAgainUntilItChanges)
{
    const std::string dir = TempDir("bank-fail");
    const std::string file = dir + "/broken.xml";
    EXPECT_FALSE(m_pBank->GetXML((dir + "/missing.xml").c_str()));
    EXPECT_FALSE(m_pBank->IsLoaded((dir + "/missing.xml").c_str()));
    // A missing file is not a remembered failure; that memory is for a file that was found but did
    // not parse.
    EXPECT_FALSE(m_pBank->IsRememberedAsFailed((dir + "/missing.xml").c_str()));
    WriteFile(file, "<A>1</B>");
    EXPECT_FALSE(m_pBank->GetXML(file.c_str()));
    EXPECT_TRUE(Logged(oxLogType_ERROR, "Open tag \"A\" and close tag \"B\" are unrelated"));
    EXPECT_EQ(0u, m_pBank->GetCount());
    // Taken after the first failed parse, so the loop below is measured against whatever that
    // parse logged, however many records it was.
    const size_t errors = m_Log.Count(oxLogType_ERROR);
    // Even rounds ask to keep the document and odd rounds do not, which shows that the remembered
    // failure answers both kinds of request.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(m_pBank->GetXML(file.c_str(), i % 2 == 0));
    EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
    // The upper-case spelling finds the failure too, so failures are looked up by normalized path
    // just as documents are.
    EXPECT_TRUE(m_pBank->IsRememberedAsFailed(Upper(file).c_str()));
    WriteFile(file, "<A>1</A>");
    // The same size: the modification time tells the new version.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    EXPECT_TRUE(m_pBank->GetXML(file.c_str()));
    EXPECT_FALSE(m_pBank->IsRememberedAsFailed(file.c_str()));
    EXPECT_FALSE(m_pBank->GetXML("../outside.xml"));
    EXPECT_TRUE(Logged(oxLogType_ERROR, "climbs out of its base folder"));
    // Only the repaired file is counted; the missing file and the refused path left no entry
    // behind.
    EXPECT_EQ(1u, m_pBank->GetCount());
}

TEST_F(XMLBankTest, IncludedFilesAreKeptAndShared)
{
    const std::string dir = TempDir("bank-include");
    WriteFile(dir + "/common.xml", "<Common><Value>c</Value></Common>");
    WriteFile(dir + "/user1.xml", "<Doc><include file=\"common.xml\"/><Own>1</Own></Doc>");
    // An include is resolved from the folder of the file that names it: "../common.xml" seen from
    // sub leads back to the same common.xml that user1 includes, and so to the same key.
    WriteFile(dir + "/sub/user2.xml", "<Other><include file=\"../common.xml\"/></Other>");

    oxXMLPtr user1 = m_pBank->GetXML((dir + "/user1.xml").c_str(), false);
    ASSERT_TRUE(user1);
    // The include inside Doc merges the included root elements at the top level.
    EXPECT_EQ("Doc(Own=\"1\") Common(Value=\"c\")", DumpDoc(*user1));
    EXPECT_FALSE(m_pBank->IsLoaded((dir + "/user1.xml").c_str()));
    EXPECT_TRUE(m_pBank->IsLoaded((dir + "/common.xml").c_str())); // kept although user1 is not

    // A second includer merges the cached copy: the changed file is not read.
    WriteFile(dir + "/common.xml", "<Common><Value>changed</Value></Common>");
    oxXMLPtr user2 = m_pBank->GetXML((dir + "/sub/user2.xml").c_str());
    ASSERT_TRUE(user2);
    EXPECT_EQ("Other Common(Value=\"c\")", DumpDoc(*user2));

    // A missing included file makes the includer fail.
    WriteFile(dir + "/bad.xml", "<Bad><include file=\"nothere.xml\"/></Bad>");
    EXPECT_FALSE(m_pBank->GetXML((dir + "/bad.xml").c_str()));
    EXPECT_TRUE(Logged(oxLogType_ERROR, "Failed to open included file"));
    EXPECT_TRUE(Logged(oxLogType_ERROR, "nothere.xml: Include error"));
    EXPECT_FALSE(m_pBank->IsLoaded((dir + "/bad.xml").c_str()));
}

TEST_F(XMLBankTest, InheritanceThroughCachedDocuments)
{
    oxXMLPtr doc = m_pBank->GetXML(Data("inherit/a.xml").c_str());
    ASSERT_TRUE(doc);
    // The number in brackets tells how many inheritance steps away a value was found; no number
    // means the document's own. Here a.xml inherits b.xml, which inherits c.xml: Only3 is [2] in
    // this dump but [1] in the dump of b below, and Only2 is [1] here but has no number there.
    EXPECT_EQ("Config(Name[2]=\"third\" Speed=\"3\" Only3[2]=\"c\" Group[2](X[2]=\"c-x\") Only2[1]=\"b\" "
              "Tag[1]~{a=1,b=2} Own=\"a\")",
              DumpDoc(*doc));
    EXPECT_TRUE(m_pBank->IsLoaded(Data("inherit/b.xml").c_str()));
    EXPECT_TRUE(m_pBank->IsLoaded(Data("inherit/c.xml").c_str()));
    oxXMLPtr b = m_pBank->GetXML(Data("inherit/b.xml").c_str());
    EXPECT_EQ("Config(Name[1]=\"third\" Speed=\"2\" Only3[1]=\"c\" Group[1](X[1]=\"c-x\") Only2=\"b\" Tag{a=1,b=2})",
              DumpDoc(*b));

    oxString saved;
    // Saving writes the Inherits line and the document's own elements only. Inherited values such
    // as Name and Group are left out, so they are not copied into the file that inherits them.
    doc->WriteToString(saved);
    EXPECT_STREQ("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<Inherits file = \"b.xml\"/>\n\n"
                 "<Config>\n\t<Speed>3</Speed>\n\t<Own>a</Own>\n</Config>",
                 saved.c_str());
    // Removing the document's own Speed of 3 uncovers the inherited 2 at level 1, so an override
    // must hide the inherited element, not replace it.
    EXPECT_TRUE(doc->RemoveChild("Config/Speed"));
    EXPECT_EQ("Speed[1]=\"2\"", Dump(*doc->FindPath("Config/Speed")));
}

TEST_F(XMLBankTest, IncludedFilesUseTheInstallFolder)
{
    // A document of the local application data folder includes a file of the install folder.
    const std::string folder = oxUniFileFunc::GetFolderUtf8(3);
    // From the folder xmlbank the ".." leads to "Game/...", a relative path that is then opened in
    // the install folder although the including document came from folder 3.
    WriteFile(folder + "/xmlbank/doc3.xml",
              "<D3><include file=\"../Game/Dev/GameClient/Core/CoreBase/tests/data/xml/bank/common.xml\"/></D3>");
    oxXMLPtr doc = m_pBank->GetXML("xmlbank/doc3.xml", true, 3);
    ASSERT_TRUE(doc);
    EXPECT_EQ("D3 Common(Value=\"c\")", DumpDoc(*doc));
    // The included file is keyed by its relative path, not by the absolute path that Data would
    // give.
    EXPECT_TRUE(m_pBank->IsLoaded("Game/Dev/GameClient/Core/CoreBase/tests/data/xml/bank/common.xml"));
}

TEST_F(XMLBankTest, IncludeCyclesEnd)
{
    const std::string dir = TempDir("bank-cycle");
    // Loading x asks the bank for y, which asks for x again while x is still being loaded. Without
    // a check across these nested loads this would never end.
    WriteFile(dir + "/x.xml", "<X/><include file=\"y.xml\"/>");
    WriteFile(dir + "/y.xml", "<Y/><include file=\"x.xml\"/>");
    WriteFile(dir + "/self.xml", "<Inherits file=\"self.xml\"/><S>1</S>");
    // A cycle through the bank's nested loads is found too, and fails every document on it.
    EXPECT_FALSE(m_pBank->GetXML((dir + "/x.xml").c_str()));
    EXPECT_TRUE(Logged(oxLogType_ERROR, "Include cycle: "));
    EXPECT_FALSE(m_pBank->IsLoaded((dir + "/x.xml").c_str()));
    EXPECT_FALSE(m_pBank->IsLoaded((dir + "/y.xml").c_str()));
    // Cleared so that the message expected next can only come from self.xml, a cycle of a single
    // step, and not from x and y.
    m_Log.Clear();
    EXPECT_FALSE(m_pBank->GetXML((dir + "/self.xml").c_str()));
    EXPECT_TRUE(Logged(oxLogType_ERROR, "Include cycle: "));
}

TEST_F(XMLBankTest, PoolsLiveWithTheBank)
{
    // The index k picks both the expected size and the pool, so this order must match the values
    // of oxEXMLNodeKind.
    const u32 perBlock[] = {cbXMLBank::E_ELEMENTS_PER_BLOCK, cbXMLBank::E_ATTRIBUTES_PER_BLOCK,
                            cbXMLBank::E_VECTORS_PER_BLOCK, cbXMLBank::E_HISTORIES_PER_BLOCK};
    for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
    {
        ASSERT_NE(nullptr, m_pBank->GetPool(k));
        EXPECT_EQ(m_pBank->GetPool(k), oxXMLNodePool::GetInstalled((oxEXMLNodeKind)k));
        EXPECT_EQ((s32)perBlock[k], m_pBank->GetPool(k)->GetPool().GetElementsPerBlock());
        EXPECT_EQ(0, m_pBank->GetPool(k)->GetPool().GetBlockCount()); // nothing taken before the first node
    }
    oxXMLPtr doc = m_pBank->GetXML(Data("inherit/a.xml").c_str());
    ASSERT_TRUE(doc);
    EXPECT_GT(m_pBank->GetPool(oxEXMLNodeKind_ELEMENT)->GetLiveCount(), 10);
    EXPECT_GT(m_pBank->GetPool(oxEXMLNodeKind_HISTORY)->GetLiveCount(), 0);
    // Dropped before Clear because a held document keeps its nodes alive, and the live counts
    // below would not reach zero.
    doc.reset();
    m_pBank->Clear();
    for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
        EXPECT_EQ(0, m_pBank->GetPool(k)->GetLiveCount()) << k;

    // A document that outlives the bank stays usable.
    oxXMLPtr survivor = m_pBank->GetXML(Data("bank/common.xml").c_str());
    cbXMLBank::Destroy();
    for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
        EXPECT_EQ(nullptr, oxXMLNodePool::GetInstalled((oxEXMLNodeKind)k));
    EXPECT_TRUE(Logged(oxLogType_WARNING, "retired with"));
    // Adds a node when no pool is installed any more, so the document now mixes nodes made before
    // and after the bank went away.
    survivor->AddChild("Later", "x");
    EXPECT_EQ("Common(Value=\"c\") Later=\"x\"", DumpDoc(*survivor));
    // The last reference goes after Destroy, so releasing both kinds of node must work without the
    // bank.
    survivor.reset();
}

TEST_F(XMLBankTest, ThreadsGetTheSameDocument)
{
    const std::string path = Data("inherit/a.xml");
    // Sized before the threads start, so each one writes its own element and the vector never
    // reallocates under them.
    std::vector<oxXMLPtr> results(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it; results and path are captured by
    // reference and outlive the joins below. Loading a.xml also loads the files it inherits from,
    // so nested loads run concurrently as well.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t]() { results[t] = m_pBank->GetXML(path.c_str()); });
    for (auto& t : threads)
        t.join();
    for (const oxXMLPtr& r : results)
    {
        ASSERT_TRUE(r);
        // Equal pointers mean that threads asking at the same moment still end up with one shared
        // document.
        EXPECT_EQ(results[0].get(), r.get());
    }
}

TEST_F(XMLBankTest, SingleInstance)
{
    // With an instance present, Create reports false and leaves it alone, while s_CreateInstance
    // hands back the existing one.
    EXPECT_FALSE(cbXMLBank::Create());
    EXPECT_EQ(m_pBank, cbXMLBank::s_CreateInstance());
    cbXMLBank::Destroy();
    // Asking for the instance when there is none returns null and also logs the assert checked
    // below.
    EXPECT_EQ(nullptr, cbXMLBank::s_GetInstance());
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("NULL pointer!", r->m_sText);
    cbXMLBank::Destroy(); // nothing to do
}
