// Base trees and tree instances on the headless engine: kinds from paths, the buffers and
// per-level ranges the build makes, refused and broken files, LOD values and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Effect.h"
#include "SpeedTreeRT.h"
#include "VertexBuffer.h"
#include "mmMatrix44.h"
#include "mmQuat.h"
#include "ggTree.h"
#include "stTreeTestSupport.h"

namespace
{
class TreeTest : public stTTreeTestOn<mgShaderTest>
{
protected:
    TreeTest() : stTTreeTestOn<mgShaderTest>(u"TreeTest") {}
};
constexpr f32 kPi = 3.14159265358979f;
} // namespace

TEST(TreeKind, PathsNameForestsAndBushesByPlainSubstrings)
{
    struct Row
    {
        const char* m_szPath;
        stETreeKind m_eKind;
    };
    const Row rows[] = {
        {"Data\\Gfx\\Trees\\FOREST\\pine.spt", stETreeKind_FOREST},
        {"Data/Gfx/Trees/Sample/b_bush.spt", stETreeKind_BUSH},
        {"data/gfx/forestry/oak.spt", stETreeKind_FOREST},
        {"data/gfx/Bushes_small/rose.spt", stETreeKind_BUSH},
        {"data/gfx/forest/b_rose.spt", stETreeKind_FOREST}, // the forest test comes first
        {"Data/Gfx/Trees/Sample/oak.spt", stETreeKind_OTHER},
        {"b_rose.spt", stETreeKind_OTHER}, // no slash before the prefix
        {"data/gfx/trees/ab_x.spt", stETreeKind_OTHER},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.m_eKind, stBaseTree::s_GetKind(row.m_szPath)) << row.m_szPath;
}

