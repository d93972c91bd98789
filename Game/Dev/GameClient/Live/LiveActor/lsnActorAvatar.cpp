#include "lsnActorAvatar.h"

#include "dlAvatar.h"
#include "lsnActorDisplay.h"
#include "oxLog.h"

lsnActorAvatar::lsnActorAvatar() : lsnActorPedestrian(lsnEActorClass_AVATAR) {}

lsnActorAvatar::~lsnActorAvatar() = default;

bool lsnActorAvatar::Init()
{
    if (!m_pDisplayObject && WantsDisplay())
        m_pDisplayObject = lsnActorDisplay_Create<dlAvatar>(*m_pPrototype);
    return lsnActorPedestrian::Init();
}

bool lsnActorAvatar::Destroy()
{
    if (m_pDisplayObject && lsnActorDisplay_Release<dlAvatar>(m_pDisplayObject))
        m_pDisplayObject = nullptr;
    return lsnActorPedestrian::Destroy();
}

bool lsnActorAvatar::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_AVATAR || lsnActorPedestrian::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorAvatar::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_PAWN), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_PAWN ))", "[lsnPrototype_Pawn] Corruption!");
    return reference;
}
