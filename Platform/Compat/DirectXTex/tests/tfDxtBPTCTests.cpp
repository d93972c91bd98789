// BC7 and BC6H blocks built by hand from the format's field order, decoded to texels worked
// out from the endpoint and weight rules; BC4, BC5 and BC7 encoding checked by round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tfDxtInternal.h"
#include "tfDxtTestSupport.h"

using namespace DirectX;

namespace
{
// Fields written from bit 0 of byte 0 upwards, each value's low bit first.
struct BptcBits
{
    uint8_t m_aBytes[16] = {};
    unsigned m_uPos = 0;
    BptcBits& Put(unsigned v, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i, ++m_uPos)
            if ((v >> i) & 1u)
                m_aBytes[m_uPos >> 3] |= (uint8_t)(1u << (m_uPos & 7));
        return *this;
    }
};

int BptcMix(int a, int b, int w) { return ((64 - w) * a + w * b + 32) >> 6; }

std::vector<uint8_t> BptcDecode7(const BptcBits& b)
{
    std::vector<uint8_t> rgba(64);
    tfdxt::DecodeBC7(b.m_aBytes, rgba.data());
    return rgba;
}
} // namespace

TEST(Bc7Tables, AnchorsLieInTheirSubsets)
{
    for (unsigned subsets = 2; subsets <= 3; ++subsets)
        for (unsigned p = 0; p < 64; ++p)
        {
            EXPECT_EQ(0u, tfdxt::Bc7SubsetOf(subsets, p, 0)) << subsets << "/" << p;
            unsigned anchors[3] = {0, 0, 0}, count[3] = {0, 0, 0};
            for (unsigned t = 0; t < 16; ++t)
            {
                const unsigned s = tfdxt::Bc7SubsetOf(subsets, p, t);
                ASSERT_LT(s, subsets);
                ++count[s];
                if (tfdxt::Bc7IsAnchor(subsets, p, t))
                    ++anchors[s];
            }
            for (unsigned s = 0; s < subsets; ++s)
            {
                EXPECT_EQ(1u, anchors[s]) << subsets << "/" << p << " subset " << s;
                EXPECT_GT(count[s], 0u);
            }
        }
    // Shapes read off the description: two-subset 0 splits the columns, 13 the rows;
    // three-subset 8 is rows 0-1, 2 and 3.
    for (unsigned t = 0; t < 16; ++t)
    {
        EXPECT_EQ((t & 3) >= 2 ? 1u : 0u, tfdxt::Bc7SubsetOf(2, 0, t)) << t;
        EXPECT_EQ(t >= 8 ? 1u : 0u, tfdxt::Bc7SubsetOf(2, 13, t)) << t;
        EXPECT_EQ(t < 8 ? 0u : t < 12 ? 1u : 2u, tfdxt::Bc7SubsetOf(3, 8, t)) << t;
    }
    EXPECT_TRUE(tfdxt::Bc7IsAnchor(2, 17, 2));
    EXPECT_TRUE(tfdxt::Bc7IsAnchor(3, 0, 3));
    EXPECT_TRUE(tfdxt::Bc7IsAnchor(3, 0, 15));
}

TEST(Bc7Decode, ModeSixInterpolatesWithPBits)
{
    // Mode 6: red 16|1 → 33 and 112|0 → 224; green 0 and 127|1 = 255; blue 64 both; alpha 127 both.
    BptcBits b;
    b.Put(1u << 6, 7).Put(16, 7).Put(112, 7).Put(0, 7).Put(127, 7).Put(32, 7).Put(32, 7).Put(127, 7).Put(127, 7);
    b.Put(1, 1).Put(0, 1);
    const unsigned index[16] = {0, 15, 8, 3, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14};
    for (unsigned t = 0; t < 16; ++t)
        b.Put(index[t], t == 0 ? 3 : 4);
    ASSERT_EQ(128u, b.m_uPos);
    const std::vector<uint8_t> rgba = BptcDecode7(b);
    const int weights[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};
    for (unsigned t = 0; t < 16; ++t)
    {
        const int w = weights[index[t]];
        EXPECT_EQ(BptcMix(33, 224, w), rgba[t * 4]) << t;
        // Green: 0 with p-bit 1 is 1; 127 with p-bit 0 is 254.
        EXPECT_EQ(BptcMix(1, 254, w), rgba[t * 4 + 1]) << t;
        EXPECT_EQ(BptcMix(65, 64, w), rgba[t * 4 + 2]) << t;
        EXPECT_EQ(BptcMix(255, 254, w), rgba[t * 4 + 3]) << t;
    }
    EXPECT_EQ(33, rgba[0]);
    EXPECT_EQ(224, rgba[4]);
    EXPECT_EQ(134, rgba[8]); // (30 × 33 + 34 × 224 + 32) >> 6
}

