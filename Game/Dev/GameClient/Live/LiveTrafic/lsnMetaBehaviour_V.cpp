/*
 * Drives a vehicle along its lane: Update turns a desired speed into a step, advances the distance
 * by it and puts the actor on the road. The follow factor scales the speed and leaves its gap in
 * m_fFollowGap, which then caps the step, so the two run in that order. The follow step may also
 * start a lane change, kept as a state in m_eLaneChange: 1 then 2 towards side true, 3 then 4
 * towards side false. TakeNewLane steps that state and returns the lane to move to, while a hidden
 * ghost holds room beside the vehicle.
 */
#include "lsnMetaBehaviour_V.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <boost/pointer_cast.hpp>

#include "cglTimeDesc.h"
#include "dlActor.h"
#include "dlVehicle.h"
#include "ggVehicle.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnBindingMeta.h"
#include "lsnContextManager.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnMetaBehaviourSteps.h"
#include "lsnMetaBehaviour_VGhost.h"
#include "lsnMetaLane.h"
#include "lsnPrototype.h"
#include "oxLog.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaTrack.h"
#include "splPlayerManager.h"
#include "stConnectorJunction.h"
#include "strTrackManager.h"
#include "strTrackTypes.h"

namespace
{
constexpr const char* kVehicleModule = "LIVE";
// The kind value of a building binding.
constexpr s32 kVehicleBuildingKind = 3;
constexpr f32 kVehicleHalfPi = 1.57079632679489661923f;

f32 VehicleDot(const P3f& a, const P3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A vector of length zero comes back unchanged instead of being divided by zero, so a null
// direction stays null.
P3f VehicleNormalised(const P3f& v)
{
    const f32 length = std::sqrt(VehicleDot(v, v));
    return length > 0.0f ? P3f(v.x / length, v.y / length, v.z / length) : v;
}

f32 LaneSign(const lsnMetaLane& lane) { return lane.GetDirection() == strETrackOrientation_REVERT ? -1.0f : 1.0f; }

// Without a random source the draw is 0, which leaves the acceleration in Init unscaled.
f32 VehicleUnitDraw()
{
    return lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomFloat(1.0f) : 0.0f;
}
} // namespace

// The place holder can outlive this vehicle, because its lane was handed the shared pointer too.
// Clearing the owner link keeps it from leading back here.
lsnMetaBehaviour_VBase::~lsnMetaBehaviour_VBase()
{
    if (m_ptrGhost)
        m_ptrGhost->m_wpOwner.reset();
}

void lsnMetaBehaviour_VBase::s_CheckCreate(const lsnActorPtr& actor, const lsnMetaLane* lane)
{
    OX_ASSERT_TEXT(actor != nullptr, kVehicleModule, "_ptrActor", "lsnMetaBehaviour::s_Create : NULL actor");
    OX_ASSERT_TEXT(lane != nullptr, kVehicleModule, "_pLane", "lsnMetaBehaviour::s_Create : NULL lane");
}

// Init comes before the actor is given the behaviour, so the actor receives it already
// initialised. With a null actor the behaviour is still initialised and returned, just not
// attached.
lsnMetaBehaviourPtr lsnMetaBehaviour_VBase::s_Finish(const lsnMetaBehaviourPtr& held, const lsnActorPtr& actor,
                                                     lsnMetaLane* lane)
{
    held->Init(actor, lane);
    if (actor)
        actor->SetMetaBehaviour(held);
    return held;
}

// Right-hand traffic is assumed while there is no player manager.
bool lsnMetaBehaviour_VBase::IsDrivingOnRight()
{
    const splPlayerManager* players = splPlayerManager::s_FindInstance();
    return !players || players->IsDriveOnRight();
}

void lsnMetaBehaviour_VBase::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    const lsnPrototype* prototype = actor ? actor->GetPrototype().get() : nullptr;
    std::string type = "car";
    std::string read;
    if (prototype && prototype->GetCastingValue("casting/type", read))
        type = read;
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    // An id of -1 stands for no vehicle type: m_iVehicleType then turns negative, and the later
    // steps test its sign before they ask a lane for a speed limit or a placement.
    const u32 id = tracks ? tracks->GetVehicleTypeId(type.c_str(), true) : (u32)-1;
    m_iVehicleType = (s32)id;
    m_oPosition.m_uVehicleType = id;
    if (actor && actor->IsKindOf(lsnEActorClass_PAWN))
        if (const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(prototype))
        {
            // A zero or negative value in the prototype counts as not given and leaves standing
            // what the base Init left. The same holds for the acceleration and the half length.
            if (pawn->m_fVelocity > 0.0f)
                m_fMaxSpeed = pawn->m_fVelocity;
            if (pawn->m_fAcceleration > 0.0f)
                m_fAcceleration = pawn->m_fAcceleration;
            // Spreads the acceleration a little, so that vehicles of one prototype need not pull
            // away in step: a draw of 0.5 raises it by 1 %.
            m_fAcceleration *= 1.0f + 0.02f * VehicleUnitDraw();
            if (pawn->m_fHalfLength > 0.0f)
            {
                // Length and width are taken as a pair: a pawn without a positive half length
                // keeps the former half width as well, even if it has one of its own.
                m_fHalfLength = pawn->m_fHalfLength;
                m_fHalfWidth = pawn->m_fHalfWidth;
            }
        }
    m_bDriveOnRight = IsDrivingOnRight();
    // A pooled actor's node may still show the lights of its last vehicle.
    const ggVehicle* node = VehicleNode();
    // SetBrakeLights returns early when the state asked for equals this flag, so the flag has to
    // start from what the node shows. Starting at false on a lit node would leave its lights
    // burning.
    m_bBrakeLights = node && node->GetBrakeState();
}

