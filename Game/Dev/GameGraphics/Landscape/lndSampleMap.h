#pragma once
// The grid the terrain maps share: samples of one type row by row, W x H of them, with the
// running extremes of what was written (a write or a fill widens them, nothing narrows them).
// Reads and writes clamp their coordinates to the border, so no coordinate fails. A resize
// that is refused keeps the old size and samples, so W x H always matches the storage.
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class lndSection;
class oxStreamIO;

template <class T>
class lndTSampleMap : public oxRefCounted
{
public:
    ~lndTSampleMap() override = default;

    // The size, every sample 0 and the extremes widened by 0. False (with an Error on
    // "LANDSCAPE") when a side is 0, W x H passes 32 bits or the memory is refused; the map
    // is then unchanged.
    bool Resize(u32 width, u32 height);
    void Fill(T value);
    void Set(s32 x, s32 y, T value)
    {
        m_vSamples[Index(x, y)] = value;
        Widen(value);
    }
    T Get(s32 x, s32 y) const { return m_vSamples[Index(x, y)]; }

    u32 GetWidth() const { return m_uWidth; }
    u32 GetHeight() const { return m_uHeight; }
    u32 GetSampleCount() const { return m_uWidth * m_uHeight; }
    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }
    // The samples, row by row.
    const T* GetData() const { return m_vSamples.data(); }
    // The extremes a stored record carries; later writes widen them as usual.
    void SetExtremes(T max, T min)
    {
        m_Max = max;
        m_Min = min;
    }
    // Size, samples and extremes exchanged with the other map.
    void SwapWith(lndTSampleMap& other);
    // Both maps have the same W and H.
    bool HasSizeOf(const lndTSampleMap& other) const
    {
        return m_uWidth == other.m_uWidth && m_uHeight == other.m_uHeight;
    }

protected:
    lndTSampleMap();

    // The grid record: T max, T min, u32 W, u32 H, u32 count, count T samples. A read takes
    // the stored extremes and samples only when the count is W x H and fits in the bytes left
    // and, when a section is given, its end marker follows; otherwise it reports an Error
    // naming who read and the map keeps its samples.
    bool SerializeGrid(oxStreamIO& stream, const char* who, const lndSection* section);

    size_t Index(s32 x, s32 y) const
    {
        const s64 cx = x < 0 ? 0 : ((s64)x >= (s64)m_uWidth ? (s64)m_uWidth - 1 : x);
        const s64 cy = y < 0 ? 0 : ((s64)y >= (s64)m_uHeight ? (s64)m_uHeight - 1 : y);
        return (size_t)cx + (size_t)m_uWidth * (size_t)cy;
    }
    void Widen(T value)
    {
        if (value > m_Max)
            m_Max = value;
        if (value < m_Min)
            m_Min = value;
    }
    // Takes samples read or built whole (W x H of them): size and storage change together.
    void Adopt(u32 width, u32 height, oxVector<T>& samples);
    T* GetWritableData() { return m_vSamples.data(); }

private:
    T m_Max = T();
    T m_Min = T();
    oxVector<T> m_vSamples;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
};
