/*
 * Feeds the terrain effect its textures and parameters and works out, per patch, which mesh level
 * and which technique variant to draw. InitShader creates the engine shader and caches its effect,
 * and the setters do nothing to the effect while GetEffect returns null. ComputeLod and
 * SetPlacementRect send their values at once and also keep them, because Commit sends them again
 * with the material's parameters. Commit records the detail factors, the slope and the normal
 * texture's tilt, which SelectVariant reads, so a Commit must come before variants are chosen. The
 * layer and fade tests lean toward drawing: a term is dropped only when its weight is 0 with a
 * margin to spare.
 */
#include "lndShader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Effect.h"
#include "Shader.h"
#include "VolumeTexture.h"
#include "ggShaderSettings.h"
#include "lndEditableMaterial.h"
#include "lndHeightMap.h"
#include "lndMaterial.h"
#include "lndRenderSettings.h"
#include "lndTextureContainer.h"
#include "mgEngineDx.h"
#include "mmAABB.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// The clip height the terrain uses while no reflection clips it.
const f32 k_NoClipHeight = -10000.0f;

// An empty texture pointer leaves the effect's earlier binding in place rather than clearing it.
void SetTextureIfAny(WrapperDx11::Effect& effect, const char* name, const WrapperDx11::TexturePtr& texture)
{
    if (texture)
        effect.SetTexture(name, texture);
}
} // namespace

lndShader::lndShader() : m_StatisticsName("Landscape") { m_sNameBuffer.Reserve(1024); }

lndShader::~lndShader() { Release(); }

// This says nothing about the effect: m_pShader is set even when the effect does not compile, and
// GetEffect is then null.
bool lndShader::IsValid() const { return m_pShader && m_pRenderSettings && m_pTexContainer; }

bool lndShader::SelectTechniqueByName(const char* name)
{
    return m_pEffect && name && m_pEffect->SetTechnique(name) == S_OK;
}

void lndShader::SelectTechnique()
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "CORE", "m_pShader != 0", "%s", "");
    if (!m_pShader)
        return;
    const char* name = m_pRenderSettings ? m_pRenderSettings->GetTechniqueName() : nullptr;
    SelectTechniqueByName(name && *name ? name : "t0");
}

void lndShader::InitShader(lndMaterial* material, lndEditableMaterial* editable, lndRenderSettings* settings,
                           const char* effectName)
{
    m_pMaterial = material;
    m_pEditableMaterial = editable;
    m_pRenderSettings = settings;
    // The deleter pairs OX_DELETE with OX_NEW; the default one would call plain delete.
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(2) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString(effectName), oxString(), false);
    m_pShader = shader;
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader->GetEffect();
    // An effect object without a compiled effect inside counts as none, so the null tests on
    // GetEffect cover both cases.
    m_pEffect = effect && effect->GetFX() ? effect.get() : nullptr;
    if (!m_pEffect)
        OX_ERROR("LANDSCAPE", "lndShader::Init: the effect \"%s\" does not compile; the terrain is not drawn",
                 effectName);
}

void lndShader::Init(lndMaterial* _pMaterial, lndEditableMaterial* _pEditableMaterial,
                     lndRenderSettings* _pRenderSettings)
{
    OX_ASSERT_TEXT(_pMaterial != nullptr, "CORE", "_pMaterial", "%s", "");
    OX_ASSERT_TEXT(_pEditableMaterial != nullptr, "CORE", "_pEditableMaterial", "%s", "");
    OX_ASSERT_TEXT(_pRenderSettings != nullptr, "CORE", "_pRenderSettings", "%s", "");
    InitShader(_pMaterial, _pEditableMaterial, _pRenderSettings, "Landscape");
}

