// The BPTC block formats: BC7 decoding (all eight modes) and encoding (one mode), BC6H
// decoding (all fourteen modes, signed and unsigned). Blocks are 128 bits read from bit 0
// of byte 0 upwards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tfDxtInternal.h"

namespace
{
// Subset of texel i in a two-subset partition: bit i of the mask.
const uint16_t kPart2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};
// Texel of subset 1 whose index is stored one bit short, by partition. Partition 17 has mask
// 0x008E, with bits 1, 2, 3 and 7 set, and its anchor is texel 2. An entry that disagrees with the
// format shifts every later index in the block.
const uint8_t kAnchor2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8,
    8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2, 8,  2, 2,
    2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2, 15,
};
// Subset of each texel, two bits per texel, texel 0 in the lowest bits.
const uint32_t kPart3[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254,
};
// Short-index texel of subset 1 in a three-subset partition; the table after it serves subset 2.
// In partition 0 these are texels 3 and 15.
const uint8_t kAnchor3a[64] = {
    3, 3,  15, 15, 8, 3,  15, 15, 8,  8, 6,  6, 6,  5,  3,  3,  3, 3,  8, 15, 3, 3, 6, 10, 5, 8,  8, 6,  8,  5,  15, 15,
    8, 15, 3,  5,  6, 10, 8,  15, 15, 3, 15, 5, 15, 15, 15, 15, 3, 15, 5, 5,  5, 8, 5, 10, 5, 10, 8, 13, 15, 12, 3,  3,
};
const uint8_t kAnchor3b[64] = {
    15, 8, 8, 3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
    15, 8, 3, 15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
    3,  6, 6, 8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

// Weights are in 64ths and each table is symmetric: entries i and last - i add up to 64. EncodeBC7
// depends on this when it swaps endpoints and mirrors the indices.
const int kWeights2[4] = {0, 21, 43, 64};
const int kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
const int kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Any width other than 2 or 3 gets the 16-entry table, so callers must pass only 2, 3 or 4.
const int* WeightsFor(unsigned bits) { return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4; }

// Adding 32 rounds to nearest: a = 0, b = 255, w = 21 gives 5387 >> 6 = 84. Weights 0 and 64
// return a and b exactly. Signed BC6H passes negative values, which need an arithmetic right
// shift.
int Interpolate(int a, int b, int w) { return ((64 - w) * a + w * b + 32) >> 6; }

struct BitReader
{
    const uint8_t* m_pData;
    unsigned m_uPos = 0;
    // The first bit read becomes bit 0 of the result. A width of 0 returns 0 without moving, which
    // lets DecodeBC7 read fields that a mode lacks. Reading stops at bit 128, and the bits not
    // read stay 0. Position 10, for example, is bit 2 of byte 1.
    unsigned Get(unsigned n)
    {
        unsigned v = 0;
        for (unsigned i = 0; i < n && m_uPos < 128; ++i, ++m_uPos)
            v |= ((m_pData[m_uPos >> 3] >> (m_uPos & 7)) & 1u) << i;
        return v;
    }
};

// Counterpart of BitReader with the same bit order. It only sets bits and never clears them, so
// the 16 bytes must be zeroed before the first Put.
struct BitWriter
{
    uint8_t* m_pData;
    unsigned m_uPos = 0;
    // Bits of v from n upwards are dropped without notice, so a value too wide for its field loses
    // its top.
    void Put(unsigned v, unsigned n)
    {
        for (unsigned i = 0; i < n && m_uPos < 128; ++i, ++m_uPos)
            if ((v >> i) & 1u)
                m_pData[m_uPos >> 3] |= (uint8_t)(1u << (m_uPos & 7));
    }
};

// Does no range check: partition must be below 64 and texel below 16. With one subset every texel
// belongs to subset 0 and the partition is ignored.
unsigned SubsetOf(unsigned subsets, unsigned partition, unsigned texel)
{
    if (subsets == 2)
        return (kPart2[partition] >> texel) & 1u;
    if (subsets == 3)
        return (kPart3[partition] >> (2 * texel)) & 3u;
    return 0;
}

// An anchor's index omits its top bit, which is taken as 0. Readers and writers must agree on the
// anchors, since each one shortens the stream by a bit.
bool IsAnchor(unsigned subsets, unsigned partition, unsigned texel)
{
    // Texel 0 anchors subset 0 in every layout, so the tables list only the anchors of the other
    // subsets.
    if (texel == 0)
        return true;
    if (subsets == 2)
        return texel == kAnchor2[partition];
    if (subsets == 3)
        return texel == kAnchor3a[partition] || texel == kAnchor3b[partition];
    return false;
}

// ---- BC7 ----

struct Bc7Mode
{
    // All but the subset count are widths in bits, and 0 means that the mode has no such field.
    // Colour and alpha widths are per endpoint and channel, without the p-bit.
    uint8_t m_uSubsets, m_uPartitionBits, m_uRotationBits, m_uSelectorBits, m_uColourBits, m_uAlphaBits;
    // The first two are flags: one p-bit for each endpoint, or one shared by both endpoints of a
    // subset. A nonzero second index width means that colour and alpha have separate weights.
    uint8_t m_uEndpointP, m_uSharedP, m_uIndexBits, m_uIndex2Bits;
};
// Rows are in mode order, and each accounts for exactly 128 bits. Mode 6, for instance, has 7 mode
// bits, 8 * 7 endpoint bits, 2 p-bits and 16 * 4 - 1 index bits: 7 + 56 + 2 + 63.
const Bc7Mode kBc7Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Moves the value to the top of the byte and repeats its high bits below, so the full range is
// reached: 5-bit 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132. An 8-bit value is unchanged.
int Expand(int v, int bits)
{
    v <<= 8 - bits;
    return v | (v >> bits);
}

// ---- BC6H ----

struct Bc6Mode
{
    uint8_t m_uCode;     // mode bits as read, 2 or 5 of them
    bool m_bTransformed; // endpoints after the first are deltas
    uint8_t m_uRegions;  // 1 or 2
    // Width of the first endpoint, and of the others too when they are not deltas. Delta sums wrap
    // at this width.
    uint8_t m_uEndpointBits;
    // Widths for red, green and blue in turn; one channel may have a bit more than the other two.
    uint8_t m_aDeltaBits[3];
    const char* m_pLayout; // fields after the mode bits, in stream order
};
// Fields r0 g0 b0 (first endpoint), r1 g1 b1, r2 g2 b2, r3 g3 b3, d (partition). "x:a-b"
// reads bits a to b of field x in that order (b < a reads them downwards).
const Bc6Mode kBc6Modes[14] = {
    {0x00,
     true,
     2,
     10,
     {5, 5, 5},
     "g2:4 b2:4 b3:4 r0:0-9 g0:0-9 b0:0-9 r1:0-4 g3:4 g2:0-3 g1:0-4 b3:0 g3:0-3 b1:0-4 b3:1 b2:0-3 r2:0-4 b3:2 "
     "r3:0-4 b3:3 d:0-4"},
    {0x01,
     true,
     2,
     7,
     {6, 6, 6},
     "g2:5 g3:4 g3:5 r0:0-6 b3:0 b3:1 b2:4 g0:0-6 b2:5 b3:2 g2:4 b0:0-6 b3:3 b3:5 b3:4 r1:0-5 g2:0-3 g1:0-5 "
     "g3:0-3 b1:0-5 b2:0-3 r2:0-5 r3:0-5 d:0-4"},
    {0x02,
     true,
     2,
     11,
     {5, 4, 4},
     "r0:0-9 g0:0-9 b0:0-9 r1:0-4 r0:10 g2:0-3 g1:0-3 g0:10 b3:0 g3:0-3 b1:0-3 b0:10 b3:1 b2:0-3 r2:0-4 b3:2 "
     "r3:0-4 b3:3 d:0-4"},
    {0x06,
     true,
     2,
     11,
     {4, 5, 4},
     "r0:0-9 g0:0-9 b0:0-9 r1:0-3 r0:10 g3:4 g2:0-3 g1:0-4 g0:10 g3:0-3 b1:0-3 b0:10 b3:1 b2:0-3 r2:0-3 b3:0 "
     "b3:2 r3:0-3 g2:4 b3:3 d:0-4"},
    {0x0A,
     true,
     2,
     11,
     {4, 4, 5},
     "r0:0-9 g0:0-9 b0:0-9 r1:0-3 r0:10 b2:4 g2:0-3 g1:0-3 g0:10 b3:0 g3:0-3 b1:0-4 b0:10 b2:0-3 r2:0-3 b3:1 "
     "b3:2 r3:0-3 b3:4 b3:3 d:0-4"},
    {0x0E,
     true,
     2,
     9,
     {5, 5, 5},
     "r0:0-8 b2:4 g0:0-8 g2:4 b0:0-8 b3:4 r1:0-4 g3:4 g2:0-3 g1:0-4 b3:0 g3:0-3 b1:0-4 b3:1 b2:0-3 r2:0-4 b3:2 "
     "r3:0-4 b3:3 d:0-4"},
    {0x12,
     true,
     2,
     8,
     {6, 5, 5},
     "r0:0-7 g3:4 b2:4 g0:0-7 b3:2 g2:4 b0:0-7 b3:3 b3:4 r1:0-5 g2:0-3 g1:0-4 b3:0 g3:0-3 b1:0-4 b3:1 b2:0-3 "
     "r2:0-5 r3:0-5 d:0-4"},
    {0x16,
     true,
     2,
     8,
     {5, 6, 5},
     "r0:0-7 b3:0 b2:4 g0:0-7 g2:5 g2:4 b0:0-7 g3:5 b3:4 r1:0-4 g3:4 g2:0-3 g1:0-5 g3:0-3 b1:0-4 b3:1 b2:0-3 "
     "r2:0-4 b3:2 r3:0-4 b3:3 d:0-4"},
    {0x1A,
     true,
     2,
     8,
     {5, 5, 6},
     "r0:0-7 b3:1 b2:4 g0:0-7 b2:5 g2:4 b0:0-7 b3:5 b3:4 r1:0-4 g3:4 g2:0-3 g1:0-4 b3:0 g3:0-3 b1:0-5 b2:0-3 "
     "r2:0-4 b3:2 r3:0-4 b3:3 d:0-4"},
    {0x1E,
     false,
     2,
     6,
     {6, 6, 6},
     "r0:0-5 g3:4 b3:0 b3:1 b2:4 g0:0-5 g2:5 b2:5 b3:2 g2:4 b0:0-5 g3:5 b3:3 b3:5 b3:4 r1:0-5 g2:0-3 g1:0-5 "
     "g3:0-3 b1:0-5 b2:0-3 r2:0-5 r3:0-5 d:0-4"},
    {0x03, false, 1, 10, {10, 10, 10}, "r0:0-9 g0:0-9 b0:0-9 r1:0-9 g1:0-9 b1:0-9"},
    {0x07, true, 1, 11, {9, 9, 9}, "r0:0-9 g0:0-9 b0:0-9 r1:0-8 r0:10 g1:0-8 g0:10 b1:0-8 b0:10"},
    {0x0B, true, 1, 12, {8, 8, 8}, "r0:0-9 g0:0-9 b0:0-9 r1:0-7 r0:11-10 g1:0-7 g0:11-10 b1:0-7 b0:11-10"},
    {0x0F, true, 1, 16, {4, 4, 4}, "r0:0-9 g0:0-9 b0:0-9 r1:0-3 r0:15-10 g1:0-3 g0:15-10 b1:0-3 b0:15-10"},
};

// One bit of a field, in stream order.
struct Bc6Bit
{
    // Fields 0 to 11 are endpoint * 3 + channel and 12 is the partition; the second member is the
    // bit's place within that field.
    uint8_t m_uField, m_uBit;
};

// Parses all the layout strings on the first call and keeps the result for the life of the
// program, so the returned reference stays valid. The mode is a row index below 14, not the code
// stored in a block.
const std::vector<Bc6Bit>& Bc6Layout(unsigned mode)
{
    static const std::vector<std::vector<Bc6Bit>> s_Layouts = [] {
        std::vector<std::vector<Bc6Bit>> all(14);
        for (unsigned m = 0; m < 14; ++m)
        {
            const char* p = kBc6Modes[m].m_pLayout;
            while (*p)
            {
                while (*p == ' ')
                    ++p;
                if (!*p)
                    break;
                unsigned field = 12;
                if (*p != 'd')
                {
                    const unsigned channel = *p == 'r' ? 0 : *p == 'g' ? 1 : 2;
                    // For example, "g2" becomes 2 * 3 + 1 = 7.
                    field = (unsigned)(p[1] - '0') * 3 + channel;
                    p += 2;
                }
                else
                    ++p;
                ++p; // ':'
                // strtoul also moves p to the first character after the number, which is how the
                // parser advances.
                const unsigned from = (unsigned)std::strtoul(p, const_cast<char**>(&p), 10);
                unsigned to = from;
                if (*p == '-')
                {
                    ++p;
                    to = (unsigned)std::strtoul(p, const_cast<char**>(&p), 10);
                }
                // The end test follows the push, so a single bit is stored once and a downward
                // range stops before b could wrap below 0. "15-10" yields 15, 14, 13, 12, 11, 10.
                for (unsigned b = from;; b = from <= to ? b + 1 : b - 1)
                {
                    all[m].push_back({(uint8_t)field, (uint8_t)b});
                    if (b == to)
                        break;
                }
            }
        }
        return all;
    }();
    return s_Layouts[mode];
}

// Drops the bits above the width, then flips and subtracts the sign bit. With 5 bits, 31 becomes
// 15 - 16 = -1 and 15 stays 15. The width must be at least 1.
int SignExtend(int v, unsigned bits)
{
    const int sign = 1 << (bits - 1);
    v &= (1 << bits) - 1;
    return (v ^ sign) - sign;
}

// Spreads an endpoint over 16 bits, 0 to 0xFFFF unsigned or -0x7FFF to 0x7FFF signed, before
// interpolation. Signed input must already be sign-extended; 16-bit endpoints pass through
// unchanged.
int Unquantize(int v, unsigned bits, bool isSigned)
{
    if (!isSigned)
    {
        if (bits >= 15 || v == 0)
            return v;
        // The top code is mapped by hand because the formula falls short of 0xFFFF. In between,
        // 10-bit 512 gives 32800.
        if (v == (1 << bits) - 1)
            return 0xFFFF;
        return ((v << 16) + 0x8000) >> bits;
    }
    if (bits >= 16)
        return v;
    // Scaling the magnitude keeps positive and negative values symmetric. With 10 bits, both -511
    // and -512 become -0x7FFF.
    const bool negative = v < 0;
    int a = negative ? -v : v;
    if (a == 0)
        a = 0;
    else if (a >= (1 << (bits - 1)) - 1)
        a = 0x7FFF;
    else
        a = ((a << 15) + 0x4000) >> (bits - 1);
    return negative ? -a : a;
}

// The interpolated value scaled to the bits of a half float.
uint16_t FinishToHalf(int v, bool isSigned)
{
    // The factor 31/64 takes 0xFFFF to 0x7BFF, the largest finite half. The signed branches use
    // 31/32 because their range is half as wide, so 0x7FFF also ends at 0x7BFF.
    if (!isSigned)
        return (uint16_t)((v * 31) >> 6);
    // A half stores sign and magnitude, so the positive value is scaled and the sign bit is added
    // afterwards.
    if (v < 0)
        return (uint16_t)(0x8000 | (((-v) * 31) >> 5));
    return (uint16_t)((v * 31) >> 5);
}
} // namespace

