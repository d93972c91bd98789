#include "oxProbase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <strings.h>

#include "oxHDFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxThread.h"
#include "oxTimer.h"

bool oxProfileManager::s_bMaxMode = false;

namespace
{
// All of this state is constant-initialised, so the core start may use the
// profiler during static initialisation.
std::mutex s_RegisterLock; // registration, Create and Destroy
std::atomic<oxProfileNode*> s_pRoot{nullptr};
oxProfileSlot s_Slots[E_OX_PROFILE_THREAD_SLOTS];
std::atomic<bool> s_bProbaseEnabled{false};
std::atomic<bool> s_bPaused{false};
std::atomic<bool> s_bPendingPause{false};
std::atomic<oxProfileCounterFn> s_pCounter{nullptr};
std::atomic<oxProfileClockFn> s_pProbaseClock{nullptr};
std::atomic<f64> s_MsPerTick{0.0};
std::atomic<oxProfileDebugSinkFn> s_pDebugSink{nullptr};
std::atomic<void*> s_pDebugSinkUser{nullptr};

const char* const k_NoFrameText = "CSV dump will fail, no process occured since the last reset.";
const u32 k_CounterOverflow = 0xFFFFFFFFu;

u32 ProbaseCurrentThreadId()
{
    // The system call is too dear for every section entry.
    static thread_local u32 t_uId = 0;
    if (t_uId == 0)
        t_uId = oxGetCurrentThreadId();
    return t_uId;
}

void ProbaseDebugText(const char* text)
{
    oxProfileDebugSinkFn sink = s_pDebugSink.load();
    if (sink)
        sink(s_pDebugSinkUser.load(), text);
    else
        fputs(text, stderr);
}

const char* ProbaseNonNull(const char* text) { return text ? text : ""; }

bool SameText(const char* a, const char* b) { return strcmp(ProbaseNonNull(a), ProbaseNonNull(b)) == 0; }

f32 TicksToMs(u64 ticks) { return (f32)((f64)ticks * oxProfileManager::GetMsPerTick()); }

// One CSV report file: "name;value ms;calls call(s)" lines, indented two blanks per level.
class Report
{
public:
    bool Open(const char* fileName)
    {
        if (!fileName || !*fileName)
            return false;
        return m_File.Open(oxString(fileName), oxString("wt"), oxPathTypeValues::E_LOCAL_APPDATA);
    }
    void Line(u32 depth, const char* name, f32 value, f32 calls)
    {
        for (u32 i = 0; i < depth; ++i)
            m_File.Printf("  ");
        m_File.Printf("%s;%.2f ms;%.2f call(s)\n", ProbaseNonNull(name), value, calls);
    }
    void Text(const char* text) { m_File.Printf("%s", text); }
    bool Close() { return m_File.Close(false); }

private:
    oxHDFile m_File;
};

struct ReportMode
{
    f32 m_fFrames;
    s32 m_iChildLimit; // -1: no limit
    bool m_bOrdered;   // children by total time, largest first, equal totals once
    bool m_bMax;       // per-call maxima instead of averages
};

void WriteTree(Report& report, const oxProfileNode* node, u32 depth, const ReportMode& mode)
{
    const f32 value = mode.m_bMax ? node->GetMaxTime() : node->GetTotalTime() / mode.m_fFrames;
    report.Line(depth, node->GetName(), value, (f32)node->GetTotalCalls() / mode.m_fFrames);
    if (!mode.m_bOrdered)
    {
        for (const oxProfileNode* child = node->GetChild(); child; child = child->GetSibling())
            WriteTree(report, child, depth + 1, mode);
        return;
    }
    // Keyed by total time: a child whose total equals one already taken is left out.
    std::map<f32, const oxProfileNode*, std::greater<f32>> ordered;
    for (const oxProfileNode* child = node->GetChild(); child; child = child->GetSibling())
        ordered.emplace(child->GetTotalTime(), child);
    s32 written = 0;
    for (const auto& entry : ordered)
    {
        if (mode.m_iChildLimit >= 0 && written >= mode.m_iChildLimit)
            break;
        WriteTree(report, entry.second, depth + 1, mode);
        ++written;
    }
}

struct PointSum
{
    f32 m_fTime = 0.0f;
    f32 m_fCalls = 0.0f;
    f32 m_fMax = -1.0f;
};

// Sums each name once per branch: a node named like one of its ancestors in the
// report's tree is skipped, its subtree still walked.
void CollectPoints(const oxProfileNode* node, f32 frames, std::vector<const char*>& ancestors,
                   std::map<std::string, PointSum>& points)
{
    bool counted = true;
    for (const char* name : ancestors)
        if (SameText(name, node->GetName()))
        {
            counted = false;
            break;
        }
    if (counted)
    {
        PointSum& sum = points[ProbaseNonNull(node->GetName())];
        sum.m_fTime += node->GetTotalTime() / frames;
        sum.m_fCalls += (f32)node->GetTotalCalls() / frames;
        sum.m_fMax = std::max(sum.m_fMax, node->GetMaxTime());
    }
    ancestors.push_back(node->GetName());
    for (const oxProfileNode* child = node->GetChild(); child; child = child->GetSibling())
        CollectPoints(child, frames, ancestors, points);
    ancestors.pop_back();
}

void WritePoints(Report& report, const oxProfileNode* top, const ReportMode& mode, oxProfileNameMap* values)
{
    report.Text("\n\n--Profile points--\n");
    std::map<std::string, PointSum> points;
    std::vector<const char*> ancestors;
    CollectPoints(top, mode.m_fFrames, ancestors, points);

    if (values)
    {
        values->clear();
        for (const auto& point : points)
            (*values)[point.first] = mode.m_bMax ? point.second.m_fMax : point.second.m_fTime;
    }
    // Largest average first; equal averages keep the names' order.
    std::vector<const std::pair<const std::string, PointSum>*> order;
    for (const auto& point : points)
        order.push_back(&point);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->second.m_fTime > b->second.m_fTime; });
    for (const auto* point : order)
        report.Line(0, point->first.c_str(), mode.m_bMax ? point->second.m_fMax : point->second.m_fTime,
                    point->second.m_fCalls);
}

