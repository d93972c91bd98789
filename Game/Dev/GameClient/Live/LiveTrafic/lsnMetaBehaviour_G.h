#pragma once
// A piste groomer: a vehicle-class mobile on the "Ski" vehicle type, put on ski lanes in their
// groomer mode. It keeps a lateral offset of its own, accelerates towards the lane's speed limit
// for "Ski" (standing still where the lane gives none), never slows for the mobile ahead and
// shows its brake lights while it stands or brakes hard.
#include "lsnMetaBehaviour.h"
#include "mmPnt.h"

class lsnMetaBehaviour_G : public lsnMetaBehaviour
{
public:
    lsnMetaBehaviour_G() = default;

    // The base factory's assertions and shape.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);

    // The base step; the "Ski" vehicle type, acceleration 1, half length 0.5, speed 2.8; a pawn's
    // speed, acceleration and size; a lateral offset drawn inside the lane's width (2.5 without
    // one).
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    // Put at the traffic point moved sideways by the offset, turned along its move in the ground
    // plane. Without an actor the assertion "lsnMetaBehaviour::UpdatePosition : NULL actor".
    void UpdatePosition() override;
    // Towards the lane's limit at half the limit times the acceleration per second; brake lights
    // on at a stand or a hard brake, off otherwise, at once; the wheels told the distance.
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE; }
    void ResetDistance() override { m_fDistance = 0.0f; }

    // Always 1: a groomer never brakes for the mobile ahead.
    virtual f32 ComputeFollowFactor(const lsnMetaBehaviourPtr& leader, const cglTimeDesc& time);

    bool HasBrakeLights() const { return m_bBrakeLights; }

    P3f m_vSide{0.0f, -1.0f, 0.0f};
    f32 m_fLateralOffset = 0.0f;
    P3f m_vPrevPoint{0.0f, 0.0f, 0.0f};

private:
    // The state kept and, on a change, given to the vehicle node.
    void SetBrakeLights(bool on);

    bool m_bBrakeLights = false;
};
