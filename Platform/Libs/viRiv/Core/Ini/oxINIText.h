#pragma once
// Small text helpers shared by the INI reader and the editable INI file.
// Internal to the core's INI code.
#include <string>
#include <string_view>

#include "oxLog.h"

namespace oxIniText
{
inline bool IsSpaceTab(char c) { return c == ' ' || c == '\t'; }

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

inline std::string ToUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = Upper(c);
    return out;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

inline bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Blanks and tabs removed at both ends.
inline std::string_view Trim(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsSpaceTab(s[b]))
        ++b;
    while (e > b && IsSpaceTab(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Position of the first ';' that is not inside double quotes, or npos.
inline size_t FindComment(std::string_view s, size_t from = 0)
{
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '"')
            quoted = !quoted;
        else if (s[i] == ';' && !quoted && i >= from)
            return i;
    }
    return std::string_view::npos;
}

// The next word separated by blanks, tabs, CR or LF; false when none is left.
inline bool NextWord(std::string_view s, size_t& pos, std::string_view& word)
{
    while (pos < s.size() && IsBlank(s[pos]))
        ++pos;
    if (pos >= s.size())
        return false;
    const size_t start = pos;
    while (pos < s.size() && !IsBlank(s[pos]))
        ++pos;
    word = s.substr(start, pos - start);
    return true;
}
} // namespace oxIniText
