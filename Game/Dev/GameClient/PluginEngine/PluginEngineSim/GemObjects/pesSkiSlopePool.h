#pragma once
// The pool of the ski slope components, bound to the ski transport manager.
#include "pesCoSkiSlope.h"
#include "pesPluginPools.h"

class pesSkiSlopePool : public pesComponentPool<pesCoSkiSlope>
{
public:
    pesSkiSlopePool();
};
