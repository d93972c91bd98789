/*
 * Keeps a list of route components it does not own and updates them each frame. The component
 * hooks grow and shrink the list in play. Loading takes two steps: SceneSerialize parks the saved
 * entries in a separate vector, and the scene-loaded notification merges them into the list once
 * their pointers are resolved. The list exists from Init to Exit, so the other entry points test
 * for it first.
 */
#include "lmcTransportManager.h"

#include <algorithm>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceSaveTag.h"
#include "cmNameRegistry.h"
#include "lmcCoTransportRoute.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
const char* const kRoutesModule = "LIVE";
}

lmcTransportManager::lmcTransportManager() { m_sName = "lmcTransportManager"; }

lmcTransportManager::~lmcTransportManager() = default;

lmcCoTransportRoute* lmcTransportManager::AsRoute(ceComponent* component)
{
    if (!component || !component->IsKindOf(lmcCoTransportRoute::E_COMPONENT_TYPE))
        return nullptr;
    // Both the type id and the C++ class must match; a component that passes the first test and
    // fails the cast counts as no route.
    return dynamic_cast<lmcCoTransportRoute*>(component);
}

bool lmcTransportManager::Init()
{
    const bool result = ceComponentManager::Init();
    m_pRoutes = std::make_unique<std::vector<lmcCoTransportRoute*>>();
    m_pRoutes->reserve(E_ROUTE_CAPACITY);
    m_vLoaded.clear();
    m_bLoaded = false;
    return result;
}

bool lmcTransportManager::Exit()
{
    if (m_pRoutes)
        m_pRoutes->clear();
    m_pRoutes.reset();
    m_vLoaded.clear();
    m_bLoaded = false;
    return ceComponentManager::Exit();
}

bool lmcTransportManager::Stop()
{
    // The vector itself stays allocated, so components added after a Stop are still listed.
    if (m_pRoutes)
        m_pRoutes->clear();
    return ceComponentManager::Stop();
}

bool lmcTransportManager::CanSave(s32) { return true; }

bool lmcTransportManager::Reset(s32 arg)
{
    if (!arg && m_pRoutes)
        m_pRoutes->clear();
    return true;
}

void lmcTransportManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (lmcCoTransportRoute* route = AsRoute(component); route && m_pRoutes)
        if (std::find(m_pRoutes->begin(), m_pRoutes->end(), route) == m_pRoutes->end())
            m_pRoutes->push_back(route);
    ceComponentManager::OnComponentAdded(entity, component);
}

void lmcTransportManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    if (m_pRoutes && component && component->IsKindOf(lmcCoTransportRoute::E_COMPONENT_TYPE))
        m_pRoutes->erase(std::remove(m_pRoutes->begin(), m_pRoutes->end(), component), m_pRoutes->end());
    ceComponentManager::OnComponentRemoved(entity, component);
}

void lmcTransportManager::Update(const cglTimeDesc& time)
{
    if (!m_pRoutes)
        return;
    // By index: a route's update may not change the list, but a copy costs nothing to avoid.
    for (size_t i = 0; i < m_pRoutes->size(); ++i)
        (*m_pRoutes)[i]->Update(time);
}

void lmcTransportManager::RebuildFromPool()
{
    // Requires the list to exist, which OnNotify has checked. Clearing first means a missing
    // registry or pool leaves an empty list, not a stale one.
    m_pRoutes->clear();
    const cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    ceComponentPool* pool = registry ? registry->Find(oxFixedString(s_szPoolName)) : nullptr;
    if (!pool)
        return;
    for (s32 i = 0; i < pool->GetComponentCount(); ++i)
    {
        ceComponent* component = pool->GetComponent(i);
        if (component && component->IsEnabled())
            if (lmcCoTransportRoute* route = AsRoute(component))
                m_pRoutes->push_back(route);
    }
}

void lmcTransportManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_SCENE_LOADED || !m_pRoutes)
        return;
    // The flag, not the vector's size, marks a load, so a saved list of 0 routes still takes this
    // path.
    if (m_bLoaded)
    {
        // Fixups still queued for the loaded slots would write into storage about to go.
        if (cbSave* save = static_cast<cbSave*>(data); save && !m_vLoaded.empty())
            save->CancelPendingRange(m_vLoaded.data(), m_vLoaded.size() * sizeof(ceComponent*));
        // Saved entries come first and keep their order. Loaded A, null, B with B, C already
        // listed merges to A, null, B, C and ends as A, B, C.
        std::vector<ceComponent*> merged(m_vLoaded.begin(), m_vLoaded.end());
        for (lmcCoTransportRoute* route : *m_pRoutes)
            if (std::find(merged.begin(), merged.end(), static_cast<ceComponent*>(route)) == merged.end())
                merged.push_back(route);
        m_vLoaded.clear();
        m_bLoaded = false;
        // Has to precede the loop below, where a null would count as a foreign component and force
        // a rebuild.
        merged.erase(std::remove(merged.begin(), merged.end(), nullptr), merged.end());
        m_pRoutes->clear();
        for (ceComponent* component : merged)
        {
            lmcCoTransportRoute* route = AsRoute(component);
            if (!route)
            {
                // The entries pushed so far are discarded, since the rebuild starts by clearing
                // the list.
                RebuildFromPool();
                return;
            }
            m_pRoutes->push_back(route);
        }
        return;
    }
    m_pRoutes->erase(std::remove(m_pRoutes->begin(), m_pRoutes->end(), nullptr), m_pRoutes->end());
}

bool lmcTransportManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // Tested alike for saving and loading, so the reader expects no count where the writer left
    // none.
    if (save.GetHeaderId() != 0)
        return true;
    if (stream.IsLoading())
    {
        u32 count = 0;
        if (stream.SerializeU32(count) != 1)
        {
            OX_ERROR(kRoutesModule, "[lmcTransportManager] SceneSerialize : the route count is missing.");
            tag.Skip();
            return false;
        }
        // Widened to 64 bits because a count of 1073741825 times 4 would wrap to 4 in 32 bits and
        // pass. Checking before the assign also keeps a corrupt count from causing a huge
        // allocation.
        if ((u64)count * 4u > tag.GetBytesLeft())
        {
            OX_ERROR(kRoutesModule, "[lmcTransportManager] SceneSerialize : %u routes do not fit in %u bytes.", count,
                     tag.GetBytesLeft());
            tag.Skip();
            return false;
        }
        // Sized once, before the slots are handed out: pending fixups write to their addresses, so
        // the vector must not be resized until they are resolved or cancelled. A slot left null
        // marks an entry that was not restored.
        m_vLoaded.assign(count, nullptr);
        m_bLoaded = true;
        for (ceComponent*& slot : m_vLoaded)
            save.SerializePointer(slot, ceSaveTag::E_COMPONENT);
        return true;
    }
    // SerializePointer takes a reference to a base pointer, so the routes are copied into a vector
    // of that type. Without a list a count of 0 is written.
    std::vector<ceComponent*> routes;
    if (m_pRoutes)
        routes.assign(m_pRoutes->begin(), m_pRoutes->end());
    u32 count = (u32)routes.size();
    stream.SerializeU32(count);
    for (ceComponent*& route : routes)
        save.SerializePointer(route, ceSaveTag::E_COMPONENT);
    return true;
}
