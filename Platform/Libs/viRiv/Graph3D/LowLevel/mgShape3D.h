#pragma once
// The engine's drawer of auxiliary 3D geometry: lines, solid triangles, cylinders, boxes,
// pyramids, frusta, ribbons and a few unit meshes. Lines, triangles and cylinders gather in
// three vertex caches drawn through the effect "Shape3D"; the meshes draw at once.
// Without a device (before Init) lines are taken, and kept in order, and the cubes, spheres,
// boxes, polylines and curves are recorded as shapes, so what was drawn can be read back.
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <string>
#include <vector>

#include "mmMatrix44.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxFixedString.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class mgCameraMdl;
class mgLight;
class mgVertexCache;
struct mmAABB;
class mmOBB;
class mmSphere;
struct mmTriangle;
namespace ShaderDx11
{
class Geometry;
class Shader;
} // namespace ShaderDx11
namespace WrapperDx11
{
class VertexDeclaration;
} // namespace WrapperDx11

class mgShape3D
{
public:
    struct Line
    {
        P3f m_From;
        P3f m_To;
        mgColor m_FromColor;
        mgColor m_ToColor;
    };
    // A shape the device-less drawer recorded.
    struct Shape
    {
        enum eKind : u32
        {
            E_CUBE,
            E_SPHERE,
            E_OBJECT_BOX,
            E_AXIS_BOX,
            E_POLYLINE,
            E_CURVE,
            E_TRIANGLES,
        };
        eKind m_eKind = E_CUBE;
        // The object box's frame; identity for the other kinds.
        mmMatrix44 m_Frame = mmMatrix44(true);
        // Cube and sphere: the centre; boxes: min and max; polyline and curve: the points;
        // triangles: three points each.
        oxVector<P3f> m_vPoints;
        // Cube: the edge length; sphere: the radius.
        f32 m_fSize = 0.f;
        // Cube: edges; sphere: first colour; the others: their one colour.
        mgColor m_Color;
        // Cube: faces; sphere: second colour.
        mgColor m_SecondColor;
    };
    // The two vertex layouts of the caches, as the buffers hold them.
    struct LineVertex
    {
        P3f m_Pos;
        mgColor m_Color;
    };
    struct SolidVertex
    {
        P3f m_Pos;
        mgColor m_Color;
        P3f m_Normal;
        P2f m_Uv;
    };
    // Axis of the cone and cylinder meshes.
    enum eAxis : u32
    {
        E_AXIS_X,
        E_AXIS_Y,
        E_AXIS_Z,
    };
    enum : u32
    {
        k_LineCapacity = 32000,
        k_TriangleCapacity = 24000,
        k_CylinderVertexCapacity = 6100,
        k_CylinderIndexCapacity = 36000,
        k_CylinderRing = 60,
        k_CylinderVertices = 2 + 2 * k_CylinderRing,
        k_CylinderIndices = 708,
        k_PolylineLimit = 512,
    };

    mgShape3D();
    virtual ~mgShape3D();
    mgShape3D(const mgShape3D&) = delete;
    mgShape3D& operator=(const mgShape3D&) = delete;

    // Shader, declarations and caches, then the unit meshes. False when the effect or a cache
    // could not be made (the drawer then stays device-less).
    bool Init();
    bool CreateMeshes();
    bool HasDevice() const { return m_bDevice; }

    // ---- Brackets ----
    void DrawLineBegin();
    void DrawLineEnd();
    void DrawTriangleBegin(const char* technique, f32 zBias);
    void DrawTriangleEnd();
    void DrawCylinderBegin(const char* technique);
    void DrawCylinderEnd();

    // ---- Lines ----
    void DrawLine(const P3f& from, const P3f& to, const mgColor& color) { DrawLine(from, to, color, color); }
    void DrawLine(const P3f& from, const P3f& to, const mgColor& fromColor, const mgColor& toColor);
    void DrawPolyline(const oxVector<P3f>& points, const mgColor& color);
    // A curve given by points along it, drawn as lines between them.
    void DrawCurve(const oxVector<P3f>& points, const mgColor& color);

