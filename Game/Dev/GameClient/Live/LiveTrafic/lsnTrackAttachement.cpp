/*
 * Runs the live traffic of one track: it links the track to its neighbours, works out how many
 * participants it should hold and spawns them over time. s_Create ties an attachment to its track
 * and makes s_Destroy the deleter of the shared pointer. From then on Update drives it: Tick waits
 * for a timer and then lets in one pending behaviour or calls Fill, and PurgeFinished removes the
 * dead. Fill chooses between the track's own lane slots and the sampling set. CreateBehaviour
 * returns null here, so Fill adds nothing with this class alone.
 */
#include "lsnTrackAttachement.h"

#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnBehaviour.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnPathInfo.h"
#include "lsnTraficSampler.h"
#include "lsnTraficSampling.h"
#include "oxLog.h"
#include "oxMem.h"
#include "smtMetaLane.h"
#include "sltTrackLiveParams.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stPath.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackParams.h"

namespace
{
const char* const kAttachementModule = "LIVE";
constexpr u32 kAttachementPool = 10;
// The component type of a bus line's live route component.
constexpr s32 kLiveRouteComponent = 57;

const strTrackParams* ParamsOf(const strTrackBase* track)
{
    const strPsTrack* prototype = track ? track->GetFirstSectionPrototype() : nullptr;
    return prototype ? prototype->GetParams() : nullptr;
}

// A track without a prototype or parameters counts as BASE, so it passes neither as traffic nor as
// a connection.
strETrackClassType ClassOf(const strTrackBase* track)
{
    const strTrackParams* params = ParamsOf(track);
    return params ? params->GetClassType() : strETrackClassType_BASE;
}

// The track's ends in its traffic direction: entry first.
void TrafficEnds(const strTrackBase* track, strJunctionBase* ends[2])
{
    ends[0] = track->GetJunction(0);
    ends[1] = track->GetJunction(1);
    // Only a reverted track swaps its ends; one open in both directions keeps the order of its
    // junctions. The track must not be null.
    if (track->GetOrientation() == strETrackOrientation_REVERT)
        std::swap(ends[0], ends[1]);
}

// Pedestrians and skiers are cast as pedestrians, and all other kinds as vehicles.
lsnEActorClass ActorClassOf(stETrafficBehaviour kind)
{
    return kind == stETrafficBehaviour_PEDESTRIAN || kind == stETrafficBehaviour_SKI ? lsnEActorClass_PEDESTRIAN
                                                                                     : lsnEActorClass_VEHICLE;
}

// Destructions queued while one runs; the outermost s_Destroy works through them.
std::vector<lsnTrackAttachement*>& DestroyQueue()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::vector<lsnTrackAttachement*> queue;
    return queue;
}
// True while the outermost s_Destroy works; calls made meanwhile only add to the queue.
bool g_bDestroying = false;

// The attachments made through s_Create and not yet deleted, in creation order.
std::vector<lsnTrackAttachement*>& LiveAttachements()
{
    // The pointers do not own anything. The destructor takes its own entry out, so the list does
    // not keep a deleted attachment.
    static std::vector<lsnTrackAttachement*> list;
    return list;
}

// The track belongs to the metatrack when both have the same owner and the track's lane prototype
// appears among the entries of one of the metatrack's lanes. The prototype alone is not enough.
// The metatrack must not be null, which the caller checks.
bool RunsOn(const strTrackBase* track, const smtMetaTrack* metaTrack)
{
    const strPsTrack* prototype = track ? track->GetFirstSectionPrototype() : nullptr;
    const smtPsMetaLane* lane = prototype ? prototype->GetMetaLane() : nullptr;
    if (!lane || track->GetOwner() != metaTrack->GetOwner())
        return false;
    for (u32 i = 0; i < metaTrack->GetLaneCount(); ++i)
        for (const smtMetaLane::Entry& entry : metaTrack->GetLane(i)->GetEntries())
            if (entry.m_pPrototype == lane)
                return true;
    return false;
}
} // namespace

