/*
 * Steers a skier down a piste by moving a free ground point along a heading, then reads back from
 * that point how far along the lane it has come. UpdatePosition sets point and heading from the
 * traffic position, so it must run before the first Update, which afterwards carries both on by
 * itself. Update goes from terrain slope to speed, from speed and lateral offset to turns, then
 * moves, picks a motion and projects the new point to get the distance, the fade and the advance.
 * Uphill lanes are travelled from their length down to 0.
 */
#include "lsnMetaBehaviour_S.h"

#include <algorithm>
#include <cmath>

#include "cglTimeDesc.h"
#include "ggManager.h"
#include "lgManager.h"
#include "lmdLiveRandom.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnBindingMeta.h"
#include "lsnMetaBehaviour_Kinds.h"
#include "lsnMetaLane.h"
#include "oxLog.h"
#include "oxMem.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaLaneEnd.h"
#include "smtMetaTrack.h"

namespace
{
constexpr u32 kSkierPool = 10;
constexpr const char* kSkierModule = "LIVE";
constexpr s32 kSkierBuildingBinding = 3;

constexpr lsnMetaBehaviour_S::Style kSkierStyles[lsnMetaBehaviour_S::s_uStyleCount] = {
    {1.5f, 3.0f, 1.5f}, {2.5f, 4.0f, 1.0f}, {3.5f, 5.0f, 1.0f}};

// The order is fixed: Update, Fall and s_GetMotionName use these positions as plain numbers, so
// moving a name changes which motion plays. The empty first entry plays nothing.
constexpr const char* kSkierMotions[lsnMetaBehaviour_S::s_uMotionCount] = {
    "",      "crosscountry", "slideleft",      "slideright",      "slide",
    "shuss", "drifting",     "slidebrakeleft", "slidebrakeright", "shuss_fall"};
static_assert(sizeof(kSkierMotions) / sizeof(kSkierMotions[0]) == lsnMetaBehaviour_S::s_uMotionCount);

// The current landscape of the game graphics; null without one.
const lndLandscape* SkierLandscape()
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    return landscapes ? landscapes->GetLandscape() : nullptr;
}

// The terrain height at the point; the point's own height without a landscape.
f32 SkierHeight(const P3f& point)
{
    const lndLandscape* landscape = SkierLandscape();
    return landscape ? landscape->GetHeight(point.x, point.y) : point.z;
}

// The terrain normal at the point; straight up without a landscape or height map.
P3f SkierNormal(const P3f& point)
{
    const lndLandscape* landscape = SkierLandscape();
    if (!landscape || !landscape->GetHeightMap())
        return P3f(0.0f, 0.0f, 1.0f);
    return landscape->GetHeightMap()->GetNormalAt(point.x, point.y);
}

// The parameter in [0, 1] of the point's projection on the segment from a to b (0 when a = b).
f32 SkierSegmentParam(const P3f& point, const P3f& a, const P3f& b)
{
    const P3f ab = b - a;
    const f32 square = lsnKinds::Dot(ab, ab);
    // The clamp holds a point beyond either end at that end, and the test on the square avoids
    // dividing by zero when both ends coincide.
    return square > 0.0f ? std::clamp(lsnKinds::Dot(point - a, ab) / square, 0.0f, 1.0f) : 0.0f;
}
} // namespace

lsnMetaBehaviourPtr lsnMetaBehaviour_S::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kSkierPool) lsnMetaBehaviour_S(), actor, lane);
}

const lsnMetaBehaviour_S::Style& lsnMetaBehaviour_S::s_GetStyle(s32 style)
{
    // An index out of range takes the nearest style, so -1 gives the first and 7 the last.
    return kSkierStyles[std::clamp(style, 0, (s32)s_uStyleCount - 1)];
}

