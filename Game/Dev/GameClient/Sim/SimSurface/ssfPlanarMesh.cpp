/*
 * Edits a 2-D subdivision in which vertices, edges and faces hold raw pointers to one another, so
 * each edit has to keep both ends of a link in step. AddVertex, AddEdge and AddFace take elements
 * from the factory, ask the listener, then set the id to the index in the mesh's list. SplitFace
 * and CutFaceByLine sit on top: they work out where a ray or line meets a face's border and then
 * rewire through SplitEdge, MoveEdgeEnd, SetVertex and SetFaces. Direction is relative throughout:
 * an edge runs from end 0 to end 1 for the face on side 1 and the other way for the face on side
 * 0.
 */
#include "ssfPlanarMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ssfPlanarMeshFactory.h"

namespace
{
// Keeps a list free of nulls and duplicates. The element goes to the back, and that order matters:
// the edge lookups and the face walk take the first match in a vertex's list.
template <class T>
void PmListOnce(oxVector<T*>& list, T* element)
{
    if (element && std::find(list.begin(), list.end(), element) == list.end())
        list.push_back(element);
}

// Removes the first match and keeps the order of the rest; an element that is not listed is no
// error, so callers need not check first.
template <class T>
void PmUnlist(oxVector<T*>& list, T* element)
{
    auto it = std::find(list.begin(), list.end(), element);
    if (it != list.end())
        list.erase(it);
}

// Without a listener the answer is yes. The result counts as a veto only where the caller tests
// it; SetVertex and SetFaces ignore it, so their changes go ahead whatever the listener returns.
bool PmNotify(ssfPlanarMeshListener* listener, s32 code, ssfPlanarVertex* vertex)
{
    return !listener || listener->OnVertex(code, vertex);
}

bool PmNotify(ssfPlanarMeshListener* listener, s32 code, ssfPlanarEdge* edge)
{
    return !listener || listener->OnEdge(code, edge);
}

bool PmNotify(ssfPlanarMeshListener* listener, s32 code, ssfPlanarFace* face)
{
    return !listener || listener->OnFace(code, face);
}

f32 PmCross2(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

// Ray parameter 0 is the start and 1 the end. For example t = 2 passes for FORWARD and LINE but
// not for SEGMENT or BACKWARD; an unknown limit counts as a free line.
bool PmRayTAllowed(s32 limit, f32 t)
{
    switch (limit)
    {
    case ssfPlanarRay::E_LIMIT_SEGMENT:
        return t >= 0.0f && t <= 1.0f;
    case ssfPlanarRay::E_LIMIT_FORWARD:
        return t >= 0.0f;
    case ssfPlanarRay::E_LIMIT_BACKWARD:
        return t <= 1.0f;
    default:
        return true;
    }
}
} // namespace

// --- elements

ssfPlanarVertex* ssfPlanarEdge::GetVertex(u32 which, const ssfPlanarFace* face) const
{
    // Only the lowest bit counts, so which = 3 means end 1. Side 1 is tested first: a face on both
    // sides sees the stored order. For an edge stored A to B, the face on side 1 gets A as end 0
    // and the face on side 0 gets B.
    which &= 1u;
    if (!face || m_vpFaces[1] == face)
        return m_vpVertices[which];
    if (m_vpFaces[0] == face)
        return m_vpVertices[1 - which];
    return nullptr;
}

// Edges with equal ends are passed over, since they give a walk no direction to leave in. The
// result is null for a face without a usable edge, and WalkFace then yields an empty walk.
ssfPlanarVertex* ssfPlanarFace::GetFirstVertex() const
{
    for (const ssfPlanarEdge* edge : m_vpEdges)
        if (edge && edge->m_vpVertices[0] != edge->m_vpVertices[1])
            return edge->GetVertex(0, this);
    return nullptr;
}

// The face decides the direction: an edge stored from other to here matches only for the face on
// its side 0. With a null face the stored order is used.
ssfPlanarEdge* ssfPlanarVertex::FindEdgeTo(const ssfPlanarVertex* other, const ssfPlanarFace* face) const
{
    for (ssfPlanarEdge* edge : m_vpEdges)
        if (edge->GetVertex(0, face) == this && edge->GetVertex(1, face) == other)
            return edge;
    return nullptr;
}

// The second loop is a fallback that ignores direction. When it supplies the edge, that edge ends
// here, so GetNextVertex returns this same vertex; a caller stepping round a face must allow for
// that. A null face gets no fallback, as Borders refuses it.
ssfPlanarEdge* ssfPlanarVertex::GetOutgoingEdge(const ssfPlanarFace* face) const
{
    for (ssfPlanarEdge* edge : m_vpEdges)
        if (edge->GetVertex(0, face) == this)
            return edge;
    for (ssfPlanarEdge* edge : m_vpEdges)
        if (edge->Borders(face))
            return edge;
    return nullptr;
}

// Mirror of GetOutgoingEdge: a fallback edge starts here, and GetPreviousVertex then returns this
// vertex itself.
ssfPlanarEdge* ssfPlanarVertex::GetIncomingEdge(const ssfPlanarFace* face) const
{
    for (ssfPlanarEdge* edge : m_vpEdges)
        if (edge->GetVertex(1, face) == this)
            return edge;
    for (ssfPlanarEdge* edge : m_vpEdges)
        if (edge->Borders(face))
            return edge;
    return nullptr;
}

ssfPlanarVertex* ssfPlanarVertex::GetNextVertex(const ssfPlanarFace* face) const
{
    const ssfPlanarEdge* edge = GetOutgoingEdge(face);
    return edge ? edge->GetVertex(1, face) : nullptr;
}

ssfPlanarVertex* ssfPlanarVertex::GetPreviousVertex(const ssfPlanarFace* face) const
{
    const ssfPlanarEdge* edge = GetIncomingEdge(face);
    return edge ? edge->GetVertex(0, face) : nullptr;
}

// Nearness is the size of t, so a hit behind the start at t = -0.5 beats one ahead at t = 2. On a
// tie the earlier hit stays. An earlier hit is not cleared here or in SplitFace: a ray passed in
// with m_bHasHit set competes with its old hit.
void ssfPlanarRay::UpdateBestHit(const ssfPlanarHit& hit)
{
    if (!m_bHasHit || std::fabs(hit.m_fRayT) < std::fabs(m_BestHit.m_fRayT))
    {
        m_BestHit = hit;
        m_bHasHit = true;
    }
}

// --- mesh

ssfPlanarMesh::ssfPlanarMesh(ssfPlanarMeshFactory* factory) : m_pFactory(factory) {}

// The call is qualified because virtual dispatch no longer reaches a derived class once this
// destructor runs.
ssfPlanarMesh::~ssfPlanarMesh() { ssfPlanarMesh::Clear(); }

// The value goes in unsquared, while AddVertex compares it with a squared distance: 0.01 merges
// points less than 0.1 apart. It also applies to all later additions, including the vertices made
// by splits and cuts.
bool ssfPlanarMesh::AddPolygonWithTolerance(const oxVector<P2f>& points, f32 tolerance, ssfPlanarMeshListener* listener)
{
    m_fSnapDistance2 = tolerance;
    return AddPolygon(points, listener);
}

// The face comes first because the edges need it for side 1. Points that snap together share a
// vertex, and two such neighbours give an edge with equal ends, which AddEdge keeps in the mesh
// but lists at no vertex or face. A vetoed vertex drops the two edges that would have used it. An
// empty list still adds a face without edges.
bool ssfPlanarMesh::AddPolygon(const oxVector<P2f>& points, ssfPlanarMeshListener* listener)
{
    ssfPlanarFace* face = AddFace(listener);
    if (!face)
        return false;
    oxVector<ssfPlanarVertex*> vertices;
    vertices.reserve(points.size());
    for (const P2f& point : points)
        vertices.push_back(AddVertex(point, listener));
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i)
    {
        ssfPlanarVertex* from = vertices[i];
        ssfPlanarVertex* to = vertices[(i + 1) % n];
        if (from && to)
            AddEdge(from, to, nullptr, face, listener);
    }
    return true;
}

