// The terrain material: its keys under "Material/" and what a load forces, keeps and reloads;
// the editable material's atlases made dirty by a load and rebuilt once; the rock textures that
// keep their texture when a path names no file; and the combined detail texture, texel by texel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "TestSupport/tfStringTable.h"
#include "lndEditableMaterial.h"
#include "lndMaterial.h"
#include "lndTestTextures.h"
#include "mgEngineTestFixture.h"
#include "mpBaseVariable.h"
#include "mpPropertySet.h"

namespace
{
const char k_DefaultTexture[] = "Data/Gfx/Landscape/Textures/DefaultTexture.png";
const char k_DefaultDetail[] = "Data/Gfx/Landscape/Textures/DefaultDetail.dds";

class LndMaterial : public mgEngineTest
{
protected:
    LndMaterial() : mgEngineTest(u"LndMaterialTest") { tfEnsureStringTable(); }
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pMaterial = lndMaterialPtr(OX_NEW(2) lndMaterial);
        m_pMaterial->CreateResources();
    }
    void TearDown() override
    {
        m_pMaterial->Clear();
        m_pMaterial->ReleaseResources();
        m_pMaterial = lndMaterialPtr();
        for (const std::string& file : m_vFiles)
            std::remove(file.c_str());
        mgEngineTest::TearDown();
    }
    // A material file of that body below the materials folder; its name as a level gives it.
    std::string WriteMaterial(const std::string& body)
    {
        const std::string name = "LndMaterialTest_" + std::to_string(getpid());
        const std::string path = "Data/Gfx/Landscape/Materials/" + name + ".xml";
        FILE* out = std::fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, out);
        if (out)
        {
            const std::string text =
                "<?xml version=\"1.0\"?>\n<Material><Material>" + body + "</Material></Material>\n";
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
        m_vFiles.push_back(path);
        return name;
    }
    std::string TempFile(const std::string& stem)
    {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("LndMaterialTest_" + std::to_string(getpid()) + "_" + stem))
                .string();
        m_vFiles.push_back(path);
        return path;
    }

    lndMaterialPtr m_pMaterial;
    std::vector<std::string> m_vFiles;
};

TEST_F(LndMaterial, KeysAreRegisteredUnderMaterialInTheFilesOrder)
{
    mpPropertyTree set;
    m_pMaterial->RegisterProperties(set);
    // The first and last keys of each group, and one of layer 3 built from "Layer%02d/".
    for (const char* key :
         {"Material/Detail/0/Path", "Material/Detail/2/FarTiling", "Material/Detail/3/NearTiling",
          "Material/Rock/RockSlope", "Material/Rock/RockSlopeBlending", "Material/Detail/FarDistance",
          "Material/Detail/NearDistance", "Material/Layer03/Start", "Material/Layer03/Noise/MainMix",
          "Material/Layer04/Noise/Transition", "Material/Layer00/Texture/Tex03", "Material/Layer04/Texture/Tiling"})
        EXPECT_NE(nullptr, set.FindByPath(key)) << key;
    EXPECT_EQ(nullptr, set.FindByPath("Material/Layer05/Start"));
}

TEST_F(LndMaterial, ALoadForcesTheDistancesAndKeepsWhatTheFileDoesNotName)
{
    EXPECT_FLOAT_EQ(800.0f, m_pMaterial->GetFarDistance());
    EXPECT_FLOAT_EQ(400.0f, m_pMaterial->GetNearDistance());
    const std::string name = WriteMaterial("<Detail><FarDistance>100</FarDistance><NearDistance>50</NearDistance>"
                                           "<1><FarTiling>3.5</FarTiling></1></Detail>"
                                           "<Layer02><End>0.75</End><Noise><Mix34>0.25</Mix34></Noise></Layer02>"
                                           "<Rock><RockSlope>0.3</RockSlope></Rock>");
    m_pMaterial->Load(oxString(name.c_str()));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_FLOAT_EQ(3.31797f, m_pMaterial->GetFarDistance());
    EXPECT_FLOAT_EQ(0.0737f, m_pMaterial->GetNearDistance());
    // What the file names is read; the rest keeps its value.
    EXPECT_FLOAT_EQ(3.5f, m_pMaterial->GetDetailTexture(1).m_fFarTiling);
    EXPECT_FLOAT_EQ(0.5f, m_pMaterial->GetDetailTexture(1).m_fNearTiling);
    EXPECT_FLOAT_EQ(0.75f, m_pMaterial->GetLayer(2).m_fEnd);
    EXPECT_FLOAT_EQ(1.0f, m_pMaterial->GetLayer(2).m_fStart);
    EXPECT_FLOAT_EQ(0.25f, m_pMaterial->GetLayer(2).GetNoise().m_fMix34);
    EXPECT_FLOAT_EQ(0.3f, m_pMaterial->GetRockSlope());
    EXPECT_FLOAT_EQ(0.2f, m_pMaterial->GetRockSlopeBlending());
    EXPECT_STREQ(("Data/Gfx/Landscape/Materials/" + name + ".xml").c_str(), m_pMaterial->GetFileName().c_str());
    // A file naming no textures keeps the default in all 20 layer slots and the 4 detail ones.
    for (u32 layer = 0; layer < lndMaterial::E_LAYER_COUNT; ++layer)
        for (u32 slot = 0; slot < 4; ++slot)
            EXPECT_STREQ(k_DefaultTexture, m_pMaterial->GetLayer(layer).GetTextureSet().GetPath(slot).c_str())
                << layer << "/" << slot;
    for (u32 k = 0; k < 4; ++k)
    {
        EXPECT_STREQ(k_DefaultDetail, m_pMaterial->GetDetailTexture(k).GetPath().c_str()) << k;
        EXPECT_TRUE(m_pMaterial->GetDetailTexture(k).GetTexture()) << k;
        EXPECT_TRUE(m_pMaterial->GetRockTexture(k)) << k;
    }
}

