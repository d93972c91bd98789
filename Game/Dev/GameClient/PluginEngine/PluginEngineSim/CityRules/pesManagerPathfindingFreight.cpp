// The freight step: one city link floods the roads with the freight vehicle,
// and the consumers it reaches that are due receive a freight path from it.
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxRandom.h"
#include "pesManagerPathfinding.h"
#include "sbCoBasePosition.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "slaPsLayer.h"
#include "stCoPath.h"
#include "stConnectorBase.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "strTrackTypes.h"

namespace
{
// The component fetched by this number is cast unchecked to sbCoBasePosition, so it must remain
// that component's type.
constexpr s32 kFreightPositionType = 26;
constexpr f32 kFreightDefaultRange = 3600.0f;
// The id under which a consumer's freight path is found again. Citizens' paths use 0 and 1.
constexpr u32 kFreightKey = 4;

// Yields 0 for a missing agent, a missing prototype or an invalid value, so callers can read 0 as
// "no city link".
s32 CityLinkValue(const scCoBudgetAgent* agent)
{
    const scPsBudgetAgent* proto = agent ? agent->GetProto() : nullptr;
    return proto && proto->GetIsCityLink().IsValid() ? (s32)proto->GetIsCityLink().GetValue() : 0;
}

// Accepts null and yields null when the connector, its entity or the component is missing, so
// callers test one pointer.
template <class Component>
Component* OwnerOf(const stConnectorBase* connector)
{
    ceEntity* entity = connector ? connector->GetEntity() : nullptr;
    return entity ? static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE)) : nullptr;
}
} // namespace

void pesManagerPathfinding::ComputePathFreightProcess()
{
    const scBudgetManager* budgets = scBudgetManager::s_FindInstance();
    if (!budgets)
        return;
    const oxVector<scCoBudgetAgent*> agents = budgets->GetCityLinkAgents().GetAgents();
    if (agents.empty())
        return;
    // The turn must be current before the search, because the accept test measures each consumer's
    // waiting time against it.
    if (const scTimeManager* time = scTimeManager::s_FindInstance())
        m_uCurrentTurn = time->GetActiveTurn();
    // At most one agent is handled per step. The callbacks index the local list, which stays
    // unchanged during the call.
    AdvanceFreightCursor((u32)agents.size(),
                         [&agents](u32 agent) { return s_SendsFreight(CityLinkValue(agents[agent])); },
                         [this, &agents](u32 agent) { ComputeFreightPaths(agents[agent]); });
}

// The result becomes the maximum cost of the search. The first shape whose layer name matches
// wins, even when a later one is larger.
f32 pesManagerPathfinding::FreightRange(const scCoBudgetAgent& agent) const
{
    ceEntity* entity = agent.GetEntity();
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const auto* layer =
        prototype ? dynamic_cast<const slaPsLayer*>(prototype->GetSection(slaPsLayer::E_SECTION_TYPE, true)) : nullptr;
    if (!layer)
        return kFreightDefaultRange;
    for (const slaPsLayerSection* shape : layer->m_vpSection)
        if (shape && shape->m_LayerName == m_strFreightLayer)
            return shape->m_fRadius;
    return kFreightDefaultRange;
}

