#pragma once
// The static actor that stands for a running scene; drawn, as every static actor, by the static
// display.
#include "lsnActorStatic.h"

class lsnActorSaynete : public lsnActorStatic
{
public:
    lsnActorSaynete();
    ~lsnActorSaynete() override;

    // True for SAYNETE; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_Static] Corruption!") when it is not of the STATIC family.
    const lsnPrototypePtr& GetPrototype() const override;
};
