#pragma once
// The live components of one pool, by address, to check references read from a
// save before anything follows them: an address that names no live component of
// the expected pool is never dereferenced.
#include <unordered_set>

#include "oxTypes.h"
#include "oxVector.h"

class sczLiveComponents
{
public:
    // Every component of the pool registered under that name (none without the pool).
    explicit sczLiveComponents(const char* poolName);

    bool Has(const void* address) const { return m_oAddresses.count(address) != 0; }
    // The pointer, or null when it names no live component.
    template <class T>
    void Check(T*& pointer) const
    {
        if (pointer && !Has(pointer))
            pointer = nullptr;
    }
    // Entries naming no live component become null, then every null entry goes (order kept).
    template <class T>
    void Purge(oxVector<T*>& list) const
    {
        u32 kept = 0;
        for (T* entry : list)
            if (entry && Has(entry))
                list[kept++] = entry;
        list.resize(kept);
    }
    // The live components, in pool order.
    const oxVector<void*>& GetAll() const { return m_vAll; }

private:
    std::unordered_set<const void*> m_oAddresses;
    oxVector<void*> m_vAll;
};
