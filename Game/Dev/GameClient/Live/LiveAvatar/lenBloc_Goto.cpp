// The GOTO bloc of LiveEngine's bloc types, kept with the avatars it walks (see lenBloc_Goto.h).
#include "lenBloc_Goto.h"

#include <cmath>

#include <boost/shared_ptr.hpp>

#include "cbPools.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "dbDisplayManager.h"
#include "dlStatic.h"
#include "dlVehicle.h"
#include "dsNodeUserData.h"
#include "dsSceneUtils.h"
#include "ggManager.h"
#include "lavAvatar.h"
#include "lavAvatarManager.h"
#include "lenBlocDefinition_Goto.h"
#include "lenBlocFactoryScene.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnPrototype.h"
#include "lsnSaynete.h"
#include "mmUtils.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgNode.h"
#include "smtMetaTrack.h"
#include "stPathfinder.h"
#include "stPPSearchParams.h"

namespace
{
// The base-position component kind of the entities whose network and surfaces count here.
constexpr s32 lenBasePositionComponent = 26;

// The player's avatar manager, when there is one.
lavAvatarManager* lenAvatars() { return lavAvatarManager::s_FindInstance(); }

f32 lenTerrainHeight(f32 x, f32 y)
{
    // Each link of the chain may be missing, for instance before a landscape is loaded, and the
    // height is then 0. SupportAvatar uses this height only where its downward ray finds no
    // surface.
    if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
        if (lgManager* landscapes = graphics->GetLandscapeManager())
            if (const lndLandscape* landscape = landscapes->GetLandscape())
                return landscape->GetHeight(x, y);
    return 0.0f;
}

// The vehicle display of a vehicle actor; null for any other.
dlVehicle* lenVehicleDisplay(const lsnActor& actor)
{
    dlActor* display = actor.GetDisplayObject();
    // Both the actor and its display object must be of the vehicle class, so a vehicle drawn by
    // another kind of display also gives null and its wheels are left alone.
    if (!actor.IsKindOf(lsnEActorClass_VEHICLE) || !display || !display->IsActorClass(dlActor::E_CLASS_VEHICLE))
        return nullptr;
    return dynamic_cast<dlVehicle*>(display);
}
} // namespace

const lenBlocDefinition_Goto* lenBloc_Goto::GotoDefinition() const
{
    // Null when the bloc has no definition or one of another kind; OnStart and OnExecute test for
    // it and end the bloc.
    return dynamic_cast<const lenBlocDefinition_Goto*>(m_pDefinition);
}

void lenBloc_Goto::SetTarget(const P3f& position, const P3f& rotation)
{
    m_vTargetPosition = position;
    m_vTargetRotation = rotation;
    m_bTargetValid = true;
}

bool lenBloc_Goto::OnStart()
{
    const lenBlocDefinition_Goto* definition = GotoDefinition();
    if (!definition || !ResolveActor(definition->GetReference()))
        return false;
    lsnActor& actor = *m_ptrActor;
    if (!actor.IsKindOf(lsnEActorClass_PAWN))
        return false;
    // The path place starts on the actor because BuildPath searches from it. The start position is
    // kept apart for the arrival test in OnExecute, which compares the distance covered with 0.5.
    m_vStartPosition = m_vPathPosition = actor.GetPosition();
    m_fDistanceRun = 0.0f;
    if (!definition->GetTarget().IsEmpty())
    {
        const lsnActorPtr target = Resolve(definition->GetTarget());
        if (!target)
            return false;
        SetTarget(target->GetPosition(), target->GetRotation());
    }
    // The comparison is exact: an actor a hair away from the target still gets a path and a walk.
    if (!m_bTargetValid || actor.GetPosition() == m_vTargetPosition)
        return false;
    // The heights are set before NextWaypoint opens a segment, because segment lengths and
    // directions are measured in three dimensions from these points. A height changed later would
    // not be seen by the segment already open.
    BuildPath(*definition);
    for (P3f& point : m_vPath)
        point.z = GetHeightOnBuilding(point.x, point.y, point.z);
    m_vFinalRotation = m_vTargetRotation;
    m_vShown = m_vPathPosition;
    ChooseMotion(*definition);
    // This needs ChooseMotion's result: a pawn without a motion is put on the target at once when
    // the definition asks for it, and false ends the bloc before any frame of movement.
    if (!m_ptrAnimation && definition->IsInstantNoMotion())
    {
        actor.SetPosition(m_vTargetPosition);
        if (definition->IsLooking())
            actor.SetRotation(m_vTargetRotation);
        return false;
    }
    // With a zero direction and length, NextWaypoint's "end of the current segment" is the actor's
    // own place, so the first segment runs from there to the first path point.
    m_vSegmentStart = m_vPathPosition;
    m_vSegmentDirection = P3f(0.0f, 0.0f, 0.0f);
    m_fSegmentLength = 0.0f;
    m_bGhostTurn = false;
    m_bEndReached = false;
    // The wheels stand still until OnExecute sees the shown place move; the null distance leaves
    // their rolled distance as it is.
    HoldVehicleWheels(true, nullptr);
    NextWaypoint();
    SnapActorToBuilding(actor);
    return true;
}

