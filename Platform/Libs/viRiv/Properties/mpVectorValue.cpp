// Text forms, comparisons and binary payloads of the vector value types.
#include "mpVectorValue.h"

#include <cstdio>
#include <type_traits>

#include "mmText.h"
#include "oxStreamIO.h"
#include "oxStringUtils.h"

namespace
{
const char s_Separator = ';';

bool VectorValueIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipBlanks(const oxString& text, u32& pos)
{
    const char* s = text.c_str();
    const u32 len = text.GetLength();
    while (pos < len && VectorValueIsBlank(s[pos]))
        ++pos;
}

// --- quoted texts: a double quote inside is doubled
void AppendQuoted(const char* text, oxString& out)
{
    out.AppendChar('"');
    for (const char* c = text; *c; ++c)
    {
        if (*c == '"')
            out.AppendChar('"');
        out.AppendChar(*c);
    }
    out.AppendChar('"');
}

// Reads the quoted text whose opening quote is at open. On success the text is in out
// and pos stands after the closing quote; without a closing quote nothing changes.
bool ReadQuotedAt(const oxString& text, u32 open, u32& pos, oxString& out)
{
    const char* s = text.c_str();
    const u32 len = text.GetLength();
    oxString content;
    for (u32 i = open + 1; i < len; ++i)
    {
        if (s[i] != '"')
        {
            content.AppendChar(s[i]);
            continue;
        }
        if (i + 1 < len && s[i + 1] == '"')
        {
            content.AppendChar('"');
            ++i;
            continue;
        }
        out = content;
        pos = i + 1;
        return true;
    }
    return false;
}

// A string element: the next quoted text from pos; empty, pos unchanged, when there is none.
void ReadQuotedElement(const oxString& text, u32& pos, oxString& out)
{
    out.Clear();
    const char* s = text.c_str();
    const u32 len = text.GetLength();
    u32 open = pos;
    while (open < len && s[open] != '"')
        ++open;
    if (open < len)
        ReadQuotedAt(text, open, pos, out);
}

// A fixed string is written bare when the reader finds it again as it is.
bool NeedsQuotes(const char* text)
{
    for (const char* c = text; *c; ++c)
        if (*c == '"' || *c == s_Separator || VectorValueIsBlank(*c))
            return true;
    return false;
}

// --- element text forms
template <class E>
void WriteElement(const E& element, oxString& out)
{
    mpValueToString(element, out);
}
void WriteElement(const oxString& element, oxString& out) { AppendQuoted(element.c_str(), out); }
void WriteElement(const oxUniString& element, oxString& out)
{
    oxString narrow;
    oxStringUtil::ToNarrow(element, narrow);
    AppendQuoted(narrow.c_str(), out);
}
void WriteElement(const oxFixedString& element, oxString& out)
{
    if (NeedsQuotes(element.c_str()))
        AppendQuoted(element.c_str(), out);
    else
        out.Append(element.c_str());
}

template <class E>
void ReadElement(E& element, const oxString& text, u32& pos)
{
    mpValueFromString(element, text, pos);
}
void ReadElement(oxString& element, const oxString& text, u32& pos) { ReadQuotedElement(text, pos, element); }
void ReadElement(oxUniString& element, const oxString& text, u32& pos)
{
    oxString narrow;
    ReadQuotedElement(text, pos, narrow);
    oxStringUtil::CopyToWide(narrow, element);
}
// Quoted, or bare up to the separator, a blank or the end.
void ReadElement(oxFixedString& element, const oxString& text, u32& pos)
{
    const char* s = text.c_str();
    const u32 len = text.GetLength();
    if (pos < len && s[pos] == '"')
    {
        oxString quoted;
        if (ReadQuotedAt(text, pos, pos, quoted))
            element = quoted.c_str();
        else
            element = oxFixedString();
        return;
    }
    const u32 start = pos < len ? pos : len;
    u32 end = start;
    while (end < len && s[end] != s_Separator && !VectorValueIsBlank(s[end]))
        ++end;
    if (end == start)
    {
        element = oxFixedString();
        return;
    }
    oxString word;
    word.Assign(text, start, end);
    element = word.c_str();
    pos = end;
}

// Smallest payload of one element: what a stored count is checked against.
template <class E>
constexpr u32 MinimumPayload()
{
    if constexpr (std::is_same_v<E, oxString> || std::is_same_v<E, oxUniString> || std::is_same_v<E, oxFixedString>)
        return 4;
    else
        return (u32)sizeof(E);
}

template <class E>
void WriteVector(const oxVector<E>& value, oxString& out)
{
    char count[16];
    snprintf(count, sizeof(count), "%u", (u32)value.size());
    out.Append(count);
    out.AppendChar(':');
    out.AppendChar(s_Separator);
    for (const E& element : value)
    {
        WriteElement(element, out);
        out.AppendChar(s_Separator);
    }
}

template <class E>
bool ReadVector(oxVector<E>& value, const oxString& text, u32& pos)
{
    SkipBlanks(text, pos);
    if (pos >= text.GetLength())
        return false;
    s32 count = 0;
    if (!mpParseNextS32(count, text, pos))
        return false;
    // Every counted element takes at least its separator in a written text: a larger
    // count is not a vector text (and must not reserve memory for it).
    if (count < 0 || (u32)count > text.GetLength())
        return false;
    oxVector<E> result;
    result.resize((u32)count);
    ++pos; // the ':'
    for (u32 i = 0; i < (u32)count; ++i)
    {
        ++pos; // the separator, whatever it is
        SkipBlanks(text, pos);
        ReadElement(result[i], text, pos);
    }
    value = std::move(result);
    return true;
}

template <class E>
bool VectorsEqual(const oxVector<E>& a, const oxVector<E>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!mpValueIsEqual(a[i], b[i]))
            return false;
    return true;
}

