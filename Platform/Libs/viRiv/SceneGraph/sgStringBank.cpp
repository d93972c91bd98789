// The bank of interned node names.
#include "sgStringBank.h"

#include <atomic>
#include <mutex>
#include <string_view>

#include "oxLog.h"
#include "oxMem.h"

namespace
{
std::atomic<sgStringBank*> s_pBank{nullptr};
std::atomic<u32> s_uBanksMade{0};
} // namespace

// fetch_add answers the count before the addition, so the first bank gets serial 1.
sgStringBank::sgStringBank() : m_EmptyName("EmptyName"), m_uSerial(s_uBanksMade.fetch_add(1) + 1)
{
    OX_ASSERT_TEXT(s_pBank.load() == nullptr, "CORE", "ms_pInstance == 0", "Only one instance allowed");
    m_pPrevious = s_pBank.exchange(this);
}

sgStringBank::~sgStringBank()
{
    // The instance this one replaced (if any) takes the place back.
    sgStringBank* self = this;
    // The exchange succeeds only while this bank is still the instance; if another has taken the
    // place since, that one stays.
    s_pBank.compare_exchange_strong(self, m_pPrevious);
    for (Slot& slot : m_vSlots)
        delete slot.m_pEntry;
}

sgStringBank* sgStringBank::s_GetInstance() { return s_pBank.load(); }

namespace
{
std::string_view ViewOf(const oxString& s) { return std::string_view(s.c_str(), s.GetLength()); }
} // namespace

// The caller holds m_Lock. The loop ends because Insert keeps at least half the slots empty. The
// mask stands in for a modulo: with 64 slots, a hash of 130 starts at 130 & 63 = 2. The slot
// answered has a meaning only together with null.
sgStringBank::Entry* sgStringBank::Find(std::string_view name, size_t hash, size_t& slot) const
{
    slot = 0;
    // Slot 0 does not exist yet here; Insert makes the table before it uses a slot.
    if (m_vSlots.empty())
        return nullptr;
    const size_t mask = m_vSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const Slot& at = m_vSlots[i];
        if (!at.m_pEntry)
        {
            slot = i;
            return nullptr;
        }
        if (at.m_uHash == hash && ViewOf(at.m_pEntry->m_Name) == name)
            return at.m_pEntry;
    }
}

sgStringBank::Entry* sgStringBank::Insert(std::string_view name, size_t hash, size_t slot)
{
    // In a table of 64 slots the 33rd name gives (32 + 1) * 2 = 66, more than 64, so it doubles to
    // 128 first. An empty table gives 2 > 0 and gets its first 64 slots.
    if ((m_uEntries + 1) * 2 > m_vSlots.size())
    {
        Rebuild(m_vSlots.empty() ? 64 : m_vSlots.size() * 2);
        // The new table has another mask, so the slot the caller found is stale and must be looked
        // up again.
        Find(name, hash, slot);
    }
    // Slots hold pointers, so growing the table never moves a name already handed out. The holder
    // count starts at 0 because Intern and InternText add the first holder themselves.
    Entry* entry = new Entry{oxString(std::string(name).c_str()), 0, this};
    m_vSlots[slot] = Slot{hash, entry};
    ++m_uEntries;
    return entry;
}

// Only the slots move; the entries stay put and their kept hashes are used again. The slot count
// must be a power of two and larger than the number of entries, or the mask and the search for an
// empty slot fail.
void sgStringBank::Rebuild(size_t slots)
{
    std::vector<Slot> old;
    old.swap(m_vSlots);
    m_vSlots.resize(slots);
    const size_t mask = slots - 1;
    for (const Slot& from : old)
        if (from.m_pEntry)
        {
            size_t i = from.m_uHash & mask;
            while (m_vSlots[i].m_pEntry)
                i = (i + 1) & mask;
            m_vSlots[i] = from;
        }
}