void lsnMetaBehaviour_VBase::SetLane(lsnMetaLane* lane)
{
    // The one-time check for room in ChooseAgainBeforeFullLane is due again on the new lane.
    m_bRoomChecked = false;
    lsnMetaBehaviour::SetLane(lane);
    // Without a lane or a vehicle type the limit is 0, so the desired speed derived from it cannot
    // be above 0.
    m_fLaneSpeedLimit = lane && m_iVehicleType >= 0 ? lane->GetSpeedLimit((u32)m_iVehicleType) : 0.0f;
    UpdateDesiredSpeed();
}

// Lanes are driven faster towards the overtaking side, which is side true when driving on the
// right. For a limit of 50, a lane with neighbours on both sides gives 55, one whose overtaking
// side is free of a neighbour but has one on the other side gives 60, and the rest give 50. The
// vehicle's top speed caps the result.
void lsnMetaBehaviour_VBase::UpdateDesiredSpeed()
{
    lsnMetaLanePtr sideTrue;
    lsnMetaLanePtr sideFalse;
    if (m_pLane)
    {
        sideTrue = m_pLane->FindAdjacentLane(true, m_oPosition.m_iSection);
        sideFalse = m_pLane->FindAdjacentLane(false, m_oPosition.m_iSection);
    }
    const bool a = m_bDriveOnRight ? (bool)sideTrue : (bool)sideFalse;
    const bool b = m_bDriveOnRight ? (bool)sideFalse : (bool)sideTrue;
    const f32 factor = a && b ? 1.1f : (b ? 1.2f : 1.0f);
    m_fDesiredSpeed = std::min(m_fLaneSpeedLimit * factor, m_fMaxSpeed);
}

bool lsnMetaBehaviour_VBase::CanEnter(const smtMetaLane* lane, bool reversed) const
{
    if (!lsnMetaBehaviour::CanEnter(lane, reversed))
        return false;
    const f32 width = lane->GetWidth();
    // A width of 0 means that none is given, and the default width stands in. The comparison is
    // strict: a vehicle exactly as wide as the lane is refused.
    return 2.0f * m_fHalfWidth < (width == 0.0f ? s_fDefaultLaneWidth : width);
}

// The base makes the choice and this step may only withdraw it, when the lane is missing, closed
// to traffic or, during a search for room, full. A track without a binding is not tested for room.
void lsnMetaBehaviour_VBase::PrepareNextTrack()
{
    lsnMetaBehaviour::PrepareNextTrack();
    const smtMetaTrack* next = m_oPosition.m_pNextMetaTrack;
    if (!next || m_oPosition.m_iNextLane < 0)
        return;
    const smtMetaLane* lane = next->GetLane((u32)m_oPosition.m_iNextLane);
    const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(next);
    if (!lane || !lane->IsTrafficEnabled() || (binding && !HasRoomOn(*binding, next, (u32)m_oPosition.m_iNextLane)))
    {
        // Track and lane index are cleared together, so that NextLane and the other readers see no
        // next lane at all and not half of one.
        m_oPosition.m_iNextLane = -1;
        m_oPosition.m_pNextMetaTrack = nullptr;
    }
}

// Empty both when nothing has been chosen and when the chosen track has no binding, so callers
// have to test the result even if m_pNextMetaTrack is set.
lsnMetaLanePtr lsnMetaBehaviour_VBase::NextLane() const
{
    smtMetaTrack* next = m_oPosition.m_pNextMetaTrack;
    if (!next || m_oPosition.m_iNextLane < 0)
        return lsnMetaLanePtr();
    const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(next);
    return binding ? binding->FindLane(next, (u32)m_oPosition.m_iNextLane) : lsnMetaLanePtr();
}

// Looks the current lane up again through its binding to get the lsnMetaLanePtr that the ghost's
// pending lane takes.
lsnMetaLanePtr lsnMetaBehaviour_VBase::OwnLane() const
{
    const lsnBindingMeta* binding = m_pLane ? m_pLane->GetBinding() : nullptr;
    return binding ? binding->FindLane(m_pLane->GetMetaTrack(), m_pLane->GetLaneIndex()) : lsnMetaLanePtr();
}

ggVehicle* lsnMetaBehaviour_VBase::VehicleNode() const
{
    const dlActor* display = m_ptrActor ? m_ptrActor->GetDisplayObject() : nullptr;
    if (!display || !display->IsActorClass(dlActor::E_CLASS_VEHICLE))
        return nullptr;
    const sgNodePtr node = display->GetNodePtr();
    // The display object holds the node: the pointer stays valid while the actor lives.
    return node && node->IsClassCompatible(sgEObjectClassID_VEHICLE) ? static_cast<ggVehicle*>(node.Get()) : nullptr;
}

