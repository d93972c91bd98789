/*
 * Puts a vehicle on its track, drives it and holds it when it has to halt. The behaviour keeps two
 * profiles, both counted from the start of the current track: the goal runs ahead along a chain of
 * attachments, and the position closes the gap to it. Init must run first, since it fills both
 * profiles and makes the current attachment the chain's head. Drive leaves the path-end and
 * blocked bits of its last frame in the flags, and the stop bloc reads them to decide what it
 * waits for.
 */
#include "lsnBloc_V.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dlActor.h"
#include "dlVehicle.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnBehaviour.h"
#include "lsnEActorClass.h"
#include "lsnPrototype.h"
#include "lsnTrackAttachement.h"
#include "oxLog.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
// The first live attachment at the head's exit end that accepts a behaviour.
lsnBehaviour::AttachementPtr lsnFirstAcceptingNeighbour(const lsnTrackAttachement& head)
{
    for (const lsnTrackAttachementWeakPtr& weak : head.GetNeighbours(1))
        if (lsnBehaviour::AttachementPtr neighbour = weak.lock())
            if (neighbour->AcceptsBehaviour())
                return neighbour;
    return lsnBehaviour::AttachementPtr();
}
} // namespace

void lsnRecomputeProfile(lsnSpeedProfile& profile, const strTrackBase* track)
{
    // Starts from the nominal speed each time, so that an earlier track's limit does not stick:
    // nominal 12 is cut to 8 by a limit of 8 and returns to 12 under a limit of 20.
    profile.m_fMaxSpeed = profile.m_fNominalSpeed;
    if (!track || profile.m_iVehicleType == -1)
        return;
    // The first section's limit stands for the whole track. Without a prototype or parameters the
    // limit is 0 and the vehicle stands.
    const strPsTrack* prototype = track->GetFirstSectionPrototype();
    const strTrackParams* params = prototype ? prototype->GetParams() : nullptr;
    const f32 limit = params ? params->GetMaxSpeed((u32)profile.m_iVehicleType) : 0.0f;
    profile.m_fMaxSpeed = std::min(profile.m_fNominalSpeed, limit);
}

bool lsnBloc_V_Init::OnStart()
{
    if (!lsnBloc_V::OnStart())
        return false;
    auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour());
    if (!behaviour)
        return false;
    // When MarkPlaced answers true the vehicle keeps its distances, profiles and chain as they
    // are.
    if (behaviour->MarkPlaced())
        return true;
    const lsnBehaviour::AttachementPtr current = behaviour->GetAttachement();
    const strTrackBase* track = current ? current->GetTrack() : nullptr;
    if (!track)
        return false;

    behaviour->m_fHeadOffset = 0.0f;
    lsnSpeedProfile& position = behaviour->m_kPosition;
    lsnSpeedProfile& goal = behaviour->m_kGoal;
    // Clears the profile except for the distance, which says where on the track the vehicle
    // starts. The goal gets the same distance, so the gap starts at 0.
    position = lsnSpeedProfile{position.m_fDistance, 0.0f, 0.0f, 0.0f, -1, 0.0f};
    behaviour->m_fPositionHalfWidth = 0.0f;
    goal.Reset();
    goal.m_fDistance = position.m_fDistance;

    P3f point(0.0f, 0.0f, 0.0f);
    P3f direction(1.0f, 0.0f, 0.0f);
    track->ComputePosition(position.m_fDistance, &point, &direction, true);
    m_ptrActor->SetPosition(point);
    m_ptrActor->SetDirection(direction, true, true);

    f32 nominal = 12.0f;
    f32 acceleration = 1.0f;
    f32 halfLength = 3.33f;
    f32 halfWidth = 1.0f;
    const lsnPrototype* prototype = m_ptrActor->GetPrototype().get();
    std::string casting = "car";
    std::string read;
    if (prototype && prototype->GetCastingValue("casting/type", read))
        casting = read;
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    // Without a track manager the type is -1, and lsnRecomputeProfile then applies no track limit.
    const s32 type = tracks ? (s32)tracks->GetVehicleTypeId(casting.c_str(), true) : -1;
    if (m_ptrActor->IsKindOf(lsnEActorClass_PAWN))
        if (const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(prototype))
        {
            // Each pawn value replaces its default on its own, and only when it is above 0.
            if (pawn->m_fVelocity > 0.0f)
                nominal = pawn->m_fVelocity;
            if (pawn->m_fAcceleration > 0.0f)
                acceleration = pawn->m_fAcceleration;
            if (pawn->m_fHalfLength > 0.0f)
                halfLength = pawn->m_fHalfLength;
            if (pawn->m_fHalfWidth > 0.0f)
                halfWidth = pawn->m_fHalfWidth;
        }
    // The type and nominal speed must be set before lsnRecomputeProfile, which reads both.
    for (lsnSpeedProfile* profile : {&position, &goal})
    {
        profile->m_fNominalSpeed = nominal;
        profile->m_fAcceleration = acceleration;
        profile->m_fHalfLength = halfLength;
        profile->m_iVehicleType = type;
        lsnRecomputeProfile(*profile, track);
    }
    behaviour->m_fPositionHalfWidth = halfWidth;
    behaviour->m_fGoalHalfWidth = halfWidth;
    behaviour->m_fHeadOffset = 0.0f;
    // The chain starts with the current attachment as its only link, hence the head offset of 0.
    behaviour->m_ptrHead = current;
    return true;
}

