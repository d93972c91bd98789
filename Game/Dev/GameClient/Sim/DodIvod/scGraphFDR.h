#pragma once
// A distribution graph of one quantity: equal slices over a fixed range counting
// the samples that fall in each, with the count, minimum, maximum, sum and sum of
// squares of the samples and, on request, their mean, variance and deviation.
#include <limits>

#include "mpPropertySet.h"
#include "oxVector.h"

struct lua_State;
namespace LuaPlus
{
class LuaObject;
}

class scGraphFDR
{
    MP_DECLARE_PROPERTY_SET(scGraphFDR)
public:
    scGraphFDR() = default;
    scGraphFDR(const scGraphFDR&) = default;
    scGraphFDR& operator=(const scGraphFDR&) = default;
    virtual ~scGraphFDR();

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    // Both values are stored; an inverted range is reported. Used from the next Reset.
    void SetRange(f32 min, f32 max);
    void SetSpread(f32 spread) { m_fSpread = spread; }
    f32 GetRangeMin() const { return m_fRangeMin; }
    f32 GetRangeMax() const { return m_fRangeMax; }
    f32 GetSpread() const { return m_fSpread; }
    u32 GetNbSpreadSlices() const { return m_uNbSpreadSlices; }
    u32 GetNbSamples() const { return m_uNbSamples; }
    u32 GetNbSamplesOutOfRange() const { return m_uNbSamplesOutOfRange; }
    const oxVector<u32>& GetFDR() const { return m_vFDR; }
    f32 GetAvg() const { return m_fAvg; }
    f32 GetVariance() const { return m_fVariance; }
    f32 GetEcartType() const { return m_fEcartType; }

    // The slices again from range and spread, every count and statistic zeroed.
    void Reset();
    void ResetSamples() { Reset(); }
    // Inline: the firm statistics pass adds a sample per firm and type.
    void AddSample(f32 value);
    void ComputeStats();
    // False, every output 0, without samples.
    bool GetStats(u32& samples, u32& outOfRange, f32& min, f32& max, f32& sum, f32& avg, f32& variance,
                  f32& deviation) const;
    // The bounds of a slice; false, both 0, for an index past the slice count.
    bool GetSliceRange(u32 index, f32& low, f32& high) const;
    // The figures and, in the sub-table "FDR" (made when missing), the slices keyed R00, R01, ...
    void WriteLua(LuaPlus::LuaObject& table) const;
    // The same into the table at that stack index; may raise a Lua error (call it protected).
    void WriteLuaAt(lua_State* L, int index) const;

private:
    static constexpr f32 s_fLargest = std::numeric_limits<f32>::max();
    u32 SliceCount() const;
    // The report of a sample that falls in no slice (kept out of the inline path).
    static void ReportSliceOutOfRange();

    f32 m_fRangeMin = 0.0f;
    f32 m_fRangeMax = 0.0f;
    f32 m_fSpread = 0.0f;
    u32 m_uNbSpreadSlices = 0;
    u32 m_uNbSamples = 0;
    oxVector<u32> m_vFDR;
    f32 m_fAvg = 0.0f;
    f32 m_fEsperance = 0.0f;
    f32 m_fVariance = 0.0f;
    f32 m_fEcartType = 0.0f;
    f32 m_fMin = 0.0f;
    f32 m_fMax = 0.0f;
    f32 m_fSum = 0.0f;
    f32 m_fSumSquare = 0.0f;
    u32 m_uNbSamplesOutOfRange = 0;
};

inline void scGraphFDR::AddSample(f32 value)
{
    ++m_uNbSamples;
    if (m_fMin == s_fLargest || m_fMin > value)
        m_fMin = value;
    if (m_fMax == -s_fLargest || m_fMax < value)
        m_fMax = value;
    m_fSum += value;
    m_fSumSquare += value * value;
    const u32 slices = m_uNbSpreadSlices;
    const bool outOfRange = value < m_fRangeMin || value > m_fRangeMax;
    // Without slices, and for a value that is no number, the index is past the slices.
    u32 index = slices;
    if (slices != 0 && value == value)
    {
        if (value <= m_fRangeMin)
            index = 0;
        else if (value >= m_fRangeMax)
            index = slices - 1;
        else
        {
            const f32 position = (f32)(slices - 1) * (value - m_fRangeMin) / (m_fRangeMax - m_fRangeMin);
            index = (u32)(position + 0.5f);
        }
    }
    if (outOfRange)
        ++m_uNbSamplesOutOfRange;
    if (index < m_vFDR.size())
        ++m_vFDR[index];
    else
        ReportSliceOutOfRange();
}
