// The worker statistics of a tourism set and its chunk.
#include <algorithm>
#include <cstdio>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "sbSimMessenger.h"
#include "stoCoWorkerBarrack.h"
#include "stoCoGemCompany.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTourist.h"
#include "stoTourismChunk.h"
#include "stoTouristSet.h"

namespace
{
constexpr const char* kWorkersModule = stoTouristSet::s_szModule;
// Index of the record that sums up the worker types; CheckTypeId keeps a type ID from reaching it.
constexpr u32 kTotalWorkers = stoMAX_PROPERTY_TOURISTSET_WORKERINFOS - 1;

// Takes count from value, stopping at 0; false when value was smaller.
bool TakeFrom(u32& value, u32 count)
{
    // Taking 3 from 5 leaves 2 and gives true; taking 5 from 3 leaves 0, with no wrap, and gives
    // false.
    const bool enough = value >= count;
    value = enough ? value - count : 0u;
    return enough;
}

// The record's workers leave through its barrack, so that the barrack's total follows.
void GiveBack(stoBarrackWorkerType* record, u32 count)
{
    // Goes through the barrack only if the barrack still finds this very record under its type. A
    // record that is detached, or replaced by another, is reduced on its own.
    if (record->m_pOwner && record->m_pOwner->FindWorkerType(record->m_uTypeId) == record)
        record->m_pOwner->GiveBackWorkers(record->m_uTypeId, count);
    else
        record->RemoveWorkers(count);
}
} // namespace

bool stoTouristSet::CheckTypeId(const char* operation, u32 typeId) const
{
    // An ID of 0 is refused because typeId - 1 would wrap. The size test covers a set whose
    // statistics have not been filled yet.
    const bool valid = typeId >= 1 && typeId < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS &&
                       m_vWorkerInfo.size() >= stoMAX_PROPERTY_TOURISTSET_WORKERINFOS;
    OX_ASSERT_TEXT(valid, kWorkersModule, "( 0 <= _uTypeID ) && ( stoMAX_PROPERTY_TOURISTSET_WORKERINFOS > _uTypeID )",
                   "%s : out of range worker type ID %u", operation, typeId);
    return valid;
}

void stoTouristSet::StatsAddMaxWorker(u32 typeId, u32 count)
{
    if (!CheckTypeId("stoTouristSet::StatsAddMaxWorker", typeId))
        return;
    // The same change goes to the type's record and to the total. New places start out free, so
    // available and max rise together and current stays; available plus current then still equals
    // max.
    for (u32 index : {typeId - 1, kTotalWorkers})
    {
        m_vWorkerInfo[index].m_uAvailableWorkers += count;
        m_vWorkerInfo[index].m_uMaxWorkers += count;
    }
}

// Only free places are meant to be removed, so workers in them should have left before. With 6
// available of 10, removing 8 leaves 0 available and 2 max, and the first assertion reports it.
void stoTouristSet::StatsRemoveMaxWorker(u32 typeId, u32 count)
{
    const char* name = "stoTouristSet::StatsRemoveMaxWorker";
    if (!CheckTypeId(name, typeId))
        return;
    stoWorkerInfo& type = m_vWorkerInfo[typeId - 1];
    stoWorkerInfo& total = m_vWorkerInfo[kTotalWorkers];
    // Copied before the call, because TakeFrom changes the value that the message has to show. The
    // same holds for the other copies below.
    const u32 available = type.m_uAvailableWorkers;
    // The subtraction happens inside the condition of the assertion, so this line is more than a
    // check and cannot be dropped as one.
    OX_ASSERT_TEXT(TakeFrom(type.m_uAvailableWorkers, count), kWorkersModule,
                   "( m_vWorkerInfo[_uTypeID - 1].m_uAvailableWorkers >= _uCount )",
                   "%s : request to remove %u workers of type ID %u while there are only %u available", name, count,
                   typeId, available);
    const u32 max = type.m_uMaxWorkers;
    OX_ASSERT_TEXT(
        TakeFrom(type.m_uMaxWorkers, count), kWorkersModule, "( m_vWorkerInfo[_uTypeID - 1].m_uMaxWorkers >= _uCount )",
        "%s : request to remove %u workers of type ID %u while there are only %u max", name, count, typeId, max);
    const u32 totalAvailable = total.m_uAvailableWorkers;
    OX_ASSERT_TEXT(TakeFrom(total.m_uAvailableWorkers, count), kWorkersModule,
                   "( m_vWorkerInfo[stoMAX_PROPERTY_TOURISTSET_WORKERINFOS - 1].m_uAvailableWorkers >= _uCount )",
                   "%s : request to remove %u global workers while there are only %u available", name, count,
                   totalAvailable);
    const u32 totalMax = total.m_uMaxWorkers;
    OX_ASSERT_TEXT(TakeFrom(total.m_uMaxWorkers, count), kWorkersModule,
                   "( m_vWorkerInfo[stoMAX_PROPERTY_TOURISTSET_WORKERINFOS - 1].m_uMaxWorkers >= _uCount )",
                   "%s : request to remove %u global workers while there are only %u max", name, count, totalMax);
}

