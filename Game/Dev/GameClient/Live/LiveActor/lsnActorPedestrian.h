#pragma once
// A pawn that walks: drawn by the pedestrian display.
#include "lsnActorPawn.h"

class lsnActorPedestrian : public lsnActorPawn
{
public:
    lsnActorPedestrian();
    ~lsnActorPedestrian() override;

    // Its own display object (made by the dlPedestrian collection) when it has none yet, then the
    // base's Init.
    bool Init() override;
    // The static step (the transform no longer followed), then the reference handed to a
    // pedestrian display, which stands its node on a motion anchor there; null gives nothing.
    void SuspendTransform(const mmTransform* reference) override;
    // A pedestrian display steps its node off the anchor where the motion took it; then the
    // static step takes the display's transform back.
    void ResumeTransform() override;
    // The display object offered back to the dlPedestrian collection (else to any collection), then the
    // base's Destroy.
    bool Destroy() override;
    // True for PEDESTRIAN; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_Pawn] Corruption!") when it is not of the PAWN family.
    const lsnPrototypePtr& GetPrototype() const override;

protected:
    explicit lsnActorPedestrian(lsnEActorClass actorClass);
};
