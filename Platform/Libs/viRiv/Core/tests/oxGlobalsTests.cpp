/*
 * Checks how the core creates, registers and destroys its global objects. The list tests use lists
 * of their own with objects that note their destruction in a journal, so order can be compared as
 * numbers. Tests that need an untouched core, or that shut it down, run in a child process,
 * because the start and shutdown state is shared by the whole process. Such a child reports
 * through its exit code or its stderr output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "oxError.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "TestSupport/tfChildCheck.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxString.h"
#include "oxTimer.h"
#include "oxVector.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// Writes its destruction to a journal, or to stderr when it has none (child processes).
class Recorder : public oxGlobalObject
{
public:
    // The journal is borrowed and must outlive the object, since the destructor writes to it. Null
    // selects stderr, the channel a death test can read from its child.
    Recorder(std::vector<int>* journal, int id) : m_pJournal(journal), m_iId(id) {}
    ~Recorder() override
    {
        if (m_pJournal)
            m_pJournal->push_back(m_iId);
        else
            fprintf(stderr, "destroyed %d\n", m_iId);
    }

private:
    std::vector<int>* m_pJournal;
    int m_iId;
};

// Registers one more object while it is being destroyed.
class Spawner : public oxGlobalObject
{
public:
    Spawner(oxGlobalObjectList& list, std::vector<int>& journal) : m_List(list), m_Journal(journal) {}
    ~Spawner() override
    {
        m_Journal.push_back(100);
        // The list is changed from within its own DestroyAll, so that loop has to look at the
        // count afresh after each destruction.
        m_List.Add(OX_NEW(0) Recorder(&m_Journal, 101));
    }

private:
    oxGlobalObjectList& m_List;
    std::vector<int>& m_Journal;
};

// A log whose assertion sites fall silent after their first report.
class SilencingLog : public tfRecordingLog
{
public:
    // The report is recorded first, then false is returned, which silences that assertion site
    // from then on.
    bool PostAssert(const oxLogMessage& message) override
    {
        tfRecordingLog::PostAssert(message);
        return false;
    }
};

// Counts for allocator 0, the one the objects here are allocated from. Equal values before and
// after a test show that its blocks were returned.
u32 LiveBlocks() { return oxMem::s_GetInstance()->GetAllocatorLiveBlocks(0); }

// Death tests that must see a fresh process (the core as the static start left it).
struct FreshProcessStyle
{
    // The threadsafe style runs the test program anew for the child instead of continuing from a
    // fork of the current state. The previous style is saved because the flag is global.
    FreshProcessStyle() : m_sPrevious(GTEST_FLAG_GET(death_test_style))
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    // Restores the style so that later death tests are not affected.
    ~FreshProcessStyle() { GTEST_FLAG_SET(death_test_style, m_sPrevious); }
    std::string m_sPrevious;
};

[[noreturn]] void ChildExit(int code)
{
    // _exit skips the usual cleanup of the process, so pending output is flushed here and the
    // temporary folder is removed by hand.
    fflush(stderr);
    // With an error code remove_all does not throw, so a failed cleanup cannot replace the exit
    // code that carries the result.
    std::error_code ec;
    std::filesystem::remove_all(tfTestTempRoot(), ec); // the child's own folder (fresh-process style)
    _exit(code);
}
} // namespace

TEST(GlobalObjectList, DestroysNewestFirstAndReturnsTheBlocks)
{
    const u32 before = LiveBlocks();
    std::vector<int> journal;
    {
        oxGlobalObjectList list;
        for (int id = 1; id <= 3; ++id)
        {
            Recorder* r = OX_NEW(0) Recorder(&journal, id);
            // Add hands back its argument, which lets a caller create and register an object in
            // one expression.
            EXPECT_EQ(r, list.Add(r));
        }
        EXPECT_EQ(3, list.GetCount());
        list.DestroyAll();
        EXPECT_EQ((std::vector<int>{3, 2, 1}), journal);
        EXPECT_EQ(0, list.GetCount());

        // An object made by a destructor during the shutdown goes too, right after it.
        journal.clear();
        list.Add(OX_NEW(0) Recorder(&journal, 1));
        // The Spawner is newest and goes first, noting 100 and adding 101. That object is now the
        // newest and goes next, before the older 1.
        list.Add(OX_NEW(0) Spawner(list, journal));
        list.DestroyAll();
        EXPECT_EQ((std::vector<int>{100, 101, 1}), journal);
    }
    // Measured after the inner block, so the destructor of the list has run and its array is
    // counted as well.
    EXPECT_EQ(before, LiveBlocks()); // objects and the array went back to the memory manager
}

TEST(GlobalObjectList, GrowsByDoublingKeepingOneSlotFree)
{
    struct Step
    {
        s32 count;
        s32 capacity;
    };
    // Growth happens as soon as an addition would fill the array: the 31st entry turns 32 into 64
    // and the 63rd turns 64 into 128. The count thus stays below the capacity.
    const Step steps[] = {{1, 32}, {30, 32}, {31, 64}, {32, 64}, {62, 64}, {63, 128}, {64, 128}};
    std::vector<int> journal;
    oxGlobalObjectList list;
    EXPECT_EQ(32, list.GetCapacity());
    s32 registered = 0;
    for (const Step& s : steps)
    {
        // The id equals the position of registration, so the journal below must run from 64 down
        // to 1.
        while (registered < s.count)
            list.Add(OX_NEW(0) Recorder(&journal, ++registered));
        EXPECT_EQ(s.capacity, list.GetCapacity()) << "after " << s.count << " entries";
        EXPECT_LT(list.GetCount(), list.GetCapacity());
    }
    for (s32 i = 0; i < list.GetCount(); ++i)
        ASSERT_NE(nullptr, list.GetAt(i)); // nothing lost while growing
    list.DestroyAll();
    ASSERT_EQ(64u, journal.size());
    EXPECT_EQ(64, journal.front());
    EXPECT_EQ(1, journal.back());
}

TEST(GlobalObjectList, NullRegistrationAssertsOncePerSiteAndIsSkipped)
{
    SilencingLog log;
    std::vector<int> journal;
    oxGlobalObjectList list;
    list.Add(OX_NEW(0) Recorder(&journal, 1));
    // Both null additions reach the same assertion inside Add. As the log answered false to the
    // first, the second leaves no record.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(nullptr, list.Add(nullptr));
    list.Add(OX_NEW(0) Recorder(&journal, 2));

    const tfRecordingLog::Record* r = log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r) << "one report for the site";
    EXPECT_EQ("CORE", r->m_sModule);
    EXPECT_EQ("_pInit != 0", r->m_sCondition);
    EXPECT_EQ("Global object not initialized", r->m_sText);

    // The list holds 1, null, null, 2. Destruction has to step over the two null entries, leaving
    // 2 and 1 in the journal.
    EXPECT_EQ(4, list.GetCount()); // the null entries are kept
    EXPECT_EQ(nullptr, list.GetAt(1));
    list.DestroyAll();
    EXPECT_EQ((std::vector<int>{2, 1}), journal);
}

TEST(GlobalObjectList, RegistrationAfterReleaseIsNotKept)
{
    std::vector<int> journal;
    oxGlobalObjectList list;
    list.Add(OX_NEW(0) Recorder(&journal, 1));
    list.ReleaseArray(); // destroys what is left first
    EXPECT_EQ(std::vector<int>{1}, journal);
    EXPECT_TRUE(list.IsClosed());

    Recorder* late = OX_NEW(0) Recorder(&journal, 2);
    // A closed list still returns the pointer but takes no ownership, so the return value does not
    // tell whether the object was kept.
    EXPECT_EQ(late, list.Add(late));
    EXPECT_EQ(0, list.GetCount());
    OX_DELETE(late); // still the caller's
    EXPECT_EQ((std::vector<int>{1, 2}), journal);
}

TEST(ChronoManager, DeletesWhatItStillHolds)
{
    const u32 before = LiveBlocks();
    oxChronoManager* chronos = OX_NEW(0) oxChronoManager();
    oxTimer* a = OX_NEW(0) oxPerformanceTimer();
    oxTimer* b = OX_NEW(0) oxTickCountTimer();
    chronos->Add(a);
    chronos->Add(b);
    // A null timer is ignored, so the count stays at 2.
    chronos->Add(nullptr);
    EXPECT_EQ(2u, chronos->GetCount());
    EXPECT_TRUE(chronos->Delete(a));
    // The timer is already gone; the pointer merely serves as a key that is no longer found.
    EXPECT_FALSE(chronos->Delete(a));
    EXPECT_EQ(1u, chronos->GetCount());
    // The manager destroys b, which it still holds, while a went with the first Delete. The live
    // count returns to its start value.
    OX_DELETE(chronos);
    EXPECT_EQ(before, LiveBlocks());
}

TEST(CoreStart, RunsBeforeTheTestsAndIsIdempotent)
{
    ASSERT_TRUE(oxGlobals::s_IsRunning());
    EXPECT_FALSE(oxGlobals::s_IsShutDown());
    const oxGlobalObjectList* objects = oxGlobals::GetObjects();
    ASSERT_NE(nullptr, objects);
    // Taken before the second start, so that an object registered twice would show up as a higher
    // count.
    const s32 count = objects->GetCount();

    oxGlobals::s_Start(); // a second start changes nothing
    EXPECT_EQ(objects, oxGlobals::GetObjects());
    EXPECT_EQ(count, objects->GetCount());

    // The error registry exists with the core's codes.
    oxErrorRegistry* registry = oxErrorRegistry::s_GetInstance();
    ASSERT_NE(nullptr, registry);
    EXPECT_STREQ("Memory leak", registry->Lookup(oxEErrorCode_MEMORY_LEAK).m_pName);
    EXPECT_EQ(&oxErrorRegistry::DialogHandler, registry->GetDefaultHandler());

    const oxString* cwd = oxGlobals::GetWorkingDirectory();
    ASSERT_NE(nullptr, cwd);
    // An absolute path is expected, hence the leading slash.
    EXPECT_EQ('/', cwd->c_str()[0]);
    ASSERT_NE(nullptr, oxGlobals::GetZipFiles());
}

TEST(CoreStart, ClockExistsOnlyAfterStartClock)
{
    // Must be in place before EXPECT_EXIT starts the child, since the clock may already run in the
    // current process.
    FreshProcessStyle style;
    // The child keeps the number of the first failed check as its exit code, and 0 means all
    // passed. Before StartClock both accessors assert, and GetTime gives 0. After it the clock is
    // the same on repeated calls and time does not run backwards.
    EXPECT_EXIT(
        {
            int failure = 0;
            {
                tfRecordingLog log;
                if (oxGlobals::GetClock() != nullptr || oxGlobals::GetTime() != 0)
                    failure = TF_CHILD_FAILED(1, "oxGlobals::GetClock() != nullptr || oxGlobals::GetTime() != 0", "");
                // Both accessors report.
                if (!failure && log.Count(oxLogType_ASSERT) != 2)
                    failure = TF_CHILD_FAILED(2, "log.Count(oxLogType_ASSERT) != 2",
                                              log.Count(oxLogType_ASSERT) << " assertions");
                for (const tfRecordingLog::Record& r : log.m_Records)
                    if (!failure && (r.m_sModule != "CORE" || r.m_sCondition != "m_pClock" ||
                                     r.m_sText != "StartClock not called yet"))
                        failure = TF_CHILD_FAILED(5,
                                                  "r.m_sModule != \"CORE\" || r.m_sCondition != \"m_pClock\" || "
                                                  "r.m_sText != \"StartClock not called yet\"",
                                                  r.m_sModule << ", " << r.m_sCondition << ", " << r.m_sText);
            }
            oxGlobals::StartClock();
            oxTimer* clock = oxGlobals::GetClock();
            oxGlobals::StartClock(); // a second call keeps the same clock
            if (!failure && (!clock || clock != oxGlobals::GetClock() || !oxGlobals::GetChronoManager()))
                failure = TF_CHILD_FAILED(
                    3, "!clock || clock != oxGlobals::GetClock() || !oxGlobals::GetChronoManager()", "");
            const s64 t0 = oxGlobals::GetTime();
            const s64 t1 = oxGlobals::GetTime();
            if (!failure && (t0 < 0 || t1 < t0))
                failure = TF_CHILD_FAILED(4, "t0 < 0 || t1 < t0", t0 << ", " << t1);
            ChildExit(failure);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CoreStart, OversizedErrorFileOfEarlierRunGoesBeforeTheFirstLine)
{
    // At the static start the user folder is not known yet, so the check waits for it.
    FreshProcessStyle style;
    // The child confirms that the check is pending, names the user folder and plants an Error.log
    // of 204801 bytes. Raising one warning must then drop the old content before writing: at most
    // 200 bytes may remain, and the check is no longer pending. The folder has to be named before
    // the first Raise, as the log path depends on it.
    EXPECT_EXIT(
        {
            int failure = 0;
            oxErrorRegistry* registry = oxErrorRegistry::s_GetInstance();
            if (!registry || !registry->IsFileCheckPending())
                failure = TF_CHILD_FAILED(1, "!registry || !registry->IsFileCheckPending()", "");
            oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
            const std::string folder = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA);
            std::filesystem::create_directories(folder);
            {
                std::ofstream out(folder + "/Error.log", std::ios::binary);
                out << std::string(204801, 'x');
            }
            oxErrorRegistry::Raise(oxEErrorCode_WARNING_FILE, "start.cpp", 1, nullptr, "first line");
            std::error_code ec;
            const auto size = std::filesystem::file_size(folder + "/Error.log", ec);
            if (!failure && (ec || size > 200))
                failure = TF_CHILD_FAILED(2, "ec || size > 200", "size " << size << ", " << ec.message());
            if (!failure && registry->IsFileCheckPending())
                failure = TF_CHILD_FAILED(3, "registry->IsFileCheckPending()", "");
            ChildExit(failure);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CoreShutdown, DestroysObjectsNewestFirstThenReportsLeaks)
{
    // Shutdown ends the core for the whole process, so it happens in a child. The pattern fixes
    // the order: objects 3, 2, 1, then the leak report for the 24-byte block, then the state
    // flags. Were leaks reported earlier, objects still registered would be counted as leaks.
    // Reaching "end" shows that a second shutdown and a late registration are both survived.
    EXPECT_EXIT(
        {
            for (int id = 1; id <= 3; ++id)
                oxGlobals::Register(OX_NEW(0) Recorder(nullptr, id));
            OX_MALLOC(24, 0); // a leak for the memory manager to report
            oxGlobals::s_Shutdown();
            fprintf(stderr, "core down %d running %d\n", oxGlobals::s_IsShutDown(), oxGlobals::s_IsRunning());
            oxGlobals::s_Shutdown(); // once is enough
            // Too late for the registry: kept by nobody, and no crash.
            oxGlobals::Register(new Recorder(nullptr, 4));
            fprintf(stderr, "end\n");
            fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "destroyed 3.*destroyed 2.*destroyed 1.*Memory leaks detected.*core down 1 running 0.*end");
}
