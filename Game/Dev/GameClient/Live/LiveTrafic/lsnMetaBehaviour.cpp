/*
 * Ties an actor to a traffic lane: creates the behaviour, places it, and chooses where it goes
 * when the lane ends. The factories wrap the object first and then call Init with the actor and
 * lane. SetLane leads to PrepareNextTrack, which gets a metatrack from the route or by chance and
 * then a lane on it. Both answers are kept in m_oPosition, where a next track is meant to stand
 * only together with a usable lane.
 */
#include "lsnMetaBehaviour.h"

#include <algorithm>

#include "cglTimeDesc.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnBindingMeta.h"
#include "lsnMetaBehaviourSteps.h"
#include "lsnMetaLane.h"
#include "lsnPrototype.h"
#include "oxLog.h"
#include "oxMem.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "strTrackManager.h"
#include "strTrackTypes.h"

namespace
{
constexpr const char* kBehaviourModule = "LIVE";
constexpr u32 kBehaviourPool = 10;
// The kind value of a building binding.
constexpr s32 kBuildingBinding = 3;

bool IsBuildingTrack(const smtMetaTrack* metaTrack)
{
    // A metatrack without a binding does not count as a building.
    const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(metaTrack);
    return binding && binding->GetKind() == kBuildingBinding;
}

// Both ends exist and each joins at least two metatracks.
bool HasOpenEnds(const smtMetaTrack* metaTrack)
{
    // A junction with a single metatrack is a dead end: a vehicle sent there would find no way on.
    for (u32 end = 0; end < 2; ++end)
    {
        const smtMetaJunction* junction = metaTrack->GetEnd(end);
        if (!junction || junction->GetLanes().size() < 2)
            return false;
    }
    return true;
}
} // namespace

bool lsnRouteStep::IsValid() const { return m_spPath && m_spPath->IsValid(); }

lsnMetaBehaviourPtr lsnMetaBehaviour::s_Wrap(lsnMetaBehaviour* behaviour)
{
    // The deleter matches the OX_NEW that made the object, so whatever is passed in must come from
    // OX_NEW.
    lsnMetaBehaviourPtr held(behaviour, [](lsnMetaBehaviour* freed) { OX_DELETE(freed); });
    if (behaviour)
        behaviour->m_wpThis = held;
    return held;
}

lsnMetaBehaviourPtr lsnMetaBehaviour::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    OX_ASSERT_TEXT(actor != nullptr, kBehaviourModule, "_ptrActor", "lsnMetaBehaviour::s_Create : NULL actor");
    OX_ASSERT_TEXT(lane != nullptr, kBehaviourModule, "_pLane", "lsnMetaBehaviour::s_Create : NULL lane");
    // Unlike s_CreateKind, this does not hand the behaviour to the actor.
    lsnMetaBehaviourPtr held = s_Wrap(OX_NEW(kBehaviourPool) lsnMetaBehaviour());
    held->Init(actor, lane);
    return held;
}

// The fresh object must not be null, because Init is called on it without a test. The caller gives
// up ownership to the returned pointer.
lsnMetaBehaviourPtr lsnMetaBehaviour::s_CreateKind(lsnMetaBehaviour* fresh, const lsnActorPtr& actor, lsnMetaLane* lane)
{
    OX_ASSERT_TEXT(actor != nullptr, kBehaviourModule, "_ptrActor", "lsnMetaBehaviour::s_Create : NULL actor");
    OX_ASSERT_TEXT(lane != nullptr, kBehaviourModule, "_pLane", "lsnMetaBehaviour::s_Create : NULL lane");
    lsnMetaBehaviourPtr held = s_Wrap(fresh);
    held->Init(actor, lane);
    if (actor)
        actor->SetMetaBehaviour(held);
    return held;
}

void lsnMetaBehaviour::InitMobile(const char* vehicleType)
{
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    // Without a track manager the id is all ones, which reads as -1 in m_iVehicleType; PlaceAt and
    // CanEnter refuse any negative type.
    const u32 id = tracks ? tracks->GetVehicleTypeId(vehicleType, false) : (u32)-1;
    m_iVehicleType = (s32)id;
    m_oPosition.m_uVehicleType = id;
    m_fAcceleration = 1.0f;
    m_fHalfLength = 0.5f;
    // A default that Init may replace with the pawn's own velocity, so this has to run before Init
    // or it would overwrite that value.
    m_fSpeed = 2.8f;
}

// Gives the position a unit direction before any placement has set one.
lsnMetaBehaviour::lsnMetaBehaviour() { m_oPosition.m_vDirection = P3f(1.0f, 0.0f, 0.0f); }

