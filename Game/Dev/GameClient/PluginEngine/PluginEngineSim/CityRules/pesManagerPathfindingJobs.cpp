// The job step: the residents of a road's homes choose their jobs by the
// commuting cost of their culture, and the workers of its job providers get
// their missing job-to-home paths.
#include <algorithm>
#include <cfloat>

#include "ceEntity.h"
#include "pesManagerCitizen.h"
#include "pesManagerPathfinding.h"
#include "sbCoBasePosition.h"
#include "scTimeManager.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stTransportManager.h"
#include "strTrackManager.h"
#include "strTrackTypes.h"

namespace
{
constexpr s32 kBasePositionType = 26;
constexpr f32 kJobSearchMaxCost = 3600.0f;
// Bounds the cost evaluations per candidate: with three vehicle types reached, at most 45 jobs are
// compared.
constexpr u32 kChoicesPerVehicle = 15;
// These two values are the ids of a citizen's paths. PathOfKey finds a path by them, so both
// passes of a step must use the same one.
constexpr u32 kHomeToJob = 0;
constexpr u32 kJobToHome = 1;

// Yields null when the component, its entity or the position is missing; the searches then do not
// run.
stConnectorBase* PositionConnectorOf(const ceComponent* component)
{
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    auto* position = entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(kBasePositionType)) : nullptr;
    return position ? position->GetConnector() : nullptr;
}

stCoPath* PathsOf(const sczCoCitizen* citizen)
{
    ceEntity* entity = citizen ? citizen->GetEntity() : nullptr;
    return entity ? static_cast<stCoPath*>(entity->GetComponent(stCoPath::E_COMPONENT_TYPE)) : nullptr;
}

stPath* PathOfKey(const stCoPath* paths, u32 key)
{
    if (!paths)
        return nullptr;
    for (stPath* path : paths->GetPaths())
        if (path && path->GetId() == key)
            return path;
    return nullptr;
}

// Resolves a search result to a component of the building at its entry connector, or null when
// there is none.
template <class Component>
Component* EntryComponent(const smtMetaJunction* junction)
{
    stConnectorBase* connector = pesPFJobSearchCollector::s_EntryConnector(junction);
    ceEntity* entity = connector ? connector->GetEntity() : nullptr;
    return entity ? static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE)) : nullptr;
}

// The stable sort keeps equal costs in the order the search found them, so ties always resolve the
// same way.
void SortByPriority(oxVector<stPFMetaNode>& choices)
{
    std::stable_sort(choices.begin(), choices.end(),
                     [](const stPFMetaNode& a, const stPFMetaNode& b) { return a.m_fPriority < b.m_fPriority; });
}

// The citizen rules take precedence. The plain manager is the fallback and has no use for
// showIcon.
void AssignJobTo(sczCoCitizen* citizen, sczCoJobProvider* job, bool showIcon)
{
    if (pesManagerCitizen* rules = pesManagerCitizen::s_FindInstance())
        rules->AssignJob(citizen, job, showIcon);
    else if (sczCitizenManager* citizens = sczCitizenManager::s_FindInstance())
        citizens->SetCitizenJob(citizen, job);
}
} // namespace

u32 pesManagerPathfinding::VehicleTypeCount() const
{
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    // The flags may have grown past the track manager's count in JobCostForCulture, so the larger
    // number is taken.
    return std::max<u32>(tracks ? tracks->GetVehicleTypeCount() : 0u, (u32)m_vbVehiclesUsed.size());
}

// Rebuilds the collector for one road, then draws its groups until an empty one marks the end. The
// answer to AdvanceJobCursor says whether a group had candidates, which decides if this step goes
// on to another road.
void pesManagerPathfinding::ComputePathJobProcess()
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    if (!transport)
        return;
    const oxVector<stCoTransportLine*>& roads = transport->GetLines();
    const scTimeManager* time = scTimeManager::s_FindInstance();
    const u32 steps = time ? time->GetActiveTurnStepCount() : 0u;
    AdvanceJobCursor((u32)roads.size(), steps, [this, &roads](u32 road) {
        m_oCollector.Rebuild(roads[road]);
        bool searched = false;
        // A pointer is used because each call yields another group and a reference could not be
        // moved on to it.
        for (const oxVector<sczCoCitizenHome*>* homes = &m_oCollector.NextHomeGroup(); !homes->empty();
             homes = &m_oCollector.NextHomeGroup())
            searched = ComputeJobsForHomes(*homes) || searched;
        for (const oxVector<sczCoJobProvider*>* jobs = &m_oCollector.NextJobProviderGroup(); !jobs->empty();
             jobs = &m_oCollector.NextJobProviderGroup())
            searched = ComputePathsForWorkers(*jobs) || searched;
        return searched;
    });
}

