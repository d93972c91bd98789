/*
 * Turns file changes into callbacks for subscribers who asked for one path or one extension.
 * Changes arrive either through NotifyChange or from inotify, which PollDisk drains, and both end
 * up in one set of pending names. Dispatch empties that set and hands each name to Notify, which
 * fires the signals of the matching watches. WatchFolder has to succeed once before the disk side
 * yields anything, and Update runs a poll followed by a dispatch. One lock covers the pending
 * names, the watches and the disk state; it must be re-entrant, since Dispatch holds it while
 * Notify takes it again.
 */
#include "oxFileWatcher.h"

#include <boost/signals2/connection.hpp>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include <boost/signals2.hpp>

#include "oxCriticalSection.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSTLAllocator.h"

// One subscription pattern and everyone subscribed to it.
class oxFileWatch
{
public:
    oxFileWatch(const oxString& pattern, u32 kind) : m_strPattern(pattern), m_uKind(kind) {}

    oxString m_strPattern;
    u32 m_uKind;
    boost::signals2::signal<void(const oxString&)> m_Signal;
};

// Changes waiting for the next Dispatch. Being a set, it merges repeated reports of a file, even
// if they differ only in case, so subscribers hear of it once per dispatch.
struct oxFileWatcher::Pending
{
    struct LessNoCase
    {
        bool operator()(const oxString& a, const oxString& b) const { return a.LessNoCase(b); }
    };
    typedef std::set<oxString, LessNoCase, oxSTLAllocator<oxString>> Names;
    Names m_Names;
};

struct oxFileWatcher::Disk
{
    struct Folder
    {
        oxString m_strName;  // as the caller named it, sub-folders appended
        std::string m_sPath; // system path
        bool m_bRecursive;
    };
    // Keyed by the inotify watch descriptor, the only thing an event carries to tell which folder
    // it came from.
    typedef std::unordered_map<int, Folder, std::hash<int>, std::equal_to<int>,
                               oxSTLAllocator<std::pair<const int, Folder>>>
        Folders;

    // Stays -1 until the first WatchFolder call opens it; PollDisk and WaitForDiskEvents return
    // early while it is negative.
    int m_iFd = -1;
    Folders m_Folders;
    // Names of files found in folders that appeared while watching, queued with the events.
    oxVector<oxString> m_Found;
};

oxFileWatcher* oxFileWatcher::s_pInstance = nullptr;

