/*
 * Holds a path through the traffic graph as nodes and keeps the metatracks' record of who rides
 * them in step with those nodes. A node pairs the junction a step leaves from with the metatrack
 * it rides, its vehicle and its line; the next node's junction is where the step ends. Search
 * results are walked backwards label by label and reversed, and a step is registered with its
 * track as it is collected. A path may own a route lane that other paths ride, so deleting the
 * lane clears its riders first. Saving stores connectors and vehicle/line runs instead of nodes,
 * so a loaded path has waypoints but no steps.
 */
#include "stPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cbSave.h"
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sgmCityGemsManager.h"
#include "sgmGemManager.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoTransportRoute.h"
#include "stConnectorBase.h"
#include "stPFMetaNode.h"
#include "stPathfinder.h"
#include "stRouteLane.h"
#include "strJunctionTraffic.h"
#include "strTrackManager.h"

namespace
{
constexpr const char* kPathModule = "SimTransport";

// For these kinds Clear can unlink just the nodes on the removed metatrack and mark the path
// broken; paths of other kinds are emptied instead.
bool KeepsNodesWhenBroken(u32 kind)
{
    return kind == stEPathKind_CITIZEN || kind == stEPathKind_RESOURCE || kind == stEPathKind_GEMROUTE;
}

stPathfinder* Finder() { return stPathfinder::s_FindInstance(); }
} // namespace

// ---------------------------------------------------------------- orientation and areas

strETrackOrientation Inverse(strETrackOrientation orientation)
{
    switch (orientation)
    {
    case strETrackOrientation_NORMAL:
        return strETrackOrientation_REVERT;
    case strETrackOrientation_REVERT:
        return strETrackOrientation_NORMAL;
    case strETrackOrientation_NONE:
        return strETrackOrientation_NONE;
    // BOTH lands here: a two-way track stays two-way when reversed.
    default:
        return strETrackOrientation_BOTH;
    }
}

// NONE is neutral, so orientations can be accumulated starting from it. Two different directions
// give BOTH, and BOTH merged with either direction stays BOTH.
strETrackOrientation Merge(strETrackOrientation a, strETrackOrientation b)
{
    if (a == strETrackOrientation_NONE)
        return b;
    if (b == strETrackOrientation_NONE)
        return a;
    return a == b ? a : strETrackOrientation_BOTH;
}

namespace
{
// Sums cross products of a triangle fan around points[0], which gives twice the signed area; the
// absolute value makes the winding irrelevant. For the square (0,0), (2,0), (2,2), (0,2) the two
// passes add 4 and 4, and half of 8 is 4.
template <class Point>
f32 FanArea(const oxVector<Point>& points)
{
    const size_t n = points.size();
    // Fewer than three points enclose nothing; leaving here also keeps points[0] from being read
    // on an empty list.
    if (n < 3)
        return 0.0f;
    const f32 x0 = points[0].x, y0 = points[0].y;
    f32 sum = 0.0f;
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const f32 a = (points[i].x - x0) * (points[i + 1].y - points[i].y);
        const f32 b = (points[i + 1].x - points[i].x) * (points[i].y - y0);
        sum += a - b;
    }
    return std::fabs(sum) * 0.5f;
}
} // namespace

f32 PolygonArea2D(const oxVector<P2f>& points) { return FanArea(points); }
// The fan reads x and y alone, so this is the area of the polygon's projection onto the xy plane,
// not of its tilted surface.
f32 PolygonArea3D(const oxVector<P3f>& points) { return FanArea(points); }

// ---------------------------------------------------------------- path vector

bool stPathVector::IsValid() const { return m_pPath && !m_pPath->IsInvalid(); }

const oxVector<stPathNode2>& stPathVector::GetNodes() const { return stPathfinder::s_GetEmptyNodes(); }

void stPathVector::_RenderPath() const
{
    OX_ASSERT(IsValid(), kPathModule, "[stPathVector] _RenderPath : invalid path!");
}

// ---------------------------------------------------------------- path

namespace
{
// A function-local static is built on first use, so it does not depend on the order of static
// initialisation. It holds plain pointers, which is why the destructor of a path takes the path
// out.
oxVector<stPath*>& BrokenPaths()
{
    static oxVector<stPath*> s_Broken;
    return s_Broken;
}
} // namespace

const oxVector<stPath*>& stPath::s_GetBrokenPaths() { return BrokenPaths(); }

