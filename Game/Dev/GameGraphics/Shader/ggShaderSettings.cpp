#include "ggShaderSettings.h"

#include "Effect.h"
#include "Surface.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxMem.h"

using namespace WrapperDx11;

namespace
{
struct ggScatteringConstant
{
    const char* m_szName;
    u32 m_uWidth;
};
constexpr ggScatteringConstant s_ScatteringConstants[] = {
    {"ScatteringDensity", 1},
    {"ScatteringInfluence", 1},
    {"BetaDashR", 3},
    {"BetaDashM", 3},
    {"ScatteringSunDir", 3},
    {"HazeHeight", 1},
    {"HazeColor", 3},
    {"SkyDistance", 1},
    {"OneOverSkyDistance", 1},
    {"TerrainSkyBlendingDistance", 1},
    {"OneOverTerrainSkyBlendingDistance", 1},
    {"BetaRPlusBetaM", 3},
    {"ScatteringSunColorAndIntensity", 4},
    {"ScatteringDistanceMultiplier", 1},
    {"ScatteringExtinction", 3},
    {"OneOverBetaRPlusBetaM", 3},
    {"ScatteringMultipliers", 4},
    {"HazePosition", 3},
    {"HazeIntensity", 1},
};
static_assert(sizeof(s_ScatteringConstants) / sizeof(s_ScatteringConstants[0]) == ggScatteringRecord::k_ConstantCount,
              "one entry per scattering constant");
constexpr u32 s_ScatteringSunDirIndex = 4;
constexpr u32 s_GradientWidth = 256;
} // namespace

const char* ggScatteringRecord::GetConstantName(u32 index)
{
    return index < k_ConstantCount ? s_ScatteringConstants[index].m_szName : nullptr;
}

u32 ggScatteringRecord::GetConstantWidth(u32 index)
{
    return index < k_ConstantCount ? s_ScatteringConstants[index].m_uWidth : 0;
}

void ggScatteringRecord::Apply(Effect& effect) const
{
    for (u32 i = 0; i < k_ConstantCount; ++i)
        effect.SetRawValue(s_ScatteringConstants[i].m_szName, &m_aConstants[i].x,
                           4 * s_ScatteringConstants[i].m_uWidth);
}

void ggGameLayersRecord::ApplyLayers(Effect& effect) const
{
    P3f dimensions;
    P2f offsets;
    if (m_pLayers)
    {
        dimensions = P3f((f32)m_pLayers->GetWidth(), (f32)m_pLayers->GetHeight(), m_fDimensionScale);
        offsets = m_DimensionOffsets;
    }
    effect.SetTexture("GameLayersTex", m_pLayers);
    effect.SetVector("DimensionParams", dimensions);
    effect.SetVector("DimensionParams2", offsets);
}

void ggGameLayersRecord::ApplySimInfos(Effect& effect)
{
    if (!m_pSimInfos)
    {
        effect.SetTexture("SimInfosTex", TexturePtr());
        effect.SetTexture("SimInfosGradientTex", TexturePtr());
        return;
    }
    if (!m_pGradient)
    {
        // From transparent black to opaque white, one texel per step.
        SurfacePtr surface = Surface::s_Create(s_GradientWidth, 1, DXGI_FORMAT_R8G8B8A8_UNORM);
        TexturePtr gradient = Texture::s_Create();
        if (surface && surface->GetResource() && gradient)
        {
            surface->BeginUpdate();
            for (u32 x = 0; x < s_GradientWidth; ++x)
                surface->SetPixel(x, 0, mgColor((u8)x, (u8)x, (u8)x, (u8)x));
            surface->EndUpdate();
            if (gradient->CreateWithMips(*surface, 1))
                m_pGradient = gradient;
        }
    }
    effect.SetTexture("SimInfosTex", m_pSimInfos);
    effect.SetTexture("SimInfosGradientTex", m_pGradient);
}

const char* const ggCubeMapHolder::s_DefaultPath = "Data/Engine/DefaultCubemap.dds";

TexturePtr ggCubeMapHolder::GetTexture()
{
    if (!m_pTexture)
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        if (mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr)
            m_pTexture = ctrl->GetCubeTexture(oxString(s_DefaultPath));
    }
    return m_pTexture;
}

ggShaderSettings::ggShaderSettings()
    : m_pSunLight(OX_NEW(25) ggSunLight())
    , m_pWater(OX_NEW(25) ggWaterRecord())
    , m_pScattering(OX_NEW(25) ggScatteringRecord())
    , m_pGameLayers(OX_NEW(25) ggGameLayersRecord())
{}

bool ggShaderSettings::Init()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr;
    if (!ctrl)
        return false;
    m_pOcclusion = ctrl->GetColorTexture(mgColor(255, 255, 255, 255));
    m_pScattering->m_aConstants[s_ScatteringSunDirIndex] = P4f(m_pSunLight->m_Direction, 0.f);
    return true;
}
