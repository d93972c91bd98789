/*
 * Holds the roads, junctions, snap points and interiors of a road map on a planar mesh, and tells
 * whether its outline is complete and valid. Roads and junctions come from the zoning factory,
 * stay in the map's vectors and go back to the factory in Reset, which the destructor also runs.
 * The listener keeps the mesh's first vertex; GetStartRoad finds the border edge ending there and
 * takes the road from its user word. The completeness and validity checks of the whole map build
 * on that start road.
 */
#include "vplzRoadmap.h"

#include "oxMem.h"
#include "ssfPlanarMeshFactory.h"
#include "ssfSurfaceManager.h"
#include "stCoTransportLine.h"
#include "vplzCoRoadmapZone.h"
#include "vplzElementStamper.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapInterior.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzSnapPoint.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
// A factory given by the caller wins; otherwise the surface manager's is used, or null when there
// is no manager.
ssfPlanarMeshFactory* RmMeshFactory(ssfPlanarMeshFactory* given)
{
    if (given)
        return given;
    ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance();
    return surfaces ? surfaces->GetMeshFactory() : nullptr;
}

vplzZoningFactory* RmElementFactory(vplzZoningFactory* given)
{
    if (given)
        return given;
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning ? zoning->GetZoningFactory() : nullptr;
}
} // namespace

// --- the mesh listener

bool vplzRoadmapMeshListener::OnEdgeEvent(s32 event, ssfPlanarEdge* edge)
{
    // Only the first matching edge is kept until Reset clears it: later edges ending at the same
    // vertex do not replace it.
    if (event == vplzEMeshEventType_ONADDED && edge && !m_pFirstEdge && m_pFirstVertex &&
        edge->m_vpVertices[1] == m_pFirstVertex)
        m_pFirstEdge = edge;
    return m_pNext ? m_pNext->OnEdge(event, edge) : true;
}

bool vplzRoadmapMeshListener::OnFaceEvent(s32 /*event*/, ssfPlanarFace* /*face*/) { return true; }

void vplzRoadmapMeshListener::Reset(f32 snapDistance)
{
    m_fSnapDistance = snapDistance;
    m_pFirstVertex = nullptr;
    m_pFirstEdge = nullptr;
}

// --- the road map

vplzRoadmap::vplzRoadmap(ssfPlanarMeshFactory* meshFactory, vplzZoningFactory* elements)
    : ssfPlanarMesh(RmMeshFactory(meshFactory))
    , m_Listener(*this)
    , m_pElements(RmElementFactory(elements))
{}

vplzRoadmap::~vplzRoadmap()
{
    // The zone that gave the callbacks may be gone already.
    for (vplzRoadmapInterior* interior : m_vInteriors)
        interior->DropCallbacks();
    vplzRoadmap::Reset();
}

void vplzRoadmap::ReleaseElement(vplzRoadmapElement* element)
{
    // Elements go back to the factory instead of being deleted; without a factory this does
    // nothing.
    if (element && m_pElements)
        m_pElements->ReleaseElement(element);
}

bool vplzRoadmap::Reset()
{
    // The interiors kept their layouts: their roads stay with the zone, as the
    // outline roads do, and are not announced as removed.
    for (vplzRoadmapInterior* interior : m_vInteriors)
    {
        interior->Release();
        delete interior;
    }
    m_vInteriors.clear();
    for (vplzRoad* road : m_vRoads)
        if (road)
        {
            // The road lets go of its line before the factory takes the element back.
            road->ClearLine();
            ReleaseElement(road);
        }
    m_vRoads.clear();
    for (vplzRoadmapJunction* junction : m_vJunctions)
        ReleaseElement(junction);
    m_vJunctions.clear();
    for (vplzSnapPoint*& point : m_vSnapPoints)
        if (point && m_pElements)
            m_pElements->ReleaseSnapPoint(point);
    m_vSnapPoints.clear();
    // The snap distance is passed back in, so it outlives the reset while the first vertex and
    // edge are forgotten.
    m_Listener.Reset(m_Listener.GetSnapDistance());
    Clear();
    return true;
}

void vplzRoadmap::SetFlags(const u8 (&flags)[4])
{
    for (u32 i = 0; i < 4; ++i)
        m_aFlags[i] = flags[i];
}

