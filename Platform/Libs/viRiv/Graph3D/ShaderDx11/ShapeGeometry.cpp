/*
 * Computes triangle meshes of a sphere, box, cylinder, cone and torus and turns them into
 * geometries. A Create call fills a local mesh through the matching Make function and hands it to
 * Build, which passes it to a new Geometry and returns that. The Make functions clear the mesh
 * first, while AddCap appends to what the cylinder or cone has already put there. Round surfaces
 * repeat their first column of points at the end so that a texture coordinate can run the full way
 * from 0 to 1. Vertex numbers are cut to 16 bits, so a mesh has to stay within 65536 vertices.
 */
#include "ShapeGeometry.h"

#include <algorithm>
#include <cmath>

#include "GeometryCreator.h"
#include "Shader.h"
#include "mgTriMeshData.h"

namespace ShaderDx11
{
namespace
{
const f32 k_Pi = 3.14159265358979323846f;

// Keeps positions, normals and texture channel 0 at the same length, since one index addresses all
// three; adding to one array alone would shift the later vertices.
void AddVertex(mgTriMeshData& mesh, const P3f& position, const P3f& normal, f32 u, f32 v)
{
    mesh.m_vPositions.push_back(position);
    mesh.m_vNormals.push_back(normal);
    mesh.m_avTexCoords[0].push_back(P2f(u, v));
}

// Assigning a fresh mesh drops the old vertices as well as the triangles, so the Make functions
// can number their vertices from 0.
void Reset(mgTriMeshData& mesh) { mesh = mgTriMeshData(); }
} // namespace

// Gives a null pointer when the geometry cannot be created or its own Build fails, so the result
// has to be tested.
GeometryPtr ShapeGeometry::Build(WrapperDx11::VertexDeclaration* declaration, const mgTriMeshData& mesh,
                                 const char* statsName, bool packed)
{
    GeometryPtr geometry = Geometry::Create();
    GeometryRange indexRange;
    indexRange.m_Min = 0;
    indexRange.m_Max = (u32)mesh.m_vIndices.size();
    GeometryRange vertexRange;
    vertexRange.m_Min = 0;
    // The two ranges end differently: the index range at the count, the vertex range at the last
    // vertex number. A box with 36 indices and 24 vertices gives 0 to 36 and 0 to 23. The mesh
    // must hold at least one vertex.
    vertexRange.m_Max = mesh.GetVertexCount() - 1;
    if (!geometry || !geometry->Build(declaration, mesh, indexRange, vertexRange, nullptr, statsName, packed))
        return GeometryPtr();
    return geometry;
}

GeometryPtr ShapeGeometry::Build(Shader& shader, const mgTriMeshData& mesh)
{
    // The declaration and the name stay in locals because the call below receives only raw
    // pointers to them.
    WrapperDx11::VertexDeclarationPtr declaration = GeometryDefaultCreator::CreateVertexDeclaration(shader);
    const oxString name = shader.GetMaterialShaderName();
    return Build(declaration.Get(), mesh, name.c_str(), shader.IsPacked());
}

// Lays n + 1 rows of m + 1 points from the pole at -Z to the pole at +Z, then joins neighbouring
// rows with two triangles per cell. The smallest counts, 3 rings and 5 segments, give 4 × 6 = 24
// vertices.
void ShapeGeometry::MakeSphere(mgTriMeshData& mesh, f32 diameter, u32 segments, u32 rings)
{
    Reset(mesh);
    const u32 n = std::max(rings, 3u);
    const u32 m = std::max(segments, 5u);
    const f32 r = diameter * 0.5f;
    for (u32 i = 0; i <= n; ++i)
    {
        // phi runs from -pi/2 to pi/2 while v falls from 1 to 0: with n = 4, row 2 has phi 0, the
        // equator, and v 0.5.
        const f32 phi = (f32)i * k_Pi / (f32)n - k_Pi / 2.f;
        const f32 v = 1.f - (f32)i / (f32)n;
        for (u32 j = 0; j <= m; ++j)
        {
            const f32 theta = (f32)j * 2.f * k_Pi / (f32)m;
            const P3f normal(std::sin(theta) * std::cos(phi), std::cos(theta) * std::cos(phi), std::sin(phi));
            AddVertex(mesh, normal * r, normal, (f32)j / (f32)m, v);
        }
    }
    for (u32 i = 0; i < n; ++i)
    {
        const u32 a = i * (m + 1);
        const u32 b = a + m + 1;
        for (u32 j = 0; j <= m; ++j)
        {
            // After the last column k wraps to 0. Columns m and 0 lie at the same place, so these
            // closing triangles have practically no area.
            const u32 k = (j + 1) % (m + 1);
            mesh.AddTriangle((u16)(a + j), (u16)(b + j), (u16)(a + k));
            mesh.AddTriangle((u16)(a + k), (u16)(b + j), (u16)(b + k));
        }
    }
}

// Each face gets four vertices of its own, 24 in all, because a corner shared by three faces could
// not carry three different normals.
void ShapeGeometry::MakeBox(mgTriMeshData& mesh, f32 sizeX, f32 sizeY, f32 sizeZ)
{
    Reset(mesh);
    const P3f h(sizeX * 0.5f, sizeY * 0.5f, sizeZ * 0.5f);
    const P3f normals[6] = {P3f(0, 0, 1), P3f(0, 0, -1), P3f(1, 0, 0), P3f(-1, 0, 0), P3f(0, 1, 0), P3f(0, -1, 0)};
    const f32 uv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (u32 f = 0; f < 6; ++f)
    {
        const P3f& n = normals[f];
        // The helper axis must not be parallel to the normal, or the cross product would be zero;
        // so the ±Y faces, numbers 4 and 5, take Z instead of Y.
        const P3f axis = f < 4 ? P3f(0, 1, 0) : P3f(0, 0, 1);
        const P3f s1 = P3f::Cross(n, axis);
        const P3f s2 = P3f::Cross(n, s1);
        // The corners lie at ±1 on each axis and are scaled by the half sizes below. For the +Z
        // face s1 is -X and s2 is -Y, so corner 0 is (1, 1, 1); a 2 × 4 × 6 box puts it at (1, 2,
        // 3).
        const P3f corners[4] = {n - s1 - s2, n - s1 + s2, n + s1 + s2, n + s1 - s2};
        const u16 c = (u16)mesh.GetVertexCount();
        for (u32 k = 0; k < 4; ++k)
            AddVertex(mesh, P3f(corners[k].x * h.x, corners[k].y * h.y, corners[k].z * h.z), n, uv[k][0], uv[k][1]);
        mesh.AddTriangle(c, (u16)(c + 1), (u16)(c + 2));
        mesh.AddTriangle(c, (u16)(c + 2), (u16)(c + 3));
    }
}

void ShapeGeometry::AddCap(mgTriMeshData& mesh, u32 count, f32 offset, f32 radius, bool up)
{
    const P3f normal(0, up ? 1.f : -1.f, 0);
    // The offset is measured along the normal, so the lower cap is given the same positive half
    // length and lands at -h.
    const P3f centre = normal * offset;
    // The next point added gets the present vertex count as its number, so the triangles can name
    // points that are appended after them. They form a fan round point f: an upper cap of 4 points
    // gives (f, f+2, f+1) and (f, f+3, f+2). Counts below 3 add points but no triangle.
    const u32 f = mesh.GetVertexCount();
    for (u32 t = 2; t < count; ++t)
    {
        // The two orders make either cap clockwise when seen from the side its normal points to.
        if (up)
            mesh.AddTriangle((u16)f, (u16)(f + t), (u16)(f + t - 1));
        else
            mesh.AddTriangle((u16)f, (u16)(f + t - 1), (u16)(f + t));
    }
    for (u32 k = 0; k < count; ++k)
    {
        const f32 theta = (f32)k * 2.f * k_Pi / (f32)count;
        AddVertex(mesh, centre + P3f(radius * std::sin(theta), 0, radius * std::cos(theta)), normal, 0.f, centre.y);
    }
}

// Each column adds a top point 2k and a bottom point 2k + 1 with a sideways normal. The caps add
// points of their own, since their normals lie along Y.
void ShapeGeometry::MakeCylinder(mgTriMeshData& mesh, f32 radius, f32 length, u32 slices)
{
    Reset(mesh);
    const f32 h = length * 0.5f;
    const u32 n = std::max(slices, 1u);
    for (u32 k = 0; k <= n; ++k)
    {
        const f32 theta = (f32)k * 2.f * k_Pi / (f32)n;
        const P3f normal(std::sin(theta), 0, std::cos(theta));
        const f32 u = (f32)k / (f32)n;
        AddVertex(mesh, P3f(radius * normal.x, h, radius * normal.z), normal, u, 0.f);
        AddVertex(mesh, P3f(radius * normal.x, -h, radius * normal.z), normal, u, 1.f);
    }
    const u32 ring = 2 * (n + 1);
    for (u32 k = 0; k <= n; ++k)
    {
        // With n = 4 there are 10 side vertices: column 3 joins 6 and 7 to 8 and 9, and column 4
        // wraps round to 0 and 1, which lie in the same place as 8 and 9.
        const u16 top = (u16)(2 * k % ring), bottom = (u16)((2 * k + 1) % ring);
        const u16 nextTop = (u16)((2 * k + 2) % ring), nextBottom = (u16)((2 * k + 3) % ring);
        mesh.AddTriangle(top, nextTop, bottom);
        mesh.AddTriangle(bottom, nextTop, nextBottom);
    }
    AddCap(mesh, n, h, radius, true);
    AddCap(mesh, n, h, radius, false);
}

void ShapeGeometry::MakeCone(mgTriMeshData& mesh, f32 radius, f32 length, u32 slices)
{
    Reset(mesh);
    const f32 h = length * 0.5f;
    const u32 n = std::max(slices, 1u);
    for (u32 k = 0; k <= n; ++k)
    {
        const f32 theta = (f32)k * 2.f * k_Pi / (f32)n;
        // The normal stands at right angles to the slope. For radius 3 and length 4 the slope at
        // theta 0 is (0, -4, 3) and the normal (0, 0.6, 0.8), whose dot product is 0.
        const P3f normal = P3f(length * std::sin(theta), radius, length * std::cos(theta)).GetNormalized();
        const f32 u = (f32)k / (f32)n;
        // The apex is repeated for each column, because each needs its own normal and u there.
        AddVertex(mesh, P3f(0, h, 0), normal, u, 0.f);
        AddVertex(mesh, P3f(radius * std::sin(theta), -h, radius * std::cos(theta)), normal, u, 1.f);
    }
    const u32 ring = 2 * (n + 1);
    // One triangle per column is enough, as the two upper points of the strip are both the apex.
    for (u32 k = 0; k <= n; ++k)
        mesh.AddTriangle((u16)(2 * k % ring), (u16)((2 * k + 3) % ring), (u16)((2 * k + 1) % ring));
    AddCap(mesh, n, h, radius, false);
}

void ShapeGeometry::MakeTorus(mgTriMeshData& mesh, f32 innerDiameter, f32 outerDiameter, u32 sides, u32 rings)
{
    Reset(mesh);
    const u32 q = std::max(sides, 1u);
    const u32 p = std::max(rings, 1u);
    // c is the distance from the Y axis to the middle of the tube and rho the radius of the tube.
    // Diameters 2 and 4 give 1.5 and 0.5, so the surface lies between radii 1 and 2, half of each
    // diameter.
    const f32 c = (innerDiameter + outerDiameter) / 4.f;
    const f32 rho = (outerDiameter - innerDiameter) / 4.f;
    for (u32 i = 0; i <= p; ++i)
    {
        const f32 theta = (f32)i * 2.f * k_Pi / (f32)p - k_Pi / 2.f;
        const P3f e(std::cos(theta), 0, -std::sin(theta));
        for (u32 j = 0; j <= q; ++j)
        {
            // phi starts at pi, on the side facing the hole, so the texture seam round the tube
            // lies there.
            const f32 phi = (f32)j * 2.f * k_Pi / (f32)q + k_Pi;
            const P3f position = e * (c + rho * std::cos(phi)) + P3f(0, rho * std::sin(phi), 0);
            const P3f normal = e * std::cos(phi) + P3f(0, std::sin(phi), 0);
            AddVertex(mesh, position, normal, (f32)i / (f32)p, 1.f - (f32)j / (f32)q);
        }
    }
    for (u32 i = 0; i <= p; ++i)
    {
        const u32 a0 = i * (q + 1);
        const u32 a1 = ((i + 1) % (p + 1)) * (q + 1);
        for (u32 j = 0; j <= q; ++j)
        {
            const u32 k = (j + 1) % (q + 1);
            mesh.AddTriangle((u16)(a0 + j), (u16)(a0 + k), (u16)(a1 + j));
            mesh.AddTriangle((u16)(a0 + k), (u16)(a1 + k), (u16)(a1 + j));
        }
    }
}

GeometryPtr ShapeGeometry::CreateSphere(Shader& shader, f32 diameter, u32 segments, u32 rings)
{
    mgTriMeshData mesh;
    MakeSphere(mesh, diameter, segments, rings);
    return Build(shader, mesh);
}

// For a caller that has a declaration but no shader: the name and the packed flag, which the other
// path reads from the shader, are fixed here.
GeometryPtr ShapeGeometry::CreateSphereForDeclaration(WrapperDx11::VertexDeclaration* declaration, f32 diameter,
                                                      u32 segments, u32 rings)
{
    mgTriMeshData mesh;
    MakeSphere(mesh, diameter, segments, rings);
    return Build(declaration, mesh, "Shape", false);
}

GeometryPtr ShapeGeometry::CreateTorus(Shader& shader, f32 innerDiameter, f32 outerDiameter, u32 sides, u32 rings)
{
    mgTriMeshData mesh;
    MakeTorus(mesh, innerDiameter, outerDiameter, sides, rings);
    return Build(shader, mesh);
}

GeometryPtr ShapeGeometry::CreateBox(Shader& shader, f32 sizeX, f32 sizeY, f32 sizeZ)
{
    mgTriMeshData mesh;
    MakeBox(mesh, sizeX, sizeY, sizeZ);
    return Build(shader, mesh);
}

GeometryPtr ShapeGeometry::CreateCone(Shader& shader, f32 radius, f32 /*radius2*/, f32 length, u32 slices,
                                      u32 /*stacks*/)
{
    mgTriMeshData mesh;
    MakeCone(mesh, radius, length, slices);
    return Build(shader, mesh);
}

GeometryPtr ShapeGeometry::CreateCylinder(Shader& shader, f32 radius, f32 /*radius2*/, f32 length, u32 slices,
                                          u32 /*stacks*/)
{
    mgTriMeshData mesh;
    MakeCylinder(mesh, radius, length, slices);
    return Build(shader, mesh);
}
} // namespace ShaderDx11
