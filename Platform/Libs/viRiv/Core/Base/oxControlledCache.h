#pragma once
// Cache of shared objects by name. An object stays findable while anybody uses it, and
// the cache keeps it alive for an idle time after its last outside user let it go. A
// purge thread of its own releases idle objects, at most 100 per pass; it always has its
// own thread (a pass loops until stopped, so it cannot run on the caller's thread), and
// destruction stops and joins it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "oxGlobals.h"
#include "oxString.h"

template <class T>
class oxControlledCache
{
public:
    typedef boost::shared_ptr<T> Ptr;
    typedef boost::weak_ptr<T> WeakPtr;
    // Milliseconds.
    typedef std::function<s64()> Clock;

    static constexpr s64 k_WaitPeriodMs = 5000;
    static constexpr s64 k_IdleLimitMs = 8000;
    static constexpr size_t k_MaxReleasePerPass = 100;

    // A null clock takes the core's. startPurgeThread false: passes run only through PurgeOnce.
    explicit oxControlledCache(const oxString& name, Clock clock = Clock(), bool startPurgeThread = true)
        : m_Name(name)
        , m_Clock(clock ? clock : DefaultClock())
    {
        if (startPurgeThread)
            m_Thread = std::thread([this] { PurgeLoop(); });
    }

    virtual ~oxControlledCache()
    {
        {
            std::lock_guard<std::mutex> wake(m_WakeLock);
            m_bStop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_KeepAlive.clear();
    }

    oxControlledCache(const oxControlledCache&) = delete;
    oxControlledCache& operator=(const oxControlledCache&) = delete;

    Ptr Find(const oxString& key, const Ptr& def = Ptr())
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        return FindLocked(key, def, false);
    }

    Ptr FindAndTouch(const oxString& key, const Ptr& def = Ptr())
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        return FindLocked(key, def, true);
    }

    // False (and the live object kept) when a live object is under the key already.
    bool Insert(const oxString& key, const Ptr& object)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        const std::string k = key.c_str();
        auto it = m_Main.find(k);
        if (it != m_Main.end() && !it->second.expired())
        {
            auto keep = m_KeepAlive.find(k);
            if (keep != m_KeepAlive.end())
                keep->second.m_LastUse = m_Clock();
            return false;
        }
        m_Main[k] = WeakPtr(object);
        m_KeepAlive[k] = KeepAlive{object, m_Clock()};
        ++m_uHits; // the new entry is looked up once
        return true;
    }

    // The key string the cache holds for that key, or null.
    const std::string* GetKey(const oxString& key)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        auto it = m_Main.find(key.c_str());
        return it == m_Main.end() ? nullptr : &it->first;
    }

    virtual bool Remove(const oxString& key)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Main.erase(key.c_str()) == 0)
            return false;
        m_KeepAlive.erase(key.c_str());
        return true;
    }

    virtual void Clear()
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_KeepAlive.clear();
        m_Main.clear();
    }

    // One purge pass; answers how many objects it released.
    size_t PurgeOnce()
    {
        std::vector<Ptr> release;
        {
            std::lock_guard<std::recursive_mutex> lock(m_Lock);
            const s64 now = m_Clock();
            for (auto it = m_KeepAlive.begin(); it != m_KeepAlive.end();)
            {
                if (it->second.m_Object.use_count() == 1)
                {
                    if (now - it->second.m_LastUse > k_IdleLimitMs)
                    {
                        release.push_back(std::move(it->second.m_Object));
                        it = m_KeepAlive.erase(it);
                        if (release.size() >= k_MaxReleasePerPass)
                            break;
                        continue;
                    }
                }
                else
                    it->second.m_LastUse = now;
                ++it;
            }
        }
        // Objects die outside the lock; a short pause every 50 spreads the cost.
        for (size_t i = 0; i < release.size(); ++i)
        {
            release[i].reset();
            if ((i + 1) % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_uLastReleased = release.size();
        return release.size();
    }

    // Callers walking the map hold the lock.
    void Lock() { m_Lock.lock(); }
    void Unlock() { m_Lock.unlock(); }
    const std::unordered_map<std::string, WeakPtr>& GetMap() const { return m_Main; }

    u32 GetHits() const { return m_uHits; }
    u32 GetMisses() const { return m_uMisses; }
    size_t GetKeptCount()
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        return m_KeepAlive.size();
    }
    size_t GetLastReleased() const { return m_uLastReleased; }
    const oxString& GetName() const { return m_Name; }
    bool HasPurgeThread() const { return m_Thread.joinable(); }

private:
    struct KeepAlive
    {
        Ptr m_Object;
        s64 m_LastUse;
    };

    static Clock DefaultClock()
    {
        return [] {
            oxGlobals::StartClock();
            return (s64)oxGlobals::GetTime();
        };
    }

    Ptr FindLocked(const oxString& key, const Ptr& def, bool touch)
    {
        const std::string k = key.c_str();
        auto it = m_Main.find(k);
        Ptr live = it == m_Main.end() ? Ptr() : it->second.lock();
        if (!live)
        {
            ++m_uMisses;
            return def;
        }
        ++m_uHits;
        if (touch)
        {
            auto keep = m_KeepAlive.find(k);
            if (keep != m_KeepAlive.end())
                keep->second.m_LastUse = m_Clock();
        }
        return live;
    }

    void PurgeLoop()
    {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> wake(m_WakeLock);
                m_Wake.wait_for(wake, std::chrono::milliseconds(k_WaitPeriodMs), [this] { return m_bStop; });
                if (m_bStop)
                    return;
            }
            PurgeOnce();
        }
    }

    oxString m_Name;
    Clock m_Clock;
    std::recursive_mutex m_Lock;
    std::unordered_map<std::string, WeakPtr> m_Main;
    std::unordered_map<std::string, KeepAlive> m_KeepAlive;
    u32 m_uHits = 0;
    u32 m_uMisses = 0;
    size_t m_uLastReleased = 0;
    std::mutex m_WakeLock;
    std::condition_variable m_Wake;
    bool m_bStop = false;
    std::thread m_Thread;
};
