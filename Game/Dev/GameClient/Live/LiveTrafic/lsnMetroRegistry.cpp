#include "lsnMetroRegistry.h"

#include <algorithm>

void lsnMetroRegistry::Add(const lsnMetaBehaviourPtr& metro)
{
    if (!metro)
        return;
    for (const lsnMetaBehaviourWeakPtr& known : m_vMetros)
        if (known.lock() == metro)
            return;
    m_vMetros.push_back(metro);
}

void lsnMetroRegistry::Remove(const lsnMetaBehaviour* metro)
{
    m_vMetros.erase(
        std::remove_if(m_vMetros.begin(), m_vMetros.end(),
                       [metro](const lsnMetaBehaviourWeakPtr& known) { return known.lock().get() == metro; }),
        m_vMetros.end());
}

std::vector<lsnMetaBehaviourPtr> lsnMetroRegistry::GetLiveMetros()
{
    std::vector<lsnMetaBehaviourPtr> out;
    m_vMetros.erase(std::remove_if(m_vMetros.begin(), m_vMetros.end(),
                                   [&out](const lsnMetaBehaviourWeakPtr& known) {
                                       lsnMetaBehaviourPtr metro = known.lock();
                                       if (!metro)
                                           return true;
                                       out.push_back(metro);
                                       return false;
                                   }),
                    m_vMetros.end());
    return out;
}
