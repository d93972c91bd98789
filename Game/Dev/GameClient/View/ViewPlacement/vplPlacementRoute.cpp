/*
 * Turns clicked points, a given path or a list of station portals into a transport route. Each
 * point is snapped to a stop building or a road section, neighbouring nodes are joined by path
 * segments, and the checks decide whether the route may be laid. All of this lives in one
 * vplRouteData held by the placement state and rebuilt as the cursor moves. Stop tags are set
 * before the checks read them, and preview paths are cleared before the track points they may use.
 * Committing registers the stops with the transport network and gives the entity away.
 */
#include "vplPlacementRoute.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "dbDisplayUtils.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "sbEPrototypeSection.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "smtMetaTrack.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "sgmPsCompany.h"
#include "splPsMenuCondition.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"
#include "stConnectorLine.h"
#include "stPath.h"
#include "stPsTransportLine.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"
#include "vplPlacementEntityDestructor.h"
#include "vplPlacementManager.h"

namespace
{
constexpr const char* kRouteModule = "VIEWPLACEMENT";
constexpr s32 kRouteType = stCoTransportRoute::E_COMPONENT_TYPE;
constexpr s32 kPathType = stCoPath::E_COMPONENT_TYPE;
constexpr s32 kRouteBuildingType = stCoTransportRouteBuilding::E_COMPONENT_TYPE;
constexpr s32 kRouteToolBasePositionType = 26;

// In the order of vplERouteFeedback.
const char* const kRouteFeedbackIds[vplERouteFeedback_COUNT] = {
    "ERROR_ROUTE_DOUBLE_STOP",
    "ERROR_ROUTE_DIFF_BUILDINGS",
    "ERROR_ROUTE_INVALID_START",
    "ERROR_ROUTE_INVALID_STOP",
    "ERROR_ROUTE_MAX_LINES",
    "ERROR_ROUTE_MAX_STOPS",
    "ERROR_ROUTE_MAX_STOPS_AUTORETURNPATH",
    "INFO_ROUTE_AUTORETURNPATH_COMPUTED",
};

const sgmPsCompany* RouteCompanyOf(const ceEntity* entity)
{
    return entity ? dynamic_cast<const sgmPsCompany*>(entity->GetPrototypeSection(sbEPrototypeSection_COMPANY, false))
                  : nullptr;
}

// Null without an entity, without a prototype, or when the prototype has no route section. The
// count and cost getters below then use the tool's own properties.
stPsTransportRoute* RouteToolSectionOf(const ceEntity* entity)
{
    return entity && entity->GetPrototype() ? stPsTransportRoute::s_Of(entity->GetPrototype()) : nullptr;
}

// The manager is asked by pointer before the entity itself is touched, because a removed entity
// must not be read. Swapping the last two tests would read it. Without an entity manager only the
// flag decides.
bool RouteEntityLives(const ceEntity* entity)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return entity && (!entities || entities->HasEntity(entity)) && !entity->IsFlagged();
}

// The line a portal opens on, while the portal's station (with that very portal) and its road
// still stand and the section lies on the line; null otherwise.
stCoTransportLine* RoutePortalLine(const vplRoutePortal& portal)
{
    // The station is known to live before its component is fetched, and the component is compared
    // by pointer, so a station whose portal was replaced no longer counts.
    if (!portal.m_pPortal || !RouteEntityLives(portal.m_pStation) ||
        portal.m_pStation->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE) != portal.m_pPortal ||
        !RouteEntityLives(portal.m_pRoad))
        return nullptr;
    auto* line = dynamic_cast<stCoTransportLine*>(portal.m_pRoad->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    // The network may have changed the line since the portal was noted, so the stored section
    // index is checked against the current count.
    if (!line || portal.m_iSection < 0 || (u32)portal.m_iSection >= line->GetSectionCount(false))
        return nullptr;
    return line;
}

// An entity without a company section counts as having a default-constructed type. Two such
// entities therefore match each other.
bool RouteSameSubGemType(const ceEntity* a, const ceEntity* b)
{
    const sgmPsCompany* ca = RouteCompanyOf(a);
    const sgmPsCompany* cb = RouteCompanyOf(b);
    const oxFixedString none;
    return (ca ? ca->GetSubGemType() : none) == (cb ? cb->GetSubGemType() : none);
}

// Distance from p to the segment a-b in the ground plane, squared.
f32 RouteSquaredDistanceToSegment(const P2f& p, const P2f& a, const P2f& b)
{
    const P2f ab(b.x - a.x, b.y - a.y);
    const f32 length = ab.x * ab.x + ab.y * ab.y;
    // A segment of zero length has no direction; t stays 0 and the distance is measured to a. For
    // a (0, 0), b (10, 0) and p (3, 4), t is 30 / 100 = 0.3 and the result 16. For p (12, 0), t is
    // cut from 1.2 to 1 and the result is 4.
    f32 t = length > 0.f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const f32 dx = a.x + t * ab.x - p.x, dy = a.y + t * ab.y - p.y;
    return dx * dx + dy * dy;
}

// The section of the line whose stretch (its start to the next one's, or the
// line's far end) lies nearest to the point; -1 for a line without sections.
s32 RouteNearestSection(const stCoTransportLine& line, const P2f& point, f32& squared)
{
    const oxVector<stTransportSection>& sections = line.GetSections(false);
    s32 best = -1;
    squared = 0.f;
    for (u32 i = 0; i < (u32)sections.size(); ++i)
    {
        const P3f& a = sections[i].GetStart();
        P3f b = a;
        if (i + 1 < (u32)sections.size())
            b = sections[i + 1].GetStart();
        else
        {
            // The last section runs its length along its direction.
            b.x += sections[i].GetDirection().x * sections[i].GetLength();
            b.y += sections[i].GetDirection().y * sections[i].GetLength();
        }
        const f32 d = RouteSquaredDistanceToSegment(point, P2f(a.x, a.y), P2f(b.x, b.y));
        // The first section is always taken, so the 0 in squared is never compared with. On a tie
        // the lower index stays.
        if (best < 0 || d < squared)
        {
            best = (s32)i;
            squared = d;
        }
    }
    return best;
}

// Whether a section carries a marker of the route's normal or reverse tag.
bool RouteSectionHasTag(const stTransportSection& section, const stPsTransportRoute* route)
{
    // Routes without a prototype section have no tags to look for, so no section counts as marked.
    if (!route)
        return false;
    for (stETransportRouteTag which : {stETransportRouteTag_RouteNormal, stETransportRouteTag_RouteRevert})
        if (ctTag* tag = route->GetTag(which))
            if (section.FindMarker(tag))
                return true;
    return false;
}

