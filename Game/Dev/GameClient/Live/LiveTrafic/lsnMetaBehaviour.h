#pragma once
// What moves one animated mobile along one lane of a metatrack: its distance along the lane,
// its traffic position on the metatrack and the next metatrack it takes, its actor (placed,
// turned and faded in after spawning, faded out before it vanishes) and, for line vehicles,
// the route step it follows. The lane that holds it updates it every frame and asks it, through
// the operations below, whether it has reached the lane's end and where it goes next. The base
// moves nothing by itself; each kind of mobile derives it.
#include <memory>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "lsnActorAttachements.h"
#include "lsnEActorClass.h"
#include "oxTypes.h"
#include "smtTrafficPosition.h"

class cglTimeDesc;
class lsnBindingMeta;
class lsnMetaBehaviour;
class lsnMetaLane;
class smtMetaLane;
class smtMetaTrack;
class stPathVector;

typedef boost::shared_ptr<lsnMetaBehaviour> lsnMetaBehaviourPtr;
typedef boost::weak_ptr<lsnMetaBehaviour> lsnMetaBehaviourWeakPtr;
typedef boost::shared_ptr<lsnMetaLane> lsnMetaLanePtr;

// The step of a transport route a line vehicle follows: the route's current path (empty once
// the path is dropped, which makes the step invalid).
struct lsnRouteStep
{
    std::shared_ptr<stPathVector> m_spPath;

    bool IsValid() const;
};
typedef boost::shared_ptr<lsnRouteStep> lsnRouteStepPtr;

class lsnMetaBehaviour
{
public:
    static constexpr f32 s_fDefaultSpeed = 12.0f;

    // Asserts a null actor ("lsnMetaBehaviour::s_Create : NULL actor") and a null lane
    // ("lsnMetaBehaviour::s_Create : NULL lane") and creates the behaviour all the same; Init
    // runs on it.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane);
    // A behaviour made in the live pool (by a kind's s_Create) held by a shared pointer whose
    // deleter returns it to the pool, with m_wpThis set from that pointer.
    static lsnMetaBehaviourPtr s_Wrap(lsnMetaBehaviour* behaviour);

    lsnMetaBehaviour();
    lsnMetaBehaviour(const lsnMetaBehaviour&) = delete;
    lsnMetaBehaviour& operator=(const lsnMetaBehaviour&) = delete;

