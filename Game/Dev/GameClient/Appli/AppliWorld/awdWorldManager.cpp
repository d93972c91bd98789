#include "awdWorldManager.h"

#include <cstdint>

#include "aenEntityManager.h"
#include "agGameManager.h"
#include "awdDomainController.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
awdWorldFactory& WorldFactory()
{
    static awdWorldFactory s_Factory;
    return s_Factory;
}

template <class Real>
cmBaseManager* MakeOwned(const std::function<cmBaseManager*()>& make)
{
    if (make)
        return make();
    return OX_NEW(E_POOL_APPLI) Real();
}

// Exits, frees and clears one owned manager.
bool Release(cmBaseManager*& manager)
{
    if (!manager)
        return true;
    const bool result = manager->Exit();
    OX_DELETE(manager);
    manager = nullptr;
    return result;
}
} // namespace

awdWorldManager::awdWorldManager() {}

awdWorldManager::~awdWorldManager()
{
    if (m_pEntityManager || m_pDomainController || m_pGameManager)
        Exit();
}

void awdWorldManager::s_SetFactory(const awdWorldFactory& factory) { WorldFactory() = factory; }

void awdWorldManager::s_ResetFactory() { WorldFactory() = awdWorldFactory(); }

awdDomainController* awdWorldManager::GetDomainController() const
{
    return dynamic_cast<awdDomainController*>(m_pDomainController);
}

aenEntityManager* awdWorldManager::GetEntityManager() const
{
    return dynamic_cast<aenEntityManager*>(m_pEntityManager);
}

agGameManager* awdWorldManager::GetGameManager() const { return dynamic_cast<agGameManager*>(m_pGameManager); }

bool awdWorldManager::Init()
{
    bool result = cmBaseManager::Init();
    const awdWorldFactory& factory = WorldFactory();
    // Each one is initialised before the next one exists.
    auto make = [&result](cmBaseManager*& member, cmBaseManager* made) {
        if (member)
            return;
        member = made;
        if (member)
            result = member->Init() && result;
    };
    make(m_pEntityManager, MakeOwned<aenEntityManager>(factory.m_fnEntity));
    make(m_pDomainController, MakeOwned<awdDomainController>(factory.m_fnDomain));
    make(m_pGameManager, MakeOwned<agGameManager>(factory.m_fnGame));
    return result;
}

bool awdWorldManager::Exit()
{
    bool result = Release(m_pGameManager);
    result = Release(m_pDomainController) && result;
    result = Release(m_pEntityManager) && result;
    return cmBaseManager::Exit() && result;
}

bool awdWorldManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    for (cmBaseManager* manager : {m_pEntityManager, m_pDomainController, m_pGameManager})
        if (manager)
            result = manager->Ignite(context) && result;
    return result;
}

bool awdWorldManager::Stop()
{
    for (cmBaseManager* manager : {m_pGameManager, m_pEntityManager, m_pDomainController})
        if (manager)
            manager->Stop();
    cmBaseManager::Stop();
    return true;
}

bool awdWorldManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    bool result = true;
    // Chunks of version 0 predate the game manager's part.
    if (tag.GetVersion() > 0 && m_pGameManager)
        result = m_pGameManager->Serialize(stream, save) && result;
    if (m_pDomainController)
        result = m_pDomainController->Serialize(stream, save) && result;
    return result;
}

bool awdWorldManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    auto both = [&]() {
        bool result = true;
        if (m_pEntityManager)
            result = m_pEntityManager->SceneSerialize(stream, save) && result;
        // Read: the domains' parts after entities that failed are not read.
        if (!result && stream.IsLoading())
            return false;
        if (m_pDomainController)
            result = m_pDomainController->SceneSerialize(stream, save) && result;
        return result;
    };
    if (save.GetVersion() < E_VERSION_NO_SCENE_CHUNK)
    {
        cbSerializeTag tag(stream, 0);
        if (!tag.IsValid())
            return false;
        return both();
    }
    return both();
}

bool awdWorldManager::CanSave(s32 sceneId)
{
    bool created = true;
    for (cmBaseManager* manager : {m_pGameManager, m_pDomainController, m_pEntityManager})
        if (manager)
            created = manager->CreateScene(sceneId) && created;
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_CREATED, sceneId,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(created)));
    return true;
}

bool awdWorldManager::Reset(s32 sceneId)
{
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_DESTROY_PRE, sceneId, nullptr);
    bool result = true;
    for (cmBaseManager* manager : {m_pDomainController, m_pEntityManager, m_pGameManager})
        if (manager)
            result = manager->DestroyScene(sceneId) && result;
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_SCENE_DESTROY_POST, sceneId, nullptr);
    return result;
}
