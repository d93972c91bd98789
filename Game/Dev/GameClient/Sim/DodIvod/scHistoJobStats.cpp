/*
 * Keeps a set of job counters for the whole city beside one record per richness id. Reset sizes
 * the records and zeroes the counters, the records are then raised and lowered on their own, and
 * SumRecords folds them back into the city's totals. The provider lists run apart from the
 * counters and hold each provider once when filled through AddProvider.
 */
#include "scHistoJobStats.h"

#include <algorithm>
#include <iterator>

#include "oxLog.h"
#include "scuCultureManager.h"

// Only the scJobCounters part is assigned, so a derived record keeps its provider list.
void scJobCounters::ClearCounters() { *this = scJobCounters(); }

bool scJobCounters::SameCounters(const scJobCounters& other) const
{
    return FreeRealJobs == other.FreeRealJobs && OccupiedJobs == other.OccupiedJobs &&
           OccupiedRealJobs == other.OccupiedRealJobs && OccupiedVirtualJobs == other.OccupiedVirtualJobs &&
           OfferedRealJobs == other.OfferedRealJobs && ProviderCount == other.ProviderCount &&
           FreeVirtualJobs == other.FreeVirtualJobs && VirtualJobs == other.VirtualJobs &&
           OfferedJobs == other.OfferedJobs && FreeJobs == other.FreeJobs;
}

void scJobCounters::s_Decrease(u32& counter, u32 amount)
{
    // Lowering 3 by 5 asserts and gives 0, where plain unsigned subtraction would wrap to
    // 4294967294.
    OX_ASSERT_TEXT(counter >= amount, "SIM", "counter >= amount", "job statistics: a counter would go below 0");
    counter = counter >= amount ? counter - amount : 0u;
}

void scRichnessJobStats::AddProvider(sczCoJobProvider* provider)
{
    if (!HasProvider(provider))
        Providers.push_back(provider);
}

void scRichnessJobStats::RemoveProvider(sczCoJobProvider* provider)
{
    auto it = std::find(Providers.begin(), Providers.end(), provider);
    if (it != Providers.end())
        Providers.erase(it);
}

bool scRichnessJobStats::HasProvider(const sczCoJobProvider* provider) const
{
    return std::find(Providers.begin(), Providers.end(), provider) != Providers.end();
}

scHistoJobStats::scHistoJobStats() = default;

void scHistoJobStats::Reset()
{
    // Without a culture manager the count is 0, which drops the records together with their lists.
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 count = cultures ? cultures->GetNbRichness() : 0u;
    if (m_vRichness.size() != count)
        m_vRichness.resize(count);
    ClearCounters();
    for (scRichnessJobStats& record : m_vRichness)
        record.ClearCounters();
}

void scHistoJobStats::SumRecords()
{
    // The sums leave ProviderCount out, so the city's own value is carried across the clearing.
    const u32 providers = ProviderCount;
    ClearCounters();
    ProviderCount = providers;
    for (const scRichnessJobStats& record : m_vRichness)
    {
        // Both arrays pair up by position: a new counter needs the same place in each.
        u32* totals[] = {&FreeRealJobs,        &OccupiedJobs,    &OccupiedRealJobs,
                         &OccupiedVirtualJobs, &OfferedRealJobs, &FreeVirtualJobs,
                         &VirtualJobs,         &OfferedJobs,     &FreeJobs};
        const u32 values[] = {record.FreeRealJobs,        record.OccupiedJobs,    record.OccupiedRealJobs,
                              record.OccupiedVirtualJobs, record.OfferedRealJobs, record.FreeVirtualJobs,
                              record.VirtualJobs,         record.OfferedJobs,     record.FreeJobs};
        for (size_t i = 0; i < std::size(values); ++i)
            *totals[i] += values[i];
    }
}
