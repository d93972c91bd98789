// The route tool's services over the transport network: the vehicle path
// between two nodes, where a node meets the network, the stop tags and the
// road-stop check, the catchment searches and the preview highlights.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ctTagManager.h"
#include "dbDisplayUtils.h"
#include "sbCoBasePosition.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stConnectorBase.h"
#include "stPFSearchParams.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"
#include "sltLayoutMarker.h"
#include "strJunctionTraffic.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"
#include "vplPlacementRoute.h"

namespace
{
// The component type under which an entity is asked for its sbCoBasePosition, the component that
// links a stop building to the network through its connector.
constexpr s32 kRoutePathsBasePositionType = 26;
// The component type an entity must carry to be taken into a catchment list.
constexpr s32 kRoutePathsEntityPositionType = 0;

// The dynamic_cast makes a component of another class come back as null, just like a null entity
// or a missing component, so callers have a single null case to handle.
sbCoBasePosition* RoutePathsBasePositionOf(const ceEntity* entity)
{
    return entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kRoutePathsBasePositionType)) : nullptr;
}

// Null for a road stop or a free point. ComputeTrackPosition relies on that to tell a stop
// building from a stop on a line.
const ceEntity* RoutePathsStopEntityOf(const vplRouteNode& node)
{
    return node.m_pStopBuilding ? node.m_pStopBuilding->GetEntity() : nullptr;
}

// Gives 0 without a track manager, and the searches then run with that id.
u32 RoutePathsVehicleNamed(const char* name)
{
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    return tracks ? tracks->GetVehicleTypeId(name, false) : 0u;
}

// The finder's own instance is tried first and the transport manager's finder second. Callers must
// still handle null, which they answer by returning false.
stPathfinder* RoutePathsFinder()
{
    if (stPathfinder* finder = stPathfinder::s_FindInstance())
        return finder;
    stTransportManager* transport = stTransportManager::s_FindInstance();
    return transport ? transport->GetPathfinder() : nullptr;
}

// Here the transport manager's route manager comes first and the standalone instance is the
// fallback, the reverse of the order used for the pathfinder.
stTransportRouteManager* RoutePathsRouteManager()
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    if (stTransportRouteManager* routes = transport ? transport->GetRouteManager() : nullptr)
        return routes;
    return stTransportRouteManager::s_FindInstance();
}