void AddNodeValues(const oxProfileNode* node, f32 frames, oxProfileNameMap& values)
{
    auto found = values.find(ProbaseNonNull(node->GetName()));
    if (found != values.end())
        found->second += oxProfileManager::s_bMaxMode ? node->GetMaxTime() : node->GetTotalTime() / frames;
    for (const oxProfileNode* child = node->GetChild(); child; child = child->GetSibling())
        AddNodeValues(child, frames, values);
}
} // namespace

// ---------------------------------------------------------------------------
// oxProfileNode

oxProfileNode::oxProfileNode(const char* name, oxProfileNode* parent) : m_pName(name), m_pParent(parent) {}

oxProfileNode::~oxProfileNode()
{
    oxProfileNode* child = m_pChild;
    while (child)
    {
        oxProfileNode* next = child->m_pSibling;
        OX_DELETE(child);
        child = next;
    }
}

void oxProfileNode::ResetCounters()
{
    m_iTotalCalls = 0;
    m_uTotalTicks = 0;
    m_iMaxTicks = -1;
    m_iMinTicks = -1;
    m_iRecursion = 0;
    m_uCounterStart = 0;
    m_uCounterDelta = 0;
}

void oxProfileNode::ResetSelf() { ResetCounters(); }

void oxProfileNode::Reset()
{
    // Along the siblings by loop, down the children by recursion: the depth follows the tree's.
    for (oxProfileNode* node = this; node; node = node->m_pSibling)
    {
        node->ResetSelf();
        if (node->m_pChild)
            node->m_pChild->Reset();
    }
}

void oxProfileNode::Call()
{
    ++m_iTotalCalls;
    if (m_iRecursion++ == 0)
    {
        m_uStartStamp = oxProfileManager::ReadClock();
        oxProfileCounterFn counter = s_pCounter.load(std::memory_order_relaxed);
        if (counter)
            m_uCounterStart = counter();
    }
}

