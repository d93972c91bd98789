// What a connector asks of the metatracks it owns.
#include <algorithm>

#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "strJunctionTraffic.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stMetaRelease.h"
#include "stPath.h"
#include "strTrackManager.h"

// The steps run in a fixed order. Holders are released while both lists are intact, then plugs
// drop their pointers, then junctions are freed, and metatracks come last. ReleaseLanes therefore
// still meets live metatracks when each junction lets go of them.
void stConnectorBase::DeleteMetaObjects()
{
    // Whatever holds them lets go while they are still whole.
    stMetaRelease::s_Release(m_vpMetaJunctions, m_vpMetaTracks);
    // A plug must not keep a metajunction that is freed here.
    for (u32 i = 0; i < GetPlugCount(); ++i)
    {
        stConnectorPlug* plug = GetPlug(i);
        // A plug may hold a metajunction that another connector owns, so the pointer is looked up
        // in this connector's own list and cleared only on a match.
        smtMetaJunction* held = plug ? plug->GetMetaJunction() : nullptr;
        if (!held)
            continue;
        for (const smtMetaJunction* owned : m_vpMetaJunctions)
            if (owned == held)
            {
                plug->SetMetaJunction(nullptr);
                break;
            }
    }
    // Another connector's metatrack merged into a junction freed here must
    // not keep pointing at it.
    for (smtMetaJunction*& junction : m_vpMetaJunctions)
    {
        if (!junction)
            continue;
        junction->ReleaseLanes();
        delete junction;
        // The slot is nulled at once, so anything that walks the list while later entries are
        // being deleted meets null and not a freed pointer.
        junction = nullptr;
    }
    m_vpMetaJunctions.clear();
    for (smtMetaTrack*& track : m_vpMetaTracks)
    {
        if (!track)
            continue;
        track->Clear();
        delete track;
        track = nullptr;
    }
    m_vpMetaTracks.clear();
}

// The match is directional: a metatrack running from B to A is not found when asked for A to B.
// With several matches the first in the list wins.
smtMetaTrack* stConnectorBase::FindMetaTrack(const smtMetaJunction* start, const smtMetaJunction* end) const
{
    for (smtMetaTrack* track : m_vpMetaTracks)
        if (track && track->GetEnd(0) == start && track->GetEnd(1) == end)
            return track;
    return nullptr;
}

f32 stConnectorBase::GetMaxOccupancy(f32& jamRatio, u16 vehicleType)
{
    return s_MostJammedLoad(m_vpMetaTracks, jamRatio, vehicleType);
}

// Metatracks compete by load divided by jam ratio, but the winner's plain load is returned and its
// ratio goes out beside it. With loads 0.6 at ratio 0.5 and 0.9 at ratio 1.0, the quotients are
// 1.2 and 0.9, so the result is 0.6 with jamRatio 0.5. Without a competing track the result is 0
// with jamRatio 1.
f32 stConnectorBase::s_MostJammedLoad(const oxVector<smtMetaTrack*>& tracks, f32& jamRatio, u16 vehicleType)
{
    jamRatio = 1.0f;
    f32 result = 0.0f;
    // Starting below zero lets a track with no load still win and hand out its own ratio. On a tie
    // the earlier track stays.
    f32 best = -1.0f;
    for (smtMetaTrack* track : tracks)
    {
        if (!track)
            continue;
        f32 ratio = 1.0f;
        const f32 load = track->GetMaxLoadRatio(ratio, vehicleType);
        // A jam ratio of 0 or below would divide by nothing: such a track
        // does not compete.
        if (ratio <= 0.0f)
            continue;
        if (load / ratio > best)
        {
            best = load / ratio;
            result = load;
            jamRatio = ratio;
        }
    }
    return result;
}

