/*
 * Decides whether a tile built earlier can stand for newly gathered sources. s_ComputeKey sums
 * their bits into a key, and Matches compares key, count and size first and then each source in
 * order. The key passed to the constructor must therefore come from s_ComputeKey for the same
 * sources and size.
 */
#include "dtLodTile.h"

#include <cstdint>
#include <cstring>

namespace
{
// Raw bits make the comparison exact: 0 and -0 differ, while a NaN equals one with the same bits.
u32 LodTileBits(f32 value)
{
    u32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

bool dtLodTileSource::IsSameAs(const dtLodTileSource& other) const
{
    return m_pModel == other.m_pModel && m_bRevert == other.m_bRevert &&
           LodTileBits(m_fTextureTranslation) == LodTileBits(other.m_fTextureTranslation) &&
           LodTileBits(m_Position.x) == LodTileBits(other.m_Position.x) &&
           LodTileBits(m_Position.y) == LodTileBits(other.m_Position.y) &&
           LodTileBits(m_Position.z) == LodTileBits(other.m_Position.z);
}

dtLodTile::dtLodTile(const dtLodTileSources& sources, const P2f& size, u64 key)
    : m_Size(size)
    , m_vSources(sources)
    , m_uKey(key)
{}

u64 dtLodTile::s_ComputeKey(const dtLodTileSources& sources, const P2f& size)
{
    u64 key = 0;
    // A plain sum does not depend on order: sources A, B and B, A share a key, and the check of
    // each element in Matches tells them apart.
    for (const dtLodTileSource& source : sources)
    {
        const uintptr_t model = reinterpret_cast<uintptr_t>(source.m_pModel);
        key += source.m_bRevert ? 1u : 0u;
        key += (u32)model;
        key += (u32)((u64)model >> 32);
        key += LodTileBits(source.m_fTextureTranslation);
        key += LodTileBits(source.m_Position.x);
        key += LodTileBits(source.m_Position.y);
        key += LodTileBits(source.m_Position.z);
    }
    key += LodTileBits(size.x);
    key += LodTileBits(size.y);
    return key;
}

bool dtLodTile::Matches(const dtLodTileSources& sources, const P2f& size, u64 key) const
{
    if (key != m_uKey || sources.size() != m_vSources.size() || LodTileBits(size.x) != LodTileBits(m_Size.x) ||
        LodTileBits(size.y) != LodTileBits(m_Size.y))
        return false;
    for (size_t i = 0; i < sources.size(); ++i)
        if (!sources[i].IsSameAs(m_vSources[i]))
            return false;
    return true;
}

void dtLodTile::SetRectangle(f32 uLeft, f32 vTop, f32 uRight, f32 vBottom)
{
    m_afRectangle[0] = uLeft;
    m_afRectangle[1] = vTop;
    m_afRectangle[2] = uRight;
    m_afRectangle[3] = vBottom;
    m_bPlaced = true;
}
