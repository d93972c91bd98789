/*
 * Places a skier on its slope and then drives it along a chain of attachments, one turn at a time.
 * The init bloc draws a starting point and fills the behaviour's two mobiles: m_aMobiles[0] is the
 * skier itself, m_aMobiles[1] the target it follows. Each start of the ski bloc plans a turn and
 * picks a motion; each frame then moves the target on, takes in attachments ahead, passes used
 * ones and steps the skier after the target. Distances count from the start of the current track,
 * and the behaviour's flags carry the state between these steps.
 */
#include "lsnBloc_S.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ggManager.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnBehaviour_S.h"
#include "lsnPrototype.h"
#include "lsnTrackAttachement.h"
#include "motActorMotion.h"
#include "ndManager.h"
#include "oxLog.h"
#include "strTrackBase.h"

namespace
{
lsnBehaviour_S* lsnSkierOf(const lsnBloc& bloc) { return dynamic_cast<lsnBehaviour_S*>(bloc.GetBehaviour()); }

// Left extents are signed coordinates, so the width is a difference: -3 and 5 give 8.
f32 lsnSkiWidth(const lsnTrackAttachement& attachement)
{
    return attachement.GetRightExtent() - attachement.GetLeftExtent();
}
} // namespace

bool lsnBloc_S_Init::OnStart()
{
    if (!lsnBloc_S::OnStart())
        return false;
    lsnBehaviour_S* behaviour = lsnSkierOf(*this);
    bool placed = false;
    const lsnBehaviour::AttachementPtr current = StartPlacingPerson(behaviour, placed);
    // Without an attachment to place on, StartPlacingPerson's own verdict in placed becomes the
    // result.
    if (!current)
        return placed;
    lsnPedestrianMobile& own = behaviour->m_aMobiles[0];
    lsnPedestrianMobile& target = behaviour->m_aMobiles[1];

    const f32 speed = 6.0f;
    const f32 acceleration = 1.0f;
    f32 halfSize = 2.0f;
    // The larger half size of the pawn replaces the default of 2, unless both are 0.
    if (const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(m_ptrActor->GetPrototype().get()))
        if (pawn->m_fHalfLength + pawn->m_fHalfWidth > 0.0f)
            halfSize = std::max(pawn->m_fHalfLength, pawn->m_fHalfWidth);
    const f32 u = s_DrawUnit();
    // Squaring the draw pulls skiers with a positive script value towards the start: a draw of 0.5
    // on a track of 200 gives 50 instead of 100.
    target.m_fDistance = (behaviour->m_iSkierValue > 0 ? u * u : u) * current->GetTrack()->GetLength();
    own.m_fSign = target.m_fSign = behaviour->m_fSkierDirection;
    const f32 left = current->GetLeftExtent();
    // Spreads the skier over the whole width: extents -3 and 5 with a draw of 0.25 give -1.
    target.m_fOffset = left + (current->GetRightExtent() - left) * s_DrawUnit();
    behaviour->FinishPlacing(m_ptrActor, current, speed, acceleration, halfSize, true);
    return true;
}

bool lsnBloc_S_Ski::s_IsNight()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    OX_ASSERT_TEXT(graphics, "", "ggManager::s_GetInstance()", "[ascTimeAPI] NULL pointer!");
    const ndManager* nightDay = graphics ? graphics->GetNightDayManager() : nullptr;
    // Asserted only when there is a graphics manager, so that its absence is reported once and not
    // twice.
    if (graphics)
        OX_ASSERT_TEXT(nightDay, "", "!! ggManager::s_GetInstance()->GetNightDayManager()",
                       "[ascTimeAPI] NULL pointer!");
    return nightDay && nightDay->IsNight();
}

