#pragma once
// A static actor that moves on its own: the base of vehicles and pedestrians, drawn by the pawn
// display.
#include "lsnActorStatic.h"

class lsnActorPawn : public lsnActorStatic
{
public:
    lsnActorPawn();
    ~lsnActorPawn() override;

    // Its own display object (made by the dlPawn collection) when it has none yet, then the
    // base's Init.
    bool Init() override;
    // The static Start; then, on a pawn display, "pawn/displaysettings/quad" and "shadow" handed
    // to it (another display keeps its settings and Start still succeeds).
    bool Start() override;
    // The display object offered back to the dlPawn collection (else to any collection), then the
    // base's Destroy.
    bool Destroy() override;
    // True for PAWN; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_Pawn] Corruption!") when it is not of the PAWN family.
    const lsnPrototypePtr& GetPrototype() const override;

protected:
    explicit lsnActorPawn(lsnEActorClass actorClass);

    // The prototype when it is of the pawn family; null otherwise.
    const lsnPrototype_Pawn* PawnPrototype() const;
};
