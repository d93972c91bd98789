#pragma once
// The per-vehicle counters the job searches stop on: the free jobs found
// against the candidates of each culture, and the homes still to reach.
#include "oxTypes.h"
#include "oxVector.h"
#include "stPFMetaNode.h"

class sczCoCitizen;
class sczCoCitizenHome;
class sczCoJobProvider;
class smtMetaJunction;
class stConnectorBase;
class stPathfinder;

// The search results reached with one vehicle type, by ascending cost.
struct pesPFVehNodeCounter
{
    u32 m_uVehicleType = 0;
    u32 m_uCount = 0;
    oxVector<stPFMetaNode> m_vNodes;

    // One group per vehicle type of the results' labels, by ascending type;
    // equal costs keep the search's order. Results without a label are left out.
    static void s_Group(const oxVector<stPFMetaNode>& results, oxVector<pesPFVehNodeCounter>& out);
};

// One vehicle type's count of the job search.
struct pesPFJobCounter
{
    bool m_bComplete = false;
    oxVector<sczCoJobProvider*> m_vpCounted;
    // Per culture index.
    oxVector<u32> m_vuFoundJobs;
    oxVector<u32> m_vuCandidates;

    // Empty and not complete, then one candidate counted per citizen's culture.
    void Reset(const oxVector<sczCoCitizen*>& candidates);
    // Counts the provider's free jobs for each culture with candidates, once;
    // true exactly when this completes the counter.
    bool Count(sczCoJobProvider& provider);
};

// One vehicle type's homes still to reach in the workers' search.
struct pesPFResidenceCounter
{
    oxVector<sczCoCitizenHome*> m_vpHomes;
};

// The distinct homes of the workers' candidates, their connectors, and one
// counter per vehicle type holding all of them.
struct pesPFResidenceSearch
{
    oxVector<sczCoCitizenHome*> m_vpHomes;
    oxVector<stConnectorBase*> m_vpConnectors;
    oxVector<pesPFResidenceCounter> m_vCounters;

    void Fill(const oxVector<sczCoCitizen*>& candidates, u32 vehicleTypeCount);
};

// The search callbacks (context: the manager's job counters, or its residence
// search state).
struct pesPFJobSearchTests
{
    // A connector whose owner has a job provider below its maximum job count.
    static bool s_AcceptJobDestination(stConnectorBase* connector, stPathfinder* finder, void* context);
    // Counts the job provider reached in the counter of the label's vehicle
    // type; stop exactly when that completes the counter.
    static bool s_StopJobSearch(smtMetaJunction* node, u16 label, stPathfinder* finder, void* context);
    // A connector of one of the homes sought.
    static bool s_AcceptHomeDestination(stConnectorBase* connector, stPathfinder* finder, void* context);
    // The home reached leaves the counter of the label's vehicle type; stop
    // when that empties it.
    static bool s_StopHomeSearch(smtMetaJunction* node, u16 label, stPathfinder* finder, void* context);
};