// m_vpCandidates must be filled before this call, since the time limits and start vehicles are
// merged from it. The caller still has to set the two destination tests, which must fit the type
// behind context.
void pesManagerPathfinding::PrepareJobSearch(stConnectorBase* source, void* context, u32 vehicleTypeCount)
{
    m_oSearchParams = stPFSearchParams();
    m_oSearchParams.m_fMaxCost = kJobSearchMaxCost;
    m_oSearchParams.m_pSrcConnector = source;
    m_oSearchParams.m_pResults = &m_vSearchResults;
    m_oSearchParams.m_bStopAtEndPoints = true;
    m_oSearchParams.m_pContext = context;
    s_MergeCultureSearchLimits(m_vpCandidates, vehicleTypeCount, m_oSearchParams.m_vfMaxTimeByVehicle,
                               m_oSearchParams.m_vuStartVehicles);
}

// Call it once the candidates have been taken out of m_vpReleased, or they would be marked jobless
// before their search.
void pesManagerPathfinding::MarkReleasedJobless()
{
    for (sczCoCitizen* citizen : m_vpReleased)
        if (citizen && !citizen->HasJob())
            citizen->SetJobState(1);
    m_vpReleased.clear();
}

// Turns the group's shared route into the candidate's own. Example: owners A, A, B, C with group
// source A and own connector H become H, B, C, and with reverse C, B, H. The guide must not be
// empty, and it is changed in place.
void pesManagerPathfinding::RefinePath(sczCoCitizen* candidate, stPath* path, oxVector<stCompressedPathNode>& guide,
                                       const stConnectorBase* groupSource, stConnectorBase* own, bool reverse, u32 key)
{
    stCoPath* paths = PathsOf(candidate);
    if (!paths || !path)
        return;
    // Copied by value because the erase below may remove the node. The copy keeps the vehicle
    // type, only its owner is replaced.
    const stCompressedPathNode first = guide.front();
    auto kept = std::find_if(guide.begin(), guide.end(),
                             [groupSource](const stCompressedPathNode& node) { return node.m_pOwner != groupSource; });
    guide.erase(guide.begin(), kept);
    stCompressedPathNode lead = first;
    lead.m_pOwner = own;
    guide.insert(guide.begin(), lead);
    if (reverse)
        std::reverse(guide.begin(), guide.end());
    stPathfinder* finder = stPathfinder::s_FindInstance();
    m_vRefinedResults.clear();
    m_oRefineParams.m_pRestoreWaypoints = &guide;
    // Read after the reversal, so start, vehicle and destination follow the final direction.
    m_oRefineParams.m_pSrcConnector = guide.front().m_pOwner;
    m_oRefineParams.m_vuStartVehicles = {guide.front().m_uVehicleType};
    m_oRefineParams.m_pDstConnector = guide.back().m_pOwner;
    m_oRefineParams.m_pResults = &m_vRefinedResults;
    const bool found = finder && m_oRefineParams.m_pSrcConnector && finder->PFSearch(m_oRefineParams);
    // The parameters outlive this call while the guide belongs to the caller, so no pointer to it
    // may remain.
    m_oRefineParams.m_pRestoreWaypoints = nullptr;
    m_oRefineParams.m_pDstConnector = nullptr;
    m_oRefineParams.m_pResults = nullptr;
    if (!found || m_vRefinedResults.empty())
    {
        // Removed rather than left empty: the callers' last pass takes any listed path as proof of
        // a usable one.
        paths->RemovePath(path);
        return;
    }
    path->SetFromSearchResult(m_vRefinedResults.front(), false);
    // The id can change here: a path added as home to job becomes job to home when the guide was
    // reversed.
    path->SetId(key);
}

// Works in passes over the candidates: release and collect them, run one search for the group,
// give each its cheapest job, refine the paths, then set the job states. Candidates the search
// left without a job fall back to the citizen rules in the last pass.
bool pesManagerPathfinding::ComputeJobsForHomes(const oxVector<sczCoCitizenHome*>& group)
{
    if (group.empty())
        return false;
    m_vpCandidates.clear();
    m_vpPreviousJobs.clear();
    m_vpReleased.clear();
    m_vSearchResults.clear();
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 richnessCount = cultures ? cultures->GetNbRichness() : 4u;
    // Caches the number of free jobs per richness, with -1 for not yet asked. The extra entry
    // makes the richness count itself a valid index: 4 gives indices 0 to 4.
    oxVector<s32> available(richnessCount + 1, -1);
    for (sczCoCitizenHome* home : group)
    {
        if (!home)
            continue;
        // Firing changes no residents' list, yet the list is copied: it is walked
        // while the managers move citizens.
        const oxVector<sczCoCitizen*> residents = home->GetResidents();
        for (sczCoCitizen* resident : residents)
        {
            if (!resident || resident->IsInTokenVirtualJob() || resident->GetJobState() == 4)
                continue;
            sczCoJobProvider* previous = resident->GetJob();
            if (previous && citizens)
            {
                // The release comes before the free jobs are counted, and m_vpReleased remembers
                // the resident in case no search follows.
                citizens->FireCitizen(resident);
                m_vpReleased.push_back(resident);
            }
            // Old paths go even when the resident does not become a candidate, since they led to
            // the job just given up.
            if (stCoPath* paths = PathsOf(resident))
                paths->ClearPaths();
            const u32 richness = resident->GetRichnessId();
            if (richness >= available.size())
                continue;
            if (available[richness] < 0)
                available[richness] = citizens ? (s32)citizens->GetNbFreeJobOfRichness(richness, true) : 0;
            if (available[richness] > 0)
            {
                // Both lists grow together: entry p of m_vpPreviousJobs belongs to candidate p in
                // the later passes.
                m_vpCandidates.push_back(resident);
                m_vpPreviousJobs.push_back(previous);
            }
        }
    }
    // Released residents who are not searched for are jobless, and say so.
    for (sczCoCitizen* candidate : m_vpCandidates)
        m_vpReleased.erase(std::remove(m_vpReleased.begin(), m_vpReleased.end(), candidate), m_vpReleased.end());
    MarkReleasedJobless();
    if (m_vpCandidates.empty())
        return false;

    const u32 vehicles = VehicleTypeCount();
    // One counter per vehicle type, each reset with the whole batch. The search reaches them
    // through its context pointer.
    m_vJobCounters.assign(vehicles, pesPFJobCounter());
    for (pesPFJobCounter& counter : m_vJobCounters)
        counter.Reset(m_vpCandidates);
    // The first home stands for the whole group. RefinePath later puts each candidate's own
    // connector in its place.
    stConnectorBase* source = PositionConnectorOf(group.front());
    PrepareJobSearch(source, &m_vJobCounters, vehicles);
    m_oSearchParams.m_IsDestination = &pesPFJobSearchTests::s_AcceptJobDestination;
    m_oSearchParams.m_AcceptDestination = &pesPFJobSearchTests::s_StopJobSearch;
    stPathfinder* finder = stPathfinder::s_FindInstance();
    // Without a finder or a source the results stay empty, and each candidate goes on to the
    // fallback in the last pass.
    if (finder && source)
        finder->PFSearch(m_oSearchParams);
    pesPFVehNodeCounter::s_Group(m_vSearchResults, m_vVehicleResults);

    // The buffer only grows. Entries beyond the current batch may hold old data, so index it by
    // candidate and clear an entry before use.
    if (m_vvCompressedPaths.size() < m_vpCandidates.size())
        m_vvCompressedPaths.resize(m_vpCandidates.size());
    for (u32 p = 0; p < (u32)m_vpCandidates.size(); ++p)
    {
        sczCoCitizen* candidate = m_vpCandidates[p];
        m_vvCompressedPaths[p].clear();
        m_vJobChoices.clear();
        const u32 richness = candidate->GetRichnessId();
        const u32 culture = candidate->GetCultureIndex();
        for (const pesPFVehNodeCounter& results : m_vVehicleResults)
        {
            u32 taken = 0;
            for (const stPFMetaNode& result : results.m_vNodes)
            {
                if (taken >= kChoicesPerVehicle)
                    break;
                sczCoJobProvider* job = EntryComponent<sczCoJobProvider>(result.m_pJunction);
                // Asked anew for each candidate, because those before it in this loop may have
                // taken the last place. Refused jobs do not count towards the limit.
                if (!job || !job->HasFreeJobForRichness(richness))
                    continue;
                // A copy is ranked, since the result is shared and the next candidate's culture
                // gives it another cost.
                stPFMetaNode choice = result;
                choice.m_fPriority = JobCostForCulture(result.m_pJunction, result.m_uIndex, culture, true);
                m_vJobChoices.push_back(choice);
                ++taken;
            }
        }
        if (m_vJobChoices.empty())
            continue;
        SortByPriority(m_vJobChoices);
        const stPFMetaNode& best = m_vJobChoices.front();
        sczCoJobProvider* job = EntryComponent<sczCoJobProvider>(best.m_pJunction);
        stCoPath* paths = PathsOf(candidate);
        if (!job)
            continue;
        if (paths)
        {
            stPath* path = paths->AddPath(best.m_pJunction, best.m_uIndex);
            path->SetKind(stEPathKind_CITIZEN);
            path->SetId(kHomeToJob);
            // The compressed form is kept as the guide, then the full path is emptied, because it
            // starts at the group's first home and not at the candidate's.
            path->Compress(m_vvCompressedPaths[p]);
            path->Clear(nullptr, false, false);
        }
        // The icon is asked for only when the resident had no job before this step.
        AssignJobTo(candidate, job, m_vpPreviousJobs[p] == nullptr);
    }

    for (u32 p = 0; p < (u32)m_vpCandidates.size(); ++p)
    {
        sczCoCitizen* candidate = m_vpCandidates[p];
        stPath* path = PathOfKey(PathsOf(candidate), kHomeToJob);
        // Skips candidates without a chosen route, and those whose assignment did not leave them
        // with a job.
        if (m_vvCompressedPaths[p].empty() || !candidate->GetHome() || !candidate->GetJob() || !path)
            continue;
        // An alternate resident travels the other way, so the guide is turned round and the path
        // stored as job to home.
        const bool reverse = candidate->GetAlternate();
        RefinePath(candidate, path, m_vvCompressedPaths[p], source, PositionConnectorOf(candidate->GetHome()), reverse,
                   reverse ? kJobToHome : kHomeToJob);
    }

    for (u32 p = 0; p < (u32)m_vpCandidates.size(); ++p)
    {
        sczCoCitizen* candidate = m_vpCandidates[p];
        if (candidate->GetJob())
        {
            const stCoPath* paths = PathsOf(candidate);
            // State 2 stands for a job with a path. A job whose refinement failed gives 0 for an
            // alternate resident and 3 for the others.
            if (paths && !paths->GetPaths().empty())
                candidate->SetJobState(2);
            else
                candidate->SetJobState(candidate->GetAlternate() ? 0 : 3);
            continue;
        }
        pesManagerCitizen* rules = pesManagerCitizen::s_FindInstance();
        // The previous job is passed along for the rules' choice. A job picked this way has no
        // path yet, hence state 3; with no pick the resident ends in state 1.
        sczCoJobProvider* picked = rules ? rules->PickJobProvider(candidate, m_vpPreviousJobs[p]) : nullptr;
        if (picked)
        {
            AssignJobTo(candidate, picked, m_vpPreviousJobs[p] == nullptr);
            candidate->SetJobState(3);
        }
        else
            candidate->SetJobState(1);
    }
    return true;
}

// Keeps the workers' jobs and only lays missing paths, starting at the workplace. One search from
// the group's first provider collects homes, each worker takes the cheapest result at its own
// home, and RefinePath then lays the path from its own provider.
bool pesManagerPathfinding::ComputePathsForWorkers(const oxVector<sczCoJobProvider*>& group)
{
    if (group.empty())
        return false;
    m_vpCandidates.clear();
    m_vSearchResults.clear();
    for (sczCoJobProvider* provider : group)
    {
        if (!provider)
            continue;
        // The walk changes no job. Workers without a home are fired only in the later loop over
        // the candidates.
        for (sczCoCitizen* worker : provider->GetWorkers())
        {
            stCoPath* paths = PathsOf(worker);
            if (!worker || worker->IsInTokenVirtualJob() || !worker->GetAlternate() || !paths)
                continue;
            const stPath* path = PathOfKey(paths, kJobToHome);
            // A valid path is kept, which makes repeated steps over the same road cheap: a group
            // with only valid paths ends without a search.
            if (path && !path->IsInvalid())
                continue;
            // A worker listed twice must enter once, as the later passes handle each entry as a
            // separate citizen.
            if (std::find(m_vpCandidates.begin(), m_vpCandidates.end(), worker) != m_vpCandidates.end())
                continue;
            m_vpCandidates.push_back(worker);
            paths->ClearPaths();
        }
    }
    if (m_vpCandidates.empty())
        return false;

    const u32 vehicles = VehicleTypeCount();
    // The search context is built from the candidates, so it has to be filled after they are
    // collected and before the search runs.
    m_oResidenceSearch.Fill(m_vpCandidates, vehicles);
    stConnectorBase* source = PositionConnectorOf(group.front());
    PrepareJobSearch(source, &m_oResidenceSearch, vehicles);
    m_oSearchParams.m_IsDestination = &pesPFJobSearchTests::s_AcceptHomeDestination;
    m_oSearchParams.m_AcceptDestination = &pesPFJobSearchTests::s_StopHomeSearch;
    stPathfinder* finder = stPathfinder::s_FindInstance();
    if (finder && source)
        finder->PFSearch(m_oSearchParams);

    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 columns = (cultures ? cultures->GetNbRichness() : 4u) + 1;
    if (m_vvCompressedPaths.size() < m_vpCandidates.size())
        m_vvCompressedPaths.resize(m_vpCandidates.size());
    // One row per search result and one column per richness. Costs below zero mean not yet
    // computed, so -1 cannot be mistaken for a cached value.
    m_vvCostCache.assign(m_vSearchResults.size(), oxVector<f32>(columns, -1.0f));
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    for (u32 p = 0; p < (u32)m_vpCandidates.size(); ++p)
    {
        sczCoCitizen* candidate = m_vpCandidates[p];
        m_vvCompressedPaths[p].clear();
        sczCoCitizenHome* home = candidate->GetHome();
        // A worker without a home has no destination: it loses its job and gets state 1, and the
        // passes below skip it.
        if (!home)
        {
            if (citizens)
                citizens->FireCitizen(candidate);
            candidate->SetJobState(1);
            continue;
        }
        const stConnectorBase* homeConnector = PositionConnectorOf(home);
        const u32 richness = candidate->GetRichnessId();
        m_vJobChoices.clear();
        for (u32 r = 0; r < (u32)m_vSearchResults.size(); ++r)
        {
            const stPFMetaNode& result = m_vSearchResults[r];
            // The search covers the homes of the whole batch, so only results at this worker's own
            // home count. The null test keeps a home without a connector from matching results
            // that have none either.
            if (!homeConnector || pesPFJobSearchCollector::s_EntryConnector(result.m_pJunction) != homeConnector)
                continue;
            f32 cost = 0.0f;
            if (richness < columns && m_vvCostCache[r][richness] >= 0.0f)
                cost = m_vvCostCache[r][richness];
            else
            {
                // Attractivity is left out, because the job is already settled and only the travel
                // cost matters.
                cost = JobCostForCulture(result.m_pJunction, result.m_uIndex, candidate->GetCultureIndex(), false);
                if (richness < columns)
                    m_vvCostCache[r][richness] = cost;
            }
            stPFMetaNode choice = result;
            choice.m_fPriority = cost;
            m_vJobChoices.push_back(choice);
        }
        stCoPath* paths = PathsOf(candidate);
        // The worker keeps its job without a path, and the last pass gives it state 3.
        if (m_vJobChoices.empty() || !paths)
            continue;
        SortByPriority(m_vJobChoices);
        stPath* path = paths->AddPath(m_vJobChoices.front().m_pJunction, m_vJobChoices.front().m_uIndex);
        path->SetKind(stEPathKind_CITIZEN);
        path->SetId(kJobToHome);
        // As for the homes, the compressed route serves as the guide and the full path is emptied
        // until RefinePath fills it again.
        path->Compress(m_vvCompressedPaths[p]);
        path->Clear(nullptr, false, false);
    }

    for (u32 p = 0; p < (u32)m_vpCandidates.size(); ++p)
    {
        sczCoCitizen* candidate = m_vpCandidates[p];
        stPath* path = PathOfKey(PathsOf(candidate), kJobToHome);
        if (m_vvCompressedPaths[p].empty() || !candidate->GetHome() || !candidate->GetJob() || !path)
            continue;
        // No reversal is needed, since this search already ran from the workplace to the home.
        RefinePath(candidate, path, m_vvCompressedPaths[p], source, PositionConnectorOf(candidate->GetJob()), false,
                   kJobToHome);
    }

    for (sczCoCitizen* candidate : m_vpCandidates)
    {
        // Workers fired above keep the state 1 they were given there.
        if (!candidate->GetJob())
            continue;
        const stCoPath* paths = PathsOf(candidate);
        candidate->SetJobState(paths && !paths->GetPaths().empty() ? 2 : 3);
    }
    return true;
}
