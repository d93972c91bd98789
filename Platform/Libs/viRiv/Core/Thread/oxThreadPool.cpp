/*
 * Hands jobs from one queue to a fixed set of worker threads. AddJob counts the job as pending,
 * queues it and raises a semaphore; a woken worker empties the queue before it waits again. With
 * threading switched off or no workers, the job runs on the caller's thread instead. Drain closes
 * the intake and waits until pending is 0, Resume reopens it, and Stop closes it for good and
 * joins the workers.
 */
#include "oxThreadPool.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxNotificationObject.h"
#include "oxThread.h"

struct oxThreadPool::State
{
    std::string name;
    // Jobs queued or still running; those run on the caller's thread are not counted.
    std::atomic<s32> pending{0};
    std::vector<std::thread> workers;
    std::vector<oxJobPtr> queue; // front is the oldest job
    size_t head = 0;             // index of the next job to run
    oxNotificationObject wakeUp;
    std::atomic<bool> accepting{true};
    std::atomic<bool> stopping{false};
    oxCriticalSection lock;

    // Drain and Stop wait here until pending reaches 0.
    std::mutex idleMutex;
    std::condition_variable idle;
};

oxThreadPool::oxThreadPool(const char* name, s32 workerCount) : m_pState(new State)
{
    m_pState->name = name ? name : "";
    m_pState->queue.reserve(E_QUEUE_RESERVE);
    for (s32 i = 0; i < workerCount; ++i)
    {
        try
        {
            m_pState->workers.emplace_back([this] { WorkerMain(); });
        }
        catch (...)
        {
            OX_ERROR("CORE", "oxThreadPool: can't start worker %d of pool %s", (int)i, m_pState->name.c_str());
            // The pool goes on with the workers it has; with none, AddJob runs the jobs itself.
            break;
        }
        char threadName[64];
        snprintf(threadName, sizeof(threadName), "%s_worker%d", m_pState->name.c_str(), (int)i);
        // A pool named "Loader" gives "Loader_worker0", which fits; "Streaming_worker0" has 17
        // characters and loses its number.
        threadName[15] = 0; // the system keeps 15 characters
        pthread_setname_np(m_pState->workers.back().native_handle(), threadName);
    }
}

oxThreadPool::~oxThreadPool()
{
    Stop();
    delete m_pState;
}

bool oxThreadPool::AddJob(const oxJobPtr& job)
{
    bool runHere = false;
    {
        // Accepting is read under the lock that Drain and Stop change it under,
        // so a job is never queued behind a pool that has stopped.
        oxCriticalSectionScope guard(m_pState->lock);
        if (!m_pState->accepting.load())
            return false;
        if (!job)
        {
            OX_ASSERT(job && job.get(), "CORE", "Thread pool job is undefined !");
            return false;
        }
        runHere = !oxIsThreadingEnabled() || m_pState->workers.empty();
        if (!runHere)
        {
            // Counted under the lock before a worker can take the job, so pending can't read 0
            // while it is queued.
            m_pState->pending.fetch_add(1);
            m_pState->queue.push_back(job);
        }
    }
    // The lock is released by now, so a job run here doesn't block workers or other callers.
    if (runHere)
        job->Run();
    else
        m_pState->wakeUp.Notify();
    return true;
}

void oxThreadPool::WorkerMain()
{
    for (;;)
    {
        // Units and jobs needn't match. A raise lost at the semaphore's maximum does no harm, as
        // the units already there wake workers that empty the queue, and a surplus unit just finds
        // it empty.
        if (!m_pState->wakeUp.Wait())
            return;
        for (;;)
        {
            oxJobPtr job;
            {
                oxCriticalSectionScope guard(m_pState->lock);
                std::vector<oxJobPtr>& queue = m_pState->queue;
                if (m_pState->head >= queue.size())
                    break;
                // The swap leaves an empty pointer in the slot, so the queue doesn't keep a
                // finished job alive until it is compacted.
                job.swap(queue[m_pState->head++]);
                // Compact once the taken slots outnumber the waiting ones, keeping the order.
                if (m_pState->head == queue.size())
                {
                    queue.clear();
                    m_pState->head = 0;
                }
                else if (m_pState->head > E_QUEUE_RESERVE && m_pState->head * 2 > queue.size())
                {
                    queue.erase(queue.begin(), queue.begin() + (ptrdiff_t)m_pState->head);
                    m_pState->head = 0;
                }
            }
            job->Run();
            // Released before pending falls, so no worker still holds a job once Drain returns.
            job.reset();
            if (m_pState->pending.fetch_sub(1) == 1)
            {
                // Without this mutex, the notification could fall between a waiter's test of
                // pending and its sleep, and be missed.
                std::lock_guard<std::mutex> idleGuard(m_pState->idleMutex);
                m_pState->idle.notify_all();
            }
        }
        // Tested only once the queue is empty, so jobs accepted before Stop still run.
        if (m_pState->stopping.load())
            return;
    }
}

void oxThreadPool::Drain()
{
    {
        oxCriticalSectionScope guard(m_pState->lock);
        m_pState->accepting.store(false);
    }
    std::unique_lock<std::mutex> lock(m_pState->idleMutex);
    // Must not be called from a job of this pool, whose own count would keep pending above 0.
    m_pState->idle.wait(lock, [this] { return m_pState->pending.load() <= 0; });
}

void oxThreadPool::Resume()
{
    oxCriticalSectionScope guard(m_pState->lock);
    if (!m_pState->stopping.load())
        m_pState->accepting.store(true);
}

void oxThreadPool::Stop()
{
    {
        oxCriticalSectionScope guard(m_pState->lock);
        m_pState->accepting.store(false);
        m_pState->stopping.store(true);
    }
    // A worker needs at most one more unit to leave, since it tests stopping before waiting again.
    for (size_t i = 0; i < m_pState->workers.size(); ++i)
        m_pState->wakeUp.Notify();
    {
        std::unique_lock<std::mutex> lock(m_pState->idleMutex);
        m_pState->idle.wait(lock, [this] { return m_pState->pending.load() <= 0 || m_pState->workers.empty(); });
    }
    for (std::thread& worker : m_pState->workers)
        if (worker.joinable())
            worker.join();
    // A second Stop, such as the destructor's after an explicit one, finds no workers and passes
    // straight through.
    m_pState->workers.clear();
    oxCriticalSectionScope guard(m_pState->lock);
    m_pState->queue.clear();
    m_pState->head = 0;
    m_pState->pending.store(0);
}

s32 oxThreadPool::GetPendingCount() const { return m_pState->pending.load(); }

s32 oxThreadPool::GetWorkerCount() const { return (s32)m_pState->workers.size(); }

bool oxThreadPool::IsAccepting() const { return m_pState->accepting.load(); }

const char* oxThreadPool::GetName() const { return m_pState->name.c_str(); }

void oxThreadPool::GetWorkerThreadName(s32 index, char* buffer, u32 size) const
{
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    if (index < 0 || index >= (s32)m_pState->workers.size())
        return;
    char name[16] = {};
    std::thread& worker = m_pState->workers[index];
    if (worker.joinable() && pthread_getname_np(worker.native_handle(), name, sizeof(name)) == 0)
        snprintf(buffer, size, "%s", name);
}
