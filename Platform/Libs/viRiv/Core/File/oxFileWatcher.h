#pragma once
// Tells resources when the file they were loaded from changes, so they can reload.
//
// A subscriber connects a callback to a file path ("Data/Textures/X.dds") or to an
// extension ("*.dds" or ".dds") and keeps the connection; disconnecting it ends the
// subscription. Changed names are queued (NotifyChange, from any thread) and handed
// to the matching callbacks by Dispatch, each queued name once.
//
// Folders given to WatchFolder are watched on disk (inotify); PollDisk queues the
// names of files written or moved into them, in the form path subscriptions use
// (lower case, '\' separators). Update = PollDisk + Dispatch, once a frame.
#include <string>

#include <boost/function.hpp>

#include "oxGlobals.h"
#include "oxPath.h"
#include "oxSignalsFwd.h"
#include "oxString.h"
#include "oxVector.h"

class oxCriticalSection;
class oxFileWatch;

class oxFileWatcher : public oxGlobalObject
{
public:
    enum : u32
    {
        E_WATCH_PATH = 0,
        E_WATCH_EXTENSION = 1,
    };

    typedef boost::function<void(const oxString&)> Callback;

    // The instance, created on first request and destroyed with the core's global objects.
    static oxFileWatcher* GetInstance();

    oxFileWatcher();
    ~oxFileWatcher() override;
    oxFileWatcher(const oxFileWatcher&) = delete;
    oxFileWatcher& operator=(const oxFileWatcher&) = delete;

    boost::signals2::connection Connect(const oxString& pattern, const Callback& callback);
    void NotifyChange(const oxString& name);
    // Calls the callbacks of every queued name, in ascending order ignoring case. Names
    // queued by a callback wait for the next dispatch.
    void Dispatch();
    // Calls the callbacks that match one name.
    void Notify(const oxString& name);

    // Watches a folder on disk (and its sub-folders when recursive, new ones included).
    bool WatchFolder(const oxString& folder, oxEPathType type = 0, bool recursive = true);
    // Reads the disk events that are waiting and queues their names; returns how many names.
    u32 PollDisk();
    // Blocks until disk events wait or the timeout passes; true when some wait.
    bool WaitForDiskEvents(s32 timeoutMs);
    void Update();

    u32 GetWatchCount() const { return (u32)m_Watches.size(); }
    u32 GetPendingCount();
    // Pattern text and kind of a watch (tests, debug views).
    const oxString& GetWatchPattern(u32 index) const;
    u32 GetWatchKind(u32 index) const;

private:
    struct Pending;
    struct Disk;

    bool AddDiskWatch(const std::string& diskPath, const oxString& folder, bool recursive);

    oxVector<oxFileWatch*> m_Watches;
    Pending* m_pPending;
    oxCriticalSection* m_pLock;
    Disk* m_pDisk;

    static oxFileWatcher* s_pInstance;
};
