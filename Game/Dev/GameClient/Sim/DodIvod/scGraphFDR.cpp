#include "scGraphFDR.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "LuaPlus.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"

namespace
{
constexpr const char* kGraphModule = "Sim";
constexpr f32 kGraphLargest = std::numeric_limits<f32>::max();
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scGraphFDR)

void scGraphFDR::s_FillPropertySet(mpPropertySet<scGraphFDR>& set)
{
    set.AddVariable("GraphFDR/RangeMin", &scGraphFDR::m_fRangeMin, 0);
    set.AddVariable("GraphFDR/RangeMax", &scGraphFDR::m_fRangeMax, 0);
    set.AddVariable("GraphFDR/Spread", &scGraphFDR::m_fSpread, 0);
    set.AddVariable("GraphFDR/NbSpreadSlices", &scGraphFDR::m_uNbSpreadSlices, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/NbSamples", &scGraphFDR::m_uNbSamples, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/FDR", &scGraphFDR::m_vFDR, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/Avg", &scGraphFDR::m_fAvg, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/Variance", &scGraphFDR::m_fVariance, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/EcartType", &scGraphFDR::m_fEcartType, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/Min", &scGraphFDR::m_fMin, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/Max", &scGraphFDR::m_fMax, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/Sum", &scGraphFDR::m_fSum, mpEFlag_READONLY);
    set.AddVariable("GraphFDR/Stats/NbSamplesOutOfRange", &scGraphFDR::m_uNbSamplesOutOfRange, mpEFlag_READONLY);
}

scGraphFDR::~scGraphFDR() = default;

MP_IMPLEMENT_PROPERTY_ACCESSORS(scGraphFDR, GetIterator)

void scGraphFDR::SetRange(f32 min, f32 max)
{
    OX_ASSERT_TEXT(min <= max, kGraphModule, "_fMin <= _fMax", "scGraphFDR invalid range");
    m_fRangeMin = min;
    m_fRangeMax = max;
}

u32 scGraphFDR::SliceCount() const
{
    if (m_fSpread == 0.0f)
        return 0;
    const f32 quotient = (m_fRangeMax - m_fRangeMin) / m_fSpread;
    // An inverted range or a negative spread serves no slice, as a zero spread; a
    // quotient past the 32-bit range is no slice count either.
    if (!(quotient >= 1.0f) || quotient >= 4294967296.0f)
        return 0;
    return (u32)quotient;
}

void scGraphFDR::Reset()
{
    m_uNbSpreadSlices = SliceCount();
    m_vFDR.assign(m_uNbSpreadSlices, 0u);
    m_uNbSamples = 0;
    m_uNbSamplesOutOfRange = 0;
    m_fMin = kGraphLargest;
    m_fMax = -kGraphLargest;
    m_fSum = m_fSumSquare = m_fAvg = m_fEsperance = m_fVariance = m_fEcartType = 0.0f;
}

void scGraphFDR::AddSample(f32 value)
{
    ++m_uNbSamples;
    if (m_fMin == kGraphLargest || m_fMin > value)
        m_fMin = value;
    if (m_fMax == -kGraphLargest || m_fMax < value)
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
    const bool inSlices = index < m_vFDR.size();
    OX_ASSERT_TEXT(inSlices, kGraphModule, "uSliceIndex < m_vFDR.size()", "scGraphFDR out of range");
    if (inSlices)
        ++m_vFDR[index];
}

void scGraphFDR::ComputeStats()
{
    const u32 n = m_uNbSamples;
    if (n < 2)
    {
        m_fAvg = m_fEsperance = n == 0 ? 0.0f : m_fSum;
        m_fVariance = m_fEcartType = 0.0f;
        return;
    }
    const f32 mean = m_fSum / (f32)n;
    m_fAvg = m_fEsperance = mean;
    if (m_fMax != m_fMin)
    {
        m_fVariance = m_fSumSquare / (f32)n - mean * mean;
        if (m_fVariance < 0.0f)
            m_fVariance = 0.0f;
        m_fEcartType = std::sqrt(m_fVariance);
    }
    else
        m_fVariance = m_fEcartType = 0.0f;
}

bool scGraphFDR::GetStats(u32& samples, u32& outOfRange, f32& min, f32& max, f32& sum, f32& avg, f32& variance,
                          f32& deviation) const
{
    if (m_uNbSamples == 0)
    {
        samples = outOfRange = 0;
        min = max = sum = avg = variance = deviation = 0.0f;
        return false;
    }
    samples = m_uNbSamples;
    outOfRange = m_uNbSamplesOutOfRange;
    min = m_fMin;
    max = m_fMax;
    sum = m_fSum;
    avg = m_fAvg;
    variance = m_fVariance;
    deviation = m_fEcartType;
    return true;
}

bool scGraphFDR::GetSliceRange(u32 index, f32& low, f32& high) const
{
    if (index > m_uNbSpreadSlices)
    {
        low = high = 0.0f;
        return false;
    }
    low = m_fRangeMin + m_fSpread * (f32)index;
    high = low + m_fSpread;
    return true;
}

void scGraphFDR::WriteLua(LuaPlus::LuaObject& table) const
{
    struct Writer
    {
        const scGraphFDR* m_pGraph;
        LuaPlus::LuaObject* m_pTable;
        void operator()(lua_State* L)
        {
            m_pTable->Push(L);
            m_pGraph->WriteLuaAt(L, lua_gettop(L));
            lua_pop(L, 1);
        }
    } writer{this, &table};
    LuaPlus::RunProtected(table.GetCState(), writer);
}

void scGraphFDR::WriteLuaAt(lua_State* L, int index) const
{
    const auto Number = [&](const char* key, lua_Number value) {
        lua_pushnumber(L, value);
        lua_setfield(L, index, key);
    };
    Number("RangeMin", m_fRangeMin);
    Number("RangeMax", m_fRangeMax);
    Number("Spread", m_fSpread);
    Number("NbSpreadSlices", m_uNbSpreadSlices);
    Number("NbSamples", m_uNbSamples);
    Number("Avg", m_fAvg);
    Number("Esperance", m_fEsperance);
    Number("Variance", m_fVariance);
    Number("EcartType", m_fEcartType);
    Number("SampleValueMin", m_fMin);
    Number("SampleValueMax", m_fMax);
    Number("SampleValuesSum", m_fSum);
    Number("SampleValuesSumSquare", m_fSumSquare);
    Number("NbSamplesOutOfRange", m_uNbSamplesOutOfRange);
    lua_getfield(L, index, "FDR");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, index, "FDR");
    }
    for (u32 i = 0; i < m_vFDR.size(); ++i)
    {
        // "R%02u" without the formatting call: the slices of every firm type are written
        // at each budget step.
        char key[16];
        if (i < 100)
        {
            key[0] = 'R';
            key[1] = (char)('0' + i / 10);
            key[2] = (char)('0' + i % 10);
            key[3] = '\0';
        }
        else
            std::snprintf(key, sizeof(key), "R%02u", i);
        lua_pushnumber(L, m_vFDR[i]);
        lua_setfield(L, -2, key);
    }
    lua_pop(L, 1);
}
