#pragma once
// The base of the actors that emit particles or sounds; drawn, when its prototype names a model,
// by the generic actor display. Abstract: its kinds say how they start and stop emitting and
// whether they emit.
#include "lsnActor.h"

class lsnActorEmitter : public lsnActor
{
public:
    ~lsnActorEmitter() override;

    // True for EMITTER; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnActorEmitter] Corruption!") when it is not of the EMITTER family.
    const lsnPrototypePtr& GetPrototype() const override;

    virtual void StartEmission() = 0;
    virtual void StopEmission() = 0;
    virtual bool IsEmitting() const = 0;

protected:
    explicit lsnActorEmitter(lsnEActorClass actorClass);
};
