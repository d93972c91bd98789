#include "sdbSoundManager.h"

#include "cglTimeDesc.h"
#include "oxLog.h"

sdbSoundManager::sdbSoundManager() = default;

sdbSoundManager::~sdbSoundManager() = default;

sdbSoundManager* sdbSoundManager::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "SOUNDBASE", "Instance not created");
    return static_cast<sdbSoundManager*>(ms_pInstance);
}

// Without a sound engine there is nothing to start: the base steps only.
bool sdbSoundManager::Init() { return cmDomainManager::Init(); }
bool sdbSoundManager::Exit() { return cmDomainManager::Exit(); }
bool sdbSoundManager::Ignite(const cmIgniteContext& context) { return cmDomainManager::Ignite(context); }

bool sdbSoundManager::Stop()
{
    // The engine connection and the sub-managers' Stop join here with the sound engine.
    return cmDomainManager::Stop();
}

void sdbSoundManager::Update(const cglTimeDesc&)
{
    if (!m_pEngine)
        return;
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
            m_uMutedVolume = GetMasterVolume();
            SetMasterVolume(0);
        }
    }
    else if (m_uMutedVolume != E_NO_MUTED_VOLUME)
    {
        SetMasterVolume(m_uMutedVolume);
        m_uMutedVolume = E_NO_MUTED_VOLUME;
    }
}

u8 sdbSoundManager::GetMasterVolume() const { return m_pEngine ? m_uMasterVolume : 0; }

void sdbSoundManager::SetMasterVolume(u8 volume)
{
    if (!m_pEngine)
        return;
    m_uMasterVolume = volume > 100 ? 100 : volume;
}
