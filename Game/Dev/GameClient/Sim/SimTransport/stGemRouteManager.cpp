/*
 * Keeps the lists of transport routes, route buildings and portals, and maintains the paths that
 * join a route's stops. Leg i is an stPath whose data is i, running from stop i to stop i + 1
 * among the stops that have metajunctions. RebuildRoutePaths drops legs that no longer fit and has
 * SearchLeg find new ones, while RebuildChangedPaths redoes given legs in place. A leg's route
 * lane lists the rider paths that use it, and these are cleared before the leg is removed.
 * TrimRouteTracks turns the stops' sections into track removals.
 */
#include "stGemRouteManager.h"

#include <algorithm>
#include <type_traits>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoBasePosition.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"
#include "stConnectorBase.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stPathfinder.h"
#include "stPsTransportRoute.h"
#include "stRouteLane.h"
#include "stRouteStop.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"

namespace
{
constexpr const char* kGemRouteModule = "SimTransport";
constexpr s32 kGemBasePositionType = 26; // SBCOBASEPOSITION
const mgColor kDefaultLineColor{0, 183, 239, 255};

template <class T>
bool Listed(const oxVector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
bool Unlist(oxVector<T*>& list, const T* item)
{
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// A missing owner, entity or base position gives null, which SearchLeg treats as a failed leg.
stConnectorBase* ConnectorOfOwner(const ceComponent* owner)
{
    const ceEntity* entity = owner ? owner->GetEntity() : nullptr;
    sbCoBasePosition* position =
        entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kGemBasePositionType)) : nullptr;
    return position ? position->GetConnector() : nullptr;
}

// Must hold before a junction is cast to strJunctionTraffic: SearchLeg and RebuildRoutePaths use
// static_cast on the strength of it.
bool IsLinePoint(const smtMetaJunction* junction)
{
    return junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC);
}

// A count of pointers and the pointers, each resolving only to its class.
template <class T>
bool SerializeComponentList(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, oxVector<T*>& list)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // Refuses a damaged count before memory is taken for it, at four bytes a pointer: a count
        // of 10 with 36 bytes left fails, since 40 > 36. The product is 64-bit because 0x40000000
        // * 4 would wrap to 0 in 32 bits and pass.
        if ((u64)count * 4u > tag.GetBytesLeft())
            return false;
        // The list gets its full size before the pointers are read, so the slots do not move while
        // pointers may still be waiting to be resolved into them.
        list.assign(count, nullptr);
    }
    for (T*& item : list)
        save.SerializePointer(item, ceSaveTag::E_COMPONENT);
    return true;
}
} // namespace

stGemRouteManager::stGemRouteManager() = default;

stGemRouteManager::~stGemRouteManager() = default;

bool stGemRouteManager::IsGemType(s32 gemType)
{
    return gemType == E_GEM_TYPE_ROUTE || sgmGemManager::IsGemType(gemType);
}

// Colours are worked out again from the line ids once the city is loaded; the base class sees the
// notification first, whatever its type.
void stGemRouteManager::OnNotify(s32 type, s32 param, void* data)
{
    sgmGemManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_CITY_LOADED)
        return;
    for (stCoTransportRoute* route : m_vpRoute)
        if (route)
            route->SetLineColor(GetLineColor(route->GetLineId()));
}

bool stGemRouteManager::Ignite(const cmIgniteContext& context)
{
    const bool result = sgmGemManager::Ignite(context);
    // Settings common to the leg searches are made once here. SearchLeg reuses this same object
    // and fills in the vehicles, sources and destinations of each leg.
    m_oSearchParams = stPFSearchParams();
    m_oSearchParams.m_fMaxCost = E_LEG_MAX_COST;
    m_oSearchParams.m_IsDestination = nullptr;
    m_oSearchParams.m_AcceptDestination = nullptr;
    m_oSearchParams.m_bStopAtEndPoints = true;
    // Legs are priced at free flow by the route manager, when there is one.
    if (stTransportRouteManager::s_FindInstance())
        m_oSearchParams.m_CrossingCost = [](smtMetaTrack* track, f32 from, f32 to, u16 vehicle, bool onLine, u32 loops,
                                            u32 mask, stPFCrossingCost& out) {
            // The manager is looked up on each call instead of being captured, so the callback
            // holds no pointer to it and answers false if it is gone.
            const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
            return routes && routes->RouteCrossingCost(track, from, to, vehicle, onLine, loops, mask, out);
        };
    m_bDataChanged = true;
    return result;
}

