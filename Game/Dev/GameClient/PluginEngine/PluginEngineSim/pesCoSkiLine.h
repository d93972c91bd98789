#pragma once
// A ski line (a lift or a piste) of the ski gem: a component of its own pool, selected by its managers by pool name.
#include "ceComponent.h"

class pesCoSkiLine : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOSKILINE";

    pesCoSkiLine();
    ~pesCoSkiLine() override;
};
