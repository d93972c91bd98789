#pragma once
// A 2-D planar subdivision: vertices found again by position through a
// quadtree, each undirected edge stored once with its two ends and the faces
// on its two sides, faces listing their border edges. Elements come from the
// shared factory's pools; a listener may watch every change and veto creations.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class ssfPlanarEdge;
class ssfPlanarFace;
class ssfPlanarMeshFactory;

class ssfPlanarVertex
{
public:
    virtual ~ssfPlanarVertex() = default;

    // The first incident edge running from here to other on the face.
    ssfPlanarEdge* FindEdgeTo(const ssfPlanarVertex* other, const ssfPlanarFace* face) const;
    // The first incident edge starting here on the face, else the first bordering it.
    ssfPlanarEdge* GetOutgoingEdge(const ssfPlanarFace* face) const;
    // The first incident edge ending here on the face, else the first bordering it.
    ssfPlanarEdge* GetIncomingEdge(const ssfPlanarFace* face) const;
    ssfPlanarVertex* GetNextVertex(const ssfPlanarFace* face) const;
    ssfPlanarVertex* GetPreviousVertex(const ssfPlanarFace* face) const;

    void* m_pData = nullptr;
    u32 m_uId = 0;
    P2f m_Pos{0.0f, 0.0f};
    oxVector<ssfPlanarEdge*> m_vpEdges;
};

class ssfPlanarEdge
{
public:
    virtual ~ssfPlanarEdge() = default;

    // End which as seen walking the face: stored order for side 1 or no face,
    // reversed for side 0, null for a face the edge does not border.
    ssfPlanarVertex* GetVertex(u32 which, const ssfPlanarFace* face) const;
    bool Borders(const ssfPlanarFace* face) const { return face && (m_vpFaces[0] == face || m_vpFaces[1] == face); }

    void* m_pData = nullptr;
    u32 m_uId = 0;
    ssfPlanarVertex* m_vpVertices[2] = {nullptr, nullptr};
    ssfPlanarFace* m_vpFaces[2] = {nullptr, nullptr};
};

class ssfPlanarFace
{
public:
    virtual ~ssfPlanarFace() = default;
    // The start (relative to this face) of the first listed edge whose ends differ.
    virtual ssfPlanarVertex* GetFirstVertex() const;

    void* m_pData = nullptr;
    u32 m_uId = 0;
    oxVector<ssfPlanarEdge*> m_vpEdges;
};

class ssfQuadNode
{
public:
    virtual ~ssfQuadNode() = default;

