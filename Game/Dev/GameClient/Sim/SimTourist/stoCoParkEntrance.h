#pragma once
// The entrance of a gem park, which keeps the tourists that visit it.
#include "ceComponent.h"

class stoCoParkEntrance : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 48, // STOCOPARKENTRANCE
    };

    // Bound to its pool by the pool's name.
    stoCoParkEntrance() { BindPool("STOCOPARKENTRANCE"); }
};
