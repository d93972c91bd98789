// The motion bank: sharing by file title, unique copies, idle release through the cache's
// passes (injected clock, passes run by hand), missing files and the loading jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "motActorMotionBank.h"
#include "motTestMotions.h"
#include "oxThread.h"

namespace
{
// Drives the motion bank with real files in two folders and a clock the test sets by hand.
// Requests turn a path into an upper-case title, the cache answers or loads under that key, and
// purge passes drop what nobody holds once it has been idle long enough. The later tests send the
// same loads through jobs, on the workers or run directly, and record the slot calls. Files are
// written afresh in SetUp, so each test starts from the same contents.
class motBankTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(motTestPath("a"));
        std::filesystem::create_directories(motTestPath("b"));
        Write("a/Walk.motion", 2.f);
        Write("a/run.motion", 3.f);
        Write("b/run.motion", 5.f);
        // The missing-file test writes this file, so one left by an earlier run has to go first.
        std::filesystem::remove(motTestPath("late.motion"));
    }

    // The frame count is what tells the files apart later: a/run has 3 frames and b/run has 5. A
    // failed save ends only this helper, not the test that called it.
    static void Write(const char* name, f32 frames)
    {
        motActorMotion motion;
        motion.AddChannel(motTestTransform("Bip01", frames));
        ASSERT_TRUE(motion.Save(Path(name)));
    }
    static oxString Path(const char* name) { return oxString(motTestPath(name).c_str()); }

    motActorMotionBank::Cache::Clock Clock()
    {
        // Captures the fixture, so a bank using this clock must not outlive the test. Storing a
        // new number in m_iNow moves the bank's time, in milliseconds.
        return [this] { return m_iNow.load(); };
    }

    // Atomic, because the clock can be read on another thread than the one that sets it.
    std::atomic<s64> m_iNow{0};
};

// Slots called on the workers: the recorder takes its own lock.
struct BankSlotRecorder
{
    void Call(const oxString& name)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_vNames.push_back(name.c_str());
        m_vThreads.push_back(std::this_thread::get_id());
        m_Done.notify_all();
    }
    // Checks the count before sleeping, so calls made before the wait are not missed. Returns
    // false if fewer than count calls arrive within 20 seconds, which keeps a lost signal from
    // hanging the run.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        return m_Done.wait_for(guard, std::chrono::seconds(20), [&] { return m_vNames.size() >= count; });
    }
    std::mutex m_Lock;
    std::condition_variable m_Done;
    std::vector<std::string> m_vNames;
    std::vector<std::thread::id> m_vThreads;
};
} // namespace

TEST_F(motBankTest, KeysAreUpperCaseTitles)
{
    EXPECT_EQ(oxString("WALK"), motActorMotionBank::MakeKey(oxString("data/gfx/animation/Walk.motion"), false));
    // Both kinds of slash end a folder name, and only the last extension is cut, so a.b.motion
    // becomes A.B.
    EXPECT_EQ(oxString("A.B"), motActorMotionBank::MakeKey(oxString("x\\y/a.b.motion"), false));
    const oxString first = motActorMotionBank::MakeUniqueName(oxString("RUN"));
    const oxString second = motActorMotionBank::MakeUniqueName(oxString("RUN"));
    int a = 0, b = 0;
    ASSERT_EQ(1, std::sscanf(first.c_str(), "RUN(%d)", &a)) << first.c_str();
    ASSERT_EQ(1, std::sscanf(second.c_str(), "RUN(%d)", &b)) << second.c_str();
    // Only the order is fixed, not the first number, since other unique names may have been made
    // before.
    EXPECT_LT(a, b);
}

TEST_F(motBankTest, OneFileTitleSharesOneMotion)
{
    motActorMotionBank bank(Clock(), false);
    const motActorMotionPtr walk = bank.GetMotion(Path("a/Walk.motion"));
    ASSERT_TRUE(walk);
    EXPECT_EQ(oxString("WALK"), walk->GetName());
    // The key ignores case, so this finds the kept motion even where the file system would not
    // find the file under this spelling.
    EXPECT_EQ(walk, bank.GetMotion(Path("a/WALK.MOTION")));
    // No such folder or file is created here; the title WALK alone is enough once the motion is
    // kept.
    EXPECT_EQ(walk, bank.GetMotion(Path("elsewhere/walk.anim")));

    // The same title in another folder gets the motion loaded first.
    const motActorMotionPtr run = bank.GetMotion(Path("b/run.motion"));
    ASSERT_TRUE(run);
    // Five frames show that the copy from folder b was loaded. The request for folder a then gets
    // the same motion and not the 3-frame one.
    EXPECT_EQ(5.f, run->GetNbFrames());
    EXPECT_EQ(run, bank.GetMotion(Path("a/run.motion")));
}

