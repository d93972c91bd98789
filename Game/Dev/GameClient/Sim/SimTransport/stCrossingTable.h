#pragma once
// Per section of a line being placed, the sections of other lines it overlaps
// and whether each overlap may become a junction (kind 1) or collides (kind 2);
// and the crossing point the search along the placed line carries.
#include "mmPnt.h"
#include "oxVector.h"
#include "sclSectionVolume.h"

class sclTransportLineShape;
class stCoTransportLine;

struct stCrossingRecord
{
    sclTransportLineShape* m_pShape = nullptr;
    s32 m_iKind = 0;
    sclSectionVolume m_oVolume;
};

struct stCrossingPoint
{
    P3f m_vPoint{0.0f, 0.0f, 0.0f};
    P2f m_vSide{0.0f, 0.0f};
    P2f m_vNormal{0.0f, 0.0f};
    s32 m_iSegment = 0;
    f32 m_fLastT = 0.0f;
    f32 m_fBestT = 0.0f;
    s32 m_iCrossedSegment = 0;
    stCoTransportLine* m_pLine = nullptr;
};

class stCrossingTable
{
public:
    enum : s32
    {
        E_KIND_NONE = 0,
        E_KIND_CROSSING = 1,
        E_KIND_COLLISION = 2,
    };
    using Entry = oxVector<stCrossingRecord>;

    // At least n entries, every one emptied.
    void Prepare(u32 n);
    u32 GetSize() const { return (u32)m_vEntries.size(); }
    Entry& GetEntry(u32 index) { return m_vEntries[index]; }
    const Entry& GetEntry(u32 index) const { return m_vEntries[index]; }
    // Some entry still holds a collision.
    bool AnyCollision() const;

    static void AddCrossing(Entry& entry, sclTransportLineShape* shape, s32 kind, const sclSectionVolume& volume);
    // Drops the records of the shape, and every record whose volume has the
    // same bounds as one of theirs or overlaps one of them.
    static void RemoveCrossings(Entry& entry, const sclTransportLineShape* shape);
    // The highest kind of the shape's records; 0 when it has none.
    static s32 MaxCrossingKind(const Entry& entry, const sclTransportLineShape* shape);
    static bool HasCollision(const Entry& entry);

private:
    oxVector<Entry> m_vEntries;
};