const oxString* sgStringBank::Intern(const oxString& name)
{
    sgNodeLockScope guard(m_Lock);
    OX_ASSERT_TEXT(!name.IsEmpty(), "CORE", "_String.empty()==false", "Empty string not allowed !");
    const std::string_view text = ViewOf(name);
    const size_t hash = HashOf(text);
    size_t slot;
    Entry* entry = Find(text, hash, slot);
    if (!entry)
        entry = Insert(text, hash, slot);
    ++entry->m_uHolders;
    return &entry->m_Name;
}

const oxString* sgStringBank::InternText(const char* text, u32 length)
{
    const std::string_view name(text, length);
    const size_t hash = HashOf(name);
    sgNodeLockScope guard(m_Lock);
    OX_ASSERT_TEXT(length != 0, "CORE", "_String.empty()==false", "Empty string not allowed !");
    size_t slot;
    Entry* entry = Find(name, hash, slot);
    if (!entry)
        entry = Insert(name, hash, slot);
    ++entry->m_uHolders;
    return &entry->m_Name;
}

void sgStringBank::Release(const oxString& name)
{
    const std::string_view text = ViewOf(name);
    const size_t hash = HashOf(text);
    sgNodeLockScope guard(m_Lock);
    size_t slot;
    Entry* entry = Find(text, hash, slot);
    OX_ASSERT_TEXT(entry != nullptr, "CORE", "it != m_Map_.end()", "can't free string<%s> : not found in the map",
                   name.c_str());
    if (entry && entry->m_uHolders > 0)
        --entry->m_uHolders;
}

void sgStringBank::ReleaseInterned(const oxString* interned)
{
    if (!interned)
        return;
    // The cast relies on m_Name being the first member of Entry. The pointer must come from some
    // bank: with any other oxString, m_pOwner would be read from memory past it.
    Entry* entry = reinterpret_cast<Entry*>(const_cast<oxString*>(interned));
    // The owner is set when the entry is made and not changed afterwards, so it is read before the
    // lock is taken.
    if (entry->m_pOwner != this)
    {
        Release(*interned);
        return;
    }
    sgNodeLockScope guard(m_Lock);
    if (entry->m_uHolders > 0)
        --entry->m_uHolders;
}

const oxString* sgStringBank::HoldInterned(const oxString* interned)
{
    Entry* entry = reinterpret_cast<Entry*>(const_cast<oxString*>(interned));
    if (!interned || entry->m_pOwner != this)
        return nullptr;
    sgNodeLockScope guard(m_Lock);
    ++entry->m_uHolders;
    return interned;
}

u32 sgStringBank::Purge()
{
    sgNodeLockScope guard(m_Lock);
    u32 removed = 0;
    for (Slot& slot : m_vSlots)
        if (slot.m_pEntry && slot.m_pEntry->m_uHolders == 0)
        {
            delete slot.m_pEntry;
            // An emptied slot would cut a probe short: if A sits in slot 5 and B, with the same
            // start, in slot 6, removing A makes a search for B stop at 5. The rebuild below
            // closes such gaps.
            slot = Slot();
            ++removed;
        }
    m_uEntries -= removed;
    // The probes of the names left are made whole again.
    if (removed != 0)
        Rebuild(m_vSlots.size());
    return removed;
}

u32 sgStringBank::GetCount(const oxString& name) const
{
    const std::string_view text = ViewOf(name);
    sgNodeLockScope guard(m_Lock);
    size_t slot;
    const Entry* entry = Find(text, HashOf(text), slot);
    return entry ? entry->m_uHolders : 0;
}

u32 sgStringBank::GetSize() const
{
    sgNodeLockScope guard(m_Lock);
    return m_uEntries;
}

sgStringBank& sgGetStringBank()
{
    static std::mutex s_CreateLock;
    if (sgStringBank* bank = s_pBank.load())
        return *bank;
    std::lock_guard<std::mutex> lock(s_CreateLock);
    // Another thread may have made the bank while this one waited for the lock, so the pointer is
    // read again. The constructor itself sets it, so the last line finds an instance.
    if (!s_pBank.load())
        oxGlobals::Register(OX_NEW(20) sgStringBank());
    return *s_pBank.load();
}