bool lsnBloc_V_Drive::OnExecute(cglTimeDesc time)
{
    auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour());
    if (!behaviour)
        return false;
    const f32 dt = time.m_fRasterDelta[0];
    u32& flags = behaviour->Flags();
    // Both bits are found anew each frame; the waiting bit is left alone.
    flags &= ~(lsnBehaviour_V::E_FLAG_PATH_END | lsnBehaviour_V::E_FLAG_BLOCKED);
    lsnSpeedProfile& position = behaviour->m_kPosition;
    lsnSpeedProfile& goal = behaviour->m_kGoal;
    // Acceleration works as a factor here: 1 x 12 x 0.05 gives a step of 0.6.
    f32 step = goal.m_fAcceleration * position.m_fMaxSpeed * dt;
    f32 lookAhead = goal.m_fDistance + step;

    const lsnBehaviour::AttachementPtr firstHead = behaviour->m_ptrHead.lock();
    const strTrackBase* headTrack = firstHead ? firstHead->GetTrack() : nullptr;
    if (!headTrack)
        return false;
    // The goal stays half a vehicle short of the chain's end, so the front does not overhang: a
    // track of 100 and a half length of 3.33 give 96.67.
    f32 end = behaviour->m_fHeadOffset + headTrack->GetLength() - goal.m_fHalfLength;
    u32 remembered = 0;
    // Each attachment enters the chain at most once a frame, and at most 64 of them.
    std::vector<const lsnTrackAttachement*> taken{firstHead.get()};
    // Takes the attachment into the chain as the new head; false when it has no track.
    auto takeHead = [&](const lsnBehaviour::AttachementPtr& next) {
        // Adds the old head's length, so it must run before headTrack is changed. The floor of
        // 0.01 makes the offset grow even over a track of length 0.
        behaviour->m_fHeadOffset += std::max(headTrack->GetLength(), 0.01f);
        behaviour->m_ptrHead = next;
        headTrack = next->GetTrack();
        if (!headTrack)
            return false;
        end = behaviour->m_fHeadOffset + headTrack->GetLength() - goal.m_fHalfLength;
        // The goal takes the speed limit of the head track, while the position keeps that of the
        // track it is on.
        lsnRecomputeProfile(goal, headTrack);
        taken.push_back(next.get());
        return true;
    };
    auto stopExtending = [&]() {
        lookAhead = end;
        // There is no floor: a goal already beyond the end gets a negative step and is drawn back
        // to it.
        step = std::min(step, end - goal.m_fDistance);
    };
    while (end < lookAhead)
    {
        // A waiting vehicle takes in no more attachments.
        if (behaviour->IsWaiting() || taken.size() > s_uMaxLookAhead)
        {
            stopExtending();
            break;
        }
        lsnBehaviour::AttachementPtr next;
        // True with an attachment names the next one, true with null means that the path is over,
        // and false leaves the choice to the neighbours at the exit. An attachment that accepts no
        // behaviour is dropped without setting m_bPathEnd, so the vehicle halts for it and its
        // program does not end there.
        if (behaviour->FindNextAttachement(next))
        {
            if (next && !next->AcceptsBehaviour())
                next.reset();
            else if (!next)
                m_bPathEnd = true;
        }
        else
            next = lsnFirstAcceptingNeighbour(*firstHead);
        if (next && next->GetTrack())
        {
            // Already in the chain this frame, or refused by the behaviour: nothing usable.
            if (std::find(taken.begin(), taken.end(), next.get()) != taken.end() || !behaviour->AttachTo(next))
            {
                // No bit is set in this case: the goal is held at the end for this frame, and the
                // next frame tries again.
                stopExtending();
                break;
            }
            if (!takeHead(next))
                return false;
            continue;
        }
        stopExtending();
        remembered = lsnBehaviour_V::E_FLAG_PATH_END;
        break;
    }

    lsnBehaviour::AttachementPtr current = behaviour->GetAttachement();
    const strTrackBase* currentTrack = current ? current->GetTrack() : nullptr;
    if (!currentTrack)
        return false;
    // Passes tracks the position has run off; standing exactly at the end counts as run off. A
    // fast vehicle may pass several short tracks in one frame, and the bound stops an endless run
    // over tracks of length 0.
    for (u32 passed = 0; currentTrack->GetLength() <= position.m_fDistance; ++passed)
    {
        if (passed >= s_uMaxLookAhead)
            return false;
        lsnBehaviour::AttachementPtr next = behaviour->PopAttachement();
        if (!next)
        {
            lsnBehaviour::AttachementPtr found;
            behaviour->FindNextAttachement(found);
            if (!found)
                return false;
            // An attachment found with the chain empty goes through the chain as well, so that the
            // head and its offset stay in step with it.
            if (found->GetTrack() && found->AcceptsBehaviour() && behaviour->AttachTo(found))
            {
                if (!takeHead(found))
                    return false;
                next = behaviour->PopAttachement();
            }
            else
                next = found;
        }
        if (!next || !behaviour->MoveTo(next))
            return false;
        const f32 passedLength = currentTrack->GetLength();
        // All distances move to the new track's start together: after a track of 100, position
        // 102, goal 105 and head offset 100 become 2, 5 and 0. Leaving one out would break the
        // comparisons between them.
        goal.m_fDistance -= passedLength;
        position.m_fDistance -= passedLength;
        behaviour->m_fHeadOffset -= passedLength;
        end -= passedLength;
        lookAhead -= passedLength;
        current = next;
        currentTrack = current->GetTrack();
        if (!currentTrack)
            return false;
        lsnRecomputeProfile(position, currentTrack);
    }

    if (currentTrack->GetLength() > position.m_fDistance)
    {
        f32 best = 3.4028235e38f;
        const std::vector<lsnBehaviourPtr>& running = firstHead->GetBehaviours();
        // On a head right after the current track, distances start where the current track ends,
        // so its length is added.
        const f32 onward = firstHead.get() != current.get() ? currentTrack->GetLength() : 0.0f;
        for (auto it = running.rbegin(); it != running.rend(); ++it)
        {
            const auto* other = dynamic_cast<const lsnBehaviour_V*>(it->get());
            if (!other || other->m_kPosition.m_fDistance <= position.m_fDistance)
                continue;
            // Taking off the other's half length twice leaves a gap of one such half length behind
            // it: another at 40, with both half lengths 3.33, leaves 30.01.
            const f32 free = other->m_kPosition.m_fDistance - 2.0f * other->m_kPosition.m_fHalfLength -
                             position.m_fHalfLength + onward;
            if (free < lookAhead && free < best)
                best = free;
        }
        if (best < lookAhead)
        {
            end = best;
            step = std::min(step, best - goal.m_fDistance);
            // Replaces a remembered path end, so the stop bloc watches the vehicle ahead and not
            // the path.
            remembered = lsnBehaviour_V::E_FLAG_BLOCKED;
        }
    }

    flags |= remembered;
    goal.m_fDistance += step;
    f32 gap = goal.m_fDistance - position.m_fDistance;
    // The increment shrinks with the gap, so the last stretch would take ever longer. A floor of
    // half the maximum speed, 6 for 12, lets the vehicle reach its end.
    if (m_bPathEnd)
        gap = std::max(gap, 0.5f * goal.m_fMaxSpeed);
    // A speed of 0 gives no increment: the vehicle stands.
    const bool standing = position.m_fMaxSpeed <= 0.0f;
    // The speed cancels out, leaving acceleration x dt x gap: 1 x 0.05 x 4 moves the vehicle by
    // 0.2. The test for standing also keeps the division away from 0.
    const f32 increment =
        standing ? 0.0f : position.m_fAcceleration * position.m_fMaxSpeed * dt * (gap / position.m_fMaxSpeed);
    // Read after the passing loop has shifted the position, so that the wheel distance below is
    // right across a change of track.
    const f32 before = position.m_fDistance;
    position.m_fDistance = std::min(position.m_fDistance + increment, end);

    const u32 halting =
        lsnBehaviour_V::E_FLAG_PATH_END | lsnBehaviour_V::E_FLAG_BLOCKED | lsnBehaviour_V::E_FLAG_WAITING;
    if ((flags & halting) || standing)
    {
        // Fades with the remaining gap: 3 left at a maximum speed of 12 gives an opacity of 0.25.
        if (m_bPathEnd && goal.m_fMaxSpeed > 0.0f)
            m_ptrActor->SetOpacity(
                std::clamp((goal.m_fDistance - position.m_fDistance) / goal.m_fMaxSpeed, 0.0f, 1.0f));
        if (standing || goal.m_fDistance - position.m_fDistance < 0.1f)
        {
            // Waiting is tested before the path end, so a waiting vehicle finishes its wait first.
            // The arrival is counted when the time falls below 0, and the next frame drives on.
            if (behaviour->IsWaiting())
            {
                behaviour->m_fWaitingTime -= dt;
                if (behaviour->m_fWaitingTime < 0.0f)
                {
                    ++behaviour->m_uArrivals;
                    behaviour->SetWaiting(false);
                }
                return true;
            }
            if (m_bPathEnd)
            {
                ++behaviour->m_uArrivals;
                // No switch case is set here, so nothing takes over and the program ends.
                return false;
            }
            // The case must be set before the bloc ends, as it names the bloc that follows.
            lenBloc_Switch::s_SwitchCase("v_stop");
            return false;
        }
    }
    P3f point(0.0f, 0.0f, 0.0f);
    P3f direction(1.0f, 0.0f, 0.0f);
    currentTrack->ComputePosition(position.m_fDistance, &point, &direction, true);
    m_ptrActor->SetPosition(point);
    m_ptrActor->SetDirection(direction, true, true);
    // A vehicle's display turns its wheels by the distance the vehicle moved this frame.
    if (dlActor* display = m_ptrActor->IsKindOf(lsnEActorClass_VEHICLE) ? m_ptrActor->GetDisplayObject() : nullptr)
        if (display->IsActorClass(dlActor::E_CLASS_VEHICLE))
            static_cast<dlVehicle*>(display)->SetWheelDistance(position.m_fDistance - before);
    return true;
}

