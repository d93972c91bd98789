/*
 * Searches for the cheapest walk over metatracks between positions on connectors and turns it into
 * a list of points. Prepare fills the parameters, and PPSearch seeds an open heap with start
 * labels and expands the cheapest entry until the heap is empty. WalkStep stores each better label
 * on its metatrack and queues it either as open or as a result. FinishWalk then lists the results
 * or follows the predecessor links back from the best one. Labels belong to a search through its
 * stamp, so two searches must not overlap.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "oxLog.h"
#include "smtMetaTrack.h"
#include "smtMetaTrackWalk.h"
#include "stConnectorBase.h"
#include "stPFMetaNode.h"
#include "stPPSearchParams.h"
#include "stPathfinder.h"
#include "strTrackManager.h"

namespace
{
const char* const kWalkModule = "SimTransport";

// Min-heaps of walk entries by cost key. Entries of equal keys leave in the
// order of a binary heap that moves the hole down to a leaf, always to the
// right child unless the left one is cheaper, and sifts the last entry up
// from there; so the walk among several of equal cost is one fixed walk.
void stWalkPush(oxVector<stPathfinder::WalkEntry>& heap, const stPathfinder::WalkEntry& entry)
{
    heap.push_back(entry);
    // Taken after push_back, which may move the storage.
    stPathfinder::WalkEntry* first = heap.data();
    size_t hole = heap.size() - 1;
    while (hole > 0)
    {
        const size_t parent = (hole - 1) / 2;
        if (first[parent].m_uKey <= entry.m_uKey)
            break;
        first[hole] = first[parent];
        hole = parent;
    }
    first[hole] = entry;
}

stPathfinder::WalkEntry stWalkPop(oxVector<stPathfinder::WalkEntry>& heap)
{
    // The heap must not be empty: len below is the size minus one and would wrap.
    stPathfinder::WalkEntry* first = heap.data();
    const stPathfinder::WalkEntry top = first[0];
    const size_t len = heap.size() - 1;
    if (len > 0)
    {
        const stPathfinder::WalkEntry value = first[len];
        size_t hole = 0, child = 0;
        // Example with keys 1, 3, 2, 5: len is 3 and value is 5. The right child 2 moves to the
        // root, the hole goes to index 2, and 5 stays there because its parent 2 is not larger.
        // The result is 2, 3, 5.
        while (child < (len - 1) / 2)
        {
            child = 2 * child + 2;
            child -= first[child].m_uKey > first[child - 1].m_uKey ? 1 : 0;
            first[hole] = first[child];
            hole = child;
        }
        // With an even number of entries left, the last parent has only a left child, which the
        // loop above does not handle. For len 4, parent 1 takes the entry at index 3.
        if ((len & 1) == 0 && child == (len - 2) / 2)
        {
            child = 2 * child + 2;
            first[hole] = first[child - 1];
            hole = child - 1;
        }
        while (hole > 0)
        {
            const size_t parent = (hole - 1) / 2;
            if (first[parent].m_uKey <= value.m_uKey)
                break;
            first[hole] = first[parent];
            hole = parent;
        }
        first[hole] = value;
    }
    heap.pop_back();
    return top;
}

stPathfinder::WalkEntry stWalkEntry(f32 cost, smtMetaTrack* track, u16 index)
{
    stPathfinder::WalkEntry entry;
    entry.m_uKey = stPFOpenEntry::ToKey(cost);
    entry.m_uLabelIndex = index;
    entry.m_pTrack = track;
    return entry;
}

f32 stWalkDistanceSq(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

// The projection of p on segment a-b when it falls strictly inside it.
bool stWalkProjectInside(const P3f& p, const P3f& a, const P3f& b, P3f& out)
{
    const P3f d(b.x - a.x, b.y - a.y, b.z - a.z);
    const f32 lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    // Both ends coincide, so there is no direction to project on and the division below would be
    // by zero.
    if (lengthSq <= 0.0f)
        return false;
    // The fraction of the way from a to b. For a (0,0,0), b (10,0,0) and p (4,3,0) it is 40 / 100
    // = 0.4, which gives the point (4,0,0).
    const f32 t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / lengthSq;
    if (t <= 0.0f || t >= 1.0f)
        return false;
    out = P3f(a.x + d.x * t, a.y + d.y * t, a.z + d.z * t);
    return true;
}

// The projection replaces the point when it lies nearer to the caller's point.
void stWalkTrim(P3f& point, const P3f& neighbour, const P3f& caller)
{
    P3f projected;
    // Cuts off the stretch of the end segment that runs past the caller's point, so the walk does
    // not overshoot and come back.
    if (stWalkProjectInside(caller, point, neighbour, projected) &&
        stWalkDistanceSq(projected, caller) < stWalkDistanceSq(point, caller))
        point = projected;
}
} // namespace

bool stPPSearchParams::Prepare(const P3f* start, const P3f* target, ceEntity* entity, bool trimEnds, bool respectOneWay,
                               u16 vehicle)
{
    stConnectorBase* connector = nullptr;
    // The first connector with this entity is taken. With no entity, no manager or no match the
    // connector stays null and the other Prepare returns false.
    if (const strTrackManager* tracks = strTrackManager::s_FindInstance())
        for (stConnectorBase* candidate : const_cast<strTrackManager*>(tracks)->GetConnectors())
            if (candidate && entity && candidate->GetEntity() == entity)
            {
                connector = candidate;
                break;
            }
    return Prepare(start, target, connector, trimEnds, respectOneWay, vehicle);
}

bool stPPSearchParams::Prepare(const P3f* start, const P3f* target, stConnectorBase* connector, bool trimEnds,
                               bool respectOneWay, u16 vehicle)
{
    SrcConnector = connector;
    DstConnector = connector;
    // The pointers are kept and read again in FinishWalk, so the caller's points must outlive the
    // search.
    StartPosition = start;
    TargetPosition = target;
    stPPPosition from, to;
    // On failure the fields set above are already changed, while the position lists still hold
    // what they had before.
    if (!connector || !start || !target ||
        !connector->FindNearestTrackPosition(*start, vehicle, from.m_pTrack, from.m_uIndex) ||
        !connector->FindNearestTrackPosition(*target, vehicle, to.m_pTrack, to.m_uIndex))
        return false;
    const bool given = vehicle != E_ANY_VEHICLE;
    TrimEnds = trimEnds;
    RespectOneWay = respectOneWay;
    VehicleGiven = given;
    // With E_ANY_VEHICLE the walk starts with vehicle 0 and the allowed list stays empty;
    // otherwise both lists hold just the given vehicle.
    StartVehicles = {given ? (u32)vehicle : 0u};
    AllowedVehicles.clear();
    if (given)
        AllowedVehicles = StartVehicles;
    SrcJunction = {from};
    DstList = {to};
    // DstPositions and Points refer to lists inside this object, so a member-wise copy would still
    // point at the lists of the source.
    DstPositions = &DstList;
    PointList.clear();
    Points = &PointList;
    return true;
}

// Inlined into the search loop, where most of its loads are the same each time.
__attribute__((always_inline)) inline void stPathfinder::WalkStep(smtMetaTrack* track, const smtWalkLabel& label,
                                                                  f32 cost)
{
    stPPSearchParams* params = m_pWalkParams;
    // The first touch in a search clears the connector's tested flag, so no pass over all
    // connectors is needed beforehand.
    if (stConnectorBase* connector = label.m_pConnector)
        if (connector->GetSearchStamp() != m_uStamp)
        {
            connector->SetSearchStamp(m_uStamp);
            connector->SetTested(false);
        }
    const f32 reached = label.m_fCost + cost;
    // A label of the same key held at no more cost keeps its place.
    const u16 heldIndex = track->FindWalkLabel(m_uStamp, label);
    smtWalkLabel* held = heldIndex != smtWalkLabel::E_NO_LABEL ? &track->WalkLabelAt(heldIndex) : nullptr;
    if (held && held->m_fCost <= reached)
        return;
    bool destination = false;
    // Only a listed position on the destination connector ends a walk; other positions on that
    // connector are walked through.
    if (m_bWalkExact && params->DstPositions && label.m_pConnector == params->DstConnector)
    {
        const stPPPosition at{track, label.m_uPositionIndex};
        const oxVector<stPPPosition>& accepted = *params->DstPositions;
        destination = std::find(accepted.begin(), accepted.end(), at) != accepted.end();
    }
    u16 index;
    // The better label overwrites the old one at the same index, so labels that name it as
    // predecessor stay valid. If the cost drops from 12 to 9, a new entry is pushed and the one
    // for 12 is left in its heap.
    if (held)
    {
        *held = label;
        held->m_fCost = reached;
        index = heldIndex;
    }
    else
    {
        smtWalkLabel next = label;
        next.m_fCost = reached;
        index = track->PutWalkLabel(m_uStamp, smtWalkLabel::E_NO_LABEL, next);
    }
    // Overwrites and failed stores count too, so this is an upper bound on the labels held, which
    // the walk back uses as its limit.
    ++m_uWalkStores;
    if (index == smtWalkLabel::E_NO_LABEL)
        return;
    // A destination goes to the results heap only and is not expanded further.
    stWalkPush(destination ? m_vWalkResults : m_vWalkOpen, stWalkEntry(reached, track, index));
}

bool stPathfinder::PPSearch(stPPSearchParams& params)
{
    // One walk at a time, never inside a PFSearch: they share the stamp.
    if (m_pWalkParams || m_pParams)
    {
        OX_ERROR(kWalkModule, "PPSearch: another search is running, this one is refused");
        return false;
    }
    if (!params.SrcConnector || params.SrcJunction.empty())
    {
        OX_ERROR(kWalkModule, "%s", s_szInvalidWalkParams);
        return false;
    }
    m_pWalkParams = &params;
    m_vWalkOpen.clear();
    m_vWalkResults.clear();
    m_uWalkStores = 0;
    // A new stamp sets this search's labels apart from those of earlier searches, so the
    // metatracks need no clearing.
    m_uStamp = ++s_uLastStamp;
    for (const stPPPosition& position : params.SrcJunction)
    {
        if (!position.m_pTrack)
            continue;
        for (u32 vehicle : params.StartVehicles)
        {
            smtWalkLabel label;
            label.m_uVehicle = (u16)vehicle;
            label.m_uPositionIndex = position.m_uIndex;
            label.m_pConnector = params.SrcConnector;
            const u16 index = position.m_pTrack->StoreWalkLabel(m_uStamp, label);
            ++m_uWalkStores;
            // The entry is keyed with cost 0, so a fresh label must have a cost with the same key,
            // or the test after the pop would skip it.
            if (index != smtWalkLabel::E_NO_LABEL)
                stWalkPush(m_vWalkOpen, stWalkEntry(0.0f, position.m_pTrack, index));
        }
    }
    // Without a destination connector no label counts as a destination, so the results stay empty
    // and the search returns false.
    m_bWalkExact = params.DstConnector != nullptr;
    const bool registered = smtMetaTrack::GetPathfinder() == this;
    // The loop does not stop at the first destination, because all results are wanted when no
    // point list is given. With step costs that are not negative it ends even on circular roads,
    // since a label is queued again only at a lower cost.
    while (!m_vWalkOpen.empty())
    {
        const WalkEntry entry = stWalkPop(m_vWalkOpen);
        const smtWalkLabel* label = entry.m_pTrack->GetWalkLabel(m_uStamp, entry.m_uLabelIndex);
        // Skips entries whose label has since become cheaper; the newer entry does the expanding.
        if (!label || stPFOpenEntry::ToKey(label->m_fCost) != entry.m_uKey)
            continue;
        // The metatracks hand their continuations to the registered finder.
        if (!registered)
        {
            entry.m_pTrack->ExpandWalk(m_uStamp, entry.m_uLabelIndex, params.RespectOneWay, params.VehicleGiven);
            continue;
        }
        // Every continuation carries the label's vehicle: it is allowed for all or none.
        const bool allowed = params.AllowsVehicle(label->m_uVehicle);
        entry.m_pTrack->OfferWalkNeighbours(m_uStamp, entry.m_uLabelIndex, params.RespectOneWay, params.VehicleGiven,
                                            [this, allowed](smtMetaTrack* track, const smtWalkLabel& next, f32 cost) {
                                                if (allowed)
                                                    WalkStep(track, next, cost);
                                            });
    }
    const bool found = FinishWalk(params);
    m_pWalkParams = nullptr;
    return found;
}

void stPathfinder::AddWalkCandidate(smtMetaTrack* track, const smtWalkLabel& label, f32 cost)
{
    // Continuations that arrive while no walk is running are dropped. The vehicle is tested here
    // because this route does not pass through the test in PPSearch.
    stPPSearchParams* params = m_pWalkParams;
    if (!params || !track || !params->AllowsVehicle(label.m_uVehicle))
        return;
    WalkStep(track, label, cost);
}

bool stPathfinder::s_WalkBackLabels(smtMetaTrack* track, u16 index, u32 stamp, u32 stored, oxVector<P3f>& out)
{
    // The chain never holds more labels than were stored; a longer one is
    // corrupt (a loop) and stops the walk.
    u32 steps = 0;
    while (track)
    {
        const smtWalkLabel* label = track->GetWalkLabel(stamp, index);
        if (!label)
            break;
        if (++steps > stored)
        {
            OX_ERROR(kWalkModule, "PPSearch: the label chain is longer than the labels stored, the walk back stops");
            return false;
        }
        // Points are added from the destination towards the start. A start label has no
        // predecessor track, which ends the loop.
        out.push_back(track->GetWalkPosition(label->m_uPositionIndex));
        track = label->m_pPredTrack;
        index = label->m_uPredIndex;
    }
    return true;
}

bool stPathfinder::FinishWalk(stPPSearchParams& params)
{
    if (m_vWalkResults.empty())
        return false;
    // With no point list the caller gets every result, cheapest first, appended to whatever
    // ResultList already holds.
    if (!params.Points)
    {
        while (!m_vWalkResults.empty())
        {
            const WalkEntry entry = stWalkPop(m_vWalkResults);
            const f32 cost = stPFOpenEntry::FromKey(entry.m_uKey);
            params.ResultList.push_back({cost, cost, entry.m_pTrack, entry.m_uLabelIndex});
        }
        return true;
    }
    oxVector<P3f>& points = *params.Points;
    points.clear();
    const WalkEntry best = stWalkPop(m_vWalkResults);
    s_WalkBackLabels(best.m_pTrack, best.m_uLabelIndex, m_uStamp, m_uWalkStores, points);
    // The points still run from target to start, so index 0 is the target end and the last index
    // the start end. Trimming needs a neighbour at each end, hence two points.
    if (params.TrimEnds && points.size() >= 2)
    {
        if (params.TargetPosition)
            stWalkTrim(points[0], points[1], *params.TargetPosition);
        if (params.StartPosition)
            stWalkTrim(points[points.size() - 1], points[points.size() - 2], *params.StartPosition);
    }
    // The start is added before the reversal and the target after it. With walk points C, B, A
    // this gives C, B, A, S, then S, A, B, C and at last S, A, B, C, T. The comparisons avoid
    // doubling a point that is already at the end.
    if (params.StartPosition && (points.empty() || !(points.back() == *params.StartPosition)))
        points.push_back(*params.StartPosition);
    std::reverse(points.begin(), points.end());
    if (params.TargetPosition && (points.empty() || !(points.back() == *params.TargetPosition)))
        points.push_back(*params.TargetPosition);
    return true;
}
