/*
 * The actor actions share one pattern: OnStart casts the definition to its class and holds the
 * actor in m_ptrActor, and OnExecute acts on that actor. Show and Emitter are done after a single
 * OnExecute, while Fade carries m_fRemainingTime and m_bFadingUp from its start through the frames
 * until the time runs out. Spawn reuses the whole fade and changes only the start, so its actor is
 * placed before the first fade step.
 */
#include "lenBloc_Action.h"

#include <cmath>

#include "dlActor.h"
#include "lenBlocScene.h"
#include "lsnActor.h"
#include "lsnActorEmitter.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "sgNode.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Show, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Show, GetProperties)

void lenBlocDefinition_Show::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Show>& set)
{
    set.AddVariable("reference", &lenBlocDefinition_Show::m_strReference, mpEFlag_NONE, "");
    set.AddVariable("isShowing", &lenBlocDefinition_Show::m_bIsShowing, mpEFlag_NONE, "");
}

lenBlocDefinition_Show::lenBlocDefinition_Show() : lenBlocDefinition(lenEBlocType_SHOW) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Emitter, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Emitter, GetProperties)

void lenBlocDefinition_Emitter::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Emitter>& set)
{
    set.AddVariable("reference", &lenBlocDefinition_Emitter::m_strReference, mpEFlag_NONE, "");
    set.AddVariable("startstop", &lenBlocDefinition_Emitter::m_bStartStop, mpEFlag_NONE, "");
}

lenBlocDefinition_Emitter::lenBlocDefinition_Emitter() : lenBlocDefinition(lenEBlocType_EMITTER) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Fade, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Fade, GetProperties)

void lenBlocDefinition_Fade::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Fade>& set)
{
    set.AddVariable("reference", &lenBlocDefinition_Fade::m_strReference, mpEFlag_NONE, "");
    set.AddVariable("target", &lenBlocDefinition_Fade::m_fTarget, mpEFlag_NONE, "");
    set.AddVariable("duration", &lenBlocDefinition_Fade::m_fDuration, mpEFlag_NONE, "");
}

lenBlocDefinition_Fade::lenBlocDefinition_Fade() : lenBlocDefinition(lenEBlocType_FADE) {}

// Built on the fade's property set, so reference, target and duration come from there and only the
// marker's name is added.
MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Spawn, lenBlocDefinition_Fade)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Spawn, GetProperties)

void lenBlocDefinition_Spawn::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Spawn>& set)
{
    set.AddVariable("targetPosRot", &lenBlocDefinition_Spawn::m_strTargetPosRot, mpEFlag_NONE, "");
}

// The fade constructor has already set FADE as the type, so it is replaced here, once the base
// part is built.
lenBlocDefinition_Spawn::lenBlocDefinition_Spawn() { m_eType = lenEBlocType_SPAWN; }

lsnActorPtr lenBloc_Actor::Resolve(const oxString& reference) const
{
    // The cast also accepts a null m_pContext and answers null, so Spawn can call this without a
    // check of its own.
    const lenBlocScene* scene = dynamic_cast<const lenBlocScene*>(m_pContext);
    return scene ? scene->GetActor(reference.c_str()) : lsnActorPtr();
}

bool lenBloc_Actor::ResolveActor(const oxString& reference)
{
    if (!lenBloc::OnStart())
        return false;
    // With a context, a failed search overwrites the pointer with an empty one, so a restart does
    // not go on with the actor of an earlier run.
    if (m_pContext)
        m_ptrActor = Resolve(reference);
    return m_ptrActor != nullptr;
}

bool lenBloc_Show::OnStart()
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Show*>(m_pDefinition);
    return definition && ResolveActor(definition->GetReference());
}

bool lenBloc_Show::OnExecute(cglTimeDesc)
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Show*>(m_pDefinition);
    if (definition && m_ptrActor)
        m_ptrActor->SetVisible(definition->IsShowing());
    // False ends the bloc after this one call; nothing here restores the earlier visibility.
    return false;
}

bool lenBloc_Show::OnStop()
{
    m_ptrActor.reset();
    return lenBloc::OnStop();
}