void ssfPlanarMesh::Clear()
{
    if (m_pFactory)
    {
        for (ssfPlanarVertex*& vertex : m_vpVertices)
            m_pFactory->ReleaseVertex(vertex);
        for (ssfPlanarFace*& face : m_vpFaces)
            m_pFactory->ReleaseFace(face);
        for (ssfPlanarEdge*& edge : m_vpEdges)
            m_pFactory->ReleaseEdge(edge);
    }
    m_vpVertices.clear();
    m_vpFaces.clear();
    m_vpEdges.clear();
    ReleaseQuadTree();
}

void ssfPlanarMesh::ReleaseQuadTree()
{
    // Iterative: sorted inserts make chains as deep as the vertex count.
    oxVector<ssfQuadNode*>& pending = m_vpPendingNodes;
    pending.clear();
    if (m_pQuadRoot)
        pending.push_back(m_pQuadRoot);
    m_pQuadRoot = nullptr;
    while (!pending.empty())
    {
        ssfQuadNode* node = pending.back();
        pending.pop_back();
        // The children must be queued before the node goes back to the factory, as its pointers
        // are not to be read afterwards.
        for (ssfQuadNode* child : node->m_apChildren)
            if (child)
                pending.push_back(child);
        if (m_pFactory)
            m_pFactory->ReleaseQuadNode(node);
    }
}

