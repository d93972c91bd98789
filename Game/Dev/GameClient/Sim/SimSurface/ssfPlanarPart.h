#pragma once
// A surface part that keeps a 3-D outline as a plane: its vertices, their
// average, the plane's unit normal and the 2-D outline of the vertices.
#include "ssfPolygon.h"
#include "ssfSurfacePart.h"

class ssfPlanarPart : public ssfSurfacePart
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    // Loading: a vertex list longer than this is refused.
    static constexpr u32 E_MAX_VERTICES = 0x100000;

    ssfPlanarPart() = default;
    ~ssfPlanarPart() override;

    virtual bool Create(const oxVector<P3f>& vertices) { return Build(vertices); }
    // Centroid, normal (upward from (0, 0, 1) plus the fan's cross products) and
    // outline from the vertices; true.
    virtual bool Build(const oxVector<P3f>& vertices);
    bool OnRelease() override { return true; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    const P3f& GetCentroid() override { return m_Centroid; }
    const P3f& GetNormal() override { return m_Normal; }
    // The point lifted onto the plane; true when the outline holds it. A vertical
    // plane (|n.z| below 1e-6) gives the centroid's height and false.
    bool GetHeight(P3f& position, const P2f& point, P3f& normal) override;
    const ssfPolygon& GetOutline() override { return m_Outline; }
    // The fan from the first vertex over x and y; 0 under three vertices.
    f32 ComputeArea() override;
    // A chunk of version 0: centroid, normal, the outline's own chunk, the vertices.
    bool Serialize(oxStreamIO& stream) override;

private:
    oxVector<P3f> m_vVertices;
    P3f m_Centroid{0.0f, 0.0f, 0.0f};
    P3f m_Normal{0.0f, 0.0f, 1.0f};
    ssfPolygon m_Outline;
};
