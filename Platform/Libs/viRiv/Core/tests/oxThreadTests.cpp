// Locks, semaphores, events, controlled threads and the thread pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "oxCriticalSection.h"
#include "oxDialog.h"
#include "oxLog.h"
#include "oxNotificationObject.h"
#include "oxSharedLock.h"
#include "oxThread.h"
#include "oxThreadPool.h"

namespace
{
const u32 kLongWait = 10000; // only reached when something is broken

// Restores the process-wide threading switch.
struct ThreadingSwitch
{
    // The initialiser reads the old value before the body changes it; the other way round, the
    // destructor would restore the new one. Declared first in a test, the object is destroyed
    // last, so the switch goes back only after the pool is gone.
    explicit ThreadingSwitch(bool on) : m_bWas(oxIsThreadingEnabled()) { oxSetThreadingEnabled(on); }
    ~ThreadingSwitch() { oxSetThreadingEnabled(m_bWas); }
    bool m_bWas;
};

// Counts reports without printing them; assertion dialogs answer OK so every site keeps reporting.
struct QuietLog
{
    QuietLog()
    {
        log.SetDebugOutputSink([](void*, const char*) {}, nullptr);
        // The hook is set on the class, not on an object, so it would stay in place for later
        // tests if the destructor did not take it out again.
        oxDialog::SetAnswerHook([](void*, const oxDialogRequest&) { return oxEDialogAnswer_OK; }, nullptr);
    }
    ~QuietLog() { oxDialog::SetAnswerHook(nullptr, nullptr); }
    oxLog log;
};

// ---------------------------------------------------------------------------
// Critical section

TEST(CriticalSection, ReentrantAndExclusive)
{
    oxCriticalSection cs;
    cs.Enter();
    cs.Enter(); // the owner may enter again
    std::atomic<bool> otherGotIt{false};
    // The attempt must come from a second thread, since the owner's own TryEnter would succeed.
    // The section is held twice at this point, so both calls to Leave below are needed before the
    // third thread can get in.
    std::thread other([&] {
        if (cs.TryEnter())
        {
            otherGotIt = true;
            cs.Leave();
        }
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
    cs.Leave();
    cs.Leave();
    std::thread again([&] {
        otherGotIt = cs.TryEnter();
        if (otherGotIt)
            cs.Leave();
    });
    again.join();
    EXPECT_TRUE(otherGotIt);

    // Destroy and Create; entering a destroyed section recreates it.
    cs.Destroy();
    EXPECT_FALSE(cs.IsCreated());
    {
        oxCriticalSectionScope scope(cs);
        EXPECT_TRUE(cs.IsCreated());
    }
    cs.Create();
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
}

TEST(CriticalSection, ScopeGuardsACounter)
{
    oxCriticalSection cs;
    // A plain long, so concurrent increments could get lost without the section: four threads of
    // 10000 turns reliably reach 40000 only if each increment runs alone.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
            {
                OX_CRITICAL_SECTION_SCOPE(cs);
                ++counter;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

// ---------------------------------------------------------------------------
// Semaphore and event

TEST(NotificationObject, WaitsAndCounts)
{
    oxNotificationObject n;
    EXPECT_EQ(strncmp(n.GetName(), "NotifyMe", 8), 0);
    oxNotificationObject second;
    EXPECT_STRNE(n.GetName(), second.GetName());

    EXPECT_TRUE(n.Wait(0));     // a time-out is not a failed wait
    EXPECT_FALSE(n.TryWait(0)); // but TryWait tells them apart
    n.Notify();
    n.Notify();
    // Each raise counts on its own, so two of them let two waits through: the count goes 2, 1, 0.
    EXPECT_EQ(n.GetCount(), 2);
    EXPECT_TRUE(n.TryWait(0));
    EXPECT_TRUE(n.Wait());
    EXPECT_EQ(n.GetCount(), 0);

    for (int i = 0; i < 150; ++i)
        n.Notify();
    EXPECT_EQ(n.GetCount(), (s32)oxNotificationObject::E_MAX_COUNT); // raises beyond 100 are lost
}

// Two objects make a strict exchange: the worker raises its count before it answers, and the next
// request waits for that answer, so after round i the count is exactly i + 1.
TEST(NotificationObject, WakesAWaitingThread)
{
    oxNotificationObject request, answer;
    std::atomic<int> woken{0};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(request.Wait());
            ++woken;
            answer.Notify();
        }
    });
    for (int i = 0; i < 3; ++i)
    {
        request.Notify();
        ASSERT_TRUE(answer.TryWait(kLongWait));
        EXPECT_EQ(woken.load(), i + 1);
    }
    worker.join();
}

TEST(Event, ManualAndAutoReset)
{
    // The first argument chooses manual reset, the second the state at the start.
    oxEvent manual(true, false);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.IsSet()); // stays set
    manual.Reset();
    EXPECT_FALSE(manual.IsSet());

    oxEvent automatic(false, true);
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0)); // taken by the first wait

    // Either order works: if Set comes first, the event stays set until the wait takes it.
    std::thread setter([&] { automatic.Set(); });
    EXPECT_TRUE(automatic.Wait(kLongWait));
    setter.join();
}