bool oxProfileNode::Return(const char** errorText)
{
    if (m_iTotalCalls <= 0)
    {
        if (errorText)
            *errorText = "oxProfileNode::Return but 0 call";
        return false;
    }
    if (m_iRecursion <= 0)
    {
        if (errorText)
            *errorText = "oxProfileNode::Return RecursionCounter <= 0";
        return false;
    }
    if (--m_iRecursion != 0)
        return false;

    const u64 now = oxProfileManager::ReadClock();
    // A counter read on another core may lag a little behind the start.
    const s64 elapsed = now > m_uStartStamp ? (s64)(now - m_uStartStamp) : 0;
    if (m_iMaxTicks == -1 || m_iMaxTicks <= elapsed)
        m_iMaxTicks = elapsed;
    if (m_iMinTicks == -1 || m_iMinTicks >= elapsed)
        m_iMinTicks = elapsed;
    m_uTotalTicks += (u64)elapsed;

    oxProfileCounterFn counter = s_pCounter.load(std::memory_order_relaxed);
    if (counter)
    {
        const u32 value = counter();
        if (value < m_uCounterStart)
            m_uCounterDelta = k_CounterOverflow;
        else if (m_uCounterDelta != k_CounterOverflow) // the overflow mark stays once set
            m_uCounterDelta += value - m_uCounterStart;
    }
    return true;
}

void oxProfileNode::AddChildAtFront(oxProfileNode* child)
{
    child->m_pParent = this;
    child->m_pSibling = m_pChild;
    m_pChild = child;
}

oxProfileNode* oxProfileNode::GetSubNode(const char* name)
{
    for (oxProfileNode* child = m_pChild; child; child = child->m_pSibling)
        if (child->m_pName == name)
            return child;
    oxProfileNode* node = OX_NEW(0) oxProfileNode(name, this);
    if (node)
        AddChildAtFront(node);
    return node;
}

oxProfileNode* oxProfileNode::FindNode(oxProfileNode* node, const char* name)
{
    if (!node)
        return nullptr;
    if (strcasecmp(ProbaseNonNull(node->m_pName), ProbaseNonNull(name)) == 0)
        return node;
    for (oxProfileNode* child = node->m_pChild; child; child = child->m_pSibling)
        if (oxProfileNode* found = FindNode(child, name))
            return found;
    return nullptr;
}

f32 oxProfileNode::GetTotalTime() const { return TicksToMs(m_uTotalTicks); }

f32 oxProfileNode::GetMaxTime() const { return m_iMaxTicks < 0 ? -1.0f : TicksToMs((u64)m_iMaxTicks); }

f32 oxProfileNode::GetMinTime() const { return m_iMinTicks < 0 ? -1.0f : TicksToMs((u64)m_iMinTicks); }

// ---------------------------------------------------------------------------
// oxProfileThreadRoot

oxProfileThreadRoot::oxProfileThreadRoot(u32 threadId, const char* name, oxProfileNode* parent)
    : oxProfileNode(name, parent)
    , m_uThreadId(threadId)
    , m_pCurrent(this)
{}

void oxProfileThreadRoot::ResetSelf()
{
    ResetCounters();
    m_iFrameCount = 0;
    m_bCounting = true;
    m_pCurrent = this;
    m_uResetStamp = oxProfileManager::ReadClock();
    m_fTimeSinceReset = 0.0f;
}

f32 oxProfileThreadRoot::GetTimeSinceReset()
{
    if (m_bCounting)
    {
        const u64 now = oxProfileManager::ReadClock();
        m_uTotalTicks = now > m_uResetStamp ? now - m_uResetStamp : 0;
        m_fTimeSinceReset = TicksToMs(m_uTotalTicks);
    }
    return m_fTimeSinceReset;
}

void oxProfileThreadRoot::Stop()
{
    GetTimeSinceReset();
    m_pCurrent = this;
    m_bCounting = false;
}

// ---------------------------------------------------------------------------
// oxProfileIterator

