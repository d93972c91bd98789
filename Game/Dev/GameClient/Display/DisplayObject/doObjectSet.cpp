#include "doObjectSet.h"

bool doObjectSet::Contains(const void* p) const
{
    if (!p || m_vSlots.empty())
        return false;
    const u64 mask = m_vSlots.size() - 1;
    for (u64 i = Home(p);; i = (i + 1) & mask)
    {
        const void* slot = m_vSlots[i];
        if (slot == p)
            return true;
        if (!slot)
            return false;
    }
}

bool doObjectSet::Insert(const void* p)
{
    if (!p)
        return false;
    // At most half full, so every probe ends on a free slot soon.
    if ((u64)(m_uSize + 1) * 2 > m_vSlots.size())
        Grow();
    const u64 mask = m_vSlots.size() - 1;
    for (u64 i = Home(p);; i = (i + 1) & mask)
    {
        const void*& slot = m_vSlots[i];
        if (slot == p)
            return false;
        if (!slot)
        {
            slot = p;
            ++m_uSize;
            return true;
        }
    }
}

bool doObjectSet::Erase(const void* p)
{
    if (!p || m_vSlots.empty())
        return false;
    const u64 mask = m_vSlots.size() - 1;
    u64 i = Home(p);
    for (;; i = (i + 1) & mask)
    {
        if (m_vSlots[i] == p)
            break;
        if (!m_vSlots[i])
            return false;
    }
    // Shift back the entries of the run after the hole that may not stay behind it.
    u64 hole = i;
    for (u64 j = (hole + 1) & mask; m_vSlots[j]; j = (j + 1) & mask)
    {
        const u64 home = Home(m_vSlots[j]);
        // The entry at j may move into the hole when its home is not in (hole, j].
        const bool stays = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!stays)
        {
            m_vSlots[hole] = m_vSlots[j];
            hole = j;
        }
    }
    m_vSlots[hole] = nullptr;
    --m_uSize;
    return true;
}

void doObjectSet::Grow()
{
    std::vector<const void*> old;
    old.swap(m_vSlots);
    const u64 size = old.empty() ? 64 : old.size() * 2;
    m_vSlots.assign(size, nullptr);
    u32 bits = 0;
    while ((1ull << bits) < size)
        ++bits;
    m_uShift = 64 - bits;
    m_uSize = 0;
    for (const void* p : old)
        if (p)
            Insert(p);
}
