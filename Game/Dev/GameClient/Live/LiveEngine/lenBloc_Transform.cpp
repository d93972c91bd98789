/*
 * Moves, resizes and turns a scene's actors, at once or over a duration. The base OnStart resolves
 * the actor and an optional target actor by name; the derived OnStart then works out m_vValue,
 * either an absolute value or a difference to be added. OnExecute applies that value according to
 * the definition's action type, using the live-time delta. Translation and scaling share
 * lenApplyLinear, while rotation has its own steps and its own test of the remaining time. The
 * base start has to succeed first, because the derived ones use the actor and the definition
 * without checking them.
 */
#include "lenBloc_Transform.h"

#include <cmath>

#include "lenBlocDefinition_Transform.h"
#include "lenBlocScene.h"
#include "lsnActor.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"

namespace
{
// A full, a half and a quarter turn in radians.
constexpr f32 lenTransformTwoPi = 6.2831855f;
constexpr f32 lenTransformPi = 3.1415927410125732f;
constexpr f32 lenTransformHalfPi = 1.5707964f;

lsnActorPtr lenResolve(const clSimpleton* context, const oxString& reference)
{
    const lenBlocScene* scene = dynamic_cast<const lenBlocScene*>(context);
    // A context that is not a scene gives an empty pointer, just as if nothing had been resolved.
    return scene ? scene->GetActor(reference.c_str()) : lsnActorPtr();
}

// How a moving or resizing bloc applies its value: set or add it at once, add it times dt
// once, or add a share of it while time remains (tested after taking away dt).
template <class SetFn, class AddFn>
bool lenApplyLinear(const lenBlocDefinition_Transform& definition, const P3f& value, f32& remaining, f32 dt, SetFn set,
                    AddFn add)
{
    switch (definition.GetActionType())
    {
    case lenEBlocDefinition_TransformType_INSTANT:
        if (definition.IsSet())
            set(value);
        else
            add(value);
        return false;
    // The set or add operation is not looked at here: for a set, OnStart has already turned the
    // value into a difference.
    case lenEBlocDefinition_TransformType_INSTANT_DT:
        add(value * dt);
        return false;
    case lenEBlocDefinition_TransformType_DURATION:
        remaining -= dt;
        // With a duration of 1 and dt of 0.25, three updates each add a quarter of the value and
        // the fourth, finding 0 left, ends the bloc without adding. Since the remaining time
        // starts as the duration, a duration of 0 ends here before the division, given a dt that
        // is not negative.
        if (remaining > 0.0f)
        {
            add(value * (dt / definition.GetDuration()));
            return true;
        }
        return false;
    default:
        return false;
    }
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Transform, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Transform, GetProperties)

void lenBlocDefinition_Transform::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Transform>& set)
{
    // These parameters are common to the transform definitions; each derived set adds its own
    // value, if it has one.
    set.AddVariable("reference", &lenBlocDefinition_Transform::m_strReference, mpEFlag_NONE, "");
    set.AddVariable("actionType", &lenBlocDefinition_Transform::m_eActionType, mpEFlag_NONE, "");
    set.AddVariable("actionOperation", &lenBlocDefinition_Transform::m_eActionOperation, mpEFlag_NONE, "");
    set.AddVariable("duration", &lenBlocDefinition_Transform::m_fDuration, mpEFlag_NONE, "");
    set.AddVariable("target", &lenBlocDefinition_Transform::m_strTarget, mpEFlag_NONE, "");
}

lenBlocDefinition_Transform::lenBlocDefinition_Transform(lenEBlocType type) : lenBlocDefinition(type) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Translate, lenBlocDefinition_Transform)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Translate, GetProperties)

void lenBlocDefinition_Translate::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Translate>& set)
{
    set.AddVariable("position", &lenBlocDefinition_Translate::m_vPosition, mpEFlag_NONE, "");
}

lenBlocDefinition_Translate::lenBlocDefinition_Translate() : lenBlocDefinition_Transform(lenEBlocType_TRANSLATE) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Rotate, lenBlocDefinition_Transform)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Rotate, GetProperties)

void lenBlocDefinition_Rotate::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Rotate>& set)
{
    set.AddVariable("rotation", &lenBlocDefinition_Rotate::m_vRotation, mpEFlag_NONE, "");
}

lenBlocDefinition_Rotate::lenBlocDefinition_Rotate() : lenBlocDefinition_Transform(lenEBlocType_ROTATE) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_LookAt, lenBlocDefinition_Rotate)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_LookAt, GetProperties)

