#pragma once
// The room of the flows' deal arrays. A 64 KB slab, aligned to its size within a
// 1 MB region of the engine's container allocator, keeps in its first 12 KB what the
// contact checks read of each array (the ids of its deals' contacts) and past them
// the rest, at four times the offset: the contacts themselves and the deals' terms.
// The checks stream through the ids of many arrays without the rest between them.
// Arrays of up to 64 deals take the next power of two of deals, carved in the order
// asked for with no header of their own and reused through a free list per size, so
// the arrays of flows built together lie together. Larger arrays come from the
// container allocator itself, in the same order. The regions go back once no array
// is in use.
#include <cstddef>
#include <cstdint>

#include "oxTypes.h"
#include "srsResourceTransaction.h"

class scCoResourceAgent;
class stPath;

// What a deal holds besides its contact, as the list stores it.
struct srsResourceDealTerms
{
    u32 m_uQuantity = 0;
    s32 m_iPrice = 0;
    u32 m_uContactFlowId = srsResourceTransaction::E_NO_FLOW;
    stPath* m_pPath = nullptr;
};

class srsTransactionPool
{
public:
    // The most deals of an array of the pool.
    static constexpr u32 E_LARGEST_POOLED = 64;
    static constexpr size_t E_SLAB_BYTES = 64 * 1024;
    static constexpr size_t E_HOT_ROOM = 12 * 1024;
    // Per deal of an array's capacity: its id with the array's stamp (in 8 bytes a
    // deal), then its contact and terms.
    static constexpr size_t E_HOT_BYTES = 8;
    static constexpr size_t E_COLD_BYTES = sizeof(scCoResourceAgent*) + sizeof(srsResourceDealTerms);

    // Room for at least one deal: its ids' part (the rest found by s_GetCold);
    // std::bad_alloc when the system refuses.
    static u32* s_Allocate(u32 deals);
    // The same deal count as asked for the room.
    static void s_Free(u32* hot, u32 deals);
    // Where the contacts, then the terms, of the room of the given deal count lie.
    static char* s_GetCold(const u32* hot, u32 deals)
    {
        const uintptr_t at = (uintptr_t)hot;
        if (deals > E_LARGEST_POOLED)
            return (char*)(at + (size_t)deals * E_HOT_BYTES);
        const uintptr_t slab = at & ~(uintptr_t)(E_SLAB_BYTES - 1);
        return (char*)(slab + E_HOT_ROOM + (E_COLD_BYTES / E_HOT_BYTES) * (at - slab));
    }
    // The pool's arrays in use and the slabs it has carved.
    static size_t s_GetLiveBlocks();
    static size_t s_GetSlabCount();
};

// A flow's deals in one array of the pool. The contact checks read, before the
// deals, the stamp of the resource manager whose agent ids the list holds and then
// one 4-byte id per deal, in as few cache lines as can hold them, instead of every
// record. Deals are read as values; they change through the list only, so an id is
// taken whenever its contact is written, and a contact written through ContactSlot
// leaves the ids unstamped until RefreshIds.
class srsTransactionList
{
public:
    class const_iterator
    {
    public:
        typedef srsResourceTransaction value_type;
        const_iterator(const srsTransactionList* list, u32 index) : m_pList(list), m_uIndex(index) {}
        srsResourceTransaction operator*() const { return (*m_pList)[m_uIndex]; }
        const_iterator& operator++()
        {
            ++m_uIndex;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_uIndex == other.m_uIndex; }
        bool operator!=(const const_iterator& other) const { return m_uIndex != other.m_uIndex; }

    private:
        const srsTransactionList* m_pList;
        u32 m_uIndex;
    };

    srsTransactionList() = default;
    srsTransactionList(u32 count, const srsResourceTransaction& deal);
    srsTransactionList(const srsTransactionList& other);
    srsTransactionList(srsTransactionList&& other) noexcept;
    srsTransactionList& operator=(const srsTransactionList& other);
    srsTransactionList& operator=(srsTransactionList&& other) noexcept;
    ~srsTransactionList();

