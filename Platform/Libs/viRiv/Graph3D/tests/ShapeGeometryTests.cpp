// The procedural unit shapes: vertex and index counts, extents, the cone's and cylinder's
// caps, and the geometries made through the shape drawer's effect.
#include <cmath>

#include "ShapeGeometry.h"
#include "mgGeometryTestFixture.h"

using namespace ShaderDx11;

namespace
{
class ShapeGeometryTest : public mgGeometryTest
{
protected:
    ShapeGeometryTest() : mgGeometryTest(u"ShapeGeometryTest") {}
};

mmAABB Box(const mgTriMeshData& mesh) { return mesh.GetAABB(); }

// The tolerance is absolute and per component, for values that pass through trigonometry or a
// square root. Values the shapes produce exactly are compared with EXPECT_EQ instead.
void ExpectNear(const P3f& expected, const P3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}
} // namespace

TEST_F(ShapeGeometryTest, GeometriesOfTheShapeEffectHoldEveryGeneratedIndex)
{
    boost::shared_ptr<Shader> shader = ShapeShader();
    struct Case
    {
        const char* m_szName;
        GeometryPtr m_pGeometry;
        // A grid shape has one more row and column than its segments: the torus has 5 * 17 = 85
        // vertices, the raised sphere 4 * 6 = 24. The box shares no corner between faces, so 6 * 4
        // = 24.
        u32 m_uVertices;
        // Side indices run over 61 columns, not 60: 61 * 6 = 366 for the cylinder and 61 * 3 = 183
        // for the cone. Each cap adds 58 * 3 = 174, which the cylinder counts twice.
        u32 m_uIndices;
    };
    // Sphere (2 rings, 3 segments) raised to 3 and 5; cylinder 61 × 2 + 2 caps of 60 with 58
    // triangles each; cone 61 × 2 + one cap.
    const Case cases[] = {
        {"sphere", ShapeGeometry::CreateSphere(*shader, 1.f, 3, 2), 24, 108},
        {"torus", ShapeGeometry::CreateTorus(*shader, 0.05f, 0.55f, 4, 16), 85, 510},
        {"box", ShapeGeometry::CreateBox(*shader, 1, 1, 1), 24, 36},
        {"cylinder", ShapeGeometry::CreateCylinder(*shader, 1, 1, 1, 60, 1), 122 + 120, 366 + 348},
        {"cone", ShapeGeometry::CreateCone(*shader, 1, 0, 1, 60, 1), 122 + 60, 183 + 174},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.m_pGeometry) << c.m_szName;
        EXPECT_EQ(c.m_uVertices, c.m_pGeometry->GetVertexCount()) << c.m_szName;
        EXPECT_EQ(c.m_uIndices, c.m_pGeometry->GetIndexCount()) << c.m_szName;
        EXPECT_EQ(24u, c.m_pGeometry->GetVertexDeclaration()->GetStride(0)) << c.m_szName;
    }
    WrapperDx11::VertexDeclarationPtr d = PositionOnly();
    // This way in takes a bare vertex declaration instead of an effect. With 8 and 8 segments the
    // grid is 9 * 9 = 81 vertices.
    GeometryPtr bench = ShapeGeometry::CreateSphereForDeclaration(d.Get(), 2.f, 8, 8);
    ASSERT_TRUE(bench);
    EXPECT_EQ(81u, bench->GetVertexCount());
    EXPECT_EQ(oxFixedString("Shape"), bench->GetVertexBuffers()[0]->GetName());
}

TEST_F(ShapeGeometryTest, ExtentsFollowTheSizes)
{
    struct Case
    {
        const char* m_szName;
        mgTriMeshData m_Mesh;
        P3f m_Min;
        P3f m_Max;
    };
    // The meshes start empty and are filled by index below, so the order of the rows and of the
    // Make calls must stay the same.
    Case cases[] = {{"box (2, 4, 6)", {}, P3f(-1, -2, -3), P3f(1, 2, 3)},
                    {"sphere of diameter 3", {}, P3f(-1.5f, -1.5f, -1.5f), P3f(1.5f, 1.5f, 1.5f)},
                    {"cylinder r 2, length 4", {}, P3f(-2, -2, -2), P3f(2, 2, 2)},
                    {"cone r 1, length 3", {}, P3f(-1, -1.5f, -1), P3f(1, 1.5f, 1)}};
    ShapeGeometry::MakeBox(cases[0].m_Mesh, 2, 4, 6);
    // The sphere takes a diameter, so 3 reaches 1.5 from the centre, while the cylinder and cone
    // below take a radius followed by a length.
    ShapeGeometry::MakeSphere(cases[1].m_Mesh, 3, 8, 8);
    // 60 is a multiple of 4, so a ring that starts on an axis has vertices on both axes and the
    // box reaches the full radius. With 6 segments it would fall short along one of them.
    ShapeGeometry::MakeCylinder(cases[2].m_Mesh, 2, 4, 60);
    ShapeGeometry::MakeCone(cases[3].m_Mesh, 1, 3, 60);
    for (const Case& c : cases)
    {
        // The shapes are centred on the origin: the cone of length 3 runs from -1.5 to 1.5 in y
        // rather than standing on its base.
        ExpectNear(c.m_Min, Box(c.m_Mesh).GetMin(), c.m_szName);
        ExpectNear(c.m_Max, Box(c.m_Mesh).GetMax(), c.m_szName);
    }
    // The box's first face looks along +Z with its corners turning from (1, 0) to (0, 0).
    const mgTriMeshData& box = cases[0].m_Mesh;
    EXPECT_EQ(P3f(0, 0, 1), box.m_vNormals[0]);
    EXPECT_EQ(P2f(1, 0), box.m_avTexCoords[0][0]);
    EXPECT_EQ(P2f(0, 0), box.m_avTexCoords[0][3]);
    EXPECT_EQ(3.f, box.m_vPositions[0].z);
}