const char* lsnMetaBehaviour_S::s_GetMotionName(s32 index, s32 style)
{
    if (index < 0 || index >= (s32)s_uMotionCount)
        return "";
    // The first style brakes by drifting on either side.
    if (style == 0 && (index == 7 || index == 8))
        return kSkierMotions[6];
    return kSkierMotions[index];
}

void lsnMetaBehaviour_S::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("Ski");
    // Drawn before the first SetMotion, because the name of a motion depends on the style.
    m_iStyle = (s32)lsnKinds::LiveInt(2);
    if (lsnKinds::InitPawn(*this))
        SetMotion(1);
    m_fLateralOffset = lsnKinds::DrawLateralOffset(lane, m_fHalfLength);
}

bool lsnMetaBehaviour_S::IsOnUphillLane() const
{
    return m_pLane && m_pLane->GetBehaviourType() == stETrafficBehaviour_SKI &&
           static_cast<const lsnMetaLane_S*>(m_pLane)->IsUphill();
}

P3f lsnMetaBehaviour_S::DownhillDirection() const
{
    const P3f& dir = m_oPosition.m_vDirection;
    // On an uphill lane the lane direction points up the slope, so it is reversed to give the way
    // the skier goes.
    return IsOnUphillLane() ? P3f(-dir.x, -dir.y, -dir.z) : dir;
}

bool lsnMetaBehaviour_S::PlaceAt(f32 distance)
{
    // The distance counts from the top: on an uphill lane of 200, a distance of 30 places the
    // skier at 170.
    return lsnMetaBehaviour::PlaceAt(IsOnUphillLane() ? m_pLane->GetLength() - distance : distance);
}

void lsnMetaBehaviour_S::ResetDistance() { m_fDistance = IsOnUphillLane() ? m_pLane->GetLength() : 0.0f; }

bool lsnMetaBehaviour_S::IsAtEnd() const
{
    // The projection on the metatrack stops at its ends: a skier there has reached its end.
    if (!m_pLane)
        return false;
    return IsOnUphillLane() ? m_fDistance <= 0.0f : m_fDistance >= m_pLane->GetLength();
}

void lsnMetaBehaviour_S::UpdateFade(const cglTimeDesc& time, f32 speed)
{
    // Only the uphill case needs its own fade, because there the distance left is m_fDistance
    // itself and not the length less the distance.
    if (!IsOnUphillLane())
    {
        lsnMetaBehaviour::UpdateFade(time, speed);
        return;
    }
    if (m_bFadingIn)
    {
        m_fFadeTime += time.m_fGameDeltaTime;
        // The minimum yields exactly 1 once a second has passed, which is what lets the equality
        // test below end the fade-in.
        SetAlpha(std::min(m_fFadeTime, 1.0f));
        if (m_fAlpha == 1.0f)
            m_bFadingIn = false;
    }
    // The opacity is the time left during the last second: a distance of 1.5 at speed 3 gives 0.5.
    if (!m_oPosition.m_pNextMetaTrack && speed > 0.1f && m_fDistance / speed < 1.0f)
        SetAlpha(m_fDistance / speed);
}

void lsnMetaBehaviour_S::SetMotion(s32 index)
{
    // A change that comes too soon is dropped, not queued; Update asks again each frame, so the
    // motion still wanted after the delay is taken then. This keeps quick turns from making the
    // pawn flicker between motions.
    if (index == m_iMotion || m_fMotionTimer < s_fMotionDelay)
        return;
    m_fMotionTimer = 0.0f;
    m_iMotion = index;
    if (lsnActorStatic* pawn = lsnKinds::PawnActor(*this))
    {
        const char* name = s_GetMotionName(index, m_iStyle);
        if (*name)
            lsnKinds::PlayNamedMotion(*pawn, name, true);
    }
}

