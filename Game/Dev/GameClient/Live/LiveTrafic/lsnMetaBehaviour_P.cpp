/*
 * Moves a pedestrian along its lane frame by frame and picks where it goes next. Update first lets
 * ComputeAvoidance change the lateral offset, then adds the signed step to the distance, fades,
 * advances the traffic position and has UpdatePosition put the actor at the walk point. The walk
 * sign decides which end of the lane is the exit, so placing, end test, reset and fade must all
 * read it the same way. PrepareNextTrack leaves the next metatrack, entry lane and pending sign,
 * which the fade-out and the crossing pass then read.
 */
#include "lsnMetaBehaviour_P.h"

#include <algorithm>
#include <cmath>

#include "cglTimeDesc.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnBindingMeta.h"
#include "lsnContextManager.h"
#include "lsnMetaBehaviourSteps.h"
#include "lsnMetaBehaviour_Kinds.h"
#include "lsnMetaLane.h"
#include "lsnPrototype.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "strTrackTypes.h"

namespace
{
constexpr u32 kWalkerPool = 10;
constexpr const char* kWalkerModule = "LIVE";
// Both values are compared with a binding's GetKind: NextWalkLane accepts only the first, and
// PrepareNextTrack refuses the second as a destination.
constexpr s32 kWalkerTrackBinding = 1;
constexpr s32 kWalkerBuildingBinding = 3;

// Both ends exist and each joins at least two metatracks.
bool WalkerOpenEnds(const smtMetaTrack* metaTrack)
{
    // One closed end is enough to refuse the track: a junction that lists a single metatrack
    // offers no second one to go on to.
    for (u32 end = 0; end < 2; ++end)
    {
        const smtMetaJunction* junction = metaTrack->GetEnd(end);
        if (!junction || junction->GetLanes().size() < 2)
            return false;
    }
    return true;
}

f32 GroundDistance(const P3f& a, const P3f& b) { return std::hypot(a.x - b.x, a.y - b.y); }
} // namespace

lsnMetaBehaviourPtr lsnMetaBehaviour_P::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kWalkerPool) lsnMetaBehaviour_P(), actor, lane);
}

void lsnMetaBehaviour_P::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    // The order matters: InitMobile sets the defaults of the type, InitPawn may replace them with
    // the pawn's own, and the lateral offset is drawn last because it depends on the final half
    // length.
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("pedestrian");
    if (lsnKinds::InitPawn(*this))
        if (lsnActorStatic* pawn = lsnKinds::PawnActor(*this))
            lsnKinds::PlayNamedMotion(*pawn, "walk", true);
    m_fWalkSign = lsnKinds::LiveInt(1) == 1 ? -1.0f : 1.0f;
    m_fPendingWalkSign = s_fNoPendingSign;
    m_fLateralOffset = lsnKinds::DrawLateralOffset(lane, m_fHalfLength);
}

// In this class m_vSide is refreshed only by UpdatePosition, so during avoidance the walk point
// uses the side of the last placement, while a changed offset shows in it at once.
P3f lsnMetaBehaviour_P::GetWalkPoint() const { return m_oPosition.m_vPosition + m_vSide * m_fLateralOffset; }

void lsnMetaBehaviour_P::UpdatePosition()
{
    OX_ASSERT_TEXT(m_ptrActor != nullptr, kWalkerModule, "m_ptrActor", "lsnMetaBehaviour::UpdatePosition : NULL actor");
    if (!m_ptrActor)
        return;
    m_vSide = lsnKinds::Side(m_oPosition.m_vDirection);
    const P3f p = GetWalkPoint();
    m_ptrActor->SetPosition(p);
    // The move includes any sidestep, so a walker pushed aside also turns a little that way.
    const P3f look(p.x - m_vPrevPoint.x, p.y - m_vPrevPoint.y, 0.0f);
    // A walker that has not moved keeps its facing.
    if (look.x != 0.0f || look.y != 0.0f)
        m_ptrActor->SetDirection(look, true, true);
    m_vPrevPoint = p;
}

