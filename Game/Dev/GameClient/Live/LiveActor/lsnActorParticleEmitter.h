#pragma once
// An emitter of particles.
#include "lsnActorEmitter.h"

class lsnActorParticleEmitter : public lsnActorEmitter
{
public:
    lsnActorParticleEmitter();
    ~lsnActorParticleEmitter() override;

    // True for PARTICLEEMITTER; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnActorParticleEmitter] Corruption!") when it is not of the PARTICLEEMITTER family.
    const lsnPrototypePtr& GetPrototype() const override;

    // This layer emits no particles for it: starting and stopping do nothing, and it never emits.
    void StartEmission() override {}
    void StopEmission() override {}
    bool IsEmitting() const override { return false; }
};
