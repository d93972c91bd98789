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

void sgTraversalList::Iterate(sgAction& action, u32 direction)
{
    if (direction == 0)
        for (const Entry& entry : m_Entries)
            action.Visit(entry.m_pNode);
    else
        for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it)
            action.Visit(it->m_pNode);
}

void sgTraversalList::Insert(f32 priority, const sgNodePtr& node) { m_Entries.push_back(Entry{priority, node}); }

u32 sgTraversalList::Finish()
{
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const Entry& a, const Entry& b) { return a.m_fPriority < b.m_fPriority; });
    return GetCount();
}