void stoTouristSet::StatsAddCurrentWorker(u32 typeId, u32 count)
{
    const char* name = "stoTouristSet::StatsAddCurrentWorker";
    if (!CheckTypeId(name, typeId))
        return;
    stoWorkerInfo& type = m_vWorkerInfo[typeId - 1];
    stoWorkerInfo& total = m_vWorkerInfo[kTotalWorkers];
    OX_ASSERT_TEXT((type.m_uAvailableWorkers >= count), kWorkersModule,
                   "( m_vWorkerInfo[_uTypeID - 1].m_uAvailableWorkers >= _uCount )",
                   "%s : request to remove %u workers of type ID %u while there are only %u available", name, count,
                   typeId, type.m_uAvailableWorkers);
    // Unlike the removals, which stop at 0, a request for more than is free changes nothing: it is
    // refused, not cut down.
    if (type.m_uAvailableWorkers < count)
        return;
    // A free place becomes an occupied one, so max stays: 6 available and 4 current become 5 and 5
    // for a count of 1.
    type.m_uAvailableWorkers -= count;
    type.m_uCurrentWorkers += count;
    OX_ASSERT_TEXT((total.m_uAvailableWorkers >= count), kWorkersModule,
                   "( m_vWorkerInfo[stoMAX_PROPERTY_TOURISTSET_WORKERINFOS - 1].m_uAvailableWorkers >= _uCount )",
                   "%s : request to remove %u global workers while there are only %u available", name, count,
                   total.m_uAvailableWorkers);
    if (total.m_uAvailableWorkers < count)
        return;
    total.m_uAvailableWorkers -= count;
    total.m_uCurrentWorkers += count;
}

// Turns occupied places back into free ones, the reverse of StatsAddCurrentWorker; max is not
// touched.
void stoTouristSet::StatsRemoveCurrentWorker(u32 typeId, u32 count)
{
    const char* name = "stoTouristSet::StatsRemoveCurrentWorker";
    if (!CheckTypeId(name, typeId))
        return;
    stoWorkerInfo& type = m_vWorkerInfo[typeId - 1];
    stoWorkerInfo& total = m_vWorkerInfo[kTotalWorkers];
    const u32 current = type.m_uCurrentWorkers;
    OX_ASSERT_TEXT(TakeFrom(type.m_uCurrentWorkers, count), kWorkersModule,
                   "( m_vWorkerInfo[_uTypeID - 1].m_uCurrentWorkers >= _uCount )",
                   "%s : request to remove %u workers of type ID %u while there are only %u working", name, count,
                   typeId, current);
    // The freed places can be taken by new workers at once.
    type.m_uAvailableWorkers += count;
    const u32 totalCurrent = total.m_uCurrentWorkers;
    OX_ASSERT_TEXT(TakeFrom(total.m_uCurrentWorkers, count), kWorkersModule,
                   "( m_vWorkerInfo[stoMAX_PROPERTY_TOURISTSET_WORKERINFOS - 1].m_uCurrentWorkers >= _uCount )",
                   "%s : request to remove %u global workers while there are only %u working", name, count,
                   totalCurrent);
    total.m_uAvailableWorkers += count;
}

