#pragma once
// A piste groomer: a vehicle-class mobile on the "Ski" vehicle type, put on ski lanes in their
// groomer mode. Its driving belongs to the groomer behaviour of its own; this holds what the ski
// lane spawns and places.
#include "lsnMetaBehaviour.h"

class lsnMetaBehaviour_G : public lsnMetaBehaviour
{
public:
    lsnMetaBehaviour_G() = default;

    // The base factory's assertions and shape.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);

    // The base step; the "Ski" vehicle type, acceleration 1, half length 0.5, speed 2.8.
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE; }
};
