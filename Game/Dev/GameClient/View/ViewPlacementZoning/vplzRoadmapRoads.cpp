// The road map's roads between outline points: snapping a point to the
// network, the network sections that join two snapped points, the roads of a
// side (existing ones along those sections, else one new road), and the mesh
// listener that moves new vertices onto nearby junctions.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sbPlacementRuler.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "slvLevelManager.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stTransportSection.h"
#include "vplPlacementManager.h"
#include "vplzElementStamper.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapGeometry.h"
#include "vplzSnapPoint.h"
#include "vplzZoningFactory.h"

namespace
{
// A vertex being added moves onto a junction at most this far (squared).
constexpr f32 kJunctionSnapDistance2 = 400.0f;
// Road ends this close (squared distance) make the same network piece.
constexpr f32 kSamePoint2 = 1e-12f;
// Two sections continue each other when their end directions' cosine is above this.
constexpr f32 kStraightCosine = 0.95f;

// Without a ruler the distance falls back to 10, the same value Build gives the mesh listener.
f32 RrSnapLineDistance()
{
    const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
    return ruler ? ruler->GetSnapLineDistance() : 10.0f;
}

f32 RrGroundHeight(const P2f& point)
{
    // Without a level the ground is taken to be at height 0.
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    return level ? level->GetHeight(point.x, point.y, true) : 0.0f;
}

f32 RrDistance2(const P2f& a, const P2f& b) { return (a - b).LengthSq(); }

// Squared distance from p to the segment a-b, and the nearest point.
f32 RrSegmentDistance2(const P2f& p, const P2f& a, const P2f& b, P2f* nearest = nullptr)
{
    const P2f v = b - a;
    const f32 length2 = v.LengthSq();
    // Clamping keeps the hit on the segment: for (0,0)-(10,0) and p = (13,4), t = 1.3 becomes 1,
    // the hit is (10,0) and the result 9 + 16 = 25. A segment of length zero measures to a.
    f32 t = length2 > 0.0f ? ((p.x - a.x) * v.x + (p.y - a.y) * v.y) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const P2f hit = a + v * t;
    if (nearest)
        *nearest = hit;
    return RrDistance2(p, hit);
}

stCoTransportLine* RrLineOf(const ceEntity* entity)
{
    return entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                  : nullptr;
}

stCoTransportJunction* RrJunctionOf(const ceEntity* entity)
{
    return entity ? static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
                  : nullptr;
}

// The junction's central plug, where roads meet.
const stConnectorPlug* RrJunctionCentre(const stCoTransportJunction* junction)
{
    // A null junction or one without a connector gives null, which callers treat as a junction
    // that cannot be snapped to.
    const stConnectorJunction* connector = junction ? junction->GetJunctionConnector() : nullptr;
    return connector ? connector->GetPlug(0) : nullptr;
}

// The line's section may be snapped to: no section prototype, or one whose
// transport-line section allows snapping.
bool RrSectionAllowsSnap(const stTransportSection* section)
{
    const ceEntityPrototype* prototype = section ? section->GetFoundation().m_pPrototype : nullptr;
    if (!prototype)
        return true;
    const auto* data = dynamic_cast<const stPsTransportLine*>(
        prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false));
    // Refusing needs an explicit setting: a prototype without this section, or with one of another
    // type, still allows snapping.
    return !data || data->GetAllowSnap();
}

// The nearest point of the line's centre line on snappable sections; false
// when it has none.
bool RrNearestOnLine(const stCoTransportLine* line, const P2f& point, P3f& out, f32& distance2)
{
    oxVector<P3f> polyline;
    line->GetPolyline(polyline, false);
    bool found = false;
    // Section i is taken to span polyline points i and i + 1, so a refused section drops just its
    // own stretch of the line.
    for (u32 i = 0; i + 1 < polyline.size(); ++i)
    {
        if (!RrSectionAllowsSnap(line->GetSection(i)))
            continue;
        const P3f& a = polyline[i];
        const P3f& b = polyline[i + 1];
        P2f hit;
        const f32 d2 = RrSegmentDistance2(point, P2f(a.x, a.y), P2f(b.x, b.y), &hit);
        // The strict comparison keeps the earlier section on a tie. If nothing is found, out and
        // distance2 stay as the caller left them.
        if (!found || d2 < distance2)
        {
            const f32 span = (P2f(b.x, b.y) - P2f(a.x, a.y)).Length();
            // The height follows the slope of the section: a hit a quarter of the way from height
            // 2 to height 6 gets 3.
            const f32 t = span > 0.0f ? (hit - P2f(a.x, a.y)).Length() / span : 0.0f;
            out = P3f(hit.x, hit.y, a.z + (b.z - a.z) * t);
            distance2 = d2;
            found = true;
        }
    }
    return found;
}

