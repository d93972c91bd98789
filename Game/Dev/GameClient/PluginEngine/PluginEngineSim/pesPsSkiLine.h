#pragma once
// The ski line section of an entity prototype, made by its pool while design files are read.
#include "cePrototypeSection.h"

class pesPsSkiLine : public cePrototypeSection
{
public:
    // The section's name in design files.
    static constexpr const char* s_szName = "SkiLine";

    pesPsSkiLine();
    ~pesPsSkiLine() override;
};
