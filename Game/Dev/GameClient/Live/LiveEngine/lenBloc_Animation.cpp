/*
 * Starts a named motion on an actor and then only watches it. OnStart resolves the actor and plays
 * the motion, OnExecute asks the actor in each call whether it is still playing, and OnStop lets
 * the actor go. CollectAnimations gathers motion names from the definition alone, so it needs no
 * resolved actor.
 */
#include "lenBloc_Animation.h"

#include <strings.h>

#include "lenBlocDefinition_Animation.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "motActorMotion.h"

void lenCollectAnimationName(oxVString& list, const oxString& name)
{
    if (name.IsEmpty())
        return;
    for (const oxString& known : list)
        if (strcasecmp(known.c_str(), name.c_str()) == 0)
            return;
    list.push_back(name);
}

bool lenBloc_Animation::OnStart()
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Animation*>(m_pDefinition);
    if (!definition || !ResolveActor(definition->GetReference()))
        return false;
    if (!m_ptrActor->IsKindOf(lsnEActorClass_STATIC))
        return false;
    auto* actor = dynamic_cast<lsnActorStatic*>(m_ptrActor.get());
    if (!actor)
        return false;
    // True although nothing was started, as for a pedestrian whose motion is not found below; the
    // first OnExecute then decides whether the bloc goes on.
    if (!actor->IsKindOf(lsnEActorClass_PEDESTRIAN))
        return true;
    if (const motActorMotionPtr motion = actor->GetMotion(definition->GetAnimation().c_str()))
    {
        actor->PlayMotion(motion, definition->GetStartTime(), definition->GetSpeed(), definition->IsLooping() ? 1 : 0,
                          0, definition->IsRevertToDefault() ? 1 : 0);
        SnapActorToBuilding(*actor);
    }
    return true;
}

bool lenBloc_Animation::OnExecute(cglTimeDesc)
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Animation*>(m_pDefinition);
    const auto* actor = dynamic_cast<const lsnActorStatic*>(m_ptrActor.get());
    return definition && actor && actor->IsMotionPlaying(definition->IsBreakOnLoop());
}

bool lenBloc_Animation::OnStop()
{
    m_ptrActor.reset();
    return lenBloc::OnStop();
}

void lenBloc_Animation::CollectAnimations(oxVString& list)
{
    // The own name goes in before the base step, so its spelling wins over a child's that differs
    // only in case.
    if (const auto* definition = dynamic_cast<const lenBlocDefinition_Animation*>(m_pDefinition))
        lenCollectAnimationName(list, definition->GetAnimation());
    lenBloc::CollectAnimations(list);
}
