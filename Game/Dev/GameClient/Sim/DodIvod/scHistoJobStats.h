#pragma once
// The city's job statistics: ten counters for the whole city and one record of
// the same counters per richness id (index id - 1), each with its vacancy list of
// job providers, and the mark that asks for a recompute. The job providers keep
// the records up to date; the citizen manager rebuilds them after a load.
#include "oxTypes.h"
#include "oxVector.h"

class sczCoJobProvider;

struct scJobCounters
{
    u32 FreeRealJobs = 0;
    u32 OccupiedJobs = 0;
    u32 OccupiedRealJobs = 0;
    u32 OccupiedVirtualJobs = 0;
    u32 OfferedRealJobs = 0;
    u32 ProviderCount = 0;
    u32 FreeVirtualJobs = 0;
    u32 VirtualJobs = 0;
    u32 OfferedJobs = 0;
    u32 FreeJobs = 0;

    void ClearCounters();
    bool SameCounters(const scJobCounters& other) const;
    // Lowers a counter, stopping at 0 with an assertion: a counter never wraps.
    static void s_Decrease(u32& counter, u32 amount);
};

struct scRichnessJobStats : public scJobCounters
{
    oxVector<sczCoJobProvider*> Providers;

    // Appends the provider when it is not listed; erases its one entry.
    void AddProvider(sczCoJobProvider* provider);
    void RemoveProvider(sczCoJobProvider* provider);
    bool HasProvider(const sczCoJobProvider* provider) const;
};

class scHistoJobStats : public scJobCounters
{
public:
    scHistoJobStats();

    // The records sized to the culture manager's richness count (new ones empty), every
    // counter 0; the vacancy lists and the mark stay.
    void Reset();
    // The city's counters (all but ProviderCount) as the sums of the records', which
    // the job providers keep up to date between two recomputes.
    void SumRecords();
    // The record at index (richness id - 1), or null outside the table.
    scRichnessJobStats* GetRecord(u32 index) { return index < m_vRichness.size() ? &m_vRichness[index] : nullptr; }
    u32 GetRecordCount() const { return (u32)m_vRichness.size(); }
    oxVector<scRichnessJobStats>& GetRecords() { return m_vRichness; }

    oxVector<sczCoJobProvider*> Providers;
    u8 m_uChanged = 0;
    u32 m_uRecomputeMark = 0;

private:
    oxVector<scRichnessJobStats> m_vRichness;
};
