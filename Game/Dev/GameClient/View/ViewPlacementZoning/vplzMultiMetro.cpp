/*
 * Lays a metro line through the clicked points, with a station at each point, a connection between
 * neighbours, one road joining the connections and a surface for the line itself. UpdateFromQuads
 * rebuilds all of it on each pass, in a fixed order: place the stations, link them, orient them,
 * build the connections, finish the stations, then join the road and finish the line. Stations and
 * connections sit by value in two vectors and are handed to each other by address, so neither
 * vector may change size once linking has begun. Clear and Finish release them and restore the
 * foundation mode saved by the first pass.
 */
#include "vplzMultiMetro.h"

#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "scnTransportFoundationManager.h"
#include "stCoTransportRoutePortal.h"
#include "stTransportManager.h"
#include "vplPsPlacingZone.h"
#include "vplzCoMultiMetro.h"
#include "vplzPlacementRoute.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
// The foundation mode the metro roads are laid in.
constexpr scnEFoundationAltitudeInterpolation kMetroFoundationMode = scnEFoundationAltitudeInterpolation_SMOOTH;
} // namespace

vplzMultiMetro::~vplzMultiMetro() { ReleaseStations(); }

vplzCoZone* vplzMultiMetro::GetComponent() const { return m_pComponent; }

void vplzMultiMetro::EndLine()
{
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->SetMultiLine(false);
    if (m_bFoundationModeSaved)
        if (scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance())
            foundations->SetAltitudeInterpolation((scnEFoundationAltitudeInterpolation)m_iFoundationModeBefore);
    m_bFoundationModeSaved = false;
}

void vplzMultiMetro::ReleaseStations()
{
    // Connections go before the stations because they were linked to them by address.
    for (vplzMetroConnection& connection : m_vConnection)
        connection.Release();
    for (vplzMetroStation& station : m_vStation)
        station.Release();
    m_vConnection.clear();
    m_vStation.clear();
    m_vStationReady.clear();
    m_Line.Reset();
    // The joined road and the route are children: the base gives them back.
    m_pJoinedRoad = nullptr;
    m_Line.Forget();
}

bool vplzMultiMetro::Clear()
{
    DiscardChildren();
    ReleaseStations();
    EndLine();
    return vplzZoneTool::Clear();
}

bool vplzMultiMetro::Finish()
{
    const bool result = vplzZoneTool::Finish();
    ReleaseStations();
    EndLine();
    return result;
}

void vplzMultiMetro::BuildJoinedRoad(ceEntityPrototype* road)
{
    // With fewer than two stations there are no connections and therefore nothing to join.
    if (m_vConnection.empty())
        return;
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    vplzZoningFactory* factory = zoning ? zoning->GetZoningFactory() : nullptr;
    auto* joined =
        factory ? static_cast<vplzPlacementRoad*>(factory->CreateSurface(ssfESurfaceType_PLACEMENTROAD, m_pComponent))
                : nullptr;
    if (!joined)
        return;
    m_pJoinedRoad = joined;
    oxVector<vplzPlacementRoad*> roads;
    // A connection without a road is left out, so this list can be shorter than the list of
    // connections.
    for (const vplzMetroConnection& connection : m_vConnection)
        if (connection.GetRoad())
            roads.push_back(connection.GetRoad());
    joined->SetPrototype(road);
    m_Line.JoinOnRoad(joined, roads);
    AddSurface(joined);
}

