#pragma once
// A traffic behaviour: the running scene that moves one actor. It holds a strong reference to
// that actor, while the actor keeps only a weak one to its behaviour; whoever follows the
// behaviour reaches the actor through it. A track behaviour also runs on a track attachment,
// follows a path info from attachment to attachment and lists the attachments that took it.
#include <list>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "lsnActorAttachements.h"
#include "lsnSaynete.h"
#include "mmPnt.h"

class lsnPathInfo;
class lsnTrackAttachement;
class motActorMotion;

class lsnBehaviour : public lsnSaynete
{
public:
    typedef std::shared_ptr<lsnBehaviour> Ptr;
    typedef std::shared_ptr<lsnTrackAttachement> AttachementPtr;
    typedef std::weak_ptr<lsnTrackAttachement> AttachementWeakPtr;

    lsnBehaviour();
    ~lsnBehaviour() override;
    lsnBehaviour(const lsnBehaviour&) = delete;
    lsnBehaviour& operator=(const lsnBehaviour&) = delete;

    // The scene of the named definition created into the instance, running on the attachment:
    // held by a shared pointer whose deleter destroys the scene. Without an instance the base
    // cannot be made ("cannot instanciate abstract class.") and the result is empty; an unknown
    // scene frees the instance and is empty.
    static Ptr s_Create(const char* definition, lsnTrackAttachement* attachement, lsnBehaviour* instance);

    using lsnSaynete::GetActor;
    // The actor this behaviour moves; empty while it moves none.
    const lsnActorPtr& GetActor() const { return m_pActor; }
    // Takes a strong reference to the actor (an empty one lets it go).
    void SetActor(const lsnActorPtr& actor) { m_pActor = actor; }

    // Every attachment that took the behaviour drops its reference, then the scene's step.
    bool Shutdown() override;

    // The scene's actor of that reference, else of "x0", else its first actor. Only a pawn is
    // given out (linked back to this behaviour); any other actor is an ErrorBuild and empty.
    virtual lsnActorPtr Resolve(const char* reference);
    // The attachment asked to register the behaviour; when it accepts it is listed. Its answer.
    virtual bool AttachTo(const AttachementPtr& attachement);
    // The first listed attachment (and the entries after it naming the same one) taken off the
    // list; it drops its reference to the behaviour and is returned.
    virtual AttachementPtr PopAttachement();
    // The current attachment hands the behaviour over to the given one; on success that one is
    // the current attachment and the cached next is cleared. The hand-over's answer.
    virtual bool MoveTo(const AttachementPtr& attachement);
    // The attachment of the next usable track of the path (false only without a path info).
    virtual bool FindNextAttachement(AttachementPtr& next);
    virtual void SetNext(s32 value, const AttachementPtr& attachement);

    // Reports "NULL pointer!" without one.
    AttachementPtr GetAttachement() const;
    lsnTrackAttachement* GetAttachementRaw() const { return m_pAttachement; }
    const std::shared_ptr<lsnPathInfo>& GetPathInfo() const { return m_ptrPathInfo; }
    void SetPathInfo(const std::shared_ptr<lsnPathInfo>& pathInfo) { m_ptrPathInfo = pathInfo; }
    Ptr GetThis() const { return m_ptrSelf.lock(); }
    const std::list<AttachementWeakPtr>& GetAttachements() const { return m_lAttachements; }
    AttachementPtr GetCachedNext() const { return m_ptrNext.lock(); }

    // The first step of an INIT bloc placing the actor on its track: true when it was placed
    // before (the initialised flag 0x10000 of the scene's flags set), else the flag set, the
    // flags word kept below it.
    bool MarkPlaced();

protected:
    lsnTrackAttachement* m_pAttachement = nullptr;
    std::list<AttachementWeakPtr> m_lAttachements;
    AttachementWeakPtr m_ptrNext;
    std::weak_ptr<lsnBehaviour> m_ptrSelf;
    std::shared_ptr<lsnPathInfo> m_ptrPathInfo;
    s32 m_iNextValue = 0;

private:
    lsnActorPtr m_pActor;
};

