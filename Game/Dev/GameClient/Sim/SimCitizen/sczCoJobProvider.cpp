/*
 * Keeps the workers of one employer, their count per culture, and the employer's part in the
 * city's job statistics by richness. Opening registers the offered, free and occupied jobs; hiring
 * and departures then move jobs between free and occupied; closing fires the workers and withdraws
 * what is left. The statistics are touched by a hire or departure only while the employer is
 * registered, because registration itself counts the workers already present. Departures go one by
 * one through RemoveWorker, or as a group through RemoveReleasedWorkers, with a single
 * notification at the end.
 */
#include "sczCoJobProvider.h"

#include <algorithm>
#include <typeinfo>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoEntityPosition.h"
#include "sbPropertyXML.h"
#include "sbSimMessages.h"
#include "scCoBudgetAgent.h"
#include "scHistoJobStats.h"
#include "scHistoryManager.h"
#include "scnCoConstructionState.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczPsJobProvider.h"
#include "sczSaveReferences.h"

MP_IMPLEMENT_PROPERTY_SET(sczCoJobProvider)

void sczCoJobProvider::s_FillPropertySet(mpPropertySet<sczCoJobProvider>& set)
{
    set.AddVariable("JobProvider/WorkerCount", &sczCoJobProvider::GetWorkerCount, &sczCoJobProvider::IgnoreU32,
                    mpEFlag_READONLY);
    set.AddVariable("JobProvider/WorkerCountPerCulture", &sczCoJobProvider::GetWorkerCountPerCultureProperty,
                    &sczCoJobProvider::IgnoreS32, mpEFlag_READONLY | mpEFlag_DEBUG);
    set.AddVariable("JobProvider/MaxWorkerCount", &sczCoJobProvider::GetMaxWorkerCount, &sczCoJobProvider::IgnoreU32,
                    mpEFlag_READONLY);
    set.AddVariable("JobProvider/NbWorkersR1", &sczCoJobProvider::GetNbWorkersR<1>, &sczCoJobProvider::IgnoreU32,
                    mpEFlag_READONLY);
    set.AddVariable("JobProvider/NbWorkersR2", &sczCoJobProvider::GetNbWorkersR<2>, &sczCoJobProvider::IgnoreU32,
                    mpEFlag_READONLY);
    set.AddVariable("JobProvider/NbWorkersR3", &sczCoJobProvider::GetNbWorkersR<3>, &sczCoJobProvider::IgnoreU32,
                    mpEFlag_READONLY);
    set.AddVariable("JobProvider/NbWorkersR4", &sczCoJobProvider::GetNbWorkersR<4>, &sczCoJobProvider::IgnoreU32,
                    mpEFlag_READONLY);
    set.AddVariable("JobProvider/WorkerCapacityR1", &sczCoJobProvider::GetWorkerCapacityR<1>,
                    &sczCoJobProvider::IgnoreU32, mpEFlag_READONLY);
    set.AddVariable("JobProvider/WorkerCapacityR2", &sczCoJobProvider::GetWorkerCapacityR<2>,
                    &sczCoJobProvider::IgnoreU32, mpEFlag_READONLY);
    set.AddVariable("JobProvider/WorkerCapacityR3", &sczCoJobProvider::GetWorkerCapacityR<3>,
                    &sczCoJobProvider::IgnoreU32, mpEFlag_READONLY);
    set.AddVariable("JobProvider/WorkerCapacityR4", &sczCoJobProvider::GetWorkerCapacityR<4>,
                    &sczCoJobProvider::IgnoreU32, mpEFlag_READONLY);
}

mpIterator& sczCoJobProvider::GetIterator(mpIterator& out)
{
    if (mpPropertySet<sczCoJobProvider>* set = sbGetClassPropertySet<sczCoJobProvider>())
        set->MakeIterator(out, this);
    return out;
}

// The node comes from the property set of the class, so GetVariable is called with this component
// before the node is handed out. A null path or an unknown one gives null.
mpProperty* sczCoJobProvider::GetProperty(const char* path)
{
    mpPropertySet<sczCoJobProvider>* set = sbGetClassPropertySet<sczCoJobProvider>();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    if (node)
        node->GetVariable(this);
    return node;
}

