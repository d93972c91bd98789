// The terrain texture container: its solid textures, the texture block of the ".land" file
// read and written through a landscape, the quality level lowering the large textures and
// raising them again from the file (and keeping its level when the file is gone), the detail
// mask kept at 512, and the normal map of the heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestSupport/tfStringTable.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndTestLandFile.h"
#include "lndTestLandscape.h"
#include "lndTestShader.h"
#include "lndTestStreams.h"
#include "lndTestTextures.h"
#include "lndTextureContainer.h"
#include "mgEngineTestFixture.h"
#include "oxBuffer.h"
#include "oxFile.h"

namespace
{
class LndTextureContainer : public mgEngineTest
{
protected:
    LndTextureContainer() : mgEngineTest(u"LndTextureContainerTest") { tfEnsureStringTable(); }
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pWorld = std::make_unique<lndTestLandscape>();
        m_pWorld->m_pLandscape->SetShader(&m_Shader);
        m_pContainer = std::make_unique<lndTextureContainer>();
        m_pContainer->Init();
        m_pWorld->m_pLandscape->SetTexContainer(m_pContainer.get());
    }
    void TearDown() override
    {
        m_pWorld.reset();
        m_pContainer.reset();
        if (!m_sFile.empty())
            std::remove(m_sFile.c_str());
        mgEngineTest::TearDown();
    }
    lndLandscape& Land() { return *m_pWorld->m_pLandscape; }
    // The landscape written (with the container's textures) to a file of the landscape folder
    // and loaded back from it; the landscape's name.
    std::string SaveAndLoad()
    {
        const std::string name = "LndTextureContainerTest_" + std::to_string(getpid());
        m_sFile = "Data/Gfx/Landscape/" + name + ".land";
        m_sBytes = lndWritten([&](oxStreamIO& s) { return Land().Serialize(s); });
        WriteFile();
        EXPECT_TRUE(Land().Load(oxString(name.c_str())));
        return name;
    }
    void WriteFile()
    {
        FILE* out = std::fopen(m_sFile.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        std::fwrite(m_sBytes.data(), 1, m_sBytes.size(), out);
        std::fclose(out);
    }
    static WrapperDx11::TexturePtr Wide(u32 width, u8 red)
    {
        return lndTestTexture(width, 8, [red](u32, u32, u8* p) {
            p[0] = red;
            p[1] = 1;
            p[2] = 2;
            p[3] = 255;
        });
    }

    lndTestShader m_Shader;
    std::unique_ptr<lndTestLandscape> m_pWorld;
    std::unique_ptr<lndTextureContainer> m_pContainer;
    std::string m_sFile;
    std::string m_sBytes;
};

TEST_F(LndTextureContainer, InitMakesTheThreeSolidTextures)
{
    ASSERT_TRUE(m_pContainer->GetDiffuseTexture());
    ASSERT_TRUE(m_pContainer->GetNormalTexture());
    ASSERT_TRUE(m_pContainer->GetDetailMaskTexture());
    EXPECT_TRUE(lndTestIsSolid(*m_pContainer->GetDiffuseTexture(), 32, 232, 32, 255));
    EXPECT_TRUE(lndTestIsSolid(*m_pContainer->GetNormalTexture(), 128, 128, 128, 128));
    EXPECT_TRUE(lndTestIsSolid(*m_pContainer->GetDetailMaskTexture(), 128, 128, 128, 255));
    EXPECT_EQ(-1, m_pContainer->GetStreamPosition());
    m_pContainer->Release();
    EXPECT_FALSE(m_pContainer->GetDiffuseTexture());
    EXPECT_FALSE(m_pContainer->GetNormalTexture());
    EXPECT_FALSE(m_pContainer->GetDetailMaskTexture());
}

TEST_F(LndTextureContainer, ALevelDropsMipsOfTheLargeTexturesAndALowerOneReadsThemBack)
{
    m_pContainer->SetDiffuseTexture(Wide(2048, 90));
    m_pContainer->SetNormalTexture(Wide(1024, 91));
    m_pContainer->SetDetailMaskTexture(Wide(1024, 92));
    const std::string name = SaveAndLoad();
    EXPECT_GT(m_pContainer->GetStreamPosition(), 0);
    // The loaded mask is kept 512 wide whatever the level; the normal map is made from the map.
    EXPECT_EQ(512u, m_pContainer->GetDetailMaskTexture()->GetWidth());
    EXPECT_EQ(2048u, m_pContainer->GetDiffuseTexture()->GetWidth());
    struct Step
    {
        u8 target;
        u32 diffuseWidth;
    };
    const Step steps[] = {{2, 512}, {0, 2048}, {1, 1024}, {0, 2048}};
    for (const Step& step : steps)
    {
        m_pContainer->SetTargetLevel(step.target);
        m_pContainer->ApplyQuality(oxString(name.c_str()));
        EXPECT_EQ(step.target, m_pContainer->GetCurrentLevel());
        EXPECT_EQ(step.diffuseWidth, m_pContainer->GetDiffuseTexture()->GetWidth()) << (u32)step.target;
    }
    // Read back from the file: the diffuse's own texels, the stored normal before the
    // landscape made its own.
    const std::vector<u8> texels = lndTestTexels(*m_pContainer->GetDiffuseTexture());
    ASSERT_FALSE(texels.empty());
    EXPECT_EQ(90u, texels[0]);
    EXPECT_EQ(1024u, m_pContainer->GetNormalTexture()->GetWidth());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(LndTextureContainer, AFileThatCannotBeReopenedKeepsTheLevelSoTheNextChangeTriesAgain)
{
    m_pContainer->SetDiffuseTexture(Wide(2048, 90));
    const std::string name = SaveAndLoad();
    m_pContainer->SetTargetLevel(2);
    m_pContainer->ApplyQuality(oxString(name.c_str()));
    ASSERT_EQ(512u, m_pContainer->GetDiffuseTexture()->GetWidth());
    std::remove(m_sFile.c_str());
    m_Log.Clear();
    m_pContainer->SetTargetLevel(0);
    m_pContainer->ApplyQuality(oxString(name.c_str()));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "failed to open file <Data/Gfx/Landscape/" + name + ".land>"));
    EXPECT_EQ(2u, m_pContainer->GetCurrentLevel());
    EXPECT_EQ(512u, m_pContainer->GetDiffuseTexture()->GetWidth());
    // The file is back: the same request now raises the textures.
    WriteFile();
    m_pContainer->ApplyQuality(oxString(name.c_str()));
    EXPECT_EQ(0u, m_pContainer->GetCurrentLevel());
    EXPECT_EQ(2048u, m_pContainer->GetDiffuseTexture()->GetWidth());
}

