#include "awdDomainController.h"

#include "cbPools.h"
#include "cbSave.h"
#include "dbDisplayManager.h"
#include "ebEditorManager.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbSimManager.h"
#include "vbViewManager.h"

namespace
{
awdDomainFactory& Factory()
{
    static awdDomainFactory s_Factory;
    return s_Factory;
}

template <class M>
M* DomainControllerMake(const std::function<M*()>& make)
{
    return make ? make() : OX_NEW(E_POOL_APPLI) M();
}
} // namespace

void awdDomainController::s_SetFactory(const awdDomainFactory& factory) { Factory() = factory; }
void awdDomainController::s_ResetFactory() { Factory() = awdDomainFactory(); }

awdDomainController::awdDomainController() = default;

awdDomainController::~awdDomainController()
{
    if (!m_vpManagers.empty())
        Exit();
}

bool awdDomainController::Init()
{
    const awdDomainFactory& f = Factory();
    bool result = cmBaseManager::Init();
    auto add = [&](auto*& slot, auto* manager) {
        slot = manager;
        if (!manager)
        {
            result = false;
            return;
        }
        m_vpManagers.push_back(manager);
        result = manager->Init() && result;
    };
    add(m_pDisplayManager, DomainControllerMake(f.m_fnDisplay));
    add(m_pSimManager, DomainControllerMake(f.m_fnSim));
    add(m_pViewManager, DomainControllerMake(f.m_fnView));
    add(m_pEditorManager, DomainControllerMake(f.m_fnEditor));
    if (m_pViewManager)
        m_pViewManager->SetDomainLinks(m_pDisplayManager, m_pSimManager);
    if (m_pDisplayManager)
        m_pDisplayManager->SetDomainLinks(m_pViewManager, m_pSimManager);
    return result;
}

bool awdDomainController::Exit()
{
    bool result = true;
    auto release = [&](auto*& slot) {
        if (slot)
            result = slot->Exit() && result;
        if (slot)
            OX_DELETE(slot);
        slot = nullptr;
    };
    release(m_pEditorManager);
    release(m_pViewManager);
    release(m_pSimManager);
    release(m_pDisplayManager);
    m_vpManagers.clear();
    return cmBaseManager::Exit() && result;
}

bool awdDomainController::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    cmBaseManager* managers[] = {m_pSimManager, m_pDisplayManager, m_pViewManager, m_pEditorManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = manager->Ignite(context) && result;
    return result;
}

bool awdDomainController::Stop()
{
    bool result = true;
    cmBaseManager* managers[] = {m_pEditorManager, m_pViewManager, m_pSimManager, m_pDisplayManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = manager->Stop() && result;
    return cmBaseManager::Stop() && result;
}

bool awdDomainController::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    bool result = true;
    if (m_pSimManager)
        result = m_pSimManager->Serialize(stream, save) && result;
    if (tag.GetVersion() >= 1 && m_pDisplayManager)
        result = m_pDisplayManager->Serialize(stream, save) && result;
    return result;
}

bool awdDomainController::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_SCENE_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    bool result = true;
    cmBaseManager* managers[] = {m_pViewManager, m_pSimManager, m_pDisplayManager};
    for (cmBaseManager* manager : managers)
        if (manager)
        {
            result = manager->SceneSerialize(stream, save) && result;
            // Read: the parts after one that failed are not read.
            if (!result && stream.IsLoading())
                return false;
        }
    return result;
}

bool awdDomainController::CanSave(s32 sceneType)
{
    bool result = true;
    cmBaseManager* managers[] = {m_pEditorManager, m_pViewManager, m_pSimManager, m_pDisplayManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = manager->SceneCreate(sceneType) && result;
    return result;
}

bool awdDomainController::Reset(s32 sceneType)
{
    bool result = true;
    cmBaseManager* managers[] = {m_pEditorManager, m_pViewManager, m_pSimManager, m_pDisplayManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = manager->SceneDestroy(sceneType) && result;
    return result;
}

void awdDomainController::OnEntityAdded(ceEntity* entity)
{
    for (ceComponentManager* manager : m_vpManagers)
        manager->OnEntityAdded(entity);
}

void awdDomainController::OnEntityRemoved(ceEntity* entity)
{
    for (ceComponentManager* manager : m_vpManagers)
        manager->OnEntityRemoved(entity);
}

void awdDomainController::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    for (ceComponentManager* manager : m_vpManagers)
        manager->OnComponentAdded(entity, component);
}

void awdDomainController::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    for (ceComponentManager* manager : m_vpManagers)
        manager->OnComponentRemoved(entity, component);
}

ceComponentManager* awdDomainController::FindManager(const char* name) const
{
    if (!name)
        return nullptr;
    for (ceComponentManager* manager : m_vpManagers)
        if (manager->GetName() == name)
            return manager;
    return nullptr;
}