// One speed model of a track vehicle: where it is (or what it pursues), its speed cut to the
// track's limit, its gain, its half length, its track vehicle type (-1 unknown) and its own
// top speed.
struct lsnSpeedProfile
{
    f32 m_fDistance = 0.0f;
    f32 m_fMaxSpeed = 0.0f;
    f32 m_fAcceleration = 0.0f;
    f32 m_fHalfLength = 4.0f;
    s32 m_iVehicleType = -1;
    f32 m_fNominalSpeed = 0.0f;

    // Vehicle type -1, every other field 0.
    void Reset() { *this = lsnSpeedProfile{0.0f, 0.0f, 0.0f, 0.0f, -1, 0.0f}; }
};

// A vehicle on track attachments, with the movement values its blocs and the bus line's route
// component read and write.
class lsnBehaviour_V : public lsnBehaviour
{
public:
    // The vehicle blocs' flags word: initialised, stopped (a stop bloc runs), end of the known
    // path, blocked by the vehicle ahead, and waiting (the behaviour has been handed over).
    static constexpr u32 E_FLAG_INITIALISED = 0x10000u;
    static constexpr u32 E_FLAG_STOPPED = 0x80000u;
    static constexpr u32 E_FLAG_PATH_END = 0x1000000u;
    static constexpr u32 E_FLAG_BLOCKED = 0x2000000u;
    static constexpr u32 E_FLAG_WAITING = 0x4000000u;

    static Ptr s_Create(const char* definition, lsnTrackAttachement* attachement);

    f32 m_fSpeed = 0.0f;
    f32 m_fSpeedFactor = 1.0f;
    f32 m_fDistance = 0.0f; // travelled on the current track
    f32 m_fLength = 0.0f;   // the vehicle's length
    s32 m_iRouteInfo = 0;   // the route info it follows on its line
    f32 m_fWaitingTime = 0.0f;

    // The position profile (its distance is the position on the current track) and the goal
    // profile (its distance runs ahead of the position), each with a half width.
    lsnSpeedProfile m_kPosition;
    f32 m_fPositionHalfWidth = 0.0f;
    lsnSpeedProfile m_kGoal;
    f32 m_fGoalHalfWidth = 0.0f;
    // The last attachment the vehicle registered on ahead of itself, and the distance from the
    // start of the current track to the start of that attachment's track.
    AttachementWeakPtr m_ptrHead;
    f32 m_fHeadOffset = 0.0f;
    // Finished waits and path ends.
    u32 m_uArrivals = 0;

    u32& Flags() { return m_uFlags; }

    // The waiting bit in the scene's flags word.
    bool IsWaiting() const { return (m_uFlags & E_FLAG_WAITING) != 0; }
    void SetWaiting(bool waiting) { m_uFlags = waiting ? (m_uFlags | E_FLAG_WAITING) : (m_uFlags & ~E_FLAG_WAITING); }
};

// One walker point of a pedestrian on its track.
struct lsnPedestrianMobile
{
    f32 m_fDistance = 0.0f;
    f32 m_fSpeed = 0.0f;
    f32 m_fAcceleration = 0.0f;
    f32 m_fArrivalRadius = 0.0f;
    f32 m_fSign = 1.0f; // positive: with the track's own direction
    f32 m_fOffset = 0.0f;
    f32 m_fRatio = 0.0f;
    P3f m_vPosition{0.0f, 0.0f, 0.0f};
    P3f m_vDirection{0.0f, 0.0f, 0.0f};
};

