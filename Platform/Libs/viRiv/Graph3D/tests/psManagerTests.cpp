// The particle manager: the adapter rule, changed systems and the gradient rows, whose texture
// bytes are read back from the GL device.
#include <cstring>

#include "mgGlPixelFixture.h"
#include "psParticleFixture.h"

namespace
{
using ParticleManager = psParticleTest;

// The engine started on an adapter of the given ids; no manager is made.
class ParticleManagerAdapter : public testing::Test
{
protected:
    void TearDown() override
    {
        OX_DELETE(m_pEngine);
        tfWin32Reset();
        tfD3D11Reset();
    }
    // Can be called repeatedly within a test, each time replacing the engine. The adapter is
    // described after the reset and before the start, so that the new engine finds these ids. A
    // failed start ends only this helper, not the test that called it.
    void StartOn(u32 vendor, u32 device)
    {
        OX_DELETE(m_pEngine);
        tfWin32Reset();
        tfD3D11Reset();
        tfEnsureStringTable();
        DXGI_ADAPTER_DESC1 desc{};
        desc.VendorId = vendor;
        desc.DeviceId = device;
        tfD3D11SetAdapterDesc(desc);
        bool started = false;
        m_pEngine = mgStartHeadlessEngine(u"ParticleAdapter", 16, 16, nullptr, &started);
        ASSERT_TRUE(started);
    }
    tfRecordingLog m_Log;
    mgEngineDx* m_pEngine = nullptr;
};

// 256 opaque samples, different in every byte kept for each seed up to 65535: the first two
// red and green bytes spell the seed.
oxVector<u32> Samples(u32 seed)
{
    oxVector<u32> samples(256);
    for (u32 x = 0; x < 256; ++x)
    {
        // Seed 300 is 0x012C: red starts 2C, 01 and green 01, 2C. Red alone or green alone
        // therefore tells two seeds apart, which the rows that keep a single channel need. From x
        // = 2 on both are plain ramps.
        const u32 red = x < 2 ? (seed >> (8 * x)) & 0xFFu : x;
        const u32 green = x < 2 ? (seed >> (8 * (1 - x))) & 0xFFu : 255u - x;
        samples[x] = 0xFF000000u | red << 16 | green << 8 | (seed & 0xFFu);
    }
    return samples;
}
} // namespace

TEST_F(ParticleManagerAdapter, SomeAdaptersKeepParticlesOff)
{
    // For vendor 0x1002 the devices 0x7101, 0x7180 and 0x72FF are off, while 0x7100 and 0x7300 on
    // either side are on. Device 0x7180 of another vendor is on, so both ids count.
    const struct
    {
        u32 m_uVendor, m_uDevice;
        bool m_bOn;
    } cases[] = {
        {0x1002, 0x7180, false}, {0x1002, 0x7101, false}, {0x1002, 0x72FF, false}, {0x1002, 0x7100, true},
        {0x1002, 0x7300, true},  {0x10DE, 0x7180, true},  {0x8086, 0x0001, true},
    };
    for (const auto& c : cases)
    {
        StartOn(c.m_uVendor, c.m_uDevice);
        {
            // On an adapter that is kept off the object is still made, but it does not become the
            // current instance; code that uses particles has to expect ms_pInstance to be null.
            oxRefPtr<psManager> manager(OX_NEW(0) psManager());
            EXPECT_EQ(psManager::ms_pInstance == manager.Get(), c.m_bOn)
                << std::hex << c.m_uVendor << " " << c.m_uDevice;
            EXPECT_EQ(psManager::ms_pInstance != nullptr, c.m_bOn);
        }
        EXPECT_EQ(psManager::ms_pInstance, nullptr);
    }
}

TEST_F(ParticleManager, SecondManagerAssertsAndTakesOver)
{
    {
        oxRefPtr<psManager> second(OX_NEW(0) psManager());
        EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[psManager] already instanciated.", "( ms_pInstance == NULL)"));
        EXPECT_EQ(psManager::ms_pInstance, second.Get());
    }
    // The end of the second manager clears the pointer and does not bring back the first.
    EXPECT_EQ(psManager::ms_pInstance, nullptr);
    // Put back by hand, so that the fixture shuts down with its own manager as the current one.
    psManager::ms_pInstance = m_pManager.Get();
}

TEST_F(ParticleManager, ChangedSystemsAreListedOnce)
{
    psSystemPtr a = MakeSystem(2), b = MakeSystem(1);
    // Exit leaves the list empty, so the size checked below comes from the four calls alone.
    m_pManager->Exit();
    Manager().MarkSystemDirty(a.Get());
    Manager().MarkSystemDirty(b.Get());
    Manager().MarkSystemDirty(a.Get());
    // Null is ignored, and the repeated a keeps its first place.
    Manager().MarkSystemDirty(nullptr);
    ASSERT_EQ(Manager().GetDirtySystems().size(), 2u);
    EXPECT_EQ(Manager().GetDirtySystems()[0].Get(), a.Get());
    EXPECT_EQ(Manager().GetDirtySystems()[1].Get(), b.Get());
}

