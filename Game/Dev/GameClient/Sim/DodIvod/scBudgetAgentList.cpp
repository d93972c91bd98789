#include "scBudgetAgentList.h"

bool scBudgetAgentList::PushBack(scCoBudgetAgent* agent)
{
    if (!agent)
    {
        m_vSlots.push_back(nullptr);
        ++m_uHoles;
        return true;
    }
    if (!m_Positions.emplace(agent, (u32)m_vSlots.size()).second)
        return false;
    m_vSlots.push_back(agent);
    return true;
}

bool scBudgetAgentList::Remove(scCoBudgetAgent* agent)
{
    auto found = agent ? m_Positions.find(agent) : m_Positions.end();
    if (found == m_Positions.end())
        return false;
    m_vSlots[found->second] = nullptr;
    m_Positions.erase(found);
    ++m_uHoles;
    // The gaps close once they are half the slots: each removal costs constant time on average.
    if (m_uHoles * 2 > m_vSlots.size())
        Compact();
    return true;
}

void scBudgetAgentList::Clear()
{
    m_vSlots.clear();
    m_Positions.clear();
    m_uHoles = 0;
}

void scBudgetAgentList::Reserve(u32 count)
{
    m_vSlots.reserve(count);
    m_Positions.reserve(count);
}

void scBudgetAgentList::Compact()
{
    u32 next = 0;
    for (scCoBudgetAgent* agent : m_vSlots)
        if (agent)
        {
            m_Positions[agent] = next;
            m_vSlots[next++] = agent;
        }
    m_vSlots.resize(next);
    m_uHoles = 0;
}

oxVector<scCoBudgetAgent*> scBudgetAgentList::GetAgents() const
{
    oxVector<scCoBudgetAgent*> agents;
    agents.reserve(m_Positions.size());
    ForEach([&](scCoBudgetAgent* agent) { agents.push_back(agent); });
    return agents;
}