// The flag and the list change together. The early return keeps a path from being listed twice, so
// a single erase is enough to remove it.
void stPath::SetBroken(bool broken)
{
    if (broken == m_bBroken)
        return;
    m_bBroken = broken;
    oxVector<stPath*>& list = BrokenPaths();
    if (broken)
        list.push_back(this);
    else if (auto it = std::find(list.begin(), list.end(), this); it != list.end())
        list.erase(it);
}

bool stPath::NamesJunction(const smtMetaJunction* junction) const
{
    if (!junction)
        return false;
    if (m_pSource == junction || m_pDestination == junction)
        return true;
    for (const stPathNode2& node : m_vNode)
        if (node.m_pJunction == junction)
            return true;
    return false;
}

// Repoints the places where the path itself names the junction; the tracks' own records are not
// touched. A null old junction is refused because it would otherwise match, and fill, each empty
// pointer.
void stPath::ReplaceJunction(const smtMetaJunction* old, smtMetaJunction* replacement)
{
    if (!old || old == replacement)
        return;
    for (stPathNode2& node : m_vNode)
        if (node.m_pJunction == old)
            node.m_pJunction = replacement;
    if (m_pSource == old)
        m_pSource = replacement;
    if (m_pDestination == old)
        m_pDestination = replacement;
    // The lane has its own ends, set from the path's source and destination in CreateRouteLane, so
    // they need the same replacement.
    if (m_pRouteLane)
        for (u32 end = 0; end < 2; ++end)
            if (m_pRouteLane->GetEnd(end) == old)
                m_pRouteLane->SetEnd(end, replacement);
}

stPath::~stPath()
{
    // Both calls cut pointers that would outlive the path: the entry in the broken list, and the
    // back pointer of a path vector that a caller may still hold.
    SetBroken(false);
    ReleasePathVector();
    DeleteRouteLane();
}

// A broken path shows no nodes unless the caller asks for them, and a path without a source shows
// none either way. The empty list returned then is shared, not the path's own.
const oxVector<stPathNode2>& stPath::GetNodes(bool evenIfBroken) const
{
    if (m_pSource && (evenIfBroken || !m_bBroken))
        return m_vNode;
    return stPathfinder::s_GetEmptyNodes();
}

u32 stPath::CountNodesOn(const smtMetaTrack* track) const
{
    u32 count = 0;
    for (const stPathNode2& node : m_vNode)
        count += node.m_pMetaTrack == track ? 1 : 0;
    return count;
}

// Finds the n-th node on the track, counting from 0. The countdown runs only on matching nodes:
// with tracks A, B, A and n = 1, the first A lowers n to 0, B is skipped and the third node is
// returned. Without a match, out keeps its value.
bool stPath::GetNodeOn(const smtMetaTrack* track, u32 n, stPathNode2& out) const
{
    for (const stPathNode2& node : m_vNode)
        if (node.m_pMetaTrack == track && n-- == 0)
        {
            out = node;
            return true;
        }
    return false;
}

f32 stPath::ComputeLength() const
{
    if (IsInvalid() || m_vNode.size() < 2)
        return 0.0f;
    f32 length = 0.0f;
    for (size_t i = 0; i + 1 < m_vNode.size(); ++i)
    {
        const smtMetaTrack* track = m_vNode[i].m_pMetaTrack;
        // A node loses its track when Clear unlinks it from a removed one; such a step adds no
        // length.
        if (!track)
            continue;
        // Distances are measured along the track from a fixed end, so a step ridden towards that
        // end comes out negative without the absolute value.
        length +=
            std::fabs(track->GetDistanceOf(m_vNode[i + 1].m_pJunction) - track->GetDistanceOf(m_vNode[i].m_pJunction));
    }
    return length;
}

f32 stPath::ComputeCost()
{
    // Set before the checks, so that each early return reports a path that cannot be costed.
    m_fCost = FLT_MAX;
    if (IsInvalid() || m_vNode.size() < 2)
        return m_fCost;
    stPathfinder* finder = Finder();
    if (!finder)
        return m_fCost;
    finder->SetCrossingCost({});
    f32 total = 0.0f;
    // The running total goes into the node a step arrives at: crossings of 3 and 5 give the second
    // node 3, the third 8 and the path 8. One step that cannot be crossed makes the whole path
    // FLT_MAX, though nodes ahead of it already carry their new totals.
    for (size_t i = 0; i + 1 < m_vNode.size(); ++i)
    {
        stPathNode2& node = m_vNode[i];
        smtMetaTrack* track = node.m_pMetaTrack;
        stPFCrossingCost crossing;
        if (!track || !finder->GetCrossingCost(track, track->GetDistanceOf(node.m_pJunction),
                                               track->GetDistanceOf(m_vNode[i + 1].m_pJunction), node.m_uVehicleType,
                                               node.m_uLineId != stPathNode2::E_NO_LINE, 0, 0xFFFFFFFFu, crossing))
        {
            m_fCost = FLT_MAX;
            return m_fCost;
        }
        total += crossing.m_fCost;
        m_vNode[i + 1].m_fCost = total;
    }
    m_fCost = total;
    return m_fCost;
}

