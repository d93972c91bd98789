#pragma once
// The road network's manager: the simulation drives and saves it; it holds no
// network of its own.
#include <vector>

#include "cbSettingDecl.h"
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxVector.h"
#include "strTrackTypes.h"

class cbSave;
class cbSerializeTag;
class ceComponent;
class ceEntity;
class cmeMessage;
class oxStreamIO;
class sclCollisionShape;
class scnTransportFoundationManager;
struct sbSimManagerLinks;
class stCoTransportJunction;
class stCoTransportLine;
class stConnectorBase;
class stConnectorPlug;
class stHubManager;
class stPathfinder;
class stTransportFeedbackManager;
class stTransportRouteManager;
class strTrackManager;

class stTransportManager : public ceComponentManager, public cmManagerInstance<stTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "stTransportManager";
    static constexpr const char* s_szInstanceModule = "SimTransport";

    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    // The links block is read after construction, once the simulation manager filled it.
    explicit stTransportManager(sbSimManagerLinks* links);
    ~stTransportManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(stTransportManager)

    // Its sub-managers (foundations, path finder, tracks, feedback, routes,
    // hubs) are made and initialised here and freed by Exit. A sub-manager
    // whose single instance lives already is used, not made: its owner keeps
    // its life cycle.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Scene create and destroy: only the city's own scene (0) reaches the sub-managers.
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 sceneType) override;
    // An empty chunk, then the track manager's (city saves only).
    bool Serialize(oxStreamIO& stream, cbSave& save) override;

    static constexpr u16 E_SCENE_CHUNK_VERSION = 5;
    // Saves of this file version or older repair their paths once loaded.
    static constexpr s32 E_LAST_PATH_REPAIR_VERSION = 19;
    enum : s32
    {
        E_MESSAGE_CONSTRUCTION_CHANGED = 3,
    };

    // Lines and junctions join their lists and the collision grid, and their
    // connectors build their lanes; the track manager hears of every component.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // 8 (an entity event) builds a new line shape's outline; 26 (a save's
    // entities were created) and 27 (a std::vector<ceEntity*>) touch the
    // junctions next to their lines and start deferring; 28 (the load is done)
    // repairs the paths of saves up to version 19 and refreshes the deferred
    // connectors.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The simulation messenger's messages (a construction state change).
    void OnMessage(const cmeMessage& message);
    // The junction and line lists; counts checked against the bytes left and
    // every pointer resolved to a line or junction component, else refused.
    // Then the sub-managers' chunks by chunk version: foundations always, path
    // finder from 2, tracks from 3, routes from 4, hubs from 5.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // The live sub-managers (the owned ones or those found living).
    scnTransportFoundationManager* GetFoundationManager() const;
    stPathfinder* GetPathfinder() const;
    strTrackManager* GetTrackManager() const;
    stTransportFeedbackManager* GetFeedbackManager() const;
    stHubManager* GetHubManager() const;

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
    // The upkeep of the lines, those of upkeep 0 left out. No line carries a
    // company agent, so every line counts as one of no company: the sum for
    // no company (null or empty) is every line's, a company's is 0.
    s64 SumLineUpkeep(const char* company) const;
    // Among the shapes' lines, the one whose secondary polyline passes nearest
    // in 2D (the first of equals), with the nearest point; none: null, FLT_MAX.
    stCoTransportLine* FindNearestLinePoint(const P3f& point, const std::vector<sclCollisionShape*>& shapes,
                                            P3f& nearest, f32& distance) const;
    // Among the shapes' connectors, the attachable plug linked to nothing that
    // is nearest in 2D; none: null, FLT_MAX.
    stConnectorPlug* FindNearestFreePlug(const P3f& point, const std::vector<sclCollisionShape*>& shapes,
                                         f32& distance) const;
    // Among the shapes' junctions the one whose centre is nearest (3D); none:
    // null and the largest float.
    stCoTransportJunction* FindNearestJunction(const P3f& point, const std::vector<sclCollisionShape*>& shapes,
                                               f32& distance) const;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    stTransportRouteManager* GetRouteManager() const;

    // The lines and junctions of the area being rebuilt. A line only decides a
    // junction's height when the junction is rebuilt with it.
    void SetRebuildList(const oxVector<ceComponent*>& components) { m_vpRebuildList = components; }
    void ClearRebuildList() { m_vpRebuildList.clear(); }
    const oxVector<ceComponent*>& GetRebuildList() const { return m_vpRebuildList; }
    bool IsInRebuildList(const ceComponent* component) const;

    enum E_RENDER : u32
    {
        E_RENDER_ROAD_SHAPE,
        E_RENDER_ROAD_COLLISION,
        E_RENDER_ROAD_COLLISION_BOUND_BOX,
        E_RENDER_INNER_JUNCTION_POLYGON,
        E_RENDER_ROAD_FOUNDATION_TEXT,
        E_RENDER_ROAD_REVERT_TEXT,
        E_RENDER_ROAD_MISSING_PATTERN_PTR,
        E_RENDER_ROAD_PATTERN_TAG_TEXT,
        E_RENDER_COUNT
    };
    bool IsRendering(E_RENDER option) const { return this->*s_GetRenderOptions()[option].m_pMember; }
    const oxEnum<stESplittingForceMode>& GetSplitMode() const { return m_SplitMode; }

private:
    struct RenderOption
    {
        const char* m_szPath;
        bool stTransportManager::*m_pMember;
    };
    static const RenderOption* s_GetRenderOptions();
    struct MessengerLink;
    void ConnectMessenger();
    void ReleaseMessengerLink();
    bool SerializeComponentList(oxStreamIO& stream, cbSave& save, oxVector<ceComponent*>& list, s32 typeId);
    bool SerializeSubManagers(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag);
    // The owned sub-managers in creation order (null where not owned).
    void GetOwned(cmBaseManager* (&out)[6]) const;

    bool m_bDeferring = false;
    bool m_bRenderRoadShape = false;
    bool m_bRenderRoadCollision = false;
    bool m_bRenderRoadCollisionBoundBox = false;
    bool m_bRenderInnerJunctionPolygon = false;
    bool m_bRenderRoadFoundationText = false;
    bool m_bRenderRoadRevertText = false;
    bool m_bRenderRoadMissingPatternPtr = false;
    bool m_bRenderRoadPatternTagText = false;
    oxEnum<stESplittingForceMode> m_SplitMode;
    oxVector<stCoTransportJunction*> m_vpJunctions;
    oxVector<stCoTransportLine*> m_vpLines;
    sbSimManagerLinks* m_pSimLinks;
    // Owned sub-managers; null when not made here.
    scnTransportFoundationManager* m_pFoundationManager = nullptr;
    stPathfinder* m_pPathfinder = nullptr;
    strTrackManager* m_pTrackManager = nullptr;
    stTransportFeedbackManager* m_pFeedbackManager = nullptr;
    stTransportRouteManager* m_pRouteManager = nullptr;
    stHubManager* m_pHubManager = nullptr;

    oxVector<stConnectorBase*> m_vpDeferredConnectors;
    oxVector<ceComponent*> m_vpTouched;
    oxVector<ceComponent*> m_vpRebuildList;
    MessengerLink* m_pMessengerLink = nullptr;
};
