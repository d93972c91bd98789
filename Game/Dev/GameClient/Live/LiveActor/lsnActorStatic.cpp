#include "lsnActorStatic.h"

#include "dlStatic.h"
#include "lsnActorDisplay.h"
#include "oxLog.h"

lsnActorStatic::lsnActorStatic() : lsnActor(lsnEActorClass_STATIC) {}

lsnActorStatic::lsnActorStatic(lsnEActorClass actorClass) : lsnActor(actorClass) {}

lsnActorStatic::~lsnActorStatic() = default;

bool lsnActorStatic::Init()
{
    if (!m_pDisplayObject && WantsDisplay())
        m_pDisplayObject = lsnActorDisplay_Create<dlStatic>(*m_pPrototype);
    return lsnActor::Init();
}

bool lsnActorStatic::Destroy()
{
    if (m_pDisplayObject && lsnActorDisplay_Release<dlStatic>(m_pDisplayObject))
        m_pDisplayObject = nullptr;
    return lsnActor::Destroy();
}

bool lsnActorStatic::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_STATIC || lsnActor::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorStatic::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_STATIC), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_STATIC ))", "[lsnPrototype_Static] Corruption!");
    return reference;
}
