#pragma once
// A hash table from non-null pointers to values (32-bit by default) in one flat
// array: linear probing, at most half full, and removal by shifting the rest of a run
// back, so a look-up touches one or two cache lines and no node is allocated per
// entry. With sbNoValue it is a set whose slots hold the pointer alone.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "oxTypes.h"

// The value of a table used as a set: it takes no room in the slots.
struct sbNoValue
{};

template <class T, class V = u32>
class sbPointerTable
{
public:
    // The value stored for the key; null when the key is absent.
    V* Find(const T* key)
    {
        const size_t slot = FindSlot(key);
        return slot == E_NO_SLOT ? nullptr : &m_vSlots[slot].m_Value;
    }
    const V* Find(const T* key) const
    {
        const size_t slot = FindSlot(key);
        return slot == E_NO_SLOT ? nullptr : &m_vSlots[slot].m_Value;
    }
    bool Contains(const T* key) const { return FindSlot(key) != E_NO_SLOT; }

    // False, nothing changed, when the key is null or present already.
    bool Insert(const T* key, V value = V())
    {
        if (!key || FindSlot(key) != E_NO_SLOT)
            return false;
        if ((m_uUsed + 1) * 2 > m_vSlots.size())
            Rehash(m_vSlots.empty() ? 64 : m_vSlots.size() * 2);
        Place(key, value);
        ++m_uUsed;
        return true;
    }

    // False when the key is absent.
    bool Erase(const T* key)
    {
        size_t hole = FindSlot(key);
        if (hole == E_NO_SLOT)
            return false;
        // Backward shift: later entries of the run move into the hole when their home allows.
        const size_t mask = m_vSlots.size() - 1;
        for (size_t j = (hole + 1) & mask; m_vSlots[j].m_pKey; j = (j + 1) & mask)
        {
            const size_t home = Hash(m_vSlots[j].m_pKey, mask);
            // The entry stays when its home lies cyclically in (hole, j].
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (!stays)
            {
                m_vSlots[hole] = m_vSlots[j];
                hole = j;
            }
        }
        m_vSlots[hole] = Slot();
        --m_uUsed;
        return true;
    }

    void Clear()
    {
        m_vSlots.clear();
        m_uUsed = 0;
    }
    // Room for count keys without growing.
    void Reserve(size_t count)
    {
        size_t size = 64;
        while (size < count * 2)
            size *= 2;
        if (size > m_vSlots.size())
            Rehash(size);
    }
    u32 Size() const { return (u32)m_uUsed; }
    bool IsEmpty() const { return m_uUsed == 0; }

private:
    struct Slot
    {
        const T* m_pKey = nullptr;
        [[no_unique_address]] V m_Value = V();
    };
    static_assert(!std::is_empty_v<V> || sizeof(Slot) == sizeof(const T*), "a set's slot holds the pointer alone");
    static constexpr size_t E_NO_SLOT = ~(size_t)0;

    static size_t Hash(const T* key, size_t mask)
    {
        u64 x = (u64)(uintptr_t)key;
        x ^= x >> 29;
        x *= 0x9E3779B97F4A7C15ull;
        return (size_t)(x >> 32) & mask;
    }
    // Linear probing whose first two slots are read and compared together: a key at its
    // home slot or the next (nearly every key of a table at most half full), or a run
    // ended there, answers through one well-predicted branch instead of a branch per slot
    // whose outcome varies from key to key. (A key never lies past an empty slot of its
    // run: erasing shifts the run back.)
    size_t FindSlot(const T* key) const
    {
        if (!key || m_uUsed == 0)
            return E_NO_SLOT;
        const Slot* slots = m_vSlots.data();
        const size_t mask = m_vSlots.size() - 1;
        const size_t home = Hash(key, mask);
        const size_t next = (home + 1) & mask;
        const T* first = slots[home].m_pKey;
        const T* second = slots[next].m_pKey;
        const bool atHome = first == key;
        const bool atNext = second == key;
        if (atHome | atNext)
            return atHome ? home : next;
        if (!first | !second)
            return E_NO_SLOT;
        for (size_t i = (next + 1) & mask;; i = (i + 1) & mask)
        {
            if (slots[i].m_pKey == key)
                return i;
            if (!slots[i].m_pKey)
                return E_NO_SLOT;
        }
    }
    void Place(const T* key, V value)
    {
        const size_t mask = m_vSlots.size() - 1;
        size_t i = Hash(key, mask);
        while (m_vSlots[i].m_pKey)
            i = (i + 1) & mask;
        m_vSlots[i].m_pKey = key;
        m_vSlots[i].m_Value = value;
    }
    void Rehash(size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(m_vSlots);
        for (const Slot& slot : old)
            if (slot.m_pKey)
                Place(slot.m_pKey, slot.m_Value);
    }

    std::vector<Slot> m_vSlots;
    size_t m_uUsed = 0;
};