TEST_F(LndTextureContainer, AReadAppliesTheCurrentLevelToTheNewTextures)
{
    m_pContainer->SetDiffuseTexture(Wide(2048, 90));
    const std::string name = SaveAndLoad();
    m_pContainer->SetTargetLevel(1);
    m_pContainer->ApplyQuality(oxString(name.c_str()));
    m_pContainer->SetTargetLevel(3);
    ASSERT_TRUE(Land().Load(oxString(name.c_str())));
    EXPECT_EQ(1u, m_pContainer->GetCurrentLevel());
    EXPECT_EQ(1u, m_pContainer->GetTargetLevel());
    EXPECT_EQ(1024u, m_pContainer->GetDiffuseTexture()->GetWidth());
}

TEST_F(LndTextureContainer, WithoutAFileLevelsChangeNoTextureAndOnlyRecordTheLevel)
{
    const WrapperDx11::TexturePtr diffuse = m_pContainer->GetDiffuseTexture();
    const WrapperDx11::TexturePtr normal = m_pContainer->GetNormalTexture();
    for (u8 target : {3, 0, 1})
    {
        m_pContainer->SetTargetLevel(target);
        m_pContainer->ApplyQuality(oxString("Anything"));
        EXPECT_EQ(target, m_pContainer->GetCurrentLevel());
        EXPECT_EQ(diffuse, m_pContainer->GetDiffuseTexture());
        EXPECT_EQ(4u, diffuse->GetWidth());
        EXPECT_EQ(normal, m_pContainer->GetNormalTexture());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(LndTextureContainer, TheTextureBlockRefusesATextureTheEngineCannotDecode)
{
    const WrapperDx11::TexturePtr diffuse = m_pContainer->GetDiffuseTexture();
    // A record of bytes that are no image, then two empty ones.
    oxBuffer garbage;
    const char junk[] = "not an image at all";
    garbage.Copy(junk, sizeof(junk));
    const std::string record = lndWritten([&](oxStreamIO& s) { return garbage.Serialize(s); });
    const std::string empty = lndTestSection(1, lndTestBytes().U32(0).m_s);
    {
        lndReadStream in(lndTestSection(1, record + empty + empty));
        EXPECT_FALSE(m_pContainer->Serialize(in));
    }
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "lndTextureContainer::Serialize: a texture of the texture block does not read"));
    EXPECT_EQ(diffuse, m_pContainer->GetDiffuseTexture());
    EXPECT_EQ(-1, m_pContainer->GetStreamPosition());
    // Three empty records keep the container's textures.
    {
        lndReadStream in(lndTestTextures());
        EXPECT_TRUE(m_pContainer->Serialize(in));
    }
    EXPECT_EQ(diffuse, m_pContainer->GetDiffuseTexture());
}

