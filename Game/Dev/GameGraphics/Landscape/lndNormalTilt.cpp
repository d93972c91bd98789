/*
 * Reduces each mip level of a normal texture to a grid of upper bounds on x^2 + y^2, then answers
 * from those grids how far the normal can tilt inside a rectangle of map coordinates. Update reads
 * the levels back and keeps one grid per level, GreatestTilt takes the maximum over the cells a
 * sample could touch, and s_RockReaches turns such a bound into a yes or no for the rock layer.
 * Rounding and unknown input push the bound upwards, so an error costs a needless draw of rock and
 * not a missing one.
 */
#include "lndNormalTilt.h"

#include <algorithm>
#include <cmath>

#include "Surface.h"
#include "Texture.h"
#include "mgTextureUtils.h"

namespace
{
// A byte of the normal texture as the effect reads it, lengthened by the decoder's rounding.
f32 Component(u8 b)
{
    // Byte 128 decodes to about 0.004 and is widened to about 0.020, so even a flat texel keeps a
    // small tilt of about 0.0008. Bytes 0 and 255 already decode to a length of 1, which the cap
    // below holds there.
    const f32 c = std::fabs((f32)b / 255.0f * 2.0f - 1.0f) + 4.0f / 255.0f;
    return std::min(c, 1.0f);
}
} // namespace

lndNormalTilt::Level lndNormalTilt::s_BuildLevel(const u8* texels, u32 width, u32 height, size_t pitch)
{
    Level level;
    level.m_uWidth = width;
    level.m_uHeight = height;
    level.m_uCell = width > E_TEXEL_CELLS_UP_TO || height > E_TEXEL_CELLS_UP_TO ? (u32)E_CELL : 1u;
    const u32 cell = level.m_uCell;
    // Rounded up so that a partial cell at the edge is kept: a width of 300 gives 38 cells of 8,
    // the last one holding 4 texels.
    level.m_uCellsX = (width + cell - 1) / cell;
    level.m_uCellsY = (height + cell - 1) / cell;
    level.m_vCells.assign((size_t)level.m_uCellsX * level.m_uCellsY, 0.0f);
    for (u32 y = 0; y < height; ++y)
    {
        // Rows are stepped by the pitch, since a mapped surface may pad them beyond width * 4
        // bytes.
        const u8* row = texels + (size_t)y * pitch;
        f32* cells = &level.m_vCells[(size_t)(y / cell) * level.m_uCellsX];
        for (u32 x = 0; x < width; ++x)
        {
            const f32 nx = Component(row[x * 4 + 2]), ny = Component(row[x * 4 + 3]);
            f32& c = cells[x / cell];
            c = std::max(c, nx * nx + ny * ny);
        }
    }
    return level;
}

void lndNormalTilt::Clear()
{
    m_vLevels.clear();
    m_pTexture = nullptr;
    m_pResource = nullptr;
    m_uWidth = m_uHeight = m_uMips = 0;
}

