#pragma once
// The path-finding rules' manager: the job search collector, the freight
// settings, and the cursors of the job and freight path work, which spread
// that work over the steps of a turn and survive saving and loading (chunk of
// version 1).
#include <functional>
#include <vector>

#include "cbSettingDecl.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "pesPFJobCounters.h"
#include "pesPFJobSearchCollector.h"
#include "stCompressedPathNode.h"
#include "stPFSearchParams.h"

class scCoBudgetAgent;
class sczCoCitizen;
class sczCoCitizenHome;
class sczCoJobProvider;
class smtMetaJunction;
class stPath;

class pesManagerPathfinding : public cmBaseManager, public cmManagerInstance<pesManagerPathfinding>
{
public:
    static constexpr const char* s_szInstanceName = "pesManagerPathfinding";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr u16 E_CHUNK_VERSION = 1;

    // The global settings read at Ignite.
    static cbSettingTable s_GetSettings();

    pesManagerPathfinding();
    ~pesManagerPathfinding() override;

    // Base Init and the collector's; both cursors at 0.
    bool Init() override;
    bool Exit() override;
    // Base Ignite, then the vehicles-used flags sized to the track manager's
    // vehicle types, both cursors at 0 and the "FreightPath/..." settings read
    // (each added when missing).
    bool Ignite(const cmIgniteContext& context) override;
    // Chunk of version 1: for the city scene (header id 0) the job cursor and, from
    // version 1, the freight cursor. A damaged chunk is reported and passed over.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // With 0: both cursors at 0.
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;

    // The job step: one road of the transport manager's lines (see
    // AdvanceJobCursor), its groups of homes to ComputeJobsForHomes, then its
    // groups of job providers to ComputePathsForWorkers.
    void ComputePathJobProcess();
    // The freight step: one city-link budget agent (see AdvanceFreightCursor)
    // sends freight paths to the consumers it reaches.
    void ComputePathFreightProcess();
    // Floods the roads from the agent's building with the freight vehicle; each
    // consumer reached that is due gets a freight path (key 4) from it, at most
    // "FreightPath/MaxPathPerCollect". False without an agent.
    bool ComputeFreightPaths(scCoBudgetAgent* agent);
    // The freight search's accept and stop tests (context: the manager).
    static bool s_AcceptFreightDestination(stConnectorBase* connector, stPathfinder* finder, void* context);
    static bool s_CountFreightPath(smtMetaJunction* node, u16 label, stPathfinder* finder, void* context);
    // The range of the agent's search: the radius of its prototype's first
    // shape on the freight layer, 3600.0 without one.
    f32 FreightRange(const scCoBudgetAgent& agent) const;
    void SetCurrentTurn(u32 turn) { m_uCurrentTurn = turn; }
    u32 GetFreightPathCount() const { return m_uFreightPathCount; }
    const stPFSearchParams& GetSearchParams() const { return m_oSearchParams; }
    // The residents of the homes look for a job again: one search from the
    // group's first home, each candidate takes the cheapest job for its
    // culture, then a search guided by that path lays its own. True when the
    // group had a candidate.
    bool ComputeJobsForHomes(const oxVector<sczCoCitizenHome*>& group);
    // The workers of the job providers whose job-to-home path is missing or
    // incomplete get one, searched from the group's first job provider. True
    // when the group had a candidate.
    bool ComputePathsForWorkers(const oxVector<sczCoJobProvider*>& group);
    // The prepared guided search (refinement parameters).
    const stPFSearchParams& GetRefineParams() const { return m_oRefineParams; }

    // One job step over roads 0..roadCount-1: roads are processed from the cursor
    // until one needed a search (processRoad answers whether one of its groups had
    // candidates). Past the last road the cursor idles one step at a time until it
    // reaches the turn's step count, then returns to road 0, processed at once.
    void AdvanceJobCursor(u32 roadCount, u32 stepsPerTurn, const std::function<bool(u32 road)>& processRoad);
    // One freight step over agents 0..agentCount-1: the first agent from the
    // cursor on (wrapping) that is eligible is handled and the cursor advances
    // by one; a cursor at or past the end returns to 0.
    void AdvanceFreightCursor(u32 agentCount, const std::function<bool(u32 agent)>& eligible,
                              const std::function<void(u32 agent)>& handle);
    // The cost for the culture of the destination reached by the label: the raw
    // cost, each segment's time divided by the culture's sensitivity to its
    // vehicle, plus the time penalty of each vehicle used (the car's not with
    // the bus). With attractivity, the result is divided by the destination job
    // provider's attractivity for the culture; without a job provider there,
    // the raw cost.
    f32 JobCostForCulture(smtMetaJunction* node, u16 label, u32 culture, bool withAttractivity);

