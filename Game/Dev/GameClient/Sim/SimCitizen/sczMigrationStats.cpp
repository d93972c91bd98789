/*
 * Keeps eight per-richness tables and two plain numbers, and reaches the tables in one way for
 * every bulk operation: GetTable turns an index into a member, and reset, comparison, saving and
 * adding loop over that index. The index order is therefore also the order in the save. Reset
 * gives the tables their size while AddMigrationStats never resizes them, so a total has to be
 * sized before periods are added to it.
 */
#include "sczMigrationStats.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxStreamIO.h"

MP_IMPLEMENT_PROPERTY_SET(sczMigrationStats)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczMigrationStats, GetIterator)

void sczMigrationStats::s_FillPropertySet(mpPropertySet<sczMigrationStats>& set)
{
    set.AddVariable("NbImmigrantByRichness", &sczMigrationStats::m_vNbImmigrantByRichnessIndex, 0);
    set.AddVariable("NbImmigrantTentativesByRichness", &sczMigrationStats::m_vNbImmigrantTentativesByRichness, 0);
    set.AddVariable("NbEmigrantByRichness", &sczMigrationStats::m_vNbEmigrantByRichnessIndex, 0);
    // The fourth table is reached through the save form and the copy only.
    set.AddVariable("IsCitizenImmigrationStopedByUnemployement",
                    &sczMigrationStats::m_vIsCitizenImmigrationStopedByUnemployement, 0);
    set.AddVariable("NbImmigrantTentativesFailedByRichness",
                    &sczMigrationStats::m_vNbImmigrantTentativesFailedByRichness, 0);
    set.AddVariable("NbZACConstructionStartByRichnessIndex",
                    &sczMigrationStats::m_vNbZACConstructionStartByRichnessIndex, 0);
    set.AddVariable("NbImmigrantWaitForConstructionFinishByRichnessIndex",
                    &sczMigrationStats::m_vNbImmigrantWaitForConstructionFinishByRichnessIndex, 0);
    set.AddVariable("FlagImmigrationBlocked", &sczMigrationStats::m_uFlagImmigrationBlocked, 0);
    set.AddVariable("ImmigrationBlockedAccumulator", &sczMigrationStats::m_uImmigrationBlockedAccumulator, 0);
}

sczMigrationStats::sczMigrationStats() = default;

sczMigrationStats::~sczMigrationStats() = default;

oxVector<u32>* sczMigrationStats::GetTable(u32 index)
{
    // The positions carry meaning: entries 0 to 3 are in every chunk version, 4 to 7 only from
    // version 2, and AddMigrationStats leaves out entry 4 by its number. Reordering them would
    // load old saves into the wrong members.
    oxVector<u32>* tables[E_TABLE_COUNT] = {&m_vNbImmigrantByRichnessIndex,
                                            &m_vNbImmigrantTentativesByRichness,
                                            &m_vNbEmigrantByRichnessIndex,
                                            &m_vFourthTable,
                                            &m_vIsCitizenImmigrationStopedByUnemployement,
                                            &m_vNbImmigrantTentativesFailedByRichness,
                                            &m_vNbZACConstructionStartByRichnessIndex,
                                            &m_vNbImmigrantWaitForConstructionFinishByRichnessIndex};
    // Null marks an index past the end; the loops in this class stay below E_TABLE_COUNT and so
    // dereference the result directly.
    return index < E_TABLE_COUNT ? tables[index] : nullptr;
}

void sczMigrationStats::Reset(u32 richnessCount)
{
    for (u32 i = 0; i < E_TABLE_COUNT; ++i)
        GetTable(i)->assign(richnessCount, 0u);
    m_uFlagImmigrationBlocked = 0;
}

bool sczMigrationStats::operator==(const sczMigrationStats& other) const
{
    // Unlike the addition, the comparison also covers the unemployment table and, below, the
    // accumulator.
    for (u32 i = 0; i < E_TABLE_COUNT; ++i)
        if (*GetTable(i) != *other.GetTable(i))
            return false;
    return m_uFlagImmigrationBlocked == other.m_uFlagImmigrationBlocked &&
           m_uImmigrationBlockedAccumulator == other.m_uImmigrationBlockedAccumulator;
}

bool sczMigrationStats::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool ok = true;
    for (u32 i = 0; ok && i < 4; ++i)
        ok = GetTable(i)->Serialize(stream);
    // From version 1 a byte list sits between the two groups of tables. No member keeps it, but it
    // has to pass through the stream so that the tables behind it are read from the right place; a
    // save writes it empty.
    if (ok && version >= 1)
    {
        oxVector<u8> unused;
        ok = unused.Serialize(stream);
    }
    // For a version 0 or 1 chunk the last four tables and both numbers are not touched and keep
    // what they held before the load.
    if (ok && version >= 2)
    {
        for (u32 i = 4; ok && i < E_TABLE_COUNT; ++i)
            ok = GetTable(i)->Serialize(stream);
        ok = ok && stream.SerializeU32(m_uFlagImmigrationBlocked) == 1 &&
             stream.SerializeU32(m_uImmigrationBlockedAccumulator) == 1;
    }
    if (!ok)
        OX_ERROR("SIMCITIZEN", "sczMigrationStats::Serialize : the statistics chunk (version %d) is unreadable",
                 (s32)version);
    return ok;
}

void sczMigrationStats::AddMigrationStats(const sczMigrationStats& other)
{
    for (u32 i = 0; i < E_TABLE_COUNT; ++i)
    {
        if (i == 4) // IsCitizenImmigrationStopedByUnemployement is not a count
            continue;
        oxVector<u32>& mine = *GetTable(i);
        const oxVector<u32>& theirs = *other.GetTable(i);
        // Only entries present in both tables are added: with 3 entries here and 5 in the other,
        // entries 0 to 2 are summed and the other's last two are left out.
        const size_t n = mine.size() < theirs.size() ? mine.size() : theirs.size();
        for (size_t k = 0; k < n; ++k)
            mine[k] += theirs[k];
    }
    // The flag is summed like a count, so it can exceed 1 in a total; the accumulator is not
    // carried over.
    m_uFlagImmigrationBlocked += other.m_uFlagImmigrationBlocked;
}

u32 sczMigrationStats::s_Sum(const oxVector<u32>& table)
{
    // An empty table gives 0; a sum past 4294967295 wraps around.
    u32 total = 0;
    for (u32 value : table)
        total += value;
    return total;
}
