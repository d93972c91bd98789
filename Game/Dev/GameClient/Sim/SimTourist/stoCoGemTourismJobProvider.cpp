/*
 * Keeps the jobs of a gem tourism building in step with the workers who fill them. OnCreate builds
 * one record per job type from the prototype section; after that, workers come and go through
 * AddWorker and RemoveWorker, often at the request of the tourist manager, and the activity and
 * hotel on the same entity are told. The same facts are held twice, as counts in the records and
 * as two stored totals, so code that changes a record's current count must change the total with
 * it. A load runs in two steps: Serialize reads counts and a flat worker list, and PostLoad later
 * shares that list out to the records. The staffing ratios are kept up only for buildings tagged
 * as civic service.
 */
#include "stoCoGemTourismJobProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <lua.h>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "ctTagContainer.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbSimMessenger.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoPsGemTourismJobProvider.h"
#include "stoPsTouristActivity.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"

namespace
{
// Message 16 is the one sent from here; the other three are received in OnMessage.
constexpr s32 kJobMessageBuilt = 3;
constexpr s32 kJobMessageLuaInfo = 13;
constexpr s32 kJobMessageWorkersChanged = 16;
constexpr s32 kJobMessageBarrackWorks = 17;
// The divisor of the types past T3: one job per million units of capacity.
constexpr f32 kJobWideDivisor = 1000000.0f;
// The least bytes of a job record's chunk: its header and version.
constexpr u32 kJobRecordChunkBytes = 6;
constexpr s32 kJobReferenceTag = 65; // STOCOGEMTOURISMWORKER

// The table must be given as an absolute stack index: the push moves the top, so a relative index
// such as -1 would then mean the number itself. lua_setfield pops the value, which leaves the
// stack height as it was.
void SetLuaUnsigned(lua_State* L, s32 table, const char* key, u32 value)
{
    lua_pushnumber(L, (lua_Number)value);
    lua_setfield(L, table, key);
}
} // namespace

// The index-th job record of a job provider, or its section.
class stoJobRecordAccess : public mpAggregationAccessMethod<stoCoGemTourismJobProvider, stoGemTourismJob>
{
public:
    explicit stoJobRecordAccess(u32 index) : m_uIndex(index) {}
    stoGemTourismJob* GetMember(stoCoGemTourismJobProvider* provider) const override
    {
        // The index is checked at each access because the record list is rebuilt by OnCreate and
        // by a load, and may hold fewer than four entries. The pointer goes stale as soon as the
        // list changes size.
        return provider && m_uIndex < provider->m_vJobs.size() ? &provider->m_vJobs[m_uIndex] : nullptr;
    }

private:
    u32 m_uIndex;
};
class stoJobSectionAccess : public mpAggregationAccessMethod<stoCoGemTourismJobProvider, stoPsGemTourismJobProvider>
{
public:
    stoPsGemTourismJobProvider* GetMember(stoCoGemTourismJobProvider* provider) const override
    {
        return provider ? const_cast<stoPsGemTourismJobProvider*>(provider->GetPrototype()) : nullptr;
    }
};

MP_IMPLEMENT_PROPERTY_SET(stoGemTourismJob)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoGemTourismJob, GetProperties)

void stoGemTourismJob::s_FillPropertySet(mpPropertySet<stoGemTourismJob>& set)
{
    set.AddVariable("TypeID", &stoGemTourismJob::m_uTypeId, mpEFlag_READONLY);
    // The property name and the field differ: "MaxJobs" reads m_uMaxWorkers.
    set.AddVariable("MaxJobs", &stoGemTourismJob::m_uMaxWorkers, mpEFlag_READONLY);
    set.AddVariable("CurrentJobs", &stoGemTourismJob::m_uCurrentJobs, mpEFlag_READONLY);
}

MP_IMPLEMENT_PROPERTY_SET(stoCoGemTourismJobProvider)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoGemTourismJobProvider, GetProperties)

