/*
 * Maps component addresses to slots in one flat array whose size is zero or a power of two, so
 * that a mask can wrap positions. Find, FindOrAdd, Set and Erase go through Probe, which walks
 * from Home to the key or to the first empty pair. The keys are compared as addresses and not read
 * through.
 */
#include "dltLayoutVisibilityIndex.h"

#include <cstdint>

u32 dltLayoutVisibilityIndex::Home(const sltCoLayouts* key) const
{
    // Fibonacci hashing of the address: neighbouring components land far apart.
    const u64 bits = (u64)(uintptr_t)key;
    // The mask only works on a table that is not empty, so callers check or grow first.
    return (u32)((bits * 0x9E3779B97F4A7C15ull) >> 32) & ((u32)m_vPairs.size() - 1);
}

u32 dltLayoutVisibilityIndex::Probe(const sltCoLayouts* key) const
{
    const u32 mask = (u32)m_vPairs.size() - 1;
    u32 at = Home(key);
    // The walk ends because at least half of the pairs are empty.
    while (m_vPairs[at].m_pKey && m_vPairs[at].m_pKey != key)
        at = (at + 1) & mask;
    return at;
}

u32 dltLayoutVisibilityIndex::Find(const sltCoLayouts* key) const
{
    if (!key || m_vPairs.empty())
        return k_uMissing;
    const Pair& pair = m_vPairs[Probe(key)];
    return pair.m_pKey ? pair.m_uSlot : k_uMissing;
}

u32 dltLayoutVisibilityIndex::FindOrAdd(const sltCoLayouts* key, u32 slot, bool& added)
{
    added = false;
    if (!key)
        return k_uMissing;
    // Grown before the probe, since growing moves the pairs. With 64 pairs the 33rd key doubles
    // the table: 33 * 2 > 64.
    if ((m_uCount + 1) * 2 > (u32)m_vPairs.size())
        Grow();
    Pair& pair = m_vPairs[Probe(key)];
    if (pair.m_pKey)
        return pair.m_uSlot;
    pair.m_pKey = key;
    pair.m_uSlot = slot;
    ++m_uCount;
    added = true;
    return slot;
}

void dltLayoutVisibilityIndex::Set(const sltCoLayouts* key, u32 slot)
{
    if (!key || m_vPairs.empty())
        return;
    Pair& pair = m_vPairs[Probe(key)];
    if (pair.m_pKey)
        pair.m_uSlot = slot;
}

void dltLayoutVisibilityIndex::Erase(const sltCoLayouts* key)
{
    if (!key || m_vPairs.empty())
        return;
    const u32 mask = (u32)m_vPairs.size() - 1;
    u32 hole = Probe(key);
    if (!m_vPairs[hole].m_pKey)
        return;
    m_vPairs[hole] = Pair();
    --m_uCount;
    // Each following pair whose home does not lie between the hole and itself moves back into it.
    for (u32 at = (hole + 1) & mask; m_vPairs[at].m_pKey; at = (at + 1) & mask)
    {
        const u32 home = Home(m_vPairs[at].m_pKey);
        // With the hole at 5 and a pair at 7, home 6 stays and home 4 moves. The second form
        // serves runs that wrap past the end.
        const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (stays)
            continue;
        m_vPairs[hole] = m_vPairs[at];
        m_vPairs[at] = Pair();
        hole = at;
    }
}

void dltLayoutVisibilityIndex::Clear()
{
    for (Pair& pair : m_vPairs)
        pair = Pair();
    m_uCount = 0;
}

void dltLayoutVisibilityIndex::Grow()
{
    std::vector<Pair> old;
    old.swap(m_vPairs);
    m_vPairs.assign(old.empty() ? 64 : old.size() * 2, Pair());
    // A home depends on the table size, so each key is probed again.
    for (const Pair& pair : old)
        if (pair.m_pKey)
            m_vPairs[Probe(pair.m_pKey)] = pair;
}
