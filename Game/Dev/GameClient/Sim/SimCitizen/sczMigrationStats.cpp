#include "sczMigrationStats.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

sczMigrationStats::sczMigrationStats() = default;

sczMigrationStats::~sczMigrationStats() = default;

oxVector<u32>* sczMigrationStats::GetTable(u32 index)
{
    oxVector<u32>* tables[E_TABLE_COUNT] = {&m_vNbImmigrantByRichnessIndex,
                                            &m_vNbImmigrantTentativesByRichness,
                                            &m_vNbEmigrantByRichnessIndex,
                                            &m_vFourthTable,
                                            &m_vIsCitizenImmigrationStopedByUnemployement,
                                            &m_vNbImmigrantTentativesFailedByRichness,
                                            &m_vNbZACConstructionStartByRichnessIndex,
                                            &m_vNbImmigrantWaitForConstructionFinishByRichnessIndex};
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
    if (ok && version >= 1)
    {
        oxVector<u8> unused;
        ok = unused.Serialize(stream);
    }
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