void lsnMetaBehaviour_S::Fall()
{
    lsnActorStatic* pawn = lsnKinds::PawnActor(*this);
    // Without a pawn there is no fall at all: the skier goes on at its top speed.
    if (m_bFallen || !pawn)
        return;
    // Played directly and not through SetMotion, whose delay could refuse it, and played once
    // instead of looping.
    lsnKinds::PlayNamedMotion(*pawn, kSkierMotions[9], false);
    // The restart makes the delay in GetUp count from the moment of the fall.
    m_fMotionTimer = 0.0f;
    m_bFallen = true;
    m_fDrag = s_fFallDrag;
}

void lsnMetaBehaviour_S::GetUp()
{
    // The exact comparison with 0 can be met because Update floors a fallen skier's speed at 0,
    // while a standing one is floored at 0.5.
    if (m_fMotionTimer > s_fGetUpDelay && m_fSpeed == 0.0f)
    {
        m_bFallen = false;
        m_fDrag = 0.0f;
    }
}

void lsnMetaBehaviour_S::StepForward() { Advance(0.01f); }

void lsnMetaBehaviour_S::UpdatePosition()
{
    OX_ASSERT_TEXT(m_ptrActor != nullptr, kSkierModule, "m_ptrActor", "lsnMetaBehaviour::UpdatePosition : NULL actor");
    if (!m_ptrActor)
        return;
    // Side, ground point and heading are rebuilt from the lane, so calling this during a run
    // discards the turn in progress and points the skier straight down.
    m_vSide = lsnKinds::Side(m_oPosition.m_vDirection);
    m_vGroundPoint = m_oPosition.m_vPosition + m_vSide * m_fLateralOffset;
    m_vGroundPoint.z = SkierHeight(m_vGroundPoint);
    m_vHeading = lsnKinds::Normalised(DownhillDirection());
    m_ptrActor->SetPosition(m_vGroundPoint);
    m_ptrActor->SetDirection(m_vHeading, true, true);
}

f32 lsnMetaBehaviour_S::ProjectedDistance(f32& trackParam) const
{
    const smtMetaLaneConnection* piece = m_oPosition.m_pConnection;
    const smtMetaTrack* track = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
    // Update passes m_fTrackParam itself here. On a junction piece it therefore keeps its last
    // value from the metatrack, and that value is the base to which progress on the piece is
    // added.
    trackParam = m_fTrackParam;
    if (!track)
        return m_fDistance;
    if (!piece)
    {
        // The metatrack's projection: the distance from its start of its nearest point.
        s32 section = -1;
        f32 along = 0.0f;
        track->FindNearestPoint(P2f(m_vGroundPoint.x, m_vGroundPoint.y), along, section, nullptr);
        trackParam = along;
        return m_pLane->ToTrackDistance(along);
    }
    const smtMetaLaneEnd* first = piece->GetEnd(0);
    const smtMetaLaneEnd* second = piece->GetEnd(1);
    const f32 base = m_pLane->ToTrackDistance(m_fTrackParam);
    if (!first || !second)
        return base;
    P3f a;
    P3f b;
    first->GetPosition(a);
    second->GetPosition(b);
    f32 t = SkierSegmentParam(m_vGroundPoint, a, b);
    const smtMetaLane* metaLane = m_pLane->GetMetaLane();
    // The parameter runs from the piece's first end. When the second end is the lane's own, the
    // skier comes in from there and the parameter is turned round: on a piece of length 8, 0.25
    // becomes 0.75 and adds 6 to the base.
    if (metaLane && second == metaLane->GetEndLink(1))
        t = 1.0f - t;
    return base + piece->GetLength() * t;
}

