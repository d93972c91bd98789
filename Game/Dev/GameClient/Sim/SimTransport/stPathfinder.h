#pragma once
// The one search engine of the traffic graph: a label-setting best-first
// search over metajunctions and metatracks, with two costs per label,
// per-vehicle limits and caller-supplied destination tests and crossing
// costs. Also the manager of the path components.
#include <boost/signals2/connection.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPntFwd.h"
#include "oxVector.h"
#include "stPFCrossingCost.h"
#include "stPFMetaNode.h"
#include "stPFMetaValue.h"
#include "stPFSearchParams.h"

struct cbSettingTable;
class ceComponent;
class ceEntity;
class mgShape3D;
struct mgColor;
class cmeMessage;
class oxHDFile;
class smtMetaJunction;
class smtMetaTrack;
class stCoPath;
class stConnectorBase;
class stPath;
class stPPSearchParams;
struct smtWalkLabel;
struct stPathNode2;

// Counters of the searches run, and the timed block kept while statistics
// are on (per-name counters in name order).
struct stPFStatistics
{
    u32 m_uSearches = 0;
    u32 m_uFailed = 0;
    u32 m_uInvalid = 0;
    u64 m_uPopped = 0;
    u64 m_uExpanded = 0;
    u64 m_uStale = 0;
    u64 m_uCandidates = 0;
    u64 m_uStored = 0;
    u64 m_uResults = 0;

    struct Named
    {
        u32 m_uCalls = 0;
        u64 m_uTime = 0;
    };
    bool m_bEnabled = false;
    u32 m_uCalls = 0;
    u64 m_uNodes = 0;
    u32 m_uCallsFailed = 0;
    u32 m_uJobCalls = 0;
    u32 m_uJobFailed = 0;
    u32 m_uJobOver500 = 0;
    u32 m_uJobOver1s = 0;
    u32 m_uLayerCalls = 0;
    u32 m_uRestoreCalls = 0;
    u64 m_uJobNodes = 0;
    u64 m_uLayerNodes = 0;
    u64 m_uTime = 0;
    u64 m_uJobTime = 0;
    u64 m_uLayerTime = 0;
    u64 m_uRestoreTime = 0;
    u64 m_uPeakTime = 0;
    u64 m_uPeakJobTime = 0;
    u64 m_uPeakLayerTime = 0;
    bool m_bPeakJobFailed = false;
    u32 m_uPeakJobNodes = 0;
    u32 m_uPeakLayerNodes = 0;
    f32 m_fElapsed = 0.0f;
    u64 m_uStart = 0;
    std::string m_sCurrentName;
    std::map<std::string, Named> m_mapNamed;

    void Reset() { *this = stPFStatistics(); }
    // One measured search of duration ms: a job call (a destination test
    // given), else a layer call (source connectors), else a restore call.
    void RecordCall(bool job, bool layer, bool restore, bool failed, u32 popped, u64 duration);
    // The on-screen report: texts and their positions for a screen width.
    struct Text
    {
        f32 m_fX = 0.0f;
        f32 m_fY = 0.0f;
        std::string m_sText;
    };
    void BuildReport(u32 screenWidth, std::vector<Text>& out) const;
};

class stPathfinder : public ceComponentManager, public cmManagerInstance<stPathfinder>
{
public:
    static constexpr const char* s_szInstanceName = "stPathfinder";
    static constexpr const char* s_szInstanceModule = "SimTransport";
    static constexpr const char* s_szInvalidParams =
        "Invalid stPFSearchParams, either specify SrcConnector or SrcJunction";
    static constexpr const char* s_szNotCostOrdered =
        "stPFSearchParams: CostOrdered is cleared, and the first-in-first-out list takes no junctions: nothing is "
        "searched";

    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    stPathfinder();
    ~stPathfinder() override;

    CM_DECLARE_MANAGER_PROPERTIES(stPathfinder)

    bool PFSearch(stPFSearchParams& params);

    static constexpr const char* s_szInvalidWalkParams =
        "Invalid stPPSearchParams, you must specify SrcConnector _and_ SrcJunction";
    // The point-to-point walk over one connector's metatrack positions, run
    // to its end. Refused (logged) while another walk or a PFSearch runs.
    bool PPSearch(stPPSearchParams& params);
    // The relaxation step of the walk, called by a metatrack's position
    // expansion for each continuation, cost the length crossed.
    void AddWalkCandidate(smtMetaTrack* track, const smtWalkLabel& label, f32 cost);
    // The positions of a label chain from (track, index) back to its start,
    // appended to out. A chain longer than the stored label count is corrupt:
    // the walk stops there with an Error and answers false.
    static bool s_WalkBackLabels(smtMetaTrack* track, u16 index, u32 stamp, u32 stored, oxVector<P3f>& out);
    // The count of emptyings of the compact adjacency entries every finder
    // shares: an offer's entry index names the same junction, metatrack and
    // far junction while it holds.
    static u32 s_GetCompactEpoch();
    // An entry of the walk's heaps: the cost as an ordered integer key.
    struct WalkEntry
    {
        u32 m_uKey = 0;
        u16 m_uLabelIndex = 0;
        smtMetaTrack* m_pTrack = nullptr;
    };

