/*
 * Gives a pawn its vehicle display and passes one prototype setting on to the display's scene
 * node. Init makes the display before the pawn's Init runs, Start reads it once the pawn has
 * started, and Destroy offers it back before the pawn's own teardown. The setting is therefore
 * applied at Start only, not followed afterwards.
 */
#include "lsnActorVehicle.h"

#include "dlVehicle.h"
#include "ggVehicle.h"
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

bool lsnActorVehicle::Start()
{
    const bool started = lsnActorPawn::Start();
    if (!started)
        return started;
    const lsnPrototype_Pawn* prototype = PawnPrototype();
    if (!prototype || !m_pDisplayObject || !m_pDisplayObject->IsActorClass(dlActor::E_CLASS_VEHICLE))
        return started;
    // The class test must come before the cast below, because static_cast checks nothing itself.
    const sgNodePtr node = m_pDisplayObject->GetNodePtr();
    if (node && node->IsClassCompatible(sgEObjectClassID_VEHICLE))
    {
        ggVehicle& vehicle = static_cast<ggVehicle&>(*node);
        const u8 flags = vehicle.GetVehicleFlags();
        // Off is written as well as on, so a flag the node already carried does not survive.
        vehicle.SetVehicleFlags(prototype->GetDisplaySettings().m_bForceCastShadow
                                    ? (u8)(flags | ggVehicle::k_FlagAlwaysCastShadow)
                                    : (u8)(flags & ~ggVehicle::k_FlagAlwaysCastShadow));
    }
    return started;
}

bool lsnActorVehicle::Destroy()
{
    // A refused release leaves the pointer set while the base's Destroy runs.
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
