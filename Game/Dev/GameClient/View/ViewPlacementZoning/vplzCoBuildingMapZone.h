#pragma once
// The zone component of a building-map zone (VPLZCOBUILDINGMAPZONE): a zone component bound to its own
// pool, found on its entity as a zone component.
#include "vplzCoZone.h"

class vplzCoBuildingMapZone : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 50, // VPLZCOBUILDINGMAPZONE
    };

    vplzCoBuildingMapZone() : vplzCoZone("VPLZCOBUILDINGMAPZONE") {}
};
