// The surface node: its bounds from the points, the surface it builds, and the material and
// highlight it passes on.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport/tfRecordingLog.h"
#include "ggSurface.h"
#include "oxMem.h"
#include "suGeometryManager.h"
#include "suManager.h"

namespace
{
// One test takes a node from having no surface through building, material and highlight to its
// release. The manager is never passed to the node, yet the material set through the node is found
// in it, so the fixture makes it beforehand.
class SurfaceNode : public testing::Test
{
protected:
    tfRecordingLog m_Log;
    suManagerPtr m_pManager{OX_NEW(2) suManager()};
};

TEST_F(SurfaceNode, BoundsSurfaceMaterialAndHighlightComeFromTheNode)
{
    ggSurfacePtr node(OX_NEW(2) ggSurface());
    EXPECT_EQ(nullptr, node->GetSurface());
    // Without a surface the calls do nothing.
    node->SetHighlighted(true);

    const oxVector<P3f> points{P3f(-4, 2, 1), P3f(8, 2, 1), P3f(8, 7, 5), P3f(-4, 7, 5)};
    node->BuildFromPoints(points, suEKind_FLAT, suETechnique_DEFAULT, suETexCoordMode_XY);
    ASSERT_NE(nullptr, node->GetSurface());
    EXPECT_EQ(P3f(-4, 2, 1), node->GetBoundingBox().GetMin());
    EXPECT_EQ(P3f(8, 7, 5), node->GetBoundingBox().GetMax());
    EXPECT_EQ(P3f(2, 4.5f, 3), node->GetBoundingSphere().center);
    // The sphere is centred on the box and its radius is half the diagonal of the 12 x 5 x 4
    // extents.
    EXPECT_FLOAT_EQ(0.5f * std::sqrt(144.0f + 25.0f + 16.0f), node->GetBoundingSphere().radius);
    EXPECT_EQ(P3f(-4, 2, 1), node->GetSurface()->GetBoxMin());

    node->SetMaterial(oxString(), oxString(), P4f(10, 90, -1, -1), P4f(2, 6, -1, -1), P2f(0, 0), 0.0f, P2f(6, 5), 0.5f);
    const suSurface& surface = *node->GetSurface();
    const suMaterial* material = m_pManager->GetMaterial(surface.GetMaterialIndex());
    ASSERT_NE(nullptr, material);
    // The first two numbers of each argument are packed into one vector: 10, 90 from the first and
    // 2, 6 from the second.
    EXPECT_EQ(P4f(10, 90, 2, 6), material->m_DetailDistances);
    EXPECT_FLOAT_EQ(0.5f, material->m_fNormalMapIntensity);
    EXPECT_FLOAT_EQ(2.0f, surface.GetTextureScaleU());
    EXPECT_TRUE(m_pManager->GetGeometryManager()->IsRegistered(surface));

    node->SetHighlighted(true);
    // The reference was taken before the highlight, so the same surface object must have changed
    // its technique in place.
    EXPECT_EQ((u32)suETechnique_DEFAULT_HIGHLIGHTED, surface.GetTechniqueKind());

    // A mesh given with its triangles keeps them.
    ggSurfacePtr mesh(OX_NEW(2) ggSurface());
    mesh->BuildFromMesh(points, oxVector<u16>{0, 1, 2, 0, 2, 3}, suEKind_FLAT, suETechnique_DEFAULT,
                        suETexCoordMode_XY);
    EXPECT_EQ((oxVector<u16>{0, 1, 2, 0, 2, 3}), mesh->GetSurface()->GetIndices());
    // The second node is still alive here but was never given a material; the count of 0 shows
    // that it isn't registered.
    node = nullptr;
    EXPECT_EQ(0u, m_pManager->GetGeometryManager()->GetRegisteredCount());
}
} // namespace