// Returns the new vertex, or an existing one when the descent meets a vertex within the snap
// distance, so a caller cannot assume the result is unconnected. The listener is asked before the
// search: for a snapped point it sees E_BEFORE_CREATE with no E_CREATED to follow.
ssfPlanarVertex* ssfPlanarMesh::AddVertex(const P2f& position, ssfPlanarMeshListener* listener)
{
    if (!m_pFactory)
        return nullptr;
    ssfPlanarVertex* vertex = m_pFactory->CreateVertex(position);
    if (!vertex)
        return nullptr;
    if (!PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CREATE, vertex))
    {
        m_pFactory->ReleaseVertex(vertex);
        return nullptr;
    }
    if (!m_pQuadRoot)
    {
        m_pQuadRoot = m_pFactory->CreateQuadNode(vertex);
        if (!m_pQuadRoot)
        {
            m_pFactory->ReleaseVertex(vertex);
            return nullptr;
        }
    }
    else
    {
        ssfQuadNode* node = m_pQuadRoot;
        for (;;)
        {
            const f32 dx = position.x - node->m_pVertex->m_Pos.x;
            const f32 dy = position.y - node->m_pVertex->m_Pos.y;
            // The comparison is strict, so a snap value of 0 merges nothing, not even equal
            // points; FLT_MAX switches snapping off. With the default 1e-6 the distance must be
            // under 0.001.
            if (m_fSnapDistance2 != FLT_MAX && m_fSnapDistance2 > dx * dx + dy * dy)
            {
                m_pFactory->ReleaseVertex(vertex);
                return node->m_pVertex;
            }
            // Bit 0 is set for x above the node and bit 1 for y above it. Against a node at (2,
            // 2), the point (5, 1) has dx = 3 and dy = -1 and goes to child 1. Equal coordinates
            // take the low side, so with snapping off repeated points chain through child 0.
            const u32 child = dx > 0.0f ? (dy > 0.0f ? 3u : 1u) : (dy > 0.0f ? 2u : 0u);
            if (!node->m_apChildren[child])
            {
                node->m_apChildren[child] = m_pFactory->CreateQuadNode(vertex);
                if (!node->m_apChildren[child])
                {
                    m_pFactory->ReleaseVertex(vertex);
                    return nullptr;
                }
                break;
            }
            node = node->m_apChildren[child];
        }
    }
    // The vertex joins the list only after its tree node exists, so the failure paths above have
    // nothing to undo here.
    vertex->m_uId = (u32)m_vpVertices.size();
    m_vpVertices.push_back(vertex);
    PmNotify(listener, ssfPlanarMeshListener::E_CREATED, vertex);
    return vertex;
}