oxProfileIterator::oxProfileIterator(oxProfileNode* start, oxProfileThreadRoot* root)
    : m_pParent(start)
    , m_pCurrent(start->GetChild())
    , m_pThreadRoot(root)
{}

void oxProfileIterator::First() { m_pCurrent = m_pParent->GetChild(); }

void oxProfileIterator::Next()
{
    if (m_pCurrent)
        m_pCurrent = m_pCurrent->GetSibling();
}

bool oxProfileIterator::EnterChild(s32 index)
{
    if (index < 0)
        return false;
    oxProfileNode* child = m_pParent->GetChild();
    while (child && index-- > 0)
        child = child->GetSibling();
    if (!child)
        return false;
    m_pParent = child;
    m_pCurrent = child->GetChild();
    return true;
}

bool oxProfileIterator::EnterCurrentChild()
{
    if (!m_pCurrent)
        return false;
    m_pParent = m_pCurrent;
    m_pCurrent = m_pParent->GetChild();
    return true;
}

bool oxProfileIterator::EnterParent()
{
    // A thread's iterator stays inside its thread.
    if (m_pParent == m_pThreadRoot || !m_pParent->GetParent())
        return false;
    m_pParent = m_pParent->GetParent();
    m_pCurrent = m_pParent->GetChild();
    return true;
}

void oxProfileIterator::FirstSorted()
{
    m_Sorted.clear();
    for (oxProfileNode* child = m_pParent->GetChild(); child; child = child->GetSibling())
        m_Sorted.push_back(child);
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(), [](const oxProfileNode* a, const oxProfileNode* b) {
        if (!a->GetName() || !b->GetName())
            return !a->GetName() && b->GetName();
        return strcmp(a->GetName(), b->GetName()) < 0;
    });
    m_uSortedPos = 0;
    m_pCurrent = m_Sorted.empty() ? nullptr : m_Sorted[0];
}

void oxProfileIterator::NextSorted()
{
    if (m_uSortedPos < m_Sorted.size())
        ++m_uSortedPos;
    m_pCurrent = m_uSortedPos < m_Sorted.size() ? m_Sorted[m_uSortedPos] : nullptr;
}

bool oxProfileIterator::Find(const char* name)
{
    for (oxProfileNode* child = m_pParent->GetChild(); child; child = child->GetSibling())
        if (oxProfileNode* found = oxProfileNode::FindNode(child, name))
        {
            m_pParent = found->GetParent();
            m_pCurrent = found;
            return true;
        }
    return false;
}

const char* oxProfileIterator::GetCurrentName() const { return m_pCurrent ? m_pCurrent->GetName() : nullptr; }

const char* oxProfileIterator::GetParentName() const { return m_pParent ? m_pParent->GetName() : nullptr; }

s32 oxProfileIterator::Frames() const { return m_pThreadRoot ? m_pThreadRoot->GetFrameCountSinceReset() : 0; }

f32 oxProfileIterator::CallsPerFrame(const oxProfileNode* node) const
{
    const s32 frames = Frames();
    return node && frames > 0 ? (f32)node->GetTotalCalls() / (f32)frames : 0.0f;
}

f32 oxProfileIterator::TimePerFrame(const oxProfileNode* node) const
{
    const s32 frames = Frames();
    return node && frames > 0 ? node->GetTotalTime() / (f32)frames : 0.0f;
}

u32 oxProfileIterator::CounterPerFrame(const oxProfileNode* node) const
{
    if (!node)
        return 0;
    if (node->GetCounterDelta() == k_CounterOverflow)
        return k_CounterOverflow;
    const s32 frames = Frames();
    return frames > 0 ? node->GetCounterDelta() / (u32)frames : 0;
}

f32 oxProfileIterator::PercentOfParent(const oxProfileNode* node) const
{
    if (!node || !node->GetParent())
        return 0.0f;
    const f32 parentTime = node->GetParent()->GetTotalTime();
    return parentTime == 0.0f ? 0.0f : node->GetTotalTime() / parentTime * 100.0f;
}

