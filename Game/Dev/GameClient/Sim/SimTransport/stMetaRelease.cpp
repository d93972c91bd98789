#include "stMetaRelease.h"

#include <algorithm>
#include <unordered_set>

#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoTransportRoutePortal.h"
#include "stPath.h"
#include "stRouteLane.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"

namespace
{
using JunctionSet = std::unordered_set<const smtMetaJunction*>;
using TrackSet = std::unordered_set<const smtMetaTrack*>;

// The paths to tell, once each, in the order they are met (the order decides nothing but must
// not depend on addresses): those on the tracks, those on every track ending at or holding one
// of the junctions, the riders of their route lanes, and the broken paths that name a junction
// (their kept nodes may be reached by no track of theirs any more).
class Candidates
{
public:
    void AddTrack(const smtMetaTrack* track)
    {
        if (!track)
            return;
        for (stPath* path : track->GetPaths())
            Add(path);
    }
    void AddJunction(const smtMetaJunction* junction)
    {
        if (!junction)
            return;
        for (const smtMetaTrack* track : junction->GetLanes())
            AddTrack(track);
        if (junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
            AddTrack(static_cast<const strJunctionTraffic*>(junction)->GetMetaTrack());
    }
    template <class Test>
    void AddRidersAndBroken(const Test& names)
    {
        for (size_t i = 0; i < m_vPaths.size(); ++i)
            AddTrack(m_vPaths[i]->GetRouteLane());
        for (stPath* path : stPath::s_GetBrokenPaths())
            if (names(*path))
                Add(path);
    }
    const oxVector<stPath*>& Get() const { return m_vPaths; }

private:
    void Add(stPath* path)
    {
        if (path && m_Seen.insert(path).second)
            m_vPaths.push_back(path);
    }
    std::unordered_set<const stPath*> m_Seen;
    oxVector<stPath*> m_vPaths;
};

void ForgetLive(stPath* path)
{
    if (smtMetaTrack::PathForgetter* forgetter = smtMetaTrack::GetPathForgetter())
        forgetter->ForgetPath(path);
}

// A line's leg cleared: its line is dirty (inactive) until its legs are routed again.
void TellRoutes(stPath* path)
{
    if (!path->GetRouteLane())
        return;
    if (stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance())
        routes->OnPathCleared(path, oxVector<stPath*>());
}

// Stops and portals let go of a halting point that goes.
void ReleaseStopsAt(const smtMetaJunction* junction)
{
    if (!junction || !junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY))
        return;
    const auto* sideway = static_cast<const strJunctionTrafficSideway*>(junction);
    for (void* list : oxVector<void*>(sideway->GetStopLists()))
        if (list)
            static_cast<stRouteStop*>(list)->ForgetMetaJunction(junction);
    if (void* portal = sideway->GetPortal())
        static_cast<stCoTransportRoutePortal*>(portal)->ForgetMetaJunction(junction);
}
} // namespace

void stMetaRelease::s_Release(const oxVector<smtMetaJunction*>& junctions, const oxVector<smtMetaTrack*>& tracks,
                              const oxVector<smtMetaTrack*>& search)
{
    JunctionSet doomedJunctions;
    for (const smtMetaJunction* junction : junctions)
        if (junction)
            doomedJunctions.insert(junction);
    TrackSet doomedTracks;
    for (const smtMetaTrack* track : tracks)
        if (track)
            doomedTracks.insert(track);
    if (doomedJunctions.empty() && doomedTracks.empty())
        return;
    auto junctionGoes = [&](const smtMetaJunction* j) { return j && doomedJunctions.count(j) != 0; };

    Candidates candidates;
    for (const smtMetaTrack* track : tracks)
        candidates.AddTrack(track);
    for (const smtMetaJunction* junction : junctions)
        candidates.AddJunction(junction);
    for (const smtMetaTrack* track : search)
        candidates.AddTrack(track);
    candidates.AddRidersAndBroken([&](const stPath& path) { return path.NamesAnyJunction(junctionGoes); });

    for (stPath* path : candidates.Get())
    {
        ForgetLive(path);
        if (junctionGoes(path->GetSource()) || junctionGoes(path->GetDestination()))
        {
            // No repair can lead to an end that goes: the path is found again from its owner.
            TellRoutes(path);
            path->Clear(nullptr, false, false);
            continue;
        }
        oxVector<smtMetaTrack*> cuts;
        const oxVector<stPathNode2>& nodes = path->GetNodeList();
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            smtMetaTrack* track = nodes[i].m_pMetaTrack;
            if (!track || std::find(cuts.begin(), cuts.end(), track) != cuts.end())
                continue;
            const bool nextGoes = i + 1 < nodes.size() && junctionGoes(nodes[i + 1].m_pJunction);
            if (doomedTracks.count(track) != 0 || junctionGoes(nodes[i].m_pJunction) || nextGoes)
                cuts.push_back(track);
        }
        if (!cuts.empty())
            TellRoutes(path);
        for (smtMetaTrack* track : cuts)
            path->Clear(track, false, false);
        path->ForgetJunctions(junctionGoes);
    }

    for (const smtMetaJunction* junction : junctions)
    {
        ReleaseStopsAt(junction);
        // A point along another connector's metatrack leaves it.
        if (junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
            if (smtMetaTrack* along = static_cast<const strJunctionTraffic*>(junction)->GetMetaTrack())
                if (doomedTracks.count(along) == 0)
                    along->RemoveIntermediate(const_cast<smtMetaJunction*>(junction));
    }
    // Points of other connectors along a metatrack that goes no longer stand on it.
    for (smtMetaTrack* track : tracks)
        if (track)
            for (smtMetaJunction* point : oxVector<smtMetaJunction*>(track->GetIntermediates()))
                if (point && !junctionGoes(point) && point->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
                    if (auto* traffic = static_cast<strJunctionTraffic*>(point); traffic->GetMetaTrack() == track)
                        traffic->SetMetaTrack(nullptr);
}

void stMetaRelease::s_Replace(smtMetaJunction* old, smtMetaJunction* replacement)
{
    if (!old || old == replacement)
        return;
    Candidates candidates;
    candidates.AddJunction(old);
    candidates.AddJunction(replacement);
    candidates.AddRidersAndBroken([old](const stPath& path) { return path.NamesJunction(old); });
    for (stPath* path : candidates.Get())
        path->ReplaceJunction(old, replacement);
    ReleaseStopsAt(old);
}
