/*
 * Builds a lane as a chain of pattern tracks. It starts from a single track, grows by taking in
 * lanes that meet it at an unbranched plain junction, and is then turned to run towards larger x.
 * The direction flag of an entry tells which junction of its track comes first, so reversing a
 * chain flips the flags along with the order. Joining and reversing leave the resolved ends as
 * they were, so Orient has to run after the last join.
 */
#include "smtPsMetaLane.h"

#include <algorithm>

#include "strPsJunction.h"
#include "strPsTrack.h"

bool smtPsMetaLane::SetSingleTrack(strPsTrack* track)
{
    m_aTracks.clear();
    m_aTracks.push_back(TrackEntry{track, 0});
    return true;
}

strPsJunction* smtPsMetaLane::GetEnd(u32 index) const
{
    if (m_aTracks.empty() || index > 1)
        return nullptr;
    if (index == 0)
    {
        // A reversed track runs from its junction 1 to its junction 0, so a reversed first track
        // starts the chain at junction 1.
        const TrackEntry& first = m_aTracks.front();
        return first.m_pTrack ? first.m_pTrack->GetJunction(first.m_bReversed ? 1 : 0) : nullptr;
    }
    const TrackEntry& last = m_aTracks.back();
    return last.m_pTrack ? last.m_pTrack->GetJunction(last.m_bReversed ? 0 : 1) : nullptr;
}

void smtPsMetaLane::Reverse()
{
    std::reverse(m_aTracks.begin(), m_aTracks.end());
    for (TrackEntry& entry : m_aTracks)
        entry.m_bReversed = entry.m_bReversed ? 0 : 1;
}

void smtPsMetaLane::CopyReversed(oxVector<TrackEntry>& out) const
{
    out.resize(m_aTracks.size());
    const u32 n = (u32)m_aTracks.size();
    for (u32 i = 0; i < n; ++i)
    {
        out[i] = m_aTracks[n - 1 - i];
        out[i].m_bReversed = out[i].m_bReversed ? 0 : 1;
    }
}

bool smtPsMetaLane::TryAbsorb(const smtPsMetaLane& other, const oxVector<smtPsMetaLane*>& lanes)
{
    for (u32 j = 0; j < 2; ++j)
    {
        // A plug always ends a lane, so no chain is joined across one.
        strPsJunction* meeting = GetEnd(j);
        if (!meeting || meeting->GetPlug())
            continue;
        for (u32 i = 0; i < 2; ++i)
        {
            if (other.GetEnd(i) != meeting)
                continue;
            bool branching = false;
            // With a third lane ending here the continuation would be ambiguous, so the lanes stay
            // apart.
            for (const smtPsMetaLane* third : lanes)
                if (third != this && third != &other && (third->GetEnd(0) == meeting || third->GetEnd(1) == meeting))
                {
                    branching = true;
                    break;
                }
            if (branching)
                continue;
            // The joined chain must run one way throughout. An end meeting a start keeps the other
            // lane's entries as they are; two starts or two ends need them reversed: A to B and C
            // to B become A to B to C.
            oxVector<TrackEntry> inserted;
            if ((j == 0 && i == 1) || (j == 1 && i == 0))
                inserted = other.m_aTracks;
            else
                other.CopyReversed(inserted);
            if (j == 0)
                m_aTracks.insert(m_aTracks.begin(), inserted.begin(), inserted.end());
            else
                m_aTracks.insert(m_aTracks.end(), inserted.begin(), inserted.end());
            return true;
        }
    }
    return false;
}

void smtPsMetaLane::Orient()
{
    strPsJunction* start = GetEnd(0);
    strPsJunction* end = GetEnd(1);
    if (start && end && start->GetLocalPos().x > end->GetLocalPos().x)
        Reverse();
    for (u32 i = 0; i < 2; ++i)
    {
        strPsJunction* junction = GetEnd(i);
        m_aEnds[i] = End{};
        if (!junction)
            continue;
        if (junction->GetPlug())
            m_aEnds[i].m_pPlug = junction->GetPlug();
        else
            m_aEnds[i].m_pJunction = junction;
    }
}

void smtPsMetaLane::RegisterWithTracks()
{
    for (TrackEntry& entry : m_aTracks)
        if (entry.m_pTrack)
            entry.m_pTrack->SetMetaLane(this);
}
