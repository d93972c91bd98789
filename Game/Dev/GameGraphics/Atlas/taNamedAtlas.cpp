/*
 * Adds a name table to the grid atlas. Load lets the base cut the cells, then walks the ";" list
 * and stores the first word of a piece under that piece's number, which GetIconIndex looks up. The
 * base's own name list is not bound here, so FindRect finds nothing on this type.
 */
#include "taNamedAtlas.h"

#include "mpPropertySet.h"

namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
} // namespace

taNamedAtlas::taNamedAtlas() = default;

taNamedAtlas::~taNamedAtlas() = default;

void taNamedAtlas::Clear()
{
    taAtlas::Clear();
    m_IconNames.Clear();
    m_NameTable.clear();
}

void taNamedAtlas::RegisterProperties(mpPropertyTree& set, const char* prefix)
{
    // Not the base's RegisterProperties, which would bind "IconNames" to the ","-separated list as
    // well.
    RegisterGridProperties(set, prefix);
    oxString path(prefix ? prefix : "");
    path += "IconNames";
    set.BindVariable(path.c_str(), &m_IconNames, 0u, "Names of the cells, separated by ';'");
}

bool taNamedAtlas::Load(const char* path)
{
    if (!taAtlas::Load(path))
    {
        // The base cleared itself; the names it may have read go with it.
        m_IconNames.Clear();
        m_NameTable.clear();
        return false;
    }
    m_NameTable.clear();
    const char* text = m_IconNames.c_str();
    s32 index = 0;
    while (text)
    {
        const char* piece = text;
        while (*piece && *piece != ';' && IsBlank(*piece))
            ++piece;
        const char* end = piece;
        while (*end && *end != ';' && !IsBlank(*end))
            ++end;
        // " c  d;;b" gives c index 0 and b index 2; the next loop skips d. The index is not held
        // against the cell count.
        if (end > piece)
            m_NameTable[std::string(piece, (size_t)(end - piece))] = index;
        while (*end && *end != ';')
            ++end;
        text = *end == ';' ? end + 1 : nullptr;
        ++index;
    }
    return true;
}

s32 taNamedAtlas::GetIconIndex(const char* name) const
{
    // The look-up builds a std::string from the pointer, which must not be null.
    if (!name)
        return -1;
    const auto found = m_NameTable.find(name);
    return found == m_NameTable.end() ? -1 : found->second;
}
