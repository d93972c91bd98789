// The factories and Init steps of the pedestrian, skier, groomer and cabin kinds, the steps they
// share, and the groomer's and cabin's rides.
#include "lsnMetaBehaviour_Kinds.h"

#include <algorithm>

#include "cglTimeDesc.h"
#include "dlActor.h"
#include "dlVehicle.h"
#include "ggVehicle.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnMetaBehaviour_C.h"
#include "lsnMetaBehaviour_G.h"
#include "lsnPrototype.h"
#include "motActorMotion.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
constexpr u32 kKindPool = 10;
constexpr const char* kKindModule = "LIVE";
// The cabins' constant speed along their cable, metres per second.
constexpr f32 kCabinSpeed = 2.0f;

// The groomer's vehicle scene node, null when its display object has none.
ggVehicle* KindVehicleNode(const lsnActorPtr& actor)
{
    // A missing actor, a missing display object and a display object of another class all give
    // null here, so callers test only the result.
    const dlActor* display = actor ? actor->GetDisplayObject() : nullptr;
    if (!display || !display->IsActorClass(dlActor::E_CLASS_VEHICLE))
        return nullptr;
    const sgNodePtr node = display->GetNodePtr();
    // The display object holds the node: the pointer stays valid while the actor lives.
    return node && node->IsClassCompatible(sgEObjectClassID_VEHICLE) ? static_cast<ggVehicle*>(node.Get()) : nullptr;
}
} // namespace

// Reads the actor through the behaviour, so the base Init must have stored it first. It overwrites
// only with positive values, so what InitMobile set stays as the fallback.
bool lsnKinds::InitPawn(lsnMetaBehaviour& behaviour)
{
    const lsnActorPtr& actor = behaviour.GetActor();
    if (!actor || !actor->IsKindOf(lsnEActorClass_PAWN))
        return false;
    // A pawn whose prototype is of another type still counts as a pawn: true is returned with the
    // defaults kept.
    const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(actor->GetPrototype().get());
    if (!pawn)
        return true;
    if (pawn->m_fVelocity > 0.0f)
        behaviour.m_fSpeed = pawn->m_fVelocity * 0.5f;
    if (pawn->m_fAcceleration > 0.0f)
        behaviour.m_fAcceleration = pawn->m_fAcceleration;
    if (pawn->m_fHalfLength + pawn->m_fHalfWidth > 0.0f)
        behaviour.m_fHalfLength = std::max(pawn->m_fHalfLength, pawn->m_fHalfWidth);
    return true;
}

lsnActorStatic* lsnKinds::PawnActor(const lsnMetaBehaviour& behaviour)
{
    const lsnActorPtr& actor = behaviour.GetActor();
    if (!actor || !actor->IsKindOf(lsnEActorClass_PAWN))
        return nullptr;
    return dynamic_cast<lsnActorStatic*>(actor.get());
}

bool lsnKinds::PlayNamedMotion(lsnActorStatic& actor, const char* name, bool looping)
{
    // The motion already playing is left alone, so a caller may ask for the same name every frame
    // without restarting it from 0.
    const motActorMotionPtr motion = actor.GetMotion(name);
    if (!motion || actor.GetPlayingMotion() == motion)
        return false;
    actor.PlayMotion(motion, 0.0f, 1.0f, looping ? 1 : 0, 0, 1);
    return true;
}

// --- groomers

lsnMetaBehaviourPtr lsnMetaBehaviour_G::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kKindPool) lsnMetaBehaviour_G(), actor, lane);
}

// The order matters: InitMobile sets the defaults, InitPawn replaces them with the pawn's own
// values, and the offset is drawn last because it needs the final half length. With a width of
// 2.5, a half length of 0.5 and a draw of 99, the offset 1.25 is pulled back to 0.75.
void lsnMetaBehaviour_G::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("Ski");
    lsnKinds::InitPawn(*this);
    m_fLateralOffset = lsnKinds::DrawLateralOffset(lane, m_fHalfLength);
    // A pooled actor's node may still show the lights of its last vehicle.
    const ggVehicle* node = KindVehicleNode(actor);
    m_bBrakeLights = node && node->GetBrakeState();
}

