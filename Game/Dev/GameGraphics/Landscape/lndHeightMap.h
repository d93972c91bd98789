#pragma once
// The terrain's height grid in world terms: a float map of raw samples with a
// world width and depth (centred on the origin, z up) and the scale that turns
// a raw sample into metres.
#include "lndFloatMap.h"
#include "mmPnt.h"

class lndHeightMap : public oxRefCounted
{
public:
    lndHeightMap(); // 4096 x 4096 metres, scale 4096, a fresh 32 x 32 float map
    ~lndHeightMap() override;

    void SetSize(f32 width, f32 depth)
    {
        m_fWidth = width;
        m_fDepth = depth;
    }
    void SetScale(f32 scale) { m_fScale = scale; }
    f32 GetScale() const { return m_fScale; }
    lndFloatMap& GetFloatMap() { return *m_pMap; }
    const lndFloatMap& GetFloatMap() const { return *m_pMap; }

    P2f GetSize() const { return P2f(m_fWidth, m_fDepth); }
    P2u32 GetGridSize() const { return P2u32(m_pMap->GetWidth(), m_pMap->GetHeight()); }
    P2f GetCellSize() const { return P2f(m_fWidth / (f32)m_pMap->GetWidth(), m_fDepth / (f32)m_pMap->GetHeight()); }
    // The fractional grid position, each coordinate limited to [0, grid size].
    P2f WorldToGrid(f32 x, f32 y) const;
    // The floor of WorldToGrid.
    P2s32 WorldToCell(f32 x, f32 y) const;
    P2f GridToWorld(u32 i, u32 j) const
    {
        const P2f cell = GetCellSize();
        return P2f((f32)i * cell.x - m_fWidth * 0.5f, (f32)j * cell.y - m_fDepth * 0.5f);
    }
    // The raw sample of the cell holding the point, in metres.
    f32 GetCellHeight(f32 x, f32 y) const;
    f32 GetRawHeight(u32 i, u32 j) const { return m_pMap->Get(i, j); }
    void SetRawHeight(u32 i, u32 j, f32 value) { m_pMap->Set(i, j, value); }
    // A grid sample in metres.
    f32 GetHeight(u32 i, u32 j) const { return m_pMap->Get(i, j) * m_fScale; }

private:
    f32 m_fWidth = 4096.0f;
    f32 m_fDepth = 4096.0f;
    f32 m_fScale = 4096.0f;
    oxRefPtr<lndFloatMap> m_pMap;
};
