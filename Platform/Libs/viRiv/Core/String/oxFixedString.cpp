/*
 * Interns texts in a hash table guarded by one lock, and implements the handles that point into
 * it. A handle passes its text to the current table, which hashes it, probes for a slot, adds a
 * key object if the text is new, and returns the address of that key's characters. Growing the
 * table moves slots but not key objects, so addresses already given out stay good until their
 * entry is erased. Empty texts are answered before the table is searched and share one static
 * character. Without a current table, handles fall back to that empty text.
 */
#include "oxFixedString.h"

#include <cstring>
#include <new>
#include <vector>

#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxString.h"
#include "oxSTLAllocator.h"

namespace
{
// Every XML name and value goes through this table, so a lookup must stay cheap:
// open addressing over one array of 16-byte slots (text, hash, count), so a lookup
// touches one slot and the text and nothing else. The stored keys (oxString objects
// whose buffers are the interned texts) sit in a parallel array, read only by
// GetEntry and on removal.
struct Slot
{
    // Points into the buffer of the key object at the same index, so that key must not be changed
    // or moved while the slot is in use.
    const char* m_pText; // null: free slot
    u32 m_uHash;
    s32 m_iCount;
};

constexpr u32 kInitialSlots = 1024; // power of two
constexpr u32 kKeysPerChunk = 256;  // key objects are carved from chunks of this many

inline u64 Load64(const char* p)
{
    u64 v;
    memcpy(&v, p, 8);
    return v;
}

inline u32 Load32(const char* p)
{
    u32 v;
    memcpy(&v, p, 4);
    return v;
}

// The stored text is length characters of text and ends there (strncmp stops at the
// stored terminator, so a shorter stored text is never read past).
inline bool FixedStringSameText(const Slot& slot, const char* text, u32 length, u32 hash)
{
    // The final test rejects longer stored texts: looking for "abc" against a stored "abcd" passes
    // strncmp over 3 characters, then finds 'd' instead of the terminator.
    return slot.m_uHash == hash && strncmp(slot.m_pText, text, length) == 0 && slot.m_pText[length] == 0;
}
} // namespace