void lenBlocDefinition_LookAt::s_FillPropertySet(mpPropertySet<lenBlocDefinition_LookAt>&) {}

// Passes its own type up through the rotate definition, whose "rotation" it inherits;
// lenBloc_LookAt::OnStart takes the angle from the target instead.
lenBlocDefinition_LookAt::lenBlocDefinition_LookAt() : lenBlocDefinition_Rotate(lenEBlocType_LOOKAT) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Scale, lenBlocDefinition_Transform)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Scale, GetProperties)

void lenBlocDefinition_Scale::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Scale>& set)
{
    set.AddVariable("scale", &lenBlocDefinition_Scale::m_vScale, mpEFlag_NONE, "");
}

lenBlocDefinition_Scale::lenBlocDefinition_Scale() : lenBlocDefinition_Transform(lenEBlocType_SCALE) {}

const lenBlocDefinition_Transform* lenBloc_Transform::TransformDefinition() const
{
    return dynamic_cast<const lenBlocDefinition_Transform*>(m_pDefinition);
}

// Only a static actor or a waypoint can supply a placement. With any other target, or none,
// translate, scale and rotate fall back on the definition's value, and look-at does not start.
bool lenBloc_Transform::HasPlacementTarget() const
{
    return m_ptrTarget &&
           (m_ptrTarget->IsKindOf(lsnEActorClass_STATIC) || m_ptrTarget->IsKindOf(lsnEActorClass_WAYPOINT));
}

bool lenBloc_Transform::OnStart()
{
    if (!lenBloc::OnStart())
        return false;
    const lenBlocDefinition_Transform* definition = TransformDefinition();
    if (!definition)
        return false;
    // Without a context the actor pointer is left as it is, and the test below decides.
    if (m_pContext)
        m_ptrActor = lenResolve(m_pContext, definition->GetReference());
    if (!m_ptrActor)
        return false;
    // The other action types finish in their first OnExecute and do not read the remaining time.
    if (definition->GetActionType() == lenEBlocDefinition_TransformType_DURATION)
        m_fRemainingTime = definition->GetDuration();
    if (definition->GetTarget().GetLength() != 0)
        m_ptrTarget = lenResolve(m_pContext, definition->GetTarget());
    return true;
}

bool lenBloc_Transform::OnExecute(cglTimeDesc) { return false; }

bool lenBloc_Transform::OnStop()
{
    // Lets go of the actor when the bloc stops; the next start resolves it by name again.
    m_ptrActor.reset();
    return lenBloc::OnStop();
}

// Gives, per axis, the signed angle to add to current to reach wanted the short way round. From
// 0.1 to 6.2 the plain difference is 6.1, more than half a turn, so 6.2 becomes about -0.083 and
// the result is about -0.183. From 6.2 to 0.1 it is about +0.183.
P3f lenBloc_Transform::s_ShortestTurn(const P3f& current, const P3f& wanted)
{
    P3f out;
    for (u32 axis = 0; axis < 3; ++axis)
    {
        f32 v = wanted[axis];
        const f32 c = current[axis];
        // Bounded by the steps a float can take: a huge angle is brought in by fmod first.
        if (std::fabs(v) > 16.0f * lenTransformTwoPi)
            v = std::fmod(v, lenTransformTwoPi);
        while (v < 0.0f)
            v += lenTransformTwoPi;
        // Has to follow the loop above: a tiny negative angle plus a full turn can round to
        // exactly a full turn, which this brings back to 0.
        while (v >= lenTransformTwoPi)
            v -= lenTransformTwoPi;
        // One correction is enough if current lies between 0 and a full turn as well, because the
        // two then differ by less than a full turn.
        if (std::fabs(v - c) > lenTransformPi)
            v = c < v ? v - lenTransformTwoPi : v + lenTransformTwoPi;
        out[axis] = v - c;
    }
    return out;
}

bool lenBloc_Translate::OnStart()
{
    if (!lenBloc_Transform::OnStart())
        return false;
    // The base start has proved that this is a transform definition; the static_cast further
    // relies on the bloc being paired with a translate definition.
    const auto* definition = static_cast<const lenBlocDefinition_Translate*>(TransformDefinition());
    m_vValue = HasPlacementTarget() ? m_ptrTarget->GetPosition() : definition->GetPosition();
    // An instant set writes the absolute position, but the other types only add, so they need the
    // way still to go: from 2 to 10 the value is 8. It is taken once, so a target that moves later
    // is not followed.
    if (definition->IsSet() && definition->GetActionType() != lenEBlocDefinition_TransformType_INSTANT)
        m_vValue = m_vValue - m_ptrActor->GetPosition();
    return true;
}