// A pedestrian on track attachments: its own point and the point it heads for, the last
// attachment it registered on ahead of its target, and the idle animation it looks for.
class lsnBehaviour_P : public lsnBehaviour
{
public:
    // The pedestrian blocs' flags word: initialised; the look-ahead registered on a new
    // attachment; the end of the known path (one of the three walking-step bits, cleared at
    // each step); an idle animation chosen, the person walking to its spot.
    static constexpr u32 E_FLAG_INITIALISED = 0x10000u;
    static constexpr u32 E_FLAG_REGISTERED = 0x40000u;
    static constexpr u32 E_FLAG_PATH_END = 0x1000000u;
    static constexpr u32 E_FLAG_STEP_BITS = 0x7000000u;
    static constexpr u32 E_FLAG_IDLE = 0x10000000u;
    // The bits that make the person look for its spot: the walking-step bits and the idle bit.
    static constexpr u32 E_FLAG_ARRIVING = E_FLAG_STEP_BITS | E_FLAG_IDLE;
    // Seconds between two looks for an idle animation.
    static constexpr f32 s_fIdlePeriod = 10.0f;

    static Ptr s_Create(const char* definition, lsnTrackAttachement* attachement);

    // The current attachment; its absence reported as this kind's ("[lsnBehaviour_P] NULL
    // pointer!").
    AttachementPtr GetAttachement() const;
    u32& Flags() { return m_uFlags; }
    // The idle holder emptied: countdown 0 and no idle motion (the idle scene is kept).
    void ResetIdle()
    {
        m_fIdleCountdown = 0.0f;
        m_ptrIdleMotion.reset();
    }

    // Appended without asking the attachment; the cached next reset.
    bool AttachTo(const AttachementPtr& attachement) override;
    // The first entry only, without telling its attachment.
    AttachementPtr PopAttachement() override;

    // The mobile's point and unit heading on the attachment's track after a step: at distance + step
    // along the track (from its end, heading against it, with a negative sign), moved sideways
    // by the offset. False, reported, without an attachment or a track.
    static bool s_ComputeMobile(lsnPedestrianMobile& mobile, const lsnTrackAttachement* attachement, f32 step);
    // The actor at the first mobile (on the ground + 0.2 with the ground flag), turned along the
    // second's heading (look-at flag) or towards its point; the ratios from their distance over
    // max(2 x the second's speed, 4).
    void PlaceActor(const lsnActorPtr& actor, bool ground, bool lookAt);

    // Once the person is marked placed (`MarkPlaced`, p_init, s_init) and its current attachment
    // is known to have a track: the head, both mobiles and the idle holder emptied.
    void ClearPlacing();
    // The last steps: both mobiles given the speed, acceleration and arrival radius, the target's
    // point computed on the attachment, the own mobile put there, the actor placed (on the ground
    // with the flag) and the head set to the attachment.
    void FinishPlacing(const lsnActorPtr& actor, const AttachementPtr& current, f32 speed, f32 acceleration,
                       f32 halfSize, bool ground);
    // The own mobile moved towards the target's point by its speed x ratio x acceleration x dt,
    // heading there, then handed to its attachment's per-person update.
    void StepTowardsTarget(f32 dt);
    // The distance from the own mobile's point to the target's.
    f32 TargetGap() const;

    // The animation-wanted flag (set by whoever makes the person play) and the animation-done
    // flag (set by the walking bloc when it hands over for it).
    u8 m_uFlags0 = 0;
    u8 m_uFlags1 = 0;
    // [0] the own mobile, [1] the target mobile.
    lsnPedestrianMobile m_aMobiles[2];
    // The head: the last attachment taken ahead of the target, and the distance from the start
    // of the current track to the start of its track.
    AttachementWeakPtr m_ptrHead;
    f32 m_fHeadOffset = 0.0f;
    // Seconds until the next look for an idle animation (for a skier: its motion's time left).
    f32 m_fIdleCountdown = 0.0f;
    // The idle animation found: a motion of the actor, or a scene of the scene database.
    boost::shared_ptr<motActorMotion> m_ptrIdleMotion;
    lsnSayneteDefinitionPtr m_ptrIdleScene;

protected:
    // The report of a missing current attachment.
    AttachementPtr GetAttachementReported(const char* message) const;
};
