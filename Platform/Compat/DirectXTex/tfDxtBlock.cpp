// Block codecs BC1, BC2, BC3 and BC4 (BC5 is two BC4 blocks), both ways.
// The encoder fits the endpoints along the colours' main axis and picks each texel's
// nearest palette entry of the exact palette the decoder makes, so encoding is deterministic.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tfDxtInternal.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

Rgb Expand565(uint16_t c)
{
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

uint16_t Pack565(float r, float g, float b)
{
    auto q = [](float v, int max) { return (int)std::clamp(std::lround(v / 255.0f * max), 0L, (long)max); };
    return (uint16_t)((q(r, 31) << 11) | (q(g, 63) << 5) | q(b, 31));
}

// Colour palette of a BC1 block; the fourth entry is transparent black in three-colour mode.
void Palette(uint16_t c0, uint16_t c1, bool fourColour, Rgb pal[4])
{
    pal[0] = Expand565(c0);
    pal[1] = Expand565(c1);
    if (fourColour)
    {
        pal[2] = {(2 * pal[0].r + pal[1].r + 1) / 3, (2 * pal[0].g + pal[1].g + 1) / 3,
                  (2 * pal[0].b + pal[1].b + 1) / 3};
        pal[3] = {(pal[0].r + 2 * pal[1].r + 1) / 3, (pal[0].g + 2 * pal[1].g + 1) / 3,
                  (pal[0].b + 2 * pal[1].b + 1) / 3};
    }
    else
    {
        pal[2] = {(pal[0].r + pal[1].r) / 2, (pal[0].g + pal[1].g) / 2, (pal[0].b + pal[1].b) / 2};
        pal[3] = {0, 0, 0};
    }
}

int Dist(const Rgb& a, const uint8_t* t)
{
    const int dr = a.r - t[0], dg = a.g - t[1], db = a.b - t[2];
    return dr * dr + dg * dg + db * db;
}

// Endpoints along the main axis of the chosen texels (mask bit i: texel i takes part).
void FitEndpoints(const uint8_t rgba[64], uint32_t mask, uint16_t& e0, uint16_t& e1)
{
    float mean[3] = {0, 0, 0};
    int n = 0;
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i))
        {
            for (int c = 0; c < 3; ++c)
                mean[c] += rgba[i * 4 + c];
            ++n;
        }
    if (n == 0)
    {
        e0 = e1 = 0;
        return;
    }
    for (float& m : mean)
        m /= (float)n;
    float cov[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i))
        {
            const float d[3] = {rgba[i * 4] - mean[0], rgba[i * 4 + 1] - mean[1], rgba[i * 4 + 2] - mean[2]};
            cov[0] += d[0] * d[0], cov[1] += d[0] * d[1], cov[2] += d[0] * d[2];
            cov[3] += d[1] * d[1], cov[4] += d[1] * d[2], cov[5] += d[2] * d[2];
        }
    float axis[3] = {1, 1, 1};
    for (int it = 0; it < 8; ++it)
    {
        const float x = cov[0] * axis[0] + cov[1] * axis[1] + cov[2] * axis[2];
        const float y = cov[1] * axis[0] + cov[3] * axis[1] + cov[4] * axis[2];
        const float z = cov[2] * axis[0] + cov[4] * axis[1] + cov[5] * axis[2];
        const float len = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
        if (len <= 1e-6f)
            break;
        axis[0] = x / len, axis[1] = y / len, axis[2] = z / len;
    }
    float lo = 1e30f, hi = -1e30f;
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i))
        {
            const float t = (rgba[i * 4] - mean[0]) * axis[0] + (rgba[i * 4 + 1] - mean[1]) * axis[1] +
                            (rgba[i * 4 + 2] - mean[2]) * axis[2];
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
    const float norm = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    const float kHi = norm > 0 ? hi / norm : 0, kLo = norm > 0 ? lo / norm : 0;
    e0 = Pack565(mean[0] + axis[0] * kHi, mean[1] + axis[1] * kHi, mean[2] + axis[2] * kHi);
    e1 = Pack565(mean[0] + axis[0] * kLo, mean[1] + axis[1] * kLo, mean[2] + axis[2] * kLo);
}