// True says only that there was an agent: a missing finder, origin or vehicle also ends in true,
// with no path laid.
bool pesManagerPathfinding::ComputeFreightPaths(scCoBudgetAgent* agent)
{
    if (!agent)
        return false;
    // The count belongs to one search. Left over from the last agent, it would use up this agent's
    // allowance.
    m_uFreightPathCount = 0;
    m_vSearchResults.clear();
    ceEntity* entity = agent->GetEntity();
    auto* position = entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(kFreightPositionType)) : nullptr;
    stConnectorBase* origin = position ? position->GetConnector() : nullptr;

    // The job step fills the same parameters, so they start afresh and keep none of its limits or
    // callbacks.
    m_oSearchParams = stPFSearchParams();
    m_oSearchParams.m_fMaxCost = FreightRange(*agent);
    m_oSearchParams.m_pSrcConnector = origin;
    m_oSearchParams.m_pResults = &m_vSearchResults;
    m_oSearchParams.m_bStopAtEndPoints = true;
    // Both callbacks cast this pointer back to the manager.
    m_oSearchParams.m_pContext = this;
    m_oSearchParams.m_IsDestination = &pesManagerPathfinding::s_AcceptFreightDestination;
    m_oSearchParams.m_AcceptDestination = &pesManagerPathfinding::s_CountFreightPath;
    m_oSearchParams.m_vuStartVehicles = {m_uFreightVehicleType};
    stPathfinder* finder = stPathfinder::s_FindInstance();
    if (!finder || !origin || m_uFreightVehicleType == 0xFFFFFFFFu)
        return true;
    finder->PFSearch(m_oSearchParams);

    u32 stored = 0;
    for (const stPFMetaNode& result : m_vSearchResults)
    {
        // Only stored paths count towards this limit; results without a path component or resource
        // agent are passed over.
        if (stored >= m_uMaxPathPerCollect)
            break;
        const stConnectorBase* connector = pesPFJobSearchCollector::s_EntryConnector(result.m_pJunction);
        stCoPath* paths = OwnerOf<stCoPath>(connector);
        scCoResourceAgent* consumer = OwnerOf<scCoResourceAgent>(connector);
        if (!paths || !consumer)
            continue;
        stPath* path = nullptr;
        for (stPath* listed : paths->GetPaths())
            if (listed && listed->GetId() == kFreightKey)
                path = listed;
        if (path)
        {
            // A freight path from an earlier turn is emptied and refilled, so a consumer does not
            // gather one path per delivery.
            path->Clear(nullptr, false, false);
            path->SetFromSearchResult(result, false);
        }
        else
            path = paths->AddPath(result.m_pJunction, result.m_uIndex);
        path->SetId(kFreightKey);
        path->SetKind(stEPathKind_RESOURCE);
        // The stamp starts the waiting time, and only a consumer that got its path receives it.
        consumer->SetLastFreightTurn((s32)m_uCurrentTurn);
        ++stored;
    }
    return true;
}

// More than a test: a consumer seen for the first time, marked -1, is drawn here once and for all.
// With a ratio of 0.1 about one in ten is admitted and set to 0; the others are marked excluded
// and refused from then on.
bool pesManagerPathfinding::s_AcceptFreightDestination(stConnectorBase* connector, stPathfinder*, void* context)
{
    auto* self = static_cast<pesManagerPathfinding*>(context);
    scCoResourceAgent* consumer = OwnerOf<scCoResourceAgent>(connector);
    if (!self || !consumer || consumer->GetRequiredFlows().empty())
        return false;
    // A consumer with a budget must be solvent and must not itself be a city link.
    if (const scCoBudgetAgent* budget = OwnerOf<scCoBudgetAgent>(connector))
        if (budget->IsBankrupt() || CityLinkValue(budget) != 0)
            return false;
    const s32 last = consumer->GetLastFreightTurn();
    if (last == scCoResourceAgent::E_FREIGHT_EXCLUDED)
        return false;
    if (last == -1)
    {
        const bool admitted = oxSeededRandom::s_GetGlobal().GetUnitFloat() < self->m_fPathComputedRatio;
        consumer->SetLastFreightTurn(admitted ? 0 : scCoResourceAgent::E_FREIGHT_EXCLUDED);
        return admitted;
    }
    // Example: with a minimum of 15 turns, a consumer served in turn 20 is due again in turn 35.
    return (s32)self->m_uCurrentTurn - last >= (s32)self->m_uMinTurnCountBeforeUpdate;
}

// Counts the destinations of the current search and answers true, the signal to stop, at the
// limit: with a maximum of 30, the 30th call.
bool pesManagerPathfinding::s_CountFreightPath(smtMetaJunction*, u16, stPathfinder*, void* context)
{
    auto* self = static_cast<pesManagerPathfinding*>(context);
    if (!self || self->m_uFreightPathCount >= self->m_uMaxPathPerCollect)
        return false;
    ++self->m_uFreightPathCount;
    return self->m_uFreightPathCount >= self->m_uMaxPathPerCollect;
}
