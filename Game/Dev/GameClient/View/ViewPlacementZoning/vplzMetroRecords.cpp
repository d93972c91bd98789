/*
 * Lays a metro line out of zoning factory previews: stations find or place a building and settle
 * at a depth, connections run a road between two stations, and the line gathers the portals into
 * the shared route record. Station positions are copied by Link, OrientStation derives from them
 * the directions that Build bends the road with, and the built road's section count decides the
 * portals in FinishStation. Stations therefore have to be placed before linking, and roads built
 * before stations are finished. Release gives back building and road previews, except a building
 * that was handed over.
 */
#include "vplzMetroRecords.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sbCoEntityPosition.h"
#include "sclCollisionShape.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoutePortal.h"
#include "stPsTransportLine.h"
#include "stRouteStop.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplzMultiMetro.h"
#include "vplzPlacementRoute.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
vplzZoningFactory* MmFactory()
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning ? zoning->GetZoningFactory() : nullptr;
}

stCoTransportRoutePortal* MmPortalOf(ceEntity* entity)
{
    return entity ? dynamic_cast<stCoTransportRoutePortal*>(
                        entity->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE))
                  : nullptr;
}

// The surface is withdrawn and destroyed even when there is no factory left to take it back. The
// caller's pointer is cleared, so a second call does nothing.
void MmGiveBack(vplzPlacementSurface*& surface)
{
    if (!surface)
        return;
    surface->Withdraw();
    surface->Destroy();
    if (vplzZoningFactory* factory = MmFactory())
        factory->ReleaseSurface(surface);
    surface = nullptr;
}
} // namespace

// --- station

bool vplzMetroStation::Init(vplzCoZone* component, ceEntityPrototype* prototype)
{
    vplzZoningFactory* factory = MmFactory();
    // The cast relies on the factory making the class that matches the requested surface type.
    // When the prototype is refused the building is still held, and Release gives it back.
    m_pBuilding =
        factory
            ? static_cast<vplzPlacementBuilding*>(factory->CreateSurface(ssfESurfaceType_PLACEMENTBUILDING, component))
            : nullptr;
    m_bHandedOver = false;
    return m_pBuilding && m_pBuilding->SetPrototype(prototype);
}

bool vplzMetroStation::Place(const P4f& point)
{
    const P3f at(point.x, point.y, point.z);
    std::vector<sclCollisionShape*> shapes;
    if (vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager)
    {
        // The square only narrows the search; ContainsPoint decides. A point at (100, 50) searches
        // x 90 to 110 and y 40 to 60. Without a manager the list stays empty and no existing
        // station is found.
        sclBox2D square;
        square.x0 = at.x - s_fSearchHalfSide;
        square.y0 = at.y - s_fSearchHalfSide;
        square.x1 = at.x + s_fSearchHalfSide;
        square.y1 = at.y + s_fSearchHalfSide;
        manager->CollectShapesInRect(square, shapes);
    }
    for (sclCollisionShape* shape : shapes)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        if (!entity || !MmPortalOf(entity) || !entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE) ||
            !shape->ContainsPoint(P2f(at.x, at.y)))
            continue;
        // This position stands only if the building has no position component; otherwise Settle
        // replaces it. The first matching shape decides: if its station can't be taken over, the
        // call fails and no new building is tried.
        m_Position = at;
        if (!m_pBuilding || !m_pBuilding->BuildFromExisting(MmPortalOf(entity)))
            return false;
        Settle();
        return true;
    }
    // Both bounds count as inside, so w 60 still places a building. Outside them, a point at z 10
    // gives a station at z -50, always on the first level because Settle is not run.
    if (point.w > s_fDepth || point.w < 0.f)
    {
        m_Position = P3f(at.x, at.y, at.z - s_fDepth);
        return true;
    }
    if (!m_pBuilding || !m_pBuilding->PlaceAlongPoints(oxVector<P3f>{at}))
        return false;
    Settle();
    return true;
}

// The list is taken by value because it gets sorted. Levels 2, 0, 0, 1 give 3, and 0, 2 give 1:
// duplicates and negative levels never match the counter and are passed over.
u32 vplzMetroStation::s_FreeLevel(oxVector<s32> levels)
{
    std::sort(levels.begin(), levels.end());
    u32 level = 0;
    for (s32 used : levels)
        if (used == (s32)level)
            ++level;
    return level;
}

