#pragma once
// A list of components in the order they were added. Adding, finding and removing
// cost the same whatever the list's length, and the others keep their order:
// each component has a slot in one array, chained to its neighbours by index,
// and an open-addressing table (linear probing, removals shift the following
// cells back, no tombstones) finds a component's slot from its address. Both
// arrays are reused from one component to the next, so a list that fills and
// empties allocates nothing once it has grown, and its memory stays in one piece
// whatever the order of the removals (a node per entry would leave the heap's
// free lists shuffled, and the next fill scattered).
//
// The ordered vector follows the changes: an added component is appended, removed
// ones (a few) are compacted out (std::erase_if) when it is next read; it is made
// again from the chain after many removals, or when a component that may have been
// removed since the last read comes back before that.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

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
    bool Contains(const T* component) const { return component && FindCell(component) != E_NO_CELL; }
    // Whether a listed component starts at this address, for a pointer to its base
    // class that may outlive the component: the address is compared, never read.
    // The listed classes derive from their one base alone, which starts where they do.
    bool ContainsAddress(const void* address) const
    {
        return address && FindCell(static_cast<const T*>(address)) != E_NO_CELL;
    }
    bool HasNull() const { return m_uNullSlot != E_NONE; }

    u32 Size() const { return m_uCount + (m_uNullSlot != E_NONE ? 1u : 0u); }
    bool Empty() const { return Size() == 0; }
    // The components in their order.
    const oxVector<T*>& Get() const
    {
        if (m_bDirty)
        {
            m_vItems.clear();
            for (u32 slot = m_uFirst; slot != E_NONE; slot = m_vSlots[slot].next)
                m_vItems.push_back(m_vSlots[slot].self);
            m_bDirty = false;
        }
        else if (m_uRemovedSinceRead)
            // A removed entry is no longer in the table; the bit filter answers most
            // entries without a look-up.
            std::erase_if(m_vItems, [this](T* item) {
                const size_t bit = BitOf(item);
                return (m_auRemovedBits[bit / 64] >> (bit % 64) & 1u) && !IsListed(item);
            });
        ForgetRemoved();
        return m_vItems;
    }
    void Clear()
    {
        std::fill(m_vCells.begin(), m_vCells.end(), Cell{nullptr, 0});
        m_uCount = 0;
        ForgetSlots();
        m_vItems.clear();
        ForgetRemoved();
        m_bDirty = false;
    }
    void Reserve(u32 count)
    {
        m_vSlots.reserve(count);
        m_vItems.reserve(count);
        if ((size_t)count * 2 > m_vCells.size())
            Rehash((size_t)count * 2);
        m_uCapacity = count > m_uCapacity ? count : m_uCapacity;
    }
    u32 Capacity() const { return m_uCapacity; }

