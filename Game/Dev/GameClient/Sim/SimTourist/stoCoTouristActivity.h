#pragma once
// An activity that tourists book in its time slots.
#include "ceComponent.h"

class stoCoTouristActivity : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 60, // STOCOTOURISTACTIVITY
    };

    // Bound to its pool by the pool's name.
    stoCoTouristActivity() { BindPool("STOCOTOURISTACTIVITY"); }
};