TEST(Bc7Decode, ModeFourRotatesAndSwapsIndexSets)
{
    // One subset; colour 5 bits (expanded), alpha 6 bits; 2-bit and 3-bit index sets.
    struct Case
    {
        unsigned m_uRotation, m_uSelector;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{3, 1}})
    {
        BptcBits b;
        b.Put(1u << 4, 5).Put(c.m_uRotation, 2).Put(c.m_uSelector, 1);
        b.Put(0, 5).Put(31, 5); // red 0 → 255
        b.Put(8, 5).Put(8, 5);  // green 66
        b.Put(31, 5).Put(0, 5); // blue 255 → 0
        b.Put(0, 6).Put(63, 6); // alpha 0 → 255
        for (unsigned t = 0; t < 16; ++t)
            b.Put(t == 0 ? 1 : 3, t == 0 ? 1 : 2); // 2-bit set: 1 at texel 0, else 3
        for (unsigned t = 0; t < 16; ++t)
            b.Put(t == 0 ? 2 : 5, t == 0 ? 2 : 3); // 3-bit set: 2 at texel 0, else 5
        ASSERT_EQ(128u, b.m_uPos);
        const std::vector<uint8_t> rgba = BptcDecode7(b);
        for (unsigned t : {0u, 9u})
        {
            const int w2 = t == 0 ? 21 : 64, w3 = t == 0 ? 18 : 46;
            const int cw = c.m_uSelector ? w3 : w2, aw = c.m_uSelector ? w2 : w3;
            int v[4] = {BptcMix(0, 255, cw), BptcMix(66, 66, cw), BptcMix(255, 0, cw), BptcMix(0, 255, aw)};
            if (c.m_uRotation)
                std::swap(v[3], v[c.m_uRotation - 1]);
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_EQ(v[ch], rgba[t * 4 + ch]) << "rotation " << c.m_uRotation << " texel " << t << " ch " << ch;
        }
    }
}

TEST(Bc7Decode, SubsetModesUseTheirPartitions)
{
    // Mode 1, partition 13 (rows 2-3 in subset 1): 6-bit endpoints plus one shared p-bit per subset.
    BptcBits one;
    one.Put(1u << 1, 2).Put(13, 6);
    const unsigned ends[3][4] = {{10, 20, 30, 40}, {0, 0, 63, 63}, {5, 5, 5, 5}}; // r, g, b per s0e0 s0e1 s1e0 s1e1
    for (const auto& ch : ends)
        for (unsigned v : ch)
            one.Put(v, 6);
    one.Put(1, 1).Put(0, 1);
    for (unsigned t = 0; t < 16; ++t)
        one.Put(t < 8 ? 0 : 7, (t == 0 || t == 15) ? 2 : 3); // anchors 0 and 15
    ASSERT_EQ(128u, one.m_uPos);
    std::vector<uint8_t> rgba = BptcDecode7(one);
    auto e7 = [](unsigned v, unsigned p) {
        const int x = (int)((v << 1) | p);
        return (x << 1) | (x >> 6);
    };
    EXPECT_EQ(e7(10, 1), rgba[0]);         // subset 0, index 0: red endpoint 0
    EXPECT_EQ(e7(40, 0), rgba[9 * 4]);     // subset 1, index 7: red endpoint 1
    EXPECT_EQ(e7(63, 0), rgba[9 * 4 + 1]); // green of subset 1's second endpoint
    EXPECT_EQ(255, rgba[9 * 4 + 3]);

    // Mode 0, partition 8 (rows 0-1, 2, 3): 4-bit endpoints, a p-bit each; every texel at index 0.
    BptcBits zero;
    zero.Put(1, 1).Put(8, 4);
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned s = 0; s < 3; ++s)
            zero.Put(s * 5 + c, 4).Put(15, 4);
    for (unsigned k = 0; k < 6; ++k)
        zero.Put(k & 1, 1);
    for (unsigned t = 0; t < 16; ++t)
        zero.Put(0, tfdxt::Bc7IsAnchor(3, 8, t) ? 2 : 3);
    ASSERT_EQ(128u, zero.m_uPos);
    rgba = BptcDecode7(zero);
    for (unsigned t : {0u, 9u, 14u})
    {
        const unsigned s = t < 8 ? 0 : t < 12 ? 1 : 2;
        const int x = (int)(((s * 5) << 1) | 0); // endpoint 0 of each subset has p-bit 0
        EXPECT_EQ((x << 3) | (x >> 2), rgba[t * 4]) << t;
    }

    // No mode bit in the first byte: transparent black.
    BptcBits reserved;
    reserved.Put(0, 8).Put(0xFFFF, 16);
    rgba = BptcDecode7(reserved);
    EXPECT_EQ(std::vector<uint8_t>(64, 0), rgba);
}

