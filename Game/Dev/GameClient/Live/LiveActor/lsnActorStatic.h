#pragma once
// The live actor of class STATIC: a prop placed by a scene or a layout; it keeps the actors
// linked to it.
#include <vector>

#include "lsnActor.h"

class lsnActorStatic : public lsnActor
{
public:
    lsnActorStatic();
    ~lsnActorStatic() override;

    // True for STATIC; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;

    std::vector<lsnActor*>& GetLinkedActors() { return m_vpLinked; }

private:
    std::vector<lsnActor*> m_vpLinked;
};