void lsnBloc_S_Ski::PlanTurn()
{
    lsnBehaviour_S* behaviour = lsnSkierOf(*this);
    const lsnTrackAttachement* current = behaviour ? behaviour->GetAttachementRaw() : nullptr;
    const strTrackBase* track = current ? current->GetTrack() : nullptr;
    if (!track)
        return;
    const lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
    // A track of n - 1 sections has n nodes, counting both of its ends.
    const s32 n = (s32)track->GetSectionCount() + 1;
    const f32 length = track->GetLength();
    const bool forward = target.m_fSign > 0.0f;
    // The cumulative distance of node i, and of node j counted from the track's end.
    auto along = [&](s32 i) { return i <= 0 ? 0.0f : track->GetSectionEnd((u32)(i - 1)); };
    auto fromEnd = [&](s32 j) { return j < n - 1 ? length - along(n - 1 - j) : length; };
    // Maps the counter to a distance in the direction of travel. With section ends at 10, 30 and
    // 60, counters 0 to 3 give 0, 10, 30, 60 forwards and 30, 50, 60, 60 backwards.
    auto value = [&](s32 c) { return forward ? along(c) : fromEnd(std::min(c + 1, n - 1)); };
    if (!m_bPlanned)
    {
        m_bPlanned = true;
        // With nodes at 0, 10, 30 and 60 and a target at 20, the counter stops at 2 and the turn
        // starts from 10; the code below then ends it at 30.
        while (m_iTurnCounter < n - 1 && value(m_iTurnCounter) < target.m_fDistance)
        {
            m_fTurnDistance = value(m_iTurnCounter);
            ++m_iTurnCounter;
        }
    }
    // The counter may grow past the last node; the turn then ends at the track's end.
    const s32 k = std::min(m_iTurnCounter, n - 1);
    ++m_iTurnCounter;
    const f32 w = value(k);
    P3f a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 0.0f);
    // ComputePosition counts from the track's start, so distances of a backward skier are mirrored
    // first.
    track->ComputePosition(forward ? m_fTurnDistance : length - m_fTurnDistance, &a, &direction, false);
    track->ComputePosition(forward ? w : length - w, &b, &direction, false);
    m_fTurnDistance = w;
    // Level ground counts as downhill, class 1.
    m_iSlopeClass = b.z <= a.z ? 1 : 2;
    m_iVariant = 1 + (s32)s_DrawInt(4);
}

bool lsnBloc_S_Ski::OnStart()
{
    if (!lsnBloc_S::OnStart())
        return false;
    lsnBehaviour_S* behaviour = lsnSkierOf(*this);
    if (!behaviour)
        return false;
    behaviour->GetAttachement();
    PlanTurn();
    if (behaviour->m_iSkierValue == 0)
    {
        // By night no countdown is started here.
        if (!s_IsNight())
            behaviour->m_fIdleCountdown = 2.0f + (f32)s_DrawInt(4);
        return true;
    }
    oxString name;
    f32 speed = 0.0f;
    bool last = false;
    // Three numbers go in; a name, a speed and a flag come back.
    behaviour->CallScript("sampleSkiBehaviour", "nnn:zfb", m_iSlopeClass, behaviour->m_iSkierValue, m_iVariant, &name,
                          &speed, &last);
    if (name.IsEmpty() || !s_AcceptScriptAnswer("sampleSkiBehaviour", name))
        return false;
    // Drops an older countdown, so that only a last motion, below, starts one.
    behaviour->m_fIdleCountdown = 0.0f;
    auto* actor = dynamic_cast<lsnActorStatic*>(m_ptrActor.get());
    behaviour->m_ptrIdleMotion = actor ? actor->GetMotion(name.c_str()) : motActorMotionPtr();
    if (!behaviour->m_ptrIdleMotion)
        return false;
    // By night every motion is the last one, and so plays once.
    if (s_IsNight())
        last = true;
    actor->PlayMotion(behaviour->m_ptrIdleMotion, 0.0f, 1.0f, last ? 0 : 1, 0, 1);
    behaviour->m_aMobiles[0].m_fSpeed = speed;
    behaviour->m_aMobiles[1].m_fSpeed = speed;
    // PlanTurn has already raised the counter, so it is at least 1 here. A last motion at counter
    // 1 starts no countdown, and the script is asked again after the turn.
    if (last && m_iTurnCounter > 1)
        behaviour->m_fIdleCountdown = behaviour->m_ptrIdleMotion->GetDurationAt30();
    return true;
}