lsnMetaBehaviour::~lsnMetaBehaviour()
{
    m_ptrRoute.reset();
    m_ptrActor.reset();
    m_wpThis.reset();
}

void lsnMetaBehaviour::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    m_ptrActor = actor;
    m_pLane = lane;
    if (!actor || !actor->IsKindOf(lsnEActorClass_PAWN))
        return;
    const lsnPrototypePtr& prototype = actor->GetPrototype();
    const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(prototype.get());
    // A velocity of zero or less in the prototype leaves the speed as it was.
    if (pawn && pawn->m_fVelocity > 0.0f)
        m_fSpeed = pawn->m_fVelocity;
}

void lsnMetaBehaviour::UpdatePosition() { PlaceStep(); }

bool lsnMetaBehaviour::PlaceAt(f32 distance)
{
    const smtMetaLane* metaLane = m_pLane ? m_pLane->GetMetaLane() : nullptr;
    // The sign is tested before the cast, since -1 as unsigned would become a huge type id.
    if (!metaLane || m_iVehicleType < 0 || !metaLane->CarriesVehicle((u32)m_iVehicleType))
        return false;
    m_fDistance = distance;
    const bool reversed = m_pLane->GetDirection() == strETrackOrientation_REVERT;
    // The distance is measured along the lane and converted to the metatrack's own measure; a
    // reverted lane also passes -1 as its sense of travel.
    if (!m_pLane->GetMetaTrack()->PlaceTraffic(m_oPosition, (u32)m_iVehicleType, m_pLane->GetLaneIndex(),
                                               m_pLane->ToTrackDistance(distance), reversed ? -1.0f : 1.0f))
        return false;
    m_fFadeTime = 0.0f;
    UpdatePosition();
    return true;
}

void lsnMetaBehaviour::Advance(f32 delta) { AdvanceStep(delta); }

void lsnMetaBehaviour::Update(const cglTimeDesc&, const lsnMetaBehaviourPtr&) {}

void lsnMetaBehaviour::PrepareNextTrack()
{
    // ChooseNextTrack sets m_iNextLane back to -1 before it picks a track, so the lane is normally
    // chosen further down. A track that belongs to a building is dropped.
    m_oPosition.m_pNextMetaTrack = ChooseNextTrack();
    if (IsBuildingTrack(m_oPosition.m_pNextMetaTrack))
        m_oPosition.m_pNextMetaTrack = nullptr;
    smtMetaTrack* current = CurrentMetaTrack();
    if (!m_oPosition.m_pNextMetaTrack || m_oPosition.m_iNextLane != -1 || !current)
        return;
    // The lane is drawn at random, so without a generator the track is given up too rather than
    // left without a lane.
    if (!lmdLiveRandom::s_HasInstance())
    {
        m_oPosition.m_pNextMetaTrack = nullptr;
        return;
    }
    const bool forwards = m_pLane->GetDirection() != strETrackOrientation_REVERT;
    const s32 lane = current->ChooseNextLane(m_oPosition, m_pLane->GetEndNode(), forwards ? 1u : 0u,
                                             lmdLiveRandom::s_GetInstance()->GetGenerator());
    // A negative answer means no lane suits, and the track goes with it.
    if (lane < 0)
        m_oPosition.m_pNextMetaTrack = nullptr;
    else
        m_oPosition.m_iNextLane = lane;
}

// Strictly beyond the length: on a lane of 50, a distance of 50 is not yet the end and 50.1 is.
// Without a lane the answer is false.
bool lsnMetaBehaviour::IsAtEnd() const { return m_pLane && m_pLane->GetLength() < m_fDistance; }

void lsnMetaBehaviour::SetAlpha(f32 alpha)
{
    m_fAlpha = alpha;
    if (m_ptrActor)
        m_ptrActor->SetOpacity(alpha);
}

void lsnMetaBehaviour::UpdateFade(const cglTimeDesc& time, f32 speed) { FadeStep(time, speed); }

bool lsnMetaBehaviour::CanEnter(const smtMetaLane* lane, bool reversed) const
{
    return lane && m_iVehicleType >= 0 && lane->CanCarry((u32)m_iVehicleType, reversed) && lane->IsTrafficEnabled();
}

void lsnMetaBehaviour::SetLane(lsnMetaLane* lane)
{
    // The lane comes first because the choice of the next track reads its metatrack and end node.
    m_pLane = lane;
    PrepareNextTrack();
}

lsnMetaLanePtr lsnMetaBehaviour::TakeNewLane() { return lsnMetaLanePtr(); }

