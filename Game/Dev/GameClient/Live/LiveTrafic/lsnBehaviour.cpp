/*
 * Ties a scene instance to the track attachements it runs on: creation from a definition,
 * registering and dropping, handing over to another track and finding the next one along a path.
 * The base class shares a current attachement, a list of weak ones and a cached next, which a
 * successful move clears so that the next search starts from the new track. The _P class also
 * keeps two mobiles: slot 1 is a target computed on the track, and slot 0 follows it and gives the
 * actor its position. Placing must come before stepping, since it sets the ratio that scales each
 * step.
 */
#include "lsnBehaviour.h"

#include <algorithm>
#include <cmath>

#include "lsnActor.h"
#include "lsnDBSaynete.h"
#include "lsnEActorClass.h"
#include "lsnPathInfo.h"
#include "lsnTrackAttachement.h"
#include "motActorMotion.h"
#include "oxLog.h"
#include "oxMem.h"
#include "slvLevelManager.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackParams.h"

namespace
{
const char* const kBehaviourModule = "LIVE";
constexpr u32 kBehaviourPool = 10;

// Only the prototype of the track's first section decides; a missing track, prototype or parameter
// set counts as not usable.
bool UsableByTraffic(const strTrackBase* track)
{
    const strPsTrack* prototype = track ? track->GetFirstSectionPrototype() : nullptr;
    const strTrackParams* params = prototype ? prototype->GetParams() : nullptr;
    return params && params->IsTrafficEnabled();
}

// The cast is unchecked, so it relies on a track's live attachement being an lsnTrackAttachement.
// The raw result keeps nothing alive.
lsnTrackAttachement* AttachementOf(const strTrackBase* track)
{
    return track ? static_cast<lsnTrackAttachement*>(track->GetLiveAttachement().get()) : nullptr;
}
} // namespace

lsnBehaviour::lsnBehaviour() = default;

lsnBehaviour::~lsnBehaviour()
{
    m_ptrPathInfo.reset();
    m_ptrSelf.reset();
    m_lAttachements.clear();
}

// Takes over the instance: each failure path ends with it freed and an empty pointer returned, so
// the caller must not touch it after a failure.
lsnBehaviour::Ptr lsnBehaviour::s_Create(const char* definition, lsnTrackAttachement* attachement,
                                         lsnBehaviour* instance)
{
    OX_ASSERT_TEXT(instance != nullptr, kBehaviourModule, "_pInstance",
                   "[lsnBehaviour] cannot instanciate abstract class.");
    if (!instance)
        return Ptr();
    lsnSayneteDefinitionPtr resolved;
    if (definition && lsnDBSaynete::s_HasInstance())
        resolved = lsnDBSaynete::s_GetInstance()->Resolve(definition);
    if (!resolved)
    {
        // The base creation has not run yet at this point, so the instance has to be destroyed
        // here.
        lsnSaynete::s_Destroy(instance);
        return Ptr();
    }
    // A refused step frees the instance.
    if (!lsnSaynete::s_Create(resolved, instance))
        return Ptr();
    instance->m_pAttachement = attachement;
    // The deleter sends the last release through s_Destroy, the same way out as the failure above,
    // instead of a plain delete.
    Ptr held(instance, [](lsnBehaviour* scene) { lsnSaynete::s_Destroy(scene); });
    instance->m_ptrSelf = held;
    return held;
}

// Drops this behaviour from the attachements still alive before the base shuts down. The strong
// pointer to itself is held for the whole loop, so a dropped reference cannot be the last one.
bool lsnBehaviour::Shutdown()
{
    const Ptr self = GetThis();
    for (const AttachementWeakPtr& weak : m_lAttachements)
        if (const AttachementPtr attachement = weak.lock(); attachement && self)
            attachement->DropReference(self);
    return lsnSaynete::Shutdown();
}

lsnBehaviour::AttachementPtr lsnBehaviour::GetAttachement() const
{
    OX_ASSERT_TEXT(m_pAttachement != nullptr, kBehaviourModule, "( m_pAttachement )", "[lsnBehaviour] NULL pointer!");
    return m_pAttachement ? m_pAttachement->GetThis() : AttachementPtr();
}

