// The shared surface buffers: the ranges surfaces take, their growth, the moves between
// materials, the registry's choice of record and the 16-bit guard.
#include <gtest/gtest.h>

#include "mmPolygon.h"
#include "suGeometryManager.h"
#include "suManager.h"
#include "suSurface.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// Fixture with one manager whose shared buffers most tests fill directly. Surfaces get their
// material index by hand, which picks the buffers, and register polygons made here instead of
// their own triangles, so a test chooses the exact vertex and index counts. Results are read back
// from the staging copies, which needs no graphics device.
class SurfaceGeometry : public testing::Test
{
protected:
    // A polygon of n vertices at height z and m indices (i mod n).
    static mmPolygon Polygon(u32 n, u32 m, f32 z = 0.0f)
    {
        // The height marks whose vertices a buffer slot holds after a move. The indices repeat
        // from 0, so Polygon(4, 6) has 0, 1, 2, 3, 0, 1.
        mmPolygon p(suEKind_FLAT, suETexCoordMode_XY);
        for (u32 i = 0; i < n; ++i)
        {
            p.m_vVertices.push_back(P3f((f32)i, 0.0f, z));
            p.m_vTexCoords.push_back(P2f((f32)i * 0.5f, 1.0f));
        }
        p.m_vIndexLists.resize(1);
        for (u32 i = 0; i < m; ++i)
            p.m_vIndexLists[0].push_back((u16)(i % n));
        return p;
    }
    suSurfacePtr Surface(u32 material)
    {
        const oxVector<P3f> points{P3f(0, 0, 0), P3f(1, 0, 0), P3f(1, 1, 0)};
        suSurfacePtr s(OX_NEW(2) suSurface(points, oxVector<u16>{0, 1, 2}, P3f(0, 0, 0), P3f(1, 1, 0), suEKind_FLAT,
                                           suETechnique_DEFAULT, suETexCoordMode_XY));
        s->SetMaterialIndex((s32)material);
        return s;
    }
    u32 Material(u32 technique = suETechnique_DEFAULT, f32 intensity = 0.0f)
    {
        suMaterial look;
        look.m_uTechnique = technique;
        look.m_fNormalMapIntensity = intensity;
        return m_pManager->RegisterMaterial(look, 0);
    }
    static void ExpectRange(const suRange* r, u32 vs, u32 vc, u32 is, u32 ic, const char* what)
    {
        // ASSERT_NE leaves only this helper, not the calling test, but it keeps the lines below
        // from reading through null.
        ASSERT_NE(nullptr, r) << what;
        EXPECT_EQ(vs, r->m_uVertexStart) << what;
        EXPECT_EQ(vc, r->m_uVertexCount) << what;
        EXPECT_EQ(is, r->m_uIndexStart) << what;
        EXPECT_EQ(ic, r->m_uIndexCount) << what;
    }

    // Members are destroyed in reverse order, so the log outlives the manager and can still take
    // its messages; the geometry reference has to come after the manager it is taken from.
    tfRecordingLog m_Log;
    suManagerPtr m_pManager{OX_NEW(2) suManager()};
    suGeometryManager& m_Geometry = *m_pManager->GetGeometryManager();
};

TEST_F(SurfaceGeometry, SurfacesFollowEachOtherAndTheFirstLeavingMovesTheSecondDown)
{
    const u32 material = Material();
    const suSurfacePtr a = Surface(material), b = Surface(material);
    const mmPolygon pa = Polygon(6, 12, 1.0f), pb = Polygon(6, 12, 2.0f);
    ASSERT_TRUE(m_Geometry.RegisterSurface(*a, pa));
    ASSERT_TRUE(m_Geometry.RegisterSurface(*b, pb));
    EXPECT_EQ(1000u, m_Geometry.GetVertexCapacity(material));
    EXPECT_EQ(2000u, m_Geometry.GetIndexCapacity(material));
    ExpectRange(m_Geometry.GetRange(*a), 0, 6, 0, 12, "first");
    ExpectRange(m_Geometry.GetRange(*b), 6, 6, 12, 12, "second");
    const std::vector<u16>& indices = m_Geometry.GetStagingIndices(material);
    // Stored indices count from the start of the shared buffer: the second surface's are its own
    // plus the 6 vertices ahead of it.
    for (u32 i = 0; i < 12; ++i)
        EXPECT_EQ(pb.m_vIndexLists[0][i] + 6, indices[12 + i]) << i;
    // Position, texture coordinates, then the surface's two texture scales.
    const suVertex& v = m_Geometry.GetStagingVertices(material)[7];
    // Slot 7 is the second surface's vertex 1, as 7 - 6 = 1, hence x = 1, u = 0.5 and its height
    // of 2.
    EXPECT_EQ(1.0f, v.m_aPosition[0]);
    EXPECT_EQ(2.0f, v.m_aPosition[2]);
    EXPECT_EQ(0.5f, v.m_aTexCoord[0]);
    EXPECT_EQ(1.0f, v.m_aTexCoord[1]);
    EXPECT_EQ(b->GetTextureScaleU(), v.m_aTexCoord[2]);

    // Both the vertices and the indices slide down over the gap, and the indices lose the 6 that
    // was added to them.
    m_Geometry.UnregisterSurface(*a);
    EXPECT_FALSE(m_Geometry.IsRegistered(*a));
    ExpectRange(m_Geometry.GetRange(*b), 0, 6, 0, 12, "second after the first left");
    EXPECT_EQ(6u, m_Geometry.GetVertexCount(material));
    EXPECT_EQ(12u, m_Geometry.GetIndexCount(material));
    for (u32 i = 0; i < 12; ++i)
        EXPECT_EQ(pb.m_vIndexLists[0][i], m_Geometry.GetStagingIndices(material)[i]) << i;
    EXPECT_EQ(2.0f, m_Geometry.GetStagingVertices(material)[0].m_aPosition[2]);
}