// The names must cover the textures that Commit and its helpers bind; one added there belongs in
// this list too. Unbinding comes first, while m_pEffect is still set. A second call finds it null
// and does nothing more, so the destructor may follow an explicit Release. The material, settings
// and container pointers are kept.
void lndShader::Release()
{
    // The effect outlives the shader in the engine's cache: the textures bound to it go with
    // the shader rather than staying alive through the effect.
    static const char* const s_aszTextures[] = {"NormTex",   "DiffTex",   "DetailMaskTex", "DetailTex", "NoiseTex",
                                                "AtlasTex0", "AtlasTex1", "AtlasTex2",     "AtlasTex3", "RockTex0",
                                                "RockTex1",  "RockTex2",  "RockTex3"};
    if (m_pEffect)
        for (const char* name : s_aszTextures)
            m_pEffect->SetResource(name, nullptr);
    m_pEffect = nullptr;
    m_pShader.reset();
}

WrapperDx11::Effect* lndShader::GetEffect() { return m_pShader ? m_pEffect : nullptr; }

f32 lndShader::GetCameraAltitude() const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const f32 z = engine ? engine->GetCameraPosition().z : 0.0f;
    if (!m_pHeightMap)
        return z;
    const lndFloatMap& samples = m_pHeightMap->GetFloatMap();
    // The middle of the terrain is the mean of the height map's extremes, scaled. With extremes 0
    // and 1000, a scale of 0.1 and the camera at z = 80, the result is 80 - 1000 * 0.1 / 2 = 30.
    return z - (samples.GetMax() + samples.GetMin()) * m_pHeightMap->GetScale() / 2.0f;
}

// The clamped flag is dropped here; a caller that needs it uses ComputeLod directly.
u32 lndShader::SelectLevel(const mmAABB& worldBox, u32 geometryCount)
{
    bool clamped = false;
    return ComputeLod(worldBox, worldBox.GetCenter(), geometryCount, clamped);
}

// Turns distance into a mesh index, one level for each 1.2 node sizes. Take a box 100 wide, a
// camera 250 away in x and 90 in y, an altitude of 40 and a distance setting of 0: d = 250, m =
// 200, and (40 + 200) / 120 = 2 gives level 2. With count = 2 the last index is 1, so the result
// is 1 and clamped is true.
u32 lndShader::ComputeLod(const mmAABB& box, const P3f& centre, u32 count, bool& clamped)
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "CORE", "m_pShader != 0", "%s", "");
    OX_ASSERT_TEXT(m_pLodSettings != nullptr, "CORE", "m_pLodSettings != 0", "%s", "");
    const f32 size = box.p1.x - box.p0.x;
    // Kept for Commit, which rebuilds the same offset from it for "TotalOffset".
    m_fLastNodeSize = size;
    const f32 e = 0.2f * size;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const P3f camera = engine ? engine->GetCameraPosition() : P3f(0.0f, 0.0f, 0.0f);
    // The larger of the two axis distances is used, so levels change along squares around the
    // camera rather than circles; height enters through the altitude in the offset.
    const f32 d = std::max(std::fabs(centre.x - camera.x), std::fabs(centre.y - camera.y));
    // Distance is counted from half a node size out, and is 0 closer than that.
    const f32 m = d > size / 2.0f ? d - size / 2.0f : 0.0f;
    const f32 offset = (size / 2.0f) * (m_pLodSettings ? *m_pLodSettings : 0.0f) + GetCameraAltitude();
    // Truncated toward zero, as an integer conversion does; a quotient out of any integer's
    // range (or not a number) is clamped like one out of the node's range.
    const f32 quotient = (offset + m) / (size + e);
    // A quotient of -0.5 truncates to 0 and is not reported as clamped, while -1.2 becomes -1 and
    // is. Positive infinity turns into a huge level that ends at the last mesh; not-a-number fails
    // the comparison and ends at 0.
    const f32 truncated = std::isfinite(quotient) ? std::trunc(quotient) : (quotient > 0.0f ? 1.0e9f : -1.0f);
    // A count of 0 is handled apart because count - 1 would wrap to the largest u32.
    const f32 last = count ? (f32)(count - 1) : 0.0f;
    f32 level = truncated;
    clamped = false;
    if (level > last)
    {
        level = last;
        clamped = true;
    }
    else if (level < 0.0f)
    {
        level = 0.0f;
        clamped = true;
    }
    const f32 range = 1.2f * size;
    // The first two factors are ratios that do not depend on the node size, about 0.833 and 0.167;
    // the third carries the size and the fourth the chosen level.
    m_afLodFactor[0] = size / range;
    m_afLodFactor[1] = e / range;
    m_afLodFactor[2] = range;
    m_afLodFactor[3] = level;
    if (WrapperDx11::Effect* effect = GetEffect())
        effect->SetFloatVector("LodFactor", m_afLodFactor, 4);
    return (u32)level;
}

