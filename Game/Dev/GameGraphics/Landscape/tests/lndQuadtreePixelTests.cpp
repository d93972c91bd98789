// The quadtree drawn for real on the GL back end: every leaf of a 256-sample hill in the flat
// colour of the level its shader selects, under an orthographic camera looking straight down
// on the map, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "lndBufferManager.h"
#include "lndGeometryManager.h"
#include "lndHeightMap.h"
#include "lndTestShader.h"
#include "lndVertexBufferManager.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgViewport.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

namespace
{
class LndQuadtreePixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    LndQuadtreePixels() : mgGlPixelTestOn<mgEngineTest>(u"LndQuadtreePixelsTest", 64, 64) {}
    void TearDown() override
    {
        if (m_pManager)
            m_pManager->Destroy();
        m_pManager = lndGeometryManagerPtr();
        m_pScene->RemoveAllChildren();
        m_pMap = oxRefPtr<lndHeightMap>();
        m_Buffers.Clear();
        m_pEffect.reset();
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    std::string LogText() const
    {
        std::string out;
        m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            out += r.m_sModule + ": " + r.m_sText + "\n";
            return true;
        });
        return out;
    }
    static std::string DebugEffectText()
    {
        std::ifstream in(std::string(TF_GG_SOURCE_DIR) + "/Data/Shader/LandscapeDebug.fx");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Leaves(sgNode& parent, std::vector<lndNode*>& out)
    {
        for (u32 i = 0; i < parent.GetNbChild(); ++i)
        {
            oxRefPtr<sgNode> child = parent.GetChild(i);
            if (child->GetClassID() != ggEClassID_LANDSCAPE_NODE)
                continue;
            const size_t before = out.size();
            Leaves(*child, out);
            if (out.size() == before)
                out.push_back(static_cast<lndNode*>(child.Get()));
        }
    }

    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine};
    oxRefPtr<lndHeightMap> m_pMap;
    lndGeometryManagerPtr m_pManager;
    lndBufferManager m_Buffers;
    WrapperDx11::EffectPtr m_pEffect;
    f32 m_fLod = 0.0f;
    // Level 0 for the nodes left of the map's centre, 1 for the others.
    lndTestShader m_Shader{0, 1, 0.0f};
};

TEST_F(LndQuadtreePixels, LeftHalfGreenRightHalfYellowFromAbove)
{
    m_pEffect = LoadPixelEffect("LandscapeDebug", DebugEffectText());
    ASSERT_TRUE(m_pEffect && m_pEffect->GetFX()) << LogText();
    m_pMap = oxRefPtr<lndHeightMap>(OX_NEW(2) lndHeightMap);
    ASSERT_TRUE(m_pMap->GetFloatMap().Resize(256, 256));
    for (u32 j = 0; j < 256; ++j)
        for (u32 i = 0; i < 256; ++i)
        {
            const f32 dx = ((f32)i - 128.0f) / 64.0f, dy = ((f32)j - 128.0f) / 64.0f;
            m_pMap->SetRawHeight((s32)i, (s32)j, 0.05f * std::exp(-(dx * dx + dy * dy)));
        }
    m_pMap->SetSize(1024.0f, 1024.0f);
    m_pMap->SetScale(400.0f);
    lndTestShader& shader = m_Shader;
    shader.m_pEffect = m_pEffect.get();
    m_pManager = lndGeometryManagerPtr(OX_NEW(2) lndGeometryManager);
    m_pManager->Init(m_pScene.Get(), m_pGraph.Get(), m_pMap.Get(), &m_fLod,
                     reinterpret_cast<lndRenderSettings*>(&m_fLod), &m_Buffers);
    m_pManager->SetShader(&shader);
    m_pManager->Rebuild();
    std::vector<lndNode*> leaves;
    Leaves(*m_pManager->GetRoot(), leaves);
    ASSERT_EQ(4u, leaves.size());

    const boost::shared_ptr<WrapperDx11::Texture>& colour = m_pEngine->GetColorTarget();
    DeviceContext* context = m_pEngine->GetDeviceContext();
    context->SetRenderTarget(colour->GetRenderTargetView(), nullptr);
    const u32 w = colour->GetWidth(), h = colour->GetHeight();
    context->SetViewport(mgViewport(0, 0, (f32)w, (f32)h, 0, 1));
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->ClearRenderTarget(colour->GetRenderTargetView(), clear);
    // Straight down on the map: x and y of [0, 1] fill the frame, every height at one depth.
    const f32 topView[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, -1, -1, 0.5f, 1};
    ASSERT_EQ(S_OK, m_pEffect->SetMatrix("ViewProj", topView));
    ASSERT_EQ(S_OK, m_pEffect->SetTechnique("PatchDebug"));
    context->ApplyRenderStates();
    const u32 passes = m_pEffect->Begin();
    ASSERT_EQ(1u, passes);
    m_pEffect->BeginPass(0, m_Buffers.GetVertexBufferManager()->GetDeclaration().Get());
    for (lndNode* leaf : leaves)
        ASSERT_TRUE(leaf->Draw());
    const std::vector<std::vector<std::string>> pixels = Read(*colour);
    ASSERT_EQ(h, pixels.size());
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            ASSERT_EQ(x < w / 2 ? "0,255,0,255" : "255,255,0,255", pixels[y][x]) << x << "," << y;
}
} // namespace
