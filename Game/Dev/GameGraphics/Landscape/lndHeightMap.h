#pragma once
// The terrain's height grid in world terms: a float map of raw samples with a world width and
// depth (centred on the origin, z up) and the scale that turns a raw sample into metres. It
// answers where the ground is (cells, heights, normals, flatness, bounds) and stores itself raw
// or as differences against a reference map.
#include "lndFloatMap.h"
#include "mmPnt.h"

class oxStreamIO;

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
    // The fractional grid position, each coordinate limited to [0, grid size]. Inline: the
    // ground height query runs it for every point traffic and placement ask about.
    P2f WorldToGrid(f32 x, f32 y) const
    {
        return P2f(Clamp01(x / m_fWidth + 0.5f) * (f32)m_pMap->GetWidth(),
                   Clamp01(y / m_fDepth + 0.5f) * (f32)m_pMap->GetHeight());
    }
    // The floor of WorldToGrid.
    P2s32 WorldToCell(f32 x, f32 y) const;
    P2f GridToWorld(u32 i, u32 j) const
    {
        const P2f cell = GetCellSize();
        return P2f((f32)i * cell.x - m_fWidth * 0.5f, (f32)j * cell.y - m_fDepth * 0.5f);
    }
    // The raw sample of the cell holding the point, in metres, without interpolation.
    f32 GetCellHeight(f32 x, f32 y) const;
    f32 GetRawHeight(s32 i, s32 j) const { return m_pMap->Get(i, j); }
    void SetRawHeight(s32 i, s32 j, f32 value) { m_pMap->Set(i, j, value); }
    // A grid sample in metres.
    f32 GetHeight(s32 i, s32 j) const { return m_pMap->Get(i, j) * m_fScale; }
    f32 GetMinHeight() const { return m_pMap->GetMin() * m_fScale; }
    f32 GetMaxHeight() const { return m_pMap->GetMax() * m_fScale; }
    // The terrain's bounding box, padded by 1 metre below and above.
    P3f GetMinCorner() const { return P3f(-m_fWidth * 0.5f, -m_fDepth * 0.5f, GetMinHeight() - 1.0f); }
    P3f GetMaxCorner() const { return P3f(m_fWidth * 0.5f, m_fDepth * 0.5f, GetMaxHeight() + 1.0f); }

    // (h(i-1, j) - h(i+1, j), h(i, j-1) - h(i, j+1), width / W) in metres, normalised.
    P3f GetNormal(s32 i, s32 j) const;
    // The normal of the sample at the truncated grid position of the point.
    P3f GetNormalAt(f32 x, f32 y) const;
    // The sample's normal plus a quarter of its four edge neighbours' and an eighth of its four
    // diagonal neighbours', normalised.
    P3f GetSmoothNormal(s32 i, s32 j) const;
    // The share of samples whose slopes towards the next column and the next row are both
    // below the threshold.
    f32 GetFlatRatio(f32 threshold) const;

    // Width, depth and scale, then the samples as the float map copies them. False when the
    // float map refuses the size (the samples are then unchanged).
    bool CopyFrom(const lndHeightMap& other);
    // A new 32 x 32 float map; width, depth and scale stay.
    void Reset();
    // Sample i becomes (reference[i] x scale + differences[i]) / scale. The three maps must
    // have one size and the scale must not be 0; otherwise an Error and nothing changes.
    bool ApplyDifference(const lndFloatMap& differences, const lndFloatMap& reference);

    // A section of version 1 holding the float map's raw form, then (after the section's end)
    // f32 width, depth and scale, as the level's map files hold it. A read builds a fresh
    // float map and takes it, with the three values, only when the whole record reads;
    // otherwise the map keeps its samples.
    bool SerializeRaw(oxStreamIO& stream);
    // The same record, the samples skipped: the float map becomes a single sample.
    bool SkipRaw(oxStreamIO& stream);
    // A section of version 0: f32 width, depth and scale, then the float map's difference form
    // with this map's scale against the reference's float map. False (nothing written) when
    // the two maps differ in size.
    bool WriteDifference(oxStreamIO& stream, const lndHeightMap& reference) const;
    // Reads that record: width, depth, scale and the float map's extremes are taken, the
    // differences in metres go to the differences map for ApplyDifference; a refused record
    // changes nothing.
    bool ReadDifference(oxStreamIO& stream, lndFloatMap& differences);

private:
    static f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    bool ReadRaw(oxStreamIO& stream, bool keepSamples);

    f32 m_fWidth = 4096.0f;
    f32 m_fDepth = 4096.0f;
    f32 m_fScale = 4096.0f;
    oxRefPtr<lndFloatMap> m_pMap;
};