TEST_F(TreeTest, TheSampleOakBuildsBuffersAndRangesOfItsDefinition)
{
    stBaseTreePtr oak = LoadTree(kSampleOak);
    ASSERT_TRUE(oak->IsLoaded());
    EXPECT_EQ(stETreeKind_OTHER, oak->GetKind());
    ASSERT_TRUE(oak->IsPresent(stEGeometry_BRANCHES));
    EXPECT_EQ(9u * 5 + 7 * 3 + 5 * 2, oak->GetVertexBuffer(stEGeometry_BRANCHES)->GetCount());
    EXPECT_EQ(16u * 4, oak->GetVertexBuffer(stEGeometry_BRANCHES)->GetStride());
    EXPECT_EQ((std::vector<s32>{0, 78, 108}), oak->GetLodFirsts(stEGeometry_BRANCHES));
    EXPECT_EQ((std::vector<s32>{78, 30, 10}), oak->GetLodCounts(stEGeometry_BRANCHES));
    EXPECT_EQ((std::vector<s32>{0, 34}), oak->GetLodFirsts(stEGeometry_FRONDS));
    EXPECT_EQ((std::vector<s32>{34, 16}), oak->GetLodCounts(stEGeometry_FRONDS));
    EXPECT_EQ(14u * 4, oak->GetVertexBuffer(stEGeometry_FRONDS)->GetStride());
    // Cards: six vertices each, levels of 60, 30 and 12 leaves.
    EXPECT_EQ((std::vector<s32>{0, 360, 540}), oak->GetLodFirsts(stEGeometry_LEAF_CARDS));
    EXPECT_EQ((std::vector<s32>{360, 180, 72}), oak->GetLodCounts(stEGeometry_LEAF_CARDS));
    EXPECT_EQ(22u * 4, oak->GetVertexBuffer(stEGeometry_LEAF_CARDS)->GetStride());
    EXPECT_FALSE(oak->IsPresent(stEGeometry_LEAF_MESHES));
    EXPECT_FALSE(oak->GetVertexBuffer(stEGeometry_LEAF_MESHES));
    EXPECT_FLOAT_EQ(0.2f, oak->GetBranchFadeValue());
    EXPECT_FLOAT_EQ(0.3f, oak->GetFrondFadeValue());
    // Billboards: four images in the right half of the composite map, quads of six vertices,
    // instance buffers for (1 + 10) x 6 records.
    ASSERT_TRUE(oak->HasVertBillboard() && oak->HasHorzBillboard());
    EXPECT_EQ(4, oak->GetNum360Images());
    ASSERT_EQ(16u, oak->Get360Rects().size());
    EXPECT_EQ((std::vector<f32>{0.625f, 0.f, 0.125f, -1.f}),
              std::vector<f32>(oak->Get360Rects().begin(), oak->Get360Rects().begin() + 4));
    EXPECT_EQ(6u, oak->GetVertBillboardQuad()->GetCount());
    EXPECT_EQ(66u, oak->GetVertBillboardInstances()->GetCount());
    EXPECT_EQ(28u, oak->GetHorzBillboardInstances()->GetStride());
    EXPECT_TRUE(oak->CreateVertBillboardInstanceBuffer(40));
    EXPECT_EQ(300u, oak->GetVertBillboardInstances()->GetCount());
    for (u32 t = 0; t < stETexture_COUNT; ++t)
        EXPECT_TRUE(oak->GetTexture((stETexture)t) && oak->GetTexture((stETexture)t)->GetWidth() > 0) << t;
    ASSERT_TRUE(oak->GetEffect() && oak->GetEffect()->GetFX());
    // The sphere holds the box.
    const f32* box = oak->GetBoundingBox();
    EXPECT_NEAR(0.5f * (box[2] + box[5]), oak->GetSphereCentre().z, 1e-5f);
    EXPECT_GE(oak->GetSphereRadius(), 0.5f * (box[5] - box[2]));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST_F(TreeTest, LeafMeshesWithoutCardsAndTwoStripLevels)
{
    stBaseTreePtr bush = LoadTree(kSampleBush);
    ASSERT_TRUE(bush->IsLoaded());
    EXPECT_EQ(stETreeKind_BUSH, bush->GetKind());
    EXPECT_FALSE(bush->IsPresent(stEGeometry_LEAF_CARDS));
    EXPECT_FALSE(bush->GetVertexBuffer(stEGeometry_LEAF_CARDS));
    ASSERT_TRUE(bush->IsPresent(stEGeometry_LEAF_MESHES));
    EXPECT_EQ((std::vector<s32>{0, 144}), bush->GetLodFirsts(stEGeometry_LEAF_MESHES));
    EXPECT_EQ((std::vector<s32>{144, 48}), bush->GetLodCounts(stEGeometry_LEAF_MESHES));
    EXPECT_EQ(4u * 32, bush->GetVertexBuffer(stEGeometry_LEAF_MESHES)->GetCount());
    // Level 0's scalars (0.7, 0.9), not level 1's.
    EXPECT_FLOAT_EQ(0.7f, bush->GetLeafAngleScalars()[0]);
    EXPECT_FLOAT_EQ(0.9f, bush->GetLeafAngleScalars()[1]);
    EXPECT_FALSE(bush->HasBillboard());
    EXPECT_FALSE(bush->IsPresent(stEGeometry_FRONDS));

    stBaseTreePtr strips = LoadTree(std::string(kTreeTestData) + "two_strips.spt");
    ASSERT_TRUE(strips->IsLoaded());
    EXPECT_EQ((std::vector<s32>{0, 0, 22}), strips->GetLodFirsts(stEGeometry_BRANCHES));
    EXPECT_EQ((std::vector<s32>{22, 0, 22}), strips->GetLodCounts(stEGeometry_BRANCHES));
}

TEST_F(TreeTest, UnreadableRefusedAndBrokenTreesLeaveNothingLoadedAndLogAnError)
{
    struct Row
    {
        std::string m_strPath;
        const char* m_szError;
    };
    const Row rows[] = {
        {std::string(kTreeTestData) + "broken.spt", "is malformed: line 3: a branch level has more strips than rings"},
        {std::string(kTreeTestData) + "missing.spt", "cannot read the tree"},
        {"../Data/Gfx/Trees/Sample/oak.spt", "is not a relative path below the data folder"},
        {"/etc/passwd", "is not a relative path below the data folder"},
    };
    for (const Row& row : rows)
    {
        // Loaded first, then loaded again from the refused file: nothing of the oak stays.
        stBaseTreePtr tree = LoadTree(kSampleOak);
        ASSERT_TRUE(tree->IsLoaded());
        m_Log.Clear();
        EXPECT_FALSE(tree->Load(oxString(row.m_strPath.c_str()), -1.f, 1, &m_Wind)) << row.m_strPath;
        EXPECT_FALSE(tree->IsLoaded()) << row.m_strPath;
        EXPECT_FALSE(tree->HasBillboard() || tree->GetVertBillboardQuad()) << row.m_strPath;
        EXPECT_FALSE(tree->GetVertexBuffer(stEGeometry_LEAF_CARDS)) << row.m_strPath;
        EXPECT_FALSE(tree->GetEffect()) << row.m_strPath;
        EXPECT_FALSE(tree->IsPresent(stEGeometry_BRANCHES)) << row.m_strPath;
        EXPECT_FALSE(tree->GetTexture(stETexture_BRANCH_DIFFUSE)) << row.m_strPath;
        EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR)) << row.m_strPath;
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, row.m_szError)) << row.m_strPath;
    }
}

