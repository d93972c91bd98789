/*
 * Turns the component catalogue into live pools and keeps them in a list whose built-in part is
 * indexed by type id. Ignite makes the pools after the base has ignited; the managers they are
 * bound to must be registered by then, since they are looked up by name at that moment. Plug-in
 * pools join the end of the same list, marked as not owned, and Stop or the destructor exits every
 * listed pool but deletes just the owned ones.
 */
#include "aenComponentFactory.h"

#include <algorithm>
#include <string>

#include "ceComponentManager.h"
#include "ceComponentPool.h"
#include "cmDomainManager.h"
#include "cmNameRegistry.h"
#include "oxLog.h"

aenComponentFactory* aenComponentFactory::s_pInstance = nullptr;

namespace
{
const char* const kModule = "AppliEntity";

// Component managers are searched before domain managers, so a component manager wins when both
// registries hold the name. Null when neither does.
ceComponentManager* FindComponentManager(const char* name)
{
    const oxFixedString key(name ? name : "");
    if (cmComponentManagerRegistry* managers = cmComponentManagerRegistry::s_GetInstance())
        if (ceComponentManager* manager = managers->Find(key))
            return manager;
    if (cmDomainManagerRegistry* domains = cmDomainManagerRegistry::s_GetInstance())
        if (cmDomainManager* domain = domains->Find(key))
            return domain;
    return nullptr;
}
} // namespace

aenComponentFactory::aenComponentFactory()
{
    m_sName = "aenComponentFactory";
    for (s32 id = 0; id < E_BUILTIN_COUNT; ++id)
        m_apCreator[id] = s_GetRow(id).m_pCreator;
    s_pInstance = this;
}

aenComponentFactory::~aenComponentFactory()
{
    DeletePools();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Takes effect at the next CreatePools; pools already made stay as they are. A null creator leaves
// the pool out.
void aenComponentFactory::SetCreator(s32 typeId, aenComponentRow::Creator creator)
{
    if (typeId >= 0 && typeId < E_BUILTIN_COUNT)
        m_apCreator[typeId] = creator;
}

ceComponentPool* aenComponentFactory::GetPool(s32 index) const
{
    return (index >= 0 && (size_t)index < m_vpPool.size()) ? m_vpPool[(size_t)index] : nullptr;
}

bool aenComponentFactory::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    CreatePools();
    return result;
}

bool aenComponentFactory::Stop()
{
    DeletePools();
    return cmBaseManager::Stop();
}

void aenComponentFactory::DeletePools()
{
    for (size_t i = 0; i < m_vpPool.size(); ++i)
    {
        ceComponentPool* pool = m_vpPool[i];
        if (!pool)
            continue;
        pool->Exit();
        if (i < m_vbOwned.size() && m_vbOwned[i])
            delete pool;
    }
    m_vpPool.clear();
    m_vbOwned.clear();
    // Plug-in numbering starts over, so the next plug-in pool gets 83 again.
    m_iHighestTypeId = E_BUILTIN_COUNT - 1;
}

void aenComponentFactory::CreatePools()
{
    // A second call starts from an empty list, which also drops plug-in pools registered before.
    DeletePools();
    m_vpPool.assign(E_BUILTIN_COUNT, nullptr);
    m_vbOwned.assign(E_BUILTIN_COUNT, false);
    const s32* order = s_GetCreationOrder();
    for (s32 i = 0; i < E_BUILTIN_COUNT; ++i)
    {
        const s32 id = order[i];
        const aenComponentRow& row = s_GetRow(id);
        if (!m_apCreator[id])
            continue;
        ceComponentPool* pool = m_apCreator[id]();
        if (!pool)
            continue;
        ceComponentManager* manager = FindComponentManager(row.m_pManager);
        if (!manager)
            OX_ERROR(kModule, "Cant't find component manager <%s> associated with <%s>", row.m_pManager, row.m_pName);
        // A manager that was not found is logged, but the pool is kept with a null manager.
        pool->SetManager(manager);
        pool->SetName(row.m_pName);
        pool->SetTypeId(id);
        pool->SetScene(row.m_iScene);
        pool->Init();
        m_vpPool[(size_t)id] = pool;
        m_vbOwned[(size_t)id] = true;
    }
    // Parents are linked once all pools exist, because a parent may be made after its child: 19
    // comes before its parent 54.
    for (s32 id = 0; id < E_BUILTIN_COUNT; ++id)
    {
        const aenComponentRow& row = s_GetRow(id);
        if (!row.m_pParent || !m_vpPool[(size_t)id])
            continue;
        for (s32 parent = 0; parent < E_BUILTIN_COUNT; ++parent)
            if (std::string(s_GetRow(parent).m_pName) == row.m_pParent)
            {
                m_vpPool[(size_t)id]->SetParentPool(m_vpPool[(size_t)parent]);
                break;
            }
    }
    m_vMissingWaiting.clear();
    for (s32 id = 0; id < E_BUILTIN_COUNT; ++id)
    {
        if (m_vpPool[(size_t)id])
            continue;
        if (s_IsWaitingPool(s_GetRow(id).m_pName))
            m_vMissingWaiting.push_back(s_GetRow(id).m_pName);
        else
            OX_ERROR(kModule, "Null pointer, missing component pool <%s> declaration", s_GetRow(id).m_pName);
    }
}

bool aenComponentFactory::s_IsWaitingPool(const char* name)
{
    const std::vector<std::string>& waiting = s_GetWaitingPools();
    return name && std::find(waiting.begin(), waiting.end(), name) != waiting.end();
}

bool aenComponentFactory::RegisterPluginPool(ceComponentPool* pool, const char* managerName)
{
    if (!pool || std::find(m_vpPool.begin(), m_vpPool.end(), pool) != m_vpPool.end())
        return false;
    for (ceComponentPool* listed : m_vpPool)
        if (listed)
            m_iHighestTypeId = std::max(m_iHighestTypeId, listed->GetTypeId());
    pool->SetManager(FindComponentManager(managerName));
    // Ids follow the highest one handed out, not the list size. With plug-ins 83 and 84 listed and
    // 83 removed, the next gets 85, although its index is 84.
    pool->SetTypeId(++m_iHighestTypeId);
    m_vpPool.push_back(pool);
    m_vbOwned.push_back(false);
    return true;
}

bool aenComponentFactory::UnregisterPluginPool(ceComponentPool* pool)
{
    auto it = std::find(m_vpPool.begin(), m_vpPool.end(), pool);
    if (!pool || it == m_vpPool.end())
        return false;
    const std::ptrdiff_t index = it - m_vpPool.begin();
    m_vpPool.erase(it);
    // The ownership flags run parallel to the pools, so both must lose the same index.
    m_vbOwned.erase(m_vbOwned.begin() + index);
    return true;
}