// ---------------------------------------------------------------------------
// Shared lock

TEST(SharedLock, UnitsLimitHoldersAndExclusiveExcludesAll)
{
    const s32 units = 3;
    oxSharedLock lock(units);
    EXPECT_EQ(lock.GetAvailable(), units);

    std::atomic<int> shared{0}, maxShared{0}, exclusive{0};
    std::atomic<bool> overlap{false};
    // A reader first shows itself in shared and then looks at exclusive, while a writer does the
    // reverse. If both were inside together, at least one of them would see the other's count.
    auto reader = [&] {
        for (int i = 0; i < 2000; ++i)
        {
            lock.LockShared();
            const int now = ++shared;
            int seen = maxShared.load();
            // Raises the maximum without a lock. A failed exchange loads the present maximum into
            // seen, so the loop ends once that is at least now: with now 2 and a stored 3 nothing
            // is written.
            while (now > seen && !maxShared.compare_exchange_weak(seen, now))
            {}
            if (exclusive.load() != 0)
                overlap = true;
            // The count goes down before the unlock; afterwards, a writer already let in could
            // still see this reader and report an overlap that never was.
            --shared;
            lock.UnlockShared();
        }
    };
    auto writer = [&] {
        for (int i = 0; i < 300; ++i)
        {
            lock.LockExclusive();
            ++exclusive;
            if (shared.load() != 0)
                overlap = true;
            --exclusive;
            lock.UnlockExclusive();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back(reader);
    threads.emplace_back(writer);
    threads.emplace_back(writer);
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(overlap);
    EXPECT_LE(maxShared.load(), units);
    EXPECT_EQ(lock.GetAvailable(), units);

    // The exclusive owner may enter again and take shared units meanwhile.
    lock.LockExclusive();
    lock.LockExclusive();
    lock.AcquireShared();
    // The nested shared hold takes one of the three units, leaving 2, although the same thread
    // owns the lock exclusively. Both exclusive holds are then given back one by one.
    EXPECT_EQ(lock.GetAvailable(), units - 1);
    lock.ReleaseShared();
    lock.UnlockExclusive();
    lock.UnlockExclusive();
}

// ---------------------------------------------------------------------------
// Controlled threads

class TickThread : public oxThreadCtrl
{
public:
    bool OnStart() override
    {
        ++m_iStarts;
        return m_bStartOk;
    }
    bool OnTick() override
    {
        // The local copy n keeps both tests on the same tick. The count goes on over several runs,
        // since nothing here sets it back.
        const int n = ++m_iTicks;
        if (n == m_iTickLimit)
            m_Ticked.Set();
        // With m_iStopAfter 3, ticks 1 and 2 answer true and tick 3 answers false; with 0 the
        // thread runs until it is stopped.
        return m_iStopAfter == 0 || n < m_iStopAfter;
    }
    void OnStop() override { ++m_iStops; }

    bool m_bStartOk = true;
    int m_iStopAfter = 0; // OnTick says no at this tick (0: never)
    int m_iTickLimit = 3; // m_Ticked is set at this tick
    std::atomic<int> m_iStarts{0}, m_iTicks{0}, m_iStops{0};
    oxEvent m_Ticked{true, false};
};

// OnStop pairs only with a start that succeeded: after OnStart answers false, neither OnTick nor
// OnStop is called, yet Create itself has returned true and the object goes back to its
// initialised state.
TEST(ThreadCtrl, FailedStartNeverTicks)
{
    TickThread t;
    t.m_bStartOk = false;
    ASSERT_TRUE(t.Create("NoStart", 0, 1));
    EXPECT_TRUE(t.WaitForStopped(kLongWait));
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetStatus(), oxThreadCtrl::E_THREAD_INITIALIZED);
    t.Stop(kLongWait);
    EXPECT_EQ(t.m_iStarts.load(), 1);
    EXPECT_EQ(t.m_iTicks.load(), 0);
    EXPECT_EQ(t.m_iStops.load(), 0);
}

TEST(ThreadCtrl, TickSayingNoStopsTheThread)
{
    TickThread t;
    t.m_iStopAfter = 3;
    ASSERT_TRUE(t.Create("Ticker", 0, 1));
    EXPECT_TRUE(t.WaitForStopped(kLongWait));
    EXPECT_EQ(t.m_iTicks.load(), 3); // never called again after answering false
    EXPECT_EQ(t.m_iStops.load(), 1);
    EXPECT_EQ(t.GetStatus(), oxThreadCtrl::E_THREAD_INITIALIZED);
    t.Stop(kLongWait);

    // Initialised again: it may be created once more.
    t.m_iStopAfter = 0;
    // m_iTicks stands at 3 here, so m_iStopAfter had to go back to 0; with 3 left in place the
    // first new tick, number 4, would end the thread.
    ASSERT_TRUE(t.Create("Ticker", 0, 1));
    ASSERT_TRUE(t.m_Ticked.Wait(kLongWait));
    t.Stop(kLongWait);
    EXPECT_EQ(t.m_iStarts.load(), 2);
    EXPECT_EQ(t.m_iStops.load(), 2);
}

class SelfStopThread : public TickThread
{
public:
    bool OnTick() override
    {
        ++m_iTicks;
        Stop(0); // asks from inside; must not try to join itself
        // Answers true so that the end of the thread can come only from the request made by Stop.
        return true;
    }
};

TEST(ThreadCtrl, StopFromInsideOnlyRequests)
{
    SelfStopThread t;
    ASSERT_TRUE(t.Create("SelfStop", 0, 1));
    EXPECT_TRUE(t.WaitForStopped(kLongWait));
    EXPECT_EQ(t.m_iTicks.load(), 1);
    EXPECT_EQ(t.m_iStops.load(), 1);
    t.Stop(kLongWait);
}

TEST(ThreadCtrl, RunsUntilStoppedAndRefusesASecondCreate)
{
    QuietLog quiet;
    TickThread t;
    ASSERT_TRUE(t.Create("PeriodicWorkerThread", 5, 1));
    // The third tick proves that OnStart is over and the thread is running before its state is
    // read.
    ASSERT_TRUE(t.m_Ticked.Wait(kLongWait));
    EXPECT_TRUE(t.IsRunning());
    EXPECT_EQ(t.GetStatus(), oxThreadCtrl::E_THREAD_RUNNING);
    EXPECT_EQ(t.GetPriority(), 5);
    EXPECT_NE(t.GetThreadId(), 0u);
    char name[32];
    t.GetThreadName(name, sizeof(name));
    EXPECT_STREQ(name, "PeriodicWorkerT"); // cut to 15 characters

    EXPECT_FALSE(t.Create("Again", 0, 1));
    EXPECT_EQ(quiet.log.GetAssertCount(), 1u);

    t.Stop(kLongWait);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetStatus(), oxThreadCtrl::E_THREAD_INITIALIZED);
    EXPECT_EQ(t.m_iStops.load(), 1);
    const int ticks = t.m_iTicks.load();
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(t.m_iTicks.load(), ticks); // joined: nothing ticks any more
}

