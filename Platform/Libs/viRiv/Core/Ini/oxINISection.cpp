/*
 * Keeps the keys and values of one section in a list that preserves registration order, next to a
 * hash index that maps a key to its position in that list. Lookups go through the index, so both
 * must change together. The index is case-sensitive, which is why the public methods upper-case a
 * key before they use it.
 */
#include "oxINISection.h"

#include <cstring>
#include <functional>
#include <string_view>

#include "oxINIText.h"

using namespace oxIniText;

size_t oxINIKeyHash::operator()(const oxString& key) const
{
    // Hashes the text as it stands: "Speed" and "SPEED" are different keys here, so callers
    // upper-case first.
    return std::hash<std::string_view>()(std::string_view(key.c_str(), key.GetLength()));
}

oxINISection::oxINISection(const char* name) : m_strName(name) {}

oxINISection::~oxINISection() {}

bool oxINISection::UpperKey(const char* key, oxString& out, const char* caller)
{
    OX_ASSERT_TEXT(key, "CORE", "_pszKeyName", "%s () : Invalid parameter", caller);
    if (!key)
        return false;
    const size_t length = strlen(key);
    OX_ASSERT_TEXT(length < 256, "CORE", "u32KeyLength < 256", "%s () : Key name too long in internal buffer : %s",
                   caller, key);
    // Repeats the asserted condition so the key is refused even when the assertion lets execution
    // go on; 255 characters pass, 256 do not.
    if (length >= 256)
        return false;
    out = ToUpper(key).c_str();
    return true;
}

void oxINISection::Store(const oxString& key, const oxString& value)
{
    auto it = m_Index.find(key);
    if (it != m_Index.end())
    {
        OX_ASSERT_TEXT(false, "CORE", "m_Keys.find (strKey) == m_Keys.end ()",
                       "oxINISection::RegisterString () : Key '%s' already exist", key.c_str());
        m_Keys[it->second].second = value;
        return;
    }
    // The index entry is made before the list grows: with two keys stored, size() is 2, exactly
    // the position the new pair takes.
    m_Index.emplace(key, (u32)m_Keys.size());
    m_Keys.emplace_back(key, value);
}

void oxINISection::RegisterString(const char* line)
{
    const std::string_view text = line ? line : "";
    const size_t equal = text.find('=');
    OX_ASSERT_TEXT(equal != std::string_view::npos, "CORE", "u32OffsetFound != U32_ERROR",
                   "oxINISection::RegisterString () : '=' NOT FOUND in string, for line <%s>", line ? line : "");
    if (equal == std::string_view::npos)
        return;
    const std::string key = ToUpper(Trim(text.substr(0, equal)));
    // Blanks are trimmed before the quotes go and not after, so quoted blanks survive: for speed =
    // " a=b " the key is SPEED and the value keeps its blanks and its second '='.
    std::string_view value = Trim(text.substr(equal + 1));
    if (!value.empty() && value.front() == '"')
    {
        value.remove_prefix(1);
        // Only a closing quote goes: an unterminated value keeps its last character.
        if (!value.empty() && value.back() == '"')
            value.remove_suffix(1);
    }
    OX_ASSERT_TEXT(!key.empty(), "CORE", "!strKey.empty ()", "oxINISection::RegisterString () : Invalid value");
    Store(oxString(key.c_str()), oxString(std::string(value).c_str()));
}

const char* oxINISection::Find(const char* key) const
{
    oxString upper;
    if (!UpperKey(key, upper, "oxINISection::Find"))
        return nullptr;
    auto it = m_Index.find(upper);
    // The pointer leads into the stored value, so use or copy it before the section is changed
    // again.
    return it == m_Index.end() ? nullptr : m_Keys[it->second].second.c_str();
}

bool oxINISection::SetValue(const char* key, const char* value)
{
    oxString upper;
    if (!UpperKey(key, upper, "oxINISection::Find"))
        return false;
    auto it = m_Index.find(upper);
    OX_ASSERT_TEXT(it != m_Index.end(), "CORE", "it != m_Keys.end ()", "Key not found in oxINISection.");
    if (it == m_Index.end())
        return false;
    m_Keys[it->second].second = value ? value : "";
    return true;
}

void oxINISection::RemoveKey(const char* key)
{
    if (!key)
        return;
    const oxString upper(ToUpper(key).c_str());
    auto it = m_Index.find(upper);
    if (it == m_Index.end())
        return;
    const u32 position = it->second;
    m_Index.erase(it);
    m_Keys.erase(m_Keys.begin() + position);
    // Later keys moved down by one in the list. With A, B, C at 0, 1, 2, removing B must turn C's
    // position into 1, or its lookup would run past the end.
    for (auto& entry : m_Index)
        if (entry.second > position)
            --entry.second;
}
