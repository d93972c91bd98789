#pragma once
// One car of a metro train: the train is a chain of cars, each holding the car in front of it
// and a weak link to the car behind it; the head car has none in front and carries the train's
// car count, from which the metro lane builds the train. The cars' movement along the line
// belongs to the metro car behaviour of its own; this holds what the lane builds trains with.
#include <boost/weak_ptr.hpp>

#include "lsnMetaBehaviour.h"

class lsnMetaBehaviour_Metro;
typedef boost::shared_ptr<lsnMetaBehaviour_Metro> lsnMetaBehaviour_MetroPtr;

class lsnMetaBehaviour_Metro : public lsnMetaBehaviour
{
public:
    lsnMetaBehaviour_Metro() = default;

    // The head car of a train of that many cars (the base factory's assertions and shape).
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane, u32 carCount);
    // A car behind the front car: linked to it both ways.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane,
                                        const lsnMetaBehaviour_MetroPtr& front);

    // The base step; the vehicle type of "casting/type" (default "metro"); for a vehicle actor its
    // top speed, acceleration, and with a half length its half width and the distance kept behind
    // the car in front; the far-overlay flag of its vehicle node set.
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    // The lane kept, no next track prepared.
    void SetLane(lsnMetaLane* lane) override { m_pLane = lane; }
    // Another actor of the car's own prototype, of class VEHICLE.
    lsnActorPtr SpawnTrailer() override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE_METRO; }

    f32 m_fMaxSpeed = 0.0f;
    f32 m_fHalfWidth = 0.0f;
    f32 m_fDistanceToCabin = 0.0f;
    u32 m_uCarCount = 0;
    boost::weak_ptr<lsnMetaBehaviour_Metro> m_wpBack;
    lsnMetaBehaviour_MetroPtr m_ptrFront;
};