// The building's position replaces the path point, so this has to run after the building is placed
// and before Link copies the position. Without a position component the station stays where it
// was.
void vplzMetroStation::Settle()
{
    const sbCoEntityPosition* position = m_pBuilding ? m_pBuilding->GetPositionComponent() : nullptr;
    if (!position)
        return;
    m_Position = position->GetPosition();
    const f32 base = m_Position.z - s_fDepth;
    // One level per portal stop of the building at most: the list bounds the walk.
    oxVector<s32> levels;
    if (const stCoTransportRoutePortal* portal = MmPortalOf(m_pBuilding->GetState().GetEntity()))
        for (const stRouteStop* stop : portal->GetStops())
        {
            ceComponent* owner = nullptr;
            // The call also fills in the owner, so it has to come before the cast. A null stop
            // leaves the owner null and is skipped by the check below.
            const s32 section = stop ? stop->GetTargetSection(owner) : -1;
            const auto* line = dynamic_cast<const stCoTransportLine*>(owner);
            if (!line || section < 0 || (u32)section >= line->GetSectionCount())
                continue;
            P3f at;
            line->GetSectionMidpoint(at, section, false);
            // Heights round to the nearest level: with base -60, a section midpoint at z -78 gives
            // 18 / 20 + 0.5 = 1.4, so level 1.
            levels.push_back(s_LevelOf(base, at.z));
        }
    // A building at z 0 has base -60; with levels 0 and 1 in use the station goes to level 2, at z
    // -100.
    m_Position.z = base - s_fLevelStep * (f32)s_FreeLevel(levels);
}

// Both connections get the same direction, the incoming one's if there is one, so the line passes
// through the station without a kink. The direction comes from the linked positions, so Link has
// to run first.
void vplzMetroStation::OrientStation(vplzMetroConnection* incoming, vplzMetroConnection* outgoing)
{
    if (!incoming && !outgoing)
        return;
    P2f direction = incoming ? incoming->GetDirection() : outgoing->GetDirection();
    const f32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Stations directly above each other have no planar direction; the zero vector is kept rather
    // than divided by zero.
    if (length > 0.f)
        direction = P2f(direction.x / length, direction.y / length);
    if (incoming)
        incoming->SetEndDirection(direction);
    if (outgoing)
        outgoing->SetStartDirection(direction);
}

void vplzMetroStation::FinishStation(vplzMultiMetro* tool, vplzMetroConnection* incoming, vplzMetroConnection* outgoing)
{
    ceEntity* station = m_pBuilding ? m_pBuilding->GetState().GetEntity() : nullptr;
    stCoTransportRoutePortal* portal = MmPortalOf(station);
    if (!tool || !portal || (!incoming && !outgoing))
        return;
    // The plan needs the incoming road's final section count, so that road has to be built by now.
    const vplzMetroConnection::PortalPlan plan = vplzMetroConnection::s_PlanPortals(
        incoming != nullptr, outgoing != nullptr, incoming ? incoming->GetSectionCount() : 0);
    vplzMetroPortal entry;
    entry.m_pPortal = portal;
    entry.m_pStation = station;
    entry.m_pRoad = (plan.m_bEntryOnIncoming ? incoming : outgoing)->GetRoadEntity();
    entry.m_iSection = plan.m_iEntrySection;
    vplzMetroPortal exit;
    exit.m_pPortal = portal;
    exit.m_pStation = station;
    exit.m_pRoad = (plan.m_bExitOnIncoming ? incoming : outgoing)->GetRoadEntity();
    exit.m_iSection = plan.m_iExitSection;
    exit.m_bExit = true;
    // Each portal is checked on its own, so a road without an entity drops only the portal that
    // opens on it.
    if (entry.m_pRoad)
        tool->AddStationPortal(entry);
    if (exit.m_pRoad)
        tool->AddStationPortal(exit);
}

void vplzMetroStation::Release()
{
    if (!m_bHandedOver)
    {
        // The copy is needed because the helper takes a reference to a base class pointer, which
        // the building pointer can't bind to. A building that was handed over is only forgotten
        // here, since its new holder gives it back.
        vplzPlacementSurface* surface = m_pBuilding;
        MmGiveBack(surface);
    }
    m_pBuilding = nullptr;
    m_bHandedOver = false;
}

