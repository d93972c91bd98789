#pragma once
// The live actor of class STATIC: a prop placed by a scene or a layout, drawn by the static
// display; it keeps the actors linked to it.
#include <vector>

#include "lsnActor.h"

class lsnActorStatic : public lsnActor
{
public:
    lsnActorStatic();
    ~lsnActorStatic() override;

    // Its own display object (made by the dlStatic collection) when it has none yet, then the
    // base's Init.
    bool Init() override;
    // The display object offered back to the dlStatic collection (else to any collection), then
    // the base's Destroy.
    bool Destroy() override;
    // True for STATIC; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_Static] Corruption!") when it is not of the STATIC
    // family.
    const lsnPrototypePtr& GetPrototype() const override;

    std::vector<lsnActor*>& GetLinkedActors() { return m_vpLinked; }

protected:
    explicit lsnActorStatic(lsnEActorClass actorClass);

private:
    std::vector<lsnActor*> m_vpLinked;
};
