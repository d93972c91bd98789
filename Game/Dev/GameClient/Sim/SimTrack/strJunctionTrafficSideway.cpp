// The sideway junction's work with the public-transport lines: its stop lists
// are the route stops that halt there, its portal a route portal.
#include <algorithm>

#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRoutePortal.h"
#include "stPFCrossingCost.h"
#include "stPFMetaValue.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stRouteLane.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"

namespace
{
// Without a route manager no vehicle counts as a line vehicle, and the search then treats them all
// like walkers.
bool IsLineVehicle(u32 vehicle)
{
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    return routes && routes->IsHandledByGemRouteManager(vehicle);
}

// Calls visit(route) for every active line entry of the stop lists.
template <class Visit>
void ForEachActiveLine(const oxVector<void*>& lists, Visit visit)
{
    for (void* list : lists)
    {
        // The lists are stored untyped, so this cast holds only if AddStopList was given
        // stRouteStop pointers. A null list is skipped by the loop condition.
        const stRouteStop* stop = static_cast<const stRouteStop*>(list);
        for (u32 i = 0; stop && i < stop->GetRouteCount(); ++i)
        {
            stCoTransportRoute* route = stop->GetRouteEntry(i)->m_pRoute;
            if (route && !route->IsInactive())
                visit(route);
        }
    }
}

// The order of the lists, then of the entries, decides which one is found. Inactive routes count
// here, unlike in ForEachActiveLine.
const stRouteStopLine* FirstEntryOfLine(const oxVector<void*>& lists, u32 lineId)
{
    for (void* list : lists)
    {
        const stRouteStop* stop = static_cast<const stRouteStop*>(list);
        for (u32 i = 0; stop && i < stop->GetRouteCount(); ++i)
        {
            const stRouteStopLine* entry = stop->GetRouteEntry(i);
            if (entry->m_pRoute && entry->m_pRoute->GetLineId() == lineId)
                return entry;
        }
    }
    return nullptr;
}
} // namespace

