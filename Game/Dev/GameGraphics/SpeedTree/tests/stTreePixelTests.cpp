// The sample oak drawn for real on the GL back end into a 64 x 64 target, seen from the side
// through an orthographic projection (x from -8 to 8 across, height z from -1 to 15 up): at
// LOD 1 its trunk, fronds and leaf cards, far away its 360-degree billboard alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "mgGlPixelFixture.h"
#include "mmMatrix44.h"
#include "stTreeTestSupport.h"

using namespace WrapperDx11;

namespace
{
const char* const kClear = "9,9,9,9";
const char* const kBark = "102,68,34,255";
const char* const kBillboard = "20,90,30,255";

class TreePixelTest : public stTTreeTestOn<mgGlPixelTestOn<mgShaderTest>>
{
protected:
    TreePixelTest() : stTTreeTestOn<mgGlPixelTestOn<mgShaderTest>>(u"TreePixelTest") {}

    // The pixel column and row of a world point.
    static f32 Column(f32 x) { return 32.f + 4.f * x; }
    static f32 Row(f32 z) { return 60.f - 4.f * z; }

    // Clears the target, sets the camera looking along +y and the projection, draws and reads.
    template <class Draw>
    std::vector<std::vector<std::string>> Frame(stBaseTree& tree, Draw draw)
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(9, 9, 9, 9));
        target->BeginScene(nullptr, true, true, false);
        mmMatrix44 projection;
        projection.SetZero();
        projection.m[0] = 0.125f; // clip x = x / 8
        projection.m[9] = 0.125f; // clip y = (z - 7) / 8
        projection.m[13] = -0.875f;
        projection.m[14] = 0.5f;
        projection.m[15] = 1.f;
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
        const f32 eye[3] = {0.f, -100.f, 7.f}, along[3] = {0.f, 1.f, 0.f};
        CSpeedTreeRT::SetCamera(eye, along);
        mgDevCtx()->ApplyRenderStates();
        tree.GetShader()->ApplyParams(nullptr, false);
        // The view-projection the tree manager binds before it draws a model.
        tree.GetEffect()->SetMatrix("g_mModelViewProj", m_pEngine->GetViewProjMatrix().m);
        // Still air: every wind matrix the identity.
        std::vector<f32> wind;
        for (int i = 0; i < m_Wind.GetNumWindMatrices(); ++i)
        {
            const mmMatrix44 identity(true);
            wind.insert(wind.end(), identity.m, identity.m + 16);
        }
        tree.SetLeafMapsAndWind(wind.data(), (u32)m_Wind.GetNumWindMatrices());
        draw();
        target->EndScene();
        return Read(*target);
    }

    // One level of a geometry kind as the tree manager draws it: strips for branches and
    // fronds, indexed lists for leaf meshes, plain lists for leaf cards.
    void DrawLevel(stBaseTree& tree, const stTreeInstance& instance, stEGeometry kind, s32 pass, u32 level)
    {
        ASSERT_GE(pass, 0);
        ASSERT_TRUE(tree.IsPresent(kind)) << kind;
        EffectPtr effect = tree.GetEffect();
        DeviceContext* context = mgDevCtx();
        effect->BeginPass((u32)pass, tree.GetDeclaration(kind));
        instance.SetInstanceParams(*effect, kind, 0);
        context->SetVertexBuffer(0, *tree.GetVertexBuffer(kind), 0);
        const s32 first = tree.GetLodFirsts(kind)[level], count = tree.GetLodCounts(kind)[level];
        if (kind == stEGeometry_LEAF_CARDS)
        {
            context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
            context->Draw((u32)count, (u32)first);
            return;
        }
        context->SetIndexBuffer(*tree.GetIndexBuffer(kind), 0);
        context->SetPrimitiveTopology(kind == stEGeometry_LEAF_MESHES ? D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST
                                                                      : D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        context->DrawIndexed((u32)count, (u32)first, 0);
    }
};
} // namespace

