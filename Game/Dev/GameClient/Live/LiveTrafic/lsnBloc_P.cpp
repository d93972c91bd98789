/*
 * Places a person on a track attachment, walks it along the neighbouring ones and interrupts the
 * walk with an idle scene or motion. The blocs share the pedestrian behaviour: mobile 1 is the
 * target that runs ahead, mobile 0 is the person following it, and the flags and idle countdown
 * decide when to pause. When an idle is found, the walk stops advancing the target, lets the
 * person reach it, selects "p_animation" and ends. The animation bloc plays what was found and
 * selects "p_walk" when it stops.
 */
#include "lsnBloc_P.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnBehaviour.h"
#include "lsnDBSaynete.h"
#include "lsnPrototype.h"
#include "lsnSaynete.h"
#include "lsnTrackAttachement.h"
#include "motActorMotion.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "strTrackBase.h"

namespace
{
// Null when the bloc's behaviour is missing or is not a pedestrian one.
lsnBehaviour_P* lsnPedestrianOf(const lsnBloc& bloc) { return dynamic_cast<lsnBehaviour_P*>(bloc.GetBehaviour()); }

// The first live attachment of the list that accepts a behaviour.
lsnBehaviour::AttachementPtr lsnWalkNeighbour(const std::vector<lsnTrackAttachementWeakPtr>& neighbours)
{
    for (const lsnTrackAttachementWeakPtr& weak : neighbours)
        if (lsnBehaviour::AttachementPtr neighbour = weak.lock())
            if (neighbour->AcceptsBehaviour())
                return neighbour;
    return lsnBehaviour::AttachementPtr();
}
} // namespace

// For a draw from 0 to 1 the factor runs from 0.25 to 0.75, which keeps walkers off both the
// centre line and the edge. Sign 1 with a right extent of 2 and a draw of 0.5 gives 1.0; sign -1
// with a left extent of 2 and a draw of 0 gives -0.5.
f32 lsnDrawWalkingOffset(f32 sign, f32 leftExtent, f32 rightExtent, f32 unitDraw)
{
    const f32 f = 0.25f + 0.5f * unitDraw;
    return sign > 0.0f ? f * rightExtent : -(f * leftExtent);
}

// Asks the script for an idle and stores it in the behaviour as a scene or a motion, depending on
// the answer's file extension. True means one of the two is set. On false the walk simply goes on.
bool lsnBloc_P::ResolveMotion()
{
    lsnBehaviour_P* behaviour = lsnPedestrianOf(*this);
    if (!behaviour)
        return false;
    behaviour->ResetIdle();
    if (!m_ptrActor || !m_ptrActor->IsKindOf(lsnEActorClass_PAWN))
        return false;
    // The countdown is set again before the script is asked, so a pawn that gets no idle waits a
    // full period before the next attempt.
    behaviour->m_fIdleCountdown = lsnBehaviour_P::s_fIdlePeriod;
    if (!s_HasLuaState())
        return false;
    OX_ASSERT_TEXT(m_ptrActor.get(), "LIVE", "( m_ptrActor.get() )", "[lsnBloc_P] ResolveMotion : NULL pointer.");
    // The script reads the actor's table, so the table is brought up to date before the call.
    if (m_ptrActor->GetScriptTable())
        m_ptrActor->UpdateLua();
    oxString answer;
    behaviour->CallScript("sampleIdle", "o:z", m_ptrActor->GetScriptTable(), &answer);
    if (!answer.IsEmpty() && s_AcceptScriptAnswer("sampleIdle", answer))
    {
        oxString extension = oxFileFunc::GetExtension(answer);
        // Lower case makes the extension test independent of how the script writes it.
        extension.MakeLower();
        if (extension == oxString("saynete"))
        {
            // The database reads only names below the install tree.
            if (lsnDBSaynete::s_HasInstance())
                behaviour->m_ptrIdleScene = lsnDBSaynete::s_GetInstance()->Resolve(answer.c_str());
        }
        else if (m_ptrActor->IsKindOf(lsnEActorClass_PEDESTRIAN))
        {
            if (const auto* actor = dynamic_cast<const lsnActorStatic*>(m_ptrActor.get()))
                behaviour->m_ptrIdleMotion = actor->GetMotion(answer.c_str());
        }
    }
    return behaviour->m_ptrIdleMotion || behaviour->m_ptrIdleScene;
}

