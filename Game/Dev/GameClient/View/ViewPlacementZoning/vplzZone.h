#pragma once
// The zone object of a zone component: its kind test, the end of its
// placement and its shutdown.
#include "oxTypes.h"

class vplzZone
{
public:
    virtual ~vplzZone() = default;
    virtual bool IsKind(s32 kind) const = 0;
    virtual void FinishPlacement() {}
    virtual void Shutdown() {}
};