void stoTouristSet::RemoveWorkerEntity(ceComponent* worker) { RemoveComponentEntity(worker); }

void stoTouristSet::RemoveComponentEntity(ceComponent* component)
{
    // A null component, or one without an entity, is ignored.
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    if (!entity)
        return;
    // The message goes before the entity does, so that nobody reads a freed entity.
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(0, entity));
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // Released for a leaving component: an entity the manager no longer lists is
    // being destroyed by a teardown already.
    if (entities && m_bReleasingForRemoval && !entities->HasEntity(entity))
        return;
    if (entities)
        entities->ReleaseEntity(entity);
}

// Empties places of one barrack record in two stages. Workers first move to free places of the
// same type in other barracks, and those who find none are dismissed from their jobs.
void stoTouristSet::RelocateWorkers(u32 count, stoBarrackWorkerType* place)
{
    if (!place)
        return;
    const u32 type = place->m_uTypeId;
    // No more can leave than the place houses, which also bounds the loops below.
    count = std::min(count, place->m_uCurrentWorkers);
    for (stoCoWorkerBarrack* barrack : m_vpWorkerBarrack.Get())
    {
        if (count == 0)
            break;
        stoBarrackWorkerType* other = barrack ? barrack->FindWorkerType(type) : nullptr;
        // Skips the barrack being emptied, whether found by its record or by its owner, and those
        // out of service, since workers moved there would not really have left.
        if (!other || other == place || barrack == place->m_pOwner || !barrack->IsOperational())
            continue;
        const u32 moved = std::min(other->GetFree(), count);
        // The new place is taken before the old one is given back, so a refused hire leaves the
        // workers where they were. With 5 to move and barracks with 2 and 1 free, 3 move and 2 go
        // on to be dismissed.
        if (moved == 0 || !barrack->HireWorkers(type, moved))
            continue;
        GiveBack(place, moved);
        count -= moved;
    }
    // Each round takes at most one worker per provider, which spreads the loss. With 3 to dismiss
    // and providers of 1 and 3 workers, the first round leaves 0 and 2, the second 0 and 1.
    while (count > 0)
    {
        // A copy, so that sorting does not change the order of the set's own list.
        oxVector<stoCoGemTourismJobProvider*> providers = m_vpGemTourismJobProvider.Get();
        auto workersOf = [type](stoCoGemTourismJobProvider* provider) {
            const stoGemTourismJob* job = provider ? provider->FindJobType(type) : nullptr;
            // The largest value puts providers without such a job at the end. The count is read
            // anew in each round, as the round before has changed it.
            return job ? job->GetCurrentWorkers() : ~0u;
        };
        // Fewest workers first; providers with equal counts keep their list order, so the result
        // is the same on every run.
        std::stable_sort(
            providers.begin(), providers.end(),
            [&](stoCoGemTourismJobProvider* a, stoCoGemTourismJobProvider* b) { return workersOf(a) < workersOf(b); });
        u32 removed = 0;
        for (stoCoGemTourismJobProvider* provider : providers)
        {
            if (count == 0)
                break;
            const stoGemTourismJob* job = provider ? provider->FindJobType(type) : nullptr;
            if (!job || job->GetCurrentWorkers() == 0)
                continue;
            // A job an old save counted without its worker goes as well.
            if (ceComponent* worker = provider->RemoveWorker(type))
                RemoveWorkerEntity(worker);
            // The dismissed worker leaves its place too, so the statistics follow the records.
            GiveBack(place, 1);
            --count;
            ++removed;
        }
        // No provider has such a worker left. Without this exit the loop would never end, as count
        // can no longer fall.
        if (removed == 0)
            break;
    }
}