namespace tfdxt
{
// Reads the fields strictly in stream order, completes the endpoints to 8 bits, then blends each
// texel from its subset's pair. The order of the Get calls is the format itself; moving one
// misreads everything after it.
void DecodeBC7(const uint8_t in[16], uint8_t rgba[64])
{
    unsigned mode = 0;
    // The mode is the number of zero bits before the first one bit: a low byte of 0x40 means mode
    // 6.
    while (mode < 8 && !((in[0] >> mode) & 1u))
        ++mode;
    if (mode == 8)
    {
        // No mode bit: a reserved block decodes to transparent black.
        std::memset(rgba, 0, 64);
        return;
    }
    const Bc7Mode& m = kBc7Modes[mode];
    // Starts just past the one bit that ended the mode prefix.
    BitReader r{in, mode + 1};
    const unsigned partition = r.Get(m.m_uPartitionBits);
    const unsigned rotation = r.Get(m.m_uRotationBits);
    const unsigned selector = r.Get(m.m_uSelectorBits);
    int ep[3][2][4] = {};
    // The channel is the outer loop because the block stores all reds of every endpoint first,
    // then the greens, then the blues.
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned s = 0; s < m.m_uSubsets; ++s)
            for (unsigned e = 0; e < 2; ++e)
                ep[s][e][c] = (int)r.Get(m.m_uColourBits);
    if (m.m_uAlphaBits)
        for (unsigned s = 0; s < m.m_uSubsets; ++s)
            for (unsigned e = 0; e < 2; ++e)
                ep[s][e][3] = (int)r.Get(m.m_uAlphaBits);
    const unsigned channels = m.m_uAlphaBits ? 4 : 3;
    unsigned pbits[3][2] = {};
    if (m.m_uEndpointP)
        for (unsigned s = 0; s < m.m_uSubsets; ++s)
            for (unsigned e = 0; e < 2; ++e)
                pbits[s][e] = r.Get(1);
    if (m.m_uSharedP)
        for (unsigned s = 0; s < m.m_uSubsets; ++s)
            pbits[s][0] = pbits[s][1] = r.Get(1);
    const bool hasP = m.m_uEndpointP || m.m_uSharedP;
    for (unsigned s = 0; s < m.m_uSubsets; ++s)
        for (unsigned e = 0; e < 2; ++e)
        {
            for (unsigned c = 0; c < channels; ++c)
            {
                // The p-bit becomes the lowest bit of every channel, alpha included, so it widens
                // the value by one before expansion. In mode 6, 127 with p-bit 1 becomes 255.
                const int bits = (c < 3 ? m.m_uColourBits : m.m_uAlphaBits) + (hasP ? 1 : 0);
                const int v = hasP ? (ep[s][e][c] << 1) | (int)pbits[s][e] : ep[s][e][c];
                ep[s][e][c] = Expand(v, bits);
            }
            // With both ends at 255, any weight gives opaque alpha.
            if (!m.m_uAlphaBits)
                ep[s][e][3] = 255;
        }
    unsigned index[16], index2[16] = {};
    for (unsigned t = 0; t < 16; ++t)
        index[t] = r.Get(m.m_uIndexBits - (IsAnchor(m.m_uSubsets, partition, t) ? 1 : 0));
    // Only the one-subset modes 4 and 5 have a second index set, so texel 0 is its sole anchor.
    if (m.m_uIndex2Bits)
        for (unsigned t = 0; t < 16; ++t)
            index2[t] = r.Get(m.m_uIndex2Bits - (t == 0 ? 1 : 0));
    for (unsigned t = 0; t < 16; ++t)
    {
        const unsigned s = SubsetOf(m.m_uSubsets, partition, t);
        int colourWeight, alphaWeight;
        // With two index sets, the selector decides which one drives colour. In mode 4, selector 0
        // gives colour the 2-bit set and alpha the 3-bit set, and 1 exchanges them. Mode 5 has no
        // selector bit, so it reads as 0.
        if (!m.m_uIndex2Bits)
            colourWeight = alphaWeight = WeightsFor(m.m_uIndexBits)[index[t]];
        else if (selector == 0)
            colourWeight = WeightsFor(m.m_uIndexBits)[index[t]], alphaWeight = WeightsFor(m.m_uIndex2Bits)[index2[t]];
        else
            colourWeight = WeightsFor(m.m_uIndex2Bits)[index2[t]], alphaWeight = WeightsFor(m.m_uIndexBits)[index[t]];
        uint8_t* out = rgba + t * 4;
        for (unsigned c = 0; c < 3; ++c)
            out[c] = (uint8_t)Interpolate(ep[s][0][c], ep[s][1][c], colourWeight);
        out[3] = (uint8_t)Interpolate(ep[s][0][3], ep[s][1][3], alphaWeight);
        // Rotation 1, 2 or 3 exchanges alpha with red, green or blue. It comes after blending, so
        // the channel that was stored as alpha keeps its own weight.
        if (rotation)
            std::swap(out[3], out[rotation - 1]);
    }
}

