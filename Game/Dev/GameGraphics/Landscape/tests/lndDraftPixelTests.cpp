// The draft landscape drawn for real on the GL back end, seen from above: the low half of the
// map in the bottom colour and the raised half in the top colour, across all 16 patches.
#include <gtest/gtest.h>

#include <cstdio>

#include "DeviceContext.h"
#include "lndDraft.h"
#include "lndHeightMap.h"
#include "lndRenderSettings.h"
#include "mgEngineDx.h"
#include "mgScreenShotFixture.h"
#include "mgViewport.h"
#include "sgGraphEngine.h"
#include "sgNode.h"
#include "sgRenderContext.h"

namespace
{
class LndDraftPixels : public ScreenShotGlTest
{
protected:
    LndDraftPixels() : ScreenShotGlTest(u"LndDraftPixelsTest") {}
    void TearDown() override
    {
        m_pDraft->Exit();
        m_pDraft = lndDraftManagerPtr();
        m_pScene->RemoveAllChildren();
        ScreenShotGlTest::TearDown();
    }
    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine};
    lndRenderSettings m_Settings;
    lndDraftManagerPtr m_pDraft{OX_NEW(2) lndDraftManager};
};

TEST_F(LndDraftPixels, HeightsColourTheGroundBetweenTheTwoColours)
{
    // 64 x 64 samples over 2 x 2 metres: x from -1 to 1 fills the frame with an identity
    // camera; the right half is one raw unit (half a metre) up.
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    ASSERT_TRUE(map->GetFloatMap().Resize(64, 64));
    for (s32 y = 0; y < 64; ++y)
        for (s32 x = 32; x < 64; ++x)
            map->SetRawHeight(x, y, 1.0f);
    map->SetSize(2.0f, 2.0f);
    map->SetScale(0.5f);
    m_Settings.SetDisplayFlag(0);
    m_pDraft->Init(m_pScene.Get(), m_pGraph.Get(), map.Get(), &m_Settings);
    m_pDraft->SetRebuild();
    m_pDraft->Refresh();
    lndDraftNode* node = m_pDraft->GetNode();
    ASSERT_NE(nullptr, node);

    mgEngineDx* engine = m_pEngine;
    DeviceContext* context = mgDevCtx();
    ASSERT_NE(nullptr, context);
    const boost::shared_ptr<WrapperDx11::Texture>& colour = engine->GetColorTarget();
    context->SetRenderTarget(colour->GetRenderTargetView(), nullptr);
    context->SetViewport(mgViewport(0, 0, (f32)colour->GetWidth(), (f32)colour->GetHeight(), 0, 1));
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->ClearRenderTarget(colour->GetRenderTargetView(), clear);
    engine->SetViewMatrix(mmMatrix44(true));
    engine->SetProjMatrix(mmMatrix44(true));
    context->ApplyRenderStates();
    sgRenderContext shadow;
    shadow.SetPassMask(8);
    node->Render(shadow); // another pass draws nothing
    sgRenderContext pass;
    pass.SetPassMask(1);
    node->Render(pass);
    engine->ResolveBackBuffer();

    const ShotPixels frame = Read(*colour);
    const u32 w = colour->GetWidth(), h = colour->GetHeight();
    ASSERT_EQ(h, frame.size());
    const mgColor low = m_Settings.GetBottomColor(), high = m_Settings.GetTopColor();
    char lowText[32], highText[32];
    std::snprintf(lowText, sizeof lowText, "%u,%u,%u,255", low.r, low.g, low.b);
    std::snprintf(highText, sizeof highText, "%u,%u,%u,255", high.r, high.g, high.b);
    // Away from the slope between the two halves (the last low and first raised samples).
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
        {
            if (x < w / 2 - w / 16)
            {
                ASSERT_EQ(lowText, frame[y][x]) << x << "," << y;
            }
            else if (x > w / 2 + w / 16)
            {
                ASSERT_EQ(highText, frame[y][x]) << x << "," << y;
            }
        }
}
} // namespace
