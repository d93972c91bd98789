/*
 * Places a cabin on its track once, then moves it every frame, with an optional towed actor behind
 * it. The init bloc fills two speed profiles in the behaviour: the goal, which runs ahead, and the
 * position, which follows it and places the actor. Drive advances the goal, limits it by the path
 * end or by another vehicle, lets the position follow, and passes onto the next attachment when
 * the current track is used up. The ski drive runs that same step first and derives the towed
 * actor's place from the point and direction it leaves behind.
 */
#include "lsnBloc_C.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "ggManager.h"
#include "lsnActor.h"
#include "lsnBehaviour_C.h"
#include "lsnPrototype.h"
#include "lsnTrackAttachement.h"
#include "ndManager.h"
#include "oxLog.h"
#include "slvLevelManager.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
// Looks only at the neighbours on side 1, in list order, and skips those that have expired or
// refuse behaviours. An empty pointer means there is nowhere to continue.
lsnBehaviour::AttachementPtr lsnFirstLiveNeighbour(const lsnTrackAttachement& head)
{
    for (const lsnTrackAttachementWeakPtr& weak : head.GetNeighbours(1))
        if (lsnBehaviour::AttachementPtr neighbour = weak.lock())
            if (neighbour->AcceptsBehaviour())
                return neighbour;
    return lsnBehaviour::AttachementPtr();
}

// The track's speed limit for the type; 0 for an unknown type or a track without that speed.
f32 lsnTrackLimit(const strTrackBase& track, s32 type)
{
    // The lookup below takes an unsigned type, so a negative one has to stop here.
    if (type < 0)
        return 0.0f;
    const strPsTrack* prototype = track.GetFirstSectionPrototype();
    const strTrackParams* params = prototype ? prototype->GetParams() : nullptr;
    return params ? params->GetMaxSpeed((u32)type) : 0.0f;
}
} // namespace

bool lsnBloc_C_Init::OnStart()
{
    if (!lsnBloc_C::OnStart())
        return false;
    auto* behaviour = dynamic_cast<lsnBehaviour_C*>(GetBehaviour());
    if (!behaviour)
        return false;
    // A true answer ends the start with success and leaves distances, speeds and actor untouched,
    // so a repeated start does not put the cabin back at its start distance.
    if (behaviour->MarkPlaced())
        return true;
    const lsnBehaviour::AttachementPtr current = behaviour->GetAttachement();
    const strTrackBase* track = current ? current->GetTrack() : nullptr;
    if (!track)
        return false;

    behaviour->m_fHeadOffset = 0.0f;
    lsnSpeedProfile& position = behaviour->m_kPosition;
    lsnSpeedProfile& goal = behaviour->m_kGoal;
    position.Reset();
    goal.Reset();
    position.m_fDistance = behaviour->m_fStartDistance;
    goal.m_fDistance = behaviour->m_fStartDistance;

    P3f point(0.0f, 0.0f, 0.0f);
    P3f direction(1.0f, 0.0f, 0.0f);
    track->ComputePosition(behaviour->m_fStartDistance, &point, &direction, true);
    m_ptrActor->SetPosition(point);
    m_ptrActor->SetDirection(direction, true, true);

    // These values stay for whatever the prototype does not give as a positive number.
    goal.m_fMaxSpeed = 4.0f;
    goal.m_fAcceleration = 1.0f;
    goal.m_fHalfLength = 4.44f;
    const lsnPrototype* prototype = m_ptrActor->GetPrototype().get();
    std::string casting = "skicabin";
    std::string read;
    if (prototype && prototype->GetCastingValue("casting/type", read))
        casting = read;
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    const s32 type = tracks ? (s32)tracks->GetVehicleTypeId(casting.c_str(), true) : -1;
    const f32 limit = lsnTrackLimit(*track, type);
    if (m_ptrActor->IsKindOf(lsnEActorClass_PAWN))
        if (const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(prototype))
        {
            // The track limit caps the prototype's speed: a velocity of 6 with a limit of 5 gives
            // 5. A limit of 0 gives a goal maximum of 0, and the cabin then stands still in Drive.
            if (pawn->m_fVelocity > 0.0f)
                goal.m_fMaxSpeed = std::min(pawn->m_fVelocity, limit);
            if (pawn->m_fAcceleration > 0.0f)
                goal.m_fAcceleration = pawn->m_fAcceleration;
            if (pawn->m_fHalfLength > 0.0f)
                goal.m_fHalfLength = pawn->m_fHalfLength;
        }
    // Both profiles start with equal values. Drive may later change the position's maximum speed,
    // while the goal keeps the cabin's own.
    position.m_fMaxSpeed = goal.m_fMaxSpeed;
    position.m_fAcceleration = goal.m_fAcceleration;
    position.m_fHalfLength = goal.m_fHalfLength;
    behaviour->m_fHeadOffset = 0.0f;
    // Drive starts its look-ahead from this head and returns false when the head is gone.
    behaviour->m_ptrHead = current;
    return true;
}

