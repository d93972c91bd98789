/*
 * Turns a property file into a list of texture rectangles and answers look-ups by index or by
 * name. Load clears the atlas, has the serializer read the size, grid and names, checks them, then
 * feeds the cells to AddRect and splits the names. AddRect divides by the texture size held at
 * that moment, so the size must be set first, and a later change does not rescale rectangles
 * already added. One remembered rectangle is shared by the atlases of the program.
 */
#include "taAtlas.h"

#include <cstring>
#include <string>

#include "ggXMLSerializer.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxString.h"

namespace
{
// What GetTextureRectSafe answers for an invalid index: the last valid answer of any atlas.
taTextureRect& RememberedRect()
{
    // Built on the first call. Until some valid index has been asked for, it stands for the whole
    // texture.
    static taTextureRect s_Rect{0.0f, 0.0f, 1.0f, 1.0f};
    return s_Rect;
}

oxString KeyPath(const char* prefix, const char* key)
{
    oxString path(prefix ? prefix : "");
    path += key;
    return path;
}
} // namespace

taAtlas::taAtlas() = default;

taAtlas::~taAtlas() = default;

void taAtlas::Clear()
{
    m_uTextureWidth = 0;
    m_uTextureHeight = 0;
    m_vRects.clear();
    m_Names.Clear();
    m_vNames.clear();
}

void taAtlas::RegisterGridProperties(mpPropertyTree& set, const char* prefix)
{
    set.BindVariable(KeyPath(prefix, "TextureWidth").c_str(), &m_uTextureWidth, 0u, "Texture width in pixels");
    set.BindVariable(KeyPath(prefix, "TextureHeight").c_str(), &m_uTextureHeight, 0u, "Texture height in pixels");
    set.BindVariable(KeyPath(prefix, "IconMaxCountWidth").c_str(), &m_uColumns, 0u, "Columns of the grid");
    set.BindVariable(KeyPath(prefix, "IconMaxCountHeight").c_str(), &m_uRows, 0u, "Rows of the grid");
}

void taAtlas::RegisterProperties(mpPropertyTree& set, const char* prefix)
{
    RegisterGridProperties(set, prefix);
    set.BindVariable(KeyPath(prefix, "IconNames").c_str(), &m_Names, 0u, "Names of the cells, separated by ','");
}

bool taAtlas::Load(const char* path)
{
    // Clear is virtual, so a derived atlas drops its own names here too.
    Clear();
    if (!ggXMLSerializer::LoadFile(*this, path))
    {
        Clear();
        return false;
    }
    if (m_uTextureWidth == 0 || m_uTextureHeight == 0 || m_uColumns == 0 || m_uRows == 0)
    {
        // No grid can be cut (a cell size would divide by zero): the file is refused.
        OX_ERROR("DISPLAY", "taAtlas::Load: <%s> gives a texture of %u x %u pixels cut into %u x %u cells", path,
                 m_uTextureWidth, m_uTextureHeight, m_uColumns, m_uRows);
        Clear();
        return false;
    }
    // Whole-number division: 100 pixels in 3 columns give cells 33 wide, and the last pixel column
    // belongs to no cell.
    const u32 cellWidth = m_uTextureWidth / m_uColumns, cellHeight = m_uTextureHeight / m_uRows;
    m_vRects.reserve((size_t)m_uColumns * m_uRows);
    // Rows outside, columns inside, so a cell's index is row * columns + column. With 512 x 256
    // cut into 4 x 2, cell 5 starts at pixel (128, 128).
    for (u32 i = 0; i < m_uRows; ++i)
        for (u32 j = 0; j < m_uColumns; ++j)
            AddRect((f32)(j * cellWidth), (f32)(i * cellHeight), (f32)cellWidth, (f32)cellHeight);
    // Names beyond the cell count name nothing.
    const char* text = m_Names.c_str();
    while (text && *text && m_vNames.size() < m_vRects.size())
    {
        // Blanks are kept and an empty piece still uses up a cell: "A,,B" gives A cell 0 and B
        // cell 2.
        const char* end = std::strchr(text, ',');
        const size_t length = end ? (size_t)(end - text) : std::strlen(text);
        m_vNames.push_back(oxString(std::string(text, length).c_str()));
        text = end ? end + 1 : nullptr;
    }
    return true;
}

s32 taAtlas::AddRect(f32 x, f32 y, f32 width, f32 height)
{
    if (m_uTextureWidth == 0 || m_uTextureHeight == 0)
    {
        OX_ERROR("DISPLAY", "taAtlas::AddRect: the atlas has no texture size yet");
        return -1;
    }
    const f32 w = (f32)m_uTextureWidth, h = (f32)m_uTextureHeight;
    m_vRects.push_back(taTextureRect{x / w, y / h, (x + width) / w, (y + height) / h});
    return (s32)m_vRects.size() - 1;
}

taTextureRect taAtlas::GetTextureRect(s32 _Index, bool inset) const
{
    OX_ASSERT_TEXT(IsValidIndex(_Index), "DISPLAY", "_Index >= 0 && ((u32) _Index < GetTextureRectCount())",
                   "precondition");
    // The assertion reports and execution goes on, so this check is what keeps the read inside the
    // list.
    if (!IsValidIndex(_Index))
        return taTextureRect{0.0f, 0.0f, 1.0f, 1.0f};
    taTextureRect rect = m_vRects[(size_t)_Index];
    if (inset)
    {
        f32 x = 0.0f, y = 0.0f;
        GetHalfTexel(x, y);
        rect.m_fLeft += x;
        rect.m_fTop += y;
        rect.m_fRight -= x;
        rect.m_fBottom -= y;
    }
    return rect;
}

taTextureRect taAtlas::GetTextureRectSafe(s32 index, bool inset) const
{
    // Testing the index first keeps the assertion in GetTextureRect from firing. The rectangle is
    // remembered as asked for, inset included.
    if (IsValidIndex(index))
        RememberedRect() = GetTextureRect(index, inset);
    return RememberedRect();
}

s32 taAtlas::FindRect(const char* name) const
{
    if (!name)
        return -1;
    // The comparison is case-sensitive, and the first match wins when a name occurs twice.
    for (size_t i = 0; i < m_vNames.size(); ++i)
        if (std::strcmp(m_vNames[i].c_str(), name) == 0)
            return (s32)i;
    return -1;
}

void taAtlas::GetHalfTexel(f32& x, f32& y) const
{
    x = m_uTextureWidth ? 0.5f / (f32)m_uTextureWidth : 0.0f;
    y = m_uTextureHeight ? 0.5f / (f32)m_uTextureHeight : 0.0f;
}
