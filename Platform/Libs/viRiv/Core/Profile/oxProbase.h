#pragma once
// Hierarchical profiler: named code sections timed per registered thread as a call tree.
//
//   oxProfileManager::StartProfile("Frame");   ... oxProfileManager::StopProfile("Frame");
//   or OX_PROFILE_SCOPE("Frame");
//
// Each registered thread owns a root; entering a section descends to (or creates) the
// child of that name (node identity is the name pointer), leaving it adds the elapsed
// time. Times are processor time-stamp ticks, turned into milliseconds when read.
// Reports are CSV text files written under the local application-data folder.
//
// Instrumentation takes no lock: each thread only moves its own root's current node.
// Registration is guarded and publishes a slot only once it is complete, so threads may
// register while others are profiling. Start, Stop, the reports and Destroy expect the
// instrumented threads to be idle.
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "oxTypes.h"

// Counter sampled when a section is entered and left (e.g. draw calls).
typedef u32 (*oxProfileCounterFn)();
// Time-stamp source (ticks); see oxProfileManager::SetClock.
typedef u64 (*oxProfileClockFn)();
// Receiver of the profiler's debugger-output lines.
typedef void (*oxProfileDebugSinkFn)(void* user, const char* text);
// Per-name values filled by the custom reports.
typedef std::map<std::string, f32> oxProfileNameMap;

enum
{
    E_OX_PROFILE_THREAD_SLOTS = 10,
    E_OX_PROFILE_SLOT_NAME = 24, // characters kept of a thread name
    E_OX_PROFILE_SHORT_CHILDREN = 5,
};

class oxProfileNode
{
public:
    oxProfileNode(const char* name, oxProfileNode* parent);
    virtual ~oxProfileNode();
    oxProfileNode(const oxProfileNode&) = delete;
    oxProfileNode& operator=(const oxProfileNode&) = delete;

    // Clears the counters of this node, its subtree and the siblings after it (with theirs).
    void Reset();

    void Call();
    // Leaves one recursion level; true when the outermost one ended. An unbalanced call
    // returns false and points errorText at the reason.
    bool Return(const char** errorText);

    // Child with this name pointer, created at the front of the child list when missing.
    oxProfileNode* GetSubNode(const char* name);
    // Depth first over node and its descendants, names compared without case.
    static oxProfileNode* FindNode(oxProfileNode* node, const char* name);

    const char* GetName() const { return m_pName; }
    s32 GetTotalCalls() const { return m_iTotalCalls; }
    u64 GetTotalTicks() const { return m_uTotalTicks; }
    f32 GetTotalTime() const; // milliseconds
    f32 GetMaxTime() const;   // one call, -1 until a call ended
    f32 GetMinTime() const;   // one call, -1 until a call ended
    s32 GetRecursionCounter() const { return m_iRecursion; }
    u32 GetCounterDelta() const { return m_uCounterDelta; }
    oxProfileNode* GetParent() const { return m_pParent; }
    oxProfileNode* GetChild() const { return m_pChild; }
    oxProfileNode* GetSibling() const { return m_pSibling; }

protected:
    friend class oxProfileManager;

    // What a reset does to this node alone; a thread root also restarts its frame count.
    virtual void ResetSelf();
    void ResetCounters();
    void AddChildAtFront(oxProfileNode* child);

    const char* m_pName;
    s32 m_iTotalCalls = 0;
    u64 m_uTotalTicks = 0;
    s64 m_iMaxTicks = -1;
    s64 m_iMinTicks = -1;
    u64 m_uStartStamp = 0;
    s32 m_iRecursion = 0;
    u32 m_uCounterStart = 0;
    u32 m_uCounterDelta = 0;
    oxProfileNode* m_pParent;
    oxProfileNode* m_pChild = nullptr;
    oxProfileNode* m_pSibling = nullptr;
};

class oxProfileThreadRoot : public oxProfileNode
{
public:
    oxProfileThreadRoot(u32 threadId, const char* name, oxProfileNode* parent);

    // While counting, the time since the last reset (also stored as the root's total time).
    f32 GetTimeSinceReset();
    void Stop();

    u32 GetThreadId() const { return m_uThreadId; }
    bool IsCounting() const { return m_bCounting; }
    oxProfileNode* GetCurrent() const { return m_pCurrent; }
    s32 GetFrameCountSinceReset() const { return m_iFrameCount; }

protected:
    void ResetSelf() override;

private:
    friend class oxProfileManager;

    u32 m_uThreadId;
    bool m_bCounting = false;
    oxProfileNode* m_pCurrent;
    s32 m_iFrameCount = 0;
    u64 m_uResetStamp = 0;
    f32 m_fTimeSinceReset = 0.0f;
};

// A registration slot. The thread id is published last, so a non-zero id means the
// root and the name are ready.
struct oxProfileSlot
{
    std::atomic<u32> m_uThreadId{0}; // 0 when free
    oxProfileThreadRoot* m_pRoot = nullptr;
    char m_szName[E_OX_PROFILE_SLOT_NAME + 1] = {};
};

class oxProfileIterator
{
public:
    void First();
    void Next();
    bool IsDone() const { return m_pCurrent == nullptr; }
    bool HasChild() const { return m_pCurrent && m_pCurrent->GetChild(); }
    bool HasSibling() const { return m_pCurrent && m_pCurrent->GetSibling(); }
    // Makes the index-th child of the parent the new parent; false when there is none.
    bool EnterChild(s32 index);
    // Makes the current node the new parent.
    bool EnterCurrentChild();
    // Goes back up one level; false at the top.
    bool EnterParent();
    // Walk over the parent's children in ascending byte order of their names (unnamed first).
    void FirstSorted();
    void NextSorted();
    // Positions on the first node of the parent's subtree named so (without case).
    bool Find(const char* name);