void WriteColourBlock(uint8_t out[8], uint16_t c0, uint16_t c1, uint32_t indices)
{
    out[0] = (uint8_t)c0, out[1] = (uint8_t)(c0 >> 8);
    out[2] = (uint8_t)c1, out[3] = (uint8_t)(c1 >> 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = (uint8_t)(indices >> (8 * i));
}

// Colour part; transparentMask marks texels that take the transparent entry (three-colour mode).
void EncodeColour(const uint8_t rgba[64], uint8_t out[8], uint32_t transparentMask)
{
    uint16_t e0, e1;
    Rgb pal[4];
    uint32_t indices = 0;
    if (transparentMask == 0)
    {
        FitEndpoints(rgba, 0xFFFF, e0, e1);
        if (e0 < e1)
            std::swap(e0, e1);
        if (e0 == e1)
        {
            WriteColourBlock(out, e0, e1, 0); // one colour; every index 0
            return;
        }
        Palette(e0, e1, true, pal);
        for (int i = 0; i < 16; ++i)
        {
            int best = 0, bestD = Dist(pal[0], rgba + i * 4);
            for (int k = 1; k < 4; ++k)
            {
                const int d = Dist(pal[k], rgba + i * 4);
                if (d < bestD)
                    best = k, bestD = d;
            }
            indices |= (uint32_t)best << (2 * i);
        }
        WriteColourBlock(out, e0, e1, indices);
        return;
    }
    FitEndpoints(rgba, ~transparentMask & 0xFFFF, e0, e1);
    if (e0 > e1)
        std::swap(e0, e1);
    Palette(e0, e1, false, pal);
    for (int i = 0; i < 16; ++i)
    {
        int best = 3;
        if (!(transparentMask & (1u << i)))
        {
            int bestD = Dist(pal[0], rgba + i * 4);
            best = 0;
            for (int k = 1; k < 3; ++k)
            {
                const int d = Dist(pal[k], rgba + i * 4);
                if (d < bestD)
                    best = k, bestD = d;
            }
        }
        indices |= (uint32_t)best << (2 * i);
    }
    WriteColourBlock(out, e0, e1, indices);
}

void DecodeColour(const uint8_t in[8], uint8_t rgba[64], bool allowThreeColour)
{
    const uint16_t c0 = (uint16_t)(in[0] | (in[1] << 8)), c1 = (uint16_t)(in[2] | (in[3] << 8));
    const bool four = !allowThreeColour || c0 > c1;
    Rgb pal[4];
    Palette(c0, c1, four, pal);
    const uint32_t indices = (uint32_t)in[4] | ((uint32_t)in[5] << 8) | ((uint32_t)in[6] << 16) |
                             ((uint32_t)in[7] << 24);
    for (int i = 0; i < 16; ++i)
    {
        const int k = (indices >> (2 * i)) & 3;
        rgba[i * 4] = (uint8_t)pal[k].r;
        rgba[i * 4 + 1] = (uint8_t)pal[k].g;
        rgba[i * 4 + 2] = (uint8_t)pal[k].b;
        rgba[i * 4 + 3] = (!four && k == 3) ? 0 : 255;
    }
}

void AlphaPalette(int a0, int a1, int pal[8])
{
    pal[0] = a0, pal[1] = a1;
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            pal[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    else
    {
        for (int i = 1; i < 5; ++i)
            pal[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        pal[6] = 0, pal[7] = 255;
    }
}

// Eight-value block of single channel values (BC3 alpha, BC4 red).
void EncodeAlpha(const uint8_t* values, size_t stride, uint8_t out[8])
{
    int lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i)
    {
        lo = std::min<int>(lo, values[i * stride]);
        hi = std::max<int>(hi, values[i * stride]);
    }
    int pal[8];
    AlphaPalette(hi, lo, pal);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        const int v = values[i * stride];
        int best = 0, bestD = std::abs(pal[0] - v);
        for (int k = 1; k < 8; ++k)
        {
            const int d = std::abs(pal[k] - v);
            if (d < bestD)
                best = k, bestD = d;
        }
        bits |= (uint64_t)best << (3 * i);
    }
    out[0] = (uint8_t)hi, out[1] = (uint8_t)lo;
    for (int i = 0; i < 6; ++i)
        out[2 + i] = (uint8_t)(bits >> (8 * i));
}

void DecodeAlpha(const uint8_t in[8], uint8_t* values, size_t stride)
{
    int pal[8];
    AlphaPalette(in[0], in[1], pal);
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= (uint64_t)in[2 + i] << (8 * i);
    for (int i = 0; i < 16; ++i)
        values[i * stride] = (uint8_t)pal[(bits >> (3 * i)) & 7];
}
} // namespace

namespace tfdxt
{
void EncodeBC1(const uint8_t rgba[64], uint8_t out[8], bool allowAlpha, uint8_t alphaRef)
{
    uint32_t transparent = 0;
    if (allowAlpha)
        for (int i = 0; i < 16; ++i)
            if (rgba[i * 4 + 3] < alphaRef)
                transparent |= 1u << i;
    if (transparent == 0xFFFF)
    {
        WriteColourBlock(out, 0, 0xFFFF, 0xFFFFFFFFu); // every texel transparent
        return;
    }
    EncodeColour(rgba, out, transparent);
}

void EncodeBC2(const uint8_t rgba[64], uint8_t out[16])
{
    for (int i = 0; i < 8; ++i)
    {
        const int lo = (rgba[(2 * i) * 4 + 3] * 15 + 127) / 255;
        const int hi = (rgba[(2 * i + 1) * 4 + 3] * 15 + 127) / 255;
        out[i] = (uint8_t)(lo | (hi << 4));
    }
    EncodeColour(rgba, out + 8, 0);
}

void EncodeBC3(const uint8_t rgba[64], uint8_t out[16])
{
    EncodeAlpha(rgba + 3, 4, out);
    EncodeColour(rgba, out + 8, 0);
}

void DecodeBC1(const uint8_t in[8], uint8_t rgba[64], bool allowAlpha)
{
    DecodeColour(in, rgba, true);
    if (!allowAlpha)
        for (int i = 0; i < 16; ++i)
            rgba[i * 4 + 3] = 255;
}

void DecodeBC2(const uint8_t in[16], uint8_t rgba[64])
{
    DecodeColour(in + 8, rgba, false);
    for (int i = 0; i < 16; ++i)
    {
        const int a = (in[i / 2] >> ((i & 1) * 4)) & 15;
        rgba[i * 4 + 3] = (uint8_t)(a * 17);
    }
}

void DecodeBC3(const uint8_t in[16], uint8_t rgba[64])
{
    DecodeColour(in + 8, rgba, false);
    DecodeAlpha(in, rgba + 3, 4);
}

void DecodeBC4(const uint8_t in[8], uint8_t* out, size_t stride)
{
    DecodeAlpha(in, out, stride);
}

void EncodeBC4(const uint8_t* values, size_t stride, uint8_t out[8])
{
    EncodeAlpha(values, stride, out);
}
} // namespace tfdxt