namespace
{
scuCultureManager* sczJobCultures() { return scuCultureManager::s_FindInstance(); }
u32 sczJobRichnessCount() { return sczJobCultures() ? sczJobCultures()->GetNbRichness() : 0u; }
u32 sczRichnessOfCulture(u32 culture) { return sczJobCultures() ? sczJobCultures()->GetCultureRichness(culture) : 0u; }

// The statistics record of a richness id, or null (an id outside the records).
scRichnessJobStats* sczRecordOf(u32 richness)
{
    scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats();
    // Ids start at 1 and records at 0. Id 0 must be caught first, as the unsigned subtraction
    // would wrap.
    return (stats && richness >= 1) ? stats->GetRecord(richness - 1) : nullptr;
}

void sczIncrease(u32& counter, u32 amount) { counter += amount; }
// The checked decrease, its assertion reached only when the counter would go below 0.
void sczDecrease(u32& counter, u32 amount)
{
    if (counter >= amount)
        counter -= amount;
    else
        scJobCounters::s_Decrease(counter, amount);
}

// As sczRecordOf, with the statistics passed in, so that a run over many employers need not look
// up the history for each one.
scRichnessJobStats* sczRecordIn(scHistoJobStats* stats, u32 richness)
{
    return (stats && richness >= 1) ? stats->GetRecord(richness - 1) : nullptr;
}

// The citizen manager does the firing when there is one; otherwise the citizen leaves the job by
// itself. Either way the worker list may change, so callers must not be iterating over it.
void sczFire(sczCoCitizen* citizen)
{
    if (sczCitizenManager* manager = sczCitizenManager::s_FindInstance())
        manager->FireCitizen(citizen);
    else if (citizen)
        citizen->LeaveJob();
}
} // namespace

// Null without a history manager; the record lookups then give null and the counters are skipped.
scHistoJobStats* sczCoJobProvider::s_GetJobStats()
{
    scHistoryManager* history = scHistoryManager::s_FindInstance();
    return history ? &history->GetCityHistory().GetJobStats() : nullptr;
}

sczCoJobProvider::sczCoJobProvider() { BindPool("SCZCOJOBPROVIDER"); }

sczCoJobProvider::~sczCoJobProvider() = default;

sczPsJobProvider* sczCoJobProvider::GetPrototype() const
{
    OX_ASSERT_TEXT(m_pPrototype, "SIM", "m_pPrototype", "NULL pointer");
    return m_pPrototype;
}

u32 sczCoJobProvider::GetMaxWorkerCount() const { return m_pPrototype ? m_pPrototype->GetMaxJob() : 0u; }

// The table grows as cultures are met, so an index beyond its end means no worker of that culture
// yet, not an error.
u32 sczCoJobProvider::CountOfCulture(u32 culture) const
{
    const oxVector<u32>& counts = m_oWorkerCountPerCulture.GetValues();
    return culture < counts.size() ? counts[culture] : 0u;
}

u32 sczCoJobProvider::SectionMaxByCulture(u32 culture) const
{
    const oxVector<u32>* values = m_pPrototype ? &m_pPrototype->GetMaxJobValues() : nullptr;
    return (values && culture < values->size()) ? (*values)[culture] : 0u;
}

// Richness id r reads entry r - 1 of the section's maxima, the same slot the registration uses for
// it. Id 0 has no entry and gives 0.
u32 sczCoJobProvider::SectionMaxByRichness(u32 richness) const
{
    return richness >= 1 ? SectionMaxByCulture(richness - 1) : 0u;
}

// Despite its name, the property shows a single figure: the count of culture 0.
s32 sczCoJobProvider::GetWorkerCountPerCultureProperty() const { return (s32)CountOfCulture(0); }

scCoBudgetAgent* sczCoJobProvider::GetBudgetAgent() const
{
    ceEntity* entity = GetEntity();
    return entity ? static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE)) : nullptr;
}

// An employer without a budget agent is not bankrupt here, whereas OnConstructionStateChanged
// needs an agent to open the jobs.
bool sczCoJobProvider::IsBankrupt() const
{
    const scCoBudgetAgent* agent = GetBudgetAgent();
    return agent && agent->IsBankrupt();
}

