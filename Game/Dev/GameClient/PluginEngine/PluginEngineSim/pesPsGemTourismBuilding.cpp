/*
 * Defines the section's constructor and destructor, both defaulted, outside the header.
 */
#include "pesPsGemTourismBuilding.h"

pesPsGemTourismBuilding::pesPsGemTourismBuilding() = default;

pesPsGemTourismBuilding::~pesPsGemTourismBuilding() = default;