void stoCoGemTourismJobProvider::s_FillPropertySet(mpPropertySet<stoCoGemTourismJobProvider>& set)
{
    using P = stoCoGemTourismJobProvider;
    // The number in the path is the record's position plus one, not its worker type. "Type1" shows
    // m_vJobs[0] whatever m_uTypeId that record holds.
    for (u32 n = 1; n <= E_WORKER_TYPES; ++n)
    {
        char path[40];
        // The longest path, with its one digit, takes 27 characters and a terminator, so 40 bytes
        // hold it.
        std::snprintf(path, sizeof(path), "GemTourismJobProvider/Type%u", n);
        set.Aggregate(stoGemTourismJob::s_GetPropertySet(), mpMakeAccessMethod<stoJobRecordAccess>(n - 1), path);
    }
    set.AddVariable("GemTourismJobProvider/MaxJobs", &P::m_uMaxJobs, mpEFlag_READONLY);
    set.AddVariable("GemTourismJobProvider/CurrentJobs", &P::m_uCurrentJobs, mpEFlag_READONLY);
    set.AddVariable("GemTourismJobProvider/IsLayerModifier", &P::m_bIsLayerModifier, mpEFlag_READONLY);
    set.Aggregate(stoPsGemTourismJobProvider::s_GetPropertySet(), mpMakeAccessMethod<stoJobSectionAccess>(), "");
}

bool stoGemTourismJob::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoGemTourismJobCount::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    // The order of the fields is the layout of the chunk, so it can't change without a new
    // version. The workers themselves are left out here; the job provider writes them as one list
    // of its own.
    if (io.GetVersion() >= 1)
        stoFieldBlock().Add(m_uTypeId).Add(m_uMaxWorkers).Add(m_uCurrentJobs).Transfer(io);
    return io.IsOk();
}

stoCoGemTourismJobProvider::stoCoGemTourismJobProvider() { BindPool("STOCOGEMTOURISMJOBPROVIDER"); }

stoCoGemTourismJobProvider::~stoCoGemTourismJobProvider() = default;

bool stoCoGemTourismJobProvider::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceComponent::OnCreate(entity, prototype);
    cePrototypeSection* section =
        prototype ? prototype->GetSection(stoPsGemTourismJobProvider::E_SECTION_TYPE, true) : nullptr;
    // A missing section, or one of another class, gives null here. The component then exists with
    // no jobs, and the methods that need the section test m_pProto first.
    m_pProto = dynamic_cast<stoPsGemTourismJobProvider*>(section);
    m_uMaxJobs = 0;
    m_uCurrentJobs = 0;
    m_vJobs.clear();
    if (m_pProto)
        for (const stoGemTourismJobType& type : m_pProto->GetJobs())
        {
            stoGemTourismJob job;
            job.m_uTypeId = type.m_uTypeId;
            job.m_uMaxWorkers = type.m_uMaxJobs;
            m_vJobs.push_back(job);
            // The total grows with each record so that both agree from the start: types offering 5
            // and 3 jobs give 8.
            m_uMaxJobs += type.m_uMaxJobs;
        }
    return true;
}

bool stoCoGemTourismJobProvider::OnDestroy()
{
    // This call comes first, while the job records and any loaded workers are still listed.
    stoTouristManager::s_ForgetDestroyed(this);
    ceComponent::OnDestroy();
    m_vJobs.clear();
    m_vpLoadedWorkers.clear();
    return true;
}

// Adds up the records, the figures against which the stored totals are checked and from which they
// are repaired.
void stoCoGemTourismJobProvider::SumJobs(u32& current, u32& maximum) const
{
    current = 0;
    maximum = 0;
    for (const stoGemTourismJob& job : m_vJobs)
    {
        current += job.m_uCurrentJobs;
        maximum += job.m_uMaxWorkers;
    }
}

void stoCoGemTourismJobProvider::CheckCounters(const char* operation) const
{
    u32 current = 0;
    u32 maximum = 0;
    SumJobs(current, maximum);
    OX_ASSERT_TEXT(current == m_uCurrentJobs, kstoRecordModule, "( m_uCurrentJobs == uCurrentCount )",
                   "%s : check failed => m_uCurrentJobs(%u) != uCurrentCount(%u)", operation, m_uCurrentJobs, current);
    OX_ASSERT_TEXT(maximum == m_uMaxJobs, kstoRecordModule, "( m_uMaxJobs == uMaxCount )",
                   "%s : check failed => m_uMaxJobs(%u) != uMaxCount(%u)", operation, m_uMaxJobs, maximum);
}