bool stGemRouteManager::CanSave(s32 arg)
{
    sgmGemManager::CanSave(arg);
    m_bDataChanged = true;
    return true;
}

bool stGemRouteManager::Reset(s32 arg)
{
    m_vpRouteBuilding.clear();
    m_vpRoute.clear();
    m_vpRoutePortal.clear();
    m_vpWayless.clear();
    m_bDataChanged = true;
    sgmGemManager::Reset(arg);
    return true;
}

void stGemRouteManager::UpdateServiceState()
{
    const bool outOfService = !HasCompanyBuilding(nullptr);
    for (stCoTransportRoute* route : m_vpRoute)
        if (route)
            route->SetOutOfService(outOfService);
}

// The flag decides just whether a bad index is logged; null comes back either way. An index in
// range can also give null while a loaded slot is unresolved.
stCoTransportRoute* stGemRouteManager::GetRoute(s32 index, bool report) const
{
    if (index >= 0 && (u32)index < m_vpRoute.size())
        return m_vpRoute[index];
    if (report)
        OX_ERROR(kGemRouteModule, "Invalid route index <%d>, route count is <%d>", index, (s32)m_vpRoute.size());
    return nullptr;
}

stCoTransportRoutePortal* stGemRouteManager::GetRoutePortal(s32 index, bool report) const
{
    if (index >= 0 && (u32)index < m_vpRoutePortal.size())
        return m_vpRoutePortal[index];
    if (report)
        OX_ERROR(kGemRouteModule, "Invalid route portal index <%d>, route portal count is <%d>", index,
                 (s32)m_vpRoutePortal.size());
    return nullptr;
}

void stGemRouteManager::TakeOutOfWorld(ceEntity* entity) { stTransportRouteManager::s_RefreshEntity(entity); }

// Leaves m_vpRoute as it is: taking the route off the list is the work of UnregisterRoute. False
// means there was no route at that index.
bool stGemRouteManager::DestroyRoute(s32 index)
{
    stCoTransportRoute* route = GetRoute(index, true);
    if (!route)
        return false;
    TakeOutOfWorld(route->GetEntity());
    return true;
}

s32 stGemRouteManager::FindRouteIndexByLineId(u32 lineId) const
{
    for (u32 i = 0; i < m_vpRoute.size(); ++i)
        if (m_vpRoute[i] && m_vpRoute[i]->GetLineId() == lineId)
            return (s32)i;
    return -1;
}

bool stGemRouteManager::HasVehicleType(u32 vehicleTypeId) const
{
    return std::find(m_vVehicleTypeId.begin(), m_vVehicleTypeId.end(), vehicleTypeId) != m_vVehicleTypeId.end();
}

mgColor stGemRouteManager::GetLineColor(u32 lineId) const
{
    return m_vLineColor.empty() ? kDefaultLineColor : m_vLineColor[lineId % m_vLineColor.size()];
}

// Gives the lowest id from 1 up that no listed route holds, so ids of removed lines are used
// again: with 1, 2 and 4 taken it returns 3. It ends because the route list is finite.
u32 stGemRouteManager::FindFreeLineId() const
{
    for (u32 id = 1;; ++id)
        if (FindRouteIndexByLineId(id) < 0)
            return id;
}

u64 stGemRouteManager::GetTotalUpkeepCost() const
{
    u64 total = 0;
    for (const stCoTransportRoute* route : m_vpRoute)
        if (route)
            total += route->GetRouteUpkeepCost();
    return total;
}

// Counts pairs of portal and route, not distinct routes: a route of the line that two portals
// collect adds 2.
u32 stGemRouteManager::CountRoutesOfLineAtPortals(u32 lineId) const
{
    u32 count = 0;
    for (const stCoTransportRoutePortal* portal : m_vpRoutePortal)
    {
        oxVector<stCoTransportRoute*> routes;
        if (portal)
            portal->CollectRoutes(routes);
        for (const stCoTransportRoute* route : routes)
            if (route->GetLineId() == lineId)
                ++count;
    }
    return count;
}

stCoTransportRoutePortal* stGemRouteManager::FindPortalOfLine(u32 lineId) const
{
    for (stCoTransportRoutePortal* portal : m_vpRoutePortal)
    {
        oxVector<stCoTransportRoute*> routes;
        if (portal)
            portal->CollectRoutes(routes);
        for (const stCoTransportRoute* route : routes)
            if (route->GetLineId() == lineId)
                return portal;
    }
    return nullptr;
}

