/*
 * Turns each face of a planar mesh into a planar part held by the surface. BuildFromMesh walks a
 * face, collects the ends of its edges as a flat outline and keeps the part only if it can be
 * built from that. Face 0 also supplies the vertex list and the outline polygon. Destroy releases
 * the parts, and the destructor relies on it.
 */
#include "ssfMeshSurface.h"

#include "cbPools.h"
#include "oxMem.h"
#include "ssfPlanarMesh.h"
#include "ssfPlanarPart.h"

namespace
{
P3f MsFlatEnd(const ssfPlanarEdge* edge, u32 which, const ssfPlanarFace* face)
{
    const ssfPlanarVertex* vertex = edge ? edge->GetVertex(which, face) : nullptr;
    return vertex ? P3f(vertex->m_Pos.x, vertex->m_Pos.y, 0.0f) : P3f(0.0f, 0.0f, 0.0f);
}
} // namespace

// The qualified name fixes the call to this class's own Destroy.
ssfMeshSurface::~ssfMeshSurface() { ssfMeshSurface::Destroy(); }

bool ssfMeshSurface::Create(const oxVector<P3f>& /*outline*/) { return false; }

bool ssfMeshSurface::Destroy()
{
    for (ssfSurfacePart*& part : m_vpParts)
    {
        if (!part)
            continue;
        // Each part is told of its release while it still exists.
        part->OnRelease();
        OX_DELETE(part);
        part = nullptr;
    }
    m_vpParts.clear();
    return true;
}

bool ssfMeshSurface::Serialize(oxStreamIO& /*stream*/, cbSave* /*save*/) { return false; }

P3f ssfMeshSurface::GetEdgeStart(ssfPlanarMesh& /*mesh*/, const ssfPlanarFace* face, const ssfPlanarEdge* edge)
{
    return MsFlatEnd(edge, 0, face);
}

P3f ssfMeshSurface::GetEdgeEnd(ssfPlanarMesh& /*mesh*/, const ssfPlanarFace* face, const ssfPlanarEdge* edge)
{
    return MsFlatEnd(edge, 1, face);
}

bool ssfMeshSurface::BuildFromMesh(ssfPlanarMesh& mesh)
{
    m_vVertices.clear();
    ssfMeshFaceWalk walk;
    for (u32 f = 0; f < mesh.GetFaceCount(); ++f)
    {
        const ssfPlanarFace* face = mesh.GetFace(f);
        if (!walk.WalkFace(&mesh, face) || walk.GetEdges().empty())
            continue;
        ssfPlanarPart* part = OX_NEW(E_POOL_SIM) ssfPlanarPart();
        oxVector<P3f> outline;
        outline.reserve(walk.GetEdges().size() + 1);
        // The first start plus every end gives one point more than there are edges.
        outline.push_back(GetEdgeStart(mesh, face, walk.GetEdges().front()));
        for (const ssfPlanarEdge* edge : walk.GetEdges())
            outline.push_back(GetEdgeEnd(mesh, face, edge));
        // Tied to index 0: if that face is skipped, no later face takes its place and the vertex
        // list stays empty.
        if (f == 0)
        {
            m_vVertices = outline;
            oxVector<P2f> flat;
            flat.reserve(outline.size());
            for (const P3f& point : outline)
                flat.push_back(P2f(point.x, point.y));
            m_Outline.SetPoints(flat);
        }
        if (part->Build(outline))
            m_vpParts.push_back(part);
        else
            OX_DELETE(part);
    }
    return true;
}