// Error is the plain sum of squared differences over all four channels, so alpha counts as much as
// a colour. Both guesses go through the same quantizing and index search before they are compared.
void EncodeBC7(const uint8_t rgba[64], uint8_t out[16])
{
    // One subset, 7-bit endpoints with a p-bit each, 4-bit indices. Two endpoint guesses
    // (the box corners and the ends of the main axis); the one with the smaller error wins.
    float lo[4], hi[4], mean[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c)
    {
        lo[c] = 255.f, hi[c] = 0.f;
        for (int i = 0; i < 16; ++i)
        {
            const float v = rgba[i * 4 + c];
            lo[c] = std::min(lo[c], v), hi[c] = std::max(hi[c], v);
            mean[c] += v / 16.f;
        }
    }
    // The sums are not divided by 16, since only the direction of the axis is needed.
    float cov[4][4] = {};
    for (int i = 0; i < 16; ++i)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                cov[a][b] += (rgba[i * 4 + a] - mean[a]) * (rgba[i * 4 + b] - mean[b]);
    // Power iteration from the covariance row of the widest channel (never orthogonal to the
    // main axis, unlike the box diagonal when channels run against each other).
    int widest = 0;
    for (int c = 1; c < 4; ++c)
        if (cov[c][c] > cov[widest][widest])
            widest = c;
    float axis[4] = {cov[widest][0], cov[widest][1], cov[widest][2], cov[widest][3]};
    for (int it = 0; it < 8; ++it)
    {
        float next[4] = {0, 0, 0, 0}, len = 0.f;
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                next[a] += cov[a][b] * axis[b];
        for (float v : next)
            len = std::max(len, std::fabs(v));
        // In a block of one colour the covariance is zero, so the axis stays zero, the norm test
        // below fails and both ends of the second guess equal the mean.
        if (len <= 0.f)
            break;
        // Dividing by the largest component stops the values from growing with each round; the
        // length is accounted for later by norm.
        for (int a = 0; a < 4; ++a)
            axis[a] = next[a] / len;
    }
    float tMin = 0.f, tMax = 0.f, norm = 0.f;
    for (float v : axis)
        norm += v * v;
    if (norm > 0.f)
    {
        tMin = 1e30f, tMax = -1e30f;
        for (int i = 0; i < 16; ++i)
        {
            float t = 0.f;
            for (int c = 0; c < 4; ++c)
                t += (rgba[i * 4 + c] - mean[c]) * axis[c];
            // Dividing by the squared length makes mean + axis * t the texel's projection on the
            // axis, whatever the axis length.
            t /= norm;
            tMin = std::min(tMin, t), tMax = std::max(tMax, t);
        }
    }
    float guesses[2][2][4];
    for (int c = 0; c < 4; ++c)
    {
        guesses[0][0][c] = lo[c], guesses[0][1][c] = hi[c];
        // The ends of the axis can lie outside the byte range even when every texel is inside it.
        guesses[1][0][c] = std::clamp(mean[c] + axis[c] * tMin, 0.f, 255.f);
        guesses[1][1][c] = std::clamp(mean[c] + axis[c] * tMax, 0.f, 255.f);
    }
    // A negative error means no result yet, so the first guess is always taken. On a tie the box
    // corners stay.
    long bestError = -1;
    unsigned bestQ[2][4] = {}, bestP[2] = {}, bestIndex[16] = {};
    for (const auto& guess : guesses)
    {
        unsigned q[2][4], p[2];
        int ep[2][4];
        for (int e = 0; e < 2; ++e)
        {
            // The p-bit with the smaller error over the four channels.
            float bestPError = -1.f;
            for (unsigned pb = 0; pb < 2; ++pb)
            {
                unsigned tq[4];
                float err = 0.f;
                for (int c = 0; c < 4; ++c)
                {
                    // The decoder sees tq * 2 + pb, and this solves it for tq. For 100, p-bit 0
                    // gives 50 and an exact 100, while p-bit 1 can only give 101. The clamp is
                    // needed at the ends: 255 with p-bit 0 would round to 128, which does not fit
                    // in 7 bits.
                    tq[c] = (unsigned)std::clamp(std::lround((guess[e][c] - (float)pb) / 2.f), 0L, 127L);
                    const float d = guess[e][c] - (float)(tq[c] * 2 + pb);
                    err += d * d;
                }
                if (bestPError < 0.f || err < bestPError)
                {
                    bestPError = err;
                    p[e] = pb;
                    std::memcpy(q[e], tq, sizeof tq);
                }
            }
            for (int c = 0; c < 4; ++c)
                ep[e][c] = (int)(q[e][c] * 2 + p[e]);
        }
        int palette[16][4];
        // Uses the decoder's own blend and weights, so the measured error is the one that decoding
        // will show.
        for (int k = 0; k < 16; ++k)
            for (int c = 0; c < 4; ++c)
                palette[k][c] = Interpolate(ep[0][c], ep[1][c], kWeights4[k]);
        long total = 0;
        unsigned index[16];
        for (int i = 0; i < 16; ++i)
        {
            long best = -1;
            for (unsigned k = 0; k < 16; ++k)
            {
                long d = 0;
                for (int c = 0; c < 4; ++c)
                {
                    const long x = palette[k][c] - rgba[i * 4 + c];
                    d += x * x;
                }
                if (best < 0 || d < best)
                    best = d, index[i] = k;
            }
            total += best;
        }
        if (bestError < 0 || total < bestError)
        {
            bestError = total;
            std::memcpy(bestQ, q, sizeof q);
            std::memcpy(bestP, p, sizeof p);
            std::memcpy(bestIndex, index, sizeof index);
        }
    }
    // Texel 0's index has no top bit: swap the endpoints when it would need one.
    if (bestIndex[0] & 8)
    {
        for (int c = 0; c < 4; ++c)
            std::swap(bestQ[0][c], bestQ[1][c]);
        std::swap(bestP[0], bestP[1]);
        // Because the weights mirror, the swap changes no texel: index 12 with weight 51 becomes 3
        // with weight 13, counted from the other end. Index 0 is now at most 7 and fits in 3 bits.
        for (unsigned& i : bestIndex)
            i = 15 - i;
    }
    std::memset(out, 0, 16);
    BitWriter w{out};
    // Six zeros and a one, which DecodeBC7 reads as mode 6.
    w.Put(1u << 6, 7);
    // Channel outside and endpoint inside, the order in which DecodeBC7 reads them back.
    for (int c = 0; c < 4; ++c)
        for (int e = 0; e < 2; ++e)
            w.Put(bestQ[e][c], 7);
    w.Put(bestP[0], 1);
    w.Put(bestP[1], 1);
    for (int i = 0; i < 16; ++i)
        w.Put(bestIndex[i], i == 0 ? 3 : 4);
}