TEST(Bc7Encode, RoundTripsStayClose)
{
    struct Case
    {
        const char* m_pName;
        int (*m_Texel)(unsigned t, unsigned c);
        int m_iMaxError;
    };
    const Case cases[] = {
        // One p-bit serves all four channels of an endpoint: a flat block is exact when its
        // channels share their parity, one off otherwise.
        {"flat even", [](unsigned, unsigned c) { return (int)(36 + c * 52); }, 0},
        {"flat mixed parity", [](unsigned, unsigned c) { return (int)(37 + c * 51); }, 1},
        {"ramp", [](unsigned t, unsigned c) { return (int)(t * 16 + c); }, 4},
        {"diagonal", [](unsigned t, unsigned c) { return c == 3 ? 255 : (int)((t & 3) * 60 + (t >> 2) * 5); }, 8},
        {"opposed", [](unsigned t, unsigned c) { return c == 0   ? (int)(t * 17)
                                                        : c == 1 ? 255 - (int)(t * 17)
                                                                 : 128; },
         4},
    };
    for (const Case& c : cases)
    {
        uint8_t src[64], block[16], back[64], again[16];
        for (unsigned t = 0; t < 16; ++t)
            for (unsigned ch = 0; ch < 4; ++ch)
                src[t * 4 + ch] = (uint8_t)c.m_Texel(t, ch);
        tfdxt::EncodeBC7(src, block);
        EXPECT_EQ(0x40, block[0] & 0x7F) << c.m_pName; // mode 6
        tfdxt::DecodeBC7(block, back);
        int worst = 0;
        for (int i = 0; i < 64; ++i)
            worst = std::max(worst, std::abs(back[i] - src[i]));
        EXPECT_LE(worst, c.m_iMaxError) << c.m_pName;
        tfdxt::EncodeBC7(src, again);
        EXPECT_EQ(0, std::memcmp(block, again, 16)) << c.m_pName;
    }
}

TEST(Bc4Encode, SingleChannelRoundTrips)
{
    // Red 0, 16, ..., 240 and green 255 - red: eight levels 240 / 7 apart.
    ScratchImage img = MakeRgba(4, 4, [](size_t x, size_t y, int c) {
        const int r = (int)(y * 4 + x) * 16;
        return c == 0 ? r : c == 1 ? 255 - r : 9;
    });
    for (const uint32_t format : {80u, 83u})
    {
        tfDirectXTexResetCounters();
        ScratchImage packed, back;
        ASSERT_EQ(S_OK, Compress(img.GetImages(), 1, img.GetMetadata(), (DXGI_FORMAT)format, TEX_COMPRESS_DEFAULT, 1.0f,
                                 packed));
        EXPECT_EQ(1u, tfDirectXTexGetCounter(format == 80 ? "bc4-encode" : "bc5-encode"));
        ASSERT_EQ(S_OK, Decompress(packed.GetImages(), 1, packed.GetMetadata(), (DXGI_FORMAT)28, back));
        for (size_t t = 0; t < 16; ++t)
        {
            const uint32_t src = TexelAt(*img.GetImages(), t & 3, t >> 2);
            const uint32_t got = TexelAt(*back.GetImages(), t & 3, t >> 2);
            EXPECT_NEAR((int)(src & 0xFF), (int)(got & 0xFF), 18) << format << " texel " << t;
            if (format == 83)
                EXPECT_NEAR((int)((src >> 8) & 0xFF), (int)((got >> 8) & 0xFF), 18) << t;
            else
                EXPECT_EQ(0u, (got >> 8) & 0xFF);
            EXPECT_EQ(0xFFu, got >> 24);
        }
        // The two ends are stored exactly.
        EXPECT_EQ(0u, TexelAt(*back.GetImages(), 0, 0) & 0xFF);
        EXPECT_EQ(240u, TexelAt(*back.GetImages(), 3, 3) & 0xFF);
    }
}

