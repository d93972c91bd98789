/*
 * Turns the bytes of a list into entries that say which file to load and how. The text is cut at
 * each '\n', and a piece is then trimmed, freed of a ".l8" ending, checked for staying below the
 * data folder and sorted by its extension. Entries are appended in line order to the caller's
 * vector, which is not cleared first.
 */
#include "ggPreloading.h"

#include <algorithm>
#include <string_view>

#include "oxLog.h"
#include "oxPath.h"

const char* const g_szPreloadingList = "Data/Config/Preloading.txt";

namespace
{
// The longest part of a refused path quoted in its report.
constexpr int k_PreloadQuotedBytes = 120;

bool IsPreloadBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The part after the last '.' of the last path part, lower-cased; empty without one.
std::string PreloadExtension(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name: "a.b/c" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string();
    std::string ext(path.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return ext;
}

void ParsePreloadLine(std::string_view line, std::vector<ggPreloadEntry>& out)
{
    while (!line.empty() && IsPreloadBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsPreloadBlank(line.back()))
        line.remove_suffix(1);
    if (line.empty())
        return;
    ggPreloadEntry entry;
    std::string_view path = line;
    if (PreloadExtension(path) == "l8")
    {
        // Cuts the three characters of ".l8", so "a/b.png.l8" goes on as "a/b.png" and its
        // extension is then "png".
        path.remove_suffix(3);
        entry.m_bLuminance = true;
    }
    if (!oxIsConfinedPath(path))
    {
        OX_ERROR("GAMEGRAPHICS", "%s: \"%.*s\" is not a path below the data folder; skipped", g_szPreloadingList,
                 (int)std::min<size_t>(line.size(), k_PreloadQuotedBytes), line.data());
        return;
    }
    const std::string ext = PreloadExtension(path);
    if (ext == "png")
        entry.m_eKind = ggEPreloadKind_TEXTURE;
    else if (ext == "sgbin" && !entry.m_bLuminance)
        entry.m_eKind = ggEPreloadKind_MODEL;
    else
        return;
    entry.m_sPath = oxString(std::string(path).c_str());
    out.push_back(entry);
}
} // namespace

void ggParsePreloadingList(const char* bytes, size_t size, std::vector<ggPreloadEntry>& out)
{
    if (!bytes)
        return;
    const std::string_view text(bytes, size);
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ParsePreloadLine(text.substr(start, end - start), out);
        // Steps over the '\n'; when the last line has none, start becomes size + 1 and the loop
        // ends.
        start = end + 1;
    }
}
