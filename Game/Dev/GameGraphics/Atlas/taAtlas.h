#pragma once
// A texture atlas: rectangles of texture coordinates (0 to 1) inside one texture that holds
// many small pictures, found by index or by name. Load reads the texture's pixel size and a grid
// of columns x rows from a property file and cuts the grid row by row from the top left; the
// optional "IconNames" (names separated by ",") name the cells in that order. Owners may also
// add pixel rectangles one by one.
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpPropertyTree;

struct taTextureRect
{
    f32 m_fLeft = 0.0f;
    f32 m_fTop = 0.0f;
    f32 m_fRight = 0.0f;
    f32 m_fBottom = 0.0f;

    bool operator==(const taTextureRect& other) const
    {
        return m_fLeft == other.m_fLeft && m_fTop == other.m_fTop && m_fRight == other.m_fRight &&
               m_fBottom == other.m_fBottom;
    }
};

class taAtlas
{
public:
    taAtlas();
    virtual ~taAtlas();

    // Width and height 0, no rectangle.
    virtual void Clear();
    // Clear, then the file's "TextureWidth", "TextureHeight", "IconMaxCountWidth" and
    // "IconMaxCountHeight" and the grid. A file that does not read, or whose size, columns or
    // rows are 0 (no grid can be cut), is an Error on "DISPLAY" and false, with no rectangle.
    virtual bool Load(const char* path);
    // The four grid keys (after the prefix), then "IconNames" bound to the ","-separated names.
    virtual void RegisterProperties(mpPropertyTree& set, const char* prefix);

    // For owners that add rectangles themselves.
    void SetTextureSize(u32 width, u32 height)
    {
        m_uTextureWidth = width;
        m_uTextureHeight = height;
    }
    // The pixel rectangle in texture coordinates, appended; its index. -1 (an Error) while the
    // texture has no size.
    s32 AddRect(f32 x, f32 y, f32 width, f32 height);
    u32 GetTextureRectCount() const { return (u32)m_vRects.size(); }
    bool IsValidIndex(s32 index) const { return index >= 0 && (u32)index < GetTextureRectCount(); }
    // The rectangle of a valid index, shrunk by half a texel on each side with inset. An
    // invalid index is the "precondition" assertion on "DISPLAY" and gives (0, 0, 1, 1).
    taTextureRect GetTextureRect(s32 index, bool inset = false) const;
    // A valid index's rectangle, which is also remembered; for an invalid one the remembered
    // rectangle (shared by every atlas, (0, 0, 1, 1) at first).
    taTextureRect GetTextureRectSafe(s32 index, bool inset = false) const;
    // The index of the cell of that name; -1 when no cell has it.
    s32 FindRect(const char* name) const;
    // (0.5 / width, 0.5 / height).
    void GetHalfTexel(f32& x, f32& y) const;

    u32 GetTextureWidth() const { return m_uTextureWidth; }
    u32 GetTextureHeight() const { return m_uTextureHeight; }
    u32 GetColumns() const { return m_uColumns; }
    u32 GetRows() const { return m_uRows; }

protected:
    // The four keys (after the prefix) bound to the texture size and the grid's columns and rows.
    void RegisterGridProperties(mpPropertyTree& set, const char* prefix);

private:
    oxVector<taTextureRect> m_vRects;
    u32 m_uTextureWidth = 0;
    u32 m_uTextureHeight = 0;
    u32 m_uColumns = 0;
    u32 m_uRows = 0;
    oxString m_Names;
    oxVector<oxString> m_vNames;
};
