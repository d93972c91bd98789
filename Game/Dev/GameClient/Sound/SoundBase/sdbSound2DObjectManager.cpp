#include "sdbSound2DObjectManager.h"

#include <strings.h>

#include "cbGlobalSettings.h"
#include "msSoundEngine.h"
#include "sdbSoundObject.h"

namespace
{
const char kVolume2D[] = "Sound/Sound2D/Volume";

msSoundEngine* Engine() { return msSoundEngine::IsKernelInitialized() ? msSoundEngine::GetInstance() : nullptr; }

bool Usable(const char* name) { return Engine() && name && *name; }
} // namespace

sdbSound2DObjectManager::sdbSound2DObjectManager() = default;
sdbSound2DObjectManager::~sdbSound2DObjectManager() { StopAll(); }

bool sdbSound2DObjectManager::Ignite(const cmIgniteContext& context)
{
    const bool ok = cmBaseManager::Ignite(context);
    u8 volume = 100;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->GetUInt8(kVolume2D, volume);
    SetVolume(volume);
    return ok;
}

bool sdbSound2DObjectManager::Exit()
{
    StopAll();
    return cmBaseManager::Exit();
}

void sdbSound2DObjectManager::Update(const cglTimeDesc&)
{
    if (!Engine())
        return;
    for (size_t i = 0; i < m_Objects.size();)
    {
        if (m_Objects[i]->IsPlaying())
        {
            ++i;
            continue;
        }
        m_Objects[i]->Stop();
        m_Objects[i]->Release();
        m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void sdbSound2DObjectManager::SetVolume(u8 volume)
{
    if (msSoundEngine* engine = Engine())
    {
        sdbSoundObjectManager::SetVolume(volume);
        engine->Set2DVolume(volume);
    }
}

sdbSoundObject* sdbSound2DObjectManager::FindFirst(const char* name)
{
    for (auto& object : m_Objects)
        if (strcasecmp(object->GetName().c_str(), name) == 0)
            return object.get();
    return nullptr;
}

bool sdbSound2DObjectManager::IsSoundPlaying(const char* name) { return Usable(name) && FindFirst(name); }

void sdbSound2DObjectManager::PlaySound(const char* name)
{
    if (!Usable(name))
        return;
    auto object = std::make_unique<sdbSoundObject>();
    object->Create(name);
    object->SetVolume(m_uVolume);
    object->Play();
    m_Objects.push_back(std::move(object));
}

void sdbSound2DObjectManager::PauseSound(const char* name)
{
    if (sdbSoundObject* object = Usable(name) ? FindFirst(name) : nullptr)
        object->Pause();
}

void sdbSound2DObjectManager::ResumeSound(const char* name)
{
    if (sdbSoundObject* object = Usable(name) ? FindFirst(name) : nullptr)
        object->Resume();
}

void sdbSound2DObjectManager::StopSound(const char* name)
{
    if (!Usable(name))
        return;
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        if (strcasecmp(m_Objects[i]->GetName().c_str(), name) != 0)
            continue;
        m_Objects[i]->Stop();
        m_Objects[i]->Release();
        m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void sdbSound2DObjectManager::Fade(const char* name, f32 seconds, bool fadeIn)
{
    if (!Usable(name))
        return;
    for (auto& object : m_Objects)
        if (strcasecmp(object->GetName().c_str(), name) == 0)
            object->Fade(seconds, fadeIn);
}

void sdbSound2DObjectManager::StopAll()
{
    for (auto& object : m_Objects)
    {
        object->Stop();
        object->Release();
    }
    m_Objects.clear();
}
