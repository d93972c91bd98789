// The tree manager drawing on the GL back end into a 64 x 64 target through an orthographic
// side view (x from -16 to 16 across, height z from -1 to 15 up): a near oak as its mesh and a
// far one, in the billboard zone of its levels, as its 360-degree billboard at every turn; and, seen from
// above, a far one as its horizontal billboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DeviceContext.h"
#include "ggShaderSettings.h"
#include "mgGlPixelFixture.h"
#include "mmMatrix44.h"
#include "stTreeManager.h"
#include "stTreeTestSupport.h"

namespace
{
const char* const kManagerClear = "9,9,9,9";
const char* const kManagerBark = "102,68,34,255";
const char* const kManagerBillboard = "20,90,30,255";

class TreeManagerPixelTest : public stTTreeTestOn<mgGlPixelTestOn<mgShaderTest>>
{
protected:
    TreeManagerPixelTest() : stTTreeTestOn<mgGlPixelTestOn<mgShaderTest>>(u"TreeManagerPixelTest") {}
    static u32 Column(f32 x) { return (u32)(32.f + 2.f * x); }
    static u32 Row(f32 z) { return (u32)(60.f - 4.f * z); }
};
} // namespace

TEST_F(TreeManagerPixelTest, ANearTreeDrawsAsItsMeshAndAFarOneAsItsBillboard)
{
    stTreeManagerPtr manager(OX_NEW(2) stTreeManager());
    manager->Init(ggShaderSettingsPtr());
    manager->SetPolicyActive(false);
    stTreeInstancePtr near = manager->CreateTreeInstance(oxString(kSampleOak), -1.f, 1);
    stTreeInstancePtr far = manager->CreateTreeInstance(oxString(kSampleOak), -1.f, 1);
    ASSERT_TRUE(near && far);
    near->SetPosition(P3f(-8.f, 0.f, 0.f));
    far->SetPosition(P3f(8.f, 0.f, 0.f));
    // Seen for the levels from (-8, -10, 0): the near oak at 10 m, the far one at 18.9 m, just
    // inside FarLod where only its billboard shows.
    manager->m_fNearLod = 11.f;
    manager->m_fFarLod = 19.3f;
    // The far oak turned through a quarter of its four images in steps of a sixteenth: the pair
    // of billboard passes crossfades from one image to the next and the billboard never shows a
    // hole.
    for (u32 step = 0; step < 5; ++step)
    {
        const f32 heading = (f32)step * 6.2831853f / 16.f;
        far->SetRotation(heading);
        manager->AddVisibleTree(near);
        manager->AddVisibleTree(far);
        manager->PrepareRender(P3f(-8.f, -10.f, 0.f));
        ASSERT_EQ(1.f, near->GetLodValue());
        ASSERT_GT(far->GetLodValue(), 0.f);
        ASSERT_TRUE(far->IsBillboardVisible());
        ASSERT_FALSE(near->IsBillboardVisible());

        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(9, 9, 9, 9));
        target->BeginScene(nullptr, true, true, false);
        mmMatrix44 projection;
        projection.SetZero();
        projection.m[0] = 1.f / 16.f; // clip x = x / 16
        projection.m[9] = 0.125f;     // clip y = (z - 7) / 8
        projection.m[13] = -0.875f;
        projection.m[14] = 0.5f;
        projection.m[15] = 1.f;
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
        const f32 eye[3] = {0.f, -100.f, 7.f}, along[3] = {0.f, 1.f, 0.f};
        CSpeedTreeRT::SetCamera(eye, along);
        mgDevCtx()->ApplyRenderStates();
        manager->Render(stTreeManager::E_PASS_MAIN);
        target->EndScene();
        const auto pixels = Read(*target);
        ASSERT_EQ(64u, pixels.size());
        EXPECT_EQ(kManagerBark, pixels[Row(1.5f)][Column(-8.f)]) << step;
        // The billboard over its height, at the tree's axis and halfway to its sides.
        const f32* box = near->GetBaseTree()->GetBoundingBox();
        const f32 half = 0.25f * std::max(box[3] - box[0], box[4] - box[1]);
        for (f32 z : {1.5f, 0.5f * box[5], box[5] - 1.f})
            for (f32 x : {8.f - half, 8.f, 8.f + half})
                EXPECT_EQ(kManagerBillboard, pixels[Row(z)][Column(x)]) << step << " at " << x << ", " << z;
        // Two pixels beyond the model's box on either side of each tree: the clear colour.
        for (f32 centre : {-8.f, 8.f})
            for (f32 x : {centre + box[0] - 1.f, centre + box[3] + 1.f})
                EXPECT_EQ(kManagerClear, pixels[Row(1.5f)][Column(x)]) << x;
        manager->EndFrame();
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
    manager->Shutdown();
}

TEST_F(TreeManagerPixelTest, SeenFromAboveAFarTreeDrawsItsHorizontalBillboardOverItsBox)
{
    stTreeManagerPtr manager(OX_NEW(2) stTreeManager());
    manager->Init(ggShaderSettingsPtr());
    manager->SetPolicyActive(false);
    stTreeInstancePtr tree = manager->CreateTreeInstance(oxString(kSampleOak), -1.f, 1);
    ASSERT_TRUE(tree);
    // A level in the billboard zone, the camera looking straight down: the horizontal billboard
    // is fully faded in, the 360-degree one stands edge-on.
    manager->m_fForcedLod = 0.05f;
    manager->AddVisibleTree(tree);
    const P3f down(0.f, 0.f, -1.f);
    manager->PrepareRender(P3f(0.f, 0.f, 100.f), &down);
    ASSERT_TRUE(tree->IsBillboardVisible());
    ASSERT_GE(tree->GetBaseTree()->GetSpeedTree()->GetHorzBillboardFadeValue(), 0.01f);

    auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(9, 9, 9, 9));
    target->BeginScene(nullptr, true, true, false);
    // Top view: x from -16 to 16 across, y from -16 to 16 up the image.
    mmMatrix44 projection;
    projection.SetZero();
    projection.m[0] = 1.f / 16.f;
    projection.m[5] = 1.f / 16.f;
    projection.m[14] = 0.5f;
    projection.m[15] = 1.f;
    m_pEngine->SetViewMatrix(mmMatrix44(true));
    m_pEngine->SetProjMatrix(projection);
    mgDevCtx()->ApplyRenderStates();
    manager->Render(stTreeManager::E_PASS_MAIN);
    target->EndScene();
    const auto pixels = Read(*target);
    ASSERT_EQ(64u, pixels.size());
    auto at = [&](f32 x, f32 y) { return pixels[(u32)(32.f - 2.f * y)][(u32)(32.f + 2.f * x)]; };
    EXPECT_EQ(kManagerBillboard, at(0.f, 0.f));
    const f32* box = tree->GetBaseTree()->GetBoundingBox();
    EXPECT_EQ(kManagerBillboard, at(box[0] * 0.5f, box[4] * 0.5f));
    for (f32 x : {box[0] - 1.f, box[3] + 1.f})
        EXPECT_EQ(kManagerClear, at(x, 0.f)) << x;
    for (f32 y : {box[1] - 1.f, box[4] + 1.f})
        EXPECT_EQ(kManagerClear, at(0.f, y)) << y;
    EXPECT_EQ(0u, m_Log.CountAsserts());
    manager->EndFrame();
    manager->Shutdown();
}