void lsnMetaBehaviour_VBase::SetBrakeLights(bool on)
{
    // The node's lights already show that state: nothing to look up.
    if (on == m_bBrakeLights)
        return;
    // The flag is updated even when there is no vehicle node to light, which spares the lookup on
    // the following frames.
    m_bBrakeLights = on;
    if (ggVehicle* node = VehicleNode())
        node->SetBrakeLights(on);
}

// The model's own steps, inlined into Update (for the kinds that keep them) and into their
// virtual entries.
__attribute__((always_inline)) inline f32 lsnMetaBehaviour_VBase::ModelDesiredSpeed(const cglTimeDesc& time)
{
    // On a lane this is the stored desired speed. On a junction piece it dips to a middle speed
    // halfway across and climbs to the next lane's speed at the end. With r = 10 and n = 6 the
    // middle speed m is 4.4; at t = 0.25 the blend gives 7.2, at t = 0.75 it gives 5.
    f32 r = m_fDesiredSpeed;
    if (m_oPosition.m_pConnection && m_pLane && m_iVehicleType >= 0)
        if (const lsnMetaLanePtr next = NextLane())
        {
            const f32 piece = m_oPosition.m_pConnection->GetLength();
            // A junction piece of no length is crossed at once.
            const f32 t = piece > 0.0f ? (m_fDistance - m_pLane->GetLength()) / piece : 1.0f;
            // The next lane's limit, but never beyond the vehicle's own top speed.
            const f32 n = std::min(next->GetSpeedLimit((u32)m_iVehicleType), m_fMaxSpeed);
            const f32 m = (n + r) * 0.5f * 0.55f;
            f32 u;
            f32 from;
            f32 to;
            if (t < 0.5f)
            {
                u = 2.0f * t;
                from = r;
                to = m;
            }
            else
            {
                // Runs from 0 at t = 0.5 to 1 at t = 1, so both halves meet at the middle speed
                // without a jump and the piece ends exactly on the next lane's speed.
                u = 2.0f * t * (t - 0.5f);
                from = m;
                to = n;
            }
            r = (1.0f - u) * from + u * to;
        }
    // Limits the gain over the last frame's speed; a drop is not limited here. From rest, with r =
    // 10, acceleration 1 and a frame of 0.1 s, the result is 0.5.
    return std::min(r, m_fSpeed + 0.5f * r * m_fAcceleration * time.m_fGameDeltaTime);
}

// Takes the smallest gap from the front bumper to whatever lies ahead: the leader, a lane end that
// may not be passed or, on a junction piece, the last vehicle of the next lane. FLT_MAX means a
// free road. The gap is kept for the step limit, turned into a factor by BrakeFactor, and a
// moderate slowdown may start a lane change.
__attribute__((always_inline)) inline f32 lsnMetaBehaviour_VBase::ModelFollowFactor(const lsnMetaBehaviourPtr& leader,
                                                                                    const cglTimeDesc& time)
{
    f32 gap = FLT_MAX;
    const f32 front = m_fDistance + m_fHalfLength;
    const f32 length = m_pLane ? m_pLane->GetLength() : 0.0f;
    const f32 remaining = length - front;
    const bool inJunction = m_oPosition.m_pConnection != nullptr;
    if (leader)
    {
        // On a lane the leader is taken to be in front. On a junction piece paths may diverge, so
        // it counts only if it lies within the forward half, by a cosine above 0.1.
        bool ahead = !inJunction;
        if (inJunction)
            ahead = VehicleDot(VehicleNormalised(m_oPosition.m_vDirection),
                               VehicleNormalised(leader->m_oPosition.m_vPosition - m_oPosition.m_vPosition)) > 0.1f;
        if (ahead)
            gap = leader->m_fDistance - front - leader->m_fHalfLength;
    }
    if (!inJunction)
    {
        // The next binding is looked up only at a lane end that may not be passed.
        const bool closed = m_pLane && !m_pLane->MayPass();
        const lsnBindingMeta* next = closed ? lsnBindingMeta::s_GetBinding(m_oPosition.m_pNextMetaTrack) : nullptr;
        // A closed lane end holds the vehicle back unless the next binding is a building. Once the
        // front has passed the end, remaining is no longer positive and the stop is ignored, so a
        // vehicle already over the line drives on.
        const bool mustStop = next && next->GetKind() != kVehicleBuildingKind;
        if (mustStop && remaining > 0.0f && remaining <= gap)
            gap = remaining;
    }
    else if (const lsnMetaLanePtr next = NextLane())
    {
        const oxVector<lsnMetaBehaviourPtr>& ahead = next->GetBehaviours();
        if (!ahead.empty())
        {
            // Behaviour lists run from the greatest distance down, so the last entry is the first
            // vehicle met on entering. With a lane of 100, a piece of 12, the front at 104 and
            // that vehicle at 5 with half length 2, the gap is 100 + 12 - 104 + 5 - 2 - 0.5 =
            // 10.5.
            const lsnMetaBehaviour& rear = *ahead.back();
            const f32 g =
                length + m_oPosition.m_pConnection->GetLength() - front + rear.m_fDistance - rear.m_fHalfLength - 0.5f;
            if (g <= gap)
                gap = g;
        }
    }
    // ModelLimitStep reads this gap later in the same frame, before the distance changes.
    m_fFollowGap = gap;
    const f32 factor = BrakeFactor(gap, time.m_fGameDeltaTime);
    // The qualified call bypasses the virtual table for kinds that keep the model's own overtaking
    // rule; the others get their override.
    if (m_eLaneChange == 0 &&
        ((m_uModelSteps & E_MODEL_OVERTAKE) ? lsnMetaBehaviour_VBase::WantsToOvertake(factor, leader)
                                            : WantsToOvertake(factor, leader)))
        TryStartLaneChange(!inJunction, remaining, gap, leader);
    return factor;
}

