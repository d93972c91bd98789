// DXGI format table: names, sizes, block sizes and typeless families of formats 0 to 99.
#include "tfD3D11.h"

namespace
{
// Answers two questions about a DXGI format: what its fixed properties are, and how many bytes a
// row and how many rows an image of a given size takes. The table is indexed by the numeric value
// of the format, so the order of its rows must not change; the trailing numbers are those indices.
// A row holds the name, the bits per pixel, the bytes per 4 x 4 block (0 when the format is not
// block compressed) and the family, which is the format itself when it has no separate typeless
// one. The pitch calculation looks formats up through tfDxgiGetFormatInfo and so shares its range
// check.
const tfDxgiFormatInfo s_Formats[100] = {
    {nullptr, 0, 0, (DXGI_FORMAT)0},                                    // 0
    {"DXGI_FORMAT_R32G32B32A32_TYPELESS", 128, 0, (DXGI_FORMAT)1},      // 1
    {"DXGI_FORMAT_R32G32B32A32_FLOAT", 128, 0, (DXGI_FORMAT)1},         // 2
    {"DXGI_FORMAT_R32G32B32A32_UINT", 128, 0, (DXGI_FORMAT)1},          // 3
    {"DXGI_FORMAT_R32G32B32A32_SINT", 128, 0, (DXGI_FORMAT)1},          // 4
    {"DXGI_FORMAT_R32G32B32_TYPELESS", 96, 0, (DXGI_FORMAT)5},          // 5
    {"DXGI_FORMAT_R32G32B32_FLOAT", 96, 0, (DXGI_FORMAT)5},             // 6
    {"DXGI_FORMAT_R32G32B32_UINT", 96, 0, (DXGI_FORMAT)5},              // 7
    {"DXGI_FORMAT_R32G32B32_SINT", 96, 0, (DXGI_FORMAT)5},              // 8
    {"DXGI_FORMAT_R16G16B16A16_TYPELESS", 64, 0, (DXGI_FORMAT)9},       // 9
    {"DXGI_FORMAT_R16G16B16A16_FLOAT", 64, 0, (DXGI_FORMAT)9},          // 10
    {"DXGI_FORMAT_R16G16B16A16_UNORM", 64, 0, (DXGI_FORMAT)9},          // 11
    {"DXGI_FORMAT_R16G16B16A16_UINT", 64, 0, (DXGI_FORMAT)9},           // 12
    {"DXGI_FORMAT_R16G16B16A16_SNORM", 64, 0, (DXGI_FORMAT)9},          // 13
    {"DXGI_FORMAT_R16G16B16A16_SINT", 64, 0, (DXGI_FORMAT)9},           // 14
    {"DXGI_FORMAT_R32G32_TYPELESS", 64, 0, (DXGI_FORMAT)15},            // 15
    {"DXGI_FORMAT_R32G32_FLOAT", 64, 0, (DXGI_FORMAT)15},               // 16
    {"DXGI_FORMAT_R32G32_UINT", 64, 0, (DXGI_FORMAT)15},                // 17
    {"DXGI_FORMAT_R32G32_SINT", 64, 0, (DXGI_FORMAT)15},                // 18
    {"DXGI_FORMAT_R32G8X24_TYPELESS", 64, 0, (DXGI_FORMAT)19},          // 19
    {"DXGI_FORMAT_D32_FLOAT_S8X24_UINT", 64, 0, (DXGI_FORMAT)19},       // 20
    {"DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS", 64, 0, (DXGI_FORMAT)19},   // 21
    {"DXGI_FORMAT_X32_TYPELESS_G8X24_UINT", 64, 0, (DXGI_FORMAT)19},    // 22
    {"DXGI_FORMAT_R10G10B10A2_TYPELESS", 32, 0, (DXGI_FORMAT)23},       // 23
    {"DXGI_FORMAT_R10G10B10A2_UNORM", 32, 0, (DXGI_FORMAT)23},          // 24
    {"DXGI_FORMAT_R10G10B10A2_UINT", 32, 0, (DXGI_FORMAT)23},           // 25
    {"DXGI_FORMAT_R11G11B10_FLOAT", 32, 0, (DXGI_FORMAT)26},            // 26
    {"DXGI_FORMAT_R8G8B8A8_TYPELESS", 32, 0, (DXGI_FORMAT)27},          // 27
    {"DXGI_FORMAT_R8G8B8A8_UNORM", 32, 0, (DXGI_FORMAT)27},             // 28
    {"DXGI_FORMAT_R8G8B8A8_UNORM_SRGB", 32, 0, (DXGI_FORMAT)27},        // 29
    {"DXGI_FORMAT_R8G8B8A8_UINT", 32, 0, (DXGI_FORMAT)27},              // 30
    {"DXGI_FORMAT_R8G8B8A8_SNORM", 32, 0, (DXGI_FORMAT)27},             // 31
    {"DXGI_FORMAT_R8G8B8A8_SINT", 32, 0, (DXGI_FORMAT)27},              // 32
    {"DXGI_FORMAT_R16G16_TYPELESS", 32, 0, (DXGI_FORMAT)33},            // 33
    {"DXGI_FORMAT_R16G16_FLOAT", 32, 0, (DXGI_FORMAT)33},               // 34
    {"DXGI_FORMAT_R16G16_UNORM", 32, 0, (DXGI_FORMAT)33},               // 35
    {"DXGI_FORMAT_R16G16_UINT", 32, 0, (DXGI_FORMAT)33},                // 36
    {"DXGI_FORMAT_R16G16_SNORM", 32, 0, (DXGI_FORMAT)33},               // 37
    {"DXGI_FORMAT_R16G16_SINT", 32, 0, (DXGI_FORMAT)33},                // 38
    {"DXGI_FORMAT_R32_TYPELESS", 32, 0, (DXGI_FORMAT)39},               // 39
    {"DXGI_FORMAT_D32_FLOAT", 32, 0, (DXGI_FORMAT)39},                  // 40
    {"DXGI_FORMAT_R32_FLOAT", 32, 0, (DXGI_FORMAT)39},                  // 41
    {"DXGI_FORMAT_R32_UINT", 32, 0, (DXGI_FORMAT)39},                   // 42
    {"DXGI_FORMAT_R32_SINT", 32, 0, (DXGI_FORMAT)39},                   // 43
    {"DXGI_FORMAT_R24G8_TYPELESS", 32, 0, (DXGI_FORMAT)44},             // 44
    {"DXGI_FORMAT_D24_UNORM_S8_UINT", 32, 0, (DXGI_FORMAT)44},          // 45
    {"DXGI_FORMAT_R24_UNORM_X8_TYPELESS", 32, 0, (DXGI_FORMAT)44},      // 46
    {"DXGI_FORMAT_X24_TYPELESS_G8_UINT", 32, 0, (DXGI_FORMAT)44},       // 47
    {"DXGI_FORMAT_R8G8_TYPELESS", 16, 0, (DXGI_FORMAT)48},              // 48
    {"DXGI_FORMAT_R8G8_UNORM", 16, 0, (DXGI_FORMAT)48},                 // 49
    {"DXGI_FORMAT_R8G8_UINT", 16, 0, (DXGI_FORMAT)48},                  // 50
    {"DXGI_FORMAT_R8G8_SNORM", 16, 0, (DXGI_FORMAT)48},                 // 51
    {"DXGI_FORMAT_R8G8_SINT", 16, 0, (DXGI_FORMAT)48},                  // 52
    {"DXGI_FORMAT_R16_TYPELESS", 16, 0, (DXGI_FORMAT)53},               // 53
    {"DXGI_FORMAT_R16_FLOAT", 16, 0, (DXGI_FORMAT)53},                  // 54
    {"DXGI_FORMAT_D16_UNORM", 16, 0, (DXGI_FORMAT)53},                  // 55
    {"DXGI_FORMAT_R16_UNORM", 16, 0, (DXGI_FORMAT)53},                  // 56
    {"DXGI_FORMAT_R16_UINT", 16, 0, (DXGI_FORMAT)53},                   // 57
    {"DXGI_FORMAT_R16_SNORM", 16, 0, (DXGI_FORMAT)53},                  // 58
    {"DXGI_FORMAT_R16_SINT", 16, 0, (DXGI_FORMAT)53},                   // 59
    {"DXGI_FORMAT_R8_TYPELESS", 8, 0, (DXGI_FORMAT)60},                 // 60
    {"DXGI_FORMAT_R8_UNORM", 8, 0, (DXGI_FORMAT)60},                    // 61
    {"DXGI_FORMAT_R8_UINT", 8, 0, (DXGI_FORMAT)60},                     // 62
    {"DXGI_FORMAT_R8_SNORM", 8, 0, (DXGI_FORMAT)60},                    // 63
    {"DXGI_FORMAT_R8_SINT", 8, 0, (DXGI_FORMAT)60},                     // 64
    {"DXGI_FORMAT_A8_UNORM", 8, 0, (DXGI_FORMAT)65},                    // 65
    {"DXGI_FORMAT_R1_UNORM", 1, 0, (DXGI_FORMAT)66},                    // 66
    {"DXGI_FORMAT_R9G9B9E5_SHAREDEXP", 32, 0, (DXGI_FORMAT)67},         // 67
    {"DXGI_FORMAT_R8G8_B8G8_UNORM", 16, 0, (DXGI_FORMAT)68},            // 68
    {"DXGI_FORMAT_G8R8_G8B8_UNORM", 16, 0, (DXGI_FORMAT)69},            // 69
    {"DXGI_FORMAT_BC1_TYPELESS", 4, 8, (DXGI_FORMAT)70},                // 70
    {"DXGI_FORMAT_BC1_UNORM", 4, 8, (DXGI_FORMAT)70},                   // 71
    {"DXGI_FORMAT_BC1_UNORM_SRGB", 4, 8, (DXGI_FORMAT)70},              // 72
    {"DXGI_FORMAT_BC2_TYPELESS", 8, 16, (DXGI_FORMAT)73},               // 73
    {"DXGI_FORMAT_BC2_UNORM", 8, 16, (DXGI_FORMAT)73},                  // 74
    {"DXGI_FORMAT_BC2_UNORM_SRGB", 8, 16, (DXGI_FORMAT)73},             // 75
    {"DXGI_FORMAT_BC3_TYPELESS", 8, 16, (DXGI_FORMAT)76},               // 76
    {"DXGI_FORMAT_BC3_UNORM", 8, 16, (DXGI_FORMAT)76},                  // 77
    {"DXGI_FORMAT_BC3_UNORM_SRGB", 8, 16, (DXGI_FORMAT)76},             // 78
    {"DXGI_FORMAT_BC4_TYPELESS", 4, 8, (DXGI_FORMAT)79},                // 79
    {"DXGI_FORMAT_BC4_UNORM", 4, 8, (DXGI_FORMAT)79},                   // 80
    {"DXGI_FORMAT_BC4_SNORM", 4, 8, (DXGI_FORMAT)79},                   // 81
    {"DXGI_FORMAT_BC5_TYPELESS", 8, 16, (DXGI_FORMAT)82},               // 82
    {"DXGI_FORMAT_BC5_UNORM", 8, 16, (DXGI_FORMAT)82},                  // 83
    {"DXGI_FORMAT_BC5_SNORM", 8, 16, (DXGI_FORMAT)82},                  // 84
    {"DXGI_FORMAT_B5G6R5_UNORM", 16, 0, (DXGI_FORMAT)85},               // 85
    {"DXGI_FORMAT_B5G5R5A1_UNORM", 16, 0, (DXGI_FORMAT)86},             // 86
    {"DXGI_FORMAT_B8G8R8A8_UNORM", 32, 0, (DXGI_FORMAT)90},             // 87
    {"DXGI_FORMAT_B8G8R8X8_UNORM", 32, 0, (DXGI_FORMAT)92},             // 88
    {"DXGI_FORMAT_R10G10B10_XR_BIAS_A2_UNORM", 32, 0, (DXGI_FORMAT)89}, // 89
    {"DXGI_FORMAT_B8G8R8A8_TYPELESS", 32, 0, (DXGI_FORMAT)90},          // 90
    {"DXGI_FORMAT_B8G8R8A8_UNORM_SRGB", 32, 0, (DXGI_FORMAT)90},        // 91
    {"DXGI_FORMAT_B8G8R8X8_TYPELESS", 32, 0, (DXGI_FORMAT)92},          // 92
    {"DXGI_FORMAT_B8G8R8X8_UNORM_SRGB", 32, 0, (DXGI_FORMAT)92},        // 93
    {"DXGI_FORMAT_BC6H_TYPELESS", 8, 16, (DXGI_FORMAT)94},              // 94
    {"DXGI_FORMAT_BC6H_UF16", 8, 16, (DXGI_FORMAT)94},                  // 95
    {"DXGI_FORMAT_BC6H_SF16", 8, 16, (DXGI_FORMAT)94},                  // 96
    {"DXGI_FORMAT_BC7_TYPELESS", 8, 16, (DXGI_FORMAT)97},               // 97
    {"DXGI_FORMAT_BC7_UNORM", 8, 16, (DXGI_FORMAT)97},                  // 98
    {"DXGI_FORMAT_BC7_UNORM_SRGB", 8, 16, (DXGI_FORMAT)97},             // 99
};
} // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed. Format 0 does return an entry, but one with a null name and 0 bits, so a non-null result
// alone does not mean a usable format.
const tfDxgiFormatInfo* tfDxgiGetFormatInfo(DXGI_FORMAT format)
{
    // The unsigned cast lets one comparison cover both ends of the range: a value of -1 becomes
    // 4294967295 and gives null, just as 100 does.
    return (UINT)format < 100 ? &s_Formats[format] : nullptr;
}