// Where a junction lies along a metatrack: its distance for a point of that
// metatrack, 0 or the length for its ends, -1 elsewhere.
f32 RoutePathsParameterOn(const smtMetaTrack* track, const smtMetaJunction* junction)
{
    // Every parameter on a track is 0 or more, so callers test the result with >= 0 and read -1 as
    // unknown.
    if (!track || !junction)
        return -1.f;
    if (junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
    {
        const auto* point = static_cast<const strJunctionTraffic*>(junction);
        // A traffic point registered on another metatrack does not return here. It falls through
        // to the end tests below.
        if (point->GetMetaTrack() == track)
            return point->GetDistance();
    }
    if (track->GetEnd(0) == junction)
        return 0.f;
    if (track->GetEnd(1) == junction)
        return track->GetLength();
    return -1.f;
}
// The points of a path: for each pair of consecutive entries whose first has a track, that
// track's polyline between the two entries' parameters, turned round when the path runs against
// it; the two entries' positions where the track gives no polyline (or a parameter is unknown).
// A point equal to the one before it is not repeated.
void RoutePathsAppendTrackPoints(const oxVector<stPathNode2>& nodes, oxVector<P3f>& out)
{
    // Declared outside the loop and cleared for each pair, so its storage is reused.
    oxVector<P3f> piece;
    auto append = [&out](const P3f& point) {
        // Consecutive tracks share the point where they meet, and this drops the second copy. Only
        // the last point is compared, so a path that comes back to an earlier place keeps both
        // visits.
        if (out.empty() || !(out.back() == point))
            out.push_back(point);
    };
    // The track of an entry leads to the next entry, so the last entry has no piece of its own. A
    // path of three entries gives at most two pieces.
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
    {
        const smtMetaTrack* track = nodes[i].m_pMetaTrack;
        if (!track)
            continue;
        const f32 d1 = RoutePathsParameterOn(track, nodes[i].m_pJunction);
        const f32 d2 = RoutePathsParameterOn(track, nodes[i + 1].m_pJunction);
        piece.clear();
        // The polyline is asked for with the smaller parameter first and put into travel order
        // afterwards. Entries at 80 and 20 fetch the stretch from 20 to 80, and since 20 < 80 it
        // is reversed to run from 80 down to 20.
        if (d1 >= 0.f && d2 >= 0.f)
        {
            strTrackManager::GetMetaTrackPolyline(track, std::min(d1, d2), std::max(d1, d2), piece, 0.f);
            if (d2 < d1)
                std::reverse(piece.begin(), piece.end());
        }
        // Fewer than two points do not make a line, so a partial result is thrown away and the
        // piece becomes a straight step between the two junctions.
        if (piece.size() < 2)
        {
            piece.clear();
            for (const smtMetaJunction* junction : {nodes[i].m_pJunction, nodes[i + 1].m_pJunction})
                if (junction)
                {
                    P3f at(0.f, 0.f, 0.f);
                    junction->GetPosition(at);
                    piece.push_back(at);
                }
        }
        for (const P3f& point : piece)
            append(point);
    }
    // A path found within one place still has its point.
    if (out.empty() && !nodes.empty() && nodes.front().m_pJunction)
    {
        P3f at(0.f, 0.f, 0.f);
        nodes.front().m_pJunction->GetPosition(at);
        out.push_back(at);
    }
}
} // namespace

// The transport mode tag of the route's prototype decides when there is one. Otherwise the vehicle
// type stored in the route component is used, and 0 is the answer when neither is available.
u32 vplPlacementRoute::VehicleTypeOf(stCoPath* paths) const
{
    ceEntity* entity = paths ? paths->GetEntity() : nullptr;
    const stPsTransportRoute* section =
        entity && entity->GetPrototype() ? stPsTransportRoute::s_Of(entity->GetPrototype()) : nullptr;
    const ctTag* mode = section ? section->GetTag(stETransportRouteTag_TransportMode) : nullptr;
    if (mode)
        return RoutePathsVehicleNamed(mode->GetName().c_str());
    const stCoTransportRoute* route = s_GetRoute(entity);
    return route ? route->GetVehicleTypeId() : 0u;
}

// Fills the node's track position with the junctions from which a search can start or at which it
// can end. A stop building offers every junction of its connector; a road stop offers the stop
// points beside its section, or else one point registered on the line. False means the node has no
// place on the network. Callers release the position once their search is over.
bool vplPlacementRoute::ComputeTrackPosition(vplRouteNode& node, u32 vehicleType)
{
    // The junctions are appended below, so those left from an earlier call have to go first.
    node.m_TrackPosition.Release();
    if (const ceEntity* building = RoutePathsStopEntityOf(node))
    {
        sbCoBasePosition* base = RoutePathsBasePositionOf(building);
        stConnectorBase* connector = base ? base->GetConnector() : nullptr;
        // A building without a connector fails here and does not go on to the line case.
        if (!connector)
            return false;
        for (smtMetaJunction* junction : connector->GetMetaJunctions())
            if (junction)
                node.m_TrackPosition.m_vpJunctions.push_back(junction);
        // For a building the parameter only tells found (0) from not found (-1).
        node.m_iTrackParam = node.m_TrackPosition.IsSet() ? 0 : -1;
        return node.m_TrackPosition.IsSet();
    }
    stCoTransportLine* line = node.m_Stop.m_pLine;
    stConnectorBase* connector = line ? line->GetConnector() : nullptr;
    if (!connector)
        return false;
    // The stop points beside the node's section.
    for (smtMetaJunction* junction : connector->GetMetaJunctions())
        if (junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY) &&
            junction->GetIndex() == node.m_Stop.m_iSection)
            node.m_TrackPosition.m_vpJunctions.push_back(junction);
    // Without one, a point registered on the first metatrack of the line that carries the vehicle
    // over the section, owned by the placement's route data.
    if (!node.m_TrackPosition.IsSet())
        if (vplRouteData* owner = GetPointOwner())
            if (strJunctionTraffic* point =
                    owner->GetOrRegisterTrackPoint(*line, node.m_Stop.m_iSection, vehicleType, node.m_Position))
            {
                // This fallback needs a point owner, which is set only while a PointOwnerScope is
                // alive. Outside such a scope a road stop without a sideway point has no track
                // position.
                node.m_TrackPosition.m_vpJunctions.push_back(point);
                // The distance is cut to a whole number, so a point at 12.7 stores 12.
                node.m_iTrackParam = (s32)point->GetDistance();
                return true;
            }
    // With sideway points the parameter is the section index, whereas the registered point above
    // stores a distance. The two values are not comparable.
    node.m_iTrackParam = node.m_TrackPosition.IsSet() ? node.m_Stop.m_iSection : -1;
    return node.m_TrackPosition.IsSet();
}