// --- connection

bool vplzMetroConnection::Init(vplzCoZone* component, ceEntityPrototype* prototype)
{
    vplzZoningFactory* factory = MmFactory();
    m_pRoad = factory
                  ? static_cast<vplzPlacementRoad*>(factory->CreateSurface(ssfESurfaceType_PLACEMENTROAD, component))
                  : nullptr;
    if (!m_pRoad)
        return false;
    m_pRoad->SetPrototype(prototype);
    return true;
}

bool vplzMetroConnection::Link(vplzMetroStation* start, vplzMetroStation* end, bool first, bool last)
{
    if (!start || !end)
        return false;
    // The positions are copies: a station that settles later does not move this connection until
    // it is linked again.
    m_Start = start->GetPosition();
    m_End = end->GetPosition();
    m_pStartStation = start;
    m_pEndStation = end;
    m_bFirst = first;
    m_bLast = last;
    return true;
}

f32 vplzMetroConnection::s_GetLineDimension(const ceEntityPrototype* prototype)
{
    const auto* section = prototype ? dynamic_cast<const stPsTransportLine*>(
                                          prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                    : nullptr;
    return section ? section->GetDimension().x : 0.f;
}

// The first and last roads are lengthened outwards by the line width, while the inner points are
// still measured from the stations. With stations at x 0 and 100, directions (1, 0), width 10 and
// both flags set, the points lie at x -10, 90, 10 and 110. Each inner point keeps the height of
// its station, so the ends run level and the depth changes in between.
oxVector<P3f> vplzMetroConnection::GetControlPoints(f32 width) const
{
    const P3f d(m_End.x - m_Start.x, m_End.y - m_Start.y, m_End.z - m_Start.z);
    const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const f32 reach = length * s_fControlFactor;
    P3f start = m_Start;
    if (m_bFirst)
        start = P3f(start.x - m_StartDirection.x * width, start.y - m_StartDirection.y * width, start.z);
    P3f end = m_End;
    if (m_bLast)
        end = P3f(end.x + m_EndDirection.x * width, end.y + m_EndDirection.y * width, end.z);
    return oxVector<P3f>{start,
                         P3f(m_Start.x + m_StartDirection.x * reach, m_Start.y + m_StartDirection.y * reach, m_Start.z),
                         P3f(m_End.x - m_EndDirection.x * reach, m_End.y - m_EndDirection.y * reach, m_End.z), end};
}

bool vplzMetroConnection::Build()
{
    if (!m_pRoad)
        return false;
    // A prototype without a line dimension gives width 0 and no lengthening. Directions that were
    // never set are zero, which puts the inner points on the stations.
    const oxVector<P3f> points = GetControlPoints(s_GetLineDimension(m_pRoad->GetPrototype()));
    m_pRoad->SetFlag2(true);
    m_pRoad->SetFlag3(true);
    return m_pRoad->Update(points, nullptr);
}

ceEntity* vplzMetroConnection::GetRoadEntity() const { return m_pRoad ? m_pRoad->GetState().GetEntity() : nullptr; }

u32 vplzMetroConnection::GetSectionCount() const
{
    const stCoTransportLine* line = m_pRoad ? m_pRoad->GetLine() : nullptr;
    return line ? line->GetSectionCount() : 0;
}

vplzMetroConnection::PortalPlan vplzMetroConnection::s_PlanPortals(bool incoming, bool outgoing, u32 incomingSections)
{
    // The last and second-to-last sections of the incoming road, never below the first.
    const s32 last = incomingSections > 0 ? (s32)incomingSections - 1 : 0;
    // An incoming road of 5 sections gives last 4 and beforeLast 3. With both roads, the entry is
    // outgoing section 0 and the exit incoming section 4; with the incoming road alone, entry 4
    // and exit 3; with the outgoing road alone, entry 1 and exit 0. An incoming road of one
    // section gives 0 for both.
    const s32 beforeLast = last > 0 ? last - 1 : 0;
    PortalPlan plan;
    if (incoming && outgoing)
        plan = {false, 0, true, last};
    else if (incoming)
        plan = {true, last, true, beforeLast};
    else if (outgoing)
        plan = {false, 1, false, 0};
    return plan;
}

void vplzMetroConnection::Release()
{
    // Given back, the connection preview leaves the network's placed lines itself.
    vplzPlacementSurface* surface = m_pRoad;
    MmGiveBack(surface);
    m_pRoad = nullptr;
}

// --- line

bool vplzMetroLine::Init(vplzCoZone* component, ceEntityPrototype* prototype,
                         const std::shared_ptr<vplPlacementStatePlugin>& record)
{
    m_pRecord = record;
    vplzZoningFactory* factory = MmFactory();
    m_pSurface =
        factory ? static_cast<vplzPlacementRoute*>(factory->CreateSurface(ssfESurfaceType_PLACEMENTROUTE, component))
                : nullptr;
    if (!m_pSurface)
        return false;
    m_pSurface->SetPrototype(prototype);
    m_pSurface->SetPlacementState(record);
    m_pSurface->Update(oxVector<P3f>());
    return true;
}

// Null when no record is set or when it is of another class, so callers have to check.
vplzMetroRouteData* vplzMetroLine::GetRecord() const { return dynamic_cast<vplzMetroRouteData*>(m_pRecord.get()); }

// Only the portals are dropped; the preview and the record stay for the next build.
void vplzMetroLine::Reset()
{
    m_vEntries.clear();
    m_vExits.clear();
}

void vplzMetroLine::AddPortal(vplzMetroPortal portal)
{
    const vplzMetroRouteData* record = GetRecord();
    // The record's route entity takes precedence over the preview's own. The portal is a copy, so
    // the caller's one is not stamped.
    portal.m_pRoute = record && record->m_pRouteEntity ? record->m_pRouteEntity
                      : m_pSurface                     ? m_pSurface->GetState().GetEntity()
                                                       : nullptr;
    (portal.m_bExit ? m_vExits : m_vEntries).push_back(portal);
}

bool vplzMetroLine::JoinOnRoad(vplzPlacementRoad* joined, const oxVector<vplzPlacementRoad*>& roads)
{
    if (!joined)
        return false;
    oxVector<vplzRoadPortal> portals;
    // The roads and sections are renumbered in this local list, so a refused join leaves the
    // line's portals as they were. Entries A, B and exits C, D are listed as A, B, D, C.
    portals.reserve(m_vEntries.size() + m_vExits.size());
    for (const vplzMetroPortal& portal : m_vEntries)
        portals.push_back(vplzRoadPortal{portal.m_pRoad, portal.m_iSection});
    for (auto it = m_vExits.rbegin(); it != m_vExits.rend(); ++it)
        portals.push_back(vplzRoadPortal{it->m_pRoad, it->m_iSection});
    if (!joined->BuildFromRoads(roads, &portals))
        return false;
    // The list runs the entries, then the exits from the last: read back in the same order.
    size_t i = 0;
    // Reading back by position relies on BuildFromRoads keeping the count and order of the list.
    for (vplzMetroPortal& portal : m_vEntries)
    {
        portal.m_pRoad = portals[i].m_pRoad;
        portal.m_iSection = portals[i].m_iSection;
        ++i;
    }
    for (auto it = m_vExits.rbegin(); it != m_vExits.rend(); ++it)
    {
        it->m_pRoad = portals[i].m_pRoad;
        it->m_iSection = portals[i].m_iSection;
        ++i;
    }
    return true;
}

// The record gets copies of the portals, so JoinOnRoad has to run before this for the joined road
// to reach it. Assigning the entries first replaces the portals of an earlier run.
void vplzMetroLine::Finish()
{
    if (vplzMetroRouteData* record = GetRecord())
    {
        record->m_vPortals = m_vEntries;
        record->m_vPortals.insert(record->m_vPortals.end(), m_vExits.rbegin(), m_vExits.rend());
        record->m_bPortalsValid = true;
        record->m_bValid = true;
    }
    if (m_pSurface)
    {
        // The preview was given this same record in Init, so the portals are filled in before it
        // is checked.
        m_pSurface->Check();
        m_pSurface->GetState().SetValid(true);
    }
}
