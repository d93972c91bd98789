#include "scBudgetAgentList.h"

bool scBudgetAgentList::PushBack(scCoBudgetAgent* agent)
{
    if (!agent)
    {
        m_vSlots.push_back(nullptr);
        ++m_uHoles;
        return true;
    }
    if (!m_Positions.Insert(agent, (u32)m_vSlots.size()))
        return false;
    m_vSlots.push_back(agent);
    return true;
}

bool scBudgetAgentList::Remove(scCoBudgetAgent* agent)
{
    const u32* position = m_Positions.Find(agent);
    if (!position)
        return false;
    m_vSlots[*position] = nullptr;
    m_Positions.Erase(agent);
    ++m_uHoles;
    // The gaps close once they are half the slots: each removal costs constant time on average.
    if (m_uHoles * 2 > m_vSlots.size())
        Compact();
    return true;
}

void scBudgetAgentList::Clear()
{
    m_vSlots.clear();
    m_Positions.Clear();
    m_uHoles = 0;
}

void scBudgetAgentList::Reserve(u32 count)
{
    m_vSlots.reserve(count);
    m_Positions.Reserve(count);
}

void scBudgetAgentList::Compact()
{
    u32 next = 0;
    for (scCoBudgetAgent* agent : m_vSlots)
        if (agent)
        {
            *m_Positions.Find(agent) = next;
            m_vSlots[next++] = agent;
        }
    m_vSlots.resize(next);
    m_uHoles = 0;
}

oxVector<scCoBudgetAgent*> scBudgetAgentList::GetAgents() const
{
    oxVector<scCoBudgetAgent*> agents;
    agents.reserve(m_Positions.Size());
    ForEach([&](scCoBudgetAgent* agent) { agents.push_back(agent); });
    return agents;
}
