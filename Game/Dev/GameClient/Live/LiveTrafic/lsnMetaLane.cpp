/*
 * Keeps the traffic of one lane of a metatrack as a list of behaviours that are spawned, moved,
 * and passed on or dropped. Update reports the ambience, runs the spawn timer and then walks the
 * list from the front, giving each behaviour the last surviving entry before it as its leader, so
 * the list order decides who follows whom. Sorting by m_fDistance restores that order after
 * arrivals. The list shares ownership of its behaviours, while the metatrack and the binding are
 * plain pointers that the deleter from s_Wrap clears first. The defaults here (invisible, capacity
 * 0, no spawn) leave a lane idle unless a lane kind overrides them.
 */
#include "lsnMetaLane.h"

#include <algorithm>
#include <cmath>

#include "cglTimeDesc.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "lbLiveLinks.h"
#include "lmdAmbianceManager.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnBindingMeta.h"
#include "lsnBusSpawnController.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnLaneCamera.h"
#include "lsnMetaBehaviour_Metro.h"
#include "lsnMetaBehaviour_P.h"
#include "lsnMetaBehaviour_VTugging.h"
#include "lsnTraficSampling.h"
#include "lsnTraficSampler.h"
#include "oxLog.h"
#include "oxMem.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "smtTrafficPosition.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stPath.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
constexpr const char* kLaneModule = "LIVE";
constexpr u32 kLanePool = 10;
} // namespace

const std::string& lsnTransportBinding::GetParameter(const std::string& name) const
{
    // The result is a reference, so a missing name needs an empty string that outlives the call.
    static const std::string s_Empty;
    const auto found = m_Parameters.find(name);
    return found != m_Parameters.end() ? found->second : s_Empty;
}

bool lsnTransportBinding::HasPath() const { return m_spPath && m_spPath->GetPath(); }

stCoTransportRoute* lsnTransportBinding::GetRoute() const { return s_RouteOf(m_spPath.get()); }

// Walks from the path to its line, the line's owner and the owner's entity; a gap at any link, or
// an entity without the route component, gives null.
stCoTransportRoute* lsnTransportBinding::s_RouteOf(const stPathVector* path)
{
    const stPath* line = path ? path->GetPath() : nullptr;
    const stCoPath* owner = line ? line->GetOwner() : nullptr;
    const ceEntity* entity = owner ? owner->GetEntity() : nullptr;
    return entity ? dynamic_cast<stCoTransportRoute*>(entity->GetComponentExact(stCoTransportRoute::E_COMPONENT_TYPE))
                  : nullptr;
}

namespace
{
// A plain vehicle is handed over only to a lane below its capacity; any other behaviour, or one
// for a lane the binding does not hold, goes to the binding as it is.
bool HandOverAdmitted(const lsnBindingMeta& binding, const lsnMetaBehaviour& behaviour)
{
    if (behaviour.GetActorClass() != lsnEActorClass_VEHICLE || behaviour.m_oPosition.m_iLane < 0)
        return true;
    const lsnMetaLanePtr lane =
        binding.FindLane(behaviour.m_oPosition.m_pMetaTrack, (u32)behaviour.m_oPosition.m_iLane);
    return !lane || !lane->IsFull();
}
// A road vehicle (of that class) past the end of its lane of that length with a next metatrack,
// but on no junction piece and still on this metatrack: its move could not enter the next one (the
// metatrack found no lane or piece to it), and it would stand at the end for good.
// The five cache lines of a behaviour a vehicle's step reads (see the loop in UpdateBehaviours).
void PrefetchBehaviour(const lsnMetaBehaviour* behaviour)
{
    const char* start = reinterpret_cast<const char*>(behaviour);
    // A behaviour on a 16-byte boundary can begin up to 48 bytes into a cache line, and 48 + 272
    // bytes read = 320 = 5 * 64, hence five lines. A prefetch doesn't fault, so reaching past the
    // object's end does no harm.
    for (u32 line = 0; line < 5; ++line)
        __builtin_prefetch(start + 64 * line);
}

// The two cache lines of its actor that the step touches.
void PrefetchActor(const lsnMetaBehaviour* behaviour)
{
    if (const char* actor = reinterpret_cast<const char*>(behaviour->GetActor().get()))
        for (u32 line = 0; line < 2; ++line)
            __builtin_prefetch(actor + 64 * line);
}

bool IsStuckAtEnd(const lsnMetaBehaviour& behaviour, lsnEActorClass actorClass, f32 length)
{
    // A distance equal to the length is not past the end: on a lane of 100, a vehicle at 100 is
    // not stuck yet, one at 100.5 is if the other conditions hold.
    if (!(length < behaviour.m_fDistance) || !behaviour.m_oPosition.m_pNextMetaTrack ||
        behaviour.m_oPosition.m_pConnection)
        return false;
    return actorClass == lsnEActorClass_VEHICLE || actorClass == lsnEActorClass_VEHICLE_BUS ||
           actorClass == lsnEActorClass_VEHICLE_TUGGING;
}
} // namespace