private:
    static constexpr u32 E_NONE = 0xFFFFFFFFu;
    static constexpr size_t E_NO_CELL = ~(size_t)0;
    static constexpr size_t E_REMOVED_BITS = 4096;
    static constexpr size_t E_FEW_REMOVED = 64;
    static constexpr size_t E_FIRST_CELLS = 16;

    // A listed component and its neighbours' slots (E_NONE at the ends); a free slot
    // chains the free ones through next.
    struct Slot
    {
        T* self;
        u32 previous;
        u32 next;
    };
    // A table cell: the component (null: empty) and its slot.
    struct Cell
    {
        const T* key;
        u32 slot;
    };

    size_t Home(const T* key) const
    {
        return (size_t)(((u64)(uintptr_t)key * 0x9E3779B97F4A7C15ull) >> m_uShift) & (m_vCells.size() - 1);
    }
    // The cell holding key (not null), or E_NO_CELL.
    size_t FindCell(const T* key) const
    {
        if (m_uCount == 0)
            return E_NO_CELL;
        const size_t mask = m_vCells.size() - 1;
        for (size_t i = Home(key);; i = (i + 1) & mask)
        {
            if (m_vCells[i].key == key)
                return i;
            if (!m_vCells[i].key)
                return E_NO_CELL;
        }
    }
    bool IsListed(const T* item) const { return item ? FindCell(item) != E_NO_CELL : HasNull(); }
    void InsertCell(const T* key, u32 slot)
    {
        const size_t mask = m_vCells.size() - 1;
        size_t i = Home(key);
        while (m_vCells[i].key)
            i = (i + 1) & mask;
        m_vCells[i] = Cell{key, slot};
    }
    // Empties cell i and moves back each following cell whose home does not lie
    // between i and it, so that every search still reaches its key.
    void EraseCell(size_t i)
    {
        const size_t mask = m_vCells.size() - 1;
        for (size_t j = (i + 1) & mask; m_vCells[j].key; j = (j + 1) & mask)
        {
            const size_t home = Home(m_vCells[j].key);
            if (((j - home) & mask) >= ((j - i) & mask))
            {
                m_vCells[i] = m_vCells[j];
                i = j;
            }
        }
        m_vCells[i] = Cell{nullptr, 0};
    }
    // A table of at least wanted cells (a power of two) holding every listed key.
    void Rehash(size_t wanted)
    {
        size_t size = E_FIRST_CELLS;
        while (size < wanted)
            size *= 2;
        std::vector<Cell> old;
        old.swap(m_vCells);
        m_vCells.assign(size, Cell{nullptr, 0});
        u32 bits = 0;
        while (((size_t)1 << bits) < size)
            ++bits;
        m_uShift = 64 - bits;
        for (const Cell& cell : old)
            if (cell.key)
                InsertCell(cell.key, cell.slot);
    }

    u32 NewSlot(T* component)
    {
        u32 slot = m_uFreeSlot;
        if (slot != E_NONE)
        {
            m_uFreeSlot = m_vSlots[slot].next;
            m_vSlots[slot] = Slot{component, m_uLast, E_NONE};
        }
        else
        {
            slot = (u32)m_vSlots.size();
            m_vSlots.push_back(Slot{component, m_uLast, E_NONE});
        }
        (m_uLast != E_NONE ? m_vSlots[m_uLast].next : m_uFirst) = slot;
        m_uLast = slot;
        return slot;
    }
    void FreeSlot(u32 slot)
    {
        const Slot& links = m_vSlots[slot];
        (links.previous != E_NONE ? m_vSlots[links.previous].next : m_uFirst) = links.next;
        (links.next != E_NONE ? m_vSlots[links.next].previous : m_uLast) = links.previous;
        m_vSlots[slot] = Slot{nullptr, E_NONE, m_uFreeSlot};
        m_uFreeSlot = slot;
    }
    // An empty list starts its slots again from the first one, in order.
    void ForgetSlots()
    {
        m_vSlots.clear();
        m_uFreeSlot = m_uFirst = m_uLast = m_uNullSlot = E_NONE;
    }

    bool Link(T* component)
    {
        if (component)
        {
            if (FindCell(component) != E_NO_CELL)
                return false;
            if ((size_t)(m_uCount + 1) * 2 > m_vCells.size())
                Rehash((size_t)(m_uCount + 1) * 2);
            InsertCell(component, NewSlot(component));
            ++m_uCount;
        }
        else
        {
            if (m_uNullSlot != E_NONE)
                return false;
            m_uNullSlot = NewSlot(nullptr);
        }
        // One that may have been removed since the last read may still be in the vector.
        const size_t bit = BitOf(component);
        if (m_uRemovedSinceRead && (m_auRemovedBits[bit / 64] >> (bit % 64) & 1u))
            m_bDirty = true;
        else if (!m_bDirty)
            m_vItems.push_back(component);
        return true;
    }
    bool Unlink(T* component)
    {
        u32 slot = E_NONE;
        if (component)
        {
            const size_t cell = FindCell(component);
            if (cell == E_NO_CELL)
                return false;
            slot = m_vCells[cell].slot;
            EraseCell(cell);
            --m_uCount;
        }
        else
        {
            slot = m_uNullSlot;
            if (slot == E_NONE)
                return false;
            m_uNullSlot = E_NONE;
        }
        FreeSlot(slot);
        if (Size() == 0)
            ForgetSlots();
        // Many removals before the next read: the vector is made again from the chain.
        if (!m_bDirty && m_uRemovedSinceRead >= std::max<size_t>(E_FEW_REMOVED, Size() / 8))
        {
            m_bDirty = true;
            ForgetRemoved();
        }
        if (!m_bDirty)
        {
            ++m_uRemovedSinceRead;
            m_auRemovedBits[BitOf(component) / 64] |= 1ull << (BitOf(component) % 64);
        }
        return true;
    }

    static size_t BitOf(const T* item) { return ((size_t)item >> 4) % E_REMOVED_BITS; }
    void ForgetRemoved() const
    {
        if (!m_uRemovedSinceRead)
            return;
        m_uRemovedSinceRead = 0;
        std::fill(std::begin(m_auRemovedBits), std::end(m_auRemovedBits), 0ull);
    }

    std::vector<Cell> m_vCells;
    u32 m_uShift = 64;
    u32 m_uCount = 0; // listed components other than the null entry
    std::vector<Slot> m_vSlots;
    u32 m_uFreeSlot = E_NONE;
    u32 m_uFirst = E_NONE;
    u32 m_uLast = E_NONE;
    u32 m_uNullSlot = E_NONE;
    mutable oxVector<T*> m_vItems;
    // Removals since the vector was last read (compacted out then), and a bit per
    // address class of them.
    mutable size_t m_uRemovedSinceRead = 0;
    mutable unsigned long long m_auRemovedBits[E_REMOVED_BITS / 64] = {};
    mutable bool m_bDirty = false;
    u32 m_uCapacity = 0;
};
