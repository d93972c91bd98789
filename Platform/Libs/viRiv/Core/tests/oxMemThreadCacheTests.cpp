// The memory manager under several threads: per-thread node caches, frees from other threads,
// misuse while nodes sit in caches, statistics summed over threads, leaks after threads end.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "oxLog.h"
#include "oxMem.h"
#include "oxMemAllocator.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// ErrorBuild does not end the process while it is installed.
class CacheTestLog : public tfRecordingLog
{
public:
    CacheTestLog()
    {
        // The hook replaces ending the process with doing nothing, so a test that provokes an
        // error runs on and can inspect the records.
        oxSetExitProcessHook([](void*, s32) {}, nullptr);
    }
    // Clears the hook rather than restoring an earlier one, so keep one such log alive at a time:
    // the first to be destroyed takes the hook away from the other.
    ~CacheTestLog() override { oxSetExitProcessHook(nullptr, nullptr); }
};

// Builds the exact text expected for a free of an unknown address. The address is printed as
// upper-case hex without leading zeros or a 0x prefix.
std::string NotFound(const char* file, int line, const void* p)
{
    char buf[256];
    snprintf(buf, sizeof(buf), "%s(%d) : Address %llX not found in hash table", file, line,
             (unsigned long long)(uintptr_t)p);
    return buf;
}

// Every figure the statistics of one allocator show.
struct Figures
{
    // The order matters: Of fills these by position, and as ten of them share one type, swapped
    // fields would still compile.
    u64 counter, bytes, peak, fitting, half, quarter, larger, larger1_5, largerDouble, largerTotal;
    u32 live;

    static Figures Of(oxMem& mem, u32 number)
    {
        oxMemStats st;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(mem.GetAllocatorStats(number, st));
        return {st.m_AllocCounter, st.m_SizeAllocated,  st.m_PeakSize,  st.m_Fitting,
                st.m_FittingHalf,  st.m_FittingQuarter, st.m_Larger,    st.m_Larger1_5,
                st.m_LargerDouble, st.m_LargerTotal,    st.m_LiveBlocks};
    }
    // Compares all the fields, so a field added to the struct takes part in the tests without
    // further work, provided Of fills it too.
    bool operator==(const Figures&) const = default;
};

// gtest finds this through argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Figures.
void PrintTo(const Figures& f, std::ostream* os)
{
    *os << "{counter " << f.counter << ", live " << f.live << ", bytes " << f.bytes << ", peak " << f.peak
        << ", fitting " << f.fitting << "/" << f.half << "/" << f.quarter << ", larger " << f.larger << "/"
        << f.larger1_5 << "/" << f.largerDouble << " total " << f.largerTotal << "}";
}

// Runs the work on a fresh thread and returns once that thread has ended, including the
// destructors of its thread-local objects. The caller may therefore read what the work wrote
// without a lock.
void RunOnThread(const std::function<void()>& work)
{
    std::thread t(work);
    t.join();
}
} // namespace

