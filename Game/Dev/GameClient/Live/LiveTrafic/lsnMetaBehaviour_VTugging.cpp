/*
 * Drives a trailer from its tug's state instead of from traffic. The gap is read from the vehicle
 * prototype in Init, used by PlaceBehindTug for the first placement and turned into a speed by
 * ComputeDesiredSpeed in each later frame. The tug has to be moved earlier in the frame than its
 * trailer, which the lane provides by attaching the trailer after it.
 */
#include "lsnMetaBehaviour_VTugging.h"

#include "cglTimeDesc.h"
#include "lsnActor.h"
#include "lsnPrototype.h"
#include "oxLog.h"

namespace
{
constexpr const char* kTrailerModule = "LIVE";
} // namespace

lsnMetaBehaviour_VTugging::lsnMetaBehaviour_VTugging(const lsnMetaBehaviourPtr& tug) : m_wpTug(tug)
{
    OX_ASSERT_TEXT(tug != nullptr, kTrailerModule, "_pTug", "lsnMetaBehaviour_VTugging : NULL actor");
}

lsnMetaBehaviourPtr lsnMetaBehaviour_VTugging::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane,
                                                        const lsnMetaBehaviourPtr& tug)
{
    OX_ASSERT_TEXT(actor != nullptr, kTrailerModule, "_ptrActor", "lsnMetaBehaviour_VTugging::s_Create : NULL actor");
    OX_ASSERT_TEXT(lane != nullptr, kTrailerModule, "_pLane", "lsnMetaBehaviour_VTugging::s_Create : NULL lane");
    return s_Finish(s_Wrap(OX_NEW(s_uPool) lsnMetaBehaviour_VTugging(tug)), actor, lane);
}

void lsnMetaBehaviour_VTugging::PlaceBehindTug()
{
    if (const lsnMetaBehaviourPtr tug = GetTug())
        PlaceAt(tug->m_fDistance - m_fDistanceToCabin);
}

void lsnMetaBehaviour_VTugging::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour_VBase::Init(actor, lane);
    if (!actor || !actor->IsKindOf(lsnEActorClass_VEHICLE))
        return;
    // Without a vehicle prototype the gap stays 0 and the trailer is placed at the tug's own
    // distance.
    if (const auto* vehicle = dynamic_cast<const lsnPrototype_Vehicle*>(actor->GetPrototype().get()))
        m_fDistanceToCabin = vehicle->m_fDistanceToCabin;
}

void lsnMetaBehaviour_VTugging::PrepareNextTrack()
{
    const lsnMetaBehaviourPtr tug = GetTug();
    // When the tug has no next metatrack, neither has the trailer, so the lane also removes the
    // trailer at its lane end.
    m_oPosition.m_pNextMetaTrack = tug ? tug->m_oPosition.m_pNextMetaTrack : nullptr;
    m_oPosition.m_iNextLane = tug ? tug->m_oPosition.m_iNextLane : -1;
}

void lsnMetaBehaviour_VTugging::UpdateFade(const cglTimeDesc&, f32)
{
    const lsnMetaBehaviourPtr tug = GetTug();
    if (!tug)
        return;
    m_fAlpha = tug->m_fAlpha;
    if (m_ptrActor)
        m_ptrActor->SetOpacity(m_fAlpha);
}

f32 lsnMetaBehaviour_VTugging::ComputeDesiredSpeed(const cglTimeDesc& time)
{
    const lsnMetaBehaviourPtr tug = GetTug();
    const f32 dt = time.m_fGameDeltaTime;
    f32 speed = 0.0f;
    // A zero time step is caught here because the last branch divides by it.
    if (!tug || dt == 0.0f)
        speed = 0.0f;
    else if (tug->GetLane() != m_pLane)
        speed = tug->m_fSpeed;
    else if (tug->m_fSpeed == 0.0f)
        speed = 0.0f;
    else if (tug->IsAtEnd())
        speed = tug->m_fSpeed;
    else
        speed = (tug->m_fDistance - m_fDistanceToCabin - m_fDistance) / dt;
    m_fSpeed = speed;
    return speed;
}

f32 lsnMetaBehaviour_VTugging::ComputeFollowFactor(const lsnMetaBehaviourPtr&, const cglTimeDesc&) { return 1.0f; }