bool lsnMetaBehaviour_P::PlaceAt(f32 distance)
{
    // The distance counts from the end where the walker starts: on a lane of 100, a distance of 10
    // places a walker against the lane at 90.
    const f32 at = m_fWalkSign < 0.0f && m_pLane ? m_pLane->GetLength() - distance : distance;
    if (!lsnMetaBehaviour::PlaceAt(at))
        return false;
    // Puts the previous point behind the new place, so that the next facing does not come from a
    // jump across the map.
    m_vPrevPoint = m_oPosition.m_vPosition - m_oPosition.m_vDirection;
    return true;
}

// The sign is applied here, so callers pass a plain distance; signing it beforehand would send a
// walker against the lane the wrong way.
void lsnMetaBehaviour_P::Advance(f32 delta) { lsnMetaBehaviour::Advance(m_fWalkSign * delta); }

bool lsnMetaBehaviour_P::IsAtEnd() const
{
    // Both tests are strict: a walker exactly at 0 or exactly at the lane's length is still on the
    // lane.
    if (m_fWalkSign < 0.0f)
        return m_fDistance < 0.0f;
    return m_pLane && m_pLane->GetLength() < m_fDistance;
}

void lsnMetaBehaviour_P::ResetDistance() { m_fDistance = m_fWalkSign < 0.0f && m_pLane ? m_pLane->GetLength() : 0.0f; }

void lsnMetaBehaviour_P::UpdateFade(const cglTimeDesc& time, f32 speed)
{
    // The fade-in runs first so that, on a short lane where both apply, the fade-out has the last
    // word on the opacity.
    FadeInStep(time);
    if (!m_oPosition.m_pNextMetaTrack && speed > 0.1f && m_pLane)
    {
        // The time left in seconds serves as the opacity over the last second: 1.4 m left at speed
        // 2.8 gives 0.5. The speed test above keeps the division away from zero.
        const f32 left = m_fWalkSign < 0.0f ? m_fDistance / speed : (m_pLane->GetLength() - m_fDistance) / speed;
        if (left < 1.0f)
            SetAlpha(left);
    }
}

void lsnMetaBehaviour_P::Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr&)
{
    lsnContextManager::s_CountPedestrian();
    const f32 f = ComputeAvoidance(time);
    const f32 d = time.m_fGameDeltaTime * m_fSpeed * f;
    m_fDistance += m_fWalkSign * d;
    // With no step the actor is left alone, but sidesteps already made stay in the offset and show
    // at the next frame that moves.
    if (d == 0.0f)
        return;
    UpdateFade(time, m_fSpeed);
    Advance(d);
    UpdatePosition();
}

smtMetaTrack* lsnMetaBehaviour_P::ChooseNextTrack()
{
    smtMetaTrack* current = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
    // Cleared before any early return, so a failed choice cannot leave the lane index of an
    // earlier track behind.
    m_oPosition.m_iNextLane = -1;
    if (!current || !lmdLiveRandom::s_HasInstance())
        return nullptr;
    const bool against = m_fWalkSign < 0.0f;
    const smtMetaJunction* exit = current->GetEnd(against ? 0 : 1);
    if (!exit || exit->GetLanes().size() < 2)
        return nullptr;
    const oxVector<smtMetaTrack*>& attached = exit->GetLanes();
    const u32 count = (u32)attached.size();
    // The draw only sets where the search starts; the loop then goes round the list once, so a
    // qualifying track is found wherever it stands.
    u32 index = lmdLiveRandom::s_GetInstance()->RandomInt(count);
    oxString service;
    if (m_ptrActor && m_ptrActor->GetPrototype())
        service = m_ptrActor->GetPrototype()->GetService();
    for (u32 k = 0; k < count; ++k)
    {
        index = (index + 1) % count;
        smtMetaTrack* candidate = attached[index];
        if (!candidate || candidate == current)
            continue;
        const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(candidate);
        if (!binding || !binding->IsSampled(service) || !WalkerOpenEnds(candidate))
            continue;
        // One lane that can be entered and has room qualifies the track. That lane is not
        // remembered: PrepareNextTrack asks ChooseNextLane for the entry lane separately.
        for (u32 lane = 0; lane < candidate->GetLaneCount(); ++lane)
            if (CanEnter(candidate->GetLane(lane), against) && HasRoomOn(*binding, candidate, lane))
                return candidate;
    }
    return nullptr;
}