// Caps the step so that the front stays s_fStandingRoom short of the gap, which braking by a
// factor alone does not guarantee. A step that is not positive is returned as it is.
__attribute__((always_inline)) inline f32 lsnMetaBehaviour_VBase::ModelLimitStep(f32 step) const
{
    if (!(step > 0.0f) || !m_pLane)
        return step;
    f32 gap = m_fFollowGap;
    // Before the junction piece, the next lane's last vehicle once the step would take the front
    // past the lane's end: the piece's length is looked up only when the gap without it, a lower
    // bound, may cut the step.
    const f32 remaining = m_pLane->GetLength() - (m_fDistance + m_fHalfLength);
    if (!m_oPosition.m_pConnection && step > remaining)
        if (const lsnMetaLanePtr next = NextLane())
        {
            const oxVector<lsnMetaBehaviourPtr>& ahead = next->GetBehaviours();
            if (!ahead.empty() && ahead.back().get() != this)
            {
                const lsnMetaBehaviour& rear = *ahead.back();
                const f32 without = remaining + rear.m_fDistance - rear.m_fHalfLength - s_fStandingRoom;
                // Connection lengths can only add to the gap, so if the step already fits without
                // the piece, the costlier lookup through the junction is skipped.
                if (step > without - s_fStandingRoom)
                    gap = std::min(gap, without + NextConnectionLength());
            }
        }
    if (gap == FLT_MAX)
        return step;
    // A gap smaller than the standing room gives 0 and not a step backwards.
    return std::max(0.0f, std::min(step, gap - s_fStandingRoom));
}

void lsnMetaBehaviour_VBase::Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader)
{
    lsnContextManager::s_CountVehicle();
    const f32 dt = time.m_fGameDeltaTime;
    // Comes before the speed steps because it may replace or drop the next track, which they read.
    ChooseAgainBeforeFullLane(dt);
    // The model's own steps are called directly (inlined); those the kind replaces, through the
    // virtual table.
    const f32 desired = (m_uModelSteps & E_MODEL_DESIRED_SPEED) ? ModelDesiredSpeed(time) : ComputeDesiredSpeed(time);
    const f32 factor =
        (m_uModelSteps & E_MODEL_FOLLOW_FACTOR) ? ModelFollowFactor(leader, time) : ComputeFollowFactor(leader, time);
    f32 speed = desired * factor;
    // The model's limit returns a step of 0 untouched, so in a frame of no duration the comparison
    // below fails and the division by dt is not reached.
    const f32 step = (m_uModelSteps & E_MODEL_LIMIT_STEP) ? ModelLimitStep(dt * speed) : LimitStep(dt * speed);
    // A step cut short is driven at the speed that covers it.
    if (step < dt * speed)
        speed = step / dt;
    // The lights come on at a standstill or when the speed falls by more than 10 per second: from
    // 10, in a frame of 0.1 s, below 9. The test needs the previous speed, so m_fSpeed is
    // overwritten only afterwards. The timer keeps the lights on for a while, so they do not
    // flicker when braking comes and goes.
    if (speed == 0.0f || speed < m_fSpeed - 10.0f * dt)
    {
        SetBrakeLights(true);
        m_fBrakeLightTimer = 0.0f;
    }
    else
    {
        m_fBrakeLightTimer += dt;
        if (m_fBrakeLightTimer > s_fBrakeLightDelay)
            SetBrakeLights(false);
    }
    m_fSpeed = speed;
    // After a cut step, dt * (step / dt) may round to slightly more than the step; the smaller of
    // the two keeps the vehicle inside its gap.
    const f32 d = std::min(dt * speed, step);
    m_fDistance += d;
    if (m_uModelSteps & E_MODEL_FADE)
        FadeStep(time, speed);
    else
        UpdateFade(time, speed);
    // A standing vehicle stops here, after fading, which therefore goes on at rest. Wheels,
    // advance and placement have nothing to do.
    if (d == 0.0f)
        return;
    if (dlActor* display = m_ptrActor ? m_ptrActor->GetDisplayObject() : nullptr)
        if (display->IsActorClass(dlActor::E_CLASS_VEHICLE))
            static_cast<dlVehicle*>(display)->SetWheelDistance(d);
    if (m_uModelSteps & E_MODEL_ADVANCE)
        AdvanceStep(d);
    else
        Advance(d);
    // During a lane change the actor is placed beside the lane's traffic point, after the lateral
    // offset has moved on by the distance just driven.
    if (m_eLaneChange == 0)
    {
        if (m_uModelSteps & E_MODEL_PLACE)
            PlaceStep();
        else
            UpdatePosition();
    }
    else
    {
        UpdateLateralOffset(d);
        PlaceDisplaced();
    }
}