void stPath::AddOtherVehicle(u16 vehicle)
{
    if (std::find(m_vOtherVehicleType.begin(), m_vOtherVehicleType.end(), vehicle) == m_vOtherVehicleType.end())
        m_vOtherVehicleType.push_back(vehicle);
}

// Follows the predecessor links from the result's label to the label that has none. Steps are
// therefore appended last to first and the caller must reverse them. The three reference outputs
// are overwritten on each pass, so they end up holding the junction and the mode of the chain's
// first label. The tracks ridden learn of the path here.
void stPath::CollectChain(const stPFMetaNode& result, oxVector<stPathNode2>& out, smtMetaJunction*& source,
                          u16& startVehicle, u16& startLine, bool skipStartType)
{
    smtMetaJunction* junction = result.m_pJunction;
    const stPFMetaValue* label = junction ? junction->GetLabel(result.m_uIndex) : nullptr;
    source = junction;
    // A chain never has more steps than the search stored labels; the bound
    // guards against a cycle in corrupted links.
    for (u32 guard = 0; label && guard < 10000000u; ++guard)
    {
        startVehicle = label->m_uVehicle;
        startLine = label->m_uSubKey;
        if (!label->m_pPredJunction)
            break;
        // A label reached without a metatrack makes no node, but the walk goes on through its
        // predecessor.
        if (label->m_pTrack)
        {
            stPathNode2 node;
            node.m_uVehicleType = label->m_uVehicle;
            node.m_uLineId = label->m_uSubKey;
            // The node takes the junction the step leaves from, while the track is also told the
            // junction it arrives at, which is still in the local variable.
            node.m_pJunction = label->m_pPredJunction;
            node.m_pMetaTrack = label->m_pTrack;
            out.push_back(node);
            label->m_pTrack->AddPath(this, node, junction);
            // ReplaceSpan skips the start vehicle because the path keeps the one it has.
            // SetFromSearchResult cannot, since the start is known only once the walk ends.
            if (!skipStartType || label->m_uVehicle != m_uStartVehicleType)
                AddOtherVehicle(label->m_uVehicle);
        }
        junction = label->m_pPredJunction;
        source = junction;
        label = junction->GetLabel(label->m_uPredIndex);
    }
}

// Rebuilds the path from a search result. The old steps are unlinked before the new ones register,
// and a result without a junction, index or label leaves the path cleared.
void stPath::SetFromSearchResult(const stPFMetaNode& result, bool keepRouteLane)
{
    Clear(nullptr, false, keepRouteLane);
    if (!result.m_pJunction || result.m_uIndex == stPFMetaNode::E_NO_INDEX)
        return;
    const stPFMetaValue* last = result.m_pJunction->GetLabel(result.m_uIndex);
    if (!last)
        return;
    m_vOtherVehicleType.clear();
    m_pDestination = result.m_pJunction;
    oxVector<stPathNode2> collected;
    // The arrival has no metatrack, so n steps make n + 1 nodes. For S by a to M by b to D, the
    // collected order is D, (M, b), (S, a), and the reversal below gives (S, a), (M, b), D.
    stPathNode2 arrival;
    arrival.m_uVehicleType = last->m_uVehicle;
    arrival.m_uLineId = last->m_uSubKey;
    arrival.m_pJunction = result.m_pJunction;
    collected.push_back(arrival);
    smtMetaJunction* source = nullptr;
    u16 startVehicle = E_NO_MODE, startLine = E_NO_MODE;
    CollectChain(result, collected, source, startVehicle, startLine, false);
    m_pSource = source;
    m_uStartVehicleType = startVehicle;
    m_uStartLineId = startLine;
    // The walk listed the start vehicle with the others; the list is meant for vehicles that
    // differ from it, so it is taken out now that it is known.
    auto it = std::find(m_vOtherVehicleType.begin(), m_vOtherVehicleType.end(), startVehicle);
    if (it != m_vOtherVehicleType.end())
        m_vOtherVehicleType.erase(it);
    m_vNode.assign(collected.rbegin(), collected.rend());
    SetBroken(false);
    oxVector<stCompressedPathNode>().swap(m_vCompressed);
}

