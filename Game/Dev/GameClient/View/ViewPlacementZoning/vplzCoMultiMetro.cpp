/*
 * Feeds a drawn path to an owned metro tool and mirrors the tool's outcome in the zone's surface
 * and error flags. Point lists are widened to paths first, so both kinds of update run through
 * UpdateFromPath. The route record is made on the first collection and shared from then on, so
 * GetMetroRecord answers null before it. Snapping only classifies entities here and leaves the
 * picking to the base.
 */
#include "vplzCoMultiMetro.h"

#include <cmath>
#include <limits>
#include <vector>

#include "ceEntity.h"
#include "dlvCoLandscape.h"
#include "oxMem.h"
#include "sbCoEntityPosition.h"
#include "scnFeedback.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoutePortal.h"
#include "vplGroundPicker.h"
#include "vplPlacement.h"
#include "vplzMetroRecords.h"
#include "vplzMultiMetro.h"
#include "vplzPlacementSurface.h"

vplzCoMultiMetro::~vplzCoMultiMetro() = default;

bool vplzCoMultiMetro::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    const bool result = vplzCoZone::OnCreate(entity, prototype);
    // Adopting hands over ownership: the base's OnDestroy clears and deletes the tool.
    AdoptZone(OX_NEW(4) vplzMultiMetro(this));
    m_PsMultiMetro.InitFromPrototype(prototype);
    SetFlag(false);
    return result;
}

bool vplzCoMultiMetro::OnDestroy()
{
    m_PsMultiMetro.Clear();
    return vplzCoZone::OnDestroy();
}

vplzMultiMetro* vplzCoMultiMetro::GetTool() const { return dynamic_cast<vplzMultiMetro*>(GetZone()); }

vplzMetroRouteData* vplzCoMultiMetro::GetMetroRecord() const
{
    return dynamic_cast<vplzMetroRouteData*>(m_pPlacementState.get());
}

bool vplzCoMultiMetro::UpdateFromPath(const oxVector<P4f>& path)
{
    // Everything is reset before the tool is looked up, so a failed update leaves no result of the
    // previous path behind.
    SetFlag(false);
    m_bValid = false;
    // The surface tool reads the surface position's valid flag.
    SetSurfaceValid(false);
    vplzMultiMetro* tool = GetTool();
    if (!tool || !tool->UpdateFromQuads(path))
        return false;
    // Laid and valid are separate answers: a path whose previews are invalid still returns true,
    // with m_bValid false.
    m_bValid = tool->AreSurfacesValid();
    SetSurfaceValid(m_bValid);
    SetFlag(GetFlag() || tool->HasError());
    return true;
}

bool vplzCoMultiMetro::Update(const oxVector<P3f>& points)
{
    oxVector<P4f> path;
    path.reserve(points.size());
    for (const P3f& p : points)
        path.push_back(P4f(p.x, p.y, p.z, 0.f));
    return UpdateFromPath(path);
}

bool vplzCoMultiMetro::Validate(vplPlacementState& state)
{
    // The base's check runs first and in full, because it also updates feedbacks and the transport
    // network, whatever the previews say.
    const bool valid = vplzCoZone::Validate(state);
    const vplzMultiMetro* tool = GetTool();
    return valid && (!tool || tool->AreSurfacesValid());
}

bool vplzCoMultiMetro::CollectPlacementStates(oxVector<std::shared_ptr<vplPlacementStatePlugin>>& records)
{
    // Later calls push the same pointer, so all collectors share one record.
    if (!m_pPlacementState)
    {
        auto record = std::make_shared<vplzMetroRouteData>();
        record->m_vNodes.clear();
        record->m_vSegments.clear();
        record->m_bValid = false;
        record->m_bPortalsValid = false;
        vplzMetroRouteData::Feedbacks& feedbacks = record->m_Feedbacks;
        feedbacks.m_iDoubleStop = scnEFeedbackStandardInfo_ERROR_METROROUTE_DOUBLE_STOP;
        feedbacks.m_iDiffBuildings = scnEFeedbackStandardInfo_ERROR_METROROUTE_DIFF_BUILDINGS;
        feedbacks.m_iInvalidStart = scnEFeedbackStandardInfo_ERROR_METROROUTE_INVALID_START;
        feedbacks.m_iInvalidStop = scnEFeedbackStandardInfo_ERROR_METROROUTE_INVALID_STOP;
        feedbacks.m_iMaxLines = scnEFeedbackStandardInfo_ERROR_METROROUTE_MAX_LINES;
        feedbacks.m_iMaxStops = scnEFeedbackStandardInfo_ERROR_METROROUTE_MAX_STOPS;
        feedbacks.m_iMaxStopsAutoReturnPath = scnEFeedbackStandardInfo_ERROR_METROROUTE_MAX_STOPS_AUTORETURNPATH;
        m_pPlacementState = record;
    }
    records.push_back(m_pPlacementState);
    return true;
}

vplzCoMultiMetro::EHitKind vplzCoMultiMetro::s_GetHitKind(const ceEntity* entity)
{
    if (!entity || !entity->IsEnabled())
        return E_HIT_NONE;
    // A station needs both components and is tested before the line, so an entity that also
    // carries a line component counts as a station.
    if (entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE) &&
        entity->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE))
        return E_HIT_STATION;
    if (entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
        return E_HIT_ROAD;
    if (entity->GetComponent(dlvCoLandscape::E_COMPONENT_TYPE))
        return E_HIT_GROUND;
    return E_HIT_NONE;
}

bool vplzCoMultiMetro::SnapPoint(const vplPlacementRay& ray, vplPlacementHit& out)
{
    // E_HIT_NONE is 0, the value on which the base's loop moves on to the next pick.
    return s_SnapThroughPicker(
        ray, out, [](const ceEntity* entity) { return (s32)s_GetHitKind(entity); }, E_HIT_GROUND);
}