// Walks the workers and compares their richness ids, unlike CountOfCulture, which reads the stored
// count.
u32 sczCoJobProvider::GetWorkerCountByRichness(u32 richness) const
{
    u32 count = 0;
    for (const sczCoCitizen* worker : m_vpWorkers)
        if (worker && worker->GetRichnessId() == richness)
            ++count;
    return count;
}

bool sczCoJobProvider::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    if (!prototype)
    {
        OX_ASSERT_TEXT(false, "SIM", "_pPrototype", "NULL pointer");
        return false;
    }
    // The flags are reset without touching the statistics, so jobs registered earlier must already
    // have been withdrawn, as OnDestroy does. The new employer starts closed and refuses workers
    // until OpenJobs.
    m_bRegisteredInStatistics = false;
    m_bJobStateIsOpen = false;
    m_pPrototype = static_cast<sczPsJobProvider*>(prototype->GetSection(sczPsJobProvider::E_SECTION_TYPE, false));
    if (!m_pPrototype)
    {
        OX_ERROR_BUILD("SIM", "sczCoJobProvider::Create : invalid JobSection in proto <%s>",
                       prototype->GetFilename().c_str());
        return false;
    }
    // A component made again for a new prototype (a firm started where another stood) starts
    // from that prototype's maxima, not from the old capacity plus them.
    oxVector<u32>& capacity = m_oWorkerCapacityPerRichness.GetValues();
    capacity.assign(sczJobRichnessCount(), 0u);
    const oxVector<u32>& maxima = m_pPrototype->GetMaxJobValues();
    for (u32 i = 0; i < (u32)maxima.size(); ++i)
    {
        // Cultures of the same richness share one capacity: maxima of 3 and 5 for two cultures of
        // richness 2 give that richness 8.
        const u32 richness = sczRichnessOfCulture(i);
        if (richness >= 1 && richness <= capacity.size())
            capacity[richness - 1] += maxima[i];
    }
    m_oWorkerCountPerCulture.Grow(sczJobCultures() ? sczJobCultures()->GetNbCultures() : 0u);
    m_vpWorkers.reserve(8);
    return true;
}

bool sczCoJobProvider::OnDestroy()
{
    // Has to come before the prototype is dropped: without it each section maximum reads as 0,
    // UnregisterJobs would skip each richness, and the jobs would stay in the city's figures.
    UnregisterJobs();
    m_pPrototype = nullptr;
    return true;
}

// Adds the employer to the record of each richness it offers jobs for. With a maximum of 10 and 4
// workers, the offered jobs rise by 10, the free ones by 6, the occupied ones by 4 and the
// providers by 1, and the employer is listed as having a vacancy. The flag makes a second call do
// nothing, so nothing is counted twice.
void sczCoJobProvider::RegisterJobs()
{
    if (m_bRegisteredInStatistics)
        return;
    const u32 count = sczJobRichnessCount();
    for (u32 i = 0; i < count; ++i)
    {
        const u32 m = SectionMaxByCulture(i);
        scRichnessJobStats* record = sczRecordOf(i + 1);
        if (m == 0 || !record)
            continue;
        const u32 w = CountOfCulture(i);
        // Never more occupied than offered: the free jobs do not wrap.
        const u32 free = m > w ? m - w : 0u;
        sczIncrease(record->OfferedRealJobs, m);
        sczIncrease(record->OfferedJobs, m);
        sczIncrease(record->ProviderCount, 1);
        sczIncrease(record->FreeRealJobs, free);
        sczIncrease(record->FreeJobs, free);
        if (w != 0)
        {
            sczIncrease(record->OccupiedJobs, w);
            sczIncrease(record->OccupiedRealJobs, w);
        }
        if (free != 0)
            ListVacancy(record, i);
    }
    m_bRegisteredInStatistics = true;
}

