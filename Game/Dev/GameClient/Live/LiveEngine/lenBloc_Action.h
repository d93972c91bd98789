#pragma once
// The actor action blocs that act on one actor of the running scene named by "reference":
// SHOW shows or hides it with its attached actors, EMITTER starts or stops an emitter, FADE
// moves its opacity linearly to a target, SPAWN puts it where a marker actor stands, sets it
// down and fades it.
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lsnActorAttachements.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;

class lenBlocDefinition_Show : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Show)

public:
    lenBlocDefinition_Show();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }
    bool IsShowing() const { return m_bIsShowing; }
    void SetShowing(bool showing) { m_bIsShowing = showing; }

private:
    oxString m_strReference;
    bool m_bIsShowing = true;
};

class lenBlocDefinition_Emitter : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Emitter)

public:
    lenBlocDefinition_Emitter();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }
    bool GetStartStop() const { return m_bStartStop; }
    void SetStartStop(bool start) { m_bStartStop = start; }

private:
    oxString m_strReference;
    bool m_bStartStop = true;
};

class lenBlocDefinition_Fade : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Fade)

public:
    lenBlocDefinition_Fade();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }
    f32 GetTarget() const { return m_fTarget; }
    void SetTarget(f32 target) { m_fTarget = target; }
    f32 GetDuration() const { return m_fDuration; }
    void SetDuration(f32 duration) { m_fDuration = duration; }

private:
    oxString m_strReference;
    f32 m_fTarget = 1.0f;
    f32 m_fDuration = 0.0f;
};

class lenBlocDefinition_Spawn : public lenBlocDefinition_Fade
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Spawn)

public:
    lenBlocDefinition_Spawn();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetTargetPosRot() const { return m_strTargetPosRot; }
    void SetTargetPosRot(const char* reference) { m_strTargetPosRot = reference; }

private:
    oxString m_strTargetPosRot;
};

// The frame the actor blocs share: the actor pointer and its resolution through the scene.
class lenBloc_Actor : public lenBloc
{
public:
    const lsnActorPtr& GetActor() const { return m_ptrActor; }

protected:
    // The base start, then the reference resolved by the context scene (without a context the
    // pointer keeps what it held); false when no actor is held.
    bool ResolveActor(const oxString& reference);
    // The context scene's actor of that name; empty without a scene or such an actor.
    lsnActorPtr Resolve(const oxString& reference) const;

    lsnActorPtr m_ptrActor;
};

class lenBloc_Show : public lenBloc_Actor
{
public:
    bool OnStart() override;
    // The actor and its attached actors shown or hidden; false.
    bool OnExecute(cglTimeDesc time) override;
    // The actor let go, then the base stop.
    bool OnStop() override;
};

class lenBloc_Emitter : public lenBloc_Actor
{
public:
    // False unless the resolved actor is an emitter.
    bool OnStart() override;
    // Starts or stops the emission; false.
    bool OnExecute(cglTimeDesc time) override;
};

class lenBloc_Fade : public lenBloc_Actor
{
public:
    // False when the actor's opacity (0 for a hidden one) already is the target; otherwise the
    // time the change needs at "duration" seconds per full range.
    bool OnStart() override;
    // The live-time step consumed; the opacity set on the straight way to the target, the
    // target itself once no time is left (false then).
    bool OnExecute(cglTimeDesc time) override;
    // The actor let go, then the base stop.
    bool OnStop() override;

    f32 GetRemainingTime() const { return m_fRemainingTime; }

protected:
    f32 m_fRemainingTime = 0.0f;
    // Whether the fade started below its target.
    bool m_bFadingUp = false;
};

class lenBloc_Spawn : public lenBloc_Fade
{
public:
    // The fade start, then the actor takes the placement of the "targetPosRot" actor (a static
    // actor or a waypoint; anything else or nothing ends the bloc untouched) and is set down on
    // the scene's building.
    bool OnStart() override;
};
