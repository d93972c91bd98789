// The game's shader parameters over the test effect that declares every registered name:
// which class feeds which variable, in which order, and the bytes each one writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <typeindex>

#include "Effect.h"
#include "ggParams.h"
#include "ggShaderTestFixture.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mmAABB.h"
#include "shdStdmat.h"
#include "TestSupport/tfRecordingLog.h"
#include "tfEffects11.h"

using namespace WrapperDx11;
using namespace ShaderDx11;

namespace
{
// Ties a registered name to what the tests expect of it. The first test walks the rows to check
// name, class and place in the parameter list; the pass 8 test walks them again to see which
// parameters write. A parameter added to the factory needs a row at the same index here, because
// the first test indexes the table by registration number up to k_ParamCount.
struct ParamRow
{
    const char* m_szName;
    // Compared with typeid of the object the shader holds, so it names the exact class; a base or
    // derived class would not match.
    std::type_index m_Class;
    bool m_bPerObject;
    // True when the parameter must leave its variable untouched while the context's pass number is
    // 8.
    bool m_bSkipsKind8;
    // Differs from the name where a parameter also feeds a second variable. "AlphaValue" is probed
    // through "AlphaThreshold", for example, so the pass 8 test sees whether the companion was
    // written too.
    const char* m_szProbe; // the variable that shows a write (itself unless it writes others)
    // Describes the probe, not the name: "GameLayersTex" has false because its probe
    // "DimensionParams" holds floats. It selects between binding a sentinel texture and writing a
    // marker number.
    bool m_bTexture;
};

// The registered names in registration order.
const ParamRow kParamRows[] = {
    {"SunColor", typeid(ggParamSunColor), false, true, "SunColor", false},
    {"SunDir", typeid(ggParamSunDir), false, false, "SunDir", false},
    {"AmbientMultiplier", typeid(ggParamAmbientMultiplier), false, true, "AmbientMultiplier", false},
    {"ReflCubeTex0", typeid(ggParamReflSkyBox0), false, true, "ReflCubeTex0", true},
    {"ReflCubeTex1", typeid(ggParamReflSkyBox1), false, true, "ReflCubeTex1", true},
    {"ReflCubeLerp", typeid(ggParamReflSkyLerp), false, true, "ReflCubeLerp", false},
    {"DiffCubeTex", typeid(ggParamAmbientSkyBox), false, true, "DiffCubeTex", true},
    {"AmbientTreesCubeTex", typeid(ggParamAmbientTreesSkyBox), false, true, "AmbientTreesCubeTex", true},
    {"OccTex", typeid(ggParamOccTex), false, true, "OccTex", true},
    {"SelfIllumFactor", typeid(ggParamSelfIllum), false, true, "SelfIllumFactor", false},
    {"ShadowTex", typeid(ggParamShadowMap), false, false, "ShadowTex", true},
    {"ShadowViewProjMatrix", typeid(ggParamShadowViewProjMatrix), false, false, "ShadowViewProjMatrix", false},
    {"SplitDist", typeid(ggParamShadowSplitDist), false, false, "SplitDist", false},
    {"SplitOffsetArray", typeid(ggParamShadowSplitOffset), false, false, "SplitOffsetArray", false},
    {"ShadowCasterPos", typeid(ggParamShadowCasterPos), false, false, "ShadowCasterPos", false},
    {"ShadowBias", typeid(ggParamShadowBias), false, false, "ShadowBias", false},
    {"ShadowFar", typeid(ggParamShadowFar), false, false, "ShadowFar", false},
    {"ShadowMapSize", typeid(ggParamShadowMapSize), false, false, "ShadowMapSize", false},
    {"ShadowMapTexelSize", typeid(ggParamShadowMapTexelSize), false, false, "ShadowMapTexelSize", false},
    {"ShadowCameraPos", typeid(ggParamShadowCameraPos), false, false, "ShadowCameraPos", false},
    {"GameLayersTex", typeid(ggParamGameLayers), false, false, "DimensionParams", false},
    {"SimInfosTex", typeid(ggParamSimInfos), false, false, "SimInfosTex", true},
    {"GameTime", typeid(ggParamGameTime), false, false, "GameTime", false},
    {"WaterRefractionTex", typeid(ggParamWaterRefraction), false, false, "WaterRefractionTex", true},
    {"WaterReflectionTex", typeid(ggParamWaterReflection), false, false, "WaterReflectionTex", true},
    {"WaterWorldSize", typeid(ggParamWaterWorldSize), false, false, "WaterWorldSize", false},
    {"WaterHeight", typeid(ggParamWaterHeight), false, false, "WaterHeight", false},
    {"WaterHeightMap", typeid(ggParamWaterHeightMap), false, false, "WaterHeightMap", true},
    {"WaterSpec", typeid(ggParamWaterSpec), false, false, "WaterSpec", false},
    {"WaterColor", typeid(ggParamWaterColor), false, false, "WaterColor", false},
    {"WaterUvScale", typeid(ggParamWaterUvScale), false, false, "WaterUvScale", false},
    {"WaterUvSpeed", typeid(ggParamWaterUvSpeed), false, false, "WaterUvSpeed", false},
    {"WaterReflFresnel", typeid(ggParamWaterFresnel), false, false, "WaterReflFresnel", false},
    {"WaterTransparency", typeid(ggParamWaterTransparency), false, false, "WaterTransparency", false},
    {"WaterPerturbation", typeid(ggParamWaterPerturbation), false, false, "WaterPerturbation", false},
    {"WaterNormalTex", typeid(ggParamWaterNormalMap), false, false, "WaterNormalTex", true},
    {"UnderwaterTex", typeid(ggParamWaterUnderwaterMap), false, false, "UnderwaterTex", true},
    {"UnderwaterUvScale", typeid(ggParamWaterUnderwaterUV), false, false, "UnderwaterUvScale", false},
    {"WaterFar", typeid(ggParamWaterFar), false, false, "WaterFar", false},
    {"PlanetIconScale", typeid(ggParamPlanetIconScale), false, false, "PlanetIconScale", false},
    {"HGg", typeid(ggParamScattering), false, true, "HGg", false},
    {"ScatteringDistanceMax", typeid(ggParamScatteringDistanceMax), false, false, "ScatteringDistanceMax", false},
    {"NightLightMapTex", typeid(ggNightLightMapTex), false, false, "NightLightMapTexNeighbor", true},
    {"WorldSize", typeid(ggWorldSize), false, false, "WorldSize", false},
    {"IsNight", typeid(ggIsNight), false, false, "IsNight", false},
    {"AlphaValue", typeid(ggParamAlphaValue), true, false, "AlphaThreshold", false},
    {"HighlightColor", typeid(ggParamHighlight), true, true, "HighlightColor", false},
    {"DirtIntensity", typeid(ggParamDirtIntensity), true, true, "DirtIntensity", false},
    {"BuildingConstructionOffset", typeid(ggParamBuildingConstructionOffset), true, false, "BuildingConstructionOffset",
     false},
    {"BillboardingOffsets", typeid(ggParamBillboardingOffsets), true, false, "BillboardingOffsets", false},
    {"BillboardingVerticalOffsetX", typeid(ggParamBillboardingVerticalOffsets), true, false,
     "BillboardingVerticalOffsetY", false},
    {"ViewportSize", typeid(ggParamViewportSize), true, false, "ViewportSize", false},
    {"QuadCornerCoords", typeid(ggParamQuadCornerCoords), true, false, "QuadCornerCoords", false},
    {"ObjectZRange", typeid(ggParamObjectZRange), true, false, "ObjectZRange", false},
};

// Adds a filled set of settings and a render context to the shared shader fixture. GoogleTest
// builds a new fixture object for each test, so a pass number or object pointer left in m_Context
// does not reach the next test. Tests that want the empty defaults simply do not call Fill.
class ShaderParamTest : public ggShaderTest
{
protected:
    ShaderParamTest() : ggShaderTest(u"ShaderParamTest") {}