lsnMetaLane::lsnMetaLane() { DrawSpawnPeriod(); }

lsnMetaLane::lsnMetaLane(u32 laneId, f32 laneWeight) : m_uLaneIndex(laneId), m_fLaneWeight(laneWeight)
{
    DrawSpawnPeriod();
}

// The controller is given this lane's plain pointer in SetTransportBindings, so it has to be told
// before the lane is gone. For a lane held through s_Wrap the list is already empty here.
lsnMetaLane::~lsnMetaLane()
{
    for (lsnMetaBehaviourPtr& behaviour : m_vBehaviours)
        behaviour.reset();
    m_vBehaviours.clear();
    if (lsnBusSpawnController* controller = lsnBusSpawnController::s_GetInstance())
        controller->Unregister(this);
}

void lsnMetaLane::DrawSpawnPeriod()
{
    const f32 u = lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomFloat(1.0f) : 0.0f;
    // The period lies between 1 and 4: a draw of 0.5 gives 2.5, and without the random generator
    // it is 1. It is drawn at construction and then reused for each restart of the timer, so lanes
    // created together don't all spawn at the same moment.
    m_fSpawnPeriod = u * 3.0f + 1.0f;
    m_fSpawnTimer = m_fSpawnPeriod;
}

namespace
{
void DeleteLane(lsnMetaLane* lane)
{
    if (!lane)
        return;
    // The behaviours are released while the lane is still a complete object, before its destructor
    // starts.
    lane->ClearBehaviours();
    OX_DELETE(lane);
}
} // namespace

lsnMetaLanePtr lsnMetaLane::s_Wrap(lsnMetaLane* lane)
{
    return lsnMetaLanePtr(lane, [](lsnMetaLane* held) {
        if (held)
        {
            // Cleared before the behaviours go, so that anything reading the lane during their
            // release finds no binding and no metatrack rather than ones that may already be
            // destroyed.
            held->m_pBinding = nullptr;
            held->m_pMetaTrack = nullptr;
        }
        DeleteLane(held);
    });
}

// Chooses the lane kind from the track's traffic behaviour. The result is empty when the lane has
// no track parameters or its traffic behaviour has no lane kind, so callers must test it.
lsnMetaLanePtr lsnMetaLane::s_Create(smtMetaTrack* metaTrack, u32 laneIndex, lsnBindingMeta* binding)
{
    OX_ASSERT_TEXT(metaTrack != nullptr, kLaneModule, "_pMetaTrack != NULL", "MetaTrack : Null pointer");
    OX_ASSERT_TEXT(!metaTrack || laneIndex < metaTrack->GetLaneCount(), kLaneModule,
                   "_uLaneIndex < _pMetaTrack->GetMetaLaneCount()", "Lane index out of bounds");
    const smtMetaLane* metaLane = metaTrack ? metaTrack->GetLane(laneIndex) : nullptr;
    const strTrackParams* params = metaLane ? metaLane->GetParams() : nullptr;
    if (!params)
        return lsnMetaLanePtr();
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    // The value (u32)-1 stands for an unknown "metro" vehicle type; no lane is then taken as a
    // metro track.
    const u32 metro = tracks ? tracks->GetVehicleTypeId("metro", false) : (u32)-1;
    const bool metroTrack = metro != (u32)-1 && params->HasVehicle(metro);
    lsnMetaLane* lane = nullptr;
    switch (params->GetTrafficBehaviour())
    {
    case stETrafficBehaviour_VEHICLE:
        lane = metroTrack ? static_cast<lsnMetaLane*>(OX_NEW(kLanePool) lsnMetaLane_Metro())
                          : static_cast<lsnMetaLane*>(OX_NEW(kLanePool) lsnMetaLane_V());
        break;
    case stETrafficBehaviour_PEDESTRIAN:
        lane = OX_NEW(kLanePool) lsnMetaLane_P();
        break;
    case stETrafficBehaviour_SKI:
        lane = OX_NEW(kLanePool) lsnMetaLane_S();
        break;
    case stETrafficBehaviour_CONVEYOR:
        lane = OX_NEW(kLanePool) lsnMetaLane_C();
        break;
    default:
        return lsnMetaLanePtr();
    }
    // From here the shared pointer owns the lane, and the plain pointer only serves to fill in the
    // fields.
    lsnMetaLanePtr held = s_Wrap(lane);
    lane->m_pMetaTrack = metaTrack;
    lane->m_uLaneIndex = laneIndex;
    lane->m_pBinding = binding;
    lane->m_bMetroTrack = metroTrack;
    // The weight is the length of the metalane, replacing whatever the constructor set.
    lane->m_fLaneWeight = metaLane->GetLength();
    if (auto* ski = dynamic_cast<lsnMetaLane_S*>(lane))
        ski->ComputeSlope();
    return held;
}

