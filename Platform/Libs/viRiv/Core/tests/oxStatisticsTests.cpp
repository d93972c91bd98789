/*
 * Checks scope timing trees, process memory growth, summed statistics and float formatting against
 * exact counts, nodes and output text. The profilers are driven through static calls, so nodes
 * outlive the scope objects that made them, and the fixtures clear that state before and after
 * each test. The memory tests swap the working-set reading for a variable and the output for a
 * string, which makes growth exact; one test asks the real system instead. The statistics tests
 * write real files below the local app data folder and read them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "oxBaseProfiler.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxProcessMemProfiler.h"
#include "oxStatsAccumulator.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
const u64 k_MiB = 1048576;

// Resolves the name against the local app data folder, where the relative names given to Dump end
// up, so both sides can use the same short path.
std::string ReadAppData(const char* name)
{
    return tfReadBytes(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, name));
}

// A derived scope profiler whose nodes keep a value, as the save code keeps the pack size.
class ValueNode : public oxBaseProfilerNode
{
public:
    explicit ValueNode(const char* name) : oxBaseProfilerNode(name) {}
    u32 m_uValue = 0;
};

// Nodes made through this class are ValueNode objects. The tests' static_cast from the base node
// is valid only for scopes opened with it.
class ValueProfiler : public oxBaseProfiler
{
public:
    // Enter is called in this constructor's body because a virtual call made while the base is
    // still being constructed would not reach the CreateNode override below.
    explicit ValueProfiler(const char* name) { Enter(name); }
    oxBaseProfilerNode* CreateNode(const char* name) override { return OX_NEW(0) ValueNode(name); }
};

class ScopeProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clear comes before enabling, so a test starts with an empty tree whatever ran earlier in
        // the process.
        oxBaseProfiler::Clear();
        oxBaseProfiler::SetEnabled(true);
    }
    void TearDown() override
    {
        oxBaseProfiler::SetEnabled(false);
        oxBaseProfiler::Clear();
    }
};

// Stands in for the process's memory use. A test changes it between the entry and the exit of a
// scope, and the difference is the growth it expects.
u64 g_WorkingSet = 0;
u64 FakeWorkingSet() { return g_WorkingSet; }

std::string g_MemOutput;
// Appends instead of assigning, so a dump that arrives in several writes still compares as one
// text.
void KeepMemOutput(void*, const char* text) { g_MemOutput += text; }

class MemProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxProcessMemProfiler::Clear();
        oxProcessMemProfiler::SetWorkingSetSource(&FakeWorkingSet);
        oxProcessMemProfiler::SetOutput(&KeepMemOutput, nullptr);
        g_MemOutput.clear();
        g_WorkingSet = 100 * k_MiB;
    }
    void TearDown() override
    {
        oxProcessMemProfiler::Clear();
        oxProcessMemProfiler::SetWorkingSetSource(nullptr);
        oxProcessMemProfiler::SetOutput(nullptr, nullptr);
        // The dump test turns this switch on, and its first half relies on finding it off.
        oxProcessMemProfiler::SetReportOutput(false);
    }
};

class StatsTest : public ::testing::Test
{
protected:
    void SetUp() override { oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge"); }
};
} // namespace

// ---------------------------------------------------------------------------
// oxBaseProfiler

TEST_F(ScopeProfilerTest, RecursionLeavesASingleNodeAndNoCurrentScope)
{
    {
        // The count follows the open entries of one name: 1 after outer, 2 after inner, 1 when
        // inner leaves and 0 when outer leaves.
        oxBaseProfiler outer("A");
        {
            oxBaseProfiler inner("A");
            oxBaseProfilerNode* a = oxBaseProfiler::GetCurrentNode();
            ASSERT_NE(nullptr, a);
            EXPECT_EQ(2u, a->GetCount());
        }
        // Leaving the inner scope must not move the current node to the parent while the outer
        // entry of the same node is still open.
        EXPECT_EQ(1u, oxBaseProfiler::GetCurrentNode()->GetCount());
    }
    EXPECT_EQ(nullptr, oxBaseProfiler::GetCurrentNode());
    oxBaseProfilerNode* a = oxBaseProfiler::FindNode("A");
    ASSERT_NE(nullptr, a);
    // The node outlives its scopes. Its count of 0 shows that it counts entries still open, not
    // entries ever made.
    EXPECT_EQ(0u, a->GetCount());
    EXPECT_TRUE(a->GetChildren().empty());
    EXPECT_EQ(nullptr, a->GetParent());
}

TEST_F(ScopeProfilerTest, NestedScopesBuildATreeThatLaterScopesReuse)
{
    // The second pass enters the same two names. If it made new nodes, Save would end up with two
    // children instead of the one expected below.
    for (int pass = 0; pass < 2; ++pass)
    {
        oxBaseProfiler save("Save");
        {
            oxBaseProfiler write("Write");
            oxBaseProfilerNode* node = oxBaseProfiler::GetCurrentNode();
            ASSERT_NE(nullptr, node);
            EXPECT_STREQ("Write", node->GetName().c_str());
            ASSERT_NE(nullptr, node->GetParent());
            EXPECT_STREQ("Save", node->GetParent()->GetName().c_str());
        }
        EXPECT_STREQ("Save", oxBaseProfiler::GetCurrentNode()->GetName().c_str());
    }
    oxBaseProfilerNode* save = oxBaseProfiler::FindNode("save");
    ASSERT_NE(nullptr, save);
    EXPECT_EQ(1u, save->GetChildren().size());
    oxBaseProfiler::DumpAll(); // the base writes nothing; it only walks the tree
}

TEST_F(ScopeProfilerTest, DerivedNodesAreFoundWithoutCase)
{
    {
        ValueProfiler scope("Pak Size");
        // The value is stored on the node, not on the scope object, so it can still be read after
        // the scope has closed.
        static_cast<ValueNode*>(oxBaseProfiler::GetCurrentNode())->m_uValue = 123456;
    }
    struct Case
    {
        const char* name;
        bool found;
    };
    // Case is ignored but the whole name has to match: "pak" is only the start of "Pak Size" and
    // finds nothing.
    const Case cases[] = {{"pak size", true}, {"PAK SIZE", true}, {"Pak Size", true}, {"pak", false}};
    for (const Case& c : cases)
    {
        oxBaseProfilerNode* node = oxBaseProfiler::FindNode(c.name);
        ASSERT_EQ(c.found, node != nullptr) << c.name;
        if (node)
        {
            EXPECT_EQ(123456u, static_cast<ValueNode*>(node)->m_uValue);
        }
    }
}

TEST_F(ScopeProfilerTest, DisabledEnterRecordsNothingButOpenScopesStillClose)
{
    {
        oxBaseProfiler outer("Outer");
        // Switched off while Outer is open, so the two halves of a scope see different settings:
        // Inner is entered while disabled, Outer is left while disabled.
        oxBaseProfiler::SetEnabled(false);
        {
            oxBaseProfiler inner("Inner");
            EXPECT_EQ(nullptr, oxBaseProfiler::FindNode("Inner"));
            EXPECT_STREQ("Outer", oxBaseProfiler::GetCurrentNode()->GetName().c_str());
        }
        // The scope that recorded nothing does not close the enclosing one.
        ASSERT_NE(nullptr, oxBaseProfiler::GetCurrentNode());
        EXPECT_STREQ("Outer", oxBaseProfiler::GetCurrentNode()->GetName().c_str());
    }
    // Entered while enabled, left while disabled.
    EXPECT_EQ(nullptr, oxBaseProfiler::GetCurrentNode());
    // The count went back to 0, so closing a recorded scope does not depend on the enabled flag.
    EXPECT_EQ(0u, oxBaseProfiler::FindNode("Outer")->GetCount());
}

TEST_F(ScopeProfilerTest, ThreadsKeepTheirOwnRecordsAndClearForgetsThem)
{
    oxBaseProfiler mine("Main");
    // Joined at once, so the worker has finished before this thread looks at its node.
    std::thread([] {
        oxBaseProfiler theirs("Worker");
        EXPECT_STREQ("Worker", oxBaseProfiler::GetCurrentNode()->GetName().c_str());
    }).join();
    // Each thread has its own current scope: the worker's entry and exit left Main current here.
    EXPECT_STREQ("Main", oxBaseProfiler::GetCurrentNode()->GetName().c_str());
    ASSERT_NE(nullptr, oxBaseProfiler::FindNode("Worker"));
    // FindNode sees nodes of other threads, even of one that has ended. Worker has no parent,
    // although Main was open on this thread when it was entered.
    EXPECT_EQ(nullptr, oxBaseProfiler::FindNode("Worker")->GetParent());

    oxBaseProfiler::Clear(); // with a scope still open
    EXPECT_EQ(nullptr, oxBaseProfiler::FindNode("Main"));
    mine.Exit(); // finds nothing to close
    EXPECT_EQ(nullptr, oxBaseProfiler::GetCurrentNode());
}

// ---------------------------------------------------------------------------
// oxProcessMemProfiler

TEST_F(MemProfilerTest, GrowthAddsUpAndShrinksAreIgnored)
{
    struct Case
    {
        u64 entry;
        u64 exit;
        u64 growthAfter; // summed over the cases so far
    };
    // The four cases share one node, so growth adds up: 103 - 100 gives 3 MiB, the drop from 103
    // to 90 subtracts nothing, equal values add nothing, and the last case adds 512 bytes.
    const Case cases[] = {
        {100 * k_MiB, 103 * k_MiB, 3 * k_MiB},
        {103 * k_MiB, 90 * k_MiB, 3 * k_MiB}, // shrink: unchanged
        {90 * k_MiB, 90 * k_MiB, 3 * k_MiB},
        {90 * k_MiB, 90 * k_MiB + 512, 3 * k_MiB + 512},
    };
    for (const Case& c : cases)
    {
        g_WorkingSet = c.entry;
        {
            oxProcessMemProfiler scope("Load");
            g_WorkingSet = c.exit;
        }
        oxProcessMemNode* node = oxProcessMemProfiler::FindNode("load");
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(c.growthAfter, node->GetGrowth());
        EXPECT_EQ(0u, node->GetCount());
    }
}

TEST_F(MemProfilerTest, RecursionMeasuresFromTheOuterEntry)
{
    {
        oxProcessMemProfiler outer("Load");
        g_WorkingSet += 2 * k_MiB;
        {
            oxProcessMemProfiler inner("Load");
            g_WorkingSet += 3 * k_MiB;
        }
        g_WorkingSet += 1 * k_MiB;
    }
    // The outer entry sees 100 MiB and its exit 106 MiB, which gives 6. Adding the inner scope's
    // own 3 MiB as well would count them twice and give 9.
    EXPECT_EQ(6 * k_MiB, oxProcessMemProfiler::FindNode("Load")->GetGrowth());
}

TEST_F(MemProfilerTest, DumpWritesOnlyWithTheReportOutputOn)
{
    {
        oxProcessMemProfiler load("Load");
        g_WorkingSet += k_MiB;
        {
            oxProcessMemProfiler parse("Parse");
            g_WorkingSet += k_MiB / 2;
        }
    }
    // With the report output off nothing is written. The false argument keeps the nodes, which the
    // second dump needs.
    oxProcessMemProfiler::DumpAll(false);
    EXPECT_EQ("", g_MemOutput);

    oxProcessMemProfiler::SetReportOutput(true);
    oxProcessMemProfiler::DumpAll(true);
    // Figures are in MiB and include nested scopes: Load is 1 + 0.5. The indent grows by two
    // spaces per level.
    EXPECT_EQ(" Load; 1.500\n   Parse; 0.500\n", g_MemOutput);
    EXPECT_EQ(nullptr, oxProcessMemProfiler::FindNode("Load")); // cleared
}

TEST_F(MemProfilerTest, ProcessWorkingSetIsReadFromTheSystem)
{
    const u64 before = GetProcessWorkingSet();
    EXPECT_GT(before, 64u * 1024u);
    // A freshly touched block shows in the resident size.
    const size_t size = 16 * k_MiB;
    char* block = static_cast<char*>(OX_MALLOC(size, 0));
    ASSERT_NE(nullptr, block);
    // One byte in each 4096 is enough, as memory becomes resident by the page when it is first
    // touched, not when it is allocated.
    for (size_t i = 0; i < size; i += 4096)
        block[i] = (char)i;
    // Asks for only half of the 16 MiB, because other pages of the process may leave the resident
    // set meanwhile.
    EXPECT_GE(GetProcessWorkingSet(), before + 8 * k_MiB);
    OX_FREE(block);
}

// ---------------------------------------------------------------------------
// oxStatsAccumulator

TEST_F(StatsTest, DumpWritesTheSumOfEachStatistic)
{
    oxStatsAccumulator stats;
    stats.Add("x", 1.5f);
    stats.Add("x", 2.25f);
    ASSERT_TRUE(stats.Dump("stats/one.txt"));
    EXPECT_EQ("x;3.750;\n", ReadAppData("stats/one.txt"));

    oxStatsAccumulator::Samples many;
    many.push_back(0.5f);
    many.push_back(-2.0f);
    stats.AddMany("Frame ms", many);
    // An empty list of samples still creates the statistic, which is then dumped with the sum
    // 0.000.
    stats.AddMany("Empty", oxStatsAccumulator::Samples());
    stats.Add("x", 1.0f);
    ASSERT_TRUE(stats.Dump("stats/one.txt")); // replaces the file
    // Lines are compared as a set, so the test does not depend on the order in which statistics
    // are written.
    std::set<std::string> lines;
    std::stringstream text(ReadAppData("stats/one.txt"));
    for (std::string line; std::getline(text, line);)
        lines.insert(line);
    EXPECT_EQ((std::set<std::string>{"x;4.750;", "Frame ms;-1.500;", "Empty;0.000;"}), lines);
    ASSERT_NE(nullptr, stats.GetSamples("x"));
    // Dumping consumes nothing: the samples 1.5, 2.25 and 1 are all still kept, and their sum is
    // the 4.750 above.
    EXPECT_EQ(3u, stats.GetSamples("x")->size());

    stats.Clear();
    EXPECT_EQ(0u, stats.GetCount());
    // Dumping with no statistics still succeeds and leaves none of the earlier lines behind.
    ASSERT_TRUE(stats.Dump("stats/one.txt"));
    EXPECT_EQ("", ReadAppData("stats/one.txt"));
}

TEST_F(StatsTest, DumpToAPlaceThatCannotBeWrittenFails)
{
    tfRecordingLog log;
    // A plain file where the dump wants a folder.
    const std::string blocker = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "blocker");
    // The app data folder may not exist yet, and opening an ofstream does not create folders.
    std::filesystem::create_directories(std::filesystem::path(blocker).parent_path());
    std::ofstream(blocker) << "a file";
    // If the blocker were missing or a folder, the dump below could succeed and the test would
    // prove nothing.
    ASSERT_TRUE(std::filesystem::is_regular_file(blocker));
    oxStatsAccumulator stats;
    stats.Add("x", 1.0f);
    EXPECT_FALSE(stats.Dump("blocker/stats.txt"));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}

TEST_F(StatsTest, FormatFloatWidensAndCutsAt63Characters)
{
    struct Case
    {
        f32 value;
        const char* format;
        std::string expected;
    };
    // The fourth case pads to 80 characters and is cut to 63: "1.0" and 60 spaces. A null format
    // gives an empty string.
    const Case cases[] = {
        {3.75f, "%0.3f", "3.750"}, {0.1f, "%.10f", "0.1000000015"}, // the float's own value, widened
        {-2.5f, "%g", "-2.5"},     {1.0f, "%-80.1f", "1.0" + std::string(63 - 3, ' ')},
        {1.0f, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        // Starts with text in it, so a call that leaves the output untouched is noticed, above all
        // in the null format case.
        oxString out("old");
        FormatFloat(out, c.value, c.format);
        EXPECT_EQ(c.expected, std::string(out.c_str())) << (c.format ? c.format : "(null)");
    }
}

TEST_F(StatsTest, TheGlobalAccumulatorIsRegisteredOnce)
{
    oxStatsAccumulator* first = oxStatsAccumulator::s_GetInstance();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, oxStatsAccumulator::s_GetInstance());
    const oxGlobalObjectList* objects = oxGlobals::GetObjects();
    ASSERT_NE(nullptr, objects);
    int found = 0;
    // Each comparison adds 0 or 1. Two calls of s_GetInstance must still leave exactly one entry
    // in the list.
    for (s32 i = 0; i < objects->GetCount(); ++i)
        found += objects->GetAt(i) == first;
    EXPECT_EQ(1, found);
}
