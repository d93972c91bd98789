// The layout manager's list of layouts components: the entity hooks, the
// scene chunk, and what it passes on to the controller.
#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sltCoLayouts.h"
#include "sltLayoutController.h"
#include "sltLayoutManager.h"

namespace
{
constexpr const char* kComponentsModule = "SIMLAYOUT";
constexpr u16 kSceneChunkVersion = 1;
constexpr s32 kConstructionStateComponent = 14; // SCNCOCONSTRUCTIONSTATE

sltCoLayouts* LayoutsOf(ceEntity* entity)
{
    return entity ? dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)) : nullptr;
}
} // namespace

bool sltLayoutManager::CanSave(s32 arg)
{
    if (m_pController)
        m_pController->CanSave(arg);
    return true;
}

bool sltLayoutManager::Reset(s32 arg)
{
    ClearList();
    // A new or loaded city's components draw their seeds from the start of their step again.
    ForgetSeedMoment();
    if (m_pController)
        m_pController->Reset(arg);
    return true;
}

void sltLayoutManager::OnComponentAdded(ceEntity* entity, ceComponent*)
{
    if (!entity)
        return;
    sltCoLayouts* layouts = LayoutsOf(entity);
    if (!entity->GetComponent(kConstructionStateComponent))
    {
        if (!layouts)
            return;
        layouts->Rebuild(false);
    }
    if (layouts)
        ListComponent(layouts);
}

void sltLayoutManager::ClearList()
{
    m_vpLayoutComponents.clear();
    m_mapPending.clear();
    // The components of the list emptied keep their keys, which no longer count.
    m_uFirstListKey = sltCoLayouts::s_LastListKey();
}

bool sltLayoutManager::IsListed(const sltCoLayouts& layouts) const { return layouts.GetListKey() > m_uFirstListKey; }

void sltLayoutManager::ListComponent(sltCoLayouts* layouts)
{
    if (!layouts || IsListed(*layouts))
        return;
    layouts->SetListKey(sltCoLayouts::s_NextListKey());
    m_vpLayoutComponents.push_back(layouts);
    if (layouts->IsPending())
        m_mapPending.emplace(layouts->GetListKey(), layouts);
}

void sltLayoutManager::OnPendingChanged(sltCoLayouts& layouts)
{
    if (!IsListed(layouts))
        return;
    if (layouts.IsPending())
        m_mapPending.emplace(layouts.GetListKey(), &layouts);
    else
        m_mapPending.erase(layouts.GetListKey());
}

void sltLayoutManager::OnComponentRemoved(ceEntity* entity, ceComponent*)
{
    sltCoLayouts* layouts = LayoutsOf(entity);
    if (!layouts)
        return;
    layouts->SetDefinition(nullptr);
    if (IsListed(*layouts))
    {
        auto found = std::find(m_vpLayoutComponents.begin(), m_vpLayoutComponents.end(), layouts);
        if (found != m_vpLayoutComponents.end())
            found = m_vpLayoutComponents.erase(found);
        // Named twice by a save, the component stays listed once, under its key.
        if (std::find(found, m_vpLayoutComponents.end(), layouts) == m_vpLayoutComponents.end())
        {
            m_mapPending.erase(layouts->GetListKey());
            layouts->SetListKey(0);
        }
    }
    AnnounceRemoval(layouts);
}

bool sltLayoutManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag chunk(stream, kSceneChunkVersion);
    if (!chunk.IsValid())
        return false;
    // Scenes saved before the list was kept hold an empty chunk of version 0: no components.
    if (stream.IsLoading() && chunk.GetVersion() == 0 && chunk.IsAtEnd())
    {
        m_vpLoadedComponents.clear();
        m_bComponentsLoaded = true;
        return true;
    }
    u32 count = (u32)m_vpLayoutComponents.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kComponentsModule, "sltLayoutManager: the layouts chunk ends before its component count");
        return false;
    }
    if (stream.IsLoading())
    {
        // Each reference takes 4 bytes: a count the chunk cannot hold sizes nothing.
        const u32 left = chunk.GetBytesLeft();
        if ((u64)count * 4u > (u64)left)
        {
            OX_ERROR(kComponentsModule, "sltLayoutManager: %u layouts components cannot fit in %u bytes", count, left);
            return false;
        }
        // The save keeps the slots' addresses until the references are resolved.
        m_vpLoadedComponents.assign(count, nullptr);
        for (ceComponent*& slot : m_vpLoadedComponents)
            save.SerializePointer(slot, ceSaveTag::E_COMPONENT);
        m_bComponentsLoaded = true;
    }
    else
        for (sltCoLayouts* layouts : m_vpLayoutComponents)
        {
            ceComponent* component = layouts;
            save.SerializePointer(component);
        }
    if (chunk.GetVersion() >= 1 && m_pController)
        return m_pController->SceneSerialize(stream, save);
    return true;
}

void sltLayoutManager::OnNotify(s32 type, s32 param, void* data)
{
    if (type == E_NOTIFY_POINTERS_RESOLVED)
    {
        AdoptLoadedComponents();
        // The loaded components drew seeds as they were made (their saved ones replaced them):
        // the step the load stopped in starts its seeds again, as it did in the run that saved.
        ForgetSeedMoment();
    }
    ceComponentManager::OnNotify(type, param, data);
}

void sltLayoutManager::AdoptLoadedComponents()
{
    if (!m_bComponentsLoaded)
        return;
    m_bComponentsLoaded = false;
    ClearList();
    u32 dropped = 0;
    for (ceComponent* component : m_vpLoadedComponents)
    {
        sltCoLayouts* layouts = dynamic_cast<sltCoLayouts*>(component);
        if (!layouts)
            ++dropped;
        else if (IsListed(*layouts))
            // A component the save names twice stands twice in the list, keyed by its first place:
            // the walk over the list rebuilds it there and finds it done at the second.
            m_vpLayoutComponents.push_back(layouts);
        else
            ListComponent(layouts);
    }
    m_vpLoadedComponents.clear();
    if (dropped)
        OX_ERROR(kComponentsModule, "sltLayoutManager: %u saved layouts component references name no layouts component",
                 dropped);
}

void sltLayoutManager::SetVisibleLayouts(const oxVector<sltCoLayouts*>& list)
{
    if (m_pController)
        m_pController->SetVisibleLayouts(list);
}

void sltLayoutManager::Search(oxVector<sltLayoutDefinition*>& candidates, const ctTagContainer& tags, bool bestOnly)
{
    if (m_pController)
        m_pController->Search(candidates, tags, bestOnly);
}