// Appends to out without emptying it, adding the lane of each leg that carries the given path.
void stGemRouteManager::CollectLanesOfPath(const stPath* path, oxVector<stRouteLane*>& out) const
{
    for (const stCoTransportRoute* route : m_vpRoute)
    {
        const stCoPath* paths = route ? route->GetPathComponent() : nullptr;
        if (!paths)
            continue;
        for (const stPath* leg : paths->GetPaths())
            if (stRouteLane* lane = leg ? leg->GetRouteLane() : nullptr)
                if (lane->HasPath(path))
                    out.push_back(lane);
    }
}

void stGemRouteManager::RegisterRoute(stCoTransportRoute* route)
{
    if (!route || Listed(m_vpRoute, route))
        return;
    // The id is chosen while the route is still unlisted, so it differs from the ids of the listed
    // ones, and it replaces whatever id the route had. A second registration returns above and
    // leaves the id alone.
    const u32 lineId = FindFreeLineId();
    route->SetLineId(lineId);
    route->SetLineColor(GetLineColor(lineId));
    route->SetOwnerManager(this);
    m_vpRoute.push_back(route);
    m_bDataChanged = true;
}

void stGemRouteManager::UnregisterRoute(stCoTransportRoute* route)
{
    // Done before the early return, so that a route leaving the manager is also forgotten as
    // wayless even if m_vpRoute does not list it.
    Unlist(m_vpWayless, route);
    if (!Unlist(m_vpRoute, route))
        return;
    route->SetOwnerManager(nullptr);
    m_bDataChanged = true;
}

void stGemRouteManager::RegisterRouteBuilding(stCoTransportRouteBuilding* building)
{
    if (!building || Listed(m_vpRouteBuilding, building))
        return;
    m_vpRouteBuilding.push_back(building);
    m_bDataChanged = true;
}

void stGemRouteManager::UnregisterRouteBuilding(stCoTransportRouteBuilding* building)
{
    if (Unlist(m_vpRouteBuilding, building))
        m_bDataChanged = true;
}

void stGemRouteManager::RegisterRoutePortal(stCoTransportRoutePortal* portal)
{
    if (!portal || Listed(m_vpRoutePortal, portal))
        return;
    m_vpRoutePortal.push_back(portal);
    m_bDataChanged = true;
}

void stGemRouteManager::UnregisterRoutePortal(stCoTransportRoutePortal* portal)
{
    if (Unlist(m_vpRoutePortal, portal))
        m_bDataChanged = true;
}

void stGemRouteManager::AttachPortals()
{
    for (stCoTransportRoutePortal* portal : m_vpRoutePortal)
        if (portal)
            portal->AttachToMetaJunction();
}

void stGemRouteManager::DetachPortals(const sbCoBasePosition* position)
{
    for (stCoTransportRoutePortal* portal : m_vpRoutePortal)
        if (portal)
            portal->DetachFrom(position);
}

// TrimRouteTracks later marks these sections with 2, after the marks that come from the stops.
void stGemRouteManager::AddPendingSection(stCoTransportLine* line, u32 section)
{
    m_vPendingSection.push_back(stPendingSection{line, section});
}

