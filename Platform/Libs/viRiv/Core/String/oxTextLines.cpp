/*
 * Cuts a text at each '\n' into views without copying, so the caller must keep the characters
 * alive.
 */
#include "oxTextLines.h"

std::vector<std::string_view> oxSplitLines(std::string_view text, oxELineEnd ends)
{
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (ends == oxELineEnd_CRLF && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // For "a\n" this gives 2, the text's size, which ends the loop.
        pos = end + 1;
    }
    return lines;
}
