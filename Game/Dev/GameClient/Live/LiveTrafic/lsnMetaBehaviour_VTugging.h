#pragma once
// A trailer towed by a vehicle: it keeps a weak link to the behaviour of its towing vehicle
// (the lane drops a trailer whose tug is gone) and the distance it keeps behind it.
#include "lsnMetaBehaviour.h"

class lsnMetaBehaviour_VTugging : public lsnMetaBehaviour
{
public:
    lsnMetaBehaviour_VTugging() = default;

    // The tug's behaviour; empty once the tug is gone.
    lsnMetaBehaviourPtr GetTug() const { return m_wpTug.lock(); }
    // With a tug: placed at the tug's distance less the distance kept behind it.
    void PlaceBehindTug()
    {
        if (lsnMetaBehaviourPtr tug = GetTug())
            PlaceAt(tug->m_fDistance - m_fDistanceToCabin);
    }
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE_TUGGING; }

    lsnMetaBehaviourWeakPtr m_wpTug;
    f32 m_fDistanceToCabin = 0.0f;
};