TEST_F(TreeTest, LodFromDistanceFixedLodAndBillboards)
{
    stBaseTreePtr oak = LoadTree(kSampleOak);
    stBaseTreePtr bare = LoadTree(std::string(kTreeTestData) + "bare.spt");
    ASSERT_TRUE(oak->IsLoaded() && bare->IsLoaded());
    const f32 nearD = 10.f, farD = 50.f;
    struct Row
    {
        const char* m_szCase;
        f32 m_fDistance;
        f32 m_fFixed;
        f32 m_fLod;
    };
    const Row rows[] = {
        {"inside near", 5.f, -1.f, 1.f},
        {"exactly at near", 10.f, -1.f, 1.f},
        {"half way", 30.f, -1.f, 0.5f},
        {"beyond far", 50.5f, -1.f, 0.f},
        {"fixed LOD 0 next to the camera", 0.f, 0.f, 0.f},
        {"fixed LOD 0.25 far away", 500.f, 0.25f, 0.25f},
    };
    for (const Row& row : rows)
    {
        stTreeInstancePtr tree(OX_NEW(2) stTreeInstance(oak));
        tree->SetPosition(P3f(row.m_fDistance, 0.f, 0.f));
        EXPECT_FLOAT_EQ(row.m_fLod, tree->ComputeLod(P3f(0.f, 0.f, 0.f), nearD, nearD * nearD, farD * farD,
                                                     1.f / (farD - nearD), row.m_fFixed))
            << row.m_szCase;
        EXPECT_FLOAT_EQ(row.m_fLod, tree->GetLodValue()) << row.m_szCase;
    }
    // Half way the oak shows its second branch level; falling to 0 shows the billboard at fade 1
    // and keeps that level.
    stTreeInstancePtr tree(OX_NEW(2) stTreeInstance(oak));
    tree->SetLodValue(0.5f);
    EXPECT_EQ(1, tree->GetBranchLodLevel());
    EXPECT_EQ(1u, tree->GetLeafLodLevel(0));
    EXPECT_EQ(2u, tree->GetLeafLodLevel(1)) << "the next leaf level fades in";
    EXPECT_FALSE(tree->IsBillboardVisible());
    tree->SetPosition(P3f(1000.f, 0.f, 0.f));
    EXPECT_EQ(0.f, tree->ComputeLod(P3f(0.f, 0.f, 0.f), nearD, nearD * nearD, farD * farD, 1.f / 40.f, -1.f));
    EXPECT_TRUE(tree->IsBillboardVisible());
    EXPECT_EQ(1.f, tree->GetBillboardFade());
    EXPECT_EQ(1, tree->GetBranchLodLevel());
    EXPECT_EQ(1u, tree->GetLeafLodLevel(0));
    // A leaf slot the run time leaves without a level is emptied and keeps the alpha it had:
    // the oak fading half way, then drawn whole (no second leaf level).
    stTreeInstancePtr fading(OX_NEW(2) stTreeInstance(oak));
    fading->SetLodValue(0.5f);
    const f32 fadingAlpha = fading->GetLeafAlpha(1);
    CSpeedTreeRT::SLodValues whole;
    oak->GetSpeedTree()->GetLodValues(whole, 1.f);
    ASSERT_LT(whole.m_anLeafLodLevels[1], 0);
    ASSERT_NE(fadingAlpha, whole.m_afLeafAlphaTestValues[1]) << "the run time's alpha would show a change";
    fading->SetLodValue(1.f);
    EXPECT_EQ(0u, fading->GetLeafLodLevel(0));
    EXPECT_EQ(whole.m_afLeafAlphaTestValues[0], fading->GetLeafAlpha(0));
    EXPECT_EQ((u8)stTreeInstance::E_LEAF_NONE, fading->GetLeafLodLevel(1));
    EXPECT_EQ(fadingAlpha, fading->GetLeafAlpha(1));
    // A tree without billboards takes its lowest levels at 0 and shows no billboard; without
    // leaves both slots keep their first alpha.
    stTreeInstancePtr plain(OX_NEW(2) stTreeInstance(bare));
    const f32 firstAlpha[2] = {plain->GetLeafAlpha(0), plain->GetLeafAlpha(1)};
    plain->SetLodValue(0.f);
    EXPECT_EQ(1, plain->GetBranchLodLevel());
    EXPECT_EQ((u8)stTreeInstance::E_LEAF_NONE, plain->GetLeafLodLevel(0));
    EXPECT_EQ(firstAlpha[0], plain->GetLeafAlpha(0));
    EXPECT_EQ(firstAlpha[1], plain->GetLeafAlpha(1));
    EXPECT_FALSE(plain->IsBillboardVisible());
    EXPECT_EQ(0u, m_Log.CountAsserts()) << (m_Log.Last() ? m_Log.Last()->m_sText + m_Log.Last()->m_sCondition : "");
    // A new instance starts at -1 with every kind drawn, no group and no LOD reset.
    stTreeInstancePtr fresh(OX_NEW(2) stTreeInstance(oak));
    EXPECT_EQ(-1.f, fresh->GetLodValue());
    EXPECT_EQ(0x1F | stTreeInstance::E_FLAG_BILLBOARD_VISIBLE, fresh->GetFlags());
    EXPECT_EQ(255u, fresh->GetGroup());
}

