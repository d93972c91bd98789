// Block codecs BC1, BC2, BC3 (through libsquish) and BC4 (BC5 is two BC4 blocks), both ways.
// The BC4 encoder spans the block's own lowest and highest values and picks each texel's
// nearest entry of the exact palette the decoder makes, so encoding is deterministic.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <squish.h>

#include "tfDxtInternal.h"

namespace
{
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
// The one set of libsquish flags every BC1-BC3 block goes through: range fit (endpoints
// from the colours' main axis, quick enough for load-time conversion) and no weighting of
// colours by alpha. Changing them changes every stored block.
int SquishFlags(Codec3 codec)
{
    const int kind = codec == Codec3::BC1 ? squish::kDxt1 : codec == Codec3::BC2 ? squish::kDxt3 : squish::kDxt5;
    return kind | squish::kColourRangeFit;
}

void EncodeBC1(const uint8_t rgba[64], uint8_t out[8], bool allowAlpha, uint8_t alphaRef, int mask)
{
    // libsquish makes texels below alpha 128 transparent; the reference is applied here
    // instead, so alpha ends up 0 or 255 before the block is handed over.
    uint8_t texels[64];
    std::memcpy(texels, rgba, sizeof texels);
    for (int i = 0; i < 16; ++i)
        texels[i * 4 + 3] = (allowAlpha && rgba[i * 4 + 3] < alphaRef) ? 0 : 255;
    squish::CompressMasked(texels, mask, out, SquishFlags(Codec3::BC1));
}

void EncodeBC2(const uint8_t rgba[64], uint8_t out[16], int mask)
{
    squish::CompressMasked(rgba, mask, out, SquishFlags(Codec3::BC2));
}

void EncodeBC3(const uint8_t rgba[64], uint8_t out[16], int mask)
{
    squish::CompressMasked(rgba, mask, out, SquishFlags(Codec3::BC3));
}

void DecodeBC1(const uint8_t in[8], uint8_t rgba[64], bool allowAlpha)
{
    squish::Decompress(rgba, in, SquishFlags(Codec3::BC1));
    if (!allowAlpha)
        for (int i = 0; i < 16; ++i)
            rgba[i * 4 + 3] = 255;
}

void DecodeBC2(const uint8_t in[16], uint8_t rgba[64]) { squish::Decompress(rgba, in, SquishFlags(Codec3::BC2)); }

void DecodeBC3(const uint8_t in[16], uint8_t rgba[64]) { squish::Decompress(rgba, in, SquishFlags(Codec3::BC3)); }

void DecodeBC4(const uint8_t in[8], uint8_t* out, size_t stride) { DecodeAlpha(in, out, stride); }

void EncodeBC4(const uint8_t* values, size_t stride, uint8_t out[8]) { EncodeAlpha(values, stride, out); }
} // namespace tfdxt