f32 lsnMetaBehaviour_VBase::ComputeDesiredSpeed(const cglTimeDesc& time) { return ModelDesiredSpeed(time); }

f32 lsnMetaBehaviour_VBase::ComputeFollowFactor(const lsnMetaBehaviourPtr& leader, const cglTimeDesc& time)
{
    return ModelFollowFactor(leader, time);
}

f32 lsnMetaBehaviour_VBase::LimitStep(f32 step) const { return ModelLimitStep(step); }

void lsnMetaBehaviour_VBase::ChooseAgainBeforeFullLane(f32 dt)
{
    // The fields first, then the distance left: most vehicles are in none of these cases, and the
    // class is a virtual call.
    if (m_oPosition.m_pConnection || !m_oPosition.m_pNextMetaTrack || !m_pLane)
        return;
    // Once as the vehicle comes within its last second of the lane (so that it fades out over
    // it), then in each frame whose step may take it off the lane.
    const f32 speed = std::max(m_fSpeed, m_fDesiredSpeed);
    // Measured at the higher of actual and desired speed, so a slow vehicle that may speed up is
    // checked early enough.
    const f32 left = m_pLane->GetLength() - m_fDistance;
    const bool lastStep = left <= speed * dt;
    const bool lastSecond = left <= speed * (dt + s_fFadeOutTime);
    if ((!lastStep && (!lastSecond || m_bRoomChecked)) || GetActorClass() != lsnEActorClass_VEHICLE)
        return;
    m_bRoomChecked = true;
    const lsnMetaLanePtr next = NextLane();
    if (!next || !next->IsFull())
        return;
    // The flag makes HasRoomOn refuse full lanes for the length of this call. If the new choice is
    // full too, PrepareNextTrack leaves no next track, and the early return above then ends
    // further searches.
    m_bSeekingRoom = true;
    PrepareNextTrack();
    m_bSeekingRoom = false;
}

// Outside a search for room a full lane is accepted. During one, a lane the binding does not know
// counts as having room.
bool lsnMetaBehaviour_VBase::HasRoomOn(const lsnBindingMeta& binding, const smtMetaTrack* metaTrack, u32 lane) const
{
    if (!m_bSeekingRoom)
        return true;
    const lsnMetaLanePtr held = binding.FindLane(metaTrack, lane);
    return !held || !held->IsFull();
}

// On a junction piece this is that piece's length. Before it, the piece is found through the
// lane's end junction, by the link where this lane ends and the link where the next one begins. A
// missing part anywhere gives 0, which makes the gap shorter and so errs towards stopping early.
f32 lsnMetaBehaviour_VBase::NextConnectionLength() const
{
    if (m_oPosition.m_pConnection)
        return m_oPosition.m_pConnection->GetLength();
    const smtMetaTrack* next = m_oPosition.m_pNextMetaTrack;
    smtMetaJunction* exit = m_pLane ? m_pLane->GetEndNode() : nullptr;
    const smtMetaLane* lane = m_pLane ? m_pLane->GetMetaLane() : nullptr;
    const smtMetaLane* nextLane =
        next && m_oPosition.m_iNextLane >= 0 ? next->GetLane((u32)m_oPosition.m_iNextLane) : nullptr;
    if (!exit || !lane || !nextLane || (next->GetEnd(0) != exit && next->GetEnd(1) != exit))
        return 0.0f;
    stConnectorBase* owner = exit->GetOwner();
    if (!owner || !owner->IsKindOf(stEConnectorKind_JUNCTION))
        return 0.0f;
    // A reversed lane is left at its metatrack's end 0, any other at end 1. The entry is whichever
    // end of the next track touches the junction, end 0 first if both do.
    const u32 own = m_pLane->GetDirection() == strETrackOrientation_REVERT ? 0u : 1u;
    const u32 entry = next->GetEnd(0) == exit ? 0u : 1u;
    const smtMetaLaneConnection* connection = static_cast<const stConnectorJunction*>(owner)->FindLaneConnection(
        lane->GetEndLink(own), nextLane->GetEndLink(entry));
    return connection ? connection->GetLength() : 0.0f;
}

// The range leaves out a vehicle hardly held up, at 0.85 or more, and one close to stopping, at
// 0.35 or less.
bool lsnMetaBehaviour_VBase::WantsToOvertake(f32 factor, const lsnMetaBehaviourPtr& leader) const
{
    return leader && factor > 0.35f && factor < 0.85f;
}

bool lsnMetaBehaviour_VBase::CanStartLaneChange(s32) const { return true; }