void lsnMetaLane::AddBehaviour(const lsnMetaBehaviourPtr& behaviour)
{
    if (!behaviour)
        return;
    const lsnActorPtr& actor = behaviour->GetActor();
    const lsnPrototypePtr* prototype = actor ? &actor->GetPrototype() : nullptr;
    // The prototype key decides, not the actor class. Without the prototype database the count is
    // taken as 0, so a "cabin" vehicle is turned away; the caller isn't told and has to look at
    // the behaviour's lane if it matters.
    if (prototype && *prototype && (*prototype)->GetKey().find("cabin") != std::string::npos)
    {
        const u32 available =
            lsnDBPrototype::s_HasInstance() ? lsnDBPrototype::s_GetInstance()->GetAvailableActorCount() : 0u;
        if (available < 2)
            return;
    }
    // The tug goes into the list before its follower, so that the update pass moves it first and
    // the follower can work from the tug's distance of the same frame.
    AttachBehaviour(behaviour);
    lsnMetaBehaviourPtr follower = CreateFollower(behaviour);
    if (!follower)
        return;
    // Placed before it is attached, so the trailer enters the list with its distance already set.
    if (follower->GetActorClass() == lsnEActorClass_VEHICLE_TUGGING)
        static_cast<lsnMetaBehaviour_VTugging*>(follower.get())->PlaceBehindTug();
    AttachBehaviour(follower);
}

void lsnMetaLane::AttachBehaviour(const lsnMetaBehaviourPtr& behaviour)
{
    if (!behaviour)
        return;
    m_vBehaviours.push_back(behaviour);
    // SetLane runs once the behaviour is in the list. Nothing is sorted here; callers that need
    // the order restored do it afterwards.
    behaviour->SetLane(this);
}

lsnMetaBehaviourPtr lsnMetaLane::CreateFollower(const lsnMetaBehaviourPtr&) { return lsnMetaBehaviourPtr(); }

// An invisible lane is frozen as a whole: its spawn timer stands still too. The timer runs before
// the pass, so a behaviour spawned in this frame is also moved in it.
void lsnMetaLane::Update(const cglTimeDesc& time)
{
    if (!IsVisible())
        return;
    ReportAmbiance(time);
    RunSpawnTimer(time);
    // An empty lane has nothing to move: its length (two dependent reads through the metatrack)
    // is not fetched, nor the pass's registers saved.
    if (!m_vBehaviours.empty())
        UpdateBehaviours(time);
}

void lsnMetaLane::ReportAmbiance(const cglTimeDesc& time) const
{
    if (m_bMetroTrack || !lmdAmbianceManager::s_HasInstance())
        return;
    const smtMetaLane* metaLane = GetMetaLane();
    if (!metaLane)
        return;
    f32 height = 1.0f;
    if (const lbLiveCameraData* camera = lsnLaneCamera::s_Read())
        height = camera->m_fHeight;
    // Written as a negation so that a NaN height also becomes 1; the division below then never
    // gets a divisor under 1.
    if (!(height >= 1.0f))
        height = 1.0f;
    // Full volume up to the sound height, then fading with the camera's height: a sound height of
    // 30 seen from 120 gives 0.25.
    const f32 factor = std::min(1.0f, GetSoundHeight() / height);
    const f32 intensity = metaLane->GetCapacityFactor() * metaLane->GetLoad(nullptr, (u32)-1);
    lmdAmbianceManager::s_GetInstance()->ReportTraffic((u32)m_eBehaviour, intensity, time, factor);
}

