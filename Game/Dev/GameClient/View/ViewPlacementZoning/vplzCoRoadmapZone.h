#pragma once
// The zone component of a road-map zone (VPLZCOROADMAPZONE): a zone component bound to its own
// pool, found on its entity as a zone component.
#include "vplzCoZone.h"

class vplzCoRoadmapZone : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 49, // VPLZCOROADMAPZONE
    };

    vplzCoRoadmapZone() : vplzCoZone("VPLZCOROADMAPZONE") {}
};
