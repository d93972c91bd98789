#pragma once
// The gem tourism-building section of an entity prototype, made by its pool while design files are read.
#include "cePrototypeSection.h"

class pesPsGemTourismBuilding : public cePrototypeSection
{
public:
    // The section's name in design files.
    static constexpr const char* s_szName = "GemTourismBuilding";

    pesPsGemTourismBuilding();
    ~pesPsGemTourismBuilding() override;
};
