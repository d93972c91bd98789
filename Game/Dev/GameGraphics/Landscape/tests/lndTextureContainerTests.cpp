// The terrain texture container: its solid textures, the texture block of the ".land" file
// read and written through a landscape, the quality level lowering the large textures and
// raising them again from the file (and keeping its level when the file is gone), the detail
// mask kept at 512, and the normal map of the heights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "TestSupport/tfStringTable.h"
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
} // namespace