f32 oxProfileIterator::PercentOfThread(const oxProfileNode* node) const
{
    if (!node || !m_pThreadRoot)
        return 0.0f;
    const f32 threadTime = m_pThreadRoot->GetTimeSinceReset();
    return threadTime == 0.0f ? 0.0f : node->GetTotalTime() / threadTime * 100.0f;
}

// ---------------------------------------------------------------------------
// oxProfileManager

bool oxProfileManager::Create()
{
    {
        std::lock_guard<std::mutex> guard(s_RegisterLock);
        if (s_pRoot.load())
            return false;
        oxProfileNode* root = OX_NEW(0) oxProfileNode("Root", nullptr);
        if (!root)
            return false;
        s_pRoot.store(root);
    }
    RegisterThread(ProbaseCurrentThreadId(), "MainThread");
    return true;
}

void oxProfileManager::Destroy()
{
    std::lock_guard<std::mutex> guard(s_RegisterLock);
    s_bProbaseEnabled.store(false);
    // Free the slots first so no scan reaches a root being deleted.
    for (oxProfileSlot& slot : s_Slots)
        slot.m_uThreadId.store(0, std::memory_order_release);
    for (oxProfileSlot& slot : s_Slots)
    {
        slot.m_pRoot = nullptr;
        slot.m_szName[0] = 0;
    }
    oxProfileNode* root = s_pRoot.exchange(nullptr);
    OX_DELETE(root); // thread roots are its children
}

bool oxProfileManager::IsCreated() { return s_pRoot.load() != nullptr; }

void oxProfileManager::StartProfile(const char* name)
{
    if (!s_bProbaseEnabled.load(std::memory_order_relaxed) || s_bPaused.load(std::memory_order_relaxed))
        return;
    oxProfileThreadRoot* root = FindThreadRoot(ProbaseCurrentThreadId());
    if (!root)
        return;
    oxProfileNode* node = root->m_pCurrent;
    if (node->GetName() != name)
    {
        node = node->GetSubNode(name);
        if (!node)
            return;
        root->m_pCurrent = node;
    }
    node->Call();
}

bool oxProfileManager::StopProfile(const char* name)
{
    if (!s_bProbaseEnabled.load(std::memory_order_relaxed) || s_bPaused.load(std::memory_order_relaxed))
        return true;
    oxProfileThreadRoot* root = FindThreadRoot(ProbaseCurrentThreadId());
    if (!root || !root->m_pCurrent)
        return false;
    oxProfileNode* node = root->m_pCurrent;
    char text[512];
    if (name && *name && !SameText(name, node->GetName()))
    {
        snprintf(text, sizeof(text),
                 "Error in oxProfileManager::StopProfile : try to stop [%s] whereas [%s] was expected!\n", name,
                 ProbaseNonNull(node->GetName()));
        ProbaseDebugText(text);
        return false;
    }
    const char* error = nullptr;
    const bool finished = node->Return(&error);
    if (error)
    {
        snprintf(text, sizeof(text), "Error in oxProfileManager::StopProfile : (%s) try to stop [%s] !\n", error,
                 ProbaseNonNull(node->GetName()));
        ProbaseDebugText(text);
        return false;
    }
    if (finished && node->GetParent())
        root->m_pCurrent = node->GetParent();
    return true;
}

void oxProfileManager::IncrementFrameCounter()
{
    if (!s_bProbaseEnabled.load(std::memory_order_relaxed))
        return;
    const bool paused = s_bPendingPause.load(std::memory_order_relaxed);
    s_bPaused.store(paused, std::memory_order_relaxed);
    if (paused)
        return;
    if (oxProfileThreadRoot* root = FindThreadRoot(ProbaseCurrentThreadId()))
        ++root->m_iFrameCount;
}

void oxProfileManager::Start()
{
    s_bProbaseEnabled.store(true);
    for (oxProfileSlot& slot : s_Slots)
    {
        if (slot.m_uThreadId.load(std::memory_order_acquire) == 0)
            break;
        slot.m_pRoot->Reset();
    }
}

