#pragma once
// The metros of the live traffic as the metro behaviours register them, held by weak references
// so that a metro gone from the city leaves no entry behind once the list is walked.
#include <vector>

#include "lsnMetaBehaviour.h"

class lsnMetroRegistry
{
public:
    lsnMetroRegistry() = default;
    lsnMetroRegistry(const lsnMetroRegistry&) = delete;
    lsnMetroRegistry& operator=(const lsnMetroRegistry&) = delete;

    // Appended unless it is there already; null is ignored.
    void Add(const lsnMetaBehaviourPtr& metro);
    void Remove(const lsnMetaBehaviour* metro);
    // The metros still alive, in registration order; the dead entries are erased.
    std::vector<lsnMetaBehaviourPtr> GetLiveMetros();

private:
    std::vector<lsnMetaBehaviourWeakPtr> m_vMetros;
};
