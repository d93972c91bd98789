#pragma once
// A trailer towed by a vehicle: it keeps a weak link to the behaviour of its towing vehicle
// (the lane drops a trailer whose tug is gone) and lands the distance it keeps behind it each
// frame; it takes the tug's next metatrack and fade, and never brakes for traffic by itself.
#include "lsnMetaBehaviour_V.h"

class lsnMetaBehaviour_VTugging : public lsnMetaBehaviour_V<lsnMetaBehaviour_VTugging>
{
public:
    lsnMetaBehaviour_VTugging() = default;
    // Asserts a null tug ("lsnMetaBehaviour_VTugging : NULL actor") and keeps it.
    explicit lsnMetaBehaviour_VTugging(const lsnMetaBehaviourPtr& tug);

    // Asserts a null actor ("lsnMetaBehaviour_VTugging::s_Create : NULL actor") and a null lane
    // ("lsnMetaBehaviour_VTugging::s_Create : NULL lane"); made all the same with the tug, Init,
    // then the weak link in the actor.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane, const lsnMetaBehaviourPtr& tug);

    // The tug's behaviour; empty once the tug is gone.
    lsnMetaBehaviourPtr GetTug() const { return m_wpTug.lock(); }
    // With a tug: placed at the tug's distance less the distance kept behind it.
    void PlaceBehindTug();

    // The vehicle step; for a vehicle actor the distance kept behind the cabin
    // ("pawn/DistanceToCabin").
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    // The tug's next metatrack and next lane.
    void PrepareNextTrack() override;
    // The tug's opacity.
    void UpdateFade(const cglTimeDesc& time, f32 speed) override;
    // 0 without tug or time; the tug's speed from another lane or at its lane end; 0 while the tug
    // stands; else the speed that lands the trailer its distance behind this frame. Kept as the
    // speed.
    f32 ComputeDesiredSpeed(const cglTimeDesc& time) override;
    // 1: the tug brakes for the pair.
    f32 ComputeFollowFactor(const lsnMetaBehaviourPtr& leader, const cglTimeDesc& time) override;
    // The step as it is: the trailer keeps its distance behind its tug, whose step keeps the room.
    f32 LimitStep(f32 step) const override { return step; }
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE_TUGGING; }

    lsnMetaBehaviourWeakPtr m_wpTug;
    f32 m_fDistanceToCabin = 0.0f;
};
