// The shading-state parameters: values read from ggShaderSettings at every apply.
#include "ggParams.h"

#include "Effect.h"
#include "ParamFactory.h"
#include "ggShaderSettings.h"
#include "ggSimInfoTextures.h"
#include "mgEngineDx.h"
#include "mgRenderContext.h"
#include "mgTextureCtrl.h"
#include "oxLog.h"
#include "oxMem.h"
#include "shdStdmat.h"

using namespace WrapperDx11;

// Maps bytes 0..255 to 0..1, so 51 becomes 0.2 and 255 exactly 1.
P4f ggColorToVector(const mgColor& colour)
{
    return P4f(colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, colour.a / 255.f);
}

// The common gate for the parameters below: Write runs only with settings present and outside the
// skipped context kind, so it can take the settings by reference. When the gate closes, the effect
// variable keeps what was last written.
void ggSettingsParam::Apply(Effect& effect, ShaderDx11::Shader*, const mgRenderContext* context)
{
    if (!m_pSettings || (m_bSkipsKind8 && context && context->m_uPassNumber == ggSkippedContextKind))
        return;
    Write(effect, *m_pSettings);
}

// Adds a second gate for the shadow parameters, so each WriteShadow can rely on a record being
// there.
void ggShadowParam::Write(Effect& effect, ggShaderSettings& settings)
{
    if (!settings.m_pShadow)
    {
        // The asserted condition is the flag itself: it is false the first time, which reports,
        // and true afterwards, which keeps a missing record from being reported again at every
        // draw. The flag belongs to the parameter, so each one reports for itself.
        OX_ASSERT_TEXT(m_bReported, "GAMEGRAPHICS", "m_pShadow",
                       "no shadow record in the shader settings: '%s' is not written", m_Name.c_str());
        m_bReported = true;
        return;
    }
    WriteShadow(effect, *settings.m_pShadow);
}

// Reads m_pSettings directly instead of getting it from Apply, so it has to test the pointer
// itself.
void ggParamSunDir::Set(Effect& effect)
{
    if (m_pSettings && m_pSettings->m_pSunLight)
        effect.SetVector(m_pVariable, m_pSettings->m_pSunLight->m_Direction);
}

void ggParamSunColor::Write(Effect& effect, ggShaderSettings& settings)
{
    if (!settings.m_pSunLight)
        return;
    P4f colour = ggColorToVector(settings.m_pSunLight->m_Color);
    const f32 intensity = settings.m_pSunLight->m_fIntensity;
    // Intensity scales all four components, alpha included, and nothing is clamped: a red of 255
    // at intensity 2 is written as 2.0.
    colour = P4f(colour.x * intensity, colour.y * intensity, colour.z * intensity, colour.w * intensity);
    effect.SetVector(m_pVariable, colour);
}

void ggParamAmbientMultiplier::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetFloat(m_pVariable, settings.m_fAmbientMultiplier);
}

// The cube is asked for again at every apply, so a change in the reflection slot shows at the next
// draw. This parameter takes slot 0 and the next one slot 1; the blend value is a separate
// parameter, so a shader mixing the two needs all three applied.
void ggParamReflSkyBox0::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetTexture(m_pVariable, settings.m_aReflection[0].GetCubeMap());
}

void ggParamReflSkyBox1::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetTexture(m_pVariable, settings.m_aReflection[1].GetCubeMap());
}

void ggParamReflSkyLerp::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetFloat(m_pVariable, settings.m_fReflectionBlend);
}

void ggParamAmbientSkyBox::Write(Effect& effect, ggShaderSettings& settings)
{
    // Without a diffuse cube the previous binding stays.
    if (settings.m_pDiffuseCube)
        effect.SetTexture(m_pVariable, settings.m_pDiffuseCube);
}

// No test here, unlike the diffuse cube above: an empty pointer is handed on as it is.
void ggParamAmbientTreesSkyBox::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetTexture(m_pVariable, settings.m_pAmbientTreesCube);
}

