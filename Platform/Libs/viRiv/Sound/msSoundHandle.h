#pragma once
// Names one playing sound: low 16 bits its slot in the playing area, high 16 bits a
// wrapping counter, so a handle kept after its slot was reused names nothing.
#include "oxTypes.h"

enum
{
    D_MS_MAX_PLAYING_SOUNDS = 200,
    D_MS_MAX_STREAMING_SOUNDS = 32,
};

struct msSoundHandle
{
    u32 u32Handle;

    msSoundHandle() : u32Handle(0xFFFFFFFFu) {}
    msSoundHandle(u32 value) : u32Handle(value) {}
    msSoundHandle(u16 counter, u16 offset) : u32Handle((u32)counter << 16 | offset) {}

    bool IsValid() const { return (u32Handle & 0xFFFFu) != 0xFFFFu; }
    u16 GetOffset() const { return (u16)(u32Handle & 0xFFFFu); }
    u16 GetCounter() const { return (u16)(u32Handle >> 16); }
    s32 AsS32() const { return (s32)u32Handle; }
    bool operator==(const msSoundHandle& other) const { return u32Handle == other.u32Handle; }
    bool operator!=(const msSoundHandle& other) const { return u32Handle != other.u32Handle; }
};