    ssfPlanarVertex* m_pVertex = nullptr;
    // 0: x <= and y <=, 1: x > and y <=, 2: x <= and y >, 3: x > and y > (against the node).
    ssfQuadNode* m_apChildren[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Watches a mesh's edits. Codes: 0 before creation (false vetoes it), 1 after
// creation, 2 before a change, 3 after a change.
class ssfPlanarMeshListener
{
public:
    enum : s32
    {
        E_BEFORE_CREATE = 0,
        E_CREATED = 1,
        E_BEFORE_CHANGE = 2,
        E_CHANGED = 3,
    };
    virtual ~ssfPlanarMeshListener() = default;
    virtual bool OnVertex(s32 code, ssfPlanarVertex* vertex) = 0;
    virtual bool OnEdge(s32 code, ssfPlanarEdge* edge) = 0;
    virtual bool OnFace(s32 code, ssfPlanarFace* face) = 0;
};

// Where a split ray meets a boundary edge.
struct ssfPlanarHit
{
    P2f m_Point{0.0f, 0.0f};
    s32 m_iEdge = -1;   // index in the splitter's boundary list
    f32 m_fRayT = 0.0f; // along the ray, 0 at its start and 1 at its end
};

// A split ray or a cut line, owned by the strategy that made it.
class ssfPlanarRay
{
public:
    enum : s32
    {
        E_LIMIT_SEGMENT = 0,  // ray parameter in [0, 1]
        E_LIMIT_FORWARD = 1,  // at least 0
        E_LIMIT_BACKWARD = 2, // at most 1
        E_LIMIT_LINE = 3,     // free
    };
    virtual ~ssfPlanarRay() = default;
    // Keeps the nearest hit along the ray.
    virtual void UpdateBestHit(const ssfPlanarHit& hit);
    virtual const ssfPlanarHit* GetBestHit() const { return m_bHasHit ? &m_BestHit : nullptr; }
    virtual ssfPlanarVertex* GetStartVertex() const { return m_pStartVertex; }

    s32 m_iLimitType = E_LIMIT_SEGMENT;
    P2f m_Start{0.0f, 0.0f};
    P2f m_End{0.0f, 0.0f};
    ssfPlanarVertex* m_pStartVertex = nullptr;
    s32 m_iStartEdge = 0;
    bool m_bOrientation = false;
    void* m_pData = nullptr; // given to the closing edge
    ssfPlanarHit m_BestHit;
    bool m_bHasHit = false;
};

class ssfPlanarMesh;

// The strategy of SplitFace, in the order of its calls.
class ssfPlanarSplitter
{
public:
    virtual ~ssfPlanarSplitter() = default;
    virtual bool AcceptFace(ssfPlanarMesh& mesh, ssfPlanarFace* face) = 0;
    virtual void Finish() = 0;
    virtual void FillRays(oxVector<ssfPlanarRay*>& rays) = 0;
    virtual bool AcceptHit(const ssfPlanarHit& hit) = 0;
    // The chosen ray's index, or -1.
    virtual s32 ChooseRay(const oxVector<ssfPlanarRay*>& rays) = 0;
    virtual const oxVector<ssfPlanarEdge*>& GetBoundary() const = 0;
};

// The strategy of CutFaceByLines.
class ssfPlanarCutter
{
public:
    virtual ~ssfPlanarCutter() = default;
    virtual bool AcceptFace(ssfPlanarMesh& mesh, ssfPlanarFace* face) = 0;
    virtual void Finish() = 0;
    virtual void FillLines(oxVector<ssfPlanarRay*>& lines) = 0;
};

class ssfPlanarMesh
{
public:
    explicit ssfPlanarMesh(ssfPlanarMeshFactory* factory);
    // The elements go back to the factory.
    virtual ~ssfPlanarMesh();
    ssfPlanarMesh(const ssfPlanarMesh&) = delete;
    ssfPlanarMesh& operator=(const ssfPlanarMesh&) = delete;

    virtual void GetVertices(oxVector<ssfPlanarVertex*>& out) const { out = m_vpVertices; }
    virtual void GetEdges(oxVector<ssfPlanarEdge*>& out) const { out = m_vpEdges; }
    virtual void GetFaces(oxVector<ssfPlanarFace*>& out) const { out = m_vpFaces; }
    // The tolerance stays as the snap value.
    virtual bool AddPolygonWithTolerance(const oxVector<P2f>& points, f32 tolerance,
                                         ssfPlanarMeshListener* listener = nullptr);
    // One face, a vertex per point and an edge per pair with the face on side 1;
    // false only when the face is vetoed.
    virtual bool AddPolygon(const oxVector<P2f>& points, ssfPlanarMeshListener* listener = nullptr);
    virtual void Clear();
    virtual ssfPlanarVertex* AddVertex(const P2f& position, ssfPlanarMeshListener* listener = nullptr);
    virtual ssfPlanarEdge* AddEdge(ssfPlanarVertex* end0, ssfPlanarVertex* end1, ssfPlanarFace* side0,
                                   ssfPlanarFace* side1, ssfPlanarMeshListener* listener = nullptr);
    virtual ssfPlanarFace* AddFace(ssfPlanarMeshListener* listener = nullptr);
    virtual bool SplitAllFaces(ssfPlanarSplitter& splitter, ssfPlanarMeshListener* listener = nullptr);
    virtual ssfPlanarFace* SplitFace(ssfPlanarFace* face, ssfPlanarSplitter& splitter,
                                     ssfPlanarMeshListener* listener = nullptr);
    virtual bool CutAllFaces(ssfPlanarCutter& cutter, ssfPlanarMeshListener* listener = nullptr);
    virtual bool CutFaceByLines(ssfPlanarFace* face, ssfPlanarCutter& cutter, oxVector<ssfPlanarFace*>& result,
                                ssfPlanarMeshListener* listener = nullptr);
    // Cuts the face in place: the part on the line's negative (left) side goes.
    // Always null.
    virtual ssfPlanarFace* CutFaceByLine(ssfPlanarFace* face, ssfPlanarCutter* cutter, const ssfPlanarRay& line,
                                         ssfPlanarMeshListener* listener = nullptr);

    void SetVertex(ssfPlanarEdge* edge, ssfPlanarVertex* vertex, u32 which, const ssfPlanarFace* face,
                   ssfPlanarMeshListener* listener = nullptr);
    void SetFaces(ssfPlanarEdge* edge, ssfPlanarFace* side0, ssfPlanarFace* side1,
                  ssfPlanarMeshListener* listener = nullptr);
    // Splits at a new vertex; the new edge takes end 0's side (which 1) or end
    // 1's side (which 0), relative to the face. The new edge or null.
    ssfPlanarEdge* SplitEdge(ssfPlanarEdge* edge, const ssfPlanarFace* face, const P2f& point, u32 which,
                             ssfPlanarMeshListener* listener = nullptr);
    // End 1 - which (relative to the face) moves to a new vertex at the point.
    ssfPlanarVertex* MoveEdgeEnd(ssfPlanarEdge* edge, const ssfPlanarFace* face, const P2f& point, u32 which,
                                 ssfPlanarMeshListener* listener = nullptr);

    f32 GetSnapDistance2() const { return m_fSnapDistance2; }
    void SetSnapDistance2(f32 value) { m_fSnapDistance2 = value; }
    ssfPlanarMeshFactory* GetFactory() const { return m_pFactory; }
    const ssfQuadNode* GetQuadRoot() const { return m_pQuadRoot; }
    u32 GetVertexCount() const { return (u32)m_vpVertices.size(); }
    u32 GetEdgeCount() const { return (u32)m_vpEdges.size(); }
    u32 GetFaceCount() const { return (u32)m_vpFaces.size(); }
    ssfPlanarVertex* GetVertex(u32 i) const { return i < m_vpVertices.size() ? m_vpVertices[i] : nullptr; }
    ssfPlanarEdge* GetEdge(u32 i) const { return i < m_vpEdges.size() ? m_vpEdges[i] : nullptr; }
    ssfPlanarFace* GetFace(u32 i) const { return i < m_vpFaces.size() ? m_vpFaces[i] : nullptr; }

protected:
    f32 m_fSnapDistance2 = 1e-6f;
    ssfPlanarMeshFactory* m_pFactory;
    oxVector<ssfPlanarFace*> m_vpFaces;
    oxVector<ssfPlanarVertex*> m_vpVertices;
    oxVector<ssfPlanarEdge*> m_vpEdges;
    ssfQuadNode* m_pQuadRoot = nullptr;

private:
    // A face that leaves the list: edges drop it, later ids move down.
    void RemoveFace(ssfPlanarFace* face);
    void ReleaseQuadTree();

    oxVector<ssfQuadNode*> m_vpPendingNodes; // ReleaseQuadTree's list, kept for its room
};

// The edges round a face in order.
class ssfMeshFaceWalk
{
public:
    // From s, always the first untaken edge starting at the current vertex on the
    // face, until one ends at e or none is left; false without a mesh or a face.
    bool WalkBetween(const ssfPlanarMesh* mesh, const ssfPlanarFace* face, ssfPlanarVertex* start,
                     ssfPlanarVertex* end);
    // From the face's first vertex back to it.
    bool WalkFace(const ssfPlanarMesh* mesh, const ssfPlanarFace* face);
    void Clear();
    const oxVector<ssfPlanarEdge*>& GetEdges() const { return m_vpEdges; }

private:
    const ssfPlanarMesh* m_pMesh = nullptr;
    oxVector<ssfPlanarEdge*> m_vpEdges;
    u32 m_uEdgeCount = 0;
    oxVector<u8> m_vTaken;
};
