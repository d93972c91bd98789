#pragma once
// How far the terrain's normal texture ("NormTex", x in blue, y in alpha, each byte b as
// b / 255 * 2 - 1) tilts anywhere a draw can read it: per mip level, the greatest x^2 + y^2 of
// each cell (8 x 8 texels on a level wider or higher than 256, each texel on the others, whose
// texels cover more ground), read back once per texture. Every filtered sample is a weighted
// mean of the texels around it, so its (x, y) is no longer than the longest (x, y) among them;
// the terrain shader's rock term is 0 on every pixel whose normal's z is high enough.
#include <vector>

#include "oxTypes.h"

namespace WrapperDx11
{
class Texture;
}

class lndNormalTilt
{
public:
    enum : u32
    {
        E_CELL = 8,
        E_TEXEL_CELLS_UP_TO = 256,
    };

    // Every level of the texture read back (block formats decoded to 8-bit RGBA); false, and
    // nothing known, when a level cannot be read. Nothing is read again while the texture, its
    // resource and its size stay those of the last call.
    bool Update(const WrapperDx11::Texture* texture);
    void Clear();
    bool IsKnown() const { return !m_vLevels.empty(); }

    // The greatest x^2 + y^2 a linear, mipmapped, clamped sample at map coordinates in
    // [u0, u1] x [v0, v1] can read at any level (each texel's length widened by 4 / 255 against
    // the decoder's rounding); 2 (more than any unit normal) when nothing is known or a bound
    // is not a number.
    f32 GreatestTilt(f32 u0, f32 v0, f32 u1, f32 v1) const;

    // False only when saturate(((1 - z) - slope) * sharpness) is 0 for every normal z of at
    // least sqrt(saturate(1 - tilt)), with a margin against rounding: the rock's weight.
    static bool s_RockReaches(f32 tilt, f32 slope, f32 sharpness);

    // One level's cells: the greatest tilt of each, row by row.
    struct Level
    {
        u32 m_uWidth = 0, m_uHeight = 0; // texels
        u32 m_uCell = 1;                 // texels a cell's side
        u32 m_uCellsX = 0, m_uCellsY = 0;
        std::vector<f32> m_vCells;
    };
    // A level's cells from its 8-bit RGBA texels, row pitch in bytes.
    static Level s_BuildLevel(const u8* texels, u32 width, u32 height, size_t pitch);
    const std::vector<Level>& GetLevels() const { return m_vLevels; }

private:
    std::vector<Level> m_vLevels;
    const void* m_pTexture = nullptr;
    const void* m_pResource = nullptr;
    u32 m_uWidth = 0, m_uHeight = 0, m_uMips = 0;
};
