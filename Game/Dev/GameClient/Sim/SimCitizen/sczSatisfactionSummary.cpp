#include "sczSatisfactionSummary.h"

#include <cmath>

#include "sczCitizenSatisfaction.h"
#include "sczCoSatisfaction.h"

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

void sczSatisfactionSummary::Add(const sczSatisfactionSummary& other)
{
    Prices += other.Prices;
    LifeCost += other.LifeCost;
    Taxes += other.Taxes;
    Count += other.Count;
    GlobalSum = sczAdd(GlobalSum, other.GlobalSum);
    JobSum = sczAdd(JobSum, other.JobSum);
    EnvironmentSum = sczAdd(EnvironmentSum, other.EnvironmentSum);
    ServicesSum = sczAdd(ServicesSum, other.ServicesSum);
    for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
        CategorySums[k] = sczAdd(CategorySums[k], other.CategorySums[k]);
}

void sczSatisfactionSummary::AddValues(f32 global, f32 job, f32 environment, f32 services,
                                       const sczCoSatisfaction* home)
{
    Global += global;
    Job += job;
    Environment += environment;
    Services += services;
    if (home && home->GetCategories().size() == E_CATEGORY_COUNT)
        for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
            Categories[k] += home->GetCategories()[k].m_fValue;
    ++Count;
}

void sczSatisfactionSummary::ComputeAverages()
{
    if (Count == 0)
        return;
    const f32 count = (f32)Count;
    Global = (f32)GlobalSum / count;
    Job = (f32)JobSum / count;
    Environment = (f32)EnvironmentSum / count;
    Services = (f32)ServicesSum / count;
    for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
        Categories[k] = (f32)CategorySums[k] / count;
}
