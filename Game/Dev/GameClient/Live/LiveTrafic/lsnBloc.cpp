/*
 * Creates the runtime blocs by type, ties each one to an actor at its start, and holds the helpers
 * the person blocs share for moving along a chain of track attachments. A start goes from the
 * kind's OnStart, through the reference in its definition, to StartWithReference, which has the
 * behaviour resolve the actor; without an actor the start fails. The INIT blocs then only name the
 * next case and end. The random and script helpers fall back to 0 or do nothing when the generator
 * or the Lua state is absent. Definitions are cast with a check throughout, so one of the wrong
 * class reads as an empty reference.
 */
#include "lsnBloc.h"

#include <algorithm>

#include "cbPools.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lenBloc_Switch.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnBehaviour.h"
#include "lsnBloc_C.h"
#include "lsnBloc_P.h"
#include "lsnBloc_S.h"
#include "lsnBloc_V.h"
#include "lsnTrackAttachement.h"
#include "oxLog.h"
#include "oxMem.h"
#include "strTrackBase.h"

lenBloc* lsnBloc::s_Create(lenEBlocType type, const lenBlocDefinition*)
{
    // The type alone picks the class; the definition is not looked at here.
    switch (type)
    {
    case lenEBlocType_V_INIT:
        return OX_NEW(E_POOL_LIVE) lsnBloc_V_Init();
    case lenEBlocType_V_DRIVE:
        return OX_NEW(E_POOL_LIVE) lsnBloc_V_Drive();
    case lenEBlocType_V_STOP:
        return OX_NEW(E_POOL_LIVE) lsnBloc_V_Stop();
    case lenEBlocType_P_INIT:
        return OX_NEW(E_POOL_LIVE) lsnBloc_P_Init();
    case lenEBlocType_P_WALK:
        return OX_NEW(E_POOL_LIVE) lsnBloc_P_Walk();
    case lenEBlocType_P_ANIMATION:
        return OX_NEW(E_POOL_LIVE) lsnBloc_P_Animation();
    case lenEBlocType_C_INIT:
        return OX_NEW(E_POOL_LIVE) lsnBloc_C_Init();
    case lenEBlocType_C_DRIVE:
        return OX_NEW(E_POOL_LIVE) lsnBloc_C_Drive();
    case lenEBlocType_C_SKI_DRIVE:
        return OX_NEW(E_POOL_LIVE) lsnBloc_C_SkiDrive();
    case lenEBlocType_S_INIT:
        return OX_NEW(E_POOL_LIVE) lsnBloc_S_Init();
    case lenEBlocType_S_SKI:
        return OX_NEW(E_POOL_LIVE) lsnBloc_S_Ski();
    default:
        // The kind and closing values have no runtime class: the bloc engine leaves such a
        // child out of the runtime tree.
        return nullptr;
    }
}

// The checked cast gives null for a null context as well as for one of another class.
lsnBehaviour* lsnBloc::GetBehaviour() const { return dynamic_cast<lsnBehaviour*>(m_pContext); }

bool lsnBloc::StartWithReference(const oxString& reference)
{
    lenBloc::OnStart();
    lsnBehaviour* behaviour = GetBehaviour();
    // Assigned in both cases, so an actor from an earlier start does not survive a start without a
    // behaviour.
    m_ptrActor = behaviour ? behaviour->Resolve(reference.c_str()) : lsnActorPtr();
    return static_cast<bool>(m_ptrActor);
}

f32 lsnBloc::s_DrawUnit()
{
    return lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomFloat(1.0f) : 0.0f;
}

u32 lsnBloc::s_DrawInt(u32 n)
{
    // An n of 0 answers 0 without reaching the generator, so a caller indexing a list must still
    // test that it is not empty.
    return lmdLiveRandom::s_HasInstance() && n > 0 ? lmdLiveRandom::s_GetInstance()->RandomInt(n) : 0u;
}