// A stop stands at the kerb: half the road's width sideways of the section,
// along the section's border.
P3f RouteKerbOffset(const stCoTransportLine& line, const stTransportSection& section)
{
    // The border vector is scaled to half the road's width. A width of 8 and a border of (0, 2)
    // give (0, 4). Without a prototype, or with a border of zero length, the offset is zero and
    // the stop stands on the line itself.
    const stPsTransportLine* prototype = line.GetPrototypeSection();
    const f32 half = prototype ? 0.5f * prototype->GetDimension().y : 0.f;
    const P2f& border = section.GetBorder();
    const f32 length = std::sqrt(border.x * border.x + border.y * border.y);
    if (!(length > 0.f) || !(half > 0.f))
        return P3f(0.f, 0.f, 0.f);
    return P3f(border.x * half / length, border.y * half / length, 0.f);
}

// The section's middle moved to the kerb names the section that holds the
// stop (on a bend it can be a neighbour); the stop stands at that section's
// start, moved to the kerb the same way.
void RoutePlaceOnSection(vplRouteNode& node, stCoTransportLine* line, s32 section)
{
    // Set first, so the stop refers to the nearest section even if the lookup below finds nothing.
    node.m_Stop.m_pLine = line;
    node.m_Stop.m_iSection = section;
    const stTransportSection* s = line->GetSection((u32)section, false);
    if (!s)
        return;
    P3f middle;
    line->GetSectionMidpoint(middle, section, false);
    const P3f kerb = RouteKerbOffset(*line, *s);
    const s32 holding = line->FindSectionContaining(middle + kerb);
    // A negative answer means no section contains the kerb point; the given section then keeps the
    // stop.
    if (holding >= 0 && holding != section)
        if (const stTransportSection* other = line->GetSection((u32)holding, false))
        {
            node.m_Stop.m_iSection = holding;
            s = other;
        }
    node.m_Position = s->GetStart() + RouteKerbOffset(*line, *s);
}
} // namespace

// ---------------------------------------------------------------------------
void vplRouteNode::Reset()
{
    // Clears everything about a snap except m_eSnap, which SnapNode sets itself straight after the
    // reset.
    m_Position = P3f(0.f, 0.f, 0.f);
    m_iTrackParam = -1;
    m_pStopBuilding = nullptr;
    m_pStopEntity = nullptr;
    m_Stop = sbRouteRecord();
    m_TrackPosition.Release();
    m_bReverse = false;
    m_iPlugIn = -1;
    m_iPlugOut = -1;
    m_bLoopMark = false;
}

// Measured in the ground plane, heights ignored. Points (0, 0), (3, 4), (3, 10) give 5 + 6 = 11.
// An empty or single-point segment has length 0, which is also what a segment without a path
// gives.
f32 vplRouteSegment::GetLength() const
{
    f32 length = 0.f;
    for (u32 i = 1; i < (u32)m_vPoints.size(); ++i)
    {
        const f32 dx = m_vPoints[i].x - m_vPoints[i - 1].x, dy = m_vPoints[i].y - m_vPoints[i - 1].y;
        length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
}

vplRouteData::vplRouteData() = default;
// The metatracks hold plain pointers to the track points owned here, so the points must be taken
// off them before the memory goes.
vplRouteData::~vplRouteData() { ReleaseTrackPoints(); }

namespace
{
// The line still exists and the metatrack is still one of its connector's.
bool RouteTrackPointAlive(const vplRouteTrackPoint& point)
{
    // The line's entity is looked up before the line is read, because the line goes with it. The
    // stored track is only compared with the connector's current tracks and never read, so a
    // deleted one does no harm. Without an entity manager the answer is no, unlike in
    // RouteEntityLives.
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities || !point.m_pLineEntity || !entities->HasEntity(point.m_pLineEntity))
        return false;
    const stConnectorBase* connector = point.m_pLine ? point.m_pLine->GetLineConnector() : nullptr;
    if (!connector)
        return false;
    const oxVector<smtMetaTrack*>& tracks = connector->GetMetaTracks();
    return std::find(tracks.begin(), tracks.end(), point.m_pTrack) != tracks.end();
}
} // namespace

// Gives a point on the line's metatrack that a preview path can start or end at. The same line,
// section and vehicle get the same point again, whatever the new position. Null means there is no
// connector, the section is negative, or no track with a lane for the vehicle has a point on that
// section. The point belongs to this data; callers must not keep it beyond ReleaseTrackPoints.
strJunctionTraffic* vplRouteData::GetOrRegisterTrackPoint(stCoTransportLine& line, s32 section, u32 vehicle,
                                                          const P3f& position)
{
    for (vplRouteTrackPoint& point : m_vTrackPoints)
    {
        if (!point.m_bRegistered || point.m_pLine != &line || point.m_iSection != section ||
            point.m_uVehicle != vehicle)
            continue;
        if (RouteTrackPointAlive(point))
            return point.m_pPoint.get();
        // Its metatrack went with a change of the network: kept, unread, until the paths go.
        point.m_bRegistered = false;
    }
    stConnectorBase* connector = line.GetLineConnector();
    if (!connector || section < 0)
        return nullptr;
    // Limits the search to the stop's own section; otherwise the nearest point could land on a
    // neighbour.
    const oxVector<u32> allowed(1, (u32)section);
    for (smtMetaTrack* track : connector->GetMetaTracks())
    {
        if (!track || !track->HasLaneForVehicle(vehicle))
            continue;
        f32 along = 0.f;
        s32 at = -1;
        track->FindNearestPoint(P2f(position.x, position.y), along, at, &allowed);
        if (at < 0)
            continue;
        vplRouteTrackPoint point;
        // Held by a unique_ptr so that its address stays the same when the vector grows, since the
        // metatrack keeps the bare pointer handed to it below.
        point.m_pPoint = std::make_unique<strJunctionTraffic>();
        point.m_pPoint->Init(nullptr, 0, connector);
        point.m_pPoint->SetMetaTrack(track);
        point.m_pPoint->SetDistance(along);
        point.m_pPoint->SetSection((u32)at);
        track->AddIntermediate(point.m_pPoint.get());
        // The entity, line and track are noted so that RouteTrackPointAlive can later tell whether
        // the track may still be touched.
        point.m_pLineEntity = line.GetEntity();
        point.m_pLine = &line;
        point.m_pTrack = track;
        point.m_iSection = section;
        point.m_uVehicle = vehicle;
        m_vTrackPoints.push_back(std::move(point));
        // The first track that fits is used; later ones are not compared for distance.
        return m_vTrackPoints.back().m_pPoint.get();
    }
    return nullptr;
}