bool lenBloc_Translate::OnExecute(cglTimeDesc time)
{
    const lenBlocDefinition_Transform* definition = TransformDefinition();
    // The actor can be gone by now, as OnStop releases it.
    if (!definition || !m_ptrActor)
        return false;
    lsnActor& actor = *m_ptrActor;
    return lenApplyLinear(
        *definition, m_vValue, m_fRemainingTime, time.m_fRasterDelta[0], [&](const P3f& v) { actor.SetPosition(v); },
        [&](const P3f& v) { actor.Translate(v); });
}

bool lenBloc_Scale::OnStart()
{
    if (!lenBloc_Transform::OnStart())
        return false;
    const auto* definition = static_cast<const lenBlocDefinition_Scale*>(TransformDefinition());
    m_vValue = HasPlacementTarget() ? m_ptrTarget->GetScale() : definition->GetScale();
    // The difference is additive, not a factor: going from scale 1 to 3 stores 2, which AddScale
    // then applies in shares.
    if (definition->IsSet() && definition->GetActionType() != lenEBlocDefinition_TransformType_INSTANT)
        m_vValue = m_vValue - m_ptrActor->GetScale();
    return true;
}

bool lenBloc_Scale::OnExecute(cglTimeDesc time)
{
    const lenBlocDefinition_Transform* definition = TransformDefinition();
    if (!definition || !m_ptrActor)
        return false;
    lsnActor& actor = *m_ptrActor;
    return lenApplyLinear(
        *definition, m_vValue, m_fRemainingTime, time.m_fRasterDelta[0], [&](const P3f& v) { actor.SetScale(v); },
        [&](const P3f& v) { actor.AddScale(v); });
}

bool lenBloc_Rotate::OnStart()
{
    if (!lenBloc_Transform::OnStart())
        return false;
    const auto* definition = static_cast<const lenBlocDefinition_Rotate*>(TransformDefinition());
    m_vValue = HasPlacementTarget() ? m_ptrTarget->GetRotation() : definition->GetRotation();
    // Only a set takes the short way round. An added rotation keeps its sign and size, so it can
    // cover more than one full turn.
    if (definition->IsSet() && definition->GetActionType() != lenEBlocDefinition_TransformType_INSTANT)
        m_vValue = s_ShortestTurn(m_ptrActor->GetRotation(), m_vValue);
    return true;
}

bool lenBloc_Rotate::OnExecute(cglTimeDesc time)
{
    const lenBlocDefinition_Transform* definition = TransformDefinition();
    if (!definition || !m_ptrActor)
        return false;
    const f32 dt = time.m_fRasterDelta[0];
    switch (definition->GetActionType())
    {
    case lenEBlocDefinition_TransformType_INSTANT:
        if (definition->IsSet())
            m_ptrActor->SetRotation(m_vValue);
        else
            m_ptrActor->Rotate(m_vValue);
        return false;
    case lenEBlocDefinition_TransformType_INSTANT_DT:
        m_ptrActor->Rotate(m_vValue * dt);
        return false;
    case lenEBlocDefinition_TransformType_DURATION:
        // Tested before the step: a frame that begins with time left always turns.
        if (m_fRemainingTime > 0.0f)
        {
            m_ptrActor->Rotate(m_vValue * (dt / definition->GetDuration()));
            m_fRemainingTime -= dt;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool lenBloc_LookAt::OnStart()
{
    // Calls the base start rather than the rotate one, since the angle comes from the two
    // positions and not from a stored rotation.
    if (!lenBloc_Transform::OnStart())
        return false;
    if (!HasPlacementTarget())
        return false;
    const lenBlocDefinition_Transform* definition = TransformDefinition();
    P3f d = m_ptrTarget->GetPosition() - m_ptrActor->GetPosition();
    d.Normalize();
    const f32 yaw = std::atan2(d.y, d.x);
    // Only the heading in the x-y plane counts; a difference in height is ignored and the other
    // two angles are 0. A target straight along +x gives a quarter turn, and one along -y gives 0.
    m_vValue = P3f(0.0f, 0.0f, yaw + lenTransformHalfPi);
    if (definition->IsSet() && definition->GetActionType() != lenEBlocDefinition_TransformType_INSTANT)
        m_vValue = s_ShortestTurn(m_ptrActor->GetRotation(), m_vValue);
    return true;
}