void stoCoGemTourismJobProvider::UpdateJobsCounters()
{
    // Without a section there is no type count to trim to.
    if (m_pProto && m_vJobs.size() > m_pProto->GetJobs().size())
        m_vJobs.resize(m_pProto->GetJobs().size());
    // The check follows the trim, so a cut record that still counted jobs shows up as a total
    // larger than the sum.
    CheckCounters("stoCoGemTourismJobProvider::UpdateJobsCounters");
}

// Although const, this writes the mutable totals. The answer is the sum of the records in every
// case: with 7 stored and records of 2 and 3, the check fails, 5 is stored and 5 is returned.
u32 stoCoGemTourismJobProvider::GetNbCurrentWorkers() const
{
    u32 count = 0;
    u32 maximum = 0;
    SumJobs(count, maximum);
    const bool ok = m_uCurrentJobs == count;
    OX_ASSERT_TEXT(ok, kstoRecordModule, "( m_uCurrentJobs == uCount )",
                   "%s : check failed => m_uCurrentJobs(%u) != uCount(%u)",
                   "stoCoGemTourismJobProvider::GetNbCurrentWorkers", m_uCurrentJobs, count);
    // A failed check repairs both totals, so that no stale one stays behind.
    if (!ok)
        m_uMaxJobs = maximum;
    m_uCurrentJobs = count;
    return count;
}

u32 stoCoGemTourismJobProvider::GetNbMaxWorkers() const
{
    u32 current = 0;
    u32 count = 0;
    SumJobs(current, count);
    // With dynamic parameters a difference is expected, since ApplyDynamicParameters raises or
    // lowers the maximum of the records and leaves m_uMaxJobs alone. The total catches up in this
    // method.
    const bool ok = m_pDynamicParams || m_uMaxJobs == count;
    OX_ASSERT_TEXT(ok, kstoRecordModule, "( ( NULL != m_pDynamicParams ) || ( m_uMaxJobs == uCount ) )",
                   "%s : check failed => m_uMaxJobs(%u) != uCount(%u)", "stoCoGemTourismJobProvider::GetNbMaxWorkers",
                   m_uMaxJobs, count);
    if (!ok)
        m_uCurrentJobs = current;
    m_uMaxJobs = count;
    return count;
}

// Lets the activity and the hotel on the same entity recompute after a change of staff. Either may
// be absent, and without a time manager the turn counts as 0.
void stoCoGemTourismJobProvider::UpdateOwners()
{
    ceEntity* entity = GetEntity();
    if (!entity)
        return;
    const scTimeManager* clock = scTimeManager::s_FindInstance();
    const u32 turn = clock ? clock->GetActiveTurn() : 0;
    if (auto* activity =
            dynamic_cast<stoCoTouristActivity*>(entity->GetComponent(stoCoTouristActivity::E_COMPONENT_TYPE)))
    {
        activity->UpdateAlerts(turn);
        activity->UpdateCapacity();
    }
    if (auto* hotel = dynamic_cast<stoCoTouristHotel*>(entity->GetComponent(stoCoTouristHotel::E_COMPONENT_TYPE)))
        hotel->UpdateSimInfo(&turn);
}

// Record, list, total and flags are all updated before the owners and the messenger are called, so
// whatever they read back from here already includes the new worker.
bool stoCoGemTourismJobProvider::AddWorker(u32 typeId, ceComponent* worker)
{
    stoGemTourismJob* job = worker ? FindJobType(typeId) : nullptr;
    // TryAddCurrent both tests for a free job and takes it, so a refusal leaves nothing to undo.
    if (!job || !job->TryAddCurrent())
        return false;
    job->m_vpWorkers.push_back(worker);
    ++m_uCurrentJobs;
    m_bChanged = m_bIsLayerModifier;
    // Worker types count from 1 and the flags from 0, so type 3 sets flag 2. A successful hire of
    // any origin sets it, and StaffAutomatically then passes over the type; apart from this line,
    // only a load writes the flags.
    if (typeId >= 1 && typeId <= E_WORKER_TYPES)
        m_abAutoStaffed[typeId - 1] = true;
    UpdateOwners();
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance(); messenger && GetEntity())
        messenger->SendToEntity(cmeMessage(kJobMessageWorkersChanged, GetEntity()));
    return true;
}

