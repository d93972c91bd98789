// The shared shading record: what a fresh record gives the shaders, its default texture read
// back texel by texel, and what a lost device takes from it and leaves.
#include <gtest/gtest.h>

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
class ShaderSettingsTest : public ggShaderTest
{
protected:
    ShaderSettingsTest() : ggShaderTest(u"ShaderSettingsTest") {}
};
} // namespace

TEST_F(ShaderSettingsTest, AFreshRecordGivesItsCreationValues)
{
    // AllParams declares the shadow parameters too, and these read a shadow state, so one is set
    // before anything is applied.
    m_pSettings->SetShadowState(ggShadowStatePtr(OX_NEW(25) ggShadowState()));
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    const FloatRow rows[] = {
        {"WorldSize", {10615.f, 10615.f, 1800.f, 0.f}},
        {"IsNight", {0.f}},
        {"AmbientMultiplier", {1.f}},
        {"PlanetIconScale", {1.f}},
        {"SelfIllumFactor", {0.f}},
        {"ReflCubeLerp", {0.f}},
        {"GameTime", {0.f}},
        {"SunColor", {1.f, 1.f, 1.f, 1.f}},
        {"SunDir", {0.f, 0.f, 1.f}},
        {"ScatteringSunDir", {0.f, 0.f, 1.f}},
    };
    // Every variable marked first, so that a value equal to the buffer's zero still shows a write.
    const f32 mark[4] = {-7.f, -7.f, -7.f, -7.f};
    // The size is in bytes, four for each expected float: 16 for WorldSize, 4 for IsNight.
    for (const FloatRow& row : rows)
        Variable(effect, row.m_szName)->SetRawValue(mark, 0, 4 * (u32)row.m_vExpected.size());
    sgRenderContext context;
    context.m_uPassNumber = 1;
    shader.ApplyParams(&context, false);
    ExpectFloats(effect, rows);
    // No assert may be logged, so a parameter that misses its variable or its source fails the
    // test even when the listed values are right.
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(ShaderSettingsTest, TheDefaultTextureIsFourByFourOpaqueWhite)
{
    TexturePtr texture = m_pSettings->GetDefaultTexture();
    ASSERT_TRUE(texture && texture->GetResource());
    EXPECT_EQ(4u, texture->GetWidth());
    EXPECT_EQ(4u, texture->GetHeight());
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, texture->GetFormat());
    SurfacePtr texels = texture->ExtractMipLevel(0);
    ASSERT_TRUE(texels);
    // Texels are read between BeginUpdate and EndUpdate.
    texels->BeginUpdate();
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x)
            EXPECT_EQ(mgColor(255, 255, 255, 255), texels->GetPixel(x, y)) << "texel " << x << ", " << y;
    texels->EndUpdate();
    // "OccTex" without a material map of its own binds it.
    Shader& shader = AllParams();
    // A null render context is accepted here; the texture binding does not depend on an object
    // being drawn.
    shader.ApplyParams(nullptr, false);
    EXPECT_EQ(texture->GetShaderResourceView(), Bound(shader.GetEffect(), "OccTex"));
}

