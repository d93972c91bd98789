#pragma once
// The surfaces of one region the expansion builder grows: the mesh surface that
// mirrors the region's current outline, and the collision shape through which
// the region stops the regions grown after it.
#include "sclCollisionShape.h"
#include "ssfMeshSurface.h"

class ssfSOExpandMesh;

class ssfExpandMeshSurface : public ssfMeshSurface
{
public:
    // Only Rebuild fills it: false.
    bool BuildFromMesh(ssfPlanarMesh& mesh) override;
    // The edge's ends relative to the face, at the heights of their mesh points.
    P3f GetEdgeStart(ssfPlanarMesh& mesh, const ssfPlanarFace* face, const ssfPlanarEdge* edge) override;
    P3f GetEdgeEnd(ssfPlanarMesh& mesh, const ssfPlanarFace* face, const ssfPlanarEdge* edge) override;
    // The mesh's extracted outline becomes the vertex list, the outline polygon and
    // the single part; false when nothing can be extracted.
    virtual bool Rebuild(ssfSOExpandMesh& mesh);
    // True when the last rebuild extracted the outline at the mesh's current face
    // revision: the vertices are that outline and its lengths are given.
    bool HoldsOutlineOf(const ssfSOExpandMesh& mesh, f32& total, f32& covered) const;
    // As made: no vertices, no outline, nothing extracted; the part stays for the
    // next rebuild, which makes it again or releases it.
    void Reset();

private:
    const ssfSOExpandMesh* m_pExtractedMesh = nullptr;
    u32 m_uExtractedRevision = 0;
    f32 m_fExtractedTotal = 0.0f;
    f32 m_fExtractedCovered = 0.0f;
};

class ssfExpandMeshShape : public sclCollisionShape
{
public:
    explicit ssfExpandMeshShape(ssfExpandMeshSurface* surface) : m_pMeshSurface(surface) {}
    ~ssfExpandMeshShape() override = default;

    void GetBoundingBox(sclBox2D& out, f32 margin) const override;
    bool IntersectsPolygon(const ssfPolygon& polygon) const override;
    bool IntersectsRect(const ssfOrientedRect& rect) const override;
    bool ContainsPoint(const P2f& point) const override;
    bool IsType(sclECollisionType) const override { return false; }
    sclECollisionType GetType() const override { return sclECollisionType_COUNT; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32 edge, sclSegment2D& out) const override;
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override;
    s32 GetEdgeCount() const override;
    ssfExpandMeshSurface* GetMeshSurface() const { return m_pMeshSurface; }

private:
    ssfExpandMeshSurface* m_pMeshSurface;
};