ssfPlanarEdge* ssfPlanarMesh::AddEdge(ssfPlanarVertex* end0, ssfPlanarVertex* end1, ssfPlanarFace* side0,
                                      ssfPlanarFace* side1, ssfPlanarMeshListener* listener)
{
    if (!m_pFactory)
        return nullptr;
    ssfPlanarEdge* edge = m_pFactory->CreateEdge(end0, end1, side0, side1);
    if (!edge)
        return nullptr;
    if (!PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CREATE, edge))
    {
        m_pFactory->ReleaseEdge(edge);
        return nullptr;
    }
    // The id must equal the index in m_vpEdges: WalkBetween uses it to address its table of taken
    // edges.
    edge->m_uId = (u32)m_vpEdges.size();
    m_vpEdges.push_back(edge);
    // A new edge is in no list yet (edges are released only with the whole mesh):
    // it is appended without a search.
    if (end0 != end1)
    {
        if (end0)
            end0->m_vpEdges.push_back(edge);
        if (end1)
            end1->m_vpEdges.push_back(edge);
        if (side0)
            side0->m_vpEdges.push_back(edge);
        if (side1 && side1 != side0)
            side1->m_vpEdges.push_back(edge);
    }
    PmNotify(listener, ssfPlanarMeshListener::E_CREATED, edge);
    return edge;
}

ssfPlanarFace* ssfPlanarMesh::AddFace(ssfPlanarMeshListener* listener)
{
    if (!m_pFactory)
        return nullptr;
    ssfPlanarFace* face = m_pFactory->CreateFace();
    if (!face)
        return nullptr;
    if (!PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CREATE, face))
    {
        m_pFactory->ReleaseFace(face);
        return nullptr;
    }
    face->m_uId = (u32)m_vpFaces.size();
    m_vpFaces.push_back(face);
    PmNotify(listener, ssfPlanarMeshListener::E_CREATED, face);
    return face;
}

// The search covers all edges of the mesh rather than the face's own list, because an edge with
// equal ends can hold a face that does not list it. The pointers must go before the face is
// released. Later faces are renumbered to keep id equal to index, so a face id is not stable
// across removals.
void ssfPlanarMesh::RemoveFace(ssfPlanarFace* face)
{
    if (!face)
        return;
    for (ssfPlanarEdge* edge : m_vpEdges)
        for (ssfPlanarFace*& side : edge->m_vpFaces)
            if (side == face)
                side = nullptr;
    auto it = std::find(m_vpFaces.begin(), m_vpFaces.end(), face);
    if (it != m_vpFaces.end())
    {
        it = m_vpFaces.erase(it);
        for (; it != m_vpFaces.end(); ++it)
            (*it)->m_uId = (u32)(it - m_vpFaces.begin());
    }
    if (m_pFactory)
        m_pFactory->ReleaseFace(face);
}

// Repoints one end, counted relative to the face, and updates the edge lists of the vertices
// involved. Face lists are not touched. A null vertex just detaches the end.
void ssfPlanarMesh::SetVertex(ssfPlanarEdge* edge, ssfPlanarVertex* vertex, u32 which, const ssfPlanarFace* face,
                              ssfPlanarMeshListener* listener)
{
    if (!edge)
        return;
    which &= 1u;
    PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CHANGE, edge);
    // The old end has to be read before its slot is overwritten; afterwards there is no way to
    // tell which vertex must drop the edge.
    ssfPlanarVertex* old = edge->GetVertex(which, face);
    if (old)
    {
        PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CHANGE, old);
        PmUnlist(old->m_vpEdges, edge);
        PmNotify(listener, ssfPlanarMeshListener::E_CHANGED, old);
    }
    const u32 slot = (!face || edge->m_vpFaces[1] == face) ? which : 1 - which;
    edge->m_vpVertices[slot] = vertex;
    if (vertex)
    {
        PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CHANGE, vertex);
        PmListOnce(vertex->m_vpEdges, edge);
        PmNotify(listener, ssfPlanarMeshListener::E_CHANGED, vertex);
    }
    // Keeps the rule that an edge with equal ends is in no vertex's list. If the new end equals
    // the other one, the listing just made is taken back.
    ssfPlanarVertex* other = edge->m_vpVertices[1 - slot];
    if (other == vertex && vertex)
        PmUnlist(vertex->m_vpEdges, edge);
    else if (other && old == other)
        PmListOnce(other->m_vpEdges, edge); // the ends were one vertex: the other end lists the edge again
    PmNotify(listener, ssfPlanarMeshListener::E_CHANGED, edge);
}