void vplPlacementRoute::ReleaseTrackPosition(vplRouteNode& node) { node.m_TrackPosition.Release(); }

// Searches the network from one node to the next, adds the found path to the route's paths and
// turns it into the segment's points. For a road stop as destination it also sets the direction in
// which the stop is passed. Both nodes hold track positions only during the call, and each failing
// exit after they are computed releases them. A false result leaves the segment without points.
bool vplPlacementRoute::ComputeSegment(vplRouteNode& from, vplRouteNode& to, vplRouteSegment& segment, stCoPath* paths,
                                       s32 plugIndex)
{
    // Set before anything can fail. It remains the value for a stop building, while a road stop
    // may have it replaced below by the direction of arrival.
    to.m_iPlugIn = plugIndex;
    segment.m_vPoints.clear();
    if (!paths)
        return false;
    stPathfinder* finder = RoutePathsFinder();
    if (!finder)
        return false;
    // The same vehicle is used as start and as allowed vehicle, so the whole segment is searched
    // for the vehicle of the route.
    const u32 vehicle = VehicleTypeOf(paths);
    stPFSearchParams params;
    params.m_fMaxCost = s_fSegmentMaxCost;
    params.m_vuStartVehicles.assign(1, vehicle);
    params.m_vuAllowedVehicles.assign(1, vehicle);
    stTransportRouteManager* routes = RoutePathsRouteManager();
    // The route manager prices the crossings during the search. The callback keeps only the
    // pointer, and the search runs within this call.
    if (routes)
        params.m_CrossingCost = [routes](smtMetaTrack* track, f32 a, f32 b, u16 key, bool onLine, u32 loops, u32 mask,
                                         stPFCrossingCost& out) {
            return routes->RouteCrossingCost(track, a, b, key, onLine, loops, mask, out);
        };

    // The source.
    if (from.m_pStopBuilding)
    {
        sbCoBasePosition* base = RoutePathsBasePositionOf(RoutePathsStopEntityOf(from));
        if (!base)
            return false;
        // An enabled building enters the search through its whole connector. One that is not
        // enabled, such as a building still being previewed, is represented by its individual
        // junctions.
        if (base->IsEnabled() && base->GetConnector())
            params.m_pSrcConnector = base->GetConnector();
        else if (ComputeTrackPosition(from, vehicle))
            params.m_vpSrcJunctions = from.m_TrackPosition.m_vpJunctions;
    }
    else if (from.IsOnLine())
    {
        if (ComputeTrackPosition(from, vehicle))
            params.m_vpSrcJunctions = from.m_TrackPosition.m_vpJunctions;
    }
    else
        return false;
    // Reached when the source node gave neither a connector nor a junction. Without a source there
    // is nothing to search from.
    if (!params.HasSource())
    {
        ReleaseTrackPosition(from);
        return false;
    }

    // The destination.
    oxVector<smtMetaJunction*> ends;
    if (to.m_pStopBuilding)
    {
        sbCoBasePosition* base = RoutePathsBasePositionOf(RoutePathsStopEntityOf(to));
        if (!base)
        {
            // From here on the source may hold a track position, so every early exit has to
            // release it.
            ReleaseTrackPosition(from);
            return false;
        }
        if (base->IsEnabled() && base->GetConnector())
            params.m_pDstConnector = base->GetConnector();
        else if (ComputeTrackPosition(to, vehicle))
            ends = to.m_TrackPosition.m_vpJunctions;
    }
    else if (to.IsOnLine())
    {
        if (ComputeTrackPosition(to, vehicle))
            ends = to.m_TrackPosition.m_vpJunctions;
    }
    else
    {
        ReleaseTrackPosition(from);
        return false;
    }
    // Single junctions as destination still need a connector, which is taken from the owner of the
    // first one. The search gets a pointer to the local list, so that list must outlive the
    // search.
    if (!ends.empty())
    {
        params.m_pDestinationJunctions = &ends;
        params.m_pDstConnector = ends.front()->GetOwner();
    }
    // Covers a destination that gave no junctions as well as one whose first junction has no
    // owner.
    if (!params.m_pDstConnector)
    {
        ReleaseTrackPosition(from);
        ReleaseTrackPosition(to);
        return false;
    }
    // Arriving at a stop along a line: only the lanes that stop serves.
    if (routes)
    {
        // Only a point on a metatrack has a lane mask to restrict by. For other destinations a
        // restriction left from before is cleared, so that it cannot narrow this search.
        if (!ends.empty() && ends.front()->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
        {
            const auto* point = static_cast<const strJunctionTraffic*>(ends.front());
            routes->SetCrossingRestriction(point->GetMetaTrack(), point->GetLaneMask());
        }
        else
            routes->ClearCrossingRestriction();
    }
    oxVector<stPFMetaNode> results;
    params.m_pResults = &results;
    finder->PFSearch(params);
    // The restriction is state of the shared route manager, not of the search parameters. If it
    // stayed set, it would go on applying to later searches for other segments.
    if (routes)
        routes->ClearCrossingRestriction();
    // Both pointers refer to local lists, so they are taken out of the parameters once the search
    // is done.
    params.m_pResults = nullptr;
    params.m_pDestinationJunctions = nullptr;
    if (results.empty())
    {
        ReleaseTrackPosition(from);
        ReleaseTrackPosition(to);
        return false;
    }
    // Only the first result is used. The path is added to the route's paths, and the segment keeps
    // a pointer to it.
    stPath* path = paths->AddPath(results.front().m_pJunction, results.front().m_uIndex);
    segment.m_pPath = path;
    const oxVector<stPathNode2>& nodes = path->GetNodeList();
    RoutePathsAppendTrackPoints(nodes, segment.m_vPoints);
    // The lift is applied once, after all points are collected. Raising them while appending would
    // upset the comparison that drops repeated points.
    for (P3f& point : segment.m_vPoints)
        point.z += s_fPointLift;
    // The direction the route passes a road stop: the parameters of the last
    // two entries along the metatrack the path arrives over.
    if (nodes.size() > 1 && to.IsOnLine())
    {
        const stPathNode2& previous = nodes[nodes.size() - 2];
        const f32 before = RoutePathsParameterOn(previous.m_pMetaTrack, previous.m_pJunction);
        const f32 after = RoutePathsParameterOn(previous.m_pMetaTrack, nodes.back().m_pJunction);
        // If either parameter is unknown, the direction and plugs keep their values. Otherwise,
        // arriving from 80 at 30 is a reverse pass, with plug-in 0 and plug-out 1, and arriving
        // from 30 at 80 is a forward pass, with plug-in 1 and plug-out 0. Equal parameters count
        // as forward.
        if (before >= 0.f && after >= 0.f)
        {
            to.m_bReverse = after < before;
            to.m_iPlugIn = to.m_bReverse ? 0 : 1;
            to.m_iPlugOut = to.m_bReverse ? 1 : 0;
        }
    }
    path->ComputeCost();
    // The path is built and its direction read by now, so the junctions of the nodes are no longer
    // needed.
    ReleaseTrackPosition(from);
    ReleaseTrackPosition(to);
    return true;
}

// Orders the two lane tags of a road stop by the direction the route takes. It reads m_bReverse,
// which ComputeSegment sets for its destination node, so it has to run after the segment that
// arrives at this stop.
void vplPlacementRoute::SetStopTags(vplRouteNode& node, stCoPath* paths)
{
    // Cleared before the early return, so a node that has moved off a line, or a route without a
    // prototype section, does not keep the tags of its former stop.
    node.m_Stop.m_pFirstTag = nullptr;
    node.m_Stop.m_pSecondTag = nullptr;
    ceEntity* entity = paths ? paths->GetEntity() : nullptr;
    const stPsTransportRoute* section =
        entity && entity->GetPrototype() ? stPsTransportRoute::s_Of(entity->GetPrototype()) : nullptr;
    if (!node.IsOnLine() || !section)
        return;
    ctTag* normal = section->GetTag(stETransportRouteTag_RouteNormal);
    ctTag* revert = section->GetTag(stETransportRouteTag_RouteRevert);
    // A forward stop gets normal then revert, a reverse stop gets revert then normal. The first
    // tag therefore belongs to the side the route travels on.
    node.m_Stop.m_pFirstTag = node.m_bReverse ? revert : normal;
    node.m_Stop.m_pSecondTag = node.m_bReverse ? normal : revert;
}

namespace
{
// Whether the road-side stop of the marker can be served by the route's vehicle, as the
// simulation serves it: one of the line's sections that hold the marker has a lane keyed by the
// marker's tags in its track pattern, and a halting point on that section that carries the
// vehicle and takes the stop (it lists no stops, or lists the marker's stop).
bool RoutePathsStopAccepted(stCoTransportLine& line, const sltLayoutMarker& marker, u32 vehicle)
{
    // A marker may lie on several sections of the line, and one suitable section is enough.
    oxVector<s32> sections;
    line.FindSectionsWithMarker(&marker, sections);
    stConnectorBase* connector = line.GetConnector();
    if (sections.empty() || !connector)
        return false;
    // The registered stop that stands for this marker, if there is one. Stops with an owner are
    // passed over, and a stop whose target has expired locks to null and so cannot match the
    // marker's address.
    const stRouteStop* held = nullptr;
    if (const stTransportRouteManager* routes = RoutePathsRouteManager())
        for (const stRouteStop* stop : routes->GetStops())
            if (stop && !stop->GetOwner() && stop->GetTarget().lock().get() == &marker)
                held = stop;
    for (const s32 index : sections)
    {
        // A section without a track pattern gives no tracks to look through, so it ends up not
        // keyed and is passed over.
        const stTransportSection* section = line.GetSection((u32)index, false);
        const strTrackPattern* pattern = section ? section->GetTrackPattern() : nullptr;
        bool keyed = false;
        // The track's tag is tested for null before the comparison because a marker's tags can be
        // null too. Without that test, an untagged track would match an untagged marker.
        for (const strPsTrack* track : pattern ? pattern->GetTracks() : oxVector<strPsTrack*>())
            keyed = keyed || (track && track->GetTag() &&
                              (track->GetTag() == marker.m_pFirstTag || track->GetTag() == marker.m_pSecondTag));
        if (!keyed)
            continue;
        for (smtMetaJunction* junction : connector->GetMetaJunctions())
        {
            // The junctions belong to the connector of the whole line, so they are narrowed to the
            // sideway points with the index of this section.
            if (!junction || !junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY) ||
                junction->GetIndex() != index)
                continue;
            const auto* sideway = static_cast<const strJunctionTrafficSideway*>(junction);
            // The vehicle may be carried by any lane listed at the halting point or by the point's
            // own metatrack; one of them is enough.
            bool carries = false;
            for (const smtMetaTrack* lane : sideway->GetLanes())
                carries = carries || (lane && lane->HasLaneForVehicle(vehicle));
            if (const smtMetaTrack* track = sideway->GetMetaTrack())
                carries = carries || track->HasLaneForVehicle(vehicle);
            // An empty list accepts every stop. With entries, the marker needs a registered stop
            // that is among them, so a marker without one is refused here.
            const oxVector<void*>& lists = sideway->GetStopLists();
            const bool takes =
                lists.empty() || (held && std::find(lists.begin(), lists.end(), (void*)held) != lists.end());
            // Both conditions must hold at the same halting point. A point that carries the
            // vehicle but refuses the stop is not completed by another that takes the stop but has
            // no lane for the vehicle.
            if (carries && takes)
                return true;
        }
    }
    return false;
}
} // namespace

