#pragma once
// A fixed text buffer written printf-style.
#include <cstdarg>
#include <cstddef>
#include <cstdio>

// m_szText holds Size characters, terminator included; Format and FormatV write into it,
// cut at Size - 1 characters. A null format changes nothing; a failed conversion leaves
// the text empty.
template <size_t Size>
struct oxFormattedText
{
    char m_szText[Size] = {};

    __attribute__((format(printf, 2, 3))) void Format(const char* format, ...)
    {
        if (!format)
            return;
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }

    void FormatV(const char* format, va_list args)
    {
        if (!format)
            return;
        if (vsnprintf(m_szText, Size, format, args) < 0)
            m_szText[0] = 0;
        m_szText[Size - 1] = 0;
    }
};
