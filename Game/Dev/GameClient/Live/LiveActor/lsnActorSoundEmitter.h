#pragma once
// An emitter of sounds.
#include "lsnActorEmitter.h"

class lsnActorSoundEmitter : public lsnActorEmitter
{
public:
    lsnActorSoundEmitter();
    ~lsnActorSoundEmitter() override;

    // True for SOUNDEMITTER; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnActorSoundEmitter] Corruption!") when it is not of the SOUNDEMITTER family.
    const lsnPrototypePtr& GetPrototype() const override;

    // This layer emits no sounds for it: starting and stopping do nothing, and it never emits.
    void StartEmission() override {}
    void StopEmission() override {}
    bool IsEmitting() const override { return false; }
};
