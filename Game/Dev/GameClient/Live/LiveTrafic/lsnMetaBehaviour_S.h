#pragma once
// A skier on a piste: a pedestrian-class mobile on the "Ski" vehicle type with a free ground
// point and heading on the terrain. It speeds up with the slope under it, carves from one edge of
// the piste to the other, picks its skiing motion from its speed and heading, falls at its style's
// top speed and gets up once at rest; its progress along the lane is its ground point projected
// on the metatrack.
#include <cfloat>

#include "lsnMetaBehaviour.h"
#include "mmPnt.h"

class lsnMetaBehaviour_S : public lsnMetaBehaviour
{
public:
    // A style's turning threshold, top speed and drag after an edge turn (in the skier's speed
    // unit, a fifth of a metre per second).
    struct Style
    {
        f32 m_fTurn;
        f32 m_fTop;
        f32 m_fBrake;
    };
    static constexpr u32 s_uStyleCount = 3;
    static constexpr u32 s_uMotionCount = 10;
    static constexpr s32 s_iNoMotion = -1;
    // A motion change closer than this to the last one is ignored (seconds).
    static constexpr f32 s_fMotionDelay = 0.5f;
    // A fallen skier at rest gets up this long after its fall (seconds).
    static constexpr f32 s_fGetUpDelay = 3.0f;
    static constexpr f32 s_fFallDrag = 2.0f;

    lsnMetaBehaviour_S() = default;

    // The base factory's assertions and shape.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);
    static const Style& s_GetStyle(s32 style);
    // The motion name of the index for the style; "" for index 0 or out of range.
    static const char* s_GetMotionName(s32 index, s32 style);

    // The base step; the "Ski" vehicle type, acceleration 1, half length 0.5, speed 2.8; a drawn
    // style; a pawn's speed, acceleration and size, and motion 1; a lateral offset drawn inside
    // the lane's width (2.5 without one).
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    // The ground point beside the traffic point on the terrain, the heading down the piste; the
    // actor put there and turned along it. Without an actor the assertion
    // "lsnMetaBehaviour::UpdatePosition : NULL actor".
    void UpdatePosition() override;
    // The twelve steps of the frame (see the source).
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override;
    // As the base, out of the metatrack's end junction, the entry lane entered forwards.
    void PrepareNextTrack() override;
    // A random metatrack of the metatrack's end junction with a lane the skier may enter forwards.
    smtMetaTrack* ChooseNextTrack() override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_PEDESTRIAN; }
    // An uphill lane is skied from its end node down to its start node: a skier is placed there
    // at the lane's length less the distance and starts again at the length. Its way ends where
    // its distance reaches the lane's end in its skiing direction (0 on an uphill lane, the
    // length otherwise): the projection on the metatrack goes no further.
    bool PlaceAt(f32 distance) override;
    void ResetDistance() override;
    bool IsAtEnd() const override;
    // The base fading; the fade-out counts the distance left in the skiing direction.
    void UpdateFade(const cglTimeDesc& time, f32 speed) override;

    // Advance by 0.01.
    virtual void StepForward();

    // Nothing for the current index or within 0.5 s of the last change; else the index kept and,
    // for a pawn, its motion played looping unless missing or already playing.
    void SetMotion(s32 index);
    // A pawn not fallen: "shuss_fall" played once when it has it; fallen with a drag of 2.
    void Fall();
    // Up again, without drag, when more than 3 s after the fall and at rest.
    void GetUp();
    // The lane direction, or its opposite on an uphill lane.
    P3f DownhillDirection() const;
    // Whether the lane is a ski lane marked uphill.
    bool IsOnUphillLane() const;

    s32 m_iStyle = 0;
    s32 m_iMotion = s_iNoMotion;
    f32 m_fMotionTimer = FLT_MAX;
    bool m_bFallen = false;
    P3f m_vSide{0.0f, -1.0f, 0.0f};
    f32 m_fLateralOffset = 0.0f;
    P3f m_vGroundPoint{0.0f, 0.0f, 0.0f};
    P3f m_vHeading{1.0f, 0.0f, 0.0f};
    f32 m_fTurnSign = 1.0f;
    f32 m_fDrag = 0.0f;
    f32 m_fTrackParam = 0.0f;

private:
    // The new distance along the lane from the ground point: its projection on the metatrack
    // (the track parameter kept), or across a junction piece the last parameter plus the share
    // of the piece crossed.
    f32 ProjectedDistance(f32& trackParam) const;
};