TEST(Bc7Encode, ImagesCompressAndDecompress)
{
    // 10x6: partial blocks on both edges.
    ScratchImage img =
        MakeRgba(10, 6, [](size_t x, size_t y, int c) { return c == 3 ? 200 : (int)(x * 20 + y * 7 + c); });
    tfDirectXTexResetCounters();
    ScratchImage packed, back;
    ASSERT_EQ(S_OK,
              Compress(img.GetImages(), 1, img.GetMetadata(), (DXGI_FORMAT)98, TEX_COMPRESS_DEFAULT, 1.0f, packed));
    EXPECT_EQ(6u, tfDirectXTexGetCounter("bc7-encode"));
    ASSERT_EQ(S_OK, Decompress(packed.GetImages(), 1, packed.GetMetadata(), DXGI_FORMAT_UNKNOWN, back));
    EXPECT_EQ((DXGI_FORMAT)28, back.GetMetadata().format);
    EXPECT_EQ(6u, tfDirectXTexGetCounter("bc7-decode"));
    for (size_t y = 0; y < 6; ++y)
        for (size_t x = 0; x < 10; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR((int)((TexelAt(*img.GetImages(), x, y) >> (8 * c)) & 0xFF),
                            (int)((TexelAt(*back.GetImages(), x, y) >> (8 * c)) & 0xFF), 6)
                    << x << "," << y;
}

TEST(Bc6Layouts, EveryFieldBitOnce)
{
    std::string problem;
    EXPECT_TRUE(tfdxt::Bc6LayoutsAreWhole(problem)) << problem;
}

TEST(Bc6Decode, PlainEndpointsUnquantizeAndInterpolate)
{
    // Mode 11 (bits 1, 1, 0, 0, 0), 10-bit endpoints in order r0 g0 b0 r1 g1 b1, 4-bit indices.
    BptcBits b;
    b.Put(0x03, 5).Put(0, 10).Put(512, 10).Put(1023, 10).Put(1023, 10).Put(512, 10).Put(0, 10);
    const unsigned index[16] = {0, 15, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (unsigned t = 0; t < 16; ++t)
        b.Put(index[t], t == 0 ? 3 : 4);
    ASSERT_EQ(128u, b.m_uPos);
    uint16_t halves[48];
    tfdxt::DecodeBC6H(b.m_aBytes, halves, false);
    // Red: 0 → 0 and 1023 → 0xFFFF; scaled by 31/64: 0 and 0x7BFF (65504).
    EXPECT_EQ(0u, halves[0]);
    EXPECT_EQ(0x7BFFu, halves[3]);
    // Index 8 (weight 34): (34 × 65535 + 32) >> 6 = 34815, × 31 >> 6 = 16863.
    EXPECT_EQ(16863u, halves[6]);
    // Green 512 both ends: ((512 << 16) + 0x8000) >> 10 = 32800, × 31 >> 6 = 15887.
    EXPECT_EQ(15887u, halves[1]);
    EXPECT_EQ(15887u, halves[4]);
    EXPECT_EQ(0x7BFFu, halves[2]); // blue 1023 → 0 at index 0
    EXPECT_EQ(0u, halves[5]);
    EXPECT_FLOAT_EQ(65504.f, tfdxt::HalfToFloat(halves[3]));

    // Signed: red 0x3FF is -1: ((1 << 15) + 0x4000) >> 9 = 96, × 31 >> 5 = 93, negative.
    BptcBits s;
    s.Put(0x03, 5).Put(0x3FF, 10).Put(0, 10).Put(0, 10).Put(0x3FF, 10).Put(0, 10).Put(0, 10);
    tfdxt::DecodeBC6H(s.m_aBytes, halves, true);
    EXPECT_EQ(0x8000u | 93u, halves[0]);
    EXPECT_EQ(0u, halves[1]);

    // A reserved mode (bits 1, 1, 0, 0, 1) is black.
    BptcBits reserved;
    reserved.Put(0x13, 5).Put(0xFFFFF, 20);
    tfdxt::DecodeBC6H(reserved.m_aBytes, halves, false);
    for (uint16_t h : halves)
        EXPECT_EQ(0u, h);
}

TEST(Bc6Decode, DeltaEndpointsMatchTheirPlainForm)
{
    // Mode 1 stores red 100 and deltas -4, +7, -100 (wrapping); partition 13 puts rows 2-3 in
    // the second region. Each texel equals the mode-11 block of the same absolute endpoints.
    int fields[13] = {};
    const int base[3] = {100, 600, 1000};
    const int deltas[3][3] = {{-4, 5, -16}, {7, -2, 3}, {15, 0, -1}};
    for (int c = 0; c < 3; ++c)
    {
        fields[c] = base[c];
        for (int e = 1; e < 4; ++e)
            fields[e * 3 + c] = deltas[e - 1][c] & 31;
    }
    fields[12] = 13;
    // 3-bit indices whose weights (0, 9, 55, 64) the 4-bit set has too (0, 2, 13, 15); the
    // anchors (texels 0 and 15) hold at most 3.
    const uint8_t picks[4] = {0, 1, 6, 7};
    const unsigned twins[8] = {0, 2, 0, 0, 0, 0, 13, 15};
    uint8_t indices[16];
    for (unsigned t = 0; t < 16; ++t)
        indices[t] = t == 15 ? 1 : picks[t % 4];
    uint8_t block[16];
    tfdxt::PackBC6H(0, fields, indices, block);
    uint16_t halves[48];
    tfdxt::DecodeBC6H(block, halves, false);
    for (unsigned t = 0; t < 16; ++t)
        for (int c = 0; c < 3; ++c)
        {
            const int region = t >= 8 ? 1 : 0;
            int a = (base[c] + (region ? deltas[1][c] : 0)) & 1023;
            int b = (base[c] + deltas[region ? 2 : 0][c]) & 1023;
            // The same endpoints stored plainly; texel 0 of that block takes the weight, with
            // the endpoints swapped when the 4-bit index would need its top bit.
            unsigned idx4 = twins[indices[t]];
            if (idx4 >= 8)
                std::swap(a, b), idx4 = 15 - idx4;
            BptcBits plain;
            plain.Put(0x03, 5).Put(c == 0 ? a : 0, 10).Put(c == 1 ? a : 0, 10).Put(c == 2 ? a : 0, 10);
            plain.Put(c == 0 ? b : 0, 10).Put(c == 1 ? b : 0, 10).Put(c == 2 ? b : 0, 10);
            plain.Put(idx4, 3);
            uint16_t reference[48];
            tfdxt::DecodeBC6H(plain.m_aBytes, reference, false);
            EXPECT_EQ(reference[c], halves[t * 3 + c]) << "texel " << t << " channel " << c;
        }
}

TEST(Bc6Decode, ImagesBecomeHalfFloats)
{
    ScratchImage src;
    ASSERT_EQ(S_OK, src.Initialize2D((DXGI_FORMAT)95, 4, 4, 1, 1));
    BptcBits b;
    b.Put(0x03, 5).Put(1023, 10).Put(0, 10).Put(0, 10).Put(1023, 10).Put(0, 10).Put(0, 10);
    std::memcpy(src.GetPixels(), b.m_aBytes, 16);
    tfDirectXTexResetCounters();
    ScratchImage out;
    ASSERT_EQ(S_OK, Decompress(src.GetImages(), 1, src.GetMetadata(), DXGI_FORMAT_UNKNOWN, out));
    EXPECT_EQ((DXGI_FORMAT)10, out.GetMetadata().format);
    EXPECT_EQ(1u, tfDirectXTexGetCounter("bc6h-decode"));
    uint16_t h[4];
    std::memcpy(h, out.GetImages()->pixels, 8);
    EXPECT_EQ(0x7BFFu, h[0]);
    EXPECT_EQ(0u, h[1]);
    EXPECT_EQ(0x3C00u, h[3]); // alpha 1

    // No encoder for these blocks: refused.
    ScratchImage packed;
    ScratchImage rgba = MakeRgba(4, 4, [](size_t, size_t, int) { return 10; });
    for (const uint32_t format : {95u, 96u})
        EXPECT_EQ((HRESULT)0x80004001, Compress(rgba.GetImages(), 1, rgba.GetMetadata(), (DXGI_FORMAT)format,
                                                TEX_COMPRESS_DEFAULT, 1.0f, packed));
}

TEST(HalfFloats, ConvertBothWays)
{
    const std::pair<float, uint16_t> cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.f, 0x7BFF},
        {65520.f, 0x7C00},
        {std::ldexp(1.f, -24), 1},
        {std::ldexp(1.f, -25), 0},
        {std::ldexp(3.f, -25), 2},
        {0.333251953125f, 0x3555},
    };
    for (const auto& [f, h] : cases)
        EXPECT_EQ(h, tfdxt::FloatToHalf(f)) << f;
    for (uint16_t h : {(uint16_t)0x3C00, (uint16_t)0x0001, (uint16_t)0x7BFF, (uint16_t)0xB800, (uint16_t)0x3555})
        EXPECT_EQ(h, tfdxt::FloatToHalf(tfdxt::HalfToFloat(h))) << h;
    EXPECT_TRUE(std::isinf(tfdxt::HalfToFloat(0x7C00)));
}

