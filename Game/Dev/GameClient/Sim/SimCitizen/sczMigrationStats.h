#pragma once
// The migration counters of one period (this turn, last turn or since the start),
// one table entry per richness id: immigrants, attempts, emigrants, failed attempts,
// constructions started for immigrants and immigrants waiting for them.
#include "mpPropertySet.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
class oxStreamIO;

class sczMigrationStats
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    enum : u32
    {
        E_TABLE_COUNT = 8,
    };

    MP_DECLARE_PROPERTY_SET(sczMigrationStats)
    // The tables by their property names; the fourth table has none.
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    sczMigrationStats();
    virtual ~sczMigrationStats();
    sczMigrationStats(const sczMigrationStats&) = default;
    sczMigrationStats& operator=(const sczMigrationStats&) = default;

    // Each table exactly richness-count zeros; FlagImmigrationBlocked 0; the accumulator stays.
    void Reset(u32 richnessCount);
    // Version 2; reads 0 and 1. A table whose count does not fit the chunk fails the read.
    virtual bool Serialize(oxStreamIO& stream);
    bool operator==(const sczMigrationStats& other) const;
    // Adds the seven counted tables (all but the stopped-by-unemployment one) entry by
    // entry, as far as both tables reach, and the blocked-flag once.
    void AddMigrationStats(const sczMigrationStats& other);
    // The sum of a table over every richness id.
    static u32 s_Sum(const oxVector<u32>& table);
    // Whether the entry of the richness index exists in the table.
    static bool s_Has(const oxVector<u32>& table, u32 index) { return index < table.size(); }

    // The tables in their saved order.
    oxVector<u32>* GetTable(u32 index);
    const oxVector<u32>* GetTable(u32 index) const { return const_cast<sczMigrationStats*>(this)->GetTable(index); }

    oxVector<u32> m_vNbImmigrantByRichnessIndex;
    oxVector<u32> m_vNbImmigrantTentativesByRichness;
    oxVector<u32> m_vNbEmigrantByRichnessIndex;
    oxVector<u32> m_vFourthTable;
    oxVector<u32> m_vIsCitizenImmigrationStopedByUnemployement;
    oxVector<u32> m_vNbImmigrantTentativesFailedByRichness;
    oxVector<u32> m_vNbZACConstructionStartByRichnessIndex;
    oxVector<u32> m_vNbImmigrantWaitForConstructionFinishByRichnessIndex;
    u32 m_uFlagImmigrationBlocked = 0;
    u32 m_uImmigrationBlockedAccumulator = 0;
};