TEST_F(TreePixelTest, TheOakAtFullDetailCoversItsTrunkInTheBarkColour)
{
    stBaseTreePtr oak = LoadTree(kSampleOak);
    ASSERT_TRUE(oak->IsLoaded());
    stTreeInstancePtr tree(OX_NEW(2) stTreeInstance(oak));
    tree->SetLodValue(1.f);
    ASSERT_EQ(0, tree->GetBranchLodLevel());
    ASSERT_EQ(0u, tree->GetLeafLodLevel(0));
    const auto pixels = Frame(*oak, [&] {
        DrawLevel(*oak, *tree, stEGeometry_BRANCHES, oak->SetBranchPassParams(false), 0);
        DrawLevel(*oak, *tree, stEGeometry_FRONDS, oak->SetFrondPassParams(false), 0);
        DrawLevel(*oak, *tree, stEGeometry_LEAF_CARDS, oak->SetLeafPassParams(stEGeometry_LEAF_CARDS, false), 0);
    });
    ASSERT_EQ(64u, pixels.size());
    // The trunk below the crown: at least 0.5 m either side of the axis, from the ground to 3 m.
    u32 wrong = 0;
    for (u32 y = (u32)Row(2.75f); y <= (u32)Row(0.25f); ++y)
        for (u32 x = (u32)Column(-0.375f); x <= (u32)Column(0.375f); ++x)
            if (pixels[y][x] != kBark && wrong++ < 8)
                ADD_FAILURE() << "trunk pixel " << x << "," << y << ": " << pixels[y][x];
    EXPECT_EQ(0u, wrong);
    // Beside the trunk under the crown and far left of the crown: the clear colour.
    u32 leaves = 0;
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            const bool besideTrunk = y >= (u32)Row(2.75f) && y < 62 && (x < 28 || x > 36);
            if ((besideTrunk || x < 16) && pixels[y][x] != kClear && wrong++ < 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x];
            leaves += pixels[y][x] == "40,140,40,255" || pixels[y][x] == "20,90,30,255";
        }
    EXPECT_EQ(0u, wrong);
    EXPECT_GT(leaves, 100u) << "the crown's cards and fronds show the composite leaf map";
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(TreePixelTest, FarAwayTheOakIsItsBillboardOverTheBillboardRectangle)
{
    stBaseTreePtr oak = LoadTree(kSampleOak);
    ASSERT_TRUE(oak->IsLoaded() && oak->HasVertBillboard());
    stTreeInstancePtr tree(OX_NEW(2) stTreeInstance(oak));
    tree->SetLodValue(1.f);
    EXPECT_EQ(0.f, tree->ComputeLod(P3f(0.f, -1000.f, 7.f), 50.f, 2500.f, 40000.f, 1.f / 150.f, -1.f));
    ASSERT_TRUE(tree->IsBillboardVisible());
    ASSERT_EQ(1.f, tree->GetBillboardFade());
    const auto pixels = Frame(*oak, [&] {
        oak->SetBillboardParams(P3f(1.f, 0.f, -1.f), false);
        oak->SetBillboardFadeParams(tree->GetBillboardFade());
        // One instance record: position, then scale, sine, cosine and fade.
        VertexBuffer& instances = *oak->GetVertBillboardInstances();
        f32* record = static_cast<f32*>(instances.Lock(D3D11_MAP_WRITE_DISCARD));
        ASSERT_NE(nullptr, record);
        const f32 values[7] = {0.f, 0.f, 0.f, tree->GetScale(), tree->GetRotationTrig()[0], tree->GetRotationTrig()[1],
                               1.f};
        std::copy(values, values + 7, record);
        instances.Unlock();
        // The pair of passes: between them the whole image shows at any turn.
        for (const char* name : {"Billboards1", "Billboards2"})
        {
            const s32 pass = oak->SelectPass(name);
            ASSERT_GE(pass, 0) << name;
            EffectPtr effect = oak->GetEffect();
            effect->BeginPass((u32)pass, oak->GetBillboardDeclaration());
            DeviceContext* context = mgDevCtx();
            context->SetVertexBuffer(0, *oak->GetVertBillboardQuad(), 0);
            context->SetVertexBuffer(1, instances, 0);
            context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
            context->DrawInstanced(6, 1, 0, 0);
        }
    });
    ASSERT_EQ(64u, pixels.size());
    const f32* box = oak->GetBoundingBox();
    const f32 width = std::max(box[3] - box[0], box[4] - box[1]), height = box[5] - box[2];
    const f32 left = Column(-0.5f * width), right = Column(0.5f * width), top = Row(height), bottom = Row(0.f);
    u32 wrong = 0, inside = 0;
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            const f32 cx = (f32)x + 0.5f, cy = (f32)y + 0.5f;
            const bool in = cx > left + 1.f && cx < right - 1.f && cy > top + 1.f && cy < bottom - 1.f;
            const bool out = cx < left - 1.f || cx > right + 1.f || cy < top - 1.f || cy > bottom + 1.f;
            inside += in;
            if ((in && pixels[y][x] != kBillboard) || (out && pixels[y][x] != kClear))
                if (wrong++ < 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x] << (in ? " inside" : " outside");
        }
    EXPECT_EQ(0u, wrong);
    EXPECT_GT(inside, 600u) << "the billboard is about 7 m by 11 m";
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(TreePixelTest, TheBushsLeafMeshesShowTheLeafMapInsideItsBox)
{
    stBaseTreePtr bush = LoadTree(kSampleBush);
    ASSERT_TRUE(bush->IsLoaded() && bush->IsPresent(stEGeometry_LEAF_MESHES));
    stTreeInstancePtr tree(OX_NEW(2) stTreeInstance(bush));
    tree->SetLodValue(1.f);
    tree->SetScale(4.f); // 6 m high, so that the crown covers some pixels
    const auto pixels = Frame(*bush, [&] {
        DrawLevel(*bush, *tree, stEGeometry_LEAF_MESHES, bush->SetLeafPassParams(stEGeometry_LEAF_MESHES, false), 0);
    });
    ASSERT_EQ(64u, pixels.size());
    const f32* box = bush->GetBoundingBox();
    const f32 left = Column(4.f * box[0]) - 1.f, right = Column(4.f * box[3]) + 1.f;
    const f32 top = Row(4.f * box[5]) - 1.f, bottom = Row(4.f * box[2]) + 1.f;
    u32 leaves = 0, wrong = 0;
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            if (pixels[y][x] == kClear)
                continue;
            const bool inBox =
                (f32)x + 0.5f > left && (f32)x + 0.5f < right && (f32)y + 0.5f > top && (f32)y + 0.5f < bottom;
            // Small leaves read the map's smaller mip levels, where its two greens mix.
            const bool leafColour =
                pixels[y][x] == "40,140,40,255" || pixels[y][x] == "30,115,35,255" || pixels[y][x] == kBillboard;
            if ((!inBox || !leafColour) && wrong++ < 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x];
            ++leaves;
        }
    EXPECT_EQ(0u, wrong);
    EXPECT_GT(leaves, 40u) << "the leaf meshes cover part of the crown";
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
