#pragma once
// The pool of the ski line components, bound to the ski transport manager.
#include "pesCoSkiLine.h"
#include "pesPluginPools.h"

class pesSkiLinePool : public pesComponentPool<pesCoSkiLine>
{
public:
    pesSkiLinePool();
};
