#pragma once
// A set of object addresses in one open-addressed table (no allocation per
// entry): the zoning factory's record of what it handed out.
#include <cstdint>
#include <vector>

#include "oxTypes.h"

class vplzPointerSet
{
public:
    vplzPointerSet() : m_vSlots(64, nullptr) {}
    // False when already present.
    bool Insert(const void* key)
    {
        if ((m_uCount + 1) * 2 > m_vSlots.size())
            Grow();
        const size_t mask = m_vSlots.size() - 1;
        size_t at = Home(key);
        for (; m_vSlots[at]; at = (at + 1) & mask)
            if (m_vSlots[at] == key)
                return false;
        m_vSlots[at] = key;
        ++m_uCount;
        return true;
    }
    // False when absent. The entries after the freed slot that their search passes through it
    // move back into it (no marker is left behind), so a search never walks over dead slots and
    // a table emptied and filled again probes as a fresh one does.
    bool Erase(const void* key)
    {
        const size_t mask = m_vSlots.size() - 1;
        size_t hole = Home(key);
        for (;; hole = (hole + 1) & mask)
        {
            const void* slot = m_vSlots[hole];
            if (!slot)
                return false;
            if (slot == key)
                break;
        }
        for (size_t next = (hole + 1) & mask; m_vSlots[next]; next = (next + 1) & mask)
        {
            const void* moved = m_vSlots[next];
            // The entry may fill the hole when its home lies at or before the hole, seen from it.
            if (((next - Home(moved)) & mask) >= ((next - hole) & mask))
            {
                m_vSlots[hole] = moved;
                hole = next;
            }
        }
        m_vSlots[hole] = nullptr;
        --m_uCount;
        return true;
    }
    u32 Size() const { return m_uCount; }
    void Clear()
    {
        m_vSlots.assign(64, nullptr);
        m_uCount = 0;
    }

private:
    size_t Home(const void* key) const
    {
        const uint64_t h = (uint64_t)(uintptr_t)key * 0x9E3779B97F4A7C15ull;
        return (size_t)(h >> 32) & (m_vSlots.size() - 1);
    }
    void Grow()
    {
        std::vector<const void*> old;
        old.swap(m_vSlots);
        m_vSlots.assign(old.size() * 2, nullptr);
        m_uCount = 0;
        for (const void* key : old)
            if (key)
                Insert(key);
    }

    std::vector<const void*> m_vSlots;
    u32 m_uCount = 0;
};
