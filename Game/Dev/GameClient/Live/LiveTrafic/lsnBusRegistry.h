#pragma once
// The buses of the live traffic as the bus behaviours register them: those heading for a stop
// and those stopped at one, each list holding weak references so that a bus gone from the city
// leaves no entry behind once a list is walked.
#include <vector>

#include "lsnMetaBehaviour.h"
#include "oxTypes.h"

class lsnBusRegistry
{
public:
    enum EList : u32
    {
        E_GOING_TO_STOP = 0,
        E_STOPPED = 1,
        E_LIST_COUNT = 2,
    };

    lsnBusRegistry() = default;
    lsnBusRegistry(const lsnBusRegistry&) = delete;
    lsnBusRegistry& operator=(const lsnBusRegistry&) = delete;

    // Appended to the list unless it is there already; null is ignored.
    void Add(EList list, const lsnMetaBehaviourPtr& bus);
    // Taken out of the list.
    void Remove(EList list, const lsnMetaBehaviour* bus);
    // The buses of the list still alive, in registration order; the dead entries are erased.
    std::vector<lsnMetaBehaviourPtr> GetLiveBuses(EList list);

private:
    std::vector<lsnMetaBehaviourWeakPtr> m_avBuses[E_LIST_COUNT];
};
