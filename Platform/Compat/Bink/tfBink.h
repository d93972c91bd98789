#pragma once
// Headless movie library: movies in our own container ("TFMV"), decoded on the sound
// library's clock and copied as 32-bit BGRA pixels into caller buffers. See
// tfBinkControl.h for the container layout and the test controls.
#include <cstdint>

struct BINK
{
    uint32_t Width;
    uint32_t Height;
    uint32_t Frames;
    uint32_t FrameNum;     // frame to show next, from 1
    uint32_t LastFrameNum; // last frame decompressed, 0 before the first
    uint32_t FrameRate;    // numerator
    uint32_t FrameRateDiv;
};
typedef BINK* HBINK;

enum : uint32_t
{
    BINKPRELOADALL = 0x2000,
    BINKALPHA = 0x100000,
    BINKSURFACE32A = 5,        // copy flag: 32-bit pixels with alpha
    BINKCOPYALL = 0x80000000u, // copy flag: every pixel, not only changed ones
};

typedef void* (*tfBinkAllocFn)(uint32_t bytes);
typedef void (*tfBinkFreeFn)(void* block);
typedef void* (*tfBinkSoundOpenFn)(uintptr_t param);

HBINK BinkOpen(const char* name, uint32_t flags);
void BinkClose(HBINK bink);
// 0 when the next frame is due on the clock.
int32_t BinkWait(HBINK bink);
int32_t BinkDoFrame(HBINK bink);
void BinkNextFrame(HBINK bink);
void BinkGoto(HBINK bink, uint32_t frame, int32_t flags);
// Writes the current frame with its top-left corner at (destX, destY) into a buffer of
// destHeight rows of destPitch bytes; what falls outside the buffer is clipped.
int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t destX, uint32_t destY,
                         uint32_t flags);
void BinkSetMemory(tfBinkAllocFn alloc, tfBinkFreeFn free);
int32_t BinkSetSoundSystem(tfBinkSoundOpenFn open, uintptr_t param);
void* BinkOpenMiles(uintptr_t driver);
int32_t BinkSetSoundOnOff(HBINK bink, int32_t on);