// Sets both sides at once and then repairs the border lists of the faces that left and arrived.
// Setting the faces already there returns early without telling the listener.
void ssfPlanarMesh::SetFaces(ssfPlanarEdge* edge, ssfPlanarFace* side0, ssfPlanarFace* side1,
                             ssfPlanarMeshListener* listener)
{
    if (!edge || (edge->m_vpFaces[0] == side0 && edge->m_vpFaces[1] == side1))
        return;
    PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CHANGE, edge);
    ssfPlanarFace* const old[2] = {edge->m_vpFaces[0], edge->m_vpFaces[1]};
    edge->m_vpFaces[0] = side0;
    edge->m_vpFaces[1] = side1;
    // A face stays listed while either side still holds it.
    for (ssfPlanarFace* face : old)
        if (face && face != side0 && face != side1)
            PmUnlist(face->m_vpEdges, edge);
    // As in AddEdge, an edge with equal ends may name a face but is not in its list.
    const bool loop = edge->m_vpVertices[0] == edge->m_vpVertices[1];
    for (ssfPlanarFace* face : {side0, side1})
        if (face)
        {
            if (loop)
                PmUnlist(face->m_vpEdges, edge);
            else
                PmListOnce(face->m_vpEdges, edge);
        }
    PmNotify(listener, ssfPlanarMeshListener::E_CHANGED, edge);
}

// With which = 1 the new piece covers start to middle and the old edge keeps middle to end; with 0
// it is the reverse. If the piece cannot be made, the edge is still whole, but the new vertex
// stays in the mesh.
ssfPlanarEdge* ssfPlanarMesh::SplitEdge(ssfPlanarEdge* edge, const ssfPlanarFace* face, const P2f& point, u32 which,
                                        ssfPlanarMeshListener* listener)
{
    if (!edge)
        return nullptr;
    ssfPlanarVertex* middle = AddVertex(point, listener);
    if (!middle)
        return nullptr;
    const bool reversed = face && edge->m_vpFaces[1] != face && edge->m_vpFaces[0] == face;
    ssfPlanarVertex* start = edge->GetVertex(0, face);
    ssfPlanarVertex* end = edge->GetVertex(1, face);
    // The new piece in the face's direction, stored in the edge's own direction.
    ssfPlanarVertex* from = (which & 1u) ? start : middle;
    ssfPlanarVertex* to = (which & 1u) ? middle : end;
    // Both pieces must be stored in the same direction, since they share the same face order. Take
    // an edge stored A to B with the face on side 0, which sees B to A: for which = 1 the piece is
    // B to middle, stored as middle to B, and the old edge becomes A to middle.
    if (reversed)
        std::swap(from, to);
    ssfPlanarEdge* piece = AddEdge(from, to, edge->m_vpFaces[0], edge->m_vpFaces[1], listener);
    if (!piece)
        return nullptr;
    piece->m_pData = edge->m_pData;
    SetVertex(edge, middle, (which & 1u) ? 0u : 1u, face, listener);
    return piece;
}

// Only this edge moves; other edges at the old vertex keep it.
ssfPlanarVertex* ssfPlanarMesh::MoveEdgeEnd(ssfPlanarEdge* edge, const ssfPlanarFace* face, const P2f& point, u32 which,
                                            ssfPlanarMeshListener* listener)
{
    if (!edge)
        return nullptr;
    ssfPlanarVertex* vertex = AddVertex(point, listener);
    if (vertex)
        SetVertex(edge, vertex, 1u - (which & 1u), face, listener);
    return vertex;
}

bool ssfPlanarMesh::SplitAllFaces(ssfPlanarSplitter& splitter, ssfPlanarMeshListener* listener)
{
    oxVector<ssfPlanarFace*> work;
    for (ssfPlanarFace* face : m_vpFaces)
        if (PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CHANGE, face))
            work.push_back(face);
    // Indexed because work grows inside the loop. Both halves of a split are queued again, so
    // splitting goes on until the splitter yields nothing more for each part; only then does a
    // part report E_CHANGED.
    for (size_t i = 0; i < work.size(); ++i)
    {
        ssfPlanarFace* face = work[i];
        ssfPlanarFace* made = SplitFace(face, splitter, listener);
        if (made)
        {
            work.push_back(face);
            work.push_back(made);
        }
        else
            PmNotify(listener, ssfPlanarMeshListener::E_CHANGED, face);
    }
    return true;
}

