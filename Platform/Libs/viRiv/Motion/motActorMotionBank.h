#pragma once
// The single place actor motions are obtained from. One loaded motion is shared by every user
// of its file title (upper case); the cache "MotionCache" keeps it for a while after its last
// user let it go. Motions can be loaded on the pool "MotionAsyncLoadingPool" (3 workers),
// each job signalling its requester on the worker. The engine bank makes the bank when the 3D
// engine starts and destroys it at shutdown.
#include <functional>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "motActorMotion.h"
#include "oxControlledCache.h"
#include "oxThreadPool.h"

class motActorMotionBank;

// Loads one motion into the bank's cache, then signals the file name, loaded or not.
class motMotionLoadingJob : public oxJob
{
public:
    typedef boost::signals2::signal<void(const oxString&)> CompletionSignal;

    motMotionLoadingJob(const oxString& fileName, motActorMotionBank& bank);
    bool Run() override;

    const oxString& GetFileName() const { return m_FileName; }
    CompletionSignal& GetCompletionSignal() { return m_Completion; }

private:
    oxString m_FileName;
    motActorMotionBank* m_pBank;
    CompletionSignal m_Completion;
};
typedef boost::shared_ptr<motMotionLoadingJob> motMotionLoadingJobPtr;

class motActorMotionBank
{
public:
    typedef oxControlledCache<motActorMotion> Cache;
    typedef std::function<void(const oxString&)> Slot;
    enum : s32
    {
        k_WorkerCount = 3
    };

    // A null clock takes the core's; startPurgeThread false leaves passes to PurgeOnce.
    explicit motActorMotionBank(Cache::Clock clock = Cache::Clock(), bool startPurgeThread = true);
    ~motActorMotionBank();
    motActorMotionBank(const motActorMotionBank&) = delete;
    motActorMotionBank& operator=(const motActorMotionBank&) = delete;

    // Runs what is queued, then joins the workers; the bank takes no more jobs.
    void Destroy();
    oxThreadPool& GetPool() { return m_Pool; }
    Cache& GetCache() { return m_Cache; }

    // The motion of the file, loaded on this thread when it is not cached; empty when the file
    // cannot be read (nothing is cached, the next call tries again). unique gives a private copy.
    motActorMotionPtr GetMotion(const oxString& fileName, bool unique = false);
    // A job for the file with the slot connected; connection lets the requester disconnect.
    motMotionLoadingJobPtr CreateLoadingJob(const oxString& fileName, const Slot& slot,
                                            boost::signals2::connection& connection);
    bool QueueLoadingJob(const oxJobPtr& job);

    // The upper-case file title, made unique on request.
    static oxString MakeKey(const oxString& fileName, bool unique);
    // The name followed by "(n)", n rising over the process.
    static oxString MakeUniqueName(const oxString& name);

    // Loads the motion and caches it under the key when no live one is there.
    motActorMotionPtr LoadAndInsert(const oxString& key, const oxString& fileName);

private:
    // The pool goes first: declared after the cache, and stopped by Destroy.
    Cache m_Cache;
    oxThreadPool m_Pool;
};

// Fills the engine bank's links with this library's maker and destroyer; called where the
// engine is created.
void motInstallEngineBankLinks();
void motRemoveEngineBankLinks();
