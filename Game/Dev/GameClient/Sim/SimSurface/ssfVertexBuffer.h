#pragma once
// A piece of ground as a triangulated 3-D outline: the outline's vertices, a
// list of 16-bit triangle indices over them, and the height, normal, area and
// centroid queries the placement and surface code asks. Queries cache the last
// triangle they looked at, so one buffer serves one thread at a time.
#include "ssfPolygon.h"
#include "ssfSurface.h"

class ssfVertexBuffer : public ssfSurface
{
public:
    enum : u16
    {
        // 1: outline and vertices; 2: vertices only.
        E_CHUNK_VERSION = 2,
        E_NO_TRIANGLE = 0xFFFF,
    };
    enum : u32
    {
        E_NOT_CREATED = 0xFFFFFFFFu,
    };

    ssfVertexBuffer() = default;
    // The copy takes everything but the parts, which it builds again on demand.
    ssfVertexBuffer(const ssfVertexBuffer& other);
    ssfVertexBuffer& operator=(const ssfVertexBuffer& other);
    ~ssfVertexBuffer() override;

    // The outline tessellated by the surface manager's tesselator. An outline of
    // more than 65536 points is refused with an error and leaves the buffer empty.
    bool Create(const oxVector<P3f>& outline) override;
    bool Destroy() override;
    const oxVector<ssfSurfacePart*>& GetParts() override;
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vPos; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_VERTEXBUFFER; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_VERTEXBUFFER; }
    // A chunk of version 2 with the vertices; reading rebuilds through Create.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // Tries the selected triangle first, then the others in order. On a miss the
    // outputs hold the last triangle's plane.
    bool GetHeight(P3f& position, const P2f& point, P3f& normal) override;
    f32 ComputeArea() override;
    virtual bool IsSpecial(s32 unused) const
    {
        (void)unused;
        return false;
    }
    // The rotation of the start vertex whose tessellation is flattest.
    virtual bool CreateOptimized(const oxVector<P3f>& outline);
    // The math library's triangulation, without index check or centroid.
    virtual bool CreateDirect(const oxVector<P3f>& outline);

    void ReleaseParts();
    void SelectTriangle(u32 triangle);
    const oxVector<P3f>& GetTriangleVertices(u32 triangle);
    const P3f& GetTriangleCentroid(u32 triangle);
    const P3f& GetTriangleNormal(u32 triangle);
    const ssfPolygon& GetTriangleOutline(u32 triangle);
    bool GetTriangleHeight(u32 triangle, P3f& position, const P2f& point, P3f& normal);
    void ComputeCentroid();
    const P3f& GetCentroid() const { return m_Centroid; }
    const oxVector<u16>& GetIndices() const { return m_vIndices; }
    u32 GetTriangleCount() const { return m_uNbTriangles; }
    u16 GetSelectedTriangle() const { return m_uSelectedTriangle; }
    // Minus the summed reciprocals of the triangles' normal z (at least 0.001 each).
    f32 ComputeFlatnessScore() const;
    // The outline's height range: the least vertex z plus offsets[0], the greatest plus offsets[1].
    void ComputeHeightRange(const f32 (&offsets)[2]);
    // Lowers the steepest corners until no triangle tilts more than maxAngle (radians).
    void LimitSlopes(f32 maxAngle);
    // The rotations the last CreateOptimized tried.
    u32 GetRotationsTried() const { return m_uRotationsTried; }

    // The unit normal (Q - P) x (Q - R) of a triangle.
    static P3f s_TriangleNormal(const P3f& p, const P3f& q, const P3f& r);
    // a comes before b: lower, then lower top, then lower sum of heights (0.01 tolerance), then index.
    bool CompareTrianglesByHeight(u32 a, u32 b) const;

private:
    // Parts released, the selection reported when set and then dropped.
    void BeginCreate();
    // False (error, buffer emptied) for an outline 16-bit indices cannot cover.
    bool AcceptOutline(const oxVector<P3f>& outline, const char* who);
    void SetVertices(const oxVector<P3f>& outline);
    void Tessellate();
    void CheckIndices();
    void LoadTriangle(u32 triangle);
    void CacheTriangle(u32 triangle);
    void LimitTriangleSlope(u32 triangle, f32 cotangent, u32 iterations);
    f32 Steepness(u32 triangle) const;

    ssfPolygon m_Outline;
    oxVector<u16> m_vIndices;
    oxVector<P3f> m_vTriangle;
    ssfPolygon m_TriangleOutline;
    P3f m_TriangleCentroid{0.0f, 0.0f, 0.0f};
    P3f m_TriangleNormal{0.0f, 0.0f, 1.0f};
    u16 m_uSelectedTriangle = E_NO_TRIANGLE;
    oxVector<P3f> m_vPos;
    P3f m_Centroid{0.0f, 0.0f, 0.0f};
    oxVector<ssfSurfacePart*> m_vpParts;
    u32 m_uNbTriangles = E_NOT_CREATED;
    u32 m_uRotationsTried = 0;
};
