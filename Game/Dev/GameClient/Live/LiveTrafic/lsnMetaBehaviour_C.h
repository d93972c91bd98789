#pragma once
// A lift cabin or chair on a conveyor lane: a vehicle-class mobile on the "SkiLift" vehicle type
// that rides its cable at a constant 2 m/s, placed as the base places mobiles.
#include "lsnMetaBehaviour.h"

class lsnMetaBehaviour_C : public lsnMetaBehaviour
{
public:
    lsnMetaBehaviour_C() = default;

    // The base factory's assertions and shape.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);

    // The base step; the "SkiLift" vehicle type, acceleration 1, half length 0.5, speed 2.8; a
    // pawn's speed, acceleration and size (the ride ignores the speed).
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    // 2 m/s whatever Init found: the distance, fade, move and placing of that step.
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE; }
    void ResetDistance() override { m_fDistance = 0.0f; }
};
