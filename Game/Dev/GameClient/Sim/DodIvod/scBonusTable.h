#pragma once
// A table of bonus values by name, kept in the order the names arrived. Exact
// look-ups compare names with case; the no-case look-up answers the first entry
// whose name equals the given one without regard to case, through an index of
// lower-case names.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "oxString.h"
#include "oxVector.h"

class oxStreamIO;

class scBonusTable
{
public:
    struct Entry
    {
        oxString m_Name;
        f32 m_fValue = 0.0f;
    };

    scBonusTable() = default;
    scBonusTable(std::initializer_list<Entry> entries) { Assign(entries); }
    scBonusTable& operator=(std::initializer_list<Entry> entries)
    {
        Assign(entries);
        return *this;
    }

    // The value stored under exactly that name, or null.
    const f32* Find(const char* name) const;
    // Replaces the value of that name, or appends the entry.
    void Set(const char* name, f32 value);
    // The value of the first entry whose name equals name without case; 0 when none
    // (also for a null name).
    f32 GetNoCase(const char* name) const;
    void Clear();

    u32 size() const { return (u32)m_vEntries.size(); }
    bool empty() const { return m_vEntries.empty(); }
    const Entry& operator[](u32 index) const { return m_vEntries[index]; }
    const Entry* begin() const { return m_vEntries.data(); }
    const Entry* end() const { return m_vEntries.data() + m_vEntries.size(); }

    // A u32 count, then per entry its name (the stream's string form) and a 4-byte
    // value, in table order. Loading empties the table first; a count that the bytes
    // left cannot hold, a short stream, a value that is not finite or a repeated name
    // fail with the table empty.
    bool Serialize(oxStreamIO& stream);

    bool operator==(const scBonusTable& other) const;

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using Index = std::unordered_map<std::string, u32, Hash, std::equal_to<>>;

    void Assign(std::initializer_list<Entry> entries);
    void Append(const char* name, f32 value);

    oxVector<Entry> m_vEntries;
    Index m_mExact;  // name -> entry
    Index m_mNoCase; // lower-case name -> first entry of that name
};