// Replaces the nodes from first up to but not including last with the chain of a search result.
// The chain brings no arrival node, so the node that was at last serves as its end. A last below
// first is raised to first, which makes the call a pure insertion.
void stPath::ReplaceSpan(const stPFMetaNode& result, u32 first, u32 last, s32* counter)
{
    first = std::min<u32>(first, (u32)m_vNode.size());
    last = std::min<u32>(std::max(first, last), (u32)m_vNode.size());
    // A replaced node may still be linked (the node a last gap is searched from): its track
    // forgets the path and the load of its steps before the node goes, and takes back the steps
    // of the nodes outside the span that ride it too; otherwise it would list the path after the
    // path was deleted, and count the steps the new chain rides again twice.
    oxVector<smtMetaTrack*> dropped;
    for (u32 i = first; i < last; ++i)
        if (smtMetaTrack* track = m_vNode[i].m_pMetaTrack)
            if (std::find(dropped.begin(), dropped.end(), track) == dropped.end())
                dropped.push_back(track);
    // This must come before CollectChain: a track may be ridden by both the old and the new steps,
    // and removing the path later would drop the new registration too.
    for (smtMetaTrack* track : dropped)
        track->RemovePath(this);
    m_vNode.erase(m_vNode.begin() + first, m_vNode.begin() + last);
    oxVector<stPathNode2> collected;
    smtMetaJunction* source = nullptr;
    u16 vehicle = 0, line = 0;
    CollectChain(result, collected, source, vehicle, line, true);
    std::reverse(collected.begin(), collected.end());
    m_vNode.insert(m_vNode.begin() + first, collected.begin(), collected.end());
    const u32 chainEnd = first + (u32)collected.size();
    for (u32 i = 0; i < (u32)m_vNode.size(); ++i)
    {
        smtMetaTrack* track = m_vNode[i].m_pMetaTrack;
        // Nodes inside the new chain were registered by CollectChain, so only nodes outside it
        // that ride a dropped track are added again.
        if ((i < first || i >= chainEnd) && track && std::find(dropped.begin(), dropped.end(), track) != dropped.end())
            track->AddPath(this, m_vNode[i], i + 1 < (u32)m_vNode.size() ? m_vNode[i + 1].m_pJunction : nullptr);
    }
    // Moves a caller's index by the net growth, so an index behind the span still names the same
    // node. Replacing nodes 2 and 3 with a chain of three gives 2 - 4 + 3 = +1.
    if (counter)
        *counter += (s32)first - (s32)last + (s32)collected.size();
}

// Either breaks the path or empties it. It is merely broken when a removed track is given, its
// kind keeps nodes, it had no attachment and no full detach is asked: the nodes, both ends and the
// route lane then stay. In other cases nodes, waypoints, ends and start mode go, and the lane too
// unless keepRouteLane is set.
void stPath::Clear(smtMetaTrack* removed, bool fullDetach, bool keepRouteLane)
{
    // Read before the reset below, because the choice between breaking and emptying depends on it.
    const bool hadAttachment = m_spAttachment != nullptr;
    m_spAttachment.reset();
    ReleasePathVector();
    const bool partial = removed && !hadAttachment && KeepsNodesWhenBroken(m_eKind) && !fullDetach;
    if (!partial && !keepRouteLane)
        DeleteRouteLane();
    if (fullDetach)
    {
        oxVector<smtMetaTrack*> tracks;
        if (strTrackManager* manager = strTrackManager::s_FindInstance())
            manager->CollectMetaTracksOfPath(this, removed ? removed->GetOwner() : nullptr, tracks);
        // The nodes' tracks are merged with those the manager collected, without repeats, so that
        // each track is asked once to forget the path.
        for (const stPathNode2& node : m_vNode)
            if (node.m_pMetaTrack && std::find(tracks.begin(), tracks.end(), node.m_pMetaTrack) == tracks.end())
                tracks.push_back(node.m_pMetaTrack);
        for (smtMetaTrack* track : tracks)
            track->RemovePath(this);
    }
    else
    {
        for (stPathNode2& node : m_vNode)
        {
            smtMetaTrack* track = node.m_pMetaTrack;
            // When the path is only broken, steps on other tracks keep their link and their
            // registration.
            if (!track || (partial && track != removed))
                continue;
            track->RemovePath(this);
            node.m_pMetaTrack = nullptr;
        }
    }
    if (partial)
    {
        SetBroken(true);
        return;
    }
    SetBroken(false);
    m_vNode.clear();
    oxVector<stCompressedPathNode>().swap(m_vCompressed);
    m_pSource = m_pDestination = nullptr;
    m_uStartVehicleType = m_uStartLineId = E_NO_MODE;
}