// The lines attached to the junction, with the plug each one has there.
void RrLinesAt(const stCoTransportJunction* junction, oxVector<std::pair<stCoTransportLine*, stConnectorPlug*>>& out)
{
    out.clear();
    const stConnectorJunction* connector = junction ? junction->GetJunctionConnector() : nullptr;
    if (!connector)
        return;
    // A line that meets the junction with both ends is listed twice, once for each plug, because
    // the path search needs the direction of each plug.
    for (stConnectorPlug* plug : connector->GetAttachedPlugs())
    {
        stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
        auto* line = owner ? dynamic_cast<stCoTransportLine*>(owner->GetOwner()) : nullptr;
        if (line)
            out.push_back({line, plug});
    }
}

// A line marked too short counts as missing for the path search.
bool RrSectionValid(const stCoTransportLine* line) { return line && !line->IsTooShort(); }

// The sections an object stands for: a line itself, a junction every line at its plugs.
void RrSectionsOf(sbCoBasePosition* object, oxVector<stCoTransportLine*>& out)
{
    // A null object, or one that is neither line nor junction, leaves the list empty, and Search
    // then finds no path. Lines that touch a junction twice are listed once.
    out.clear();
    if (auto* line = dynamic_cast<stCoTransportLine*>(object))
    {
        out.push_back(line);
        return;
    }
    oxVector<std::pair<stCoTransportLine*, stConnectorPlug*>> lines;
    RrLinesAt(dynamic_cast<stCoTransportJunction*>(object), lines);
    for (const auto& entry : lines)
        if (std::find(out.begin(), out.end(), entry.first) == out.end())
            out.push_back(entry.first);
}

// Returns the line if the entity has one, else its junction, else null, which FindExistingSections
// takes as no path.
sbCoBasePosition* RrBasePositionOf(const sclCollisionShape* object)
{
    const ceEntity* entity = object ? object->GetEntity() : nullptr;
    if (stCoTransportLine* line = RrLineOf(entity))
        return line;
    return RrJunctionOf(entity);
}

sclCollisionShape* RrObjectOf(const vplzSnapPoint* point)
{
    if (!point)
        return nullptr;
    // A road takes precedence over a connector. A null result is how AddRoadAt learns that the
    // point is off the network.
    if (point->m_pRoad)
        return point->m_pRoad->GetCollisionShape();
    stConnectorBase* connector = point->GetConnector() ? point->GetConnector()->GetOwner() : nullptr;
    auto* owner = connector ? dynamic_cast<sbCoBasePosition*>(connector->GetOwner()) : nullptr;
    return owner ? owner->GetCollisionShape() : nullptr;
}
} // namespace

// --- section path

void vplzSectionPath::Clear()
{
    // Empties the path but keeps its mode, so the object can be used for another search of the
    // same kind.
    m_vpSections.clear();
    m_vpJunctions.clear();
    m_fLength = 0.0f;
}

// An empty path counts as invalid, as does one with a section that is null or too short, or with a
// null junction.
bool vplzSectionPath::IsValid() const
{
    if (m_vpSections.empty())
        return false;
    for (const stCoTransportLine* section : m_vpSections)
        if (!RrSectionValid(section))
            return false;
    for (const stCoTransportJunction* junction : m_vpJunctions)
        if (!junction)
            return false;
    return true;
}

