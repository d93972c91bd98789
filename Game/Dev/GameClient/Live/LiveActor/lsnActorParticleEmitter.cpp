/*
 * Gives a particle emitter its class identity and a prototype check narrower than the emitter
 * base's.
 */
#include "lsnActorParticleEmitter.h"

#include "oxLog.h"

lsnActorParticleEmitter::lsnActorParticleEmitter() : lsnActorEmitter(lsnEActorClass_PARTICLEEMITTER) {}

lsnActorParticleEmitter::~lsnActorParticleEmitter() = default;

bool lsnActorParticleEmitter::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_PARTICLEEMITTER || lsnActorEmitter::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorParticleEmitter::GetPrototype() const
{
    // Skips lsnActorEmitter's override, so a prototype of the wrong family is tested here against
    // PARTICLEEMITTER and not against EMITTER too.
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_PARTICLEEMITTER), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_PARTICLEEMITTER ))",
                   "[lsnActorParticleEmitter] Corruption!");
    return reference;
}
