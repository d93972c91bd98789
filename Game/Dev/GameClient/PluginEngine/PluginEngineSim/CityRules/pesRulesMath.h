#pragma once
// Small value helpers shared by the citizen and building rules.
#include "oxTypes.h"
#include "sczCitizenParams.h"

// The value held to 0 .. 100.
inline f32 pesClamp100(f32 value) { return value < 0.0f ? 0.0f : (value > 100.0f ? 100.0f : value); }

// The objective of a richness id in a per-richness table; 0 when the table lacks it.
inline f32 pesObjective(const sczRichnessValues& values, u32 richness)
{
    return richness >= 1 && richness <= values.RiValues.size() ? (f32)values.RiValues[richness - 1] : 0.0f;
}