// Searches a way for one leg; true when results holds at least one hit. from and to must not be
// null. start and ends are outputs as well: RebuildRoutePaths reads them after a failure to
// recognise a line turning back. start stays null when the search does not begin at the end of a
// previous leg.
bool stGemRouteManager::SearchLeg(stCoTransportRoute* route, u32 index, stRouteStop* from, stRouteStop* to,
                                  bool changedOnly, oxVector<stPFMetaNode>& results, smtMetaJunction*& start,
                                  oxVector<smtMetaJunction*>& ends)
{
    // A reference to the shared parameters, so whatever the last leg put in these fields has to be
    // reset before this one is set up.
    stPFSearchParams& params = m_oSearchParams;
    params.m_vuStartVehicles.assign(1, route->GetVehicleTypeId());
    params.m_vuAllowedVehicles.assign(1, route->GetVehicleTypeId());
    params.m_vpSrcJunctions.clear();
    params.m_vpSrcConnectors.clear();
    params.m_pSrcConnector = nullptr;
    params.m_pDstConnector = nullptr;
    params.m_pSrcJunction = nullptr;
    params.m_pDstJunction = nullptr;
    params.m_pDestinationJunctions = nullptr;
    results.clear();
    params.m_pResults = &results;
    start = nullptr;
    ends.clear();

    const stCoPath* paths = route->GetPathComponent();
    const oxVector<stPath*>* legs = paths ? &paths->GetPaths() : nullptr;
    // The index > 0 test keeps index - 1 from wrapping round for the first leg.
    const stPath* previous = legs && index > 0 && index - 1 < legs->size() ? (*legs)[index - 1] : nullptr;
    // With a valid previous leg the search begins at the one junction where that leg ended, so the
    // two legs join. When a single leg is redone, that junction must still belong to the stop, or
    // the leg fails.
    if (previous && !previous->IsInvalid())
    {
        start = previous->GetDestination();
        if (changedOnly && !from->HasMetaJunction(start))
            return false;
        params.m_vpSrcJunctions.push_back(start);
    }
    else
    {
        // With no previous leg to continue, the stop's metajunctions are all possible sources. A
        // stop that has an owner also needs the owner's connector, and the leg fails without it.
        for (smtMetaJunction* junction : from->GetMetaJunctions())
            params.m_vpSrcJunctions.push_back(junction);
        if (from->GetOwner())
        {
            stConnectorBase* connector = ConnectorOfOwner(from->GetOwner());
            if (!connector)
                return false;
            params.m_pSrcConnector = connector;
        }
    }
    // Redoing a single leg fixes its far end as well: it has to arrive where the following leg
    // starts, since this search leaves that leg alone. Otherwise the junctions of the target stop
    // are candidates except start, so that the leg does not end where it began: with junctions A
    // and B and start A, only B is left.
    const stPath* next = changedOnly && legs && index + 1 < legs->size() ? (*legs)[index + 1] : nullptr;
    if (next && !next->IsInvalid())
    {
        if (!to->HasMetaJunction(next->GetSource()))
            return false;
        ends.push_back(next->GetSource());
    }
    else
        for (smtMetaJunction* junction : to->GetMetaJunctions())
            if (junction != start)
                ends.push_back(junction);
    // Reached with an owner when the stop has no junctions or its sole one was start; the owner's
    // connector then serves as the destination.
    if (ends.empty() && to->GetOwner())
    {
        params.m_pDstConnector = ConnectorOfOwner(to->GetOwner());
        if (!params.m_pDstConnector)
            return false;
    }
    else if (!ends.empty())
    {
        params.m_pDestinationJunctions = &ends;
        params.m_pDstConnector = ends.front()->GetOwner();
    }
    if (params.m_vpSrcJunctions.empty() && !params.m_pSrcConnector)
        return false;
    // Arriving at a point along a metatrack: only the lanes the point serves.
    if (stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance())
    {
        // The restriction is held by the route manager, not by the search parameters, so it has to
        // be cleared for other destinations, or the one set for an earlier leg would still apply.
        // The first end decides for the whole set.
        if (!ends.empty() && IsLinePoint(ends.front()))
        {
            const strJunctionTraffic* point = static_cast<const strJunctionTraffic*>(ends.front());
            routes->SetCrossingRestriction(point->GetMetaTrack(), point->GetLaneMask());
        }
        else
            routes->ClearCrossingRestriction();
    }
    stPathfinder* finder = stPathfinder::s_FindInstance();
    if (!finder)
        return false;
    finder->PFSearch(params);
    // Both fields point at vectors owned by the caller, so the shared parameters let go of them
    // once the search is done.
    params.m_pResults = nullptr;
    params.m_pDestinationJunctions = nullptr;
    return !results.empty();
}

void stGemRouteManager::OnEntityChanged(const ceEntity* entity)
{
    if (entity && !m_vpRoute.empty())
        m_bDataChanged = true;
}

void stGemRouteManager::OnPathCleared(const stPath* path, const oxVector<stPath*>& paths)
{
    // The route is checked against m_vpRoute before it is touched, so a lane whose route has left
    // this manager marks nothing. Dirty tells which line is affected; m_bDataChanged tells that
    // there is work for the manager.
    auto markLine = [this](const stPath* cleared) {
        const stRouteLane* lane = cleared ? cleared->GetRouteLane() : nullptr;
        stCoTransportRoute* route = lane ? lane->GetRoute() : nullptr;
        if (!route || !Listed(m_vpRoute, route))
            return;
        route->SetDirty(true);
        m_bDataChanged = true;
    };
    markLine(path);
    for (const stPath* other : paths)
        if (other != path)
            markLine(other);
}

