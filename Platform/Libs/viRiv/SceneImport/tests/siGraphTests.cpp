// Imported scenes: the file form written and read back, older record versions, the name index,
// refused files, nodes added by tools and the bank's sharing by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "siGraph.h"
#include "siGraphBank.h"
#include "siTestGraphs.h"

namespace
{
// Root -> Bip01 -> Bip01 Pelvis, and Root -> Body (a mesh casting shadows).
void FillSkeleton(siGraph& graph)
{
    // Each parent comes before its children because AddNode looks it up in the index at once; the
    // first node becomes the root.
    graph.AddNode(siTestNode("Root", "", 2));
    graph.AddNode(siTestNode("Bip01", "Root", 2));
    graph.AddNode(siTestNode("Bip01 Pelvis", "Bip01", 2));
    graph.AddNode(siTestNode("Body", "Root", 5, 1));
}

bool ReadInto(siGraph& graph, const siBytes& bytes)
{
    oxStreamBin in;
    // data() of an empty vector may be null, so a valid pointer goes along with the size 0.
    in.CopyFromBuffer(bytes.empty() ? (const void*)"" : bytes.data(), (u32)bytes.size());
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    return graph.Serialize(in, true);
}

// Hand-written records, to build files of other versions and damaged ones.
struct siWriter
{
    void U32(u32 v)
    {
        // Lowest byte first: 102 becomes 66 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back((unsigned char)(v >> (8 * i)));
    }
    void Str(const std::string& s)
    {
        // The length counts the closing zero, so "Root" is stored as 5 followed by five bytes, and
        // an empty string takes 5 bytes in all.
        U32((u32)s.size() + 1);
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
    // The fields after the children: kind, names, matrix, position, rotation, scale, [shadow].
    void Fields(const std::string& name, u32 version)
    {
        U32(2);
        Str(name);
        Str("");
        // 26 zero words stand for the floats, as a zero u32 has the same bits as 0.0f.
        for (int i = 0; i < 16 + 3 + 4 + 3; ++i)
            U32(0);
        if (version >= 101)
            bytes.push_back(1);
    }
    siBytes bytes;
};

class siGraphTest : public testing::Test
{
protected:
    // gtest makes a fresh fixture for each test, so counts start at zero; tests that loop over
    // rows clear the log themselves.
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(siGraphTest, TheWrittenFileMatchesItsGoldenBytesAndReadsBackToThem)
{
    siGraph graph;
    FillSkeleton(graph);
    const siBytes bytes = siTestWritten(graph);
    tfExpectGolden(tfGoldenPath("SceneImport", "skeleton.sigraph"), bytes);

    siGraph back;
    ASSERT_TRUE(ReadInto(back, bytes));
    // Comparing the rewritten bytes covers each stored field at once; the checks below pin down a
    // few by name.
    EXPECT_EQ(bytes, siTestWritten(back));
    const siNode* pelvis = back.FindNode(oxString("Bip01 Pelvis"));
    ASSERT_NE(nullptr, pelvis);
    EXPECT_STREQ("Bip01", pelvis->m_ParentName.c_str());
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), pelvis->m_Transform.m_Position);
    EXPECT_EQ(1u, back.FindNode(oxString("Body"))->m_uCastShadow);
    ASSERT_NE(nullptr, back.GetRoot());
    EXPECT_EQ(2u, back.GetRoot()->GetNbChildren());
    // Bip01 was added before Body, and the file keeps the order of the children.
    EXPECT_EQ(back.FindNode(oxString("Bip01")), back.GetRoot()->GetChild(0));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(siGraphTest, OlderVersionsReadWithAReportAndVersion100RecordsHaveNoShadowByte)
{
    struct Row
    {
        u32 graphVersion, nodeVersion;
        const char* report; // the assertion text expected, or null
    };
    // The 102/101 row has to stay first: its file size is the baseline that the version 100 row is
    // compared with.
    const Row rows[] = {{102, 101, nullptr},
                        {101, 100, nullptr},
                        {100, 101, "wrong siGraph version"},
                        {101, 99, "incompatible siNode version"}};
    size_t size101 = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.graphVersion) + "/" + std::to_string(row.nodeVersion));
        m_Log.Clear();
        siWriter w;
        w.U32(row.graphVersion);
        w.U32(row.nodeVersion);
        // The root announces one child, whose full record follows before the root's own fields.
        // The nested order is root version and count, child version and count, child fields, root
        // fields.
        w.U32(1);
        w.U32(row.nodeVersion);
        w.U32(0);
        w.Fields("Child", row.nodeVersion);
        w.Fields("Root", row.nodeVersion);
        siGraph graph;
        ASSERT_TRUE(ReadInto(graph, w.bytes));
        ASSERT_NE(nullptr, graph.FindNode(oxString("Child")));
        EXPECT_EQ(row.nodeVersion >= 101 ? 1u : 0u, graph.FindNode(oxString("Child"))->m_uCastShadow);
        // One report for the graph, or one for each of the two node records.
        const size_t reports = !row.report ? 0 : row.nodeVersion < 100 ? 2 : 1;
        EXPECT_EQ(reports, m_Log.Count(oxLogType_ASSERT));
        if (row.report)
        {
            EXPECT_EQ(reports, m_Log.Count(oxLogType_ASSERT, row.report));
        }
        if (row.nodeVersion == 101 && row.graphVersion == 102)
            size101 = w.bytes.size();
        else if (row.nodeVersion == 100)
        {
            EXPECT_EQ(size101 - 2, w.bytes.size()); // one byte fewer for each of the two nodes
        }
    }
}

