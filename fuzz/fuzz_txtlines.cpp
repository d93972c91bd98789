// The line lists of the FileSystem table's text readers (LoadTxtFile, LoadTxtFileAscii):
// the input is the file. The first byte picks the reader (even: UTF-16, odd: 8-bit), the
// rest is the file. Every line but the last ends with its line feed, the last with a line
// feed or one zero character; the lines joined give the file's text back, and the UTF-8
// text of a UTF-16 file is never longer than three bytes per 16-bit unit.
#include <string>
#include <string_view>
#include <vector>

#include "ascTxtLines.h"
#include "tfFuzzSupport.h"

namespace
{
// Valid UTF-8: the splitter writes only whole sequences of one to four bytes.
bool IsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += n;
    }
    return true;
}

// The text the lines hold, checking their ends on the way.
bool Join(const std::vector<std::string>& lines, std::string& text)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        if (line.empty())
            return false;
        const bool last = i + 1 == lines.size();
        if (line.back() == '\n')
        {
            if (line.find('\n') != line.size() - 1)
                return false;
            text += line;
        }
        else if (last && line.back() == '\0')
        {
            if (line.find('\n') != std::string::npos)
                return false;
            text.append(line, 0, line.size() - 1);
        }
        else
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> lines;
    std::string text;
    if ((data[0] & 1) == 0)
    {
        ascSplitUtf16Lines(bytes, lines);
        TF_FUZZ_CHECK(Join(lines, text));
        TF_FUZZ_CHECK(text.size() <= (bytes.size() / 2) * 3);
        TF_FUZZ_CHECK(IsUtf8(text));
    }
    else
    {
        ascSplitLines(bytes, lines);
        TF_FUZZ_CHECK(Join(lines, text));
        TF_FUZZ_CHECK(text == bytes);
    }
    return 0;
}
