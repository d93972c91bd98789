#pragma once
// The view-side companion of a transport route: the route panels find the
// routes through the route-info manager's list of these components.
#include "ceComponent.h"

class vinCoRouteInfo : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 67, // VINCOROUTEINFO
    };

    vinCoRouteInfo();
    ~vinCoRouteInfo() override;
};
