/*
 * Stores named values in arrival order, with two hash indexes giving positions in the entry
 * vector. Append is the one place that adds an entry, and it updates the vector and both indexes
 * together; Clear empties all three. No single entry is ever removed, so stored positions stay
 * right. Set and Serialize check for the exact name before appending, which keeps names unique
 * with case.
 */
#include "scBonusTable.h"

#include <cmath>
#include <cstring>

#include "oxStreamIO.h"
#include "scBudgetStream.h"

namespace
{
enum : u32
{
    E_LEAST_ENTRY_BYTES = 8, // a name's length and a value
    E_KEY_BUFFER = 128,
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

std::string Lowered(const char* name)
{
    std::string out(name ? name : "");
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}
} // namespace

const f32* scBonusTable::Find(const char* name) const
{
    if (!name)
        return nullptr;
    auto it = m_mExact.find(std::string_view(name));
    // The pointer leads into the entry vector, so a later Set of a new name, or a Clear, can leave
    // it dangling.
    return it == m_mExact.end() ? nullptr : &m_vEntries[it->second].m_fValue;
}

void scBonusTable::Set(const char* name, f32 value)
{
    if (!name)
        return;
    auto it = m_mExact.find(std::string_view(name));
    if (it != m_mExact.end())
        m_vEntries[it->second].m_fValue = value;
    else
        Append(name, value);
}

f32 scBonusTable::GetNoCase(const char* name) const
{
    if (!name || m_vEntries.empty())
        return 0.0f;
    // Lower-cased on the stack: the look-up allocates nothing for usual names.
    char buffer[E_KEY_BUFFER];
    const size_t length = std::strlen(name);
    if (length >= sizeof(buffer))
    {
        // Names of 128 characters or more do not fit the buffer and take the allocating path, with
        // the same result.
        auto it = m_mNoCase.find(Lowered(name));
        return it == m_mNoCase.end() ? 0.0f : m_vEntries[it->second].m_fValue;
    }
    for (size_t i = 0; i < length; ++i)
        buffer[i] = LowerAscii(name[i]);
    auto it = m_mNoCase.find(std::string_view(buffer, length));
    return it == m_mNoCase.end() ? 0.0f : m_vEntries[it->second].m_fValue;
}

void scBonusTable::Clear()
{
    m_vEntries.clear();
    m_mExact.clear();
    m_mNoCase.clear();
}

void scBonusTable::Assign(std::initializer_list<Entry> entries)
{
    Clear();
    // A repeated name keeps its first position and takes the last value.
    for (const Entry& entry : entries)
        Set(entry.m_Name.c_str(), entry.m_fValue);
}

void scBonusTable::Append(const char* name, f32 value)
{
    const u32 index = (u32)m_vEntries.size();
    m_vEntries.push_back(Entry{oxString(name), value});
    m_mExact.emplace(std::string(name), index);
    // emplace does nothing when the key exists: after "Wood" and then "WOOD", the no-case look-up
    // still answers "Wood".
    m_mNoCase.emplace(Lowered(name), index); // keeps an earlier entry of that name
}

bool scBonusTable::Serialize(oxStreamIO& stream)
{
    u32 count = size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (!stream.IsLoading())
    {
        for (Entry& entry : m_vEntries)
            if (!entry.m_Name.SerializeStr(stream) || stream.SerializeF32(entry.m_fValue) != 1)
                return false;
        return true;
    }
    Clear();
    // The count is checked against the bytes left before the loop trusts it.
    if (!scCountFits(stream, count, E_LEAST_ENTRY_BYTES))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        oxString name;
        f32 value = 0.0f;
        if (!name.SerializeStr(stream) || stream.SerializeF32(value) != 1 || !std::isfinite(value) ||
            Find(name.c_str()))
        {
            Clear();
            return false;
        }
        Append(name.c_str(), value);
    }
    return true;
}

bool scBonusTable::operator==(const scBonusTable& other) const
{
    if (size() != other.size())
        return false;
    // Order counts, and values are compared by their bits: 0.0 and -0.0 differ, while a NaN equals
    // its own copy.
    for (u32 i = 0; i < size(); ++i)
        if (!(m_vEntries[i].m_Name == other.m_vEntries[i].m_Name) ||
            std::memcmp(&m_vEntries[i].m_fValue, &other.m_vEntries[i].m_fValue, sizeof(f32)) != 0)
            return false;
    return true;
}