vplzRoad* vplzRoadmap::CreateRoad(const P2f& a, const P2f& b, ceEntityPrototype* prototype)
{
    vplzRoadmapElement* element =
        m_pElements ? m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD) : nullptr;
    if (!element)
        return nullptr;
    // The cast relies on the factory returning a vplzRoad for the ROADMAP_ROAD kind. The map keeps
    // the road until Reset, so callers must not release it.
    auto* road = static_cast<vplzRoad*>(element);
    road->SetAdding(a, b, prototype);
    m_vRoads.push_back(road);
    return road;
}

vplzRoadmapJunction* vplzRoadmap::GetJunctionElement(ceEntity* junction)
{
    // One element stands for one junction entity: a repeated request returns the element made
    // earlier.
    for (vplzRoadmapJunction* element : m_vJunctions)
        if (element->GetJunction() == junction)
            return element;
    vplzRoadmapElement* element =
        m_pElements ? m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_JUNCTION) : nullptr;
    if (!element)
        return nullptr;
    auto* made = static_cast<vplzRoadmapJunction*>(element);
    made->SetJunction(junction);
    m_vJunctions.push_back(made);
    return made;
}

vplzRoad* vplzRoadmap::GetStartRoad() const
{
    const ssfPlanarVertex* first = m_Listener.GetFirstVertex();
    if (!first)
        return nullptr;
    for (const ssfPlanarEdge* edge : m_vpEdges)
    {
        // Equal tests mean a face on both sides or on neither; what passes is a border edge with
        // exactly one face.
        if (!edge || (edge->m_vpFaces[0] != nullptr) == (edge->m_vpFaces[1] != nullptr))
            continue; // inside the mesh, or on no face
        const ssfPlanarFace* face = edge->m_vpFaces[0] ? edge->m_vpFaces[0] : edge->m_vpFaces[1];
        // Vertex 1 is taken as seen from the edge's single face, so of the border edges at the
        // first vertex the one arriving there is meant, not the one leaving it.
        if (edge->GetVertex(1, face) != first)
            continue;
        // Edges carry road-map elements as their user word.
        auto* element = static_cast<vplzRoadmapElement*>(edge->m_pData);
        // The first such edge settles the answer, even when it carries no road and the result is
        // null.
        return element && element->IsKind(vplzEMeshUserDataType_ROADMAP_ROAD) ? static_cast<vplzRoad*>(element)
                                                                              : nullptr;
    }
    return nullptr;
}

bool vplzRoadmap::IsComplete() const
{
    // Fewer than three roads cannot enclose an area, so m_bComplete is not even consulted. From
    // three on, a start road that already exists and has a line completes the outline by itself.
    if (m_vRoads.size() < 3)
        return false;
    const vplzRoad* start = GetStartRoad();
    if (start && start->GetPlaceType() == vplzERoadPlaceType_EXISTING && start->GetLine())
        return true;
    return m_bComplete;
}

bool vplzRoadmap::StartsOnExistingRoad() const
{
    const vplzRoad* start = GetStartRoad();
    return start && start->GetPlaceType() == vplzERoadPlaceType_EXISTING;
}

bool vplzRoadmap::IsRoadValid(const vplzRoad* road)
{
    if (!road)
        return false;
    // A road with a network line is judged by its length alone, whatever its place type; without
    // one, only an existing road is valid.
    if (const stCoTransportLine* line = road->GetNetworkRoad())
        return !line->IsTooShort();
    return road->GetPlaceType() == vplzERoadPlaceType_EXISTING;
}

bool vplzRoadmap::AreRoadsValid() const
{
    if (m_vRoads.size() < 3)
        return true;
    const vplzRoad* start = GetStartRoad();
    for (const vplzRoad* road : m_vRoads)
    {
        // Roads are checked in list order up to the start road, which IsStartRoadValid judges
        // separately. With roads A, B, S, C and start S, A and B are tested and C is not.
        if (road == start)
            return true;
        if (!IsRoadValid(road))
            return false;
    }
    // Reached when the start road was not met in the list: true if there is none, false if there
    // is one that the list does not hold.
    return start == nullptr;
}

bool vplzRoadmap::IsStartRoadValid() const
{
    const vplzRoad* start = GetStartRoad();
    return !start || IsRoadValid(start);
}

bool vplzRoadmap::CheckWater() const { return m_pParams && m_pParams->GetCheckWater(); }

bool vplzRoadmap::AddOutlinePolygon(const oxVector<P2f>& points, ssfPlanarMeshListener* listener)
{
    // The tolerance is handed on squared: 0.5 becomes 0.25.
    return AddPolygonWithTolerance(points, m_fTolerance * m_fTolerance, listener);
}