    // 1. Releases the route step, the actor and m_wpThis, in that order.
    virtual ~lsnMetaBehaviour();
    // 2. The actor and the lane kept; a pawn's positive "pawn/velocity" becomes the speed.
    virtual void Init(const lsnActorPtr& actor, lsnMetaLane* lane);
    // 3. The actor put at the traffic position's point and turned along its direction (heading
    // and pitch). Without an actor the assertion "lsnMetaBehaviour::UpdatePosition : NULL
    // actor" is reported and nothing moves.
    virtual void UpdatePosition();
    // 4. False when the lane does not accept the vehicle type or the metatrack cannot place it
    // (the traffic position then untouched, or as the metatrack left it). Otherwise the
    // distance kept, the fade time set to 0, the actor placed: true.
    virtual bool PlaceAt(f32 distance);
    // 5. The traffic position moved delta metres along the lane (the lane applies its direction).
    virtual void Advance(f32 delta);
    // 6. The frame's step, given the behaviour ahead on the lane (may be empty); nothing here.
    virtual void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader);
    // 7. The next metatrack chosen and, unless a building's, the lane on it.
    virtual void PrepareNextTrack();
    // 8. The lane's length is less than the distance.
    virtual bool IsAtEnd() const;
    // 9. Fade-in over the first second (the game delta of the time added to the fade time), and
    // without a next metatrack, above a speed of 0.1, fade-out over the lane's last second.
    virtual void UpdateFade(const cglTimeDesc& time, f32 speed);
    // 10. The metatrack lane carries the vehicle type in that direction and is open.
    virtual bool CanEnter(const smtMetaLane* lane, bool reversed) const;
    // 11. The lane kept, then PrepareNextTrack.
    virtual void SetLane(lsnMetaLane* lane);
    // 12. The lane the owning lane must move this behaviour to now; empty here.
    virtual lsnMetaLanePtr TakeNewLane();
    // 13. An actor to tow behind this one; empty here.
    virtual lsnActorPtr SpawnTrailer();
    // 14. The next metatrack: none out of a building's tracks; along the route while its step
    // is valid (the path dropped when its next metatrack is not at the exit); else a random
    // metatrack of the exit junction that qualifies (see the source), one of whose lanes the
    // behaviour may enter and has room on (HasRoomOn). Null when none.
    virtual smtMetaTrack* ChooseNextTrack();
    // 15. UNDEFINED for the base.
    virtual lsnEActorClass GetActorClass() const;
    // 16. The distance taken again from the traffic position's track parameter, converted by
    // the lane.
    virtual void ResetDistance();
    // 17. No effect.
    virtual void ExtraHook();

    lsnMetaLane* GetLane() const { return m_pLane; }
    const lsnActorPtr& GetActor() const { return m_ptrActor; }
    lsnMetaBehaviourPtr GetThis() const { return m_wpThis.lock(); }

    // The fields every frame's step reads come first, together (the behaviours lie apart in
    // memory, thousands of them a frame): speed, length, distance and fade, the lane, the actor and
    // the traffic position; what the step leaves alone follows, so that a kind's own per-frame
    // fields, declared first in it, come right after them.
    f32 m_fSpeed = s_fDefaultSpeed;
    f32 m_fHalfLength = 0.0f;
    f32 m_fAcceleration = 0.0f;
    f32 m_fDistance = 0.0f;
    f32 m_fFadeTime = 0.0f;
    f32 m_fAlpha = 0.0f;
    bool m_bFadingIn = true;
    s32 m_iVehicleType = -1;
    lsnMetaLane* m_pLane = nullptr;
    lsnActorPtr m_ptrActor;
    smtTrafficPosition m_oPosition;
    lsnMetaBehaviourWeakPtr m_wpThis;
    lsnRouteStepPtr m_ptrRoute;

protected:
    // The kinds' factory shape: the null actor and lane assertions of s_Create, the new behaviour
    // wrapped, Init, then its weak link stored in the actor.
    static lsnMetaBehaviourPtr s_CreateKind(lsnMetaBehaviour* fresh, const lsnActorPtr& actor, lsnMetaLane* lane);
    // The first Init step of the mobiles on foot, skis and cables: the track vehicle type of that
    // name (-1 when unknown), acceleration 1, half length 0.5, speed 2.8.
    void InitMobile(const char* vehicleType);
    // The opacity kept and given to the actor.
    void SetAlpha(f32 alpha);
    // The bodies of UpdateFade, Advance and UpdatePosition (lsnMetaBehaviourSteps.h), in line
    // where they are called directly.
    void FadeStep(const cglTimeDesc& time, f32 speed);
    // The fade-in over the first second, the first part of FadeStep.
    void FadeInStep(const cglTimeDesc& time);
    void AdvanceStep(f32 delta);
    void PlaceStep();
    // Whether the binding's lane of the metatrack and index has room for this behaviour, a test
    // of the random choice of the next metatrack; true here (the vehicles and the walkers ask
    // their lane's capacity).
    virtual bool HasRoomOn(const lsnBindingMeta& binding, const smtMetaTrack* metaTrack, u32 lane) const;

private:
    // The owning lane's metatrack; null without a lane.
    smtMetaTrack* CurrentMetaTrack() const;
    smtMetaTrack* ChooseRouteTrack(smtMetaTrack* current);
    smtMetaTrack* ChooseRandomTrack(smtMetaTrack* current);
};
