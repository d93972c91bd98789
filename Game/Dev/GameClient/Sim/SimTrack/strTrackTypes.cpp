/*
 * Small text and property readers for the track code. Null text counts as empty in
 * strNormaliseName and strReadEnumText but is refused by strParseNextS32, and a null element gives
 * false before the iterator is used.
 */
#include "strTrackTypes.h"

#include <cctype>
#include <string>

#include "mpIterator.h"
#include "mpXMLSerializer.h"
#include "oxString.h"

oxFixedString strNormaliseName(const char* text)
{
    std::string name(text ? text : "");
    // The unsigned char cast matters because tolower is undefined for negative values other than
    // EOF.
    for (char& c : name)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    return oxFixedString(name.c_str());
}

bool strReadEnumText(const char* text, s32& value, const oxEnumTextBase& table)
{
    const oxString source(text ? text : "");
    u32 position = 0;
    s32 read = 0;
    if (oxEnumReadText(table, source, position, read))
    {
        value = read;
        return true;
    }
    oxEnumReportNotInitialized(read);
    return false;
}

bool strReadProperties(mpIterator& iterator, oxXMLElement* element)
{
    return element && iterator.SerializeXML(element, 0);
}

bool strReadDataProperties(mpIterator& iterator, oxXMLElement* element, const char* const* handled)
{
    return element && mpReadXMLWarningUnknownKeys(iterator, element, handled);
}

bool strParseNextS32(s32& value, const char* text, u32& position)
{
    if (!text)
        return false;
    u32 p = position;
    while (text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n')
        ++p;
    bool negative = false;
    if (text[p] == '-')
    {
        negative = true;
        ++p;
    }
    if (text[p] < '0' || text[p] > '9')
        return false;
    s64 read = 0;
    while (text[p] >= '0' && text[p] <= '9')
    {
        // Accumulation stops at 2^31, which keeps the s64 from overflowing, but the remaining
        // digits are still consumed; the clamps below then saturate the result.
        if (read < 0x80000000ll)
            read = read * 10 + (text[p] - '0');
        ++p;
    }
    if (negative)
        read = -read;
    if (read > 0x7FFFFFFFll)
        read = 0x7FFFFFFFll;
    if (read < -0x80000000ll)
        read = -0x80000000ll;
    value = (s32)read;
    // Moves only on success: " -12 5" from position 0 gives -12 and position 4.
    position = p;
    return true;
}