// Undoes GetOrRegisterTrackPoint for all points at once. The order matters: first everything that
// may refer to a point lets go, then the points leave their tracks, and only the final clear frees
// them. Without points it returns at once and leaves paths and segments as they are.
void vplRouteData::ReleaseTrackPoints()
{
    if (m_vTrackPoints.empty())
        return;
    // The preview paths that may pass the points go first.
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (m_pRouteEntity && entities && entities->HasEntity(m_pRouteEntity))
        if (stCoPath* paths = dynamic_cast<stCoPath*>(m_pRouteEntity->GetComponent(stCoPath::E_COMPONENT_TYPE)))
            paths->ClearPaths();
    for (vplRouteSegment& segment : m_vSegments)
        segment.m_pPath = nullptr;
    for (vplRouteNode& node : m_vNodes)
        node.m_TrackPosition.Release();
    // A track that went with a network change is not touched; its point is just freed.
    for (vplRouteTrackPoint& point : m_vTrackPoints)
        if (point.m_bRegistered && RouteTrackPointAlive(point))
            point.m_pTrack->RemoveIntermediate(point.m_pPoint.get());
    m_vTrackPoints.clear();
}

void vplRouteData::SetResetHighlight(const dbHighlightContext& style)
{
    m_ResetHighlight.m_Color = style.m_Color;
    m_ResetHighlight.m_bEnabled = style.m_bEnabled;
    m_ResetHighlight.m_Road.SetColor(style.m_Road.GetColor());
    m_ResetHighlight.m_Road.SetOpacityByte(style.m_Road.GetOpacityByte());
}

// Puts the reset style on every entity still standing from both lists, then empties them, so a
// second call does nothing.
void vplRouteData::ResetHighlights()
{
    // An entity removed while the placement stayed open is not reached through.
    for (oxVector<ceEntity*>* list : {&m_vPastHighlighted, &m_vCurrentHighlighted})
    {
        for (ceEntity* entity : *list)
            if (RouteEntityLives(entity))
                dbDisplayUtils::s_HighlightEntity(entity, m_ResetHighlight);
        list->clear();
    }
}

// Ignores null and keeps the order of first insertion. The search is linear.
void vplRouteData::s_AddOnce(oxVector<ceEntity*>& list, ceEntity* entity)
{
    if (entity && std::find(list.begin(), list.end(), entity) == list.end())
        list.push_back(entity);
}

// ---------------------------------------------------------------------------
MP_IMPLEMENT_DERIVED_PROPERTY_SET(vplPlacementRoute, vplPlacement)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplPlacementRoute, GetIterator)

void vplPlacementRoute::s_FillPropertySet(mpPropertySet<vplPlacementRoute>& set)
{
    // These four values stand in when the route's or the building's prototype has no transport
    // route section of its own.
    set.AddVariable("TransportRoute/StopCount", &vplPlacementRoute::m_uStopCount, 0);
    set.AddVariable("TransportRoute/SectionCount", &vplPlacementRoute::m_uSectionCount, 0);
    set.AddVariable("TransportRoute/LineCount", &vplPlacementRoute::m_uLineCount, 0);
    set.AddVariable("TransportRoute/RoutePointConstructionCost", &vplPlacementRoute::m_fRoutePointConstructionCost, 0);
    if (mpPropertySet<dbHighlightDesc>* styles = dbHighlightDesc::s_GetPropertySet())
    {
        const oxEnumText<vplEPlacementRouteHighlight>* names = oxEnumText<vplEPlacementRouteHighlight>::s_GetInstance();
        for (u32 i = 0; i < (u32)vplEPlacementRouteHighlight_COUNT; ++i)
        {
            const oxFixedString* name = names->GetText((s32)i);
            std::string text = name ? name->c_str() : "";
            // The names are the enumeration texts without their prefix.
            const std::string prefix = "vplEPlacementRouteHighlight_";
            // An enumeration text such as vplEPlacementRouteHighlight_PAST becomes the property
            // name PAST. A text without the prefix is used as it is.
            if (text.compare(0, prefix.size(), prefix) == 0)
                text = text.substr(prefix.size());
            // Binds the style's properties to element i of m_vHighlights. The constructor must
            // therefore create the vector with one element per highlight kind.
            set.Aggregate(styles,
                          mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<vplPlacementRoute, dbHighlightDesc>>(
                              &vplPlacementRoute::m_vHighlights, i),
                          text.c_str());
        }
    }
}

// Sizes the vector for all highlight kinds first, because the lines below and the property set
// index into it directly. The values set here hold until the properties overwrite them.
vplPlacementRoute::vplPlacementRoute() : m_vHighlights(vplEPlacementRouteHighlight_COUNT)
{
    dbHighlightContext& reset = m_vHighlights[vplEPlacementRouteHighlight_RESET];
    reset.m_bEnabled = false;
    reset.m_Color = mgColor(0, 0, 0, 0);
    reset.m_Road.SetColor(dtEHighlightColor_NONE);
    reset.m_Road.SetOpacity(1.f);
    dbHighlightContext& current = m_vHighlights[vplEPlacementRouteHighlight_CURRENT];
    current.m_bEnabled = true;
    current.m_Color = mgColor(255, 255, 255, 255);
    current.m_Road.SetColor(dtEHighlightColor_WHITE);
    current.m_Road.SetOpacity(1.f);
    dbHighlightContext& past = m_vHighlights[vplEPlacementRouteHighlight_PAST];
    past.m_bEnabled = true;
    past.m_Color = mgColor(120, 120, 200, 255);
    past.m_Road.SetColor(dtEHighlightColor_GREY);
    past.m_Road.SetOpacity(1.f);
}

vplPlacementRoute::~vplPlacementRoute() { m_vHighlights.clear(); }

// The cast yields null when the state carries another tool's data, so callers treat foreign data
// like none.
vplRouteData* vplPlacementRoute::s_GetData(const vplPlacementState* state)
{
    return state ? dynamic_cast<vplRouteData*>(state->m_spToolData.get()) : nullptr;
}

stCoTransportRoute* vplPlacementRoute::s_GetRoute(ceEntity* entity)
{
    return entity ? dynamic_cast<stCoTransportRoute*>(entity->GetComponent(kRouteType)) : nullptr;
}

stCoPath* vplPlacementRoute::s_GetPaths(ceEntity* entity)
{
    return entity ? dynamic_cast<stCoPath*>(entity->GetComponent(kPathType)) : nullptr;
}

void vplPlacementRoute::CopyResetHighlight(dbHighlightContext& out) const
{
    const dbHighlightContext& reset = m_vHighlights[vplEPlacementRouteHighlight_RESET];
    out.m_Color = reset.m_Color;
    out.m_bEnabled = reset.m_bEnabled;
    out.m_Road.SetColor(reset.m_Road.GetColor());
    out.m_Road.SetOpacityByte(reset.m_Road.GetOpacityByte());
}

// The route prototype's limit comes before the tool's property. SectionCountOf and PointCostOf
// choose in the same way.
u32 vplPlacementRoute::StopCountOf(ceEntity* entity) const
{
    const stPsTransportRoute* section = RouteToolSectionOf(entity);
    return section ? section->GetStopCount() : m_uStopCount;
}