// Ranges start from 0 in each material's own buffers, so removing the first surface of m0 must
// shift b and leave c and d where they are.
TEST_F(SurfaceGeometry, LeavingOneMaterialLeavesTheRangesOfAnotherAlone)
{
    const u32 m0 = Material(), m1 = Material(suETechnique_DEFAULT, 1.0f);
    ASSERT_NE(m0, m1);
    const suSurfacePtr a = Surface(m0), b = Surface(m0), c = Surface(m1), d = Surface(m1);
    for (const suSurfacePtr& s : {a, b, c, d})
        ASSERT_TRUE(m_Geometry.RegisterSurface(*s, Polygon(6, 12)));
    m_Geometry.UnregisterSurface(*a);
    ExpectRange(m_Geometry.GetRange(*b), 0, 6, 0, 12, "same material");
    ExpectRange(m_Geometry.GetRange(*c), 0, 6, 0, 12, "other material, first");
    ExpectRange(m_Geometry.GetRange(*d), 6, 6, 12, 12, "other material, second");
    EXPECT_EQ(12u, m_Geometry.GetVertexCount(m1));
}

TEST_F(SurfaceGeometry, BuffersGrowByStepsAndKeepTheirContents)
{
    const u32 material = Material();
    std::vector<suSurfacePtr> surfaces;
    for (u32 i = 0; i < 170; ++i)
    {
        surfaces.push_back(Surface(material));
        ASSERT_TRUE(m_Geometry.RegisterSurface(*surfaces.back(), Polygon(6, 12, (f32)i)));
    }
    // 170 * 6 = 1020 vertices need a second step of 1000, and 170 * 12 = 2040 indices a second
    // step of 2000.
    EXPECT_EQ(1020u, m_Geometry.GetVertexCount(material));
    EXPECT_EQ(2000u, m_Geometry.GetVertexCapacity(material));
    EXPECT_EQ(2040u, m_Geometry.GetIndexCount(material));
    EXPECT_EQ(4000u, m_Geometry.GetIndexCapacity(material));
    // Surface 169 starts at vertex 1014, past the first step, while 0 and 100 were written before
    // the growth and must survive it.
    for (u32 i : {0u, 100u, 169u})
    {
        const suRange* r = m_Geometry.GetRange(*surfaces[i]);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ((f32)i, m_Geometry.GetStagingVertices(material)[r->m_uVertexStart].m_aPosition[2]) << i;
        // A polygon's first index is 0, so its stored value equals the start of the vertex range.
        EXPECT_EQ(r->m_uVertexStart, m_Geometry.GetStagingIndices(material)[r->m_uIndexStart]) << i;
    }
    // One surface larger than several steps at once.
    const suSurfacePtr big = Surface(material);
    ASSERT_TRUE(m_Geometry.RegisterSurface(*big, Polygon(2500, 3)));
    // 1020 + 2500 = 3520 vertices, which rounds up to 4 steps in one go.
    EXPECT_EQ(4000u, m_Geometry.GetVertexCapacity(material));
}

