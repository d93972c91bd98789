#include "awdWorldManager.h"

#include <cstdint>

#include "aenEntityManager.h"
#include "awdDomainController.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
enum : u32
{
    E_POOL_APPLI = 1,
};

enum : s32
{
    E_NOTIFY_SCENE_CREATED = 4,
    E_NOTIFY_SCENE_DESTROY_PRE = 5,
    E_NOTIFY_SCENE_DESTROY_POST = 6,
};
} // namespace

awdWorldManager::awdWorldManager()
{
}

awdWorldManager::~awdWorldManager()
{
    if (m_pDomainController)
        Exit();
}

bool awdWorldManager::Init()
{
    bool result = cmBaseManager::Init();
    // The entity manager comes first.
    if (!m_pEntityManager)
    {
        m_pEntityManager = OX_NEW(E_POOL_APPLI) aenEntityManager();
        result = m_pEntityManager->Init() && result;
    }
    m_pDomainController = OX_NEW(E_POOL_APPLI) awdDomainController();
    result = m_pDomainController->Init() && result;
    return result;
}

bool awdWorldManager::Exit()
{
    bool result = true;
    if (m_pDomainController)
    {
        result = m_pDomainController->Exit();
        OX_DELETE(m_pDomainController);
        m_pDomainController = nullptr;
    }
    if (m_pEntityManager)
    {
        result = m_pEntityManager->Exit() && result;
        OX_DELETE(m_pEntityManager);
        m_pEntityManager = nullptr;
    }
    return cmBaseManager::Exit() && result;
}

bool awdWorldManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    if (m_pEntityManager)
        result = m_pEntityManager->Ignite(context) && result;
    if (m_pDomainController)
        result = m_pDomainController->Ignite(context) && result;
    return result;
}

bool awdWorldManager::Stop()
{
    if (m_pDomainController)
        m_pDomainController->Stop();
    if (m_pEntityManager)
        m_pEntityManager->Stop();
    cmBaseManager::Stop();
    return true;
}

bool awdWorldManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    return m_pDomainController ? m_pDomainController->Serialize(stream, save) : true;
}

bool awdWorldManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    if (save.GetVersion() < E_VERSION_NO_SCENE_CHUNK)
    {
        cbSerializeTag tag(stream, 0);
        if (!tag.IsValid())
            return false;
        return m_pDomainController ? m_pDomainController->SceneSerialize(stream, save) : true;
    }
    return m_pDomainController ? m_pDomainController->SceneSerialize(stream, save) : true;
}

bool awdWorldManager::CanSave(s32 sceneId)
{
    const bool created = m_pDomainController ? m_pDomainController->SceneCreate(sceneId) : true;
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_CREATED, sceneId,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(created)));
    return true;
}

bool awdWorldManager::Reset(s32 sceneId)
{
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_DESTROY_PRE, sceneId, nullptr);
    bool result = m_pDomainController ? m_pDomainController->SceneDestroy(sceneId) : true;
    if (m_pEntityManager)
        result = m_pEntityManager->Reset(sceneId) && result;
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_DESTROY_POST, sceneId, nullptr);
    return result;
}
