// The map generator over the terrain shader: the four arguments Init checks, the size and
// format of the underwater map, the square maps it is limited to (reported once a map by the
// landscape), the failed mapping of its height texture, and (on the GL back end) the depth each
// texel holds, whatever render mode was set before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Effect.h"
#include "Shader.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "Texture.h"
#include "ggShaderSettings.h"
#include "lndEditableMaterial.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndMapGenerator.h"
#include "lndMaterial.h"
#include "lndRenderSettings.h"
#include "lndShader.h"
#include "lndTestLandscape.h"
#include "lndTestTextures.h"
#include "lndTextureContainer.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "tfD3D11Control.h"

namespace
{
// What a generator needs, made once the engine runs and gone before it stops: the terrain
// shader ("Landscape") with its material, container and render settings, and a height map.
struct lndGeneratorRig
{
    // The shader's Init comes last because the container, height map, offset and settings are
    // handed to it beforehand. The water state may be filled in after SetShaderSettings, which is
    // given the address of m_Shading.
    lndGeneratorRig()
    {
        m_pMaterial->CreateResources();
        m_Container.Init();
        m_Settings.SetShaderSettings(&m_Shading);
        m_Shading.m_pWater = ggWaterStatePtr(OX_NEW(2) ggWaterState);
        m_Shader.SetTexContainer(&m_Container);
        m_Shader.SetHeightMap(&m_Map);
        m_Shader.SetLodSettings(&m_fOffset);
        m_Shader.Init(m_pMaterial.Get(), m_pMaterial->GetEditableMaterial(), &m_Settings);
    }
    ~lndGeneratorRig()
    {
        // Taken down in the reverse order: the shader goes first, as it was given the container
        // and the material, and the material's textures are cleared before its resources.
        m_Shader.Release();
        m_Container.Release();
        m_pMaterial->Clear();
        m_pMaterial->ReleaseResources();
    }
    // Makes a new generator on each call, so no state passes from one case to the next. It is
    // given addresses inside the rig and must not be used once the rig is gone.
    lndMapGeneratorPtr Generator()
    {
        lndMapGeneratorPtr generator(OX_NEW(2) lndMapGenerator);
        generator->Init(&m_Shader, m_pMaterial->GetEditableMaterial(), m_pMaterial.Get(), &m_Map.GetFloatMap());
        return generator;
    }
    // The scale the effect multiplies the samples by, as the shared world size gives it.
    void SetScale(f32 scale)
    {
        // The scale is set in two places that must agree: on the height map, and as the third
        // component of the effect's WorldSize, which the drawing uses.
        m_Map.SetScale(scale);
        const P4f size(4096.0f, 4096.0f, scale, 0.0f);
        m_Shader.GetEffect()->SetVector("WorldSize", size);
    }