// Wraps a material texture parameter built from the same material, folder and annotations. This
// object owns it through a raw pointer and only reads its texture; the inner parameter is not
// applied itself.
ggParamOccTex::ggParamOccTex(ggShaderSettings* settings, const ggParamArgs& args)
    : ggSettingsParam(settings, true)
    , m_pMaterialTexture(ShaderDx11::ParamFactory::CreateMaterialTextureParam(9, args.m_pMaterial, args.m_TextureFolder,
                                                                              args.m_Annotations))
{}

ggParamOccTex::~ggParamOccTex() { OX_DELETE(m_pMaterialTexture); }

void ggParamOccTex::Write(Effect& effect, ggShaderSettings& settings)
{
    // The cast also covers a null inner parameter and one of another type. Both cases, like a
    // parameter with no texture, fall through to the default texture, so the variable is written
    // either way.
    const auto* own = dynamic_cast<const ShaderDx11::ShaderTexturePtrParam*>(m_pMaterialTexture);
    if (own && own->GetTexture())
        effect.SetTexture(m_pVariable, own->GetTexture());
    else
        effect.SetTexture(m_pVariable, settings.m_pDefaultTexture);
}

void ggParamSelfIllum::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetFloat(m_pVariable, settings.m_fSelfIllum);
}

void ggParamShadowMap::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    effect.SetTexture(m_pVariable, shadow.m_pShadowMap);
}

void ggParamShadowViewProjMatrix::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    // Four matrices go up in one call, so m_aViewProj must hold at least four.
    effect.SetMatrixArray(m_pVariable, shadow.m_aViewProj, 4);
}

void ggParamShadowSplitDist::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    effect.SetVector(m_pVariable, shadow.m_SplitDist);
}

void ggParamShadowSplitOffset::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    // The count is in floats, not vectors, so eight values are read from m_aSplitOffsets.
    effect.SetFloatArray(m_pVariable, shadow.m_aSplitOffsets, 8);
}

void ggParamShadowCasterPos::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    effect.SetVector(m_pVariable, shadow.m_CasterPos);
}

void ggParamShadowBias::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    effect.SetVector(m_pVariable, shadow.m_Bias);
}

void ggParamShadowFar::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    effect.SetFloat(m_pVariable, shadow.m_fFar);
}

void ggParamShadowMapSize::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    // Copies the 4 bytes of the integer unchanged; SetFloat would turn the size into a float with
    // a different bit pattern. The size field must therefore stay 4 bytes wide.
    effect.SetRawValue(m_pVariable, &shadow.m_uMapSize, 4);
}

// The reciprocal of the map size: 1024 gives 0.0009765625, the step from one texel to the next in
// texture coordinates.
void ggParamShadowMapTexelSize::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    // A state without a map (size 0) gives 0, not an infinite texel size.
    effect.SetFloat(m_pVariable, shadow.m_uMapSize ? 1.f / (f32)shadow.m_uMapSize : 0.f);
}

void ggParamShadowCameraPos::WriteShadow(Effect& effect, const ggShadowState& shadow)
{
    effect.SetVector(m_pVariable, shadow.m_CameraPos);
}

// The texture record gets the whole effect and not m_pVariable, so it decides which variables are
// written. The pointer is used untested: m_pSimInfoTextures must be set before the first apply.
void ggParamGameLayers::Write(Effect& effect, ggShaderSettings& settings)
{
    settings.m_pSimInfoTextures->SetGameLayerParameters(effect);
}

void ggParamSimInfos::Write(Effect& effect, ggShaderSettings& settings)
{
    // Takes the same record as the game layers, with the same need for it to be set.
    settings.m_pSimInfoTextures->SetSimInfoParameters(effect);
}

void ggParamGameTime::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetFloat(m_pVariable, settings.m_fGameTime);
}

namespace
{
// The water record's values; the settings create it, so it is there unless an owner dropped it.
const ggWaterState* ggWaterOf(const ggShaderSettings& settings) { return settings.m_pWater.Get(); }
} // namespace

// Like the other water parameters, writes nothing without a water record, so the variable keeps
// its earlier value. With a record, the refraction pointer is passed on even when it is empty.
void ggParamWaterRefraction::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetTexture(m_pVariable, water->m_pRefraction);
}

void ggParamWaterReflection::Write(Effect& effect, ggShaderSettings& settings)
{
    // A zero m_uReflection sends an empty texture even if the record still holds a reflection, so
    // a map from an earlier frame is not handed to the shader while reflection is off.
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetTexture(m_pVariable, water->m_uReflection ? water->m_pReflection : TexturePtr());
}

