// Movies played through the engine's link: into the frame's colour target, onto dynamic
// textures drawn as screen rectangles.
#include <cstring>
#include <string>
#include <vector>

#include "DeviceContext.h"
#include "Surface.h"
#include "mgEngineTestFixture.h"
#include "mgVideoLink.h"
#include "mvMovie.h"
#include "mvVideoEngine.h"
#include "tfBinkControl.h"
#include "tfMilesControl.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// Gives each test its own video engine on top of the engine the base fixture builds. SetUp
// installs it as the shared instance and TearDown removes it, so movies created through m_pVideo
// must not be used after the test body.
class VideoLinkTest : public mgEngineTest
{
protected:
    VideoLinkTest() : mgEngineTest(u"VideoLinkTestClass") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would run on a half-built engine. TearDown still runs after this
        // return; m_pVideo is then null and deleting it does nothing.
        if (HasFatalFailure())
            return;
        tfMilesReset();
        tfBinkReset();
        m_pVideo = new mvVideoEngine;
        mvVideoEngine::SetInstance(m_pVideo);
        m_pVideo->Init(false, nullptr);
    }
    void TearDown() override
    {
        delete m_pVideo;
        mvVideoEngine::SetInstance(nullptr);
        // Counted after the delete, so movies the engine closes while being destroyed are not
        // reported as left open, and before the reset of the Bink state.
        EXPECT_EQ(0u, tfBinkOpenMovies());
        tfBinkReset();
        tfMilesReset();
        mgEngineTest::TearDown();
    }
    // The file name is built from the size alone, so two calls with the same size write the same
    // path.
    std::string Movie(u32 w, u32 h)
    {
        tfBinkMovieHeader header;
        header.width = w, header.height = h, header.frames = 3;
        header.rateNumerator = 10, header.rateDivisor = 1, header.flags = TF_BINK_PATTERN;
        const std::string path =
            std::string(tfTestTempRoot()) + "/link_" + std::to_string(w) + "x" + std::to_string(h) + ".tfmv";
        EXPECT_TRUE(tfBinkWriteFile(path, tfBinkContainer(header)));
        return path;
    }
    void Frame()
    {
        m_pVideo->UpdateMovies();
        m_pVideo->RenderMovies();
    }
    // Texel (x, y) of level 0 as stored.
    static u32 TexelOf(const WrapperDx11::Texture& t, u32 x, u32 y)
    {
        WrapperDx11::SurfacePtr copy = t.ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE m;
        u32 v = 0;
        if (copy && copy->Map(m))
        {
            // Rows are RowPitch bytes apart, which can exceed width times 4. Texel (41, 20) is
            // read at 20 * RowPitch + 164.
            std::memcpy(&v, (const u8*)m.pData + y * m.RowPitch + x * 4, 4);
            copy->Unmap();
        }
        // Stays 0 when the copy or the map fails, so a caller expecting a nonzero texel sees a
        // mismatch instead of a crash.
        return v;
    }
    mvVideoEngine* m_pVideo = nullptr;
};
} // namespace

TEST_F(VideoLinkTest, EngineRegistersItsLink)
{
    ASSERT_NE(nullptr, m_pEngine->GetVideoLink());
    EXPECT_EQ(static_cast<mvEngineLink*>(m_pEngine->GetVideoLink()), mvEngineLink::Get());
    std::shared_ptr<mvTexture> back = mvEngineLink::Get()->GetBackBuffer();
    ASSERT_TRUE(back);
    EXPECT_EQ(64u, back->GetWidth());
    EXPECT_EQ(32u, back->GetHeight());
}

TEST_F(VideoLinkTest, BackbufferMovieLandsInTheFrame)
{
    const f32 grey[4] = {0.5f, 0.5f, 0.5f, 1.f};
    m_pEngine->GetDeviceContext()->Clear(grey, 1.f, 0);
    // Reading the cleared texel back spares the test from assuming how 0.5 rounds in the target's
    // format.
    const u32 before = TexelOf(*m_pEngine->GetColorTarget(), 0, 0);
    mvMovie* m = m_pVideo->CreateMovieFullscreenBackbuffer(Movie(20, 10).c_str());
    ASSERT_NE(nullptr, m);
    m->SetPaused(false);
    Frame();
    // Centred on the 64 x 32 screen: (22, 11) to (41, 20).
    const WrapperDx11::Texture& colour = *m_pEngine->GetColorTarget();
    // The left edge is (64 - 20) / 2 = 22 and the top (32 - 10) / 2 = 11; the last texel is 19 and
    // 9 further on.
    EXPECT_EQ(tfBinkPatternPixel(0, 0, 1), TexelOf(colour, 22, 11));
    EXPECT_EQ(tfBinkPatternPixel(19, 9, 1), TexelOf(colour, 41, 20));
    EXPECT_EQ(before, TexelOf(colour, 0, 0));
    // Column 42 is the first one right of the movie, so a copy one texel too wide fails here.
    EXPECT_EQ(before, TexelOf(colour, 42, 20));
    m_pVideo->DestroyAllMovies();
}

