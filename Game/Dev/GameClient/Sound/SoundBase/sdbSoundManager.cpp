#include "sdbSoundManager.h"

#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "msSoundEngine.h"
#include "oxLog.h"
#include "sdbSound2DObjectManager.h"
#include "sdbSound3DObjectManager.h"
#include "sdbSoundStreamManager.h"

namespace
{
const char kUseSound[] = "Sound/SoundManager/UseSound";
const char kMasterVolume[] = "Sound/MasterVolume";
const char kDatabase[] = "DATA/Sound/SoundDB.INI";
} // namespace

sdbSoundManager::sdbSoundManager() = default;

sdbSoundManager::~sdbSoundManager()
{
    m_Connection.disconnect();
    DestroySubManagers();
}

void sdbSoundManager::DestroySubManagers()
{
    if (m_pStreamManager)
        m_pStreamManager->Exit();
    m_pStreamManager.reset();
    if (m_p2DManager)
        m_p2DManager->Exit();
    m_p2DManager.reset();
    if (m_p3DManager)
        m_p3DManager->Exit();
    m_p3DManager.reset();
}

sdbSoundManager* sdbSoundManager::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "SOUNDBASE", "Instance not created");
    return static_cast<sdbSoundManager*>(ms_pInstance);
}

bool sdbSoundManager::Init()
{
    const bool ok = cmDomainManager::Init();
    bool useSound = true;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->GetBool(kUseSound, useSound);
    if (useSound && !m_pEngine)
        m_pEngine = std::make_unique<msSoundEngine>();
    if (m_pEngine && !m_pStreamManager)
    {
        m_pStreamManager = std::make_unique<sdbSoundStreamManager>();
        m_pStreamManager->Setup(m_pPropertySet);
        m_p2DManager = std::make_unique<sdbSound2DObjectManager>();
        m_p2DManager->Init();
        m_p3DManager = std::make_unique<sdbSound3DObjectManager>();
        m_p3DManager->Setup(m_pPropertySet);
    }
    return ok;
}

bool sdbSoundManager::Ignite(const cmIgniteContext& context)
{
    const bool base = cmDomainManager::Ignite(context);
    if (!m_pEngine)
        return base;
    // Connected before the start: Stop and Exit break it whether or not the start works.
    if (context.m_pFirstSignal && !m_Connection.connected())
        m_Connection = cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& desc) { Update(desc); });

    msSoundEngineInitParams params;
    params.s32Unused = 2;
    params.u32OutputRate = 22050;
    params.s32OutputBits = 16;
    params.strRedistDirectory = "Miles";
    params.bUnusedFlag = true;
    params.bPreference = false;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!(m_pEngine->Init(params) && base))
    {
        DestroySubManagers();
        m_pEngine.reset();
        if (settings)
            settings->GetBoolOrAdd(kUseSound, false);
        return false;
    }
    if (msSoundEngine::IsKernelInitialized())
        m_pEngine->LoadDataBase(kDatabase, false);
    u8 volume = 100;
    if (settings)
        settings->GetUInt8(kMasterVolume, volume);
    m_pEngine->SetMasterVolume(volume);
    m_pStreamManager->Ignite(context);
    m_p2DManager->Ignite(context);
    m_p3DManager->Ignite(context);
    return true;
}

bool sdbSoundManager::Stop()
{
    m_Connection.disconnect();
    if (m_p3DManager)
        m_p3DManager->Stop();
    return cmDomainManager::Stop();
}

bool sdbSoundManager::Exit()
{
    m_Connection.disconnect();
    const bool ok = cmDomainManager::Exit();
    DestroySubManagers();
    m_pEngine.reset();
    m_uMutedVolume = E_NO_MUTED_VOLUME;
    return ok;
}

void sdbSoundManager::Update(const cglTimeDesc& timeDesc)
{
    if (!m_pEngine)
        return;
    // Fades go on while the game is paused; everything else waits.
    if (m_pStreamManager)
        m_pStreamManager->Update(timeDesc);
    if (timeDesc.m_bPaused)
        return;
    if (m_p2DManager)
        m_p2DManager->Update(timeDesc);
    m_pEngine->Update(timeDesc.m_fGameDeltaTime);
}

void sdbSoundManager::UpdateListener(const f32*, const f32*)
{
    if (!m_pEngine)
        return;
}

void sdbSoundManager::SetMuted(bool muted)
{
    if (!m_pEngine)
        return;
    if (muted)
    {
        if (m_uMutedVolume == E_NO_MUTED_VOLUME)
        {
            m_uMutedVolume = m_pEngine->GetMasterVolume();
            m_pEngine->SetMasterVolume(0);
        }
    }
    else if (m_uMutedVolume != E_NO_MUTED_VOLUME)
    {
        m_pEngine->SetMasterVolume(m_uMutedVolume);
        m_uMutedVolume = E_NO_MUTED_VOLUME;
    }
}

u8 sdbSoundManager::GetMasterVolume() const { return m_pEngine ? m_pEngine->GetMasterVolume() : 0; }

void sdbSoundManager::SetMasterVolume(u8 volume)
{
    if (!m_pEngine)
        return;
    m_pEngine->SetMasterVolume(volume > 100 ? 100 : volume);
}
