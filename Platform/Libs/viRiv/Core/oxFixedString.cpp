/*
 * Stores one copy of each distinct text in a map and hands out pointers to the stored characters,
 * so that a handle is a single pointer. A handle built from a text finds the current table, which
 * interns the text under its lock and returns the stored address; with no table the handle reports
 * this and keeps the empty text. Null and empty texts never enter the map. The table's methods
 * share one scratch key for lookups, so they must hold the lock from filling that key until the
 * search is done. Handles point into the map's keys, so the table has to outlive the use of their
 * texts.
 */
#include "oxFixedString.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxString.h"
#include "oxStringMap.h"

namespace
{
// The engine's string hash (oxStringMap::HashKey) keeps only the last characters'
// bits, so names that differ in the middle pile into a few buckets; the table is
// hit by every XML name, so it spreads its keys with a full-text hash instead.
struct oxFixedStringKeyHash
{
    // Hashes the whole text by length. It has to agree with oxStringEqual: keys that compare equal
    // must give the same hash, or lookups would miss them.
    size_t operator()(const oxString& key) const
    {
        return std::hash<std::string_view>()(std::string_view(key.c_str(), key.GetLength()));
    }
};
} // namespace

struct oxFixedStringTable::Entries
{
    std::unordered_map<oxString, s32, oxFixedStringKeyHash, oxStringEqual,
                       oxSTLAllocator<std::pair<const oxString, s32>, E_OX_STL_ALLOCATOR>>
        m_mapStringCount;
};

oxFixedStringTable* oxFixedStringTable::s_pSelf = nullptr;
const char oxFixedStringTable::s_EmptyText[1] = {0};

// Notes the table that was current before taking its place, so tables can be stacked.
oxFixedStringTable::oxFixedStringTable()
    : m_pEntries(OX_NEW(0) Entries()), m_pLock(OX_NEW(0) oxCriticalSection()), m_pScratchKey(OX_NEW(0) oxString()),
      m_pEmptyText(s_EmptyText), m_pEmptyString(OX_NEW(0) oxString()), m_pPrevious(s_pSelf)
{
    m_pScratchKey->Reserve(256);
    s_pSelf = this;
}

// Makes the previous table current again. Tables should go in reverse order of construction,
// because a newer one keeps a raw pointer to the older one in m_pPrevious.
oxFixedStringTable::~oxFixedStringTable()
{
    if (s_pSelf == this)
        s_pSelf = m_pPrevious;
    {
        // The inner scope releases the guard before m_pLock is deleted below.
        oxCriticalSectionScope guard(*m_pLock);
        OX_DELETE(m_pEntries);
        m_pEntries = nullptr;
    }
    OX_DELETE(m_pScratchKey);
    OX_DELETE(m_pEmptyString);
    OX_DELETE(m_pLock);
}

// The caller must hold m_pLock, since the scratch key and the map are both used here.
const char* oxFixedStringTable::AddStringLocked(const char* text)
{
    if (!text || !text[0])
        return m_pEmptyText;
    m_pScratchKey->Assign(text);
    auto& map = m_pEntries->m_mapStringCount;
    auto it = map.find(*m_pScratchKey);
    if (it == map.end())
        it = map.emplace(oxString(text), 0).first;
    it->second = 1;
    // The address stays good while the entry exists: unordered_map does not move its elements when
    // it rehashes.
    return it->first.GetBuffer();
}

const char* oxFixedStringTable::AddString(const char* text)
{
    oxCriticalSectionScope guard(*m_pLock);
    return AddStringLocked(text);
}

// Counts one more reference to a text that should already be interned. An unknown text is reported
// and then added, so the caller still gets a usable pointer.
const char* oxFixedStringTable::AddRef(const char* text)
{
    if (!text || !text[0])
        return m_pEmptyText;
    oxCriticalSectionScope guard(*m_pLock);
    m_pScratchKey->Assign(text);
    auto& map = m_pEntries->m_mapStringCount;
    auto it = map.find(*m_pScratchKey);
    if (it == map.end())
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "it != m_mapStringCount.end()",
                          "oxFixedStringTable : oxFixedStringTable is not initialized");
        // The guard is already held, hence the variant that does not lock.
        return AddStringLocked(text);
    }
    ++it->second;
    return it->first.GetBuffer();
}

// Gives the shared empty string for null or empty text, null for a text that is not stored, and
// otherwise the address of the map's own key, which is valid until that entry is removed.
const oxString* oxFixedStringTable::GetEntry(const char* text)
{
    if (!text || !text[0])
        return m_pEmptyString;
    oxCriticalSectionScope guard(*m_pLock);
    m_pScratchKey->Assign(text);
    auto& map = m_pEntries->m_mapStringCount;
    auto it = map.find(*m_pScratchKey);
    return it == map.end() ? nullptr : &it->first;
}