void ggParamWaterWorldSize::Write(Effect& effect, ggShaderSettings& settings)
{
    // Packs three numbers into one vector: the two extents of the world in x and y and the water
    // height in z. The height is also written alone by the next parameter; both read m_fHeight, so
    // they agree within a draw.
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetVector(m_pVariable, P3f(water->m_afWorldSize[0], water->m_afWorldSize[1], water->m_fHeight));
}

void ggParamWaterHeight::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetFloat(m_pVariable, water->m_fHeight);
}

void ggParamWaterHeightMap::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetTexture(m_pVariable, water->m_pHeightMap);
}

void ggParamWaterSpec::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetVector(m_pVariable, water->m_Spec);
}

void ggParamWaterColor::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetVector(m_pVariable, water->m_Color);
}

void ggParamWaterUvScale::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetVector(m_pVariable, water->m_UvScale);
}

void ggParamWaterUvSpeed::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetVector(m_pVariable, water->m_UvSpeed);
}

void ggParamWaterFresnel::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetVector(m_pVariable, water->m_Fresnel);
}

void ggParamWaterTransparency::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetVector(m_pVariable, water->m_Transparency);
}

void ggParamWaterPerturbation::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetFloat(m_pVariable, water->m_fPerturbation);
}

void ggParamWaterNormalMap::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetTexture(m_pVariable, water->m_pNormalMap);
}

void ggParamWaterUnderwaterMap::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetTexture(m_pVariable, water->m_pUnderwater);
}

void ggParamWaterUnderwaterUV::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetFloat(m_pVariable, water->m_fUnderwaterUvScale);
}

void ggParamWaterFar::Write(Effect& effect, ggShaderSettings& settings)
{
    if (const ggWaterState* water = ggWaterOf(settings))
        effect.SetFloat(m_pVariable, water->m_fFar);
}

void ggParamPlanetIconScale::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetFloat(m_pVariable, settings.m_fPlanetIconScale);
}

// Hands the effect to the scattering settings, with the mode for objects, instead of writing
// m_pVariable. Without scattering settings nothing is uploaded and earlier values stay.
void ggParamScattering::Write(Effect& effect, ggShaderSettings& settings)
{
    if (settings.m_pScattering)
        settings.m_pScattering->Upload(effect, ggScatteringSettings::k_ModeObjects);
}

// Writes one scalar of the scattering settings to its own variable, independently of the upload
// above.
void ggParamScatteringDistanceMax::Write(Effect& effect, ggShaderSettings& settings)
{
    if (settings.m_pScattering)
        effect.SetFloat(m_pVariable, settings.m_pScattering->m_fDistanceMax);
}

ggNightLightMapTex::ggNightLightMapTex(ggShaderSettings* settings, const ggParamArgs&)
    : ggSettingsParam(settings, false)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr)
        m_pBlack = ctrl->GetColorTexture(mgColor(0, 0, 0, 0));
}

// Both branches write the map and its neighbour together, so a draw without a light map does not
// keep a neighbour bound by an earlier one. Only the main map decides the branch; the neighbour is
// passed on as found.
void ggNightLightMapTex::Write(Effect& effect, ggShaderSettings& settings)
{
    if (settings.m_pNightLightMap)
    {
        effect.SetTexture(m_pVariable, settings.m_pNightLightMap);
        effect.SetTexture("NightLightMapTexNeighbor", settings.m_pNightLightMapNeighbor);
        return;
    }
    effect.SetTexture(m_pVariable, m_pBlack);
    effect.SetTexture("NightLightMapTexNeighbor", m_pBlack);
}

void ggWorldSize::Write(Effect& effect, ggShaderSettings& settings)
{
    effect.SetVector(m_pVariable, settings.m_WorldSize);
}

void ggIsNight::Write(Effect& effect, ggShaderSettings& settings)
{
    // The shader gets a float switch: any nonzero m_uNight becomes exactly 1, so the value can be
    // used as a factor.
    effect.SetFloat(m_pVariable, settings.m_uNight ? 1.f : 0.f);
}