TEST_F(ShaderSettingsTest, ALostDeviceEmptiesTheTreeCubesAndKeepsTheDefaultTexture)
{
    ASSERT_TRUE(m_pSettings->IsConnectedToLostDevice());
    // Held across the device loss, so that the check at the end compares identity: the very same
    // texture must remain, not a new white one.
    const TexturePtr white = m_pSettings->GetDefaultTexture();
    // Each texture gets its own grey value, which keeps the views distinct when bindings are
    // compared.
    m_pSettings->m_pDiffuseCube = Colour(20);
    m_pSettings->m_pAmbientTreesCube = Colour(21);
    ggSimInfoTextures& layers = *m_pSettings->m_pSimInfoTextures;
    layers.SetSimInfoTexture(Colour(22));
    m_pSettings->SetShadowState(ggShadowStatePtr(OX_NEW(25) ggShadowState()));
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    // This first application binds the cubes and the overlay textures and makes the gradient
    // current, so there is something to lose or keep afterwards.
    shader.ApplyParams(nullptr, false);
    // The local reference outlives the record's own, so the view can still be compared with the
    // effect's binding once the record has dropped the cube.
    const TexturePtr diffuse = m_pSettings->GetDiffuseCube();
    ASSERT_EQ(diffuse->GetShaderResourceView(), Bound(effect, "DiffCubeTex"));
    const TexturePtr gradient = layers.GetCurrentGradient();
    ASSERT_TRUE(gradient);

    // Calling the handler raises the signal directly; the record answers because Init connected
    // it.
    m_pEngine->OnLostDevice();
    EXPECT_FALSE(m_pSettings->GetDiffuseCube());
    EXPECT_FALSE(m_pSettings->GetAmbientTreesCube());
    EXPECT_FALSE(layers.GetSimInfoTexture()) << "the sim-info textures were told";
    EXPECT_EQ(gradient, layers.GetCurrentGradient()) << "the gradients survive";
    EXPECT_EQ(white, m_pSettings->GetDefaultTexture());
    // Until the next cube refresh: "DiffCubeTex" keeps its binding, the trees' cube is unbound,
    // and the gradient stays bound.
    shader.ApplyParams(nullptr, false);
    // An empty diffuse cube leaves the variable as it was, whereas an empty trees' cube writes a
    // null view. The two are handled differently, and a change that treats them alike breaks one
    // of these checks.
    EXPECT_EQ(diffuse->GetShaderResourceView(), Bound(effect, "DiffCubeTex"));
    EXPECT_EQ(nullptr, Bound(effect, "AmbientTreesCubeTex"));
    EXPECT_EQ(nullptr, Bound(effect, "SimInfosTex"));
    EXPECT_EQ(gradient->GetShaderResourceView(), Bound(effect, "SimInfosGradientTex"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(ShaderSettingsTest, InitConnectsOnceAndARecordGoneIsNoLongerCalled)
{
    ggShaderSettingsPtr settings(OX_NEW(25) ggShaderSettings());
    EXPECT_FALSE(settings->IsConnectedToLostDevice()) << "not connected at creation";
    ASSERT_TRUE(settings->Init());
    // The repeated Init must succeed as well, and is expected to leave the existing connection
    // alone.
    ASSERT_TRUE(settings->Init());
    EXPECT_TRUE(settings->IsConnectedToLostDevice());
    settings->m_pDiffuseCube = Colour(30);
    m_pEngine->OnLostDevice();
    EXPECT_FALSE(settings->m_pDiffuseCube);
    // A second Init made no second connection: the released record's one connection goes with
    // it, and the signal reaches only the live record.
    settings = nullptr;
    // A new record starts unconnected, so it needs its own Init before the signal can reach it.
    // Its cube being emptied shows that the signal still works after the first record went.
    ggShaderSettingsPtr other(OX_NEW(25) ggShaderSettings());
    ASSERT_TRUE(other->Init());
    other->m_pDiffuseCube = Colour(31);
    m_pEngine->OnLostDevice();
    EXPECT_FALSE(other->m_pDiffuseCube);
}

TEST_F(ShaderSettingsTest, AccessorsHandOutTheRecordsTheParametersRead)
{
    // The shadow manager hands its state over through the accessor; the parameters read it.
    ggShadowStatePtr shadow(OX_NEW(25) ggShadowState());
    m_pSettings->SetShadowState(shadow);
    // Handing out the same object matters: the writes further down go through the accessors and
    // must be seen by the parameters without being set again.
    EXPECT_EQ(shadow, m_pSettings->GetShadowState());
    EXPECT_EQ(m_pSettings->m_pSunLight, m_pSettings->GetSunLight());
    EXPECT_EQ(m_pSettings->m_pWater, m_pSettings->GetWaterState());
    EXPECT_EQ(m_pSettings->m_pScattering, m_pSettings->GetScatteringSettings());
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    struct Row
    {
        u32 m_uSize;
        f32 m_fTexel;
    };
    // The texel size is one over the map size, and a size of 0 gives 0 instead of a division by
    // zero.
    const Row rows[] = {{2048, 1.f / 2048.f}, {1, 1.f}, {0, 0.f}};
    for (const Row& row : rows)
    {
        // Only the state's field changes and SetShadowState is not called again, so the parameter
        // has to read the size at every application.
        m_pSettings->GetShadowState()->m_uMapSize = row.m_uSize;
        shader.ApplyParams(nullptr, false);
        EXPECT_EQ(std::vector<f32>{row.m_fTexel}, Floats(effect, "ShadowMapTexelSize", 1)) << "size " << row.m_uSize;
    }
    m_pSettings->GetSunLight()->m_fIntensity = 0.5f;
    m_pSettings->GetWaterState()->m_fHeight = 3.f;
    shader.ApplyParams(nullptr, false);
    // The intensity scales all four channels, alpha included: the fresh record's 1 times 0.5 is
    // 0.5.
    EXPECT_EQ((std::vector<f32>{0.5f, 0.5f, 0.5f, 0.5f}), Floats(effect, "SunColor", 4));
    EXPECT_EQ(std::vector<f32>{3.f}, Floats(effect, "WaterHeight", 1));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
