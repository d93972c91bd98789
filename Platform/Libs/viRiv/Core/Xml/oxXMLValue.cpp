/*
 * Reads XML text as typed values: integers, floats, booleans, strings and colors. A path reader
 * first resolves its element through oxXMLFindValueElement, takes that element's text with TextOf,
 * and hands it to a parser or trims it. A missing element, a null text and a failed parse come
 * back as the same false, with the caller's variable not yet written, so a default set beforehand
 * survives. The code keeps no state between calls.
 */
#include "oxXMLValue.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "oxXML.h"

namespace
{
bool IsXMLBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipXMLBlanks(const char* text)
{
    while (*text && IsXMLBlank(*text))
        ++text;
    return text;
}

const char* TextOf(const oxXMLElement* element, const char* path)
{
    const oxXMLElement* found = oxXMLFindValueElement(element, path);
    return found ? found->GetData() : nullptr;
}

// An integer at text (after blanks), as a signed 32-bit number; end past it.
bool ParseInteger(const char* text, s32& value, const char*& end)
{
    const char* p = SkipXMLBlanks(text);
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Blanks between the sign and the digits, a plus sign or an empty text end here, before value
    // or end is touched.
    if (!IsDigit(*p))
        return false;
    u32 magnitude = 0;
    while (IsDigit(*p))
        magnitude = magnitude * 10u + (u32)(*p++ - '0'); // wraps modulo 2^32
    // 4294967297 wraps to 1 and 4294967295 reads as -1; neither is refused, so a caller that needs
    // a range has to check it itself.
    value = (s32)(negative ? 0u - magnitude : magnitude);
    end = p;
    return true;
}
} // namespace

const oxXMLElement* oxXMLFindValueElement(const oxXMLElement* element, const char* path)
{
    if (!element)
        return nullptr;
    if (!path || !path[0])
        return element;
    return element->FindPath(path);
}

bool oxParseXMLInteger(const char* text, s32& value)
{
    const char* end = nullptr;
    return text && ParseInteger(text, value, end);
}

bool oxXML::ReadS32(const oxXMLElement* element, s32& out)
{
    return element && oxParseXMLInteger(element->GetData(), out);
}

bool oxXML::ReadS32(const oxXMLAttribute* attribute, s32& out)
{
    return attribute && oxParseXMLInteger(attribute->GetValue(), out);
}

bool oxParseXMLFloat(const char* text, f32& value)
{
    if (!text)
        return false;
    const char* start = SkipXMLBlanks(text);
    const char* p = start;
    if (*p == '-')
        ++p;
    const char* digits = p;
    while (IsDigit(*p))
        ++p;
    bool any = p != digits;
    if (*p == '.')
    {
        ++p;
        const char* fraction = p;
        while (IsDigit(*p))
            ++p;
        any = any || p != fraction;
    }
    // Demands a digit before or after the point, so .5 and 5. pass while a lone minus or point,
    // inf and nan do not.
    if (!any)
        return false;
    if (*p == 'e')
    {
        const char* q = p + 1;
        if (*q == '-' || *q == '+')
            ++q;
        // An e without digits behind it stays outside the number: 2em reads as 2.
        if (IsDigit(*q))
        {
            while (IsDigit(*q))
                ++q;
            p = q;
        }
    }
    f32 parsed = 0.0f;
    // from_chars ignores the locale and sees just the range measured above, so text after the
    // number does not disturb it.
    const std::from_chars_result r = std::from_chars(start, p, parsed);
    if (r.ec == std::errc::invalid_argument)
        return false;
    if (r.ec == std::errc::result_out_of_range)
    {
        // Past the f32 range: the infinity of its sign, or a signed zero below it.
        const char* e = std::strchr(start, 'e');
        // The e must lie before p, since the search may run into text after the number. 1e-50
        // gives 0, -1e50 minus infinity.
        const bool tiny = e && e < p && e[1] == '-';
        const bool negative = *start == '-';
        parsed = tiny ? (negative ? -0.0f : 0.0f) : (negative ? -HUGE_VALF : HUGE_VALF);
    }
    value = parsed;
    return true;
}

bool oxXMLReadValue(const oxXMLElement* element, const char* path, f32& value)
{
    return oxParseXMLFloat(TextOf(element, path), value);
}

bool oxXMLReadValue(const oxXMLElement* element, const char* path, s32& value)
{
    return oxParseXMLInteger(TextOf(element, path), value);
}

bool oxXMLReadValue(const oxXMLElement* element, const char* path, u32& value)
{
    s32 parsed = 0;
    if (!oxParseXMLInteger(TextOf(element, path), parsed))
        return false;
    value = (u32)parsed;
    return true;
}

bool oxXMLReadValue(const oxXMLElement* element, const char* path, bool& value)
{
    s32 parsed = 0;
    if (!oxParseXMLInteger(TextOf(element, path), parsed))
        return false;
    // 256 reads as false and -1 as true, since the low byte decides.
    value = (parsed & 0xFF) != 0;
    return true;
}

bool oxXMLReadValue(const oxXMLElement* element, const char* path, oxString& value)
{
    const char* text = TextOf(element, path);
    if (!text)
        return false;
    const char* start = SkipXMLBlanks(text);
    size_t length = std::strlen(start);
    while (length && IsXMLBlank(start[length - 1]))
        --length;
    oxString whole(start);
    value.Assign(whole, 0, (u32)length);
    return true;
}

bool oxXMLReadValue(const oxXMLElement* element, const char* path, oxFixedString& value)
{
    oxString text;
    if (!oxXMLReadValue(element, path, text))
        return false;
    value = oxFixedString(text.c_str());
    return true;
}

bool oxXMLReadColor(const oxXMLElement* element, const char* path, u8 (&rgba)[4])
{
    const char* p = TextOf(element, path);
    if (!p)
        return false;
    // Collected here first, so a text that breaks off after green leaves the caller's color whole.
    u8 read[4] = {0, 0, 0, 255};
    for (u32 i = 0; i < 3; ++i)
    {
        s32 number = 0;
        const char* end = nullptr;
        if (!ParseInteger(p, number, end))
            return false;
        read[i] = (u8)number;
        p = end;
        if (i < 2)
        {
            if (!*p)
                return false;
            // Skips whatever character stands right after the number: "255, 128, 0" works, but in
            // "255 , 128 , 0" the blank is skipped and the comma then fails the parse.
            ++p; // one separator character
        }
    }
    // The comma has to touch the blue digits: "1,2,3 4" keeps alpha 255, while "1,2,3," fails as a
    // whole.
    if (*p == ',')
    {
        s32 number = 0;
        const char* end = nullptr;
        if (!ParseInteger(p + 1, number, end))
            return false;
        read[3] = (u8)number;
    }
    std::memcpy(rgba, read, sizeof(read));
    return true;
}