    // The relaxation step, called by the expansion of a metatrack for each
    // continuation it offers.
    virtual void AddCandidate(smtMetaJunction* junction, const stPFMetaValue& label, const stPFCrossingCost& crossing,
                              bool arrival);
    // The active crossing cost: the search's own when it gives one.
    virtual bool GetCrossingCost(smtMetaTrack* track, f32 from, f32 to, u16 vehicle, bool onLine, u32 loopCount,
                                 u32 laneMask, stPFCrossingCost& out);
    // How often the label's chain already reached junction over track
    // (0 unless loops are allowed).
    virtual u32 CountOnChain(smtMetaTrack* track, smtMetaJunction* junction, const stPFMetaValue& label);
    virtual bool TestTrackMask(u32 mask) const;

    bool IsOnChain(smtMetaJunction* junction, const stPFMetaValue& label) const;
    bool DefaultCrossingCost(smtMetaTrack* track, f32 from, f32 to, u16 vehicle, u32 laneMask,
                             stPFCrossingCost& out) const;

    u32 GetSearchStamp() const { return m_uStamp; }
    u32 AddSearchPreset(const stPFSearchParams& params);
    const stPFSearchParams* GetSearchPreset(u32 index) const
    {
        return index < m_vPresets.size() ? &m_vPresets[index] : nullptr;
    }
    u32 GetSearchPresetCount() const { return (u32)m_vPresets.size(); }
    void SetCrossingCost(const stPFSearchParams::CrossingCostFn& cost) { m_CrossingCost = cost; }
    void SetIgnoreSaturation(bool ignore) { m_bIgnoreSaturation = ignore; }
    bool GetIgnoreSaturation() const { return m_bIgnoreSaturation; }
    oxVector<stPathNode2>& GetScratchNodes();
    // The list handed out for a path that has no nodes to give.
    static const oxVector<stPathNode2>& s_GetEmptyNodes();
    const stPFStatistics& GetStatistics() const { return m_Statistics; }
    stPFStatistics& GetStatistics() { return m_Statistics; }
    const stPFSearchParams* GetCurrentParams() const { return m_pParams; }
    // Steps a search prepared with Iterative; true while it keeps running.
    bool DoIterativeStep();

    // The function a walk along a stored path calls for each segment:
    // (metatrack, start and end distances along it, vehicle type, count-this
    // flag, how often the path took the metatrack before, cost pair). Setting
    // it replaces the one before; an empty one ends the walks' calls.
    using StepCallbackFn = std::function<bool(smtMetaTrack*, f32, f32, u16, bool, u32, stPFCrossingCost&)>;
    void SetStepCallback(const StepCallbackFn& callback) { m_StepCallback = callback; }
    const StepCallbackFn& GetStepCallback() const { return m_StepCallback; }
    // Walks the segment of the path from node index to the next one on the
    // node's metatrack and hands it to the step callback (the path's own load
    // is already on the track, so it is not counted again). False without a
    // callback, a metatrack or a next node.
    bool WalkSegment(const stPath& path, u32 index, stPFCrossingCost& out);

    // Manager duties.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Reset(s32 sceneType) override;
    bool CanSave(s32 sceneType) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    void OnNotify(s32 type, s32 param, void* data) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // A message of the simulation messenger: types 1, 2, 4 and 5 with a clear
    // flag word release the paths of the entity they carry.
    void OnSimMessage(const cmeMessage& message);

    // Path components, in the order they were added.
    const oxVector<stCoPath*>& GetPathComponents() const { return m_vpPathComponents; }
    void AddPathComponent(stCoPath* component);
    void RemovePathComponent(stCoPath* component);
    // Recomputes every stored path along its waypoints; convert turns the
    // waypoint lists of old saves into the present form first.
    void RestoreAllPaths(bool convert);
    // Re-routes the broken stretches of the listed paths; returns the
    // number of searches run.
    u32 RepairPaths(const oxVector<stPath*>& paths);
    u32 RepairInvalidPaths();
    // The budget of a gap search from the time the gap took before.
    static f32 GetGapBudget(f32 timeTaken);
    void SetInspectedEntity(ceEntity* entity) { m_pInspectedEntity = entity; }
    ceEntity* GetInspectedEntity() const { return m_pInspectedEntity; }
    static const oxVector<stPathNode2>& GetEmptyNodes() { return s_GetEmptyNodes(); }

protected:
    // Connector seams, so that the search does not depend on how a connector
    // keeps its metajunctions.
    virtual void CollectSourceJunctions(stConnectorBase* connector, oxVector<smtMetaJunction*>& out) const;
    virtual bool IsEndPoint(stConnectorBase* connector) const;
    virtual void ExpandJunction(smtMetaJunction* junction, u16 labelIndex);

private:
    bool Setup(stPFSearchParams& params);
    void SeedJunction(smtMetaJunction* junction, const stPFMetaValue& start);
    void ExpandOne(const stPFMetaNode& node);
    void ExpandCompact(const stPFMetaNode& node);
    // edge: the compact entry the offer is made over, if any (stPFOffer).
    void Relax(smtMetaJunction* junction, smtJunctionSlot& slot, const stPFMetaValue& label,
               const stPFCrossingCost& crossing, bool arrival, u32 edge = stPFOffer::E_NO_EDGE);
    // The offer appended as a label observer is told it.
    static void LogOffer(oxVector<stPFOffer>& offers, smtMetaJunction* junction, const stPFMetaValue& next, bool stored,
                         u32 edge);
    bool PopLive(stPFMetaNode& node);
    bool Finish();
    bool IsOverLimit(const stPFMetaValue& label) const;
    f32 GetTimeLimit(u16 vehicle) const;