// Checks the road stops in two steps: first that each node's section index exists on its line,
// then that stops already recorded for this route can be served. The first failure adds one
// INVALID_STOP feedback and ends the check, so several bad stops give a single message.
bool vplPlacementRoute::CheckStopSections(vplPlacementState* state)
{
    vplRouteData* data = s_GetData(state);
    const stCoTransportRoute* route = s_GetRoute(state->m_pEntity);
    if (!route || !data)
        return false;
    // Every road stop of the route data must stand on a section of its line.
    for (const vplRouteNode& node : data->m_vNodes)
    {
        if (!node.IsOnLine())
            continue;
        // Indices run from 0 to the section count minus one: on a line of four sections 3 passes
        // and 4 fails. The sign is tested first, since the cast would turn a negative index into a
        // large positive one.
        if (node.m_Stop.m_iSection >= 0 && (u32)node.m_Stop.m_iSection < node.m_Stop.m_pLine->GetSectionCount(false))
            continue;
        AddFeedback(vplERouteFeedback_INVALID_STOP, nullptr, state->m_pEntity, state);
        return false;
    }
    // The road stops of this route already handed to the transport manager: each must be one the
    // simulation can serve. A stop whose marker is gone, or lies on no line, is skipped.
    stTransportManager* transport = stTransportManager::s_FindInstance();
    // With no transport manager there are no recorded stops to look at, so the result of the first
    // step stands.
    if (!transport)
        return true;
    const u32 vehicle = VehicleTypeOf(s_GetPaths(state->m_pEntity));
    for (const sbRouteRecord& record : transport->GetChangeSet().m_vRouteRecords)
    {
        // The change set can hold records of other routes as well; only those of the entity being
        // placed concern this check.
        if (record.m_pRouteEntity != state->m_pEntity || !record.m_pAttachment)
            continue;
        stCoTransportLine* line = record.m_pAttachment->m_pOwner;
        if (!line || RoutePathsStopAccepted(*line, *record.m_pAttachment, vehicle))
            continue;
        AddFeedback(vplERouteFeedback_INVALID_STOP, nullptr, state->m_pEntity, state);
        return false;
    }
    return true;
}

