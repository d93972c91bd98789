#pragma once
// A lift cabin or chair on a conveyor lane: a vehicle-class mobile on the "SkiLift" vehicle
// type. Its ride along the cable belongs to the cabin behaviour of its own; this holds what the
// conveyor lane spawns and places.
#include "lsnMetaBehaviour.h"

class lsnMetaBehaviour_C : public lsnMetaBehaviour
{
public:
    lsnMetaBehaviour_C() = default;

    // The base factory's assertions and shape.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);

    // The base step; the "SkiLift" vehicle type, acceleration 1, half length 0.5, speed 2.8.
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE; }
};