u32 oxFixedStringTable::HashText(const char* text, u32 length)
{
    // Eight bytes per multiply; the last (partial) word is read with overlapping
    // fixed-size loads, so short names cost a handful of instructions.
    const u64 k = 0x9E3779B97F4A7C15ull;
    // The length is mixed in first because short tails can coincide: "a" and "aaa" both yield
    // three equal bytes below and differ only through this seed.
    u64 h = (u64)length * k;
    const char* p = text;
    u32 n = length;
    while (n > 8)
    {
        h = (h ^ Load64(p)) * k;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    u64 tail;
    // For 20 characters the loop takes bytes 0 to 15 and this load takes 12 to 19. For 5
    // characters the next branch joins bytes 0 to 3 with 1 to 4. No load reaches outside the text.
    if (length >= 8)
        tail = Load64(text + length - 8); // overlaps what the loop took: still a function of the text
    else if (n >= 4)
        tail = ((u64)Load32(p) << 32) | Load32(p + n - 4);
    else if (n > 0)
        tail = ((u64)(u8)p[0] << 16) | ((u64)(u8)p[n / 2] << 8) | (u8)p[n - 1];
    else
        tail = 0;
    h = (h ^ tail) * k;
    h ^= h >> 29;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return (u32)h;
}

// Storage behind the table, with no locking of its own: the table's methods hold m_pLock around
// their calls. At least one slot is always free, which is what ends the probe loops.
struct oxFixedStringTable::Entries
{
    Slot* m_pSlots = nullptr;
    oxString** m_ppKeys = nullptr; // key of slot i, in step with the slots
    u32 m_uMask = 0;               // slot count - 1
    u32 m_uUsed = 0;
    // Raw memory for keys, not live objects: NewKey constructs in it and Erase destroys before
    // giving it back.
    std::vector<oxString*, oxSTLAllocator<oxString*>> m_FreeKeys;
    std::vector<void*, oxSTLAllocator<void*>> m_KeyChunks;

    Entries() { Allocate(kInitialSlots); }
    ~Entries()
    {
        // Keys were built by placement new inside the chunks, so each live one is destroyed by
        // hand before its chunk is freed.
        for (u32 i = 0; i <= m_uMask; ++i)
            if (m_pSlots[i].m_pText)
                m_ppKeys[i]->~oxString();
        OX_FREE(m_pSlots);
        OX_FREE(m_ppKeys);
        for (void* chunk : m_KeyChunks)
            OX_FREE(chunk);
    }
    Entries(const Entries&) = delete;
    Entries& operator=(const Entries&) = delete;

    void Allocate(u32 count)
    {
        m_pSlots = static_cast<Slot*>(OX_MALLOC(sizeof(Slot) * count, E_OX_STL_ALLOCATOR));
        m_ppKeys = static_cast<oxString**>(OX_MALLOC(sizeof(oxString*) * count, E_OX_STL_ALLOCATOR));
        // Only the slots are cleared. A key pointer has meaning only where its slot has a text, so
        // m_ppKeys may hold leftovers elsewhere.
        memset(m_pSlots, 0, sizeof(Slot) * count);
        m_uMask = count - 1;
    }

    // The slot holding the text, or the free slot where it would go.
    u32 Find(const char* text, u32 length, u32 hash) const
    {
        // The mask replaces a modulo and needs a power-of-two slot count; the probe then wraps
        // from the last slot to 0.
        u32 i = hash & m_uMask;
        while (m_pSlots[i].m_pText && !FixedStringSameText(m_pSlots[i], text, length, hash))
            i = (i + 1) & m_uMask;
        return i;
    }

    // Index of the text's slot, or -1.
    s32 Lookup(const char* text) const
    {
        const u32 length = (u32)strlen(text);
        const u32 i = Find(text, length, HashText(text, length));
        return m_pSlots[i].m_pText ? (s32)i : -1;
    }

    // Doubles the slot count and places each entry again by its stored hash, without reading the
    // texts. No comparison is needed, since the entries are already known to differ. Every slot
    // index obtained earlier is out of date afterwards.
    void Grow()
    {
        Slot* oldSlots = m_pSlots;
        oxString** oldKeys = m_ppKeys;
        const u32 oldCount = m_uMask + 1;
        Allocate(oldCount * 2);
        for (u32 i = 0; i < oldCount; ++i)
        {
            if (!oldSlots[i].m_pText)
                continue;
            u32 j = oldSlots[i].m_uHash & m_uMask;
            while (m_pSlots[j].m_pText)
                j = (j + 1) & m_uMask;
            m_pSlots[j] = oldSlots[i];
            m_ppKeys[j] = oldKeys[i];
        }
        OX_FREE(oldSlots);
        OX_FREE(oldKeys);
    }

    oxString* NewKey(const char* text, u32 length)
    {
        if (m_FreeKeys.empty())
        {
            oxString* chunk = static_cast<oxString*>(OX_MALLOC(sizeof(oxString) * kKeysPerChunk, E_OX_STL_ALLOCATOR));
            m_KeyChunks.push_back(chunk);
            // Pushed from last to first, so that pop_back hands out the chunk's keys in ascending
            // address order.
            for (u32 i = kKeysPerChunk; i-- > 0;)
                m_FreeKeys.push_back(chunk + i);
        }
        oxString* key = new (m_FreeKeys.back()) oxString();
        m_FreeKeys.pop_back();
        key->Reserve(length + 1);
        memcpy(key->GetBuffer(), text, length);
        key->ForceLength(length);
        return key;
    }

    // Fills the free slot index returned by Find; returns the slot's index.
    u32 Insert(u32 index, const char* text, u32 length, u32 hash)
    {
        // Kept at most three quarters full so probe runs stay short.
        if ((m_uUsed + 1) * 4 > (m_uMask + 1) * 3)
        {
            Grow();
            index = Find(text, length, hash);
        }
        oxString* key = NewKey(text, length);
        m_ppKeys[index] = key;
        m_pSlots[index].m_pText = key->GetBuffer();
        m_pSlots[index].m_uHash = hash;
        m_pSlots[index].m_iCount = 0;
        ++m_uUsed;
        return index;
    }

    // Removal shifts the following run back, so no tombstones are left behind.
    void Erase(u32 hole)
    {
        m_ppKeys[hole]->~oxString();
        m_FreeKeys.push_back(m_ppKeys[hole]);
        m_pSlots[hole].m_pText = nullptr;
        --m_uUsed;
        for (u32 j = (hole + 1) & m_uMask; m_pSlots[j].m_pText; j = (j + 1) & m_uMask)
        {
            // With the hole at 5, an entry at 6 whose home is 5 moves into the hole, because a
            // probe from 5 would stop there; one whose home is 6 stays. Across the wrap, with the
            // hole at 1023 and an entry at 0, home 1023 moves and home 0 stays.
            const u32 home = m_pSlots[j].m_uHash & m_uMask;
            // The entry at j stays when its home lies cyclically in (hole, j].
            const bool stays = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (stays)
                continue;
            m_pSlots[hole] = m_pSlots[j];
            m_ppKeys[hole] = m_ppKeys[j];
            m_pSlots[j].m_pText = nullptr;
            // The slot just vacated is the new hole, and the scan goes on until the run ends at a
            // free slot.
            hole = j;
        }
    }
};

oxFixedStringTable* oxFixedStringTable::s_pSelf = nullptr;
// Static, so empty handles can be made before a table exists and compare equal whichever table is
// current.
const char oxFixedStringTable::s_EmptyText[1] = {0};

oxFixedStringTable::oxFixedStringTable()
    : m_pEntries(OX_NEW(0) Entries())
    , m_pLock(OX_NEW(0) oxCriticalSection())
    , m_pEmptyText(s_EmptyText)
    , m_pEmptyString(OX_NEW(0) oxString())
    , m_pPrevious(s_pSelf)
{
    // The member initialiser has already saved the former table in m_pPrevious, so overwriting the
    // pointer here does not lose it.
    s_pSelf = this;
}

oxFixedStringTable::~oxFixedStringTable()
{
    if (s_pSelf == this)
        s_pSelf = m_pPrevious;
    {
        // The inner scope ends before the lock is deleted below, since the guard still has to
        // release it.
        oxCriticalSectionScope guard(*m_pLock);
        OX_DELETE(m_pEntries);
        m_pEntries = nullptr;
    }
    OX_DELETE(m_pEmptyString);
    OX_DELETE(m_pLock);
}

// The caller must hold m_pLock. The count is set to 1 rather than raised, even for a text already
// stored; AddRef is what raises it.
const char* oxFixedStringTable::AddStringLocked(const char* text, u32 length, u32 hash)
{
    u32 index = m_pEntries->Find(text, length, hash);
    if (!m_pEntries->m_pSlots[index].m_pText)
        index = m_pEntries->Insert(index, text, length, hash);
    // Taken only after Insert, which may replace the whole slot array.
    Slot& slot = m_pEntries->m_pSlots[index];
    slot.m_iCount = 1;
    return slot.m_pText;
}

const char* oxFixedStringTable::AddString(const char* text)
{
    if (!text || !text[0])
        return m_pEmptyText;
    const u32 length = (u32)strlen(text);
    // Hashing needs no shared state, so it is done before the lock is taken.
    const u32 hash = HashText(text, length);
    oxCriticalSectionScope guard(*m_pLock);
    return AddStringLocked(text, length, hash);
}

// The hash takes part in the comparison, so a value that differs from HashText would store the
// same text twice and break the rule that equal texts share one pointer.
const char* oxFixedStringTable::AddString(const char* text, u32 length, u32 hash)
{
    if (!text || !length)
        return m_pEmptyText;
    oxCriticalSectionScope guard(*m_pLock);
    return AddStringLocked(text, length, hash);
}

const char* oxFixedStringTable::AddRef(const char* text)
{
    if (!text || !text[0])
        return m_pEmptyText;
    oxCriticalSectionScope guard(*m_pLock);
    const s32 index = m_pEntries->Lookup(text);
    // A text that is not stored is reported and then interned with count 1, so the caller still
    // gets a usable pointer.
    if (index < 0)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "it != m_mapStringCount.end()",
                          "oxFixedStringTable : oxFixedStringTable is not initialized");
        const u32 length = (u32)strlen(text);
        return AddStringLocked(text, length, HashText(text, length));
    }
    Slot& slot = m_pEntries->m_pSlots[index];
    ++slot.m_iCount;
    return slot.m_pText;
}

