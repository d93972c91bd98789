#pragma once
#include <functional>

#include "dlPedestrian.h"

// The player's avatar: a pedestrian whose node is built from an avatar file.
class dlAvatar : public dlPedestrian
{
public:
    // Refuses a resource whose extension is neither empty, "ava" nor "avatar"; loads no model.
    bool Setup(const doObjectDesc& desc) override;
    bool IsActorClass(s32 id) const override { return id == E_CLASS_AVATAR || dlPedestrian::IsActorClass(id); }

    // The avatar node built by the avatar head manager from the description's resource file:
    // an avatar archive (its entry "avatar.avatar") or a plain avatar file, below the install
    // folder for the default avatar ("defaut.avatar") and the local application folder
    // otherwise. A name that leaves its folder, an archive whose entry is missing, larger than
    // the archive allows or damaged, and avatar data that does not read are reported (Error,
    // naming the file) and fail. The callback runs once the avatar is built. On success the
    // display takes the node and its collection links it again.
    bool LoadAvatar(const doObjectDesc& desc, const std::function<void()>& callback);

    // Bytes of an entry per byte of the archive beyond which it is refused: the most a deflated
    // stream expands.
    static constexpr u64 k_MaxExpansion = 1032;
};
