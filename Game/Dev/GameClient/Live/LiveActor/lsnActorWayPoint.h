#pragma once
// A point of a scene that actors walk to or look at; drawn, when its prototype names a model, by
// the generic actor display.
#include "lsnActor.h"

class lsnActorWayPoint : public lsnActor
{
public:
    lsnActorWayPoint();
    ~lsnActorWayPoint() override;

    // True for WAYPOINT; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_WayPoint] Corruption!") when it is not of the WAYPOINT family.
    const lsnPrototypePtr& GetPrototype() const override;
};
