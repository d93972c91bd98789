/*
 * Runs the motion of a live display as a small state machine over the MOTION and STOP flags,
 * m_oMotion and m_bMotionStarted. PlayMotion records the request and either starts it on the actor
 * node or leaves it waiting while the display is unseen. Update advances the motion time, starts a
 * waiting motion once the display is seen, and picks an idle motion when none is left. StopMotion
 * ends the motion and takes the callback off the actor, so the display must have its node before
 * motions can play.
 */
#include "dlStatic.h"

#include <random>

#include "cglTimeDesc.h"
#include "dsSceneManager.h"
#include "oxLog.h"
#include "sgGraphEngine.h"

sgGraphEnginePtr dlStatic::s_Engine()
{
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? scenes->GetGraphEngine() : sgGraphEnginePtr();
}

// Null when there is no scene manager, engine or node; SetNode relies on this to keep its old
// node.
sgActorPtr dlStatic::MakeActor(const sgNodePtr& node) const
{
    const sgGraphEnginePtr engine = s_Engine();
    if (!engine || !node)
        return sgActorPtr();
    sgActorPtr actor = sgActor::s_Create();
    actor->SetupHierarchy(node, *engine);
    return actor;
}

bool dlStatic::SetNode(const sgNodePtr& node)
{
    const sgActorPtr actor = MakeActor(node);
    if (!actor)
        return false;
    m_ptrNode = sgNodePtr(actor.Get());
    return true;
}

void dlStatic::GetActor(sgActorPtr& out) const
{
    const bool actor = m_ptrNode && m_ptrNode->IsClassCompatible(sgEObjectClassID_ACTOR);
    OX_ASSERT_TEXT(actor, "DISPLAY", "( m_ptrNode->IsClassCompatible( sgEObjectClassID_ACTOR ) )",
                   "[dlStatic] NULL pointer.");
    out = actor ? sgActorPtr(static_cast<sgActor*>(m_ptrNode.Get())) : sgActorPtr();
}

void dlStatic::UpdateVisibility()
{
    const sgGraphic* graphic = Graphic();
    m_bVisible = graphic ? graphic->IsVisible() : true;
}

// Uses m_bVisible as the last visibility update left it. It starts out false, so a motion asked
// for before the first update waits, except on an avatar.
void dlStatic::PlayMotion(const dlMotionRequest& request)
{
    sgActorPtr actor;
    GetActor(actor);
    if (!actor)
        return;
    // Forced, because m_bMotionLoop still describes the old motion and a looping one would
    // otherwise refuse to end.
    if (GetObjectFlags() & eFlag_MOTION)
        StopMotion(true);
    m_oMotion = request.m_pMotion;
    SetObjectFlags(eFlag_MOTION | eFlag_STOP, false);
    m_bMotionLoop = request.m_bLoop;
    m_pfnCallback = request.m_pfnCallback;
    m_pCallbackContext = request.m_pCallbackContext;
    m_fMotionTime = request.m_fStartTime;
    m_fMotionSpeed = request.m_fSpeed;
    m_iBlendParam = request.m_iBlendParam;
    m_bActorFlag = request.m_bActorFlag;
    m_bIdle = request.m_bIdle;
    if (!m_bVisible && !IsActorClass(E_CLASS_AVATAR))
    {
        // Waits for the first update in which the display is seen.
        m_bMotionStarted = false;
        SetObjectFlags(eFlag_MOTION, true);
        return;
    }
    actor->SetSetting(m_bActorFlag);
    // The actor node keeps no pointer to the display's motion time: it plays from offset 0 and
    // is handed the time the motion has reached.
    actor->PlayMotion(m_oMotion, m_bMotionLoop ? E_OOR_LOOP : E_OOR_HOLD, 0.f, 0.f, m_iBlendParam);
    // The pose at the start time is placed before the end callback is set: a motion started at
    // its first frame has not reached its end (the player's first step sees no time pass).
    actor->Update(m_fMotionTime);
    actor->GetMainPlayer().SetCallback(0, m_pfnCallback, m_pCallbackContext);
    m_bMotionStarted = true;
    SetObjectFlags(eFlag_MOTION, true);
}

