#include "oxBaseProfiler.h"

#include <atomic>
#include <cstdio>
#include <map>

#include "oxCriticalSection.h"
#include "oxMem.h"
#include "oxThread.h"

namespace
{
struct ScopeState
{
    oxCriticalSection m_Lock;
    std::map<u32, oxBaseProfilerThread*> m_Threads; // by thread id
};

ScopeState& State()
{
    static ScopeState s_State;
    return s_State;
}

std::atomic<bool> s_bEnabled{false};

oxBaseProfilerThread* FindThread(ScopeState& state, u32 threadId)
{
    auto found = state.m_Threads.find(threadId);
    return found == state.m_Threads.end() ? nullptr : found->second;
}
} // namespace

// ---------------------------------------------------------------------------
// Nodes

oxBaseProfilerNode::oxBaseProfilerNode(const char* name) : m_strName(name) {}

oxBaseProfilerNode::~oxBaseProfilerNode()
{
    for (auto& child : m_Children)
        OX_DELETE(child.second);
    m_Children.clear();
}

void oxBaseProfilerNode::Dump(u32 depth)
{
    oxString indent;
    MakeIndent(depth, indent);
    for (auto& child : m_Children)
        child.second->Dump(depth + 1);
}

oxBaseProfilerNode* oxBaseProfilerNode::FindChild(const char* name) const
{
    auto found = m_Children.find(oxString(name));
    return found == m_Children.end() ? nullptr : found->second;
}

oxBaseProfilerNode* oxBaseProfilerNode::FindDepthFirst(oxBaseProfilerNode* node, const char* name)
{
    if (!node)
        return nullptr;
    if (node->m_strName.EqualsNoCase(name))
        return node;
    for (auto& child : node->m_Children)
        if (oxBaseProfilerNode* found = FindDepthFirst(child.second, name))
            return found;
    return nullptr;
}

void oxBaseProfilerNode::MakeIndent(u32 depth, oxString& out)
{
    out.Clear();
    for (u32 i = 1; i < depth; ++i)
        out += "  ";
}

oxBaseProfilerThread::oxBaseProfilerThread(u32 threadId) : oxBaseProfilerNode(nullptr)
{
    char name[32];
    snprintf(name, sizeof(name), "Thread_%d", (s32)threadId);
    m_strName = name;
}

// ---------------------------------------------------------------------------
// oxBaseProfiler

oxBaseProfiler::oxBaseProfiler() = default;

oxBaseProfiler::oxBaseProfiler(const char* name) { Enter(name); }

oxBaseProfiler::~oxBaseProfiler()
{
    while (m_uOpen > 0)
        Exit();
}

void oxBaseProfiler::Enter(const char* name) { EnterNode(name); }

oxBaseProfilerNode* oxBaseProfiler::EnterNode(const char* name)
{
    ScopeState& state = State();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    if (!s_bEnabled.load())
        return nullptr;
    const u32 threadId = oxGetCurrentThreadId();
    if (m_uOpen > 0 && m_uThreadId != threadId)
        return nullptr; // one object keeps its scopes on one thread
    oxBaseProfilerThread*& record = state.m_Threads[threadId];
    if (!record)
        record = OX_NEW(0) oxBaseProfilerThread(threadId);
    if (!record)
        return nullptr;

    if (!record->m_pCurrent)
    {
        oxBaseProfilerNode* top = record->FindChild(name);
        if (!top)
        {
            top = CreateNode(name);
            if (!top)
                return nullptr;
            record->m_Children[oxString(name)] = top;
        }
        record->m_pCurrent = top;
    }
    oxBaseProfilerNode* counted = record->m_pCurrent;
    if (!counted->m_strName.EqualsNoCase(name))
    {
        oxBaseProfilerNode* child = counted->FindChild(name);
        if (!child)
        {
            child = CreateNode(name);
            if (!child)
                return nullptr;
            child->m_pParent = counted;
            counted->m_Children[oxString(name)] = child;
        }
        counted = child;
        record->m_pCurrent = child;
    }
    ++counted->m_uCount;
    ++m_uOpen;
    m_uThreadId = threadId;
    return counted;
}

void oxBaseProfiler::Exit()
{
    if (m_uOpen == 0)
        return; // nothing of ours is open (entered while disabled)
    --m_uOpen;
    ScopeState& state = State();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    oxBaseProfilerThread* record = FindThread(state, m_uThreadId);
    if (!record || !record->m_pCurrent)
        return; // cleared meanwhile
    oxBaseProfilerNode* current = record->m_pCurrent;
    if (current->m_uCount > 0 && --current->m_uCount == 0)
        record->m_pCurrent = current->m_pParent;
}

oxBaseProfilerNode* oxBaseProfiler::CreateNode(const char* name) { return OX_NEW(0) oxBaseProfilerNode(name); }

void oxBaseProfiler::SetEnabled(bool enabled) { s_bEnabled.store(enabled); }

bool oxBaseProfiler::IsEnabled() { return s_bEnabled.load(); }

oxBaseProfilerNode* oxBaseProfiler::FindNode(const char* name)
{
    ScopeState& state = State();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    for (auto& thread : state.m_Threads)
        if (oxBaseProfilerNode* found = oxBaseProfilerNode::FindDepthFirst(thread.second, name))
            return found;
    return nullptr;
}

void oxBaseProfiler::DumpAll()
{
    ScopeState& state = State();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    for (auto& thread : state.m_Threads)
        for (auto& child : thread.second->GetChildren())
            child.second->Dump(1);
}

void oxBaseProfiler::Clear()
{
    ScopeState& state = State();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    for (auto& thread : state.m_Threads)
        OX_DELETE(thread.second);
    state.m_Threads.clear();
}

oxBaseProfilerNode* oxBaseProfiler::GetCurrentNode()
{
    ScopeState& state = State();
    OX_CRITICAL_SECTION_SCOPE(state.m_Lock);
    oxBaseProfilerThread* record = FindThread(state, oxGetCurrentThreadId());
    return record ? record->m_pCurrent : nullptr;
}