void lsnMetaBehaviour_P::PrepareNextTrack()
{
    smtMetaTrack* next = ChooseNextTrack();
    const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(next);
    // A building is dropped after the choice, not skipped during it, so no other track is tried
    // and the walker ends at this lane's end.
    if (binding && binding->GetKind() == kWalkerBuildingBinding)
        next = nullptr;
    m_oPosition.m_pNextMetaTrack = next;
    smtMetaTrack* current = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
    if (!next || !current || !lmdLiveRandom::s_HasInstance())
    {
        m_oPosition.m_pNextMetaTrack = nullptr;
        return;
    }
    smtMetaJunction* exit = current->GetEnd(m_fWalkSign < 0.0f ? 0 : 1);
    // The number passed is the index of the exit end: 1 when walking along, 0 when walking
    // against.
    const s32 lane = current->ChooseNextLane(m_oPosition, exit, m_fWalkSign > 0.0f ? 1u : 0u,
                                             lmdLiveRandom::s_GetInstance()->GetGenerator());
    // Without an entry lane the next metatrack must go too, since a null one is what starts the
    // fade-out in UpdateFade.
    if (lane < 0)
    {
        m_oPosition.m_pNextMetaTrack = nullptr;
        return;
    }
    m_oPosition.m_iNextLane = lane;
    // The sign follows from the end by which the next track is entered: entering at its end 0
    // means walking along it (+1), entering at its end 1 means walking against it (-1).
    m_fPendingWalkSign = exit == next->GetEnd(0) ? 1.0f : -1.0f;
}

bool lsnMetaBehaviour_P::HasRoomOn(const lsnBindingMeta& binding, const smtMetaTrack* metaTrack, u32 lane) const
{
    const lsnMetaLanePtr held = binding.FindLane(metaTrack, lane);
    return !held || !held->IsFull();
}

lsnMetaLane* lsnMetaBehaviour_P::NextWalkLane(bool requireClass) const
{
    smtMetaTrack* next = m_oPosition.m_pNextMetaTrack;
    if (!next || m_oPosition.m_iNextLane < 0)
        return nullptr;
    const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(next);
    if (!binding || binding->GetKind() != kWalkerTrackBinding)
        return nullptr;
    const lsnMetaLanePtr lane = binding->FindLane(next, (u32)m_oPosition.m_iNextLane);
    // The furniture pass requires the class because it reads the lane as a pedestrian lane; the
    // walker pass does not, since it checks the type of each behaviour it meets.
    if (!lane || (requireClass && lane->GetActorClass() != lsnEActorClass_PEDESTRIAN))
        return nullptr;
    // The binding holds its lanes for as long as the metatrack is bound.
    return lane.get();
}

