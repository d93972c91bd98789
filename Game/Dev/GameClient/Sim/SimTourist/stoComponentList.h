#pragma once
// A list of components in the order they were added. Each entry of the index
// links to its neighbours, so adding, finding and removing cost the same
// whatever the list's length and the others keep their order; the ordered
// vector is made again when it is next read after a change.
#include <unordered_map>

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
        m_bDirty = true;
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
        m_bDirty = true;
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
        return m_vItems;
    }
    void Clear()
    {
        m_oIndex.clear();
        m_vItems.clear();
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
    mutable bool m_bDirty = false;
    u32 m_uCapacity = 0;
};
