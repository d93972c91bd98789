#pragma once
// The face division strategies of the road maps. A divider proposes corner
// rays for one face of the planar mesh, the mesh casts them against the face's
// edges and the divider picks the ray to split along. The corner divider
// proposes, at every corner that turns against the face's walk by more than
// one degree, the two rays continuing its edges; it picks the ray that cuts
// off the smallest sum of squared edge lengths.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "ssfPlanarMesh.h"

class vplzRoadmapElement;

// The mesh's ray kinds under the names of the candidate searches.
enum vplzEMeshLineType : s32
{
    vplzEMeshLineType_SEGMENT = ssfPlanarRay::E_LIMIT_SEGMENT,
    vplzEMeshLineType_START_HALFLINE = ssfPlanarRay::E_LIMIT_FORWARD,
    vplzEMeshLineType_END_HALFLINE = ssfPlanarRay::E_LIMIT_BACKWARD,
    vplzEMeshLineType_LINE = ssfPlanarRay::E_LIMIT_LINE,
};

// A ray from a face corner along one of its edges. The mesh's ray fields
// carry it: m_Start is the corner, m_End the point the ray runs through,
// m_pStartVertex the corner vertex, m_iStartEdge and m_bOrientation mirror the
// edge index and the side.
class vplzCornerRay : public ssfPlanarRay
{
public:
    explicit vplzCornerRay(ssfPlanarVertex* vertex = nullptr) { m_pStartVertex = vertex; }

    // Kept when none is kept yet or when strictly nearer (squared, in the
    // plane) to the corner vertex than the kept one: equal hits keep the first.
    void UpdateBestHit(const ssfPlanarHit& hit) override { Visit(hit); }
    void Visit(const ssfPlanarHit& hit);
    ssfPlanarVertex* GetVertex() const { return m_pStartVertex; }

    // 1: continues the corner's outgoing edge backwards; 0: continues the
    // incoming edge forwards; any other value is never chosen.
    void SetSide(s32 side)
    {
        m_iSide = side;
        m_bOrientation = side == 1;
    }
    s32 GetSide() const { return m_iSide; }
    void SetEdge(s32 edge)
    {
        m_iEdge = edge;
        m_iStartEdge = edge;
    }
    s32 GetEdge() const { return m_iEdge; }
    f32 GetBestDistance() const { return m_fBestDistance; }

private:
    s32 m_iSide = 0;
    s32 m_iEdge = -1;
    f32 m_fBestDistance = 0.0f;
};

// The mesh's splitter under the divider's own calls; the candidates live here
// while one face is divided.
class vplzMeshDivider : public ssfPlanarSplitter
{
public:
    ~vplzMeshDivider() override = default;

    virtual bool Begin(ssfPlanarMesh& /*mesh*/, ssfPlanarFace* /*face*/) { return true; }
    virtual bool End() { return true; }
    // A divider that holds pooled elements gives them back here.
    virtual bool ReleaseElements() { return true; }
    virtual void CollectCandidates(oxVector<vplzCornerRay>& candidates) = 0;
    // The chosen candidate's index, or -1.
    virtual s32 ChooseCandidate(const oxVector<vplzCornerRay>& candidates) = 0;
    virtual const oxVector<ssfPlanarEdge*>& GetEdges() const = 0;
    virtual void AddElement(vplzRoadmapElement* element) { m_vElements.push_back(element); }

    const oxVector<vplzRoadmapElement*>& GetElements() const { return m_vElements; }
    const oxVector<vplzCornerRay>& GetCandidates() const { return m_vCandidates; }

    // ssfPlanarSplitter
    bool AcceptFace(ssfPlanarMesh& mesh, ssfPlanarFace* face) final { return Begin(mesh, face); }
    void Finish() final;
    void FillRays(oxVector<ssfPlanarRay*>& rays) final;
    s32 ChooseRay(const oxVector<ssfPlanarRay*>& rays) final;
    const oxVector<ssfPlanarEdge*>& GetBoundary() const final { return GetEdges(); }

protected:
    oxVector<vplzRoadmapElement*> m_vElements;

private:
    oxVector<vplzCornerRay> m_vCandidates;
};

class vplzCornerDivider : public vplzMeshDivider
{
public:
    // Keeps both and walks the face's outline.
    bool Begin(ssfPlanarMesh& mesh, ssfPlanarFace* face) override;
    bool End() override;
    void CollectCandidates(oxVector<vplzCornerRay>& candidates) override;
    bool AcceptHit(const ssfPlanarHit& /*hit*/) override { return true; }
    s32 ChooseCandidate(const oxVector<vplzCornerRay>& candidates) override;
    const oxVector<ssfPlanarEdge*>& GetEdges() const override { return m_FaceWalker.GetEdges(); }

protected:
    // The tightest turn that still earns a corner its rays: one degree.
    f32 m_fMinTurn = 0.017453292f;
    ssfPlanarFace* m_pFace = nullptr;
    ssfMeshFaceWalk m_FaceWalker;
    ssfPlanarMesh* m_pMesh = nullptr;
};

// The radial road map's divider: only corners turning by more than 44 degrees
// propose rays, and a ray continuing an edge that carries a road closes with a
// new CONTINUING road of that road's prototype. Those roads come from the
// zoning factory and go back there through ReleaseElements.
class vplzRoadmapDivider : public vplzCornerDivider
{
public:
    static constexpr f32 s_fMinTurn = 0.7679448649287224f;
    explicit vplzRoadmapDivider(class vplzZoningFactory* factory);
    ~vplzRoadmapDivider() override;
    void CollectCandidates(oxVector<vplzCornerRay>& candidates) override;
    bool ReleaseElements() override;
    // Hands the made roads over; the divider no longer releases them.
    oxVector<vplzRoadmapElement*> TakeElements()
    {
        oxVector<vplzRoadmapElement*> out;
        out.swap(m_vElements);
        return out;
    }

private:
    class vplzZoningFactory* m_pFactory = nullptr;
};
