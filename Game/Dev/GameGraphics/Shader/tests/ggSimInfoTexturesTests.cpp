// The simulation overlays' textures: what the two parameter rows write before and after the
// display hands its textures over, what a lost device takes, and the two shipped gradients.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "Effect.h"
#include "Surface.h"
#include "ggShaderTestFixture.h"
#include "ggSimInfoTextures.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxMem.h"

using namespace WrapperDx11;
using namespace ShaderDx11;

namespace
{
class SimInfoTexturesTest : public ggShaderTest
{
protected:
    SimInfoTexturesTest() : ggShaderTest(u"SimInfoTexturesTest") {}
    // Runs after the base set-up, which creates the settings that the state is put on.
    void SetUp() override
    {
        ggShaderTest::SetUp();
        // The shadow rows of the test effect need a state.
        m_pSettings->SetShadowState(ggShadowStatePtr(OX_NEW(25) ggShadowState()));
    }
    // The four bytes of a texel as they lie in memory (R, G, B, A for format 28).
    static std::array<u8, 4> Bytes(mgColor colour)
    {
        std::array<u8, 4> bytes;
        // Copying the bytes checks the channel order in memory, which a comparison of two mgColor
        // values would hide.
        std::memcpy(bytes.data(), &colour, 4);
        return bytes;
    }
    ggSimInfoTextures& Textures() { return *m_pSettings->m_pSimInfoTextures; }
    // Four texels high with a single mip level; the width is left open because the game-layer row
    // hands it to the shader.
    TexturePtr LayerTexture(u32 width)
    {
        return m_pEngine->GetTextureCtrl()->CreateTexture(oxString("layers"), width, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 1,
                                                          false);
    }
};
} // namespace