// Reading works on value as given (the caller's copy of the current vector): it is
// resized to the stored count, its first elements overwritten in order, stopping at the
// first element that fails.
template <class E>
bool SerializeVector(oxVector<E>& value, oxStreamIO& stream)
{
    const u32 mode = stream.GetSerializeMode();
    u32 count = (u32)value.size();
    if (stream.Serialize(&count, 4, 1) != 1)
        return false;
    if (mode == oxStreamIO::E_IO_WRITE)
    {
        for (E& element : value)
            if (!mpValueSerialize(element, stream))
                return false;
        return true;
    }
    if (mode != oxStreamIO::E_IO_READ)
        return true; // other modes carry only the count
    const u32 left = stream.GetBytesLeft();
    if (left != 0xFFFFFFFFu)
    {
        if ((u64)count * MinimumPayload<E>() > left)
            return false;
        value.resize(count);
        for (u32 i = 0; i < count; ++i)
            if (!mpValueSerialize(value[i], stream))
                return false;
        return true;
    }
    // A stream that cannot tell its size: grow element by element, so that a count the
    // data does not hold ends at the first failure instead of reserving it all.
    for (u32 i = 0; i < count; ++i)
    {
        E element = i < value.size() ? value[i] : E();
        if (!mpValueSerialize(element, stream))
        {
            value.resize(i);
            return false;
        }
        if (i < value.size())
            value[i] = element;
        else
            value.push_back(element);
    }
    value.resize(count);
    return true;
}
} // namespace

#define MP_DEFINE_VECTOR(E)                                                                        \
    void mpValueToString(const oxVector<E>& value, oxString& out) { WriteVector(value, out); }     \
    bool mpValueFromString(oxVector<E>& value, const oxString& text, u32& pos)                     \
    {                                                                                              \
        return ReadVector(value, text, pos);                                                       \
    }                                                                                              \
    bool mpValueFromString(oxVector<E>& value, const oxString& text)                               \
    {                                                                                              \
        u32 pos = 0;                                                                               \
        return ReadVector(value, text, pos);                                                       \
    }                                                                                              \
    bool mpValueIsEqual(const oxVector<E>& a, const oxVector<E>& b) { return VectorsEqual(a, b); } \
    bool mpValueSerialize(oxVector<E>& value, oxStreamIO& stream) { return SerializeVector(value, stream); }

MP_DEFINE_VECTOR(s64)
MP_DEFINE_VECTOR(u64)
MP_DEFINE_VECTOR(u32)
MP_DEFINE_VECTOR(s32)
MP_DEFINE_VECTOR(u16)
MP_DEFINE_VECTOR(s16)
MP_DEFINE_VECTOR(u8)
MP_DEFINE_VECTOR(s8)
MP_DEFINE_VECTOR(f32)
MP_DEFINE_VECTOR(f64)
MP_DEFINE_VECTOR(oxString)
MP_DEFINE_VECTOR(mgColor)
MP_DEFINE_VECTOR(P4f)
MP_DEFINE_VECTOR(P3f)
MP_DEFINE_VECTOR(P2f)
MP_DEFINE_VECTOR(P4s32)
MP_DEFINE_VECTOR(P3s32)
MP_DEFINE_VECTOR(P2s32)
MP_DEFINE_VECTOR(P4u32)
MP_DEFINE_VECTOR(P3u32)
MP_DEFINE_VECTOR(P2u32)
MP_DEFINE_VECTOR(oxUniString)
MP_DEFINE_VECTOR(mpLong)
MP_DEFINE_VECTOR(oxFixedString)
