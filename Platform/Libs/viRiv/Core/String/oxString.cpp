/*
 * Implements a string that owns one terminated heap buffer, for 8-bit and 16-bit characters.
 * Text-building methods compute the needed size with its terminator, have Reserve grow the buffer,
 * write, and then store the new length in m_StrLength. The scanners leave the text alone: they
 * move a caller-held position forwards or backwards and rely on the terminator to stop, so pos
 * carries the state from one call to the next. A string without a buffer has length 0 and compares
 * like an empty text. Formatting and stream reading sit on top of the same Reserve and Assign
 * primitives.
 */
#include "oxString.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <new>
#include <string>

#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxStringFormatU16.h"

// Allocation and report tag of every string buffer.
#define OX_STR_SOURCE "Core/oxStringBasic"

// Assertion whose condition text differs from the C++ expression that checks it.
#define OX_STR_ASSERT(cond, condText, ...)                                                       \
    do                                                                                           \
    {                                                                                            \
        static bool s_bSite = true;                                                              \
        if (!(cond))                                                                             \
            oxLogReportAssert(&s_bSite, "CORE", OX_STR_SOURCE, __LINE__, condText, __VA_ARGS__); \
    } while (0)

// Rounds up to a power of two of at least 16, so repeated small appends reallocate rarely: 5 gives
// 16, 17 gives 32, 32 stays 32.
u32 oxRoundCapacity(u32 n)
{
    // Doubling tops out at 0x80000000. For a larger n the shift would wrap c to 0 and the loop
    // below would not end, so huge requests pass through unrounded.
    if (n >= 0x7fffffffu)
        return n;
    if (n < 16)
        return 16;
    u32 c = 16;
    while (c < n)
        c <<= 1;
    return c;
}

// Null counts as an empty text, so callers can measure an optional pointer directly. The result
// excludes the terminator.
u32 I_StrLen(const char* s) { return s ? (u32)strlen(s) : 0; }

u32 I_StrLen(const char16_t* s)
{
    if (!s)
        return 0;
    u32 n = 0;
    while (s[n])
        ++n;
    return n;
}

