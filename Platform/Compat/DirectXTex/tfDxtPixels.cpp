// Unpacking and packing rows of texels to RGBA floats for the uncompressed formats the engine uses.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tfDxtInternal.h"

namespace
{
// Converts rows of texels between packed formats and four floats each, in the order red, green,
// blue, alpha. LoadRow and StoreRow switch on the image's format number and use the small helpers
// for bytes, bit fields and half floats. IsRowFormat, LoadRow and StoreRow must list the same
// formats, because the processing code asks IsRowFormat up front and does not test each later
// result. Integer formats clamp to 0..1 when stored, while the float formats do not.
uint8_t ToByte(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return (uint8_t)(v * 255.0f + 0.5f);
}
// Clamping keeps the result within max, so fields that are shifted and joined cannot spill into
// each other. With max 31, 0.5 becomes 15.5 + 0.5 = 16.
uint32_t ToBits(float v, uint32_t max)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return (uint32_t)(v * (float)max + 0.5f);
}
// Built byte by byte with the low byte first, so neither alignment nor the host's byte order
// matters.
uint16_t Rd16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
void Wr16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
} // namespace

namespace tfdxt
{
// A normal value gets its hidden bit back as 1024: 0x3C00 has exponent 15 and mantissa 0, giving
// 1024 * 2^-10 = 1.
float HalfToFloat(uint16_t h)
{
    const uint32_t exponent = (h >> 10) & 31, mantissa = h & 1023;
    float v;
    if (exponent == 0)
        v = std::ldexp((float)mantissa, -24);
    else if (exponent == 31)
    {
        // Shifting the mantissa keeps the two special cases apart: zero stays infinity, anything
        // else stays a NaN.
        const uint32_t bits = 0x7F800000u | (mantissa << 13);
        std::memcpy(&v, &bits, 4);
    }
    else
        v = std::ldexp((float)(mantissa | 1024), (int)exponent - 25);
    // Negating at the end also preserves the sign of zero, so 0x8000 gives -0.
    return (h & 0x8000) ? -v : v;
}

// Round to nearest, ties to even; too large becomes infinity.
uint16_t FloatToHalf(float f)
{
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const uint16_t sign = (uint16_t)((x >> 16) & 0x8000);
    const uint32_t a = x & 0x7FFFFFFFu;
    // Every NaN becomes the same quiet pattern apart from its sign; its payload is dropped.
    if (a >= 0x7F800000u)
        return sign | (a > 0x7F800000u ? 0x7E00 : 0x7C00);
    // The largest finite half is 65504. 65520 lies midway to the next step and rounds up to
    // infinity.
    if (a >= 0x477FF000u) // 65520 and above
        return sign | 0x7C00;
    if (a < 0x38800000u) // below the smallest normal half
    {
        float v;
        std::memcpy(&v, &a, 4);
        // Scaling by 2^24 counts in units of the smallest half. If rounding reaches 1024, the bits
        // are 0x0400, which is the smallest normal half, so no special case is needed.
        return sign | (uint16_t)std::nearbyint(v * 16777216.0f);
    }
    // Moves the exponent bias from 127 to 15 and drops the 13 lowest mantissa bits.
    uint32_t h = ((((a >> 23) - 127 + 15) << 10) | ((a & 0x7FFFFFu) >> 13));
    const uint32_t rest = a & 0x1FFF;
    // 0x1000 is exactly half a step, which goes up only when h is odd. A carry out of the mantissa
    // raises the exponent, which is still the right value.
    if (rest > 0x1000 || (rest == 0x1000 && (h & 1)))
        ++h;
    return sign | (uint16_t)h;
}

bool IsRowFormat(DXGI_FORMAT fmt)
{
    switch ((uint32_t)fmt)
    {
    case 2:
    case 10:
    case 11:
    case 24:
    case 28:
    case 29:
    case 41:
    case 49:
    case 56:
    case 61:
    case 65:
    case 85:
    case 86:
    case 87:
    case 88:
    case 91:
    case 93:
        return true;
    default:
        return false;
    }
}

bool LoadRow(const DirectX::Image& img, size_t y, float* out)
{
    // Rows are found through rowPitch, which may be larger than the texels need.
    const uint8_t* p = img.pixels + y * img.rowPitch;
    const float k = 1.0f / 255.0f;
    for (size_t x = 0; x < img.width; ++x, out += 4)
    {
        switch ((uint32_t)img.format)
        {
        case 2:
            std::memcpy(out, p + x * 16, 16);
            break;
        case 10:
            for (int c = 0; c < 4; ++c)
                out[c] = HalfToFloat(Rd16(p + x * 8 + c * 2));
            break;
        case 11:
            for (int c = 0; c < 4; ++c)
                out[c] = Rd16(p + x * 8 + c * 2) / 65535.0f;
            break;
        case 24:
        {
            // Ten bits each from the low end, then two bits of alpha, which can only be 0, 1/3,
            // 2/3 or 1.
            uint32_t v;
            std::memcpy(&v, p + x * 4, 4);
            out[0] = (v & 1023) / 1023.0f;
            out[1] = ((v >> 10) & 1023) / 1023.0f;
            out[2] = ((v >> 20) & 1023) / 1023.0f;
            out[3] = (v >> 30) / 3.0f;
            break;
        }
        // Both formats are read alike, with no gamma curve, so converting between them keeps the
        // byte values.
        case 28:
        case 29:
            for (int c = 0; c < 4; ++c)
                out[c] = p[x * 4 + c] * k;
            break;
        case 87:
        case 91:
            // The first and third bytes are swapped to reach red-first order; StoreRow swaps them
            // back.
            out[0] = p[x * 4 + 2] * k, out[1] = p[x * 4 + 1] * k, out[2] = p[x * 4] * k, out[3] = p[x * 4 + 3] * k;
            break;
        case 88:
        case 93:
            // The fourth byte is not read. StoreRow writes it as 255.
            out[0] = p[x * 4 + 2] * k, out[1] = p[x * 4 + 1] * k, out[2] = p[x * 4] * k, out[3] = 1.0f;
            break;
        case 41:
            std::memcpy(out, p + x * 4, 4);
            out[1] = out[2] = 0.0f, out[3] = 1.0f;
            break;
        case 49:
            out[0] = p[x * 2] * k, out[1] = p[x * 2 + 1] * k, out[2] = 0.0f, out[3] = 1.0f;
            break;
        case 56:
            out[0] = Rd16(p + x * 2) / 65535.0f, out[1] = out[2] = 0.0f, out[3] = 1.0f;
            break;
        case 61:
            out[0] = p[x] * k, out[1] = out[2] = 0.0f, out[3] = 1.0f;
            break;
        case 65:
            out[0] = out[1] = out[2] = 0.0f, out[3] = p[x] * k;
            break;
        case 85:
        {
            const uint16_t v = Rd16(p + x * 2);
            // The middle field has six bits, hence 63. 0xF800 gives red 1, green 0, blue 0.
            out[0] = (v >> 11) / 31.0f, out[1] = ((v >> 5) & 63) / 63.0f, out[2] = (v & 31) / 31.0f, out[3] = 1.0f;
            break;
        }
        case 86:
        {
            const uint16_t v = Rd16(p + x * 2);
            out[0] = ((v >> 10) & 31) / 31.0f, out[1] = ((v >> 5) & 31) / 31.0f, out[2] = (v & 31) / 31.0f;
            out[3] = (float)(v >> 15);
            break;
        }
        default:
            // Returned at the first texel, so a row of width 0 gives true whatever its format.
            return false;
        }
    }
    return true;
}

bool StoreRow(const DirectX::Image& img, size_t y, const float* in)
{
    uint8_t* p = img.pixels + y * img.rowPitch;
    for (size_t x = 0; x < img.width; ++x, in += 4)
    {
        switch ((uint32_t)img.format)
        {
        case 2:
            std::memcpy(p + x * 16, in, 16);
            break;
        case 10:
            for (int c = 0; c < 4; ++c)
                Wr16(p + x * 8 + c * 2, FloatToHalf(in[c]));
            break;
        case 11:
            for (int c = 0; c < 4; ++c)
                Wr16(p + x * 8 + c * 2, ToBits(in[c], 65535));
            break;
        case 24:
        {
            const uint32_t v = ToBits(in[0], 1023) | (ToBits(in[1], 1023) << 10) | (ToBits(in[2], 1023) << 20) |
                               (ToBits(in[3], 3) << 30);
            std::memcpy(p + x * 4, &v, 4);
            break;
        }
        case 28:
        case 29:
            for (int c = 0; c < 4; ++c)
                p[x * 4 + c] = ToByte(in[c]);
            break;
        case 87:
        case 91:
            p[x * 4] = ToByte(in[2]), p[x * 4 + 1] = ToByte(in[1]), p[x * 4 + 2] = ToByte(in[0]);
            p[x * 4 + 3] = ToByte(in[3]);
            break;
        case 88:
        case 93:
            p[x * 4] = ToByte(in[2]), p[x * 4 + 1] = ToByte(in[1]), p[x * 4 + 2] = ToByte(in[0]), p[x * 4 + 3] = 255;
            break;
        case 41:
            // Only the first float is kept, unclamped; LoadRow refills the others with 0, 0 and 1.
            std::memcpy(p + x * 4, in, 4);
            break;
        case 49:
            p[x * 2] = ToByte(in[0]), p[x * 2 + 1] = ToByte(in[1]);
            break;
        case 56:
            Wr16(p + x * 2, ToBits(in[0], 65535));
            break;
        case 61:
            p[x] = ToByte(in[0]);
            break;
        case 65:
            p[x] = ToByte(in[3]);
            break;
        case 85:
            Wr16(p + x * 2, (ToBits(in[0], 31) << 11) | (ToBits(in[1], 63) << 5) | ToBits(in[2], 31));
            break;
        case 86:
            // Alpha has a single bit, set from 0.5 upwards.
            Wr16(p + x * 2, (ToBits(in[0], 31) << 10) | (ToBits(in[1], 31) << 5) | ToBits(in[2], 31) |
                                (in[3] >= 0.5f ? 0x8000 : 0));
            break;
        default:
            return false;
        }
    }
    return true;
}
} // namespace tfdxt