u32 vplPlacementRoute::SectionCountOf(ceEntity* entity) const
{
    const stPsTransportRoute* section = RouteToolSectionOf(entity);
    return section ? section->GetSectionCount() : m_uSectionCount;
}

f32 vplPlacementRoute::PointCostOf(ceEntity* entity) const
{
    const stPsTransportRoute* section = RouteToolSectionOf(entity);
    return section ? section->GetRoutePointConstructionCost() : m_fRoutePointConstructionCost;
}

// This limit belongs to the stop building, not to the route, so it is looked up per node.
u32 vplPlacementRoute::LineCountOf(const vplRouteNode& node) const
{
    const stPsTransportRoute* section = node.m_pStopBuilding ? node.m_pStopBuilding->GetPsTransportRoute() : nullptr;
    return section ? section->GetLineCount() : m_uLineCount;
}

// Posts nothing while the state hides feedbacks, so the checks can call it freely. A null position
// leaves the feedback without a place of its own. The bound on which protects the two arrays
// indexed below.
void vplPlacementRoute::AddFeedback(vplERouteFeedback which, const P3f* at, ceEntity* entity,
                                    const vplPlacementState* state)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    if (!state->m_bShowFeedbacks || !manager || !feedbacks || which >= vplERouteFeedback_COUNT)
        return;
    // Definitions are looked up on first use and kept. One that was not found stays null and is
    // searched for again at the next call.
    if (!m_apFeedbacks[which])
    {
        const std::string xml = std::string("<ID>") + kRouteFeedbackIds[which] + "</ID>";
        m_apFeedbacks[which] = feedbacks->FindDefinition(xml.c_str());
    }
    if (scnFeedback* feedback = m_apFeedbacks[which] ? feedbacks->CreateFeedback(m_apFeedbacks[which]) : nullptr)
    {
        if (at)
            feedback->SetPosition(*at);
        manager->AddFeedback(feedback, entity);
    }
}

// ---------------------------------------------------------------------------
bool vplPlacementRoute::Open(vplPlacementState* state)
{
    state->m_bComplete = false;
    if (s_GetRoute(state->m_pEntity))
        return true;
    OX_ERROR_BUILD(kRouteModule, "[vplPlacementRoute] : Missing component STCOTRANSPORTROUTE on entity");
    return false;
}

// Clears the preview in dependency order: highlights, the segments' path pointers, the paths, then
// the track points the paths may run through. The segments lose their pointers first because the
// component is about to drop those paths.
void vplPlacementRoute::Close(vplPlacementState* state)
{
    state->m_bComplete = false;
    ClearHighlights(state);
    if (vplRouteData* data = s_GetData(state))
        for (vplRouteSegment& segment : data->m_vSegments)
            segment.m_pPath = nullptr;
    if (stCoPath* paths = s_GetPaths(state->m_pEntity))
        paths->ClearPaths();
    if (vplRouteData* data = s_GetData(state))
        data->ReleaseTrackPoints();
}

// Fills the node with the best thing to stop at near the position. Buildings containing the point
// are tried before roads, however close a road is. The first count nodes of the data are the
// earlier points of the route; they decide whether this one repeats a stop and is marked TOREMOVE.
// Count 0 snaps the point on its own. The search can also set loop marks on earlier nodes, so it
// changes more than its own node.
void vplPlacementRoute::SnapNode(vplRouteNode& node, const P3f& position, vplPlacementState* state, u32 count)
{
    node.Reset();
    node.m_Position = position;
    node.m_eSnap = vplERouteSnapType_NOSNAP;
    vplRouteData* data = s_GetData(state);
    const f32 r = data ? data->m_fSnapRadius : 40.f;
    ceEntity* route = state->m_pEntity;
    vplPlacementManager* manager = s_GetContext().m_pManager;
    if (!manager)
        return;
    sclBox2D box;
    box.x0 = position.x - r;
    box.y0 = position.y - r;
    box.x1 = position.x + r;
    box.y1 = position.y + r;
    std::vector<sclCollisionShape*> shapes;
    manager->CollectShapesInRect(box, shapes);

    struct Candidate
    {
        f32 m_fSquared;
        s32 m_iSection;
        sclCollisionShape* m_pShape;
        stCoTransportLine* m_pLine;
    };
    std::vector<Candidate> buildings, roads;
    const P2f p(position.x, position.y);
    for (sclCollisionShape* shape : shapes)
    {
        if (!shape)
            continue;
        if (shape->GetType() == sclECollisionType_TRANSPORTLINE)
        {
            stCoTransportLine* line = static_cast<sclTransportLineShape*>(shape)->GetLine();
            ceEntity* owner = line ? line->GetEntity() : nullptr;
            // Flagged owners and the route's own entity are no candidates.
            if (!line || !owner || owner->IsFlagged() || owner == route)
                continue;
            f32 squared = 0.f;
            const s32 section = RouteNearestSection(*line, p, squared);
            if (section >= 0)
                roads.push_back({squared, section, shape, line});
        }
        else if (shape->GetType() == sclECollisionType_ENTITYPOS)
        {
            ceEntity* owner = shape->GetEntity();
            sbCoBasePosition* base =
                owner ? dynamic_cast<sbCoBasePosition*>(owner->GetComponent(kRouteToolBasePositionType)) : nullptr;
            P3f at(0.f, 0.f, 0.f);
            if (base)
                base->CopyPosition(at);
            const f32 dx = at.x - p.x, dy = at.y - p.y;
            buildings.push_back({dx * dx + dy * dy, -1, shape, nullptr});
        }
    }
    // A stable sort keeps the collected order among equal distances, so the choice does not
    // flicker between passes.
    std::stable_sort(buildings.begin(), buildings.end(),
                     [](const Candidate& a, const Candidate& b) { return a.m_fSquared < b.m_fSquared; });
    for (const Candidate& candidate : buildings)
    {
        ceEntity* owner = candidate.m_pShape->GetEntity();
        auto* building =
            owner ? dynamic_cast<stCoTransportRouteBuilding*>(owner->GetComponent(kRouteBuildingType)) : nullptr;
        // The distance only sets the order of trying; a building snaps when the point lies inside
        // its shape and its sub gem type matches the route's.
        if (!owner || owner->IsFlagged() || !building || !candidate.m_pShape->ContainsPoint(p) ||
            !RouteSameSubGemType(owner, route))
            continue;
        node.m_eSnap = vplERouteSnapType_SNAPBUILDING;
        node.m_pStopBuilding = building;
        node.m_pStopEntity = owner;
        if (auto* base = dynamic_cast<sbCoBasePosition*>(owner->GetComponent(kRouteToolBasePositionType)))
            base->CopyPosition(node.m_Position);
        node.m_iTrackParam = -1;
        // Only the nearest earlier node not marked for removal is compared. Clicking A, A marks
        // the second A for removal, while A, B, A keeps the third, so a route can return to its
        // start.
        if (count > 0 && data)
            for (u32 k = count; k-- > 0;)
            {
                const vplRouteNode& earlier = data->m_vNodes[k];
                if (earlier.m_eSnap == vplERouteSnapType_TOREMOVE)
                    continue;
                if (earlier.m_eSnap == vplERouteSnapType_SNAPBUILDING && earlier.m_pStopBuilding == building)
                    node.m_eSnap = vplERouteSnapType_TOREMOVE;
                break;
            }
        return;
    }
    if (roads.empty())
        return;
    std::stable_sort(roads.begin(), roads.end(),
                     [](const Candidate& a, const Candidate& b) { return a.m_fSquared < b.m_fSquared; });
    node.m_Stop.m_pRouteEntity = route;
    // A candidate at the radius or beyond does not snap.
    if (!(roads.front().m_fSquared < r * r))
        return;
    stCoTransportLine* line = roads.front().m_pLine;
    node.m_eSnap = vplERouteSnapType_SNAPLINE;
    RoutePlaceOnSection(node, line, roads.front().m_iSection);
    node.m_pStopEntity = line->GetEntity();
    // The first point of a route takes the nearest section as it is. Marked sections and the
    // spacing to other stops matter only from the second point on.
    if (!route || count == 0 || !data)
        return;
    const s32 e = (s32)SectionCountOf(route);
    const s32 sections = (s32)line->GetSectionCount(false);
    const stPsTransportRoute* section = RouteToolSectionOf(route);
    // Searches outwards for a section already carrying one of the route's tags, so that the stop
    // joins an existing one. From section 10 with e = 2 the order is 10, 9, 11, 8, 12, the lower
    // index first at each distance. If none is found, the nearest section stays.
    for (s32 j = 0; j <= e; ++j)
    {
        bool moved = false;
        // The indices are signed so that a step below section 0 turns negative and is filtered out
        // rather than wrapping round.
        for (s32 k : {node.m_Stop.m_iSection - j, node.m_Stop.m_iSection + j})
            if (k >= 0 && k < sections && RouteSectionHasTag(*line->GetSection((u32)k, false), section))
            {
                RoutePlaceOnSection(node, line, k);
                moved = true;
                break;
            }
        if (moved)
            break;
    }
    // Stops on one line must lie more than e sections apart, or on the very same section. With e =
    // 3 and an earlier stop on section 10, section 12 is refused and section 14 accepted. Section
    // 10 itself is accepted as a second visit.
    for (u32 k = 0; k < count && k < (u32)data->m_vNodes.size(); ++k)
    {
        vplRouteNode& earlier = data->m_vNodes[k];
        if (!earlier.IsOnLine() || earlier.m_Stop.m_pLine != line)
            continue;
        const s32 gap = std::abs(earlier.m_Stop.m_iSection - node.m_Stop.m_iSection);
        if (gap == 0)
        {
            // The same section as the point just before is a repeated click and no loop, so it is
            // removed.
            if (k + 1 == count)
            {
                node.m_Stop.m_pLine = nullptr;
                node.m_eSnap = vplERouteSnapType_TOREMOVE;
            }
            // The earlier node is marked when it already repeats a stop before it. SetPath reads
            // the mark to find where a route starts to retrace its way.
            for (u32 m = 0; m < k; ++m)
                if (data->m_vNodes[m].SameStop(earlier))
                    earlier.m_bLoopMark = true;
            if (node.m_eSnap == vplERouteSnapType_TOREMOVE)
                return;
        }
        else if (gap <= e)
        {
            node.m_Stop.m_pLine = nullptr;
            node.m_eSnap = vplERouteSnapType_TOREMOVE;
            return;
        }
    }
}