// Takes the track as ridden from end 0 to end 1, the direction UseRouteLane gives a lane: end 0
// goes to the node on the track and end 1 to the node after it.
void stPath::UpdateNodesOn(const smtMetaTrack* track)
{
    for (size_t i = 0; i < m_vNode.size(); ++i)
    {
        if (m_vNode[i].m_pMetaTrack != track)
            continue;
        m_vNode[i].m_pJunction = track->GetEnd(0);
        if (i + 1 < m_vNode.size())
            m_vNode[i + 1].m_pJunction = track->GetEnd(1);
    }
}

// Writes one entry for each stretch of nodes whose junctions have the same owner: owners A, A, B,
// B, A become A, B, A. An entry has the vehicle and line of the first node of its stretch, so a
// change of mode inside one owner is not recorded.
void stPath::Compress(oxVector<stCompressedPathNode>& out) const
{
    out.clear();
    if (m_vNode.empty())
        return;
    auto ownerOf = [](const stPathNode2& node) { return node.m_pJunction ? node.m_pJunction->GetOwner() : nullptr; };
    out.push_back({m_vNode[0].m_uVehicleType, m_vNode[0].m_uLineId, ownerOf(m_vNode[0])});
    for (const stPathNode2& node : m_vNode)
    {
        stConnectorBase* owner = ownerOf(node);
        if (owner != out.back().m_pOwner)
            out.push_back({node.m_uVehicleType, node.m_uLineId, owner});
    }
}

// The path takes ownership of the lane. Passing the lane it already has must do nothing, or the
// lane would be deleted and then kept.
void stPath::SetRouteLane(stRouteLane* lane)
{
    if (lane == m_pRouteLane)
        return;
    DeleteRouteLane();
    m_pRouteLane = lane;
}

void stPath::DeleteRouteLane()
{
    stRouteLane* lane = m_pRouteLane;
    if (!lane)
        return;
    // Cleared first, because clearing a rider can lead back here; a nested call for this path then
    // finds no lane and returns.
    m_pRouteLane = nullptr;
    oxVector<stPath*> riders;
    lane->CollectPaths(riders);
    // Riders hold plain pointers to the lane, so they must let go before the delete. The walk uses
    // a separate list because each Clear calls RemovePath on the lane. Riders of the kinds that
    // keep nodes may end up broken, the others emptied.
    for (stPath* path : riders)
        path->Clear(lane, false, false);
    lane->Clear();
    delete lane;
}

void stPath::CreateRouteLane(stCoTransportRoute* route, stRouteStop* fromStop, stRouteStop* toStop)
{
    if (IsInvalid())
        return;
    if (!route)
    {
        OX_ERROR(kPathModule, "Path %u: a route lane needs a route", m_uId);
        return;
    }
    if (route->IndexOfStop(fromStop) < 0 || route->IndexOfStop(toStop) < 0)
    {
        OX_ERROR(kPathModule, "Path %u: the stops of its route lane are not stops of line %u", m_uId,
                 route->GetLineId());
        return;
    }
    // Reached only after the route and both stops have been checked, so a refused call leaves the
    // present lane and its riders alone.
    DeleteRouteLane();
    stRouteLane* lane = new stRouteLane();
    lane->Bind(this, route);
    lane->SetEnds(m_pSource, m_pDestination);
    lane->SetStops(fromStop, toStop);
    m_pRouteLane = lane;
}