// Fills the path from one of three sources: the straight line to the target, the avatar's given
// points followed by the target, or the points found by the search. The list is never left empty,
// so OnStart can open a first segment.
void lenBloc_Goto::BuildPath(const lenBlocDefinition_Goto& definition)
{
    m_vPath.clear();
    const lsnSaynete* scene = dynamic_cast<const lsnSaynete*>(m_pContext);
    ceEntity* entity = scene ? scene->GetEntity() : nullptr;
    if (!definition.IsUsingPathfind() || !entity || !entity->GetComponent(lenBasePositionComponent))
    {
        m_vPath.push_back(m_vTargetPosition);
        return;
    }
    // The player's avatar that this bloc moves walks its given path first.
    bool avatarWalks = false;
    // Only the local player's avatar has its given path used, and only when this bloc moves that
    // very actor; other avatars in the table go by the search.
    if (lavAvatarManager* avatars = lenAvatars())
        if (const boost::shared_ptr<lavAvatar> avatar = avatars->GetLocalAvatar())
            if (avatar->GetActor().get() == m_ptrActor.get() && avatar->HasGivenPath())
            {
                for (const P3f& point : avatar->GetGivenPath())
                    m_vPath.push_back(point);
                avatarWalks = true;
            }
    stPPSearchParams search;
    const P3f start = m_vPathPosition;
    const P3f target = m_vTargetPosition;
    stPathfinder* finder = smtMetaTrack::GetPathfinder();
    // The chain stops at the first failure, so the points are read only after a successful search
    // and are known to be there and not empty.
    const bool found = finder &&
                       search.Prepare(&start, &target, entity, definition.IsUsingPathfindShortcut(), true,
                                      stPPSearchParams::E_ANY_VEHICLE) &&
                       finder->PPSearch(search) && search.Points && !search.Points->empty();
    // A given path takes precedence over a found one: given points A and B with target T make the
    // path A, B, T.
    if (found && !avatarWalks)
    {
        // Found points {start, A, T} give the path A, T. A list of one point is kept whole, since
        // skipping it would leave the path empty.
        const oxVector<P3f>& points = *search.Points;
        // The found path begins where the actor stands and ends on the target.
        for (size_t i = points.size() > 1 ? 1 : 0; i < points.size(); ++i)
            m_vPath.push_back(points[i]);
        return;
    }
    m_vPath.push_back(m_vTargetPosition);
}

