/*
 * Groups managers and component managers into a domain and passes scene creation, reset and saving
 * on to them, and entity events to the component managers. Plain managers come before component
 * managers, each group in the order added. A saved scene holds two counts, then the names, then
 * the members' own parts. Loading finds the members by name in the global registries, not in the
 * domain's lists. Those lists hold bare pointers that this code does not delete, so a member must
 * be removed before it is destroyed.
 */
#include "cmDomainManager.h"

#include <algorithm>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(cmDomainManager, ceComponentManager)

void cmDomainManager::s_FillPropertySet(mpPropertySet<cmDomainManager>&) {}

void cmDomainManager::CreatePropertyRegistry() { s_GetPropertySet(); }

cmDomainManager::cmDomainManager() = default;
cmDomainManager::~cmDomainManager()
{
    // A domain deleted without Exit must not stay reachable by name.
    cmDomainManagerRegistry::s_Unregister(m_sName, this);
}

CM_IMPLEMENT_MANAGER_PROPERTIES(cmDomainManager)

bool cmDomainManager::Register() { return cmDomainManagerRegistry::s_Register(m_sName, this); }
// Must use the same registry as Register. The destructor repeats this call directly, since virtual
// dispatch there no longer reaches a derived override.
bool cmDomainManager::Unregister() { return cmDomainManagerRegistry::s_Unregister(m_sName, this); }

bool cmDomainManager::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, 0);
    return true;
}

bool cmDomainManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    // ReadScene and WriteScene must keep the same layout: a change to one needs the matching
    // change in the other.
    return stream.IsLoading() ? ReadScene(stream, save) : WriteScene(stream, save);
}

bool cmDomainManager::WriteScene(oxStreamIO& stream, cbSave& save)
{
    // The tag object lives until the function returns, so the counts, the names and the members'
    // parts are all written within its lifetime.
    cbSerializeTag tag(stream, 0);
    // Local variables are needed because SerializeU32 both reads and writes through its argument.
    u32 managerCount = (u32)m_vpManagers.size();
    u32 componentCount = (u32)m_vpComponentManagers.size();
    stream.SerializeU32(managerCount);
    stream.SerializeU32(componentCount);
    for (cmBaseManager* manager : m_vpManagers)
    {
        // Copied because Serialize can also fill the name, while GetName gives a const reference.
        oxFixedString name = manager->GetName();
        name.Serialize(stream);
    }
    for (ceComponentManager* manager : m_vpComponentManagers)
    {
        oxFixedString name = manager->GetName();
        name.Serialize(stream);
    }
    bool result = true;
    // The call stands to the left of && so that the remaining members are still written after one
    // fails. The other way round, the names already stored would have no parts behind them.
    for (cmBaseManager* manager : m_vpManagers)
        result = manager->SceneSerialize(stream, save) && result;
    for (ceComponentManager* manager : m_vpComponentManagers)
        result = manager->SceneSerialize(stream, save) && result;
    return result;
}

bool cmDomainManager::ReadScene(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    u32 managerCount = 0;
    u32 componentCount = 0;
    if (stream.SerializeU32(managerCount) != 1 || stream.SerializeU32(componentCount) != 1)
    {
        OX_ERROR("CoreManager", "cmDomainManager <%s>: incomplete scene chunk", m_sName.c_str());
        return false;
    }
    // A stored name takes at least 5 bytes: refuse counts the chunk cannot hold.
    const u32 left = stream.GetBytesLeft();
    // The sum is widened to 64 bits so that large counts cannot wrap. With 3 managers and 2
    // component managers at least 25 bytes are needed: 24 left is refused, 25 passes. The value
    // 0xFFFFFFFF stands for an unknown length.
    if (left != 0xFFFFFFFFu && ((u64)managerCount + componentCount) * 5 > left)
    {
        OX_ERROR("CoreManager", "cmDomainManager <%s>: corrupted scene chunk (%u + %u members)", m_sName.c_str(),
                 managerCount, componentCount);
        tag.Skip();
        return false;
    }
    // Names are added as they are read: on a stream of unknown length the counts are not
    // checked above, so nothing is reserved from them.
    std::vector<oxFixedString> managerNames;
    std::vector<oxFixedString> componentNames;
    // One loop reads both groups, as their names lie back to back. With counts 2 and 1, indices 0
    // and 1 go to managerNames and index 2 to componentNames. The index is 64 bits wide because
    // the sum of two 32-bit counts may not fit in 32.
    for (u64 i = 0; i < (u64)managerCount + componentCount; ++i)
    {
        oxFixedString name;
        if (!name.Serialize(stream))
        {
            OX_ERROR("CoreManager", "cmDomainManager <%s>: corrupted scene chunk", m_sName.c_str());
            tag.Skip();
            return false;
        }
        (i < managerCount ? managerNames : componentNames).push_back(name);
    }

    // A missing registry is not an error in itself: it counts as a failed lookup, so a scene
    // without names still loads.
    cmManagerRegistry* managers = cmManagerRegistry::s_GetInstance();
    cmComponentManagerRegistry* components = cmComponentManagerRegistry::s_GetInstance();
    // The parts follow each other: one that nobody reads leaves the rest unattributable.
    for (const oxFixedString& name : managerNames)
    {
        // The member must be registered before the scene is loaded, but it need not be in this
        // domain's lists.
        cmBaseManager* manager = managers ? managers->Find(name) : nullptr;
        if (!manager)
        {
            OX_ERROR("CoreManager", "cmDomainManager <%s>: no manager <%s> to read its saved part", m_sName.c_str(),
                     name.c_str());
            tag.Skip();
            return false;
        }
        // A part that fails leaves the bytes after it unreadable: the load stops there.
        if (!manager->SceneSerialize(stream, save))
            return false;
    }
    // Reached only once the plain managers have read their parts, which is the order in which
    // WriteScene stored them.
    for (const oxFixedString& name : componentNames)
    {
        ceComponentManager* manager = components ? components->Find(name) : nullptr;
        if (!manager)
        {
            OX_ERROR("CoreManager", "cmDomainManager <%s>: no component manager <%s> to read its saved part",
                     m_sName.c_str(), name.c_str());
            tag.Skip();
            return false;
        }
        if (!manager->SceneSerialize(stream, save))
            return false;
    }
    return true;
}

