/*
 * Turns one simulated route into entries of the frame's draw list: stop icons, path pieces and,
 * for the active route, the buildings along it. Collect is the entry point and picks the steps
 * from the context's alphas and flags; the steps read the simulation afresh and keep nothing in
 * the component. Stops are keyed by component pointers, so entries of different routes at the same
 * place can share a key. Bus pieces are measured along road lines by s_LocateOnLine, while metro
 * pieces run between pairs of stations.
 */
#include "dtCoTransportRoute.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cbSave.h"
#include "ceEntity.h"
#include "cmNameRegistry.h"
#include "dtTransportRouteDrawList.h"
#include "dtTransportRouteManager.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sltLayoutMarker.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stConnectorBase.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPath.h"
#include "stRouteStop.h"
#include "oxStreamIO.h"

namespace
{
constexpr s32 kPathComponent = 3;          // STCOPATH
constexpr s32 kBasePositionComponent = 26; // SBCOBASEPOSITION

// The road line a metatrack lies on, or null.
stCoTransportLine* LineOf(const smtMetaTrack* track)
{
    // A null track, a track without a connector and a connector owned by something other than a
    // road line all end as null, so callers need to test only the result.
    const stConnectorBase* connector = track ? track->GetOwner() : nullptr;
    return connector ? dynamic_cast<stCoTransportLine*>(connector->GetOwner()) : nullptr;
}

// The base position of the entity a building component belongs to.
const ceComponent* StationOf(const ceComponent* building)
{
    // The base position's pointer serves as the identity of a station: two building components of
    // one entity give the same pointer, so they compare equal in stop keys and metro links.
    const ceEntity* entity = building ? building->GetEntity() : nullptr;
    return entity ? entity->GetComponent(kBasePositionComponent) : nullptr;
}
} // namespace

dtCoTransportRoute::dtCoTransportRoute(const char* pool)
{
    // A route made outside its pool (a test's or a tool's) stays unbound instead of asserting.
    const cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    if (registry && registry->Find(oxFixedString(pool)))
        BindPool(pool);
}

dtCoTransportRoute::~dtCoTransportRoute() = default;

bool dtCoTransportRoute::OnCreate(ceEntity*, ceEntityPrototype*)
{
    m_bVisible = false;
    return true;
}

bool dtCoTransportRoute::Serialize(oxStreamIO& stream, cbSave* save)
{
    // No field goes to the stream besides the tag, so the visible flag is not saved with the game.
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading() && save && IsEnabled())
        save->AddUnique(this);
    return true;
}

stCoTransportRoute* dtCoTransportRoute::GetSimRoute() const
{
    const ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<stCoTransportRoute*>(entity->GetComponentExact(stCoTransportRoute::E_COMPONENT_TYPE))
                  : nullptr;
}

void dtCoTransportRoute::Collect(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context)
{
    const ceEntity* entity = GetEntity();
    if (!entity || entity->IsFlagged())
        return;
    // A zero alpha skips its whole step instead of adding invisible entries. The served buildings
    // hang on the active flag alone and are gathered even when both alphas are zero.
    if (context.m_uIconAlpha > 0)
        CollectStops(list, context);
    if (context.m_uPathAlpha > 0)
    {
        if (context.m_bMetro)
            CollectMetroPieces(list, context);
        else
            CollectBusPieces(list, context);
    }
    if (context.m_bIsActive)
        CollectServedBuildings(list);
}

