/*
 * Gives a sound emitter its class identity and a prototype check of its own.
 */
#include "lsnActorSoundEmitter.h"

#include "oxLog.h"

lsnActorSoundEmitter::lsnActorSoundEmitter() : lsnActorEmitter(lsnEActorClass_SOUNDEMITTER) {}

lsnActorSoundEmitter::~lsnActorSoundEmitter() = default;

bool lsnActorSoundEmitter::IsKindOf(lsnEActorClass actorClass) const
{
    // SOUNDEMITTER is matched here, EMITTER by the base, and other classes by lsnActor, so a sound
    // emitter passes as both kinds.
    return actorClass == lsnEActorClass_SOUNDEMITTER || lsnActorEmitter::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorSoundEmitter::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_SOUNDEMITTER), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_SOUNDEMITTER ))", "[lsnActorSoundEmitter] Corruption!");
    return reference;
}