void lsnMetaBehaviour_S::Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr&)
{
    const f32 dt = time.m_fGameDeltaTime;
    const f32 w = lsnKinds::RawLaneWidth(m_pLane);
    const Style& style = s_GetStyle(m_iStyle);
    // The speed before this frame is kept, so that the turns below can tell when the skier has
    // just dropped under the turning speed.
    const f32 e = m_fSpeed;
    // 1-3. The timer, the slope along the heading and the speed it gives.
    m_fMotionTimer += dt;
    const P3f n = SkierNormal(m_vGroundPoint);
    // The terrain normal leans downhill, so this is positive when heading down and negative when
    // heading up. A slope of 0.3 without drag gives 3 x 0.3 - 0.2 = 0.7 of speed per second.
    const f32 slope = n.x * m_vHeading.x + n.y * m_vHeading.y;
    f32 v = e + (3.0f * slope - 0.2f - m_fDrag) * dt;
    v = std::min(v, style.m_fTop);
    // A standing skier keeps creeping at 0.5 even on flat ground, while a fallen one may come to a
    // full stop, which GetUp waits for.
    v = m_bFallen ? std::max(v, 0.0f) : std::max(v, 0.5f);
    m_fSpeed = v;
    // 4-7. The turns: down the piste while slow, from edge to edge once fast.
    const P3f down = DownhillDirection();
    const f32 band = 0.2f * w;
    // No correction inside the middle band, then one that grows with the excess: on a width of 10
    // the band is 2, and an offset of 4 gives 0.2.
    const f32 k = 0.1f * std::max(0.0f, std::fabs(m_fLateralOffset) - band);
    if (!m_bFallen)
    {
        if (v < style.m_fTurn)
        {
            m_vHeading = m_vHeading + down * ((0.5f + k) * dt);
            // The side changes once, in the frame where the speed falls below the turning speed,
            // and not in each slow frame.
            if (e >= style.m_fTurn)
                m_fTurnSign = -m_fTurnSign;
            m_fDrag = 0.0f;
        }
        else
        {
            // The skier has gone past the band on the side it is turning to: it turns back and
            // brakes. The drag stays until the speed drops below the turning speed.
            if (m_fTurnSign * m_fLateralOffset > band)
            {
                m_fTurnSign = -m_fTurnSign;
                m_fDrag = style.m_fBrake;
            }
            else if (lsnKinds::Dot(m_vHeading, m_vSide) > 0.95f)
                m_fTurnSign = -m_fTurnSign;
            m_vHeading = m_vHeading + m_vSide * (m_fTurnSign * 0.5f * dt);
        }
    }
    // Catches the slow and fallen cases too. It cannot undo the change made at the band above,
    // since the product is negative after it.
    if (m_fTurnSign * m_fLateralOffset > band)
        m_fTurnSign = -m_fTurnSign;
    // The correction is nonzero only outside the band, and there the sign now opposes the offset,
    // so this term pulls the heading back to the middle.
    if (!m_bFallen)
        m_vHeading = m_vHeading + m_vSide * (m_fTurnSign * k * dt);
    // 8. The move, and the offset it gives; past the far edge against the turn, a dead stop.
    m_vHeading = lsnKinds::Normalised(m_vHeading);
    m_vGroundPoint = m_vGroundPoint + m_vHeading * (5.0f * v * dt);
    // The traffic position is still that of the last frame, as Advance comes later; the product
    // with the side keeps only the sideways part of the gap.
    m_fLateralOffset = lsnKinds::Dot(m_vGroundPoint - m_oPosition.m_vPosition, m_vSide);
    // On a width of 10 with a turn sign of +1, an offset of -5.5 stops the skier. A standing one
    // sets off again at 0.5 in the next frame through the speed floor.
    if (m_fLateralOffset * m_fTurnSign < -0.5f * w)
        m_fSpeed = 0.0f;
    // 9. The motion.
    if (!m_bFallen)
    {
        const f32 s = m_fSpeed;
        if (s <= 0.5f)
            SetMotion(1);
        else if (s < style.m_fTurn)
        {
            const f32 d = lsnKinds::Dot(m_vSide, m_vHeading);
            // The share of the heading that points sideways chooses between sliding left, sliding
            // right and sliding straight.
            SetMotion(d < -0.35f ? 2 : (d > 0.35f ? 3 : 4));
        }
        else if (s >= style.m_fTop)
            Fall();
        else if (m_fDrag > 0.0f)
            SetMotion(m_fTurnSign >= 0.0f ? 8 : 7);
        else
            SetMotion(m_fTurnSign >= 0.0f ? 3 : 2);
    }
    else
        GetUp();
    // 10-11. The progress along the lane.
    const f32 distance = ProjectedDistance(m_fTrackParam);
    // Taken before m_fDistance is overwritten; the other way round the step would be 0 in each
    // frame.
    f32 delta = distance - m_fDistance;
    m_fDistance = distance;
    if (distance < 0.0f)
        delta = 0.0f;
    UpdateFade(time, m_fSpeed);
    // The traffic position follows the skier down its way: along the lane, or back along an
    // uphill lane, whose distances fall as the skier goes down.
    if (IsOnUphillLane() ? delta < 0.0f : delta > 0.0f)
        Advance(delta);
    // 12. The actor on the terrain, along the heading.
    m_oPosition.m_vDirection = lsnKinds::Normalised(m_oPosition.m_vDirection);
    // Advance may have moved the position onto a bend, so the side is taken again from the new
    // direction for the next frame's turns.
    m_vSide = lsnKinds::Side(m_oPosition.m_vDirection);
    // The height is set from the terrain after each move, so a vertical part in the heading cannot
    // build up over the frames.
    m_vGroundPoint.z = SkierHeight(m_vGroundPoint);
    if (m_ptrActor)
    {
        m_ptrActor->SetPosition(m_vGroundPoint);
        m_ptrActor->SetDirection(m_vHeading, true, true);
    }
}