// Gives the first barrack in list order that has a record of the type and passes the test, or
// null. The test gets both the barrack and the record, so callers can ask about either.
template <class Test>
stoCoWorkerBarrack* stoTouristSet::FindBarrack(u32 typeId, Test test) const
{
    for (stoCoWorkerBarrack* barrack : m_vpWorkerBarrack.Get())
        if (barrack)
            if (const stoBarrackWorkerType* record = barrack->FindWorkerType(typeId); record && test(*barrack, *record))
                return barrack;
    return nullptr;
}

ceEntity* stoTouristSet::CreateNewGemTourismWorker(u32 typeId, stoCoGemTourismJobProvider* provider)
{
    const stoGemTourismJob* job = provider ? provider->FindJobType(typeId) : nullptr;
    // The job must exist and have an open position; this is also what ends the loop in
    // HireWorkers.
    if (!job || job->GetCurrentWorkers() >= job->m_uMaxWorkers)
        return nullptr;
    stoCoWorkerBarrack* barrack =
        FindBarrack(typeId, [typeId](const stoCoWorkerBarrack& b, const stoBarrackWorkerType& record) {
            // A barrack whose records are not linked yet takes nobody.
            return b.CanHireWorkers(typeId, 1) && record.GetTouristSet();
        });
    // Both are settled before an entity is made, so a set without a free place creates nothing
    // that would have to be undone.
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!barrack || !entities)
        return nullptr;
    char path[64];
    // Type 3 gives GemTourismWorkerT3.class. Even the ten digits of the largest u32 make 49
    // characters, which fit the 64 with the closing zero.
    std::snprintf(path, sizeof(path), "Data/Design/Gem/GemTourismWorkerT%u.class", typeId);
    ceEntity* entity = entities->CreateEntity(path, true);
    if (!entity)
        return nullptr;
    entities->EnableEntity(entity);
    ceComponent* worker = entity->GetComponent(stoETourismComponent_WORKER);
    if (!worker)
    {
        // A design file without its worker: the entity goes again.
        OX_ERROR("AppliMain",
                 "stoTouristManager::CreateNewGemTourismWorker : missing STOCOGEMTOURISMWORKER component from %s",
                 path);
        entities->ReleaseEntity(entity);
        return nullptr;
    }
    // Refused all the same: the worker goes again.
    if (!barrack->HireWorkers(typeId, 1))
    {
        RemoveWorkerEntity(worker);
        return nullptr;
    }
    // The job gets its worker only after a barrack has taken it, so a refused hire leaves no
    // worker listed without a place.
    provider->AddWorker(typeId, worker);
    return entity;
}

void stoTouristSet::ForgetLeavingWorker(const ceComponent* worker)
{
    for (stoCoGemTourismJobProvider* provider : m_vpGemTourismJobProvider.Get())
    {
        // A result of 0 means the provider did not have this worker, and the search goes on;
        // otherwise it is the type the worker had.
        const u32 type = provider ? provider->ForgetWorker(worker, !m_bSceneTeardown) : 0u;
        if (type == 0)
            continue;
        // During a scene teardown the barracks are left alone, and only the provider forgets the
        // worker.
        if (!m_bSceneTeardown)
            if (stoCoWorkerBarrack* barrack =
                    FindBarrack(type, [](const stoCoWorkerBarrack&, const stoBarrackWorkerType& record) {
                        // The first barrack that houses a worker of the type gives up the place;
                        // barracks count their workers by type, so it need not be the one that
                        // took this worker in.
                        return record.m_uCurrentWorkers > 0;
                    }))
                barrack->GiveBackWorkers(type, 1);
        // The first provider that knew the worker settles it, so no second place is given back.
        return;
    }
}