void strJunctionTrafficSideway::Expand(smtMetaTrack* arrival, u16 labelIndex)
{
    strJunctionTraffic::Expand(arrival, labelIndex);
    stPathfinder* pathfinder = smtMetaTrack::GetPathfinder();
    const stPFMetaValue* found = GetLabel(labelIndex);
    if (!pathfinder || !found)
        return;
    // Works on a copy, so nothing below reads through the label pointer once candidates are being
    // added.
    const stPFMetaValue label = *found;
    const u16 vehicle = label.m_uVehicle;
    const u16 line = label.m_uSubKey;
    stPFMetaValue base = label;
    // Candidates point back to this label and junction as their predecessor; the track is null
    // because these steps follow no metatrack.
    base.m_uPredIndex = labelIndex;
    base.m_pPredJunction = this;
    base.m_pTrack = nullptr;
    // Flat price of a step to a linked junction or of a change to a vehicle without a line.
    stPFCrossingCost step;
    step.m_fCost = 1.0f;
    step.m_fTime = 1.0f;
    const bool riding = IsLineVehicle(vehicle);
    if (riding)
    {
        // A rider goes on along the legs of its line that start here.
        if (line != stPFMetaValue::E_NO_ROUTE)
            ForEachActiveLine(m_vpStopLists, [&](stCoTransportRoute* route) {
                // The label holds vehicle and line as 16-bit values, so the route's ids are
                // narrowed before they are compared.
                if ((u16)route->GetVehicleTypeId() != vehicle || (u16)route->GetLineId() != line)
                    return;
                const stCoPath* paths = route->GetPathComponent();
                if (!paths)
                    return;
                // Only lanes whose end 0 is this junction are followed, so a leg that arrives here
                // is not taken backwards. A lane lacking one of its stops is left out.
                for (const stPath* leg : paths->GetPaths())
                    if (stRouteLane* lane = leg ? leg->GetRouteLane() : nullptr)
                        if (lane->GetEnd(0) == this && lane->HasBothStops())
                            lane->ExpandSearch(this, labelIndex);
            });
    }
    else if (const stCoTransportRoutePortal* portal = static_cast<const stCoTransportRoutePortal*>(m_pPortal))
    {
        // A portal takes precedence over the stop lists: from it the search reaches the
        // metajunctions of all its stops.
        for (const stRouteStop* stop : portal->GetStops())
            if (stop)
                for (smtMetaJunction* junction : stop->GetMetaJunctions())
                    pathfinder->AddCandidate(junction, base, step, false);
    }
    else if (!m_vpStopLists.empty() && m_vpStopLists[0])
    {
        // The opposite way, from a stop to the portal that holds it. Only the first list is asked,
        // and a holder of another type gives null from the cast and adds nothing.
        const stRouteStop* stop = static_cast<const stRouteStop*>(m_vpStopLists[0]);
        if (const stCoTransportRoutePortal* held = dynamic_cast<const stCoTransportRoutePortal*>(stop->GetPortal()))
            if (held->GetMetaJunction())
                pathfinder->AddCandidate(held->GetMetaJunction(), base, step, false);
    }

    // Changing vehicle here: only between the types the point allows.
    if (GetIndex() == E_AT_PLUG || !GetPatternPoint())
        return;
    const oxVector<u32>& types = static_cast<const strPsJunction*>(GetPatternPoint())->GetAllowedVehicles();
    // The vehicle arriving must itself be among the allowed types; otherwise no change is offered,
    // not even to a type that is listed.
    if (std::find(types.begin(), types.end(), (u32)vehicle) == types.end())
        return;
    for (u32 other : types)
    {
        if ((u16)other == vehicle)
            continue;
        stPFMetaValue changed = base;
        changed.m_uVehicle = (u16)other;
        // The link steps above keep the label's time, whereas a change of vehicle starts from
        // zero.
        changed.m_fTime = 0.0f;
        if (IsLineVehicle(other))
        {
            ForEachActiveLine(m_vpStopLists, [&](stCoTransportRoute* route) {
                if ((u16)route->GetVehicleTypeId() != (u16)other)
                    return;
                // Boarding costs the mean wait: half the interval.
                stPFCrossingCost wait;
                // A half interval of 10 gives a cost and a time of 10, in place of the flat step
                // of 1.
                wait.m_fCost = wait.m_fTime = (f32)route->GetHalfInterval();
                stPFMetaValue boarding = changed;
                boarding.m_uSubKey = (u16)route->GetLineId();
                // The candidate is this same junction: the place stays, and only the vehicle and
                // line of the label change. Each active line of that type gets its own candidate.
                pathfinder->AddCandidate(this, boarding, wait, false);
            });
        }
        else if (line != stPFMetaValue::E_NO_ROUTE || !riding)
        {
            // Leaving a line clears its id. A walker may also change here, but a line vehicle
            // whose label names no line gets no such candidate.
            changed.m_uSubKey = stPFMetaValue::E_NO_ROUTE;
            pathfinder->AddCandidate(this, changed, step, false);
        }
    }
}

// Adds up every entry, inactive routes included; with no lists the total is 0.
u32 strJunctionTrafficSideway::GetTotalStopValue() const
{
    u32 total = 0;
    for (void* list : m_vpStopLists)
    {
        const stRouteStop* stop = static_cast<const stRouteStop*>(list);
        for (u32 i = 0; stop && i < stop->GetRouteCount(); ++i)
            total += stop->GetRouteEntry(i)->m_uBoarding;
    }
    return total;
}

// Takes the first entry alone and does not add up: a line boarding 3 at one stop and 5 at the next
// gives 3, while the total above counts 8. An unlisted line gives 0.
u32 strJunctionTrafficSideway::GetStopValueA(u32 lineId) const
{
    const stRouteStopLine* entry = FirstEntryOfLine(m_vpStopLists, lineId);
    return entry ? entry->m_uBoarding : 0u;
}

// Finds its entry the same way, so for one line both values come from the same stop.
u32 strJunctionTrafficSideway::GetStopValueB(u32 lineId) const
{
    const stRouteStopLine* entry = FirstEntryOfLine(m_vpStopLists, lineId);
    return entry ? entry->m_uAlighting : 0u;
}
