#pragma once
// A bus on a bus line: a vehicle that follows its line's route step and prefers the other side
// for lane changes. Its stops and its placing along the route belong to the bus behaviour of its
// own; until then it drives as a vehicle.
#include "lsnMetaBehaviour_V.h"

class lsnMetaBehaviour_VBus : public lsnMetaBehaviour_V<lsnMetaBehaviour_VBus>
{
public:
    lsnMetaBehaviour_VBus() = default;

    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE_BUS; }
    // The stretch of the current metatrack its route covers, smaller bound first: none yet, the
    // lane then places the bus as any vehicle.
    virtual bool GetRouteSpan(f32& lower, f32& upper) const;
};