TEST_F(SurfaceGeometry, MovingRebasesTheIndicesAndEmptiesTheOldRange)
{
    const u32 m0 = Material(), m1 = Material(suETechnique_DEFAULT_HIGHLIGHTED);
    // The surface that stays is registered in the target first, so the moved one cannot land at 0
    // and its indices must really be rebased: 4 vertices and 6 indices lie ahead of it.
    const suSurfacePtr stay = Surface(m1), a = Surface(m0), b = Surface(m0);
    ASSERT_TRUE(m_Geometry.RegisterSurface(*stay, Polygon(4, 6)));
    ASSERT_TRUE(m_Geometry.RegisterSurface(*a, Polygon(6, 12, 1.0f)));
    ASSERT_TRUE(m_Geometry.RegisterSurface(*b, Polygon(6, 12, 2.0f)));
    ASSERT_TRUE(m_Geometry.MoveSurface(*a, m0, m1));
    EXPECT_EQ((s32)m1, a->GetMaterialIndex());
    const suRange* r = m_Geometry.GetRange(*a);
    ExpectRange(r, 4, 6, 6, 12, "moved");
    EXPECT_EQ(m1, r->m_uMaterial);
    const mmPolygon source = Polygon(6, 12);
    for (u32 i = 0; i < 12; ++i)
        EXPECT_EQ(source.m_vIndexLists[0][i] + 4, m_Geometry.GetStagingIndices(m1)[6 + i]) << i;
    EXPECT_EQ(1.0f, m_Geometry.GetStagingVertices(m1)[4].m_aPosition[2]);
    ExpectRange(m_Geometry.GetRange(*b), 0, 6, 0, 12, "left behind");
    EXPECT_EQ(6u, m_Geometry.GetVertexCount(m0));
    // The moved surface leaves its new buffers when it goes.
    m_Geometry.UnregisterSurface(*a);
    EXPECT_EQ(4u, m_Geometry.GetVertexCount(m1));
}

