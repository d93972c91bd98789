// Wide printf with the conventions of the original platform: %s and %ls take a
// char16_t text, %hs and %S an 8-bit one; %c and %lc a char16_t, %hc and %C an 8-bit
// character. Numbers go through the C library.
#include "oxStringFormatU16.h"

#include <climits>
#include <cstdio>
#include <string>

namespace
{
inline bool StringFormatU16IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

// Bounded writer that counts every character offered, stored or not, so m_N ends as the full
// length of the result even when the buffer is too small.
struct oxU16Out
{
    char16_t* m_pBuf;
    size_t m_Cap; // characters, terminator included
    size_t m_N = 0;

    void Put(char16_t c)
    {
        // The last slot stays free for the terminator: with m_Cap 4 only indices 0 to 2 are
        // filled. Adding to m_N, rather than subtracting from m_Cap, keeps a zero capacity from
        // wrapping round.
        if (m_N + 1 < m_Cap)
            m_pBuf[m_N] = c;
        ++m_N;
    }
    void PutNarrow(const char* s, size_t n)
    {
        // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
        for (size_t i = 0; i < n; ++i)
            Put((char16_t)(unsigned char)s[i]);
    }
    void Pad(size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            Put(u' ');
    }
};

// V must be the type the directive's length modifier names, because the value passes through
// snprintf's variadic arguments unchecked.
template <class V>
void FormatNumber(oxU16Out& out, const std::string& directive, V value)
{
    char small[128];
    const int n = snprintf(small, sizeof(small), directive.c_str(), value);
    if (n < 0)
        return;
    if ((size_t)n < sizeof(small))
    {
        out.PutNarrow(small, (size_t)n);
        return;
    }
    // The first call returned the length needed without the terminator, hence the extra character.
    // For example "%.200f" of 1.0 needs 202 characters and takes this second pass.
    std::string big((size_t)n + 1, '\0');
    snprintf(&big[0], big.size(), directive.c_str(), value);
    out.PutNarrow(big.c_str(), (size_t)n);
}
} // namespace

