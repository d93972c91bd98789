/*
 * Tracks the live info containers as components come and go, and saves their order with the scene.
 * The component callbacks edit the list, raise the changed flag and broadcast the change; a scene
 * load merges the saved order with the containers already listed. The list holds plain pointers
 * and does not own the containers. Ignite has to run before components are added, because nothing
 * is listed while the served type name is empty.
 */
#include "lviLiveInfoContainerManager.h"

#include <algorithm>

#include "cbSave.h"
#include "cmNotification.h"
#include "lviCoLiveInfoContainer.h"
#include "oxLog.h"
#include "oxStreamIO.h"

lviLiveInfoContainerManager* lviLiveInfoContainerManager::ms_pInstance = nullptr;

lviLiveInfoContainerManager::lviLiveInfoContainerManager()
{
    m_sName = "lviLiveInfoContainerManager";
    // The latest manager constructed becomes the instance, which is why the destructor clears the
    // pointer only if it still refers to this one.
    ms_pInstance = this;
}

lviLiveInfoContainerManager::~lviLiveInfoContainerManager()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

bool lviLiveInfoContainerManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    m_sServedType = lviCoLiveInfoContainer::s_szTypeName;
    m_bChanged = true;
    return result;
}

bool lviLiveInfoContainerManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // A chunk that cannot be used fails a load but not a save.
    if (!tag.IsValid() || tag.GetVersion() > E_CHUNK_VERSION)
        return !stream.IsLoading();
    // For any other header id nothing follows the tag, whether saving or loading, and the list
    // stays as it is.
    if (save.GetHeaderId() != 0)
        return true;
    if (!stream.IsLoading())
    {
        u32 count = (u32)m_vContainers.size();
        stream.Serialize(count);
        for (lviCoLiveInfoContainer* container : m_vContainers)
        {
            // The address the component registered under when it was saved.
            ceComponent* component = container;
            save.SerializePointer(component);
        }
        return true;
    }
    // An empty chunk (as earlier saves wrote it) holds no list.
    if (tag.IsAtEnd())
        return true;
    u32 count = 0;
    if (stream.Serialize(count) != 1)
        return false;
    // The count comes from the stream, so it is checked against both the chunk and the stream
    // before it sizes a vector.
    const u32 left = std::min(tag.GetBytesLeft(), stream.GetBytesLeft());
    // Each id takes 4 bytes. The product is formed in 64 bits because a count of 0x40000000 times
    // 4 would wrap to 0 in 32 bits and pass the test.
    if ((u64)count * 4u > left)
    {
        OX_ERROR("LIVE",
                 "[lviLiveInfoContainerManager] SceneSerialize : %u containers do not fit in the %u bytes left.", count,
                 left);
        tag.Skip();
        return false;
    }
    // Sized once and not grown afterwards: SerializePointer may keep a slot's address for a later
    // fixup, and a reallocation would move the slots.
    std::vector<ceComponent*> loaded(count, nullptr);
    for (ceComponent*& slot : loaded)
        save.SerializePointer(slot, (u32)lviCoLiveInfoContainer::E_COMPONENT_TYPE);
    // The containers were read with their entities before this chunk: an id still unknown names
    // none, and its slot (nulled) must not wait for a fixup that would outlive this list.
    if (save.GetPendingCount() != 0)
        for (ceComponent*& slot : loaded)
            save.CancelPending(&slot);
    // Saved containers come first, in saved order; the cast drops null slots and other component
    // types, and the search drops repeats. With C, A, A saved and A, B, C listed, the result is C,
    // A, B.
    std::vector<lviCoLiveInfoContainer*> merged;
    for (ceComponent* component : loaded)
        if (auto* container = dynamic_cast<lviCoLiveInfoContainer*>(component))
            if (std::find(merged.begin(), merged.end(), container) == merged.end())
                merged.push_back(container);
    for (lviCoLiveInfoContainer* container : m_vContainers)
        if (std::find(merged.begin(), merged.end(), container) == merged.end())
            merged.push_back(container);
    // The list is replaced only here, so each failed read above leaves it untouched.
    m_vContainers.swap(merged);
    m_bChanged = true;
    return true;
}

bool lviLiveInfoContainerManager::Reset(s32 flag)
{
    if (!flag)
    {
        // Drops the pointers only: the containers live on and no notification is sent for them.
        m_vContainers.clear();
        m_bChanged = true;
    }
    return true;
}

bool lviLiveInfoContainerManager::Serves(ceComponent* component) const
{
    return component && !m_sServedType.IsEmpty() && dynamic_cast<lviCoLiveInfoContainer*>(component);
}

void lviLiveInfoContainerManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (Serves(component))
    {
        m_vContainers.push_back(static_cast<lviCoLiveInfoContainer*>(component));
        m_bChanged = true;
        // Sent after the list is updated, so a receiver that calls GetContainers already finds the
        // new container.
        cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_LISTED, 0, component);
    }
    ceComponentManager::OnComponentAdded(entity, component);
}

void lviLiveInfoContainerManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    auto* container = dynamic_cast<lviCoLiveInfoContainer*>(component);
    auto found = std::find(m_vContainers.begin(), m_vContainers.end(), container);
    // The cast gives null for other component types, which skips the removal but still reaches the
    // base call below.
    if (container && found != m_vContainers.end())
    {
        m_vContainers.erase(found);
        m_bChanged = true;
        // The container is already off the list at this point, yet it is still passed as the data
        // so receivers can tell which one left.
        cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_UNLISTED, 0, component);
    }
    ceComponentManager::OnComponentRemoved(entity, component);
}
