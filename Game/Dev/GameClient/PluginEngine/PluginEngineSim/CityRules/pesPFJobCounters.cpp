/*
 * Supplies the tests that tell a path search which destinations count and when it may stop, along
 * with the counters behind them. The counters are filled from the candidates before a search, by
 * Reset for jobs and by Fill for homes, and reach the tests as an untyped context pointer. Each
 * node reached is traced to its building's component and to the vehicle type of its label, which
 * selects the counter to update. The counters change during the search, so they must be filled
 * again before the next one. Grouping finished results by vehicle type is a separate step that
 * does not use them.
 */
#include "pesPFJobCounters.h"

#include <algorithm>

#include "ceEntity.h"
#include "pesPFJobSearchCollector.h"
#include "sbCoBasePosition.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"
#include "smtMetaJunction.h"
#include "stConnectorBase.h"
#include "stPFMetaValue.h"

namespace
{
constexpr s32 kHomePositionType = 26;

template <class Component>
Component* OwnerComponent(const stConnectorBase* connector)
{
    // A missing connector, entity or component all give null, so the callers test only the result.
    // The cast relies on the component type constant belonging to the class asked for.
    ceEntity* entity = connector ? connector->GetEntity() : nullptr;
    return entity ? static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE)) : nullptr;
}

// The vehicle type of the label reached; none without a label.
bool LabelVehicle(smtMetaJunction* node, u16 label, u32& vehicle)
{
    const stPFMetaValue* value = node ? node->GetLabel(label) : nullptr;
    if (!value)
        return false;
    vehicle = value->m_uVehicle;
    return true;
}
} // namespace

void pesPFVehNodeCounter::s_Group(const oxVector<stPFMetaNode>& results, oxVector<pesPFVehNodeCounter>& out)
{
    out.clear();
    for (const stPFMetaNode& result : results)
    {
        u32 vehicle = 0;
        if (!LabelVehicle(result.m_pJunction, result.m_uIndex, vehicle))
            continue;
        // The groups are kept sorted while they are built, so the lower bound is either the
        // vehicle's group or the place to insert it. Labels with vehicles 3, 1, 3 give group 1
        // with one node and group 3 with two.
        auto group = std::lower_bound(out.begin(), out.end(), vehicle,
                                      [](const pesPFVehNodeCounter& g, u32 v) { return g.m_uVehicleType < v; });
        if (group == out.end() || group->m_uVehicleType != vehicle)
        {
            pesPFVehNodeCounter fresh;
            fresh.m_uVehicleType = vehicle;
            group = out.insert(group, std::move(fresh));
        }
        group->m_vNodes.push_back(result);
        ++group->m_uCount;
    }
    for (pesPFVehNodeCounter& group : out)
        std::stable_sort(group.m_vNodes.begin(), group.m_vNodes.end(),
                         [](const stPFMetaNode& a, const stPFMetaNode& b) { return a.m_fCost < b.m_fCost; });
}

void pesPFJobCounter::Reset(const oxVector<sczCoCitizen*>& candidates)
{
    m_bComplete = false;
    m_vpCounted.clear();
    m_vuFoundJobs.clear();
    m_vuCandidates.clear();
    for (const sczCoCitizen* citizen : candidates)
    {
        const u32 culture = citizen->GetCultureIndex();
        // Both lists grow together, so a culture index valid in one is valid in the other. A first
        // citizen of culture 2 makes the candidates 0, 0, 1 and the found jobs 0, 0, 0.
        if (culture >= m_vuCandidates.size())
        {
            m_vuCandidates.resize(culture + 1, 0);
            m_vuFoundJobs.resize(culture + 1, 0);
        }
        ++m_vuCandidates[culture];
    }
}

// Adds up free jobs until each culture with candidates has at least as many as it needs. With
// candidates 2, 0, 1, a provider offering 1, 5, 1 leaves culture 0 one short and returns false; a
// second one offering 1 for culture 0 completes the count and returns true. Without candidates the
// first provider completes it.
bool pesPFJobCounter::Count(sczCoJobProvider& provider)
{
    // A provider can be reached through several nodes; counting it again would make its free jobs
    // look like more than there are.
    if (m_bComplete || std::find(m_vpCounted.begin(), m_vpCounted.end(), &provider) != m_vpCounted.end())
        return false;
    bool complete = true;
    for (u32 culture = 0; culture < (u32)m_vuCandidates.size(); ++culture)
    {
        if (m_vuCandidates[culture] == 0)
            continue;
        m_vuFoundJobs[culture] += provider.GetFreeJobCountForCulture(culture);
        complete = complete && m_vuFoundJobs[culture] >= m_vuCandidates[culture];
    }
    m_vpCounted.push_back(&provider);
    m_bComplete = complete;
    return complete;
}