bool lsnBloc_P_Init::OnStart()
{
    if (!lsnBloc_P::OnStart())
        return false;
    lsnBehaviour_P* behaviour = lsnPedestrianOf(*this);
    bool placed = false;
    // Without an attachment, placed carries the result of the start: true when there is nothing
    // more to do, false when it failed.
    const lsnBehaviour::AttachementPtr current = StartPlacingPerson(behaviour, placed);
    if (!current)
        return placed;
    lsnPedestrianMobile& own = behaviour->m_aMobiles[0];
    lsnPedestrianMobile& target = behaviour->m_aMobiles[1];

    f32 speed = 2.8f;
    f32 acceleration = 1.0f;
    f32 halfSize = 0.5f;
    if (m_ptrActor->IsKindOf(lsnEActorClass_PAWN))
    {
        if (const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(m_ptrActor->GetPrototype().get()))
        {
            if (pawn->m_fVelocity > 0.0f)
                speed = pawn->m_fVelocity;
            if (pawn->m_fAcceleration > 0.0f)
                acceleration = pawn->m_fAcceleration;
            // One positive size is enough, and the larger one counts: half width 0.3 and half
            // length 0.4 give 0.4.
            if (pawn->m_fHalfWidth + pawn->m_fHalfLength > 0.0f)
                halfSize = std::max(pawn->m_fHalfWidth, pawn->m_fHalfLength);
        }
        behaviour->m_fIdleCountdown = lsnBehaviour_P::s_fIdlePeriod;
    }
    // Drawn even when the start distance is already set, so this method makes the same draws in
    // either case.
    const f32 u1 = s_DrawUnit();
    // A distance of 0 means not chosen yet. A draw of 0.25 on a spawn length of 40 then starts the
    // person at 10.
    target.m_fDistance = own.m_fDistance != 0.0f ? own.m_fDistance : u1 * current->GetSpawnLength();
    target.m_fSign = s_DrawInt(2) == 1 ? 1.0f : -1.0f;
    // The sign has to be drawn first, because it selects which side's extent the offset is taken
    // from.
    target.m_fOffset =
        lsnDrawWalkingOffset(target.m_fSign, current->GetLeftExtent(), current->GetRightExtent(), s_DrawUnit());
    behaviour->FinishPlacing(m_ptrActor, current, speed, acceleration, halfSize, false);
    return true;
}

// name goes to the script as a proposal and is overwritten only by an accepted answer. On false it
// is unchanged, so the caller can still play it.
bool lsnBloc_P_Walk::ResolveMotion(oxString& name)
{
    lsnBehaviour_P* behaviour = lsnPedestrianOf(*this);
    if (!behaviour || !s_HasLuaState())
        return false;
    OX_ASSERT_TEXT(m_ptrActor.get(), "LIVE", "( m_ptrActor.get() )", "[lsnBloc_P_Walk] ResolveMotion : NULL pointer.");
    if (!m_ptrActor)
        return false;
    if (m_ptrActor->GetScriptTable())
        m_ptrActor->UpdateLua();
    oxString answer;
    behaviour->CallScript("sampleMotion", "zo:z", name.c_str(), m_ptrActor->GetScriptTable(), &answer);
    if (answer.IsEmpty() || !s_AcceptScriptAnswer("sampleMotion", answer))
        return false;
    name = answer;
    return true;
}

bool lsnBloc_P_Walk::OnStart()
{
    if (!lsnBloc_P::OnStart())
        return false;
    if (!m_ptrActor->IsKindOf(lsnEActorClass_PAWN))
        return true;
    // The script has the last word, then the prototype's move animation, then "walk". A name
    // without a motion plays nothing, and the bloc still starts.
    oxString name("walk");
    if (const auto* prototype = dynamic_cast<const lsnPrototype_Static*>(m_ptrActor->GetPrototype().get()))
        if (!prototype->m_strMoveAnimation.IsEmpty())
            name = prototype->m_strMoveAnimation;
    ResolveMotion(name);
    if (auto* actor = dynamic_cast<lsnActorStatic*>(m_ptrActor.get()))
        if (const motActorMotionPtr motion = actor->GetMotion(name.c_str()))
            actor->PlayMotion(motion, 0.0f, 1.0f, 1, 0, 1);
    return true;
}