void oxProfileManager::Stop()
{
    for (oxProfileSlot& slot : s_Slots)
    {
        if (slot.m_uThreadId.load(std::memory_order_acquire) == 0)
            break;
        slot.m_pRoot->Stop();
    }
    s_bProbaseEnabled.store(false);
}

bool oxProfileManager::IsEnabled() { return s_bProbaseEnabled.load(); }

void oxProfileManager::SetPaused(bool paused) { s_bPaused.store(paused); }

void oxProfileManager::SetPausedAtNextFrame(bool paused) { s_bPendingPause.store(paused); }

void oxProfileManager::ApplyPause() { s_bPaused.store(s_bPendingPause.load()); }

bool oxProfileManager::IsPaused() { return s_bPaused.load(); }

void oxProfileManager::SetCounterCallback(oxProfileCounterFn callback) { s_pCounter.store(callback); }

bool oxProfileManager::RegisterThread(u32 threadId, const char* name)
{
    if (threadId == 0)
        return false;
    std::lock_guard<std::mutex> guard(s_RegisterLock);
    oxProfileNode* top = s_pRoot.load();
    if (!top)
        return false;
    oxProfileSlot* free = nullptr;
    for (oxProfileSlot& slot : s_Slots)
    {
        const u32 id = slot.m_uThreadId.load(std::memory_order_relaxed);
        if (id == threadId)
            return true;
        if (id == 0)
        {
            free = &slot;
            break;
        }
    }
    if (!free)
        return false;

    if (name)
    {
        strncpy(free->m_szName, name, E_OX_PROFILE_SLOT_NAME);
        free->m_szName[E_OX_PROFILE_SLOT_NAME] = 0;
    }
    else
        snprintf(free->m_szName, sizeof(free->m_szName), "Thread_%d", (s32)threadId);
    oxProfileThreadRoot* root = OX_NEW(0) oxProfileThreadRoot(threadId, free->m_szName, top);
    if (!root)
        return false;
    if (s_bProbaseEnabled.load())
    {
        // Registered while profiling: its time since reset starts now.
        root->m_bCounting = true;
        root->m_uResetStamp = ReadClock();
    }
    top->AddChildAtFront(root);
    free->m_pRoot = root;
    // Published last: a scanning thread that sees the id sees the whole slot.
    free->m_uThreadId.store(threadId, std::memory_order_release);
    return true;
}

bool oxProfileManager::RegisterCurrentThread(const char* name)
{
    return RegisterThread(ProbaseCurrentThreadId(), name);
}

oxProfileThreadRoot* oxProfileManager::FindThreadRoot(u32 threadId)
{
    if (threadId == 0)
        return nullptr;
    for (oxProfileSlot& slot : s_Slots)
    {
        const u32 id = slot.m_uThreadId.load(std::memory_order_acquire);
        if (id == 0)
            return nullptr; // used slots are contiguous
        if (id == threadId)
            return slot.m_pRoot;
    }
    return nullptr;
}

oxProfileNode* oxProfileManager::GetCurrentNode(u32 threadId)
{
    oxProfileThreadRoot* root = FindThreadRoot(threadId);
    return root ? root->m_pCurrent : nullptr;
}

const oxProfileSlot* oxProfileManager::GetThreadSlot(s32 index)
{
    if (index < 0 || index >= E_OX_PROFILE_THREAD_SLOTS)
        return nullptr;
    const oxProfileSlot& slot = s_Slots[index];
    return slot.m_uThreadId.load(std::memory_order_acquire) != 0 ? &slot : nullptr;
}

oxProfileNode* oxProfileManager::GetRoot() { return s_pRoot.load(); }

oxProfileIterator* oxProfileManager::GetIterator(u32 threadId)
{
    oxProfileThreadRoot* root = FindThreadRoot(threadId);
    if (!root)
        return nullptr;
    GetMsPerTick();
    return OX_NEW(0) oxProfileIterator(root, root);
}

oxProfileIterator* oxProfileManager::GetIterator()
{
    oxProfileNode* root = s_pRoot.load();
    if (!root)
        return nullptr;
    GetMsPerTick();
    return OX_NEW(0) oxProfileIterator(root, nullptr);
}