    // Every value its own number, so that each variable shows where it came from.
    void Fill()
    {
        ggShaderSettings& s = *m_pSettings;
        // The channels cover both ends and a middle value: with intensity 2 they must arrive as 2,
        // 0, 127 / 255 * 2 and 2, so alpha is scaled along with the colour.
        s.m_pSunLight->m_Color = mgColor(255, 0, 127, 255);
        s.m_pSunLight->m_fIntensity = 2.f;
        s.m_pSunLight->m_Direction = P3f(0.f, 0.6f, -0.8f);
        s.m_fAmbientMultiplier = 1.5f;
        s.m_fReflectionBlend = 0.25f;
        s.m_fSelfIllum = 0.75f;
        s.m_fGameTime = 12.5f;
        s.m_fPlanetIconScale = 3.f;
        s.m_WorldSize = P4f(1.f, 2.f, 3.f, 4.f);
        s.m_uNight = 1;
        s.m_pDiffuseCube = Colour(20);
        s.m_pAmbientTreesCube = Colour(21);
        // The shadow record is created here rather than by the fixture; the test of missing
        // records depends on it being absent until then.
        s.m_pShadow = ggShadowStatePtr(OX_NEW(25) ggShadowState());
        ggShadowState& shadow = *s.m_pShadow;
        shadow.m_pShadowMap = Colour(22);
        // Numbers run on across the four matrices, so matrix 3 holds 48 to 63 and a wrong array
        // index or offset shows up in the comparison.
        for (u32 i = 0; i < 4; ++i)
            for (u32 k = 0; k < 16; ++k)
                shadow.m_aViewProj[i].m[k] = (f32)(i * 16 + k);
        shadow.m_SplitDist = P4f(1.f, 2.f, 3.f, 4.f);
        // Gives 0.5, 1.0, 1.5 and so on up to 4.0, packed tightly here but spread out in the
        // effect's array.
        for (u32 i = 0; i < 8; ++i)
            shadow.m_aSplitOffsets[i] = 0.5f * (f32)(i + 1);
        shadow.m_CasterPos = P3f(1.f, 2.f, 3.f);
        shadow.m_Bias = P3f(4.f, 5.f, 6.f);
        shadow.m_CameraPos = P3f(7.f, 8.f, 9.f);
        shadow.m_fFar = 500.f;
        shadow.m_uMapSize = 3000;
        ggWaterState& water = *s.m_pWater;
        water.m_pRefraction = Colour(23);
        water.m_pReflection = Colour(24);
        // The flag must be non-zero for the reflection texture to be bound; setting the texture
        // alone is not enough.
        water.m_uReflection = 1;
        water.m_pHeightMap = Colour(25);
        water.m_pNormalMap = Colour(26);
        water.m_pUnderwater = Colour(27);
        water.m_afWorldSize[0] = 100.f;
        water.m_afWorldSize[1] = 200.f;
        water.m_fHeight = 7.f;
        water.m_Spec = P2f(1.f, 2.f);
        water.m_Fresnel = P2f(3.f, 4.f);
        water.m_Transparency = P2f(5.f, 6.f);
        water.m_Color = P4f(0.125f, 0.25f, 0.375f, 0.5f);
        water.m_UvScale = P4f(1.f, 1.f, 2.f, 2.f);
        water.m_UvSpeed = P4f(3.f, 3.f, 4.f, 4.f);
        water.m_fPerturbation = 0.375f;
        water.m_fUnderwaterUvScale = 0.625f;
        water.m_fFar = 900.f;
        s.m_pScattering->m_fDistanceMax = 4000.f;
        ggScatteringSettings& scattering = *s.m_pScattering;
        // Density, Rayleigh and HGg are all 0.5, while the three BetaDashR components differ.
        // Multiplied by 0.5 once, 5, 7 and 9 become 2.5, 3.5 and 4.5; a second factor of 0.5 would
        // give 1.25 for the first.
        scattering.m_Density.m_fValue = 0.5f;
        scattering.m_Rayleigh.m_fValue = 0.5f;
        scattering.m_BetaDashR = P3f(5.f, 7.f, 9.f);
        scattering.m_SunColor = P3f(12.5f, 13.5f, 14.5f);
        scattering.m_HazeIntensity.m_fValue = 18.5f;
        scattering.m_HGg.m_fValue = 0.5f;
    }

