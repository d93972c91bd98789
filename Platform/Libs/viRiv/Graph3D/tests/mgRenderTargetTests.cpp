// Render targets that remember how they were made: sizes relative to the back buffer, depth
// formats, the lock, release and recreation, and the clear colour drawn on the GL back end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fxRenderTarget.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"

namespace
{
// Each test starts with a fresh target that has no texture yet, made by s_Create when the fixture
// object is built. Its texture appears at the first Create or CreateRelative.
class RenderTargetTest : public mgEngineTest
{
protected:
    RenderTargetTest() : mgEngineTest(u"RenderTargetTest") {}
    void TearDown() override
    {
        // The target gives up its texture before the base shuts the engine down.
        m_pTarget.reset();
        mgEngineTest::TearDown();
    }
    // Changes the window rectangle and then reports the resize. The two checks make sure the back
    // buffer really has the new size, because the relative sizes expected afterwards are worked
    // out from it.
    void Resize(u32 width, u32 height)
    {
        m_pEngine->SetWindowRect(0, 0, width, height);
        m_pEngine->OnWindowResize();
        ASSERT_EQ(m_pEngine->GetBackBufferWidth(), width);
        ASSERT_EQ(m_pEngine->GetBackBufferHeight(), height);
    }
    fxRenderTargetPtr m_pTarget = fxRenderTarget::s_Create();
};

// A separate fixture, because this test reads real pixels back, while the tests on
// RenderTargetTest look at sizes, formats, flags and log entries.
class RenderTargetPixelTest : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    RenderTargetPixelTest() : mgGlPixelTestOn<mgEngineTest>(u"RenderTargetPixelTest") {}
};

// The size getters compare equal to a pair of width and height, in that order.
typedef std::pair<u32, u32> Size;
} // namespace

TEST_F(RenderTargetTest, RelativeTargetsFollowTheBackBufferAndCreateKeepsTheScale)
{
    Resize(1366, 768);
    ASSERT_TRUE(m_pTarget->CreateRelative(0.5f, DXGI_FORMAT_R8G8B8A8_UNORM, false, false));
    // Half of 1366 x 768 is exactly 683 x 384, so this step says nothing about rounding; the 0.3
    // case further down does.
    EXPECT_EQ(m_pTarget->GetTextureSize(), Size(683, 384));
    EXPECT_EQ(m_pTarget->GetSize(), Size(683, 384));
    Resize(1920, 1080);
    EXPECT_EQ(m_pTarget->GetTextureSize(), Size(683, 384)); // nothing follows by itself
    ASSERT_TRUE(m_pTarget->Recreate());
    EXPECT_EQ(m_pTarget->GetTextureSize(), Size(960, 540));
    // An absolute size afterwards keeps the scale: the next Recreate is relative again.
    ASSERT_TRUE(m_pTarget->Create(100, 50, DXGI_FORMAT_R8G8B8A8_UNORM, false, false));
    EXPECT_EQ(m_pTarget->GetTextureSize(), Size(100, 50));
    // Create leaves the stored scale alone, and Recreate prefers a stored scale to the last
    // absolute size. That is why the target goes back to 960 x 540 and not to 100 x 50.
    EXPECT_EQ(m_pTarget->GetScale(), 0.5f);
    ASSERT_TRUE(m_pTarget->Recreate());
    EXPECT_EQ(m_pTarget->GetTextureSize(), Size(960, 540));
    // Truncated, not rounded.
    Resize(1366, 768);
    ASSERT_TRUE(m_pTarget->CreateRelative(0.3f, DXGI_FORMAT_R8G8B8A8_UNORM, false, false));
    // 1366 * 0.3 is 409.8 and 768 * 0.3 is 230.4. The width is what tells truncation from
    // rounding, which would give 410.
    EXPECT_EQ(m_pTarget->GetTextureSize(), Size(409, 230));
    // An absolute target stays absolute.
    fxRenderTargetPtr fixed = fxRenderTarget::s_Create();
    // This target has never been given a scale, so Recreate uses 40 x 30 again whatever the back
    // buffer has become.
    ASSERT_TRUE(fixed->Create(40, 30, DXGI_FORMAT_R8G8B8A8_UNORM, false, false));
    Resize(800, 600);
    ASSERT_TRUE(fixed->Recreate());
    EXPECT_EQ(fixed->GetTextureSize(), Size(40, 30));
}

