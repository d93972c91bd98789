// The parts of the domain chunk that hold the resource records, the path
// records, the connector selection counts and the categories.
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesNewManagerTourist.h"
#include "strTrackTypes.h"

namespace
{
// A count of entries of at least size bytes each that the stream can hold.
bool PesStoredCountFits(oxStreamIO& stream, u64 count, u32 size, const char* what)
{
    // The value 0xFFFFFFFF is taken as an unknown length and lets any count pass. Dividing the
    // bytes left, rather than multiplying the count, cannot overflow: 100 bytes at 8 per entry
    // allow 12 entries.
    const u32 left = stream.GetBytesLeft();
    if (left == 0xFFFFFFFFu || count <= left / size)
        return true;
    OX_ERROR("PluginEngineSim", "pesNewManagerTourist::SceneSerialize : %llu %s, more than the chunk holds",
             (unsigned long long)count, what);
    return false;
}
} // namespace

// Handles one part per call, chosen by m_uStoredPart, which must be set beforehand. Chunks before
// version 7 have no categories, so part 3 succeeds there without touching the stream.
bool pesNewManagerTourist::SerializeResourcesAndPaths(oxStreamIO& stream, cbSave* save, u16 version)
{
    switch (m_uStoredPart)
    {
    case 0:
        return SerializeResources(stream);
    case 1:
        return SerializePathLevels(stream, save);
    case 2:
        return SerializeSelectionCounts(stream, save);
    case 3:
        return version < 7 || SerializeCategories(stream);
    default:
        return false;
    }
}

void pesNewManagerTourist::OnBuildingOpenChanged()
{
    ++m_uOpenChanges;
    ClearPaths();
}

// Clears the records in place; the number of levels and of records per level stays.
void pesNewManagerTourist::ClearPaths()
{
    for (std::vector<gtbDomainPath>& level : m_vPathLevels)
        for (gtbDomainPath& record : level)
            record.Clear();
}

// Stream order is the number of levels, then the record count of each level, then the records
// level by level. Loading must size the levels from the counts before the first record is read. A
// failure while loading returns false and leaves the levels partly filled.
bool pesNewManagerTourist::SerializePathLevels(oxStreamIO& stream, cbSave* save)
{
    const bool reading = stream.IsLoading();
    u32 levels = (u32)m_vPathLevels.size();
    if (stream.SerializeU32(levels) != 1 || (reading && !PesStoredCountFits(stream, levels, 4, "path levels")))
        return false;
    if (reading)
    {
        m_vPathLevels.clear();
        m_vPathLevels.resize(levels);
    }
    // A running total in 64 bits: the counts are checked together against the bytes left, so
    // several levels that would fit singly cannot pass when their sum does not.
    u64 records = 0;
    for (std::vector<gtbDomainPath>& level : m_vPathLevels)
    {
        u32 count = (u32)level.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        records += count;
        // Every record takes at least four bytes.
        if (reading && !PesStoredCountFits(stream, records, 4, "path records"))
            return false;
        if (reading)
            level.resize(count);
    }
    for (std::vector<gtbDomainPath>& level : m_vPathLevels)
        for (gtbDomainPath& record : level)
            if (!record.Serialize(stream, save))
                return false;
    return true;
}

// An entry takes at least 8 bytes, a connector reference and a u32 count, which is the size the
// check on loading uses.
bool pesNewManagerTourist::SerializeSelectionCounts(oxStreamIO& stream, cbSave* save)
{
    const bool reading = stream.IsLoading();
    u32 count = (u32)m_vSelectionCounts.size();
    if (stream.SerializeU32(count) != 1 || (reading && !PesStoredCountFits(stream, count, 8, "connector selections")))
        return false;
    if (reading)
        m_vSelectionCounts.assign(count, {nullptr, 0u});
    for (auto& entry : m_vSelectionCounts)
    {
        if (save)
            save->SerializePointer(entry.first, strESaveTag_CONNECTOR);
        else
        {
            // Without a save object a zero u32 stands in the connector's place, keeping the
            // entry's layout. Loading then yields a null connector; writing leaves the one in
            // memory alone.
            u32 none = 0;
            if (stream.SerializeU32(none) != 1)
                return false;
            entry.first = reading ? nullptr : entry.first;
        }
        if (stream.SerializeU32(entry.second) != 1)
            return false;
    }
    return true;
}