// Serves as the scene creation call. The members' answers are dropped, so one that returns false
// neither stops the others nor changes the result.
bool cmDomainManager::CanSave(s32 sceneId)
{
    for (cmBaseManager* manager : m_vpManagers)
        manager->CanSave(sceneId);
    for (ceComponentManager* manager : m_vpComponentManagers)
        manager->CanSave(sceneId);
    return true;
}

// Runs in the same order as CanSave, not in reverse, so a member cannot count on those added after
// it being reset first. Answers are dropped here too.
bool cmDomainManager::Reset(s32 sceneId)
{
    for (cmBaseManager* manager : m_vpManagers)
        manager->Reset(sceneId);
    for (ceComponentManager* manager : m_vpComponentManagers)
        manager->Reset(sceneId);
    return true;
}

// The list is walked directly, here and in the three event methods below, so a handler must not
// add or remove component managers of this domain: changing the vector would invalidate the
// running loop.
void cmDomainManager::OnEntityAdded(ceEntity* entity)
{
    for (ceComponentManager* manager : m_vpComponentManagers)
        manager->OnEntityAdded(entity);
}

void cmDomainManager::OnEntityRemoved(ceEntity* entity)
{
    for (ceComponentManager* manager : m_vpComponentManagers)
        manager->OnEntityRemoved(entity);
}

void cmDomainManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    for (ceComponentManager* manager : m_vpComponentManagers)
        manager->OnComponentAdded(entity, component);
}

void cmDomainManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    for (ceComponentManager* manager : m_vpComponentManagers)
        manager->OnComponentRemoved(entity, component);
}

void cmDomainManager::AddManager(cmBaseManager* manager)
{
    // Null and repeated pointers are ignored. A second entry would make the member receive each
    // call twice and store its part twice.
    if (manager && std::find(m_vpManagers.begin(), m_vpManagers.end(), manager) == m_vpManagers.end())
        m_vpManagers.push_back(manager);
}

// Erasing keeps the order of the other members, which is also the order of calls and of saved
// parts. A pointer that is not in the list changes nothing.
void cmDomainManager::RemoveManager(cmBaseManager* manager)
{
    auto it = std::find(m_vpManagers.begin(), m_vpManagers.end(), manager);
    if (it != m_vpManagers.end())
        m_vpManagers.erase(it);
}

// Only members of this list receive the entity and component events. Null and duplicates are
// ignored, as in AddManager.
void cmDomainManager::AddComponentManager(ceComponentManager* manager)
{
    if (manager &&
        std::find(m_vpComponentManagers.begin(), m_vpComponentManagers.end(), manager) == m_vpComponentManagers.end())
        m_vpComponentManagers.push_back(manager);
}

void cmDomainManager::RemoveComponentManager(ceComponentManager* manager)
{
    // At most one entry can match, because AddComponentManager refuses duplicates, so a single
    // search is enough.
    auto it = std::find(m_vpComponentManagers.begin(), m_vpComponentManagers.end(), manager);
    if (it != m_vpComponentManagers.end())
        m_vpComponentManagers.erase(it);
}
