/*
 * Prices crossings for the path search, books chosen paths onto lanes and converts between plane
 * positions and distances along the metatrack. In a search, ExpandSearch turns the departure
 * junction into a distance and a lane mask, and the path finder prices each reachable junction and
 * takes the candidates. AddPath then counts each step on one lane and lists the path once, and
 * RemovePath gives the counts back. Travel direction is not stored but read from two GetDistanceOf
 * results, so junction distances have to be right before paths are registered. Changes to ends,
 * lanes and intermediates touch smtGraphGeneration, so that data read under an older generation
 * can be told apart.
 */
#include "smtMetaTrack.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "mmPnt.h"
#include "smtMetaJunction.h"
#include "smtPsMetaLane.h"
#include "stConnectorBase.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "strPsJunction.h"
#include "strTrackTypes.h"
#include "stPFCrossingCost.h"
#include "stPFMetaValue.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stPathfinder.h"
#include "strJunctionTraffic.h"

// Shared by all metatracks and not owned by them. While it is null, ExpandSearch returns without
// offering anything.
stPathfinder* smtMetaTrack::s_pPathfinder = nullptr;

void smtMetaTrackLineSections::GetSectionSides(u32 section, P2f& startSide, P2f& endSide) const
{
    P3f start, end;
    // Zero stays the answer when the section has no segment or no length in the plane, so a caller
    // can't rely on a unit vector here.
    startSide = P2f(0.0f, 0.0f);
    if (GetSectionSegment(section, start, end))
    {
        const f32 dx = end.x - start.x, dy = end.y - start.y;
        const f32 length = std::sqrt(dx * dx + dy * dy);
        // Turns the direction a quarter left and scales it to unit length: a segment running (3,
        // 4) has length 5 and gives (-0.8, 0.6).
        if (length > 0.0f)
            startSide = P2f(-dy / length, dx / length);
    }
    endSide = startSide;
}

smtMetaTrack::~smtMetaTrack() { smtGraphGeneration::Touch(); }

// Drops the ends and lanes only. Intermediates, registered paths, the step count, the length and
// the owner keep their values.
void smtMetaTrack::Clear()
{
    m_apEnd[0] = m_apEnd[1] = nullptr;
    for (smtMetaLane& lane : m_aLanes)
        lane.Clear();
    m_aLanes.clear();
    smtGraphGeneration::Touch();
}

// A lane's position in m_aLanes is its index for the lane functions and its bit in the lane masks,
// so the order of the calls matters.
bool smtMetaTrack::AddLane(smtPsMetaLane* prototype, u32 startSection)
{
    m_aLanes.emplace_back();
    m_aLanes.back().AddPrototype(prototype, startSection);
    smtGraphGeneration::Touch();
    return true;
}

s32 smtMetaTrack::FindLaneIndex(const smtPsMetaLane* prototype, u32 section) const
{
    for (u32 i = 0; i < m_aLanes.size(); ++i)
        if (m_aLanes[i].IsPrototypeAt(prototype, section))
            return (s32)i;
    return -1;
}

void smtMetaTrack::AddIntermediate(smtMetaJunction* junction)
{
    if (!junction)
        return;
    // A junction that is already listed is not added twice, but the list is still sorted again
    // below, which picks up a distance changed since the last call.
    if (std::find(m_aIntermediates.begin(), m_aIntermediates.end(), junction) == m_aIntermediates.end())
        m_aIntermediates.push_back(junction);
    smtGraphGeneration::Touch();
    // Keeps the intermediates ordered from start to end. Junctions at equal distances stay in the
    // order they were added.
    std::stable_sort(
        m_aIntermediates.begin(), m_aIntermediates.end(),
        [this](const smtMetaJunction* a, const smtMetaJunction* b) { return GetDistanceOf(a) < GetDistanceOf(b); });
}

void smtMetaTrack::RemoveIntermediate(smtMetaJunction* junction)
{
    auto it = std::find(m_aIntermediates.begin(), m_aIntermediates.end(), junction);
    if (it != m_aIntermediates.end())
        m_aIntermediates.erase(it);
    smtGraphGeneration::Touch();
}