TEST_F(LndTextureContainer, TheNormalMapOfAFlatMapIsBlueAndAlpha127)
{
    lndHeightMap map;
    ASSERT_TRUE(map.GetFloatMap().Resize(16, 8));
    const WrapperDx11::SurfacePtr image = lndTextureContainer::s_BuildNormalImage(map);
    ASSERT_TRUE(image);
    EXPECT_EQ(16u, image->GetWidth());
    EXPECT_EQ(8u, image->GetHeight());
    EXPECT_TRUE(lndTestIsSolid(*image, 0, 0, 127, 127));
    ASSERT_TRUE(m_pContainer->BuildNormalMap(map));
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, m_pContainer->GetNormalTexture()->GetFormat());
    // A slope along x: the smoothed normal leans to -x, blue below 127, alpha stays 127.
    for (u32 j = 0; j < 8; ++j)
        for (u32 i = 0; i < 16; ++i)
            map.SetRawHeight((s32)i, (s32)j, (f32)i * map.GetCellSize().x / map.GetScale());
    const std::vector<u8> slope = lndTestTexels(*lndTextureContainer::s_BuildNormalImage(map));
    ASSERT_FALSE(slope.empty());
    const size_t inner = (4 * 16 + 8) * 4;
    const P3f n = map.GetSmoothNormal(8, 4);
    ASSERT_LT(n.x, -0.5f);
    EXPECT_EQ((u8)((n.x * 0.5f + 0.5f) * 255.0f), slope[inner + 2]);
    EXPECT_EQ(127u, slope[inner + 3]);
    // A height that is no number (a broken file's) gives a level texel where it reaches.
    map.SetRawHeight(8, 4, std::nanf(""));
    const std::vector<u8> broken = lndTestTexels(*lndTextureContainer::s_BuildNormalImage(map));
    ASSERT_FALSE(broken.empty());
    EXPECT_EQ(127u, broken[inner + 2]);
    EXPECT_EQ(127u, broken[inner + 3]);
}
// Every level of the built normal texture holds the normals of the level above, 2 x 2 averaged
// and made unit length again: rolling hills (each texel leaning another way) on a 64 x 32 map, every
// level decoded from its blocks against a chain made here from the level-0 image, within the
// blocks' rounding (blue has 5 bits, with thirds between the end points).
TEST_F(LndTextureContainer, EveryLevelOfTheNormalMapHoldsTheNormalsOfTheLevelAboveAveraged)
{
    lndHeightMap map;
    ASSERT_TRUE(map.GetFloatMap().Resize(64, 32));
    for (u32 j = 0; j < 32; ++j)
        for (u32 i = 0; i < 64; ++i)
            map.SetRawHeight((s32)i, (s32)j,
                             (std::sin((f32)i * 0.2f) * 2.0f + std::cos((f32)j * 0.25f) * 1.5f) * map.GetCellSize().x /
                                 map.GetScale());
    const WrapperDx11::SurfacePtr image = lndTextureContainer::s_BuildNormalImage(map);
    ASSERT_TRUE(image);
    ASSERT_TRUE(m_pContainer->BuildNormalMap(map));
    const WrapperDx11::TexturePtr& normal = m_pContainer->GetNormalTexture();
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, normal->GetFormat());
    ASSERT_EQ(7u, normal->GetMipLevels()) << "64 x 32 down to 1 x 1";
    // The expected chain: x and y decoded as the effect does, z completing them.
    struct N
    {
        f32 x, y, z;
    };
    auto decode = [](u8 b) { return (f32)b / 255.0f * 2.0f - 1.0f; };
    const std::vector<u8> top = lndTestTexels(*image);
    std::vector<N> level;
    for (size_t t = 0; t < top.size(); t += 4)
    {
        const f32 x = decode(top[t + 2]), y = decode(top[t + 3]);
        level.push_back({x, y, std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))});
    }
    u32 w = 64, h = 32;
    for (u32 mip = 0; mip < 7; ++mip)
    {
        SCOPED_TRACE("level " + std::to_string(mip));
        const std::vector<u8> texels = lndTestTexels(*normal, mip);
        // A level under 4 x 4 comes back in a block of 4 x 4.
        const u32 pitch = std::max(w, 4u);
        ASSERT_GE(texels.size(), (size_t)pitch * std::max(h, 4u) * 4);
        // A block's texels take one of four blues between two 5-bit ends and one of eight alphas
        // between two 8-bit ends: each lies within a sixth (a fourteenth) of the block's span of
        // that component from the expected one, plus the ends' rounding.
        f32 over = -1.0f, lean = 0.0f;
        for (u32 by = 0; by < h; by += 4)
            for (u32 bx = 0; bx < w; bx += 4)
            {
                f32 lo[2] = {2.0f, 2.0f}, hi[2] = {-2.0f, -2.0f};
                for (u32 y = by; y < std::min(by + 4, h); ++y)
                    for (u32 x = bx; x < std::min(bx + 4, w); ++x)
                    {
                        const N& e = level[(size_t)y * w + x];
                        lo[0] = std::min(lo[0], e.x), hi[0] = std::max(hi[0], e.x);
                        lo[1] = std::min(lo[1], e.y), hi[1] = std::max(hi[1], e.y);
                    }
                const f32 bound[2] = {(hi[0] - lo[0]) / 6.0f + 0.05f, (hi[1] - lo[1]) / 14.0f + 0.02f};
                for (u32 y = by; y < std::min(by + 4, h); ++y)
                    for (u32 x = bx; x < std::min(bx + 4, w); ++x)
                    {
                        const u8* t = &texels[((size_t)y * pitch + x) * 4];
                        const N& e = level[(size_t)y * w + x];
                        over = std::max(over, std::fabs(decode(t[2]) - e.x) - bound[0]);
                        over = std::max(over, std::fabs(decode(t[3]) - e.y) - bound[1]);
                        lean = std::max(lean, std::fabs(e.x) + std::fabs(e.y));
                    }
            }
        EXPECT_LE(over, 0.0f);
        if (mip < 4)
        {
            EXPECT_GT(lean, 0.1f) << "the hills still lean at this level";
        }
        if (mip + 1 == 7)
            break;
        const u32 nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
        std::vector<N> below;
        for (u32 y = 0; y < nh; ++y)
            for (u32 x = 0; x < nw; ++x)
            {
                N m{0.0f, 0.0f, 0.0f};
                for (u32 k = 0; k < 4; ++k)
                {
                    const N& a = level[(size_t)std::min(2 * y + k / 2, h - 1) * w + std::min(2 * x + k % 2, w - 1)];
                    m = {m.x + a.x, m.y + a.y, m.z + a.z};
                }
                const f32 length = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
                below.push_back({m.x / length, m.y / length, m.z / length});
            }
        level = std::move(below);
        w = nw;
        h = nh;
    }
}
} // namespace