// Only metatracks of other connectors are invalidated; this connector's own tracks at the junction
// are left as they are.
void stConnectorBase::RefreshPlugMetaTracks(stConnectorPlug* plug)
{
    smtMetaJunction* junction = plug ? plug->GetMetaJunction() : nullptr;
    if (!junction)
        return;
    // The loop runs over a copy, so a change to the junction's lane list during invalidation
    // cannot upset the iteration.
    const oxVector<smtMetaTrack*> lanes = junction->GetLanes();
    for (smtMetaTrack* track : lanes)
        if (track && track->GetOwner() != this)
            track->InvalidatePathsAt(junction);
    // A sideway metajunction sits on a metatrack of its own.
    if (junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
    {
        smtMetaTrack* own = static_cast<strJunctionTraffic*>(junction)->GetMetaTrack();
        if (own && own->GetOwner() != this)
            own->InvalidatePathsAt(junction);
    }
}

void stConnectorBase::ResetMetaTracks(bool notify)
{
    for (smtMetaTrack* track : m_vpMetaTracks)
        if (track)
            track->ClearPaths(notify);
}

void stConnectorBase::CollectPaths(oxVector<stPath*>& paths) const
{
    for (const smtMetaTrack* track : m_vpMetaTracks)
        if (track)
            track->CollectPaths(paths);
}

// Unlike s_MostJammedLoad, this compares plain loads and ignores the ratio when choosing. Lanes
// with 0.6 at ratio 0.5 and 0.9 at ratio 1.0 give 0.9 with ratio 1.0. With no lanes both the load
// and the ratio are 0.
f32 stConnectorBase::GetMaxLaneOccupancy(f32* jamRatio, u16 vehicleType) const
{
    f32 best = 0.0f;
    f32 bestRatio = 0.0f;
    bool any = false;
    for (const smtMetaTrack* track : m_vpMetaTracks)
    {
        if (!track)
            continue;
        for (u32 lane = 0; lane < track->GetLaneCount(); ++lane)
        {
            f32 ratio = 1.0f;
            const f32 load = track->GetLaneLoad(lane, &ratio, vehicleType);
            // The flag makes the first lane win whatever its load, so the ratio handed out comes
            // from a real lane even when every load is 0.
            if (!any || load > best)
            {
                best = load;
                bestRatio = ratio;
                any = true;
            }
        }
    }
    if (jamRatio)
        *jamRatio = bestRatio;
    return best;
}

// The first metatrack that knows the lane in this section answers. An index below zero means not
// found, and a null track counts the same; if none knows it, the result is 0 with jamRatio 1.
f32 stConnectorBase::GetLaneOccupancy(const smtPsMetaLane* lane, u32 section, f32& jamRatio) const
{
    jamRatio = 1.0f;
    for (const smtMetaTrack* track : m_vpMetaTracks)
    {
        const s32 index = track ? track->FindLaneIndex(lane, section) : -1;
        if (index >= 0)
            return track->GetLaneOccupancy((u32)index, &jamRatio);
    }
    return 0.0f;
}

void stConnectorBase::GetLaneEndLoads(const smtPsMetaLane* lane, u32 section, const P2f& fractions, f32& startLoad,
                                      f32& endLoad, f32& jamRatio) const
{
    startLoad = 0.0f;
    endLoad = 0.0f;
    jamRatio = 1.0f;
    for (const smtMetaTrack* track : m_vpMetaTracks)
    {
        const s32 index = track ? track->FindLaneIndex(lane, section) : -1;
        if (index >= 0)
        {
            // The x fraction belongs to the start load and the y fraction to the end load; the
            // array order carries that pairing through the call.
            const f32 along[2] = {fractions.x, fractions.y};
            f32 loads[2] = {0.0f, 0.0f};
            track->GetLaneEndLoads((u32)index, section, along, loads, jamRatio);
            startLoad = loads[0];
            endLoad = loads[1];
            return;
        }
    }
}

// Callers must go on with the returned pointer. It is the old junction when that is null, already
// has the class or no replacement could be made; otherwise the old one has been deleted.
smtMetaJunction* stConnectorBase::ChangeMetaJunctionClass(smtMetaJunction* junction, strEJunctionClassType classType)
{
    if (!junction || junction->GetClassType() == (s32)classType)
        return junction;
    smtMetaJunction* replacement = strTrackManager::CreateMetaJunction((s32)classType);
    if (!replacement)
        return junction;
    replacement->Init(junction->GetReference(), junction->GetIndex(), this);
    // Only a junction whose index marks it as sitting at a plug is held by one, so only then is
    // the plug redirected.
    if (junction->GetIndex() == smtMetaJunction::E_AT_PLUG)
        if (stConnectorPlug* plug = junction->GetPlug())
            plug->SetMetaJunction(replacement);
    m_vpMetaJunctions.push_back(replacement);
    const oxVector<smtMetaTrack*> lanes = junction->GetLanes();
    for (smtMetaTrack* track : lanes)
    {
        if (!track)
            continue;
        // Both ends are tested without stopping at the first, because a metatrack may start and
        // finish at the same junction.
        for (u32 end = 0; end < 2; ++end)
            if (track->GetEnd(end) == junction)
                track->SetEnd(end, replacement);
        replacement->AddLane(track);
    }
    // Other holders are switched while the old junction still exists and the replacement already
    // has its lanes. The old one then leaves the list and drops its lanes before the delete, since
    // those metatracks live on.
    stMetaRelease::s_Replace(junction, replacement);
    RemoveMetaJunction(junction);
    junction->ClearLanes();
    delete junction;
    return replacement;
}

// Matches are appended and out is not cleared first. The extra connector may be missing from the
// manager's list; it is searched separately only in that case, so its tracks are not listed twice.
void strTrackManager::CollectMetaTracksOfPath(const stPath* path, const stConnectorBase* extra,
                                              oxVector<smtMetaTrack*>& out) const
{
    auto collect = [&](const stConnectorBase* connector) {
        for (smtMetaTrack* track : connector->GetMetaTracks())
            if (track && track->HasPath(path))
                out.push_back(track);
    };
    bool extraListed = false;
    for (const stConnectorBase* connector : m_vpConnector)
    {
        if (!connector)
            continue;
        extraListed = extraListed || connector == extra;
        collect(connector);
    }
    if (extra && !extraListed)
        collect(extra);
}

bool stConnectorBase::FindNearestTrackPosition(const P3f& point, u16 vehicle, smtMetaTrack*& track, u16& index) const
{
    track = nullptr;
    index = 0;
    f32 best = 0.0f;
    for (smtMetaTrack* candidate : m_vpMetaTracks)
    {
        // The vehicle value 0xFFFF switches the filter off and admits every metatrack.
        if (!candidate || (vehicle != 0xFFFF && !candidate->HasLaneForVehicle(vehicle)))
            continue;
        candidate->RefreshWalkPositions();
        // The walk positions are refreshed before they are counted. The cap keeps k at 65534 or
        // less, so the cast to u16 below loses nothing.
        const u32 count = std::min<u32>(candidate->GetWalkPositionCount(), 0xFFFFu);
        for (u32 k = 0; k < count; ++k)
        {
            const P3f at = candidate->GetWalkPosition(k);
            const f32 dx = at.x - point.x, dy = at.y - point.y, dz = at.z - point.z;
            const f32 distance = dx * dx + dy * dy + dz * dz;
            // Until a track is set, best holds no real distance, so the first position is taken
            // unconditionally. Distances stay squared, which gives the same order without a square
            // root.
            if (!track || distance < best)
            {
                best = distance;
                track = candidate;
                index = (u16)k;
            }
        }
    }
    return track != nullptr;
}