// ---------------------------------------------------------------------------
// Thread pool

class RecordJob : public oxJob
{
public:
    RecordJob(int id, std::vector<int>* order, std::mutex* lock, oxEvent* gate = nullptr)
        : m_iId(id)
        , m_pOrder(order)
        , m_pLock(lock)
        , m_pGate(gate)
    {}
    bool Run() override
    {
        // The wait comes before the lock is taken, so a job held at the gate does not keep other
        // jobs from recording theirs.
        if (m_pGate)
            m_pGate->Wait(kLongWait);
        std::lock_guard<std::mutex> guard(*m_pLock);
        m_pOrder->push_back(m_iId);
        m_RunOn = std::this_thread::get_id();
        return true;
    }
    int m_iId;
    std::vector<int>* m_pOrder;
    std::mutex* m_pLock;
    oxEvent* m_pGate;
    std::thread::id m_RunOn;
};

TEST(ThreadPool, OneWorkerRunsJobsInOrder)
{
    ThreadingSwitch on(true);
    // These locals stand before the pool, so they are destroyed after it and outlive the jobs that
    // point to them.
    std::vector<int> order;
    std::mutex lock;
    oxEvent gate(true, false);
    oxThreadPool pool("Fifo", 1);
    // The first job holds the worker until every other job is queued behind it.
    ASSERT_TRUE(pool.AddJob(oxJobPtr(new RecordJob(0, &order, &lock, &gate))));
    const int count = 250; // more than the queue's reserve and the semaphore's maximum
    for (int i = 1; i < count; ++i)
        ASSERT_TRUE(pool.AddJob(oxJobPtr(new RecordJob(i, &order, &lock))));
    EXPECT_GT(pool.GetPendingCount(), 1);
    // The gate must open before Drain, which waits for the queued jobs, the held one included.
    gate.Set();
    pool.Drain();
    EXPECT_EQ(pool.GetPendingCount(), 0);
    ASSERT_EQ((int)order.size(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(order[i], i);
}

TEST(ThreadPool, DrainRefusesJobsUntilResume)
{
    ThreadingSwitch on(true);
    std::vector<int> order;
    std::mutex lock;
    oxThreadPool pool("Drainer", 2);
    ASSERT_TRUE(pool.AddJob(oxJobPtr(new RecordJob(1, &order, &lock))));
    pool.Drain();
    EXPECT_FALSE(pool.IsAccepting());
    EXPECT_EQ(order.size(), 1u); // Drain returned only after the job ran

    // Kept in a local pointer so that its use count can show whether the pool still holds the job.
    boost::shared_ptr<RecordJob> refused(new RecordJob(2, &order, &lock));
    EXPECT_FALSE(pool.AddJob(refused));
    pool.Resume();
    EXPECT_TRUE(pool.AddJob(oxJobPtr(new RecordJob(3, &order, &lock))));
    pool.Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 3})); // the refused job never ran
    EXPECT_EQ(refused.use_count(), 1);          // and the pool kept no reference
}