namespace
{
std::mutex s_InstanceMutex;

bool IsFolder(const std::string& path)
{
    // stat follows links, so a link to a folder is accepted here, unlike the lstat used when
    // walking entries.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Entries of a folder that are folders (not followed through links) or regular files.
template <class F>
void ForEachEntry(const std::string& path, F&& visit)
{
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
    {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, ".."))
            continue;
        struct stat st;
        const std::string child = path + "/" + entry->d_name;
        // lstat reports a link as a link, so it matches neither test below. This keeps a recursive
        // walk from looping through a link that points back to a parent.
        if (lstat(child.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            visit(entry->d_name, true);
        else if (S_ISREG(st.st_mode))
            visit(entry->d_name, false);
    }
    closedir(dir);
}
} // namespace

oxFileWatcher* oxFileWatcher::GetInstance()
{
    std::lock_guard<std::mutex> guard(s_InstanceMutex);
    if (!s_pInstance)
    {
        s_pInstance = OX_NEW(0) oxFileWatcher;
        oxGlobals::Register(s_pInstance);
    }
    return s_pInstance;
}

oxFileWatcher::oxFileWatcher()
    : m_pPending(OX_NEW(0) Pending)
    , m_pLock(OX_NEW(0) oxCriticalSection)
    , m_pDisk(OX_NEW(0) Disk)
{}

oxFileWatcher::~oxFileWatcher()
{
    {
        // The instance mutex is released before m_pLock is taken, so the two are not held together
        // here.
        std::lock_guard<std::mutex> guard(s_InstanceMutex);
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }
    m_pLock->Enter();
    // Closing the inotify descriptor also removes every kernel watch added through it.
    if (m_pDisk->m_iFd >= 0)
        close(m_pDisk->m_iFd);
    OX_DELETE(m_pDisk);
    m_pDisk = nullptr;
    for (oxFileWatch* watch : m_Watches)
        OX_DELETE(watch); // its signal disconnects what is still connected
    m_Watches.clear();
    OX_DELETE(m_pPending);
    m_pPending = nullptr;
    // Must be released before the next line deletes the lock itself.
    m_pLock->Leave();
    OX_DELETE(m_pLock);
}

// Reduces the pattern to a key and joins an existing watch when kind and key agree, ignoring case.
// "*.txt" and ".txt" both become the extension key "txt" and share one signal, while "data/a.txt"
// is cleaned and kept as a path.
boost::signals2::connection oxFileWatcher::Connect(const oxString& pattern, const Callback& callback)
{
    const char* text = pattern.c_str();
    oxString key;
    u32 kind;
    if (text[0] == '*' && text[1] == '.')
    {
        key = text + 2;
        kind = E_WATCH_EXTENSION;
    }
    else if (text[0] == '.')
    {
        key = text + 1;
        kind = E_WATCH_EXTENSION;
    }
    else
    {
        oxFileFunc::CleanPathCopy(key, pattern);
        kind = E_WATCH_PATH;
    }

    // Locked so that a subscription made while another thread dispatches is safe.
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    oxFileWatch* found = nullptr;
    for (oxFileWatch* watch : m_Watches)
        if (watch->m_uKind == kind && watch->m_strPattern.EqualsNoCase(key))
        {
            found = watch;
            break;
        }
    if (!found)
    {
        found = OX_NEW(0) oxFileWatch(key, kind);
        m_Watches.push_back(found);
    }
    return found->m_Signal.connect(callback);
}

void oxFileWatcher::NotifyChange(const oxString& name)
{
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    m_pPending->m_Names.insert(name);
}

u32 oxFileWatcher::GetPendingCount()
{
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    return (u32)m_pPending->m_Names.size();
}

void oxFileWatcher::Dispatch()
{
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    // Taken out first: a callback may queue names (or dispatch) on this thread.
    Pending::Names names;
    names.swap(m_pPending->m_Names);
    for (const oxString& name : names)
        Notify(name);
}

// Runs callbacks on the calling thread with the lock held, so a slow callback blocks other threads
// that use the watcher. Path watches compare the name as given, so it must already be in the form
// CleanPathCopy produces.
void oxFileWatcher::Notify(const oxString& name)
{
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    const oxString extension = oxFileFunc::GetExtension(name);
    // Watches added by a callback take part from the next name on.
    const size_t count = m_Watches.size();
    // Indexed rather than iterated because a callback may call Connect, and the push_back there
    // can reallocate m_Watches.
    for (size_t i = 0; i < count; ++i)
    {
        oxFileWatch* watch = m_Watches[i];
        const bool fire = watch->m_uKind == E_WATCH_PATH ? watch->m_strPattern.EqualsNoCase(name)
                                                         : watch->m_strPattern.EqualsNoCase(extension);
        if (fire)
            watch->m_Signal(name);
    }
}

const oxString& oxFileWatcher::GetWatchPattern(u32 index) const
{
    static const oxString s_Empty;
    OX_ASSERT(index < m_Watches.size(), "CORE", "oxFileWatcher::GetWatchPattern: index %u out of range", index);
    return index < m_Watches.size() ? m_Watches[index]->m_strPattern : s_Empty;
}

u32 oxFileWatcher::GetWatchKind(u32 index) const
{
    OX_ASSERT(index < m_Watches.size(), "CORE", "oxFileWatcher::GetWatchKind: index %u out of range", index);
    // A bad index gives the same value as a real path watch, so the result alone can't reveal it.
    return index < m_Watches.size() ? m_Watches[index]->m_uKind : E_WATCH_PATH;
}

bool oxFileWatcher::WatchFolder(const oxString& folder, oxEPathType type, bool recursive)
{
    std::string path;
    if (!oxFileFunc::GetDiskPath(folder, type, path) || !IsFolder(path))
    {
        OX_ERROR("CORE", "oxFileWatcher::WatchFolder: <%s> is not a folder", folder.c_str());
        return false;
    }
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    if (m_pDisk->m_iFd < 0)
    {
        // Non-blocking is essential: PollDisk reads until nothing is left, and would otherwise
        // hang there holding the lock.
        m_pDisk->m_iFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_pDisk->m_iFd < 0)
        {
            OX_ERROR("CORE", "oxFileWatcher::WatchFolder: change notification unavailable (%s)", strerror(errno));
            return false;
        }
    }
    oxString name = folder;
    const u32 length = name.GetLength();
    // Event names are joined with "/", so "data/" is cut to "data" to give "data/a.txt" and not
    // "data//a.txt". A lone "/" is kept.
    if (length > 1 && (name[length - 1] == '/' || name[length - 1] == '\\'))
        name.Erase(length - 1, 1);
    // Remembers how many found names were already queued. With 2 waiting and 5 added by the scan,
    // the resize drops just those 5.
    const size_t found = m_pDisk->m_Found.size();
    const bool ok = AddDiskWatch(path, name, recursive);
    m_pDisk->m_Found.resize(found); // files already there are not changes
    return ok;
}