void lsnMetaLane::RunSpawnTimer(const cglTimeDesc& time)
{
    m_fSpawnTimer -= time.m_fRasterDelta[0];
    if (!(m_fSpawnTimer < 0.0f))
        return;
    if (CanSpawn())
    {
        lsnMetaBehaviourPtr spawned = SpawnBehaviour();
        // A behaviour that can't be placed is released at the end of this block without having
        // joined the lane.
        if (spawned && spawned->PlaceAt(0.0f))
        {
            AddBehaviour(spawned);
            // An entry at 0 belongs at the back of a list sorted by falling distance, where it was
            // just appended. PlaceAt can move it, as a bus is clamped into its route's stretch,
            // and then the order has to be restored.
            if (spawned->m_fDistance != 0.0f)
                SortBehaviours();
        }
    }
    // The timer restarts with the full period whether or not anything was spawned; the overshoot
    // isn't carried over, so one long frame gives one attempt at most.
    m_fSpawnTimer = m_fSpawnPeriod;
}

// Needs a non-empty list, since the first entry is read without a test; Update checks this. Every
// branch that erases the current entry continues without raising i, because the next entry has
// moved into its place.
void lsnMetaLane::UpdateBehaviours(const cglTimeDesc& time)
{
    // Being an lvalue, it lets the leader be passed by reference without copying a shared pointer
    // for each behaviour.
    static const lsnMetaBehaviourPtr s_NoLeader;
    // The leader is the last entry kept; entries are erased only at or after the current one,
    // so its index stays valid.
    s32 leader = -1;
    u32 i = 0;
    // Most lanes hold a few vehicles only, which the fetches of the loop (two places on) never
    // reach: the first two behaviours are fetched before the lane's length (two dependent reads
    // through the metatrack) is read, and the first actor after it.
    for (u32 k = 0; k < 2 && k < m_vBehaviours.size(); ++k)
        PrefetchBehaviour(m_vBehaviours[k].get());
    const f32 length = GetLength();
    PrefetchActor(m_vBehaviours[0].get());
    // Publishes the length for the duration of the pass. The destructor lowers the flag on every
    // way out of the function, so m_fPassLength counts only while m_bInPass is set.
    struct PassLength
    {
        lsnMetaLane& m_Lane;
        PassLength(lsnMetaLane& lane, f32 value) : m_Lane(lane)
        {
            m_Lane.m_fPassLength = value;
            m_Lane.m_bInPass = true;
        }
        ~PassLength() { m_Lane.m_bInPass = false; }
        PassLength(const PassLength&) = delete;
        PassLength& operator=(const PassLength&) = delete;
    } pass(*this, length);
    while (i < m_vBehaviours.size())
    {
        lsnMetaBehaviour* current = m_vBehaviours[i].get();
        // The behaviours and their actors live apart in memory: the behaviour two places on is
        // fetched while this one moves (what a vehicle's step reads ends within its first 272 bytes,
        // five cache lines from its 16-byte boundary), and the actor of the next one, whose
        // behaviour was fetched in the last step (what its step touches spans two lines).
        if (i + 2 < m_vBehaviours.size())
            PrefetchBehaviour(m_vBehaviours[i + 2].get());
        if (i + 1 < m_vBehaviours.size())
            PrefetchActor(m_vBehaviours[i + 1].get());
        const lsnEActorClass actorClass = current->GetActorClass();
        // Tested before the step, so a trailer without its tug is dropped without being moved
        // again.
        if (actorClass == lsnEActorClass_VEHICLE_TUGGING && !static_cast<lsnMetaBehaviour_VTugging*>(current)->GetTug())
        {
            m_vBehaviours.erase(m_vBehaviours.begin() + i);
            continue;
        }
        // The leader is a reference into m_vBehaviours, so the step must not add to or remove from
        // this lane's list.
        current->Update(time, leader >= 0 ? m_vBehaviours[(u32)leader] : s_NoLeader);
        smtMetaTrack* reached = current->m_oPosition.m_pMetaTrack;
        // The step has carried the behaviour onto another metatrack, so it leaves this lane
        // whatever happens next.
        if (reached != m_pMetaTrack)
        {
            lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(reached);
            if (binding && binding->IsEnabled() && HandOverAdmitted(*binding, *current))
            {
                // The order matters: joining sets the new lane, ResetDistance then changes the
                // distance, and only after that can the new lane be sorted by it. The entry in
                // this list keeps the behaviour alive meanwhile, even if the binding doesn't take
                // it.
                binding->AddBehaviour(m_vBehaviours[i]);
                current->ResetDistance();
                // Its place in the order of the lane it joined is known only now.
                if (lsnMetaLane* joined = current->GetLane(); joined && joined != this)
                    joined->SortBehaviours();
            }
            // Also reached when the binding is absent or disabled or the target lane is full; the
            // behaviour then leaves the traffic.
            m_vBehaviours.erase(m_vBehaviours.begin() + i);
            continue;
        }
        // Two ways to finish: the end of the lane with nowhere to go on, or a road vehicle that
        // has a next metatrack but couldn't enter it.
        if ((!current->m_oPosition.m_pNextMetaTrack && current->IsAtEnd()) ||
            IsStuckAtEnd(*current, actorClass, length))
        {
            if (actorClass == lsnEActorClass_VEHICLE_METRO)
            {
                lsnMetaBehaviourPtr car = m_vBehaviours[i];
                // Removes a train as a unit as long as its cars stand one behind the other in the
                // list. With cars A, B, C at 2, 3, 4, erasing A moves B to 2, where it matches A's
                // back link, and so on until C has none. Resetting m_ptrFront drops the link each
                // car holds to the one before it.
                while (car && i < m_vBehaviours.size() && m_vBehaviours[i] == car)
                {
                    auto* metro = static_cast<lsnMetaBehaviour_Metro*>(car.get());
                    metro->m_ptrFront.reset();
                    // Read before the erase, which may release the last owner of this car.
                    car = metro->m_wpBack.lock();
                    m_vBehaviours.erase(m_vBehaviours.begin() + i);
                }
            }
            else
                m_vBehaviours.erase(m_vBehaviours.begin() + i);
            continue;
        }
        lsnMetaLanePtr next = current->TakeNewLane();
        if (next && next.get() != this)
        {
            // The other lane takes its own shared pointer before this one is erased, so the
            // behaviour isn't destroyed in between.
            next->TransferBehaviour(m_vBehaviours[i]);
            m_vBehaviours.erase(m_vBehaviours.begin() + i);
            continue;
        }
        // Only an entry that stays becomes a leader. If the second of three is erased, the third
        // moves to index 1 and still follows index 0.
        leader = (s32)i;
        ++i;
    }
}