    // ---- Triangles ----
    void AddTriangleList(const oxVector<P3f>& points, const mgColor& color);
    // The triangles (three points each) as one recorded shape, drawn through the cache.
    void DrawTriangleList(const oxVector<P3f>& points, const mgColor& color);
    void AddTransformedTriangleList(const oxVector<P3f>& points, const mgColor& color, const mmMatrix44& matrix);
    void DrawSolidTriangle(const mmTriangle& triangle, const mgColor& color);
    void DrawSolidTriangle(const mmTriangle& triangle, const mgColor& color, const P2f& uv0, const P2f& uv1,
                           const P2f& uv2);
    void DrawTriangle(const mmMatrix44& matrix, const mmTriangle& triangle, const mgColor& color);
    void DrawTriangle(const mmTriangle& triangle, const mgColor& color);
    void DrawCylinder(const mmMatrix44& matrix, const P3f& base, f32 topRadius, f32 bottomRadius, f32 height,
                      const mgColor& color);
    // The axis has length 1; (0, 0, -1) turns half about X.
    void DrawCylinder(const P3f& base, const P3f& axis, f32 topRadius, f32 bottomRadius, f32 height,
                      const mgColor& color);
    void DrawCube(const P3f& centre, f32 size, const mgColor& edgeColor, const mgColor& faceColor);
    // The box between the corners: its 12 edges when the edge colour's alpha is not 0, its 6
    // faces when the face colour's is not.
    void DrawFilledBox(const P3f& min, const P3f& max, const mgColor& edgeColor, const mgColor& faceColor);
    void DrawPyramid(const P3f& centre, f32 size, const mgColor& color);
    void DrawPyramidY(const P3f& centre, f32 size, const mgColor& color);
    void DrawFrustum(const mmMatrix44& view, const mmMatrix44& projection, const mgColor& color);
    void DrawFrustum(const mgCameraMdl& camera, const mgColor& color);
    void DrawRibbon(const P3f& a, const P3f& b, const mgColor& color, f32 width);
    void DrawThickPolyline(const oxVector<P3f>& points, const mgColor& color, f32 width);
    void DrawPath(const oxVector<P3f>& points, const mgColor& color, f32 width);

    // ---- Meshes (drawn at once) ----
    void DrawSphere(const mmMatrix44& matrix, const P3f& centre, f32 radius, const mgColor& color, u32 flags = 0);
    void DrawSphere(const P3f& centre, f32 radius, const mgColor& color, u32 flags = 0);
    void DrawSphere(const mmSphere& sphere, const mgColor& color, u32 flags = 0);
    void DrawSphere(const mmMatrix44& matrix, const mmSphere& sphere, const mgColor& color, u32 flags = 0);
    // The sphere in the first colour, then again in the second unless its alpha is 0.
    void DrawSphere(const P3f& centre, f32 radius, const mgColor& color, const mgColor& secondColor);
    void DrawAABox(const mmMatrix44& matrix, const P3f& min, const P3f& max, const mgColor& color, u32 flags = 0);
    void DrawAABox(const mmAABB& box, const mgColor& color, u32 flags = 0);
    void DrawAABox(const mmMatrix44& matrix, const mmAABB& box, const mgColor& color, u32 flags = 0);
    // The oriented box's local box placed by its world matrix, solid in one colour.
    void DrawOrientedBox(const mmOBB& box, const mgColor& color, u32 flags = 0);
    void DrawTorus(const P3f& centre, f32 radius, const mgColor& color);
    void DrawTorus(const mmMatrix44& matrix, const P3f& centre, f32 radius, const mgColor& color);
    void DrawCone(const mmMatrix44& matrix, const P3f& position, f32 radius, f32 height, const mgColor& color,
                  eAxis axis = E_AXIS_Z);
    void DrawCylinderMesh(const mmMatrix44& matrix, const P3f& position, f32 radius, f32 height, const mgColor& color,
                          eAxis axis = E_AXIS_Z);
    // A cylinder from the origin along the unit direction.
    void DrawCylinderMesh(const P3f& origin, const P3f& direction, f32 length, f32 radius, const mgColor& color,
                          u32 flags = 0);

    void UpdateCameraPosition();

