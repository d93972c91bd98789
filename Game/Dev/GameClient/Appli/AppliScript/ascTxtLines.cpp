/*
 * Cuts raw file bytes into lines and appends them to the caller's vector, keeping whatever it
 * already holds. UTF-16 input is first decoded into one UTF-8 string, which then goes through the
 * same splitter as 8-bit text, so both share one rule for line ends. Only the line feed splits, so
 * a carriage return before it stays in the line.
 */
#include "ascTxtLines.h"

#include <cstdint>

namespace
{
// The size of c picks one to four bytes: 0x20AC takes three, E2 82 AC. Surrogate values are not
// refused here, so the caller must replace them first.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
} // namespace

void ascSplitLines(std::string_view text, std::vector<std::string>& lines)
{
    size_t start = 0;
    // Empty text adds no line, and a final feed opens no further one: "a\n" gives one line.
    while (start < text.size())
    {
        const size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos)
        {
            std::string last(text.substr(start));
            last += '\0';
            lines.push_back(std::move(last));
            return;
        }
        lines.emplace_back(text.substr(start, feed + 1 - start));
        start = feed + 1;
    }
}

void ascSplitUtf16Lines(std::string_view bytes, std::vector<std::string>& lines)
{
    size_t at = 0;
    bool big = false;
    if (bytes.size() >= 2)
    {
        const unsigned char b0 = static_cast<unsigned char>(bytes[0]);
        const unsigned char b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE)
            at = 2;
        else if (b0 == 0xFE && b1 == 0xFF)
        {
            at = 2;
            big = true;
        }
    }
    const size_t units = (bytes.size() - at) / 2; // an odd last byte is dropped
    std::string text;
    text.reserve(units);
    auto unit = [&](size_t i) -> uint32_t {
        const unsigned char lo = static_cast<unsigned char>(bytes[at + 2 * i + (big ? 1 : 0)]);
        const unsigned char hi = static_cast<unsigned char>(bytes[at + 2 * i + (big ? 0 : 1)]);
        return uint32_t(lo) | (uint32_t(hi) << 8);
    };
    for (size_t i = 0; i < units; ++i)
    {
        uint32_t c = unit(i);
        // A high surrogate in the last unit has no partner to read and falls to the branch below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units)
        {
            const uint32_t next = unit(i + 1);
            if (next >= 0xDC00 && next < 0xE000)
            {
                // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
            else
                c = 0xFFFD;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        AppendUtf8(text, c);
    }
    ascSplitLines(text, lines);
}
