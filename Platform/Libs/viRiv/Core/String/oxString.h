#pragma once
// Growable character buffer used for every name, path and text of the engine.
// oxString holds 8-bit characters, oxUniString 16-bit ones (char16_t).
// A null buffer is the empty text; every operation accepts it.
// Storage comes from oxMem (allocator 16 for 8-bit, 17 for 16-bit, raw kind).
// The two instantiations live in oxString.cpp; this header stays declaration-only.
#include <cstdarg>

#include "oxTypes.h"

class oxStreamIO;

enum
{
    E_OX_STRING_ALLOCATOR = 16,
    E_OX_UNISTRING_ALLOCATOR = 17,
    E_OX_STRING_FORMAT_SIZE = 8192, // Format's buffer, at most 8191 characters
};

// Capacity rule shared by both string widths: at least 16, else the next power of two.
u32 oxRoundCapacity(u32 n);

template <class T>
class oxStringBasic
{
public:
    typedef T CharType;

    oxStringBasic();
    oxStringBasic(const T* text);
    oxStringBasic(const oxStringBasic& other);
    oxStringBasic(oxStringBasic&& other) noexcept;
    ~oxStringBasic();

    oxStringBasic& operator=(const oxStringBasic& other);
    oxStringBasic& operator=(oxStringBasic&& other) noexcept;
    oxStringBasic& operator=(const T* text);

    // Builds a copy of source in raw memory; false for a null destination.
    static bool CopyConstructInPlace(void* destination, const oxStringBasic& source);

    // --- storage
    void Free();
    bool Reserve(u32 n); // room for n characters, terminator included
    bool Assign(const T* text);
    bool Assign(const oxStringBasic& source, u32 from, u32 last); // characters [from, last)
    bool AssignWide(const char16_t* text); // 8-bit form keeps code units below 256, others become '?'
    void ForceLength(u32 n);
    void Clear();
    bool IsEmpty() const { return !m_pData || m_pData[0] == 0; }

    u32 GetLength() const { return m_StrLength; }
    u32 GetSizeAllocated() const { return m_SizeAllocated; }             // bytes: characters * sizeof(T)
    u32 GetCapacity() const { return m_SizeAllocated / (u32)sizeof(T); } // characters
    T* GetBuffer() { return m_pData; }                                   // may be null
    const T* GetBuffer() const { return m_pData; }                       // may be null
    const T* c_str() const;                                              // never null

    // --- appending and inserting
    void Append(const T* text);
    void Append(const oxStringBasic& other) { *this += other; }
    oxStringBasic& operator+=(const oxStringBasic& other);
    oxStringBasic& operator+=(const T* text)
    {
        Append(text);
        return *this;
    }
    void AppendChar(T c);
    static oxStringBasic Concat(const oxStringBasic& first, const T* second);
    void Insert(const oxStringBasic& other, u32 position);
    void Erase(u32 position, u32 count);

    // --- access, search, comparison
    T* At(u32 index);
    const T* AtConst(u32 index) const;
    T& operator[](s32 index) { return *At((u32)index); }
    T& operator[](u32 index) { return *At(index); }
    T& operator[](u16 index) { return *At(index); }
    T& operator[](u64 index) { return *At((u32)index); }
    const T& operator[](s32 index) const { return *AtConst((u32)index); }
    const T& operator[](u32 index) const { return *AtConst(index); }
    const T& operator[](u16 index) const { return *AtConst(index); }
    const T& operator[](u64 index) const { return *AtConst((u32)index); }

    s32 Find(const oxStringBasic& other) const;
    s32 FindFrom(const oxStringBasic& other, u32 start) const;
    s32 FindFirstChar(T c) const;
    s32 FindChar(T c, u32 start) const;