bool lsnBloc::s_AcceptScriptAnswer(const char* function, const oxString& answer)
{
    // The limit itself is accepted: 260 characters pass, 261 are refused. An empty answer passes
    // too, so callers have to deal with it.
    if (answer.GetLength() <= s_uMaxScriptAnswer)
        return true;
    OX_ERROR("LIVE", "[lsnBloc] '%s' answered a name of %u characters; at most %u are taken: refused.", function,
             (u32)answer.GetLength(), s_uMaxScriptAnswer);
    return false;
}

bool lsnBloc::s_HasLuaState()
{
    const csScriptManager* scripts = csScriptManager::s_FindInstance();
    const csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    // Three things must be there in turn: the script manager, its state object and the C state
    // inside it.
    return state && state->GetCState();
}

void lsnBloc::BindActorToScript()
{
    // The actor is used untested, so this belongs after a StartWithReference that answered true.
    if (s_HasLuaState())
        m_ptrActor->LuaBind(true);
}

namespace
{
const oxString& lsnEmptyReference()
{
    // Static because callers get a reference, which must outlive the call.
    static const oxString empty;
    return empty;
}
} // namespace

// Each kind base reports a definition of another kind, and gives the definition only when it is
// of the kind's class (a corrupt tree can hold any definition).
const lsnBlocDefinition_V* lsnBloc_V::GetDefinition() const
{
    // The assertion tests the definition's type value, the cast its class; a missing definition
    // fails the first and gives null from the second.
    OX_ASSERT_TEXT(m_pDefinition && m_pDefinition->IsKindOf(lenEBlocType_V), "LIVE",
                   "( m_pDefinition->IsKindOf( lenEBlocType_V ) )", "[lsnBloc_V] GetDefinition : Corruption!");
    return dynamic_cast<const lsnBlocDefinition_V*>(m_pDefinition);
}

const lsnBlocDefinition_P* lsnBloc_P::GetDefinition() const
{
    OX_ASSERT_TEXT(m_pDefinition && m_pDefinition->IsKindOf(lenEBlocType_P), "LIVE",
                   "( m_pDefinition->IsKindOf( lenEBlocType_P ) )", "[lsnBloc_P] GetDefinition : Corruption!");
    return dynamic_cast<const lsnBlocDefinition_P*>(m_pDefinition);
}

const lsnBlocDefinition_C* lsnBloc_C::GetDefinition() const
{
    OX_ASSERT_TEXT(m_pDefinition && m_pDefinition->IsKindOf(lenEBlocType_C), "LIVE",
                   "( m_pDefinition->IsKindOf( lenEBlocType_C ) )", "[lsnBloc_C] GetDefinition : Corruption!");
    return dynamic_cast<const lsnBlocDefinition_C*>(m_pDefinition);
}

const lsnBlocDefinition_S* lsnBloc_S::GetDefinition() const
{
    OX_ASSERT_TEXT(m_pDefinition && m_pDefinition->IsKindOf(lenEBlocType_S), "LIVE",
                   "( m_pDefinition->IsKindOf( lenEBlocType_S ) )", "[lsnBloc_S] GetDefinition : Corruption!");
    return dynamic_cast<const lsnBlocDefinition_S*>(m_pDefinition);
}

// A definition of another class than its kind's (only reachable through a corrupt tree) is
// read through the kind's accessor only when it truly is of that class.
template <class Definition>
static const oxString& lsnReferenceOf(const lenBlocDefinition* definition)
{
    const Definition* own = dynamic_cast<const Definition*>(definition);
    return own ? own->GetReference() : lsnEmptyReference();
}

bool lsnBloc_V::OnStart()
{
    // Called for its assertion only; the reference is read through the checked cast on the next
    // line.
    GetDefinition();
    return StartWithReference(lsnReferenceOf<lsnBlocDefinition_V>(m_pDefinition));
}

