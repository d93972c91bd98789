#pragma once
// A list of components in the order they were added. Each entry of the index
// links to its neighbours, so adding, finding and removing cost the same
// whatever the list's length and the others keep their order. The ordered
// vector follows the changes: an added component is appended, removed ones (a
// few) are compacted out (std::erase_if) when it is next read; it is made again
// from the links after many removals or when a component comes back before that.
#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "oxVector.h"

template <class T>
class stoComponentList
{
public:
    stoComponentList() = default;
    stoComponentList(const stoComponentList&) = delete;
    stoComponentList& operator=(const stoComponentList&) = delete;

    // False when the component is null or listed already.
    bool Add(T* component) { return component && Link(component); }
    // As a save's reference list gives it: a reference that did not resolve is
    // kept as one null entry until the relink pass drops it.
    bool AddLoaded(T* component) { return Link(component); }
    // Drops the null entry; false when there is none.
    bool RemoveNull() { return Unlink(nullptr); }
    // False when it is not listed.
    bool Remove(T* component) { return component && Unlink(component); }
    bool Contains(const T* component) const { return component && m_oIndex.count(const_cast<T*>(component)); }
    // Whether a listed component starts at this address, for a pointer to its base
    // class that may outlive the component: the address is compared, never read.
    // The listed classes derive from their one base alone, which starts where they do.
    bool ContainsAddress(const void* address) const
    {
        return address && m_oIndex.count(static_cast<T*>(const_cast<void*>(address))) != 0;
    }
    bool HasNull() const { return m_oIndex.count(nullptr) != 0; }

private:
    bool Link(T* component)
    {
        auto [entry, added] = m_oIndex.emplace(component, Links{m_pLast, nullptr, nullptr});
        if (!added)
            return false;
        Links* links = &entry->second;
        links->self = component;
        if (m_pLast)
            m_pLast->next = links;
        else
            m_pFirst = links;
        m_pLast = links;
        if (m_oRemoved.count(component))
            m_bDirty = true;
        else if (!m_bDirty)
            m_vItems.push_back(component);
        return true;
    }
    bool Unlink(T* component)
    {
        auto found = m_oIndex.find(component);
        if (found == m_oIndex.end())
            return false;
        Links& links = found->second;
        (links.previous ? links.previous->next : m_pFirst) = links.next;
        (links.next ? links.next->previous : m_pLast) = links.previous;
        m_oIndex.erase(found);
        // Many removals before the next read: the vector is made again from the links.
        if (!m_bDirty && m_oRemoved.size() >= std::max<size_t>(E_FEW_REMOVED, m_oIndex.size() / 8))
        {
            m_bDirty = true;
            ForgetRemoved();
        }
        if (!m_bDirty)
        {
            m_oRemoved.insert(component);
            m_auRemovedBits[BitOf(component) / 64] |= 1ull << (BitOf(component) % 64);
        }
        return true;
    }

public:
    u32 Size() const { return (u32)m_oIndex.size(); }
    bool Empty() const { return m_oIndex.empty(); }
    // The components in their order.
    const oxVector<T*>& Get() const
    {
        if (m_bDirty)
        {
            m_vItems.clear();
            for (const Links* links = m_pFirst; links; links = links->next)
                m_vItems.push_back(links->self);
            m_bDirty = false;
        }
        else if (!m_oRemoved.empty())
            // The bit filter answers most entries without a look-up of the set.
            std::erase_if(m_vItems, [this](T* item) {
                const size_t bit = BitOf(item);
                return (m_auRemovedBits[bit / 64] >> (bit % 64) & 1u) && m_oRemoved.count(item) != 0;
            });
        ForgetRemoved();
        return m_vItems;
    }
    void Clear()
    {
        m_oIndex.clear();
        m_vItems.clear();
        ForgetRemoved();
        m_pFirst = m_pLast = nullptr;
        m_bDirty = false;
    }
    void Reserve(u32 count)
    {
        m_oIndex.reserve(count);
        m_vItems.reserve(count);
        m_uCapacity = count > m_uCapacity ? count : m_uCapacity;
    }
    u32 Capacity() const { return m_uCapacity; }

private:
    // Elements of the index keep their addresses while others come and go.
    struct Links
    {
        Links* previous;
        Links* next;
        T* self;
    };

    std::unordered_map<T*, Links> m_oIndex;
    Links* m_pFirst = nullptr;
    Links* m_pLast = nullptr;
    mutable oxVector<T*> m_vItems;
    static constexpr size_t E_REMOVED_BITS = 4096;
    static constexpr size_t E_FEW_REMOVED = 64;
    static size_t BitOf(const T* item) { return ((size_t)item >> 4) % E_REMOVED_BITS; }
    void ForgetRemoved() const
    {
        if (m_oRemoved.empty())
            return;
        m_oRemoved.clear();
        std::fill(std::begin(m_auRemovedBits), std::end(m_auRemovedBits), 0ull);
    }
    // Removed since the vector was last read (compacted out then), and a bit per
    // address class of them.
    mutable std::unordered_set<T*> m_oRemoved;
    mutable unsigned long long m_auRemovedBits[E_REMOVED_BITS / 64] = {};
    mutable bool m_bDirty = false;
    u32 m_uCapacity = 0;
};