// The mirror of RegisterJobs, computed from the maxima and counts of this moment. It balances only
// if the maxima are unchanged and each hire or departure since then has moved its job between free
// and occupied.
void sczCoJobProvider::UnregisterJobs()
{
    if (!m_bRegisteredInStatistics)
        return;
    const u32 count = sczJobRichnessCount();
    for (u32 i = 0; i < count; ++i)
    {
        const u32 m = SectionMaxByCulture(i);
        scRichnessJobStats* record = sczRecordOf(i + 1);
        if (m == 0 || !record)
            continue;
        // What the registration counts now: a firm destroyed with its workers still
        // in it takes their occupied jobs along, not free ones it never counted.
        const u32 w = CountOfCulture(i);
        const u32 free = m > w ? m - w : 0u;
        scJobCounters::s_Decrease(record->OfferedRealJobs, m);
        scJobCounters::s_Decrease(record->OfferedJobs, m);
        scJobCounters::s_Decrease(record->FreeRealJobs, free);
        scJobCounters::s_Decrease(record->FreeJobs, free);
        scJobCounters::s_Decrease(record->ProviderCount, 1);
        if (w != 0)
        {
            scJobCounters::s_Decrease(record->OccupiedJobs, w);
            scJobCounters::s_Decrease(record->OccupiedRealJobs, w);
        }
        UnlistVacancy(record, i);
    }
    m_bRegisteredInStatistics = false;
}

// Inline: a run lists the vacancies of every employer it empties.
[[gnu::always_inline]] inline void sczCoJobProvider::ListVacancy(scRichnessJobStats* record, u32 index)
{
    // Bit i of the mask records that this employer stands in the provider list of record i, index
    // 2 being mask value 4. That makes a repeated listing a bit test instead of a search. Indices
    // from 32 up have no bit and go through AddProvider.
    const u32 bit = index < 32 ? (1u << index) : 0u;
    if (!bit)
    {
        record->AddProvider(this);
        return;
    }
    if (m_uVacancyMask & bit)
        return;
    record->Providers.push_back(this);
    m_uVacancyMask |= bit;
}

void sczCoJobProvider::UnlistVacancy(scRichnessJobStats* record, u32 index)
{
    record->RemoveProvider(this);
    // The bit must fall together with the list entry; left set, it would make ListVacancy skip
    // this employer at its next vacancy.
    m_uVacancyMask &= ~(index < 32 ? (1u << index) : 0u);
}

// Tells the rest of the building that the workforce changed. Either component may be missing and
// is then passed over.
void sczCoJobProvider::NotifyWorkforce()
{
    if (scCoBudgetAgent* agent = GetBudgetAgent())
        agent->ClearWorkforceMark();
    ceEntity* entity = GetEntity();
    if (auto* position =
            entity ? static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                   : nullptr)
        position->RefreshConnectedLines();
}

// Only the employer's side is changed; the citizen's job pointer must be set by the caller. Until
// it names this employer, RemoveReleasedWorkers would treat the citizen as gone.
bool sczCoJobProvider::AddWorker(sczCoCitizen* citizen)
{
    if (!m_bJobStateIsOpen)
    {
        // Hiring into closed jobs would count workers the statistics do not hold.
        OX_ASSERT_TEXT(false, "SIM", "m_bJobStateIsOpen", "Can't add new worker in a closed firm");
        return false;
    }
    if (!citizen)
        return false;
    // Tested before the search for duplicates: a citizen already listed gets true while there is
    // room, but false once the firm is full.
    if (GetWorkerCount() >= GetMaxWorkerCount())
    {
        OX_ERROR("SimCitizen", "Trying to add a citizen to a job provider that is full");
        return false;
    }
    if (std::find(m_vpWorkers.begin(), m_vpWorkers.end(), citizen) == m_vpWorkers.end())
    {
        m_vpWorkers.push_back(citizen);
        const u32 culture = citizen->GetCultureIndex();
        // The table may be shorter than this culture's index, so it grows before the slot is used.
        m_oWorkerCountPerCulture.Grow(culture + 1);
        const u32 n = ++m_oWorkerCountPerCulture.GetValues()[culture];
        const u32 richness = citizen->GetRichnessId();
        // Without registration the counters stay as they are, since a later RegisterJobs counts
        // this worker as occupied from the table.
        if (scRichnessJobStats* record = m_bRegisteredInStatistics ? sczRecordOf(richness) : nullptr)
        {
            scJobCounters::s_Decrease(record->FreeJobs, 1);
            scJobCounters::s_Decrease(record->FreeRealJobs, 1);
            sczIncrease(record->OccupiedJobs, 1);
            sczIncrease(record->OccupiedRealJobs, 1);
            // The count already includes the new worker: with a maximum of 3, the third hire ends
            // the vacancy.
            if (n >= SectionMaxByRichness(richness))
                UnlistVacancy(record, richness - 1);
        }
    }
    NotifyWorkforce();
    return true;
}