    sgRenderContext m_Context;
};
} // namespace

// Checks the two orders separately: registration order through the factory's names, then the order
// in the shader's own list. They differ, since the table has the per-object parameters last and
// the shader must hold them first.
TEST_F(ShaderParamTest, EveryRegisteredNameGetsItsClassAndPerObjectParametersComeFirst)
{
    for (u32 i = 0; i < ggShaderParamFactory::k_ParamCount; ++i)
        EXPECT_STREQ(kParamRows[i].m_szName, ggShaderParamFactory::GetParamName(i)) << "registration order " << i;
    // One past the last index must answer null instead of reading beyond the names.
    EXPECT_EQ(nullptr, ggShaderParamFactory::GetParamName(ggShaderParamFactory::k_ParamCount));
    Shader& shader = AllParams();
    ASSERT_TRUE(shader.IsReady());
    for (const ParamRow& row : kParamRows)
    {
        SCOPED_TRACE(row.m_szName);
        Param* param = shader.FindParam(row.m_szName);
        // Has to stop the test on null, because typeid(*param) on a null pointer to a polymorphic
        // type throws std::bad_typeid.
        ASSERT_NE(nullptr, param);
        EXPECT_EQ(row.m_Class, std::type_index(typeid(*param)));
        EXPECT_EQ(row.m_bPerObject, param->IsPerDraw());
    }
    // The list: every per-object parameter before the first shading-state one.
    bool seenState = false;
    u32 perObject = 0;
    for (Param* param : shader.GetParams())
    {
        if (!param->IsPerDraw())
            seenState = true;
        else
        {
            EXPECT_FALSE(seenState) << param->GetName().c_str() << " stands after a shading-state parameter";
            ++perObject;
        }
    }
    EXPECT_EQ((u32)ggShaderParamFactory::k_ObjectParamCount, perObject);
}