bool lsnBloc_P::OnStart()
{
    GetDefinition();
    return StartWithReference(lsnReferenceOf<lsnBlocDefinition_P>(m_pDefinition));
}

bool lsnBloc_C::OnStart()
{
    GetDefinition();
    // A c_init definition's reference cannot be set from a file, so its bloc resolves "".
    return StartWithReference(lsnReferenceOf<lsnBlocDefinition_C>(m_pDefinition));
}

bool lsnBloc_S::OnStart()
{
    GetDefinition();
    if (!StartWithReference(lsnReferenceOf<lsnBlocDefinition_S>(m_pDefinition)))
        return false;
    // On a refusal here m_ptrActor stays set, so a filled actor does not prove that the start
    // succeeded.
    return m_ptrActor->IsKindOf(lsnEActorClass_PAWN);
}

bool lsnBloc_V_Init::OnExecute(cglTimeDesc)
{
    // The name must be that of a case in the program's switch; returning false then ends this
    // bloc.
    lenBloc_Switch::s_SwitchCase("v_drive");
    return false;
}

bool lsnBloc_C_Init::OnExecute(cglTimeDesc)
{
    lenBloc_Switch::s_SwitchCase("c_drive");
    return false;
}

bool lsnBloc_P_Init::OnExecute(cglTimeDesc)
{
    lenBloc_Switch::s_SwitchCase("p_walk");
    return false;
}

bool lsnBloc_S_Init::OnExecute(cglTimeDesc)
{
    lenBloc_Switch::s_SwitchCase("s_ski");
    return false;
}

const strTrackBase* lsnBloc::s_PassOntoNextAttachement(lsnBehaviour_P& behaviour,
                                                       const std::shared_ptr<lsnTrackAttachement>& current,
                                                       std::shared_ptr<lsnTrackAttachement>& next, bool& moved)
{
    moved = false;
    const strTrackBase* track = current ? current->GetTrack() : nullptr;
    // Null is answered only here. A later failure still answers the track, so callers read moved
    // to learn whether the person passed on.
    if (!track)
        return nullptr;
    // Read before the move, since it is the track being left that the distances are measured on.
    const f32 length = track->GetLength();
    next = behaviour.PopAttachement();
    // The attachment is popped before MoveTo is tried: if the move is refused it has already left
    // the queue, and next still holds it for the caller.
    moved = next && behaviour.MoveTo(next);
    if (moved)
    {
        // All three values shift by the same length, which keeps the gaps between them. Leaving a
        // track of 100 with mobiles at 103 and 98 gives 3 and -2: the second is still short of the
        // new track's start.
        behaviour.m_aMobiles[1].m_fDistance -= length;
        behaviour.m_aMobiles[0].m_fDistance -= length;
        behaviour.m_fHeadOffset -= length;
    }
    return track;
}

bool lsnBloc::s_TakeAheadAttachement(lsnBehaviour_P& behaviour, const std::shared_ptr<lsnTrackAttachement>& next,
                                     const strTrackBase*& headTrack, std::vector<const lsnTrackAttachement*>& taken,
                                     u32 bound)
{
    // AttachTo stands last because it acts on the behaviour: an attachment refused by the bound or
    // as a repeat is never attached. The repeat test ends the look-ahead when the tracks form a
    // ring. The bound is compared with what is already listed, so with a bound of 4 a list of four
    // still takes a fifth, and a list of five refuses.
    if (taken.size() > bound || std::find(taken.begin(), taken.end(), next.get()) != taken.end() ||
        !behaviour.AttachTo(next))
        return false;
    // Must come before headTrack is replaced, as the old head's length is what counts: an offset
    // of 40 over a track of 100 becomes 140. The caller has to pass a headTrack that is not null.
    behaviour.m_fHeadOffset += headTrack->GetLength();
    behaviour.m_ptrHead = next;
    headTrack = next->GetTrack();
    // Kept as a bare pointer for comparison only; the list does not keep the attachment alive.
    taken.push_back(next.get());
    return true;
}
