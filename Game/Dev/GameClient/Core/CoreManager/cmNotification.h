#pragma once
// Receiver of the program-wide broadcasts. SendAll walks the name registries of the
// class identification manager and calls OnNotify on every member it selects.
#include "oxTypes.h"

class cmNotification
{
public:
    // Registry selection bits of SendAll.
    enum : s32
    {
        E_NOTIFY_MANAGERS = 1,
        E_NOTIFY_DOMAIN_MANAGERS = 2,
        E_NOTIFY_COMPONENT_MANAGERS = 4,
        E_NOTIFY_ALL = 255,
    };

    // The data pointer belongs to the sender.
    virtual void OnNotify(s32 type, s32 param, void* data) = 0;

    // Component managers first (bit 4), then domain managers (bit 2), then managers
    // (bit 1); each registry in key order. Receivers must not (un)register meanwhile.
    static void SendAll(s32 flags, s32 type, s32 param, void* data);

protected:
    ~cmNotification() = default;
};