// Full speed while the room left after this frame covers half the speed plus 0.5, a stop below
// 0.5, and a square root in between, which brakes gently at first. At speed 10, a frame of 0.1 s
// and a gap of 4, the room is 3 of 5.5 and the factor about 0.74.
f32 lsnMetaBehaviour_VBase::BrakeFactor(f32 gap, f32 dt) const
{
    if (gap == FLT_MAX)
        return 1.0f;
    const f32 safe = 0.5f * m_fSpeed + 0.5f;
    const f32 room = gap - m_fSpeed * dt;
    if (room >= safe)
        return 1.0f;
    if (room < 0.5f)
        return 0.0f;
    const f32 r = room / safe;
    return r < 0.01f ? 0.0f : std::sqrt(r);
}

// Needs enough lane left and an obstacle nearer than the lane's end. A gap that is the closed end
// itself equals remaining and starts nothing, and neither does a vehicle with a trailer.
void lsnMetaBehaviour_VBase::TryStartLaneChange(bool notInJunction, f32 remaining, f32 gap,
                                                const lsnMetaBehaviourPtr& leader)
{
    if (m_eLaneChange != 0 || !notInJunction || !(remaining > s_fLaneChangeClearance) || !(remaining > gap) ||
        m_ptrTrailer)
        return;
    s32 preferred = m_bDriveOnRight ? 1 : 3;
    // Subtracting from 4 swaps states 1 and 3, so a bus tries the opposite side first. The loop
    // below tries both sides in turn and passes over the one the leader is itself moving to.
    if (GetActorClass() == lsnEActorClass_VEHICLE_BUS)
        preferred = 4 - preferred;
    const auto* ahead = dynamic_cast<const lsnMetaBehaviour_VBase*>(leader.get());
    for (const s32 state : {preferred, 4 - preferred})
        if (CanChangeLane(state == 1) && (!ahead || ahead->m_eLaneChange != state) && CanStartLaneChange(state))
        {
            m_eLaneChange = state;
            return;
        }
}

bool lsnMetaBehaviour_VBase::CanChangeLane(bool side) const
{
    const lsnMetaLanePtr lane = m_pLane ? m_pLane->FindAdjacentLane(side, m_oPosition.m_iSection) : lsnMetaLanePtr();
    if (!lane)
        return false;
    // The list runs greatest distance first: the walk starts at the first behaviour that can be
    // within the clearance ahead and ends past the last that can be within it behind.
    const oxVector<lsnMetaBehaviourPtr>& list = lane->GetBehaviours();
    // s_fLaneChangeReach stands for the half length of the other vehicle, unknown until it is
    // reached: one longer than that could lie outside the walk and still be too close.
    const f32 reach = m_fHalfLength + s_fLaneChangeClearance + s_fLaneChangeReach;
    const f32 high = m_fDistance + reach;
    const f32 low = m_fDistance - reach;
    auto it = std::lower_bound(list.begin(), list.end(), high,
                               [](const lsnMetaBehaviourPtr& b, f32 distance) { return b->m_fDistance > distance; });
    for (; it != list.end() && (*it)->m_fDistance >= low; ++it)
    {
        const lsnMetaBehaviour& other = **it;
        if (&other == this || &other == m_ptrGhost.get())
            continue;
        // Bumper to bumper, whichever of the two is in front. At distance 50 with half length 2,
        // another at 60 with half length 3 leaves 57 - 52 = 5.
        const f32 room = other.m_fDistance < m_fDistance
                             ? (m_fDistance - m_fHalfLength) - (other.m_fDistance + other.m_fHalfLength)
                             : (other.m_fDistance - other.m_fHalfLength) - (m_fDistance + m_fHalfLength);
        if (room < s_fLaneChangeClearance)
            return false;
    }
    return true;
}

void lsnMetaBehaviour_VBase::UpdateLateralOffset(f32 d)
{
    if (m_eLaneChange == 0)
        return;
    // Folds the offset about the middle between the lanes, so the rate is the same at -0.3 before
    // the switch and at 0.7 after it, and sideways motion does not jump.
    f32 a = std::fabs(m_fLateralOffset);
    if (a > 0.5f)
        a = 1.0f - a;
    const f32 rate = std::max(0.01f, GetLaneChangeRateGain() * a + GetLaneChangeBaseRate());
    // The shift follows the distance driven, so a standing vehicle does not slide sideways. A step
    // of 2 applies 0.15 of the rate; from about 13.3 upwards the full rate applies.
    const f32 step = rate * std::min(1.0f, 0.075f * d);
    if (m_eLaneChange == 1 || m_eLaneChange == 2)
        m_fLateralOffset -= step;
    else
        m_fLateralOffset += step;
}

lsnMetaLanePtr lsnMetaBehaviour_VBase::TakeNewLane()
{
    // Most vehicles change no lane: they return at once, without the registers the change needs.
    if (m_eLaneChange == 0)
        return lsnMetaLanePtr();
    return StepLaneChange();
}