// Gives the tightest layout, with no alignment padding at the end of a row, and writes both
// outputs on every path. For block formats rowCount counts rows of blocks, not of pixels, so
// rowPitch times rowCount is the byte size in either case. A 100 x 50 image takes 400 bytes by 50
// rows in R8G8B8A8, and 25 blocks of 8 bytes, or 200 bytes, by 13 rows in BC1.
void tfDxgiComputePitch(DXGI_FORMAT format, UINT width, UINT height, UINT& rowPitch, UINT& rowCount)
{
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(format);
    // The null test catches values outside the table and the zero test catches format 0, which has
    // an entry but no size. Both give a pitch and a count of 0.
    if (!info || info->m_uBitsPerPixel == 0)
    {
        rowPitch = rowCount = 0;
        return;
    }
    // Only the BC formats have block bytes, and they return from this branch. The rest is computed
    // from pixels: the packed formats round the width up to a pair, so width 5 takes 12 bytes, and
    // the others round bits up to whole bytes, so 9 pixels of R1 take 2. That product is made in
    // 64 bits because 33554432 pixels of 128 bits already reach 2 to the power of 32.
    if (info->m_uBlockBytes)
    {
        // Rounds up to whole blocks, since a partly covered block is stored in full: width 5 gives
        // (5 + 3) / 4 = 2 blocks, which is 16 bytes in BC1 and 32 in BC3.
        const UINT blocksWide = width ? (width + 3) / 4 : 0;
        // The minimum of one block matters only for width 0, as any width from 1 to 4 already
        // rounds up to one.
        rowPitch = (blocksWide ? blocksWide : 1) * info->m_uBlockBytes;
        // Same rounding as for the width: height 6 gives 2 rows of blocks, and height 0 is raised
        // to 1.
        const UINT blocksHigh = (height + 3) / 4;
        rowCount = blocksHigh ? blocksHigh : 1;
        return;
    }
    // Packed 4:2:2 formats store two pixels in four bytes.
    if (format == DXGI_FORMAT_R8G8_B8G8_UNORM || format == DXGI_FORMAT_G8R8_G8B8_UNORM)
        rowPitch = ((width + 1) / 2) * 4;
    else
        rowPitch = (UINT)(((uint64_t)width * info->m_uBitsPerPixel + 7) / 8);
    // No minimum applies here, so height 0 gives 0 rows, unlike the block formats above.
    rowCount = height;
}