// Tries each start section with each end section and keeps the shortest path, the first one on a
// tie. A junction can stand for several sections, hence the pairs. On failure the path is left
// empty with its mode kept.
bool vplzSectionPath::Search(sbCoBasePosition* from, sbCoBasePosition* to)
{
    oxVector<stCoTransportLine*> starts, ends;
    RrSectionsOf(from, starts);
    RrSectionsOf(to, ends);
    vplzSectionPath best(m_eMode);
    bool found = false;
    for (stCoTransportLine* start : starts)
        for (stCoTransportLine* end : ends)
        {
            // SearchFrom extends the object it is called on, so each pair needs a new path or the
            // sections of a failed try would remain in it.
            vplzSectionPath path(m_eMode);
            if (path.SearchFrom(start, end, 0) && (!found || path.m_fLength < best.m_fLength))
            {
                best = path;
                found = true;
            }
        }
    *this = found ? best : vplzSectionPath(m_eMode);
    return found;
}

// Depth-first search. On entry the path holds what was walked before section, and on success it is
// replaced by the whole path up to target. After a false result the content may be partial, so
// callers search on a copy and drop it.
bool vplzSectionPath::SearchFrom(stCoTransportLine* section, stCoTransportLine* target, s32 depth)
{
    if (!section)
        return false;
    if (section == target)
    {
        m_vpSections.push_back(section);
        m_fLength += section->GetLength(false);
        return true;
    }
    // The depth is checked after the target, so a section one step past the limit can still end
    // the path but is not followed further.
    if (depth > s_iMaxDepth)
        return false;
    vplzSectionPath best(m_eMode);
    bool found = false;
    oxVector<std::pair<stCoTransportLine*, stConnectorPlug*>> lines;
    for (u32 end = 0; end < 2; ++end)
    {
        stCoTransportJunction* junction = section->GetJunctionAt(end);
        const stConnectorPlug* own = section->GetPlug(end);
        if (!junction || !own)
            continue;
        RrLinesAt(junction, lines);
        // Each end of the section continues from its own copy, so what was tried at one end does
        // not leak into the other. The full section length counts, even if the road covers part of
        // it.
        vplzSectionPath through = *this;
        through.m_vpSections.push_back(section);
        through.m_vpJunctions.push_back(junction);
        through.m_fLength += section->GetLength(false);
        // In chain mode a target that meets this junction ends the search at once, whatever its
        // angle and without comparing lengths. In the other mode the target also has to pass the
        // direction test below.
        if (m_eMode == E_MODE_CHAIN)
            for (const auto& entry : lines)
                if (entry.first == target)
                {
                    through.m_vpSections.push_back(target);
                    through.m_fLength += target->GetLength(false);
                    *this = through;
                    return RrSectionValid(section) && RrSectionValid(target);
                }
        const P2f& d = own->GetDirection();
        for (const auto& [line, plug] : lines)
        {
            // Leaving out sections already on the path keeps the search from going round in
            // circles. The current one is not in m_vpSections yet and needs its own test.
            if (line == section || !RrSectionValid(line) ||
                std::find(m_vpSections.begin(), m_vpSections.end(), line) != m_vpSections.end())
                continue;
            const P2f& e = plug->GetDirection();
            const f32 lengths = d.Length() * e.Length();
            // The absolute value lets directions that point the same way or opposite ways both
            // pass. The limit allows about 18 degrees: a bend of 10 gives 0.985 and passes, one of
            // 30 gives 0.866 and does not. A zero direction is skipped before the division.
            if (!(lengths > 0.0f) || !(std::fabs((d.x * e.x + d.y * e.y) / lengths) > kStraightCosine))
                continue;
            vplzSectionPath copy = through;
            if (copy.SearchFrom(line, target, depth + 1) && (!found || copy.m_fLength < best.m_fLength))
            {
                // The shortest branch over both ends is kept, and it replaces this path after both
                // have been searched.
                best = copy;
                found = true;
            }
        }
    }
    if (!found)
        return false;
    *this = best;
    return IsValid();
}

// --- the mesh listener's junction snap

