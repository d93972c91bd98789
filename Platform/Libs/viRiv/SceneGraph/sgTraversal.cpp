// Traversals and the default list traversal.
#include "sgTraversal.h"

#include <algorithm>

#include "oxLog.h"
#include "sgIActionPriority.h"

sgTraversal::~sgTraversal() = default;

u32 sgTraversal::Run(sgIActionPriority& action, const sgNodePtr& start)
{
    Clear();
    m_bReportedDepth = false;
    if (start)
        Visit(action, start);
    return Finish();
}

void sgTraversal::Visit(sgIActionPriority& action, const sgNodePtr& node) { VisitAt(action, node, 0); }

void sgTraversal::VisitAt(sgIActionPriority& action, const sgNodePtr& node, u32 depth)
{
    if (depth >= sgMaxGraphDepth)
    {
        if (!m_bReportedDepth)
            OX_ERROR("SCENEGRAPH", "sgTraversal: a subtree deeper than %u levels is skipped", sgMaxGraphDepth);
        m_bReportedDepth = true;
        return;
    }
    if (sgGraphStatistics::s_bEnabled && depth > sgGraphStatistics::s_uMaxDepth)
        sgGraphStatistics::s_uMaxDepth = depth;
    f32 priority = -1.f;
    const bool descend = action.VisitWithPriority(priority, node);
    if (priority >= 0.f)
        Insert(priority, node);
    if (!descend)
        return;
    for (u32 i = 0; i < node->GetNbChild(); ++i)
        if (sgNodePtr child = node->FindChild(i))
            VisitAt(action, child, depth + 1);
}

namespace
{
// Nodes of a long list lie apart in memory: the one a few entries ahead is asked for while
// this one is visited.
constexpr size_t kListAhead = 8;
} // namespace

void sgTraversal::IteratePass(sgAction& action, u32 direction, u32) { Iterate(action, direction); }

void sgTraversalList::Iterate(sgAction& action, u32 direction)
{
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = direction == 0 ? i : count - 1 - i;
        if (i + kListAhead < count)
            sgPrefetchNode(m_Entries[direction == 0 ? i + kListAhead : count - 1 - i - kListAhead].m_pNode.Get());
        action.Visit(m_Entries[at].m_pNode);
    }
}

void sgTraversalList::Clear()
{
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kListAhead < count)
            __builtin_prefetch(m_Entries[i + kListAhead].m_pNode.Get(), 1);
        m_Entries[i].m_pNode = sgNodePtr();
    }
    m_Entries.clear();
}

void sgTraversalList::Insert(f32 priority, const sgNodePtr& node) { m_Entries.push_back(Entry{priority, node}); }

u32 sgTraversalList::Finish()
{
    const auto before = [](const Entry& a, const Entry& b) { return a.m_fPriority < b.m_fPriority; };
    // A list already in order (opaque nodes all share one priority) is kept as it is, as the
    // stable sort would keep it.
    if (!std::is_sorted(m_Entries.begin(), m_Entries.end(), before))
        std::stable_sort(m_Entries.begin(), m_Entries.end(), before);
    return GetCount();
}
