#pragma once
// Helpers shared by the stand-in's readers, writers and codecs.
#include <string>
#include <vector>

#include "tfDirectXTex.h"

namespace tfdxt
{
// Largest side and mip count a reader accepts.
constexpr size_t kMaxSide = 16384;
constexpr size_t kMaxArray = 2048;
// Largest side (width, height or depth) of a volume.
constexpr size_t kMaxVolumeSide = 2048;
// Most bytes a reader decodes one file into (every item and mip together).
constexpr size_t kMaxImageBytes = size_t(512) << 20;

void Count(const char* name, uint64_t n = 1);
size_t FullChain(size_t width, size_t height, size_t depth = 1);
// Slices of a volume's level (1 for anything else).
size_t DepthAt(const DirectX::TexMetadata& md, size_t mip);
// Checks a metadata for sizes, mips and array against the limits.
bool MetadataValid(const DirectX::TexMetadata& m);
// Bytes of one item's mip chain in the scratch layout; false for a format without a pitch.
bool ItemBytes(const DirectX::TexMetadata& md, size_t& bytes);
// Bytes of every item, when the metadata is valid and they stay within kMaxImageBytes.
bool FitsBudget(const DirectX::TexMetadata& md, size_t& bytes);

// RGBA float texels of one image (unpacked from its format), and back.
bool LoadRow(const DirectX::Image& img, size_t y, float* rgba);
bool StoreRow(const DirectX::Image& img, size_t y, const float* rgba);
bool IsRowFormat(DXGI_FORMAT fmt);

// One 4x4 block of RGBA8 texels in raster order; mask bit i set: texel i lies inside the image.
// BC1 texels with alpha below alphaRef become transparent (none when allowAlpha is false).
enum class Codec3
{
    BC1,
    BC2,
    BC3
};
int SquishFlags(Codec3 codec);
void EncodeBC1(const uint8_t rgba[64], uint8_t out[8], bool allowAlpha, uint8_t alphaRef, int mask = 0xFFFF);
void EncodeBC2(const uint8_t rgba[64], uint8_t out[16], int mask = 0xFFFF);
void EncodeBC3(const uint8_t rgba[64], uint8_t out[16], int mask = 0xFFFF);
void DecodeBC1(const uint8_t in[8], uint8_t rgba[64], bool allowAlpha);
void DecodeBC2(const uint8_t in[16], uint8_t rgba[64]);
void DecodeBC3(const uint8_t in[16], uint8_t rgba[64]);
void DecodeBC4(const uint8_t in[8], uint8_t* out, size_t stride);
// One channel of 16 texels, every stride bytes (BC5 is two of these blocks).
void EncodeBC4(const uint8_t* values, size_t stride, uint8_t out[8]);
void DecodeBC7(const uint8_t in[16], uint8_t rgba[64]);
void EncodeBC7(const uint8_t rgba[64], uint8_t out[16]);
// Three half floats per texel.
void DecodeBC6H(const uint8_t in[16], uint16_t rgbHalf[48], bool isSigned);
// Block building and table checks for the tests: mode is 0-13 for the modes 1-14,
// fields r0 g0 b0 r1 ... b3 then the partition.
void PackBC6H(unsigned mode, const int fields[13], const uint8_t indices[16], uint8_t out[16]);
bool Bc6LayoutsAreWhole(std::string& problem);
unsigned Bc7SubsetOf(unsigned subsets, unsigned partition, unsigned texel);
bool Bc7IsAnchor(unsigned subsets, unsigned partition, unsigned texel);
float HalfToFloat(uint16_t h);
uint16_t FloatToHalf(float f);

std::string NarrowPath(const wchar_t* path);
HRESULT WriteFile(const wchar_t* path, const void* data, size_t size);
} // namespace tfdxt
