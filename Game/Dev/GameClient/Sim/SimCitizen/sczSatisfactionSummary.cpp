#include "sczSatisfactionSummary.h"

#include <cmath>

#include "sczCitizenSatisfaction.h"

namespace
{
// A satisfaction truncated to an integer; out of range and NaN give 0.
s32 sczTruncated(f32 value) { return (value > -2147483648.0f && value < 2147483648.0f) ? (s32)value : 0; }
// Sums wrap as 32-bit values instead of overflowing into undefined behaviour.
s32 sczAdd(s32 a, s32 b) { return (s32)((u32)a + (u32)b); }
s32 sczSub(s32 a, s32 b) { return (s32)((u32)a - (u32)b); }
} // namespace

void sczSatisfactionSummary::FullReset() { *this = sczSatisfactionSummary(); }

void sczSatisfactionSummary::PartialReset()
{
    Global = Job = Environment = Services = Prices = LifeCost = Taxes = 0.0f;
    for (f32& category : Categories)
        category = 0.0f;
    Count = 0;
}

void sczSatisfactionSummary::AddCitizen(const sczCitizenSatisfaction& satisfaction)
{
    GlobalSum = sczAdd(GlobalSum, sczTruncated(satisfaction.Global));
    JobSum = sczAdd(JobSum, sczTruncated(satisfaction.Job));
    EnvironmentSum = sczAdd(EnvironmentSum, sczTruncated(satisfaction.Environment));
    ServicesSum = sczAdd(ServicesSum, sczTruncated(satisfaction.Services));
    for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
        CategorySums[k] = sczAdd(CategorySums[k], satisfaction.Categories[k]);
}

void sczSatisfactionSummary::RemoveCitizen(const sczCitizenSatisfaction& satisfaction)
{
    GlobalSum = sczSub(GlobalSum, sczTruncated(satisfaction.Global));
    JobSum = sczSub(JobSum, sczTruncated(satisfaction.Job));
    EnvironmentSum = sczSub(EnvironmentSum, sczTruncated(satisfaction.Environment));
    ServicesSum = sczSub(ServicesSum, sczTruncated(satisfaction.Services));
    for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
        CategorySums[k] = sczSub(CategorySums[k], satisfaction.Categories[k]);
}