// Makes this path ride the lane owned by routePath in place of the separate lanes of the same
// route that it rode between the two stops. If no matching span is found, the path stays as it
// was.
void stPath::UseRouteLane(stPath* routePath, stRouteStop* fromStop, stRouteStop* toStop, stCoTransportRoute* route)
{
    stRouteLane* lane = routePath ? routePath->GetRouteLane() : nullptr;
    if (!route || !lane || lane->GetRoute() != route)
    {
        OX_ERROR(kPathModule, "Path %u: no route lane of that route to ride", m_uId);
        return;
    }
    const s32 k = route->IndexOfStop(toStop);
    if (k < 0)
    {
        OX_ERROR(kPathModule, "Path %u: the stop to leave line %u at is not on it", m_uId, route->GetLineId());
        return;
    }
    // The first span of the route's lanes that boards at fromStop and gets
    // as far as toStop (or beyond it on the line).
    s32 first = -1, closing = -1, closingStop = -1;
    for (u32 i = 0; i < m_vNode.size() && closing < 0; ++i)
    {
        const stRouteLane* onLane = stRouteLane::s_AsLaneOf(m_vNode[i].m_pMetaTrack, route);
        if (!onLane || !onLane->HasBothStops())
        {
            // A node that is not on a lane of this route with both stops ends the stretch, so the
            // span found is unbroken.
            first = -1;
            continue;
        }
        if (first < 0 && onLane->GetStop(0) == fromStop)
            first = (s32)i;
        if (first < 0)
            continue;
        const s32 reached = route->IndexOfStop(onLane->GetStop(1));
        // Stops are compared by their index on the line. With toStop at index 3, a lane ending at
        // index 2 lets the search go on, while one ending at 3 or 5 closes the span.
        if (onLane->GetStop(1) == toStop || reached >= k)
        {
            closing = (s32)i;
            closingStop = reached;
        }
    }
    if (first < 0 || closing < 0)
        return;
    // The lanes must forget the path while the nodes still name them; the erase below drops those
    // pointers.
    for (s32 i = first; i <= closing; ++i)
        if (stRouteLane* riddenLane = stRouteLane::s_AsLaneOf(m_vNode[i].m_pMetaTrack, route))
            riddenLane->RemovePath(this);
    // The node at first stays and becomes the boarding node of the new lane.
    m_vNode.erase(m_vNode.begin() + first + 1, m_vNode.begin() + closing + 1);
    // Leaving before the lane's end: the path goes on along the old lane.
    if (k < closingStop)
    {
        const stPathNode2 onward = m_vNode[first];
        m_vNode.insert(m_vNode.begin() + first + 1, onward);
    }
    stPathNode2& boarding = m_vNode[first];
    boarding.m_pJunction = lane->GetEnd(0);
    boarding.m_pMetaTrack = lane;
    smtMetaJunction* alighting = nullptr;
    if ((u32)first + 1 < m_vNode.size())
    {
        // The following node must start where the lane ends, or the steps would no longer join. If
        // boarding is the last node, the lane is told a null alighting junction.
        m_vNode[first + 1].m_pJunction = lane->GetEnd(1);
        alighting = lane->GetEnd(1);
    }
    lane->AddPath(this, boarding, alighting);
}

// The path holds its handle weakly: callers share one handle as long as one of them keeps it, and
// a new one is made after that.
std::shared_ptr<stPathVector> stPath::GetPathVector()
{
    std::shared_ptr<stPathVector> handle = m_wpPathVector.lock();
    if (!handle)
    {
        handle = std::make_shared<stPathVector>(this);
        m_wpPathVector = handle;
    }
    return handle;
}

void stPath::ReleasePathVector()
{
    // A handle can outlive its path or its contents; without the pointer its IsValid answers
    // false.
    if (std::shared_ptr<stPathVector> handle = m_wpPathVector.lock())
        handle->m_pPath = nullptr;
    m_wpPathVector.reset();
}

// Takes the nodes as they are and neither registers nor removes the path on their metatracks.
void stPath::SetNodes(const oxVector<stPathNode2>& nodes, smtMetaJunction* source, smtMetaJunction* destination)
{
    m_vNode = nodes;
    m_pSource = source;
    m_pDestination = destination;
    m_vOtherVehicleType.clear();
    if (nodes.empty())
        return;
    m_uStartVehicleType = nodes[0].m_uVehicleType;
    m_uStartLineId = nodes[0].m_uLineId;
    // Runs from the last node to the first, so the other vehicles come in the same order as
    // CollectChain lists them.
    for (size_t i = nodes.size(); i-- > 0;)
        if (nodes[i].m_uVehicleType != m_uStartVehicleType)
            AddOtherVehicle(nodes[i].m_uVehicleType);
}

// ---------------------------------------------------------------- saves