// Tries the given reference, then "x0", then the first binding that has an actor. Finding none
// returns empty without an error, while an actor that is not a pawn is logged and refused. The
// actor returned has this behaviour set on it.
lsnActorPtr lsnBehaviour::Resolve(const char* reference)
{
    lsnActorPtr actor = GetActor(reference);
    if (!actor)
        actor = GetActor("x0");
    if (!actor)
        for (const Binding& binding : m_vBindings)
            if (binding.m_pActor)
            {
                actor = binding.m_pActor;
                break;
            }
    if (!actor)
        return actor;
    if (!actor->IsKindOf(lsnEActorClass_PAWN))
    {
        OX_ERROR_BUILD(kBehaviourModule,
                       "[lsnBehaviour] Resolve : attempt to reference an actor that is not of 'pawn' kind.");
        return lsnActorPtr();
    }
    actor->SetBehaviour(m_ptrSelf);
    return actor;
}

// The attachement is remembered only once it has accepted the registration, so a refusal leaves
// the list as it was.
bool lsnBehaviour::AttachTo(const AttachementPtr& attachement)
{
    OX_ASSERT_TEXT(attachement != nullptr, kBehaviourModule, "( _ptrAttachement )", "[lsnBehaviour] Corruption!");
    if (!attachement)
        return false;
    const bool accepted = attachement->RegisterBehaviour(GetThis());
    if (accepted)
        m_lAttachements.push_back(attachement);
    return accepted;
}

// Removes the front entry with the equal ones directly behind it, and drops the reference once.
// From A, A, B, A it returns A and leaves B, A. If the front one has expired, the entry is still
// removed and the result is empty.
lsnBehaviour::AttachementPtr lsnBehaviour::PopAttachement()
{
    if (m_lAttachements.empty())
        return AttachementPtr();
    const AttachementWeakPtr first = m_lAttachements.front();
    m_lAttachements.pop_front();
    // Compares ownership rather than locked pointers, so entries whose attachement has already
    // gone can still be matched.
    const auto same = [&](const AttachementWeakPtr& other) {
        return !other.owner_before(first) && !first.owner_before(other);
    };
    while (!m_lAttachements.empty() && same(m_lAttachements.front()))
        m_lAttachements.pop_front();
    const AttachementPtr attachement = first.lock();
    if (attachement)
        if (const Ptr self = GetThis())
            attachement->DropReference(self);
    return attachement;
}

// A refused hand-over changes neither the current attachement nor the cached next.
bool lsnBehaviour::MoveTo(const AttachementPtr& attachement)
{
    const AttachementPtr current = m_pAttachement ? m_pAttachement->GetThis() : AttachementPtr();
    if (!current)
        return false;
    const bool moved = current->HandOver(GetThis(), attachement);
    if (moved)
    {
        m_pAttachement = attachement.get();
        m_ptrNext.reset();
    }
    return moved;
}

// False means only that there is no path info. True with an empty next means that the path is
// invalid or gives no further usable track; in the second case the path is reset too.
bool lsnBehaviour::FindNextAttachement(AttachementPtr& next)
{
    if (!m_ptrPathInfo)
        return false;
    if (m_ptrPathInfo->IsValid())
    {
        if (AttachementPtr cached = m_ptrNext.lock())
        {
            next = cached;
            return true;
        }
        const std::vector<strTrackBase*>& tracks = m_ptrPathInfo->GetTracks();
        const strTrackBase* current = m_pAttachement ? m_pAttachement->GetTrack() : nullptr;
        const auto at = std::find(tracks.begin(), tracks.end(), current);
        lsnTrackAttachement* found = nullptr;
        if (current && at != tracks.end() && at + 1 != tracks.end())
        {
            // With A, B, C on the path and B 0.6 long, standing on A leads to C if C takes
            // traffic, and to B otherwise. Only one short track is passed over.
            strTrackBase* candidate = UsableByTraffic(*(at + 1)) ? *(at + 1) : nullptr;
            // A track shorter than 1 is passed over for the one after it.
            if (candidate && candidate->GetLength() < 1.0f && at + 2 != tracks.end() && UsableByTraffic(*(at + 2)))
                candidate = *(at + 2);
            lsnTrackAttachement* attachement = AttachementOf(candidate);
            if (attachement && !attachement->IsDeadEnd())
                found = attachement;
        }
        if (found)
        {
            next = found->GetThis();
            m_ptrNext = next;
            return true;
        }
        m_ptrPathInfo->ResetPath();
    }
    next.reset();
    m_ptrNext.reset();
    return true;
}

// The attachement goes into the cache that FindNextAttachement reads first, so while it lives it
// takes precedence over the track order of a valid path.
void lsnBehaviour::SetNext(s32 value, const AttachementPtr& attachement)
{
    m_iNextValue = value;
    m_ptrNext = attachement;
}