TEST_F(ParticleManager, GradientRowsAreSharedAndCountedPerGradient)
{
    // Row 0 is white from the start, so an all-white gradient takes no new row.
    EXPECT_EQ(Manager().GetGradientRow3(oxVector<u32>(256, 0xFFFFFFFFu)), 0u);
    EXPECT_EQ(Manager().GetGradientRow1(oxVector<u32>(256, 0x00FF0000u)), 0u); // red alone decides
    const oxVector<u32> one = Samples(1), two = Samples(2);
    EXPECT_EQ(Manager().GetGradientRow3(one), 1u);
    EXPECT_EQ(Manager().GetGradientRow3(two), 2u);
    EXPECT_EQ(Manager().GetGradientRow3(one), 1u);
    // The three kinds count their rows apart: one has row 1 of both kind 3 and kind 1, and two is
    // row 2 there but row 1 of kind 2. Asking again gives the same row.
    EXPECT_EQ(Manager().GetGradientRow1(one), 1u);
    EXPECT_EQ(Manager().GetGradientRow2(two), 1u);
    EXPECT_EQ(Manager().GetGradientRow1(two), 2u);
    EXPECT_EQ(Manager().GetGradientRow2(two), 1u);
    // A gradient needs 256 samples; with 255 it falls back to the white row.
    EXPECT_EQ(Manager().GetGradientRow3(oxVector<u32>(255, 0xFFFFFFFFu)), 0u);
    EXPECT_TRUE(Manager().GetGradientTextureSize() == P2f(256.f, 512.f));
    EXPECT_FALSE(Manager().GetGradientTexture(2));
}

TEST_F(ParticleManager, GradientTexturesHaveNoRowPast511)
{
    // Row 0 is taken, so the 512 rows have room for 511 gradients.
    for (u32 i = 1; i < 512; ++i)
        ASSERT_EQ(Manager().GetGradientRow3(Samples(i)), i);
    // A full texture answers with the white row and logs its error for the first refusal only,
    // while a gradient stored earlier, such as 300, is still found.
    EXPECT_EQ(Manager().GetGradientRow3(Samples(600)), 0u);
    EXPECT_EQ(Manager().GetGradientRow3(Samples(601)), 0u);
    EXPECT_EQ(Manager().GetGradientRow3(Samples(300)), 300u);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u);
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Gradient texture 1 has no free row left"));
    // Texture 0 reports its own end once.
    for (u32 i = 1; i < 512; ++i)
        ASSERT_EQ(Manager().GetGradientRow1(Samples(i)), i);
    // Kinds 1 and 2 share texture 0, but a full kind 1 leaves the rows of kind 2 free.
    EXPECT_EQ(Manager().GetGradientRow2(Samples(5)), 1u);
    EXPECT_EQ(Manager().GetGradientRow1(Samples(700)), 0u);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 2u);
}

using ParticleManagerGl = mgGlPixelTestOn<psParticleTest>;

TEST_F(ParticleManagerGl, GradientTexturesHoldTheirRows)
{
    const auto before = Read(*Manager().GetGradientTexture(1));
    ASSERT_EQ(before.size(), 512u);
    EXPECT_EQ(Manager().GetGradientRow3(oxVector<u32>(256, 0xFFFFFFFFu)), 0u);
    EXPECT_EQ(Read(*Manager().GetGradientTexture(1)), before); // nothing written
    const oxVector<u32> one = Samples(1), two = Samples(2);
    ASSERT_EQ(Manager().GetGradientRow3(one), 1u);
    ASSERT_EQ(Manager().GetGradientRow1(one), 1u);
    ASSERT_EQ(Manager().GetGradientRow2(two), 1u);
    // The textures are B8G8R8A8: the bytes of a texel are blue, green, red, alpha.
    auto texel = [](u32 argb) { return Text(argb & 0xFF, (argb >> 8) & 0xFF, (argb >> 16) & 0xFF, argb >> 24); };
    const auto colours = Read(*Manager().GetGradientTexture(1));
    const auto fadeSize = Read(*Manager().GetGradientTexture(0));
    for (u32 x = 0; x < 256; ++x)
    {
        ASSERT_EQ(colours[0][x], "255,255,255,255");
        ASSERT_EQ(colours[1][x], texel(one[x])) << x;
        ASSERT_EQ(colours[2][x], "0,0,0,0");
        ASSERT_EQ(fadeSize[0][x], "255,255,255,255");
        // Row 1 takes red from one and green from two, so neither write may wipe the other's
        // channel. At x = 1, one has red 0 and green 1, two has green 2, and the texel reads
        // 0,2,0,0. Blue and alpha stay 0.
        ASSERT_EQ(fadeSize[1][x], texel((one[x] & 0x00FF0000u) | (two[x] & 0x0000FF00u))) << x;
        ASSERT_EQ(fadeSize[2][x], "0,0,0,0");
    }
}
