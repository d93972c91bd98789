/*
 * Adds the EMITTER class and its prototype check to lsnActor for the concrete emitters.
 */
#include "lsnActorEmitter.h"

#include "oxLog.h"

lsnActorEmitter::lsnActorEmitter(lsnEActorClass actorClass) : lsnActor(actorClass) {}

lsnActorEmitter::~lsnActorEmitter() = default;

bool lsnActorEmitter::IsKindOf(lsnEActorClass actorClass) const
{
    // Concrete emitters fall back to this test, so a SOUNDEMITTER actor answers to EMITTER as
    // well.
    return actorClass == lsnEActorClass_EMITTER || lsnActor::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorEmitter::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_EMITTER), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_EMITTER ))", "[lsnActorEmitter] Corruption!");
    return reference;
}
