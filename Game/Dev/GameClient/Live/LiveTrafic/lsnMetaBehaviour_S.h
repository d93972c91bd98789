#pragma once
// A skier on a piste: a pedestrian-class mobile on the "Ski" vehicle type. Its turns, styles,
// falls and motions belong to the skier behaviour of its own; this holds what the ski lane
// spawns and places.
#include "lsnMetaBehaviour.h"

class lsnMetaBehaviour_S : public lsnMetaBehaviour
{
public:
    lsnMetaBehaviour_S() = default;

    // The base factory's assertions and shape.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);

    // The base step; the "Ski" vehicle type, acceleration 1, half length 0.5, speed 2.8.
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_PEDESTRIAN; }
};