// Works in three passes: furniture, walkers of the same lane, then walkers of the next lane while
// on a junction piece. Each push changes the offset the following tests see, so the order of the
// passes affects the result.
f32 lsnMetaBehaviour_P::ComputeAvoidance(const cglTimeDesc& time)
{
    const f32 h = m_fHalfLength;
    const f32 w = lsnKinds::LaneWidth(m_pLane);
    bool pushed = false;
    if (m_pLane && m_pLane->GetBehaviourType() == stETrafficBehaviour_PEDESTRIAN)
    {
        // A piece further from the walk point than its reach along x or along y is out of reach
        // (the distance is never below either), as AvoidObstacle would find after its square
        // root: it is passed over with two subtractions. The walk point moves only with a push.
        const auto avoidAll = [&](const oxVector<lsnFurnitureRecord>& furniture) {
            P3f p = GetWalkPoint();
            for (const lsnFurnitureRecord& entry : furniture)
            {
                const f32 R = ObstacleReach(entry);
                if (!(std::fabs(entry.m_vPosition.x - p.x) < R) || !(std::fabs(entry.m_vPosition.y - p.y) < R))
                    continue;
                if (AvoidObstacle(entry))
                {
                    pushed = true;
                    // The push has moved the walk point, so the copy must be renewed or the
                    // following pieces would be tested from the old place.
                    p = GetWalkPoint();
                }
            }
        };
        avoidAll(static_cast<const lsnMetaLane_P*>(m_pLane)->GetFurniture());
        const bool crossing = m_oPosition.m_pConnection != nullptr;
        if (crossing)
            if (const auto* next = dynamic_cast<const lsnMetaLane_P*>(NextWalkLane(true)))
                avoidAll(next->GetFurniture());
        // The list runs smallest distance first: the walk starts at the first walker level with
        // this one in its walking direction and stops at the first out of reach.
        const oxVector<lsnMetaBehaviourPtr>& list = m_pLane->GetBehaviours();
        const auto examine = [&](const lsnMetaBehaviour& other) {
            if (&other == this)
                return true;
            // With half lengths of 0.5 the limit is 3 m: a walker at 10 walking along examines one
            // at 12 and stops at one at 14. Stopping is right only while the list is ordered by
            // distance.
            if (std::fabs(m_fDistance - other.m_fDistance) > h + s_fClearance + other.m_fHalfLength)
                return false;
            // The call stands before the "or" so that it runs even when an earlier walker has
            // already pushed; swapped, later walkers would be ignored.
            if (const auto* walker = dynamic_cast<const lsnMetaBehaviour_P*>(&other))
                pushed = AvoidPedestrian(*walker) || pushed;
            return true;
        };
        if (m_fWalkSign >= 0.0f)
        {
            // Walkers behind are left out. One exactly level is kept in both directions, so two
            // walkers side by side each make way for the other.
            auto it = std::lower_bound(list.begin(), list.end(), m_fDistance,
                                       [](const lsnMetaBehaviourPtr& b, f32 at) { return b->m_fDistance < at; });
            for (; it != list.end(); ++it)
                if ((*it)->m_fDistance >= m_fDistance && !examine(**it))
                    break;
        }
        else
        {
            // The search gives the first walker beyond this one, so stepping back before each test
            // begins with those level with it and goes on towards 0.
            auto it = std::upper_bound(list.begin(), list.end(), m_fDistance,
                                       [](f32 at, const lsnMetaBehaviourPtr& b) { return at < b->m_fDistance; });
            while (it != list.begin())
            {
                --it;
                if ((*it)->m_fDistance <= m_fDistance && !examine(**it))
                    break;
            }
        }
        if (crossing)
            if (const lsnMetaLane* next = NextWalkLane(false))
            {
                const oxVector<lsnMetaBehaviourPtr>& others = next->GetBehaviours();
                const auto cross = [&](const lsnMetaBehaviourPtr& other) {
                    if (const auto* walker = dynamic_cast<const lsnMetaBehaviour_P*>(other.get()))
                        pushed = AvoidCrossing(*walker) || pushed;
                };
                // Begins with the walkers nearest the end by which this one will enter: the low
                // distances for a pending sign of +1, the high ones otherwise.
                if (m_fPendingWalkSign > 0.0f)
                    std::for_each(others.begin(), others.end(), cross);
                else
                    std::for_each(others.rbegin(), others.rend(), cross);
            }
    }
    if (pushed)
        return 1.0f;
    // Only a frame without a push brings the walker back, at half its walking speed (1.4 m/s for
    // 2.8). This is needed because furniture and crossing pushes can leave the offset outside the
    // lane.
    const f32 pull = time.m_fGameDeltaTime * m_fSpeed * 0.5f;
    if (m_fLateralOffset + h > w / 2.0f)
        m_fLateralOffset -= pull;
    else if (m_fLateralOffset - h < -w / 2.0f)
        m_fLateralOffset += pull;
    return 1.0f;
}