void dtCoTransportRoute::CollectStops(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context)
{
    if (!context.m_bShowBusStops && !context.m_bShowTermini)
        return;
    const stCoTransportRoute* route = GetSimRoute();
    // A route returned by GetSimRoute proves that the entity exists, so the entity is used here
    // without a null test of its own.
    if (!route || !GetEntity()->GetComponentExact(kPathComponent))
        return;
    mgColor color = route->GetLineColor();
    color.a = context.m_uIconAlpha;
    // A route marked dirty blends its line colour toward the manager's pulse colour; without a
    // manager it keeps the plain line colour.
    if (route->IsDirty())
        if (const dtTransportRouteManager* manager = dtTransportRouteManager::s_FindInstance())
            color = mgColor::Lerp(color, manager->GetPulseColor(), manager->GetPulseValue());
    s32 count = 0;
    for (const stRouteStop* stop : route->GetStops())
    {
        if (!stop)
            continue;
        dtTransportRouteStopKey key;
        dtETransportRouteIconType type = dtETransportRouteIconType_TERMINUS;
        // The owner wins over the portal. A stop with either is a terminus, one with neither is a
        // road-side stop, and that decides which of the two show flags applies to it.
        const ceComponent* building = stop->GetOwner() ? stop->GetOwner() : stop->GetPortal();
        if (building)
        {
            if (!context.m_bShowTermini)
                continue;
            key.m_pAnchor = StationOf(building);
            // A station takes one fixed index, so every terminus stop there shares its key. A road
            // line can carry stops on several sections, so the other branch needs the section
            // number to keep them apart.
            key.m_iIndex = 0;
        }
        else
        {
            type = dtETransportRouteIconType_BUSSTOP;
            ceComponent* line = nullptr;
            // The call hands back the line through its argument. If it stays null, or is not a
            // road line, the cast below fails and the stop is left out.
            const s32 section = stop->GetTargetSection(line);
            if (!dynamic_cast<const stCoTransportLine*>(line) || !context.m_bShowBusStops)
                continue;
            key.m_pAnchor = line;
            key.m_iIndex = section;
            // The marker of the stop names its side of the road.
            if (context.m_bIconDisplayBySide)
                key.m_pSide = stop->GetTarget().lock().get();
        }
        if (!key.IsUsable())
            continue;
        // Counted only once a stop has passed every filter, so sequential numbers have no gaps:
        // with termini hidden, a terminus followed by two bus stops gives the numbers 1 and 2.
        ++count;
        dtTransportRouteStopEntry entry;
        entry.m_eType = type;
        entry.m_iNumber = context.m_bSequentialNumbers ? count : (s32)route->GetLineId();
        entry.m_Color = color;
        entry.m_pRoute = route;
        list.AddStop(key, entry);
    }
}

// Projects the point onto each segment in the plane and keeps the nearest, adding up the lengths
// walked. For the polyline (0,0), (10,0), (10,10) and the point (12,4), the first segment gives
// squared distance 20 at 10, the second gives 4 at 10 + 0.4 * 10, so the result is 14. A polyline
// of fewer than two points gives 0.
f32 dtCoTransportRoute::s_LocateOnLine(const stCoTransportLine& line, const P3f& point)
{
    oxVector<P3f> polyline;
    line.GetPolyline(polyline, false);
    f32 best = 3.4028235e38f;
    f32 at = 0.0f;
    f32 walked = 0.0f;
    for (size_t i = 1; i < polyline.size(); ++i)
    {
        const P2f a(polyline[i - 1].x, polyline[i - 1].y);
        const P2f d(polyline[i].x - a.x, polyline[i].y - a.y);
        const f32 length = std::sqrt(d.x * d.x + d.y * d.y);
        f32 t = 0.0f;
        // Two coincident points would divide by zero, so t then stays 0. The clamp keeps the
        // projection inside the segment, so a point beyond an end maps to that end.
        if (length > 0.0f)
            t = std::clamp(((point.x - a.x) * d.x + (point.y - a.y) * d.y) / (length * length), 0.0f, 1.0f);
        const f32 px = a.x + d.x * t - point.x;
        const f32 py = a.y + d.y * t - point.y;
        const f32 distance = px * px + py * py;
        // The strict comparison keeps the earlier segment when two are equally near, as at a
        // shared corner.
        if (distance < best)
        {
            best = distance;
            at = walked + t * length;
        }
        walked += length;
    }
    return at;
}

