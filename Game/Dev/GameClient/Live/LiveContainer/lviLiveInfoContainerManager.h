#pragma once
// The component manager of the live info containers: the list of every container that exists,
// the component type it serves (set at Ignite) and a flag set whenever the list changes. One
// instance, owned by the saynete manager. The list is saved with the scene as the 32-bit save
// ids of the containers.
#include <vector>

#include "ceComponentManager.h"
#include "oxFixedString.h"

class lviCoLiveInfoContainer;

class lviLiveInfoContainerManager : public ceComponentManager
{
public:
    // Broadcast to every manager, the container as data, when a container joins or leaves the list.
    static constexpr s32 E_NOTIFY_LISTED = 37;
    static constexpr s32 E_NOTIFY_UNLISTED = 38;
    static constexpr u16 E_CHUNK_VERSION = 0;

    lviLiveInfoContainerManager();
    ~lviLiveInfoContainerManager() override;

    // The instance; null when there is none.
    static lviLiveInfoContainerManager* s_GetInstance() { return ms_pInstance; }

    // The base Ignite; the served type name set and the changed flag raised.
    bool Ignite(const cmIgniteContext& context) override;
    // A chunk of version 0 that holds, in a save whose header id is 0, the number of containers
    // (4 bytes) and each container's save id (4 bytes). Reading: a number the chunk cannot hold
    // is an Error and the read fails; otherwise the ids are resolved against the components read
    // before this chunk (an id that names none, or names no live info container, is dropped) and
    // the list takes the saved order, the containers listed meanwhile but not saved after them.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32) override { return true; }
    // A false flag empties the list; true.
    bool Reset(s32 flag) override;
    bool IsBusy() override { return true; }
    // A container of the served type joins the list; the changed flag is raised; notification 37.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    // A listed container of the served type leaves the list; the changed flag is raised;
    // notification 38.
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    const std::vector<lviCoLiveInfoContainer*>& GetContainers() const { return m_vContainers; }
    const oxFixedString& GetServedType() const { return m_sServedType; }
    bool HasChanged() const { return m_bChanged; }
    void ClearChanged() { m_bChanged = false; }

private:
    static lviLiveInfoContainerManager* ms_pInstance;
    // The component is a live info container of the served type.
    bool Serves(ceComponent* component) const;

    std::vector<lviCoLiveInfoContainer*> m_vContainers;
    oxFixedString m_sServedType;
    bool m_bChanged = false;
};
