#include "scBudgetAgentList.h"

#include <cstdint>

size_t scBudgetAgentList::Home(const scCoBudgetAgent* agent, size_t mask)
{
    u64 x = (u64)(uintptr_t)agent;
    x ^= x >> 29;
    x *= 0x9E3779B97F4A7C15ull;
    return (size_t)(x >> 32) & mask;
}

size_t scBudgetAgentList::CellsFor(size_t count)
{
    size_t cells = E_LEAST_CELLS;
    while (MaxFilled(cells) < count)
        cells *= 2;
    return cells;
}

size_t scBudgetAgentList::FindCell(const scCoBudgetAgent* agent) const
{
    if (!agent || m_uCount == 0)
        return E_NO_CELL;
    const size_t mask = m_vCells.size() - 1;
    for (size_t i = Home(agent, mask);; i = (i + 1) & mask)
    {
        const u32 cell = m_vCells[i];
        if (cell == 0)
            return E_NO_CELL;
        if (cell != E_REMOVED_CELL && m_vSlots[cell - 1] == agent)
            return i;
    }
}

void scBudgetAgentList::Place(u32 position)
{
    const size_t mask = m_vCells.size() - 1;
    size_t i = Home(m_vSlots[position], mask);
    while (m_vCells[i] != 0)
        i = (i + 1) & mask;
    m_vCells[i] = position + 1;
}

void scBudgetAgentList::Rebuild(size_t cells)
{
    m_vCells.assign(cells, 0u);
    m_uRemovedCells = 0;
    for (u32 i = 0; i < (u32)m_vSlots.size(); ++i)
        if (m_vSlots[i])
            Place(i);
}

bool scBudgetAgentList::PushBack(scCoBudgetAgent* agent)
{
    if (!agent)
    {
        m_vSlots.push_back(nullptr);
        ++m_uHoles;
        return true;
    }
    if (FindCell(agent) != E_NO_CELL)
        return false;
    // Removed cells still lengthen the runs: they count until the table is filed again.
    // A table full of removal marks is filed again with room for as many more changes.
    if (m_uCount + m_uRemovedCells + 1 > MaxFilled(m_vCells.size()))
        Rebuild(CellsFor(m_uRemovedCells != 0 ? (m_uCount + 1) * 2 : m_uCount + 1));
    m_vSlots.push_back(agent);
    Place((u32)m_vSlots.size() - 1);
    ++m_uCount;
    return true;
}

scCoBudgetAgent* scBudgetAgentList::RemoveAt(const void* address)
{
    const size_t cell = FindCell(static_cast<const scCoBudgetAgent*>(address));
    if (cell == E_NO_CELL)
        return nullptr;
    const u32 position = m_vCells[cell] - 1;
    scCoBudgetAgent* agent = m_vSlots[position];
    // The cell is only marked: moving later cells of its run back would read their agents.
    m_vCells[cell] = E_REMOVED_CELL;
    ++m_uRemovedCells;
    m_vSlots[position] = nullptr;
    --m_uCount;
    ++m_uHoles;
    // The gaps close once they are half the slots: each removal costs constant time on average.
    if (m_uHoles * 2 > m_vSlots.size())
        Compact();
    return agent;
}

void scBudgetAgentList::Clear()
{
    m_vSlots.clear();
    m_vCells.clear();
    m_uCount = 0;
    m_uHoles = 0;
    m_uRemovedCells = 0;
}

void scBudgetAgentList::Reserve(u32 count)
{
    m_vSlots.reserve(count);
    if (CellsFor(count) > m_vCells.size())
        Rebuild(CellsFor(count));
}

void scBudgetAgentList::Compact()
{
    u32 next = 0;
    for (scCoBudgetAgent* agent : m_vSlots)
        if (agent)
            m_vSlots[next++] = agent;
    m_vSlots.resize(next);
    m_uHoles = 0;
    // The positions moved: the table is filed again from the slots, in order, sized for
    // what is left (a sequential pass instead of one look-up per agent).
    if (m_uCount == 0)
    {
        m_vCells.clear();
        m_uRemovedCells = 0;
    }
    else
        Rebuild(CellsFor(m_uCount));
}

oxVector<scCoBudgetAgent*> scBudgetAgentList::GetAgents() const
{
    oxVector<scCoBudgetAgent*> agents;
    agents.reserve(m_uCount);
    ForEach([&](scCoBudgetAgent* agent) { agents.push_back(agent); });
    return agents;
}
