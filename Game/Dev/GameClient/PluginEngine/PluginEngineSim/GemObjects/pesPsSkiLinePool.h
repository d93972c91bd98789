#pragma once
// The pool of the ski line sections (tag "SKILINE").
#include "pesPsSkiLine.h"
#include "pesPluginPools.h"

class pesPsSkiLinePool : public pesSectionPool<pesPsSkiLine>
{
public:
    static constexpr const char* s_szPoolName = "SKILINE";

    pesPsSkiLinePool();
};