// A count of 0 skips every comparison with other stops, so the answer depends on the place alone
// and never is TOREMOVE.
vplERouteSnapType vplPlacementRoute::GetSnapType(const P3f& position, vplPlacementState* state)
{
    vplRouteNode node;
    SnapNode(node, position, state, 0);
    return (vplERouteSnapType)node.m_eSnap;
}

// Strips nodes whose building or road went away while the placement was open. They are marked
// rather than erased, because segment i joins nodes i and i + 1 and erasing would shift that
// pairing.
void vplPlacementRoute::DropVanishedStops(vplRouteData& data)
{
    for (vplRouteNode& node : data.m_vNodes)
    {
        const bool building = node.m_pStopBuilding != nullptr;
        if (!building && !node.IsOnLine())
            continue;
        // Entities removed during the open placement: never reached through again.
        bool lives = RouteEntityLives(node.m_pStopEntity);
        // The entity may still stand with its component replaced; the stored pointer would then be
        // stale, so it must be the same component.
        if (lives && building)
            lives = node.m_pStopEntity->GetComponent(kRouteBuildingType) == node.m_pStopBuilding;
        if (lives && node.IsOnLine())
            lives = node.m_pStopEntity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE) == node.m_Stop.m_pLine;
        if (lives)
            continue;
        node.m_pStopBuilding = nullptr;
        node.m_pStopEntity = nullptr;
        node.m_Stop.m_pLine = nullptr;
        node.m_eSnap = vplERouteSnapType_TOREMOVE;
    }
}

// Rebuilds the nodes from the clicked points plus the cursor on each pass. Clicked points are
// snapped anew because the city may have changed, but only the segment leading to the cursor is
// routed again; the earlier segments keep their paths.
void vplPlacementRoute::UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray)
{
    (void)ray;
    state->m_vPath.clear();
    stCoPath* paths = s_GetPaths(state->m_pEntity);
    if (!s_GetRoute(state->m_pEntity) || !paths)
        return;
    if (!s_GetData(state))
        state->m_spToolData = std::make_shared<vplRouteData>();
    vplRouteData& data = *s_GetData(state);
    data.m_pRouteEntity = state->m_pEntity;
    const PointOwnerScope owner(*this, &data);
    const u32 n = (u32)state->m_vPointHits.size();
    // The cursor is always the last node, so n clicks give n + 1 nodes and n segments.
    data.m_vNodes.resize(n + 1);
    data.m_vSegments.resize(n);
    data.m_bAutoReturnPath = false;
    GetGroundHit(state->m_Ray, state->m_CursorHit, true, false, true);
    // The cursor is snapped before the clicked points, so it is compared with their nodes from the
    // pass before. The count leaves out the last click: with three clicks it is compared with
    // nodes 0 and 1.
    SnapNode(data.m_vNodes[n], state->m_CursorHit.m_Position, state, n > 0 ? n - 1 : 0);
    for (u32 i = 0; i < n; ++i)
    {
        const vplPlacementHit& hit = state->m_vPointHits[i];
        state->m_vPath.push_back({hit.m_Position, hit.m_fHeightOffset});
        SnapNode(data.m_vNodes[i], hit.m_Position, state, i);
    }
    state->m_vPath.push_back({state->m_CursorHit.m_Position, state->m_CursorHit.m_fHeightOffset});
    if (n > 0)
    {
        vplRouteSegment& segment = data.m_vSegments[n - 1];
        const oxVector<stPath*>& held = paths->GetPaths();
        // The path is removed only if the component still holds it; the pointer may be left over
        // from paths cleared meanwhile.
        if (segment.m_pPath && std::find(held.begin(), held.end(), segment.m_pPath) != held.end())
            paths->RemovePath(segment.m_pPath);
        segment.m_pPath = nullptr;
        for (vplRouteSegment& earlier : data.m_vSegments)
            earlier.m_bLast = false;
        segment.m_bLast = true;
        ComputeSegment(data.m_vNodes[n - 1], data.m_vNodes[n], segment, paths, -1);
    }
    // Valid is only a starting value for Update, and completeness is decided by Validate.
    state->m_bValid = true;
    state->m_bComplete = false;
}