    lndMaterialPtr m_pMaterial{OX_NEW(2) lndMaterial};
    lndTextureContainer m_Container;
    ggShaderSettings m_Shading;
    lndRenderSettings m_Settings;
    lndHeightMap m_Map;
    f32 m_fOffset = 0.0f;
    // Declared last and so destroyed first, while the members whose addresses it was given still
    // exist.
    lndShader m_Shader;
};

class LndMapGenerator : public mgEngineTest
{
protected:
    LndMapGenerator() : mgEngineTest(u"LndMapGeneratorTest") { tfEnsureStringTable(); }
    void SetUp() override
    {
        mgEngineTest::SetUp();
        // Made after the base SetUp, since the rig's constructor already creates textures and an
        // effect.
        m_pRig = std::make_unique<lndGeneratorRig>();
        ASSERT_TRUE(m_pRig->m_Shader.GetEffect()) << "Data/Shader/Landscape.fx compiles";
        // Removes what building the rig logged, so the tests count only their own messages.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The rig must go before the base TearDown; left to the fixture's destructor, it would
        // release its resources after the engine had stopped.
        m_pRig.reset();
        mgEngineTest::TearDown();
    }
    std::unique_ptr<lndGeneratorRig> m_pRig;
};

TEST_F(LndMapGenerator, InitChecksItsFourArgumentsInOrder)
{
    lndMapGeneratorPtr generator(OX_NEW(2) lndMapGenerator);
    generator->Init(nullptr, nullptr, nullptr, nullptr);
    std::vector<std::string> conditions;
    // CountIf serves here as a loop over the records: its count is ignored and the lambda collects
    // the conditions. The whole list is compared, so a fifth report would fail the test.
    m_Log.CountIf([&](const tfRecordingLog::Record& r) {
        EXPECT_EQ("CORE", r.m_sModule);
        conditions.push_back(r.m_sCondition);
        return true;
    });
    EXPECT_EQ((std::vector<std::string>{"_pShader", "_pMaterial", "_pEditableMaterial", "_pFloatMap"}), conditions);
    // Starts with a texture in place, so the null found afterwards shows that a refused Generate
    // empties its output.
    WrapperDx11::TexturePtr out = WrapperDx11::Texture::s_Create();
    EXPECT_FALSE(generator->Generate(out, 0.0f));
    EXPECT_EQ(nullptr, out.get());
}

TEST_F(LndMapGenerator, SquareMapGivesAnEightBitMapOfItsSideOthersAreRefused)
{
    struct Case
    {
        u32 width, height;
        bool made;
    };
    for (const Case& c : {Case{1024, 1024, true}, Case{512, 256, false}, Case{256, 512, false}})
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ASSERT_TRUE(m_pRig->m_Map.GetFloatMap().Resize(c.width, c.height));
        // Both logs are cleared after the resize, so the counts below belong to this case's
        // Generate alone.
        m_Log.Clear();
        tfD3D11ClearCallLog();
        WrapperDx11::TexturePtr out;
        EXPECT_EQ(c.made, m_pRig->Generator()->Generate(out, 5.0f));
        if (c.made)
        {
            ASSERT_TRUE(out);
            EXPECT_EQ(c.width, out->GetWidth());
            // The height is compared with the width on purpose: the output is square, with the
            // side of the map.
            EXPECT_EQ(c.width, out->GetHeight());
            EXPECT_EQ(DXGI_FORMAT_R8_UNORM, out->GetFormat());
            EXPECT_EQ(1u, out->GetMipLevels());
            EXPECT_EQ(1u, tfD3D11CountCalls("Draw")) << "one full-screen triangle";
            EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
        }
        else
        {
            EXPECT_EQ(nullptr, out.get());
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
            EXPECT_EQ(0u, tfD3D11CountCalls("Draw"));
            // The refusal comes before the height texture is mapped, so an oblong map costs no
            // copy.
            EXPECT_EQ(0u, tfD3D11CountCalls("Map")) << "no sample of the map is read";
        }
    }
}

TEST_F(LndMapGenerator, FailedMappingOfTheHeightTextureIsReportedAndDrawsAnyway)
{
    ASSERT_TRUE(m_pRig->m_Map.GetFloatMap().Resize(8, 8));
    // Every Map call fails from here until S_OK is set again, straight after the draw, so that
    // later mappings work as usual.
    tfD3D11SetCallFails("Map", E_FAIL);
    tfD3D11ClearCallLog();
    const f32 whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_pRig->Generator()->RenderRect(whole, 8, 1.0f);
    tfD3D11SetCallFails("Map", S_OK);
    const tfRecordingLog::Record* report = m_Log.FindIf([](const tfRecordingLog::Record& r) {
        // The condition is recorded as text after macro expansion: this is what SUCCEEDED(hRet)
        // becomes.
        return r.m_iType == oxLogType_ASSERT && r.m_sCondition == "(((HRESULT)(hRet)) >= 0)";
    });
    ASSERT_NE(nullptr, report);
    EXPECT_EQ("CORE", report->m_sModule);
    // 80004005 is E_FAIL in hexadecimal, the result forced on Map above.
    EXPECT_EQ("hr code: 80004005\nmgDevCtx()->GetDX11DeviceContext()->Map(pHeightTex->GetResource(), 0, "
              "D3D11_MAP_WRITE_DISCARD, 0, &mappedResource)\"Error locking resource\"",
              report->m_sText);
    EXPECT_EQ(0u, tfD3D11CountCalls("Unmap")) << "nothing was mapped, nothing copied";
    EXPECT_EQ(1u, tfD3D11CountCalls("Draw"));
}

