/*
 * Gives a pawn its display and passes the prototype's quad and shadow settings to it once the
 * static Start has succeeded.
 */
#include "lsnActorPawn.h"

#include "dlPawn.h"
#include "lsnActorDisplay.h"
#include "oxLog.h"

lsnActorPawn::lsnActorPawn() : lsnActorStatic(lsnEActorClass_PAWN) {}

lsnActorPawn::lsnActorPawn(lsnEActorClass actorClass) : lsnActorStatic(actorClass) {}

lsnActorPawn::~lsnActorPawn() = default;

bool lsnActorPawn::Init()
{
    // A derived class that made its own display leaves nothing to do here; if its attempt gave
    // null, a dlPawn is tried, and after that the static Init tries a dlStatic.
    if (!m_pDisplayObject && WantsDisplay())
        m_pDisplayObject = lsnActorDisplay_Create<dlPawn>(*m_pPrototype);
    return lsnActorStatic::Init();
}

bool lsnActorPawn::Start()
{
    const bool started = lsnActorStatic::Start();
    if (!started)
        return started;
    const lsnPrototype_Pawn* prototype = PawnPrototype();
    // The class test guards the static_cast below, since the display may have come from another
    // collection.
    if (prototype && m_pDisplayObject && m_pDisplayObject->IsActorClass(dlActor::E_CLASS_PAWN))
    {
        dlPawn* display = static_cast<dlPawn*>(m_pDisplayObject);
        const lsnPawnDisplaySettings settings = prototype->GetDisplaySettings();
        display->SetQuad(settings.m_bQuad);
        display->SetShadow(settings.m_bShadow);
    }
    return started;
}

const lsnPrototype_Pawn* lsnActorPawn::PawnPrototype() const
{
    return dynamic_cast<const lsnPrototype_Pawn*>(m_pPrototype.get());
}

bool lsnActorPawn::Destroy()
{
    // Cleared on success so that the static Destroy does not offer the same object again; when
    // refused, the pointer stays for that next attempt.
    if (m_pDisplayObject && lsnActorDisplay_Release<dlPawn>(m_pDisplayObject))
        m_pDisplayObject = nullptr;
    return lsnActorStatic::Destroy();
}

bool lsnActorPawn::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_PAWN || lsnActorStatic::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorPawn::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_PAWN), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_PAWN ))", "[lsnPrototype_Pawn] Corruption!");
    return reference;
}