smtMetaTrack* lsnMetaBehaviour_S::ChooseNextTrack()
{
    smtMetaTrack* current = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
    m_oPosition.m_iNextLane = -1;
    const smtMetaJunction* exit = current ? current->GetEnd(1) : nullptr;
    if (!exit || exit->GetLanes().size() < 2 || !lmdLiveRandom::s_HasInstance())
        return nullptr;
    const oxVector<smtMetaTrack*>& attached = exit->GetLanes();
    const u32 count = (u32)attached.size();
    // The draw sets only the starting point; the loop goes round the attached tracks once and
    // takes the first that has a lane the skier can enter.
    u32 index = lmdLiveRandom::s_GetInstance()->RandomInt(count);
    for (u32 k = 0; k < count; ++k)
    {
        index = (index + 1) % count;
        smtMetaTrack* candidate = attached[index];
        if (!candidate || candidate == current)
            continue;
        for (u32 lane = 0; lane < candidate->GetLaneCount(); ++lane)
            if (CanEnter(candidate->GetLane(lane), false))
                return candidate;
    }
    return nullptr;
}

void lsnMetaBehaviour_S::PrepareNextTrack()
{
    smtMetaTrack* next = ChooseNextTrack();
    const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(next);
    // A building ends the run: no other track is tried, and the null next metatrack lets
    // UpdateFade fade the skier out.
    if (binding && binding->GetKind() == kSkierBuildingBinding)
        next = nullptr;
    m_oPosition.m_pNextMetaTrack = next;
    smtMetaTrack* current = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
    // An entry lane that is already set is kept; only a missing one is chosen below.
    if (!next || m_oPosition.m_iNextLane != -1 || !current)
        return;
    if (!lmdLiveRandom::s_HasInstance())
    {
        m_oPosition.m_pNextMetaTrack = nullptr;
        return;
    }
    const s32 lane =
        current->ChooseNextLane(m_oPosition, current->GetEnd(1), 1u, lmdLiveRandom::s_GetInstance()->GetGenerator());
    // Track and lane must be valid together, so a failed lane choice drops the track as well.
    if (lane < 0)
        m_oPosition.m_pNextMetaTrack = nullptr;
    else
        m_oPosition.m_iNextLane = lane;
}
