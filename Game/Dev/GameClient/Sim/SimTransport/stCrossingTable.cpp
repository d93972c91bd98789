/*
 * Collects overlap records in per-index lists that are emptied and reused between runs, and
 * reduces them on request to a collision flag or a shape's highest kind.
 */
#include "stCrossingTable.h"

#include <algorithm>

void stCrossingTable::Prepare(u32 n)
{
    // The table grows but does not shrink here, so GetSize can exceed n. Entries past n are
    // emptied too, which keeps records of a larger earlier run out of AnyCollision.
    if (m_vEntries.size() < n)
        m_vEntries.resize(n);
    for (Entry& entry : m_vEntries)
        entry.clear();
}

bool stCrossingTable::AnyCollision() const
{
    return std::any_of(m_vEntries.begin(), m_vEntries.end(), [](const Entry& e) { return HasCollision(e); });
}

void stCrossingTable::AddCrossing(Entry& entry, sclTransportLineShape* shape, s32 kind, const sclSectionVolume& volume)
{
    stCrossingRecord record;
    record.m_pShape = shape;
    record.m_iKind = kind;
    record.m_oVolume = volume;
    entry.push_back(record);
}

void stCrossingTable::RemoveCrossings(Entry& entry, const sclTransportLineShape* shape)
{
    // The shape's volumes are gathered first because a record of another shape may stand before
    // the one it overlaps. A record that overlaps just a dropped record of another shape stays,
    // and a shape without records removes nothing.
    oxVector<sclSectionVolume> volumes;
    for (const stCrossingRecord& record : entry)
        if (record.m_pShape == shape)
            volumes.push_back(record.m_oVolume);
    auto sameBounds = [](const mmAABB& a, const mmAABB& b) { return a.p0 == b.p0 && a.p1 == b.p1; };
    auto matches = [&](const stCrossingRecord& record) {
        if (record.m_pShape == shape)
            return true;
        for (const sclSectionVolume& volume : volumes)
            if (sameBounds(record.m_oVolume.GetBounds(), volume.GetBounds()) ||
                record.m_oVolume.Intersects(volume, nullptr))
                return true;
        return false;
    };
    entry.erase(std::remove_if(entry.begin(), entry.end(), matches), entry.end());
}

s32 stCrossingTable::MaxCrossingKind(const Entry& entry, const sclTransportLineShape* shape)
{
    s32 kind = E_KIND_NONE;
    for (const stCrossingRecord& record : entry)
        if (record.m_pShape == shape)
            kind = std::max(kind, record.m_iKind);
    return kind;
}

bool stCrossingTable::HasCollision(const Entry& entry)
{
    return std::any_of(entry.begin(), entry.end(),
                       [](const stCrossingRecord& r) { return r.m_iKind == E_KIND_COLLISION; });
}