TEST(ThreadPool, ThreadingOffRunsJobsOnTheCaller)
{
    ThreadingSwitch off(false);
    std::vector<int> order;
    std::mutex lock;
    oxThreadPool pool("Inline", 3);
    for (int i = 0; i < 5; ++i)
    {
        boost::shared_ptr<RecordJob> job(new RecordJob(i, &order, &lock));
        ASSERT_TRUE(pool.AddJob(job));
        ASSERT_EQ((int)order.size(), i + 1); // ran before AddJob returned
        EXPECT_EQ(job->m_RunOn, std::this_thread::get_id());
    }
    EXPECT_EQ(pool.GetPendingCount(), 0);
    pool.Drain();
    // Drain closes the pool to new jobs in this mode too: job 9 is refused and not run on the
    // caller.
    EXPECT_FALSE(pool.AddJob(oxJobPtr(new RecordJob(9, &order, &lock))));
    EXPECT_EQ(order.size(), 5u);
}

TEST(ThreadPool, WorkerNames)
{
    const struct
    {
        const char* pool;
        s32 workers;
        // The suffix _worker and the index follow the pool name, and the result is cut to 15
        // characters. MeshAsyncLoadingPool is too long for that, so its two workers end up with
        // the same name.
        std::vector<std::string> names;
    } cases[] = {
        {"Loader", 3, {"Loader_worker0", "Loader_worker1", "Loader_worker2"}},
        {"MeshAsyncLoadingPool", 2, {"MeshAsyncLoadin", "MeshAsyncLoadin"}},
        {"rzCurl", 1, {"rzCurl_worker0"}},
    };
    for (const auto& c : cases)
    {
        oxThreadPool pool(c.pool, c.workers);
        ASSERT_EQ(pool.GetWorkerCount(), c.workers);
        for (s32 i = 0; i < c.workers; ++i)
        {
            char name[32];
            pool.GetWorkerThreadName(i, name, sizeof(name));
            EXPECT_EQ(name, c.names[i]) << c.pool << " " << i;
        }
    }
}

class CountJob : public oxJob
{
public:
    explicit CountJob(std::atomic<int>* counter) : m_pCounter(counter) {}
    bool Run() override
    {
        ++*m_pCounter;
        return true;
    }
    std::atomic<int>* m_pCounter;
};

TEST(ThreadPool, ManyWorkersRunEveryJobOnceAndStopFinishesTheQueue)
{
    ThreadingSwitch on(true);
    // Atomic, since four workers raise it at once. A lost job would show as a total too low, a job
    // run twice as one too high.
    std::atomic<int> counter{0};
    {
        oxThreadPool pool("Many", 4);
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE(pool.AddJob(oxJobPtr(new CountJob(&counter))));
        pool.Drain();
        EXPECT_EQ(counter.load(), 1000);
        pool.Resume();
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(pool.AddJob(oxJobPtr(new CountJob(&counter))));
        // The destructor stops the pool after the queued jobs have run.
    }
    EXPECT_EQ(counter.load(), 1300);

    oxThreadPool stopped("Stopped", 2);
    stopped.Stop();
    // Stop is final where Drain is not: the workers are gone and Resume does not open the pool
    // again.
    EXPECT_EQ(stopped.GetWorkerCount(), 0);
    EXPECT_FALSE(stopped.AddJob(oxJobPtr(new CountJob(&counter))));
    stopped.Resume(); // a stopped pool stays closed
    EXPECT_FALSE(stopped.AddJob(oxJobPtr(new CountJob(&counter))));
    EXPECT_EQ(counter.load(), 1300);
}

TEST(ThreadPool, NullJobIsRefusedWithAnAssertion)
{
    QuietLog quiet;
    oxThreadPool pool("Null", 1);
    EXPECT_FALSE(pool.AddJob(oxJobPtr()));
    EXPECT_EQ(quiet.log.GetAssertCount(), 1u);
    EXPECT_EQ(pool.GetPendingCount(), 0);
}
} // namespace
