#pragma once
// The display of a live prop that plays motions: its node is an actor node. A motion asked for
// while the display is not seen waits, counting its time, and starts once it is seen; with the
// idle flag and no motion, an idle motion is picked.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "dlActor.h"
#include "sgActor.h"

// What PlayMotion is handed: the motion, the callback given to the actor's motion channel 0
// when it starts, the motion time at the start, the time advanced per second of game time,
// looping, the last argument of the actor's play call, the byte written into the actor before
// it plays, and whether an idle motion follows.
struct dlMotionRequest
{
    sgActorMotionPtr m_pMotion;
    sgMotionPlayer::EventCallback m_pfnCallback = nullptr;
    void* m_pCallbackContext = nullptr;
    f32 m_fStartTime = 0.f;
    f32 m_fSpeed = 1.f;
    bool m_bLoop = true;
    u32 m_iBlendParam = 0;
    u8 m_bActorFlag = 0;
    bool m_bIdle = false;
};

class dlStatic : public dlActor
{
public:
    enum : u32
    {
        eFlag_MOTION = 0x2,     // a motion plays or waits to be started
        eFlag_STOP = 0x4,       // a stop was asked
        eFlag_QUAD = 0x10000,   // drawn as a quad far away
        eFlag_SHADOW = 0x20000, // with a shadow
    };

    // Shows the update of kinds 4 and 5 only: their motion time advances, a waiting motion
    // starts once seen, an idle one is picked when asked.
    void Update(const cglTimeDesc& time) override;
    // An actor node built from the given node with the display scene's graph engine; false
    // (the node unchanged) when there is no engine.
    bool SetNode(const sgNodePtr& node) override;
    bool IsActorClass(s32 id) const override { return id == E_CLASS_STATIC || dlActor::IsActorClass(id); }

    virtual void PlayMotion(const dlMotionRequest& request);
    // Marks the stop; a looping motion stopped without force keeps playing.
    virtual void StopMotion(bool force);
    // The node when it is an actor node; otherwise reported and null.
    virtual void GetActor(sgActorPtr& out) const;
    // Whether the node was seen by the last cull (a node that is no graphic counts as seen).
    virtual void UpdateVisibility();

    // The request as it stands, or, without a motion, one drawn from the idle motions (nothing
    // when there are none) with an idle motion to follow.
    void PlayOrRandom(const dlMotionRequest& request);

    void SetIdleMotions(const std::vector<sgActorMotionPtr>& motions) { m_vIdleMotions = motions; }
    // The idle motions, which the live actors fill from their motion set.
    std::vector<sgActorMotionPtr>& GetIdleMotions() { return m_vIdleMotions; }
    void SetIdleMotion(const sgActorMotionPtr& motion) { m_oIdleMotion = motion; }
    f32 GetMotionTime() const { return m_fMotionTime; }
    bool IsMotionStarted() const { return m_bMotionStarted; }
    const sgActorMotionPtr& GetMotion() const { return m_oMotion; }
    bool IsSeen() const { return m_bVisible; }

    // The idle motions' callback: a stop without force on the display in user.
    static void s_StopOnEvent(u32 index, sgActor& actor, motActorMotion* motion, s32 mode, f32 previousElapsed,
                              f32 elapsed, f32 time, void* user);

protected:
    // The actor node built from the given node, or null without an engine.
    sgActorPtr MakeActor(const sgNodePtr& node) const;
    static oxRefPtr<sgGraphEngine> s_Engine();
    // One of the idle motions, drawn uniformly; null when there are none.
    sgActorMotionPtr DrawIdleMotion() const;

    sgActorMotionPtr m_oIdleMotion;
    f32 m_fMotionTime = 0.f;
    f32 m_fMotionSpeed = 1.f;
    bool m_bMotionLoop = true;
    sgActorMotionPtr m_oMotion;
    bool m_bMotionStarted = false;
    sgMotionPlayer::EventCallback m_pfnCallback = nullptr;
    void* m_pCallbackContext = nullptr;
    u32 m_iBlendParam = 0;
    u8 m_bActorFlag = 0;
    bool m_bIdle = false;
    bool m_bVisible = false;
    std::vector<sgActorMotionPtr> m_vIdleMotions;
};