ssfPlanarFace* ssfPlanarMesh::SplitFace(ssfPlanarFace* face, ssfPlanarSplitter& splitter,
                                        ssfPlanarMeshListener* listener)
{
    if (!face || !splitter.AcceptFace(*this, face))
        return nullptr;
    // Calls Finish on every way out once the face was accepted. A refused face gets no Finish.
    struct FinishOnExit
    {
        ssfPlanarSplitter& m_Splitter;
        ~FinishOnExit() { m_Splitter.Finish(); }
    } finish{splitter};

    // A copy, so that the start and hit indices keep naming the same edges while the mesh is
    // rewired.
    const oxVector<ssfPlanarEdge*> boundary = splitter.GetBoundary();
    oxVector<ssfPlanarRay*> rays;
    splitter.FillRays(rays);
    for (ssfPlanarRay* ray : rays)
    {
        if (!ray)
            continue;
        const P2f rd(ray->m_End.x - ray->m_Start.x, ray->m_End.y - ray->m_Start.y);
        for (size_t j = 0; j < boundary.size(); ++j)
        {
            const ssfPlanarEdge* edge = boundary[j];
            ssfPlanarVertex* a = edge ? edge->GetVertex(0, face) : nullptr;
            ssfPlanarVertex* b = edge ? edge->GetVertex(1, face) : nullptr;
            // Edges at the ray's start vertex meet the ray there already and would win as the
            // nearest hit.
            if (!a || !b || a == ray->GetStartVertex() || b == ray->GetStartVertex())
                continue;
            const P2f ed(b->m_Pos.x - a->m_Pos.x, b->m_Pos.y - a->m_Pos.y);
            const f32 denom = PmCross2(rd, ed);
            if (denom >= 0.0f)
                continue; // parallel or turning the wrong way
            const P2f ao(a->m_Pos.x - ray->m_Start.x, a->m_Pos.y - ray->m_Start.y);
            // Solves start + t * rd = a + u * ed by cross products. A ray (0, 0) to (2, 0) and an
            // edge (4, 1) to (4, -1) give denom = -4, t = -8 / -4 = 2 and u = -2 / -4 = 0.5: the
            // middle of the edge, twice the ray's length away. That hit needs a limit type that
            // allows t above 1.
            const f32 t = PmCross2(ao, ed) / denom;
            const f32 u = PmCross2(ao, rd) / denom;
            if (u < 0.0f || u > 1.0f || !PmRayTAllowed(ray->m_iLimitType, t))
                continue;
            ssfPlanarHit hit;
            hit.m_Point = P2f(ray->m_Start.x + rd.x * t, ray->m_Start.y + rd.y * t);
            hit.m_iEdge = (s32)j;
            hit.m_fRayT = t;
            if (splitter.AcceptHit(hit))
                ray->UpdateBestHit(hit);
        }
    }
    const s32 chosen = splitter.ChooseRay(rays);
    if (chosen < 0 || (size_t)chosen >= rays.size() || !rays[(size_t)chosen] || boundary.empty())
        return nullptr;
    ssfPlanarRay* ray = rays[(size_t)chosen];
    const ssfPlanarHit* hit = ray->GetBestHit();
    if (!hit)
        return nullptr;
    const s32 n = (s32)boundary.size();
    // Brings any index into 0 .. n - 1; the second step is for negatives, as % keeps their sign:
    // -1 with n = 5 becomes 4.
    s32 s = ((ray->m_iStartEdge % n) + n) % n;
    s32 h = ((hit->m_iEdge % n) + n) % n;
    ssfPlanarEdge* hitEdge = boundary[(size_t)h];
    ssfPlanarFace* made = AddFace(listener);
    if (!made)
        return nullptr;
    // The run of border edges that goes to the new face: start to hit without m_bOrientation, hit
    // to start with it. last may pass n and is wrapped on use: s = 4, h = 1, n = 5 gives last = 6
    // and so the edges 4, 0 and 1.
    s32 first = s, last = h;
    if (!ray->m_bOrientation)
    {
        while (last < first)
            last += n;
    }
    else
    {
        first = h;
        last = s;
        while (last < first)
            last += n;
    }
    ssfPlanarEdge* piece = SplitEdge(hitEdge, face, hit->m_Point, ray->m_bOrientation ? 0u : 1u, listener);
    if (!piece)
    {
        RemoveFace(made);
        return nullptr;
    }
    // Must be read before SetFaces takes the piece away from the face, because GetVertex returns
    // null for a face the edge does not border.
    ssfPlanarVertex* middle = piece->GetVertex(ray->m_bOrientation ? 0u : 1u, face);
    ssfPlanarFace* const hitSide1 = hitEdge->m_vpFaces[1];
    SetFaces(piece, piece->m_vpFaces[0], made, listener);
    ssfPlanarEdge* closing = ray->m_bOrientation ? AddEdge(middle, ray->GetStartVertex(), made, hitSide1, listener)
                                                 : AddEdge(ray->GetStartVertex(), middle, made, hitSide1, listener);
    if (closing)
        closing->m_pData = ray->m_pData;
    for (s32 k = first; k <= last; ++k)
    {
        ssfPlanarEdge* edge = boundary[(size_t)(k % n)];
        // The hit edge is left out: its half for the new face is the piece, already assigned
        // above. Side 0 is kept as it is.
        if (edge && edge != hitEdge)
            SetFaces(edge, edge->m_vpFaces[0], made, listener);
    }
    if (made->m_vpEdges.size() < 3)
    {
        // Too small to be a face: the edges that took it lose it again.
        RemoveFace(made);
        return nullptr;
    }
    return made;
}