void dtCoTransportRoute::CollectBusPieces(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context)
{
    if (!context.m_bShowLines)
        return;
    const stCoTransportRoute* route = GetSimRoute();
    const stCoPath* path = route ? route->GetPathComponent() : nullptr;
    if (!path)
        return;
    const f32 traffic = route->GetRouteCongestion();
    s32 sequence = 0;
    for (const stPath* leg : path->GetPaths())
    {
        // The number is taken before the null test, so a missing leg still uses one up and the
        // others keep their place in the path as their order.
        const s32 order = sequence++;
        if (!leg)
            continue;
        // The leg's references: where each node's stretch starts, then the leg's destination.
        const oxVector<stPathNode2>& nodes = leg->GetNodes(false);
        // These two lists run in parallel: points[k] to points[k + 1] is the stretch lying on
        // lines[k]. Each push to one needs a push to the other, which is why the destination adds
        // a null line.
        oxVector<P3f> points;
        oxVector<stCoTransportLine*> lines;
        for (const stPathNode2& node : nodes)
        {
            P3f at(0, 0, 0);
            if (node.m_pJunction)
                node.m_pJunction->GetPosition(at);
            points.push_back(at);
            lines.push_back(LineOf(node.m_pMetaTrack));
        }
        if (!nodes.empty() && leg->GetDestination())
        {
            P3f at(0, 0, 0);
            leg->GetDestination()->GetPosition(at);
            points.push_back(at);
            lines.push_back(nullptr);
        }
        if (points.size() < 2)
            continue;
        // Holds the connection opened by the previous piece until the next one takes it as
        // incoming. It is set only when the next stretch has a line, so the following turn of the
        // loop consumes it and it never crosses a gap.
        s32 pending = -1;
        for (size_t k = 0; k + 1 < points.size(); ++k)
        {
            stCoTransportLine* line = lines[k];
            if (!line)
                continue;
            dtTransportRoutePiece piece;
            piece.m_fFrom = s_LocateOnLine(*line, points[k]);
            piece.m_fTo = s_LocateOnLine(*line, points[k + 1]);
            piece.m_pRoute = route;
            piece.m_Style.m_uAlpha = context.m_uPathAlpha;
            piece.m_Style.m_fTraffic = traffic;
            piece.m_iOrder = order;
            if (pending >= 0)
            {
                piece.m_iIncoming = pending;
                pending = -1;
            }
            // A connection is made only where the road line changes. Lines A, A, B give none
            // between the first two pieces and one between the second and third, whose number both
            // of those pieces carry.
            if (lines[k + 1] && lines[k + 1] != line)
            {
                piece.m_iOutgoing = list.AddConnection(route);
                pending = piece.m_iOutgoing;
            }
            dtTransportRoutePathKey key;
            key.m_pLine = line;
            // Only a reversed piece with display by side on goes to side 1. With it off, both
            // directions share side 0 and so the same key.
            key.m_uSide = piece.IsReversed() && context.m_bTrackDisplayBySide ? 1 : 0;
            list.AddBusPiece(key, piece);
        }
    }
}