TEST_F(LndMaterial, AnUnreadableOrRefusedFileIsAnErrorAndTheStepsAfterReadingStillRun)
{
    m_pMaterial->GetLayer(1).m_fTiling = 2.0f;
    struct Case
    {
        const char* name;
        const char* error; // null: refused by the confinement
    };
    const Case cases[] = {{"NoSuchMaterial", "failed to access file <Data/Gfx/Landscape/Materials/NoSuchMaterial.xml>"},
                          {"../../../Config/GlobalSettings", nullptr},
                          {"/etc/passwd", nullptr}};
    for (const Case& c : cases)
    {
        m_Log.Clear();
        m_pMaterial->Load(oxString(c.name));
        if (c.error)
        {
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, c.error)) << c.name;
            // The steps after reading ran: distances forced, layers dirty.
            EXPECT_FLOAT_EQ(3.31797f, m_pMaterial->GetFarDistance());
            EXPECT_TRUE(m_pMaterial->GetLayer(4).GetTextureSet().IsDirty(3));
        }
        else
        {
            EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LANDSCAPE")) << c.name;
            EXPECT_STREQ("Data/Gfx/Landscape/Materials/NoSuchMaterial.xml", m_pMaterial->GetFileName().c_str());
        }
        EXPECT_FLOAT_EQ(2.0f, m_pMaterial->GetLayer(1).m_fTiling) << c.name;
    }
}

TEST_F(LndMaterial, ALoadMakesTheAtlasesStaleUntilOneUpdate)
{
    lndEditableMaterial& editable = *m_pMaterial->GetEditableMaterial();
    EXPECT_EQ(m_pMaterial.Get(), editable.GetMaterial());
    EXPECT_FALSE(editable.GetAtlasTexture(0));
    editable.Update();
    ASSERT_TRUE(editable.IsUpToDate());
    // No path changes, still stale after each load; one update for two loads.
    const std::string name = WriteMaterial("");
    for (u32 i = 0; i < 2; ++i)
    {
        m_pMaterial->Load(oxString(name.c_str()));
        EXPECT_FALSE(editable.IsUpToDate()) << i;
    }
    const WrapperDx11::TexturePtr atlas = editable.GetAtlasTexture(2);
    editable.Update();
    EXPECT_TRUE(editable.IsUpToDate());
    EXPECT_EQ(atlas, editable.GetAtlasTexture(2));
    for (u32 layer = 0; layer < lndMaterial::E_LAYER_COUNT; ++layer)
        EXPECT_FALSE(m_pMaterial->GetLayer(layer).GetTextureSet().IsDirty(0)) << layer;
}