// The range stays in force for later Commits until it is replaced or ClearDrawnHeights is called.
void lndShader::SetDrawnHeights(f32 lowest, f32 highest)
{
    m_bDrawnHeights = true;
    m_fDrawnLowest = lowest;
    m_fDrawnHighest = highest;
}

// Compares the reachable height range with the layer's band widened by its transition. For a layer
// from 100 to 200 with transition 10 and perturbation 4, and heights 50 to 80, the highest
// reachable value is 82; with the margin of 0.201 it stays under 100 - 10 = 90, so the result is
// false. Heights up to 90 give 92.201 and the result is true.
bool lndShader::s_LayerReaches(f32 start, f32 end, f32 transition, f32 perturbation, f32 lowest, f32 highest)
{
    const f64 values[6] = {start, end, transition, perturbation, lowest, highest};
    for (f64 v : values)
        if (!std::isfinite(v))
            return true;
    // The effect's raw height is the stream's height times WorldSize.z / max(WorldSize.z,
    // 0.0001), a factor in [0, 1] for every WorldSize.z >= 0, so 0 joins the range; the noise
    // (a unorm texture, in [0, 1]) moves it by at most half the perturbation either way.
    const f64 reach = std::fabs((f64)perturbation) * 0.5;
    const f64 low = std::min(0.0, (f64)lowest) - reach;
    const f64 high = std::max(0.0, (f64)highest) + reach;
    // The floor keeps the divisor in the weight above zero when the transition is 0 or negative.
    const f64 edge = std::max((f64)transition, 0.0001);
    const f64 margin =
        1.0e-3 * (1.0 + std::max({std::fabs(low), std::fabs(high), std::fabs((f64)start), std::fabs((f64)end)}));
    // The weight is saturate((h - start) / edge + 1) * saturate((end - h) / edge + 1).
    const bool below = high + margin < (f64)start - edge;
    // Since 0 always belongs to the range, low is never positive, so this can hold only for a
    // layer that ends below height 0.
    const bool above = low - margin > (f64)end + edge;
    return !below && !above;
}

// The first pair is a position, moved so that the map's centre is the origin; the second is an
// extent and is only scaled. On a 2000 x 2000 map, {0.25, 0.5, 0.125, 0.125} becomes {-500, 0,
// 250, 250}. Without a height map the four values are 0.
void lndShader::SetPlacementRect(const f32 rect[4])
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "CORE", "m_pShader != 0", "%s", "");
    const P2f size = m_pHeightMap ? m_pHeightMap->GetSize() : P2f(0.0f, 0.0f);
    m_afPlacementRect[0] = (rect[0] - 0.5f) * size.x;
    m_afPlacementRect[1] = (rect[1] - 0.5f) * size.y;
    m_afPlacementRect[2] = rect[2] * size.x;
    m_afPlacementRect[3] = rect[3] * size.y;
    if (WrapperDx11::Effect* effect = GetEffect())
        effect->SetFloatVector("PlacementRect", m_afPlacementRect, 4);
}

void lndShader::SetMapTextures()
{
    WrapperDx11::Effect* effect = GetEffect();
    if (!effect || !m_pTexContainer)
        return;
    SetTextureIfAny(*effect, "NormTex", m_pTexContainer->GetNormalTexture());
    SetTextureIfAny(*effect, "DiffTex", m_pTexContainer->GetDiffuseTexture());
    SetTextureIfAny(*effect, "DetailMaskTex", m_pTexContainer->GetDetailMaskTexture());
}