    u32 size() const { return m_uSize; }
    bool empty() const { return m_uSize == 0; }
    u32 capacity() const { return m_uCapacity; }
    srsResourceTransaction operator[](u32 index) const
    {
        const srsResourceDealTerms& terms = Terms()[index];
        srsResourceTransaction deal;
        deal.m_uQuantity = terms.m_uQuantity;
        deal.m_iPrice = terms.m_iPrice;
        deal.m_uContactFlowId = terms.m_uContactFlowId;
        deal.m_pContact = Contacts()[index];
        deal.m_pPath = terms.m_pPath;
        return deal;
    }
    srsResourceTransaction back() const { return (*this)[m_uSize - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_uSize); }

    // The contacts of the deals in their order (null while nothing was reserved).
    scCoResourceAgent* const* Contacts() const
    {
        return m_puHot ? reinterpret_cast<scCoResourceAgent* const*>(Cold()) : nullptr;
    }
    // The stamp of the manager whose agent ids the list holds (0: none), and the ids
    // of the deals' contacts (srsResourceManager::E_NO_AGENT_ID for a null contact).
    u32 GetIdStamp() const { return m_puHot ? m_puHot[0] : 0; }
    const u32* ContactIds() const { return m_puHot + 1; }
    // The ids taken again from the contacts through the current resource manager
    // (unstamped when one is not listed there).
    void RefreshIds();
    // The ids' room of the list (stamp first); null while nothing was reserved.
    const void* data() const { return m_puHot; }
    // The room of the contacts, then the terms; null while nothing was reserved.
    const void* TermsData() const { return m_puHot ? Cold() : nullptr; }

    void Set(u32 index, const srsResourceTransaction& deal);
    // The stored fields themselves, for a load whose pointers the save fills in later
    // (the ids lose their stamp).
    scCoResourceAgent*& ContactSlot(u32 index)
    {
        m_puHot[0] = 0;
        return MutableContacts()[index];
    }
    srsResourceDealTerms& TermsSlot(u32 index) { return MutableTerms()[index]; }

    void push_back(const srsResourceTransaction& deal);
    void pop_back() { --m_uSize; }
    // No deal left: the ids stamped for the current manager.
    void clear();
    // New deals are default ones.
    void resize(u32 count);
    void reserve(u32 count);
    void swap(srsTransactionList& other) noexcept;
    // The deal at index goes; the later ones move up.
    void erase(u32 index);
    // The deals for which remove(deal) answers true go; the others keep their order.
    template <class Predicate>
    void EraseIf(Predicate remove)
    {
        u32 kept = 0;
        for (u32 i = 0; i < m_uSize; ++i)
        {
            if (remove((*this)[i]))
                continue;
            if (kept != i)
                Move(i, kept);
            ++kept;
        }
        m_uSize = kept;
    }

private:
    char* Cold() const { return srsTransactionPool::s_GetCold(m_puHot, m_uCapacity); }
    scCoResourceAgent** MutableContacts() { return reinterpret_cast<scCoResourceAgent**>(Cold()); }
    const srsResourceDealTerms* Terms() const
    {
        return reinterpret_cast<const srsResourceDealTerms*>(Cold() + m_uCapacity * sizeof(scCoResourceAgent*));
    }
    srsResourceDealTerms* MutableTerms()
    {
        return reinterpret_cast<srsResourceDealTerms*>(Cold() + m_uCapacity * sizeof(scCoResourceAgent*));
    }
    void Move(u32 from, u32 to)
    {
        MutableContacts()[to] = MutableContacts()[from];
        m_puHot[1 + to] = m_puHot[1 + from];
        TermsSlot(to) = TermsSlot(from);
    }
    // A block of room for capacity deals holding the first count deals of this one.
    void Grow(u32 capacity);
    void Release();

    u32* m_puHot = nullptr;
    u32 m_uSize = 0;
    u32 m_uCapacity = 0;
};
static_assert(srsTransactionPool::E_COLD_BYTES == 4 * srsTransactionPool::E_HOT_BYTES,
              "the rest of a deal takes four times the room of its id");
