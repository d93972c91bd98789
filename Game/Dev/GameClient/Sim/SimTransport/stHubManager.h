#pragma once
// The hubs of the city: entities that buildings bring along, to which nearby
// buildings whose plugs reach no road are attached, linked with the hubs
// within their range. Owned by the transport manager.
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "cbSettingDecl.h"
#include "mmPntFwd.h"
#include "oxVector.h"

class ceEntity;
class mgShape3D;
class sbCoBasePosition;
class stCoHub;
class stConnectorBase;
class stConnectorPlug;
class stEntityRecycler;

class stHubManager : public ceComponentManager, public cmManagerInstance<stHubManager>
{
public:
    static constexpr const char* s_szInstanceName = "stHubManager";
    static constexpr const char* s_szInstanceModule = "Game/Dev/GameClient/Sim/SimTransport/stHubManager";
    static constexpr u16 E_CHUNK_VERSION = 0;

    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    stHubManager();
    ~stHubManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(stHubManager)

    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool CanSave(s32 sceneType) override;
    // The city's scene (0) empties the lists.
    bool Reset(s32 sceneType) override;
    // The hub list; its count is checked against the bytes left and every entry
    // must resolve to a saved hub, else the chunk is refused (logged).
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The hub, last added first, whose building has that position component.
    stCoHub* FindHub(const sbCoBasePosition* position, bool preview) const;
    // The building's hub, made from the first plug that names a hub prototype
    // and placed at that plug.
    stCoHub* GetOrCreateHub(sbCoBasePosition* position, bool preview);
    // The track manager's call for every connector entering the city: the
    // building's hub when one of its plugs names one, else each free plug of
    // a building goes to the nearest hub covering it.
    void OnConnectorAdded(stConnectorBase* connector, bool preview);
    void OnConnectorRemoved(stConnectorBase* connector);
    void AttachAllPlugs();
    void AttachPlugs(stCoHub* hub);
    // Of the hubs whose range covers the plug, the nearest (the first of
    // equals); never a hub of the plug's own building.
    stCoHub* FindNearestHub(const stConnectorPlug* plug) const;
    // Free plugs strictly within the hub's range, of buildings other than the
    // hub's own (its owner connector, its entity's position).
    void CollectPlugsInRange(stCoHub* hub, oxVector<stConnectorPlug*>& out) const;
    void CollectHubsInRange(stCoHub* hub, oxVector<stCoHub*>& out) const;
    void CollectEntitiesInRange(stCoHub* hub, oxVector<ceEntity*>& out) const;
    // The connectors one step away, each once and never the given one, with
    // the plug each is reached through at the same index.
    void CollectNeighbours(stConnectorBase* connector, const stConnectorPlug* excluded,
                           oxVector<stConnectorBase*>& connectors, oxVector<stConnectorPlug*>& plugs) const;

    void GetPreviewHubEntities(oxVector<ceEntity*>& out) const;
    void ReleasePreviewHubs();
    void AddDebugPath(const oxVector<stConnectorBase*>& path) { m_vDebugPath.push_back(path); }
    void ClearDebugPaths() { m_vDebugPath.clear(); }
    const std::vector<oxVector<stConnectorBase*>>& GetDebugPaths() const { return m_vDebugPath; }

    const oxVector<stCoHub*>& GetHubs() const { return m_vpHub; }
    const oxVector<stCoHub*>& GetPreviewHubs() const { return m_vpPreviewHub; }
    stEntityRecycler* GetEntityRecycler() const { return m_pEntityRecycler; }
    bool IsRenderingHubLinks() const { return m_bRenderHubLink; }
    bool IsRenderingHubPlugLinks() const { return m_bRenderHubPlugLink; }
    void SetRenderOptions(bool hubLinks, bool plugLinks)
    {
        m_bRenderHubLink = hubLinks;
        m_bRenderHubPlugLink = plugLinks;
    }
    // Debug drawing, 10 units above the stored positions: with "Render/HubLink"
    // a red cube (1.0) per hub and a red line to each linked hub; with
    // "Render/HubPlugLink" a blue line to each attached plug and a blue cube
    // (0.5) there. The debug paths are emptied whatever the options.
    void RenderDebug(mgShape3D& shape);

    // The hub's range: the radius of its shape on the hub layer; false without one.
    static bool s_GetRange(const stCoHub* hub, f32& radius);
    // The position of the hub's entity; false without one.
    static bool s_GetPosition(const stCoHub* hub, P3f& position);

private:
    oxVector<stCoHub*> m_vpHub;
    oxVector<stCoHub*> m_vpPreviewHub;
    stEntityRecycler* m_pEntityRecycler;
    bool m_bRenderHubLink = false;
    bool m_bRenderHubPlugLink = false;
    std::vector<oxVector<stConnectorBase*>> m_vDebugPath;
};
