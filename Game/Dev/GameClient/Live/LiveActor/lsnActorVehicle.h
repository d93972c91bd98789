#pragma once
// A pawn that drives: drawn by the vehicle display.
#include "lsnActorPawn.h"

class lsnActorVehicle : public lsnActorPawn
{
public:
    lsnActorVehicle();
    ~lsnActorVehicle() override;

    // Its own display object (made by the dlVehicle collection) when it has none yet, then the
    // base's Init.
    bool Init() override;
    // The pawn's Start; then, on a vehicle display whose node is a vehicle node, the node's
    // always-cast-shadow flag set to "pawn/displaysettings/forcecastshadow" (its other flags
    // unchanged). Another display or node keeps its flags and Start still succeeds.
    bool Start() override;
    // The display object offered back to the dlVehicle collection (else to any collection), then the
    // base's Destroy.
    bool Destroy() override;
    // True for VEHICLE; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_Pawn] Corruption!") when it is not of the PAWN family.
    const lsnPrototypePtr& GetPrototype() const override;
};