namespace
{
// The search from the nodes for the vehicle over the distance; every reached
// junction's entity that stands and has a position is added once.
bool RoutePathsCollectReached(f32 distance, u32 vehicle, const oxVector<vplRouteNode*>& nodes, vplPlacementRoute& tool,
                              oxVector<ceEntity*>& out)
{
    stPathfinder* finder = RoutePathsFinder();
    if (!finder)
        return false;
    stPFSearchParams params;
    // The distance serves as the cost limit of the search, so the catchment is measured along the
    // network and not as a circle around the stop.
    params.m_fMaxCost = distance;
    params.m_vuStartVehicles.assign(1, vehicle);
    params.m_vuAllowedVehicles.assign(1, vehicle);
    // There is no destination. The search spreads from all sources at once and reports what it
    // reaches through the callback set below.
    params.m_bExplore = true;
    for (vplRouteNode* node : nodes)
    {
        if (!node)
            continue;
        if (node->m_pStopBuilding)
        {
            sbCoBasePosition* base = RoutePathsBasePositionOf(RoutePathsStopEntityOf(*node));
            // A building without a base position is left out, and the remaining nodes still take
            // part.
            if (!base)
                continue;
            if (base->IsEnabled() && base->GetConnector())
            {
                params.m_vpSrcConnectors.push_back(base->GetConnector());
                continue;
            }
        }
        // Reached by road stops and by buildings that cannot offer an enabled connector. A node
        // that yields no junctions adds no source.
        if (tool.ComputeTrackPosition(*node, vehicle))
            for (smtMetaJunction* junction : node->m_TrackPosition.m_vpJunctions)
                params.m_vpSrcJunctions.push_back(junction);
    }
    // No node has a place on the network, so the output list stays as it was.
    if (!params.HasSource())
        return false;
    bool reached = false;
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    params.m_OnLabel = [&](smtMetaJunction* junction, const stPFMetaValue&, bool stored) {
        // Labels the search did not store are ignored, as are junctions without an owner, which
        // lead to no entity.
        if (!stored || !junction || !junction->GetOwner())
            return;
        ceEntity* entity = junction->GetOwner()->GetEntity();
        if (!entity || entity->IsFlagged() || !entity->GetComponent(kRoutePathsEntityPositionType))
            return;
        if (entities && !entities->HasEntity(entity))
            return;
        // Set even if the entity is already in the list. The result therefore tells whether
        // something was reached, not whether the list grew.
        reached = true;
        vplRouteData::s_AddOnce(out, entity);
    };
    finder->PFSearch(params);
    params.m_OnLabel = nullptr;
    // The sources come from the nodes' track positions, so these are released only after the
    // search has finished.
    for (vplRouteNode* node : nodes)
        if (node)
            tool.ReleaseTrackPosition(*node);
    return reached;
}
} // namespace