// Collects the scattered endpoint bits through the mode's layout, undoes the deltas, widens the
// endpoints and blends them into three halves per texel. The isSigned flag must come from the
// texture format, as nothing in the block tells the two variants apart.
void DecodeBC6H(const uint8_t in[16], uint16_t rgbHalf[48], bool isSigned)
{
    BitReader r{in};
    unsigned code = r.Get(2);
    // Codes 0 and 1 take two bits; the others take three more above them. Low bits 2 and high bits
    // 2 make 2 | 8 = 0x0A.
    if (code >= 2)
        code |= r.Get(3) << 2;
    int mode = -1;
    for (int m = 0; m < 14; ++m)
        if (kBc6Modes[m].m_uCode == code)
            mode = m;
    if (mode < 0)
    {
        // Reserved mode: black.
        std::memset(rgbHalf, 0, 48 * sizeof(uint16_t));
        return;
    }
    const Bc6Mode& m = kBc6Modes[mode];
    // Must start at zero, because the bits of each field are ORed in one at a time.
    int field[13] = {};
    for (const Bc6Bit& b : Bc6Layout((unsigned)mode))
        field[b.m_uField] |= (int)r.Get(1) << b.m_uBit;
    const unsigned endpoints = m.m_uRegions * 2u;
    int ep[4][3];
    for (unsigned e = 0; e < endpoints; ++e)
        for (unsigned c = 0; c < 3; ++c)
        {
            int v = field[e * 3 + c];
            if (e > 0 && m.m_bTransformed)
            {
                // Needs endpoint 0 finished, hence the endpoint as the outer loop. The sum wraps
                // at the endpoint width: with 10 bits, 1020 plus a delta of 10 gives 1030 & 1023 =
                // 6.
                v = (ep[0][c] + SignExtend(v, m.m_aDeltaBits[c])) & ((1 << m.m_uEndpointBits) - 1);
                if (isSigned)
                    v = SignExtend(v, m.m_uEndpointBits);
            }
            else if (isSigned)
                v = SignExtend(v, m.m_uEndpointBits);
            ep[e][c] = v;
        }
    // This is a separate pass because deltas are relative to the stored first endpoint, not to its
    // widened value.
    for (unsigned e = 0; e < endpoints; ++e)
        for (unsigned c = 0; c < 3; ++c)
            ep[e][c] = Unquantize(ep[e][c], m.m_uEndpointBits, isSigned);
    // Five bits select the partition, so BC6H uses only the first 32 of the two-subset masks.
    const unsigned partition = m.m_uRegions == 2 ? (unsigned)field[12] & 31u : 0u;
    const unsigned indexBits = m.m_uRegions == 2 ? 3 : 4;
    const int* weights = WeightsFor(indexBits);
    for (unsigned t = 0; t < 16; ++t)
    {
        const unsigned index = r.Get(indexBits - (IsAnchor(m.m_uRegions, partition, t) ? 1 : 0));
        const unsigned s = SubsetOf(m.m_uRegions, partition, t);
        for (unsigned c = 0; c < 3; ++c)
            rgbHalf[t * 3 + c] = FinishToHalf(Interpolate(ep[s * 2][c], ep[s * 2 + 1][c], weights[index]), isSigned);
    }
}

