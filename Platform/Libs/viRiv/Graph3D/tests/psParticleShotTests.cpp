// The particle shot on the GL back end: the picture written to the pictures folder decodes to
// the frame read back from the back buffer, and the frame shows the three effects.
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgTextureUtils.h"
#include "oxPath.h"
#include "psParticleShotScene.h"

namespace
{
typedef std::vector<std::vector<u32>> ShotPixels;

class ParticleShot : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    ParticleShot() : mgGlPixelTestOn<mgEngineTest>(u"ParticleShot") {}

    // Each pixel as 0xAARRGGBB, top row first.
    static ShotPixels Words(const WrapperDx11::SurfacePtr& surface)
    {
        ShotPixels out;
        D3D11_MAPPED_SUBRESOURCE mapped{};
        if (!surface || !surface->Map(mapped) || !mapped.pData)
            return out;
        const bool bgra = surface->GetFormat() == DXGI_FORMAT_B8G8R8A8_UNORM;
        out.resize(surface->GetHeight());
        for (u32 y = 0; y < surface->GetHeight(); ++y)
        {
            const uint8_t* row = static_cast<const uint8_t*>(mapped.pData) + (size_t)y * mapped.RowPitch;
            for (u32 x = 0; x < surface->GetWidth(); ++x)
            {
                const uint8_t* p = row + x * 4;
                const u32 r = bgra ? p[2] : p[0], b = bgra ? p[0] : p[2];
                out[y].push_back((u32)p[3] << 24 | r << 16 | (u32)p[1] << 8 | b);
            }
        }
        surface->Unmap();
        return out;
    }
};
} // namespace

TEST_F(ParticleShot, TheWrittenPictureIsTheFrameDrawn)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ParticleShot_" + std::to_string(::getpid()));
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    const std::string kept = oldPictures ? oldPictures : "";
    setenv("XDG_PICTURES_DIR", folder.string().c_str(), 1);
    oxUniFileFunc::StoreApplicationDirName();
    ShotPixels frame, decoded;
    {
        psParticleShotScene scene;
        ASSERT_TRUE(scene.Build());
        ASSERT_TRUE(scene.RenderAndSave(oxString("particles.png"), oxPathTypeValues::E_MYPICTURES));
        frame = Words(mgTextureUtils::CaptureBackBuffer());
        decoded = Words(mgTextureUtils::LoadFromFile(oxString("particles.png"), oxPathTypeValues::E_MYPICTURES));
        EXPECT_EQ(scene.m_pRing->GetParticleCount("e0"), (u32)psParticleShotScene::k_RingParticles);
    }
    if (oldPictures)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(folder);
    const u32 width = m_pEngine->GetBackBufferWidth(), height = m_pEngine->GetBackBufferHeight();
    ASSERT_EQ(frame.size(), height);
    EXPECT_EQ(frame, decoded);
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
    // Something of each effect shows: the ring's right particle at (2.5, 1), the fountain's
    // column above (-2, -2.5) and the smoke above (2, -2.5).
    const auto lit = [&](f32 wx0, f32 wx1, f32 wy0, f32 wy1) {
        u32 count = 0;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x)
            {
                const f32 wx = ((x + 0.5f) / width - 0.5f) * 8.f, wy = (0.5f - (y + 0.5f) / height) * 8.f;
                if (wx >= wx0 && wx <= wx1 && wy >= wy0 && wy <= wy1 && (frame[y][x] & 0x00FFFFFFu) != 0)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(lit(2.25f, 2.75f, 0.75f, 1.25f), 0u);
    EXPECT_GT(lit(-2.5f, -1.5f, -2.5f, 0.f), 0u);
    EXPECT_GT(lit(1.5f, 2.5f, -2.5f, 0.5f), 0u);
    EXPECT_EQ(lit(-0.5f, 0.5f, 0.5f, 1.5f), 0u); // the ring's centre stays dark
}