bool lsnBloc_S_Ski::OnExecute(cglTimeDesc time)
{
    lsnBehaviour_S* behaviour = lsnSkierOf(*this);
    if (!behaviour)
        return false;
    const f32 dt = time.m_fRasterDelta[0];
    u32& flags = behaviour->Flags();
    lsnPedestrianMobile& own = behaviour->m_aMobiles[0];
    lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
    // The skier keeps moving while the countdown runs; running out ends the bloc, whereas a
    // countdown that was never started is ignored.
    if (behaviour->m_fIdleCountdown > 0.0f)
    {
        behaviour->m_fIdleCountdown -= dt;
        if (behaviour->m_fIdleCountdown <= 0.0f)
            return false;
    }

    if (!(flags & lsnBehaviour_P::E_FLAG_ARRIVING))
    {
        f32 step = target.m_fAcceleration * target.m_fSpeed * dt * target.m_fRatio;
        flags &= ~lsnBehaviour_P::E_FLAG_STEP_BITS;
        const f32 lookAhead = target.m_fDistance + step;
        const lsnBehaviour::AttachementPtr firstHead = behaviour->m_ptrHead.lock();
        const strTrackBase* headTrack = firstHead ? firstHead->GetTrack() : nullptr;
        if (!headTrack)
            return false;
        // The chain's end, counted from the current track's start: a head of length 30 behind a
        // current track of 50 ends at 80.
        f32 end = behaviour->m_fHeadOffset + headTrack->GetLength();
        u32 remembered = 0;
        // Each attachment enters the chain at most once a frame, and at most 64 of them.
        std::vector<const lsnTrackAttachement*> taken{firstHead.get()};
        while (end < lookAhead)
        {
            lsnBehaviour::AttachementPtr next;
            if (!behaviour->FindNextAttachement(next) || !next || !next->AcceptsBehaviour() || !next->GetTrack())
            {
                // A registration of this frame stays remembered, so the skier still passes onto
                // the attachments it took before the path ended.
                remembered |= lsnBehaviour_P::E_FLAG_PATH_END;
                // Puts the target exactly on the chain's end: at 78 with the end at 80, a step of
                // 5 becomes 2.
                step = end - target.m_fDistance;
                break;
            }
            // Taken already this frame, past the frame's bound, or refused: no further look-ahead.
            if (!s_TakeAheadAttachement(*behaviour, next, headTrack, taken, s_uMaxLookAhead))
            {
                step = std::min(step, end - target.m_fDistance);
                break;
            }
            remembered |= lsnBehaviour_P::E_FLAG_REGISTERED;
            end = behaviour->m_fHeadOffset + headTrack->GetLength();
            const bool meet = target.m_fSign > 0.0f ? firstHead->GetEnd(1) == next->GetEnd(0)
                                                    : firstHead->GetEnd(0) == next->GetEnd(1);
            // Tracks joined by the same kind of end run in opposite directions, so the sign turns
            // over to keep the target going onward.
            if (!meet)
                target.m_fSign = -target.m_fSign;
        }
        flags |= remembered;
        target.m_fDistance += step;
        const lsnBehaviour::AttachementPtr head = behaviour->m_ptrHead.lock();
        // The negative head offset turns the target's distance into one on the head's own track:
        // 70 with an offset of 50 is 20.
        if (!lsnBehaviour_P::s_ComputeMobile(target, head.get(), -behaviour->m_fHeadOffset))
            return false;
    }

    while (flags & lsnBehaviour_P::E_FLAG_REGISTERED)
    {
        const lsnBehaviour::AttachementPtr current = behaviour->GetAttachement();
        lsnBehaviour::AttachementPtr next;
        bool moved = false;
        const strTrackBase* track = s_PassOntoNextAttachement(*behaviour, current, next, moved);
        if (!track)
            return false;
        if (moved)
        {
            const f32 before = lsnSkiWidth(*current);
            const f32 after = lsnSkiWidth(*next);
            // A track without width gives no scale: the offset stays.
            if (after != before && before != 0.0f)
                target.m_fOffset *= after / before;
            continue;
        }
        // Nothing more to pass onto: the bit is cleared, which ends the loop, and a new turn is
        // planned.
        flags &= ~lsnBehaviour_P::E_FLAG_REGISTERED;
        Reset();
    }

    if (own.m_fRatio > 0.0f)
    {
        behaviour->StepTowardsTarget(dt);
        if (flags & lsnBehaviour_P::E_FLAG_ARRIVING)
        {
            if (behaviour->TargetGap() <= own.m_fArrivalRadius)
                return false;
        }
        else if (target.m_fDistance > m_fTurnDistance && behaviour->m_fIdleCountdown <= 0.0f)
            Reset();
    }
    behaviour->PlaceActor(m_ptrActor, true, true);
    return true;
}
