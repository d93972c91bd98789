#pragma once
// The zone component of a bus lines zone (VPLZCOMULTIBUS): a zone component bound to its own
// pool, found on its entity as a zone component.
#include "vplzCoZone.h"

class vplzCoMultiBus : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 75, // VPLZCOMULTIBUS
    };

    vplzCoMultiBus() : vplzCoZone("VPLZCOMULTIBUS") {}
};