namespace
{
// The stream's remaining bytes cover count records of size bytes.
bool Fits(oxStreamIO& stream, u32 count, u32 size)
{
    const u32 left = stream.GetBytesLeft();
    // A count of all ones is taken as an unknown length and passes. The product is 64 bits wide
    // because a damaged count such as 0x20000000 times 8 would wrap to 0 in 32 bits and seem to
    // fit.
    return left == 0xFFFFFFFFu || (u64)count * size <= left;
}

void DropBytes(oxStreamIO& stream, u32 bytes)
{
    u8 scratch[8] = {};
    while (bytes > 0)
    {
        const u32 n = std::min<u32>(bytes, 8);
        stream.Serialize(scratch, 1, n);
        bytes -= n;
    }
}
} // namespace

// Stores the vehicle and line of the entries as runs, each with the index where it starts. With
// start mode X and entries X, X, Y, Y, the runs are X at 0 and Y at 2. On loading, the entries
// must already have their final count, since runs are checked against it and spread over it.
bool stPath::SerializeRuns(oxStreamIO& stream, oxVector<stCompressedPathNode>& entries, cbSave&)
{
    struct Run
    {
        u16 m_uVehicle;
        u16 m_uLine;
        s32 m_iFirst;
    };
    oxVector<Run> runs;
    if (!stream.IsLoading())
    {
        // The start mode opens the list even without entries. If entry 0 has another mode, a
        // second run also starts at 0 and the first covers nothing, which is why the loading check
        // allows equal starts.
        runs.push_back({m_uStartVehicleType, m_uStartLineId, 0});
        for (u32 i = 0; i < entries.size(); ++i)
            if (entries[i].m_uVehicleType != runs.back().m_uVehicle || entries[i].m_uLineId != runs.back().m_uLine)
                runs.push_back({entries[i].m_uVehicleType, entries[i].m_uLineId, (s32)i});
    }
    u32 count = (u32)runs.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        // A run takes 2 + 2 + 4 bytes; checking before the resize keeps a damaged count from
        // causing a huge allocation.
        if (!Fits(stream, count, 8))
        {
            OX_ERROR(kPathModule, "Path %u: %u mode runs run past the end of the chunk", m_uId, count);
            return false;
        }
        runs.resize(count);
    }
    for (Run& run : runs)
    {
        stream.SerializeU16(run.m_uVehicle);
        stream.SerializeU16(run.m_uLine);
        stream.SerializeS32(run.m_iFirst);
    }
    if (!stream.IsLoading())
        return true;
    // Runs must ascend inside the entry list before anything is written.
    const s32 total = (s32)entries.size();
    for (u32 k = 0; k < runs.size(); ++k)
        if (runs[k].m_iFirst < 0 || runs[k].m_iFirst > total || (k > 0 && runs[k].m_iFirst < runs[k - 1].m_iFirst))
        {
            OX_ERROR(kPathModule, "Path %u: mode run %u starts at %d, outside the %d waypoints or before the run ahead",
                     m_uId, k, runs[k].m_iFirst, total);
            return false;
        }
    for (u32 k = 0; k < runs.size(); ++k)
    {
        const s32 end = k + 1 < runs.size() ? runs[k + 1].m_iFirst : total;
        for (s32 i = runs[k].m_iFirst; i < end; ++i)
        {
            entries[i].m_uVehicleType = runs[k].m_uVehicle;
            entries[i].m_uLineId = runs[k].m_uLine;
        }
    }
    return true;
}

