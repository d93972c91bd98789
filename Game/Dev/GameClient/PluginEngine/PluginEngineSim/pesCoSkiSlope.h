#pragma once
// A ski slope of the ski gem: only its presence on an entity is used.
#include "ceComponent.h"

class pesCoSkiSlope : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOSKISLOPE";

    pesCoSkiSlope();
    ~pesCoSkiSlope() override;
};
