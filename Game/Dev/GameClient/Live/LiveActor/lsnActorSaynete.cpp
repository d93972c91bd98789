/*
 * Gives the SAYNETE actor its class identity on top of the static actor's behaviour.
 */
#include "lsnActorSaynete.h"

#include "oxLog.h"

lsnActorSaynete::lsnActorSaynete() : lsnActorStatic(lsnEActorClass_SAYNETE) {}

lsnActorSaynete::~lsnActorSaynete() = default;

bool lsnActorSaynete::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_SAYNETE || lsnActorStatic::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorSaynete::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    // The test is for STATIC, not SAYNETE: the prototype belongs to the static family even though
    // the actor has its own class.
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_STATIC), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_STATIC ))", "[lsnPrototype_Static] Corruption!");
    return reference;
}