TEST_F(ShapeGeometryTest, ConeAlternatesApexAndBaseAndCapsItsBase)
{
    mgTriMeshData cone;
    ShapeGeometry::MakeCone(cone, 1, 2, 8);
    // Eight segments give nine apex and base pairs, because the seam column is stored twice. The
    // apex sits at 2k and its base point at 2k + 1, which makes 18 side vertices.
    for (u32 k = 0; k <= 8; ++k)
    {
        EXPECT_EQ(P3f(0, 1, 0), cone.m_vPositions[2 * k]) << k;
        EXPECT_EQ(-1.f, cone.m_vPositions[2 * k + 1].y) << k;
        EXPECT_NEAR(1.f, std::hypot(cone.m_vPositions[2 * k + 1].x, cone.m_vPositions[2 * k + 1].z), 1e-5f) << k;
        // The apex is repeated per column so that each copy can carry the normal of its own side.
        EXPECT_EQ(cone.m_vNormals[2 * k], cone.m_vNormals[2 * k + 1]) << k;
    }
    // Side normal (length sin, r, length cos) normalised: at k = 0, (0, 1, 2) / sqrt 5.
    ExpectNear(P3f(0, 1, 2) * (1.f / std::sqrt(5.f)), cone.m_vNormals[0], "side normal");
    ASSERT_EQ(18u + 8u, cone.GetVertexCount());
    // The cap has its own 8 vertices, since its normals point straight down and cannot be shared
    // with the side. It needs no seam copy.
    for (u32 k = 18; k < 26; ++k)
    {
        EXPECT_EQ(-1.f, cone.m_vPositions[k].y) << k;
        EXPECT_EQ(P3f(0, -1, 0), cone.m_vNormals[k]) << k;
    }
    // Side triangles (apex k, base k+1, base k), then the cap (f, f + t - 1, f + t).
    EXPECT_EQ(0u, cone.m_vIndices[0]);
    EXPECT_EQ(3u, cone.m_vIndices[1]);
    EXPECT_EQ(1u, cone.m_vIndices[2]);
    // The side takes 9 * 3 = 27 indices, so the cap's fan starts there. Its first vertex is f =
    // 18, and t = 2 gives 18, 19, 20.
    EXPECT_EQ((oxVector<u16>{18, 19, 20}), oxVector<u16>(cone.m_vIndices.begin() + 27, cone.m_vIndices.begin() + 30));
}

TEST_F(ShapeGeometryTest, CylinderCapsComeTopFirst)
{
    mgTriMeshData cylinder;
    ShapeGeometry::MakeCylinder(cylinder, 1, 1, 6);
    // Two rows of 7 columns make 14 side vertices. The top cap then fills 14 to 19 and the bottom
    // cap 20 to 25.
    ASSERT_EQ(14u + 12u, cylinder.GetVertexCount());
    for (u32 k = 0; k < 6; ++k)
    {
        EXPECT_EQ(0.5f, cylinder.m_vPositions[14 + k].y);
        EXPECT_EQ(P3f(0, 1, 0), cylinder.m_vNormals[14 + k]);
        // All vertices of a cap share one texture coordinate, whose second part equals the height
        // of the cap.
        EXPECT_EQ(P2f(0, 0.5f), cylinder.m_avTexCoords[0][14 + k]);
        EXPECT_EQ(-0.5f, cylinder.m_vPositions[20 + k].y);
        EXPECT_EQ(P2f(0, -0.5f), cylinder.m_avTexCoords[0][20 + k]);
    }
    // Top cap (f, f + t, f + t - 1) winds the other way round than the bottom one.
    const u32 sideIndices = 6 * 7;
    EXPECT_EQ((oxVector<u16>{14, 16, 15}),
              oxVector<u16>(cylinder.m_vIndices.begin() + sideIndices, cylinder.m_vIndices.begin() + sideIndices + 3));
    // A fan over 6 corners has 4 triangles, so the top cap takes 12 indices and the bottom one
    // starts right after them.
    EXPECT_EQ((oxVector<u16>{20, 21, 22}), oxVector<u16>(cylinder.m_vIndices.begin() + sideIndices + 12,
                                                         cylinder.m_vIndices.begin() + sideIndices + 15));
}

TEST_F(ShapeGeometryTest, TorusTakesDiameters)
{
    mgTriMeshData torus;
    // Inner diameter 0.05 and outer 0.55 give radii 0.025 and 0.275. Half their difference is the
    // tube radius 0.125, and their mean 0.15 is the circle it follows.
    ShapeGeometry::MakeTorus(torus, 0.05f, 0.55f, 4, 16);
    EXPECT_EQ(85u, torus.GetVertexCount());
    EXPECT_EQ(510u, torus.m_vIndices.size());
    f32 inner = 1e9f, outer = 0.f;
    for (const P3f& p : torus.m_vPositions)
    {
        // The torus lies around the Y axis, so the distance from that axis ignores y.
        const f32 r = std::hypot(p.x, p.z);
        inner = std::min(inner, r);
        outer = std::max(outer, r);
        // On the tube of radius 0.125 around the circle of radius 0.15.
        EXPECT_NEAR(0.125f, std::hypot(r - 0.15f, p.y), 1e-5f);
    }
    EXPECT_NEAR(0.025f, inner, 1e-5f);
    EXPECT_NEAR(0.275f, outer, 1e-5f);
}
