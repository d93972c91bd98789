#include "lsnActorVehicle.h"

#include "dlVehicle.h"
#include "lsnActorDisplay.h"
#include "oxLog.h"

lsnActorVehicle::lsnActorVehicle() : lsnActorPawn(lsnEActorClass_VEHICLE) {}

lsnActorVehicle::~lsnActorVehicle() = default;

bool lsnActorVehicle::Init()
{
    if (!m_pDisplayObject && WantsDisplay())
        m_pDisplayObject = lsnActorDisplay_Create<dlVehicle>(*m_pPrototype);
    return lsnActorPawn::Init();
}

bool lsnActorVehicle::Destroy()
{
    if (m_pDisplayObject && lsnActorDisplay_Release<dlVehicle>(m_pDisplayObject))
        m_pDisplayObject = nullptr;
    return lsnActorPawn::Destroy();
}

bool lsnActorVehicle::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_VEHICLE || lsnActorPawn::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorVehicle::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_PAWN), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_PAWN ))", "[lsnPrototype_Pawn] Corruption!");
    return reference;
}