TEST_F(VideoLinkTest, TextureMovieIsDrawnAsARectangle)
{
    std::vector<mgVideoRect> drawn;
    // The drawer captures the local vector by reference, so no rectangle may be drawn through it
    // once this test body has ended.
    m_pEngine->GetVideoLink()->SetRectDrawer([&](const mgVideoRect& r) { drawn.push_back(r); });
    mvMovie* m = m_pVideo->CreateMovieFullscreenTexture(Movie(20, 10).c_str(), 0.5f, true);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(1u, m_pEngine->GetVideoLink()->GetDynamicTextureCount());
    m->SetPaused(false);
    Frame();
    ASSERT_EQ(1u, drawn.size());
    // Refers into the vector, so it is valid only until drawn is cleared below.
    const mgVideoRect& r = drawn[0];
    EXPECT_EQ(0.f, r.m_fX);
    EXPECT_EQ(0.f, r.m_fY);
    // The rectangle fills the 64 x 32 screen while its texture keeps the movie's 20 texel width, a
    // stretch of 3.2.
    EXPECT_EQ(64.f, r.m_fWidth);
    EXPECT_EQ(32.f, r.m_fHeight);
    EXPECT_EQ(0.5f, r.m_fZ);
    ASSERT_TRUE(r.m_pTexture);
    EXPECT_EQ(20u, r.m_pTexture->GetWidth());
    EXPECT_EQ((DXGI_FORMAT)87, r.m_pTexture->GetFormat());
    // Compares just the 11 characters of the prefix; whatever follows in the name is left open.
    EXPECT_EQ(0, std::strncmp("***Dynamic_", r.m_pTexture->GetName().c_str(), 11));
    EXPECT_EQ(tfBinkPatternPixel(3, 3, 1), TexelOf(*r.m_pTexture, 3, 3));
    m_pVideo->DestroyAllMovies();
    // The count drops to zero even though drawn still holds the rectangle.
    EXPECT_EQ(0u, m_pEngine->GetVideoLink()->GetDynamicTextureCount());

    // A negative depth is reported and draws nothing.
    drawn.clear();
    std::shared_ptr<mvTexture> t = m_pEngine->GetVideoLink()->CreateDynamicTexture(4, 4, 87, 1, 0);
    m_pEngine->GetVideoLink()->DrawRectTextured(0, 0, 4, 4, -1.f, t);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "DrawRectTexturedPriv() : Z is < 0 !", "_Z >= 0.0f"));
    // No movie owns this texture, so the test releases it itself.
    m_pEngine->GetVideoLink()->ReleaseDynamicTexture(t);
}

TEST_F(VideoLinkTest, MultisampledTexturesAreResolvedBeforeTheyAreRead)
{
    WrapperDx11::TexturePtr ms = WrapperDx11::Texture::s_Create();
    ASSERT_TRUE(ms->Create(8, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 1,
                           WrapperDx11::TextureUsage_RENDERTARGET | WrapperDx11::TextureUsage_MULTISAMPLED));
    // With a single sample there would be nothing to resolve, and the call count below would prove
    // nothing.
    ASSERT_GT(ms->GetSampleCount(), 1u);
    const f32 red[4] = {1.f, 0.f, 0.f, 1.f};
    m_pEngine->GetDeviceContext()->ClearRenderTarget(ms->GetRenderTargetView(), red);
    mgVideoTexture video(ms);
    // Cleared right before the extraction, so the one resolve counted comes from ExtractMipLevel.
    tfD3D11ClearCallLog();
    std::shared_ptr<mvTexture> copy = video.ExtractMipLevel(0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(1u, tfD3D11CountCalls("ResolveSubresource"));
    void* data = nullptr;
    u32 pitch = 0, depth = 0;
    ASSERT_TRUE(copy->Map(data, pitch, depth));
    // Red is stored as the bytes FF 00 00 FF, which a little-endian u32 reads as 0xFF0000FF. The
    // first texel lies at the start of the data, so the pitch is not needed.
    EXPECT_EQ(0xFF0000FFu, *(const u32*)data);
    copy->Unmap();
    // Nothing is copied into samples.
    copy->CopyInto(video);
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "a multisampled texture cannot be copied into"));
    EXPECT_FALSE(video.Map(data, pitch, depth)) << "not a staging texture";
}