// The key is used after the lock is released. That holds through later growth, which leaves key
// objects in place, but not past the removal of this entry.
const oxString* oxFixedStringTable::GetEntry(const char* text)
{
    if (!text || !text[0])
        return m_pEmptyString;
    oxCriticalSectionScope guard(*m_pLock);
    const s32 index = m_pEntries->Lookup(text);
    return index < 0 ? nullptr : m_pEntries->m_ppKeys[index];
}

s32 oxFixedStringTable::GetCount(const char* text)
{
    if (!text || !text[0])
        return 0;
    oxCriticalSectionScope guard(*m_pLock);
    const s32 index = m_pEntries->Lookup(text);
    return index < 0 ? 0 : m_pEntries->m_pSlots[index].m_iCount;
}

// An entry with count 3 takes three calls: 3 to 2, 2 to 1, then Erase. Handles have no destructor
// that calls this, so references are dropped only by explicit calls.
void oxFixedStringTable::RemoveString(const char* text)
{
    if (!text || !text[0])
        return;
    oxCriticalSectionScope guard(*m_pLock);
    const s32 index = m_pEntries->Lookup(text);
    if (index < 0)
    {
        OX_ERROR_BUILD("CORE", " oxFixedStringTable::RemoveString ( ): string %s not referenced", text);
        return;
    }
    Slot& slot = m_pEntries->m_pSlots[index];
    if (slot.m_iCount == 1)
        m_pEntries->Erase((u32)index);
    else if (slot.m_iCount > 1)
        --slot.m_iCount;
    else
        OX_ERROR_BUILD("CORE", " oxFixedStringTable::RemoveString ( ): invalid refcount for %s", text);
}

