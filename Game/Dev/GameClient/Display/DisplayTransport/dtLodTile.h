#pragma once
// A tile of the far-road level of detail: one distinct far geometry (the ground-level pieces of
// a road section, each given by its model, position, texture translation and revert flag, over a
// tile of the line type's length and width), drawn once from above into a rectangle of the LOD
// road texture. Sections whose far geometry is the same share one tile.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class dtPsRoadMeshModel;

// One piece of a far geometry.
struct dtLodTileSource
{
    P3f m_Position{0.0f, 0.0f, 0.0f};
    f32 m_fTextureTranslation = 0.0f;
    bool m_bRevert = false;
    dtPsRoadMeshModel* m_pModel = nullptr;

    // Same model, flag and bit patterns of the floats.
    bool IsSameAs(const dtLodTileSource& other) const;
};

using dtLodTileSources = oxVector<dtLodTileSource>;

class dtLodTile
{
public:
    dtLodTile(const dtLodTileSources& sources, const P2f& size, u64 key);

    // The 64-bit sum of the 32-bit words of the sources (revert flag, model, texture translation
    // and position, floats as their bit patterns) and of the size. A hash only: different lists
    // may share it.
    static u64 s_ComputeKey(const dtLodTileSources& sources, const P2f& size);
    // The same sources in the same order and the same size (bit patterns compared).
    bool Matches(const dtLodTileSources& sources, const P2f& size, u64 key) const;

    // The rectangle of the texture the tile was drawn into: u and v of its first (left, top)
    // and second (right, bottom) corners, at texel centres.
    void SetRectangle(f32 uLeft, f32 vTop, f32 uRight, f32 vBottom);
    // The tile found no room in the texture: it has no rectangle, its quads are not drawn.
    void ClearRectangle() { m_bPlaced = false; }
    bool IsPlaced() const { return m_bPlaced; }
    f32 GetLeft() const { return m_afRectangle[0]; }
    f32 GetTop() const { return m_afRectangle[1]; }
    f32 GetRight() const { return m_afRectangle[2]; }
    f32 GetBottom() const { return m_afRectangle[3]; }

    const P2f& GetSize() const { return m_Size; }
    const dtLodTileSources& GetSources() const { return m_vSources; }
    u64 GetKey() const { return m_uKey; }

private:
    f32 m_afRectangle[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bPlaced = false;
    P2f m_Size{0.0f, 0.0f};
    dtLodTileSources m_vSources;
    u64 m_uKey = 0;
};