    // ---- Pure parts, for the drawing and its tests ----
    // The path with its sharp corners rounded.
    static oxVector<P3f> s_SmoothPath(const oxVector<P3f>& points);
    // Points a corner of the turn cosine c is replaced by (0: kept).
    static u32 s_CornerSubdivisions(f32 c);
    // The 122 vertices and 708 indices of a cylinder.
    static void s_BuildCylinder(const mmMatrix44& matrix, const P3f& base, f32 topRadius, f32 bottomRadius, f32 height,
                                const mgColor& color, SolidVertex* vertices, u16* indices);
    // The rotation taking +Z to the unit axis.
    static mmMatrix44 s_AxisRotation(const P3f& axis);
    // World matrices of the mesh shapes.
    static mmMatrix44 s_SphereWorld(const mmMatrix44& matrix, const P3f& centre, f32 radius);
    static mmMatrix44 s_BoxWorld(const mmMatrix44& matrix, const P3f& min, const P3f& max);
    static mmMatrix44 s_AxisWorld(const mmMatrix44& matrix, const P3f& position, f32 radius, f32 height, eAxis axis);

    // ---- Device-less line log and shape record ----
    const std::vector<Line>& GetLines() const { return m_vLines; }
    void ClearLines() { m_vLines.clear(); }
    const std::vector<Shape>& GetShapes() const { return m_vShapes; }
    void ClearShapes() { m_vShapes.clear(); }

    // ---- Read by tests ----
    mgVertexCache* GetLineCache() const { return m_pLineVertexCache.get(); }
    mgVertexCache* GetTriangleCache() const { return m_pTriangleCache.get(); }
    mgVertexCache* GetCylinderCache() const { return m_pCylinderCache.get(); }
    const mgLight* GetLight() const { return m_pLight.Get(); }
    ShaderDx11::Shader* GetShader() const { return m_pShader.get(); }

private:
    enum eMesh : u32
    {
        E_MESH_SPHERE,
        E_MESH_TORUS,
        E_MESH_BOX,
        E_MESH_CYLINDER,
        E_MESH_CONE,
        E_MESH_COUNT
    };
    void OnLineFlush(bool before);
    void OnSolidFlush(bool before, bool cylinder);
    // Selects the technique, sets the shared variables and begins pass 0.
    void BeginSolidPass(const std::string& technique, f32 zBias);
    void AddSolid(const SolidVertex* vertices, u32 count);
    void DrawMesh(eMesh mesh, const mmMatrix44& world, const mgColor& color);
    void DrawBoxMesh(const mmMatrix44& matrix, const P3f& min, const P3f& max, const mgColor& color);
    // Keeps a shape when there is no device.
    void RecordShape(Shape::eKind kind, const mmMatrix44& frame, const P3f* points, size_t count, f32 size,
                     const mgColor& color, const mgColor& secondColor);
    void AddQuads(const P3f* corners, const u32 (*faces)[4], u32 faceCount, const mgColor& color, bool transformed);
    void DrawBoxShape(const P3f& min, const P3f& max, const mgColor& edgeColor, const mgColor& faceColor, bool cube);
    void AddRibbonQuad(const P3f& a0, const P3f& a1, const P3f& b0, const P3f& b1, const mgColor& color, f32 v0,
                       f32 v1);

    bool m_bDevice = false;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pLineDeclaration;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pSolidDeclaration;
    boost::shared_ptr<mgVertexCache> m_pLineVertexCache;
    boost::shared_ptr<mgVertexCache> m_pTriangleCache;
    boost::shared_ptr<mgVertexCache> m_pCylinderCache;
    boost::signals2::scoped_connection m_LineFlush;
    boost::signals2::scoped_connection m_TriangleFlush;
    boost::signals2::scoped_connection m_CylinderFlush;
    LineVertex m_aLineScratch[2];
    SolidVertex m_aSolidScratch[3];
    SolidVertex m_aCylinderVertices[k_CylinderVertices];
    u16 m_aCylinderIndices[720];
    bool m_bCylinderShaderOpen = false;
    bool m_bTriangleShaderOpen = false;
    std::string m_TriangleTechnique;
    f32 m_fTriangleZBias = 0.f;
    std::string m_CylinderTechnique;
    boost::shared_ptr<ShaderDx11::Geometry> m_apMeshes[E_MESH_COUNT];
    oxRefPtr<mgLight> m_pLight;
    oxFixedString m_StatsName;
    oxVector<P3f> m_vCorners;
    oxVector<P3f> m_vFaces;
    std::vector<Line> m_vLines;
    std::vector<Shape> m_vShapes;
};