// Distances are measured from the start of the current track, and m_fHeadOffset is where the head
// track starts on that scale. The order matters: the goal is limited first, then the position
// moves towards it, and only then are tracks passed and distances rebased. A false result means
// there is no usable track, or nothing left to move onto.
bool lsnBloc_C_Drive::OnExecute(cglTimeDesc time)
{
    auto* behaviour = dynamic_cast<lsnBehaviour_V*>(GetBehaviour());
    if (!behaviour)
        return false;
    const f32 dt = time.m_fRasterDelta[0];
    u32& flags = behaviour->Flags();
    lsnSpeedProfile& position = behaviour->m_kPosition;
    lsnSpeedProfile& goal = behaviour->m_kGoal;
    f32 step = goal.m_fAcceleration * position.m_fMaxSpeed * dt;
    // These three flags describe a single frame, so they are cleared here and decided again below.
    flags &= ~(lsnBehaviour_V::E_FLAG_PATH_END | lsnBehaviour_V::E_FLAG_BLOCKED | lsnBehaviour_V::E_FLAG_WAITING);
    f32 lookAhead = goal.m_fDistance + step;

    const lsnBehaviour::AttachementPtr firstHead = behaviour->m_ptrHead.lock();
    const strTrackBase* headTrack = firstHead ? firstHead->GetTrack() : nullptr;
    if (!headTrack)
        return false;
    const f32 firstOffset = behaviour->m_fHeadOffset;
    // The goal must stop half a cabin before the head track's end. With offset 0, length 100 and
    // half length 4.44, end is 95.56; a goal at 95 with a step of 1 reaches 96 and asks for a
    // neighbour.
    f32 end = firstOffset + headTrack->GetLength() - goal.m_fHalfLength;
    u32 remembered = 0;
    std::vector<const lsnTrackAttachement*> taken{firstHead.get()};
    while (end < lookAhead)
    {
        const lsnBehaviour::AttachementPtr next = lsnFirstLiveNeighbour(*firstHead);
        if (!next || !next->GetTrack())
        {
            remembered = lsnBehaviour_V::E_FLAG_PATH_END;
            // The reach is cut to the path end, so the vehicle test below compares with what the
            // goal can really cover. In the example above the step becomes 0.56.
            lookAhead = end;
            step = end - goal.m_fDistance;
            break;
        }
        // Taken already this frame, past the frame's bound, or refused: no further look-ahead.
        if (taken.size() > s_uMaxLookAhead || std::find(taken.begin(), taken.end(), next.get()) != taken.end() ||
            !behaviour->AttachTo(next))
        {
            lookAhead = end;
            step = std::min(step, end - goal.m_fDistance);
            break;
        }
        behaviour->m_fHeadOffset += headTrack->GetLength();
        behaviour->m_ptrHead = next;
        headTrack = next->GetTrack();
        end = behaviour->m_fHeadOffset + std::max(headTrack->GetLength(), 0.01f) - goal.m_fHalfLength;
        taken.push_back(next.get());
    }

    const std::vector<lsnBehaviourPtr>& running = firstHead->GetBehaviours();
    // The list is read from the back, and the first vehicle found further along than this one
    // decides; the rest are not looked at.
    for (auto it = running.rbegin(); it != running.rend(); ++it)
    {
        const auto* other = dynamic_cast<const lsnBehaviour_V*>(it->get());
        if (!other || other == behaviour || other->m_kPosition.m_fDistance <= position.m_fDistance)
            continue;
        // Leaves room for both half lengths. Another cabin at 50 with half lengths of 4.44 each
        // and offset 0 gives an end of 41.12. This replaces the track's end even when the goal is
        // not cut short, so the clamp on the position below uses it as well.
        end = other->m_kPosition.m_fDistance - other->m_kPosition.m_fHalfLength - goal.m_fHalfLength + firstOffset;
        if (end < lookAhead)
        {
            // Taking over the speed of the vehicle ahead also shortens the next frame's goal step.
            // BLOCKED replaces a PATH_END found above, so a blocked cabin neither fades nor has
            // its track shortened in this frame.
            position.m_fMaxSpeed = other->m_kPosition.m_fMaxSpeed;
            remembered = lsnBehaviour_V::E_FLAG_BLOCKED;
            step = end - goal.m_fDistance;
        }
        break;
    }

    flags |= remembered;
    goal.m_fDistance += step;
    // A goal maximum of 0 (a track without a speed for the type) gives no increment.
    if (goal.m_fMaxSpeed > 0.0f)
    {
        // The position moves at a quarter of its full step while the gap is at most the goal
        // maximum, and faster as the gap grows. With both maximum speeds 4, acceleration 1 and dt
        // 0.05, a gap of 4 gives 0.05 and a gap of 16 gives 0.2, which equals the goal's step, so
        // the cabin settles about 16 behind its goal.
        const f32 gap = std::max(goal.m_fDistance - position.m_fDistance, goal.m_fMaxSpeed);
        position.m_fDistance += gap / (4.0f * goal.m_fMaxSpeed) * position.m_fAcceleration * position.m_fMaxSpeed * dt;
    }
    position.m_fDistance = std::min(position.m_fDistance, end);

    lsnBehaviour::AttachementPtr current = behaviour->GetAttachement();
    const strTrackBase* track = current ? current->GetTrack() : nullptr;
    if (!track)
        return false;
    // On the last stretch the track counts as used up half a cabin early, matching the end
    // computed above. A position clamped to 95.56 on a track of 100 therefore meets the >= test
    // below and tries to move on.
    auto usable = [&](const strTrackBase& on) {
        return on.GetLength() - ((flags & lsnBehaviour_V::E_FLAG_PATH_END) ? position.m_fHalfLength : 0.0f);
    };
    f32 length = usable(*track);
    for (u32 passed = 0; position.m_fDistance >= length; ++passed)
    {
        // Bounds the passes in one frame, since tracks of zero length would not reduce the
        // distance.
        if (passed >= s_uMaxLookAhead)
            return false;
        const lsnBehaviour::AttachementPtr next = behaviour->PopAttachement();
        if (!next || !behaviour->MoveTo(next))
            return false;
        // All three values move to the new track's scale together, which keeps the gaps between
        // them. Position 101, goal 117 and offset 100 become 1, 17 and 0 after a track of 100.
        goal.m_fDistance -= length;
        position.m_fDistance -= length;
        behaviour->m_fHeadOffset -= length;
        current = next;
        track = current->GetTrack();
        if (!track)
            return false;
        length = usable(*track);
    }

    track->ComputePosition(position.m_fDistance, &m_vLastPoint, &m_vLastDirection, true);
    m_ptrActor->SetPosition(m_vLastPoint);
    m_ptrActor->SetDirection(m_vLastDirection, true, false);
    // The goal stands still at the path end while the position closes in, so the remaining gap
    // drives the fade: a gap of 2 with a maximum speed of 4 gives an opacity of 0.5.
    if ((flags & lsnBehaviour_V::E_FLAG_PATH_END) && goal.m_fMaxSpeed > 0.0f)
        m_ptrActor->SetOpacity(std::clamp((goal.m_fDistance - position.m_fDistance) / goal.m_fMaxSpeed, 0.0f, 1.0f));
    return true;
}