// Workers leave in the order they were listed, the longest listed first. The caller gets the
// pointer and decides what becomes of the worker; nothing is deleted here.
ceComponent* stoCoGemTourismJobProvider::RemoveWorker(u32 typeId)
{
    stoGemTourismJob* job = FindJobType(typeId);
    if (!job || !job->TryRemoveCurrent())
        return nullptr;
    // An empty total does not wrap when the records held more than it.
    if (m_uCurrentJobs > 0)
        --m_uCurrentJobs;
    m_bChanged = m_bIsLayerModifier;
    ceComponent* worker = nullptr;
    // A counted job may have no listed worker, as after an old save. The job is still given up in
    // that case, and the answer is null.
    if (!job->m_vpWorkers.empty())
    {
        worker = job->m_vpWorkers.front();
        job->m_vpWorkers.erase(job->m_vpWorkers.begin());
        UpdateOwners();
    }
    if (!m_bReleasing)
        if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance(); messenger && GetEntity())
            messenger->SendToEntity(cmeMessage(kJobMessageWorkersChanged, GetEntity()));
    return worker;
}

// With freeJob false the worker leaves the list while the job stays counted, which is the gap
// DropUnlistedJobs can close later.
u32 stoCoGemTourismJobProvider::ForgetWorker(const ceComponent* worker, bool freeJob)
{
    for (stoGemTourismJob& job : m_vJobs)
    {
        auto at = std::find(job.m_vpWorkers.begin(), job.m_vpWorkers.end(), worker);
        if (!worker || at == job.m_vpWorkers.end())
            continue;
        // The erase invalidates the iterator, and the search ends with this record: a worker is
        // taken off one list at most.
        job.m_vpWorkers.erase(at);
        if (freeJob && job.TryRemoveCurrent())
        {
            if (m_uCurrentJobs > 0)
                --m_uCurrentJobs;
            m_bChanged = m_bIsLayerModifier;
            UpdateOwners();
        }
        return job.m_uTypeId;
    }
    return 0;
}

u32 stoCoGemTourismJobProvider::DropUnlistedJobs(u32 typeId)
{
    stoGemTourismJob* job = FindJobType(typeId);
    if (!job || job->m_uCurrentJobs <= job->m_vpWorkers.size())
        return 0;
    // With 5 jobs counted and 2 workers listed, 3 are dropped: the record falls to 2 and a total
    // of 9 to 6. The test above keeps this subtraction from wrapping.
    const u32 dropped = job->m_uCurrentJobs - (u32)job->m_vpWorkers.size();
    job->m_uCurrentJobs -= dropped;
    m_uCurrentJobs = m_uCurrentJobs > dropped ? m_uCurrentJobs - dropped : 0;
    m_bChanged = m_bIsLayerModifier;
    return dropped;
}

void stoCoGemTourismJobProvider::ReleaseAllWorkers()
{
    // While this is set, RemoveWorker sends no message 16, so emptying a building doesn't send one
    // per worker. It must be cleared again below, or later single removals would stay silent too.
    m_bReleasing = true;
    stoTouristManager* manager = stoTouristManager::s_FindInstance();
    for (size_t i = 0; i < m_vJobs.size(); ++i)
        if (m_vJobs[i].m_uCurrentJobs > 0 && manager)
            manager->ReleaseWorkersOfType(m_vJobs[i].m_uTypeId, this);
    m_bReleasing = false;
    m_uCurrentJobs = 0;
    m_uMaxJobs = 0;
}

void stoCoGemTourismJobProvider::StaffAutomatically()
{
    stoTouristManager* manager = stoTouristManager::s_FindInstance();
    if (!m_pProto || !manager)
        return;
    for (const stoGemTourismJobType& type : m_pProto->GetJobs())
    {
        // Types past the four have no hiring flag: the player staffs them.
        if (type.m_uTypeId < 1 || type.m_uTypeId > E_WORKER_TYPES || m_abAutoStaffed[type.m_uTypeId - 1])
            continue;
        // The record is looked up again on each pass because the manager call may change it. The
        // loop relies on a successful hire raising the record's count; with an Auto of 3 and one
        // worker present, it asks for two more. A type that gets no worker keeps its flag unset
        // and is tried again at the next message 3 or 17.
        while (const stoGemTourismJob* job = FindJobType(type.m_uTypeId))
        {
            if (job->m_uCurrentJobs >= type.m_uAuto || !manager->CreateNewGemTourismWorker(type.m_uTypeId, this))
                break;
        }
    }
}