// Runs in four stages: the idle countdown, the target's advance, the passing onto attachments
// registered ahead, and the person's own step. False ends the walk, either because a track is
// missing or because the person arrived or an idle is due.
bool lsnBloc_P_Walk::OnExecute(cglTimeDesc time)
{
    lsnBehaviour_P* behaviour = lsnPedestrianOf(*this);
    if (!behaviour)
        return false;
    const f32 dt = time.m_fRasterDelta[0];
    u32& flags = behaviour->Flags();
    lsnPedestrianMobile& own = behaviour->m_aMobiles[0];
    lsnPedestrianMobile& target = behaviour->m_aMobiles[1];

    bool walks = true;
    if (!(flags & lsnBehaviour_P::E_FLAG_IDLE) && behaviour->m_fIdleCountdown > 0.0f)
    {
        // With m_uFlags0 set, the first frame here goes straight to the animation without asking
        // the script. m_uFlags1 records that, so later frames count down instead, and the walk
        // ends when the countdown runs out.
        if (behaviour->m_uFlags0 && !behaviour->m_uFlags1)
        {
            behaviour->m_uFlags1 = 1;
            behaviour->m_fIdleCountdown = lsnBehaviour_P::s_fIdlePeriod;
            lenBloc_Switch::s_SwitchCase("p_animation");
            return false;
        }
        behaviour->m_fIdleCountdown -= dt;
        if (behaviour->m_uFlags0 && behaviour->m_uFlags1 && behaviour->m_fIdleCountdown <= 0.0f)
            return false;
        // The qualified name selects the idle search without arguments; this class's own
        // ResolveMotion takes a motion name and hides it. Once an idle is found the target stays
        // where it is, and the person walks up to it.
        if (behaviour->m_fIdleCountdown <= 0.0f && lsnBloc_P::ResolveMotion())
        {
            flags |= lsnBehaviour_P::E_FLAG_IDLE;
            walks = false;
        }
    }

    if (walks)
    {
        f32 step = target.m_fAcceleration * target.m_fSpeed * dt * target.m_fRatio;
        // Cleared only on frames where the target advances; a frame that pauses for an idle does
        // not touch the bits here.
        flags &= ~lsnBehaviour_P::E_FLAG_STEP_BITS;
        const f32 lookAhead = target.m_fDistance + step;
        const lsnBehaviour::AttachementPtr firstHead = behaviour->m_ptrHead.lock();
        const strTrackBase* headTrack = firstHead ? firstHead->GetTrack() : nullptr;
        if (!headTrack)
            return false;
        const strTrackBase* firstTrack = headTrack;
        // The target stays its arrival radius short of the head track's end, measured from the
        // current track's start. Length 20, radius 0.5 and offset 0 give 19.5.
        f32 end = headTrack->GetLength() - target.m_fArrivalRadius + behaviour->m_fHeadOffset;
        u32 remembered = 0;
        // Each attachment enters the chain at most once a frame, and at most 64 of them.
        std::vector<const lsnTrackAttachement*> taken{firstHead.get()};
        while (end < lookAhead)
        {
            // A positive direction looks at side 1 and a negative one at side 0, and a REVERT
            // track swaps them: sign 1 on such a track gives -1 and therefore side 0.
            f32 d = target.m_fSign;
            if (firstTrack->GetOrientation() == strETrackOrientation_REVERT)
                d = -d;
            const lsnBehaviour::AttachementPtr next = lsnWalkNeighbour(firstHead->GetNeighbours(d > 0.0f ? 1u : 0u));
            if (!next || !next->GetTrack())
            {
                // A registration of this frame stays remembered, so the person still passes
                // onto the attachments it took before the path ended.
                remembered |= lsnBehaviour_P::E_FLAG_PATH_END;
                // Lands the target exactly on the end: from 19.4 with an end of 19.5 the step
                // becomes 0.1.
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
            end = headTrack->GetLength() - target.m_fArrivalRadius + behaviour->m_fHeadOffset;
        }
        flags |= remembered;
        target.m_fDistance += step;
        // The distance has just changed, so the target is computed again on the current attachment
        // before anyone steps towards it.
        if (!lsnBehaviour_P::s_ComputeMobile(target, behaviour->GetAttachementRaw(), 0.0f))
            return false;
    }

    // Repeats until the behaviour stays on its attachment. The flag is cleared only in that case,
    // so several short attachments can be passed in one frame.
    while (flags & lsnBehaviour_P::E_FLAG_REGISTERED)
    {
        // Held as a shared pointer, so its track and ends can still be read after the behaviour
        // has moved on.
        const lsnBehaviour::AttachementPtr current = behaviour->GetAttachement();
        lsnBehaviour::AttachementPtr next;
        bool moved = false;
        const strTrackBase* track = s_PassOntoNextAttachement(*behaviour, current, next, moved);
        if (!track)
            return false;
        if (moved)
        {
            const strTrackBase* nextTrack = next->GetTrack();
            const strETrackOrientation before = track->GetOrientation();
            const strETrackOrientation after = nextTrack ? nextTrack->GetOrientation() : before;
            // A change of orientation reverses what the sign means, so it is flipped to keep the
            // person heading the same way. This comes before the end test below, which uses the
            // new sign.
            if (after != before)
                target.m_fSign = -target.m_fSign;
            if (before == strETrackOrientation_BOTH)
            {
                // On a BOTH track the shared end settles the direction. With sign 1, leaving by
                // end 1 must match the next attachment's end 0; if it does not, the person walks
                // on with sign -1.
                const bool meet = target.m_fSign > 0.0f ? current->GetEnd(1) == next->GetEnd(0)
                                                        : current->GetEnd(0) == next->GetEnd(1);
                if (!meet)
                    target.m_fSign = -target.m_fSign;
            }
            continue;
        }
        const lsnTrackAttachement* on = behaviour->GetAttachementRaw();
        // The extents may differ on the attachment reached, so a new offset is drawn for it, on
        // the side given by the final sign.
        if (on)
            target.m_fOffset =
                lsnDrawWalkingOffset(target.m_fSign, on->GetLeftExtent(), on->GetRightExtent(), s_DrawUnit());
        flags &= ~lsnBehaviour_P::E_FLAG_REGISTERED;
    }

    if (own.m_fRatio > 0.0f)
    {
        behaviour->StepTowardsTarget(dt);
        // The walk ends once the person is within its arrival radius of the target. For an idle
        // the next case has to be selected before returning false; otherwise no case is chosen
        // here.
        if ((flags & lsnBehaviour_P::E_FLAG_ARRIVING) && behaviour->TargetGap() <= own.m_fArrivalRadius)
        {
            if (flags & lsnBehaviour_P::E_FLAG_IDLE)
            {
                lenBloc_Switch::s_SwitchCase("p_animation");
                behaviour->m_uFlags1 = 1;
            }
            return false;
        }
    }
    behaviour->PlaceActor(m_ptrActor, false, false);
    return true;
}

lsnBloc_P_Animation::~lsnBloc_P_Animation() { DestroyScene(); }

// Clearing the pointer keeps a later call, from a restart or the destructor, from passing on a
// scene that was already destroyed.
void lsnBloc_P_Animation::DestroyScene()
{
    lsnSaynete::s_Destroy(m_pScene);
    m_pScene = nullptr;
}

// A scene takes precedence over a motion. With neither, the bloc still starts, and OnExecute ends
// it once the actor plays no motion.
bool lsnBloc_P_Animation::OnStart()
{
    if (!lsnBloc_P::OnStart())
        return false;
    lsnBehaviour_P* behaviour = lsnPedestrianOf(*this);
    if (!behaviour)
        return false;
    // A restart can find a scene left from the previous run, which would be lost when m_pScene is
    // assigned.
    DestroyScene();
    if (behaviour->m_ptrIdleScene)
    {
        m_pScene = lsnSaynete::s_Create(behaviour->m_ptrIdleScene);
        if (!m_pScene)
        {
            lenBloc_Switch::s_SwitchCase("p_walk");
            // A flag left set would make the walk skip its countdown and select the animation
            // again on arrival.
            behaviour->Flags() &= ~lsnBehaviour_P::E_FLAG_IDLE;
            return false;
        }
        // A scene without the slot "x0" binds nothing.
        m_pScene->SetBinding("x0", m_ptrActor);
        return true;
    }
    if (behaviour->m_ptrIdleMotion)
        if (auto* actor = dynamic_cast<lsnActorStatic*>(m_ptrActor.get()))
            actor->PlayMotion(behaviour->m_ptrIdleMotion, 0.0f, 1.0f, 0, 0, 1);
    return true;
}

bool lsnBloc_P_Animation::OnExecute(cglTimeDesc time)
{
    if (m_pScene)
    {
        // A dead scene is destroyed at once and ends the bloc; until then the actor's own motion
        // is not consulted.
        if (m_pScene->FrameUpdate(time) == lsnSaynete::EState_DEAD)
        {
            DestroyScene();
            return false;
        }
        return true;
    }
    const auto* actor = dynamic_cast<const lsnActorStatic*>(m_ptrActor.get());
    // An actor that is not a static one has no motion to wait for, so the bloc ends immediately.
    return actor && actor->IsMotionPlaying(false);
}

bool lsnBloc_P_Animation::OnStop()
{
    // Selected on every stop, even without a pedestrian behaviour, so the program returns to
    // walking.
    lenBloc_Switch::s_SwitchCase("p_walk");
    if (lsnBehaviour_P* behaviour = lsnPedestrianOf(*this))
    {
        behaviour->m_ptrIdleMotion.reset();
        // With the flag cleared, the walk can count down to its next idle again.
        behaviour->Flags() &= ~lsnBehaviour_P::E_FLAG_IDLE;
    }
    return lenBloc::OnStop();
}
