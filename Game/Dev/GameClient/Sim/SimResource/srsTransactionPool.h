#pragma once
// The room of the flows' deal arrays. A 64 KB slab, aligned to its size within a
// 1 MB region of the engine's container allocator, keeps the deals' contacts in its
// first quarter and the rest of each deal in the three quarters after (a list's
// terms past the quarter at three times its contacts' offset in it, found from the
// contacts' address alone): the contact checks stream through the contacts of many
// lists, 8 bytes a deal packed without the terms between them. Arrays of up to 64
// deals take the next power of two of deals, carved in the order asked for with no
// header of their own and reused through a free list per size, so the arrays of
// flows built together lie together. Larger arrays come from the container
// allocator itself, contacts first. The regions go back once no array is in use.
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
    // The most deals of an array of the pool; larger ones hold their terms right after
    // their contacts.
    static constexpr u32 E_LARGEST_POOLED = 64;
    static constexpr size_t E_SLAB_BYTES = 64 * 1024;
    static constexpr size_t E_CONTACT_ROOM = E_SLAB_BYTES / 4;

    // Room for the contacts of at least one deal (the terms found by s_GetTerms);
    // std::bad_alloc when the system refuses.
    static scCoResourceAgent** s_Allocate(u32 deals);
    // The same deal count as asked for the room.
    static void s_Free(scCoResourceAgent** contacts, u32 deals);
    // Where the terms of the room of the given deal count lie.
    static srsResourceDealTerms* s_GetTerms(scCoResourceAgent* const* contacts, u32 deals)
    {
        const uintptr_t at = (uintptr_t)contacts;
        if (deals > E_LARGEST_POOLED)
            return (srsResourceDealTerms*)(at + (size_t)deals * sizeof(scCoResourceAgent*));
        const uintptr_t slab = at & ~(uintptr_t)(E_SLAB_BYTES - 1);
        return (srsResourceDealTerms*)(slab + E_CONTACT_ROOM + 3 * (at - slab));
    }
    // The pool's arrays in use and the slabs it has carved.
    static size_t s_GetLiveBlocks();
    static size_t s_GetSlabCount();
};

// A flow's deals in one array of the pool: the contacts of all deals one after the
// other, and apart from them the rest of each deal. The contact checks read the
// contacts alone, 8 bytes a deal in as few cache lines as can hold them, instead of
// every 32-byte record. Deals are read as values; they change through the list only, so a contact
// is held once and never goes out of step with its deal.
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

    // The contacts of the deals in their order (null for an empty list).
    scCoResourceAgent* const* Contacts() const { return m_ppContacts; }
    // The contacts' room of the list; null while nothing was reserved.
    const void* data() const { return m_ppContacts; }
    // The room of the rest of the deals; null while nothing was reserved.
    const void* TermsData() const { return m_ppContacts ? Terms() : nullptr; }

    void Set(u32 index, const srsResourceTransaction& deal)
    {
        ContactSlot(index) = deal.m_pContact;
        srsResourceDealTerms& terms = TermsSlot(index);
        terms.m_uQuantity = deal.m_uQuantity;
        terms.m_iPrice = deal.m_iPrice;
        terms.m_uContactFlowId = deal.m_uContactFlowId;
        terms.m_pPath = deal.m_pPath;
    }
    // The stored fields themselves, for a load whose pointers the save fills in later.
    scCoResourceAgent*& ContactSlot(u32 index) { return m_ppContacts[index]; }
    srsResourceDealTerms& TermsSlot(u32 index) { return MutableTerms()[index]; }

    void push_back(const srsResourceTransaction& deal);
    void pop_back() { --m_uSize; }
    void clear() { m_uSize = 0; }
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
    const srsResourceDealTerms* Terms() const { return srsTransactionPool::s_GetTerms(m_ppContacts, m_uCapacity); }
    srsResourceDealTerms* MutableTerms() { return srsTransactionPool::s_GetTerms(m_ppContacts, m_uCapacity); }
    void Move(u32 from, u32 to)
    {
        ContactSlot(to) = ContactSlot(from);
        TermsSlot(to) = TermsSlot(from);
    }
    // A block of room for capacity deals holding the first count deals of this one.
    void Grow(u32 capacity);
    void Release();

    scCoResourceAgent** m_ppContacts = nullptr;
    u32 m_uSize = 0;
    u32 m_uCapacity = 0;
};
static_assert(sizeof(srsResourceDealTerms) == 3 * sizeof(scCoResourceAgent*),
              "a deal's terms take three times the room of its contact");