// Each type's maximum becomes its section value plus the capacity gained over the base, divided by
// a figure for that type. With base 100, new capacity 160, a figure of 20 and 4 jobs in the
// section, 60 / 20 gives 3 extra jobs and a maximum of 7. It is worked out from the section each
// time, so repeated calls don't pile up.
void stoCoGemTourismJobProvider::ApplyDynamicParameters(u32 baseCapacity, u32 newCapacity)
{
    if (!m_pDynamicParams || !m_pDynamicParams->IsDefined() || !m_pProto || m_bApplying)
        return;
    // Laying off below can reach UpdateOwners, which calls the activity's capacity update. A call
    // that comes back here during that time returns at once instead of changing the records under
    // the running loop.
    m_bApplying = true;
    // Reset on each run, so HasWorkersBeenRemoved speaks of the latest run that got past the tests
    // above.
    m_bWorkersRemoved = false;
    // A capacity below the base gives no extra job (its difference would wrap).
    const f32 delta = newCapacity > baseCapacity ? (f32)(newCapacity - baseCapacity) : 0.0f;
    for (const stoGemTourismJobType& type : m_pProto->GetJobs())
    {
        if (!FindJobType(type.m_uTypeId))
            continue;
        const f32 divisor = type.m_uTypeId >= 1 && type.m_uTypeId <= 3
                                ? (f32)m_pDynamicParams->GetAdditionalWorkers(type.m_uTypeId)
                                : kJobWideDivisor;
        u32 extra = 0;
        // The upper bound is the largest f32 below 2^32, so the cast to u32 stays in range. A
        // divisor of zero skips the division and is reported once per component, not on every
        // call.
        if (divisor > 0.0f)
            extra = (u32)stoWholeNumber(delta / divisor, 0.0f, 4294967040.0f);
        else if (!m_bReportedZeroDivisor)
        {
            m_bReportedZeroDivisor = true;
            OX_WARNING(kstoRecordModule,
                       "stoCoGemTourismJobProvider::ApplyDynamicParameters : no additional worker count for type %u: "
                       "no extra job",
                       type.m_uTypeId);
        }
        // The sum is held at the largest u32 instead of wrapping: an extra of 4294967040 with 300
        // base jobs would pass the limit and gives 0xFFFFFFFF.
        const u32 maximum = extra > 0xFFFFFFFFu - type.m_uMaxJobs ? 0xFFFFFFFFu : extra + type.m_uMaxJobs;
        stoTouristManager* manager = stoTouristManager::s_FindInstance();
        // With 7 at work and a new maximum of 5, two are laid off. The fallback to RemoveWorker
        // lowers the count by itself, so the loop still ends when there is no manager or it
        // refuses.
        while (FindJobType(type.m_uTypeId)->m_uCurrentJobs > maximum)
        {
            // Laid off through the tourism set, which gives the barrack place back.
            if (!manager || !manager->RemoveOneWorker(type.m_uTypeId, this))
                RemoveWorker(type.m_uTypeId);
            m_bWorkersRemoved = true;
        }
        FindJobType(type.m_uTypeId)->m_uMaxWorkers = maximum;
    }
    m_bApplying = false;
}

// Must run before the ratios are updated, since both updates do nothing while the flag is false.
// Without an entity, prototype or tag container the flag ends up false.
void stoCoGemTourismJobProvider::CheckLayerModifier()
{
    m_bIsLayerModifier = false;
    const ceEntity* entity = GetEntity();
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const ctTagContainer* tags = prototype ? prototype->GetTagContainer() : nullptr;
    m_bIsLayerModifier = tags && tags->HasTag("CivicService");
}

// Jobs weigh as much as their type number, so higher types count for more. With type 1 filled 4 of
// 4 and type 3 filled 0 of 2, the ratio is 4 / (4 + 6) = 0.4, though four of six places are taken.
// A building that offers no jobs gets 0, not the -1 the fields start with.
f32 stoCoGemTourismJobProvider::ComputeStaffingRatio() const
{
    f32 worked = 0.0f;
    f32 offered = 0.0f;
    for (const stoGemTourismJob& job : m_vJobs)
    {
        worked += (f32)(job.m_uTypeId * job.m_uCurrentJobs);
        offered += (f32)(job.m_uTypeId * job.m_uMaxWorkers);
    }
    return offered > 0.0f ? worked / offered : 0.0f;
}

