// The terrain shot drawn for real on the GL back end: every leaf of a 256-sample hill in the
// flat colour of the level its shader selects, seen from straight above, read back pixel by
// pixel, and the PNG it writes decoded to the same frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "lndTerrainShotScene.h"
#include "mgScreenShotFixture.h"

namespace
{
class LndQuadtreePixels : public ScreenShotGlTest
{
protected:
    LndQuadtreePixels() : ScreenShotGlTest(u"LndQuadtreePixelsTest") {}
    void TearDown() override
    {
        m_pScene.reset();
        ScreenShotGlTest::TearDown();
    }
    std::unique_ptr<lndTerrainShotScene> m_pScene;
};

TEST_F(LndQuadtreePixels, LeftHalfGreenRightHalfYellowFromAbove)
{
    m_pScene = std::make_unique<lndTerrainShotScene>();
    ASSERT_TRUE(m_pScene->Build(TF_GG_SOURCE_DIR "/Data/Shader/LandscapeDebug.fx"));
    oxVector<lndNode*> leaves;
    lndTerrainShotScene::CollectLeaves(*m_pScene->m_pManager->GetRoot(), leaves);
    ASSERT_EQ(4u, leaves.size());
    const std::string name = "lnd_terrain_lod_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(m_pScene->RenderAndSave(oxString(name.c_str()), oxPathTypeValues::E_MYPICTURES));
    const boost::shared_ptr<WrapperDx11::Texture>& colour = m_pEngine->GetColorTarget();
    const ShotPixels frame = Read(*colour);
    const u32 w = colour->GetWidth(), h = colour->GetHeight();
    ASSERT_EQ(h, frame.size());
    // The map fills the frame: no pixel is left uncovered.
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            ASSERT_EQ(x < w / 2 ? "0,255,0,255" : "255,255,0,255", frame[y][x]) << x << "," << y;
    EXPECT_EQ(frame, Decode(name.c_str()));
    std::filesystem::remove(Disk(oxString(name.c_str())));
}
} // namespace
