// The particle shot on the GL back end: the picture written to the pictures folder decodes to
// the frame read back from the back buffer, and each cell of the frame shows what it is for.
#include <algorithm>
#include <cmath>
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
typedef psParticleShotScene Shot;

const u32 k_White = 0xFFFFFFu;

class ParticleShot : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    ParticleShot() : mgGlPixelTestOn<mgEngineTest>(u"ParticleShot", Shot::k_Width, Shot::k_Height) {}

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
    // The scene drawn into the back buffer and read back.
    void Draw()
    {
        Shot scene;
        ASSERT_TRUE(scene.Build());
        const f32 black[4] = {0.f, 0.f, 0.f, 1.f};
        mgDevCtx()->Clear(black, 1.f, 0);
        scene.Render();
        m_pEngine->ResolveBackBuffer();
        m_Frame = Words(mgTextureUtils::CaptureBackBuffer());
        ASSERT_EQ(m_Frame.size(), (size_t)Shot::k_Height);
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
    }
    // The pixel (colour only) at (dx, dy) units from the cell's centre.
    static s32 Column(u32 cell, f32 dx) { return (s32)std::floor((Shot::CellCentre(cell).x + dx + 8.f) * 16.f); }
    static s32 Row(u32 cell, f32 dy) { return (s32)std::floor((6.f - Shot::CellCentre(cell).y - dy) * 16.f); }
    u32 At(u32 cell, f32 dx, f32 dy) const { return m_Frame[Row(cell, dy)][Column(cell, dx)] & 0xFFFFFFu; }
    bool Lit(u32 cell, f32 dx, f32 dy) const { return At(cell, dx, dy) != 0; }
    // The lit pixels of the box [dx0, dx1] x [dy0, dy1] around the cell's centre: their number,
    // and the centre of their rows as units from the cell's centre.
    struct Blob
    {
        u32 m_uCount = 0, m_uWidest = 0;
        f32 m_fCentreY = 0.f;
    };
    Blob Find(u32 cell, f32 dx0, f32 dx1, f32 dy0, f32 dy1) const
    {
        Blob blob;
        f32 rows = 0.f;
        for (s32 y = Row(cell, dy1); y <= Row(cell, dy0); ++y)
        {
            u32 width = 0;
            for (s32 x = Column(cell, dx0); x <= Column(cell, dx1); ++x)
                width += (m_Frame[y][x] & 0xFFFFFFu) != 0;
            blob.m_uCount += width;
            blob.m_uWidest = std::max(blob.m_uWidest, width);
            rows += (f32)y * (f32)width;
        }
        if (blob.m_uCount)
            blob.m_fCentreY = 6.f - (rows / (f32)blob.m_uCount + 0.5f) / 16.f - Shot::CellCentre(cell).y;
        return blob;
    }

    ShotPixels m_Frame;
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
    ShotPixels decoded;
    {
        Shot scene;
        ASSERT_TRUE(scene.Build());
        ASSERT_TRUE(scene.RenderAndSave(oxString("particles.png"), oxPathTypeValues::E_MYPICTURES));
        m_Frame = Words(mgTextureUtils::CaptureBackBuffer());
        decoded = Words(mgTextureUtils::LoadFromFile(oxString("particles.png"), oxPathTypeValues::E_MYPICTURES));
        EXPECT_EQ(scene.m_pRing->GetParticleCount("e0"), (u32)Shot::k_RingParticles);
    }
    if (oldPictures)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(m_Frame.size(), (size_t)Shot::k_Height);
    ASSERT_EQ(m_Frame[0].size(), (size_t)Shot::k_Width);
    EXPECT_EQ(m_Frame, decoded);
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

TEST_F(ParticleShot, TheMotionCells)
{
    Draw();
    // The fountain's column above its start, the smoke above its own, the ring's right
    // particle on the circle and its centre dark.
    EXPECT_GT(Find(Shot::k_Fountain, -0.5f, 0.5f, -1.6f, 0.f).m_uCount, 0u);
    EXPECT_GT(Find(Shot::k_Smoke, -1.f, 1.f, -1.4f, 1.9f).m_uCount, 0u);
    EXPECT_TRUE(Lit(Shot::k_Ring, Shot::k_RingRadius, 0.f));
    EXPECT_EQ(Find(Shot::k_Ring, -0.5f, 0.5f, -0.5f, 0.5f).m_uCount, 0u);
}

