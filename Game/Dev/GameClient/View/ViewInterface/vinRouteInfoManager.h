#pragma once
// The component manager of the route-info components: it keeps the live ones,
// in the order they were made, for the route panels. Its part of the
// interface's save chunk is empty.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class vinCoRouteInfo;

class vinRouteInfoManager : public ceComponentManager, public cmManagerInstance<vinRouteInfoManager>
{
public:
    static constexpr const char* s_szInstanceName = "vinRouteInfoManager";
    static constexpr const char* s_szInstanceModule = "INTERFACE";

    vinRouteInfoManager();
    ~vinRouteInfoManager() override;

    bool Exit() override;
    bool Stop() override;
    // An empty chunk of version 0; false (reported) for another chunk.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    // With false the list is emptied; true keeps it.
    bool Reset(s32 flag) override;
    // Components of the route-info type or of a type derived from it.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The interface's per-frame render step: the route panels draw themselves.
    void Render() {}

    const oxVector<vinCoRouteInfo*>& GetRouteInfos() const { return m_vpRouteInfos; }

private:
    oxVector<vinCoRouteInfo*> m_vpRouteInfos;
};

// The empty chunk a sub-manager of the interface writes into the interface's
// save chunk: version 0, nothing inside. On loading, a chunk that is damaged or
// of another version is reported on the channel and false returned.
bool vinSerializeEmptyPart(oxStreamIO& stream, const char* owner);