TEST_F(LndMapGenerator, LandscapeReportsARefusedMapOnceUntilItsHeightsChange)
{
    lndTestLandscape world;
    lndLandscape& landscape = *world.m_pLandscape;
    landscape.SetShader(&m_pRig->m_Shader);
    landscape.SetTexContainer(&m_pRig->m_Container);
    // Puts a new map of the given size into the landscape and announces it. The announcement is
    // what allows a refused map to be reported again. The lambda must return void, because
    // ASSERT_TRUE leaves it with a plain return.
    const auto heights = [&](u32 width, u32 height) {
        lndHeightMap map;
        ASSERT_TRUE(map.GetFloatMap().Resize(width, height));
        ASSERT_TRUE(landscape.GetFullMap()->CopyFrom(map));
        landscape.OnHeightMapChanged();
    };
    heights(512, 256);
    m_Log.Clear();
    WrapperDx11::TexturePtr out;
    // The first call reports the 512 x 256 map; the other two are refused silently but still
    // return false.
    for (u32 frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(landscape.GenerateMap(out, 1.0f)) << "frame " << frame;
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << "one Error for the map, not one a frame";
    heights(256, 256);
    EXPECT_TRUE(landscape.GenerateMap(out, 1.0f)) << "a new map is generated again";
    ASSERT_TRUE(out);
    EXPECT_EQ(256u, out->GetWidth());
}

class LndMapGeneratorPixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    LndMapGeneratorPixels() : mgGlPixelTestOn<mgEngineTest>(u"LndMapGeneratorPixelsTest", 32, 32) {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        // A skip in the base SetUp leaves only that function, so it has to be checked here, or the
        // rig would be built without a GL back end.
        if (IsSkipped())
            return;
        m_pRig = std::make_unique<lndGeneratorRig>();
        ASSERT_TRUE(m_pRig->m_Shader.GetEffect());
    }
    void TearDown() override
    {
        // After a skip the pointer is empty and the reset does nothing.
        m_pRig.reset();
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    std::unique_ptr<lndGeneratorRig> m_pRig;
};

TEST_F(LndMapGeneratorPixels, EachTexelIsTheDepthOfItsSampleBelowTheWaterInTenthsOfAMetre)
{
    // 4 x 4 samples from -2 m to 29.2 m at scale 10 under water at 12 m: from 14 m deep to dry.
    const f32 water = 12.0f, scale = 10.0f;
    ASSERT_TRUE(m_pRig->m_Map.GetFloatMap().Resize(4, 4));
    // Sample (0, 0) is -2 and sample (3, 3) is -2 + 9.3 + 21.9 = 29.2.
    auto metres = [](u32 i, u32 j) { return -2.0f + 3.1f * (f32)i + 7.3f * (f32)j; };
    for (u32 j = 0; j < 4; ++j)
        for (u32 i = 0; i < 4; ++i)
            m_pRig->m_Map.SetRawHeight((s32)i, (s32)j, metres(i, j) / scale);
    m_pRig->SetScale(scale);
    // Generate has to choose mode 2 itself: starting from 5 shows that an earlier mode does not
    // reach the drawing.
    for (s32 before : {2, 5})
    {
        SCOPED_TRACE(testing::Message() << "render mode " << before << " before");
        lndMapGeneratorPtr generator = m_pRig->Generator();
        generator->SetRenderMode(before);
        WrapperDx11::TexturePtr out;
        ASSERT_TRUE(generator->Generate(out, water));
        EXPECT_EQ(2, generator->GetRenderMode());
        const std::vector<u8> texels = lndTestTexels(*out);
        // The texels are read back as four bytes each although the map has one channel, hence 64
        // bytes and the factor 4 in the index below.
        ASSERT_EQ(4u * 4u * 4u, texels.size());
        for (u32 j = 0; j < 4; ++j)
            for (u32 i = 0; i < 4; ++i)
            {
                // One step is 0.1 m and 255 steps are 25.5 m. Sample (0, 0) lies 14 m under water:
                // 14 / 25.5 * 255 = 140. Sample (3, 3) is above the water and is limited to 0.
                const f32 depth = std::clamp((water - metres(i, j)) / 25.5f, 0.0f, 1.0f);
                EXPECT_NEAR(depth * 255.0f, (f32)texels[(j * 4 + i) * 4], 1.0f) << "sample " << i << "," << j;
            }
    }
}
} // namespace
