#pragma once
// A pedestrian on a foot path: it walks along its lane or against it (the walk sign drawn at
// Init), and takes the walk sign that its next lane is to use from the pedestrian lane. Its
// walking, avoiding and furniture use belong to the pedestrian behaviour of its own; this holds
// what the pedestrian lane spawns and places.
#include <cfloat>

#include "lsnMetaBehaviour.h"

class lsnMetaBehaviour_P : public lsnMetaBehaviour
{
public:
    // No walk sign pending.
    static constexpr f32 s_fNoPendingSign = FLT_MAX;

    lsnMetaBehaviour_P() = default;

    // The base factory's assertions and shape.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);

    // The base step; the "pedestrian" vehicle type, acceleration 1, half length 0.5, speed 2.8;
    // the walk sign -1 when a draw of {0, 1} gives 1, else +1; no sign pending.
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_PEDESTRIAN; }

    f32 m_fWalkSign = 1.0f;
    f32 m_fPendingWalkSign = s_fNoPendingSign;
};
