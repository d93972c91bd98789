#pragma once
// A surface made of the faces of a planar mesh: one planar part per face that
// can be walked and built; the first face gives the outline and vertex list.
#include "ssfPolygon.h"
#include "ssfSurface.h"

class ssfPlanarEdge;
class ssfPlanarFace;
class ssfPlanarMesh;

class ssfMeshSurface : public ssfSurface
{
public:
    ssfMeshSurface() = default;
    // The parts still held are released here, so none is lost without a Destroy.
    ~ssfMeshSurface() override;

    // Never built from an outline: false.
    bool Create(const oxVector<P3f>& outline) override;
    bool Destroy() override;
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_MESH; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_MESH; }
    // Nothing is saved: false.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // Appends a part per walkable face; the old parts stay (callers Destroy first).
    virtual bool BuildFromMesh(ssfPlanarMesh& mesh);
    // The edge's ends as the face's walk meets them, at height 0.
    virtual P3f GetEdgeStart(ssfPlanarMesh& mesh, const ssfPlanarFace* face, const ssfPlanarEdge* edge);
    virtual P3f GetEdgeEnd(ssfPlanarMesh& mesh, const ssfPlanarFace* face, const ssfPlanarEdge* edge);

protected:
    oxVector<P3f> m_vVertices;
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPolygon m_Outline;
};