void stoCoGemTourismJobProvider::UpdateStaffingRatio()
{
    if (!m_bIsLayerModifier)
        return;
    m_fStaffingRatio = ComputeStaffingRatio();
    m_bChanged = false;
}

// Uses the same formula as UpdateStaffingRatio but fills the copy meant for the data layers. The
// two copies can differ when only one of them has been updated.
void stoCoGemTourismJobProvider::UpdateLayerStaffingRatio()
{
    if (!m_bIsLayerModifier)
        return;
    m_fFilledJobShare = ComputeStaffingRatio();
    m_bChanged = false;
}

// For a building that is not civic service, out is left untouched, so the caller must give it a
// value beforehand.
void stoCoGemTourismJobProvider::GetLayerStaffingRatio(f32& out)
{
    if (!m_bIsLayerModifier)
        return;
    UpdateLayerStaffingRatio();
    if (m_fFilledJobShare != -1.0f)
        out = m_fFilledJobShare;
}

void stoCoGemTourismJobProvider::Refresh()
{
    if (ceEntity* entity = GetEntity())
        if (auto* activity =
                dynamic_cast<stoCoTouristActivity*>(entity->GetComponent(stoCoTouristActivity::E_COMPONENT_TYPE)))
            activity->UpdateCapacity();
    CheckLayerModifier();
    if (!m_bIsLayerModifier)
        return;
    // Both updates clear m_bChanged, so the old ratios are kept and the flag is set by comparing
    // afterwards. The first refresh of a civic-service building reports a change, because a
    // computed ratio is never -1.
    const f32 oldRatio = m_fStaffingRatio;
    const f32 oldLayerRatio = m_fFilledJobShare;
    UpdateStaffingRatio();
    UpdateLayerStaffingRatio();
    m_bChanged = oldRatio != m_fStaffingRatio || oldLayerRatio != m_fFilledJobShare;
}

// The saved list has no type marks; it is the records' workers one after another, so the counts
// alone divide it. Counts of 2 and 1 give the first two workers to the first record and the third
// to the second.
void stoCoGemTourismJobProvider::HandOutLoadedWorkers()
{
    size_t next = 0;
    for (stoGemTourismJob& job : m_vJobs)
    {
        job.m_vpWorkers.clear();
        // A null reference uses up its place without being listed, which keeps the workers after
        // it in line with their own jobs.
        for (u32 i = 0; i < job.m_uCurrentJobs && next < m_vpLoadedWorkers.size(); ++i)
            if (ceComponent* worker = m_vpLoadedWorkers[next++])
                job.m_vpWorkers.push_back(worker);
    }
    if (next < m_vpLoadedWorkers.size())
        OX_ERROR(kstoRecordModule, "stoCoGemTourismJobProvider::PostLoad : %u saved workers have no job",
                 (u32)(m_vpLoadedWorkers.size() - next));
    // Emptied so that a second PostLoad doesn't hand the same workers out again.
    m_vpLoadedWorkers.clear();
}

void stoCoGemTourismJobProvider::PostLoad(cbSave*)
{
    if (!m_vpLoadedWorkers.empty())
        HandOutLoadedWorkers();
    // Comes after the workers are back in their jobs, since the activity recomputes its capacity
    // in here.
    Refresh();
}