bool lndNormalTilt::Update(const WrapperDx11::Texture* texture)
{
    if (!texture || !texture->GetResource())
    {
        Clear();
        return false;
    }
    // A failed read is remembered too: the same texture then returns false here without a new
    // attempt. Clear forgets the identity, so the next Update reads again.
    if (texture == m_pTexture && texture->GetResource() == m_pResource && texture->GetWidth() == m_uWidth &&
        texture->GetHeight() == m_uHeight && texture->GetMipLevels() == m_uMips)
        return IsKnown();
    Clear();
    m_pTexture = texture;
    m_pResource = texture->GetResource();
    m_uWidth = texture->GetWidth();
    m_uHeight = texture->GetHeight();
    m_uMips = texture->GetMipLevels();
    // Levels gather in a local list and are moved in only when the last one has been read. A
    // partial set would make GreatestTilt miss the unread levels and give too low a bound.
    std::vector<Level> levels;
    for (u32 mip = 0; mip < m_uMips; ++mip)
    {
        WrapperDx11::SurfacePtr surface = texture->ExtractMipLevel(mip);
        if (surface && surface->GetFormat() != DXGI_FORMAT_R8G8B8A8_UNORM)
            surface = mgTextureUtils::ConvertFormat(surface, DXGI_FORMAT_R8G8B8A8_UNORM);
        D3D11_MAPPED_SUBRESOURCE map{};
        if (!surface || !surface->Map(map) || !map.pData)
            return false;
        // A block level smaller than a block comes back padded to 4 x 4: its own texels only.
        const u32 w = std::min(surface->GetWidth(), std::max(1u, m_uWidth >> mip));
        // The shift can reach 0 on the shorter side of an oblong texture: a height of 256 at mip 9
        // gives 0, raised to 1.
        const u32 h = std::min(surface->GetHeight(), std::max(1u, m_uHeight >> mip));
        levels.push_back(s_BuildLevel(static_cast<const u8*>(map.pData), w, h, map.RowPitch));
        surface->Unmap();
    }
    m_vLevels = std::move(levels);
    return IsKnown();
}

f32 lndNormalTilt::GreatestTilt(f32 u0, f32 v0, f32 u1, f32 v1) const
{
    if (m_vLevels.empty() || !std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1))
        return 2.0f;
    f32 tilt = 0.0f;
    // The level a sample will use is not known here, so the bound is taken over the whole chain.
    for (const Level& level : m_vLevels)
    {
        if (level.m_vCells.empty())
            continue;
        // A linear sample at u reads texels floor(u * w - 0.5) and the next; one more texel each
        // way covers the rounding of the coordinates. Clamped addressing keeps them inside.
        auto first = [](f32 c, u32 size) {
            // For c = 0.5 on 512 texels the floor is 255, so the range runs from 254 here to 257
            // in last, which are cells 31 and 32. The clamp comes before the cast because c = 0
            // gives -2, which an unsigned integer cannot hold.
            const f64 t = std::floor((f64)c * size - 0.5) - 1.0;
            return (u32)std::clamp(t, 0.0, (f64)size - 1.0);
        };
        auto last = [](f32 c, u32 size) {
            const f64 t = std::floor((f64)c * size - 0.5) + 2.0;
            return (u32)std::clamp(t, 0.0, (f64)size - 1.0);
        };
        // The smaller bound goes to first and the larger to last, so the corners may be given in
        // either order.
        const u32 x0 = first(std::min(u0, u1), level.m_uWidth) / level.m_uCell;
        const u32 x1 = last(std::max(u0, u1), level.m_uWidth) / level.m_uCell;
        const u32 y0 = first(std::min(v0, v1), level.m_uHeight) / level.m_uCell;
        const u32 y1 = last(std::max(v0, v1), level.m_uHeight) / level.m_uCell;
        for (u32 y = y0; y <= y1; ++y)
            for (u32 x = x0; x <= x1; ++x)
                tilt = std::max(tilt, level.m_vCells[(size_t)y * level.m_uCellsX + x]);
    }
    return tilt;
}

bool lndNormalTilt::s_RockReaches(f32 tilt, f32 slope, f32 sharpness)
{
    if (!std::isfinite(tilt) || !std::isfinite(slope) || !std::isfinite(sharpness))
        return true;
    // With a sharpness of 0 or less the weight is 0 or grows on flat ground: only 0 is sure.
    if (sharpness == 0.0f)
        return false;
    if (sharpness < 0.0f)
        return true;
    // A tilt of 0.19 gives z = 0.9 and 1 - z = 0.1, so a slope of 0.05 is reached and one of 0.2
    // is not. The clamp turns tilts above 1, such as the 2 for an unknown texture, into z = 0.
    const f64 z = std::sqrt(std::clamp(1.0 - (f64)tilt, 0.0, 1.0));
    return (1.0 - z) + 1.0e-3 > (f64)slope;
}
