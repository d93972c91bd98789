#pragma once
// Test control of the headless movie library.
//
// Container: "TFMV", then little-endian u32 version (1), width, height, frames, rate
// numerator, rate divisor, flags; then frames x width x height BGRA pixels, or nothing
// when flags has TF_BINK_PATTERN (pixels then come from tfBinkPatternPixel).
#include <cstdint>
#include <string>
#include <vector>

#include "tfBink.h"

enum : uint32_t
{
    TF_BINK_VERSION = 1,
    TF_BINK_PATTERN = 1,
    TF_BINK_HEADER_BYTES = 32,
};

// BGRA of a pattern movie's pixel (frame from 1), as one little-endian u32.
inline uint32_t tfBinkPatternPixel(uint32_t x, uint32_t y, uint32_t frame)
{
    return 0xFF000000u | ((x ^ y) & 0xFFu) << 16 | (y & 0xFFu) << 8 | ((x + frame) & 0xFFu);
}

struct tfBinkMovieHeader
{
    uint32_t version = TF_BINK_VERSION;
    uint32_t width = 0, height = 0, frames = 0;
    uint32_t rateNumerator = 30, rateDivisor = 1;
    uint32_t flags = 0;
};

// The container bytes; pixels (frames x width x height BGRA u32) are used without the pattern flag.
std::vector<uint8_t> tfBinkContainer(const tfBinkMovieHeader& header, const std::vector<uint32_t>& pixels = {});
bool tfBinkWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

struct tfBinkCopy
{
    int32_t pitch;
    uint32_t destHeight;
    uint32_t x, y;
    uint32_t copiedWidth, copiedHeight; // after clipping
    uint32_t flags;
};

struct tfBinkState
{
    bool m_bExists = false;
    uint32_t m_uOpenFlags = 0;
    uint32_t m_uFramesDecoded = 0;
    int32_t m_iSoundOn = 1;
    std::string m_sName;
};

void tfBinkReset();
tfBinkState tfBinkGetState(HBINK bink);
const std::vector<tfBinkCopy>& tfBinkCopies();
size_t tfBinkOpenMovies();
uintptr_t tfBinkSoundDriver();              // the driver given with BinkOpenMiles, 0 when none
uint64_t tfBinkAllocatedThroughCallbacks(); // bytes asked from the BinkSetMemory allocator