// Brings the legs of each listed route in line with its stops: legs that still fit are kept, the
// rest are removed, and gaps are searched again in leg order. Dirty is cleared first and set again
// when a leg finds no way, so afterwards it marks the lines that are incomplete.
void stGemRouteManager::RebuildRoutePaths()
{
    for (stCoTransportRoute* route : m_vpRoute)
    {
        if (!route)
            continue;
        route->SetDirty(false);
        stCoPath* paths = route->GetPathComponent();
        if (!paths)
            continue;
        // Stops without metajunctions are skipped and the legs are numbered over the remaining
        // ones: if B has none, the stops A, B, C give a single leg 0 from A to C.
        oxVector<stRouteStop*> stops;
        for (stRouteStop* stop : route->GetStops())
            if (stop && stop->HasMetaJunctions())
                stops.push_back(stop);
        // Four usable stops make three legs. The test for two keeps an empty list from wrapping 0
        // - 1 to a huge unsigned count.
        const u32 legCount = stops.size() >= 2 ? (u32)stops.size() - 1u : 0u;
        s32 wayless = -1; // the first leg found without a way
        // Legs that still join their stops stay; the others go.
        const oxVector<stPath*> existing = paths->GetPaths();
        for (auto it = existing.rbegin(); it != existing.rend(); ++it)
        {
            stPath* path = *it;
            const u32 leg = path->GetData();
            // leg < legCount has to be tested before the stops are indexed, as a leg left from a
            // longer route may lie past the end. With three legs now, an old leg 3 would ask for
            // stops[4] out of four stops.
            const bool keep = !path->IsInvalid() && leg < legCount && path->GetSource() != path->GetDestination() &&
                              stops[leg]->HasMetaJunction(path->GetSource()) &&
                              stops[leg + 1]->HasMetaJunction(path->GetDestination());
            if (keep)
                continue;
            // The riders travel on this lane, so they are cleared before the leg goes. The loop
            // runs over a copy of their list, which clearing may change, and leaves out the leg
            // itself.
            if (stRouteLane* lane = path->GetRouteLane())
                for (stPath* rider : oxVector<stPath*>(lane->GetPaths()))
                    if (rider && rider != path)
                        rider->Clear(nullptr, false, false);
            paths->RemovePath(path);
        }
        for (u32 leg = 0; leg < legCount; ++leg)
        {
            stPath* found = nullptr;
            for (stPath* path : paths->GetPaths())
                if (path->GetData() == leg)
                    found = path;
            // A kept leg retains its route and lane and just has its cost worked out again.
            if (found)
            {
                found->ComputeCost();
                continue;
            }
            oxVector<stPFMetaNode> results;
            smtMetaJunction* start = nullptr;
            oxVector<smtMetaJunction*> ends;
            if (SearchLeg(route, leg, stops[leg], stops[leg + 1], false, results, start, ends))
            {
                // The first search result is used. The data holds the leg number that the keep
                // test and the lookup above compare, and the id holds the same number for
                // SortPathsById.
                stPath* path = paths->AddPath(results.front().m_pJunction, results.front().m_uIndex);
                path->SetData(leg);
                path->SetId(leg);
                path->SetKind(stEPathKind_GEMROUTE);
                path->CreateRouteLane(route, stops[leg], stops[leg + 1]);
                path->ComputeCost();
                continue;
            }
            // A portal line turning back on one metatrack has no leg there.
            const stPsTransportRoute* section = route->GetPrototype();
            // Both ends lie on one metatrack but serve different lanes, for example masks 1 and 2.
            // Such a gap is accepted without marking the line wayless or dirty. With equal masks
            // it counts as a missing way. The first leg cannot qualify, because start is set only
            // from a previous leg.
            const bool turnBack = section && section->IsAttachedToPortals() && start && !ends.empty() &&
                                  IsLinePoint(start) && IsLinePoint(ends.front()) &&
                                  static_cast<strJunctionTraffic*>(start)->GetMetaTrack() ==
                                      static_cast<strJunctionTraffic*>(ends.front())->GetMetaTrack() &&
                                  static_cast<strJunctionTraffic*>(start)->GetLaneMask() !=
                                      static_cast<strJunctionTraffic*>(ends.front())->GetLaneMask();
            if (!turnBack)
            {
                if (wayless < 0)
                    wayless = (s32)leg;
                // A dirty route is left out by UpdatePassengerCounts.
                route->SetDirty(true);
            }
        }
        // A line that loses the way of a leg goes out of service, and back in once it has one:
        // each said once.
        const bool listed = Listed(m_vpWayless, route);
        // m_vpWayless remembers the state from the last rebuild, so a message is logged when it
        // changes and not on each rebuild.
        if (wayless >= 0 && !listed)
        {
            // The leg number counts only stops with metajunctions, so the position is looked up
            // again in the route itself; the + 1 makes the logged stop numbers start from 1.
            OX_WARNING(kGemRouteModule,
                       "stGemRouteManager: line %u has no way from its stop %d to its stop %d: it is out of service "
                       "until it has one",
                       route->GetLineId(), route->IndexOfStop(stops[(u32)wayless]) + 1,
                       route->IndexOfStop(stops[(u32)wayless + 1]) + 1);
            m_vpWayless.push_back(route);
        }
        else if (wayless < 0 && listed)
        {
            OX_INFO(kGemRouteModule, "stGemRouteManager: line %u has its way again", route->GetLineId());
            Unlist(m_vpWayless, route);
        }
        // Legs found again may have been added after later ones that were kept, for example 0, 2,
        // 1, so they are put back in leg order before the totals are updated.
        paths->SortPathsById();
        route->UpdateLength();
        route->UpdateTotalTravelCost();
    }
}

