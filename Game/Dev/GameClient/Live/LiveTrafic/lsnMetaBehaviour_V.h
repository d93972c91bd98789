#pragma once
#include <cfloat>
// Road vehicles on the lanes of road metatracks: a speed model with acceleration towards the
// lane's desired speed (faster on lanes with fewer neighbours on the driving side), a following
// model that keeps a safe gap to the vehicle ahead, slowing through junctions, stopping at lane
// ends that may not be left, brake lights, overtaking by changing lanes behind an invisible place
// holder (the ghost) and trailers behind truck cabs.
//
// lsnMetaBehaviour_VBase holds the whole model (built once, in its source); the class template
// lsnMetaBehaviour_V adds the factory that allocates its parameter, the concrete class (the
// plain vehicle lsnMetaBehaviour_V<> itself, the bus, the ghost, the trailer), so every vehicle
// kind gets the same factory.
#include <type_traits>

#include <boost/shared_ptr.hpp>

#include "lsnMetaBehaviour.h"
#include "oxMem.h"

class ggVehicle;
class lsnMetaBehaviour_VGhost;
typedef boost::shared_ptr<lsnMetaBehaviour_VGhost> lsnMetaBehaviour_VGhostPtr;

class lsnMetaBehaviour_VBase : public lsnMetaBehaviour
{
public:
    // Room kept between bumpers on the lane a vehicle changes to.
    static constexpr f32 s_fLaneChangeClearance = 15.0f;
    // A behaviour further than this beyond the clearance is never within reach of a lane change
    // check (no vehicle is longer than twice this).
    static constexpr f32 s_fLaneChangeReach = 20.0f;
    // The brake lights go off this long after the last hard braking.
    static constexpr f32 s_fBrakeLightDelay = 0.3f;
    // The width of a lane that gives none.
    static constexpr f32 s_fDefaultLaneWidth = 5.0f;
    // The acceleration of a vehicle whose prototype gives none: the speed may rise again after a
    // stop (with none it could only fall, and a vehicle that stopped once would stand for good).
    static constexpr f32 s_fDefaultAcceleration = 1.0f;
    // Room a vehicle leaves before the rear of the vehicle ahead or a lane end it stops at.
    static constexpr f32 s_fStandingRoom = 0.5f;
    // The seconds over which a vehicle at the end of its way fades out.
    static constexpr f32 s_fFadeOutTime = 1.0f;

    ~lsnMetaBehaviour_VBase() override;