// Walks the format once. Each directive is parsed in its 16-bit form; numbers are then handed to
// snprintf through a rebuilt 8-bit directive, while texts and characters are padded and copied
// here. Arguments are taken strictly in format order, so every branch must consume exactly what
// the caller passed.
long long oxFormatU16V(char16_t* buffer, size_t capacity, const char16_t* format, va_list args)
{
    oxU16Out out{buffer, capacity};
    const char16_t* f = format ? format : u"";
    while (*f)
    {
        if (*f != u'%')
        {
            out.Put(*f++);
            continue;
        }
        // Kept so that an incomplete or unknown directive can be echoed exactly as written.
        const char16_t* specStart = f++;
        std::string flags;
        while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0')
            flags.push_back((char)*f++);
        int width = -1;
        if (*f == u'*')
        {
            // The "*" values precede the converted value in the argument list, so they have to be
            // read during parsing.
            width = va_arg(args, int);
            ++f;
            if (width < 0)
            {
                // A negative "*" width means left alignment.
                flags.push_back('-');
                // Negating INT_MIN would overflow, so it becomes INT_MAX.
                width = width == INT_MIN ? INT_MAX : -width;
            }
        }
        else if (StringFormatU16IsDigit(*f))
        {
            width = 0;
            while (StringFormatU16IsDigit(*f))
                width = width * 10 + (*f++ - u'0');
        }
        int precision = -1;
        if (*f == u'.')
        {
            ++f;
            // A '.' without digits means precision 0, which differs from no precision at all (-1).
            precision = 0;
            if (*f == u'*')
            {
                precision = va_arg(args, int);
                ++f;
            }
            else
            {
                while (StringFormatU16IsDigit(*f))
                    precision = precision * 10 + (*f++ - u'0');
            }
        }
        // Looked up only now because a negative "*" width may have added the '-' itself.
        const bool leftAlign = flags.find('-') != std::string::npos;
        if (precision < -1)
            precision = -1; // a negative "*" precision counts as none
        // Length modifiers.
        enum
        {
            // The order of these values matters: they index the mods tables below.
            L_NONE,
            L_HH,
            L_H,
            L_L,
            L_LL,
            L_J,
            L_Z,
            L_T,
            L_BIGL
        } len = L_NONE;
        // Longer prefixes are tested before their shorter ones, otherwise "hh" would be read as
        // "h" and leave an 'h' as the conversion. The && chains stop at the terminator, so nothing
        // beyond it is read.
        if (f[0] == u'h' && f[1] == u'h')
            len = L_HH, f += 2;
        else if (f[0] == u'h')
            len = L_H, f += 1;
        else if (f[0] == u'l' && f[1] == u'l')
            len = L_LL, f += 2;
        else if (f[0] == u'l' || f[0] == u'w')
            len = L_L, f += 1;
        else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4')
            len = L_LL, f += 3;
        else if (f[0] == u'I' && f[1] == u'3' && f[2] == u'2')
            len = L_NONE, f += 3;
        else if (f[0] == u'j')
            len = L_J, f += 1;
        else if (f[0] == u'z')
            len = L_Z, f += 1;
        else if (f[0] == u't')
            len = L_T, f += 1;
        else if (f[0] == u'L')
            len = L_BIGL, f += 1;

        const char16_t conv = *f;
        if (!conv)
        {
            // A lone '%' at the end: copy what was read.
            for (const char16_t* p = specStart; p < f; ++p)
                out.Put(*p);
            break;
        }
        ++f;

        // Widths and precisions are written back as digits because their "*" arguments are already
        // consumed: "%*d" with -6 turns into "%-6d".
        std::string directive = "%" + flags;
        if (width >= 0)
            directive += std::to_string(width);
        if (precision >= 0)
            directive += "." + std::to_string(precision);

        switch (conv)
        {
        case u'%':
            out.Put(u'%');
            break;
        case u'd':
        case u'i':
        {
            static const char* mods[] = {"", "hh", "h", "l", "ll", "j", "z", "t", ""};
            directive += mods[len];
            directive.push_back('d');
            switch (len)
            {
            case L_L:
                FormatNumber(out, directive, va_arg(args, long));
                break;
            case L_LL:
                FormatNumber(out, directive, va_arg(args, long long));
                break;
            case L_J:
                FormatNumber(out, directive, va_arg(args, intmax_t));
                break;
            // The signed conversions read a size argument as ptrdiff_t, the unsigned ones below as
            // size_t.
            case L_Z:
            case L_T:
                FormatNumber(out, directive, va_arg(args, ptrdiff_t));
                break;
            default:
                // char and short arguments arrive promoted to int, so hh and h also read an int;
                // the modifier kept in the directive makes snprintf narrow it, as when "%hhd"
                // prints 300 as 44.
                FormatNumber(out, directive, va_arg(args, int));
                break;
            }
            break;
        }
        case u'u':
        case u'o':
        case u'x':
        case u'X':
        {
            static const char* mods[] = {"", "hh", "h", "l", "ll", "j", "z", "t", ""};
            directive += mods[len];
            directive.push_back((char)conv);
            switch (len)
            {
            case L_L:
                FormatNumber(out, directive, va_arg(args, unsigned long));
                break;
            case L_LL:
                FormatNumber(out, directive, va_arg(args, unsigned long long));
                break;
            case L_J:
                FormatNumber(out, directive, va_arg(args, uintmax_t));
                break;
            case L_Z:
            case L_T:
                FormatNumber(out, directive, va_arg(args, size_t));
                break;
            default:
                FormatNumber(out, directive, va_arg(args, unsigned int));
                break;
            }
            break;
        }
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // A float argument is promoted to double by the call, so only 'L' needs another type.
            if (len == L_BIGL)
            {
                directive.push_back('L');
                directive.push_back((char)conv);
                FormatNumber(out, directive, va_arg(args, long double));
            }
            else
            {
                directive.push_back((char)conv);
                FormatNumber(out, directive, va_arg(args, double));
            }
            break;
        case u'p':
            directive.push_back('p');
            FormatNumber(out, directive, va_arg(args, void*));
            break;
        case u'c':
        case u'C':
        {
            const char16_t c =
                (conv == u'C' || len == L_H) ? (char16_t)(unsigned char)va_arg(args, int) : (char16_t)va_arg(args, int);
            // The character takes one column itself: width 5 gives 4 blanks. Padding is done with
            // blanks even when the '0' flag is set.
            const size_t pad = width > 1 ? (size_t)width - 1 : 0;
            if (!leftAlign)
                out.Pad(pad);
            out.Put(c);
            if (leftAlign)
                out.Pad(pad);
            break;
        }
        case u's':
        case u'S':
        {
            // A length modifier can override the letter: "%hs" is 8-bit and "%lS" is 16-bit.
            const bool narrow = (conv == u'S' && len != L_L) || (conv == u's' && len == L_H);
            size_t n = 0;
            const void* text = va_arg(args, const void*);
            static const char16_t s_Null[] = u"(null)";
            // The substitute must match the chosen width, since the loops below read it like a
            // normal text; precision cuts it too, so "%.3s" of null gives "(nu".
            if (!text)
                text = narrow ? (const void*)"(null)" : (const void*)s_Null;
            if (narrow)
                while (((const char*)text)[n] && (precision < 0 || n < (size_t)precision))
                    ++n;
            else
                while (((const char16_t*)text)[n] && (precision < 0 || n < (size_t)precision))
                    ++n;
            // The comparison comes before the unsigned subtraction, which would wrap for a text
            // longer than the width.
            const size_t pad = width > 0 && (size_t)width > n ? (size_t)width - n : 0;
            if (!leftAlign)
                out.Pad(pad);
            if (narrow)
                out.PutNarrow((const char*)text, n);
            else
                for (size_t i = 0; i < n; ++i)
                    out.Put(((const char16_t*)text)[i]);
            if (leftAlign)
                out.Pad(pad);
            break;
        }
        // The argument is still taken so that those after it keep their places.
        case u'n':
            // Writing through an argument is never honoured.
            (void)va_arg(args, void*);
            break;
        // An unknown conversion is echoed and takes no value argument.
        default:
            for (const char16_t* p = specStart; p < f; ++p)
                out.Put(*p);
            break;
        }
    }
    // Terminates after the last stored character, or in the last slot when the text was cut: 10
    // characters into capacity 4 put the 0 at index 3. A zero capacity leaves buffer untouched.
    if (out.m_Cap > 0)
        buffer[out.m_N < out.m_Cap ? out.m_N : out.m_Cap - 1] = 0;
    // The count excludes the terminator, so a result equal to or above capacity means the text was
    // cut.
    return (long long)out.m_N;
}
