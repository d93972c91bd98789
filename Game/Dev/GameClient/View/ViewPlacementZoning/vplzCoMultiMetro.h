#pragma once
// The zone component of a metro lines zone (VPLZCOMULTIMETRO): a zone component bound to its own
// pool, found on its entity as a zone component.
#include "vplzCoZone.h"

class vplzCoMultiMetro : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 79, // VPLZCOMULTIMETRO
    };

    vplzCoMultiMetro() : vplzCoZone("VPLZCOMULTIMETRO") {}
};