TEST_F(LndMaterial, AMissingLayerTextureGoesToTheAtlasAndTheRockSlotKeepsItsTexture)
{
    const std::string name = WriteMaterial("<Layer00><Texture><Tex01>Data/Gfx/Landscape/Textures/NoSuch.png</Tex01>"
                                           "</Texture></Layer00>");
    const WrapperDx11::TexturePtr rock = m_pMaterial->GetRockTexture(1);
    m_pMaterial->GetRockManager().LoadTexture(1, oxString(k_DefaultTexture));
    const WrapperDx11::TexturePtr loaded = m_pMaterial->GetRockTexture(1);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(rock);
    m_pMaterial->Load(oxString(name.c_str()));
    EXPECT_STREQ("Data/Gfx/Landscape/Textures/NoSuch.png", m_pMaterial->GetLayer(0).GetTextureSet().GetPath(1).c_str());
    EXPECT_EQ(loaded, m_pMaterial->GetRockTexture(1));
    // The atlas build takes the path (its flag is cleared) and keeps its tile.
    lndEditableMaterial& editable = *m_pMaterial->GetEditableMaterial();
    editable.Update();
    EXPECT_TRUE(editable.IsUpToDate());
    EXPECT_FALSE(m_pMaterial->GetLayer(0).GetTextureSet().IsDirty(1));
    // The change signal of layer 0 reaches the rock textures; of another layer it does not.
    m_pMaterial->GetLayer(3).GetTextureSet().SetPath(2, oxString(k_DefaultTexture));
    EXPECT_EQ(m_pMaterial->GetRockTexture(0), m_pMaterial->GetRockTexture(2));
    m_pMaterial->Clear();
    m_pMaterial->GetLayer(0).GetTextureSet().SetPath(2, oxString(k_DefaultTexture));
    EXPECT_TRUE(m_pMaterial->GetRockTexture(2));
    EXPECT_FALSE(m_pMaterial->GetRockTexture(0));
}

TEST_F(LndMaterial, TheDetailPathChangesOnlyWhenItDiffersWithoutCase)
{
    mpPropertyTree set;
    m_pMaterial->RegisterProperties(set);
    lndDetailTexture& detail = m_pMaterial->GetDetailTexture(0);
    const WrapperDx11::TexturePtr texture = detail.GetTexture();
    ASSERT_TRUE(texture);
    struct Case
    {
        const char* written;
        const char* stored;
    };
    const Case cases[] = {{"DATA/GFX/LANDSCAPE/TEXTURES/DEFAULTDETAIL.DDS", k_DefaultDetail},
                          {"Data/Gfx/Landscape/Textures/Other.dds", "Data/Gfx/Landscape/Textures/Other.dds"}};
    for (const Case& c : cases)
    {
        mpProperty* key = set.FindByPath("Material/Detail/0/Path");
        ASSERT_NE(nullptr, key);
        ASSERT_TRUE(key->GetRawVariable()->FromString(oxString(c.written))) << c.written;
        EXPECT_STREQ(c.stored, detail.GetPath().c_str()) << c.written;
        EXPECT_EQ(texture, detail.GetTexture()) << "writing the path loads nothing";
    }
    // A load of a missing file keeps texture and path; Clear empties both.
    detail.Load(oxString("Data/Gfx/Landscape/Textures/NoSuch.dds"));
    EXPECT_STREQ("Data/Gfx/Landscape/Textures/Other.dds", detail.GetPath().c_str());
    EXPECT_EQ(texture, detail.GetTexture());
    detail.Clear();
    EXPECT_TRUE(detail.GetPath().IsEmpty());
    EXPECT_FALSE(detail.GetTexture());
}

TEST_F(LndMaterial, TheCombinedDetailTextureHoldsTheRedOfEachDetailInItsChannels)
{
    // Before any load: 4 x 4 of grey 128, opaque.
    const WrapperDx11::TexturePtr initial = m_pMaterial->GetCombinedDetailTexture();
    ASSERT_TRUE(initial);
    EXPECT_EQ(4u, initial->GetWidth());
    EXPECT_EQ(4u, initial->GetHeight());
    EXPECT_TRUE(lndTestIsSolid(*initial, 128, 128, 128, 255));
    // Four solid details of different reds (their other channels must not leak in).
    const u8 reds[4] = {10, 80, 160, 240};
    for (u32 k = 0; k < 4; ++k)
    {
        const std::string path = TempFile("detail" + std::to_string(k) + ".dds");
        ASSERT_TRUE(lndTestWriteSolidDds(path, 16, reds[k], (u8)(200 - k), (u8)(5 + k), 77));
        m_pMaterial->GetDetailTexture(k).SetPath(oxString(path.c_str()));
    }
    ASSERT_TRUE(m_pMaterial->GetDetailManager().BuildCombined());
    const WrapperDx11::TexturePtr combined = m_pMaterial->GetCombinedDetailTexture();
    ASSERT_TRUE(combined);
    EXPECT_EQ(512u, combined->GetWidth());
    EXPECT_EQ(512u, combined->GetHeight());
    EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, combined->GetFormat());
    // Read as RGBA: R, G, B, A = the reds of details 0 to 3.
    EXPECT_TRUE(lndTestIsSolid(*combined, reds[0], reds[1], reds[2], reds[3]));
}
} // namespace
