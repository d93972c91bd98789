#pragma once
// A rectangular grid of 32-bit float samples, row by row, with the running
// extremes of what was written. Reads and writes clamp their coordinates to
// the border, so no coordinate fails.
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class lndFloatMap : public oxRefCounted
{
public:
    lndFloatMap(); // 32 x 32 samples of 0
    ~lndFloatMap() override;

    // The size, every sample 0; false when the samples cannot be allocated.
    bool Resize(u32 width, u32 height);
    void Fill(f32 value);
    void Set(u32 x, u32 y, f32 value);
    f32 Get(u32 x, u32 y) const { return m_vSamples[Index(x, y)]; }

    u32 GetWidth() const { return m_uWidth; }
    u32 GetHeight() const { return m_uHeight; }
    f32 GetMin() const { return m_fMin; }
    f32 GetMax() const { return m_fMax; }

private:
    u32 Index(u32 x, u32 y) const
    {
        const u32 cx = x < m_uWidth ? x : m_uWidth - 1;
        const u32 cy = y < m_uHeight ? y : m_uHeight - 1;
        return cx + m_uWidth * cy;
    }
    void Widen(f32 value)
    {
        if (value > m_fMax)
            m_fMax = value;
        if (value < m_fMin)
            m_fMin = value;
    }

    f32 m_fMax = 0.0f;
    f32 m_fMin = 0.0f;
    oxVector<f32> m_vSamples;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
};