    // --- base operations
    // The base step; the vehicle type of "casting/type" (default "car"); for a pawn its top
    // speed, acceleration (times 1 + 0.02 u, u a unit draw), half length and half width; the
    // driving side.
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    // ChooseAgainBeforeFullLane; desired speed times follow factor, the step cut by LimitStep (the
    // speed then the one that covers it); the brake lights; the distance moved (the wheels told);
    // placed on the lane, or displaced sideways during a lane change. Counted by the context
    // manager's vehicle count.
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override;
    // The base step; a next lane that is not open clears the next metatrack, and so does one
    // without room while the vehicle seeks room (ChooseAgainBeforeFullLane).
    void PrepareNextTrack() override;
    // The base test, and the vehicle narrower than the lane (5 m when the lane gives no width).
    bool CanEnter(const smtMetaLane* lane, bool reversed) const override;
    // The base step, the lane's speed limit for the vehicle type, then UpdateDesiredSpeed.
    void SetLane(lsnMetaLane* lane) override;
    // The lane-change step (see the source): the lane to move to when the vehicle switches.
    lsnMetaLanePtr TakeNewLane() override;
    // A truck cab ("cabin" in its prototype's name) brings the trailer of the same title; a
    // "gemmetro" another actor of its own prototype; anything else none.
    lsnActorPtr SpawnTrailer() override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE; }

    // --- appended operations
    // The desired speed, blended through a junction towards the next lane's limit (never above
    // the top speed), and reached no faster than the acceleration allows.
    virtual f32 ComputeDesiredSpeed(const cglTimeDesc& time);
    // The brake factor of the gap to the leader, the lane end or the next lane's last vehicle;
    // may start a lane change.
    virtual f32 ComputeFollowFactor(const lsnMetaBehaviourPtr& leader, const cglTimeDesc& time);
    // The step cut to the room ahead: the front stops the standing room short of the gap the
    // follow factor measured this frame (m_fFollowGap: the leader's rear, a lane end the vehicle
    // must stop at, the next lane's last vehicle from the junction piece) and, before the piece,
    // of the next lane's last vehicle when the step would take the front past the lane's end;
    // never below 0. A short frame's step is hardly ever cut (the brake factor keeps more room);
    // a long one's would otherwise carry the vehicle into or past the one ahead.
    virtual f32 LimitStep(f32 step) const;
    // A leader exists and 0.35 < factor < 0.85.
    virtual bool WantsToOvertake(f32 factor, const lsnMetaBehaviourPtr& leader) const;
    // True for the plain vehicle.
    virtual bool CanStartLaneChange(s32 state) const;
    virtual f32 GetLaneChangeBaseRate() const { return 0.25f; }
    virtual f32 GetLaneChangeRateGain() const { return 3.0f; }

    // --- the model's steps
    // The lane speed limit times 1.1 with neighbours on both sides, 1.2 with one only on the far
    // side of the driving side, 1.0 otherwise; capped at the top speed.
    void UpdateDesiredSpeed();
    // 1 without a leader (gap the largest float) or with a gap beyond the safe distance, 0 below
    // 0.5 m of room, else the root of the room's share of the safe distance (0 under 0.01).
    f32 BrakeFactor(f32 gap, f32 dt) const;
    // Starts a change to the preferred side (the other one for buses), else to the other side,
    // when out of junctions, more than 15 m and the gap from the lane end, without trailer.
    void TryStartLaneChange(bool notInJunction, f32 remaining, f32 gap, const lsnMetaBehaviourPtr& leader);
    // The lane on that side exists and every behaviour on it leaves 15 m between bumpers; only
    // the behaviours of its sorted list near the vehicle are looked at.
    bool CanChangeLane(bool side) const;
    // The sideways offset moved by one step of the lane change.
    void UpdateLateralOffset(f32 d);
    // The state and offset of a switch; the traffic position moved onto the neighbour lane and
    // the ghost onto the lane left. The neighbour lane, or empty when it vanished.
    lsnMetaLanePtr SwitchLane(s32 state);
    // TakeNewLane's step of a change under way (state 1 to 4).
    lsnMetaLanePtr StepLaneChange();
    // A hidden place holder of the vehicle's prototype on the lane on that side.
    void CreateGhost(bool side);
    // The place holder taken off its lane and let go.
    void RemoveGhost();
    // RemoveGhost, then no change and no offset.
    void EndLaneChange();
    // While the vehicle seeks room, the binding's lane has room when it is not full (IsFull), or
    // when the binding holds no such lane; otherwise always.
    bool HasRoomOn(const lsnBindingMeta& binding, const smtMetaTrack* metaTrack, u32 lane) const override;
    // Whether the player's locale drives on the right (true without a player manager).
    static bool IsDrivingOnRight();

    // The fields every frame's step reads come first, right after the base's (see there).
    f32 m_fDesiredSpeed = s_fDefaultSpeed;
    f32 m_fBrakeLightTimer = 0.0f;

private:
    // The gap of the last ComputeFollowFactor (the largest float: nothing ahead), for LimitStep.
    f32 m_fFollowGap = FLT_MAX;

public:
    s32 m_eLaneChange = 0;

private:
    bool m_bBrakeLights = false;
    // Set while ChooseAgainBeforeFullLane chooses: HasRoomOn asks the lanes' room.
    bool m_bSeekingRoom = false;
    // ChooseAgainBeforeFullLane looked at the next lane in the last second of this lane.
    bool m_bRoomChecked = false;

public:
    bool m_bDriveOnRight = true;

protected:
    // The steps of the model every frame runs (and the base steps of the fade, the move and the
    // placing) that the allocated kind does not replace (bits of EModelStep): Update calls those
    // directly, inlined, and the others through the virtual table.
    // The kinds' factory sets them from the class it allocates; a behaviour made in any other way
    // has none and dispatches every step.
    enum EModelStep : u8
    {
        E_MODEL_DESIRED_SPEED = 1,
        E_MODEL_FOLLOW_FACTOR = 2,
        E_MODEL_LIMIT_STEP = 4,
        E_MODEL_OVERTAKE = 8,
        E_MODEL_FADE = 16,
        E_MODEL_ADVANCE = 32,
        E_MODEL_PLACE = 64,
    };
    u8 m_uModelSteps = 0;

public:
    f32 m_fLaneSpeedLimit = 0.0f;
    f32 m_fHalfWidth = 1.0f;
    f32 m_fMaxSpeed = s_fDefaultSpeed;
    f32 m_fLateralOffset = 0.0f;
    lsnMetaBehaviourPtr m_ptrTrailer;
    lsnMetaBehaviour_VGhostPtr m_ptrGhost;