// Checks the layout table itself, without any block. It stops at the first mismatch and describes
// it in problem, counting modes from 1; on success problem is left untouched.
bool Bc6LayoutsAreWhole(std::string& problem)
{
    for (unsigned m = 0; m < 14; ++m)
    {
        const Bc6Mode& md = kBc6Modes[m];
        const unsigned modeBits = md.m_uCode < 2 ? 2 : 5;
        const std::vector<Bc6Bit>& layout = Bc6Layout(m);
        // The rest of the 128 bits belongs to the indices: 16 * 3 - 2 = 46 with two regions and 16
        // * 4 - 1 = 63 with one, leaving 82 and 65.
        if (modeBits + layout.size() != (md.m_uRegions == 2 ? 82u : 65u))
        {
            problem = "mode " + std::to_string(m + 1) + " has " + std::to_string(layout.size()) + " field bits";
            return false;
        }
        for (unsigned f = 0; f < 13; ++f)
        {
            unsigned width = 0;
            if (f == 12)
                width = md.m_uRegions == 2 ? 5 : 0;
            else if (f / 3 < md.m_uRegions * 2u)
                width = (f < 3 || !md.m_bTransformed) ? md.m_uEndpointBits : md.m_aDeltaBits[f % 3];
            unsigned seen = 0, count = 0;
            for (const Bc6Bit& b : layout)
                if (b.m_uField == f)
                {
                    seen |= 1u << b.m_uBit;
                    ++count;
                }
            // Both tests are needed: a repeated bit can leave the mask whole but raises the count,
            // and a wrong bit can keep the count but spoils the mask. A 5-bit field must show
            // count 5 and mask 0x1F.
            if (count != width || seen != (width ? (width == 32 ? ~0u : (1u << width) - 1u) : 0u))
            {
                problem = "mode " + std::to_string(m + 1) + " field " + std::to_string(f);
                return false;
            }
        }
    }
    return true;
}

