#pragma once
// Unit shapes made procedurally for the auxiliary drawing: a temporary triangle mesh turned
// into a geometry, through the default creator of a shader or for a given declaration.
#include "Geometry.h"

class mgTriMeshData;

namespace ShaderDx11
{
class Shader;

class ShapeGeometry
{
public:
    static GeometryPtr CreateSphere(Shader& shader, f32 diameter, u32 segments, u32 rings);
    static GeometryPtr CreateSphereForDeclaration(WrapperDx11::VertexDeclaration* declaration, f32 diameter,
                                                  u32 segments, u32 rings);
    // Diameters of the hole and of the outside.
    static GeometryPtr CreateTorus(Shader& shader, f32 innerDiameter, f32 outerDiameter, u32 sides, u32 rings);
    static GeometryPtr CreateBox(Shader& shader, f32 sizeX, f32 sizeY, f32 sizeZ);
    // The second radius and the stack count are not used; the axis is Y.
    static GeometryPtr CreateCone(Shader& shader, f32 radius, f32 radius2, f32 length, u32 slices, u32 stacks);
    static GeometryPtr CreateCylinder(Shader& shader, f32 radius, f32 radius2, f32 length, u32 slices, u32 stacks);

    // The temporary meshes (positions, normals, texture channel 0, triangles).
    static void MakeSphere(mgTriMeshData& mesh, f32 diameter, u32 segments, u32 rings);
    static void MakeTorus(mgTriMeshData& mesh, f32 innerDiameter, f32 outerDiameter, u32 sides, u32 rings);
    static void MakeBox(mgTriMeshData& mesh, f32 sizeX, f32 sizeY, f32 sizeZ);
    static void MakeCone(mgTriMeshData& mesh, f32 radius, f32 length, u32 slices);
    static void MakeCylinder(mgTriMeshData& mesh, f32 radius, f32 length, u32 slices);
    // A disc of `count` points at offset × normal, normal +Y when up, else -Y.
    static void AddCap(mgTriMeshData& mesh, u32 count, f32 offset, f32 radius, bool up);

private:
    static GeometryPtr Build(Shader& shader, const mgTriMeshData& mesh);
    static GeometryPtr Build(WrapperDx11::VertexDeclaration* declaration, const mgTriMeshData& mesh,
                             const char* statsName, bool packed);
};
} // namespace ShaderDx11
