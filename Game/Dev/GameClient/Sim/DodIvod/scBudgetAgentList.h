#pragma once
// An ordered list of budget agents with the position of each agent beside it, so
// that an agent leaves in constant time: its slot becomes empty (null) and the list
// closes its gaps once they make up half of it. Walks skip the empty slots. An
// agent is listed at most once; a null entry (an agent a load could not resolve)
// is kept, unindexed, until Compact.
//
// The positions live in a flat open-addressing table of 32-bit cells, each holding
// a position plus one (0: free, all ones: a removed agent's cell); a cell's agent is
// read from the slots. Four bytes a cell keep the table and the slots in the
// second-level cache at tens of thousands of agents. A removal only marks its cell,
// reading no other agent; the marks go when the table is filed again (on growth and
// at each compaction).
#include <vector>

#include "oxTypes.h"
#include "oxVector.h"

class scCoBudgetAgent;

class scBudgetAgentList
{
public:
    // False, nothing added, when the agent is listed already.
    bool PushBack(scCoBudgetAgent* agent);
    // False when the agent is not listed.
    bool Remove(scCoBudgetAgent* agent) { return m_uCount != 0 && RemoveAt(agent); }
    bool Contains(scCoBudgetAgent* agent) const { return m_uCount != 0 && FindCell(agent) != E_NO_CELL; }
    // The listed agent at that address, or null; the address is only compared, never read.
    scCoBudgetAgent* FindAt(const void* address) const
    {
        const size_t cell = m_uCount != 0 ? FindCell(static_cast<const scCoBudgetAgent*>(address)) : E_NO_CELL;
        return cell == E_NO_CELL ? nullptr : m_vSlots[m_vCells[cell] - 1];
    }
    // The listed agent at that address leaves the list; null when none is listed there.
    // The address is only compared, never read.
    scCoBudgetAgent* RemoveAt(const void* address);
    void Clear();
    void Reserve(u32 count);
    // Drops the empty slots and null entries, the order kept.
    void Compact();
    // Listed agents (null entries not counted).
    u32 Size() const { return m_uCount; }
    bool IsEmpty() const { return m_uCount == 0; }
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
    static constexpr size_t E_NO_CELL = ~(size_t)0;
    static constexpr size_t E_LEAST_CELLS = 64;
    static constexpr u32 E_REMOVED_CELL = ~(u32)0;

    static size_t Home(const scCoBudgetAgent* agent, size_t mask);
    // The cell holding the agent's position, or E_NO_CELL.
    size_t FindCell(const scCoBudgetAgent* agent) const;
    // The position filed in the first free cell of its run.
    void Place(u32 position);
    // A fresh table of the given number of cells filed from the slots.
    void Rebuild(size_t cells);
    // Filled cells (agents and removal marks) a table of that size takes: 11/16 of it, which
    // keeps probe runs short while the table stays small enough for the cache.
    static size_t MaxFilled(size_t cells) { return cells / 16 * 11; }
    // The least number of cells that takes count agents.
    static size_t CellsFor(size_t count);

    oxVector<scCoBudgetAgent*> m_vSlots;
    std::vector<u32> m_vCells;
    u32 m_uCount = 0;
    u32 m_uHoles = 0;
    // Cells marked removed since the table was last filed.
    u32 m_uRemovedCells = 0;
};