void lndShader::SetAtlasTextures()
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "CORE", "m_pShader != 0", "%s", "");
    WrapperDx11::Effect* effect = GetEffect();
    if (!effect || !m_pEditableMaterial)
        return;
    // The update precedes the lookups below, so the atlases bound are the ones it leaves behind.
    if (m_pRenderSettings && m_pRenderSettings->GetRenderMode() == 3)
        m_pEditableMaterial->Update();
    // Atlas 0 stands for the whole set: without it none is bound, and with it the other three are
    // set without a test of their own.
    if (!m_pEditableMaterial->GetAtlasTexture(0))
        return;
    static const char* const s_aszAtlases[lndEditableMaterial::E_ATLAS_COUNT] = {"AtlasTex0", "AtlasTex1", "AtlasTex2",
                                                                                 "AtlasTex3"};
    for (u32 k = 0; k < lndEditableMaterial::E_ATLAS_COUNT; ++k)
        effect->SetTexture(s_aszAtlases[k], m_pEditableMaterial->GetAtlasTexture(k));
}

void lndShader::Commit()
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "CORE", "m_pShader != 0", "%s", "");
    OX_ASSERT_TEXT(m_pTexContainer != nullptr, "CORE", "m_pTexContainer != 0", "%s", "");
    WrapperDx11::Effect* effect = GetEffect();
    if (!effect || !m_pTexContainer)
        return;
    SetAtlasTextures();
    const f32 offset = m_pLodSettings ? *m_pLodSettings : 0.0f;
    // The same sum as the offset in ComputeLod, with the size of the last node measured there.
    // Before the first ComputeLod that size is 0 and the altitude alone remains.
    effect->SetFloat("TotalOffset", (m_fLastNodeSize / 2.0f) * offset + GetCameraAltitude());
    effect->SetFloatVector("PlacementRect", m_afPlacementRect, 4);
    effect->SetFloatVector("LodFactor", m_afLodFactor, 4);
    const WrapperDx11::VolumeTexturePtr noise = m_pMaterial ? m_pMaterial->GetNoiseVolume() : nullptr;
    // Unlike the textures set through SetTextureIfAny, a missing noise volume clears the binding.
    effect->SetResource("NoiseTex", noise ? noise->GetShaderResourceView() : nullptr);
    SetMapTextures();
    // Without a material the variants know nothing: every term is drawn.
    m_afDetailDistance[0] = m_afDetailDistance[1] = 0.0f;
    // The zero factors above make s_FadeIsZero answer false, so SelectVariant leaves no detail
    // out. Real values replace these further down once a material is known to exist.
    m_afSlope[0] = m_afSlope[1] = std::nanf("");
    // On this return the layer, rock, detail and clip parameters are not sent, and the effect
    // keeps what it held.
    if (!m_pMaterial)
        return;
    for (u32 k = 0; k < lndRockTextureManager::E_ROCK_COUNT; ++k)
        if (const WrapperDx11::TexturePtr& rock = m_pMaterial->GetRockTexture(k))
        {
            m_sNameBuffer.Format("RockTex%u", k);
            effect->SetTexture(m_sNameBuffer.c_str(), rock);
        }
    // The blending width goes over as its reciprocal, so a blending of 0.25 is sent as 4.
    const P2f slope(m_pMaterial->GetRockSlope(), 1.0f / m_pMaterial->GetRockSlopeBlending());
    effect->SetVector("Slope", slope);
    m_afSlope[0] = slope.x;
    m_afSlope[1] = slope.y;
    // SelectVariant later asks this object for the greatest tilt under a patch, so it has to
    // follow the normal texture bound by SetMapTextures.
    m_NormalTilt.Update(m_pTexContainer->GetNormalTexture().get());

    // Built once and reused: the components the effect does not read keep what they held.
    static P4f s_aMix[lndMaterial::E_LAYER_COUNT], s_aNoiseTiling[lndMaterial::E_LAYER_COUNT],
        s_aRect[lndMaterial::E_LAYER_COUNT], s_aHeight[lndMaterial::E_LAYER_COUNT],
        s_aPerturbation[lndMaterial::E_LAYER_COUNT];
    // The layers after the last one a drawn height reaches weigh 0 on every pixel: left out.
    u32 drawnLayers = 0;
    // drawnLayers is the length of a prefix, not a tally: if just layers 0 and 3 can be reached it
    // ends at 4, and layers 1 and 2 stay included. With no height range given, each layer passes.
    for (u32 L = 0; L < lndMaterial::E_LAYER_COUNT; ++L)
    {
        const lndMaterialLayer& layer = m_pMaterial->GetLayer(L);
        const lndLayerNoise& noise = layer.GetNoise();
        s_aMix[L].x = noise.m_fMainMix;
        s_aMix[L].y = noise.m_fMix12;
        s_aMix[L].z = noise.m_fMix34;
        if (!m_bDrawnHeights || s_LayerReaches(layer.m_fStart, layer.m_fEnd, layer.m_fTransition, layer.m_fPerturbation,
                                               m_fDrawnLowest, m_fDrawnHighest))
            drawnLayers = L + 1;
        s_aNoiseTiling[L] = P4f(noise.m_fTiling, noise.m_fTiling12, noise.m_fTiling34, noise.m_fTransition);
        // The corner of the layer's cell in a grid of four columns: index 5 gives x = 0.25 and y =
        // 0.5.
        s_aRect[L].x = (f32)(L % 4) * 0.25f;
        s_aRect[L].y = (f32)(L / 4) * 0.5f;
        s_aRect[L].z = layer.GetTextureSet().GetTiling();
        s_aHeight[L].x = layer.m_fStart;
        s_aHeight[L].y = layer.m_fEnd;
        s_aHeight[L].z = layer.m_fTransition;
        s_aPerturbation[L].x = layer.m_fPerturbation;
        s_aPerturbation[L].y = layer.m_fTiling;
    }
    effect->SetFloat("LayerCount", (f32)drawnLayers);
    // Passing the address of the first x relies on P4f being four adjacent floats, with the array
    // elements following without gaps.
    effect->SetVectorArray("LayersMix", &s_aMix[0].x, lndMaterial::E_LAYER_COUNT);
    effect->SetVectorArray("LayersNoiseTiling", &s_aNoiseTiling[0].x, lndMaterial::E_LAYER_COUNT);
    effect->SetVectorArray("LayersRect", &s_aRect[0].x, lndMaterial::E_LAYER_COUNT);
    effect->SetVectorArray("LayersHeight", &s_aHeight[0].x, lndMaterial::E_LAYER_COUNT);
    effect->SetVectorArray("LayersPerturbation", &s_aPerturbation[0].x, lndMaterial::E_LAYER_COUNT);

    SetTextureIfAny(*effect, "DetailTex", m_pMaterial->GetCombinedDetailTexture());
    const lndMaterial& m = *m_pMaterial;
    const P4f far(m.GetDetailTexture(0).m_fFarTiling, m.GetDetailTexture(1).m_fFarTiling,
                  m.GetDetailTexture(2).m_fFarTiling, m.GetDetailTexture(3).m_fFarTiling);
    const P4f near(m.GetDetailTexture(0).m_fNearTiling, m.GetDetailTexture(1).m_fNearTiling,
                   m.GetDetailTexture(2).m_fNearTiling, m.GetDetailTexture(3).m_fNearTiling);
    effect->SetVector("DetailFarTiling", far);
    effect->SetVector("DetailNearTiling", near);
    // The fades use reciprocal distances: a far distance of 0.5 gives 1 / 1000, a fade that
    // reaches 0 at 1000 units. x holds the far factor and y the near one, the order SelectVariant
    // expects in m_afDetailDistance.
    const P2f detailDistance(1.0f / (m_pMaterial->GetFarDistance() * 2000.0f),
                             1.0f / (m_pMaterial->GetNearDistance() * 2000.0f));
    effect->SetVector("DetailDistance", detailDistance);
    m_afDetailDistance[0] = detailDistance.x;
    m_afDetailDistance[1] = detailDistance.y;
    // The water's height replaces the default only when the settings, a water state and its clip
    // flag are all present. The value is sent either way, so a clip from an earlier frame does not
    // linger.
    f32 clip = k_NoClipHeight;
    if (ggShaderSettings* settings = m_pRenderSettings ? m_pRenderSettings->GetShaderSettings() : nullptr)
        if (ggWaterStatePtr water = settings->GetWaterState())
            if (water->m_uReflectionClip)
                clip = water->m_fReflectionClipHeight;
    effect->SetFloat("ReflectionClipHeight", clip);
}

