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
        if ((m_uUsed + 1) * 2 > m_vSlots.size())
            Grow();
        size_t at = Home(key);
        size_t tomb = SIZE_MAX;
        for (;; at = (at + 1) & (m_vSlots.size() - 1))
        {
            const void* slot = m_vSlots[at];
            if (slot == key)
                return false;
            if (slot == Tomb() && tomb == SIZE_MAX)
                tomb = at;
            if (!slot)
                break;
        }
        if (tomb != SIZE_MAX)
            at = tomb;
        else
            ++m_uUsed;
        m_vSlots[at] = key;
        ++m_uCount;
        return true;
    }
    // False when absent.
    bool Erase(const void* key)
    {
        for (size_t at = Home(key);; at = (at + 1) & (m_vSlots.size() - 1))
        {
            const void* slot = m_vSlots[at];
            if (!slot)
                return false;
            if (slot == key)
            {
                m_vSlots[at] = Tomb();
                --m_uCount;
                return true;
            }
        }
    }
    u32 Size() const { return m_uCount; }
    void Clear()
    {
        m_vSlots.assign(64, nullptr);
        m_uCount = 0;
        m_uUsed = 0;
    }

private:
    static const void* Tomb() { return reinterpret_cast<const void*>(uintptr_t(1)); }
    size_t Home(const void* key) const
    {
        const uint64_t h = (uint64_t)(uintptr_t)key * 0x9E3779B97F4A7C15ull;
        return (size_t)(h >> 32) & (m_vSlots.size() - 1);
    }
    void Grow()
    {
        std::vector<const void*> old;
        old.swap(m_vSlots);
        const size_t size = m_uCount * 4 > old.size() ? old.size() * 2 : old.size();
        m_vSlots.assign(size < 64 ? 64 : size, nullptr);
        m_uCount = 0;
        m_uUsed = 0;
        for (const void* key : old)
            if (key && key != Tomb())
                Insert(key);
    }

    std::vector<const void*> m_vSlots;
    u32 m_uCount = 0;
    size_t m_uUsed = 0;
};