TEST_F(TreeTest, TheBaseTreesLodPassGivesWhatEachInstancesComputeLodGives)
{
    // A seeded forest on one oak, and its twins on a second oak of the same model taking the
    // same positions: the first oak's pass over its table against ComputeLod on every twin,
    // over moving cameras, moved, destroyed and re-parented instances and a fixed LOD.
    stBaseTreePtr oak = LoadTree(kSampleOak);
    stBaseTreePtr twinOak = LoadTree(kSampleOak);
    stBaseTreePtr bush = LoadTree(kSampleBush);
    ASSERT_TRUE(oak->IsLoaded() && twinOak->IsLoaded() && bush->IsLoaded());
    std::mt19937 random(23u);
    std::uniform_real_distribution<f32> coordinate(-60.f, 60.f);
    std::vector<stTreeInstancePtr> trees, twins;
    for (u32 i = 0; i < 500; ++i)
    {
        // Some exactly at the near distance from the first camera.
        const P3f p = i % 50 == 0 ? P3f(10.f, 0.f, 0.f) : P3f(coordinate(random), coordinate(random), 0.f);
        trees.push_back(stTreeInstancePtr(OX_NEW(2) stTreeInstance(oak)));
        twins.push_back(stTreeInstancePtr(OX_NEW(2) stTreeInstance(twinOak)));
        trees.back()->SetPosition(p);
        twins.back()->SetPosition(p);
    }
    const f32 nearD = 10.f, farD = 50.f;
    struct Round
    {
        P3f m_Camera;
        f32 m_fFixed;
    };
    const Round rounds[] = {{P3f(0.f, 0.f, 0.f), -1.f},
                            {P3f(5.f, -3.f, 2.f), -1.f},
                            {P3f(5.f, -3.f, 2.f), -1.f},
                            {P3f(0.f, 0.f, 0.f), 0.25f},
                            {P3f(-40.f, 30.f, 0.f), -1.f}};
    for (u32 r = 0; r < sizeof(rounds) / sizeof(rounds[0]); ++r)
    {
        const Round& round = rounds[r];
        oak->GetLodTable().ComputeLods(round.m_Camera, nearD, nearD * nearD, farD * farD, 1.f / (farD - nearD),
                                       round.m_fFixed);
        for (size_t i = 0; i < trees.size(); ++i)
        {
            const f32 lod = twins[i]->ComputeLod(round.m_Camera, nearD, nearD * nearD, farD * farD,
                                                 1.f / (farD - nearD), round.m_fFixed);
            const stTreeInstance& a = *trees[i];
            const stTreeInstance& b = *twins[i];
            ASSERT_EQ(lod, a.GetLodValue()) << "round " << r << " tree " << i;
            ASSERT_EQ(lod, oak->GetLodTable().GetLod(a.GetLodSlot()));
            ASSERT_EQ(&a, oak->GetLodTable().GetInstance(a.GetLodSlot()));
            ASSERT_EQ(b.GetBranchLodLevel(), a.GetBranchLodLevel());
            ASSERT_EQ(b.GetFrondLodLevel(), a.GetFrondLodLevel());
            ASSERT_EQ(b.GetLeafLodLevel(0), a.GetLeafLodLevel(0));
            ASSERT_EQ(b.GetLeafLodLevel(1), a.GetLeafLodLevel(1));
            ASSERT_EQ(b.GetBillboardFade(), a.GetBillboardFade());
            ASSERT_EQ(b.GetFlags(), a.GetFlags());
        }
        // Between rounds: every seventh pair destroyed (the table fills the holes), some moved
        // by position and by transform, one tree taken to the bush.
        for (size_t i = trees.size(); i-- > 0;)
            if (i % 7 == r % 7)
            {
                trees.erase(trees.begin() + (std::ptrdiff_t)i);
                twins.erase(twins.begin() + (std::ptrdiff_t)i);
            }
        for (size_t i = 0; i < trees.size(); i += 5)
        {
            const P3f p(coordinate(random), coordinate(random), 1.f);
            trees[i]->SetPosition(p);
            twins[i]->SetPosition(p);
        }
        mmMatrix44 m(true);
        m.SetTranslation(P3f(3.f * (f32)r, 1.f, 0.f));
        trees[1]->SetTransform(m);
        twins[1]->SetTransform(m);
        trees.back()->ChangeBaseTree(bush);
        EXPECT_EQ(trees.back().Get(), bush->GetLodTable().GetInstance(trees.back()->GetLodSlot()));
        trees.pop_back();
        twins.pop_back();
        EXPECT_EQ((u32)trees.size(), oak->GetLodTable().GetCount());
    }
    EXPECT_EQ(0u, bush->GetLodTable().GetCount()); // the moved trees are gone again
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(TreeTest, RotationsAndTransformsGiveHeadingScaleAndPosition)
{
    stBaseTreePtr oak = LoadTree(kSampleOak);
    stTreeInstancePtr tree(OX_NEW(2) stTreeInstance(oak));
    struct Row
    {
        f32 m_fAngle, m_fStored, m_afTrig[4];
    };
    const Row rows[] = {
        {-kPi / 2.f, 3.f * kPi / 2.f, {-1.f, 0.f, 1.f, 0.f}},
        {kPi / 2.f, kPi / 2.f, {1.f, 0.f, -1.f, 0.f}},
        {-5.f * kPi / 2.f, 3.f * kPi / 2.f, {-1.f, 0.f, 1.f, 0.f}},
        {0.f, 0.f, {0.f, 1.f, 0.f, 0.f}},
    };
    for (const Row& row : rows)
    {
        tree->SetRotation(row.m_fAngle);
        EXPECT_NEAR(row.m_fStored, tree->GetRotation(), 1e-5f) << row.m_fAngle;
        for (u32 i = 0; i < 4; ++i)
            EXPECT_NEAR(row.m_afTrig[i], tree->GetRotationTrig()[i], 1e-5f) << row.m_fAngle << " " << i;
    }
    // A matrix turning by 90 degrees about z, scaled by 2 and placed: the heading is the
    // negated angle brought into range, the scale the z scale.
    mmMatrix44 m(true);
    m.m[0] = 0.f, m.m[1] = 2.f, m.m[4] = -2.f, m.m[5] = 0.f, m.m[10] = 2.f;
    m.SetTranslation(P3f(5.f, 6.f, 7.f));
    tree->SetTransform(m);
    EXPECT_NEAR(3.f * kPi / 2.f, tree->GetRotation(), 1e-4f);
    EXPECT_NEAR(2.f, tree->GetScale(), 1e-5f);
    EXPECT_EQ(P3f(5.f, 6.f, 7.f), tree->GetPosition());
    // Another model of the same path changes nothing; another path is taken.
    stBaseTreePtr again = LoadTree(kSampleOak);
    tree->ChangeBaseTree(again);
    EXPECT_EQ(oak, tree->GetBaseTree());
    stBaseTreePtr bush = LoadTree(kSampleBush);
    tree->ChangeBaseTree(bush);
    EXPECT_EQ(bush, tree->GetBaseTree());
    EXPECT_EQ(bush->GetBoundingBox(), tree->GetTreeBoundingBox());
}

TEST_F(TreeTest, PassSettersSelectPassesByNameAndSetTheirValues)
{
    stBaseTreePtr oak = LoadTree(kSampleOak);
    ASSERT_TRUE(oak->IsLoaded());
    WrapperDx11::EffectPtr effect = oak->GetEffect();
    ASSERT_TRUE(effect && effect->GetFX());
    struct Row
    {
        const char* m_szPass;
        s32 m_iIndex;
    };
    const Row rows[] = {{"Branches", oak->SetBranchPassParams(false)},
                        {"BranchesShadowMap", oak->SetBranchPassParams(true)},
                        {"FrondsShadowMap", oak->SetFrondPassParams(true)},
                        {"LeafCards", oak->SetLeafPassParams(stEGeometry_LEAF_CARDS, false)},
                        {"LeafMeshesShadowMap", oak->SetLeafPassParams(stEGeometry_LEAF_MESHES, true)}};
    for (const Row& row : rows)
    {
        ASSERT_GE(row.m_iIndex, 0) << row.m_szPass;
        D3DX11_PASS_DESC desc{};
        effect->GetCurrentTechnique()->GetPassByIndex((u32)row.m_iIndex)->GetDesc(&desc);
        EXPECT_STREQ(row.m_szPass, desc.Name);
    }
    EXPECT_EQ(-1, oak->SelectPass("Roots"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "the tree effect has no pass \"Roots\""));
    // The light block of the oak: L0 = 1, L3 = 1; the leaf angle scalars (1, 0.8).
    EXPECT_EQ((std::vector<f32>{1.f}), Floats(effect, "g_fDiffuseScale", 1));
    EXPECT_EQ((std::vector<f32>{1.f, 0.8f, 0.f, 0.f}), Floats(effect, "g_vLeafAngleScalars", 4));
    oak->SetBillboardFadeParams(0.25f);
    EXPECT_EQ((std::vector<f32>{0.75f}), Floats(effect, "g_fBillboardFadeValue", 1));
    // The camera looking along -x: azimuth 180 degrees, the special azimuth atan2(0, 1) = 0.
    const f32 at[3] = {0.f, 0.f, 0.f}, west[3] = {-1.f, 0.f, 0.f};
    CSpeedTreeRT::SetCamera(at, west);
    oak->SetBillboardParams(P3f(1.f, 0.f, 0.f), false);
    const std::vector<f32> angles = Floats(effect, "g_vCameraAngles", 2);
    EXPECT_NEAR(kPi, angles[0], 1e-5f);
    EXPECT_EQ((std::vector<f32>{0.f}), Floats(effect, "g_fSpecialAzimuth", 1));
    // Camera and light opposite across the ground: 1 - (-1 + 1) / 2.
    EXPECT_EQ((std::vector<f32>{1.f}), Floats(effect, "g_fBillboardLightAdjust", 1));
    EXPECT_EQ((std::vector<f32>{0.625f, 0.f, 0.125f, -1.f}), Floats(effect, "g_v360TexCoords", 4));
    // Instance values: leaf slot 1 sets only the alpha test.
    stTreeInstancePtr tree(OX_NEW(2) stTreeInstance(oak));
    tree->SetPosition(P3f(1.f, 2.f, 3.f));
    tree->SetLodValue(1.f);
    oak->SetBranchPassParams(false);
    tree->SetInstanceParams(*effect, stEGeometry_BRANCHES, 0);
    EXPECT_EQ((std::vector<f32>{1.f, 2.f, 3.f, 1.f}), Floats(effect, "g_vTreePosScale", 4));
    EXPECT_EQ((std::vector<f32>{1.f, 0.2f}), Floats(effect, "g_vBranchLodValues", 2));
    EXPECT_EQ((std::vector<f32>{84.f / 255.f}), Floats(effect, "g_fAlphaTest", 1));
    tree->SetPosition(P3f(9.f, 9.f, 9.f));
    tree->SetInstanceParams(*effect, stEGeometry_LEAF_CARDS, 1);
    EXPECT_EQ((std::vector<f32>{1.f, 2.f, 3.f, 1.f}), Floats(effect, "g_vTreePosScale", 4));
}

TEST_F(TreeTest, TheTreeNodeTakesTheModelsBoundsAndMovesItsInstance)
{
    stBaseTreePtr oak = LoadTree(kSampleOak);
    ggTreePtr node(OX_NEW(2) ggTree());
    // Without an instance the node updates its world matrix alone.
    node->SetLocalTransform(P3f(1.f, 2.f, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
    node->UpdateWorldMatrix();
    EXPECT_FALSE(node->GetInstance());
    stTreeInstancePtr instance(OX_NEW(2) stTreeInstance(oak));
    node->SetInstance(instance);
    EXPECT_EQ(oak->GetPath(), node->GetName());
    EXPECT_EQ(P3f(oak->GetBoundingBox()[3], oak->GetBoundingBox()[4], oak->GetBoundingBox()[5]),
              node->GetBoundingBox().GetMax());
    EXPECT_EQ(oak->GetSphereRadius(), node->GetBoundingSphere().GetRadius());
    // Turned by 90 degrees about the vertical and moved: the instance follows at the next update.
    mmQuat turn;
    turn.SetAxisAngle(P3f(0.f, 0.f, 1.f), kPi / 2.f);
    node->SetLocalTransform(P3f(10.f, 20.f, 3.f), turn, P3f(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), instance->GetPosition()) << "nothing before the update";
    node->UpdateWorldMatrix();
    EXPECT_NEAR(10.f, instance->GetPosition().x, 1e-4f);
    EXPECT_NEAR(20.f, instance->GetPosition().y, 1e-4f);
    EXPECT_NEAR(1.5f, instance->GetScale(), 1e-4f);
    EXPECT_NEAR(3.f * kPi / 2.f, instance->GetRotation(), 1e-4f);
}