lsnBehaviour::Ptr lsnBehaviour_V::s_Create(const char* definition, lsnTrackAttachement* attachement)
{
    return lsnBehaviour::s_Create(definition, attachement, OX_NEW(kBehaviourPool) lsnBehaviour_V());
}

lsnBehaviour::Ptr lsnBehaviour_P::s_Create(const char* definition, lsnTrackAttachement* attachement)
{
    return lsnBehaviour::s_Create(definition, attachement, OX_NEW(kBehaviourPool) lsnBehaviour_P());
}

lsnBehaviour::AttachementPtr lsnBehaviour_P::GetAttachement() const
{
    return GetAttachementReported("[lsnBehaviour_P] NULL pointer!");
}

lsnBehaviour::AttachementPtr lsnBehaviour_P::GetAttachementReported(const char* message) const
{
    OX_ASSERT_TEXT(m_pAttachement != nullptr, kBehaviourModule, "( m_pAttachement )", message);
    return m_pAttachement ? m_pAttachement->GetThis() : AttachementPtr();
}

// Unlike the base, this registers nothing with the attachement and accepts any pointer, even an
// empty one.
bool lsnBehaviour_P::AttachTo(const AttachementPtr& attachement)
{
    m_lAttachements.push_back(attachement);
    m_ptrNext.reset();
    return true;
}

// Takes exactly one entry and drops no reference, so repeated entries come out one by one.
lsnBehaviour::AttachementPtr lsnBehaviour_P::PopAttachement()
{
    if (m_lAttachements.empty())
        return AttachementPtr();
    const AttachementPtr first = m_lAttachements.front().lock();
    m_lAttachements.pop_front();
    return first;
}

// Computes position and direction at the mobile's distance plus step, without storing the new
// distance. A sign of zero or below measures from the track's end: with length 100, distance 30
// and step 5 the point lies at 65, with the tangent reversed.
bool lsnBehaviour_P::s_ComputeMobile(lsnPedestrianMobile& mobile, const lsnTrackAttachement* attachement, f32 step)
{
    OX_ASSERT_TEXT(nullptr != attachement, kBehaviourModule, "( NULL != _pAttachement )",
                   "[lsnBehaviour_P] [Mobile] NULL pointer.");
    const strTrackBase* track = attachement ? attachement->GetTrack() : nullptr;
    OX_ASSERT_TEXT(nullptr != track, kBehaviourModule, "( NULL != pTrack )", "[lsnBehaviour_P] [Mobile] NULL pointer.");
    if (!track)
        return false;
    const f32 d = mobile.m_fDistance + step;
    P3f position(0.0f, 0.0f, 0.0f);
    P3f tangent(1.0f, 0.0f, 0.0f);
    if (mobile.m_fSign > 0.0f)
        track->ComputePosition(d, &position, &tangent, false);
    else
    {
        track->ComputePosition(track->GetLength() - d, &position, &tangent, false);
        tangent = P3f(-tangent.x, -tangent.y, -tangent.z);
    }
    const f32 run = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z);
    if (run > 0.0f)
        tangent = P3f(tangent.x / run, tangent.y / run, tangent.z / run);
    // The side is tangent x up, normalised, times the offset.
    P3f side(tangent.y, -tangent.x, 0.0f);
    const f32 length = std::sqrt(side.x * side.x + side.y * side.y);
    if (length > 0.0f)
        side = P3f(side.x / length * mobile.m_fOffset, side.y / length * mobile.m_fOffset, 0.0f);
    else
        side = P3f(0.0f, 0.0f, 0.0f);
    mobile.m_vPosition = P3f(position.x + side.x, position.y + side.y, position.z);
    mobile.m_vDirection = tangent;
    return true;
}

void lsnBehaviour_P::PlaceActor(const lsnActorPtr& actor, bool ground, bool lookAt)
{
    OX_ASSERT_TEXT(actor != nullptr, kBehaviourModule, "( _ptrActor )", "[lsnBehaviour_P] NULL pointer.");
    if (!actor)
        return;
    lsnPedestrianMobile& own = m_aMobiles[0];
    const lsnPedestrianMobile& target = m_aMobiles[1];
    P3f at = own.m_vPosition;
    // Without a level manager the point keeps its height.
    if (ground)
        if (const slvLevelManager* level = slvLevelManager::s_FindInstance())
            at.z = level->GetHeight(at.x, at.y, false) + 0.2f;
    actor->SetPosition(at);
    // With lookAt set the actor takes the target's direction; without it, the actor turns to the
    // target's position.
    if (lookAt)
        actor->SetDirection(target.m_vDirection, true, false);
    else
        actor->LookAt(target.m_vPosition, true, false);
    // The ratio grows with the gap: at target speed 1.5 the divisor is 4, so a gap of 1 gives 0.25
    // and 0.75, and a gap of 6 gives 1.5 and 0. The minimum of 4 also prevents a division by zero
    // for a standing target.
    const f32 d = std::max(2.0f * target.m_fSpeed, 4.0f);
    own.m_fRatio = TargetGap() / d;
    m_aMobiles[1].m_fRatio = std::max(1.0f - own.m_fRatio, 0.0f);
}