// The definition's animation comes first, then the prototype's move animation, then "walk" for
// pedestrians. The prototype is asked only when the definition names nothing; a named motion that
// can't be had goes straight to the "walk" fallback.
void lenBloc_Goto::ChooseMotion(const lenBlocDefinition_Goto& definition)
{
    m_ptrAnimation.reset();
    auto* actor = dynamic_cast<lsnActorStatic*>(m_ptrActor.get());
    if (!actor)
        return;
    if (!definition.GetAnimation().IsEmpty())
        m_ptrAnimation = actor->GetMotion(definition.GetAnimation().c_str());
    else if (const auto* prototype = dynamic_cast<const lsnPrototype_Static*>(actor->GetPrototype().get()))
        if (!prototype->m_strMoveAnimation.IsEmpty())
            m_ptrAnimation = actor->GetMotion(prototype->m_strMoveAnimation.c_str());
    if (!m_ptrAnimation && actor->IsKindOf(lsnEActorClass_PEDESTRIAN))
        m_ptrAnimation = actor->GetMotion("walk");
    // Played from time 0 at speed 1 and looping, because the walk lasts as long as the path does;
    // OnStop ends it.
    if (m_ptrAnimation)
        actor->PlayMotion(m_ptrAnimation, 0.0f, 1.0f, 1, 0, 1);
}

// Does nothing for actors without a vehicle display, so callers need not test the kind. A given
// distance is handed to the wheels before the node is paused or resumed, even when there is no
// node.
void lenBloc_Goto::HoldVehicleWheels(bool hold, const f32* moved) const
{
    dlVehicle* display = m_ptrActor ? lenVehicleDisplay(*m_ptrActor) : nullptr;
    if (!display)
        return;
    if (moved)
        display->SetWheelDistance(*moved);
    const sgNodePtr node = display->GetNodePtr();
    if (!node)
        return;
    if (hold)
        node->PauseMotion();
    else
        node->ResumeMotion();
}

bool lenBloc_Goto::NextWaypoint()
{
    if (m_vPath.empty())
        return false;
    // The new start is computed from the old segment, not from the actor, which may trail behind.
    // From (0,0,0) along (1,0,0) for 4, it is (4,0,0); a next point (4,3,0) then gives direction
    // (0,1,0) and length 3. When no point is left, nothing is changed, so the last segment stays
    // usable.
    m_vSegmentStart = m_vSegmentStart + m_vSegmentDirection * m_fSegmentLength;
    m_vSegmentDirection = m_vPath.front() - m_vSegmentStart;
    m_fSegmentLength = m_vSegmentDirection.Length();
    // Two equal points in a row give length 0; the direction then stays zero instead of being
    // divided by zero, and OnExecute moves on as soon as the distance run is above 0.
    if (m_fSegmentLength > 0.0f)
        m_vSegmentDirection = m_vSegmentDirection / m_fSegmentLength;
    m_vPath.erase(m_vPath.begin());
    return true;
}

