#pragma once
// A tourist of a gem domain: a component of its own pool, listed by the gem tourist manager.
#include "ceComponent.h"

class pesCoGemTourist : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOGEMTOURIST";

    pesCoGemTourist();
    ~pesCoGemTourist() override;
};