// Redoes the legs in changed and takes the handled ones out of it, whether or not a way was found.
// An entry whose route is not listed here, or has no path component, stays in the list. The first
// entry without a route lane ends the loop, so it and those behind it stay too.
void stGemRouteManager::RebuildChangedPaths(oxVector<stPath*>& changed)
{
    for (auto it = changed.begin(); it != changed.end();)
    {
        stPath* path = *it;
        stRouteLane* lane = path ? path->GetRouteLane() : nullptr;
        if (!lane)
            break;
        stCoTransportRoute* route = lane->GetRoute();
        stCoPath* paths = route && Listed(m_vpRoute, route) ? route->GetPathComponent() : nullptr;
        if (!paths)
        {
            ++it;
            continue;
        }
        it = changed.erase(it);
        stRouteStop* from = lane->GetStop(0);
        stRouteStop* to = lane->GetStop(1);
        bool routed = false;
        if (from && to && from->HasMetaJunctions() && to->HasMetaJunctions())
        {
            // Read before Clear and written back afterwards, so the path keeps its leg number.
            const u32 leg = path->GetData();
            oxVector<stPFMetaNode> results;
            smtMetaJunction* start = nullptr;
            oxVector<smtMetaJunction*> ends;
            if (SearchLeg(route, leg, from, to, true, results, start, ends))
            {
                // The path object is refilled instead of replaced, so its lane remains in use; the
                // lane's ends are then set to match the junctions of the new way.
                path->Clear(nullptr, false, true);
                path->SetFromSearchResult(results.front(), true);
                path->SetData(leg);
                path->SetKind(stEPathKind_GEMROUTE);
                path->ComputeCost();
                lane->SetEnds(path->GetSource(), path->GetDestination());
                routed = true;
            }
        }
        if (!routed)
        {
            // A leg without a way is dropped as in RebuildRoutePaths, riders first, and the dirty
            // flag records that the line now lacks it.
            for (stPath* rider : oxVector<stPath*>(lane->GetPaths()))
                if (rider && rider != path)
                    rider->Clear(nullptr, false, false);
            paths->RemovePath(path);
            route->SetDirty(true);
        }
        paths->SortPathsById();
    }
}