void dlStatic::StopMotion(bool force)
{
    // Set even when a looping motion goes on, so the flag tells that a stop was asked, not that it
    // happened.
    SetObjectFlags(eFlag_STOP, true);
    if (m_bMotionLoop && !force)
        return;
    SetObjectFlags(eFlag_MOTION, false);
    m_oMotion.reset();
    if (m_ptrNode && m_ptrNode->IsClassCompatible(sgEObjectClassID_ACTOR))
    {
        sgActor& actor = static_cast<sgActor&>(*m_ptrNode);
        actor.PlayMotion(sgActorMotionPtr(), E_OOR_LOOP, 0.f, 0.f, 0);
        // Clears the callback along with the motion, so the player no longer holds the context
        // pointer, which may be this display.
        actor.GetMainPlayer().SetCallback(0, nullptr, nullptr);
    }
}

sgActorMotionPtr dlStatic::DrawIdleMotion() const
{
    if (m_vIdleMotions.empty())
        return sgActorMotionPtr();
    // One generator with a fixed seed serves all displays, so the sequence of draws repeats from
    // run to run.
    static std::minstd_rand s_Random(1);
    // The upper bound is inclusive, hence size() - 1; the empty list has to be ruled out above or
    // it would wrap around.
    return m_vIdleMotions[std::uniform_int_distribution<size_t>(0, m_vIdleMotions.size() - 1)(s_Random)];
}

void dlStatic::PlayOrRandom(const dlMotionRequest& request)
{
    if (request.m_pMotion)
    {
        PlayMotion(request);
        return;
    }
    dlMotionRequest drawn = request;
    drawn.m_pMotion = DrawIdleMotion();
    if (!drawn.m_pMotion)
        return;
    // Recorded as m_bIdle by PlayMotion, which lets Update pick another idle motion once this one
    // has ended.
    drawn.m_bIdle = true;
    PlayMotion(drawn);
}

void dlStatic::s_StopOnEvent(u32, sgActor&, motActorMotion*, s32, f32, f32, f32, void* user)
{
    if (user)
        static_cast<dlStatic*>(user)->StopMotion(false);
}

void dlStatic::Update(const cglTimeDesc& time)
{
    // Avatars pass too, as their class check includes the pedestrian's; plain props and vehicles
    // leave here.
    if (!IsActorClass(E_CLASS_PEDESTRIAN))
        return;
    UpdateVisibility();
    const bool active = m_bVisible || IsActorClass(E_CLASS_AVATAR);
    if (m_oMotion && (GetObjectFlags() & eFlag_MOTION))
    {
        // Counted before the visibility test, so an unseen motion keeps its place. From 0 at speed
        // 2, two unseen steps of 0.5 bring the time to 2; a third step, now seen, makes it 3 and
        // the motion starts there.
        m_fMotionTime += time.m_fGameDeltaTime * m_fMotionSpeed;
        if (!active)
            return;
        if (!m_bMotionStarted)
        {
            dlMotionRequest request;
            request.m_pMotion = m_oMotion;
            request.m_pfnCallback = m_pfnCallback;
            request.m_pCallbackContext = m_pCallbackContext;
            request.m_fStartTime = m_fMotionTime;
            request.m_fSpeed = m_fMotionSpeed;
            request.m_bLoop = m_bMotionLoop;
            request.m_iBlendParam = m_iBlendParam;
            request.m_bActorFlag = m_bActorFlag;
            request.m_bIdle = m_bIdle;
            // Started now, at the time reached meanwhile; not stopped first.
            SetObjectFlags(eFlag_MOTION, false);
            PlayMotion(request);
        }
        else if (m_ptrNode && m_ptrNode->IsClassCompatible(sgEObjectClassID_ACTOR))
            static_cast<sgActor&>(*m_ptrNode).Update(m_fMotionTime);
        return;
    }
    if (!active || !m_bIdle)
        return;
    // A fixed idle motion takes precedence over a random draw.
    sgActorMotionPtr idle = m_oIdleMotion;
    if (!idle)
        idle = DrawIdleMotion();
    if (!idle)
        return;
    dlMotionRequest request;
    request.m_pMotion = idle;
    // The request keeps its default looping, so this callback marks a stop but lets the idle
    // motion run on.
    request.m_pfnCallback = &dlStatic::s_StopOnEvent;
    request.m_pCallbackContext = this;
    request.m_bIdle = true;
    PlayMotion(request);
}
