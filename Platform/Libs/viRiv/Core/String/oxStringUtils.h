#pragma once
// Free string helpers of the core: plain-array comparisons, character classes,
// number tests, conversions between 8-bit, 16-bit and UTF-8 text, the XML
// escape and the keyword patching used on text templates.
//
// Two 8-bit readings exist on purpose:
//  - ToNarrow / ToWide move code units one to one (byte <-> code below 256);
//    the file-name conversions rely on this being lossless for codes < 256.
//  - AnsiToWide / WideToAnsi read 8-bit text as Windows-1252 through a fixed
//    table (never the locale); this is the 8-bit text the data files and the
//    8-bit path functions carry.
#include <string>

#include "oxString.h"

class oxStringUtil
{
public:
    // Upper-case copy of text into out (terminated); a null text gives "".
    static void ToUpperCopy(const char* text, char* out);

    // Two null pointers are equal, one null pointer is not.
    static bool Equals(const char* a, const char* b);
    static bool Equals(const char16_t* a, const char16_t* b);
    // True only when both texts are given and equal ignoring case.
    static bool EqualsNoCase(const char* a, const char* b);
    static bool EqualsNoCase(const char16_t* a, const char16_t* b);

    static bool IsAlpha(int c);
    static bool IsAlnum(int c);
    static bool IsDigit(int c);
    static bool IsNumberChar(int c); // digit or '.'
    // False for " * / : < > ? \ |, codes below 32 and codes from 256 up.
    static bool IsValidFileNameChar(u32 code);

    static bool IsInteger(const oxString& text);   // digits, '+', '-' ("" passes)
    static bool IsFloat(const oxString& text);     // digits, '+', '-', '.' ("" passes)
    static bool IsHexNumber(const oxString& text); // "0x"/"0X" then at least one hex digit

    // One to one code-unit moves (16-bit codes truncated to their low byte).
    static oxString ToNarrow(const oxUniString& text);
    static void ToNarrow(const oxUniString& text, oxString& out);
    static oxUniString ToWide(const oxString& text);
    static void CopyToWide(const oxString& text, oxUniString& out);

    // UTF-8 <-> UTF-16. Malformed input becomes U+FFFD, never an error.
    static std::string WideToUtf8(const oxUniString& text);
    static std::string WideToUtf8(const char16_t* text, size_t length);
    static oxUniString Utf8ToWide(const char* text);
    static std::u16string Utf8ToU16(const char* text, size_t length);

    // Windows-1252 <-> UTF-16 through the fixed table; unmappable codes give '?'.
    static oxUniString AnsiToWide(const char* text);
    static std::u16string AnsiToU16(const char* text, size_t length);
    static oxString WideToAnsi(const oxUniString& text);
    static std::string U16ToAnsi(const char16_t* text, size_t length);
    static char16_t AnsiCharToWide(u8 c);
    static char WideCharToAnsi(char16_t c); // '?' when unmappable
    // Windows-1252 <-> UTF-8 in one step.
    static std::string AnsiToUtf8(const char* text);
    static oxString Utf8ToAnsi(const char* text);

    // In place: " & ' < > become entities.
    static void EscapeXml(oxString& text);
    // Every occurrence of what becomes with; the search resumes after the inserted text.
    static void ReplaceAll(oxString& text, const char* what, const char* with);
    // Overwrites the word that follows keyword; see the .cpp for the column rule.
    static bool ReplaceKeyword(oxString& text, const char* keyword, const char* value);
    static bool ReplaceKeywordFloat(oxString& text, const char* keyword, float value);
    static bool ReplaceKeywordInt(oxString& text, const char* keyword, int value);
};