TEST_F(motBankTest, UniqueRequestsLoadPrivateCopies)
{
    motActorMotionBank bank(Clock(), false);
    const motActorMotionPtr shared = bank.GetMotion(Path("a/run.motion"));
    const motActorMotionPtr first = bank.GetMotion(Path("a/run.motion"), true);
    const motActorMotionPtr second = bank.GetMotion(Path("a/run.motion"), true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(shared, first);
    int a = 0, b = 0;
    ASSERT_EQ(1, std::sscanf(first->GetName().c_str(), "RUN(%d)", &a));
    ASSERT_EQ(1, std::sscanf(second->GetName().c_str(), "RUN(%d)", &b));
    EXPECT_LT(a, b);
    // The shared RUN and the two numbered copies are separate entries.
    EXPECT_EQ(3u, bank.GetCache().GetKeptCount());

    // The motion's name is its own copy: it outlives the cache's key.
    bank.GetCache().Clear();
    EXPECT_EQ(oxString("RUN"), shared->GetName());
}

TEST_F(motBankTest, ReleasedMotionStaysUntilAPassAfterItsIdleTime)
{
    struct Case
    {
        const char* m_szName;
        bool m_bLookupBetween;
    };
    for (const Case& c : {Case{"untouched", false}, Case{"looked up at 5 s", true}})
    {
        m_iNow = 0;
        motActorMotionBank bank(Clock(), false);
        // A weak pointer, because a strong one would count as a user and stop the release. The
        // temporary returned by GetMotion is gone after this statement, which leaves only the
        // cache holding the motion.
        boost::weak_ptr<motActorMotion> watch = bank.GetMotion(Path("a/Walk.motion"));
        ASSERT_FALSE(watch.expired());
        m_iNow = 5000;
        if (c.m_bLookupBetween)
        {
            // The lookup restarts the idle time at 5000. Both strong pointers are temporaries, so
            // the motion is unheld again at the end of the statement.
            EXPECT_EQ(watch.lock(), bank.GetMotion(Path("a/walk.motion"))) << c.m_szName;
        }
        m_iNow = 8000;
        // The limit itself is not enough: exactly 8000 ms idle stays, 8001 ms goes.
        EXPECT_EQ(0u, bank.GetCache().PurgeOnce()) << c.m_szName;
        m_iNow = 8001;
        // After the lookup at 5000 the motion has been idle for only 3001 ms here and stays.
        EXPECT_EQ(c.m_bLookupBetween ? 0u : 1u, bank.GetCache().PurgeOnce()) << c.m_szName;
        EXPECT_EQ(!c.m_bLookupBetween, watch.expired()) << c.m_szName;
        // 8001 ms after the lookup at 5000, so the second case is released now. In the first case
        // the motion is already gone.
        m_iNow = 13001;
        bank.GetCache().PurgeOnce();
        EXPECT_TRUE(watch.expired()) << c.m_szName;
    }
}

TEST_F(motBankTest, HeldMotionIsNeverReleased)
{
    motActorMotionBank bank(Clock(), false);
    const motActorMotionPtr held = bank.GetMotion(Path("a/Walk.motion"));
    // Far past the 8000 ms limit, yet the pointer held above keeps the motion in the cache.
    m_iNow = 60000;
    EXPECT_EQ(0u, bank.GetCache().PurgeOnce());
    EXPECT_EQ(held, bank.GetMotion(Path("a/Walk.motion")));
}

TEST_F(motBankTest, IdleMotionsGoAHundredAPass)
{
    motActorMotionBank bank(Clock(), false);
    // Unique requests are needed to fill the cache, since shared ones would all end in one entry.
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(bank.GetMotion(Path("a/run.motion"), true));
    m_iNow = 9000;
    std::vector<size_t> released;
    for (int pass = 0; pass < 4; ++pass)
        released.push_back(bank.GetCache().PurgeOnce());
    // All 250 are idle at once, but a pass releases at most 100, so it takes three passes and the
    // fourth finds nothing.
    EXPECT_EQ((std::vector<size_t>{100, 100, 50, 0}), released);
}

TEST_F(motBankTest, MissingFileIsEmptyEveryTimeAndTriedAgain)
{
    motActorMotionBank bank(Clock(), false);
    EXPECT_FALSE(bank.GetMotion(Path("late.motion")));
    EXPECT_FALSE(bank.GetMotion(Path("late.motion")));
    // A failed load leaves no entry. That is why the file written next is found by the following
    // request.
    EXPECT_EQ(0u, bank.GetCache().GetKeptCount());
    Write("late.motion", 4.f);
    const motActorMotionPtr late = bank.GetMotion(Path("late.motion"));
    ASSERT_TRUE(late);
    EXPECT_EQ(4.f, late->GetNbFrames());
}

TEST_F(motBankTest, JobsLoadOnTheWorkersAndSignalEveryFile)
{
    ASSERT_TRUE(oxIsThreadingEnabled());
    // Declared before the bank and so destroyed after it, because the workers call into the
    // recorder until the bank's pool is done.
    BankSlotRecorder recorder;
    motActorMotionBank bank(Clock(), false);
    std::vector<motMotionLoadingJobPtr> jobs;
    // Sized in advance, since each job creation writes its connection into an existing element.
    std::vector<boost::signals2::connection> connections(3);
    const char* names[] = {"a/Walk.motion", "b/run.motion", "missing.motion"};
    for (int i = 0; i < 3; ++i)
        jobs.push_back(bank.CreateLoadingJob(
            Path(names[i]), [&recorder](const oxString& name) { recorder.Call(name); }, connections[i]));
    for (const motMotionLoadingJobPtr& job : jobs)
        EXPECT_TRUE(bank.QueueLoadingJob(job));
    ASSERT_TRUE(recorder.WaitFor(3));
    // Several workers may finish in any order, so both lists are sorted before comparing. All
    // three calls have arrived by now, so the list is read without its lock.
    std::sort(recorder.m_vNames.begin(), recorder.m_vNames.end());
    std::vector<std::string> expected;
    for (const char* name : names)
        expected.push_back(motTestPath(name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, recorder.m_vNames);
    for (const std::thread::id& id : recorder.m_vThreads)
        EXPECT_NE(std::this_thread::get_id(), id);
    // The loaded motions wait in the cache.
    EXPECT_EQ(2u, bank.GetCache().GetKeptCount());
    EXPECT_TRUE(bank.GetCache().Find(oxString("WALK")));
}

TEST_F(motBankTest, DisconnectedSlotIsNotCalled)
{
    BankSlotRecorder recorder;
    motActorMotionBank bank(Clock(), false);
    boost::signals2::connection connection;
    motMotionLoadingJobPtr job = bank.CreateLoadingJob(
        Path("a/Walk.motion"), [&recorder](const oxString& name) { recorder.Call(name); }, connection);
    connection.disconnect();
    // Run directly on the test's thread. The load succeeds and fills the cache even with nobody
    // listening.
    EXPECT_TRUE(job->Run());
    EXPECT_TRUE(recorder.m_vNames.empty());
    EXPECT_TRUE(bank.GetCache().Find(oxString("WALK")));
}

TEST_F(motBankTest, DestroyingTheBankRunsQueuedJobsBeforeTheCacheGoes)
{
    // The recorder and the counter live outside the block because the jobs still use them while
    // the bank is being destroyed.
    BankSlotRecorder recorder;
    std::atomic<int> cached{0};
    {
        motActorMotionBank bank(Clock(), false);
        // These go before the bank does, but destroying a plain boost connection does not
        // disconnect it, so the slots are still called.
        std::vector<boost::signals2::connection> connections(12);
        for (int i = 0; i < 12; ++i)
        {
            // Odd jobs load Walk and even ones run, six each. The slot captures the path by value
            // because this variable ends with the loop pass, possibly before the job runs.
            const oxString file = Path(i % 2 ? "a/Walk.motion" : "b/run.motion");
            motMotionLoadingJobPtr job = bank.CreateLoadingJob(
                file,
                [&, file](const oxString& name) {
                    // The cache is still there while the pool finishes its jobs.
                    if (bank.GetCache().Find(motActorMotionBank::MakeKey(file, false)))
                        ++cached;
                    recorder.Call(name);
                },
                connections[i]);
            bank.QueueLoadingJob(job);
        }
    }
    // The bank's destructor has returned, so no worker is left and exactly twelve calls must be
    // in, each having found its motion in the cache.
    EXPECT_EQ(12u, recorder.m_vNames.size());
    EXPECT_EQ(12, cached.load());
}