TEST_F(SimInfoTexturesTest, TheGameLayerRowWritesThePlacementOnlyWithATexture)
{
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    ggSimInfoTextures& textures = Textures();
    // A 4096 x 3000 scene and a layer box from (-500, -200) to (1500, 600).
    textures.PlaceLayer(-500.f, -200.f, 1500.f, 600.f, 4096.f, 3000.f);
    // Marking with -7 tells a written zero from a buffer that was never touched, so the zeros
    // expected below prove that the row writes them while there is no texture.
    const f32 mark[3] = {-7.f, -7.f, -7.f};
    // Sizes are in bytes: 12 for the three floats, 8 for the two.
    Variable(effect, "DimensionParams")->SetRawValue(mark, 0, 12);
    Variable(effect, "DimensionParams2")->SetRawValue(mark, 0, 8);
    shader.ApplyParams(nullptr, false);
    EXPECT_EQ((std::vector<f32>{0.f, 0.f, 0.f}), Floats(effect, "DimensionParams", 3)) << "no texture yet";
    EXPECT_EQ((std::vector<f32>{0.f, 0.f}), Floats(effect, "DimensionParams2", 2));
    EXPECT_EQ(nullptr, Bound(effect, "GameLayersTex"));

    const TexturePtr layers = LayerTexture(1024);
    ASSERT_TRUE(layers && layers->GetResource());
    textures.SetGameLayerTexture(layers);
    shader.ApplyParams(nullptr, false);
    // 4096 is the longer side of the scene, 2000 the longer side of the layer box (from -500 to
    // 1500) and 1024 the texture's width. The placement was set before the texture and must have
    // been kept until now.
    EXPECT_EQ((std::vector<f32>{4096.f, 2000.f, 1024.f}), Floats(effect, "DimensionParams", 3));
    // The centre of the box: (-500 + 1500) / 2 = 500 and (-200 + 600) / 2 = 200.
    EXPECT_EQ((std::vector<f32>{500.f, 200.f}), Floats(effect, "DimensionParams2", 2));
    EXPECT_EQ(layers->GetShaderResourceView(), Bound(effect, "GameLayersTex"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(SimInfoTexturesTest, ALostDeviceUnbindsTheTwoLayerTexturesAndKeepsTheGradient)
{
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    ggSimInfoTextures& textures = Textures();
    textures.SetGameLayerTexture(LayerTexture(64));
    textures.SetSimInfoTexture(Colour(40));
    // Binds both layer textures and, as a side effect, loads the gradients, since nothing in this
    // test asks for them.
    shader.ApplyParams(nullptr, false);
    const TexturePtr gradient = textures.GetCurrentGradient();
    ASSERT_TRUE(gradient) << "loaded by the first sim-info parameter set";
    ASSERT_NE(nullptr, Bound(effect, "GameLayersTex"));
    ASSERT_NE(nullptr, Bound(effect, "SimInfosTex"));

    m_pEngine->OnLostDevice();
    // The effect holds its bindings until parameters are applied again, so the loss only shows in
    // the shader after this call.
    shader.ApplyParams(nullptr, false);
    EXPECT_EQ(nullptr, Bound(effect, "GameLayersTex"));
    EXPECT_EQ(nullptr, Bound(effect, "SimInfosTex"));
    // Without the texture the row falls back to zeros, the same as before any texture was set.
    EXPECT_EQ((std::vector<f32>{0.f, 0.f, 0.f}), Floats(effect, "DimensionParams", 3));
    // The gradient must be the same object and not a reloaded copy; its view is therefore still
    // the one bound.
    EXPECT_EQ(gradient, textures.GetCurrentGradient());
    EXPECT_EQ(gradient->GetShaderResourceView(), Bound(effect, "SimInfosGradientTex"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(SimInfoTexturesTest, TheGradientChoiceSelectsWhatTheSimInfoRowBinds)
{
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    ggSimInfoTextures& textures = Textures();
    EXPECT_FALSE(textures.GetCurrentGradient()) << "nothing loaded at creation";
    // Choosing a gradient loads both of them, so each getter has a texture from here on, whichever
    // was chosen.
    textures.SetGradient(false);
    const TexturePtr staticLayers = textures.GetStaticLayerGradient();
    const TexturePtr simInfo = textures.GetSimInfoGradient();
    ASSERT_TRUE(staticLayers && simInfo);
    struct Row
    {
        bool m_bSimInfo;
        TexturePtr m_pExpected;
    };
    // The choice goes there and back, which shows that neither gradient sticks once it was
    // selected.
    const Row rows[] = {{false, staticLayers}, {true, simInfo}, {false, staticLayers}};
    for (const Row& row : rows)
    {
        textures.SetGradient(row.m_bSimInfo);
        // SetGradient only changes the choice; the binding follows when the parameters are
        // applied.
        shader.ApplyParams(nullptr, false);
        EXPECT_EQ(row.m_pExpected->GetShaderResourceView(), Bound(effect, "SimInfosGradientTex")) << row.m_bSimInfo;
    }
    // Comparing with the pointer taken before the switches proves that changing the choice does
    // not load the file again.
    EXPECT_EQ(simInfo, textures.GetSimInfoGradient()) << "loaded once";
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(SimInfoTexturesTest, TheShippedGradientsHaveTheirFormatsAndTexels)
{
    ggSimInfoTextures& textures = Textures();
    // Loading explicitly needs no shader and no parameter set, and leaves the sim-info gradient
    // current.
    textures.LoadGradients();
    const TexturePtr simInfo = textures.GetSimInfoGradient();
    ASSERT_TRUE(simInfo && simInfo->GetResource());
    // BC3 is block compressed, so this gradient is checked by format and width only; the
    // uncompressed one below is read texel by texel.
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, simInfo->GetFormat());
    EXPECT_EQ(256u, simInfo->GetWidth());
    EXPECT_EQ(simInfo, textures.GetCurrentGradient()) << "the sim-info gradient is current after loading";

    const TexturePtr staticLayers = textures.GetStaticLayerGradient();
    ASSERT_TRUE(staticLayers && staticLayers->GetResource());
    EXPECT_EQ(256u, staticLayers->GetWidth());
    EXPECT_EQ(4u, staticLayers->GetHeight());
    SurfacePtr texels = staticLayers->ExtractMipLevel(0);
    ASSERT_TRUE(texels);
    texels->BeginUpdate();
    // Transparent blue at the low end, opaque light blue at the high end, every row the same.
    ASSERT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, staticLayers->GetFormat());
    // The low end keeps its blue while alpha is 0; only the opacity hides it.
    EXPECT_EQ((std::array<u8, 4>{40, 90, 255, 0}), Bytes(texels->GetPixel(0, 0)));
    // The opposite corner, column 255 of row 3, covers the last texel of the last row.
    EXPECT_EQ((std::array<u8, 4>{160, 220, 255, 255}), Bytes(texels->GetPixel(255, 3)));
    // A column in the middle is compared between two rows, without fixing its value.
    EXPECT_EQ(texels->GetPixel(128, 0), texels->GetPixel(128, 2));
    texels->EndUpdate();
}
