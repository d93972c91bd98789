#include "lsnBusRegistry.h"

#include <algorithm>

void lsnBusRegistry::Add(EList list, const lsnMetaBehaviourPtr& bus)
{
    if (!bus || list >= E_LIST_COUNT)
        return;
    std::vector<lsnMetaBehaviourWeakPtr>& buses = m_avBuses[list];
    for (const lsnMetaBehaviourWeakPtr& known : buses)
        if (known.lock() == bus)
            return;
    buses.push_back(bus);
}

void lsnBusRegistry::Remove(EList list, const lsnMetaBehaviour* bus)
{
    if (list >= E_LIST_COUNT)
        return;
    std::vector<lsnMetaBehaviourWeakPtr>& buses = m_avBuses[list];
    buses.erase(std::remove_if(buses.begin(), buses.end(),
                               [bus](const lsnMetaBehaviourWeakPtr& known) { return known.lock().get() == bus; }),
                buses.end());
}

std::vector<lsnMetaBehaviourPtr> lsnBusRegistry::GetLiveBuses(EList list)
{
    std::vector<lsnMetaBehaviourPtr> out;
    if (list >= E_LIST_COUNT)
        return out;
    std::vector<lsnMetaBehaviourWeakPtr>& buses = m_avBuses[list];
    buses.erase(std::remove_if(buses.begin(), buses.end(),
                               [&out](const lsnMetaBehaviourWeakPtr& known) {
                                   lsnMetaBehaviourPtr bus = known.lock();
                                   if (!bus)
                                       return true;
                                   out.push_back(bus);
                                   return false;
                               }),
                buses.end());
    return out;
}