// Finds riders getting on and off by comparing the nodes next to a lane in each rider's path. Take
// a walk, leg 0, leg 1 of the same line, then a walk: leg 0 counts a boarding at its first stop,
// leg 1 an exit at its second, and the stop between counts nothing.
void stGemRouteManager::UpdatePassengerCounts()
{
    for (stCoTransportRoute* route : m_vpRoute)
    {
        const stCoPath* paths = route && !route->IsDirty() ? route->GetPathComponent() : nullptr;
        if (!paths)
            continue;
        // Vehicle type and line id are both cut to their low 16 bits before being compared with
        // the node fields.
        const u32 vehicle = route->GetVehicleTypeId() & 0xFFFFu;
        const u32 line = route->GetLineId() & 0xFFFFu;
        for (const stPath* leg : paths->GetPaths())
        {
            stRouteLane* lane = leg && !leg->IsInvalid() ? leg->GetRouteLane() : nullptr;
            if (!lane)
                continue;
            for (const stPath* rider : lane->GetPaths())
            {
                if (!rider)
                    continue;
                const oxVector<stPathNode2>& nodes = rider->GetNodeList();
                for (u32 n = 0; n < nodes.size(); ++n)
                {
                    if (nodes[n].m_pMetaTrack != lane)
                        continue;
                    auto differs = [&](const stPathNode2& node) {
                        return node.m_uVehicleType != vehicle || node.m_uLineId != line;
                    };
                    // A lane node at the very start of the rider's path has no node before it and
                    // counts no boarding; likewise one at the very end counts no exit.
                    if (n > 0 && differs(nodes[n - 1]) && lane->GetStop(0))
                        lane->GetStop(0)->CountPassenger(route, true);
                    if (n + 1 < nodes.size() && differs(nodes[n + 1]) && lane->GetStop(1))
                        lane->GetStop(1)->CountPassenger(route, false);
                }
            }
        }
    }
}

// Finds the line's record or adds one with a 0 for each section. The reference points into
// m_vLineSectionMark and may dangle once another record is added, so use it at once. line must not
// be null.
stGemRouteManager::stLineSectionMark& stGemRouteManager::MarkRecordOf(stCoTransportLine* line)
{
    for (stLineSectionMark& record : m_vLineSectionMark)
        if (record.m_pLine == line)
            return record;
    stLineSectionMark record;
    record.m_pLine = line;
    record.m_vMark.assign(line->GetSectionCount(true), 0u);
    m_vLineSectionMark.push_back(record);
    return m_vLineSectionMark.back();
}

// Reduces portal lines and then cuts the track they leave. Sections are marked 1 to keep or 2 to
// remove, with 0 for untouched, and a later mark replaces an earlier one.
void stGemRouteManager::TrimRouteTracks()
{
    m_vLineSectionMark.clear();
    auto mark = [&](stCoTransportLine* line, s32 section, u32 value) {
        stLineSectionMark& record = MarkRecordOf(line);
        if (section >= 0 && (u32)section < record.m_vMark.size())
            record.m_vMark[section] = value;
    };
    // Routes and stops are both walked through copies, since taking a route out of the world or
    // removing a stop can change the original lists.
    const oxVector<stCoTransportRoute*> routes = m_vpRoute;
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
    {
        stCoTransportRoute* route = *it;
        if (!route || !route->GetPrototype() || !route->GetPrototype()->IsAttachedToPortals())
            continue;
        // The first pass removes stops without a portal and marks the sections of portal stops 1.
        // A route that began with two stops or fewer gets a second pass, which removes the portal
        // stops as well and turns their marks into 2.
        const u32 passes = route->GetStops().size() <= 2 ? 2u : 1u;
        for (u32 pass = 0; pass < passes; ++pass)
        {
            const oxVector<stRouteStop*> stops = route->GetStops();
            for (auto s = stops.rbegin(); s != stops.rend(); ++s)
            {
                stRouteStop* stop = *s;
                ceComponent* owner = nullptr;
                const s32 section = stop ? stop->GetTargetSection(owner) : -1;
                stCoTransportLine* line = dynamic_cast<stCoTransportLine*>(owner);
                if (!line)
                    continue;
                if (!stop->GetPortal() || pass == 1)
                {
                    mark(line, section, 2u);
                    route->RemoveStop(stop);
                    stop->DetachMetaJunctions();
                }
                else
                    mark(line, section, 1u);
            }
        }
        // Five stops of which one has no portal leave four, and the route stays. Three of which
        // one has no portal leave two, and the route goes, while the sections of those two keep
        // their mark 1.
        if (route->GetStops().size() < 3)
            TakeOutOfWorld(route->GetEntity());
    }
    // Comes after the routes, so a pending removal overrides a 1 that a portal stop gave the same
    // section.
    for (const stPendingSection& pending : m_vPendingSection)
        if (pending.m_pLine)
            mark(pending.m_pLine, (s32)pending.m_uSection, 2u);
    stTransportManager* transport = stTransportManager::s_FindInstance();
    for (const stLineSectionMark& record : m_vLineSectionMark)
    {
        ceEntity* entity = record.m_pLine->GetEntity();
        if (!transport || !entity)
            continue;
        oxVector<std::pair<s32, s32>> ranges;
        s_PlanSectionRemoval(record.m_vMark, ranges);
        for (const std::pair<s32, s32>& range : ranges)
        {
            if (range.first < 0)
                transport->AddRemovedLine(entity);
            else if (range.first > 0)
                transport->AddTrim(sbTrimRecord{entity, range.first, range.second});
            else
                // A trim from the start names the first section kept.
                transport->AddTrim(sbTrimRecord{entity, 0, range.second + 1});
            // Runs after each range, so the network has taken in one cut before the next is added.
            // The tail range comes first, which leaves the section numbers of the front range
            // unchanged.
            transport->UpdateNetwork(false);
            transport->ClearChanges(false);
        }
    }
}

