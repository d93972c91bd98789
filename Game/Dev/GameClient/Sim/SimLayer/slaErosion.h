#pragma once
// The erosion of one diffusion value, shared by the blocks' own erosion and the
// flat pass so that both run the same float operations in the same order.
#include <algorithm>
#include <cmath>

#include "oxTypes.h"

// v less factor * (v / 100)^exponent + constant, at least 0; the power in double precision.
inline f32 slaErodedValue(f32 v, f64 exponent, f32 factor, f32 constant)
{
    const f32 quotient = v / 100.0f;
    // Zero to a positive power is zero: most blocks hold nothing and skip the call.
    const f32 power = quotient == 0.0f && exponent > 0.0 ? 0.0f : (f32)std::pow((f64)quotient, exponent);
    const f32 loss = factor * power + constant;
    return std::max(0.0f, v - loss);
}
