#pragma once
// Interned names. oxFixedStringTable keeps one copy of each text; an oxFixedString
// is a single pointer to that copy, so equal texts give equal pointers and handles
// copy and compare like pointers. Interned texts stay valid while the table exists.
#include "oxTypes.h"
#if __has_include("oxGlobals.h")
#include "oxGlobals.h"
#define OX_FIXED_STRING_TABLE_BASE : public oxGlobalObject
#define OX_FIXED_STRING_TABLE_OVERRIDE override
#else
#define OX_FIXED_STRING_TABLE_BASE
#define OX_FIXED_STRING_TABLE_OVERRIDE
#endif

class oxCriticalSection;
class oxStreamIO;
template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

class oxFixedStringTable OX_FIXED_STRING_TABLE_BASE
{
public:
    // Name of the dump the application writes at shutdown on request (path type 3).
    static constexpr const char* s_DumpFileName = "FixedStringTable.txt";

    oxFixedStringTable();
    virtual ~oxFixedStringTable() OX_FIXED_STRING_TABLE_OVERRIDE;
    oxFixedStringTable(const oxFixedStringTable&) = delete;
    oxFixedStringTable& operator=(const oxFixedStringTable&) = delete;

    static oxFixedStringTable* GetSelf() { return s_pSelf; }

    // Interns text (null = ""); the entry's count becomes 1. Returns the stored characters.
    const char* AddString(const char* text);
    // The same for length characters of text without a zero among them; hash must be
    // HashText(text, length). For callers that hash their texts once for their own caches.
    const char* AddString(const char* text, u32 length, u32 hash);
    // The table's hash of length characters of text.
    static u32 HashText(const char* text, u32 length);
    // Takes one more reference on an interned text (count + 1).
    const char* AddRef(const char* text);
    // The stored key of text, the empty string for an empty text, null when absent.
    const oxString* GetEntry(const char* text);
    s32 GetCount(const char* text);
    // Drops one reference; the entry goes at its last one.
    void RemoveString(const char* text);
    // One stored text per line; false (nothing written) on a stream in read mode.
    bool Dump(oxStreamIO& stream);

    u32 GetEntryCount();
    // The shared text of every empty handle.
    static const char* GetEmptyText() { return s_EmptyText; }

private:
    struct Entries;

    const char* AddStringLocked(const char* text, u32 length, u32 hash);

    Entries* m_pEntries;
    oxCriticalSection* m_pLock;
    const char* m_pEmptyText;
    oxString* m_pEmptyString;
    oxFixedStringTable* m_pPrevious; // a table made while another exists (tests) hands the role back

    static oxFixedStringTable* s_pSelf;
    static const char s_EmptyText[1];
};

class oxFixedString
{
public:
    oxFixedString();
    oxFixedString(const char* text);
    oxFixedString(const oxFixedString& other);
    oxFixedString& operator=(const oxFixedString& other) = default;
    oxFixedString& operator=(const char* text);

    // A handle from a pointer the table already holds (one more reference).
    static oxFixedString FromInterned(const char* text);
    // Interns length characters of text (no zero among them) whose table hash is known
    // (oxFixedStringTable::HashText), as operator= does.
    oxFixedString& AssignHashed(const char* text, u32 length, u32 hash);

    const char* c_str() const { return m_pText ? m_pText : oxFixedStringTable::GetEmptyText(); }
    const char* GetText() const { return c_str(); }
    const oxString& GetStr() const;
    void GetAsString(oxString& out) const;
    u32 GetLength() const;
    bool IsEmpty() const { return !m_pText || !m_pText[0]; }

    // Next blank-separated token of source at pos (which advances); empty when none is left.
    bool ReadToken(const oxString& source, u32& pos);
    // The text as a stored string; interned again on reading.
    bool Serialize(oxStreamIO& stream);

    bool operator==(const oxFixedString& other) const { return m_pText == other.m_pText; }
    bool operator!=(const oxFixedString& other) const { return m_pText != other.m_pText; }
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    // Byte-wise order of the texts.
    bool operator<(const oxFixedString& other) const;

private:
    const char* m_pText;
};

// Hash for containers keyed by handles: the interned address.
struct oxFixedStringHash
{
    size_t operator()(const oxFixedString& s) const { return (size_t)s.c_str() >> 3; }
};