// The watch is added before the folder is listed, so a file written in between is caught by the
// event, the listing or both; the pending set merges the double. The result covers this folder
// only: a sub-folder that fails just logs a warning.
bool oxFileWatcher::AddDiskWatch(const std::string& diskPath, const oxString& folder, bool recursive)
{
    u32 mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR;
    // Needed to learn of new sub-folders. Created files raise it too, but PollDisk ignores those
    // until they are closed after writing.
    if (recursive)
        mask |= IN_CREATE;
    const int wd = inotify_add_watch(m_pDisk->m_iFd, diskPath.c_str(), mask);
    if (wd < 0)
    {
        OX_WARNING("CORE", "oxFileWatcher: can't watch <%s> (%s)", folder.c_str(), strerror(errno));
        return false;
    }
    m_pDisk->m_Folders[wd] = Disk::Folder{folder, diskPath, recursive};
    ForEachEntry(diskPath, [&](const char* entry, bool isFolder) {
        oxString child = folder;
        child.Append("/");
        child.Append(entry);
        if (isFolder)
        {
            if (recursive)
                AddDiskWatch(diskPath + "/" + entry, child, true);
        }
        else
        {
            // Written before the watch existed (a folder that just appeared).
            oxFileFunc::CleanPath(child);
            m_pDisk->m_Found.push_back(child);
        }
    });
    return true;
}

// Returns the number of reports queued, not of distinct names: two events for one file count as 2
// but leave one pending name.
u32 oxFileWatcher::PollDisk()
{
    OX_CRITICAL_SECTION_SCOPE(m_pLock);
    if (m_pDisk->m_iFd < 0)
        return 0;
    u32 queued = 0;
    alignas(inotify_event) char buffer[16384];
    for (;;)
    {
        const ssize_t n = read(m_pDisk->m_iFd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at + (ssize_t)sizeof(inotify_event) <= n;)
        {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in size: a 16-byte header followed by a name padded to 16 bytes moves
            // the offset by 32. Advancing here lets every continue below go on to the next record.
            at += (ssize_t)sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW)
            {
                OX_WARNING("CORE", "oxFileWatcher: the system dropped change events; some changes are missed");
                continue;
            }
            const auto it = m_pDisk->m_Folders.find(event->wd);
            if (it == m_pDisk->m_Folders.end())
                continue;
            // The kernel sends this once a watch is gone, for example after its folder was
            // deleted, so the descriptor is forgotten.
            if (event->mask & IN_IGNORED)
            {
                m_pDisk->m_Folders.erase(it);
                continue;
            }
            if (event->len == 0 || !event->name[0])
                continue;
            // Copied because AddDiskWatch below inserts into m_Folders, which can rehash and
            // invalidate the iterator.
            const Disk::Folder folder = it->second;
            oxString name = folder.m_strName;
            name.Append("/");
            name.Append(event->name);
            if (event->mask & IN_ISDIR)
            {
                // A folder may already have contents when its event is read, so AddDiskWatch also
                // lists it and puts the files in m_Found.
                if (folder.m_bRecursive && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                    AddDiskWatch(folder.m_sPath + "/" + event->name, name, true);
                continue;
            }
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
            {
                oxFileFunc::CleanPath(name);
                m_pPending->m_Names.insert(name);
                ++queued;
            }
        }
    }
    for (const oxString& name : m_pDisk->m_Found)
    {
        m_pPending->m_Names.insert(name);
        ++queued;
    }
    m_pDisk->m_Found.clear();
    return queued;
}

bool oxFileWatcher::WaitForDiskEvents(s32 timeoutMs)
{
    int fd;
    {
        // The lock covers only the copy of the descriptor, so other threads can use the watcher
        // during the wait.
        OX_CRITICAL_SECTION_SCOPE(m_pLock);
        fd = m_pDisk->m_iFd;
        if (!m_pDisk->m_Found.empty())
            return true;
    }
    if (fd < 0)
        return false;
    pollfd entry = {fd, POLLIN, 0};
    int rc;
    // A signal restarts the wait with the full timeout, so the total can exceed timeoutMs. A
    // negative timeout waits without limit.
    do
        rc = poll(&entry, 1, timeoutMs);
    while (rc < 0 && errno == EINTR);
    return rc > 0 && (entry.revents & POLLIN);
}

void oxFileWatcher::Update()
{
    // Polling first lets disk changes reach their callbacks within the same call.
    PollDisk();
    Dispatch();
}