// Turns marks into at most two ranges, the tail before the front. Marks 0,1,1,0,0 give (3,4) and
// then (0,0), which the caller adds as trims 3 to 4 and then 0 with 1. The span from the first 1
// to the last 1 is kept whole, so 1,2,1 gives no range.
void stGemRouteManager::s_PlanSectionRemoval(const oxVector<u32>& marks, oxVector<std::pair<s32, s32>>& out)
{
    out.clear();
    const s32 count = (s32)marks.size();
    s32 first = -1;
    s32 last = -1;
    for (s32 i = 0; i < count; ++i)
        if (marks[i] == 1u)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    // Without a 1, last is -1 and the pair (-1,-1) stands for the whole line, even if its marks
    // are 0 and not 2. Empty marks give nothing.
    if (last + 1 < count)
        out.push_back(first < 0 ? std::pair<s32, s32>(-1, -1) : std::pair<s32, s32>(last + 1, count - 1));
    if (first > 0)
        out.push_back(std::pair<s32, s32>(0, first - 1));
}

// Writes or reads one tagged chunk: the base class data, then routes, route buildings and portals,
// in that order. On loading, a bad tag or a newer version skips the chunk and returns false.
bool stGemRouteManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid() || (loading && tag.GetVersion() > E_CHUNK_VERSION))
    {
        OX_ERROR(kGemRouteModule, "%s: damaged gem route chunk", m_sName.c_str());
        if (loading)
            tag.Skip();
        return false;
    }
    const bool result = sgmGemManager::SceneSerialize(stream, save);
    bool ok = SerializeComponentList(stream, save, tag, m_vpRoute) &&
              SerializeComponentList(stream, save, tag, m_vpRouteBuilding);
    // A version 0 chunk holds no portal list, so nothing is read for it and the list is emptied
    // instead.
    if (ok && tag.GetVersion() >= 1)
        ok = SerializeComponentList(stream, save, tag, m_vpRoutePortal);
    else if (loading)
        m_vpRoutePortal.clear();
    if (!ok)
    {
        OX_ERROR(kGemRouteModule, "%s: the gem route lists run past the chunk", m_sName.c_str());
        if (loading)
        {
            m_vpRoute.clear();
            m_vpRouteBuilding.clear();
            m_vpRoutePortal.clear();
            tag.Skip();
        }
        return false;
    }
    m_bDataChanged = true;
    return result;
}

// Has to run after the saved pointers are resolved, because a slot that is still null is dropped
// as missing.
void stGemRouteManager::CheckLoadedLists()
{
    // Saved component pointers are ceComponent addresses; each list keeps only
    // components of its own class.
    auto keep = [this](auto& list, const char* what) {
        using Item = std::remove_pointer_t<typename std::remove_reference_t<decltype(list)>::value_type>;
        for (auto it = list.begin(); it != list.end();)
        {
            ceComponent* component = reinterpret_cast<ceComponent*>(*it);
            if (component && dynamic_cast<Item*>(component))
            {
                ++it;
                continue;
            }
            OX_ERROR(kGemRouteModule, "%s: a saved %s is missing or of another kind; dropped", m_sName.c_str(), what);
            // erase gives the position of the following item, so the loop does not step forward in
            // this case and no item is passed over.
            it = list.erase(it);
        }
    };
    keep(m_vpRoute, "line");
    keep(m_vpRouteBuilding, "route building");
    keep(m_vpRoutePortal, "route portal");
    // Loaded routes do not pass through RegisterRoute, so their owner is set here. No null test is
    // needed, since the filter above has removed empty slots.
    for (stCoTransportRoute* route : m_vpRoute)
        route->SetOwnerManager(this);
}