void stoTouristSet::HireWorkers(stoCoGemTourismJobProvider* provider)
{
    for (u32 type = 1; type < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS; ++type)
    {
        const stoGemTourismJob* job = provider ? provider->FindJobType(type) : nullptr;
        // The count is read through the job pointer on each pass and rises with each worker added.
        // A refused worker ends the loop, which would otherwise try the same thing forever; the
        // next type is still tried.
        while (job && job->GetCurrentWorkers() < job->m_uMaxWorkers)
            if (!CreateNewGemTourismWorker(type, provider))
                break;
    }
}

bool stoTouristSet::DismissOneWorker(u32 typeId, stoCoGemTourismJobProvider* provider)
{
    const stoGemTourismJob* job = provider ? provider->FindJobType(typeId) : nullptr;
    // False means there was nobody to dismiss, which lets a caller's loop stop.
    if (!job || job->GetCurrentWorkers() == 0)
        return false;
    // A job of an old save lists no worker: its barrack place still goes back.
    ceComponent* worker = provider->RemoveWorker(typeId);
    // The first barrack housing one is asked; one out of service refuses.
    if (stoCoWorkerBarrack* barrack =
            FindBarrack(typeId, [](const stoCoWorkerBarrack&, const stoBarrackWorkerType& record) {
                // Places without workers are passed over, as they have nobody to fire.
                return record.m_uCurrentWorkers > 0;
            }))
        barrack->FireWorkers(typeId, 1);
    else if (worker)
        OX_WARNING(kWorkersModule,
                   "stoTouristSet::DismissOneWorker : no barrack houses a worker of type %u; the worker leaves all "
                   "the same",
                   typeId);
    // Out of its job, the worker leaves the world whether a barrack housed it or not.
    if (worker)
        RemoveWorkerEntity(worker);
    // True also when no barrack housed the worker, since the job has lost it all the same.
    // DismissAllWorkers goes on only while it gets true.
    return true;
}

void stoTouristSet::DismissAllWorkers(stoCoGemTourismJobProvider* provider)
{
    for (u32 type = 1; type < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS; ++type)
    {
        const stoGemTourismJob* job = provider ? provider->FindJobType(type) : nullptr;
        // Runs on the list of workers, not on the count, because an old save may count more than
        // it lists. With 5 counted and 3 listed, three are dismissed here and ReleaseWorkers
        // clears the other 2.
        while (job && !job->m_vpWorkers.empty())
            if (!DismissOneWorker(type, provider))
                break;
        // Jobs an old save counted without listing their workers go in one step.
        if (job && job->GetCurrentWorkers() > 0)
            ReleaseWorkers(type, provider);
    }
}

// Gives up a whole job type at once: first the barrack places, then the listed workers with their
// entities, then the jobs that list no worker. Barracks are not asked whether they are in service.
void stoTouristSet::ReleaseWorkers(u32 typeId, stoCoGemTourismJobProvider* provider)
{
    const stoGemTourismJob* job = provider ? provider->FindJobType(typeId) : nullptr;
    if (!job)
        return;
    // Read before any worker is removed, since the removals below lower the job's own count.
    u32 count = job->GetCurrentWorkers();
    for (stoCoWorkerBarrack* barrack : m_vpWorkerBarrack.Get())
    {
        stoBarrackWorkerType* place = barrack ? barrack->FindWorkerType(typeId) : nullptr;
        if (count == 0)
            break;
        if (!place || place->m_uCurrentWorkers == 0)
            continue;
        // Takes what this barrack houses, up to the number still owed: for 5 workers and barracks
        // housing 3 and 4, the first gives back 3 and the second 2.
        const u32 released = std::min(place->m_uCurrentWorkers, count);
        GiveBack(place, released);
        count -= released;
    }
    // The places went back above, so here the workers only leave the job and the world. The loop
    // relies on RemoveWorker taking one off the list each time.
    while (!job->m_vpWorkers.empty())
        if (ceComponent* worker = provider->RemoveWorker(typeId))
            RemoveWorkerEntity(worker);
    // With the list empty, what the job still counts has no worker behind it, so it is dropped
    // last.
    provider->DropUnlistedJobs(typeId);
}