void oxProfileManager::ReleaseIterator(oxProfileIterator* iterator) { OX_DELETE(iterator); }

bool oxProfileManager::DumpCSV(const char* fileName, u32 threadId, bool fullTree)
{
    Report report;
    if (!report.Open(fileName))
        return false;
    oxProfileThreadRoot* root = FindThreadRoot(threadId);
    if (!root)
        return false;
    {
        static bool s_bSite = true;
        if (root->GetFrameCountSinceReset() == 0)
        {
            oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "poThreadRoot->GetFrameCountSinceReset() != 0",
                              "%s", k_NoFrameText);
            return false;
        }
    }
    root->GetTimeSinceReset();
    const ReportMode mode{(f32)root->GetFrameCountSinceReset(), fullTree ? -1 : E_OX_PROFILE_SHORT_CHILDREN, !fullTree,
                          false};
    WriteTree(report, root, 0, mode);
    WritePoints(report, root, mode, nullptr);
    return report.Close();
}

bool oxProfileManager::DumpCSVCustom(const char* fileName, u32 threadId, const char* nodeName, u32 frameCount,
                                     s32 childrenPerLevel, oxProfileNameMap* values)
{
    Report report;
    if (!report.Open(fileName))
        return false;
    oxProfileThreadRoot* root = FindThreadRoot(threadId);
    if (!root)
        return false;
    oxProfileNode* node = oxProfileNode::FindNode(root, nodeName);
    if (!node)
        return false;
    {
        static bool s_bSite = true;
        if (frameCount == 0)
        {
            oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "_uNbCustomFrame != 0", "%s", k_NoFrameText);
            return false;
        }
    }
    if (node == root)
        root->GetTimeSinceReset();
    const ReportMode mode{(f32)frameCount, childrenPerLevel < 0 ? -1 : childrenPerLevel, true, s_bMaxMode};
    WriteTree(report, node, 0, mode);
    WritePoints(report, node, mode, values);
    return report.Close();
}

f32 oxProfileManager::GetNodeValue(oxProfileNameMap& values, u32 threadId, const char* nodeName, u32 frameCount)
{
    oxProfileThreadRoot* root = FindThreadRoot(threadId);
    if (!root)
        return 0.0f;
    oxProfileNode* node = oxProfileNode::FindNode(root, nodeName);
    if (!node)
        return 0.0f;
    {
        static bool s_bSite = true;
        if (frameCount == 0)
        {
            oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "_uNbCustomFrame != 0", "%s", k_NoFrameText);
            return 0.0f;
        }
    }
    const f32 frames = (f32)frameCount;
    AddNodeValues(node, frames, values);
    return s_bMaxMode ? node->GetMaxTime() : node->GetTotalTime() / frames;
}

u64 oxProfileManager::ReadClock()
{
    oxProfileClockFn clock = s_pProbaseClock.load(std::memory_order_relaxed);
    return clock ? clock() : oxCpuTimer::ReadCounter();
}

f64 oxProfileManager::GetMsPerTick()
{
    const f64 known = s_MsPerTick.load(std::memory_order_relaxed);
    if (known > 0.0)
        return known;
    // Calibrating sleeps once per process; only readers of the times pay for it.
    if (!oxCpuTimer::IsCalibrated())
    {
        oxCpuTimer calibrate(0);
    }
    f64 measured = oxCpuTimer::GetMsPerTick();
    if (measured <= 0.0)
        return 0.0;
    f64 expected = 0.0;
    s_MsPerTick.compare_exchange_strong(expected, measured);
    return s_MsPerTick.load();
}

void oxProfileManager::SetClock(oxProfileClockFn clock, f64 msPerTick)
{
    s_pProbaseClock.store(clock);
    s_MsPerTick.store(msPerTick > 0.0 ? msPerTick : 0.0);
}

void oxProfileManager::SetDebugOutput(oxProfileDebugSinkFn sink, void* user)
{
    s_pDebugSinkUser.store(user);
    s_pDebugSink.store(sink);
}