bool lenBloc_Emitter::OnStart()
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Emitter*>(m_pDefinition);
    if (!definition || !ResolveActor(definition->GetReference()))
        return false;
    return m_ptrActor->IsKindOf(lsnEActorClass_EMITTER) && dynamic_cast<lsnActorEmitter*>(m_ptrActor.get());
}

bool lenBloc_Emitter::OnExecute(cglTimeDesc)
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Emitter*>(m_pDefinition);
    auto* emitter = dynamic_cast<lsnActorEmitter*>(m_ptrActor.get());
    if (definition && emitter)
    {
        if (definition->GetStartStop())
            emitter->StartEmission();
        else
            emitter->StopEmission();
    }
    return false;
}

bool lenBloc_Fade::OnStart()
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Fade*>(m_pDefinition);
    if (!definition || !ResolveActor(definition->GetReference()))
        return false;
    // A hidden actor counts as 0 whatever opacity it stores: a fade to 1 then takes the full
    // duration, and a fade to 0 has nothing to do.
    const f32 alpha = m_ptrActor->IsVisible() ? m_ptrActor->GetOpacity() : 0.0f;
    if (alpha == definition->GetTarget())
        return false;
    m_bFadingUp = alpha < definition->GetTarget();
    // The duration is for the full range of 1, so a part of it takes a part of the time: from 0.25
    // to 1 with a duration of 2, 0.75 * 2 gives 1.5 seconds.
    m_fRemainingTime = std::fabs(definition->GetTarget() - alpha) * definition->GetDuration();
    return true;
}

bool lenBloc_Fade::OnExecute(cglTimeDesc time)
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Fade*>(m_pDefinition);
    if (!definition || !m_ptrActor)
        return false;
    m_fRemainingTime -= time.m_fRasterDelta[0];
    const f32 target = definition->GetTarget();
    // Time is left only when the duration is above 0, so the division is safe.
    if (m_fRemainingTime > 0.0f)
    {
        // The opacity still to go. In the example above, after 0.5 seconds 1.0 is left, rest is
        // 1.0 / 2 = 0.5 and the opacity is 1 - 0.5 = 0.5, which is 0.25 above the start.
        const f32 rest = m_fRemainingTime / definition->GetDuration();
        m_ptrActor->SetOpacity(m_bFadingUp ? target - rest : target + rest);
        return true;
    }
    // Setting the target itself keeps a long last step from overshooting, and a duration of 0
    // arrives here in the first call.
    m_ptrActor->SetOpacity(target);
    // A vehicle drawn by a vehicle display stands with its wheels still once faded.
    const dlActor* display = m_ptrActor->GetDisplayObject();
    if (m_ptrActor->IsKindOf(lsnEActorClass_VEHICLE) && display && display->IsActorClass(dlActor::E_CLASS_VEHICLE))
        if (const sgNodePtr node = display->GetNodePtr())
            node->PauseMotion();
    return false;
}

bool lenBloc_Fade::OnStop()
{
    m_ptrActor.reset();
    return lenBloc::OnStop();
}

bool lenBloc_Spawn::OnStart()
{
    // The answer is not used: false can also mean that the opacity already is the target, and such
    // an actor must still be placed. The pointer test below catches the missing actor.
    lenBloc_Fade::OnStart();
    if (!m_ptrActor)
        return false;
    const auto* definition = dynamic_cast<const lenBlocDefinition_Spawn*>(m_pDefinition);
    if (definition && definition->GetTargetPosRot().GetLength() != 0)
    {
        const lsnActorPtr target = Resolve(definition->GetTargetPosRot());
        if (!target || !(target->IsKindOf(lsnEActorClass_STATIC) || target->IsKindOf(lsnEActorClass_WAYPOINT)))
            return false;
        m_ptrActor->SetTransform(target->GetWorldTransform(), false);
    }
    // Comes after SetTransform so that the new placement is the one set down; it also runs when no
    // marker is named.
    SnapActorToBuilding(*m_ptrActor);
    return true;
}