TEST(MemThreadCache, BlocksFreedByAnotherThreadAreCountedAndReused)
{
    // Allocator 30 holds exactly the blocks' nodes, so a node lost in a cache would make it grow.
    struct Case
    {
        const char* name;
        u32 nodeSize;
        size_t elementSize;
        size_t count;
        s32 kind;
        int blocks;
    } cases[] = {
        {"nodes", 32, 20, 1, E_ALLOC_RAW, 2000},       // more than a thread keeps
        {"few nodes", 256, 200, 1, E_ALLOC_OBJECT, 3}, // stay in the freeing thread's cache
        {"arrays", 64, 8, 6, E_ALLOC_ARRAY, 50},
        {"heap blocks", 64, 1000, 1, E_ALLOC_RAW, 40},
    };
    const u32 allocator = 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CacheTestLog log;
        oxMem mem;
        mem.Setup(allocator, "Cross", c.blocks, 16, c.nodeSize, 0);
        // The baseline for the check at the end of the case: one chunk, made by Setup before
        // anything is allocated.
        ASSERT_EQ(mem.GetAllocatorChunkCount(allocator), 1);
        std::vector<void*> blocks(size_t(c.blocks), nullptr);
        RunOnThread([&]() {
            for (int i = 0; i < c.blocks; ++i)
            {
                blocks[size_t(i)] = mem.AllocateBlock(c.elementSize, c.count, allocator, c.kind, __FILE__, __LINE__);
                // The fill value is the low byte of i, so block 257 holds 1. The freeing thread
                // compares against u8(i) for the same reason.
                memset(blocks[size_t(i)], i, c.elementSize * c.count);
            }
        });
        EXPECT_EQ(mem.GetAllocatorLiveBlocks(allocator), u32(c.blocks));
        // Bytes are counted as requested, not as node sizes: the three 200-byte blocks of "few
        // nodes" give 600, not 3 * 256 = 768.
        EXPECT_EQ(mem.GetAllocatorBytes(allocator), u64(c.blocks) * c.elementSize * c.count);
        // The thread that allocated has already ended here, so these blocks must outlive it with
        // their contents intact. The first byte is checked just before each free, which also shows
        // that freeing earlier blocks left the later ones alone.
        RunOnThread([&]() {
            for (int i = 0; i < c.blocks; ++i)
            {
                EXPECT_EQ(static_cast<unsigned char*>(blocks[size_t(i)])[0], u8(i));
                mem.FreeBlock(blocks[size_t(i)], c.kind, __FILE__, __LINE__);
            }
        });
        EXPECT_TRUE(log.m_Records.empty());
        EXPECT_EQ(mem.GetAllocatorLiveBlocks(allocator), 0u);
        EXPECT_EQ(mem.GetAllocatorBytes(allocator), 0u);
        // This counter is cumulative: freeing lowers the live count and the bytes but not the
        // number of allocations.
        EXPECT_EQ(mem.GetAllocatorAllocationCount(allocator), u64(c.blocks));
        EXPECT_EQ(mem.GetTotalBytes(), 0u);
        EXPECT_EQ(mem.GetLiveBlockCount(), 0u);

        // Both threads have ended: their nodes went back, so the same blocks fit without growing.
        std::vector<void*> again;
        for (int i = 0; i < c.blocks; ++i)
            again.push_back(mem.AllocateBlock(c.elementSize, c.count, allocator, c.kind, __FILE__, __LINE__));
        EXPECT_EQ(mem.GetAllocatorChunkCount(allocator), 1);
        for (void* p : again)
            mem.FreeBlock(p, c.kind, __FILE__, __LINE__);
        EXPECT_TRUE(log.m_Records.empty());
    }
}

