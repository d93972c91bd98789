/*
 * Draws the sky as a sphere centred on the camera and turned to the sun, either with computed
 * scattering or with two blended cube maps. Both draws go through Begin, which checks the
 * resources and sets the matrices and scattering constants, and then DrawPasses. Init supplies the
 * shader, declaration and sphere, while SetCubeMaps fills the map slots separately. The scattering
 * settings are shared with the shader settings they come from, so the sky distance written in Init
 * reaches their other users.
 */
#include "ggSkyDome.h"

#include <algorithm>
#include <cmath>

#include "CubeTexture.h"
#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "Shader.h"
#include "ShapeGeometry.h"
#include "VertexDeclaration.h"
#include "ggShaderSettings.h"
#include "ggSkyEnvironment.h"
#include "mgEngineDx.h"
#include "mgRenderContext.h"
#include "mgTextureCtrl.h"
#include "ndSequence.h"
#include "oxLog.h"
#include "oxMem.h"

using namespace WrapperDx11;

namespace
{
constexpr f32 kDomePi = 3.14159265f;

// Eases in and out with zero slope at both ends, so successive blends join without a visible jerk:
// 0.25 gives 0.15625 and 0.5 stays 0.5.
f32 Smooth(f32 x)
{
    const f32 c = std::clamp(x, 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

// num / den, 1 for an empty span (the second map is reached at once).
f32 Ratio(f32 num, f32 den) { return den > 0.0f ? num / den : 1.0f; }

const char* const kCubeVariables[2] = {"CubeMap01", "CubeMap02"};
} // namespace

ggSkyDome::ggSkyDome() = default;

ggSkyDome::~ggSkyDome() { Release(); }

void ggSkyDome::Init(ggShaderSettings& settings)
{
    // Comes before the engine check, so the sky distance is set even when no device resources can
    // be made.
    m_pScattering = settings.GetScatteringSettings();
    if (m_pScattering)
        m_pScattering->m_fSkyDistance = m_fRadius / 2.0f;
    // Without an engine there is no device for the shader and the sphere.
    if (!mgEngineDx::s_GetInstance())
        return;
    m_pShader = boost::shared_ptr<ShaderDx11::Shader>(OX_NEW(25) ShaderDx11::Shader(),
                                                      [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_pShader->Create(oxString("Skydome"), oxString(), false);
    m_pDeclaration = oxRefPtr<VertexDeclaration>(OX_NEW(25) VertexDeclaration());
    m_pDeclaration->AddElement(VertexType_FLOAT3, VertexUsage_POSITION);
    BuildGeometry();
}

void ggSkyDome::BuildGeometry()
{
    // The declaration exists only between Init and Release. Slices or stacks set outside that span
    // are just stored, and the next Init builds the sphere from them.
    if (!m_pDeclaration)
        return;
    m_pGeometry =
        ShaderDx11::ShapeGeometry::CreateSphereForDeclaration(m_pDeclaration.Get(), 2.0f, m_uSlices, m_uStacks);
}

void ggSkyDome::SetSlices(u32 n)
{
    m_uSlices = std::min(n, (u32)k_MaxSegments);
    BuildGeometry();
}

void ggSkyDome::SetStacks(u32 n)
{
    m_uStacks = std::min(n, (u32)k_MaxSegments);
    BuildGeometry();
}

void ggSkyDome::SetCubeMaps(const ggSkyEnvironment* environment)
{
    // Old maps go first, so a missing environment or an empty path leaves an empty slot and not
    // the previous environment's map.
    for (boost::shared_ptr<CubeTexture>& cube : m_apCubeMaps)
        cube.reset();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    if (!environment || !textures)
        return;
    // The index i selects both the path and the slot, so this order has to follow the values of
    // ggESkyCube.
    const oxString* paths[ggESkyCube_COUNT] = {&environment->m_strDay, &environment->m_strSunrise,
                                               &environment->m_strSunset, &environment->m_strNight};
    for (u32 i = 0; i < ggESkyCube_COUNT; ++i)
    {
        if (paths[i]->IsEmpty())
            continue;
        // A map that cannot be loaded leaves its slot empty.
        boost::shared_ptr<CubeTexture> cube = textures->GetCubeTexture(*paths[i]);
        if (cube && cube->GetResource())
            m_apCubeMaps[i] = cube;
    }
}

const boost::shared_ptr<CubeTexture>& ggSkyDome::GetCubeMap(ggESkyCube which) const
{
    return m_apCubeMaps[std::clamp((s32)which, 0, (s32)ggESkyCube_COUNT - 1)];
}

mmMatrix44 ggSkyDome::s_WorldMatrix(const P3f& sun, f32 radius, const P3f& eye)
{
    // The first angle is the sun's azimuth less half a turn, the second its zenith angle negated.
    // A sun at (0, 1, 0) gives -90 degrees for both. The clamp keeps a rounded z inside the domain
    // of acos.
    const f32 a = std::atan2(-sun.x, sun.y) - kDomePi / 2.0f;
    const f32 b = -std::acos(std::clamp(sun.z, -1.0f, 1.0f));
    mmMatrix44 world;
    world.SetIdentity();
    world.RotateZ(a);
    world.RotateY(b);
    world.Scale(P3f(2.0f * radius, 2.0f * radius, 2.0f * radius));
    world.SetTranslation(eye);
    return world;
}

bool ggSkyDome::s_CubeBlend(f32 t, f32 length, const ndTrack& track, ggSkyCubeBlend& out)
{
    // On this return out is not written, so the caller must not read it.
    if (track.m_Keys.size() < k_MinKeys)
    {
        OX_ERROR("GAMEGRAPHICS",
                 "Sky dome: the day has %u keys and the cube-map blend needs at least nine; the cube maps stay",
                 (u32)track.m_Keys.size());
        return false;
    }
    f32 k[k_MinKeys];
    for (u32 i = 0; i < k_MinKeys; ++i)
        k[i] = track.m_Keys[i].m_fTime * length;
    // The keys have to ascend. With k[i] = 100 * i, a t of 200 lies halfway from k[1] to k[3] and
    // mixes day and sunset equally. At k[3] this branch ends on full sunset, which is where the
    // next one starts.
    if (t >= k[1] && t <= k[3])
        out = {Smooth(Ratio(t - k[1], k[3] - k[1])), ggESkyCube_DAY, ggESkyCube_SUNSET};
    else if (t > k[3] && t <= k[4])
        out = {Smooth(Ratio(t - k[3], k[4] - k[3])), ggESkyCube_SUNSET, ggESkyCube_NIGHT};
    else if (t > k[4] && t < k[6])
        out = {0.0f, ggESkyCube_NIGHT, ggESkyCube_NONE};
    else if (t >= k[6] && t <= k[7])
        out = {Smooth(Ratio(t - k[6], k[7] - k[6])), ggESkyCube_NIGHT, ggESkyCube_SUNRISE};
    else
    {
        // The sunrise-to-day blend runs over the end of the day, so its span joins k[7]..k[8] to
        // 0..k[1]. With k[i] = 100 * i the span is 200: t = 750 gives 0.25 and t = 50 gives 0.75
        // before smoothing, and t = 800 and t = 0 both give 0.5, so the wrap shows no jump.
        const f32 span = (k[8] - k[7]) + k[1];
        const f32 x = (t >= 0.0f && t < k[1]) ? Ratio(t + k[8] - k[7], span) : Ratio(t - k[7], span);
        out = {Smooth(x), ggESkyCube_SUNRISE, ggESkyCube_DAY};
    }
    return true;
}

bool ggSkyDome::Begin(const char* technique)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr;
    DeviceContext* device = mgDevCtx();
    // Each failure returns before the effect's own Begin, so a caller that gets false has no pass
    // to close and just skips DrawPasses.
    if (!m_pGeometry || !m_bEnabled || !engine || !effect || !device)
        return false;
    const P3f sun = m_pScattering ? m_pScattering->m_SunDirection : P3f(0.0f, 0.0f, 1.0f);
    const P3f eye = engine->GetCameraPosition();
    engine->SetWorldMatrix(s_WorldMatrix(sun, m_fRadius, eye));
    device->ApplyRenderStates();
    if (effect->SetTechnique(technique) != S_OK)
        return false;
    effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
    effect->SetMatrix("World", s_WorldMatrix(sun, m_fRadius, eye).m);
    effect->SetVector("EyePos", eye);
    if (m_pScattering)
        m_pScattering->Upload(*effect, ggScatteringSettings::k_ModeSky);
    return true;
}

void ggSkyDome::DrawPasses()
{
    // Shader, effect and geometry are used unchecked; call this only after Begin has returned
    // true.
    Effect& effect = *m_pShader->GetEffect();
    const u32 passes = effect.Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass, m_pDeclaration.Get());
        m_pGeometry->DrawAll(m_strStatsName.c_str());
    }
}

void ggSkyDome::DrawScattering(const mgRenderContext&)
{
    if (Begin("SkyScattering"))
        DrawPasses();
}

void ggSkyDome::DrawCubeMaps(const mgRenderContext&, f32 t, f32 length, const ndTrack& track)
{
    if (!Begin("SkyCubemap"))
        return;
    Effect& effect = *m_pShader->GetEffect();
    ggSkyCubeBlend blend;
    // With too few keys the dome is still drawn, and no blend factor or cube map is set for this
    // draw.
    if (s_CubeBlend(t, length, track, blend))
    {
        effect.SetFloat("CubemapBlendFactor", blend.m_fFactor);
        const ggESkyCube slots[2] = {blend.m_eFirst, blend.m_eSecond};
        // Deep night has one map only: the second variable is not touched, and the factor is 0.
        for (u32 i = 0; i < 2; ++i)
            if (slots[i] != ggESkyCube_NONE)
                effect.SetTexture(kCubeVariables[i], m_apCubeMaps[slots[i]]);
    }
    DrawPasses();
}

void ggSkyDome::Release()
{
    // With the geometry and shader gone, Begin returns false and both draws do nothing. The
    // scattering settings are kept.
    m_pGeometry.reset();
    m_pShader.reset();
    m_pDeclaration = nullptr;
    for (boost::shared_ptr<CubeTexture>& cube : m_apCubeMaps)
        cube.reset();
}