TEST_F(ParticleShot, ARotatedSquareIsADiamond_AnOrientedOneNarrowsToItsFacing)
{
    Draw();
    // A square of side 2 turned by pi / 4: its tips reach 1.41 along the axes, the corners of
    // the unturned square stay dark.
    EXPECT_EQ(At(Shot::k_Rotation, 0.f, 0.f), k_White);
    for (const P2f& tip : {P2f(1.25f, 0.f), P2f(-1.25f, 0.f), P2f(0.f, 1.25f), P2f(0.f, -1.25f)})
        EXPECT_TRUE(Lit(Shot::k_Rotation, tip.x, tip.y)) << tip.x << "," << tip.y;
    for (const P2f& corner : {P2f(0.85f, 0.85f), P2f(-0.85f, 0.85f), P2f(0.85f, -0.85f), P2f(-0.85f, -0.85f)})
        EXPECT_FALSE(Lit(Shot::k_Rotation, corner.x, corner.y)) << corner.x << "," << corner.y;
    // Facing (1, 0, 1), seen down z: 2 units high, 2 cos 45 = 1.41 wide, where it was placed.
    const Blob faced = Find(Shot::k_Oriented, -1.9f, 1.9f, -1.9f, 1.9f);
    EXPECT_NEAR((f32)faced.m_uWidest, 2.f * 0.7071f * 16.f, 1.5f);
    EXPECT_NEAR(faced.m_fCentreY, 0.f, 1.f / 16.f);
    EXPECT_TRUE(Lit(Shot::k_Oriented, 0.6f, 0.9f));
    EXPECT_FALSE(Lit(Shot::k_Oriented, 0.85f, 0.f));
    EXPECT_FALSE(Lit(Shot::k_Oriented, -0.85f, 0.f));
}

TEST_F(ParticleShot, RandomSizeAndSpeedDrawPerParticle)
{
    Draw();
    const f32 half = Shot::k_Spread / 2.f;
    std::vector<u32> widths;
    std::vector<f32> heights;
    // Plain, a thrown square stands at start + speed x its age within the life.
    const f32 age = std::fmod(Shot::k_Clock + Shot::k_ThrowLife, Shot::k_ThrowLife);
    const f32 plain = Shot::k_ThrowStart + Shot::k_ThrowSpeed * age;
    for (f32 dx : {-Shot::k_Spread, 0.f, Shot::k_Spread})
    {
        const Blob sized = Find(Shot::k_RandomSize, dx - half, dx + half, -1.f, 1.f);
        EXPECT_LE(sized.m_uWidest, 20u) << dx; // 1.2 units at most
        EXPECT_GE(sized.m_uWidest, 3u) << dx;  // 0.2 x 1.2 at least
        widths.push_back(sized.m_uWidest);
        const Blob thrown = Find(Shot::k_RandomSpeed, dx - 0.3f, dx + 0.3f, -1.95f, 1.95f);
        ASSERT_GT(thrown.m_uCount, 0u) << dx;
        EXPECT_LE(thrown.m_fCentreY, plain + 1.f / 16.f) << dx;
        EXPECT_GE(thrown.m_fCentreY, Shot::k_ThrowStart + 0.1f * (plain - Shot::k_ThrowStart) - 1.f / 16.f) << dx;
        heights.push_back(thrown.m_fCentreY);
    }
    EXPECT_GE(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()), 2u);
    EXPECT_GE(*std::max_element(heights.begin(), heights.end()) - *std::min_element(heights.begin(), heights.end()),
              0.25f);
}

TEST_F(ParticleShot, SlowdownDeathInfiniteProjectionConeAndAtlas)
{
    Draw();
    // The slowed square has covered speed x (a - a^2 / (2 life)).
    const f32 age = std::fmod(Shot::k_Clock + Shot::k_ThrowLife, Shot::k_ThrowLife);
    const Blob slowed = Find(Shot::k_Slowdown, -0.3f, 0.3f, -1.95f, 1.95f);
    ASSERT_GT(slowed.m_uCount, 0u);
    EXPECT_NEAR(slowed.m_fCentreY,
                Shot::k_ThrowStart + Shot::k_ThrowSpeed * (age - age * age / (2.f * Shot::k_ThrowLife)), 1.f / 16.f);
    // The dying square in its first life shows, the one past it is gone.
    EXPECT_EQ(At(Shot::k_Death, -1.f, 0.f), k_White);
    EXPECT_EQ(Find(Shot::k_Death, 0.3f, 1.9f, -1.9f, 1.9f).m_uCount, 0u);
    // Placed 40 units away from its cell, kept beside the camera.
    EXPECT_EQ(At(Shot::k_Infinite, 0.f, 0.f), k_White);
    // Along the cone's axis opaque, 0.25 off it by (cos 0.25 - cos 0.5) / (1 - cos 0.5), across gone.
    EXPECT_EQ(At(Shot::k_Cone, -1.3f, 0.f), k_White);
    const f32 ratio = (std::cos(0.25f) - std::cos(0.5f)) / (1.f - std::cos(0.5f));
    EXPECT_NEAR((f32)(At(Shot::k_Cone, 0.f, 0.f) & 0xFF), 255.f * ratio, 3.f);
    EXPECT_EQ(Find(Shot::k_Cone, 0.8f, 1.9f, -1.9f, 1.9f).m_uCount, 0u);
    // Square i of the atlas, born half a unit after square i - 1, shows tile floor(4 x its part of the life).
    const u32 tiles[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u};
    for (u32 i = 0; i < 4; ++i)
    {
        const f32 birth = -Shot::k_AtlasLife + Shot::k_AtlasLife * (f32)i / 4.f;
        const f32 part = std::fmod(Shot::k_Clock - birth, Shot::k_AtlasLife) / Shot::k_AtlasLife;
        EXPECT_EQ(At(Shot::k_Atlas, -1.5f + (f32)i, 0.f), tiles[(u32)(part * 4.f)]) << i;
    }
}
