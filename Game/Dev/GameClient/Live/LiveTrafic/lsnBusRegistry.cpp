/*
 * Keeps two lists of buses, those approaching a stop and those standing at one, and answers
 * questions put by position alone. A bus normally enters through AddGoingToStop, moves across with
 * SetStopped and leaves through Remove. FindBus turns a position into a bus, and the boarding and
 * detraining counts then read that bus's current stop and line. The waiting count takes another
 * path: it uses no registered bus and searches the stops of the transport routes instead.
 */
#include "lsnBusRegistry.h"

#include <cmath>

#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"

namespace
{
// |dot(stop - position, direction)| below the depth, the direction normalised first.
bool IsWithinDepth(const P3f& stop, const P3f& position, P3f direction)
{
    // The direction comes in by value, so this changes only the local copy.
    direction.Normalize();
    // Only the offset along the direction counts: a stop 3 ahead and 200 to the side gives 3 and
    // passes, one exactly 4 ahead fails.
    return std::fabs(P3f::Dot(stop - position, direction)) < lsnBusRegistry::s_fStopDepth;
}
} // namespace

void lsnBusRegistry::Add(EList list, const lsnBusStopClientPtr& bus, const P3f& stopPosition)
{
    // EList is unsigned, so this one upper bound keeps the index inside m_avEntries.
    if (!bus || list >= E_LIST_COUNT)
        return;
    m_avEntries[list].push_back(Entry{bus, stopPosition});
}

void lsnBusRegistry::AddGoingToStop(const lsnBusStopClientPtr& bus, const P3f& stopPosition)
{
    Add(E_GOING_TO_STOP, bus, stopPosition);
}

void lsnBusRegistry::SetStopped(const lsnBusStopClientPtr& bus, const P3f& stopPosition)
{
    if (!bus)
        return;
    // Takes out one entry at most; a bus that was never announced as approaching is still added as
    // stopped.
    Remove(E_GOING_TO_STOP, bus.get());
    Add(E_STOPPED, bus, stopPosition);
}

void lsnBusRegistry::Remove(EList list, const lsnBusStopClient* bus)
{
    if (list >= E_LIST_COUNT)
        return;
    oxVector<Entry>& entries = m_avEntries[list];
    // The index moves on only when an entry stays, because erasing shifts the next entry into the
    // same place.
    for (u32 i = 0; i < entries.size();)
    {
        // The lock keeps the bus alive from the null test to the comparison.
        const lsnBusStopClientPtr known = entries[i].m_wpBus.lock();
        if (!known)
        {
            entries.erase(entries.begin() + i);
            continue;
        }
        if (known.get() == bus)
        {
            entries.erase(entries.begin() + i);
            return;
        }
        ++i;
    }
}

lsnBusStopClientPtr lsnBusRegistry::FindBus(EList list, const P3f& position)
{
    if (list >= E_LIST_COUNT)
        return lsnBusStopClientPtr();
    oxVector<Entry>& entries = m_avEntries[list];
    for (u32 i = 0; i < entries.size();)
    {
        lsnBusStopClientPtr bus = entries[i].m_wpBus.lock();
        if (!bus)
        {
            entries.erase(entries.begin() + i);
            continue;
        }
        if (IsAtStop(position, entries[i]))
            return bus;
        ++i;
    }
    return lsnBusStopClientPtr();
}

bool lsnBusRegistry::IsAtStop(const P3f& position, const Entry& entry)
{
    // Both limits are strict, so a distance of exactly 500 is out. The cheap test comes before the
    // lock.
    if (!(P3f::Distance(entry.m_vStopPosition, position) < s_fStopReach))
        return false;
    const lsnBusStopClientPtr bus = entry.m_wpBus.lock();
    return bus && IsWithinDepth(entry.m_vStopPosition, position, bus->GetBusDirection());
}

bool lsnBusRegistry::s_GetStopPlace(const stRouteStop& stop, P3f& position, P3f& direction)
{
    // Starts as null so that a stop which sets no owner fails the cast below and ends in false.
    ceComponent* owner = nullptr;
    const s32 section = stop.GetTargetSection(owner);
    const stCoTransportLine* line = dynamic_cast<const stCoTransportLine*>(owner);
    if (!line || section < 0)
        return false;
    // The marker's section is found in the full array: its points are read there too.
    P3f start, end;
    P2f heading;
    f32 length = 0.0f;
    line->ComputeSectionPosition(start, end, heading, length, section, true);
    // A section from (0,0,0) to (10,0,0) gives the place (5,0,0) and the direction (1,0,0).
    position = (start + end) * 0.5f;
    direction = end - start;
    direction.Normalize();
    return true;
}

u32 lsnBusRegistry::s_CountLinePeople(const stRouteStop* stop, const stCoTransportRoute* line, bool boarding)
{
    if (!stop || !line)
        return 0;
    u32 total = 0;
    // The loop runs to the end, so a line with several entries at the stop has them all added up.
    for (u32 i = 0; i < stop->GetRouteCount(); ++i)
    {
        const stRouteStopLine* entry = stop->GetRouteEntry(i);
        if (entry && entry->m_pRoute == line)
            total += boarding ? entry->m_uBoarding : entry->m_uAlighting;
    }
    return total;
}

u32 lsnBusRegistry::s_CountWaitingPeople(const stRouteStop& stop)
{
    u32 total = 0;
    for (u32 i = 0; i < stop.GetRouteCount(); ++i)
        if (const stRouteStopLine* entry = stop.GetRouteEntry(i))
            total += entry->m_uBoarding;
    return total;
}

u32 lsnBusRegistry::GetWaitingPeopleNumber(const P3f& position)
{
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    if (!routes)
        return 0;
    for (const stGemRouteManager* gem : routes->GetGemRouteManagers())
    {
        if (!gem)
            continue;
        for (const stCoTransportRoute* route : gem->GetRoutes())
        {
            if (!route)
                continue;
            for (const stRouteStop* stop : route->GetStops())
            {
                P3f place, direction;
                if (!stop || !s_GetStopPlace(*stop, place, direction))
                    continue;
                // The first matching stop ends the search. Its count already covers all its lines,
                // so going on to other routes that call there would count people twice.
                if (P3f::Distance(place, position) < s_fStopReach && IsWithinDepth(place, position, direction))
                    return s_CountWaitingPeople(*stop);
            }
        }
    }
    return 0;
}

u32 lsnBusRegistry::GetBoardingPeopleNumber(const P3f& position)
{
    // Asks the approaching list, so a bus that SetStopped has moved no longer counts here;
    // GetDetrainingPeopleNumber finds it instead.
    const lsnBusStopClientPtr bus = FindBus(E_GOING_TO_STOP, position);
    return bus ? s_CountLinePeople(bus->GetBusCurrentStop(), bus->GetBusLine(), true) : 0;
}

u32 lsnBusRegistry::GetDetrainingPeopleNumber(const P3f& position)
{
    const lsnBusStopClientPtr bus = FindBus(E_STOPPED, position);
    return bus ? s_CountLinePeople(bus->GetBusCurrentStop(), bus->GetBusLine(), false) : 0;
}
