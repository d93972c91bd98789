#pragma once
// The road network's manager: the simulation drives and saves it; it holds no
// network of its own.
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxVector.h"

class cbSave;
class ceComponent;
class ceEntity;
class cmeMessage;
class oxStreamIO;
class sclCollisionShape;
struct sbSimManagerLinks;
class stCoTransportJunction;
class stCoTransportLine;
class stConnectorBase;
class stTransportRouteManager;

class stTransportManager : public ceComponentManager, public cmManagerInstance<stTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "stTransportManager";
    static constexpr const char* s_szInstanceModule = "SimTransport";

    // The links block is read after construction, once the simulation manager filled it.
    explicit stTransportManager(sbSimManagerLinks* links);
    ~stTransportManager() override;

    // Its sub-managers are made and initialised here and freed by Exit.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Scene create and destroy: only the city's own scene (0) reaches the sub-managers.
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 sceneType) override;

    static constexpr u16 E_SCENE_CHUNK_VERSION = 5;
    enum : s32
    {
        E_MESSAGE_CONSTRUCTION_CHANGED = 3,
    };

    // Lines and junctions join their lists and the collision grid, and their
    // connectors build their lanes; the track manager hears of every component.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // 26 (a save's entities were created) and 27 (a std::vector<ceEntity*>)
    // touch the junctions next to their lines and start deferring; 28 (the
    // load is done) refreshes the deferred connectors.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The simulation messenger's messages (a construction state change).
    void OnMessage(const cmeMessage& message);
    // The junction and line lists; counts checked against the bytes left and
    // every pointer resolved to a line or junction component, else refused.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    const oxVector<stCoTransportLine*>& GetLines() const { return m_vpLines; }
    const oxVector<stCoTransportJunction*>& GetJunctions() const { return m_vpJunctions; }

    // While deferring, a connector's rebuild waits for RefreshDeferredConnectors.
    void CallOrDefer(stConnectorBase* connector, void* nearbyShapes);
    bool IsDeferring() const { return m_bDeferring; }
    void SetDeferring(bool deferring) { m_bDeferring = deferring; }
    const oxVector<stConnectorBase*>& GetDeferredConnectors() const { return m_vpDeferredConnectors; }
    // Each deferred connector once, in address order, rebuilds with the shapes
    // near its own; then the list empties and deferring stops.
    void RefreshDeferredConnectors();

    // The junction components linked to an end plug of the entities' lines
    // become the touched list (sorted, unique); their entities are appended.
    void GetAdjacentJunctionEntities(const std::vector<ceEntity*>& entities, std::vector<ceEntity*>& out);
    const oxVector<ceComponent*>& GetTouchedComponents() const { return m_vpTouched; }
    // Junctions first, then entity positions, any other type, lines last;
    // ties by entity index, so that a replay keeps the order.
    static bool s_ProcessingLess(const ceComponent* a, const ceComponent* b);

    f64 GetTotalLength() const;
    // Among the shapes' junctions the one whose centre is nearest (3D); none:
    // null and the largest float.
    stCoTransportJunction* FindNearestJunction(const P3f& point, const std::vector<sclCollisionShape*>& shapes,
                                               f32& distance) const;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    stTransportRouteManager* GetRouteManager() const { return m_pRouteManager; }

    // The lines and junctions of the area being rebuilt. A line only decides a
    // junction's height when the junction is rebuilt with it.
    void SetRebuildList(const oxVector<ceComponent*>& components) { m_vpRebuildList = components; }
    void ClearRebuildList() { m_vpRebuildList.clear(); }
    const oxVector<ceComponent*>& GetRebuildList() const { return m_vpRebuildList; }
    bool IsInRebuildList(const ceComponent* component) const;

private:
    struct MessengerLink;
    void ConnectMessenger();
    void ReleaseMessengerLink();
    bool SerializeComponentList(oxStreamIO& stream, cbSave& save, oxVector<ceComponent*>& list, s32 typeId);

    bool m_bDeferring = false;
    oxVector<stCoTransportJunction*> m_vpJunctions;
    oxVector<stCoTransportLine*> m_vpLines;
    sbSimManagerLinks* m_pSimLinks;
    stTransportRouteManager* m_pRouteManager = nullptr;
    oxVector<stConnectorBase*> m_vpDeferredConnectors;
    oxVector<ceComponent*> m_vpTouched;
    oxVector<ceComponent*> m_vpRebuildList;
    MessengerLink* m_pMessengerLink = nullptr;
};
