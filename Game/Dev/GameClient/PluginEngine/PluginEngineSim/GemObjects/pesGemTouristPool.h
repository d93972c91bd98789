#pragma once
// The pool of the gem tourist components, bound to the gem tourist manager.
#include "pesCoGemTourist.h"
#include "pesPluginPools.h"

class pesGemTouristPool : public pesComponentPool<pesCoGemTourist>
{
public:
    pesGemTouristPool();
};