// Each frame first advances the path place, then lets the shown place follow it, corrects the
// height for avatars, and only then moves and turns the actor. Turning comes last because arrival
// sets the final rotation instead.
bool lenBloc_Goto::OnExecute(cglTimeDesc time)
{
    const lenBlocDefinition_Goto* definition = GotoDefinition();
    if (!definition || !m_ptrActor)
        return false;
    lsnActor& actor = *m_ptrActor;
    const f32 dt = time.m_fRasterDelta[0];
    const f32 speed = definition->GetSpeed();
    const f32 ghost = definition->GetDistance2Ghost();
    const P3f old = actor.GetPosition();

    m_fDistanceRun += speed * dt;
    if (m_fDistanceRun > m_fSegmentLength)
    {
        // The excess is carried over, so corners cost no distance: with length 4, 3.9 already run
        // and a step of 0.3, the next segment starts at 0.2. The old length must be subtracted
        // before NextWaypoint replaces it. One call opens at most one segment.
        m_fDistanceRun -= m_fSegmentLength;
        if (!NextWaypoint())
        {
            // The path place is pinned to the end of the last segment, and later frames pin it
            // there again while the shown place closes in.
            m_fDistanceRun = m_fSegmentLength;
            m_bEndReached = true;
        }
    }
    lavAvatarManager* avatars = lenAvatars();
    const bool isAvatar = avatars && avatars->IsAvatarActor(&actor);
    m_vPathPosition = m_vSegmentStart + m_vSegmentDirection * m_fDistanceRun;

    bool arrived = false;
    f32 gap = 0.0f;
    // Without a trailing distance the shown place is the path place, and the actor arrives in the
    // frame the path ends.
    if (!(ghost > 0.0f))
    {
        m_vShown = m_vPathPosition;
        arrived = m_bEndReached;
    }
    else
    {
        P3f toward = m_vPathPosition - m_vShown;
        gap = toward.Length();
        if (gap == 0.0f)
        {
            m_vShown = m_vPathPosition;
            arrived = m_bEndReached;
        }
        else
        {
            toward = toward / gap;
            const bool isVehicle = actor.IsKindOf(lsnEActorClass_VEHICLE);
            // Set up once, when a vehicle's path has ended: the gap, the present rotation and the
            // angle differences to the final one are recorded. The turn is then driven by the
            // closing gap, not by time. The y angle gets no change.
            if (isVehicle && definition->IsLooking() && m_bEndReached && !m_bGhostTurn && ghost > 1.0f)
            {
                m_fGhostGap = gap;
                m_vGhostStart = actor.GetRotation();
                m_vGhostDelta = P3f(mmUtils::ecartAngulaire(m_vGhostStart.x, m_vFinalRotation.x), 0.0f,
                                    mmUtils::ecartAngulaire(m_vGhostStart.z, m_vFinalRotation.z));
                m_bGhostTurn = m_vGhostDelta.x != 0.0f || m_vGhostDelta.z != 0.0f;
            }
            // The follower's speed grows with the gap: with a trailing distance of 2, a gap of 1
            // moves it at half speed and a gap of 2 at full speed, where the gap holds steady on a
            // straight path.
            f32 ratio = gap / ghost;
            // At the end a pedestrian or avatar closes at full speed. A vehicle keeps slowing down
            // as it glides in, and the last thousandth is closed at full speed, since a step
            // proportional to the gap would never reach zero.
            if (m_bEndReached && (!isVehicle || ratio < 0.001f))
                ratio = 1.0f;
            if (ratio < 0.001f)
            {
                m_vShown = m_vPathPosition;
                arrived = m_bEndReached;
            }
            else
            {
                const f32 step = speed * dt * ratio;
                // A step as long as the gap or longer lands exactly on the path place, so the
                // follower can't overshoot and swing back.
                if (gap > step)
                    m_vShown = m_vShown + toward * step;
                else
                {
                    m_vShown = m_vPathPosition;
                    arrived = m_bEndReached;
                }
            }
        }
    }

    const f32 moved = (m_vShown - old).Length();
    HoldVehicleWheels(!(moved > 0.0f), &moved);

    // The order matters: the surface height is set first, an arrival then puts the avatar on the
    // path point, and the height test judges whichever place results. A change of more than 1 from
    // the old height ends the walk at the old place.
    if (isAvatar)
        SupportAvatar(m_vShown);
    if (arrived)
        m_vShown = m_vPathPosition;
    if (isAvatar && std::fabs(m_vShown.z - old.z) > 1.0f)
    {
        // A step or an obstacle: the avatar stops where it stood.
        m_vShown = old;
        arrived = true;
    }
    actor.SetPosition(m_vShown);
    if (arrived)
    {
        // An arrival less than 0.5 from the start, after a short walk or a stop right at the
        // beginning, puts the actor on the target itself.
        if ((m_vShown - m_vStartPosition).Length() < 0.5f)
            actor.SetPosition(m_vTargetPosition);
        if (definition->IsLooking())
            actor.SetRotation(m_vFinalRotation);
        return false;
    }
    const bool pitch = actor.IsKindOf(lsnEActorClass_VEHICLE);
    // Without trailing the actor faces along the segment; otherwise it looks at the path place
    // ahead. In a final turn with a recorded gap of 4 and a present gap of 1, three quarters of
    // the angle are applied. After the path's end without such a turn, the heading is left as it
    // is.
    if (!(ghost > 0.0f))
        actor.SetDirection(m_vSegmentDirection, true, pitch);
    else if (m_bGhostTurn)
        actor.SetRotation(m_vGhostStart + m_vGhostDelta * (1.0f - gap / m_fGhostGap));
    else if (!m_bEndReached)
        actor.LookAt(m_vPathPosition, true, pitch);
    return true;
}