bool oxFixedStringTable::Dump(oxStreamIO& stream)
{
    if (stream.GetSerializeMode() == oxStreamIO::E_IO_READ)
        return false;
    // Held for the whole walk, so other threads wait while the stream is written. Texts come out
    // in slot order, which follows their hashes and not the order of insertion.
    oxCriticalSectionScope guard(*m_pLock);
    // Written as plain bytes: every stream kind supports Write, not every one formats text.
    static const char s_LineFeed = '\n';
    for (u32 i = 0; i <= m_pEntries->m_uMask; ++i)
    {
        const Slot& slot = m_pEntries->m_pSlots[i];
        if (!slot.m_pText)
            continue;
        stream.Write(slot.m_pText, 1, m_pEntries->m_ppKeys[i]->GetLength());
        stream.Write(&s_LineFeed, 1, 1);
    }
    return true;
}

u32 oxFixedStringTable::GetEntryCount()
{
    oxCriticalSectionScope guard(*m_pLock);
    return m_pEntries->m_uUsed;
}

// ====================================================================== handles

namespace
{
// Returns null after reporting when no table is current; callers then keep the empty text they set
// beforehand.
oxFixedStringTable* CheckedTable()
{
    oxFixedStringTable* table = oxFixedStringTable::GetSelf();
    static bool s_bSite = true;
    if (!table)
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "oxFixedStringTable::GetSelf()",
                          "oxFixedString : oxFixedStringTable is not initialized");
    return table;
}
} // namespace

