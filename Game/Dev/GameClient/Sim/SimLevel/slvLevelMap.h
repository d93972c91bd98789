#pragma once
// A map of the level's ground (its heights or its soil): a grid of raw float samples
// over a world width and depth centred on the origin, and the scale that turns a raw
// sample into a value. Its file is the height map's raw record: a section of version
// 1 holding f32 max, f32 min, u32 W, u32 H, u32 sample count and the samples row by
// row, then f32 width, f32 depth, f32 scale.
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxStreamIO;

class slvLevelMap
{
public:
    enum : u32
    {
        E_RECORD_VERSION = 1,
        E_MAX_SIDE = 4096, // samples along either axis
    };

    // Reads the record; false with the reason when it is damaged (the map is then empty).
    bool Read(oxStreamIO& stream, oxString& reason);
    void Write(oxStreamIO& stream) const;
    // The file through the file system (packs, then disk); false with the reason.
    bool Load(const oxString& path, oxString& reason);

    // A W x H map of one raw value; false for a size out of range.
    bool Reset(u32 width, u32 height, f32 value, f32 worldWidth, f32 worldDepth, f32 scale);
    void Clear();

    bool IsEmpty() const { return m_vSamples.empty(); }
    u32 GetGridWidth() const { return m_uWidth; }
    u32 GetGridHeight() const { return m_uHeight; }
    f32 GetWorldWidth() const { return m_fWidth; }
    f32 GetWorldDepth() const { return m_fDepth; }
    f32 GetScale() const { return m_fScale; }
    f32 GetRaw(u32 i, u32 j) const;
    void SetRaw(u32 i, u32 j, f32 value);
    // The value at a world point, interpolated between the four samples around it;
    // sample i lies at i * width / W - width / 2, points beyond the border take the
    // border samples; 0 for an empty map.
    f32 GetValue(f32 x, f32 y) const;

private:
    oxVector<f32> m_vSamples;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
    f32 m_fWidth = 0.0f;
    f32 m_fDepth = 0.0f;
    f32 m_fScale = 1.0f;
};