const lsnBlocDefinition_V_Stop* lsnBloc_V_Stop::GetDefinition() const
{
    OX_ASSERT_TEXT(m_pDefinition && m_pDefinition->IsKindOf(lenEBlocType_V_STOP), "LIVE",
                   "( m_pDefinition->IsKindOf( lenEBlocType_V_STOP ) )",
                   "[lsnBloc_V_Stop] GetDefinition : Corruption!");
    // The cast gives null for a definition of another class, and OnStart then falls back on its
    // default time-out.
    return dynamic_cast<const lsnBlocDefinition_V_Stop*>(m_pDefinition);
}

bool lsnBloc_V_Stop::OnStart()
{
    if (!lsnBloc_V::OnStart())
        return false;
    auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour());
    if (!behaviour)
        return false;
    const lsnBlocDefinition_V_Stop* definition = GetDefinition();
    m_fTimeLeft = definition ? definition->GetTimeout() : 8.0f;
    behaviour->Flags() |= lsnBehaviour_V::E_FLAG_STOPPED;
    return true;
}

bool lsnBloc_V_Stop::OnExecute(cglTimeDesc time)
{
    auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour());
    if (!behaviour)
        return false;
    // The time-out is tested before the check, so a vehicle whose time has run out is not released
    // any more.
    m_fTimeLeft -= time.m_fRasterDelta[0];
    if (m_fTimeLeft < 0.0f)
        return false;
    m_fAccumulator += time.m_fRasterDelta[0];
    if (m_fAccumulator < 0.5f)
        return true;
    // Keeps the surplus: 0.48 plus a frame of 0.05 leaves 0.03 for the next half second. A long
    // frame still makes one check, and the rest is worked off in later frames.
    m_fAccumulator -= 0.5f;
    return Check(*behaviour);
}