bool vplzRoadmapMeshListener::OnVertexEvent(s32 event, ssfPlanarVertex* vertex)
{
    // The position can still be changed while the vertex is being added, so the snap belongs to
    // this event and not to the one that follows it.
    if (event == vplzEMeshEventType_ONADDING && vertex)
    {
        std::vector<sclCollisionShape*> shapes;
        m_rOwner.CollectShapes(vertex->m_Pos, m_fSnapDistance, shapes);
        struct Candidate
        {
            f32 m_fDistance2;
            ceEntity* m_pEntity;
            P3f m_Position;
        };
        std::vector<Candidate> candidates;
        for (const sclCollisionShape* shape : shapes)
        {
            if (!shape || !shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
                continue;
            ceEntity* entity = shape->GetEntity();
            if (const stConnectorPlug* centre = RrJunctionCentre(RrJunctionOf(entity)))
            {
                const P3f& at = centre->GetPosition();
                // The distance is measured from the vertex's position before any snap, with the
                // height left out.
                candidates.push_back({RrDistance2(vertex->m_Pos, P2f(at.x, at.y)), entity, at});
            }
        }
        // Sorting by distance lets the loop below stop at the first junction that is too far away.
        // Equal distances keep the order in which the shapes were collected.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.m_fDistance2 < b.m_fDistance2; });
        for (const Candidate& candidate : candidates)
        {
            if (candidate.m_fDistance2 > kJunctionSnapDistance2)
                break;
            vertex->m_Pos = P2f(candidate.m_Position.x, candidate.m_Position.y);
            // Stored as the base pointer, like the roads on the edges, so that the untyped field
            // can be read back the same way.
            vertex->m_pData = static_cast<vplzRoadmapElement*>(m_rOwner.GetJunctionElement(candidate.m_pEntity));
        }
    }
    // Just the first vertex added is remembered; later ones leave the pointer alone.
    if (event == vplzEMeshEventType_ONADDED && !m_pFirstVertex)
        m_pFirstVertex = vertex;
    return true;
}

// --- the road map

void vplzRoadmap::CollectShapes(const P2f& centre, f32 halfSide, std::vector<sclCollisionShape*>& out) const
{
    // The area is a square with sides of twice halfSide, so its corners reach farther than
    // halfSide and callers still have to test the distance.
    sclBox2D box;
    box.x0 = centre.x - halfSide;
    box.y0 = centre.y - halfSide;
    box.x1 = centre.x + halfSide;
    box.y1 = centre.y + halfSide;
    // The collision manager is asked only if there is no placement manager. With neither, out
    // stays as it was.
    if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
        placement->CollectShapesInRect(box, out);
    else if (sclCollisionManager* grid = sclCollisionManager::s_FindInstance())
        grid->GetShapesInRect(box, out);
}

// Gathers the junctions and lines around the point and returns the one with the lowest score. If
// nothing is near enough the result has no object, which callers read as off the network.
vplzNetworkPoint vplzRoadmap::FindNearestNetworkPoint(const P2f& point)
{
    const f32 snap = RrSnapLineDistance();
    std::vector<sclCollisionShape*> shapes;
    CollectShapes(point, snap, shapes);
    std::vector<vplzNetworkPoint> candidates;
    for (sclCollisionShape* shape : shapes)
    {
        if (!shape)
            continue;
        const ceEntity* entity = shape->GetEntity();
        if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
        {
            if (const stConnectorPlug* centre = RrJunctionCentre(RrJunctionOf(entity)))
            {
                const P3f& at = centre->GetPosition();
                // A junction counts at half its distance.
                candidates.push_back({RrDistance2(point, P2f(at.x, at.y)) * 0.25f, at, shape});
            }
        }
        else if (shape->IsType(sclECollisionType_TRANSPORTLINE))
        {
            const stCoTransportLine* line = RrLineOf(entity);
            vplzNetworkPoint candidate;
            if (line && RrNearestOnLine(line, point, candidate.m_Point, candidate.m_fDistance2))
            {
                candidate.m_pObject = shape;
                candidates.push_back(candidate);
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const vplzNetworkPoint& a, const vplzNetworkPoint& b) {
        return a.m_fDistance2 < b.m_fDistance2;
    });
    if (candidates.empty() || candidates.front().m_fDistance2 > snap * snap)
        return vplzNetworkPoint();
    return candidates.front();
}

// The result has exactly two entries, a's first and b's second. A point without a network nearby
// still fills its place, so callers may index without checking.
void vplzRoadmap::FindNetworkPoints(oxVector<vplzNetworkPoint>& out, const P2f& a, const P2f& b)
{
    out.clear();
    out.push_back(FindNearestNetworkPoint(a));
    out.push_back(FindNearestNetworkPoint(b));
}

// Gives the same two-entry form as FindNetworkPoints, but from points that are already placed, so
// no new search can pick another object. A null point leaves its entry without an object.
void vplzRoadmap::GetSnapPath(oxVector<vplzNetworkPoint>& out, const vplzSnapPoint* previous, const vplzSnapPoint* next)
{
    out.clear();
    out.resize(2);
    const vplzSnapPoint* points[2] = {previous, next};
    for (u32 i = 0; i < 2; ++i)
        if (points[i])
        {
            out[i].m_Point = points[i]->GetPosition();
            out[i].m_pObject = RrObjectOf(points[i]);
        }
}

void vplzRoadmap::SnapPoint(P3f& out, const vplzNetworkPoint& network, const P2f& point, const P2f* previous,
                            const P2f* next, bool& snapped)
{
    const f32 ground = RrGroundHeight(point);
    // Starts as the raw point on the ground and goes to the road snap to be adjusted. It is copied
    // to out only if that snap succeeds.
    P3f on(point.x, point.y, ground);
    s32 level = 0;
    if (vplzRoadmapGeometry::SnapToRoadObject(network.m_pObject, point, previous, next, m_aFlags[1] != 0,
                                              m_aFlags[2] != 0, on, level, m_fGridStep, RrSnapLineDistance()))
    {
        out = on;
        snapped = true;
        return;
    }
    snapped = false;
    vplzRoadmapGeometry::SnapPointToGrid(out, point, previous, next, m_fGridStep, m_aFlags[1] != 0, m_aFlags[2] != 0);
    // Set after the grid snap, using the ground height at the raw point and not at the grid
    // position.
    out.z = ground;
}

void vplzRoadmap::SnapPointNoFlag(P3f& out, const vplzNetworkPoint& network, const P2f& point, const P2f* previous,
                                  const P2f* next)
{
    bool snapped = false;
    SnapPoint(out, network, point, previous, next, snapped);
}

bool vplzRoadmap::FindExistingSections(vplzSectionPath& out, const vplzNetworkPoint& from, const vplzNetworkPoint& to)
{
    // The old content of out is replaced first, so it is gone even if nothing is found. The
    // box-shaped map looks for the shortest route, the other types for a chain.
    out = vplzSectionPath(GetType() == vplzERoadmapType_OBB ? vplzSectionPath::E_MODE_SHORTEST
                                                            : vplzSectionPath::E_MODE_CHAIN);
    sbCoBasePosition* a = RrBasePositionOf(from.m_pObject);
    sbCoBasePosition* b = RrBasePositionOf(to.m_pObject);
    if (!a || !b)
        return false;
    return out.Search(a, b);
}

vplzRoad* vplzRoadmap::FindDuplicateRoad(const stCoTransportLine* line, const P2f& a, const P2f& b) const
{
    for (vplzRoad* road : m_vRoads)
    {
        if (!road || !line || road->GetLine() != line)
            continue;
        const P2f& s = road->GetStart();
        const P2f& e = road->GetEnd();
        // The two ends may match in either order, so a piece laid from b to a counts as the same.
        // The limit is squared: 1e-12 allows a gap of one millionth per end.
        if ((RrDistance2(s, a) <= kSamePoint2 && RrDistance2(e, b) <= kSamePoint2) ||
            (RrDistance2(s, b) <= kSamePoint2 && RrDistance2(e, a) <= kSamePoint2))
            return road;
    }
    return nullptr;
}

// Adds the roads of one side: one per network section when both ends are on the network and a path
// joins them, else one new road. Returns false without adding any if the last road closes the
// outline instead or no element can be created.
bool vplzRoadmap::AddSide(const P2f& start, const P2f& end, bool startOnNetwork, bool endOnNetwork, bool closing,
                          bool closingWhateverNetwork, const vplzNetworkPoint& from, const vplzNetworkPoint& to,
                          bool axisSnapped, ceEntityPrototype* prototype)
{
    const size_t count = m_vRoads.size();
    if (closing && count >= 2 && (closingWhateverNetwork || !(startOnNetwork && endOnNetwork)))
    {
        vplzRoad* last = m_vRoads[count - 1];
        vplzRoad* first = m_vRoads[0];
        const vplzRoad* beforeLast = m_vRoads[count - 2];
        // d1 tells how far the last corner lies off a direct closing line, d2 how far the corner
        // before stays from the last road. With roads starting at (0,0), (100,0) and (100,100), a
        // last corner at (50,60) and a merge distance of 20, d1 is 7.1 and d2 is 78, so the last
        // road goes straight to (0,0).
        const f32 d1 = std::sqrt(RrSegmentDistance2(start, last->GetStart(), first->GetStart()));
        const f32 d2 = std::sqrt(RrSegmentDistance2(beforeLast->GetStart(), last->GetStart(), start));
        if (d1 < m_fMergeDistance && m_fMergeDistance < d2)
        {
            // The last click hardly bends the outline: the last road closes it.
            last->SetEnd(first->GetStart());
            // No road is added for this side, so the road that took over its job has to carry the
            // closing mark.
            last->SetNotClosing(false);
            m_bComplete = true;
            return false;
        }
    }
    // m_bComplete may already be set by the corner merging in Generate, and then the roads made
    // here are marked as closing.
    const bool notClosing = !m_bComplete;

    oxVector<vplzRoad*> made;
    if (startOnNetwork && endOnNetwork)
    {
        vplzSectionPath path;
        if (FindExistingSections(path, from, to))
        {
            const bool duplicate = MakeSectionRoads(path, start, end, false, made);
            // A section already in the map, or an element that could not be created, spoils the
            // whole side. Keeping the rest would leave a gap or lay a piece twice.
            if (duplicate || made.size() != path.GetSectionCount())
            {
                // The whole side falls back to one new road.
                for (vplzRoad* road : made)
                {
                    road->ClearLine();
                    ReleaseElement(road);
                }
                made.clear();
            }
        }
    }
    // Reached when an end is off the network, when no path was found, or when the section roads
    // were just discarded.
    if (made.empty())
    {
        vplzRoadmapElement* element =
            m_pElements ? m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD) : nullptr;
        if (!element)
            return false;
        auto* road = static_cast<vplzRoad*>(element);
        road->SetAdding(start, end, prototype);
        road->SetAxisSnapped(axisSnapped);
        made.push_back(road);
    }
    for (vplzRoad* road : made)
    {
        // The flags describe the ends of the whole side and are given to each of its roads, so an
        // inner piece carries them as well.
        road->SetOnNetwork(startOnNetwork, endOnNetwork);
        road->SetNotClosing(notClosing);
        m_vRoads.push_back(road);
    }
    return true;
}

// The index names the corner where the side ends. The one before it is the start, and index 0
// wraps to the last corner, which is the closing side.
bool vplzRoadmap::AddRoadAt(u32 index, bool closing, ceEntityPrototype* prototype)
{
    const u32 n = (u32)m_vSnapPoints.size();
    if (n == 0)
        return false;
    const vplzSnapPoint* previous = m_vSnapPoints[(index + n - 1) % n];
    const vplzSnapPoint* next = m_vSnapPoints[index % n];
    if (!previous || !next)
        return false;
    oxVector<vplzNetworkPoint> path;
    GetSnapPath(path, previous, next);
    const P3f& a = previous->GetPosition();
    const P3f& b = next->GetPosition();
    // An object at an end is what marks it as on the network. Passing false keeps a closing side
    // with both ends on the network from being absorbed by the last road.
    return AddSide(P2f(a.x, a.y), P2f(b.x, b.y), path[0].m_pObject != nullptr, path[1].m_pObject != nullptr, closing,
                   false, path[0], path[1], next->m_bAxisSnapped, prototype);
}

// Builds a side from bare positions instead of snap points. It joins the previous road's end, and
// a closing side ends at the first road's start, so the outline has no gaps.
bool vplzRoadmap::AddRoad(const P2f& a, const P2f& b, bool closing, ceEntityPrototype* prototype)
{
    oxVector<vplzNetworkPoint> network;
    FindNetworkPoints(network, a, b);
    const vplzRoad* last = m_vRoads.empty() ? nullptr : m_vRoads.back();
    const vplzRoad* first = m_vRoads.empty() ? nullptr : m_vRoads.front();
    P2f start;
    bool startOnNetwork = network[0].m_pObject != nullptr;
    if (last)
    {
        start = last->GetEnd();
        // The start was fixed by the previous road, so a network object near a does not count
        // unless that road also ended on the network.
        startOnNetwork = startOnNetwork && last->IsEndOnNetwork();
    }
    else
    {
        P3f placed;
        SnapPointNoFlag(placed, network[0], a, nullptr, nullptr);
        start = P2f(placed.x, placed.y);
    }
    P2f end;
    bool endOnNetwork = network[1].m_pObject != nullptr;
    if (closing && first)
    {
        end = first->GetStart();
        endOnNetwork = endOnNetwork && first->IsStartOnNetwork();
    }
    else
    {
        P3f placed;
        // The end is snapped with the placed start as its previous point, so the start has to be
        // settled first.
        SnapPointNoFlag(placed, network[1], b, &start, nullptr);
        end = P2f(placed.x, placed.y);
    }
    // Unlike in AddRoadAt, true lets the last road absorb a closing side even if both ends are on
    // the network.
    return AddSide(start, end, startOnNetwork, endOnNetwork, closing, true, network[0], network[1], false, prototype);
}

// Lays one road per section and returns whether any of them was already in the map. The roads go
// to made and not to m_vRoads, so the caller can still discard them.
bool vplzRoadmap::MakeSectionRoads(vplzSectionPath& path, const P2f& start, const P2f& end, bool skipDuplicates,
                                   oxVector<vplzRoad*>& made)
{
    bool duplicate = false;
    P2f running = start;
    const u32 sections = path.GetSectionCount();
    for (u32 k = 0; k < sections; ++k)
    {
        P2f pieceEnd = end;
        if (k + 1 < sections)
        {
            P3f centre;
            // Junction k joins sections k and k + 1, so three sections have two junctions. The
            // last section runs to the side's own end instead.
            path.GetJunction(k)->GetCenter(centre);
            pieceEnd = P2f(centre.x, centre.y);
        }
        stCoTransportLine* line = path.GetSection(k);
        // The test is made for paths of several sections; a side within a single section is laid
        // without it.
        const bool met = sections > 1 && FindDuplicateRoad(line, running, pieceEnd);
        duplicate = duplicate || met;
        vplzRoadmapElement* element = nullptr;
        if (!(met && skipDuplicates) && m_pElements)
            element = m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
        if (element)
        {
            auto* road = static_cast<vplzRoad*>(element);
            road->SetExisting(running, pieceEnd, line);
            made.push_back(road);
        }
        // Moves on even if this section got no road, so the next piece still starts at the right
        // junction.
        running = pieceEnd;
    }
    return duplicate;
}

// Each side is snapped by itself and does not take over the previous road's end. The closing flag
// has no effect here.
bool vplzObbRoadmap::AddRoad(const P2f& a, const P2f& b, bool /*closing*/, ceEntityPrototype* prototype)
{
    oxVector<vplzNetworkPoint> network;
    FindNetworkPoints(network, a, b);
    P3f placed;
    SnapPointNoFlag(placed, network[0], a, nullptr, nullptr);
    // Copied out because placed is reused for the second point, which needs this start as its
    // previous point.
    const P2f start(placed.x, placed.y);
    SnapPointNoFlag(placed, network[1], b, &start, nullptr);
    const P2f end(placed.x, placed.y);

    oxVector<vplzRoad*> made;
    // Kept apart from made, which can be empty although a path was found: if the map already has
    // all its pieces, no new road may be laid over them.
    bool sectionsFound = false;
    if (network[0].m_pObject && network[1].m_pObject)
    {
        vplzSectionPath path;
        if (FindExistingSections(path, network[0], network[1]))
        {
            sectionsFound = true;
            // A piece the map already has is not laid twice.
            MakeSectionRoads(path, start, end, true, made);
        }
    }
    if (!sectionsFound)
    {
        vplzRoad* road = CreateRoad(start, end, prototype);
        if (!road)
            return false;
        // The widest line so far is tracked on both ways through the method, for new roads as well
        // as for existing ones.
        m_fWidestRoad = std::max(m_fWidestRoad, road->GetLineWidth());
        return true;
    }
    for (vplzRoad* road : made)
    {
        m_vRoads.push_back(road);
        m_fWidestRoad = std::max(m_fWidestRoad, road->GetLineWidth());
    }
    return true;
}