// Measured on foot and started from all given nodes in one search. Entities are added to what the
// list already holds.
bool vplPlacementRoute::CollectCatchment(f32 distance, const oxVector<vplRouteNode*>& nodes, oxVector<ceEntity*>& out)
{
    return RoutePathsCollectReached(distance, RoutePathsVehicleNamed("Pedestrian"), nodes, *this, out);
}

// The same search by car, from a single node. It serves park-and-ride routes, where passengers
// arrive by car.
bool vplPlacementRoute::CollectCarCatchment(f32 distance, vplRouteNode& node, oxVector<ceEntity*>& out)
{
    oxVector<vplRouteNode*> one(1, &node);
    return RoutePathsCollectReached(distance, RoutePathsVehicleNamed("Car"), one, *this, out);
}

// Finds the stops of route buildings within walking distance. Unlike the two catchment searches it
// empties its output first, so the list describes just this node and is empty when false is
// returned.
bool vplPlacementRoute::CollectNearStops(f32 distance, vplRouteNode& node, oxVector<stRouteStop*>& out)
{
    out.clear();
    oxVector<ceEntity*> reached;
    oxVector<vplRouteNode*> one(1, &node);
    if (!RoutePathsCollectReached(distance, RoutePathsVehicleNamed("Pedestrian"), one, *this, reached))
        return false;
    for (ceEntity* entity : reached)
    {
        const auto* building = dynamic_cast<const stCoTransportRouteBuilding*>(
            entity->GetComponent(stCoTransportRouteBuilding::E_COMPONENT_TYPE));
        // Entities without a route building component, or whose building has no stop, are dropped
        // here.
        stRouteStop* stop = building ? building->GetStop() : nullptr;
        // Different buildings may give the same stop, so each stop is looked up before it is
        // added.
        if (stop && !stop->IsUnused() && std::find(out.begin(), out.end(), stop) == out.end())
            out.push_back(stop);
    }
    return true;
}