TEST_F(siGraphTest, ANameSharedByTwoNodesIndexesTheLaterInFileOrder)
{
    struct Row
    {
        const char* what;
        bool nested; // the second node is the first one's parent, else its sibling
    };
    // Nested, the inner "Same" is indexed first and its parent then replaces it; as siblings, the
    // second replaces the first. Both rows give the same rule: the record whose fields end later
    // wins.
    for (const Row& row : {Row{"parent after its child", true}, Row{"later sibling", false}})
    {
        SCOPED_TRACE(row.what);
        siWriter w;
        w.U32(102);
        w.U32(101);
        w.U32(row.nested ? 1 : 2);
        if (row.nested)
        {
            w.U32(101);
            w.U32(1);
            w.U32(101);
            w.U32(0);
            w.Fields("Same", 101); // the grandchild, first in the file
            w.Fields("Same", 101); // its parent
        }
        else
            for (int i = 0; i < 2; ++i)
            {
                w.U32(101);
                w.U32(0);
                w.Fields("Same", 101);
            }
        w.Fields("Root", 101);
        siGraph graph;
        ASSERT_TRUE(ReadInto(graph, w.bytes));
        const siNode* root = graph.GetRoot();
        const siNode* expected = row.nested ? root->GetChild(0) : root->GetChild(1);
        EXPECT_EQ(expected, graph.FindNode(oxString("Same")));
        EXPECT_EQ(nullptr, graph.FindNode(oxString("")));
    }
}

TEST_F(siGraphTest, DamagedFilesAreRefusedWithAReportAndLeaveTheGraphEmpty)
{
    siGraph good;
    FillSkeleton(good);
    const siBytes bytes = siTestWritten(good);
    struct Row
    {
        const char* what;
        siBytes bytes;
    };
    // Byte 40 falls inside "Bip01 Pelvis": the graph version and three version and count pairs
    // take 28 bytes, kind and name length 8 more, so only four letters remain. The last row loses
    // just Root's shadow byte.
    std::vector<Row> rows = {{"empty", {}},
                             {"version only", siBytes(bytes.begin(), bytes.begin() + 4)},
                             {"cut in a name", siBytes(bytes.begin(), bytes.begin() + 40)},
                             {"cut before the last byte", siBytes(bytes.begin(), bytes.end() - 1)}};
    siWriter huge;
    huge.U32(102);
    huge.U32(101);
    // No bytes follow this count, so not even one child fits and the read stops before making any.
    huge.U32(0x7fffffff);
    rows.push_back({"child count beyond the bytes", huge.bytes});
    siWriter longName;
    longName.U32(102);
    longName.U32(101);
    longName.U32(0);
    longName.U32(2);
    // A childless root record that breaks off after a name length near the top of the u32 range,
    // with no characters behind it.
    longName.U32(0xfffffff0u);
    rows.push_back({"name length beyond the bytes", longName.bytes});
    siWriter deep;
    deep.U32(102);
    // Each of these 300 headers announces one child. The 301 sets of fields after them leave
    // enough bytes for every count to pass the size check, so the depth limit is what refuses the
    // file.
    for (int i = 0; i < 300; ++i)
    {
        deep.U32(101);
        deep.U32(1);
    }
    for (int i = 0; i < 301; ++i)
        deep.Fields("n" + std::to_string(i), 101);
    rows.push_back({"nested 300 deep", deep.bytes});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Log.Clear();
        siGraph graph;
        // The graph is filled beforehand, so the checks show that a refused read also removes what
        // was there.
        FillSkeleton(graph);
        EXPECT_FALSE(ReadInto(graph, row.bytes));
        EXPECT_EQ(nullptr, graph.GetRoot());
        EXPECT_EQ(nullptr, graph.FindNode(oxString("Bip01")));
        // At least one, because a refusal inside a node record can be reported by the node and
        // again by the graph.
        EXPECT_LE(1u, m_Log.Count(oxLogType_ERROR));
    }
}