bool ssfPlanarMesh::CutAllFaces(ssfPlanarCutter& cutter, ssfPlanarMeshListener* listener)
{
    // A copy of the face list that also serves as the result list of CutFaceByLines, hence the
    // index loop.
    oxVector<ssfPlanarFace*> work = m_vpFaces;
    for (size_t i = 0; i < work.size(); ++i)
    {
        ssfPlanarFace* face = work[i];
        if (!PmNotify(listener, ssfPlanarMeshListener::E_BEFORE_CHANGE, face))
            continue;
        CutFaceByLines(face, cutter, work, listener);
        PmNotify(listener, ssfPlanarMeshListener::E_CHANGED, face);
    }
    return true;
}

bool ssfPlanarMesh::CutFaceByLines(ssfPlanarFace* face, ssfPlanarCutter& cutter, oxVector<ssfPlanarFace*>& result,
                                   ssfPlanarMeshListener* listener)
{
    if (!face || !cutter.AcceptFace(*this, face))
        return false;
    oxVector<ssfPlanarRay*> lines;
    cutter.FillLines(lines);
    // The lines are still read after Finish, so a cutter must keep them alive beyond that call.
    // They all cut the same face, each working on what the one before left.
    cutter.Finish();
    for (ssfPlanarRay* line : lines)
        if (line)
            if (ssfPlanarFace* made = CutFaceByLine(face, &cutter, *line, listener))
                result.push_back(made);
    return true;
}

