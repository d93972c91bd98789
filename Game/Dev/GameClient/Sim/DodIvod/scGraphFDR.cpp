/*
 * Collects samples of one quantity into a histogram of equal slices and derives summary figures
 * for properties and Lua. The range and spread come first, then Reset sizes the slices and clears
 * the sums, AddSample feeds both, and ComputeStats turns the sums into mean, variance and
 * deviation. GetStats and the Lua writers copy what is stored without computing anything, so
 * ComputeStats has to run after the last sample or they hand out older results.
 */
#include "scGraphFDR.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "LuaPlus.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "scLuaKeys.h"

namespace
{
constexpr const char* kGraphModule = "Sim";

// The keys of WriteLuaAt: the figures in the order they are written, then the slices' table.
const char* const kGraphKeys[] = {"RangeMin",
                                  "RangeMax",
                                  "Spread",
                                  "NbSpreadSlices",
                                  "NbSamples",
                                  "Avg",
                                  "Esperance",
                                  "Variance",
                                  "EcartType",
                                  "SampleValueMin",
                                  "SampleValueMax",
                                  "SampleValuesSum",
                                  "SampleValuesSumSquare",
                                  "NbSamplesOutOfRange",
                                  "FDR"};
// Doubles as the index of "FDR" in kGraphKeys, so a new figure goes before that key, at the same
// place in the array of WriteLuaAt, and raises this number.
constexpr s32 kGraphFigures = 14;
constexpr s32 kGraphKeyCount = (s32)(sizeof(kGraphKeys) / sizeof(kGraphKeys[0]));

enum : u32
{
    E_NAMED_SLICES = 100, // keys "R00" to "R99"; further slices are named when written
};

// The slice keys "R00" to "R99".
struct scGraphSliceKeys
{
    scGraphSliceKeys()
    {
        for (u32 i = 0; i < E_NAMED_SLICES; ++i)
        {
            // Slice 37 becomes 'R', '3', '7'. One character per digit works because the index
            // stays below 100.
            m_aTexts[i][0] = 'R';
            m_aTexts[i][1] = (char)('0' + i / 10);
            m_aTexts[i][2] = (char)('0' + i % 10);
            m_aTexts[i][3] = '\0';
            // The names point into this object's own texts, so a copy would still refer to the
            // source; the keys are therefore shared by reference.
            m_aNames[i] = m_aTexts[i];
        }
    }
    char m_aTexts[E_NAMED_SLICES][4];
    const char* m_aNames[E_NAMED_SLICES];
};

const scGraphSliceKeys& GraphSliceKeys()
{
    static const scGraphSliceKeys s_Keys;
    return s_Keys;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scGraphFDR)

void scGraphFDR::s_FillPropertySet(mpPropertySet<scGraphFDR>& set)
{
    // The range and spread carry no read-only flag, unlike the results below. A change to them
    // needs a Reset, which is where the slices are counted again.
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
    // The fraction is dropped: a range of 0 to 10 with a spread of 3 gives 3.33, hence 3 slices
    // that end at 9. The negated comparison below also turns a NaN quotient into 0.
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
    // These two extremes mean "no sample yet" to AddSample, which replaces both with the first
    // value. Without a Reset the minimum would start at 0 and a first sample of 5 would not move
    // it.
    m_fMin = s_fLargest;
    m_fMax = -s_fLargest;
    m_fSum = m_fSumSquare = m_fAvg = m_fEsperance = m_fVariance = m_fEcartType = 0.0f;
}

void scGraphFDR::ReportSliceOutOfRange()
{
    OX_ASSERT_TEXT(false, kGraphModule, "uSliceIndex < m_vFDR.size()", "scGraphFDR out of range");
}

void scGraphFDR::ComputeStats()
{
    const u32 n = m_uNbSamples;
    // A single sample is its own mean and has no variance, so the sum serves directly.
    if (n < 2)
    {
        m_fAvg = m_fEsperance = n == 0 ? 0.0f : m_fSum;
        m_fVariance = m_fEcartType = 0.0f;
        return;
    }
    const f32 mean = m_fSum / (f32)n;
    m_fAvg = m_fEsperance = mean;
    // Equal samples have a variance of exactly 0; taking the difference of rounded sums could
    // leave a small residue instead.
    if (m_fMax != m_fMin)
    {
        // Mean of the squares minus the square of the mean, divided by n and not n - 1. Samples 2,
        // 4 and 6 give 56 / 3 - 16 = 2.67 and a deviation of about 1.63.
        m_fVariance = m_fSumSquare / (f32)n - mean * mean;
        // Rounding can push a tiny variance below zero, and its square root would be NaN.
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
    // After a Reset the minimum and maximum still hold their extreme start values, which must not
    // reach a caller as figures.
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
    // With a minimum of 10 and a spread of 5, index 2 gives 20 to 25.
    low = m_fRangeMin + m_fSpread * (f32)index;
    high = low + m_fSpread;
    return true;
}

void scGraphFDR::WriteLua(LuaPlus::LuaObject& table) const
{
    // Carries the graph and the table into the protected call, which hands over just the Lua
    // state.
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
    // The pushes below move the top, so a relative index is made absolute first: -1 with five
    // values on the stack becomes 5. Pseudo-indices do not depend on the top and stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    const s32 keys = scLuaKeys::Push(L, kGraphKeys, kGraphKeyCount);
    // Same order as kGraphKeys, since the loop pairs them by position. A double holds each u32 and
    // f32 exactly.
    const f64 figures[kGraphFigures] = {
        (f64)m_fRangeMin, (f64)m_fRangeMax,  (f64)m_fSpread,    (f64)m_uNbSpreadSlices,     (f64)m_uNbSamples,
        (f64)m_fAvg,      (f64)m_fEsperance, (f64)m_fVariance,  (f64)m_fEcartType,          (f64)m_fMin,
        (f64)m_fMax,      (f64)m_fSum,       (f64)m_fSumSquare, (f64)m_uNbSamplesOutOfRange};
    for (s32 k = 0; k < kGraphFigures; ++k)
        scLuaKeys::SetNumber(L, keys, k, index, figures[k]);
    scLuaKeys::PushSubTable(L, keys, kGraphFigures, index);
    const s32 slices = lua_gettop(L);
    const u32 count = (u32)m_vFDR.size();
    const s32 named = scLuaKeys::Push(L, GraphSliceKeys().m_aNames, (s32)E_NAMED_SLICES);
    for (u32 i = 0; i < count && i < E_NAMED_SLICES; ++i)
        scLuaKeys::SetNumber(L, named, (s32)i, slices, (f64)m_vFDR[i]);
    // Slices from 100 on get their key here, such as "R100"; the longest u32 needs 12 characters
    // with the terminator.
    for (u32 i = E_NAMED_SLICES; i < count; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof(key), "R%02u", i);
        lua_pushnumber(L, m_vFDR[i]);
        lua_setfield(L, slices, key);
    }
    // Removes the two key sets and the slices' table, leaving the stack as it was found.
    lua_pop(L, 3);
}