namespace
{
// ---------------------------------------------------------------- character helpers

template <class T>
struct oxChars;

// Per-width constants and case functions, which let the templates below be written once. Each
// width has its own allocator id and its own empty literal.
template <>
struct oxChars<char>
{
    static constexpr u32 s_Allocator = E_OX_STRING_ALLOCATOR;
    static const char* Empty() { return ""; }
    // The cast to unsigned char is required: tolower is undefined for negative values, which a
    // signed char yields from 0x80 upwards. The mapping follows the current C locale.
    static char Lower(char c) { return (char)tolower((unsigned char)c); }
    static char Upper(char c) { return (char)toupper((unsigned char)c); }
};

template <>
struct oxChars<char16_t>
{
    static constexpr u32 s_Allocator = E_OX_UNISTRING_ALLOCATOR;
    static const char16_t* Empty() { return u""; }
    static char16_t Lower(char16_t c) { return (char16_t)towlower((wint_t)c); }
    static char16_t Upper(char16_t c) { return (char16_t)towupper((wint_t)c); }
};

// Blank here includes line ends, unlike IsSpaceTab. The terminator is not blank, so loops that
// skip blanks stop at the end of the text by themselves.
template <class T>
inline bool StringIsBlank(T c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Used where line structure matters: carriage returns and line feeds do not count.
template <class T>
inline bool IsSpaceTab(T c)
{
    return c == ' ' || c == '\t';
}

template <class T>
inline bool IsDigit(T c)
{
    return c >= '0' && c <= '9';
}

template <class T>
inline const T* OrEmpty(const T* s)
{
    return s ? s : oxChars<T>::Empty();
}

// Returns the difference of the first pair of lowered characters that differ, or 0 when both texts
// end together. Null compares as an empty text.
template <class T>
s32 CompareNoCase(const T* a, const T* b)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (;; ++a, ++b)
    {
        const s32 ca = (s32)oxChars<T>::Lower(*a);
        const s32 cb = (s32)oxChars<T>::Lower(*b);
        // Testing ca alone for the end is enough: if only b has ended, the characters differ and
        // the first test already returns.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// Same contract as CompareNoCase, but on the raw character values. The order is by code value, not
// by any language's alphabet.
template <class T>
s32 Compare(const T* a, const T* b)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (;; ++a, ++b)
    {
        if (*a != *b || *a == 0)
            return (s32)*a - (s32)*b;
    }
}

// Index of needle in hay (both terminated), searching from start; -1 when absent.
template <class T>
s32 SearchText(const T* hay, u32 hayLength, const T* needle, u32 needleLength, u32 start)
{
    // start is checked first so that the subtraction cannot wrap. Past this line start +
    // needleLength fits inside hay.
    if (start > hayLength || needleLength > hayLength - start)
        return -1;
    // An empty needle matches at once and yields start. For example "bc" in "abcabc" from 2 is
    // compared at 2 and 3 and found at 4.
    for (u32 i = start; i + needleLength <= hayLength; ++i)
    {
        if (memcmp(hay + i, needle, needleLength * sizeof(T)) == 0)
            return (s32)i;
    }
    return -1;
}

// Text cut to 512 characters in 8-bit form, for reports.
std::string ReportText(const char* s)
{
    std::string r(s ? s : "");
    if (r.size() > 512)
        r.resize(512);
    return r;
}

// Characters outside ASCII become '?', since the report text has no encoding to carry them.
std::string ReportText(const char16_t* s)
{
    std::string r;
    for (u32 i = 0; s && s[i] && i < 512; ++i)
        r.push_back(s[i] < 0x80 ? (char)s[i] : '?');
    return r;
}

// Both widths: the would-be length of the result (negative on a broken format).
long long FormatInto(char* buffer, size_t capacity, const char* format, va_list args)
{
    // vsnprintf returns the length the full text would have had, even when it was cut. Callers
    // compare that with their capacity to detect an overflow.
    return vsnprintf(buffer, capacity, format ? format : "", args);
}

long long FormatInto(char16_t* buffer, size_t capacity, const char16_t* format, va_list args)
{
    return oxFormatU16V(buffer, capacity, format, args);
}

// Variadic front of FormatInto. Overloading on the buffer's type lets FromU8 and FromFloat use one
// body for both widths.
long long FormatValue(char* buffer, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const long long r = FormatInto(buffer, capacity, format, args);
    va_end(args);
    return r;
}

long long FormatValue(char16_t* buffer, size_t capacity, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const long long r = FormatInto(buffer, capacity, format, args);
    va_end(args);
    return r;
}

} // namespace

// ====================================================================== construction

template <class T>
oxStringBasic<T>::oxStringBasic() : m_pData(nullptr)
                                  , m_SizeAllocated(0)
                                  , m_StrLength(0)
{}

// The members must be zeroed before Assign, because Reserve decides between a first allocation and
// a reallocation by looking at m_pData.
template <class T>
oxStringBasic<T>::oxStringBasic(const T* text) : m_pData(nullptr)
                                               , m_SizeAllocated(0)
                                               , m_StrLength(0)
{
    Assign(text);
}

// Makes a deep copy. A source without a buffer hands over null, so the copy allocates nothing
// either.
template <class T>
oxStringBasic<T>::oxStringBasic(const oxStringBasic& other) : m_pData(nullptr)
                                                            , m_SizeAllocated(0)
                                                            , m_StrLength(0)
{
    Assign(other.m_pData);
}

// Takes over the buffer without allocating. The source is reset to the unallocated state,
// otherwise both destructors would free the same block.
template <class T>
oxStringBasic<T>::oxStringBasic(oxStringBasic&& other) noexcept
    : m_pData(other.m_pData)
    , m_SizeAllocated(other.m_SizeAllocated)
    , m_StrLength(other.m_StrLength)
{
    other.m_pData = nullptr;
    other.m_SizeAllocated = 0;
    other.m_StrLength = 0;
}

template <class T>
oxStringBasic<T>::~oxStringBasic()
{
    Free();
}

template <class T>
oxStringBasic<T>& oxStringBasic<T>::operator=(const oxStringBasic& other)
{
    // Guarding against self-assignment skips a pointless copy; the existing buffer is reused when
    // it is large enough.
    if (this != &other)
        Assign(other.m_pData);
    return *this;
}

template <class T>
oxStringBasic<T>& oxStringBasic<T>::operator=(oxStringBasic&& other) noexcept
{
    if (this != &other)
    {
        // The old buffer has to go before its pointer is overwritten. The test above keeps a
        // self-move from freeing the text it is about to take.
        Free();
        m_pData = other.m_pData;
        m_SizeAllocated = other.m_SizeAllocated;
        m_StrLength = other.m_StrLength;
        other.m_pData = nullptr;
        other.m_SizeAllocated = 0;
        other.m_StrLength = 0;
    }
    return *this;
}

template <class T>
oxStringBasic<T>& oxStringBasic<T>::operator=(const T* text)
{
    Assign(text);
    return *this;
}

// Builds a copy in raw storage supplied by the caller, which must be large enough and aligned for
// the type. No destructor runs on what was there, so a live string must not be passed. If the copy
// fails for lack of memory, false is returned but an empty string still exists at the destination.
template <class T>
bool oxStringBasic<T>::CopyConstructInPlace(void* destination, const oxStringBasic& source)
{
    if (!destination)
        return false;
    oxStringBasic* s = new (destination) oxStringBasic();
    return s->Assign(source.m_pData);
}

// ====================================================================== storage

template <class T>
void oxStringBasic<T>::Free()
{
    if (m_pData)
        oxMem::Free(m_pData, E_ALLOC_RAW, OX_STR_SOURCE, __LINE__);
    // Returns to the never-allocated state, so the object can be used again and a second Free does
    // nothing.
    m_pData = nullptr;
    m_SizeAllocated = 0;
    m_StrLength = 0;
}

// Ensures room for n characters, terminator included; callers therefore pass length + 1. Capacity
// grows but is not reduced here. On failure false is returned with the members unchanged. A
// successful call may move the buffer, so pointers into it taken earlier must be recomputed.
template <class T>
bool oxStringBasic<T>::Reserve(u32 n)
{
    // m_SizeAllocated counts bytes in 32 bits, so the character limit is halved for the 16-bit
    // width.
    const u32 maxChars = 0xffffffffu / (u32)sizeof(T);
    if (!m_pData)
    {
        const u32 cap = oxRoundCapacity(n);
        if (cap > maxChars)
            return false;
        T* p = (T*)oxMem::Allocate((size_t)cap * sizeof(T), 1, oxChars<T>::s_Allocator, E_ALLOC_RAW, OX_STR_SOURCE,
                                   __LINE__);
        if (!p)
            return false;
        // A new buffer starts as a valid empty text, so callers may rely on a terminator as soon
        // as Reserve succeeds.
        p[0] = 0;
        m_pData = p;
        m_SizeAllocated = cap * (u32)sizeof(T);
        m_StrLength = 0;
        return true;
    }
    if (CapacityChars() < n)
    {
        const u32 cap = oxRoundCapacity(n);
        if (cap > maxChars)
            return false;
        T* p =
            (T*)oxMem::Reallocate(m_pData, (size_t)cap * sizeof(T), oxChars<T>::s_Allocator, OX_STR_SOURCE, __LINE__);
        if (!p)
            return false;
        m_pData = p;
        m_SizeAllocated = cap * (u32)sizeof(T);
        // The old text keeps its own terminator. This one bounds the newly gained, uninitialised
        // part at the requested size.
        m_pData[n - 1] = 0;
    }
    return true;
}

// Replaces the text. Null empties the string but keeps its buffer for reuse, while "" on an
// unallocated string does allocate one.
template <class T>
bool oxStringBasic<T>::Assign(const T* text)
{
    if (!text)
    {
        if (m_pData)
            ForceLength(0);
        return true;
    }
    const u32 len = I_StrLen(text);
    // For the largest length, len + 1 would wrap to 0 and Reserve would accept far too small a
    // buffer.
    if (len == 0xffffffffu || !Reserve(len + 1))
        return false;
    // The text may lie inside this buffer; Reserve did not move it then.
    memmove(m_pData, text, ((size_t)len + 1) * sizeof(T));
    m_StrLength = len;
    return true;
}

// Copies the characters from index from up to, but not including, last: 2 and 4 on "abcdef" give
// "cd". Equal bounds give an empty text. The source may be this string, since a part of it cannot
// need more room than it already has.
template <class T>
bool oxStringBasic<T>::Assign(const oxStringBasic& source, u32 from, u32 last)
{
    OX_STR_ASSERT(from <= last, "from <= last",
                  "template <class T> void oxStringBasic<T>::Assign() : L'offset final doit \xeatre strictement "
                  "sup\xe9rieur au premier");
    if (last < from)
        return false;
    // Never read past the source's text.
    if (last > source.m_StrLength)
        last = source.m_StrLength;
    if (from > last)
        from = last;
    const u32 n = last - from;
    if (!Reserve(n + 1))
        return false;
    // With n at 0 the source may have no buffer at all, so its pointer is left alone.
    if (n)
        memmove(m_pData, source.m_pData + from, (size_t)n * sizeof(T));
    // Written after the move: when the source is this string, an earlier terminator could
    // overwrite characters still to be copied.
    m_pData[n] = 0;
    m_StrLength = n;
    return true;
}

// Converts from 16-bit text. The 16-bit string copies it as it is; the 8-bit string keeps values
// below 0x100 as one byte and replaces others by '?', so the length in characters stays the same.
template <class T>
bool oxStringBasic<T>::AssignWide(const char16_t* text)
{
    if (!text)
    {
        Clear();
        return true;
    }
    // Must be a compile-time branch: Assign(text) would not compile for the 8-bit class.
    if constexpr (sizeof(T) == 2)
    {
        return Assign(text);
    }
    else
    {
        const u32 len = I_StrLen(text);
        if (!Reserve(len + 1))
            return false;
        for (u32 i = 0; i < len; ++i)
            m_pData[i] = text[i] < 0x100 ? (T)text[i] : (T)'?';
        m_pData[len] = 0;
        m_StrLength = len;
        return true;
    }
}

// Sets the length directly and terminates there, for callers that know or have changed the
// contents. The bound is the capacity, and n must leave room for the terminator.
template <class T>
void oxStringBasic<T>::ForceLength(u32 n)
{
    // Emptying an already empty or unallocated string returns here, before the capacity assertion,
    // which a string without a buffer could not meet.
    if (n == 0 && (!m_pData || m_StrLength == 0))
    {
        if (m_pData)
            m_pData[0] = 0;
        return;
    }
    OX_STR_ASSERT(n < CapacityChars(), "_Size<m_SizeAllocated", "ForceLength can only lower size");
    if (n >= CapacityChars())
        return;
    m_pData[n] = 0;
    m_StrLength = n;
}

template <class T>
void oxStringBasic<T>::Clear()
{
    if (m_pData)
        ForceLength(0);
}

// Gives a terminated text in every case, so the result can go to C functions unchecked. The
// pointer is valid until the buffer is moved or freed.
template <class T>
const T* oxStringBasic<T>::c_str() const
{
    return m_pData ? m_pData : oxChars<T>::Empty();
}

// ====================================================================== appending

template <class T>
void oxStringBasic<T>::Append(const T* text)
{
    if (!text)
        return;
    const u32 added = I_StrLen(text);
    // Appending "" to a string without a buffer goes on, so that it ends up with an allocated
    // empty text.
    if (added == 0 && m_pData)
        return;
    // Summed in 64 bits because the 32-bit sum could wrap and ask Reserve for too little. The
    // string is left as it was.
    if ((u64)m_StrLength + added + 1 > 0xffffffffu)
        return;
    // Keep an alias into our own buffer valid across a reallocation.
    const bool inside = m_pData && text >= m_pData && text < m_pData + CapacityChars();
    const size_t offset = inside ? (size_t)(text - m_pData) : 0;
    if (!Reserve(m_StrLength + added + 1))
        return;
    if (inside)
        text = m_pData + offset;
    memmove(m_pData + m_StrLength, text, (size_t)added * sizeof(T));
    m_StrLength += added;
    // The terminator is written explicitly rather than copied: when a string is appended to
    // itself, the move has already overwritten the old one. "ab" becomes "abab" with its
    // terminator at index 4.
    m_pData[m_StrLength] = 0;
}

template <class T>
oxStringBasic<T>& oxStringBasic<T>::operator+=(const oxStringBasic& other)
{
    if (!other.m_pData)
        return *this;
    const u32 added = other.m_StrLength;
    if ((u64)m_StrLength + added + 1 > 0xffffffffu)
        return *this;
    if (!Reserve(m_StrLength + added + 1))
        return *this;
    // other.m_pData is read after Reserve, so s += s sees the moved buffer. The length was taken
    // beforehand, since m_StrLength changes next.
    memmove(m_pData + m_StrLength, other.m_pData, (size_t)added * sizeof(T));
    m_StrLength += added;
    m_pData[m_StrLength] = 0;
    return *this;
}

template <class T>
void oxStringBasic<T>::AppendChar(T c)
{
    // Two extra places: one for the character, one for the terminator.
    if ((u64)m_StrLength + 2 > 0xffffffffu || !Reserve(m_StrLength + 2))
        return;
    m_pData[m_StrLength++] = c;
    m_pData[m_StrLength] = 0;
}

// Works on a copy, so first is untouched. A null second returns just that copy.
template <class T>
oxStringBasic<T> oxStringBasic<T>::Concat(const oxStringBasic& first, const T* second)
{
    oxStringBasic r(first);
    r.Append(second);
    return r;
}

template <class T>
oxStringBasic<T> operator+(const oxStringBasic<T>& first, const oxStringBasic<T>& second)
{
    oxStringBasic<T> r(first);
    r += second;
    return r;
}

// Inserts before position; a position past the end appends. When memory runs out the string stays
// unchanged.
template <class T>
void oxStringBasic<T>::Insert(const oxStringBasic& other, u32 position)
{
    if (!other.m_pData)
        return;
    // Shifting the tail would alter the very text being inserted, so a string inserted into itself
    // goes through a copy.
    if (&other == this)
    {
        const oxStringBasic copy(other);
        Insert(copy, position);
        return;
    }
    const u32 added = other.m_StrLength;
    if (position > m_StrLength)
        position = m_StrLength;
    if ((u64)m_StrLength + added + 1 > 0xffffffffu || !Reserve(m_StrLength + added + 1))
        return;
    // The + 1 carries the terminator along. Inserting "cd" at 2 in "abef" moves "ef" and its
    // terminator from 2 to 4, then fills the gap to give "abcdef".
    memmove(m_pData + position + added, m_pData + position, ((size_t)m_StrLength - position + 1) * sizeof(T));
    memcpy(m_pData + position, other.m_pData, (size_t)added * sizeof(T));
    m_StrLength += added;
}

// Removes count characters from position. A position at or past the end changes nothing.
template <class T>
void oxStringBasic<T>::Erase(u32 position, u32 count)
{
    if (!m_pData || position >= m_StrLength)
        return;
    // Added in 64 bits, so a huge count such as 0xffffffff means "to the end" instead of wrapping
    // to a small index.
    if ((u64)position + count >= m_StrLength)
    {
        m_pData[position] = 0;
        m_StrLength = position;
        return;
    }
    // Includes the terminator. Erase(1, 2) on "abcdef" moves the 4 characters "def" plus
    // terminator to index 1, leaving "adef".
    memmove(m_pData + position, m_pData + position + count, ((size_t)m_StrLength - position - count + 1) * sizeof(T));
    m_StrLength -= count;
}

// ====================================================================== access and search

namespace
{
// Target of out-of-range accesses after the assertion, so nothing outside a buffer is touched.
template <class T>
T* Scratch()
{
    // One pair per thread and width, shared by later out-of-range accesses on that thread. The
    // first element is reset on each call, so such a read yields 0 whatever was written before.
    static thread_local T s_Scratch[2];
    s_Scratch[0] = 0;
    return s_Scratch;
}
} // namespace

// The limit is the capacity, not the length, so the terminator and the unused tail can be reached.
// Writing through the pointer does not update m_StrLength; after moving the terminator, set the
// length with ForceLength.
template <class T>
T* oxStringBasic<T>::At(u32 index)
{
    OX_STR_ASSERT(index < CapacityChars(), "i<m_SizeAllocated", "idx hors string");
    return index < CapacityChars() ? m_pData + index : Scratch<T>();
}

template <class T>
const T* oxStringBasic<T>::AtConst(u32 index) const
{
    OX_STR_ASSERT(index < CapacityChars(), "(static_cast <u32>(i))<m_SizeAllocated", "idx hors string");
    return index < CapacityChars() ? m_pData + index : Scratch<T>();
}

template <class T>
s32 oxStringBasic<T>::Find(const oxStringBasic& other) const
{
    return FindFrom(other, 0);
}

// Case-sensitive search returning an index or -1. An empty needle is found at start, provided that
// start does not exceed the length and this string has a buffer.
template <class T>
s32 oxStringBasic<T>::FindFrom(const oxStringBasic& other, u32 start) const
{
    if (!m_pData)
        return -1;
    return SearchText(m_pData, m_StrLength, other.c_str(), other.m_pData ? other.m_StrLength : 0, start);
}

template <class T>
s32 oxStringBasic<T>::FindFirstChar(T c) const
{
    return FindChar(c, 0);
}

template <class T>
s32 oxStringBasic<T>::FindChar(T c, u32 start) const
{
    if (!m_pData)
        return -1;
    for (u32 i = start; i < m_StrLength; ++i)
        if (m_pData[i] == c)
            return (s32)i;
    return -1;
}

template <class T>
bool oxStringBasic<T>::operator==(const oxStringBasic& other) const
{
    // At least one side is unallocated here and reads as empty, so ignoring case makes no
    // difference: the result is true just when the other side is empty too.
    if (!m_pData || !other.m_pData)
        return EqualsNoCase(other.m_pData);
    return Compare(m_pData, other.m_pData) == 0;
}

template <class T>
bool oxStringBasic<T>::operator==(const T* text) const
{
    return Compare(m_pData, text) == 0;
}

template <class T>
bool oxStringBasic<T>::operator<(const oxStringBasic& other) const
{
    return Compare(m_pData, other.m_pData) < 0;
}

template <class T>
bool oxStringBasic<T>::EqualsNoCase(const T* text) const
{
    return CompareNoCase(m_pData, text) == 0;
}

template <class T>
bool oxStringBasic<T>::LessNoCase(const T* text) const
{
    return CompareNoCase(m_pData, text) < 0;
}

// Maps character by character in place, so the length cannot change. Letters whose other case
// needs several characters are not expanded.
template <class T>
void oxStringBasic<T>::MakeUpper()
{
    if (!m_pData)
        return;
    for (T* p = m_pData; *p; ++p)
        *p = oxChars<T>::Upper(*p);
}

template <class T>
void oxStringBasic<T>::MakeLower()
{
    if (!m_pData)
        return;
    for (T* p = m_pData; *p; ++p)
        *p = oxChars<T>::Lower(*p);
}

// ====================================================================== text processing

// Checks the buffer and the stored length; a wrong length is corrected after the report.
template <class T>
bool oxStringBasic<T>::CheckMember()
{
    OX_STR_ASSERT(m_pData, "m_pData", "oxStringBasic<>::RemoveComment() : Invalid member");
    if (!m_pData)
        return false;
    // The scan is bounded by the capacity, so a missing terminator cannot lead it out of the
    // buffer.
    u32 len = 0;
    const u32 cap = CapacityChars();
    while (len < cap && m_pData[len])
        ++len;
    if (len == cap)
    {
        // Not terminated inside its buffer: cut at the last character.
        len = cap - 1;
        m_pData[len] = 0;
    }
    OX_STR_ASSERT(m_StrLength == len, "m_StrLength == strlen (m_pData)",
                  "oxStringBasic<>::RemoveComment() : Invalid member");
    // Brings the length back in line after direct writes. If a 0 was put at index 3 of a
    // 10-character text, the length becomes 3, and the trimming methods can trust it.
    m_StrLength = len;
    return true;
}

template <class T>
void oxStringBasic<T>::TrimLeft()
{
    if (!CheckMember())
        return;
    u32 i = 0;
    // The terminator ends this loop, so a text of nothing but spaces leaves i equal to the length
    // and the move copies the terminator alone.
    while (IsSpaceTab(m_pData[i]))
        ++i;
    if (i == 0)
        return;
    // A text made only of blanks and tabs becomes empty, as with TrimRight.
    memmove(m_pData, m_pData + i, ((size_t)m_StrLength - i + 1) * sizeof(T));
    m_StrLength -= i;
}

template <class T>
void oxStringBasic<T>::TrimRight()
{
    if (!CheckMember())
        return;
    // The length test comes first; without it an all-blank text would index before the buffer.
    while (m_StrLength > 0 && IsSpaceTab(m_pData[m_StrLength - 1]))
        --m_StrLength;
    m_pData[m_StrLength] = 0;
}

// Also strips carriage returns and line feeds, unlike TrimRight, and uses the stored length
// without checking it first.
template <class T>
void oxStringBasic<T>::TrimRightAll()
{
    if (!m_pData)
        return;
    while (m_StrLength > 0 && StringIsBlank(m_pData[m_StrLength - 1]))
        --m_StrLength;
    m_pData[m_StrLength] = 0;
}

template <class T>
void oxStringBasic<T>::RemoveQuotes()
{
    if (!CheckMember())
        return;
    if (m_pData[0] != '"')
        return;
    // A lone quote becomes an empty text. Without this case the length minus 2 below would wrap to
    // a huge count.
    if (m_StrLength < 2)
    {
        m_pData[0] = 0;
        m_StrLength = 0;
        return;
    }
    // Drops the first and last character in one move: for a quoted ab the length is 4 and the 2
    // characters in between shift down.
    memmove(m_pData, m_pData + 1, ((size_t)m_StrLength - 2) * sizeof(T));
    m_StrLength -= 2;
    m_pData[m_StrLength] = 0;
}

// Compacts the text in place with a read and a write index. Each line includes its line feed and
// is copied down if it holds anything besides spaces and tabs; a carriage return counts as
// content.
template <class T>
void oxStringBasic<T>::RemoveBlankLines()
{
    if (!m_pData)
        return;
    u32 read = 0;
    u32 write = 0;
    while (m_pData[read])
    {
        const u32 lineStart = read;
        bool hasText = false;
        while (m_pData[read] && m_pData[read] != '\n')
        {
            if (!IsSpaceTab(m_pData[read]))
                hasText = true;
            ++read;
        }
        if (m_pData[read] == '\n')
            ++read;
        if (hasText)
        {
            // write cannot overtake lineStart, so unread text is not overwritten. In "a\n \nb" the
            // middle line is skipped and "b" moves from index 4 to 2, leaving "a\nb".
            if (write != lineStart)
                memmove(m_pData + write, m_pData + lineStart, ((size_t)read - lineStart) * sizeof(T));
            write += read - lineStart;
        }
    }
    m_pData[write] = 0;
    m_StrLength = write;
    OX_STR_ASSERT(m_StrLength == I_StrLen(m_pData), "m_StrLength == I_StrLen(m_pData)",
                  "Something is wrong here : Optimization was wrong");
}

template <class T>
void oxStringBasic<T>::RemoveComment()
{
    static const T s_Marker[3] = {'/', '/', 0};
    // Two slashes select the fast form in the overload below, which treats every line.
    RemoveComment(s_Marker);
}

template <class T>
void oxStringBasic<T>::RemoveComment(const T* marker)
{
    OX_STR_ASSERT(marker, "_lpszCommentType", "oxStringBasic<>::RemoveComment() : Invalid parameter");
    if (!marker || !marker[0])
        return;
    if (marker[0] == '/' && marker[1] == '/' && marker[2] == 0)
    {
        // Fast form: every line, no quote handling.
        if (!m_pData)
            return;
        u32 read = 0;
        u32 write = 0;
        for (;;)
        {
            u32 found = read;
            // Looking one character ahead stays in the buffer: the current one is a slash, so the
            // next is at worst the terminator.
            while (m_pData[found] && !(m_pData[found] == '/' && m_pData[found + 1] == '/'))
                ++found;
            if (!m_pData[found])
            {
                const u32 n = found - read;
                if (write != read)
                    memmove(m_pData + write, m_pData + read, (size_t)n * sizeof(T));
                write += n;
                break;
            }
            const u32 n = found - read;
            if (write != read && n)
                memmove(m_pData + write, m_pData + read, (size_t)n * sizeof(T));
            write += n;
            u32 lf = found + 2;
            while (m_pData[lf] && m_pData[lf] != '\n')
                ++lf;
            if (!m_pData[lf])
                break; // no line feed: the rest is dropped
            // Reading resumes on the line feed itself, so the line break survives: "a//x\nb"
            // becomes "a\nb". A carriage return before the line feed goes with the comment.
            read = lf;
        }
        m_pData[write] = 0;
        m_StrLength = write;
        return;
    }

    // Quote-aware form, first line only.
    if (!CheckMember())
        return;
    const u32 markerLength = I_StrLen(marker);
    // Counts the terminator too, so that the loop can reach it and the final move takes it along.
    const u32 bufferLength = m_StrLength + 1;
    u32 read = 0;
    u32 write = 0;
    bool inComment = false;
    bool inQuotes = false;
    for (;;)
    {
        OX_STR_ASSERT(read < bufferLength, "u32CurrentReadOffset < u32BufferLength",
                      "oxStringBasic<>::RemoveComment() : Search overflow. String may be NOT terminated by NULL_CHAR.");
        if (read >= bufferLength)
            break;
        const T c = m_pData[read];
        // The marker is tested before the quote state changes and needs to fit in the remaining
        // text, which keeps memcmp within it. An unclosed quote hides markers up to the end of the
        // line.
        if (!inComment && !inQuotes && read + markerLength <= m_StrLength &&
            memcmp(m_pData + read, marker, (size_t)markerLength * sizeof(T)) == 0)
            inComment = true;
        if (!inComment && c == '"')
            inQuotes = !inQuotes;
        if (c == '\r' || c == '\n' || c == 0)
        {
            inComment = false;
            OX_STR_ASSERT(write < bufferLength, "u32CurrentWriteOffset < u32BufferLength",
                          "oxStringBasic<>::RemoveComment() : Write overflow");
            // At the end of the first line the rest, later lines and terminator included, closes
            // the gap unchanged. With marker ";" the text "a;b\nc;d" becomes "a\nc;d".
            if (write != read)
                memmove(m_pData + write, m_pData + read, ((size_t)bufferLength - read) * sizeof(T));
            break;
        }
        if (!inComment)
        {
            m_pData[write] = c;
            ++write;
        }
        ++read;
    }
    m_StrLength = I_StrLen(m_pData);
}

// Swaps the two bytes of each 16-bit character, 0x0041 becoming 0x4100; a second call restores the
// text. The 8-bit class has nothing to swap and only reports the call.
template <class T>
void oxStringBasic<T>::MakeIntelByteOrder()
{
    if constexpr (sizeof(T) == 1)
    {
        OX_ERROR_BUILD("CORE", "MakeIntelByteOrder not defined");
    }
    else
    {
        if (!m_pData)
            return;
        // Zero is the one value that swaps to zero, so the loop cannot create a false end and the
        // length stays right.
        for (T* p = m_pData; *p; ++p)
            *p = (T)(((u16)*p >> 8) | ((u16)*p << 8));
    }
}

// Makes the text usable as a directory prefix. An empty text becomes "./", because a bare slash
// would name the root instead of the current directory. Either kind of slash at the end is
// accepted as it is.
template <class T>
void oxStringBasic<T>::AddSlash()
{
    if (!m_pData || m_StrLength == 0)
    {
        static const T s_Dot[3] = {'.', '/', 0};
        Assign(s_Dot);
        return;
    }
    OX_STR_ASSERT(m_StrLength < CapacityChars(), "(static_cast <u32>(s32Length)) < m_SizeAllocated", "idx hors string");
    const T last = m_pData[m_StrLength - 1];
    if (last == '/' || last == '\\')
        return;
    AppendChar('/');
}

// Counterpart of AddSlash with a backslash; an empty text becomes ".\".
template <class T>
void oxStringBasic<T>::AddBackslash()
{
    if (!m_pData || m_StrLength == 0)
    {
        static const T s_Dot[3] = {'.', '\\', 0};
        Assign(s_Dot);
        return;
    }
    OX_STR_ASSERT(m_StrLength < CapacityChars(), "(static_cast <u32>(s32Length)) < m_SizeAllocated", "idx hors string");
    const T last = m_pData[m_StrLength - 1];
    if (last == '/' || last == '\\')
        return;
    AppendChar('\\');
}

// ====================================================================== scanners

template <class T>
bool oxStringBasic<T>::SkipBlanks(u32& pos) const
{
    // Positions at or past the end are refused and left unchanged. This guard also covers strings
    // without a buffer, and the other scanners begin the same way.
    if (!m_pData || pos >= m_StrLength)
        return false;
    while (StringIsBlank(m_pData[pos]))
        ++pos;
    return m_pData[pos] != 0;
}

// Moves pos to the first blank at or after it. False with pos on the terminator means that the
// text ended first.
template <class T>
bool oxStringBasic<T>::FindBlank(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return false;
    while (m_pData[pos] && !StringIsBlank(m_pData[pos]))
        ++pos;
    return m_pData[pos] != 0;
}

template <class T>
bool oxStringBasic<T>::NextWord(u32& start, u32& end) const
{
    if (!SkipBlanks(start))
        return false;
    end = start;
    // The result is ignored on purpose: a word that runs to the end of the text is valid, and end
    // then rests on the terminator. In "  ab cd" from 0, start becomes 2 and end 4.
    FindBlank(end);
    return true;
}

// Reads one blank-separated word per call. Start with pos at 0 and pass it back unchanged; it is
// left just after the word and does not move when no word remains.
template <class T>
bool oxStringBasic<T>::Tokenize(oxStringBasic& destination, const oxStringBasic& source, u32& pos)
{
    u32 start = pos;
    u32 end = pos;
    if (!source.NextWord(start, end))
        return false;
    destination.Assign(source, start, end);
    pos = end;
    return true;
}

// Like Tokenize, but a quoted part may hold blanks and is returned without its quotes. An empty
// pair of quotes yields an empty word and true. At the end of the text the result is false, pos
// equals the length and word keeps its old contents.
template <class T>
bool oxStringBasic<T>::ReadNextQuotedWord(const oxStringBasic& text, u32& pos, oxStringBasic& word)
{
    const T* data = text.m_pData;
    const u32 length = data ? text.m_StrLength : 0;
    while (pos < length && StringIsBlank(data[pos]))
        ++pos;
    if (pos >= length)
    {
        pos = length;
        return false;
    }
    u32 start = pos;
    if (data[pos] == '"')
    {
        start = ++pos;
        // Without a closing quote the word runs to the end of the text, across line ends.
        while (pos < length && data[pos] != '"')
            ++pos;
        word.Assign(text, start, pos);
        if (pos < length)
        {
            // Steps over the closing quote, so the next call does not take it for an opening one.
            // A blank or the end is expected to follow.
            ++pos;
            OX_STR_ASSERT(pos >= length || StringIsBlank(data[pos]), "pos >= length || StringIsBlank(data[pos])",
                          "Internal Error in ReadNextQuotedWord()");
        }
        return true;
    }
    while (pos < length && !StringIsBlank(data[pos]))
        ++pos;
    word.Assign(text, start, pos);
    return true;
}

// Moves pos back to the nearest non-blank character, itself included. pos must be the index of a
// character, so begin at length - 1, not at the length.
template <class T>
bool oxStringBasic<T>::SkipBlanksBackward(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return false;
    while (StringIsBlank(m_pData[pos]))
    {
        // pos is unsigned, so going below 0 would wrap. False means that everything down to index
        // 0 was blank.
        if (pos == 0)
            return false;
        --pos;
    }
    return true;
}

// Opposite of SkipBlanksBackward: stops on a blank. False with pos at 0 means that the word begins
// at the start of the text.
template <class T>
bool oxStringBasic<T>::FindBlankBackward(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return false;
    while (!StringIsBlank(m_pData[pos]))
    {
        if (pos == 0)
            return false;
        --pos;
    }
    return true;
}

// The number skippers return nothing; compare pos before and after to see whether something was
// consumed.
template <class T>
void oxStringBasic<T>::SkipDigits(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return;
    while (IsDigit(m_pData[pos]))
        ++pos;
}

template <class T>
void oxStringBasic<T>::SkipInteger(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return;
    if (m_pData[pos] == '-')
        ++pos;
    // After a sign at the very end pos equals the length, which SkipDigits refuses, so nothing
    // past the terminator is read.
    SkipDigits(pos);
}

template <class T>
void oxStringBasic<T>::SkipDecimal(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return;
    SkipInteger(pos);
    if (m_pData[pos] == '.')
    {
        ++pos;
        SkipDigits(pos);
    }
}

// Skips sign, digits, fraction and a lower-case exponent. On "-12.5e+3," pos goes from 0 to 3,
// over the fraction to 5, and past the exponent to 8, the comma.
template <class T>
void oxStringBasic<T>::SkipNumber(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return;
    SkipDecimal(pos);
    if (m_pData[pos] != 'e')
        return;
    const u32 ePos = pos++;
    const T c = m_pData[pos];
    if (c != '-' && c != '+' && !IsDigit(c))
    {
        // The 'e' belongs to following text, as in "12em", so pos goes back to it.
        pos = ePos;
        return;
    }
    ++pos;
    SkipDigits(pos);
}

// Searches within the current line: on false, pos rests on the line end or the terminator.
template <class T>
bool oxStringBasic<T>::FindQuote(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return false;
    for (;; ++pos)
    {
        const T c = m_pData[pos];
        if (c == '"')
            return true;
        if (c == '\r' || c == '\n' || c == 0)
            return false;
    }
}

// Passes one word, quoted or not, and returns whether a blank follows. On a blank it returns true
// without moving, so call SkipBlanks first.
template <class T>
bool oxStringBasic<T>::SkipQuotedWord(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return false;
    if (m_pData[pos] == '"')
    {
        ++pos;
        // Leaves pos on the closing quote, or at the end of the line if there is none. The loop
        // below then passes the quote and anything attached to it up to the next blank.
        FindQuote(pos);
    }
    else if (StringIsBlank(m_pData[pos]))
        return true;
    while (m_pData[pos] && !StringIsBlank(m_pData[pos]))
        ++pos;
    return m_pData[pos] != 0;
}

template <class T>
bool oxStringBasic<T>::FindBracket(u32& pos) const
{
    if (!m_pData || pos >= m_StrLength)
        return false;
    for (;; ++pos)
    {
        const T c = m_pData[pos];
        if (c == 0)
            return false;
        if (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}')
            return true;
    }
}

// Finds the next bracket and its partner, leaving start and end on the two. Only brackets of the
// opening kind are counted. end is also an input: it must not lie before the bracket that is
// found.
template <class T>
bool oxStringBasic<T>::FindNextBlock(u32& start, u32& end) const
{
    if (!FindBracket(start) || end < start)
        return false;
    const T open = m_pData[start];
    T close;
    switch (open)
    {
    case '(':
        close = ')';
        break;
    case '[':
        close = ']';
        break;
    case '{':
        close = '}';
        break;
    default:
        OX_ERROR_BUILD("CORE", "default atteint dans un case (oxFindNextBlock)");
        close = '?';
        break;
    }
    // In "f(a(b)c)" the depth is 1 at index 1, 2 at index 3, 1 at index 5 and 0 at index 7, which
    // becomes end.
    u32 depth = 1;
    for (end = start + 1;; ++end)
    {
        const T c = m_pData[end];
        if (c == 0)
            return false;
        if (c == close)
        {
            if (--depth == 0)
                return true;
        }
        else if (c == open)
            ++depth;
    }
}

// Copies the text from pos up to the next carriage return or line feed. pos is left on that
// character, and the caller must step over it, or the next call returns an empty line.
template <class T>
bool oxStringBasic<T>::ReadLine(const oxStringBasic& source, u32& pos)
{
    if (!source.m_pData || pos >= source.m_StrLength)
        return false;
    u32 end = pos;
    while (source.m_pData[end] && source.m_pData[end] != '\r' && source.m_pData[end] != '\n')
        ++end;
    // Text without a line end after it is not returned; pos stays at its start, so the caller can
    // still fetch the rest.
    if (!source.m_pData[end])
        return false;
    const u32 start = pos;
    pos = end;
    Assign(source, start, end);
    return true;
}

// pos is a copy, so counting does not disturb the caller's position. The words are those that
// Tokenize would return from there.
template <class T>
u32 oxStringBasic<T>::CountWords(u32 pos) const
{
    u32 n = 0;
    while (SkipBlanks(pos))
    {
        ++n;
        if (!FindBlank(pos))
            break;
    }
    return n;
}

// Counts a quoted part with blanks as one word: a "b c" d gives 3.
template <class T>
u32 oxStringBasic<T>::CountQuotedWords(u32 pos) const
{
    u32 n = 0;
    while (SkipBlanks(pos))
    {
        ++n;
        if (!SkipQuotedWord(pos))
            break;
    }
    return n;
}

// Gives the number of tokens that ExtractToken returns from pos. Adjacent separators enclose an
// empty token, but a trailing one adds none: "a,b" and "a,b," both give 2.
template <class T>
u32 oxStringBasic<T>::CountTokens(u32 pos, T separator) const
{
    if (!m_pData || pos > m_StrLength)
        return 0;
    u32 n = 0;
    u32 afterLast = pos;
    for (u32 i = pos; i < m_StrLength; ++i)
    {
        if (m_pData[i] == separator)
        {
            ++n;
            afterLast = i + 1;
        }
    }
    if (m_pData[afterLast] != 0)
        ++n;
    return n;
}

template <class T>
u32 oxStringBasic<T>::CountLines(u32 pos) const
{
    // A final line counts with or without its line feed, so "a\nb" and "a\nb\n" both give 2.
    return CountTokens(pos, (T)'\n');
}

template <class T>
bool oxStringBasic<T>::ExtractToken(oxStringBasic& destination, const oxStringBasic& source, u32& pos, T separator)
{
    if (!source.m_pData || pos >= source.m_StrLength)
        return false;
    u32 end = pos;
    while (end < source.m_StrLength && source.m_pData[end] != separator)
        ++end;
    const u32 start = pos;
    pos = end;
    // Steps over the separator but not over the terminator, so pos ends at the length after the
    // last token and the next call returns false.
    if (source.m_pData[pos] != 0)
        ++pos;
    destination.Assign(source, start, end);
    return true;
}

// ====================================================================== formatting

template <class T>
s32 oxStringBasic<T>::Format(const T* format, ...)
{
    va_list args;
    va_start(args, format);
    const s32 r = FormatV(format, args);
    va_end(args);
    return r;
}

// Formats into a stack buffer first, so the arguments may point into this string's own text. A
// result that does not fit is reported, returns -1 and leaves the old text in place.
template <class T>
s32 oxStringBasic<T>::FormatV(const T* format, va_list args)
{
    T buffer[E_OX_STRING_FORMAT_SIZE];
    const long long n = FormatInto(buffer, E_OX_STRING_FORMAT_SIZE, format, args);
    buffer[E_OX_STRING_FORMAT_SIZE - 1] = 0;
    if (n < 0 || n > E_OX_STRING_FORMAT_SIZE - 1)
    {
        OX_ERROR_BUILD("CORE", "Sprintf overflow : %s", ReportText(buffer).c_str());
        return -1;
    }
    if (!Assign(buffer))
        OX_ERROR_BUILD("CORE", "can't create string on sprintf : %s", ReportText(buffer).c_str());
    return (s32)n;
}

// Formats straight into the existing buffer without growing it, so Reserve must have been called
// before. The arguments must not point into this string, because it is overwritten while they are
// read.
template <class T>
s32 oxStringBasic<T>::sprintfQuick(const T* format, ...)
{
    OX_STR_ASSERT(m_SizeAllocated > 0, "m_SizeAllocated > 0", "string buffer size is zero!");
    if (!m_pData || CapacityChars() < 2)
        return -1;
    // One character less than the terminator alone would require: a capacity of 16 accepts at most
    // 14 characters. The test above keeps the subtraction from wrapping.
    const u32 maxChars = CapacityChars() - 2;
    va_list args;
    va_start(args, format);
    const long long n = FormatInto(m_pData, (size_t)maxChars + 1, format, args);
    va_end(args);
    if (n < 0 || n > (long long)maxChars)
    {
        // The buffer already holds a cut result by now, so the string is emptied rather than left
        // with a stale length.
        m_pData[0] = 0;
        m_StrLength = 0;
        OX_ERROR_BUILD("CORE", "sprintfQuick overflow : %s", ReportText(format).c_str());
        return -1;
    }
    m_StrLength = (u32)n;
    return (s32)n;
}

// Appends to string instead of replacing it. The format must take one unsigned int, and at most 63
// characters are kept.
template <class T>
void oxStringBasic<T>::FromU8(u8 value, oxStringBasic& string, const T* format)
{
    T buffer[64];
    FormatValue(buffer, 64, format, (unsigned)value);
    buffer[63] = 0;
    string.Append(buffer);
}

template <class T>
void oxStringBasic<T>::FromFloat(f32 value, oxStringBasic& string, const T* format)
{
    T buffer[64];
    // A float passed through variable arguments becomes a double anyway; the cast makes that
    // visible, and the format must expect one.
    FormatValue(buffer, 64, format, (double)value);
    buffer[63] = 0;
    string.Append(buffer);
}

template <class T>
void oxStringBasic<T>::AppendRGBA(const u8 bytes[4], oxStringBasic& string, T separator)
{
    static const T s_Format[3] = {'%', 'u', 0};
    // The first and third byte change places on output: {10, 20, 30, 40} with a comma gives
    // "30,20,10,40".
    static const int s_Order[4] = {2, 1, 0, 3};
    for (int i = 0; i < 4; ++i)
    {
        FromU8(bytes[s_Order[i]], string, s_Format);
        if (i < 3)
            string.AppendChar(separator);
    }
}

// ====================================================================== serialisation

template <class T>
bool oxStringBasic<T>::SerializeStr(oxStreamIO& stream)
{
    const u32 mode = stream.GetSerializeMode();
    if (mode == oxStreamIO::E_IO_READ)
    {
        u32 n = 0;
        if (stream.Serialize(&n, 4, 1) != 1)
            return false;
        // Refuse a count the stream cannot hold before reserving memory for it.
        const u32 left = stream.GetBytesLeft();
        // n counts bytes, terminator included. The upper limit also keeps the additions below from
        // wrapping, and 0xFFFFFFFF bytes left is taken as an unknown stream length. A refused
        // count leaves the string as it was.
        if (n > 0x7ffffff0u || (left != 0xFFFFFFFFu && n / sizeof(T) > left))
            return false;
        // A stream of unknown length gets room only as bytes arrive, so a false count
        // fails after one bounded piece.
        const u32 piece = 1u << 16;
        u32 done = 0;
        bool ok = true;
        do
        {
            u32 target = n;
            // Each round at most doubles what has arrived, after a first piece of 65536 bytes: the
            // targets are 65536, 131072, 262144 and so on up to n.
            if (left == 0xFFFFFFFFu && n - done > (done < piece ? piece : done))
                target = done + (done < piece ? piece : done);
            // done counts bytes while Reserve counts characters, so the 16-bit class gets more
            // room than needed. For n at 0 the loop still runs once and provides a place for the
            // terminator.
            if (!Reserve(target + 1))
                return false;
            if (target > done)
            {
                const u32 want = target - done;
                ok = stream.Serialize((u8*)m_pData + done, 1, want) == want;
                done = target;
            }
        } while (ok && done < n);
        const u32 chars = n / (u32)sizeof(T);
        // The data from the stream may lack a terminator, so one is set behind it. After a short
        // read the string is emptied instead of keeping a partial text.
        m_pData[ok ? chars : 0] = 0;
        // Measured again because the stored bytes normally include the terminator: "abc" arrives
        // as 4 bytes and has length 3.
        m_StrLength = I_StrLen(m_pData);
        return ok;
    }
    if (mode == oxStreamIO::E_IO_WRITE)
    {
        // The count covers the terminator: "abc" writes 4 in the 8-bit class and 8 in the 16-bit
        // class. A string without a buffer writes a single zero character, so it reads back as an
        // empty text.
        u32 n = m_pData ? (m_StrLength + 1) * (u32)sizeof(T) : (u32)sizeof(T);
        if (stream.Serialize(&n, 4, 1) != 1)
            return false;
        if (!m_pData)
        {
            OX_STR_ASSERT(n == sizeof(T), "len==sizeof(T)", "Probleme de length impossible dans une string");
            const T zero = 0;
            return stream.Serialize((void*)&zero, 1, (u32)sizeof(T)) == sizeof(T);
        }
        return stream.Serialize(m_pData, 1, n) == n;
    }
    return false;
}

// The member templates are defined in this source file, so other sources can link only to the
// widths instantiated here. operator+ is a free function and needs lines of its own.
template class oxStringBasic<char>;
template class oxStringBasic<char16_t>;
template oxStringBasic<char> operator+(const oxStringBasic<char>&, const oxStringBasic<char>&);
template oxStringBasic<char16_t> operator+(const oxStringBasic<char16_t>&, const oxStringBasic<char16_t>&);
