#pragma once
// The runtime traffic blocs. Their context is the traffic behaviour that runs the program; a
// kind base binds the bloc to the actor its definition's reference names in that behaviour.
// An INIT bloc prepares the behaviour and hands over to the kind's next case by name.
#include <memory>
#include <vector>

#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lsnActorAttachements.h"
#include "lsnBlocDefinition.h"

class lsnBehaviour;
class lsnBehaviour_P;
class lsnTrackAttachement;
class strTrackBase;

class lsnBloc : public lenBloc
{
public:
    // A name a scene script answers is used only up to this length; a longer one is refused.
    static constexpr u32 s_uMaxScriptAnswer = 260;

    // The runtime bloc of a sub-kind type that has a runtime class here, or null.
    static lenBloc* s_Create(lenEBlocType type, const lenBlocDefinition* definition);

    // The behaviour the program runs in; null when the context is not a traffic behaviour.
    lsnBehaviour* GetBehaviour() const;

protected:
    // The base start, then the actor of the reference resolved in the behaviour; false
    // without a behaviour or an actor.
    bool StartWithReference(const oxString& reference);
    // Draws of the live random generator: uniform in [0, 1], and an integer in [0, n - 1]
    // (n at least 1). Without the generator both are 0.
    static f32 s_DrawUnit();
    static u32 s_DrawInt(u32 n);
    // Whether the script function's answer may be used: a name longer than 260 characters is
    // reported (Error, "LIVE", naming the function) and refused.
    static bool s_AcceptScriptAnswer(const char* function, const oxString& answer);
    // Whether the script system has a Lua state to call into.
    static bool s_HasLuaState();
    // The first steps of a person's INIT bloc (a pedestrian or a skier). Placed before: null,
    // placed true; else the person is marked placed now. Without a behaviour, or without a
    // current attachment on a track (a missing one reported by the behaviour): null, placed
    // false. Else the placing cleared, the actor bound to the script, and the attachment to
    // place the person on.
    template <class Behaviour>
    auto StartPlacingPerson(Behaviour* behaviour, bool& placed) -> decltype(behaviour->GetAttachement())
    {
        placed = false;
        if (!behaviour)
            return nullptr;
        placed = behaviour->MarkPlaced();
        if (placed)
            return nullptr;
        auto current = behaviour->GetAttachement();
        if (!current || !current->GetTrack())
            return nullptr;
        behaviour->ClearPlacing();
        BindActorToScript();
        return current;
    }
    // One step along the attachments a person (a pedestrian or a skier) registered this frame,
    // from current, the attachment it stands on (as its own behaviour class answers it): next
    // becomes the one popped after it, and moved tells whether the person passed onto next,
    // when both its mobiles' distances and its head offset went back by the length of the
    // track left. Answers that track, or null (nothing popped, moved false) when current is
    // on no track.
    static const strTrackBase* s_PassOntoNextAttachement(lsnBehaviour_P& behaviour,
                                                         const std::shared_ptr<lsnTrackAttachement>& current,
                                                         std::shared_ptr<lsnTrackAttachement>& next, bool& moved);
    // Takes next as the new head of a person's chain in the frame's look-ahead. Refused (false)
    // when next was taken already this frame, when the frame took more than bound attachments
    // or when the behaviour does not attach to it; else the head offset grows by the length of
    // headTrack (the old head's track), next becomes the head and is listed in taken, and
    // headTrack becomes its track.
    static bool s_TakeAheadAttachement(lsnBehaviour_P& behaviour, const std::shared_ptr<lsnTrackAttachement>& next,
                                       const strTrackBase*& headTrack, std::vector<const lsnTrackAttachement*>& taken,
                                       u32 bound);
    // The actor bound to the script; without a Lua state there is nothing to bind to.
    void BindActorToScript();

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

    // Chooses the person's idle animation through the scene script "sampleIdle": the idle
    // countdown and motion are reset first (the countdown is 10 again for a pawn, so a name that
    // resolves to nothing is tried again 10 s later); an answer with the extension "saynete" (in
    // any case) is a scene of the scene database, any other a motion of a pedestrian actor.
    // Whether the behaviour then has an idle motion or an idle scene; false for a non-pawn and
    // without a Lua state.
    bool ResolveMotion();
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

// P_INIT first puts the person on its track at a random start, direction and lateral offset
// with its walking model, once per behaviour.
class lsnBloc_P_Init : public lsnBloc_P
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};

// S_INIT first puts the skier on its slope at a random distance and lateral offset, once per
// behaviour.
class lsnBloc_S_Init : public lsnBloc_S
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};