void lenBloc_Goto::SupportAvatar(P3f& shown) const
{
    const P3f ground(shown.x, shown.y, lenTerrainHeight(shown.x, shown.y));
    // Both rays start 1 above the shown place, so a surface slightly higher than the avatar's feet
    // is still found below the origin.
    const P3f above = shown + P3f(0.0f, 0.0f, 1.0f);
    P3f hit;
    f32 distance = 0.0f;
    if (!CastSupportRay(above, P3f(0.0f, 0.0f, -1.0f), hit, distance))
    {
        shown = ground;
        return;
    }
    P3f ahead;
    f32 aheadDistance = 0.0f;
    // A wall close ahead: raised past the step height, so that the avatar stops.
    if (m_vSegmentDirection.LengthSq() > 0.0f && CastSupportRay(above, m_vSegmentDirection, ahead, aheadDistance) &&
        aheadDistance <= 0.2f)
        shown.z = shown.z + 2.0f;
    else
        shown = hit;
}

// Walks through the sorted hits and returns the first that passes every test, so it depends on the
// nearest-first order asked for in the request. The outputs are written only on success.
bool lenBloc_Goto::CastSupportRay(const P3f& origin, const P3f& direction, P3f& point, f32& distance)
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    const sgGraphEnginePtr engine = display ? display->GetSceneObject() : sgGraphEnginePtr();
    if (!engine)
        return false;
    sgPickRequest request;
    request.m_Origin = origin;
    request.m_Direction = direction;
    // Each node's nearest face met, whichever way it is turned, nodes nearest first: the first
    // surface that counts is the one the avatar meets.
    request.m_uRayOptionA = 1;
    request.m_uRayOptionB = 1;
    request.m_uSortedHits = 1;
    oxVector<sgPickHit> hits;
    sgNodePtr first;
    engine->Pick(first, hits, request, sgNodePtr());
    for (const sgPickHit& hit : hits)
    {
        if (direction.Dot(hit.m_Point - origin) < 0.0f)
            continue;
        const dsNodeUserData* record = dsSceneUtils::s_FindOwnerRecord(hit.m_pNode);
        if (!record || !record->GetOwner())
            continue;
        const ceEntity* entity = nullptr;
        // The owner's recorded kind decides the cast, because a static cast checks nothing itself;
        // an owner of any other kind leaves the entity null and the hit is passed over.
        if (record->GetOwnerKind() == dsNodeUserData::eOwner_COMPONENT)
            entity = static_cast<const ceComponent*>(record->GetOwner())->GetEntity();
        else if (record->GetOwnerKind() == dsNodeUserData::eOwner_ENTITY)
            entity = static_cast<const ceEntity*>(record->GetOwner());
        if (!entity || !entity->GetComponent(lenBasePositionComponent))
            continue;
        point = hit.m_Point;
        distance = hit.m_fDistance;
        return true;
    }
    return false;
}

bool lenBloc_Goto::OnStop()
{
    m_ptrAnimation.reset();
    // The actor may be missing when the start failed to resolve it; the cast of a null pointer
    // gives null, and the calls below make their own test.
    if (auto* actor = dynamic_cast<lsnActorStatic*>(m_ptrActor.get()))
        if (actor->IsMotionPlaying(false))
            if (auto* display = dynamic_cast<dlStatic*>(actor->GetDisplayObject()))
                display->StopMotion(true);
    HoldVehicleWheels(true, nullptr);
    if (m_ptrActor)
        SnapActorToBuilding(*m_ptrActor);
    return lenBloc::OnStop();
}

lenBloc* lenCreateGotoBloc() { return OX_NEW(E_POOL_LIVE) lenBloc_Goto(); }
