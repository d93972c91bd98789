#include "sdbSound3DObjectManager.h"

#include <strings.h>

#include "cbGlobalSettings.h"
#include "msSoundDatabase.h"
#include "msSoundEngine.h"
#include "sdbListenerSettings.h"
#include "sdbSoundObject.h"

namespace
{
const char kVolume3D[] = "Sound/Sound3D/Volume";

msSoundEngine* Engine() { return msSoundEngine::IsKernelInitialized() ? msSoundEngine::GetInstance() : nullptr; }

bool Usable(const char* name) { return Engine() && name && *name; }
} // namespace

sdbSound3DObjectManager::sdbSound3DObjectManager() = default;

sdbSound3DObjectManager::~sdbSound3DObjectManager()
{
    m_Objects.clear();
    DestroyListener();
}

bool sdbSound3DObjectManager::Setup(mpPropertyTree* propertySet)
{
    const bool ok = Init();
    m_pListener = std::make_unique<sdbListenerSettings>();
    m_pListener->Init();
    m_pPropertySet = propertySet;
    return ok;
}

bool sdbSound3DObjectManager::Ignite(const cmIgniteContext& context)
{
    const bool ok = cmBaseManager::Ignite(context);
    const bool listener = m_pListener && m_pListener->Start();
    u8 volume = 100;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->GetUInt8(kVolume3D, volume);
    SetVolume(volume);
    return ok && listener;
}

bool sdbSound3DObjectManager::Stop()
{
    if (m_pListener)
        m_pListener->Shutdown();
    return cmBaseManager::Stop();
}

void sdbSound3DObjectManager::DestroyListener()
{
    if (!m_pListener)
        return;
    if (m_pListener->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pListener->Shutdown();
    if (m_pListener->GetInternalState() == clSimpleton::EState_STAGE1)
        m_pListener->Destroy();
    m_pListener.reset();
}

bool sdbSound3DObjectManager::Exit()
{
    m_pPropertySet = nullptr;
    DestroyListener();
    return cmBaseManager::Exit();
}

void sdbSound3DObjectManager::SetVolume(u8 volume)
{
    msSoundEngine* engine = Engine();
    if (!engine)
        return;
    sdbSoundObjectManager::SetVolume(volume);
    // The database applies it to every 3D sound of its playing area.
    if (msSoundDatabase* db = engine->GetDataBase())
        db->Set3DVolume(volume);
}

sdbSound3DObject* sdbSound3DObjectManager::FindFirst(const char* name)
{
    for (auto& object : m_Objects)
        if (strcasecmp(object->GetName().c_str(), name) == 0)
            return object.get();
    return nullptr;
}

bool sdbSound3DObjectManager::IsSoundPlaying(const char* name) { return Usable(name) && FindFirst(name); }

void sdbSound3DObjectManager::PlaySound(const char* name)
{
    if (!Usable(name))
        return;
    auto object = std::make_unique<sdbSound3DObject>();
    object->Create(name);
    object->SetVolume(m_uVolume);
    object->Play();
    m_Objects.push_back(std::move(object));
}

void sdbSound3DObjectManager::PauseSound(const char* name)
{
    if (sdbSound3DObject* object = Usable(name) ? FindFirst(name) : nullptr)
        object->Pause();
}

void sdbSound3DObjectManager::ResumeSound(const char* name)
{
    if (sdbSound3DObject* object = Usable(name) ? FindFirst(name) : nullptr)
        object->Resume();
}

void sdbSound3DObjectManager::StopSound(const char* name)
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
