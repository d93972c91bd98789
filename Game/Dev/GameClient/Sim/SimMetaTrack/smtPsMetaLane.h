#pragma once
// The pattern-level description of one traffic lane: a chain of pattern
// tracks, each with a direction flag, between two ends that are each a plug
// or a plain junction.
#include "oxVector.h"
#include "oxTypes.h"

class strPsJunction;
class strPsPlug;
class strPsTrack;

class smtPsMetaLane
{
public:
    struct End
    {
        strPsPlug* m_pPlug = nullptr;
        strPsJunction* m_pJunction = nullptr;
    };
    struct TrackEntry
    {
        strPsTrack* m_pTrack = nullptr;
        u8 m_bReversed = 0;
    };

    smtPsMetaLane() = default;
    virtual ~smtPsMetaLane() = default;

    bool SetSingleTrack(strPsTrack* track);
    void ClearTracks() { m_aTracks.clear(); }
    strPsJunction* GetEnd(u32 index) const;
    const TrackEntry* GetFirstEntry() const { return m_aTracks.empty() ? nullptr : &m_aTracks[0]; }
    void Reverse();
    void CopyReversed(oxVector<TrackEntry>& out) const;
    bool TryAbsorb(const smtPsMetaLane& other, const oxVector<smtPsMetaLane*>& lanes);
    void Orient();
    void RegisterWithTracks();

    const End& GetResolvedEnd(u32 index) const { return m_aEnds[index < 2 ? index : 1]; }
    const oxVector<TrackEntry>& GetTracks() const { return m_aTracks; }
    smtPsMetaLane* GetSide(u32 index) const { return index < 2 ? m_apSide[index] : nullptr; }
    void SetSide(u32 index, smtPsMetaLane* lane)
    {
        if (index < 2)
            m_apSide[index] = lane;
    }

    End m_aEnds[2];
    oxVector<TrackEntry> m_aTracks;
    smtPsMetaLane* m_apSide[2] = {nullptr, nullptr};
};