// Runs the checks in a fixed order and stops at the first failure, so one pass raises at most one
// feedback from the checks written out here. m_bValid turns true again only after the last check.
// The data's flags switch single checks off. The stop tags must be set before, which Validate
// does.
bool vplPlacementRoute::Update(vplPlacementState* state)
{
    state->m_bValid = true;
    vplRouteData* data = s_GetData(state);
    if (!data || !s_GetPaths(state->m_pEntity))
        return false;
    if (data->m_vNodes.empty())
        return true;
    state->m_bValid = false;
    DropVanishedStops(*data);
    const oxVector<vplRouteNode>& nodes = data->m_vNodes;
    const u32 n = (u32)nodes.size();
    const P3f& last = nodes.back().m_Position;
    ceEntity* entity = state->m_pEntity;
    if (data->m_bCheckStart && !nodes[0].m_pStopBuilding)
    {
        AddFeedback(vplERouteFeedback_INVALID_START, &nodes[0].m_Position, entity, state);
        return false;
    }
    // A segment without points means that no way was found between two stops. This fails without a
    // feedback of its own.
    if (data->m_bCheckPaths)
        for (u32 i = 0; i + 1 < n && i < (u32)data->m_vSegments.size(); ++i)
            if (data->m_vSegments[i].m_vPoints.empty())
                return false;
    if (data->m_bCheckDoubleStop)
        for (u32 i = 0; i < n; ++i)
            for (u32 j = i + 1; j < n; ++j)
                if (nodes[i].SameStop(nodes[j]) && nodes[i].m_Stop.m_pFirstTag == nodes[j].m_Stop.m_pFirstTag)
                {
                    AddFeedback(vplERouteFeedback_DOUBLE_STOP, &last, entity, state);
                    return false;
                }
    if (entity && data->m_bCheckMaxStops)
    {
        u32 onLine = 0;
        for (const vplRouteNode& node : nodes)
            onLine += node.IsOnLine() ? 1u : 0u;
        // Only stops on roads count; stop buildings are free. The limit itself is still allowed:
        // with a limit of 10, ten pass and eleven fail.
        if (onLine > StopCountOf(entity))
        {
            AddFeedback(data->m_bAutoReturnPath ? vplERouteFeedback_MAX_STOPS_AUTORETURNPATH
                                                : vplERouteFeedback_MAX_STOPS,
                        &last, entity, state);
            return false;
        }
    }
    if (data->m_bCheckMaxLines)
        for (const vplRouteNode& node : nodes)
        {
            const stRouteStop* stop = node.m_pStopBuilding ? node.m_pStopBuilding->GetStop() : nullptr;
            if (!stop)
                continue;
            u32 count = 0;
            const stCoTransportRoute* previous = nullptr;
            for (u32 i = 0; i < stop->GetRouteCount(); ++i)
            {
                const stRouteStopLine* line = stop->GetRouteEntry(i);
                // Counts runs of entries of the same route, so neighbouring entries of one route
                // count once: A, A, B gives 2. It relies on a route's entries standing together,
                // as A, B, A would give 3.
                if (line && (i == 0 || line->m_pRoute != previous))
                    ++count;
                previous = line ? line->m_pRoute : nullptr;
            }
            // At the limit the stop is already full, since the new route would need one more
            // place. With a limit of 3, a stop serving three routes is refused.
            if (count >= LineCountOf(node))
            {
                AddFeedback(vplERouteFeedback_MAX_LINES, &last, entity, state);
                return false;
            }
        }
    // A required loop must end at the building it started from. Until the last node is a building
    // the check stays quiet, so it does not disturb the drawing.
    if (data->m_bCheckStart && m_bLoopRequired && nodes[0].m_pStopBuilding && nodes.back().m_pStopBuilding &&
        nodes.back().m_pStopBuilding != nodes[0].m_pStopBuilding)
    {
        AddFeedback(vplERouteFeedback_DIFF_BUILDINGS, &last, entity, state);
        return false;
    }
    if (!CheckStopSections(state))
        return false;
    // A node that snapped to nothing blocks the route without a feedback.
    for (const vplRouteNode& node : nodes)
        if (!node.m_pStopBuilding && !node.IsOnLine() && !node.m_Stop.m_pStopEntity)
            return false;
    state->m_bValid = true;
    return true;
}

// Prepares the nodes for Update: it sets the stop tags that the double stop check compares, and
// decides whether the next click finishes the route. False means there is nothing to check, not
// that the route is bad.
bool vplPlacementRoute::Validate(vplPlacementState* state)
{
    stCoTransportRoute* route = s_GetRoute(state->m_pEntity);
    stCoPath* paths = s_GetPaths(state->m_pEntity);
    vplRouteData* data = s_GetData(state);
    if (!route || !paths || !data || data->m_vNodes.empty())
        return false;
    const PointOwnerScope owner(*this, data);
    for (vplRouteNode& node : data->m_vNodes)
        SetStopTags(node, paths);
    // The snap type is asked as well because a repeated click on a building keeps its building
    // pointer while being marked TOREMOVE; such a node must not finish the route.
    state->m_bComplete = data->m_vNodes.size() > 1 && data->m_vNodes.back().m_pStopBuilding != nullptr &&
                         data->m_vNodes.back().m_eSnap == vplERouteSnapType_SNAPBUILDING;
    RecomputeHighlights(state, *data, *route);
    return true;
}

