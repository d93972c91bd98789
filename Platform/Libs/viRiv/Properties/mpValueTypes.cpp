// Text forms, comparisons and binary payloads of the scalar value types.
#include "mpValueTypes.h"

#include <charconv>
#include <cstring>

#include "mmText.h"
#include "oxStreamIO.h"
#include "oxStringUtils.h"

namespace
{
// Indexed by mpEValueType, so the order here must follow the enumeration exactly: entry 13 is
// mgColor, entry 24 is long. mpGetTypeNumber compares against each entry without a null test, so
// no slot may be left empty.
const char* const s_ScalarNames[mpEValueType_COUNT] = {
    "s64",   "u64",   "u32",   "s32",      "u16",     "s16",         "u8",   "s8",           "oxBool",
    "f32",   "f64",   "Enum",  "oxString", "mgColor", "P4f",         "P3f",  "P2f",          "P4s32",
    "P3s32", "P2s32", "P4u32", "P3u32",    "P2u32",   "oxUniString", "long", "oxFixedString"};

// Same indices as s_ScalarNames. The null entries at 8 and 11 keep the later names in place where
// no vector type exists (oxBool and Enum), and lookups have to allow for them.
const char* const s_VectorNames[mpEValueType_COUNT] = {
    "oxVector<s64>",      "oxVector<u64>",          "oxVector<u32>",
    "oxVector<s32>",      "oxVector<u16>",          "oxVector<s16>",
    "oxVector<u8>",       "oxVector<s8>",           nullptr,
    "oxVector<f32>",      "oxVector<f64>",          nullptr,
    "oxVector<oxString>", "oxVector<mgColor>",      "oxVector<P4f>",
    "oxVector<P3f>",      "oxVector<P2f>",          "oxVector<P4s32>",
    "oxVector<P3s32>",    "oxVector<P2s32>",        "oxVector<P4u32>",
    "oxVector<P3u32>",    "oxVector<P2u32>",        "oxVector<oxUniString>",
    "oxVector<long>",     "oxVector<oxFixedString>"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Numbers are written in the "C" conventions whatever locale the process runs in: std::to_chars
// ignores the locale, and with a precision it writes what printf's "%.Ng" writes.
template <class T>
void AppendChars(oxString& out, T v)
{
    char buffer[64];
    // std::to_chars writes no terminator, so one byte is held back for the zero stored at r.ptr.
    // The longest 64-bit integers take 20 characters, well within the buffer.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer) - 1, v);
    *r.ptr = 0;
    out.Append(buffer);
}

// precision counts significant digits, not decimals, and trailing zeros are dropped: 2.5 with a
// precision of 10 gives "2.5". Very large or small values switch to exponent form.
void AppendGeneral(oxString& out, f64 v, int precision)
{
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof(buffer) - 1, v, std::chars_format::general, precision);
    *r.ptr = 0;
    out.Append(buffer);
}

void AppendNumber(oxString& out, s64 v) { AppendChars(out, v); }
void AppendNumber(oxString& out, u64 v) { AppendChars(out, v); }
void AppendNumber(oxString& out, s32 v) { AppendChars(out, v); }
void AppendNumber(oxString& out, u32 v) { AppendChars(out, v); }
// Ten significant digits are one more than an f32 needs to be identified by its text, so the
// rounding of the type shows: 0.1f is written as "0.1000000015".
void AppendNumber(oxString& out, f32 v) { AppendGeneral(out, (f64)v, 10); }

// The text of exactly two double quotes stands for the empty string.
bool IsQuotedEmpty(const oxString& text)
{
    return text.GetLength() == 2 && text.c_str()[0] == '"' && text.c_str()[1] == '"';
}

// Integer token stored in the width of T (the narrow types keep their low bits).
template <class T>
bool ReadInteger(T& value, const oxString& text, u32& pos)
{
    s32 v = 0;
    if (!mpParseNextS32(v, text, pos))
        return false;
    // The cast through u32 keeps the low bits of the parsed number and makes no range check: "300"
    // read into a u8 gives 44, and "-1" read into a u16 gives 65535. When parsing fails, value is
    // not touched.
    value = (T)(u32)v;
    return true;
}

// Overloads chosen by the component type of a point, which let ReadPoint serve the float, signed
// and unsigned points alike.
bool ReadComponent(f32& value, const oxString& text, u32& pos) { return mpParseNextF32(value, text, pos); }
bool ReadComponent(s32& value, const oxString& text, u32& pos) { return mpParseNextS32(value, text, pos); }
bool ReadComponent(u32& value, const oxString& text, u32& pos) { return ReadInteger(value, text, pos); }

// Points: each component read in turn with exactly one character skipped between
// two; only the last component decides the result.
template <class P>
bool ReadPoint(P& value, const oxString& text, u32& pos)
{
    bool ok = false;
    for (u32 i = 0; i < (u32)P::GetDim(); ++i)
    {
        // The separator is stepped over without being looked at, so "1;2" is treated like "1,2".
        // This counts on the component reader leaving pos on the separator, directly after the
        // number.
        if (i)
            ++pos;
        ok = ReadComponent(value[i], text, pos);
    }
    return ok;
}

template <class P>
void WritePoint(const P& value, oxString& out)
{
    for (u32 i = 0; i < (u32)P::GetDim(); ++i)
    {
        // A single comma and no blank, to match the one character ReadPoint skips: the components
        // 1, 2.5 and 3 give "1,2.5,3".
        if (i)
            out.AppendChar(',');
        AppendNumber(out, value[i]);
    }
}

template <class P>
bool PointsEqual(const P& a, const P& b)
{
    // Compared component by component rather than as bytes, so 0.0 equals -0.0 and a point holding
    // a NaN is not equal even to itself.
    for (u32 i = 0; i < (u32)P::GetDim(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Plain values travel as their little-endian bytes.
template <class T>
bool SerializeRaw(T& value, oxStreamIO& stream)
{
    // The value goes as one item of sizeof(T) bytes, hence the comparison with 1. The object's
    // memory is the stored format, so T must be plain data, and changing its size or layout
    // changes existing records.
    return stream.Serialize(&value, (u32)sizeof(T), 1) == 1;
}
} // namespace

// Gives the file-local test to mpVariable<T>::FromString, which must not store the two quotes
// directly as a string value.
bool mpIsQuotedEmpty(const oxString& text) { return IsQuotedEmpty(text); }

// ====================================================================== names

const char* mpGetTypeName(s32 fullType)
{
    // Bit 31 only selects the table; the rest is the index. 0x8000000F gives 15 and thus
    // "oxVector<P3f>", while -1 gives 0x7FFFFFFF and is refused by the range test. 0x80000008
    // passes that test but finds the null entry.
    const u32 number = (u32)fullType & 0x7FFFFFFFu;
    if (number >= (u32)mpEValueType_COUNT)
        return nullptr;
    return fullType < 0 ? s_VectorNames[number] : s_ScalarNames[number];
}

s32 mpGetTypeNumber(const char* name)
{
    if (!name)
        return -1;
    for (s32 i = 0; i < mpEValueType_COUNT; ++i)
    {
        if (std::strcmp(s_ScalarNames[i], name) == 0)
            return i;
        // The null test comes first because strcmp must not be given the empty slots of the vector
        // table.
        if (s_VectorNames[i] && std::strcmp(s_VectorNames[i], name) == 0)
            return (s32)(0x80000000u | (u32)i);
    }
    // Vector numbers are negative as an s32 too, so a caller has to compare with -1 and not test
    // for a negative result. No vector number can be -1, since its low bits stay below
    // mpEValueType_COUNT.
    return -1;
}

// ====================================================================== integers

#define MP_FROM_STRING_AT_ZERO(T)                          \
    bool mpValueFromString(T& value, const oxString& text) \
    {                                                      \
        u32 pos = 0;                                       \
        return mpValueFromString(value, text, pos);        \
    }

// Defines the five operations of one integer type. WriteAs is the 32-bit type the value is widened
// to for printing and should have the signedness of T: an s8 of -1 prints as "-1", a u8 of 255 as
// "255". The payload keeps the width of T, so a u8 takes one byte in the stream.
#define MP_DEFINE_INTEGER(T, WriteAs)                                                                          \
    void mpValueToString(const T& value, oxString& out) { AppendNumber(out, (WriteAs)value); }                 \
    bool mpValueFromString(T& value, const oxString& text, u32& pos) { return ReadInteger(value, text, pos); } \
    MP_FROM_STRING_AT_ZERO(T)                                                                                  \
    bool mpValueIsEqual(const T& a, const T& b) { return a == b; }                                             \
    bool mpValueSerialize(T& value, oxStreamIO& stream) { return SerializeRaw(value, stream); }

MP_DEFINE_INTEGER(u32, u32)
MP_DEFINE_INTEGER(s32, s32)
MP_DEFINE_INTEGER(u16, u32)
MP_DEFINE_INTEGER(s16, s32)
MP_DEFINE_INTEGER(u8, u32)
MP_DEFINE_INTEGER(s8, s32)

// --- 64-bit
void mpValueToString(const s64& value, oxString& out) { AppendNumber(out, value); }
void mpValueToString(const u64& value, oxString& out) { AppendNumber(out, value); }
bool mpValueFromString(s64& value, const oxString& text, u32& pos) { return mpParseNextS64(value, text, pos); }
// Read through the signed parser and then reinterpreted, so "-1" gives 18446744073709551615. The
// local keeps value unchanged when parsing fails.
bool mpValueFromString(u64& value, const oxString& text, u32& pos)
{
    s64 v = 0;
    if (!mpParseNextS64(v, text, pos))
        return false;
    value = (u64)v;
    return true;
}
MP_FROM_STRING_AT_ZERO(s64)
MP_FROM_STRING_AT_ZERO(u64)
bool mpValueIsEqual(const s64& a, const s64& b) { return a == b; }
bool mpValueIsEqual(const u64& a, const u64& b) { return a == b; }
bool mpValueSerialize(s64& value, oxStreamIO& stream) { return SerializeRaw(value, stream); }
bool mpValueSerialize(u64& value, oxStreamIO& stream) { return SerializeRaw(value, stream); }

// --- long: "%u" of the 32-bit value, read back modulo 2^32
void mpValueToString(const mpLong& value, oxString& out) { AppendNumber(out, (u32)value.m_Value); }
bool mpValueFromString(mpLong& value, const oxString& text, u32& pos)
{
    return mpParseNextS32(value.m_Value, text, pos);
}
MP_FROM_STRING_AT_ZERO(mpLong)
bool mpValueIsEqual(const mpLong& a, const mpLong& b) { return a.m_Value == b.m_Value; }
// The payload is the bare 32-bit member, so it has the same form as that of an s32; only the type
// number tells the two apart.
bool mpValueSerialize(mpLong& value, oxStreamIO& stream) { return SerializeRaw(value.m_Value, stream); }

// --- oxBool: one digit; true when the low 8 bits of the integer read are not zero
void mpValueToString(const bool& value, oxString& out) { out.AppendChar(value ? '1' : '0'); }
bool mpValueFromString(bool& value, const oxString& text, u32& pos)
{
    s32 v = 0;
    if (!mpParseNextS32(v, text, pos))
        return false;
    // Only the low byte counts: 2 and -1 give true, but 256 is 0x100 and gives false.
    value = (v & 0xFF) != 0;
    return true;
}
MP_FROM_STRING_AT_ZERO(bool)
bool mpValueIsEqual(const bool& a, const bool& b) { return a == b; }
bool mpValueSerialize(bool& value, oxStreamIO& stream)
{
    // Travels through a u8 so that the payload is one byte holding 0 or 1 when written, whatever
    // the size of bool. On reading, a nonzero byte becomes true, where copying a byte such as 2
    // straight into a bool would be undefined behaviour.
    u8 byte = value ? 1 : 0;
    if (stream.Serialize(&byte, 1, 1) != 1)
        return false;
    value = byte != 0;
    return true;
}

// ====================================================================== floats

void mpValueToString(const f32& value, oxString& out) { AppendNumber(out, value); }
// Twenty significant digits exceed the 17 that identify an f64, so 0.1 is written as
// "0.10000000000000000555".
void mpValueToString(const f64& value, oxString& out) { AppendGeneral(out, value, 20); }
bool mpValueFromString(f32& value, const oxString& text, u32& pos) { return mpParseNextF32(value, text, pos); }
bool mpValueFromString(f64& value, const oxString& text, u32& pos) { return mpParseNextF64(value, text, pos); }
MP_FROM_STRING_AT_ZERO(f32)
MP_FROM_STRING_AT_ZERO(f64)
bool mpValueIsEqual(const f32& a, const f32& b) { return a == b; }
bool mpValueIsEqual(const f64& a, const f64& b) { return a == b; }
bool mpValueSerialize(f32& value, oxStreamIO& stream) { return SerializeRaw(value, stream); }
bool mpValueSerialize(f64& value, oxStreamIO& stream) { return SerializeRaw(value, stream); }

// ====================================================================== points

#define MP_DEFINE_POINT(P)                                                                                   \
    void mpValueToString(const P& value, oxString& out) { WritePoint(value, out); }                          \
    bool mpValueFromString(P& value, const oxString& text, u32& pos) { return ReadPoint(value, text, pos); } \
    MP_FROM_STRING_AT_ZERO(P)                                                                                \
    bool mpValueIsEqual(const P& a, const P& b) { return PointsEqual(a, b); }                                \
    bool mpValueSerialize(P& value, oxStreamIO& stream) { return SerializeRaw(value, stream); }

// The component type of each point picks the AppendNumber and ReadComponent overloads. A point
// type needs GetDim and an index operator for the text form, and its whole object is the binary
// payload.
MP_DEFINE_POINT(P4f)
MP_DEFINE_POINT(P3f)
MP_DEFINE_POINT(P2f)
MP_DEFINE_POINT(P4s32)
MP_DEFINE_POINT(P3s32)
MP_DEFINE_POINT(P2s32)
MP_DEFINE_POINT(P4u32)
MP_DEFINE_POINT(P3u32)
MP_DEFINE_POINT(P2u32)

// ====================================================================== colour

void mpValueToString(const mgColor& value, oxString& out)
{
    // Alpha is always written, even at 255, so the text has four numbers, such as "255,128,0,255".
    // The order is that of the text reader and differs from the byte order of the payload.
    AppendNumber(out, (u32)value.r);
    out.AppendChar(',');
    AppendNumber(out, (u32)value.g);
    out.AppendChar(',');
    AppendNumber(out, (u32)value.b);
    out.AppendChar(',');
    AppendNumber(out, (u32)value.a);
}

// Red, green, blue, then alpha only when a comma follows blue directly (else 255).
bool mpValueFromString(mgColor& value, const oxString& text, u32& pos)
{
    if (pos >= text.GetLength())
        return false;
    // Channels go through ReadInteger, so each keeps its low 8 bits: 256 becomes 0. The results
    // for red and green are not looked at; blue, or alpha when present, decides the answer.
    ReadInteger(value.r, text, pos);
    ++pos;
    ReadInteger(value.g, text, pos);
    ++pos;
    const bool blue = ReadInteger(value.b, text, pos);
    // "10,20,30" ends after blue and gets alpha 255, while "10,20,30,40" goes on to read alpha 40.
    if (pos < text.GetLength() && text.c_str()[pos] == ',')
    {
        ++pos;
        return ReadInteger(value.a, text, pos);
    }
    value.a = 255;
    return blue;
}
MP_FROM_STRING_AT_ZERO(mgColor)
bool mpValueIsEqual(const mgColor& a, const mgColor& b) { return a == b; }
bool mpValueSerialize(mgColor& value, oxStreamIO& stream)
{
    // Stored as its bytes: blue, green, red, alpha.
    u8 bytes[4] = {value.b, value.g, value.r, value.a};
    // The members are assigned only after all four bytes have passed, so a short read leaves the
    // colour as it was. With red 1, green 2, blue 3 and alpha 4 the bytes are 3, 2, 1, 4.
    if (stream.Serialize(bytes, 1, 4) != 4)
        return false;
    value.b = bytes[0];
    value.g = bytes[1];
    value.r = bytes[2];
    value.a = bytes[3];
    return true;
}

// ====================================================================== strings

void mpValueToString(const oxString& value, oxString& out) { out.Assign(value.c_str()); }
// Takes all the text from pos on, blanks and commas included, and moves pos to the end, so nothing
// can be parsed after a string. The quoted form counts only when it is the whole text read from
// position 0. A pos at or past the end gives an empty string.
bool mpValueFromString(oxString& value, const oxString& text, u32& pos)
{
    if (pos == 0 && IsQuotedEmpty(text))
        value.Clear();
    else
        value.Assign(pos < text.GetLength() ? text.c_str() + pos : "");
    pos = text.GetLength();
    return true;
}
MP_FROM_STRING_AT_ZERO(oxString)
bool mpValueIsEqual(const oxString& a, const oxString& b) { return a.EqualsNoCase(b); }
bool mpValueSerialize(oxString& value, oxStreamIO& stream) { return value.SerializeStr(stream); }

void mpValueToString(const oxUniString& value, oxString& out) { oxStringUtil::ToNarrow(value, out); }
// Reads through the narrow string reader to share its rules for the quoted form and the rest of
// the text. Its result needs no check, as that reader always succeeds.
bool mpValueFromString(oxUniString& value, const oxString& text, u32& pos)
{
    oxString narrow;
    mpValueFromString(narrow, text, pos);
    oxStringUtil::CopyToWide(narrow, value);
    return true;
}
MP_FROM_STRING_AT_ZERO(oxUniString)
bool mpValueIsEqual(const oxUniString& a, const oxUniString& b) { return a.EqualsNoCase(b); }
bool mpValueSerialize(oxUniString& value, oxStreamIO& stream) { return value.SerializeStr(stream); }

void mpValueToString(const oxFixedString& value, oxString& out) { out.Assign(value.c_str()); }
// First blank-separated word (empty when none); never fails.
bool mpValueFromString(oxFixedString& value, const oxString& text, u32& pos)
{
    // Without this case the two quotes would be taken as an ordinary word and stored as the value.
    if (pos == 0 && IsQuotedEmpty(text))
    {
        value = oxFixedString();
        pos = text.GetLength();
        return true;
    }
    const char* s = text.c_str();
    const u32 len = text.GetLength();
    while (pos < len && IsBlank(s[pos]))
        ++pos;
    // For "  door left" start is 2 and the next loop stops at 6, which gives "door". pos stays on
    // the blank after the word, so a further call would go on with "left".
    const u32 start = pos < len ? pos : len;
    while (pos < len && !IsBlank(s[pos]))
        ++pos;
    // Blank or exhausted text holds no word; it stores the empty value and still counts as
    // success.
    if (pos <= start)
    {
        value = oxFixedString();
        return true;
    }
    oxString word;
    // The word is copied out first because the fixed string is assigned from a terminated C
    // string, and in text the word may be followed by more characters.
    word.Assign(text, start, pos);
    value = word.c_str();
    return true;
}
MP_FROM_STRING_AT_ZERO(oxFixedString)
bool mpValueIsEqual(const oxFixedString& a, const oxFixedString& b) { return a == b; }
bool mpValueSerialize(oxFixedString& value, oxStreamIO& stream) { return value.Serialize(stream); }

// ====================================================================== enumerations

void mpEnumToString(const oxEnumTextBase& table, s32 value, oxString& out)
{
    // A value without a name in the table is still written, as an unsigned number: -1 gives
    // "4294967295". mpEnumFromString accepts a number as well, so such values have a text form
    // too.
    if (const oxFixedString* name = table.GetText(value))
        out.Assign(name->c_str());
    else
        AppendNumber(out, (u32)value);
}

bool mpEnumFromString(const oxEnumTextBase& table, s32& value, const oxString& text)
{
    // Names go first, and the number is only a fallback. That number is not checked against the
    // table, so a value without a name can be stored, and text after it does not change the
    // result.
    if (table.FromText(text.c_str(), value))
        return true;
    u32 pos = 0;
    return mpParseNextS32(value, text, pos);
}

// Works on the raw 32 bits, so the table is not consulted and values without a name pass.
// mpVariable<T>::SerializePayload hands in a local copy and stores it back only on success.
bool mpEnumSerialize(s32& raw, oxStreamIO& stream) { return SerializeRaw(raw, stream); }
