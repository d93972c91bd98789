#pragma once
// Named set of worker threads running oxJob objects in first-in, first-out
// order. With the threading switch off (oxSetThreadingEnabled) every job runs
// at once on the caller's thread.
#include <boost/shared_ptr.hpp>

#include "oxTypes.h"

class oxJob
{
public:
    virtual ~oxJob() = default;
    virtual bool Run() = 0;
};

typedef boost::shared_ptr<oxJob> oxJobPtr;

class oxThreadPool
{
public:
    enum
    {
        E_QUEUE_RESERVE = 100
    };

    oxThreadPool(const char* name, s32 workerCount);
    virtual ~oxThreadPool();
    oxThreadPool(const oxThreadPool&) = delete;
    oxThreadPool& operator=(const oxThreadPool&) = delete;

    // False (and the job dropped) when the pool is not accepting; true once the job
    // is queued, or, with threading off, after it has run on the calling thread.
    bool AddJob(const oxJobPtr& job);
    // Stops accepting and waits until every queued and running job is done.
    void Drain();
    // Accepts jobs again after Drain.
    void Resume();
    // Ends the pool for good: runs what is queued, then joins every worker.
    void Stop();

    s32 GetPendingCount() const;
    s32 GetWorkerCount() const;
    bool IsAccepting() const;
    const char* GetName() const;
    // The system name of a worker thread ("<name>_worker<i>" cut to 15 characters), empty when none.
    void GetWorkerThreadName(s32 index, char* buffer, u32 size) const;

private:
    struct State;
    State* m_pState;

    void WorkerMain();
};