// The citizen must still be alive, as its culture and richness are read after it leaves the list.
// Its own job pointer is left alone. A citizen that is not listed changes nothing, and without
// notify the message waits for NotifyAfterDepartures.
void sczCoJobProvider::RemoveWorker(sczCoCitizen* citizen, bool notify)
{
    // Reported only: the removal goes on, so that the list and the counts stay in agreement.
    if (!m_bJobStateIsOpen)
        OX_ERROR("SIM", "Can't remove a worker from a closed firm (must have been removed before!)");
    auto it = std::find(m_vpWorkers.begin(), m_vpWorkers.end(), citizen);
    if (it == m_vpWorkers.end() || !citizen)
        return;
    m_vpWorkers.erase(it);
    ForgetWorker(citizen);
    if (notify)
        NotifyWorkforce();
    else
        m_bNotifyPending = true;
}

// Uses the culture and richness the citizen has now. They must be those it was hired with, or the
// departure is taken from another slot than the one its hiring raised.
void sczCoJobProvider::ForgetWorker(const sczCoCitizen* citizen)
{
    const u32 culture = citizen->GetCultureIndex();
    oxVector<u32>& counts = m_oWorkerCountPerCulture.GetValues();
    if (culture < counts.size())
        scJobCounters::s_Decrease(counts[culture], 1);
    FreeJobsInRecord(citizen->GetRichnessId(), 1);
}

// Inline in the departures' pass, which makes it for every richness of every employer.
[[gnu::always_inline]] inline void sczCoJobProvider::FreeJobsInRecord(u32 richness, u32 count, scHistoJobStats* stats)
{
    scRichnessJobStats* record = m_bRegisteredInStatistics ? sczRecordIn(stats, richness) : nullptr;
    if (!record)
        return;
    // Jobs only change sides here; the offered totals stay, since the employer still offers them.
    sczDecrease(record->OccupiedJobs, count);
    sczDecrease(record->OccupiedRealJobs, count);
    sczIncrease(record->FreeJobs, count);
    sczIncrease(record->FreeRealJobs, count);
    // Listed already (as after NoteReleased): nothing to do.
    const u32 index = richness - 1;
    if (index >= 32 || (m_uVacancyMask & (1u << index)) == 0)
        ListVacancy(record, index);
}

// Lists the vacancy without moving any counter. FreeJobsInRecord moves them later and, finding the
// bit set, does not list the employer again.
void sczCoJobProvider::ListReleasedVacancy(u32 richness, scHistoJobStats* stats)
{
    if (scRichnessJobStats* record = sczRecordIn(stats, richness))
        ListVacancy(record, richness - 1);
}

bool sczCoJobProvider::MarkRunListed()
{
    if (m_bRunListed)
        return false;
    m_bRunListed = true;
    return true;
}