oxFixedString::oxFixedString() : m_pText(oxFixedStringTable::GetEmptyText()) {}

oxFixedString::oxFixedString(const char* text) : m_pText(oxFixedStringTable::GetEmptyText())
{
    if (oxFixedStringTable* table = CheckedTable())
        m_pText = table->AddString(text);
}

// Interns the text in the current table, with a lock and a lookup, whereas the defaulted copy
// assignment only copies the pointer.
oxFixedString::oxFixedString(const oxFixedString& other) : m_pText(oxFixedStringTable::GetEmptyText())
{
    if (oxFixedStringTable* table = CheckedTable())
        m_pText = table->AddString(other.m_pText);
}

oxFixedString& oxFixedString::operator=(const char* text)
{
    // Resetting the pointer does not touch the characters, so text may be this handle's own
    // c_str().
    m_pText = oxFixedStringTable::GetEmptyText();
    if (oxFixedStringTable* table = CheckedTable())
        m_pText = table->AddString(text);
    return *this;
}

oxFixedString& oxFixedString::AssignHashed(const char* text, u32 length, u32 hash)
{
    m_pText = oxFixedStringTable::GetEmptyText();
    if (oxFixedStringTable* table = CheckedTable())
        m_pText = table->AddString(text, length, hash);
    return *this;
}

// AddRef finds the text by its characters, so any pointer to an equal text serves.
oxFixedString oxFixedString::FromInterned(const char* text)
{
    oxFixedString handle;
    if (oxFixedStringTable* table = CheckedTable())
        handle.m_pText = table->AddRef(text);
    return handle;
}

const oxString& oxFixedString::GetStr() const
{
    static const oxString s_Empty;
    oxFixedStringTable* table = CheckedTable();
    if (!table)
        return s_Empty;
    const oxString* pString = table->GetEntry(m_pText);
    OX_ASSERT(pString, "CORE", "oxFixedString::GetStr(): %s is not referenced in oxFixedStringTable", c_str());
    // Reached when the current table does not hold the text, for instance when the handle was made
    // under another table. The text is interned there so that a key can be returned.
    if (!pString)
    {
        table->AddString(m_pText);
        pString = table->GetEntry(m_pText);
    }
    return pString ? *pString : s_Empty;
}

void oxFixedString::GetAsString(oxString& out) const { out.Assign(c_str()); }

u32 oxFixedString::GetLength() const { return m_pText ? (u32)strlen(m_pText) : 0; }

// Returns true even when no token is left; callers tell the end by the handle being empty.
bool oxFixedString::ReadToken(const oxString& source, u32& pos)
{
    oxString token;
    if (oxString::Tokenize(token, source, pos))
        *this = token.c_str();
    else
        m_pText = oxFixedStringTable::GetEmptyText();
    return true;
}

bool oxFixedString::Serialize(oxStreamIO& stream)
{
    oxString text;
    // A failed read returns before the assignment, so the handle keeps its former text. Modes
    // other than E_IO_READ write.
    if (stream.GetSerializeMode() == oxStreamIO::E_IO_READ)
    {
        if (!text.SerializeStr(stream))
            return false;
        *this = text.c_str();
        return true;
    }
    text.Assign(c_str());
    return text.SerializeStr(stream);
}

// Compares characters without interning text; null counts as "".
bool oxFixedString::operator==(const char* text) const { return strcmp(c_str(), text ? text : "") == 0; }

// Ordering by content rather than by address keeps sorted results the same from run to run.
bool oxFixedString::operator<(const oxFixedString& other) const { return strcmp(c_str(), other.c_str()) < 0; }
