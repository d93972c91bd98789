/*
 * Owns the shading state that the settings-bound parameters read: sun, water, scattering, sim info
 * textures, cube maps and a white default texture. The constructor makes the plain state objects,
 * while Init does the work that needs the engine and subscribes to its lost-device signal. Sky box
 * slots load their cube maps by name and fall back to a default one on demand.
 */
#include "ggShaderSettings.h"

#include "ggSimInfoTextures.h"

#include "Effect.h"
#include "Surface.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxLog.h"
#include "oxMem.h"

using namespace WrapperDx11;

namespace
{
constexpr u32 s_DefaultTextureSize = 4;

// A one-level texture in format 28 whose texel (x, y) is colourAt(x, y); empty when the engine
// cannot make it.
template <class F>
TexturePtr ggMakeTexture(u32 width, u32 height, F colourAt)
{
    SurfacePtr surface = Surface::s_Create(width, height, DXGI_FORMAT_R8G8B8A8_UNORM);
    TexturePtr texture = Texture::s_Create();
    // Checked before BeginUpdate, so no pixel is written to a surface that has no resource.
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

const char* const ggSkyBoxSettings::s_DefaultPath = "Data/Engine/DefaultCubemap.dds";

namespace
{
// The cube map of that name through the texture controller; empty when it cannot be loaded.
CubeTexturePtr LoadCube(const oxString& name)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr;
    CubeTexturePtr cube = ctrl ? ctrl->GetCubeTexture(name) : CubeTexturePtr();
    return cube && cube->GetResource() ? cube : CubeTexturePtr();
}
} // namespace

void ggSkyBoxSettings::Load(const oxString& name)
{
    // Asking again for the name already held costs no second load, and an empty name leaves the
    // slot as it is.
    if (name.IsEmpty() || name == m_strName)
        return;
    CubeTexturePtr cube = LoadCube(name);
    OX_ASSERT_TEXT(cube, "CORE", "m_pSkybox", "Could not load cubemap : '%s'", name.c_str());
    if (!cube)
        return;
    // Cube and name change together and only after a successful load. A failed name leaves the
    // former sky box in place and is tried again at the next call.
    m_pSkybox = cube;
    m_strName = name;
}

CubeTexturePtr ggSkyBoxSettings::GetCubeMap()
{
    // The fallback does not set m_strName, so a later Load of any non-empty name that differs from
    // the stored one still replaces it.
    if (!m_pSkybox)
        m_pSkybox = LoadCube(oxString(s_DefaultPath));
    return m_pSkybox;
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
    // The callback captures this and dereferences m_pSimInfoTextures, so it must be disconnected
    // before that object is deleted.
    m_LostDevice.disconnect();
    OX_DELETE(m_pSimInfoTextures);
    m_pSimInfoTextures = nullptr;
    m_pDefaultTexture.reset();
    m_pDiffuseCube.reset();
    m_pAmbientTreesCube.reset();
    m_pNightLightMap.reset();
    m_pNightLightMapNeighbor.reset();
    for (ggSkyBoxSettings& slot : m_aReflection)
        slot.Release();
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
    // Keeps a repeated Init from subscribing a second callback.
    if (!m_LostDevice.connected())
        m_LostDevice = engine->ConnectOnLostDevice([this]() { OnLostDevice(); });
    // Only the default texture decides the result; the sun direction and the subscription are in
    // place even when this is false.
    return m_pDefaultTexture != nullptr;
}

void ggShaderSettings::OnLostDevice()
{
    m_pDiffuseCube.reset();
    m_pAmbientTreesCube.reset();
    m_pSimInfoTextures->OnLostDevice();
}