lsnMetaLanePtr lsnMetaBehaviour_VBase::StepLaneChange()
{
    // The share of the offset at which the place holder goes, for the last two states only.
    const auto x = [this]() { return 1.0f / (m_fHalfLength + 1.0f); };
    // States 1 and 3 leave the lane, 2 and 4 settle on one. Up to an offset of 0.15 the neighbour
    // is checked again at each step, and if it is no longer free the state turns to 4 or 2, which
    // brings the offset back to 0. Past 0.15 the ghost holds the room, and at 0.3 the vehicle
    // changes lanes.
    switch (m_eLaneChange)
    {
    case 1:
        if (!m_ptrGhost)
        {
            if (m_fLateralOffset < -0.15f)
                CreateGhost(true);
            else if (!CanChangeLane(true))
            {
                m_eLaneChange = 4;
                break;
            }
        }
        if (m_fLateralOffset <= -0.3f)
            return SwitchLane(2);
        break;
    case 2:
        if (m_fLateralOffset <= 0.0f)
            EndLaneChange();
        else if (m_fLateralOffset < x())
            RemoveGhost();
        break;
    case 3:
        if (!m_ptrGhost)
        {
            if (m_fLateralOffset > 0.15f)
                CreateGhost(false);
            else if (!CanChangeLane(false))
            {
                m_eLaneChange = 2;
                break;
            }
        }
        if (m_fLateralOffset >= 0.3f)
            return SwitchLane(4);
        break;
    case 4:
        if (m_fLateralOffset >= 0.0f)
            EndLaneChange();
        else if (m_fLateralOffset > -x())
            RemoveGhost();
        break;
    default:
        break;
    }
    return lsnMetaLanePtr();
}

lsnMetaLanePtr lsnMetaBehaviour_VBase::SwitchLane(s32 state)
{
    m_eLaneChange = state;
    // The offset counts in lane spacings, so changing the reference lane shifts it by one whole
    // spacing: -0.3 from the old lane is 0.7 from the new one, and the actor stays where it is.
    m_fLateralOffset += state == 2 ? 1.0f : -1.0f;
    const lsnMetaLanePtr next =
        m_pLane ? m_pLane->FindAdjacentLane(state == 2, m_oPosition.m_iSection) : lsnMetaLanePtr();
    if (!next || m_iVehicleType < 0)
        return lsnMetaLanePtr();
    smtMetaTrack* track = next->GetMetaTrack();
    const P3f old = m_oPosition.m_vPosition;
    const u32 type = (u32)m_iVehicleType;
    if (!track->PlaceTraffic(m_oPosition, type, next->GetLaneIndex(), next->ToTrackDistance(m_fDistance),
                             LaneSign(*next)))
    {
        // The neighbour cannot hold the vehicle there: it stays where it was on its own lane.
        m_pLane->GetMetaTrack()->PlaceTraffic(m_oPosition, type, m_pLane->GetLaneIndex(),
                                              m_pLane->ToTrackDistance(m_fDistance), LaneSign(*m_pLane));
        return lsnMetaLanePtr();
    }
    // Equal distances on neighbouring lanes need not lie side by side, for instance in a bend. A
    // point 0.8 further along the heading takes 0.8 off the distance, and the vehicle is placed
    // again to avoid a jump forwards.
    const f32 shift = VehicleDot(m_oPosition.m_vPosition - old, VehicleNormalised(m_oPosition.m_vDirection));
    if (std::fabs(shift) > 0.01f)
    {
        m_fDistance -= shift;
        track->PlaceTraffic(m_oPosition, type, next->GetLaneIndex(), next->ToTrackDistance(m_fDistance),
                            LaneSign(*next));
    }
    m_oPosition.m_vDirection = VehicleNormalised(m_oPosition.m_vDirection);
    UpdateDesiredSpeed();
    // The ghost changes sides with the vehicle: it is now placed on the lane being left, which
    // m_pLane still names here, and records it as its pending lane.
    if (m_ptrGhost)
        if (const lsnMetaLanePtr left = OwnLane())
        {
            lsnMetaBehaviour_VGhost& ghost = *m_ptrGhost;
            left->GetMetaTrack()->PlaceTraffic(ghost.m_oPosition, type, left->GetLaneIndex(),
                                               left->ToTrackDistance(ghost.m_fDistance), LaneSign(*left));
            ghost.m_ptrPendingLane = left;
        }
    return next;
}

// Puts a second behaviour of the same prototype on the neighbouring lane at the same distance, so
// that other vehicles checking that lane find the room taken. On failure m_ptrGhost stays empty,
// and StepLaneChange tries again while the offset lies between 0.15 and 0.3.
void lsnMetaBehaviour_VBase::CreateGhost(bool side)
{
    if (!m_pLane || !m_ptrActor || !lsnFactory::s_HasInstance())
        return;
    const lsnMetaLanePtr lane = m_pLane->FindAdjacentLane(side, m_oPosition.m_iSection);
    if (!lane)
        return;
    const lsnActorPtr actor =
        lsnFactory::s_GetInstance()->AcquireOrSpawn(m_ptrActor->GetPrototype(), m_ptrActor->GetActorClass());
    if (!actor)
        return;
    const lsnMetaBehaviourPtr held = lsnMetaBehaviour_VGhost::s_Create(actor, lane.get());
    auto ghost = boost::static_pointer_cast<lsnMetaBehaviour_VGhost>(held);
    // A lane that cannot hold the place holder gets none; the change goes on without it.
    if (!ghost->PlaceAt(m_fDistance))
        return;
    m_ptrGhost = ghost;
    lane->TransferBehaviour(held);
    ghost->m_wpOwner = m_ptrActor->GetMetaBehaviour();
    if (ghost->m_wpOwner.expired())
        ghost->m_wpOwner = m_wpThis;
    // The ghost's actor serves to occupy room and is not to be seen beside the real vehicle.
    actor->SetVisible(false);
}