void stoCoGemTourismJobProvider::OnMessage(s32, const cmeMessage& message)
{
    const s32 type = message.GetType();
    if (type == kJobMessageBuilt)
    {
        ceEntity* entity = GetEntity();
        const auto* state = entity ? static_cast<const scnCoConstructionState*>(
                                         entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE))
                                   : nullptr;
        // A built message counts only once the construction state is normal; in any other state,
        // or without that component, it is ignored.
        if (state && state->GetState() == scnEConstructionState_NORMAL)
        {
            StaffAutomatically();
            CheckLayerModifier();
        }
    }
    else if (type == kJobMessageBarrackWorks)
        StaffAutomatically();
    else if (type == kJobMessageLuaInfo)
    {
        lua_State* L = message.GetParam<lua_State*>(0);
        if (!L || !lua_istable(L, -1))
            return;
        // Absolute indices are taken at each level because every new table moves the top of the
        // stack.
        const s32 parent = lua_gettop(L);
        lua_newtable(L);
        const s32 table = lua_gettop(L);
        lua_newtable(L);
        const s32 jobs = lua_gettop(L);
        // At most four records go into "Jobs", while the totals below cover all of them.
        for (size_t i = 0; i < m_vJobs.size() && i < E_WORKER_TYPES; ++i)
        {
            lua_newtable(L);
            const s32 entry = lua_gettop(L);
            SetLuaUnsigned(L, entry, "Current", m_vJobs[i].m_uCurrentJobs);
            SetLuaUnsigned(L, entry, "Max", m_vJobs[i].m_uMaxWorkers);
            SetLuaUnsigned(L, entry, "Type", m_vJobs[i].m_uTypeId);
            // Lua arrays start at 1, so record 0 becomes Jobs[1]. The call also pops the entry,
            // leaving the jobs table on top for the next round.
            lua_rawseti(L, jobs, (s32)i + 1);
        }
        lua_setfield(L, table, "Jobs");
        SetLuaUnsigned(L, table, "Current", m_uCurrentJobs);
        SetLuaUnsigned(L, table, "Max", m_uMaxJobs);
        lua_pushboolean(L, m_bIsLayerModifier ? 1 : 0);
        lua_setfield(L, table, "IsLayerModifier");
        // Pops the finished table, so the caller finds its own table on top again.
        lua_setfield(L, parent, "GemJobProvider");
    }
}

// One path both reads and writes, and the order of the blocks is the layout of the chunk. A
// version 2 chunk holds just the totals and the jobs; version 3 puts the worker list before them,
// and versions 4 and 5 put hiring flags before that.
bool stoCoGemTourismJobProvider::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoGemTourismJobProvider::Serialize");
    const bool loading = io.IsLoading();
    if (loading && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    const u16 version = io.GetVersion();
    // The flags of types 2 to 4 stand ahead of type 1's. A version 4 chunk carries type 1's alone,
    // and the other three then keep the values they had.
    if (version >= 5)
        stoFieldBlock().Flag(m_abAutoStaffed[1]).Flag(m_abAutoStaffed[2]).Flag(m_abAutoStaffed[3]).Transfer(io);
    if (version >= 4)
        stoFieldBlock().Flag(m_abAutoStaffed[0]).Transfer(io);
    if (version >= 3)
    {
        oxVector<ceComponent*> written;
        if (!loading)
            for (const stoGemTourismJob& job : m_vJobs)
                written.insert(written.end(), job.m_vpWorkers.begin(), job.m_vpWorkers.end());
        // Loading fills the member, not a local list, because the references are completed after
        // this function has returned. The list must not be altered before PostLoad.
        oxVector<ceComponent*>& list = loading ? m_vpLoadedWorkers : written;
        // The references are fixed up in place later.
        io.Entries(list, 4, "workers", stoChunkIO::ListDamage::E_LEAVE, nullptr,
                   [&](ceComponent*& worker) { return io.Reference(save, worker, (u32)kJobReferenceTag); });
    }
    if (loading)
    {
        m_vJobs.clear();
        // A chunk without a worker list must not leave one from an earlier load behind, or
        // PostLoad would give those workers to the new records.
        if (version < 3)
            m_vpLoadedWorkers.clear();
    }
    if (version >= 2)
        stoFieldBlock().Add(m_uCurrentJobs).Add(m_uMaxJobs).Transfer(io);
    if (version >= 1)
        io.Entries(m_vJobs, kJobRecordChunkBytes, "jobs", stoChunkIO::ListDamage::E_TRIM, "holds a damaged job",
                   [&](stoGemTourismJob& job) { return job.Serialize(stream); });
    // The checks wait until both the totals and the records are in, as they compare one with the
    // other. Version 3 meets both conditions and is checked before and after the trim.
    if (loading && io.IsOk())
    {
        if (version >= 3)
            CheckCounters("stoCoGemTourismJobProvider::Serialize");
        if (version <= 3)
            UpdateJobsCounters();
    }
    return io.IsOk();
}
