#pragma once
// A hotel that tourists stay in.
#include "ceComponent.h"

class stoCoTouristHotel : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 47, // STOCOTOURISTHOTEL
    };

    // Bound to its pool by the pool's name.
    stoCoTouristHotel() { BindPool("STOCOTOURISTHOTEL"); }
};