TEST_F(siGraphTest, AddedNodesJoinTheirParentOrTheRootAndUnnamedOnesStayUnindexed)
{
    siGraph graph;
    siNode* first = siTestNode("Scene", "", 2);
    graph.AddNode(first);
    EXPECT_EQ(first, graph.GetRoot());
    // "Nowhere" is not in the index, so the node falls back to the root.
    graph.AddNode(siTestNode("Orphan", "Nowhere", 2));
    siNode* unnamed = siTestNode("", "Scene", 2);
    graph.AddNode(unnamed);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Error : can't add node to siGraph, a valid name is required\n"));
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sCondition == "_pNode->m_Name.empty() == false";
    }));
    ASSERT_EQ(2u, first->GetNbChildren());
    EXPECT_STREQ("Orphan", first->GetChild(0)->m_Name.c_str());
    EXPECT_EQ(unnamed, first->GetChild(1));
    EXPECT_EQ(nullptr, graph.FindNode(oxString("")));
    graph.AddNode(first); // the root again: nothing changes
    EXPECT_EQ(2u, first->GetNbChildren());
}

TEST_F(siGraphTest, TheBankSharesOneGraphPerPathWhateverItsCaseAndRetriesMissingFiles)
{
    const std::filesystem::path folder = std::filesystem::path(tfTestTempRoot()) / "sceneimport";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "hero.sigraph").string();
    // A file left by an earlier run would make the first Open succeed.
    std::filesystem::remove(path);
    siGraphBank& bank = siGraphBank::s_GetInstance();
    // The bank is shared by the whole process, so graphs kept by other tests must go before
    // counting.
    bank.Clear();

    const siGraphPtr missing = bank.Open(oxString(path.c_str()));
    ASSERT_TRUE(missing);
    EXPECT_EQ(nullptr, missing->GetRoot());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "failed to open file <" + path + ">"));
    EXPECT_EQ(0u, bank.GetCount());

    siGraph source;
    FillSkeleton(source);
    siTestSave(source, path);
    // The failed attempt was not kept, so the same path is read afresh now that the file exists.
    const siGraphPtr first = bank.Open(oxString(path.c_str()));
    ASSERT_NE(nullptr, first->FindNode(oxString("Bip01 Pelvis")));
    std::string upper = path;
    // "hero.sigraph" has 12 characters, so only the file name changes case. The lower-cased key
    // matches, and the graph comes from the bank without opening the file again.
    upper.replace(upper.size() - 12, 12, "HERO.SIGRAPH");
    EXPECT_EQ(first, bank.Open(oxString(upper.c_str())));
    EXPECT_EQ(1u, bank.GetCount());

    // A damaged file gives an empty graph that is not kept.
    const std::string bad = (folder / "bad.sigraph").string();
    // The bytes are a whole graph version, 102, and one byte of the root's version, so the root
    // record fails. The temporary stream closes at the end of this statement, before the bank
    // opens the file.
    std::ofstream(bad, std::ios::binary).write("\x66\x00\x00\x00\x65", 5);
    const siGraphPtr refused = bank.Open(oxString(bad.c_str()));
    EXPECT_EQ(nullptr, refused->GetRoot());
    EXPECT_EQ(1u, bank.GetCount());

    bank.Clear();
    EXPECT_EQ(0u, bank.GetCount());
    // first still holds the old graph, so the newly read one cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(first, bank.Open(oxString(path.c_str())));
    bank.Clear();
}

TEST_F(siGraphTest, ASecondBankIsReportedAndTheFirstStaysTheInstance)
{
    siGraphBank& bank = siGraphBank::s_GetInstance();
    {
        // The inner block ends the second bank's life before the last checks, so they cover its
        // destructor too.
        siGraphBank second;
        EXPECT_EQ(1u,
                  m_Log.CountIf([](const tfRecordingLog::Record& r) { return r.m_sCondition == "ms_pInstance == 0"; }));
    }
    EXPECT_EQ(&bank, &siGraphBank::s_GetInstance());
    // The second bank's destructor finds the first one's address rather than null, so it reports
    // nothing and leaves the instance in place.
    EXPECT_EQ(0u, m_Log.CountIf([](const tfRecordingLog::Record& r) { return r.m_sCondition == "ms_pInstance"; }));
}
