#include "ggShaderSettings.h"

#include "ggSimInfoTextures.h"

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
    {"HGg", 3},
};
static_assert(sizeof(s_ScatteringConstants) / sizeof(s_ScatteringConstants[0]) == ggScatteringSettings::k_ConstantCount,
              "one entry per scattering constant");
constexpr u32 s_ScatteringSunDirIndex = 4;
constexpr u32 s_DefaultTextureSize = 4;

// A one-level texture in format 28 whose texel (x, y) is colourAt(x, y); empty when the engine
// cannot make it.
template <class F>
TexturePtr ggMakeTexture(u32 width, u32 height, F colourAt)
{
    SurfacePtr surface = Surface::s_Create(width, height, DXGI_FORMAT_R8G8B8A8_UNORM);
    TexturePtr texture = Texture::s_Create();
    if (!surface || !surface->GetResource() || !texture)
        return TexturePtr();
    surface->BeginUpdate();
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
            surface->SetPixel(x, y, colourAt(x, y));
    surface->EndUpdate();
    return texture->CreateWithMips(*surface, 1) ? texture : TexturePtr();
}
} // namespace

const char* ggScatteringSettings::GetConstantName(u32 index)
{
    return index < k_ConstantCount ? s_ScatteringConstants[index].m_szName : nullptr;
}

u32 ggScatteringSettings::GetConstantWidth(u32 index)
{
    return index < k_ConstantCount ? s_ScatteringConstants[index].m_uWidth : 0;
}

void ggScatteringSettings::Apply(Effect& effect) const
{
    for (u32 i = 0; i < k_ConstantCount; ++i)
        effect.SetRawValue(s_ScatteringConstants[i].m_szName, &m_aConstants[i].x,
                           4 * s_ScatteringConstants[i].m_uWidth);
}

void ggScatteringSettings::SetSunDirection(const P3f& direction)
{
    m_aConstants[s_ScatteringSunDirIndex] = P4f(direction, 0.f);
}

const char* const ggSkyBoxSettings::s_DefaultPath = "Data/Engine/DefaultCubemap.dds";

TexturePtr ggSkyBoxSettings::GetTexture()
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
    , m_pWater(OX_NEW(25) ggWaterState())
    , m_pScattering(OX_NEW(25) ggScatteringSettings())
    , m_pSimInfoTextures(OX_NEW(25) ggSimInfoTextures())
{}

ggShaderSettings::~ggShaderSettings()
{
    m_pSunLight = nullptr;
    m_pScattering = nullptr;
    m_LostDevice.disconnect();
    OX_DELETE(m_pSimInfoTextures);
    m_pSimInfoTextures = nullptr;
    m_pDefaultTexture.reset();
    m_pDiffuseCube.reset();
    m_pAmbientTreesCube.reset();
    m_pNightLightMap.reset();
    m_pNightLightMapNeighbor.reset();
    for (ggSkyBoxSettings& slot : m_aReflection)
        slot.SetTexture(TexturePtr());
    m_pWater = nullptr;
    m_pShadow = nullptr;
}

bool ggShaderSettings::Init()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return false;
    m_pDefaultTexture =
        ggMakeTexture(s_DefaultTextureSize, s_DefaultTextureSize, [](u32, u32) { return mgColor(255, 255, 255, 255); });
    if (m_pScattering && m_pSunLight)
        m_pScattering->SetSunDirection(m_pSunLight->m_Direction);
    if (!m_LostDevice.connected())
        m_LostDevice = engine->ConnectOnLostDevice([this]() { OnLostDevice(); });
    return m_pDefaultTexture != nullptr;
}

void ggShaderSettings::OnLostDevice()
{
    m_pDiffuseCube.reset();
    m_pAmbientTreesCube.reset();
    m_pSimInfoTextures->OnLostDevice();
}
