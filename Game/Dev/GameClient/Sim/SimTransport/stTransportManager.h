#pragma once
// The road network's manager: the simulation drives and saves it; it holds no
// network of its own.
#include <functional>
#include <vector>

#include "cbSettingDecl.h"
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxEnumText.h"
#include "oxVector.h"
#include "sbNetworkChangeSet.h"
#include "stCrossingTable.h"
#include "stPreviewEntityPool.h"
#include "strTrackTypes.h"

class cbSave;
class cbSerializeTag;
class ceComponent;
class ceEntity;
class ceEntityPrototype;
class cmeMessage;
class mgShape3D;
class oxStreamIO;
class sclCollisionShape;
class sclTransportLineShape;
class scnTransportFoundationManager;
struct sbSimManagerLinks;
class stCoTransportJunction;
class stCoTransportLine;
class stConnectorBase;
class stConnectorPlug;
class stHubManager;
class stPath;
class stPathfinder;
class strTrackPattern;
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

    // Set while a multi-line tool lays several pieces of one line at once.
    void SetMultiLine(bool multiLine) { m_bMultiLine = multiLine; }
    bool IsMultiLine() const { return m_bMultiLine; }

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
    // connectors build their lanes; the track and route managers hear of every component.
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

    // After a layout edit, before the dropped patterns are destroyed: every
    // line and building connector lets go of them, and the entities to
    // refresh with those of the track manager are appended once each.
    void AddLayoutRefreshEntities(const oxVector<strTrackPattern*>& dropped, oxVector<ceEntity*>& entities);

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
    // The debug drawing of a frame (stTransportManagerDebug.cpp): what the
    // "Render" flags ask, then the track manager's, the path finder's, the
    // route manager's and the hub manager's drawing.
    void DebugRender(mgShape3D& shape);
    // The section bar colour of a pattern tag, and the tag's name (null past the table).
    static mgColor s_GetSectionBarColor(s32 patternTag);
    static const char* s_GetPatternTagName(s32 patternTag);
    void SetRenderOption(E_RENDER option, bool on) { this->*s_GetRenderOptions()[option].m_pMember = on; }
    const oxEnum<stESplittingForceMode>& GetSplitMode() const { return m_SplitMode; }
    void SetSplitForceMode(stESplittingForceMode mode) { m_SplitMode = mode; }

    // --- Network update (stTransportManagerUpdate.cpp) ---
    // Simulation messages the update sends: 0 asks for an entity's
    // destruction, 9 shows (flag 1) or hides (flag 0) its display.
    enum : s32
    {
        E_MESSAGE_DESTROY_ENTITY = 0,
        E_MESSAGE_SHOW_ENTITY = 9,
        E_MESSAGE_ROUTE_EVENT = 10,
        E_NOTIFY_NETWORK_UPDATE_BEGIN = 39,
        E_NOTIFY_NETWORK_UPDATE_END = 31,
    };
    static constexpr const char* s_szJunctionPrototype =
        "Data/Design/Buildings/Construction/Road/Special/r_RoadJunction.class";
    static constexpr f32 E_AREA_MARGIN = 40.0f;
    static constexpr s32 E_MAX_SPLIT_DEPTH = 64;
    // (piece shape, other line's shape, out ignore): true with ignore set
    // makes the two lines ignore each other.
    using CrossingFilter = std::function<bool(sclCollisionShape*, sclCollisionShape*, bool&)>;

    // Change recorders: each only records; UpdateNetwork applies them.
    void AddPlacedLine(ceEntity* line) { m_oChangeSet.AddPlacedLine(line); }
    void RemovePlacedLine(ceEntity* line) { m_oChangeSet.RemovePlacedLine(line); }
    void AddRemovedLine(ceEntity* line) { m_oChangeSet.AddRemovedLine(line); }
    void AddPrototypeChange(ceEntity* line, ceEntityPrototype* prototype)
    {
        m_oChangeSet.AddPrototypeChange(line, prototype);
    }
    void AddRefreshedLine(ceEntity* line) { m_oChangeSet.AddRefreshedLine(line); }
    void AddTrim(const sbTrimRecord& trim) { m_oChangeSet.AddTrim(trim); }
    void AddRouteRecord(const sbRouteRecord& record) { m_oChangeSet.AddRouteRecord(record); }
    void AddRouteHandle(const std::weak_ptr<sltLayoutMarker>& handle) { m_oChangeSet.AddRouteHandle(handle); }
    void SetSplitMode(bool split) { m_oChangeSet.SetSplitMode(split); }
    sbNetworkChangeSet& GetChangeSet() { return m_oChangeSet; }
    const sbChangeArea& GetChangeArea() const { return m_oChangeSet.m_oArea; }

    // Applies the change set (previewed on editable copies, or committed);
    // false when it was empty. The change set stays until ClearChanges.
    bool UpdateNetwork(bool preview);
    // Resets the change set and the last update's lists; with restore the
    // hidden entities show again and the pooled entities are released.
    void ClearChanges(bool restore);
    // A road placed in one go, as the line tool commits one: its sections laid from a
    // to b in pieces about its class's length, its end plugs at both ends, recorded as
    // placed and the network updated. False (logged) when the entity has no line,
    // the ends are (nearly) the same point, or the update fails.
    bool PlaceStraightLine(ceEntity* entity, const P3f& a, const P3f& b);
    // Takes a line out of the network at once, dissolving the junctions it leaves unused.
    void RemoveLine(stCoTransportLine* line);
    // Commits with every junction and line touched.
    void RebuildNetwork();
    // A junction connector left with fewer than two plugs is destroyed (true).
    bool DestroyJunctionIfUnused(stConnectorBase* connector);
    // The rebuild order of a changed area: section write-back, junction
    // geometry and line heights, junction rebuild and line cuts, layout runs.
    void RebuildComponents(const oxVector<ceComponent*>& components);

    bool IsPreviewing() const { return m_bPreview; }
    u32 GetCreationCounter() const { return m_uCreationCounter; }
    const oxVector<stCoTransportLine*>& GetDerivedLines() const { return m_vpDerivedLines; }
    const oxVector<stCoTransportJunction*>& GetDerivedJunctions() const { return m_vpDerivedJunctions; }
    const oxVector<stConnectorBase*>& GetHiddenConnectors() const { return m_vpHiddenConnectors; }
    const oxVector<stCoTransportLine*>& GetAreaLines() const { return m_vpAreaLines; }
    const oxVector<stConnectorBase*>& GetAreaConnectors() const { return m_vpAreaConnectors; }
    const oxVector<P3f>& GetJunctionPoints() const { return m_vJunctionPoints; }
    stPreviewEntityPool& GetPreviewPool() { return m_oPreviewPool; }
    // The preview flag is set, something is touched and the entity's position component is.
    bool IsTouched(const ceEntity* entity) const;
    bool IsJunctionFullyTouched(const stCoTransportJunction* junction) const;
    void SetCrossingFilter(const CrossingFilter& filter) { m_fnCrossingFilter = filter; }
    const CrossingFilter& GetCrossingFilter() const { return m_fnCrossingFilter; }
    void SetJunctionPrototype(ceEntityPrototype* prototype) { m_pJunctionPrototype = prototype; }
    // For every touched line cut from the entity's line: message 9 with the
    // flag and value; with junctions, also its preview junctions.
    void ShowDerivedPieces(ceEntity* entity, u32 value, bool withJunctions, bool show);
    void CollectDerivedLinesOf(ceEntity* entity, oxVector<stCoTransportLine*>& out) const;
    // The connectors of the preview copies whose entities are not flagged, and
    // the junctions at their ends (likewise); sorted and unique, in entity order.
    void CollectPreviewConnectors(oxVector<stConnectorBase*>& out) const;
    // Message 10 {line entity, data (offset 0), section index (offset 4)} for
    // every full section holding the attachment of each route record of the
    // route entity whose attachment's owner is a line.
    void PostRouteEvents(ceEntity* routeEntity, u32 data) const;
    // The shapes as the preview shows the city: those of hidden connectors'
    // entities and of placed lines leave (entity-position shapes stay), the
    // touched components' shapes join, once each.
    void ReplaceShapesByPreview(std::vector<sclCollisionShape*>& shapes) const;