TEST_F(RenderTargetTest, BadScalesAreRefusedAndThePreviousTargetStays)
{
    ASSERT_TRUE(m_pTarget->CreateRelative(0.5f, DXGI_FORMAT_R8G8B8A8_UNORM, true, false));
    // Holding the old texture here keeps it alive, so a replacement could not reuse its address
    // and pass the pointer comparison by chance.
    const boost::shared_ptr<mgRenderTextureDx> before = m_pTarget->GetTexture();
    const Size size = m_pTarget->GetTextureSize();
    // NaN needs its own entry: it compares false with everything, so a check written as scale <= 0
    // would let it through. Positive infinity passes such a check as well.
    for (f32 scale : {0.f, -1.f, std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                      -std::numeric_limits<f32>::infinity()})
    {
        SCOPED_TRACE(scale);
        m_Log.Clear();
        EXPECT_FALSE(m_pTarget->CreateRelative(scale, DXGI_FORMAT_R8G8B8A8_UNORM, false, false));
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u);
        EXPECT_EQ(m_pTarget->GetTexture(), before);
        EXPECT_EQ(m_pTarget->GetTextureSize(), size);
        EXPECT_EQ(m_pTarget->GetScale(), 0.5f);
        // The refused call asked for no depth while the target was made with it. HasDepth staying
        // true shows that the wishes are not overwritten before the scale has been checked.
        EXPECT_TRUE(m_pTarget->HasDepth());
    }
}

TEST_F(RenderTargetTest, DepthFormatsFollowTheTwoWishes)
{
    struct Row
    {
        bool depth, stencil;
        DXGI_FORMAT format;
    };
    // Stencil alone gives no depth buffer at all; stencil counts only together with depth, where
    // it changes the format from D32_FLOAT to D24_UNORM_S8_UINT.
    for (const Row& row : {Row{false, false, DXGI_FORMAT_UNKNOWN}, Row{false, true, DXGI_FORMAT_UNKNOWN},
                           Row{true, false, DXGI_FORMAT_D32_FLOAT}, Row{true, true, DXGI_FORMAT_D24_UNORM_S8_UINT}})
    {
        SCOPED_TRACE(testing::Message() << row.depth << row.stencil);
        EXPECT_EQ(fxRenderTarget::DepthFormatOf(row.depth, row.stencil), row.format);
        ASSERT_TRUE(m_pTarget->Create(16, 8, DXGI_FORMAT_R8G8B8A8_UNORM, row.depth, row.stencil));
        const boost::shared_ptr<WrapperDx11::Texture>& depth = m_pTarget->GetTexture()->GetDepthTexture();
        // The depth texture must exist exactly when the format is known. The assert also guards
        // the format check below from a null texture in the rows that expect one.
        ASSERT_EQ(!!depth, row.format != DXGI_FORMAT_UNKNOWN);
        if (depth)
        {
            EXPECT_EQ(depth->GetFormat(), row.format);
        }
        EXPECT_EQ(m_pTarget->HasDepth(), row.depth);
        // The wish is remembered as given: in the stencil-only row HasStencil is true although the
        // target has no depth texture.
        EXPECT_EQ(m_pTarget->HasStencil(), row.stencil);
    }
}