void lsnMetaBehaviour_VBase::RemoveGhost()
{
    if (!m_ptrGhost)
        return;
    const lsnMetaBehaviourPtr ghost = m_ptrGhost;
    lsnMetaLane* lane = m_ptrGhost->GetLane();
    // The local pointer keeps the ghost alive through its removal. A ghost on the vehicle's own
    // lane is not taken out of that list here; it just loses its owner.
    if (lane && lane != m_pLane)
        lane->RemoveBehaviour(ghost);
    m_ptrGhost->m_wpOwner.reset();
    m_ptrGhost.reset();
}

void lsnMetaBehaviour_VBase::EndLaneChange()
{
    RemoveGhost();
    m_eLaneChange = 0;
    // The last step may overshoot, so the offset is set to exactly 0.
    m_fLateralOffset = 0.0f;
}

f32 lsnMetaBehaviour_VBase::LaneSpacing() const
{
    if (!m_pLane || m_iVehicleType < 0)
        return 0.0f;
    // Picks the other lane of the change. In state 1 it is the target on side true; in state 4 it
    // is also on side true, either the lane just left or the target given up. States 2 and 3
    // mirror this.
    const bool side = m_eLaneChange == 1 || m_eLaneChange == 4;
    const lsnMetaLanePtr neighbour = m_pLane->FindAdjacentLane(side, m_oPosition.m_iSection);
    if (!neighbour)
        return 0.0f;
    smtTrafficPosition there;
    if (!neighbour->GetMetaTrack()->PlaceTraffic(there, (u32)m_iVehicleType, neighbour->GetLaneIndex(),
                                                 neighbour->ToTrackDistance(m_fDistance), LaneSign(*neighbour)))
        return 0.0f;
    const P3f dir = m_oPosition.m_vDirection;
    const P3f across = VehicleNormalised(P3f(dir.y, -dir.x, 0.0f));
    // Measures the spacing across the heading, so a neighbour point lying somewhat ahead or behind
    // does not widen it. Without a neighbour or a placement it is 0, and the actor stays on the
    // lane's own point.
    return std::fabs(VehicleDot(across, there.m_vPosition - m_oPosition.m_vPosition));
}

void lsnMetaBehaviour_VBase::PlaceDisplaced()
{
    if (!m_ptrActor)
        return;
    const P3f dir = m_oPosition.m_vDirection;
    const P3f across = VehicleNormalised(P3f(dir.y, -dir.x, 0.0f));
    const P3f point = m_oPosition.m_vPosition + across * (m_fLateralOffset * LaneSpacing());
    // The facing the actor has now, from its rotation (the heading is the Z angle less pi/2).
    const P3f& rotation = m_ptrActor->GetRotation();
    const f32 heading = rotation.z - kVehicleHalfPi;
    const P3f facing(std::cos(heading) * std::cos(rotation.x), std::sin(heading) * std::cos(rotation.x),
                     std::sin(rotation.x));
    // Adding three times the present facing damps the turn: a move of 1 straight sideways turns
    // the vehicle by about 18 degrees and not by 90. It has to be worked out before SetPosition,
    // as it needs the old position.
    const P3f look = VehicleNormalised((point - m_ptrActor->GetPosition()) + facing * 3.0f);
    m_ptrActor->SetPosition(point);
    m_ptrActor->SetDirection(look, true, true);
}

// A cabin gets the trailer named after it, a gemmetro a second actor of its own prototype, and
// other vehicles get an empty pointer.
lsnActorPtr lsnMetaBehaviour_VBase::SpawnTrailer()
{
    const lsnPrototypePtr prototype = m_ptrActor ? m_ptrActor->GetPrototype() : lsnPrototypePtr();
    if (!prototype || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    lsnFactory& factory = *lsnFactory::s_GetInstance();
    std::string name = prototype->GetKey();
    const size_t cabin = name.find("cabin");
    if (cabin != std::string::npos)
    {
        // A key such as "vehicle/bigcabin.actor" becomes "vehicle/big.actor", its title "big", and
        // the path ends in "bigtrailer.actor". If that prototype cannot be resolved, no trailer is
        // spawned.
        name.erase(cabin, sizeof("cabin") - 1);
        const size_t slash = name.find_last_of('/');
        std::string title = slash == std::string::npos ? name : name.substr(slash + 1);
        const size_t dot = title.find_last_of('.');
        if (dot != std::string::npos)
            title.erase(dot);
        if (!lsnDBPrototype::s_HasInstance())
            return lsnActorPtr();
        const std::string path = "Data/Design/Actor/vehicle/" + title + "trailer.actor";
        const lsnPrototypePtr trailer = lsnDBPrototype::s_GetInstance()->Resolve(path.c_str());
        return trailer ? factory.AcquireOrSpawn(trailer, lsnEActorClass_VEHICLE) : lsnActorPtr();
    }
    if (name.find("gemmetro") != std::string::npos)
        return factory.AcquireOrSpawn(prototype, lsnEActorClass_VEHICLE);
    return lsnActorPtr();
}
