/*
 * Forwards the manager life cycle, entity and component events and saves to one owned data
 * manager, and adds scene-wide operations on top. That manager exists from Init until Exit, and
 * the forwarding methods test the pointer first, so calls outside that span do nothing or answer
 * false or null. Clearing the scene and loading a layout both start from a collected list of
 * editor entities, which leaves out the edited entity, then disable and release what it holds.
 */
#include "ebEditorManager.h"

#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ebEditableDataManager.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sltCoEditableLayout.h"

namespace
{
// The scene of the editor entity patterns.
constexpr s32 kEditorKind = 2;
} // namespace

ebEditorManager::ebEditorManager() { m_sName = "ebEditorManager"; }

// Covers an owner that never called Exit; after an Exit the pointer is null and nothing runs
// twice.
ebEditorManager::~ebEditorManager()
{
    if (m_pEditableDataManager)
        Exit();
}

bool ebEditorManager::Init()
{
    // A repeated Init keeps the existing object and only runs its Init again. When that Init
    // answers false the object stays owned until Exit or the destructor frees it.
    if (!m_pEditableDataManager)
        m_pEditableDataManager = OX_NEW(E_POOL_EDITOR) ebEditableDataManager();
    return m_pEditableDataManager && m_pEditableDataManager->Init();
}

bool ebEditorManager::Exit()
{
    if (!m_pEditableDataManager)
        return false;
    // The answer is taken before the delete, since the object that gives it is gone afterwards.
    const bool result = m_pEditableDataManager->Exit();
    OX_DELETE(m_pEditableDataManager);
    m_pEditableDataManager = nullptr;
    return result;
}

bool ebEditorManager::Ignite(const cmIgniteContext& context)
{
    return m_pEditableDataManager && m_pEditableDataManager->Ignite(context);
}

bool ebEditorManager::Stop() { return m_pEditableDataManager && m_pEditableDataManager->Stop(); }

bool ebEditorManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    return m_pEditableDataManager && m_pEditableDataManager->SceneSerialize(stream, save);
}

bool ebEditorManager::CanSave(s32 sceneType)
{
    return m_pEditableDataManager && m_pEditableDataManager->CanSave(sceneType);
}

bool ebEditorManager::Reset(s32 sceneType)
{
    return m_pEditableDataManager && m_pEditableDataManager->Reset(sceneType);
}

void ebEditorManager::OnEntityAdded(ceEntity* entity)
{
    if (m_pEditableDataManager)
        m_pEditableDataManager->OnEntityAdded(entity);
}

void ebEditorManager::OnEntityRemoved(ceEntity* entity)
{
    if (m_pEditableDataManager)
        m_pEditableDataManager->OnEntityRemoved(entity);
}

void ebEditorManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (m_pEditableDataManager)
        m_pEditableDataManager->OnComponentAdded(entity, component);
}

void ebEditorManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    if (m_pEditableDataManager)
        m_pEditableDataManager->OnComponentRemoved(entity, component);
}

ceComponent* ebEditorManager::GetEditedPrototypeComponent()
{
    return m_pEditableDataManager ? m_pEditableDataManager->GetEditedPrototypeComponent() : nullptr;
}

sltLayoutDefinition* ebEditorManager::GetDefaultLayoutDefinition()
{
    // Not a passive getter: asking for the default layout can create its entity.
    sltCoEditableLayout* layout = m_pEditableDataManager ? m_pEditableDataManager->GetDefaultLayout() : nullptr;
    return layout ? layout->GetDefinition() : nullptr;
}

std::vector<ceEntity*> ebEditorManager::CollectEditorEntities() const
{
    // The result is a separate list, so callers can disable and release entities while walking it.
    // It is empty without an entity manager, which is why callers use their manager pointer
    // unchecked inside such loops.
    std::vector<ceEntity*> found;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities || !m_pEditableDataManager)
        return found;
    const ceEntity* edited = m_pEditableDataManager->GetEditedEntity();
    for (ceEntity* entity : entities->GetListedEntities())
        if (entity && entity != edited && entity->GetScene() == kEditorKind)
            found.push_back(entity);
    return found;
}

void ebEditorManager::ClearScene()
{
    if (!m_pEditableDataManager)
        return;
    // Called for its side effect: the edited entity exists before the collection, which then skips
    // it.
    m_pEditableDataManager->GetEditedPrototypeComponent();
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    for (ceEntity* entity : CollectEditorEntities())
    {
        if (entity->IsEnabled())
            entities->DisableEntity(entity);
        entities->ReleaseEntity(entity);
    }
}

bool ebEditorManager::LoadOrSaveLayout(const char* path, bool save)
{
    if (!m_pEditableDataManager)
        return false;
    if (save)
        return m_pEditableDataManager->LoadOrSaveDefaultLayout(path, true);
    // A file that cannot be read leaves the scene as it is.
    const bool load = path && *path;
    // A trial read whose content is dropped; the data manager reads the path again below.
    oxXML document;
    if (load && !ebEditableDataManager::s_ReadLayoutFile(path, document))
        return false;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // Taken before the load, so entities the new layout makes are not in the list and survive the
    // release below.
    const std::vector<ceEntity*> previous = CollectEditorEntities();
    for (ceEntity* entity : previous)
        if (entity->IsEnabled())
            entities->DisableEntity(entity);
    // With a null or empty path nothing is read and the result is true, yet the collected entities
    // are still released.
    const bool result = !load || m_pEditableDataManager->LoadOrSaveDefaultLayout(path, false);
    for (ceEntity* entity : previous)
        entities->ReleaseEntity(entity);
    return result;
}

bool ebEditorManager::UpdateEditableEntity(ceEntity* entity)
{
    return m_pEditableDataManager && m_pEditableDataManager->UpdateEditableEntity(entity);
}