f32 lsnMetaBehaviour_G::ComputeFollowFactor(const lsnMetaBehaviourPtr&, const cglTimeDesc&) { return 1.0f; }

void lsnMetaBehaviour_G::SetBrakeLights(bool on)
{
    // The node is touched only on a change, so the flag must match the node from the start. If it
    // began false while the node's lights were on, the first call to turn them off would end here.
    if (on == m_bBrakeLights)
        return;
    m_bBrakeLights = on;
    if (ggVehicle* node = KindVehicleNode(m_ptrActor))
        node->SetBrakeLights(on);
}

void lsnMetaBehaviour_G::Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader)
{
    const f32 dt = time.m_fGameDeltaTime;
    // The type is tested before the cast because -1 would become a huge index. A limit of 0 makes
    // the desired speed 0 as well.
    const f32 limit = m_pLane && m_iVehicleType >= 0 ? m_pLane->GetSpeedLimit((u32)m_iVehicleType) : 0.0f;
    // With a limit of 10, an acceleration of 1 and a step of 0.1 s, a speed of 2.8 becomes 3.3. A
    // limit below the current speed applies at once, without a gradual slowdown.
    const f32 desired = std::min(limit, m_fSpeed + 0.5f * limit * m_fAcceleration * dt);
    const f32 speed = desired * ComputeFollowFactor(leader, time);
    // Compared before m_fSpeed is overwritten, since it needs the previous frame's speed. At a
    // step of 0.1 s, a fall from 10 to 5 is below 9 and lights the brakes; a fall to 9.5 does not.
    SetBrakeLights(speed == 0.0f || speed < m_fSpeed - 10.0f * dt);
    m_fSpeed = speed;
    const f32 d = dt * speed;
    m_fDistance += d;
    UpdateFade(time, speed);
    // The fade has already run, so a standing groomer still fades in. Leaving here also keeps
    // UpdatePosition from computing a heading out of two equal points.
    if (d == 0.0f)
        return;
    if (dlActor* display = m_ptrActor ? m_ptrActor->GetDisplayObject() : nullptr)
        if (display->IsActorClass(dlActor::E_CLASS_VEHICLE))
            static_cast<dlVehicle*>(display)->SetWheelDistance(d);
    Advance(d);
    UpdatePosition();
}

void lsnMetaBehaviour_G::UpdatePosition()
{
    OX_ASSERT_TEXT(m_ptrActor != nullptr, kKindModule, "m_ptrActor", "lsnMetaBehaviour::UpdatePosition : NULL actor");
    if (!m_ptrActor)
        return;
    m_vSide = lsnKinds::Side(m_oPosition.m_vDirection);
    const P3f p = m_oPosition.m_vPosition + m_vSide * m_fLateralOffset;
    m_ptrActor->SetPosition(p);
    // The heading comes from the last placed point, so m_vPrevPoint may be replaced only after
    // this difference is taken.
    const P3f look = p - m_vPrevPoint;
    m_ptrActor->SetDirection(P3f(look.x, look.y, 0.0f), true, true);
    m_vPrevPoint = p;
}

// --- cabins

lsnMetaBehaviourPtr lsnMetaBehaviour_C::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kKindPool) lsnMetaBehaviour_C(), actor, lane);
}

void lsnMetaBehaviour_C::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("SkiLift");
    lsnKinds::InitPawn(*this);
}

void lsnMetaBehaviour_C::Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr&)
{
    // Written every frame, so the speed found by Init never lasts past the first update.
    m_fSpeed = kCabinSpeed;
    const f32 d = kCabinSpeed * time.m_fGameDeltaTime;
    m_fDistance += d;
    UpdateFade(time, kCabinSpeed);
    Advance(d);
    UpdatePosition();
}