TEST_F(RenderTargetTest, ALockTwiceAssertsOnceAndOneUnlockUnlocks)
{
    m_pTarget->Lock();
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
    // The lock is a flag and not a counter. The second call is reported but changes nothing, so
    // the single Unlock below is enough to free the target.
    m_pTarget->Lock();
    ASSERT_EQ(m_Log.CountAsserts(), 1u);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "fxRenderTarget allready locked", "m_bLock == false"));
    EXPECT_TRUE(m_pTarget->IsLocked());
    m_pTarget->Unlock();
    EXPECT_FALSE(m_pTarget->IsLocked());
    EXPECT_EQ(m_Log.CountAsserts(), 1u);
    // Unlocking a free target is reported too and leaves it free. The log is not cleared in
    // between, so the count goes from 1 to 2.
    m_pTarget->Unlock();
    EXPECT_EQ(m_Log.CountAsserts(), 2u);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "fxRenderTarget not locked", "m_bLock == true"));
    EXPECT_FALSE(m_pTarget->IsLocked());
}

TEST_F(RenderTargetTest, ReleaseKeepsTheWishesForRecreate)
{
    const mgColor colour(10, 20, 30, 40);
    // Set while there is no texture. The target has to remember the colour and hand it to the
    // texture that Create makes.
    m_pTarget->SetClearColor(colour);
    ASSERT_TRUE(m_pTarget->Create(32, 16, DXGI_FORMAT_R8G8B8A8_UNORM, true, true));
    EXPECT_EQ(m_pTarget->GetTexture()->GetClearColor(), colour);
    m_pTarget->Release();
    EXPECT_FALSE(m_pTarget->GetTexture());
    EXPECT_EQ(m_pTarget->GetTexturePointer(), nullptr);
    // After Release the two sizes part: GetTextureSize describes the texture and falls to 0 x 0,
    // while GetSize still tells the size to recreate.
    EXPECT_EQ(m_pTarget->GetTextureSize(), Size(0, 0));
    EXPECT_EQ(m_pTarget->GetSize(), Size(32, 16));
    EXPECT_TRUE(m_pTarget->HasDepth());
    EXPECT_TRUE(m_pTarget->HasStencil());
    EXPECT_EQ(m_pTarget->GetColorFormat(), DXGI_FORMAT_R8G8B8A8_UNORM);
    // No argument is passed, so size, formats and clear colour all have to come from what the
    // target kept through Release.
    ASSERT_TRUE(m_pTarget->Recreate());
    ASSERT_TRUE(m_pTarget->GetTexture());
    EXPECT_EQ(m_pTarget->GetTexturePointer(), m_pTarget->GetTexture().get());
    EXPECT_EQ(m_pTarget->GetTextureSize(), Size(32, 16));
    EXPECT_EQ(m_pTarget->GetTexture()->GetFormat(), DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(m_pTarget->GetTexture()->GetDepthTexture()->GetFormat(), DXGI_FORMAT_D24_UNORM_S8_UINT);
    EXPECT_EQ(m_pTarget->GetTexture()->GetClearColor(), colour);
}

TEST_F(RenderTargetPixelTest, TheClearColourIsWhatTheTargetHolds)
{
    fxRenderTargetPtr target = fxRenderTarget::s_Create();
    // Given before the texture exists, and after.
    target->SetClearColor(mgColor(10, 20, 30, 40));
    ASSERT_TRUE(target->Create(8, 4, DXGI_FORMAT_R8G8B8A8_UNORM, false, false));
    struct Row
    {
        mgColor colour;
        const char* expected;
    };
    for (const Row& row :
         {Row{mgColor(10, 20, 30, 40), "10,20,30,40"}, Row{mgColor(255, 0, 128, 255), "255,0,128,255"}})
    {
        SCOPED_TRACE(row.expected);
        target->SetClearColor(row.colour);
        // The first argument asks for the colour clear. Nothing is drawn in the scene, so each
        // pixel read back is the clear colour itself.
        target->BeginScene(1, 0, 0);
        EXPECT_TRUE(target->IsInScene());
        target->EndScene();
        const auto pixels = Read(*target->GetTexture());
        ASSERT_EQ(pixels.size(), 4u);
        for (const auto& line : pixels)
            for (const std::string& pixel : line)
                EXPECT_EQ(pixel, row.expected);
    }
}
