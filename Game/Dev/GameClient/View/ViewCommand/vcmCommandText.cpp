/*
 * Stateless text helpers that accept null pointers: reading gives false, splitting gives no
 * pieces, and comparing treats null as an empty text.
 */
#include "vcmCommandText.h"

#include <strings.h>

#include "mmText.h"
#include "oxEnumText.h"
#include "oxString.h"

bool vcmReadEnumText(const oxEnumTextBase& table, const char* text, s32& value)
{
    if (!text)
        return false;
    if (table.FromText(text, value))
        return true;
    const oxString s(text);
    u32 pos = 0;
    // The end position is not checked, so "12abc" reads as 12.
    return mpParseNextS32(value, s, pos);
}

void vcmSplitPieces(const char* text, char separator, std::vector<std::string>& pieces)
{
    pieces.clear();
    if (!text || !*text)
        return;
    std::string current;
    for (const char* p = text; *p; ++p)
    {
        if (*p == separator)
        {
            pieces.push_back(current);
            current.clear();
        }
        else
            current += *p;
    }
    // "a;;b" gives "a", an empty piece and "b"; "a;" gives just "a".
    if (!current.empty())
        pieces.push_back(current);
}

bool vcmEqualsNoCase(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }
