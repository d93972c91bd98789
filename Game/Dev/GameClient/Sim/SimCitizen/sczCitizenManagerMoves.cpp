// The citizen manager's moves: citizens in and out of homes, jobs, token virtual
// jobs and the city.
#include <algorithm>

#include "cbContainerBank.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "sbSimLinks.h"
#include "sbSimMessages.h"
#include "sbSimMessenger.h"
#include "scCoBudgetAgent.h"
#include "scHistoJobStats.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scnCoConstructionState.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"

namespace
{
enum : s32
{
    E_COMPONENT_SIMINFO = 11, // VINCOSIMINFO
};

template <class T>
void sczEraseEntry(oxVector<T*>& list, const T* entry)
{
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

template <class T>
void sczAppendOnce(oxVector<T*>& list, T* entry)
{
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

// Moves the run's current home or employer on: the one left is listed for the end of
// the run when some of its people have gone and others remain.
template <class T>
[[gnu::always_inline]] inline void sczMoveRunOn(T*& current, T* next, oxVector<T*>& waiting, bool (T::*pending)() const)
{
    if (next == current)
        return;
    if (current && (current->*pending)() && current->MarkRunListed())
        waiting.push_back(current);
    current = next;
}

scCoBudgetAgent* sczAgentOf(const sczCoJobProvider* provider)
{
    ceEntity* entity = provider ? provider->GetEntity() : nullptr;
    return entity ? static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE)) : nullptr;
}

// Asks for the cache lines of a block a later move reads, so that their misses overlap
// the moves before it instead of stalling each in turn: one address in every 64 bytes
// and the last one reach every line it spans. The objects' sizes are constants, so the
// requests unroll.
[[gnu::always_inline]] inline void sczFetchLines(const void* start, size_t bytes)
{
    const char* const first = static_cast<const char*>(start);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(first + offset);
    __builtin_prefetch(first + bytes - 1);
}

// The block of a list: its first line, the next and its last (the lists a run reads are
// short).
template <class T>
[[gnu::always_inline]] inline void sczFetchBlock(const oxVector<T>& block)
{
    if (block.empty())
        return;
    const char* const first = reinterpret_cast<const char*>(block.data());
    const size_t bytes = block.size() * sizeof(T);
    __builtin_prefetch(first);
    if (bytes > 64)
        __builtin_prefetch(first + 64);
    __builtin_prefetch(first + bytes - 1);
}

// A run reads each citizen, then its entity, home and employer, then their lists: each
// stage is fetched some places ahead of the citizen that moves, from the pointers the
// stage before brought in. The last home and employer of each stage are kept so that
// the lines their people share are asked for once.
class sczRunFetch
{
public:
    explicit sczRunFetch(bool homes) : m_bHomes(homes) {}

    [[gnu::always_inline]] void Ahead(const oxVector<sczCoCitizen*>& list, u32 i)
    {
        enum : u32
        {
            E_CITIZEN_AHEAD = 12,
            E_PLACES_AHEAD = 8,
            E_LISTS_AHEAD = 4,
            E_AGENT_AHEAD = 2,
        };
        const u32 size = (u32)list.size();
        // Away from the end of the list every stage has its citizen: one test for all.
        if (i + E_CITIZEN_AHEAD < size)
        {
            if (const sczCoCitizen* citizen = list[i + E_CITIZEN_AHEAD])
                sczFetchLines(citizen, citizen->GetMoveBytes());
            if (const sczCoCitizen* citizen = list[i + E_PLACES_AHEAD])
                Places(citizen);
            if (const sczCoCitizen* citizen = list[i + E_LISTS_AHEAD])
                Lists(citizen);
            if (const sczCoCitizen* citizen = list[i + E_AGENT_AHEAD])
                Agent(citizen->GetJob());
            return;
        }
        if (i + E_PLACES_AHEAD < size)
            if (const sczCoCitizen* citizen = list[i + E_PLACES_AHEAD])
                Places(citizen);
        if (i + E_LISTS_AHEAD < size)
            if (const sczCoCitizen* citizen = list[i + E_LISTS_AHEAD])
                Lists(citizen);
        if (i + E_AGENT_AHEAD < size)
            if (const sczCoCitizen* citizen = list[i + E_AGENT_AHEAD])
                Agent(citizen->GetJob());
    }

private:
    [[gnu::always_inline]] void Places(const sczCoCitizen* citizen)
    {
        __builtin_prefetch(citizen->GetEntity());
        if (sczCoCitizenHome* home = m_bHomes ? citizen->GetHome() : nullptr; home && home != m_pHome)
        {
            m_pHome = home;
            sczFetchLines(home, sizeof(sczCoCitizenHome));
        }
        if (sczCoJobProvider* job = citizen->GetJob(); job && job != m_pEmployer)
        {
            m_pEmployer = job;
            sczFetchLines(job, sizeof(sczCoJobProvider));
        }
    }
    [[gnu::always_inline]] void Lists(const sczCoCitizen* citizen)
    {
        if (const sczCoCitizenHome* home = m_bHomes ? citizen->GetHome() : nullptr; home && home != m_pListedHome)
        {
            m_pListedHome = home;
            sczFetchBlock(home->GetResidents());
            sczFetchBlock(home->GetOccupancyByCulture());
            __builtin_prefetch(home->GetEntity());
        }
        if (const sczCoJobProvider* job = citizen->GetJob(); job && job != m_pListedEmployer)
        {
            m_pListedEmployer = job;
            sczFetchBlock(job->GetWorkers());
            sczFetchBlock(job->GetWorkerCountPerCulture().GetValues());
            __builtin_prefetch(job->GetEntity());
        }
    }

    // The budget agent the employer tells once its last worker has gone.
    void Agent(const sczCoJobProvider* job)
    {
        if (!job || job == m_pAgentEmployer)
            return;
        m_pAgentEmployer = job;
        if (const scCoBudgetAgent* agent = sczAgentOf(job))
        {
            __builtin_prefetch(agent);
            sczFetchLines(&agent->GetCurrentTurn(), sizeof(scBudgetAgentTurn));
        }
    }

    bool m_bHomes;
    const sczCoCitizenHome* m_pHome = nullptr;
    const sczCoJobProvider* m_pEmployer = nullptr;
    const sczCoCitizenHome* m_pListedHome = nullptr;
    const sczCoJobProvider* m_pListedEmployer = nullptr;
    const sczCoJobProvider* m_pAgentEmployer = nullptr;
};
} // namespace

void sczCitizenManager::UpdateWorkforce(sczCoJobProvider* provider)
{
    if (scCoBudgetAgent* agent = sczAgentOf(provider))
        agent->ComputeJobOccupancy();
}

void sczCitizenManager::AddHomeless(sczCoCitizen* citizen)
{
    if (!citizen)
    {
        OX_ASSERT_TEXT(false, "SIM", "_pCitizen", "NULL pointer");
        return;
    }
    if (!citizen->IsListedHomeless())
    {
        m_vpHomelessCitizen.push_back(citizen);
        citizen->SetListedHomeless(true);
    }
    citizen->SetUpdateStep(0);
}

void sczCitizenManager::RemoveHomeless(sczCoCitizen* citizen)
{
    if (!citizen || !citizen->IsListedHomeless())
        return;
    sczEraseEntry(m_vpHomelessCitizen, citizen);
    citizen->SetListedHomeless(false);
}

void sczCitizenManager::AddJobless(sczCoCitizen* citizen)
{
    if (!citizen)
    {
        OX_ASSERT_TEXT(false, "SIMCITIZEN", "_pCitizen", "NULL pointer");
        return;
    }
    OX_ASSERT_TEXT(citizen->IsInTokenVirtualJob() == false, "SIMCITIZEN", "_pCitizen->IsInTokenVirtualJob() == false",
                   "NULL pointer");
    if (citizen->IsListedJobless())
        return;
    m_vpJoblessCitizen.push_back(citizen);
    const u32 richness = citizen->GetRichnessId();
    if (richness >= 1 && richness <= m_vCitizenMiscInfo.size())
        m_vCitizenMiscInfo[richness - 1].JoblessCitizens.push_back(citizen);
    citizen->SetListedJobless(true);
}

void sczCitizenManager::RemoveJobless(sczCoCitizen* citizen)
{
    if (!citizen)
    {
        OX_ASSERT_TEXT(false, "SIMCITIZEN", "_pCitizen", "NULL pointer");
        return;
    }
    if (!citizen->IsListedJobless())
        return;
    sczEraseEntry(m_vpJoblessCitizen, citizen);
    const u32 richness = citizen->GetRichnessId();
    if (richness >= 1 && richness <= m_vCitizenMiscInfo.size())
        sczEraseEntry(m_vCitizenMiscInfo[richness - 1].JoblessCitizens, citizen);
    citizen->SetListedJobless(false);
}

bool sczCitizenManager::LeaveJob(sczCoCitizen* citizen, bool notifyEmployer)
{
    if (sczCoJobProvider* job = citizen->GetJob())
        job->RemoveWorker(citizen, notifyEmployer);
    return ReleaseJob(citizen, sczMoveStamp::s_Now());
}

bool sczCitizenManager::ReleaseJob(sczCoCitizen* citizen, const sczMoveStamp& stamp)
{
    const u32 richness = citizen->GetRichnessId();
    if (citizen->IsInTokenVirtualJob() && richness >= 1 && richness <= m_vCitizenMiscInfo.size())
        sczEraseEntry(m_vCitizenMiscInfo[richness - 1].TokenVirtualJobCitizens, citizen);
    return citizen->ReleaseJob(stamp);
}

bool sczCitizenManager::RemoveCitizenFromHome(sczCoCitizen* citizen)
{
    sczCoCitizenHome* home = citizen ? citizen->GetHome() : nullptr;
    if (!home)
        return false;
    home->RemoveResident(citizen);
    citizen->SetHome(nullptr);
    return true;
}

bool sczCitizenManager::IsDepartureLogged()
{
    // Only while the channel shows information: the line is costly in a whole-city departure.
    oxLog* log = oxLog::s_GetInstance();
    return log && log->IsTypeEnabled(log->GetModuleId("ANTICHEAT"), oxLogType_INFO);
}

void sczCitizenManager::DoCitizenLeaveCity(sczCoCitizen* citizen) { LeaveCity(citizen, IsDepartureLogged()); }

// Inline in its two callers: a whole-city departure makes it once per citizen.
[[gnu::always_inline]] inline void sczCitizenManager::LeaveCity(sczCoCitizen* citizen, bool logLine,
                                                                Departures* departures)
{
    if (!citizen)
        return;
    ceEntity* entity = citizen->GetEntity();
    if (logLine)
    {
        ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
        OX_INFO("ANTICHEAT", "sczCitizenManager::DoCitizenLeaveCity ( citizen = <%s> ) ",
                prototype ? prototype->GetFilename().c_str() : "");
    }
    const u32 richness = citizen->GetRichnessId();
    const bool counted = departures && richness >= 1 && richness <= E_RICHNESS_COUNT;
    if (counted)
        ++departures->Emigrants[richness];
    else
        AddEmigrantValue(richness, 1);
    // The home's information component is looked up only while a view takes the icon.
    if (const auto post = departures ? departures->PostSimInfo : sbSimLinks::s_Get().m_pfnPostSimInfo)
    {
        sczCoCitizenHome* home = citizen->GetHome();
        ceEntity* homeEntity = home ? home->GetEntity() : nullptr;
        if (ceComponent* simInfo = homeEntity ? homeEntity->GetComponent(E_COMPONENT_SIMINFO) : nullptr)
            post(simInfo, "CitizenOut", 30.0f);
    }
    if (counted)
        departures->Sums[richness].Add(citizen->GetSatisfaction());
    else if (richness >= 1 && richness < m_vSatisfactionSummary.size())
        m_vSatisfactionSummary[richness].RemoveCitizen(citizen->GetSatisfaction());
    if (entity)
    {
        sczCoCitizen* const outer = m_pLeavingCitizen;
        m_pLeavingCitizen = citizen;
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->DisableEntity(entity);
        else
            entity->Disable();
        m_pLeavingCitizen = outer;
    }
    // A run takes the messenger once, with its stamp.
    if (sbSimMessenger* messenger = departures ? m_oRunStamp.Messenger : sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(sbESimMessage_CITIZEN_LEAVES_CITY, entity));
}

void sczCitizenManager::BeginRun()
{
    m_oRunStamp = sczMoveStamp::s_Now();
    m_pRunStats = sczCoJobProvider::s_GetJobStats();
}

[[gnu::always_inline]] inline void sczCitizenManager::ReleaseHomeInRun(sczCoCitizen* citizen)
{
    sczCoCitizenHome* home = citizen->GetHome();
    if (!home)
        return;
    citizen->MoveOut(m_oRunStamp);
    if (home != m_pRunHome)
        sczMoveRunOn(m_pRunHome, home, m_vpDepartureHomes, &sczCoCitizenHome::IsRefreshPending);
    if (home->NoteMovedOut())
        home->RemoveMovedOutResidents(m_oRunStamp.Turn);
}

[[gnu::always_inline]] inline void sczCitizenManager::ReleaseJobInRun(sczCoCitizen* citizen, bool tokenListing)
{
    sczCoJobProvider* job = citizen->GetJob();
    const bool last = job && job->NoteReleased(citizen->GetRichnessId(), m_pRunStats);
    if (tokenListing)
        ReleaseJob(citizen, m_oRunStamp);
    else
        citizen->ReleaseJob(m_oRunStamp);
    if (!job)
        return;
    if (job != m_pRunEmployer)
        sczMoveRunOn(m_pRunEmployer, job, m_vpDepartureEmployers, &sczCoJobProvider::IsNotifyPending);
    if (last)
    {
        job->RemoveReleasedWorkers(m_pRunStats);
        UpdateWorkforce(job);
    }
}

// Inline in the removal of a component, through which a whole-city departure makes it
// once per citizen.
[[gnu::always_inline]] inline void sczCitizenManager::LeaveInRun(sczCoCitizen* citizen)
{
    ReleaseHomeInRun(citizen);
    ReleaseJobInRun(citizen, false);
    citizen->SetListedHomeless(false);
    citizen->SetListedJobless(false);
    citizen->SetLeft(true);
}

void sczCitizenManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (!component)
        return;
    // The whole population leaves: the lists are filtered at the end, the homes and
    // employers refreshed once. The citizen being sent off needs no kind test. The removal
    // of one component alone is a function of its own, so that a departure in a run does
    // not pay for the registers that removal needs.
    if (m_bAllLeaving && (component == m_pLeavingCitizen || component->IsKindOf(sczCoCitizen::E_COMPONENT_TYPE)))
        return LeaveInRun(static_cast<sczCoCitizen*>(component));
    RemoveComponentAlone(component);
}

void sczCitizenManager::FinishRun()
{
    sczMoveRunOn(m_pRunHome, (sczCoCitizenHome*)nullptr, m_vpDepartureHomes, &sczCoCitizenHome::IsRefreshPending);
    sczMoveRunOn(m_pRunEmployer, (sczCoJobProvider*)nullptr, m_vpDepartureEmployers,
                 &sczCoJobProvider::IsNotifyPending);
    for (sczCoCitizenHome* home : m_vpDepartureHomes)
    {
        home->ClearRunListed();
        home->RemoveMovedOutResidents(m_oRunStamp.Turn);
    }
    for (sczCoJobProvider* employer : m_vpDepartureEmployers)
    {
        employer->ClearRunListed();
        employer->RemoveReleasedWorkers(m_pRunStats);
        UpdateWorkforce(employer);
    }
    m_vpDepartureHomes.clear();
    m_vpDepartureEmployers.clear();
}

namespace
{
// The entries that have left go, order of the rest kept.
void sczDropLeft(oxVector<sczCoCitizen*>& list)
{
    u32 kept = 0;
    for (u32 i = 0; i < (u32)list.size(); ++i)
    {
        sczCoCitizen* citizen = list[i];
        if (citizen && citizen->HasLeft())
            continue;
        list[kept++] = citizen;
    }
    list.resize(kept);
}
} // namespace

void sczCitizenManager::AllCitizensLeaveCity()
{
    // Each citizen leaves as alone; the lists are filtered and the emigrants and the
    // satisfaction sums counted once at the end, and each home and employer drops its
    // departed people and is refreshed once, rather than one citizen at a time. Only
    // appends change the citizen list during the run, so it is walked in place. Whether
    // every citizen has left is noted at its turn, while it is at hand, and per richness
    // whether every entry of its list was met there in order and left: such a list is
    // emptied without reading its citizens again; any other is filtered.
    UnpackUpdateSteps();
    BeginRun();
    m_bAllLeaving = true;
    m_bCitizenAddedInRun = false;
    const bool logLines = IsDepartureLogged();
    Departures departures;
    departures.PostSimInfo = sbSimLinks::s_Get().m_pfnPostSimInfo;
    const u32 count = (u32)m_vpCitizen.size();
    const u32 richnessCount = (u32)m_vCitizenMiscInfo.size();
    // Per richness id, the size of its list as it stood, the place of the next entry
    // and whether every entry met so far has left.
    struct RichnessRun
    {
        u32 Size;
        u32 Next;
        bool AllLeft;
    };
    oxVector<RichnessRun> runs(richnessCount);
    for (u32 r = 0; r < richnessCount; ++r)
        runs[r] = RichnessRun{(u32)m_vCitizenMiscInfo[r].Citizens.size(), 0u, true};
    bool allLeft = true;
    sczRunFetch fetch(true);
    for (u32 i = 0; i < count && i < (u32)m_vpCitizen.size(); ++i)
    {
        fetch.Ahead(m_vpCitizen, i);
        sczCoCitizen* citizen = m_vpCitizen[i];
        RichnessRun* run = nullptr;
        if (const u32 r = citizen ? citizen->GetRichnessId() : 0u; r >= 1 && r <= richnessCount)
        {
            RichnessRun& candidate = runs[r - 1];
            const oxVector<sczCoCitizen*>& listed = m_vCitizenMiscInfo[r - 1].Citizens;
            if (candidate.Next < candidate.Size && listed[candidate.Next] == citizen)
            {
                ++candidate.Next;
                run = &candidate;
            }
        }
        LeaveCity(citizen, logLines, &departures);
        const bool left = citizen && citizen->HasLeft();
        allLeft = allLeft && left;
        if (run && !left)
            run->AllLeft = false;
    }
    m_bAllLeaving = false;
    for (u32 r = 1; r <= E_RICHNESS_COUNT; ++r)
    {
        if (departures.Emigrants[r] != 0)
            AddEmigrantValue(r, (s32)departures.Emigrants[r]);
        if (r < m_vSatisfactionSummary.size())
            m_vSatisfactionSummary[r].RemoveSums(departures.Sums[r]);
    }
    FinishRun();
    // Only a citizen added during the run can stop having left (and the lists grow only
    // then): the notes hold unless one was.
    const bool notesHold = !m_bCitizenAddedInRun && m_vpCitizen.size() == count;
    if (notesHold && allLeft)
        m_vpCitizen.clear();
    else
        sczDropLeft(m_vpCitizen);
    sczDropLeft(m_vpJoblessCitizen);
    sczDropLeft(m_vpHomelessCitizen);
    for (u32 r = 0; r < richnessCount; ++r)
    {
        sczCitizenMiscInfo& info = m_vCitizenMiscInfo[r];
        const RichnessRun& run = runs[r];
        if (notesHold && run.AllLeft && run.Next == run.Size && info.Citizens.size() == run.Size)
            info.Citizens.clear();
        else
            sczDropLeft(info.Citizens);
        sczDropLeft(info.JoblessCitizens);
        sczDropLeft(info.TokenVirtualJobCitizens);
    }
    for (sczCoCitizen* citizen : m_vpCitizen)
        if (citizen)
            citizen->SetLeft(false);
    SyncCounts();
}

void sczCitizenManager::SetCitizenHome(sczCoCitizen* citizen, sczCoCitizenHome* home)
{
    if (!citizen)
        return;
    if (!home)
    {
        MakeHomeless(citizen);
        return;
    }
    if (citizen->GetHome())
        citizen->GetHome()->RemoveResident(citizen);
    else
        RemoveHomeless(citizen);
    home->AddResident(citizen);
    citizen->SetHome(home);
}

void sczCitizenManager::MakeHomeless(sczCoCitizen* citizen)
{
    RemoveCitizenFromHome(citizen);
    AddHomeless(citizen);
}

void sczCitizenManager::EvictResidents(sczCoCitizenHome* home)
{
    if (!home)
        return;
    for (sczCoCitizen* resident : oxVector<sczCoCitizen*>(home->GetResidents()))
    {
        if (!resident)
            continue;
        resident->SetHome(nullptr);
        AddHomeless(resident);
    }
    home->ClearResidents();
}

void sczCitizenManager::SetCitizenJob(sczCoCitizen* citizen, sczCoJobProvider* provider)
{
    if (!citizen)
        return;
    if (!provider)
    {
        FireCitizen(citizen);
        return;
    }
    sczCoJobProvider* previous = citizen->GetJob();
    if (previous)
        previous->RemoveWorker(citizen);
    else
        RemoveJobless(citizen);
    // The token job ends with the real one.
    const u32 richness = citizen->GetRichnessId();
    if (richness >= 1 && richness <= m_vCitizenMiscInfo.size())
        sczEraseEntry(m_vCitizenMiscInfo[richness - 1].TokenVirtualJobCitizens, citizen);
    if (!provider->AddWorker(citizen))
    {
        // Full or closed: the citizen stays jobless rather than hold a job its provider
        // does not list.
        if (previous)
            citizen->SetJob(nullptr);
        citizen->SetTokenVirtualJob(false);
        AddJobless(citizen);
        UpdateWorkforce(previous);
        return;
    }
    citizen->SetJob(provider);
    UpdateWorkforce(provider);
    if (previous && previous != provider)
        UpdateWorkforce(previous);
}

void sczCitizenManager::FireCitizen(sczCoCitizen* citizen)
{
    if (!citizen)
        return;
    sczCoJobProvider* job = citizen->GetJob();
    LeaveJob(citizen);
    AddJobless(citizen);
    if (job)
        UpdateWorkforce(job);
}

void sczCitizenManager::FireAllCitizens()
{
    // Each citizen is fired as alone, but each employer drops its released workers, is
    // told and computes its workforce once rather than after each worker.
    BeginRun();
    const oxVector<sczCoCitizen*> citizens(m_vpCitizen);
    sczRunFetch fetch(false);
    for (u32 i = 0; i < (u32)citizens.size(); ++i)
    {
        fetch.Ahead(citizens, i);
        sczCoCitizen* citizen = citizens[i];
        if (!citizen)
            continue;
        ReleaseJobInRun(citizen, true);
        AddJobless(citizen);
    }
    FinishRun();
}

void sczCitizenManager::CloseJobProvider(sczCoJobProvider* provider)
{
    if (!provider)
        return;
    // A borrowed container when the bank is there; a local one otherwise.
    cbContainerHandle handle;
    oxVector<sczCoCitizen*> local;
    oxVector<sczCoCitizen*>* borrowed = cbContainerBank::s_GetInstance() ? handle.Get<sczCoCitizen*>() : nullptr;
    oxVector<sczCoCitizen*>& workers = borrowed ? *borrowed : local;
    workers.assign(provider->GetWorkers().begin(), provider->GetWorkers().end());
    for (sczCoCitizen* worker : workers)
        if (worker)
            FireCitizen(worker);
    handle.Release();
    provider->RemoveAllWorkers();
    UpdateWorkforce(provider);
}

void sczCitizenManager::AssignTokenVirtualJobs(u32 count, u32 richness)
{
    sczCitizenMiscInfo* info = FindMiscInfo(richness);
    if (count == 0 || !info || info->Citizens.empty())
        return;
    const u32 size = (u32)info->Citizens.size();
    for (u32 i = 0; i < size && count != 0; ++i)
    {
        sczCoCitizen* citizen = info->Citizens[i];
        if (!citizen)
        {
            OX_ASSERT_TEXT(false, "SIMCITIZEN", "pCoCitizen", "NULL pointer");
            continue;
        }
        if (citizen->HasAnyJob())
            continue;
        citizen->SetTokenVirtualJob(true);
        RemoveJobless(citizen);
        sczAppendOnce(info->TokenVirtualJobCitizens, citizen);
        --count;
    }
}