// Prepares the home search: candidates sharing a home add it once, and those without a home add
// nothing.
void pesPFResidenceSearch::Fill(const oxVector<sczCoCitizen*>& candidates, u32 vehicleTypeCount)
{
    m_vpHomes.clear();
    m_vpConnectors.clear();
    for (const sczCoCitizen* citizen : candidates)
    {
        sczCoCitizenHome* home = citizen->GetHome();
        if (!home || std::find(m_vpHomes.begin(), m_vpHomes.end(), home) != m_vpHomes.end())
            continue;
        m_vpHomes.push_back(home);
        ceEntity* entity = home->GetEntity();
        auto* position = entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(kHomePositionType)) : nullptr;
        if (stConnectorBase* connector = position ? position->GetConnector() : nullptr)
            m_vpConnectors.push_back(connector);
    }
    // Each vehicle type gets its own copy of the homes, because the stop test erases from it as
    // homes are reached.
    m_vCounters.assign(vehicleTypeCount, pesPFResidenceCounter());
    for (pesPFResidenceCounter& counter : m_vCounters)
        counter.m_vpHomes = m_vpHomes;
}

bool pesPFJobSearchTests::s_AcceptJobDestination(stConnectorBase* connector, stPathfinder*, void*)
{
    const sczCoJobProvider* job = OwnerComponent<sczCoJobProvider>(connector);
    const sczPsJobProvider* prototype = job ? job->FindPrototype() : nullptr;
    // Strictly below the maximum: with 10 jobs, 9 workers are accepted and 10 are not.
    return prototype && job->GetWorkerCount() < prototype->GetMaxJob();
}

// The context must be the vector of job counters, indexed by vehicle type. A node without a job
// provider or label, or with a vehicle beyond the vector, counts nothing and lets the search go
// on.
bool pesPFJobSearchTests::s_StopJobSearch(smtMetaJunction* node, u16 label, stPathfinder*, void* context)
{
    auto* counters = static_cast<oxVector<pesPFJobCounter>*>(context);
    sczCoJobProvider* job = OwnerComponent<sczCoJobProvider>(pesPFJobSearchCollector::s_EntryConnector(node));
    u32 vehicle = 0;
    if (!counters || !job || !LabelVehicle(node, label, vehicle) || vehicle >= counters->size())
        return false;
    return (*counters)[vehicle].Count(*job);
}

// Compares connector pointers with the list made by Fill; the context must be that same residence
// search.
bool pesPFJobSearchTests::s_AcceptHomeDestination(stConnectorBase* connector, stPathfinder*, void* context)
{
    const auto* search = static_cast<const pesPFResidenceSearch*>(context);
    return search && connector &&
           std::find(search->m_vpConnectors.begin(), search->m_vpConnectors.end(), connector) !=
               search->m_vpConnectors.end();
}

bool pesPFJobSearchTests::s_StopHomeSearch(smtMetaJunction* node, u16 label, stPathfinder*, void* context)
{
    auto* search = static_cast<pesPFResidenceSearch*>(context);
    sczCoCitizenHome* home = OwnerComponent<sczCoCitizenHome>(pesPFJobSearchCollector::s_EntryConnector(node));
    u32 vehicle = 0;
    if (!search || !home || !LabelVehicle(node, label, vehicle) || vehicle >= search->m_vCounters.size())
        return false;
    oxVector<sczCoCitizenHome*>& homes = search->m_vCounters[vehicle].m_vpHomes;
    auto found = std::find(homes.begin(), homes.end(), home);
    // A home already erased for this vehicle, or never sought, does not stop the search. With
    // homes A and B, reaching A, A, B returns false, false, true.
    if (found == homes.end())
        return false;
    homes.erase(found);
    return homes.empty();
}