TEST(MemThreadCache, MisuseIsReportedAndNeverCorruptsTheCaches)
{
    CacheTestLog log;
    oxMem mem;
    oxMem other;
    int onStack = 0;
    void* fromMalloc = malloc(64);
    void* foreignNode = other.AllocateBlock(20, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
    char* liveNode = static_cast<char*>(mem.AllocateBlock(20, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__));
    char* liveHeap = static_cast<char*>(mem.AllocateBlock(500, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__));
    // A marker that differs from the 0x5A written into the later blocks, so that the check at the
    // end notices if this node was handed out a second time.
    liveNode[0] = 0x11;
    void* cachedNode = mem.AllocateBlock(20, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(cachedNode, E_ALLOC_RAW, __FILE__, __LINE__); // now in this thread's cache
    void* freedHeap = mem.AllocateBlock(500, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(freedHeap, E_ALLOC_RAW, __FILE__, __LINE__);
    void* otherThreadNode = nullptr;
    RunOnThread([&]() {
        otherThreadNode = mem.AllocateBlock(20, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
        mem.FreeBlock(otherThreadNode, E_ALLOC_RAW, __FILE__, __LINE__);
    });
    // The baseline is taken after all the set-up calls. From here to the end of the case loop
    // nothing is allocated from this manager, so any change comes from a rejected free.
    const u64 totalBefore = mem.GetTotalBytes();
    const Figures before = Figures::Of(mem, 16);

    struct Case
    {
        const char* name;
        void* address;
        bool onOtherThread;
    } cases[] = {
        {"node freed twice, sitting in the cache", cachedNode, false},
        {"node freed twice from another thread", cachedNode, true},
        {"node freed by a thread that has ended", otherThreadNode, false},
        {"heap block freed twice", freedHeap, false},
        {"stack address", &onStack, false},
        {"system heap block", fromMalloc, false},
        {"node of another manager", foreignNode, false},
        {"inside a live node", liveNode + 16, false},
        {"one byte into a live node", liveNode + 1, false},
        {"inside a live heap block", liveHeap + 16, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing here makes the size check below mean exactly one report for this case. It also
        // leaves the last case's record in the log for the final count.
        log.m_Records.clear();
        if (c.onOtherThread)
            RunOnThread([&]() { mem.FreeBlock(c.address, E_ALLOC_RAW, "game/Road.cpp", 40); });
        else
            mem.FreeBlock(c.address, E_ALLOC_RAW, "game/Road.cpp", 40);
        // ASSERT, since the next lines index the first record.
        ASSERT_EQ(log.m_Records.size(), 1u);
        EXPECT_EQ(log.m_Records[0].m_iType, oxLogType_ERROR_BUILD);
        EXPECT_EQ(log.m_Records[0].m_sText, NotFound("game/Road.cpp", 40, c.address));
        EXPECT_EQ(mem.GetTotalBytes(), totalBefore);
        // The comparison includes the allocation counter and the peak, so a rejected free may not
        // even disturb the figures that normal frees leave alone.
        EXPECT_EQ(Figures::Of(mem, 16), before);
        // The two are liveNode and liveHeap; the other blocks of this manager were freed during
        // set-up.
        EXPECT_EQ(mem.GetLiveBlockCount(), 2u);
    }

    // The caches still hand out every node once: many blocks, all different, none a live one.
    std::set<void*> seen = {liveNode, liveHeap};
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i)
    {
        void* p = mem.AllocateBlock(20, 1, 16, E_ALLOC_RAW, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        // insert reports false for an address already in the set. As the set starts with the two
        // live blocks, this catches both a node given out twice and one still in use.
        EXPECT_TRUE(seen.insert(p).second) << i;
        memset(p, 0x5A, 20);
        blocks.push_back(p);
    }
    EXPECT_EQ(liveNode[0], 0x11) << "a live block was handed out again";
    for (void* p : blocks)
        mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(liveNode, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(liveHeap, E_ALLOC_RAW, __FILE__, __LINE__);
    // Goes to the manager that owns it. The attempt through the wrong manager must have left the
    // node valid, or this free would add a record to the log.
    other.FreeBlock(foreignNode, E_ALLOC_RAW, __FILE__, __LINE__);
    free(fromMalloc);
    EXPECT_EQ(log.m_Records.size(), 1u); // the one of the last case
    EXPECT_EQ(mem.GetLiveBlockCount(), 0u);
}

TEST(MemThreadCache, NodesCachedBeforeAResetAreNotHandedOut)
{
    CacheTestLog log;
    oxMem mem;
    mem.Setup(30, "Reset", 0, 8, 32, 0);
    void* old = mem.AllocateBlock(20, 1, 30, E_ALLOC_RAW, __FILE__, __LINE__);
    mem.FreeBlock(old, E_ALLOC_RAW, __FILE__, __LINE__); // cached, in a 32-byte node
    mem.Setup(30, "Reset", 0, 8, 96, 0);                 // unused: its chunks go
    // 90 bytes fit the new 96-byte node but not the old 32-byte one. If the cached node were
    // handed out here, the memset below would run past its end.
    char* p = static_cast<char*>(mem.AllocateBlock(90, 1, 30, E_ALLOC_RAW, __FILE__, __LINE__));
    ASSERT_NE(p, nullptr);
    memset(p, 1, 90); // a whole 96-byte node
    EXPECT_EQ(mem.GetAllocatorChunkCount(30), 1);
    // The allocator starts without nodes and grows by 8, so one chunk is 8 * 96 = 768 bytes.
    EXPECT_EQ(mem.GetAllocatorSystemBytes(30), 8u * 96u); // a node, not a heap block
    mem.FreeBlock(p, E_ALLOC_RAW, __FILE__, __LINE__);
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(MemThreadCache, FiguresOnFourThreadsEqualThoseOnOne)
{
    // A fixed list of requests over node and heap sizes of several allocators; each run
    // allocates all, then frees every third.
    struct Request
    {
        u32 allocator;
        size_t elementSize;
        size_t count;
    };
    std::vector<Request> requests;
    const u32 allocators[] = {0, 16, 20, 39};
    // The sizes step through 1 to 300: i = 1 gives 38, i = 8 gives 297 and i = 9 wraps to 34.
    // Every seventh request is an array of three, and each allocator receives 200 of the 800
    // requests.
    for (int i = 0; i < 800; ++i)
        requests.push_back({allocators[i % 4], size_t(1 + (i * 37) % 300), size_t(1 + (i % 7 == 0 ? 2 : 0))});

    // Plays the whole list on the given number of threads and returns the figures taken while two
    // thirds of the blocks are live, together with the manager itself, which has been emptied by
    // then.
    auto run = [&](int threads) {
        auto mem = std::make_unique<oxMem>();
        // Sized in advance so that workers write to separate slots and need no lock.
        std::vector<void*> blocks(requests.size(), nullptr);
        std::barrier sync(threads);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
        {
            // t is captured by value because the loop changes it while workers start. The rest is
            // captured by reference, which holds because the workers are joined before run leaves.
            workers.emplace_back([&, t]() {
                for (size_t i = size_t(t); i < requests.size(); i += size_t(threads))
                {
                    const Request& r = requests[i];
                    blocks[i] = mem->AllocateBlock(r.elementSize, r.count, r.allocator,
                                                   r.count > 1 ? E_ALLOC_ARRAY : E_ALLOC_RAW, __FILE__, __LINE__);
                }
                // Without this wait a worker could free a slot that another has not filled yet,
                // and the peak would no longer cover all 800 blocks. With four threads, worker 1
                // then frees 3, 15, 27 and so on, all allocated by worker 3, while worker 3 frees
                // 9, 21, 33 from worker 1. Workers 0 and 2 free blocks of their own.
                sync.arrive_and_wait();
                // Every third block, whichever thread allocated it.
                for (size_t i = size_t(t) * 3; i < requests.size(); i += size_t(threads) * 3)
                    mem->FreeBlock(blocks[i], E_ALLOC_RAW, __FILE__, __LINE__);
            });
        }
        // The figures are read after the joins, so no worker is still changing them and those of
        // ended threads must be included.
        for (std::thread& w : workers)
            w.join();
        std::vector<Figures> figures;
        for (u32 a : allocators)
            figures.push_back(Figures::Of(*mem, a));
        figures.push_back(Figures::Of(*mem, E_OX_MEM_INFOBLOCK_ROW));
        // Total and live count have to be read before the remaining blocks are freed below.
        const u64 total = mem->GetTotalBytes();
        const u32 live = mem->GetLiveBlockCount();
        // The exact complement of what the workers freed, so no block is freed twice or left over.
        for (size_t i = 0; i < requests.size(); ++i)
            if (i % 3 != 0)
                mem->FreeBlock(blocks[i], E_ALLOC_RAW, __FILE__, __LINE__);
        return std::make_tuple(figures, total, live, std::move(mem));
    };

    CacheTestLog log;
    auto [one, oneTotal, oneLive, oneMem] = run(1);
    auto [four, fourTotal, fourLive, fourMem] = run(4);
    ASSERT_EQ(one.size(), four.size());
    for (size_t i = 0; i < one.size(); ++i)
    {
        // The index after the four allocators stands for the info block row, which run appends
        // last.
        SCOPED_TRACE(i < OX_ARRAY_COUNT(allocators) ? allocators[i] : u32(E_OX_MEM_INFOBLOCK_ROW));
        // The peak of a concurrent run depends on the interleaving; both runs allocate
        // everything before freeing, so the single run's is the true peak of the sequence.
        EXPECT_LE(four[i].peak, one[i].peak);
        EXPECT_GE(four[i].peak, four[i].bytes);
        // The peak has been checked by the two bounds above; levelling it lets the comparison
        // below cover the other figures exactly.
        four[i].peak = one[i].peak;
        EXPECT_EQ(four[i], one[i]);
    }
    EXPECT_EQ(fourTotal, oneTotal);
    EXPECT_EQ(fourLive, oneLive);
    // The freed indices are 0, 3, ... 798, which makes 798 / 3 + 1 = 267 blocks and leaves 533.
    EXPECT_EQ(oneLive, 800u - 267u);
    EXPECT_EQ(fourMem->GetTotalBytes(), 0u);
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(MemThreadCache, LeakReportCountsOnlyBlocksStillAllocated)
{
    struct Case
    {
        const char* name;
        int allocated;
        int freed;
        bool threadOutlivesManager;
    } cases[] = {
        {"all freed, thread ended with cached nodes", 40, 40, false},
        {"some kept, thread ended", 40, 37, false},
        {"all freed, thread still running", 40, 40, true},
        {"one kept, thread still running", 10, 9, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared outside the manager's block so that it is still there to record what the
        // manager's destructor reports.
        CacheTestLog log;
        // Two signals run in opposite directions: done tells the test that the worker has finished
        // with the manager, and managerGone tells the worker that the manager has been destroyed.
        std::promise<void> managerGone;
        std::shared_future<void> gone = managerGone.get_future().share();
        // Lives outside the inner block because in two cases the thread must still be running when
        // the manager is destroyed.
        std::thread worker;
        int allocLine = 0;
        {
            oxMem mem;
            std::promise<void> done;
            worker = std::thread([&, gone]() {
                std::vector<void*> blocks;
                for (int i = 0; i < c.allocated; ++i)
                {
                    // The same value is passed as the line argument, and the leak warning must
                    // repeat it. The test reads it after waiting for done, so the two threads do
                    // not race on it.
                    allocLine = __LINE__ + 1;
                    blocks.push_back(mem.AllocateBlock(24, 1, 20, E_ALLOC_RAW, "city/Zone.cpp", allocLine));
                }
                // Frees from the front, so the last allocated - freed blocks stay behind: with 40
                // and 37, the final three.
                for (int i = 0; i < c.freed; ++i)
                    mem.FreeBlock(blocks[size_t(i)], E_ALLOC_RAW, __FILE__, __LINE__);
                done.set_value();
                if (c.threadOutlivesManager)
                {
                    gone.wait();
                    // Its cache of the gone manager is forgotten; the process-wide one still serves.
                    void* p = OX_MALLOC(24, 20);
                    OX_FREE(p);
                }
            });
            // Waits in both modes, so the live count below is read after the worker's last call on
            // this manager.
            done.get_future().wait();
            if (!c.threadOutlivesManager)
                worker.join();
            EXPECT_EQ(mem.GetLiveBlockCount(), u32(c.allocated - c.freed));
        }
        // Must come after the inner block closes, because the worker takes this as proof that the
        // manager's destructor has run.
        managerGone.set_value();
        // The thread was already joined in the cases where it ends first. In the others it must be
        // joined here, as destroying a joinable std::thread terminates the process.
        if (worker.joinable())
            worker.join();
        const u32 leaks = u32(c.allocated - c.freed);
        // A leak gives one assert with the total plus one warning per block, so three kept blocks
        // make one and three. Without leaks neither may appear.
        ASSERT_EQ(log.Count(oxLogType_ASSERT), leaks ? 1u : 0u);
        EXPECT_EQ(log.Count(oxLogType_WARNING), leaks);
        if (leaks)
        {
            EXPECT_EQ(log.Last(oxLogType_ASSERT)->m_sText, std::to_string(leaks) + " Memory leaks detected !");
            // The leaked blocks share file, line and size, so it does not matter which is reported
            // last. The 24 bytes are those of a single block, not the sum.
            EXPECT_EQ(log.Last(oxLogType_WARNING)->m_sText,
                      "city/Zone.cpp(" + std::to_string(allocLine) + ") : 24 bytes never freed in allocator STL");
        }
    }
}