// Puts a recognisable value in each probe, applies the parameters once, and reads which probes
// changed. Both directions are checked: a marked parameter must leave its probe alone, and an
// unmarked one must overwrite it.
TEST_F(ShaderParamTest, AKind8ContextSkipsTheMarkedParametersOnly)
{
    Fill();
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    // None of the values from Fill or the object defaults is -7, so finding it again means nothing
    // was written.
    const f32 mark[4] = {-7.f, -7.f, -7.f, -7.f};
    TexturePtr sentinel = Colour(99);
    for (const ParamRow& row : kParamRows)
    {
        if (row.m_bTexture)
            Variable(effect, row.m_szProbe)->AsShaderResource()->SetResource(sentinel->GetShaderResourceView());
        else
            Variable(effect, row.m_szProbe)->SetRawValue(mark, 0, 4);
    }
    m_Context.m_uPassNumber = 8;
    // The rows for per-object parameters are expected to be written as well, so passing false must
    // not leave them out.
    shader.ApplyParams(&m_Context, false);
    for (const ParamRow& row : kParamRows)
    {
        SCOPED_TRACE(row.m_szName);
        // A texture counts as written when anything other than the sentinel is bound, null
        // included. "SimInfosTex" relies on this: Fill gives it no texture, and binding null is
        // still a write.
        const bool written = row.m_bTexture ? Bound(effect, row.m_szProbe) != sentinel->GetShaderResourceView()
                                            : Floats(effect, row.m_szProbe, 1)[0] != -7.f;
        EXPECT_EQ(!row.m_bSkipsKind8, written);
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Compares the numbers from Fill with what the effect holds after one pass that is not 8, then
// clears two flags and applies again. Some variables listed here, such as "DimensionParams2" and
// "BetaDashR", have no row in the table; they are companions written by a registered parameter.
TEST_F(ShaderParamTest, ShadingStateValuesReachTheirVariables)
{
    Fill();
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    m_Context.m_uPassNumber = 1;
    shader.ApplyParams(&m_Context, false);
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // Worked values: array elements in a constant buffer start on 16-byte boundaries, so the split
    // offsets 0.5, 1, 1.5 and 2 sit at float indices 0, 4, 8 and 12 with zeros between.
    // "WaterWorldSize" carries the water height 7 as its third component. For "HGg" the input 0.5
    // gives 1 - 0.25 = 0.75, 1 + 0.25 = 1.25 and 2 * 0.5 = 1.
    const FloatRow rows[] = {
        {"SunColor", {2.f, 0.f, 127.f / 255.f * 2.f, 2.f}},
        {"SunDir", {0.f, 0.6f, -0.8f}},
        {"AmbientMultiplier", {1.5f}},
        {"ReflCubeLerp", {0.25f}},
        {"SelfIllumFactor", {0.75f}},
        {"SplitDist", {1.f, 2.f, 3.f, 4.f}},
        {"SplitOffsetArray", {0.5f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.5f, 0.f, 0.f, 0.f, 2.f}},
        {"ShadowCasterPos", {1.f, 2.f, 3.f}},
        {"ShadowBias", {4.f, 5.f, 6.f}},
        {"ShadowFar", {500.f}},
        {"ShadowMapTexelSize", {1.f / 3000.f}},
        {"ShadowCameraPos", {7.f, 8.f, 9.f}},
        {"DimensionParams", {0.f, 0.f, 0.f}},
        {"DimensionParams2", {0.f, 0.f}},
        {"GameTime", {12.5f}},
        {"WaterWorldSize", {100.f, 200.f, 7.f}},
        {"WaterHeight", {7.f}},
        {"WaterSpec", {1.f, 2.f}},
        {"WaterColor", {0.125f, 0.25f, 0.375f, 0.5f}},
        {"WaterUvScale", {1.f, 1.f, 2.f, 2.f}},
        {"WaterUvSpeed", {3.f, 3.f, 4.f, 4.f}},
        {"WaterReflFresnel", {3.f, 4.f}},
        {"WaterTransparency", {5.f, 6.f}},
        {"WaterPerturbation", {0.375f}},
        {"UnderwaterUvScale", {0.625f}},
        {"WaterFar", {900.f}},
        {"PlanetIconScale", {3.f}},
        {"ScatteringDistanceMax", {4000.f}},
        {"ScatteringDensity", {0.5f}},
        {"BetaDashR", {2.5f, 3.5f, 4.5f}},
        {"ScatteringSunColorAndIntensity", {12.5f, 13.5f, 14.5f}},
        {"HazeIntensity", {18.5f}},
        {"HGg", {0.75f, 1.25f, 1.f}},
        {"WorldSize", {1.f, 2.f, 3.f, 4.f}},
        {"IsNight", {1.f}},
    };
    ExpectFloats(effect, rows);
    // Read as raw bytes into an integer, since the map size is stored as a u32 and not as a float
    // like the rows above.
    u32 size = 0;
    Variable(effect, "ShadowMapSize")->GetRawValue(&size, 0, 4);
    EXPECT_EQ(3000u, size);
    // Ties the two variables together: the texel size must be the exact float quotient of the size
    // the effect really holds, here 1 / 3000.
    EXPECT_EQ(1.f / (f32)size, Floats(effect, "ShadowMapTexelSize", 1)[0]);
    f32 matrix[16] = {};
    // The last array element is read, which holds 48 to 63, so writing just the first matrix or
    // using a wrong stride would fail.
    Variable(effect, "ShadowViewProjMatrix")->GetElement(3)->AsMatrix()->GetMatrix(matrix);
    EXPECT_EQ(0, std::memcmp(matrix, m_pSettings->m_pShadow->m_aViewProj[3].m, sizeof(matrix)));
    // "OccTex" expects the default texture because the test effect's parameter has no material
    // texture of its own. The two null entries belong to textures that Fill does not supply.
    const struct
    {
        const char* m_szName;
        TexturePtr m_pTexture;
    } textures[] = {
        {"DiffCubeTex", m_pSettings->m_pDiffuseCube},
        {"AmbientTreesCubeTex", m_pSettings->m_pAmbientTreesCube},
        {"OccTex", m_pSettings->m_pDefaultTexture},
        {"ShadowTex", m_pSettings->m_pShadow->m_pShadowMap},
        {"WaterRefractionTex", m_pSettings->m_pWater->m_pRefraction},
        {"WaterReflectionTex", m_pSettings->m_pWater->m_pReflection},
        {"WaterHeightMap", m_pSettings->m_pWater->m_pHeightMap},
        {"WaterNormalTex", m_pSettings->m_pWater->m_pNormalMap},
        {"UnderwaterTex", m_pSettings->m_pWater->m_pUnderwater},
        {"GameLayersTex", TexturePtr()},
        {"SimInfosTex", TexturePtr()},
    };
    for (const auto& t : textures)
        EXPECT_EQ(t.m_pTexture ? t.m_pTexture->GetShaderResourceView() : nullptr, Bound(effect, t.m_szName))
            << t.m_szName;
    // The water's reflection flag gates its texture; the night flag reads 0.0 once cleared.
    m_pSettings->m_pWater->m_uReflection = 0;
    m_pSettings->m_uNight = 0;
    shader.ApplyParams(&m_Context, false);
    EXPECT_EQ(nullptr, Bound(effect, "WaterReflectionTex"));
    EXPECT_EQ(std::vector<f32>{0.f}, Floats(effect, "IsNight", 1));
}

// Runs the per-object parameters with no object, with a fully set object and with one whose flags
// are off, on the same effect. Each row leaves its values behind for the next, so a parameter that
// skipped its write would show the previous row's numbers.
TEST_F(ShaderParamTest, ObjectValuesAndTheirDefaultsWithoutAnObject)
{
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    mmAABB box(P3f(-1.f, -2.f, -3.f), P3f(4.f, 5.f, 6.f));
    sgRenderValues object;
    object.m_bDirt = true;
    object.m_fDirtIntensity = 0.25f;
    object.m_bHighlight = true;
    object.m_HighlightColor = mgColor(0, 255, 0, 255);
    // The two alpha factors are multiplied: 0.5 * 0.5 = 0.25, and the threshold is 200 times that,
    // 50. Without an object alpha is 1 and the threshold 200.
    object.m_fAlphaFirst = 0.5f;
    object.m_fAlphaSecond = 0.5f;
    object.m_fConstructionOffset = 12.f;
    // Type 3 is the one whose construction offset gets through; the copy below with type 2 falls
    // back to 1000.
    object.m_uType = 3;
    struct Row
    {
        const char* m_szCase;
        const sgRenderValues* m_pObject;
        const mmAABB* m_pBox;
        std::vector<f32> m_vAlpha, m_vThreshold, m_vHighlight, m_vDirt, m_vOffset, m_vZRange;
    };
    // Keeps the dirt intensity, highlight colour and construction offset of the first object and
    // changes just the flags and the type. The defaults expected for it therefore prove that the
    // flags and type decide, not the stored values.
    sgRenderValues plain = object;
    plain.m_bDirt = false;
    plain.m_bHighlight = false;
    plain.m_uType = 2;
    // The z range is the box's lowest and highest z, -3 and 6, followed by two zeros. It comes
    // from the box in the context, not from the object, so the third row has an object and still
    // gets zeros.
    const Row rows[] = {
        {"no object", nullptr, nullptr, {1.f}, {200.f}, {1.f, 0.f, 0.f, 1.f}, {0.f}, {1000.f}, {0.f, 0.f, 0.f, 0.f}},
        {"a dirty, highlighted building under construction",
         &object,
         &box,
         {0.25f},
         {50.f},
         {0.f, 1.f, 0.f, 1.f},
         {0.25f},
         {12.f},
         {-3.f, 6.f, 0.f, 0.f}},
        {"an object of another type, neither dirty nor highlighted",
         &plain,
         nullptr,
         {0.25f},
         {50.f},
         {1.f, 0.f, 0.f, 1.f},
         {0.f},
         {1000.f},
         {0.f, 0.f, 0.f, 0.f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Context.m_pRenderValues = row.m_pObject;
        m_Context.m_pBox = row.m_pBox;
        m_Context.m_uPassNumber = 1;
        shader.ApplyParams(&m_Context, true);
        EXPECT_EQ(row.m_vAlpha, Floats(effect, "AlphaValue", 1));
        EXPECT_EQ(row.m_vThreshold, Floats(effect, "AlphaThreshold", 1));
        EXPECT_EQ(row.m_vHighlight, Floats(effect, "HighlightColor", 4));
        EXPECT_EQ(row.m_vDirt, Floats(effect, "DirtIntensity", 1));
        EXPECT_EQ(row.m_vOffset, Floats(effect, "BuildingConstructionOffset", 1));
        EXPECT_EQ(row.m_vZRange, Floats(effect, "ObjectZRange", 4));
    }
    // A context that is not the scene graph's has no object either.
    mgRenderContext engineContext;
    // The row before left alpha at 0.25, so reading 1 here shows a fresh write of the default.
    // Parameters have to find out at run time which kind of context they were given before they
    // look for an object in it.
    shader.ApplyParams(&engineContext, true);
    EXPECT_EQ(std::vector<f32>{1.f}, Floats(effect, "AlphaValue", 1));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Commas, semicolons and spaces all separate the first three numbers, but an alpha counts only
// after a comma: "10;20;30,40" gives alpha 40, while "1,2,3;4" ignores the 4 and gets 255. Numbers
// above 255 are clamped, even those too long for an integer. Fewer than three numbers, or null,
// yield a colour that is zero throughout, alpha included.
TEST_F(ShaderParamTest, HighlightDefaultsParseThreeNumbersAndAnOptionalAlpha)
{
    struct Row
    {
        const char* m_szText;
        mgColor m_Expected;
    };
    const Row rows[] = {
        {"255,0,0", mgColor(255, 0, 0, 255)},
        {"10;20;30,40", mgColor(10, 20, 30, 40)},
        {"10 20 30", mgColor(10, 20, 30, 255)},
        {"300,0,999", mgColor(255, 0, 255, 255)},
        {"1,2,3,4000", mgColor(1, 2, 3, 255)},
        {"1,2,3;4", mgColor(1, 2, 3, 255)},
        {"1,2", mgColor(0, 0, 0, 0)},
        {"", mgColor(0, 0, 0, 0)},
        {nullptr, mgColor(0, 0, 0, 0)},
        {"a,b,c", mgColor(0, 0, 0, 0)},
        {"99999999999999999999,1,2", mgColor(255, 1, 2, 255)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.m_Expected, ggParamHighlight::ParseDefault(row.m_szText))
            << (row.m_szText ? row.m_szText : "null");
}

// Walks through what is bound when a texture is not set: keep the old binding, bind a black one,
// or load a default. The steps share one effect, so each relies on the bindings left by the one
// before.
TEST_F(ShaderParamTest, TextureFallbacks)
{
    // An empty shadow record is enough to keep the shadow parameters from reporting, which the
    // check for zero asserts at the end needs.
    m_pSettings->m_pShadow = ggShadowStatePtr(OX_NEW(25) ggShadowState());
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    // "DiffCubeTex" empty keeps what was bound; "NightLightMapTex" empty binds its own black.
    TexturePtr before = Colour(40);
    Variable(effect, "DiffCubeTex")->AsShaderResource()->SetResource(before->GetShaderResourceView());
    shader.ApplyParams(&m_Context, false);
    EXPECT_EQ(before->GetShaderResourceView(), Bound(effect, "DiffCubeTex"));
    // The cast reaches GetBlack, which Param does not offer. It yields null both for a missing
    // parameter and for another class, and the assertion after it covers these cases together with
    // a missing black texture.
    const auto* night = dynamic_cast<ggNightLightMapTex*>(shader.FindParam("NightLightMapTex"));
    ASSERT_TRUE(night && night->GetBlack());
    EXPECT_EQ(night->GetBlack()->GetShaderResourceView(), Bound(effect, "NightLightMapTex"));
    EXPECT_EQ(night->GetBlack()->GetShaderResourceView(), Bound(effect, "NightLightMapTexNeighbor"));
    m_pSettings->m_pNightLightMap = Colour(41);
    m_pSettings->m_pNightLightMapNeighbor = Colour(42);
    shader.ApplyParams(&m_Context, false);
    EXPECT_EQ(m_pSettings->m_pNightLightMap->GetShaderResourceView(), Bound(effect, "NightLightMapTex"));
    EXPECT_EQ(m_pSettings->m_pNightLightMapNeighbor->GetShaderResourceView(),
              Bound(effect, "NightLightMapTexNeighbor"));
    // Holders never given a cube map serve the default one, loaded once.
    ASSERT_TRUE(m_pSettings->m_aReflection[0].HasCubeMap());
    TexturePtr cube = m_pSettings->m_aReflection[0].GetCubeMap();
    EXPECT_STREQ(ggSkyBoxSettings::s_DefaultPath, cube->GetName().c_str());
    EXPECT_EQ(4u, cube->GetWidth());
    EXPECT_EQ(2, cube->GetType()) << "a cube texture";
    EXPECT_EQ(cube->GetShaderResourceView(), Bound(effect, "ReflCubeTex0"));
    // Compares the texture pointers themselves, so two separate loads of the same file would fail
    // even with equal contents.
    EXPECT_EQ(cube, m_pSettings->m_aReflection[1].GetCubeMap()) << "one load serves both holders";
    // "OccTex" prefers its own material texture (here from a "Default" colour) to the settings'.
    EXPECT_EQ(m_pSettings->m_pDefaultTexture->GetShaderResourceView(), Bound(effect, "OccTex"));
    // Annotations are a flat list in which a name is followed by its value, so the order of the
    // two strings matters.
    oxVString annotations;
    for (const char* text : {"Default", "10,20,30"})
        annotations.push_back(oxString(text));
    // This parameter belongs to no shader, so the test owns it and must free it. The custom
    // deleter is needed because the object has to go back through OX_DELETE, not plain delete.
    std::unique_ptr<Param, void (*)(Param*)> own(
        Parser().GetParamFactory()->Create(oxString("OccTex"), shdStdmat::s_Create(), oxString(), annotations),
        [](Param* p) { OX_DELETE(p); });
    ASSERT_TRUE(own);
    // The variable must be set before Apply, as no shader has done it for this parameter. It is
    // the same "OccTex" variable that held the settings' texture a moment ago, so the change of
    // binding comes from this call.
    own->SetVariable(Variable(effect, "OccTex"));
    own->Apply(*effect, nullptr, &m_Context);
    // Comparing views works because asking the texture control again for the same colour returns
    // the same texture. The missing fourth number in the text counts as alpha 255.
    EXPECT_EQ(m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(10, 20, 30, 255))->GetShaderResourceView(),
              Bound(effect, "OccTex"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// With the view's first column as right and its second as up, the four vectors are up - right,
// -right - up, right - up and right + up, scaled to length 1. For the first, (1, 0, 0) - (0, -1,
// 0) = (1, 1, 0), which becomes (h, h, 0). "QuadCornerCoords" lists its corners in the same order,
// and the two must stay in step.
TEST_F(ShaderParamTest, CameraDerivedVectorsFollowTheView)
{
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    // A view turned a quarter around z: its first column is (0, -1, 0), its second (1, 0, 0).
    mmMatrix44 view;
    for (u32 i = 0; i < 16; ++i)
        view.m[i] = 0.f;
    view.m[1] = 1.f;
    view.m[4] = -1.f;
    view.m[10] = 1.f;
    view.m[15] = 1.f;
    m_pEngine->SetViewMatrix(view);
    shader.ApplyParams(&m_Context, true);
    const f32 h = 1.f / std::sqrt(2.f);
    const std::vector<f32> expected = {h, h, 0.f, -h, h, 0.f, -h, -h, 0.f, h, -h, 0.f};
    const std::vector<f32> got = Floats(effect, "BillboardingOffsets", 16);
    // The effect stores each vector in four floats while the expected list uses three, hence the
    // two strides. The fourth component is not checked, and a tolerance allows for rounding in the
    // scaling.
    for (u32 v = 0; v < 4; ++v)
        for (u32 c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[v * 3 + c], got[v * 4 + c], 1e-6f) << "vector " << v << " component " << c;
    EXPECT_EQ((std::vector<f32>{-1.f, 1.f, 0.f, 0.f, -1.f, -1.f, 0.f, 0.f, 1.f, -1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f}),
              Floats(effect, "QuadCornerCoords", 16));
    const mgViewport& viewport = m_pEngine->GetViewport();
    EXPECT_EQ((std::vector<f32>{viewport.m_fWidth, viewport.m_fHeight}), Floats(effect, "ViewportSize", 2));
    // Without this, a viewport of zero size would satisfy the comparison above trivially.
    EXPECT_GT(viewport.m_fWidth, 0.f);
}

// The rotation is deliberately not symmetric. Taking the same rows from the view instead of its
// inverse would give S = (0, 1, 0), F = (-1, 0, 0) and Y = (0, 0, 1), which fails. All entries are
// 0, 1 or -1, so exact comparison is possible.
TEST_F(ShaderParamTest, UprightBillboardAxesComeFromTheInverseView)
{
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    // A rotation whose inverse (its transpose) has the rows (0, 0, -1), (1, 0, 0), (0, 1, 0).
    mmMatrix44 view;
    for (u32 i = 0; i < 16; ++i)
        view.m[i] = 0.f;
    view.m[1] = 1.f;
    view.m[6] = 1.f;
    view.m[8] = -1.f;
    view.m[15] = 1.f;
    m_pEngine->SetViewMatrix(view);
    // S = (0, 0, -1), F = (0, 1, 0): Y = S x F = (1, 0, 0), X = F x Y = (0, 0, -1).
    shader.ApplyParams(&m_Context, true);
    EXPECT_EQ((std::vector<f32>{0.f, 0.f, -1.f}), Floats(effect, "BillboardingVerticalOffsetX", 3));
    EXPECT_EQ((std::vector<f32>{1.f, 0.f, 0.f}), Floats(effect, "BillboardingVerticalOffsetY", 3));
}

TEST_F(ShaderParamTest, MissingRecordsAndCompanionsAreReportedOnce)
{
    // No shadow record: the shadow parameters write nothing and each reports once.
    Shader& shader = AllParams();
    EffectPtr effect = shader.GetEffect();
    const f32 mark = -7.f;
    Variable(effect, "ShadowFar")->SetRawValue(&mark, 0, 4);
    for (int i = 0; i < 3; ++i)
        shader.ApplyParams(&m_Context, false);
    // Ten shadow parameters applied three times give ten reports, not thirty; each one remembers
    // that it has already reported.
    EXPECT_EQ(10u, m_Log.CountAsserts("no shadow record in the shader settings"));
    EXPECT_EQ(1u, m_Log.CountAsserts("no shadow record in the shader settings: 'ShadowFar' is not written"));
    // The marker is still there, so a missing record leaves the old value in place and does not
    // reset it to zero.
    EXPECT_EQ(std::vector<f32>{-7.f}, Floats(effect, "ShadowFar", 1));
    // An effect without "AlphaThreshold": one report for the shader, however often it draws.
    m_Log.Clear();
    Shader& alone = MakeShader("ggAlphaAlone", R"(
float AlphaValue;
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, AlphaValue); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)");
    for (int i = 0; i < 4; ++i)
        alone.ApplyParams(&m_Context, true);
    EXPECT_EQ(1u, m_Log.CountAsserts("Variable not found 'AlphaThreshold' in fx '"));
    EXPECT_EQ(1u, m_Log.CountAsserts());
    // The missing companion does not hold back the main variable: alpha is still written with its
    // default of 1.
    EXPECT_EQ(std::vector<f32>{1.f}, Floats(alone.GetEffect(), "AlphaValue", 1));
}

TEST_F(ShaderParamTest, RegistrationNeedsSettingsAndHappensOnce)
{
    // Registering again: every name is refused and the first creators stay.
    ASSERT_TRUE(m_pFactory->RegisterParams());
    EXPECT_EQ((size_t)ggShaderParamFactory::k_ParamCount, m_Log.CountAsserts("Param '"));
    EXPECT_NE(nullptr, m_Log.FindAssert("Param 'SunColor' already has a creator."));
    // Creators registered without settings report and make nothing.
    ShaderDx11::ParamFactory bare;
    m_pFactory->SetShaderSettings(nullptr);
    m_Log.Clear();
    m_pFactory->RegisterParams(bare);
    // One report for each creator that depends on the settings, made at registration. Such a
    // creator is registered all the same, and reports once more and returns null when it is asked
    // for a parameter.
    EXPECT_EQ((size_t)ggShaderParamFactory::k_SettingsParamCount, m_Log.CountAsserts("sequencial coupling..."));
    m_Log.Clear();
    const oxVString none;
    EXPECT_EQ(nullptr, bare.Create(oxString("SunColor"), boost::shared_ptr<shdStdmat>(), oxString(), none));
    EXPECT_EQ(1u, m_Log.CountAsserts("sequencial coupling..."));
    Param* alpha = bare.Create(oxString("AlphaValue"), boost::shared_ptr<shdStdmat>(), oxString(), none);
    EXPECT_NE(nullptr, alpha) << "per-object creators need no settings";
    // Create hands ownership to the caller, so the test frees the parameter itself.
    OX_DELETE(alpha);
    // Puts the fixture's settings back, since the factory is the one the fixture uses.
    m_pFactory->SetShaderSettings(m_pSettings.Get());
}

TEST(ShaderParamFactoryTest, ASecondInstanceIsReportedAndReplacesTheFirst)
{
    tfRecordingLog log;
    // This test has no fixture, so it first clears any instance that exists; the call must also
    // cope with there being none.
    ggShaderParamFactory::Destroy();
    ASSERT_EQ(nullptr, ggShaderParamFactory::s_GetInstance()) << "nothing to destroy";
    ggShaderParamFactory* first = ggShaderParamFactory::Create();
    EXPECT_EQ(first, ggShaderParamFactory::s_GetInstance());
    EXPECT_EQ(0u, log.CountAsserts());
    // The second Create reports the broken condition but goes on and takes the place. The first
    // object is not freed by this, which is why its pointer is kept and deleted at the end.
    ggShaderParamFactory* second = ggShaderParamFactory::Create();
    EXPECT_EQ(second, ggShaderParamFactory::s_GetInstance());
    EXPECT_NE(nullptr, log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_sModule == "GAMEGRAPHICS" && r.m_sCondition == "ms_pInstance == NULL";
    }));
    ggShaderParamFactory::Destroy();
    EXPECT_EQ(nullptr, ggShaderParamFactory::s_GetInstance());
    // The replaced one is no instance: deleting it leaves the empty place as it is.
    OX_DELETE(first);
    EXPECT_EQ(nullptr, ggShaderParamFactory::s_GetInstance());
    // Without an engine nothing is registered, and that is reported.
    ggShaderParamFactory alone;
    log.Clear();
    EXPECT_FALSE(alone.RegisterParams());
    // Counted as an error record, unlike the assert counts used elsewhere in these tests.
    EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "GAMEGRAPHICS"));
}
