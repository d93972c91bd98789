#pragma once
// A fixed text buffer written printf-style, and the whole text when it is longer.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

// printf-style into a string of any length (empty when the format does not convert).
inline std::string oxFormatWhole(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char head[512];
    const int n = vsnprintf(head, sizeof(head), format, args);
    std::string out;
    if (n >= 0 && (size_t)n < sizeof(head))
        out.assign(head, (size_t)n);
    else if (n >= 0)
    {
        out.resize((size_t)n);
        vsnprintf(out.data(), (size_t)n + 1, format, copy);
    }
    va_end(copy);
    return out;
}

// m_szText holds Size characters, terminator included; Format and FormatV write into it,
// cut at Size - 1 characters, and keep a longer text whole in m_sWhole as well (GetText gives
// the whole text either way). A null format changes nothing; a failed conversion leaves the text
// empty.
template <size_t Size>
struct oxFormattedText
{
    char m_szText[Size] = {};
    std::string m_sWhole; // the whole text when it is longer than m_szText holds, else empty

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
        va_list copy;
        va_copy(copy, args);
        const int n = vsnprintf(m_szText, Size, format, args);
        if (n < 0)
            m_szText[0] = 0;
        m_szText[Size - 1] = 0;
        m_sWhole.clear();
        if (n >= 0 && (size_t)n >= Size)
            m_sWhole = oxFormatWhole(format, copy);
        va_end(copy);
    }

    const char* GetText() const { return m_sWhole.empty() ? m_szText : m_sWhole.c_str(); }
};