    oxProfileNode* GetCurrent() const { return m_pCurrent; }
    oxProfileNode* GetParent() const { return m_pParent; }
    oxProfileThreadRoot* GetThreadRoot() const { return m_pThreadRoot; }

    const char* GetCurrentName() const;
    f32 GetCurrentCallsPerFrame() const { return CallsPerFrame(m_pCurrent); }
    f32 GetCurrentTimePerFrame() const { return TimePerFrame(m_pCurrent); }
    u32 GetCurrentCounterPerFrame() const { return CounterPerFrame(m_pCurrent); }
    f32 GetCurrentPercentOfParent() const { return PercentOfParent(m_pCurrent); }
    f32 GetCurrentPercentOfThread() const { return PercentOfThread(m_pCurrent); }

    const char* GetParentName() const;
    f32 GetParentCallsPerFrame() const { return CallsPerFrame(m_pParent); }
    f32 GetParentTimePerFrame() const { return TimePerFrame(m_pParent); }
    u32 GetParentCounterPerFrame() const { return CounterPerFrame(m_pParent); }
    f32 GetParentPercentOfParent() const { return PercentOfParent(m_pParent); }
    f32 GetParentPercentOfThread() const { return PercentOfThread(m_pParent); }

private:
    friend class oxProfileManager;
    oxProfileIterator(oxProfileNode* start, oxProfileThreadRoot* root);

    s32 Frames() const;
    f32 CallsPerFrame(const oxProfileNode* node) const;
    f32 TimePerFrame(const oxProfileNode* node) const;
    u32 CounterPerFrame(const oxProfileNode* node) const;
    f32 PercentOfParent(const oxProfileNode* node) const;
    f32 PercentOfThread(const oxProfileNode* node) const;

    oxProfileNode* m_pParent;
    oxProfileNode* m_pCurrent;
    oxProfileThreadRoot* m_pThreadRoot;
    std::vector<oxProfileNode*> m_Sorted;
    size_t m_uSortedPos = 0;
};

class oxProfileManager
{
public:
    // Core start: the global root, empty slots and the calling thread as "MainThread".
    // A second Create does nothing and returns false.
    static bool Create();
    // Core shutdown: frees every root and node. Instrumented threads must be idle.
    static void Destroy();
    static bool IsCreated();

    // Instrumentation of the calling thread; nothing happens while disabled or paused.
    static void StartProfile(const char* name);
    static bool StopProfile(const char* name);
    static void IncrementFrameCounter();

    static void Start(); // enables and resets every thread root
    static void Stop();  // freezes the times since reset, then disables
    static bool IsEnabled();

    static void SetPaused(bool paused);
    static void SetPausedAtNextFrame(bool paused);
    static void ApplyPause();
    static bool IsPaused();

    // Test seam: tests hand the profiler a counter of their own; the game keeps the clock's.
    static void SetCounterCallback(oxProfileCounterFn callback);

    // True when already registered; false when all slots are taken (or the id is 0).
    static bool RegisterThread(u32 threadId, const char* name);
    static bool RegisterCurrentThread(const char* name);
    static oxProfileThreadRoot* FindThreadRoot(u32 threadId);
    static oxProfileNode* GetCurrentNode(u32 threadId);
    static const oxProfileSlot* GetThreadSlot(s32 index); // null for a free slot
    static oxProfileNode* GetRoot();

    static oxProfileIterator* GetIterator(u32 threadId); // null for an unknown thread
    static oxProfileIterator* GetIterator();             // on the global root
    static void ReleaseIterator(oxProfileIterator* iterator);

    // Reports (path type 3, text). fullTree false keeps the 5 largest children per level.
    static bool DumpCSV(const char* fileName, u32 threadId, bool fullTree);
    // childrenPerLevel -1: no limit. values, when given, receives the per-name averages
    // (or the maxima in maximum mode).
    static bool DumpCSVCustom(const char* fileName, u32 threadId, const char* nodeName, u32 frameCount,
                              s32 childrenPerLevel, oxProfileNameMap* values = nullptr);
    // Adds each node's value to the entry of its name when values already holds it; returns the node's own.
    static f32 GetNodeValue(oxProfileNameMap& values, u32 threadId, const char* nodeName, u32 frameCount);

    // Milliseconds per tick; calibrates the time-stamp counter on first need.
    static f64 GetMsPerTick();
    static u64 ReadClock();
    // Replaces the time-stamp counter (tests, or a cheaper source); msPerTick 0 calibrates
    // against oxCpuTimer on first need. A null clock restores the counter.
    static void SetClock(oxProfileClockFn clock, f64 msPerTick);
    // Where misuse messages go (default: stderr). Null restores the default.
    static void SetDebugOutput(oxProfileDebugSinkFn sink, void* user);

    static bool s_bMaxMode; // custom reports show per-call maxima instead of averages
};

// Times the enclosing scope as one section.
class oxProfileScope
{
public:
    explicit oxProfileScope(const char* name) : m_pName(name) { oxProfileManager::StartProfile(name); }
    ~oxProfileScope() { oxProfileManager::StopProfile(m_pName); }
    oxProfileScope(const oxProfileScope&) = delete;
    oxProfileScope& operator=(const oxProfileScope&) = delete;

private:
    const char* m_pName;
};

#define OX_PROFILE_CAT2(a, b) a##b
#define OX_PROFILE_CAT(a, b) OX_PROFILE_CAT2(a, b)
#define OX_PROFILE_SCOPE(name) oxProfileScope OX_PROFILE_CAT(oxProfileScope_, __LINE__)(name)