void vplPlacementRoute::ApplyHighlight(const oxVector<ceEntity*>& entities, vplEPlacementRouteHighlight which)
{
    const dbHighlightContext& style = m_vHighlights[which];
    for (ceEntity* entity : entities)
        if (entity)
            dbDisplayUtils::s_HighlightEntity(entity, style);
}

void vplPlacementRoute::ClearHighlights(vplPlacementState* state)
{
    if (vplRouteData* data = s_GetData(state))
    {
        // The reset style is handed to the route data before the reset that follows.
        data->SetResetHighlight(m_vHighlights[vplEPlacementRouteHighlight_RESET]);
        data->ResetHighlights();
        data->m_vNearStops.clear();
    }
}

// Refreshes two groups: what the nodes already placed reach, and what the last node under the
// cursor reaches. New finds are added to the lists, which are not emptied here, and both lists are
// then highlighted in full.
void vplPlacementRoute::RecomputeHighlights(vplPlacementState* state, vplRouteData& data, stCoTransportRoute& route)
{
    (void)state;
    const u32 n = (u32)data.m_vNodes.size();
    if (n == 0)
        return;
    const bool parkAndRide = route.IsParkAndRide();
    // Entities removed while the placement is open leave the lists unread.
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    for (oxVector<ceEntity*>* list : {&data.m_vPastHighlighted, &data.m_vCurrentHighlighted})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [entities](const ceEntity* entity) {
                                       // The pointer is looked up in the manager before IsFlagged
                                       // reads the entity. With the two tests swapped, an entity
                                       // already removed would be read through a stale pointer.
                                       return !entity || (entities && !entities->HasEntity(entity)) ||
                                              entity->IsFlagged();
                                   }),
                    list->end());
    // The lists keep each entity once, so an open placement's lists stay bounded.
    if (parkAndRide)
        CollectCarCatchment(data.m_fCatchmentDistance, data.m_vNodes[0], data.m_vPastHighlighted);
    // All nodes except the last. With three nodes, 0 and 1 are placed and 2 follows the cursor;
    // with one node the list is empty and the walking search for it is skipped.
    oxVector<vplRouteNode*> placed;
    for (u32 i = 0; i + 1 < n; ++i)
        placed.push_back(&data.m_vNodes[i]);
    if (!placed.empty())
        CollectCatchment(data.m_fCatchmentDistance, placed, data.m_vPastHighlighted);
    vplRouteNode& last = data.m_vNodes[n - 1];
    // With a single node, the first and the last node are the same, so a park-and-ride route adds
    // its car catchment to both lists.
    if (parkAndRide)
        CollectCarCatchment(data.m_fCatchmentDistance, last, data.m_vCurrentHighlighted);
    oxVector<vplRouteNode*> cursor(1, &last);
    CollectCatchment(data.m_fCatchmentDistance, cursor, data.m_vCurrentHighlighted);
    CollectNearStops(data.m_fNearStopDistance, last, data.m_vNearStops);
    // The current group is applied after the past one, so an entity in both lists is given the
    // current style last.
    ApplyHighlight(data.m_vPastHighlighted, vplEPlacementRouteHighlight_PAST);
    ApplyHighlight(data.m_vCurrentHighlighted, vplEPlacementRouteHighlight_CURRENT);
}

// Only prepares the preview style in the route data: 0.35 opacity, with the color following the
// state's validity. It has to be called again when m_bValid changes, since the color is chosen at
// the time of the call.
void vplPlacementRoute::ShowPreviewValidity(vplPlacementState* state, s32 pass)
{
    (void)pass;
    vplRouteData* data = s_GetData(state);
    if (!state->m_pEntity || !data)
        return;
    data->m_PreviewHighlight.SetOpacity(0.35f);
    data->m_PreviewHighlight.SetColor(state->m_bValid ? dtEHighlightColor_GREEN : dtEHighlightColor_RED);
    data->m_bPreviewShown = true;
}
