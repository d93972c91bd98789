// Text forms of the math values and the number readers they use.
#include "mmText.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "mmMatrix44.h"
#include "mmPnt.h"
#include "mmQuat.h"
#include "mmTransform.h"
#include "oxString.h"

namespace
{
// Nine significant digits are enough to bring an f32 back exactly, and this keeps ten. The
// exponent comes out as a lower-case 'e', the form ScanReal accepts.
const char* const kFloatFormat = "%.10g";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips blanks from pos; false when no character is left to read.
bool SkipToToken(const oxString& text, u32& pos, const char*& s, u32& len)
{
    s = text.GetBuffer();
    len = text.GetLength();
    // Callers step over separators without checking the length, so pos may already lie past the
    // end here.
    if (!s || pos >= len)
        return false;
    while (pos < len && IsBlank(s[pos]))
        ++pos;
    return pos < len;
}

// Number token: '-'? digits ('.' digits)? ('e' [+-0-9] digits)?
u32 ScanReal(const char* s, u32 len, u32 pos)
{
    // Returns the end of the token, or pos itself when nothing matches. "-1.5e-3,7" scanned from 0
    // stops at 7, on the comma.
    if (pos < len && s[pos] == '-')
        ++pos;
    while (pos < len && IsDigit(s[pos]))
        ++pos;
    if (pos < len && s[pos] == '.')
    {
        ++pos;
        while (pos < len && IsDigit(s[pos]))
            ++pos;
    }
    // An 'e' without a sign or digit after it is not part of the number: "2em" ends after the 2.
    if (pos + 1 < len && s[pos] == 'e' && (s[pos + 1] == '-' || s[pos + 1] == '+' || IsDigit(s[pos + 1])))
    {
        pos += 2;
        while (pos < len && IsDigit(s[pos]))
            ++pos;
    }
    return pos;
}

// Converts a token in the "C" conventions whatever the process locale is.
f64 TokenToDouble(const char* s, u32 count)
{
    // Created once and kept for the life of the process. Under a locale with a decimal comma,
    // plain strtod would read "1.5" as 1.
    static const locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    // The copy ends the text at the token. Given the whole buffer, strtod would also take what
    // ScanReal excluded, such as the "E5" of "1E5".
    const std::string token(s, count);
    return strtod_l(token.c_str(), nullptr, s_cLocale);
}

bool ParseReal(f64& out, const oxString& text, u32& pos)
{
    const char* s;
    u32 len;
    if (!SkipToToken(text, pos, s, len))
        return false;
    const u32 end = ScanReal(s, len, pos);
    // Only an empty scan fails; a lone '-' is a token and reads as 0.
    if (end == pos)
        return false;
    out = TokenToDouble(s + pos, end - pos);
    pos = end;
    return true;
}

void AppendFloat(oxString& out, f32 v) { oxString::FromFloat(v, out, kFloatFormat); }
} // namespace

bool mpParseNextS64(s64& out, const oxString& text, u32& pos)
{
    const char* s;
    u32 len;
    if (!SkipToToken(text, pos, s, len))
        return false;
    u32 end = pos;
    bool negative = false;
    if (s[end] == '-')
    {
        negative = true;
        ++end;
    }
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined.
    u64 value = 0;
    while (end < len && IsDigit(s[end]))
        value = value * 10u + (u64)(s[end++] - '0');
    if (end == pos)
        return false;
    // Negating while still unsigned also covers the smallest s64, whose magnitude does not fit in
    // a positive s64.
    out = (s64)(negative ? 0u - value : value);
    pos = end;
    return true;
}

bool mpParseNextS32(s32& out, const oxString& text, u32& pos)
{
    // For example, 4294967295 reads as -1 and 4294967297 as 1.
    s64 wide;
    if (!mpParseNextS64(wide, text, pos))
        return false;
    // The low 32 bits: the same wrap as reading into 32 bits.
    out = (s32)(u32)(u64)wide;
    return true;
}

bool mpParseNextF32(f32& out, const oxString& text, u32& pos)
{
    f64 v;
    if (!ParseReal(v, text, pos))
        return false;
    out = (f32)v;
    return true;
}

bool mpParseNextF64(f64& out, const oxString& text, u32& pos) { return ParseReal(out, text, pos); }

// --- points
template <>
void mmPnt2<f32>::WriteText(oxString& out) const
{
    AppendFloat(out, x);
    out.AppendChar(',');
    AppendFloat(out, y);
}

template <>
bool mmPnt2<f32>::ReadText(const oxString& text, u32& pos)
{
    // A missing x keeps its old value and does not fail the call: ",5" sets only y and returns
    // true.
    mpParseNextF32(x, text, pos);
    // Steps over one character, whatever it is. The separator must directly follow the number,
    // while blanks after it are skipped by the next read.
    ++pos;
    return mpParseNextF32(y, text, pos);
}

template <>
void mmPnt3<f32>::WriteText(oxString& out) const
{
    AppendFloat(out, x);
    out.AppendChar(',');
    AppendFloat(out, y);
    out.AppendChar(',');
    AppendFloat(out, z);
}

// Only the last component decides the result.
template <>
bool mmPnt3<f32>::ReadText(const oxString& text, u32& pos)
{
    mpParseNextF32(x, text, pos);
    ++pos;
    mpParseNextF32(y, text, pos);
    ++pos;
    return mpParseNextF32(z, text, pos);
}

// --- matrix
void mmMatrix44::WriteText(oxString& out) const
{
    // The line feeds are blanks to the reader, so only the comma after each number has to be
    // stepped over, including the last one of a row.
    out.AppendChar('\n');
    for (u32 r = 0; r < 4; ++r)
    {
        for (u32 c = 0; c < 4; ++c)
        {
            AppendFloat(out, m[4 * r + c]);
            out.AppendChar(',');
        }
        out.AppendChar('\n');
    }
}

bool mmMatrix44::ReadText(const oxString& text, u32& pos)
{
    for (u32 i = 0; i < 16; ++i)
    {
        // Elements read before a failure have already been overwritten.
        if (!mpParseNextF32(m[i], text, pos))
            return false;
        ++pos;
    }
    return true;
}

// --- quaternion
void mmQuat::WriteText(oxString& out) const
{
    AppendFloat(out, x);
    out.AppendChar(',');
    AppendFloat(out, y);
    out.AppendChar(',');
    AppendFloat(out, z);
    out.AppendChar(',');
    AppendFloat(out, w);
    out.AppendChar('\n');
}

bool mmQuat::ReadText(const oxString& text, u32& pos)
{
    f32* const v[4] = {&x, &y, &z, &w};
    for (u32 i = 0; i < 4; ++i)
    {
        if (!mpParseNextF32(*v[i], text, pos))
            return false;
        // No step after w: pos stays just behind the last number, as with the points, so
        // mmTransform can step over its own separators.
        if (i < 3)
            ++pos;
    }
    return true;
}

// --- transform
void mmTransform::WriteText(oxString& out) const
{
    m_Position.WriteText(out);
    out.AppendChar(';');
    m_Scale.WriteText(out);
    out.AppendChar(';');
    m_Rotation.WriteText(out);
}

bool mmTransform::ReadText(const oxString& text, u32& pos)
{
    // The results are kept and combined at the end. Joining the calls with && would skip the later
    // parts after a failure and leave pos in the middle of the text.
    const bool position = m_Position.ReadText(text, pos);
    ++pos;
    const bool scale = m_Scale.ReadText(text, pos);
    ++pos;
    const bool rotation = m_Rotation.ReadText(text, pos);
    return position && scale && rotation;
}