s32 oxFixedStringTable::GetCount(const char* text)
{
    if (!text || !text[0])
        return 0;
    oxCriticalSectionScope guard(*m_pLock);
    m_pScratchKey->Assign(text);
    auto& map = m_pEntries->m_mapStringCount;
    auto it = map.find(*m_pScratchKey);
    return it == map.end() ? 0 : it->second;
}

void oxFixedStringTable::RemoveString(const char* text)
{
    if (!text || !text[0])
        return;
    oxCriticalSectionScope guard(*m_pLock);
    m_pScratchKey->Assign(text);
    auto& map = m_pEntries->m_mapStringCount;
    auto it = map.find(*m_pScratchKey);
    if (it == map.end())
    {
        OX_ERROR_BUILD("CORE", " oxFixedStringTable::RemoveString ( ): string %s not referenced", text);
        return;
    }
    // The last reference erases the entry, and pointers to its text die with it. After one
    // AddString (count 1) and one AddRef (count 2), the first removal leaves 1 and the second
    // erases.
    if (it->second == 1)
        map.erase(it);
    else if (it->second > 1)
        --it->second;
    else
        OX_ERROR_BUILD("CORE", " oxFixedStringTable::RemoveString ( ): invalid refcount for %s", text);
}

// Writes one text per line in the map's order, which is unspecified. A stream opened for reading
// is refused with false.
bool oxFixedStringTable::Dump(oxStreamIO& stream)
{
    if (stream.GetSerializeMode() == oxStreamIO::E_IO_READ)
        return false;
    oxCriticalSectionScope guard(*m_pLock);
    // Written as plain bytes: every stream kind supports Write, not every one formats text.
    static const char s_LineFeed = '\n';
    for (const auto& entry : m_pEntries->m_mapStringCount)
    {
        stream.Write(entry.first.c_str(), 1, entry.first.GetLength());
        stream.Write(&s_LineFeed, 1, 1);
    }
    return true;
}

u32 oxFixedStringTable::GetEntryCount()
{
    oxCriticalSectionScope guard(*m_pLock);
    return (u32)m_pEntries->m_mapStringCount.size();
}

// ====================================================================== handles

namespace
{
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

oxFixedString::oxFixedString() : m_pText(oxFixedStringTable::GetEmptyText())
{
}

oxFixedString::oxFixedString(const char* text) : m_pText(oxFixedStringTable::GetEmptyText())
{
    if (oxFixedStringTable* table = CheckedTable())
        m_pText = table->AddString(text);
}

oxFixedString::oxFixedString(const oxFixedString& other) : m_pText(oxFixedStringTable::GetEmptyText())
{
    if (oxFixedStringTable* table = CheckedTable())
        m_pText = table->AddString(other.m_pText);
}

oxFixedString& oxFixedString::operator=(const char* text)
{
    // Set first, so the handle still holds a valid text when there is no table.
    m_pText = oxFixedStringTable::GetEmptyText();
    if (oxFixedStringTable* table = CheckedTable())
        m_pText = table->AddString(text);
    return *this;
}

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
    if (!pString)
    {
        table->AddString(m_pText);
        pString = table->GetEntry(m_pText);
    }
    return pString ? *pString : s_Empty;
}

void oxFixedString::GetAsString(oxString& out) const
{
    out.Assign(c_str());
}

u32 oxFixedString::GetLength() const
{
    return m_pText ? (u32)strlen(m_pText) : 0;
}

bool oxFixedString::ReadToken(const oxString& source, u32& pos)
{
    oxString token;
    if (oxString::Tokenize(token, source, pos))
        *this = token.c_str();
    else
        m_pText = oxFixedStringTable::GetEmptyText();
    // Running out of tokens is no failure: the handle becomes empty and the result is true either
    // way.
    return true;
}

// The text travels, never the pointer, which means nothing outside this process. Reading interns
// the text again; if the read fails the handle keeps its old value.
bool oxFixedString::Serialize(oxStreamIO& stream)
{
    oxString text;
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

bool oxFixedString::operator==(const char* text) const
{
    // A null argument compares as the empty text.
    return strcmp(c_str(), text ? text : "") == 0;
}

bool oxFixedString::operator<(const oxFixedString& other) const
{
    // Orders by characters and not by address, so the order does not depend on where texts were
    // stored.
    return strcmp(c_str(), other.c_str()) < 0;
}