f32 smtMetaTrack::GetDistanceOf(const smtMetaJunction* junction) const
{
    if (!junction)
        return 0.0f;
    // The end first: on a loop both ends are one junction and the far end wins.
    if (junction == m_apEnd[1])
        return m_fLength;
    if (junction == m_apEnd[0])
        return 0.0f;
    // A traffic point has a distance of its own, which counts only when the point lies on this
    // metatrack.
    if (junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
    {
        const strJunctionTraffic* point = static_cast<const strJunctionTraffic*>(junction);
        if (point->GetMetaTrack() == this)
            return point->GetDistance();
    }
    // A junction-point end stands for the junctions linked to it.
    for (u32 end = 0; end < 2; ++end)
    {
        const smtMetaJunction* holder = m_apEnd[end];
        if (holder && holder->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY) &&
            static_cast<const strJunctionTrafficSideway*>(holder)->IsLinkedTo(junction))
            return end == 0 ? 0.0f : m_fLength;
    }
    // An unrelated junction gets the same answer as the start, so a result of zero doesn't prove
    // that the junction belongs here.
    return 0.0f;
}

bool smtMetaTrack::GetDeparture(const smtMetaJunction* from, f32& distance, u32& laneMask) const
{
    // All bits set means no restriction on lanes, which is what a departure from an end gets.
    laneMask = 0xFFFFFFFFu;
    // The start is tested first, the reverse of GetDistanceOf: on a loop, a departure leaves from
    // distance 0 while GetDistanceOf reports the full length.
    if (from == m_apEnd[0])
    {
        distance = 0.0f;
        return true;
    }
    if (from == m_apEnd[1])
    {
        distance = m_fLength;
        return true;
    }
    // Anything other than an end or a traffic point can't be departed from. On this return
    // distance is left unwritten.
    if (!from || !from->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
        return false;
    const strJunctionTraffic* point = static_cast<const strJunctionTraffic*>(from);
    distance = point->GetDistance();
    laneMask = point->GetLaneMask();
    return true;
}

void smtMetaTrack::ExpandSearch(smtMetaJunction* from, u16 labelIndex)
{
    stPathfinder* pathfinder = s_pPathfinder;
    if (!pathfinder || !from)
        return;
    const stPFMetaValue* label = from->GetLabel(labelIndex);
    // A label is continued only while its sub key is E_NO_ROUTE and at least one lane carries its
    // vehicle.
    if (!label || label->m_uSubKey != stPFMetaValue::E_NO_ROUTE || !HasLaneForVehicle(label->m_uVehicle))
        return;
    f32 fromDistance = 0.0f;
    u32 laneMask = 0xFFFFFFFFu;
    if (!GetDeparture(from, fromDistance, laneMask))
        return;

    // Each candidate starts as a copy of the label with its predecessor set to this junction and
    // label index, so a finished route can be followed backwards.
    stPFMetaValue next = *label;
    next.m_uPredIndex = labelIndex;
    next.m_pPredJunction = from;
    next.m_pTrack = this;
    // Copied out so that the loops don't read through label again once AddCandidate has been
    // called.
    const u16 vehicle = label->m_uVehicle;

    for (u32 i = 0; i < 2; ++i)
    {
        smtMetaJunction* end = m_apEnd[i];
        // The junction being left is no target. On a loop both ends equal from, so neither is
        // offered.
        if (!end || end == from)
            continue;
        const f32 toDistance = i == 0 ? 0.0f : m_fLength;
        const u32 loops = pathfinder->CountOnChain(this, end, next);
        stPFCrossingCost crossing;
        if (pathfinder->GetCrossingCost(this, fromDistance, toDistance, vehicle, true, loops, laneMask, crossing))
            pathfinder->AddCandidate(end, next, crossing, false);
    }
    // The points along the way are offered only if the path finder accepts this metatrack's flags;
    // the ends above are offered regardless.
    if (!pathfinder->TestTrackMask(m_uFlags))
        return;
    for (smtMetaJunction* point : m_aIntermediates)
    {
        if (!point || point == from)
            continue;
        f32 toDistance = GetDistanceOf(point);
        // A lane has to be usable at both the departure and the target point. With departure mask
        // 3 (lanes 0 and 1) and point mask 6 (lanes 1 and 2), only lane 1 remains.
        u32 mask = laneMask;
        if (point->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
            mask &= static_cast<const strJunctionTraffic*>(point)->GetLaneMask();
        const u32 loops = pathfinder->CountOnChain(this, point, next);
        stPFCrossingCost crossing;
        if (pathfinder->GetCrossingCost(this, fromDistance, toDistance, vehicle, true, loops, mask, crossing))
            pathfinder->AddCandidate(point, next, crossing, true);
    }
}

bool smtMetaTrack::HasLaneForVehicle(u32 vehicleType) const
{
    for (const smtMetaLane& lane : m_aLanes)
        if (lane.CarriesVehicle(vehicleType))
            return true;
    return false;
}

// Sets one bit for each lane open in the asked direction. Lanes NORMAL, REVERT, BOTH give 5
// forward (bits 0 and 2) and 6 in reverse (bits 1 and 2). Lanes from index 32 on have no bit, as
// shifting that far would be undefined.
u32 smtMetaTrack::GetLaneMask(bool reverse) const
{
    u32 mask = 0;
    for (u32 i = 0; i < m_aLanes.size() && i < 32; ++i)
    {
        const strETrackOrientation o = m_aLanes[i].GetOrientation();
        if (o == strETrackOrientation_BOTH || (!reverse && o == strETrackOrientation_NORMAL) ||
            (reverse && o == strETrackOrientation_REVERT))
            mask |= 1u << i;
    }
    return mask;
}

namespace
{
// Lanes past the 32 bits can't be named singly, so they count as included only when the mask is
// the unrestricted value.
bool InMask(u32 mask, u32 index) { return index >= 32 ? mask == 0xFFFFFFFFu : (mask & (1u << index)) != 0; }
} // namespace

bool smtMetaTrack::GetBestLaneCost(u32 vehicleType, bool reverse, bool ignoreJam, u32 laneMask, f32& cost) const
{
    // FLT_MAX is also what the caller gets when no lane qualifies; the return value tells the two
    // cases apart.
    cost = FLT_MAX;
    bool found = false;
    for (u32 i = 0; i < m_aLanes.size(); ++i)
    {
        f32 laneCost = 0.0f;
        if (InMask(laneMask, i) && m_aLanes[i].GetCost(vehicleType, reverse, ignoreJam, laneCost))
        {
            found = true;
            cost = std::min(cost, laneCost);
        }
    }
    return found;
}

bool smtMetaTrack::GetBestWeightedLaneCost(u32 vehicleType, bool reverse, bool useJamRatio, f32 weight, u32 laneMask,
                                           f32& cost) const
{
    cost = FLT_MAX;
    bool found = false;
    for (u32 i = 0; i < m_aLanes.size(); ++i)
    {
        f32 laneCost = 0.0f;
        if (InMask(laneMask, i) && m_aLanes[i].GetWeightedCost(vehicleType, reverse, useJamRatio, weight, laneCost))
        {
            found = true;
            cost = std::min(cost, laneCost);
        }
    }
    return found;
}

f32 smtMetaTrack::GetLaneLoad(u32 index, f32* jamRatio, u32 excludedVehicle) const
{
    const smtMetaLane* lane = GetLane(index);
    if (!lane)
    {
        // An unknown lane reads as empty, with ratio 1, so dividing the load by the ratio still
        // works.
        if (jamRatio)
            *jamRatio = 1.0f;
        return 0.0f;
    }
    return lane->GetLoad(jamRatio, excludedVehicle);
}

f32 smtMetaTrack::GetLaneOccupancy(u32 index, f32* jamRatio) const
{
    const smtMetaLane* lane = GetLane(index);
    if (!lane)
    {
        if (jamRatio)
            *jamRatio = 1.0f;
        return 0.0f;
    }
    return lane->GetOccupancy(jamRatio);
}

// Finds the lane with the highest load relative to its jam ratio, but returns that lane's plain
// load and ratio. A lane with load 0.6 and ratio 0.5 (quotient 1.2) beats one with 0.8 and 1.0,
// and the result is 0.6 with jamRatio 0.5.
f32 smtMetaTrack::GetMaxLoadRatio(f32& jamRatio, u32 excludedVehicle) const
{
    jamRatio = 1.0f;
    f32 result = 0.0f;
    // Starts below zero so that even an empty lane is chosen and its own jam ratio reported.
    // Without lanes the results stay 0 and 1.
    f32 best = -1.0f;
    for (const smtMetaLane& lane : m_aLanes)
    {
        f32 jam = 1.0f;
        const f32 load = lane.GetLoad(&jam, excludedVehicle);
        const f32 quotient = jam != 0.0f ? load / jam : load;
        if (quotient > best)
        {
            best = quotient;
            result = load;
            jamRatio = jam;
        }
    }
    return result;
}

void smtMetaTrack::RegisterPathStep(stPath*, const stPathNode2& node, smtMetaJunction* to)
{
    if (node.m_pMetaTrack != this || m_aLanes.empty())
        return;
    const f32 a = GetDistanceOf(node.m_pJunction);
    const f32 b = GetDistanceOf(to);
    // Moving towards a smaller distance is reverse; equal distances count as forward.
    const bool reverse = b < a;
    smtMetaLane* best = nullptr;
    f32 bestValue = FLT_MAX;
    for (smtMetaLane& lane : m_aLanes)
    {
        f32 value = 0.0f;
        // The cheapest lane by current load takes the step, and the first one wins a tie. As each
        // step raises a lane's count, later choices can take the earlier ones into account.
        if (lane.GetLoadCost(node.m_uVehicleType, reverse, value) && (!best || value < bestValue))
        {
            best = &lane;
            bestValue = value;
        }
    }
    if (!best)
        return;
    best->IncrementCount();
    ++m_uPathStepCount;
}

void smtMetaTrack::UnregisterPath(stPath* path)
{
    if (!path)
        return;
    const oxVector<stPathNode2>& nodes = path->GetNodeList();
    // Works in pairs of nodes, since a step needs its successor for the direction. Writing the
    // bound as i + 1 keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
    {
        const stPathNode2& node = nodes[i];
        if (node.m_pMetaTrack != this)
            continue;
        const bool reverse = GetDistanceOf(nodes[i + 1].m_pJunction) < GetDistanceOf(node.m_pJunction);
        smtMetaLane* worst = nullptr;
        f32 worstValue = 0.0f;
        // The lane chosen at registration is not recorded. The count is taken instead from the
        // costliest lane that still holds one, which may be another lane than the one that
        // received it.
        for (smtMetaLane& lane : m_aLanes)
        {
            f32 value = 0.0f;
            if (lane.GetCount() != 0 && lane.GetLoadCost(node.m_uVehicleType, reverse, value) && value > worstValue)
            {
                worst = &lane;
                worstValue = value;
            }
        }
        // The step total falls only when a lane really gave up a count, and it stops at zero.
        if (worst && worst->DecrementCount() && m_uPathStepCount != 0)
            --m_uPathStepCount;
    }
}

void smtMetaTrack::AddPath(stPath* path, const stPathNode2& node, smtMetaJunction* to)
{
    // Runs on each call, while the path is listed only once: a path crossing here twice books two
    // steps but has one entry.
    RegisterPathStep(path, node, to);
    if (path && m_PathSet.insert(path).second)
        m_aPaths.push_back(path);
}

bool smtMetaTrack::RemovePath(stPath* path)
{
    // Membership is the guard against giving counts back twice: a second call finds nothing and
    // returns before UnregisterPath.
    if (!m_PathSet.erase(path))
        return false;
    auto it = std::find(m_aPaths.begin(), m_aPaths.end(), path);
    if (it != m_aPaths.end())
        m_aPaths.erase(it);
    // Reads the path's node list to find its steps, so the path must still hold its nodes when it
    // is removed.
    UnregisterPath(path);
    return true;
}

void smtMetaTrack::CollectPaths(oxVector<stPath*>& out) const
{
    // Starts from what out already holds, so calls on several metatracks with the same list build
    // a union without repeats.
    std::unordered_set<stPath*> seen(out.begin(), out.end());
    for (stPath* path : m_aPaths)
        if (path && seen.insert(path).second)
            out.push_back(path);
}

// ---------------------------------------------------------------- owner and sections

bool smtMetaTrack::IsLineOwned() const { return m_pOwner && m_pOwner->IsKindOf(stEConnectorKind_LINE); }

bool smtMetaTrack::IsJunctionEnd(const stConnectorLine* line, u32 end)
{
    // A missing line, plug or connected connector makes this false.
    const stConnectorPlug* plug = line ? line->GetEndPlug(end) : nullptr;
    const stConnectorBase* other = plug ? plug->GetConnectedConnector() : nullptr;
    return other && other->IsKindOf(stEConnectorKind_JUNCTION) && other->GetPlugCount() > 2;
}

namespace
{
P2f MetaTrackFlat(const P3f& p) { return P2f(p.x, p.y); }

// Height is ignored, so lengths on slopes are those of the plan view.
f32 PlaneDistance(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Squared distance from q to segment ab and the parameter of the nearest point.
f32 MetaTrackSegmentDistanceSq(const P2f& q, const P2f& a, const P2f& b, f32& u)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    const f32 lengthSq = dx * dx + dy * dy;
    // The projection of q onto the segment as a fraction of its length. For a (0, 0), b (10, 0)
    // and q (4, 3) it is 40 / 100 = 0.4, and the squared distance is 9. A segment without length
    // uses its start point.
    u = lengthSq > 0.0f ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / lengthSq : 0.0f;
    // Points lying beyond either end are measured to that end, not to the endless line.
    u = std::clamp(u, 0.0f, 1.0f);
    const f32 px = a.x + dx * u - q.x, py = a.y + dy * u - q.y;
    return px * px + py * py;
}
} // namespace

f32 smtMetaTrack::FindNearestPoint(const P2f& point, f32& along, s32& section, const oxVector<u32>* allowed) const
{
    section = -1;
    along = 0.0f;
    P3f endPos[2] = {P3f(0, 0, 0), P3f(0, 0, 0)};
    for (u32 i = 0; i < 2; ++i)
        if (m_apEnd[i])
            m_apEnd[i]->GetPosition(endPos[i]);
    // Without a line owner and its sections, the metatrack is taken as one straight run between
    // its two ends.
    const bool line = IsLineOwned() && m_pSections;
    f32 best = FLT_MAX;
    f32 covered = 0.0f;
    for (u32 s = m_aEndSection[0]; s <= m_aEndSection[1]; ++s)
    {
        P3f a = endPos[0], b = endPos[1];
        f32 length = 0.0f;
        if (line)
        {
            // The first and last sections are cut off at the end junctions, so one end of their
            // segment is replaced and their length measured again; sections in between keep the
            // length the line gives.
            m_pSections->GetSectionSegment(s, a, b);
            length = m_pSections->GetSectionLength(s);
            if (s == m_aEndSection[0])
                a = endPos[0];
            if (s == m_aEndSection[1])
                b = endPos[1];
            if (s == m_aEndSection[0] || s == m_aEndSection[1])
                length = PlaneDistance(a, b);
        }
        else
            length = PlaneDistance(a, b);
        const bool listed =
            !allowed || allowed->empty() || std::find(allowed->begin(), allowed->end(), s) != allowed->end();
        if (listed)
        {
            f32 u = 0.0f;
            const f32 d = MetaTrackSegmentDistanceSq(point, MetaTrackFlat(a), MetaTrackFlat(b), u);
            // Being strict, this keeps the earlier section when two are equally near, as at a
            // shared corner.
            if (d < best)
            {
                best = d;
                // With section lengths 30, 100 and 60, a hit halfway along the second gives 0.5 *
                // 100 + 30 = 80.
                along = u * length + covered;
                section = (s32)s;
            }
        }
        // Added for sections that are not allowed too, as along has to be measured from the start
        // of the metatrack.
        covered += length;
        // With the largest u32 as last section, the increment would wrap to 0 and the loop would
        // never end.
        if (s == 0xFFFFFFFFu)
            break;
    }
    return best;
}

u32 smtMetaTrack::FindSectionAtDistance(f32 distance) const
{
    if (!IsLineOwned())
        return 0;
    if (!m_pSections)
        return m_aEndSection[1];
    P3f endPos[2] = {P3f(0, 0, 0), P3f(0, 0, 0)};
    for (u32 i = 0; i < 2; ++i)
        if (m_apEnd[i])
            m_apEnd[i]->GetPosition(endPos[i]);
    f32 covered = 0.0f;
    for (u32 s = m_aEndSection[0]; s <= m_aEndSection[1]; ++s)
    {
        f32 length = m_pSections->GetSectionLength(s);
        // Uses the same shortened outer sections as FindNearestPoint, so that a distance from
        // there leads back to matching sections here.
        if (s == m_aEndSection[0] || s == m_aEndSection[1])
        {
            P3f a, b;
            m_pSections->GetSectionSegment(s, a, b);
            if (s == m_aEndSection[0])
                a = endPos[0];
            if (s == m_aEndSection[1])
                b = endPos[1];
            length = PlaneDistance(a, b);
        }
        covered += length;
        // A distance exactly on a border belongs to the next section: with lengths 30, 100 and 60,
        // distance 30 gives the second. Distances from 190 on fall through to the last section.
        if (covered > distance)
            return s;
        if (s == 0xFFFFFFFFu)
            break;
    }
    return m_aEndSection[1];
}

bool smtMetaTrack::MergeLanes(u32 ownEnd, u32 otherEnd, smtMetaTrack* other)
{
    if (!other || other->m_aLanes.size() != m_aLanes.size() || !IsLineOwned())
        return false;
    // Lanes pair up by where their last prototypes end across the road.
    auto order = [](const oxVector<smtMetaLane>& lanes, u32 end) {
        std::vector<std::pair<f32, u32>> keyed;
        for (u32 i = 0; i < lanes.size(); ++i)
        {
            // A lane without a last prototype, or whose prototype has no junction at that end, is
            // sorted as if it lay at 0.
            f32 y = 0.0f;
            const smtMetaLane::Entry* last = lanes[i].GetLastEntry();
            if (last && last->m_pPrototype)
                if (const strPsJunction* junction = last->m_pPrototype->GetEnd(end))
                    y = junction->GetLocalPos().y;
            keyed.push_back({y, i});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return keyed;
    };
    const auto own = order(m_aLanes, ownEnd);
    const auto theirs = order(other->m_aLanes, otherEnd);
    // Lanes are matched by rank, not index. With own positions 2 and -2 against -2 and 2, own lane
    // 1 takes over from lane 0 of other, and own lane 0 from lane 1. Only the last entry is
    // appended, and other stays unchanged.
    for (size_t k = 0; k < own.size(); ++k)
        if (const smtMetaLane::Entry* last = other->m_aLanes[theirs[k].second].GetLastEntry())
            m_aLanes[own[k].second].AppendPrototype(last->m_pPrototype, last->m_uStartSection);
    return true;
}

// Lowers the capacity factor of lanes that run towards a junction, spread over the pattern pieces
// between the border sections. The factors are computed afresh from the sections, so repeated
// calls don't add up.
void smtMetaTrack::UpdateCapacityFactors()
{
    if (!IsLineOwned() || !m_pSections)
        return;
    const u32 count = m_pSections->GetSectionCount();
    if (count == 0)
        return;
    u32 first = 0;
    // An end lowers capacity only if its border section exists and the line meets a junction
    // there.
    bool startCounts = false;
    for (u32 s = 0; s < count; ++s)
        if (m_pSections->GetSectionType(s) == stETransportSectionType_BEGINBORDER)
        {
            first = s;
            startCounts = m_pSections->IsJunctionEnd(0);
            break;
        }
    // Signed because an end border at section 0 puts the last section at -1, which leaves the
    // counting loop empty.
    s32 last = (s32)count - 1;
    bool endCounts = false;
    for (u32 s = 0; s < count; ++s)
        if (m_pSections->GetSectionType(s) == stETransportSectionType_ENDBORDER)
        {
            last = (s32)s - 1;
            endCounts = m_pSections->IsJunctionEnd(1);
            break;
        }
    u32 pieces = 0;
    for (s32 s = (s32)first; s <= last; ++s)
        pieces += m_pSections->StartsPatternPiece((u32)s) ? 1 : 0;
    // Without a new piece between the cuts there is nothing to share the
    // reduction over: the factors stay whole.
    if (pieces == 0)
    {
        for (smtMetaLane& lane : m_aLanes)
            lane.SetCapacityFactor(1.0f);
        return;
    }
    const f32 heavy = 1.0f - smtMetaLane::GetReductionValue(smtECapacityReduction_HEAVY);
    const f32 light = 1.0f - smtMetaLane::GetReductionValue(smtECapacityReduction_LIGHT);
    const f32 startHeavy = startCounts ? 1.0f : 0.0f, endHeavy = endCounts ? 1.0f : 0.0f;
    // With a single piece only the heavy reduction applies; the light one needs a second piece.
    const f32 startLight = pieces == 1 ? 0.0f : startHeavy, endLight = pieces == 1 ? 0.0f : endHeavy;
    for (smtMetaLane& lane : m_aLanes)
    {
        // If the heavy and light values were 0.5 and 0.8, four pieces before a junction would give
        // 1 - (0.2 + 0.5) / 4 = 0.825, and a single piece 0.5. Reverse lanes look at the start and
        // normal lanes at the end, where each arrives; lanes open both ways keep 1.
        f32 factor = 1.0f;
        if (lane.GetOrientation() == strETrackOrientation_REVERT)
            factor = 1.0f - (startLight * light + startHeavy * heavy) / (f32)pieces;
        else if (lane.GetOrientation() == strETrackOrientation_NORMAL)
            factor = 1.0f - (endLight * light + endHeavy * heavy) / (f32)pieces;
        lane.SetCapacityFactor(factor);
    }
}

void smtMetaTrack::GetLaneEndLoads(u32 index, u32 section, const f32 fractions[2], f32 loads[2], f32& jamRatio) const
{
    const smtMetaLane* lane = GetLane(index);
    if (!lane)
    {
        loads[0] = loads[1] = 0.0f;
        jamRatio = 1.0f;
        return;
    }
    if (IsLineOwned() && m_pSections)
    {
        lane->GetEndLoads(*m_pSections, section, fractions, loads, &jamRatio);
        return;
    }
    // With no sections to tell places apart, both points get the occupancy of the whole lane.
    loads[0] = loads[1] = lane->GetOccupancy(&jamRatio);
}

void smtMetaTrack::ClearPaths(bool notify)
{
    // Each path detaches itself from this list while it clears.
    const oxVector<stPath*> paths = m_aPaths;
    for (stPath* path : paths)
        if (path)
        {
            if (s_pPathForgetter)
                s_pPathForgetter->ForgetPath(path);
            path->Clear(notify ? this : nullptr, false, false);
        }
    // Whatever the paths did while clearing, the list, the set, the step total and the lane counts
    // are reset together, so they agree again.
    m_aPaths.clear();
    m_PathSet.clear();
    m_uPathStepCount = 0;
    for (smtMetaLane& lane : m_aLanes)
        lane.ResetCount();
}

void smtMetaTrack::InvalidatePathsAt(const smtMetaJunction* junction)
{
    // Gathered first because a path that clears can take itself off m_aPaths, which would break a
    // loop running over that list.
    oxVector<stPath*> hit;
    for (stPath* path : m_aPaths)
        if (path && (path->GetSource() == junction || path->GetDestination() == junction))
            hit.push_back(path);
    for (stPath* path : hit)
        path->Clear(this, false, false);
}
