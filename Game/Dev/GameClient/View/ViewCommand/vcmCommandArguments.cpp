/*
 * Cuts command texts into fields or words and reads the number a word starts with. Both splitters
 * give an empty list for a null text, and the number reader stops at the first character that is
 * no digit, so "12abc" reads as 12.
 */
#include "vcmCommandArguments.h"

#include <cstdint>
#include <string>

#include "oxVector.h"

std::vector<oxString> vcmSplitFields(const oxString* text)
{
    std::vector<oxString> fields;
    if (!text || text->IsEmpty())
        return fields;
    oxVString pieces;
    pieces.Split(*text, 0, ';');
    fields.assign(pieces.begin(), pieces.end());
    return fields;
}

std::vector<oxString> vcmSplitWords(const oxString* text)
{
    std::vector<oxString> words;
    if (!text)
        return words;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const char* c = text->c_str();
    while (*c)
    {
        while (*c && blank(*c))
            ++c;
        const char* start = c;
        while (*c && !blank(*c))
            ++c;
        if (c != start)
            words.emplace_back(std::string(start, c).c_str());
    }
    return words;
}

bool vcmReadWordNumber(const oxString& word, s32& out)
{
    const char* c = word.c_str();
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    s64 value = 0;
    bool inRange = true;
    for (; *c >= '0' && *c <= '9'; ++c)
    {
        value = value * 10 + (*c - '0');
        // The bound is one above INT32_MAX so that -2147483648 still counts as in range; the same
        // digits without a minus are caught after the loop. Clamping at each digit keeps the s64
        // from overflowing on a long run of digits.
        if (value > (s64)INT32_MAX + 1)
        {
            value = (s64)INT32_MAX + 1;
            inRange = false;
        }
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
    {
        value = INT32_MAX;
        inRange = false;
    }
    out = (s32)value;
    return inRange;
}