bool lsnBloc_V_Stop::Check(lsnBehaviour_V& behaviour)
{
    const u32 flags = behaviour.GetFlags();
    if (flags & lsnBehaviour_V::E_FLAG_PATH_END)
    {
        const lsnBehaviour::AttachementPtr head = behaviour.m_ptrHead.lock();
        if (!head)
            return false;
        lsnBehaviour::AttachementPtr next;
        if (behaviour.FindNextAttachement(next))
        {
            // The path is over: the vehicle stands until the time-out.
            if (!next)
                return true;
            if (!next->AcceptsBehaviour())
            {
                // Gives back the half second since the last check, so the time-out stands still
                // while the next attachment refuses.
                m_fTimeLeft += 0.5f;
                return true;
            }
        }
        else
            next = lsnFirstAcceptingNeighbour(*head);
        // With no neighbour to go to, the vehicle stays and the time-out goes on running.
        if (!next)
            return true;
        lenBloc_Switch::s_SwitchCase("v_drive");
        return false;
    }
    if (flags & lsnBehaviour_V::E_FLAG_BLOCKED)
    {
        const lsnBehaviour::AttachementPtr head = behaviour.m_ptrHead.lock();
        if (!head)
            return false;
        const std::vector<lsnBehaviourPtr>& running = head->GetBehaviours();
        const lsnBehaviour_V* ahead = nullptr;
        for (auto it = running.rbegin(); it != running.rend() && !ahead; ++it)
        {
            const auto* other = dynamic_cast<const lsnBehaviour_V*>(it->get());
            if (other && other->m_kPosition.m_fDistance > behaviour.m_kPosition.m_fDistance)
                ahead = other;
        }
        // The gap between the two vehicles' ends, counted from this vehicle's own position.
        if (!ahead || ahead->m_kPosition.m_fDistance - ahead->m_kPosition.m_fHalfLength -
                              behaviour.m_kPosition.m_fHalfLength - behaviour.m_kPosition.m_fDistance >
                          0.0f)
        {
            lenBloc_Switch::s_SwitchCase("v_drive");
            return false;
        }
        // Overlapped by the vehicle ahead: the program ends.
        return false;
    }
    // Neither bit is set, as for a vehicle halted by a speed of 0: it holds until the time-out.
    return true;
}

bool lsnBloc_V_Stop::OnStop()
{
    // Takes back the bit set in OnStart; the base class's stop runs even without a vehicle
    // behaviour.
    if (auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour()))
        behaviour->Flags() &= ~lsnBehaviour_V::E_FLAG_STOPPED;
    return lsnBloc_V::OnStop();
}
