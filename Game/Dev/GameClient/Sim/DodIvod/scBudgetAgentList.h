#pragma once
// An ordered list of budget agents with the position of each agent beside it, so
// that an agent leaves in constant time: its slot becomes empty (null) and the list
// closes its gaps once they make up half of it. Walks skip the empty slots. An
// agent is listed at most once; a null entry (an agent a load could not resolve)
// is kept, unindexed, until Compact.
#include "oxVector.h"
#include "sbPointerTable.h"

class scCoBudgetAgent;

class scBudgetAgentList
{
public:
    // False, nothing added, when the agent is listed already.
    bool PushBack(scCoBudgetAgent* agent);
    // False when the agent is not listed.
    bool Remove(scCoBudgetAgent* agent);
    bool Contains(scCoBudgetAgent* agent) const { return m_Positions.Contains(agent); }
    // The listed agent at that address, or null; the address is only compared, never read.
    scCoBudgetAgent* FindAt(const void* address) const
    {
        const u32* position = m_Positions.Find(static_cast<const scCoBudgetAgent*>(address));
        return position ? m_vSlots[*position] : nullptr;
    }
    void Clear();
    void Reserve(u32 count);
    // Drops the empty slots and null entries, the order kept.
    void Compact();
    // Listed agents (null entries not counted).
    u32 Size() const { return m_Positions.Size(); }
    bool IsEmpty() const { return m_Positions.IsEmpty(); }
    // The slots in order, empty ones null.
    const oxVector<scCoBudgetAgent*>& GetSlots() const { return m_vSlots; }
    // The listed agents in order.
    oxVector<scCoBudgetAgent*> GetAgents() const;

    // Calls fn on every listed agent in order; fn must not change the list.
    template <class Fn>
    void ForEach(Fn fn) const
    {
        for (scCoBudgetAgent* agent : m_vSlots)
            if (agent)
                fn(agent);
    }

private:
    oxVector<scCoBudgetAgent*> m_vSlots;
    sbPointerTable<scCoBudgetAgent> m_Positions;
    u32 m_uHoles = 0;
};