    // The search limits of a batch from its candidates' cultures: per vehicle type
    // (at least vehicleTypeCount entries, a missing one 0: not searched) the
    // highest "MaxTimeSearchByVehicle", and the first candidate's
    // "AllowedStartVehicle" extended with the others' types not yet listed.
    static void s_MergeCultureSearchLimits(const oxVector<sczCoCitizen*>& candidates, u32 vehicleTypeCount,
                                           oxVector<f32>& maxTimes, oxVector<u32>& startVehicles);

    // The "BudgetAgent/IsCityLink" values whose agents send freight: 1 and 5.
    static bool s_SendsFreight(s32 isCityLink) { return isCityLink == 1 || isCityLink == 5; }

    u32 GetJobCursor() const { return m_uJobCursor; }
    u32 GetFreightCursor() const { return m_uFreightCursor; }
    void SetCursors(u32 job, u32 freight)
    {
        m_uJobCursor = job;
        m_uFreightCursor = freight;
    }

    pesPFJobSearchCollector& GetCollector() { return m_oCollector; }
    const std::vector<bool>& GetVehiclesUsed() const { return m_vbVehiclesUsed; }
    u32 GetMaxPathPerCollect() const { return m_uMaxPathPerCollect; }
    u32 GetMinTurnCountBeforeUpdate() const { return m_uMinTurnCountBeforeUpdate; }
    f32 GetPathComputedRatio() const { return m_fPathComputedRatio; }
    u32 GetFreightVehicleType() const { return m_uFreightVehicleType; }
    const oxFixedString& GetFreightLayer() const { return m_strFreightLayer; }

private:
    void ReadSettings();
    // The main search parameters of a job or home search from source.
    void PrepareJobSearch(stConnectorBase* source, void* context, u32 vehicleTypeCount);
    // The candidate's path of that key is rebuilt from its compressed path,
    // led by its own connector in place of the group's first one; removed when
    // the guided search finds nothing. With reverse, the guide runs backwards.
    void RefinePath(sczCoCitizen* candidate, stPath* path, oxVector<stCompressedPathNode>& guide,
                    const stConnectorBase* groupSource, stConnectorBase* own, bool reverse, u32 key);
    // The released residents not kept as candidates: jobless, state 1.
    void MarkReleasedJobless();
    u32 VehicleTypeCount() const;

    oxVector<sczCoCitizen*> m_vpCandidates;
    oxVector<sczCoJobProvider*> m_vpPreviousJobs;
    oxVector<sczCoCitizen*> m_vpReleased;
    oxVector<stPFMetaNode> m_vSearchResults;
    oxVector<stPFMetaNode> m_vJobChoices;
    oxVector<stPFMetaNode> m_vRefinedResults;
    oxVector<oxVector<stCompressedPathNode>> m_vvCompressedPaths;
    oxVector<oxVector<f32>> m_vvCostCache;
    oxVector<pesPFVehNodeCounter> m_vVehicleResults;
    stPFSearchParams m_oSearchParams;
    stPFSearchParams m_oRefineParams;
    oxVector<pesPFJobCounter> m_vJobCounters;
    pesPFResidenceSearch m_oResidenceSearch;

    std::vector<bool> m_vbVehiclesUsed;
    pesPFJobSearchCollector m_oCollector;
    // The freight search context: five consecutive values.
    u32 m_uMaxPathPerCollect = 30;
    u32 m_uMinTurnCountBeforeUpdate = 15;
    f32 m_fPathComputedRatio = 0.1f;
    u32 m_uCurrentTurn = 0;
    u32 m_uFreightPathCount = 0;
    u32 m_uJobCursor = 0;
    u32 m_uFreightCursor = 0;
    u32 m_uFreightVehicleType = 0xFFFFFFFFu;
    u32 m_uBusVehicleType = 0xFFFFFFFFu;
    u32 m_uCarVehicleType = 0xFFFFFFFFu;
    oxFixedString m_strFreightLayer;
};
