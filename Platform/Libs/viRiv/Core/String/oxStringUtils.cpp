/*
 * Stateless helpers that compare, classify, convert and edit 8-bit and 16-bit texts. Conversions
 * between UTF-8 and Windows-1252 pass through UTF-16 in standard strings, and the oxString forms
 * wrap these and store the result with Assign. ToNarrow and CopyToWide use no code page: they
 * reserve the target, fill its buffer directly and then set the length. The editing functions work
 * on a separate standard string and assign it back at the end, so a failed keyword replacement
 * leaves the text as it was.
 */
#include "oxStringUtils.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
// Windows-1252 bytes 0x80..0x9F; the five unassigned slots keep their own value,
// as the system conversion of the original platform did.
const char16_t s_Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsUnassigned1252(u8 b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// Folds ASCII and Latin-1 capitals by their fixed distance of 32, independent of the locale: 0xC9
// becomes 0xE9. Characters outside these ranges come back unchanged and so compare exactly.
char16_t FoldWide(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return (char16_t)(c + 32);
    // Latin-1 capitals, except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return (char16_t)(c + 32);
    return c;
}

// Expects a valid code point; WideToUtf8 replaces lone surrogates before calling. For example
// 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, u32 cp)
{
    if (cp < 0x80)
        out += (char)cp;
    else if (cp < 0x800)
    {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
    else
    {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

bool StringUtilsIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

// The caller provides room for the text plus its terminator, as no size is checked. A null text
// yields an empty result.
void oxStringUtil::ToUpperCopy(const char* text, char* out)
{
    if (!out)
        return;
    size_t i = 0;
    if (text)
        for (; text[i]; ++i)
            out[i] = (char)toupper((unsigned char)text[i]);
    out[i] = 0;
}

// Null equals only null here, not the empty text.
bool oxStringUtil::Equals(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return strcmp(a, b) == 0;
}

bool oxStringUtil::Equals(const char16_t* a, const char16_t* b)
{
    if (!a || !b)
        return a == b;
    for (; *a && *a == *b; ++a, ++b)
    {}
    // The loop stops at the first difference or at the end of a, so this comparison also tells
    // "ab" from "abc".
    return *a == *b;
}

// Unlike Equals, a null on either side gives false, even when both are null. The casts to unsigned
// char matter because tolower is undefined for negative values other than EOF.
bool oxStringUtil::EqualsNoCase(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    for (; *a && tolower((unsigned char)*a) == tolower((unsigned char)*b); ++a, ++b)
    {}
    return tolower((unsigned char)*a) == tolower((unsigned char)*b);
}

// Follows the null rule of the 8-bit form but folds with FoldWide, so the locale plays no part.
bool oxStringUtil::EqualsNoCase(const char16_t* a, const char16_t* b)
{
    if (!a || !b)
        return false;
    for (; *a && FoldWide(*a) == FoldWide(*b); ++a, ++b)
    {}
    return FoldWide(*a) == FoldWide(*b);
}

// The range test comes first because isalpha is defined only for unsigned char values and EOF.
bool oxStringUtil::IsAlpha(int c) { return c >= 0 && c < 256 && isalpha(c) != 0; }

bool oxStringUtil::IsAlnum(int c) { return c >= 0 && c < 256 && isalnum(c) != 0; }

bool oxStringUtil::IsDigit(int c) { return c >= '0' && c <= '9'; }

bool oxStringUtil::IsNumberChar(int c) { return IsDigit(c) || c == '.'; }

// Rejects control codes, codes outside 8 bits and the characters Windows reserves in file names.
// Path separators are among them, so this suits a single name and not a whole path.
bool oxStringUtil::IsValidFileNameChar(u32 code)
{
    if (code < 32 || code >= 256)
        return false;
    switch (code)
    {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
        return false;
    default:
        return true;
    }
}

// Tests the characters used, not their layout: an empty text passes, and signs may stand at any
// position.
bool oxStringUtil::IsInteger(const oxString& text)
{
    for (const char* p = text.c_str(); *p; ++p)
        if (!IsDigit(*p) && *p != '+' && *p != '-')
            return false;
    return true;
}

// Works like IsInteger with '.' also allowed; exponent letters are refused.
bool oxStringUtil::IsFloat(const oxString& text)
{
    for (const char* p = text.c_str(); *p; ++p)
        if (!IsNumberChar(*p) && *p != '+' && *p != '-')
            return false;
    return true;
}

bool oxStringUtil::IsHexNumber(const oxString& text)
{
    const char* p = text.c_str();
    // The length test demands at least one digit after the prefix, so "0x" alone is refused.
    if (strlen(p) <= 2 || p[0] != '0' || (p[1] != 'x' && p[1] != 'X'))
        return false;
    for (p += 2; *p; ++p)
        if (!isxdigit((unsigned char)*p))
            return false;
    return true;
}

oxString oxStringUtil::ToNarrow(const oxUniString& text)
{
    oxString out;
    ToNarrow(text, out);
    return out;
}

// Keeps the low byte of each code unit without any mapping: 0x20AC becomes 0xAC. Use WideToAnsi
// where the character itself has to survive.
void oxStringUtil::ToNarrow(const oxUniString& text, oxString& out)
{
    const u32 n = text.IsEmpty() ? 0 : text.GetLength();
    out.Clear();
    if (n == 0)
        return;
    out.Reserve(n + 1);
    const char16_t* src = text.c_str();
    char* dst = out.GetBuffer();
    // After a failed reservation the buffer may still be null; out then stays empty.
    if (!dst)
        return;
    for (u32 i = 0; i < n; ++i)
        dst[i] = (char)(src[i] & 0xFF);
    dst[n] = 0;
    // A code whose low byte is 0 ends the 8-bit text early.
    out.ForceLength((u32)strlen(dst));
}

oxUniString oxStringUtil::ToWide(const oxString& text)
{
    oxUniString out;
    CopyToWide(text, out);
    return out;
}

// Widens each byte to the code unit of the same value, so 0x80 becomes 0x0080, whereas AnsiToWide
// gives 0x20AC.
void oxStringUtil::CopyToWide(const oxString& text, oxUniString& out)
{
    const u32 n = text.IsEmpty() ? 0 : text.GetLength();
    out.Clear();
    if (n == 0)
        return;
    out.Reserve(n + 1);
    const char* src = text.c_str();
    char16_t* dst = out.GetBuffer();
    if (!dst)
        return;
    for (u32 i = 0; i < n; ++i)
        dst[i] = (char16_t)(unsigned char)src[i];
    dst[n] = 0;
    // The characters were written straight into the buffer, so the stored length has to be set by
    // hand.
    out.ForceLength(n);
}

std::string oxStringUtil::WideToUtf8(const oxUniString& text)
{
    return WideToUtf8(text.c_str(), text.IsEmpty() ? 0 : text.GetLength());
}

// Joins surrogate pairs before encoding: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
// Half a pair becomes the replacement character U+FFFD.
std::string oxStringUtil::WideToUtf8(const char16_t* text, size_t length)
{
    std::string out;
    if (!text)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        u32 c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD; // lone surrogate
        AppendUtf8(out, c);
    }
    return out;
}

// Strict decoder: malformed input never stops it but yields U+FFFD and decoding goes on. Embedded
// zero bytes are kept, since length sets the end.
std::u16string oxStringUtil::Utf8ToU16(const char* text, size_t length)
{
    std::u16string out;
    if (!text)
        return out;
    out.reserve(length);
    const unsigned char* s = (const unsigned char*)text;
    size_t i = 0;
    while (i < length)
    {
        const u32 b = s[i];
        // need is the number of continuation bytes, and min the lowest code point that warrants
        // this length. min exposes overlong forms: E0 80 80 decodes to 0, which is below 0x800.
        u32 cp = 0, need = 0, min = 0;
        if (b < 0x80)
        {
            out += (char16_t)b;
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong forms and F5 upwards would exceed 0x10FFFF, so none
        // of them is accepted as a lead byte.
        if (b >= 0xC2 && b <= 0xDF)
            cp = b & 0x1F, need = 1, min = 0x80;
        else if (b >= 0xE0 && b <= 0xEF)
            cp = b & 0x0F, need = 2, min = 0x800;
        else if (b >= 0xF0 && b <= 0xF4)
            cp = b & 0x07, need = 3, min = 0x10000;
        else
        {
            out += (char16_t)0xFFFD;
            ++i;
            continue;
        }
        // j counts the bytes used, lead included, so j <= need after the loop means the sequence
        // broke off early.
        size_t j = 1;
        for (; j <= need && i + j < length && (s[i + j] & 0xC0) == 0x80; ++j)
            cp = (cp << 6) | (s[i + j] & 0x3F);
        if (j <= need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            // Skip the lead byte and the continuation bytes that followed it.
            out += (char16_t)0xFFFD;
            // The byte that broke the sequence is not skipped: E2 82 41 gives one U+FFFD and then
            // 'A'.
            i += j;
            continue;
        }
        i += j;
        if (cp >= 0x10000)
        {
            // Splits the 20 bits left after the subtraction into two halves of 10, the reverse of
            // the joining in WideToUtf8.
            cp -= 0x10000;
            out += (char16_t)(0xD800 + (cp >> 10));
            out += (char16_t)(0xDC00 + (cp & 0x3FF));
        }
        else
            out += (char16_t)cp;
    }
    return out;
}

oxUniString oxStringUtil::Utf8ToWide(const char* text)
{
    oxUniString out;
    if (!text || !*text)
        return out;
    const std::u16string w = Utf8ToU16(text, strlen(text));
    if (!w.empty())
        out.Assign(w.c_str());
    return out;
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F, so only that range needs the table.
char16_t oxStringUtil::AnsiCharToWide(u8 c)
{
    if (c >= 0x80 && c <= 0x9F)
        return s_Cp1252High[c - 0x80];
    return (char16_t)c;
}

char oxStringUtil::WideCharToAnsi(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return (char)c;
    // Code units 0x80..0x9F are control codes, which only the five unassigned slots can represent;
    // the others become '?'.
    if (c <= 0x9F)
        return IsUnassigned1252((u8)c) ? (char)c : '?';
    // Reverse lookup in the table: 0x20AC matches at i = 0 and gives byte 0x80.
    for (int i = 0; i < 32; ++i)
        if (s_Cp1252High[i] == c && !IsUnassigned1252((u8)(0x80 + i)))
            return (char)(0x80 + i);
    return '?';
}

std::u16string oxStringUtil::AnsiToU16(const char* text, size_t length)
{
    std::u16string out;
    if (!text)
        return out;
    out.resize(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = AnsiCharToWide((u8)text[i]);
    return out;
}

oxUniString oxStringUtil::AnsiToWide(const char* text)
{
    oxUniString out;
    if (!text || !*text)
        return out;
    // The temporary string lives until the end of the statement, long enough for Assign to read
    // it.
    out.Assign(AnsiToU16(text, strlen(text)).c_str());
    return out;
}

std::string oxStringUtil::U16ToAnsi(const char16_t* text, size_t length)
{
    std::string out;
    if (!text)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        // A surrogate pair is one character: one '?'.
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        // After a pair, text[i] is the low surrogate, which is not in the table and so produces
        // the single '?'.
        out += WideCharToAnsi(text[i]);
    }
    return out;
}

oxString oxStringUtil::WideToAnsi(const oxUniString& text)
{
    oxString out;
    if (text.IsEmpty())
        return out;
    out.Assign(U16ToAnsi(text.c_str(), text.GetLength()).c_str());
    return out;
}

std::string oxStringUtil::AnsiToUtf8(const char* text)
{
    if (!text)
        return std::string();
    const std::u16string w = AnsiToU16(text, strlen(text));
    return WideToUtf8(w.c_str(), w.size());
}

// Characters that Windows-1252 lacks become '?', so the conversion can lose text.
oxString oxStringUtil::Utf8ToAnsi(const char* text)
{
    oxString out;
    if (!text || !*text)
        return out;
    const std::u16string w = Utf8ToU16(text, strlen(text));
    out.Assign(U16ToAnsi(w.c_str(), w.size()).c_str());
    return out;
}

// Builds the result separately, so the '&' of an inserted entity is not escaped again within one
// call. A second call would do so: "&lt;" becomes "&amp;lt;".
void oxStringUtil::EscapeXml(oxString& text)
{
    if (text.IsEmpty())
        return;
    std::string out;
    for (const char* p = text.c_str(); *p; ++p)
    {
        switch (*p)
        {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += *p;
            break;
        }
    }
    text.Assign(out.c_str());
}

void oxStringUtil::ReplaceAll(oxString& text, const char* what, const char* with)
{
    // An empty search text must be refused, because it would match at every position.
    if (text.IsEmpty() || !what || !*what)
        return;
    if (!with)
        with = "";
    std::string s = text.c_str();
    const size_t whatLen = strlen(what), withLen = strlen(with);
    // The search resumes behind the inserted text, so replacing "a" with "aa" ends instead of
    // matching its own output.
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + withLen))
        s.replace(pos, whatLen, with);
    text.Assign(s.c_str());
}

// The word after keyword is overwritten in place. A shorter value is padded with
// blanks so the columns that follow stay where they were; a longer one grows the text.
bool oxStringUtil::ReplaceKeyword(oxString& text, const char* keyword, const char* value)
{
    if (text.IsEmpty() || !keyword || !*keyword)
        return false;
    if (!value)
        value = "";
    std::string s = text.c_str();
    // The first occurrence counts, found as a case-sensitive substring.
    const size_t at = s.find(keyword);
    if (at == std::string::npos)
        return false;
    // First word: the keyword's own; second word: the old value.
    size_t pos = at;
    size_t start = 0, end = 0;
    // Line ends count as blanks, so the old value may stand on the line after the keyword.
    for (int word = 0; word < 2; ++word)
    {
        while (pos < s.size() && StringUtilsIsBlank(s[pos]))
            ++pos;
        if (pos >= s.size())
            return false; // no old value to overwrite
        start = pos;
        while (pos < s.size() && !StringUtilsIsBlank(s[pos]))
            ++pos;
        end = pos;
    }
    const size_t oldLen = end - start;
    const size_t valueLen = strlen(value);
    if (valueLen > oldLen)
        s.replace(start, oldLen, value);
    else
    {
        // Equal lengths are exchanged, so end stays valid for the padding. In "width 640 480" the
        // value "80" gives "width 80  480", with 480 in its old column; "1024" would take the
        // branch above and shift it.
        s.replace(start, valueLen, value);
        for (size_t i = start + valueLen; i < end; ++i)
            s[i] = ' ';
    }
    text.Assign(s.c_str());
    return true;
}

bool oxStringUtil::ReplaceKeywordFloat(oxString& text, const char* keyword, float value)
{
    char buffer[64];
    // "%f" writes six decimals, so 0.5 becomes "0.500000"; even the largest float fits in the 64
    // characters.
    snprintf(buffer, sizeof(buffer), "%f", (double)value);
    return ReplaceKeyword(text, keyword, buffer);
}

bool oxStringUtil::ReplaceKeywordInt(oxString& text, const char* keyword, int value)
{
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%d", value);
    return ReplaceKeyword(text, keyword, buffer);
}