TEST(BptcDecode, ArbitraryBitsStayInsideTheBlock)
{
    // Every mode byte, the rest from a fixed sequence: decoding reads 16 bytes and writes
    // 16 texels, whatever the bits say (the sanitizer build checks the bounds).
    uint32_t state = 12345u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return (uint8_t)(state >> 24);
    };
    uint8_t block[16], rgba[64];
    uint16_t halves[48];
    for (unsigned first = 0; first < 256; ++first)
        for (int round = 0; round < 4; ++round)
        {
            block[0] = (uint8_t)first;
            for (int i = 1; i < 16; ++i)
                block[i] = next();
            tfdxt::DecodeBC7(block, rgba);
            tfdxt::DecodeBC6H(block, halves, false);
            for (uint16_t h : halves)
                EXPECT_LE(h, 0x7BFFu); // unsigned blocks never make a sign, infinity or NaN
            tfdxt::DecodeBC6H(block, halves, true);
            for (uint16_t h : halves)
                EXPECT_LE(h & 0x7FFFu, 0x7BFFu);
        }
}

TEST(BlockEncode, LargeImagesEqualTheirBlocksEncodedOneByOne)
{
    // 512x256 with ragged texels: large enough to be shared between two threads where the
    // machine has them; every block must be the one the single-block encoder makes.
    ScratchImage img = MakeRgba(512, 256, [](size_t x, size_t y, int c) {
        return (int)((x * 7 + y * 13 + (size_t)c * 50 + ((x * y) >> 3)) & 0xFF);
    });
    ScratchImage packed;
    ASSERT_EQ(S_OK,
              Compress(img.GetImages(), 1, img.GetMetadata(), (DXGI_FORMAT)77, TEX_COMPRESS_DEFAULT, 1.0f, packed));
    const Image& src = *img.GetImages();
    const Image& out = *packed.GetImages();
    uint8_t block[64], expected[16];
    size_t differing = 0;
    for (size_t by = 0; by < 64; ++by)
        for (size_t bx = 0; bx < 128; ++bx)
        {
            for (int r = 0; r < 4; ++r)
                std::memcpy(block + r * 16, src.pixels + (by * 4 + r) * src.rowPitch + bx * 16, 16);
            tfdxt::EncodeBC3(block, expected);
            differing += std::memcmp(expected, out.pixels + by * out.rowPitch + bx * 16, 16) != 0;
        }
    EXPECT_EQ(0u, differing);
}
