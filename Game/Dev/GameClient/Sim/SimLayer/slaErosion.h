#pragma once
// The erosion of one diffusion value, shared by the blocks' own erosion and the
// flat pass so that both run the same float operations in the same order, and
// the two powers of a diffusion pass as floats.
#include <algorithm>
#include <cmath>

#include "oxTypes.h"

// The double r, within 2^-45 of a true value, as a float when every double that
// near rounds to the same one; then any other double within 2^-45 of the true
// value, std::pow's included (it is within one ulp), rounds to it too. False
// otherwise (and for NaN), so that the caller asks std::pow.
inline bool slaRoundsAlike(f64 r, f32& out)
{
    const f32 low = (f32)(r * (1.0 - 0x1p-40));
    const f32 high = (f32)(r * (1.0 + 0x1p-40));
    out = low;
    return low == high;
}

// (f32)std::pow(x, exponent). A whole exponent from 1 to 64 goes by squaring in
// double precision (at most 11 products, within 2^-46 of the true power while it
// is a normal double; a smaller one rounds to a float 0 either way); any other
// exponent, or a product too near a float's rounding point, by std::pow.
inline f32 slaPowerAsFloat(f64 x, f64 exponent)
{
    if (exponent >= 1.0 && exponent <= 64.0 && exponent == (f64)(u32)exponent)
    {
        u32 n = (u32)exponent;
        f64 base = x;
        f64 power = 1.0;
        while (true)
        {
            if (n & 1u)
                power *= base;
            n >>= 1;
            if (!n)
                break;
            base *= base;
        }
        f32 out;
        if (slaRoundsAlike(power, out))
            return out;
    }
    return (f32)std::pow(x, exponent);
}

// (f32)std::pow(x, 0.25) for x of a float: two square roots in double precision
// (within 2^-51 of the true root), std::pow near a float's rounding point.
inline f32 slaFourthRootAsFloat(f64 x)
{
    f32 out;
    if (slaRoundsAlike(std::sqrt(std::sqrt(x)), out))
        return out;
    return (f32)std::pow(x, 0.25);
}

// v less factor * (v / 100)^exponent + constant, at least 0; the power in double precision.
inline f32 slaErodedValue(f32 v, f64 exponent, f32 factor, f32 constant)
{
    const f32 quotient = v / 100.0f;
    // Zero to a positive power is zero: most blocks hold nothing and skip the call.
    const f32 power = quotient == 0.0f && exponent > 0.0 ? 0.0f : slaPowerAsFloat((f64)quotient, exponent);
    const f32 loss = factor * power + constant;
    return std::max(0.0f, v - loss);
}

// The fourth root of the mean of count fourth powers summed, 0 for a sum of 0, as
// slaTransportValues::s_FourthRootOfMean gives it.
inline f32 slaFourthRootOfMean(f32 sum, u32 count)
{
    const f32 mean = sum / (f32)count;
    return std::max(0.0f, mean == 0.0f ? 0.0f : slaFourthRootAsFloat((f64)mean));
}
