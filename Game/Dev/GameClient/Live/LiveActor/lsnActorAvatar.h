#pragma once
// A player's avatar: a pedestrian drawn by the avatar display.
#include "lsnActorPedestrian.h"

class lsnActorAvatar : public lsnActorPedestrian
{
public:
    lsnActorAvatar();
    ~lsnActorAvatar() override;

    // Its own display object (made by the dlAvatar collection) when it has none yet, then the
    // base's Init.
    bool Init() override;
    // The display object offered back to the dlAvatar collection (else to any collection), then the
    // base's Destroy.
    bool Destroy() override;
    // True for AVATAR; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_Pawn] Corruption!") when it is not of the PAWN family.
    const lsnPrototypePtr& GetPrototype() const override;
};