// Writes what DecodeBC6H reads, taking fields in stored form, so deltas must already be deltas;
// negative ones work because single bits are picked. The mode is a row index from 0 to 13. An
// anchor index loses its top bit, so the caller must keep it in the lower half.
void PackBC6H(unsigned mode, const int fields[13], const uint8_t indices[16], uint8_t out[16])
{
    std::memset(out, 0, 16);
    // An unknown mode leaves the block all zero.
    if (mode >= 14)
        return;
    const Bc6Mode& m = kBc6Modes[mode];
    BitWriter w{out};
    w.Put(m.m_uCode, m.m_uCode < 2 ? 2 : 5);
    for (const Bc6Bit& b : Bc6Layout(mode))
        w.Put(((unsigned)fields[b.m_uField] >> b.m_uBit) & 1u, 1);
    const unsigned partition = m.m_uRegions == 2 ? (unsigned)fields[12] & 31u : 0u;
    const unsigned indexBits = m.m_uRegions == 2 ? 3 : 4;
    for (unsigned t = 0; t < 16; ++t)
        w.Put(indices[t], indexBits - (IsAnchor(m.m_uRegions, partition, t) ? 1 : 0));
}

// Opens the private lookup to other files; the masks wrap partition and texel so that any argument
// stays inside the tables.
unsigned Bc7SubsetOf(unsigned subsets, unsigned partition, unsigned texel)
{
    return SubsetOf(subsets, partition & 63u, texel & 15u);
}

// Wraps its arguments in the same way, so texel 16 is treated as texel 0 and counts as an anchor.
bool Bc7IsAnchor(unsigned subsets, unsigned partition, unsigned texel)
{
    return IsAnchor(subsets, partition & 63u, texel & 15u);
}
} // namespace tfdxt