void dtCoTransportRoute::CollectMetroPieces(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context)
{
    if (!context.m_bShowLines)
        return;
    const stCoTransportRoute* route = GetSimRoute();
    if (!route)
        return;
    const oxVector<stRouteStop*>& stops = route->GetStops();
    // Six stops give a half of 3 and so two links, 0 to 1 and 1 to 2. Fewer than four stops give
    // no link at all.
    const size_t half = stops.size() / 2;
    if (half <= 1)
        return;
    // The stop list runs out and back: its first half holds each link once.
    auto buildingOf = [](const stRouteStop* stop) -> const ceComponent* {
        if (!stop)
            return nullptr;
        return stop->GetOwner() ? stop->GetOwner() : stop->GetPortal();
    };
    const ceComponent* last = buildingOf(stops[0]);
    for (size_t i = 1; i < half; ++i)
    {
        // A stop without a building is bridged by the last building found. With stations A, none,
        // C, the first turn compares A with A and is skipped, and the second links A to C.
        const ceComponent* previous = buildingOf(stops[i - 1]);
        if (!previous)
            previous = last;
        const ceComponent* current = buildingOf(stops[i]);
        if (current)
            last = current;
        else
            current = last;
        const ceComponent* a = StationOf(previous);
        const ceComponent* b = StationOf(current);
        if (!a || !b || a == b)
            continue;
        const dtTransportRouteStationPair pair(a, b);
        dtTransportRoutePiece piece;
        // The pair may hold its two stations in another order than the route runs, so the
        // direction is told by the positions: 1 is the pair's first station and 0 its second.
        const bool firstToSecond = pair.GetFirst() == a;
        piece.m_fFrom = firstToSecond ? 1.0f : 0.0f;
        piece.m_fTo = firstToSecond ? 0.0f : 1.0f;
        piece.m_pRoute = route;
        piece.m_Style.m_uAlpha = context.m_uPathAlpha;
        piece.m_Style.m_fTraffic = route->GetRouteCongestion();
        piece.m_iOrder = (s32)route->GetLineId();
        list.AddMetroPiece(pair, piece);
    }
}

void dtCoTransportRoute::CollectServedBuildings(dtTransportRouteDrawList& list)
{
    ceEntity* entity = GetEntity();
    const stCoPath* path = entity ? dynamic_cast<const stCoPath*>(entity->GetComponent(kPathComponent)) : nullptr;
    if (!path || !entity->GetComponent(stCoTransportRoute::E_COMPONENT_TYPE))
        return;
    // Owners are gathered first and handled afterwards, so that a building met on several nodes or
    // legs is counted once for this route.
    oxVector<const ceComponent*> gathered;
    for (const stPath* leg : path->GetPaths())
    {
        if (!leg || leg->IsInvalid())
            continue;
        for (const stPathNode2& node : leg->GetNodes(false))
        {
            const stCoTransportLine* line = LineOf(node.m_pMetaTrack);
            const stConnectorLine* connector = line ? line->GetLineConnector() : nullptr;
            if (!connector)
                continue;
            // Each attached object by both ends of its plug: the connector that owns the plug and
            // the one it links to, other than the road itself.
            for (const stConnectorPlug* plug : connector->GetAttachedPlugs())
                for (const stConnectorBase* end :
                     {plug ? plug->GetOwner() : nullptr, plug ? plug->GetLinkedConnector() : nullptr})
                {
                    const ceComponent* owner = end && end != connector ? end->GetOwner() : nullptr;
                    // The road line itself and owners already listed are left out. The test
                    // compares components, not entities.
                    if (owner && owner != line && std::find(gathered.begin(), gathered.end(), owner) == gathered.end())
                        gathered.push_back(owner);
                }
        }
    }
    for (const ceComponent* owner : gathered)
    {
        const ceEntity* building = owner->GetEntity();
        if (!building || building->IsFlagged())
            continue;
        dtTransportRouteServedBuilding& served = list.GetServedBuilding(owner);
        if (const auto* home =
                dynamic_cast<const sczCoCitizenHome*>(building->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE)))
        {
            // Capacity is the largest figure seen, not a sum, while the reach count grows per
            // role. A building with 4 residents and 10 workers, starting from zero, ends with
            // capacity 10 and reach count 2.
            served.m_uCapacity = std::max(served.m_uCapacity, (u32)home->GetResidents().size());
            ++served.m_uReachCount;
        }
        if (const auto* jobs =
                dynamic_cast<const sczCoJobProvider*>(building->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE)))
        {
            served.m_uCapacity = std::max(served.m_uCapacity, jobs->GetWorkerCount());
            ++served.m_uReachCount;
        }
    }
}
