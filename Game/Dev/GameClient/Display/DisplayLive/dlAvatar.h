#pragma once
#include "dlPedestrian.h"

// The player's avatar: a pedestrian whose node is built from an avatar file.
class dlAvatar : public dlPedestrian
{
public:
    // Refuses a resource whose extension is neither empty, "ava" nor "avatar"; loads no model.
    bool Setup(const doObjectDesc& desc) override;
    bool IsActorClass(s32 id) const override { return id == E_CLASS_AVATAR || dlPedestrian::IsActorClass(id); }
};