TEST_F(SurfaceGeometry, IndicesAlwaysAddressTheVerticesOfTheirBuffers)
{
    // A record whose buffers hold 65530 vertices takes no surface of 6 more, whether it is
    // registered or moved there: each goes to a new record of the same look.
    const u32 full = Material(), other = Material(suETechnique_DEFAULT, 1.0f);
    const suSurfacePtr filler = Surface(full);
    // 65530 vertices with only 3 indices: it is the vertex count that fills the record. Rounded up
    // to whole steps this is 66000.
    ASSERT_TRUE(m_Geometry.RegisterSurface(*filler, Polygon(65530, 3)));
    EXPECT_EQ(1000u * 66, m_Geometry.GetVertexCapacity(full));

    const suSurfacePtr added = Surface(full);
    ASSERT_TRUE(m_Geometry.RegisterSurface(*added, Polygon(6, 12)));
    // Read back from the surface, because registering may put it in another record than the one
    // asked for; 65530 + 6 = 65536 is over the limit.
    const s32 second = added->GetMaterialIndex();
    EXPECT_NE((s32)full, second);
    ASSERT_NE(nullptr, m_pManager->GetMaterial(second));
    EXPECT_TRUE(m_pManager->GetMaterial(second)->SameLook(*m_pManager->GetMaterial((s32)full)));
    ExpectRange(m_Geometry.GetRange(*added), 0, 6, 0, 12, "registered");

    const suSurfacePtr moved = Surface(other);
    ASSERT_TRUE(m_Geometry.RegisterSurface(*moved, Polygon(6, 12)));
    // Ask for a move into the full record: the surface lands in the record of that look with room.
    ASSERT_TRUE(m_Geometry.MoveSurface(*moved, other, full));
    // The second record already holds 6 vertices and 12 indices, so the move joins it there
    // instead of opening a third one.
    EXPECT_EQ(second, moved->GetMaterialIndex());
    ExpectRange(m_Geometry.GetRange(*moved), 6, 6, 12, 12, "moved");
    EXPECT_EQ(65530u, m_Geometry.GetVertexCount(full));
    for (u32 i = 0; i < m_Geometry.GetIndexCount((u32)second); ++i)
        EXPECT_LT(m_Geometry.GetStagingIndices((u32)second)[i], m_Geometry.GetVertexCount((u32)second));

    // The registry itself answers the same way for the same look and count.
    EXPECT_EQ((u32)second, m_pManager->RegisterMaterial(*m_pManager->GetMaterial((s32)full), 6));
    // A surface no buffer can address is refused.
    const suSurfacePtr huge = Surface(other);
    // 70000 vertices exceed 16 bits even in an empty record, so a new record would not help and
    // the call returns false.
    EXPECT_FALSE(m_Geometry.RegisterSurface(*huge, Polygon(70000, 3)));
    EXPECT_FALSE(m_Geometry.IsRegistered(*huge));
    // Just the refusal is an error; the two redirections above log none.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(SurfaceGeometry, RegistryMatchesEqualLooksOnly)
{
    struct Row
    {
        const char* name;
        u32 technique;
        f32 intensity;
        mgColor colour;
        bool same;
    };
    // Each row differs from the base look in one field at most. The first spells out the values
    // Material() registers by default, so it must find the base record.
    const Row rows[] = {
        {"equal", suETechnique_DEFAULT, 0.0f, mgColor(255, 255, 255, 0), true},
        {"highlighted", suETechnique_DEFAULT_HIGHLIGHTED, 0.0f, mgColor(255, 255, 255, 0), false},
        {"intensity", suETechnique_DEFAULT, 0.5f, mgColor(255, 255, 255, 0), false},
        {"colour", suETechnique_DEFAULT, 0.0f, mgColor(255, 0, 0, 0), false},
    };
    const u32 base = Material();
    for (const Row& row : rows)
    {
        const u32 index =
            m_pManager->RegisterMaterial(row.technique, P4f(0, 0, 0, 0), WrapperDx11::TexturePtr(),
                                         WrapperDx11::TexturePtr(), row.intensity, P4f(1, 0, 0, 0), row.colour, 6);
        EXPECT_EQ(row.same, index == base) << row.name;
        ASSERT_NE(nullptr, m_pManager->GetMaterial((s32)index));
        EXPECT_EQ(index, m_pManager->GetMaterial((s32)index)->m_uIndex) << row.name;
    }
    // -1 is what a surface holds before its first material, so the lookup has to answer null.
    EXPECT_EQ(nullptr, m_pManager->GetMaterial(-1));
}

TEST_F(SurfaceGeometry, ReleaseReportsTheSurfacesStillRegistered)
{
    const u32 material = Material();
    const suSurfacePtr a = Surface(material), b = Surface(material);
    m_Geometry.RegisterSurface(*a, Polygon(3, 3));
    m_Geometry.RegisterSurface(*b, Polygon(3, 3));
    // Cleared while a and b still hold their ranges: the warning counts both, and the buffers are
    // emptied all the same.
    m_pManager->Clear();
    EXPECT_TRUE(m_Log.Has(oxLogType_WARNING, "suGeometryManager is being released with 2 unregistered surfaces."));
    EXPECT_EQ(0u, m_Geometry.GetRegisteredCount());
    EXPECT_EQ(0u, m_Geometry.GetVertexCapacity(material));
    EXPECT_TRUE(m_pManager->GetMaterials().empty());
    // Without an engine there is no device buffer.
    EXPECT_FALSE(m_Geometry.GetDeviceVertexBuffer(material));
}

TEST_F(SurfaceGeometry, ASurfaceLeavesTheBuffersWhenItGoes)
{
    // This test takes the whole path through suSurface itself: the four points are closed to five,
    // the flat kind drops the repeat, and two triangles remain, hence 4 vertices and 6 indices.
    const oxVector<P3f> outline{P3f(0, 0, 0), P3f(10, 0, 0), P3f(10, 10, 0), P3f(0, 10, 0)};
    const f32 distances[4] = {0, 0, 1, 1};
    suSurfacePtr s(OX_NEW(2) suSurface(outline, P3f(0, 0, 0), P3f(10, 10, 0), suEKind_FLAT, suETechnique_DEFAULT,
                                       suETexCoordMode_XY));
    s->SetMaterial(oxString(), oxString(), distances, P2f(0, 0), 0.0f, P2f(10, 10), 0.0f);
    ASSERT_TRUE(s->IsRegistered());
    const u32 material = (u32)s->GetMaterialIndex();
    EXPECT_EQ(4u, m_Geometry.GetVertexCount(material));
    EXPECT_EQ(6u, m_Geometry.GetIndexCount(material));
    // The highlight moves it to its own record and back.
    s->SetHighlighted(true);
    EXPECT_EQ((u32)suETechnique_DEFAULT_HIGHLIGHTED, s->GetTechniqueKind());
    EXPECT_NE((s32)material, s->GetMaterialIndex());
    EXPECT_EQ(0u, m_Geometry.GetVertexCount(material));
    // The plain look is found again in the registry rather than added, so the surface returns to
    // the index it started with.
    s->SetHighlighted(false);
    EXPECT_EQ((s32)material, s->GetMaterialIndex());
    EXPECT_EQ(4u, m_Geometry.GetVertexCount(material));
    // Dropping the last reference runs the destructor, which can unregister because the manager
    // still exists.
    s = nullptr;
    EXPECT_EQ(0u, m_Geometry.GetVertexCount(material));
    EXPECT_EQ(0u, m_Geometry.GetRegisteredCount());
}
} // namespace