bool lsnBloc_C_SkiDrive::OnStart()
{
    if (!lsnBloc_C_Drive::OnStart())
        return false;
    const auto* behaviour = dynamic_cast<const lsnBehaviour_C*>(GetBehaviour());
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    const char* name = (tracks && behaviour && behaviour->m_iVehicleType >= 0)
                           ? tracks->GetVehicleTypeName((u32)behaviour->m_iVehicleType)
                           : nullptr;
    // Only a type named "skilift", in any letter case, tows. The first attachment is kept in
    // m_ptrTowed before it is detached, because from then on this bloc places it itself.
    if (name && strcasecmp(name, "skilift") == 0 && m_ptrActor->GetAttachments().GetCount() > 0)
    {
        m_ptrTowed = m_ptrActor->GetAttachments().Get(0);
        if (m_ptrTowed)
            m_ptrTowed->Detach();
    }
    return true;
}

bool lsnBloc_C_SkiDrive::OnExecute(cglTimeDesc time)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    OX_ASSERT_TEXT(graphics, "", "ggManager::s_GetInstance()", "[ascTimeAPI] NULL pointer!");
    const ndManager* nightDay = graphics ? graphics->GetNightDayManager() : nullptr;
    if (graphics)
        OX_ASSERT_TEXT(nightDay, "", "!! ggManager::s_GetInstance()->GetNightDayManager()",
                       "[ascTimeAPI] NULL pointer!");
    if (nightDay && nightDay->IsNight())
    {
        // The riders are dropped once. The flag is not cleared when day returns, and with
        // m_ptrTowed empty the lift then drives on without towing.
        if (!m_bNightHandled)
        {
            m_bNightHandled = true;
            m_ptrActor->DetachAll();
            m_ptrTowed.reset();
        }
        // Returning true keeps the bloc running although nothing moves.
        return true;
    }
    const bool driving = lsnBloc_C_Drive::OnExecute(time);
    if (driving && m_ptrTowed)
    {
        m_ptrTowed->SetOpacity(m_ptrActor->GetOpacity());
        const f32 norm = std::sqrt(m_vLastDirection.x * m_vLastDirection.x + m_vLastDirection.y * m_vLastDirection.y +
                                   m_vLastDirection.z * m_vLastDirection.z);
        // A zero direction is left as it is, which avoids a division by zero.
        if (norm > 0.0f)
            m_vLastDirection = P3f(m_vLastDirection.x / norm, m_vLastDirection.y / norm, m_vLastDirection.z / norm);
        // Places the towed actor 2.5 behind the lift: a lift at x 10 heading along x puts it at
        // 7.5. The members now hold the towed actor's point, and the next drive step computes them
        // afresh.
        m_vLastPoint = P3f(m_vLastPoint.x - 2.5f * m_vLastDirection.x, m_vLastPoint.y - 2.5f * m_vLastDirection.y,
                           m_vLastPoint.z - 2.5f * m_vLastDirection.z);
        // The point came from the track, so its height is replaced by the ground height plus 0.2.
        // Without a level it keeps the track's height.
        if (const slvLevelManager* level = slvLevelManager::s_GetInstance())
            m_vLastPoint.z = level->GetHeight(m_vLastPoint.x, m_vLastPoint.y, false) + 0.2f;
        m_ptrTowed->SetPosition(m_vLastPoint);
        m_ptrTowed->SetDirection(m_vLastDirection, true, true);
    }
    return driving;
}

bool lsnBloc_C_SkiDrive::OnStop()
{
    m_ptrTowed.reset();
    return lenBloc::OnStop();
}