// Drops the workers whose job pointer no longer names this employer, so the pointers must be
// changed before the call and the citizens must still exist. Null entries go without being
// counted.
void sczCoJobProvider::RemoveReleasedWorkers(scHistoJobStats* stats)
{
    // Departures counted by culture and by richness id first, then taken from the counts
    // and the records once each: the same figures as one RemoveWorker per worker.
    enum : u32
    {
        E_COUNTED = 8,
    };
    // The arrays cover cultures 0 to 7 and richness ids 0 to 8, the extra slot being there because
    // ids start at 1. A worker outside either range is taken out singly through ForgetWorker.
    u32 byCulture[E_COUNTED] = {};
    u32 byRichness[E_COUNTED + 1] = {};
    m_uReleased = 0;
    auto kept = m_vpWorkers.begin();
    bool removed = false;
    u32 topRichness = 0;
    // The list is compacted in place: for A, B, C with B released, A and C are written to the
    // first two slots and the tail is erased below. The order of those who stay is kept.
    for (sczCoCitizen* worker : m_vpWorkers)
    {
        if (worker && worker->GetJob() == this)
        {
            *kept++ = worker;
            continue;
        }
        removed = true;
        if (!worker)
            continue;
        const u32 culture = worker->GetCultureIndex();
        const u32 richness = worker->GetRichnessId();
        if (culture < E_COUNTED && richness <= E_COUNTED)
        {
            ++byCulture[culture];
            ++byRichness[richness];
            // Bounds the later pass over the records. Departures of richness 2, 2 and 4 give
            // counts of 2 and 1 and a top of 4, so ids 1 and 3 are skipped as empty and 5 to 8 are
            // not visited.
            topRichness = std::max(topRichness, richness);
        }
        else
            ForgetWorker(worker);
    }
    // Nobody left the list in this pass, but a notification from earlier removals may still be
    // due.
    if (!removed)
        return NotifyAfterDepartures();
    if (!m_bJobStateIsOpen)
        OX_ERROR("SIM", "Can't remove a worker from a closed firm (must have been removed before!)");
    m_vpWorkers.erase(kept, m_vpWorkers.end());
    oxVector<u32>& counts = m_oWorkerCountPerCulture.GetValues();
    // Cultures beyond the table have no count to reduce, the same rule as in ForgetWorker.
    const u32 cultures = std::min<u32>(E_COUNTED, (u32)counts.size());
    for (u32 c = 0; c < cultures; ++c)
        if (byCulture[c] != 0)
            sczDecrease(counts[c], byCulture[c]);
    // The vacancies are listed already by NoteReleased unless this is called alone.
    for (u32 r = 1; r <= topRichness; ++r)
        if (byRichness[r] != 0)
            FreeJobsInRecord(r, byRichness[r], stats);
    NotifyAfterDepartures();
}

// Clears the mark before notifying, so several deferred departures end in one notification and a
// second call does nothing.
void sczCoJobProvider::NotifyAfterDepartures()
{
    if (!m_bNotifyPending)
        return;
    m_bNotifyPending = false;
    NotifyWorkforce();
}

// Empties the employer's side in one go. The citizens are not told and may still name this
// employer, so their job pointers are the caller's concern.
void sczCoJobProvider::RemoveAllWorkers()
{
    // Remembered before the list is cleared, so that an employer without workers sends no
    // notification.
    const bool had = !m_vpWorkers.empty();
    for (const sczCoCitizen* worker : m_vpWorkers)
        if (scRichnessJobStats* record =
                (worker && m_bRegisteredInStatistics) ? sczRecordOf(worker->GetRichnessId()) : nullptr)
        {
            sczIncrease(record->FreeJobs, 1);
            sczIncrease(record->FreeRealJobs, 1);
            scJobCounters::s_Decrease(record->OccupiedJobs, 1);
            scJobCounters::s_Decrease(record->OccupiedRealJobs, 1);
        }
    m_vpWorkers.clear();
    for (u32& count : m_oWorkerCountPerCulture.GetValues())
        count = 0;
    if (had)
        NotifyWorkforce();
}

// Sets how many workers of one richness the employer wants, and fires those above it. The capacity
// limits GetFreeJobCountForCulture, whereas AddWorker checks only the overall maximum.
void sczCoJobProvider::SetWorkerCapacity(u32 richness, u32 capacity)
{
    if (richness < 1)
        return;
    const u32 n = CountOfCulture(richness - 1);
    // A richness the section offers jobs for cannot be closed entirely: a request for 0 becomes 1.
    if (SectionMaxByRichness(richness) != 0 && capacity == 0)
        capacity = 1;
    oxVector<u32>& capacities = m_oWorkerCapacityPerRichness.GetValues();
    if (richness - 1 < capacities.size())
        capacities[richness - 1] = capacity;
    if (n <= capacity)
        return;
    // Collected first and fired afterwards, since firing can change the worker list. With 5
    // workers and a capacity of 3, the first two of that richness in list order go.
    oxVector<sczCoCitizen*> fired;
    for (sczCoCitizen* worker : m_vpWorkers)
    {
        if (fired.size() >= n - capacity)
            break;
        if (worker && worker->GetRichnessId() == richness)
            fired.push_back(worker);
    }
    for (sczCoCitizen* worker : fired)
        sczFire(worker);
}

