#pragma once
// What the budget agents and the budget manager read of, and ask of, owners whose
// classes live elsewhere, in one record: the job provider's workers and jobs, the
// resource agent's flows, the construction state. Each owner fills
// its entry where it provides the figure; tests fill the entries they need. An
// empty entry answers as its comment says (the "without one" rules).
#include <utility>

#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceComponent;
class ceEntity;

struct scBudgetAgentReads
{
    typedef f64 (*ResourceValueFn)(ceEntity* entity);
    typedef u32 (*WorkerCountFn)(ceComponent* jobProvider, s32 culture);
    typedef void (*JobsOpenFn)(ceComponent* jobProvider, bool open);
    typedef void (*DeteriorationFn)(ceEntity* entity, s32 state);
    typedef bool (*ProblemCountsFn)(ceEntity* entity, u32& overProduced, u32& underSupplied, u32& flagged);
    typedef s32 (*ConstructionStateFn)(ceEntity* entity);
    // (resource name, city health of its type) of each flow, in flow order.
    typedef oxVector<std::pair<oxFixedString, s32>> FlowHealths;
    typedef bool (*FlowHealthsFn)(ceEntity* entity, FlowHealths& required, FlowHealths& produced);
    typedef bool (*VacantJobFn)(ceComponent* jobProvider);

    // The money value of the produced flows of the entity's resource agent. Empty: 0.
    ResourceValueFn m_pfnProducedValue = nullptr;
    // Employed workers of the job provider: all of them for culture -1, else of that
    // culture index. Empty: 0.
    WorkerCountFn m_pfnWorkerCount = nullptr;
    // Closes every job of the provider (false) or opens them again (true). Empty: nothing.
    JobsOpenFn m_pfnSetJobsOpen = nullptr;
    // Gives the entity's construction state that deterioration state. Empty: nothing.
    DeteriorationFn m_pfnSetDeterioration = nullptr;
    // The resource problems of the entity's resource agent: its produced flows of heavily
    // over-produced types, its required flows of heavily under-produced types and its
    // flows with the problem flag; false without a resource agent. Empty: false.
    ProblemCountsFn m_pfnProblemCounts = nullptr;
    // The construction state of the entity's construction state component (type 14),
    // -1 without one. Empty: -1.
    ConstructionStateFn m_pfnConstructionState = nullptr;
    // The job provider still has a vacant job for some richness level while its
    // building is in business. Empty: false.
    VacantJobFn m_pfnHasVacantJob = nullptr;
    // The health of the resource type of each required and produced flow of the
    // entity's resource agent (a flow without type is left out); false without a
    // resource agent. Empty: false.
    FlowHealthsFn m_pfnFlowHealths = nullptr;

    f64 GetProducedValue(ceEntity* entity) const { return m_pfnProducedValue ? m_pfnProducedValue(entity) : 0.0; }
    u32 GetWorkerCount(ceComponent* jobProvider, s32 culture) const
    {
        return m_pfnWorkerCount ? m_pfnWorkerCount(jobProvider, culture) : 0;
    }
    void SetJobsOpen(ceComponent* jobProvider, bool open) const
    {
        if (m_pfnSetJobsOpen)
            m_pfnSetJobsOpen(jobProvider, open);
    }
    void SetDeterioration(ceEntity* entity, s32 state) const
    {
        if (m_pfnSetDeterioration)
            m_pfnSetDeterioration(entity, state);
    }

    s32 GetConstructionState(ceEntity* entity) const
    {
        return m_pfnConstructionState ? m_pfnConstructionState(entity) : -1;
    }
    bool GetFlowHealths(ceEntity* entity, FlowHealths& required, FlowHealths& produced) const
    {
        required.clear();
        produced.clear();
        return m_pfnFlowHealths && m_pfnFlowHealths(entity, required, produced);
    }
    bool HasVacantJob(ceComponent* jobProvider) const { return m_pfnHasVacantJob && m_pfnHasVacantJob(jobProvider); }

    // The three counts are 0 whenever the answer is false.
    bool GetProblemCounts(ceEntity* entity, u32& overProduced, u32& underSupplied, u32& flagged) const
    {
        overProduced = underSupplied = flagged = 0;
        return m_pfnProblemCounts && m_pfnProblemCounts(entity, overProduced, underSupplied, flagged);
    }

    // The record the owners and the tests fill.
    static scBudgetAgentReads& s_Get();
};
