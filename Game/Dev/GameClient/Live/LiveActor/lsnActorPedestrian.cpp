/*
 * Gives a pedestrian its display and, while its transform is suspended, lets that display stand on
 * a motion anchor.
 */
#include "lsnActorPedestrian.h"

#include "dlPedestrian.h"
#include "lsnActorDisplay.h"
#include "oxLog.h"

lsnActorPedestrian::lsnActorPedestrian() : lsnActorPawn(lsnEActorClass_PEDESTRIAN) {}

lsnActorPedestrian::lsnActorPedestrian(lsnEActorClass actorClass) : lsnActorPawn(actorClass) {}

lsnActorPedestrian::~lsnActorPedestrian() = default;

bool lsnActorPedestrian::Init()
{
    if (!m_pDisplayObject && WantsDisplay())
        m_pDisplayObject = lsnActorDisplay_Create<dlPedestrian>(*m_pPrototype);
    return lsnActorPawn::Init();
}

void lsnActorPedestrian::SuspendTransform(const mmTransform* reference)
{
    // Following is switched off before the anchor is attached, so the actor is already detached
    // from its display's transform when the anchor takes over.
    lsnActorPawn::SuspendTransform(reference);
    if (reference && m_pDisplayObject && m_pDisplayObject->IsActorClass(dlActor::E_CLASS_PEDESTRIAN))
        static_cast<dlPedestrian*>(m_pDisplayObject)->AttachMotionAnchor(*reference);
}

void lsnActorPedestrian::ResumeTransform()
{
    // The anchor goes first because the static step reads the display's transform; reversed, it
    // would read it with the anchor still attached. The call is made even if the suspension had a
    // null reference and attached nothing.
    if (m_pDisplayObject && m_pDisplayObject->IsActorClass(dlActor::E_CLASS_PEDESTRIAN))
        static_cast<dlPedestrian*>(m_pDisplayObject)->DetachMotionAnchor();
    lsnActorPawn::ResumeTransform();
}

bool lsnActorPedestrian::Destroy()
{
    if (m_pDisplayObject && lsnActorDisplay_Release<dlPedestrian>(m_pDisplayObject))
        m_pDisplayObject = nullptr;
    return lsnActorPawn::Destroy();
}

bool lsnActorPedestrian::IsKindOf(lsnEActorClass actorClass) const
{
    // An avatar's query also passes through here, so it counts as a pedestrian, then a pawn, then
    // a static actor.
    return actorClass == lsnEActorClass_PEDESTRIAN || lsnActorPawn::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorPedestrian::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_PAWN), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_PAWN ))", "[lsnPrototype_Pawn] Corruption!");
    return reference;
}