// Counts the s_Destroy calls since the outermost one began, not the depth of the stack; it returns
// to 0 when the queue is empty.
u32 lsnTrackAttachement::ms_uDestroyDepth = 0;
u32 lsnTrackAttachement::ms_uTrackSpawned = 0;
u32 lsnTrackAttachement::ms_uSampledSpawned = 0;

lsnTrackAttachement::lsnTrackAttachement()
{
    m_avNeighbours[0].reserve(2);
    m_avNeighbours[1].reserve(2);
}

lsnTrackAttachement::~lsnTrackAttachement()
{
    std::vector<lsnTrackAttachement*>& list = LiveAttachements();
    // An attachment whose Create failed was never listed, and the erase then removes nothing.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Walks in creation order, so the oldest attachment wins when several match.
lsnTrackAttachement* lsnTrackAttachement::s_FindOnMetaTrack(const smtMetaTrack* metaTrack)
{
    if (!metaTrack)
        return nullptr;
    for (lsnTrackAttachement* attachement : LiveAttachements())
        if (RunsOn(attachement->m_pTrack, metaTrack))
            return attachement;
    return nullptr;
}

// Takes over the instance passed in, or makes a plain one when given null. On failure that
// instance is destroyed, so the caller must not use it again.
lsnTrackAttachementPtr lsnTrackAttachement::s_Create(strTrackBase* track, lsnTrackAttachement* instance)
{
    if (!instance)
        instance = OX_NEW(kAttachementPool) lsnTrackAttachement();
    if (!instance)
        return lsnTrackAttachementPtr();
    if (!instance->Create(track))
    {
        s_Destroy(instance);
        return lsnTrackAttachementPtr();
    }
    lsnTrackAttachementPtr held(instance, &lsnTrackAttachement::s_Destroy);
    instance->m_ptrSelf = held;
    // The track keeps only a weak reference and does not hold its attachment alive. This comes
    // after Create has gathered the neighbours, so attachments made earlier find this one only
    // when they next run ResetAttachements.
    track->SetLiveAttachement(std::weak_ptr<void>(held));
    LiveAttachements().push_back(instance);
    return held;
}

// Deletes through a queue instead of by recursion. When deleting A releases B, the nested call
// queues B and returns, and the outer loop deletes B once A is gone.
void lsnTrackAttachement::s_Destroy(lsnTrackAttachement* attachement)
{
    if (!attachement)
        return;
    ++ms_uDestroyDepth;
    OX_ASSERT_TEXT(ms_uDestroyDepth <= s_uMaxDestroyDepth, kAttachementModule, "( s_uDestroyDepth <= 10 )",
                   "[lsnTrackAttachement] s_Destroy : recursive destruction is going wild!");
    DestroyQueue().push_back(attachement);
    if (g_bDestroying)
        return;
    g_bDestroying = true;
    while (!DestroyQueue().empty())
    {
        lsnTrackAttachement* next = DestroyQueue().back();
        // Taken off the queue before any teardown, because the steps below may push further
        // attachments onto it.
        DestroyQueue().pop_back();
        if (next->GetInternalState() == EState_STAGE2)
            next->Shutdown();
        // The state is read again after Shutdown, so an attachment that has come down to STAGE1
        // goes through both steps, while one already there gets Destroy alone.
        if (next->GetInternalState() == EState_STAGE1)
            next->Destroy();
        // Its members may release further attachments: they join the queue.
        OX_DELETE(next);
    }
    g_bDestroying = false;
    ms_uDestroyDepth = 0;
}

// Init runs last, when the track and its neighbours are known. A false result makes s_Create
// destroy the instance.
bool lsnTrackAttachement::Create(strTrackBase* track)
{
    OX_ASSERT_TEXT(nullptr != track, kAttachementModule, "( NULL != _pTrack )", "[lsnTrackAttachement] NULL pointer.");
    if (!track)
        return false;
    m_pTrack = track;
    oxString failure;
    if (!ResetAttachements(&failure))
    {
        OX_ERROR(kAttachementModule, "[lsnTrackAttachement] [EXCEPTION] %s", failure.c_str());
        return false;
    }
    return Init();
}

const mmTransform* lsnTrackAttachement::GetSpawnPlacement() const { return nullptr; }

bool lsnTrackAttachement::IsSpawnBlocked() const { return false; }

// Gathers the neighbours afresh, drops expired references and marks the track fillable when its
// parameters enable traffic. The result is the flag itself, so one set earlier counts as well.
bool lsnTrackAttachement::Reset()
{
    ResetAttachements();
    PurgeReferences();
    const strTrackParams* params = ParamsOf(m_pTrack);
    if (params && params->IsTrafficEnabled())
        m_uFlags |= E_FLAG_FILLABLE;
    return (m_uFlags & E_FLAG_FILLABLE) != 0;
}

bool lsnTrackAttachement::AcceptsBehaviour() const { return true; }

bool lsnTrackAttachement::RegisterBehaviour(const lsnBehaviourPtr& behaviour)
{
    OX_ASSERT_TEXT(behaviour != nullptr, kAttachementModule, "( ptrBehaviour )", "[lsnTrackAttachement] Corruption!");
    return false;
}

bool lsnTrackAttachement::HasReferences() const { return !m_lReferences.empty(); }

void lsnTrackAttachement::DropReference(const lsnBehaviourPtr& behaviour)
{
    m_lReferences.remove_if([&](const std::weak_ptr<lsnBehaviour>& reference) {
        // Neither ordered before the other means that both share the same control block. This also
        // works for a reference that has expired, which lock() could no longer identify.
        return !reference.owner_before(behaviour) && !behaviour.owner_before(reference);
    });
}

// Moves a behaviour from this track's list to the target's. It returns false and changes neither
// list when the behaviour is not running here.
bool lsnTrackAttachement::HandOver(const lsnBehaviourPtr& behaviour, const lsnTrackAttachementPtr& target)
{
    OX_ASSERT_TEXT(behaviour != nullptr, kAttachementModule, "( _ptrBehaviour )", "[lsnTrackAttachement] Corruption!");
    OX_ASSERT_TEXT(target != nullptr, kAttachementModule, "( _ptrAttachement )", "[lsnTrackAttachement] Corruption!");
    if (!behaviour || !target)
        return false;
    auto it = std::find(m_vBehaviours.begin(), m_vBehaviours.end(), behaviour);
    if (it == m_vBehaviours.end())
        return false;
    // The copy keeps the behaviour alive across the erase, even when the argument refers to the
    // very element being erased.
    const lsnBehaviourPtr moved = *it;
    m_vBehaviours.erase(it);
    target->AddBehaviour(moved);
    return true;
}

u32 lsnTrackAttachement::PurgeReferences()
{
    const size_t before = m_lReferences.size();
    m_lReferences.remove_if([](const std::weak_ptr<lsnBehaviour>& reference) { return reference.expired(); });
    return (u32)(before - m_lReferences.size());
}

// Reports a track of another class; the callers here ignore the result and carry on.
bool lsnTrackAttachement::CheckTrafficClass() const
{
    const bool traffic = ClassOf(m_pTrack) == strETrackClassType_TRAFFIC;
    OX_ASSERT_TEXT(traffic, kAttachementModule,
                   "( strETrackClassType_TRAFFIC == m_pTrack->GetPrototype()->GetParams()->GetTrackClassType() )",
                   "corruption.");
    return traffic;
}

// Spawns a participant for a given path and puts it in the pending queue. It enters the track
// later through Tick, one behaviour per fill period.
lsnBehaviourPtr lsnTrackAttachement::Resample(const lsnPathInfoPtr& pathInfo)
{
    if (!pathInfo)
    {
        OX_ERROR(kAttachementModule, "[lsnTrackAttachement] Resample : path info is NULL.");
        return lsnBehaviourPtr();
    }
    CheckTrafficClass();
    const lsnActorPtr actor = SpawnFromTrack(m_pTrack, pathInfo.get());
    lsnBehaviourPtr behaviour = CreateBehaviour(actor, pathInfo);
    if (!behaviour)
        return behaviour;
    // The factory may have put the behaviour on the track: it waits in the queue instead. Only
    // that entry leaves the list, never a behaviour already running there.
    if (!m_vBehaviours.empty() && m_vBehaviours.back() == behaviour)
        m_vBehaviours.pop_back();
    m_vPending.push_back(behaviour);
    // The behaviour gets its own copy, so later changes to the caller's path info do not reach it.
    behaviour->SetPathInfo(lsnPathInfo::s_Create(*pathInfo));
    return behaviour;
}

bool lsnTrackAttachement::CanFill() const { return true; }

bool lsnTrackAttachement::IsDeadEnd() const
{
    // A junction lists this track too, so more than one track is needed for the way to go on. A
    // missing end also makes a dead end.
    return !(m_vEnds[0] && m_vEnds[1] && m_vEnds[0]->GetTrackCount() > 1 && m_vEnds[1]->GetTrackCount() > 1);
}

// Gives the number of participants wanted and, in autofill, the part of it that comes from the
// track's own lane slots; the rest is left to the sampling set. Both stay 0 without a sampler,
// without a track or for a kind out of range.
void lsnTrackAttachement::ComputeCapacity(f32& capacity, f32& autofill) const
{
    capacity = 0.0f;
    autofill = 0.0f;
    CheckTrafficClass();
    const lsnTraficSampler* sampler = lsnTraficSampler::s_HasInstance() ? lsnTraficSampler::s_GetInstance() : nullptr;
    if (!sampler || !m_pTrack || (u32)m_eBehaviour >= stETrafficBehaviour_COUNT)
        return;
    const lsnTraficSampling* set = m_ptrSampling.get();
    if (m_eBehaviour == stETrafficBehaviour_PEDESTRIAN)
    {
        // Pedestrians come from the sampling set alone: autofill stays 0, and without a set so
        // does the capacity.
        if (set)
            capacity = set->GetShare(m_eBehaviour) * (set->GetTotal() * sampler->GetSampling(m_eBehaviour));
        return;
    }
    // A lane factor of 2 or more gives full weight, and a factor of 1 gives half.
    const f32 w = std::min(0.5f * m_pTrack->GetLaneFactor(), 1.0f);
    const f32 unit = m_eBehaviour == stETrafficBehaviour_VEHICLE ? 10.0f : 20.0f;
    // One vehicle per 10 units of length, or one per 20 for other kinds, before weighting. A
    // vehicle track of length 200 with lane factor 1 and sampler capacity 1 gives 200 / 10 * 0.5 =
    // 10.
    const f32 base = m_pTrack->GetLength() / unit * w * sampler->GetCapacity(m_eBehaviour);
    if (!set)
    {
        // With no set to draw from, everything has to come from the lane slots.
        capacity = base;
        autofill = base;
        return;
    }
    // Continuing with a base of 10: share 0.5, gem 8 and sampling 1 give 4, and a percentage of
    // 0.3 adds 3, so 7 are sampled. The capacity stays 10 and autofill is 3.
    const f32 sampled = set->GetShare(m_eBehaviour) * (set->GetGem() * sampler->GetSampling(m_eBehaviour)) +
                        base * sampler->GetPercentageSampling();
    // Taking the larger value keeps autofill from going negative: when sampling asks for more than
    // the base, it gets the whole capacity and autofill is 0.
    capacity = std::max(base, sampled);
    autofill = capacity - sampled;
}

boost::shared_ptr<lsnTraficSampling> lsnTrackAttachement::GetSamplingSet() const { return m_ptrSampling; }

void lsnTrackAttachement::ClearBehaviours() { m_vBehaviours.clear(); }

void lsnTrackAttachement::Idle() {}

// The force flag keeps an attachment that cannot fill running, so that pending behaviours still
// enter and dead ones are still removed; Fill tests CanFill again for itself.
void lsnTrackAttachement::Update(const cglTimeDesc& time)
{
    if (CanFill() || (m_uFlags & E_FLAG_FORCE_UPDATE))
    {
        Tick(time);
        PurgeFinished();
    }
}

void lsnTrackAttachement::Tick(const cglTimeDesc& time)
{
    // Pending behaviours are served even on a track that is suspended or not fillable. With
    // nothing to do, the timer stands still.
    if (m_vPending.empty() && (!(m_uFlags & E_FLAG_FILLABLE) || (m_uFlags & E_FLAG_SUSPENDED)))
        return;
    m_fTimer -= time.m_fRasterDelta[0];
    if (m_fTimer > 0.0f)
        return;
    // Restarted before the activity test, so an inactive track waits a full period before it is
    // asked again. Time overrun is not carried over.
    m_fTimer = GetFillPeriod();
    if (!IsActive())
        return;
    if (m_vPending.empty())
    {
        Fill();
        return;
    }
    // Copied before the erase, which destroys the queue's own pointer. Pending behaviours go
    // before Fill, and only one enters per period.
    const lsnBehaviourPtr entering = m_vPending.front();
    m_vPending.erase(m_vPending.begin());
    AddBehaviour(entering);
}

f32 lsnTrackAttachement::GetFillPeriod() const { return 1.0f; }

bool lsnTrackAttachement::IsActive() const { return true; }

// Tries to add at most one participant per call, so a track reaches its capacity over several
// periods.
void lsnTrackAttachement::Fill()
{
    if (!CanFill() || IsDeadEnd())
        return;
    CheckTrafficClass();
    f32 capacity = 0.0f;
    f32 autofill = 0.0f;
    ComputeCapacity(capacity, autofill);
    // A capacity of 2.4 makes room for 3. The test below is written as a negation so that a NaN
    // capacity is turned back as well.
    const f32 room = std::ceil(capacity);
    // No room at all returns before the draw: a bound of ceil(capacity) - 1 would be negative.
    if (!(room >= 1.0f) || (f32)m_vBehaviours.size() >= room || !lmdLiveRandom::s_HasInstance())
        return;
    // One draw picks the source in proportion: with room 10 and autofill 3, r runs from 0 to 9,
    // and 0, 1 and 2 lead to the lane slots.
    const u32 r = lmdLiveRandom::s_GetInstance()->RandomInt((u32)room);
    lsnPathInfoPtr pathInfo;
    lsnActorPtr actor;
    if ((f32)r < std::ceil(autofill))
        actor = SpawnAutofill(m_pTrack, pathInfo);
    else
        actor = SpawnSampled(boost::shared_ptr<lsnTraficSampling>(m_ptrSampling));
    if (!actor)
        return;
    // A sampled actor comes without path info, so its behaviour is given null.
    if (lsnBehaviourPtr behaviour = CreateBehaviour(actor, pathInfo))
        behaviour->SetPathInfo(pathInfo);
}

// Builds a query from the slot's vehicle and culture, such as "/type==Car;/culture==X", and puts
// the actor at the start of the track. It gives null when the pool is full or the slot names no
// vehicle.
lsnActorPtr lsnTrackAttachement::SpawnFromTrack(strTrackBase* track, const strTrackSlotParams* params)
{
    lsnDBPrototype* database = lsnDBPrototype::s_HasInstance() ? lsnDBPrototype::s_GetInstance() : nullptr;
    if (!track || !database || database->IsPoolFull() || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    // Without parameters a random lane slot is used. SpawnAutofill passes the slot it has drawn,
    // so that the actor and its path info come from the same one.
    if (!params)
    {
        const u32 count = track->GetLaneSlotCount();
        if (count == 0 || !lmdLiveRandom::s_HasInstance())
            return lsnActorPtr();
        params = track->GetLaneSlot(lmdLiveRandom::s_GetInstance()->RandomInt(count));
    }
    const oxString* vehicle = params ? params->Find("vehicle") : nullptr;
    if (!vehicle || vehicle->IsEmpty())
        return lsnActorPtr();
    oxString query("/type==");
    query += vehicle->c_str();
    if (const oxString* given = params->Find("culture"); given && !given->IsEmpty())
    {
        // Works on a copy, because ApplyCasting is handed a string it may change and the slot's
        // own parameters must stay as they are.
        oxString culture(*given);
        if (lsnTraficSampler::s_HasInstance())
            lsnTraficSampler::s_GetInstance()->ApplyCasting(culture);
        query += ";/culture==";
        query += culture.c_str();
    }
    lsnActorPtr actor = lsnFactory::s_GetInstance()->AcquireOrSpawnByName(query.c_str(), ActorClassOf(m_eBehaviour));
    if (!actor)
        return actor;
    P3f start(0.0f, 0.0f, 0.0f);
    P3f direction(1.0f, 0.0f, 0.0f);
    track->ComputePosition(0.0f, &start, &direction, true);
    actor->SetPosition(start);
    ++ms_uTrackSpawned;
    return actor;
}

// Draws one of the track's lane slots and casts from it. The path info is set only when an actor
// was obtained.
lsnActorPtr lsnTrackAttachement::SpawnAutofill(strTrackBase* track, lsnPathInfoPtr& pathInfo)
{
    const u32 count = track ? track->GetLaneSlotCount() : 0;
    if (count == 0 || !lmdLiveRandom::s_HasInstance())
        return lsnActorPtr();
    const strTrackSlotParams* params = track->GetLaneSlot(lmdLiveRandom::s_GetInstance()->RandomInt(count));
    if (!params)
        return lsnActorPtr();
    // A bus line's route runs its own vehicles: its slots spawn nothing here.
    if (params->m_spPath && params->m_spPath->IsValid())
    {
        // The line is recognised by the first node of the slot's path: its metatrack's owner must
        // have an entity with the live route component. A gap anywhere in that chain makes the
        // slot an ordinary one.
        const oxVector<stPathNode2>& nodes = lsnPathInfo::s_GetNodes(*params->m_spPath);
        const smtMetaTrack* first = nodes.empty() ? nullptr : nodes[0].m_pMetaTrack;
        const stConnectorBase* owner = first ? first->GetOwner() : nullptr;
        const ceEntity* entity = owner ? owner->GetEntity() : nullptr;
        if (entity && entity->GetComponent(kLiveRouteComponent))
            return lsnActorPtr();
    }
    lsnActorPtr actor = SpawnFromTrack(track, params);
    if (actor)
        pathInfo = lsnPathInfo::s_Create(*params);
    return actor;
}

// Picks a sample and uses its query for this attachment's kind. The kind indexes the query table,
// hence the range check. Unlike SpawnFromTrack, it does not position the actor.
lsnActorPtr lsnTrackAttachement::SpawnSampled(const boost::shared_ptr<lsnTraficSampling>& sampling)
{
    const lsnTraficSample* sample = sampling ? sampling->PickSample() : nullptr;
    if (!sample || !sample->m_pReferenceSample || (u32)m_eBehaviour >= stETrafficBehaviour_COUNT)
        return lsnActorPtr();
    const oxFixedString& query = sample->m_pReferenceSample->m_afsQueries[m_eBehaviour];
    if (query.IsEmpty() || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    lsnActorPtr actor = lsnFactory::s_GetInstance()->AcquireOrSpawnByName(query.c_str(), ActorClassOf(m_eBehaviour));
    if (actor)
        ++ms_uSampledSpawned;
    return actor;
}

lsnBehaviourPtr lsnTrackAttachement::CreateBehaviour(const lsnActorPtr&, const lsnPathInfoPtr&)
{
    return lsnBehaviourPtr();
}

void lsnTrackAttachement::AddBehaviour(const lsnBehaviourPtr& behaviour)
{
    if (behaviour)
        m_vBehaviours.push_back(behaviour);
}

void lsnTrackAttachement::PurgeFinished()
{
    for (size_t i = 0; i < m_vBehaviours.size();)
    {
        // The index advances only when nothing was erased, so the behaviour that slides into the
        // gap is looked at too. Each behaviour is asked once per pass.
        if (m_vBehaviours[i]->DeferFrameUpdate() == lsnSaynete::EState_DEAD)
            m_vBehaviours.erase(m_vBehaviours.begin() + (std::ptrdiff_t)i);
        else
            ++i;
    }
}

// Rebuilds the list of attachments that lead into this track (0) and out of it (1). Only a null
// entry in a junction makes it fail; the lists gathered up to that point remain.
bool lsnTrackAttachement::ResetAttachements(oxString* failure)
{
    OX_ASSERT_TEXT(nullptr != m_pTrack, kAttachementModule, "( NULL != m_pTrack )",
                   "[lsnTrackAttachement] NULL pointer.");
    if (!m_pTrack)
        return true;
    TrafficEnds(m_pTrack, m_vEnds);
    const strTrackParams* own = ParamsOf(m_pTrack);
    const bool ownConnection = ClassOf(m_pTrack) == strETrackClassType_CONNECTION;
    for (u32 direction = 0; direction < 2; ++direction)
    {
        std::vector<lsnTrackAttachementWeakPtr>& neighbours = m_avNeighbours[direction];
        neighbours.clear();
        neighbours.reserve(2);
        const strJunctionBase* end = m_vEnds[direction];
        if (!end)
            continue;
        const oxVector<strTrackBase*>& tracks = end->GetTracks();
        for (size_t i = 0; i < tracks.size(); ++i)
        {
            const strTrackBase* other = tracks[i];
            // An entry that names no track means the vector cannot be trusted: the walk stops.
            if (!other)
            {
                if (failure)
                    *failure = "ResetAttachements : Access violation while traversing a junction's track vector.";
                return false;
            }
            if (other == m_pTrack)
                continue;
            const strTrackParams* params = ParamsOf(other);
            // Only tracks with the same kind of traffic are linked, and missing parameters on
            // either side rule the link out.
            if (!own || !params || params->GetTrafficBehaviour() != own->GetTrafficBehaviour())
                continue;
            // Two connection tracks are not linked to each other.
            if (ownConnection && params->GetClassType() == strETrackClassType_CONNECTION)
                continue;
            // A track open in both directions can be entered and left at either end, so it needs
            // no direction check.
            if (other->GetOrientation() != strETrackOrientation_BOTH)
            {
                strJunctionBase* ends[2];
                TrafficEnds(other, ends);
                // At our entry the other must lead in (its exit here); at our exit, lead away.
                if (ends[direction == 0 ? 1 : 0] != end)
                    continue;
            }
            // Tracks whose attachment is gone are skipped. The cast back from void is valid
            // because s_Create stored a pointer of this same type, and keeping it weak stops
            // neighbours from holding each other alive.
            if (std::shared_ptr<void> attachement = other->GetLiveAttachement())
                neighbours.push_back(std::static_pointer_cast<lsnTrackAttachement>(attachement));
        }
    }
    return true;
}

strTrackBase* lsnTrackAttachement::GetTrack() const
{
    OX_ASSERT_TEXT(m_pTrack != nullptr, kAttachementModule, "( m_pTrack )", "[lsnTrackAttachement] NULL pointer!");
    return m_pTrack;
}

const std::vector<lsnTrackAttachementWeakPtr>& lsnTrackAttachement::GetNeighbours(u32 direction) const
{
    OX_ASSERT_TEXT(direction <= 2, kAttachementModule, "( _nDirection <= 2 )", "[lsnTrackAttachement] Corruption!");
    // Direction 2 passes the check but has no list of its own: it reads the exit end's.
    return m_avNeighbours[direction < 2 ? direction : 1];
}

namespace
{
// The left extent is the negative of this and the right extent the positive: a width of 8 spans -4
// to 4. Without a prototype both are 0.
f32 HalfWidthOf(const strTrackBase* track)
{
    const strPsTrack* prototype = track ? track->GetFirstSectionPrototype() : nullptr;
    return prototype ? 0.5f * prototype->GetLiveSettings().m_fWidth : 0.0f;
}
} // namespace

f32 lsnTrackAttachement::GetLeftExtent() const { return -HalfWidthOf(m_pTrack); }

f32 lsnTrackAttachement::GetRightExtent() const { return HalfWidthOf(m_pTrack); }

f32 lsnTrackAttachement::GetSpawnLength() const { return m_pTrack ? m_pTrack->GetLength() : 0.0f; }

void lsnTrackAttachement::UpdateBehaviour(lsnBehaviour&, f32) {}
