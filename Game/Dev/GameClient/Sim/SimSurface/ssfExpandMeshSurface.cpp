/*
 * Keeps the outline of a growing region mesh as vertices, flat polygon and one part, and answers
 * collision queries from it. Rebuild extracts the outline once and derives the polygon and the
 * part from that same list, noting the mesh and its face revision so that HoldsOutlineOf can vouch
 * for the result later. The shape copies no geometry, so its answers follow each Rebuild or Reset
 * of the surface it points to.
 */
#include "ssfExpandMeshSurface.h"

#include <cfloat>

#include "cbPools.h"
#include "oxMem.h"
#include "ssfExpandSegment.h"
#include "ssfOrientedRect.h"
#include "ssfPlanarPart.h"
#include "ssfSOExpandMesh.h"

bool ssfExpandMeshSurface::BuildFromMesh(ssfPlanarMesh& /*mesh*/) { return false; }

P3f ssfExpandMeshSurface::GetEdgeStart(ssfPlanarMesh& /*mesh*/, const ssfPlanarFace* face, const ssfPlanarEdge* edge)
{
    return ssfSOExpandMesh::GetVertexPosition(edge ? edge->GetVertex(0, face) : nullptr);
}

P3f ssfExpandMeshSurface::GetEdgeEnd(ssfPlanarMesh& /*mesh*/, const ssfPlanarFace* face, const ssfPlanarEdge* edge)
{
    return ssfSOExpandMesh::GetVertexPosition(edge ? edge->GetVertex(1, face) : nullptr);
}

bool ssfExpandMeshSurface::Rebuild(ssfSOExpandMesh& mesh)
{
    // The single part is built again in place; it goes only when nothing is extracted.
    m_vVertices.clear();
    // Forgotten before extracting, so that after a failed extraction HoldsOutlineOf answers false
    // even when the mesh's revision has not moved.
    m_pExtractedMesh = nullptr;
    f32 total = 0.0f, covered = 0.0f;
    if (!mesh.ExtractOutline(m_vVertices, total, covered))
    {
        Destroy();
        return false;
    }
    // This records the extraction alone and is set before the part is made: HoldsOutlineOf can be
    // true although Rebuild returned false.
    m_pExtractedMesh = &mesh;
    m_uExtractedRevision = mesh.GetFaceRevision();
    m_fExtractedTotal = total;
    m_fExtractedCovered = covered;
    m_Outline.SetPointsFlat(m_vVertices);
    // The cast relies on the part being the ssfPlanarPart made further down.
    if (m_vpParts.size() == 1 && m_vpParts[0])
        return static_cast<ssfPlanarPart*>(m_vpParts[0])->Create(m_vVertices);
    Destroy();
    ssfPlanarPart* part = OX_NEW(E_POOL_SIM) ssfPlanarPart();
    if (!part->Create(m_vVertices))
    {
        OX_DELETE(part);
        return false;
    }
    m_vpParts.push_back(part);
    return true;
}

bool ssfExpandMeshSurface::HoldsOutlineOf(const ssfSOExpandMesh& mesh, f32& total, f32& covered) const
{
    // Both must match: an outline taken at revision 7 no longer counts once the mesh is at 8, and
    // the two lengths are then left as they were.
    if (m_pExtractedMesh != &mesh || m_uExtractedRevision != mesh.GetFaceRevision())
        return false;
    total = m_fExtractedTotal;
    covered = m_fExtractedCovered;
    return true;
}

void ssfExpandMeshSurface::Reset()
{
    m_vVertices.clear();
    // The polygon holds its own points, so it has to be emptied along with the vertices. Clearing
    // the mesh pointer is enough to void the stored revision and lengths.
    m_Outline.SetPointsFlat(m_vVertices);
    m_pExtractedMesh = nullptr;
}

void ssfExpandMeshShape::GetBoundingBox(sclBox2D& out, f32 margin) const
{
    const oxVector<P2f>* points = m_pMeshSurface ? &m_pMeshSurface->GetOutline().GetPoints() : nullptr;
    if (!points || points->empty())
    {
        // With its lower corner above its upper one, this box holds no point.
        out.x0 = out.y0 = FLT_MAX;
        out.x1 = out.y1 = -FLT_MAX;
        return;
    }
    out = sclBox2D::s_Around(points->data(), (u32)points->size(), margin);
}

bool ssfExpandMeshShape::IntersectsPolygon(const ssfPolygon& polygon) const
{
    return m_pMeshSurface && m_pMeshSurface->GetOutline().Intersects(polygon);
}

bool ssfExpandMeshShape::IntersectsRect(const ssfOrientedRect& rect) const
{
    return m_pMeshSurface && m_pMeshSurface->GetOutline().Intersects(rect);
}

bool ssfExpandMeshShape::ContainsPoint(const P2f& point) const
{
    return m_pMeshSurface && m_pMeshSurface->GetOutline().GetPoints().size() > 2 &&
           m_pMeshSurface->GetOutline().Contains(point);
}

void ssfExpandMeshShape::GetEdge(s32 edge, sclSegment2D& out) const
{
    if (!m_pMeshSurface || edge < 0)
        return;
    const oxVector<P2f>& q = m_pMeshSurface->GetOutline().GetPoints();
    if (q.empty())
        return;
    // Indices wrap: with four points, edge 3 closes the outline from point 3 to point 0, and edge
    // 5 is edge 1 again.
    out.a = q[(size_t)edge % q.size()];
    out.b = q[((size_t)edge + 1) % q.size()];
}

void ssfExpandMeshShape::GetEdge3D(const s32& edge, sclSegment3D& out) const
{
    if (!m_pMeshSurface || edge < 0)
        return;
    const oxVector<P3f>& v = m_pMeshSurface->GetVertices();
    if (v.empty())
        return;
    out.a = v[(size_t)edge % v.size()];
    out.b = v[((size_t)edge + 1) % v.size()];
}

s32 ssfExpandMeshShape::GetEdgeCount() const
{
    return m_pMeshSurface ? (s32)m_pMeshSurface->GetOutline().GetPoints().size() : 0;
}
