#pragma once
// The satisfaction summary of a group of citizens (the whole city or one richness):
// sums of the citizens' satisfactions kept as citizens come and go, and the
// averages and city values computed from them.
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sczCitizenSatisfaction.h"

class sczCoSatisfaction;

// A satisfaction truncated to an integer; out of range and NaN give 0.
inline s32 sczTruncatedSatisfaction(f32 value)
{
    return (value > -2147483648.0f && value < 2147483648.0f) ? (s32)value : 0;
}

// The truncated satisfactions and categories of many citizens summed (wrapping as
// 32-bit values), to be taken from a summary at once: the same sums as one
// RemoveCitizen per citizen.
struct sczSatisfactionSums
{
    u32 Global = 0;
    u32 Job = 0;
    u32 Environment = 0;
    u32 Services = 0;
    u32 Categories[sczCitizenSatisfaction::E_CATEGORY_COUNT] = {};

    void Add(const sczCitizenSatisfaction& satisfaction)
    {
#if defined(__SSE2__)
        // The four values truncated at once: the conversion gives INT32_MIN for NaN and
        // out of range values, and for -2^31 alone among the others, all of which the rule
        // above makes 0.
        static_assert(offsetof(sczSatisfactionSums, Services) == offsetof(sczSatisfactionSums, Global) + 12);
        static_assert(offsetof(sczCitizenSatisfaction, Services) == offsetof(sczCitizenSatisfaction, Global) + 12);
        const __m128i truncated = _mm_cvttps_epi32(_mm_loadu_ps(&satisfaction.Global));
        const __m128i kept = _mm_andnot_si128(_mm_cmpeq_epi32(truncated, _mm_set1_epi32(INT32_MIN)), truncated);
        __m128i* sums = reinterpret_cast<__m128i*>(&Global);
        _mm_storeu_si128(sums, _mm_add_epi32(_mm_loadu_si128(sums), kept));
#else
        Global += (u32)sczTruncatedSatisfaction(satisfaction.Global);
        Job += (u32)sczTruncatedSatisfaction(satisfaction.Job);
        Environment += (u32)sczTruncatedSatisfaction(satisfaction.Environment);
        Services += (u32)sczTruncatedSatisfaction(satisfaction.Services);
#endif
        // Written out: a whole-city departure adds one citizen at a time.
        static_assert(sczCitizenSatisfaction::E_CATEGORY_COUNT == 6);
        const s32* from = satisfaction.Categories;
        Categories[0] += (u32)from[0];
        Categories[1] += (u32)from[1];
        Categories[2] += (u32)from[2];
        Categories[3] += (u32)from[3];
        Categories[4] += (u32)from[4];
        Categories[5] += (u32)from[5];
    }
};

struct sczSatisfactionSummary
{
    enum : u32
    {
        E_CATEGORY_COUNT = 6,
    };

    f32 Global = 0.0f;
    f32 Job = 0.0f;
    f32 Environment = 0.0f;
    f32 Services = 0.0f;
    f32 Prices = 0.0f;
    f32 LifeCost = 0.0f;
    f32 Taxes = 0.0f;
    f32 Categories[E_CATEGORY_COUNT] = {};
    u32 Count = 0;
    s32 GlobalSum = 0;
    s32 JobSum = 0;
    s32 EnvironmentSum = 0;
    s32 ServicesSum = 0;
    s32 CategorySums[E_CATEGORY_COUNT] = {};

    // Every field 0.
    void FullReset();
    // The averages, the city values and Count 0; the sums stay.
    void PartialReset();
    // The citizen's truncated satisfactions and categories added to (taken from) the sums.
    void AddCitizen(const sczCitizenSatisfaction& satisfaction);
    void RemoveCitizen(const sczCitizenSatisfaction& satisfaction);
    // The sums of many RemoveCitizen at once.
    void RemoveSums(const sczSatisfactionSums& sums);
    // The other record's city values, Count and sums added to this one's.
    void Add(const sczSatisfactionSummary& other);
    // The four values added to the averages themselves, the six categories of the
    // home's satisfaction component (when it has exactly six), and one to Count.
    void AddValues(f32 global, f32 job, f32 environment, f32 services, const sczCoSatisfaction* home);
    // The averages from the sums; nothing while Count is 0.
    void ComputeAverages();
};