lsnActorPtr lsnMetaLane::Spawn_Casting() { return lsnActorPtr(); }

// Draws a sample from the binding's sampler and asks the factory for an actor matching the
// sample's query for this lane's kind of traffic. Each missing piece gives an empty actor, which
// callers have to expect.
lsnActorPtr lsnMetaLane::Spawn_Sampling()
{
    OX_ASSERT_TEXT(m_pBinding != nullptr, kLaneModule, "m_pBinding", "lsnMetaLane_V::Spawn_Sampling::NULL Binding");
    // m_eBehaviour is used as an index into m_afsQueries below, hence the range test.
    if (!m_pBinding || (u32)m_eBehaviour >= stETrafficBehaviour_COUNT)
        return lsnActorPtr();
    boost::shared_ptr<lsnTraficSampling> sampling = m_pBinding->GetSampler();
    const lsnTraficSample* sample = sampling ? sampling->PickSample() : nullptr;
    if (!sample || !sample->m_pReferenceSample)
        return lsnActorPtr();
    const oxFixedString& query = sample->m_pReferenceSample->m_afsQueries[m_eBehaviour];
    if (query.IsEmpty() || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    // The country filter is added to a copy, so the query shared through the sample stays as it
    // is.
    oxString filter(query.c_str());
    lsnFactory::AddCountryFilter(filter);
    lsnActorPtr actor = lsnFactory::s_GetInstance()->AcquireOrSpawnByName(filter.c_str(), GetActorClass());
    if (actor)
        actor->SetVisible(true);
    return actor;
}

void lsnMetaLane::Fill() {}

void lsnMetaLane::ClearBehaviours()
{
    // Releases the behaviours one by one from front to back while the list still has its full
    // size.
    for (lsnMetaBehaviourPtr& behaviour : m_vBehaviours)
        behaviour.reset();
    m_vBehaviours.clear();
}

lsnMetaBehaviourPtr lsnMetaLane::SpawnBehaviour() { return lsnMetaBehaviourPtr(); }

// The behaviour is returned even when it couldn't be placed, so a non-empty result doesn't prove
// that it joined the lane. It is appended without sorting.
lsnMetaBehaviourPtr lsnMetaLane::SpawnAt(f32 distance)
{
    lsnMetaBehaviourPtr spawned = SpawnBehaviour();
    if (!spawned)
        return spawned;
    // A pedestrian walking against the lane counts its distance from the other end.
    if (spawned->GetActorClass() == lsnEActorClass_PEDESTRIAN)
        if (const auto* walker = dynamic_cast<const lsnMetaBehaviour_P*>(spawned.get());
            walker && walker->m_fWalkSign == -1.0f)
            distance = GetLength() - distance;
    if (spawned->PlaceAt(distance))
        AddBehaviour(spawned);
    return spawned;
}

// With a capacity of 0, CanSpawn is false and IsFull is true unless the capacity is overridden.
u32 lsnMetaLane::GetCapacity() const { return 0; }

u32 lsnMetaLane::GetCapacityLimit() const { return GetCapacity(); }

lsnEActorClass lsnMetaLane::GetActorClass() const { return lsnEActorClass_UNDEFINED; }

bool lsnMetaLane::CanSpawn() const
{
    // Spawning is held to GetCapacity, while IsFull tests arrivals against GetCapacityLimit, so a
    // lane kind with a higher limit can take in more traffic than it would spawn itself.
    return GetLength() > s_fMinSpawnLength && m_vBehaviours.size() < GetCapacity() && !IsDeadEnd();
}

bool lsnMetaLane::IsFull() const
{
    if (m_vBehaviours.size() >= GetCapacityLimit())
        return true;
    // In a list sorted by falling distance the back entry is the one nearest the lane's start. If
    // it stands within s_fEntryRoom the entrance is blocked, and the lane counts as full whatever
    // the number of behaviours.
    const lsnMetaBehaviour* rear = m_vBehaviours.empty() ? nullptr : m_vBehaviours.back().get();
    return rear && rear->m_fSpeed <= 0.0f && rear->m_fDistance <= s_fEntryRoom;
}

bool lsnMetaLane::IsVisible() const { return false; }

bool lsnMetaLane::HasEntryRoom() const { return true; }

f32 lsnMetaLane::GetSoundHeight() const { return 1.0f; }

f32 lsnMetaLane::GetSpeedLimit(u32 vehicleType) const
{
    const smtMetaLane* lane = GetMetaLane();
    const strTrackParams* params = lane ? lane->GetParams() : nullptr;
    return params ? params->GetMaxSpeed(vehicleType) : 0.0f;
}

s32 lsnMetaLane::GetDirection() const
{
    const smtMetaLane* lane = GetMetaLane();
    return lane ? (s32)lane->GetOrientation() : (s32)strETrackOrientation_NONE;
}

f32 lsnMetaLane::ToTrackDistance(f32 distance) const
{
    // The same formula serves both directions: on a reverted lane of 100, 30 becomes 70 and 70
    // becomes 30 again.
    return GetDirection() == strETrackOrientation_REVERT ? GetLength() - distance : distance;
}

smtMetaJunction* lsnMetaLane::GetEndNode() const
{
    if (!m_pMetaTrack)
        return nullptr;
    // The node that traffic drives towards: end 0 on a reverted lane, otherwise end 1.
    return m_pMetaTrack->GetEnd(GetDirection() == strETrackOrientation_REVERT ? 0 : 1);
}

bool lsnMetaLane::IsDeadEnd() const
{
    const smtMetaJunction* start = m_pMetaTrack ? m_pMetaTrack->GetEnd(0) : nullptr;
    const smtMetaJunction* end = m_pMetaTrack ? m_pMetaTrack->GetEnd(1) : nullptr;
    // A junction with a single lane offers no way on, so both ends need more than one. A missing
    // metatrack or junction counts as a dead end too, which keeps CanSpawn false.
    return !(start && end && start->GetLanes().size() > 1 && end->GetLanes().size() > 1);
}

// Here the distance is a signed step along the metatrack: on a reverted lane a step of 2 forwards
// is passed on as -2.
void lsnMetaLane::ComputeTrafficPosition(smtTrafficPosition& position, f32 distance)
{
    const smtMetaLane* metaLane = GetMetaLane();
    const bool reverted = metaLane && metaLane->GetOrientation() == strETrackOrientation_REVERT;
    bool moved = false;
    if (metaLane && lmdLiveRandom::s_HasInstance())
        moved = m_pMetaTrack->ComputeTrafficPosition(position, reverted ? -distance : distance,
                                                     lmdLiveRandom::s_GetInstance()->GetGenerator());
    // Reported once per lane, since a failing move would otherwise log again with every step. A
    // missing metalane or random generator counts as a failure as well.
    if (!moved && !m_bMoveFailureReported)
    {
        m_bMoveFailureReported = true;
        OX_ERROR(kLaneModule, "smtMetaTrack::ComputeTrafficPosition returned false ");
    }
    P3f& direction = position.m_vDirection;
    const f32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A direction of zero length is left alone, as normalising it would divide by zero.
    if (length > 0.0f)
        direction = P3f(direction.x / length, direction.y / length, direction.z / length);
}

void lsnMetaLane::SortDescending()
{
    // The list is usually in order already (one frame moves every behaviour alike): checked first.
    const auto ahead = [](const lsnMetaBehaviourPtr& a, const lsnMetaBehaviourPtr& b) {
        // The comparison must stay strict: std::sort requires it, and it lets std::is_sorted
        // accept neighbours at equal distance. std::sort may swap such equals, so their order
        // isn't kept once a sort does run.
        return a->m_fDistance > b->m_fDistance;
    };
    if (!std::is_sorted(m_vBehaviours.begin(), m_vBehaviours.end(), ahead))
        std::sort(m_vBehaviours.begin(), m_vBehaviours.end(), ahead);
}

void lsnMetaLane::SortAscending()
{
    const auto behind = [](const lsnMetaBehaviourPtr& a, const lsnMetaBehaviourPtr& b) {
        return a->m_fDistance < b->m_fDistance;
    };
    if (!std::is_sorted(m_vBehaviours.begin(), m_vBehaviours.end(), behind))
        std::sort(m_vBehaviours.begin(), m_vBehaviours.end(), behind);
}

void lsnMetaLane::TransferBehaviour(const lsnMetaBehaviourPtr& behaviour)
{
    AttachBehaviour(behaviour);
    // The behaviour arrives with its distance already set, so its place can be found at once,
    // unlike in a hand-over to another metatrack.
    SortBehaviours();
}

// Looks up the neighbour on that side in the lane's prototype for this section, then searches the
// metatrack's lanes for the one built on that prototype in the same section. The result is empty
// when there is no neighbour or the binding holds no lane for it.
lsnMetaLanePtr lsnMetaLane::FindAdjacentLane(bool side, s32 section) const
{
    const smtMetaLane* lane = GetMetaLane();
    if (!lane || !m_pBinding || section < 0)
        return lsnMetaLanePtr();
    const smtPsMetaLane* segment = lane->GetPrototypeAt((u32)section);
    const smtPsMetaLane* neighbour = segment ? segment->GetSide(side ? 1u : 0u) : nullptr;
    if (!neighbour)
        return lsnMetaLanePtr();
    for (u32 index = 0; index < m_pMetaTrack->GetLaneCount(); ++index)
    {
        lsnMetaLanePtr other = m_pBinding->FindLane(m_pMetaTrack, index);
        const smtMetaLane* otherLane = other ? other->GetMetaLane() : nullptr;
        if (otherLane && otherLane->IsPrototypeAt(neighbour, (u32)section))
            return other;
    }
    return lsnMetaLanePtr();
}

void lsnMetaLane::RemoveBehaviour(const lsnMetaBehaviourPtr& behaviour)
{
    // Found by pointer identity; a behaviour that isn't in the list is ignored.
    const auto found = std::find(m_vBehaviours.begin(), m_vBehaviours.end(), behaviour);
    if (found != m_vBehaviours.end())
        m_vBehaviours.erase(found);
}

lsnEActorClass lsnMetaLane::GetSpawnClass() const { return lsnEActorClass_VEHICLE; }

void lsnMetaLane::SetTransportBindings(const std::vector<std::shared_ptr<lsnTransportBinding>>& bindings)
{
    // The lane shares ownership of the bindings, and the list replaces the former one.
    // Registration passes the plain pointer, which the destructor takes back.
    m_vBindings = bindings;
    if (lsnBusSpawnController* controller = lsnBusSpawnController::s_GetInstance())
        controller->Register(this);
}