bool vplzMultiMetro::UpdateFromQuads(const oxVector<P4f>& points)
{
    // The open case made safe: without the component's route record nothing is laid.
    vplzMetroRouteData* record = m_pComponent ? m_pComponent->GetMetroRecord() : nullptr;
    // Returns before anything is released, so the previews of an earlier pass stay as they are.
    if (!record)
        return false;
    // What the last pass laid goes back first; its joined road leaves the network update with it.
    DiscardChildren();
    ReleaseStations();
    // Calls the base version on purpose: this class's own Clear would also end multi-line mode and
    // put the foundation mode back between two passes.
    vplzZoneTool::Clear();

    oxVector<P4f> kept = points;
    bool shortened = false;
    if (kept.size() >= 2)
    {
        const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
        // Without a ruler the distance is 0 and no point is dropped. With a distance of 8, a last
        // point 5 away from its neighbour in plan goes, while one exactly 8 away stays.
        const f32 snap = ruler ? ruler->GetSnapLineDistance() : 0.f;
        const P4f& a = kept[kept.size() - 2];
        const P4f& b = kept[kept.size() - 1];
        if (snap > std::hypot(b.x - a.x, b.y - a.y))
        {
            kept.pop_back();
            shortened = true;
        }
    }
    // The base works on plain positions; the fourth component survives in kept, from which the
    // stations are placed.
    oxVector<P3f> flat;
    flat.reserve(kept.size());
    for (const P4f& p : kept)
        flat.push_back(P3f(p.x, p.y, p.z));
    const bool result = vplzZoneTool::Update(flat);
    if (shortened)
        SetError(true);

    vplzPsMultiMetro& params = m_pComponent->GetParams();
    {
        vplPsPlacingZone working;
        ceEntity* entity = m_pComponent->GetEntity();
        ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
        auto* own = prototype
                        ? static_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false))
                        : nullptr;
        working.Merge(own, nullptr);
        params.InitFromPlacingZone(working);
    }
    record->m_fMaxTimeToBuilding = params.GetMaxTimeToBuilding();
    record->m_fMaxTimeToConnexion = params.GetMaxTimeToConnexion();
    SetCompanyEntity(params.GetCompany());
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    if (!zoning || !zoning->GetEntitySelector(false))
        return false;

    ceEntityPrototype* station = params.GetDefaultStation();
    ceEntityPrototype* road = params.GetDefaultRoad();
    ceEntityPrototype* line = params.GetMetroLinePrototype();
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->SetMultiLine(true);
    if (scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance())
    {
        // Only the first pass may save the mode. A second one would read back the mode set just
        // below and lose the original.
        if (!m_bFoundationModeSaved)
        {
            m_iFoundationModeBefore = (s32)foundations->GetAltitudeInterpolation();
            m_bFoundationModeSaved = true;
        }
        foundations->SetAltitudeInterpolation(kMetroFoundationMode);
    }

    m_Line.Init(m_pComponent, line, m_pComponent->GetPlacementState());

    const size_t n = kept.size();
    // Sized once, before any address is taken: the connections receive pointers to these elements,
    // and a later resize could move them.
    m_vStation.resize(n);
    m_vStationReady.assign(n, 0u);
    oxVector<P3f> outline(n, P3f(0.f, 0.f, 0.f));
    for (size_t i = 0; i < n; ++i)
    {
        m_vStationReady[i] = m_vStation[i].Init(m_pComponent, station) ? 1u : 0u;
        m_vStation[i].Place(kept[i]);
        // Read back after placing, so the outline follows where the station really stands, which
        // need not be the clicked point.
        outline[i] = m_vStation[i].GetPosition();
    }
    SetOutlinePoints(outline);
    // Here record names a station and hides the route record above. A station counts as handed
    // over only when the tool has accepted its building as a child.
    for (vplzMetroStation& record : m_vStation)
        if (record.GetBuilding() && record.GetBuilding()->GetState().GetEntity() && AddSurface(record.GetBuilding()))
            record.SetHandedOver(true);

    if (n > 1)
    {
        m_vConnection.resize(n - 1);
        // Connection j joins stations j and j + 1, and the two flags mark the first and last
        // connection. With two stations, j = 0 is both.
        for (size_t j = 0; j + 1 < n; ++j)
        {
            m_vConnection[j].Init(m_pComponent, road);
            m_vConnection[j].Link(&m_vStation[j], &m_vStation[j + 1], j == 0, j == n - 2);
        }
        // Three separate loops, because each step relies on the one before being complete for the
        // whole line: orienting needs all links, building needs both stations oriented, and
        // finishing needs the connections built. Station i lies between connections i - 1 and i;
        // the end stations get null on their open side.
        for (size_t i = 0; i < n; ++i)
            m_vStation[i].OrientStation(i > 0 ? &m_vConnection[i - 1] : nullptr,
                                        i + 1 < n ? &m_vConnection[i] : nullptr);
        for (vplzMetroConnection& connection : m_vConnection)
            connection.Build();
        for (size_t i = 0; i < n; ++i)
            m_vStation[i].FinishStation(this, i > 0 ? &m_vConnection[i - 1] : nullptr,
                                        i + 1 < n ? &m_vConnection[i] : nullptr);
    }
    else if (n == 1)
    {
        // A lone station has no connection to finish it, so its portal is filled in by hand. Both
        // pointers are null when the building has no entity, and the portal is added all the same.
        vplzPlacementBuilding* building = m_vStation[0].GetBuilding();
        ceEntity* entity = building ? building->GetState().GetEntity() : nullptr;
        vplzMetroPortal portal;
        portal.m_pPortal = entity ? dynamic_cast<stCoTransportRoutePortal*>(
                                        entity->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE))
                                  : nullptr;
        portal.m_pStation = entity;
        portal.m_iSection = -1;
        AddStationPortal(portal);
    }

    // The line is finished only after the joined road has been laid, and its surface becomes a
    // child last.
    BuildJoinedRoad(road);
    m_Line.Finish();
    AddSurface(m_Line.GetSurface());
    return result;
}