    stPFSearchParams* m_pParams = nullptr;
    stPFSearchParams::CrossingCostFn m_CrossingCost;
    StepCallbackFn m_StepCallback;
    u32 m_uStamp = 0;
    static u32 s_uLastStamp;
    oxVector<stPFOpenEntry> m_vOpen;
    oxVector<stPFMetaNode> m_vResults;
    oxVector<f32> m_vfTimeLimit;
    bool m_bExact = false;
    bool m_bIgnoreSaturation = false;
    bool m_bPlainFinder = true; // not a derived finder: the compact walk may serve
    smtMetaJunction* m_pFallbackJunction = nullptr;
    u16 m_uFallbackIndex = 0;
    f32 m_fFallbackCost = 0.0f;
    oxVector<stPFSearchParams> m_vPresets;
    oxVector<stPathNode2>* m_pScratchNodes = nullptr;
    stPFStatistics m_Statistics;
    smtMetaJunction* m_pLastPopped = nullptr;
    u16 m_uLastPoppedIndex = 0;

    oxVector<stCoPath*> m_vpPathComponents;
    // A loaded list before its entries are checked to be path components.
    oxVector<ceComponent*> m_vpLoadedComponents;
    bool m_bLoadedListPending = false;
    ceEntity* m_pInspectedEntity = nullptr;
    struct MessengerLink;
    MessengerLink* m_pMessengerLink = nullptr;

    void TakeLoadedList();
    void ReleaseMessengerLink();

    // Debug properties, the stepped search's debug hook and the path report.
public:
    // "Pathfinder/_DoIterativeStep" reads false; any write asks for one step.
    bool GetIterativeStepRequest() const { return false; }
    void SetIterativeStepRequest(const bool&) { m_bIterativeStepRequested = true; }
    bool IsIterativeStepRequested() const { return m_bIterativeStepRequested; }
    bool GetRoadSelectionPath() const { return m_bRoadSelectionPath; }
    bool GetWireframePath() const { return m_bWireframePath; }
    void SetRoadSelectionPath(bool enabled) { m_bRoadSelectionPath = enabled; }
    // Called by the debug render each frame (stPathfinderDebug.cpp): runs a
    // requested step of the stepped search and marks what it queued; with
    // "Render/WireframePath" on, draws the inspected entity's paths.
    void DrawDebug(mgShape3D& shape);
    // One path: the polyline of each metatrack between successive nodes,
    // raised by 0.1 + height + 0.05 x the pair's index; with markers, a green
    // marker at its start and a red one at its end.
    static void s_DrawDebugPath(const stPath& path, const mgColor& color, f32 height, bool markers, mgShape3D& shape);
    u32 GetLastStepPushes() const { return m_uLastStepPushes; }
    // Switched on: the block restarts; then the report is drawn with the
    // engine's font. Statistics run exactly while show is set.
    void ShowStats(bool show);
    // The game-loop timer: while statistics run, the frame's seconds add to elapsed.
    void OnStatsTimer(f32 frameSeconds);
    // The millisecond clock of the measured searches (the core's by default).
    void SetStatsClock(const std::function<u64()>& clock) { m_StatsClock = clock; }
    // The path lines of the track-and-path report, over every path component.
    void WritePathReport(oxHDFile& file) const;

private:
    bool m_bIterativeStepRequested = false;
    u32 m_uOpenPushes = 0;
    u32 m_uLastStepPushes = 0;
    void DrawInspectedPaths(mgShape3D& shape) const;
    bool m_bRoadSelectionPath = true;
    bool m_bWireframePath = true;
    bool FinishWalk(stPPSearchParams& params);
    // The candidate step of the walk once its vehicle is allowed.
    void WalkStep(smtMetaTrack* track, const smtWalkLabel& label, f32 cost);
    stPPSearchParams* m_pWalkParams = nullptr;
    oxVector<WalkEntry> m_vWalkOpen;
    oxVector<WalkEntry> m_vWalkResults;
    bool m_bWalkExact = false;
    u32 m_uWalkStores = 0;
    std::function<u64()> m_StatsClock;
    boost::signals2::connection m_StatsTimer;
    u64 ReadStatsClock() const;
    // "Render/RoadSelectionPath" and "Render/WireframePath", added when missing.
    void ReadSettings();
};