private:
    bool ProcessChangeSet();
    void CommitChanges();
    void FinishPreview();
    void ResetPreviewState();
    // An abandoned preview leaves no trace: hidden entities show again, the
    // pooled ones are destroyed and every list of the update empties.
    void DropUpdateState();
    void ReleasePooledEntity(ceEntity* entity);
    void PostShow(ceEntity* entity, bool show, u32 value);
    void SendDestroy(ceEntity* entity);
    void ComputeArea(bool split);
    void GatherArea(const sbChangeArea& box);
    void SortAreaConnectors();
    stCoTransportLine* CreateLine(ceEntityPrototype* prototype, bool registered);
    stCoTransportJunction* CreateJunction(ceEntityPrototype* prototype);
    using ceComponentManager::Register;
    void Register(stCoTransportLine* line);
    stCoTransportLine* GetEditableLine(stCoTransportLine* line);
    stCoTransportLine* FindEditableLine(stCoTransportLine* line);
    stCoTransportJunction* GetEditableJunction(stCoTransportJunction* junction);
    void DiscardComponent(ceComponent* component);
    void AddJunctionPoint(const P3f& point, bool once);
    void AddAreaConnector(stConnectorBase* connector);
    void AddRebuilt(stConnectorBase* connector);
    void AddTouched(ceComponent* component);
    // The first line component of the line pool whose entity is the given object, or null.
    stCoTransportLine* FindLineOfEntity(const void* entity);
    void CollectTouchedFromRebuilt();
    void CollectDerivedPieces();
    void HideEntities(bool hide);
    // Editing steps (stTransportManagerEditing.cpp).
    void ReleaseJunction(stConnectorBase* connector);
    void DetachLine(stCoTransportLine* line);
    // Route attachments: made editable before the edits, carried to the new pieces after.
    void PrepareRouteRecords();
    bool ReattachRouteRecords();
    void TrimLines();
    void ReplaceLinePrototypes();
    void RefreshLines();
    // Free line ends near a placed line meet it through a short new line.
    void SnapDanglingEnds();
    bool SplitOverlaps(stCoTransportLine* line, oxVector<stCoTransportLine*>& pieces, s32 depth);
    stCoTransportLine* MakeWorkingPiece(stCoTransportLine* line, const P3f& from, const P3f& to, f32 t0, f32 t1);
    void FindCollinearRuns(const P3f& e, const P2f& d, const P2f& n, stCoTransportLine* other,
                           oxVector<std::pair<P3f, P3f>>& runs) const;
    void CutPieceAtCrossings(stCoTransportLine* piece, stCoTransportLine* placed,
                             const oxVector<stCrossingPoint>& crossings);
    // Whether the end plug is free and lies closer to the crossing point than
    // half the width of the line across (false without one): the bit of line
    // between them lies on that other road. A road drawn a little past the road
    // it meets (a zone's grid roads end 0.02 past theirs) then gets no stub line
    // there, whichever of the two is placed first. An end linked to a connector,
    // or meeting a plug of a line other than own and other, is not free.
    bool IsFreeEndWithin(const P3f& crossing, const stCoTransportLine* across, const stConnectorPlug* end,
                         const stCoTransportLine* own, const stCoTransportLine* other) const;
    stCoTransportLine* MakePiece(stCoTransportLine* piece, stCoTransportLine* placed, const P3f& from,
                                 const P2f& fromSide, const P3f& to, const P2f& toSide, u32 first, u32 last);
    // piece: the placed piece that crosses the line there (its width bounds a
    // free end trimmed instead of split off), or null.
    bool SplitLineAtCrossing(const stCrossingPoint& crossing, const stCoTransportLine* piece = nullptr);
    void MergeLines(stConnectorBase* a, stConnectorPlug* plugA, stConnectorBase* b, stConnectorPlug* plugB,
                    stCoTransportJunction* junction);
    // Crossings (stTransportManagerCrossings.cpp).
    void RunCrossings(stCoTransportLine* piece, stCoTransportLine* placed, oxVector<stCrossingPoint>& accepted);
    void BuildCrossingTable(stCoTransportLine* piece);
    bool FindNextCrossing(stCrossingPoint& crossing, stCoTransportLine* piece, oxVector<stCoTransportLine*>& crossed);
    bool CheckCrossing(u32 index, const oxVector<stCoTransportLine*>& crossed);
    bool ReportRemainingCollisions(stCoTransportLine* piece, stCoTransportLine* placed);
    bool AsksToIgnore(sclCollisionShape* piece, sclCollisionShape* other) const;
    // Junctions (stTransportManagerJunctions.cpp).
    void BuildJunctions();
    void GetPlugsAt(const P3f& point, oxVector<stConnectorPlug*>& out) const;
    void BuildJunctionAt(const P3f& point, const oxVector<stConnectorPlug*>& linePlugs, stCoTransportJunction* found);
    f32 GetJunctionMinDistance() const;
    bool IsClose2D(const P3f& a, const P3f& b) const;
    bool IsClose3D(const P3f& a, const P3f& b) const;

    bool m_bPreview = false;
    bool m_bSplitCapReported = false;
    u32 m_uCreationCounter = 0;
    ceEntityPrototype* m_pJunctionPrototype = nullptr;
    sbNetworkChangeSet m_oChangeSet;
    stPreviewEntityPool m_oPreviewPool;
    oxVector<stConnectorBase*> m_vpAreaConnectors;
    oxVector<stCoTransportLine*> m_vpAreaLines;
    oxVector<P3f> m_vJunctionPoints;
    oxVector<stConnectorBase*> m_vpRebuiltConnectors;
    oxVector<ceComponent*> m_vpDiscarded;
    // Paths cut where a destroyed junction stood, repaired by the commit that follows.
    oxVector<stPath*> m_vpCutAtJunctions;
    oxVector<std::pair<stCoTransportLine*, stCoTransportLine*>> m_vPreviewCopies;
    oxVector<std::pair<stCoTransportJunction*, stCoTransportJunction*>> m_vJunctionCopies;
    oxVector<stCoTransportLine*> m_vpDerivedLines;
    oxVector<stCoTransportJunction*> m_vpDerivedJunctions;
    oxVector<stConnectorBase*> m_vpHiddenConnectors;
    stCrossingTable m_oCrossingTable;
    CrossingFilter m_fnCrossingFilter;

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
    void DrawSectionTexts(const stCoTransportLine& line) const;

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
    bool m_bMultiLine = false;
};