protected:
    static constexpr u32 s_uPool = 10;

    lsnMetaBehaviour_VBase() { m_fAcceleration = s_fDefaultAcceleration; }
    // The factory's assertions on a null actor or lane.
    static void s_CheckCreate(const lsnActorPtr& actor, const lsnMetaLane* lane);
    // Init on the wrapped behaviour, then its weak link stored in the actor.
    static lsnMetaBehaviourPtr s_Finish(const lsnMetaBehaviourPtr& held, const lsnActorPtr& actor, lsnMetaLane* lane);
    // The lane of the next metatrack at the chosen lane index, through that metatrack's binding.
    lsnMetaLanePtr NextLane() const;
    // A plain vehicle (class VEHICLE) coming within its last second of the lane, and in each
    // frame whose step may take it off the lane, for a next lane that is full (IsFull), chooses
    // its next metatrack again seeking room (PrepareNextTrack passes over full lanes then); with
    // none left it ends its way at this lane's end: it fades out over its last second and its
    // lane removes it there.
    void ChooseAgainBeforeFullLane(f32 dt);
    // The length of the junction piece from this lane's end to the chosen next lane (the piece
    // being crossed, once in it); 0 when none joins them.
    f32 NextConnectionLength() const;
    // The vehicle display's scene node switched, when the state differs from the one set last
    // (off at creation, as the node's).
    void SetBrakeLights(bool on);

private:
    // The bodies of ComputeDesiredSpeed, ComputeFollowFactor and LimitStep, inlined into Update.
    f32 ModelDesiredSpeed(const cglTimeDesc& time);
    f32 ModelFollowFactor(const lsnMetaBehaviourPtr& leader, const cglTimeDesc& time);
    f32 ModelLimitStep(f32 step) const;
    // The actor moved sideways by the offset times the lane spacing, turned towards where it goes.
    void PlaceDisplaced();
    // The distance across between this lane and the neighbour of the change's state; 0 without one.
    f32 LaneSpacing() const;
    // The lane of the binding that holds this behaviour's lane (as a shared pointer).
    lsnMetaLanePtr OwnLane() const;
    // The vehicle node of the actor's vehicle display; null without one.
    ggVehicle* VehicleNode() const;
};

template <class T = void>
class lsnMetaBehaviour_V : public lsnMetaBehaviour_VBase
{
public:
    // The concrete class allocated: the parameter, or the plain vehicle for none.
    typedef std::conditional_t<std::is_void_v<T>, lsnMetaBehaviour_V<void>, T> Concrete;

    // Asserts a null actor ("lsnMetaBehaviour::s_Create : NULL actor") and a null lane
    // ("lsnMetaBehaviour::s_Create : NULL lane"), made all the same; Init, then the weak link in
    // the actor.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
    {
        s_CheckCreate(actor, lane);
        Concrete* fresh = OX_NEW(s_uPool) Concrete();
        fresh->m_uModelSteps = s_ModelSteps();
        return s_Finish(s_Wrap(fresh), actor, lane);
    }

    // The model's steps (and the base's fade, move and placing) the concrete class inherits: a
    // member it (or a class between) replaces names that class's function, one it inherits the
    // model's.
    static constexpr u8 s_ModelSteps()
    {
        typedef lsnMetaBehaviour_VBase Model;
        u8 steps = 0;
        if constexpr (std::is_same_v<decltype(&Concrete::ComputeDesiredSpeed), f32 (Model::*)(const cglTimeDesc&)>)
            steps |= E_MODEL_DESIRED_SPEED;
        if constexpr (std::is_same_v<decltype(&Concrete::ComputeFollowFactor),
                                     f32 (Model::*)(const lsnMetaBehaviourPtr&, const cglTimeDesc&)>)
            steps |= E_MODEL_FOLLOW_FACTOR;
        if constexpr (std::is_same_v<decltype(&Concrete::LimitStep), f32 (Model::*)(f32) const>)
            steps |= E_MODEL_LIMIT_STEP;
        if constexpr (std::is_same_v<decltype(&Concrete::WantsToOvertake),
                                     bool (Model::*)(f32, const lsnMetaBehaviourPtr&) const>)
            steps |= E_MODEL_OVERTAKE;
        typedef lsnMetaBehaviour Base;
        if constexpr (std::is_same_v<decltype(&Concrete::UpdateFade), void (Base::*)(const cglTimeDesc&, f32)>)
            steps |= E_MODEL_FADE;
        if constexpr (std::is_same_v<decltype(&Concrete::Advance), void (Base::*)(f32)>)
            steps |= E_MODEL_ADVANCE;
        if constexpr (std::is_same_v<decltype(&Concrete::UpdatePosition), void (Base::*)()>)
            steps |= E_MODEL_PLACE;
        return steps;
    }
};
