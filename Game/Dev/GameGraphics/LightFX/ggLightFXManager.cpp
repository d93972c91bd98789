/*
 * Drives a lighting device through entry points looked up at run time. The manager's constructor
 * loads the library; SetColour packs a colour and hands it to the hidden object, which lights and
 * then updates the device. The balance arrives through a signal, and each Update turns a negative
 * one into a pulsing colour sent the same way. After Load returns, a non-null library pointer
 * means that all five entry points are set, so callers test that pointer alone.
 */
#include "ggLightFXManager.h"

#include <cmath>

#include "ggLightFXManagerHidden.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxLog.h"

ggLightFXManagerHidden::~ggLightFXManagerHidden()
{
    Unload();
    m_ResetDevice.disconnect();
    m_LostDevice.disconnect();
    m_pWorkImage.reset();
    ReleaseWorkTextures();
}

void ggLightFXManagerHidden::Unload()
{
    // Makes a second call harmless, such as the destructor's after a failed load.
    if (!m_pLibrary)
        return;
    // Release lives in the library, so it has to run before the library is freed.
    if (m_pRelease)
        m_pRelease();
    lfxFreeLibrary(m_pLibrary);
    m_pLibrary = nullptr;
    m_pInitialize = nullptr;
    m_pRelease = nullptr;
    m_pReset = nullptr;
    m_pUpdate = nullptr;
    m_pLight = nullptr;
}

bool ggLightFXManagerHidden::Load()
{
    m_pLibrary = lfxLoadLibrary();
    if (!m_pLibrary)
        return false;
    m_pInitialize = reinterpret_cast<LFX_Initialize_t>(lfxGetProcAddress(m_pLibrary, LFX_INITIALIZE_NAME));
    m_pRelease = reinterpret_cast<LFX_Release_t>(lfxGetProcAddress(m_pLibrary, LFX_RELEASE_NAME));
    m_pReset = reinterpret_cast<LFX_Reset_t>(lfxGetProcAddress(m_pLibrary, LFX_RESET_NAME));
    m_pUpdate = reinterpret_cast<LFX_Update_t>(lfxGetProcAddress(m_pLibrary, LFX_UPDATE_NAME));
    m_pLight = reinterpret_cast<LFX_Light_t>(lfxGetProcAddress(m_pLibrary, LFX_LIGHT_NAME));
    if (!m_pReset || !m_pUpdate || !m_pLight || !m_pInitialize || !m_pRelease)
    {
        // Not released: it was never initialised.
        m_pRelease = nullptr;
        Unload();
        return false;
    }
    const u32 result = m_pInitialize();
    if (result != LFX_SUCCESS)
    {
        OX_WARNING("GAMEGRAPHICS",
                   "ggLightFXManager: the lighting device did not initialise (result %u); the lights are not driven",
                   result);
        // Cleared so that Unload frees the library without calling release on a device that never
        // started.
        m_pRelease = nullptr;
        Unload();
        return false;
    }
    CreateWorkTextures();
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        // Unload leaves these connections in place, so a reload must not add a second pair.
        if (!m_LostDevice.connected())
            m_LostDevice = engine->ConnectOnLostDevice([this]() { ReleaseWorkTextures(); });
        if (!m_ResetDevice.connected())
            m_ResetDevice = engine->ConnectOnResetDevice([this]() { CreateWorkTextures(); });
    }
    m_pWorkImage = WrapperDx11::Surface::s_Create(k_WorkSize, k_WorkSize, DXGI_FORMAT_R8G8B8A8_UNORM);
    return true;
}

void ggLightFXManagerHidden::CreateWorkTextures()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr;
    // Without an engine the load still succeeds; the lights work and only the textures are absent.
    if (!ctrl)
        return;
    for (WrapperDx11::TexturePtr& texture : m_pWorkTextures)
        texture = ctrl->CreateDynamicTexture(k_WorkSize, k_WorkSize, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
}

void ggLightFXManagerHidden::ReleaseWorkTextures()
{
    for (WrapperDx11::TexturePtr& texture : m_pWorkTextures)
        texture.reset();
}

void ggLightFXManagerHidden::Light(u32 colour)
{
    if (!m_pLibrary)
        return;
    m_pLight(ggLightFXManager::k_AllLights, colour);
    m_pUpdate();
}

ggLightFXManager::ggLightFXManager() : m_pHidden(new ggLightFXManagerHidden) { m_pHidden->Load(); }

ggLightFXManager::~ggLightFXManager()
{
    m_pHidden.reset();
    m_BalanceConnection.disconnect();
}

u32 ggLightFXManager::PackColour(u8 red, u8 green, u8 blue, u8 brightness)
{
    // Each byte is widened before its shift, since 255 << 24 does not fit a signed int. Red 10,
    // green 20, blue 30 at brightness 255 give 0xFF0A141E.
    return ((u32)brightness << 24) | ((u32)red << 16) | ((u32)green << 8) | (u32)blue;
}

bool ggLightFXManager::HasLibrary() const { return m_pHidden->HasLibrary(); }

void ggLightFXManager::ReloadLibrary()
{
    // Load overwrites the library pointer, so the old library has to go first.
    m_pHidden->Unload();
    m_pHidden->Load();
}

void ggLightFXManager::SetColour(u8 red, u8 green, u8 blue, u8 brightness)
{
    m_pHidden->Light(PackColour(red, green, blue, brightness));
}

void ggLightFXManager::Update(f32 elapsed)
{
    // Written as a negated test so that a NaN balance also returns here; the phase is kept as it
    // was.
    if (!m_bBudgetAlarm || !(m_dBalance < 0.0))
        return;
    f32 phase = m_fPulsePhase + elapsed;
    // Keeps the fraction only: phase 0 plus 1.25 seconds becomes 0.25.
    phase -= std::floor(phase);
    // A float just below a whole number can round up to it: the phase stays below 1.
    if (!(phase < 1.0f) || phase < 0.0f)
        phase = 0.0f;
    m_fPulsePhase = phase;
    u8 green = 0;
    // Green fades linearly with the deficit: -500 gives 0.5 * 255 = 127, and -1000 or lower leaves
    // 0.
    if (m_dBalance > -1000.0)
        green = (u8)std::trunc((1.0 - m_dBalance / -1000.0) * 255.0);
    const u8 brightness = (u8)std::trunc((1.0f - m_fPulsePhase) * 255.0f);
    SetColour(255, green, 0, brightness);
}

void ggLightFXManager::OnBalanceChanged(f64 balance) { m_dBalance = balance; }

void ggLightFXManager::ConnectBalance(BalanceSignal& signal)
{
    // Assigning a new connection does not detach the old slot, which would then keep calling this
    // manager.
    m_BalanceConnection.disconnect();
    m_BalanceConnection = signal.connect([this](f64 balance) { OnBalanceChanged(balance); });
}