// The order of the names must follow the sum that SelectVariant returns: 10 = 6 + 3 + 1 is no
// layers, no rock, far detail only, and entry 10 is "t0NoLayersNoRockFarDetail". An index past the
// end gives null.
const char* lndShader::s_VariantTechnique(u32 variant)
{
    static const char* const s_aszNames[E_VARIANT_COUNT] = {"t0",
                                                            "t0FarDetail",
                                                            "t0NoDetail",
                                                            "t0NoRock",
                                                            "t0NoRockFarDetail",
                                                            "t0NoRockNoDetail",
                                                            "t0NoLayers",
                                                            "t0NoLayersFarDetail",
                                                            "t0NoLayersNoDetail",
                                                            "t0NoLayersNoRock",
                                                            "t0NoLayersNoRockFarDetail",
                                                            "t0NoLayersNoRockNoDetail"};
    return variant < E_VARIANT_COUNT ? s_aszNames[variant] : nullptr;
}

// All or nothing: the table is cleared first and filled after the last check, so a failed call
// leaves no techniques from an earlier effect and no partial set.
bool lndShader::PrepareVariants()
{
    for (ID3DX11EffectTechnique*& technique : m_apVariants)
        technique = nullptr;
    WrapperDx11::Effect* effect = GetEffect();
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    if (!m_bVariants || !fx || !effect->GetCurrentTechnique())
        return false;
    ID3DX11EffectTechnique* found[E_VARIANT_COUNT] = {};
    for (u32 v = 0; v < E_VARIANT_COUNT; ++v)
    {
        found[v] = fx->GetTechniqueByName(s_VariantTechnique(v));
        if (!found[v] || !found[v]->IsValid())
            return false;
        D3DX11_TECHNIQUE_DESC desc{};
        if (found[v]->GetDesc(&desc) != S_OK || desc.Passes != 1)
            return false;
    }
    // Variants replace "t0" alone. If another technique is current they stay off, so the technique
    // must be selected before this call.
    if (effect->GetCurrentTechnique() != found[0])
        return false;
    for (u32 v = 0; v < E_VARIANT_COUNT; ++v)
        m_apVariants[v] = found[v];
    return true;
}