// The price is the prototype's construction cost plus a fee for each stop on a road. A cost of 500
// with three road stops at 100 gives 800. Stop buildings add nothing. With free building both
// costs stay 0.
void vplPlacementRoute::ComputeCost(vplPlacementState* state)
{
    state->m_fBuildCost = 0.f;
    state->m_fDestroyCost = 0.f;
    ceEntity* entity = state->m_pEntity;
    if (!entity || vplPlacementEntityDestructor::s_IsFreeBuild())
        return;
    f64 cost = 0.0;
    if (const auto* conditions =
            dynamic_cast<const splPsMenuCondition*>(entity->GetPrototypeSection(sbEPrototypeSection_CONDITIONS, false)))
        cost = conditions->GetConstructionCost();
    u32 onLine = 0;
    if (const vplRouteData* data = s_GetData(state))
        for (const vplRouteNode& node : data->m_vNodes)
            onLine += node.IsOnLine() ? 1u : 0u;
    state->m_fBuildCost = (f32)cost + (f32)onLine * PointCostOf(entity);
}

// A click finishes the route only if it is complete and valid and the commit succeeds. In any
// other case the cursor becomes one more point and the drawing goes on.
bool vplPlacementRoute::OnPointAdded(vplPlacementState* state)
{
    if (!(state->m_bComplete && state->m_bValid && CommitRoute(state)))
    {
        state->m_vPointHits.push_back(state->m_CursorHit);
        return false;
    }
    return true;
}

bool vplPlacementRoute::Commit(vplPlacementState* state)
{
    // Handed to the city already: nothing is registered twice.
    if (!state->m_pEntity)
        return true;
    // A route laid through stations' portals has no nodes: the portals are its stops.
    if (vplRouteData* data = s_GetData(state); data && data->m_vNodes.empty() && !data->m_vPortals.empty())
    {
        DropVanishedPortals(*data);
        // A route with some portals left is still committed; it fails only when all of them are
        // gone.
        if (data->m_vPortals.empty() || !s_GetPaths(state->m_pEntity))
        {
            OX_ERROR(kRouteModule, "[vplPlacementRoute] : Route not committed, none of its portals opens on a road "
                                   "of a standing station");
            return false;
        }
        return CommitRoute(state);
    }
    // The pass of the manager again (stop tags, then the checks with their feedbacks):
    // stops laid since the last pass count, stops removed since then drop out.
    state->m_bShowFeedbacks = true;
    // Validate has to run first, because Update compares the tags it sets.
    if (!Validate(state) || !Update(state))
    {
        OX_ERROR(kRouteModule, "[vplPlacementRoute] : Route not committed, its stops do not pass the checks");
        return false;
    }
    return CommitRoute(state);
}

// Removes the preview, registers the stops and hands the entity over. It checks no rules itself,
// so callers must have run the checks before. The null tests at the top come before the first
// change, so a false return leaves everything as it was.
bool vplPlacementRoute::CommitRoute(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    vplRouteData* data = s_GetData(state);
    stCoTransportRoute* route = s_GetRoute(entity);
    if (!(entity && data && route))
        return false;
    // The preview goes in the same order as in Close, so that the registered stops start without
    // leftover paths or track points.
    ClearHighlights(state);
    for (vplRouteSegment& segment : data->m_vSegments)
        segment.m_pPath = nullptr;
    if (stCoPath* paths = s_GetPaths(entity))
        paths->ClearPaths();
    data->ReleaseTrackPoints();
    // Only stops that still exist are registered.
    DropVanishedStops(*data);
    stTransportManager* transport = stTransportManager::s_FindInstance();
    stTransportRouteManager* routes = transport ? transport->GetRouteManager() : nullptr;
    if (!routes)
        routes = stTransportRouteManager::s_FindInstance();
    for (vplRouteNode& node : data->m_vNodes)
    {
        // Marked nodes are skipped, so a stop lost since the checks is left out rather than
        // failing the commit.
        if (node.m_eSnap == vplERouteSnapType_TOREMOVE)
            continue;
        if (node.m_pStopBuilding && routes)
        {
            // In travel order; a loop back to a stop lists it again.
            if (stRouteStop* stop = routes->GetOrCreateRoute(node.m_pStopBuilding))
                route->AddStop(stop);
        }
        else if (node.IsOnLine() && transport)
        {
            node.m_Stop.m_pRouteEntity = entity;
            transport->AddRouteRecord(node.m_Stop);
        }
    }
    // Portal stops, in the list's order: each becomes a stop of the portal's station on its
    // road's section once the network update places the road (the portal lists the stop then).
    DropVanishedPortals(*data);
    const stPsTransportRoute* section = RouteToolSectionOf(entity);
    ctTag* normal = section ? section->GetTag(stETransportRouteTag_RouteNormal) : nullptr;
    ctTag* revert = section ? section->GetTag(stETransportRouteTag_RouteRevert) : nullptr;
    for (const vplRoutePortal& portal : data->m_vPortals)
    {
        if (!transport)
            break;
        sbRouteRecord record;
        record.m_pLine = RoutePortalLine(portal);
        record.m_iSection = portal.m_iSection;
        // An exit runs the line back.
        record.m_pFirstTag = portal.m_bExit ? revert : normal;
        record.m_pSecondTag = portal.m_bExit ? normal : revert;
        record.m_pRouteEntity = entity;
        record.m_pStopEntity = portal.m_pStation;
        transport->AddRouteRecord(record);
    }
    if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
        if (!entity->IsEnabled())
            entities->EnableEntity(entity);
    // The network owns the entity from here on. Commit takes the null pointer as "already done"
    // and returns true without registering the stops again.
    state->m_pEntity = nullptr;
    return true;
}

// Keeps the order of the remaining portals, which is the order of the stops.
void vplPlacementRoute::DropVanishedPortals(vplRouteData& data)
{
    const size_t before = data.m_vPortals.size();
    std::erase_if(data.m_vPortals, [](const vplRoutePortal& portal) { return !RoutePortalLine(portal); });
    if (data.m_vPortals.size() != before)
        OX_WARNING(kRouteModule,
                   "[vplPlacementRoute] : %u route portals dropped, their station or road is gone or they open "
                   "on no section of it",
                   (u32)(before - data.m_vPortals.size()));
}

