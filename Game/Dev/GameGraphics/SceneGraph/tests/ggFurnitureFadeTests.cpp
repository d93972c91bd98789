// The furniture piece's size class from its box and its fade with distance through its cull.
#include <gtest/gtest.h>

#include <cmath>

#include "ggFurnitureZone.h"
#include "ggLodMesh.h"
#include "ggRenderFlags.h"
#include "mshMesh.h"
#include "oxMem.h"
#include "sgCullContext.h"

namespace
{
// A piece with a mesh of its own, its box a cube of that diagonal, at (x, 0, 0).
ggFurniturePtr MakePiece(f32 diagonal, f32 x = 0.f)
{
    ggFurniturePtr piece(OX_NEW(0) ggFurniture());
    // The mesh first: it sets the bounds of its own.
    piece->SetMesh(oxString("f_bench"), mshMeshPtr(new mshMesh()));
    // A cube of half side h has the diagonal 2h x sqrt(3), solved here for h: a diagonal of 12
    // gives about 3.46.
    const f32 h = diagonal / (2.f * std::sqrt(3.f));
    piece->SetBoundingBox(mmAABB(P3f(-h, -h, -h), P3f(h, h, h)));
    piece->SetBoundingSphere(P3f(0.f, 0.f, 0.f), h);
    mmMatrix44 at(true);
    at.SetTranslation(P3f(x, 0.f, 0.f));
    piece->SetLocalMatrix(at);
    piece->UpdateWorldMatrix();
    return piece;
}
} // namespace

TEST(FurnitureSize, TheSizeClassFollowsTheDiagonalAndTheShift)
{
    struct Row
    {
        f32 m_fDiagonal;
        s8 m_iValue;
        s8 m_iClass;
    };
    // The class is 3 less the whole threes in the diagonal (three at most), plus the shift, held
    // within 0 to 3. So 2.9 gives 3, 3.0 gives 2 and 9.5 gives 0; 3.0 shifted by -5 would be -3
    // and becomes 0.
    const Row rows[] = {
        {2.9f, 0, 3}, {3.0f, 0, 2}, {9.5f, 0, 0}, {30.f, 0, 0}, {3.0f, 1, 3}, {3.0f, -5, 0}, {0.5f, 2, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_fDiagonal << " shifted by " << (s32)row.m_iValue);
        ggFurniturePtr piece = MakePiece(row.m_fDiagonal);
        piece->SetSizeClass(row.m_iValue);
        EXPECT_EQ(piece->GetSizeClass(), row.m_iClass);
    }
    ggFurniturePtr always = MakePiece(1.f);
    // Turned off first, so finding it on afterwards is the work of SetSizeClass.
    always->SetShadowCast(false);
    always->SetSizeClass(ggFurniture::kNeverFade);
    EXPECT_EQ(always->GetSizeClass(), ggFurniture::kNeverFade);
    EXPECT_TRUE(always->IsShadowCast()) << "a piece that never fades casts its shadow";
}

TEST(FurnitureFade, PiecesFadeOutBetweenTheirClassesStartAndEnd)
{
    struct Row
    {
        f32 m_fDistance;
        s8 m_iClass;
        f32 m_fFactor;
        f32 m_fAlpha;
        bool m_bAccepted, m_bTransparent;
    };
    // The fade ends at (4 - class) x 200 x factor and starts a quarter of 200 x factor before
    // that. Class 0 runs from 750 to 800, so 760 gives 40 / 50 = 0.8; class 3 ends at 200, so 175
    // gives 0.5; a factor of 0.5 halves both the end and the band.
    const Row rows[] = {
        {700.f, 0, 1.f, 1.f, true, false},  {760.f, 0, 1.f, 0.8f, true, true},   {800.f, 0, 1.f, 0.f, false, false},
        {900.f, 0, 1.f, 0.f, false, false}, {400.f, 0, 0.5f, 0.f, false, false}, {360.f, 0, 0.5f, 1.f, true, false},
        {175.f, 3, 1.f, 0.5f, true, true},  {1e6f, -99, 1.f, 1.f, true, false},
    };
    // The factor is static and shared by all furniture, so its value is kept and put back after
    // the rows.
    const f32 savedFactor = ggFurnitureZone::s_fViewDistFactor;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_fDistance << " class " << (s32)row.m_iClass << " factor "
                                        << row.m_fFactor);
        ggFurnitureZone::s_fViewDistFactor = row.m_fFactor;
        EXPECT_NEAR(ggFurniture::s_FadeAlpha(row.m_fDistance, row.m_iClass, row.m_fFactor, 200.f), row.m_fAlpha, 1e-5f);
        // A diagonal of 12 has the base class 0, so the shift given below is the resulting class
        // itself.
        ggFurniturePtr piece = MakePiece(12.f, row.m_fDistance);
        if (row.m_iClass == ggFurniture::kNeverFade)
            piece->SetSizeClass(ggFurniture::kNeverFade);
        else
            piece->SetSizeClass(row.m_iClass); // a 12 m piece: 3 - 3 + the shift
        ASSERT_EQ(piece->GetSizeClass(), row.m_iClass);
        sgCullContext context;
        context.m_bFrustumCulling = false;
        piece->Cull(context);
        EXPECT_EQ(context.m_bAccepted, row.m_bAccepted);
        // Transparent means an alpha strictly between 0 and 1; at 0 the piece is not accepted at
        // all and becomes invisible.
        EXPECT_EQ(context.m_bTransparent, row.m_bTransparent);
        EXPECT_EQ(piece->IsVisible(), row.m_bAccepted);
        EXPECT_NEAR(piece->GetOpacity(), row.m_fAlpha > 0.f ? row.m_fAlpha : 0.f, 1e-5f);
    }
    ggFurnitureZone::s_fViewDistFactor = savedFactor;
}

TEST(FurnitureFade, TheBoundingDisplayFollowsTheRenderFlag)
{
    ggRenderFlags flags;
    // Publishes a pointer to a local object, so it has to be withdrawn before the test returns.
    ggPublishRenderFlags(&flags);
    for (bool on : {true, false})
    {
        flags.Set(ggERenderFlag_ShowFurnitureBoundings, on);
        ggFurniturePtr piece = MakePiece(12.f, 10.f);
        sgCullContext context;
        context.m_bFrustumCulling = false;
        piece->Cull(context);
        // One flag drives both displays, and the second round shows that they are also turned off.
        EXPECT_EQ(piece->IsShowBBox(), on);
        EXPECT_EQ(piece->IsShowCullSphere(), on);
    }
    ggPublishRenderFlags(nullptr);
}
