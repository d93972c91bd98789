#pragma once
// The runtime blocs that move, turn, face and resize one actor of the scene: the value is
// prepared once at the start (SET turns it into the offset still to travel, except for
// INSTANT) and applied at once, once times the frame time, or spread over "duration".
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lsnActorAttachements.h"
#include "mmPnt.h"

class lenBlocDefinition_Transform;

class lenBloc_Transform : public lenBloc
{
public:
    // The base start, the actor and the target resolved, the remaining time taken for a
    // DURATION bloc; false without an actor.
    bool OnStart() override;
    // False: the base class has no scheme.
    bool OnExecute(cglTimeDesc time) override;
    // The actor let go, then the base stop.
    bool OnStop() override;

    const lsnActorPtr& GetActor() const { return m_ptrActor; }
    const lsnActorPtr& GetTarget() const { return m_ptrTarget; }
    f32 GetRemainingTime() const { return m_fRemainingTime; }
    const P3f& GetValue() const { return m_vValue; }

    // The wanted angles turned into the shortest turn from the current ones, per axis.
    static P3f s_ShortestTurn(const P3f& current, const P3f& wanted);

protected:
    const lenBlocDefinition_Transform* TransformDefinition() const;
    // Whether the target holds a static actor or a waypoint.
    bool HasPlacementTarget() const;

    lsnActorPtr m_ptrActor;
    f32 m_fRemainingTime = 1.0f;
    lsnActorPtr m_ptrTarget;
    P3f m_vValue{0.0f, 0.0f, 0.0f};
};

class lenBloc_Translate : public lenBloc_Transform
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};

class lenBloc_Rotate : public lenBloc_Transform
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};

class lenBloc_LookAt : public lenBloc_Rotate
{
public:
    // False without a static or waypoint target; the wanted angles face the target about
    // the vertical axis.
    bool OnStart() override;
};

class lenBloc_Scale : public lenBloc_Transform
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};
