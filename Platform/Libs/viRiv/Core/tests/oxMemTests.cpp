/*
 * Exercises the memory manager oxMem, its node allocator oxMemNodeAlloc and the scope counters
 * oxMemScopes by making requests of known size and comparing the resulting figures and log reports
 * with worked values. The fixture cases own a private manager next to a recording log, so an error
 * or assertion arrives as a record whose text can be compared exactly. The node cases drive
 * oxMemNodeAlloc directly, while the global and scope cases go through the OX_ macros to the one
 * process-wide manager. A log must outlive the manager whose destruction it observes, because
 * leaks are reported from there.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "oxLog.h"
#include "oxMem.h"
#include "oxMemAllocator.h"
#include "oxMemScopes.h"
#include "TestSupport/tfRecordingLog.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Set only in an address-sanitizer build, where the header above declares the poison query; it
// also switches on the last test.
#define OX_TEST_ASAN 1
#endif

namespace
{
// Keeps every report; ErrorBuild does not end the process while it is installed.
class MemTestLog : public tfRecordingLog
{
public:
    MemTestLog()
    {
        // The hook with an empty body lets a test carry on after an error that would otherwise end
        // the process.
        oxSetExitProcessHook([](void*, s32) {}, nullptr);
    }
    // The hook is set through a free function, so it would stay in force for later tests if it
    // were not cleared here.
    ~MemTestLog() override { oxSetExitProcessHook(nullptr, nullptr); }

    // onPost runs once, after the next report is kept.
    void Post(const oxLogMessage& m, bool withTime) override
    {
        // The report is stored first, so a callback that looks at m_Records already finds it.
        tfRecordingLog::Post(m, withTime);
        if (onPost)
        {
            // The callback is taken out and the member cleared before the call. If the callback
            // causes another report, this method is entered again and finds onPost empty, so there
            // is no endless recursion. The explicit nullptr is needed because a moved-from
            // std::function has no specified state.
            std::function<void()> once = std::move(onPost);
            onPost = nullptr;
            once();
        }
    }

    std::function<void()> onPost;
};

std::string Hex(const void* p)
{
    // Upper-case digits without a 0x prefix or leading zeros, which is how the manager writes
    // addresses in its reports. A 64-bit address takes at most 16 digits and the terminator, so 32
    // bytes are enough.
    char buf[32];
    snprintf(buf, sizeof(buf), "%llX", (unsigned long long)(uintptr_t)p);
    return buf;
}

class MemTest : public ::testing::Test
{
protected:
    // Declared before mem and therefore destroyed after it: a report made by the manager's
    // destructor still reaches this log.
    MemTestLog log;
    oxMem mem; // a private manager: figures are not disturbed by the rest of the program
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Sizes, counts and totals

TEST_F(MemTest, GetSizeAndTotalsFollowEveryBlock)
{
    // The rows mix requests that fit a node with larger ones and use allocator 0 three times. The
    // requested bytes are 30, 1, 64, 65, 8192 and 168, so the total ends at 8520; rounding and
    // unused node space do not count in it.
    struct Case
    {
        size_t elementSize;
        size_t count;
        u32 allocator;
        s32 kind;
    } cases[] = {
        {10, 3, 16, E_ALLOC_ARRAY}, {1, 1, 0, E_ALLOC_RAW},       {64, 1, 0, E_ALLOC_OBJECT},
        {65, 1, 0, E_ALLOC_RAW},    {4096, 2, 21, E_ALLOC_ARRAY}, {24, 7, 38, E_ALLOC_ARRAY},
    };
    std::vector<void*> blocks;
    u64 expectedTotal = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.elementSize << "x" << c.count << " in " << c.allocator);
        // Allocator 0 already holds bytes from earlier rows when it comes up again, so its growth
        // is compared and not its absolute figure.
        const u64 allocatorBefore = mem.GetAllocatorBytes(c.allocator);
        void* p = mem.AllocateBlock(c.elementSize, c.count, c.allocator, c.kind, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(uintptr_t(p) % 16, 0u);
        memset(p, 0xAB, c.elementSize * c.count); // the whole block is ours
        blocks.push_back(p);
        expectedTotal += c.elementSize * c.count;
        // The count is the number of elements passed in, not bytes: 3 for the row of 10 x 3.
        EXPECT_EQ(mem.GetBlockCount(p, __FILE__, __LINE__), c.count);
        EXPECT_TRUE(mem.IsBlockAllocated(p, __FILE__, __LINE__));
        EXPECT_EQ(mem.GetTotalBytes(), expectedTotal);
        EXPECT_EQ(mem.GetAllocatorBytes(c.allocator) - allocatorBefore, c.elementSize * c.count);
    }
    EXPECT_EQ(mem.GetLiveBlockCount(), OX_ARRAY_COUNT(cases));
    EXPECT_EQ(mem.GetPeakTotalBytes(), expectedTotal);
    for (size_t i = 0; i < blocks.size(); ++i)
        mem.FreeBlock(blocks[i], cases[i].kind, __FILE__, __LINE__);
    EXPECT_EQ(mem.GetTotalBytes(), 0u);
    // The peak keeps its highest value after every block is gone, while the current total returns
    // to zero.
    EXPECT_EQ(mem.GetPeakTotalBytes(), expectedTotal);
    EXPECT_EQ(mem.GetLiveBlockCount(), 0u);
    for (const Case& c : cases)
        EXPECT_EQ(mem.GetAllocatorLiveBlocks(c.allocator), 0u);
    EXPECT_TRUE(log.m_Records.empty());
}

TEST_F(MemTest, TotalsAreKeptBeyondFourGigabytes)
{
    // Figures only: a 3 GiB element size never reaches the system when the count is refused.
    void* a = mem.AllocateBlock(size_t(3) << 30, 1, 21, E_ALLOC_RAW, __FILE__, __LINE__);
    // Two blocks of 3 GiB make 6442450944 bytes, above the 4294967296 that a 32-bit counter can
    // hold, so a truncated figure would show up below.
    void* b = mem.AllocateBlock(size_t(3) << 30, 1, 21, E_ALLOC_RAW, __FILE__, __LINE__);
    if (!a || !b)
    {
        // Either pointer may be null here. Freeing null is accepted without a report, so both can
        // be passed unchecked before the test is skipped.
        mem.FreeBlock(a, E_ALLOC_RAW, __FILE__, __LINE__);
        mem.FreeBlock(b, E_ALLOC_RAW, __FILE__, __LINE__);
        GTEST_SKIP() << "the system refused 6 GiB of address space";
    }
    EXPECT_EQ(mem.GetTotalBytes(), u64(6) << 30);
    EXPECT_EQ(mem.GetAllocatorBytes(21), u64(6) << 30);
    // Allocator 21 also holds 64 nodes from its set-up. Their bytes are taken off so that what
    // remains is the two large blocks alone.
    EXPECT_EQ(mem.GetAllocatorSystemBytes(21) - mem.GetAllocatorNodeSize(21) * 64ull, u64(6) << 30);
    mem.FreeBlock(a, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(b, E_ALLOC_RAW, __FILE__, __LINE__);
    EXPECT_EQ(mem.GetTotalBytes(), 0u);
    EXPECT_EQ(mem.GetPeakTotalBytes(), u64(6) << 30);
}

// ---------------------------------------------------------------------------------------------
// Misuse is reported, never a crash

TEST_F(MemTest, UnknownAddressesAreReportedAndChangeNothing)
{
    // The address of a local was never handed out by the manager, which gives the second kind of
    // unknown address beside a block already freed.
    int onStack = 0;
    void* freed = mem.AllocateBlock(32, 1, 0, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(freed, E_ALLOC_RAW, __FILE__, __LINE__);
    // This block comes from another allocator on purpose. Freed nodes are reused last in, first
    // out, so a request in allocator 0 could receive the address of the freed block and make it
    // known again. It also leaves a non-zero total that the misuse must not change.
    void* kept = mem.AllocateBlock(40, 1, 21, E_ALLOC_RAW, __FILE__, __LINE__);
    const u64 total = mem.GetTotalBytes();

    struct Op
    {
        const char* name;
        // Each entry checks the return value of its own call, so the loop below needs to look only
        // at the log and the totals.
        std::function<void(void*)> run;
    } ops[] = {
        {"double free", [&](void* p) { mem.FreeBlock(p, E_ALLOC_RAW, "game/City.cpp", 12); }},
        {"realloc", [&](void* p) { EXPECT_EQ(mem.ReallocateBlock(p, 64, 0, "game/City.cpp", 12), nullptr); }},
        {"get size", [&](void* p) { EXPECT_EQ(mem.GetBlockCount(p, "game/City.cpp", 12), 0u); }},
        {"is allocated", [&](void* p) { EXPECT_FALSE(mem.IsBlockAllocated(p, "game/City.cpp", 12)); }},
    };
    for (void* address : {freed, static_cast<void*>(&onStack)})
    {
        for (const Op& op : ops)
        {
            SCOPED_TRACE(op.name);
            // Cleared before each operation so that exactly one record must belong to it.
            log.m_Records.clear();
            op.run(address);
            ASSERT_EQ(log.m_Records.size(), 1u);
            EXPECT_EQ(log.m_Records[0].m_iType, oxLogType_ERROR_BUILD);
            EXPECT_EQ(log.m_Records[0].m_sModule, "MEMORY");
            // The file and line in the text are those passed by the caller, not the place inside
            // the manager where the search failed.
            EXPECT_EQ(log.m_Records[0].m_sText,
                      "game/City.cpp(12) : Address " + Hex(address) + " not found in hash table");
            EXPECT_EQ(mem.GetTotalBytes(), total);
            EXPECT_EQ(mem.GetLiveBlockCount(), 1u);
        }
    }
    // Freeing nothing is not an error.
    log.m_Records.clear();
    mem.FreeBlock(nullptr, E_ALLOC_RAW, __FILE__, __LINE__);
    EXPECT_TRUE(log.m_Records.empty());
    mem.FreeBlock(kept, E_ALLOC_RAW, __FILE__, __LINE__);
}

TEST_F(MemTest, BadRequestsAreRefusedWithAnAssertion)
{
    // Valid allocator numbers are 0 to 39, so 40 is the first one refused. The last row has a
    // valid number and fails on the allocation kind alone.
    struct Case
    {
        u32 allocator;
        s32 kind;
        const char* condition;
        const char* text;
    } cases[] = {
        {40, E_ALLOC_RAW, "_AllocatorNumber < E_OX_MAX_ALLOCATORS",
         "Max number of allocators = 40, you wanted to use allocator 40"},
        {1000, E_ALLOC_OBJECT, "_AllocatorNumber < E_OX_MAX_ALLOCATORS",
         "Max number of allocators = 40, you wanted to use allocator 1000"},
        {0, E_ALLOC_UNKNOWN, "_eAllocType != E_ALLOC_UNKNOWN",
         "Something is wrong : _eAllocType MUST be different than E_ALLOC_UNKNOWN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        log.m_Records.clear();
        // A refused request returns null and must leave totals and block count at zero, as if it
        // had not been made.
        EXPECT_EQ(mem.AllocateBlock(16, 1, c.allocator, c.kind, __FILE__, __LINE__), nullptr);
        const MemTestLog::Record* r = log.Last(oxLogType_ASSERT);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_sModule, "CORE");
        EXPECT_EQ(r->m_sCondition, c.condition);
        EXPECT_EQ(r->m_sText, c.text);
        EXPECT_EQ(mem.GetTotalBytes(), 0u);
        EXPECT_EQ(mem.GetLiveBlockCount(), 0u);
    }
    // Reallocation into a missing allocator is refused as well; the block stays.
    void* p = mem.AllocateBlock(16, 1, 0, E_ALLOC_RAW, __FILE__, __LINE__);
    log.m_Records.clear();
    EXPECT_EQ(mem.ReallocateBlock(p, 32, 40, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(log.Count(oxLogType_ASSERT), 1u);
    // A failed reallocation does not free its input: the caller still owns p and has to free it.
    EXPECT_TRUE(mem.IsBlockAllocated(p, __FILE__, __LINE__));
    mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
}

TEST_F(MemTest, BreakOnAllocationAssertsAtThatNumber)
{
    // The arguments are the allocation number and the allocator. Numbering starts at 0 within the
    // allocator, so number 2 is the third request, where i is 2.
    mem.SetBreak(2, 7);
    void* blocks[4];
    for (int i = 0; i < 4; ++i)
    {
        log.m_Records.clear();
        blocks[i] = mem.AllocateBlock(8, 1, 7, E_ALLOC_RAW, __FILE__, __LINE__);
        ASSERT_NE(blocks[i], nullptr); // the allocation goes on
        EXPECT_EQ(log.Count(oxLogType_ASSERT), i == 2 ? 1u : 0u) << i;
    }
    const MemTestLog::Record* r = nullptr;
    log.m_Records.clear();
    // Four requests, numbers 0 to 3, have been made in allocator 7, so the next one is number 4.
    mem.SetBreak(4, 7);
    void* extra = mem.AllocateBlock(8, 1, 7, E_ALLOC_RAW, __FILE__, __LINE__);
    r = log.Last(oxLogType_ASSERT);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sCondition, "m_Stats.CheckBreakOnAlloc()");
    EXPECT_EQ(r->m_sText, "You requested a break on this allocation number 4");
    for (void* b : blocks)
        mem.FreeBlock(b, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(extra, E_ALLOC_RAW, __FILE__, __LINE__);
}

// ---------------------------------------------------------------------------------------------
// Nodes and the system heap

TEST_F(MemTest, FreedNodesAreReusedLastInFirstOut)
{
    // 20 bytes and the 32 requested later both fit the 32-byte nodes of allocator 16. The two
    // sizes therefore share one free list.
    void* a = mem.AllocateBlock(20, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
    void* b = mem.AllocateBlock(20, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
    void* c = mem.AllocateBlock(20, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(a, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(c, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(b, E_ALLOC_RAW, __FILE__, __LINE__);
    // The free order was a, c, b, so b is at the head of the list and the nodes come back as b, c,
    // a.
    void* expected[] = {b, c, a};
    void* again[3];
    for (int i = 0; i < 3; ++i)
    {
        again[i] = mem.AllocateBlock(32, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
        EXPECT_EQ(again[i], expected[i]) << i;
    }
    for (void* p : again)
        mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
}

TEST(MemNodeAlloc, NodesComeFromChunksOfTheGrowthAndHeapAboveTheNodeSize)
{
    // Node sizes are rounded up to a multiple of 16: 28 becomes 32, so a request of 32 still gets
    // a node and 33 goes to the heap. With node size 0 every request goes to the heap, and a
    // request for 0 bytes must still return a pointer.
    struct Case
    {
        u32 nodeSize;
        s32 growth;
        u64 request;
        bool node;
    } cases[] = {
        {64, 128, 1, true},  {64, 128, 64, true}, {64, 128, 65, false}, {28, 16, 32, true},
        {28, 16, 33, false}, {0, 64, 16, false},  {0, 64, 0, false},    {256, 4, 256, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "node " << c.nodeSize << " request " << c.request);
        oxMemNodeAlloc nodes;
        // The last argument asks for no preallocated nodes, so the first chunk appears only when a
        // request needs a node.
        nodes.Reset(c.nodeSize, c.growth, 0);
        EXPECT_EQ(nodes.GetNodeSize() % 16, 0u);
        EXPECT_EQ(nodes.GetThreshold(), nodes.GetNodeSize());
        EXPECT_EQ(nodes.GetChunkCount(), 0);
        void* p = nodes.Get(c.request);
        ASSERT_NE(p, nullptr);
        if (c.node)
        {
            EXPECT_EQ(nodes.GetChunkCount(), 1);
            EXPECT_EQ(nodes.GetTotalNodes(), c.growth);
            // A chunk is counted whole even when one node of it is used: node size 28 with growth
            // 16 gives 16 x 32 = 512 bytes.
            EXPECT_EQ(nodes.GetSystemBytes(), u64(c.growth) * nodes.GetNodeSize());
        }
        else
        {
            EXPECT_EQ(nodes.GetChunkCount(), 0);
            // At this level the heap figure is the size exactly as requested, for example 65.
            // Rounding to 16 shows up only in requests made through oxMem.
            EXPECT_EQ(nodes.GetSystemBytes(), c.request);
        }
        nodes.Release(p, c.request);
        // Releasing a node returns it to the free list and its chunk stays allocated, so the
        // system figure does not fall. A heap block is given back and the figure drops to zero.
        EXPECT_EQ(nodes.GetSystemBytes(), c.node ? u64(c.growth) * nodes.GetNodeSize() : 0u);
        EXPECT_EQ(nodes.GetSystemPeakBytes(), c.node ? u64(c.growth) * nodes.GetNodeSize() : c.request);
    }
}

TEST(MemNodeAlloc, PreallocationWithNodeSizeZeroCreatesNoChunk)
{
    oxMem mem;
    // After the number and name come 256 nodes to preallocate, a growth of 64 and a node size of
    // 0. With no node size there is nothing to build a chunk from, so the preallocation must be
    // ignored.
    mem.Setup(30, "Zero", 256, 64, 0, 0);
    EXPECT_EQ(mem.GetAllocatorChunkCount(30), 0);
    EXPECT_EQ(mem.GetAllocatorSystemBytes(30), 0u);
    void* p = mem.AllocateBlock(8, 1, 30, E_ALLOC_RAW, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    // The 8 bytes go to the heap and are counted there rounded up to 16.
    EXPECT_EQ(mem.GetAllocatorSystemBytes(30), 16u);
    EXPECT_EQ(mem.GetAllocatorChunkCount(30), 0);
    mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
    EXPECT_EQ(mem.GetAllocatorSystemBytes(30), 0u);
}

TEST(MemNodeAlloc, CorruptedFreeListIsDumpedAndAbandoned)
{
    MemTestLog log;
    oxMemNodeAlloc nodes;
    // Growth 4 keeps the first chunk small. After one Get and Release the node is back at the head
    // of the free list, with three more nodes free behind it.
    nodes.Reset(64, 4, 0);
    nodes.SetName("Corrupt");
    void* a = nodes.Get(64);
    nodes.Release(a, 64);
    ASSERT_EQ(nodes.GetFreeListHead(), a);
    memcpy(a, "down", 4); // a stray write over the free link

    // The dump is written below this directory, so the variable must be set in the environment of
    // the test run.
    const char* state = getenv("XDG_STATE_HOME");
    ASSERT_NE(state, nullptr);
    const std::string path = std::string(state) + "/Kestrel Softworks/Townforge/Townforge_CrashDump.dmp";
    // A dump left by an earlier run would satisfy the stat call below, so it is removed first.
    remove(path.c_str());
    void* b = nodes.Get(64);
    ASSERT_NE(b, nullptr);
    // The allocator must not follow the overwritten link. It gives up the whole old list,
    // including the nodes that were intact, and takes b from a new chunk, hence two chunks.
    EXPECT_NE(b, a);
    EXPECT_EQ(nodes.GetChunkCount(), 2);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_size, 200);
    const MemTestLog::Record* r = log.Last(oxLogType_ERROR);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sModule, "MEMORY");
    EXPECT_NE(r->m_sText.find("Corrupt"), std::string::npos);
    nodes.Release(b, 64);
}

// ---------------------------------------------------------------------------------------------
// Statistics

TEST_F(MemTest, RequestsAreClassifiedAgainstTheNodeSize)
{
    // Allocator 0: 64-byte nodes.
    struct Case
    {
        // The classes overlap. Against a 64-byte node, 16 bytes counts as fitting, half and
        // quarter, while 17 misses the quarter. On the other side 96 is the first size to count as
        // one and a half times the node and 128 the first to count as double; both also count as
        // larger.
        size_t bytes;
        bool fitting, half, quarter, larger, oneAndHalf, twice;
    } cases[] = {
        {1, 1, 1, 1, 0, 0, 0},  {16, 1, 1, 1, 0, 0, 0},  {17, 1, 1, 0, 0, 0, 0},  {32, 1, 1, 0, 0, 0, 0},
        {33, 1, 0, 0, 0, 0, 0}, {64, 1, 0, 0, 0, 0, 0},  {65, 0, 0, 0, 1, 0, 0},  {95, 0, 0, 0, 1, 0, 0},
        {96, 0, 0, 0, 1, 1, 0}, {100, 0, 0, 0, 1, 1, 0}, {127, 0, 0, 0, 1, 1, 0}, {128, 0, 0, 0, 1, 1, 1},
    };
    u64 largerTotal = 0;
    u32 larger = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        // The counters keep growing from row to row even though each block is freed, so
        // differences between two snapshots are compared.
        oxMemStats before, after;
        ASSERT_TRUE(mem.GetAllocatorStats(0, before));
        // For a larger request the expected growth is the size rounded up to 16: 65 bytes add 80.
        // A fitting request adds nothing because its chunk already exists.
        const u64 systemBefore = mem.GetAllocatorSystemBytes(0);
        void* p = mem.AllocateBlock(c.bytes, 1, 0, E_ALLOC_RAW, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(mem.GetAllocatorStats(0, after));
        EXPECT_EQ(after.m_Fitting - before.m_Fitting, u32(c.fitting));
        EXPECT_EQ(after.m_FittingHalf - before.m_FittingHalf, u32(c.half));
        EXPECT_EQ(after.m_FittingQuarter - before.m_FittingQuarter, u32(c.quarter));
        EXPECT_EQ(after.m_Larger - before.m_Larger, u32(c.larger));
        EXPECT_EQ(after.m_Larger1_5 - before.m_Larger1_5, u32(c.oneAndHalf));
        EXPECT_EQ(after.m_LargerDouble - before.m_LargerDouble, u32(c.twice));
        EXPECT_EQ(after.m_AllocCounter, before.m_AllocCounter + 1);
        EXPECT_EQ(after.m_Chunks, u32(mem.GetAllocatorChunkCount(0)));
        // Larger requests go to the system heap with their raw size; nodes come from the preallocation.
        EXPECT_EQ(mem.GetAllocatorSystemBytes(0) - systemBefore, c.larger ? oxMemBlock::RoundUp16(c.bytes) : 0u);
        if (c.larger)
        {
            largerTotal += c.bytes;
            ++larger;
            // The average covers every larger request made so far, freed or not, and uses the
            // requested sizes: after 65 and 95 it is 160 / 2 = 80.
            EXPECT_FLOAT_EQ(after.m_LargerAverage, f32(f64(largerTotal) / larger));
        }
        mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
    }
}

TEST_F(MemTest, ReportRowsShowUsedAllocatorsOnly)
{
    EXPECT_EQ(mem.GetAllocatorName(16), std::string("Strings"));
    void* a = mem.AllocateBlock(10, 3, 16, E_ALLOC_ARRAY, __FILE__, __LINE__);   // fits a 32-byte node
    void* b = mem.AllocateBlock(1000, 2, 16, E_ALLOC_ARRAY, __FILE__, __LINE__); // system heap
    char row[512];
    // Each successful FormatUsage call adds its row to these totals, so the same object is passed
    // on from call to call.
    oxMemUsageTotals totals;
    ASSERT_TRUE(mem.FormatUsage(row, sizeof(row), 16, totals));
    // Peak 2.030 bytes, 2 allocations, 64 preallocated nodes of 32 bytes plus the 2.000-byte block.
    EXPECT_STREQ(row, "| Strings          |        2.030 |            2 |        4.048 |        4.048 |\n");
    ASSERT_TRUE(mem.FormatSizes(row, sizeof(row), 16));
    // The 30-byte request is above 16, half of the 32-byte node, so the half and quarter columns
    // are 0. The 2000-byte request is more than twice the node and counts in all three larger
    // columns, and as the only one it is also the average.
    EXPECT_STREQ(row, "| Strings          |           64 |            1 |            1 |            0 |            0 |"
                      "            1 |            1 |            1 |        2.000 |\n");
    EXPECT_EQ(totals.allocations, 2u);
    EXPECT_EQ(totals.peakBytes, 2030u);
    EXPECT_EQ(totals.systemBytes, 4048u);
    // The block records have their own row; an allocator never used has none.
    EXPECT_TRUE(mem.FormatUsage(row, sizeof(row), E_OX_MEM_INFOBLOCK_ROW, totals));
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(std::string(row).rfind("| (InfoBlock)", 0), 0u);
    // Two from allocator 16 and two more from this row, because each of the two live blocks has a
    // record of its own.
    EXPECT_EQ(totals.allocations, 4u);
    EXPECT_FALSE(mem.FormatUsage(row, sizeof(row), 17, totals));
    EXPECT_FALSE(mem.FormatSizes(row, sizeof(row), 17));
    mem.FreeBlock(a, E_ALLOC_ARRAY, __FILE__, __LINE__);
    mem.FreeBlock(b, E_ALLOC_ARRAY, __FILE__, __LINE__);
}

TEST(MemFormat, ThousandsAreGroupedWithPoints)
{
    // The rows sit on both sides of the points where a separator is added, and 1000 and 1000000
    // check that zeros inside a group are kept.
    struct Case
    {
        u64 n;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1.000"},
                 {12345, "12.345"},
                 {1000000, "1.000.000"},
                 {1234567, "1.234.567"},
                 {1234567890, "1.234.567.890"}};
    for (const Case& c : cases)
    {
        // The largest u64 has 20 digits and takes 6 separators, 27 characters with the terminator,
        // so 32 bytes hold every value.
        char buf[32];
        oxMemFormatThousands(buf, sizeof(buf), c.n);
        EXPECT_STREQ(buf, c.text);
    }
}

// ---------------------------------------------------------------------------------------------
// Reallocation

TEST_F(MemTest, ReallocationKeepsContents)
{
    // No preallocation, growth 16 and 32-byte nodes: sizes up to 32 live in nodes and larger ones
    // on the heap, so each row below decides whether that border is crossed.
    mem.Setup(30, "Realloc", 0, 16, 32, 0);
    struct Case
    {
        size_t from;
        size_t to;
        // False does not promise a move. A block that goes from heap to heap may stay or move, and
        // the loop below checks neither.
        bool samePlace;
    } cases[] = {
        {20, 30, true},    // the node still fits
        {20, 40, false},   // to the system heap
        {20, 8, true},     // shrinking inside a node
        {100, 200, false}, // heap to heap (may or may not move)
        {100, 24, false},  // back into a node
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        const u64 totalBefore = mem.GetTotalBytes();
        unsigned char* p =
            static_cast<unsigned char*>(mem.AllocateBlock(c.from, 1, 30, E_ALLOC_RAW, __FILE__, __LINE__));
        ASSERT_NE(p, nullptr);
        // Each byte depends on its index, so content that is shifted or only partly copied is
        // noticed, which a constant fill would hide.
        for (size_t i = 0; i < c.from; ++i)
            p[i] = u8(i * 7 + 1);
        unsigned char* q = static_cast<unsigned char*>(mem.ReallocateBlock(p, c.to, 30, __FILE__, __LINE__));
        ASSERT_NE(q, nullptr);
        if (c.samePlace)
        {
            EXPECT_EQ(q, p);
        }
        else if (c.from <= 32 || c.to <= 32)
        {
            // One of the two sizes fits a node and the other does not, so the block has to change
            // between node and heap and cannot keep its address.
            EXPECT_NE(q, p);
        }
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(q[i], u8(i * 7 + 1)) << i;
        memset(q, 0, c.to); // all of the new size is usable
        EXPECT_EQ(mem.GetBlockCount(q, __FILE__, __LINE__), 1u);
        EXPECT_EQ(mem.GetTotalBytes() - totalBefore, c.to);
        // It is the only block in allocator 30, so the figure must be exactly the new size, with
        // the old size taken out.
        EXPECT_EQ(mem.GetAllocatorBytes(30), c.to);
        if (q != p)
        {
            // This query fails by design and leaves a not-found report in the log, which is why
            // the log is cleared after the loop.
            EXPECT_FALSE(mem.IsBlockAllocated(p, __FILE__, __LINE__));
        }
        mem.FreeBlock(q, E_ALLOC_RAW, __FILE__, __LINE__);
        // With the block freed only whole chunks remain, each 16 nodes of 32 bytes or 512 bytes. A
        // heap block left behind by the reallocation would add to this.
        EXPECT_EQ(mem.GetAllocatorSystemBytes(30), u64(mem.GetAllocatorChunkCount(30)) * 16 * 32);
    }
    log.m_Records.clear();
    ASSERT_EQ(mem.GetLiveBlockCount(), 0u);
}

TEST_F(MemTest, ReallocatingNullAllocatesAndAnotherAllocatorIsOverruled)
{
    // With a null input the call acts as a plain allocation of one block in the allocator named,
    // without any report.
    void* p = mem.ReallocateBlock(nullptr, 48, 18, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mem.GetAllocatorBytes(18), 48u);
    EXPECT_EQ(mem.GetBlockCount(p, __FILE__, __LINE__), 1u);
    EXPECT_TRUE(log.m_Records.empty());

    // The block belongs to allocator 18. The mismatch is asserted but the call still succeeds, and
    // the block stays with its owner: 56 bytes in 18 and none in 19. An allocator number out of
    // range is treated differently and refused.
    void* q = mem.ReallocateBlock(p, 56, 19, __FILE__, __LINE__);
    ASSERT_NE(q, nullptr);
    const MemTestLog::Record* r = log.Last(oxLogType_ASSERT);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sCondition, "index == _AllocatorNumber");
    EXPECT_EQ(r->m_sText, "You ask a realloc in a different allocator (18 != 19)");
    EXPECT_EQ(mem.GetAllocatorBytes(18), 56u);
    EXPECT_EQ(mem.GetAllocatorBytes(19), 0u);
    mem.FreeBlock(q, E_ALLOC_RAW, __FILE__, __LINE__);

    // An array reallocated by bytes becomes one block of those bytes.
    void* arr = mem.AllocateBlock(8, 4, 18, E_ALLOC_ARRAY, __FILE__, __LINE__);
    void* grown = mem.ReallocateBlock(arr, 100, 18, __FILE__, __LINE__);
    EXPECT_EQ(mem.GetBlockCount(grown, __FILE__, __LINE__), 1u);
    EXPECT_EQ(mem.GetAllocatorBytes(18), 100u);
    // The array of 4 x 8 bytes has become a single block of 100, so it is freed as a raw block and
    // no longer as an array.
    mem.FreeBlock(grown, E_ALLOC_RAW, __FILE__, __LINE__);
}

// ---------------------------------------------------------------------------------------------
// Set-up, leaks, life of the manager

TEST(MemSetup, AllocatorsAreNamedByTheirOwners)
{
    oxMem mem;
    struct Case
    {
        u32 number;
        const char* name;
        u32 nodeSize;
        s32 growth;
        s32 chunks;
    };
    // The NoName rows are allocators nobody has set up yet; they show the defaults of 64-byte
    // nodes, growth 128 and no chunk. Numbers 5 and 22 come back in later tables with their
    // owners' values.
    const Case core[] = {{0, "Default", 64, 1024, 1}, {16, "Strings", 32, 2048, 1},   {17, "UNICODE Str", 48, 64, 1},
                         {20, "STL", 32, 1024, 1},    {38, "Properties", 32, 512, 1}, {39, "SceneGraph", 256, 512, 1},
                         {5, "NoName", 64, 128, 0},   {22, "NoName", 64, 128, 0}};
    const Case application[] = {{1, "_APPLI", 32, 64, 1},
                                {5, "_PROPERTIES", 32, 2048, 1},
                                {8, "_SCALEFORM", 64, 64, 1},
                                {15, "_GEM", 64, 64, 1}};
    // These allocators preallocate nothing, so their chunk count stays 0 even where the node size
    // is not.
    const Case engine[] = {{22, "Graph", 0, 64, 0}, {23, "Graph meshes", 64, 64, 0}, {27, "Graph images", 64, 64, 0}};
    const Case sound[] = {{35, "Sound", 32, 64, 0}};
    const Case video[] = {{36, "Video", 32, 64, 0}};
    struct Step
    {
        oxEMemAllocatorOwner owner;
        const Case* cases;
        size_t count;
    } steps[] = {{oxEMemAllocatorOwner_CORE, core, OX_ARRAY_COUNT(core)},
                 {oxEMemAllocatorOwner_APPLICATION, application, OX_ARRAY_COUNT(application)},
                 {oxEMemAllocatorOwner_ENGINE, engine, OX_ARRAY_COUNT(engine)},
                 {oxEMemAllocatorOwner_SOUND, sound, OX_ARRAY_COUNT(sound)},
                 {oxEMemAllocatorOwner_VIDEO, video, OX_ARRAY_COUNT(video)}};
    // The order matters: the core table is checked before the other owners replace the defaults of
    // allocators 5 and 22.
    for (const Step& step : steps)
    {
        if (step.owner != oxEMemAllocatorOwner_CORE) // the core's are set up by the constructor
            mem.SetupOwner(step.owner);
        for (size_t i = 0; i < step.count; ++i)
        {
            const Case& c = step.cases[i];
            SCOPED_TRACE(c.name);
            EXPECT_STREQ(mem.GetAllocatorName(c.number), c.name);
            EXPECT_EQ(mem.GetAllocatorNodeSize(c.number), c.nodeSize);
            EXPECT_EQ(mem.GetAllocatorGrowth(c.number), c.growth);
            EXPECT_EQ(mem.GetAllocatorChunkCount(c.number), c.chunks);
        }
    }
    // _PROPERTIES preallocates 50000 nodes of 32 bytes.
    EXPECT_EQ(mem.GetAllocatorSystemBytes(5), 50000u * 32u);
    // None of the owners above claims these numbers, so they must still carry the default name
    // after all set-ups have run.
    for (u32 i = 28; i <= 34; ++i)
        EXPECT_STREQ(mem.GetAllocatorName(i), "NoName");
}

TEST(MemSetup, AnAllocatorInUseKeepsItsNodeSize)
{
    MemTestLog log;
    oxMem mem;
    void* p = mem.AllocateBlock(40, 1, 31, E_ALLOC_RAW, __FILE__, __LINE__); // a 64-byte node
    // A live block was cut from a 64-byte node, so the new node size of 16 is not taken over. The
    // name and the growth of 8 do change, and a warning tells of the part that was left out.
    mem.Setup(31, "Late", 0, 8, 16, 0);
    EXPECT_STREQ(mem.GetAllocatorName(31), "Late");
    EXPECT_EQ(mem.GetAllocatorNodeSize(31), 64u);
    EXPECT_EQ(mem.GetAllocatorGrowth(31), 8);
    EXPECT_EQ(log.CountFrom(oxLogType_WARNING, "MEMORY"), 1u);
    mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
    // The free above must still find its block after the set-up, so no error may have been posted.
    EXPECT_EQ(log.Count(oxLogType_ERROR_BUILD), 0u);

    // Unused now: the resize applies and drops the old free nodes.
    mem.Resize(31, 4, 32, 100);
    // The requested 100 is rounded up to 112, the next multiple of 16.
    EXPECT_EQ(mem.GetAllocatorNodeSize(31), 112u);
    EXPECT_EQ(mem.GetAllocatorChunkCount(31), 1);
    EXPECT_EQ(mem.GetAllocatorSystemBytes(31), 4u * 112u);
}

TEST(MemLeaks, DestructionReportsTheBlocksStillRegistered)
{
    struct Case
    {
        // Covers no blocks at all, everything freed, some left, a single leak and many: 300
        // allocated and 1 freed must report 299.
        int allocated;
        int freed;
    } cases[] = {{0, 0}, {5, 5}, {5, 2}, {1, 0}, {300, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.allocated << " allocated, " << c.freed << " freed");
        // Lives outside the inner block so that it is still recording when the manager is
        // destroyed at the end of that block.
        MemTestLog log;
        {
            oxMem mem;
            std::vector<void*> blocks;
            for (int i = 0; i < c.allocated; ++i)
                blocks.push_back(
                    mem.AllocateBlock(size_t(8 + i % 100), 1, u32(i % 40), E_ALLOC_RAW, __FILE__, __LINE__));
            for (int i = 0; i < c.freed; ++i)
                mem.FreeBlock(blocks[size_t(i)], E_ALLOC_RAW, __FILE__, __LINE__);
            EXPECT_EQ(mem.GetLiveBlockCount(), u32(c.allocated - c.freed));
        }
        const int leaks = c.allocated - c.freed;
        // One assertion carries the number of leaks, however many there are, and a clean end posts
        // none.
        ASSERT_EQ(log.Count(oxLogType_ASSERT), leaks ? 1u : 0u);
        if (leaks)
        {
            const MemTestLog::Record* r = log.Last(oxLogType_ASSERT);
            EXPECT_EQ(r->m_sCondition, "m_NbElements == 0");
            EXPECT_EQ(r->m_sText, std::to_string(leaks) + " Memory leaks detected !");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Locking

TEST_F(MemTest, ReportsArePostedAfterTheLockIsReleased)
{
    // While the log posts a memory report, another thread must be able to allocate: the
    // reporting thread may not hold the memory lock any more.
    int dummy = 0;
    // Atomic because the other thread writes it. The plain timedOut is written by the callback,
    // which runs on the reporting thread, the one that reads it afterwards.
    std::atomic<bool> otherDone{false};
    bool timedOut = false;
    // Runs inside Post on the reporting thread. The helper thread needs the memory lock for its
    // allocation, so it can finish only if that lock has already been given up.
    log.onPost = [&]() {
        std::promise<void> done;
        std::future<void> f = done.get_future();
        std::thread other([&]() {
            void* p = mem.AllocateBlock(16, 1, 0, E_ALLOC_RAW, __FILE__, __LINE__);
            mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
            otherDone = true;
            done.set_value();
        });
        // The wait goes through a future because join has no time limit and would hang the test if
        // the lock were still held.
        if (f.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            other.join();
        else
        {
            // The helper is still waiting for a lock that this thread may hold, so joining it here
            // could block for good; detaching lets the report return.
            timedOut = true;
            other.detach();
        }
    };
    // The address is unknown to the manager, which is the simplest way to make it post a report.
    mem.FreeBlock(&dummy, E_ALLOC_RAW, __FILE__, __LINE__);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(otherDone);
}

TEST_F(MemTest, ThreadsShareOneManager)
{
    const int threads = 4;
    const int rounds = 5000;
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int t = 0; t < threads; ++t)
    {
        // t is captured by value because it changes while earlier workers run. The rest may be
        // captured by reference since all workers are joined before the function returns.
        workers.emplace_back([&, t]() {
            void* kept[16] = {};
            for (int i = 0; i < rounds; ++i)
            {
                // 7 and 16 have no common factor, so 16 rounds in a row visit each slot once. A
                // block therefore lives for 16 rounds, mixed with requests from the other threads.
                const int slot = (i * 7 + t) % 16;
                if (kept[slot])
                    mem.FreeBlock(kept[slot], E_ALLOC_RAW, __FILE__, __LINE__);
                // Sizes run from 1 to 300 and so use both nodes and the heap. For t = 1 and i = 10
                // it is 1 + 135 = 136 bytes, in allocator 2.
                const size_t bytes = size_t(1 + (i * 13 + t * 5) % 300);
                kept[slot] = mem.AllocateBlock(bytes, 1, u32((t + i) % 3), E_ALLOC_RAW, __FILE__, __LINE__);
                if (!kept[slot])
                    ++failures;
                else
                    memset(kept[slot], t, bytes);
            }
            for (void* p : kept)
                mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
        });
    }
    for (std::thread& w : workers)
        w.join();
    // Read only after the join, when no worker can change the figures any more.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(mem.GetTotalBytes(), 0u);
    EXPECT_EQ(mem.GetLiveBlockCount(), 0u);
    EXPECT_TRUE(log.m_Records.empty());
}

// ---------------------------------------------------------------------------------------------
// The process-wide manager through the macros

namespace
{
// s_Live goes up in both constructors and down in the destructor, so it shows whether the macros
// ran one of each per element.
struct Counted
{
    static int s_Live;
    int value;
    // The value 7 marks elements built by the default constructor, as array elements are.
    Counted() : value(7) { ++s_Live; }
    explicit Counted(int v) : value(v) { ++s_Live; }
    ~Counted() { --s_Live; }
};
int Counted::s_Live = 0;

struct Base
{
    virtual ~Base() = default;
    int a = 1;
};
struct Second
{
    virtual ~Second() = default;
    int b = 2;
};
// Base is the first base and not empty, so the Second part starts at an offset and a Second
// pointer differs from the address of the whole object.
struct Derived : Base, Second
{
    ~Derived() override { ++s_Destroyed; }
    static int s_Destroyed;
};
int Derived::s_Destroyed = 0;
} // namespace

TEST(MemGlobal, MacrosAllocateThroughTheManager)
{
    oxMem* mem = oxMem::s_GetInstance();
    ASSERT_NE(mem, nullptr);
    // The shared manager may hold blocks from elsewhere in the program, so the test compares with
    // this count at the end instead of with zero.
    const u32 liveBefore = mem->GetLiveBlockCount();

    Counted* one = OX_NEW(3) Counted(42);
    EXPECT_EQ(one->value, 42);
    // GetSize gives the element count, not bytes: 1 for a single object and 5 for the array below.
    EXPECT_EQ(oxMem::GetSize(one, __FILE__, __LINE__), 1u);
    Counted* many = OX_NEW_ARRAY(Counted, 5, 3);
    // One object from OX_NEW and five array elements.
    EXPECT_EQ(Counted::s_Live, 6);
    EXPECT_EQ(oxMem::GetSize(many, __FILE__, __LINE__), 5u);
    EXPECT_EQ(many[4].value, 7);
    OX_DELETE_ARRAY(many);
    OX_DELETE(one);
    EXPECT_EQ(Counted::s_Live, 0);

    // Deleting through a second base frees the whole object.
    Second* s = OX_NEW(0) Derived();
    // The pointer held here is not the address the block was registered under. The free has to be
    // made with the start of the whole object, or the block would stay live and the last check
    // would fail.
    OX_DELETE(s);
    EXPECT_EQ(Derived::s_Destroyed, 1);

    char* raw = static_cast<char*>(OX_MALLOC(10, 20));
    // Nine letters and the terminator fill the 10 bytes exactly, so the string can be read after
    // the reallocation only if all of them were copied.
    memcpy(raw, "townforge", 10);
    raw = static_cast<char*>(OX_REALLOC(raw, 1000, 20));
    EXPECT_STREQ(raw, "townforge");
    EXPECT_TRUE(oxMem::IsAllocated(raw, __FILE__, __LINE__));
    OX_FREE(raw);

    void* cb = oxMemMalloc(77);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(mem->GetBlockCount(cb, __FILE__, __LINE__), 1u);
    oxMemFree(cb);

    EXPECT_EQ(mem->GetLiveBlockCount(), liveBefore);
}

TEST(MemGlobal, LogMemoryStatusPostsFourLinesOnlyWhenAsked)
{
    MemTestLog log;
    oxMem::LogMemoryStatus(false);
    EXPECT_TRUE(log.m_Records.empty());
    oxMem::LogMemoryStatus(true);
    const char* prefixes[] = {"Available physical memory = ", "Available addressable virtual memory = ",
                              "Total physical memory = ", "Total addressable virtual memory = "};
    // Asserted before the loop, which indexes the records without checking.
    ASSERT_EQ(log.m_Records.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        const std::string& text = log.m_Records[i].m_sText;
        EXPECT_EQ(log.m_Records[i].m_iType, oxLogType_ERROR);
        EXPECT_EQ(log.m_Records[i].m_sModule, "CORE");
        ASSERT_EQ(text.rfind(prefixes[i], 0), 0u) << text;
        double gb = 0;
        // sscanf returns 1 as soon as the number is read, whether or not the unit after it
        // matches. The unit is therefore checked on its own below.
        EXPECT_EQ(sscanf(text.c_str() + strlen(prefixes[i]), "%lfGb", &gb), 1);
        EXPECT_GT(gb, 0.0);
        EXPECT_EQ(text.substr(text.size() - 2), "Gb");
    }
}

TEST(MemScopes, AllocationsAreCountedForTheScopeOnTop)
{
    MemTestLog log;
    oxMemScopes scopes;
    ASSERT_EQ(oxMemScopes::s_GetInstance(), &scopes);
    void* outside = OX_MALLOC(1000, 0); // no scope: not counted
    EXPECT_EQ(scopes.GetThreadTotal(), 0);

    // The value returned by Push is kept and handed to the matching Pop; FormatLine takes it too.
    const s64 atCity = scopes.Push("City");
    void* a = OX_MALLOC(100, 0);
    const s64 atRoads = scopes.Push("Roads");
    void* b = OX_MALLOC(50, 0);
    void* c = OX_MALLOC(2000, 0);
    // Only the scope on top is charged: the 100 bytes taken under City are not part of these 2050.
    EXPECT_EQ(scopes.GetScopeBytes("Roads"), 2050);
    char line[256];
    ASSERT_TRUE(scopes.FormatLine(line, sizeof(line), atRoads));
    // Sizes are cut to whole units: 2050 for the scope and 2150 for the total, which includes
    // City's 100, both print as 2k.
    EXPECT_NE(std::string(line).find("  City/Roads/ : 2k - Total : 2k\n"), std::string::npos) << line;
    OX_FREE(c);
    // A free is subtracted from the scope on top, here 2050 - 2000.
    EXPECT_EQ(scopes.GetScopeBytes("Roads"), 50);
    scopes.Pop(atRoads);
    EXPECT_EQ(scopes.GetDepth(), 1);
    ASSERT_GE(log.CountFrom(oxLogType_INFO, "MEMORY"), 1u);
    OX_FREE(b); // freed under City now
    // The 50 bytes were charged to Roads but are taken from City, because a free counts for the
    // scope that is on top at that moment and not for the one that allocated.
    EXPECT_EQ(scopes.GetScopeBytes("City"), 100 - 50);
    scopes.Pop(atCity);
    OX_FREE(a);
    OX_FREE(outside);
    EXPECT_EQ(scopes.GetDepth(), 0);

    // While counting is off, Push and Pop may still be called in pairs, but the allocation leaves
    // the scope at zero.
    scopes.SetEnabled(false);
    scopes.Push("Off");
    void* d = OX_MALLOC(64, 0);
    EXPECT_EQ(scopes.GetScopeBytes("Off"), 0);
    OX_FREE(d);
    scopes.Pop(0);
}

TEST(MemScopes, SizesAreWrittenInTheirUnit)
{
    // A unit is left only above 1024 of it: 1024 stays in bytes and 1025 becomes 1k, 1048576 is
    // still 1024k and one byte more is 1Mo. The remainder is dropped, so 5 * 1048576 + 7 gives
    // 5Mo.
    struct Case
    {
        s64 bytes;
        const char* text;
    } cases[] = {{0, "0 bytes"},     {1024, "1024 bytes"}, {1025, "1k"},
                 {1048576, "1024k"}, {1048577, "1Mo"},     {5 * 1048576 + 7, "5Mo"}};
    for (const Case& c : cases)
    {
        char buf[32];
        oxMemScopes::FormatSize(buf, sizeof(buf), c.bytes);
        EXPECT_STREQ(buf, c.text);
    }
}

#ifdef OX_TEST_ASAN
TEST(MemSanitizer, FreedNodesAndNodeTailsArePoisoned)
{
    oxMemNodeAlloc nodes;
    nodes.Reset(64, 8, 0);
    // Half of a 64-byte node is requested, so offset 31 is the last usable byte and the tail from
    // 32 on must be poisoned although it belongs to the node.
    char* p = static_cast<char*>(nodes.Get(32));
    EXPECT_FALSE(__asan_address_is_poisoned(p + 31));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 32));
    nodes.Release(p, 32);
    // Offset 16 was usable before the release and lies beyond the free link at the start of the
    // node, so it must be poisoned now.
    EXPECT_TRUE(__asan_address_is_poisoned(p + 16));
}
#endif