// Returns whether the flag was already set. The first call keeps the low 16 bits, clears the rest
// and sets the flag.
bool lsnBehaviour::MarkPlaced()
{
    constexpr u32 kInitialised = 0x10000u;
    static_assert(kInitialised == lsnBehaviour_V::E_FLAG_INITIALISED &&
                  kInitialised == lsnBehaviour_P::E_FLAG_INITIALISED);
    if (m_uFlags & kInitialised)
        return true;
    m_uFlags = (m_uFlags & 0xFFFFu) | kInitialised;
    return false;
}

// Leaves the target's sign at 0, which s_ComputeMobile treats as backward, so a forward placing
// must set the sign before FinishPlacing.
void lsnBehaviour_P::ClearPlacing()
{
    m_fHeadOffset = 0.0f;
    m_ptrHead.reset();
    lsnPedestrianMobile& own = m_aMobiles[0];
    lsnPedestrianMobile& target = m_aMobiles[1];
    own.m_fSpeed = own.m_fAcceleration = own.m_fSign = own.m_fOffset = own.m_fRatio = 0.0f;
    target.m_fDistance = target.m_fSpeed = target.m_fAcceleration = 0.0f;
    target.m_fSign = target.m_fOffset = target.m_fRatio = 0.0f;
    ResetIdle();
}

// The target's distance, sign and offset must be set beforehand, as its position is computed from
// them here. Both mobiles then start at the same point, so the gap is 0 and the ratios become 0
// and 1.
void lsnBehaviour_P::FinishPlacing(const lsnActorPtr& actor, const AttachementPtr& current, f32 speed, f32 acceleration,
                                   f32 halfSize, bool ground)
{
    lsnPedestrianMobile& own = m_aMobiles[0];
    lsnPedestrianMobile& target = m_aMobiles[1];
    target.m_fSpeed = speed;
    target.m_fAcceleration = acceleration;
    target.m_fArrivalRadius = halfSize;
    // The target keeps the signed speed; the follower needs its size only, because its direction
    // comes from the line to the target.
    own.m_fSpeed = std::fabs(speed);
    own.m_fAcceleration = acceleration;
    own.m_fArrivalRadius = halfSize;
    s_ComputeMobile(target, current.get(), 0.0f);
    own.m_vPosition = target.m_vPosition;
    own.m_vDirection = target.m_vDirection;
    PlaceActor(actor, ground, false);
    m_fHeadOffset = 0.0f;
    m_ptrHead = current;
}

void lsnBehaviour_P::StepTowardsTarget(f32 dt)
{
    lsnPedestrianMobile& own = m_aMobiles[0];
    const lsnPedestrianMobile& target = m_aMobiles[1];
    const f32 gap = TargetGap();
    // Without a gap there is no direction to divide out, so the move is skipped, but the
    // attachement is still updated below.
    if (gap > 0.0f)
    {
        const P3f direction((target.m_vPosition.x - own.m_vPosition.x) / gap,
                            (target.m_vPosition.y - own.m_vPosition.y) / gap,
                            (target.m_vPosition.z - own.m_vPosition.z) / gap);
        // Speed 1.5, ratio 0.5, acceleration 2 and dt 0.1 give a step of 0.15. The ratio is the
        // one left by the last PlaceActor.
        const f32 s = own.m_fSpeed * own.m_fRatio * own.m_fAcceleration * dt;
        own.m_vDirection = direction;
        own.m_vPosition = P3f(own.m_vPosition.x + direction.x * s, own.m_vPosition.y + direction.y * s,
                              own.m_vPosition.z + direction.z * s);
    }
    if (lsnTrackAttachement* on = GetAttachementRaw())
        on->UpdateBehaviour(*this, dt);
}

f32 lsnBehaviour_P::TargetGap() const
{
    const P3f& a = m_aMobiles[0].m_vPosition;
    const P3f& b = m_aMobiles[1].m_vPosition;
    const f32 x = b.x - a.x, y = b.y - a.y, z = b.z - a.z;
    return std::sqrt(x * x + y * y + z * z);
}