void sczCoJobProvider::OpenJobs()
{
    RegisterJobs();
    m_bJobStateIsOpen = true;
}

// Only opens or closes the jobs. The budget agent's own state, which IsBankrupt reads, is not
// changed.
void sczCoJobProvider::SetBankrupt(bool bankrupt)
{
    if (bankrupt)
        OnJobsClose();
    else
        OpenJobs();
}

const sczCoJobProvider* sczCoJobProvider::s_Of(const ceComponent* component)
{
    // The exact type is compared first because it is cheaper than a dynamic_cast, which remains
    // for derived classes. A null component skips the typeid and comes out as null.
    return (component && typeid(*component) == typeid(sczCoJobProvider))
               ? static_cast<const sczCoJobProvider*>(component)
               : dynamic_cast<const sczCoJobProvider*>(component);
}

u32 sczCoJobProvider::s_GetWorkerCountOf(const ceComponent* component, s32 culture)
{
    const sczCoJobProvider* provider = s_Of(component);
    if (!provider)
        return 0;
    // Any negative culture means all workers; an index beyond the table gives 0.
    if (culture < 0)
        return provider->GetWorkerCount();
    const oxVector<u32>& counts = provider->GetWorkerCountPerCulture().GetValues();
    return (u32)culture < counts.size() ? counts[(u32)culture] : 0u;
}

void sczCoJobProvider::s_SetJobsOpenOf(ceComponent* component, bool open)
{
    if (auto* provider = dynamic_cast<sczCoJobProvider*>(component))
        provider->SetBankrupt(!open);
}

bool sczCoJobProvider::s_HasVacantJobOf(const ceComponent* component)
{
    const auto* provider = dynamic_cast<const sczCoJobProvider*>(component);
    return provider && provider->HasFreeJob();
}

// Jobs are open only in the normal state with a budget agent that is not bankrupt; anything else
// closes them, a missing agent included. Testing the open flag keeps a repeated state from opening
// or closing twice.
void sczCoJobProvider::OnConstructionStateChanged(s32, s32 newState)
{
    const scCoBudgetAgent* agent = GetBudgetAgent();
    if (newState == scnEConstructionState_NORMAL && agent && !agent->IsBankrupt())
    {
        if (!m_bJobStateIsOpen)
            OpenJobs();
        return;
    }
    if (m_bJobStateIsOpen)
        OnJobsClose();
}

// Fires everyone while the employer is still open and registered, so each departure can move its
// job from occupied to free. Only then are the remaining jobs withdrawn and the firm marked
// closed; closing first would make RemoveWorker report an error for each worker.
void sczCoJobProvider::OnJobsClose()
{
    while (!m_vpWorkers.empty())
    {
        // Taken from the front each time instead of iterating, as firing may already remove the
        // citizen from the list.
        sczCoCitizen* citizen = m_vpWorkers.front();
        if (!citizen)
        {
            OX_ASSERT_TEXT(false, "SIM", "pCitizen", "sczCoJobProvider::OnJobsClose remove worker : null pointer");
            m_vpWorkers.erase(m_vpWorkers.begin());
            continue;
        }
        sczFire(citizen);
        // Makes sure the list shrinks on each pass: a citizen that firing left in place would
        // otherwise be picked again without end.
        auto it = std::find(m_vpWorkers.begin(), m_vpWorkers.end(), citizen);
        if (it != m_vpWorkers.end())
            m_vpWorkers.erase(it);
    }
    UnregisterJobs();
    m_bJobStateIsOpen = false;
}