// Replaces whatever was drawn by a route through the given points, routed in full. It works in
// passes: snap, drop the repeated points, route between the rest, then look for a stop where the
// way turns back. False means no route or path component, or no points; the highlights and the old
// path are gone by then.
bool vplPlacementRoute::SetPath(vplPlacementState* state, const oxVector<P3f>& given)
{
    ClearHighlights(state);
    state->m_vPath.clear();
    stCoPath* paths = s_GetPaths(state->m_pEntity);
    if (!s_GetRoute(state->m_pEntity) || !paths || given.empty())
        return false;
    if (!s_GetData(state))
        state->m_spToolData = std::make_shared<vplRouteData>();
    vplRouteData& data = *s_GetData(state);
    data.m_pRouteEntity = state->m_pEntity;
    const PointOwnerScope owner(*this, &data);
    // A path from outside is bounded: each point is snapped against the earlier ones.
    const u32 u = std::min((u32)given.size(), s_uMaxPathPoints);
    if ((u32)given.size() > u)
        OX_ERROR(kRouteModule, "[vplPlacementRoute] : Path of %u points cut to %u", (u32)given.size(), u);
    for (vplRouteSegment& segment : data.m_vSegments)
        segment.m_pPath = nullptr;
    paths->ClearPaths();
    // All nodes are created before the snapping starts, because SnapNode looks at the earlier ones
    // in this same vector.
    data.m_vNodes.assign(u, vplRouteNode());
    data.m_vSegments.assign(u > 0 ? u - 1 : 0, vplRouteSegment());
    data.m_bAutoReturnPath = false;
    // Removal is only noted here. Erasing during the loop would shift the nodes that later points
    // are compared with by index.
    oxVector<bool> remove(u, false);
    for (u32 i = 0; i < u; ++i)
    {
        SnapNode(data.m_vNodes[i], given[i], state, i);
        if (data.m_vNodes[i].m_eSnap == vplERouteSnapType_TOREMOVE)
            remove[i] = true;
        else
            state->m_vPath.push_back({given[i], 0.f});
    }
    // Erasing from the back keeps the lower indices right: with points 1 and 3 marked, 3 goes
    // first and 1 is still point 1.
    for (u32 i = u; i-- > 0;)
        if (remove[i])
            data.m_vNodes.erase(data.m_vNodes.begin() + i);
    const u32 left = (u32)data.m_vNodes.size();
    // Sized again after the removal, so that segment j - 1 joins nodes j - 1 and j of the
    // shortened list.
    data.m_vSegments.assign(left > 0 ? left - 1 : 0, vplRouteSegment());
    for (u32 j = 1; j < left; ++j)
    {
        vplRouteSegment& segment = data.m_vSegments[j - 1];
        segment.m_bLast = j + 1 == left;
        s32 plug = -1;
        // Looks for an earlier visit to the same stop, leaving out the node just before, and
        // passes on the plug it was left by. -1 means there was no such visit.
        for (u32 k = 0; k + 1 < j; ++k)
            if (data.m_vNodes[k].SameStop(data.m_vNodes[j]))
            {
                plug = data.m_vNodes[k].m_iPlugOut;
                break;
            }
        ComputeSegment(data.m_vNodes[j - 1], data.m_vNodes[j], segment, paths, plug);
    }
    // A loop mark is kept only if the same stop was passed earlier in the other direction, which
    // shows that the route runs back. If several qualify, the last one counts.
    s32 found = -1;
    for (u32 j = 0; j < left; ++j)
    {
        vplRouteNode& node = data.m_vNodes[j];
        if (!node.m_bLoopMark)
            continue;
        node.m_bLoopMark = false;
        for (u32 k = 0; k + 1 < j; ++k)
            if (data.m_vNodes[k].SameStop(node) && data.m_vNodes[k].m_bReverse != node.m_bReverse)
            {
                node.m_bLoopMark = true;
                found = (s32)j;
            }
    }
    // The return way starts from the node before the one found. No position is passed, as the
    // message concerns the whole route.
    if (found > 0 && AutoReturnPath(found - 1, state))
        AddFeedback(vplERouteFeedback_AUTORETURNPATH_COMPUTED, nullptr, state->m_pEntity, state);
    state->m_bValid = true;
    state->m_bComplete = false;
    return true;
}

// Extends the route by visiting nodes from, from - 1 and so on down to 0 again in the other
// direction. Nodes A, B, C with from = 1 become A, B, C, B, A with four segments. If one step
// fails, the added nodes, segments and paths are taken out again. m_bAutoReturnPath tells Update
// which message to give when there are too many stops.
bool vplPlacementRoute::AutoReturnPath(s32 from, vplPlacementState* state)
{
    vplRouteData* data = s_GetData(state);
    stCoPath* paths = s_GetPaths(state->m_pEntity);
    if (!data || !paths)
        return false;
    data->m_bAutoReturnPath = false;
    // No nodes to go back over counts as success.
    if (from < 0)
    {
        data->m_bAutoReturnPath = true;
        return true;
    }
    // The sizes before the extension mark where the undo at the end has to cut.
    const u32 nodeCount = (u32)data->m_vNodes.size();
    const u32 segmentCount = (u32)data->m_vSegments.size();
    bool ok = true;
    for (s32 k = std::min(from, (s32)nodeCount - 1); k >= 0 && ok; --k)
    {
        vplRouteNode copy = data->m_vNodes[(u32)k];
        copy.m_bReverse = !copy.m_bReverse;
        // On the way back the stop is entered where it was left before, so the plugs change places
        // along with the direction.
        std::swap(copy.m_iPlugIn, copy.m_iPlugOut);
        copy.m_TrackPosition.Release();
        const bool reverse = copy.m_bReverse;
        vplRouteSegment segment;
        // ComputeSegment works on copies of both nodes. They are written to the list only when the
        // step is accepted.
        vplRouteNode previous = data->m_vNodes.back();
        ok = ComputeSegment(previous, copy, segment, paths, data->m_vNodes[(u32)k].m_iPlugOut);
        // If the stop came out of the routing in its outward direction again, the way back would
        // not mirror the way there, so the step is refused.
        if (ok && copy.IsOnLine() && copy.m_bReverse != reverse && copy.m_bReverse == data->m_vNodes[(u32)k].m_bReverse)
            ok = false;
        // Segment k joins nodes k and k + 1, so it is the outward counterpart of the stretch just
        // computed. The last node may have no such segment, and then no lengths are compared.
        if (ok && (u32)k < segmentCount)
        {
            const f32 mirrored = data->m_vSegments[(u32)k].GetLength();
            const f32 length = segment.GetLength();
            ok = s_IsReturnLengthAccepted(mirrored, length);
        }
        if (ok)
        {
            data->m_vNodes.back() = previous;
            data->m_vNodes.push_back(copy);
            data->m_vSegments.push_back(segment);
        }
        else if (segment.m_pPath)
        {
            // The refused segment was never added to the list, so the undo below would not find
            // its path; it is removed here.
            paths->RemovePath(segment.m_pPath);
            segment.m_pPath = nullptr;
        }
    }
    if (ok)
    {
        data->m_bAutoReturnPath = true;
        return true;
    }
    const oxVector<stPath*>& held = paths->GetPaths();
    // Only the segments added by this call lose their paths; those up to segmentCount belong to
    // the way there.
    for (u32 i = segmentCount; i < (u32)data->m_vSegments.size(); ++i)
        if (stPath* path = data->m_vSegments[i].m_pPath)
            if (std::find(held.begin(), held.end(), path) != held.end())
                paths->RemovePath(path);
    data->m_vNodes.resize(nodeCount);
    data->m_vSegments.resize(segmentCount);
    return false;
}
