#include "oxEnumText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "oxLog.h"
#include "oxString.h"

namespace
{
std::mutex& CreationLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

// The value written after '=' in a declaration: an integer with an optional
// sign, or a hexadecimal constant. Anything else is reported and gives 0.
s32 ParseExplicitValue(const char* text)
{
    const char* pParse = text;
    while (*pParse == ' ')
        ++pParse;
    OX_ASSERT_TEXT(*pParse, "CORE", "*pParse", "Syntax error while parsing %s. (I Should find a number here)", text);
    if (pParse[0] && (pParse[1] == 'x' || pParse[1] == 'X'))
        return (s32)(u32)std::strtoul(pParse, nullptr, 16);

    const long value = std::strtol(pParse, nullptr, 10);
    if (value == 0 && *pParse != '0')
    {
        OX_ASSERT_TEXT(false, "CORE", "Assert",
                       "oxEnum Declaration :\nFailed to decode value \"%s\".\nExplicit initialization with logical "
                       "value is forbidden in oxEnum:\nOnly integer or hexadecimal constants are allowed.",
                       pParse);
        return 0;
    }
    return (s32)value;
}
} // namespace

oxEnumTextBase::oxEnumTextBase(const char* const* declarations) { Parse(declarations); }

oxEnumTextBase::~oxEnumTextBase()
{
    m_NameMap.clear();
    m_ValueMap.clear();
}

void oxEnumTextBase::Parse(const char* const* declarations)
{
    if (!declarations || !m_ValueMap.empty())
        return;

    u32 count = 0;
    while (declarations[count])
        ++count;
    const char* prefix = declarations[count + 1];
    const u32 prefixLength = prefix ? (u32)std::strlen(prefix) : 0;

    s32 running = 0;
    oxString work;
    for (u32 i = 0; i < count; ++i)
    {
        const char* entry = declarations[i];
        if (!entry[0])
            continue; // not an enumerator (a stray comma in a declaration list)
        work = entry;
        const s32 equal = work.FindFirstChar('=');
        if (equal >= 0)
        {
            running = ParseExplicitValue(entry + equal + 1);
            // The name ends before the blanks that precede '='.
            u32 end = (u32)equal;
            while (end > 0 && (entry[end - 1] == ' ' || entry[end - 1] == '\t'))
                --end;
            work.ForceLength(end);
        }
        if (prefixLength && std::strncmp(work.c_str(), prefix, prefixLength) == 0)
            work.Erase(0, prefixLength);
        m_ValueMap[running] = oxFixedString(work.c_str());
        ++running;
    }
    for (const auto& entry : m_ValueMap)
        m_NameMap[entry.second] = entry.first;
}

const oxFixedString* oxEnumTextBase::GetText(s32 value) const
{
    const auto it = m_ValueMap.find(value);
    return it == m_ValueMap.end() ? nullptr : &it->second;
}

bool oxEnumTextBase::FromText(const oxString& text, s32& value, u32& pos) const
{
    if (pos > text.GetLength())
        return false;
    const char* rest = text.c_str() + pos;
    const auto it = m_NameMap.find(rest);
    if (it == m_NameMap.end())
        return false;
    value = it->second;
    pos += it->first.GetLength();
    return true;
}

bool oxEnumTextBase::FromText(const char* text, s32& value) const
{
    const auto it = m_NameMap.find(text ? text : "");
    if (it == m_NameMap.end())
        return false;
    value = it->second;
    return true;
}

void oxEnumTextBase::RegisterTable(oxEnumTextBase* table) { oxGlobals::Register(table); }

void oxEnumTextBase::LockCreation() { CreationLock().lock(); }

void oxEnumTextBase::UnlockCreation() { CreationLock().unlock(); }

void oxEnumReportNotInitialized(s32 value)
{
    OX_ASSERT_TEXT(false, "CORE", "IsValid()", "oxEnum : accessing not initialized value (%d)", value);
}

bool oxEnumReadText(const oxEnumTextBase& table, const oxString& text, u32& pos, s32& value)
{
    if (table.FromText(text, value, pos))
        return true;

    u32 cursor = pos;
    text.SkipBlanks(cursor);
    const u32 start = cursor;
    text.SkipInteger(cursor);
    const u32 digitsFrom = (start < text.GetLength() && text[start] == '-') ? start + 1 : start;
    if (cursor > digitsFrom)
    {
        errno = 0;
        const long parsed = std::strtol(text.c_str() + start, nullptr, 10);
        if (errno == 0 && parsed >= INT32_MIN && parsed <= INT32_MAX)
        {
            value = (s32)parsed;
            pos = cursor;
            return true;
        }
    }
    value = (s32)0xCDCDCDCD;
    return false;
}

void oxEnumWriteText(const oxEnumTextBase& table, s32 value, oxString& out)
{
    if (const oxFixedString* name = table.GetText(value))
    {
        out = name->c_str();
        return;
    }
    out.Format("%d", value);
}
