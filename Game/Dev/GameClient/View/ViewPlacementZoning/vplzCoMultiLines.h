#pragma once
// The zone component of a multi-lines zone (VPLZCOMULTILINES): a zone component bound to its own
// pool, found on its entity as a zone component.
#include "vplzCoZone.h"

class vplzCoMultiLines : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 52, // VPLZCOMULTILINES
    };

    vplzCoMultiLines() : vplzCoZone("VPLZCOMULTILINES") {}
};