lsnActorPtr lsnMetaBehaviour::SpawnTrailer() { return lsnActorPtr(); }

smtMetaTrack* lsnMetaBehaviour::CurrentMetaTrack() const { return m_pLane ? m_pLane->GetMetaTrack() : nullptr; }

smtMetaTrack* lsnMetaBehaviour::ChooseNextTrack()
{
    smtMetaTrack* current = CurrentMetaTrack();
    if (!current || IsBuildingTrack(current))
        return nullptr;
    m_oPosition.m_iNextLane = -1;
    // A valid route has the last word: when it yields nothing, no random track is tried in this
    // call.
    if (m_ptrRoute && m_ptrRoute->IsValid())
        return ChooseRouteTrack(current);
    return ChooseRandomTrack(current);
}

smtMetaTrack* lsnMetaBehaviour::ChooseRouteTrack(smtMetaTrack* current)
{
    const oxVector<stPathNode2>& nodes = m_ptrRoute->m_spPath->GetPath()->GetNodeList();
    if (nodes.size() < 2)
        return nullptr;
    // For nodes A, B, C, a vehicle on B gets C. The last node is never matched, so on C the result
    // is null. If a metatrack occurs twice, its first place decides.
    for (u32 i = 0; i + 1 < nodes.size(); ++i)
    {
        if (nodes[i].m_pMetaTrack != current)
            continue;
        smtMetaTrack* next = nodes[i + 1].m_pMetaTrack;
        const smtMetaJunction* exit = m_pLane->GetEndNode();
        if (next && exit)
        {
            const oxVector<smtMetaTrack*>& attached = exit->GetLanes();
            // The route's next track is usable only if it is attached to the junction at which
            // this lane ends.
            if (std::find(attached.begin(), attached.end(), next) != attached.end())
                return next;
        }
        // The route no longer fits the tracks. Without its path it stops being valid, so the next
        // call chooses at random.
        m_ptrRoute->m_spPath.reset();
        return nullptr;
    }
    return nullptr;
}

smtMetaTrack* lsnMetaBehaviour::ChooseRandomTrack(smtMetaTrack* current)
{
    smtMetaJunction* exit = m_pLane->GetEndNode();
    // One attached metatrack can only be the current one, which leaves nothing to choose from.
    if (!exit || exit->GetLanes().size() < 2 || !lmdLiveRandom::s_HasInstance())
        return nullptr;
    const oxVector<smtMetaTrack*>& attached = exit->GetLanes();
    const u32 count = (u32)attached.size();
    // The draw sets only the starting point. With four tracks and a draw of 2, the order is 3, 0,
    // 1, 2: each is tried once and the first that passes every test is taken.
    u32 index = lmdLiveRandom::s_GetInstance()->RandomInt(count);
    oxString service;
    if (m_ptrActor && m_ptrActor->GetPrototype())
        service = m_ptrActor->GetPrototype()->GetService();
    const bool trafficJunction = exit->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC);
    for (u32 k = 0; k < count; ++k)
    {
        index = (index + 1) % count;
        smtMetaTrack* candidate = attached[index];
        if (!candidate || candidate == current)
            continue;
        const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(candidate);
        if (!binding || !binding->IsSampled(service))
            continue;
        // At a traffic junction, tracks with the same owner as the current one are passed over.
        if (trafficJunction && candidate->GetOwner() == current->GetOwner())
            continue;
        if (!HasOpenEnds(candidate))
            continue;
        // Entering at end 0 follows the candidate's own direction; entering at the other end runs
        // against it.
        const bool reversed = exit != candidate->GetEnd(0);
        // One suitable lane is enough to accept the track. Its index is not kept, as
        // PrepareNextTrack makes its own choice of lane.
        for (u32 lane = 0; lane < candidate->GetLaneCount(); ++lane)
            if (CanEnter(candidate->GetLane(lane), reversed) && HasRoomOn(*binding, candidate, lane))
                return candidate;
    }
    return nullptr;
}

// Sets no limit here; ChooseRandomTrack asks this last, after CanEnter has accepted the lane.
bool lsnMetaBehaviour::HasRoomOn(const lsnBindingMeta&, const smtMetaTrack*, u32) const { return true; }

lsnEActorClass lsnMetaBehaviour::GetActorClass() const { return lsnEActorClass_UNDEFINED; }

void lsnMetaBehaviour::ResetDistance()
{
    // The same conversion as in PlaceAt, used here to bring m_fDistance back in line with the
    // position.
    if (m_pLane)
        m_fDistance = m_pLane->ToTrackDistance(m_oPosition.m_fLaneDistance);
}

void lsnMetaBehaviour::ExtraHook() {}