    bool operator==(const oxStringBasic& other) const;
    bool operator==(const T* text) const;
    bool operator!=(const oxStringBasic& other) const { return !(*this == other); }
    bool operator!=(const T* text) const { return !(*this == text); }
    bool operator<(const oxStringBasic& other) const; // case-sensitive, null = empty
    bool EqualsNoCase(const T* text) const;
    bool EqualsNoCase(const oxStringBasic& other) const { return EqualsNoCase(other.m_pData); }
    bool DiffersNoCase(const T* text) const { return !EqualsNoCase(text); }
    bool DiffersNoCase(const oxStringBasic& other) const { return !EqualsNoCase(other.m_pData); }
    bool LessNoCase(const T* text) const;
    bool LessNoCase(const oxStringBasic& other) const { return LessNoCase(other.m_pData); }
    void MakeUpper();
    void MakeLower();

    // --- text processing (in place)
    void TrimLeft();
    void TrimRight();
    void TrimRightAll();
    void RemoveQuotes();
    void RemoveBlankLines();
    void RemoveComment(); // "//" form
    void RemoveComment(const T* marker);
    void MakeIntelByteOrder();
    void AddSlash();
    void AddBackslash();

    // --- cursor scanners; blanks are ' ', '\t', '\r', '\n'
    bool SkipBlanks(u32& pos) const;
    bool FindBlank(u32& pos) const;
    bool NextWord(u32& start, u32& end) const;
    static bool Tokenize(oxStringBasic& destination, const oxStringBasic& source, u32& pos);
    // The next word from pos (blanks skipped) into word, pos left after it;
    // false at the end. A word opened by '"' runs to the closing quote (or the
    // end) and comes without its quotes; a closing quote followed by anything
    // but a blank or the end asserts.
    static bool ReadNextQuotedWord(const oxStringBasic& text, u32& pos, oxStringBasic& word);
    bool SkipBlanksBackward(u32& pos) const;
    bool FindBlankBackward(u32& pos) const;
    void SkipDigits(u32& pos) const;
    void SkipInteger(u32& pos) const;
    void SkipDecimal(u32& pos) const;
    void SkipNumber(u32& pos) const;
    bool FindQuote(u32& pos) const;
    bool SkipQuotedWord(u32& pos) const;
    bool FindBracket(u32& pos) const;
    bool FindNextBlock(u32& start, u32& end) const;
    bool ReadLine(const oxStringBasic& source, u32& pos); // called on the destination
    u32 CountWords(u32 pos) const;
    u32 CountQuotedWords(u32 pos) const;
    u32 CountTokens(u32 pos, T separator) const;
    u32 CountLines(u32 pos) const;
    static bool ExtractToken(oxStringBasic& destination, const oxStringBasic& source, u32& pos, T separator);

    // --- formatting. 16-bit formats follow the wide printf of the original platform:
    // %s / %ls take a char16_t text, %hs / %S an 8-bit one, %c a char16_t.
    s32 Format(const T* format, ...);
    s32 FormatV(const T* format, va_list args);
    s32 sprintfQuick(const T* format, ...);
    static void FromU8(u8 value, oxStringBasic& string, const T* format);
    static void FromFloat(f32 value, oxStringBasic& string, const T* format);
    static void AppendRGBA(const u8 bytes[4], oxStringBasic& string, T separator);

    // --- serialisation: u32 count (length + 1), then the characters and terminator
    bool SerializeStr(oxStreamIO& stream);

protected:
    T* m_pData;
    u32 m_SizeAllocated;
    u32 m_StrLength;

private:
    u32 CapacityChars() const { return m_SizeAllocated / (u32)sizeof(T); }
    bool CheckMember();
};

template <class T>
oxStringBasic<T> operator+(const oxStringBasic<T>& first, const oxStringBasic<T>& second);

extern template class oxStringBasic<char>;
extern template class oxStringBasic<char16_t>;
extern template oxStringBasic<char> operator+(const oxStringBasic<char>&, const oxStringBasic<char>&);
extern template oxStringBasic<char16_t> operator+(const oxStringBasic<char16_t>&, const oxStringBasic<char16_t>&);

typedef oxStringBasic<char> oxString;
typedef oxStringBasic<char16_t> oxUniString;

// Character helpers chosen by the character type (null = empty where a text is read).
u32 I_StrLen(const char* s);
u32 I_StrLen(const char16_t* s);
