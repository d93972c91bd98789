#pragma once
// The runtime traffic blocs. Their context is the traffic behaviour that runs the program; a
// kind base binds the bloc to the actor its definition's reference names in that behaviour.
// An INIT bloc prepares the behaviour and hands over to the kind's next case by name.
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lsnActorAttachements.h"
#include "lsnBlocDefinition.h"

class lsnBehaviour;

class lsnBloc : public lenBloc
{
public:
    // The runtime bloc of a sub-kind type that has a runtime class here, or null.
    static lenBloc* s_Create(lenEBlocType type, const lenBlocDefinition* definition);

    // The behaviour the program runs in; null when the context is not a traffic behaviour.
    lsnBehaviour* GetBehaviour() const;

protected:
    // The base start, then the actor of the reference resolved in the behaviour; false
    // without a behaviour or an actor.
    bool StartWithReference(const oxString& reference);

    lsnActorPtr m_ptrActor;
};

class lsnBloc_V : public lsnBloc
{
public:
    bool OnStart() override;
    // The definition as the vehicle kind's; one of another kind is an assertion and still given.
    const lsnBlocDefinition_V* GetDefinition() const;
    const lsnActorPtr& GetActor() const { return m_ptrActor; }
};

class lsnBloc_P : public lsnBloc
{
public:
    bool OnStart() override;
    const lsnBlocDefinition_P* GetDefinition() const;
    const lsnActorPtr& GetActor() const { return m_ptrActor; }
};

class lsnBloc_C : public lsnBloc
{
public:
    bool OnStart() override;
    // The c_init definition has no reference: its bloc resolves the empty one.
    const lsnBlocDefinition_C* GetDefinition() const;
    const lsnActorPtr& GetActor() const { return m_ptrActor; }
};

class lsnBloc_S : public lsnBloc
{
public:
    // Also false when the resolved actor is not a pawn.
    bool OnStart() override;
    const lsnBlocDefinition_S* GetDefinition() const;
    const lsnActorPtr& GetActor() const { return m_ptrActor; }
};

// The INIT blocs' execution: the switch asked for the next case, and the bloc ends.
// V_INIT first puts the vehicle on its track with its speed model, once per behaviour.
class lsnBloc_V_Init : public lsnBloc_V
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};

// C_INIT first puts the cabin at its start distance with its speed model, once per behaviour.
class lsnBloc_C_Init : public lsnBloc_C
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};

class lsnBloc_P_Init : public lsnBloc_P
{
public:
    bool OnExecute(cglTimeDesc time) override;
};

class lsnBloc_S_Init : public lsnBloc_S
{
public:
    bool OnExecute(cglTimeDesc time) override;
};