ssfPlanarFace* ssfPlanarMesh::CutFaceByLine(ssfPlanarFace* face, ssfPlanarCutter* /*cutter*/, const ssfPlanarRay& line,
                                            ssfPlanarMeshListener* listener)
{
    ssfMeshFaceWalk walk;
    // The walk is complete before any edge changes, so later edits do not disturb the order. A
    // border of fewer than three edges is left alone.
    if (!walk.WalkFace(this, face) || walk.GetEdges().size() < 3)
        return nullptr;
    const f32 lx = line.m_End.x - line.m_Start.x;
    const f32 ly = line.m_End.y - line.m_Start.y;
    const f32 len = std::sqrt(lx * lx + ly * ly);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(len > 0.0f))
        return nullptr;
    const P2f d(lx / len, ly / len);
    const P2f nrm(d.y, -d.x);
    // u is the distance along the line and s the distance to its right. For a line from the origin
    // along +x, the point (3, 2) has u = 3 and s = -2 and lies on the side that is cut away.
    auto coords = [&](const ssfPlanarVertex* v, f32& u, f32& s) {
        const f32 px = v->m_Pos.x - line.m_Start.x;
        const f32 py = v->m_Pos.y - line.m_Start.y;
        u = d.x * px + d.y * py;
        s = nrm.x * px + nrm.y * py;
    };
    const oxVector<ssfPlanarEdge*> edges = walk.GetEdges();
    ssfPlanarVertex* pending = nullptr; // the crossing waiting for its partner
    bool pendingLeft = false;           // it left the positive side
    for (ssfPlanarEdge* edge : edges)
    {
        const ssfPlanarVertex* a = edge->GetVertex(0, face);
        const ssfPlanarVertex* b = edge->GetVertex(1, face);
        if (!a || !b)
            continue;
        f32 ua, sa, ub, sb;
        coords(a, ua, sa);
        coords(b, ub, sb);
        // Points up to 0.01 over the line still count as kept, so a border that runs along the
        // line is not cut.
        const bool negA = sa < -0.01f;
        const bool negB = sb < -0.01f;
        if (negA == negB)
        {
            if (negA)
                SetFaces(edge, nullptr, nullptr, listener);
            continue;
        }
        const f32 ds = sb - sa;
        f32 u;
        // Too small a change in s makes the division unstable, so the kept end's position along
        // the line is used instead. Otherwise sa = 3 and sb = -1 give the fraction -3 / -4 = 0.75,
        // and with ua = 0 and ub = 4 the crossing is at u = 3.
        if (std::fabs(ds) < 0.01f)
            u = negA ? ub : ua;
        else
            u = ua + (ub - ua) * (-sa / ds);
        const P2f cross(line.m_Start.x + d.x * u, line.m_Start.y + d.y * u);
        // The negative end moves onto the line.
        ssfPlanarVertex* moved = MoveEdgeEnd(edge, face, cross, negA ? 1u : 0u, listener);
        if (!moved)
            continue;
        const bool left = negB;
        if (!pending)
        {
            pending = moved;
            pendingLeft = left;
            continue;
        }
        // The closing edge runs from where the border left the kept side to where it came back,
        // which fits the walk's direction with the face on side 1. A walk that begins on the cut
        // side meets the return first, so the pair is then swapped.
        ssfPlanarVertex* from = pendingLeft ? pending : moved;
        ssfPlanarVertex* to = pendingLeft ? moved : pending;
        if (ssfPlanarEdge* closing = AddEdge(from, to, nullptr, face, listener))
            closing->m_pData = line.m_pData;
        pending = nullptr;
    }
    return nullptr;
}

// --- walk

bool ssfMeshFaceWalk::WalkBetween(const ssfPlanarMesh* mesh, const ssfPlanarFace* face, ssfPlanarVertex* start,
                                  ssfPlanarVertex* end)
{
    Clear();
    if (!mesh || !face)
        return false;
    m_pMesh = mesh;
    // One flag per edge id, so each edge is used at most once and the walk ends even if it never
    // reaches end.
    m_vTaken.assign(mesh->GetEdgeCount(), 0);
    // The walk follows the face's own edges: room for them all at once.
    m_vpEdges.reserve(face->m_vpEdges.size());
    ssfPlanarVertex* current = start;
    while (current)
    {
        ssfPlanarEdge* next = nullptr;
        for (ssfPlanarEdge* edge : current->m_vpEdges)
            if (edge->m_uId < m_vTaken.size() && !m_vTaken[edge->m_uId] && edge->GetVertex(0, face) == current)
            {
                next = edge;
                break;
            }
        if (!next)
            break;
        m_vTaken[next->m_uId] = 1;
        m_vpEdges.push_back(next);
        current = next->GetVertex(1, face);
        // Tested after a step, not before, so equal start and end give a full round instead of
        // nothing. A null start gives an empty walk that still returns true.
        if (current == end)
            break;
    }
    m_uEdgeCount = (u32)m_vpEdges.size();
    return true;
}

bool ssfMeshFaceWalk::WalkFace(const ssfPlanarMesh* mesh, const ssfPlanarFace* face)
{
    if (!mesh || !face)
    {
        Clear();
        return false;
    }
    ssfPlanarVertex* first = face->GetFirstVertex();
    return WalkBetween(mesh, face, first, first);
}

void ssfMeshFaceWalk::Clear()
{
    m_vpEdges.clear();
    m_uEdgeCount = 0;
    m_pMesh = nullptr;
}