void sczCitizenManager::ReleaseTokenVirtualJobs(u32 count, u32 richness)
{
    sczCitizenMiscInfo* info = FindMiscInfo(richness);
    if (count == 0 || !info)
        return;
    const u32 size = (u32)info->Citizens.size();
    for (u32 i = 0; i < size && count != 0; ++i)
    {
        sczCoCitizen* citizen = info->Citizens[i];
        if (!citizen)
        {
            OX_ASSERT_TEXT(false, "SIMCITIZEN", "pCoCitizen", "NULL pointer");
            continue;
        }
        if (!citizen->IsInTokenVirtualJob())
            continue;
        FireCitizen(citizen);
        --count;
    }
}

sczCoJobProvider* sczCitizenManager::FindJobProviderWithFreeJob(u32 richness, u32 seed)
{
    scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats();
    scRichnessJobStats* record = (stats && richness >= 1) ? stats->GetRecord(richness - 1) : nullptr;
    if (!record || record->Providers.empty())
        return nullptr;
    const oxVector<sczCoJobProvider*>& providers = record->Providers;
    sczCoJobProvider* first = providers[seed % providers.size()];
    if (first && first->HasFreeJobForRichness(richness))
        return first;
    for (sczCoJobProvider* provider : providers)
        if (provider && provider->HasFreeJobForRichness(richness))
            return provider;
    return nullptr;
}

u32 sczCitizenManager::GenerateRepartitionForUpdate(u32 first, u32 last)
{
    scTimeManager* clock = scTimeManager::s_FindInstance();
    scTimer* active = clock ? clock->GetActiveTimer() : nullptr;
    scTimer* city = clock ? clock->GetCityTimer() : nullptr;
    OX_ASSERT_TEXT(active && city, "SIM", "( pTimeManager->GetActiveTimer() && pTimeManager->GetCityTimer() )",
                   "sczCitizenManager::GenerateRepartitionForUpdate : NULL active or/and city timer");
    if (active && city)
        OX_ASSERT_TEXT(active == city, "SIM", "( pTimeManager->GetActiveTimer() == pTimeManager->GetCityTimer() )",
                       "sczCitizenManager::GenerateRepartitionForUpdate : Bad active timer => %s instead of %s",
                       active->GetName().c_str(), city->GetName().c_str());
    const u32 span = last - first;
    if (span == 0)
        return 0;
    const u32 count = (u32)m_vpCitizen.size();
    for (u32 i = 0; i < count; ++i)
        if (sczCoCitizen* citizen = m_vpCitizen[i])
        {
            const f32 fraction = (f32)i / (f32)count;
            citizen->SetUpdateStep(first + (u32)((f64)fraction * (f64)span));
        }
    return span;
}

namespace
{
const oxVector<sczCoCitizen*>& sczNoCitizens()
{
    static const oxVector<sczCoCitizen*> s_none;
    return s_none;
}
} // namespace

const oxVector<sczCoCitizen*>& sczCitizenManager::GetCitizensOfRichness(u32 richness) const
{
    const sczCitizenMiscInfo* info = MiscInfo(richness);
    return info ? info->Citizens : sczNoCitizens();
}

const oxVector<sczCoCitizen*>& sczCitizenManager::GetJoblessOfRichness(u32 richness) const
{
    const sczCitizenMiscInfo* info = FindMiscInfo(richness);
    return info ? info->JoblessCitizens : sczNoCitizens();
}

const oxVector<sczCoCitizen*>& sczCitizenManager::GetTokenVirtualJobCitizensOfRichness(u32 richness) const
{
    const sczCitizenMiscInfo* info = FindMiscInfo(richness);
    return info ? info->TokenVirtualJobCitizens : sczNoCitizens();
}

const oxVector<sczCoCitizenHome*>& sczCitizenManager::GetHomesOfRichness(u32 richness) const
{
    static const oxVector<sczCoCitizenHome*> s_none;
    return (richness >= 1 && richness <= m_vCitizenMiscInfo.size()) ? m_vCitizenMiscInfo[richness - 1].Homes : s_none;
}

const oxVector<sczCoJobProvider*>& sczCitizenManager::GetJobProvidersOfRichness(u32 richness) const
{
    static const oxVector<sczCoJobProvider*> s_none;
    return (richness >= 1 && richness <= m_vCitizenMiscInfo.size()) ? m_vCitizenMiscInfo[richness - 1].JobProviders
                                                                    : s_none;
}