// Rebuilds the counts per culture from the worker list and removes workers who should not be
// there. The city's statistics are not touched by the recount itself.
void sczCoJobProvider::CheckWorkers()
{
    oxVector<u32>& counts = m_oWorkerCountPerCulture.GetValues();
    for (u32& count : counts)
        count = 0;
    // Both groups are gathered before anyone is moved, since making a worker homeless or firing
    // one may change the list being walked. A worker can be in both.
    oxVector<sczCoCitizen*> homeless, surplus;
    for (sczCoCitizen* worker : m_vpWorkers)
    {
        if (!worker)
        {
            OX_ASSERT_TEXT(false, "SIM", "pCitizen", "NULL pointer");
            continue;
        }
        if (!worker->GetHome())
            homeless.push_back(worker);
        const u32 culture = worker->GetCultureIndex();
        m_oWorkerCountPerCulture.Grow(culture + 1);
        // The count rises before the comparison, so with a maximum of 2 the third worker of a
        // culture is surplus: the earlier ones in the list keep their jobs. Without a prototype
        // the maximum is 0 and all of them are surplus.
        if (++counts[culture] > SectionMaxByCulture(culture))
            surplus.push_back(worker);
    }
    sczCitizenManager* manager = sczCitizenManager::s_FindInstance();
    if (manager)
        for (sczCoCitizen* worker : homeless)
            manager->MakeHomeless(worker);
    for (sczCoCitizen* worker : surplus)
        sczFire(worker);
}

// The chunk holds only the worker list, so the counts per culture have to be built from it after a
// load.
void sczCoJobProvider::PostLoad(cbSave*) { CheckWorkers(); }

// The cheap tests on the counts come first, the component lookups last. Both the overall maximum
// and that of the richness must leave room.
bool sczCoJobProvider::HasFreeJobForRichness(u32 richness) const
{
    if (!m_pPrototype || GetWorkerCount() >= m_pPrototype->GetMaxJob())
        return false;
    if (richness < 1 || CountOfCulture(richness - 1) >= SectionMaxByRichness(richness))
        return false;
    if (!m_bJobStateIsOpen)
        return false;
    if (IsBankrupt())
        return false;
    ceEntity* entity = GetEntity();
    // A building without a construction state passes this test, but one without a position fails
    // the next: it cannot be linked to the city.
    if (auto* state = entity ? static_cast<scnCoConstructionState*>(
                                   entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                             : nullptr)
        if (state->GetState() != scnEConstructionState_NORMAL)
            return false;
    auto* position =
        entity ? static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)) : nullptr;
    return position && position->IsLinkedToCity();
}

bool sczCoJobProvider::HasFreeJobForCulture(u32 culture) const
{
    return HasFreeJobForRichness(sczRichnessOfCulture(culture));
}

bool sczCoJobProvider::HasFreeJob() const
{
    const u32 count = sczJobRichnessCount();
    for (u32 r = 1; r <= count; ++r)
        if (HasFreeJobForRichness(r))
            return true;
    return false;
}

// Measured against the capacity last set by SetWorkerCapacity, not the section's maximum: a
// capacity of 5 with 3 workers leaves 2. Construction state and city link are not considered, so
// the result can be above 0 where HasFreeJobForRichness says no.
u32 sczCoJobProvider::GetFreeJobCountForCulture(u32 culture) const
{
    if (!m_bJobStateIsOpen)
        return 0;
    const u32 richness = sczRichnessOfCulture(culture);
    if (richness < 1)
        return 0;
    const u32 n = CountOfCulture(richness - 1);
    const oxVector<u32>& capacities = m_oWorkerCapacityPerRichness.GetValues();
    const u32 k = richness - 1 < capacities.size() ? capacities[richness - 1] : 0u;
    return (n < k && !IsBankrupt()) ? k - n : 0u;
}

void sczCoJobProvider::OnMessage(s32 code, const cmeMessage& message)
{
    if (code != 0 || message.GetType() != sbESimMessage_BUILDING_ACTIVITY)
        return;
    u32* flags = sbGetActivityFlags(message);
    const scCoBudgetAgent* agent = GetBudgetAgent();
    // Needs a budget agent that is not bankrupt; without an agent the employer does not show as
    // hiring.
    if (flags && GetWorkerCount() < GetMaxWorkerCount() && agent && !agent->IsBankrupt())
        *flags |= sbEBuildingActivity_HIRING;
}

bool sczCoJobProvider::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // The list is the whole content of the chunk. The open state, the capacities and the counts
    // are not written.
    if (!sczSerializeReferenceList(stream, save, tag, m_vpWorkers))
    {
        OX_ERROR("SIMCITIZEN", "sczCoJobProvider::Serialize : the worker list does not fit its chunk");
        return false;
    }
    return true;
}
