#pragma once
// A list of components in the order they were added, with a position index:
// adding, finding and removing cost the same whatever the list's length. A
// removed entry leaves a hole that the next read of the list closes, so the
// others keep their order.
#include <unordered_map>

#include "oxVector.h"

template <class T>
class stoComponentList
{
public:
    // False when the component is null or listed already.
    bool Add(T* component)
    {
        if (!component || Contains(component))
            return false;
        m_oIndex.emplace(component, (u32)m_vItems.size());
        m_vItems.push_back(component);
        m_vRemoved.push_back(0);
        return true;
    }
    // False when it is not listed.
    bool Remove(T* component)
    {
        auto found = component ? m_oIndex.find(component) : m_oIndex.end();
        if (found == m_oIndex.end())
            return false;
        m_vRemoved[found->second] = 1;
        m_oIndex.erase(found);
        ++m_uHoles;
        // Closing the holes when they are half the list keeps each removal's share constant.
        if (m_uHoles * 2 > m_vItems.size())
            Compact();
        return true;
    }
    bool Contains(const T* component) const { return component && m_oIndex.count(const_cast<T*>(component)); }
    // Entries, nulls included.
    u32 Size() const { return (u32)m_vItems.size() - m_uHoles; }
    bool Empty() const { return Size() == 0; }
    // The entries in their order, without holes.
    const oxVector<T*>& Get() const
    {
        if (m_uHoles)
            const_cast<stoComponentList*>(this)->Compact();
        return m_vItems;
    }
    // Drops null entries; their number.
    u32 EraseNulls()
    {
        Get();
        u32 nulls = 0;
        for (u32 i = 0; i < m_vItems.size(); ++i)
            if (!m_vItems[i])
            {
                m_vRemoved[i] = 1;
                ++nulls;
            }
        m_uHoles += nulls;
        Compact();
        return nulls;
    }
    void Clear()
    {
        m_vItems.clear();
        m_vRemoved.clear();
        m_oIndex.clear();
        m_uHoles = 0;
    }
    void Reserve(u32 count)
    {
        m_vItems.reserve(count);
        m_vRemoved.reserve(count);
        m_oIndex.reserve(count);
    }
    u32 Capacity() const { return (u32)m_vItems.capacity(); }

private:
    void Compact()
    {
        m_oIndex.clear();
        u32 kept = 0;
        for (u32 i = 0; i < m_vItems.size(); ++i)
        {
            T* item = m_vItems[i];
            if (m_vRemoved[i] || (item && !m_oIndex.emplace(item, kept).second))
                continue;
            m_vItems[kept] = item;
            m_vRemoved[kept++] = 0;
        }
        m_vItems.resize(kept);
        m_vRemoved.resize(kept);
        m_uHoles = 0;
    }

    oxVector<T*> m_vItems;
    oxVector<u8> m_vRemoved;
    std::unordered_map<T*, u32> m_oIndex;
    u32 m_uHoles = 0;
};
