#pragma once
// A pedestrian on a foot path: it walks along its lane or against it (the walk sign drawn at
// Init), on a walking line at a lateral offset of its own, and sidesteps the lane's street
// furniture, the other walkers of the lane and those coming along the lane it enters, without
// ever slowing down. It takes the walk sign of its next lane from the pedestrian lane.
#include <cfloat>

#include "lsnMetaBehaviour.h"
#include "mmPnt.h"

struct lsnFurnitureRecord;

class lsnMetaBehaviour_P : public lsnMetaBehaviour
{
public:
    // No walk sign pending.
    static constexpr f32 s_fNoPendingSign = FLT_MAX;
    // The room kept around furniture and other walkers, metres.
    static constexpr f32 s_fClearance = 2.0f;

    lsnMetaBehaviour_P() = default;

    // The base factory's assertions and shape.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);

    // The base step; the "pedestrian" vehicle type, acceleration 1, half length 0.5, speed 2.8; a
    // pawn's speed, acceleration and size, and its "walk" motion looping when it has one; the
    // walk sign -1 when a draw of {0, 1} gives 1, else +1; no sign pending; a lateral offset
    // drawn inside the lane's width (2.5 without one).
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    // Put at the walk point, turned along its move in the ground plane. Without an actor the
    // assertion "lsnMetaBehaviour::UpdatePosition : NULL actor".
    void UpdatePosition() override;
    // A walker against the lane is placed at the lane's length less the distance.
    bool PlaceAt(f32 distance) override;
    // The base move by the walk sign times the distance.
    void Advance(f32 delta) override;
    // Avoidance, then the distance walked at the walker's speed (counted by the context manager).
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override;
    // The next metatrack (none into a building), the entry lane chosen for the exit junction of
    // the walking direction, and the walk sign that lane is to use.
    void PrepareNextTrack() override;
    // Past the lane's length walking along, below 0 walking against.
    bool IsAtEnd() const override;
    // The base fade-in; the fade-out counts the distance left in the walking direction.
    void UpdateFade(const cglTimeDesc& time, f32 speed) override;
    // A random metatrack of the exit junction of the walking direction that qualifies (see the
    // source), with a lane the walker may enter that has room; null when none (the walker then
    // fades out and ends at its lane's end).
    smtMetaTrack* ChooseNextTrack() override;
    // The binding's lane of the metatrack and index holds fewer walkers than its capacity (a lane
    // the binding does not hold counts as roomy).
    bool HasRoomOn(const lsnBindingMeta& binding, const smtMetaTrack* metaTrack, u32 lane) const override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_PEDESTRIAN; }
    // 0 walking along, the lane's length walking against.
    void ResetDistance() override;

    // The traffic point moved sideways by the lateral offset.
    P3f GetWalkPoint() const;
    // The sidesteps of the frame on the lateral offset (furniture, walkers, crossings), or the
    // pull back inside the lane when none; always 1.
    f32 ComputeAvoidance(const cglTimeDesc& time);
    // A sidestep away from a piece of furniture near the walking line; true when it moved.
    bool AvoidObstacle(const lsnFurnitureRecord& entry);
    // A sidestep away from a walker near the walking line, the offset kept inside the lane.
    bool AvoidPedestrian(const lsnMetaBehaviour_P& other);
    // A sidestep away from a walker crossing the same junction piece.
    bool AvoidCrossing(const lsnMetaBehaviour_P& other);

    f32 m_fWalkSign = 1.0f;
    P3f m_vSide{0.0f, -1.0f, 0.0f};
    P3f m_vPrevPoint{0.0f, 0.0f, 0.0f};
    f32 m_fLateralOffset = 0.0f;
    f32 m_fPendingWalkSign = s_fNoPendingSign;

private:
    // The sidestep shared by furniture and walkers: the push off a thing at q of reach R and
    // lateral half size L; the offset moves by k x push (reversed when allowed is false and the
    // push would leave the lane). False when the thing is out of reach.
    bool Sidestep(const P3f& q, f32 r, f32 R, f32 L, bool keepInside);
    // The reach R of a piece of furniture: half its footprint along the first axis, the
    // clearance and the walker's half length.
    f32 ObstacleReach(const lsnFurnitureRecord& entry) const;
    // The walkers' lane of the next metatrack when it is a pedestrian-class lane of a track
    // binding; null otherwise.
    lsnMetaLane* NextWalkLane(bool requireClass) const;
};
