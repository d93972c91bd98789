/*
 * Keeps whole-number sums of a group's satisfactions as citizens come and go, and divides them
 * into averages on demand. AddCitizen, RemoveCitizen and RemoveSums touch the sums alone and leave
 * Count as it is, so Count must be filled in before ComputeAverages runs. AddValues goes another
 * way: it adds straight into the average fields and raises Count, and a later ComputeAverages
 * would overwrite those fields from the sums.
 */
#include "sczSatisfactionSummary.h"

#include <cmath>

#include "sczCitizenSatisfaction.h"
#include "sczCoSatisfaction.h"

namespace
{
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
    // Truncating before the addition makes the later removal exact: 61.5 goes in as 61 and comes
    // out as 61. The citizen's values must not change in between, or the difference stays in the
    // sum.
    GlobalSum = sczAdd(GlobalSum, sczTruncatedSatisfaction(satisfaction.Global));
    JobSum = sczAdd(JobSum, sczTruncatedSatisfaction(satisfaction.Job));
    EnvironmentSum = sczAdd(EnvironmentSum, sczTruncatedSatisfaction(satisfaction.Environment));
    ServicesSum = sczAdd(ServicesSum, sczTruncatedSatisfaction(satisfaction.Services));
    for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
        CategorySums[k] = sczAdd(CategorySums[k], satisfaction.Categories[k]);
}

void sczSatisfactionSummary::RemoveCitizen(const sczCitizenSatisfaction& satisfaction)
{
    GlobalSum = sczSub(GlobalSum, sczTruncatedSatisfaction(satisfaction.Global));
    JobSum = sczSub(JobSum, sczTruncatedSatisfaction(satisfaction.Job));
    EnvironmentSum = sczSub(EnvironmentSum, sczTruncatedSatisfaction(satisfaction.Environment));
    ServicesSum = sczSub(ServicesSum, sczTruncatedSatisfaction(satisfaction.Services));
    for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
        CategorySums[k] = sczSub(CategorySums[k], satisfaction.Categories[k]);
}

void sczSatisfactionSummary::RemoveSums(const sczSatisfactionSums& sums)
{
    // The cast keeps the 32 bits, so a batch sum that wrapped still subtracts correctly.
    GlobalSum = sczSub(GlobalSum, (s32)sums.Global);
    JobSum = sczSub(JobSum, (s32)sums.Job);
    EnvironmentSum = sczSub(EnvironmentSum, (s32)sums.Environment);
    ServicesSum = sczSub(ServicesSum, (s32)sums.Services);
    for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
        CategorySums[k] = sczSub(CategorySums[k], (s32)sums.Categories[k]);
}

void sczSatisfactionSummary::Add(const sczSatisfactionSummary& other)
{
    // The averages are not merged here, so they need ComputeAverages afterwards.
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
    // Without a home, or with another number of categories, Categories stay as they are while
    // Count still rises.
    if (home && home->GetCategories().size() == E_CATEGORY_COUNT)
        for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
            Categories[k] += home->GetCategories()[k].m_fValue;
    ++Count;
}

void sczSatisfactionSummary::ComputeAverages()
{
    // With nobody counted the fields keep their values and no division by zero takes place.
    if (Count == 0)
        return;
    const f32 count = (f32)Count;
    // Truncated sums of 80 and 61 over 2 citizens give 70.5.
    Global = (f32)GlobalSum / count;
    Job = (f32)JobSum / count;
    Environment = (f32)EnvironmentSum / count;
    Services = (f32)ServicesSum / count;
    for (u32 k = 0; k < E_CATEGORY_COUNT; ++k)
        Categories[k] = (f32)CategorySums[k] / count;
}
