#pragma once
// A player's avatar: a pedestrian drawn by the avatar display, whose motion set follows the sex
// of the avatar model it shows ("fa_gen" or "ma_gen").
#include <memory>

#include "lsnActorPedestrian.h"

class lsnActorAvatar : public lsnActorPedestrian
{
public:
    lsnActorAvatar();
    ~lsnActorAvatar() override;

    // Without a display object: one made by the dlAvatar collection loads the avatar of the
    // description, told to call OnModelChanged at every later change of its model; a load
    // accepted fixes the motion prefix at once; then the pedestrian Init. With a display object
    // already there, or none made, the pedestrian Init only for a model path whose extension is
    // "sgbin" (without case); false otherwise.
    bool Init() override;
    // The display object offered back to the dlAvatar collection (else to any collection), then the
    // base's Destroy.
    bool Destroy() override;
    // True for AVATAR; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_Pawn] Corruption!") when it is not of the PAWN family.
    const lsnPrototypePtr& GetPrototype() const override;

    // The motion prefix from the sex of the display's avatar model ("fa_gen", "ma_gen"), then the
    // default motion.
    void OnModelChanged();

private:
    // The prefix of the display's avatar model; false (prefix kept) without one.
    bool TakeModelPrefix();

    // Held by the notifications the display keeps: one that arrives after the actor went finds
    // it expired and does nothing.
    std::shared_ptr<lsnActorAvatar*> m_pAlive;
};