bool lsnMetaBehaviour_P::Sidestep(const P3f& q, f32 r, f32 R, f32 L, bool keepInside)
{
    if (!(r < R))
        return false;
    // The signed sideways distance to the thing, positive on the side m_vSide points to.
    const f32 lat = lsnKinds::Dot(m_vSide, q - GetWalkPoint());
    if (!(std::fabs(lat) < L))
        return false;
    const f32 h = m_fHalfLength;
    const f32 w = lsnKinds::LaneWidth(m_pLane);
    // The push is the missing sideways room, pointed away from the thing and scaled by nearness.
    // With L = 1 and lat = 0.4 it is -0.6; with R = 3 and r = 1.5, k is 0.5 and the offset moves
    // by -0.3.
    f32 push = L - std::fabs(lat);
    f32 k = (R - r) / R;
    if (k > 1.0f)
        k = (L - r) / L;
    if (lat >= 0.0f)
        push = -push;
    if (keepInside)
    {
        m_fLateralOffset += k * push;
        // A lane of 2.5 and a half length of 0.5 keep the offset within 0.75 either way. For a
        // lane narrower than the walker both bounds become 0, which keeps them in the order
        // std::clamp requires.
        m_fLateralOffset = std::clamp(m_fLateralOffset, std::min(h - w / 2.0f, 0.0f), std::max(w / 2.0f - h, 0.0f));
        return true;
    }
    // Passes the piece on its other side when the full push would leave the lane: with width 2.5,
    // half length 0.5, offset 0.6 and push 0.4, the edge would be at 1.5, beyond 1.25, so the
    // offset shrinks instead.
    if (m_fLateralOffset + h + push > w / 2.0f || m_fLateralOffset - h + push < -w / 2.0f)
        m_fLateralOffset -= k * push;
    else
        m_fLateralOffset += k * push;
    return true;
}

bool lsnMetaBehaviour_P::AvoidObstacle(const lsnFurnitureRecord& entry)
{
    const P3f p = GetWalkPoint();
    const P3f q = entry.m_vPosition;
    const P3f gap = q - p;
    const f32 r = std::sqrt(lsnKinds::Dot(gap, gap));
    // The footprint's second axis gives the sideways size, while ObstacleReach takes the first
    // axis for the reach.
    const f32 hy = 0.5f * (entry.m_vMax.y - entry.m_vMin.y);
    return Sidestep(q, r, ObstacleReach(entry), m_fHalfLength + hy, false);
}

f32 lsnMetaBehaviour_P::ObstacleReach(const lsnFurnitureRecord& entry) const
{
    const f32 hx = 0.5f * (entry.m_vMax.x - entry.m_vMin.x);
    return hx + s_fClearance + m_fHalfLength;
}

bool lsnMetaBehaviour_P::AvoidPedestrian(const lsnMetaBehaviour_P& other)
{
    const P3f q = other.GetWalkPoint();
    const f32 r = GroundDistance(GetWalkPoint(), q);
    return Sidestep(q, r, other.m_fHalfLength + s_fClearance + m_fHalfLength, other.m_fHalfLength + m_fHalfLength,
                    true);
}

bool lsnMetaBehaviour_P::AvoidCrossing(const lsnMetaBehaviour_P& other)
{
    if (!m_oPosition.m_pConnection || other.m_oPosition.m_pConnection != m_oPosition.m_pConnection)
        return false;
    const f32 r = std::hypot(m_fDistance - other.m_fDistance, m_fLateralOffset + other.m_fLateralOffset);
    const f32 l = m_fHalfLength + other.m_fHalfLength;
    // The offsets are added, not subtracted: for walkers whose side vectors point opposite ways,
    // the sum is the sideways gap between their lines.
    const f32 g = std::fabs(m_fLateralOffset + other.m_fLateralOffset);
    if (!(r < s_fClearance) || !(g < l))
        return false;
    // The step widens the sum of the offsets. With r = 1, half lengths of 0.5 and offsets 0.3 and
    // 0.1, it is (2 - 1) x (1 - 0.4) = 0.6, and this walker goes to 0.9. No clamp follows; the
    // pull in ComputeAvoidance brings it back later.
    const f32 step = (s_fClearance - r) * (l - g);
    m_fLateralOffset += m_fLateralOffset + other.m_fLateralOffset > 0.0f ? step : -step;
    return true;
}