const oxVector<sczCoSatisfaction*>& sczCitizenManager::GetSatisfactionsOfRichness(u32 richnessIndex) const
{
    static const oxVector<sczCoSatisfaction*> s_none;
    return richnessIndex < m_vCitizenMiscInfo.size() ? m_vCitizenMiscInfo[richnessIndex].Satisfactions : s_none;
}

void sczCitizenManager::UpdateJobStatistics()
{
    if (scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats())
        ComputeJobStatistics(*stats);
}

void sczCitizenManager::ComputeJobStatistics(scHistoJobStats& stats)
{
    stats.Reset();
    const u32 count = stats.GetRecordCount();
    stats.ProviderCount = (u32)m_vpJobProvider.size();
    for (scRichnessJobStats& record : stats.GetRecords())
        record.Providers.clear();
    for (sczCoJobProvider* provider : m_vpJobProvider)
        if (provider)
            provider->ClearVacancyMarks();
    for (sczCoJobProvider* provider : m_vpJobProvider)
    {
        if (!provider)
        {
            OX_ASSERT_TEXT(false, "SIM", "pCoJob", "NULL pointer");
            continue;
        }
        ceEntity* entity = provider->GetEntity();
        const scCoBudgetAgent* agent = sczAgentOf(provider);
        OX_ASSERT_TEXT(agent, "SIM", "pCoBudgetAgent", "NULL pointer");
        const auto* state = entity ? static_cast<const scnCoConstructionState*>(
                                         entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                                   : nullptr;
        // Without a budget agent a provider is not in service (it stays closed).
        if (!agent || agent->IsBankrupt() || (state && state->GetState() != scnEConstructionState_NORMAL))
        {
            provider->SetStatisticsState(false, false);
            continue;
        }
        provider->SetStatisticsState(true, true);
        const sczPsJobProvider* section = provider->FindPrototype();
        const oxVector<u32>& workers = provider->GetWorkerCountPerCulture().GetValues();
        for (u32 c = 0; section && c < count; ++c)
        {
            const u32 offered = c < section->GetMaxJobValues().size() ? section->GetMaxJobValues()[c] : 0u;
            if (offered == 0)
                continue;
            scRichnessJobStats& record = *stats.GetRecord(c);
            record.OfferedRealJobs += offered;
            record.ProviderCount += 1;
            const u32 w = c < workers.size() ? workers[c] : 0u;
            record.OccupiedRealJobs += w;
            if (w < offered)
            {
                record.FreeRealJobs += offered - w;
                record.Providers.push_back(provider);
                provider->NoteVacancyListed(c);
            }
        }
    }
    for (u32 c = 0; c < count; ++c)
    {
        scRichnessJobStats& record = *stats.GetRecord(c);
        // Exported workers hold jobs outside the city like the token virtual jobs.
        const u32 theoric = GetVirtualJobTarget(c + 1);
        const u32 held = GetNbTokenVirtualJob(c + 1);
        // No counter wraps: more held token jobs than planned leaves none free.
        const u32 freeVirtual = theoric > held ? theoric - held : 0u;
        record.OccupiedJobs = record.OccupiedVirtualJobs + record.OccupiedRealJobs;
        record.OfferedJobs = record.OfferedRealJobs + theoric;
        record.FreeJobs = record.FreeRealJobs + freeVirtual;
        record.FreeVirtualJobs = freeVirtual;
        record.VirtualJobs = theoric;
        stats.FreeVirtualJobs += freeVirtual;
        stats.VirtualJobs += theoric;
        stats.OccupiedJobs += record.OccupiedJobs;
        stats.FreeRealJobs += record.FreeRealJobs;
        stats.OfferedRealJobs += record.OfferedRealJobs;
        stats.OccupiedRealJobs += record.OccupiedRealJobs;
        stats.OccupiedVirtualJobs += record.OccupiedVirtualJobs;
    }
    stats.OfferedJobs = stats.VirtualJobs + stats.OfferedRealJobs;
    stats.FreeJobs = stats.FreeVirtualJobs + stats.FreeRealJobs;
    stats.m_uChanged = 0;
}
