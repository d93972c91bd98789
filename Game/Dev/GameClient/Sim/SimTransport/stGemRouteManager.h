#pragma once
// The public-transport lines of one gem district (bus, metro): its lines,
// route buildings and route portals, the lowest free line numbers and their
// colours, the legs of every line routed through the path finder, the
// passengers counted at each stop, and the tracks a portal line no longer
// needs.
#include <utility>

#include "mpColor.h"
#include "oxVector.h"
#include "sgmGemManager.h"
#include "stPFSearchParams.h"

class ceEntity;
class sbCoBasePosition;
class smtMetaTrack;
class stCoTransportLine;
class stCoTransportRoute;
class stCoTransportRouteBuilding;
class stCoTransportRoutePortal;
class stPath;
class stRouteLane;
class stRouteStop;

class stGemRouteManager : public sgmGemManager
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;
    static constexpr s32 E_NOTIFY_CITY_LOADED = 14;
    static constexpr f32 E_LEG_MAX_COST = 3600.0f;

    // One mark per section of a transport line: 1 a portal stop stands
    // there, 2 its track is no longer needed.
    struct stLineSectionMark
    {
        stCoTransportLine* m_pLine = nullptr;
        oxVector<u32> m_vMark;
    };
    struct stPendingSection
    {
        stCoTransportLine* m_pLine = nullptr;
        u32 m_uSection = 0;
    };

    stGemRouteManager();
    ~stGemRouteManager() override;

    void OnNotify(s32 type, s32 param, void* data) override;
    bool Ignite(const cmIgniteContext& context) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;
    // After the save's pointers are resolved: entries that name no component
    // of their list's class are dropped (logged); the lines' owner manager
    // becomes this one.
    void CheckLoadedLists();

    // Any gem, and a gem of routes.
    bool IsGemType(s32 gemType) override;
    // The time a vehicle of the gem halts at a stop; 0 here.
    virtual f32 GetAverageStopTime() const { return 0.0f; }
    // Lines are out of service when the gem has no company building.
    virtual void UpdateServiceState();
    // Whether the stops' line sections are tracked for trimming.
    virtual bool TracksStopSections() const { return false; }

    u32 GetRouteCount() const { return (u32)m_vpRoute.size(); }
    u32 GetRouteBuildingCount() const { return (u32)m_vpRouteBuilding.size(); }
    u32 GetRoutePortalCount() const { return (u32)m_vpRoutePortal.size(); }
    const oxVector<stCoTransportRoute*>& GetRoutes() const { return m_vpRoute; }
    const oxVector<stCoTransportRouteBuilding*>& GetRouteBuildings() const { return m_vpRouteBuilding; }
    const oxVector<stCoTransportRoutePortal*>& GetRoutePortals() const { return m_vpRoutePortal; }
    // Null for an index past the list, reported when asked.
    stCoTransportRoute* GetRoute(s32 index, bool report) const;
    stCoTransportRoutePortal* GetRoutePortal(s32 index, bool report) const;
    // Takes the line's entity out of the world: disabled through the entity
    // manager, its removal announced on the simulation messenger (message 0);
    // false, reported, for a bad index.
    bool DestroyRoute(s32 index);
    // The same removal, under the name the route manager's stop handling uses.
    bool RemoveRoute(s32 index) { return DestroyRoute(index); }
    s32 FindRouteIndexByLineId(u32 lineId) const;
    bool HasVehicleType(u32 vehicleTypeId) const;
    const oxVector<u32>& GetVehicleTypeIds() const { return m_vVehicleTypeId; }
    mgColor GetLineColor(u32 lineId) const;
    const oxVector<mgColor>& GetLineColors() const { return m_vLineColor; }
    u32 FindFreeLineId() const;
    u64 GetTotalUpkeepCost() const;
    u32 CountRoutesOfLineAtPortals(u32 lineId) const;
    stCoTransportRoutePortal* FindPortalOfLine(u32 lineId) const;
    void CollectLanesOfPath(const stPath* path, oxVector<stRouteLane*>& out) const;
    bool IsDataChanged() const { return m_bDataChanged; }
    void ClearDataChanged() { m_bDataChanged = false; }

    void RegisterRoute(stCoTransportRoute* route);
    void UnregisterRoute(stCoTransportRoute* route);
    void RegisterRouteBuilding(stCoTransportRouteBuilding* building);
    void UnregisterRouteBuilding(stCoTransportRouteBuilding* building);
    void RegisterRoutePortal(stCoTransportRoutePortal* portal);
    void UnregisterRoutePortal(stCoTransportRoutePortal* portal);
    void AttachPortals();
    void DetachPortals(const sbCoBasePosition* position);
    void ClearPendingSections() { m_vPendingSection.clear(); }
    void AddPendingSection(stCoTransportLine* line, u32 section);
    const oxVector<stPendingSection>& GetPendingSections() const { return m_vPendingSection; }
    const oxVector<stLineSectionMark>& GetLineSectionMarks() const { return m_vLineSectionMark; }

    // A road changed: with lines, their data is marked changed (the lines' views
    // read them again).
    void OnEntityChanged(const ceEntity* entity);
    // A stored path was cleared, with the others of the list: each one that is a
    // leg of one of the lines marks its line dirty and the data changed.
    void OnPathCleared(const stPath* path, const oxVector<stPath*>& paths);
    // The per-line figure summed by the route manager: the lines' upkeep.
    u64 GetLinesTotal() const { return GetTotalUpkeepCost(); }

    // Keeps the legs of every line routed from stop to stop.
    void RebuildRoutePaths();
    // Routes again the legs whose lanes the network change touched; the
    // handled paths leave the list.
    void RebuildChangedPaths(oxVector<stPath*>& paths);
    void UpdatePassengerCounts();
    void TrimRouteTracks();
    // The section ranges (first, last) a line's marks ask to remove: the tail
    // after the last section marked 1 and the head before the first one; the
    // whole line ({-1, -1}) when none is marked 1 and some sections follow.
    static void s_PlanSectionRemoval(const oxVector<u32>& marks, oxVector<std::pair<s32, s32>>& out);

    // The figures the derived gems fill.
    void SetVehicleTypeIds(const oxVector<u32>& ids) { m_vVehicleTypeId = ids; }
    void SetLineColors(const oxVector<mgColor>& colors) { m_vLineColor = colors; }
    stPFSearchParams& GetSearchParams() { return m_oSearchParams; }

protected:
    oxVector<u32> m_vVehicleTypeId;
    oxVector<mgColor> m_vLineColor;

private:
    // The search of leg index of route; the result list is filled.
    bool SearchLeg(stCoTransportRoute* route, u32 index, stRouteStop* from, stRouteStop* to, bool changedOnly,
                   oxVector<stPFMetaNode>& results, smtMetaJunction*& start, oxVector<smtMetaJunction*>& ends);
    void TakeOutOfWorld(ceEntity* entity);
    stLineSectionMark& MarkRecordOf(stCoTransportLine* line);

    oxVector<stCoTransportRoute*> m_vpRoute;
    oxVector<stCoTransportRouteBuilding*> m_vpRouteBuilding;
    oxVector<stCoTransportRoutePortal*> m_vpRoutePortal;
    stPFSearchParams m_oSearchParams;
    bool m_bDataChanged = false;
    oxVector<stLineSectionMark> m_vLineSectionMark;
    oxVector<stPendingSection> m_vPendingSection;
    // The lines whose last rebuild found a leg without a way (out of service), for the log.
    oxVector<stCoTransportRoute*> m_vpWayless;
};