// Reads or writes the path in one fixed order, in which the version decides what is present;
// moving a step changes the format. False means the chunk was refused.
bool stPath::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool loading = stream.IsLoading();
    const u16 v = tag.GetVersion();
    save.RegisterObject(this, E_SAVE_TAG);
    auto refuse = [&]() {
        // Owners still waiting for their objects must not be written into freed waypoints.
        for (stCompressedPathNode& entry : m_vCompressed)
            save.CancelPending(&entry.m_pOwner);
        oxVector<stCompressedPathNode>().swap(m_vCompressed);
        tag.Skip();
        return false;
    };

    if (v >= 14)
    {
        u32 count = (u32)m_vOtherVehicleType.size();
        stream.SerializeU32(count);
        if (loading)
        {
            if (!Fits(stream, count, 2))
            {
                OX_ERROR(kPathModule, "Path: %u other vehicle types run past the end of the chunk", count);
                return refuse();
            }
            m_vOtherVehicleType.resize(count);
        }
        for (u16& vehicle : m_vOtherVehicleType)
            stream.SerializeU16(vehicle);
    }
    // The drops step over fields that chunks of these versions still contain, so that the next
    // read starts at the right byte.
    if (v < 12)
        DropBytes(stream, 8);
    stream.SerializeU32(m_uId);
    if (v >= 5)
        stream.SerializeF32(m_fCost);
    if (v >= 1)
    {
        stream.SerializeU16(m_uStartVehicleType);
        stream.SerializeU16(m_uStartLineId);
    }
    if (v >= 7 && v <= 13)
        DropBytes(stream, 2);
    if (v >= 2 && v <= 12)
        DropBytes(stream, 2);
    if (v >= 3 && v <= 10)
        DropBytes(stream, 4);
    if (v >= 6)
    {
        u8 hasLane = m_pRouteLane ? 1 : 0;
        stream.SerializeU8(hasLane);
        if (loading)
            m_pRouteLane = nullptr; // made again by the route's manager
    }
    if (v >= 4)
    {
        u8 hasAttachment = m_spAttachment ? 1 : 0;
        stream.SerializeU8(hasAttachment);
        if (loading)
        {
            m_spAttachment.reset();
            if (hasAttachment)
            {
                oxFixedString maker;
                maker.Serialize(stream);
                sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
                sgmGemManager* gem = gems ? gems->FindGemManagerByName(maker) : nullptr;
                std::shared_ptr<stPathAttachment> attachment = gem ? gem->MakePathAttachment() : nullptr;
                if (!attachment)
                {
                    // The record's layout belongs to its maker: the rest is unknown.
                    OX_ERROR(kPathModule, "Path %u: no maker for the attachment <%s>, the rest of the path is skipped",
                             m_uId, maker.c_str());
                    // Returning true keeps what was read so far, such as the id and start mode;
                    // the fields after the attachment keep the values they had.
                    tag.Skip();
                    return true;
                }
                if (!attachment->Serialize(stream, save))
                {
                    OX_ERROR(kPathModule,
                             "Path %u: the attachment of <%s> could not be read, the rest of the path is skipped",
                             m_uId, maker.c_str());
                    tag.Skip();
                    return true;
                }
                m_spAttachment = attachment;
            }
        }
        else if (hasAttachment)
        {
            oxFixedString maker(m_spAttachment->GetMakerName());
            maker.Serialize(stream);
            m_spAttachment->Serialize(stream, save);
        }
    }
    if (v >= 9)
        stream.SerializeU32(m_eKind);
    if (v >= 13)
        stream.SerializeU32(m_uData);
    // These versions hold a list of 8-byte pairs followed by runs. Both are read only to get past
    // them; the throwaway list has the pairs' count so that the runs' range check has its proper
    // limit.
    if (loading && v >= 8 && v <= 9)
    {
        u32 pairs = 0;
        stream.SerializeU32(pairs);
        if (!Fits(stream, pairs, 8))
        {
            OX_ERROR(kPathModule, "Path %u: %u old steps run past the end of the chunk", m_uId, pairs);
            return refuse();
        }
        DropBytes(stream, pairs * 8);
        oxVector<stCompressedPathNode> dropped(pairs);
        if (!SerializeRuns(stream, dropped, save))
            return refuse();
    }
    if (v >= 10)
    {
        if (!loading)
        {
            // A path that owns a lane, or a gem route, writes no waypoints; the zero count and the
            // start mode's run are still written.
            if (!m_pRouteLane && m_eKind != stEPathKind_GEMROUTE)
                Compress(m_vCompressed);
            else
                m_vCompressed.clear();
        }
        u32 count = (u32)m_vCompressed.size();
        stream.SerializeU32(count);
        if (loading)
        {
            if (!Fits(stream, count, 4))
            {
                OX_ERROR(kPathModule, "Path %u: %u waypoints run past the end of the chunk", m_uId, count);
                return refuse();
            }
            // Sized before the pointers are read, because the save may fill in the owners later at
            // these addresses. The list must not be reallocated while they are pending, and refuse
            // cancels them before freeing it.
            m_vCompressed.assign(count, stCompressedPathNode());
        }
        for (stCompressedPathNode& entry : m_vCompressed)
            save.SerializePointer(entry.m_pOwner, strESaveTag_CONNECTOR);
        const bool runsRead = SerializeRuns(stream, m_vCompressed, save);
        // When saving, the waypoints are a temporary copy made from the nodes, so they are freed
        // once the runs have been written.
        if (!loading)
            oxVector<stCompressedPathNode>().swap(m_vCompressed);
        if (!runsRead)
            return refuse();
    }
    return true;
}