// Adds up, per axis, how far the point lies outside the box. For a box from 0 to 10 on each axis
// and the point (13, 5, -4) the gaps are 3, 0 and 4, so the distance is 5. Each p0 must not exceed
// its p1.
f64 lndShader::s_NearestDistance(const f64 p0[3], const f64 p1[3], const P3f& point)
{
    const f64 q[3] = {point.x, point.y, point.z};
    f64 sum = 0.0;
    for (u32 k = 0; k < 3; ++k)
    {
        const f64 d = q[k] < p0[k] ? p0[k] - q[k] : (q[k] > p1[k] ? q[k] - p1[k] : 0.0);
        sum += d * d;
    }
    return std::sqrt(sum);
}

bool lndShader::s_FadeIsZero(f64 nearest, f32 factor)
{
    // A factor of 0 or less never fades out, so the detail has to be drawn.
    if (!std::isfinite(nearest) || !std::isfinite(factor) || factor <= 0.0f)
        return false;
    // saturate(1 - d * factor) is 0 from d * factor = 1 on; the shader's length and product
    // round by far less than the margin.
    return nearest * (f64)factor >= 1.0 + 1.0e-3;
}

// The same prefix count as in Commit, for one patch's heights. Without a material it returns the
// full count, so no layer is ruled out.
u32 lndShader::CountReachedLayers(f32 lowest, f32 highest) const
{
    if (!m_pMaterial)
        return lndMaterial::E_LAYER_COUNT;
    u32 count = 0;
    for (u32 L = 0; L < lndMaterial::E_LAYER_COUNT; ++L)
    {
        const lndMaterialLayer& layer = m_pMaterial->GetLayer(L);
        if (s_LayerReaches(layer.m_fStart, layer.m_fEnd, layer.m_fTransition, layer.m_fPerturbation, lowest, highest))
            count = L + 1;
    }
    return count;
}

u32 lndShader::SelectVariant(const mmAABB& localBox, const P3f& eye, const f32 worldSize[4]) const
{
    // Variant 0 is "t0" itself, which leaves nothing out; it is the answer when the box cannot be
    // placed in the world.
    if (localBox.IsEmpty() || !m_pHeightMap)
        return 0;
    // The shader's world point: the placement rectangles' x and y (map coordinates less 0.5
    // times the height map's size) and the raw height times WorldSize.z; widened against
    // rounding.
    const P2f size = m_pHeightMap->GetSize();
    const f64 low[3] = {((f64)localBox.p0.x - 0.5) * size.x, ((f64)localBox.p0.y - 0.5) * size.y,
                        (f64)localBox.p0.z * worldSize[2]};
    const f64 high[3] = {((f64)localBox.p1.x - 0.5) * size.x, ((f64)localBox.p1.y - 0.5) * size.y,
                         (f64)localBox.p1.z * worldSize[2]};
    f64 p0[3], p1[3];
    for (u32 k = 0; k < 3; ++k)
    {
        // A negative size would turn the corners around, and s_NearestDistance needs them in
        // ascending order.
        const f64 a = std::min(low[k], high[k]), b = std::max(low[k], high[k]);
        // The margin grows with the box's extent and its distance from the origin. From -500 to
        // -250 it is 0.25 + 0.075 + 0.01 = 0.335 on each side.
        const f64 margin = 1.0e-3 * (b - a) + 1.0e-4 * (std::fabs(a) + std::fabs(b)) + 0.01;
        p0[k] = a - margin;
        p1[k] = b + margin;
    }
    const f64 nearest = s_NearestDistance(p0, p1, eye);
    u32 detail = 0;
    // The near fade is tested first, and the far one only once the near one is gone. With a near
    // factor of 0.01 and a far factor of 0.001, a distance of 50 gives 0, 300 gives the far detail
    // alone and 1500 gives no detail.
    if (s_FadeIsZero(nearest, m_afDetailDistance[1]))
        detail = s_FadeIsZero(nearest, m_afDetailDistance[0]) ? E_VARIANT_NO_DETAIL : E_VARIANT_FAR_DETAIL;
    // MapUv is the world point over WorldSize.xy plus 0.5.
    const f64 u0 = p0[0] / worldSize[0] + 0.5, u1 = p1[0] / worldSize[0] + 0.5;
    const f64 v0 = p0[1] / worldSize[1] + 0.5, v1 = p1[1] / worldSize[1] + 0.5;
    const f32 tilt = m_NormalTilt.GreatestTilt((f32)u0, (f32)v0, (f32)u1, (f32)v1);
    const bool rock = lndNormalTilt::s_RockReaches(tilt, m_afSlope[0], m_afSlope[1]);
    // The box's raw heights are passed, not the world heights computed above, because
    // s_LayerReaches takes raw ones.
    const bool layers = CountReachedLayers(localBox.p0.z, localBox.p1.z) > 0;
    // Each part has its own step (6, 3 and 0 to 2), so the sums do not collide: no layers, rock
    // kept and far detail give 6 + 0 + 1 = 7.
    return (layers ? 0u : (u32)E_VARIANT_NO_LAYERS) + (rock ? 0u : (u32)E_VARIANT_NO_ROCK) + detail;
}
